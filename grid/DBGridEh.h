#pragma once
// The data-aware grid unit in one include.

#include "grid/DBGridEh/ColumnParts.h"
#include "grid/DBGridEh/Columns.h"
#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/DBGridTypes.h"
#include "grid/DBGridEh/GridDataLink.h"
#include "grid/DBGridEh/GridParts.h"
#include "grid/DBGridEh/InplaceEditKind.h"
#include "grid/DBGridEh/LayoutStorage.h"
#include "grid/DBGridEh/IndicatorMenu.h"
