// The data-aware grid's keyboard over the station's 1,000,000-row table
// (TADOTable on SQLite) in a 1280 x 800 window, offscreen, against a
// QTableView over a QSqlTableModel (QSQLITE) on the same file and window
// size doing the same work in the same run:
//
//   down      1,000 Down keys, each repainted  vs  the same key events to the
//             view, each repainted
//   select    Ctrl+Shift+End with dgMultiSelect and dgRowSelect from the first
//             record, repainted  vs  fetching every row and selectAll,
//             repainted
//
// Each of our benchmarks reports "vs_peer", its time over the peer's. Run a
// Release build:
//   cmake --build build --target bench_dbgrid_select && build/bench/bench_dbgrid_select

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"

#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QTableView>

#include <memory>
#include <string>

namespace {

using namespace StationBench;

// Key presses per iteration of the two "down" benchmarks. The side is built once outside the timed
// work, so positions carry over: 5 iterations walk 5 * 1000 = 5000 rows.
constexpr int Steps = 1000;
constexpr int Width = 1280, Height = 800;

// Grid and Source are created with Form as their owner, so Form is the one pointer the destructor
// deletes. Harness is declared first and therefore exists before Station and the form, and
// outlives both.
struct TOurSide {
    explicit TOurSide(const std::string& File, bool MultiRowSelect) : Station(File)
    {
        Station.Connection->Open();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        if (MultiRowSelect)
            Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect, dgRowSelect});
        Source = new TDataSource(Form);
        Source->SetDataSet(Station.Table);
        Grid->SetDataSource(Source);
        Form->Show();
        Station.Table->Open();
        Grid->SetFocus();
        // Settled: the row count done, the first paint handled.
        while (!Station.Table->IsRecordCountReady())
            Harness.ProcessMessages();
        // Paints now what is still pending, so that the first timed key does not pay for the
        // window's opening paint.
        UpdateWindow(Grid->GetHandle());
        Harness.ProcessMessages();
    }
    // The body runs before the members are destroyed, so the form goes while Station, whose table
    // the grid shows, still exists.
    ~TOurSide() { delete Form; }
    void Key(Word Key, TShiftState Shift = {})
    {
        Harness.Key(Key, Shift);
        // Forces the paint inside the call; otherwise the repaints of many keys could merge into
        // one and the timing would miss them.
        UpdateWindow(Grid->GetHandle());
    }
    TTestHarness Harness;
    TStationTable Station;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TDataSource* Source = nullptr;
};

struct TPeerSide {
    explicit TPeerSide(const std::string& File)
    {
        {
            // The inner block ends this local handle early: Qt wants no QSqlDatabase copy left in
            // use when removeDatabase is called for the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peer");
            db.setDatabaseName(QString::fromStdString(File));
            db.open();
        }
        Model = std::make_unique<QSqlTableModel>(nullptr, QSqlDatabase::database("peer"));
        Model->setTable("DataTab");
        View = std::make_unique<QTableView>();
        View->resize(Width, Height);
        View->setModel(Model.get());
        View->setSelectionBehavior(QAbstractItemView::SelectRows);
        View->setSelectionMode(QAbstractItemView::ExtendedSelection);
        View->show();
        Model->select();
        View->setFocus();
        View->setCurrentIndex(Model->index(0, 0));
        QCoreApplication::processEvents();
        View->viewport()->repaint();
    }
    ~TPeerSide()
    {
        // The order matters: the view uses the model, and the model holds a copy of the
        // connection, so both go before it is closed and removed. Removing it also frees the name
        // "peer" for the next TPeerSide.
        View.reset();
        Model.reset();
        QSqlDatabase::database("peer").close();
        QSqlDatabase::removeDatabase("peer");
    }
    void Key(int QtKey)
    {
        QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the current row has already moved when
        // repaint draws it.
        QApplication::sendEvent(View.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, QtKey, Qt::NoModifier);
        QApplication::sendEvent(View.get(), &release);
        View->viewport()->repaint();
    }
    void SelectAllRows()
    {
        // The model loads an SQLite result in portions and counts only the rows fetched so far;
        // without this loop selectAll would cover just the first portion.
        while (Model->canFetchMore())
            Model->fetchMore();
        View->selectAll();
        View->viewport()->repaint();
    }
    std::unique_ptr<QSqlTableModel> Model;
    std::unique_ptr<QTableView> View;
};

void BM_PeerDown1000(benchmark::State& state)
{
    TPeerSide side(TBenchFiles::Get().Master());
    PeerTiming::Timed(state, "down", true, [&] {
        for (int i = 0; i < Steps; ++i)
            side.Key(Qt::Key_Down);
    });
    // Rows count from 0 here and the view starts on row 0, so after 5 iterations the current row
    // must be 5000.
    if (side.View->currentIndex().row() != Steps * static_cast<int>(state.iterations()))
        state.SkipWithError("the keys did not move the current row");
}
// Registered ahead of the grid's run, and benchmarks run in registration order, so the peer's time
// is known when the grid's is compared with it.
BENCHMARK(BM_PeerDown1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridDown1000(benchmark::State& state)
{
    TOurSide side(TBenchFiles::Get().Master(), false);
    PeerTiming::Timed(state, "down", false, [&] {
        for (int i = 0; i < Steps; ++i)
            side.Key(VK_DOWN);
    });
    // Record numbers count from 1, hence the added 1: after 5 iterations the table must stand on
    // record 5001.
    if (side.Station.Table->GetRecNo() != 1 + Steps * static_cast<int>(state.iterations()))
        state.SkipWithError("the keys did not move the records");
}
BENCHMARK(BM_GridDown1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PeerSelectAll(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        // A new side for each iteration, because a model that has fetched its rows once would have
        // nothing left to fetch. Opening and closing it stay out of total.
        TPeerSide side(TBenchFiles::Get().Master());
        const auto start = PeerTiming::TClock::now();
        side.SelectAllRows();
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    }
    PeerTiming::Report(state, "select", true, total);
}
BENCHMARK(BM_PeerSelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridCtrlShiftEnd(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        // Built anew so that each selection starts from the first record with no rows selected
        // yet; only the key and its repaint count towards total.
        TOurSide side(TBenchFiles::Get().Master(), true);
        const auto start = PeerTiming::TClock::now();
        side.Key(VK_END, {ssCtrl, ssShift});
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        // Checked after the clock is read, so counting the bookmarks adds nothing to the reported
        // time.
        if (side.Grid->GetRowBookmarks()->GetCount() != RowCount)
            state.SkipWithError("not every record selected");
    }
    PeerTiming::Report(state, "select", false, total);
}
BENCHMARK(BM_GridCtrlShiftEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
