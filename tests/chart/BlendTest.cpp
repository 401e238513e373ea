// Transparency blending: TeeBlendBitmaps on both of its paths (the
// platform's alpha blending and the integer fallback), and TTeeBlend's
// saved area through the canvas's blending bracket.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The pixel format is set before the rows are taken, because the fill writes each pixel as a whole
// TRGB. A TRGB lists red last, so TRGB{0, 0, 200} is a pure red of 200.
std::unique_ptr<TBitmap> BlendFilled(Integer Width, Integer Height, TRGB Colour)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    TRGBLines lines;
    TeeCalcLines(lines, bitmap.get());
    for (TRGB* row : lines)
        std::fill(row, row + Width, Colour);
    return bitmap;
}

// Rows come first in the index, then columns. Nothing is range-checked, so X and Y must lie inside
// a bitmap whose rows hold TRGB pixels.
TRGB BlendAt(TBitmap* Bitmap, Integer X, Integer Y)
{
    TRGBLines lines;
    TeeCalcLines(lines, Bitmap);
    return lines[Y][X];
}

} // namespace

// Switches the platform's alpha blending on or off for one test.
class BlendPathTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // UseAlphaBlend is shared by the whole program. TearDown puts the old value back even
        // after a failed assertion, so later tests don't inherit this path.
        Saved = UseAlphaBlend;
        UseAlphaBlend = GetParam();
    }
    void TearDown() override { UseAlphaBlend = Saved; }
    bool Saved = false;
};

TEST_P(BlendPathTest, PercentIsTheShareOfTheDestinationThatRemains)
{
    // Percent weighs the destination and the rest weighs the source: 75 gives 0.75 * 100 + 0.25 *
    // 200 = 125.
    struct {
        double Percent;
        Byte Expected; // red of a (0,0,200) source over a (0,0,100) destination
    } const cases[] = {{100, 100}, {0, 200}, {50, 150}, {75, 125}};
    for (const auto& c : cases) {
        auto source = BlendFilled(4, 1, TRGB{0, 0, 200}); // one row, as smooth shadows make
        auto dest = BlendFilled(6, 3, TRGB{0, 0, 100});
        // Placed at (1, 2), the 4 by 1 source covers columns 1 to 4 of row 2. The untouched pixels
        // checked below are its direct neighbours at columns 0 and 5 and in row 1.
        TeeBlendBitmaps(c.Percent, source.get(), dest.get(), TPoint{1, 2});
        EXPECT_NEAR(BlendAt(dest.get(), 2, 2).Red, c.Expected, 1) << c.Percent;
        EXPECT_EQ(BlendAt(dest.get(), 0, 2).Red, 100) << "left of the source";
        EXPECT_EQ(BlendAt(dest.get(), 2, 1).Red, 100) << "above the source";
        EXPECT_EQ(BlendAt(dest.get(), 5, 2).Red, 100) << "right of the source";
    }
}

TEST_P(BlendPathTest, SourceOutsideTheDestinationChangesNothing)
{
    auto source = BlendFilled(4, 4, TRGB{0, 0, 0});
    auto dest = BlendFilled(5, 5, TRGB{9, 9, 9});
    // Percent 0 would replace the destination with black, so a single stray write shows. Column 5
    // is the first one past the 5 pixel width, and row 7 lies wholly below the bitmap.
    TeeBlendBitmaps(0, source.get(), dest.get(), TPoint{5, 0});
    TeeBlendBitmaps(0, source.get(), dest.get(), TPoint{0, 7});
    for (Integer y = 0; y < 5; ++y)
        for (Integer x = 0; x < 5; ++x)
            ASSERT_EQ(BlendAt(dest.get(), x, y), (TRGB{9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(Paths, BlendPathTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AlphaBlend" : "Fallback"; });

TEST(BlendTest, FallbackTurnsWhiteDestinationsOffWhiteFirst)
{
    const bool saved = UseAlphaBlend;
    UseAlphaBlend = false;
    auto source = BlendFilled(2, 2, TRGB{255, 255, 255});
    auto dest = BlendFilled(2, 2, TRGB{255, 255, 255});
    // At 100 percent the white destination should remain as it is, so the red of 254 comes from
    // the off-white step and not from mixing.
    TeeBlendBitmaps(100, source.get(), dest.get(), TPoint{0, 0});
    EXPECT_EQ(BlendAt(dest.get(), 1, 1), (TRGB{255, 255, 254}));
    UseAlphaBlend = saved;
}

TEST(BlendTest, SavedRectangleIsOrientedClampedAndCutAtTheBounds)
{
    // Swapped corners are put in order, a zero width grows to one pixel (4 to 5), and edges are
    // cut to the bounds (-5 to 0, 50 to 40).
    struct {
        const char* Name;
        TRect R;
        bool Valid;
        TRect Expected;
    } const cases[] = {
        {"negative corner", {-5, -3, 10, 8}, true, {0, 0, 10, 8}},
        {"upside down", {10, 8, 2, 1}, true, {2, 1, 10, 8}},
        {"zero width", {4, 4, 4, 9}, true, {4, 4, 5, 9}},
        {"beyond the right bound", {30, 5, 50, 9}, true, {30, 5, 40, 9}},
        {"right of the bounds", {45, 5, 50, 9}, false, {}},
    };
    TCanvasTarget target(60, 40);
    TBitmap window;
    window.SetPixelFormat(pf24bit);
    window.SetSize(60, 40);
    // The bounds are this 40 by 30 area, not the 60 by 40 bitmap. A left edge of 45 is therefore
    // invalid although the bitmap has such a column.
    target.Canvas->InitWindow(window.GetCanvas(), nullptr, clWhite, false, TRect{0, 0, 40, 30});
    for (const auto& c : cases) {
        TTeeBlend blend(target.Canvas.get(), c.R);
        EXPECT_EQ(blend.GetValidSize(), c.Valid) << c.Name;
        if (c.Valid) {
            EXPECT_EQ(blend.GetRectangle(), c.Expected) << c.Name;
        }
    }
}

TEST(BlendTest, TransparencyHundredRestoresTheSavedPixelsAndZeroKeepsTheDrawing)
{
    for (const bool alpha : {true, false}) {
        const bool saved = UseAlphaBlend;
        UseAlphaBlend = alpha;
        for (const Integer transparency : {0, 100}) {
            TBitmap window;
            window.SetPixelFormat(pf24bit);
            window.SetSize(50, 40);
            TTeeCanvas3D canvas;
            canvas.InitWindow(window.GetCanvas(), nullptr, clWhite, false, TRect{0, 0, 50, 40});
            canvas.GetPen()->SetStyle(psClear);
            canvas.GetBrush()->SetColor(clYellow);
            canvas.FillRect(TRect{0, 0, 51, 41});
            // The area must be saved after the yellow fill and before the navy one, since
            // EndBlending mixes these saved pixels back over whatever was drawn in between.
            TTeeBlend* blend = canvas.BeginBlending(TRect{5, 5, 30, 20},
                                                    static_cast<ShortInt>(transparency));
            canvas.GetBrush()->SetColor(clNavy);
            canvas.FillRect(TRect{0, 0, 51, 41});
            canvas.EndBlending(blend);
            // Drawing goes to the buffer, so the pixels are read there and not from the window
            // bitmap. (10, 10) lies in the blended area and (40, 30) outside it.
            const TRGB inside = BlendAt(canvas.GetBufferBitmap(), 10, 10);
            const TRGB outside = BlendAt(canvas.GetBufferBitmap(), 40, 30);
            const TRGB navy = RGBValue(clNavy);
            EXPECT_EQ(outside, navy);
            EXPECT_EQ(inside, transparency == 100 ? RGBValue(clYellow) : navy)
                << "alpha " << alpha << " transparency " << transparency;
        }
        UseAlphaBlend = saved;
    }
}
