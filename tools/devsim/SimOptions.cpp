/*
 * Turns the command line into a TSimOptions and supplies the usage text. The arguments are walked
 * once from left to right: most options go straight into the result, while wave and amplitude
 * settings are queued and applied after the walk, because their effect depends on which probes
 * they address. The first bad argument ends parsing with a message, leaving whatever was stored
 * before it. Asking for help only sets a flag, so a later bad argument still fails.
 */
#include "tools/devsim/SimOptions.h"

#include <stdexcept>

namespace {

// A whole decimal number within min .. max.
bool ParseNumber(const std::string& text, long min, long max, long& value)
{
    // stol stops at the first character that is not part of the number and reports how far it got,
    // which lets the last line reject "12x" (2 of 3 characters used).
    std::size_t used = 0;
    try {
        value = std::stol(text, &used, 10);
    } catch (const std::exception&) {
        // stol throws for text without digits, the empty string included, and for numbers too
        // large for a long; both count as an ordinary bad value here.
        return false;
    }
    // An out-of-range number has already been stored in `value` by now, so callers may use it only
    // after a true result.
    return used == text.size() && value >= min && value <= max;
}

// "[P:]VALUE": probe P (1 .. 63) or, without it, every probe (probe 0).
bool SplitProbe(const std::string& text, int& probe, std::string& value)
{
    // "3:sine" gives probe 3 and "sine"; plain "sine" gives probe 0. "3:" passes with an empty
    // value, which the caller's own check of the value then rejects.
    const std::size_t colon = text.find(':');
    probe = 0;
    value = text;
    if (colon == std::string::npos)
        return true;
    long number = 0;
    // The lower limit is 1 so that "0:sine" fails: 0 is kept as the internal mark for a setting
    // without a prefix.
    if (!ParseNumber(text.substr(0, colon), 1, SimMaxProbes, number))
        return false;
    probe = int(number);
    value = text.substr(colon + 1);
    return true;
}

// Finds the wave a setting has to change, growing the list on demand. With an empty list, probe 3
// makes three copies of DefaultWave and yields the last, index 2, since probes count from 1 here.
// Growing may move the elements, so a reference from an earlier call must not be kept.
TSimWave& WaveOf(TSimDeviceConfig& device, int probe)
{
    if (probe == 0)
        return device.DefaultWave;
    if (device.Waves.size() < std::size_t(probe))
        device.Waves.resize(probe, device.DefaultWave);
    return device.Waves[probe - 1];
}

} // namespace

bool SimParseOptions(int argc, const char* const* argv, TSimOptions& options, std::string& error)
{
    TSimDeviceConfig& device = options.Simulator.Device;
    // One queued --wave or --amplitude. IsKind tells which of Kind and Amplitude carries the
    // value; the other holds a filler that is never applied. Probe 0 means all probes.
    struct TProbeSetting {
        int Probe;
        bool IsKind;
        TSimWaveKind Kind;
        long Amplitude;
    };
    std::vector<TProbeSetting> probeSettings;

    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        // Advancing `i` here keeps the loop from reading the value as the next option. The
        // argument is taken whatever it looks like, which is what lets a negative amplitude such
        // as -500 through.
        const auto needValue = [&](std::string& value) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Joins fetching and range check for the plain numeric options. `error` is set on either
        // failure, so the branches below just return false.
        const auto number = [&](long min, long max, long& value) {
            std::string text;
            if (!needValue(text))
                return false;
            if (!ParseNumber(text, min, max, value)) {
                error = option + " " + text + ": expected a number from " + std::to_string(min) +
                        " to " + std::to_string(max);
                return false;
            }
            return true;
        };
        long value = 0;
        std::string text;
        if (option == "--help" || option == "-h") {
            options.Help = true;
        } else if (option == "--address") {
            if (!number(1, 247, value))
                return false;
            device.Address = std::uint8_t(value);
        } else if (option == "--baud-index") {
            // main() indexes SimBaudRates with this number, and SimFramings with the framing
            // index, without checking again, so these limits must stay within both tables.
            if (!number(0, 5, value))
                return false;
            device.BaudIndex = int(value);
        } else if (option == "--framing-index") {
            if (!number(0, 5, value))
                return false;
            device.FramingIndex = int(value);
        } else if (option == "--probes") {
            if (!number(0, SimMaxProbes, value))
                return false;
            device.ProbeCount = int(value);
        } else if (option == "--period") {
            if (!number(1, 3600000, value))
                return false;
            device.PeriodMs = std::uint32_t(value);
        } else if (option == "--wave" || option == "--amplitude") {
            int probe = 0;
            if (!needValue(text))
                return false;
            std::string item;
            if (!SplitProbe(text, probe, item)) {
                // The limit is spelled out in the text and has to follow SimMaxProbes if that
                // changes.
                error = option + " " + text + ": the probe before ':' must be 1 to 63";
                return false;
            }
            if (option == "--wave") {
                const auto kind = SimWaveKindFromName(item);
                if (!kind) {
                    error = option + " " + text + ": expected constant, sine, ramp or noise";
                    return false;
                }
                probeSettings.push_back({probe, true, *kind, 0});
            } else {
                // The sign is allowed: a negative amplitude turns a sine or ramp upside down. The
                // message repeats SimMaxMagnitude in decimal, 0xFFFFFF = 16777215.
                if (!ParseNumber(item, -SimMaxMagnitude, SimMaxMagnitude, value)) {
                    error = option + " " + text + ": expected counts from -16777215 to 16777215";
                    return false;
                }
                probeSettings.push_back({probe, false, swConstant, value});
            }
        } else if (option == "--fault") {
            TSimFault fault;
            // The order matters: `text` is filled by needValue before SimParseFault reads it, and
            // a missing value skips the parse.
            if (!needValue(text) || !SimParseFault(text, fault, error))
                return false;
            // Each --fault adds an entry, in command-line order, where most other options
            // overwrite their earlier value.
            options.Simulator.Faults.push_back(fault);
        } else if (option == "--gap") {
            if (!number(0, 60000, value))
                return false;
            options.Simulator.SplitGapMs = std::uint32_t(value);
        } else if (option == "--reply-delay") {
            if (!number(0, 60000, value))
                return false;
            options.Simulator.ReplyDelayMs = std::uint32_t(value);
        } else if (option == "--paced") {
            options.Simulator.PaceLine = true;
        } else if (option == "--any-setting") {
            // The option is the inverse of the field: naming it switches the check off.
            options.Simulator.CheckLine = false;
        } else if (option == "--link") {
            if (!needValue(options.Simulator.LinkPath))
                return false;
        } else if (option == "--log") {
            if (!needValue(options.LogPath))
                return false;
        } else if (option == "--quiet") {
            // An empty path means no log. --quiet and --log write the same field, so the later of
            // the two wins.
            options.LogPath.clear();
        } else {
            error = "unknown option " + option + " (see --help)";
            return false;
        }
    }

    // Settings for all probes first: a probe's own wave starts as a copy of them.
    for (const bool allProbes : {true, false}) {
        // Two passes over the same queue. With "--wave 3:sine --amplitude 500", the first pass
        // sets the default amplitude to 500, and the second creates probe 3 from that default and
        // makes it a sine, so the order typed doesn't matter. Within a pass the typed order holds,
        // and the last setting for the same probe and property wins.
        for (const TProbeSetting& setting : probeSettings) {
            if ((setting.Probe == 0) != allProbes)
                continue;
            TSimWave& wave = WaveOf(device, setting.Probe);
            if (setting.IsKind)
                wave.Kind = setting.Kind;
            else
                wave.Amplitude = std::int32_t(setting.Amplitude);
        }
    }
    return true;
}

// Only the program name is inserted; the rest is one fixed raw string. The defaults and ranges it
// quotes are plain text, so a change to the parser or to a default must be repeated here by hand.
std::string SimUsage(const std::string& program)
{
    return "Usage: " + program + R"( [options]

Plays the measuring device on a pseudo-terminal until interrupted. Open the
printed port (or the --link path) from the station, for example by naming it
in STATION_SERIAL_PORTS.

Device:
  --address N          bus address, 1 to 247 (default 1)
  --baud-index N       0 9600, 1 19200, 2 38400, 3 57600, 4 115200, 5 4800 (default 1)
  --framing-index N    8 data bits and 0 N,2  1 O,1  2 E,1  3 N,1  4 O,2  5 E,2 (default 2)
  --probes N           connected probes, 0 to 63 (default 8)
  --wave [P:]KIND      constant, sine, ramp or noise, for probe P or all (default constant)
  --amplitude [P:]N    counts, for probe P or all (default 1000)
  --period MS          period of sine and ramp (default 4000)
  --any-setting        answer whatever baud rate and stop bits the station uses
  --reply-delay MS     answer each request MS after it came (default 0)
  --paced              bytes take their time on the line (baud rate and framing):
                       a reply starts after the request and arrives in parts

Faults (repeatable; :N strikes every N-th reply only):
  --fault silence[:N]    no reply
  --fault crc[:N]        reply with a corrupted CRC
  --fault split[:N]      reply in two parts, --gap MS apart (default 20)
  --fault exception[:N]  exception reply (code 4) instead
  --fault foreign[:N]    reply from another address
  --fault glued[:N]      reply held back and sent together with the next one
  --fault garbage[:N]    noise of the reply's length instead
  --fault overcount[:N]  readings reply claiming 250 bytes, with a good CRC
  --fault trickle[:N]    reply one byte every --gap MS

Output:
  --link PATH          create a symbolic link PATH to the port
  --log FILE           log every frame to FILE ("-" standard output, the default)
  --quiet              no frame log
  --help               this text
)";
}
