// A page recorded on a metafile canvas at the printer's resolution, as the
// print preview records its pages: grid lines and text stay paths and text,
// so the recording is small, plays back in place at any scale, and a page
// played onto the PDF printer gives the same text at the same place and size
// as the page printed directly.

#include "platform/devices/Printers.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/devices/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <vector>

namespace {

// 100 x 70 mm at 600 dots per inch.
constexpr SmallInt RecordedPaperWidth = 1000;
constexpr SmallInt RecordedPaperHeight = 700;
constexpr Integer LineStep = 50; // device pixels between grid lines

const char* const RecordedTexts[] = {"Probe 1: 0.125 mm", "Channel 12 within limits",
                                     "Tabular information"};

// Text, then a grid of one-pixel lines over the whole page drawn with one
// PolyPolyline, as the grid printer draws a page group's lines.
void DrawRecordedPage(HDC DC, Integer Width, Integer Height)
{
    HFONT font = CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            DEFAULT_QUALITY, 0, "DejaVu Sans");
    HGDIOBJ oldFont = SelectObject(DC, font);
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, RGB(0, 0, 0));
    Integer y = 120;
    for (const char* text : RecordedTexts) {
        TextOut(DC, 160, y, text, int(std::strlen(text)));
        y += 300;
    }
    SelectObject(DC, oldFont);
    DeleteObject(font);

    std::vector<POINT> points;
    std::vector<DWORD> counts;
    for (Integer ly = 0; ly < Height; ly += LineStep) {
        points.push_back({0, ly});
        points.push_back({Width, ly});
        counts.push_back(2);
    }
    for (Integer lx = 0; lx < Width; lx += 4 * LineStep) {
        points.push_back({lx, 0});
        points.push_back({lx, Height});
        counts.push_back(2);
    }
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(DC, pen);
    PolyPolyline(DC, points.data(), counts.data(), DWORD(counts.size()));
    SelectObject(DC, oldPen);
    DeleteObject(pen);
}

bool Dark(TBitmap& Bitmap, Integer X, Integer Y)
{
    const auto* p = static_cast<const Byte*>(Bitmap.GetScanLine(Y)) + 3 * X;
    return p[0] + p[1] + p[2] < 3 * 128;
}

// Dark pixels of two bitmaps of one size that differ.
Integer DarkDifferences(TBitmap& A, TBitmap& B)
{
    Integer differ = 0;
    for (Integer y = 0; y < A.GetHeight(); ++y)
        for (Integer x = 0; x < A.GetWidth(); ++x)
            differ += Dark(A, x, y) != Dark(B, x, y);
    return differ;
}

std::unique_ptr<TBitmap> PageBitmap(Integer Width, Integer Height)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    return bitmap;
}

// The words pdftotext finds with their boxes, one "word xMin yMin xMax yMax"
// line each, the coordinates rounded to tenths of a point.
std::vector<String> PdfWordBoxes(const String& File)
{
    const String html = CommandOutput("pdftotext -bbox '" + File + "' -");
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
    std::vector<String> out;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        String line = (*it)[5];
        for (int i = 1; i <= 4; ++i)
            line += " " + std::to_string(std::lround(std::stod((*it)[i]) * 10));
        out.push_back(line);
    }
    return out;
}

class MetafilePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasTools("pdftotext pdfimages"))
            GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
        SetPdfPaper(FPrinter, FDir.File("direct.pdf"), RecordedPaperWidth, RecordedPaperHeight);
        FWidth = FPrinter.GetPageWidth();
        FHeight = FPrinter.GetPageHeight();
        // The page as the preview records it: the printable page as frame in
        // the reference device's units.
        FPage.SetMMWidth(FWidth * 2540 / GetDeviceCaps(FPrinter.GetHandle(), LOGPIXELSX));
        FPage.SetMMHeight(FHeight * 2540 / GetDeviceCaps(FPrinter.GetHandle(), LOGPIXELSY));
        TMetafileCanvas canvas(&FPage, FPrinter.GetHandle());
        DrawRecordedPage(canvas.GetHandle(), FWidth, FHeight);
    }

    TTempDir FDir;
    TPrinter FPrinter;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TMetafile FPage;
};

} // namespace

TEST_F(MetafilePrintTest, RecordedPageHoldsNoImageAndStreamsSmall)
{
    TMemoryStream stream;
    FPage.SaveToStream(&stream);
    EXPECT_LT(stream.GetSize(), 16 * 1024);

    FPrinter.SetOutputFileName(FDir.File("played.pdf"));
    FPrinter.BeginDoc();
    FPrinter.GetCanvas()->StretchDraw(Rect(0, 0, FWidth, FHeight), &FPage);
    FPrinter.EndDoc();
    const String images = CommandOutput("pdfimages -list '" + FDir.File("played.pdf") + "'");
    // The list's two header lines and no image.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

TEST_F(MetafilePrintTest, PlayedPageGivesTheTextOfTheDirectPrintAtItsPlaceAndSize)
{
    FPrinter.BeginDoc();
    DrawRecordedPage(FPrinter.GetHandle(), FWidth, FHeight);
    FPrinter.EndDoc();
    FPrinter.SetOutputFileName(FDir.File("played.pdf"));
    FPrinter.BeginDoc();
    FPrinter.GetCanvas()->StretchDraw(Rect(0, 0, FWidth, FHeight), &FPage);
    FPrinter.EndDoc();

    const std::vector<String> direct = PdfWordBoxes(FDir.File("direct.pdf"));
    ASSERT_EQ(direct.size(), 10u);
    EXPECT_EQ(PdfWordBoxes(FDir.File("played.pdf")), direct);
}

TEST_F(MetafilePrintTest, RecordedPageReplaysInPlaceAtOneToOneAndOneToEighteen)
{
    auto drawn = PageBitmap(FWidth, FHeight);
    DrawRecordedPage(drawn->GetCanvas()->GetHandle(), FWidth, FHeight);
    auto played = PageBitmap(FWidth, FHeight);
    played->GetCanvas()->StretchDraw(Rect(0, 0, FWidth, FHeight), &FPage);
    // Lines land on the pixels drawing does (the painter may leave a line's
    // first pixel where no other line crosses it); glyph edges may differ a
    // little.
    for (Integer y = 0; y < FHeight; y += LineStep)
        for (Integer x = 1; x < FWidth; x += 7)
            ASSERT_TRUE(Dark(*played, x, y)) << x << "," << y;
    EXPECT_LT(DarkDifferences(*drawn, *played), FWidth * FHeight / 1000);

    // A page shown a eighteenth of its size keeps every line at its place.
    const Integer w = FWidth / 18, h = FHeight / 18;
    auto small = PageBitmap(w, h);
    small->GetCanvas()->StretchDraw(Rect(0, 0, w, h), &FPage);
    for (Integer ly = 0; ly < FHeight; ly += LineStep) {
        const Integer y = ly * h / FHeight;
        const Integer x = w - 3; // right of the text
        EXPECT_TRUE(Dark(*small, x, y) || (y > 0 && Dark(*small, x, y - 1)) ||
                    (y + 1 < h && Dark(*small, x, y + 1)))
            << "line at " << ly;
    }
}
