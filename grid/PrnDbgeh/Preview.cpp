#include "grid/PrnDbgeh/PrintDBGrid.h"

#include "grid/PrViewEh.h"

// The preview's setup button runs the user's handler, else this
// component's dialog, which records the preview again when confirmed.
void TPrintDBGridEh::Preview()
{
    TPrinterPreview* recorder = PrinterPreview();
    recorder->SetOnPrinterSetupDialog(
        OnPrinterSetupDialog ? OnPrinterSetupDialog
                             : TNotifyEvent(this, &TPrintDBGridEh::PrinterSetupDialogPreview));
    recorder->SetPrinterSetupOwner(this);
    PrintTo(recorder);
}
