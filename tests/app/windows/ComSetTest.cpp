// The device-link window against the device simulator on a pseudo-terminal,
// all on the harness's virtual clock: detection timings, polling, writes and
// their retries, the parameter buttons, and the faults a real line brings.

#include "app/ComSet.h"

#include "platform/controls/Application.h"
#include "platform/controls/Timer.h"
#include "tests/app/windows/StationTestSupport.h"

#include <gtest/gtest.h>

namespace {

TSimBytes WithSimCrc(TSimBytes body)
{
    SimAppendCrc(body);
    return body;
}

const TSimBytes PollTo1 = WithSimCrc({0x01, 0x03, 0x00, 0x00, 0xFF, 0xFF});

class ComSetTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete Form;
        ComSetForm = nullptr;
        OnClock.reset();
        Sim.reset();
    }

    // False when this machine makes no pseudo-terminal.
    bool StartSim(TSimulatorConfig config = {})
    {
        try {
            Sim = std::make_unique<TDeviceSimulator>(std::move(config));
        } catch (const std::system_error&) {
            return false;
        }
        OnClock = std::make_unique<TSimOnClock>(Harness.GetClock(), *Sim);
        return true;
    }

    void MakeForm(const std::vector<std::string>& ports)
    {
        SetStationPorts(ports);
        Form = new TComSetForm(nullptr);
        ComSetForm = Form;
    }

    UInt64 Now() { return Harness.GetClock().GetTickCount64(); }

    // Shows the window; the time from then to the tick that found the
    // device, or nothing within `limitMs`.
    std::optional<UInt64> ShowAndFind(UInt64 limitMs = 20000)
    {
        Form->Show();
        const UInt64 start = Now();
        while (Now() - start < limitMs) {
            Harness.Advance(100);
            if (Form->EditAddr->GetText() != "****")
                return Now() - start;
        }
        return std::nullopt;
    }

    // Linked to a simulator with `config`; false (test skipped) without a pty.
    bool Link(TSimulatorConfig config = {})
    {
        if (!StartSim(std::move(config)))
            return false;
        MakeForm({Sim->GetPortPath()});
        return ShowAndFind().has_value();
    }

    // Every box's text so far, for a failure message.
    std::string BoxTexts()
    {
        std::string texts;
        for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
            texts += box.Text + " | ";
        return texts;
    }

    // The frames the device received from the mark on, by function code.
    std::vector<Byte> FunctionsSince(std::size_t mark) const
    {
        std::vector<Byte> functions;
        const std::vector<TSimBytes> frames = Sim->ReceivedFrames();
        for (std::size_t i = mark; i < frames.size(); ++i)
            functions.push_back(frames[i].size() > 1 ? frames[i][1] : 0);
        return functions;
    }

    TTestHarness Harness;
    TStationScope Scope;
    std::unique_ptr<TDeviceSimulator> Sim;
    std::unique_ptr<TSimOnClock> OnClock;
    TComSetForm* Form = nullptr;
};

#define STATION_NEED_PTY(started)                                                                  \
    do {                                                                                           \
        if (!(started))                                                                            \
            GTEST_SKIP() << "no pseudo-terminal";                                                  \
    } while (false)

TEST(SerialSettingTableTest, EntriesAndTheReadTimersPeriod)
{
    const std::pair<Integer, const char*> entries[] = {
        {0, "9600,N,8,2"},  {1, "9600,O,8,1"},  {5, "9600,E,8,2"},
        {6, "19200,N,8,2"}, {30, "4800,N,8,2"}, {35, "4800,E,8,2"},
    };
    for (const auto& [index, text] : entries)
        EXPECT_EQ(SerialSettingTable[index], text) << index;

    // Truncated toward zero within 1 .. 2^32 - 1: 0.5 ms no longer stops polling.
    const std::pair<Single, Cardinal> periods[] = {
        {100.0f, 100}, {500.9f, 500}, {0.5f, 1}, {0.0f, 1}, {-5.0f, 1}, {1e20f, 4294967295u},
    };
    for (const auto& [interval, period] : periods)
        EXPECT_EQ(ReadTimerInterval(interval), period) << interval;
}

TEST(ReplyTimeoutTest, TheExchangeOnTheLineButAtLeastHalfTheReadPeriod)
{
    const struct {
        const char* Settings;
        Integer RequestBytes, Probes;
        Cardinal Period, Timeout;
    } cases[] = {
        {"19200,E,8,1", 8, 8, 100, 50},   // 45 bytes of 11 bits: 26 ms
        {"9600,N,8,2", 8, 63, 100, 304},  // 265 bytes of 11 bits: 303.6 ms
        {"4800,N,8,1", 21, 4, 1000, 500}, // 42 bytes of 10 bits: 88 ms
        {"115200,N,8,1", 8, 4, 1, 3},     // 29 bytes of 10 bits: 2.5 ms
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyTimeoutMs(c.Settings, c.RequestBytes, c.Probes, c.Period), c.Timeout)
            << c.Settings;
}

TEST_F(ComSetTest, ApplyingASettingSelectsItsBaudRateAndFraming)
{
    STATION_NEED_PTY(StartSim());
    MakeForm({Sim->GetPortPath()});
    Form->CBComN->SetItemIndex(0);
    ASSERT_TRUE(Form->OpenSelectedPort());
    const struct {
        Byte Index;
        const char* Baud;
        const char* Framing;
    } cases[] = {
        {0, "9600", "8,None,2"},  {1, "9600", "8,Odd,1"},   {5, "9600", "8,Even,2"},
        {6, "19200", "8,None,2"}, {30, "4800", "8,None,2"}, {35, "4800", "8,Even,2"},
    };
    for (const auto& c : cases) {
        SearchIndex = c.Index;
        Form->ApplySerialSetting();
        EXPECT_EQ(Form->MSComm1->GetSettings(), SerialSettingTable[c.Index]);
        EXPECT_EQ(Form->CBBaudRate->GetText(), c.Baud) << int(c.Index);
        EXPECT_EQ(Form->ComboBox1->GetText(), c.Framing) << int(c.Index);
        EXPECT_TRUE(Form->MSComm1->GetPortOpen());
        EXPECT_EQ(SearchState, 1);
    }
}

TEST_F(ComSetTest, FindsTheDeviceAndPollsItsAddress)
{
    STATION_NEED_PTY(StartSim());
    MakeForm({Sim->GetPortPath()});
    // 19200,E,8,1 is entry 8; a pty carries no parity, so 19200,O,8,1 (7)
    // answers three times first, with the device's own indices: ignored.
    EXPECT_EQ(ShowAndFind(), 3600u);
    EXPECT_EQ(Form->EditAddr->GetText(), "1");
    EXPECT_EQ(DeviceAddress, 1);
    EXPECT_EQ(Form->CBBaudRate->GetText(), "19200");
    EXPECT_EQ(Form->ComboBox1->GetText(), "8,Even,1");
    EXPECT_FALSE(Form->ComInitTimer->GetEnabled());
    EXPECT_TRUE(Form->ReadTimer->GetEnabled());
    Harness.Advance(0);
    EXPECT_EQ(Sim->ReceivedFrames().back(), PollTo1);

    // Polled from then on; the live registers follow the device.
    Harness.Advance(300);
    EXPECT_EQ(ProbeCount, 8);
    EXPECT_EQ(Form->ProgressBar1->GetPosition(), 100);
    const std::vector<TSimBytes> frames = Sim->ReceivedFrames();
    EXPECT_EQ(frames.back(), PollTo1);
}

TEST_F(ComSetTest, DeviceAtFramingZeroIsFoundAtItsOwnSetting)
{
    TSimulatorConfig config;
    config.Device.FramingIndex = 0; // 19200,N,8,2: entry 6
    STATION_NEED_PTY(StartSim(config));
    MakeForm({Sim->GetPortPath()});
    EXPECT_EQ(ShowAndFind(), 2500u);
    EXPECT_EQ(Form->ComboBox1->GetText(), "8,None,2");
}

TEST_F(ComSetTest, ThreeSilentPortsEndWithTheNotConnectedBox)
{
    std::vector<std::unique_ptr<TSimPty>> ports;
    std::vector<std::string> paths;
    try {
        for (int i = 0; i < 3; ++i) {
            ports.push_back(std::make_unique<TSimPty>());
            paths.push_back(ports.back()->GetPortPath());
        }
    } catch (const std::system_error&) {
        GTEST_SKIP() << "no pseudo-terminal";
    }
    MakeForm(paths);
    Form->Show();
    const UInt64 start = Now();
    while (Harness.GetMessageBoxes().empty() && Now() - start < 60000)
        Harness.Advance(100);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    const TMessageBoxCall& box = Harness.GetMessageBoxes()[0];
    EXPECT_EQ(box.Text, "设备未正确连接");
    EXPECT_EQ(box.Caption, "警告");
    EXPECT_EQ(box.Type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(box.Tick - start, 3 * 14400u);
    EXPECT_EQ(SearchPort, 0);
    EXPECT_EQ(Form->CBComN->GetItemIndex(), 2);
    EXPECT_FALSE(Form->ComInitTimer->GetEnabled());
    EXPECT_EQ(Form->EditAddr->GetText(), "****");
}

TEST_F(ComSetTest, PortBoxWhenNoPortOpens)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Ports;
        Byte Language;
        const char* Text; // nullptr: no box
    };
    const TCase cases[] = {
        {"no ports", {}, 0, "无法打开指定端口"},
        {"no ports, English", {}, 1, "Unable to open the specified port"},
        {"short name", {"/x"}, 1, "Unable to open the specified port"},
        {"missing ports", {"/nonexistent/a", "COM77"}, 1, "Unable to open the specified port"},
        {"other language: no box", {}, 2, nullptr},
    };
    for (const TCase& c : cases) {
        Harness.ClearMessageBoxes();
        LanguageFlag = c.Language;
        MakeForm(c.Ports);
        Form->Show(); // at once, before any tick
        ASSERT_EQ(Harness.GetMessageBoxes().size(), c.Text ? 1u : 0u) << c.Name;
        Harness.Advance(1000);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), c.Text ? 1u : 0u) << c.Name;
        if (c.Text) {
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Text) << c.Name;
        }
        EXPECT_FALSE(Form->ComInitTimer->GetEnabled()) << c.Name;
        EXPECT_FALSE(Form->ReadTimer->GetEnabled()) << c.Name;
        delete Form;
        Form = nullptr;
    }
}

TEST_F(ComSetTest, PortThatDoesNotOpenMovesToTheNext)
{
    STATION_NEED_PTY(StartSim());
    MakeForm({"/nonexistent/ttyX", "COM0", "COM65537", Sim->GetPortPath()});
    EXPECT_TRUE(ShowAndFind().has_value());
    EXPECT_EQ(Form->CBComN->GetItemIndex(), 3);
    EXPECT_EQ(Form->MSComm1->GetCommPortName(), Sim->GetPortPath());
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

TEST_F(ComSetTest, WritesGoFirstFiveTimesEachThenPollsResume)
{
    STATION_NEED_PTY(Link());
    Sim->SetFaults({{sfSilence, 1}});
    WriteSinglePending = true;
    WriteSingleRegister = RegDeviceAddress;
    WriteSingleValue = 1;
    WriteMultiplePending = true;
    WriteMultipleRegister = 0x0300;
    const std::size_t mark = Sim->ReceivedFrames().size();
    Harness.Advance(1200);
    const std::vector<Byte> expected = {6, 6, 6, 6, 6, 16, 16, 16, 16, 16, 3, 3};
    EXPECT_EQ(FunctionsSince(mark), expected);
    EXPECT_FALSE(WriteSinglePending);
    EXPECT_FALSE(WriteMultiplePending);
    EXPECT_EQ(WriteSingleRetries, 0);
    EXPECT_EQ(WriteMultipleRetries, 0);
}

TEST_F(ComSetTest, ReplyEndsTheWriteAndANewReadIntervalAppliesFromTheNextTick)
{
    STATION_NEED_PTY(Link());
    WriteMultiplePending = true;
    WriteMultipleRegister = 0x0300;
    WriteMultipleValues = {1, 0x01000929, 0x000004D2};
    std::size_t mark = Sim->ReceivedFrames().size();
    Harness.Advance(300);
    EXPECT_EQ(FunctionsSince(mark), (std::vector<Byte>{16, 3, 3}));
    EXPECT_EQ(Sim->Device().LimitBlock(1), (TSimLimitBlock{1, -2345, 1234}));

    ReadInterval = 500.0f;
    mark = Sim->GetLog().size();
    const UInt64 changed = Now();
    Harness.Advance(1600);
    std::vector<UInt64> ticks;
    for (std::size_t i = mark; i < Sim->GetLog().size(); ++i)
        if (!Sim->GetLog()[i].Sent)
            ticks.push_back(Sim->GetLog()[i].Tick - changed);
    EXPECT_EQ(ticks, (std::vector<UInt64>{100, 600, 1100, 1600}));
}

TEST_F(ComSetTest, CloseAfterPollEndsTheModalShowingAtTheFirstReadTick)
{
    STATION_NEED_PTY(StartSim());
    MakeForm({Sim->GetPortPath()});
    CloseAfterPoll = true;
    const UInt64 start = Now();
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_EQ(Now() - start, 3700u);
    EXPECT_FALSE(Form->GetVisible());
    // Hidden, it goes on polling.
    const std::size_t mark = Sim->ReceivedFrames().size();
    Harness.Advance(500);
    EXPECT_EQ(FunctionsSince(mark), (std::vector<Byte>{3, 3, 3, 3, 3}));
}

TEST_F(ComSetTest, ParameterButtonsQueueOneWrite)
{
    STATION_NEED_PTY(StartSim());
    MakeForm({Sim->GetPortPath()});
    Form->Show();
    Harness.ProcessMessages();

    Form->EditAddr->SetText("12a");
    Harness.Click(Form->Button3, {5, 5});
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "'12a' is not a valid integer value.");
    EXPECT_FALSE(WriteSinglePending);

    Form->EditAddr->SetText("65537");
    Harness.Click(Form->Button3, {5, 5});
    EXPECT_TRUE(WriteSinglePending);
    EXPECT_EQ(WriteSingleRegister, RegDeviceAddress);
    EXPECT_EQ(WriteSingleValue, 1); // its low 16 bits

    // Typed text selects no item: nothing to send.
    WriteSinglePending = false;
    Form->CBBaudRate->SetItemIndex(-1);
    Form->ComboBox1->SetItemIndex(-1);
    Harness.Click(Form->Button4, {5, 5});
    Harness.Click(Form->Button1, {5, 5});
    EXPECT_FALSE(WriteSinglePending);

    Form->CBBaudRate->SetItemIndex(4);
    Harness.Click(Form->Button4, {5, 5});
    EXPECT_EQ(WriteSingleRegister, RegBaudIndex);
    EXPECT_EQ(WriteSingleValue, 4);
    Form->ComboBox1->SetItemIndex(3);
    Harness.Click(Form->Button1, {5, 5});
    EXPECT_EQ(WriteSingleRegister, RegFramingIndex);
    EXPECT_EQ(WriteSingleValue, 3);
}

TEST_F(ComSetTest, NewAddressIsFoundByRestartingTheDetection)
{
    STATION_NEED_PTY(Link());
    Form->EditAddr->SetText("9");
    Harness.Click(Form->Button3, {5, 5});
    Harness.Advance(300);
    EXPECT_EQ(Sim->Device().GetAddress(), 9);
    EXPECT_EQ(DeviceAddress, 1); // the station does not follow

    Harness.Click(Form->Button2, {5, 5});
    EXPECT_TRUE(Form->ComInitTimer->GetEnabled());
    EXPECT_FALSE(Form->ReadTimer->GetEnabled());
    const UInt64 start = Now();
    while (Form->ComInitTimer->GetEnabled() && Now() - start < 20000)
        Harness.Advance(100);
    EXPECT_EQ(DeviceAddress, 9);
    EXPECT_EQ(Form->EditAddr->GetText(), "9");
}

// A device that answers 60 ms late, polled, then sought anew (the query
// button) at every phase of a poll's exchange. The poll's answer still on
// its way passed for the query's whenever its readings put 0 where the
// indices go: the device was "found" at 9600,N,8,2 and at the address its
// first reading made, 0, the broadcast, and a zero-all then went to every
// device on the line.
TEST_F(ComSetTest, RedetectionWhilePollingTakesOnlyTheQuerysAnswer)
{
    TSimulatorConfig config;
    config.Device.Address = 7;
    config.ReplyDelayMs = 60;
    config.Device.DefaultWave = {swConstant, 256}; // every reading 00 00 01 00
    STATION_NEED_PTY(Link(config));
    ASSERT_EQ(DeviceAddress, 7);
    const TSimBytes pollTo7 = WithSimCrc({0x07, 0x03, 0x00, 0x00, 0xFF, 0xFF});
    const auto lastPollAge = [&]() -> std::optional<UInt64> {
        const std::vector<TSimLogEntry>& log = Sim->GetLog();
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry)
            if (!entry->Sent)
                return entry->Bytes == pollTo7 ? std::optional(Now() - entry->Tick) : std::nullopt;
        return std::nullopt;
    };
    for (const UInt64 phase : {10u, 30u, 50u, 70u, 90u}) {
        SCOPED_TRACE(phase);
        Harness.Advance(300);
        for (int waited = 0; waited < 1000 && lastPollAge() != phase; ++waited)
            Harness.Advance(1);
        EXPECT_EQ(lastPollAge(), phase) << "no poll to 7 any more";
        if (lastPollAge() != phase)
            break;
        Harness.Click(Form->Button2, {5, 5});
        const UInt64 start = Now();
        while (Form->ComInitTimer->GetEnabled() && Now() - start < 20000)
            Harness.Advance(100);
        EXPECT_EQ(DeviceAddress, 7);
        EXPECT_EQ(Form->EditAddr->GetText(), "7");
        EXPECT_EQ(Form->CBBaudRate->GetText(), "19200");
        EXPECT_EQ(Form->ComboBox1->GetText(), "8,Even,1");
    }
    EXPECT_TRUE(Harness.GetMessageBoxes().empty()) << BoxTexts();

    // Nothing is ever sent to the broadcast address, whatever the station
    // holds as the device's.
    DeviceAddress = 0;
    WriteSingleRegister = RegZeroAll;
    WriteSingleValue = ZeroCommand;
    WriteSinglePending = true;
    Harness.Advance(1000);
    for (const TSimBytes& frame : Sim->ReceivedFrames())
        EXPECT_NE(frame[0], 0) << SimHex(frame);
}

TEST_F(ComSetTest, CaptionsByLanguage)
{
    const struct {
        Byte Language;
        const char* Window;
        const char* Address;
        const char* Query;
        Integer FontSize;
    } cases[] = {
        {0, "设备参数设置", "设备地址:", "查询", 11},
        {1, "Device parameter Set", "Address:", "polling", 8},
        {2, "设备参数设置", "设备地址: ", "查 询", 11}, // the design's
    };
    for (const auto& c : cases) {
        LanguageFlag = c.Language;
        MakeForm({});
        EXPECT_EQ(Form->GetCaption(), c.Window);
        EXPECT_EQ(Form->Label7->GetCaption(), c.Address);
        EXPECT_EQ(Form->Button2->GetCaption(), c.Query);
        EXPECT_EQ(Form->Label9->GetFont()->GetSize(), c.FontSize);
        delete Form;
        Form = nullptr;
    }
}

// ---- Faults on the line ----------------------------------------------------------------

TEST_F(ComSetTest, SplitRepliesAreDroppedAndTheValuesHeld)
{
    // Readings that change every millisecond: the tail of one reply never
    // completes the head of the next.
    TSimulatorConfig config;
    config.SplitGapMs = 150;
    config.Device.DefaultWave = {swRamp, 100000};
    STATION_NEED_PTY(Link(config));
    Harness.Advance(300);
    ASSERT_EQ(ProbeCount, 8);
    Sim->SetFaults({{sfSplit, 1}});
    Harness.Advance(100); // the last whole reply is read
    const std::size_t mark = Sim->SentFrames().size();
    // Any reply that got through would overwrite these.
    HoldingRegs.fill(0xEEEE);
    ProbeCount = 5;
    Harness.Advance(2000);
    EXPECT_EQ(HoldingRegs[0], 0xEEEE);
    EXPECT_EQ(HoldingRegs[15], 0xEEEE);
    EXPECT_EQ(ProbeCount, 5);
    EXPECT_GT(Sim->SentFrames().size() - mark, 30u); // both halves of every reply
}

// At 9600 baud, N,8,2, 60 probes answer in 245 bytes, 280 ms on the line:
// the read ticks in between parsed what had come of a reply and dropped it,
// so no reading ever came. Each reply is taken whole once its last byte is
// there, and no request goes out while one is on its way.
TEST_F(ComSetTest, ReplyArrivingOverSeveralTicksIsTakenWhole)
{
    STATION_NEED_PTY(Link(SimDevice(60, 0, true)));
    Harness.Advance(600);
    Sim->ClearLog();
    const Cardinal readings = ReadingReplies;
    Harness.Advance(3000);
    EXPECT_EQ(ProbeCount, 60);
    EXPECT_GE(ReadingReplies - readings, 9u); // one every 300 ms
    bool received = false;
    for (const TSimLogEntry& entry : Sim->GetLog()) {
        EXPECT_FALSE(received && !entry.Sent)
            << "a request at " << entry.Tick << " ms before the reply";
        received = !entry.Sent;
    }
}

TEST_F(ComSetTest, BadCrcEveryThirdReplyLeavesTheOthersApplied)
{
    STATION_NEED_PTY(Link());
    Sim->SetFaults({{sfBadCrc, 3}});
    std::size_t applied = 0;
    for (int tick = 0; tick < 30; ++tick) {
        HoldingRegs.fill(0xEEEE);
        Harness.Advance(100);
        applied += HoldingRegs[0] != 0xEEEE;
    }
    EXPECT_GE(applied, 18u);
    EXPECT_LE(applied, 21u);
}

TEST_F(ComSetTest, ExceptionRepliesLeaveTheWriteToItsFiveSends)
{
    STATION_NEED_PTY(Link());
    Sim->SetFaults({{sfException, 1}});
    WriteMultiplePending = true;
    WriteMultipleRegister = 0x0306;
    const std::size_t mark = Sim->ReceivedFrames().size();
    Harness.Advance(700);
    EXPECT_EQ(FunctionsSince(mark), (std::vector<Byte>{16, 16, 16, 16, 16, 3, 3}));
}

TEST_F(ComSetTest, ForeignAddressIsNoAnswerInDetection)
{
    STATION_NEED_PTY(StartSim());
    Sim->SetFaults({{sfForeignAddress, 1}});
    MakeForm({Sim->GetPortPath()});
    EXPECT_FALSE(ShowAndFind(16000).has_value());
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "设备未正确连接");
    EXPECT_EQ(DeviceAddress, 128);
    EXPECT_EQ(Form->EditAddr->GetText(), "****");
}

// The parameter query's answer has the layout of two probes' readings.
// The detection stored it as readings (shown as two probes, counted as
// fresh), and so did the linked state when an answer to a query of the
// detection came late; the device's address is taken from it all the same.
TEST_F(ComSetTest, ParameterRepliesAreNoReadings)
{
    STATION_NEED_PTY(StartSim());
    MakeForm({Sim->GetPortPath()});
    HoldingRegs.fill(0xEEEE);
    ASSERT_TRUE(ShowAndFind().has_value());
    EXPECT_EQ(DeviceAddress, 1);
    EXPECT_EQ(ReadingReplies, 0u);
    EXPECT_EQ(ProbeCount, 4);
    EXPECT_EQ(HoldingRegs[0], 0xEEEE);

    Harness.Advance(300);
    ASSERT_EQ(ProbeCount, 8);
    Sim->SetFaults({{sfSilence, 1}});
    Harness.Advance(300);
    const Cardinal readings = ReadingReplies;
    const auto registers = HoldingRegs;
    // Address 1, baud index 1, framing index 2, 8 probes, from 255.
    for (const Byte b :
         WithSimCrc({0xFF, 0x03, 0x08, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x08}))
        FifoPut(RxFifo, b);
    Form->ReadTimerTimer(Form->ReadTimer);
    ASSERT_EQ(Form->GetLastDrain(), std::vector<Integer>{13});
    EXPECT_EQ(ReadingReplies, readings);
    EXPECT_EQ(ProbeCount, 8);
    EXPECT_EQ(HoldingRegs, registers);
}

TEST_F(ComSetTest, BacklogIsParsedInPartsOf512)
{
    TSimulatorConfig config;
    config.Device.ProbeCount = 63; // 257-byte replies
    STATION_NEED_PTY(Link(config));
    Harness.Advance(200);
    Sim->SetFaults({{sfGlued, 2}});
    std::vector<std::vector<Integer>> drains;
    for (int tick = 0; tick < 8; ++tick) {
        Harness.Advance(100);
        drains.push_back(Form->GetLastDrain());
    }
    EXPECT_NE(std::find(drains.begin(), drains.end(), std::vector<Integer>{512, 2}), drains.end());
    EXPECT_EQ(ProbeCount, 63);

    // The same from the buffer itself: 600 bytes, 512 then 88, and nothing
    // at the port.
    Form->ReadTimer->SetEnabled(false);
    Harness.Advance(500); // the answers on their way have come
    Form->MSComm1->SetInBufferCount(0);
    RxFifo = TFifo{};
    for (int i = 0; i < 600; ++i)
        FifoPut(RxFifo, Byte(i));
    Form->ReadTimerTimer(nullptr);
    EXPECT_EQ(Form->GetLastDrain(), (std::vector<Integer>{512, 88}));
    EXPECT_EQ(RxFifo.Count, 0);
}

// ---- A lost device and request spacing ------------------------------------------------

// Polling on a port that went used to raise at every tick: a box every
// 0.1 s that nothing got past. Now one box, and the window is as before any
// device: the next showing finds the device again.
TEST_F(ComSetTest, LostDeviceStopsThePollingWithOneBoxAndIsFoundAgain)
{
    struct TCase {
        const char* Name;
        Byte Language;
        bool HangUp; // else the port is closed without a word
        const char* Text;
        const char* Title;
    };
    const TCase cases[] = {
        {"the device hangs up", 0, true, "与设备的连接已断开", "错误"},
        {"the port closes under the window", 1, false, "The connection to the device was lost",
         "Error"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LanguageFlag = c.Language;
        STATION_NEED_PTY(Link());
        Harness.Advance(300);
        WriteMultiplePending = true; // asked of the device that goes
        WriteMultipleRegister = 0x0300;
        Harness.ClearMessageBoxes();
        if (c.HangUp)
            Sim->Close();
        else
            Form->MSComm1->SetPortOpen(false);
        Harness.Advance(2000);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u) << BoxTexts();
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, c.Text);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Caption, c.Title);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Type & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_FALSE(Form->ReadTimer->GetEnabled());
        EXPECT_FALSE(Form->ComInitTimer->GetEnabled());
        EXPECT_FALSE(Form->MSComm1->GetPortOpen());
        EXPECT_EQ(Form->EditAddr->GetText(), "****");
        EXPECT_FALSE(WriteMultiplePending);
        EXPECT_TRUE(DeviceLost);

        // A device on a port again: showing the window finds it.
        OnClock.reset();
        Sim.reset();
        STATION_NEED_PTY(StartSim());
        SetStationPorts({Sim->GetPortPath()});
        Form->Hide();
        ASSERT_TRUE(ShowAndFind().has_value());
        EXPECT_FALSE(DeviceLost);
        const std::size_t mark = Sim->ReceivedFrames().size();
        Harness.Advance(300);
        EXPECT_EQ(FunctionsSince(mark), (std::vector<Byte>{3, 3, 3}));
        EXPECT_EQ(Harness.GetMessageBoxes().size(), 1u);
        delete Form;
        Form = nullptr;
    }
}

TEST_F(ComSetTest, LostDeviceDuringTheDetectionEndsItWithOneBox)
{
    STATION_NEED_PTY(StartSim());
    Sim->SetFaults({{sfSilence, 1}});
    MakeForm({Sim->GetPortPath()});
    Form->Show();
    Harness.Advance(1000);
    Sim->Close();
    Harness.Advance(3000);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u) << BoxTexts();
    EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "与设备的连接已断开");
    EXPECT_FALSE(Form->ComInitTimer->GetEnabled());
    EXPECT_EQ(Form->EditAddr->GetText(), "****");
}

// Another window's timer, due with the read timer, opens a box for a
// second; the read ticks run under it, and the tick left over from before
// the box came right after the last of them: two polls at once, whose
// replies glued into one bad frame. A request now waits for its reply.
TEST_F(ComSetTest, TicksRunTogetherAfterABoxSendNoSecondRequestBeforeTheReply)
{
    TSimulatorConfig config;
    config.ReplyDelayMs = 20;
    STATION_NEED_PTY(Link(config));
    Harness.Advance(300);
    TTimer boxTimer(nullptr);
    boxTimer.SetEnabled(false);
    boxTimer.SetInterval(100);
    boxTimer.OnTimer = [&](TObject*) {
        boxTimer.SetEnabled(false);
        Application->MessageBox("busy", "box", MB_OK);
    };
    Harness.SetMessageBoxHandler([&](const TMessageBoxRequest&) {
        Harness.Advance(1000);
        return IDOK;
    });
    Form->ReadTimer->SetEnabled(false);
    boxTimer.SetEnabled(true); // first of the two due together
    Form->ReadTimer->SetEnabled(true);
    const std::size_t mark = Sim->GetLog().size();
    Harness.Advance(1500);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);

    // Request, reply, request, reply ...: never two requests in a row.
    std::string order;
    for (std::size_t i = mark; i < Sim->GetLog().size(); ++i)
        order += Sim->GetLog()[i].Sent ? "A" : "Q";
    EXPECT_EQ(order.find("QQ"), std::string::npos) << order;
    EXPECT_GE(order.size(), 10u) << order;
    // And the replies are taken.
    HoldingRegs.fill(0xEEEE);
    Harness.Advance(100);
    EXPECT_NE(HoldingRegs[0], 0xEEEE);
}

} // namespace

// One answer out of step, 30 probes at 4800 baud, its bytes at the line's
// pace. An exception answer (5 bytes) is too short for the drain and stayed
// at the head of the buffer; the next answer came after it and was refused,
// and from then on the last bytes of each answer were left to spoil the
// next: not one reading again. A reply held up midway (an adapter's hiccup)
// is parsed in two parts, the second after the next request has gone. The
// link finds its step again within a few cycles.
struct THeldReply {
    const char* Name;
    TSimFaultKind Fault;
    std::uint32_t GapMs; // within a split reply
};

class ComSetOutOfStepTest : public ComSetTest, public ::testing::WithParamInterface<THeldReply> {};

TEST_P(ComSetOutOfStepTest, ReadingsComeAgainAfterOneAnswerOutOfStep)
{
    TSimulatorConfig config = SimDevice(30, 5, true);
    config.SplitGapMs = GetParam().GapMs;
    STATION_NEED_PTY(Link(config));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Harness.Advance(900 + 47 * round); // the fault falls on each part of a cycle
        const std::uint64_t sent = Sim->GetBytesSent();
        Sim->SetFaults({{GetParam().Fault, 1}});
        while (Sim->GetBytesSent() == sent)
            Harness.Advance(5); // the answer has begun
        Sim->SetFaults({});
        Harness.Advance(1500); // it has come, and the link has found its step
        const Cardinal readings = ReadingReplies;
        Harness.Advance(2000);
        EXPECT_GE(ReadingReplies - readings, 4u); // one every 300 to 400 ms
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ComSetOutOfStepTest,
                         ::testing::Values(THeldReply{"Exception", sfException, 20},
                                           THeldReply{"HeldUp400ms", sfSplit, 400}),
                         [](const ::testing::TestParamInfo<THeldReply>& answer) {
                             return std::string(answer.param.Name);
                         });
