// The preview recorder: the own printer's metrics (or the default sheet),
// page canvases on metafiles, the document calls, playback and printing.

#include "grid/PrViewEh/PrinterPreview.h"

#include "grid/PrViewEh/PreviewBox.h"
#include "grid/PrvFrmEh.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/RtlConsts.h"

#include <utility>

namespace {

// The screen's pixels per inch: what a canvas without a reference device
// records in.
Integer ScreenPixelsPerInch(Integer Index)
{
    HDC screen = GetDC(nullptr);
    const Integer ppi = GetDeviceCaps(screen, Index);
    ReleaseDC(nullptr, screen);
    // This divides in MakePageCanvas when there is no printer, so a capability of zero falls back
    // to 96; MulDiv by zero would yield -1 as the page's size.
    return ppi > 0 ? ppi : 96;
}

} // namespace

TPrinterPreview::TPrinterPreview() : FPrinter(std::make_unique<TPrinter>()) {}

TPrinterPreview::~TPrinterPreview()
{
    // The canvas records into a metafile held by FPages and may refer to FPrinter's handle, so it
    // goes while both still exist.
    FCanvas.reset();
}

// ---- The own printer, or the default sheet ----------------------------------------------

bool TPrinterPreview::NoPrinter()
{
    return FPrinter->GetPrinters()->GetCount() == 0;
}

TCanvas* TPrinterPreview::GetCanvas()
{
    return FCanvas.get();
}

// From here to SetPrinter the calls go straight to the own printer; unlike the metrics below, they
// have no default to fall back on.
TPrinterCapabilities TPrinterPreview::GetCapabilities() { return FPrinter->GetCapabilities(); }
TStrings* TPrinterPreview::GetFonts() { return FPrinter->GetFonts(); }
HDC TPrinterPreview::GetHandle() { return FPrinter->GetHandle(); }
Integer TPrinterPreview::GetNumCopies() { return FPrinter->GetCopies(); }
TPrinterOrientation TPrinterPreview::GetOrientation() { return FPrinter->GetOrientation(); }
String TPrinterPreview::GetTitle() { return FPrinter->GetTitle(); }
Integer TPrinterPreview::GetPrinterIndex() { return FPrinter->GetPrinterIndex(); }
TStrings* TPrinterPreview::GetPrinters() { return FPrinter->GetPrinters(); }
void TPrinterPreview::SetPrinterIndex(Integer Value) { FPrinter->SetPrinterIndex(Value); }
void TPrinterPreview::SetNumCopies(Integer Value) { FPrinter->SetCopies(Value); }
void TPrinterPreview::SetOrientation(TPrinterOrientation Value) { FPrinter->SetOrientation(Value); }
void TPrinterPreview::SetTitle(const String& Value) { FPrinter->SetTitle(Value); }

void TPrinterPreview::GetPrinter(String& ADevice, String& ADriver, String& APort,
                                 TDeviceMode& ADeviceMode)
{
    FPrinter->GetPrinter(ADevice, ADriver, APort, ADeviceMode);
}

void TPrinterPreview::SetPrinter(const String& ADevice, const String& ADriver,
                                 const String& APort, const TDeviceMode* ADeviceMode)
{
    FPrinter->SetPrinter(ADevice, ADriver, APort, ADeviceMode);
}

Integer TPrinterPreview::GetPageWidth()
{
    return NoPrinter() ? DefaultPrinterPageWidth : FPrinter->GetPageWidth();
}

Integer TPrinterPreview::GetPageHeight()
{
    return NoPrinter() ? DefaultPrinterPageHeight : FPrinter->GetPageHeight();
}

Integer TPrinterPreview::PhysicalOffsetX()
{
    return NoPrinter() ? DefaultPrinterPhysicalOffSetX
                       : GetDeviceCaps(FPrinter->GetHandle(), PHYSICALOFFSETX);
}

Integer TPrinterPreview::PhysicalOffsetY()
{
    return NoPrinter() ? DefaultPrinterPhysicalOffSetY
                       : GetDeviceCaps(FPrinter->GetHandle(), PHYSICALOFFSETY);
}

Integer TPrinterPreview::GetFullPageWidth()
{
    // The offset counts twice because the right margin is taken to be as wide as the left. The
    // default sheet gives 4676 + 2 * 130 = 4936 pixels, about 209 mm.
    return GetPageWidth() + 2 * PhysicalOffsetX();
}

Integer TPrinterPreview::GetFullPageHeight()
{
    return GetPageHeight() + 2 * PhysicalOffsetY();
}

Integer TPrinterPreview::GetPixelsPerInchX()
{
    return NoPrinter() ? DefaultPrinterPixelsPerInchX
                       : GetDeviceCaps(FPrinter->GetHandle(), LOGPIXELSX);
}

Integer TPrinterPreview::GetPixelsPerInchY()
{
    return NoPrinter() ? DefaultPrinterPixelsPerInchY
                       : GetDeviceCaps(FPrinter->GetHandle(), LOGPIXELSY);
}

Integer TPrinterPreview::FontPixelsPerInch()
{
    if (NoPrinter())
        return DefaultPrinterPixelsPerInchX;
    return std::min(GetPixelsPerInchX(), GetPixelsPerInchY());
}

void TPrinterPreview::ShowProgress(Integer) {}

// ---- Recording -------------------------------------------------------------------------

// The last page gets the printable area as its frame, in the units its
// canvas records in, so that it plays back whole at any size (a frame from
// the drawing's extent would shrink a half-filled page).
void TPrinterPreview::MakePageCanvas()
{
    // Needs the new page already pushed. The metafile is a heap object of its own, so the canvas's
    // pointer to it survives when the vector grows.
    TMetafile* page = FPages.back().get();
    const bool none = NoPrinter();
    HDC reference = none ? nullptr : FPrinter->GetHandle();
    const Integer referenceX =
        none ? ScreenPixelsPerInch(LOGPIXELSX) : GetDeviceCaps(reference, LOGPIXELSX);
    const Integer referenceY =
        none ? ScreenPixelsPerInch(LOGPIXELSY) : GetDeviceCaps(reference, LOGPIXELSY);
    // The value is in hundredths of a millimetre, hence 2540 per inch. 4676 pixels at 600 per inch
    // give 19795, or 197.95 mm; with no printer and a 96-per-inch screen they give 123719,
    // matching a canvas that records in screen pixels.
    page->SetMMWidth(MulDiv(GetPageWidth(), 2540, referenceX));
    page->SetMMHeight(MulDiv(GetPageHeight(), 2540, referenceY));
    FCanvas = std::make_unique<TMetafileCanvas>(page, reference);
    // Font heights for the printer's resolution; the pixels per inch keeps
    // the height, so the size is written back.
    TFont* font = FCanvas->GetFont();
    // Read before the resolution changes, since the size depends on it. At 600 pixels per inch a
    // size of 10 ends up about 83 pixels high.
    const Integer size = font->GetSize();
    font->SetPixelsPerInch(FontPixelsPerInch());
    font->SetSize(size);
}

void TPrinterPreview::PreviewChanged()
{
    if (FPreviewer)
        FPreviewer->PrinterPreviewChanged();
}

void TPrinterPreview::BeginDoc()
{
    // The canvas of an unfinished document still points into FPages, so it is closed before the
    // pages are dropped.
    FCanvas.reset();
    FPages.clear();
    ++FDocumentNumber;
    FPages.push_back(std::make_unique<TMetafile>());
    MakePageCanvas();
    FPageNumber = 1;
    FAborted = false;
    FPrinting = true;
    if (FPreviewer) {
        FPreviewer->SetPageCount(1);
        FPreviewer->FPageIndex = 1;
    }
    PreviewChanged();
}

void TPrinterPreview::NewPage()
{
    FPages.push_back(std::make_unique<TMetafile>());
    FCanvas.reset(); // completes the previous page
    // The recorder asks for this once per document: here when a second page arrives, or in EndDoc
    // when there was just one.
    if (FPages.size() == 2 && FPreviewer)
        FPreviewer->UpdatePageSetup();
    MakePageCanvas();
    ++FPageNumber;
    // The page just opened is left out because it is still being recorded: opening page 3 reports
    // 2.
    if (FPreviewer)
        FPreviewer->SetPageCount(GetPageCount() - 1);
    OpenPreview();
    PreviewChanged();
}

void TPrinterPreview::EndDoc()
{
    FCanvas.reset();
    if (FPreviewer) {
        FPreviewer->SetPageCount(GetPageCount());
        if (GetPageCount() == 1)
            FPreviewer->UpdatePageSetup();
    }
    FPageNumber = -1;
    FPrinting = false;
    if (FPreviewer) {
        FPreviewer->SetOnPrinterSetupDialog(FOnPrinterSetupDialog);
        FPreviewer->SetOnPrinterSetupChanged(OnPrinterSetupChanged);
        FPreviewer->SetPrinterSetupOwner(FPrinterSetupOwner);
    }
    // The handlers serve one document: a following one that sets none hands empty ones to the box.
    // Without a box they are dropped here.
    FOnPrinterSetupDialog = nullptr;
    OnPrinterSetupChanged = nullptr;
    FPrinterSetupOwner = nullptr;
    OpenPreview();
    PreviewChanged();
}

void TPrinterPreview::OpenPreview()
{
    if (FPreviewer && FPreviewer->OnOpenPreviewer)
        FPreviewer->OnOpenPreviewer(this);
}

// ---- Playback and printing ----------------------------------------------------------------

void TPrinterPreview::DrawPage(TObject*, TCanvas* ACanvas, Integer PageNumber)
{
    if (PageNumber < 1 || PageNumber > GetPageCount())
        throw EListError(Format(SListIndexError, {PageNumber - 1}));
    // The rectangle comes from the printer as it is set now, not as it was at recording; after a
    // change of orientation an old page is stretched to the new area.
    ACanvas->StretchDraw(Rect(0, 0, GetPageWidth(), GetPageHeight()),
                         FPages[std::size_t(PageNumber - 1)].get());
}

void TPrinterPreview::Print()
{
    // Without this test the range 1 to 0 would still begin and end an empty document on the
    // printer.
    if (FPages.empty())
        return;
    PrintPages(1, GetPageCount());
}

void TPrinterPreview::PrintPages(Integer From, Integer To)
{
    // Declared outside the try block, so the global printer is put back after the catch block has
    // run, and also when BeginDoc itself throws.
    TInstalledPrinter installed(FPrinter.get());
    TPrinter* printer = Printer();
    printer->BeginDoc();
    try {
        for (Integer i = From; i <= To; ++i) {
            DrawPage(this, printer->GetCanvas(), i);
            // A new page is opened only between pages, so printing 2 to 4 makes two calls and
            // leaves no blank sheet at the end.
            if (i < To)
                printer->NewPage();
        }
        printer->EndDoc();
    } catch (...) {
        // No half document: the next BeginDoc would find the printer busy.
        if (printer->GetPrinting())
            printer->Abort();
        throw;
    }
}

// ---- The unit's recorder -------------------------------------------------------------------

namespace {

TPrinterPreview* UnitPrinterPreview = nullptr; // the preview window's, once made

} // namespace

TPrinterPreview* PrinterPreview()
{
    // A recorder installed earlier through SetPrinterPreview is returned as it is, without making
    // the window. Otherwise the recorder belongs to the new window's box, and the pointer kept
    // here is borrowed.
    if (!UnitPrinterPreview) {
        PreviewFormEh = new TPreviewFormEh(Application);
        UnitPrinterPreview = PreviewFormEh->PreviewEh1->GetPrinter();
    }
    return UnitPrinterPreview;
}

TPrinterPreview* SetPrinterPreview(TPrinterPreview* Value)
{
    // No ownership changes hands, so the caller can put the returned recorder back later. After
    // nullptr the next PrinterPreview() makes a window.
    return std::exchange(UnitPrinterPreview, Value);
}
