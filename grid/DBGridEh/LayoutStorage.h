#pragma once
// What a restore of a saved grid layout takes back: per column and for the
// whole grid (the grid set adds the row height).

#include "platform/classes/Classes.h"

STATION_ENUM(TColumnEhRestoreParam, crpColIndexEh, crpColWidthsEh, crpSortMarkerEh,
             crpColVisibleEh, crpDropDownRowsEh, crpDropDownWidthEh)
using TColumnEhRestoreParams = TSet<TColumnEhRestoreParam>;
STATION_ENUM(TDBGridEhRestoreParam, grpColIndexEh, grpColWidthsEh, grpSortMarkerEh,
             grpColVisibleEh, grpRowHeightEh, grpDropDownRowsEh, grpDropDownWidthEh)
using TDBGridEhRestoreParams = TSet<TDBGridEhRestoreParam>;

class TRegIniFile;
class TCustomIniFile;
