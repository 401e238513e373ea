// Select all and copy, and the sum footer's scan, over a NUMERIC column of
// whole numbers (microsecond time stamps) of 10,000, 50,000 and 1,000,000
// rows: the table holding numbers of 1.7e15 (16 digits, past what a double
// shows: each value read whole, as stored) beside the same table holding
// numbers of 1.7e14 (read as doubles). The peer is the smaller numbers' run
// of the same size in the same program: "vs_peer" is the large numbers' time
// over it, which should be about 1 (the same time at any magnitude);
// "cpu_vs_peer" the same of the processor time.
//
//   copy   the grid (offscreen, settled: open and counted) selects all and
//          places the selection on the clipboard (Ctrl+A, Ctrl+C)
//   sum    the grid's sum list scans the table for the column's sum footer
//
// Run a Release build:
//   cmake --build build --target bench_dbgrid_numeric && build/bench/bench_dbgrid_numeric

#include "bench/PeerTiming.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhImpExp.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/ADODB.h"

#include <sqlite3.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long long SmallBase = 170000000000000;  // 1.7e14: read as a double
constexpr long long LargeBase = 1700000000000000; // 1.7e15: read whole

// The files, made once each: T (N NUMERIC) of Rows numbers from Base on,
// 7 apart, written through SQLite's C interface in one transaction.
class TNumericFiles {
public:
    static TNumericFiles& Get()
    {
        static TNumericFiles files;
        return files;
    }
    const std::string& File(long Rows, long long Base)
    {
        const std::string name = std::to_string(Rows) + "-" + std::to_string(Base) + ".db";
        auto found = FFiles.find(name);
        if (found == FFiles.end()) {
            const std::string file = (FFolder / name).string();
            Generate(file, Rows, Base);
            found = FFiles.emplace(name, file).first;
        }
        return found->second;
    }
    ~TNumericFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }

private:
    TNumericFiles()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench-numeric-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FFolder = pattern;
    }
    static void Generate(const std::string& File, long Rows, long long Base)
    {
        sqlite3* db = nullptr;
        sqlite3_open(File.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE T (N NUMERIC); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?1)", -1, &insert, nullptr);
        for (long i = 0; i < Rows; ++i) {
            sqlite3_bind_int64(insert, 1, Base + 7 * static_cast<long long>(i));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_close(db);
    }

    std::filesystem::path FFolder;
    std::map<std::string, std::string> FFiles;
};

// The grid over the file's table on a form, open and counted.
struct TNumericGrid {
    explicit TNumericGrid(const std::string& File)
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        auto* connection = new TADOConnection(Form);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(Utf8ToUtf16("Data Source=" + File + ";"));
        Table = new TADOTable(Form);
        Table->SetConnection(connection);
        Table->SetTableName(u"T");
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Grid->SetDataSource(source);
        Form->Show();
        Table->Open();
        while (!Table->IsRecordCountReady())
            Harness.ProcessMessages();
        Harness.ProcessMessages();
    }
    ~TNumericGrid() { delete Form; }
    TTestHarness Harness;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TADOTable* Table = nullptr;
};

std::string PairName(const char* Kind, long Rows)
{
    return std::string(Kind) + "/" + std::to_string(Rows);
}

// The processor time this process has used, in seconds: on a loaded machine
// the wall time waits for a processor as well.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "cpu_vs_peer": the processor time of a run over its peer's, as
// PeerTiming's "vs_peer" is of the wall time.
void ReportProcessorTime(benchmark::State& state, const std::string& Pair, bool Peer,
                         double Total)
{
    static std::map<std::string, double> peers;
    const double seconds = Total / static_cast<double>(state.iterations());
    if (Peer)
        peers[Pair] = seconds;
    else if (const auto found = peers.find(Pair); found != peers.end())
        state.counters["cpu_vs_peer"] = seconds / found->second;
}

// Runs Prepare and Work once per iteration, timing only Work, by wall and
// processor time.
template <class P, class F>
void TimedBoth(benchmark::State& state, const std::string& Pair, bool Peer, P Prepare, F Work)
{
    double wall = 0, processor = 0;
    for (auto _ : state) {
        Prepare();
        const auto start = PeerTiming::TClock::now();
        const double startProcessor = ProcessorSeconds();
        Work();
        processor += ProcessorSeconds() - startProcessor;
        wall += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    }
    PeerTiming::Report(state, Pair, Peer, wall);
    ReportProcessorTime(state, Pair, Peer, processor);
}

// Args: rows, and 1 for the large numbers (the peer's run has 0).
void BM_NumericCopy(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    const bool large = state.range(1) != 0;
    const long long base = large ? LargeBase : SmallBase;
    TNumericGrid ours(TNumericFiles::Get().File(rows, base));
    TimedBoth(
        state, PairName("copy", rows), !large,
        [&] {
            Clipboard()->Clear();
            ours.Harness.ProcessMessages();
            ours.Grid->GetSelection()->SelectAll();
        },
        [&] { DBGridEh_DoCopyAction(ours.Grid, false); });
    // Every value whole: the first and the last as stored.
    const std::string text =
        QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString();
    const std::string first = "N\r\n" + std::to_string(base) + "\r\n";
    const std::string last = std::to_string(base + 7 * static_cast<long long>(rows - 1));
    if (text.compare(0, first.size(), first) != 0 ||
        text.compare(text.size() - last.size(), last.size(), last) != 0)
        state.SkipWithError("the copied text is not the stored numbers");
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1048576.0;
}
// Each size's peer (the smaller numbers) right before its large numbers.
void NumericSizes(benchmark::internal::Benchmark* b)
{
    for (const long rows : {10000L, 50000L, 1000000L})
        b->Args({rows, 0})->Args({rows, 1});
}

BENCHMARK(BM_NumericCopy)
    ->Apply(NumericSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_NumericSumFooter(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    const bool large = state.range(1) != 0;
    const long long base = large ? LargeBase : SmallBase;
    TNumericGrid ours(TNumericFiles::Get().File(rows, base));
    ours.Grid->GetColumns()->SetState(csCustomized);
    ours.Grid->GetColumns()->GetColumn(0)->GetFooter()->SetValueType(fvtSum);
    ours.Grid->SetFooterRowCount(1);
    ours.Grid->GetSumList()->SetActive(true);
    TimedBoth(
        state, PairName("sum", rows), !large, [] {},
        [&] { ours.Grid->GetSumList()->RecalcAll(); });
    const __int128 count = rows;
    __int128 sum = count * base + 7 * count * (count - 1) / 2;
    std::string expected;
    for (; sum > 0; sum /= 10)
        expected.insert(expected.begin(), static_cast<char>('0' + static_cast<int>(sum % 10)));
    if (ours.Grid->GetFooterValue(0, ours.Grid->GetColumns()->GetColumn(0)) != expected)
        state.SkipWithError("the footer is not the sum");
}
BENCHMARK(BM_NumericSumFooter)
    ->Apply(NumericSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
