#pragma once
// A helper program run as a child that ends with this program: when the
// thread that started it ends (the program exits, crashes or is killed) the
// kernel sends the child SIGTERM, and Stop, or the destructor, ends it and
// waits for it. Start it from the thread that lives as long as the program
// (the GUI thread).

#include "platform/rtl/System.h"

#include <vector>

class TChildProcess {
public:
    TChildProcess() = default;
    // Stop().
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts Program (a path; PATH is not searched) with Arguments. Its
    // standard input reads nothing; its standard output and error go to
    // OutputFile (created or emptied) when one is named, else where this
    // program's go. False with the system's reason ("No such file or
    // directory" ...) when it cannot be started; a child already running is
    // stopped first.
    bool Start(const String& Program, const std::vector<String>& Arguments,
               const String& OutputFile, String& Reason);
    // Whether the child still runs; an ended child is waited for here.
    bool Running();
    // The exit code of a child that ended by itself, 128 + the signal's
    // number of one that was killed; -1 while it runs or before a start.
    Integer GetExitCode() const { return FExitCode; }
    // 0 when no child runs.
    Integer GetProcessId() const { return FPid; }
    // Asks the child to end (SIGTERM), gives it GraceMs, then kills it
    // (SIGKILL); returns once it has ended. Nothing when none runs.
    void Stop(Cardinal GraceMs = 2000);

private:
    void Reaped(int Status);

    Integer FPid = 0;
    Integer FExitCode = -1;
};
