// Every primitive on one bitmap, compared with a reference image that was
// looked at and kept (tests/platform/graphics/reference/gdi-primitives.png).
// Set STATION_UPDATE_REFERENCES=1 to write a new reference after a change.

#include "GdiTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Draws lines, shapes, fills and raster operations on a single 320 by 240 bitmap and compares the
// result with a stored picture. The groups run in a fixed order on one device context, which
// carries settings such as the background colour from one to the next. Inverting and exclusive-or
// operations also depend on the pixels already there, so moving or reordering calls changes the
// picture and calls for a new reference.
void DrawLines(HDC DC)
{
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
        HPEN pen = CreatePen(styles[i], 1, RGB(0, 0, 160));
        HPEN old = SelectObject(DC, pen);
        MoveToEx(DC, 8, 8 + 6 * i, nullptr);
        LineTo(DC, 120, 8 + 6 * i);
        // The old pen goes back first, because a pen must not be deleted while it is selected.
        SelectObject(DC, old);
        DeleteObject(pen);
    }
    // A fan of one-pixel lines in every octant.
    for (int a = 0; a < 16; ++a) {
        // Sixteen directions, 22.5 degrees apart. At a = 2 the end point is (174, 10): 20 * cos 45
        // is 14.14, and the sine is subtracted because y grows downwards.
        const double angle = a * 3.14159265358979 / 8;
        MoveToEx(DC, 160, 24, nullptr);
        LineTo(DC, 160 + int(std::lround(20 * std::cos(angle))),
               24 - int(std::lround(20 * std::sin(angle))));
    }
    // Geometric pens: caps and joins.
    const DWORD kinds[] = {PS_ENDCAP_ROUND | PS_JOIN_ROUND, PS_ENDCAP_SQUARE | PS_JOIN_BEVEL,
                           PS_ENDCAP_FLAT | PS_JOIN_MITER};
    // A geometric pen takes its colour from this brush and not from a colour argument.
    LOGBRUSH lb{BS_SOLID, RGB(0, 128, 0), 0};
    for (int i = 0; i < 3; ++i) {
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | kinds[i], 6, &lb, 0, nullptr);
        HPEN old = SelectObject(DC, pen);
        // One sharp peak for each pen, 38 pixels apart: the tip shows the join and the two feet
        // show the caps.
        const POINT zigzag[] = {{200 + 38 * i, 40}, {212 + 38 * i, 10}, {224 + 38 * i, 40}};
        Polyline(DC, zigzag, 3);
        SelectObject(DC, old);
        DeleteObject(pen);
    }
}

void DrawShapes(HDC DC)
{
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HBRUSH oldBrush = SelectObject(DC, yellow);
    Rectangle(DC, 8, 50, 48, 80);
    RoundRect(DC, 56, 50, 96, 80, 12, 12);
    Ellipse(DC, 104, 50, 144, 80);
    // The last two points only give directions from the centre, and the curve runs anticlockwise
    // from the first to the second: here from the upper right over the top to the lower left.
    Chord(DC, 152, 50, 192, 80, 192, 50, 152, 80);
    // The centre is (220, 70), so the directions are right and up, which makes the upper right
    // quarter.
    Pie(DC, 200, 50, 240, 90, 240, 70, 220, 50);
    Arc(DC, 248, 50, 288, 90, 288, 70, 248, 70);
    const POINT star[] = {{30, 90}, {42, 128}, {10, 104}, {50, 104}, {18, 128}};
    Polygon(DC, star, 5);
    // The star crosses itself. ALTERNATE leaves its middle empty, while WINDING fills it, so the
    // same star is drawn again 50 pixels to the right.
    SetPolyFillMode(DC, WINDING);
    const POINT star2[] = {{80, 90}, {92, 128}, {60, 104}, {100, 104}, {68, 128}};
    Polygon(DC, star2, 5);
    SetPolyFillMode(DC, ALTERNATE);
    const POINT curve[] = {{110, 128}, {120, 80}, {150, 140}, {170, 92}};
    PolyBezier(DC, curve, 4);
    // Wide and inside-frame pens, AngleArc from the current position.
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 200));
    HPEN oldPen = SelectObject(DC, wide);
    Rectangle(DC, 182, 96, 222, 126);
    SelectObject(DC, oldPen);
    DeleteObject(wide);
    // An inside-frame pen keeps its full width of 5 within the ellipse's box, whereas an ordinary
    // wide pen is centred on the edge.
    HPEN inside = CreatePen(PS_INSIDEFRAME, 5, RGB(200, 0, 0));
    oldPen = SelectObject(DC, inside);
    Ellipse(DC, 230, 96, 270, 126);
    SelectObject(DC, oldPen);
    DeleteObject(inside);
    MoveToEx(DC, 276, 126, nullptr);
    // Also draws a straight line from the current position (276, 126) to the start of the arc at
    // (310, 116), then half a circle anticlockwise to (282, 116).
    AngleArc(DC, 296, 116, 14, 0, 180);
    SelectObject(DC, oldBrush);
    DeleteObject(yellow);
}

void DrawFills(HDC DC)
{
    // The gaps between hatch lines take this colour as long as the background mode is OPAQUE.
    SetBkColor(DC, RGB(255, 220, 220));
    // The hatch styles run from 0 to 5 and also place the boxes: 22 pixels wide, with 4 between
    // them.
    for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
        HBRUSH brush = CreateHatchBrush(h, RGB(128, 0, 0));
        const RECT r{8 + 26 * h, 140, 30 + 26 * h, 162};
        FillRect(DC, &r, brush);
        DeleteObject(brush);
    }
    // Now the gaps of the hatched ellipse leave the pixels below untouched.
    SetBkMode(DC, TRANSPARENT);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
    HBRUSH old = SelectObject(DC, hatch);
    Ellipse(DC, 168, 136, 208, 166);
    SelectObject(DC, old);
    DeleteObject(hatch);
    SetBkMode(DC, OPAQUE);

    TRIVERTEX v[2];
    // The channels have 16 bits, so 0xFF00 is full intensity: red on the left runs to blue on the
    // right.
    v[0] = {216, 136, 0xFF00, 0, 0, 0};
    v[1] = {312, 166, 0, 0, 0xFF00, 0};
    GRADIENT_RECT g{0, 1};
    GradientFill(DC, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
}

void DrawRasterOperations(HDC DC)
{
    // Inverting and exclusive-or drawing over what is there.
    const RECT band{8, 172, 312, 184};
    FillRect(DC, &band, HBRUSH(GetStockObject(GRAY_BRUSH)));
    const RECT focus{250, 192, 310, 224};
    DrawFocusRect(DC, &focus);
    const RECT frame{196, 192, 236, 224};
    FrameRect(DC, &frame, HBRUSH(GetStockObject(BLACK_BRUSH)));
    for (int i = 0; i < 10; ++i)
        SetPixel(DC, 200 + 3 * i, 208, RGB(255, 0, 0));
    // Reaches two rows above and below the gray band, so the inversion is seen on the gray and
    // beside it.
    const RECT inverted{110, 170, 150, 186};
    InvertRect(DC, &inverted);
    SetROP2(DC, R2_XORPEN);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN old = SelectObject(DC, red);
    // The mix mode applies to the fill as well, so an empty brush keeps the exclusive-or to the
    // outline. Red over white gives cyan.
    SelectObject(DC, GetStockObject(NULL_BRUSH));
    Rectangle(DC, 160, 168, 200, 188);
    SelectObject(DC, old);
    DeleteObject(red);
    SetROP2(DC, R2_COPYPEN);
    PatBlt(DC, 210, 170, 30, 16, DSTINVERT);

    // Blits from a small source: copy, stretch, mirror, blend.
    HDC src = CreateCompatibleDC(DC);
    // Made compatible with the target, because a new memory context holds a monochrome bitmap and
    // would give a bitmap without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(DC, 8, 8);
    HGDIOBJ oldBitmap = SelectObject(src, bitmap);
    PatBlt(src, 0, 0, 8, 8, WHITENESS);
    SelectObject(src, GetStockObject(BLACK_BRUSH));
    SelectObject(src, GetStockObject(NULL_PEN));
    // Covers the upper left half only. The shape is lopsided so that the mirrored copy can be told
    // from the plain one.
    const POINT tri[] = {{0, 0}, {8, 0}, {0, 8}};
    Polygon(src, tri, 3);
    BitBlt(DC, 8, 196, 8, 8, src, 0, 0, SRCCOPY);
    SetStretchBltMode(DC, COLORONCOLOR);
    StretchBlt(DC, 24, 192, 32, 32, src, 0, 0, 8, 8, SRCCOPY);
    // A negative width runs leftwards from x = 96 to 64 and mirrors the picture.
    StretchBlt(DC, 96, 192, -32, 32, src, 0, 0, 8, 8, SRCCOPY);
    StretchBlt(DC, 104, 192, 32, 32, src, 0, 0, 8, 8, NOTSRCCOPY);
    // A constant alpha of 128 out of 255 is about half: a black source pixel over white comes out
    // near 127.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(DC, 144, 192, 32, 32, src, 0, 0, 8, 8, blend);
    SelectObject(src, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(src);
}

QImage DrawEveryPrimitive()
{
    TBitmapDC dc(320, 240);
    DrawLines(dc);
    DrawShapes(dc);
    DrawFills(dc);
    DrawRasterOperations(dc);
    return dc.Image().convertToFormat(QImage::Format_RGB32);
}

// Pixels whose channels differ by more than 2.
int DifferentPixels(const QImage& A, const QImage& B)
{
    // Walks over the size of A and reads B at the same places, so both images must have equal
    // sizes. The caller checks that first.
    int n = 0;
    for (int y = 0; y < A.height(); ++y) {
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                std::abs(qBlue(a) - qBlue(b)) > 2)
                ++n;
        }
    }
    return n;
}

TEST(GdiDrawing, EveryPrimitiveMatchesTheReference)
{
    const QImage image = DrawEveryPrimitive();
    // Saved before any comparison, so the picture is there to look at when the test fails.
    ASSERT_TRUE(image.save("gdi-primitives.png"));
    const QString reference = QStringLiteral(STATION_TEST_DATA "/reference/gdi-primitives.png");
    // The new reference is written before it is loaded below, so an updating run compares the
    // picture with itself.
    if (qEnvironmentVariableIntValue("STATION_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(QStringLiteral(STATION_TEST_DATA "/reference"));
        ASSERT_TRUE(image.save(reference));
    }
    const QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "no reference image " << reference.toStdString();
    // Has to hold before the pixels are compared. Of the 76800 pixels, up to 8 may then differ.
    ASSERT_EQ(expected.size(), image.size());
    // No text here: the pixels are the behaviour, a handful may differ.
    EXPECT_LE(DifferentPixels(image, expected.convertToFormat(QImage::Format_RGB32)), 8);
}

} // namespace
