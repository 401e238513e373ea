/*
 * Backs the modal setup form. PrinterSetupDialog loads the controls before ShowModal and reads
 * them back after mrOk, so the handlers here only work on the form's controls and the platform
 * dialogs, not on the grid printer's options.
 */
#include "grid/PrnDgDlg.h"

#include "platform/devices/Printers.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Conversions.h"

TfPrnDBGridEhSetupDialog* fPrnDBGridEhSetupDialog = nullptr;

TfPrnDBGridEhSetupDialog::TfPrnDBGridEhSetupDialog(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}

TfPrnDBGridEhSetupDialog::~TfPrnDBGridEhSetupDialog()
{
    // Clears the global only if it points to this form: the next PrinterSetupDialog then makes a
    // new one, and destroying a second instance leaves the shared form reachable.
    if (fPrnDBGridEhSetupDialog == this)
        fPrnDBGridEhSetupDialog = nullptr;
}

void TfPrnDBGridEhSetupDialog::Publish(TPublisher<TfPrnDBGridEhSetupDialog>& p)
{
    STATION_FIELD(p, gbPrintFields);
    STATION_FIELD(p, Label5);
    STATION_FIELD(p, Label6);
    STATION_FIELD(p, Label7);
    STATION_FIELD(p, Label8);
    STATION_FIELD(p, seUpMargin);
    STATION_FIELD(p, seLowMargin);
    STATION_FIELD(p, seLeftMargin);
    STATION_FIELD(p, seRightMargin);
    STATION_FIELD(p, cbFitWidthToPage);
    STATION_FIELD(p, rgFitingType);
    STATION_FIELD(p, cbOptimalColWidths);
    STATION_FIELD(p, cbAutoStretch);
    STATION_FIELD(p, cbColored);
    STATION_FIELD(p, ePrintFont);
    STATION_FIELD(p, bPrintFont);
    STATION_FIELD(p, bPrinterSetupDialog);
    STATION_FIELD(p, bOk);
    STATION_FIELD(p, bCancel);
    STATION_FIELD(p, FontDialog1);
    STATION_FIELD(p, PrinterSetupDialog1);
    STATION_METHOD(p, fPrnDBGridEHSetupDialogShow);
    STATION_METHOD(p, cbFitWidthToPageClick);
    STATION_METHOD(p, bPrintFontClick);
    STATION_METHOD(p, bPrinterSetupDialogClick);
    STATION_METHOD(p, seMarginExit);
}

void TfPrnDBGridEhSetupDialog::fPrnDBGridEHSetupDialogShow(TObject*)
{
    bPrinterSetupDialog->SetEnabled(Printer()->GetPrinters()->GetCount() > 0);
}

void TfPrnDBGridEhSetupDialog::cbFitWidthToPageClick(TObject*)
{
    // Reads the box and not the sender, so the direct call from PrinterSetupDialog works like a
    // click.
    rgFitingType->SetEnabled(cbFitWidthToPage->GetChecked());
}

void TfPrnDBGridEhSetupDialog::bPrintFontClick(TObject*)
{
    // Opens on the typed face; cancelling leaves the edit as it was.
    FontDialog1->GetFont()->SetName(ePrintFont->GetText());
    if (FontDialog1->Execute())
        ePrintFont->SetText(FontDialog1->GetFont()->GetName());
}

void TfPrnDBGridEhSetupDialog::bPrinterSetupDialogClick(TObject*)
{
    PrinterSetupDialog1->Execute();
}

void TfPrnDBGridEhSetupDialog::seMarginExit(TObject* Sender)
{
    // The number is discarded: the conversion runs only for its exception. PrinterSetupDialog
    // parses the text again on OK.
    if (auto* edit = dynamic_cast<TCustomEdit*>(Sender))
        (void)StrToFloat(edit->GetText());
}
