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
