// Horizontal bar series: what the bar series does differently on its side
// (positions, rectangle, shapes, tick lines, ranges, margins, marks and
// hit tests).

#include "chart/Series/HorizBar.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/RoundSolids.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <vector>

// Lays the bar series on its side: Y values place the bars along the vertical axis and X values
// give their lengths. InternalCalcYPos yields a bar's top edge and InternalCalcXPos its value end;
// CalcBarBounds joins them with the origin pixel into FBarBounds. DrawBar and DrawTickLine read
// that shared rectangle, so the bounds must be computed for a bar before it is drawn. The range
// and margin overrides fit the axes to the same positions and to the marks beside the bars.
THorizBarSeries::THorizBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner)
{
    SetHorizontal();
    // Ascending Y makes neighbouring indexes neighbours on the vertical axis, which CalcBarBounds
    // relies on when it ends one bar at the next.
    GetXValues()->SetOrder(loNone);
    GetYValues()->SetOrder(loAscending);
    FGradient->SetDirection(gdLeftRight);
    GetXValues()->SetName(TeeMsg_ValuesBar);
}

void THorizBarSeries::Publish(TPublisher<THorizBarSeries>& p)
{
    STATION_PROPERTY(p, CustomBarHeight).Default(0);
}

// ---- Positions ----------------------------------------------------------------------------------

Integer THorizBarSeries::InternalCalcYPos(Integer ValueIndex)
{
    Integer result;
    const Integer half = FBarPixels / 2;
    // Each point gets its own place after the FPointsBefore earlier ones: index 2 with 5 before it
    // sits at axis value 7.
    if (FMultiBar == TMultiBar::mbSideAll)
        result = GetVertAxisObject()->CalcPosValue(ValueIndex + FPointsBefore) - half;
    else if (FMultiBar == TMultiBar::mbSelfStack)
        result = GetVertAxisObject()->CalcPosValue(MinYValue()) - half;
    else {
        result = TCustomBarSeries::InternalCalcYPos(ValueIndex);
        // The slot factor counts bar heights from the category's centre to the bar's top. With
        // three bars per slot it is -1.5, -0.5 and 0.5 for FSlotIndex 1, 2 and 3, so 20-pixel bars
        // start at -30, -10 and 10 and the group stays centred.
        if (FMultiBar == TMultiBar::mbNone)
            result -= half;
        else
            result += static_cast<Integer>(
                Round((FBarsPerSlot * 0.5 - (FBarsPerSlot - FSlotIndex + 1)) * FBarPixels));
    }
    return ApplyBarOffset(result);
}

Integer THorizBarSeries::InternalCalcXPos(Integer ValueIndex)
{
    return StacksValues() ? StackedValuePos(ValueIndex)
                          : TCustomBarSeries::InternalCalcXPos(ValueIndex);
}

Integer THorizBarSeries::GetOriginPos(Integer ValueIndex)
{
    return InternalGetOriginPos(ValueIndex, GetHorizAxisObject()->GetStartPixel());
}

void THorizBarSeries::CalcBarBounds(Integer ValueIndex)
{
    const Integer top = CalcYPos(ValueIndex);
    Integer bottom;
    // A narrowed, fixed-height or self-stacked bar covers exactly FBarPixels rows: a top of 100
    // with 20 pixels ends at 119.
    if (FBarWidthPercent != 100 || FCustomBarWidth != 0 || FMultiBar == TMultiBar::mbSelfStack)
        bottom = top + FBarPixels - 1;
    else {
        // Bars meant to touch end where the neighbour starts.
        const Integer pen = GetBarPen()->GetVisible() ? GetBarPen()->GetWidth() : 0;
        // Larger Y values lie higher unless the axis is inverted, so the bar below is the previous
        // index, or the next one when inverted. The lowest bar has no such neighbour and uses its
        // own height less the pen.
        if (GetVertAxisObject()->GetInverted())
            bottom = ValueIndex < Count() - 1 ? CalcYPos(ValueIndex + 1) : top + FBarPixels - pen;
        else
            bottom = ValueIndex == 0 ? top + FBarPixels - pen : CalcYPos(ValueIndex - 1);
    }
    // Left is the origin end and Right the value end, so Right is the smaller for a bar growing
    // leftwards.
    FBarBounds = TRect{GetOriginPos(ValueIndex), top, CalcXPos(ValueIndex), bottom};
    // Without an outline the rectangle grows by a pixel. A rightward bar moves only Right;
    // otherwise both ends move outward, so Left 50 and Right 30 become 51 and 29.
    if (!GetBarPen()->GetVisible()) {
        if (FBarBounds.Right > FBarBounds.Left)
            ++FBarBounds.Right;
        else {
            ++FBarBounds.Left;
            --FBarBounds.Right;
        }
        ++FBarBounds.Bottom;
    }
}

// ---- Shapes -------------------------------------------------------------------------------------

void THorizBarSeries::DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos)
{
    SetPenBrushBar(FCurrentBarColor, ValueIndex);
    const TBarStyle style = GetBarStyle(ValueIndex);
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TRect& r = FBarBounds;
    const Integer midY = (r.Top + r.Bottom) / 2;
    const Integer h = r.Bottom - r.Top;
    const bool is3D = FParentChart->GetView3D();
    // The canvas takes the index of the last point, not the number of points.
    const auto polygon = [&](std::initializer_list<TPoint> Points) {
        const std::vector<TPoint> p(Points);
        if (is3D)
            canvas->PolygonWithZ(p.data(), static_cast<Integer>(p.size()) - 1, FMiddleZ);
        else
            canvas->Polygon(p.data(), static_cast<Integer>(p.size()) - 1);
    };
    switch (style) {
    case bsRectangle:
    case bsRectGradient:
    case bsBevel:
    case bsCilinder:
        if (!is3D)
            BarRectangle(FCurrentBarColor, r.Left, r.Top, r.Right, r.Bottom);
        else if (style == bsCilinder)
            canvas->Cylinder(false, r.Left, r.Top, r.Right, r.Bottom, FStartZ, FEndZ, FDark3D);
        else
            canvas->Cube(StartPos, EndPos, r.Top, r.Bottom, FStartZ, FEndZ, FDark3D);
        break;
    case bsPyramid:
    case bsCone:
    case bsInvPyramid:
    case bsInvCone: {
        // The inverted styles only swap the wide end and the point, so the same calls serve all
        // four styles.
        const bool inverted = style == bsInvPyramid || style == bsInvCone;
        const Integer base = inverted ? EndPos : StartPos;
        const Integer apex = inverted ? StartPos : EndPos;
        if (!is3D) {
            const TPoint p[3] = {{base, r.Top}, {apex, midY}, {base, r.Bottom}};
            canvas->Polygon(p, 2);
        } else if (style == bsPyramid || style == bsInvPyramid)
            canvas->Pyramid(false, base, r.Top, apex, r.Bottom, FStartZ, FEndZ, FDark3D);
        else
            canvas->Cone(false, base, r.Top, apex, r.Bottom, FStartZ, FEndZ, FDark3D, FConePercent);
        break;
    }
    case bsEllipse:
        if (is3D)
            canvas->EllipseWithZ(r.Left, r.Top, r.Right, r.Bottom, FMiddleZ);
        else
            canvas->Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case bsArrow:
    case bsInvArrow: {
        const TPoint from{style == bsArrow ? StartPos : EndPos, midY};
        const TPoint to{style == bsArrow ? EndPos : StartPos, midY};
        canvas->Arrow(true, from, to, h, h / 2, FMiddleZ);
        break;
    }
    case bsSlantCube:
        if (is3D) {
            // The slanted cube is a cylinder with four sides. The side count is global, so it is
            // restored on the exception path too, or later cylinders would also come out
            // four-sided.
            const Integer sides = TeeNumCylinderSides;
            TeeNumCylinderSides = 4;
            try {
                canvas->Cylinder(false, r.Left, r.Top, r.Right, r.Bottom, FStartZ, FEndZ, FDark3D);
            } catch (...) {
                TeeNumCylinderSides = sides;
                throw;
            }
            TeeNumCylinderSides = sides;
        } else {
            BarRectangle(FCurrentBarColor, r.Left, r.Top, r.Right, r.Bottom);
            canvas->DoHorizLine(r.Left, r.Right, midY);
        }
        break;
    case bsDiamond: {
        const Integer midX = (StartPos + EndPos) / 2;
        polygon({{StartPos, midY}, {midX, r.Top}, {EndPos, midY}, {midX, r.Bottom}});
        break;
    }
    }
    if (style == bsRectGradient)
        BarGradient(ValueIndex, TRect{StartPos, r.Top, EndPos, r.Bottom});
    else if (style == bsBevel)
        DrawBevel();
    DrawTickLines(StartPos, EndPos, style);
}

void THorizBarSeries::DrawTickLine(Integer Pos, TBarStyle Style)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TRect& r = FBarBounds;
    if (Style == bsArrow) {
        // Ticks on an arrow span the middle half of its height: bounds 100 to 140 give 110 to 130.
        const Integer q = (r.Bottom - r.Top) / 4;
        canvas->VertLine3D(Pos, r.Top + q, r.Bottom - q, FMiddleZ);
        return;
    }
    if (Style != bsRectangle && Style != bsRectGradient && Style != bsBevel)
        return;
    canvas->VertLine3D(Pos, r.Top, r.Bottom, FStartZ);
    if (!FParentChart->GetView3D())
        return;
    // Projects three corners of the horizontal face at Y to learn which way it turns on screen.
    // Top and bottom share one corner order, so they are tested for opposite answers, and at most
    // one gets the depth line.
    const auto culled = [&](Integer Y) {
        return TeeCull(canvas->Calculate3DPosition(r.Left, Y, FStartZ),
                       canvas->Calculate3DPosition(r.Left, Y, FEndZ),
                       canvas->Calculate3DPosition(r.Right, Y, FEndZ));
    };
    if (!culled(r.Top))
        canvas->ZLine3D(Pos, r.Top, FStartZ, FEndZ);
    else if (culled(r.Bottom))
        canvas->ZLine3D(Pos, r.Bottom, FStartZ, FEndZ);
}

// ---- Ranges, margins, order ---------------------------------------------------------------------

double THorizBarSeries::MaxXValue()
{
    return MaxMandatoryValue(TCustomBarSeries::MaxXValue());
}

double THorizBarSeries::MinXValue()
{
    return MinMandatoryValue(TCustomBarSeries::MinXValue());
}

double THorizBarSeries::MaxYValue()
{
    // The last point's place as InternalCalcYPos computes it: 4 points after 10 earlier ones end
    // at 13.
    if (FMultiBar == TMultiBar::mbSideAll)
        return Count() + FPointsBefore - 1;
    if (FMultiBar == TMultiBar::mbSelfStack)
        return MinYValue();
    return TCustomBarSeries::MaxYValue();
}

double THorizBarSeries::MinYValue()
{
    // A self-stacked series has one place, its index in the chart's list; without a chart the base
    // range applies.
    if (FMultiBar == TMultiBar::mbSelfStack && FParentChart)
        return FParentChart->GetSeriesList().IndexOf(this);
    return TCustomBarSeries::MinYValue();
}

void THorizBarSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin)
{
    TCustomBarSeries::CalcVerticalMargins(TopMargin, BottomMargin);
    InternalApplyBarMargin(TopMargin, BottomMargin);
}

void THorizBarSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin)
{
    TCustomBarSeries::CalcHorizMargins(LeftMargin, RightMargin);
    Integer length = CalcMarkLength(-1);
    if (length > 0)
        ++length;
    // On an inverted axis smaller values lie to the right, so the two margins trade places.
    const bool inverted = GetHorizAxisObject() && GetHorizAxisObject()->GetInverted();
    Integer& left = inverted ? RightMargin : LeftMargin;
    Integer& right = inverted ? LeftMargin : RightMargin;
    // Marks stand past the value end, so the low side needs room only if a value is below the
    // origin, and the high side unless no value exceeds it. With origin 0, values -5 to 8 reserve
    // both sides, -5 to -1 the low side alone.
    if (FUseYOrigin && TChartSeries::MinXValue() < FYOrigin)
        left += length;
    if (!(FUseYOrigin && TChartSeries::MaxXValue() <= FYOrigin))
        right += length;
}

bool THorizBarSeries::DrawSeriesForward(Integer ValueIndex)
{
    switch (FMultiBar) {
    case TMultiBar::mbNone:
        return TCustomBarSeries::DrawSeriesForward(ValueIndex);
    case TMultiBar::mbSide:
    case TMultiBar::mbSideAll:
        return false;
    case TMultiBar::mbStacked:
    case TMultiBar::mbSelfStack: {
        // An inverted axis makes positive stacks grow leftwards, so the drawing order flips with
        // it.
        const bool positive = StacksUpAt(ValueIndex, 0);
        return GetHorizAxisObject()->GetInverted() ? !positive : positive;
    }
    case TMultiBar::mbStacked100:
        return !GetHorizAxisObject()->GetInverted();
    }
    return true;
}

void THorizBarSeries::CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y)
{
    TCustomBarSeries::CalcSelectionPos(ValueIndex, X, Y);
    Y += FBarPixels / 2;
}

// ---- Marks
// ----------------------------------------------------------------------------------------

Integer THorizBarSeries::InternalCalcMarkLength(Integer ValueIndex)
{
    // Marks sit beside the bar, so their width counts, not their height; -1 asks for the widest
    // mark of the series.
    return ValueIndex == -1 ? MaxMarkWidth() : GetMarks()->TextWidth(ValueIndex);
}

void THorizBarSeries::DrawMark(Integer ValueIndex, const String& Text,
                               TSeriesMarkPosition& Position)
{
    const TMarksCallout* callout = GetMarks()->GetCallout();
    Integer d = callout->GetLength() + callout->GetDistance();
    // The side has to be settled here, before ArrowStart is moved further down.
    const bool leftwards = Position.ArrowStart.X < GetOriginPos(ValueIndex);
    if (leftwards)
        d = -d - Position.Width;
    const Integer half = FBarPixels / 2;
    // Adding half the width makes the shift equal on both sides: with length 10, distance 5 and
    // width 40 it is 15 + 20 = 35 rightwards and -55 + 20 = -35 leftwards.
    Position.TopLeft.X += d + Position.Width / 2;
    Position.TopLeft.Y += half + Position.Height / 2;
    Position.ArrowEnd.X += d;
    Position.ArrowEnd.Y += half;
    Position.ArrowStart.Y += half;
    Position.ArrowStart.X += leftwards ? -callout->GetDistance() : callout->GetDistance();
    TCustomBarSeries::DrawMark(ValueIndex, Text, Position);
}

// ---- Hit tests
// ------------------------------------------------------------------------------------

bool THorizBarSeries::InternalClicked(Integer ValueIndex, const TPoint& P)
{
    // Works the positions out afresh, because FBarBounds holds only the last bar calculated, which
    // need not be the one tested.
    return BarClicked(P, CalcYPos(ValueIndex), CalcXPos(ValueIndex), GetOriginPos(ValueIndex),
                      false);
}
