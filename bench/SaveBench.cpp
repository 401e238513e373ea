// Saves of small files against QSaveFile writing the same bytes and
// committing them (as its documentation recommends: open, write, commit):
//   LayoutSave   the grid's layout of the station's 66 columns saved to an
//                ini file by name (SaveGridLayoutIni), 1,440 bytes;
//   CrowdedSave  1.3 KB saved by name (SaveStreamToFile) in a folder of
//                50,000 and of 200,000 other files.
// Both sides write into the same folder on the same disk, each iteration a
// whole save, its syncs included. "vs_peer" is our wall time over the
// peer's, "cpu_vs_peer" the same of the processor time.

#include "bench/PeerTiming.h"

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Streams.h"

#include <QSaveFile>

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

double ProcessSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::map<std::string, double>& PeerProcessSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// PeerTiming::Timed with the processor time beside the wall time.
template <class F>
void TimedBoth(benchmark::State& state, const std::string& Pair, bool Peer, F Work)
{
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessSeconds();
        const auto start = PeerTiming::TClock::now();
        Work();
        wall += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
        cpu += ProcessSeconds() - cpuStart;
    }
    PeerTiming::Report(state, Pair, Peer, wall);
    const double perIteration = cpu / static_cast<double>(state.iterations());
    if (Peer)
        PeerProcessSeconds()[Pair] = perIteration;
    else if (auto found = PeerProcessSeconds().find(Pair); found != PeerProcessSeconds().end())
        state.counters["cpu_vs_peer"] = perIteration / found->second;
}

void PeerSave(const QString& Path, const QByteArray& Bytes)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        std::abort();
}

std::string FileBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// A fresh folder under /var/tmp (on the disk) holding Count empty files.
struct TFolder {
    explicit TFolder(int Count)
    {
        char pattern[] = "/var/tmp/save-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        Path = pattern;
        for (int i = 0; i < Count; ++i)
            std::ofstream(Path + "/record-" + std::to_string(i) + ".csv");
    }
    ~TFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    std::string Path;
};

// The station's table in a grid: SN, Time and C1 .. C64.
struct TLayoutSide {
    TLayoutSide()
    {
        Form = new TForm(nullptr);
        Grid = new TDBGridEh(Form);
        static_cast<TComponent*>(Grid)->SetName("DBGridEh1");
        for (int i = 0; i < 66; ++i) {
            TColumnEh* c = Grid->GetColumns()->Add();
            c->SetFieldName(i == 0   ? String("SN")
                            : i == 1 ? String("Time")
                                     : "C" + std::to_string(i - 1));
            c->SetWidth(60 + i % 40);
        }
        Grid->SaveGridLayoutIni(Ours(), "TFormMain.DBGridEh1", true);
        Bytes = QByteArray::fromStdString(FileBytes(Ours()));
    }
    ~TLayoutSide() { delete Form; }
    std::string Ours() const { return Folder.Path + "/layout.ini"; }
    QString Peer() const { return QString::fromStdString(Folder.Path + "/peer.ini"); }

    TFolder Folder{0};
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    QByteArray Bytes; // what a save of the layout writes
};

TLayoutSide& LayoutSide()
{
    static TLayoutSide side;
    return side;
}

void BM_LayoutSave_Peer(benchmark::State& state)
{
    TLayoutSide& side = LayoutSide();
    TimedBoth(state, "layout", true, [&] { PeerSave(side.Peer(), side.Bytes); });
    state.counters["bytes"] = static_cast<double>(side.Bytes.size());
}

void BM_LayoutSave_Ours(benchmark::State& state)
{
    TLayoutSide& side = LayoutSide();
    TimedBoth(state, "layout", false,
              [&] { side.Grid->SaveGridLayoutIni(side.Ours(), "TFormMain.DBGridEh1", true); });
    if (FileBytes(side.Ours()) != side.Bytes.toStdString())
        state.SkipWithError("the layout's bytes changed");
}

const std::string CrowdedBytes = [] {
    std::string text;
    for (int i = 0; text.size() < 1300; ++i)
        text += std::to_string(i) + ",2024-12-16 09:30:00,0.0125,-0.0031,0.1172\n";
    return text.substr(0, 1300);
}();

TFolder& CrowdedFolder(int Count)
{
    static std::map<int, std::unique_ptr<TFolder>> folders;
    if (folders.count(Count) == 0) {
        folders.clear(); // one crowd on the disk at a time
        folders[Count] = std::make_unique<TFolder>(Count);
    }
    return *folders[Count];
}

void BM_CrowdedSave_Peer(benchmark::State& state)
{
    const TFolder& folder = CrowdedFolder(static_cast<int>(state.range(0)));
    const QString path = QString::fromStdString(folder.Path + "/peer.csv");
    const QByteArray bytes = QByteArray::fromStdString(CrowdedBytes);
    TimedBoth(state, "crowd" + std::to_string(state.range(0)), true,
              [&] { PeerSave(path, bytes); });
}

void BM_CrowdedSave_Ours(benchmark::State& state)
{
    const TFolder& folder = CrowdedFolder(static_cast<int>(state.range(0)));
    const String path = folder.Path + "/ours.csv";
    TimedBoth(state, "crowd" + std::to_string(state.range(0)), false, [&] {
        SaveStreamToFile(path, [](TStream& out) {
            out.WriteBuffer(CrowdedBytes.data(), static_cast<Integer>(CrowdedBytes.size()));
        });
    });
    if (FileBytes(path) != CrowdedBytes)
        state.SkipWithError("the file's bytes differ");
}

} // namespace

BENCHMARK(BM_LayoutSave_Peer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LayoutSave_Ours)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CrowdedSave_Peer)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CrowdedSave_Ours)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CrowdedSave_Peer)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CrowdedSave_Ours)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
