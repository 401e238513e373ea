/*
 * Checks how bar series share out the bottom axis, stack, colour themselves, answer clicks and
 * stream. Where pixels matter a test paints the chart first, since slot counts, bar widths and
 * positions come from the layout done in a paint, and then compares the series' own figures or
 * counts coloured pixels in the picture. Where a width or colour step is checked alone, a probe
 * class opens the layout fields and the test calls the step directly. The last tests send a form
 * through a stream and back, and draw a full chart on a shown form.
 */
#include "SeriesTestSupport.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Streams.h"

#include <cmath>

namespace {

// The layout fields a test sets directly.
class TBarProbe : public TBarSeries {
    STATION_CLASS(TBarProbe, TBarSeries)

public:
    using TBarSeries::TBarSeries;
    using TBarSeries::FBarsPerSlot;
    using TBarSeries::FCurrentBarColor;
    using TBarSeries::FSlotCount;
};

class BarSeriesTest : public TSeriesFixture {
protected:
    // Widens the panel until the bottom axis is Length pixels long.
    void MakeBottomAxis(Integer Length)
    {
        // Margins can change with the panel's width, so one correction may miss; each round
        // paints, measures and adds the difference. Returning right after the paint leaves the
        // layout up to date for the caller.
        for (Integer i = 0; i < 3; ++i) {
            Panel->Picture();
            const Integer now = Panel->GetBottomAxis()->GetPixelLength();
            if (now == Length)
                return;
            Panel->SetBounds(0, 0, Panel->GetWidth() + Length - now, Panel->GetHeight());
        }
        ASSERT_EQ(Panel->GetBottomAxis()->GetPixelLength(), Length);
    }
};

TEST_F(BarSeriesTest, NewBarSeries)
{
    auto* bar = AddSeries<TBarSeries>({});
    EXPECT_EQ(bar->GetMultiBar(), TMultiBar::mbSide);
    EXPECT_EQ(bar->GetBarWidthPercent(), 70);
    EXPECT_EQ(bar->GetGradient()->GetDirection(), gdTopBottom);
    EXPECT_TRUE(bar->GetGradient()->GetVisible());
    EXPECT_EQ(bar->GetYValues()->GetName(), "Bar");
    EXPECT_TRUE(bar->GetMarks()->GetVisible());
    EXPECT_EQ(bar->GetMarks()->GetCallout()->GetLength(), 20);
    EXPECT_FALSE(bar->GetMarks()->GetCallout()->IsLengthStored());
    EXPECT_EQ(bar->GetShadow()->GetColor(), TColor(0x808080));
    EXPECT_FALSE(bar->GetTickLines()->GetVisible());
    EXPECT_EQ(GetClass("TBarSeries"), TBarSeries::StaticClass());
    EXPECT_EQ(GetClass("TFastLineSeries"), TFastLineSeries::StaticClass());
}

TEST_F(BarSeriesTest, TwoSideBySideSeriesShareTheSlots)
{
    const std::vector<double> ten{3, 5, 2, 8, 6, 4, 7, 1, 9, 5};
    auto* a = AddSeries<TBarSeries>(ten);
    auto* b = AddSeries<TBarSeries>(ten);
    // 440 pixels over 11 slots make each slot exactly 40 wide, which keeps rounding out of the
    // figures below. Ten points give 11 slots, one more than their number.
    MakeBottomAxis(440);
    EXPECT_EQ(a->GetSlotCount(), 11);
    EXPECT_EQ(a->GetBarsPerSlot(), 2);
    EXPECT_EQ(a->GetSlotIndex(), 1);
    EXPECT_EQ(b->GetSlotIndex(), 2);
    // round(0.7 x 40) div 2
    EXPECT_EQ(a->GetBarPixels(), 14);
    EXPECT_EQ(b->GetBarPixels(), 14);
    for (Integer i = 0; i < 10; ++i) {
        const Integer point = a->CalcXPosValue(i);
        // The pair is centred on the point: the first bar covers the 14 pixels before it and the
        // second the 14 after, 28 in all or 70 percent of the slot.
        EXPECT_EQ(a->CalcXPos(i), point - 14) << i;
        EXPECT_EQ(b->CalcXPos(i), point) << i;
    }
}

TEST_F(BarSeriesTest, OddWidthsBecomeEvenButNotCustomOnes)
{
    auto* bar = AddSeries<TBarProbe>({1, 2, 3});
    bar->SetBarWidthPercent(100);
    Panel->Picture();
    const Integer length = Panel->GetBottomAxis()->GetPixelLength();
    // Set after the paint, because its layout works out these counts itself and would overwrite
    // them.
    bar->FBarsPerSlot = 1;
    bar->FSlotCount = 2;
    // Looks for a slot count whose quotient is odd. For an axis of 440 pixels, 2 to 5 give 220,
    // 146, 110 and 88, and 6 gives 73, so the bar must come out 74 wide.
    while ((length / bar->FSlotCount) % 2 == 0)
        ++bar->FSlotCount;
    Integer a = 0, b = 0;
    bar->InternalApplyBarMargin(a, b);
    EXPECT_EQ(bar->GetBarPixels(), length / bar->FSlotCount + 1);
    bar->SetCustomBarWidth(13);
    bar->InternalApplyBarMargin(a, b);
    EXPECT_EQ(bar->GetBarPixels(), 13);
}

TEST_F(BarSeriesTest, StackedBarsStandOnTheBarsOfTheirSign)
{
    auto* a = AddSeries<TBarSeries>({5, -3});
    auto* b = AddSeries<TBarSeries>({4, -2});
    a->SetMultiBar(TMultiBar::mbStacked);
    EXPECT_EQ(b->GetMultiBar(), TMultiBar::mbStacked) << "shared by the chart's bar series";
    Panel->Picture();
    const struct {
        Integer Index;
        double Origin;
        double End;
    } cases[] = {{0, 5, 9}, {1, -3, -5}};
    // Positive and negative values pile up apart: 4 stands on 5 and ends at 9, while -2 hangs from
    // -3 and ends at -5. The series' limits must cover these sums, not the plain values.
    for (const auto& c : cases) {
        EXPECT_EQ(b->PointOrigin(c.Index, false), c.Origin);
        EXPECT_EQ(b->GetOriginPos(c.Index), b->CalcYPosValue(c.Origin));
        EXPECT_EQ(b->CalcYPos(c.Index), b->CalcYPosValue(c.End));
    }
    EXPECT_EQ(b->MaxYValue(), 9);
    EXPECT_EQ(b->MinYValue(), -5);
}

TEST_F(BarSeriesTest, PointWithoutColourLeavesAGap)
{
    auto* bar = AddSeries<TBarSeries>({5, 5, 5});
    bar->SetSeriesColor(clRed);
    // A gradient or a mark over the bar would break up the plain red that is counted below.
    bar->GetGradient()->SetVisible(false);
    bar->GetMarks()->SetVisible(false);
    bar->SetValueColor(1, clNone);
    auto picture = Panel->Picture();
    // Counts red between the bar's end and its origin. The end can serve as the rectangle's top
    // because the values are positive; the positions need the paint above.
    const auto barPixels = [&](Integer Index) {
        const Integer left = bar->CalcXPos(Index);
        return CountColor(picture.get(),
                          TRect{left, bar->CalcYPos(Index), left + bar->GetBarPixels(),
                                bar->GetOriginPos(Index)},
                          clRed);
    };
    EXPECT_GT(barPixels(0), 100);
    EXPECT_EQ(barPixels(1), 0);
    EXPECT_GT(barPixels(2), 100);
}

TEST_F(BarSeriesTest, ZeroHeightBarIsALineInTheBrushColour)
{
    // An axis from -10 to 10 puts zero in the middle of the chart, so the line is not drawn along
    // its edge.
    FixAxes(3, -10, 10);
    auto* bar = AddSeries<TBarSeries>({5, 0, 5});
    bar->SetSeriesColor(clRed);
    bar->GetGradient()->SetVisible(false);
    bar->GetMarks()->SetVisible(false);
    auto picture = Panel->Picture();
    const Integer y = bar->CalcYPos(1);
    ASSERT_EQ(y, bar->GetOriginPos(1));
    const Integer left = bar->CalcXPos(1);
    EXPECT_GE(CountColor(picture.get(), TRect{left, y, left + bar->GetBarPixels(), y + 1}, clRed),
              bar->GetBarPixels() - 1);
}

TEST_F(BarSeriesTest, NegativeMarksSitBelowAndWidenTheBottomMargin)
{
    auto* bar = AddSeries<TBarSeries>({-40, -20});
    Panel->Picture();
    const Integer length = bar->CalcMarkLength(0);
    ASSERT_GT(length, 20);
    Integer top = 0, bottom = 0;
    bar->CalcVerticalMargins(top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, length + 1);
    for (Integer i = 0; i < 2; ++i) {
        const TSeriesMarkPosition* position = bar->GetMarks()->GetPositions().Get(i);
        ASSERT_NE(position, nullptr);
        EXPECT_GT(position->TopLeft.Y, bar->CalcYPos(i)) << i;
    }
    // The same rule mirrored: a positive value needs its room, the mark length plus one pixel, at
    // the top and none at the bottom.
    auto* up = AddSeries<TBarSeries>({30});
    top = bottom = 0;
    up->CalcVerticalMargins(top, bottom);
    EXPECT_EQ(top, up->CalcMarkLength(0) + 1);
    EXPECT_EQ(bottom, 0);
}

// A negative custom width halved as unsigned moved the bar by about 2^31 pixels.
TEST_F(BarSeriesTest, NegativeCustomWidthStaysAtItsPoint)
{
    auto* bar = AddSeries<TBarSeries>({5, 6});
    // Without side-by-side placing the bar is centred on its point, so its left edge is the point
    // less half the width: -6 gives point + 3, and 6 gives point - 3.
    bar->SetMultiBar(TMultiBar::mbNone);
    bar->SetCustomBarWidth(-6);
    Panel->Picture();
    for (Integer i = 0; i < 2; ++i)
        EXPECT_EQ(bar->CalcXPos(i), bar->CalcXPosValue(i) + 3) << i;
    bar->SetCustomBarWidth(6);
    Panel->Picture();
    EXPECT_EQ(bar->CalcXPos(0), bar->CalcXPosValue(0) - 3);
}

// 255 - DarkPen is a byte: a DarkPen above 255 wraps instead of darkening by a negative amount.
TEST_F(BarSeriesTest, DarkPenAmountWrapsAsAByte)
{
    auto* bar = AddSeries<TBarSeries>({5});
    const TColor color = TColor(0x80C0F0);
    bar->SetValueColor(0, color);
    Panel->Picture();
    // Pairs of DarkPen and the expected amount: 255 - 55 = 200, 255 - 255 = 0, and 255 - 300 =
    // -45, which as a byte is 256 - 45 = 211.
    const std::pair<Integer, Byte> cases[] = {{55, 200}, {255, 0}, {300, 211}};
    for (const auto& [darkPen, amount] : cases) {
        bar->SetDarkPen(darkPen);
        bar->PrepareBarPen(0);
        EXPECT_EQ(Panel->GetCanvas3D()->GetPen()->GetColor(), ApplyDark(color, amount)) << darkPen;
    }
}

TEST_F(BarSeriesTest, RelativeGradientColour)
{
    auto* bar = AddSeries<TBarProbe>({10, 10});
    bar->GetGradient()->SetRelative(true);
    bar->GetGradient()->SetStartColor(clWhite);
    // Without the origin the range runs from the lowest to the highest value, here 10 to 10. There
    // is nothing to divide by in this zero range, so the end colour falls back to the start
    // colour.
    bar->SetUseYOrigin(false);
    bar->FCurrentBarColor = clRed;
    // Highest equal to lowest: no share of the bar's colour.
    bar->CalcGradientColor(0);
    EXPECT_EQ(bar->GetGradient()->GetEndColor(), clWhite);
    // Half-way from the origin 0 to the highest value 10; -127.5 rounds to even.
    bar->SetUseYOrigin(true);
    bar->SetYValue(1, 5);
    bar->CalcGradientColor(1);
    // Colours are 0xBBGGRR. From white to red, blue and green go from 255 to 0: half of that is
    // -127.5, rounded to -128, leaving 127 or 0x7F, while red stays 255.
    EXPECT_EQ(bar->GetGradient()->GetEndColor(), TColor(0x7F7FFF));
    // Without relative the end colour is the bar's.
    bar->GetGradient()->SetRelative(false);
    bar->CalcGradientColor(1);
    EXPECT_EQ(bar->GetGradient()->GetEndColor(), clRed);
}

// The stacking and side sub-styles: a bar series alone on its chart gets a
// companion of its own kind, named uniquely, both with sample values.
TEST_F(BarSeriesTest, StackAndSideSubStylesAddASecondSeries)
{
    struct Case {
        Integer Index;
        bool Stack;
        TMultiBar Style;
    };
    // The same index means different things in the two galleries: 6 is mbStacked with Stack set
    // and mbSide without.
    const Case cases[] = {
        {6, true, TMultiBar::mbStacked},   {7, true, TMultiBar::mbStacked100},
        {8, true, TMultiBar::mbSelfStack}, {9, true, TMultiBar::mbSide},
        {10, true, TMultiBar::mbSideAll},  {6, false, TMultiBar::mbSide},
        {7, false, TMultiBar::mbSideAll},
    };
    for (const Case& c : cases) {
        // Deleting a series also takes it off the chart, which is what ends this loop. Each case
        // must start with an empty chart, or no companion would be added.
        while (Panel->SeriesCount() > 0)
            delete Panel->GetSeries(0);
        // A probe, not a plain TBarSeries, so that the cast below shows the companion is made from
        // the class of the first series.
        auto* first = AddSeries<TBarProbe>({});
        first->SetName("Series1");
        first->SetBarWidthPercent(55);
        TCustomBarSeries::SetSubGallery(first, c.Index, c.Stack);
        ASSERT_EQ(Panel->SeriesCount(), 2) << c.Index;
        auto* second = dynamic_cast<TBarProbe*>(Panel->GetSeries(1));
        ASSERT_NE(second, nullptr) << "the same kind";
        EXPECT_EQ(second->GetOwner(), Form);
        EXPECT_EQ(second->GetName(), "Series2");
        EXPECT_EQ(second->GetTitle(), "");
        EXPECT_EQ(first->Count(), 6);
        EXPECT_EQ(second->Count(), 6);
        EXPECT_FALSE(first->GetMarks()->GetVisible());
        EXPECT_FALSE(second->GetMarks()->GetVisible());
        EXPECT_EQ(second->GetBarWidthPercent(), 55);
        EXPECT_EQ(first->GetMultiBar(), c.Style) << c.Index << " " << c.Stack;
        EXPECT_EQ(second->GetMultiBar(), c.Style) << c.Index << " " << c.Stack;
    }

    // With a second series there already, nothing is added.
    TCustomBarSeries::SetSubGallery(static_cast<TCustomBarSeries*>(Panel->GetSeries(0)), 6);
    // The two series left by the last case are mbSideAll. Leaving out the third argument acts like
    // true, as index 6 then gives mbStacked.
    EXPECT_EQ(Panel->SeriesCount(), 2);
    EXPECT_EQ(static_cast<TCustomBarSeries*>(Panel->GetSeries(0))->GetMultiBar(),
              TMultiBar::mbStacked);
}

TEST_F(BarSeriesTest, ClickedHitsTheBar)
{
    FixAxes(2, 0, 10);
    auto* bar = AddSeries<TBarSeries>({8, 4});
    bar->GetMarks()->SetVisible(false);
    Panel->Picture();
    // The middle of the second bar, which reaches up to 4: value 2 lies in it and 6 above it. In
    // the first bar, 7 is still under its value 8.
    const Integer x = bar->CalcXPos(1) + bar->GetBarPixels() / 2;
    EXPECT_EQ(bar->Clicked(x, bar->CalcYPosValue(2)), 1);
    EXPECT_EQ(bar->Clicked(x, bar->CalcYPosValue(6)), -1);
    EXPECT_EQ(bar->Clicked(bar->CalcXPos(0) + 1, bar->CalcYPosValue(7)), 0);
}

TEST_F(BarSeriesTest, SettingsStreamAndReadBack)
{
    // The reader finds classes by name, so the test's own panel class must be registered before
    // the form can be read back.
    RegisterClass<TSeriesTestPanel>();
    static_cast<TComponent*>(Form)->SetName("BarForm");
    static_cast<TComponent*>(Panel)->SetName("Chart1");
    auto* bar = AddSeries<TBarSeries>({3, 4});
    bar->SetName("Series1");
    // Values away from the defaults, such as 50 for 70 percent and 12 for a callout of 20, since a
    // default could come back without having been streamed.
    bar->SetBarWidthPercent(50);
    bar->SetMultiBar(TMultiBar::mbStacked);
    bar->GetShadow()->SetColor(TColor(0x888888));
    bar->GetMarks()->GetCallout()->SetLength(12);
    auto* line = AddSeries<TFastLineSeries>({1, 2});
    line->SetName("Series2");
    line->SetStairs(true);
    line->SetTreatNulls(tnSkip);
    const String text = ComponentToText(Form);
    EXPECT_NE(text.find("BarWidthPercent = 50"), String::npos) << text;
    EXPECT_NE(text.find("MultiBar = mbStacked"), String::npos) << text;

    TMemoryStream binary;
    WriteComponentToStream(&binary, Form);
    binary.SetPosition(0);
    // Has no owner, so the test deletes it at the end, and the components it owns go with it.
    auto* form = new TForm(nullptr);
    ReadComponentFromStream(&binary, form);
    // The same text, but for the form's name (the first one still stands).
    const String read = ComponentToText(form);
    // The first line of each text carries the form's name, so the comparison starts at the first
    // line break.
    EXPECT_EQ(read.substr(read.find('\n')), text.substr(text.find('\n')));
    auto* bar2 = dynamic_cast<TBarSeries*>(form->FindComponent("Series1"));
    auto* line2 = dynamic_cast<TFastLineSeries*>(form->FindComponent("Series2"));
    ASSERT_TRUE(bar2 && line2);
    EXPECT_EQ(bar2->GetBarWidthPercent(), 50);
    EXPECT_EQ(bar2->GetMultiBar(), TMultiBar::mbStacked);
    EXPECT_EQ(bar2->GetShadow()->GetColor(), TColor(0x888888));
    EXPECT_EQ(bar2->GetMarks()->GetCallout()->GetLength(), 12);
    EXPECT_TRUE(line2->GetStairs());
    EXPECT_EQ(line2->GetTreatNulls(), tnSkip);
    delete form;
}

// The station's live chart: 60 probes coloured per point, half-width bars
// with marks, a top-to-bottom gradient and a grey shadow; saved for a look.
TEST_F(BarSeriesTest, LiveValuesChartPicture)
{
    TTestHarness harness;
    Form->SetBounds(0, 0, 820, 440);
    Panel->SetBounds(0, 0, 800, 400);
    Panel->GetLeftAxis()->SetMinMax(-150000, 150000);
    auto* bar = new TBarSeries(Form);
    bar->SetParentChart(Panel);
    bar->SetColorEachPoint(true);
    bar->SetBarWidthPercent(50);
    bar->GetShadow()->SetColor(TColor(0x888888));
    for (Integer i = 0; i < 60; ++i) {
        // A fixed saw-tooth from -140000 to below 140000, so inside the axis limits. Index 17
        // gives 134623 - 140000 = -5377 and is red; 18 gives 2542 and is green.
        const double v = ((i * 7919) % 280000) - 140000;
        bar->Add(v, std::to_string(i + 1), v >= 0 ? clGreen : clRed);
    }
    Form->Show();
    harness.ProcessMessages();
    harness.SaveCapture(Panel, SeriesCaptureName("bar-live-values.png"));
    auto picture = harness.Capture(Panel);
    // The first value is -140000, a red bar; the probe lies half-way across it and half-way
    // between its end and its origin.
    const Integer x = bar->CalcXPos(0) + bar->GetBarPixels() / 2;
    const Integer y = (bar->CalcYPos(0) + bar->GetOriginPos(0)) / 2;
    EXPECT_EQ(picture->GetCanvas()->GetPixel(x, y), clRed);

    // With a fast line over the bars, in orthogonal 3D.
    auto* line = new TFastLineSeries(Form);
    line->SetParentChart(Panel);
    line->SetSeriesColor(clBlue);
    for (Integer i = 0; i < 60; ++i)
        line->AddXY(i, 100000 * std::sin(i * 0.2));
    Panel->SetView3D(true);
    harness.ProcessMessages();
    harness.SaveCapture(Panel, SeriesCaptureName("bar-line-3d.png"));
    auto picture3D = harness.Capture(Panel);
    EXPECT_GT(CountColor(picture3D.get(), TRect{0, 0, 800, 400}, clBlue), 200);
}

} // namespace
