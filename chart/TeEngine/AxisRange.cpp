// TChartAxis: the working range from the limits or the series, rounding it
// outward, and the label increment that lets the labels fit.
//
// Values from outside (NaN, infinities, huge and tiny numbers) reach these
// routines through the series: every loop here ends on them, and floors,
// ceilings and truncations of quotients are taken in double, where the
// platform's 32-bit ones would raise.

#include "chart/TeEngine/Axis.h"

#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "platform/rtl/Math.h"

#include <cmath>
#include <limits>
#include <numbers>

void TChartAxis::CalcMinMax(double& AMin, double& AMax)
{
    if (FAutomatic || FAutomaticMaximum)
        AMax = FParentChart->InternalMinMax(this, false, FHorizontal);
    if (FAutomatic || FAutomaticMinimum)
        AMin = FParentChart->InternalMinMax(this, true, FHorizontal);
}

void TChartAxis::AdjustMaxMin()
{
    CalcMinMax(FMinimum, FMaximum);
    FWorkMaximum = FMaximum;
    FWorkMinimum = FMinimum;
    InternalCalcRange();
    CalcRoundScales();
}

void TChartAxis::InternalCalcRange()
{
    FWorkRange = FWorkMaximum - FWorkMinimum;
    FRangeIsZero = FWorkRange == 0;
    FPixelScale = FRangeIsZero ? 0 : FPixelLength / FWorkRange;
    // Limits near both ends of the doubles overflow their difference (an
    // infinite range, a scale of 0 put every point at one pixel): the scale
    // of the halves is the same.
    if (std::isinf(FWorkRange) && std::isfinite(FWorkMinimum) && std::isfinite(FWorkMaximum))
        FPixelScale = FPixelLength * 0.5 / (FWorkMaximum * 0.5 - FWorkMinimum * 0.5);
    if (FLogarithmic) {
        FLogMinimum = FWorkMinimum > 0 ? std::log(FWorkMinimum) : 0;
        FLogMaximum = FWorkMaximum > 0 ? std::log(FWorkMaximum) : 0;
        FLogRange = FLogMaximum - FLogMinimum;
        FLogScale = FLogRange == 0 ? 0 : FPixelLength / FLogRange;
    }
    FZPixels = CalcZPos();
    UpdatePixelMap();
}

// A limit whose rounded value lies beyond the doubles stays as it is (the
// next step from 1.79e308 is infinite, which blanked the axis).
void TChartAxis::CalcRoundScales()
{
    if (FPixelLength == 0 || FRangeIsZero)
        return;
    const auto roundTo = [](double& Limit, double Rounded) {
        if (std::isfinite(Rounded))
            Limit = Rounded;
    };
    double inc = 0;
    const bool roundMax = FMaximumRound && (FAutomatic || FAutomaticMaximum);
    if (roundMax) {
        inc = CalcIncrement();
        if (inc != 0)
            roundTo(FWorkMaximum, inc * std::ceil(FWorkMaximum / inc));
    }
    const bool roundMin = FMinimumRound && (FAutomatic || FAutomaticMinimum);
    if (roundMin) {
        if (inc == 0)
            inc = CalcIncrement();
        if (inc != 0)
            roundTo(FWorkMinimum, inc * std::floor(FWorkMinimum / inc));
    }
    if (roundMax || roundMin)
        InternalCalcRange();
}

void TChartAxis::AdjustMaxMinRect(const TRect& Margins)
{
    const Integer a = FHorizontal ? Margins.Left : Margins.Top;
    const Integer b = FHorizontal ? Margins.Right : Margins.Bottom;
    const Integer oldStart = FStartPixel;
    const Integer oldEnd = FEndPixel;
    FStartPixel += a;
    FEndPixel -= b;
    FPixelLength = FEndPixel - FStartPixel;
    const double newMin = CalcPosPoint(oldStart);
    const double newMax = CalcPosPoint(oldEnd);
    InternalCalcPositions();
    FWorkMaximum = newMax;
    FWorkMinimum = newMin;
    if (FWorkMinimum > FWorkMaximum)
        std::swap(FWorkMinimum, FWorkMaximum);
    InternalCalcRange();
}

namespace {

// Whether a number has a fraction, without the 64-bit truncation.
bool HasFraction(double Value)
{
    return std::isfinite(Value) && Value != std::trunc(Value);
}

} // namespace

double TChartAxis::CalcIncrement()
{
    double low = FWorkMinimum;
    double high = FWorkMaximum;
    if (FRoundFirstLabel && FIncrement != 0) {
        // The whole limits multiplied by the increment, as the labels were
        // always measured (not divided).
        low = std::nearbyint(FWorkMinimum) * FIncrement;
        high = std::trunc(FWorkMaximum) * FIncrement;
    }
    double mid = (high + low) * 0.5;
    while (!HasFraction(mid) && mid != 0 && std::isfinite(mid) &&
           std::fabs(mid) > std::numeric_limits<double>::min())
        mid *= 0.5;
    Integer size = Max(InternalLabelSize(low, FHorizontal),
                       Max(InternalLabelSize(mid, FHorizontal), InternalLabelSize(high, FHorizontal)));
    if (FIncrement != 0)
        size = Max(size, Max(InternalLabelSize(low + FIncrement, FHorizontal),
                             InternalLabelSize(high - FIncrement, FHorizontal)));
    double result = CalcXYIncrement(size);
    if (!FLabelsAlternate && FIncrement == 0 && result >= 2.0) {
        SetDesiredIncrement(1.0);
        try {
            result = CalcIncrement();
        } catch (...) {
            SetDesiredIncrement(0.0);
            throw;
        }
        SetDesiredIncrement(0.0);
    }
    if (FLabelsAlternate)
        result = FLogarithmic ? result / FLogarithmicBase : result * 0.5;
    return result;
}

double TChartAxis::CalcXYIncrement(Integer MaxLabelSize)
{
    Integer n = 1;
    if (MaxLabelSize > 0) {
        Integer size = MaxLabelSize;
        if (FLabelsSeparation > 0)
            size += static_cast<Integer>(Round(FLabelsSeparation * 0.01 * size));
        // Only labels that fit whole count: rounding 2.6 up to 3 spaces
        // labels closer than their size.
        n = static_cast<Integer>(std::floor(FPixelLength * 1.0 / size));
    }
    return CalcLabelsIncrement(n);
}

namespace {

// Rounds of the logarithmic increment's growth taken one by one.
constexpr double MaxLogIncrementRounds = 10000;

// The natural logarithm of how many times more than MaxNumLabels the Steps
// of Inc between Min and Max are, also where their count passes the doubles
// (a tiny increment set on a huge range).
double LogStepsOver(double Steps, double Min, double Max, double Inc, Integer MaxNumLabels)
{
    if (std::isfinite(Steps))
        return std::log(std::fabs(Steps) / MaxNumLabels);
    const double halfRange = std::fabs(Max * 0.5 - Min * 0.5);
    return std::log(halfRange) + std::numbers::ln2 - std::log(Inc) - std::log(MaxNumLabels);
}

// The next logarithmic increment on the way to one that makes e^LogOver
// times fewer steps: Inc times the base, or, where a base close to 1 would
// take more rounds than that of a hair each (1.0000000001 over 1 .. 1000
// took some 1e11, and the drawing never finished), all but the last two
// rounds at once, counted from the logarithms.
double GrownLogIncrement(double Inc, double Base, double LogOver)
{
    const double rounds = LogOver / std::log(Base);
    if (!(rounds > MaxLogIncrementRounds) || !std::isfinite(rounds))
        return Inc * Base;
    // Past the largest double the coarsest finite step, as the rounds one
    // by one end there.
    const double grown = Inc * std::pow(Base, std::floor(rounds) - 2);
    return std::isfinite(grown) ? grown : std::numeric_limits<double>::max();
}

} // namespace

double TChartAxis::CalcLabelsIncrement(Integer MaxNumLabels)
{
    if (MaxNumLabels <= 0)
        return FDateTimeAxis ? DateTimeStep[dtOneMicroSecond] : MinAxisIncrement;
    if (FDateTimeAxis)
        return CalcDateTimeIncrement(MaxNumLabels);
    // A range that is not a number has no labels to fit; an infinite one
    // between finite limits is counted in steps from the limits.
    if (std::isnan(FWorkRange))
        return 1.0;
    if (std::isinf(FWorkRange) && !(std::isfinite(FWorkMinimum) && std::isfinite(FWorkMaximum)))
        return FWorkRange;
    double inc = 0;
    if (FIncrement > 0)
        inc = FIncrement;
    else if (FWorkRange == 0)
        inc = 1.0;
    else {
        inc = std::fabs(WorkRangeOver(MaxNumLabels + 1));
        if (FLogarithmic)
            inc = RoundLogPower(inc);
        if (FWorkRange >= 1.0 && FParentChart)
            for (TChartSeries* series : FParentChart->GetSeriesList()) {
                if (!series->GetActive() || !series->AssociatedToAxis(this) ||
                    series->Count() > MaxNumLabels)
                    continue;
                if (FHorizontal == series->GetYIsMandatory()) {
                    inc = Max(inc, 1.0);
                    break;
                }
            }
    }
    if (FLabelsSeparation > 0) {
        // Each round grows inc geometrically; a base that cannot grow it, or
        // an inc that is no number, ends the loop too.
        while (std::isfinite(inc) && inc > 0) {
            const double t = WorkRangeOver(inc);
            // Whole steps, not rounded ones: 3.4 steps in the room of 3 overlap.
            const bool grow = std::fabs(t) > MaxNumLabels * (1 + 1e-9);
            if (!grow || inc > FWorkRange)
                break;
            const double grown =
                FLogarithmic
                    ? GrownLogIncrement(inc, FLogarithmicBase,
                                        LogStepsOver(t, FWorkMinimum, FWorkMaximum, inc, MaxNumLabels))
                    : NextStep(inc);
            // Beyond the largest double the coarsest finite step stays:
            // labels too close rather than none.
            if (!(grown > inc) || std::isinf(grown))
                break;
            inc = grown;
        }
    }
    if (std::isinf(inc))
        return FWorkRange;
    return Max(MinAxisIncrement, inc);
}

double TChartAxis::WorkRangeOver(double Step) const
{
    const double steps = FWorkRange / Step;
    if (!std::isinf(FWorkRange) || !std::isfinite(FWorkMinimum) || !std::isfinite(FWorkMaximum))
        return steps;
    return FWorkMaximum / Step - FWorkMinimum / Step;
}

double TChartAxis::CalcDateTimeIncrement(Integer MaxNumLabels)
{
    double inc = Max(DateTimeStep[dtOneMicroSecond], FIncrement);
    if (inc > 0 && MaxNumLabels > 0 && std::isfinite(FWorkRange)) {
        if (FWorkRange / inc > 1000000)
            inc = FWorkRange / 1000000;
        while (std::isfinite(inc)) {
            const double t = FWorkRange / inc;
            if (std::fabs(t) < 2147483647.0 && Round(t) <= MaxNumLabels)
                break;
            double grown = 0;
            if (inc >= DateTimeStep[dtOneYear])
                grown = inc * 2;
            else if (inc >= DateTimeStep[dtOneSecond])
                grown = NextDateTimeStep(inc);
            else
                grown = NextStep(inc);
            if (!(grown > inc))
                break;
            inc = grown;
        }
    }
    return Max(DateTimeStep[dtOneMicroSecond], inc);
}

double TChartAxis::RoundLogPower(double Value)
{
    const Extended power = LogN(FLogarithmicBase, Value);
    if (!std::isfinite(static_cast<double>(power)))
        return Value;
    return static_cast<double>(Power(FLogarithmicBase, std::nearbyint(power)));
}

namespace {

Extended NextStepOf(Extended X)
{
    if (X >= 10)
        return NextStepOf(X * 0.1L) * 10;
    if (X < 1)
        return NextStepOf(X * 10) * 0.1L;
    return X < 2 ? 2 : X < 5 ? 5 : 10;
}

} // namespace

// 1 -> 2, 2 -> 5, 5 -> 10, scaled by tens (0.1 applied in extended precision).
double TChartAxis::NextStep(double Value)
{
    if (!std::isfinite(Value) || Value <= 0)
        return 1.0;
    const double next = static_cast<double>(NextStepOf(Value));
    if (next > Value)
        return next;
    // Scaled by tens in extended precision, a huge step can land a hair
    // below where it started (5e22 gave 5e22 again, which ended the label
    // increment's search far too small: no labels at all): the next one.
    const double after = static_cast<double>(NextStepOf(Value * (1 + 1e-9)));
    return after > Value ? after : Value * 2;
}

void TChartAxis::Scroll(double Offset, bool CheckLimits)
{
    if (CheckLimits) {
        const bool forward =
            Offset > 0 && FParentChart->InternalMinMax(this, false, FHorizontal) > FMaximum;
        const bool back =
            Offset < 0 && FParentChart->InternalMinMax(this, true, FHorizontal) < FMinimum;
        if (!forward && !back)
            return;
    }
    FAutomatic = false;
    FAutomaticMaximum = false;
    FAutomaticMinimum = false;
    FMaximum += Offset;
    FMinimum += Offset;
    FParentChart->Invalidate();
}
