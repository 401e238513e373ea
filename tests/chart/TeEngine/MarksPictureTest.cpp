// One series' marks in every style, turned by 0, 45 and 90 degrees, on
// several lines and from items, with callouts, symbols and a row of legend
// symbols, and with shadows and gradients: drawn in 2D and rotated 3D,
// saved as pictures and, on a window
// system, shown in a real window.

#include "EngineDataSupport.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/View3D.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Conversions.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cstdlib>

namespace {

constexpr Integer StyleCount = smsPercentRelative + 1;

class MarksPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 820, 560);
        Chart = new TMarksPanel(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 800, 520);
        Chart->SetView3D(false);
        Series = new TTestPointSeries(Form);
        Series->SetParentChart(Chart);
        Series->SetTitle("Probe");
        for (Integer i = 0; i < StyleCount; ++i)
            Series->AddXY(i, 20 + 15 * (i % 4), i % 3 == 0 ? "P" + IntToStr(i) : "");
        Series->SetColorEachPoint(true);
        TSeriesMarks* marks = Series->GetMarks();
        marks->SetVisible(true);
        marks->GetArrow()->SetColor(clBlack);
        marks->SetArrowLength(12);
        marks->GetItem(StyleCount - 1)->GetText()->Add("item line 1");
        marks->GetItem(StyleCount - 1)->GetText()->Add("item line 2");
        marks->GetItem(StyleCount - 1)->SetColor(clAqua);
        Chart->GetLeftAxis()->SetMinMax(0, 100);
        Chart->GetBottomAxis()->SetMinMax(-1, StyleCount);
        // Each point's mark in its own style; the marks' own pass is skipped.
        marks->SetVisible(false);
        Chart->AfterDraw = [this] { DrawEveryStyle(); };
    }
    void TearDown() override { delete Form; }

    void DrawEveryStyle()
    {
        TSeriesMarks* marks = Series->GetMarks();
        marks->SetVisible(true);
        TSeriesMarkPosition position;
        for (Integer i = 0; i < StyleCount; ++i) {
            marks->SetStyle(static_cast<TSeriesMarksStyle>(i));
            marks->SetAngle(i % 3 == 0 ? 0 : i % 3 == 1 ? 45 : 90);
            marks->SetMultiLine(i % 2 == 1);
            marks->GetSymbol()->SetVisible(i % 4 == 2);
            const String text = Series->GetMarkText(i);
            if (text.empty())
                continue; // the legend style: the bare panel gives no legend text
            Series->CalculateMarkPosition(marks->MarkItem(i), text, Series->CalcXPos(i),
                                          Series->CalcYPos(i), position);
            marks->ApplyArrowLength(position);
            Series->DrawMark(i, text, position);
        }
        marks->SetVisible(false);
        // The legend's symbols along the top.
        for (Integer i = 0; i < StyleCount; ++i)
            Series->DrawLegend(i, TRect{20 + 20 * i, 4, 32 + 20 * i, 16});
    }
    void UseRotated3D()
    {
        Chart->SetView3D(true);
        Chart->GetView3DOptions()->SetOrthogonal(false);
        Chart->GetView3DOptions()->SetRotation(335);
        Chart->GetView3DOptions()->SetElevation(345);
        Chart->GetView3DOptions()->SetPerspective(15);
        Chart->GetView3DOptions()->SetZoom(90);
    }
    // Pixels of the marks' background colour.
    Integer MarkPixels()
    {
        auto picture = Harness.Capture(Chart);
        const TColor info = ColorToRGB(clInfoBk);
        Integer count = 0;
        for (Integer y = 0; y < picture->GetHeight(); ++y)
            for (Integer x = 0; x < picture->GetWidth(); ++x)
                count += picture->GetCanvas()->GetPixel(x, y) == info;
        return count;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TMarksPanel* Chart = nullptr;
    TTestPointSeries* Series = nullptr;
};

} // namespace

TEST_F(MarksPicture, EveryStyleIn2DAndRotated3D)
{
    Form->Show();
    Harness.ProcessMessages();
    Harness.SaveCapture(Chart, EngineCaptureName("chart-marks-2d.png"));
    const Integer flat = MarkPixels();
    EXPECT_GT(flat, 2000) << "twelve boxes in the tooltip colour";
    EXPECT_EQ(Series->GetMarks()->GetPositions().Count(), StyleCount);
    // The callout runs from the point up to its box.
    auto picture = Harness.Capture(Chart);
    const Integer x = Series->CalcXPos(0);
    const Integer y = Series->CalcYPos(0);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(x, y - 6), clBlack);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(x, y - 14), ColorToRGB(clInfoBk));

    UseRotated3D();
    Harness.ProcessMessages();
    Harness.SaveCapture(Chart, EngineCaptureName("chart-marks-3d.png"));
    EXPECT_GT(MarkPixels(), 1000);
}

TEST_F(MarksPicture, ShadowsGradientsAndSeeThroughBoxes)
{
    TSeriesMarks* marks = Series->GetMarks();
    marks->GetGradient()->SetVisible(true);
    marks->GetShadow()->SetHorizSize(4);
    marks->GetShadow()->SetVertSize(4);
    marks->GetSymbol()->GetShadow()->SetColor(clGray);
    // Items would stand in for the marks of every point before them.
    marks->GetItems().ClearItems();
    Form->Show();
    Harness.ProcessMessages();
    Harness.SaveCapture(Chart, EngineCaptureName("chart-marks-shadows.png"));
    // Below the first box's right end: its gray shadow, not the back.
    auto picture = Harness.Capture(Chart);
    const TSeriesMarkPosition* p = marks->GetPositions().Get(0);
    ASSERT_NE(p, nullptr);
    const TColor under = picture->GetCanvas()->GetPixel(p->TopLeft.X + p->Width / 2,
                                                        p->TopLeft.Y + p->Height + 2);
    EXPECT_NE(under, clWhite);
    EXPECT_EQ(MarkPixels(), 0) << "gradients replace the tooltip colour";
}

// The marks on a real display (STATION_SCREENSHOT names a file to keep the
// screen in; STATION_SCREENSHOT_3D=1 rotates them).
using MarksPictureRealDisplayTest = MarksPicture;

TEST_F(MarksPictureRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (std::getenv("STATION_SCREENSHOT_3D"))
        UseRotated3D();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    EXPECT_GE(Chart->Draws, 1);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Chart, ScreenshotPath(".panel.png"));
}
