#pragma once
// The chart engine (unit TeEngine): value lists, chart elements and the
// series base, the axes with their range, increments, geometry, labels and
// drawing, the axis panel with its axes, series, groups, tools and pages and its drawing, the series marks
// and legend texts, the data stream, data sources and series functions.

#include "chart/TeEngine/AxesList.h"
#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/AxisParts.h"
#include "chart/TeEngine/Element.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Lists.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Pages.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeEngine/SeriesGroups.h"
#include "chart/TeEngine/Sources.h"
#include "chart/TeEngine/Types.h"
#include "chart/TeEngine/ValueList.h"
