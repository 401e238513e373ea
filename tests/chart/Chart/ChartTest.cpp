/*
 * Checks a chart's own parts: defaults, titles, walls, legend, series order, streaming and
 * teardown, read back through getters rather than by comparing pixels. Google Test builds a new
 * fixture for each test, so state never carries from one to the next, but within a test the later
 * expectations build on the earlier calls. Some results are computed in steps: the wall tests lay
 * the chart out and call CalcWallsRect before reading its rectangle, and the legend tests call
 * Picture or CalcLegendStyle before reading counts or texts. The streaming tests write a chart as
 * text, read that into a second chart and compare the two. The lifetime test makes its own form
 * and chart because it deletes the chart halfway through.
 */
#include "ChartTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <cstdlib>

namespace {

using ChartControl = ChartFixture;

TEST_F(ChartControl, NewChartHasItsDefaults)
{
    for (TChartTitle* title :
         {Chart->GetTitle(), Chart->GetSubTitle(), Chart->GetFoot(), Chart->GetSubFoot()})
        EXPECT_EQ(title->GetText()->GetCount(), 0) << "no text at run time";
    EXPECT_TRUE(Chart->GetTitle()->GetAtTop());
    EXPECT_FALSE(Chart->GetFoot()->GetAtTop());
    EXPECT_EQ(Chart->GetTitle()->GetFont()->GetColor(), clBlue);
    EXPECT_EQ(Chart->GetSubFoot()->GetFont()->GetColor(), clRed);
    EXPECT_TRUE(Chart->GetSubFoot()->GetFont()->GetStyle().Contains(fsItalic));

    EXPECT_EQ(Chart->GetBackWall()->GetColor(), clSilver);
    EXPECT_TRUE(Chart->GetBackWall()->GetTransparent());
    EXPECT_FALSE(Chart->GetBackWall()->GetShadow()->GetVisible());
    EXPECT_EQ(Chart->GetLeftWall()->GetColor(), TColor(0x80FFFF));
    EXPECT_EQ(Chart->GetBottomWall()->GetColor(), clWhite);
    EXPECT_FALSE(Chart->GetRightWall()->GetVisible());
    EXPECT_TRUE(Chart->GetLeftWall()->GetVisible());
    // Both getters must return the same pen object, so a change made through the frame is a change
    // to the back wall's outline.
    EXPECT_EQ(Chart->GetFrame(), Chart->GetBackWall()->GetPen());

    EXPECT_EQ(Chart->GetScrollMouseButton(), mbRight);
    EXPECT_EQ(Chart->GetColorPaletteIndex(), 0);
    EXPECT_TRUE(Chart->GetUnzoomedState());
    EXPECT_EQ(Chart->GetLegend()->GetAlignment(), laRight);
}

TEST_F(ChartControl, AxisTitleOrNameFallsBackToTheAxisName)
{
    const struct {
        TChartAxis* Axis;
        const char* Name;
    } cases[] = {{Chart->GetLeftAxis(), "Left Axis"},    {Chart->GetRightAxis(), "Right Axis"},
                 {Chart->GetTopAxis(), "Top Axis"},      {Chart->GetBottomAxis(), "Bottom Axis"},
                 {Chart->GetDepthAxis(), "Depth Right"}, {Chart->GetDepthTopAxis(), "Depth Top"}};
    for (const auto& c : cases)
        EXPECT_EQ(Chart->AxisTitleOrName(c.Axis), c.Name);
    // A caption takes precedence over the built-in axis name, which serves as the fallback while
    // the title is empty.
    Chart->GetLeftAxis()->GetTitle()->SetCaption("Volts");
    EXPECT_EQ(Chart->AxisTitleOrName(Chart->GetLeftAxis()), "Volts");
}

TEST_F(ChartControl, BackColourAndFreeSeriesColours)
{
    Chart->SetColor(clCream);
    EXPECT_EQ(Chart->GetBackColor(), clCream) << "behind a transparent back wall";
    // Setting the back colour stores it without ending the wall's transparency. The getter
    // therefore still reports cream, and navy appears once the wall is made opaque.
    Chart->SetBackColor(clNavy);
    EXPECT_EQ(Chart->GetBackColor(), clCream);
    Chart->GetBackWall()->SetTransparent(false);
    EXPECT_EQ(Chart->GetBackColor(), clNavy);

    // Without series only the two background colours are taken.
    EXPECT_FALSE(Chart->IsFreeSeriesColor(clCream, true, nullptr));
    EXPECT_FALSE(Chart->IsFreeSeriesColor(clNavy, true, nullptr));
    // The second argument decides whether the background colours count as taken: navy is refused
    // with true and free with false.
    EXPECT_TRUE(Chart->IsFreeSeriesColor(clNavy, false, nullptr));
    EXPECT_TRUE(Chart->IsFreeSeriesColor(clRed, true, nullptr));

    TDotSeries* series = AddSeries({1, 2});
    series->SetSeriesColor(clRed);
    EXPECT_FALSE(Chart->IsFreeSeriesColor(clRed, false, nullptr));
    EXPECT_TRUE(Chart->IsFreeSeriesColor(clRed, false, series)) << "its own colour";
}

// The answer is false when at least one series is active and none of the active ones needs axes.
// With nothing active it is true, so an empty chart still counts as using its axes. The steps go
// through no series, pie alone, pie with dots, pie alone again, nothing active, and dots alone.
TEST_F(ChartControl, ActiveSeriesUseAxisUnlessAllAreDrawnWithout)
{
    EXPECT_TRUE(Chart->ActiveSeriesUseAxis()) << "no series";
    auto* pie = AddSeries<TNoAxisSeries>({1, 2});
    EXPECT_FALSE(Chart->ActiveSeriesUseAxis());
    auto* dots = AddSeries({1, 2});
    EXPECT_TRUE(Chart->ActiveSeriesUseAxis());
    dots->SetActive(false);
    EXPECT_FALSE(Chart->ActiveSeriesUseAxis());
    pie->SetActive(false);
    EXPECT_TRUE(Chart->ActiveSeriesUseAxis()) << "no active series";
    EXPECT_EQ(Chart->GetASeries(), nullptr);
    dots->SetActive(true);
    EXPECT_EQ(Chart->GetASeries(), dots);
}

// The depth of an orthogonal 3D chart is taken out of the plot rectangle at the top and on one
// side, chosen by the angle. From the start rectangle 20, 30, 380, 280 at 45 degrees with a back
// wall of 6, the top becomes 30 + h + 6 and the right 380 - w - 6, while the left stays 20. At 135
// degrees the right stays 380 and the left moves in instead.
TEST_F(ChartControl, OrthogonalWallsNarrowTheChartRectangle)
{
    Chart->SetView3D(true);
    Chart->GetView3DOptions()->SetOrthogonal(true);
    AddSeries({1, 2, 3});
    const TRect start{20, 30, 380, 280};
    struct {
        const char* Name;
        Integer OrthoAngle;
        Integer BackSize;
        bool PieOnly;
    } cases[] = {{"angle 45, thin back wall", 45, 0, false},
                 {"angle 45, thick back wall", 45, 6, false},
                 {"angle 135, left wall in the way", 135, 0, false},
                 {"only series without axes ignore the back wall", 45, 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Chart->GetView3DOptions()->SetOrthoAngle(c.OrthoAngle);
        Chart->GetBackWall()->SetSize(c.BackSize);
        // Series 0 is the dot series added before the loop. Switching it off leaves the pie as the
        // only active series, the case in which the back wall's size must not count.
        Chart->GetSeries(0)->SetActive(!c.PieOnly);
        TNoAxisSeries* pie = c.PieOnly ? AddSeries<TNoAxisSeries>({1}) : nullptr;
        LayOut(start);
        Chart->CalcWallsRect();
        // The depth is read after the layout, and as an absolute value so that the sums below hold
        // whichever way it runs.
        const Integer w = std::abs(Chart->GetWidth3D());
        const Integer h = std::abs(Chart->GetHeight3D());
        const Integer back = c.PieOnly ? 0 : c.BackSize;
        // With a depth of zero the side expectations could hold without the depth being applied,
        // so the case stops here.
        ASSERT_GT(w, 0);
        const TRect& r = Chart->GetChartRect();
        EXPECT_EQ(r.Top, start.Top + h + back);
        if (c.OrthoAngle > 90) {
            // On this side the left wall's own thickness is also in the way, plus one pixel.
            EXPECT_EQ(r.Left, start.Left + w + back + Chart->GetLeftWall()->GetSize() + 1);
            EXPECT_EQ(r.Right, start.Right);
        } else {
            EXPECT_EQ(r.Right, start.Right - w - back);
            EXPECT_EQ(r.Left, start.Left);
        }
        EXPECT_EQ(Chart->GetChartWidth(), r.Right - r.Left);
        // Deleting the pie takes it off the chart, so a later case would again start with the dot
        // series alone.
        delete pie;
    }
}

TEST_F(ChartControl, WallSizeBelongsToTheAxisWall)
{
    Chart->GetLeftWall()->SetSize(4);
    Chart->GetBottomWall()->SetSize(5);
    Chart->GetRightWall()->SetSize(6);
    Chart->GetBackWall()->SetSize(7);
    EXPECT_EQ(Chart->CalcWallSize(Chart->GetLeftAxis()), 4);
    EXPECT_EQ(Chart->CalcWallSize(Chart->GetBottomAxis()), 5);
    EXPECT_EQ(Chart->CalcWallSize(Chart->GetRightAxis()), 0) << "the right wall is hidden";
    // The top axis has no wall of its own and takes the back wall's size.
    EXPECT_EQ(Chart->CalcWallSize(Chart->GetTopAxis()), 7);
    Chart->GetWalls()->SetVisible(false);
    EXPECT_FALSE(Chart->GetView3DWalls());
    EXPECT_EQ(Chart->CalcWallSize(Chart->GetLeftAxis()), 0);
    // The walls are shown again so that the zero below can come from the missing 3D view alone.
    Chart->GetWalls()->SetVisible(true);
    Chart->SetView3D(false);
    EXPECT_EQ(Chart->CalcWallSize(Chart->GetLeftAxis()), 0);
}

TEST_F(ChartControl, SeriesMoveUpAndDownAndGoAll)
{
    TDotSeries* a = AddSeries({1});
    TDotSeries* b = AddSeries({2});
    TDotSeries* c = AddSeries({3});
    Chart->SeriesUp(a);   // already first
    Chart->SeriesDown(c); // already last
    // The order goes from a, b, c to a, c, b here, and to c, a, b once a moves down.
    Chart->SeriesUp(c);
    EXPECT_EQ(Chart->GetSeries(1), c);
    Chart->SeriesDown(a);
    EXPECT_EQ(Chart->GetSeries(0), c);
    EXPECT_EQ(Chart->GetSeries(1), a);
    EXPECT_EQ(Chart->GetSeries(2), b);
    // A series that is not on this chart must leave the order as it is.
    TDotSeries stranger(nullptr);
    Chart->SeriesUp(&stranger);
    EXPECT_EQ(Chart->GetSeries(0), c);
    Chart->RemoveAllSeries();
    EXPECT_EQ(Chart->SeriesCount(), 0);
    // Removing detaches the series without freeing it, so the pointer can still be read.
    EXPECT_EQ(a->GetParentChart(), nullptr);
}

TEST_F(ChartControl, NewSeriesNamesAreUniqueInTheOwner)
{
    EXPECT_EQ(Chart->GetNewSeriesName(), "Series1");
    // Asking for a name does not reserve it; the next number comes up once a component holds the
    // previous one.
    AddSeries({1})->SetName("Series1");
    EXPECT_EQ(Chart->GetNewSeriesName(), "Series2");
}

TEST_F(ChartControl, PaletteIndexAndBackColourStream)
{
    EXPECT_EQ(ComponentToText(Chart).find("ColorPaletteIndex"), String::npos);
    Chart->SetColorPaletteIndex(3);
    const String text = ComponentToText(Chart);
    EXPECT_NE(text.find("ColorPaletteIndex = 3"), String::npos) << text;

    const struct {
        const char* Line;
        TColor Back;
    } cases[] = {{"  BackColor = clRed\n", clRed}, {"  BackColor = 65280\n", clLime}};
    for (const auto& c : cases) {
        TChart copy(nullptr);
        // The extra line goes in just before the final "end", making it the last property of the
        // chart itself. BackColor is accepted on reading, as a name or a number, and lands in the
        // back wall's colour.
        TStringStream stream(text.substr(0, text.rfind("end")) + c.Line + "end\n");
        ReadComponentFromStream(&stream, &copy);
        EXPECT_EQ(copy.GetColorPaletteIndex(), 3);
        EXPECT_EQ(copy.GetBackWall()->GetColor(), c.Back) << c.Line;
        EXPECT_EQ(ComponentToText(&copy).find("BackColor"), String::npos) << "never written";
    }
}

TEST_F(ChartControl, PartsWrittenAndReadBack)
{
    Chart->GetTitle()->GetText()->Add("Probes");
    Chart->GetTitle()->GetText()->Add("live");
    Chart->GetFoot()->SetCaption("foot");
    Chart->GetTitle()->SetAlignment(taLeftJustify);
    // Setting a position also marks the title as custom placed. That mark has to survive the round
    // trip, while the untouched main title stays automatic.
    Chart->GetSubTitle()->SetLeft(40);
    Chart->GetLeftWall()->SetColor(clAqua);
    Chart->GetBottomWall()->SetSize(4);
    Chart->GetBackWall()->SetTransparent(false);
    Chart->GetLegend()->SetAlignment(laBottom);
    Chart->GetLegend()->GetTitle()->SetCaption("Legend");
    Chart->GetLegend()->GetSymbol()->SetWidth(30);
    Chart->SetScrollMouseButton(mbLeft);
    const String text = ComponentToText(Chart);
    EXPECT_EQ(text.find("BottomWall.Color"), String::npos) << "default colours stay out";

    TChart copy(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, &copy);
    EXPECT_EQ(copy.GetTitle()->GetText()->GetCount(), 2) << text;
    // The caption is the first line of the text alone, although both lines were read back.
    EXPECT_EQ(copy.GetTitle()->GetCaption(), "Probes");
    EXPECT_EQ(copy.GetFoot()->GetCaption(), "foot");
    EXPECT_EQ(copy.GetTitle()->GetAlignment(), taLeftJustify);
    EXPECT_TRUE(copy.GetSubTitle()->GetCustomPosition());
    EXPECT_EQ(copy.GetSubTitle()->GetLeft(), 40);
    EXPECT_FALSE(copy.GetTitle()->GetCustomPosition());
    EXPECT_EQ(copy.GetLeftWall()->GetColor(), clAqua);
    EXPECT_EQ(copy.GetBottomWall()->GetColor(), clWhite);
    EXPECT_EQ(copy.GetBottomWall()->GetSize(), 4);
    EXPECT_FALSE(copy.GetBackWall()->GetTransparent());
    EXPECT_EQ(copy.GetLegend()->GetAlignment(), laBottom);
    EXPECT_EQ(copy.GetLegend()->GetTitle()->GetCaption(), "Legend");
    EXPECT_EQ(copy.GetLegend()->GetSymbol()->GetWidth(), 30);
    EXPECT_EQ(copy.GetScrollMouseButton(), mbLeft);
    // Writing the copy again must give identical text, which also covers written properties not
    // checked one by one above.
    EXPECT_EQ(ComponentToText(&copy), text);
}

TEST_F(ChartControl, AssignCopiesTheParts)
{
    Chart->GetTitle()->SetCaption("Copied");
    Chart->GetLegend()->SetInverted(true);
    Chart->GetRightWall()->SetVisible(true);
    Chart->SetColorPaletteIndex(2);
    Chart->SetScrollMouseButton(mbMiddle);
    TChart other(nullptr);
    TChartTitle* title = other.GetTitle();
    other.Assign(Chart);
    EXPECT_EQ(other.GetTitle(), title) << "assigned into, never replaced";
    EXPECT_EQ(other.GetTitle()->GetCaption(), "Copied");
    EXPECT_TRUE(other.GetLegend()->GetInverted());
    EXPECT_TRUE(other.GetRightWall()->GetVisible());
    EXPECT_EQ(other.GetColorPaletteIndex(), 2);
    EXPECT_EQ(other.GetScrollMouseButton(), mbMiddle);
    TChartTitle title2(nullptr);
    // Walls refuse a source of an unrelated class by throwing instead of ignoring it.
    EXPECT_THROW(other.GetWalls()->Assign(&title2), Exception);
}

// The chart lets its titles, walls and legend go before the axis panel
// frees the series, whose removal still reaches the chart's handler.
TEST(ChartLifetime, FreeingAChartWithSeriesBoundLegendAndRemoveHandler)
{
    auto* form = new TForm(nullptr);
    auto* chart = new TChart(form);
    Integer removed = 0;
    bool legendGone = false;
    chart->OnRemoveSeries = [&](TCustomChartSeries*) {
        ++removed;
        // The legend is already gone when the handler runs, so a handler used during teardown must
        // expect null here.
        legendGone = chart->GetLegend() == nullptr;
    };
    auto* first = new TDotSeries(form);
    auto* second = new TDotSeries(form);
    first->SetParentChart(chart);
    second->SetParentChart(chart);
    first->Add(1);
    chart->GetLegend()->SetSeries(second);
    delete chart;
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(legendGone);
    // The form owns the series, so they outlive the chart, detached from it, until the form is
    // deleted below.
    EXPECT_EQ(first->GetParentChart(), nullptr);
    delete form;
}

// A legend bound to a series forgets it when the series is freed.
TEST_F(ChartControl, LegendForgetsAFreedSeries)
{
    TDotSeries* a = AddSeries({1, 2, 3}, "a");
    TDotSeries* b = AddSeries({4, 5}, "b");
    Chart->GetLegend()->SetLegendStyle(lsValues);
    Chart->GetLegend()->SetSeries(b);
    Picture();
    EXPECT_EQ(Chart->GetLegend()->GetTotalCount(), 2);
    delete b;
    EXPECT_EQ(Chart->GetLegend()->GetSeries(), nullptr);
    // With the binding gone, the legend falls back to the remaining series a, and its count goes
    // from 2 to 3 values.
    Picture();
    EXPECT_EQ(Chart->GetLegend()->GetLegendSeries(), a);
    EXPECT_EQ(Chart->GetLegend()->GetTotalCount(), 3);
}

TEST_F(ChartControl, OwnLegendTextsAndFormattedValues)
{
    TDotSeries* series = AddSeries({1.5, 2}, "s");
    series->GetLabels().SetLabel(0, String("one\rline"));
    // The handler receives the text by reference and changes just the second value's entry,
    // leaving the first to show the default text.
    Chart->OnGetLegendText = [](TCustomAxisPanel*, TLegendStyle Style, Integer Index,
                                String& Text) {
        if (Style == lsValues && Index == 1)
            Text = "changed";
    };
    Chart->GetLegend()->SetTextStyle(ltsPlain);
    // This settles the style before any text is asked for. With one series it comes out as
    // lsValues, which the handler tests for.
    Chart->GetLegend()->CalcLegendStyle();
    EXPECT_EQ(Chart->FormattedLegend(0), "one line") << "line breaks become blanks";
    EXPECT_EQ(Chart->FormattedLegend(1), "changed");
    // A missing series or an index below zero gives an empty text rather than an error.
    EXPECT_EQ(Chart->FormattedValueLegend(nullptr, 0), "");
    EXPECT_EQ(Chart->GetLegend()->FormattedValue(series, -1), "");
}

} // namespace
