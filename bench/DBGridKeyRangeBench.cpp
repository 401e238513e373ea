// A filter on a range of a table's INTEGER PRIMARY KEY column (the rowid's
// alias): 1,000,000 rows, the filter SN >= 990001, until the grid's first
// filtered page is painted (1280 x 800, offscreen), against sqlite3 on its
// own connection running the same WHERE to its end, every column of the
// 10,000 rows read as text (as its shell prints them). The peer paints
// nothing; the grid reads and paints only its page.
//
// Both sides are open and settled before the clock starts (the grid's row
// count done, the file in the page cache); between iterations the grid
// drops its filter untimed. Run a Release build:
//   cmake --build build --target bench_dbgrid_keyrange && build/bench/bench_dbgrid_keyrange

#include "bench/PeerTiming.h"

#include "grid/DBGridEh.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/db/ADODB.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rows = 1000000;
constexpr int Width = 1280, Height = 800;
constexpr const char* Filter = "[SN] >= 990001";
constexpr const char* Where = "SN >= 990001";

const std::string& File()
{
    static const std::string file = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("keyrange-bench-" + std::to_string(getpid()) + ".db");
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        std::string sql = "CREATE TABLE KeyTab (SN INTEGER PRIMARY KEY, [Time] NVARCHAR(50)";
        for (int c = 1; c <= 8; ++c)
            sql += ", C" + std::to_string(c) + " REAL";
        sql += ");"
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
               std::to_string(Rows) +
               ") INSERT INTO KeyTab SELECT i, datetime(1700000000 + i, 'unixepoch'), "
               "i * 0.001, i * 0.002, i * 0.003, i * 0.004, i * 0.005, i * 0.006, i * 0.007, "
               "i * 0.008 FROM k;";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path.string();
    }();
    return file;
}

struct TOurSide {
    TOurSide()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        Connection = new TADOConnection(Form);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(Utf8ToUtf16("Data Source=" + File()));
        Table = new TADOTable(Form);
        Table->SetConnection(Connection);
        Table->SetTableName(u"KeyTab");
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Grid->SetDataSource(source);
        Form->Show();
        Table->Open();
        Settle();
    }
    ~TOurSide() { delete Form; }
    void Settle()
    {
        UpdateWindow(Grid->GetHandle());
        while (!Table->IsRecordCountReady())
            Harness.ProcessMessages();
        Harness.ProcessMessages();
    }
    TTestHarness Harness;
    TForm* Form = nullptr;
    TADOConnection* Connection = nullptr;
    TADOTable* Table = nullptr;
    TDBGridEh* Grid = nullptr;
};

void BM_PeerKeyRangeFirstPage(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::string sql = std::string("SELECT * FROM KeyTab WHERE ") + Where + " ORDER BY rowid";
    double total = 0;
    int read = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
        std::string cells;
        for (read = 0; sqlite3_step(select) == SQLITE_ROW; ++read)
            for (int c = 0; c < sqlite3_column_count(select); ++c)
                if (const unsigned char* text = sqlite3_column_text(select, c))
                    cells += reinterpret_cast<const char*>(text);
        sqlite3_finalize(select);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        benchmark::DoNotOptimize(cells);
    }
    sqlite3_close(db);
    state.counters["rows"] = read;
    PeerTiming::Report(state, "key range first page", true, total);
}

void BM_GridKeyRangeFirstPage(benchmark::State& state)
{
    TOurSide side;
    double total = 0;
    for (auto _ : state) {
        side.Table->SetFiltered(false);
        side.Settle();
        const auto start = PeerTiming::TClock::now();
        side.Table->SetFilter(Filter);
        side.Table->SetFiltered(true);
        UpdateWindow(side.Grid->GetHandle());
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        if (side.Table->FieldByName("SN")->GetAsInteger() != 990001)
            state.SkipWithError("not at the range's first row");
        side.Settle();
    }
    state.counters["in_sqlite"] = side.Table->FilterRunsInSqlite();
    PeerTiming::Report(state, "key range first page", false, total);
}

BENCHMARK(BM_PeerKeyRangeFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridKeyRangeFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = PeerTiming::RunWithGui(argc, argv);
    std::filesystem::remove(File());
    return result;
}
