// The station end to end on the real display: the main window shown, the
// device simulator on a pseudo-terminal, the real pointer pressing the open
// button, and the live values seen on the screen; manual acquisitions
// pressed at every part of a slow line's poll cycle.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/rtl/MachineLoad.h"

#include <optional>
#include <random>

namespace {

class StationRealDisplayTest : public LinkedWindowsTest {
protected:
    // The three windows over a simulator whose probes swing; false without
    // a pseudo-terminal.
    bool Start()
    {
        TSimulatorConfig config;
        config.Device.ProbeCount = 12;
        config.Device.DefaultWave = {swSine, 250000};
        config.Device.PeriodMs = 2000;
        return StartWindows(config);
    }

    // What the screen shows of Control, as a picture's bytes.
    static std::vector<TColor> Pixels(TBitmap* Picture)
    {
        std::vector<TColor> pixels;
        for (Integer y = 0; y < Picture->GetHeight(); ++y)
            for (Integer x = 0; x < Picture->GetWidth(); ++x)
                pixels.push_back(Picture->GetCanvas()->GetPixel(x, y));
        return pixels;
    }
};

TEST_F(StationRealDisplayTest, OpenButtonBringsLiveValuesOntoTheScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (!Start())
        GTEST_SKIP() << "no pseudo-terminal";
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const std::vector<TColor> countBefore = Pixels(display.Grab(Form->TTLabel).get());
    const String valueBefore = Form->Edit[1]->GetText();

    // The device window finds the device and closes itself at its first
    // read; the display tick runs from then on.
    display.Click(Form->Button3, {Form->Button3->GetWidth() / 2, Form->Button3->GetHeight() / 2});
    EXPECT_FALSE(ComSetForm->GetVisible());
    EXPECT_EQ(ComSetForm->EditAddr->GetText(), "1");
    ASSERT_TRUE(display.WaitUntil([&] { return Form->TTLabel->GetCaption() == "12"; }))
        << Form->TTLabel->GetCaption();
    EXPECT_EQ(display.ScreenDifference(Form->TTLabel), 0) << "the probe count is on the screen";
    EXPECT_NE(Pixels(display.Grab(Form->TTLabel).get()), countBefore);

    // A channel's value box changes on the screen as the probe swings. The
    // text is read once the screen has caught up (the wait lets the ticks
    // run), and the grab runs nothing.
    ASSERT_TRUE(display.WaitUntil([&] { return Form->Edit[1]->GetText() != valueBefore; }));
    EXPECT_EQ(display.ScreenDifference(Form->Edit[1]), 0);
    const String first = Form->Edit[1]->GetText();
    const std::vector<TColor> firstPixels = Pixels(display.Grab(Form->Edit[1]).get());
    ASSERT_TRUE(display.WaitUntil([&] { return Form->Edit[1]->GetText() != first; }));
    EXPECT_EQ(display.ScreenDifference(Form->Edit[1]), 0);
    const String second = Form->Edit[1]->GetText();
    EXPECT_NE(Pixels(display.Grab(Form->Edit[1]).get()), firstPixels)
        << first << " then " << second;
    display.SaveScreen(ScreenshotPath());
}

// A device answering at its line's pace, N,8,2: 60 probes at 9600 baud
// (280 ms of reply), 8 probes read every 20 ms, 30 probes at 4800 (a
// reading every 300 to 400 ms as the read ticks fall). The real pointer
// presses the manual acquisition at eight moments spread over a poll cycle
// after a reading, then at random moments up to two cycles after one, also
// with every processor kept busy beside the station; a third of such
// presses wrote no row and said "No new readings".
struct TPacedDevice {
    int Probes;
    const char* ReadInterval;
    Integer BaudIndex; // 0 9600, 5 4800
    bool Busy;         // every processor kept busy meanwhile
};

class ManualAcquisitionRealDisplayTest : public LinkedWindowsTest,
                                         public ::testing::WithParamInterface<TPacedDevice> {
protected:
    Integer Records() const { return Form->ADOTable1->GetRecordCount(); }
};

TEST_P(ManualAcquisitionRealDisplayTest, EveryPressAtAnyMomentOfThePollCycleRecords)
{
    STATION_REQUIRE_REAL_DISPLAY();
    STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW();
    WriteSettings(242, "1", "-1", "0", "0", "1", GetParam().ReadInterval);
    WriteDisplayFile({"-1.5", "1.5", "-1.5", "1.5", "1", "1", "8"}); // English, channels 1 .. 8
    TSimulatorConfig config;
    config.Device.ProbeCount = GetParam().Probes;
    config.Device.BaudIndex = GetParam().BaudIndex;
    config.Device.FramingIndex = 0; // N,8,2
    config.Device.DefaultWave = {swRamp, 100000};
    config.PaceLine = true;
    if (!StartWindows(config))
        GTEST_SKIP() << "no pseudo-terminal";
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    std::optional<TBusyProcesses> busy;
    if (GetParam().Busy)
        busy.emplace();
    display.Click(Form->Button3, {Form->Button3->GetWidth() / 2, Form->Button3->GetHeight() / 2});
    ASSERT_EQ(ComSetForm->EditAddr->GetText(), "1");
    ASSERT_TRUE(display.WaitUntil([&] { return ProbeCount == GetParam().Probes; }, 5000));
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    display.Pump(300);

    // The poll cycle, from one reading to the next.
    const auto nextReading = [&] {
        const Cardinal readings = ReadingReplies;
        return display.WaitUntil([&] { return ReadingReplies != readings; });
    };
    ASSERT_TRUE(nextReading());
    const UInt64 start = GetTickCount64();
    ASSERT_TRUE(nextReading());
    const UInt64 cycle = GetTickCount64() - start;

    const TPoint middle = {Form->Button9->GetWidth() / 2, Form->Button9->GetHeight() / 2};
    std::minstd_rand random(78);
    for (UInt64 press = 0; press < 24; ++press) {
        ASSERT_TRUE(nextReading());
        // Eight moments spread over a cycle, then moments at random up to
        // two cycles after a reading.
        const UInt64 after = press < 8 ? cycle * press / 8 : random() % (2 * cycle);
        const UInt64 at = GetTickCount64() + after;
        display.WaitUntil([&] { return GetTickCount64() >= at; });
        const Integer rows = Records();
        display.Click(Form->Button9, middle);
        EXPECT_TRUE(display.WaitUntil([&] { return Records() == rows + 2; }, 3000))
            << after << " ms after a reading, a " << cycle << " ms cycle: " << Form->GetCaption();
        Form->ADOTable1->Last();
        Form->ADOTable1->Prior();
        EXPECT_NE(Form->ADOTable1->FieldByName("C8")->GetAsString(), "-"); // a reading
        Form->ADOTable1->Last();
    }
    busy.reset();
    EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0);
    display.SaveScreen(ScreenshotPath());
}

INSTANTIATE_TEST_SUITE_P(Lines, ManualAcquisitionRealDisplayTest,
                         ::testing::Values(TPacedDevice{60, "100", 0, false},
                                           TPacedDevice{8, "20", 0, false},
                                           TPacedDevice{30, "100", 5, true},
                                           TPacedDevice{60, "100", 0, true}),
                         [](const ::testing::TestParamInfo<TPacedDevice>& device) {
                             return std::to_string(device.param.Probes) + "ProbesAt" +
                                    (device.param.BaudIndex == 5 ? "4800" : "9600") + "Every" +
                                    device.param.ReadInterval + "ms" +
                                    (device.param.Busy ? "OnABusyMachine" : "");
                         });

} // namespace
