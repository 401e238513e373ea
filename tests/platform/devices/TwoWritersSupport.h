#pragma once
// Two writers of one settings file, round after round: each writes its own
// value, the same length every round (so the file's size never changes),
// and reads the other's. A write is lost when its writer later finds its own
// value older than it wrote (the other put back an old copy of the file);
// a read is stale when it gives an older value than the other writer had
// finished writing before the read began. The tally lives in memory both
// sides see: two threads, or a process and its child (shared memory).

#include "platform/rtl/System.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

struct TTwoWritersTally {
    std::atomic<int> Ready{0};    // sides at the start line
    std::atomic<int> Done[2]{};   // the last round each side has written
    std::atomic<int> Lost[2]{};   // per side: its own writes found put back
    std::atomic<int> Stale[2]{};  // per side: reads older than the other's finished write
};
static_assert(std::atomic<int>::is_always_lock_free, "the tally is shared across processes");

// "Writer0" or "Writer1": the value side Me writes.
inline String WriterValueName(int Me)
{
    return "Writer" + std::to_string(Me);
}

// Side Me (0 or 1) of the rounds. Read(name) answers the value as the file
// holds it now ("" for none), Write(name, value) writes it.
inline void PlayWriterRounds(TTwoWritersTally& Tally, int Me, int Rounds,
                             const std::function<String(const String&)>& Read,
                             const std::function<void(const String&, const String&)>& Write)
{
    const auto round = [](const String& text) { return text.empty() ? 0 : std::stoi(text); };
    const String mine = WriterValueName(Me);
    const String theirs = WriterValueName(1 - Me);
    ++Tally.Ready;
    while (Tally.Ready < 2)
        std::this_thread::yield();
    for (int r = 1; r <= Rounds; ++r) {
        if (round(Read(mine)) != r - 1)
            ++Tally.Lost[Me];
        char value[12];
        std::snprintf(value, sizeof value, "%06d", r);
        Write(mine, value);
        Tally.Done[Me] = r;
        const int finished = Tally.Done[1 - Me];
        if (round(Read(theirs)) < finished)
            ++Tally.Stale[Me];
    }
}
