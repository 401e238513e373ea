#pragma once
// The one stacking rule of the bar, line and area series: positive values
// stack on the positive values before them, negative on the negative ones.

#include "chart/TeEngine/ScaledSum.h"
#include "chart/TeEngine/Series.h"

#include <functional>

// The sum of the origin values at ValueIndex of the active series of
// Series' chart that hold the point and that Joins accepts, up to Series
// itself (every one with SumAll). A value is added when Series' own value
// there is >= 0 and it is > 0, or when both are < 0. 0 without a chart.
// Scaled where it passes the largest double, so that the share of a stack
// in the whole is that of the same values scaled down.
TScaledSum StackOrigin(TChartSeries* Series, Integer ValueIndex, bool SumAll,
                       const std::function<bool(TChartSeries*)>& Joins);

// The top of a stack: Origin plus Value, held within the doubles.
double StackTop(TScaledSum Origin, double Value);
