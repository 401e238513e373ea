// The device model alone: its answers to requests, byte for byte.

#include "tools/devsim/SimDevice.h"

#include <gtest/gtest.h>

namespace {

// Appends the CRC to a body, so a test spells out only the bytes it is about. Handle takes whole
// frames, but the replies it returns are compared without a CRC, which is added when they are
// sent.
TSimBytes Frame(std::initializer_list<std::uint8_t> body)
{
    TSimBytes frame(body);
    SimAppendCrc(frame);
    return frame;
}

// Builds a device at address 7 whose probes each show a fixed value, so readings do not depend on
// the time passed in. The probe count is the length of the list; an empty list gives a device with
// no probes.
TSimDeviceConfig ConstantProbes(std::initializer_list<std::int32_t> values)
{
    TSimDeviceConfig config;
    config.Address = 7;
    config.BaudIndex = 1;
    config.FramingIndex = 2;
    config.ProbeCount = int(values.size());
    for (const std::int32_t value : values)
        config.Waves.push_back({swConstant, value});
    return config;
}

} // namespace

TEST(SimProtocolTest, CrcMatchesTheModbusCheckValueAndTheKnownFrames)
{
    const std::string check = "123456789";
    EXPECT_EQ(SimCrc16({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0x4B37);
    // Frames the station is known to send, CRC included.
    const TSimBytes query = {0xFF, 0x03, 0x02, 0x00, 0x00, 0x04, 0x50, 0x6F};
    const TSimBytes poll = {0x80, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0x5A, 0x6B};
    const TSimBytes zero = {0x01, 0x06, 0x00, 0x00, 0xAB, 0x56, 0x76, 0xC4};
    for (const TSimBytes& frame : {query, poll, zero})
        EXPECT_TRUE(SimCrcValid(frame)) << SimHex(frame);
    TSimBytes broken = query;
    broken[3] ^= 1;
    EXPECT_FALSE(SimCrcValid(broken));
    EXPECT_FALSE(SimCrcValid(TSimBytes{0x01, 0x02, 0x03}));
}

// Zero means that more bytes are needed to tell the length, -1 that the function cannot be sized.
// For function 0x10 the seventh byte decides: 7 bytes up to and including it, 0x0C (12) of data
// and 2 of CRC make 21.
TEST(SimProtocolTest, RequestLengthFollowsTheFunction)
{
    EXPECT_EQ(SimRequestLength(TSimBytes{0x01}), 0);
    EXPECT_EQ(SimRequestLength(TSimBytes{0x01, 0x03}), 8);
    EXPECT_EQ(SimRequestLength(TSimBytes{0x01, 0x06}), 8);
    EXPECT_EQ(SimRequestLength(TSimBytes{0x01, 0x10, 0x03, 0x00, 0x00, 0x06}), 0);
    EXPECT_EQ(SimRequestLength(TSimBytes{0x01, 0x10, 0x03, 0x00, 0x00, 0x06, 0x0C}), 21);
    EXPECT_EQ(SimRequestLength(TSimBytes{0x01, 0x04, 0x00}), -1);
}

TEST(SimDeviceTest, ParameterQueryIsAnsweredAtAddress255AndAtItsOwn)
{
    TSimDevice device(ConstantProbes({1, 2, 3}));
    const TSimResponse at255 = device.Handle(Frame({0xFF, 0x03, 0x02, 0x00, 0x00, 0x04}), 0);
    ASSERT_TRUE(at255.Answer);
    // The byte count 8 covers four registers of two bytes from 0x0200 on: address, baud index,
    // framing index and probe count.
    EXPECT_EQ(at255.Reply, (TSimBytes{0xFF, 0x03, 0x08, 0x00, 7, 0x00, 1, 0x00, 2, 0x00, 3}));
    const TSimResponse own = device.Handle(Frame({7, 0x03, 0x02, 0x01, 0x00, 0x02}), 0);
    ASSERT_TRUE(own.Answer);
    EXPECT_EQ(own.Reply, (TSimBytes{7, 0x03, 0x04, 0x00, 1, 0x00, 2}));

    // Another address, or anything but the parameter query at 255: silence.
    EXPECT_FALSE(device.Handle(Frame({8, 0x03, 0x02, 0x00, 0x00, 0x04}), 0).Answer);
    EXPECT_FALSE(device.Handle(Frame({0xFF, 0x03, 0x00, 0x00, 0xFF, 0xFF}), 0).Answer);
    EXPECT_FALSE(device.Handle(Frame({0xFF, 0x06, 0x02, 0x00, 0x00, 0x09}), 0).Answer);
}

// A count of 0xFFFF from register 0 asks for all probes. Each takes four bytes: a sign byte, 1 for
// negative, then 24 bits of magnitude, so -1234 is 01 00 04 D2 and not two's complement. Three
// probes give the byte count 12.
TEST(SimDeviceTest, PollAnswersEveryProbeInSignAndMagnitude)
{
    TSimDevice device(ConstantProbes({1234, -1234, 0x123456}));
    const TSimResponse poll = device.Handle(Frame({7, 0x03, 0x00, 0x00, 0xFF, 0xFF}), 0);
    ASSERT_TRUE(poll.Answer);
    EXPECT_EQ(poll.Reply, (TSimBytes{7, 0x03, 12,               //
                                     0x00, 0x00, 0x04, 0xD2,    // +1234
                                     0x01, 0x00, 0x04, 0xD2,    // -1234
                                     0x00, 0x12, 0x34, 0x56})); // 24-bit magnitude

    TSimDevice none(ConstantProbes({}));
    EXPECT_EQ(none.Handle(Frame({7, 0x03, 0x00, 0x00, 0xFF, 0xFF}), 0).Reply,
              (TSimBytes{7, 0x03, 0}));
}

TEST(SimDeviceTest, ZeroCommandZeroesOneProbeOrAll)
{
    TSimDevice device(ConstantProbes({100, 200, 300}));
    // Each probe spans two registers, so register 2 is the second probe, index 1. The command must
    // carry the value 0xAB56; register 0x0800 further down stands for all probes at once.
    const TSimBytes zeroSecond = Frame({7, 0x06, 0x00, 0x02, 0xAB, 0x56});
    const TSimResponse reply = device.Handle(zeroSecond, 0);
    ASSERT_TRUE(reply.Answer);
    EXPECT_EQ(reply.Reply, TSimBytes(zeroSecond.begin(), zeroSecond.begin() + 6)); // the echo
    EXPECT_EQ(device.Reading(0, 0), 100);
    EXPECT_EQ(device.Reading(1, 0), 0);

    ASSERT_TRUE(device.Handle(Frame({7, 0x06, 0x08, 0x00, 0xAB, 0x56}), 0).Answer);
    for (int probe = 0; probe < 3; ++probe)
        EXPECT_EQ(device.Reading(probe, 0), 0) << probe;
}

TEST(SimDeviceTest, SineZeroedAtOneMomentFollowsItsWaveFromThere)
{
    TSimDeviceConfig config = ConstantProbes({0});
    config.Waves[0] = {swSine, 1000};
    config.PeriodMs = 4000;
    TSimDevice device(config);
    device.Handle(Frame({7, 0x06, 0x00, 0x00, 0xAB, 0x56}), 1000); // the sine's top
    EXPECT_EQ(device.ZeroOffset(0), 1000);
    EXPECT_EQ(device.Reading(0, 1000), 0);
    // Zeroing stored the wave's value at that moment as a fixed offset: 1000, a quarter into the
    // 4000 ms period. At three quarters the wave is at -1000, so the reading is -1000 - 1000 =
    // -2000.
    EXPECT_EQ(device.Reading(0, 3000), -2000);
}

// Channels count from 1 and take six registers each from 0x0300 on, two per limit: channel 3
// starts at 0x0300 + 2 * 6 = 0x030C. The reply repeats the start and the count but not the data.
TEST(SimDeviceTest, LimitBlocksAreStoredPerChannelAndForAll)
{
    TSimDevice device(ConstantProbes({0}));
    // Channel 3: preset 1000, upper 2500, lower -1234.
    const TSimBytes channel3 =
        Frame({7, 0x10, 0x03, 0x0C, 0x00, 0x06, 0x0C, //
               0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x09, 0xC4, 0x01, 0x00, 0x04, 0xD2});
    const TSimResponse reply = device.Handle(channel3, 0);
    ASSERT_TRUE(reply.Answer);
    EXPECT_EQ(reply.Reply, (TSimBytes{7, 0x10, 0x03, 0x0C, 0x00, 0x06}));
    EXPECT_EQ(device.LimitBlock(3), (TSimLimitBlock{1000, 2500, -1234}));
    EXPECT_EQ(device.LimitBlock(2), TSimLimitBlock{});

    const TSimBytes all =
        Frame({7, 0x10, 0x08, 0x01, 0x00, 0x06, 0x0C, //
               0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x07});
    ASSERT_TRUE(device.Handle(all, 0).Answer);
    EXPECT_EQ(device.AllChannelsBlock(), (TSimLimitBlock{5, 6, 7}));
    EXPECT_EQ(device.LimitBlock(1), (TSimLimitBlock{5, 6, 7}));
    // The device has a single probe, yet the write to all channels reaches channel 60: limit
    // blocks are not bounded by the probe count.
    EXPECT_EQ(device.LimitBlock(60), (TSimLimitBlock{5, 6, 7}));
}

TEST(SimDeviceTest, SettingsTakeEffectOnlyAfterTheReply)
{
    TSimDevice device(ConstantProbes({0}));
    const TSimResponse reply = device.Handle(Frame({7, 0x06, 0x02, 0x00, 0x00, 0x09}), 0);
    ASSERT_TRUE(reply.Answer);
    EXPECT_EQ(reply.Reply[0], 7); // answered from the old address
    EXPECT_EQ(device.GetAddress(), 7);
    // A written setting stays pending until this call, so the reply can still leave from the old
    // address. Requests after it must use address 9. One call applies several pending writes, as
    // the baud and framing indexes below show.
    device.CommitSettings();
    EXPECT_EQ(device.GetAddress(), 9);

    device.Handle(Frame({9, 0x06, 0x02, 0x01, 0x00, 0x04}), 0);
    device.Handle(Frame({9, 0x06, 0x02, 0x02, 0x00, 0x05}), 0);
    device.CommitSettings();
    EXPECT_EQ(device.GetBaudIndex(), 4);
    EXPECT_EQ(device.GetFramingIndex(), 5);
    EXPECT_TRUE(device.AcceptsLine({115200, 2}));
    EXPECT_FALSE(device.AcceptsLine({115200, 1}));
}

TEST(SimDeviceTest, UnsupportedRequestsGetTheirExceptionCode)
{
    struct TCase {
        const char* Name;
        TSimBytes Request;
        std::uint8_t Code;
    };
    // The device below has two probes, so registers 0 to 3 exist: two registers from 3 on run past
    // the end, register 1 is the inside of the first probe, and register 4 would begin a third.
    const TCase cases[] = {
        {"function 4", Frame({7, 0x04, 0x00, 0x00, 0x00, 0x01}), SimIllegalFunction},
        {"read past the probes", Frame({7, 0x03, 0x00, 0x03, 0x00, 0x02}), SimIllegalAddress},
        {"read count 0", Frame({7, 0x03, 0x02, 0x00, 0x00, 0x00}), SimIllegalValue},
        {"zero with another value", Frame({7, 0x06, 0x00, 0x00, 0x12, 0x34}), SimIllegalValue},
        {"zero an odd register", Frame({7, 0x06, 0x00, 0x01, 0xAB, 0x56}), SimIllegalAddress},
        {"zero a missing probe", Frame({7, 0x06, 0x00, 0x04, 0xAB, 0x56}), SimIllegalAddress},
        {"baud index 6", Frame({7, 0x06, 0x02, 0x01, 0x00, 0x06}), SimIllegalValue},
        {"address 0", Frame({7, 0x06, 0x02, 0x00, 0x00, 0x00}), SimIllegalValue},
        {"write the spare register", Frame({7, 0x06, 0x02, 0x03, 0x00, 0x00}), SimIllegalAddress},
        {"limit block off its grid",
         Frame({7, 0x10, 0x03, 0x01, 0x00, 0x06, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         SimIllegalAddress},
        {"limit block of 2 registers", Frame({7, 0x10, 0x03, 0x00, 0x00, 0x02, 0x04, 0, 0, 0, 0}),
         SimIllegalValue},
    };
    TSimDevice device(ConstantProbes({1, 2}));
    for (const TCase& c : cases) {
        const TSimResponse response = device.Handle(c.Request, 0);
        ASSERT_TRUE(response.Answer) << c.Name;
        EXPECT_EQ(response.Reply, (TSimBytes{7, std::uint8_t(c.Request[1] | 0x80), c.Code}))
            << c.Name;
    }
    // Had a refused write left a pending setting behind, this call would bring it into force;
    // address and baud index must still be as configured.
    device.CommitSettings();
    EXPECT_EQ(device.GetAddress(), 7);
    EXPECT_EQ(device.GetBaudIndex(), 1);
}

TEST(SimDeviceTest, BroadcastWritesApplyWithoutReply)
{
    TSimDevice device(ConstantProbes({50}));
    // Address 0 is the Modbus broadcast: the write is carried out, but no reply may follow, since
    // several devices would answer at once.
    const TSimResponse response = device.Handle(Frame({0, 0x06, 0x08, 0x00, 0xAB, 0x56}), 0);
    EXPECT_FALSE(response.Answer);
    EXPECT_EQ(device.Reading(0, 0), 0);
}

TEST(SimDeviceTest, BadConfigurationIsRefused)
{
    TSimDeviceConfig config;
    config.ProbeCount = 64;
    EXPECT_THROW(TSimDevice{config}, std::invalid_argument);
    // Starts again from the defaults, so that the second refusal cannot come from the probe count.
    config = {};
    config.Address = 0;
    EXPECT_THROW(TSimDevice{config}, std::invalid_argument);
}

TEST(SimWaveTest, WavesStayWithinTheirAmplitudeAndRepeat)
{
    for (const TSimWaveKind kind : {swSine, swRamp, swNoise}) {
        const TSimWave wave{kind, 500};
        for (std::uint64_t t = 0; t < 4000; t += 37) {
            // The value must follow from the arguments alone, for noise as well: the same call
            // made twice has to give the same number.
            const std::int32_t value = SimWaveValue(wave, 2, t, 1000);
            EXPECT_LE(std::abs(value), 500) << SimWaveKindName(kind) << " at " << t;
            EXPECT_EQ(value, SimWaveValue(wave, 2, t, 1000));
        }
    }
    EXPECT_EQ(SimWaveValue({swRamp, 500}, 0, 0, 1000), -500);
    EXPECT_EQ(SimWaveValue({swRamp, 500}, 0, 500, 1000), 0);
    EXPECT_EQ(SimWaveValue({swSine, 500}, 0, 250, 1000), 500);
    // A value too large for the 24-bit magnitude of a poll reply is held at the limit, with its
    // sign kept.
    EXPECT_EQ(SimWaveValue({swConstant, -70000000}, 0, 0, 1000), -SimMaxMagnitude);
}
