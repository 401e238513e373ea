// The print and printer-setup dialogs on Qt's, working on the global
// printer (platform/devices' TPrinter): the dialog is shown with the
// printer's settings, and what the user confirms is set on the printer.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Dialogs_p.h"
#include "platform/devices/Printers.h"

#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <algorithm>

namespace {

// The papers both sides name; any other becomes DMPAPER_USER with its size.
const struct {
    // Read in both directions: PageSizeOfMode goes from Paper to Id, the setup dialog from Id to
    // Paper. Each value should therefore stand in one row only.
    SmallInt Paper;
    QPageSize::PageSizeId Id;
} PrintDialogPapers[] = {
    {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_TABLOID, QPageSize::Tabloid},
    {DMPAPER_LEGAL, QPageSize::Legal},   {DMPAPER_EXECUTIVE, QPageSize::Executive},
    {DMPAPER_A3, QPageSize::A3},         {DMPAPER_A4, QPageSize::A4},
    {DMPAPER_A5, QPageSize::A5},
};

// A paper from the table wins over any dimensions in the mode. Otherwise width and length count in
// tenths of a millimetre, so 2100 by 2970 becomes 210 by 297 mm. If either is zero or negative, A4
// is used.
QPageSize PageSizeOfMode(const TDeviceMode& Mode)
{
    for (const auto& p : PrintDialogPapers)
        if (p.Paper == Mode.dmPaperSize)
            return QPageSize(p.Id);
    if (Mode.dmPaperWidth > 0 && Mode.dmPaperLength > 0)
        return QPageSize(QSizeF(Mode.dmPaperWidth / 10.0, Mode.dmPaperLength / 10.0),
                         QPageSize::Millimeter);
    return QPageSize(QPageSize::A4);
}

// The global printer's printer and settings on a QPrinter for the dialog.
void LoadDialogPrinter(QPrinter& Target, TPrinter& Source)
{
    String device, driver, port;
    TDeviceMode mode;
    Source.GetPrinter(device, driver, port, mode);
    // The driver, not the device name, tells the PDF printer from a queue. PDF needs an output
    // format and a file name, a queue only its name.
    if (driver == PdfPrinterDriver) {
        Target.setOutputFormat(QPrinter::PdfFormat);
        Target.setOutputFileName(DialogQString(Source.GetOutputFileName()));
    } else {
        Target.setPrinterName(DialogQString(device));
    }
    // QPrinter needs at least one copy, so a mode with dmCopies at 0 is shown as 1.
    Target.setCopyCount(std::max<Integer>(1, mode.dmCopies));
    Target.setCollateCopies(mode.dmCollate == DMCOLLATE_TRUE);
    Target.setPageOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    Target.setPageSize(PageSizeOfMode(mode));
}

// Selects on the global printer the printer chosen in the dialog: a CUPS
// queue by name, or the PDF printer writing the chosen file.
void SelectDialogPrinter(const QPrinter& Chosen, TPrinter& Target)
{
    if (Chosen.outputFormat() == QPrinter::PdfFormat) {
        // The PDF printer is selected before its file name is set, the same order as in
        // TPrintDialog::Accept.
        Target.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, nullptr);
        Target.SetOutputFileName(DialogString(Chosen.outputFileName()));
        return;
    }
    const String name = DialogString(Chosen.printerName());
    // An empty name, or one the printer list does not hold, leaves the current printer selected.
    if (!name.empty() && Target.GetPrinters()->IndexOf(name) >= 0)
        Target.SetPrinter(name, CupsPrinterDriver, String(), nullptr);
}

} // namespace

// ---- TPrintDialog ------------------------------------------------------------------------------

TPrintDialog::TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

void TPrintDialog::Publish(TPublisher<TPrintDialog>& p)
{
    // Zero means not set for the numbers: RunDialog then keeps the printer's own copy count and
    // passes on neither a page range nor page limits.
    STATION_PROPERTY(p, Collate).Default(false);
    STATION_PROPERTY(p, Copies).Default(0);
    STATION_PROPERTY(p, FromPage).Default(0);
    STATION_PROPERTY(p, MaxPage).Default(0);
    STATION_PROPERTY(p, MinPage).Default(0);
    STATION_PROPERTY(p, Options).Default(TPrintDialogOptions{});
    STATION_PROPERTY(p, PrintRange).Default(prAllPages);
    STATION_PROPERTY(p, PrintToFile).Default(false);
    STATION_PROPERTY(p, ToPage).Default(0);
}

// Loads the global printer's settings, lays the dialog's own fields over them, and after
// confirmation reads the choices back into the fields. On Cancel the fields and the global printer
// stay as they were. Accept later works from the fields stored here.
bool TPrintDialog::RunDialog()
{
    TPrinter& printer = *Printer();
    QPrinter target;
    LoadDialogPrinter(target, printer);
    // With Copies at 3 and the printer at 2 the dialog shows 3; with Copies at 0 it shows 2.
    // Collate has no such unset value and always replaces the printer's setting.
    if (FCopies > 0)
        target.setCopyCount(FCopies);
    target.setCollateCopies(FCollate);
    // Only an ordered range starting at page 1 or later is passed on: 2 to 5 is, 5 to 2 is not.
    if (FFromPage > 0 && FToPage >= FFromPage)
        target.setFromTo(FFromPage, FToPage);
    target.setPrintRange(FPrintRange == prSelection  ? QPrinter::Selection
                         : FPrintRange == prPageNums ? QPrinter::PageRange
                                                     : QPrinter::AllPages);

    QPrintDialog dialog(&target);
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    if (FOptions.Contains(poPageNums))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (FOptions.Contains(poSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    // This option works the other way round from the two above: printing to a file is offered
    // unless it is disabled.
    if (!FOptions.Contains(poDisablePrintToFile))
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    if (FMinPage > 0 && FMaxPage >= FMinPage)
        dialog.setMinMax(FMinPage, FMaxPage);
    if (!RunQtDialogModal(dialog))
        return false;

    FCopies = target.copyCount();
    FCollate = target.collateCopies();
    switch (target.printRange()) {
    case QPrinter::Selection:
        FPrintRange = prSelection;
        break;
    case QPrinter::PageRange:
        // The page numbers are stored only for a page range; for the other choices FromPage and
        // ToPage keep their earlier values.
        FPrintRange = prPageNums;
        FFromPage = target.fromPage();
        FToPage = target.toPage();
        break;
    default:
        FPrintRange = prAllPages;
        break;
    }
    FPrintToFile = target.outputFormat() == QPrinter::PdfFormat;
    // Cleared for a queue, so that the name from an earlier run cannot linger.
    FPrintFileName = FPrintToFile ? DialogString(target.outputFileName()) : String();
    // A queue is selected at once, while a PDF choice stays in the fields until Accept selects the
    // PDF printer.
    if (!FPrintToFile)
        SelectDialogPrinter(target, printer);
    return true;
}

bool TPrintDialog::Accept()
{
    TPrinter& printer = *Printer();
    if (FPrintToFile && !FPrintFileName.empty()) {
        // Must come before GetPrinter below, which then reads the PDF printer's names and
        // settings. Read earlier, the old names would go into the last SetPrinter and select the
        // previous printer again.
        printer.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, nullptr);
        printer.SetOutputFileName(FPrintFileName);
    }
    // The printer's own settings with copies and collation changed, so that
    // its paper and orientation stay.
    String device, driver, port;
    TDeviceMode mode;
    printer.GetPrinter(device, driver, port, mode);
    // The limit keeps the count within a SmallInt: 12000 becomes 9999. A count of 0 leaves the
    // printer's own.
    if (FCopies > 0)
        mode.dmCopies = SmallInt(std::clamp<Integer>(FCopies, 1, 9999));
    mode.dmCollate = FCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    printer.SetPrinter(device, driver, port, &mode);
    return true;
}

// ---- TPrinterSetupDialog
// -------------------------------------------------------------------------

bool TPrinterSetupDialog::RunDialog()
{
    TPrinter& printer = *Printer();
    QPrinter target;
    LoadDialogPrinter(target, printer);
    QPageSetupDialog dialog(&target);
    if (!RunQtDialogModal(dialog))
        return false;
    // The printer is selected before its settings are read, so that orientation and paper are
    // changed in the settings of the chosen printer and not in those of the one before.
    SelectDialogPrinter(target, printer);
    String device, driver, port;
    TDeviceMode mode;
    printer.GetPrinter(device, driver, port, mode);
    mode.dmOrientation = target.pageLayout().orientation() == QPageLayout::Landscape
                             ? DMORIENT_LANDSCAPE
                             : DMORIENT_PORTRAIT;
    const QPageSize page = target.pageLayout().pageSize();
    // Starts as a custom size and is replaced if the table knows the paper.
    mode.dmPaperSize = DMPAPER_USER;
    for (const auto& p : PrintDialogPapers)
        if (p.Id == page.id())
            mode.dmPaperSize = p.Paper;
    if (mode.dmPaperSize == DMPAPER_USER) {
        const QSizeF size = page.size(QPageSize::Millimeter);
        // Converts millimetres to tenths and rounds to the nearest: 99.96 mm gives 999.6, plus 0.5
        // is 1000.1, stored as 1000, where a bare cast would store 999.
        mode.dmPaperWidth = SmallInt(size.width() * 10 + 0.5);
        mode.dmPaperLength = SmallInt(size.height() * 10 + 0.5);
        mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    // The flags name the members of the mode that were set here. They are added to those already
    // present, and width and length are flagged only for a custom size.
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    printer.SetPrinter(device, driver, port, &mode);
    return true;
}
