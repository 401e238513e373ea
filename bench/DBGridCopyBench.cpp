// Select all and copy over the station's table of 10,000, 50,000, 60,000 and
// 1,000,000 rows (the first 10,000 or 50,000 rows of the million, a file of
// their own each): the data-aware grid (TADOTable on SQLite, offscreen,
// settled: open and counted) placing the selection on the clipboard, against
// the sqlite3 shell writing the same text of the same file, as its
// documentation has it for tab-separated output with titles. Below the
// all-formats limit (16 MiB of text: 50,000 rows is 14.7 MB) the copy also
// offers CSV, RTF and the typed values, made when a program asks for them;
// 60,000 rows is just past the limit (text alone):
//
//   sqlite3 -header -separator $'\t' -newline $'\r\n' FILE 'SELECT * FROM DataTab' > /dev/null
//
// The shell's output, written once to a file outside the clock, is checked to
// be the grid's text byte for byte (the shell ends its last line, the grid
// does not). A second peer is the floor: the same text built in memory
// through SQLite's C interface, nothing written out. Counters: "vs_peer" our
// time over the shell's (spawn to exit), "vs_floor" over the floor's (the
// floor's own "vs_shell" beside it);
// "text_MB" the text's size; "peak_growth_MB" the most our resident memory
// rose above its level before the copy (the kernel's high-water mark, reset
// before each copy), "peak_vs_text" that over the text's size; the shell's
// "peer_maxrss_MB" is its whole resident peak; "formats" the renderings the
// clipboard offers. The benchmark's argument is the row count. Run a Release
// build:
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

// The shell over the file, its output to Output; the resident peak (kB) of
// its run in MaxRssKb. Answers the exit status.
int RunShell(const std::string& File, const char* Output, long& MaxRssKb)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, Output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {"sqlite3", "-header", "-separator", "\t", "-newline", "\r\n",
                          File.c_str(), "SELECT * FROM DataTab", nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr,
                                     const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    MaxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The shell's output over the file, written once to a file and read back.
std::string ShellText(const std::string& File)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-copy-" + std::to_string(getpid()) + ".txt"))
                                 .string();
    long ignored = 0;
    RunShell(File, path.c_str(), ignored);
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return text;
}

// The station's table of Rows rows: the million-row file itself, or a file
// of its first Rows rows made once (the same declared columns).
std::string TableFile(std::int64_t Rows)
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

std::string PairName(const benchmark::State& state)
{
    return "copy/" + std::to_string(state.range(0));
}

void RowCounts(benchmark::internal::Benchmark* Bench)
{
    for (const std::int64_t rows : {10000, 50000, 60000, 1000000})
        Bench->Arg(rows);
}

struct TOurSide {
    explicit TOurSide(const std::string& File) : Station(File)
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
    const std::string file = TableFile(state.range(0));
    long maxRss = 0;
    PeerTiming::Timed(state, PairName(state), true, [&] {
        if (RunShell(file, "/dev/null", maxRss) != 0)
            state.SkipWithError("sqlite3 failed");
    });
    state.counters["peer_maxrss_MB"] = static_cast<double>(maxRss) / 1024.0;
}
BENCHMARK(BM_CopyPeerShell)->Apply(RowCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The in-memory floor: SQLite's C interface stepping the same query and a
// std::string taking the same text (titles, tabs, CR LF between lines, the
// values as SQLite gives them as text), grown as it goes; nothing written
// out. The text is checked against the shell's outside the clock.
std::string BuildTextInMemory(const std::string& File)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT * FROM DataTab", -1, &statement, nullptr) == SQLITE_OK) {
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
    const std::string file = TableFile(state.range(0));
    const std::string floorName = "floor/" + std::to_string(state.range(0));
    std::size_t size = 0;
    PeerTiming::Timed(state, floorName, true, [&] {
        const std::string text = BuildTextInMemory(file);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    });
    state.counters["text_MB"] = static_cast<double>(size) / 1048576.0;
    const auto& seconds = PeerTiming::PeerSeconds();
    if (const auto shell = seconds.find(PairName(state)); shell != seconds.end())
        state.counters["vs_shell"] = seconds.at(floorName) / shell->second;
    if (BuildTextInMemory(file) + "\r\n" != ShellText(file))
        state.SkipWithError("the floor's text is not the shell's");
}
BENCHMARK(BM_CopyPeerInMemory)->Apply(RowCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyGridSelectAll(benchmark::State& state)
{
    const std::string file = TableFile(state.range(0));
    TOurSide ours(file);
    double total = 0, growth = 0;
    qsizetype textSize = 0;
    for (auto _ : state) {
        Clipboard()->Clear();
        ours.Harness.ProcessMessages();
        ours.Grid->GetSelection()->SelectAll();
        ResetPeakResident();
        const long before = StatusKb("VmRSS");
        const auto start = PeerTiming::TClock::now();
        DBGridEh_DoCopyAction(ours.Grid, false);
        total += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        growth = std::max(growth, static_cast<double>(StatusKb("VmHWM") - before) / 1024.0);
        textSize = QGuiApplication::clipboard()->mimeData()->data("text/plain").size();
    }
    PeerTiming::Report(state, PairName(state), false, total);
    state.counters["formats"] =
        static_cast<double>(QGuiApplication::clipboard()->mimeData()->formats().size());
    if (const auto floor = PeerTiming::PeerSeconds().find("floor/" + std::to_string(state.range(0)));
        floor != PeerTiming::PeerSeconds().end())
        state.counters["vs_floor"] = total / static_cast<double>(state.iterations()) / floor->second;
    state.counters["text_MB"] = static_cast<double>(textSize) / 1048576.0;
    state.counters["peak_growth_MB"] = growth;
    state.counters["peak_vs_text"] = growth * 1048576.0 / static_cast<double>(textSize);

    // The same text as the shell's, byte for byte.
    const std::string expected = ShellText(file);
    const QByteArray placed = QGuiApplication::clipboard()->mimeData()->data("text/plain");
    if (expected != placed.toStdString() + "\r\n")
        state.SkipWithError("the copied text is not the shell's");

    // What a program asking for another rendering waits, once each (made on
    // its request, from what the copy kept).
    const std::pair<const char*, const char*> renderings[] = {
        {"csv_ms", "text/csv"},
        {"rtf_ms", "text/rtf"},
        {"typed_ms", "application/x-station-clipboard;format=VCLDBIF"}};
    for (const auto& [counter, mime] : renderings) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data->hasFormat(mime))
            continue;
        const auto start = PeerTiming::TClock::now();
        benchmark::DoNotOptimize(data->data(mime).size());
        state.counters[counter] =
            std::chrono::duration<double, std::milli>(PeerTiming::TClock::now() - start).count();
    }
}
BENCHMARK(BM_CopyGridSelectAll)->Apply(RowCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
