// Clipping of the chart canvas: the one saved clip of the program, ellipses,
// polygons, the projected box, the convex hull and the polygon rectangles.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

class ClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts without a saved clip, as after a paired unclip.
        HasSavedClip = false;
        Canvas->GetPen()->SetStyle(psClear);
    }
    void TearDown() override { HasSavedClip = false; }
    // Fills the whole target red: what shows is the clip.
    void FillAll()
    {
        Canvas->GetBrush()->SetColor(clRed);
        Canvas->FillRect(TRect{0, 0, 100, 60});
    }
    TRect ClipBox()
    {
        TRect box;
        GetClipBox(Canvas->GetCanvas()->GetHandle(), &box);
        return box;
    }
    bool HasClip()
    {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const bool result = GetClipRgn(Canvas->GetCanvas()->GetHandle(), region) == 1;
        DeleteObject(region);
        return result;
    }

    TCanvasTarget Target{100, 60};
    TTeeCanvas3D* Canvas = Target.Canvas.get();
};

TEST_F(ClipTest, ClipThenUnclipWithoutAPreviousClip)
{
    Canvas->ClipRectangle(TRect{10, 10, 20, 20});
    FillAll();
    EXPECT_EQ(Target.PaintedBox(), (TRect{10, 10, 20, 20}));
    Canvas->UnClipRectangle();
    EXPECT_FALSE(HasSavedClip);
    EXPECT_FALSE(HasClip());
    FillAll();
    EXPECT_EQ(Target.Painted(), 100 * 60);
}

TEST_F(ClipTest, UnclipRestoresTheClipThatWasInForce)
{
    IntersectClipRect(Canvas->GetCanvas()->GetHandle(), 5, 5, 50, 50);
    Canvas->ClipRectangle(TRect{10, 10, 20, 20});
    EXPECT_TRUE(HasSavedClip);
    EXPECT_EQ(ClipBox(), (TRect{10, 10, 20, 20}));
    Canvas->UnClipRectangle();
    EXPECT_EQ(ClipBox(), (TRect{5, 5, 50, 50}));
}

TEST_F(ClipTest, TwoClipsThenTwoUnclips)
{
    // One level of undo: the second clip saves the first one's clip.
    struct Step {
        const char* Call;
        TRect Box; // empty: no clip at all
    };
    const Step steps[] = {
        {"clip A", {10, 10, 60, 50}},
        {"clip B", {30, 20, 60, 50}},
        {"unclip", {10, 10, 60, 50}},
        {"unclip", {}},
    };
    for (const Step& step : steps) {
        const String call = step.Call;
        if (call == "clip A")
            Canvas->ClipRectangle(TRect{10, 10, 60, 50});
        else if (call == "clip B")
            Canvas->ClipRectangle(TRect{30, 20, 80, 55});
        else
            Canvas->UnClipRectangle();
        if (step.Box == TRect{})
            EXPECT_FALSE(HasClip()) << step.Call;
        else
            EXPECT_EQ(ClipBox(), step.Box) << step.Call;
    }
}

TEST_F(ClipTest, RoundedRectangleCutsTheCorners)
{
    Canvas->ClipRectangle(TRect{10, 10, 50, 50}, 20);
    FillAll();
    Canvas->UnClipRectangle();
    EXPECT_EQ(Target.Pixel(30, 30), clRed);
    EXPECT_EQ(Target.Pixel(30, 10), clRed);
    EXPECT_EQ(Target.Pixel(10, 10), clWhite);
    EXPECT_EQ(Target.Pixel(49, 49), clWhite);
}

TEST_F(ClipTest, InvertedEllipseTogglesAndIsNotUndone)
{
    Canvas->ClipRectangle(TRect{0, 0, 60, 60});
    Canvas->ClipEllipse(TRect{10, 10, 50, 50}, true);
    FillAll();
    EXPECT_EQ(Target.Pixel(30, 30), clWhite); // the ellipse is cut out of the clip
    EXPECT_EQ(Target.Pixel(2, 2), clRed);
    EXPECT_EQ(Target.Pixel(70, 30), clWhite);

    // The unclip restores what the rectangle clip found (none): the ellipse
    // toggle was never saved, so the whole surface is open again.
    Canvas->UnClipRectangle();
    EXPECT_FALSE(HasClip());
}

TEST_F(ClipTest, EllipseAndPolygonClips)
{
    ClipEllipse(Canvas, TRect{10, 10, 50, 50});
    FillAll();
    Canvas->UnClipRectangle();
    EXPECT_EQ(Target.Pixel(30, 30), clRed);
    EXPECT_EQ(Target.Pixel(12, 12), clWhite);

    TCanvasTarget other(100, 60);
    const TPoint triangle[3] = {{60, 10}, {90, 10}, {60, 40}};
    ClipPolygon(other.Canvas.get(), triangle, 2, 3);
    other.Canvas->GetBrush()->SetColor(clRed);
    other.Canvas->FillRect(TRect{0, 0, 100, 60});
    other.Canvas->UnClipRectangle();
    EXPECT_EQ(other.Pixel(65, 15), clRed);
    EXPECT_EQ(other.Pixel(85, 35), clWhite);
    EXPECT_EQ(other.Pixel(30, 30), clWhite);
}

TEST_F(ClipTest, PolygonDifferenceExcludesThePolygon)
{
    const TPoint square[4] = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
    Canvas->ClipPolygon(square, 3, 4, true);
    FillAll();
    Canvas->UnClipRectangle();
    EXPECT_EQ(Target.Pixel(30, 30), clWhite);
    EXPECT_EQ(Target.Pixel(10, 10), clRed);
    EXPECT_EQ(Target.Painted(), 100 * 60 - 20 * 20);
}

TEST_F(ClipTest, ClipCubeIn2DMovesThreeEdgesIn)
{
    Canvas->ClipCube(TRect{10, 10, 100, 50}, 0, 10);
    EXPECT_EQ(ClipBox(), (TRect{11, 11, 100, 49}));
    Canvas->UnClipRectangle();
}

TEST_F(ClipTest, ClipCubeIn3DClipsToTheOutlineOfTheProjectedBox)
{
    TCanvasPanelStandIn panel(nullptr);
    TView3DOptions options(&panel); // orthogonal 45 degrees
    const TRect all{0, 0, 100, 60};
    Canvas->InitWindow(Target.Bitmap->GetCanvas(), &options, clWhite, true, all);
    Canvas->Projection(20, all, all);
    // The box (20, 20)-(60, 50) with depth 0..20 shows its front face and,
    // shifted 20 right and 20 up, its back face.
    Canvas->ClipCube(TRect{20, 20, 60, 50}, 0, 20);
    FillAll();
    Canvas->UnClipRectangle();
    EXPECT_EQ(Target.Pixel(30, 40), clRed);   // front face
    EXPECT_EQ(Target.Pixel(70, 5), clRed);    // back face, beyond the front's right edge
    EXPECT_EQ(Target.Pixel(22, 5), clWhite);  // above the front-left corner's diagonal
    EXPECT_EQ(Target.Pixel(75, 45), clWhite); // below the back-right corner's diagonal
    EXPECT_EQ(Target.Pixel(10, 40), clWhite);
}

TEST_F(ClipTest, ConvexHullOfPoints)
{
    struct Case {
        const char* Name;
        TPointArray Points;
        bool Result;
        TPointArray Hull;
    };
    const Case cases[] = {
        {"square: three points then the pivot",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         true,
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
        {"a point inside the triangle goes",
         {{0, 0}, {20, 0}, {10, 20}, {10, 5}},
         true,
         {{10, 20}, {0, 0}, {20, 0}}},
        {"collinear points on an edge go",
         {{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}},
         true,
         {{20, 20}, {0, 20}, {0, 0}, {20, 0}}},
        {"three points stay as they are", {{5, 5}, {1, 9}, {7, 2}}, true, {{5, 5}, {1, 9}, {7, 2}}},
        {"two points are no hull", {{5, 5}, {1, 9}}, false, {{5, 5}, {1, 9}}},
        {"no points", {}, false, {}},
    };
    for (const Case& c : cases) {
        TPointArray points = c.Points;
        EXPECT_EQ(Canvas->ConvexHull(points), c.Result) << c.Name;
        EXPECT_EQ(points, c.Hull) << c.Name;
    }
}

TEST_F(ClipTest, PolygonRectangles)
{
    const TPoint points[3] = {{5, 5}, {1, 9}, {7, 2}};
    EXPECT_EQ(RectFromPolygon(points, 2, 3), (TRect{1, 2, 8, 10}));
    EXPECT_EQ(RectFromTriangle(points), (TRect{1, 2, 8, 10}));
    EXPECT_EQ(RectFromPolygon(points, 2, 1), (TRect{5, 5, 6, 6}));

    const TRect outer{0, 0, 10, 10};
    EXPECT_TRUE(RectangleInRectangle(TRect{0, 0, 10, 10}, outer)); // edges count as inside
    EXPECT_TRUE(RectangleInRectangle(TRect{2, 2, 5, 5}, outer));
    EXPECT_FALSE(RectangleInRectangle(TRect{2, 2, 11, 5}, outer));
    EXPECT_FALSE(RectangleInRectangle(TRect{-1, 2, 5, 5}, outer));
}
