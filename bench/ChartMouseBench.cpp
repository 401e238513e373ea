// The chart's mouse on a 2D 1280 x 800 chart with a 1,000,000-point fast
// line, side by side with peers in one run:
//
//   ZoomMoves   1,000 mouse moves (WM_MOUSEMOVE with the button held) of an
//               active zoom rectangle drawn not-xor on the window, no chart
//               redraw; a move draws, in one call, only the pixels on one of
//               the old and new rectangles. Peers on the same window:
//     Rects       1,000 not-xor rectangles drawn straight on the window DC
//     Pairs       1,000 erase-and-draw pairs, the same work a move does
//   WheelStep   one WM_MOUSEWHEEL (alternately down and up, 3 % of the
//               range) with its repaint (UpdateWindow). Peers:
//     Repaint     a plain full repaint of the same chart (Invalidate,
//                 InvalidateRect + UpdateWindow)
//     QCustomPlot the same points, ranges and size in a shown QCustomPlot
//                 2.1 (adaptive sampling on, antialiasing off); a real
//                 QWheelEvent moves the value axis by 3 % of its range in
//                 the plot's mouseWheel signal and replots at once
//
// Run a Release build:
//   cmake --build build --target bench_chart_mouse
//   build/bench/bench_chart_mouse --benchmark_repetitions=5

#include "chart/Chart.h"
#include "chart/Series.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Windows.h"

#include "bench/NoisyChart.h"
#include "bench/PeerTiming.h"

#include <QApplication>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <memory>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer ChartWidth = 1280;
constexpr Integer ChartHeight = 800;
constexpr Integer PointCount = 1000000;
constexpr Integer Moves = 1000;

// Where the n-th move goes: a zig-zag inside the plot.
TPoint MovePoint(Integer N)
{
    return TPoint{300 + (N * 7) % 600, 200 + (N * 5) % 400};
}

struct TMouseChart : TNoisyChart {
    TMouseChart() : TNoisyChart(ChartWidth, ChartHeight)
    {
        AddNoisySeries<TFastLineSeries>(PointCount);
        Form->Show();
        Repaint();
    }
    HWND Handle() { return Chart->GetHandle(); }
    void Repaint()
    {
        InvalidateRect(Handle(), nullptr, FALSE);
        UpdateWindow(Handle());
    }
};

TMouseChart& SharedChart()
{
    static TMouseChart chart;
    return chart;
}

// Not-xor rectangles with a white pen and no brush, straight on the window.
struct TWindowRects {
    explicit TWindowRects(HWND Window) : FWindow(Window), FDC(GetDC(Window))
    {
        FPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        FOldPen = SelectObject(FDC, FPen);
        FOldBrush = SelectObject(FDC, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        FOldRop = SetROP2(FDC, R2_NOTXORPEN);
    }
    ~TWindowRects()
    {
        SetROP2(FDC, FOldRop);
        SelectObject(FDC, FOldBrush);
        SelectObject(FDC, FOldPen);
        DeleteObject(FPen);
        ReleaseDC(FWindow, FDC);
    }
    void Draw(const TPoint& From, const TPoint& To) { Rectangle(FDC, From.X, From.Y, To.X, To.Y); }

private:
    HWND FWindow;
    HDC FDC;
    HPEN FPen;
    HPEN FOldPen;
    HBRUSH FOldBrush;
    int FOldRop;
};

void BM_ZoomMoves_Rects(benchmark::State& state)
{
    TMouseChart& chart = SharedChart();
    const TPoint start{200, 150};
    Timed(state, "ZoomMoves/rects", true, [&] {
        TWindowRects rects(chart.Handle());
        for (Integer n = 0; n < Moves; ++n)
            rects.Draw(start, MovePoint(n));
    });
}

void BM_ZoomMoves_Pairs(benchmark::State& state)
{
    TMouseChart& chart = SharedChart();
    const TPoint start{200, 150};
    Timed(state, "ZoomMoves/pairs", true, [&] {
        TWindowRects rects(chart.Handle());
        TPoint last = start;
        rects.Draw(start, last);
        for (Integer n = 0; n < Moves; ++n) {
            rects.Draw(start, last);
            last = MovePoint(n);
            rects.Draw(start, last);
        }
        rects.Draw(start, last);
    });
}

void BM_ZoomMoves_Chart(benchmark::State& state)
{
    TMouseChart& chart = SharedChart();
    const HWND window = chart.Handle();
    double total = 0;
    for (auto _ : state) {
        SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150));
        const auto start = PeerTiming::TClock::now();
        for (Integer n = 0; n < Moves; ++n) {
            const TPoint p = MovePoint(n);
            SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON,
                        MAKELPARAM(static_cast<Word>(p.X), static_cast<Word>(p.Y)));
        }
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        // A drag back to the left undoes: the chart keeps its ranges.
        SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(190, 150));
        chart.Chart->GetBottomAxis()->SetMinMax(0, PointCount - 1);
        chart.Chart->GetLeftAxis()->SetMinMax(0, 100);
        chart.Repaint();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    for (const char* peer : {"rects", "pairs"})
        if (auto found = PeerSeconds().find(std::string("ZoomMoves/") + peer);
            found != PeerSeconds().end())
            state.counters[std::string("vs_") + peer] = seconds / found->second;
}

void BM_WheelStep_Repaint(benchmark::State& state)
{
    TMouseChart& chart = SharedChart();
    Timed(state, "WheelStep/repaint", true, [&] {
        chart.Chart->Invalidate();
        chart.Repaint();
    });
}

void BM_WheelStep_QCustomPlot(benchmark::State& state)
{
    const auto shown = SeriesPeers::ShownPlot(PointCount, ChartWidth, ChartHeight,
                                              [](QCPGraph* Graph) { Graph->setAdaptiveSampling(true); });
    QCustomPlot& plot = *shown;
    QObject::connect(&plot, &QCustomPlot::mouseWheel, [&plot](QWheelEvent* Event) {
        const double step = plot.yAxis->range().size() * 0.03;
        plot.yAxis->moveRange(Event->angleDelta().y() < 0 ? step : -step);
        plot.replot(QCustomPlot::rpImmediateRefresh);
    });
    const QPointF at(640, 400);
    bool down = true;
    Timed(state, "WheelStep/qcustomplot", true, [&] {
        QWheelEvent event(at, plot.mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plot, &event);
        down = !down;
    });
}

void BM_WheelStep_Chart(benchmark::State& state)
{
    TMouseChart& chart = SharedChart();
    const HWND window = chart.Handle();
    bool down = true;
    double total = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        const SmallInt delta = down ? -120 : 120;
        SendMessage(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(delta)),
                    MAKELPARAM(640, 400));
        UpdateWindow(window);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        down = !down;
    }
    const double seconds = total / static_cast<double>(state.iterations());
    for (const char* peer : {"repaint", "qcustomplot"})
        if (auto found = PeerSeconds().find(std::string("WheelStep/") + peer);
            found != PeerSeconds().end())
            state.counters[std::string("vs_") + peer] = seconds / found->second;
}

} // namespace

BENCHMARK(BM_ZoomMoves_Rects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomMoves_Pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomMoves_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep_Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep_QCustomPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep_Chart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
