// The 3D projection of TTeeCanvas3D: 2D, orthogonal and rotated modes, zoom,
// offsets, perspective, rounding, the inverse and the rotation switch.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// A test fills Options, calls Prepare and then compares projected points. Options, Canvas and
// Window last for the whole test, so one that loops over cases must reset Options for each of
// them.
class ProjectionTest : public ::testing::Test {
protected:
    // One paint's set-up on the rectangle (0, 0, 100, 50) (centre (50, 25))
    // with a total depth of 100 (centre depth 50).
    void Prepare(bool Is3D, const std::function<void(TView3DOptions&)>& Setup = {})
    {
        // The default Setup is empty and calling it would throw. The options are set before
        // InitWindow and Projection, so that the projection is worked out from the new values.
        if (Setup)
            Setup(Options);
        Canvas.SetUseBuffer(false);
        Canvas.InitWindow(Window.GetCanvas(), &Options, clWhite, Is3D, Rect);
        Canvas.Projection(100, Rect, Rect);
    }
    TPoint Project(Integer X, Integer Y, Integer Z) { return Canvas.Calculate3DPosition(X, Y, Z); }

    const TRect Rect{0, 0, 100, 50};
    TBitmap Window;
    TCanvasPanelStandIn Panel{nullptr};
    // Takes the address of Panel, so Panel must stay declared above it.
    TView3DOptions Options{&Panel};
    TTeeCanvas3D Canvas;
};

struct TProjectionCase {
    const char* Name;
    std::function<void(TView3DOptions&)> Setup;
    TPoint3D Point;
    TPoint Expected;
};

// Rotated views: no oblique projection and no perspective unless asked.
static void RotatedView(TView3DOptions& O, double Elevation, double Rotation, Integer Tilt)
{
    // Orthogonal mode is switched off so that the angles take effect. Perspective is set to 0, so
    // a test that wants it must call SetPerspective after this function.
    O.SetOrthogonal(false);
    O.SetPerspective(0);
    O.SetElevation(Elevation);
    O.SetRotation(Rotation);
    O.SetTilt(Tilt);
}

TEST_F(ProjectionTest, ModesMoveChartPointsAsDesigned)
{
    // At 45 degrees each unit of depth moves a point one pixel right and one up: (60, 30) at depth
    // 10 gives (70, 20). At 30 degrees the rise is 30 * 0.577 = 17.3, so y is 12.7, rounded to 13.
    // Zoom 50 halves the distance from (50, 25): x 70 becomes 50 + 10 = 60. Rotated by 90, a depth
    // 10 behind the centre puts x at 50 - 10 = 40.
    const TProjectionCase cases[] = {
        {"orthogonal 45: depth goes right and up", {}, {60, 30, 10}, {70, 20}},
        {"orthogonal 135: depth goes left and up",
         [](TView3DOptions& O) { O.SetOrthoAngle(135); },
         {60, 30, 10},
         {50, 20}},
        {"orthogonal 90: the shift stays finite",
         [](TView3DOptions& O) { O.SetOrthoAngle(90); },
         {60, 30, 10},
         {70, 20}},
        {"orthogonal 30", [](TView3DOptions& O) { O.SetOrthoAngle(30); }, {60, 30, 30}, {90, 13}},
        {"zoom 50 halves distances from the centre",
         [](TView3DOptions& O) { O.SetZoom(50); },
         {70, 45, 0},
         {60, 35}},
        {"zoom 50: 2.5 rounds to 2",
         [](TView3DOptions& O) { O.SetZoom(50); },
         {55, 25, 0},
         {52, 25}},
        {"zoom 50: 3.5 rounds to 4",
         [](TView3DOptions& O) { O.SetZoom(50); },
         {57, 25, 0},
         {54, 25}},
        {"offsets move the origin",
         [](TView3DOptions& O) {
             // The offsets are added to the projected point: 60 + 7 and 30 - 3.
             O.SetHorizOffset(7);
             O.SetVertOffset(-3);
         },
         {60, 30, 0},
         {67, 27}},
        {"rotated with all angles 0 ignores depth",
         [](TView3DOptions& O) { RotatedView(O, 0, 0, 0); },
         {30, 40, 77},
         {30, 40}},
        {"rotated 90: x runs along the depth",
         [](TView3DOptions& O) { RotatedView(O, 0, 90, 0); },
         {60, 25, 60},
         {40, 25}},
        {"rotated 90: a point right of the centre at the centre depth",
         [](TView3DOptions& O) { RotatedView(O, 0, 90, 0); },
         {80, 25, 50},
         {50, 25}},
        {"elevation 90: y runs along the depth",
         [](TView3DOptions& O) { RotatedView(O, 90, 0, 0); },
         {50, 25, 60},
         {50, 35}},
        {"tilt 90 turns the screen plane",
         [](TView3DOptions& O) { RotatedView(O, 0, 0, 90); },
         {60, 25, 50},
         {50, 35}},
        {"perspective leaves the centre alone",
         [](TView3DOptions& O) {
             // The point is the centre on all three axes, so its distances are 0 and neither the
             // angles nor the perspective can move it.
             RotatedView(O, 20, 30, 0);
             O.SetPerspective(80);
         },
         {50, 25, 50},
         {50, 25}},
    };
    for (const TProjectionCase& c : cases) {
        // Copies new options over the old ones, so that a zoom or an angle from the previous case
        // does not carry over.
        TView3DOptions fresh(&Panel);
        Options.Assign(&fresh);
        Prepare(true, c.Setup);
        EXPECT_EQ(Project(c.Point.X, c.Point.Y, c.Point.Z), c.Expected) << c.Name;
    }
}

TEST_F(ProjectionTest, In2DPointsStayWhereTheyAre)
{
    Prepare(false);
    EXPECT_EQ(Project(30, 40, 99), (TPoint{30, 40}));
    Integer x = 30, y = 40;
    Canvas.Calculate2DPosition(x, y, 99);
    EXPECT_EQ((TPoint{x, y}), (TPoint{30, 40}));
    TPoint p;
    // The floating-point form rounds to the nearest pixel: 30.4 gives 30 and 39.6 gives 40.
    Canvas.Calc3DPoint(p, 30.4, 39.6, 99);
    EXPECT_EQ(p, (TPoint{30, 40}));
}

TEST_F(ProjectionTest, ObliqueShiftPerPixelOfDepth)
{
    struct Case {
        Integer Angle;
        double DX, DY;
    };
    // Across only the direction matters, 1 or -1. The vertical part follows the steepness of the
    // angle: 0 at 0 and 180 degrees, 1 at 45 and 135. At 90 the tangent has no finite value, and 1
    // is used.
    const Case cases[] = {{45, 1, 1}, {135, -1, 1}, {90, 1, 1}, {0, 1, 0}, {180, -1, 0}};
    for (const Case& c : cases) {
        Options.SetOrthoAngle(c.Angle);
        Prepare(true);
        EXPECT_EQ(Canvas.GetObliqueDX(), c.DX) << c.Angle;
        EXPECT_NEAR(Canvas.GetObliqueDY(), c.DY, 1e-12) << c.Angle;
    }
}

TEST_F(ProjectionTest, CentreAndPerspectiveScale)
{
    Options.SetOrthogonal(false);
    Options.SetPerspective(50);
    Canvas.SetUseBuffer(false);
    const TRect wide{0, 0, 300, 100};
    // Prepare always uses the small rectangle, so the set-up is repeated here with a width of 300.
    Canvas.InitWindow(Window.GetCanvas(), &Options, clWhite, true, wide);
    Canvas.Projection(100, wide, wide);
    EXPECT_EQ(Canvas.GetCenterX(), 150);
    EXPECT_EQ(Canvas.GetCenterY(), 50);
    EXPECT_EQ(Canvas.GetCenterZ(), 50);
    EXPECT_TRUE(Canvas.GetPerspectiveOn());
    // The scale is the perspective divided by 150 times the width: 50 / (150 * 300) = 1 / 900.
    EXPECT_NEAR(Canvas.GetPerspectiveScale(), 1.0 / 900, 1e-15);

    // A zero-width rectangle counts as one pixel wide.
    const TRect empty{10, 10, 10, 40};
    // The same formula with a width of 1 gives 50 / 150, so an empty rectangle does not divide by
    // zero. Depth 0 puts the centre depth at 0.
    Canvas.Projection(0, empty, empty);
    EXPECT_NEAR(Canvas.GetPerspectiveScale(), 50.0 / 150, 1e-12);
    EXPECT_EQ(Canvas.GetCenterZ(), 0);
}

TEST_F(ProjectionTest, RotationOriginMovesTheCentre)
{
    // Set before Prepare, because Projection adds the origin to the centre. Halves round to the
    // even number, so the centre (50, 25, 50) becomes (52, 29, 60).
    Canvas.SetRotationOrigin(TFloatPoint3D{2.5, 3.5, 10});
    Prepare(true);
    EXPECT_EQ(Canvas.GetCenterX(), 52); // 2.5 rounds to 2
    EXPECT_EQ(Canvas.GetCenterY(), 29); // 3.5 rounds to 4
    EXPECT_EQ(Canvas.GetCenterZ(), 60);
}

TEST_F(ProjectionTest, DisableRotationKeepsOneSavedFlag)
{
    Prepare(true, [](TView3DOptions& O) { RotatedView(O, 30, 30, 0); });
    // Shows first that the rotation does move this point; otherwise the equal results below would
    // prove nothing.
    EXPECT_NE(Project(80, 25, 0), (TPoint{80, 25}));
    Canvas.DisableRotation();
    EXPECT_EQ(Project(80, 25, 0), (TPoint{80, 25}));
    // The calls do not nest. The second one overwrites the saved "on" with "off", so
    // EnableRotation brings back "off" and the view stays flat. Each disable must be followed by
    // its enable before the next.
    Canvas.DisableRotation(); // saves "off"
    Canvas.EnableRotation();
    EXPECT_FALSE(Canvas.GetDraw3D());
    EXPECT_EQ(Project(80, 25, 0), (TPoint{80, 25}));
}

TEST_F(ProjectionTest, DisableRotationDoesNotFlattenTheOrthogonalView)
{
    Prepare(true);
    Canvas.DisableRotation();
    // The oblique shift is still there: 60 + 10 and 30 - 10.
    EXPECT_EQ(Project(60, 30, 10), (TPoint{70, 20}));
    Canvas.EnableRotation();
}

TEST_F(ProjectionTest, InverseGivesTheChartPointBack)
{
    struct Case {
        const char* Name;
        std::function<void(TView3DOptions&)> Setup;
    };
    const Case cases[] = {
        {"orthogonal", {}},
        {"orthogonal, zoomed and shifted",
         [](TView3DOptions& O) {
             // An enlarging zoom gives each chart pixel its own screen pixel, so the way back is
             // exact. A reducing one could not be tested like this: at zoom 50 both x 54 and x 55
             // land on 52.
             O.SetZoom(200);
             O.SetHorizOffset(4);
         }},
        {"rotated, angles 0", [](TView3DOptions& O) { RotatedView(O, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        TView3DOptions fresh(&Panel);
        Options.Assign(&fresh);
        Prepare(true, c.Setup);
        for (const TPoint3D& p : {TPoint3D{60, 30, 10}, TPoint3D{13, 44, 0}, TPoint3D{90, 5, 80}}) {
            const TPoint screen = Project(p.X, p.Y, p.Z);
            Integer x = screen.X, y = screen.Y;
            // Works in place on the screen position. The depth must be given, because one screen
            // point belongs to a different chart point at each depth.
            Canvas.Calculate2DPosition(x, y, p.Z);
            EXPECT_EQ((TPoint{x, y}), (TPoint{p.X, p.Y})) << c.Name;
        }
    }
}

TEST_F(ProjectionTest, FloatingPointFormAgreesWithTheIntegerForm)
{
    // Three different angles make the results fractional, so the two forms agree only if they
    // calculate and round alike.
    Prepare(true, [](TView3DOptions& O) { RotatedView(O, 20, 35, 15); });
    for (const TPoint3D& p : {TPoint3D{60, 30, 10}, TPoint3D{13, 44, 0}, TPoint3D{90, 5, 80}}) {
        TPoint fromDouble;
        Canvas.Calc3DPoint(fromDouble, double(p.X), double(p.Y), p.Z);
        EXPECT_EQ(fromDouble, Canvas.Calc3DTPoint3D(p));
    }
}

TEST_F(ProjectionTest, ExtremePerspectiveStaysInRange)
{
    // Perspective 15000 on 100 pixels gives a factor of 1: a point one pixel
    // in front of the centre depth divides by (almost) nothing. It must not
    // raise in the middle of a paint.
    Prepare(true, [](TView3DOptions& O) {
        // RotatedView resets the perspective to 0, so it has to come before SetPerspective.
        RotatedView(O, 0, 0, 0);
        O.SetPerspective(15000);
    });
    const TPoint p = Project(60, 25, 49);
    // The point is 10 pixels right of the centre, and dividing that by almost nothing must give a
    // very large distance. This shows that the division was really done and the point not simply
    // left in place.
    EXPECT_GT(std::abs(p.X - 50), 1000000);
    // The upper limit of about 2 to the power 30 stays below the largest 32-bit integer, so the
    // conversion to a pixel position cannot overflow.
    EXPECT_LE(std::abs(p.X), (1 << 30) + 100);
}
