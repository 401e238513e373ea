/*
 * Turns the points of source series into result points added to the parent series. ReCalculate
 * asks the parent to check its data source, and AddPoints then takes one of two ways:
 * CalculateMany for several sources, or DoCalculation for one, which works over all points, by
 * period or, in the moving function, by sliding window. While FUpdating is set, both ReCalculate
 * and AddPoints do nothing. The link to the parent is made through the series' SetFunction.
 */
#include "chart/TeEngine/Functions.h"

#include "chart/Teeconst.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Math.h"

TTeeFunction::TTeeFunction(TComponent* AOwner) : TComponent(AOwner) {}

TTeeFunction::~TTeeFunction()
{
    // The parent may already hold another function, and forgetting without this test would drop
    // that one.
    if (FParentSeries && FParentSeries->GetFunction() == this)
        FParentSeries->ForgetFunction();
}

void TTeeFunction::Publish(TPublisher<TTeeFunction>& p)
{
    STATION_PROPERTY(p, Period).NoDefault();
    STATION_PROPERTY(p, PeriodAlign).Default(paCenter);
    STATION_PROPERTY(p, PeriodStyle).Default(psNumPoints);
}

void TTeeFunction::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TTeeFunction*>(Source)) {
        // Written directly, so no recalculation follows; the parent series and the updating flag
        // stay as they are.
        FPeriod = source->FPeriod;
        FPeriodStyle = source->FPeriodStyle;
        FPeriodAlign = source->FPeriodAlign;
        return;
    }
    TComponent::Assign(Source);
}

void TTeeFunction::EndUpdate()
{
    if (!FUpdating)
        return;
    // Must be cleared first, since ReCalculate does nothing while it is set. It is a flag and not
    // a counter, so the first EndUpdate ends nested BeginUpdate calls too.
    FUpdating = false;
    ReCalculate();
}

void TTeeFunction::ReCalculate()
{
    if (!FUpdating && FParentSeries)
        FParentSeries->CheckDataSource();
}

double TTeeFunction::Calculate(TChartSeries*, Integer, Integer)
{
    return 0;
}

double TTeeFunction::CalculateMany(const TDataSourcesList&, Integer)
{
    return 0;
}

void TTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart)
{
    for (Integer i = 0; i < Chart->SeriesCount(); ++i)
        Chart->GetSeries(i)->PrepareForGallery(true);
}

// Needs a parent series: its mandatory list names the source list to read, and without a name the
// source's own mandatory list is used.
TChartValueList* TTeeFunction::ValueList(TChartSeries* Source)
{
    const String& name = FParentSeries->GetMandatoryList()->GetValueSource();
    return name.empty() ? Source->GetMandatoryList() : Source->GetYValueList(name);
}

// X is the position and Y the result. When the source's mandatory values are not its Y values the
// two trade places: position 3 with result 10 is added as (10, 3).
void TTeeFunction::AddFunctionXY(bool YMandatory, double X, double Y)
{
    if (YMandatory)
        FParentSeries->AddXY(X, Y);
    else
        FParentSeries->AddXY(Y, X);
}

void TTeeFunction::CalculatePeriod(TChartSeries* Source, double X, Integer FirstIndex,
                                   Integer LastIndex)
{
    AddFunctionXY(Source->GetYIsMandatory(), X, Calculate(Source, FirstIndex, LastIndex));
}

void TTeeFunction::AddPoints(TChartSeries* Source)
{
    if (FUpdating || !Source || !FParentSeries)
        return;
    // With several sources the Source argument is not used further. With one, the count test also
    // guarantees CalculateByPeriod a first value to read.
    if (FParentSeries->GetDataSources().Count() > 1)
        CalculateMany();
    else if (Source->Count() > 0)
        DoCalculation(Source, Source->GetNotMandatoryList());
}

void TTeeFunction::DoCalculation(TChartSeries* Source, TChartValueList* NotMandatorySource)
{
    if (FPeriod != 0)
        CalculateByPeriod(Source, NotMandatorySource);
    else
        CalculateAllPoints(Source, NotMandatorySource);
}

void TTeeFunction::CalculateAllPoints(TChartSeries* Source, TChartValueList* List)
{
    const double y = Calculate(Source, -1, -1);
    const bool yMandatory = Source->GetYIsMandatory();
    if (!FParentSeries->GetUseSingleResult()) {
        // The same result at both ends of the source's range draws as a flat line across it.
        AddFunctionXY(yMandatory, List->GetMinValue(), y);
        AddFunctionXY(yMandatory, List->GetMaxValue(), y);
        return;
    }
    // The middle of the range, not the mean of the points: from 2 to 10 it is 8 * 0.5 + 2 = 6.
    const double mid = (List->GetMaxValue() - List->GetMinValue()) * 0.5 + List->GetMinValue();
    // For a single result the parent's orientation decides which coordinate gets the value, while
    // the two points above follow the source's.
    if (FParentSeries->GetYIsMandatory()) {
        if (!yMandatory)
            FParentSeries->AddXY(mid, y);
        else
            AddFunctionXY(yMandatory, mid, y);
    } else
        FParentSeries->AddXY(y, mid);
}

// Expects List in ascending order, because the range scan stops at the first value at or past the
// edge.
void TTeeFunction::CalculateByPeriod(TChartSeries* Source, TChartValueList* List)
{
    const Integer n = Source->Count();
    const bool yMandatory = Source->GetYIsMandatory();
    // A period of points that rounds below 1 counts as 1 (0 would never advance).
    const Integer points = Max(Integer(1), static_cast<Integer>(Round(FPeriod)));
    const TDateTimeStep step = FindDateTimeStep(FPeriod);
    TChartAxis* axis = FParentSeries->GetHorizAxisObject();
    double edge = List->GetValue(0);
    Integer first = 0;
    while (first <= n - 1) {
        Integer last = 0;
        double startX = 0;
        double endX = 0;
        if (FPeriodStyle == psNumPoints) {
            // With 7 points and a period of 3 the groups are 0-2 and 3-5; the third would end at
            // index 8, past the data, and adds no point.
            last = points + first - 1;
            startX = List->GetValue(first);
            if (last < n)
                endX = List->GetValue(last);
        } else {
            last = first;
            startX = edge;
            const double before = edge;
            if (axis)
                axis->IncDecDateTime(true, edge, FPeriod, step);
            else
                edge += FPeriod;
            // A period below the resolution of X never moves the edge.
            if (!(edge > before))
                break;
            // Ranges exclude their upper edge, so the end position is placed a thousandth of the
            // period before it.
            endX = edge - FPeriod * 0.001;
            while (last < n - 1 && List->GetValue(last + 1) < edge)
                ++last;
        }
        bool hit = false;
        if (last < n) {
            const double x = FPeriodAlign == paFirst  ? startX
                             : FPeriodAlign == paLast ? endX
                                                      : (startX + endX) * 0.5;
            // Range example, no axis: X values 0, 1, 5 and period 2. The first range, up to 2,
            // takes points 0 and 1; the second, up to 4, is empty and gives a 0; the third, up to
            // 6, takes the point at 5.
            if (FPeriodStyle == psRange)
                hit = List->GetValue(first) < edge;
            if (FPeriodStyle == psNumPoints || hit)
                CalculatePeriod(Source, x, first, last);
            else
                AddFunctionXY(yMandatory, x, 0);
        }
        // After an empty range first stays put, so the same point is tried against the next edge.
        if (FPeriodStyle == psNumPoints || hit)
            first = last + 1;
    }
}

void TTeeFunction::CalculateMany()
{
    TDataSourcesList& sources = FParentSeries->GetDataSources();
    TChartSeries* reference = nullptr;
    for (Integer i = 0; i < sources.Count(); ++i)
        if (auto* series = dynamic_cast<TChartSeries*>(sources.Get(i)))
            if (!reference || series->Count() > reference->Count())
                reference = series;
    if (!reference)
        return;
    for (Integer i = 0; i < reference->Count(); ++i) {
        double x = reference->GetNotMandatoryList()->GetValue(i);
        // CalculateMany gets each index of the longest series, so an implementation must allow for
        // sources with fewer points.
        double y = CalculateMany(sources, i);
        if (!reference->GetYIsMandatory())
            std::swap(x, y);
        FParentSeries->AddXY(x, y, reference->GetXLabel(i), clDefault);
    }
}

void TTeeFunction::SetPeriod(double Value)
{
    // The check comes before the store, so a rejected value leaves the period unchanged. Zero is
    // accepted and means one calculation over all points.
    if (Value < 0)
        throw ChartException(TeeMsg_FunctionPeriod);
    if (FPeriod == Value)
        return;
    FPeriod = Value;
    ReCalculate();
}

void TTeeFunction::SetPeriodStyle(TFunctionPeriodStyle Value)
{
    if (FPeriodStyle == Value)
        return;
    FPeriodStyle = Value;
    ReCalculate();
}

void TTeeFunction::SetPeriodAlign(TFunctionPeriodAlign Value)
{
    if (FPeriodAlign == Value)
        return;
    FPeriodAlign = Value;
    ReCalculate();
}

void TTeeFunction::SetParentSeries(TChartSeries* Value)
{
    // Null is ignored, so this call cannot detach a function.
    if (!Value || Value == FParentSeries)
        return;
    // The old series lets go before the new one takes the function, so two series never hold it at
    // once.
    if (FParentSeries && FParentSeries->GetFunction() == this)
        FParentSeries->ForgetFunction();
    Value->SetFunction(this);
}

TComponent* TTeeFunction::GetParentComponent() const
{
    return FParentSeries;
}

void TTeeFunction::SetParentComponent(TComponent* Value)
{
    if (auto* series = dynamic_cast<TChartSeries*>(Value))
        SetParentSeries(series);
}

// ---- TTeeMovingFunction ---------------------------------------------------------------------

TTeeMovingFunction::TTeeMovingFunction(TComponent* AOwner) : TTeeFunction(AOwner)
{
    FPeriod = 1;
    FPeriodAlign = paLast;
}

void TTeeMovingFunction::Publish(TPublisher<TTeeMovingFunction>& p)
{
    // Published again because the default has to match the paLast set in the constructor, where
    // the base has paCenter.
    STATION_PROPERTY(p, PeriodAlign).Default(paLast);
}

void TTeeMovingFunction::DoCalculation(TChartSeries* Source, TChartValueList* List)
{
    // A window that rounds below 1 point counts as 1 (0 would read past the end).
    const Integer p = Max(Integer(1), static_cast<Integer>(Round(FPeriod)));
    const bool yMandatory = Source->GetYIsMandatory();
    // t is the last index of each window and f the first. With 5 points and a window of 3 the
    // windows are 0-2, 1-3 and 2-4; fewer points than the window give no result. PeriodStyle plays
    // no part here.
    for (Integer t = p - 1; t <= Source->Count() - 1; ++t) {
        const Integer f = t - p + 1;
        const double x = FPeriodAlign == paFirst    ? List->GetValue(f)
                         : FPeriodAlign == paCenter ? (List->GetValue(f) + List->GetValue(t)) * 0.5
                                                    : List->GetValue(t);
        AddFunctionXY(yMandatory, x, Calculate(Source, f, t));
    }
}
