#pragma once
// The time a thread took for a piece of its work, less what it spent
// waiting for a processor: on a loaded machine the wall time between two
// points of a thread stretches with the other programs' work, this does not.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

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

// Steps of some work, by their own time: the typical one says what the work
// does; the longest also holds what the machine does to a thread now and
// then (a sleep woken late, a page fault that waits for the disk or for
// memory to be freed: a few ms, up to ten or more on a loaded machine).
struct TStepTimes {
    std::vector<double> Ms;
    void Add(double ms) { Ms.push_back(ms); }
    double Median() const
    {
        if (Ms.empty())
            return 0;
        std::vector<double> sorted = Ms;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Longest() const { return Ms.empty() ? 0 : *std::max_element(Ms.begin(), Ms.end()); }
};
