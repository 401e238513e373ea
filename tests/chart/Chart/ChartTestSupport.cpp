/*
 * Sets up the chart that the tests share and turns it into pixels they can compare. SetUp makes
 * the form, the chart and a measuring bitmap; Picture draws the whole chart onto a fresh bitmap,
 * while LayOut only readies canvas and rectangle. Both work on the same Chart, so sizes and
 * settings carry over from one call to the next.
 */
#include "ChartTestSupport.h"

#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cstdlib>
#include <filesystem>

void TDotSeries::DrawValue(Integer ValueIndex)
{
    TCanvas3D* canvas = GetParentChart()->GetCanvas3D();
    const Integer x = CalcXPos(ValueIndex);
    const Integer y = CalcYPos(ValueIndex);
    canvas->GetPen()->SetStyle(psClear);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetValueColor(ValueIndex));
    // The box reaches two pixels to each side of the point: x = 10 gives Left 8 and Right 13.
    canvas->RectangleWithZ(TRect{x - 2, y - 2, x + 3, y + 3}, GetMiddleZ());
}

void ChartFixture::SetUp()
{
    Form = new TForm(nullptr);
    // Form owns the chart, so TearDown deletes Form alone; Measure goes later, with the fixture,
    // and so outlives the chart's canvas.
    Chart = new TChart(Form);
    Chart->SetParent(Form);
    Chart->SetBevelOuter(bvNone);
    Chart->SetBounds(0, 0, 400, 300);
    Measure = std::make_unique<TBitmap>();
    Measure->SetPixelFormat(pf24bit);
    Measure->SetSize(400, 300);
    Chart->GetCanvas3D()->SetCanvas(Measure->GetCanvas());
}

std::unique_ptr<TBitmap> ChartFixture::Picture()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Chart->GetWidth(), Chart->GetHeight());
    Chart->Draw(bitmap->GetCanvas(), TRect{0, 0, Chart->GetWidth(), Chart->GetHeight()});
    return bitmap;
}

void ChartFixture::LayOut(const TRect& ChartRect)
{
    Chart->GetCanvas3D()->SetCanvas(Measure->GetCanvas());
    Chart->SetChartRect(ChartRect);
    Chart->ReCalcWidthHeight();
}

TColor Pixel(TBitmap* Bitmap, Integer X, Integer Y)
{
    return Bitmap->GetCanvas()->GetPixel(X, Y);
}

Integer PixelsThatDiffer(TBitmap* A, TBitmap* B)
{
    Integer differ = 0;
    for (Integer y = 0; y < A->GetHeight(); ++y)
        for (Integer x = 0; x < A->GetWidth(); ++x)
            differ += Pixel(A, x, y) != Pixel(B, x, y);
    return differ;
}

String ChartCaptureName(const char* Name)
{
    if (const char* dir = std::getenv("STATION_CAPTURE_DIR"))
        return String(dir) + "/" + Name;
    return (std::filesystem::temp_directory_path() / Name).string();
}

void ExpectShownOnRealDisplay(TTestHarness& Harness, TForm* Form, TControl* Control)
{
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    // A mismatch does not end the function, so both pictures are still saved for a look at what
    // went wrong.
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Control, ScreenshotPath(".chart.png"));
}
