/*
 * Runs TChildProcess against real system programs and checks what it reports: output, exit code,
 * process id and the reason for a failed start. Output goes to files under the temp folder, which
 * the tests read back and remove. Whether a process still runs is asked of the kernel by its id,
 * so the answer does not rest on the class under test. The last test puts a forked process between
 * itself and the child, to kill the child's parent.
 */
#include "platform/rtl/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ProcessTestFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("station-process-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

std::string ProcessTestRead(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gone, or a zombie nobody has waited for yet: either way it no longer runs.
bool ProcessEnded(pid_t pid)
{
    // Signal 0 sends nothing and only looks the id up. It succeeds for a zombie too, so the state
    // has to be read below.
    if (::kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The program's name stands in parentheses and may itself hold blanks or ')': in "12 (a) b) Z
    // 1" only the last ')' leads to the state, two characters on. An empty text, from a process
    // gone since the check above, counts as ended.
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

bool ProcessEndsWithin(pid_t pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (ProcessEnded(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ProcessEnded(pid);
}

TEST(ProcessTest, RunsTheProgramWithItsArgumentsAndOutput)
{
    const std::string out = ProcessTestFile("out");
    TChildProcess child;
    String reason;
    // With -c the shell takes the first argument after the script as $0, so "a b" arriving whole
    // shows that blanks do not split arguments.
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo \"$0 $1\"; echo err >&2; exit 3", "a b", "中"},
                            out, reason))
        << reason;
    EXPECT_GT(child.GetProcessId(), 0);
    while (child.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(child.GetExitCode(), 3);
    EXPECT_EQ(child.GetProcessId(), 0);
    EXPECT_EQ(ProcessTestRead(out), "a b 中\nerr\n");
    std::filesystem::remove(out);
}

TEST(ProcessTest, AProgramThatCannotStartSaysWhy)
{
    const std::string plain = ProcessTestFile("plain");
    // Created without execute permission, so starting it is refused even for root.
    std::ofstream(plain) << "not a program\n";
    const struct {
        std::string Program;
        std::string Output;
        const char* Reason;
    } cases[] = {
        {"/nonexistent/devsim", "", "No such file or directory"},
        {plain, "", "Permission denied"},
        {"/bin/true", "/nonexistent/folder/out", "No such file or directory"},
    };
    for (const auto& c : cases) {
        TChildProcess child;
        String reason;
        EXPECT_FALSE(child.Start(c.Program, {}, c.Output, reason)) << c.Program;
        EXPECT_NE(reason.find(c.Reason), String::npos) << reason;
        EXPECT_FALSE(child.Running());
    }
    std::filesystem::remove(plain);
}

TEST(ProcessTest, StopAndTheDestructorEndTheChild)
{
    TChildProcess child;
    String reason;
    ASSERT_TRUE(child.Start("/bin/sleep", {"30"}, "", reason)) << reason;
    EXPECT_TRUE(child.Running());
    child.Stop();
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.GetExitCode(), 128 + SIGTERM);

    // A child that ignores SIGTERM is killed after the grace time.
    const std::string ready = ProcessTestFile("ready");
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do :; done"},
                            ready, reason));
    // The word comes after the trap is set. Stopped earlier, the shell could still die of SIGTERM
    // and give 143 instead of 137.
    while (ProcessTestRead(ready).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    child.Stop(100);
    std::filesystem::remove(ready);
    EXPECT_EQ(child.GetExitCode(), 128 + SIGKILL);

    pid_t pid = 0;
    {
        TChildProcess scoped;
        ASSERT_TRUE(scoped.Start("/bin/sleep", {"30"}, "", reason));
        pid = scoped.GetProcessId();
    }
    EXPECT_TRUE(ProcessEnded(pid));
}

// The program that started the child is killed: the kernel ends the child.
TEST(ProcessTest, TheChildEndsWhenItsParentIsKilled)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        ::close(fds[0]);
        // SIGKILL ends this process in its pause, so no destructor runs that could stop the child
        // instead of the kernel.
        TChildProcess child;
        String reason;
        pid_t pid = 0;
        if (child.Start("/bin/sleep", {"30"}, "", reason))
            pid = child.GetProcessId();
        // A failed start sends 0, which the test's check for a positive id catches.
        [[maybe_unused]] const ssize_t sent = ::write(fds[1], &pid, sizeof pid);
        ::pause();
        ::_exit(0);
    }
    ::close(fds[1]);
    pid_t grandchild = 0;
    ASSERT_EQ(::read(fds[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
    ::close(fds[0]);
    ASSERT_GT(grandchild, 0);
    EXPECT_FALSE(ProcessEnded(grandchild));

    ::kill(parent, SIGKILL);
    int status = 0;
    ::waitpid(parent, &status, 0);
    EXPECT_TRUE(ProcessEndsWithin(grandchild, 5000));
    if (!ProcessEnded(grandchild))
        ::kill(grandchild, SIGKILL);
}

} // namespace
