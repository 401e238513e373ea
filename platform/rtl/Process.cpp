/*
 * Runs one child process with fork and execv and follows it until it has been waited for. Start
 * prepares descriptors and arguments, forks, and learns through a close-on-exec pipe whether the
 * exec worked. Running polls with waitpid while Stop signals and then waits; both hand the status
 * to Reaped, which turns it into an exit code. FPid ties them together: it is nonzero from a
 * successful Start until the child is found to have ended.
 */
#include "platform/rtl/Process.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file descriptor closed with its scope.
class TProcessFd {
public:
    explicit TProcessFd(int fd = -1) : FFd(fd) {}
    ~TProcessFd() { Reset(); }
    TProcessFd(const TProcessFd&) = delete;
    TProcessFd& operator=(const TProcessFd&) = delete;
    int Get() const { return FFd; }
    void Reset(int fd = -1)
    {
        // Descriptor 0 is a valid one, so only a negative value means empty.
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }

private:
    int FFd;
};

void ProcessSleepMs(long ms)
{
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the remaining time in pause, so the loop sleeps only the
    // rest.
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

} // namespace

TChildProcess::~TChildProcess()
{
    Stop();
}

bool TChildProcess::Start(const String& Program, const std::vector<String>& Arguments,
                          const String& OutputFile, String& Reason)
{
    Stop();
    FExitCode = -1;
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a copy of a threaded program.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Program.c_str()));
    for (const String& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // O_CLOEXEC keeps the opened descriptors out of the new program; the copies dup2 makes do not
    // carry the flag.
    TProcessFd input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    TProcessFd output;
    if (!OutputFile.empty()) {
        output.Reset(::open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (output.Get() < 0) {
            Reason = OutputFile + ": " + std::strerror(errno);
            return false;
        }
    }
    int pipeFds[2];
    if (input.Get() < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Reason = std::strerror(errno);
        return false;
    }
    TProcessFd errorRead(pipeFds[0]), errorWrite(pipeFds[1]);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) {
        Reason = std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) // the parent died before the line above
            ::_exit(127);
        // Blocked and ignored signals carry over an exec, so the child resets them before it
        // becomes the new program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(input.Get(), STDIN_FILENO);
        if (output.Get() >= 0) {
            ::dup2(output.Get(), STDOUT_FILENO);
            ::dup2(output.Get(), STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(errorWrite.Get(), &error, sizeof error);
        ::_exit(127);
    }

    // The pipe closes at the exec: nothing to read means it started.
    errorWrite.Reset();
    int error = 0;
    // The parent's own write end had to be closed first: while it is open, read cannot see the end
    // of file.
    ssize_t got;
    while ((got = ::read(errorRead.Get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        // A child whose exec failed is waited for here, so no zombie stays and FPid remains 0.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Reason = Program + ": " + std::strerror(error);
        return false;
    }
    FPid = pid;
    return true;
}

// A child killed by SIGKILL (9) gives 128 + 9 = 137.
void TChildProcess::Reaped(int Status)
{
    FPid = 0;
    if (WIFEXITED(Status))
        FExitCode = WEXITSTATUS(Status);
    else if (WIFSIGNALED(Status))
        FExitCode = 128 + WTERMSIG(Status);
}

bool TChildProcess::Running()
{
    if (FPid == 0)
        return false;
    int status = 0;
    const pid_t done = ::waitpid(FPid, &status, WNOHANG);
    if (done == 0)
        return true;
    if (done == FPid)
        Reaped(status);
    else
        FPid = 0; // not ours to wait for any more
    return false;
}

void TChildProcess::Stop(Cardinal GraceMs)
{
    // Running clears FPid for an ended child, and kill with pid 0 would signal this program's own
    // process group, so each kill follows a fresh check.
    if (!Running())
        return;
    ::kill(FPid, SIGTERM);
    for (Cardinal waited = 0; waited < GraceMs; waited += 10) {
        if (!Running())
            return;
        ProcessSleepMs(10);
    }
    if (!Running())
        return;
    ::kill(FPid, SIGKILL);
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    Reaped(status);
}
