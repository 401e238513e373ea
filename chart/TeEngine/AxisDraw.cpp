// TChartAxis::Draw: the title, the labels and their tick pixels (from the
// increment, the series' marks or labels, the user's event or the custom
// items), then the line, ticks, grids and minor ticks drawn from those
// pixels; and the custom-draw calls that draw an axis anywhere.

#include "chart/TeEngine/Axis.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeEngine/Marks.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The label pass of one drawing: the increment and the date-time step.
struct TAxisLabelPass {
    double Inc = 0;
    TDateTimeStep Step = dtNone;
};

// No label loop makes more labels than this (the value labels give up).
constexpr double MaxAxisLabels = 10000;

} // namespace

void TChartAxis::AddTick(Integer Pos)
{
    FTickPositions.push_back(Pos);
}

void TChartAxis::Draw(bool CalcPosAxis)
{
    TCanvas3D* canvas = Canvas();
    canvas->BeginEntity("axis");
    FAlternate = FHorizontal;
    FDateTimeAxis = IsDateTime();
    const TRect& plot = FParentChart->GetChartRect();
    if (CalcPosAxis)
        FLinePos = ApplyPosition(GetRectangleEdge(plot), plot);
    if (FTitle->GetVisible() && !FTitle->GetCaption().empty()) {
        if (FIsDepth)
            DrawTitle(FTitlePos, DepthAxisPos());
        else if (FHorizontal)
            DrawTitle(FMidPixel, FTitlePos);
        else
            DrawTitle(FTitlePos, FMidPixel);
    }
    FTickPositions.clear();
    // Measured once: every label of an alternating vertical axis moves by it.
    FAlternateWidth = FLabelsAlternate && !FHorizontal ? MaxLabelsWidth() : 0;
    if (FItems->GetAutomatic()) {
        FItems->Clear();
        const TAxisLabelStyle style = CalcLabelStyle();
        if (style != talNone) {
            canvas->AssignFont(GetLabelsFont());
            TAxisLabelPass pass;
            LabelStep(pass.Inc, pass.Step);
            const bool calendar = pass.Step >= dtHalfMonth && pass.Step <= dtOneYear;
            if ((pass.Inc > 0 || calendar) && FWorkMaximum >= FWorkMinimum) {
                if (style == talValue) {
                    if (FParentChart->OnGetNextAxisLabel)
                        DoEventLabels(pass.Inc, pass.Step);
                    else if (FLogarithmic && FIncrement == 0)
                        DoDefaultLogLabels();
                    else
                        DoDefaultLabels(pass.Inc, pass.Step);
                } else if (style == talMark)
                    DoSeriesLabels(true);
                else if (style == talText) {
                    if (FIsDepth)
                        DoDepthTextLabels();
                    else
                        DoSeriesLabels(false);
                }
            }
        }
    } else
        DoCustomLabels();
    DrawTicksAndGrids();
    canvas->EndEntity();
}

// ---- Labels ----------------------------------------------------------------------------------

void TChartAxis::DrawThisLabel(Integer Pos, const String& Text, TAxisItem* Item, double Value)
{
    TCanvas3D* canvas = Canvas();
    if (FTickOnLabelsOnly)
        AddTick(Pos);
    if (Item)
        canvas->AssignFont(Item->GetFont());
    else if (FItems->GetAutomatic())
        FItems->AddAutomatic(Value, Text);
    else
        canvas->AssignFont(GetLabelsFont());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetStyle(bsClear);
    TTeeCustomShape* format = Item;
    if (FIsDepth) {
        canvas->SetTextAlign(DepthAxisAlign());
        Integer z = Pos;
        if (FParentChart->GetView3DOptions()->GetRotation() == 360 ||
            FParentChart->GetView3DOptions()->GetOrthogonal())
            z += canvas->GetFontHeight() / 2;
        const Integer x = FOtherSide ? FLabelsPos
                                     : FLabelsPos - canvas->TextWidth(String("W")) / 2 - 2;
        DrawAxisLabel(x, DepthAxisPos(), FLabelsAngle, Text, format, z);
        return;
    }
    Integer q = FLabelsPos;
    if (FLabelsAlternate) {
        if (!FAlternate) {
            if (FHorizontal)
                q += FOtherSide ? -canvas->GetFontHeight() : canvas->GetFontHeight();
            else
                q += FOtherSide ? FAlternateWidth : -FAlternateWidth;
        }
        FAlternate = !FAlternate;
    }
    if (FHorizontal)
        DrawAxisLabel(Pos, q, FLabelsAngle, Text, format, 0);
    else
        DrawAxisLabel(q, Pos, FLabelsAngle, Text, format, 0);
}

void TChartAxis::DrawValueLabel(double Value)
{
    const Integer p = CalcPosValue(Value);
    if (!FLabelsOnAxis && !(FStartPixel < p && p < FEndPixel))
        return;
    if (!FTickOnLabelsOnly)
        AddTick(p);
    if (GetLabels())
        DrawThisLabel(p, LabelValue(Value), nullptr, Value);
}

// The increment and the date-time step of the value labels.
void TChartAxis::LabelStep(double& Inc, TDateTimeStep& Step)
{
    Inc = CalcIncrement();
    Step = dtNone;
    if (FDateTimeAxis && FExactDateTime && FIncrement != 0) {
        Step = FindDateTimeStep(FIncrement);
        if (Step != dtNone)
            while (Inc > DateTimeStep[Step] && Step < dtOneYear)
                Step = static_cast<TDateTimeStep>(Step + 1);
    }
}

void TChartAxis::DoDefaultLabels(double Inc, TDateTimeStep Step)
{
    ForEachDefaultLabel(Inc, Step, [this](double Value) { DrawValueLabel(Value); });
}

void TChartAxis::ForEachDefaultLabel(double Inc, TDateTimeStep Step,
                                     const std::function<void(double)>& Visit)
{
    if (!(std::fabs(WorkRangeOver(Inc)) < MaxAxisLabels))
        return;
    double v = 0;
    // Where the first label is a whole number of increments, the others are
    // too: each is that number times the increment, never the last label
    // less one increment, whose rounding residue added up step by step
    // ("9.99999999999999E307" stood where 1E308 belongs).
    double whole = std::numeric_limits<double>::quiet_NaN();
    if (FDateTimeAxis && FExactDateTime && Step >= dtOneDay && Step <= dtOneYear)
        v = TeeRoundDate(FWorkMaximum, Step);
    else if (!FRoundFirstLabel || FloatToStr(FWorkMinimum) == FloatToStr(FWorkMaximum))
        v = FWorkMaximum;
    else {
        whole = std::trunc(FWorkMaximum / Inc);
        v = whole * Inc;
    }
    if (!(std::fabs(whole) <= 9007199254740992.0)) // 2^53: whole numbers stay exact
        whole = std::numeric_limits<double>::quiet_NaN();
    const bool calendar = FExactDateTime && FDateTimeAxis && Step >= dtHalfMonth && Step != dtNone;
    const double first = v;
    double steps = 0;
    // Each step must move the value: one that no longer does (a huge value
    // beside a tiny increment) ends the loop.
    const auto stepDown = [&] {
        const double before = v;
        if (calendar)
            IncDecDateTime(false, v, Inc, Step);
        else {
            steps += 1;
            v = std::isnan(whole) ? first - steps * Inc : (whole - steps) * Inc;
        }
        // What a step leaves within a billionth of a step of 0 is 0: on a
        // huge axis its rounding residue showed as a label "1.99E292".
        if (std::fabs(v) < std::fabs(Inc) * 1e-9)
            v = 0;
        return v < before;
    };
    for (Integer guard = 0; v > FWorkMaximum && guard <= MaxAxisLabels; ++guard)
        if (!stepDown())
            return;
    // One label where a step does not change the value's digits. All 17:
    // the labels' own texts resolve their pixels (15 made 1e15 .. 1e15 + 50
    // one label).
    if (FRangeIsZero || std::fabs(FWorkMaximum - FWorkMinimum) < 1e-10 ||
        FloatToStrF(v, ffGeneral, 17, 0) == FloatToStrF(v - Inc, ffGeneral, 17, 0)) {
        Visit(v);
        return;
    }
    // The last label may fall a hair below the minimum; the allowance is
    // also held to a millionth of a step (relative to a minimum of 1e15 it
    // took in 21 steps of 50 below it, labels drawn off the chart).
    const double limit =
        FWorkMinimum >= 0
            ? std::max((FWorkMinimum - MinAxisIncrement) / (1 + MinAxisIncrement),
                       FWorkMinimum - std::fabs(Inc) * 1e-6)
            : FWorkMinimum;
    for (Integer guard = 0; v >= limit && guard <= MaxAxisLabels; ++guard) {
        Visit(v);
        if (!stepDown())
            return;
    }
}

void TChartAxis::DoDefaultLogLabels()
{
    if (FWorkMinimum == FWorkMaximum || FLogarithmicBase <= 1 || !std::isfinite(FWorkMaximum))
        return;
    if (FWorkMinimum <= 0)
        FWorkMinimum = FWorkMinimum == 0 ? 0.1 : RoundLogPower(MinAxisRange);
    const double start = RoundLogPower(FWorkMinimum);
    if (FMinorGrid->GetVisible()) {
        const double u =
            start >= FWorkMinimum
                ? std::pow(FLogarithmicBase, std::log(FWorkMinimum) / std::log(FLogarithmicBase) - 1)
                : start;
        if (u < FWorkMinimum)
            AddTick(CalcPosValue(u));
    }
    ForEachLogLabel([this](double Value) { DrawValueLabel(Value); });
    if (FMinorGrid->GetVisible() && start > FWorkMaximum)
        AddTick(CalcPosValue(start));
}

namespace {

// A label's size with its share of the separation.
Integer WithSeparation(Integer Size, double Separation)
{
    return Size + static_cast<Integer>(Round(Separation * 0.01 * Size));
}

} // namespace

void TChartAxis::ForEachLogLabel(const std::function<void(double)>& Visit)
{
    if (FWorkMinimum == FWorkMaximum || FLogarithmicBase <= 1 || !std::isfinite(FWorkMaximum))
        return;
    // The minimum the drawing puts in place of one that is not positive.
    const double low = FWorkMinimum > 0    ? FWorkMinimum
                       : FWorkMinimum == 0 ? 0.1
                                           : RoundLogPower(MinAxisRange);
    const double start = RoundLogPower(low);
    // Every decade where the labels fit; otherwise the decades whose power
    // is a multiple of the step, as the linear axis labels the multiples of
    // its increment. Each power is computed from its exponent, and one
    // rounding unit above the maximum still counts: multiplied up decade by
    // decade, a power overshot a maximum that is itself one (1e-20 .. 1e20
    // lost the label of 1e20). Only the multiples are visited: a base close
    // to 1 has billions of powers in a range (1.0000000001 over 1 .. 1000),
    // and the first ten thousand of them reached 1.000001.
    const double first = std::nearbyint(static_cast<double>(LogN(FLogarithmicBase, start)));
    const double top = std::nextafter(FWorkMaximum, std::numeric_limits<double>::max());
    const auto powerOf = [&](double Exponent) {
        return Exponent == first ? start : static_cast<double>(Power(FLogarithmicBase, Exponent));
    };
    // The first power inside the range: the nearest to the minimum, or the
    // one after it where that lies a hair below.
    bool any = false;
    double lowest = 0;
    for (Integer after = 0; after <= 2; ++after) {
        const double v = powerOf(first + after);
        if (v > top)
            break;
        if (v >= low) {
            lowest = v;
            any = true;
            break;
        }
    }
    const double every = LogLabelsEvery(low, first, top);
    bool visited = false;
    double exponent = std::ceil(first / every) * every;
    for (Integer guard = 0; guard <= MaxAxisLabels; ++guard) {
        const double v = powerOf(exponent);
        if (v > top)
            break;
        if (v >= low) {
            Visit(v);
            visited = true;
        }
        // Exponents past 2^53 may not move by one.
        const double next = exponent + every;
        if (!(next > exponent))
            break;
        exponent = next;
    }
    // A step with no multiple inside the range (wide labels over a few
    // decades: "#,##0.000000" from 20 to 80000 showed none) labels the
    // lowest power.
    if (any && !visited)
        Visit(lowest);
    if (any || !(start > 0))
        return;
    // No power inside the range: the multiples of a tenth of a power (or
    // of the 1-2-5 step after it that gives the labels room) between the
    // limits. A range inside one such tenth (101 .. 109 showed no label)
    // starts from a decimal step that leaves two labels at least, as a
    // linear axis would; where no step gives two labels room, the ends.
    const double range = FWorkMaximum - low;
    double tenth = std::pow(FLogarithmicBase, std::log(start) / std::log(FLogarithmicBase) - 1);
    if (tenth > range * 0.5)
        tenth = std::pow(10.0, std::floor(std::log10(range * 0.5)));
    const double step = SubDecadeStep(low, tenth);
    if (!(step > 0) || !(std::fabs(range / step) < MaxAxisLabels))
        return;
    const double firstStep = std::ceil(low / step);
    if ((firstStep + 1) * step <= FWorkMaximum) {
        double k = firstStep;
        for (Integer guard = 0; k * step <= FWorkMaximum && guard <= MaxAxisLabels; ++guard, k += 1)
            Visit(k * step);
        return;
    }
    Visit(low);
    const Integer room = WithSeparation(
        Max(InternalLabelSize(low, FHorizontal), InternalLabelSize(FWorkMaximum, FHorizontal)),
        FLabelsSeparation);
    if (std::abs(CalcPosValue(FWorkMaximum) - CalcPosValue(low)) >= room)
        Visit(FWorkMaximum);
}

// How many decades apart the logarithmic labels stand: 1 where each label
// with its separation fits into a decade's pixels, else the next step of
// 1, 2, 5, 10 ... that gives it room, as the linear increment grows. The
// room is that of the widest label the step shows ("1,000,000,000,000,000"
// between "1" and "1E20" overlapped its neighbours): the end labels give the
// first step to try, the labels it shows decide.
double TChartAxis::LogLabelsEvery(double Low, double FirstPower, double Top)
{
    double every = 1;
    if (FLabelsSeparation <= 0 || FPixelLength <= 0)
        return every;
    const double decades = static_cast<double>(LogN(FLogarithmicBase, FWorkMaximum)) -
                           static_cast<double>(LogN(FLogarithmicBase, Low));
    if (!(decades > 0) || !std::isfinite(decades))
        return every;
    const double decadePixels = FPixelLength / decades;
    const auto widest = [&](double Every) {
        Integer size = 0;
        double power = std::ceil(FirstPower / Every) * Every;
        for (Integer guard = 0; guard <= MaxAxisLabels; ++guard, power += Every) {
            const auto v = static_cast<double>(Power(FLogarithmicBase, power));
            if (v > Top)
                break;
            if (v >= Low)
                size = Max(size, InternalLabelSize(v, FHorizontal));
        }
        return WithSeparation(size, FLabelsSeparation);
    };
    const Integer ends =
        WithSeparation(Max(InternalLabelSize(RoundLogPower(Low), FHorizontal),
                           InternalLabelSize(RoundLogPower(FWorkMaximum), FHorizontal)),
                       FLabelsSeparation);
    while (every * decadePixels < ends && every < decades)
        every = NextStep(every);
    while (every < decades && every * decadePixels < widest(every))
        every = NextStep(every);
    return every;
}

// The step of the labels of a logarithmic axis without a power inside its
// range: Step where every label with its separation keeps clear of the
// next, else the next 1-2-5 step that does (the labels stand closest
// towards the maximum; a tenth of a power labelled 2 .. 8 as 2, 2.1, 2.2 ...
// sixty labels one over the other).
double TChartAxis::SubDecadeStep(double Low, double Step)
{
    if (FLabelsSeparation <= 0 || FPixelLength <= 0)
        return Step;
    const auto fits = [&](double S) {
        Integer size = 0;
        Integer closest = std::numeric_limits<Integer>::max();
        Integer last = 0;
        bool any = false;
        double k = std::ceil(Low / S);
        for (Integer guard = 0; k * S <= FWorkMaximum && guard <= MaxAxisLabels; ++guard, k += 1) {
            const double v = k * S;
            const Integer p = CalcPosValue(v);
            size = Max(size, InternalLabelSize(v, FHorizontal));
            if (any)
                closest = Min(closest, std::abs(p - last));
            last = p;
            any = true;
        }
        return closest >= WithSeparation(size, FLabelsSeparation);
    };
    const double range = FWorkMaximum - Low;
    while (Step < range && std::fabs(range / Step) < MaxAxisLabels && !fits(Step))
        Step = NextStep(Step);
    return Step;
}

// The widest text of the value labels the axis will draw (0 when the
// user's event places them).
Integer TChartAxis::WidestValueLabel()
{
    if (FParentChart->OnGetNextAxisLabel)
        return 0;
    double inc = 0;
    TDateTimeStep step = dtNone;
    LabelStep(inc, step);
    const bool calendar = step >= dtHalfMonth && step <= dtOneYear;
    if (!((inc > 0 || calendar) && FWorkMaximum >= FWorkMinimum))
        return 0;
    Integer widest = 0;
    const auto measure = [&](double Value) {
        widest = Max(widest, FParentChart->MultiLineTextWidth(LabelValue(Value)));
    };
    if (FLogarithmic && FIncrement == 0)
        ForEachLogLabel(measure);
    else
        ForEachDefaultLabel(inc, step, measure);
    return widest;
}

void TChartAxis::DoEventLabels(double Inc, TDateTimeStep Step)
{
    double v = FWorkMinimum;
    for (Integer i = 0; i <= 2000; ++i) {
        bool stop = true;
        FParentChart->OnGetNextAxisLabel(this, i, v, stop);
        if (stop) {
            if (i == 0)
                DoDefaultLabels(Inc, Step);
            return;
        }
        if (!(v >= FWorkMinimum - 1e-7 && v <= FWorkMaximum + 1e-7))
            return;
        DrawValueLabel(v);
    }
}

void TChartAxis::DoSeriesLabels(bool MarkTexts)
{
    FAxisSeries->Clear();
    Integer first = -1;
    Integer last = -1;
    for (TChartSeries* series : FParentChart->GetSeriesList()) {
        if (!series->GetActive() || !series->AssociatedToAxis(this))
            continue;
        FAxisSeries->Add(series);
        series->CalcFirstLastVisibleIndex();
        if (series->GetFirstVisible() != -1 &&
            (first == -1 || series->GetFirstVisible() < first))
            first = series->GetFirstVisible();
        last = Max(last, series->GetLastVisible());
    }
    bool alongText = FHorizontal;
    if (FLabelsAngle == 90 || FLabelsAngle == 270)
        alongText = !alongText;
    // Each drawn label claims half its size plus its share of the separation,
    // kept in fractions and the first label included: halves cut to whole
    // pixels let one-digit labels 7 pixels apart run together.
    const double claim = 0.5 + 0.01 * FLabelsSeparation;
    Integer lastPos = 0;
    double lastHalf = 0;
    bool drawnOne = false;
    String edited;
    for (Integer index = first; first != -1 && index <= last; ++index) {
        // Read in place unless the event may change it: a long curve has a
        // label at every point.
        const String* text = nullptr;
        TChartSeries* found = nullptr;
        for (TChartSeries* series : *FAxisSeries) {
            if (index < series->GetFirstVisible() || index > series->GetLastVisible())
                continue;
            // The mark texts join with the marks; until then a mark shows the label.
            text = &series->GetLabels().GetLabel(index);
            (void)MarkTexts;
            if (FParentChart->OnGetAxisLabel) {
                edited = *text;
                FParentChart->OnGetAxisLabel(this, series, index, edited);
                text = &edited;
            }
            if (!text->empty()) {
                found = series;
                break;
            }
        }
        if (!found)
            continue;
        const double value =
            FHorizontal ? found->GetXValues()->GetValue(index) : found->GetYValues()->GetValue(index);
        if (!(FWorkMinimum <= value && value <= FWorkMaximum))
            continue;
        const Integer p = CalcPosValue(value);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (!GetLabels())
            continue;
        // A label whose point lies inside the last drawn label's claim cannot
        // fit whatever its size: skip measuring it (a long curve has
        // thousands of labels and draws a few dozen).
        const bool covered = FLabelsSeparation != 0 && drawnOne &&
                             (p >= lastPos ? p < lastPos + lastHalf : p > lastPos - lastHalf);
        if (covered)
            continue;
        Integer lines = 0;
        Integer size = FParentChart->MultiLineTextWidth(*text, lines);
        if (!alongText)
            size = Canvas()->GetFontHeight() * lines;
        const double half = size * claim;
        const bool fits = FLabelsSeparation == 0 || !drawnOne ||
                          (p >= lastPos ? p - half >= lastPos + lastHalf
                                        : p + half <= lastPos - lastHalf);
        if (fits) {
            // A copy: drawing may run events that change the series.
            DrawThisLabel(p, String(*text), nullptr, value);
            drawnOne = true;
            lastPos = p;
            lastHalf = half;
        }
    }
    FAxisSeries->Clear();
}

void TChartAxis::DoDepthTextLabels()
{
    if (FParentChart->CountActiveSeries() == 0 || !std::isfinite(FWorkMaximum - FWorkMinimum))
        return;
    for (Int64 i = Trunc(FWorkMinimum); i <= Trunc(FWorkMaximum); ++i) {
        const double v = FWorkMaximum - i - 0.5;
        const Integer p = CalcYPosValue(v);
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (!GetLabels())
            continue;
        String text = FParentChart->SeriesTitleLegend(static_cast<Integer>(i), true);
        if (FParentChart->OnGetAxisLabel)
            FParentChart->OnGetAxisLabel(this, nullptr, static_cast<Integer>(i), text);
        DrawThisLabel(p, text, nullptr, v);
    }
}

void TChartAxis::DoCustomLabels()
{
    for (Integer i = 0; i < FItems->Count(); ++i) {
        TAxisItem* item = FItems->Get(i);
        if (item->GetValue() < FMinimum || item->GetValue() > FMaximum)
            continue;
        const Integer p = CalcPosValue(item->GetValue());
        if (!FTickOnLabelsOnly)
            AddTick(p);
        if (item->GetVisible())
            DrawThisLabel(p, item->GetText().empty() ? LabelValue(item->GetValue()) : item->GetText(),
                          item, item->GetValue());
    }
}

// ---- Ticks, line and grids ------------------------------------------------------------------------

void TChartAxis::DrawTicksAndGrids()
{
    TCanvas3D* canvas = Canvas();
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    const Integer wall = FParentChart->CalcWallSize(this);
    if (FAxis->GetVisible())
        DrawAxisLine(wall);
    const auto ticks = static_cast<Integer>(FTickPositions.size());
    if (FTicks->GetVisible() && ticks > 0) {
        canvas->AssignVisiblePen(FTicks.get());
        for (Integer t : FTickPositions)
            DrawTick(t, 1, FTickLength, wall);
    }
    DrawGrids(ticks);
    if (FTicksInner->GetVisible() && ticks > 0) {
        canvas->AssignVisiblePen(FTicksInner.get());
        for (Integer t : FTickPositions)
            DrawTick(t, -1, -FTickInnerLength, wall);
    }
    if (ticks > 0 && FMinorTicks->GetVisible()) {
        canvas->AssignVisiblePen(FMinorTicks.get());
        canvas->SetBackMode(cbmTransparent);
        canvas->GetBrush()->SetStyle(bsClear);
        DrawMinorTicks(false, wall);
    }
    if (ticks > 0 && FMinorGrid->GetVisible()) {
        canvas->AssignVisiblePen(FMinorGrid.get());
        canvas->SetBackMode(cbmTransparent);
        canvas->GetBrush()->SetStyle(bsClear);
        DrawMinorTicks(true, wall);
    }
    canvas->SetBackMode(cbmOpaque);
}

void TChartAxis::DrawAxisLine(Integer Wall)
{
    TCanvas3D* canvas = Canvas();
    canvas->AssignVisiblePen(FAxis.get());
    const TPenLineMode mode = FAxis->GetLineMode();
    if (mode != lmLine) {
        canvas->GetPen()->SetStyle(psClear);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(FAxis->GetColor());
    }
    const TRect& plot = FParentChart->GetChartRect();
    if (FIsDepth) {
        const Integer y = FOtherSide ? plot.Bottom +
                                           FParentChart->CalcWallSize(FParentChart->GetBottomAxis()) -
                                           FZPixels
                                     : plot.Top - FZPixels;
        canvas->MoveTo3D(FLinePos, y, FStartPixel);
        canvas->LineTo3D(FLinePos, y, FEndPixel);
        return;
    }
    const Integer w = FAxis->GetWidth();
    const auto solid = [&](Integer Left, Integer Top, Integer Right, Integer Bottom) {
        if (mode == lmCylinder)
            canvas->Cylinder(!FHorizontal, Left, Top, Right, Bottom, FZPixels - w, FZPixels + w,
                             true);
        else
            canvas->Cube(Left, Right, Top, Bottom, FZPixels - w, FZPixels + w, true);
    };
    if (FHorizontal) {
        Integer from = FStartPixel;
        Integer to = FEndPixel;
        Integer at = FLinePos;
        if (!FOtherSide) {
            from -= FParentChart->CalcWallSize(FParentChart->GetLeftAxis());
            to += FParentChart->CalcWallSize(FParentChart->GetRightAxis());
            at += Wall;
        }
        if (mode == lmLine)
            canvas->HorizLine3D(from, to, at, FZPixels);
        else
            solid(from, at - w, to, at + w);
        return;
    }
    const Integer x = FOtherSide ? FLinePos + Wall : FLinePos - Wall;
    const Integer to = FEndPixel + FParentChart->CalcWallSize(FParentChart->GetBottomAxis());
    if (mode == lmLine)
        canvas->VertLine3D(x, FStartPixel, to, FZPixels);
    else
        solid(x - w, FStartPixel, x + w, to);
}

void TChartAxis::DrawTick(Integer Pos, Integer Offset, Integer Length, Integer Wall)
{
    TCanvas3D* canvas = Canvas();
    const Integer a = FLinePos;
    if (FIsDepth) {
        if (FOtherSide)
            canvas->HorizLine3D(a + Offset, a + Offset + Length, DepthAxisPos(), Pos);
        else
            canvas->HorizLine3D(a - Offset, a - Offset - Length, DepthAxisPos(), Pos);
        return;
    }
    if (FOtherSide) {
        if (FHorizontal)
            canvas->VertLine3D(Pos, a - Offset, a - Offset - Length, FZPixels);
        else {
            const Integer o = Offset + Wall;
            canvas->HorizLine3D(a + o, a + o + Length, Pos, FZPixels);
        }
        return;
    }
    const Integer o = Offset + Wall;
    const bool is3D = FParentChart->GetView3D();
    if (FHorizontal) {
        if (is3D)
            canvas->VertLine3D(Pos, a + o, a + o + Length, FZPixels);
        else
            canvas->DoVertLine(Pos, a + o, a + o + Length);
    } else if (is3D)
        canvas->HorizLine3D(a - o, a - o - Length, Pos, FZPixels);
    else
        canvas->DoHorizLine(a - o, a - o - Length, Pos);
}

void TChartAxis::DrawMinorMark(Integer Pos, bool AsGrid, Integer Wall)
{
    if (!(FStartPixel < Pos && Pos < FEndPixel))
        return;
    if (AsGrid)
        DrawGridLine(Pos);
    else
        DrawTick(Pos, 1, FMinorTickLength, Wall);
}

void TChartAxis::DrawMinorTicks(bool AsGrid, Integer Wall)
{
    const auto& ticks = FTickPositions;
    const auto count = static_cast<Integer>(ticks.size());
    const double f = 1.0 / (FMinorTickCount + 1);
    if (!FLogarithmic) {
        if (count <= 1)
            return;
        const double d0 = (ticks[1] - ticks[0]) * f;
        for (Integer j = 1; j <= FMinorTickCount; ++j) {
            DrawMinorMark(ticks[0] - static_cast<Integer>(Round(j * d0)), AsGrid, Wall);
            DrawMinorMark(ticks[static_cast<std::size_t>(count - 1)] +
                              static_cast<Integer>(Round(j * d0)),
                          AsGrid, Wall);
        }
        for (Integer i = 1; i < count; ++i) {
            const double d = (ticks[static_cast<std::size_t>(i)] -
                              ticks[static_cast<std::size_t>(i - 1)]) *
                             f;
            for (Integer j = 1; j <= FMinorTickCount; ++j)
                DrawMinorMark(ticks[static_cast<std::size_t>(i)] - static_cast<Integer>(Round(d * j)),
                              AsGrid, Wall);
        }
        return;
    }
    std::vector<double> done;
    const auto decade = [&](double B) {
        for (double seen : done)
            if (seen == B)
                return;
        done.push_back(B);
        const double e = (B * FLogarithmicBase - B) * f;
        for (Integer j = 1; j <= FMinorTickCount; ++j) {
            const double v = B + j * e;
            if (v >= FWorkMinimum && v <= FWorkMaximum)
                DrawMinorMark(CalcPosValue(v), AsGrid, Wall);
        }
    };
    if (count == 0)
        return;
    decade(CalcPosPoint(ticks[static_cast<std::size_t>(count - 1)]) / FLogarithmicBase);
    for (Integer t : ticks)
        decade(CalcPosPoint(t));
}

void TChartAxis::DrawGrids(Integer NumTicks)
{
    if (GridsHook)
        GridsHook(this);
    if (!FGrid->GetVisible())
        return;
    TCanvas3D* canvas = Canvas();
    canvas->SetBackMode(cbmTransparent);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->AssignVisiblePenColor(FGrid.get(), FGrid->GetColor() == clDefault
                                                   ? static_cast<TColor>(0x808080)
                                                   : FGrid->GetColor());
    const Integer every = Max(1, FGrid->GetDrawEvery());
    const auto& ticks = FTickPositions;
    if (FGrid->GetCentered()) {
        for (Integer i = 1; i < NumTicks; ++i)
            if (i % every == 0)
                DrawGridLine(static_cast<Integer>(
                    Round((ticks[static_cast<std::size_t>(i)] + ticks[static_cast<std::size_t>(i - 1)]) *
                          0.5)));
    } else
        for (Integer i = 0; i < NumTicks; ++i)
            if (i % every == 0)
                DrawGridLine(ticks[static_cast<std::size_t>(i)]);
}

void TChartAxis::DrawGridLine(Integer Pos)
{
    if (!(FStartPixel < Pos && Pos < FEndPixel))
        return;
    TCanvas3D* canvas = Canvas();
    const TRect& r = FParentChart->GetChartRect();
    if (FIsDepth) {
        canvas->VertLine3D(r.Left, r.Top, r.Bottom, Pos);
        canvas->HorizLine3D(r.Left, r.Right, r.Bottom, Pos);
        return;
    }
    if (FParentChart->GetView3D()) {
        const Integer depth = FParentChart->GetWidth3D();
        if (FParentChart->GetAxisBehind()) {
            if (!SkipBackGrid) {
                if (FHorizontal)
                    canvas->VertLine3D(Pos, r.Top, r.Bottom, depth);
                else
                    canvas->HorizLine3D(r.Left, r.Right, Pos, depth);
            }
            const Integer g = static_cast<Integer>(Round(depth * FGrid->GetZPosition() * 0.01));
            if (!SkipSideGrid && g != depth) {
                if (FHorizontal)
                    canvas->ZLine3D(Pos, FLinePos, depth, g);
                else
                    canvas->ZLine3D(FLinePos, Pos, depth, g);
            }
        } else if (FHorizontal)
            canvas->VertLine3D(Pos, r.Top, r.Bottom, 0);
        else
            canvas->HorizLine3D(r.Left, r.Right, Pos, 0);
        return;
    }
    if (FHorizontal)
        canvas->DoVertLine(Pos, r.Top + 1, r.Bottom);
    else
        canvas->DoHorizLine(r.Left + 1, r.Right, Pos);
}

// ---- Custom drawing -----------------------------------------------------------------------------

void TChartAxis::CustomDrawStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                                    bool GridVisible, Integer AStartPos, Integer AEndPos)
{
    FLabelsPos = APosLabels;
    FTitlePos = APosTitle;
    FLinePos = APosAxis;
    FStartPixel = AStartPos;
    FEndPixel = AEndPos;
    RecalcSizeCenter();
    const bool visible = FGrid->GetVisible();
    const TNotifyEvent changed = FGrid->OnChange;
    const auto restore = [&] {
        FGrid->SetVisible(visible);
        FGrid->OnChange = changed;
    };
    FGrid->OnChange = TNotifyEvent();
    FGrid->SetVisible(GridVisible);
    try {
        Draw(false);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TChartAxis::CustomDraw(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                            bool GridVisible)
{
    InternalCalcPositions();
    CustomDrawStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, FStartPixel, FEndPixel);
}

void TChartAxis::CustomDrawMinMaxStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                                          bool GridVisible, double AMinimum, double AMaximum,
                                          double AIncrement, Integer AStartPos, Integer AEndPos)
{
    const double oldMin = FMinimum;
    const double oldMax = FMaximum;
    const double oldIncrement = FIncrement;
    const bool oldAutomatic = FAutomatic;
    const auto restore = [&] {
        FMinimum = oldMin;
        FMaximum = oldMax;
        FIncrement = oldIncrement;
        FAutomatic = oldAutomatic;
        FWorkMinimum = FMinimum;
        FWorkMaximum = FMaximum;
        InternalCalcRange();
    };
    FAutomatic = false;
    FMinimum = AMinimum;
    FMaximum = AMaximum;
    FIncrement = AIncrement;
    FWorkMinimum = FMinimum;
    FWorkMaximum = FMaximum;
    InternalCalcRange();
    try {
        CustomDrawStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, AStartPos, AEndPos);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TChartAxis::CustomDrawMinMax(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                                  bool GridVisible, double AMinimum, double AMaximum,
                                  double AIncrement)
{
    CustomDrawMinMaxStartEnd(APosLabels, APosTitle, APosAxis, GridVisible, AMinimum, AMaximum,
                             AIncrement, FStartPixel, FEndPixel);
}
