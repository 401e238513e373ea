// TChartAxis: its place along and across the plot, the room it takes, and
// the conversion of values to pixels and back.

#include "chart/TeEngine/Axis.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeEngine/AxisPanel.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

Integer RoundPixel(double Value)
{
    return static_cast<Integer>(Round(Value));
}

} // namespace

// ---- Along the axis --------------------------------------------------------------------------

void TChartAxis::InternalCalcPositions()
{
    const TRect& plot = FParentChart->GetChartRect();
    Integer base = 0;
    Integer size = 0;
    // A depth axis counts its pixels from 0 along the 3D depth, so base stays 0, and
    // InternalCalcDepthPosValue adds no start pixel either.
    if (FIsDepth)
        size = FParentChart->GetWidth3D();
    else if (FHorizontal) {
        base = plot.Left;
        size = plot.Right - plot.Left;
    } else {
        base = plot.Top;
        size = plot.Bottom - plot.Top;
    }
    // The positions are percentages of the plot's side: with plot.Left 50, a width of 400 and a
    // start of 25, the axis begins at pixel 150. On a vertical axis the start is the upper end.
    FStartPixel = base + RoundPixel(size * 0.01 * FStartPosition);
    FEndPixel = base + RoundPixel(size * 0.01 * FEndPosition);
    RecalcSizeCenter();
}

void TChartAxis::RecalcSizeCenter()
{
    FPixelLength = FEndPixel - FStartPixel;
    FMidPixel = (FStartPixel + FEndPixel) / 2;
    InternalCalcRange();
}

Integer TChartAxis::CalcZPos()
{
    if (!FParentChart)
        return 0;
    // For a depth axis the position is a share of the chart's height, for the others a share of
    // the 3D depth: 100 with a depth of 40 gives 40.
    const Integer depth = FIsDepth ? FParentChart->GetChartHeight() : FParentChart->GetWidth3D();
    return RoundPixel(depth * FZPosition * 0.01);
}

Integer TChartAxis::DepthAxisPos()
{
    const TRect& plot = FParentChart->GetChartRect();
    return FOtherSide ? plot.Bottom - CalcZPos() : CalcZPos() + plot.Top;
}

Integer TChartAxis::DepthAxisAlign()
{
    return FOtherSide ? 0 : 2;
}

// ---- Across the axis -------------------------------------------------------------------------

Integer TChartAxis::GetRectangleEdge(const TRect& R)
{
    if (FOtherSide)
        return FHorizontal ? R.Top : R.Right;
    return FHorizontal ? R.Bottom : R.Left;
}

// A positive position moves the axis from its own edge into R, whichever side it is on. With R
// from 0 to 200 and 10 percent, a bottom axis goes from 200 to 180 and a top axis from 0 to 20.
Integer TChartAxis::ApplyPosition(Integer Pos, const TRect& R)
{
    if (FPositionPercent == 0)
        return Pos;
    Integer offset = 0;
    if (FPositionUnits == muPixels)
        offset = RoundPixel(FPositionPercent);
    else {
        const Integer extent = FHorizontal ? R.Bottom - R.Top : R.Right - R.Left;
        offset = RoundPixel(0.01 * FPositionPercent * extent);
    }
    // Right and bottom axes move towards smaller pixels. A top axis is flipped twice and so keeps
    // the positive offset.
    if (FOtherSide)
        offset = -offset;
    if (FHorizontal)
        offset = -offset;
    return Pos + offset;
}

Integer TChartAxis::InflateAxisPos(Integer Pos, Integer Amount)
{
    if (FHorizontal)
        return FOtherSide ? Pos - Amount : Pos + Amount;
    return FOtherSide ? Pos + Amount : Pos - Amount;
}

// Shrinks R on the axis' own side, whereas InflateAxisPos moves a position outwards, away from the
// plot.
void TChartAxis::InflateAxisRect(TRect& R, Integer Amount)
{
    if (FHorizontal) {
        if (FOtherSide)
            R.Top += Amount;
        else
            R.Bottom -= Amount;
    } else if (FOtherSide)
        R.Right -= Amount;
    else
        R.Left += Amount;
}

Integer TChartAxis::SizeTickAxis()
{
    Integer size = FAxis->GetVisible() ? FAxis->GetWidth() + 1 : 0;
    if (FTicks->GetVisible())
        size += FTickLength;
    // Minor ticks share the room rather than add to it: a line of width 2 with ticks of 4 gives 7,
    // and minor ticks of 3 leave it at 7.
    if (FMinorTicks->GetVisible())
        size = Max(size, FMinorTickLength);
    return size;
}

// Gives the room a text takes at right angles to the axis: its height where it runs parallel to
// the axis, its full width at other angles, 45 included. A non-zero FixedSize wins without
// measuring; otherwise the font must be assigned before the canvas is asked.
Integer TChartAxis::InternalCalcSize(TTeeFont* Font, Integer Angle, const String& Text,
                                     Integer FixedSize)
{
    if (FixedSize != 0)
        return FixedSize;
    Canvas()->AssignFont(Font);
    const bool across = FHorizontal ? (Angle == 0 || Angle == 180) : (Angle == 90 || Angle == 270);
    if (across)
        return Canvas()->GetFontHeight();
    return Text.empty() ? MaxLabelsWidth() : Canvas()->TextWidth(Text);
}

Integer TChartAxis::SizeLabels()
{
    const Integer size = InternalCalcSize(GetLabelsFont(), FLabelsAngle, "", FLabelsSize);
    return FLabelsAlternate ? size * 2 : size;
}

void TChartAxis::CalcRect(TRect& R, bool InflateChartRectangle)
{
    // Set before any label is measured, because LabelValue chooses between number and date formats
    // by this flag.
    FDateTimeAxis = IsDateTime();
    // Without inflating, R stays as it is and the positions are stacked outwards from it: the
    // line, then the labels beyond the ticks, then the title beyond the labels.
    if (!InflateChartRectangle) {
        FLinePos = ApplyPosition(GetRectangleEdge(R), R);
        FLabelsPos = InflateAxisPos(FLinePos, SizeTickAxis());
        FTitlePos = InflateAxisPos(FLabelsPos, SizeLabels());
        return;
    }
    // With inflating, R gives up room from the outside in: title first, labels next, wall and
    // ticks last. Title and labels are placed at the edge of R as it stands after their own room
    // is taken. A depth axis takes no room for its title.
    if (FIsDepth)
        FTitlePos = FOtherSide ? R.Right : R.Left;
    else if (FTitle->GetVisible() && !FTitle->GetCaption().empty()) {
        InflateAxisRect(R, InternalCalcSize(FTitle->GetFont(), FTitle->GetAngle(),
                                            FTitle->GetCaption(), FTitleSize));
        FTitlePos = GetRectangleEdge(R);
    }
    if (GetLabels()) {
        Integer size = SizeLabels();
        if (FParentChart->GetAxes()->OnCalcLabelSize)
            size = FParentChart->GetAxes()->OnCalcLabelSize(this, size);
        InflateAxisRect(R, size);
        FLabelsPos = GetRectangleEdge(R);
    }
    const Integer wall = FParentChart->CalcWallSize(this) + SizeTickAxis();
    if (wall > 0)
        InflateAxisRect(R, wall);
    // Applied once R has its final size, since a position in percent is a share of what is left of
    // R.
    FTitlePos = ApplyPosition(FTitlePos, R);
    FLabelsPos = ApplyPosition(FLabelsPos, R);
}

// ---- Value to pixel --------------------------------------------------------------------------

void TChartAxis::SetCalcPosValue()
{
    // Has to run again when the kind or direction of the axis changes, as the routines are picked
    // here and not per value. UpdatePixelMap comes last because it reads FXPosFunc.
    if (FIsDepth) {
        FXPosFunc = &TChartAxis::InternalCalcDepthPosValue;
        FYPosFunc = &TChartAxis::InternalCalcDepthPosValue;
    } else if (FLogarithmic) {
        FXPosFunc = &TChartAxis::LogXPosValue;
        FYPosFunc = &TChartAxis::LogYPosValue;
    } else if (FParentChart && FParentChart->GetAxes()->GetFastCalc()) {
        FXPosFunc = &TChartAxis::XPosValue;
        FYPosFunc = &TChartAxis::YPosValue;
    } else {
        FXPosFunc = &TChartAxis::XPosValueCheck;
        FYPosFunc = &TChartAxis::YPosValueCheck;
    }
    FPosFunc = FHorizontal ? FXPosFunc : FYPosFunc;
    UpdatePixelMap();
}

// Describes the current conversion as data, pixel = base + (value - origin) * scale, with the
// value's logarithm on a logarithmic axis. It copies limits, end pixels and scale, so it must be
// rebuilt when one of them changes. For a zero range the fresh map gets Fixed alone.
void TChartAxis::UpdatePixelMap()
{
    TAxisPixelMap& map = FPixelMap;
    map = TAxisPixelMap{};
    map.Fixed = FMidPixel;
    if (FXPosFunc == &TChartAxis::LogXPosValue) {
        if (FLogRange == 0)
            return;
        map.Kind = TAxisPixelMap::pmLogarithmic;
        map.Origin = FInverted ? FLogMaximum : FLogMinimum;
        map.XNotPositive = FInverted ? FEndPixel : FStartPixel;
        map.YNotPositive = FInverted ? FStartPixel : FEndPixel;
        // Start + s * (Max - v) is Start + (v - Max) * -s to the last bit.
        map.XBase = FStartPixel;
        map.XScale = FInverted ? -FLogScale : FLogScale;
        map.YBase = FEndPixel;
        map.YScale = -map.XScale;
        return;
    }
    if (FRangeIsZero)
        return;
    if (FXPosFunc == &TChartAxis::XPosValue) {
        // XPosValue rounds the offset before it adds it, which base and scale do not express, so
        // this kind carries no numbers for them.
        map.Kind = TAxisPixelMap::pmRoutine;
        return;
    }
    map.Kind = TAxisPixelMap::pmLinear;
    if (FXPosFunc == &TChartAxis::InternalCalcDepthPosValue) {
        map.Origin = FInverted ? FWorkMaximum : FWorkMinimum;
        map.XScale = map.YScale = FInverted ? -FPixelScale : FPixelScale;
        return;
    }
    // With pixels 100 to 300, limits 0 to 10 and a scale of 20, the value 3 is at 160 across and
    // 240 down; inverted, the two swap.
    map.Origin = FWorkMinimum;
    map.XBase = FInverted ? FEndPixel : FStartPixel;
    map.XScale = FInverted ? -FPixelScale : FPixelScale;
    map.YBase = FInverted ? FStartPixel : FEndPixel;
    map.YScale = -map.XScale;
    if (std::isinf(FWorkRange)) {
        // Limits near both ends of the doubles: a value near one end minus
        // the other overflows, so the sums start from 0 instead.
        map.XBase -= map.Origin * map.XScale;
        map.YBase -= map.Origin * map.YScale;
        map.Origin = 0;
    }
}

void TChartAxis::SetWorkRange(double AMin, double AMax)
{
    FWorkMinimum = AMin;
    FWorkMaximum = AMax;
    UpdatePixelMap();
}

Integer TChartAxis::XPosValue(double Value)
{
    if (FRangeIsZero)
        return FMidPixel;
    const Integer k = RoundPixel((Value - FWorkMinimum) * FPixelScale);
    return FInverted ? FEndPixel - k : FStartPixel + k;
}

Integer TChartAxis::YPosValue(double Value)
{
    if (FRangeIsZero)
        return FMidPixel;
    const Integer k = RoundPixel((Value - FWorkMinimum) * FPixelScale);
    return FInverted ? FStartPixel + k : FEndPixel - k;
}

namespace {

// (Value - Minimum) * Scale, also where the difference overflows (limits
// near both ends of the doubles).
double ScaledFrom(double Minimum, double Value, double Scale)
{
    const double k = (Value - Minimum) * Scale;
    // With limits of -1e308 and 1e308 the difference overflows, but at a scale of 1e-306 the two
    // products give 100 + 100 = 200. An infinite Value stays infinite and is left to ClampedPixel.
    return std::isinf(k) && std::isfinite(Value) ? Value * Scale - Minimum * Scale : k;
}

} // namespace

Integer TChartAxis::XPosValueCheck(double Value)
{
    if (FRangeIsZero)
        return FMidPixel;
    const double k = ScaledFrom(FWorkMinimum, Value, FPixelScale);
    return ClampedPixel(FInverted ? FEndPixel - k : FStartPixel + k);
}

Integer TChartAxis::YPosValueCheck(double Value)
{
    if (FRangeIsZero)
        return FMidPixel;
    const double k = ScaledFrom(FWorkMinimum, Value, FPixelScale);
    return ClampedPixel(FInverted ? FStartPixel + k : FEndPixel - k);
}

// The logarithmic routines are checked as well: a series' NaN or infinity
// must not make the drawing raise.
Integer TChartAxis::LogXPosValue(double Value)
{
    if (FLogRange == 0)
        return FMidPixel;
    // Zero and negative values have no logarithm and go to the minimum's end; NaN fails this test
    // and runs on to ClampedPixel. With limits 1 and 1000 over 300 pixels, 10 lies 100 pixels from
    // the minimum's end.
    if (Value <= 0)
        return FInverted ? FEndPixel : FStartPixel;
    const double v = std::log(Value);
    return ClampedPixel(FInverted ? FStartPixel + FLogScale * (FLogMaximum - v)
                                  : FStartPixel + FLogScale * (v - FLogMinimum));
}

Integer TChartAxis::LogYPosValue(double Value)
{
    if (FLogRange == 0)
        return FMidPixel;
    if (Value <= 0)
        return FInverted ? FStartPixel : FEndPixel;
    const double v = std::log(Value);
    return ClampedPixel(FInverted ? FEndPixel - FLogScale * (FLogMaximum - v)
                                  : FEndPixel - FLogScale * (v - FLogMinimum));
}

Integer TChartAxis::InternalCalcDepthPosValue(double Value)
{
    if (FRangeIsZero)
        return FMidPixel;
    return ClampedPixel(FInverted ? (FWorkMaximum - Value) * FPixelScale
                                  : (Value - FWorkMinimum) * FPixelScale);
}

// Converts an amount to a length, not a position: 2.5 at a scale of 20 gives 50 pixels. On a
// logarithmic axis it measures from 1 to Value.
Integer TChartAxis::CalcSizeValue(double Value)
{
    if (Value <= 0)
        return 0;
    if (FLogarithmic)
        return FLogRange != 0 ? ClampedPixel(std::log(Value) * FLogScale) : 0;
    return FWorkRange != 0 ? ClampedPixel(Value * FPixelScale) : 0;
}

double TChartAxis::CalcPosPoint(Integer Value)
{
    if (FLogarithmic) {
        // The start pixel is the left or upper end, so a vertical axis has its maximum there
        // unless inverted. Both ends return the exact limits, free of the rounding of a logarithm
        // and its exponential.
        const bool startIsMax = (FHorizontal && FInverted) || (!FHorizontal && !FInverted);
        if (Value == FStartPixel)
            return startIsMax ? FWorkMaximum : FWorkMinimum;
        if (Value == FEndPixel)
            return startIsMax ? FWorkMinimum : FWorkMaximum;
        if (FLogRange == 0 || FPixelLength == 0)
            return FWorkMinimum;
        const double d = FInverted ? FEndPixel - Value : Value - FStartPixel;
        const double t = d * FLogRange / FPixelLength;
        // A margin beyond a huge maximum stops at the largest double.
        return std::min(FHorizontal ? std::exp(FLogMinimum + t) : std::exp(FLogMaximum - t),
                        std::numeric_limits<double>::max());
    }
    if (FPixelLength <= 0)
        return 0;
    // With pixels 100 to 300 and limits 0 to 10, pixel 160 is 60 * 10 / 200 = 3 on a horizontal
    // axis. On a vertical one the same share is taken off the maximum, which gives 7.
    const double d = FInverted ? FEndPixel - Value : Value - FStartPixel;
    const double t = d * FWorkRange / FPixelLength;
    const double v = FHorizontal ? FWorkMinimum + t : FWorkMaximum - t;
    if (std::isfinite(v) || !std::isfinite(FWorkMinimum) || !std::isfinite(FWorkMaximum))
        return v;
    // Near the largest double, pixels times the range (or the range itself)
    // overflow on the way: the same sum at a sixteenth, scaled back and kept
    // within the doubles. The usual sum keeps its last bits elsewhere.
    constexpr double Sixteenth = 1.0 / 16;
    const double range = FWorkMaximum * Sixteenth - FWorkMinimum * Sixteenth;
    const double part = d / FPixelLength * range;
    const double small = FHorizontal ? FWorkMinimum * Sixteenth + part
                                     : FWorkMaximum * Sixteenth - part;
    // Scaling back may itself reach infinity, which the clamp turns into the largest double.
    return std::clamp(small / Sixteenth, -std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::max());
}
