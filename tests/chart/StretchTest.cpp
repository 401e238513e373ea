// Smooth stretching: contributor lists and the two passes.

#include "chart/TeCanvas.h"

#include <gtest/gtest.h>

namespace {

// The 24-bit format lets the tests address the rows as TRGB values through TeeCalcLines. The tests
// also rely on a new bitmap being white.
std::unique_ptr<TBitmap> StretchBitmap(Integer Width, Integer Height)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    return bitmap;
}

} // namespace

TEST(StretchTest, TwoToFourTriangleWeights)
{
    // Weights are in 1/1024. The scale 3.0 is (4 - 1) / (2 - 1), so target pixel 1 falls at 1/3 in
    // the source and takes 2/3 of pixel 0 (683) and 1/3 of pixel 1 (341). The end pixels fall
    // exactly on a source pixel, and the neighbour of weight 0 is left out.
    const std::vector<TStretchContributors> expected = {
        {{0, 1024}}, {{0, 683}, {1, 341}}, {{0, 341}, {1, 683}}, {{1, 1024}}};
    EXPECT_EQ(TeeStretchContributors(2, 4, 3.0, ssBestPerformance), expected);
}

TEST(StretchTest, EdgesMirror)
{
    // Lanczos reaches three source pixels beyond either edge: left indices
    // mirror without repeating pixel 0, right ones repeating the last.
    const auto lists = TeeStretchContributors(5, 5, 1.0, ssBestQuality);
    for (const auto& list : lists)
        for (const TStretchContributor& c : list)
            ASSERT_TRUE(c.Pixel >= 0 && c.Pixel < 5);
    ASSERT_EQ(lists[0].size(), 1u); // sinc is 0 at whole numbers but the centre
    EXPECT_EQ(lists[0][0], (TStretchContributor{0, 1024}));
}

TEST(StretchTest, TooSmallBitmapsChangeNothing)
{
    // One side of a single pixel is enough, in the source or the target. With a source side of 1,
    // a scale of (target - 1) / (source - 1) would divide by zero.
    struct {
        TSize Source, Dest;
    } const cases[] = {{{1, 5}, {4, 4}}, {{5, 5}, {4, 1}}, {{5, 1}, {4, 4}}};
    for (const auto& c : cases) {
        auto source = StretchBitmap(c.Source.cx, c.Source.cy);
        // Red makes any pixel that gets copied stand out against the white target.
        source->GetCanvas()->GetBrush()->SetColor(clRed);
        source->GetCanvas()->FillRect(TRect{0, 0, c.Source.cx, c.Source.cy});
        auto dest = StretchBitmap(c.Dest.cx, c.Dest.cy);
        SmoothStretch(source.get(), dest.get());
        TRGBLines lines;
        TeeCalcLines(lines, dest.get());
        EXPECT_EQ(lines[0][0], (TRGB{255, 255, 255}));
    }
    SmoothStretch(nullptr, StretchBitmap(3, 3).get());
}

TEST(StretchTest, SameSizeTriangleCopiesAndUpscalingInterpolates)
{
    auto source = StretchBitmap(3, 2);
    TRGBLines in;
    TeeCalcLines(in, source.get());
    // The lines point into the bitmap, so these writes change the source itself.
    in[0][0] = {10, 20, 30};
    in[0][1] = {200, 100, 0};
    in[1][2] = {7, 8, 9};
    auto same = StretchBitmap(3, 2);
    SmoothStretch(source.get(), same.get(), ssBestPerformance);
    TRGBLines out;
    TeeCalcLines(out, same.get());
    for (Integer y = 0; y < 2; ++y)
        for (Integer x = 0; x < 3; ++x)
            EXPECT_EQ(out[y][x], in[y][x]) << x << "," << y;

    auto row = StretchBitmap(2, 2);
    TRGBLines r;
    TeeCalcLines(r, row.get());
    // Both rows are equal, so only the horizontal pass affects the result.
    r[0][0] = r[1][0] = {0, 0, 0};
    r[0][1] = r[1][1] = {255, 255, 255};
    auto wide = StretchBitmap(4, 2);
    SmoothStretch(row.get(), wide.get(), ssBestPerformance);
    TRGBLines w;
    TeeCalcLines(w, wide.get());
    // 341 * 255 = 86955, and the shift drops the fraction to give 84; the heavier weight below
    // gives 170.
    EXPECT_EQ(w[0][1].Red, (341 * 255) >> 10);
    EXPECT_EQ(w[1][2].Red, (683 * 255) >> 10);
}

TEST(StretchTest, LanczosOvershootIsClamped)
{
    // A hard black-white edge enlarged with Lanczos rings below 0 and above
    // 255; the sums are clamped, never wrapped.
    auto source = StretchBitmap(6, 2);
    TRGBLines in;
    TeeCalcLines(in, source.get());
    // Only the left three columns turn black; the right three keep the new bitmap's white.
    for (Integer y = 0; y < 2; ++y)
        for (Integer x = 0; x < 3; ++x)
            in[y][x] = {0, 0, 0};
    // The scale is 25 / 5 = 5, which puts source pixels 2 and 3, on either side of the edge, at 10
    // and 15.
    auto dest = StretchBitmap(26, 2);
    SmoothStretch(source.get(), dest.get());
    TRGBLines out;
    TeeCalcLines(out, dest.get());
    Integer darkest = 255, lightest = 0;
    for (Integer x = 0; x < 26; ++x) {
        darkest = std::min<Integer>(darkest, out[0][x].Red);
        lightest = std::max<Integer>(lightest, out[0][x].Red);
    }
    EXPECT_EQ(darkest, 0);
    EXPECT_EQ(lightest, 255);
    // Target 9 falls at 1.8, where white pixels 3 and 4 weigh about -0.12 and 0.03. The sum is
    // negative, and wrapped into a byte it would come out light.
    EXPECT_LT(out[0][9].Red, 128);  // left of the edge stays dark
    EXPECT_GT(out[0][15].Red, 128); // right of it light
}
