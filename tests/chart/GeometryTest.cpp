// The integer geometry helpers of the canvas unit.

#include "chart/TeCanvas/Geometry.h"

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <vector>

// Checks rectangle, polygon and winding helpers against small tables of worked inputs and results.
// The tests share no state and can run in any order. Polygons are passed as a pointer and the
// highest index, so 0 stands for one point and -1 for an empty polygon. Edge rules differ between
// helpers, and the tables pin them down: PointInRect counts all four edges, PolygonInPolygon only
// some.
TEST(GeometryTest, OrientRectangleSwapsOnlyReversedPairs)
{
    // The x pair and the y pair are ordered independently: {10, 5, 0, 20} has only its x values
    // swapped.
    const struct {
        TRect In;
        TRect Out;
    } cases[] = {
        {{10, 20, 0, 5}, {0, 5, 10, 20}},
        {{0, 5, 10, 20}, {0, 5, 10, 20}},
        {{10, 5, 0, 20}, {0, 5, 10, 20}},
        {{0, 20, 10, 5}, {0, 5, 10, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrientRectangle(c.In), c.Out);
}

TEST(GeometryTest, RectSizeAndCenter)
{
    Integer w = 0, h = 0;
    RectSize(TRect{10, 20, 0, 5}, w, h);
    // The sizes are signed differences, 0 - 10 and 5 - 20; the rectangle is not oriented first.
    EXPECT_EQ(w, -10);
    EXPECT_EQ(h, -15);

    const struct {
        TRect R;
        TPoint Center;
    } cases[] = {
        {{-3, -3, 0, 0}, {-1, -1}}, // -1.5 truncated toward zero
        {{0, 0, 3, 3}, {1, 1}},
        {{10, 20, 110, 70}, {60, 45}},
    };
    for (const auto& c : cases) {
        // The centre is half the sum of opposite sides: (10 + 110) / 2 = 60 and (20 + 70) / 2 =
        // 45.
        Integer x = 0, y = 0;
        RectCenter(c.R, x, y);
        EXPECT_EQ((TPoint{x, y}), c.Center);
    }
}

TEST(GeometryTest, PointInRectCountsAllFourEdges)
{
    const TRect r{0, 0, 10, 10};
    const struct {
        TPoint P;
        bool Inside;
    } cases[] = {
        {{0, 0}, true},  {{10, 10}, true}, {{10, 5}, true},
        {{5, 10}, true}, {{11, 5}, false}, {{5, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P.X << "," << c.P.Y);
        // Both overloads, the point and the separate coordinates, have to give the same answer.
        EXPECT_EQ(PointInRect(r, c.P), c.Inside);
        EXPECT_EQ(PointInRect(r, c.P.X, c.P.Y), c.Inside);
    }
}

TEST(GeometryTest, PolygonBoundsKeepsTheLargestCoordinatesThemselves)
{
    const TPoint one[] = {{7, -3}};
    EXPECT_EQ(PolygonBounds(one, 0), (TRect{7, -3, 7, -3}));
    EXPECT_EQ(PolygonBounds(one, -1), TeeZeroRect);
    const TPoint many[] = {{5, 5}, {1, 9}, {8, 2}, {3, 3}};
    // The x values run from 1 to 8 and the y values from 2 to 9. Right and bottom are those
    // maxima, not one past them.
    EXPECT_EQ(PolygonBounds(many, 3), (TRect{1, 2, 8, 9}));
}

TEST(GeometryTest, PolygonInPolygonOnTheEdgesOfASquare)
{
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Points on the top and right edges count as inside, those on the left and bottom edges do
    // not. A corner counts only if both of its edges do, which leaves (10, 0).
    const struct {
        const char* Name;
        TPoint P;
        bool Inside;
    } cases[] = {
        {"centre", {5, 5}, true},          {"top edge", {5, 0}, true},
        {"right edge", {10, 5}, true},     {"left edge", {0, 5}, false},
        {"bottom edge", {5, 10}, false},   {"corner (10,0)", {10, 0}, true},
        {"corner (0,0)", {0, 0}, false},   {"corner (10,10)", {10, 10}, false},
        {"corner (0,10)", {0, 10}, false}, {"outside", {20, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PolygonInPolygon(&c.P, 0, square, 3), c.Inside);
    }
}

TEST(GeometryTest, PolygonInPolygonNeedsEveryPointInside)
{
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TPoint inner[] = {{2, 2}, {8, 2}, {5, 8}};
    const TPoint crossing[] = {{2, 2}, {20, 2}, {5, 8}};
    EXPECT_TRUE(PolygonInPolygon(inner, 2, square, 3));
    // One point outside, here (20, 2), is enough to fail the whole polygon.
    EXPECT_FALSE(PolygonInPolygon(crossing, 2, square, 3));
    EXPECT_TRUE(PolygonInPolygon(nullptr, -1, square, 3)); // an empty A
    // A concave B: the notch is outside.
    const TPoint notched[] = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};
    // At x = 5 the shape ends at y = 5, so (5, 8) is outside although it lies within the bounds of
    // B.
    const TPoint inNotch[] = {{5, 8}};
    EXPECT_FALSE(PolygonInPolygon(inNotch, 0, notched, 4));
}

TEST(GeometryTest, TeeCullByTheWindingOnScreen)
{
    // The value is twice the signed area: the 10 x 10 right triangle gives 100 in size, and the
    // order of the points gives the sign. Only a negative value, clockwise on screen, is culled.
    const struct {
        std::vector<TPoint> Points;
        bool Culled;
    } cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}}, true},  // value -100
        {{{0, 10}, {10, 0}, {0, 0}}, false}, // value 100
        {{{0, 0}, {5, 5}, {10, 10}}, false}, // collinear: 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TeeCull(c.Points[0], c.Points[1], c.Points[2]), c.Culled);
        EXPECT_EQ(TeeCull(c.Points.data()), c.Culled);
    }
    // Far-off coordinates wrap as 32-bit products instead of overflowing
    // (the sanitizer build stops on an overflow).
    const TPoint far[] = {{2000000000, 0}, {-2000000000, 0}, {0, 2000000000}};
    (void)TeeCull(far);
    (void)PolygonInPolygon(far, 0, far, 2);
}

TEST(GeometryTest, TeeSetBitmapSizeSetsBothSides)
{
    TBitmap bitmap;
    TeeSetBitmapSize(&bitmap, 101, 51);
    EXPECT_EQ(bitmap.GetWidth(), 101);
    EXPECT_EQ(bitmap.GetHeight(), 51);
}

TEST(GeometryTest, ConstructorsKeepTheirArgumentOrder)
{
    EXPECT_EQ(TeePoint(1, 2), (TPoint{1, 2}));
    EXPECT_EQ(TeeRect(1, 2, 3, 4), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(Point3D(1, 2, 3), (TPoint3D{1, 2, 3}));
}
