// A scene drawn with TTeeCanvas3D the way a panel paints (InitWindow,
// Projection, drawing, ShowImage): the frame of a 3D box, a polygon clipped
// to the box, a picture on the floor plane and rotated text; in 2D, in the
// orthogonal view and in a rotated view with perspective. The pictures are
// written beside the test program (canvas-scene-*.png) to be looked at; the
// checks are the ones that do not depend on font metrics.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

constexpr TColor SceneEdgeColor = 0x00802000;    // dark blue
constexpr TColor ScenePolygonColor = 0x0000A0FF; // orange
constexpr TColor SceneTextColor = 0x00006000;    // dark green

const TRect SceneBox{70, 110, 250, 240}; // chart coordinates; depth 0..80
constexpr Integer SceneDepth = 80;

// The box's twelve edges.
static void DrawBoxFrame(TTeeCanvas3D& Canvas)
{
    const TRect& b = SceneBox;
    for (const Integer z : {0, SceneDepth}) {
        Canvas.HorizLine3D(b.Left, b.Right, b.Top, z);
        Canvas.HorizLine3D(b.Left, b.Right, b.Bottom, z);
        Canvas.VertLine3D(b.Left, b.Top, b.Bottom, z);
        Canvas.VertLine3D(b.Right, b.Top, b.Bottom + 1, z);
    }
    Canvas.ZLine3D(b.Left, b.Top, 0, SceneDepth);
    Canvas.ZLine3D(b.Right, b.Top, 0, SceneDepth);
    Canvas.ZLine3D(b.Left, b.Bottom, 0, SceneDepth);
    Canvas.ZLine3D(b.Right, b.Bottom, 0, SceneDepth);
}

static void DrawScene(TTeeCanvas3D& Canvas, TView3DOptions* Options, bool Is3D, TBitmap& Window)
{
    const TRect windowRect{0, 0, Window.GetWidth(), Window.GetHeight()};
    const TRect rect = Canvas.InitWindow(Window.GetCanvas(), Options, clWhite, Is3D, windowRect);
    Canvas.ResetState();
    Canvas.GetPen()->SetStyle(psClear);
    Canvas.GetBrush()->SetColor(clWhite);
    Canvas.FillRect(TRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
    Canvas.Projection(SceneDepth, rect, rect);

    // A checkered picture on the floor of the box.
    TBitmap checker;
    checker.SetPixelFormat(pf24bit);
    checker.SetSize(4, 4);
    for (Integer y = 0; y < 4; ++y)
        for (Integer x = 0; x < 4; ++x)
            checker.GetCanvas()->SetPixel(x, y,
                                          (x + y) % 2 ? TColor(0x00E0E0E0) : TColor(0x00B0B0B0));
    Canvas.StretchDraw(TRect{SceneBox.Left, 0, SceneBox.Right, SceneDepth}, &checker,
                       SceneBox.Bottom, cpY);

    // A star larger than the box, clipped to the box's outline.
    Canvas.ClipCube(SceneBox, 0, SceneDepth);
    Canvas.GetPen()->SetStyle(psClear);
    Canvas.GetBrush()->SetColor(ScenePolygonColor);
    const TPoint star[5] = {{160, 60}, {290, 280}, {20, 150}, {300, 150}, {30, 280}};
    Canvas.PolygonWithZ(star, 4, SceneDepth / 2);
    Canvas.UnClipRectangle();

    Canvas.GetPen()->SetStyle(psSolid);
    Canvas.GetPen()->SetColor(SceneEdgeColor);
    Canvas.GetPen()->SetWidth(2);
    DrawBoxFrame(Canvas);

    TTeeFont font;
    font.SetSize(14);
    font.SetColor(SceneTextColor);
    font.SetStyle(TFontStyles{fsBold});
    Canvas.AssignFont(&font);
    Canvas.SetBackMode(cbmTransparent);
    Canvas.TextOut3D(SceneBox.Left, SceneBox.Bottom + 8, 0, "Front");
    Canvas.RotateLabel3D(SceneBox.Left - 26, SceneBox.Bottom, 0, "Height", 90);
    Canvas.RotateLabel3D(SceneBox.Right - 70, SceneBox.Top + 40, SceneDepth / 2, "Rotated 30", 30);

    Canvas.ShowImage(Window.GetCanvas(), Window.GetCanvas(), windowRect);
}

struct TSceneCase {
    const char* File;
    bool Is3D;
    std::function<void(TView3DOptions&)> Setup;
};

class GdiCanvasPictureTest : public ::testing::TestWithParam<TSceneCase> {};

// The 24-bit pixel at (X, Y).
static TColor ScenePixel(TBitmap& Bitmap, Integer X, Integer Y)
{
    const Byte* p = static_cast<const Byte*>(Bitmap.GetScanLine(Y)) + 3 * X;
    return static_cast<TColor>(RGB(p[2], p[1], p[0]));
}

TEST_P(GdiCanvasPictureTest, SceneIsClippedAndFramed)
{
    const TSceneCase& c = GetParam();
    TCanvasPanelStandIn panel(nullptr);
    TView3DOptions options(&panel);
    if (c.Setup)
        c.Setup(options);
    TBitmap window;
    window.SetPixelFormat(pf24bit);
    window.SetSize(420, 300);
    TTeeCanvas3D canvas;
    DrawScene(canvas, &options, c.Is3D, window);
    window.SaveToFile(c.File);

    // Every pixel of the clipped star lies inside the outline of the box:
    // inside the bounds of its eight projected corners.
    TPointArray corners;
    for (const Integer z : {0, SceneDepth})
        for (const TPoint& p :
             {SceneBox.TopLeft(), SceneBox.BottomRight(), TPoint{SceneBox.Left, SceneBox.Bottom},
              TPoint{SceneBox.Right, SceneBox.Top}})
            corners.push_back(canvas.Calculate3DPosition(p, z));
    const TRect bounds = RectFromPolygon(corners.data(), 7, 8);
    Integer star = 0, outside = 0, edges = 0, text = 0;
    for (Integer y = 0; y < window.GetHeight(); ++y)
        for (Integer x = 0; x < window.GetWidth(); ++x) {
            const TColor pixel = ScenePixel(window, x, y);
            if (pixel == ScenePolygonColor) {
                ++star;
                outside += !PointInRect(bounds, x, y);
            }
            edges += pixel == SceneEdgeColor;
            text += GetGValue(pixel) > 0x30 && GetRValue(pixel) < 0x40 && GetBValue(pixel) < 0x40;
        }
    EXPECT_GT(star, 1000) << c.File;
    EXPECT_EQ(outside, 0) << c.File;
    EXPECT_GT(edges, 500) << c.File;
    EXPECT_GT(text, 50) << c.File;
    // The front-top-left corner of the frame is where the projection puts it.
    const TPoint corner = canvas.Calculate3DPosition(SceneBox.Left, SceneBox.Top, 0);
    EXPECT_EQ(ScenePixel(window, corner.X, corner.Y), SceneEdgeColor) << c.File;
}

INSTANTIATE_TEST_SUITE_P(Views, GdiCanvasPictureTest,
                         ::testing::Values(TSceneCase{"canvas-scene-2d.png", false, {}},
                                           TSceneCase{"canvas-scene-orthogonal.png", true, {}},
                                           TSceneCase{"canvas-scene-rotated.png", true,
                                                      [](TView3DOptions& O) {
                                                          O.SetOrthogonal(false);
                                                          O.SetElevation(340);
                                                          O.SetRotation(325);
                                                          O.SetPerspective(60);
                                                          O.SetZoom(85);
                                                      }}),
                         [](const ::testing::TestParamInfo<TSceneCase>& info) {
                             return std::string(info.param.Is3D
                                                    ? (info.param.Setup ? "Rotated" : "Orthogonal")
                                                    : "Flat");
                         });
