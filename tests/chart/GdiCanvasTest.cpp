// TTeeCanvas3D: the buffered image through a panel's paints (ReDrawBitmap,
// InitWindow, drawing, ShowImage), switching the buffer, monochrome, and the
// primitives that map onto the device context.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

// A window of the panel: a white bitmap the image is shown on.
struct TGdiCanvasWindow {
    TGdiCanvasWindow(Integer Width, Integer Height)
    {
        Bitmap.SetPixelFormat(pf24bit);
        Bitmap.SetSize(Width, Height);
    }
    TCanvas* GetCanvas() { return Bitmap.GetCanvas(); }
    TColor Pixel(Integer X, Integer Y) { return Bitmap.GetCanvas()->GetPixel(X, Y); }

    TBitmap Bitmap;
};

class GdiCanvasTest : public ::testing::Test {
protected:
    // One buffered paint of the whole image in red.
    TRect PaintRed(const TRect& Rect)
    {
        // With the buffer on, the result is in the bitmap's own coordinates: {10, 20, 110, 70}
        // comes back as {0, 0, 100, 50}. The fill below must use it and not Rect.
        const TRect drawn = Canvas.InitWindow(Window.GetCanvas(), nullptr, clWhite, false, Rect);
        Canvas.GetBrush()->SetColor(clRed);
        Canvas.GetPen()->SetStyle(psClear);
        // FillRect leaves out the right and bottom edges, while the image is one pixel larger than
        // the rectangle each way. Without the + 1 its last column and row would not be red.
        Canvas.FillRect(TRect{drawn.Left, drawn.Top, drawn.Right + 1, drawn.Bottom + 1});
        // Copies the image to Rect on the window and clears the dirty flag, so a test that calls
        // PaintRed starts from a current image.
        Canvas.ShowImage(Window.GetCanvas(), Window.GetCanvas(), Rect);
        return drawn;
    }

    // Declared before Canvas and so destroyed after it: ShowImage leaves the canvas attached to
    // this window's device context.
    TGdiCanvasWindow Window{200, 120};
    TTeeCanvas3D Canvas;
};

TEST_F(GdiCanvasTest, NewCanvasHasNoImageToShow)
{
    EXPECT_TRUE(Canvas.GetUseBuffer());
    EXPECT_TRUE(Canvas.GetImageDirty());
    EXPECT_EQ(Canvas.GetBufferBitmap(), nullptr);
    Canvas.SetCanvas(Window.GetCanvas());
    // False tells the caller that nothing was shown and that it has to paint; the window keeps its
    // white.
    EXPECT_FALSE(Canvas.ReDrawBitmap());
    EXPECT_EQ(Window.Pixel(0, 0), clWhite);
}

TEST_F(GdiCanvasTest, BufferedPaintDrawsOnABitmapOnePixelLarger)
{
    const TRect drawn =
        Canvas.InitWindow(Window.GetCanvas(), nullptr, clWhite, false, TRect{10, 20, 110, 70});
    // The size is plain right minus left and bottom minus top, 100 x 50, moved to the origin. The
    // extra pixel appears only in the bitmap's size.
    EXPECT_EQ(drawn, (TRect{0, 0, 100, 50}));
    ASSERT_NE(Canvas.GetBufferBitmap(), nullptr);
    EXPECT_EQ(Canvas.GetBufferBitmap()->GetWidth(), 101);
    EXPECT_EQ(Canvas.GetBufferBitmap()->GetHeight(), 51);
    // Until ShowImage, drawing goes to the bitmap, which is why the window is still white after
    // the fill below.
    EXPECT_EQ(Canvas.GetCanvas(), Canvas.GetBufferBitmap()->GetCanvas());
    EXPECT_EQ(Canvas.GetChartBounds(), (TRect{10, 20, 110, 70}));
    EXPECT_TRUE(Canvas.GetImageDirty()); // InitWindow leaves the flag alone

    Canvas.GetBrush()->SetColor(clRed);
    Canvas.FillRect(TRect{0, 0, 101, 51});
    EXPECT_EQ(Window.Pixel(10, 20), clWhite); // nothing on the window yet
    Canvas.ShowImage(Window.GetCanvas(), Window.GetCanvas(), TRect{10, 20, 110, 70});

    // 101 x 51 pixels at (10, 20).
    EXPECT_EQ(Window.Pixel(10, 20), clRed);
    // The last pixel of the image: 10 + 100 and 20 + 50. The next column and row, 111 and 71, must
    // stay white.
    EXPECT_EQ(Window.Pixel(110, 70), clRed);
    EXPECT_EQ(Window.Pixel(111, 70), clWhite);
    EXPECT_EQ(Window.Pixel(110, 71), clWhite);
    EXPECT_EQ(Window.Pixel(9, 20), clWhite);
    EXPECT_FALSE(Canvas.GetImageDirty());
    // ShowImage also hands the canvas back to the window, so drawing after it no longer reaches
    // the bitmap.
    EXPECT_EQ(Canvas.GetCanvas(), Window.GetCanvas());
}

TEST_F(GdiCanvasTest, LaterPaintsReuseTheBitmapResized)
{
    PaintRed(TRect{10, 20, 110, 70});
    TBitmap* first = Canvas.GetBufferBitmap();
    // Smaller than the first paint, so the test also sees the bitmap shrink: 40 x 30 needs 41 x
    // 31.
    PaintRed(TRect{0, 0, 40, 30});
    EXPECT_EQ(Canvas.GetBufferBitmap(), first);
    EXPECT_EQ(first->GetWidth(), 41);
    EXPECT_EQ(first->GetHeight(), 31);
}

TEST_F(GdiCanvasTest, ReDrawBitmapShowsACurrentImageUntilInvalidated)
{
    PaintRed(TRect{10, 20, 110, 70});
    TGdiCanvasWindow other(200, 120);
    Canvas.SetCanvas(other.GetCanvas());
    // Only SetCanvas and this call are needed to show the image on another window; no InitWindow
    // and no drawing.
    EXPECT_TRUE(Canvas.ReDrawBitmap());
    EXPECT_EQ(other.Pixel(0, 0), clRed); // at (0, 0) of the current canvas
    EXPECT_EQ(other.Pixel(100, 50), clRed);
    EXPECT_EQ(other.Pixel(101, 51), clWhite);

    // Marks the image out of date. From here ReDrawBitmap refuses to show it, and a fresh window
    // stays white.
    Canvas.Invalidate();
    TGdiCanvasWindow third(200, 120);
    Canvas.SetCanvas(third.GetCanvas());
    EXPECT_FALSE(Canvas.ReDrawBitmap());
    EXPECT_EQ(third.Pixel(0, 0), clWhite);
}

TEST_F(GdiCanvasTest, SwitchingTheBufferOffFreesTheImageUnlessKept)
{
    PaintRed(TRect{0, 0, 50, 50});
    Canvas.SetUseBuffer(false);
    EXPECT_EQ(Canvas.GetBufferBitmap(), nullptr);
    EXPECT_TRUE(Canvas.GetImageDirty());

    // Unbuffered, drawing goes straight to the destination.
    const TRect drawn =
        Canvas.InitWindow(Window.GetCanvas(), nullptr, clWhite, false, TRect{5, 5, 50, 50});
    // Without a buffer the rectangle comes back unmoved, since the drawing uses the window's own
    // coordinates.
    EXPECT_EQ(drawn, (TRect{5, 5, 50, 50}));
    EXPECT_EQ(Canvas.GetCanvas(), Window.GetCanvas());

    // The panel's unbuffered drawing keeps the bitmap for later paints.
    Canvas.SetUseBuffer(true);
    PaintRed(TRect{0, 0, 50, 50});
    TBitmap* kept = Canvas.GetBufferBitmap();
    // Has to be set before the buffer is switched off; as the first half of the test shows, the
    // bitmap is otherwise freed at that moment.
    Canvas.SetKeepBuffer(true);
    Canvas.SetUseBuffer(false);
    EXPECT_EQ(Canvas.GetBufferBitmap(), kept);
    // The kept image still counts as current, whereas freeing it above set the dirty flag.
    EXPECT_FALSE(Canvas.GetImageDirty());
    Canvas.SetUseBuffer(true);
    Canvas.SetKeepBuffer(false);
    // Switching the buffer on again attaches the canvas to the kept bitmap without another
    // InitWindow.
    EXPECT_EQ(Canvas.GetCanvas(), kept->GetCanvas());
}

TEST_F(GdiCanvasTest, MonochromeRepaintsOnlyOnAChange)
{
    TCanvasPanelStandIn panel(nullptr);
    TView3DOptions options(&panel);
    PaintRed(TRect{0, 0, 50, 50});
    // PaintRed passes no options. This paint supplies the ones that belong to the panel, so that
    // the panel can count the invalidations.
    Canvas.InitWindow(Window.GetCanvas(), &options, clWhite, false, TRect{0, 0, 50, 50});
    Canvas.ShowImage(Window.GetCanvas(), Window.GetCanvas(), TRect{0, 0, 50, 50});
    // The checks below mean something only if the flag starts out cleared.
    ASSERT_FALSE(Canvas.GetImageDirty());

    // Already the current value, so neither the panel nor the image is invalidated.
    Canvas.SetMonochrome(false);
    EXPECT_EQ(panel.Invalidations, 0);
    EXPECT_FALSE(Canvas.GetImageDirty());
    Canvas.SetMonochrome(true);
    EXPECT_EQ(panel.Invalidations, 1);
    EXPECT_TRUE(Canvas.GetImageDirty());
    EXPECT_TRUE(Canvas.GetMonochrome());
}

TEST_F(GdiCanvasTest, SetPixel3DUsesAWidePensOwnColourAndWidth)
{
    TCanvasTarget target(20, 20);
    target.Canvas->GetPen()->SetColor(clBlue);
    target.Canvas->SetPixel3D(10, 10, 0, clRed);
    EXPECT_EQ(target.Pixel(10, 10), clRed);
    // A pen of width 1 gives a single pixel in the colour passed in; the pen's blue is not used.
    EXPECT_EQ(target.Painted(), 1);

    TCanvasTarget wide(20, 20);
    wide.Canvas->GetPen()->SetColor(clBlue);
    wide.Canvas->GetPen()->SetWidth(3);
    wide.Canvas->SetPixel3D(10, 10, 0, clRed);
    // With a wide pen the colour argument is ignored and the dot is drawn in the pen's blue.
    EXPECT_EQ(wide.CountOf(clRed), 0);
    EXPECT_EQ(wide.Pixel(10, 10), clBlue);
    // Only the extent of the dot is checked, 3 x 3, not which pixels inside it are painted.
    const TRect dot = wide.PaintedBox();
    EXPECT_EQ(dot.Width(), 3);
    EXPECT_EQ(dot.Height(), 3);
}

TEST_F(GdiCanvasTest, PrimitivesUseTheCurrentPenAndBrush)
{
    TCanvasTarget target(40, 40);
    TTeeCanvas3D& canvas = *target.Canvas;
    canvas.GetPen()->SetColor(clBlue);
    canvas.GetBrush()->SetColor(clYellow);
    // The right and bottom edges are left out: the frame runs from 0 to 9, and (10, 10) stays
    // white.
    canvas.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(target.Pixel(0, 0), clBlue);
    EXPECT_EQ(target.Pixel(9, 9), clBlue);
    EXPECT_EQ(target.Pixel(5, 5), clYellow);
    EXPECT_EQ(target.Pixel(10, 10), clWhite);

    // A one-point polyline and an empty polygon draw nothing and do not fail.
    const TPoint one[1] = {{20, 20}};
    // The last argument is the highest index, not a count: 0 means one point, and -1 below means
    // none.
    canvas.Polyline(one, 0);
    canvas.Polygon(one, -1);
    EXPECT_EQ(target.Pixel(20, 20), clWhite);

    canvas.MoveTo(20, 30);
    canvas.LineTo(30, 30);
    EXPECT_EQ(target.Pixel(20, 30), clBlue);
    EXPECT_EQ(target.Pixel(30, 30), clWhite); // the end point is not painted
    EXPECT_EQ(canvas.GetPixel(25, 30), clBlue);
    EXPECT_EQ(canvas.GetPixel3D(25, 30, 99), clBlue); // 2D: depth is ignored
}

TEST_F(GdiCanvasTest, BackColourAndModeSurviveAToolChange)
{
    // The platform canvas resets them when it selects a new brush; the chart
    // canvas keeps its own.
    TCanvasTarget target(20, 20);
    TTeeCanvas3D& canvas = *target.Canvas;
    // Set before the brush and pen change, so that the later tool selection has a chance to
    // disturb them.
    canvas.SetBackMode(cbmOpaque);
    canvas.SetBackColor(clYellow);
    canvas.GetBrush()->SetColor(clRed);
    // A hatch leaves gaps between its lines, and the opaque mode fills these with the back colour.
    // Had the mode or colour been lost, white would show or yellow would be missing.
    canvas.GetBrush()->SetStyle(bsHorizontal);
    canvas.GetPen()->SetColor(clGreen);
    canvas.Rectangle(0, 0, 20, 20);
    EXPECT_EQ(canvas.GetBackMode(), cbmOpaque);
    EXPECT_EQ(canvas.GetBackColor(), clYellow);
    EXPECT_GT(target.CountOf(clYellow), 0);
    EXPECT_EQ(target.CountOf(clWhite), 0);
}
