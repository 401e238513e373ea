// Pie series: the cell of several pies, the slices in 2D and 3D, marks with
// legs, hit tests and the legend (also the other slice's own legend).

#include "chart/Series/Pie.h"

#include "chart/Chart/CustomChart.h"
#include "chart/Chart/Legend.h"
#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Utils.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Pointer.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Math.h"

#include <cmath>
#include <numbers>

namespace {

// Sets a chart brush's style without announcing it, and puts it back.
class TQuietBrushStyle {
public:
    // Declare one as a local: the style holds until the end of the enclosing scope, whichever way
    // that scope is left.
    TQuietBrushStyle(TChartBrush* Brush, TBrushStyle Style) : FBrush(Brush), FOld(Brush->GetStyle())
    {
        Set(Style);
    }
    ~TQuietBrushStyle() { Set(FOld); }
    // A copy would put the old style back a second time, perhaps while the first guard is still
    // meant to hold.
    TQuietBrushStyle(const TQuietBrushStyle&) = delete;
    TQuietBrushStyle& operator=(const TQuietBrushStyle&) = delete;

private:
    void Set(TBrushStyle Style)
    {
        // An unchanged style leaves the brush and its handler untouched.
        if (FBrush->GetStyle() == Style)
            return;
        // The handler is taken off around SetStyle and put back, so a change that lasts only for
        // one slice's drawing is not reported as an edit of the series.
        const TNotifyEvent onChange = FBrush->OnChange;
        FBrush->OnChange = TNotifyEvent();
        FBrush->SetStyle(Style);
        FBrush->OnChange = onChange;
    }

    // Borrowed; the brush must outlive the guard, whose destructor still writes to it.
    TChartBrush* FBrush;
    TBrushStyle FOld;
};

// The gradient's end colour is each slice's while it draws; the stored one
// comes back afterwards, also when drawing raises.
class TKeepEndColor {
public:
    explicit TKeepEndColor(TCustomTeeGradient* Gradient)
        : FGradient(Gradient), FColor(Gradient->GetEndColor())
    {
    }
    ~TKeepEndColor() { FGradient->SetEndColor(FColor); }
    TKeepEndColor(const TKeepEndColor&) = delete;
    TKeepEndColor& operator=(const TKeepEndColor&) = delete;

private:
    TCustomTeeGradient* FGradient;
    TColor FColor;
};

} // namespace

// ---- Several pies and the circle -------------------------------------------------------------

void TPieSeries::SetParentChart(TCustomAxisPanel* Value)
{
    // The base class goes first so that GetLegend below already sees the new parent. HasLegend is
    // asked before GetLegend because GetLegend would make a legend where there is none.
    TCircledSeries::SetParentChart(Value);
    if (FOtherSlice->HasLegend())
        FOtherSlice->GetLegend(); // takes the new chart
}

void TPieSeries::DoBeforeDrawValues()
{
    // Saved even for a single pie; DoAfterDrawValues puts it back. Without that, the next pie
    // would divide this pie's cell instead of the whole rectangle.
    FSavedChartRect = FParentChart->GetChartRect();
    FChartRectSaved = true;
    Integer before = 0;
    const Integer n = FMultiPie == mpAutomatic ? PieCount(&before) : 0;
    if (n >= 2) {
        // The grid is near square and fills row by row. With 5 pies the root is 2.24, giving 2
        // columns and Round(2.74) = 3 rows; the pie with 2 before it lands in column 0, row 1.
        const double root = std::sqrt(double(n));
        const Integer columns = static_cast<Integer>(Round(root));
        const Integer rows = static_cast<Integer>(Round(root + 0.5));
        const TRect& r = FSavedChartRect;
        const Integer width = (r.Right - r.Left) / columns;
        const Integer height = (r.Bottom - r.Top) / rows;
        const Integer left = r.Left + (before % columns) * width;
        const Integer top = r.Top + (before / columns) * height;
        TRect cell{left, top, left + width, top + height};
        if (FParentChart->GetView3D())
            cell = FParentChart->GetCanvas3D()->CalcRect3D(cell, 0);
        FParentChart->SetChartRect(cell);
    }
    // Must follow SetChartRect, since the base class lays the circle out inside the chart
    // rectangle.
    TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues()
{
    // The flag makes the saved rectangle good for one restore, so a call without a matching
    // DoBeforeDrawValues cannot set an outdated one.
    if (FChartRectSaved) {
        FParentChart->SetChartRect(FSavedChartRect);
        FChartRectSaved = false;
    }
    TCircledSeries::DoAfterDrawValues();
}

void TPieSeries::CalcFirstLastVisibleIndex()
{
    // With an other slice the base class's range is used instead of the page's. Without one the
    // page decides, and -1, meaning no first point was found, falls back to the base class as
    // well.
    if (FOtherSlice->GetStyle() != poNone) {
        TCircledSeries::CalcFirstLastVisibleIndex();
        return;
    }
    CalcFirstLastPage(FFirstVisible, FLastVisible);
    if (FFirstVisible == -1)
        TCircledSeries::CalcFirstLastVisibleIndex();
}

// ---- Slices --------------------------------------------------------------------------------------

TBrushStyle TPieSeries::SliceBrushStyle(Integer ValueIndex)
{
    static constexpr TBrushStyle patterns[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal,  bsCross,    bsDiagCross};
    const bool mono = FParentChart && FParentChart->GetCanvas3D()->GetMonochrome();
    // Patterns repeat after six slices, so index 7 gets bsVertical like index 1. Index -1 stands
    // for no particular point and stays solid.
    if ((FUsePatterns || mono) && ValueIndex != -1)
        return patterns[ValueIndex % 6];
    return bsSolid;
}

void TPieSeries::PreparePiePen(Integer ValueIndex)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // A darkened outline starts from the slice's own colour, not the pen's: FDarkPen 55 passes 200
    // to ApplyDark. At 0 the pen is used as it is set.
    if (FDarkPen > 0)
        canvas->AssignVisiblePenColor(GetPen(),
                                      ApplyDark(GetValueColor(ValueIndex), Byte(255 - FDarkPen)));
    else
        canvas->AssignVisiblePen(GetPen());
}

void TPieSeries::DrawAllValues()
{
    if (FExplodeBiggest > 0)
        CalcExplodeBiggest();
    Integer widest = -1;
    // Finds the slice with the largest explode percent; the first one wins a tie, and -1 means
    // that none is exploded.
    for (Integer i = FFirstVisible; i <= FLastVisible && i < Count(); ++i)
        if (FExplodedSlice.Get(i) > 0 && (widest == -1 || FExplodedSlice.Get(i) > FExplodedSlice.Get(widest)))
            widest = i;
    // CalcExplodedOffset below depends on the slice angles, so they must be there before it is
    // called.
    CheckAngles();
    FAnyExploded = widest != -1 || FSliceDepth.GetCount() > 0;
    if (widest != -1) {
        Integer dx = 0;
        Integer dy = 0;
        CalcExplodedOffset(widest, dx, dy);
        // Makes room for the exploded slice by narrowing the circle, half of the offset at each
        // side: a dx of 40 moves both Left and Right in by 20. The radii and centre come from this
        // rectangle, hence the two calls that follow.
        FCircleRect.Left += std::abs(dx) / 2;
        FCircleRect.Right -= std::abs(dx) / 2;
        FCircleRect.Top += std::abs(dy) / 2;
        FCircleRect.Bottom -= std::abs(dy) / 2;
        AdjustCircleRect();
        CalcRadius();
    }
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    if (FShadow->GetVisible())
        FShadow->DrawEllipse(canvas, FCircleRect, FEndZ - 10);
    // DrawValue overwrites the gradient's end colour for each slice it paints, so the guard has to
    // span both drawing branches.
    const TKeepEndColor keep(FCircleGradient.get());
    const bool is3D = FParentChart->GetView3D();
    // Slices need sorting only in 3D, when they are exploded or have a hole, and when the canvas
    // cannot rotate fully; there, what is painted later covers what was painted before.
    if (!is3D || (!FAnyExploded && FDonutPercent == 0) || canvas->GetSupportsFullRotation())
        TCircledSeries::DrawAllValues();
    else
        DrawSlicesSorted();
    if (FOtherSlice->HasLegend() && FOtherSlice->GetLegend()->GetVisible())
        DrawOtherSliceLegend();
}

// Orders slices by their angular distance from a quarter of the pie's size, smallest first. In a
// full pie that is 90 degrees, the top: a middle at 90 has distance 0 and is drawn first, one at
// 270 has 180 and is drawn last. Needs FSliceAngles to be filled.
Integer TPieSeries::CompareSlice(Integer A, Integer B)
{
    const double size = FAngleSize * TeePiStep;
    const double quarter = size / 4;
    const auto distance = [&](Integer Index) {
        double v = FSliceAngles[static_cast<std::size_t>(Index)].MidAngle + FRotationRadians;
        // Brings a rotated middle back into the pie's range: 300 degrees with a rotation of 100
        // gives 400, which becomes 40.
        if (v > size)
            v -= size;
        if (v <= quarter)
            return quarter - v;
        const double d = v - quarter;
        // Takes the shorter way round: in a full pie a middle at 350 degrees is 260 past the
        // quarter, so its distance is 100.
        return d > std::numbers::pi ? size - d : d;
    };
    const double a = distance(A);
    const double b = distance(B);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TPieSeries::DrawSlicesSorted()
{
    FSliceOrder.clear();
    for (Integer i = FFirstVisible; i <= FLastVisible && i < Count(); ++i)
        FSliceOrder.push_back(i);
    const Integer n = static_cast<Integer>(FSliceOrder.size());
    // Both callbacks receive positions in FSliceOrder, not point indices, so the comparison looks
    // the indices up first.
    TeeSort(0, n - 1, TTeeSortCompare([this](Integer A, Integer B) {
                return CompareSlice(FSliceOrder[static_cast<std::size_t>(A)],
                                    FSliceOrder[static_cast<std::size_t>(B)]);
            }),
            TTeeSortSwap([this](Integer A, Integer B) {
                std::swap(FSliceOrder[static_cast<std::size_t>(A)],
                          FSliceOrder[static_cast<std::size_t>(B)]);
            }));
    // A donut half pie shows the cut faces of its two end slices.
    const bool halfDonut = FDonutPercent > 0 && FAngleSize != 360 && !FAnyExploded;
    for (Integer index : FSliceOrder) {
        const bool cut = halfDonut && (index == FFirstVisible || index == FLastVisible);
        // DrawPie hands FAnyExploded to Pie3D, so it is raised for the end slices only. Setting it
        // to False afterwards restores it exactly, as a cut slice exists only when it was False to
        // begin with.
        FAnyExploded = cut || FAnyExploded;
        DrawValue(index);
        if (cut)
            FAnyExploded = false;
    }
}

void TPieSeries::DrawValue(Integer ValueIndex)
{
    // A value that is no number or infinite has no slice, as a null bar has
    // no bar.
    if (FCircleWidth < 5 || FCircleHeight < 5 || BelongsToOtherSlice(ValueIndex) ||
        !std::isfinite(GetYValues()->GetValue(ValueIndex)))
        return;
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // Must precede SetBrushCanvas, which reads the style from this brush, and lives until DrawPie
    // has returned.
    const TQuietBrushStyle style(GetBrush(), SliceBrushStyle(ValueIndex));
    // In monochrome all slices are black, and the patterns from SliceBrushStyle tell them apart.
    const TColor color = canvas->GetMonochrome() ? clBlack : GetValueColor(ValueIndex);
    if (color == clNone)
        canvas->GetBrush()->SetStyle(bsClear);
    else {
        FParentChart->SetBrushCanvas(color, GetBrush(), CalcCircleBackColor());
        FCircleGradient->SetEndColor(color);
    }
    PreparePiePen(ValueIndex);
    DrawPie(ValueIndex);
}

// Pie3D and Donut are given angles with the rotation already added, while AngleToPos gets the bare
// slice angles. The explode offset dy counts upwards and screen Y downwards, so dy is subtracted
// throughout.
void TPieSeries::DrawPie(Integer ValueIndex)
{
    CheckAngles();
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    Integer dx = 0;
    Integer dy = 0;
    CalcExplodedOffset(ValueIndex, dx, dy);
    const TPieAngle& angle = FSliceAngles[static_cast<std::size_t>(ValueIndex)];
    if (FParentChart->GetView3D()) {
        canvas->Pie3D(FCircleXCenter + dx, FCircleYCenter - dy, FXRadius, FYRadius, FStartZ,
                      SliceEndZ(ValueIndex), angle.StartAngle + FRotationRadians,
                      angle.EndAngle + FRotationRadians, FDark3D, FAnyExploded, FDonutPercent,
                      FCircleGradient->GetVisible() ? FCircleGradient.get() : nullptr);
        return;
    }
    if (FDonutPercent > 0) {
        if (GetYValues()->GetValue(ValueIndex) != 0)
            canvas->Donut(FCircleXCenter + dx, FCircleYCenter - dy, FXRadius, FYRadius,
                          angle.StartAngle + FRotationRadians, angle.EndAngle + FRotationRadians,
                          FDonutPercent);
        return;
    }
    Integer x1, y1, x2, y2;
    AngleToPos(angle.StartAngle, FXRadius, FYRadius, x1, y1);
    AngleToPos(angle.EndAngle, FXRadius, FYRadius, x2, y2);
    // When both rim points fall on one pixel, the slice is either too thin to see or nearly a full
    // turn. At radius 100 a sweep of 0.001 radians is a tenth of a pixel and is skipped; a sweep
    // above 1 radian, or a lone point, is still drawn.
    if (x1 != x2 || y1 != y2 || Count() == 1 || angle.EndAngle - angle.StartAngle > 1)
        canvas->Pie(FCircleRect.Left + dx, FCircleRect.Top - dy, FCircleRect.Right + dx,
                    FCircleRect.Bottom - dy, x1 + dx, y1 - dy, x2 + dx, y2 - dy);
}

// ---- Marks -----------------------------------------------------------------------------------------

void TPieSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position)
{
    if (BelongsToOtherSlice(ValueIndex))
        return;
    CheckAngles();
    Integer rx = 0;
    Integer ry = 0;
    CalcExplodedRadius(ValueIndex, rx, ry);
    double angle = FSliceAngles[static_cast<std::size_t>(ValueIndex)].MidAngle;
    TSeriesMarks* marks = GetMarks();
    if (FParentChart->GetCanvas3D()->GetSupportsFullRotation()) {
        angle += 3 * std::numbers::pi / 2;
        marks->SetZPosition(FStartZ);
    } else
        marks->SetZPosition(SliceEndZ(ValueIndex));
    Position.KeepArrowStart = true;
    TMarksCallout* callout = marks->GetCallout();
    const Integer length = callout->GetLength();
    const Integer distance = callout->GetDistance();
    // The line runs outwards from the slice's exploded radius: with rx 100, distance 5 and length
    // 10 it starts at 105 and ends at 115.
    AngleToPos(angle, rx + length + distance, ry + length + distance, Position.ArrowEnd.X,
               Position.ArrowEnd.Y);
    AngleToPos(angle, rx + distance, ry + distance, Position.ArrowStart.X, Position.ArrowStart.Y);
    const bool right = Position.ArrowEnd.X > FCircleXCenter;
    const bool below = Position.ArrowEnd.Y > FCircleYCenter;
    // The box grows away from the centre, so the line's end touches its nearest corner. An end
    // exactly level with the centre counts as left or above.
    Position.TopLeft.X = right ? Position.ArrowEnd.X : Position.ArrowEnd.X - Position.Width;
    Position.TopLeft.Y = below ? Position.ArrowEnd.Y : Position.ArrowEnd.Y - Position.Height;
    // Moves only the line's end, to the middle of the box's side: below the centre, an end at 200
    // with a box 20 high goes to 210. It comes after TopLeft is set, so the box stays, and before
    // ApplyLeg, whose knee takes the end's height.
    if (FPieMarks->GetVertCenter())
        Position.ArrowEnd.Y += (below ? 1 : -1) * (Position.Height / 2);
    // Cleared on each drawing so that a knee from an earlier one does not survive when LegSize is
    // 0.
    Position.HasArrowMid = false;
    if (FPieMarks->GetLegSize() > 0)
        ApplyLeg(Position, right);
    // Comes last of the placement steps because it needs the box where the leg has finally put it.
    if (FAutoMarkPosition)
        marks->AntiOverlap(FFirstVisible, ValueIndex, Position);
    TCircledSeries::DrawMark(ValueIndex, Text, Position);
}

// The line runs from its start to a knee LegSize pixels before its end, at
// the end's height, then level to the end. A knee that would fall on the
// centre's side of the start moves to the start's column, and the end and
// the box move out by LegSize instead.
void TPieSeries::ApplyLeg(TSeriesMarkPosition& Position, bool Right) const
{
    const Integer leg = FPieMarks->GetLegSize();
    TPoint knee{Right ? Position.ArrowEnd.X - leg : Position.ArrowEnd.X + leg,
                Position.ArrowEnd.Y};
    // On the right, a start at 100, an end at 108 and a leg of 20 put the knee at 88, behind the
    // start. The knee becomes 100 and the end 128, and the box moves 20 along with it. The left
    // side mirrors this.
    if (Right ? knee.X < Position.ArrowStart.X : knee.X > Position.ArrowStart.X) {
        knee.X = Position.ArrowStart.X;
        const Integer shift = Right ? leg : -leg;
        Position.ArrowEnd.X += shift;
        Position.TopLeft.X += shift;
    }
    Position.ArrowMid = knee;
    Position.HasArrowMid = true;
}

void TPieSeries::CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y)
{
    // The angles are not calculated here: before they exist, or for an index outside them, the
    // base class gives the position.
    if (ValueIndex < 0 || ValueIndex >= static_cast<Integer>(FSliceAngles.size())) {
        TCircledSeries::CalcSelectionPos(ValueIndex, X, Y);
        return;
    }
    Integer rx = 0;
    Integer ry = 0;
    CalcExplodedRadius(ValueIndex, rx, ry);
    AngleToPos(FSliceAngles[static_cast<std::size_t>(ValueIndex)].MidAngle, rx, ry, X, Y);
}

// ---- Hit tests -------------------------------------------------------------------------------------

Integer TPieSeries::Clicked(Integer X, Integer Y)
{
    const Integer result = TCircledSeries::Clicked(X, Y);
    return result != -1 ? result : CalcClickedPie(X, Y);
}

// Tests each slice as a polygon in screen coordinates, with the same explode offsets as the
// drawing. Where exploded slices overlap, the one with the lowest index wins.
Integer TPieSeries::CalcClickedPie(Integer X, Integer Y)
{
    if (!FParentChart || FFirstVisible < 0)
        return -1;
    CheckAngles();
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    constexpr Integer RimPoints = 30;
    TPoint points[RimPoints + 2];
    const TPoint p{X, Y};
    for (Integer i = FFirstVisible; i <= FLastVisible && i < Count(); ++i) {
        if (BelongsToOtherSlice(i))
            continue;
        Integer dx = 0;
        Integer dy = 0;
        CalcExplodedOffset(i, dx, dy);
        const TPieAngle& a = FSliceAngles[static_cast<std::size_t>(i)];
        const auto rim = [&](double Angle) {
            Integer x = 0;
            Integer y = 0;
            AngleToPos(Angle, FXRadius, FYRadius, x, y);
            return canvas->Calculate3DPosition(x + dx, y - dy, FEndZ);
        };
        // The outline goes from the start of the rim to the centre, then along the rim from the
        // end angle back to the start.
        points[0] = rim(a.StartAngle);
        points[1] = canvas->Calculate3DPosition(FCircleXCenter + dx, FCircleYCenter - dy, FEndZ);
        // 30 rim points make 29 steps, about 3.1 degrees each for a slice of 90. The last one
        // falls on the start angle again and closes the outline.
        const double step = (a.EndAngle - a.StartAngle) / (RimPoints - 1);
        for (Integer k = 0; k < RimPoints; ++k)
            points[k + 2] = rim(a.EndAngle - k * step);
        if (PointInPolygon(p, points, RimPoints + 1))
            return i;
    }
    return -1;
}

// ---- Legend ----------------------------------------------------------------------------------------

Integer TPieSeries::CountLegendItems()
{
    const bool inside = FDrawingLegend != nullptr;
    Integer count = 0;
    for (Integer i = 0; i < Count(); ++i)
        count += BelongsToOtherSlice(i) == inside;
    return count;
}

// Must choose points by the same test as CountLegendItems. If points 1 and 3 of six are gathered,
// row 2 of the chart's legend is point 4. A row beyond the last match comes back unchanged.
Integer TPieSeries::LegendToValueIndex(Integer LegendIndex)
{
    const bool inside = FDrawingLegend != nullptr;
    Integer row = -1;
    // The row advances only for points that pass the first test, because && skips the increment
    // otherwise.
    for (Integer i = 0; i < Count(); ++i)
        if (BelongsToOtherSlice(i) == inside && ++row == LegendIndex)
            return i;
    return LegendIndex;
}

void TPieSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    TColor color = ValueIndex == -1 ? GetSeriesColor() : GetValueColor(ValueIndex);
    if (!FCircleGradient->GetVisible() || color == clNone) {
        TCircledSeries::DrawLegendShape(ValueIndex, Rect);
        return;
    }
    if (canvas->GetMonochrome())
        color = clBlack;
    {
        // The inner block restores the end colour as soon as the gradient is painted.
        const TKeepEndColor keep(FCircleGradient.get());
        FCircleGradient->SetEndColor(color);
        FCircleGradient->Draw(canvas, Rect);
    }
    PreparePiePen(ValueIndex);
    // A clear brush lets the rectangle add its outline without painting over the gradient.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

void TPieSeries::PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                                     TBrushStyle& BrushStyle)
{
    BackColor = CalcCircleBackColor();
    FParentChart->GetCanvas3D()->AssignVisiblePen(GetPen());
    BrushStyle = SliceBrushStyle(ValueIndex);
}

// The other slice's points listed in a legend of their own, drawn after the slices.
void TPieSeries::DrawOtherSliceLegend()
{
    TChartLegend* legend = FOtherSlice->GetLegend();
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // Resets FDrawingLegend even when drawing raises; left set, it would make the chart's own
    // legend list the gathered points.
    struct TDrawing {
        TPieSeries* Series;
        ~TDrawing() { Series->FDrawingLegend = nullptr; }
    } drawing{this};
    // Set before DrawLegend, since CountLegendItems and LegendToValueIndex look at it to choose
    // their points.
    FDrawingLegend = legend;
    canvas->FrontPlaneBegin();
    try {
        legend->DrawLegend();
    } catch (...) {
        // FrontPlaneBegin needs its matching end on the failing path too, before the exception
        // travels on.
        canvas->FrontPlaneEnd();
        throw;
    }
    canvas->FrontPlaneEnd();
}
