// Regions and clipping: shapes, combination in each mode, the clip region
// of a DC and what drawing does inside and outside it.

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Owns a region for a test.
struct TRegion {
    // Takes ownership of the handle. Keep one TRegion per handle, because the destructor deletes
    // it.
    explicit TRegion(HRGN R) : Handle(R) {}
    ~TRegion() { DeleteObject(Handle); }
    // Lets a TRegion be passed straight to the region calls. The handle is only lent and ends with
    // the TRegion.
    operator HRGN() const { return Handle; }
    HRGN Handle;
};

TRect Box(HRGN Region)
{
    RECT r;
    GetRgnBox(Region, &r);
    return r;
}

TEST(RegionClip, ShapesAndTheirBoxes)
{
    TRegion rect(CreateRectRgn(10, 20, 0, 5)); // corners in any order
    EXPECT_EQ(Box(rect), (TRect{0, 5, 10, 20}));
    EXPECT_TRUE(PtInRegion(rect, 0, 5));
    EXPECT_FALSE(PtInRegion(rect, 10, 5)); // right and bottom exclusive
    // Elliptic and rounded regions cover what a null-pen fill covers: one
    // pixel less on the right and bottom.
    TRegion ellipse(CreateEllipticRgn(0, 0, 20, 10));
    EXPECT_EQ(Box(ellipse), (TRect{0, 0, 19, 9}));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    EXPECT_TRUE(PtInRegion(ellipse, 9, 4));
    TRegion round(CreateRoundRectRgn(0, 0, 30, 20, 10, 10));
    EXPECT_EQ(Box(round), (TRect{0, 0, 29, 19}));
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    // The corner ellipses are 10 wide, so they take up 5 pixels at each end of the top edge, and x
    // 15 lies on its straight part.
    EXPECT_TRUE(PtInRegion(round, 15, 0));
    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    TRegion polygon(CreatePolygonRgn(triangle, 3, ALTERNATE));
    EXPECT_EQ(Box(polygon), (TRect{0, 0, 10, 10}));
    // The slanted edge is x + y = 10: (1,8) lies inside it, (8,8) well outside.
    EXPECT_TRUE(PtInRegion(polygon, 1, 8));
    EXPECT_FALSE(PtInRegion(polygon, 8, 8));
    // Left equals right, so the region is valid but covers nothing. It reports NULLREGION, while a
    // missing rectangle is an error.
    TRegion empty(CreateRectRgn(5, 5, 5, 9));
    EXPECT_EQ(GetRgnBox(empty, nullptr), ERROR);
    RECT r;
    EXPECT_EQ(GetRgnBox(empty, &r), NULLREGION);
}

TEST(RegionClip, CombineInEachMode)
{
    // The three points tell the modes apart: (5,5) lies only in A, (15,15) in both, and (25,5) in
    // neither, though it is inside the box of the union.
    struct TCase {
        int Mode;
        int Type;
        TRect Box;
        bool In5x5, In15x15, In25x5;
    };
    // A = (0,0)-(20,20), B = (10,10)-(30,30)
    const TCase cases[] = {
        {RGN_AND, SIMPLEREGION, {10, 10, 20, 20}, false, true, false},
        {RGN_OR, COMPLEXREGION, {0, 0, 30, 30}, true, true, false},
        {RGN_XOR, COMPLEXREGION, {0, 0, 30, 30}, true, false, false},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 20, 20}, true, false, false},
        {RGN_COPY, SIMPLEREGION, {0, 0, 20, 20}, true, true, false},
    };
    for (const TCase& c : cases) {
        TRegion a(CreateRectRgn(0, 0, 20, 20)), b(CreateRectRgn(10, 10, 30, 30));
        // CombineRgn writes into an existing region, so an empty one is made first.
        TRegion dest(CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(CombineRgn(dest, a, b, c.Mode), c.Type) << c.Mode;
        EXPECT_EQ(Box(dest), c.Box) << c.Mode;
        EXPECT_EQ(PtInRegion(dest, 5, 5) != FALSE, c.In5x5) << c.Mode;
        EXPECT_EQ(PtInRegion(dest, 15, 15) != FALSE, c.In15x15) << c.Mode;
        EXPECT_EQ(PtInRegion(dest, 25, 5) != FALSE, c.In25x5) << c.Mode;
    }
    TRegion a(CreateRectRgn(0, 0, 1, 1));
    // Only RGN_COPY works without a second source. The destination may be the source itself.
    EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), ERROR);
    EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_COPY), SIMPLEREGION);
}

TEST(RegionClip, EqualOffsetAndRectInRegion)
{
    TRegion a(CreateRectRgn(0, 0, 10, 10));
    TRegion b(CreateRectRgn(0, 0, 5, 10));
    TRegion c(CreateRectRgn(5, 0, 10, 10));
    TRegion sum(CreateRectRgn(0, 0, 0, 0));
    // The halves meet at x 5 and join without a gap. EqualRgn compares the area covered, not how
    // it was put together.
    CombineRgn(sum, b, c, RGN_OR);
    EXPECT_TRUE(EqualRgn(a, sum));
    EXPECT_EQ(OffsetRgn(sum, 3, 4), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(a, sum));
    EXPECT_EQ(Box(sum), (TRect{3, 4, 13, 14}));
    // The region is now (3,4)-(13,14). The first rectangle shares just the pixel (12,13) with it;
    // the second starts at x 13 and ends at y 4, both exclusive edges, so it shares none.
    const RECT inside{12, 13, 20, 20}, outside{13, 0, 20, 4};
    EXPECT_TRUE(RectInRegion(sum, &inside));
    EXPECT_FALSE(RectInRegion(sum, &outside));
    // Adding this offset to the right edge at 13 would overflow a 32-bit coordinate, so the move
    // is refused.
    EXPECT_EQ(OffsetRgn(sum, 0x7FFFFFFF, 0), ERROR);
}

// Fills the whole bitmap black through the clip and answers the map.
std::vector<std::string> PaintThroughClip(TBitmapDC& dc)
{
    // The rectangle and the map assume a bitmap of 8 by 6, the size the callers create.
    const RECT all{0, 0, 8, 6};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    return dc.Map(0, 0, 8, 6);
}

TEST(RegionClip, DrawingHonoursTheClipCombinedInEachMode)
{
    using TMap = std::vector<std::string>;
    struct TCase {
        int Mode;
        TMap Expected;
    };
    // The clip starts as (1,1)-(5,4); the region is (3,2)-(7,5).
    const TCase cases[] = {
        {RGN_AND, {"........", "........", "...##...", "...##...", "........", "........"}},
        {RGN_OR, {"........", ".####...", ".######.", ".######.", "...####.", "........"}},
        {RGN_XOR, {"........", ".####...", ".##..##.", ".##..##.", "...####.", "........"}},
        {RGN_DIFF, {"........", ".####...", ".##.....", ".##.....", "........", "........"}},
        {RGN_COPY, {"........", "........", "...####.", "...####.", "...####.", "........"}},
    };
    for (const TCase& c : cases) {
        // Each case needs a new DC, since both the clip and the black pixels would carry over.
        TBitmapDC dc(8, 6);
        TRegion start(CreateRectRgn(1, 1, 5, 4));
        SelectClipRgn(dc, start);
        TRegion region(CreateRectRgn(3, 2, 7, 5));
        // The two rectangles overlap in (3,2)-(5,4). RGN_AND keeps just those four pixels, while
        // RGN_XOR leaves them as a hole.
        ExtSelectClipRgn(dc, region, c.Mode);
        EXPECT_EQ(PaintThroughClip(dc), c.Expected) << c.Mode;
    }
}

TEST(RegionClip, WithoutAClipTheWholeSurfaceCombines)
{
    TBitmapDC dc(8, 6);
    TRegion region(CreateRectRgn(2, 2, 6, 4));
    // With no clip set, the whole surface (0,0)-(8,6) stands in as the first operand, so RGN_DIFF
    // cuts a hole in it.
    EXPECT_EQ(ExtSelectClipRgn(dc, region, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(PaintThroughClip(dc), (std::vector<std::string>{"########", "########", "##....##",
                                                              "##....##", "########", "########"}));
}

TEST(RegionClip, GetClipRgnAnswersZeroWithoutAClip)
{
    TBitmapDC dc(20, 20);
    TRegion out(CreateRectRgn(0, 0, 0, 0));
    // The result is 0 without a clip, 1 when the clip was copied into the region, and -1 on an
    // error such as a null region.
    EXPECT_EQ(GetClipRgn(dc, out), 0);
    TRegion clip(CreateEllipticRgn(0, 0, 10, 10));
    SelectClipRgn(dc, clip);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    EXPECT_TRUE(EqualRgn(out, clip));
    // The DC keeps a copy: changing the caller's region changes nothing.
    OffsetRgn(clip, 5, 5);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    EXPECT_FALSE(EqualRgn(out, clip));
    // A null region removes the clip; what remains is the whole surface, a single rectangle.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(dc, out), 0);
    EXPECT_EQ(GetClipRgn(dc, nullptr), -1);
}

TEST(RegionClip, ClipRectanglesBoxAndVisibility)
{
    TBitmapDC dc(40, 30);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (TRect{0, 0, 40, 30}));
    IntersectClipRect(dc, 5, 5, 25, 20);
    // Cuts out the columns 10 to 14 and splits the clip in two. The box stays the same because the
    // outer edges do not move.
    ExcludeClipRect(dc, 10, 0, 15, 30);
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box, (TRect{5, 5, 25, 20}));
    EXPECT_TRUE(PtVisible(dc, 5, 5));
    EXPECT_FALSE(PtVisible(dc, 12, 10));
    EXPECT_FALSE(PtVisible(dc, 25, 10));
    // The first rectangle is exactly the part cut out. The second reaches the clip only at pixel
    // (5,5), which is enough to be visible.
    const RECT hidden{10, 5, 15, 20}, shown{0, 0, 6, 6};
    EXPECT_FALSE(RectVisible(dc, &hidden));
    EXPECT_TRUE(RectVisible(dc, &shown));
    // The primitives honour it too.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 40, 30);
    EXPECT_EQ(dc.Changed(), (TRect{5, 5, 25, 20}));
    EXPECT_EQ(dc.Pixel(12, 10), WhitePixel);
    // A clipped pixel is not set, and the call answers CLR_INVALID instead of a colour.
    EXPECT_EQ(SetPixel(dc, 12, 10, BlackPixel), CLR_INVALID);
    // SaveDC keeps the clip; RestoreDC brings it back.
    const int saved = SaveDC(dc);
    // Drops the clip after the save, so that the point hidden again below proves RestoreDC brought
    // it back.
    SelectClipRgn(dc, nullptr);
    EXPECT_TRUE(PtVisible(dc, 12, 10));
    RestoreDC(dc, saved);
    EXPECT_FALSE(PtVisible(dc, 12, 10));
}

TEST(RegionClip, ClipPathAndElliptic)
{
    TBitmapDC dc(20, 20);
    TRegion ellipse(CreateEllipticRgn(0, 0, 20, 20));
    SelectClipRgn(dc, ellipse);
    const RECT all{0, 0, 20, 20};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dc.Pixel(0, 0), WhitePixel);
    EXPECT_EQ(dc.Pixel(10, 10), BlackPixel);
    // The elliptic region itself stops one pixel short on the right and bottom, so a fill of the
    // full 20 by 20 ends at 19.
    EXPECT_EQ(dc.Changed(), (TRect{0, 0, 19, 19}));
}

TEST(RegionClip, FillFrameAndInvertRegions)
{
    TBitmapDC dc(12, 12);
    TRegion r(CreateRectRgn(2, 2, 10, 10));
    // The frame is 2 wide at the sides and 1 high at top and bottom, drawn inside the region. Of
    // its 8 * 8 = 64 pixels the inside keeps 4 * 6 = 24, so the frame has 40.
    FrameRgn(dc, r, HBRUSH(GetStockObject(BLACK_BRUSH)), 2, 1);
    EXPECT_EQ(dc.Map(0, 0, 12, 4)[1], "............");
    EXPECT_EQ(dc.Map(0, 0, 12, 4)[2], "..########..");
    EXPECT_EQ(dc.Map(0, 0, 12, 4)[3], "..##....##..");
    InvertRgn(dc, r);
    EXPECT_EQ(dc.Count(BlackPixel), 64 - 40); // the frame turned white, the inside black
    FillRgn(dc, r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(dc.Count(BlackPixel), 0);
}

} // namespace
