#pragma once
// The one-Polyline drawing the fast line and the line series share: the
// points mapped on the axes' pixel maps a block at a time, each unbroken
// run handed to one Polyline, each pixel column the run leaves for another
// folded into its entry, lowest, highest and exit point (they cover the
// same vertical span, so the same pixels). A run's last column is kept as
// it is: its last point is the end pixel a polyline leaves out.

#include "chart/TeEngine/PixelMap.h"
#include "chart/TeEngine/Series.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The pixels of a series' points on its axes' pixel maps.
template <bool ByProcessor> struct TPointMapper {
    explicit TPointMapper(const TChartSeries* Series)
        : Horiz(Series->GetHorizAxisObject()->GetPixelMap()),
          Vert(Series->GetVertAxisObject()->GetPixelMap()),
          HorizX(Series->GetHorizAxisObject()->GetHorizontal()),
          VertX(Series->GetVertAxisObject()->GetHorizontal()),
          Xs(Series->GetXValues()->GetValueArray()), Ys(Series->GetYValues()->GetValueArray())
    {
    }
    bool Missing(Integer Index) const
    {
        return !std::isfinite(Xs[Index]) || !std::isfinite(Ys[Index]);
    }
    TPoint At(Integer Index) const
    {
        const double x = Xs[Index];
        const double y = Ys[Index];
        return TPoint{HorizX ? Horiz.X<ByProcessor>(x, Limit) : Horiz.Y<ByProcessor>(x, Limit),
                      VertX ? Vert.X<ByProcessor>(y, Limit) : Vert.Y<ByProcessor>(y, Limit)};
    }

    const TAxisPixelMap Horiz; // copies: stores of the drawing cannot touch them
    const TAxisPixelMap Vert;
    const bool HorizX;
    const bool VertX;
    const double* Xs;
    const double* Ys;
    const Integer Limit = AxisPixelLimit;
};

// The points From .. To folded into runs; a point that is no number ends
// the run before it. Flush(Run) draws a run of two points or more when it
// ends. Last and Broken: on entry, unless Broken, Last opens the first run
// (a point before From that has no index of its own); on return, the last
// point reached and whether a point that is no number came after it.
// StopAtNaN: a point that is no number stops the fold before anything is
// flushed and the result is false (Last and Broken as they came), so that
// the caller can take another way without reading the values twice.
template <bool ByProcessor, class F>
bool FoldPolylineRuns(const TPointMapper<ByProcessor>& Mapper, Integer From, Integer To,
                      std::vector<TPoint>& Run, TPoint& Last, bool& Broken, F Flush,
                      bool StopAtNaN = false)
{
    ClearWideVectorHalves();
    // Mapped a block at a time; whether the block holds a NaN at all.
    constexpr Integer block = 512;
    Integer xs[block];
    Integer ys[block];
    const auto mapBlock = [&](Integer Start, Integer Count) {
        const bool missing = AnyNaN(Mapper.Xs + Start, Mapper.Ys + Start, Count);
        if (ByProcessor) {
            Mapper.Horiz.Pixels(Mapper.Xs + Start, Count, Mapper.HorizX, Mapper.Limit, xs);
            Mapper.Vert.Pixels(Mapper.Ys + Start, Count, Mapper.VertX, Mapper.Limit, ys);
            return missing;
        }
        for (Integer k = 0; k < Count; ++k) {
            const TPoint p = Mapper.At(Start + k);
            xs[k] = p.X;
            ys[k] = p.Y;
        }
        return missing;
    };
    TPoint last = Last;
    bool broken = Broken;
    // The open pixel column: its first and last point's index, how many
    // points it has (the first three kept) and its span. A run opened by
    // Last has no index there: its walk again starts at From.
    Integer columnFirst = From - 1;
    Integer columnLast = From - 1;
    Integer count = broken ? 0 : 1;
    TPoint kept[3] = {last, {}, {}};
    Integer low = last.Y;
    Integer high = last.Y;
    Run.clear();
    const auto pushNew = [&](const TPoint& P) {
        if (Run.back() != P)
            Run.push_back(P);
    };
    const auto closeColumn = [&](bool LastOfRun) {
        if (count <= 3) {
            Run.insert(Run.end(), kept, kept + count);
            return;
        }
        Run.push_back(kept[0]);
        if (!LastOfRun) {
            // The end of the span nearer the way in and out first: the same
            // pixels, fewer of them drawn twice.
            const Integer x = kept[0].X;
            const bool lowFirst = std::abs(kept[0].Y - low) + std::abs(high - last.Y) <=
                                  std::abs(kept[0].Y - high) + std::abs(last.Y - low);
            pushNew(TPoint{x, lowFirst ? low : high});
            pushNew(TPoint{x, lowFirst ? high : low});
            pushNew(last);
            return;
        }
        for (Integer i = columnFirst + 1; i <= columnLast; ++i)
            if (!Mapper.Missing(i))
                pushNew(Mapper.At(i));
    };
    const auto flushRun = [&] {
        closeColumn(true);
        if (Run.size() > 1)
            Flush(Run);
        Run.clear();
    };
    for (Integer start = From; start <= To; start += block) {
        const Integer n = std::min(block, To + 1 - start);
        const bool anyMissing = mapBlock(start, n);
        // Runs are flushed only where a point that is no number breaks them
        // and at the end: none has been yet.
        if (anyMissing && StopAtNaN) {
            Run.clear();
            return false;
        }
        for (Integer k = 0; k < n; ++k) {
            // A column past its third point keeps only its span, last point
            // and last index: its next points are folded in two tight loops
            // (the column's end, then its span). Repeats of the last point
            // move nothing; the walk of a run's last column skips them.
            if (count > 3 && !broken && !anyMissing) {
                Integer end = k;
                while (end < n && xs[end] == last.X)
                    ++end;
                if (end > k) {
                    Integer lo = low;
                    Integer hi = high;
                    for (Integer j = k; j < end; ++j) {
                        lo = std::min(lo, ys[j]);
                        hi = std::max(hi, ys[j]);
                    }
                    low = lo;
                    high = hi;
                    last.Y = ys[end - 1];
                    columnLast = start + end - 1;
                    k = end;
                }
                if (k == n)
                    break;
            }
            const Integer i = start + k;
            if (anyMissing && Mapper.Missing(i)) {
                broken = true;
                continue;
            }
            const TPoint p{xs[k], ys[k]};
            if (broken) {
                if (count > 0)
                    flushRun();
                broken = false;
                count = 0;
            } else if (p == last)
                continue;
            else if (p.X != last.X) {
                closeColumn(false);
                count = 0;
            }
            if (count == 0) {
                columnFirst = i;
                low = high = p.Y;
            }
            if (count < 3)
                kept[count] = p;
            ++count;
            columnLast = i;
            low = std::min(low, p.Y);
            high = std::max(high, p.Y);
            last = p;
        }
    }
    if (count > 0)
        flushRun();
    Last = last;
    Broken = broken;
    return true;
}
