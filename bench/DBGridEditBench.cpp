// The data-aware grid's editing paths over the station's 1,000,000-row
// table, each beside its peer in the same run:
// - the in-place search for a text only the last row's C5 starts with,
//   against sqlite3 running the same search as SQL (LIKE 'text%' on C5, the
//   first rowid) on the same file;
// - OptimizeColsWidth of SN, Time, C1 .. C8 against a plain loop that reads
//   the same texts with sqlite3 and measures each with GetTextExtentPoint32
//   on the grid's own canvas.
// Both sides start settled: the table open and counted, the file in the
// page cache (each side has walked it once before the clock).

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Windows.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace StationBench;

const char* const Wanted = "QZfinal";

// A work copy whose last row's C5 is the one text starting with Wanted.
const std::string& SearchFile()
{
    static const std::string file = [] {
        const std::string work = TBenchFiles::Get().WorkCopy();
        sqlite3* db = nullptr;
        sqlite3_open(work.c_str(), &db);
        sqlite3_exec(db,
                     "UPDATE DataTab SET C5 = 'QZfinal reading' WHERE rowid = "
                     "(SELECT max(rowid) FROM DataTab)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return work;
    }();
    return file;
}

struct TGridSide {
    TGridSide() : Station(SearchFile())
    {
        Station.Connection->Open();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 1280, 800);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Source = new TDataSource(Form);
        Source->SetDataSet(Station.Table);
        Grid->SetDataSource(Source);
        Station.Table->Open();
        Form->Show();
        Grid->SetFocus();
        while (!Station.Table->IsRecordCountReady())
            Harness.ProcessMessages();
        Harness.ProcessMessages();
    }
    ~TGridSide() { delete Form; }
    TColumnEh* Column(const String& Name) { return Grid->GetFieldColumns(Name); }

    TTestHarness Harness;
    TStationTable Station;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TDataSource* Source = nullptr;
};

// Made on first use, gone before the application object.
std::unique_ptr<TGridSide>& SideHolder()
{
    static std::unique_ptr<TGridSide> side;
    return side;
}

TGridSide& Side()
{
    if (!SideHolder())
        SideHolder() = std::make_unique<TGridSide>();
    return *SideHolder();
}

// ---- Search ----------------------------------------------------------------------------------

void BM_PeerSearchLike(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(SearchFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_int64 found = 0;
    auto search = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rowid FROM DataTab WHERE C5 LIKE 'QZfinal%' ORDER BY rowid "
                           "LIMIT 1",
                           -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            found = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    };
    search(); // the file in the page cache, as for the grid
    PeerTiming::Timed(state, "search", true, search);
    sqlite3_close(db);
    if (found != RowCount)
        state.SkipWithError("the peer did not find the last row");
}
BENCHMARK(BM_PeerSearchLike)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridInplaceSearch(benchmark::State& state)
{
    TGridSide& side = Side();
    side.Grid->SetSelectedIndex(side.Column("C5")->GetIndex());
    auto search = [&] {
        side.Grid->StartInplaceSearch(Wanted, -1, ltdAllEh);
    };
    auto reset = [&] {
        side.Grid->StopInplaceSearch();
        side.Station.Table->First();
        side.Harness.ProcessMessages();
    };
    search();
    reset();
    double total = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        search();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        state.PauseTiming();
        if (side.Station.Table->FieldByName("SN")->GetAsInteger() != RowCount)
            state.SkipWithError("the search did not reach the last row");
        reset();
        state.ResumeTiming();
    }
    PeerTiming::Report(state, "search", false, total);
}
BENCHMARK(BM_GridInplaceSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Width optimisation ---------------------------------------------------------------------

const char* const Measured[] = {"SN", "[Time]", "C1", "C2", "C3", "C4",
                                "C5", "C6", "C7", "C8"};

// The peer's widest text per column, for the grid's side to compare.
int PeerWidest[std::size(Measured)] = {};

void BM_PeerMeasureTexts(benchmark::State& state)
{
    TGridSide& side = Side();
    TCanvas* canvas = side.Grid->GetCanvas();
    canvas->GetFont()->Assign(side.Grid->GetFont());
    HDC dc = canvas->GetHandle();
    // The font selected into the device context, as a measuring loop does:
    // the canvas selects it only for its own drawing calls.
    SelectObject(dc, canvas->GetFont()->GetHandle());
    sqlite3* db = nullptr;
    sqlite3_open_v2(SearchFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < std::size(Measured); ++i)
        sql += (i ? ", " : "") + std::string(Measured[i]);
    sql += " FROM DataTab";
    int widest[std::size(Measured)] = {};
    auto measure = [&] {
        std::fill(std::begin(widest), std::end(widest), 0);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < static_cast<int>(std::size(Measured)); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                SIZE size{0, 0};
                if (text)
                    GetTextExtentPoint32(dc, text, sqlite3_column_bytes(st, c), &size);
                widest[c] = std::max<int>(widest[c], size.cx);
            }
        sqlite3_finalize(st);
    };
    measure();
    PeerTiming::Timed(state, "optimize", true, measure);
    sqlite3_close(db);
    std::copy(std::begin(widest), std::end(widest), std::begin(PeerWidest));
}
BENCHMARK(BM_PeerMeasureTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridOptimizeColsWidth(benchmark::State& state)
{
    TGridSide& side = Side();
    TColumnsEhList list;
    for (const char* name : {"SN", "Time", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"})
        list.Add(side.Column(name));
    auto optimize = [&] { side.Grid->OptimizeColsWidth(list); };
    optimize();
    side.Harness.ProcessMessages();
    double total = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        optimize();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        state.PauseTiming();
        side.Harness.ProcessMessages();
        state.ResumeTiming();
    }
    PeerTiming::Report(state, "optimize", false, total);
    // Same texts, same font: each column is its widest text and the cell's
    // margin of 4 (the titles are narrower).
    for (Integer i = 0; i < list.GetCount(); ++i)
        if (PeerWidest[i] > 0 && list[i]->GetWidth() != PeerWidest[i] + 4)
            state.SkipWithError("the grid's widths differ from the peer's measures");
}
BENCHMARK(BM_GridOptimizeColsWidth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SideHolder().reset();
    return 0;
}
