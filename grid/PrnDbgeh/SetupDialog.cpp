// The grid printer's setup dialog: filled from the printer, shown, and taken
// back when confirmed; from the preview, a confirmed dialog reprints it.

#include "grid/PrnDbgeh/PrintDBGrid.h"
#include "grid/PrnDgDlg.h"

#include "platform/rtl/Conversions.h"

namespace {

// A margin as the user typed it, four decimals kept; the platform's
// conversion error for a text that is not a number.
// Read to the Currency straight from the text: through a double, a margin
// half a ten-thousandth over ("0.00005") lands a unit above its decimal.
Currency MarginOf(TEdit* Edit)
{
    return StrToCurr(Edit->GetText());
}

String MarginText(Currency Margin)
{
    return FloatToStr(Margin.ToExtended());
}

} // namespace

bool TPrintDBGridEh::PrinterSetupDialog()
{
    if (!fPrnDBGridEhSetupDialog)
        fPrnDBGridEhSetupDialog = new TfPrnDBGridEhSetupDialog(Application);
    TfPrnDBGridEhSetupDialog* dialog = fPrnDBGridEhSetupDialog;
    dialog->seUpMargin->SetText(MarginText(FPage->GetTopMargin()));
    dialog->seLowMargin->SetText(MarginText(FPage->GetBottomMargin()));
    dialog->seLeftMargin->SetText(MarginText(FPage->GetLeftMargin()));
    dialog->seRightMargin->SetText(MarginText(FPage->GetRightMargin()));
    dialog->cbFitWidthToPage->SetChecked(FOptions.Contains(pghFitGridToPageWidth));
    // The box may already be as it should be (the form is reused): the
    // radio group follows it all the same.
    dialog->cbFitWidthToPageClick(dialog->cbFitWidthToPage);
    dialog->rgFitingType->SetItemIndex(FOptions.Contains(pghFitingByColWidths) ? 1 : 0);
    dialog->cbOptimalColWidths->SetChecked(FOptions.Contains(pghOptimalColWidths));
    dialog->cbAutoStretch->SetChecked(FOptions.Contains(pghRowAutoStretch));
    dialog->cbColored->SetChecked(FOptions.Contains(pghColored));
    dialog->ePrintFont->SetText(FPrintFontName);
    if (dialog->ShowModal() != mrOk)
        return false;

    // Every margin is read before anything changes: one that is not a
    // number raises the conversion error and leaves the printer as it was.
    const Currency top = MarginOf(dialog->seUpMargin);
    const Currency bottom = MarginOf(dialog->seLowMargin);
    const Currency left = MarginOf(dialog->seLeftMargin);
    const Currency right = MarginOf(dialog->seRightMargin);
    FPage->SetTopMargin(top);
    FPage->SetBottomMargin(bottom);
    FPage->SetLeftMargin(left);
    FPage->SetRightMargin(right);
    const auto set = [this](TPrintDBGridEhOption Option, bool On) {
        if (On)
            FOptions.Include(Option);
        else
            FOptions.Exclude(Option);
    };
    set(pghFitGridToPageWidth, dialog->cbFitWidthToPage->GetChecked());
    FPrintFontName = dialog->ePrintFont->GetText();
    set(pghRowAutoStretch, dialog->cbAutoStretch->GetChecked());
    set(pghColored, dialog->cbColored->GetChecked());
    set(pghFitingByColWidths, dialog->rgFitingType->GetItemIndex() == 1);
    set(pghOptimalColWidths, dialog->cbOptimalColWidths->GetChecked());
    return true;
}

void TPrintDBGridEh::PrinterSetupDialogPreview(TObject*)
{
    if (PrinterSetupDialog())
        Preview();
}
