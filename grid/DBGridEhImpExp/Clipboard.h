#pragma once
// The grid's cut, copy, paste and delete commands over the system clipboard.
// Copy places four renderings (text, CSV, RTF and the typed interchange
// format), the text alone when it is longer than DBGridEhCopyAllFormatsLimit.
// The text is made at once; the others when a program asks for them, from
// what the copy saw (CopySnapshot.h). Paste prefers the interchange format
// over text.
// AllRecords false works on the grid's selection, true on the whole grid.

#include "grid/DBGridEh.h"

// The interchange format's clipboard format, registered at start-up.
extern UINT CF_VCLDBIF;
// The longest text (bytes) a copy places with its CSV, RTF and typed values;
// a longer one goes alone, as each of those costs as much again or more.
extern Int64 DBGridEhCopyAllFormatsLimit;

void DBGridEh_DoCopyAction(TCustomDBGridEh* Grid, bool AllRecords);
void DBGridEh_DoPasteAction(TCustomDBGridEh* Grid, bool AllRecords);
void DBGridEh_DoCutAction(TCustomDBGridEh* Grid, bool AllRecords);
void DBGridEh_DoDeleteAction(TCustomDBGridEh* Grid, bool AllRecords);
