#pragma once
// The time a thread took for a piece of its work, less what it spent
// waiting for a processor: on a loaded machine the wall time between two
// points of a thread stretches with the other programs' work, this does not.

#include <chrono>
#include <fstream>

class TOwnTime {
public:
    // Starts at the calling thread's present.
    TOwnTime() : FStart(std::chrono::steady_clock::now()), FStartWait(RunQueueWaitNs()) {}
    // Milliseconds since the start that the thread ran or slept (read on
    // the thread that made it): the wall time less the run-queue wait the
    // kernel counts for the thread (/proc/thread-self/schedstat).
    double Ms() const
    {
        const double wall = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - FStart)
                                .count();
        return wall - static_cast<double>(RunQueueWaitNs() - FStartWait) / 1e6;
    }

private:
    static long long RunQueueWaitNs()
    {
        std::ifstream stat("/proc/thread-self/schedstat");
        long long run = 0, wait = 0;
        stat >> run >> wait;
        return wait;
    }
    std::chrono::steady_clock::time_point FStart;
    long long FStartWait;
};
