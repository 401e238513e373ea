// Block transfers: the ternary raster operations, stretching and its modes,
// monochrome conversions, AlphaBlend's arithmetic, TransparentBlt, and the
// byte order of DIB memory.

#include "GdiTestSupport.h"
#include "platform/graphics/GdiRaster_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Turns 0xRRGGBB into a COLORREF, which holds red in its low byte: 0x0FF0CC becomes RGB(0x0F,
// 0xF0, 0xCC), stored as 0xCCF00F. The Byte casts drop whatever lies above each channel, so a set
// top byte does no harm.
COLORREF FromRgb(std::uint32_t V)
{
    return RGB(Byte(V >> 16), Byte(V >> 8), Byte(V));
}

TEST(Blit, TernaryRasterOperations)
{
    // In every channel the three values run through all eight combinations of a P, S and D bit. In
    // red, 5A, 0F and 33 give 000, 100, 001, 101, 110, 010, 111 and 011 from the top bit down. Two
    // different ternary operations therefore cannot give the same result here; keep this when
    // changing a constant.
    const std::uint32_t S = 0x0FF0CC, D = 0x33AA55, P = 0x5A3C96; // 0xRRGGBB
    struct TCase {
        const char* Name;
        DWORD Rop;
        std::uint32_t Expected;
    };
    const TCase cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCAND", SRCAND, S & D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & ~D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D)},
        {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, ~S | D},
        {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, P | ~S | D},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    // Source, destination and brush are made anew for each operation, since most operations read
    // the destination and would otherwise start from the previous result.
    for (const TCase& c : cases) {
        TBitmapDC source(4, 4, FromRgb(S));
        TBitmapDC dest(4, 4, FromRgb(D));
        TSelected brush(dest, CreateSolidBrush(FromRgb(P)));
        EXPECT_TRUE(BitBlt(dest, 1, 1, 2, 2, source, 0, 0, c.Rop)) << c.Name;
        // The complements in the table also set the top byte, which is no part of the colour, so
        // it is masked off.
        EXPECT_EQ(dest.Pixel(1, 1), FromRgb(c.Expected & 0xFFFFFF)) << c.Name;
        EXPECT_EQ(dest.Pixel(2, 2), FromRgb(c.Expected & 0xFFFFFF)) << c.Name;
        // The 2x2 block at (1,1) ends at (2,2), so (3,3) is the first pixel past its corner and
        // must keep the old colour.
        EXPECT_EQ(dest.Pixel(3, 3), FromRgb(D)) << c.Name;
    }
}

TEST(Blit, PatBltTakesNoSourceOperation)
{
    TBitmapDC dc(4, 4);
    // SRCCOPY needs a source and PatBlt has none to give, so the call must fail rather than paint
    // something.
    EXPECT_FALSE(PatBlt(dc, 0, 0, 4, 4, SRCCOPY));
    // A negative extent runs the other way from the origin.
    EXPECT_TRUE(PatBlt(dc, 4, 4, -2, -2, BLACKNESS));
    // From 4 with an extent of -2 the fill covers pixels 2 and 3 on each axis; the right and
    // bottom of the rectangle are exclusive.
    EXPECT_EQ(dc.Changed(), (TRect{2, 2, 4, 4}));
}

// Solid fills that need not read the destination go straight into memory
// under one clip rectangle; under a clip of several they take the general
// path. Both keep to the clip, the origin and the operation.
TEST(Blit, SolidFillsKeepToTheClipTheOriginAndTheOperation)
{
    const std::uint32_t D = 0x33AA55, P = 0x5A3C96;
    struct TCase {
        const char* Name;
        std::uint32_t Expected;
        // A plain function pointer is enough because the lambdas capture nothing. The brush
        // parameter serves FillRect alone; PatBlt paints with the brush selected into the DC,
        // which the loop makes the same one.
        void (*Fill)(HDC, HBRUSH);
    };
    const TCase cases[] = {
        {"PatBlt PATCOPY", P, [](HDC dc, HBRUSH) { PatBlt(dc, 1, 1, 6, 5, PATCOPY); }},
        {"PatBlt WHITENESS", 0xFFFFFF, [](HDC dc, HBRUSH) { PatBlt(dc, 1, 1, 6, 5, WHITENESS); }},
        {"PatBlt PATINVERT", P ^ D, [](HDC dc, HBRUSH) { PatBlt(dc, 1, 1, 6, 5, PATINVERT); }},
        {"FillRect", P,
         [](HDC dc, HBRUSH brush) {
             // FillRect takes corners where PatBlt takes extents: (1,1) with 6 by 5 ends at (7,6),
             // so all cases cover the same area.
             const RECT r = {1, 1, 7, 6};
             FillRect(dc, &r, brush);
         }},
    };
    // Logical (1,1)-(7,6) lands on (3,2)-(9,7); the clip leaves (4,2)-(9,6),
    // less the pixel (5,3) when the clip is made of several rectangles.
    for (const TCase& c : cases) {
        // The first pass leaves a clip of one rectangle, the second a clip with a hole, so every
        // fill goes through both routes.
        for (const bool holed : {false, true}) {
            TBitmapDC dc(12, 9, FromRgb(D));
            HBRUSH brush = CreateSolidBrush(FromRgb(P));
            TSelected selected(dc, brush);
            // The origin must be set before the clip calls, because they take logical coordinates:
            // (2,0)-(10,5) becomes (4,1)-(12,6) on the device, and the hole at (3,2) becomes pixel
            // (5,3).
            SetViewportOrgEx(dc, 2, 1, nullptr);
            IntersectClipRect(dc, 2, 0, 10, 5);
            if (holed)
                ExcludeClipRect(dc, 3, 2, 4, 3);
            c.Fill(dc, brush);
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 12; ++x) {
                    // The expected area is worked out in device coordinates, as Pixel is read
                    // without the viewport origin. For PATINVERT a pixel filled twice would be
                    // back at D and fail here.
                    const bool inside =
                        x >= 4 && x < 9 && y >= 2 && y < 6 && !(holed && x == 5 && y == 3);
                    ASSERT_EQ(dc.Pixel(x, y), FromRgb(inside ? c.Expected : D))
                        << c.Name << (holed ? ", holed clip" : "") << " at " << x << "," << y;
                }
            }
        }
    }
}

// A long polyline is drawn in pieces: the same pixels as one line after the
// other, where an operation that reads the destination would show a pixel
// painted twice or left out.
TEST(Blit, LongPolylineMatchesItsSegments)
{
    std::vector<POINT> points;
    // The remainders keep x within 0 to 60 and y within 0 to 48, so the whole line fits the 64x52
    // bitmap and no pixel is lost to clipping.
    for (int i = 0; i < 40000; ++i)
        points.push_back({(i * 7) % 61, (i * 13) % 47 + (i % 3)});
    TBitmapDC whole(64, 52), segments(64, 52);
    // R2_NOTXORPEN undoes itself: a pixel painted twice with the same pen has its old colour
    // again. A joint drawn by both neighbouring pieces, or by neither, therefore leaves a visible
    // difference.
    for (HDC dc : {whole.DC(), segments.DC()})
        SetROP2(dc, R2_NOTXORPEN);
    ASSERT_TRUE(Polyline(whole, points.data(), int(points.size())));
    // LineTo starts from the current position, so that has to be put on the first point. Each
    // LineTo leaves out its end point, which the next one then draws as its start, so joints are
    // painted once.
    MoveToEx(segments, points[0].X, points[0].Y, nullptr);
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(segments, points[i].X, points[i].Y);
    EXPECT_EQ(whole.Map(0, 0, 64, 52), segments.Map(0, 0, 64, 52));
    // Equal maps would also come from two empty bitmaps; this makes sure something was drawn.
    EXPECT_NE(whole.Changed(), (TRect{0, 0, 0, 0}));
}

// Noise in any format: every byte differs, alpha included, so a copy that
// drops, swaps or shifts a channel shows.
QImage NoiseImage(int Width, int Height, QImage::Format Format, unsigned Seed)
{
    // The noise is made in ARGB32, where a pixel is one 32-bit word, and converted afterwards. The
    // same size, format and seed give the same image again, and the tests rely on that to rebuild
    // the state before drawing.
    QImage image(Width, Height, QImage::Format_ARGB32);
    std::mt19937 random(Seed);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x)
            row[x] = std::uint32_t(random());
    }
    return image.convertToFormat(Format);
}

TEST(Blit, PlainCopiesMatchTheGeneralPath)
{
    // BGR888 has blue first in memory, the byte order of a 24-bit DIB; RGB888 is the reverse.
    const QImage::Format RGB24 = QImage::Format_BGR888, RGB24Swapped = QImage::Format_RGB888,
                         RGB32 = QImage::Format_RGB32, ARGB32 = QImage::Format_ARGB32,
                         PARGB32 = QImage::Format_ARGB32_Premultiplied;
    struct TCase {
        const char* Name;
        QImage::Format From, To;
        int X, Y, Width, Height, XSrc, YSrc;
        int SrcWidth = 0, SrcHeight = 0; // 0: BitBlt, else StretchBlt
        bool TwoClipRects = false;
        QPoint Viewport{};
    };
    // The source is 29x19 and the destination 37x23, so offsets and sizes here are chosen against
    // those edges. The one-pixel case, for example, hits the last pixel (36,22), and a source x of
    // 60 lies wholly outside.
    const TCase cases[] = {
        {"whole 24 to 32", RGB24, RGB32, 0, 0, 37, 23, 0, 0},
        {"odd offsets 24 to 32", RGB24, RGB32, 3, 5, 13, 7, 7, 2},
        {"past the right and bottom", RGB24, RGB32, 30, 18, 20, 20, 1, 1},
        {"negative destination", RGB24, RGB32, -4, -3, 11, 9, 0, 0},
        {"source partly off its image", RGB24, RGB32, 2, 2, 20, 15, -5, 12},
        {"source wholly off its image", RGB24, RGB32, 2, 2, 5, 5, 60, 0},
        {"two clip rectangles", RGB24, RGB32, 0, 0, 37, 23, 0, 0, 0, 0, true},
        {"viewport origin", RGB24, RGB32, 1, 1, 9, 9, 4, 3, 0, 0, false, {5, -2}},
        {"one pixel", RGB24, RGB32, 36, 22, 1, 1, 0, 0},
        {"24 to argb", RGB24, ARGB32, 1, 2, 17, 5, 0, 0},
        {"24 to premultiplied", RGB24, PARGB32, 1, 2, 17, 5, 0, 0},
        {"24 swapped to 32", RGB24Swapped, RGB32, 1, 2, 17, 5, 3, 1},
        {"24 to 24", RGB24, RGB24, 2, 1, 15, 9, 1, 4, 0, 0, true},
        {"24 to 24 swapped", RGB24, RGB24Swapped, 2, 1, 15, 9, 1, 4},
        {"argb to 32 drops alpha", ARGB32, RGB32, 0, 0, 37, 23, 0, 0},
        {"premultiplied to argb", PARGB32, ARGB32, 3, 3, 11, 11, 2, 2},
        {"32 to 24", RGB32, RGB24, 5, 0, 21, 23, 0, 0, 0, 0, true},
        {"stretched stays general", RGB24, RGB32, 0, 0, 30, 20, 1, 1, 15, 10},
        {"mirrored stays general", RGB24, RGB32, 20, 0, -13, 9, 0, 0, 13, 9},
    };
    // Runs one case from a fixed starting state, so that two calls differ only in the path taken.
    const auto blit = [](const TCase& c, bool Fast) {
        TBitmapDC source(29, 19), dest(37, 23);
        source.Image() = NoiseImage(29, 19, c.From, 1);
        dest.Image() = NoiseImage(37, 23, c.To, 2);
        if (c.TwoClipRects) {
            // The two rectangles are apart, so their union stays a region of two pieces and cannot
            // merge into one.
            HRGN clip = CreateRectRgn(1, 1, 12, 20);
            HRGN second = CreateRectRgn(19, 4, 34, 9);
            CombineRgn(clip, clip, second, RGN_OR);
            SelectClipRgn(dest, clip);
            // SelectClipRgn works on a copy of the region, so both handles can be deleted before
            // drawing.
            DeleteObject(second);
            DeleteObject(clip);
        }
        SetViewportOrgEx(dest, c.Viewport.x(), c.Viewport.y(), nullptr);
        // The switch is a global that outlives this call; it is set back to true right after the
        // transfer so that later tests run with the fast path again.
        GRasterBlitFastPath = Fast;
        if (c.SrcWidth)
            StretchBlt(dest, c.X, c.Y, c.Width, c.Height, source, c.XSrc, c.YSrc, c.SrcWidth,
                       c.SrcHeight, SRCCOPY);
        else
            BitBlt(dest, c.X, c.Y, c.Width, c.Height, source, c.XSrc, c.YSrc, SRCCOPY);
        GRasterBlitFastPath = true;
        // A deep copy is returned, because the DC and its bitmap end with this scope.
        return dest.Image().copy();
    };
    for (const TCase& c : cases) {
        const QImage fast = blit(c, true), general = blit(c, false);
        // Rows can be compared as bytes only when both images have the same format, hence the
        // ASSERT.
        ASSERT_EQ(fast.format(), general.format()) << c.Name;
        int differing = 0;
        // Only the bytes that hold pixels are compared: a 24-bit row of 37 pixels has 111 of them,
        // and the padding up to 112 has no defined content. Counting rows gives one message per
        // case instead of one per row.
        for (int y = 0; y < fast.height(); ++y)
            differing += std::memcmp(fast.constScanLine(y), general.constScanLine(y),
                                     std::size_t(fast.width() * fast.depth() / 8)) != 0;
        EXPECT_EQ(differing, 0) << c.Name << ": rows differing from the general path";
        const bool sourceOffItsImage = c.XSrc >= 29;
        // The destination must have changed exactly when the source rectangle touches its image.
        // With XSrc 60 the result has to equal the starting noise; in the other cases it must not,
        // which rules out two paths that agree by drawing nothing.
        EXPECT_NE(fast == NoiseImage(37, 23, c.To, 2), !sourceOffItsImage) << c.Name;
    }
}

// 24-bit surfaces write solid spans as bytes; a 32-bit one stores whole
// pixels. Both must end with the same colours.
TEST(Blit, SolidSpansOn24BitsMatch32Bits)
{
    const auto draw = [](QImage::Format Format, int Rop2) {
        TBitmapDC dc(41, 29);
        // Going through RGB32 first removes alpha, so each format starts with the same colours and
        // the final conversion back loses nothing.
        dc.Image() = NoiseImage(41, 29, QImage::Format_RGB32, 3).convertToFormat(Format);
        SetROP2(dc, Rop2);
        HRGN clip = CreateRectRgn(2, 1, 39, 27);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        // The three channels of the brush, and of the pen, all differ, so a swapped byte order
        // cannot go unnoticed.
        TSelected brush(dc, CreateSolidBrush(RGB(0x12, 0x9A, 0xF3)));
        TSelected pen(dc, CreatePen(PS_SOLID, 1, RGB(0xE1, 0x07, 0x5C)));
        // The shapes reach over the clip on purpose: this one starts left of it at -3, the next
        // fill ends at 45 beyond the 41 pixel width, and the line begins below it.
        Rectangle(dc, -3, 4, 17, 20);
        const RECT r{20, 0, 45, 9};
        FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
        MoveToEx(dc, 0, 28, nullptr);
        LineTo(dc, 40, 2);
        PatBlt(dc, 25, 12, 9, 13, PATCOPY);
        return dc.Image().convertToFormat(QImage::Format_RGB32);
    };
    // The first four modes ignore the destination, while R2_XORPEN and R2_MASKPEN must read it, so
    // both kinds of span are compared.
    for (int rop : {R2_COPYPEN, R2_NOTCOPYPEN, R2_WHITE, R2_BLACK, R2_XORPEN, R2_MASKPEN}) {
        const QImage reference = draw(QImage::Format_RGB32, rop);
        EXPECT_EQ(draw(QImage::Format_BGR888, rop), reference) << "mix mode " << rop;
        EXPECT_EQ(draw(QImage::Format_RGB888, rop), reference) << "mix mode " << rop;
    }
}

// One-pixel pens (solid and styled) and solid rectangles go straight into
// 32- and 24-bit memory; the span path is the reference, byte for byte.
TEST(Blit, DirectLinesAndFillsMatchTheSpanPath)
{
    struct TPenCase {
        const char* Name;
        int Style;
        // The background mode matters for the styled pens: OPAQUE paints their gaps in the
        // background colour, TRANSPARENT leaves them as they were.
        int BkMode;
    };
    const TPenCase pens[] = {
        {"solid", PS_SOLID, TRANSPARENT},
        {"dots, transparent gaps", PS_DOT, TRANSPARENT},
        {"dots, opaque gaps", PS_DOT, OPAQUE},
        {"dash dot, opaque gaps", PS_DASHDOT, OPAQUE},
    };
    const auto draw = [](QImage::Format Format, int Rop2, const TPenCase& Pen, bool Direct) {
        TBitmapDC dc(53, 37);
        dc.Image() = NoiseImage(53, 37, QImage::Format_RGB32, 4).convertToFormat(Format);
        // The origin moves all drawing by (2,-1), but not the clip region below, which
        // SelectClipRgn takes in device coordinates.
        SetViewportOrgEx(dc, 2, -1, nullptr);
        SetROP2(dc, Rop2);
        SetBkMode(dc, Pen.BkMode);
        SetBkColor(dc, RGB(0x3C, 0xD0, 0x11));
        HRGN clip = CreateRectRgn(1, 2, 50, 35);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        TSelected pen(dc, CreatePen(Pen.Style, 1, RGB(0xE1, 0x07, 0x5C)));
        // With no brush the rectangle and ellipse below draw their outlines only; the solid brush
        // is selected after them for the fills.
        TSelected brush(dc, GetStockObject(NULL_BRUSH));
        // Another global switch; it must be true again before the lambda returns, or later tests
        // would run on the span path.
        GRasterDirectPaths = Direct;
        // A grid's lines one call each (the style goes on across calls), a
        // polyline past the clip, an outline, a curve, and filled boxes.
        for (int x = -3; x < 60; x += 7) {
            MoveToEx(dc, x, -2, nullptr);
            LineTo(dc, x, 40);
        }
        for (int y = 0; y < 40; y += 9) {
            // These run from right to left, so horizontal lines are tried against the usual
            // direction and, with a style, its pattern as well.
            MoveToEx(dc, 55, y, nullptr);
            LineTo(dc, -4, y);
        }
        // The repeated point (9,36) makes a segment of no length, which must neither paint a pixel
        // twice nor upset the dash pattern.
        const POINT line[] = {{-6, 30}, {20, 3}, {48, 33}, {9, 36}, {9, 36}, {30, 0}};
        Polyline(dc, line, 6);
        Rectangle(dc, 4, 5, 31, 22);
        Ellipse(dc, 12, 8, 45, 30);
        TSelected fill(dc, CreateSolidBrush(RGB(0x12, 0x9A, 0xF3)));
        const RECT r{40, -3, 60, 9};
        FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
        PatBlt(dc, 26, 24, 9, 20, PATCOPY);
        GRasterDirectPaths = true;
        return dc.Image().copy();
    };
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_BGR888, QImage::Format_RGB888}) {
        for (int rop : {R2_COPYPEN, R2_NOTCOPYPEN, R2_XORPEN, R2_MASKPEN}) {
            for (const TPenCase& pen : pens) {
                const QImage direct = draw(format, rop, pen, true);
                EXPECT_EQ(direct, draw(format, rop, pen, false))
                    << pen.Name << ", format " << format << ", mix mode " << rop;
                // Compares with the untouched noise, as two paths that both drew nothing would
                // pass the check above.
                EXPECT_NE(direct, NoiseImage(53, 37, QImage::Format_RGB32, 4).convertToFormat(format));
            }
        }
    }
}

// Solid boxes (bars, frames) are filled at memory speed; the scanner is the
// reference, byte for byte: no pen, thin and inside-frame pens (half-pixel
// and inset sides), polygons turning either way under both fill rules,
// boxes past the clip and a scaled mapping.
TEST(Blit, SolidBoxesFillAsTheScannerDoes)
{
    const auto draw = [](QImage::Format Format, int Rop2, bool Direct) {
        TBitmapDC dc(47, 31);
        dc.Image() = NoiseImage(47, 31, QImage::Format_RGB32, 5).convertToFormat(Format);
        SetROP2(dc, Rop2);
        HRGN clip = CreateRectRgn(2, 1, 44, 29);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        TSelected brush(dc, CreateSolidBrush(RGB(0x21, 0x8C, 0xE4)));
        GRasterDirectPaths = Direct;
        {
            // Each pen lives in its own block, so it is out of use before the next one is
            // selected.
            TSelected pen(dc, GetStockObject(NULL_PEN));
            Rectangle(dc, 3, 2, 15, 12);
            Rectangle(dc, 40, -5, 52, 8); // past the clip
            Rectangle(dc, 9, 9, 10, 20);  // one pixel wide
            Rectangle(dc, 20, 5, 20, 9);  // empty
        }
        {
            TSelected pen(dc, CreatePen(PS_SOLID, 1, RGB(0x9F, 0x10, 0x33)));
            Rectangle(dc, 17, 3, 29, 16);
            // On the screen, with y running down, the first polygon goes clockwise and the second
            // anticlockwise. For a plain box both fill rules have the same inside.
            const POINT across[] = {{31, 4}, {42, 4}, {42, 13}, {31, 13}};
            const POINT along[] = {{5, 17}, {5, 27}, {16, 27}, {16, 17}};
            for (int mode : {ALTERNATE, WINDING}) {
                SetPolyFillMode(dc, mode);
                Polygon(dc, across, 4);
                Polygon(dc, along, 4);
            }
        }
        {
            const LOGBRUSH solid{BS_SOLID, RGB(0x40, 0x70, 0x05), 0};
            // An inside-frame pen keeps its full width of 4 within the rectangle, so the sides are
            // inset instead of centred on the edge.
            TSelected pen(dc, ExtCreatePen(PS_GEOMETRIC | PS_INSIDEFRAME, 4, &solid, 0, nullptr));
            Rectangle(dc, 19, 17, 34, 28);
        }
        // The mapping mode comes first because the fixed modes ignore the extents. Window 3 to
        // viewport 2 scales by two thirds, so the box (55,25)-(67,44) lands at about
        // (36.7,16.7)-(44.7,29.3), with corners between pixels and the far sides past the clip.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 3, 3, nullptr);
        SetViewportExtEx(dc, 2, 2, nullptr);
        {
            TSelected pen(dc, GetStockObject(NULL_PEN));
            Rectangle(dc, 55, 25, 67, 44);
        }
        GRasterDirectPaths = true;
        return dc.Image().copy();
    };
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_BGR888, QImage::Format_RGB888}) {
        for (int rop : {R2_COPYPEN, R2_NOTCOPYPEN, R2_XORPEN}) {
            const QImage direct = draw(format, rop, true);
            EXPECT_EQ(direct, draw(format, rop, false)) << "format " << format << ", mix mode " << rop;
            EXPECT_NE(direct, NoiseImage(47, 31, QImage::Format_RGB32, 5).convertToFormat(format));
        }
    }
}

TEST(Blit, StretchingMirroringAndOverlap)
{
    TBitmapDC source(2, 2);
    // One black corner in a white source shows which way each axis runs: doubled in size it fills
    // the top left, the top right when the destination is mirrored, and the bottom right when both
    // source axes are.
    SetPixel(source, 0, 0, BlackPixel);
    TBitmapDC dest(8, 8);
    SetStretchBltMode(dest, COLORONCOLOR);
    StretchBlt(dest, 0, 0, 4, 4, source, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dest.Changed(), (TRect{0, 0, 2, 2}));
    // Cleared between transfers so that Changed reports the latest one alone.
    dest.Clear(WhitePixel);
    StretchBlt(dest, 4, 0, -4, 4, source, 0, 0, 2, 2, SRCCOPY); // mirrored
    EXPECT_EQ(dest.Changed(), (TRect{2, 0, 4, 2}));
    dest.Clear(WhitePixel);
    StretchBlt(dest, 0, 0, 4, 4, source, 2, 2, -2, -2, SRCCOPY); // mirrored source
    EXPECT_EQ(dest.Changed(), (TRect{2, 2, 4, 4}));
    // Scrolling within one bitmap copies the old pixels.
    TBitmapDC dc(6, 1);
    SetPixel(dc, 0, 0, BlackPixel);
    SetPixel(dc, 1, 0, RGB(255, 0, 0));
    // Source and destination overlap by four pixels. A copy running left to right in place would
    // read the black it had just written and smear it over pixel 2, which must be red.
    BitBlt(dc, 1, 0, 5, 1, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dc.Pixel(1, 0), BlackPixel);
    EXPECT_EQ(dc.Pixel(2, 0), RGB(255, 0, 0));
}

TEST(Blit, ShrinkingFollowsTheStretchMode)
{
    struct TCase {
        int Mode;
        COLORREF Expected;
    };
    // A white and a black pixel shrink to one. BLACKONWHITE combines them with AND, WHITEONBLACK
    // with OR, and HALFTONE averages 255 and 0 to 127.5, rounded to 128. For COLORONCOLOR the
    // centre 0.5 maps to 1.0 in the source, which is the black pixel 1.
    const TCase cases[] = {
        {BLACKONWHITE, BlackPixel},
        {WHITEONBLACK, WhitePixel},
        {COLORONCOLOR, BlackPixel}, // the pixel under the centre
        {HALFTONE, RGB(128, 128, 128)},
    };
    for (const TCase& c : cases) {
        TBitmapDC source(2, 1);
        SetPixel(source, 1, 0, BlackPixel);
        TBitmapDC dest(1, 1, RGB(1, 2, 3));
        // The call returns the mode it replaces, so this also checks the default of a new DC.
        EXPECT_EQ(SetStretchBltMode(dest, c.Mode), BLACKONWHITE);
        StretchBlt(dest, 0, 0, 1, 1, source, 0, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(dest.Pixel(0, 0), c.Expected) << c.Mode;
    }
}

TEST(Blit, MonochromeConversions)
{
    // A monochrome source paints its 0 bits in the text colour and its 1
    // bits in the background colour of the destination.
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateCompatibleBitmap(mono, 2, 1); // monochrome, like the DC
    ASSERT_EQ(BitmapData(bits)->Image.depth(), 1);
    HGDIOBJ old = SelectObject(mono, bits);
    // Sets only the first pixel to 1; the second is expected to be 0 still.
    PatBlt(mono, 0, 0, 1, 1, WHITENESS);
    TBitmapDC dest(2, 1);
    SetTextColor(dest, RGB(255, 0, 0));
    SetBkColor(dest, RGB(0, 0, 255));
    BitBlt(dest, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.Pixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.Pixel(1, 0), RGB(255, 0, 0));
    // Colour to monochrome: the source's background colour becomes white.
    TBitmapDC colour(2, 1, RGB(10, 20, 30));
    // The match is by exact colour, not brightness: the dark RGB(10, 20, 30) turns white because
    // it is the background colour, and anything else turns black.
    SetPixel(colour, 1, 0, RGB(1, 1, 1));
    SetBkColor(colour, RGB(10, 20, 30));
    BitBlt(mono, 0, 0, 2, 1, colour, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono, 0, 0), WhitePixel);
    EXPECT_EQ(GetPixel(mono, 1, 0), BlackPixel);
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(mono, old);
    DeleteObject(bits);
    DeleteDC(mono);
}

// A 32-bit DIB section DC holding one pixel given as B, G, R, A bytes.
struct TPixelDib {
    // The array reference accepts exactly four bytes. They are copied straight into the section's
    // memory because a COLORREF has no room for alpha.
    explicit TPixelDib(const Byte (&Bgra)[4])
    {
        BITMAPINFO info;
        info.bmiHeader.biWidth = 1;
        info.bmiHeader.biHeight = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::memcpy(bits, Bgra, 4);
        DC = CreateCompatibleDC(nullptr);
        Old = SelectObject(DC, Bitmap);
    }
    ~TPixelDib()
    {
        SelectObject(DC, Old);
        DeleteObject(Bitmap);
        DeleteDC(DC);
    }
    HDC DC;
    HBITMAP Bitmap;
    HGDIOBJ Old;
};

TEST(Blit, AlphaBlendArithmetic)
{
    struct TCase {
        const char* Name;
        Byte Source[4]; // B, G, R, A (premultiplied when per-pixel)
        COLORREF Dest;
        BLENDFUNCTION Blend;
        COLORREF Expected;
    };
    // The constant cases have a source alpha of 0 and no AC_SRC_ALPHA, so that byte must be
    // ignored: "constant opaque" still gives the full colour. {30, 20, 10} is blue first, hence
    // RGB(10, 20, 30).
    const TCase cases[] = {
        // Constant alpha: D = (S * SCA + D * (255 - SCA)) / 255, rounded.
        {"constant half over black",
         {255, 255, 255, 0},
         BlackPixel,
         {AC_SRC_OVER, 0, 128, 0},
         RGB(128, 128, 128)},
        {"constant half over white",
         {0, 0, 0, 0},
         WhitePixel,
         {AC_SRC_OVER, 0, 128, 0},
         RGB(127, 127, 127)},
        {"constant opaque", {30, 20, 10, 0}, WhitePixel, {AC_SRC_OVER, 0, 255, 0}, RGB(10, 20, 30)},
        {"constant clear", {30, 20, 10, 0}, WhitePixel, {AC_SRC_OVER, 0, 0, 0}, WhitePixel},
        // Per pixel: D = S + D * (255 - A) / 255 on premultiplied colours.
        {"per-pixel half",
         {0, 64, 128, 128},
         WhitePixel,
         {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA},
         RGB(255, 191, 127)},
        {"per-pixel transparent",
         {0, 0, 0, 0},
         RGB(9, 8, 7),
         {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA},
         RGB(9, 8, 7)},
        // Both: the source (alpha too) is first scaled by SCA.
        {"per-pixel and constant",
         {0, 64, 128, 128},
         WhitePixel,
         {AC_SRC_OVER, 0, 128, AC_SRC_ALPHA},
         RGB(255, 223, 191)},
    };
    for (const TCase& c : cases) {
        TPixelDib source(c.Source);
        // The destination is wider than the blend, so the left neighbour shows whether writing
        // stays within the rectangle.
        TBitmapDC dest(3, 1, c.Dest);
        EXPECT_TRUE(AlphaBlend(dest, 1, 0, 1, 1, source.DC, 0, 0, 1, 1, c.Blend)) << c.Name;
        EXPECT_EQ(dest.Pixel(1, 0), c.Expected) << c.Name;
        EXPECT_EQ(dest.Pixel(0, 0), c.Dest) << c.Name;
    }
}

TEST(Blit, AlphaBlendRefusesBadArguments)
{
    const Byte pixel[4] = {0, 0, 0, 255};
    TPixelDib source(pixel);
    TBitmapDC dest(4, 4);
    // This blend would be opaque with a black source, so if a refused call painted anyway, the
    // white count at the end would drop below 16.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
    EXPECT_FALSE(AlphaBlend(dest, 0, 0, -1, 1, source.DC, 0, 0, 1, 1, blend));
    EXPECT_FALSE(AlphaBlend(dest, 0, 0, 1, 1, source.DC, 0, 0, 2, 1, blend)); // off the source
    // The first field is the blend operation; AC_SRC_OVER is 0, so 1 is unknown.
    EXPECT_FALSE(AlphaBlend(dest, 0, 0, 1, 1, source.DC, 0, 0, 1, 1, {1, 0, 255, 0}));
    EXPECT_FALSE(AlphaBlend(dest, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, blend));
    EXPECT_EQ(dest.Count(WhitePixel), 16);
}

TEST(Blit, TransparentBltSkipsTheKeyColour)
{
    TBitmapDC source(3, 1, RGB(255, 0, 255));
    SetPixel(source, 1, 0, RGB(0, 128, 0));
    TBitmapDC dest(6, 2, RGB(1, 2, 3));
    EXPECT_TRUE(TransparentBlt(dest, 0, 0, 6, 2, source, 0, 0, 3, 1, RGB(255, 0, 255)));
    // Each source pixel becomes a 2x2 block, so the green middle one covers columns 2 and 3, and
    // the keyed ones leave the destination colour.
    EXPECT_EQ(dest.Map(0, 0, 6, 2, RGB(1, 2, 3)), (std::vector<std::string>{"..##..", "..##.."}));
}

TEST(Blit, DibSectionRowsAreBgrWithAConstantStride)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = 3;
    // A negative height makes the rows run from the top down, so memory row 0 is the top of the
    // image.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* bytes = static_cast<Byte*>(bits);
    EXPECT_EQ(bytes[0], 0); // new DIB sections are zero
    DIBSECTION ds;
    ASSERT_EQ(GetObject(bitmap, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12); // 9 bytes padded to 4
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Written through the pointer and read back through the DC, then the other way round below:
    // both must reach the same memory.
    bytes[0] = 0x11; // B, G, R of pixel (0, 0)
    bytes[1] = 0x22;
    bytes[2] = 0x33;
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x33, 0x22, 0x11));
    SetPixel(dc, 1, 1, RGB(1, 2, 3));
    // Pixel (1,1) starts one stride of 12 plus one pixel of 3 bytes in, with blue first.
    EXPECT_EQ(bytes[12 + 3], 3);
    EXPECT_EQ(bytes[12 + 4], 2);
    EXPECT_EQ(bytes[12 + 5], 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(Blit, BottomUpDibsCountRowsFromTheBottom)
{
    // Two rows of 1 pixel: memory row 0 (the bottom row) red, row 1 blue.
    const Byte memory[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    BITMAPINFO info;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 24;
    TBitmapDC dc(1, 2);
    // The return value is the number of scan lines, 2 here.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 2, 0, 0, 1, 2, memory, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(dc.Pixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.Pixel(0, 1), RGB(255, 0, 0));
    // The source rectangle's origin is the bottom-left corner.
    dc.Clear(WhitePixel);
    StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, memory, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(dc.Pixel(0, 0), RGB(255, 0, 0));
    dc.Clear(WhitePixel);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 2, 0, 0, 0, 2, memory, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(dc.Pixel(0, 1), RGB(255, 0, 0));
    // GetDIBits writes bottom-up rows too, 32 bits as B, G, R, A.
    Byte out[8] = {};
    BITMAPINFO query;
    query.bmiHeader.biWidth = 1;
    query.bmiHeader.biHeight = 2;
    query.bmiHeader.biBitCount = 32;
    // Rows are 4 bytes at this depth, so index 2 is red in the bottom row and index 4 is blue in
    // the top row.
    EXPECT_EQ(GetDIBits(dc, dc.Bitmap(), 0, 2, out, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[2], 255); // bottom row red
    EXPECT_EQ(out[4], 255); // top row blue
    // Bad headers are refused.
    info.bmiHeader.biBitCount = 7;
    // 7 is no valid bit depth, and a refused call reports 0 lines.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 2, 0, 0, 1, 2, memory, &info, DIB_RGB_COLORS, SRCCOPY), 0);
}

} // namespace
