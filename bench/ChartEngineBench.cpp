// The chart engine's hot paths against plain code doing the same work, each
// pair timed side by side in one run; every engine benchmark reports
// "vs_peer", its time over the peer's measured just before it.
//
//   AddY        1,000,000 AddY into an empty series   vs  push_back into vectors of X and Y
//   AddYColor   the same with a colour each            vs  vectors of X, Y and colour
//   CalcPos     CalcXPos and CalcYPos of every point   vs  a plain loop of the same arithmetic,
//                                                          rounded half to even by lrint
//   AdjustMaxMin one SetYValue, then an automatic axis  vs  a loop of minimum, maximum,
//               range over the points                     sum and absolute sum
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_chart_engine
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_chart_engine --benchmark_repetitions=5

#include "chart/TeEngine.h"
#include "platform/rtl/Math.h"

#include "bench/PeerTiming.h"

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer PointCount = 1000000;

double ValueAt(Integer i)
{
    return 500 + 400 * std::sin(i * 0.001);
}

// ---- AddY -----------------------------------------------------------------------------------

void BM_AddY_Peer(benchmark::State& state)
{
    Timed(state, "AddY", true, [] {
        std::vector<double> x;
        std::vector<double> y;
        for (Integer i = 0; i < PointCount; ++i) {
            x.push_back(static_cast<double>(x.size()));
            y.push_back(ValueAt(i));
        }
        benchmark::DoNotOptimize(y.data());
    });
}

void BM_AddY_Series(benchmark::State& state)
{
    Timed(state, "AddY", false, [] {
        TChartSeries series(nullptr);
        for (Integer i = 0; i < PointCount; ++i)
            series.AddY(ValueAt(i));
        benchmark::DoNotOptimize(series.Count());
    });
}

void BM_AddYColor_Peer(benchmark::State& state)
{
    Timed(state, "AddYColor", true, [] {
        std::vector<double> x;
        std::vector<double> y;
        std::vector<TColor> colors;
        for (Integer i = 0; i < PointCount; ++i) {
            x.push_back(static_cast<double>(x.size()));
            y.push_back(ValueAt(i));
            colors.push_back(static_cast<TColor>(i & 0xFFFFFF));
        }
        benchmark::DoNotOptimize(colors.data());
    });
}

void BM_AddYColor_Series(benchmark::State& state)
{
    Timed(state, "AddYColor", false, [] {
        TChartSeries series(nullptr);
        for (Integer i = 0; i < PointCount; ++i)
            series.AddY(ValueAt(i), "", static_cast<TColor>(i & 0xFFFFFF));
        benchmark::DoNotOptimize(series.Count());
    });
}

// ---- Laid-out axes ------------------------------------------------------------------------------

// A panel whose walls are flat, with one series of a million points on its
// bottom and left axes laid out over a 1000 x 800 plot.
class TBenchPanel : public TCustomAxisPanel {
public:
    using TCustomAxisPanel::TCustomAxisPanel;
    Integer CalcWallSize(TChartAxis*) override { return 0; }
    bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
};

struct TLaidOut {
    TLaidOut()
    {
        Panel = std::make_unique<TBenchPanel>(nullptr);
        Series = new TChartSeries(nullptr);
        Series->SetParentChart(Panel.get());
        Series->BeginUpdate();
        for (Integer i = 0; i < PointCount; ++i)
            Series->AddY(ValueAt(i));
        Series->EndUpdate();
        Panel->SetChartRect(TRect{50, 20, 1050, 820});
        for (TChartAxis* axis : {Panel->GetBottomAxis(), Panel->GetLeftAxis()}) {
            axis->InternalCalcPositions();
            axis->AdjustMaxMin();
        }
    }
    ~TLaidOut() { delete Series; }
    std::unique_ptr<TBenchPanel> Panel;
    TChartSeries* Series = nullptr;
};

TLaidOut& LaidOut()
{
    static TLaidOut laidOut;
    return laidOut;
}

void BM_CalcPos_Peer(benchmark::State& state)
{
    TLaidOut& l = LaidOut();
    TChartAxis* h = l.Panel->GetBottomAxis();
    TChartAxis* v = l.Panel->GetLeftAxis();
    const double* xs = l.Series->GetXValues()->GetValueArray();
    const double* ys = l.Series->GetYValues()->GetValueArray();
    const double hMin = h->GetWorkMinimum();
    const double hScale = h->GetPixelScale();
    const Integer hStart = h->GetStartPixel();
    const double vMin = v->GetWorkMinimum();
    const double vScale = v->GetPixelScale();
    const Integer vEnd = v->GetEndPixel();
    Timed(state, "CalcPos", true, [&] {
        Int64 sum = 0;
        for (Integer i = 0; i < PointCount; ++i) {
            sum += std::lrint(hStart + (xs[i] - hMin) * hScale);
            sum += std::lrint(vEnd - (ys[i] - vMin) * vScale);
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_CalcPos_Series(benchmark::State& state)
{
    TLaidOut& l = LaidOut();
    Timed(state, "CalcPos", false, [&] {
        Int64 sum = 0;
        for (Integer i = 0; i < PointCount; ++i) {
            sum += l.Series->CalcXPos(i);
            sum += l.Series->CalcYPos(i);
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_AdjustMaxMin_Peer(benchmark::State& state)
{
    TLaidOut& l = LaidOut();
    const double* ys = l.Series->GetYValues()->GetValueArray();
    Timed(state, "AdjustMaxMin", true, [&] {
        double minimum = ys[0];
        double maximum = ys[0];
        double total = ys[0];
        double totalAbs = std::fabs(ys[0]);
        for (Integer i = 1; i < PointCount; ++i) {
            const double y = ys[i];
            if (y < minimum)
                minimum = y;
            else if (y > maximum)
                maximum = y;
            total += y;
            totalAbs += std::fabs(y);
        }
        benchmark::DoNotOptimize(minimum + maximum + total + totalAbs);
    });
}

void BM_AdjustMaxMin_Series(benchmark::State& state)
{
    TLaidOut& l = LaidOut();
    TChartAxis* v = l.Panel->GetLeftAxis();
    Integer k = 0;
    Timed(state, "AdjustMaxMin", false, [&] {
        k = (k + 7919) % PointCount;
        l.Series->SetYValue(k, ValueAt(k) + 1);
        v->AdjustMaxMin();
        benchmark::DoNotOptimize(v->GetWorkMaximum());
    });
}

} // namespace

BENCHMARK(BM_AddY_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddY_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddYColor_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddYColor_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcPos_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcPos_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustMaxMin_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustMaxMin_Series)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
