// TTeeShadow: its property rules, the blur kernel and row table, and the
// shadow forms on a buffered canvas (smooth), a canvas that records a
// metafile (stepped fade, radial ellipse) and in 2D (strips).

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A buffered chart canvas over a white window bitmap of Width x Height.
struct TShadowsBuffered {
    TShadowsBuffered(Integer Width, Integer Height)
    {
        Window.SetPixelFormat(pf24bit);
        Window.SetSize(Width, Height);
        Canvas.InitWindow(Window.GetCanvas(), nullptr, clWhite, false,
                          TRect{0, 0, Width, Height});
        Canvas.GetBrush()->SetColor(clWhite);
        Canvas.GetPen()->SetStyle(psClear);
        Canvas.FillRect(TRect{0, 0, Width + 1, Height + 1});
    }
    TRGB Pixel(Integer X, Integer Y)
    {
        TRGBLines lines;
        TeeCalcLines(lines, Canvas.GetBufferBitmap());
        return lines[Y][X];
    }
    TBitmap Window;
    TTeeCanvas3D Canvas;
};

} // namespace

TEST(ShadowsTest, KernelWeights)
{
    struct {
        Integer HalfWidth;
        std::vector<Integer> Weights;
    } const cases[] = {
        {0, {100000}},
        {1, {55006, 100000, 55006}},
        {3, {16642, 45069, 81935, 100000, 81935, 45069, 16642}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeeShadowWeights(c.HalfWidth, (1.8 + 180) * 0.01), c.Weights) << c.HalfWidth;
}

TEST(ShadowsTest, RowTableFollowsTheBitmapsStride)
{
    for (const TSize size : {TSize{7, 1}, TSize{5, 4}, TSize{1, 3}}) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(size.cx, size.cy);
        TRGBLines lines;
        TeeCalcLines(lines, &bitmap);
        ASSERT_EQ(Integer(lines.size()), size.cy);
        for (Integer row = 0; row < size.cy; ++row)
            EXPECT_EQ(static_cast<void*>(lines[row]), bitmap.GetScanLine(row))
                << size.cx << "x" << size.cy << " row " << row;
    }
}

TEST(ShadowsTest, SettersNotifyOnlyOnChange)
{
    Integer changes = 0;
    TTeeShadow shadow{TNotifyEvent([&changes](TObject*) { ++changes; })};
    shadow.InitValues(clBlack, 3);
    shadow.SetColor(clBlack);
    EXPECT_EQ(changes, 0);
    shadow.SetSize(5);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(shadow.IsHorizStored());
    EXPECT_FALSE(shadow.IsColorStored());
}

TEST(ShadowsTest, AssignKeepsTheTargetsClip)
{
    TTeeShadow source;
    source.SetColor(clRed);
    source.SetHorizSize(4);
    source.SetTransparency(30);
    TTeeShadow target;
    target.SetClip(true);
    target.Assign(&source);
    EXPECT_TRUE(target.GetClip());
    EXPECT_EQ(target.GetColor(), clRed);
    EXPECT_EQ(target.GetHorizSize(), 4);
    EXPECT_EQ(target.GetTransparency(), 30);
}

TEST(ShadowsTest, NoColourOrNoOffsetDrawsNothing)
{
    struct {
        const char* Name;
        TColor Color;
        Integer Size;
    } const cases[] = {{"clNone", clNone, 4}, {"zero offsets", clBlack, 0}};
    for (const auto& c : cases) {
        TShadowsBuffered target(60, 40);
        TTeeShadow shadow;
        shadow.SetColor(c.Color);
        shadow.SetSize(c.Size);
        shadow.SetTransparency(50);
        EXPECT_FALSE(shadow.PrepareCanvas(&target.Canvas, TRect{5, 5, 30, 20}, 0)) << c.Name;
        shadow.Draw(&target.Canvas, TRect{5, 5, 30, 20});
        shadow.DrawEllipse(&target.Canvas, TRect{5, 5, 30, 20}, 0);
        for (Integer y = 0; y < 40; ++y)
            for (Integer x = 0; x < 60; ++x)
                ASSERT_EQ(target.Pixel(x, y), (TRGB{255, 255, 255})) << c.Name;
    }
}

TEST(ShadowsTest, SmoothRectangleShadowDarkensTheRightAndBottomBands)
{
    TShadowsBuffered target(80, 60);
    TTeeShadow shadow;
    shadow.SetColor(clBlack);
    shadow.SetSize(4);
    shadow.Draw(&target.Canvas, TRect{10, 10, 40, 30});
    // Under the element itself nothing is computed; beside and below it the
    // shadow, darkest near the element and fading outwards.
    EXPECT_EQ(target.Pixel(20, 20), (TRGB{255, 255, 255}));
    const TRGB near = target.Pixel(42, 20);
    const TRGB far = target.Pixel(47, 20);
    EXPECT_LT(near.Red, 128);
    EXPECT_GT(far.Red, near.Red);
    EXPECT_LT(target.Pixel(25, 32).Green, 128);
    EXPECT_EQ(target.Pixel(70, 50), (TRGB{255, 255, 255}));
}

TEST(ShadowsTest, SmoothShadowAtTheCanvasEdgesWritesOnlyInsideIt)
{
    TShadowsBuffered target(40, 30);
    TTeeShadow shadow;
    shadow.SetColor(clBlack);
    shadow.SetSize(6);
    shadow.SetBlurAllPixels(true);
    shadow.Draw(&target.Canvas, TRect{-20, -15, 10, 8});
    shadow.Draw(&target.Canvas, TRect{30, 20, 60, 50});
    shadow.DrawEllipse(&target.Canvas, TRect{-5, 20, 45, 60}, 0);
    const TPoint polygon[] = {{-10, -10}, {50, 5}, {20, 40}};
    shadow.Draw(&target.Canvas, polygon, 2);
    EXPECT_LT(target.Pixel(12, 10).Red, 255);
}

TEST(ShadowsTest, MetafileCanvasGetsAFadeOfLines)
{
    TShadowsBuffered target(60, 40);
    target.Canvas.SetDrawingToMetafile(true);
    target.Canvas.FrontPlaneBegin();
    TTeeShadow shadow;
    shadow.SetColor(TColor(RGB(64, 64, 64)));
    shadow.SetSize(3);
    shadow.Draw(&target.Canvas, TRect{10, 10, 30, 20});
    // Step = Round((255 - 64) / 3) = 64: each line below is lighter by it.
    EXPECT_EQ(target.Pixel(15, 20), (TRGB{64, 64, 64}));
    EXPECT_EQ(target.Pixel(15, 21), (TRGB{128, 128, 128}));
    EXPECT_EQ(target.Pixel(15, 22), (TRGB{192, 192, 192}));
    EXPECT_EQ(target.Pixel(15, 23), (TRGB{255, 255, 255}));
    EXPECT_EQ(target.Pixel(30, 15), (TRGB{64, 64, 64}));
    EXPECT_EQ(target.Pixel(31, 15), (TRGB{128, 128, 128}));
    target.Canvas.FrontPlaneEnd();
}

TEST(ShadowsTest, FlatStripsFollowTheSignOfTheOffsets)
{
    struct {
        const char* Name;
        Integer H, V;
        TPoint Inside, Outside;
    } const cases[] = {
        {"right and below", 4, 4, {32, 20}, {20, 8}},
        {"left and above", -4, -4, {8, 15}, {32, 20}},
    };
    for (const auto& c : cases) {
        TShadowsBuffered target(60, 40);
        target.Canvas.FrontPlaneBegin();
        TTeeShadow shadow;
        shadow.SetColor(clBlack);
        shadow.SetSmooth(false);
        shadow.SetHorizSize(c.H);
        shadow.SetVertSize(c.V);
        shadow.Draw(&target.Canvas, TRect{10, 10, 30, 20});
        EXPECT_EQ(target.Pixel(c.Inside.X, c.Inside.Y), (TRGB{0, 0, 0})) << c.Name;
        EXPECT_EQ(target.Pixel(c.Outside.X, c.Outside.Y), (TRGB{255, 255, 255})) << c.Name;
        target.Canvas.FrontPlaneEnd();
    }
}

TEST(ShadowsTest, TransparencyBlendsTheShadowAtHalfStrength)
{
    TShadowsBuffered target(60, 40);
    target.Canvas.FrontPlaneBegin();
    TTeeShadow shadow;
    shadow.SetColor(clBlack);
    shadow.SetSmooth(false);
    shadow.SetSize(4);
    shadow.SetTransparency(50);
    shadow.Draw(&target.Canvas, TRect{10, 10, 30, 20});
    const TRGB strip = target.Pixel(32, 20);
    EXPECT_NEAR(strip.Red, 127, 2);
    target.Canvas.FrontPlaneEnd();
}

TEST(ShadowsTest, FontShadowIsARealShadowReadByTheCanvas)
{
    TTeeFont font;
    auto* shadow = dynamic_cast<TTeeShadow*>(font.GetShadowObject());
    ASSERT_NE(shadow, nullptr);
    shadow->SetSize(2);
    shadow->SetColor(clRed);
    TTeeShadowInfo info;
    ASSERT_TRUE(TeeCanvasHooks.GetShadow);
    ASSERT_TRUE(TeeCanvasHooks.GetShadow(shadow, info));
    EXPECT_EQ(info.HorizSize, 2);
    EXPECT_EQ(info.Color, clRed);
    EXPECT_TRUE(info.Visible);
}
