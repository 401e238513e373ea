// The find dialog's "Find next" over the station's 1,000,000-row table with
// "<All>" and "From any part of field", for a text only the last row's C60
// contains, against sqlite3 running the same search as SQL on the same
// file: `SELECT rowid FROM DataTab WHERE SN LIKE '%t%' OR ... OR C64 LIKE
// '%t%' ORDER BY rowid LIMIT 1` over the grid's visible columns (SN, Time,
// C1 .. C64). Both sides start settled: the table open and counted under
// its grid, the file in the page cache (each side has walked it once before
// the clock).

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhFindDlgs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using namespace StationBench;

const char* const Wanted = "QZneedle";

// A work copy whose last row's C60 is the one text containing Wanted.
const std::string& FindFile()
{
    static const std::string file = [] {
        const std::string work = TBenchFiles::Get().WorkCopy();
        sqlite3* db = nullptr;
        sqlite3_open(work.c_str(), &db);
        sqlite3_exec(db,
                     "UPDATE DataTab SET C60 = 'at QZneedle here' WHERE rowid = "
                     "(SELECT max(rowid) FROM DataTab)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return work;
    }();
    return file;
}

struct TFindSide {
    TFindSide() : Station(FindFile())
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
        ExecuteDBGridEhFindDialog(Grid, Wanted, "", {}, false);
        Dialog = DBGridEhFindDlg;
        Dialog->cbFindIn->SetItemIndex(Dialog->cbFindIn->GetItems()->GetCount() - 1); // <All>
        Dialog->cbFindInChange(Dialog->cbFindIn);
        Dialog->cbMatchinType->SetItemIndex(0); // from any part of the field
        Harness.ProcessMessages();
    }
    ~TFindSide()
    {
        Dialog->Hide();
        delete Form;
    }

    TTestHarness Harness;
    TStationTable Station;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TDataSource* Source = nullptr;
    TDBGridEhFindDlg* Dialog = nullptr;
};

std::unique_ptr<TFindSide>& SideHolder()
{
    static std::unique_ptr<TFindSide> side;
    return side;
}

TFindSide& Side()
{
    if (!SideHolder())
        SideHolder() = std::make_unique<TFindSide>();
    return *SideHolder();
}

void BM_PeerFindLike(benchmark::State& state)
{
    std::string where;
    for (const std::string name : {"SN", "[Time]"})
        where += (where.empty() ? "" : " OR ") + name + " LIKE '%" + Wanted + "%'";
    for (int c = 1; c <= ChannelCount; ++c)
        where += " OR C" + std::to_string(c) + " LIKE '%" + Wanted + "%'";
    const std::string sql =
        "SELECT rowid FROM DataTab WHERE " + where + " ORDER BY rowid LIMIT 1";
    sqlite3* db = nullptr;
    sqlite3_open_v2(FindFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_int64 found = 0;
    auto search = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            found = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    };
    search(); // the file in the page cache, as for the grid
    PeerTiming::Timed(state, "find", true, search);
    sqlite3_close(db);
    if (found != RowCount)
        state.SkipWithError("the peer did not find the last row");
}
BENCHMARK(BM_PeerFindLike)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridFindNextAllColumns(benchmark::State& state)
{
    TFindSide& side = Side();
    // Each search is a first one with "All": it starts at the first record.
    auto search = [&] { side.Dialog->bFindClick(side.Dialog->bFind); };
    auto reset = [&] {
        side.Station.Table->First();
        side.Dialog->cbTextChange(side.Dialog->cbText);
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
        if (side.Station.Table->FieldByName("SN")->GetAsInteger() != RowCount ||
            side.Grid->GetSelectedField()->GetFieldName() != "C60")
            state.SkipWithError("the search did not reach the last row's C60");
        reset();
        state.ResumeTiming();
    }
    PeerTiming::Report(state, "find", false, total);
}
BENCHMARK(BM_GridFindNextAllColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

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
