/*
 * Draws a chart with titles, a legend and three series, then judges it by counting pixels of exact
 * colours inside rectangles, several of them reported by the chart itself. The fixture builds and
 * shows the form before each test, and a capture gives the bitmap that the counting helper reads.
 * One test checks the 3D layout, then switches the same chart to 2D and captures it again.
 */
#include "ChartTestSupport.h"

#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

namespace {

// A dressed chart on a shown form: titles, a right legend, three series.
class DressedChart : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        Form->SetBounds(0, 0, 500, 360);
        Chart->SetBounds(0, 0, 480, 320);
        Chart->SetColor(clWhite);
        Chart->GetTitle()->SetCaption("Probe values");
        Chart->GetSubTitle()->SetCaption("sub title");
        Chart->GetFoot()->SetCaption("foot");
        Chart->GetSubFoot()->SetCaption("sub foot");
        // Only the first entry names std::pair; the list takes its element type from it, and the
        // braced entries convert to that.
        for (auto [title, colour] :
             {std::pair{"north", clRed}, {"south", clGreen}, {"east", clBlue}}) {
            TDotSeries* series = AddSeries({3, 5, 2, 6, 4}, title);
            series->SetSeriesColor(colour);
        }
        Form->Show();
        Harness.ProcessMessages();
    }
    std::unique_ptr<TBitmap> Shot() { return Harness.Capture(Chart); }

    // Constructed before gtest calls SetUp, so it is there when the form is shown.
    TTestHarness Harness;
};

// Count of pixels of exactly Colour inside R.
Integer CountColour(TBitmap* Bitmap, const TRect& R, TColor Colour)
{
    Integer count = 0;
    // R is cut to the bitmap and its Right and Bottom are exclusive: {0, 0, 480, 320} reads x 0 to
    // 479 and y 0 to 319, and an empty R gives 0.
    for (Integer y = std::max(R.Top, 0); y < std::min(R.Bottom, Bitmap->GetHeight()); ++y)
        for (Integer x = std::max(R.Left, 0); x < std::min(R.Right, Bitmap->GetWidth()); ++x)
            count += Pixel(Bitmap, x, y) == Colour;
    return count;
}

TEST_F(DressedChart, TitlesLegendAndWallsAroundTheSeries)
{
    auto shot = Shot();
    Harness.SaveCapture(Chart, ChartCaptureName("chart-control-3d.png"));
    const TRect legend = Chart->GetLegend()->GetRectLegend();
    const TRect rect = Chart->GetChartRect();
    EXPECT_LT(rect.Right, legend.Left) << "the legend took its room on the right";
    EXPECT_EQ(Chart->GetLegend()->GetTotalCount(), 3);
    EXPECT_EQ(Chart->GetLegend()->GetItems()->Get(2)->GetText(), "east");
    // The legend narrowed the rectangle before the title was centred on it.
    const TRect title = Chart->GetTitle()->GetShapeBounds();
    // Centred on the whole 480 wide chart, the title's middle would be 240 and this would fail.
    EXPECT_LT((title.Left + title.Right) / 2, Chart->GetWidth() / 2);
    EXPECT_GT(CountColour(shot.get(), TRect{0, 0, 480, title.Bottom + 1}, clBlue), 20)
        << "blue title text";
    EXPECT_GT(CountColour(shot.get(), Chart->GetFoot()->GetShapeBounds(), clRed), 5)
        << "red foot text";
    // In 3D the left wall (light yellow) and the bottom wall (white) frame the series.
    EXPECT_GT(CountColour(shot.get(), TRect{0, 0, rect.Left + 2, 320}, TColor(0x80FFFF)), 100);
    for (TColor colour : {clRed, clGreen, clBlue})
        EXPECT_GT(CountColour(shot.get(), legend, colour), 20) << "legend symbol " << colour;

    // The rectangles and the shot above describe the 3D layout, so both are fetched again after
    // these changes.
    Chart->SetView3D(false);
    Chart->GetLegend()->SetAlignment(laBottom);
    Chart->GetBackWall()->SetTransparent(false);
    Chart->GetBackWall()->SetColor(clCream);
    Harness.ProcessMessages();
    shot = Shot();
    Harness.SaveCapture(Chart, ChartCaptureName("chart-control-2d.png"));
    const TRect bottom = Chart->GetLegend()->GetRectLegend();
    EXPECT_LT(bottom.Bottom, Chart->GetFoot()->GetShapeBounds().Top + Chart->GetFoot()->GetHeight())
        << "the foot took its height before the bottom legend";
    EXPECT_GT(CountColour(shot.get(), Chart->GetChartRect(), clCream), 1000) << "opaque back wall";
    // TColor keeps blue in the high byte, so this is red 255, green 255, blue 128; one such pixel
    // anywhere fails the test.
    EXPECT_EQ(CountColour(shot.get(), TRect{0, 0, 480, 320}, TColor(0x80FFFF)), 0)
        << "no side walls in 2D";
}

// The chart on a real display (STATION_SCREENSHOT names a file to keep the
// screen in).
using DressedChartRealDisplayTest = DressedChart;

// The alias reuses the fixture under a suite name of its own, so a gtest filter can pick this test
// out.
TEST_F(DressedChartRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    ExpectShownOnRealDisplay(Harness, Form, Chart);
}

} // namespace
