// The data-aware grid's filter row over the station's 1,000,000-row table
// (TADOTable on SQLite, the grid's filter local and case-insensitive) in a
// 1280 x 800 window, offscreen, against a QTableView over a QSqlTableModel
// (QSQLITE) on the same file whose setFilter gets the WHERE text the grid's
// SQL builder writes for the same condition:
//
//   enter     a condition waits in its filter cell; Enter until the first
//             filtered page is painted  vs  setFilter + select + repaint
//             (settled_vs_peer_and_count: until the grid has also counted
//             the rows its scroll bar shows, against the peer's time plus
//             plain SQLite's count(*) with that WHERE; the peer counts none)
//   scroll    1,000 one-row steps through the filtered rows, each painted
//             vs  the same with the current index
//
// Both sides are open and settled before the clock starts (the grid's row
// count done); between iterations each side drops its filter untimed.
// Each of our benchmarks reports "vs_peer", its time over the peer's. Run a
// Release build:
//   cmake --build build --target bench_dbgrid_filter && build/bench/bench_dbgrid_filter

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DbUtilsEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"

#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QTableView>

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using namespace StationBench;

constexpr int Steps = 1000;
constexpr int Width = 1280, Height = 800;

// The conditions typed into a cell: column, text.
struct TCondition {
    const char* Column;
    const char* Text;
};
constexpr TCondition Conditions[] = {
    {"SN", ">= 999900 AND < 1000000"}, // 100 rows at the end
    {"C1", "OK"},                       // every second row
};

// ---- The two sides ----------------------------------------------------------------------

struct TOurSide {
    explicit TOurSide(const std::string& File) : Station(File)
    {
        RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(),
                                  TADOTable::StaticClass());
        // The table's own filter evaluates Like.
        dynamic_cast<TSQLDatasetFeaturesEh*>(
            GetDatasetFeaturesForDataSetClass(TADOTable::StaticClass()))
            ->SetSupportsLocalLike(true);
        Station.Connection->Open();
        Station.Table->SetFilterOptions({foCaseInsensitive});
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->GetSTFilter()->SetLocal(true);
        Grid->GetSTFilter()->SetVisible(true);
        Source = new TDataSource(Form);
        Source->SetDataSet(Station.Table);
        Grid->SetDataSource(Source);
        Form->Show();
        Station.Table->Open();
        Settle();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    ~TOurSide()
    {
        delete Form;
        UnregisterDatasetFeaturesEh(TADOTable::StaticClass());
    }
    void Settle()
    {
        UpdateWindow(Grid->GetHandle());
        while (!Station.Table->IsRecordCountReady())
            Harness.ProcessMessages();
        Harness.ProcessMessages();
    }
    Integer ColumnOf(const char* Name) { return Grid->GetFieldColumns(Name)->GetIndex(); }
    // The condition sits in its cell, the editor open over it; the others are empty.
    void Prepare(const TCondition& Condition)
    {
        Grid->ClearFilter();
        Grid->ApplyFilter();
        Settle();
        Grid->StartEditFilter(ColumnOf(Condition.Column));
        Grid->GetFilterEdit()->SetText(Condition.Text);
        Harness.ProcessMessages();
    }
    // Enter's character, as the editor's window gets it, and the first
    // filtered page painted; the count the scroll bar waits for follows in
    // Settle.
    void EnterAndPaint()
    {
        SendMessage(Grid->GetFilterEdit()->GetHandle(), WM_CHAR, VK_RETURN, 0);
        UpdateWindow(Grid->GetHandle());
    }
    String Where()
    {
        return GetExpressionAsFilterString(Grid, GetOneExpressionAsSQLWhereString, {}, true,
                                           false);
    }
    void ToLastVisibleRow()
    {
        Station.Table->MoveBy(Grid->VisibleDataRowCount() - 1);
        Harness.ProcessMessages();
    }
    void Step()
    {
        Station.Table->Next();
        UpdateWindow(Grid->GetHandle());
    }
    TTestHarness Harness;
    TStationTable Station;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TDataSource* Source = nullptr;
};

// The WHERE text the grid's SQL builder writes for a condition, made once
// by a grid of its own, off the clock.
std::string WhereFor(const TCondition& Condition)
{
    TOurSide side(TBenchFiles::Get().Master());
    side.Prepare(Condition);
    side.Grid->SetDataFilter();
    return side.Where();
}

struct TPeerSide {
    explicit TPeerSide(const std::string& File)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peer");
            db.setDatabaseName(QString::fromStdString(File));
            db.open();
        }
        Model = std::make_unique<QSqlTableModel>(nullptr, QSqlDatabase::database("peer"));
        Model->setTable("DataTab");
        View = std::make_unique<QTableView>();
        View->resize(Width, Height);
        View->setModel(Model.get());
        View->show();
        Model->select();
        QCoreApplication::processEvents();
        View->viewport()->repaint();
    }
    ~TPeerSide()
    {
        View.reset();
        Model.reset();
        QSqlDatabase::database("peer").close();
        QSqlDatabase::removeDatabase("peer");
    }
    void Prepare(const std::string&)
    {
        Model->setFilter(QString());
        Model->select();
        QCoreApplication::processEvents();
        View->viewport()->repaint();
    }
    void Apply(const std::string& Where)
    {
        Model->setFilter(QString::fromStdString(Where));
        Model->select();
        QCoreApplication::processEvents();
        View->viewport()->repaint();
    }
    void ToLastVisibleRow()
    {
        const int rows = View->viewport()->height() / View->verticalHeader()->defaultSectionSize();
        Row = rows - 1;
        View->setCurrentIndex(Model->index(Row, 0));
        QCoreApplication::processEvents();
    }
    void Step()
    {
        if (Row + 1 >= Model->rowCount() && Model->canFetchMore())
            Model->fetchMore();
        View->setCurrentIndex(Model->index(++Row, 0));
        View->viewport()->repaint();
    }
    std::unique_ptr<QSqlTableModel> Model;
    std::unique_ptr<QTableView> View;
    int Row = 0;
};

// ---- Enter to the first filtered page ----------------------------------------------------------

void BM_PeerFilterEnter(benchmark::State& state)
{
    const TCondition& condition = Conditions[state.range(0)];
    const std::string where = WhereFor(condition);
    TPeerSide side(TBenchFiles::Get().Master());
    double total = 0;
    for (auto _ : state) {
        side.Prepare(where);
        const auto start = PeerTiming::TClock::now();
        side.Apply(where);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    }
    state.SetLabel(where);
    PeerTiming::Report(state, std::string("enter ") + condition.Text, true, total);
    PeerTiming::PeerSeconds()[std::string("settled ") + condition.Text] =
        total / static_cast<double>(state.iterations());
}

// Plain SQLite's count(*) with the same WHERE on a fresh connection: the
// peer never counts, the grid's scroll bar does before it is settled.
void BM_RawFilteredCount(benchmark::State& state)
{
    const TCondition& condition = Conditions[state.range(0)];
    const std::string where = WhereFor(condition);
    const std::string file = TBenchFiles::Get().Master();
    double total = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM DataTab WHERE" + where).c_str(), -1, &count,
                           nullptr);
        sqlite3_step(count);
        sqlite3_finalize(count);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        sqlite3_close(db);
    }
    PeerTiming::PeerSeconds()[std::string("count ") + condition.Text] =
        total / static_cast<double>(state.iterations());
}

void BM_GridFilterEnter(benchmark::State& state)
{
    const TCondition& condition = Conditions[state.range(0)];
    TOurSide side(TBenchFiles::Get().Master());
    double total = 0, settled = 0;
    for (auto _ : state) {
        side.Prepare(condition);
        const auto start = PeerTiming::TClock::now();
        side.EnterAndPaint();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        side.Settle();
        settled += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        if (!side.Station.Table->GetFiltered())
            state.SkipWithError("not filtered");
    }
    state.SetLabel(side.Where());
    PeerTiming::Report(state, std::string("enter ") + condition.Text, false, total);
    auto& peer = PeerTiming::PeerSeconds();
    const std::string settledKey = std::string("settled ") + condition.Text,
                      countKey = std::string("count ") + condition.Text;
    if (peer.count(settledKey) && peer.count(countKey))
        state.counters["settled_vs_peer_and_count"] =
            settled / static_cast<double>(state.iterations()) /
            (peer[settledKey] + peer[countKey]);
}

// ---- Scrolling the filtered rows ---------------------------------------------------------------

void BM_PeerFilteredScroll1000Rows(benchmark::State& state)
{
    const std::string where = WhereFor(Conditions[1]);
    TPeerSide side(TBenchFiles::Get().Master());
    side.Apply(where);
    side.ToLastVisibleRow();
    PeerTiming::Timed(state, "scroll", true, [&] {
        for (int i = 0; i < Steps; ++i)
            side.Step();
    });
}

void BM_GridFilteredScroll1000Rows(benchmark::State& state)
{
    TOurSide side(TBenchFiles::Get().Master());
    side.Prepare(Conditions[1]);
    side.EnterAndPaint();
    side.Settle();
    side.ToLastVisibleRow();
    PeerTiming::Timed(state, "scroll", false, [&] {
        for (int i = 0; i < Steps; ++i)
            side.Step();
    });
}

BENCHMARK(BM_PeerFilterEnter)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawFilteredCount)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridFilterEnter)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeerFilteredScroll1000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridFilteredScroll1000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
