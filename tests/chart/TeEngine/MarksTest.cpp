// Series marks: the text of each point in every style, item texts, the
// margins and the box of a mark, which points get a mark, hit tests of
// turned boxes, anti-overlap, shadows and gradients; and the series' legend texts and symbols,
// names and sample points.

#include "EngineDataSupport.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/Teehtml.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"

namespace {

// Checks the text, size, placement and hit testing of series marks, then the series' legend texts,
// legend symbols and sample points. The fixture swaps the base panel for one that can run a
// callback after drawing, which lets tests draw on a live canvas and read the pixels back. A
// mark's text comes from its style, is overridden by an item's lines and goes last through the
// event handler. The text is then measured into a box, and the box is stored by point index. Later
// hit tests, overlap checks and custom placement work from those stored boxes.
class Marks : public TEngineFixture {
protected:
    void SetUp() override
    {
        TEngineFixture::SetUp();
        // The same panel, drawing marks and whatever a test adds after a pass.
        delete Panel;
        Chart = new TMarksPanel(Form);
        // Both pointers name the same panel: Panel keeps the base fixture's helpers working, and
        // Chart gives access to the after-draw callback.
        Panel = Chart;
        Panel->SetBounds(0, 0, 400, 300);
        Panel->SetView3D(false);
        Panel->MeasureOn(Measure.get());
        // The Y values 1 and 3 add up to 4, which is where the 25 and 75 percent in the tests
        // below come from.
        Series = AddSeries<TTestPointSeries>({{0, 1}, {1, 3}});
    }
    TMarksPanel* Chart = nullptr;
    TSeriesMarks* M() { return Series->GetMarks(); }
    TTestPointSeries* Series = nullptr;
};

// A kind whose legend symbols are always filled.
class TSolidLegendSeries : public TTestPointSeries {
public:
    using TTestPointSeries::TTestPointSeries;
    void PrepareLegendCanvas(Integer, TColor&, TBrushStyle& BrushStyle) override
    {
        // Changes the style passed by reference and leaves the colour as the caller chose it.
        BrushStyle = bsSolid;
    }
};

} // namespace

TEST_F(Marks, TextOfEveryStyle)
{
    EXPECT_FALSE(M()->GetVisible());
    EXPECT_EQ(M()->GetStyle(), smsLabel);
    Series->SetXLabel(0, "a");
    Series->SetTitle("Pts");
    const String cr(1, TeeLineSeparator);
    // Point 1 has no label, so label styles fall back to its value 3. Percentages are shares of
    // the total, 1 / 4 = 25 %, but the relative style divides by the first point, 3 / 1 = 300 %.
    // Multi-line changes only the separator between the parts. The legend style is empty because
    // this panel supplies no legend text.
    struct Case {
        TSeriesMarksStyle Style;
        bool MultiLine;
        Integer Index;
        String Text;
    } cases[] = {
        {smsValue, false, 1, "3"},
        {smsLabel, false, 0, "a"},
        {smsLabel, false, 1, "3"},
        {smsPercent, false, 0, "25 %"},
        {smsLabelPercent, false, 0, "a 25 %"},
        {smsLabelValue, true, 0, "a" + cr + "1"},
        {smsPercentTotal, false, 0, "25 % of 4"},
        {smsPercentTotal, true, 0, "25 %" + cr + "of 4"},
        {smsLabelPercentTotal, false, 1, "3 75 % of 4"},
        {smsXValue, false, 1, "1"},
        {smsXY, false, 1, "1 3"},
        {smsSeriesTitle, false, 1, "Pts"},
        {smsPointIndex, false, 1, "1"},
        {smsPercentRelative, false, 0, "100 %"},
        {smsPercentRelative, false, 1, "300 %"},
        {smsLegend, false, 1, ""},
    };
    for (const Case& c : cases) {
        M()->SetStyle(c.Style);
        M()->SetMultiLine(c.MultiLine);
        EXPECT_EQ(Series->GetMarkText(c.Index), c.Text) << int(c.Style) << " " << c.Index;
    }

    // Becomes point 2 and shows that the default value format groups thousands and keeps the
    // decimal.
    Series->AddY(1234.5);
    M()->SetStyle(smsValue);
    EXPECT_EQ(Series->GetMarkText(2), "1,234.5");
    // All zero: 100 %; a relative percentage over a first 0 prints what the format gives.
    auto* zeros = AddSeries<TTestPointSeries>({{0, 0}, {1, 0}});
    zeros->GetMarks()->SetStyle(smsPercent);
    EXPECT_EQ(zeros->GetMarkText(1), "100 %");
    zeros->GetMarks()->SetStyle(smsPercentRelative);
    // The expected text is built from the same 0 / 0 quotient and format, so the test doesn't
    // depend on how a NaN is printed.
    EXPECT_EQ(zeros->GetMarkText(1), FormatFloat(zeros->GetPercentFormat(), 0.0 / 0.0));

    // An item's lines win over the style; OnGetMarkText has the last word.
    TMarksItem* item = M()->GetItem(1);
    // Asking for item 1 also makes index 0 count as inside the items, which the MarkItem checks
    // below rely on. Item lines are joined by CR and LF, unlike the single separator used by
    // multi-line styles.
    item->GetText()->Add("A");
    item->GetText()->Add("B");
    EXPECT_EQ(Series->GetMarkText(1), "A\r\nB");
    EXPECT_EQ(M()->MarkItem(5), M()) << "beyond the items: the marks themselves";
    EXPECT_NE(M()->MarkItem(0), M()) << "inside: a new item";
    // The handler gets the finished text by reference, so it adds to the item's lines instead of
    // the style's text.
    Series->OnGetMarkText = [](TChartSeries*, Integer, String& Text) { Text += "!"; };
    EXPECT_EQ(Series->GetMarkText(1), "A\r\nB!");
}

TEST_F(Marks, MarginsRoundHalvesToEven)
{
    TMargins margins;
    // Font percentages are taken of twice the font height: 5 * 0.02 * 25 = 2.5. Size percentages
    // use the width for left and right and the height for top and bottom. Exact halves go to the
    // even neighbour, so 2.5 gives 2 but 3.5 gives 4.
    struct Case {
        TMarginUnits Units;
        Integer Margin, Width, Height, FontHeight;
        TRect Pixels;
    } cases[] = {
        {maPercentFont, 5, 0, 0, 25, {2, 2, 2, 2}},    // Round(2.5) = 2
        {maPercentFont, 5, 0, 0, 35, {4, 4, 4, 4}},    // Round(3.5) = 4
        {maPercentSize, 10, 55, 25, 0, {6, 2, 6, 2}},  // 5.5 -> 6, 2.5 -> 2
        {maPixels, 7, 100, 100, 100, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        margins.SetUnits(c.Units);
        margins.SetLeft(c.Margin);
        margins.SetTop(c.Margin);
        margins.SetRight(c.Margin);
        margins.SetBottom(c.Margin);
        // Calculate stores its result in the margins object; GetLastPixels returns the values of
        // the latest call.
        margins.Calculate(c.Width, c.Height, c.FontHeight);
        const TRect& r = margins.GetLastPixels();
        EXPECT_EQ((std::vector<Integer>{r.Left, r.Top, r.Right, r.Bottom}),
                  (std::vector<Integer>{c.Pixels.Left, c.Pixels.Top, c.Pixels.Right,
                                        c.Pixels.Bottom}))
            << int(c.Units) << " " << c.Margin;
    }
}

TEST_F(Marks, BoxAroundTheText)
{
    // A font 10 pixels high and a text 30 wide: 38 x 12 with the default
    // margins (20 and 5 percent of twice the font height) and a 1-pixel frame.
    TCanvas3D* canvas = Panel->GetCanvas3D();
    M()->GetFont()->SetHeight(-10);
    canvas->AssignFont(M()->GetFont());
    // The installed font may not measure exactly 10, so the expected sizes are built from what the
    // canvas reports.
    const Integer fontHeight = canvas->GetFontHeight();
    String text = "W";
    // Adds narrow letters until one more would pass 30 pixels, which gets the text as close to
    // that width as the font allows.
    while (canvas->TextWidth(text + "i") <= 30)
        text += "i";
    const Integer width = canvas->TextWidth(text);
    TSeriesMarkPosition p;
    Series->CalculateMarkPosition(M(), text, 100, 50, p);
    // Mirrors the margin arithmetic: for a 10-pixel font, 20 * 0.02 * 10 = 4 at each side and 5 *
    // 0.02 * 10 = 1 above and below.
    const Integer h = static_cast<Integer>(Round(20 * 0.02 * fontHeight));
    const Integer v = static_cast<Integer>(Round(5 * 0.02 * fontHeight));
    EXPECT_EQ(p.Width, width + 2 * h);
    EXPECT_EQ(p.Height, fontHeight + 2 * v);
    // The box is centred on X and its last row lies on Y. At 38 x 12 around (100, 50) that gives a
    // left edge of 100 - 19 = 81 and a top of 50 - 12 + 1 = 39.
    EXPECT_EQ(p.TopLeft.X, 100 - p.Width / 2);
    EXPECT_EQ(p.TopLeft.Y, 50 - p.Height + 1);
    EXPECT_EQ(p.ArrowEnd.X, 100);
    EXPECT_EQ(p.ArrowStart.Y, 50);
    // The literal numbers hold only if the font measures exactly as assumed; on other fonts the
    // formulas above do the checking.
    if (fontHeight == 10 && width == 30) {
        EXPECT_EQ(p.Width, 38);
        EXPECT_EQ(p.Height, 12);
        EXPECT_EQ(p.TopLeft.X, 81);
        EXPECT_EQ(p.TopLeft.Y, 39);
    }
    // Two lines are twice as high; no frame adds 1; a symbol widens the box.
    Series->CalculateMarkPosition(M(), text + "\r" + text, 100, 50, p);
    // The margins are added once around the whole text, not once per line.
    EXPECT_EQ(p.Height, 2 * fontHeight + 2 * v);
    M()->GetFrame()->SetVisible(false);
    M()->GetSymbol()->SetVisible(true);
    Series->CalculateMarkPosition(M(), text, 100, 50, p);
    // The symbol adds the font height less 4. With a 10-pixel font and a 30-pixel text that is 30
    // + 8 + 6 + 1 = 45 wide and 10 + 2 + 1 = 13 high.
    EXPECT_EQ(p.Width, width + 2 * h + fontHeight - 4 + 1);
    EXPECT_EQ(p.Height, fontHeight + 2 * v + 1);

    // HTML marks measure through the canvas's HTML extent hook, plain text without it.
    M()->GetSymbol()->SetVisible(false);
    M()->SetTextFormat(ttfHtml);
    const String html = "<b>W</b>W<br>W";
    TeehtmlStartup();
    // The hook is global, so it is saved here and put back before the next measurement; leaving it
    // null would change HTML marks for later tests too.
    const auto installed = TeeCanvasHooks.HtmlTextExtent;
    ASSERT_NE(installed, nullptr);
    TeeCanvasHooks.HtmlTextExtent = nullptr;
    Series->CalculateMarkPosition(M(), html, 100, 50, p);
    // Without the hook the tags are measured as ordinary characters. The extra 1 is there because
    // the frame is still hidden.
    EXPECT_EQ(p.Width, canvas->TextWidth(html) + 2 * h + 1);
    TeeCanvasHooks.HtmlTextExtent = installed;
    const TSize extent = HtmlTextExtent(canvas, html);
    Series->CalculateMarkPosition(M(), html, 100, 50, p);
    EXPECT_EQ(p.Width, extent.cx + 2 * h + 1);
    EXPECT_EQ(p.Height, extent.cy + 2 * v + 1);
}

TEST_F(Marks, WhichPointsGetAMark)
{
    // Brings the series to eight points, with indexes 0 to 7.
    for (Integer i = 2; i < 8; ++i)
        Series->AddY(i);
    Series->SetNull(4);
    M()->SetVisible(true);
    M()->SetDrawEvery(2);
    // The step counts from index 0, not from the first visible point. Even indexes are 0, 2, 4 and
    // 6, and the null point 4 drops out. The range 1..5 therefore leaves 2, and 3..7 leaves 6.
    struct Case {
        Integer First, Last;
        std::vector<Integer> Marked;
    } cases[] = {{0, 7, {0, 2, 6}}, {1, 5, {2}}, {3, 7, {6}}};
    for (const Case& c : cases) {
        // Positions stay stored between passes, so marks from the previous range would otherwise
        // be counted again.
        M()->GetPositions().Clear();
        Panel->GetBottomAxis()->SetMinMax(c.First, c.Last);
        Panel->Picture(); // draws the marks of the visible points
        std::vector<Integer> marked;
        // The list is indexed by point, and a point that got no mark has a null entry below the
        // count.
        for (Integer i = 0; i < M()->GetPositions().Count(); ++i)
            if (M()->GetPositions().Get(i))
                marked.push_back(i);
        EXPECT_EQ(marked, c.Marked) << c.First;
    }
    // An empty text gets no box.
    M()->GetPositions().Clear();
    Series->OnGetMarkText = [](TChartSeries*, Integer I, String& T) {
        if (I == 2)
            T.clear();
    };
    Panel->Picture();
    EXPECT_EQ(M()->GetPositions().Get(2), nullptr);
    // DrawEvery never drops below 1.
    for (Integer bad : {0, -3}) {
        M()->SetDrawEvery(bad);
        EXPECT_EQ(M()->GetDrawEvery(), 1);
    }
}

TEST_F(Marks, StoredPositionsHitTestsAndOverlap)
{
    TSeriesMarksPositions& positions = M()->GetPositions();
    TSeriesMarkPosition p;
    p.Width = 40;
    p.Height = 20;
    // MoveTo places the box as drawing does: centred on X, with its last row on Y. The top is 100
    // - 20 + 1 = 81.
    positions.MoveTo(p, 100, 100); // box 80..120 x 81..101
    positions.Put(0, p);
    positions.Put(1, p);
    EXPECT_FALSE(positions.ExistCustom()) << "Put keeps the custom flag";
    // Both stored boxes cover the same area, so this result shows which one a click prefers.
    EXPECT_EQ(M()->Clicked(100, 90), 1) << "the highest index wins";
    EXPECT_EQ(M()->Clicked(10, 10), -1);

    // A custom position comes back; with KeepArrowStart its arrow starts anew.
    TSeriesMarkPosition custom = p;
    custom.IsCustom = true;
    custom.KeepArrowStart = true;
    custom.TopLeft = TPoint{5, 6};
    positions.Put(2, custom);
    TSeriesMarkPosition drawn;
    drawn.ArrowStart = TPoint{70, 71};
    // The stored place (5, 6) replaces the one just computed, but KeepArrowStart leaves the
    // computed start (70, 71), so the arrow still begins at the point.
    M()->UsePosition(2, drawn);
    EXPECT_EQ(drawn.TopLeft.X, 5);
    EXPECT_EQ(drawn.ArrowStart.X, 70);
    EXPECT_TRUE(positions.ExistCustom());
    M()->ResetPositions();
    EXPECT_FALSE(positions.ExistCustom());

    // A box turned by -90 (drawn upright-turned) is hit where it is drawn.
    positions.Clear();
    TSeriesMarkPosition wide;
    wide.Width = 100;
    wide.Height = 10;
    positions.MoveTo(wide, 200, 200); // 150..250 x 191..201
    positions.Put(0, wide);
    // The box turns about its centre, near (200, 196), and becomes about 10 wide and 100 high. The
    // point (200, 160) is then inside, while (160, 196) lies 40 to the left and is outside.
    M()->SetAngle(-90);
    EXPECT_EQ(M()->Clicked(200, 160), 0) << "inside the turned box";
    EXPECT_EQ(M()->Clicked(160, 196), -1) << "where the upright box would be";
    M()->SetAngle(0);
    EXPECT_EQ(M()->Clicked(160, 196), 0);

    // Anti-overlap: a mark over one lower on the screen moves up by the
    // overlap, its shadow counted on the side the shadow falls.
    M()->GetFrame()->SetVisible(false);
    struct Case {
        Integer Horiz;
        Integer Vert;
        Integer Shift;
    };
    // The boxes 81..101 and 91..111 overlap by 10. A shadow adds its vertical size whichever way
    // it falls, so 3 and -3 both give 13, and 5 gives 15.
    for (const Case c : {Case{0, 0, 10}, Case{3, 3, 13}, Case{-3, -3, 13}, Case{0, 5, 15}}) {
        positions.Clear();
        M()->GetShadow()->SetHorizSize(c.Horiz);
        M()->GetShadow()->SetVertSize(c.Vert);
        TSeriesMarkPosition lower;
        lower.Width = 40;
        lower.Height = 20;
        positions.MoveTo(lower, 100, 110); // 91..111
        positions.Put(0, lower);
        // Copying keeps the size; MoveTo then changes just the place.
        TSeriesMarkPosition upper = lower;
        positions.MoveTo(upper, 100, 100); // 81..101
        // Mark 1 isn't stored yet: it is passed by reference, compared with the stored mark 0 and
        // moved in place before it would be drawn.
        M()->AntiOverlap(0, 1, upper);
        EXPECT_EQ(upper.TopLeft.Y, 81 - c.Shift) << c.Horiz << "," << c.Vert;
        // The arrow's end moves by the same amount, which keeps the callout attached to its box.
        EXPECT_EQ(upper.ArrowEnd.Y, 100 - c.Shift) << c.Horiz << "," << c.Vert;
    }
}

TEST_F(Marks, ShadowsAndGradientsOfMarksAndItems)
{
    // Gray 3-pixel shadows for the marks and every item they make.
    EXPECT_EQ(M()->GetShadowColor(), TColor(0x808080));
    EXPECT_EQ(M()->GetShadowSize(), 3);
    TMarksItem* item = M()->GetItem(2);
    EXPECT_EQ(item->GetShadowColor(), TColor(0x808080));
    EXPECT_EQ(item->GetShadowSize(), 3);
    // A colour equal to the default is not stored, which is why no shadow colour turns up in the
    // streamed text below.
    EXPECT_FALSE(item->GetShadow()->IsColorStored());
    EXPECT_EQ(item->GetColor(), clInfoBk);

    // The marks' gradient starts silver to white, right to left, without
    // telling the chart; those are its stream defaults.
    Integer changes = 0;
    // The constructor applies the starting colours and direction without calling the handler; the
    // count goes up only with the later SetEndColor.
    TSeriesMarksGradient gradient(TNotifyEvent([&changes](TObject*) { ++changes; }));
    EXPECT_EQ(gradient.GetDirection(), gdRightLeft);
    EXPECT_EQ(gradient.GetStartColor(), clSilver);
    EXPECT_EQ(gradient.GetEndColor(), clWhite);
    EXPECT_EQ(changes, 0);
    gradient.SetEndColor(clRed);
    EXPECT_EQ(changes, 1) << "the handler is the owner's";
    EXPECT_EQ(M()->GetGradient()->ClassType(), TSeriesMarksGradient::StaticClass());
    // Two settings are moved off their defaults so the text can show both sides: changed values
    // are written, untouched ones are left out.
    Series->GetMarks()->GetGradient()->SetVisible(true);
    Series->GetMarks()->GetShadow()->SetHorizSize(5);
    const String text = ComponentToText(Series);
    EXPECT_NE(text.find("Marks.Gradient.Visible = True"), String::npos) << text;
    EXPECT_EQ(text.find("Marks.Gradient.Direction"), String::npos) << text;
    EXPECT_EQ(text.find("Marks.Gradient.StartColor"), String::npos) << text;
    EXPECT_NE(text.find("Marks.Shadow.HorizSize = 5"), String::npos) << text;
    EXPECT_EQ(text.find("Marks.Shadow.Color"), String::npos) << text;
}

// ---- Legend, names and samples -------------------------------------------------------------

TEST_F(Marks, LegendTexts)
{
    Series->SetXLabel(0, "a");
    const String sep(1, TeeColumnSeparator);
    // A two-part style joins its parts with the column separator. Point 1 has no label, so its
    // right-value text is just "3", with no separator in front.
    struct Case {
        TLegendTextStyle Style;
        Integer Index;
        String Text;
    } cases[] = {
        {ltsPlain, 0, "a"},           {ltsRightValue, 1, "3"},
        {ltsRightValue, 0, "a" + sep + "1"}, {ltsLeftValue, 0, "1" + sep + "a"},
        {ltsLeftPercent, 0, "25 %" + sep + "a"}, {ltsRightPercent, 1, "75 %"},
        {ltsXValue, 1, "1"},          {ltsValue, 0, "1"},
        {ltsPercent, 1, "75 %"},      {ltsXAndValue, 1, "1" + sep + "3"},
        {ltsXAndPercent, 0, "0" + sep + "25 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Series->LegendString(c.Index, c.Style), c.Text) << int(c.Style);

    auto* zeros = AddSeries<TTestPointSeries>({{0, 0}});
    // A zero total would mean dividing by zero; the percentage is given as 100 % instead.
    EXPECT_EQ(zeros->LegendString(0, ltsPercent), "100 %");
    auto* dates = AddSeries<TTestPointSeries>({{0, 45292}});
    // Once the Y values count as dates, the legend shows them in a date format chosen from the
    // value, not in the number format.
    dates->GetYValues()->SetDateTime(true);
    EXPECT_EQ(dates->LegendString(0, ltsValue), FormatDateTime(DateTimeDefaultFormat(45292), 45292));

    // Names: the unnamed second series is Series2; the title wins for marks.
    EXPECT_EQ(SeriesNameOrIndex(zeros), "Series2");
    Series->SetName("Pts");
    EXPECT_EQ(SeriesNameOrIndex(Series), "Pts");
    zeros->SetTitle("x" + sep + "y");
    // A column separator inside a title comes back as a space, so the title stays a single column.
    EXPECT_EQ(SeriesTitleOrName(zeros), "x y");
}

TEST_F(Marks, LegendSymbols)
{
    // Keeps the fixture's own series from drawing into the pixels checked below.
    Series->SetActive(false);
    Series = AddSeries<TSolidLegendSeries>({{0, 1}, {1, 3}});
    Series->SetSeriesColor(clRed);
    Series->SetNull(1);
    Integer repaints = 0;
    TColor nullBrush = clWhite;
    // The clear style is set before the handler is attached, so the counter sees only changes made
    // while the symbols are drawn.
    Series->GetBrush()->SetStyle(bsClear);
    Series->GetBrush()->OnChange = [&repaints](TObject*) { ++repaints; };
    Chart->AfterDraw = [&] {
        TCanvas3D* canvas = Panel->GetCanvas3D();
        Series->DrawLegend(0, TRect{10, 10, 20, 20});
        Series->DrawLegend(1, TRect{30, 10, 40, 20});
        // Read straight after the null point's symbol, before the later drawing sets another brush
        // colour. It starts as white so that clNone can't be left over.
        nullBrush = canvas->GetBrush()->GetColor();
        // A symbol in the legend's own (black) colour keeps a white frame.
        Panel->SetLegendColor(clBlack);
        canvas->GetPen()->SetColor(clBlack);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(clBlack);
        Panel->DrawLegendShape(TRect{50, 10, 60, 20});
        Panel->SetLegendColor(clWhite);
    };
    auto bitmap = Panel->Picture();
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(15, 15), clRed) << "solid for the symbol";
    // Drawing a symbol borrows the series' brush with a solid style and must put the old style
    // back without raising a change, or each paint could ask for another one.
    EXPECT_EQ(Series->GetBrush()->GetStyle(), bsClear) << "restored";
    EXPECT_EQ(repaints, 0) << "quietly";
    EXPECT_EQ(nullBrush, clNone) << "a null point stops at the colour";
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(35, 15), clWhite);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(55, 15), clBlack);
    // This pixel is on the rectangle's left edge, where the white frame sets the black symbol off
    // from a black legend.
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(50, 15), clWhite);

    Series->SetColorEachPoint(true);
    // Index -1 stands for the series as a whole. With a colour for each point there is no single
    // colour to show, so the area stays white.
    Chart->AfterDraw = [&] { Series->DrawLegend(-1, TRect{70, 10, 80, 20}); };
    bitmap = Panel->Picture();
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(75, 15), clWhite) << "nothing for the whole series";
}

TEST_F(Marks, SamplePoints)
{
    auto* empty = new TTestPointSeries(Form);
    // A fixed seed makes the random sample values the same on each run.
    RandSeed = 1234;
    // Zero asks for the default number of points, 25; a negative count is refused below.
    empty->FillSampleValues(0);
    ASSERT_EQ(empty->Count(), 25);
    for (Integer i = 0; i < 25; ++i) {
        EXPECT_EQ(empty->GetXValues()->GetValue(i), i);
        EXPECT_GE(empty->GetYValues()->GetValue(i), 0);
    }
    EXPECT_FALSE(empty->GetPointsFromCode());
    try {
        empty->FillSampleValues(-1);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_STREQ(e.what(), "FillSampleValues NumValues must be > 0");
    }
    // The count was rejected before the old points were cleared.
    EXPECT_EQ(empty->Count(), 25);

    // Beside other points the walk stays within the chart's ranges.
    Series->FillSampleValues(10);
    ASSERT_EQ(Series->Count(), 10);
    EXPECT_EQ(Series->GetXValues()->GetValue(0), 0);

    auto* horizontal = new TTestPointSeries(Form);
    // A horizontal series swaps the roles of its value lists: the plain sequence 0, 1, 2 goes into
    // Y instead of X.
    horizontal->SetHorizontal();
    horizontal->FillSampleValues(5);
    for (Integer i = 0; i < 5; ++i)
        EXPECT_EQ(horizontal->GetYValues()->GetValue(i), i) << "the sequence on Y";

    auto* dated = new TTestPointSeries(Form);
    // Date-time X values start at today's date and advance one day per point, instead of counting
    // from 0.
    dated->GetXValues()->SetDateTime(true);
    dated->FillSampleValues(3);
    EXPECT_EQ(dated->GetXValues()->GetValue(0), static_cast<double>(Date()));
    EXPECT_EQ(dated->GetXValues()->GetValue(2), static_cast<double>(Date()) + 2);

    // Replaces the 10 sample points with 4 and, when called with false, turns the series silver.
    // Marks are thinned to every second point.
    Series->PrepareForGallery(false);
    EXPECT_EQ(Series->Count(), 4);
    EXPECT_EQ(Series->GetSeriesColor(), clSilver);
    EXPECT_EQ(Series->GetMarks()->GetDrawEvery(), 2);
}
