#pragma once
// The chart panel base (unit TeeProcs): the panel every chart is drawn on
// with its frame, listeners, background, back image and zoom settings,
// framed shapes, and the panel unit's routines (date-time steps, sorting,
// the default palette, hit tests, field lists, resources), and its services
// (translation hook, editor options, export, opening documents).

#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Events.h"
#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/TeeProcs/Services.h"
#include "chart/TeeProcs/Shape.h"
#include "chart/TeeProcs/TextToXML.h"
#include "chart/TeeProcs/Zoom.h"
