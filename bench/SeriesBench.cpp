// The standard series in a 1280 x 800 chart, full repaints (Invalidate,
// then InvalidateRect + UpdateWindow), side by side with peers in one run.
//
//   FastLine/N  one fast line of N (1,000,000 and 10,000,000) noisy points
//               on fixed axes, default settings; after its two peers:
//     Floor       the same points mapped by plain arithmetic (start pixel
//                 and scale read once, rounded half to even by lrint),
//                 reduced to one min/max span per pixel column and drawn with
//                 their joins by QPainter on a cleared 1280 x 800 QImage:
//                 the floor for that picture, no code of ours on its path
//     QCustomPlot the same points, ranges and size in a shown QCustomPlot
//                 2.1 (adaptive sampling on, antialiasing off), replotted
//                 with an immediate repaint
//               the chart reports "vs_floor", "vs_qcustomplot" and, at
//               10,000,000 points, "vs_1M" (its time over its own at 1M)
//   Line/N      one line series of N (1,000,000) noisy points, the same
//               axes; after its peer, the same QCustomPlot graph replotted:
//               the chart reports "vs_peer" (a flat line without pointers
//               takes the one-Polyline path: "polyline" is 1)
//   Points/N    one point series of N (100,000) noisy points drawn as
//               circles of 9 x 9 pixels (pointer half-size 4); after its
//               peer, a QCustomPlot graph without line and with circle
//               scatters of size 9, replotted: "vs_peer"
//   LiveBars    the station's live values chart: 2D, no title or legend, left
//               axis -150000..150000, 60 bars coloured per point with marks,
//               50 % wide; reported alone (median of the repetitions)
//   Pie3D/S     a 3D pie of 1,000 slices coloured per point, no title, legend
//               or marks (1,000 of either only fill the chart), the biggest
//               slice exploded so the slices are drawn sorted by depth; with
//               its default smooth shadow (S = 1) and without (S = 0);
//               reported alone
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_series
//   build-bench/bench/bench_series --benchmark_repetitions=5

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/Marks.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

#include "bench/NoisyChart.h"
#include "bench/PeerTiming.h"
#include "bench/SeriesPeers.h"

#include <QImage>
#include <QPainter>
#include <qcustomplot.h>

#include <memory>
#include <vector>

namespace {

using namespace PeerTiming;
using namespace SeriesPeers;

constexpr Integer ChartWidth = 1280;
constexpr Integer ChartHeight = 800;

struct TBenchChart : TNoisyChart {
    TBenchChart() : TNoisyChart(ChartWidth, ChartHeight) {}
    void Show()
    {
        Form->Show();
        Repaint();
    }
    void Repaint()
    {
        InvalidateRect(Chart->GetHandle(), nullptr, FALSE);
        UpdateWindow(Chart->GetHandle());
    }
};

// A chart with the fast line of the noisy values on fixed axes, drawn once.
struct TFastLineChart : TBenchChart {
    explicit TFastLineChart(Integer Count) : Line(AddNoisySeries<TFastLineSeries>(Count))
    {
        Show();
    }
    TFastLineSeries* Line = nullptr;
};

std::string FastLinePair(benchmark::State& state, const char* Peer)
{
    return "FastLine/" + std::to_string(state.range(0)) + Peer;
}

void BM_FastLine_Floor(benchmark::State& state)
{
    const Integer count = static_cast<Integer>(state.range(0));
    const std::vector<double> values = NoisyValues(count);
    std::vector<double> keys(count);
    for (Integer i = 0; i < count; ++i)
        keys[i] = i;
    // Where the chart puts its plot: read once, outside the clock.
    TPlotGeometry plot;
    {
        TFastLineChart chart(count);
        plot = {static_cast<double>(chart.Chart->GetBottomAxis()->GetStartPixel()),
                chart.Chart->GetBottomAxis()->GetPixelScale(),
                static_cast<double>(chart.Chart->GetLeftAxis()->GetEndPixel()),
                chart.Chart->GetLeftAxis()->GetPixelScale()};
    }
    QImage image(ChartWidth, ChartHeight, QImage::Format_RGB32);
    TMinMaxFloor floor(ChartWidth);
    Timed(state, FastLinePair(state, "/floor"), true, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::red, 0));
        floor.Draw(painter, plot, keys, values);
    });
}

void BM_FastLine_QCustomPlot(benchmark::State& state)
{
    const auto plot = ShownPlot(state.range(0), ChartWidth, ChartHeight,
                                [](QCPGraph* Graph) { Graph->setAdaptiveSampling(true); });
    Timed(state, FastLinePair(state, "/qcustomplot"), true,
          [&] { plot->replot(QCustomPlot::rpImmediateRefresh); });
}

void BM_FastLine_Chart(benchmark::State& state)
{
    const Integer count = static_cast<Integer>(state.range(0));
    TFastLineChart chart(count);
    double total = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        chart.Chart->Invalidate();
        chart.Repaint();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    for (const char* peer : {"/floor", "/qcustomplot"})
        if (auto found = PeerSeconds().find(FastLinePair(state, peer));
            found != PeerSeconds().end())
            state.counters[std::string("vs_") + (peer + 1)] = seconds / found->second;
    static double secondsAt1M = 0;
    if (count == 1000000)
        secondsAt1M = seconds;
    else if (secondsAt1M > 0)
        state.counters["vs_1M"] = seconds / secondsAt1M;
    state.counters["polyline"] = chart.Line->GetDrewAsPolyline();
}

// A shown QCustomPlot of Count noisy points on the chart's fixed axes, set
// up by Configure, replotted with an immediate repaint.
template <class F> void ReplotPeer(benchmark::State& state, const std::string& Pair, F Configure)
{
    const auto plot = ShownPlot(state.range(0), ChartWidth, ChartHeight, Configure);
    Timed(state, Pair, true, [&] { plot->replot(QCustomPlot::rpImmediateRefresh); });
}

// A chart with a series of Kind over the noisy points on fixed axes, drawn once.
template <class Kind> struct TSeriesChart : TBenchChart {
    explicit TSeriesChart(Integer Count) : Series(AddNoisySeries<Kind>(Count)) {}
    void TimedRepaint(benchmark::State& state, const std::string& Pair)
    {
        Show();
        Timed(state, Pair, false, [&] {
            Chart->Invalidate();
            Repaint();
        });
    }
    Kind* Series = nullptr;
};

std::string SeriesPair(benchmark::State& state, const char* Kind)
{
    return std::string(Kind) + "/" + std::to_string(state.range(0));
}

void BM_Line_QCustomPlot(benchmark::State& state)
{
    ReplotPeer(state, SeriesPair(state, "Line"),
               [](QCPGraph* Graph) { Graph->setAdaptiveSampling(true); });
}

void BM_Line_Chart(benchmark::State& state)
{
    TSeriesChart<TLineSeries> chart(static_cast<Integer>(state.range(0)));
    chart.TimedRepaint(state, SeriesPair(state, "Line"));
    state.counters["polyline"] = chart.Series->GetDrewAsPolyline();
}

void BM_Points_QCustomPlot(benchmark::State& state)
{
    ReplotPeer(state, SeriesPair(state, "Points"), [](QCPGraph* Graph) {
        Graph->setAdaptiveSampling(true);
        Graph->setLineStyle(QCPGraph::lsNone);
        Graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, Qt::red, 9));
    });
}

void BM_Points_Chart(benchmark::State& state)
{
    TSeriesChart<TPointSeries> chart(static_cast<Integer>(state.range(0)));
    chart.Series->GetPointer()->SetStyle(psCircle);
    chart.Series->SetSeriesColor(clRed);
    chart.TimedRepaint(state, SeriesPair(state, "Points"));
}

void BM_LiveBars_Chart(benchmark::State& state)
{
    TBenchChart chart;
    chart.Chart->GetTitle()->SetVisible(false);
    chart.Chart->GetLegend()->SetVisible(false);
    chart.Chart->GetLeftAxis()->SetMinMax(-150000, 150000);
    auto* bar = new TBarSeries(chart.Form.get());
    bar->SetParentChart(chart.Chart);
    bar->SetColorEachPoint(true);
    bar->SetBarWidthPercent(50);
    bar->GetShadow()->SetColor(TColor(0x888888));
    for (Integer i = 0; i < 60; ++i) {
        const double v = ((i * 7919) % 280000) - 140000;
        bar->Add(v, std::to_string(i + 1), v >= 0 ? clGreen : clRed);
    }
    chart.Show();
    Timed(state, "LiveBars", false, [&] {
        chart.Chart->Invalidate();
        chart.Repaint();
    });
}

void BM_Pie3D_Chart(benchmark::State& state)
{
    TBenchChart chart;
    chart.Chart->SetView3D(true);
    chart.Chart->GetTitle()->SetVisible(false);
    chart.Chart->GetLegend()->SetVisible(false);
    auto* pie = new TPieSeries(chart.Form.get());
    pie->SetParentChart(chart.Chart);
    pie->GetMarks()->SetVisible(false);
    pie->SetExplodeBiggest(20);
    pie->GetShadow()->SetVisible(state.range(0) != 0);
    for (Integer i = 0; i < 1000; ++i)
        pie->Add(1 + (i * 7919) % 997);
    chart.Show();
    Timed(state, "Pie3D", false, [&] {
        chart.Chart->Invalidate();
        chart.Repaint();
    });
}

} // namespace

BENCHMARK(BM_FastLine_Floor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine_QCustomPlot)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine_Chart)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine_Floor)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine_QCustomPlot)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine_Chart)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line_QCustomPlot)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line_Chart)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Points_QCustomPlot)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Points_Chart)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveBars_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pie3D_Chart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
