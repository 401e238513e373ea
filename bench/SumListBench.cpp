// The sum list's full scan against the same work written by hand, on the
// station's record table of 1,000,000 rows (bench/StationTableFile.h):
//
//   loop      DisableControls, First, a sum, an average and a count of SN
//             record by record, First, EnableControls
//   sumlist   RecalcAll of a goSum, a goAvg and a goCount item
//
// Both run on the same open table in the same program; "vs_loop" is the sum
// list's time over the loop's. Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_sumlist && build-bench/bench/bench_sumlist

#include "bench/StationTableFile.h"
#include "grid/DBSumLst.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace StationBench;
using TSumClock = std::chrono::steady_clock;

// The table opened once for both benchmarks.
TStationTable& OpenTable()
{
    static std::unique_ptr<TStationTable> station = [] {
        auto opened = std::make_unique<TStationTable>(TBenchFiles::Get().Master());
        opened->Table->Open();
        return opened;
    }();
    return *station;
}

struct TLoopResult {
    double Sum = 0;
    double Average = 0;
    long Count = 0;
};

double& LoopSeconds()
{
    static double seconds = 0;
    return seconds;
}

TLoopResult& LoopResult()
{
    static TLoopResult result;
    return result;
}

TLoopResult HandLoop(TDataSet* table, TField* sn)
{
    TLoopResult result;
    long values = 0;
    table->DisableControls();
    table->First();
    while (!table->GetEof()) {
        if (!sn->GetIsNull()) {
            result.Sum += sn->GetAsFloat();
            ++values;
        }
        ++result.Count;
        table->Next();
    }
    table->First();
    table->EnableControls();
    result.Average = values ? result.Sum / static_cast<double>(values) : 0;
    return result;
}

void BM_Recalc_HandLoop(benchmark::State& state)
{
    TDataSet* table = OpenTable().Table;
    TField* sn = table->FieldByName("SN");
    HandLoop(table, sn); // one pass untimed, as the sum list scans once when it hooks
    double total = 0;
    for (auto _ : state) {
        const auto start = TSumClock::now();
        TLoopResult result = HandLoop(table, sn);
        benchmark::DoNotOptimize(result);
        total += std::chrono::duration<double>(TSumClock::now() - start).count();
        LoopResult() = result;
    }
    LoopSeconds() = total / static_cast<double>(state.iterations());
}

void BM_Recalc_SumList(benchmark::State& state)
{
    TStationTable& station = OpenTable();
    auto* sums = new TDBSumList(&station.Owner);
    const auto add = [sums](TGroupOperation operation, const String& field) {
        auto* sum = static_cast<TDBSum*>(sums->GetSumCollection()->Add());
        sum->SetGroupOperation(operation);
        sum->SetFieldName(field);
        return sum;
    };
    TDBSum* sum = add(goSum, "SN");
    TDBSum* average = add(goAvg, "SN");
    TDBSum* count = add(goCount, "");
    sums->SetDataSet(station.Table); // hooks the table (and scans it once)
    double total = 0;
    for (auto _ : state) {
        const auto start = TSumClock::now();
        sums->RecalcAll();
        total += std::chrono::duration<double>(TSumClock::now() - start).count();
    }
    const TLoopResult& loop = LoopResult();
    if (sum->GetSumValue().ToExtended() != loop.Sum ||
        average->GetSumValue().ToExtended() != loop.Average ||
        count->GetSumValue().ToExtended() != loop.Count)
        state.SkipWithError("the sum list and the loop disagree");
    if (LoopSeconds() > 0)
        state.counters["vs_loop"] = total / static_cast<double>(state.iterations()) / LoopSeconds();
    delete sums;
}

} // namespace

BENCHMARK(BM_Recalc_HandLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Recalc_SumList)->Unit(benchmark::kMillisecond)->Iterations(3);
