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
    FDrewAsPolyline = CanDrawAsPolyline();
    if (FDrewAsPolyline)
        DrawAsPolyline();
    else if (!CanFoldAreaColumns() || !DrawFoldedArea())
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
    const Integer from = std::max(0, FFirstVisible - 1);
    return !AnyNaN(GetXValues()->GetValueArray() + from, GetYValues()->GetValueArray() + from,
                   FLastVisible + 1 - from);
}

void TCustomSeries::DrawAsPolyline()
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    LinePrepareCanvas(GetSeriesColor());
    const Integer first = FFirstVisible;
    TPoint last;
    bool broken = first == 0;
    if (!broken)
        last = EnteringStart(first);
    std::vector<TPoint> run;
    const auto draw = [canvas](const std::vector<TPoint>& Run) {
        canvas->Polyline(Run.data(), static_cast<Integer>(Run.size()) - 1);
    };
    if (ProcessorRoundsHalfToEven())
        FoldPolylineRuns(TPointMapper<true>(this), first, FLastVisible, run, last, broken, draw);
    else
        FoldPolylineRuns(TPointMapper<false>(this), first, FLastVisible, run, last, broken, draw);
    FPrevX = last.X;
    FPrevY = last.Y;
    FPrevColor = GetSeriesColor();
}
