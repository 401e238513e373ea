/*
 * Resamples a bitmap in two passes that share one scheme: list the weighted source pixels of each
 * destination index, sum them per colour channel in 64 bits, then scale and clamp to a byte. The
 * first pass writes a work bitmap of the new width and old height, and the second reads it, so
 * their order is fixed.
 */
#include "chart/TeCanvas/Stretch.h"

#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Shadows.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float StretchTriangle(float X)
{
    X = std::fabs(X);
    return X < 1 ? 1 - X : 0;
}

float StretchLanczos3(float X)
{
    // At 0 the quotient below would be 0/0; its limit is 1.
    if (X == 0)
        return 1;
    X = std::fabs(X);
    if (X >= 3)
        return 0;
    const float t = std::numbers::pi_v<float> * X;
    return (std::sin(t) / t) * (std::sin(t / 3) / (t / 3));
}

Byte StretchClamp(Int64 Sum)
{
    // Lanczos weights can be negative, so a sum may leave the byte range on either side. The shift
    // drops the fraction: 1536 becomes 1.
    if (Sum >= 256 * 1024)
        return 255;
    if (Sum < 0)
        return 0;
    return static_cast<Byte>(Sum >> 10);
}

} // namespace

std::vector<TStretchContributors> TeeStretchContributors(Integer SourceCount, Integer DestCount,
                                                         double Scale,
                                                         TSmoothStretchOption Option)
{
    const bool triangle = Option == ssBestPerformance;
    const float radius = triangle ? 1.0f : 3.0f;
    const auto kernel = triangle ? &StretchTriangle : &StretchLanczos3;
    float scale = static_cast<float>(Scale);
    const float inverse = 1 / scale;
    if (scale >= 1)
        scale = 1;
    const float halfWidth = radius * inverse;
    // Shrinking widens the kernel and lowers its weights to match. At scale 0.5 the triangle
    // reaches 2 pixels each way, and an inner pixel gets 256, 512 and 256, together 1024.
    const float weightScale = 1024 * scale;

    std::vector<TStretchContributors> lists(std::max(0, DestCount));
    for (Integer i = 0; i < DestCount; ++i) {
        const float centre = i * inverse;
        TStretchContributors& list = lists[i];
        for (Integer j = Floor(centre - halfWidth); j <= Ceil(centre + halfWidth); ++j) {
            const Integer weight =
                static_cast<Integer>(Round(kernel((centre - j) * scale) * weightScale));
            if (weight == 0)
                continue;
            Integer pixel = j;
            // With 5 source pixels, -1 reads pixel 1 and 5 reads pixel 4. A pixel may thus be
            // listed twice; its weights simply add up.
            if (j < 0)
                pixel = -j;
            else if (j >= SourceCount)
                pixel = 2 * SourceCount - 1 - j;
            // Far outside a tiny source the mirror lands outside as well.
            pixel = std::clamp(std::abs(pixel), 0, SourceCount - 1);
            list.push_back({pixel, weight});
        }
    }
    return lists;
}

void SmoothStretch(TBitmap* Source, TBitmap* Dest, TSmoothStretchOption Option)
{
    if (!Source || !Dest)
        return;
    const Integer ws = Source->GetWidth();
    const Integer hs = Source->GetHeight();
    const Integer wd = Dest->GetWidth();
    const Integer hd = Dest->GetHeight();
    // This also keeps the divisors ws - 1 and hs - 1 below from being zero.
    if (ws <= 1 || hs <= 1 || wd <= 1 || hd <= 1)
        return;

    TBitmap work;
    work.SetPixelFormat(pf24bit);
    TeeSetBitmapSize(&work, wd, hs);
    TRGBLines source, temporary, dest;
    // TeeCalcLines switches its bitmap to 24 bits, so Source itself may change format. The work
    // bitmap needs its size before its rows are taken.
    TeeCalcLines(source, Source);
    TeeCalcLines(temporary, &work);
    TeeCalcLines(dest, Dest);

    const double scaleX = double(wd - 1) / (ws - 1);
    const double scaleY = double(hd - 1) / (hs - 1);

    const auto columns = TeeStretchContributors(ws, wd, scaleX, Option);
    for (Integer y = 0; y < hs; ++y) {
        const TRGB* in = source[y];
        TRGB* out = temporary[y];
        for (Integer x = 0; x < wd; ++x) {
            Int64 blue = 0, green = 0, red = 0;
            for (const TStretchContributor& c : columns[x]) {
                blue += Int64(c.Weight) * in[c.Pixel].Blue;
                green += Int64(c.Weight) * in[c.Pixel].Green;
                red += Int64(c.Weight) * in[c.Pixel].Red;
            }
            out[x] = TRGB{StretchClamp(blue), StretchClamp(green), StretchClamp(red)};
        }
    }

    const auto rows = TeeStretchContributors(hs, hd, scaleY, Option);
    for (Integer x = 0; x < wd; ++x) {
        for (Integer y = 0; y < hd; ++y) {
            Int64 blue = 0, green = 0, red = 0;
            for (const TStretchContributor& c : rows[y]) {
                const TRGB& in = temporary[c.Pixel][x];
                blue += Int64(c.Weight) * in.Blue;
                green += Int64(c.Weight) * in.Green;
                red += Int64(c.Weight) * in.Red;
            }
            dest[y][x] = TRGB{StretchClamp(blue), StretchClamp(green), StretchClamp(red)};
        }
    }
}
