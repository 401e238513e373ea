#pragma once
// The chart panel base (unit TeeProcs): the panel every chart is drawn on,
// framed shapes, and the panel unit's routines (date-time steps, sorting,
// the default palette, polygon hit tests).

#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/TeeProcs/Shape.h"
