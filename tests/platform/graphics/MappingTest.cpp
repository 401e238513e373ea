// Mapping modes, window and viewport origins and extents (negative
// extents mirror), the world transform and drawing through them.

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test sets up a new memory bitmap DC, changes its mapping state, then compares converted
// points or the pixels a drawing call touched. ToDevice and ToLogical turn the in-place
// conversions of LPtoDP and DPtoLP into single expressions for one point. All mapping state lives
// in the DC, so order matters: the map mode is set before the extents, and a world transform is
// accepted only after the advanced graphics mode is on.
TPoint ToDevice(HDC DC, int X, int Y)
{
    POINT p{X, Y};
    LPtoDP(DC, &p, 1);
    return p;
}

TPoint ToLogical(HDC DC, int X, int Y)
{
    POINT p{X, Y};
    DPtoLP(DC, &p, 1);
    return p;
}

TEST(Mapping, AnisotropicWithNegativeExtentsMirrors)
{
    struct TCase {
        const char* Name;
        TSize WindowExt, ViewportExt;
        TPoint ViewportOrg;
        TPoint Logical, Device;
    };
    // Device = (logical - window origin) * viewport extent / window extent + viewport origin. For
    // "both mirrored", x is 1 * -20 / 10 + 100 = 98 and y is 1 * -30 / 10 + 100 = 97. For "halves
    // round away", 1.5 becomes 2 and -1.5 becomes -2.
    const TCase cases[] = {
        {"y up", {100, 100}, {50, -50}, {0, 50}, {100, 100}, {50, 0}},
        {"y up origin", {100, 100}, {50, -50}, {0, 50}, {0, 0}, {0, 50}},
        {"x mirrored", {100, 100}, {-100, 100}, {99, 0}, {10, 5}, {89, 5}},
        {"both mirrored", {10, 10}, {-20, -30}, {100, 100}, {1, 1}, {98, 97}},
        {"halves round away", {2, 2}, {1, 1}, {0, 0}, {3, -3}, {2, -2}},
    };
    for (const TCase& c : cases) {
        TBitmapDC dc(10, 10);
        // SetMapMode returns the previous mode, so this also checks that a new DC starts in
        // MM_TEXT. It must come before the extents, which MM_TEXT ignores.
        EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
        SetWindowExtEx(dc, c.WindowExt.cx, c.WindowExt.cy, nullptr);
        SetViewportExtEx(dc, c.ViewportExt.cx, c.ViewportExt.cy, nullptr);
        SetViewportOrgEx(dc, c.ViewportOrg.X, c.ViewportOrg.Y, nullptr);
        EXPECT_EQ(ToDevice(dc, c.Logical.X, c.Logical.Y), c.Device) << c.Name;
    }
}

TEST(Mapping, DeviceToLogicalInvertsTheMapping)
{
    TBitmapDC dc(10, 10);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 7, -3, nullptr);
    SetWindowExtEx(dc, 250, 250, nullptr);
    SetViewportExtEx(dc, 500, -1000, nullptr);
    SetViewportOrgEx(dc, 40, 90, nullptr);
    // The scales are the whole numbers 2 and -4, so no rounding can spoil the way back. For (100,
    // 200), x is (100 - 7) * 2 + 40 = 226 and y is (200 + 3) * -4 + 90 = -722.
    for (TPoint p : {TPoint{0, 0}, TPoint{100, 200}, TPoint{-50, 60}}) {
        const TPoint d = ToDevice(dc, p.X, p.Y);
        EXPECT_EQ(ToLogical(dc, d.X, d.Y), p);
    }
}

TEST(Mapping, RectangleUnderAMirroredMappingKeepsItsSize)
{
    TBitmapDC dc(60, 60);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 50, -50, nullptr);
    SetViewportOrgEx(dc, 0, 50, nullptr);
    // Logical y 10 maps to 45 and y 90 to 5, so top and bottom arrive swapped. They have to be put
    // in order before the right and bottom edges are left out, or the result would shift by a
    // pixel.
    Rectangle(dc, 10, 10, 90, 90);
    EXPECT_EQ(dc.Changed(), (TRect{5, 5, 45, 45}));
    // A line keeps the rule "end point excluded" in device units.
    dc.Clear(RGB(255, 255, 255));
    MoveToEx(dc, 0, 20, nullptr);
    // The end point maps to x 10 on row 40, so the last pixel painted is x 9.
    LineTo(dc, 20, 20);
    EXPECT_EQ(dc.Changed(), (TRect{0, 40, 10, 41}));
}

TEST(Mapping, FixedModesFollowTheResolutionWithYUp)
{
    TBitmapDC dc(10, 10);
    SetMapMode(dc, MM_LOMETRIC);
    EXPECT_EQ(ToDevice(dc, 254, -254), (TPoint{96, 96})); // one inch at 96 ppi
    SetMapMode(dc, MM_HIENGLISH);
    // One unit is 0.001 inch, so 500 units are 48 pixels, negative because y points up.
    EXPECT_EQ(ToDevice(dc, 1000, 500), (TPoint{96, -48}));
    SetMapMode(dc, MM_TWIPS);
    EXPECT_EQ(ToDevice(dc, 1440, 0), (TPoint{96, 0}));
    // Extents are fixed: setting them changes nothing.
    SetWindowExtEx(dc, 1, 1, nullptr);
    EXPECT_EQ(ToDevice(dc, 1440, 0), (TPoint{96, 0}));
    SetMapMode(dc, MM_TEXT);
    SetWindowExtEx(dc, 5, 5, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    // MM_TEXT ignores extents as well, so one unit stays one pixel.
    EXPECT_EQ(ToDevice(dc, 7, 8), (TPoint{7, 8}));
}

TEST(Mapping, IsotropicShrinksTheLargerViewportScale)
{
    TBitmapDC dc(10, 10);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 100, 50, nullptr);
    // The window extent has to be set first, because the viewport is adjusted against it here. The
    // requested scales are 200/100 = 2 and 400/50 = 8; the larger drops to 2, giving 50 * 2 = 100
    // with the sign kept.
    SetViewportExtEx(dc, 200, -400, nullptr);
    SIZE e;
    GetViewportExtEx(dc, &e);
    EXPECT_EQ(e, (TSize{200, -100}));
    EXPECT_EQ(ToDevice(dc, 100, 50), (TPoint{200, -100}));
}

TEST(Mapping, OriginsOffsetLogicalUnits)
{
    TBitmapDC dc(40, 40);
    SetWindowOrgEx(dc, 10, 10, nullptr);
    OffsetWindowOrgEx(dc, 5, 0, nullptr);
    POINT org;
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org, (TPoint{15, 10}));
    EXPECT_EQ(ToDevice(dc, 15, 10), (TPoint{0, 0}));
    SetViewportOrgEx(dc, 3, 4, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 15, 10, 20, 15);
    EXPECT_EQ(dc.Changed(), (TRect{3, 4, 8, 9}));
    RECT box;
    // The clip box is answered in logical units: device (0,0) is (0 - 3 + 15, 0 - 4 + 10) = (12,
    // 6), and the far corner lies 40 further each way.
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (TRect{12, 6, 52, 46}));
}

TEST(Mapping, WorldTransformNeedsTheAdvancedMode)
{
    TBitmapDC dc(60, 60);
    XFORM scale{2, 0, 0, 2, 10, 0};
    EXPECT_FALSE(SetWorldTransform(dc, &scale));
    EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_TRUE(SetWorldTransform(dc, &scale));
    EXPECT_EQ(ToDevice(dc, 5, 5), (TPoint{20, 10}));
    // The world transform comes before the page mapping.
    SetViewportOrgEx(dc, 0, 1, nullptr);
    // The viewport origin adds 1 after the scaling. Added before it, y would come out as 12.
    EXPECT_EQ(ToDevice(dc, 5, 5), (TPoint{20, 11}));
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // Left-multiplying applies the new transform first.
    XFORM shift{1, 0, 0, 1, 1, 0};
    EXPECT_TRUE(ModifyWorldTransform(dc, &shift, MWT_LEFTMULTIPLY));
    // Shift first, then scale: (5 + 1) * 2 + 10 = 22. The other order would give 21.
    EXPECT_EQ(ToDevice(dc, 5, 5), (TPoint{22, 10}));
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0); // not with a transform set
    XFORM singular{0, 0, 0, 0, 0, 0};
    // A matrix with determinant zero has no inverse, so it is refused.
    EXPECT_FALSE(SetWorldTransform(dc, &singular));
    EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST(Mapping, AdvancedModeRectanglesIncludeRightAndBottom)
{
    TBitmapDC dc(20, 20);
    SetGraphicsMode(dc, GM_ADVANCED);
    Rectangle(dc, 2, 2, 10, 10);
    EXPECT_EQ(dc.Changed(), (TRect{2, 2, 11, 11}));
}

TEST(Mapping, RotatedRectangleIsAPolygon)
{
    TBitmapDC dc(60, 60);
    SetGraphicsMode(dc, GM_ADVANCED);
    // 90 degrees clockwise on the screen about the origin, then moved.
    XFORM rotate{0, 1, -1, 0, 40, 10};
    SetWorldTransform(dc, &rotate);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 20, 10);
    const TRect changed = dc.Changed();
    EXPECT_EQ(changed.Width(), 11);
    EXPECT_EQ(changed.Height(), 21);
}

TEST(Mapping, PenWidthScalesWithTheMapping)
{
    TBitmapDC dc(40, 40);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    TSelected pen(dc, CreatePen(PS_SOLID, 2, BlackPixel));
    MoveToEx(dc, 2, 10, nullptr);
    LineTo(dc, 15, 10);
    // Four device pixels wide, round ends.
    int rows = 0;
    // The line runs from device x 4 to 30, so column 15 is clear of the round ends and shows the
    // plain width of 2 * 2 pixels.
    for (int y = 0; y < 40; ++y)
        rows += dc.Pixel(15, y) == BlackPixel;
    EXPECT_EQ(rows, 4);
}

} // namespace
