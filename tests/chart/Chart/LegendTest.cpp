/*
 * Checks which lines a chart's legend lists, where it puts them, how it answers clicks and how
 * much room it takes from the chart rectangle. The fixture tests set up series and legend, run a
 * drawing through Picture or DrawLegend, and then read the layout that the drawing left in the
 * legend and its items. Expected pixels are mostly worked out from the legend's own measures, so
 * that they do not hang on one font. The LegendParts tests at the end need no fixture and take
 * symbol, item list, title and gradient by themselves.
 */
#include "ChartTestSupport.h"

#include "platform/graphics/GdiConsts.h"
#include "chart/Series.h"

namespace {

class Legend : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // Borrowed from the chart, so it must not be deleted here and is good only until TearDown.
        L = Chart->GetLegend();
    }
    // Series "s0", "s1", ... of one point each.
    void AddSeriesCount(Integer Count)
    {
        for (Integer i = 0; i < Count; ++i)
            AddSeries({double(i + 1)}, "s" + std::to_string(i));
    }
    // Draws the chart at sizes from From on (Step apart) until Done says so.
    template <class Done> bool DrawUntil(Integer From, Integer To, bool Heights, Done done)
    {
        // Grows one pixel at a time and stops at the first size that satisfies done. The chart
        // keeps that size and layout, which the caller's checks then read. This way a test can ask
        // for "ten rows" without knowing the font's height.
        for (Integer size = From; size <= To; ++size) {
            if (Heights)
                Chart->SetBounds(0, 0, 400, size);
            else
                Chart->SetBounds(0, 0, size, 300);
            Picture();
            if (done())
                return true;
        }
        // The size range ran out; callers wrap the call in ASSERT_TRUE, since their later numbers
        // would mean nothing.
        return false;
    }
    // Middle of the legend line at row Row.
    Integer RowY(Integer Row)
    {
        // The legend's font goes onto the canvas before the line height is asked for. With a first
        // top of 20 and lines of 17, row 2 has its middle at 20 + 34 + 8 = 62. Row counts the
        // visible lines from the top, not the series.
        Chart->GetCanvas3D()->AssignFont(L->GetFont());
        return L->FirstItemTop() + Row * L->CalcItemHeight() + L->CalcItemHeight() / 2;
    }

    TCustomChartLegend* L = nullptr;
};

TEST_F(Legend, AutoStyleListsValuesOfOneSeriesAndSeriesOfMore)
{
    AddSeries({1, 2, 3}, "first");
    L->CalcLegendStyle();
    EXPECT_EQ(L->GetLegendStyleNow(), lsValues);
    AddSeries({4}, "second");
    L->CalcLegendStyle();
    EXPECT_EQ(L->GetLegendStyleNow(), lsSeries);
    Picture();
    EXPECT_EQ(L->GetTotalCount(), 2);
    EXPECT_EQ(L->GetItems()->Get(1)->GetText(), "second");

    // Leaves one active series, yet the list must remain one of series: an inactive series needs
    // its line so that its box can be ticked again.
    Chart->GetSeries(1)->SetActive(false);
    L->SetCheckBoxes(true);
    Picture();
    EXPECT_EQ(L->GetLegendStyleNow(), lsSeries) << "check boxes list the series";
    EXPECT_EQ(L->GetTotalCount(), 2) << "inactive ones too";
    EXPECT_GE(L->CalcItemHeight(), 17);

    L->SetLegendStyle(lsValues);
    EXPECT_FALSE(L->HasCheckBoxes());
    EXPECT_FALSE(L->DoMouseDown(0));
}

TEST_F(Legend, SideLegendShowsTheRowsThatFit)
{
    AddSeriesCount(25);
    ASSERT_TRUE(DrawUntil(100, 600, true, [&] { return L->GetRowCount() >= 10; }));
    EXPECT_EQ(L->GetRowCount(), 10);
    EXPECT_EQ(L->GetTotalCount(), 25);
    // First value 0 and ten rows make the last index 0 + 10 - 1 = 9; the other 15 series get no
    // item.
    EXPECT_EQ(L->GetLastIndex(), 9);
    EXPECT_EQ(L->GetItems()->Count(), 10);
    EXPECT_EQ(L->Clicked(L->GetRectLegend().Left + 5, RowY(9)), 9);
    EXPECT_EQ(L->Clicked(L->GetRectLegend().Left + 5, RowY(0)), 0);
    // Five pixels left of the box is no line at all, which Clicked reports as -1.
    EXPECT_EQ(L->Clicked(L->GetRectLegend().Left - 5, RowY(0)), -1);

    L->SetFirstValue(5);
    Picture();
    EXPECT_EQ(L->GetLastIndex(), 14);
    // Items are indexed by series, not by row: after scrolling to 5, item 5 is the top line, and a
    // click on row 0 answers 5. The last index moves along to 5 + 10 - 1 = 14.
    EXPECT_EQ(L->GetItems()->Get(5)->GetText(), "s5");
    EXPECT_EQ(L->Clicked(L->GetRectLegend().Left + 5, RowY(0)), 5);
}

TEST_F(Legend, BottomLegendFillsColumnsThenRows)
{
    AddSeriesCount(7);
    L->SetAlignment(laBottom);
    // A bottom legend gains columns with the width, so here the width grows and the height stays
    // at 300.
    ASSERT_TRUE(DrawUntil(100, 800, false, [&] { return L->GetColumnCount() >= 3; }));
    EXPECT_EQ(L->GetColumnCount(), 3);
    EXPECT_EQ(L->GetRowCount(), 3) << "7 div 3 and one more";
    EXPECT_EQ(L->GetLastIndex(), 6);
    const TRect box = L->GetRectLegend();
    const Integer column = (box.Right - box.Left) / 3;
    // Lines run across first: column 1 of row 1 is 1 * 3 + 1 = 4. Column 2 of row 2 would be 8,
    // beyond the last index 6, hence -1.
    EXPECT_EQ(L->Clicked(box.Left + column + 5, RowY(1)), 4);
    EXPECT_EQ(L->Clicked(box.Left + 2 * column + 5, RowY(2)), -1) << "past the last line";
    EXPECT_LT(Chart->GetChartRect().Bottom, box.Top) << "the legend took its room";

    L->SetMaxNumRows(2);
    Picture();
    EXPECT_EQ(L->GetRowCount(), 2);
    // Two rows of three columns hold six lines, so the seventh series drops out and the last index
    // is 5.
    EXPECT_EQ(L->GetLastIndex(), 5);
}

TEST_F(Legend, InvertedLegendListsTheLastLineOnTop)
{
    AddSeriesCount(3);
    L->SetInverted(true);
    Picture();
    // Only the places are turned round: row 0 answers series 2 and row 2 answers series 0, while
    // item 2 still belongs to series 2 and merely has the smaller top.
    EXPECT_EQ(L->Clicked(L->GetRectLegend().Left + 5, RowY(0)), 2);
    EXPECT_EQ(L->Clicked(L->GetRectLegend().Left + 5, RowY(2)), 0);
    EXPECT_LT(L->GetItems()->Get(2)->GetTop(), L->GetItems()->Get(0)->GetTop());
}

TEST_F(Legend, CheckBoxesSwitchSeries)
{
    AddSeriesCount(3);
    L->SetCheckBoxes(true);
    // Changing the style already switches series off, before any click or drawing.
    L->SetCheckBoxesStyle(cbsRadio);
    EXPECT_TRUE(Chart->GetSeries(0)->GetActive());
    EXPECT_FALSE(Chart->GetSeries(1)->GetActive()) << "radio keeps the first active only";
    EXPECT_FALSE(Chart->GetSeries(2)->GetActive());
    Picture();
    EXPECT_TRUE(L->DoMouseDown(1));
    EXPECT_FALSE(Chart->GetSeries(0)->GetActive());
    EXPECT_TRUE(Chart->GetSeries(1)->GetActive());
    EXPECT_FALSE(Chart->GetSeries(2)->GetActive());
    // -1 is what Clicked gives beside the lines; it must be refused and not be used as an index.
    EXPECT_FALSE(L->DoMouseDown(-1));

    // With check style each click flips its own series alone: series 1 stays on while series 2
    // goes on and then off again.
    L->SetCheckBoxesStyle(cbsCheck);
    EXPECT_TRUE(L->DoMouseDown(2));
    EXPECT_TRUE(Chart->GetSeries(1)->GetActive());
    EXPECT_TRUE(Chart->GetSeries(2)->GetActive());
    EXPECT_TRUE(L->DoMouseDown(2));
    EXPECT_FALSE(Chart->GetSeries(2)->GetActive());
}

TEST_F(Legend, MarginsBetweenLegendAndChart)
{
    AddSeriesCount(2);
    Chart->SetBounds(0, 0, 600, 300);
    Chart->GetShadow()->SetVisible(false);
    struct {
        const char* Name;
        TLegendAlignment Alignment;
        Integer Margin;
        // A margin of 0 stands for a share of the chart rectangle, 500 x 250 here: 3 % of 500 is
        // 15 and 4 % of 250 is 10. Any other margin in the table is taken as pixels.
        Integer Gap;
    } cases[] = {{"right, 3 % of 500", laRight, 0, 15},
                 {"right, own margin", laRight, 7, 7},
                 {"left, 3 % of 500", laLeft, 0, 15},
                 {"bottom, 4 % of 250", laBottom, 0, 10},
                 {"top, own margin", laTop, 6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drawing the legend cuts its room out of the chart rectangle, so each case starts again
        // from the full one; otherwise the percentages would be taken of a smaller rectangle.
        LayOut(TRect{50, 25, 550, 275});
        L->SetAlignment(c.Alignment);
        L->SetHorizMargin(c.Margin);
        L->SetVertMargin(c.Margin);
        L->DrawLegend();
        // Both rectangles are read after DrawLegend, so the gap is measured against the chart
        // rectangle already made smaller.
        const TRect& box = L->GetRectLegend();
        const TRect& rect = Chart->GetChartRect();
        switch (c.Alignment) {
        case laRight:
            EXPECT_EQ(box.Left - rect.Right, c.Gap);
            break;
        case laLeft:
            EXPECT_EQ(rect.Left - box.Right, c.Gap);
            break;
        case laBottom:
            EXPECT_EQ(box.Top - rect.Bottom, c.Gap);
            break;
        case laTop:
            EXPECT_EQ(rect.Top - box.Bottom, c.Gap);
            break;
        }
    }
}

TEST_F(Legend, NoRoomDrawsNothing)
{
    AddSeriesCount(3);
    // Five pixels of height cannot hold one line. The legend then has no rows, marks the empty
    // range by a last index below the first value, and must leave the chart rectangle as it was.
    LayOut(TRect{0, 0, 400, 5});
    L->DrawLegend();
    EXPECT_EQ(L->GetRowCount(), 0);
    EXPECT_LT(L->GetLastIndex(), L->GetFirstValue());
    EXPECT_EQ(Chart->GetChartRect(), (TRect{0, 0, 400, 5}));
}

TEST_F(Legend, TitleMakesTheBoxTaller)
{
    AddSeriesCount(2);
    LayOut(TRect{0, 0, 400, 300});
    L->DrawLegend();
    const TRect plain = L->GetRectLegend();
    const Integer firstTop = L->FirstItemTop();
    L->GetTitle()->SetCaption("Legend");
    // Restores the full rectangle, so that the title is the only difference between the two boxes.
    LayOut(TRect{0, 0, 400, 300});
    L->DrawLegend();
    const TRect titled = L->GetRectLegend();
    EXPECT_TRUE(L->GetTitleShown());
    Chart->GetCanvas3D()->AssignFont(L->GetTitle()->GetFont());
    const Integer h = Chart->GetCanvas3D()->GetFontHeight();
    // The title adds its font height and 4 more pixels: with h = 13, a box 40 high becomes 57.
    EXPECT_EQ(titled.Bottom - titled.Top, plain.Bottom - plain.Top + h + 4);
    EXPECT_GE(L->FirstItemTop(), L->GetTitle()->GetShapeBounds().Bottom);
    EXPECT_GT(L->FirstItemTop(), firstTop);
}

TEST_F(Legend, ValueColumnsAlignByTextStyle)
{
    TDotSeries* series = AddSeries({12.5, 3}, "v");
    series->GetLabels().SetLabel(0, String("alpha"));
    series->GetLabels().SetLabel(1, String("b"));
    struct {
        TLegendTextStyle Style;
        const char* Text;
        const char* Text2;
        // The first text is the left column: with the value on the left it is right-aligned, so
        // that numbers line up against the labels. The plain style leaves the second column empty.
        Integer Align;
    } cases[] = {{ltsLeftValue, "12.5", "alpha", Integer(TA_RIGHT)},
                 {ltsRightValue, "alpha", "12.5", Integer(TA_LEFT)},
                 {ltsPlain, "alpha", "", Integer(TA_LEFT)}};
    for (const auto& c : cases) {
        L->SetTextStyle(c.Style);
        Picture();
        TLegendItem* item = L->GetItems()->Get(0);
        EXPECT_EQ(item->GetText(), c.Text) << c.Style;
        EXPECT_EQ(item->GetText2(), c.Text2) << c.Style;
        EXPECT_EQ(item->GetAlign(), c.Align) << c.Style;
    }
}

TEST_F(Legend, EditedItemTextsSurviveTheNextDrawing)
{
    AddSeriesCount(2);
    Picture();
    TLegendItem* item = L->GetItems()->Get(1);
    // Writing back the same text must not count as an edit, or the texts would be held fast
    // without need.
    item->SetText(item->GetText());
    EXPECT_FALSE(L->GetItems()->GetTextsEdited()) << "same text";
    item->SetText("renamed");
    EXPECT_TRUE(L->GetItems()->GetTextsEdited());
    // A drawing normally fills in the series titles; the edited mark is what lets "renamed"
    // outlast it.
    Picture();
    EXPECT_EQ(L->GetItems()->Get(1)->GetText(), "renamed");
    L->GetItems()->ClearItems();
    EXPECT_TRUE(L->GetItems()->GetTextsEdited()) << "clearing keeps the mark";
}

TEST_F(Legend, FirstValueMustNotBeNegative)
{
    L->SetFirstValue(2);
    try {
        L->SetFirstValue(-1);
        FAIL() << "no exception";
    } catch (const LegendException& e) {
        EXPECT_EQ(String(e.what()), "First Legend Value must be > 0");
    }
    // The refused value must leave the earlier 2 in place, so the check has to come before the
    // assignment.
    EXPECT_EQ(L->GetFirstValue(), 2);
}

TEST_F(Legend, PagedValuesStartAtThePage)
{
    TDotSeries* series = AddSeries({});
    for (Integer i = 0; i < 25; ++i)
        series->Add(i);
    Chart->SetMaxPointsPerPage(10);
    Chart->GetPages()->SetCurrent(2);
    Picture();
    EXPECT_EQ(L->GetLegendStyleNow(), lsValues);
    // Pages count from 1, so page 2 with ten points each starts at (2 - 1) * 10 = 10.
    EXPECT_EQ(L->GetFirstValue(), 10);
    EXPECT_LE(L->GetTotalCount(), 10);
}

TEST_F(Legend, DividingLinesAddToTheLineHeight)
{
    Chart->GetCanvas3D()->AssignFont(L->GetFont());
    const Integer plain = L->CalcItemHeight();
    L->GetDividingLines()->SetVisible(true);
    L->GetDividingLines()->SetWidth(2);
    // With a plain height of 17, the line of width 2 gives 19 and the spacing of 3 then gives 22.
    // A top legend drops the 2 and keeps the spacing, which leaves 20.
    EXPECT_EQ(L->CalcItemHeight(), plain + 2);
    L->SetVertSpacing(3);
    EXPECT_EQ(L->CalcItemHeight(), plain + 5);
    L->SetAlignment(laTop);
    EXPECT_EQ(L->CalcItemHeight(), plain + 3) << "no dividing height across";
}

// A bar series coloured point by point: its value lines show the point
// colours; as a series line (beside another series) it keeps a plain,
// outlined symbol where the series itself draws none.
TEST_F(Legend, ColourPerPointSeriesKeepsASymbol)
{
    auto* bars = new TBarSeries(Form);
    bars->SetParentChart(Chart);
    bars->SetTitle("bars");
    bars->SetColorEachPoint(true);
    const TColor colours[] = {clRed, clLime, clBlue};
    for (TColor colour : colours)
        bars->AddY(3, "", colour);
    // Yellow behind the symbols keeps a white symbol apart from the legend's background in the
    // last checks.
    L->SetColor(clYellow);
    const auto centre = [](const TRect& R) {
        return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    };

    auto picture = Picture();
    ASSERT_EQ(L->GetLegendStyleNow(), lsValues);
    for (Integer i = 0; i < 3; ++i) {
        const TPoint c = centre(L->GetItems()->Get(i)->GetSymbolRect());
        EXPECT_EQ(Pixel(picture.get(), c.X, c.Y), colours[i]) << "value line " << i;
    }

    // The second series turns the legend from values to series, so item 0 now stands for the whole
    // bar series.
    AddSeries({1, 2}, "dots");
    picture = Picture();
    ASSERT_EQ(L->GetLegendStyleNow(), lsSeries);
    const TRect r = L->GetItems()->Get(0)->GetSymbolRect();
    const TPoint c = centre(r);
    EXPECT_EQ(Pixel(picture.get(), c.X, c.Y), clWhite) << "the plain symbol";
    // The left edge at mid-height lies on the outline and must have the bars' pen colour, not the
    // white of the middle.
    EXPECT_EQ(Pixel(picture.get(), r.Left, c.Y), bars->GetPen()->GetColor()) << "outlined";
}

TEST(LegendParts, SymbolWidth)
{
    TLegendSymbol symbol(nullptr);
    symbol.CalcHeightHandler = [] { return Integer(17); };
    // The width is 20 % of the given total until it is set: 100 gives 20 and 25 gives 5.
    EXPECT_EQ(symbol.CalcWidth(100), 20);
    EXPECT_EQ(symbol.CalcWidth(30), 6);
    EXPECT_EQ(symbol.CalcWidth(25), 5);
    EXPECT_EQ(symbol.CalcWidth(10), 2) << "2.0";
    symbol.SetWidth(50);
    // Half of 5 is 2.5; rounding halves up would give 3 here.
    EXPECT_EQ(symbol.CalcWidth(5), 2) << "2.5 rounds to even";
    symbol.SetWidthUnits(lcsPixels);
    symbol.SetWidth(20);
    EXPECT_EQ(symbol.CalcWidth(1000), 20);
    symbol.SetSquared(true);
    // A squared symbol follows the height from the handler instead of its set width of 20: a
    // height of 17 gives 12.
    EXPECT_EQ(symbol.CalcWidth(1000), 12);
    symbol.SetVisible(false);
    EXPECT_EQ(symbol.CalcWidth(1000), 0);
}

TEST(LegendParts, ItemsComeIntoBeingOnFirstAccess)
{
    TLegendItems items(nullptr);
    TLegendItem* item = items.Get(5);
    EXPECT_EQ(items.Count(), 6);
    for (Integer i = 0; i < 5; ++i)
        EXPECT_EQ(items.TList::Get(i), nullptr);
    EXPECT_EQ(items.TList::Get(5), item);
    EXPECT_EQ(items.Get(5), item);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}

TEST(LegendParts, TitleMeasuresItsLines)
{
    TForm form(nullptr);
    auto* chart = new TChart(&form);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(50, 50);
    chart->GetCanvas3D()->SetCanvas(bitmap.GetCanvas());
    TLegendTitle* title = chart->GetLegend()->GetTitle();
    EXPECT_TRUE(title->GetTransparent());
    EXPECT_TRUE(title->GetFont()->GetStyle().Contains(fsBold));
    title->SetCaption("Series");
    TCanvas3D* canvas = chart->GetCanvas3D();
    canvas->AssignFont(title->GetFont());
    const Integer h = canvas->GetFontHeight();
    // The title's width is its caption plus the width of one "W" as padding.
    const Integer w = canvas->TextWidth(String("Series")) + canvas->TextWidth(String("W"));
    title->CalcHeight();
    EXPECT_EQ(title->GetHeight(), h);
    EXPECT_EQ(title->TotalWidth(), w);
    title->SetTransparent(false);
    title->CalcHeight();
    // Only a title that is not transparent adds 2 pixels and its frame on both sides: h = 13 and a
    // frame of 1 give 17.
    EXPECT_EQ(title->GetHeight(), h + 2 + 2 * title->GetFrame()->GetWidth());
}

TEST(LegendParts, LegendGradientDefaults)
{
    TChartLegendGradient gradient;
    EXPECT_EQ(gradient.GetDirection(), gdRightLeft);
    EXPECT_EQ(gradient.GetStartColor(), clSilver);
    EXPECT_EQ(gradient.GetEndColor(), clWhite);
    TForm form(nullptr);
    auto* chart = new TChart(&form);
    // The legend must hold this gradient class and not just its base, or the defaults checked
    // above would not reach a real chart.
    EXPECT_NE(dynamic_cast<TChartLegendGradient*>(chart->GetLegend()->GetGradient()), nullptr);
}

} // namespace
