#pragma once
// The chart control unit in one include: titles, walls, the legend and its
// parts, TCustomChart and TChart, the palettes, registries and series
// routines.

#include "chart/Chart/CustomChart.h"
#include "chart/Chart/Legend.h"
#include "chart/Chart/LegendParts.h"
#include "chart/Chart/Palettes.h"
#include "chart/Chart/Registry.h"
#include "chart/Chart/Titles.h"
#include "chart/Chart/Walls.h"

// Registers TChart with the class registry, so that form descriptions can
// name it, makes the palettes and registries and seeds the random numbers;
// once.
void ChartStartup();

namespace ChartUnit {
// Every program that includes the unit registers its classes before main.
inline const bool Started = (ChartStartup(), true);
} // namespace ChartUnit
