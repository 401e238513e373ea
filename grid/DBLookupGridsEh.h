#pragma once
// The lookup grids unit in one include: the lookup grid with its columns
// and data link, and the popup data grid.

#include "grid/DBLookupGridsEh/LookupGrid.h"
#include "grid/DBLookupGridsEh/PopupDataGrid.h"
