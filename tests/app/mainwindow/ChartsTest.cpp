// The main window's two charts: stored ranges on their left axes, the live
// bars on Chart1, and the curve page on Chart2.

#include "tests/app/mainwindow/MainWindowSupport.h"

#include "app/SharedState.h"

namespace {

// Drives the main window's charts without waiting for timers: each test builds the window over a
// fresh database, sets the shared live state (readings, limits, probe types, send mode) by hand,
// calls a timer handler directly and reads back the chart series and edit boxes. Both charts plot
// in ten-thousandths of a millimetre, so 1.5 mm appears as 15000. Curve tests press the start
// button before ticking, because that press begins a new curve and restarts its count.
class ChartsTest : public MainWindowTest {
protected:
    // The database must exist before the window is made; Make returns the start-up error's text,
    // so an empty string means success.
    void Open()
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }
    // Series 0 holds the readings, 1 the upper limit and 2 the lower limit.
    TChartSeries* Curve(Integer index) const { return Form->Chart2->GetSeries(index); }
    // Calls the handler itself, so a test decides exactly how many ticks the curve has seen.
    void CurveTick() { Form->Timer2Timer(Form->Timer2); }
    std::vector<String> BoxTexts() const
    {
        std::vector<String> texts;
        for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
            texts.push_back(box.Text + " | " + box.Caption);
        return texts;
    }
};

TEST_F(ChartsTest, StoredRangesReachTheLeftAxes)
{
    struct TCase {
        const char *Min1, *Max1, *Min2, *Max2;
        double Axis1Min, Axis1Max, Axis2Min, Axis2Max;
    };
    // Expected axis values are the stored millimetres times 10000: "-0.8" gives -8000.
    const TCase cases[] = {
        {"-1.5", "1.5", "-0.8", "0.8", -15000, 15000, -8000, 8000},
        // Wholly below the design range: the minimum goes first.
        {"-20", "-16", "-3", "-2", -200000, -160000, -30000, -20000},
        {"1000", "2000", "1", "2", 10000000, 20000000, 10000, 20000},
    };
    MakeDatabase();
    for (const TCase& c : cases) {
        WriteDisplayFile({c.Min1, c.Max1, c.Min2, c.Max2, "1", "1", "8"});
        ASSERT_EQ(Make(), "") << c.Min1;
        const TChartAxis* bar = Form->Chart1->GetLeftAxis();
        const TChartAxis* curve = Form->Chart2->GetLeftAxis();
        EXPECT_FALSE(bar->GetAutomatic());
        EXPECT_FALSE(curve->GetAutomatic());
        EXPECT_EQ(bar->GetMinimum(), c.Axis1Min) << c.Min1;
        EXPECT_EQ(bar->GetMaximum(), c.Axis1Max) << c.Min1;
        EXPECT_EQ(curve->GetMinimum(), c.Axis2Min) << c.Min1;
        EXPECT_EQ(curve->GetMaximum(), c.Axis2Max) << c.Min1;
        // The display file is read while the window is made, so each case needs a new window. Both
        // pointers to the old one are cleared with it, leaving none dangling before the next Make.
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
    }
    // A reversed range is a malformed file: start-up ends with the axis'
    // error (its maximum is taken, then the minimum above it is refused).
    WriteDisplayFile({"1.5", "-1.5", "-0.8", "0.8", "1", "1", "8"});
    EXPECT_EQ(Make(), "Axis Minimum Value must be <= Maximum");
}

TEST_F(ChartsTest, DisplayTickDrawsOneColouredBarPerProbe)
{
    Open();
    ProbeCount = 3;
    SendMode = 1;
    for (Integer i = 0; i < 3; ++i) {
        // Each probe takes two registers, the low word second: probe 1 has 0 in register 2 and
        // 2000 in register 3, which is 2 mm and a bar of 20000.
        HoldingRegs[2 * i] = 0;
        HoldingRegs[2 * i + 1] = static_cast<Word>(1000 * (i + 1)); // 1, 2, 3 mm
        LowerLimit[i] = 0.5f;
        UpperLimit[i] = 2.5f;
    }
    Form->ShowTimerTimer(Form->ShowTimer);
    TChartSeries* bars = Form->Chart1->GetSeries(0);
    ASSERT_EQ(bars, Form->Series2);
    ASSERT_EQ(bars->Count(), 3);
    // With limits of 0.5 and 2.5 mm, the bars at 1 and 2 mm are inside and the one at 3 mm is
    // above.
    const TColor colours[] = {clLime, clLime, clRed};
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(bars->GetXValues()->GetValue(i), i);
        EXPECT_EQ(bars->GetyValue(i), 10000.0 * (i + 1));
        // The edit boxes count from 1, while registers, limits and bars count from 0.
        EXPECT_EQ(bars->GetXLabel(i), Form->Edit[i + 1]->GetText() + "mm");
        EXPECT_EQ(bars->GetValueColor(i), colours[i]) << i;
    }
    // The next tick replaces the bars, it does not add to them.
    ProbeCount = 1;
    Form->ShowTimerTimer(Form->ShowTimer);
    EXPECT_EQ(bars->Count(), 1);
}

TEST_F(ChartsTest, CurvePointsScaledByTypePresetAndSendMode)
{
    Open();
    struct TCase {
        Integer Type, SendMode;
        Single Preset, Reading;
        double Plotted;
        const char* Shown;
    };
    // Type 0 readings are thousandths of a millimetre and are multiplied by 10; type 1 readings
    // are already ten-thousandths and show four decimals. The preset is in millimetres: -50 * 10 +
    // 0.5 * 10000 = 4500, shown as 0.450.
    const TCase cases[] = {
        {0, 1, 0.0f, 1234, 12340, "1.234"},
        {1, 0, 0.5f, 1234, 6234, "0.6234"},
        {0, 0, 0.5f, -50, 4500, "0.450"},
    };
    for (const TCase& c : cases) {
        ProbeType[0] = c.Type;
        SendMode = c.SendMode;
        PresetValue[0] = c.Preset;
        LiveValue[0] = c.Reading;
        UpperLimit[0] = 1.5f;
        LowerLimit[0] = -1.5f;
        // A period of one tick makes the single CurveTick below add a point.
        Form->Edit66->SetText("1");
        Form->start_btn->Click();
        CurveTick();
        // One point in every case, not a growing number, shows that start drops the previous
        // curve.
        ASSERT_EQ(Curve(0)->Count(), 1) << c.Shown;
        EXPECT_DOUBLE_EQ(Curve(0)->GetyValue(0), c.Plotted) << c.Shown;
        EXPECT_DOUBLE_EQ(Curve(1)->GetyValue(0), 15000.0);
        EXPECT_DOUBLE_EQ(Curve(2)->GetyValue(0), -15000.0);
        EXPECT_EQ(Form->Edit69->GetText(), c.Shown);
        EXPECT_EQ(Curve(0)->GetXLabel(0), "0");
    }
}

TEST_F(ChartsTest, CurveExtremesAreColouredByWhatTheyShow)
{
    Open();
    ProbeType[0] = 0;
    SendMode = 1;
    LowerLimit[0] = 0.1f;
    UpperLimit[0] = 0.2f;
    Form->Edit66->SetText("1");
    // 120 lies between the later readings, so neither extreme can come from it.
    LiveValue[0] = 120;
    Form->start_btn->Click();
    for (Single reading : {150.0f, 130.0f, 90.0f}) {
        LiveValue[0] = reading;
        CurveTick();
    }
    EXPECT_EQ(Form->Edit64->GetText(), "0.150");
    // Each extreme is coloured by its own value against the limits 0.1 and 0.2, not by the latest
    // reading: 0.150 stays lime although the curve now stands at 0.090, which is red.
    EXPECT_EQ(Form->Edit64->GetFont()->GetColor(), clLime);
    EXPECT_EQ(Form->Edit65->GetText(), "0.090");
    EXPECT_EQ(Form->Edit65->GetFont()->GetColor(), clRed);
    EXPECT_EQ(Form->Edit69->GetText(), "0.090");
}

// A language switch set the curve's pause button to "Stop" whatever the
// state: a paused curve keeps "Continue", in the new language.
TEST_F(ChartsTest, LanguageSwitchKeepsThePausedCurvesCaption)
{
    Open();
    Form->Edit66->SetText("1");
    struct TStep {
        const char* Name;
        TButton* Press; // nil: the language alone
        TRadioButton* Language;
        const char* Caption;
    };
    // The steps build on each other, each starting from the state and language the last one left.
    // The caption names what the next press will do, and starting anew also ends a pause.
    const TStep steps[] = {
        {"untouched", nullptr, Form->RadioButton1, "Stop"},
        {"paused", Form->stop_btn, Form->RadioButton2, "继续测量"},
        {"still paused", nullptr, Form->RadioButton1, "Continue"},
        {"continued", Form->stop_btn, Form->RadioButton2, "停止测量"},
        {"paused again", Form->stop_btn, nullptr, "继续测量"},
        {"started anew", Form->start_btn, Form->RadioButton1, "Stop"},
    };
    Form->start_btn->Click();
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        if (step.Press)
            step.Press->Click();
        if (step.Language)
            step.Language->SetChecked(true);
        EXPECT_EQ(Form->stop_btn->GetCaption(), step.Caption);
    }
}

TEST_F(ChartsTest, SamplingPeriodPauseAndContinue)
{
    Open();
    Form->Edit66->SetText("2");
    Form->start_btn->Click();
    EXPECT_TRUE(Form->Timer2->GetEnabled());
    for (Integer i = 0; i < 6; ++i)
        CurveTick();
    EXPECT_EQ(Curve(0)->Count(), 3); // a point every second 50 ms tick

    Form->stop_btn->Click();
    EXPECT_EQ(Form->stop_btn->GetCaption(), "继续测量");
    EXPECT_FALSE(Form->Timer2->GetEnabled());
    Form->stop_btn->Click();
    EXPECT_EQ(Form->stop_btn->GetCaption(), "停止测量");
    // Zero is taken as a period of one tick, so the next tick adds the fourth point.
    Form->Edit66->SetText("0"); // at most every tick
    CurveTick();
    ASSERT_EQ(Curve(0)->Count(), 4);
    EXPECT_EQ(Curve(0)->GetXLabel(3), "3"); // labels go on from the last number

    // A count of 1000 brings out the thousands separator in the label.
    CurveSamples = 1000;
    CurveTick();
    EXPECT_EQ(Curve(0)->GetXLabel(4), "1,000");

    // A period that is no whole number is repaired before its box.
    Harness.ClearMessageBoxes();
    Form->Edit66->SetText("x");
    CurveTick();
    // The repaired period is 2 ticks of 50 ms, the 100 ms the box names.
    EXPECT_EQ(Form->Edit66->GetText(), "2");
    EXPECT_EQ(BoxTexts(), std::vector<String>{"采集时间设置出错, 可能是出现小数点 | 采集时间设置恢复默认值100毫秒"});

    Form->restart_btn->Click();
    EXPECT_EQ(Curve(0)->Count(), 0);
    EXPECT_EQ(CurveSamples, 0);
}

TEST_F(ChartsTest, CurveChannelIsHeldWithinTheChannels)
{
    Open();
    struct TCase {
        const char* Typed;
        const char* Shown;
        Word ZeroRegister;
    };
    // Channels run from 0 to 59 and typed numbers outside are moved to the nearer end. The zero
    // command goes to the channel's first register, twice its number: 59 gives 118.
    const TCase cases[] = {{"3", "3", 6}, {"70", "59", 118}, {"-1", "0", 0}, {"59", "59", 118}};
    for (const TCase& c : cases) {
        Form->Edit63->SetText(c.Typed);
        Form->start_btn->Click();
        EXPECT_EQ(Form->Edit63->GetText(), c.Shown);
        // Cleared so that the flag seen below can only come from this press.
        WriteSinglePending = false;
        Form->clean_btn->Click();
        EXPECT_TRUE(WriteSinglePending);
        EXPECT_EQ(WriteSingleRegister, c.ZeroRegister) << c.Typed;
        EXPECT_EQ(WriteSingleValue, ZeroCommand);
    }
    // Not a number: the conversion error after the count is reset; the
    // curve keeps its points.
    Form->Edit66->SetText("1");
    // Puts a point on the curve; with an empty one, the unchanged count below would prove nothing.
    CurveTick();
    const Integer points = Curve(0)->Count();
    // Any value but zero will do, so that the reset before the failed conversion shows.
    CurveSamples = 7;
    Form->Edit63->SetText("x");
    EXPECT_THROW(Form->start_btn->Click(), EConvertError);
    EXPECT_EQ(CurveSamples, 0);
    EXPECT_EQ(Curve(0)->Count(), points);
}

} // namespace
