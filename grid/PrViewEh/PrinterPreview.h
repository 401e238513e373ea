#pragma once
// TPrinterPreview: a virtual printer that records a document instead of
// printing it. Every page is a TMetafile drawn with the metrics of the
// recorder's own printer (or, with no printer installed, of the default
// sheet below); a TPreviewBox shows the pages while they are recorded.
//
// | call     | pages                         | box's page count         |
// |----------|-------------------------------|--------------------------|
// | BeginDoc | old ones dropped, page 1 open | 1, page index 1          |
// | NewPage  | the open page completed, + 1  | the completed pages      |
// | EndDoc   | the open page completed       | all pages                |
//
// Abort only raises a flag: the producer polls GetAborted and ends the
// document, and the pages recorded so far stay viewable.

#include "grid/PrntsEh.h"

#include <memory>
#include <vector>

class TComponent;
class TMetafile;
class TMetafileCanvas;
class TPreviewBox;

// The sheet assumed when no printer is installed (600 dots per inch, A4-like).
inline constexpr Integer DefaultPrinterPhysicalOffSetX = 130;
inline constexpr Integer DefaultPrinterPhysicalOffSetY = 150;
inline constexpr Integer DefaultPrinterPageWidth = 4676;
inline constexpr Integer DefaultPrinterPageHeight = 6744;
inline constexpr Integer DefaultPrinterPixelsPerInchX = 600;
inline constexpr Integer DefaultPrinterPixelsPerInchY = 600;
inline constexpr Integer DefaultPrinterVerticalSizeMM = 285;
inline constexpr Integer DefaultPrinterHorizontalSizeMM = 198;

class TPrinterPreview : public TVirtualPrinter {
    STATION_CLASS(TPrinterPreview, TVirtualPrinter)

public:
    TPrinterPreview();
    ~TPrinterPreview() override;
    TPrinterPreview(const TPrinterPreview&) = delete;
    TPrinterPreview& operator=(const TPrinterPreview&) = delete;

    bool GetAborted() override { return FAborted; }
    // The open page's canvas; nullptr outside a document.
    TCanvas* GetCanvas() override;
    TPrinterCapabilities GetCapabilities() override;
    TStrings* GetFonts() override;
    HDC GetHandle() override;
    Integer GetNumCopies() override;
    TPrinterOrientation GetOrientation() override;
    Integer GetPageHeight() override;
    Integer GetPageWidth() override;
    Integer GetPageNumber() override { return FPageNumber; }
    bool GetPrinting() override { return FPrinting; }
    String GetTitle() override;
    Integer GetFullPageWidth() override;
    Integer GetFullPageHeight() override;
    Integer GetPrinterIndex() override;
    TStrings* GetPrinters() override;
    Integer GetPixelsPerInchX() override;
    Integer GetPixelsPerInchY() override;
    void SetPrinterIndex(Integer Value) override;
    void SetNumCopies(Integer Value) override;
    void SetOrientation(TPrinterOrientation Value) override;
    void SetTitle(const String& Value) override;
    void Abort() override { FAborted = true; }
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;
    void GetPrinter(String& ADevice, String& ADriver, String& APort,
                    TDeviceMode& ADeviceMode) override;
    void SetPrinter(const String& ADevice, const String& ADriver, const String& APort,
                    const TDeviceMode* ADeviceMode) override;
    // For descendants that show how far a document has come; nothing here.
    virtual void ShowProgress(Integer Percent);

    // The recorder's own printer (tests give it an output file).
    TPrinter* GetPropPrinter() const { return FPrinter.get(); }
    // The own printer lists no printer: the default sheet stands in.
    bool NoPrinter();
    // Physical offsets and LOGPIXELSX/Y of the own printer, or the defaults.
    Integer PhysicalOffsetX();
    Integer PhysicalOffsetY();
    // Pixels per inch that fonts are measured in: X, lowered to Y when smaller.
    Integer FontPixelsPerInch();

    TPreviewBox* GetPreviewer() const { return FPreviewer; }
    void SetPreviewer(TPreviewBox* Value) { FPreviewer = Value; }
    // Handed to the box at EndDoc: it replaces the box's printer setup dialog.
    void SetOnPrinterSetupDialog(TNotifyEvent Value) { FOnPrinterSetupDialog = Value; }
    // Handed to the box at EndDoc as the component the setup belongs to.
    void SetPrinterSetupOwner(TComponent* Value) { FPrinterSetupOwner = Value; }
    // Handed to the box at EndDoc: called after its own setup dialog was
    // confirmed.
    TNotifyEvent OnPrinterSetupChanged;

    Integer GetPageCount() const { return static_cast<Integer>(FPages.size()); }
    // Counts the documents begun: a page's number and this name its drawing.
    Cardinal GetDocumentNumber() const { return FDocumentNumber; }
    // Asks the box to show itself (its OnOpenPreviewer).
    void OpenPreview();
    // Plays page PageNumber (from 1) over the printable area at (0, 0) of
    // ACanvas, in the units the page was recorded in. EListError outside
    // 1 .. page count.
    void DrawPage(TObject* Sender, TCanvas* ACanvas, Integer PageNumber);
    // All pages to the own printer, installed as the global printer for the
    // duration. Nothing without pages.
    void Print();
    // Pages From .. To to the global printer, which is the own printer for
    // the duration; a failure drops the half-printed document. The global
    // printer is back as it was on every exit.
    void PrintPages(Integer From, Integer To);

private:
    void MakePageCanvas();
    void PreviewChanged();

    std::unique_ptr<TPrinter> FPrinter;                // own printer
    std::vector<std::unique_ptr<TMetafile>> FPages;    // page 1 first
    std::unique_ptr<TMetafileCanvas> FCanvas;          // the open page's; none outside a document
    TPreviewBox* FPreviewer = nullptr;                 // borrowed: the box owns the recorder
    TNotifyEvent FOnPrinterSetupDialog;
    TComponent* FPrinterSetupOwner = nullptr;          // until EndDoc hands it on
    Integer FPageNumber = 0;                           // 1 after BeginDoc, -1 after EndDoc
    bool FAborted = false;
    bool FPrinting = false;
    Cardinal FDocumentNumber = 0;
};

// Installs a printer as the global one (Printer()) and puts the previous
// one, perhaps none, back on every exit.
class TInstalledPrinter {
public:
    explicit TInstalledPrinter(TPrinter* Own) : FPrevious(::SetPrinter(Own)) {}
    ~TInstalledPrinter() { ::SetPrinter(FPrevious); }
    TInstalledPrinter(const TInstalledPrinter&) = delete;
    TInstalledPrinter& operator=(const TInstalledPrinter&) = delete;

private:
    TPrinter* FPrevious;
};

// The recorder that TPrintDBGridEh::Preview records into: the preview
// window's, made with the window on the first call.
TPrinterPreview* PrinterPreview();
// Installs another recorder as PrinterPreview()'s; returns the previous one.
TPrinterPreview* SetPrinterPreview(TPrinterPreview* Value);
