// TCanvas on a bitmap: the primitives' pixels through the canvas, lazy
// selection of the tools, text clipping, change events and locking.

#include "CanvasTestSupport.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws through a canvas on a small white bitmap and compares the resulting pixels, mostly as rows
// of '#' and '.' read from the bitmap's scan lines. GoogleTest builds a new fixture for each test,
// so tool settings never carry over from one test to the next. Other checks watch the canvas's own
// state: which tools are selected, the pen position, the lock count and the change events. The
// control canvas test at the end works differently: it installs hooks for the whole program and
// counts device context fetches in static members.
class CanvasTest : public ::testing::Test {
protected:
    std::unique_ptr<TBitmap> FBitmap = NewTestBitmap(12, 12);
    // Initialised from FBitmap, so it has to stay declared after it.
    TCanvas* FCanvas = FBitmap->GetCanvas();
};

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    FCanvas->GetPen()->SetColor(clRed);
    FCanvas->GetBrush()->SetColor(clBlue);
    // The right and bottom edges are exclusive: the outline covers columns and rows 1 to 10, which
    // leaves 2 to 9, eight pixels, for the brush.
    FCanvas->Rectangle(1, 1, 11, 11);

    EXPECT_EQ(RowOf(*FBitmap, 0, clRed), "............");
    EXPECT_EQ(RowOf(*FBitmap, 1, clRed), ".##########.");
    EXPECT_EQ(RowOf(*FBitmap, 5, clRed), ".#........#.");
    EXPECT_EQ(RowOf(*FBitmap, 5, clBlue), "..########..");
    EXPECT_EQ(RowOf(*FBitmap, 10, clRed), ".##########.");
    EXPECT_EQ(RowOf(*FBitmap, 11, clRed), "............");
}

TEST_F(CanvasTest, ClearPenAndBrushDrawNothing)
{
    FCanvas->GetPen()->SetStyle(psClear);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->Rectangle(0, 0, 12, 12);
    FCanvas->Ellipse(0, 0, 12, 12);
    for (Integer y = 0; y < 12; ++y)
        EXPECT_EQ(RowOf(*FBitmap, y, clWhite), "############") << "row " << y;
}

TEST_F(CanvasTest, FillRectLeavesRightAndBottomEdgesOut)
{
    FCanvas->GetBrush()->SetColor(clLime);
    // Covers columns 2 to 5 and rows 3 and 4. Column 6 and row 5 belong to the exclusive edges.
    FCanvas->FillRect(Rect(2, 3, 6, 5));
    EXPECT_EQ(ColumnOf(*FBitmap, 2, clLime), "...##.......");
    EXPECT_EQ(RowOf(*FBitmap, 3, clLime), "..####......");
    EXPECT_EQ(RowOf(*FBitmap, 5, clLime), "............");
}

TEST_F(CanvasTest, ChangingThePenAfterADrawTakesEffectOnTheNextDraw)
{
    FCanvas->GetPen()->SetColor(clRed);
    FCanvas->MoveTo(0, 2);
    FCanvas->LineTo(12, 2);
    // The pen is selected on demand, so the flag shows that LineTo has put it into the device
    // context.
    EXPECT_TRUE(FCanvas->GetState().Contains(csPenValid));

    FCanvas->GetPen()->SetColor(clGreen);
    EXPECT_FALSE(FCanvas->GetState().Contains(csPenValid)); // deselected at once
    // No explicit reselect is needed here: the next LineTo finds the flag missing and selects the
    // green pen.
    FCanvas->MoveTo(0, 4);
    FCanvas->LineTo(12, 4);

    EXPECT_EQ(RowOf(*FBitmap, 2, clRed), "############");
    EXPECT_EQ(RowOf(*FBitmap, 4, clGreen), "############");
}

TEST_F(CanvasTest, LineToLeavesItsEndPixelAndMovesThePen)
{
    FCanvas->MoveTo(1, 1);
    // Paints x = 1 to 4 and stops before 5. The next LineTo would start at 5, so joined lines
    // paint the shared pixel once.
    FCanvas->LineTo(5, 1);
    EXPECT_EQ(RowOf(*FBitmap, 1, clBlack), ".####.......");
    EXPECT_EQ(FCanvas->GetPenPos(), Point(5, 1));
}

TEST_F(CanvasTest, NotXorPenDrawnTwiceRestoresEveryPixel)
{
    FCanvas->GetBrush()->SetColor(clYellow);
    FCanvas->FillRect(Rect(0, 0, 6, 12));
    // The mode stores NOT (pixel XOR pen), which undoes itself. Yellow 0x00FFFF with navy 0x800000
    // becomes 0x7F0000, and the second pass turns that back into 0x00FFFF.
    FCanvas->GetPen()->SetMode(pmNotXor);
    FCanvas->GetPen()->SetColor(clNavy);
    FCanvas->GetBrush()->SetStyle(bsClear);
    // Spans x = 2 to 9, so the outline crosses from yellow to white at x = 6 and both backgrounds
    // have to be restored.
    FCanvas->Rectangle(2, 2, 10, 10);
    EXPECT_NE(FCanvas->GetPixel(2, 2), clYellow);
    FCanvas->Rectangle(2, 2, 10, 10);
    for (Integer y = 0; y < 12; ++y)
        for (Integer x = 0; x < 12; ++x)
            EXPECT_EQ(FCanvas->GetPixel(x, y), x < 6 ? clYellow : clWhite) << x << "," << y;
}

TEST_F(CanvasTest, PixelsReadBackWhatIsSet)
{
    FCanvas->SetPixel(3, 4, clFuchsia);
    EXPECT_EQ(FCanvas->GetPixel(3, 4), clFuchsia);
    // Reads the bitmap's memory directly, so the check does not depend on GetPixel agreeing with
    // SetPixel.
    EXPECT_EQ(PixelOf(*FBitmap, 3, 4), clFuchsia);
    EXPECT_EQ(FCanvas->GetPixel(2, 4), clWhite);
    FCanvas->SetPixel(0, 0, clBtnShadow); // a system colour is resolved
    EXPECT_EQ(FCanvas->GetPixel(0, 0), TColor(ColorToRGB(clBtnShadow)));
    // x = 40 lies outside the 12 pixel width. The cast makes both sides unsigned for the
    // comparison.
    EXPECT_EQ(Cardinal(FCanvas->GetPixel(40, 4)), CLR_INVALID);
}

TEST_F(CanvasTest, TextRectPaintsOnlyInsideItsRectangle)
{
    auto bitmap = NewTestBitmap(60, 30);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFont()->SetHeight(-20);
    canvas->GetBrush()->SetColor(clYellow);
    const TRect clip = Rect(10, 5, 30, 20);
    // The text starts at (4, 2), left of and above the clip corner (10, 5), and is long enough to
    // run past the right edge, so clipping has work to do on several sides.
    canvas->TextRect(clip, 4, 2, "WWWWWWWW");

    int ink = 0;
    for (Integer y = 0; y < 30; ++y)
        for (Integer x = 0; x < 60; ++x) {
            const bool inside =
                x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
            const TColor c = PixelOf(*bitmap, x, y);
            if (!inside)
                ASSERT_EQ(c, clWhite) << "outside at " << x << "," << y;
            else if (c != clYellow)
                ++ink;
        }
    EXPECT_GT(ink, 20); // the letters, over the brush colour

    // A clear brush leaves the background alone.
    auto plain = NewTestBitmap(60, 30);
    plain->GetCanvas()->GetFont()->SetHeight(-20);
    plain->GetCanvas()->GetBrush()->SetStyle(bsClear);
    plain->GetCanvas()->TextRect(clip, 4, 2, "WWWWWWWW");
    for (Integer y = clip.Top; y < clip.Bottom; ++y)
        EXPECT_EQ(RowOf(*plain, y, clYellow).find('#'), std::string::npos);
}

TEST_F(CanvasTest, TextOutMovesThePenToTheEndOfTheText)
{
    // Measured with the same font that draws the text, so it gives the expected advance of the
    // pen: from x = 3 to 3 + width, with y unchanged.
    const Integer width = FCanvas->TextWidth("Probe");
    EXPECT_GT(width, 0);
    FCanvas->TextOut(3, 1, "Probe");
    EXPECT_EQ(FCanvas->GetPenPos(), Point(3 + width, 1));
    EXPECT_EQ(FCanvas->TextWidth(""), 0);
}

TEST_F(CanvasTest, TextExtentFollowsTheFont)
{
    FCanvas->GetFont()->SetHeight(-12);
    const TSize small = FCanvas->TextExtent("Wg");
    // The font changes between two measurements, so the second TextExtent has to use the new font
    // and not the one selected for the first.
    FCanvas->GetFont()->SetHeight(-24);
    const TSize large = FCanvas->TextExtent("Wg");
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
}

TEST_F(CanvasTest, FormattedTextRectMeasuresAndShortens)
{
    TRect bounds = Rect(0, 0, 1000, 0);
    String text = "Displacement";
    // With tfCalcRect the call measures and writes the size into bounds, which starts with height
    // 0. The rectangle is therefore an in-out argument.
    FCanvas->TextRect(bounds, text, {tfCalcRect, tfSingleLine});
    EXPECT_EQ(bounds.Width(), FCanvas->TextWidth("Displacement"));
    EXPECT_EQ(bounds.Height(), FCanvas->TextHeight("Displacement"));

    // Wide enough for five letters only, so the twelve-letter word cannot fit and has to be
    // shortened.
    TRect narrow = Rect(0, 0, FCanvas->TextWidth("Displ"), 20);
    // tfEndEllipsis shortens what is drawn, and tfModifyString also writes the shortened text
    // back, which is why the text is passed as a variable.
    FCanvas->TextRect(narrow, text, {tfSingleLine, tfEndEllipsis, tfModifyString});
    EXPECT_NE(text, "Displacement");
    EXPECT_NE(text.find("..."), String::npos);
}

TEST_F(CanvasTest, DrawingCallsRaiseChangingAndChangedOnce)
{
    int changing = 0;
    int changed = 0;
    FCanvas->OnChanging = [&](TObject*) { ++changing; };
    FCanvas->OnChange = [&](TObject*) { ++changed; };
    // Moving the pen paints nothing, so it must not count as a change. The two drawing calls below
    // give one pair of events each.
    FCanvas->MoveTo(1, 1);
    EXPECT_EQ(changed, 0);
    FCanvas->Rectangle(0, 0, 4, 4);
    FCanvas->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
}

TEST(CanvasWithoutHandle, RaisesFromTheFirstDrawingCall)
{
    TCanvas canvas;
    EXPECT_FALSE(canvas.HandleAllocated());
    // Written out with try and catch because the message is checked as well as the type. FAIL
    // leaves the test if nothing is raised.
    try {
        canvas.Rectangle(0, 0, 5, 5);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.GetMessage(), "Canvas does not allow drawing");
    }
}

TEST_F(CanvasTest, LockCountsNestedLocks)
{
    FCanvas->Lock();
    FCanvas->Lock();
    EXPECT_EQ(FCanvas->GetLockCount(), 2);
    EXPECT_TRUE(FCanvas->TryLock()); // the same thread may lock again
    // Three unlocks match the two Lock calls and the successful TryLock, which counts as a lock
    // too.
    FCanvas->Unlock();
    FCanvas->Unlock();
    FCanvas->Unlock();
    EXPECT_EQ(FCanvas->GetLockCount(), 0);
}

TEST_F(CanvasTest, CopyRectStretchesWithTheCopyMode)
{
    auto source = NewTestBitmap(4, 4);
    source->GetCanvas()->GetBrush()->SetColor(clRed);
    source->GetCanvas()->FillRect(Rect(0, 0, 2, 4));
    // Doubles the 4 by 4 source: its red columns 0 and 1 become columns 0 to 3, and the white ones
    // become 4 to 7.
    FCanvas->CopyRect(Rect(0, 0, 8, 8), source->GetCanvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(RowOf(*FBitmap, 3, clRed), "####........");

    // This mode ignores the source and inverts the destination: red 0x0000FF at (0, 0) turns into
    // aqua 0xFFFF00.
    FCanvas->SetCopyMode(cmDstInvert);
    FCanvas->CopyRect(Rect(0, 0, 1, 1), source->GetCanvas(), Rect(0, 0, 1, 1));
    EXPECT_EQ(FCanvas->GetPixel(0, 0), clAqua); // red inverted
}

TEST_F(CanvasTest, BrushCopyPaintsTheKeyColourWithTheBrush)
{
    auto source = NewTestBitmap(3, 1);
    source->GetCanvas()->SetPixel(0, 0, clRed);
    source->GetCanvas()->SetPixel(1, 0, clBlue);
    source->GetCanvas()->SetPixel(2, 0, clRed);
    FCanvas->GetBrush()->SetColor(clLime);
    // Pixels equal to the last argument, red, take the brush colour. The blue one in the middle is
    // copied as it is.
    FCanvas->BrushCopy(Rect(0, 0, 3, 1), source.get(), Rect(0, 0, 3, 1), clRed);
    EXPECT_EQ(FCanvas->GetPixel(0, 0), clLime);
    EXPECT_EQ(FCanvas->GetPixel(1, 0), clBlue);
    EXPECT_EQ(FCanvas->GetPixel(2, 0), clLime);
}

TEST_F(CanvasTest, FloodFillFillsTheSurfaceOfOneColour)
{
    FCanvas->GetPen()->SetColor(clBlack);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->Rectangle(2, 2, 8, 8);
    // Setting a colour also turns the clear brush solid again, so the fill has something to paint
    // with. The clear style was needed only to keep the rectangle's inside white.
    FCanvas->GetBrush()->SetColor(clRed);
    // fsSurface spreads over connected white pixels and stops at the black outline in columns and
    // rows 2 and 7. The white outside is not connected, so (0, 0) stays white.
    FCanvas->FloodFill(4, 4, clWhite, fsSurface);
    EXPECT_EQ(RowOf(*FBitmap, 4, clRed), "...####.....");
    EXPECT_EQ(FCanvas->GetPixel(0, 0), clWhite);
}

TEST_F(CanvasTest, DrawLeavesTheTransparentColourOfABitmap)
{
    auto glyph = NewTestBitmap(2, 2);
    glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    glyph->GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    glyph->GetCanvas()->SetPixel(1, 0, clNavy);
    FCanvas->GetBrush()->SetColor(clGray);
    FCanvas->FillRect(Rect(0, 0, 12, 12));

    // Not transparent yet, so the fuchsia pixels are copied like the others.
    FCanvas->Draw(0, 0, glyph.get());
    EXPECT_EQ(FCanvas->GetPixel(0, 0), clFuchsia);

    glyph->SetTransparent(true); // tmAuto: the bottom-left pixel's colour
    EXPECT_EQ(glyph->GetTransparentColor(), clFuchsia);
    FCanvas->Draw(4, 0, glyph.get());
    EXPECT_EQ(FCanvas->GetPixel(4, 0), clGray);
    EXPECT_EQ(FCanvas->GetPixel(5, 0), clNavy);

    // Each glyph pixel becomes a 2 by 2 block: the navy one at (1, 0) covers columns 2 and 3 in
    // rows 6 and 7, while (0, 9) comes from the transparent bottom-left pixel and keeps the gray.
    FCanvas->StretchDraw(Rect(0, 6, 4, 10), glyph.get());
    EXPECT_EQ(FCanvas->GetPixel(3, 6), clNavy);
    EXPECT_EQ(FCanvas->GetPixel(0, 9), clGray);
}

TEST_F(CanvasTest, RefreshDeselectsTheTools)
{
    FCanvas->Rectangle(0, 0, 2, 2);
    EXPECT_TRUE(FCanvas->GetState().Contains(csBrushValid));
    FCanvas->Refresh();
    EXPECT_EQ(FCanvas->GetState(), TCanvasState{csHandleValid});
}

// The controls layer's side of a control canvas, played by the test: a
// window DC on an image, counted.
struct FakeWindow {
    // Static because the hooks are plain functions without an object to keep state in.
    static inline QImage Surface;
    static inline int Fetched = 0;
    static inline int Released = 0;
    static HDC GetDC(TControl*, HWND& window)
    {
        ++Fetched;
        window = nullptr;
        return CreateImageDC(&Surface);
    }
    static void ReleaseDC(HWND, HDC dc)
    {
        ++Released;
        // GetDC creates a new device context at each fetch, so each release has to delete it.
        DeleteDC(dc);
    }
};

TEST(ControlCanvasTest, FetchesTheWindowDCWhenDrawingAndGivesItBack)
{
    FakeWindow::Surface = QImage(8, 8, QImage::Format_RGB32);
    FakeWindow::Surface.fill(Qt::white);
    // The hooks apply to the whole program, so the test takes them out again at its end.
    SetControlCanvasHooks({&FakeWindow::GetDC, &FakeWindow::ReleaseDC});
    int control = 0; // stands for a control of the controls layer
    {
        // The inner block destroys the canvas while the hooks are still installed, so its last
        // device context is given back and counted before the final check.
        TControlCanvas canvas;
        // Raises before anything is fetched: the count further down is 1 although this call came
        // first.
        EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation); // no control
        // Only the address matters here, as the fake GetDC ignores its control argument. The int
        // must never be used as a real TControl.
        canvas.SetControl(reinterpret_cast<TControl*>(&control));
        canvas.GetBrush()->SetColor(clRed);
        canvas.FillRect(Rect(0, 0, 2, 2));
        canvas.FillRect(Rect(2, 2, 4, 4));
        EXPECT_EQ(FakeWindow::Fetched, 1);
        // Pixel (3, 3) lies only in the second rectangle, so this shows that the reused device
        // context still draws on the surface.
        EXPECT_EQ(FakeWindow::Surface.pixel(3, 3), qRgb(255, 0, 0));
        canvas.FreeHandle();
        EXPECT_EQ(FakeWindow::Released, 1);
        canvas.FillRect(Rect(0, 0, 1, 1));
        EXPECT_EQ(FakeWindow::Fetched, 2);
    }
    EXPECT_EQ(FakeWindow::Released, 2); // the canvas gives it back when freed
    SetControlCanvasHooks({});
}

} // namespace
