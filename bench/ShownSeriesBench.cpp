// The standard series as a user sees them: a 1280 x 800 chart on a shown
// form, 2D, title and legend hidden, axes 0 .. N-1 and 0 .. 100, noisy sine
// data. Every repaint is timed until it is settled: ours by Invalidate +
// UpdateWindow and then the pending events (the window's backing image
// reaching its widget and the widget's flush), each peer by its own
// immediate repaint of a shown widget of the same size and then the pending
// events. The sides take turns, one timed batch of repaints each per round,
// 7 rounds; each side reports the median of its rounds (wall time, and
// "cpu_ms", the process' processor time), the chart "vs_<peer>" and
// "cpu_vs_<peer>", its median over the peer's.
//
//   Area/N      an area series of N (100,000) points, default settings;
//               peers are plain QWidgets whose paintEvent maps the points by
//               plain arithmetic and draws them with QPainter:
//     quads       a filled quadrilateral per segment (series colour) and
//                 the black polyline over them
//     outlined    the same with each quadrilateral outlined in black, as
//                 our area's default lines pen draws it: the same shapes
//               (the whole area as one polygon is no usable peer: Qt 6.4's
//               QPainter took about 23 s to fill one of 100,002 points)
//   Line/N      a line series of N (1,000,000) points; peer:
//     qcustomplot the same points in a QCustomPlot 2.1 graph, adaptive
//                 sampling on, antialiasing off, replot(rpImmediateRefresh)
//   FastLine/N  a fast line of N (1,000,000) points; peers:
//     qcustomplot as for the line
//     floor       the min/max floor (bench/SeriesPeers.h) drawn in a plain
//                 QWidget's paintEvent
//   Each chart also reports "unsettled_ms": its repaint timed only until
//   UpdateWindow returns, as SeriesBench.cpp times it (the widget's paint
//   then runs outside the clock).
//
// The batches above are mostly warm: four repaints of five find the side's
// points in the processor's caches. A repaint in a program comes after other
// work, so the Cold benchmarks (AreaCold, LineCold, FastLineCold: the same
// charts and peers) time one repaint a side at a time, the sides in turn,
// 15 rounds: each side's repaint follows the others' and finds its data
// cold. Before each, untimed, 64 MB of memory are written and read (other
// work), so that every side's data comes from memory whichever and however
// many sides ran before it (the line has one peer, the fast line two).
// Right after it the same side's second repaint is timed too: the "warm_"
// counters.
//
// Run a Release build:
//   cmake --build build --target bench_shown_series
//   build/bench/bench_shown_series --benchmark_repetitions=5
// STATION_BENCH_QPA=xcb (with DISPLAY set) shows the windows on an X server.

#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

#include "bench/NoisyChart.h"
#include "bench/PeerTiming.h"
#include "bench/SeriesPeers.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace PeerTiming;
using namespace SeriesPeers;

constexpr Integer ChartWidth = 1280;
constexpr Integer ChartHeight = 800;
constexpr int Rounds = 7;
constexpr int ColdRounds = 15;

void Settle()
{
    QApplication::processEvents();
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// A 1280 x 800 chart on a shown form with one series of Kind over the noisy
// values, drawn once.
template <class Kind> struct TShownChart : TNoisyChart {
    explicit TShownChart(Integer Count) : TNoisyChart(ChartWidth, ChartHeight)
    {
        Chart->GetTitle()->SetVisible(false);
        Chart->GetLegend()->SetVisible(false);
        Series = AddNoisySeries<Kind>(Count);
        Form->Show();
        Repaint();
        Settle();
    }
    void Repaint()
    {
        Chart->Invalidate();
        UpdateWindow(Chart->GetHandle());
    }
    TPlotGeometry Plot() const
    {
        return {static_cast<double>(Chart->GetBottomAxis()->GetStartPixel()),
                Chart->GetBottomAxis()->GetPixelScale(),
                static_cast<double>(Chart->GetLeftAxis()->GetEndPixel()),
                Chart->GetLeftAxis()->GetPixelScale()};
    }
    Kind* Series = nullptr;
};

// A shown plain widget whose paintEvent calls Paint on a white page.
class TPeerWidget : public QWidget {
public:
    explicit TPeerWidget(std::function<void(QPainter&)> Paint) : FPaint(std::move(Paint))
    {
        resize(ChartWidth, ChartHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        show();
        repaint();
        Settle();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        FPaint(painter);
    }

private:
    std::function<void(QPainter&)> FPaint;
};

// The process' processor seconds so far (all its threads).
double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A side's time of one repaint, per batch.
struct TTimes {
    std::vector<double> Seconds;
    std::vector<double> ProcessorSeconds;
};

// One side of a comparison: a repaint, and whether the clock waits for its
// pending events.
struct TSide {
    TSide(std::string AName, std::function<void()> ARepaint, bool ASettled = true)
        : Name(std::move(AName)), Repaint(std::move(ARepaint)), Settled(ASettled)
    {
    }
    std::string Name;
    std::function<void()> Repaint;
    bool Settled;
    TTimes Times;
    TTimes WarmTimes; // AlternateCold's second repaint
};

// Batch repaints of Side timed together, the time of one kept.
void TimeBatch(TSide& Side, int Batch, TTimes& Times)
{
    const auto start = PeerTiming::TClock::now();
    const double processorStart = ProcessorSeconds();
    for (int k = 0; k < Batch; ++k) {
        Side.Repaint();
        if (Side.Settled)
            Settle();
    }
    const double processorStop = ProcessorSeconds();
    const auto stop = PeerTiming::TClock::now();
    Times.Seconds.push_back(std::chrono::duration<double>(stop - start).count() / Batch);
    Times.ProcessorSeconds.push_back((processorStop - processorStart) / Batch);
    Settle();
}

// The medians of Times, counters named Prefix + ...; Sides[0] is ours.
// Wall time, and beside it processor time, which a loaded machine disturbs
// less.
void ReportMedians(benchmark::State& state, const std::vector<TSide>& Sides,
                   TTimes TSide::*Times, const std::string& Prefix)
{
    const double ours = Median((Sides[0].*Times).Seconds);
    const double oursProcessor = Median((Sides[0].*Times).ProcessorSeconds);
    state.counters[Prefix + "ms"] = ours * 1e3;
    state.counters[Prefix + "cpu_ms"] = oursProcessor * 1e3;
    for (std::size_t i = 1; i < Sides.size(); ++i) {
        const double seconds = Median((Sides[i].*Times).Seconds);
        const double processor = Median((Sides[i].*Times).ProcessorSeconds);
        state.counters[Prefix + Sides[i].Name + "_ms"] = seconds * 1e3;
        state.counters[Prefix + Sides[i].Name + "_cpu_ms"] = processor * 1e3;
        if (Sides[i].Settled) {
            state.counters[Prefix + "vs_" + Sides[i].Name] = ours / seconds;
            state.counters[Prefix + "cpu_vs_" + Sides[i].Name] = oursProcessor / processor;
        }
    }
}

void DrawOnce(std::vector<TSide>& Sides)
{
    for (TSide& side : Sides) {
        side.Repaint();
        Settle();
    }
}

// Rounds of Batch repaints per side, the sides in turn; Sides[0] is ours.
// Unsettled sides process their events after the clock, so that no side
// pays for another's paint.
void Alternate(benchmark::State& state, std::vector<TSide>& Sides, int Batch)
{
    DrawOnce(Sides);
    for (auto _ : state)
        for (int round = 0; round < Rounds; ++round)
            for (TSide& side : Sides)
                TimeBatch(side, Batch, side.Times);
    ReportMedians(state, Sides, &TSide::Times, "");
}

// Other work of a program between two repaints: 64 MB written and read
// back, more than the processor's caches hold, so that whatever a repaint
// reads comes from memory whichever sides and how many ran before it.
void OtherWork()
{
    static std::vector<unsigned char> memory(std::size_t(64) << 20);
    static unsigned char round = 0;
    ++round;
    for (std::size_t i = 0; i < memory.size(); i += 64)
        memory[i] = round;
    unsigned sum = 0;
    for (std::size_t i = 0; i < memory.size(); i += 64)
        sum += memory[i];
    benchmark::DoNotOptimize(sum);
}

// Rounds of one cold repaint per side, the sides in turn, each after other
// work (OtherWork, untimed) and followed by a warm one of the same side;
// Sides[0] is ours, every side settled.
void AlternateCold(benchmark::State& state, std::vector<TSide>& Sides)
{
    DrawOnce(Sides);
    for (auto _ : state)
        for (int round = 0; round < ColdRounds; ++round)
            for (TSide& side : Sides) {
                OtherWork();
                TimeBatch(side, 1, side.Times);
                TimeBatch(side, 1, side.WarmTimes);
            }
    ReportMedians(state, Sides, &TSide::Times, "");
    ReportMedians(state, Sides, &TSide::WarmTimes, "warm_");
}

template <class Kind> TSide Unsettled(TShownChart<Kind>& Chart)
{
    return {"unsettled", [&Chart] { Chart.Repaint(); }, false};
}

// The noisy values and their keys, as a peer holds them.
struct TPeerData {
    explicit TPeerData(Integer Count) : Values(NoisyValues(Count)), Keys(Count)
    {
        for (Integer i = 0; i < Count; ++i)
            Keys[i] = i;
    }
    std::vector<double> Values;
    std::vector<double> Keys;
};

// Batches of repaints with our unsettled repaint beside them, or (Cold)
// one cold and one warm repaint a side at a time: there an unsettled repaint
// of ours would warm our points for our next one.
void Compare(benchmark::State& state, std::vector<TSide> Sides, TSide UnsettledSide, bool Cold,
             int Batch)
{
    if (Cold)
        AlternateCold(state, Sides);
    else {
        Sides.push_back(std::move(UnsettledSide));
        Alternate(state, Sides, Batch);
    }
}

void Area(benchmark::State& state, bool Cold)
{
    const Integer count = static_cast<Integer>(state.range(0));
    TShownChart<TAreaSeries> chart(count);
    const TPlotGeometry plot = chart.Plot();
    const TPeerData data(count);
    const COLORREF rgb = ColorToRGB(chart.Series->GetSeriesColor());
    const QColor fill(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    const int base = static_cast<int>(plot.Bottom);
    QPolygon line(static_cast<int>(count));
    const auto mapLine = [&] {
        for (Integer i = 0; i < count; ++i)
            line[i] = QPoint(plot.X(data.Keys[i]), plot.Y(data.Values[i]));
    };
    // A quadrilateral per segment, filled, with or without the black outline
    // our area draws by default, then the polyline over them.
    const auto drawQuads = [&](QPainter& Painter, const QPen& Outline) {
        mapLine();
        Painter.setPen(Outline);
        Painter.setBrush(fill);
        for (Integer i = 1; i < count; ++i) {
            const QPoint a = line[i - 1];
            const QPoint b = line[i];
            const QPoint quad[4] = {a, b, QPoint(b.x(), base), QPoint(a.x(), base)};
            Painter.drawPolygon(quad, 4);
        }
        Painter.setPen(QPen(Qt::black, 0));
        Painter.drawPolyline(line);
    };
    TPeerWidget quads([&](QPainter& Painter) { drawQuads(Painter, Qt::NoPen); });
    TPeerWidget outlined([&](QPainter& Painter) { drawQuads(Painter, QPen(Qt::black, 0)); });
    Compare(state,
            {{"area", [&] { chart.Repaint(); }},
             {"quads", [&] { quads.repaint(); }},
             {"outlined", [&] { outlined.repaint(); }}},
            Unsettled(chart), Cold, 1);
}

void Line(benchmark::State& state, bool Cold)
{
    TShownChart<TLineSeries> chart(static_cast<Integer>(state.range(0)));
    const auto peer = ShownPlot(state.range(0), ChartWidth, ChartHeight,
                                [](QCPGraph* Graph) { Graph->setAdaptiveSampling(true); });
    Compare(state,
            {{"line", [&] { chart.Repaint(); }},
             {"qcustomplot", [&] { peer->replot(QCustomPlot::rpImmediateRefresh); }}},
            Unsettled(chart), Cold, 5);
    state.counters["polyline"] = chart.Series->GetDrewAsPolyline();
}

void FastLine(benchmark::State& state, bool Cold)
{
    const Integer count = static_cast<Integer>(state.range(0));
    TShownChart<TFastLineSeries> chart(count);
    const auto peer = ShownPlot(count, ChartWidth, ChartHeight,
                                [](QCPGraph* Graph) { Graph->setAdaptiveSampling(true); });
    const TPlotGeometry plot = chart.Plot();
    const TPeerData data(count);
    TMinMaxFloor floor(ChartWidth);
    TPeerWidget floorWidget([&](QPainter& Painter) {
        Painter.setPen(QPen(Qt::red, 0));
        floor.Draw(Painter, plot, data.Keys, data.Values);
    });
    Compare(state,
            {{"fastline", [&] { chart.Repaint(); }},
             {"qcustomplot", [&] { peer->replot(QCustomPlot::rpImmediateRefresh); }},
             {"floor", [&] { floorWidget.repaint(); }}},
            Unsettled(chart), Cold, 5);
    state.counters["polyline"] = chart.Series->GetDrewAsPolyline();
}

void BM_Area(benchmark::State& state)
{
    Area(state, false);
}
void BM_AreaCold(benchmark::State& state)
{
    Area(state, true);
}
void BM_Line(benchmark::State& state)
{
    Line(state, false);
}
void BM_LineCold(benchmark::State& state)
{
    Line(state, true);
}
void BM_FastLine(benchmark::State& state)
{
    FastLine(state, false);
}
void BM_FastLineCold(benchmark::State& state)
{
    FastLine(state, true);
}

} // namespace

BENCHMARK(BM_Area)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaCold)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineCold)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLineCold)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
