#pragma once
// Dataset services of the data-aware grid: the text search that walks the
// grid's dataset.

#include "grid/DBGridEh/CustomDBGrid.h"

// Searches the dataset for Text in the column of FieldName (the current
// column when empty), or with ltoAllFieldsEh in every visible column. A
// match becomes the current record and column; without one the view comes
// back. False without an active dataset or when the column is not shown.
bool LocateDatasetTextEh(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                         TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                         TLocateTextMatchingEh Matching,
                         TLocateTextTreeFindRangeEh TreeFindRange);
