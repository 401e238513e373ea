#pragma once
// GridsEh: the grid library's base grid, its in-place editor, the draw
// grid and the grid line colours.

#include "grid/GridsEh/CustomGrid.h"
#include "grid/GridsEh/DrawGrid.h"
#include "grid/GridsEh/GridTypes.h"
#include "grid/GridsEh/InplaceEdit.h"
#include "grid/GridsEh/LineColors.h"
