// The serial control against the device simulator over a pseudo-terminal.

#include "platform/devices/MSComm.h"

#include "platform/classes/TypInfo.h"
#include "tests/platform/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

namespace {

// The one request these tests send. Each test that needs an answer waits for ParameterReplySize
// bytes: 3 bytes of head, 8 of data and 2 of CRC make 13.
const std::vector<Byte> ParameterQuery = {0xFF, 0x03, 0x02, 0x00, 0x00, 0x04, 0x50, 0x6F};
constexpr std::size_t ParameterReplySize = 13; // address, function, count, 8 data bytes, CRC

// Copies the bytes out, because the span only views the variant's storage. The result can
// therefore outlive a temporary, as in BytesOf(FComm->GetInput()).
std::vector<Byte> BytesOf(const Variant& v)
{
    const std::span<const Byte> bytes = VarArrayBytes(v);
    return {bytes.begin(), bytes.end()};
}

} // namespace

// Gives each test its own simulated device and a control that points at it but is still closed, so
// a test can set thresholds or buffer sizes before it calls OpenAt. The events the control raises
// collect in FEvents, where Saw looks them up. The device is set to 19200, so a test that wants an
// answer has to talk at that rate.
class MSCommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureEventLoop();
        TSimulatorConfig config;
        // These four values come back in the parameter reply, where
        // ParameterQueryAndReplyPassThroughTheControl checks them. Change them together with that
        // test.
        config.Device.Address = 1;
        config.Device.BaudIndex = 1;    // 19200
        config.Device.FramingIndex = 2; // 8,E,1
        config.Device.ProbeCount = 5;
        // A link in a folder of our own: once the simulator closes, a reopen
        // finds nothing, never the next test's pseudo-terminal of that number.
        // Its name is unique too, as the serial lock file is named after it.
        config.LinkPath = FDir.File(std::filesystem::path(FDir.Path()).filename().string());
        try {
            FSim = std::make_unique<TDeviceSimulator>(config);
        } catch (const std::system_error& e) {
            // A skip in SetUp keeps the test body from running, so no test meets the FComm that is
            // still null here.
            GTEST_SKIP() << "no pseudo-terminal: " << e.what();
        }
        FComm = std::make_unique<TMSComm>(nullptr);
        FComm->SetCommPortName(FSim->GetPortPath());
        // The event code is read inside the handler, so FEvents holds one entry per event, in the
        // order they were raised.
        FComm->OnComm = [this](TObject*) { FEvents.push_back(FComm->GetCommEvent()); };
    }

    // Leaves the port open in binary mode, so GetInput hands out byte arrays. A test that wants
    // text switches the mode afterwards.
    void OpenAt(const String& settings)
    {
        FComm->SetSettings(settings);
        FComm->SetInputMode(comInputModeBinary);
        FComm->SetPortOpen(true);
    }

    // Looks through everything recorded so far, not just the latest event. A test that repeats an
    // exchange must clear FEvents first.
    bool Saw(SmallInt event) const
    {
        return std::find(FEvents.begin(), FEvents.end(), event) != FEvents.end();
    }

    // Members are destroyed in reverse order: the control goes before the simulator it talks to,
    // and the folder holding the simulator's link goes last.
    TTempDir FDir;
    std::unique_ptr<TDeviceSimulator> FSim;
    std::unique_ptr<TMSComm> FComm;
    std::vector<SmallInt> FEvents;
};

TEST(MSCommSettingsTest, SettingsStringsParseOrRaise)
{
    // Blanks around a field are ignored and a small parity letter comes back as a capital.
    const TCommSettings parsed = ParseCommSettings(" 19200 , e , 8 , 1 ");
    EXPECT_EQ(parsed.BaudRate, 19200);
    EXPECT_EQ(parsed.Parity, 'E');
    EXPECT_EQ(parsed.DataBits, 8);
    EXPECT_EQ(parsed.StopBits, 1);
    EXPECT_EQ(ParseCommSettings("4800,S,7,2").Parity, 'S');

    // Wrong field counts, numbers that are not positive integers, unknown parities, data and stop
    // bits out of range, and a wrong separator.
    const char* malformed[] = {"",           "19200,E,8",   "19200,E,8,1,0", "fast,N,8,1",
                               "0,N,8,1",    "-9600,N,8,1", "9600,X,8,1",    "9600,NO,8,1",
                               "9600,N,9,1", "9600,N,8,3",  "9600,N,8,1.5",  "9600;N;8;1"};
    for (const char* text : malformed) {
        try {
            ParseCommSettings(text);
            // Records the failure without leaving the loop, so one run names every string that was
            // wrongly accepted.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ECommError& e) {
            EXPECT_NE(e.GetMessage().find(String("'") + text + "'"), String::npos)
                << e.GetMessage();
        }
    }
}

TEST(MSCommPropertiesTest, PortNumberNameAndStoredDefaults)
{
    TMSComm comm(nullptr);
    EXPECT_EQ(comm.GetPortPath(), "/dev/ttyS0");
    // Port numbers count from 1 but the system's devices from 0, so 3 becomes ttyS2. A name set
    // later wins over the number; a bare name is looked up in /dev, a full path is kept.
    comm.SetCommPort(3);
    EXPECT_EQ(comm.GetPortPath(), "/dev/ttyS2");
    comm.SetCommPortName("ttyUSB0");
    EXPECT_EQ(comm.GetPortPath(), "/dev/ttyUSB0");
    comm.SetCommPortName("/srv/ports/link");
    EXPECT_EQ(comm.GetPortPath(), "/srv/ports/link");
    EXPECT_THROW(comm.SetCommPort(0), ECommError);
    EXPECT_THROW(comm.SetSettings("9600,N,8"), ECommError);
    EXPECT_EQ(comm.GetSettings(), "9600,N,8,1"); // a refused value changes nothing

    // What a form description sets reaches the control by name.
    SetStrProp(&comm, "Settings", "19200,E,8,1");
    SetOrdProp(&comm, "RThreshold", 4);
    EXPECT_EQ(comm.GetSettings(), "19200,E,8,1");
    EXPECT_EQ(comm.GetRThreshold(), 4);
    // Fresh controls, because comm no longer has its default threshold.
    EXPECT_EQ(TMSComm(nullptr).GetRThreshold(), 1);
    EXPECT_EQ(TMSComm(nullptr).GetInBufferSize(), 1024);
}

TEST_F(MSCommTest, ParameterQueryAndReplyPassThroughTheControl)
{
    OpenAt("19200,E,8,1");
    ASSERT_TRUE(FComm->GetPortOpen());
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));

    // The reply may arrive in pieces, so wait for its full length and not for the first byte.
    ASSERT_TRUE(PumpUntil([&] { return FComm->GetInBufferCount() >= Integer(ParameterReplySize); },
                          FSim.get()));
    EXPECT_TRUE(Saw(comEvReceive));
    EXPECT_EQ(FSim->ReceivedFrames(), std::vector<TSimBytes>{ParameterQuery});

    const Variant input = FComm->GetInput();
    ASSERT_EQ(VarType(input), varArray | varByte);
    EXPECT_EQ(VarArrayLowBound(input), 0);
    const std::vector<Byte> reply = BytesOf(input);
    ASSERT_EQ(reply.size(), ParameterReplySize);
    // GetInput took the bytes out of the buffer; it does not merely look at them.
    EXPECT_EQ(FComm->GetInBufferCount(), 0);
    EXPECT_TRUE(SimCrcValid(reply));
    // Address 255 echoed; registers: address 1, baud index 1, framing index 2, 5 probes.
    EXPECT_EQ(reply[0], 0xFF);
    // The data starts at offset 3 with two bytes for each register, high byte first. The low bytes
    // of the four registers are therefore at 4, 6, 8 and 10.
    EXPECT_EQ(reply[2], 8);
    EXPECT_EQ(reply[4], 1);
    EXPECT_EQ(reply[6], 1);
    EXPECT_EQ(reply[8], 2);
    EXPECT_EQ(reply[10], 5);
}

TEST_F(MSCommTest, WrongSettingGetsNoAnswer)
{
    OpenAt("9600,E,8,1");
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    // First make sure the query reached the device. Only then does the silence that follows come
    // from the wrong rate and not from a query still on its way.
    ASSERT_TRUE(PumpUntil([&] { return !FSim->ReceivedFrames().empty(); }, FSim.get()));
    PumpFor(30, FSim.get());
    EXPECT_EQ(FComm->GetInBufferCount(), 0);
    EXPECT_FALSE(Saw(comEvReceive));
}

TEST_F(MSCommTest, SettingsChangedOnAnOpenPortApplyAtOnce)
{
    OpenAt("9600,E,8,1");
    FComm->SetSettings("19200,E,8,1"); // a pseudo-terminal refuses the parity: not an error
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    // At 9600 the device would stay silent, as WrongSettingGetsNoAnswer shows, so a full reply
    // proves that the new rate reached the open line.
    ASSERT_TRUE(PumpUntil([&] { return FComm->GetInBufferCount() >= Integer(ParameterReplySize); },
                          FSim.get()));
    EXPECT_EQ(FSim->GetLineSetting().Baud, 19200);
}

TEST_F(MSCommTest, TextModeAndInputLenTakePartOfTheBuffer)
{
    OpenAt("19200,N,8,1");
    FComm->SetInputMode(comInputModeText);
    FComm->SetInputLen(3);
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    ASSERT_TRUE(PumpUntil([&] { return FComm->GetInBufferCount() >= Integer(ParameterReplySize); },
                          FSim.get()));
    const Variant first = FComm->GetInput();
    ASSERT_TRUE(VarIsStr(first));
    // Text mode passes bytes through unconverted, 0xFF included. Three of the 13 are taken and 10
    // stay for the next read.
    EXPECT_EQ(first.AsString(), String("\xFF\x03\x08", 3));
    EXPECT_EQ(FComm->GetInBufferCount(), Integer(ParameterReplySize - 3));
    // Setting the count to 0 throws away what is still buffered.
    FComm->SetInBufferCount(0);
    EXPECT_EQ(FComm->GetInBufferCount(), 0);
}

TEST_F(MSCommTest, OutputTakesByteArraysAndStringsOnly)
{
    EXPECT_THROW(FComm->SetOutput(VarArrayOfBytes(ParameterQuery)), ECommError); // not open
    OpenAt("19200,E,8,1");
    EXPECT_THROW(FComm->SetOutput(Variant(12)), ECommError);
    // 300 does not fit a byte. The whole array is refused, its valid 1 included: the frame check
    // at the end of this test would show a stray byte.
    EXPECT_THROW(FComm->SetOutput(VarArrayOf({Variant(1), Variant(300)})), ECommError);

    // A string's bytes and an array of small numbers go out as they are.
    FComm->SetOutput(Variant(String(reinterpret_cast<const char*>(ParameterQuery.data()), 4)));
    // The string above carried the first four bytes, with an explicit length because one of them
    // is zero. These are the other four, and the device must see both outputs as one frame.
    std::vector<Variant> rest;
    for (std::size_t i = 4; i < ParameterQuery.size(); ++i)
        rest.push_back(Variant(Integer(ParameterQuery[i])));
    FComm->SetOutput(VarArrayOf(std::span<const Variant>(rest)));
    ASSERT_TRUE(PumpUntil([&] { return FComm->GetInBufferCount() >= Integer(ParameterReplySize); },
                          FSim.get()));
    EXPECT_EQ(FSim->ReceivedFrames(), std::vector<TSimBytes>{ParameterQuery});
}

TEST_F(MSCommTest, ZeroThresholdRaisesNoReceiveEvent)
{
    // Zero turns off the receive event only; the bytes are still buffered and counted, which is
    // what the wait below relies on.
    FComm->SetRThreshold(0);
    OpenAt("19200,E,8,1");
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    ASSERT_TRUE(PumpUntil([&] { return FComm->GetInBufferCount() >= Integer(ParameterReplySize); },
                          FSim.get()));
    EXPECT_TRUE(FEvents.empty());
}

TEST_F(MSCommTest, FullReceiveBufferDropsTheRestAndSaysSo)
{
    FComm->SetInBufferSize(10);
    OpenAt("19200,E,8,1");
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    ASSERT_TRUE(PumpUntil([&] { return Saw(comEventRxOver); }, FSim.get()));
    // Of the 13 bytes of the reply 10 fit, and the count stays at the size set above.
    EXPECT_EQ(FComm->GetInBufferCount(), 10);
}

TEST_F(MSCommTest, BytesThatArrivedWhileClosedAreNotRead)
{
    OpenAt("19200,E,8,1");
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    // The device answers while the event loop does not run: nothing reads it.
    for (int i = 0; i < 400 && FSim->SentFrames().empty(); ++i)
        FSim->Step(0, 5);
    // The loop above gives up after 400 steps, so a device that never answers fails here and does
    // not hang the test.
    ASSERT_FALSE(FSim->SentFrames().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the kernel passes it on
    FComm->SetPortOpen(false); // the reply is on its way but no one listens
    FComm->SetPortOpen(true);
    PumpFor(30, FSim.get());
    EXPECT_EQ(FComm->GetInBufferCount(), 0);
}

// Bytes the system holds for the port are received before the event loop
// has read them: a timer that runs before the port's read event counted a
// reply already there as none. Discarding takes them too.
TEST_F(MSCommTest, BytesAtThePortAreReceivedBeforeTheEventLoopReadsThem)
{
    OpenAt("19200,E,8,1");
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarded" : "read");
        FEvents.clear();
        // Sent frames add up over both passes, so the second pass must wait for one more than
        // there were, not for the first.
        const std::size_t replies = FSim->SentFrames().size();
        FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
        // The device answers while the event loop does not run.
        for (int i = 0; i < 400 && FSim->SentFrames().size() == replies; ++i)
            FSim->Step(0, 5);
        ASSERT_GT(FSim->SentFrames().size(), replies);
        // A frame counted as sent may not have reached the port yet, and the count below is taken
        // without any further waiting.
        ASSERT_TRUE(FSim->WaitDelivered(1000));
        if (discard) {
            FComm->SetInBufferCount(0);
        } else {
            EXPECT_EQ(FComm->GetInBufferCount(), Integer(ParameterReplySize));
            EXPECT_TRUE(FEvents.empty()) << "the event comes from the event loop, not the read";
            EXPECT_EQ(BytesOf(FComm->GetInput()).size(), ParameterReplySize);
        }
        PumpFor(30, FSim.get());
        // The event still comes after GetInput has emptied the buffer, but bytes that were
        // discarded raise none.
        EXPECT_EQ(Saw(comEvReceive), !discard);
        EXPECT_EQ(FComm->GetInBufferCount(), 0);
    }
}

namespace {

// The message of a failed open: the path and the system's reason.
String OpenErrorOf(const String& path)
{
    TMSComm comm(nullptr);
    comm.SetCommPortName(path);
    try {
        comm.SetPortOpen(true);
    } catch (const ECommError& e) {
        // A failed open must leave the port closed. If it does not, the prefix put in front here
        // makes the callers' match on the message fail.
        return comm.GetPortOpen() ? "open after raising: " + e.GetMessage() : e.GetMessage();
    }
    return "opened";
}

} // namespace

TEST_F(MSCommTest, FailedOpensRaiseWithThePathAndTheReason)
{
    const String file = FDir.File("plain-file");
    WriteTestFile(file, "not a port");
    // Stays open through the whole test: the "busy" case below needs a control that already holds
    // the port.
    OpenAt("19200,E,8,1");
    EXPECT_THROW(FComm->SetPortOpen(true), ECommError); // already open
    EXPECT_THROW(FComm->SetCommPort(2), ECommError);    // not while open
    struct Case {
        const char* Name;
        String Path;
        const char* Reason;
    } const cases[] = {
        {"missing", FDir.File("no-such-port"), "No such file or directory"},
        {"directory", FDir.Path(), "Is a directory"},
        {"regular file", file, "Inappropriate ioctl for device"},
        {"busy", FSim->GetPortPath(), "already in use"},
    };
    for (const Case& c : cases) {
        const String message = OpenErrorOf(c.Path);
        EXPECT_EQ(message.find("Cannot open serial port " + c.Path + ": "), 0u)
            << c.Name << ": " << message;
        EXPECT_NE(message.find(c.Reason), String::npos) << c.Name << ": " << message;
    }
    // Neither the refused calls on this control nor the other control's attempt closed the port.
    EXPECT_TRUE(FComm->GetPortOpen());
}

TEST_F(MSCommTest, OpenWithoutPermissionSaysSo)
{
    // No one may open the device; root still can, so for root the attempt
    // runs in a child that has given that up.
    chmod(FDir.Path().c_str(), 0755);
    // The folder was opened to other users above, so that the refusal comes from the device and
    // not from the folder on the way to it.
    chmod(FSim->GetSlavePath().c_str(), 0);
    const String path = FSim->GetPortPath();
    if (geteuid() == 0 && !CanDropPrivileges())
        GTEST_SKIP() << "running as root without a user to drop to";
    // The child reports through stderr, which is matched against the pattern. Had the open
    // succeeded, it would print "opened" and the match would fail.
    EXPECT_EXIT(
        {
            if (geteuid() == 0)
                DropPrivileges();
            std::fprintf(stderr, "%s\n", OpenErrorOf(path).c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "Cannot open serial port .*: Permission denied");
}

TEST_F(MSCommTest, VanishedDeviceClosesThePortAndReportsIt)
{
    OpenAt("19200,E,8,1");
    FSim->Close();
    // Pumps the event loop alone, as the simulator is already closed.
    ASSERT_TRUE(PumpUntil([&] { return Saw(comEventDeviceLost); }));
    EXPECT_FALSE(FComm->GetPortOpen());
    EXPECT_EQ(FComm->GetInBufferCount(), 0);
    EXPECT_THROW(FComm->SetOutput(VarArrayOfBytes(ParameterQuery)), ECommError);
    // The link went with the simulator: a reopen finds nothing, whatever
    // pseudo-terminal took the number meanwhile.
    try {
        FComm->SetPortOpen(true);
        ADD_FAILURE() << "reopened a closed simulator's port";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.GetMessage(),
                  "Cannot open serial port " + FComm->GetPortPath() + ": No such file or directory");
    }
    const std::size_t events = FEvents.size();
    PumpFor(20);
    EXPECT_EQ(FEvents.size(), events); // reported once, not for ever
}

TEST_F(MSCommTest, ExceptionInOnCommGoesToTheHandlerAndTheLoopGoesOn)
{
    std::vector<String> handled;
    // The handler is called while the exception is being handled, so a bare throw raises it again
    // and its type can be examined.
    SetCommExceptionHandler([&](TObject*) {
        try {
            throw;
        } catch (const Exception& e) {
            handled.push_back(e.GetMessage());
        }
    });
    // Replaces the fixture's recorder, so FEvents stays empty in this test.
    FComm->OnComm = [](TObject*) { throw EConvertError("handler failed"); };
    OpenAt("19200,E,8,1");
    FComm->SetOutput(VarArrayOfBytes(ParameterQuery));
    const bool done = PumpUntil([&] { return !handled.empty(); }, FSim.get());
    // Taken out before any assertion can leave the test: the handler refers to the local list and
    // would otherwise outlive it.
    SetCommExceptionHandler(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(handled.front(), "handler failed");
    EXPECT_TRUE(FComm->GetPortOpen());
}
