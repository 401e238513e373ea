#pragma once
// The command line of the devsim command.

#include "tools/devsim/DeviceSimulator.h"

#include <string>

struct TSimOptions {
    TSimulatorConfig Simulator;
    std::string LogPath = "-"; // "-" standard output, "" no log
    bool Help = false;
};

// Reads the arguments after the program name. False with a message naming
// the offending argument when one is unknown, lacks its value or is out of
// range.
bool SimParseOptions(int argc, const char* const* argv, TSimOptions& options, std::string& error);

// The --help text.
std::string SimUsage(const std::string& program);
