// The standard series in a 1280 x 800 chart, full repaints (Invalidate,
// then InvalidateRect + UpdateWindow), side by side with a peer in one run.
//
//   FastLine  one fast line of 1,000,000 noisy points on fixed axes, default
//             settings   vs  the same points reduced to one min/max span per
//             pixel column (the chart's own value-to-pixel mapping) drawn
//             with their joins by QPainter on a cleared 1280 x 800 QImage:
//             the floor for that picture
//   LiveBars  the station's live values chart: 2D, no title or legend, left
//             axis -150000..150000, 60 bars coloured per point with marks,
//             50 % wide; reported alone (median of the repetitions)
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_series
//   build-bench/bench/bench_series --benchmark_repetitions=5

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart/TeCanvas/Shadows.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

#include "bench/PeerTiming.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer ChartWidth = 1280;
constexpr Integer ChartHeight = 800;
constexpr Integer LinePoints = 1000000;

struct TBenchChart {
    TBenchChart()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, ChartWidth + 40, ChartHeight + 60);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, ChartWidth, ChartHeight);
        Chart->SetView3D(false);
    }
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
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
};

std::vector<double> NoisyValues()
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 8);
    std::vector<double> values(LinePoints);
    for (Integer i = 0; i < LinePoints; ++i)
        values[i] = 50 + 30 * std::sin(i * 1e-5) + noise(random);
    return values;
}

// A chart with the fast line of the noisy values on fixed axes, drawn once.
struct TFastLineChart : TBenchChart {
    TFastLineChart()
    {
        Chart->GetBottomAxis()->SetMinMax(0, LinePoints - 1);
        Chart->GetLeftAxis()->SetMinMax(0, 100);
        Line = new TFastLineSeries(Form.get());
        Line->SetParentChart(Chart);
        const std::vector<double> values = NoisyValues();
        Line->BeginUpdate();
        for (Integer i = 0; i < LinePoints; ++i)
            Line->AddXY(i, values[i]);
        Line->EndUpdate();
        Show();
    }
    TFastLineSeries* Line = nullptr;
};

void BM_FastLine_Peer(benchmark::State& state)
{
    TFastLineChart chart;
    TChartAxis* horiz = chart.Chart->GetBottomAxis();
    TChartAxis* vert = chart.Chart->GetLeftAxis();
    const std::vector<double> values = NoisyValues();
    QImage image(ChartWidth, ChartHeight, QImage::Format_RGB32);
    struct TColumn {
        int First, Last, Min, Max;
        bool Used;
    };
    std::vector<TColumn> columns(ChartWidth);
    Timed(state, "FastLine", true, [&] {
        std::fill(columns.begin(), columns.end(), TColumn{0, 0, 0, 0, false});
        for (Integer i = 0; i < LinePoints; ++i) {
            const int x = std::clamp(horiz->CalcPosValue(i), 0, ChartWidth - 1);
            const int y = vert->CalcPosValue(values[i]);
            TColumn& c = columns[x];
            if (!c.Used)
                c = TColumn{y, y, y, y, true};
            else {
                c.Last = y;
                c.Min = std::min(c.Min, y);
                c.Max = std::max(c.Max, y);
            }
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::red, 0));
        const TColumn* previous = nullptr;
        int previousX = 0;
        for (int x = 0; x < ChartWidth; ++x) {
            const TColumn& c = columns[x];
            if (!c.Used)
                continue;
            if (previous)
                painter.drawLine(previousX, previous->Last, x, c.First);
            painter.drawLine(x, c.Min, x, c.Max);
            previous = &c;
            previousX = x;
        }
    });
}

void BM_FastLine_Chart(benchmark::State& state)
{
    TFastLineChart chart;
    Timed(state, "FastLine", false, [&] {
        chart.Chart->Invalidate();
        chart.Repaint();
    });
    state.counters["polyline"] = chart.Line->GetDrewAsPolyline();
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

} // namespace

BENCHMARK(BM_FastLine_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveBars_Chart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
