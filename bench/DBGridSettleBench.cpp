// The longest stall of the window between the first paint and the settled
// grid (its row count known, the scroll bar sized by it) over the station's
// 1,000,000-row table (SN, Time, C1 .. C64) in a 1280 x 800 window,
// offscreen: the time a key pressed then could wait. Against what a plain
// Qt program would do for the same count: a QTableView over a
// QSqlTableModel (QSQLITE) on the same file, its first page painted, then
//
//   count    SQLite's count(*) of the table run once, from the event loop
//   slices   the count in slices of 32,768 rowids (count(*) over a rowid
//            range), one slice an event-loop turn
//
// Each side's stalls are the gaps between the turns of its event loop, seen
// by a zero-time QTimer that runs at every turn; the figure is the longest
// gap after the first paint until settled, the median of the iterations
// (stall_ms), and vs_peer ours over the peer's. The table is counted on a
// file in WAL mode (the station's: our side counts on a connection of its
// own) and in rollback mode (a file another program made and the grid
// only reads: our side counts on the window's thread).
//
// Keys while settling (key_ms): a Down key posted to the focused view as
// input comes, at a turn of the event loop while the count runs, the next
// once the last was acted on; the figure is the longest wait of an
// iteration from the key's posting until the view moved its row, the median
// of the iterations, and vs_peer_* ours over the peer's. A user's key
// waits that long; the target is 50 ms. Run a Release build:
//   cmake --build build --target bench_dbgrid_settle && build/bench/bench_dbgrid_settle

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WindowHandle_p.h"

#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace StationBench;
using TClock = std::chrono::steady_clock;

constexpr int Width = 1280, Height = 800;
constexpr int PeerSliceRows = 32768;

// The station's file in both journal modes.
const std::string& FileIn(bool Wal)
{
    static const std::string wal = TBenchFiles::Get().Master();
    static const std::string rollback = [] {
        const std::string file = TBenchFiles::Get().WorkCopy();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file;
    }();
    return Wal ? wal : rollback;
}

// The longest gap between two turns of the event loop while Run runs.
class TStallProbe {
public:
    TStallProbe()
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Turn(); });
    }
    double LongestMs(const std::function<void()>& Run)
    {
        FLongest = 0;
        FLast = TClock::now();
        FTimer.start();
        Run();
        Turn();
        FTimer.stop();
        return FLongest;
    }

private:
    void Turn()
    {
        const auto now = TClock::now();
        FLongest = std::max(FLongest, std::chrono::duration<double, std::milli>(now - FLast).count());
        FLast = now;
    }
    QTimer FTimer;
    TClock::time_point FLast;
    double FLongest = 0;
};

// The grid, saying when it has acted on a key.
class TKeyGrid : public TDBGridEh {
    STATION_CLASS(TKeyGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;
    std::function<void()> KeyAnswered;

protected:
    void WndProc(TMessage& Message) override
    {
        TDBGridEh::WndProc(Message);
        if (Message.Msg == WM_KEYDOWN && KeyAnswered)
            KeyAnswered();
    }
};

// The peer's view, the same.
class TKeyView : public QTableView {
public:
    std::function<void()> KeyAnswered;

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        QTableView::keyPressEvent(Event);
        if (KeyAnswered)
            KeyAnswered();
    }
};

struct TOurSide {
    explicit TOurSide(bool Wal) : Station(FileIn(Wal))
    {
        Station.Connection->Open();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        Grid = new TKeyGrid(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Source = new TDataSource(Form);
        Source->SetDataSet(Station.Table);
        Grid->SetDataSource(Source);
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    ~TOurSide() { delete Form; }
    QWidget* KeyTarget() const { return WidgetOfWindow(Grid->GetHandle()); }
    void OnKey(std::function<void()> Answered) { Grid->KeyAnswered = std::move(Answered); }
    void OpenAndPaint()
    {
        Station.Table->Close();
        Station.Table->Open();
        UpdateWindow(Grid->GetHandle());
    }
    // The messages the paint left (the count, a step a message), run by
    // Qt's event loop as the program's own loop runs them.
    void Settle()
    {
        while (!Settled())
            QCoreApplication::processEvents();
    }
    bool Settled() const { return Station.Table->IsRecordCountReady(); }
    TTestHarness Harness;
    TStationTable Station;
    TForm* Form = nullptr;
    TKeyGrid* Grid = nullptr;
    TDataSource* Source = nullptr;
};

struct TPeerSide {
    TPeerSide(bool Wal, bool Sliced) : FSliced(Sliced)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peer");
            db.setDatabaseName(QString::fromStdString(FileIn(Wal)));
            db.open();
        }
        Model = std::make_unique<QSqlTableModel>(nullptr, QSqlDatabase::database("peer"));
        Model->setTable("DataTab");
        View = std::make_unique<TKeyView>();
        View->resize(Width, Height);
        View->setModel(Model.get());
        View->show();
        View->activateWindow();
        View->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget* KeyTarget() const { return View.get(); }
    void OnKey(std::function<void()> Answered) { View->KeyAnswered = std::move(Answered); }
    ~TPeerSide()
    {
        View.reset();
        Model.reset();
        QSqlDatabase::database("peer").close();
        QSqlDatabase::removeDatabase("peer");
    }
    void OpenAndPaint()
    {
        Count = -1;
        Model->select();
        View->viewport()->repaint();
        // The count after the first paint, from the event loop.
        QTimer::singleShot(0, [this] { FSliced ? CountSlice(0, 0) : CountAll(); });
    }
    void Settle()
    {
        while (Count < 0)
            QCoreApplication::processEvents();
    }
    bool Settled() const { return Count == RowCount; }

    void CountAll()
    {
        QSqlQuery query("SELECT count(*) FROM DataTab", QSqlDatabase::database("peer"));
        Count = query.next() ? query.value(0).toLongLong() : 0;
    }
    void CountSlice(long long From, long long Counted)
    {
        QSqlQuery query(QSqlDatabase::database("peer"));
        query.prepare("SELECT count(*), (SELECT max(rowid) FROM DataTab) FROM DataTab "
                      "WHERE rowid >= ? AND rowid < ?");
        query.addBindValue(From);
        query.addBindValue(From + PeerSliceRows);
        query.exec();
        query.next();
        Counted += query.value(0).toLongLong();
        if (From + PeerSliceRows > query.value(1).toLongLong()) {
            Count = Counted;
            return;
        }
        QTimer::singleShot(0, [this, From, Counted] { CountSlice(From + PeerSliceRows, Counted); });
    }

    std::unique_ptr<QSqlTableModel> Model;
    std::unique_ptr<TKeyView> View;
    long long Count = -1;

private:
    bool FSliced;
};

std::map<std::string, double>& PeerStalls()
{
    static std::map<std::string, double> stalls;
    return stalls;
}

double Median(std::vector<double> Values)
{
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values[Values.size() / 2];
}

// The median of Measure's figures over the iterations as Counter; the
// peer's is kept under its pair's name, ours is set against each peer's
// (vs_peer_count, vs_peer_slices).
template <class TSide, class TMeasure>
void MedianFigure(benchmark::State& state, TSide& Side, const std::string& Counter,
                  const std::string& Pair, bool Peer, TMeasure Measure)
{
    std::vector<double> figures;
    for (auto _ : state) {
        figures.push_back(Measure());
        if (!Side.Settled())
            state.SkipWithError("not settled");
    }
    const double median = Median(figures);
    state.counters[Counter] = median;
    if (Peer)
        PeerStalls()[Counter + Pair] = median;
    else
        for (const char* peer : {"count", "slices"})
            if (auto found = PeerStalls().find(Counter + Pair + peer); found != PeerStalls().end())
                state.counters[std::string("vs_peer_") + peer] = median / found->second;
}

// The longest wait of a key while the side settles, in ms.
template <class TSide> double LongestKeyWait(TSide& Side)
{
    TClock::time_point sent;
    bool pending = false;
    double longest = 0;
    Side.OnKey([&] {
        if (!pending)
            return;
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(TClock::now() - sent).count());
        pending = false;
    });
    const auto send = [&] {
        if (pending || Side.Settled())
            return;
        pending = true;
        sent = TClock::now();
        QCoreApplication::postEvent(Side.KeyTarget(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(
            Side.KeyTarget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    };
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, send);
    Side.OpenAndPaint();
    send(); // the first right after the first paint, before the count's first turn
    turn.start();
    Side.Settle();
    turn.stop();
    while (pending)
        QCoreApplication::processEvents();
    Side.OnKey({});
    return longest;
}

enum class TFigure { Stall, Key };

template <class TSide>
void Settling(benchmark::State& state, TSide& Side, TFigure Figure, const std::string& Pair,
              bool Peer)
{
    TStallProbe probe;
    const bool key = Figure == TFigure::Key;
    MedianFigure(state, Side, key ? "key_ms" : "stall_ms", Pair, Peer, [&] {
        if (key)
            return LongestKeyWait(Side);
        Side.OpenAndPaint();
        return probe.LongestMs([&] { Side.Settle(); });
    });
}

void BM_PeerSettle(benchmark::State& state, TFigure Figure, bool Wal, bool Sliced)
{
    TPeerSide side(Wal, Sliced);
    Settling(state, side, Figure,
             std::string(Wal ? "wal" : "rollback") + (Sliced ? "slices" : "count"), true);
}

void BM_GridSettle(benchmark::State& state, TFigure Figure, bool Wal)
{
    TOurSide side(Wal);
    Settling(state, side, Figure, Wal ? "wal" : "rollback", false);
}

// Each figure on the WAL file, then in rollback mode: the peer's two ways
// first, then ours against them.
#define STATION_SETTLE_BENCH(figure, FIGURE)                                                 \
    BENCHMARK_CAPTURE(BM_PeerSettle, figure##_wal_count, FIGURE, true, false)                      \
        ->Unit(benchmark::kMillisecond)->Iterations(5);                                            \
    BENCHMARK_CAPTURE(BM_PeerSettle, figure##_wal_slices, FIGURE, true, true)                      \
        ->Unit(benchmark::kMillisecond)->Iterations(5);                                            \
    BENCHMARK_CAPTURE(BM_GridSettle, figure##_wal, FIGURE, true)                                   \
        ->Unit(benchmark::kMillisecond)->Iterations(5);                                            \
    BENCHMARK_CAPTURE(BM_PeerSettle, figure##_rollback_count, FIGURE, false, false)                \
        ->Unit(benchmark::kMillisecond)->Iterations(5);                                            \
    BENCHMARK_CAPTURE(BM_PeerSettle, figure##_rollback_slices, FIGURE, false, true)                \
        ->Unit(benchmark::kMillisecond)->Iterations(5);                                            \
    BENCHMARK_CAPTURE(BM_GridSettle, figure##_rollback, FIGURE, false)                             \
        ->Unit(benchmark::kMillisecond)->Iterations(5)

STATION_SETTLE_BENCH(stall, TFigure::Stall);
STATION_SETTLE_BENCH(key, TFigure::Key);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
