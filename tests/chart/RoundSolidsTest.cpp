// Round solids of TTeeCanvas3D: ellipses at a depth, spheres, cylinders and
// cones, 3D pies, flat donuts, and the pie angle helpers.

#include "SolidsTestRecorder.h"

#include <gtest/gtest.h>

#include <numbers>

// The expected counts fit 2 plus half the swept angle in degrees, in either direction, capped at
// 96: a quarter is 45 + 2 = 47, a half 90 + 2 = 92, and a full pie would reach 182 without the
// cap.
TEST(RoundSolidsTest, PieArcsUseOnePointPerTwoDegreesBetween2And96)
{
    constexpr double pi = std::numbers::pi;
    struct TCase {
        const char* Name;
        double Start, End;
        Integer Points;
    };
    const TCase cases[] = {
        {"a zero angle still has 2", 1, 1, 2},
        {"a quarter", 0, pi / 2, 47},
        {"a quarter backwards", pi / 2, 0, 47},
        {"a full pie is capped", 0, 2 * pi, 96},
        {"a half", pi, 0, 92},
        {"clockwise angles count too", -pi / 3, -pi / 2, 17},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TeePieArcPoints(c.Start, c.End), c.Points);
    }
}

// Angles are in degrees and run counterclockwise from the right, though Y grows downwards: (50, 0)
// is straight up and gives 90, (50, 100) gives 270. A ray to the right counts as 0 for a start but
// as 360 for an end.
TEST(RoundSolidsTest, PieAnglesInvertThePieArguments)
{
    struct TCase {
        const char* Name;
        TPoint Start, End;
        Extended StartAngle, EndAngle;
    };
    // The box (0, 0)-(100, 100): centre (50, 50).
    const TCase cases[] = {
        {"straight right ends at 360, not 0", {50, 0}, {100, 50}, 90, 360},
        {"straight right as a start stays 0", {100, 50}, {50, 0}, 0, 90},
        {"left and below", {0, 50}, {50, 100}, 180, 270},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Extended start = -1;
        Extended end = -1;
        CalcPieAngles(0, 0, 100, 100, c.Start.X, c.Start.Y, c.End.X, c.End.Y, start, end);
        EXPECT_NEAR(double(start), double(c.StartAngle), 1e-9);
        EXPECT_NEAR(double(end), double(c.EndAngle), 1e-9);
    }
}

TEST(RoundSolidsTest, EllipseIn2DIsOnePixelLargerAndSphereRoundsItsRadius)
{
    // The passed box runs to 20 but the recorded one to 21, since a canvas ellipse leaves out the
    // right and bottom edges of its box; otherwise column 20 would stay white.
    TSolidsScene scene(40, 40, false);
    scene.Canvas.EllipseWithZ(10, 10, 20, 20, 5);
    ASSERT_EQ(scene.Canvas.Ellipses.size(), 1u);
    EXPECT_EQ(scene.Canvas.Ellipses[0], (TRect{10, 10, 21, 21}));
    EXPECT_EQ(scene.Pixel(20, 15), clBlack); // the right-hand edge pixel
    EXPECT_EQ(scene.Pixel(15, 15), clWhite);

    scene.Canvas.Clear();
    // With halves rounded to even, 4.5 gives 4 and the box 30 - 4 = 26 to 30 + 4 + 1 = 35; 5.5
    // gives 6 and the box 24 to 37.
    scene.Canvas.Sphere(30, 30, 0, 4.5); // r = 4, halves to even
    scene.Canvas.Sphere(30, 30, 0, 5.5); // r = 6
    ASSERT_EQ(scene.Canvas.Ellipses.size(), 2u);
    EXPECT_EQ(scene.Canvas.Ellipses[0], (TRect{26, 26, 35, 35}));
    EXPECT_EQ(scene.Canvas.Ellipses[1], (TRect{24, 24, 37, 37}));
}

// 63 triangles is one for each pair of neighbouring points on the 64-point outline. Clearing the
// brush or the pen must take away one part and leave the other.
TEST(RoundSolidsTest, RotatedEllipseIsTrianglesAndAnOutline)
{
    struct TCase {
        const char* Name;
        TBrushStyle Brush;
        TPenStyle Pen;
        size_t Triangles, Outlines;
    };
    const TCase cases[] = {
        {"both", bsSolid, psSolid, 63, 1},
        {"clear brush: the 64-point outline only", bsClear, psSolid, 0, 1},
        {"clear pen: the 63 triangles only", bsSolid, psClear, 63, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSolidsScene scene(100, 100, true, SolidsRotatedView);
        scene.Canvas.GetBrush()->SetStyle(c.Brush);
        scene.Canvas.GetPen()->SetStyle(c.Pen);
        scene.Canvas.EllipseWithZ(20, 20, 80, 80, 50);
        EXPECT_EQ(scene.Canvas.Polygons.size(), c.Triangles);
        ASSERT_EQ(scene.Canvas.Polylines.size(), c.Outlines);
        if (c.Outlines) {
            EXPECT_EQ(scene.Canvas.Polylines[0].Points.size(), 64u);
        }
        // Whatever pen the triangles are drawn with, the caller's style must be back afterwards.
        EXPECT_EQ(scene.Canvas.GetPen()->GetStyle(), c.Pen);
        EXPECT_TRUE(scene.Canvas.Ellipses.empty());
    }
}

TEST(RoundSolidsTest, CylinderSidesDarkenStepByStep)
{
    TSolidsScene scene(100, 100, true, SolidsRotatedView);
    const TColor face = RGB(200, 200, 200);
    scene.Canvas.GetBrush()->SetColor(face);
    scene.Canvas.Cylinder(true, 30, 20, 70, 80, 0, 40, true);
    const auto& polygons = scene.Canvas.Polygons;
    ASSERT_GE(polygons.size(), 3u);
    // Sides (four points) shaded by 8 x the step, the cap (16 points) by 64.
    Integer previous = -1;
    // The cap is drawn last, so the loop stops one short of the end. Shades must rise strictly in
    // drawing order; starting from -1 lets the first side have shade 0.
    for (size_t i = 0; i + 1 < polygons.size(); ++i) {
        ASSERT_EQ(polygons[i].Points.size(), 4u);
        const Integer shade = 200 - GetRValue(polygons[i].BrushColor);
        EXPECT_EQ(shade % 8, 0);
        EXPECT_GT(shade, previous);
        previous = shade;
    }
    EXPECT_EQ(polygons.back().Points.size(), 16u);
    EXPECT_EQ(polygons.back().BrushColor, RGB(136, 136, 136));
}

TEST(RoundSolidsTest, ConeOfPercentZeroMeetsInItsApex)
{
    TSolidsScene scene(100, 100, true, SolidsRotatedView);
    scene.Canvas.Cone(true, 30, 20, 70, 80, 0, 40, false, 0);
    const auto& polygons = scene.Canvas.Polygons;
    ASSERT_GE(polygons.size(), 2u);
    // The apex is the middle of the top edge in width and depth: X (30 + 70) / 2, Y 20, Z (0 + 40)
    // / 2.
    const TPoint apex = scene.Canvas.Calculate3DPosition(50, 20, 20);
    for (size_t i = 0; i + 1 < polygons.size(); ++i) {
        EXPECT_EQ(polygons[i].Points[0], apex);
        EXPECT_EQ(polygons[i].Points[3], apex);
    }
    for (const TPoint& p : polygons.back().Points) // the cap degenerates to the apex
        EXPECT_EQ(p, apex);
}

// A wedge face has its arc points plus one: 47 + 1, 96 + 1, and 92 + 1 for the half. A ring sector
// has two arcs of 47 plus one, 95.
TEST(RoundSolidsTest, PieFaceWallsAndHole)
{
    constexpr double pi = std::numbers::pi;
    struct TCase {
        const char* Name;
        double Start, End;
        bool DrawSides;
        Integer Donut;
        size_t FacePoints;  // of the face polygon
        size_t RadialWalls; // four-point polygons
    };
    const TCase cases[] = {
        {"quarter wedge: centre and 47 arc points", 0, pi / 2, false, 0, 48, 0},
        {"full wedge: 96 arc points", 0, 2 * pi, false, 0, 97, 0},
        {"quarter ring sector", 0, pi / 2, false, 50, 95, 0},
        {"left half with radial walls", pi / 2, 3 * pi / 2, true, 0, 93, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSolidsScene scene(200, 200, true);
        scene.Canvas.GetBrush()->SetColor(clSilver);
        scene.Canvas.Pie3D(100, 100, 60, 60, 0, 20, c.Start, c.End, true, c.DrawSides, c.Donut,
                           nullptr);
        size_t face = 0;
        size_t walls = 0;
        for (const auto& polygon : scene.Canvas.Polygons) {
            // No face here has four points, so that size is enough to tell a radial wall.
            walls += polygon.Points.size() == 4;
            if (polygon.BrushColor == clSilver && face == 0)
                face = polygon.Points.size();
        }
        EXPECT_EQ(face, c.FacePoints);
        EXPECT_EQ(walls, c.RadialWalls);
    }
}

TEST(RoundSolidsTest, PieWithAGradientFillsItsFaceThroughIt)
{
    TSolidsScene scene(200, 200, false);
    TTeeGradient gradient;
    // Equal ends make each filled pixel exactly red whatever the direction, and the clear pen
    // keeps an outline out of the picture.
    gradient.SetStartColor(clRed);
    gradient.SetEndColor(clRed);
    scene.Canvas.GetPen()->SetStyle(psClear);
    scene.Canvas.Pie3D(100, 100, 60, 60, 0, 0, 0, std::numbers::pi / 2, false, false, 0, &gradient);
    // Both probes are about 28 pixels from the centre, well inside the radius of 60; only the
    // first is up and to the right, in the quarter from 0 to pi / 2.
    EXPECT_EQ(scene.Pixel(120, 80), clRed);
    EXPECT_EQ(scene.Pixel(80, 120), clWhite);
}

TEST(RoundSolidsTest, FlatDonutLeavesItsHoleOpen)
{
    TSolidsScene scene(100, 100, false);
    scene.Canvas.GetBrush()->SetColor(clBlue);
    // Half of the radius 40 is hole, so the ring spans 20 to 40: (50, 40) is 10 from the centre,
    // (50, 20) 30 and (80, 40) about 32.
    scene.Canvas.Donut(50, 50, 40, 40, 0, std::numbers::pi, 50);
    EXPECT_EQ(scene.Pixel(50, 40), clWhite); // in the hole
    EXPECT_EQ(scene.Pixel(50, 20), clBlue);  // in the ring
    EXPECT_EQ(scene.Pixel(80, 40), clBlue);
    EXPECT_EQ(scene.Pixel(50, 60), clWhite); // below: another half
}
