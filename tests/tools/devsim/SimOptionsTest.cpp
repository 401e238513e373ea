/*
 * Runs the simulator's command-line parser on argument lists and checks what it leaves in the
 * options and the error text. The calls go through one helper that turns a vector into the count
 * and pointer the parser takes. One long command line is compared field by field, bad ones must
 * fail with an error naming the culprit, and the help flag and usage text are checked last.
 */
#include "tools/devsim/SimOptions.h"

#include <gtest/gtest.h>

namespace {

// The list is passed on as it stands and begins with the first option, not with a program name.
bool Parse(std::vector<const char*> args, TSimOptions& options, std::string& error)
{
    return SimParseOptions(int(args.size()), args.data(), options, error);
}

} // namespace

TEST(SimOptionsTest, OptionsFillTheConfiguration)
{
    TSimOptions options;
    std::string error;
    ASSERT_TRUE(
        Parse({"--address", "12",         "--baud-index",  "4",     "--framing-index", "0",
               "--probes",  "3",          "--wave",        "sine",  "--amplitude",     "500",
               "--wave",    "2:ramp",     "--amplitude",   "3:-70", "--fault",         "crc:3",
               "--fault",   "split",      "--gap",         "40",    "--link",          "/x/y",
               "--log",     "frames.txt", "--reply-delay", "60",    "--paced"},
              options, error))
        << error;
    const TSimDeviceConfig& device = options.Simulator.Device;
    EXPECT_EQ(device.Address, 12);
    EXPECT_EQ(device.BaudIndex, 4);
    EXPECT_EQ(device.FramingIndex, 0);
    EXPECT_EQ(device.ProbeCount, 3);
    EXPECT_EQ(device.DefaultWave.Kind, swSine);
    EXPECT_EQ(device.DefaultWave.Amplitude, 500);
    // The parser makes one wave per probe, by merging the default with each probe's own settings.
    // Probes count from 1 on the command line and from 0 here, so "2:ramp" lands in Waves[1] and
    // "3:-70" in Waves[2].
    ASSERT_EQ(device.Waves.size(), 3u);
    EXPECT_EQ(device.Waves[0].Kind, swSine);   // probe 1 keeps the default
    EXPECT_EQ(device.Waves[1].Kind, swRamp);   // probe 2's own kind ...
    EXPECT_EQ(device.Waves[1].Amplitude, 500); // ... with the default amplitude
    EXPECT_EQ(device.Waves[2].Amplitude, -70);
    ASSERT_EQ(options.Simulator.Faults.size(), 2u);
    EXPECT_EQ(options.Simulator.Faults[0].Kind, sfBadCrc);
    EXPECT_EQ(options.Simulator.Faults[0].Every, 3u);
    EXPECT_EQ(options.Simulator.Faults[1].Kind, sfSplit);
    EXPECT_EQ(options.Simulator.SplitGapMs, 40u);
    EXPECT_EQ(options.Simulator.ReplyDelayMs, 60u);
    EXPECT_TRUE(options.Simulator.PaceLine);
    EXPECT_EQ(options.Simulator.LinkPath, "/x/y");
    EXPECT_EQ(options.LogPath, "frames.txt");
}

TEST(SimOptionsTest, BadArgumentsAreNamed)
{
    struct TCase {
        std::vector<const char*> Args;
        const char* Named;
    };
    // Several values lie just past a limit: 0 and 248 enclose the Modbus addresses 1 to 247, and
    // 16777216 is 2^24, one more than 24 bits can hold. "3x" must fail although it begins with a
    // valid number.
    const TCase cases[] = {
        {{"--address", "0"}, "--address 0"},
        {{"--address", "248"}, "--address 248"},
        {{"--baud-index", "6"}, "--baud-index 6"},
        {{"--probes", "64"}, "--probes 64"},
        {{"--probes", "3x"}, "--probes 3x"},
        {{"--probes"}, "--probes needs a value"},
        {{"--wave", "square"}, "--wave square"},
        {{"--wave", "64:sine"}, "--wave 64:sine"},
        {{"--amplitude", "16777216"}, "--amplitude 16777216"},
        {{"--fault", "smoke"}, "smoke"},
        {{"--fault", "crc:0"}, "crc:0"},
        {{"--colour"}, "--colour"},
        {{"--reply-delay", "-1"}, "--reply-delay -1"},
        {{"--reply-delay", "60001"}, "--reply-delay 60001"},
    };
    for (const TCase& c : cases) {
        // Fresh for each case, so that a message left by an earlier one cannot satisfy the search
        // below.
        TSimOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.Args, options, error)) << c.Named;
        EXPECT_NE(error.find(c.Named), std::string::npos) << error;
    }
}

TEST(SimOptionsTest, HelpNamesEveryOption)
{
    TSimOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--help"}, options, error));
    EXPECT_TRUE(options.Help);
    const std::string usage = SimUsage("devsim");
    for (const char* option : {"--address", "--baud-index", "--framing-index", "--probes", "--wave",
                               "--amplitude", "--link", "--fault", "--log", "--reply-delay"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
