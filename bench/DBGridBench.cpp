// The data-aware grid over the station's 1,000,000-row table (TADOTable on
// SQLite) in a 1280 x 800 window, offscreen, against a QTableView over a
// QSqlTableModel (QSQLITE) on the same file and window size doing the same
// work in the same run:
//
//   open      Open + first paint                vs  select + first paint
//             (settled_ms: until the window has handled what the paint left,
//             for the grid the row count that sizes its scroll bar; the peer
//             counts no rows, so ours is set against its time plus plain
//             SQLite's count(*): settled_vs_peer_and_count, and by the
//             process's processor time settled_cpu_vs_peer_and_count)
//   scroll    1,000 one-row steps, each painted  vs  the same with the current index
//   memory    resident growth of open + first paint, each side in a fresh
//             child process of the run (reported as peer_mb, own_mb, vs_peer)
//
// Each of our benchmarks reports "vs_peer", its time over the peer's. Run a
// Release build:
//   cmake --build build --target bench_dbgrid && build/bench/bench_dbgrid

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"

#include <ctime>

#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QTableView>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace StationBench;

constexpr int Steps = 1000;
constexpr int Width = 1280, Height = 800;

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// ---- The two sides ----------------------------------------------------------------------

struct TOurSide {
    explicit TOurSide(const std::string& File) : Station(File)
    {
        // Connected before the clock starts, as the peer's database is.
        Station.Connection->Open();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, Width, Height);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Source = new TDataSource(Form);
        Source->SetDataSet(Station.Table);
        Grid->SetDataSource(Source);
        Form->Show();
        Harness.ProcessMessages();
    }
    ~TOurSide() { delete Form; }
    // The grid paints before the table has counted its rows; the count
    // that sizes the scroll bar follows in Settle.
    void OpenAndPaint()
    {
        Station.Table->Open();
        UpdateWindow(Grid->GetHandle());
    }
    // Runs the messages the paint left: the count, a slice per message.
    void Settle() { Harness.ProcessMessages(); }
    bool Settled() const { return Station.Table->IsRecordCountReady(); }
    // The current record to the last visible row, so each step scrolls.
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
        QCoreApplication::processEvents();
    }
    ~TPeerSide()
    {
        View.reset();
        Model.reset();
        QSqlDatabase::database("peer").close();
        QSqlDatabase::removeDatabase("peer");
    }
    void OpenAndPaint()
    {
        Model->select();
        QCoreApplication::processEvents();
        View->viewport()->repaint();
    }
    void Settle() { QCoreApplication::processEvents(); }
    bool Settled() const { return true; }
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

// ---- Open and first paint -----------------------------------------------------------------

// "vs_peer" compares the first paints; "settled_vs_peer" the times until
// each window is settled (events processed, repaints done, and for the grid
// the row count its scroll bar shows) against the peer's plus plain
// SQLite's count(*) of the same file: QSqlTableModel never counts the rows
// (it fetches 256 and more as the view scrolls), so its figure alone is
// less work than ours.
// Processor time of the whole process (ours counts on a thread of its own).
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <class TSide> void OpenFirstPaint(benchmark::State& state, bool Peer)
{
    const std::string file = TBenchFiles::Get().Master();
    double total = 0, settled = 0, cpu = 0;
    for (auto _ : state) {
        TSide side(file);
        const auto start = PeerTiming::TClock::now();
        const double startCpu = ProcessCpuSeconds();
        side.OpenAndPaint();
        const auto painted = PeerTiming::TClock::now();
        side.Settle();
        total += std::chrono::duration<double>(painted - start).count();
        settled += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        cpu += ProcessCpuSeconds() - startCpu;
        if (!side.Settled())
            state.SkipWithError("not settled");
    }
    const double seconds = settled / static_cast<double>(state.iterations());
    const double cpuSeconds = cpu / static_cast<double>(state.iterations());
    state.counters["settled_ms"] = 1000.0 * seconds;
    PeerTiming::Report(state, "open", Peer, total);
    auto& peerSeconds = PeerTiming::PeerSeconds();
    if (Peer) {
        peerSeconds["settled"] = seconds;
        peerSeconds["settled cpu"] = cpuSeconds;
    } else if (peerSeconds.count("settled") && peerSeconds.count("count")) {
        state.counters["settled_vs_peer_and_count"] =
            seconds / (peerSeconds["settled"] + peerSeconds["count"]);
        state.counters["settled_cpu_vs_peer_and_count"] =
            cpuSeconds / (peerSeconds["settled cpu"] + peerSeconds["count cpu"]);
    }
}

void BM_PeerOpenFirstPaint(benchmark::State& state)
{
    OpenFirstPaint<TPeerSide>(state, true);
}
BENCHMARK(BM_PeerOpenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// Plain SQLite's count(*) of the table on a fresh connection, as a reader
// that wants the number of rows takes it.
void BM_RawCount(benchmark::State& state)
{
    const std::string file = TBenchFiles::Get().Master();
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        const double startCpu = ProcessCpuSeconds();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM DataTab", -1, &count, nullptr);
        if (sqlite3_step(count) != SQLITE_ROW || sqlite3_column_int64(count, 0) != RowCount)
            state.SkipWithError("wrong count");
        sqlite3_finalize(count);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        cpu += ProcessCpuSeconds() - startCpu;
        sqlite3_close(db);
    }
    PeerTiming::PeerSeconds()["count"] = total / static_cast<double>(state.iterations());
    PeerTiming::PeerSeconds()["count cpu"] = cpu / static_cast<double>(state.iterations());
    state.counters["count_ms"] = 1000.0 * PeerTiming::PeerSeconds()["count"];
}
BENCHMARK(BM_RawCount)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridOpenFirstPaint(benchmark::State& state)
{
    OpenFirstPaint<TOurSide>(state, false);
}
BENCHMARK(BM_GridOpenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Scrolling ------------------------------------------------------------------------------

template <class TSide> void ScrollSteps(benchmark::State& state, bool Peer)
{
    TSide side(TBenchFiles::Get().Master());
    side.OpenAndPaint();
    side.ToLastVisibleRow();
    PeerTiming::Timed(state, "scroll", Peer, [&] {
        for (int i = 0; i < Steps; ++i)
            side.Step();
    });
    state.counters["us_per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Steps, benchmark::Counter::kIsRate |
                                                             benchmark::Counter::kInvert);
}

void BM_PeerScroll1000Rows(benchmark::State& state)
{
    ScrollSteps<TPeerSide>(state, true);
}
BENCHMARK(BM_PeerScroll1000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridScroll1000Rows(benchmark::State& state)
{
    ScrollSteps<TOurSide>(state, false);
}
BENCHMARK(BM_GridScroll1000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Memory, each side in a fresh child ----------------------------------------------------------

// Runs this program as "--dbgrid-memory SIDE FILE" and reads the kB it prints.
long ChildGrowthKb(const char* Side)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe", flag = "--dbgrid-memory", side = Side,
                file = TBenchFiles::Get().Master();
    char* argv[] = {self.data(), flag.data(), side.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return std::atol(text.c_str());
}

void BM_MemoryOpenFirstPaint(benchmark::State& state)
{
    long peer = 0, own = 0;
    for (auto _ : state) {
        peer = ChildGrowthKb("peer");
        own = ChildGrowthKb("grid");
    }
    state.counters["peer_mb"] = static_cast<double>(peer) / 1024.0;
    state.counters["own_mb"] = static_cast<double>(own) / 1024.0;
    state.counters["vs_peer"] = peer > 0 ? static_cast<double>(own) / static_cast<double>(peer) : 0;
}
BENCHMARK(BM_MemoryOpenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1);

// The child: the window made first, then the growth of open + first paint.
int MeasureChild(const std::string& Side, const std::string& File)
{
    long growth = 0;
    if (Side == "peer") {
        TPeerSide side(File);
        const long before = ResidentKb();
        side.OpenAndPaint();
        growth = ResidentKb() - before;
    } else {
        TOurSide side(File);
        const long before = ResidentKb();
        side.OpenAndPaint();
        growth = ResidentKb() - before;
    }
    std::printf("%ld\n", growth);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--dbgrid-memory") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return MeasureChild(argv[2], argv[3]);
    }
    return PeerTiming::RunWithGui(argc, argv);
}
