// The axis panel: an axis' automatic extremes against a plain loop over
// the same doubles, side by side in one run (the panel reports "vs_peer");
// and one full drawing, reported alone.
//
//   Extremes  MinYValue and MaxYValue of the left axis over 1,000,000
//             points, paged with AutoScale (the page holds them all)
//             vs  one plain loop keeping the smallest and largest
//   Draw      one full drawing of a 1280 x 800 axis panel with two series
//             of 10,000 points each, reported alone
//   LogDraw   the same panel with one series over 1 .. 1e300 on a
//             logarithmic left axis of base 1.000001, against the same
//             drawing with base 10 (a reference of our own, not a peer:
//             the label step's work must not grow as the base nears 1)
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_axis_panel
//   build-bench/bench/bench_axis_panel --benchmark_repetitions=5

#include "chart/TeCanvas.h"
#include "chart/TeEngine.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"

#include "bench/PeerTiming.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer Points = 1000000;

// An axis panel with the simplest furniture: none.
class TBenchAxisPanel : public TCustomAxisPanel {
public:
    using TCustomAxisPanel::TCustomAxisPanel;
    void CalcWallsRect() override { CalcSize3DWalls(); }
    Integer CalcWallSize(TChartAxis*) override { return 0; }
    void DrawTitlesAndLegend(bool) override {}
    void DrawWalls() override {}
    bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
};

// Joins its points with a line.
class TBenchLineSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    void DrawValue(Integer ValueIndex) override
    {
        TCanvas3D* canvas = GetParentChart()->GetCanvas3D();
        const Integer x = CalcXPos(ValueIndex);
        const Integer y = CalcYPos(ValueIndex);
        if (ValueIndex == GetFirstVisible())
            canvas->MoveTo(x, y);
        else
            canvas->LineTo(x, y);
    }
};

std::vector<double> RandomValues()
{
    std::vector<double> values(Points);
    unsigned seed = 12345;
    for (double& v : values) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<double>(seed >> 8) / 1000.0;
    }
    return values;
}

void BM_Extremes_Peer(benchmark::State& state)
{
    const std::vector<double> values = RandomValues();
    double sink = 0;
    Timed(state, "Extremes", true, [&] {
        double low = values[0];
        double high = values[0];
        for (const double v : values) {
            if (v < low)
                low = v;
            if (v > high)
                high = v;
        }
        sink += low + high;
    });
    benchmark::DoNotOptimize(sink);
}

void BM_Extremes_Panel(benchmark::State& state)
{
    TForm form(nullptr);
    auto* panel = new TBenchAxisPanel(&form);
    auto* series = new TBenchLineSeries(&form);
    panel->AddSeries(series);
    series->AddArray(RandomValues());
    panel->GetPages()->SetMaxPointsPerPage(Points);
    panel->GetPages()->SetAutoScale(true);
    TChartAxis* left = panel->GetLeftAxis();
    double sink = 0;
    Timed(state, "Extremes", false,
          [&] { sink += panel->MinYValue(left) + panel->MaxYValue(left); });
    benchmark::DoNotOptimize(sink);
}

// A 1280 x 800 panel on Form.
TBenchAxisPanel* PanelOn(TForm& Form)
{
    Form.SetBounds(0, 0, 1320, 860);
    auto* panel = new TBenchAxisPanel(&Form);
    panel->SetParent(&Form);
    panel->SetBounds(0, 0, 1280, 800);
    return panel;
}

// Shows Form and times whole repaints of Panel.
void TimeRepaints(benchmark::State& state, const std::string& Pair, bool Peer, TForm& Form,
                  TBenchAxisPanel* Panel)
{
    Form.Show();
    Timed(state, Pair, Peer, [&] {
        Panel->Invalidate();
        InvalidateRect(Panel->GetHandle(), nullptr, FALSE);
        UpdateWindow(Panel->GetHandle());
    });
}

void BM_Draw_AxisPanel(benchmark::State& state)
{
    TForm form(nullptr);
    TBenchAxisPanel* panel = PanelOn(form);
    for (Integer s = 0; s < 2; ++s) {
        auto* series = new TBenchLineSeries(&form);
        panel->AddSeries(series);
        std::vector<double> values(10000);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<double>((i * (s + 7)) % 1000);
        series->AddArray(values);
    }
    TimeRepaints(state, "Draw", false, form, panel);
}

// The panel with a series over 1 .. 1e300 on a logarithmic left axis of Base.
void DrawLogarithmic(benchmark::State& state, double Base, bool Reference)
{
    TForm form(nullptr);
    TBenchAxisPanel* panel = PanelOn(form);
    auto* series = new TBenchLineSeries(&form);
    panel->AddSeries(series);
    for (Integer i = 0; i <= 300; ++i)
        series->AddY(std::pow(10.0, i));
    TChartAxis* left = panel->GetLeftAxis();
    left->SetLogarithmic(true);
    left->SetLogarithmicBase(Base);
    TimeRepaints(state, "LogDraw", Reference, form, panel);
}

void BM_LogDraw_Base10(benchmark::State& state)
{
    DrawLogarithmic(state, 10, true);
}

void BM_LogDraw_BaseNearOne(benchmark::State& state)
{
    DrawLogarithmic(state, 1.000001, false);
}

} // namespace

BENCHMARK(BM_Extremes_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Extremes_Panel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw_AxisPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogDraw_Base10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogDraw_BaseNearOne)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWithGui(argc, argv);
}
