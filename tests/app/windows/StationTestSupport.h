#pragma once
// What the station's window tests share: a clean shared state, a program
// folder of the test's own, only the test's serial ports, and the device
// simulator running on the harness's virtual clock.

#include "app/Fifo.h"
#include "app/SharedState.h"
#include "platform/controls/TestHarness.h"
#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "tools/devsim/DeviceSimulator.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Steps a TDeviceSimulator at every stop of the virtual clock, after the
// harness has pumped (it listens first): the station's frames have left
// its port by then, as QSerialPort writes in the event loop. A reply is
// waited for until the station's side can read it, so that the next pump
// sees it.
class TSimOnClock final : public TClockListener {
public:
    TSimOnClock(TVirtualClock& clock, TDeviceSimulator& sim) : FClock(clock), FSim(sim)
    {
        FClock.AddListener(this);
    }
    ~TSimOnClock() override { FClock.RemoveListener(this); }
    TSimOnClock(const TSimOnClock&) = delete;
    TSimOnClock& operator=(const TSimOnClock&) = delete;

    std::optional<UInt64> NextDue() const override
    {
        if (FSim.HasPendingOutput())
            return FSim.NextOutputDue();
        return std::nullopt;
    }

    void ClockAdvanced() override
    {
        const std::uint64_t sent = FSim.GetBytesSent();
        // The kernel hands bytes over a moment after the write: a short
        // real wait, cut short when bytes come.
        // A turn for output that falls due now (the parts of a paced reply)
        // does not wait: the station has to read them first.
        const UInt64 now = FClock.GetTickCount64();
        const bool due = FSim.HasPendingOutput() && FSim.NextOutputDue() <= now;
        FSim.Step(now, due ? 0 : WaitMs);
        if (FSim.GetBytesSent() != sent)
            FSim.WaitDelivered(1000);
    }

    static constexpr int WaitMs = 15;

private:
    TVirtualClock& FClock;
    TDeviceSimulator& FSim;
};

// A device of `Probes` at `BaudIndex` (0 9600, 5 4800), N,8,2, reading a
// ramp, its bytes at the line's pace when `Paced`.
inline TSimulatorConfig SimDevice(int Probes, int BaudIndex, bool Paced)
{
    TSimulatorConfig config;
    config.Device.ProbeCount = Probes;
    config.Device.BaudIndex = BaudIndex;
    config.Device.FramingIndex = 0;
    config.Device.DefaultWave = {swRamp, 100000};
    config.PaceLine = Paced;
    return config;
}

// Sets an environment variable for a scope.
class TStationEnv {
public:
    TStationEnv(const char* name, const std::string& value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~TStationEnv()
    {
        if (FOld)
            setenv(FName.c_str(), FOld->c_str(), 1);
        else
            unsetenv(FName.c_str());
    }
    TStationEnv(const TStationEnv&) = delete;
    TStationEnv& operator=(const TStationEnv&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

// A program folder and a configuration folder of the test's own, the shared
// state at its initial values with the start-up's read interval, and no
// serial port but those the test names.
class TStationScope {
public:
    TStationScope()
    {
        // A fresh name every time: a folder a killed run left behind under a
        // process number the system hands out again must not be met.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "station-app-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a test folder under " + pattern);
        FDir = pattern;
        std::filesystem::create_directories(FDir / "bin");
        SetModuleFileName((FDir / "bin" / "station").string());
        SetStationConfigDir((FDir / "config").string());
        SharedState = TSharedState{};
        RxFifo = TFifo{};
        ReadInterval = 100.0f;
    }
    ~TStationScope()
    {
        SetModuleFileName("");
        SetStationConfigDir("");
        std::error_code error;
        std::filesystem::permissions(FDir / "bin", std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(FDir, error);
    }
    TStationScope(const TStationScope&) = delete;
    TStationScope& operator=(const TStationScope&) = delete;

    String ProgramDir() const { return (FDir / "bin").string() + "/"; }
    String SettingsPath() const { return ProgramDir() + "set.txt"; }

private:
    std::filesystem::path FDir;
    TStationEnv FOnlyOurPorts{"STATION_SERIAL_PORTS_ONLY", "1"};
    TStationEnv FNoPorts{"STATION_SERIAL_PORTS", ""};
};

// The ports the next device-link window lists, in order.
inline void SetStationPorts(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "" : ":") + path;
    setenv("STATION_SERIAL_PORTS", text.c_str(), 1);
}
