// TPrinter on QPrinter.
//
// Index
//   1. The global printer
//   2. The printer canvas
//   3. Devices: the list, the selected printer's QPrinter, its geometry
//   4. TPrinter: settings
//   5. TPrinter: the document
//
// Two QPrinters per document: the selected printer's (CUPS or PDF), set up
// with the device mode and asked for the geometry, and the document's, a PDF
// printer with the same page layout and resolution that draws into the
// document's new file or a queue's spool (PrintersSpool.cpp publishes it at
// EndDoc).

#include "platform/devices/Printers.h"

#include "platform/devices/Printers_p.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

// ---- 1. The global printer -------------------------------------------------------

namespace {

TPrinter* InstalledPrinter = nullptr;       // what Printer() answers; not owned
std::unique_ptr<TPrinter> GlobalOwnPrinter; // the one Printer() made

void FreeGlobalOwnPrinter()
{
    GlobalOwnPrinter.reset();
}

} // namespace

TPrinter* Printer()
{
    if (InstalledPrinter)
        return InstalledPrinter;
    if (!GlobalOwnPrinter) {
        GlobalOwnPrinter = std::make_unique<TPrinter>();
        // Qt's printer objects go before the application object does.
        qAddPostRoutine(FreeGlobalOwnPrinter);
    }
    InstalledPrinter = GlobalOwnPrinter.get();
    return InstalledPrinter;
}

TPrinter* SetPrinter(TPrinter* NewPrinter)
{
    return std::exchange(InstalledPrinter, NewPrinter);
}

// ---- 2. The printer canvas ------------------------------------------------------

// Draws on the printer's current DC. Drawing outside a document raises; the
// font keeps its point size at the printer's resolution.
class TPrinterCanvas final : public TCanvas {
    STATION_CLASS(TPrinterCanvas, TCanvas)

public:
    explicit TPrinterCanvas(TPrinter* APrinter) : FPrinter(APrinter) {}

protected:
    void Changing() override
    {
        FPrinter->CheckPrinting(true);
        inherited::Changing();
        UpdateFont();
    }
    void CreateHandle() override
    {
        SetHandle(FPrinter->GetHandle());
        UpdateFont();
    }

private:
    void UpdateFont()
    {
        const Integer ppi = GetDeviceCaps(FPrinter->GetHandle(), LOGPIXELSY);
        TFont* font = GetFont();
        if (ppi <= 0 || font->GetPixelsPerInch() == ppi)
            return;
        const Integer size = font->GetSize();
        font->SetPixelsPerInch(ppi);
        font->SetSize(size);
    }

    TPrinter* FPrinter; // borrowed: the printer owns its canvases
};

// ---- 3. Devices ------------------------------------------------------------------

struct TPrinterEntry {
    String Name;
    String Location; // CUPS: where the printer is; the port
    bool Pdf = false;
};

// Device pixels at Resolution; Page lies within Paper.
struct TPrinterGeometry {
    int Resolution = 600;
    QRect Paper;
    QRect Page;
};

struct TPrinterData {
    ~TPrinterData() { FreeInfoDC(); }

    std::vector<TPrinterEntry> Entries;
    bool Listed = false;
    bool ListChanged = false; // Entries were (re)read: Printers is out of date
    Integer DefaultIndex = 0;
    Integer Index = -1;               // into Entries; -1 until the default is chosen
    TDeviceMode Mode;                 // the selected printer's settings
    std::unique_ptr<QPrinter> Device; // the selected printer, set up as Mode says
    HDC InfoDC = nullptr;             // answers GetDeviceCaps outside documents

    // The document.
    std::unique_ptr<TFileReplacement> File;  // the document's new file (the PDF printer)
    std::unique_ptr<TPrintSpool> Spool;      // or the job's spool (a CUPS queue)
    std::unique_ptr<TDocumentOutput> Output; // onto either, its refused writes kept
    std::unique_ptr<QPdfWriter> Job;
    std::unique_ptr<QPainter> Painter;
    HDC PageDC = nullptr;
    String FileName; // the name the document is printed to; "" for a queue
    String Queue;    // the CUPS queue the document is printed on; "" for a file

    // A refusal of the document's bytes, by the name the user knows.
    String WriteError(const String& Reason) const
    {
        return Queue.empty() ? Format(SPrinterWriteError, {FileName, Reason})
                             : Format(SPrinterJobError, {Queue, Reason});
    }

    void FreeInfoDC()
    {
        if (InfoDC)
            DeleteDC(InfoDC);
        InfoDC = nullptr;
    }
};

namespace {

constexpr int PdfPrinterResolution = 600;
constexpr int MaxPrinterCopies = 9999;

bool PrinterListEmptyForTests = false;

std::vector<TPrinterEntry> ListPrinters(Integer& DefaultIndex)
{
    std::vector<TPrinterEntry> entries;
    DefaultIndex = 0;
    if (PrinterListEmptyForTests)
        return entries;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        if (info.printerName() == defaultName)
            DefaultIndex = Integer(entries.size());
        entries.push_back(
            {PrinterString(info.printerName()), PrinterString(info.location()), false});
    }
    entries.push_back({PdfPrinterName, String(), true});
    return entries;
}

std::unique_ptr<QPrinter> MakeDevicePrinter(const TPrinterEntry& Entry)
{
    // Qt's printers live in an application; without one there is no printer
    // to ask (rather than the process ending).
    if (!QCoreApplication::instance())
        throw EPrinter(SNoDefaultPrinter);
    if (Entry.Pdf) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(PdfPrinterResolution);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterQString(Entry.Name));
    if (info.isNull())
        throw EPrinter(SInvalidPrinter);
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        throw EPrinter(SInvalidPrinter);
    return printer;
}

// From millimetres: the paper's own measure (Qt's pixel rectangles go
// through whole points and miss A5 by 4 pixels at 600 dots per inch).
TPrinterGeometry PrinterGeometryOf(const QPrinter& Device)
{
    TPrinterGeometry g;
    g.Resolution = std::max(1, Device.resolution());
    const QPageLayout layout = Device.pageLayout();
    const double scale = g.Resolution / 25.4;
    const auto pixels = [scale](qreal millimetres) {
        return int(std::lround(millimetres * scale));
    };
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF page = layout.paintRect(QPageLayout::Millimeter);
    g.Paper = QRect(0, 0, pixels(paper.width()), pixels(paper.height()));
    g.Page =
        QRect(pixels(page.left()), pixels(page.top()), pixels(page.width()), pixels(page.height()));
    return g;
}

TDeviceInfo PrinterDeviceInfoOf(const TPrinterGeometry& G)
{
    TDeviceInfo info;
    info.PixelsPerInchX = info.PixelsPerInchY = G.Resolution;
    info.Technology = DT_RASPRINTER;
    info.PhysicalSize = G.Paper.size();
    info.PhysicalOffset = G.Page.topLeft() - G.Paper.topLeft();
    return info;
}

SmallInt TenthsOfMillimetre(qreal Millimetres)
{
    return SmallInt(std::clamp<long>(std::lround(Millimetres * 10), 0, 32767));
}

// Orientation and paper as the printer has them; copies and collation are
// kept by the device mode itself (they matter to the job, not the page).
void ReadPageSettings(const QPrinter& Device, TDeviceMode& Mode)
{
    const QPageLayout layout = Device.pageLayout();
    const QPageSize size = layout.pageSize();
    Mode.dmOrientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const int paper = size.windowsId();
    Mode.dmPaperSize = paper > 0 && paper < DMPAPER_USER ? SmallInt(paper) : DMPAPER_USER;
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    Mode.dmPaperWidth = TenthsOfMillimetre(millimetres.width());
    Mode.dmPaperLength = TenthsOfMillimetre(millimetres.height());
    Mode.dmPrintQuality = SmallInt(std::min(Device.resolution(), 32767));
    Mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_PRINTQUALITY;
    if (Mode.dmPaperSize == DMPAPER_USER)
        Mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// The paper a device mode names; invalid when it names none the platform knows.
QPageSize PrinterPaperOf(const TDeviceMode& Mode)
{
    const bool hasSize = (Mode.dmFields & DM_PAPERSIZE) != 0;
    const bool hasDimensions =
        (Mode.dmFields & DM_PAPERWIDTH) != 0 && (Mode.dmFields & DM_PAPERLENGTH) != 0;
    if (hasDimensions && (!hasSize || Mode.dmPaperSize == DMPAPER_USER)) {
        if (Mode.dmPaperWidth <= 0 || Mode.dmPaperLength <= 0)
            return QPageSize();
        return QPageSize(QSizeF(Mode.dmPaperWidth / 10.0, Mode.dmPaperLength / 10.0),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    }
    if (!hasSize || Mode.dmPaperSize <= 0 || Mode.dmPaperSize >= DMPAPER_USER)
        return QPageSize();
    const QPageSize::PageSizeId id = QPageSize::id(int(Mode.dmPaperSize));
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

void ApplyDeviceMode(QPrinter& Device, const TDeviceMode& From, TDeviceMode& Mode)
{
    const QPageSize paper = PrinterPaperOf(From);
    if (paper.isValid())
        Device.setPageSize(paper);
    if ((From.dmFields & DM_ORIENTATION) &&
        (From.dmOrientation == DMORIENT_PORTRAIT || From.dmOrientation == DMORIENT_LANDSCAPE))
        Device.setPageOrientation(From.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    if (From.dmFields & DM_COPIES)
        Mode.dmCopies = SmallInt(std::clamp<int>(From.dmCopies, 1, MaxPrinterCopies));
    if (From.dmFields & DM_COLLATE)
        Mode.dmCollate = From.dmCollate == DMCOLLATE_FALSE ? DMCOLLATE_FALSE : DMCOLLATE_TRUE;
    ReadPageSettings(Device, Mode);
}

} // namespace

// ---- 4. TPrinter: settings ----------------------------------------------------------

TPrinter::TPrinter()
    : FData(std::make_unique<TPrinterData>()), FPrinters(std::make_unique<TStringList>()),
      FFonts(std::make_unique<TStringList>())
{
}

TPrinter::~TPrinter()
{
    if (InstalledPrinter == this)
        InstalledPrinter = nullptr;
    if (FPrinting)
        FinishDocument(false);
    FIdleCanvas.reset();
}

void TPrinter::CheckPrinting(bool Value) const
{
    if (FPrinting != Value)
        throw EPrinter(Value ? SNotPrinting : SPrinting);
}

void TPrinter::ReleaseInfoContext()
{
    if (FIdleCanvas)
        FIdleCanvas->SetHandle(nullptr);
    FData->FreeInfoDC();
}

namespace {

void ReadPrinterList(TPrinterData& D)
{
    D.Entries = ListPrinters(D.DefaultIndex);
    D.Listed = true;
    D.ListChanged = true;
}

// Makes the list on first use and the selected printer's device when missing.
QPrinter& SelectedPrinterDevice(TPrinterData& D)
{
    if (!D.Listed)
        ReadPrinterList(D);
    if (D.Entries.empty())
        throw EPrinter(SNoDefaultPrinter);
    if (D.Index < 0 || D.Index >= Integer(D.Entries.size()))
        D.Index = D.DefaultIndex;
    if (!D.Device) {
        const TPrinterEntry& entry = D.Entries[std::size_t(D.Index)];
        D.Device = MakeDevicePrinter(entry);
        D.Mode = TDeviceMode();
        D.Mode.dmDeviceName = entry.Name;
        D.Mode.dmCopies = 1;
        D.Mode.dmCollate = DMCOLLATE_TRUE;
        ReadPageSettings(*D.Device, D.Mode);
    }
    return *D.Device;
}

} // namespace

TStrings* TPrinter::GetPrinters()
{
    if (!FData->Listed)
        ReadPrinterList(*FData);
    if (FData->ListChanged) {
        FPrinters->BeginUpdate();
        FPrinters->Clear();
        for (const TPrinterEntry& entry : FData->Entries)
            FPrinters->Add(entry.Name);
        FPrinters->EndUpdate();
        FData->ListChanged = false;
    }
    return FPrinters.get();
}

void TPrinter::Refresh()
{
    CheckPrinting(false);
    const String selected =
        FData->Device ? FData->Entries[std::size_t(FData->Index)].Name : String();
    ReadPrinterList(*FData);
    const auto found = std::find_if(FData->Entries.begin(), FData->Entries.end(),
                                    [&](const TPrinterEntry& e) { return e.Name == selected; });
    if (found == FData->Entries.end()) {
        ReleaseInfoContext();
        FData->Device.reset();
        FData->Index = -1;
    } else {
        FData->Index = Integer(found - FData->Entries.begin());
    }
}

Integer TPrinter::GetPrinterIndex()
{
    SelectedPrinterDevice(*FData);
    return FData->Index;
}

void TPrinter::SetPrinterIndex(Integer Value)
{
    CheckPrinting(false);
    const Integer count = GetPrinters()->GetCount();
    if (Value < -1 || Value >= count)
        throw EPrinter(SPrinterIndexError);
    if (Value == -1)
        Value = FData->DefaultIndex;
    if (FData->Device && Value == FData->Index)
        return;
    ReleaseInfoContext();
    FData->Device.reset();
    FData->Index = Value;
    SelectedPrinterDevice(*FData);
}

Integer TPrinter::GetCopies()
{
    SelectedPrinterDevice(*FData);
    return FData->Mode.dmCopies;
}

void TPrinter::SetCopies(Integer Value)
{
    CheckPrinting(false);
    SelectedPrinterDevice(*FData);
    FData->Mode.dmCopies = SmallInt(std::clamp<Integer>(Value, 1, MaxPrinterCopies));
}

TPrinterOrientation TPrinter::GetOrientation()
{
    SelectedPrinterDevice(*FData);
    return FData->Mode.dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    CheckPrinting(false);
    TDeviceMode change;
    change.dmFields = DM_ORIENTATION;
    change.dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    QPrinter& device = SelectedPrinterDevice(*FData);
    ReleaseInfoContext();
    ApplyDeviceMode(device, change, FData->Mode);
}

TPrinterCapabilities TPrinter::GetCapabilities()
{
    SelectedPrinterDevice(*FData);
    // A PDF file holds one copy; CUPS makes copies and collates them.
    if (FData->Entries[std::size_t(FData->Index)].Pdf)
        return {pcOrientation};
    return {pcCopies, pcOrientation, pcCollation};
}

TStrings* TPrinter::GetFonts()
{
    if (FFonts->GetCount() == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        FFonts->BeginUpdate();
        for (const QString& family : QFontDatabase::families())
            FFonts->Add(PrinterString(family));
        FFonts->EndUpdate();
    }
    return FFonts.get();
}

Integer TPrinter::GetPageWidth()
{
    return PrinterGeometryOf(SelectedPrinterDevice(*FData)).Page.width();
}

Integer TPrinter::GetPageHeight()
{
    return PrinterGeometryOf(SelectedPrinterDevice(*FData)).Page.height();
}

HDC TPrinter::GetHandle()
{
    if (FPrinting)
        return FData->PageDC;
    if (!FData->InfoDC) {
        const TPrinterGeometry geometry = PrinterGeometryOf(SelectedPrinterDevice(*FData));
        // A device DC with no painter: it answers for the printer and draws nothing.
        auto dc = std::make_unique<TDeviceContext>(TDeviceContext::TKind::Device);
        dc->DeviceSize = geometry.Page.size();
        dc->Info = PrinterDeviceInfoOf(geometry);
        FData->InfoDC = dc.release();
    }
    return FData->InfoDC;
}

TCanvas* TPrinter::GetCanvas()
{
    if (FPrinting)
        return FPageCanvas.get();
    if (!FIdleCanvas)
        FIdleCanvas = std::make_unique<TPrinterCanvas>(this);
    return FIdleCanvas.get();
}

void TPrinter::GetPrinter(String& ADevice, String& ADriver, String& APort, TDeviceMode& ADeviceMode)
{
    SelectedPrinterDevice(*FData);
    const TPrinterEntry& entry = FData->Entries[std::size_t(FData->Index)];
    ADevice = entry.Name;
    ADriver = entry.Pdf ? PdfPrinterDriver : CupsPrinterDriver;
    APort = entry.Pdf ? String(PdfPrinterPort) : entry.Location;
    ADeviceMode = FData->Mode;
}

void TPrinter::SetPrinter(const String& ADevice, const String&, const String&,
                          const TDeviceMode* ADeviceMode)
{
    CheckPrinting(false);
    GetPrinters();
    // CUPS queue names ignore case.
    const QString wanted = PrinterQString(ADevice);
    const auto found =
        std::find_if(FData->Entries.begin(), FData->Entries.end(), [&](const TPrinterEntry& e) {
            return PrinterQString(e.Name).compare(wanted, Qt::CaseInsensitive) == 0;
        });
    if (ADevice.empty() || found == FData->Entries.end())
        throw EPrinter(SInvalidPrinter);
    ReleaseInfoContext();
    FData->Device.reset();
    FData->Index = Integer(found - FData->Entries.begin());
    QPrinter& device = SelectedPrinterDevice(*FData);
    if (ADeviceMode)
        ApplyDeviceMode(device, *ADeviceMode, FData->Mode);
}

void TPrinter::SetOutputFileName(const String& Value)
{
    CheckPrinting(false);
    FOutputFileName = Value;
}

// ---- 5. TPrinter: the document -------------------------------------------------------

void TPrinter::BeginDoc()
{
    CheckPrinting(false);
    TPrinterData& d = *FData;
    const QPrinter& device = SelectedPrinterDevice(d);
    const TPrinterEntry& entry = d.Entries[std::size_t(d.Index)];
    const TPrinterGeometry geometry = PrinterGeometryOf(device);

    // A file: the rule of every file written by name (Files.h): a link
    // stays and its file takes the document; a FIFO, socket or device, a
    // folder, a file the user may not write are refused by name with the
    // reason; the new file takes the old one's mode and replaces it only
    // when whole. A queue: a spool of the job's own (Printers_p.h), never a
    // name in the shared temporary folder.
    String target;
    std::unique_ptr<TFileReplacement> file;
    std::unique_ptr<TPrintSpool> spool;
    String refused;
    if (entry.Pdf) {
        target = FOutputFileName.empty() ? DefaultPdfFileName(FTitle) : FOutputFileName;
        file = std::make_unique<TFileReplacement>();
        if (!file->Open(target, refused))
            throw EPrinter(Format(SPrinterFileError, {target}) + ": " + refused);
    } else {
        spool = std::make_unique<TPrintSpool>();
        if (!spool->Open(refused))
            throw EPrinter(Format(SPrinterJobError, {entry.Name, refused}));
    }
    auto output = std::make_unique<TDocumentOutput>(file ? file->GetHandle() : spool->GetHandle());
    auto job = std::make_unique<QPdfWriter>(output.get());
    job->setResolution(geometry.Resolution);
    job->setPageLayout(device.pageLayout());
    job->setTitle(PrinterQString(FTitle));
    job->setCreator(QCoreApplication::applicationName());
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(job.get()))
        throw EPrinter(entry.Pdf ? Format(SPrinterFileError, {target})
                                 : Format(SPrinterJobError, {entry.Name, String("no document")}));
    d.PageDC = CreateDeviceDC(painter.get(), geometry.Page.size(), PrinterDeviceInfoOf(geometry));
    d.File = std::move(file);
    d.Spool = std::move(spool);
    d.Output = std::move(output);
    d.Job = std::move(job);
    d.Painter = std::move(painter);
    d.FileName = target;
    d.Queue = entry.Pdf ? String() : entry.Name;
    FPrintedFileName = target;

    if (FIdleCanvas)
        FIdleCanvas->SetHandle(nullptr); // it draws on the document's DC now
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    NewPageCanvas();
}

void TPrinter::NewPage()
{
    CheckPrinting(true);
    // A disk that refused the pages so far ends the document here.
    if (const int error = FData->Output->GetError()) {
        const String message = FData->WriteError(std::strerror(error));
        FinishDocument(false);
        throw EPrinter(message);
    }
    if (!FData->Job->newPage()) {
        const String message =
            FData->Queue.empty() ? Format(SPrinterFileError, {FData->FileName})
                                 : Format(SPrinterJobError, {FData->Queue, String("no new page")});
        FinishDocument(false);
        throw EPrinter(message);
    }
    ++FPageNumber;
    NewPageCanvas();
}

void TPrinter::NewPageCanvas()
{
    // A new canvas object per page; it takes over the last page's tools.
    auto canvas = std::make_unique<TPrinterCanvas>(this);
    if (FPageCanvas) {
        canvas->GetFont()->Assign(FPageCanvas->GetFont());
        canvas->GetPen()->Assign(FPageCanvas->GetPen());
        canvas->GetBrush()->Assign(FPageCanvas->GetBrush());
    }
    FPageCanvas = std::move(canvas);
}

void TPrinter::EndDoc()
{
    CheckPrinting(true);
    FinishDocument(true);
}

void TPrinter::Abort()
{
    CheckPrinting(true);
    FinishDocument(false);
    FAborted = true;
}

void TPrinter::FinishDocument(bool Keep)
{
    TPrinterData& d = *FData;
    FPageCanvas.reset();
    if (FIdleCanvas)
        FIdleCanvas->SetHandle(nullptr);
    DeleteDC(d.PageDC);
    d.PageDC = nullptr;
    const bool ended = d.Painter->end();
    d.Painter.reset();
    d.Job.reset();
    const int refused = d.Output->GetError();
    d.Output.reset();
    FPrinting = false;
    FPageNumber = 0;
    // Freed without Commit, the new file leaves nothing behind; the spool,
    // having no name, goes with its handle.
    const std::unique_ptr<TFileReplacement> file = std::move(d.File);
    const std::unique_ptr<TPrintSpool> spool = std::move(d.Spool);
    const String name = std::exchange(d.FileName, String());
    const String queue = std::exchange(d.Queue, String());
    if (!Keep)
        return;
    if (refused)
        throw EPrinter(queue.empty()
                           ? Format(SPrinterWriteError, {name, String(std::strerror(refused))})
                           : Format(SPrinterJobError, {queue, String(std::strerror(refused))}));
    if (!ended)
        throw EPrinter(queue.empty() ? Format(SPrinterFileError, {name})
                                     : Format(SPrinterJobError, {queue, String("no document")}));
    String reason;
    if (file && !file->Commit(reason))
        throw EPrinter(Format(SPrinterWriteError, {name, reason}));
    if (!spool)
        return;
    const String media = PrinterString(d.Device->pageLayout().pageSize().key());
    const String refusal = spool->Submit(queue, FTitle, d.Mode, media);
    if (!refusal.empty())
        throw EPrinter(Format(SPrinterJobError, {queue, refusal}));
}

bool SetPrinterListEmptyForTests(bool Value)
{
    return std::exchange(PrinterListEmptyForTests, Value);
}
