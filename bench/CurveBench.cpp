// The station's curve page (Chart2, 980 x 800) repainted whole, as its 10 Hz
// sampling does, at the point counts of minute 10 and minute 60 of
// acquisition (6,000 and 36,000 samples), side by side with a plain Qt peer.
//
//   Curve/N  three fast lines of N points (the noisy values and the two
//            limits), each point labelled with its sample number as the
//            station labels it ("35,999"), the bottom axis labelling points,
//            the left axis fixed at -15,000 .. 15,000; after its peer:
//     Peer     a shown QWidget painting with QPainter the same plot frame,
//              the left axis every 1,000 with its ticks, labels and dashed
//              grid on the grey panel, the
//              three lines as polylines mapped by plain arithmetic, and the
//              bottom labels chosen as the chart chooses them (a label is
//              drawn where it keeps its half plus a tenth of its width away
//              from the last one drawn; labels inside the last one's reach
//              are not measured), measured with QFontMetrics
//            the chart reports "vs_peer"
//   Curve/Hour  the chart at 36,000 points over the chart at 6,000, painted
//            alternately in one loop ("vs_minute10": what the hour of
//            acquisition adds to every tick; the limit is 2x)
//
// Both sides repaint synchronously (the chart's InvalidateRect +
// UpdateWindow, the widget's repaint()) on the offscreen platform.
//
//   build/bench/bench_curve --benchmark_repetitions=5

#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Conversions.h"

#include "bench/PeerTiming.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer CurveWidth = 980;
constexpr Integer CurveHeight = 800;
constexpr double AxisMin = -15000, AxisMax = 15000;
constexpr double Upper = 10000, Lower = -10000;

// The sampled channel in 0.1 um: a slow wave with noise.
std::vector<double> CurveValues(Integer Count)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 300);
    std::vector<double> values(std::size_t(Count), 0.0);
    for (Integer i = 0; i < Count; ++i)
        values[std::size_t(i)] = 4000 * std::sin(i * 2e-3) + noise(random);
    return values;
}

// Chart2 as the station's form makes it, filled with Count samples.
struct TCurveChart {
    explicit TCurveChart(Integer Count)
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, CurveWidth + 40, CurveHeight + 60);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, CurveWidth, CurveHeight);
        Chart->SetView3D(false);
        Chart->GetLegend()->SetVisible(false);
        Chart->GetTitle()->SetVisible(false);
        Chart->GetLeftAxis()->SetMinMax(AxisMin, AxisMax);
        Chart->GetLeftAxis()->GetTitle()->SetCaption("0.1um");
        Chart->GetBottomAxis()->GetGrid()->SetVisible(false);
        const TColor colors[3] = {clWhite, clRed, clRed};
        for (TColor color : colors) {
            auto* line = new TFastLineSeries(Form.get());
            line->SetParentChart(Chart);
            line->SetSeriesColor(color);
            Lines.push_back(line);
        }
        const std::vector<double> values = CurveValues(Count);
        for (TFastLineSeries* line : Lines)
            line->BeginUpdate();
        for (Integer i = 0; i < Count; ++i) {
            const String label = FloatToStrF(static_cast<double>(i), ffNumber, 7, 0);
            Lines[0]->AddY(values[std::size_t(i)], label, clLime);
            Lines[1]->AddY(Upper, label, clLime);
            Lines[2]->AddY(Lower, label, clLime);
        }
        for (TFastLineSeries* line : Lines)
            line->EndUpdate();
        Form->Show();
        Repaint();
    }
    void Repaint()
    {
        Chart->Invalidate();
        InvalidateRect(Chart->GetHandle(), nullptr, FALSE);
        UpdateWindow(Chart->GetHandle());
    }
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    std::vector<TFastLineSeries*> Lines;
};

// Where the chart's plot lies, read once outside the clock so the peer
// draws the same picture without any of our code on its path.
struct TPlotGeometry {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

TPlotGeometry PlotOf(Integer Count)
{
    TCurveChart chart(Count);
    const TRect r = chart.Chart->GetChartRect();
    return {r.Left, r.Top, r.Right, r.Bottom};
}

class TPeerCurve : public QWidget {
public:
    TPeerCurve(Integer Count, const TPlotGeometry& Plot) : FPlot(Plot)
    {
        resize(CurveWidth, CurveHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        const QLocale locale(QLocale::English);
        const std::vector<double> values = CurveValues(Count);
        FValues = QList<double>(values.begin(), values.end());
        for (Integer i = 0; i < Count; ++i)
            FLabels.push_back(locale.toString(i));
        FFont = QFont("DejaVu Sans");
        FFont.setPixelSize(11);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(212, 208, 200));
        p.setFont(FFont);
        const QFontMetrics metrics(FFont);
        const QRect plot(QPoint(FPlot.Left, FPlot.Top), QPoint(FPlot.Right, FPlot.Bottom));
        const double yScale = (FPlot.Bottom - FPlot.Top) / (AxisMax - AxisMin);
        const auto yOf = [&](double v) { return int(std::lrint(FPlot.Bottom - (v - AxisMin) * yScale)); };
        const qsizetype count = FValues.size();
        const double xScale = count > 1 ? (FPlot.Right - FPlot.Left) / double(count - 1) : 0;
        const auto xOf = [&](qsizetype i) { return int(std::lrint(FPlot.Left + i * xScale)); };

        const QLocale locale(QLocale::English);
        QPen grid(QColor(128, 128, 128));
        grid.setStyle(Qt::DashLine);
        for (int v = int(AxisMin); v <= int(AxisMax); v += 1000) {
            const int y = yOf(v);
            p.setPen(grid);
            p.drawLine(plot.left(), y, plot.right(), y);
            p.setPen(Qt::black);
            p.drawLine(plot.left() - 4, y, plot.left(), y);
            const QString text = locale.toString(v);
            p.drawText(plot.left() - 6 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2,
                       text);
        }
        p.save();
        p.translate(20, plot.center().y());
        p.rotate(-90);
        p.drawText(-metrics.horizontalAdvance("0.1um") / 2, 0, "0.1um");
        p.restore();

        // A label keeps its half plus a tenth of its width from the last one.
        int lastX = 0;
        double lastHalf = 0;
        bool drawnOne = false;
        const int labelY = plot.bottom() + 6 + metrics.ascent();
        for (qsizetype i = 0; i < count; ++i) {
            const int x = xOf(i);
            if (drawnOne && x < lastX + lastHalf)
                continue;
            const int width = metrics.horizontalAdvance(FLabels[i]);
            const double half = width * 0.6;
            if (drawnOne && x - half < lastX + lastHalf)
                continue;
            p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
            p.drawText(x - width / 2, labelY, FLabels[i]);
            lastX = x;
            lastHalf = half;
            drawnOne = true;
        }
        p.setPen(Qt::black);
        p.drawRect(plot);

        QPolygon line{int(count)};
        for (qsizetype i = 0; i < count; ++i)
            line[int(i)] = QPoint(xOf(i), yOf(FValues[i]));
        p.setPen(Qt::white);
        p.drawPolyline(line);
        p.setPen(Qt::red);
        for (double limit : {Upper, Lower}) {
            const int y = yOf(limit);
            for (qsizetype i = 0; i < count; ++i)
                line[int(i)] = QPoint(xOf(i), y);
            p.drawPolyline(line);
        }
    }

private:
    TPlotGeometry FPlot;
    QList<double> FValues;
    QStringList FLabels;
    QFont FFont;
};

std::string CurvePair(benchmark::State& state)
{
    return "Curve/" + std::to_string(state.range(0));
}

void BM_Curve_Peer(benchmark::State& state)
{
    const Integer count = static_cast<Integer>(state.range(0));
    TPeerCurve peer(count, PlotOf(count));
    peer.show();
    QCoreApplication::processEvents();
    peer.repaint();
    Timed(state, CurvePair(state), true, [&] { peer.repaint(); });
}

void BM_Curve_Chart(benchmark::State& state)
{
    const Integer count = static_cast<Integer>(state.range(0));
    TCurveChart chart(count);
    Timed(state, CurvePair(state), false, [&] { chart.Repaint(); });
}

// Minute 60 against minute 10, the two charts painted alternately so that
// the load of a shared machine falls on both alike (the time reported is
// the two paints').
void BM_Curve_Hour(benchmark::State& state)
{
    TCurveChart minute10(6000);
    TCurveChart minute60(36000);
    double total10 = 0, total60 = 0;
    const auto paint = [](TCurveChart& Chart, double& Total) {
        const auto start = PeerTiming::TClock::now();
        Chart.Repaint();
        Total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    };
    for (auto _ : state) {
        paint(minute10, total10);
        paint(minute60, total60);
    }
    state.counters["minute10_ms"] = 1e3 * total10 / static_cast<double>(state.iterations());
    state.counters["minute60_ms"] = 1e3 * total60 / static_cast<double>(state.iterations());
    state.counters["vs_minute10"] = total60 / total10;
}

} // namespace

BENCHMARK(BM_Curve_Peer)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_Chart)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_Peer)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_Chart)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curve_Hour)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWithGui(argc, argv);
}
