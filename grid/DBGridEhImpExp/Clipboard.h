#pragma once
// The grid's cut, copy, paste and delete commands over the system clipboard.
// Copy places four renderings (text, CSV, RTF and the typed interchange
// format), the text alone when it is longer than DBGridEhCopyAllFormatsLimit.
// The text is made at once; the others when a program asks for them, from
// what the copy saw (CopySnapshot.h). Paste prefers the interchange format
// over text. Beside the typed values a copy places what each column's
// doubles stand for ("VCLDBIF kinds", a byte a column: InterchangeDoubleKindsEh),
// so a date pasted into a column that is not a date goes as its text, not as
// its day number, and after them the doubles of the REALs the typed values
// carry as their shown text (AppendInterchangeRealEh), so such a number
// pasted into a number column keeps every digit; a typed copy without it
// (another program's) pastes as before.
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
