#pragma once
// Small enumerations shared by the data layer and the controls.

#include "platform/classes/Published.h"

STATION_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
STATION_ENUM(TLeftRight, lrLeftJustify, lrRightJustify)
