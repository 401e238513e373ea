// The sum list's full scan on the station's record table of 1,000,000 rows
// (bench/StationTableFile.h) against its peer and against the same scan
// written by hand over our dataset:
//
//   sqlite    the peer: raw SQLite stepping "SELECT SN FROM DataTab ORDER BY
//             rowid" (prepared before the clock), summing, averaging and
//             counting in a plain loop
//   loop      DisableControls, First, a sum, an average and a count of SN
//             record by record, First, EnableControls: our dataset on both
//             sides, so "vs_loop" tells the sum list's own share, not a peer
//   sumlist   RecalcAll of a goSum, a goAvg and a goCount item
//
// "vs_sqlite" is the sum list's time over the peer's, "vs_loop" over the hand
// loop's. Both sides read one column (the dataset's blocks and record
// buffers hold only the columns a walk reads); what is left on our side is
// the dataset's record-by-record walk. Run a Release build:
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

// The same figures read straight from the file with raw SQLite: one
// statement prepared before the clock, stepped through in rowid order.
double& SqliteSeconds()
{
    static double seconds = 0;
    return seconds;
}

void BM_Recalc_Sqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(TBenchFiles::Get().Master().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
          db, "open");
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT SN FROM DataTab ORDER BY rowid", -1, &select, nullptr),
          db, "prepare");
    double total = 0;
    TLoopResult result;
    for (auto _ : state) {
        const auto start = TSumClock::now();
        result = TLoopResult();
        long values = 0;
        sqlite3_reset(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            if (sqlite3_column_type(select, 0) != SQLITE_NULL) {
                result.Sum += sqlite3_column_double(select, 0);
                ++values;
            }
            ++result.Count;
        }
        result.Average = values ? result.Sum / static_cast<double>(values) : 0;
        benchmark::DoNotOptimize(result);
        total += std::chrono::duration<double>(TSumClock::now() - start).count();
    }
    SqliteSeconds() = total / static_cast<double>(state.iterations());
    sqlite3_finalize(select);
    sqlite3_close(db);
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
    if (SqliteSeconds() > 0)
        state.counters["vs_sqlite"] =
            total / static_cast<double>(state.iterations()) / SqliteSeconds();
    delete sums;
}

} // namespace

BENCHMARK(BM_Recalc_HandLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Recalc_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Recalc_SumList)->Unit(benchmark::kMillisecond)->Iterations(3);
