// The panel base: date-time steps and calendar stepping, sorting through
// callbacks, the palette, polygon hit tests, the panel's chart rectangle and
// its repaint switch, framed shapes.

#include "EngineTestSupport.h"
#include "chart/TeeProcs.h"
#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <functional>

namespace {

// Gives midnight of the day. A TDateTime counts in days, so the tests add fractions for the time:
// 0.5 is noon.
TDateTime Day(Integer Year, Integer Month, Integer Day_)
{
    return EncodeDate(Year, Month, Day_);
}

} // namespace

TEST(DateTimeSteps, TableSearches)
{
    EXPECT_EQ(NextDateTimeStep(1), 2);
    // The largest step has nothing above it and returns itself.
    EXPECT_EQ(NextDateTimeStep(365), 365);
    // Zero does not lead to the smallest step but to the largest.
    EXPECT_EQ(NextDateTimeStep(0), 365);
    EXPECT_EQ(NextDateTimeStep(DateTimeStep[dtOneSecond]), DateTimeStep[dtFiveSeconds]);
    EXPECT_EQ(FindDateTimeStep(1), dtOneDay);
    // A length that matches no step gives dtNone, not the nearest one.
    EXPECT_EQ(FindDateTimeStep(0.3), dtNone);
    // A month counts as 30 days in the table, whatever the real month's length.
    EXPECT_EQ(FindDateTimeStep(30), dtOneMonth);
    // A span of one day still shows hours and minutes; at a day and a half the format changes to
    // the date.
    EXPECT_EQ(DateTimeDefaultFormat(1), "hh:nn");
    EXPECT_EQ(DateTimeDefaultFormat(1.5), "yyyy-m-d");
    // 2000 is a leap year because 400 divides it; 1900 is divisible by 100 but not by 400, so it
    // is not.
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
}

TEST(DateTimeSteps, RoundingToTheCalendar)
{
    // 14.5 / 24 of a day is half past two in the afternoon.
    const TDateTime may20 = Day(2024, 5, 20) + 14.5 / 24;
    EXPECT_EQ(TeeRoundDate(may20, dtHalfMonth), Day(2024, 5, 15));
    // Even the one-hour step drops the time of day and gives midnight.
    EXPECT_EQ(TeeRoundDate(may20, dtOneHour), Day(2024, 5, 20));
    // Three months round to the first of the date's own month, May, and not to the start of a
    // quarter in April.
    EXPECT_EQ(TeeRoundDate(may20, dtThreeMonths), Day(2024, 5, 1));
    EXPECT_EQ(TeeRoundDate(may20, dtOneYear), Day(2024, 1, 1));
    // This early date comes back unchanged, where the one-year step would otherwise give 1
    // January.
    EXPECT_EQ(TeeRoundDate(Day(1899, 12, 31), dtOneYear), Day(1899, 12, 31));
    EXPECT_EQ(TeeRoundDate(1e300, dtOneYear), 1e300) << "outside the calendar";
}

TEST(DateTimeSteps, CalendarStepsForwardAndBack)
{
    struct Case {
        const char* Name;
        TDateTime From;
        bool Forward;
        TDateTimeStep Step;
        TDateTime To;
    };
    const Case cases[] = {
        {"half month before the 15th", Day(2024, 3, 3), true, dtHalfMonth, Day(2024, 3, 15)},
        {"half month from the 15th", Day(2024, 3, 15), true, dtHalfMonth, Day(2024, 4, 1)},
        {"half month late in December", Day(2024, 12, 20), true, dtHalfMonth, Day(2025, 1, 1)},
        {"half month back from the 1st", Day(2024, 3, 1), false, dtHalfMonth, Day(2024, 2, 15)},
        {"half month back from the 10th", Day(2024, 3, 10), false, dtHalfMonth, Day(2024, 3, 1)},
        {"half month back from the 20th", Day(2024, 3, 20), false, dtHalfMonth, Day(2024, 3, 15)},
        {"one month over the year", Day(2024, 12, 20), true, dtOneMonth, Day(2025, 1, 1)},
        {"six months back", Day(2024, 3, 20), false, dtSixMonths, Day(2023, 9, 1)},
        {"a year from 29 February", Day(2024, 2, 29), true, dtOneYear, Day(2025, 2, 28)},
        {"a year back", Day(2024, 7, 4), false, dtOneYear, Day(2023, 7, 4)},
        {"a day is plain", Day(2024, 7, 4) + 0.5, true, dtOneDay, Day(2024, 7, 5) + 0.5},
    };
    for (const Case& c : cases) {
        // The increment changes its argument in place, so it works on a copy of the constant case.
        TDateTime value = c.From;
        // The step goes in twice, as a length in days and as its kind. The calendar cases follow
        // the kind: half a month from 3 March gives the 15th, and from the 15th it gives 1 April.
        TeeDateTimeIncrement(true, c.Forward, value, DateTimeStep[c.Step], c.Step);
        EXPECT_EQ(value, c.To) << c.Name;
    }
    // Without a date-time axis the 30 is simply added: 3 March plus 30 days is 2 April, although
    // the step says one month.
    TDateTime plain = Day(2024, 3, 3);
    TeeDateTimeIncrement(false, true, plain, 30, dtOneMonth);
    EXPECT_EQ(plain, Day(2024, 4, 2)) << "not a date-time axis";
    TDateTime far = 1e300;
    TeeDateTimeIncrement(true, false, far, 30, dtOneMonth);
    // At this size a double cannot resolve 30, so the expected value equals 1e300 itself. The
    // point is that a date outside the calendar gets through without an exception.
    EXPECT_EQ(far, 1e300 - 30);
}

TEST(TeeSortTest, SortsThroughTheCallbacks)
{
    // Covers a duplicate in a longer list, a single value, a reversed pair, and values that are
    // all equal.
    for (std::vector<Integer> values :
         {std::vector<Integer>{5, 3, 9, 1, 1, 7, 0, 2}, std::vector<Integer>{1},
          std::vector<Integer>{2, 1}, std::vector<Integer>{4, 4, 4, 4}}) {
        std::vector<Integer> expected = values;
        std::sort(expected.begin(), expected.end());
        // Both bounds are inclusive, so the last index is size - 1. TeeSort sees only indexes;
        // both callbacks work on the same vector, so each comparison sees the swaps made before
        // it.
        TeeSort(0, static_cast<Integer>(values.size()) - 1,
                TTeeSortCompare([&](Integer A, Integer B) { return values[A] - values[B]; }),
                TTeeSortSwap([&](Integer A, Integer B) { std::swap(values[A], values[B]); }));
        EXPECT_EQ(values, expected);
    }
}

TEST(PanelRoutines, PaletteHitTestsAndCorners)
{
    EXPECT_EQ(GetDefaultColor(0), clRed);
    // The default palette has 20 colours, so index 20 wraps round to the first.
    EXPECT_EQ(GetDefaultColor(20), GetDefaultColor(0));
    SetDefaultColorPalette({clBlack});
    EXPECT_EQ(ColorPalette.size(), 20u) << "one colour restores the default";

    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The last argument is the highest index, 3 for four corners, and -1 means no points at all.
    // Of the two upright edges, the left one at x = 0 counts as inside and the right one at x = 10
    // as outside.
    EXPECT_TRUE(PointInPolygon({0, 5}, square, 3));
    EXPECT_FALSE(PointInPolygon({10, 5}, square, 3));
    EXPECT_TRUE(PointInPolygon({5, 5}, square, 3));
    EXPECT_FALSE(PointInPolygon({5, 5}, square, -1));

    TFourPoints corners;
    // The corners turn about the centre (50, 25), counter-clockwise on the screen. The corner (0,
    // 0) lies (-50, -25) from the centre, which becomes (-25, 50) and so lands on (25, 75).
    RectToFourPoints(TRect{0, 0, 100, 50}, 90, corners);
    EXPECT_EQ(corners, (TFourPoints{TPoint{25, 75}, TPoint{25, -25}, TPoint{75, -25},
                                    TPoint{75, 75}}));
    EXPECT_EQ(ReplaceChar("a b c", ' ', TeeLineSeparator), "a\rb\rc");
    // A zero character as the replacement removes the blank and does not put a zero into the
    // string.
    EXPECT_EQ(ReplaceChar("a b", ' ', '\0'), "ab");
}

namespace {

// Records the chart rectangle the panel hands to InternalDraw.
class TRectPanel : public TCustomTeePanel {
public:
    using TCustomTeePanel::TCustomTeePanel;
    TRect Seen;

protected:
    // Reads the rectangle while the panel is drawing and ignores the one passed in.
    void InternalDraw(const TRect&) override { Seen = GetChartRect(); }
};

} // namespace

TEST(ChartPanel, ChartRectangleLeavesFrameAndMargins)
{
    TRectPanel panel(nullptr);
    EXPECT_EQ(panel.GetWidth(), 400);
    EXPECT_EQ(panel.GetHeight(), 250);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(400, 250);
    struct Case {
        const char* Name;
        std::function<void()> Set;
        TRect Expected;
    };
    // The cases share one panel and build on each other, so their order matters: the last still
    // uses pixel units. The first two fit margins of 3 and 4 plus one pixel of bevel: 3% of 400 is
    // 12, plus 1 gives 13, and in pixels 3 + 1 gives 4.
    const Case cases[] = {
        {"percent margins and a raised bevel", [] {}, TRect{13, 11, 387, 239}},
        {"pixel margins", [&] { panel.SetMarginUnits(muPixels); }, TRect{4, 5, 396, 245}},
        {"no room left",
         [&] {
             // Sides 0 and 2 are left and right. The left edge becomes 300 + 1 = 301 and the right
             // would be 99, so it is moved to 302, which keeps the rectangle one pixel wide.
             panel.SetMargin(0, 300);
             panel.SetMargin(2, 300);
         },
         TRect{301, 5, 302, 245}},
    };
    for (const Case& c : cases) {
        c.Set();
        panel.Draw(bitmap.GetCanvas(), TRect{0, 0, 400, 250});
        EXPECT_EQ(panel.Seen, c.Expected) << c.Name;
    }
}

TEST(FramedShapes, DefaultsSizesAndCopies)
{
    TTeeShape shape(nullptr);
    EXPECT_TRUE(shape.GetVisible());
    EXPECT_EQ(shape.GetColor(), clWhite);
    EXPECT_FALSE(shape.GetTransparent());
    // Right and Bottom belong to the shape: 109 - 10 + 1 is 100 wide and 69 - 20 + 1 is 50 high.
    // Setting the width to 40 therefore puts Right at 10 + 40 - 1 = 49.
    shape.SetShapeBounds(TRect{10, 20, 109, 69});
    EXPECT_EQ(shape.GetWidth(), 100);
    EXPECT_EQ(shape.GetHeight(), 50);
    shape.SetWidth(40);
    EXPECT_EQ(shape.GetShapeBounds().Right, 49);
    TChartAxisTitle title(nullptr);
    EXPECT_TRUE(title.GetTransparent());
    title.SetCaption("T");
    // Angles wrap at a full turn: 450 - 360 = 90.
    title.SetAngle(450);
    EXPECT_EQ(title.GetAngle(), 90);
    title.SetShapeBounds(TRect{0, 0, 100, 50});
    // Turned about its centre (50, 25), the 100 x 50 box covers x from 25 to 75 and y from -25 to
    // 75. So (50, 0) hits it, while (5, 5) misses although it lies inside the unturned box.
    EXPECT_TRUE(title.Clicked(50, 0));
    EXPECT_FALSE(title.Clicked(5, 5)) << "turned by 90 degrees";
    TChartAxisTitle copy(nullptr);
    copy.Assign(&title);
    EXPECT_EQ(copy.GetCaption(), "T");
    EXPECT_EQ(copy.GetAngle(), 90);
}
