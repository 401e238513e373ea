// Select all and copy over two tables: the station's (SN, Time, C1 .. C64)
// of 10,000, 50,000, 60,000 and 1,000,000 rows (the first 10,000 or 50,000
// rows of the million, a file of their own each), and a narrow one of two
// integer columns (SN, V) of 10,000, 50,000, 1,000,000 and 2,000,000 rows:
// the data-aware grid (TADOTable on SQLite, offscreen, settled: open and
// counted) placing the selection on the clipboard, against the sqlite3 shell
// writing the same text of the same file, as its documentation has it for
// tab-separated output with titles. Below the all-formats limit (16 MiB of
// text: 50,000 station rows is 14.7 MB, a million narrow rows 11.8 MB) the
// copy also offers CSV, RTF and the typed values, made when a program asks
// for them; 60,000 station rows and 2,000,000 narrow rows are past the limit
// (text alone):
//
//   sqlite3 -header -separator $'\t' -newline $'\r\n' FILE 'SELECT * FROM DataTab'
//
// its output read from a pipe as it comes and dropped. The shell's output,
// kept once outside the clock, is checked to
// be the grid's text byte for byte (the shell ends its last line, the grid
// does not). A second peer is the floor: the same text built in memory
// through SQLite's C interface, nothing written out. Counters: "vs_peer" our
// time over the shell's (spawn to exit), "cpu_vs_peer" our processor time
// over the shell's (user and system, from its exit status), "vs_floor" over
// the floor's (the floor's own "vs_shell" beside it);
// "text_MB" the text's size; "peak_growth_MB" the most our resident memory
// rose above its level before the copy (the kernel's high-water mark, reset
// before each copy; the copy's code is run once on one cell before, so its
// pages are not counted), "peak_vs_text" that over the text's size; the shell's
// "peer_maxrss_MB" is its whole resident peak; "warm_peak_vs_text" the
// least of the copies' peaks (a later copy finds SQLite's page cache
// filled by the first); "formats" the renderings the
// clipboard offers. Each rendering asked for after the last copy, as another
// program pasting it would (X answers from the window's thread, so this is
// the time the window does not answer): "<r>_ms" the first request,
// "<r>_again_ms" a second one, "<r>_MB" its size and "<r>_peak_vs_bytes" the
// most the resident memory rose during the first request over that size
// (r: csv, rtf, typed). The benchmark's arguments are the row count, the
// table (0 the station's, 1 the narrow one) and the filter (1: the grid's
// table filtered by `[SN] >= 0` or `[V] >= 0`, which every row passes,
// against the shell's and the floor's `SELECT * FROM DataTab WHERE SN >= 0`
// or `WHERE V >= 0`; the filter's rows listed before the clock, as the
// count is). Run a Release build:
//   cmake --build build --target bench_dbgrid_copy && build/bench/bench_dbgrid_copy

#include "bench/PeerTiming.h"
#include "bench/StationTableFile.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhImpExp.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"

#include <sqlite3.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <utility>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <malloc.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace StationBench;

// VmRSS or VmHWM of this process, in kB.
long StatusKb(const char* Key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(Key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// The kernel's high-water mark of resident memory starts again from now.
// What the heap kept of earlier copies goes back to the system first: the
// next copy would reuse it unseen by the mark.
void ResetPeakResident()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Processor seconds, user and system.
double Seconds(const rusage& Usage)
{
    const auto of = [](const timeval& T) { return T.tv_sec + T.tv_usec / 1e6; };
    return of(Usage.ru_utime) + of(Usage.ru_stime);
}

double OwnProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage);
}

// The shell over the file, its output read from a pipe as it comes (kept in
// Keep when given, else dropped); the resident peak (kB) of its run in
// MaxRssKb, its processor seconds in Cpu. Answers the exit status.
int RunShell(const std::string& File, const std::string& Sql, std::string* Keep, long& MaxRssKb,
             double& Cpu)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const char* argv[] = {"sqlite3", "-header", "-separator", "\t", "-newline", "\r\n",
                          File.c_str(), Sql.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr,
                                     const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    static char buffer[1 << 16];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            break;
        if (Keep)
            Keep->append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    MaxRssKb = usage.ru_maxrss;
    Cpu = Seconds(usage);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The shell's output over the file.
std::string ShellText(const std::string& File, const std::string& Sql)
{
    std::string text;
    long ignored = 0;
    double cpu = 0;
    RunShell(File, Sql, &text, ignored, cpu);
    return text;
}

// The narrow table of Rows rows (SN, V: two integer columns), made once.
std::string NarrowFile(std::int64_t Rows)
{
    const std::string file = (std::filesystem::path(TBenchFiles::Get().Master()).parent_path() /
                              ("narrow-" + std::to_string(Rows) + ".mdb"))
                                 .string();
    if (std::filesystem::exists(file))
        return file;
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db, "create");
    Check(sqlite3_exec(db, "CREATE TABLE DataTab (SN INTEGER, V INTEGER)", nullptr, nullptr, nullptr),
          db, "create table");
    const std::string fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(Rows) +
                             ") INSERT INTO DataTab SELECT i, (i * 7919) % 10007 FROM n";
    Check(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), db, "fill");
    sqlite3_close(db);
    return file;
}

// The station's table of Rows rows: the million-row file itself, or a file
// of its first Rows rows made once (the same declared columns).
std::string StationFile(std::int64_t Rows)
{
    const std::string master = TBenchFiles::Get().Master();
    if (Rows >= RowCount)
        return master;
    const std::string file =
        (std::filesystem::path(master).parent_path() / ("rows-" + std::to_string(Rows) + ".mdb"))
            .string();
    if (std::filesystem::exists(file))
        return file;
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db, "create");
    const std::string attach = "ATTACH '" + master + "' AS m";
    Check(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), db, "attach");
    sqlite3_stmt* schema = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT sql FROM m.sqlite_master WHERE name = 'DataTab'", -1,
                             &schema, nullptr),
          db, "schema");
    Check(sqlite3_step(schema), db, "schema");
    const std::string create = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
    sqlite3_finalize(schema);
    Check(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), db, "create table");
    const std::string copy =
        "INSERT INTO DataTab SELECT * FROM m.DataTab WHERE rowid <= " + std::to_string(Rows);
    Check(sqlite3_exec(db, copy.c_str(), nullptr, nullptr, nullptr), db, "copy rows");
    sqlite3_close(db);
    return file;
}

// The table of the benchmark's arguments: rows, and 0 the station's or 1
// the narrow one.
std::string TableFile(const benchmark::State& state)
{
    return state.range(1) ? NarrowFile(state.range(0)) : StationFile(state.range(0));
}

// The filter every row passes, as the grid's table takes it and as the
// peers' WHERE; none without the third argument.
std::string FilterOf(const benchmark::State& state)
{
    return state.range(2) ? (state.range(1) ? "[V] >= 0" : "[SN] >= 0") : "";
}

std::string QueryOf(const benchmark::State& state)
{
    return std::string("SELECT * FROM DataTab") +
           (state.range(2) ? (state.range(1) ? " WHERE V >= 0" : " WHERE SN >= 0") : "");
}

std::string PairName(const benchmark::State& state)
{
    return "copy/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)) + "/" +
           std::to_string(state.range(2));
}

std::string FloorName(const benchmark::State& state)
{
    return "floor/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)) + "/" +
           std::to_string(state.range(2));
}

// The shell's processor seconds per run, by pair.
std::map<std::string, double>& PeerCpu()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

void RowCounts(benchmark::internal::Benchmark* Bench)
{
    for (const std::int64_t rows : {10000, 50000, 60000, 1000000})
        Bench->Args({rows, 0, 0});
    for (const std::int64_t rows : {10000, 50000, 1000000, 2000000})
        Bench->Args({rows, 1, 0});
    Bench->Args({1000000, 1, 1});
    Bench->Args({1000000, 0, 1});
}

struct TOurSide {
    explicit TOurSide(const std::string& File, const std::string& Filter = "") : Station(File)
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 1280, 800);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        auto* source = new TDataSource(Form);
        source->SetDataSet(Station.Table);
        Grid->SetDataSource(source);
        Form->Show();
        if (!Filter.empty()) {
            Station.Table->SetFilter(Filter);
            Station.Table->SetFiltered(true);
        }
        Station.Table->Open();
        while (!Station.Table->IsRecordCountReady())
            Harness.ProcessMessages();
        Harness.ProcessMessages();
    }
    ~TOurSide() { delete Form; }
    TTestHarness Harness;
    TStationTable Station;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
};

void BM_CopyPeerShell(benchmark::State& state)
{
    const std::string file = TableFile(state);
    long maxRss = 0;
    double cpu = 0, cpuTotal = 0;
    PeerTiming::Timed(state, PairName(state), true, [&] {
        if (RunShell(file, QueryOf(state), nullptr, maxRss, cpu) != 0)
            state.SkipWithError("sqlite3 failed");
        cpuTotal += cpu;
    });
    PeerCpu()[PairName(state)] = cpuTotal / static_cast<double>(state.iterations());
    state.counters["peer_maxrss_MB"] = static_cast<double>(maxRss) / 1024.0;
}
BENCHMARK(BM_CopyPeerShell)->Apply(RowCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The in-memory floor: SQLite's C interface stepping the same query and a
// std::string taking the same text (titles, tabs, CR LF between lines, the
// values as SQLite gives them as text), grown as it goes; nothing written
// out. The text is checked against the shell's outside the clock.
std::string BuildTextInMemory(const std::string& File, const std::string& Sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, Sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            if (c)
                text += '\t';
            text += sqlite3_column_name(statement, c);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            text += "\r\n";
            for (int c = 0; c < columns; ++c) {
                if (c)
                    text += '\t';
                if (const auto* value = sqlite3_column_text(statement, c))
                    text.append(reinterpret_cast<const char*>(value),
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

void BM_CopyPeerInMemory(benchmark::State& state)
{
    const std::string file = TableFile(state);
    const std::string floorName = FloorName(state);
    std::size_t size = 0;
    PeerTiming::Timed(state, floorName, true, [&] {
        const std::string text = BuildTextInMemory(file, QueryOf(state));
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    });
    state.counters["text_MB"] = static_cast<double>(size) / 1048576.0;
    const auto& seconds = PeerTiming::PeerSeconds();
    if (const auto shell = seconds.find(PairName(state)); shell != seconds.end())
        state.counters["vs_shell"] = seconds.at(floorName) / shell->second;
    if (BuildTextInMemory(file, QueryOf(state)) + "\r\n" != ShellText(file, QueryOf(state)))
        state.SkipWithError("the floor's text is not the shell's");
}
BENCHMARK(BM_CopyPeerInMemory)->Apply(RowCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyGridSelectAll(benchmark::State& state)
{
    const std::string file = TableFile(state);
    TOurSide ours(file, FilterOf(state));
    // The copy's code runs once first, on the current row: the pages of
    // code it brings in are the program's, not the copy's (a first copy in
    // the process showed 0.13 MB of them).
    ours.Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
    DBGridEh_DoCopyAction(ours.Grid, false);
    if (QGuiApplication::clipboard()->mimeData()->data("text/plain").isEmpty())
        state.SkipWithError("the copy of the current cell placed nothing");
    double total = 0, growth = 0, warmGrowth = -1, cpu = 0;
    qsizetype textSize = 0;
    for (auto _ : state) {
        Clipboard()->Clear();
        ours.Harness.ProcessMessages();
        ours.Grid->GetSelection()->SelectAll();
        ResetPeakResident();
        const long before = StatusKb("VmRSS");
        const double cpuBefore = OwnProcessorSeconds();
        const auto start = PeerTiming::TClock::now();
        DBGridEh_DoCopyAction(ours.Grid, false);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        cpu += OwnProcessorSeconds() - cpuBefore;
        const double grew = static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
        growth = std::max(growth, grew);
        warmGrowth = warmGrowth < 0 ? grew : std::min(warmGrowth, grew);
        textSize = QGuiApplication::clipboard()->mimeData()->data("text/plain").size();
    }
    PeerTiming::Report(state, PairName(state), false, total);
    state.counters["formats"] =
        static_cast<double>(QGuiApplication::clipboard()->mimeData()->formats().size());
    if (const auto shell = PeerCpu().find(PairName(state)); shell != PeerCpu().end())
        state.counters["cpu_vs_peer"] = cpu / static_cast<double>(state.iterations()) / shell->second;
    if (const auto floor = PeerTiming::PeerSeconds().find(FloorName(state));
        floor != PeerTiming::PeerSeconds().end())
        state.counters["vs_floor"] = total / static_cast<double>(state.iterations()) / floor->second;
    state.counters["text_MB"] = static_cast<double>(textSize) / 1048576.0;
    state.counters["peak_growth_MB"] = growth;
    state.counters["peak_vs_text"] = growth * 1048576.0 / static_cast<double>(textSize);
    // The least of the copies: a later copy finds SQLite's page cache filled.
    state.counters["warm_peak_vs_text"] = warmGrowth * 1048576.0 / static_cast<double>(textSize);

    // The same text as the shell's, byte for byte.
    const std::string expected = ShellText(file, QueryOf(state));
    const QByteArray placed = QGuiApplication::clipboard()->mimeData()->data("text/plain");
    if (expected != placed.toStdString() + "\r\n")
        state.SkipWithError("the copied text is not the shell's");

    // What a program asking for another rendering waits (the window with
    // it), and the memory the making takes; then a second request.
    const std::pair<const char*, const char*> renderings[] = {
        {"csv", "text/csv"},
        {"rtf", "text/rtf"},
        {"typed", "application/x-station-clipboard;format=VCLDBIF"}};
    for (const auto& [name, mime] : renderings) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data->hasFormat(mime))
            continue;
        const std::string counter = name;
        ResetPeakResident();
        const long before = StatusKb("VmRSS");
        auto start = PeerTiming::TClock::now();
        qsizetype bytes = data->data(mime).size();
        state.counters[counter + "_ms"] =
            std::chrono::duration<double, std::milli>(PeerTiming::TClock::now() - start).count();
        const double peak = static_cast<double>(StatusKb("VmHWM") - before) * 1024.0;
        state.counters[counter + "_MB"] = static_cast<double>(bytes) / 1048576.0;
        state.counters[counter + "_peak_vs_bytes"] = peak / static_cast<double>(std::max<qsizetype>(bytes, 1));
        start = PeerTiming::TClock::now();
        bytes = data->data(mime).size();
        benchmark::DoNotOptimize(bytes);
        state.counters[counter + "_again_ms"] =
            std::chrono::duration<double, std::milli>(PeerTiming::TClock::now() - start).count();
    }
}
BENCHMARK(BM_CopyGridSelectAll)->Apply(RowCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
