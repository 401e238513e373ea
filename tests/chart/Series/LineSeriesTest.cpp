// Line, point and area series: stacking, the segment entering the visible
// range, the point series' own switches, the outline pass, stairs and
// nulls drawn, clicks on pointers.

#include "SeriesTestSupport.h"

#include "chart/TeCanvas/Shadows.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// Checks line, point and area series in two ways: by the positions and colours of a drawn picture,
// and by the canvas calls the series makes while drawing. For the second way RecordSeriesOnly must
// be called before Picture(), and the recorder then holds the calls of the latest drawing.
// TCustomSeries::PolylinePath is a static switch shared by all series; tests turn it off to force
// point-by-point drawing and must turn it on again, or later tests would run on the wrong path.
// The comparison tests draw the same data both ways and expect equal pixels.
class LineSeriesTest : public TSeriesFixture {
protected:
    // Records only the series' own calls from now on.
    void RecordSeriesOnly(TChartSeries* Series)
    {
        // The hooks capture this pointer by value, as they run during later drawings, when this
        // method has long returned.
        TRecordingSeriesCanvas* recorder = Panel->Recorder();
        // Clearing at the start of the values drops whatever was recorded before, including the
        // calls of an earlier drawing.
        Series->BeforeDrawValues = [recorder](TObject*) {
            recorder->Calls.clear();
            recorder->Recording = true;
        };
        Series->AfterDrawValues = [recorder](TObject*) { recorder->Recording = false; };
    }
    // Pixel text of (X of point I, Y of point J).
    static std::string At(TChartSeries* Series, Integer I, Integer J)
    {
        // X and Y may come from different points because the corner of a stair has the X of one
        // point and the Y of its neighbour.
        return std::to_string(Series->CalcXPos(I)) + "," + std::to_string(Series->CalcYPos(J));
    }
};

TEST_F(LineSeriesTest, StackedAreasStandOnTheirOwnSign)
{
    FixAxes(1, -6, 6);
    auto* a = AddSeries<TAreaSeries>({2, -1});
    auto* b = AddSeries<TAreaSeries>({3, -4});
    b->SetMultiArea(maStacked);
    EXPECT_EQ(a->GetMultiArea(), maStacked) << "every area of the chart stacks";
    Panel->Picture();
    // At point 0 both values are positive, so b starts at a's 2 and reaches 2 + 3 = 5. At point 1
    // both are negative, so it starts at -1 and reaches -1 - 4 = -5.
    EXPECT_EQ(b->GetOriginPos(0), b->CalcYPosValue(2));
    EXPECT_EQ(b->CalcYPos(0), b->CalcYPosValue(5));
    EXPECT_EQ(b->GetOriginPos(1), b->CalcYPosValue(-1));
    EXPECT_EQ(b->CalcYPos(1), b->CalcYPosValue(-5));
    // The extremes are those of the stack, 5 and -5, not b's own 3 and -4; an automatic axis would
    // otherwise cut the stack off.
    EXPECT_EQ(b->MaxYValue(), 5);
    EXPECT_EQ(b->MinYValue(), -5);
}

TEST_F(LineSeriesTest, StackToHundredWithoutTotalSitsAtTheAxisEnd)
{
    FixAxes(1, 0, 100);
    auto* a = AddSeries<TLineSeries>({0, 30});
    auto* b = AddSeries<TLineSeries>({0, 10});
    b->SetStacked(cssStack100);
    Panel->Picture();
    const Integer end = Panel->GetLeftAxis()->GetEndPixel();
    // At point 0 the values add up to 0, so there is no total to take a share of, and both points
    // have to land on the axis end.
    EXPECT_EQ(a->CalcYPos(0), end);
    EXPECT_EQ(b->CalcYPos(0), end);
    // At point 1 the total is 30 + 10 = 40. The first series gets 30 / 40 = 75 percent, and the
    // second adds its 25 and ends at 100.
    EXPECT_EQ(b->CalcYPos(1), b->CalcYPosValue(100));
    EXPECT_EQ(a->CalcYPos(1), a->CalcYPosValue(75));
}

// The left edge lies between points 4 and 5: the line comes in at its own
// height there, not at point 4's.
TEST_F(LineSeriesTest, ScrolledLineEntersAtTheLinesHeightOnTheEdge)
{
    Panel->SetAxisVisible(false);
    auto* line = AddSeries<TLineSeries>({0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    // The minimum 4.5 is halfway between point 4 at 40 and point 5 at 50, so the line crosses the
    // edge at 45.
    Panel->GetBottomAxis()->SetMinMax(4.5, 9);
    Panel->GetLeftAxis()->SetMinMax(0, 100);
    RecordSeriesOnly(line);
    for (const bool polyline : {true, false}) {
        TCustomSeries::PolylinePath = polyline;
        Panel->Picture();
        // The switch goes back on before the checks, since a failing ASSERT leaves the test at
        // once.
        TCustomSeries::PolylinePath = true;
        const std::string edge = std::to_string(Panel->GetChartRect().Left) + "," +
                                 std::to_string(line->CalcYPosValue(45));
        EXPECT_EQ(line->GetFirstVisible(), 5);
        // The polyline drawing is looked up by its 'P' call, the point-by-point one by its first
        // move 'M'.
        const std::vector<std::string> starts = Panel->Recorder()->Of(polyline ? 'P' : 'M');
        ASSERT_FALSE(starts.empty()) << polyline;
        // Only the beginning is compared, because the recorded text of a polyline can go on after
        // its first point.
        EXPECT_EQ(starts.front().substr(0, edge.size()), edge) << polyline;
    }
}

TEST_F(LineSeriesTest, PointSeriesKeepsItsSwitchesAfterCopyingALine)
{
    auto* line = AddSeries<TLineSeries>({1, 2});
    auto* point = AddSeries<TPointSeries>({});
    // Turned on so that the copies below have something they must refuse to take over.
    line->SetDrawArea(true);
    point->Assign(line);
    EXPECT_FALSE(point->GetDrawLine());
    EXPECT_FALSE(point->GetDrawArea());
    EXPECT_FALSE(point->GetClickableLine());
    EXPECT_EQ(point->Count(), 2);
    auto* copy = AddSeries<TLineSeries>({});
    copy->Assign(line);
    EXPECT_TRUE(copy->GetDrawLine());
    EXPECT_FALSE(copy->GetDrawArea()) << "a line draws no area";
}

TEST_F(LineSeriesTest, OutlinePassDrawsUnderTheLineWithTheWidenedPen)
{
    Panel->SetAxisVisible(false);
    FixAxes(2, 0, 10);
    auto* line = AddSeries<TLineSeries>({5, 5, 5});
    line->SetSeriesColor(clBlue);
    line->GetLinePen()->SetWidth(2);
    line->GetOutLine()->SetVisible(true);
    line->GetOutLine()->SetWidth(1);
    line->GetOutLine()->SetColor(clRed);
    auto picture = Panel->Picture();
    // The line is flat, so this one-pixel column crosses it at right angles and the count of
    // coloured pixels is the drawn thickness.
    const Integer x = (line->CalcXPos(0) + line->CalcXPos(2)) / 2;
    const TRect column{x, 0, x + 1, Panel->GetHeight()};
    EXPECT_EQ(CountColor(picture.get(), column, clRed) + CountColor(picture.get(), column, clBlue),
              6);
    // Of the six coloured pixels two are blue, so four red ones stay visible around the line. Had
    // the outline been drawn last, it would have covered the blue.
    EXPECT_EQ(CountColor(picture.get(), column, clBlue), 2);
    EXPECT_EQ(line->GetLinePen()->GetWidth(), 2) << "the pen is put back";
    EXPECT_EQ(line->GetSeriesColor(), clBlue);
}

TEST_F(LineSeriesTest, ShadowPassDrawsOffsetInTheShadowColour)
{
    Panel->SetAxisVisible(false);
    FixAxes(2, 0, 10);
    auto* line = AddSeries<TLineSeries>({5, 5, 5});
    line->SetSeriesColor(clBlue);
    line->GetShadow()->SetColor(clLime);
    // With no horizontal offset the shadow of a flat line lies exactly four pixels below it, in
    // the same column.
    line->GetShadow()->SetHorizSize(0);
    line->GetShadow()->SetVertSize(4);
    line->GetShadow()->SetVisible(true);
    auto picture = Panel->Picture();
    const Integer x = (line->CalcXPos(0) + line->CalcXPos(2)) / 2;
    const Integer y = line->CalcYPos(1);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(x, y), clBlue);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(x, y + 4), clLime);
    EXPECT_EQ(line->GetHorizAxisObject()->GetStartPixel(), Panel->GetChartRect().Left)
        << "the axes are put back";
}

// Values 1, 5, 3, 4, 8 (the second null where asked): the path the line takes.
TEST_F(LineSeriesTest, StairsAndNullsDrawTheirPaths)
{
    struct Case {
        const char* Name;
        bool Stairs;
        bool Inverted;
        bool Null;
        TTreatNullsStyle Nulls;
        // Pairs of (X of point, Y of point), 'M' or 'L' first.
        std::vector<std::tuple<char, int, int>> Path;
    };
    // Plain stairs go across at the old height and then up or down at the new X; inverted ones
    // change height first and then go across. A null at point 1 removes both pieces that touch it
    // under tnDontPaint, leaving only 2 to 3. Under tnSkip point 0 is joined straight to point 2,
    // and under tnIgnore the null is drawn like an ordinary point.
    const Case cases[] = {
        {"straight",
         false,
         false,
         false,
         tnDontPaint,
         {{'M', 0, 0}, {'L', 1, 1}, {'M', 1, 1}, {'L', 2, 2}, {'M', 2, 2}, {'L', 3, 3}}},
        {"stairs",
         true,
         false,
         false,
         tnDontPaint,
         {{'M', 0, 0},
          {'L', 1, 0},
          {'L', 1, 1},
          {'M', 1, 1},
          {'L', 2, 1},
          {'L', 2, 2},
          {'M', 2, 2},
          {'L', 3, 2},
          {'L', 3, 3}}},
        {"inverted stairs",
         true,
         true,
         false,
         tnDontPaint,
         {{'M', 0, 0},
          {'L', 0, 1},
          {'L', 1, 1},
          {'M', 1, 1},
          {'L', 1, 2},
          {'L', 2, 2},
          {'M', 2, 2},
          {'L', 2, 3},
          {'L', 3, 3}}},
        {"gap at a null", false, false, true, tnDontPaint, {{'M', 2, 2}, {'L', 3, 3}}},
        {"over a null",
         false,
         false,
         true,
         tnSkip,
         {{'M', 0, 0}, {'L', 2, 2}, {'M', 2, 2}, {'L', 3, 3}}},
        {"through a null",
         false,
         false,
         true,
         tnIgnore,
         {{'M', 0, 0}, {'L', 1, 1}, {'M', 1, 1}, {'L', 2, 2}, {'M', 2, 2}, {'L', 3, 3}}},
    };
    Panel->SetAxisVisible(false);
    FixAxes(3, 0, 10);
    for (const Case& c : cases) {
        // Together with the points added below, the line has (0, 1), (1, 5), (2, 3) and (3, 4).
        auto* line = AddSeries<TLineSeries>({1});
        if (c.Null)
            line->AddNullXY(1, 5);
        else
            line->AddXY(1, 5);
        line->AddXY(2, 3);
        line->AddXY(3, 4);
        line->SetStairs(c.Stairs);
        line->SetInvertedStairs(c.Inverted);
        line->SetTreatNulls(c.Nulls);
        RecordSeriesOnly(line);
        // The expected paths are made of single moves and lines, so the one-call polyline drawing
        // has to be off.
        TCustomSeries::PolylinePath = false;
        Panel->Picture();
        TCustomSeries::PolylinePath = true;
        std::string expected;
        // Builds the same text as the recorder's path, such as "M x,y L x,y", with one space
        // between the steps.
        for (const auto& [kind, i, j] : c.Path)
            expected += (expected.empty() ? "" : " ") + std::string(1, kind) + " " + At(line, i, j);
        EXPECT_EQ(Panel->Recorder()->Path(), expected) << c.Name;
        delete line;
    }
}

TEST_F(LineSeriesTest, ClickOnAPointerRaisesOnClickPointer)
{
    FixAxes(4, 0, 10);
    auto* line = AddSeries<TLineSeries>({1, 5, 3, 4, 8});
    line->GetPointer()->SetVisible(true);
    Integer clicked = -1;
    line->OnClickPointer = [&](TCustomSeries*, Integer ValueIndex, Integer, Integer) {
        clicked = ValueIndex;
    };
    EXPECT_TRUE(line->RaiseClicked());
    Panel->Picture();
    // Two pixels off the centre still hits the pointer; the returned index and the one passed to
    // the event must agree.
    EXPECT_EQ(line->Clicked(line->CalcXPos(2) + 2, line->CalcYPos(2) - 2), 2);
    EXPECT_EQ(clicked, 2);
    // Reset, so that an event raised by the next click would show up instead of hiding behind the
    // old index.
    clicked = -1;
    const Integer midX = (line->CalcXPos(0) + line->CalcXPos(1)) / 2;
    const Integer midY = (line->CalcYPos(0) + line->CalcYPos(1)) / 2;
    // The middle of the first segment is away from both pointers. The line itself is hit and
    // answers the index of the segment's start, and the pointer event stays silent.
    EXPECT_EQ(line->Clicked(midX, midY), 0) << "on the line: the point before";
    EXPECT_EQ(clicked, -1);
}

// A point series draws a pointer at every point, the first and a repeated
// last one included, and no line.
TEST_F(LineSeriesTest, PointSeriesDrawsEveryPointer)
{
    Panel->SetAxisVisible(false);
    FixAxes(4, 0, 10);
    // Off the edges, which the series' clip leaves out.
    Panel->GetBottomAxis()->SetMinMax(-1, 5);
    auto* points = AddSeries<TPointSeries>({2, 8, 5, 5});
    // Repeats the last point, X 3 and Y 5, at the same place, so the series has five points.
    points->AddXY(3, 5);
    points->SetSeriesColor(clRed);
    points->GetPointer()->SetStyle(psRectangle);
    points->GetPointer()->GetPen()->SetVisible(false);
    auto picture = Panel->Picture();
    for (Integer i = 0; i < points->Count(); ++i)
        EXPECT_EQ(picture->GetCanvas()->GetPixel(points->CalcXPos(i), points->CalcYPos(i)), clRed)
            << i;
    // A line from value 2 to value 8 would have to cross this column, so no red here means that no
    // line was drawn.
    const Integer between = (points->CalcXPos(0) + points->CalcXPos(1)) / 2;
    EXPECT_EQ(CountColor(picture.get(), TRect{between, 0, between + 1, Panel->GetHeight()}, clRed),
              0);
}

TEST_F(LineSeriesTest, AreaFillsDownToTheAxis)
{
    Panel->SetAxisVisible(false);
    FixAxes(2, 0, 10);
    auto* area = AddSeries<TAreaSeries>({5, 5, 5});
    area->SetSeriesColor(clGreen);
    area->GetAreaLinesPen()->SetVisible(false);
    auto picture = Panel->Picture();
    const Integer x = (area->CalcXPos(0) + area->CalcXPos(1)) / 2;
    const Integer top = area->CalcYPos(0);
    const Integer bottom = area->GetOriginPos(0);
    EXPECT_EQ(bottom, Panel->GetLeftAxis()->GetEndPixel());
    // The strip from top + 2 to bottom has bottom - top - 2 rows, so at most one of them may be in
    // another colour.
    EXPECT_GE(CountColor(picture.get(), TRect{x, top + 2, x + 1, bottom}, clGreen),
              bottom - top - 3);
}

} // namespace

namespace {

// Many points to a pixel column, scrolled or not: the one-Polyline drawing
// and the point-by-point one give the same picture.
TEST_F(LineSeriesTest, PolylineDrawingMatchesPointByPoint)
{
    Panel->SetAxisVisible(false);
    auto* line = AddSeries<TLineSeries>({});
    line->SetSeriesColor(clBlue);
    for (Integer i = 0; i < 5000; ++i)
        line->AddXY(i, 50 + 30 * std::sin(i * 0.002) + ((i * 7919) % 37 - 18));
    // The second start lies between points 1234 and 1235, so the entering segment is compared as
    // well.
    for (const double from : {0.0, 1234.5}) {
        Panel->GetBottomAxis()->SetMinMax(from, 4999);
        Panel->GetLeftAxis()->SetMinMax(0, 100);
        auto fast = Panel->Picture();
        // Without this check and the one after the second drawing, both pictures could come from
        // the same path and their equality would prove nothing.
        EXPECT_TRUE(line->GetDrewAsPolyline());
        TCustomSeries::PolylinePath = false;
        auto slow = Panel->Picture();
        TCustomSeries::PolylinePath = true;
        EXPECT_FALSE(line->GetDrewAsPolyline());
        Integer differ = 0;
        for (Integer y = 0; y < fast->GetHeight(); ++y)
            for (Integer x = 0; x < fast->GetWidth(); ++x)
                differ += fast->GetCanvas()->GetPixel(x, y) != slow->GetCanvas()->GetPixel(x, y);
        EXPECT_EQ(differ, 0) << from;
        // Two empty pictures would also be equal, so a fair amount of blue is required.
        EXPECT_GT(CountColor(fast.get(), Panel->GetChartRect(), clBlue), 1000) << from;
    }
}

} // namespace

namespace {

// Pixels where two pictures of one size differ.
Integer DifferingPixels(TBitmap* A, TBitmap* B)
{
    // Each comparison adds 0 or 1. The loops run over A's size, so B must be at least as large.
    Integer differ = 0;
    for (Integer y = 0; y < A->GetHeight(); ++y)
        for (Integer x = 0; x < A->GetWidth(); ++x)
            differ += A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y);
    return differ;
}

// Many points to a pixel column: the area drawn with only the points that
// decide each column gives the picture of every point drawn, whatever the
// pens, the side of the origin, the scroll or the order of the points.
TEST_F(LineSeriesTest, FoldedAreaMatchesPointByPoint)
{
    // The remainder gives a repeatable jitter from -20 to 20, which keeps the values between 0 and
    // 100, the default range of the left axis below. The lambda captures nothing, which is what
    // lets +noisy turn it into a plain function pointer.
    const auto noisy = [](Integer I) {
        return 50 + 30 * std::sin(I * 0.002) + ((I * 7919) % 41 - 20);
    };
    // Value and Set are plain function pointers, so the lambdas in the table may not capture
    // anything.
    struct Case {
        const char* Name;
        Integer Count;
        double (*Value)(Integer);
        void (*Set)(TAreaSeries* Area, TChartAxis* Bottom, TChartAxis* Left);
        bool Folds; // fewer line pieces than point by point
    };
    const Case cases[] = {
        {"default pens", 6000, +noisy, [](TAreaSeries*, TChartAxis*, TChartAxis*) {}, true},
        {"outline and line in other colours", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
             Area->GetLinePen()->SetColor(clBlue);
         },
         true},
        {"outline in the point colour", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clDefault);
         },
         true},
        {"no outline", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetVisible(false);
         },
         true},
        {"no line", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) { Area->GetLinePen()->SetVisible(false); },
         false},
        {"on both sides of the origin", 6000,
         [](Integer I) { return 30 * std::sin(I * 0.003) + ((I * 7919) % 61 - 30); },
         [](TAreaSeries* Area, TChartAxis*, TChartAxis* Left) {
             // The values run from about -60 to 60, so the area lies on both sides of an origin at
             // 0 and still fits the range of -70 to 70.
             Area->SetUseYOrigin(true);
             Area->SetYOrigin(0);
             Area->GetAreaLinesPen()->SetColor(clRed);
             Left->SetMinMax(-70, 70);
         },
         true},
        {"beyond the axis", 6000, +noisy,
         [](TAreaSeries*, TChartAxis*, TChartAxis* Left) { Left->SetMinMax(40, 60); }, true},
        {"scrolled", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis* Bottom, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
             Bottom->SetMinMax(1234.5, 5999);
         },
         true},
        {"with a shadow", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetShadow()->SetColor(clLime);
             Area->GetShadow()->SetHorizSize(3);
             Area->GetShadow()->SetVertSize(5);
             Area->GetShadow()->SetVisible(true);
         },
         true},
        {"steep", 3000, [](Integer I) { return I % 2 ? 95.0 : 5.0 + I % 7; },
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
         },
         true},
        {"flat runs", 6000, [](Integer I) { return 10.0 * ((I / 3) % 9); },
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
         },
         true},
        {"fewer points than columns", 150, +noisy, [](TAreaSeries*, TChartAxis*, TChartAxis*) {},
         false},
        // Unsorted: a column drawn again after a later one, so every point is drawn.
        {"points running back", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
             // Point 3000 jumps back to X 100.5, far to the left of its neighbours, so columns
             // already passed are visited again.
             Area->GetXValues()->SetValue(3000, 100.5);
         },
         false},
        // Found only after thousands of points were folded: every point is drawn.
        {"a point that is no number", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
             Area->GetYValues()->SetValue(4321, std::nan(""));
         },
         false},
        {"an infinite point", 6000, +noisy,
         [](TAreaSeries* Area, TChartAxis*, TChartAxis*) {
             Area->GetAreaLinesPen()->SetColor(clRed);
             Area->GetYValues()->SetValue(4321, -HUGE_VAL);
         },
         false},
    };
    Panel->SetAxisVisible(false);
    for (const Case& c : cases) {
        auto* area = AddSeries<TAreaSeries>({});
        // Unsorted X values keep the points in the order they were added, which the case with a
        // point running back depends on.
        area->GetXValues()->SetOrder(loNone);
        area->SetSeriesColor(clGreen);
        for (Integer i = 0; i < c.Count; ++i)
            area->AddXY(i, c.Value(i));
        Panel->GetBottomAxis()->SetMinMax(0, c.Count - 1);
        Panel->GetLeftAxis()->SetMinMax(0, 100);
        // Runs after the default ranges are set, so that a case can replace them with its own.
        c.Set(area, Panel->GetBottomAxis(), Panel->GetLeftAxis());
        RecordSeriesOnly(area);
        auto folded = Panel->Picture();
        // Has to be read before the next drawing, because the hook clears the recorded calls when
        // that one starts.
        const std::size_t foldedLines = Panel->Recorder()->Of('L').size();
        TCustomSeries::PolylinePath = false;
        auto slow = Panel->Picture();
        TCustomSeries::PolylinePath = true;
        const std::size_t slowLines = Panel->Recorder()->Of('L').size();
        EXPECT_EQ(DifferingPixels(folded.get(), slow.get()), 0) << c.Name;
        // Compares two truths: a case that folds needs strictly fewer line pieces than the slow
        // drawing, and one that does not fold must not have fewer.
        EXPECT_EQ(foldedLines < slowLines, c.Folds)
            << c.Name << ": " << foldedLines << " of " << slowLines;
        // The three colours are added up because the outline can cover much of the green fill
        // where the points are dense; the sum only has to show that something was drawn.
        EXPECT_GT(CountColor(folded.get(), Panel->GetChartRect(), clGreen) +
                      CountColor(folded.get(), Panel->GetChartRect(), clBlack) +
                      CountColor(folded.get(), Panel->GetChartRect(), clRed),
                  1000)
            << c.Name;
        delete area;
    }
}

// A null point (no number or infinite) among many, past the first thousands
// or just before the first visible point: the line is drawn point by point,
// nothing of the one-Polyline drawing left on the picture.
TEST_F(LineSeriesTest, PointThatIsNoNumberLeavesThePolyline)
{
    Panel->SetAxisVisible(false);
    auto* line = AddSeries<TLineSeries>({});
    line->SetSeriesColor(clBlue);
    for (Integer i = 0; i < 5000; ++i)
        line->AddXY(i, 50 + 30 * std::sin(i * 0.002) + ((i * 7919) % 37 - 18));
    for (const double null : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        for (const auto& [index, from] : {std::pair<Integer, double>{3000, 0.0}, {1234, 1234.5}}) {
            // The old value is put back at the end of the round, so each drawing has just one null
            // point.
            const double kept = line->GetYValues()->GetValue(index);
            line->GetYValues()->SetValue(index, null);
            // With 1234.5 as the start, the null at 1234 is itself out of sight but is the point
            // from which the line would enter the visible range.
            Panel->GetBottomAxis()->SetMinMax(from, 4999);
            Panel->GetLeftAxis()->SetMinMax(0, 100);
            auto drawn = Panel->Picture();
            // PolylinePath is still on here, so it is the series itself that must give up the fast
            // drawing when it meets the null.
            EXPECT_FALSE(line->GetDrewAsPolyline()) << index << " " << null;
            TCustomSeries::PolylinePath = false;
            auto slow = Panel->Picture();
            TCustomSeries::PolylinePath = true;
            EXPECT_EQ(DifferingPixels(drawn.get(), slow.get()), 0) << index << " " << null;
            EXPECT_GT(CountColor(drawn.get(), Panel->GetChartRect(), clBlue), 1000) << index;
            line->GetYValues()->SetValue(index, kept);
        }
}

} // namespace
