// Line series: a flat line without pointers, area, stairs, stacking or
// colours of its own points, in one Polyline, folded as the fast line's
// (PolylineRuns.h): the same pixels as the segments drawn one by one.

#include "chart/Series/Line.h"

#include "chart/Series/PolylineRuns.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeEngine/AxisPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool TCustomSeries::PolylinePath = true;

void TCustomSeries::DrawValuesPass()
{
    FDrewAsPolyline = CanDrawAsPolyline() && DrawAsPolyline();
    if (!FDrewAsPolyline && (!CanFoldAreaColumns() || !DrawFoldedArea()))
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
    // A null point breaks the line: point by point (the visible ones are
    // checked by DrawAsPolyline as it maps them).
    return FFirstVisible == 0 || !IsNaNPoint(FFirstVisible - 1);
}

bool TCustomSeries::IsNaNPoint(Integer ValueIndex) const
{
    return !std::isfinite(GetXValues()->GetValue(ValueIndex)) ||
           !std::isfinite(GetYValues()->GetValue(ValueIndex));
}

bool TCustomSeries::DrawAsPolyline()
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const Integer first = FFirstVisible;
    TPoint last;
    bool broken = first == 0;
    if (!broken)
        last = EnteringStart(first);
    std::vector<TPoint> run;
    bool prepared = false;
    const auto prepare = [&] {
        if (!prepared)
            LinePrepareCanvas(GetSeriesColor());
        prepared = true;
    };
    const auto draw = [&](const std::vector<TPoint>& Run) {
        prepare();
        canvas->Polyline(Run.data(), static_cast<Integer>(Run.size()) - 1);
    };
    // The points are read once: a null point met on the way stops the fold
    // before it draws anything.
    const bool drawn =
        ProcessorRoundsHalfToEven()
            ? FoldPolylineRuns(TPointMapper<true>(this), first, FLastVisible, run, last, broken,
                               draw, true)
            : FoldPolylineRuns(TPointMapper<false>(this), first, FLastVisible, run, last, broken,
                               draw, true);
    if (!drawn)
        return false;
    prepare();
    FPrevX = last.X;
    FPrevY = last.Y;
    FPrevColor = GetSeriesColor();
    return true;
}
