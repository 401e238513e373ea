// The station's database table (TADOTable over SQLite) against plain SQLite
// doing the same work with the same durability (WAL, synchronous NORMAL, one
// autocommit transaction per written row), on a table of the station's shape
// (SN, Time, C1 .. C64) of 1,000,000 rows.
//
//   open      TADOTable.Open       vs  open + the table's last rowid + first row
//             (side by side: the two alternate within each iteration; the
//             median of the iterations' ratios)
//   last      Open + Last          vs  open + rowids of the table + last row
//   walk1     First, Next to the end reading SN  vs  SELECT SN stepped to the end
//             (also "cpu_vs_raw": the thread's processor time over the peer's)
//   walk      the same reading every field as text  vs  SELECT * copying each value
//   walkf     the same, Filtered by `[SN] >= 0` (every row passes; the passing
//             rows listed before the clock)  vs  SELECT * ... WHERE SN >= 0;
//             on the station's table and on a narrow one (SN, V: two integer
//             columns, `[V] >= 0` against WHERE V >= 0)
//   append    10,000 x Append/Post vs  10,000 prepared INSERTs
//   delete    100,000 x Delete     vs  100,000 prepared DELETEs by rowid
//   filtered  Filtered on, First, RecordCount, Last and RecNo, for three
//             filters  vs  count(*) with the same WHERE and its first 40 rows
//             (side by side, the median of the iterations' ratios)
//
// Each table benchmark reports "vs_raw" (its time over the plain SQLite time
// of the same work, measured just before in the same run) and the open
// and last benchmarks the memory held against the raw data's size. Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_db && build-bench/bench/bench_db

#include "bench/StationTableFile.h"

#include "platform/db/FieldKinds.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace StationBench;

constexpr int AppendCount = 10000;
constexpr int DeleteCount = 100000;

using TClock = std::chrono::steady_clock;

// Seconds of each plain SQLite run, for the ratio of the table run after it.
std::map<std::string, double>& RawSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Seconds of processor time the calling thread has used: the walks run on
// one thread on both sides, and a loaded machine stretches their wall time.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Plain SQLite opened as TSqliteDatabase opens it.
sqlite3* RawOpen(const std::string& file)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          db, "open");
    Check(sqlite3_exec(db,
                       "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode=WAL; "
                       "PRAGMA synchronous=NORMAL",
                       nullptr, nullptr, nullptr),
          db, "pragmas");
    return db;
}

std::vector<sqlite3_int64> RawRowIds(sqlite3* db)
{
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT rowid FROM DataTab ORDER BY rowid", -1, &select, nullptr),
          db, "prepare");
    while (sqlite3_step(select) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(select, 0));
    sqlite3_finalize(select);
    return ids;
}

// The statement's current row, every value copied out as text.
void RawCopyRow(sqlite3_stmt* select, std::vector<std::string>& values)
{
    values.resize(static_cast<std::size_t>(sqlite3_column_count(select)));
    for (int c = 0; c < sqlite3_column_count(select); ++c) {
        const auto* text = sqlite3_column_text(select, c);
        values[c].assign(text ? reinterpret_cast<const char*>(text) : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
    }
}

// The first or last row's values copied out, as a cursor shows its record.
void RawEdgeRow(sqlite3* db, std::vector<std::string>& values, bool last = false)
{
    sqlite3_stmt* select = nullptr;
    const std::string sql =
        std::string("SELECT rowid, * FROM DataTab ORDER BY rowid") + (last ? " DESC" : "") + " LIMIT 1";
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), db, "prepare");
    if (sqlite3_step(select) == SQLITE_ROW)
        RawCopyRow(select, values);
    sqlite3_finalize(select);
}

sqlite3_int64 RawLastRowId(sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT max(rowid) FROM DataTab", -1, &select, nullptr), db,
          "prepare");
    sqlite3_step(select);
    const sqlite3_int64 rowId = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
    return rowId;
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void ReportRatio(benchmark::State& state, const std::string& raw, double seconds)
{
    const auto found = RawSeconds().find(raw);
    if (found != RawSeconds().end() && found->second > 0)
        state.counters["vs_raw"] = seconds / found->second;
}

// ---- Open --------------------------------------------------------------------

// Plain SQLite's open: the last rowid and the first row, or (`last`) every
// rowid and the last row.
void RawOpenRun(benchmark::State& state, const std::string& pair, bool last)
{
    const std::string file = TBenchFiles::Get().Master();
    double total = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        sqlite3* db = RawOpen(file);
        if (last) {
            std::vector<sqlite3_int64> ids = RawRowIds(db);
            benchmark::DoNotOptimize(ids.data());
        } else {
            benchmark::DoNotOptimize(RawLastRowId(db));
        }
        std::vector<std::string> row;
        RawEdgeRow(db, row, last);
        sqlite3_close(db);
        total += std::chrono::duration<double>(TClock::now() - start).count();
    }
    RawSeconds()[pair] = total / static_cast<double>(state.iterations());
}

// Open side by side: each iteration opens with plain SQLite (the last rowid
// and the first row, copied out) and then the table (Open: the connection,
// the columns, the fields and the first record), so both see the same load.
void BM_Open_SideBySide(benchmark::State& state)
{
    const std::string file = TBenchFiles::Get().Master();
    std::vector<double> raws, owns, ratios;
    bool checked = false;
    for (auto _ : state) {
        double raw = 0, own = 0;
        auto start = TClock::now();
        sqlite3* db = RawOpen(file);
        benchmark::DoNotOptimize(RawLastRowId(db));
        std::vector<std::string> row;
        RawEdgeRow(db, row);
        raw += std::chrono::duration<double>(TClock::now() - start).count();
        sqlite3_close(db); // as the table's close, outside the clock

        TStationTable station(file);
        start = TClock::now();
        station.Table->Open();
        own += std::chrono::duration<double>(TClock::now() - start).count();
        if (station.Table->FieldByName("SN")->GetAsString() != row[1])
            state.SkipWithError("wrong first row");
        if (!checked && station.Table->GetRecordCount() != RowCount)
            state.SkipWithError("wrong row count");
        checked = true;
        raws.push_back(raw);
        owns.push_back(own);
        ratios.push_back(own / raw);
    }
    // Medians: a loaded machine's stall lands on one side of one iteration.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["raw_ms"] = 1000.0 * median(raws);
    state.counters["own_ms"] = 1000.0 * median(owns);
    state.counters["vs_raw"] = median(ratios);
}

// Only counting the rows (what a forward-only reader needs), for context.
void BM_Open_RawCountOnly(benchmark::State& state)
{
    const std::string file = TBenchFiles::Get().Master();
    for (auto _ : state) {
        sqlite3* db = RawOpen(file);
        sqlite3_stmt* count = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM DataTab", -1, &count, nullptr), db,
              "prepare");
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
        std::vector<std::string> first;
        RawEdgeRow(db, first);
        sqlite3_close(db);
    }
}

// Open + Last of the station's table: time, the memory it holds and the
// resident growth.
void OpenTable(benchmark::State& state, const std::string& pair, bool last)
{
    const std::string file = TBenchFiles::Get().Master();
    double total = 0;
    std::size_t memory = 0;
    long resident = 0;
    for (auto _ : state) {
        TStationTable station(file);
        const long before = ResidentBytes();
        const auto start = TClock::now();
        station.Table->Open();
        if (last)
            station.Table->Last();
        total += std::chrono::duration<double>(TClock::now() - start).count();
        // Freed blocks are reused by later iterations: the first one shows the growth.
        resident = std::max(resident, ResidentBytes() - before);
        memory = station.Table->MemoryUsed();
        if (station.Table->GetRecordCount() != RowCount)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        station.Table->Close();
        station.Connection->Close();
        state.ResumeTiming();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    ReportRatio(state, pair, seconds);
    state.counters[pair + "_s"] = seconds;
    state.counters["held_MB"] = static_cast<double>(memory) / 1e6;
    state.counters["rss_growth_MB"] = static_cast<double>(resident) / 1e6;
    state.counters["file_MB"] = static_cast<double>(TBenchFiles::Get().MasterSize()) / 1e6;
    state.counters["held_vs_file"] =
        static_cast<double>(memory) / static_cast<double>(TBenchFiles::Get().MasterSize());
}

// ---- Last: every rowid read --------------------------------------------------

void BM_Last_Raw(benchmark::State& state)
{
    RawOpenRun(state, "last", true);
}

void BM_Last_ADOTable(benchmark::State& state)
{
    OpenTable(state, "last", true);
}

// ---- Walks ------------------------------------------------------------------

// Plain SQLite's walk: `sql` stepped to the end, each value copied out as
// text (as a cursor hands it on) or, for the one-field walk, SN as an integer.
void RawWalk(benchmark::State& state, const std::string& pair, const char* sql, bool allColumns,
             const std::string& file = TBenchFiles::Get().Master())
{
    sqlite3* db = RawOpen(file);
    std::vector<std::string> values;
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        const double startCpu = ThreadCpuSeconds();
        sqlite3_stmt* select = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &select, nullptr), db, "prepare");
        long long sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            if (allColumns) {
                const int columns = sqlite3_column_count(select);
                values.resize(static_cast<std::size_t>(columns));
                for (int c = 0; c < columns; ++c) {
                    const auto* text = sqlite3_column_text(select, c);
                    values[c].assign(text ? reinterpret_cast<const char*>(text) : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
                }
                sum += std::atoi(values[0].c_str());
            } else {
                sum += sqlite3_column_int(select, 0);
            }
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum);
        total += std::chrono::duration<double>(TClock::now() - start).count();
        cpu += ThreadCpuSeconds() - startCpu;
    }
    sqlite3_close(db);
    RawSeconds()[pair] = total / static_cast<double>(state.iterations());
    RawSeconds()[pair + " cpu"] = cpu / static_cast<double>(state.iterations());
}

// The table's walk: First, then Next to the end, reading SN (or every field
// as text) of each record.
void TableWalk(benchmark::State& state, const std::string& pair, bool allFields,
               const std::string& file = TBenchFiles::Get().Master(), const String& filter = "")
{
    TStationTable station(file);
    station.Table->Open();
    if (!filter.empty()) {
        station.Table->SetFilter(filter);
        station.Table->SetFiltered(true);
        if (station.Table->GetRecordCount() != RowCount)
            state.SkipWithError("wrong filtered count");
    }
    TField* sn = station.Table->FieldByName("SN");
    std::vector<TField*> fields;
    for (Integer i = 0; i < station.Table->GetFields()->GetCount(); ++i)
        fields.push_back(station.Table->GetFields()->GetFields(i));
    std::vector<String> values(fields.size());
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        const double startCpu = ThreadCpuSeconds();
        station.Table->First();
        long long sum = 0;
        long moves = 0;
        while (!station.Table->GetEof()) {
            if (allFields) {
                for (std::size_t f = 0; f < fields.size(); ++f)
                    values[f] = fields[f]->GetAsString();
                sum += std::atoi(values[0].c_str());
            } else {
                sum += sn->GetAsInteger();
            }
            moves += station.Table->MoveBy(1);
        }
        benchmark::DoNotOptimize(sum);
        total += std::chrono::duration<double>(TClock::now() - start).count();
        cpu += ThreadCpuSeconds() - startCpu;
        if (moves != RowCount - 1 || sum != static_cast<long long>(RowCount) * (RowCount + 1) / 2)
            state.SkipWithError("wrong walk");
    }
    ReportRatio(state, pair, total / static_cast<double>(state.iterations()));
    const auto rawCpu = RawSeconds().find(pair + " cpu");
    if (rawCpu != RawSeconds().end() && rawCpu->second > 0)
        state.counters["cpu_vs_raw"] =
            cpu / static_cast<double>(state.iterations()) / rawCpu->second;
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(RowCount) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_WalkOneField_Raw(benchmark::State& state)
{
    RawWalk(state, "walk1", "SELECT SN FROM DataTab", false);
}

void BM_WalkOneField_ADOTable(benchmark::State& state)
{
    TableWalk(state, "walk1", false);
}

void BM_WalkAllFields_Raw(benchmark::State& state)
{
    RawWalk(state, "walk", "SELECT * FROM DataTab", true);
}

void BM_WalkAllFields_ADOTable(benchmark::State& state)
{
    TableWalk(state, "walk", true);
}

// The narrow table of RowCount rows (SN, V: two integer columns), made once
// beside the station's.
std::string NarrowFile()
{
    const std::string file =
        (std::filesystem::path(TBenchFiles::Get().Master()).parent_path() / "narrow-walk.mdb")
            .string();
    if (std::filesystem::exists(file))
        return file;
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db, "create");
    const std::string fill =
        "CREATE TABLE DataTab (SN INTEGER, V INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(RowCount) + ") INSERT INTO DataTab SELECT i, (i * 7919) % 10007 FROM n";
    Check(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), db, "fill");
    sqlite3_close(db);
    return file;
}

void BM_WalkFiltered_Raw(benchmark::State& state)
{
    if (state.range(0))
        RawWalk(state, "walkf narrow", "SELECT * FROM DataTab WHERE V >= 0", true, NarrowFile());
    else
        RawWalk(state, "walkf", "SELECT * FROM DataTab WHERE SN >= 0", true);
}

void BM_WalkFiltered_ADOTable(benchmark::State& state)
{
    if (state.range(0))
        TableWalk(state, "walkf narrow", true, NarrowFile(), "[V] >= 0");
    else
        TableWalk(state, "walkf", true, TBenchFiles::Get().Master(), "[SN] >= 0");
}

// ---- Append ------------------------------------------------------------------

void BM_Append_Raw(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = TBenchFiles::Get().WorkCopy();
        sqlite3* db = RawOpen(file);
        state.ResumeTiming();
        const auto start = TClock::now();
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, TBenchFiles::InsertSql().c_str(), -1, &insert, nullptr), db,
              "prepare");
        for (int r = 0; r < AppendCount; ++r) {
            TBenchFiles::BindRow(insert, RowCount + r + 1);
            Check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        total += std::chrono::duration<double>(TClock::now() - start).count();
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    RawSeconds()["append"] = total / static_cast<double>(state.iterations());
}

void BM_Append_ADOTable(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TStationTable station(TBenchFiles::Get().WorkCopy());
        station.Table->Open();
        station.Table->Last(); // every rowid read, as before an acquisition (the "last" pair)
        TField* sn = station.Table->FieldByName("SN");
        TField* time = station.Table->FieldByName("Time");
        std::vector<TField*> channels;
        for (int c = 1; c <= WrittenChannels; ++c)
            channels.push_back(station.Table->FieldByName("C" + std::to_string(c)));
        state.ResumeTiming();
        const auto start = TClock::now();
        for (int r = 0; r < AppendCount; ++r) {
            const int n = RowCount + r + 1;
            station.Table->Append();
            sn->SetAsInteger(n);
            time->SetAsString(TBenchFiles::TimeText(n));
            for (int c = 1; c <= WrittenChannels; ++c)
                channels[c - 1]->SetAsString(TBenchFiles::ChannelText(n, c));
            station.Table->Post();
        }
        total += std::chrono::duration<double>(TClock::now() - start).count();
        state.PauseTiming();
        if (station.Table->GetRecordCount() != RowCount + AppendCount)
            state.SkipWithError("wrong row count");
        station.Table->Close();
        state.ResumeTiming();
    }
    ReportRatio(state, "append", total / static_cast<double>(state.iterations()));
}

// ---- Delete ------------------------------------------------------------------

void BM_Delete_Raw(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = TBenchFiles::Get().WorkCopy();
        sqlite3* db = RawOpen(file);
        const std::vector<sqlite3_int64> ids = RawRowIds(db);
        state.ResumeTiming();
        const auto start = TClock::now();
        sqlite3_stmt* remove = nullptr;
        Check(sqlite3_prepare_v2(db, "DELETE FROM DataTab WHERE rowid=?1", -1, &remove, nullptr),
              db, "prepare");
        for (int r = 0; r < DeleteCount; ++r) {
            sqlite3_bind_int64(remove, 1, ids[static_cast<std::size_t>(r)]);
            Check(sqlite3_step(remove), db, "delete");
            sqlite3_reset(remove);
        }
        sqlite3_finalize(remove);
        total += std::chrono::duration<double>(TClock::now() - start).count();
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    RawSeconds()["delete"] = total / static_cast<double>(state.iterations());
}

void BM_Delete_ADOTable(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TStationTable station(TBenchFiles::Get().WorkCopy());
        station.Table->Open();
        station.Table->First();
        state.ResumeTiming();
        const auto start = TClock::now();
        for (int r = 0; r < DeleteCount; ++r)
            station.Table->Delete();
        total += std::chrono::duration<double>(TClock::now() - start).count();
        state.PauseTiming();
        if (station.Table->GetRecordCount() != RowCount - DeleteCount ||
            station.Table->FieldByName("SN")->GetAsInteger() != DeleteCount + 1)
            state.SkipWithError("wrong rows left");
        station.Table->Close();
        state.ResumeTiming();
    }
    ReportRatio(state, "delete", total / static_cast<double>(state.iterations()));
}

// ---- Filtered --------------------------------------------------------------------------------

// A filter as the grid's local builder writes it, and the WHERE its SQL
// builder writes for the same condition.
struct TBenchFilter {
    const char* Name;
    const char* Filter; // the dataset's Filter, case-insensitive
    const char* Where;  // plain SQLite's
};

const TBenchFilter BenchFilters[] = {
    {"sn", " [SN] >= 999900 AND [SN] < 1000000 ", " SN >= 999900 AND SN < 1000000 "},
    {"c1_like", " [C1] Like '1.99%' ", " C1 LIKE '1.99%' "},
    {"c1_ok", " [C1] Like 'OK' ", " C1 LIKE 'OK' "},
};

// Plain SQLite: count(*) with the WHERE, and its first 40 rows stepped with
// every value copied out (a page of a grid).
long long RawFiltered(sqlite3* db, const char* where)
{
    sqlite3_stmt* count = nullptr;
    Check(sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM DataTab WHERE") + where).c_str(),
                             -1, &count, nullptr),
          db, "prepare");
    sqlite3_step(count);
    const long long rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_stmt* page = nullptr;
    Check(sqlite3_prepare_v2(db, (std::string("SELECT * FROM DataTab WHERE") + where).c_str(), -1,
                             &page, nullptr),
          db, "prepare");
    std::vector<std::string> values;
    for (int r = 0; r < 40 && sqlite3_step(page) == SQLITE_ROW; ++r)
        RawCopyRow(page, values);
    sqlite3_finalize(page);
    return rows;
}

// Side by side in each iteration, both opened and settled outside the
// clock: plain SQLite's count and first page, then the table's Filtered on,
// First, RecordCount and the last record's RecNo.
void BM_Filtered_SideBySide(benchmark::State& state)
{
    const TBenchFilter& filter = BenchFilters[state.range(0)];
    state.SetLabel(filter.Name);
    const std::string file = TBenchFiles::Get().Master();
    std::vector<double> raws, owns, ratios;
    for (auto _ : state) {
        sqlite3* db = RawOpen(file);
        auto start = TClock::now();
        const long long rows = RawFiltered(db, filter.Where);
        const double raw = std::chrono::duration<double>(TClock::now() - start).count();
        sqlite3_close(db);

        TStationTable station(file);
        station.Table->Open();
        station.Table->SetFilterOptions({foCaseInsensitive});
        station.Table->SetFilter(filter.Filter);
        start = TClock::now();
        station.Table->SetFiltered(true);
        station.Table->First();
        const Integer count = station.Table->GetRecordCount();
        station.Table->Last();
        const Integer last = station.Table->GetRecNo();
        const double own = std::chrono::duration<double>(TClock::now() - start).count();
        if (count != rows || last != count)
            state.SkipWithError("wrong count");
        raws.push_back(raw);
        owns.push_back(own);
        ratios.push_back(own / raw);
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["by_sqlite"] = station.Table->FilterRunsInSqlite() ? 1 : 0;
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["raw_ms"] = 1000.0 * median(raws);
    state.counters["own_ms"] = 1000.0 * median(owns);
    state.counters["vs_raw"] = median(ratios);
}

} // namespace

BENCHMARK(BM_Open_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Open_RawCountOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Last_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Last_ADOTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkOneField_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WalkOneField_ADOTable)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WalkAllFields_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WalkAllFields_ADOTable)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WalkFiltered_Raw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WalkFiltered_ADOTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Append_Raw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Append_ADOTable)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Delete_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Delete_ADOTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Filtered_SideBySide)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
