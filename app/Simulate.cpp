/*
 * Turns the command line's request for a simulated device into a running child process whose link
 * stands in an environment variable. StartSimulation drives the steps and goes on to prepare the
 * files even when the child fails. The TStationSimulation object owns both child and folder, so it
 * has to outlive the use of the link.
 */
#include "app/Simulate.h"

#include "app/MainApp.h"
#include "platform/controls/Application.h"
#include "platform/db/SqliteCreate.h"
#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

const char* const SimulatedDisplayFile = "-1.5\r\n1.5\r\n-1.5\r\n1.5\r\n0\r\n1\r\n8\r\n";

// Only the first argument counts: `station --simulate --a b` gives {"--a", "b"}. On false the
// vector keeps what it held.
bool SimulateRequested(std::vector<String>& DevsimOptions)
{
    if (ParamCount() < 1 || ParamStr(1) != "--simulate")
        return false;
    DevsimOptions.clear();
    for (Integer i = 2; i <= ParamCount(); ++i)
        DevsimOptions.push_back(ParamStr(i));
    return true;
}

String DevsimPath()
{
    const String folder = ExtractFilePath(Application->GetExeName());
    const String beside = folder + "devsim";
    if (FileExists(beside))
        return beside;
    return ExpandFileName(folder + "../tools/devsim/devsim");
}

TStationSimulation::~TStationSimulation()
{
    // The child goes first, since its link and output file lie in the folder removed next.
    FDevsim.Stop();
    RemoveFolder();
}

void TStationSimulation::RemoveFolder()
{
    // An empty FFolder means no folder is owned, so a repeated call, as from the destructor after
    // a failed Start, does nothing.
    if (FFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
    FFolder.clear();
}

bool TStationSimulation::Start(const std::vector<String>& DevsimOptions, String& Reason)
{
    const String program = DevsimPath();
    if (!FileExists(program)) {
        Reason = "there is no devsim at " + program;
        return false;
    }
    String folder = (std::filesystem::temp_directory_path() / "station-sim-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so `folder` holds the real path from
    // here on.
    if (!::mkdtemp(folder.data())) {
        Reason = "no temporary folder";
        return false;
    }
    FFolder = folder;
    FLinkPath = folder + "/device";
    const String output = folder + "/devsim.out";
    std::vector<String> arguments = {"--link", FLinkPath, "--quiet", "--wave", "sine"};
    arguments.insert(arguments.end(), DevsimOptions.begin(), DevsimOptions.end());
    if (!FDevsim.Start(program, arguments, output, Reason)) {
        RemoveFolder();
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(LinkWaitMs);
    // Ends at the link, the child's exit or the deadline, whichever comes first, so an early exit
    // does not cost the full wait.
    while (!FileExists(FLinkPath) && FDevsim.Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!FileExists(FLinkPath)) {
        // Taken before Stop, after which a timeout would look like the child's own exit.
        const bool ended = !FDevsim.Running();
        FDevsim.Stop();
        String said, ignored;
        ReadWholeFile(output, said, ignored);
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
            said.pop_back();
        if (!said.empty())
            Reason = said;
        else if (ended)
            Reason = "devsim ended with code " + IntToStr(FDevsim.GetExitCode());
        else
            Reason = "devsim made no link within 5 s";
        RemoveFolder();
        return false;
    }
    // Only a failure reads devsim's words; a station that is killed then
    // leaves at most an empty folder (devsim removes its link).
    DeleteFile(output);
    const String ports = GetEnvironmentVariable("STATION_SERIAL_PORTS");
    // With "/dev/ttyS0" already set, the value becomes the link, a colon and "/dev/ttyS0".
    SetEnvironmentVariable("STATION_SERIAL_PORTS",
                           ports.empty() ? FLinkPath : FLinkPath + ":" + ports);
    return true;
}

void PrepareSimulatedFiles()
{
    // Each file is checked separately, so existing records and ranges stay untouched.
    if (!FileExists(DatabaseFilePath()))
        CreateDatabaseFile(DatabaseFilePath(), RecordTableSql());
    if (!FileExists(DisplayFilePath()))
        WriteFileAtomically(DisplayFilePath(), SimulatedDisplayFile);
}

void StartSimulation(TStationSimulation& Simulation, const std::vector<String>& DevsimOptions)
{
    String reason;
    if (!Simulation.Start(DevsimOptions, reason))
        Application->MessageBox("The device simulator did not start: " + reason +
                                    "\nThe station starts without it.",
                                "Simulator", MB_ICONWARNING);
    PrepareSimulatedFiles();
}
