#pragma once
// The kind of in-place editor a column gets: which main button it shows
// and what drops down. Values 0..2 are the base grid's edit styles.

#include "grid/DBGridEh/Columns.h"

STATION_ENUM(TInplaceEditKindEh, iekSimple, iekEllipsis, iekPickList, iekLookupList,
             iekDateCalendar, iekUpDown, iekDropDownButton)

// The kind by the column's ButtonStyle and, for cbsAuto, its field: a
// lookup with modifiable key fields, a pick list, a date or time stamp.
// Button painting and EditButtonsWidth use it for columns without an editor.
TInplaceEditKindEh ColumnEditKind(TColumnEh* Column);
