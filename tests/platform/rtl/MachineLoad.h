#pragma once
// A machine as a user's may be: every processor kept busy by other programs,
// and a file read from the disk, not from the kernel's page cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Processes that keep every processor busy while they live.
class TBusyProcesses {
public:
    TBusyProcesses()
    {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
            char sh[] = "sh", c[] = "-c", loop[] = "while :; do :; done";
            char* argv[] = {sh, c, loop, nullptr};
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) == 0)
                FPids.push_back(pid);
        }
    }
    ~TBusyProcesses()
    {
        for (const pid_t pid : FPids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    TBusyProcesses(const TBusyProcesses&) = delete;
    TBusyProcesses& operator=(const TBusyProcesses&) = delete;
    std::size_t Count() const { return FPids.size(); }

private:
    std::vector<pid_t> FPids;
};

// The file's pages out of the kernel's cache: the next reads go to the disk.
inline void DropFromPageCache(const std::string& File)
{
    const int fd = open(File.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << File;
    fdatasync(fd);
    EXPECT_EQ(posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    close(fd);
}
