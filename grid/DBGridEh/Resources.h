#pragma once
// The unit's shared resources and settings: indicator and sort-marker
// images, the sort-marker font, the three cursors, the key and search
// settings. InitDBGridEhUnit runs once (counted; every grid calls it);
// DoneDBGridEhUnit frees them at the last matching call. The settings hold
// their defaults from the program's start and are never reset: what a
// program sets, before its first grid or after, stays.

#include "platform/controls/Shortcuts.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImgList.h"

// EOutOfResources "Cannot load cursor resource" when a cursor is missing.
void InitDBGridEhUnit();
void DoneDBGridEhUnit();

TCustomImageList* DBGridEhIndicators();
TCustomImageList* DBGridEhSortMarkerImages();
TFont* DBGridEhSortMarkerFont();
HCURSOR DBGridEhDownCursor();
HCURSOR DBGridEhRightCursor();
HCURSOR DBGridEhLeftCursor();
// Image 6 of the indicators: the arrow on the in-place search colour.
void RecreateInplaceSearchIndicator();

extern TShortCut DBGridEhInplaceSearchKey;
extern TShortCut DBGridEhInplaceSearchNextKey;
extern TShortCut DBGridEhInplaceSearchPriorKey;
extern TShortCut DBGridEhSetValueFromPrevRecordKey;
extern TShortCut DBGridEhFindDialogKey;
extern Integer DBGridEhInplaceSearchTimeOut;
extern TColor DBGridEhInplaceSearchColor;
extern TColor DBGridEhInplaceSearchTextColor;
extern bool DBGridEhDebugDraw;
