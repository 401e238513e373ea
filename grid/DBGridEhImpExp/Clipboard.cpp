#include "grid/DBGridEhImpExp/Clipboard.h"

// Placeholders until the clipboard commands are built.
UINT CF_VCLDBIF = 0;

void DBGridEh_DoCopyAction(TCustomDBGridEh*, bool) {}
void DBGridEh_DoPasteAction(TCustomDBGridEh*, bool) {}
void DBGridEh_DoCutAction(TCustomDBGridEh*, bool) {}
void DBGridEh_DoDeleteAction(TCustomDBGridEh*, bool) {}
