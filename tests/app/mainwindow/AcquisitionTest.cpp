// The record page's acquisition buttons with the device linked: what the
// timed acquisition's button says in either language, and manual
// acquisitions against a device answering at its line's pace.

#include "tests/app/mainwindow/MainWindowSupport.h"

namespace {

class AcquisitionTest : public LinkedWindowsTest {
protected:
    Integer Rows() { return Form->ADOTable1->GetRecordCount(); }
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
    WriteSettings(242, "1", "-1", "0", "0", "1", c.ReadInterval);
    WriteDisplayFile({"-1.5", "1.5", "-1.5", "1.5", "1", "1", "8"}); // English, channels 1 .. 8
    TSimulatorConfig config;
    config.Device.ProbeCount = c.Probes;
    config.Device.BaudIndex = c.BaudIndex;
    config.Device.FramingIndex = 0; // N,8,2
    config.Device.DefaultWave = {swRamp, 100000};
    config.PaceLine = true;
    if (!StartWindows(config))
        GTEST_SKIP() << "no pseudo-terminal";
    Form->Button3->Click();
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
    Harness.Advance(100);
    EXPECT_EQ(Rows(), 2 * 18);
    EXPECT_NE(Form->GetCaption().find("No new readings: not recorded"), String::npos)
        << Form->GetCaption();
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
