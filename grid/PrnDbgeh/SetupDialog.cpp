#include "grid/PrnDbgeh/PrintDBGrid.h"

// Placeholders until the print setup dialog is built.
bool TPrintDBGridEh::PrinterSetupDialog() { return false; }
void TPrintDBGridEh::PrinterSetupDialogPreview(TObject*) {}
