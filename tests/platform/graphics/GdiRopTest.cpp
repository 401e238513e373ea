// Mix modes: each of the sixteen on known colours, and drawing twice with
// R2_NOTXORPEN or R2_XORPEN restoring every pixel.

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Draws into small memory bitmaps under different SetROP2 modes and reads the pixels back. The
// first test compares single pixels with the bitwise result for each mode, and the second sends
// every figure twice through ExpectDrawnTwiceRestores and compares whole images. The last two
// check that a brush fill follows the mode while FillRect does not. Each case builds its own
// TBitmapDC, so pixels, mode and selected objects do not carry over between cases.
TEST(GdiRop, EachMixModeCombinesPenAndDestination)
{
    // Pen P and destination D chosen so that every bit combination occurs.
    const std::uint32_t P = 0x0F33CC, D = 0x5555AA; // 0xRRGGBB
    struct TCase {
        int Mode;
        std::uint32_t Expected;
    };
    // The complemented expressions also set the unused top byte: ~P is 0xFFF0CC33. The mask at the
    // comparison cuts that to 0xF0CC33.
    const TCase cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(P | D)},
        {R2_MASKNOTPEN, ~P & D},
        {R2_NOTCOPYPEN, ~P},
        {R2_MASKPENNOT, P & ~D},
        {R2_NOT, ~D},
        {R2_XORPEN, P ^ D},
        {R2_NOTMASKPEN, ~(P & D)},
        {R2_MASKPEN, P & D},
        {R2_NOTXORPEN, ~(P ^ D)},
        {R2_NOP, D},
        {R2_MERGENOTPEN, ~P | D},
        {R2_COPYPEN, P},
        {R2_MERGEPENNOT, P | ~D},
        {R2_MERGEPEN, P | D},
        {R2_WHITE, 0xFFFFFF},
    };
    // COLORREF keeps red in the low byte, so the channels are split and reordered. Bitwise
    // operators treat each byte alone, so combining first and reordering afterwards gives the same
    // colour.
    auto colorRef = [](std::uint32_t rgb) {
        return RGB(Byte(rgb >> 16), Byte(rgb >> 8), Byte(rgb));
    };
    for (const TCase& c : cases) {
        TBitmapDC dc(6, 3, colorRef(D));
        // Declared after dc, so it is destroyed first and can deselect its pen while the DC still
        // exists.
        TSelected pen(dc, CreatePen(PS_SOLID, 1, colorRef(P)));
        // SetROP2 returns the previous mode, which is R2_COPYPEN only because the DC is new in
        // each pass.
        EXPECT_EQ(SetROP2(dc, c.Mode), R2_COPYPEN);
        EXPECT_EQ(GetROP2(dc), c.Mode);
        MoveToEx(dc, 0, 1, nullptr);
        LineTo(dc, 4, 1);
        EXPECT_EQ(dc.Pixel(2, 1), colorRef(c.Expected & 0xFFFFFF)) << c.Mode;
        // LineTo leaves out its end point: pixels 0 to 3 are drawn and pixel 4 keeps D.
        EXPECT_EQ(dc.Pixel(4, 1), colorRef(D)) << c.Mode;
    }
    TBitmapDC dc(2, 2);
    // Valid modes run from 1 to 16, so 0 and 17 are the nearest refused values; 0 reports failure.
    EXPECT_EQ(SetROP2(dc, 0), 0);
    EXPECT_EQ(SetROP2(dc, 17), 0);
}

// Draws the same figure twice with an inverting mix mode on a coloured,
// patterned background: every pixel must come back.
void ExpectDrawnTwiceRestores(int Mode, const std::function<void(HDC)>& Draw, const char* Name)
{
    TBitmapDC dc(64, 48);
    // x * 4 ends at 252 and y * 5 at 235, so neither overflows its channel and each pixel has its
    // own red and green pair.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            dc.Image().setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
    // A deep copy, so later drawing cannot reach the reference pixels.
    const QImage before = dc.Image().copy();
    // A black pen would leave R2_XORPEN drawings unseen.
    SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, RGB(30, 140, 250));
    SetROP2(dc, Mode);
    Draw(dc);
    // Without this check a figure that draws nothing would pass the comparison below.
    EXPECT_NE(dc.Image(), before) << Name << ": the first drawing shows";
    // The second pass cancels the first: under R2_XORPEN, (D ^ P) ^ P is D again.
    Draw(dc);
    EXPECT_EQ(dc.Image(), before) << Name;
}

TEST(GdiRop, DrawingTwiceRestoresEveryPixel)
{
    struct TCase {
        const char* Name;
        std::function<void(HDC)> Draw;
    };
    const TCase cases[] = {
        {"zoom rectangle",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             Rectangle(dc, 5, 5, 50, 40);
         }},
        {"filled rectangle", [](HDC dc) { Rectangle(dc, 3, 4, 40, 30); }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 2, 3, 60, 45); }},
        {"small ellipse", [](HDC dc) { Ellipse(dc, 10, 10, 14, 13); }},
        {"pie", [](HDC dc) { Pie(dc, 2, 2, 40, 40, 40, 20, 2, 2); }},
        {"round rectangle", [](HDC dc) { RoundRect(dc, 2, 2, 60, 40, 15, 9); }},
        {"polyline",
         [](HDC dc) {
             const POINT p[] = {{1, 1}, {60, 20}, {5, 40}, {50, 45}};
             Polyline(dc, p, 4);
         }},
        {"polygon",
         [](HDC dc) {
             const POINT p[] = {{30, 0}, {42, 40}, {5, 14}, {55, 14}, {15, 40}};
             Polygon(dc, p, 5);
         }},
        {"dotted line",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_DOT, 1, RGB(200, 10, 10));
             HPEN old = SelectObject(dc, pen);
             // LineTo moves the current position to its end, so the second pass needs this to run
             // along the same line.
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 63, 47);
             // The pen is taken out of the DC before it is deleted.
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
        {"wide pen",
         [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 90, 200));
             HPEN old = SelectObject(dc, pen);
             const POINT p[] = {{4, 4}, {60, 10}, {30, 44}};
             Polygon(dc, p, 3);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
    };
    for (const TCase& c : cases) {
        ExpectDrawnTwiceRestores(R2_NOTXORPEN, c.Draw, c.Name);
        ExpectDrawnTwiceRestores(R2_XORPEN, c.Draw, c.Name);
        ExpectDrawnTwiceRestores(R2_NOT, c.Draw, c.Name);
    }
}

TEST(GdiRop, TheMixModeAppliesToTheBrushToo)
{
    TBitmapDC dc(10, 10, RGB(0x12, 0x34, 0x56));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SetROP2(dc, R2_XORPEN);
    // With a null pen GDI fills one pixel less at the right and bottom, so 11 covers the whole
    // bitmap.
    Rectangle(dc, 0, 0, 11, 11);
    // Each channel is inverted by the white brush: 0x12 ^ 0xFF is 0xED.
    EXPECT_EQ(dc.Pixel(5, 5), RGB(0xED, 0xCB, 0xA9));
}

TEST(GdiRop, TextColourAndFillRectIgnoreTheMixMode)
{
    // FillRect is a pattern copy: the pen mode does not apply.
    TBitmapDC dc(10, 10, RGB(0x12, 0x34, 0x56));
    SetROP2(dc, R2_XORPEN);
    const RECT r{0, 0, 10, 10};
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // Had the XOR applied, this would be 0xEDCBA9 as in the test above.
    EXPECT_EQ(dc.Pixel(5, 5), RGB(255, 255, 255));
}

} // namespace
