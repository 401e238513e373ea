#pragma once
// The machine's serial ports, as the station lists them for its port box:
// the stand-in for the device map the registry kept of them
// (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM).
//
// The list is made afresh at every call:
//   1. the paths named in the environment variable STATION_SERIAL_PORTS,
//      colon-separated, in their order (how a pseudo-terminal or a port that
//      the system does not enumerate is offered; listed whether it exists or
//      not, as asked);
//   2. the ports the system enumerates (/dev/ttyUSB0, /dev/ttyS0 ...), in
//      natural order of their paths, leaving out those already named; none
//      when STATION_SERIAL_PORTS_ONLY is set to anything but "" or "0" (so
//      that a test or a simulator run sees only the ports it named).
// Each port is a value of the device map: its name is "\Device\" followed by
// the path below /dev (or the file name for a path elsewhere), made unique
// with "#2", "#3" ...; its data is the port's path.

#include "platform/rtl/System.h"

#include <vector>

struct TSerialPortEntry {
    String ValueName; // "\Device\ttyUSB0"
    String Path;      // "/dev/ttyUSB0"
};

std::vector<TSerialPortEntry> GetSerialPortEntries();

// The paths alone, in the same order.
std::vector<String> GetSerialPortPaths();
