// Line, point and area series: the drawing passes, one value's segment,
// ribbon and area piece, pointers, the legend symbol, marks and hit tests.

#include "chart/Series/Line.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The series colour and pointers of one extra pass, put back on leaving
// (also when the pass raises); the field is set without a repaint.
class TPassGuard {
public:
    // The guard changes nothing itself. It copies both values on entry, so it has to be built
    // before the pass assigns its own colour or pointer flag, or it would put the changed values
    // back.
    TPassGuard(TColor& SeriesColor, bool& WithPointers)
        : FSeriesColor(SeriesColor), FWithPointers(WithPointers), FOldColor(SeriesColor),
          FOldPointers(WithPointers)
    {
    }
    ~TPassGuard()
    {
        FSeriesColor = FOldColor;
        FWithPointers = FOldPointers;
    }
    // A copy would put the old values back a second time, possibly after a later pass had set its
    // own.
    TPassGuard(const TPassGuard&) = delete;
    TPassGuard& operator=(const TPassGuard&) = delete;

private:
    TColor& FSeriesColor;
    bool& FWithPointers;
    const TColor FOldColor;
    const bool FOldPointers;
};

// Both axes moved by the shadow's offset while the shadow pass draws.
class TAxesShift {
public:
    // The shift takes effect in the constructor, and the destructor applies the same amounts
    // negated. The offsets are stored by value, so a shadow size changed while the pass draws
    // still leaves the axes where they were.
    TAxesShift(TChartAxis* Horiz, TChartAxis* Vert, Integer DX, Integer DY)
        : FHoriz(Horiz), FVert(Vert), FDX(DX), FDY(DY)
    {
        FHoriz->ShiftPixels(FDX);
        FVert->ShiftPixels(FDY);
    }
    ~TAxesShift()
    {
        FHoriz->ShiftPixels(-FDX);
        FVert->ShiftPixels(-FDY);
    }
    TAxesShift(const TAxesShift&) = delete;
    TAxesShift& operator=(const TAxesShift&) = delete;

private:
    TChartAxis* FHoriz;
    TChartAxis* FVert;
    const Integer FDX;
    const Integer FDY;
};

// A copy of Gradient starting at Start: drawing leaves the series' own
// gradient as it is. On a printer page its band fills go as one picture of
// their bands each, which the pieces share: the series' pieces drew a fill
// for each band, most of a printed area's page.
std::unique_ptr<TTeeGradient> GradientFrom(const TTeeGradient* Gradient, TColor Start)
{
    auto result = std::make_unique<TTeeGradient>();
    result->Assign(const_cast<TTeeGradient*>(Gradient));
    // Set after Assign, which would otherwise overwrite the start colour with that of the source
    // gradient.
    result->SetStartColor(Start);
    result->SetPrintedAsOne(true);
    return result;
}

// The gradient of the figure Corners, its bands as for the whole figure,
// clipped to Part (a figure within it), the pen left out as the whole
// figure's gradient leaves it.
void DrawGradientPart(TCanvas3D* Canvas, TCustomTeeGradient* Gradient, const TFourPoints& Corners,
                      const TFourPoints& Part)
{
    TPen* pen = Canvas->GetPen();
    const TPenStyle style = pen->GetStyle();
    pen->SetStyle(psClear);
    // The clip comes from Part but the gradient is drawn over the bounds of the whole of Corners,
    // so a band keeps the row and colour it would have if nothing were clipped.
    Canvas->ClipPolygon(Part.data(), 3, 4, false);
    try {
        Gradient->Draw(Canvas, RectFromPolygon(Corners.data(), 3, 4), 0);
    } catch (...) {
        // The clip and the pen style are undone on the failing path as well, since the canvas goes
        // on being used by whatever draws next.
        Canvas->UnClipRectangle();
        pen->SetStyle(style);
        throw;
    }
    Canvas->UnClipRectangle();
    pen->SetStyle(style);
}

} // namespace

// ---- Passes
// ---------------------------------------------------------------------------------------

void TCustomSeries::DrawAllValues()
{
    // The order matters: each pass paints over the one before, so the shadow lies under the
    // outline and the outline under the values. A shadow of size 0 is left out.
    if (FShadow->GetVisible() && FShadow->GetSize() != 0)
        DrawShadowPass();
    if (FOutLine->GetVisible())
        DrawOutlinePass();
    DrawValuesPass();
}

// Runs the ordinary values pass in the shadow's colour, without pointers and with both axes
// shifted. The locals are destroyed in reverse order, so the axes move back first and then the
// colour and pointer flag return, also when drawing raises.
void TCustomSeries::DrawShadowPass()
{
    TPassGuard guard(FSeriesColor, FWithPointers);
    FSeriesColor = FShadow->GetColor();
    FWithPointers = false;
    TAxesShift shift(GetHorizAxisObject(), GetVertAxisObject(), FShadow->GetHorizSize(),
                     FShadow->GetVertSize());
    DrawValuesPass();
}

// Draws the values once with the series' own line pen turned into a wider outline pen. The normal
// pass then covers the middle, and what remains visible is a border on both sides of the line.
void TCustomSeries::DrawOutlinePass()
{
    TChartPen* pen = GetLinePen();
    TChartPen saved;
    saved.Assign(pen);
    // The pen's own change handler stays quiet: the pass is part of one paint.
    const TNotifyEvent changed = pen->OnChange;
    pen->OnChange = TNotifyEvent();
    const auto restore = [&] {
        // Assign comes before the handler is put back, so restoring the pen raises no change event
        // either.
        pen->Assign(&saved);
        pen->OnChange = changed;
    };
    TPassGuard guard(FSeriesColor, FWithPointers);
    try {
        pen->Assign(FOutLine.get());
        pen->SetWidth(2 * saved.GetWidth() + FOutLine->GetWidth() + 1);
        FSeriesColor = FOutLine->GetColor();
        DrawValuesPass();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- One value --------------------------------------------------------------------------------

bool TCustomSeries::IsLastInOrder(Integer ValueIndex)
{
    // Drawing forward ends at the last visible value, drawing backward at the first visible one.
    return ValueIndex == (DrawValuesForward() ? FLastVisible : FFirstVisible);
}

// Tells whether a null value lies directly before or after this one, which is where an area needs
// its side wall. With value 2 null, values 1 and 3 give true. Under tnIgnore nulls are drawn like
// other values, so nothing breaks there.
bool TCustomSeries::BreaksAt(Integer ValueIndex)
{
    if (FTreatNulls == tnIgnore)
        return false;
    return (ValueIndex + 1 < Count() && IsNull(ValueIndex + 1)) ||
           (ValueIndex > 0 && IsNull(ValueIndex - 1));
}

// A value draws the segment that leads to it from the previous point, whose position, base and
// colour are kept in the FPrev fields. The first value therefore mostly sets those fields, and the
// calls have to come in drawing order because each one leaves the fields ready for the next.
void TCustomSeries::DrawValue(Integer ValueIndex)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TColor c = IsNull(ValueIndex) ? clNone : GetValueColor(ValueIndex);
    TPoint p{CalcXPos(ValueIndex), CalcYPos(ValueIndex)};
    const bool first = ValueIndex == FirstDisplayedIndex();
    // Ribbons are left out where later ones cover them only while the pass
    // is seen to go forward a value at a time.
    FForwardStep = !first && FLastDrawn == ValueIndex - 1;
    FLastDrawn = ValueIndex;
    // A run kept from another pass holds pixel positions that may no longer apply, for instance
    // those of the shadow pass with its shifted axes.
    if (first)
        FRibbonRun = TRibbonRun();
    // A skipped null takes the place of the point before it, so DrawPoint sees no distance and
    // draws no segment. If value 1 of 0, 1, 2 is null, the next segment runs straight from value 0
    // to value 2.
    if (c == clNone && FTreatNulls == tnSkip && !first)
        p = TPoint{FPrevX, FPrevY};
    if (canvas->GetPen()->GetColor() != clBlack)
        canvas->GetPen()->SetColor(clBlack);
    canvas->GetBrush()->SetColor(c);
    // After an unpainted null the previous position is moved onto the current point. The segment
    // then has no length and is left out, which keeps the gap open on the far side of the null
    // too.
    if (!first && FPrevColor == clNone && FTreatNulls == tnDontPaint) {
        FPrevX = p.X;
        FPrevY = p.Y;
    }
    FBasePos = GetOriginPos(ValueIndex);
    const bool last = IsLastInOrder(ValueIndex);
    if (first) {
        if (FDark3D) {
            const Integer w = FParentChart->GetSeriesWidth3D();
            // The slope of the depth edge on the screen, used by DrawRibbon to choose the darker
            // face. A depth 20 wide and 10 high gives 0.5, and a zero width falls back to 1
            // instead of dividing by zero.
            FSlopeLimit = w != 0 ? std::abs(double(FParentChart->GetSeriesHeight3D()) / w) : 1;
        }
        FPrevX = p.X;
        FPrevY = p.Y;
        FPrevBasePos = FBasePos;
        FPrevColor = c;
        // Values exist before the visible range, so the line has to come in from the chart's edge
        // instead of starting at the first visible point.
        if (ValueIndex == FFirstVisible && ValueIndex > 0)
            DrawEnteringSegment(ValueIndex);
        // A pointer is normally drawn by the DrawPoint call of a value after the first. When one
        // value is both first and last no such call follows, so its pointer is drawn here.
        if (last && FWithPointers && FPointer->GetVisible() && c != clNone)
            DrawPointer(p.X, p.Y, c, ValueIndex);
    } else
        DrawPoint(ValueIndex, p, c, FWithPointers, last);
    FPrevX = p.X;
    FPrevY = p.Y;
    FPrevBasePos = FBasePos;
    FPrevColor = c;
}

// The segment from the point before the visible range to the first visible
// one: from the chart's edge at the line's height there (areas keep their
// real previous point).
void TCustomSeries::DrawEnteringSegment(Integer ValueIndex)
{
    // Replaces the FPrev position and base with those of the entering start, then draws through
    // DrawPoint. These fields are not put back here: DrawValue sets them from the current point
    // straight afterwards. A null previous value gives no segment.
    const Integer previous = ValueIndex - 1;
    if (IsNull(previous))
        return;
    const TPoint p{FPrevX, FPrevY};
    const TColor c = FPrevColor;
    if (FDrawArea || !IsVertical()) {
        FPrevX = CalcXPos(previous);
        FPrevY = CalcYPos(previous);
        FPrevBasePos = GetOriginPos(previous);
    } else {
        const TPoint start = EnteringStart(ValueIndex);
        FPrevX = start.X;
        FPrevY = start.Y;
        FPrevBasePos = FBasePos;
    }
    const Integer basePos = FBasePos;
    // Pointers are off because the start is a spot on the edge or a value outside the visible
    // range. The segment takes the colour of the first visible value.
    DrawPoint(ValueIndex, p, c, false, false);
    FBasePos = basePos;
}

// Finds where the line from the previous value crosses the chart's edge, by interpolating in axis
// values and converting the height back to pixels. The result starts out with the previous value's
// height, which is what the early return gives back.
TPoint TCustomSeries::EnteringStart(Integer ValueIndex)
{
    const Integer previous = ValueIndex - 1;
    TChartAxis* horiz = GetHorizAxisObject();
    const TRect& r = FParentChart->GetChartRect();
    // On an inverted axis smaller values lie to the right, so the line enters from the right edge.
    TPoint result{horiz->GetInverted() ? r.Right : r.Left, CalcYPos(previous)};
    const double x0 = GetXValues()->GetValue(previous);
    const double x1 = GetXValues()->GetValue(ValueIndex);
    double y0 = GetYValues()->GetValue(previous);
    double y1 = GetYValues()->GetValue(ValueIndex);
    const bool log = GetVertAxisObject()->GetLogarithmic();
    // Two points on one X, or a value a logarithmic axis cannot take: the
    // previous height.
    if (FStairs || x0 == x1 || (log && (y0 <= 0 || y1 <= 0)) || FStacked != cssNone)
        return result;
    // The share of the way from the previous value to the visible one at which the edge lies. With
    // X values 2 and 4 and the edge at 3 it is 0.5, so heights 10 and 30 give 20.
    const double t = (horiz->CalcPosPoint(result.X) - x0) / (x1 - x0);
    // A straight line on a logarithmic axis is straight in the logarithms, so the interpolation is
    // done there and undone with exp. Halfway between 10 and 1000 lies 100, not 505.
    if (log) {
        y0 = std::log(y0);
        y1 = std::log(y1);
    }
    const double y = y0 + t * (y1 - y0);
    result.Y = CalcYPosValue(log ? std::exp(y) : y);
    return result;
}

// Draws the segment from the FPrev point to P and then the pointer of the point before, not of P.
// A pointer thus comes after both segments that meet at its point and lies on top of them. The
// last value has no successor, so it also draws its own.
void TCustomSeries::DrawPoint(Integer ValueIndex, const TPoint& P, TColor C, bool Pointers,
                              bool Last)
{
    const TPoint previous{FPrevX, FPrevY};
    // Equal positions mean there is nothing to draw. This is also how the nulls that DrawValue
    // moved onto a neighbouring point drop out. A null colour stops the segment except under
    // tnIgnore.
    if (P != previous && (FTreatNulls == tnIgnore || C != clNone)) {
        const bool is3D = FParentChart->GetView3D();
        // In 3D a line is the ribbon alone, while an area gets the ribbon as its top and then its
        // front face.
        if (is3D && (FDrawArea || FDrawLine))
            DrawRibbon(ValueIndex, P, C, Last);
        if (FDrawArea)
            DrawAreaPiece(ValueIndex, P, C, Last);
        else if (!is3D && FDrawLine)
            DrawLineSegment(ValueIndex, P, C, Last);
    }
    if (!Pointers || !FPointer->GetVisible())
        return;
    if (FPrevColor != clNone)
        DrawPointer(FPrevX, FPrevY, FPrevColor, ValueIndex - 1);
    else if (FTreatNulls != tnDontPaint && C != clNone)
        DrawPointer(FPrevX, FPrevY, C, ValueIndex - 1);
    if (Last && C != clNone)
        DrawPointer(P.X, P.Y, C, ValueIndex);
}

void TCustomSeries::LinePrepareCanvas(TColor Color)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->AssignVisiblePenColor(GetLinePen(), FParentChart->GetMonochrome() ? clWhite : Color);
}

void TCustomSeries::DrawLineSegment(Integer, const TPoint& P, TColor C, bool)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // Points with their own colours change the line only when FColorEachLine is set as well;
    // otherwise the line keeps the series colour.
    LinePrepareCanvas(FColorEachPoint && FColorEachLine ? C : GetSeriesColor());
    if (FStairs) {
        canvas->MoveTo(FPrevX, FPrevY);
        // From (10, 50) to (20, 30) inverted stairs go by way of (10, 30) and the others by way of
        // (20, 50).
        if (FInvertedStairs)
            canvas->LineTo(FPrevX, P.Y);
        else
            canvas->LineTo(P.X, FPrevY);
        canvas->LineTo(P.X, P.Y);
    } else
        canvas->Line(FPrevX, FPrevY, P.X, P.Y);
}

// Draws the 3D strip between the previous point and P in one of four ways: a step of two
// rectangles for stairs, a solid bar when the line has a height, a gradient strip, or a plain
// plane. The first one that applies returns, so their order decides which setting wins.
void TCustomSeries::DrawRibbon(Integer ValueIndex, const TPoint& P, TColor C, bool Last)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TColor ribbon = FColorEachLine || FDrawArea ? GetAreaBrushColor(C) : GetSeriesColor();
    const TColor color = FParentChart->GetMonochrome() ? clWhite : ribbon;
    const auto brushIn = [&](TColor Color) {
        FParentChart->SetBrushCanvas(Color, GetBrush(), FParentChart->GetColor());
    };
    canvas->AssignVisiblePen(GetLinePen());
    const TPoint previous{FPrevX, FPrevY};
    if (FStairs) {
        // The upright part of a step gets the darker colour and the flat part the normal one, so
        // the two can be told apart.
        const TColor dark = FDark3D ? ApplyDark(color, DarkColorQuantity) : color;
        if (FInvertedStairs) {
            brushIn(dark);
            canvas->RectangleZ(FPrevX, FPrevY, P.Y, FStartZ, FEndZ);
            brushIn(color);
            canvas->RectangleY(FPrevX, P.Y, P.X, FStartZ, FEndZ);
        } else {
            brushIn(color);
            canvas->RectangleY(FPrevX, FPrevY, P.X, FStartZ, FEndZ);
            brushIn(dark);
            canvas->RectangleZ(P.X, FPrevY, P.Y, FStartZ, FEndZ);
        }
        return;
    }
    TColor face = color;
    // A segment steeper than the depth edge gets the darker face: with a limit of 0.5, 10 pixels
    // across and 6 down gives 0.6 and is darkened. The test on X keeps a vertical segment from
    // dividing by zero, and such a segment keeps the normal colour.
    if (FDark3D && !canvas->GetSupportsFullRotation() && P.X != FPrevX &&
        std::abs(double(P.Y - FPrevY) / (P.X - FPrevX)) > FSlopeLimit)
        face = ApplyDark(face, DarkColorQuantity);
    brushIn(face);
    if (FLineHeight > 0 && !FDrawArea) {
        // Pixel rows grow downward, so subtracting the height moves the edge up. The front and the
        // top are drawn for each segment, the end face just for the last one.
        const TPoint up{P.X, P.Y - FLineHeight};
        const TPoint previousUp{FPrevX, FPrevY - FLineHeight};
        canvas->PlaneWithZ(previous, P, up, previousUp, FStartZ);
        canvas->Plane3D(up, previousUp, FEndZ, FStartZ);
        if (Last)
            canvas->RectangleZ(P.X, up.Y, P.Y, FStartZ, FEndZ);
        return;
    }
    if (FGradient->GetVisible()) {
        // RibbonShows relies on this order: front and back of P, then back and front of the
        // previous point.
        const TFourPoints corners{canvas->Calculate3DPosition(P, FStartZ),
                                  canvas->Calculate3DPosition(P, FEndZ),
                                  canvas->Calculate3DPosition(previous, FEndZ),
                                  canvas->Calculate3DPosition(previous, FStartZ)};
        TFourPoints part;
        switch (RibbonShows(ValueIndex, corners, part)) {
        case TRibbonShows::Whole:
            GradientFrom(FGradient.get(), face)->Draw(canvas, corners);
            break;
        case TRibbonShows::Part:
            DrawGradientPart(canvas, GradientFrom(FGradient.get(), face).get(), corners, part);
            break;
        case TRibbonShows::Nothing:
            break;
        }
        // The border is drawn around the whole ribbon even when its gradient was clipped or left
        // out, with a clear brush so that it does not fill over the bands.
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->Polygon(corners.data(), 3);
        return;
    }
    canvas->Plane3D(P, previous, FEndZ, FStartZ);
}

// ---- Ribbons the next ones cover -------------------------------------------------------------
//
// Many points to a pixel column (10,000 on a 600-pixel chart) draw their 3D
// ribbons in that column on top of each other, each a parallelogram of the
// same front x and depth offset, its gradient a band for each of up to 256
// rows. On a printer page every band of every ribbon went into the file
// (10 MB for 10,000 points); a bitmap just paints them over. The ribbons
// after one in its column, all filling their parallelograms, cover the
// parallelogram of the span of their front y: the part of the ribbon's
// front outside that span is all that still shows, and its gradient is
// clipped to that part (the same bands, fewer of them on the page), or
// left out where nothing shows. The pixels painted last stay the same.

bool TCustomSeries::CoveredRibbonsLeftOut = true;

bool TCustomSeries::RibbonFills(Int64 Height, Int64 Width) const
{
    // A fill of fewer than two rows (two halves of them with a middle
    // colour) along its bands paints nothing.
    const Integer least = FGradient->GetHasMiddleColor() ? 4 : 2;
    // Bands of a vertical gradient are stacked along the height, so the height has to hold the
    // least number of rows. Otherwise the width does. A strip 3 high with a middle colour needs 4
    // and does not fill.
    const TGradientDirection direction = FGradient->GetDirection();
    if (direction == gdTopBottom || direction == gdBottomTop)
        return Height >= least && Width >= 1;
    return Width >= least && Height >= 1;
}

// Decides how much of a ribbon's gradient stays visible under the later ribbons of its pixel
// column. Whole is the answer whenever the covering cannot be established, so a new kind of
// drawing should be added to the tests that return it.
TCustomSeries::TRibbonShows
TCustomSeries::RibbonShows(Integer ValueIndex, const TFourPoints& Corners, TFourPoints& Part)
{
    // Corners: the point's front and back, the previous point's back and
    // front. Only a plain band gradient fills all of its figure.
    const TCustomTeeGradient* gradient = FGradient.get();
    const TGradientDirection direction = gradient->GetDirection();
    const TSubGradient* sub = gradient->GetSubGradientField();
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // In these cases the later ribbons may not hide this one: a turned or second gradient may not
    // fill its figure, transparency lets it show through, and stairs or a line height draw other
    // shapes. Without a forward step the later values cannot be counted on to be drawn afterwards.
    if (gradient->GetAngle() != 0 || (sub && sub->GetVisible()) || GetTransparency() > 0 ||
        !CoveredRibbonsLeftOut || FStairs || (FLineHeight > 0 && !FDrawArea) ||
        !DrawValuesForward() || !FForwardStep ||
        (direction != gdTopBottom && direction != gdBottomTop && direction != gdLeftRight &&
         direction != gdRightLeft))
        return TRibbonShows::Whole;
    // In 64 bits: a point of an axis zoomed far in lies billions of pixels
    // off, where the differences of 32-bit coordinates overflow.
    const TPoint front = Corners[0];
    const TPoint previousFront = Corners[3];
    const Int64 depthX = Int64(Corners[1].X) - front.X;
    const Int64 depthY = Int64(Corners[1].Y) - front.Y;
    // The ribbon has to stand in a single pixel column and have the same depth offset at both
    // ends, or the parallelograms would not line up. The last visible value has nothing after it
    // to cover it.
    if (previousFront.X != front.X || Int64(Corners[2].X) - previousFront.X != depthX ||
        Int64(Corners[2].Y) - previousFront.Y != depthY || std::abs(depthX) > 1'000'000 ||
        std::abs(depthY) > 1'000'000 || ValueIndex >= FLastVisible)
        return TRibbonShows::Whole;
    const TPoint depth{Integer(depthX), Integer(depthY)};
    const HDC page = canvas->GetHandle();
    // On other devices the covered ribbons are simply painted over, so the search for them is done
    // just for a raster printer.
    if (!page || GetDeviceCaps(page, TECHNOLOGY) != DT_RASPRINTER)
        return TRibbonShows::Whole;

    TRibbonRun& run = FRibbonRun;
    // A run found for an earlier value serves the rest of its column as long as position and depth
    // still match. Without this each point would scan the points after it again, which grows with
    // the square of their number.
    if (!(run.First >= 0 && run.First <= ValueIndex && ValueIndex <= run.Last && run.X == front.X &&
          run.Depth.X == depth.X && run.Depth.Y == depth.Y &&
          run.Fronts[std::size_t(ValueIndex - run.First)] == front.Y)) {
        // The points after ValueIndex whose ribbons are drawn after it in
        // this pass, each filling a parallelogram of the same shape.
        std::vector<Integer> fronts{front.Y};
        // Collects front rows until a value stops the run. Each ribbon starts where the one before
        // it ended, so the rows covered together form one span without holes.
        for (Integer k = ValueIndex + 1; k <= FLastVisible; ++k) {
            if (IsNull(k) || GetValueColor(k) == clNone)
                break;
            const TPoint p{CalcXPos(k), CalcYPos(k)};
            const TPoint f = canvas->Calculate3DPosition(p, FStartZ);
            const TPoint b = canvas->Calculate3DPosition(p, FEndZ);
            // The column ends at the first point with another front X or another depth offset.
            if (f.X != front.X || Int64(b.X) - f.X != depth.X || Int64(b.Y) - f.Y != depth.Y)
                break;
            // A ribbon whose front has no length (none is drawn for a point
            // on the one before) covers nothing.
            if (f.Y != fronts.back() &&
                !RibbonFills(std::abs(Int64(f.Y) - fronts.back()) + std::abs(depth.Y),
                             std::abs(depth.X)))
                break;
            fronts.push_back(f.Y);
        }
        run = TRibbonRun{
            ValueIndex, ValueIndex + Integer(fronts.size()) - 1, front.X, depth, fronts, fronts,
            fronts};
        // Going backward turns the copies of the fronts into the least and greatest row from each
        // value to the end of the run. Fronts 50, 30, 70, 60 give Top 30, 30, 60, 60 and Bottom
        // 70, 70, 70, 60.
        for (std::size_t k = fronts.size() - 1; k-- > 0;) {
            run.Top[k] = std::min(run.Top[k], run.Top[k + 1]);
            run.Bottom[k] = std::max(run.Bottom[k], run.Bottom[k + 1]);
        }
    }
    const std::size_t at = std::size_t(ValueIndex - run.First);
    const Integer coveredTop = run.Top[at];
    const Integer coveredBottom = run.Bottom[at];
    const Integer top = std::min(front.Y, previousFront.Y);
    const Integer bottom = std::max(front.Y, previousFront.Y);
    // The front's span outside the covered one: one side of it, as the
    // covered span holds the point's own end.
    Integer shownTop = top, shownBottom = bottom;
    // With rows 30 to 70 covered and the point at 50, a previous front at 20 leaves 20 to 30
    // showing and one at 90 leaves 70 to 90. One at 40 leaves nothing.
    if (top < coveredTop)
        shownBottom = coveredTop;
    else if (bottom > coveredBottom)
        shownTop = coveredBottom;
    else
        return TRibbonShows::Nothing;
    // Clipping gains nothing when the full span still shows. The other two tests catch a row that,
    // with the depth added, no longer fits 32 bits.
    if ((shownTop == top && shownBottom == bottom) ||
        Int64(shownTop) + depth.Y != Integer(Int64(shownTop) + depth.Y) ||
        Int64(shownBottom) + depth.Y != Integer(Int64(shownBottom) + depth.Y))
        return TRibbonShows::Whole;
    Part = {TPoint{front.X, shownTop}, TPoint{front.X + depth.X, shownTop + depth.Y},
            TPoint{front.X + depth.X, shownBottom + depth.Y}, TPoint{front.X, shownBottom}};
    return TRibbonShows::Part;
}

// Draws the gradient over the full height of the area, from the base to the series' greatest
// value, and clips it to this piece. A low piece therefore shows just the part of the gradient
// nearest the base, and colours match from piece to piece. The start colour is read from the
// canvas brush, which the caller has to set first.
void TCustomSeries::DrawGradientArea(const std::vector<TPoint>& Polygon)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    canvas->ClipPolygon(Polygon.data(), static_cast<Integer>(Polygon.size()) - 1,
                        static_cast<Integer>(Polygon.size()), false);
    const Integer top = CalcPosValue(IsVertical() ? MaxYValue() : MaxXValue());
    TRect r = IsVertical() ? TRect{FPrevX, top, Polygon[1].X, FBasePos}
                           : TRect{FBasePos, FPrevY, top, Polygon[1].Y};
    OrientRectangle(r);
    // Widens the rectangle where the piece reaches beyond it, as with values on the other side of
    // the origin. The added 1 takes in the last column and row, as a rectangle's right and bottom
    // edges are exclusive.
    for (const TPoint& q : Polygon) {
        r.Left = std::min(r.Left, q.X);
        r.Right = std::max(r.Right, q.X + 1);
        r.Top = std::min(r.Top, q.Y);
        r.Bottom = std::max(r.Bottom, q.Y + 1);
    }
    GradientFrom(FGradient.get(), canvas->GetBrush()->GetColor())->Draw(canvas, r);
    canvas->UnClipRectangle();
}

// Draws the area under one segment from back to front: the side wall where the area ends, the face
// down to the base, and last the series line along the top, so that the line is not covered.
void TCustomSeries::DrawAreaPiece(Integer ValueIndex, const TPoint& P, TColor C, bool Last)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const bool is3D = FParentChart->GetView3D();
    TColor brushColor = GetAreaBrushColor(C);
    if (brushColor == clDefault)
        brushColor = GetSeriesColor();
    FParentChart->SetBrushCanvas(brushColor, FAreaBrush.get(), FParentChart->GetColor());
    // Lines without a colour of their own take the point's colour.
    if (FAreaLinesPen->GetVisible() && FAreaLinesPen->GetColor() != clDefault)
        canvas->AssignVisiblePen(FAreaLinesPen.get());
    else
        canvas->AssignVisiblePenColor(FAreaLinesPen.get(), C);
    // The wall closes the area toward the depth at its end or beside a null. Between joined pieces
    // it would lie inside the area.
    if (is3D && (Last || BreaksAt(ValueIndex))) {
        const TColor brush = canvas->GetBrush()->GetColor();
        if (FDark3D)
            canvas->GetBrush()->SetColor(ApplyDark(brush, DarkColorQuantity));
        if (IsVertical())
            canvas->RectangleZ(P.X, P.Y, FBasePos, FStartZ, FEndZ);
        else
            canvas->RectangleY(std::min(P.X, FBasePos), P.Y, std::max(P.X, FBasePos), FStartZ,
                               FEndZ);
        // The face drawn next uses the undarkened colour, as the brush of the canvas or as the
        // gradient's start.
        canvas->GetBrush()->SetColor(brush);
    }
    // Runs Draw directly, or between BeginBlending and EndBlending when the series is transparent.
    // Bounds has to enclose what Draw paints, and in 3D it is projected first. Blending is ended
    // on an exception too, before it is passed on.
    const auto blended = [&](const TRect& Bounds, const auto& Draw) {
        TTeeBlend* blend = nullptr;
        if (GetTransparency() > 0) {
            TRect r = is3D ? canvas->CalcRect3D(Bounds, FStartZ) : Bounds;
            OrientRectangle(r);
            blend = canvas->BeginBlending(TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1},
                                          GetTransparency());
        }
        try {
            Draw();
        } catch (...) {
            if (blend)
                canvas->EndBlending(blend);
            throw;
        }
        if (blend)
            canvas->EndBlending(blend);
    };
    if (FStairs) {
        // The step's level runs from the origin to the value axis' step.
        TRect r = IsVertical() ? TRect{FPrevX, FInvertedStairs ? P.Y : FPrevY, P.X, FBasePos}
                               : TRect{FBasePos, FPrevY, FInvertedStairs ? P.X : FPrevX, P.Y};
        OrientRectangle(r);
        blended(r, [&] {
            if (is3D)
                canvas->RectangleWithZ(r, FStartZ);
            else if (FGradient->GetVisible())
                GradientFrom(FGradient.get(), canvas->GetBrush()->GetColor())->Draw(canvas, r);
            else
                canvas->Rectangle(r);
        });
        if (GetLinePen()->GetVisible()) {
            canvas->AssignVisiblePen(GetLinePen());
            canvas->LineWithZ(FPrevX, FPrevY, FInvertedStairs ? FPrevX : P.X,
                              FInvertedStairs ? P.Y : FPrevY, FStartZ);
            canvas->LineWithZ(FInvertedStairs ? FPrevX : P.X, FInvertedStairs ? P.Y : FPrevY, P.X,
                              P.Y, FStartZ);
        }
        return;
    }
    const bool vertical = IsVertical();
    // The corners run from the previous point to P, then to the base at P and the base at the
    // previous point. DrawGradientArea and the edge lines below use them by index, so the order
    // has to stay.
    const std::vector<TPoint> polygon =
        vertical
            ? std::vector<TPoint>{{FPrevX, FPrevY}, P, {P.X, FBasePos}, {FPrevX, FPrevBasePos}}
            : std::vector<TPoint>{{FPrevX, FPrevY}, P, {FBasePos, P.Y}, {FPrevBasePos, FPrevY}};
    TRect bounds = PolygonBounds(polygon.data(), 3);
    blended(bounds, [&] {
        if (is3D) {
            const Integer rotation = FParentChart->GetView3DOptions()->GetRotation();
            // Rotations up to 90 and from 270 show the front plane. Between those the chart is
            // seen from behind, so at 180 the face is drawn on the back plane.
            const Integer z = rotation < 91 || rotation > 269 ? FStartZ : FEndZ;
            if (FGradient->GetVisible()) {
                const TFourPoints corners{canvas->Calculate3DPosition(polygon[0], z),
                                          canvas->Calculate3DPosition(polygon[1], z),
                                          canvas->Calculate3DPosition(polygon[2], z),
                                          canvas->Calculate3DPosition(polygon[3], z)};
                GradientFrom(FGradient.get(), canvas->GetBrush()->GetColor())
                    ->Draw(canvas, corners);
            } else
                canvas->PlaneWithZ(polygon[0], polygon[1], polygon[2], polygon[3], z);
        } else if (FGradient->GetVisible()) {
            DrawGradientArea(polygon);
            // The gradient draws no border, so the top edge and the side at P are added as lines.
            canvas->LineWithZ(polygon[0], polygon[1], 0);
            canvas->LineWithZ(polygon[1], polygon[2], 0);
        } else
            canvas->Polygon(polygon.data(), 3);
    });
    if (GetLinePen()->GetVisible()) {
        canvas->AssignVisiblePen(GetLinePen());
        canvas->LineWithZ(polygon[0], polygon[1], FStartZ);
    }
}

// ---- Pointers and legend ------------------------------------------------------------------------

void TCustomSeries::DrawPointer(Integer X, Integer Y, TColor Color, Integer ValueIndex)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    PreparePointer(ValueIndex);
    FPointer->PrepareCanvas(canvas, Color);
    TSeriesPointerStyle style = FPointer->GetStyle();
    if (OnGetPointerStyle) {
        style = OnGetPointerStyle(this, ValueIndex);
        // Repeated because the handler may have changed the pointer's settings or the canvas since
        // the first call.
        FPointer->PrepareCanvas(canvas, Color);
    }
    FPointer->Draw(X, Y, Color, style);
}

namespace {

// The pointer at the rectangle's centre, no larger than the rectangle lets it.
void PointerInLegend(TSeriesPointer* Pointer, TCanvas3D* Canvas, TCustomAxisPanel* Chart,
                     TColor Color, const TRect& Rect, TSeriesPointerStyle Style)
{
    Pointer->PrepareCanvas(Canvas, Color);
    bool drawPen = Pointer->GetPen()->GetVisible();
    // The legend's pen, when there is one, replaces the pointer's and also decides whether room is
    // left for a border.
    if (TChartPen* legendPen = Chart->GetLegendPen()) {
        Canvas->AssignVisiblePen(legendPen);
        drawPen = legendPen->GetVisible();
    }
    const Integer w = Rect.Right - Rect.Left;
    const Integer h = Rect.Bottom - Rect.Top;
    // In a rectangle 30 wide a pointer of size 12 shrinks to 10 with a pen, but keeps its 12
    // without one, where the limit is 16.
    const Integer horiz = drawPen ? std::min(Pointer->GetHorizSize(), w / 3)
                                  : std::min(Pointer->GetHorizSize(), w / 2 + 1);
    const Integer vert = drawPen ? std::min(Pointer->GetVertSize(), h / 3)
                                 : std::min(Pointer->GetVertSize(), h / 2 + 1);
    Pointer->DrawPointer(Canvas, false, (Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2,
                         horiz, vert, Color, Style);
}

} // namespace

void TCustomSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // An index of -1 stands for the series as a whole instead of one of its values.
    const TColor color = ValueIndex == -1 ? GetSeriesColor() : LegendItemColor(ValueIndex);
    const Integer middle = (Rect.Top + Rect.Bottom) / 2;
    if (FPointer->GetVisible()) {
        // The line comes first so that the pointer lies on top of it.
        if (FDrawLine) {
            LinePrepareCanvas(color);
            canvas->DoHorizLine(Rect.Left, Rect.Right, middle);
        }
        TSeriesPointerStyle style = FPointer->GetStyle();
        TColor pointerColor = color;
        if (OnGetPointerStyle) {
            style = OnGetPointerStyle(this, ValueIndex);
            // A colour set on the pointer itself replaces the item's colour here, just when a
            // style handler is attached.
            if (FPointer->GetColor() != clDefault)
                pointerColor = FPointer->GetColor();
        }
        PointerInLegend(FPointer.get(), canvas, FParentChart, pointerColor, Rect, style);
        return;
    }
    if (FDrawLine && !FDrawArea) {
        if (!FParentChart->GetLegendPen())
            LinePrepareCanvas(color);
        if (FParentChart->GetView3D()) {
            canvas->GetBrush()->SetColor(color);
            canvas->GetBrush()->SetStyle(GetBrush()->GetStyle());
            // The line is drawn as a thin bar in 3D: for a rectangle from 10 to 20 the middle is
            // 15 and the bar runs from 14 to 17.
            canvas->Rectangle(Rect.Left, middle - 1, Rect.Right, middle + 2);
        } else
            canvas->DoHorizLine(Rect.Left, Rect.Right, middle);
        return;
    }
    TCustomLineSeries::DrawLegendShape(ValueIndex, Rect);
}

void TAreaSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect)
{
    // With visible pointers the symbol is left to the inherited drawing, which shows the pointer
    // instead of the gradient.
    if (FGradient->GetVisible() && !FPointer->GetVisible()) {
        GradientFrom(FGradient.get(),
                     ValueIndex == -1 ? GetSeriesColor() : LegendItemColor(ValueIndex))
            ->Draw(FParentChart->GetCanvas3D(), Rect);
        return;
    }
    if (TPicture* image = FAreaBrush->GetImageField(); image && image->GetGraphic())
        FParentChart->GetCanvas3D()->GetBrush()->SetBitmap(image->GetBitmap());
    TCustomSeries::DrawLegendShape(ValueIndex, Rect);
}

void TAreaSeries::PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                                      TBrushStyle& BrushStyle)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // The area's colour must not replace the item colours when each point has its own. BackColor
    // is left as the caller passed it.
    if (FAreaColor != clDefault && !FColorEachPoint)
        canvas->GetBrush()->SetColor(FAreaColor);
    canvas->AssignVisiblePen(FAreaLinesPen.get());
    BrushStyle = FAreaBrush->GetStyle();
    (void)ValueIndex;
    (void)BackColor;
}

// ---- Marks --------------------------------------------------------------------------------------

void TCustomSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position)
{
    GetMarks()->SetZPosition(FStartZ);
    // Horizontal series have had their marks moved sideways by their own DrawMark before this
    // call, so the upward arrow length is not applied to them.
    if (IsVertical())
        GetMarks()->GetCallout()->ApplyArrowLength(Position);
    TCustomLineSeries::DrawMark(ValueIndex, Text, Position);
}

namespace {

// Moves a horizontal series' mark sideways, away from the origin.
void MoveMarkSideways(TSeriesMarkPosition& Position, const TMarksCallout* Callout, bool Left)
{
    // With length 10, distance 5 and a mark 40 wide and 20 high, moving right shifts the corner by
    // 15 + 20 = 35. The mark is centred on the arrow's row: an arrow end at 100 puts its top at
    // 90.
    const Integer d = Callout->GetLength() + Callout->GetDistance();
    const Integer dx = Left ? -(d + Position.Width) : d + Position.Width / 2;
    Position.TopLeft.X += dx;
    Position.TopLeft.Y = Position.ArrowEnd.Y - Position.Height / 2;
    Position.ArrowEnd.X += Left ? -d : d;
    Position.ArrowStart.X += Left ? -Callout->GetDistance() : Callout->GetDistance();
}

} // namespace

void THorizLineSeries::DrawMark(Integer ValueIndex, const String& Text,
                                TSeriesMarkPosition& Position)
{
    // Has to be worked out before the move, which changes ArrowStart. A value left of the origin
    // gets its mark on the left.
    const bool left = Position.ArrowStart.X < GetOriginPos(ValueIndex);
    MoveMarkSideways(Position, GetMarks()->GetCallout(), left);
    TCustomSeries::DrawMark(ValueIndex, Text, Position);
}

void THorizAreaSeries::DrawMark(Integer ValueIndex, const String& Text,
                                TSeriesMarkPosition& Position)
{
    MoveMarkSideways(Position, GetMarks()->GetCallout(), false);
    TCustomSeries::DrawMark(ValueIndex, Text, Position);
}

// ---- Hit tests ----------------------------------------------------------------------------------

bool TCustomSeries::ClickedPointer(Integer, Integer X, Integer Y, Integer PX, Integer PY)
{
    // The comparison is strict: a size of 4 hits at offsets from -3 to 3. A pointer of style
    // psNothing cannot be hit.
    return FPointer->GetStyle() != psNothing && std::abs(PX - X) < FPointer->GetHorizSize() &&
           std::abs(PY - Y) < FPointer->GetVertSize();
}

// Tests the segment that ends at ValueIndex, and for areas also the surface down to the origin. It
// reads the value before, so ValueIndex has to be at least 1.
bool TCustomSeries::SegmentClicked(Integer ValueIndex, const TPoint& P)
{
    const TPoint a{CalcXPos(ValueIndex - 1), CalcYPos(ValueIndex - 1)};
    const TPoint b{CalcXPos(ValueIndex), CalcYPos(ValueIndex)};
    if (FParentChart->GetView3D()) {
        const Integer w = FParentChart->GetSeriesWidth3D();
        const Integer h = FParentChart->GetSeriesHeight3D();
        // The ribbon is taken as the segment moved right and up by the depth: with w 20 and h 10 a
        // point at (50, 80) has its back corner at (70, 70).
        const TPoint ribbon[4] = {a, b, {b.X + w, b.Y - h}, {a.X + w, a.Y - h}};
        if (PointInPolygon(P, ribbon, 3))
            return true;
    } else if (FStairs) {
        // The same corner that DrawLineSegment turns at, so clicks match the steps as drawn.
        const TPoint corner = FInvertedStairs ? TPoint{a.X, b.Y} : TPoint{b.X, a.Y};
        if (PointInLine(P, a, corner) || PointInLine(P, corner, b))
            return true;
    } else if (PointInLine(P, a, b))
        return true;
    if (!FDrawArea)
        return false;
    const Integer oa = GetOriginPos(ValueIndex - 1);
    const Integer ob = GetOriginPos(ValueIndex);
    const TPoint area[4] = {a, b, IsVertical() ? TPoint{b.X, ob} : TPoint{ob, b.Y},
                            IsVertical() ? TPoint{a.X, oa} : TPoint{oa, a.Y}};
    return PointInPolygon(P, area, 3);
}

// Returns the index of the value hit, or -1. The inherited test goes first and its answer wins.
// After it the values are tried in ascending order, so where several overlap the lowest index is
// returned.
Integer TCustomSeries::Clicked(Integer X, Integer Y)
{
    // The mouse position is brought back to the flat plane at the series' front, where CalcXPos
    // and CalcYPos give their positions.
    if (FParentChart)
        FParentChart->GetCanvas3D()->Calculate2DPosition(X, Y, FStartZ);
    const Integer base = TCustomLineSeries::Clicked(X, Y);
    if (base != -1)
        return base;
    if (FFirstVisible < 0 || FLastVisible < 0)
        return -1;
    // Starts one value early so that the segment entering from the chart's edge can be clicked.
    // With the first visible value 5 the loop starts at 4, and a click on that segment returns 4.
    const Integer from = FClickableLine ? std::max(0, FFirstVisible - 1) : FFirstVisible;
    const Integer to = std::min(FLastVisible, Count() - 1);
    const TPoint p{X, Y};
    for (Integer i = from; i <= to; ++i) {
        const Integer px = CalcXPos(i);
        const Integer py = CalcYPos(i);
        // The pointer is tried before the segment leading to it, so a click where they overlap
        // gives the value itself and not the one before.
        if (FPointer->GetVisible() && ClickedPointer(i, px, py, X, Y)) {
            if (OnClickPointer)
                OnClickPointer(this, i, X, Y);
            return i;
        }
        if (px == X && py == Y)
            return i;
        // A segment belongs to the value it starts from. Since from is never negative, i > from
        // also guarantees the earlier value that SegmentClicked reads.
        if (FClickableLine && i > from && SegmentClicked(i, p))
            return i - 1;
    }
    return -1;
}
