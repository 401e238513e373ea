// devsim: the measuring device on a pseudo-terminal, for a person to run
// beside the station.

#include "tools/devsim/DeviceSimulator.h"
#include "tools/devsim/SimOptions.h"

#include <chrono>
#include <csignal>
#include <exception>
#include <fstream>
#include <iostream>

namespace {

// The type a signal handler may portably write; volatile makes the loop's check read it afresh.
volatile std::sig_atomic_t StopRequested = 0;

// Sets a flag and nothing else, since little is allowed inside a handler. SimServe learns of it
// through the callback given in main().
void RequestStop(int)
{
    StopRequested = 1;
}

// The first call fixes the zero point. The steady clock keeps the time from jumping when the
// system clock is set.
std::uint64_t MillisecondsSinceStart()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count());
}

} // namespace

// Exits with 2 for a bad command line, 1 when the log or the simulator fails, and 0 after help or
// a requested stop.
int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? argv[0] : "devsim";
    TSimOptions options;
    std::string error;
    if (!SimParseOptions(argc - 1, argv + 1, options, error)) {
        std::cerr << program << ": " << error << '\n';
        return 2;
    }
    if (options.Help) {
        std::cout << SimUsage(program);
        return 0;
    }

    // Declared outside the try block so that the stream outlives the simulator, which is handed a
    // pointer to it.
    std::ofstream logFile;
    std::ostream* log = nullptr;
    if (options.LogPath == "-") {
        log = &std::cout;
    } else if (!options.LogPath.empty()) {
        // Appending keeps the frames of earlier runs.
        logFile.open(options.LogPath, std::ios::app);
        if (!logFile) {
            std::cerr << program << ": cannot write the log " << options.LogPath << '\n';
            return 1;
        }
        log = &logFile;
    }

    try {
        TDeviceSimulator simulator(options.Simulator);
        simulator.SetLogStream(log);
        const TSimDeviceConfig& device = options.Simulator.Device;
        const TSimFraming framing = SimFramings[device.FramingIndex];
        // The closing std::endl flushes, so the port name shows before serving starts, even
        // through a pipe.
        std::cout << "devsim: port " << simulator.GetSlavePath();
        if (!options.Simulator.LinkPath.empty())
            std::cout << " (link " << options.Simulator.LinkPath << ")";
        // Without the cast to int the address would print as a character.
        std::cout << ": address " << int(device.Address) << ", " << SimBaudRates[device.BaudIndex]
                  << " baud, 8," << framing.Parity << ',' << framing.StopBits << ", "
                  << device.ProbeCount << " probes" << std::endl;

        // With these handlers, Ctrl+C ends SimServe through its callback instead of killing the
        // process, so the simulator's destructor runs on leaving the block.
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        SimServe(simulator, MillisecondsSinceStart, [] { return StopRequested != 0; });
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
