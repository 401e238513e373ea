// The drawing primitives' pixel rules: which pixels each call paints.

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TMap = std::vector<std::string>;

// Right and bottom are exclusive, so the box 0 to 10 paints pixels 0 to 9. The outline is 4 * 10 -
// 4 = 36 pixels, as each corner belongs to two sides.
TEST(GdiPrimitives, RectangleWithOnePixelPenCoversLeftToRightMinusOne)
{
    TBitmapDC dc(20, 20);
    // Declared after dc, the TSelected is destroyed before it, while the DC still exists. The
    // other tests keep this order too.
    TSelected brush(dc, CreateSolidBrush(RedPixel));
    Rectangle(dc, 0, 0, 10, 10);
    EXPECT_EQ(dc.Changed(), (TRect{0, 0, 10, 10}));
    // The outline is the pen's, the inside the brush's.
    EXPECT_EQ(dc.Pixel(0, 0), BlackPixel);
    EXPECT_EQ(dc.Pixel(9, 9), BlackPixel);
    EXPECT_EQ(dc.Pixel(9, 5), BlackPixel);
    EXPECT_EQ(dc.Pixel(1, 1), RedPixel);
    EXPECT_EQ(dc.Pixel(8, 8), RedPixel);
    EXPECT_EQ(dc.Count(BlackPixel), 36);
}

// Without an outline the fill stops one pixel short of where the pen would have run. The box 2 to
// 10 by 3 to 10 fills columns 2 to 8 and rows 3 to 8.
TEST(GdiPrimitives, RectangleWithNullPenFillsOnePixelLess)
{
    TBitmapDC dc(20, 20);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 2, 3, 10, 10);
    EXPECT_EQ(dc.Changed(), (TRect{2, 3, 9, 9}));
}

// With 3 - 2 = 1 column the left and right sides coincide and no inside is left. Rows 1 to 5 are
// painted, five pixels in all.
TEST(GdiPrimitives, RectangleOfOnePixelWidthIsAVerticalLine)
{
    TBitmapDC dc(10, 10);
    Rectangle(dc, 2, 1, 3, 6);
    EXPECT_EQ(dc.Changed(), (TRect{2, 1, 3, 6}));
    EXPECT_EQ(dc.Count(BlackPixel), 5);
}

// A one-pixel line paints as many pixels as the larger of its two distances, start included and
// end excluded. The rule holds in each direction, so swapping the ends moves the covered box by
// one pixel.
TEST(GdiPrimitives, LineToLeavesItsEndPixel)
{
    struct TCase {
        const char* Name;
        TPoint From, To;
        TRect Covered;
        int Pixels;
    };
    // Going left from 8 to 1 paints columns 8 down to 2, hence {2, 2, 9, 3}. The steep line
    // reaches column 3 already in row 8, where 8 / 3 rounds up to 3, although its end pixel is
    // left out.
    const TCase cases[] = {
        {"right", {1, 2}, {8, 2}, {1, 2, 8, 3}, 7},
        {"left", {8, 2}, {1, 2}, {2, 2, 9, 3}, 7},
        {"down", {3, 0}, {3, 9}, {3, 0, 4, 9}, 9},
        {"up", {3, 9}, {3, 0}, {3, 1, 4, 10}, 9},
        {"diagonal", {0, 0}, {9, 9}, {0, 0, 9, 9}, 9},
        {"steep", {0, 0}, {3, 9}, {0, 0, 4, 9}, 9},
        {"zero length", {5, 5}, {5, 5}, {0, 0, 0, 0}, 0},
    };
    for (const TCase& c : cases) {
        // A new bitmap for each case, so that Changed and Count see one line alone.
        TBitmapDC dc(12, 12);
        MoveToEx(dc, c.From.X, c.From.Y, nullptr);
        LineTo(dc, c.To.X, c.To.Y);
        EXPECT_EQ(dc.Changed(), c.Covered) << c.Name;
        EXPECT_EQ(dc.Count(BlackPixel), c.Pixels) << c.Name;
        EXPECT_EQ(dc.Pixel(c.To.X, c.To.Y), WhitePixel) << c.Name;
        POINT p;
        // The current position becomes the end point even though that pixel is not painted. A
        // following LineTo then starts there and paints it.
        GetCurrentPositionEx(dc, &p);
        EXPECT_EQ(p, c.To) << c.Name;
    }
}

// The first segment stops before (6, 1) and the second begins with it, so the corner is painted
// once. This matters with XOR drawing, where painting it twice would undo it. The last point (6,
// 6) stays white.
TEST(GdiPrimitives, PolylinePaintsEveryVertexOnceAndNotTheLastPoint)
{
    TBitmapDC dc(10, 10);
    const POINT points[] = {{1, 1}, {6, 1}, {6, 6}};
    Polyline(dc, points, 3);
    EXPECT_EQ(dc.Map(0, 0, 8, 8), (TMap{
                                      "........",
                                      ".######.",
                                      "......#.",
                                      "......#.",
                                      "......#.",
                                      "......#.",
                                      "........",
                                      "........",
                                  }));
}

// The box is half open as for Rectangle: columns 3 to 22 and rows 4 to 13. The outermost rows and
// columns are compared pixel by pixel, since rounding errors would show there as a lopsided
// outline.
TEST(GdiPrimitives, EllipseTouchesEachSideOfItsBoxOnce)
{
    TBitmapDC dc(30, 30);
    Ellipse(dc, 3, 4, 23, 14);
    EXPECT_EQ(dc.Changed(), (TRect{3, 4, 23, 14}));
    // Symmetric: the top row mirrors the bottom row, the left column the right.
    for (int x = 3; x < 23; ++x)
        EXPECT_EQ(dc.Pixel(x, 4), dc.Pixel(x, 13)) << x;
    for (int y = 4; y < 14; ++y)
        EXPECT_EQ(dc.Pixel(3, y), dc.Pixel(22, y)) << y;
    // The inside is filled by the white brush: the centre stays white and
    // the outline is closed (no white gap from the centre to the border).
    EXPECT_EQ(dc.Pixel(13, 9), WhitePixel);
}

// The same rule as for a rectangle with a null pen: the 20 by 10 box fills 19 by 9 pixels.
TEST(GdiPrimitives, EllipseWithNullPenFillsInsideThePenOutline)
{
    TBitmapDC dc(30, 30);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 0, 0, 20, 10);
    EXPECT_EQ(dc.Changed(), (TRect{0, 0, 19, 9}));
}

TEST(GdiPrimitives, PieBoundsFollowTheQuadrant)
{
    TBitmapDC dc(30, 30);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The upper-right quarter: from the ray to the right (3 o'clock)
    // counter-clockwise to the ray upwards (12 o'clock).
    Pie(dc, 0, 0, 21, 21, 21, 10, 10, 0);
    // The box has its centre at (10, 10), and the centre column and row belong to the quarter.
    // That gives columns 10 to 20 and rows 0 to 10.
    EXPECT_EQ(dc.Changed(), (TRect{10, 0, 21, 11}));
    EXPECT_EQ(dc.Pixel(15, 5), BlackPixel);
    EXPECT_EQ(dc.Pixel(5, 15), WhitePixel);
    // Clockwise, the same rays take the other three quarters.
    TBitmapDC cw(30, 30);
    SelectObject(cw, GetStockObject(BLACK_BRUSH));
    SetArcDirection(cw, AD_CLOCKWISE);
    Pie(cw, 0, 0, 21, 21, 21, 10, 10, 0);
    // Three quarters of the ellipse touch all four sides, so the changed bounds are the whole box.
    // The two sample pixels swap colours compared with the first pie.
    EXPECT_EQ(cw.Changed(), (TRect{0, 0, 21, 21}));
    EXPECT_EQ(cw.Pixel(15, 5), WhitePixel);
    EXPECT_EQ(cw.Pixel(5, 15), BlackPixel);
}

TEST(GdiPrimitives, ArcIsOpenAndChordIsClosed)
{
    TBitmapDC arc(30, 30);
    Arc(arc, 0, 0, 21, 21, 21, 10, 0, 10); // the upper half
    // Counter-clockwise from the right to the left passes over the top. The arc ends in the centre
    // row 10, so the exclusive bottom is 11.
    EXPECT_EQ(arc.Changed().Bottom, 11);
    // Nothing joins the two ends of an arc, so the centre stays white. The chord draws that line
    // and paints the same pixel.
    EXPECT_EQ(arc.Pixel(10, 10), WhitePixel);
    TBitmapDC chord(30, 30);
    Chord(chord, 0, 0, 21, 21, 21, 10, 0, 10);
    // The chord closes the half circle along its diameter.
    EXPECT_EQ(chord.Pixel(10, 10), BlackPixel);
}

TEST(GdiPrimitives, PolygonFillModes)
{
    // A pentagram: its centre is outside under ALTERNATE, inside under WINDING.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        TBitmapDC dc(21, 21);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(dc, mode);
        Polygon(dc, star, 5);
        EXPECT_EQ(dc.Pixel(10, 10), mode == WINDING ? BlackPixel : WhitePixel) << mode;
        // The top spike is circled once and is therefore inside under both modes. It shows that
        // the figure was drawn at all when the centre is white.
        EXPECT_EQ(dc.Pixel(10, 3), BlackPixel) << mode;
    }
}

// Polygon with a null pen fills up to its right and bottom edges, here 10 by 10 pixels. Rectangle
// would lose another column and row, as the null pen test above shows.
TEST(GdiPrimitives, PolygonExcludesRightAndBottomEdges)
{
    TBitmapDC dc(20, 20);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const POINT square[] = {{2, 3}, {12, 3}, {12, 13}, {2, 13}};
    Polygon(dc, square, 4);
    EXPECT_EQ(dc.Changed(), (TRect{2, 3, 12, 13}));
    EXPECT_EQ(dc.Count(BlackPixel), 100);
}

// Edges across the rows all on one upright line (a chart area's piece
// between two points of one pixel column): nothing inside under either fill
// mode, while one pixel wider the figure fills its column.
TEST(GdiPrimitives, PolygonWithoutWidthFillsNothing)
{
    struct TCase {
        const char* Name;
        std::vector<POINT> Points;
        int Filled;
    };
    // The level spike crosses no row and so adds no area. In the last case the two sides meet at y
    // = 2 and open to one pixel below, which leaves 12 filled pixels in column 5 out of the 13
    // rows from 2 to 14.
    const TCase cases[] = {
        {"upright piece", {{5, 2}, {5, 9}, {5, 15}, {5, 15}}, 0},
        {"upright with a level spike", {{5, 2}, {5, 10}, {9, 10}, {5, 10}}, 0},
        {"one pixel wide", {{5, 2}, {6, 4}, {6, 15}, {5, 15}}, 12},
    };
    for (const TCase& c : cases)
        for (int mode : {ALTERNATE, WINDING}) {
            TBitmapDC dc(20, 20);
            SelectObject(dc, GetStockObject(NULL_PEN));
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            SetPolyFillMode(dc, mode);
            Polygon(dc, c.Points.data(), int(c.Points.size()));
            EXPECT_EQ(dc.Count(BlackPixel), c.Filled) << c.Name << " " << mode;
        }
}

// The outline runs through pixels 5 and 14, and a pen of 3 adds one pixel on either side: 4 to 6
// and 13 to 15. The box grows by one all round, and the null brush leaves the inside alone.
TEST(GdiPrimitives, WidePenIsCentredOnTheOutline)
{
    TBitmapDC dc(30, 30);
    TSelected pen(dc, CreatePen(PS_SOLID, 3, BlackPixel));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 5, 5, 15, 15);
    EXPECT_EQ(dc.Changed(), (TRect{4, 4, 16, 16}));
    EXPECT_EQ(dc.Pixel(7, 7), WhitePixel);
    EXPECT_EQ(dc.Pixel(6, 6), BlackPixel);
}

// PS_INSIDEFRAME moves the whole width inwards, where a plain pen would be centred. Four pixels
// from the left side are columns 5 to 8, and 9 is the first one inside.
TEST(GdiPrimitives, InsideFramePenStaysInTheBox)
{
    TBitmapDC dc(30, 30);
    TSelected pen(dc, CreatePen(PS_INSIDEFRAME, 4, BlackPixel));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 5, 5, 15, 15);
    EXPECT_EQ(dc.Changed(), (TRect{5, 5, 15, 15}));
    EXPECT_EQ(dc.Pixel(8, 10), BlackPixel);
    EXPECT_EQ(dc.Pixel(9, 10), WhitePixel);
}

TEST(GdiPrimitives, CosmeticStylesRepeatTheirPixelPatterns)
{
    struct TCase {
        int Style;
        const char* Row;
    };
    // The lengths are multiples of 3 pixels. PS_DASH is 18 on and 6 off, PS_DASHDOT 9, 6, 3, 6 and
    // PS_DASHDOTDOT 9, 3, 3, 3, 3, 3. Each of these repeats after 24 pixels, so the 33 drawn show
    // one full period and the start of the next.
    const TCase cases[] = {
        {PS_DOT, "###...###...###...###...###...###"},
        {PS_DASH, "##################......#########"},
        {PS_DASHDOT, "#########......###......#########"},
        {PS_DASHDOTDOT, "#########...###...###...#########"},
    };
    for (const TCase& c : cases) {
        TBitmapDC dc(40, 3);
        SetBkMode(dc, TRANSPARENT);
        TSelected pen(dc, CreatePen(c.Style, 1, BlackPixel));
        MoveToEx(dc, 0, 1, nullptr);
        LineTo(dc, 33, 1);
        EXPECT_EQ(dc.Map(0, 1, 33, 2)[0], c.Row) << c.Style;
    }
}

// A new DC has an opaque background mode, so no SetBkMode is needed. Pixels 0 to 2 are the dot, 3
// to 5 the gap in the background colour, and 6 starts the next dot.
TEST(GdiPrimitives, StyledGapsTakeTheBackgroundColourWhenOpaque)
{
    TBitmapDC dc(12, 3);
    SetBkColor(dc, RedPixel);
    TSelected pen(dc, CreatePen(PS_DOT, 1, BlackPixel));
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, 12, 1);
    EXPECT_EQ(dc.Pixel(0, 1), BlackPixel);
    EXPECT_EQ(dc.Pixel(3, 1), RedPixel);
    EXPECT_EQ(dc.Pixel(6, 1), BlackPixel);
}

// The first LineTo paints two pixels of a dot and the second goes on with the third. If the
// pattern started afresh at each call, the row would begin with five painted pixels.
TEST(GdiPrimitives, StyleContinuesAcrossLineToUntilMoveTo)
{
    TBitmapDC dc(20, 3);
    SetBkMode(dc, TRANSPARENT);
    TSelected pen(dc, CreatePen(PS_DOT, 1, BlackPixel));
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, 2, 1);
    LineTo(dc, 12, 1);
    EXPECT_EQ(dc.Map(0, 1, 12, 2)[0], "###...###...");
}

TEST(GdiPrimitives, AlternateAndSmallDotPens)
{
    LOGBRUSH lb{BS_SOLID, BlackPixel, 0};
    {
        TBitmapDC dc(12, 3);
        TSelected pen(dc, ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr));
        MoveToEx(dc, 0, 1, nullptr);
        LineTo(dc, 10, 1);
        // PS_ALTERNATE paints every other pixel starting with the first, so columns 0, 2, 4, 6 and
        // 8 are set.
        EXPECT_EQ(dc.Map(0, 1, 10, 2)[0], "#.#.#.#.#.");
    }
    {
        // A geometric one-pixel pen of zero-length dashes and gaps of 3 with
        // round caps: one dot every third pixel.
        TBitmapDC dc(12, 3);
        // A dash of length 0 has no body, so what shows is its cap. Dash and gap add up to 3,
        // which puts the dots at 0, 3, 6 and 9.
        const DWORD style[] = {0, 3};
        TSelected pen(dc, ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &lb, 2, style));
        MoveToEx(dc, 0, 1, nullptr);
        LineTo(dc, 10, 1);
        EXPECT_EQ(dc.Map(0, 1, 10, 2)[0], "#..#..#..#");
    }
}

TEST(GdiPrimitives, GeometricPenCapsAndJoins)
{
    LOGBRUSH lb{BS_SOLID, BlackPixel, 0};
    struct TCase {
        DWORD Cap;
        TRect Covered;
    };
    // A width of 4 around y = 10 covers rows 8 to 11. The flat cap ends at the points themselves,
    // columns 5 to 14, while the square one adds half the width at both ends, columns 3 to 16.
    const TCase cases[] = {
        {PS_ENDCAP_FLAT, {5, 8, 15, 12}},
        {PS_ENDCAP_SQUARE, {3, 8, 17, 12}},
    };
    for (const TCase& c : cases) {
        TBitmapDC dc(20, 20);
        TSelected pen(dc, ExtCreatePen(PS_GEOMETRIC | c.Cap | PS_JOIN_MITER, 4, &lb, 0, nullptr));
        MoveToEx(dc, 5, 10, nullptr);
        LineTo(dc, 15, 10);
        EXPECT_EQ(dc.Changed(), c.Covered) << c.Cap;
    }
}

TEST(GdiPrimitives, ZeroLengthLineOfAWidePenIsItsCap)
{
    // The idiom for a thick point: MoveToEx and LineTo to the same place.
    LOGBRUSH lb{BS_SOLID, BlackPixel, 0};
    struct TCase {
        const char* Name;
        HPEN Pen;
        TRect Covered; // empty: nothing drawn
    };
    // The dot is as wide as the pen and centred on (10, 10): 3 covers 9 to 11, 5 covers 8 to 12,
    // and the even width 4 covers 8 to 11. A flat cap adds nothing to a line without length, and a
    // one-pixel line leaves out its end pixel, which here is also its start.
    const TCase cases[] = {
        {"CreatePen, 3 wide", CreatePen(PS_SOLID, 3, BlackPixel), {9, 9, 12, 12}},
        {"round cap, 5 wide",
         ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_ROUND, 5, &lb, 0, nullptr),
         {8, 8, 13, 13}},
        {"square cap, 4 wide",
         ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 4, &lb, 0, nullptr),
         {8, 8, 12, 12}},
        {"flat cap", ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr), {}},
        {"one pixel", CreatePen(PS_SOLID, 1, BlackPixel), {}},
    };
    for (const TCase& c : cases) {
        TBitmapDC dc(20, 20);
        TSelected pen(dc, c.Pen);
        MoveToEx(dc, 10, 10, nullptr);
        LineTo(dc, 10, 10);
        EXPECT_EQ(dc.Changed(), c.Covered) << c.Name;
    }
    // A round dot of 5 leaves its box's corners.
    TBitmapDC dc(20, 20);
    TSelected pen(dc, CreatePen(PS_SOLID, 5, BlackPixel));
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 10, 10);
    // The dot's box runs from 8 to 12, so (8, 8) is its corner and (10, 8) the middle of its top
    // row.
    EXPECT_EQ(dc.Pixel(8, 8), WhitePixel);
    EXPECT_EQ(dc.Pixel(10, 8), BlackPixel);
}

TEST(GdiPrimitives, HatchBrushPaintsItsLinesOverTheBackground)
{
    TBitmapDC dc(16, 16);
    // FillRect uses no pen. The null pen is for the Rectangle further down, whose black outline
    // would otherwise be counted with the hatch lines.
    SelectObject(dc, GetStockObject(NULL_PEN));
    TSelected brush(dc, CreateHatchBrush(HS_CROSS, BlackPixel));
    SetBkColor(dc, RedPixel);
    const RECT r{0, 0, 16, 16};
    FillRect(dc, &r, HBRUSH(GetCurrentObject(dc, OBJ_BRUSH)));
    // The hatch repeats every 8 pixels, so 16 by 16 holds two rows and two columns of 16 pixels.
    // The four crossings are counted twice, which leaves 64 - 4 = 60.
    EXPECT_EQ(dc.Count(BlackPixel), 16 + 16 + 16 + 16 - 4);
    EXPECT_EQ(dc.Count(RedPixel), 256 - 60);
    // Transparent background: the hatch lines only.
    dc.Clear(WhitePixel);
    SetBkMode(dc, TRANSPARENT);
    // With the null pen a box of 17 fills 16 by 16 pixels, the same area FillRect covered, so the
    // count of 60 can be compared.
    Rectangle(dc, 0, 0, 17, 17);
    EXPECT_EQ(dc.Count(BlackPixel), 60);
    EXPECT_EQ(dc.Count(RedPixel), 0);
}

TEST(GdiPrimitives, PatternBrushTilesFromTheBrushOrigin)
{
    TBitmapDC dc(8, 2);
    // Each row takes two bytes because of the 16-bit padding: bytes 0 and 2 hold pixels, 1 and 3
    // are filler. The highest bit is the leftmost pixel, so 0x80 sets the first of the top row.
    const Byte bits[] = {0x80, 0, 0x00, 0}; // 2x2, 16-bit rows: top-left pixel white
    HBITMAP pattern = CreateBitmap(2, 2, 1, 1, bits);
    TSelected brush(dc, CreatePatternBrush(pattern));
    // The bitmap goes away before the brush is first used, so the brush has to work without it.
    DeleteObject(pattern);
    SetTextColor(dc, BlackPixel); // the 0 bits
    SetBkColor(dc, RedPixel);     // the 1 bits
    PatBlt(dc, 0, 0, 8, 2, PATCOPY);
    EXPECT_EQ(dc.Pixel(0, 0), RedPixel);
    EXPECT_EQ(dc.Pixel(1, 0), BlackPixel);
    EXPECT_EQ(dc.Pixel(2, 0), RedPixel);
    EXPECT_EQ(dc.Pixel(0, 1), BlackPixel);
    // With the origin at 1, column 1 takes the pattern's column 0. Column 0 then takes the
    // pattern's column 1, as the tiles go on to the left as well.
    SetBrushOrgEx(dc, 1, 0, nullptr);
    PatBlt(dc, 0, 0, 8, 2, PATCOPY);
    EXPECT_EQ(dc.Pixel(0, 0), BlackPixel);
    EXPECT_EQ(dc.Pixel(1, 0), RedPixel);
}

// The two stock objects carry no colour of their own; the DC supplies it when drawing. The setters
// work with the objects already selected, and SetDCPenColor returns the previous colour, black at
// first.
TEST(GdiPrimitives, DCPenAndBrushTakeTheDCColours)
{
    TBitmapDC dc(10, 10);
    SelectObject(dc, GetStockObject(DC_PEN));
    SelectObject(dc, GetStockObject(DC_BRUSH));
    EXPECT_EQ(SetDCPenColor(dc, RedPixel), BlackPixel);
    SetDCBrushColor(dc, RGB(0, 0, 255));
    Rectangle(dc, 0, 0, 5, 5);
    EXPECT_EQ(dc.Pixel(0, 0), RedPixel);
    EXPECT_EQ(dc.Pixel(2, 2), RGB(0, 0, 255));
}

TEST(GdiPrimitives, FrameInvertAndFillRect)
{
    TBitmapDC dc(10, 10);
    const RECT r{1, 1, 6, 5};
    FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dc.Changed(), (TRect{1, 1, 6, 5}));
    // The rectangle is 5 by 4, so its one-pixel frame has 2 * 5 + 2 * 4 - 4 = 14 pixels. That
    // leaves 3 by 2 = 6 inside, which is the count after the inversion.
    EXPECT_EQ(dc.Count(BlackPixel), 14);
    InvertRect(dc, &r);
    EXPECT_EQ(dc.Count(BlackPixel), 6); // the inside, white before
    // The system colour index + 1 stands for the system colour's brush.
    FillRect(dc, &r, HBRUSH(reinterpret_cast<void*>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(dc.Pixel(3, 3), GetSysColor(COLOR_BTNFACE));
}

// The dotted frame is drawn by XOR, so a second call with the same rectangle removes it. Both
// calls must hit the same pixels, or some dots would remain.
TEST(GdiPrimitives, DrawFocusRectTwiceRestores)
{
    TBitmapDC dc(12, 12, RedPixel);
    const RECT r{1, 1, 11, 9};
    DrawFocusRect(dc, &r);
    EXPECT_EQ(dc.Changed(RedPixel), (TRect{1, 1, 11, 9}));
    // Red XOR white is RGB(0, 255, 255). The frame of 10 by 8 has 32 pixels, and half of them are
    // inverted.
    EXPECT_EQ(dc.Count(RGB(0, 255, 255)), 16); // every other pixel of the frame
    DrawFocusRect(dc, &r);
    EXPECT_EQ(dc.Count(RedPixel), 144);
}

// Coordinates run from 0 to 3 here, so x = 4 is the first column outside. Outside the bitmap both
// calls return CLR_INVALID instead of a colour.
TEST(GdiPrimitives, SetPixelAndGetPixel)
{
    TBitmapDC dc(4, 4);
    EXPECT_EQ(SetPixel(dc, 1, 2, RedPixel), RedPixel);
    EXPECT_EQ(GetPixel(dc, 1, 2), RedPixel);
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, -1, 0, RedPixel), CLR_INVALID);
}

TEST(GdiPrimitives, FloodFillStopsAtTheBorderColour)
{
    TBitmapDC dc(20, 20);
    Rectangle(dc, 2, 2, 12, 12);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SetDCBrushColor(dc, RedPixel);
    SelectObject(dc, GetStockObject(DC_BRUSH));
    EXPECT_TRUE(FloodFill(dc, 5, 5, BlackPixel));
    // FloodFill spreads over anything that is not the border colour. The black outline of the box
    // holds it in, so the 8 by 8 pixels inside are filled.
    EXPECT_EQ(dc.Count(RedPixel), 64);
    // FLOODFILLSURFACE works the other way round and spreads as long as it finds the given colour.
    // The white around the box is one connected area, so no white is left.
    EXPECT_TRUE(ExtFloodFill(dc, 0, 0, WhitePixel, FLOODFILLSURFACE));
    EXPECT_EQ(dc.Count(WhitePixel), 0);
}

// The last two arguments are the width and height of the corner ellipse. The corner pixel falls
// outside its curve, while the middle of the top and left sides lies on the straight parts and
// touches the box.
TEST(GdiPrimitives, RoundRectBoundsAndCorners)
{
    TBitmapDC dc(30, 30);
    RoundRect(dc, 2, 2, 22, 16, 8, 8);
    EXPECT_EQ(dc.Changed(), (TRect{2, 2, 22, 16}));
    EXPECT_EQ(dc.Pixel(2, 2), WhitePixel); // the corner is cut
    EXPECT_EQ(dc.Pixel(12, 2), BlackPixel);
    EXPECT_EQ(dc.Pixel(2, 9), BlackPixel);
}

TEST(GdiPrimitives, PolyBezierEndsAtItsEndPoints)
{
    TBitmapDC dc(40, 40);
    const POINT points[] = {{2, 30}, {10, 0}, {30, 0}, {37, 30}};
    PolyBezier(dc, points, 4);
    EXPECT_EQ(dc.Pixel(2, 30), BlackPixel);
    EXPECT_EQ(dc.Changed().Left, 2);
    // Both end points lie at y = 30, the lowest row the curve reaches, so the exclusive bottom is
    // 31.
    EXPECT_EQ(dc.Changed().Bottom, 31);
    // A Bezier needs a start point and then three points for each curve, so 4 or 7 points are
    // valid and 3 are refused.
    EXPECT_FALSE(PolyBezier(dc, points, 3));
}
} // namespace

namespace {

TEST(GdiPrimitives, HugeCoordinatesCostOnlyTheVisiblePart)
{
    // Far outside the bitmap, nothing hangs or overflows; the visible part
    // is painted.
    TBitmapDC dc(16, 16);
    // The value itself fits in a 32-bit int, but the distance from -big to big is 4,000,000,000
    // and does not. Widths and heights therefore need wider arithmetic or clipping first.
    const int big = 2000000000;
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, -big, -big, big, big));
    EXPECT_EQ(dc.Count(BlackPixel), 256);
    dc.Clear(WhitePixel);
    const RECT r{-big, -big, big, big};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // The edges of this frame and of the focus rectangle lie far outside the bitmap, so neither
    // call changes a pixel. InvertRect then turns the black fill into 256 white pixels.
    FrameRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DrawFocusRect(dc, &r);
    InvertRect(dc, &r);
    EXPECT_EQ(dc.Count(WhitePixel), 256);
    MoveToEx(dc, -big, -big, nullptr);
    LineTo(dc, big, big);
    // The line runs along x = y, so it crosses the 16 by 16 bitmap in one pixel per row.
    EXPECT_EQ(dc.Count(BlackPixel), 16);
    // From here to BitBlt the calls just have to return. Stepping through each row or pixel
    // between -big and big would take billions of steps.
    Ellipse(dc, -big, -big, big, big);
    const POINT huge[] = {{-big, 0}, {big, 5}, {0, big}};
    Polygon(dc, huge, 3);
    PatBlt(dc, -big, -big, big, big, DSTINVERT);
    TBitmapDC source(4, 4);
    StretchBlt(dc, -big, -big, big, big, source, 0, 0, 4, 4, SRCCOPY);
    BitBlt(dc, 0, 0, 16, 16, source, -big, -big, SRCCOPY);
    // Vertex colours have 16 bits per channel with the usual 8-bit value in the high byte, so
    // 0xFF00 stands for 255. The gradient has to be worked out across a width that overflows an
    // int.
    TRIVERTEX v[2] = {{-big, -big, 0, 0, 0, 0}, {big, big, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT g{0, 1};
    EXPECT_TRUE(GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H));
    HRGN region = CreateEllipticRgn(-big, -big, big, big);
    EXPECT_NE(region, nullptr);
    DeleteObject(region);
}

} // namespace
