// Line series: a flat line without pointers, area, stairs, stacking or
// colours of its own points, in one Polyline. The points are mapped on the
// axes' pixel maps a block at a time and each pixel column the line passes
// through is folded into its entry, its span and its exit (the last column
// as it is): the same pixels as the segments drawn one by one.

#include "chart/Series/Line.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeEngine/AxisPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool TCustomSeries::PolylinePath = true;

void TCustomSeries::DrawValuesPass()
{
    FDrewAsPolyline = CanDrawAsPolyline();
    if (FDrewAsPolyline)
        DrawAsPolyline();
    else
        TCustomLineSeries::DrawAllValues();
}

bool TCustomSeries::CanDrawAsPolyline()
{
    if (!PolylinePath || FFirstVisible < 0 || FLastVisible < FFirstVisible ||
        FParentChart->GetView3D() || FParentChart->GetMonochrome())
        return false;
    if (!FDrawLine || FDrawArea || FStairs || FPointer->GetVisible() || FColorEachPoint ||
        HasPointColors() || !IsVertical() || (FStacked != cssNone && FStacked != cssOverlap) ||
        !DrawValuesForward())
        return false;
    const TChartPen* pen = GetLinePen();
    if (!pen->GetVisible() || pen->GetStyle() != psSolid || pen->GetWidth() > 1 ||
        pen->GetSmallDots() || pen->GetMode() != pmCopy)
        return false;
    const TAxisPixelMap& horiz = GetHorizAxisObject()->GetPixelMap();
    const TAxisPixelMap& vert = GetVertAxisObject()->GetPixelMap();
    if (horiz.Kind != TAxisPixelMap::pmLinear || vert.Kind != TAxisPixelMap::pmLinear ||
        !GetHorizAxisObject()->GetHorizontal() || GetVertAxisObject()->GetHorizontal())
        return false;
    // A null point breaks the line: point by point.
    const double* xs = GetXValues()->GetValueArray();
    const double* ys = GetYValues()->GetValueArray();
    for (Integer i = std::max(0, FFirstVisible - 1); i <= FLastVisible; ++i)
        if (std::isnan(xs[i]) || std::isnan(ys[i]))
            return false;
    return true;
}

namespace {

// The polyline being built, each pixel column folded once the line leaves it.
class TColumnFolder {
public:
    explicit TColumnFolder(std::vector<TPoint>& Points) : FPoints(Points) {}
    void Add(const TPoint& P)
    {
        if (!FPoints.empty()) {
            const TPoint& last = FPoints.back();
            if (last == P)
                return;
            if (last.X == P.X) {
                FLow = std::min(FLow, P.Y);
                FHigh = std::max(FHigh, P.Y);
                FPoints.push_back(P);
                return;
            }
            Fold();
        }
        FColumnStart = FPoints.size();
        FLow = FHigh = P.Y;
        FPoints.push_back(P);
    }

private:
    // Entry, both ends of the span and exit stand for the column's points.
    void Fold()
    {
        if (FPoints.size() - FColumnStart <= 3)
            return;
        const TPoint entry = FPoints[FColumnStart];
        const TPoint exit = FPoints.back();
        FPoints.resize(FColumnStart + 1);
        for (const TPoint& q : {TPoint{entry.X, FLow}, TPoint{entry.X, FHigh}, exit})
            if (FPoints.back() != q)
                FPoints.push_back(q);
    }

    std::vector<TPoint>& FPoints;
    std::size_t FColumnStart = 0;
    Integer FLow = 0;
    Integer FHigh = 0;
};

} // namespace

void TCustomSeries::DrawAsPolyline()
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    LinePrepareCanvas(GetSeriesColor());
    const Integer first = FFirstVisible;
    std::vector<TPoint> points;
    points.reserve(std::min<Integer>(FLastVisible - first + 2, 8192));
    TColumnFolder folder(points);
    if (first > 0)
        folder.Add(EnteringStart(first));
    const TAxisPixelMap horiz = GetHorizAxisObject()->GetPixelMap();
    const TAxisPixelMap vert = GetVertAxisObject()->GetPixelMap();
    const double* xs = GetXValues()->GetValueArray();
    const double* ys = GetYValues()->GetValueArray();
    const bool byProcessor = ProcessorRoundsHalfToEven();
    constexpr Integer block = 512;
    Integer px[block];
    Integer py[block];
    for (Integer start = first; start <= FLastVisible; start += block) {
        const Integer n = std::min(block, FLastVisible + 1 - start);
        if (byProcessor) {
            horiz.Pixels(xs + start, n, true, AxisPixelLimit, px);
            vert.Pixels(ys + start, n, false, AxisPixelLimit, py);
        } else
            for (Integer k = 0; k < n; ++k) {
                px[k] = horiz.X(xs[start + k]);
                py[k] = vert.Y(ys[start + k]);
            }
        for (Integer k = 0; k < n; ++k)
            folder.Add(TPoint{px[k], py[k]});
    }
    if (points.size() > 1)
        canvas->Polyline(points.data(), static_cast<Integer>(points.size()) - 1);
    FPrevX = points.back().X;
    FPrevY = points.back().Y;
    FPrevColor = GetSeriesColor();
}
