// TTeeShadow: its property rules, the blur kernel and row table, and the
// shadow forms on a buffered canvas (smooth), a canvas that records a
// metafile (stepped fade, radial ellipse) and in 2D (strips).

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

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

// The blur by its definition, pixel after pixel: the reference for the
// real one, which reuses repeated rows and columns and keeps rectangles'
// bands.
void ShadowsReferenceBlur(TBitmap* Bitmap, TBitmap* Back, Integer Left, Integer Top,
                          Integer Size, bool FullDraw, double Smoothness = 1.8)
{
    TRGBLines lines, backLines;
    TeeCalcLines(lines, Bitmap);
    if (Back)
        TeeCalcLines(backLines, Back);
    const Integer w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    const std::vector<Integer> weights = TeeShadowWeights(Size, (Smoothness + 180) * 0.01);
    std::vector<TRGB> work(std::size_t(w * h));
    const Integer x0 = Left < 0 ? -Left : 0, y0 = Top < 0 ? -Top : 0;
    const Integer x1 = Back ? std::min(w, Back->GetWidth() - Left) - 1 : w - 1;
    const Integer y1 = Back ? std::min(h, Back->GetHeight() - Top) - 1 : h - 1;
    const auto inBands = [&](Integer x, Integer y) {
        return FullDraw || x >= w - (2 * Size + 1) || y >= h - (2 * Size + 1);
    };
    const auto blur = [&](Integer c, Integer limit, auto&& at, double scale, auto&& put) {
        Int64 sum[3] = {0, 0, 0}, total = 0;
        for (Integer k = 0; k <= 2 * Size; ++k) {
            const Integer p = c - Size + k;
            if (p < 0 || p >= limit)
                continue;
            const TRGB& in = at(p);
            sum[0] += weights[k] * in.Blue;
            sum[1] += weights[k] * in.Green;
            sum[2] += weights[k] * in.Red;
            total += weights[k];
        }
        if (total != 0)
            put(sum, scale / double(total));
    };
    const auto byte = [](double v) { return Byte(std::clamp<long>(std::lrint(v), 0, 255)); };
    // Every row, as every column: a kernel reaching past the canvas's top or
    // bottom edge reads the shape there, not blank rows.
    for (Integer y = 0; y < h; ++y)
        for (Integer x = x0; x <= x1; ++x)
            if (inBands(x, y))
                blur(x, w, [&](Integer p) -> const TRGB& { return lines[y][p]; }, 1.0,
                     [&](const Int64* sum, double f) {
                         work[y * w + x] = TRGB{byte(sum[0] * f), byte(sum[1] * f), byte(sum[2] * f)};
                     });
    for (Integer x = x0; x <= x1; ++x)
        for (Integer y = y0; y <= y1; ++y)
            if (inBands(x, y))
                blur(y, h, [&](Integer q) -> const TRGB& { return work[q * w + x]; },
                     Back ? 1.0 / 255 : 1.0, [&](const Int64* sum, double f) {
                         TRGB& d = Back ? backLines[y + Top][x + Left] : lines[y][x];
                         if (Back)
                             d = TRGB{byte(sum[0] * f * d.Blue), byte(sum[1] * f * d.Green),
                                      byte(sum[2] * f * d.Red)};
                         else
                             d = TRGB{byte(sum[0] * f), byte(sum[1] * f), byte(sum[2] * f)};
                     });
}

// A 24-bit bitmap of random pixels; Runs > 1 repeats each row and column
// that many times, as a shape on white does.
void ShadowsNoise(TBitmap& Bitmap, Integer Width, Integer Height, unsigned Seed, Integer Runs = 1)
{
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(Width, Height);
    TRGBLines lines;
    TeeCalcLines(lines, &Bitmap);
    std::mt19937 random(Seed);
    for (Integer y = 0; y < Height; ++y)
        for (Integer x = 0; x < Width; ++x)
            lines[y][x] = y % Runs || x % Runs ? lines[y - y % Runs][x - x % Runs]
                                                : TRGB{Byte(random()), Byte(random()), Byte(random())};
}

bool ShadowsSamePixels(TBitmap& A, TBitmap& B)
{
    TRGBLines a, b;
    TeeCalcLines(a, &A);
    TeeCalcLines(b, &B);
    for (std::size_t y = 0; y < a.size(); ++y)
        if (!std::equal(a[y], a[y] + A.GetWidth(), b[y]))
            return false;
    return true;
}

} // namespace

TEST(ShadowsTest, BlurMatchesThePlainDefinition)
{
    struct {
        const char* Name;
        Integer Width, Height, Size, Left, Top, Runs;
        bool FullDraw, WithBack;
    } const cases[] = {
        {"inside, bands", 31, 17, 3, 5, 4, 1, false, true},
        {"repeated rows and columns", 31, 17, 3, 5, 4, 4, false, true},
        {"repeated, every pixel", 23, 19, 2, 6, 3, 5, true, true},
        {"past the top left", 30, 20, 4, -7, -5, 3, false, true},
        {"past the bottom right", 30, 20, 2, 30, 22, 1, true, true},
        {"size 0", 9, 7, 0, 2, 2, 1, false, true},
        {"into the bitmap itself", 25, 14, 3, 0, 0, 2, false, false},
    };
    for (const auto& c : cases) {
        TBitmap source, expected, back, expectedBack;
        ShadowsNoise(source, c.Width, c.Height, 1, c.Runs);
        ShadowsNoise(expected, c.Width, c.Height, 1, c.Runs);
        ShadowsNoise(back, 45, 33, 2);
        ShadowsNoise(expectedBack, 45, 33, 2);
        ShadowsReferenceBlur(&expected, c.WithBack ? &expectedBack : nullptr, c.Left, c.Top, c.Size,
                             c.FullDraw);
        TeeShadowSmooth(&source, c.WithBack ? &back : nullptr, c.Left, c.Top, c.Width, c.Height,
                        c.Size, c.Size, 1.8, c.FullDraw, nullptr, false);
        EXPECT_TRUE(ShadowsSamePixels(back, expectedBack)) << c.Name;
        EXPECT_TRUE(ShadowsSamePixels(source, expected)) << c.Name;
    }
}

// Shapes on white, as shadows are drawn, at random places and colours: the
// blur copies the colour of flat windows and must give every byte the
// plain definition gives, at the smallest, the default and wide kernels
// (whose outer weights round to nothing), into a bitmap and onto another.
TEST(ShadowsTest, BlurOfShapesMatchesThePlainDefinition)
{
    enum TShape { Ellipse, Rectangle, Wedge, Text, Noise };
    struct {
        Integer Width, Height, Size;
        double Smoothness;
        bool FullDraw, WithBack;
        Integer Left, Top;
    } const sizes[] = {
        {40, 30, 1, 1.8, true, true, 3, 2},      {120, 80, 4, 1.8, true, true, 0, 0},
        {90, 70, 10, 2.8, false, true, -6, -4}, {160, 60, 25, 0.3, true, false, 0, 0},
        {70, 90, 7, 1.8, false, false, 0, 0},   {60, 50, 3, 11.8, true, true, 90, 70},
    };
    std::mt19937 random(7);
    const auto pick = [&random](Integer From, Integer To) {
        return From + Integer(random() % unsigned(To - From + 1));
    };
    for (const TShape shape : {Ellipse, Rectangle, Wedge, Text, Noise})
        for (const auto& c : sizes)
            for (int round = 0; round < 3; ++round) {
                TBitmap source;
                source.SetPixelFormat(pf24bit);
                source.SetSize(c.Width, c.Height);
                TCanvas* canvas = source.GetCanvas();
                canvas->GetBrush()->SetColor(clWhite);
                canvas->FillRect(TRect{0, 0, c.Width, c.Height});
                const TColor colour = TColor(random() & 0xFFFFFF);
                canvas->GetBrush()->SetColor(colour);
                canvas->GetPen()->SetStyle(psClear);
                const TRect r{pick(0, c.Width / 3), pick(0, c.Height / 3),
                              pick(c.Width / 2, c.Width), pick(c.Height / 2, c.Height)};
                switch (shape) {
                case Ellipse: canvas->Ellipse(r); break;
                case Rectangle: canvas->Rectangle(r); break;
                case Wedge:
                    canvas->Pie(r.Left, r.Top, r.Right, r.Bottom, pick(0, c.Width), 0, 0,
                                pick(0, c.Height));
                    break;
                case Text:
                    canvas->GetFont()->SetColor(colour);
                    canvas->GetBrush()->SetStyle(bsClear);
                    canvas->TextOut(r.Left, r.Top, "Shadow 42");
                    break;
                case Noise: ShadowsNoise(source, c.Width, c.Height, random(), pick(1, 3)); break;
                }
                TBitmap expected, back, expectedBack;
                expected.Assign(&source);
                ShadowsNoise(back, 110, 90, round);
                ShadowsNoise(expectedBack, 110, 90, round);
                ShadowsReferenceBlur(&expected, c.WithBack ? &expectedBack : nullptr, c.Left, c.Top,
                                     c.Size, c.FullDraw, c.Smoothness);
                TeeShadowSmooth(&source, c.WithBack ? &back : nullptr, c.Left, c.Top, c.Width,
                                c.Height, c.Size, c.Size, c.Smoothness, c.FullDraw, nullptr, false);
                const auto where = testing::Message() << "shape " << shape << " size " << c.Size
                                                      << " round " << round;
                EXPECT_TRUE(ShadowsSamePixels(back, expectedBack)) << where;
                EXPECT_TRUE(ShadowsSamePixels(source, expected)) << where;
            }
}

// A plain rectangle's shadow is kept between draws: drawn again over other
// pixels it multiplies in the same band as one drawn the first time.
TEST(ShadowsTest, ARepeatedRectangleShadowMatchesAFreshOne)
{
    const TRect box{12, 9, 40, 21};
    const auto drawOn = [&](TBitmap& Result, unsigned Seed, Integer Size, TColor Color) {
        TShadowsBuffered target(70, 50);
        ShadowsNoise(*target.Canvas.GetBufferBitmap(), 71, 51, Seed);
        TTeeShadow shadow;
        shadow.SetColor(Color);
        shadow.SetSize(Size);
        shadow.Draw(&target.Canvas, box);
        Result.Assign(target.Canvas.GetBufferBitmap());
    };
    // The same rectangle under a plain blur of a bitmap drawn by hand.
    const auto expectedOn = [&](TBitmap& Back, unsigned Seed, Integer Size, TColor Color) {
        ShadowsNoise(Back, 71, 51, Seed);
        TBitmap shape;
        shape.SetPixelFormat(pf24bit);
        shape.SetSize(box.Right + 1 - box.Left + 2 * Size, box.Bottom + 1 - box.Top + 2 * Size);
        shape.GetCanvas()->GetBrush()->SetColor(Color);
        shape.GetCanvas()->GetPen()->SetStyle(psClear);
        shape.GetCanvas()->Rectangle(TRect{Size, Size, shape.GetWidth() - Size,
                                           shape.GetHeight() - Size});
        ShadowsReferenceBlur(&shape, &Back, box.Left, box.Top, Size, false);
    };
    for (const auto& [seed, size, color] :
         {std::tuple{3u, 3, clBlack}, std::tuple{4u, 3, clBlack}, std::tuple{5u, 2, clBlack},
          std::tuple{6u, 3, TColor(0x808080)}, std::tuple{7u, 3, clBlack}}) {
        TBitmap drawn, expected;
        drawOn(drawn, seed, size, color);
        expectedOn(expected, seed, size, color);
        EXPECT_TRUE(ShadowsSamePixels(drawn, expected)) << "seed " << seed << " size " << size;
    }
}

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

// A shadow far larger than the canvas (a pie of a radius of 10,000, or a 3D
// pie zoomed to 8000 %) blurs only what the canvas shows: the whole
// circle's work image raised "Out of system resources" on every paint. Each
// pixel shown is the plain definition's over the shape drawn whole (3,000
// pixels; a rectangle's bands alone) or, where that image is too large to
// make, over the part of it within the kernel of the canvas.
TEST(ShadowsTest, AShadowFarLargerThanTheCanvasBlursWhatItShows)
{
    constexpr Integer Size = 6;
    struct {
        const char* Name;
        bool Ellipse;
        TRect Shape; // its right side crosses the canvas
        bool WholeReference;
        TPoint Dark;
    } const cases[] = {
        {"ellipse of 3,000 pixels", true, {-2'880, -1'440, 120, 1'560}, true, {60, 75}},
        {"ellipse of 20,000 pixels", true, {-19'880, -9'930, 120, 10'070}, false, {60, 75}},
        {"rectangle of 3,000 pixels", false, {-2'880, -1'440, 120, 1'560}, true, {121, 75}},
    };
    for (const auto& c : cases) {
        TShadowsBuffered target(200, 150);
        TBitmap expectedBack;
        expectedBack.Assign(target.Canvas.GetBufferBitmap());
        TTeeShadow shadow;
        shadow.SetColor(clNavy);
        shadow.SetSize(Size);
        if (c.Ellipse)
            ASSERT_NO_THROW(shadow.DrawEllipse(&target.Canvas, c.Shape, 0)) << c.Name;
        else
            ASSERT_NO_THROW(shadow.Draw(&target.Canvas, c.Shape)) << c.Name;

        // The work image as the shadow draws it: the shape with the
        // kernel's margin (an ellipse's shifted first), placed at its corner.
        const TRect r = c.Ellipse ? target.Canvas.CalcRect3D(
                                        TRect{c.Shape.Left + Size, c.Shape.Top + Size,
                                              c.Shape.Right + Size, c.Shape.Bottom + Size},
                                        0)
                                  : c.Shape;
        const Integer width = r.Right + 1 - r.Left + 2 * Size;
        const Integer height = r.Bottom + 1 - r.Top + 2 * Size;
        // What the reference holds: all of it, or the canvas' part widened by
        // the kernel, whose edges then lie where no kernel shown reaches.
        TRect part{0, 0, width, height};
        if (!c.WholeReference)
            part = TRect{std::max(0, -r.Left - Size), std::max(0, -r.Top - Size),
                         std::min(width, expectedBack.GetWidth() - r.Left + Size),
                         std::min(height, expectedBack.GetHeight() - r.Top + Size)};
        TBitmap expected;
        expected.SetPixelFormat(pf24bit);
        expected.SetSize(part.Right - part.Left, part.Bottom - part.Top);
        TCanvas* canvas = expected.GetCanvas();
        canvas->GetBrush()->SetColor(clNavy);
        canvas->GetPen()->SetStyle(psClear);
        const TRect shape{Size - part.Left, Size - part.Top, width - Size - part.Left,
                          height - Size - part.Top};
        if (c.Ellipse)
            canvas->Ellipse(shape);
        else
            canvas->Rectangle(shape);
        ShadowsReferenceBlur(&expected, &expectedBack, r.Left + part.Left, r.Top + part.Top, Size,
                             c.Ellipse);
        EXPECT_TRUE(ShadowsSamePixels(*target.Canvas.GetBufferBitmap(), expectedBack)) << c.Name;
        // The shadow's edge is on the canvas: dark inside, white far out.
        EXPECT_LT(target.Pixel(c.Dark.X, c.Dark.Y).Red, 128) << c.Name;
        EXPECT_EQ(target.Pixel(190, 75), (TRGB{255, 255, 255})) << c.Name;
    }
}

// A shadow crossing any edge of the canvas shows there what the blur of
// the whole shape gives: the same shadow drawn on a larger canvas that
// holds all of it. Rows past the top and bottom edges were blurred as
// black, a dark line along the edge.
TEST(ShadowsTest, AShadowCrossingEachCanvasEdgeMatchesTheWholeShapesBlur)
{
    enum TShape { Rectangle, EveryPixel, Rounded, Ellipse, Polygon };
    struct {
        const char* Name;
        TShape Shape;
        TRect Box;
        Integer Horiz, Vert; // the offsets, which size the blur
        TTeeTransparency Transparency;
    } const cases[] = {
        {"rectangle across the top", Rectangle, {30, -25, 80, 40}, 6, 6, 0},
        {"rectangle across the bottom", Rectangle, {30, 55, 80, 84}, 6, 6, 0},
        {"rectangle across the left", Rectangle, {-30, 20, 40, 60}, 6, 6, 0},
        {"rectangle across the right", Rectangle, {70, 20, 115, 60}, 6, 6, 0},
        {"whole rectangle across the top", EveryPixel, {10, -8, 100, 30}, 5, 5, 0},
        {"whole rectangle across the bottom", EveryPixel, {10, 70, 100, 100}, 5, 5, 0},
        {"round rectangle across the top", Rounded, {20, -12, 90, 50}, 4, 4, 0},
        {"ellipse across the top", Ellipse, {10, -60, 110, 40}, 8, 8, 0},
        {"ellipse across the bottom", Ellipse, {10, 50, 110, 150}, 8, 8, 0},
        {"ellipse across the left", Ellipse, {-50, 10, 50, 80}, 8, 8, 0},
        {"ellipse across the right", Ellipse, {70, 10, 170, 80}, 8, 8, 0},
        {"ellipse across the top, shadow above", Ellipse, {10, -40, 110, 60}, -7, -7, 0},
        {"polygon across the top left corner", Polygon, {-40, -30, 90, 70}, 6, 6, 0},
        {"polygon across the bottom right corner", Polygon, {40, 30, 160, 120}, 6, 6, 0},
        {"ellipse wholly above, half transparent", Ellipse, {10, -40, 110, -3}, 15, 2, 50},
        {"polygon ending left of the canvas", Polygon, {-100, 10, -5, 80}, 40, 40, 0},
    };
    constexpr Integer Width = 120, Height = 90, Margin = 100;
    for (const auto& c : cases) {
        const auto drawOn = [&c](TShadowsBuffered& Target, Integer Shift) {
            TTeeShadow shadow;
            shadow.SetColor(clNavy);
            shadow.SetHorizSize(c.Horiz);
            shadow.SetVertSize(c.Vert);
            shadow.SetTransparency(c.Transparency);
            shadow.SetBlurAllPixels(c.Shape == EveryPixel);
            const TRect r{c.Box.Left + Shift, c.Box.Top + Shift, c.Box.Right + Shift,
                          c.Box.Bottom + Shift};
            const TPoint corners[] = {
                {r.Left, r.Top + 20}, {r.Right, r.Top}, {r.Right - 30, r.Bottom}};
            switch (c.Shape) {
            case Ellipse:
                shadow.DrawEllipse(&Target.Canvas, r, 0);
                break;
            case Polygon:
                shadow.Draw(&Target.Canvas, corners, 2);
                break;
            case Rounded:
                shadow.Draw(&Target.Canvas, r, 0, 16);
                break;
            default:
                shadow.Draw(&Target.Canvas, r);
                break;
            }
        };
        TShadowsBuffered cut(Width, Height), whole(Width + 2 * Margin, Height + 2 * Margin);
        drawOn(cut, 0);
        drawOn(whole, Margin);
        Integer differing = 0, largest = 0, shaded = 0;
        for (Integer y = 0; y < Height; ++y)
            for (Integer x = 0; x < Width; ++x) {
                const TRGB a = cut.Pixel(x, y), b = whole.Pixel(x + Margin, y + Margin);
                shaded += b.Red != 255;
                if (a == b)
                    continue;
                ++differing;
                largest = std::max({largest, std::abs(a.Red - b.Red), std::abs(a.Blue - b.Blue)});
            }
        EXPECT_EQ(differing, 0) << c.Name << ": up to " << largest << " levels apart";
        EXPECT_GT(shaded, 0) << c.Name; // the shadow is on the canvas at all
    }
}

// A shape reaching a billion pixels off the canvas (bars on an axis zoomed
// onto their tops, a rectangle from -1e9) costs what the canvas shows: the
// shadow's running totals were made for every row and column of the whole
// shape (bad_alloc, or the process killed at 15 GB). With 64 MB of room a
// rectangle paints the pixels of one cut off near the canvas; an ellipse
// and a polygon that size finish.
TEST(ShadowsTest, AShadowFromFarOffTheCanvasCostsWhatTheCanvasShows)
{
    enum TShape { Rectangle, Ellipse, Polygon };
    struct {
        const char* Name;
        TShape Shape;
        TRect Box, Near; // Near: the same within reach of the canvas (empty: no reference)
    } const cases[] = {
        {"rectangle from -1e9 across",
         Rectangle,
         {-1'000'000'000, 40, 120, 100},
         {-300, 40, 120, 100}},
        {"rectangle from -1e9 down",
         Rectangle,
         {40, -1'000'000'000, 120, 100},
         {40, -300, 120, 100}},
        {"rectangle to 1e9", Rectangle, {80, 40, 1'000'000'000, 1'000'000'000}, {80, 40, 500, 500}},
        {"rectangle past both corners",
         Rectangle,
         {-1'000'000'000, -1'000'000'000, 1'000'000'000, 1'000'000'000},
         {-300, -300, 500, 500}},
        {"ellipse of 1e9", Ellipse, {-1'000'000'000, -1'000'000'000, 120, 100}, {}},
        {"polygon from -1e9", Polygon, {-1'000'000'000, -1'000'000'000, 120, 100}, {}},
    };
    const auto drawOn = [](TShadowsBuffered& Target, TShape Shape, const TRect& R) {
        TTeeShadow shadow;
        shadow.SetColor(clNavy);
        shadow.SetSize(8);
        const TPoint corners[] = {{R.Left, R.Top}, {R.Right, 60}, {60, R.Bottom}};
        switch (Shape) {
        case Ellipse:
            shadow.DrawEllipse(&Target.Canvas, R, 0);
            break;
        case Polygon:
            shadow.Draw(&Target.Canvas, corners, 2);
            break;
        default:
            shadow.Draw(&Target.Canvas, R);
            break;
        }
    };
    for (const auto& c : cases) {
        TShadowsBuffered expected(200, 150), drawn(200, 150);
        const bool referenced = c.Near.Right != c.Near.Left;
        if (referenced)
            drawOn(expected, c.Shape, c.Near);
        const int outcome = CanvasWithinRoom(std::size_t(64) << 20, [&] {
            drawOn(drawn, c.Shape, c.Box);
            return !referenced || ShadowsSamePixels(*drawn.Canvas.GetBufferBitmap(),
                                                    *expected.Canvas.GetBufferBitmap());
        });
        EXPECT_EQ(outcome, 0) << c.Name << " (1: other pixels, 2 or 3: out of memory)";
    }
}

// The shadow of a polygon ending 5 pixels left of the canvas whose other
// end lies millions of pixels off shows what the same edges from 2,000
// pixels off give: the platform filled the polygon with its edges a pixel
// aside (from about 3 million pixels off, a few levels along the canvas's
// left edge; at a billion, the whole shadow).
TEST(ShadowsTest, AShadowOfAPolygonFromFarOffShowsWhatTheSameEdgesNearerGive)
{
    // Its top edge rises 1 in 40 to (-5, 10), its bottom falls 1 in 20 from (-5, 80).
    const auto polygon = [](Int64 Far) {
        return std::vector<TPoint>{{Integer(-5 - Far), Integer(10 - Far / 40)},
                                   {-5, 10},
                                   {-5, 80},
                                   {Integer(-5 - Far), Integer(80 + Far / 20)}};
    };
    for (const Integer size : {40, 6}) {
        const auto drawOn = [size](TShadowsBuffered& Target, const std::vector<TPoint>& Points) {
            TTeeShadow shadow;
            shadow.SetColor(clNavy);
            shadow.SetSize(size);
            shadow.Draw(&Target.Canvas, Points.data(), Integer(Points.size()) - 1);
        };
        TShadowsBuffered near(120, 90);
        drawOn(near, polygon(2'000));
        for (const Int64 far : {3'000'000, 40'000'000, 1'000'000'000}) {
            TShadowsBuffered drawn(120, 90);
            drawOn(drawn, polygon(far));
            EXPECT_TRUE(
                ShadowsSamePixels(*drawn.Canvas.GetBufferBitmap(), *near.Canvas.GetBufferBitmap()))
                << "size " << size << ", from " << far << " off";
        }
    }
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
