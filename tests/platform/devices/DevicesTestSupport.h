#pragma once
// Helpers of the devices tests: the event loop, a temporary folder and
// environment variables restored at the end of a test.

#include "tools/devsim/DeviceSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <fstream>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// The application object that serial events need, made once per test binary.
inline void EnsureEventLoop()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_devices";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Runs the event loop (and the simulator, when given) until `done` holds.
// The deadline is a safety net for a broken run; a working one ends as soon
// as the bytes have passed.
inline bool PumpUntil(const std::function<bool()>& done, TDeviceSimulator* simulator = nullptr,
                      int deadlineMs = 5000)
{
    EnsureEventLoop();
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > deadlineMs)
            return false;
        if (simulator)
            simulator->Step(std::uint64_t(clock.elapsed()), 1);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!simulator)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the event loop for a while: for checking that something does NOT happen.
inline void PumpFor(int milliseconds, TDeviceSimulator* simulator = nullptr)
{
    PumpUntil([] { return false; }, simulator, milliseconds);
}

class TTempDir {
public:
    TTempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "station-devices-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            FPath = pattern;
    }
    ~TTempDir()
    {
        std::error_code ignored;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, ignored);
    }
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

inline void WriteTestFile(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

// For the permission cases, which root would pass: the user "nobody".
inline const passwd* UnprivilegedUser()
{
    const passwd* user = getpwnam("nobody");
    return user && user->pw_uid != 0 ? user : nullptr;
}

inline bool CanDropPrivileges()
{
    return geteuid() != 0 || UnprivilegedUser() != nullptr;
}

// In a child process only: there is no way back.
inline void DropPrivileges()
{
    const passwd* user = UnprivilegedUser();
    if (!user || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 ||
        setuid(user->pw_uid) != 0)
        std::_Exit(3);
}

class TEnvGuard {
public:
    TEnvGuard(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TEnvGuard()
    {
        if (FOld)
            setenv(FName.c_str(), FOld->c_str(), 1);
        else
            unsetenv(FName.c_str());
    }

private:
    std::string FName;
    std::optional<std::string> FOld;
};
