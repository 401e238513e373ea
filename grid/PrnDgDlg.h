#pragma once
// The grid printer's setup dialog: margins, fitting to the page width,
// row stretching, colours, optimal column widths and the print font, with
// a button to the platform's printer setup. Laid out by its own form
// description ("TFPRNDBGRIDEHSETUPDIALOG"); TPrintDBGridEh::
// PrinterSetupDialog fills it, shows it and takes the values back.

#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TfPrnDBGridEhSetupDialog : public TForm {
    STATION_CLASS(TfPrnDBGridEhSetupDialog, TForm)

public:
    explicit TfPrnDBGridEhSetupDialog(TComponent* AOwner);
    ~TfPrnDBGridEhSetupDialog() override;
    static void Publish(TPublisher<TfPrnDBGridEhSetupDialog>& p);

    // Bound by name from the layout.
    TGroupBox* gbPrintFields = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TEdit* seUpMargin = nullptr;
    TEdit* seLowMargin = nullptr;
    TEdit* seLeftMargin = nullptr;
    TEdit* seRightMargin = nullptr;
    TCheckBox* cbFitWidthToPage = nullptr;
    TRadioGroup* rgFitingType = nullptr; // item 1: fit by changing the column widths
    TCheckBox* cbOptimalColWidths = nullptr;
    TCheckBox* cbAutoStretch = nullptr;
    TCheckBox* cbColored = nullptr;
    TEdit* ePrintFont = nullptr;
    TButton* bPrintFont = nullptr;
    TButton* bPrinterSetupDialog = nullptr;
    TButton* bOk = nullptr;
    TButton* bCancel = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;

    // The printer setup button only while the platform lists a printer.
    void fPrnDBGridEHSetupDialogShow(TObject* Sender);
    // The fitting kind is chosen only while fitting is on.
    void cbFitWidthToPageClick(TObject* Sender);
    // The font dialog gives the face name only.
    void bPrintFontClick(TObject* Sender);
    void bPrinterSetupDialogClick(TObject* Sender);
    // A margin that is not a number raises the conversion error as the
    // user leaves it; its text stays.
    void seMarginExit(TObject* Sender);
};

// Made on first use, owned by the application, reused by every later call.
extern TfPrnDBGridEhSetupDialog* fPrnDBGridEhSetupDialog;
