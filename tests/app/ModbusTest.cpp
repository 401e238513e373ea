/*
 * Checks the Modbus code from the CRC up to the parsed reply, on byte buffers with no device. The
 * first tests hold the CRC, the frame builders, the register numbers and the value encoding to
 * literal results. The parser tests fill the shared state with marks, pass in a reply built by
 * WithCrc or ReadReply, and look at what changed; where nothing may change they compare the whole
 * state. ParseReply answers true for a rejected frame and false for one that is applied or
 * ignored. The parameter answer has a reader of its own, which returns the fields in a struct.
 */
#include "app/Modbus.h"

#include "app/SharedState.h"
#include "tests/app/ModbusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string_view>

// CRC and frames ---------------------------------------------------------------

TEST(ModbusCrcTest, KnownValues)
{
    const std::string_view check = "123456789";
    const auto* digits = reinterpret_cast<const Byte*>(check.data());
    EXPECT_EQ(Crc16(digits, 9), 0x374B); // CRC-16/MODBUS 0x4B37, bytes swapped
    // With no bytes the start value 0xFFFF comes back, the same in either byte order. A null
    // pointer gives 0 whatever the length says.
    EXPECT_EQ(Crc16(digits, 0), 0xFFFF);
    EXPECT_EQ(Crc16(nullptr, 9), 0);
    // An entry is its index after four shift steps, with 0xA001 XORed in when a 1 drops out. Index
    // 8 goes 4, 2, 1 and then 0xA001; index 1 goes 0xA001, 0xF001, 0xD801, 0xCC01.
    EXPECT_EQ(CrcTable[1], 0xCC01);
    EXPECT_EQ(CrcTable[8], 0xA001);
    EXPECT_EQ(CrcTable[15], 0x4400);
}

TEST(ModbusCrcTest, NibbleTableAgreesWithBitwiseCrc)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    TBytes data(300);
    // 300 is more than a Byte can count, so a length cut to eight bits would give a different CRC.
    for (std::size_t length : {1u, 2u, 7u, 19u, 255u, 300u}) {
        for (Byte& b : data)
            b = static_cast<Byte>(random());
        const Word reference = ReferenceCrc16(data.data(), length);
        const Word swapped = static_cast<Word>(reference << 8 | reference >> 8);
        EXPECT_EQ(Crc16(data.data(), static_cast<Word>(length)), swapped) << length;
    }
}

TEST(ModbusFrameTest, BytesOnTheWire)
{
    struct Case {
        const char* name;
        TBytes built;
        // The first three rows spell out their CRC bytes, so they hold without WithCrc. The limit
        // block carries -2345 as 01 00 09 29, sign byte first. The all-channels row passes plain
        // numbers, which shows that BuildWriteMultiple sends the 32 bits as given: -1 goes out as
        // FF FF FF FF.
        TBytes expected;
    } const cases[] = {
        {"poll to 128", Bytes(BuildPoll(128)), {0x80, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0x5A, 0x6B}},
        {"parameter query",
         Bytes(ParameterQuery()),
         {0xFF, 0x03, 0x02, 0x00, 0x00, 0x04, 0x50, 0x6F}},
        {"zero channel 1 at address 1",
         Bytes(BuildWriteSingle(ZeroRegister(1), ZeroCommand, 1)),
         {0x01, 0x06, 0x00, 0x00, 0xAB, 0x56, 0x76, 0xC4}},
        {"limit block of channel 1",
         Bytes(BuildWriteMultiple(LimitBlockRegister(1), EncodeDeviceValue(1),
                                  EncodeDeviceValue(-2345), EncodeDeviceValue(1234), 128)),
         WithCrc({0x80, 0x10, 0x03, 0x00, 0x00, 0x06, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00,
                  0x09, 0x29, 0x00, 0x00, 0x04, 0xD2})},
        {"all-channels block", Bytes(BuildWriteMultiple(RegLimitBlockAll, 0, -1, 0x7FFFFFFF, 1)),
         WithCrc({0x01, 0x10, 0x08, 0x01, 0x00, 0x06, 0x0C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                  0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(ModbusFrameTest, RegisterMap)
{
    // Channels count from 1. A zero register is 2 * (channel - 1), so channel 60 gives 118. A
    // limit block takes six registers from 0x0300: channel 17 starts at 0x0300 + 16 * 6 = 0x0360.
    EXPECT_EQ(ZeroRegister(1), 0x0000);
    EXPECT_EQ(ZeroRegister(60), 118);
    EXPECT_EQ(LimitBlockRegister(2), 0x0306);
    EXPECT_EQ(LimitBlockRegister(17), 0x0360);
    EXPECT_EQ(LimitBlockRegister(60), 0x0462);
}

// DeviceValue --------------------------------------------------------------------

TEST(DeviceValueTest, DecodeRegisterPairs)
{
    // The high byte of r0 is the sign, its low byte and r1 are the 24-bit magnitude. 0x8012,
    // 0x3456 is -0x123456, so 0x80 means minus just as 0x01 does, and a zero magnitude gives 0
    // even with the sign byte 0xFF.
    struct Case {
        Word r0, r1;
        Integer value;
    } const cases[] = {
        {0x0100, 0x04D2, -1234},    {0x0000, 0x04D2, 1234},      {0xFF00, 0x0000, 0},
        {0x00FF, 0xFFFF, 16777215}, {0x01FF, 0xFFFF, -16777215}, {0x8012, 0x3456, -0x123456},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeDeviceValue(c.r0, c.r1), c.value) << std::hex << c.r0 << ' ' << c.r1;
}

TEST(DeviceValueTest, EncodeLimitsTheMagnitudeToTwentyFourBits)
{
    // Without the limit, 16777216 = 0x01000000 would run into the sign byte and read back as a
    // negative zero. INT_MIN has its own row because its magnitude does not fit an Integer, so
    // plain negation would overflow.
    struct Case {
        Integer value;
        DeviceValue encoded;
    } const cases[] = {
        {0, 0x00000000},
        {1234, 0x000004D2},
        {-1234, 0x010004D2},
        {16777215, 0x00FFFFFF},
        {-16777215, 0x01FFFFFF},
        // Past 24 bits: limited, the sign byte kept right.
        {16777216, 0x00FFFFFF},
        {-16777216, 0x01FFFFFF},
        {INT_MAX, 0x00FFFFFF},
        {INT_MIN, 0x01FFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeDeviceValue(c.value), c.encoded) << c.value;
}

TEST(DeviceValueTest, EncodeThenDecodeRoundTrips)
{
    // 65535 fills r1 alone, while 65536 sets the lowest bit of r0, so the pair tests both sides of
    // the split between the registers.
    for (Integer value : {0, 1, -1, 1234, -1234, 65535, -65536, 16777215, -16777215}) {
        const auto bits = static_cast<LongWord>(EncodeDeviceValue(value));
        const auto r0 = static_cast<Word>(bits >> 16);
        const auto r1 = static_cast<Word>(bits & 0xFFFF);
        EXPECT_EQ(DecodeDeviceValue(r0, r1), value);
    }
}

// Reply parser -------------------------------------------------------------------

class ParseReplyTest : public ::testing::Test {
protected:
    // The case loops also call this directly, so that one case's changes do not reach the next.
    void SetUp() override
    {
        SharedState = TSharedState{};
        // Both mailboxes full and every register marked, so any change shows.
        WriteSinglePending = true;
        WriteSingleRegister = 0x0200;
        WriteMultiplePending = true;
        WriteMultipleRegister = 0x0306;
        // The values are in encoded form: 0x01000929 stands for -2345.
        WriteMultipleValues = {1, 0x01000929, 1234};
        HoldingRegs.fill(0xEEEE);
    }
    // The state is global and outlives the fixture, so the marks must not be left for tests that
    // expect the defaults.
    void TearDown() override { SharedState = TSharedState{}; }

    // An exact-size copy on the heap, so a read past the end is caught by
    // the sanitizers.
    static std::unique_ptr<Byte[]> Exact(const TBytes& bytes)
    {
        // For an empty reply, new Byte[0] still gives a non-null pointer, so that case tests the
        // length check and not the null check.
        std::unique_ptr<Byte[]> exact(new Byte[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        return exact;
    }
    static bool Parse(const TBytes& bytes)
    {
        // The temporary buffer lives until the end of the full expression, so it is still there
        // while ParseReply reads it.
        return ParseReply(Exact(bytes).get(), static_cast<Word>(bytes.size()));
    }
    static bool Parse(const TBytes& bytes, TReadReplyKind kind)
    {
        return ParseReply(Exact(bytes).get(), static_cast<Word>(bytes.size()), kind);
    }
};

TEST_F(ParseReplyTest, RejectedOrIgnoredRepliesChangeNothing)
{
    // A frame that fails a check is rejected. A good frame with a foreign address, the exception
    // bit or an unknown function is not an error: the parser returns false and leaves the state
    // alone.
    struct Case {
        const char* name;
        TBytes bytes;
        bool rejected;
    } const cases[] = {
        {"empty", {}, true},
        {"three bytes", {0x80, 0x06, 0x00}, true},
        {"three bytes, valid CRC of one", WithCrc({0x80}), true},
        {"wrong CRC", {0x80, 0x06, 0x00, 0x00, 0xAB, 0x56, 0x00, 0x00}, true},
        {"CRC bytes in the wrong order", {0x80, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0x6B, 0x5A}, true},
        {"two replies in one buffer",
         [] {
             // A CRC run over a frame and its own CRC ends at 0. The second reply's CRC was
             // started from 0xFFFF, so it does not match one taken over the whole buffer.
             TBytes both = WithCrc({0x80, 0x06, 0x00, 0x00, 0xAB, 0x56});
             const TBytes second = WithCrc({0x80, 0x10, 0x03, 0x00, 0x00, 0x06});
             both.insert(both.end(), second.begin(), second.end());
             return both;
         }(),
         true},
        {"foreign address", WithCrc({0x05, 0x06, 0x00, 0x00, 0xAB, 0x56}), false},
        {"foreign address, function 3", ReadReply(0x05, 4, {1, 2, 3, 4}), false},
        {"exception to function 3", WithCrc({0x80, 0x83, 0x03}), false},
        {"exception to function 6", WithCrc({0x80, 0x86, 0x02}), false},
        {"exception to function 16", WithCrc({0x80, 0x90, 0x02}), false},
        {"exception from 255", WithCrc({0xFF, 0x83, 0x02}), false},
        {"unknown function", WithCrc({0x80, 0x04, 0x02, 0x00, 0x01}), false},
    };
    for (const auto& c : cases) {
        SetUp();
        // Comparing the whole state catches a change in a field that no case names.
        const TSharedState before = SharedState;
        EXPECT_EQ(Parse(c.bytes), c.rejected) << c.name;
        EXPECT_TRUE(SharedState == before) << c.name;
    }
    // A null buffer is rejected even with a length long enough for a reply.
    EXPECT_TRUE(ParseReply(nullptr, 8));
}

TEST_F(ParseReplyTest, ReadReplyStoresRegistersAndProbeCount)
{
    // The bytes run from 1 to 255 without a repeat, so a register built from the wrong offset
    // shows.
    TBytes data(255);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<Byte>(i + 1);

    // Four bytes make a probe, rounded down, and two make a register, rounded up. Count 9 gives 9
    // / 4 = 2 probes and 5 registers: register 4 pairs reply[11], the ninth data byte, with
    // reply[12], the low CRC byte.
    struct Case {
        const char* name;
        Byte byteCount;
        Integer probeCount;
        Integer storedRegisters;
    } const cases[] = {
        {"byte count 0", 0, 0, 0},
        {"byte count 8", 8, 2, 4},
        {"byte count 9", 9, 2, 5},
        {"byte count 255", 255, 63, 128},
    };
    for (const auto& c : cases) {
        SetUp();
        const TBytes reply =
            ReadReply(128, c.byteCount, TBytes(data.begin(), data.begin() + c.byteCount));
        ASSERT_FALSE(Parse(reply)) << c.name;
        EXPECT_EQ(ProbeCount, c.probeCount) << c.name;
        for (Integer i = 0; i < HoldingRegCount; ++i) {
            // Register i is built from reply bytes 3 + 2i and 4 + 2i; with an
            // odd count the last one takes the first CRC byte.
            const Word expected = i < c.storedRegisters
                                      ? static_cast<Word>(reply[3 + 2 * i] << 8 | reply[4 + 2 * i])
                                      : 0xEEEE;
            ASSERT_EQ(HoldingRegs[i], expected) << c.name << ", register " << i;
        }
        // A read reply answers neither write, so both mailboxes must stay full.
        EXPECT_TRUE(WriteSinglePending && WriteMultiplePending) << c.name;
    }
}

// A function-3 reply carries exactly its byte count of data: a count past
// the frame would take the CRC and zeros for readings (channel 9 read
// -196.6080 from a good-CRC reply claiming 250 bytes), so any other count
// is a bad frame, rejected like a bad CRC, and nothing past the length is read.
TEST_F(ParseReplyTest, ReadReplyWhoseByteCountIsNotItsLengthIsRejected)
{
    TBytes thirtyTwo(32);
    for (std::size_t i = 0; i < thirtyTwo.size(); ++i)
        thirtyTwo[i] = static_cast<Byte>(0x10 + i);
    // Sets the count independently of the data but keeps the CRC right, so a rejection can only
    // come from the length check.
    const auto claiming = [](Byte count, TBytes data, Byte address = 0x80) {
        TBytes frame = {address, 0x03, count};
        frame.insert(frame.end(), data.begin(), data.end());
        return WithCrc(frame);
    };
    struct Case {
        const char* name;
        TBytes frame;
    } const cases[] = {
        {"250 claimed, 32 sent", claiming(250, thirtyTwo)},
        {"count 9, two data bytes", claiming(9, {0x12, 0x34})},
        {"count 255, no data", claiming(255, {})},
        {"count 4, eight data bytes", claiming(4, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"four bytes, count from the CRC", WithCrc({0x80, 0x03})},
        {"from 255, count 8, four data bytes", claiming(8, {1, 2, 3, 4}, 255)},
    };
    for (const auto& c : cases) {
        SetUp();
        const TSharedState before = SharedState;
        // Exact size on the heap: a read past the frame is caught.
        EXPECT_TRUE(Parse(c.frame)) << c.name;
        EXPECT_TRUE(SharedState == before) << c.name;
        // 4 is the count that the reset in SetUp leaves; a rejected reply must not replace it.
        EXPECT_EQ(ProbeCount, 4) << c.name;
    }
    // The count that fits is taken, and counted as fresh readings.
    SetUp();
    ASSERT_FALSE(Parse(claiming(32, thirtyTwo)));
    // 32 bytes are 32 / 4 = 8 probes. Register 15 takes data bytes 30 and 31, which are 0x10 + 30
    // = 0x2E and 0x10 + 31 = 0x2F.
    EXPECT_EQ(ProbeCount, 8);
    EXPECT_EQ(HoldingRegs[15], 0x2E2F);
    EXPECT_EQ(ReadingReplies, 1u);
}

TEST_F(ParseReplyTest, WriteRepliesEmptyOnlyTheirOwnMailbox)
{
    // A copy, so that the check below covers the waiting values as well as the flag.
    const auto multipleBefore = WriteMultipleValues;

    // Four bytes are enough: the function byte decides, the rest is not examined.
    ASSERT_FALSE(Parse(WithCrc({0x80, 0x06})));
    EXPECT_FALSE(WriteSinglePending);
    EXPECT_TRUE(WriteMultiplePending);
    EXPECT_EQ(WriteMultipleRegister, 0x0306);
    EXPECT_EQ(WriteMultipleValues, multipleBefore);

    // Fills the single-write mailbox again; the first reply emptied it, and the next check needs
    // it full.
    SetUp();
    ASSERT_FALSE(Parse(WithCrc({0x80, 0x10, 0x03, 0x00, 0x00, 0x06})));
    EXPECT_TRUE(WriteSinglePending);
    EXPECT_FALSE(WriteMultiplePending);
}

TEST_F(ParseReplyTest, ReplyFromAddress255IsAppliedWhateverTheDeviceAddress)
{
    // An address other than 255, so a match with the device's own address cannot be why the
    // replies are taken.
    DeviceAddress = 7;
    // The parameter reply: address 7, baud index 1, framing index 2, spare.
    ASSERT_FALSE(Parse(ReadReply(255, 8, {0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00})));
    // Without a reply kind the eight bytes count as readings, 8 / 4 = 2 probes, and the parameters
    // land in the first registers.
    EXPECT_EQ(ProbeCount, 2);
    EXPECT_EQ(HoldingRegs[0], 7);
    EXPECT_EQ(HoldingRegs[1], 1);
    EXPECT_EQ(HoldingRegs[2], 2);

    ASSERT_FALSE(Parse(WithCrc({0xFF, 0x06, 0x02, 0x00, 0x00, 0x07})));
    EXPECT_FALSE(WriteSinglePending);
}

// The parameter query's answer has the layout of two probes' readings: as
// the answer it is, it is checked like any reply but stores nothing, from
// 255 or from the device's own address.
TEST_F(ParseReplyTest, ParameterReplyIsCheckedButNeverTakenForReadings)
{
    const TBytes parameters = {0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00};
    TBytes badCrc = ReadReply(255, 8, parameters);
    // Flipping the CRC's last byte is sure to break it and leaves the data as it was.
    badCrc.back() ^= 0xFF;
    struct Case {
        const char* name;
        TBytes frame;
        bool rejected;
    } const cases[] = {
        {"from 255", ReadReply(255, 8, parameters), false},
        {"from the device", ReadReply(7, 8, parameters), false},
        {"bad CRC", badCrc, true},
        {"count not its length", ReadReply(255, 9, parameters), true},
    };
    for (const auto& c : cases) {
        SetUp();
        DeviceAddress = 7;
        // Taken after DeviceAddress is set, or that assignment itself would count as a change.
        const TSharedState before = SharedState;
        // The kind stops the storing but not the checks: a bad CRC or a wrong count is still
        // rejected.
        EXPECT_EQ(Parse(c.frame, rrParameters), c.rejected) << c.name;
        EXPECT_TRUE(SharedState == before) << c.name;
    }
}

// The detection took any good function-3 frame from 255 or the device for
// the query's answer: a poll's answer on its way passed whenever its
// readings put 0 where the indices go, and its first reading's top bytes
// became the address, 0, the broadcast, as often as not.
TEST(ParameterAnswerTest, OnlyTheQuerysOwnAnswerNamingADeviceIsOne)
{
    // Address 7, 19200 (1), E,8,1 (2).
    const TBytes parameters = {0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00};
    // Builds an answer with a good CRC and the right length, so only the register values decide.
    // The address is a0 * 256 + a1; the indices go in the low bytes of the next two registers.
    const auto withRegisters = [&](Byte a0, Byte a1, Byte baud, Byte framing) {
        return ReadReply(255, 8, {a0, a1, 0x00, baud, 0x00, framing, 0x00, 0x00});
    };
    TBytes badCrc = ReadReply(255, 8, parameters);
    badCrc.back() ^= 0xFF;
    // Its CRC and count are right, but the query asks for four registers, which is 8 bytes, so 10
    // bytes cannot be its answer.
    TBytes longer = ReadReply(255, 10, {0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0, 0, 0, 0});
    struct Case {
        const char* name;
        TBytes frame;
        // The same bytes pass from 255 and fail from 7, as only the sender tells them from a
        // poll's answer. Address 256 is 0x0100, which would turn into 0 if cut to a byte. An index
        // of 0 is accepted and 6 is refused.
        bool valid;
    } const cases[] = {
        {"the answer", ReadReply(255, 8, parameters), true},
        {"address 255", withRegisters(0x00, 0xFF, 0, 0), true},
        {"a poll's answer from the device", ReadReply(7, 8, parameters), false},
        {"a poll's answer of 8 probes", ReadReply(7, 32, TBytes(32, 0)), false},
        {"bad CRC", badCrc, false},
        {"more registers", longer, false},
        {"another function", WithCrc({255, 0x04, 8, 0, 7, 0, 1, 0, 2, 0, 0}), false},
        {"address 0", withRegisters(0x00, 0x00, 1, 2), false},
        {"address 256", withRegisters(0x01, 0x00, 1, 2), false},
        {"baud index 6", withRegisters(0x00, 0x07, 6, 2), false},
        {"framing index 6", withRegisters(0x00, 0x07, 1, 6), false},
    };
    for (const auto& c : cases) {
        const TParameterAnswer answer =
            ReadParameterAnswer(c.frame.data(), static_cast<Integer>(c.frame.size()));
        EXPECT_EQ(answer.Valid, c.valid) << c.name;
    }
    const TBytes frame = ReadReply(255, 8, parameters);
    // 13 is the whole frame: 3 header bytes, 8 data bytes and 2 CRC bytes.
    const TParameterAnswer answer = ReadParameterAnswer(frame.data(), 13);
    EXPECT_EQ(answer.Address, 7);
    EXPECT_EQ(answer.BaudIndex, 1);
    EXPECT_EQ(answer.FramingIndex, 2);
    EXPECT_FALSE(ReadParameterAnswer(nullptr, 13).Valid);
}
