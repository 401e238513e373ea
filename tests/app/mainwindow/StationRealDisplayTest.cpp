// The station end to end on the real display: the main window shown, the
// device simulator on a pseudo-terminal, the real pointer pressing the open
// button, and the live values seen on the screen.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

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

} // namespace
