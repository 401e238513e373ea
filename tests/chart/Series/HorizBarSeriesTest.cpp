// Horizontal bars: the room for marks on either side, touching bars, bars
// of two series side by side, the drawn bar.

#include "SeriesTestSupport.h"

#include "platform/classes/ClassRegistry.h"

namespace {

// Draws horizontal bar series on the fixture's panel and compares the series' own pixel positions,
// mark margins, click answers and painted colours with values derived from the axes. A bar's
// length lies in its X values and its category in its Y values, so lengths go through
// CalcXPosValue and rows through CalcYPos. The layout tests fill a series and draw the panel with
// Picture() before they read positions. Tests that loop over cases delete their bar at the end of
// each round, because another bar series on the panel would share the category and move the rows.
class HorizBarSeriesTest : public TSeriesFixture {};

// The categories are the Y values here, so it is the Y list that is kept ascending while the
// lengths in X stay in the order they were added.
TEST_F(HorizBarSeriesTest, NewHorizontalBars)
{
    auto* bar = AddSeries<THorizBarSeries>({});
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetXValues()->GetName(), "Bar");
    EXPECT_EQ(bar->GetXValues()->GetOrder(), loNone);
    EXPECT_EQ(bar->GetYValues()->GetOrder(), loAscending);
    EXPECT_EQ(bar->GetGradient()->GetDirection(), gdLeftRight);
    EXPECT_EQ(GetClass("THorizBarSeries"), THorizBarSeries::StaticClass());
}

// Marks need room beyond the bar's end: right of positive bars, left of
// negative ones, the other way round on an inverted axis.
TEST_F(HorizBarSeriesTest, MarkRoomFollowsTheBarsDirection)
{
    struct Case {
        const char* Name;
        double Value;
        bool Inverted;
        bool RoomLeft;
        bool RoomRight;
    };
    for (const Case& c :
         {Case{"positive", 5, false, false, true}, Case{"negative", -5, false, true, false},
          Case{"negative, inverted", -5, true, false, true},
          Case{"positive, inverted", 5, true, true, false}}) {
        auto* bar = AddSeries<THorizBarSeries>({c.Value});
        bar->GetMarks()->SetVisible(true);
        Panel->GetBottomAxis()->SetInverted(c.Inverted);
        Panel->Picture();
        // CalcHorizMargins gets both variables to fill in, so they start at 0 and the side without
        // marks has to stay there.
        Integer left = 0;
        Integer right = 0;
        bar->CalcHorizMargins(left, right);
        // The side with the marks gets exactly the mark length plus one pixel.
        const Integer length = bar->CalcMarkLength(-1) + 1;
        EXPECT_EQ(left, c.RoomLeft ? length : 0) << c.Name;
        EXPECT_EQ(right, c.RoomRight ? length : 0) << c.Name;
        delete bar;
    }
}

TEST_F(HorizBarSeriesTest, TouchingBarsEndWhereTheNeighbourStarts)
{
    FixAxes(10, -1, 3);
    auto* bar = AddSeries<THorizBarSeries>({});
    for (Integer i = 0; i < 3; ++i)
        bar->AddXY(4 + i, i);
    bar->SetBarWidthPercent(100);
    bar->GetBarPen()->SetWidth(2);
    Panel->Picture();
    bar->CalcBarBounds(0);
    const Integer top = bar->CalcYPos(0);
    EXPECT_EQ(bar->GetBarBounds().Top, top);
    // Bar 0 is the lowest one and has no neighbour below it, so its bottom follows from its own
    // thickness, less two pixels.
    EXPECT_EQ(bar->GetBarBounds().Bottom, top + bar->GetBarPixels() - 2);
    bar->CalcBarBounds(1);
    // Bar 1 lies directly above bar 0, so it ends on bar 0's top row, with neither a gap nor an
    // overlap.
    EXPECT_EQ(bar->GetBarBounds().Bottom, bar->CalcYPos(0));
    // Point 1 was added with the value 4 + 1 = 5, so its bar runs from 0 to 5.
    EXPECT_EQ(bar->GetBarBounds().Right, bar->CalcXPosValue(5));
    EXPECT_EQ(bar->GetBarBounds().Left, bar->CalcXPosValue(0));
}

TEST_F(HorizBarSeriesTest, SideBySideSeriesShareTheCategory)
{
    FixAxes(10, -1, 3);
    auto* first = AddSeries<THorizBarSeries>({});
    auto* second = AddSeries<THorizBarSeries>({});
    for (Integer i = 0; i < 3; ++i) {
        first->AddXY(4 + i, i);
        second->AddXY(2 + i, i);
    }
    Panel->Picture();
    // With a thickness of 0 both series would sit on the same row and the checks below would still
    // pass.
    ASSERT_GT(first->GetBarPixels(), 0);
    for (Integer i = 0; i < 3; ++i) {
        const Integer category = Panel->GetLeftAxis()->CalcPosValue(i);
        // The first series takes the rows above the category's centre and the second starts at the
        // centre, so the pair is centred on the category.
        EXPECT_EQ(first->CalcYPos(i), category - first->GetBarPixels()) << i;
        EXPECT_EQ(second->CalcYPos(i), category) << i;
    }
}

TEST_F(HorizBarSeriesTest, BarGrowsFromTheOriginToItsValue)
{
    Panel->SetAxisVisible(false);
    FixAxes(10, -1, 1);
    auto* bar = AddSeries<THorizBarSeries>({});
    bar->AddXY(6, 0, "", clRed);
    bar->GetMarks()->SetVisible(false);
    bar->GetGradient()->SetVisible(false);
    auto picture = Panel->Picture();
    const Integer y = Panel->GetLeftAxis()->CalcPosValue(0);
    const Integer origin = bar->CalcXPosValue(0);
    const Integer end = bar->CalcXPosValue(6);
    // The strip is one pixel high and runs from origin + 2 up to, not including, end - 1, which is
    // end - origin - 3 pixels. With origin 40 and end 200 that is 157, all of them red.
    EXPECT_EQ(CountColor(picture.get(), TRect{origin + 2, y, end - 1, y + 1}, clRed),
              end - origin - 3);
    EXPECT_EQ(CountColor(picture.get(), TRect{end + 2, y, Panel->GetWidth(), y + 1}, clRed), 0);
}

// A click inside the bar's shape answers its index: the whole rectangle,
// the pyramid's broad end at the origin only, its narrow one at the value.
TEST_F(HorizBarSeriesTest, ClicksHitTheBarsShape)
{
    struct Case {
        const char* Name;
        TBarStyle Style;
        bool NearOriginEdge; // a point by the bar's top edge near the origin
        bool NearValueEdge;  // the same near the value end
    };
    for (const Case& c :
         {Case{"rectangle", bsRectangle, true, true}, Case{"pyramid", bsPyramid, true, false},
          Case{"inverted pyramid", bsInvPyramid, false, true}}) {
        FixAxes(10, -1, 1);
        auto* bar = AddSeries<THorizBarSeries>({});
        bar->AddXY(8, 0);
        bar->SetBarStyle(c.Style);
        Panel->Picture();
        const Integer top = bar->CalcYPos(0) + 1;
        const Integer origin = bar->CalcXPosValue(0);
        const Integer end = bar->CalcXPosValue(8);
        // The variable top already lies one pixel inside the bar, so the - 1 brings this back to
        // half the thickness below the bar's real top.
        const Integer middle = top + bar->GetBarPixels() / 2 - 1;
        EXPECT_EQ(bar->Clicked(origin + 3, top), c.NearOriginEdge ? 0 : -1) << c.Name;
        EXPECT_EQ(bar->Clicked(end - 3, top), c.NearValueEdge ? 0 : -1) << c.Name;
        // All three shapes cover their centre, so this point hits whatever the style.
        EXPECT_EQ(bar->Clicked((origin + end) / 2, middle), 0) << c.Name;
        EXPECT_EQ(bar->Clicked(end + 3, middle), -1) << c.Name;
        delete bar;
    }
}

} // namespace
