#pragma once
// Smooth stretching: resamples one bitmap into another of a different size
// with a separable filter (rows first, then columns), integer weights with
// ten fractional bits. The resize, crop and tile picture filters use it.

#include "platform/classes/Published.h"
#include "platform/rtl/System.h"

#include <vector>

class TBitmap;

// ssBestQuality: a Lanczos kernel of radius 3; ssBestPerformance: a
// triangle of radius 1.
STATION_ENUM(TSmoothStretchOption, ssBestQuality, ssBestPerformance)

// One source pixel's share of a destination pixel; 1024 is 1.0.
struct TStretchContributor {
    Integer Pixel = 0;
    Integer Weight = 0;
    friend bool operator==(const TStretchContributor&, const TStretchContributor&) = default;
};
using TStretchContributors = std::vector<TStretchContributor>;

// The contributors of every destination index of one pass from SourceCount
// to DestCount pixels at scale Scale (DestCount - 1) / (SourceCount - 1).
// The left edge mirrors without repeating the edge pixel, the right edge
// repeating it.
std::vector<TStretchContributors> TeeStretchContributors(Integer SourceCount, Integer DestCount,
                                                         double Scale,
                                                         TSmoothStretchOption Option);

// Dest keeps its size and gets Source's picture. Nothing happens when
// either is missing or a side of either is 1 pixel or less.
void SmoothStretch(TBitmap* Source, TBitmap* Dest,
                   TSmoothStretchOption Option = ssBestQuality);
