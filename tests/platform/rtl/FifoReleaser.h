#pragma once
// A guard for a test of a file read by name where a FIFO stands: a reader
// that waits there for a writer would hold the test for ever.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Frees whoever waits to read the FIFO at `path` (an open for writing
// succeeds only while a reader is there): a reader that hangs there goes
// on, and the test says it had to.
class TFifoReleaser {
public:
    explicit TFifoReleaser(const std::string& path)
        : FThread([this, path] {
              while (!FStop) {
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      FReleased = true;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~TFifoReleaser()
    {
        FStop = true;
        FThread.join();
    }
    bool Released() const { return FReleased; }

private:
    std::atomic<bool> FStop{false}, FReleased{false};
    std::thread FThread;
};

// A guard for a test of a file written by name where a FIFO stands: a
// writer would fill the pipe and wait there for a reader for ever. Reads
// and drops whatever reaches the FIFO, so such a writer goes on, and the
// test says something was written.
class TFifoDrainer {
public:
    explicit TFifoDrainer(const std::string& path)
        : FFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), FThread([this] {
              char buffer[65536];
              while (!FStop) {
                  while (FFd >= 0 && ::read(FFd, buffer, sizeof buffer) > 0)
                      FDrained = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~TFifoDrainer()
    {
        FStop = true;
        FThread.join();
        if (FFd >= 0)
            ::close(FFd);
    }
    bool Drained() const { return FDrained; }

private:
    int FFd;
    std::atomic<bool> FStop{false}, FDrained{false};
    std::thread FThread;
};
