// The chart on an X server: what it draws on its window between paints (the
// zoom band during a drag, a fast line's added points without AutoRepaint)
// is on the screen as soon as it is drawn, as a grab of the screen shows.

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart/TeeProcs/Zoom.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

namespace {

// A white chart with fixed axes and a blue fast line, on a form.
class ChartScreenRealDisplayTest : public ::testing::Test {
protected:
    ChartScreenRealDisplayTest()
    {
        Form = new TForm(nullptr);
        Form->SetBounds(60, 50, 440, 340);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        Chart->SetBevelOuter(bvNone);
        Chart->SetView3D(false);
        Chart->SetColor(clWhite);
        Chart->GetLegend()->SetVisible(false);
        Line = new TFastLineSeries(Form);
        Line->SetParentChart(Chart);
        Line->SetSeriesColor(clBlue);
        for (Integer x = 0; x <= 50; x += 10)
            Line->AddXY(x, x);
        Chart->GetBottomAxis()->SetMinMax(0, 100);
        Chart->GetLeftAxis()->SetMinMax(0, 100);
    }
    ~ChartScreenRealDisplayTest() override
    {
        delete Form;
        Harness.ProcessMessages();
    }

    static Integer CountColour(TBitmap* Picture, TColor Colour)
    {
        Integer count = 0;
        for (Integer y = 0; y < Picture->GetHeight(); ++y)
            for (Integer x = 0; x < Picture->GetWidth(); ++x)
                count += Picture->GetCanvas()->GetPixel(x, y) == Colour;
        return count;
    }
    // Waits until the screen shows as many pixels of Colour on the chart as
    // its window holds; false with both counts in Why when it never does.
    bool ScreenShowsAsMany(TRealDisplay& Display, TColor Colour, String& Why)
    {
        const Integer held = CountColour(Harness.Capture(Chart).get(), Colour);
        Integer shown = -1;
        const bool same = Display.WaitUntil(
            [&] { return (shown = CountColour(Display.Grab(Chart).get(), Colour)) == held; }, 2000);
        Why = std::to_string(shown) + " of " + std::to_string(held) + " on the screen";
        return same && held > 0;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TChart* Chart = nullptr;
    TFastLineSeries* Line = nullptr;
};

} // namespace

// The band is drawn through the chart's canvas during the drag, with no
// paint of the window: the screen shows every pixel of it mid-drag.
TEST_F(ChartScreenRealDisplayTest, ZoomBandIsOnTheScreenDuringTheDrag)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Chart->GetZoom()->GetPen()->SetColor(clRed);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    display.Drag(Chart, {100, 100}, {300, 250}, mbLeft, 8, [&](Integer Step) {
        if (Step % 4 != 0)
            return;
        String why;
        EXPECT_TRUE(ScreenShowsAsMany(display, clRed, why)) << "step " << Step << ": " << why;
    });
}

// Without AutoRepaint an added point draws its segment on the window at
// once; the screen shows it without a repaint.
TEST_F(ChartScreenRealDisplayTest, FastLinePointsAddedWithoutRepaintAreOnTheScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const Integer before = CountColour(display.Grab(Chart).get(), clBlue);
    Line->SetAutoRepaint(false);
    for (Integer x = 60; x <= 100; x += 10)
        Line->AddXY(x, 100 - x);
    ASSERT_GT(CountColour(Harness.Capture(Chart).get(), clBlue), before) << "segments drawn";
    String why;
    EXPECT_TRUE(ScreenShowsAsMany(display, clBlue, why)) << why;
}
