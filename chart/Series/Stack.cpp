// The stacking rule shared by the bar, line and area series.

#include "chart/Series/Stack.h"

#include "chart/TeEngine/AxisPanel.h"

#include <cmath>

// The walk goes in chart order and, without SumAll, ends at Series itself, so the origin holds the
// earlier series alone and not Series' own value.
TScaledSum StackOrigin(TChartSeries* Series, Integer ValueIndex, bool SumAll,
                       const std::function<bool(TChartSeries*)>& Joins)
{
    TCustomAxisPanel* chart = Series->GetParentChart();
    if (!chart)
        return {};
    const double own = Series->GetMandatoryList()->GetValue(ValueIndex);
    TScaledSum result;
    for (Integer i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* other = chart->GetSeries(i);
        if (!SumAll && other == Series)
            break;
        if (!other->GetActive() || ValueIndex >= other->Count() || !Joins(other))
            continue;
        const double taken = other->GetOriginValue(ValueIndex);
        if (!std::isfinite(taken)) // a null point adds nothing
            continue;
        // With earlier values 5, -3 and -4, an own value of -2 starts at -7 and an own value of 0
        // at 5. An own value that is NaN fails both tests and starts at 0.
        if ((own >= 0 && taken > 0) || (own < 0 && taken < 0))
            result.Add(taken);
    }
    return result;
}

double StackTop(TScaledSum Origin, double Value)
{
    Origin.Add(Value);
    return Origin.Saturated();
}
