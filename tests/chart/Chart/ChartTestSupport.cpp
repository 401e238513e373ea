#include "ChartTestSupport.h"

#include "platform/controls/TestHarness.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

void TDotSeries::DrawValue(Integer ValueIndex)
{
    TCanvas3D* canvas = GetParentChart()->GetCanvas3D();
    const Integer x = CalcXPos(ValueIndex);
    const Integer y = CalcYPos(ValueIndex);
    canvas->GetPen()->SetStyle(psClear);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetValueColor(ValueIndex));
    canvas->RectangleWithZ(TRect{x - 2, y - 2, x + 3, y + 3}, GetMiddleZ());
}

void ChartFixture::SetUp()
{
    Form = new TForm(nullptr);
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

String ChartCaptureName(const char* Name)
{
    if (const char* dir = std::getenv("STATION_CAPTURE_DIR"))
        return String(dir) + "/" + Name;
    return (std::filesystem::temp_directory_path() / Name).string();
}

bool SaveRealWindowShot(TTestHarness& Harness, TControl* Control)
{
    const char* target = std::getenv("STATION_SCREENSHOT");
    if (!target || QGuiApplication::platformName() == "offscreen")
        return false;
    for (int i = 0; i < 25; ++i) {
        Harness.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(QString::fromUtf8(target)));
    Harness.SaveCapture(Control, String(target) + ".chart.png");
    return true;
}
