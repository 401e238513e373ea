#pragma once
// Side-by-side timing for the benchmarks that measure our code against a
// peer doing the same work in the same run: the peer runs first and records
// its seconds per iteration under the pair's name; the benchmark after it
// reports "vs_peer", its own time over the peer's.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <map>
#include <string>

namespace PeerTiming {

using TClock = std::chrono::steady_clock;

inline std::map<std::string, double>& PeerSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Total: the seconds of all the state's iterations.
inline void Report(benchmark::State& state, const std::string& Pair, bool Peer, double Total)
{
    const double seconds = Total / static_cast<double>(state.iterations());
    if (Peer)
        PeerSeconds()[Pair] = seconds;
    else if (auto found = PeerSeconds().find(Pair); found != PeerSeconds().end())
        state.counters["vs_peer"] = seconds / found->second;
}

// Runs Work once per iteration, timing only Work.
template <class F> void Timed(benchmark::State& state, const std::string& Pair, bool Peer, F Work)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        Work();
        total += std::chrono::duration<double>(TClock::now() - start).count();
    }
    Report(state, Pair, Peer, total);
}

// main() of a benchmark whose subjects are windows: the GUI application
// object comes first, on the offscreen platform unless STATION_BENCH_QPA
// names another (xcb: shown on the X server of DISPLAY).
inline int RunWithGui(int argc, char** argv)
{
    const QByteArray platform = qgetenv("STATION_BENCH_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace PeerTiming
