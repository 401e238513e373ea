// TCanvas3D: the front-plane bracket, projected point arrays and
// rectangles, the rotated ellipse and pictures painted onto 3D planes.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

// Records the rotation switches and the polygons and polylines it is given
// (with the device brush colour each polygon is filled with).
class TCanvas3DRecorder : public TTeeCanvas3D {
    STATION_CLASS(TCanvas3DRecorder, TTeeCanvas3D)

public:
    using TTeeCanvas3D::Polyline;
    void DisableRotation() override
    {
        ++Disables;
        TTeeCanvas3D::DisableRotation();
    }
    void EnableRotation() override
    {
        ++Enables;
        TTeeCanvas3D::EnableRotation();
    }
    void Polygon(const TPoint* Points, Integer High) override
    {
        Polygons.emplace_back(Points, Points + High + 1);
        PolygonColors.push_back(static_cast<TColor>(GetDCBrushColor(GetHandle())));
        TTeeCanvas3D::Polygon(Points, High);
    }
    void Polyline(const TPoint* Points, Integer High) override
    {
        Polylines.emplace_back(Points, Points + High + 1);
        TTeeCanvas3D::Polyline(Points, High);
    }

    Integer Disables = 0;
    Integer Enables = 0;
    std::vector<std::vector<TPoint>> Polygons;
    std::vector<TColor> PolygonColors;
    std::vector<std::vector<TPoint>> Polylines;
};

class Canvas3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bitmap.SetPixelFormat(pf24bit);
        Bitmap.SetSize(120, 80);
        Canvas.SetUseBuffer(false);
        Canvas.InitWindow(Bitmap.GetCanvas(), nullptr, clWhite, false, TRect{0, 0, 120, 80});
        Canvas.ResetState();
    }

    TBitmap Bitmap;
    TCanvas3DRecorder Canvas;
};

TEST_F(Canvas3DTest, NestedFrontPlaneBracketsSwitchRotationOnce)
{
    Canvas.FrontPlaneBegin();
    Canvas.FrontPlaneBegin();
    Canvas.FrontPlaneBegin();
    EXPECT_EQ(Canvas.Disables, 1);
    EXPECT_EQ(Canvas.GetRotationDisabledCount(), 3);
    Canvas.FrontPlaneEnd();
    Canvas.FrontPlaneEnd();
    EXPECT_EQ(Canvas.Enables, 0);
    Canvas.FrontPlaneEnd();
    EXPECT_EQ(Canvas.Enables, 1);
    EXPECT_EQ(Canvas.GetRotationDisabledCount(), 0);

    // An unpaired end goes below zero without enabling anything.
    Canvas.FrontPlaneEnd();
    EXPECT_EQ(Canvas.GetRotationDisabledCount(), -1);
    EXPECT_EQ(Canvas.Enables, 1);
}

TEST_F(Canvas3DTest, ProjectedArraysAndRectanglesIn2D)
{
    EXPECT_TRUE(Canvas.Calc3DPoints(nullptr, -1, 5).empty());
    const TPoint points[2] = {{3, 4}, {5, 6}};
    EXPECT_EQ(Canvas.Calc3DPoints(points, 1, 9), (TPointArray{{3, 4}, {5, 6}}));
    EXPECT_EQ(Canvas.RectFromRectZ(TRect{10, 20, 30, 40}, 7), (TRect{10, 20, 31, 41}));
    EXPECT_EQ(Canvas.CalcRect3D(TRect{10, 20, 30, 40}, 7), (TRect{10, 20, 30, 40}));
    TFourPoints four;
    Canvas.FourPointsFromRect(TRect{10, 20, 30, 40}, 0, four);
    EXPECT_EQ(four, (TFourPoints{TPoint{10, 20}, {30, 20}, {30, 40}, {10, 40}}));
}

TEST_F(Canvas3DTest, RotatedEllipseFillsAFanAndOutlinesIt)
{
    struct Case {
        const char* Name;
        TBrushStyle Brush;
        TPenStyle Pen;
        std::size_t Polygons, Polylines;
    };
    const Case cases[] = {
        {"filled and outlined", bsSolid, psSolid, 63, 1},
        {"clear brush", bsClear, psSolid, 0, 1},
        {"clear pen", bsSolid, psClear, 63, 0},
    };
    for (const Case& c : cases) {
        Canvas.Polygons.clear();
        Canvas.Polylines.clear();
        Canvas.GetBrush()->SetStyle(c.Brush);
        Canvas.GetPen()->SetStyle(c.Pen);
        Canvas.RotatedEllipse(0, 0, 100, 50, 0, 0);
        EXPECT_EQ(Canvas.Polygons.size(), c.Polygons) << c.Name;
        ASSERT_EQ(Canvas.Polylines.size(), c.Polylines) << c.Name;
        EXPECT_EQ(Canvas.GetPen()->GetStyle(), c.Pen) << c.Name; // restored
        if (c.Polylines) {
            const std::vector<TPoint>& outline = Canvas.Polylines[0];
            ASSERT_EQ(outline.size(), 64u);
            EXPECT_EQ(outline[0], (TPoint{50, 50})) << "angle 0 starts at the bottom centre";
            EXPECT_EQ(outline[63], outline[0]);
        }
        if (c.Polygons) {
            EXPECT_EQ(Canvas.Polygons[0][0], (TPoint{50, 25})); // the fan's centre
            EXPECT_EQ(Canvas.Polygons[0][1], (TPoint{50, 50}));
        }
    }
}

TEST_F(Canvas3DTest, RotatedEllipseTurnsByTheAngle)
{
    Canvas.GetBrush()->SetStyle(bsClear);
    Canvas.RotatedEllipse(0, 0, 100, 50, 0, 90);
    // A quarter turn counter-clockwise brings the bottom point to the right.
    EXPECT_EQ(Canvas.Polylines.at(0)[0], (TPoint{75, 25}));
}

TEST_F(Canvas3DTest, StretchDrawPaintsOneCellPerPixel)
{
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(2, 1);
    picture.GetCanvas()->SetPixel(0, 0, clRed);
    picture.GetCanvas()->SetPixel(1, 0, clBlue);
    Canvas.StretchDraw(TRect{0, 0, 10, 10}, &picture, 4, cpZ);
    ASSERT_EQ(Canvas.Polygons.size(), 2u);
    EXPECT_EQ(Canvas.Polygons[0], (std::vector<TPoint>{{0, 0}, {5, 0}, {5, 10}, {0, 10}}));
    EXPECT_EQ(Canvas.Polygons[1], (std::vector<TPoint>{{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
    EXPECT_EQ(Canvas.PolygonColors, (std::vector<TColor>{clRed, clBlue}));
    EXPECT_EQ(Canvas.GetPen()->GetStyle(), psClear);
    // The cells reach the bitmap in the pixels' colours (the pen is clear,
    // so each fill stops one pixel short of its right and bottom edge).
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixel(2, 5), clRed);
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixel(7, 5), clBlue);
    // Later fills use the canvas brush again.
    Canvas.GetBrush()->SetColor(clLime);
    Canvas.FillRect(TRect{20, 20, 30, 30});
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixel(25, 25), clLime);
}

TEST_F(Canvas3DTest, StretchDrawOfAnEmptyPictureDrawsNothing)
{
    TBitmap empty;
    Canvas.StretchDraw(TRect{0, 0, 10, 10}, &empty, 0, cpZ);
    Canvas.StretchDraw(TRect{0, 0, 10, 10}, nullptr, 0, cpZ);
    EXPECT_TRUE(Canvas.Polygons.empty());
}

TEST_F(Canvas3DTest, StretchDrawPlanesMapPictureAxesToTheScene)
{
    // Orthogonal 45 degrees: one pixel of depth moves a point one right and one up.
    TCanvasPanelStandIn panel(nullptr);
    TView3DOptions options(&panel);
    Canvas.InitWindow(Bitmap.GetCanvas(), &options, clWhite, true, TRect{0, 0, 120, 80});
    Canvas.Projection(0, TRect{}, TRect{0, 0, 120, 80});
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(1, 1);
    struct Case {
        TCanvas3DPlane Plane;
        std::vector<TPoint> Cell;
    };
    const Case cases[] = {
        // The side plane at x = 4: the picture's x runs along the depth.
        {cpX, {{4, 0}, {14, -10}, {14, 0}, {4, 10}}},
        // The floor at y = 4: the picture's y runs along the depth.
        {cpY, {{0, 4}, {10, 4}, {20, -6}, {10, -6}}},
        {cpZ, {{4, -4}, {14, -4}, {14, 6}, {4, 6}}},
    };
    for (const Case& c : cases) {
        Canvas.Polygons.clear();
        Canvas.StretchDraw(TRect{0, 0, 10, 10}, &picture, 4, c.Plane);
        ASSERT_EQ(Canvas.Polygons.size(), 1u);
        EXPECT_EQ(Canvas.Polygons[0], c.Cell) << int(c.Plane);
    }
}
