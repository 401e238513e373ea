#pragma once
// The standard series unit in one include: bar, horizontal bar, fast line,
// line, point, area and pie series. The unit registers its classes at
// start-up so that form descriptions can name them.

#include "chart/Series/Bar.h"
#include "chart/Series/FastLine.h"
#include "chart/Series/HorizBar.h"
#include "chart/Series/Line.h"
#include "chart/Series/Pie.h"

// Registers the unit's series classes with the class registry; once.
void SeriesStartup();
// The unit's kinds in the gallery registry (page "Standard"); nothing calls it.
void RegisterTeeStandardSeries();

namespace SeriesUnit {
// Every program that includes the unit registers its classes before main.
inline const bool Started = (SeriesStartup(), true);
} // namespace SeriesUnit
