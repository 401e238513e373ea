// Text output of TTeeCanvas3D: plain text, the chart font's shadow, outline,
// gradient and picture fills, projected text following the zoom, and
// rotated text. Pictures are compared with what plain text at the expected
// places gives, so the font's metrics do not matter.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// Stands in for the font gradient of a later unit.
class TTextTestGradient : public TPersistent {
    STATION_CLASS(TTextTestGradient, TPersistent)

public:
    bool Visible = true;
    bool Outline = false;
};

// The chart font's decorations of these tests: shadow (from the shared
// hooks), gradient drawn as a lime fill, picture read from a bitmap.
class TTextDecorationHooks : public TCanvasShadowHooks {
public:
    TTextDecorationHooks()
    {
        // GradientOf casts the font's gradient object without a check, so this maker has to return
        // a TTextTestGradient.
        TeeFontDecorationMakers.Gradient = [](TTeeFont*) -> TPersistent* {
            return new TTextTestGradient;
        };
        // A null or foreign object leaves gradient null, so the hook then reports no outline and
        // not visible. Outline is written on both paths, so the caller never reads a stale value.
        TeeCanvasHooks.GetFontGradient = [](TPersistent* Gradient, bool& Outline) {
            auto* gradient = dynamic_cast<TTextTestGradient*>(Gradient);
            Outline = gradient && gradient->Outline;
            return gradient && gradient->Visible;
        };
        // Fills the whole rectangle it is handed and ignores the gradient object. Any glyph shape
        // in the result therefore comes from clipping done by the canvas.
        TeeCanvasHooks.DrawFontGradient = [](TPersistent*, TTeeCanvas* Canvas, const TRect& R) {
            Canvas->GetBrush()->SetColor(clLime);
            Canvas->FillRect(R);
        };
        // Records the request and leaves the pixels alone, so tests can check the area and steps
        // without depending on a blur algorithm.
        TeeCanvasHooks.BlurBitmap = [](TBitmap*, const TRect& R, Integer Steps) {
            BlurCalls.push_back({R, Steps});
        };
        // The list is static and outlives a single test, so each new fixture starts it empty.
        BlurCalls.clear();
    }
    // The cast is valid while the maker installed by the constructor is in place. Asking the font
    // for the object is also what gives it a gradient; a font never asked draws plain text.
    static TTextTestGradient& GradientOf(TTeeFont* Font)
    {
        return *static_cast<TTextTestGradient*>(Font->GetGradientObject());
    }

    struct TBlurCall {
        TRect Area;
        Integer Steps;
    };
    static inline std::vector<TBlurCall> BlurCalls;
};

class TextTest : public ::testing::Test {
protected:
    // Changes made later to the shadow, outline or gradient objects of Font show up without
    // assigning it again. A later change of its colour is followed by a new AssignFont.
    TextTest()
    {
        Font.SetSize(20);
        Font.SetColor(clRed);
        Canvas->AssignFont(&Font);
    }
    // Plain text in Color at (X, Y) on Target: what a decorated text is compared with.
    static void Plain(TCanvasTarget& Target, Integer X, Integer Y, TColor Color, Integer Size = 20,
                      const String& Text = "Chart")
    {
        // A fresh font carries none of the decorations set on the fixture's Font, so the expected
        // picture is pure text even while the hooks are installed.
        TTeeFont font;
        font.SetSize(Size);
        font.SetColor(Color);
        Target.Canvas->AssignFont(&font);
        Target.Canvas->TextOut(X, Y, Text);
    }

    // Declared first so that the makers and hooks are set before the canvas and the font are
    // built, and are still there when those two are destroyed.
    TTextDecorationHooks Hooks;
    TCanvasTarget Target{200, 100};
    // Points into Target, so it must stay declared after it.
    TTeeCanvas3D* Canvas = Target.Canvas.get();
    TTeeFont Font;
};

TEST_F(TextTest, FontWithoutEffectsIsOneTextInItsColour)
{
    Canvas->TextOut(10, 10, "Chart");
    // The threshold rules out an empty picture without tying the test to the exact glyph shapes of
    // the installed font.
    EXPECT_GT(Target.CountOf(clRed), 20);
    // Red and white together cover all 20000 pixels, so the text has no smoothed edge pixels in
    // mixed colours. The exact colour counts in the other tests rest on this.
    EXPECT_EQ(Target.CountOf(clRed) + Target.CountOf(clWhite), 200 * 100);

    TCanvasTarget expected(200, 100);
    Plain(expected, 10, 10, clRed);
    EXPECT_TRUE(Target.SameAs(expected));
}

TEST_F(TextTest, ShadowSizesPlaceShadowAndText)
{
    struct Case {
        Integer HorizSize, VertSize;
        TPoint Shadow, Text;
    };
    // The given position (100, 50) is the left and top limit of shadow and text together. A
    // positive size moves the shadow, a negative one moves the text instead: -3 puts the text at x
    // 103 and leaves the shadow at 100, while -5 puts the text at y 55 and leaves the shadow at
    // 50.
    const Case cases[] = {
        {-3, 2, {100, 52}, {103, 50}},
        {2, 3, {102, 53}, {100, 50}},
        {4, -5, {104, 50}, {100, 55}},
    };
    for (const Case& c : cases) {
        TCanvasTarget target(200, 100);
        TTeeFont font;
        font.SetSize(20);
        font.SetColor(clRed);
        TTeeShadowInfo& shadow = TCanvasShadowHooks::ShadowOf(&font);
        // The values are, in order: visible, horizontal and vertical size, colour, transparency in
        // percent, soft edge and blur steps.
        shadow = TTeeShadowInfo{true, c.HorizSize, c.VertSize, clBlue, 0, false, 0};
        target.Canvas->AssignFont(&font);
        target.Canvas->TextOut(100, 50, "Chart");

        TCanvasTarget expected(200, 100);
        // The shadow goes first, because the text must cover it where the two overlap. Swapping
        // these calls would leave blue pixels on top of the red glyphs.
        Plain(expected, c.Shadow.X, c.Shadow.Y, clBlue);
        Plain(expected, c.Text.X, c.Text.Y, clRed);
        EXPECT_TRUE(target.SameAs(expected)) << c.HorizSize << ", " << c.VertSize;
    }
}

TEST_F(TextTest, InvisibleOrEmptyShadowWritesOnlyTheText)
{
    TTeeShadowInfo& shadow = TCanvasShadowHooks::ShadowOf(&Font);
    shadow = TTeeShadowInfo{false, 3, 3, clBlue, 0, false, 0};
    Canvas->TextOut(10, 10, "Chart");
    // Now visible, but with both sizes 0 it has no offset from the text, so again no blue may
    // show.
    shadow = TTeeShadowInfo{true, 0, 0, clBlue, 0, false, 0};
    Canvas->TextOut(10, 50, "Chart");
    EXPECT_EQ(Target.CountOf(clBlue), 0);
}

TEST_F(TextTest, TransparentShadowIsBlended)
{
    // Blending needs the drawing bounds of a paint.
    Canvas->InitWindow(Target.Bitmap->GetCanvas(), nullptr, clWhite, false, TRect{0, 0, 200, 100});
    TTeeShadowInfo& shadow = TCanvasShadowHooks::ShadowOf(&Font);
    shadow = TTeeShadowInfo{true, 3, 3, clBlue, 50, false, 0};
    Canvas->TextOut(10, 10, "Chart");
    // At 50 percent no pixel keeps the pure shadow colour, while the text itself stays unblended
    // red.
    EXPECT_EQ(Target.CountOf(clBlue), 0);
    EXPECT_GT(Target.CountOf(clRed), 20);
    // Half blue over white: (127 or 128, the same, 255).
    Integer blended = 0;
    for (Integer y = 0; y < 100; ++y)
        for (Integer x = 0; x < 200; ++x) {
            // Untouched white also has equal red and green and a blue of 255, but its red is 128
            // away from 127, so the tolerance of 1 keeps the background out of the count.
            const TColor pixel = Target.Pixel(x, y);
            blended += GetBValue(pixel) == 255 && GetRValue(pixel) == GetGValue(pixel) &&
                       std::abs(GetRValue(pixel) - 127) <= 1;
        }
    EXPECT_GT(blended, 5);
}

TEST_F(TextTest, SoftShadowBlursOnlyTheBufferedImage)
{
    TTeeShadowInfo& shadow = TCanvasShadowHooks::ShadowOf(&Font);
    shadow = TTeeShadowInfo{true, 2, 2, clBlue, 0, true, 5};
    Canvas->TextOut(10, 10, "Chart"); // unbuffered: a sharp shadow
    EXPECT_TRUE(TTextDecorationHooks::BlurCalls.empty());
    EXPECT_GT(Target.CountOf(clBlue), 0);

    // InitWindow without further settings makes this canvas draw into its own image first, which
    // is the case where the blur is requested.
    TTeeCanvas3D buffered;
    TBitmap window;
    window.SetSize(200, 100);
    buffered.InitWindow(window.GetCanvas(), nullptr, clWhite, false, TRect{0, 0, 200, 100});
    buffered.AssignFont(&Font);
    buffered.TextOut(10, 10, "Chart");
    // An assertion that stops the test, because the lines below index the first entry.
    ASSERT_EQ(TTextDecorationHooks::BlurCalls.size(), 1u);
    const TRect area = TTextDecorationHooks::BlurCalls[0].Area;
    EXPECT_EQ(TTextDecorationHooks::BlurCalls[0].Steps, 5);
    // The text rectangle of the shadow at (12, 12), one pixel wider to the
    // left, inside the 201 x 101 image.
    const TSize size = buffered.GetCanvas()->TextExtent("Chart");
    // For a text extent of 50 x 30 this gives right 12 + 50 = 62 and bottom 12 + 30 - 1 = 41. The
    // minima limit a larger text to 200 and 100, one less than the image's width and height.
    EXPECT_EQ(area, (TRect{11, 12, std::min(200, 12 + size.cx), std::min(100, 12 + size.cy - 1)}));
}

TEST_F(TextTest, OutlineStrokesTheGlyphsAndFillsThemInTheFontColour)
{
    TChartHiddenPen* outline = Font.GetOutLine();
    outline->SetColor(clBlue);
    // The pen has no effect on text until it is shown.
    outline->Show();
    Canvas->TextOut(10, 10, "Chart");
    EXPECT_GT(Target.CountOf(clBlue), 20);
    EXPECT_GT(Target.CountOf(clRed), 0);
    // Drawing through the outline path must leave the background mode transparent, or later text
    // would paint a box behind itself.
    EXPECT_EQ(Canvas->GetBackMode(), cbmTransparent);
}

TEST_F(TextTest, OutlineOfAFontWithoutColourIsOnlyStroked)
{
    TChartHiddenPen* outline = Font.GetOutLine();
    outline->SetColor(clBlue);
    outline->Show();
    Font.SetColor(clNone);
    // The canvas took the red font in the fixture's constructor, so the new colour has to be
    // assigned again.
    Canvas->AssignFont(&Font);
    Canvas->TextOut(10, 10, "Chart");
    EXPECT_GT(Target.CountOf(clBlue), 20);
    // No third colour may appear: the glyph interiors keep the white background instead of falling
    // back to some fill.
    EXPECT_EQ(Target.CountOf(clBlue) + Target.CountOf(clWhite), 200 * 100);
}

TEST_F(TextTest, GradientFillsTheGlyphs)
{
    // Visible is true by default; the call matters because it makes the font own a gradient
    // object.
    TTextDecorationHooks::GradientOf(&Font).Visible = true;
    Canvas->TextOut(10, 10, "Chart");
    const Integer filled = Target.CountOf(clLime);
    EXPECT_GT(filled, 20);
    EXPECT_EQ(Target.CountOf(clRed), 0);
    EXPECT_EQ(filled + Target.CountOf(clWhite), 200 * 100); // only inside the glyphs

    // With an outline pen the glyphs are then outlined over the gradient.
    TCanvasTarget outlined(200, 100);
    TChartHiddenPen* outline = Font.GetOutLine();
    outline->SetColor(clBlue);
    outline->Show();
    // The second canvas has not seen the font yet. Drawing on a new target also keeps the blue and
    // lime counts apart from the first picture.
    outlined.Canvas->AssignFont(&Font);
    outlined.Canvas->TextOut(10, 10, "Chart");
    EXPECT_GT(outlined.CountOf(clBlue), 20);
    EXPECT_GT(outlined.CountOf(clLime), 0);
    EXPECT_EQ(outlined.CountOf(clRed), 0);
}

TEST_F(TextTest, GradientOutlineFillsOnlyTheWidenedOutline)
{
    TTextTestGradient& gradient = TTextDecorationHooks::GradientOf(&Font);
    gradient.Outline = true;
    TChartHiddenPen* outline = Font.GetOutLine();
    outline->SetColor(clBlue);
    // The gradient fills the band that a pen of this width would cover along the glyph edges, so a
    // wider pen leaves more lime pixels to count.
    outline->SetWidth(3);
    outline->Show();
    Canvas->TextOut(10, 10, "Chart");
    EXPECT_GT(Target.CountOf(clLime), 20);
    EXPECT_EQ(Target.CountOf(clBlue), 0); // no outline pen
    EXPECT_EQ(Target.CountOf(clRed), 0);  // no glyph interiors
}

TEST_F(TextTest, PictureFillsTheGlyphs)
{
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    // Much smaller than the text, so the glyphs can be aqua throughout only if the picture is
    // stretched or repeated over them.
    picture.SetSize(4, 4);
    picture.GetCanvas()->GetBrush()->SetColor(clAqua);
    picture.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
    static TGraphic* pictureGraphic = nullptr;
    // Assigned separately from the declaration: a static is initialised once, but picture is a new
    // local object on each run. The static lets the hook reach it without a capture.
    pictureGraphic = &picture;
    TeeFontDecorationMakers.Picture = [](TTeeFont*) -> TPersistent* { return new TPersistent; };
    TeeCanvasHooks.GetPictureGraphic = [](TPersistent*) { return pictureGraphic; };
    // Called for its effect: it gives the font a picture object through the maker above. The
    // returned pointer is not needed.
    Font.GetPictureObject();
    Canvas->TextOut(10, 10, "Chart");
    EXPECT_GT(Target.CountOf(clAqua), 20);
    EXPECT_EQ(Target.CountOf(clRed), 0);
    EXPECT_EQ(Target.CountOf(clAqua) + Target.CountOf(clWhite), 200 * 100);
}

TEST_F(TextTest, ProjectedTextFollowsTheZoom)
{
    struct Case {
        const char* Name;
        double Zoom;
        bool ZoomText;
        Integer Size, ExpectedSize;
    };
    // The drawn size is size times zoom over 100, but at least one point: 20 at 50 gives 10, and
    // 20 at 1 would give 0.2, so 1 is used. With zoom text off, the position still follows the
    // zoom but the size does not.
    const Case cases[] = {
        {"zoom 50 halves the font", 50, true, 20, 10},
        {"zoom 50 of a 10-point font: 5 points", 50, true, 10, 5},
        {"zoom 1 keeps one point", 1, true, 20, 1},
        {"zoom text off keeps the size", 50, false, 20, 20},
        {"zoom 100 keeps the size", 100, true, 20, 20},
    };
    for (const Case& c : cases) {
        TCanvasPanelStandIn panel(nullptr);
        TView3DOptions options(&panel);
        options.SetZoom(c.Zoom);
        options.SetZoomText(c.ZoomText);
        TCanvasTarget target(200, 100);
        const TRect all{0, 0, 200, 100};
        // InitWindow hands over the options and Projection then sets up the 3D mapping, so both
        // must come before TextOut3D and Calculate3DPosition.
        target.Canvas->InitWindow(target.Bitmap->GetCanvas(), &options, clWhite, true, all);
        target.Canvas->Projection(0, all, all);
        TTeeFont font;
        font.SetSize(c.Size);
        font.SetColor(clRed);
        target.Canvas->AssignFont(&font);
        target.Canvas->TextOut3D(60, 40, 10, "Chart");
        const TPoint at = target.Canvas->Calculate3DPosition(60, 40, 10);
        EXPECT_EQ(target.Canvas->GetFont()->GetSize(), c.Size) << c.Name; // the canvas font stays

        TCanvasTarget expected(200, 100);
        // Taking the position from the canvas itself leaves the font size as the thing under test.
        Plain(expected, at.X, at.Y, clRed, c.ExpectedSize);
        EXPECT_TRUE(target.SameAs(expected)) << c.Name;
    }
}

TEST_F(TextTest, RotatedTextAngles)
{
    struct Case {
        double Angle, SameAs;
    };
    // Whole turns do not count: 450 - 360 = 90, and 720 is two turns, which leaves 0.
    const Case cases[] = {{450, 90}, {720, 0}, {360.5, 360.5}};
    for (const Case& c : cases) {
        TCanvasTarget rotated(200, 200);
        TCanvasTarget reference(200, 200);
        for (TCanvasTarget* target : {&rotated, &reference}) {
            target->Canvas->AssignFont(&Font);
            // Solid at the start, so that the clear style checked below is known to come from
            // RotateLabel.
            target->Canvas->GetBrush()->SetStyle(bsSolid);
        }
        rotated.Canvas->RotateLabel(100, 100, "Chart", c.Angle);
        // Turns the 360.5 row into 0.5 for the reference; 90 and 0 pass through unchanged.
        const double reduced = c.SameAs > 360 ? c.SameAs - 360 : c.SameAs;
        reference.Canvas->RotateLabel(100, 100, "Chart", reduced);
        EXPECT_TRUE(rotated.SameAs(reference)) << c.Angle;
        EXPECT_GT(rotated.Painted(), 20) << c.Angle;
        EXPECT_EQ(rotated.Canvas->GetBrush()->GetStyle(), bsClear);
    }
}

TEST_F(TextTest, RotatedFontDescription)
{
    // Records the font selected when the text is written.
    class TFontRecorder : public TTeeCanvas3D {
    public:
        using TTeeCanvas3D::TextOut;
        // RotateLabel writes through this virtual overload while its rotated font is selected. The
        // font must be read here, because afterwards the canvas selects its own font again.
        void TextOut(Integer X, Integer Y, const String& Text) override
        {
            GetObject(GetCurrentObject(GetHandle(), OBJ_FONT), sizeof(Written), &Written);
            TTeeCanvas3D::TextOut(X, Y, Text);
        }
        LOGFONT Written{};
    };
    struct Case {
        double Angle, CharAngle, Zoom;
        // Windows takes both angles in tenths of a degree: 12.34 becomes 123, and 450 is first
        // reduced to 90 and becomes 900. Escapement comes from the label's angle and orientation
        // from the character angle.
        LONG Escapement, Orientation, Height;
    };
    // The font is 20 points: height -27 at 96 pixels per inch, -13 at zoom 50.
    const Case cases[] = {
        {90, 0, 100, 900, 0, -27},    {450, 0, 100, 900, 0, -27},   {-30, 0, 100, -300, 0, -27},
        {12.34, 0, 100, 123, 0, -27}, {45, 30, 100, 450, 300, -27}, {45, 0, 50, 450, 0, -13},
    };
    for (const Case& c : cases) {
        TCanvasPanelStandIn panel(nullptr);
        TView3DOptions options(&panel);
        options.SetZoom(c.Zoom);
        TBitmap bitmap;
        bitmap.SetSize(100, 100);
        TFontRecorder canvas;
        canvas.InitWindow(bitmap.GetCanvas(), &options, clWhite, true, TRect{0, 0, 100, 100});
        canvas.AssignFont(&Font);
        // Has to precede RotateLabel, which builds the font from both angles.
        canvas.SetCharAngle(c.CharAngle);
        canvas.RotateLabel(50, 50, "Chart", c.Angle);
        EXPECT_EQ(canvas.Written.lfEscapement, c.Escapement) << c.Angle;
        EXPECT_EQ(canvas.Written.lfOrientation, c.Orientation) << c.Angle;
        EXPECT_EQ(canvas.Written.lfHeight, c.Height) << c.Angle;
        EXPECT_EQ(canvas.Written.lfQuality, ANTIALIASED_QUALITY) << c.Angle;
        EXPECT_EQ(canvas.Written.lfOutPrecision, OUT_TT_ONLY_PRECIS) << c.Angle;
        // Afterwards the canvas's own font is selected again.
        EXPECT_EQ(GetCurrentObject(canvas.GetHandle(), OBJ_FONT),
                  static_cast<HGDIOBJ>(canvas.GetFont()->GetHandle()));
    }
}

TEST_F(TextTest, TextAt90DegreesRunsUpward)
{
    Canvas->RotateLabel(100, 90, "Chart", 90);
    const TRect box = Target.PaintedBox();
    EXPECT_GT(box.Height(), box.Width());
    // The text starts at y 90 and runs towards smaller y; one pixel of slack is allowed below the
    // start.
    EXPECT_LE(box.Bottom, 91);
}

TEST_F(TextTest, CharacterOrientationLeavesTheDeviceInItsMode)
{
    // Characters turned differently from their base line need the advanced graphics mode of
    // Windows. It must be switched back afterwards, since it changes how later calls on the same
    // device behave.
    Canvas->SetCharAngle(45);
    Canvas->RotateLabel(100, 50, "Chart", 0);
    EXPECT_EQ(GetGraphicsMode(Canvas->GetHandle()), GM_COMPATIBLE);
    EXPECT_GT(Target.Painted(), 20);
}
