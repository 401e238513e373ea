/*
 * Checks the drawing calls and pixels of a fast line. The main fixture switches off the
 * one-polyline path, a static switch shared by the series, fixes the axes and places points by
 * pixel, so that a test can compare the recorded moves and lines with a path written as offsets
 * from one base point. The tests on adding points watch what is drawn at once and what waits for a
 * paint. A second, parameterised fixture paints the same points by both paths and requires equal
 * pictures.
 */
#include "SeriesTestSupport.h"

#include "platform/controls/TestHarness.h"

#include <random>

namespace {

// A fast line on fixed axes (0..100 both ways) without axes drawn, so that
// the recorded moves and lines are the series' own. Points are placed by
// pixel, relative to Base, a pixel well inside the chart.
class FastLineTest : public TSeriesFixture {
protected:
    void SetUp() override
    {
        TSeriesFixture::SetUp();
        // Segment by segment, as the tests read single moves and lines from the record. The flag
        // is static, so TearDown has to put it back for later tests.
        TFastLineSeries::PolylinePath = false;
        Panel->SetAxisVisible(false);
        FixAxes(100, 0, 100);
        Line = AddSeries<TFastLineSeries>({});
        Line->SetSeriesColor(clBlue);
        // The axes have no up-to-date pixel scale until a paint has laid them out, and Base is
        // taken from that scale.
        Panel->Picture();
        Base = TPoint{Line->CalcXPosValue(20), Line->CalcYPosValue(80)};
    }
    void TearDown() override
    {
        TFastLineSeries::PolylinePath = true;
        TSeriesFixture::TearDown();
    }

    // Adds a point at Base + (DX, DY) pixels.
    void AddAt(Integer DX, Integer DY, bool Null = false)
    {
        const double x = Line->XScreenToValue(Base.X + DX);
        const double y = Line->YScreenToValue(Base.Y + DY);
        if (Null)
            Line->AddNullXY(x, y);
        else
            Line->AddXY(x, y);
        const Integer index = Line->Count() - 1;
        // The pixel went to a value and back; a rounding slip there would move the point, so it is
        // caught here and not in a confusing path comparison.
        ASSERT_EQ(Line->CalcXPos(index), Base.X + DX);
        ASSERT_EQ(Line->CalcYPos(index), Base.Y + DY);
    }
    // "M dx,dy L dx,dy ..." in absolute pixels.
    std::string Expected(const std::vector<std::tuple<char, Integer, Integer>>& Steps) const
    {
        // With Base at (90, 60), the steps M 0,5 and L 1,6 become "M 90,65 L 91,66".
        std::string result;
        for (const auto& [kind, dx, dy] : Steps)
            result += (result.empty() ? "" : " ") + std::string(1, kind) + " " +
                      std::to_string(Base.X + dx) + "," + std::to_string(Base.Y + dy);
        return result;
    }
    std::string DrawnPath()
    {
        Panel->Picture();
        return Panel->Recorder()->Path();
    }

    TFastLineSeries* Line = nullptr;
    TPoint Base;
};

TEST_F(FastLineTest, NewSeriesDefaults)
{
    EXPECT_TRUE(Line->GetAutoRepaint());
    EXPECT_TRUE(Line->GetDrawAllPoints());
    EXPECT_TRUE(Line->GetIgnoreNulls());
    EXPECT_EQ(Line->GetTreatNulls(), tnIgnore);
    EXPECT_FALSE(Line->GetUseSingleResult());
    EXPECT_TRUE(Line->GetDrawOnePastEdge());
    EXPECT_EQ(Line->GetLinePen()->GetColor(), clBlue);
}

TEST_F(FastLineTest, SamePixelColumnUnderBothDrawAllPoints)
{
    AddAt(0, 5);
    AddAt(0, 7);
    AddAt(0, 5);
    AddAt(1, 6);
    EXPECT_EQ(DrawnPath(), Expected({{'M', 0, 5}, {'L', 0, 7}, {'L', 0, 5}, {'L', 1, 6}}));
    // Now a point in the pixel column of the last one drawn is dropped, whatever its height: the
    // steps to 7 and back to 5 vanish and the line goes straight to the next column.
    Line->SetDrawAllPoints(false);
    EXPECT_EQ(DrawnPath(), Expected({{'M', 0, 5}, {'L', 1, 6}}));
}

TEST_F(FastLineTest, PointOnThePreviousPixelDrawsNothing)
{
    AddAt(0, 5);
    AddAt(0, 5);
    AddAt(3, 5);
    for (const bool all : {true, false}) {
        Line->SetDrawAllPoints(all);
        EXPECT_EQ(DrawnPath(), Expected({{'M', 0, 5}, {'L', 3, 5}})) << all;
    }
}

TEST_F(FastLineTest, NullsUnderTheThreeTreatments)
{
    AddAt(0, 0);
    AddAt(10, -10, true);
    AddAt(20, -20);
    // While nulls are ignored the treatment has no effect, so this must be off for the three cases
    // to differ.
    Line->SetIgnoreNulls(false);
    // tnDontPaint moves to the null and on to the next point, so no line is drawn at all. tnSkip
    // moves back to the last good point and draws from there, which bridges the null. tnIgnore
    // treats the null as an ordinary point.
    const struct {
        TTreatNullsStyle Style;
        std::string Path;
    } cases[] = {
        {tnDontPaint, Expected({{'M', 0, 0}, {'M', 10, -10}, {'M', 20, -20}})},
        {tnSkip, Expected({{'M', 0, 0}, {'M', 0, 0}, {'L', 20, -20}})},
        {tnIgnore, Expected({{'M', 0, 0}, {'L', 10, -10}, {'L', 20, -20}})},
    };
    for (const auto& c : cases) {
        Line->SetTreatNulls(c.Style);
        EXPECT_EQ(DrawnPath(), c.Path) << c.Style;
    }
    // IgnoreNulls draws through the null whatever the treatment.
    Line->SetIgnoreNulls(true);
    Line->SetTreatNulls(tnDontPaint);
    EXPECT_EQ(DrawnPath(), Expected({{'M', 0, 0}, {'L', 10, -10}, {'L', 20, -20}}));
}

TEST_F(FastLineTest, StairsBothWays)
{
    AddAt(0, 0);
    AddAt(10, 10);
    // Plain stairs go across first and then to the new height; inverted ones change height first.
    Line->SetStairs(true);
    EXPECT_EQ(DrawnPath(), Expected({{'M', 0, 0}, {'L', 10, 0}, {'L', 10, 10}}));
    Line->SetInvertedStairs(true);
    EXPECT_EQ(DrawnPath(), Expected({{'M', 0, 0}, {'L', 0, 10}, {'L', 10, 10}}));
}

TEST_F(FastLineTest, MarginsGrowWithThePenWidth)
{
    // The margins fit half the pen width, halves rounded to even, plus one: 1 gives 0 + 1, 3 gives
    // 2 + 1, 4 also 2 + 1, and 10 gives 5 + 1.
    const std::pair<Integer, Integer> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {10, 6}};
    for (const auto& [width, margin] : cases) {
        Line->GetLinePen()->SetWidth(width);
        Integer a = 0, b = 0, c = 0, d = 0;
        Line->CalcHorizMargins(a, b);
        Line->CalcVerticalMargins(c, d);
        EXPECT_EQ(a, margin) << width;
        EXPECT_EQ(b, margin) << width;
        EXPECT_EQ(c, margin) << width;
        EXPECT_EQ(d, margin) << width;
    }
}

TEST_F(FastLineTest, ClickedFindsPointsAndSegments)
{
    AddAt(0, 0);
    AddAt(20, 0);
    AddAt(40, 20);
    Panel->Picture();
    // A hit on a segment gives the index of its first point. Here the second point also ends
    // segment 0, and the point itself wins, giving 1.
    EXPECT_EQ(Line->Clicked(Base.X + 20, Base.Y), 1);
    EXPECT_EQ(Line->Clicked(Base.X + 10, Base.Y), 0);
    EXPECT_EQ(Line->Clicked(Base.X + 30, Base.Y + 10), 1);
    EXPECT_EQ(Line->Clicked(Base.X + 10, Base.Y + 15), -1);
}

// ---- Adding points --------------------------------------------------------------------------------

TEST_F(FastLineTest, WithoutAutoRepaintAnAddedPointDrawsOneSegmentAtOnce)
{
    AddAt(0, 0);
    AddAt(10, 10);
    auto picture = Panel->Picture();
    Line->SetAutoRepaint(false);
    Integer afterAdd = 0;
    Line->OnAfterAdd = [&](TChartSeries*, Integer) { ++afterAdd; };
    Panel->Recorder()->Calls.clear();
    AddAt(30, 10);
    EXPECT_EQ(afterAdd, 0);
    // Once on the panel's canvas, once into the kept image.
    EXPECT_EQ(Panel->Recorder()->Path(),
              Expected({{'M', 10, 10}, {'L', 30, 10}, {'M', 10, 10}, {'L', 30, 10}}));
    auto* canvas = static_cast<TTeeCanvas3D*>(Panel->GetCanvas3D());
    ASSERT_NE(canvas->GetBufferBitmap(), nullptr);
    // The kept image was patched with the segment, so it must not be marked for redrawing.
    EXPECT_FALSE(canvas->GetImageDirty());
    // The image shown again by a paint that only re-shows it has the segment.
    EXPECT_EQ(canvas->GetBufferBitmap()->GetCanvas()->GetPixel(Base.X + 20, Base.Y + 10), clBlue);
    // The earlier copy lacks the blue pixel, which shows that the new segment put it there.
    EXPECT_NE(picture->GetCanvas()->GetPixel(Base.X + 20, Base.Y + 10), clBlue);
}

// An added point is drawn only where it can be seen: an active series on a
// chart that was drawn. Otherwise the next paint shows it.
TEST_F(FastLineTest, IncrementalSegmentOnlyForActiveSeriesOnADrawnChart)
{
    auto* loose = new TFastLineSeries(Form);
    loose->SetAutoRepaint(false);
    EXPECT_NO_THROW(loose->AddXY(1, 1));
    EXPECT_NO_THROW(loose->AddXY(2, 2));

    AddAt(0, 0);
    Panel->Picture();
    Line->SetAutoRepaint(false);
    Line->SetActive(false);
    Panel->Recorder()->Calls.clear();
    AddAt(10, 10);
    EXPECT_TRUE(Panel->Recorder()->Calls.empty());

    // This panel is never painted, so there is no picture yet for a segment to go into.
    auto* fresh = new TSeriesTestPanel(Form);
    fresh->SetBounds(0, 0, 400, 300);
    auto* undrawn = new TFastLineSeries(Form);
    undrawn->SetParentChart(fresh);
    undrawn->SetAutoRepaint(false);
    undrawn->AddXY(1, 1);
    undrawn->AddXY(2, 2);
    EXPECT_TRUE(fresh->Recorder()->Calls.empty());
}

TEST_F(FastLineTest, WithAutoRepaintThousandAddsDrawOnce)
{
    TTestHarness harness;
    Integer draws = 0;
    Panel->OnAfterDraw = [&](TObject*) { ++draws; };
    Form->SetBounds(0, 0, 420, 320);
    Form->Show();
    harness.ProcessMessages();
    // Showing the form can paint it already; only paints caused by the adds should count.
    draws = 0;
    for (Integer i = 0; i < 1000; ++i)
        Line->AddXY(i * 0.1, i % 100);
    // Adding only asks for a repaint; the requests merge, and one paint comes when messages are
    // processed.
    EXPECT_EQ(draws, 0);
    harness.ProcessMessages();
    EXPECT_EQ(draws, 1);
}

// ---- The one-Polyline path ------------------------------------------------------------------------

struct PolylineCase {
    const char* Name;
    bool IgnoreNulls;
    TTreatNullsStyle Treat;
    bool Stairs;
    bool Inverted;
    bool DrawAll;
    Integer Points;
    double (*Value)(Integer Index, std::mt19937& Random);
    bool (*Null)(Integer Index);
};

double Noise(Integer, std::mt19937& Random)
{
    return std::uniform_real_distribution<double>(0, 100)(Random);
}
double Steps(Integer Index, std::mt19937& Random)
{
    // Five levels from 0 to 80, held for 37 points each with a little jitter: index 100 gives 100
    // / 37 = 2 and so 40 to 40.3. Whole-number division makes the steps.
    return (Index / 37) % 5 * 20 + std::uniform_real_distribution<double>(0, 0.3)(Random);
}
bool NoNulls(Integer)
{
    return false;
}
bool SomeNulls(Integer Index)
{
    // Mixes short and long gaps: five nulls at the start of each 97 points, and the whole of
    // blocks such as 1500 to 1999 and 5000 to 5499.
    return Index % 97 < 5 || (Index / 500) % 7 == 3;
}

// Not built on FastLineTest, so its SetUp does not switch the polyline path off here; the test
// sets the switch itself.
class FastLinePolylineTest : public TSeriesFixture,
                             public ::testing::WithParamInterface<PolylineCase> {};

// The folded polyline paints exactly the pixels of the segments one by one.
TEST_P(FastLinePolylineTest, SamePixelsAsSegmentBySegment)
{
    const PolylineCase& c = GetParam();
    FixAxes(c.Points, -5, 105);
    auto* line = AddSeries<TFastLineSeries>({});
    line->SetSeriesColor(clRed);
    std::mt19937 random(20);
    for (Integer i = 0; i < c.Points; ++i) {
        const double v = c.Value(i, random);
        if (c.Null(i))
            line->AddNullXY(i, v);
        else
            line->AddXY(i, v);
    }
    line->SetIgnoreNulls(c.IgnoreNulls);
    line->SetTreatNulls(c.Treat);
    line->SetStairs(c.Stairs);
    line->SetInvertedStairs(c.Inverted);
    line->SetDrawAllPoints(c.DrawAll);

    // The series' own calls only, not the axes'.
    TRecordingSeriesCanvas* recorder = Panel->Recorder();
    recorder->Recording = false;
    line->BeforeDrawValues = [recorder](TObject*) { recorder->Recording = true; };
    line->AfterDrawValues = [recorder](TObject*) { recorder->Recording = false; };

    TFastLineSeries::PolylinePath = true;
    auto fast = Panel->Picture();
    EXPECT_TRUE(line->GetDrewAsPolyline());
    EXPECT_TRUE(recorder->Of('L').empty());
    // With nulls left out of the line it can break into several polylines, so a single one is
    // required only when they are ignored.
    if (c.IgnoreNulls) {
        EXPECT_EQ(recorder->Of('P').size(), 1u);
    }
    TFastLineSeries::PolylinePath = false;
    auto plain = Panel->Picture();
    TFastLineSeries::PolylinePath = true;
    EXPECT_FALSE(line->GetDrewAsPolyline());

    Integer differences = 0;
    Integer red = 0;
    for (Integer y = 0; y < 300; ++y)
        for (Integer x = 0; x < 400; ++x) {
            const TColor a = fast->GetCanvas()->GetPixel(x, y);
            differences += a != plain->GetCanvas()->GetPixel(x, y);
            red += a == clRed;
        }
    EXPECT_EQ(differences, 0);
    // Two blank pictures would also match, so some of the line must be there.
    EXPECT_GT(red, 100);
}

// Up to 20000 points fall on at most 400 pixel columns, 50 or more to a column on average, which
// is where folding matters; 60 points leave columns without a point. The names become test names
// and so hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastLinePolylineTest,
    ::testing::Values(
        PolylineCase{"Noise", true, tnIgnore, false, false, true, 20000, Noise, NoNulls},
        PolylineCase{"Steps", true, tnIgnore, false, false, true, 5000, Steps, NoNulls},
        PolylineCase{"FewPoints", true, tnIgnore, false, false, true, 60, Noise, NoNulls},
        PolylineCase{"NullsDontPaint", false, tnDontPaint, false, false, true, 8000, Noise,
                     SomeNulls},
        PolylineCase{"NullsSkip", false, tnSkip, false, false, true, 8000, Noise, SomeNulls},
        PolylineCase{"Stairs", true, tnIgnore, true, false, true, 3000, Steps, NoNulls},
        PolylineCase{"InvertedStairs", true, tnIgnore, true, true, true, 3000, Noise, NoNulls},
        PolylineCase{"DrawAllPointsFalse", true, tnIgnore, false, false, false, 20000, Noise,
                     NoNulls}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FastLineTest, OtherPensAnd3DTakeThePlainPath)
{
    // SetUp turned this path off. The pen and view changes come one at a time, each pen change
    // undone before the next, so each check rests on a single condition.
    TFastLineSeries::PolylinePath = true;
    AddAt(0, 0);
    AddAt(10, 10);
    Panel->Picture();
    EXPECT_TRUE(Line->GetDrewAsPolyline());
    Line->GetLinePen()->SetWidth(2);
    Panel->Picture();
    EXPECT_FALSE(Line->GetDrewAsPolyline());
    Line->GetLinePen()->SetWidth(1);
    Line->GetLinePen()->SetStyle(psDash);
    Panel->Picture();
    EXPECT_FALSE(Line->GetDrewAsPolyline());
    Line->GetLinePen()->SetStyle(psSolid);
    Panel->SetView3D(true);
    Panel->Picture();
    EXPECT_FALSE(Line->GetDrewAsPolyline());
}

TEST_F(FastLineTest, SeriesColourAndPenStayTheSame)
{
    // The two colours act as one setting: setting the series' colour reaches the pen, and giving a
    // pen with another colour reaches the series.
    Line->SetSeriesColor(clGreen);
    EXPECT_EQ(Line->GetLinePen()->GetColor(), clGreen);
    TChartPen pen;
    pen.SetColor(clMaroon);
    Line->SetLinePen(&pen);
    EXPECT_EQ(Line->GetSeriesColor(), clMaroon);
}

} // namespace
