// Flat faces, boxes, pyramids and arrows of TTeeCanvas3D: which faces are
// drawn, in which shade, and the points of the arrows.

#include "SolidsTestRecorder.h"

#include <gtest/gtest.h>

namespace {

// Polygons whose points all lie on the line y = Y.
size_t SolidsFlatAt(const std::vector<TSolidsRecordingCanvas::TShape>& Shapes, Integer Y)
{
    size_t count = 0;
    for (const auto& shape : Shapes) {
        // One point off the line clears the flag for good. A shape without points would count as
        // flat.
        bool flat = true;
        for (const TPoint& p : shape.Points)
            flat = flat && p.Y == Y;
        count += flat;
    }
    return count;
}

} // namespace

TEST(SolidsTest, CubeFacesDependOnTheViewAndTheBrush)
{
    struct TCase {
        const char* Name;
        bool Is3D;
        TBrushStyle Style;
        size_t Faces;
    };
    const TCase cases[] = {
        {"2D solid: only the front (the sides have no area)", false, bsSolid, 1},
        {"oblique solid: front, right and top", true, bsSolid, 3},
        {"2D clear: every face outlined", false, bsClear, 5},
        {"oblique clear: every face outlined", true, bsClear, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new scene per case, because the recorder keeps adding to Polygons until Clear and the
        // count has to cover a single Cube call.
        TSolidsScene scene(100, 100, c.Is3D);
        scene.Canvas.GetBrush()->SetStyle(c.Style);
        // Cube takes left, right, top, bottom and then the two depths, an order that differs from
        // Pyramid's left, top, right, bottom.
        scene.Canvas.Cube(20, 60, 30, 70, 0, 20, false);
        EXPECT_EQ(scene.Canvas.Polygons.size(), c.Faces);
        EXPECT_EQ(scene.Canvas.Polygons[0].Points[0], scene.Canvas.Calculate3DPosition(20, 30, 0));
    }
}

TEST(SolidsTest, ClearCubeOutlinesTheBackEdgesToo)
{
    TSolidsScene scene(100, 100, true);
    scene.Canvas.GetBrush()->SetStyle(bsClear);
    scene.Canvas.Cube(20, 60, 30, 70, 0, 20, false);
    // The back face's bottom-left corner, hidden behind a solid box.
    const TPoint back = scene.Canvas.Calculate3DPosition(20, 70, 20);
    const TPoint front = scene.Canvas.Calculate3DPosition(20, 70, 0);
    // If depth did not move the corner, the pixel checked next could belong to the front face's
    // outline and prove nothing.
    EXPECT_NE(back, front);
    // One pixel right of the corner lies on the back face's bottom edge, which shows through only
    // because the clear brush leaves the front unfilled.
    EXPECT_EQ(scene.Pixel(back.X + 1, back.Y), clBlack);
}

TEST(SolidsTest, DarkSidesShadeFromTheFaceColour)
{
    TSolidsScene scene(100, 100, true);
    const TColor face = RGB(200, 150, 100);
    scene.Canvas.GetBrush()->SetColor(face);
    // The last argument turns the side shading on; the front keeps the brush colour as it was set.
    scene.Canvas.Cube(20, 60, 30, 70, 0, 20, true);
    const auto& faces = scene.Canvas.Polygons;
    ASSERT_EQ(faces.size(), 3u); // front, right, top in the default oblique view
    EXPECT_EQ(faces[0].BrushColor, face);
    // 200 - 128 = 72 and 150 - 128 = 22, while 100 - 128 would be negative and stops at 0.
    EXPECT_EQ(faces[1].BrushColor, RGB(72, 22, 0));                   // right: less 128
    EXPECT_EQ(faces[2].BrushColor, RGB(136, 86, 36));                 // top: less 64
    EXPECT_EQ(scene.Canvas.GetBrush()->GetColor(), RGB(136, 86, 36)); // the last shade stays
    EXPECT_EQ(scene.Pixel(40, 50), face);
}

TEST(SolidsTest, PyramidsDrawFacingSidesAndTheBaseTest)
{
    struct TCase {
        const char* Name;
        bool Vertical;
        TRect Box;                  // left, top, right, bottom
        std::vector<TColor> Shades; // of the polygons drawn, in order
    };
    // The default oblique view looks from the front, right and above.
    const TColor face = clWhite;
    // White has 255 in each channel, so the two shades are 255 - 64 = 191 and 255 - 128 = 127.
    const TColor dark = RGB(191, 191, 191);   // less 64
    const TColor darker = RGB(127, 127, 127); // less 128
    // A vertical pyramid has its apex at Top and its base at Bottom, so Top 70 with Bottom 20
    // turns it upside down and brings the base into view. A horizontal one runs from the base at
    // Left to the apex at Right. A level base is shaded like a cube's top, an upright one like its
    // right side.
    const TCase cases[] = {
        {"apex up: front and right side", true, {20, 20, 60, 70}, {face, darker}},
        {"apex down: front, right side and the base on top",
         true,
         {20, 70, 60, 20},
         {face, darker, dark}},
        {"flat (top = bottom): only the base", true, {20, 50, 60, 50}, {dark}},
        {"apex right: front and the upper side", false, {20, 20, 60, 70}, {face, dark}},
        {"flat (left = right): only the base", false, {40, 20, 40, 70}, {darker}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSolidsScene scene(100, 100, true);
        scene.Canvas.Pyramid(c.Vertical, c.Box.Left, c.Box.Top, c.Box.Right, c.Box.Bottom, 0, 20,
                             true);
        std::vector<TColor> shades;
        for (const auto& polygon : scene.Canvas.Polygons)
            shades.push_back(polygon.BrushColor);
        // Comparing the whole list checks the number of faces and their drawing order along with
        // the shades.
        EXPECT_EQ(shades, c.Shades);
    }
}

TEST(SolidsTest, TruncatedPyramidWithoutTruncXHasNoTopFace)
{
    for (const Integer truncX : {0, 5}) {
        SCOPED_TRACE(truncX);
        // Without 3D, depth does not move a point, so a level face collapses onto one line: y = 20
        // for the top, y = 70 for the base. The sloping sides have points on both lines and are
        // not counted.
        TSolidsScene scene(100, 100, false);
        scene.Canvas.PyramidTrunc(TRect{20, 20, 60, 70}, 0, 20, truncX, 5);
        EXPECT_EQ(SolidsFlatAt(scene.Canvas.Polygons, 20), truncX == 0 ? 0u : 1u);
        EXPECT_EQ(SolidsFlatAt(scene.Canvas.Polygons, 70), 1u); // the base
    }
}

TEST(SolidsTest, ArrowPointsFollowTheHeadAndShaft)
{
    struct TCase {
        const char* Name;
        TPoint From, To;
        Integer HeadWidth, HeadHeight;
        std::vector<TPoint> Points; // tail corners, shaft at the head, head, tip
    };
    // The head starts HeadHeight before the tip, 100 - 20 = 80, and is HeadWidth / 2 = 5 wide to
    // each side; the shaft has half of that, 2.5, rounded to 2. In the short arrow the head length
    // drops from 20 to 10, so its base falls on the tail at x = 0 and points coincide, yet all
    // seven remain. Upward, 50 plus and minus 2.5 round to even as 52 and 48.
    const TCase cases[] = {
        {"along x, shaft half-width 2.5 rounds to even",
         {0, 0},
         {100, 0},
         10,
         20,
         {{0, 2}, {0, -2}, {80, -2}, {80, -5}, {100, 0}, {80, 5}, {80, 2}}},
        {"a head longer than the arrow takes its length",
         {0, 0},
         {10, 0},
         10,
         20,
         {{0, 2}, {0, -2}, {0, -2}, {0, -5}, {10, 0}, {0, 5}, {0, 2}}},
        {"upward (y grows down on screen)",
         {50, 100},
         {50, 0},
         10,
         20,
         {{52, 100}, {48, 100}, {48, 20}, {45, 20}, {50, 0}, {55, 20}, {52, 20}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSolidsScene scene(120, 120, false);
        // True asks for the filled arrow, drawn as one polygon. Some expected points have a
        // negative y, off the bitmap, which does not matter because the recorder stores them
        // before drawing.
        scene.Canvas.Arrow(true, c.From, c.To, c.HeadWidth, c.HeadHeight, 0, 50);
        ASSERT_EQ(scene.Canvas.Polygons.size(), 1u);
        EXPECT_EQ(scene.Canvas.Polygons[0].Points, c.Points);
    }
}

TEST(SolidsTest, OpenArrowAndZeroLengthArrow)
{
    TSolidsScene scene(120, 40, false);
    // Equal ends give no direction to build a head from, so nothing may be drawn, not even a dot
    // at the point.
    scene.Canvas.Arrow(false, TPoint{10, 20}, TPoint{10, 20}, 10, 20, 0, 50);
    EXPECT_TRUE(scene.Canvas.Polygons.empty());
    EXPECT_EQ(scene.Pixel(10, 20), clWhite);

    // The same scene serves again, since the call before left it white and without polygons.
    scene.Canvas.Arrow(false, TPoint{0, 20}, TPoint{100, 20}, 10, 20, 0, 50);
    EXPECT_TRUE(scene.Canvas.Polygons.empty());
    EXPECT_EQ(scene.Pixel(50, 20), clBlack); // the shaft
    // Head strokes from the tip (100, 20) back to (80, 15) and (80, 25).
    EXPECT_EQ(scene.Pixel(96, 19), clBlack);
    // The strokes move 5 pixels sideways over 20 along the shaft, so 4 pixels back from the tip
    // they are 1 pixel off it, at y = 19 and y = 21.
    EXPECT_EQ(scene.Pixel(96, 21), clBlack);
    EXPECT_EQ(scene.Pixel(50, 25), clWhite);
}

TEST(SolidsTest, TrianglesAndPlanesProjectTheirPoints)
{
    TSolidsScene scene(100, 100, true);
    auto& canvas = scene.Canvas;
    const TPoint3D points[3] = {{10, 10, 0}, {50, 10, 10}, {30, 40, 20}};
    const TColor colours[3] = {clRed, clLime, clBlue};
    canvas.GetBrush()->SetColor(clYellow);
    canvas.GetBrush()->SetStyle(bsClear);
    canvas.Triangle3D(points, colours);
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clYellow); // clear: the colour stays
    canvas.GetBrush()->SetStyle(bsSolid);
    canvas.Triangle3D(points, colours);
    // With a solid brush the triangle takes the first of the three colours and leaves it in the
    // brush.
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clRed);
    // Index 1 is the solid triangle; the clear one was recorded too, as polygon 0.
    EXPECT_EQ(canvas.Polygons[1].Points[2], canvas.Calculate3DPosition(30, 40, 20));

    // Empties only the recorded lists, so the indexes below start at 0 again; the brush and the
    // bitmap keep their state.
    canvas.Clear();
    canvas.RectangleY(10, 50, 40, 0, 20);
    canvas.RectangleZ(10, 50, 80, 0, 20);
    canvas.Plane3D(TPoint{10, 10}, TPoint{40, 40}, 0, 20);
    // The first two points lie at the first depth, 5, and the last two at the second, 15.
    canvas.PlaneFour3D(TFourPoints{TPoint{1, 2}, TPoint{3, 4}, TPoint{5, 6}, TPoint{7, 8}}, 5, 15);
    ASSERT_EQ(canvas.Polygons.size(), 4u);
    // The level face runs along its near edge from left to right and returns along the far edge.
    const std::vector<TPoint> y = {
        canvas.Calculate3DPosition(10, 50, 0), canvas.Calculate3DPosition(40, 50, 0),
        canvas.Calculate3DPosition(40, 50, 20), canvas.Calculate3DPosition(10, 50, 20)};
    EXPECT_EQ(canvas.Polygons[0].Points, y);
    // The upright face at x = 10 goes to the far depth along its top edge first, then down and
    // back, so its point order differs from RectangleY's.
    const std::vector<TPoint> z = {
        canvas.Calculate3DPosition(10, 50, 0), canvas.Calculate3DPosition(10, 50, 20),
        canvas.Calculate3DPosition(10, 80, 20), canvas.Calculate3DPosition(10, 80, 0)};
    EXPECT_EQ(canvas.Polygons[1].Points, z);
    EXPECT_EQ(canvas.Polygons[2].Points[2], canvas.Calculate3DPosition(40, 40, 20));
    EXPECT_EQ(canvas.Polygons[3].Points[1], canvas.Calculate3DPosition(3, 4, 5));
    EXPECT_EQ(canvas.Polygons[3].Points[2], canvas.Calculate3DPosition(5, 6, 15));
    EXPECT_EQ(canvas.GetQuad()[3], canvas.Calculate3DPosition(7, 8, 15)); // the last face stays
}
