// TTeeCanvas: the drawing state taken from chart pens, brushes and fonts,
// text measures with the font's shadow, bevelled frames, arcs by angle,
// arrows, gradient-filled polygons and the abstract operations.

#include "CanvasTestSupport.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

// Records the eight-integer Arc it is asked for instead of drawing it.
class TArcRecordingCanvas : public TTeeCanvas3D {
    STATION_CLASS(TArcRecordingCanvas, TTeeCanvas3D)

public:
    using TTeeCanvas3D::Arc;
    // The overload that takes angles ends in this call, so Args holds the bounding rectangle
    // followed by the computed start and end points. The using declaration above keeps that
    // overload visible, because an override alone would hide it by name.
    void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4) override
    {
        Args = {X1, Y1, X2, Y2, X3, Y3, X4, Y4};
    }
    std::vector<Integer> Args;
};

class CanvasTest : public ::testing::Test {
protected:
    TCanvasTarget Target{60, 40};
    // Borrowed from Target, which owns the canvas. Target must stay declared first, since members
    // are initialised in order of declaration.
    TTeeCanvas3D* Canvas = Target.Canvas.get();
};

TEST_F(CanvasTest, Frame3DShrinksTheRectangleByItsWidth)
{
    // Each side moves inward by the width: with 2, the left edge goes from 10 to 12 and the right
    // edge from 20 to 18. Zero and negative widths leave the rectangle alone.
    struct Case {
        TRect Rect;
        Integer Width;
        TRect Expected;
    };
    const Case cases[] = {
        {{10, 10, 20, 20}, 2, {12, 12, 18, 18}},
        {{10, 10, 20, 20}, 1, {11, 11, 19, 19}},
        {{10, 10, 20, 20}, 0, {10, 10, 20, 20}},  // nothing drawn
        {{10, 10, 20, 20}, -1, {10, 10, 20, 20}}, // nothing drawn
    };
    for (const Case& c : cases) {
        TCanvasTarget target(30, 30);
        // Frame3D changes the rectangle it is given, so it works on a copy and the case keeps its
        // starting value.
        TRect rect = c.Rect;
        target.Canvas->Frame3D(rect, clRed, clBlue, c.Width);
        EXPECT_EQ(rect, c.Expected) << "width " << c.Width;
        EXPECT_EQ(target.Painted() > 0, c.Width > 0) << "width " << c.Width;
        // The pen must end up one pixel wide and solid for every width, including those that draw
        // nothing.
        EXPECT_EQ(target.Canvas->GetPen()->GetWidth(), 1);
        EXPECT_EQ(target.Canvas->GetPen()->GetStyle(), psSolid);
    }
}

TEST_F(CanvasTest, Frame3DPaintsTopLeftInTheTopColourAndBottomRightInTheOther)
{
    TRect rect{10, 10, 20, 20};
    // Right and bottom are exclusive, so the frame occupies pixels 10 to 19. That puts (20, 10)
    // just outside it and (11, 11) just inside its one pixel line.
    Canvas->Frame3D(rect, clRed, clBlue, 1);
    EXPECT_EQ(Target.Pixel(10, 10), clRed);  // top-left corner
    EXPECT_EQ(Target.Pixel(10, 18), clRed);  // left edge
    EXPECT_EQ(Target.Pixel(18, 10), clRed);  // top edge
    EXPECT_EQ(Target.Pixel(19, 10), clBlue); // top-right corner belongs to the right edge
    EXPECT_EQ(Target.Pixel(19, 19), clBlue);
    EXPECT_EQ(Target.Pixel(10, 19), clBlue); // bottom-left corner belongs to the bottom edge
    EXPECT_EQ(Target.Pixel(20, 10), clWhite);
    EXPECT_EQ(Target.Pixel(11, 11), clWhite);
}

TEST_F(CanvasTest, ArcByAnglesRunsCounterClockwiseFromTheRight)
{
    // A point is the centre plus the radius times the cosine in x, and minus the radius times the
    // sine in y, because y grows downward. For 45 degrees on the 100 by 50 rectangle, 50 + 35.36
    // gives 85 and 25 - 17.68 gives 7. At -90 degrees the last case starts at the bottom, y = 30 +
    // 10 = 40.
    struct Case {
        TRect Rect;
        double Start, End;
        TPoint From, To;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, 0, 90, {100, 25}, {50, 0}},
        {{0, 0, 100, 50}, 180, 270, {0, 25}, {50, 50}},
        {{0, 0, 100, 50}, 45, 360, {85, 7}, {100, 25}},  // 35.36 and 17.68 rounded
        {{0, 0, 101, 51}, 0, 90, {100, 25}, {50, 0}},    // radii 50 and 25: halving truncates
        {{10, 20, 30, 40}, -90, 90, {20, 40}, {20, 20}}, // negative angles go clockwise
    };
    for (const Case& c : cases) {
        // A canvas without a window is enough here, since the recording Arc draws nothing.
        TArcRecordingCanvas canvas;
        canvas.Arc(c.Rect.Left, c.Rect.Top, c.Rect.Right, c.Rect.Bottom, c.Start, c.End);
        const std::vector<Integer> expected{c.Rect.Left, c.Rect.Top, c.Rect.Right, c.Rect.Bottom,
                                            c.From.X,    c.From.Y,   c.To.X,       c.To.Y};
        EXPECT_EQ(canvas.Args, expected) << c.Start << ".." << c.End;
    }
}

TEST_F(CanvasTest, ArrowHeadAndShaftCorners)
{
    // The 50 passed to TeeArrowPoints is the shaft's width as a percentage of the head's: half of
    // 10 is 5, or 2.5 to each side. In the first case the head base lies 20 back from the tip, at
    // x = 80, with corners 5 to each side. In the short case the base is held at x = 0, so the
    // second and third points coincide.
    struct Case {
        const char* Name;
        TPoint From, To;
        Integer HeadWidth, HeadHeight;
        TPoint
            Expected[7]; // tail (2), shaft at the head base, head corner, tip, head corner, shaft
    };
    const Case cases[] = {
        // Shaft half-width 2.5: the corners land on -2 and 2 (halves to even).
        {"right",
         {0, 0},
         {100, 0},
         10,
         20,
         {{0, 2}, {0, -2}, {80, -2}, {80, -5}, {100, 0}, {80, 5}, {80, 2}}},
        {"up",
         {0, 100},
         {0, 0},
         10,
         20,
         {{2, 100}, {-2, 100}, {-2, 20}, {-5, 20}, {0, 0}, {5, 20}, {2, 20}}},
        // A head longer than the arrow starts at the arrow's start.
        {"short",
         {0, 0},
         {10, 0},
         10,
         20,
         {{0, 2}, {0, -2}, {0, -2}, {0, -5}, {10, 0}, {0, 5}, {0, 2}}},
    };
    for (const Case& c : cases) {
        TPoint points[7];
        // The array starts uninitialised, so the test stops here if no points were produced
        // instead of comparing garbage.
        ASSERT_TRUE(TeeArrowPoints(50, c.From, c.To, c.HeadWidth, c.HeadHeight, points)) << c.Name;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(points[i], c.Expected[i]) << c.Name << " point " << i;
    }
}

TEST_F(CanvasTest, ArrowWithEqualEndsDrawsNothing)
{
    TPoint points[7];
    // Equal ends give the arrow no direction, so the function reports false. Both the filled and
    // the open form must then leave the bitmap untouched.
    EXPECT_FALSE(TeeArrowPoints(50, {5, 5}, {5, 5}, 10, 20, points));
    Canvas->Arrow(true, 50, TPoint{20, 20}, TPoint{20, 20}, 10, 20);
    Canvas->Arrow(false, 50, TPoint{20, 20}, TPoint{20, 20}, 10, 20);
    EXPECT_EQ(Target.Painted(), 0);
}

TEST_F(CanvasTest, OpenArrowIsAShaftAndTwoStrokes)
{
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->Arrow(false, 50, TPoint{5, 20}, TPoint{45, 20}, 10, 10);
    // Head corners (35, 15) and (35, 25): the strokes run from the tip to them.
    EXPECT_EQ(Target.Pixel(20, 20), clBlack); // shaft
    // Each stroke moves 5 pixels sideways over 10 along the shaft. Two pixels back from the tip at
    // x = 45 it is one pixel off the axis, hence rows 21 and 19.
    EXPECT_EQ(Target.Pixel(43, 21), clBlack); // stroke toward (35, 25)
    EXPECT_EQ(Target.Pixel(43, 19), clBlack); // stroke toward (35, 15)
    // At x = 38 the lower stroke is at about row 23.5, so row 22 lies between it and the shaft and
    // would be painted if the head were filled.
    EXPECT_EQ(Target.Pixel(38, 22), clWhite); // the head is open
}

TEST_F(CanvasTest, AssignFontScalesBySizeZoomHalvesToEven)
{
    struct Case {
        double Zoom;
        Integer Size, Expected;
    };
    // 9 at 150% is 13.5 and becomes 14, while 11 at 150% is 16.5 and becomes 16. At 50%, 4.5
    // becomes 4 and 5.5 becomes 6.
    const Case cases[] = {{100, 9, 9}, {150, 9, 14}, {150, 11, 16}, {50, 9, 4}, {50, 11, 6}};
    for (const Case& c : cases) {
        TTeeFont font;
        font.SetSize(c.Size);
        // The zoom is set before the font is assigned, because the size is scaled during the
        // assignment.
        Canvas->SetFontZoom(c.Zoom);
        Canvas->AssignFont(&font);
        EXPECT_EQ(Canvas->GetFont()->GetSize(), c.Expected) << c.Zoom << "% of " << c.Size;
        EXPECT_EQ(font.GetSize(), c.Size); // the chart font itself keeps its size
        // The canvas remembers the chart font object itself, not the scaled font it draws with,
        // and the chart font points back to the canvas.
        EXPECT_EQ(Canvas->GetCurrentFont(), &font);
        EXPECT_EQ(font.GetCanvas(), Canvas);
    }
}

TEST_F(CanvasTest, AssignFontSetsTheCharacterSpacingOfTheDevice)
{
    TTeeFont font;
    font.SetInterCharSize(3);
    Canvas->AssignFont(&font);
    // The spacing is read from the device handle, which shows that the assignment reached the
    // device and not just the font object.
    EXPECT_EQ(GetTextCharacterExtra(Canvas->GetHandle()), 3);
}

TEST_F(CanvasTest, MonochromeDrawsBlackPensWhiteFillsAndBlackText)
{
    // The mode is switched on before the tools are assigned, since each assignment chooses its
    // colour at that moment. Red is requested every time, so a black or white result can't come
    // from the input.
    Canvas->SetMonochrome(true);
    TChartPen pen;
    pen.SetColor(clRed);
    Canvas->AssignVisiblePen(&pen);
    EXPECT_EQ(Canvas->GetPen()->GetColor(), clBlack);

    TChartBrush brush;
    brush.SetColor(clRed);
    Canvas->AssignBrush(&brush, clRed);
    EXPECT_EQ(Canvas->GetBrush()->GetColor(), clWhite);

    TTeeFont font;
    font.SetColor(clRed);
    Canvas->AssignFont(&font);
    EXPECT_EQ(Canvas->GetFont()->GetColor(), clBlack);
}

TEST_F(CanvasTest, InvisibleChartPenOnlyClearsTheStyle)
{
    // Green and 4 differ from the chart pen's red and 2, so any property copied from the hidden
    // pen would show. The colour passed as an argument must be ignored as well.
    Canvas->GetPen()->SetColor(clGreen);
    Canvas->GetPen()->SetWidth(4);
    TChartPen pen;
    pen.SetColor(clRed);
    pen.SetWidth(2);
    pen.Hide();
    Canvas->AssignVisiblePenColor(&pen, clRed);
    EXPECT_EQ(Canvas->GetPen()->GetStyle(), psClear);
    EXPECT_EQ(Canvas->GetPen()->GetColor(), clGreen);
    EXPECT_EQ(Canvas->GetPen()->GetWidth(), 4);
}

TEST_F(CanvasTest, PlatformPenIsTakenWholeInTheGivenColour)
{
    // The pen's own colour isn't set, so the blue found on the canvas comes from the argument,
    // while width and style come from the pen.
    TPen pen;
    pen.SetWidth(3);
    pen.SetStyle(psDot);
    Canvas->AssignVisiblePenColor(&pen, clBlue);
    EXPECT_EQ(Canvas->GetPen()->GetColor(), clBlue);
    EXPECT_EQ(Canvas->GetPen()->GetWidth(), 3);
    EXPECT_EQ(Canvas->GetPen()->GetStyle(), psDot);
}

TEST_F(CanvasTest, BrushBackColourDecidesTheHatchBackground)
{
    struct Case {
        TColor BackColor;
        TCanvasBackMode Mode;
    };
    const Case cases[] = {{clNone, cbmTransparent}, {clYellow, cbmOpaque}};
    for (const Case& c : cases) {
        TCanvasTarget target(20, 20);
        TChartBrush brush;
        brush.SetStyle(bsCross);
        // Without this the outline would add pixels in a third colour and upset the count of 400
        // below.
        target.Canvas->GetPen()->SetStyle(psClear);
        target.Canvas->AssignBrush(&brush, clRed, c.BackColor);
        EXPECT_EQ(target.Canvas->GetBackMode(), c.Mode);
        // The rectangle extends one pixel past the 20 by 20 bitmap on the right and bottom, so the
        // fill covers all 400 pixels even though a clear pen leaves those edges undrawn.
        target.Canvas->Rectangle(0, 0, 21, 21);
        // The hatch lines are red; between them the background shows.
        EXPECT_GT(target.CountOf(clRed), 0);
        if (c.BackColor == clNone) {
            EXPECT_GT(target.CountOf(clWhite), 0);
        } else {
            EXPECT_EQ(target.Canvas->GetBackColor(), clYellow);
            // Red and yellow together account for 20 * 20 pixels, so no white background is left
            // between the hatch lines.
            EXPECT_EQ(target.CountOf(clRed) + target.CountOf(clYellow), 400);
        }
    }
}

TEST_F(CanvasTest, BrushPictureFillsWithTextColourAndOpaqueBackground)
{
    TChartBrush brush;
    TBitmap pattern;
    pattern.SetSize(8, 8);
    brush.GetImage()->SetGraphic(&pattern);
    Canvas->AssignBrush(&brush, clRed, clYellow);
    // With a picture the brush's own colour plays no part: red goes to the device's text colour
    // and yellow to its background colour.
    EXPECT_EQ(Canvas->GetBrush()->GetStyle(), bsClear);
    ASSERT_NE(Canvas->GetBrush()->GetBitmap(), nullptr);
    EXPECT_EQ(GetTextColor(Canvas->GetHandle()), ColorToRGB(clRed));
    EXPECT_EQ(Canvas->GetBackMode(), cbmOpaque);
    EXPECT_EQ(Canvas->GetBackColor(), clYellow);

    // Back to a plain brush: the picture goes, colour and style are taken.
    TChartBrush plain;
    plain.SetStyle(bsSolid);
    Canvas->AssignBrush(&plain, clBlue, clNone);
    EXPECT_EQ(Canvas->GetBrush()->GetBitmap(), nullptr);
    EXPECT_EQ(Canvas->GetBrush()->GetColor(), clBlue);
    EXPECT_EQ(Canvas->GetBrush()->GetStyle(), bsSolid);
}

TEST_F(CanvasTest, TextMeasuresIncludeAVisibleShadow)
{
    // Kept as a named local so that it lasts until the end of the test. An unnamed temporary would
    // be destroyed at once.
    const TCanvasShadowHooks hooks;
    TTeeFont font;
    Canvas->AssignFont(&font);
    // These plain measures are taken before any shadow exists and serve as the baseline for the
    // sums below.
    const Integer width = Canvas->TextWidth(String("Chart"));
    const Integer height = Canvas->TextHeight(String("Chart"));
    const Integer wideWidth = Canvas->TextWidth(WideString(u"Chart"));
    const Integer fontHeight = Canvas->GetFontHeight();
    EXPECT_EQ(wideWidth, width);
    EXPECT_FALSE(font.HasShadow()); // measuring never makes a shadow

    // This is a reference to the font's own shadow, so the assignments below change what the next
    // measurement sees without assigning the font again.
    TTeeShadowInfo& shadow = TCanvasShadowHooks::ShadowOf(&font);
    // The negative offset puts the shadow on the left, yet it widens the text by its size: the
    // width grows by 3, not by -3.
    shadow.HorizSize = -3;
    shadow.VertSize = 2;
    EXPECT_EQ(Canvas->TextWidth(String("Chart")), width); // invisible
    shadow.Visible = true;
    EXPECT_EQ(Canvas->TextWidth(String("Chart")), width + 3);
    EXPECT_EQ(Canvas->TextHeight(String("Chart")), height + 2);
    EXPECT_EQ(Canvas->TextWidth(WideString(u"Chart")), width + 3);
    EXPECT_EQ(Canvas->GetFontHeight(), fontHeight + 2);
}

TEST_F(CanvasTest, ResetStateRestoresTheLibraryDefaults)
{
    // Every property is first moved away from its default, so the checks after ResetState can't
    // pass on values that were already there.
    Canvas->GetPen()->SetColor(clRed);
    Canvas->GetPen()->SetWidth(5);
    Canvas->GetBrush()->SetStyle(bsCross);
    Canvas->GetFont()->SetName("Courier New");
    Canvas->SetBackMode(cbmOpaque);
    Canvas->SetTextAlign(TA_RIGHT);
    TTeeFont font;
    // Assigning a font makes the current font non-null, which gives the final null check something
    // to prove.
    Canvas->AssignFont(&font);

    Canvas->ResetState();
    EXPECT_EQ(Canvas->GetPen()->GetColor(), clBlack);
    EXPECT_EQ(Canvas->GetPen()->GetWidth(), 1);
    EXPECT_EQ(Canvas->GetBrush()->GetColor(), clWhite);
    EXPECT_EQ(Canvas->GetBrush()->GetStyle(), bsSolid);
    EXPECT_EQ(Canvas->GetFont()->GetName(), GetDefaultFontName);
    EXPECT_EQ(Canvas->GetFont()->GetSize(), GetDefaultFontSize);
    EXPECT_EQ(Canvas->GetBackColor(), clWhite);
    EXPECT_EQ(Canvas->GetBackMode(), cbmTransparent);
    EXPECT_EQ(Canvas->GetTextAlign(), 0);
    EXPECT_EQ(Canvas->GetCurrentFont(), nullptr);
}

TEST_F(CanvasTest, SetCanvasDetachesTheToolsFromTheCanvasLock)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    Canvas->SetCanvas(bitmap.GetCanvas());
    // The canvas now hands out the bitmap canvas's own pen, not a copy, so changing one changes
    // the other.
    EXPECT_EQ(Canvas->GetPen(), bitmap.GetCanvas()->GetPen());
    // A tool with no critical section doesn't take the platform canvas's lock when it is changed.
    EXPECT_EQ(Canvas->GetPen()->GetOwnerCriticalSection(), nullptr);
    EXPECT_EQ(Canvas->GetBrush()->GetOwnerCriticalSection(), nullptr);
    EXPECT_EQ(Canvas->GetFont()->GetOwnerCriticalSection(), nullptr);
}

TEST_F(CanvasTest, InternalDarkDarkensTheBrushOrTheHatchBackground)
{
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->InternalDark(RGB(100, 50, 200), 64);
    // The amount is subtracted from each channel and stops at zero: 100 - 64 = 36, 50 - 64 becomes
    // 0, and 200 - 64 = 136.
    EXPECT_EQ(Canvas->GetBrush()->GetColor(), TColor(RGB(36, 0, 136)));

    // With a hatch style the brush colour belongs to the lines and stays red. The darkened colour
    // goes to the background between them.
    Canvas->GetBrush()->SetColor(clRed);
    Canvas->GetBrush()->SetStyle(bsCross);
    Canvas->InternalDark(RGB(100, 50, 200), 64);
    EXPECT_EQ(Canvas->GetBrush()->GetColor(), clRed);
    EXPECT_EQ(Canvas->GetBackColor(), TColor(RGB(36, 0, 136)));
}

TEST_F(CanvasTest, PolygonGradientFillsInsideThePolygonAndOutlinesIt)
{
    // The hooks are shared by all canvases, so they are saved here and put back right after the
    // drawing, before any check runs.
    const TTeeCanvasHooks saved = TeeCanvasHooks;
    TRect drawnOver;
    TeeCanvasHooks.DrawGradient = [](TCustomTeeGradient*, TTeeCanvas* Canvas, const TRect& Rect) {
        Canvas->GetBrush()->SetColor(clLime);
        Canvas->FillRect(Rect);
    };
    const TPoint triangle[3] = {{10, 5}, {50, 5}, {10, 35}};
    Canvas->GetPen()->SetColor(clBlue);
    // The 2 is the highest index, not the number of points.
    Canvas->PolygonGradient(triangle, 2, nullptr);
    TeeCanvasHooks = saved;

    EXPECT_EQ(Target.Pixel(15, 10), clLime);  // inside
    // The slanted side runs from (50, 5) to (10, 35) and is at about row 9 when x = 45, so row 30
    // is well outside the triangle.
    EXPECT_EQ(Target.Pixel(45, 30), clWhite); // in the bounds, outside the triangle
    EXPECT_EQ(Target.Pixel(30, 5), clBlue);   // the outline over the fill
    EXPECT_EQ(Target.Pixel(55, 5), clWhite);
    // The clip is gone afterwards.
    Canvas->GetBrush()->SetColor(clRed);
    // This covers the pixel that the clip kept white above. It would stay white if the clip were
    // still active.
    Canvas->FillRect(TRect{40, 25, 50, 35});
    EXPECT_EQ(Target.Pixel(45, 30), clRed);
}

TEST_F(CanvasTest, BlendingMixesTheSavedBackgroundBackByTheTransparency)
{
    struct Case {
        ShortInt Transparency;
        TColor Expected;
    };
    // White background, red drawing: 0 keeps the red, 100 restores the white.
    const Case cases[] = {{0, clRed}, {100, clWhite}, {50, TColor(RGB(255, 128, 128))}};
    for (const Case& c : cases) {
        TCanvasTarget target(20, 20);
        const TRect area{0, 0, 20, 20};
        target.Canvas->InitWindow(target.Bitmap->GetCanvas(), nullptr, clWhite, false, area);
        // The white background must be saved before the red fill, because EndBlending mixes that
        // saved copy back in.
        TTeeBlend* blend = target.Canvas->BeginBlending(area, c.Transparency);
        target.Canvas->GetBrush()->SetColor(clRed);
        target.Canvas->FillRect(area);
        target.Canvas->EndBlending(blend);
        const TColor pixel = target.Pixel(10, 10);
        EXPECT_NEAR(GetRValue(pixel), GetRValue(c.Expected), 1) << int(c.Transparency);
        EXPECT_NEAR(GetGValue(pixel), GetGValue(c.Expected), 1) << int(c.Transparency);
    }
}

TEST_F(CanvasTest, AbstractOperationsRaise)
{
    // The base classes leave these operations to their descendants, and calling them raises an
    // exception instead of doing nothing.
    TTeeCanvas bare;
    EXPECT_THROW(bare.Rectangle(0, 0, 1, 1), EAbstractError);
    EXPECT_THROW(bare.GetHandle(), EAbstractError);
    TCanvas3D bare3D;
    EXPECT_THROW(bare3D.Calculate3DPosition(0, 0, 0), EAbstractError);
}

TEST_F(CanvasTest, QueryInterfaceAnswersOnlyWhatTheCanvasImplements)
{
    // The pointer starts out non-null, so finding null after the failed query proves that
    // QueryInterface cleared it.
    void* obj = reinterpret_cast<void*>(1);
    const TGUID unknownId = TGUID::Parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(Canvas->QueryInterface(unknownId, &obj), E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(Canvas->QueryInterface(IUnknown::IID(), &obj), S_OK);
    EXPECT_NE(obj, nullptr);
    // A result of -1 means that references aren't counted. Interface users neither keep the canvas
    // alive nor free it, and the fixture's Target remains its owner.
    EXPECT_EQ(Canvas->_AddRef(), -1);
    EXPECT_EQ(Canvas->_Release(), -1);
}
