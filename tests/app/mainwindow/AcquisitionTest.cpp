// The record page's acquisition buttons with the device linked: what the
// timed acquisition's button says in either language, and manual
// acquisitions against a device answering at its line's pace.

#include "tests/app/mainwindow/MainWindowSupport.h"

namespace {

class AcquisitionTest : public LinkedWindowsTest {
protected:
    Integer Rows() { return Form->ADOTable1->GetRecordCount(); }
    // The windows in English, channels 1 .. 8 in the table, reading every
    // `Interval` ms, the open button pressed; false without a pty.
    bool StartLinked(const TSimulatorConfig& Config, const char* Interval)
    {
        WriteSettings(242, "1", "-1", "0", "0", "1", Interval);
        WriteDisplayFile({"-1.5", "1.5", "-1.5", "1.5", "1", "1", "8"});
        if (!StartWindows(Config))
            return false;
        Form->Button3->Click();
        return true;
    }
    bool Noted() const
    {
        return Form->GetCaption().find("No new readings: not recorded") != String::npos;
    }
};

// A device that answers every poll at once, its bytes as the line delivers
// them (11 bits a byte at N,8,2): 60 probes at 9600 baud are 280 ms of
// reply, at 4800 twice that. A press counted the reading on show as current
// only within two read-timer periods (200 ms, 40 ms at a 20 ms interval), so
// a third of the presses at 9600, most at 4800, wrote no row and said "No
// new readings". Every press at any moment of the poll cycle records now.
struct TPacedLine {
    int Probes;
    int BaudIndex; // 0 9600, 5 4800
    const char* ReadInterval;
    UInt64 SilentMs; // without answers for this long, the device is silent
};

class PacedAcquisitionTest : public AcquisitionTest,
                             public ::testing::WithParamInterface<TPacedLine> {};

TEST_P(PacedAcquisitionTest, EveryPressRecordsWhileTheDeviceAnswers)
{
    const TPacedLine c = GetParam();
    if (!StartLinked(SimDevice(c.Probes, c.BaudIndex, true), c.ReadInterval))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Harness.Advance(2000);
    ASSERT_EQ(ProbeCount, c.Probes);
    // Presses 230 + 37 n ms apart fall on every part of a cycle.
    for (Integer press = 1; press <= 16; ++press) {
        Harness.Advance(230 + 37 * press);
        Form->Button9Click(Form->Button9);
        Harness.Advance(700); // the next reading at the latest
        EXPECT_EQ(Rows(), 2 * press) << "press " << press << ": " << Form->GetCaption();
    }
    // A second press right after the first takes the next reading.
    Form->Button9Click(Form->Button9);
    Form->Button9Click(Form->Button9);
    Harness.Advance(700);
    EXPECT_EQ(Rows(), 2 * 18) << Form->GetCaption();

    // Fallen silent, the device's last answer is no current reading: no
    // row, and the note.
    Sim->SetFaults({{sfSilence, 1}});
    Harness.Advance(700); // the answer on its way has come
    const UInt64 silent = GetTickCount64() - ReadingTick;
    if (silent < c.SilentMs)
        Harness.Advance(c.SilentMs - silent);
    Form->Button9Click(Form->Button9);
    Harness.Advance(2000); // the press waited for a reading that never came
    EXPECT_EQ(Rows(), 2 * 18);
    EXPECT_TRUE(Noted()) << Form->GetCaption();
}

INSTANTIATE_TEST_SUITE_P(Lines, PacedAcquisitionTest,
                         ::testing::Values(TPacedLine{60, 0, "100", 500},
                                           TPacedLine{60, 5, "100", 1000},
                                           TPacedLine{8, 0, "20", 500}),
                         [](const ::testing::TestParamInfo<TPacedLine>& line) {
                             return std::to_string(line.param.Probes) + "ProbesAt" +
                                    (line.param.BaudIndex == 5 ? "4800" : "9600") + "Every" +
                                    line.param.ReadInterval + "ms";
                         });

// 30 probes at 4800 baud, N,8,2: 305 ms of exchange on the line, a reading
// every 300 to 400 ms as the read ticks fall. A station held up by other
// work takes the reading late while the device answers on: the press
// counted the last reading current only for the last cycle and one late
// tick, and wrote no row however the device answered. A press whose reading
// is not current waits for the next one and records it. Held up 400 ms, the
// link's ticks ran before the port's receive event and took the answer at
// the port for none: the next request's answer met the rest of it, and no
// reading came for seconds.
TEST_F(AcquisitionTest, EveryPressRecordsWhenTheStationRunsLate)
{
    if (!StartLinked(SimDevice(30, 5, true), "100"))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Harness.Advance(2000);
    ASSERT_EQ(ProbeCount, 30);
    const auto nextReading = [&] {
        const Cardinal readings = ReadingReplies;
        for (Integer waited = 0; ReadingReplies == readings && waited < 2000; waited += 5)
            Harness.Advance(5);
        return ReadingReplies != readings;
    };
    Integer presses = 0;
    for (const UInt64 after : {0, 150, 300}) {
        for (const UInt64 stall : {100, 250, 400}) {
            SCOPED_TRACE(testing::Message() << after << " ms after a reading, " << stall
                                            << " ms held up");
            ASSERT_TRUE(nextReading());
            Harness.Advance(after);
            // Held up: the station's timers fall due before the port's events are
            // read, and the device goes on.
            Harness.GetClock().Advance(stall);
            Form->Button9Click(Form->Button9); // the press waiting in its queue
            Harness.Advance(1200);
            ++presses;
            EXPECT_EQ(Rows(), 2 * presses) << Form->GetCaption();
            EXPECT_FALSE(Noted()) << Form->GetCaption();
        }
    }
}

// The press's note stays until the operator has seen it: a device silent
// for a moment gave it, and the next reading, a few hundred milliseconds
// later, took it away before the caption was painted.
TEST_F(AcquisitionTest, ARefusedPressIsSaidUntilTheNextPressOrAFewSeconds)
{
    if (!StartLinked(SimDevice(8, 1, false), "100"))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Harness.Advance(1000);
    for (const bool pressAgain : {false, true}) {
        SCOPED_TRACE(pressAgain ? "pressed again" : "left alone");
        Sim->SetFaults({{sfSilence, 1}});
        Harness.Advance(1000);
        const Integer rows = Rows();
        Form->Button9Click(Form->Button9);
        Harness.Advance(1000);
        ASSERT_TRUE(Noted()) << Form->GetCaption();
        Sim->SetFaults({});
        Harness.Advance(1500); // readings come again
        EXPECT_TRUE(Noted()) << Form->GetCaption();
        EXPECT_EQ(Rows(), rows);
        if (pressAgain) {
            Form->Button9Click(Form->Button9);
            Harness.Advance(300);
            EXPECT_EQ(Rows(), rows + 2);
        } else {
            Harness.Advance(2000);
        }
        EXPECT_FALSE(Noted()) << Form->GetCaption();
    }
}

// One reply trickled in a byte every 30 ms (245 bytes: 7.4 s), then the
// device fell silent: the reading's 7.4 s from its request made it count as
// current that long, and presses 1 s and 3 s later recorded it as new with
// no note. A silent device's last reading is never recorded by a press.
TEST_F(AcquisitionTest, OneSlowAnswerKeepsNoSilentDeviceCurrent)
{
    TSimulatorConfig config = SimDevice(60, 0, false);
    config.SplitGapMs = 30;
    if (!StartLinked(config, "100"))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Harness.Advance(1000);
    ASSERT_EQ(ProbeCount, 60);
    Form->Button9Click(Form->Button9);
    Harness.Advance(1000);
    ASSERT_EQ(Rows(), 2);

    Sim->SetFaults({{sfTrickle, 1}});
    const std::uint64_t sent = Sim->GetBytesSent();
    while (Sim->GetBytesSent() == sent)
        Harness.Advance(10); // the next reply has begun to trickle
    Sim->SetFaults({{sfSilence, 1}});
    const Cardinal readings = ReadingReplies;
    for (Integer waited = 0; ReadingReplies == readings && waited < 10000; waited += 10)
        Harness.Advance(10);
    ASSERT_NE(ReadingReplies, readings) << "the slow answer is a reading";
    for (const UInt64 after : {1000, 2000}) {
        Harness.Advance(after);
        Form->Button9Click(Form->Button9);
        Harness.Advance(1000);
        EXPECT_EQ(Rows(), 2);
        EXPECT_TRUE(Noted()) << Form->GetCaption();
    }
}

// A language switch set the timed acquisition's button to "Start
// acquisition" whatever the state: it names the state, in the new
// language, as the button's own press and a manual acquisition do.
TEST_F(AcquisitionTest, LanguageSwitchKeepsTheStateTheAcquisitionButtonNames)
{
    if (!StartWindows({}))
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Show();
    Form->Button3->Click();
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    Harness.ProcessMessages();

    struct TStep {
        const char* Name;
        TButton* Press; // nil: the language alone
        TRadioButton* Language;
        bool Running;
        const char* Caption;
    };
    const TStep steps[] = {
        {"untouched", nullptr, Form->RadioButton1, false, "Start acquisition"},
        {"started", Form->Button6, Form->RadioButton2, true, "开启定时采集"},
        {"running", nullptr, Form->RadioButton1, true, "Start acquisition"},
        {"stopped", Form->Button6, Form->RadioButton2, false, "停止定时采集"},
        {"still stopped", nullptr, Form->RadioButton1, false, "Stop acquisition"},
        {"started again", Form->Button6, Form->RadioButton2, true, "开启定时采集"},
        {"manual", Form->Button9, Form->RadioButton1, false, "Stop acquisition"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        if (step.Press) {
            Harness.Click(step.Press, {5, 5});
            Harness.Advance(500);
        }
        Harness.Click(step.Language, {5, 5});
        Harness.Advance(500);
        EXPECT_EQ(Form->Timer1->GetEnabled(), step.Running);
        EXPECT_EQ(Form->Button6->GetCaption(), step.Caption);
    }
}

} // namespace
