// Printer pages keep their drawing as paths and text: a page of lines, a
// rectangle, an ellipse and Latin and Chinese text printed to PDF gives its
// text back, holds no image, and renders as the same drawing does on a
// bitmap of the page's resolution. Read with poppler's tools.

#include "platform/devices/Printers.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GdiVector_p.h"
#include "platform/graphics/Windows.h"
#include "tests/platform/devices/DevicesTestSupport.h"
#include "tests/platform/devices/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>


namespace {

// 60 x 40 mm at 600 dots per inch.
constexpr SmallInt PageWidthTenths = 600;
constexpr SmallInt PageHeightTenths = 400;

// The page in device units through the DC's mapping: Scale logical units
// per device unit along both axes (MM_ANISOTROPIC when not 1).
void DrawVectorPage(HDC DC, Integer Scale)
{
    if (Scale != 1) {
        SetMapMode(DC, MM_ANISOTROPIC);
        SetWindowExtEx(DC, 1000 * Scale, 1000 * Scale, nullptr);
        SetViewportExtEx(DC, 1000, 1000, nullptr);
    }
    const auto u = [Scale](Integer V) { return V * Scale; };
    HPEN thin = CreatePen(PS_SOLID, 0, RGB(0, 0, 160));
    HPEN wide = CreatePen(PS_SOLID, u(8), RGB(200, 0, 0));
    HBRUSH fill = CreateSolidBrush(RGB(0, 150, 0));
    HGDIOBJ oldPen = SelectObject(DC, thin);
    for (Integer i = 0; i < 8; ++i) {
        MoveToEx(DC, u(60), u(60 + i * 40), nullptr);
        LineTo(DC, u(500 + i * 60), u(420));
    }
    SelectObject(DC, wide);
    HGDIOBJ oldBrush = SelectObject(DC, fill);
    Rectangle(DC, u(700), u(80), u(1000), u(300));
    SelectObject(DC, thin);
    Ellipse(DC, u(1050), u(80), u(1350), u(400));
    HFONT font = CreateFont(u(-90), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                            DEFAULT_QUALITY, 0, "DejaVu Sans");
    HGDIOBJ oldFont = SelectObject(DC, font);
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, RGB(0, 0, 0));
    for (const auto& [y, text] : {std::pair{560, "Probe 1: 0.125 mm"}, std::pair{720, "位移测量"}})
        TextOut(DC, u(60), u(y), text, int(std::strlen(text)));
    SelectObject(DC, oldFont);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(font);
    DeleteObject(fill);
    DeleteObject(wide);
    DeleteObject(thin);
    if (Scale != 1)
        SetMapMode(DC, MM_TEXT);
}

// A gray image: one byte per pixel, rows top down.
struct TGrayImage {
    Integer Width = 0;
    Integer Height = 0;
    std::vector<Byte> Pixels;
};

TGrayImage ReadPgm(const String& FileName)
{
    TGrayImage image;
    std::ifstream file(FileName, std::ios::binary);
    String magic;
    Integer maximum = 0;
    file >> magic >> image.Width >> image.Height >> maximum;
    file.get();
    if (magic != "P5" || maximum != 255)
        return {};
    image.Pixels.resize(std::size_t(image.Width) * std::size_t(image.Height));
    file.read(reinterpret_cast<char*>(image.Pixels.data()), std::streamsize(image.Pixels.size()));
    return image;
}

TGrayImage BitmapGray(TBitmap& Bitmap)
{
    TGrayImage image{Bitmap.GetWidth(), Bitmap.GetHeight(), {}};
    for (Integer y = 0; y < image.Height; ++y) {
        const auto* row = static_cast<const Byte*>(Bitmap.GetScanLine(y));
        for (Integer x = 0; x < image.Width; ++x) {
            const Byte* p = row + 3 * x; // blue, green, red
            image.Pixels.push_back(Byte((p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000));
        }
    }
    return image;
}

bool Inked(const TGrayImage& Image, Integer X, Integer Y)
{
    return Image.Pixels[std::size_t(Y * Image.Width + X)] < 160;
}

// Whether Image has ink within a pixel of (X, Y).
bool InkNear(const TGrayImage& Image, Integer X, Integer Y)
{
    for (Integer dy = -1; dy <= 1; ++dy)
        for (Integer dx = -1; dx <= 1; ++dx) {
            const Integer x = X + dx, y = Y + dy;
            if (x >= 0 && y >= 0 && x < Image.Width && y < Image.Height && Inked(Image, x, y))
                return true;
        }
    return false;
}

// Of the pixels inked (darker than mid-gray) in either image, the share with
// no ink within a pixel in the other: edges half a pixel apart and the two
// font rasterisers agree, a shape missing or moved does not. The paper's
// size goes to the file in whole points, so the rendering may be a few
// pixels smaller than the page: the common part is compared.
double InkMismatch(const TGrayImage& A, const TGrayImage& B)
{
    std::size_t inked = 0, differ = 0;
    const Integer w = std::min(A.Width, B.Width), h = std::min(A.Height, B.Height);
    for (Integer y = 0; y < h; ++y) {
        for (Integer x = 0; x < w; ++x) {
            const bool a = Inked(A, x, y), b = Inked(B, x, y);
            inked += a || b;
            differ += (a && !InkNear(B, x, y)) || (b && !InkNear(A, x, y));
        }
    }
    return inked ? double(differ) / double(inked) : 1.0;
}

class PrinterVectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasTools("pdftotext pdfimages pdftoppm"))
            GTEST_SKIP() << "poppler-utils missing (scripts/setup installs them)";
        SetPdfPaper(FPrinter, FFile, PageWidthTenths, PageHeightTenths);
    }
    void TearDown() override { GVectorPrinting = true; }

    void PrintPage(Integer Scale)
    {
        FPrinter.BeginDoc();
        DrawVectorPage(FPrinter.GetHandle(), Scale);
        FPrinter.EndDoc();
    }

    // Prints Draw on a page of 100 x 50 mm.
    void PrintDrawing(const std::function<void(HDC)>& Draw)
    {
        SetPdfPaper(FPrinter, FFile, 1000, 500);
        FPrinter.BeginDoc();
        Draw(FPrinter.GetHandle());
        FPrinter.EndDoc();
    }

    // How often Operator appears in the printed file's streams.
    qsizetype StreamCount(const char* Operator) const
    {
        qsizetype count = 0;
        for (const QByteArray& stream : PdfStreams(FFile))
            count += stream.count(Operator);
        return count;
    }

    // The first page of a printed file rendered at its resolution.
    TGrayImage RenderedPage(const String& File) const
    {
        const String stem = FDir.File("drawing");
        std::system(
            ("pdftoppm -r 600 -gray -aa no -aaVector no -singlefile '" + File + "' '" + stem + "'")
                .c_str());
        return ReadPgm(stem + ".pgm");
    }

    // The printed page rendered at its resolution against Draw on a bitmap
    // of the page's size (see InkMismatch).
    double MismatchWithBitmap(const std::function<void(HDC)>& Draw)
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(FPrinter.GetPageWidth(), FPrinter.GetPageHeight());
        Draw(bitmap.GetCanvas()->GetHandle());
        return InkMismatch(RenderedPage(FFile), BitmapGray(bitmap));
    }

    TTempDir FDir;
    String FFile = FDir.File("vector.pdf");
    TPrinter FPrinter;
};

} // namespace

TEST_F(PrinterVectorTest, PageKeepsTextAndShapesAsPathsAndMatchesTheBitmap)
{
    struct TCase {
        const char* Name;
        Integer Scale; // logical units per device unit
    } const cases[] = {{"device units", 1}, {"anisotropic mapping", 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PrintPage(c.Scale);
        const String text = CommandOutput("pdftotext -enc UTF-8 '" + FFile + "' -");
        EXPECT_NE(text.find("Probe 1: 0.125 mm"), String::npos) << text;
        EXPECT_NE(text.find("位移测量"), String::npos) << text;
        // The list's two header lines and no image.
        const String images = CommandOutput("pdfimages -list '" + FFile + "'");
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;

        const String stem = FDir.File("page");
        std::system(("pdftoppm -r 600 -gray -aa no -aaVector no -singlefile '" + FFile + "' '" +
                     stem + "'")
                        .c_str());
        const TGrayImage page = ReadPgm(stem + ".pgm");
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(FPrinter.GetPageWidth(), FPrinter.GetPageHeight());
        DrawVectorPage(bitmap.GetCanvas()->GetHandle(), 1);
        const TGrayImage drawn = BitmapGray(bitmap);
        ASSERT_NEAR(page.Width, drawn.Width, 4);
        ASSERT_NEAR(page.Height, drawn.Height, 4);
        const double mismatch = InkMismatch(page, drawn);
        EXPECT_LT(mismatch, 0.01);
    }
}

namespace {

// A pie's slices and, inside an elliptic clip, the 200 filled rings of a
// radial gradient: each slice took a point for every pixel of its arc and
// each ring the clip's rows again (megabytes of path). The page stays small
// and renders as the bitmap does.
void DrawCurvedPage(HDC DC)
{
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    HRGN clip = CreateEllipticRgn(100, 100, 900, 900);
    SelectClipRgn(DC, clip);
    for (Integer i = 200; i >= 1; --i) {
        HBRUSH ring = CreateSolidBrush(RGB(Byte(i / 2), Byte(i / 2), Byte(i / 2)));
        HGDIOBJ old = SelectObject(DC, ring);
        Ellipse(DC, 500 - 2 * i, 500 - 2 * i, 500 + 2 * i + 2, 500 + 2 * i + 2);
        SelectObject(DC, old);
        DeleteObject(ring);
    }
    SelectClipRgn(DC, nullptr);
    DeleteObject(clip);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    SelectObject(DC, pen);
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 128));
    HGDIOBJ oldBrush = SelectObject(DC, fill);
    const POINT rim[] = {{1400, 100}, {1000, 500}, {1400, 900}, {1800, 500}};
    for (Integer i = 0; i < 4; ++i)
        Pie(DC, 1000, 100, 1800, 900, rim[i].X, rim[i].Y, rim[(i + 1) % 4].X, rim[(i + 1) % 4].Y);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
}

} // namespace

TEST_F(PrinterVectorTest, CurvesAndEllipticClipsKeepThePageSmall)
{
    PrintDrawing(DrawCurvedPage);
    std::ifstream file(FFile, std::ios::binary | std::ios::ate);
    EXPECT_LT(static_cast<long long>(file.tellg()), 100'000);
    EXPECT_LT(MismatchWithBitmap(DrawCurvedPage), 0.01);
}

// Before pages kept paths, every primitive reached the page as an image and
// only the text stayed text.
TEST_F(PrinterVectorTest, ImagePathStillServesWhenVectorPrintingIsOff)
{
    GVectorPrinting = false;
    PrintPage(1);
    const String images = CommandOutput("pdfimages -list '" + FFile + "'");
    EXPECT_GT(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

namespace {

using TArcDrawing = void (*)(HDC);

// Each arc of a radius of 500 device pixels, outlined and filled.
const struct TArcCase {
    const char* Name;
    TArcDrawing Draw;
} ArcCases[] = {
    {"ellipse", [](HDC DC) { Ellipse(DC, 100, 100, 1100, 1100); }},
    {"pie", [](HDC DC) { Pie(DC, 100, 100, 1100, 1100, 1100, 300, 100, 900); }},
    {"chord", [](HDC DC) { Chord(DC, 100, 100, 1100, 1100, 900, 100, 300, 1100); }},
    {"arc", [](HDC DC) { Arc(DC, 100, 100, 1100, 700, 1100, 400, 100, 400); }},
    {"round rectangle", [](HDC DC) { RoundRect(DC, 100, 100, 2000, 1000, 800, 600); }},
    {"angle arc",
     [](HDC DC) {
         MoveToEx(DC, 1200, 600, nullptr);
         AngleArc(DC, 1200, 600, 500, 30, 300);
     }},
    {"rotated ellipse",
     [](HDC DC) {
         SetGraphicsMode(DC, GM_ADVANCED);
         const XFORM turn{0.8F, 0.6F, -0.6F, 0.8F, 1200, 100};
         SetWorldTransform(DC, &turn);
         Ellipse(DC, 0, 0, 1000, 600);
         ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
         SetGraphicsMode(DC, GM_COMPATIBLE);
     }},
};

void DrawArcCase(HDC DC, TArcDrawing Draw)
{
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 128));
    HGDIOBJ oldPen = SelectObject(DC, pen);
    HGDIOBJ oldBrush = SelectObject(DC, fill);
    Draw(DC);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
}

} // namespace

// An arc reaches the page as the ellipse's cubic curves, a few a turn, not
// as a polygon of a hundred points or more, and renders as the bitmap does.
TEST_F(PrinterVectorTest, ArcsGoToThePageAsCurves)
{
    for (const TArcCase& c : ArcCases) {
        SCOPED_TRACE(c.Name);
        const auto draw = [&c](HDC DC) { DrawArcCase(DC, c.Draw); };
        PrintDrawing(draw);
        const qsizetype curves = StreamCount(" c\n"), lines = StreamCount(" l\n");
        // The path is written once to fill, once to stroke.
        EXPECT_GT(curves, 0);
        EXPECT_LE(curves + lines, 20) << curves << " curves, " << lines << " lines";
        EXPECT_LT(MismatchWithBitmap(draw), 0.01);
    }
}

namespace {

// An ellipse filled in Colour (the pen is the caller's).
void FillEllipse(HDC DC, COLORREF Colour, Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    HBRUSH brush = CreateSolidBrush(Colour);
    HGDIOBJ old = SelectObject(DC, brush);
    Ellipse(DC, Left, Top, Right, Bottom);
    SelectObject(DC, old);
    DeleteObject(brush);
}

// A circle's shadow: a rectangle filled under an elliptic clip within a
// rectangular one, then rings of a gradient that reach past the ellipse.
void DrawEllipticClipPage(HDC DC)
{
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    IntersectClipRect(DC, 50, 50, 1800, 1150);
    HRGN ellipse = CreateEllipticRgn(100, 100, 1900, 1000);
    ExtSelectClipRgn(DC, ellipse, RGN_AND);
    DeleteObject(ellipse);
    HBRUSH back = CreateSolidBrush(RGB(90, 90, 90));
    const RECT all{0, 0, 2000, 1100};
    FillRect(DC, &all, back);
    DeleteObject(back);
    for (Integer i = 0; i < 4; ++i)
        FillEllipse(DC, RGB(Byte(30 * i), 0, Byte(120 - 30 * i)), 130 + 100 * i, 120 + 50 * i,
                    1930 - 100 * i, 1020 - 50 * i);
    SelectClipRgn(DC, nullptr);
    SelectObject(DC, oldPen);
}

} // namespace

// An elliptic clip reaches the page as the ellipse's curve, not as a
// rectangle for every few rows of it, and the page renders as the bitmap.
TEST_F(PrinterVectorTest, EllipticClipGoesToThePageAsItsCurve)
{
    PrintDrawing(DrawEllipticClipPage);
    EXPECT_LT(StreamCount(" l\n"), 60);
    EXPECT_LT(MismatchWithBitmap(DrawEllipticClipPage), 0.01);
}

namespace {

// Rings filled inside a clip of many rectangles that has no outline to go
// by (a polygon's region joined with a rectangle), and one reaching out of it.
void DrawPolygonClipPage(HDC DC)
{
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    POINT corners[48];
    for (Integer i = 0; i < 48; ++i) {
        const double a = i * 2 * 3.14159265358979 / 48;
        corners[i] = {Integer(600 + 450 * std::cos(a)), Integer(550 - 450 * std::sin(a))};
    }
    HRGN polygon = CreatePolygonRgn(corners, 48, ALTERNATE);
    HRGN corner = CreateRectRgn(1800, 900, 1900, 1000);
    CombineRgn(polygon, polygon, corner, RGN_OR);
    DeleteObject(corner);
    SelectClipRgn(DC, polygon);
    DeleteObject(polygon);
    for (Integer i = 40; i >= 1; --i) {
        const Integer r = i == 40 ? 470 : 10 * i;
        FillEllipse(DC, RGB(Byte(3 * i), 0, Byte(150 - 3 * i)), 600 - r, 550 - r, 600 + r, 550 + r);
    }
    SelectClipRgn(DC, nullptr);
    SelectObject(DC, oldPen);
}

} // namespace

// A fill whose pixels all lie inside a clip of many rectangles goes to the
// page unclipped; only the one reaching out carries the clip's rows.
TEST_F(PrinterVectorTest, FillsInsideAClipOfManyRectanglesGoUnclipped)
{
    PrintDrawing(DrawPolygonClipPage);
    EXPECT_LE(StreamCount("W n") + StreamCount("W* n"), 2);
    EXPECT_LT(MismatchWithBitmap(DrawPolygonClipPage), 0.01);
}

namespace {

// What a chart prints under a polygon's clip: a slice's gradient, rings that
// reach out of the slice's wedge (a point every two degrees of its arc), and
// a 3D series' outlined pieces inside the room's six-sided hull, one of
// them crossing its edge.
void DrawPolygonOutlinePage(HDC DC)
{
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    std::vector<POINT> wedge{{500, 550}};
    for (Integer i = 0; i <= 60; ++i) {
        const double a = (20 + 2 * i) * 3.14159265358979 / 180;
        wedge.push_back({Integer(500 + 450 * std::cos(a)), Integer(550 - 450 * std::sin(a))});
    }
    HRGN slice = CreatePolygonRgn(wedge.data(), Integer(wedge.size()), ALTERNATE);
    SelectClipRgn(DC, slice);
    DeleteObject(slice);
    for (Integer i = 60; i >= 1; --i)
        FillEllipse(DC, RGB(Byte(4 * i), Byte(255 - 4 * i), 0), 500 - 8 * i, 550 - 8 * i,
                    500 + 8 * i, 550 + 8 * i);
    SelectObject(DC, oldPen);
    const POINT hull[] = {{1050, 950}, {1050, 200}, {1150, 100}, {1900, 100},
                          {1900, 850}, {1800, 950}};
    HRGN room = CreatePolygonRgn(hull, 6, ALTERNATE);
    SelectClipRgn(DC, room);
    DeleteObject(room);
    for (Integer i = 0; i < 200; ++i) {
        const Integer x = 1100 + 3 * i, y = 500 + Integer(300 * std::sin(i / 15.0));
        const POINT piece[] = {{x, y}, {x + 4, y + 10}, {x + 34, y - 20}, {x + 30, y - 30}};
        Polygon(DC, piece, 4);
    }
    const POINT across[] = {{1000, 300}, {1200, 300}, {1200, 400}, {1000, 400}};
    Polygon(DC, across, 4);
    SelectClipRgn(DC, nullptr);
}

} // namespace

// A polygon's clip reaches the page as the polygon, not as a rectangle for
// every few rows of it, and only for what reaches out of it: a pie slice's
// gradient printed 9 MB, each ring carrying the wedge's rows, and each piece
// of a 3D line carried the room's rows.
TEST_F(PrinterVectorTest, PolygonClipGoesToThePageAsItsOutline)
{
    PrintDrawing(DrawPolygonOutlinePage);
    // The rings' curves and the wedge's 62 sides for each of 60 rings at
    // most; the pieces' 4 sides each, the room's 6 once.
    EXPECT_LT(StreamCount(" l\n"), 62 * 60 + 201 * 4 + 40);
    EXPECT_LE(StreamCount("W n") + StreamCount("W* n"), 2 * 60 + 2);
    EXPECT_LT(MismatchWithBitmap(DrawPolygonOutlinePage), 0.01);
}

namespace {

// A clip with a part left out (a U's notch of 400 x 300 open upwards, or a
// square's off-centre hole of 150 x 150 turning the other way, which both
// fill rules leave out) and a rectangle filled across it.
struct TCutOutCase {
    const char* Name;
    bool Hole;
    int FillMode;
    QRect CutOut; // device pixels the clip leaves out
};

const TCutOutCase CutOutCases[] = {
    {"U, alternate", false, ALTERNATE, QRect(300, 100, 400, 300)},
    {"U, winding", false, WINDING, QRect(300, 100, 400, 300)},
    {"hole, alternate", true, ALTERNATE, QRect(300, 250, 150, 150)},
    {"hole, winding", true, WINDING, QRect(300, 250, 150, 150)},
};

void DrawAcrossCutOut(HDC DC, const TCutOutCase& Case)
{
    HRGN clip = nullptr;
    if (Case.Hole) {
        const POINT points[] = {{100, 100}, {900, 100}, {900, 900}, {100, 900},
                                {300, 250}, {300, 400}, {450, 400}, {450, 250}};
        const INT counts[] = {4, 4};
        clip = CreatePolyPolygonRgn(points, counts, 2, Case.FillMode);
    } else {
        const POINT u[] = {{100, 100}, {300, 100}, {300, 400}, {700, 400},
                           {700, 100}, {900, 100}, {900, 900}, {100, 900}};
        clip = CreatePolygonRgn(u, 8, Case.FillMode);
    }
    SelectClipRgn(DC, clip);
    DeleteObject(clip);
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 128));
    HGDIOBJ oldBrush = SelectObject(DC, fill);
    Rectangle(DC, 200, 200, 800, 800);
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(fill);
    SelectClipRgn(DC, nullptr);
}

// Inked pixels of Image within Area, a pixel in from its edges.
Integer InkedWithin(const TGrayImage& Image, const QRect& Area)
{
    Integer inked = 0;
    for (Integer y = Area.top() + 1; y < Area.bottom(); ++y)
        for (Integer x = Area.left() + 1; x < Area.right(); ++x)
            inked += x < Image.Width && y < Image.Height && Inked(Image, x, y);
    return inked;
}

} // namespace

// A fill across a clip's notch or hole stays out of it on the page, under
// either fill rule: the page left a winding polygon's clip out for a figure
// its outline seemed to hold, and filled the notch.
TEST_F(PrinterVectorTest, FillAcrossANotchOrAHoleOfAPolygonClipLeavesItBlank)
{
    for (const TCutOutCase& c : CutOutCases) {
        SCOPED_TRACE(c.Name);
        const auto draw = [&c](HDC DC) { DrawAcrossCutOut(DC, c); };
        PrintDrawing(draw);
        const TGrayImage page = RenderedPage(FFile);
        ASSERT_GT(page.Width, 900);
        EXPECT_EQ(InkedWithin(page, c.CutOut), 0);
        // The rest of the rectangle is filled.
        EXPECT_EQ(InkedWithin(page, QRect(200, 600, 600, 200)), 598 * 198);
        EXPECT_LT(MismatchWithBitmap(draw), 0.01);
    }
}

namespace {

// Selects a clip of the polygon Points on DC and fills a rectangle reaching
// out of it, so the page takes the clip.
void FillUnderPolygonClip(HDC DC, const std::vector<POINT>& Points)
{
    HRGN clip = CreatePolygonRgn(Points.data(), Integer(Points.size()), ALTERNATE);
    SelectClipRgn(DC, clip);
    DeleteObject(clip);
    Rectangle(DC, 0, 0, 1100, 1100);
}

} // namespace

// Two documents printed at once keep their clips apart: the clip a page
// left open for the figures after one was kept for all printers, so a
// document filling its page without a clip, after the other had selected
// one, was cut to the clip it had itself selected before.
TEST_F(PrinterVectorTest, TwoDocumentsPrintedAtOnceKeepTheirClipsApart)
{
    TPrinter second;
    SetPdfPaper(second, FDir.File("second.pdf"), 1000, 500);
    SetPdfPaper(FPrinter, FFile, 1000, 500);
    std::vector<POINT> star;
    for (Integer i = 0; i < 10; ++i) {
        const double a = i * 3.14159265358979 / 5, r = i % 2 == 0 ? 450 : 180;
        star.push_back({Integer(550 + r * std::sin(a)), Integer(550 - r * std::cos(a))});
    }
    const std::vector<POINT> triangle{{100, 1000}, {550, 100}, {1000, 1000}};
    FPrinter.BeginDoc();
    second.BeginDoc();
    const HDC a = FPrinter.GetHandle(), b = second.GetHandle();
    for (const HDC dc : {a, b}) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(GRAY_BRUSH));
    }
    FillUnderPolygonClip(a, star);
    FillUnderPolygonClip(b, triangle);
    SelectClipRgn(a, nullptr);
    SelectObject(a, GetStockObject(BLACK_BRUSH));
    Rectangle(a, 0, 0, 1100, 1100);
    second.EndDoc();
    FPrinter.EndDoc();
    const TGrayImage page = RenderedPage(FFile);
    ASSERT_GT(page.Height, 1100);
    const QRect filled(0, 0, 1099, 1099);
    EXPECT_EQ(InkedWithin(page, filled), 1097 * 1097);
}

namespace {

// Two gradient rectangles under a polygon's clip: along y from dark at the
// top to light, and along x given from its right vertex (light) to its left
// one (dark).
void DrawGradientRects(HDC DC)
{
    const POINT corners[] = {{100, 150}, {1500, 100}, {1900, 1000}, {150, 1050}};
    HRGN clip = CreatePolygonRgn(corners, 4, ALTERNATE);
    SelectClipRgn(DC, clip);
    DeleteObject(clip);
    const auto vertex = [](LONG X, LONG Y, Byte Level) {
        TRIVERTEX v;
        v.x = X;
        v.y = Y;
        v.Red = v.Green = v.Blue = WORD(Level << 8);
        return v;
    };
    const TRIVERTEX down[] = {vertex(0, 0, 20), vertex(1000, 1100, 230)};
    const TRIVERTEX across[] = {vertex(2000, 1100, 230), vertex(1000, 0, 20)};
    const GRADIENT_RECT rect{0, 1};
    GradientFill(DC, down, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    GradientFill(DC, across, 2, &rect, 1, GRADIENT_FILL_RECT_H);
    SelectClipRgn(DC, nullptr);
}

} // namespace

// GradientFill rectangles go to the page each as one linear gradient, the
// colours from the first vertex's edge to the second's, clipped as a fill
// is, and no image; the page renders as the rows of a bitmap. They went to
// the page as images of their pixels.
TEST_F(PrinterVectorTest, GradientRectanglesGoToThePageAsGradients)
{
    PrintDrawing(DrawGradientRects);
    EXPECT_LE(StreamCount("\nf\n") + StreamCount("\nf*\n"), 4);
    std::ifstream in(FFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(QByteArray::fromStdString(bytes.str()).count("/ShadingType 2"), 2);
    const String images = CommandOutput("pdfimages -list '" + FFile + "'");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images; // the heading
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(FPrinter.GetPageWidth(), FPrinter.GetPageHeight());
    DrawGradientRects(bitmap.GetCanvas()->GetHandle());
    const TGrayImage page = RenderedPage(FFile), drawn = BitmapGray(bitmap);
    ASSERT_GT(page.Height, 1100);
    // Away from the clip's edges and the rectangles' meeting column.
    Integer largest = 0, compared = 0;
    for (Integer y = 200; y < 950; y += 7)
        for (Integer x = 250; x < 1450; x += 7) {
            if (std::abs(x - 1000) < 4)
                continue;
            const std::size_t a = std::size_t(y * page.Width + x);
            const std::size_t b = std::size_t(y * drawn.Width + x);
            largest = std::max(largest, std::abs(Integer(page.Pixels[a]) - drawn.Pixels[b]));
            ++compared;
        }
    EXPECT_GT(compared, 10'000);
    EXPECT_LE(largest, 3);
}

namespace {

// Forty pieces side by side, each with a sloping top and clipped to its own
// outline, each filled with the same strip of 256 greys stretched over it (a
// printed area's gradient: one strip for every piece).
void DrawStripUnderClips(HDC DC)
{
    std::vector<std::uint32_t> strip(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        strip[i] = i * 0x010101u;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = -256;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int k = 0; k < 40; ++k) {
        const int left = 100 + 31 * k, right = left + 31;
        const POINT piece[] = {
            {left, 200 + k % 3 * 20}, {right, 200 + (k + 1) % 3 * 20}, {right, 900}, {left, 900}};
        HRGN clip = CreatePolygonRgn(piece, 4, ALTERNATE);
        SelectClipRgn(DC, clip);
        DeleteObject(clip);
        StretchDIBits(DC, left, 200, 31, 700, 0, 0, 1, 256, strip.data(), &info, DIB_RGB_COLORS,
                      SRCCOPY);
    }
    SelectClipRgn(DC, nullptr);
}

} // namespace

// A picture copied onto the page again goes as the image the page holds
// already, and a small one as its pixels: forty pieces of a printed area
// each drew their gradient's strip as an image of its own, a JPEG of it. The
// page renders (smoothed, as a viewer shows it) as the bitmap does, also
// along the columns where two pieces meet, which the pieces' outlines
// smoothed into a lighter seam.
TEST_F(PrinterVectorTest, APictureDrawnAgainGoesToThePageOnceAndAsItsPixels)
{
    PrintDrawing(DrawStripUnderClips);
    // pdfimages lists each placement: the objects placed, their encodings.
    std::istringstream list(CommandOutput("pdfimages -list '" + FFile + "'"));
    std::set<String> objects, encodings;
    Integer placed = 0;
    for (String line; std::getline(list, line);) {
        std::istringstream fields(line);
        String page, number, type, width, height, colour, components, bits, encoding, interp, id;
        if (fields >> page >> number >> type >> width >> height >> colour >> components >> bits >>
                encoding >> interp >> id &&
            type == "image") {
            ++placed;
            objects.insert(id);
            encodings.insert(encoding);
        }
    }
    EXPECT_GE(placed, 40);
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_EQ(encodings, std::set<String>{"image"}) << "the pixels, not a JPEG";
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(FPrinter.GetPageWidth(), FPrinter.GetPageHeight());
    DrawStripUnderClips(bitmap.GetCanvas()->GetHandle());
    const String stem = FDir.File("smoothed");
    std::system(("pdftoppm -r 600 -gray -singlefile '" + FFile + "' '" + stem + "'").c_str());
    const TGrayImage page = ReadPgm(stem + ".pgm"), drawn = BitmapGray(bitmap);
    ASSERT_GT(page.Height, 1000);
    // Below the sloping tops, every column, the meeting ones among them.
    Integer largest = 0, at = -1;
    for (Integer y = 280; y < 895; y += 5)
        for (Integer x = 100; x < 100 + 40 * 31; ++x) {
            const Integer apart = std::abs(Integer(page.Pixels[std::size_t(y * page.Width + x)]) -
                                           drawn.Pixels[std::size_t(y * drawn.Width + x)]);
            if (apart > largest) {
                largest = apart;
                at = x;
            }
        }
    EXPECT_LE(largest, 1) << "at column " << at;
}
