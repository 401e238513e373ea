#pragma once
// Moving a grid's records inside an ordinary dataset: what a dataset's
// features do when asked to move records (the grid's center hands the
// move on to them).

#include "grid/ToolCtrlsEh.h"

class TCustomDBGridEh;

// Moves the records of BookmarkList so that the first lands on row
// ToRecNo (counted as the rows stand, less the moved records before it
// after the first) and the others follow it in their dataset order;
// ToRecNo at or past the record count appends them. The copies are posted
// before the originals are deleted, so a step that raises leaves every
// record in place (copies already posted are taken back). Selected records
// stay selected. Answers the dataset's CanModify, also when CheckOnly.
bool MoveDataSetRecordsEh(TCustomDBGridEh* Grid, TBMListEh* BookmarkList, Integer ToRecNo,
                          bool CheckOnly);
