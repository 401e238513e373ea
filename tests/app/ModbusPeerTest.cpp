// Our frames against a Modbus RTU server that no one here wrote: libmodbus on
// one end of a pseudo-terminal, our bytes written to the other end. It checks
// the CRC and the address of every request, so an answer means the frame is
// right; its replies then go through ParseReply.

#include "app/Modbus.h"

#include "app/SharedState.h"
#include "tests/app/ModbusTestSupport.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int PeerAddress = 128;      // the station's default DeviceAddress
constexpr int PeerRegisters = 0x0810; // covers the readings, 0x0200.., 0x0300.. and 0x0801..
constexpr int ReplyWaitMs = 5000;     // a safety net only: the peer answers at once

class ModbusPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SharedState = TSharedState{};
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster < 0)
            GTEST_SKIP() << "no pseudo-terminal available";
        ASSERT_EQ(grantpt(FMaster), 0);
        ASSERT_EQ(unlockpt(FMaster), 0);
        char path[128] = {};
        ASSERT_EQ(ptsname_r(FMaster, path, sizeof path), 0);

        // Hold the slave side open in raw mode, so nothing is echoed or
        // translated whatever the server does with its own descriptor.
        FSlave = open(path, O_RDWR | O_NOCTTY);
        ASSERT_GE(FSlave, 0);
        termios raw{};
        ASSERT_EQ(tcgetattr(FSlave, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(FSlave, TCSANOW, &raw), 0);

        FMapping = modbus_mapping_new(0, 0, PeerRegisters, 0);
        ASSERT_NE(FMapping, nullptr);
        const Word parameters[] = {PeerAddress, 1, 2, 0x55AA};
        std::copy(std::begin(parameters), std::end(parameters),
                  FMapping->tab_registers + RegDeviceAddress);

        FContext = modbus_new_rtu(path, 9600, 'N', 8, 1);
        ASSERT_NE(FContext, nullptr);
        ASSERT_EQ(modbus_set_slave(FContext, PeerAddress), 0);
        // The server waits this long before an exception reply, to let the
        // rest of a bad request go by; keep it short.
        modbus_set_response_timeout(FContext, 0, 20000);
        ASSERT_EQ(modbus_connect(FContext), 0) << modbus_strerror(errno);
        FServer = std::thread([this] { Serve(); });
    }

    void TearDown() override
    {
        // Closing the master hangs up the server's read, which ends its loop.
        FStopping = true;
        if (FMaster >= 0)
            close(FMaster);
        if (FServer.joinable())
            FServer.join();
        if (FContext != nullptr) {
            modbus_close(FContext);
            modbus_free(FContext);
        }
        if (FMapping != nullptr)
            modbus_mapping_free(FMapping);
        if (FSlave >= 0)
            close(FSlave);
        SharedState = TSharedState{};
    }

    void Serve()
    {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (true) {
            const int received = modbus_receive(FContext, query);
            if (received > 0) {
                const std::lock_guard<std::mutex> lock(FMappingLock);
                modbus_reply(FContext, query, received, FMapping);
            } else if (received < 0 && FStopping) {
                return;
            }
        }
    }

    template <std::size_t N> TBytes Exchange(const std::array<Byte, N>& frame)
    {
        EXPECT_EQ(write(FMaster, frame.data(), N), static_cast<ssize_t>(N));
        TBytes reply;
        while (reply.size() < ExpectedReplyLength(reply)) {
            pollfd ready{FMaster, POLLIN, 0};
            if (poll(&ready, 1, ReplyWaitMs) <= 0)
                break;
            Byte chunk[300];
            const ssize_t n = read(FMaster, chunk, sizeof chunk);
            if (n <= 0)
                break;
            reply.insert(reply.end(), chunk, chunk + n);
        }
        return reply;
    }

    // The whole reply's length as far as its first bytes tell.
    static std::size_t ExpectedReplyLength(const TBytes& head)
    {
        if (head.size() < 2)
            return 2;
        if (head[1] & 0x80)
            return 5; // address, function, exception code, CRC
        if (head[1] != FuncReadHoldingRegisters)
            return 8;
        return head.size() < 3 ? 3 : 5 + head[2];
    }

    Word PeerRegister(int index)
    {
        const std::lock_guard<std::mutex> lock(FMappingLock);
        return FMapping->tab_registers[index];
    }

    void SetPeerRegister(int index, Word value)
    {
        const std::lock_guard<std::mutex> lock(FMappingLock);
        FMapping->tab_registers[index] = value;
    }

    int FMaster = -1;
    int FSlave = -1;
    modbus_t* FContext = nullptr;
    modbus_mapping_t* FMapping = nullptr;
    std::mutex FMappingLock;
    std::thread FServer;
    std::atomic<bool> FStopping = false;
};

TEST_F(ModbusPeerTest, ParameterQueryIsAnsweredAndApplied)
{
    // The peer only takes the addresses 1..247 of the Modbus standard, so it
    // gets the parameter query's layout at its own address; the frame to 255
    // is otherwise the same bytes.
    const ReadRequestFrame query =
        BuildReadRequest(RegDeviceAddress, ParameterRegisterCount, PeerAddress);
    EXPECT_TRUE(std::equal(query.begin() + 1, query.begin() + 6, ParameterQuery().begin() + 1));

    const TBytes reply = Exchange(query);
    ASSERT_EQ(reply, ReadReply(PeerAddress, 8, {0x00, 0x80, 0x00, 0x01, 0x00, 0x02, 0x55, 0xAA}));
    ASSERT_FALSE(ParseReply(reply.data(), static_cast<Word>(reply.size())));
    EXPECT_EQ(ProbeCount, 2);
    EXPECT_EQ(HoldingRegs[0], PeerAddress);
    EXPECT_EQ(HoldingRegs[1], 1);
    EXPECT_EQ(HoldingRegs[2], 2);
    EXPECT_EQ(HoldingRegs[3], 0x55AA);
}

TEST_F(ModbusPeerTest, ReadingsReplyDecodesToTheProbeValues)
{
    const Integer values[] = {-1234, 1234, 0, 16777215};
    for (int k = 0; k < 4; ++k) {
        const auto bits = static_cast<LongWord>(EncodeDeviceValue(values[k]));
        SetPeerRegister(2 * k, static_cast<Word>(bits >> 16));
        SetPeerRegister(2 * k + 1, static_cast<Word>(bits));
    }
    ProbeCount = 0;

    const TBytes reply = Exchange(BuildReadRequest(RegProbeReadings, 8, PeerAddress));
    ASSERT_FALSE(ParseReply(reply.data(), static_cast<Word>(reply.size())));
    ASSERT_EQ(ProbeCount, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(DecodeDeviceValue(HoldingRegs[2 * k], HoldingRegs[2 * k + 1]), values[k]);
}

TEST_F(ModbusPeerTest, WriteSingleIsTakenAndItsReplyEmptiesOnlyItsMailbox)
{
    WriteSinglePending = true;
    WriteMultiplePending = true;
    const WriteSingleFrame frame = BuildWriteSingle(ZeroRegister(2), ZeroCommand, PeerAddress);

    const TBytes reply = Exchange(frame);
    EXPECT_EQ(reply, Bytes(frame)); // the standard's echo
    EXPECT_EQ(PeerRegister(ZeroRegister(2)), ZeroCommand);
    ASSERT_FALSE(ParseReply(reply.data(), static_cast<Word>(reply.size())));
    EXPECT_FALSE(WriteSinglePending);
    EXPECT_TRUE(WriteMultiplePending);
}

TEST_F(ModbusPeerTest, WriteMultipleStoresTheLimitBlock)
{
    for (const Word first : {LimitBlockRegister(1), LimitBlockRegister(60), RegLimitBlockAll}) {
        WriteSinglePending = true;
        WriteMultiplePending = true;
        const WriteMultipleFrame frame =
            BuildWriteMultiple(first, EncodeDeviceValue(1), EncodeDeviceValue(-2345),
                               EncodeDeviceValue(1234), PeerAddress);

        const TBytes reply = Exchange(frame);
        EXPECT_EQ(reply, WithCrc(TBytes(frame.begin(), frame.begin() + 6))) << first;
        const Word stored[] = {0x0000, 0x0001, 0x0100, 0x0929, 0x0000, 0x04D2};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(PeerRegister(first + i), stored[i]) << first << '+' << i;
        ASSERT_FALSE(ParseReply(reply.data(), static_cast<Word>(reply.size()))) << first;
        EXPECT_FALSE(WriteMultiplePending) << first;
        EXPECT_TRUE(WriteSinglePending) << first;
    }
}

TEST_F(ModbusPeerTest, PollForEveryRegisterGetsAnExceptionThatChangesNothing)
{
    // The standard allows at most 125 registers per read; the measuring device
    // reads 0xFFFF as "all probes", a generic server answers "illegal data value".
    WriteSinglePending = true;
    WriteMultiplePending = true;
    HoldingRegs.fill(0x1111);
    const TSharedState before = SharedState;

    const TBytes reply = Exchange(BuildPoll(PeerAddress));
    ASSERT_EQ(reply, WithCrc({PeerAddress, 0x83, 0x03}));
    EXPECT_FALSE(ParseReply(reply.data(), static_cast<Word>(reply.size())));
    EXPECT_TRUE(SharedState == before);
}

} // namespace
