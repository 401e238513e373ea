#pragma once
// `station --simulate [devsim options]`: the station on a simulated device
// for a newcomer. The devsim command of the same build runs as a child with
// a link in a private temporary folder, its sine waves and the options
// given; the link comes first in STATION_SERIAL_PORTS, so the open button
// finds the device on its own. A missing Db.mdb (an empty DataTab) and a
// missing xs.txt (ranges of +-1.5 mm) are made; set.txt never. devsim ends
// with the station.

#include "platform/rtl/Process.h"
#include "platform/rtl/System.h"

#include <vector>

// The arguments after a first argument "--simulate"; false without it.
bool SimulateRequested(std::vector<String>& DevsimOptions);

// devsim beside the station, else where the build tree puts it.
String DevsimPath();

// The display file a simulated run starts with.
extern const char* const SimulatedDisplayFile;

class TStationSimulation {
public:
    TStationSimulation() = default;
    // Ends devsim and removes its folder.
    ~TStationSimulation();
    TStationSimulation(const TStationSimulation&) = delete;
    TStationSimulation& operator=(const TStationSimulation&) = delete;

    // Starts devsim and waits up to LinkWaitMs (real time) for its link;
    // false with the reason when it does not come (devsim's own words when
    // it said any). On success the link leads STATION_SERIAL_PORTS.
    bool Start(const std::vector<String>& DevsimOptions, String& Reason);
    String GetLinkPath() const { return FLinkPath; }
    bool Running() { return FDevsim.Running(); }
    Integer GetProcessId() const { return FDevsim.GetProcessId(); }

    static constexpr Cardinal LinkWaitMs = 5000;

private:
    void RemoveFolder();

    TChildProcess FDevsim;
    String FFolder;
    String FLinkPath;
};

// Makes the missing Db.mdb and xs.txt beside the program.
void PrepareSimulatedFiles();

// What main runs for --simulate: starts the simulation (a box says why when
// it cannot, and the station starts without it) and prepares the files.
void StartSimulation(TStationSimulation& Simulation, const std::vector<String>& DevsimOptions);
