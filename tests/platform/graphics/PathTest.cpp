// Paths: recording instead of drawing, filling and stroking, widening, and
// clipping to a path.

#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The tests record drawing calls between BeginPath and EndPath, then hand the finished path to a
// call that strokes, fills, widens, clips or converts it, and check the outcome. The path belongs
// to the DC, and stroking, clipping or converting it to a region uses it up, so a second such call
// fails. WidenPath differs: it replaces the path with its outline, which can then be filled. Pen,
// brush and fill mode count when the path is used, so they may be selected after recording.
TEST(Path, DrawingInsideABracketOnlyRecords)
{
    TBitmapDC dc(20, 20);
    EXPECT_FALSE(EndPath(dc));
    EXPECT_TRUE(BeginPath(dc));
    Rectangle(dc, 2, 2, 10, 10);
    MoveToEx(dc, 0, 15, nullptr);
    LineTo(dc, 19, 15);
    EXPECT_TRUE(EndPath(dc));
    EXPECT_EQ(dc.Count(WhitePixel), 400);
    EXPECT_TRUE(StrokePath(dc));
    EXPECT_EQ(dc.Changed(), (TRect{0, 2, 19, 16}));
    // The path is used up.
    EXPECT_FALSE(StrokePath(dc));
}

TEST(Path, FillPathPaintsAsPolygonDoes)
{
    // The edges cross each other, so ALTERNATE leaves the middle hollow while WINDING fills it.
    // That makes the two modes give different images.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        TBitmapDC byPolygon(21, 21), byPath(21, 21);
        for (HDC dc : {byPolygon.DC(), byPath.DC()}) {
            // FillPath draws no outline but Polygon does, so the pen has to be off for the images
            // to match.
            SelectObject(dc, GetStockObject(NULL_PEN));
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            SetPolyFillMode(dc, mode);
        }
        Polygon(byPolygon, star, 5);
        BeginPath(byPath);
        Polyline(byPath, star, 5); // open: the fill closes it
        EndPath(byPath);
        EXPECT_TRUE(FillPath(byPath));
        EXPECT_EQ(byPath.Image(), byPolygon.Image()) << mode;
    }
}

TEST(Path, LinesExtendTheOpenFigureAndCloseFigureClosesIt)
{
    TBitmapDC dc(20, 20);
    BeginPath(dc);
    MoveToEx(dc, 2, 2, nullptr);
    LineTo(dc, 12, 2);
    LineTo(dc, 12, 12);
    // Adds the edge back to the point set by MoveToEx. Without it the diagonal, and so pixel
    // (7,7), would stay white.
    CloseFigure(dc);
    EndPath(dc);
    StrokePath(dc);
    // The closing edge runs from (12,12) back to (2,2).
    EXPECT_EQ(dc.Pixel(7, 7), BlackPixel);
    EXPECT_EQ(dc.Pixel(2, 2), BlackPixel);
}

TEST(Path, SelectClipPathClipsToTheFigure)
{
    TBitmapDC dc(20, 20);
    BeginPath(dc);
    Ellipse(dc, 0, 0, 20, 20);
    EndPath(dc);
    EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
    const RECT all{0, 0, 20, 20};
    // The fill covers the whole bitmap, so a pixel left white can only come from the clip.
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dc.Pixel(0, 0), WhitePixel);
    EXPECT_EQ(dc.Pixel(10, 10), BlackPixel);
    EXPECT_FALSE(SelectClipPath(dc, RGN_AND)); // used up
}

TEST(Path, WidenPathNeedsAWidePen)
{
    TBitmapDC dc(30, 30);
    BeginPath(dc);
    MoveToEx(dc, 5, 15, nullptr);
    LineTo(dc, 25, 15);
    EndPath(dc);
    // The refusal leaves the path in place: the second WidenPath below works on the same one.
    EXPECT_FALSE(WidenPath(dc)); // a one-pixel pen has no area
    TSelected pen(dc, CreatePen(PS_SOLID, 5, BlackPixel));
    EXPECT_TRUE(WidenPath(dc));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(FillPath(dc));
    // The widened line: 5 rows, round ends reaching 2 pixels past each end.
    EXPECT_EQ(dc.Changed(), (TRect{3, 13, 28, 18}));
}

TEST(Path, PathToRegionAndAbort)
{
    TBitmapDC dc(20, 20);
    BeginPath(dc);
    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    Polygon(dc, triangle, 3);
    EndPath(dc);
    // The caller owns the region and deletes it. The path is gone afterwards, hence the null from
    // the second call.
    HRGN region = PathToRegion(dc);
    ASSERT_NE(region, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box, (TRect{0, 0, 10, 10}));
    DeleteObject(region);
    EXPECT_EQ(PathToRegion(dc), nullptr);
    BeginPath(dc);
    Rectangle(dc, 0, 0, 5, 5);
    // Aborting drops the recording and closes the bracket, so EndPath has nothing left to end.
    EXPECT_TRUE(AbortPath(dc));
    EXPECT_FALSE(EndPath(dc));
    // After an aborted path, drawing paints again.
    Rectangle(dc, 0, 0, 5, 5);
    EXPECT_EQ(dc.Changed(), (TRect{0, 0, 5, 5}));
}

TEST(Path, TextHookAddsDeviceOutlines)
{
    TBitmapDC dc(20, 20);
    BeginPath(dc);
    QPainterPath glyph;
    glyph.addRect(QRectF(2, 2, 6, 6));
    AddToPath(dc, glyph);
    EndPath(dc);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    FillPath(dc);
    EXPECT_EQ(dc.Changed(), (TRect{2, 2, 8, 8}));
}

} // namespace
