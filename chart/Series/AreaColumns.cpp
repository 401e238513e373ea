// Area series: a flat area of many points to a pixel column, drawn with
// only the pieces that decide the column's pixels.
//
// Between two points of one pixel column an area piece has no inside: its
// outline is the column from the higher of its points, or the origin, down
// to the lower, and its line lies within that. Every such piece reaches the
// origin row, so a later piece overwrites what an earlier one drew wherever
// their rows meet; a piece that reaches no row beyond what the column's
// later pieces reach shows nowhere. Kept: the column's first and last point
// (the pieces into and out of the column stay as they are) and both points
// of each piece that reaches further up or down than every later one; the
// pieces between kept points lie within rows a later kept piece covers.
// Without an outline only the lines draw, and a column's lines cover the
// rows between its lowest and highest point whatever their order: its first
// lowest and first highest point stand for the others (the first, so that a
// last point reached only at the end stays uncovered, as it is).
//
// The kept points go through the point-by-point drawing, so each piece
// keeps its own figure, pens and brush: the same pixels.

#include "chart/Series/Line.h"

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeEngine/AxisPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A pen whose pixels along a column are exactly the rows it passes.
bool IsPlainPen(const TChartPen* Pen)
{
    return Pen->GetStyle() == psSolid && Pen->GetWidth() <= 1 && !Pen->GetSmallDots() &&
           Pen->GetMode() == pmCopy;
}

// Offsets into one column's rows Ys (in drawing order) of the points kept,
// ascending, appended to Kept. Base: the origin row; Outlined: the pieces
// draw their outline.
void FoldColumn(const std::vector<Integer>& Ys, Integer Base, bool Outlined,
                std::vector<Integer>& Kept)
{
    const Integer count = static_cast<Integer>(Ys.size());
    const std::size_t start = Kept.size();
    Kept.push_back(0);
    if (!Outlined) {
        const auto low = std::min_element(Ys.begin(), Ys.end()) - Ys.begin();
        const auto high = std::max_element(Ys.begin(), Ys.end()) - Ys.begin();
        Kept.push_back(static_cast<Integer>(std::min(low, high)));
        Kept.push_back(static_cast<Integer>(std::max(low, high)));
    } else {
        // From the last piece back: the rows reached so far, [top, bottom].
        Integer top = Base + 1;
        Integer bottom = Base - 1;
        for (Integer j = count - 2; j >= 0; --j) {
            const Integer a = Ys[j];
            const Integer b = Ys[j + 1];
            if (a == b)
                continue; // a piece of no length draws nothing
            const Integer lo = std::min({a, b, Base});
            const Integer hi = std::max({a, b, Base});
            if (lo >= top && hi <= bottom)
                continue;
            top = std::min(top, lo);
            bottom = std::max(bottom, hi);
            Kept.push_back(j + 1);
            Kept.push_back(j);
        }
    }
    Kept.push_back(count - 1);
    std::sort(Kept.begin() + static_cast<std::ptrdiff_t>(start), Kept.end());
    Kept.erase(std::unique(Kept.begin() + static_cast<std::ptrdiff_t>(start), Kept.end()),
               Kept.end());
}

} // namespace

bool TCustomSeries::CanFoldAreaColumns()
{
    if (!PolylinePath || FFirstVisible < 0 || FLastVisible <= FFirstVisible ||
        FParentChart->GetView3D() || FParentChart->GetMonochrome())
        return false;
    if (!FDrawArea || FStairs || FPointer->GetVisible() || FColorEachPoint || HasPointColors() ||
        !IsVertical() || (FStacked != cssNone && FStacked != cssOverlap) || !DrawValuesForward() ||
        GetTransparency() > 0 || FGradient->GetVisible())
        return false;
    if ((FAreaLinesPen->GetVisible() && !IsPlainPen(FAreaLinesPen.get())) ||
        (GetLinePen()->GetVisible() && !IsPlainPen(GetLinePen())))
        return false;
    TChartAxis* horiz = GetHorizAxisObject();
    TChartAxis* vert = GetVertAxisObject();
    if (horiz->GetPixelMap().Kind != TAxisPixelMap::pmLinear ||
        vert->GetPixelMap().Kind != TAxisPixelMap::pmLinear || !horiz->GetHorizontal() ||
        vert->GetHorizontal())
        return false;
    // Points that are no number: DrawFoldedArea meets them as it maps the
    // points.
    return true;
}

bool TCustomSeries::DrawFoldedArea()
{
    ClearWideVectorHalves();
    const TAxisPixelMap horiz = GetHorizAxisObject()->GetPixelMap();
    const TAxisPixelMap vert = GetVertAxisObject()->GetPixelMap();
    const double* xs = GetXValues()->GetValueArray();
    const double* ys = GetYValues()->GetValueArray();
    const Integer base = GetOriginPos(FFirstVisible);
    const bool outlined = FAreaLinesPen->GetVisible();
    std::vector<Integer> kept;
    std::vector<Integer> column; // the open column's rows
    Integer columnX = 0;
    Integer columnFirst = FFirstVisible;
    const auto close = [&] {
        const std::size_t from = kept.size();
        FoldColumn(column, base, outlined, kept);
        for (std::size_t k = from; k < kept.size(); ++k)
            kept[k] += columnFirst;
    };
    // The points are read once: a null point stops the fold before anything
    // is drawn.
    for (Integer i = FFirstVisible; i <= FLastVisible; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            return false;
        const Integer x = horiz.X(xs[i]);
        const Integer y = vert.Y(ys[i]);
        if (i == FFirstVisible || x != columnX) {
            // Pieces into a column left of the last one would cover it again.
            if (i > FFirstVisible && x < columnX)
                return false;
            if (i > FFirstVisible)
                close();
            column.clear();
            columnX = x;
            columnFirst = i;
        }
        column.push_back(y);
    }
    close();
    for (const Integer i : kept)
        DrawValue(i);
    return true;
}
