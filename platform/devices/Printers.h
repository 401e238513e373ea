#pragma once
// TPrinter: the printer object, and the global printer behind Printer().
//
//   TPrinter* p = Printer();
//   p->SetTitle("Records");
//   p->BeginDoc();                      // page 1 begins
//   p->GetCanvas()->TextOut(0, 0, "x"); // device pixels of the printable area
//   p->NewPage();                       // fetch the canvas again: one per page
//   p->EndDoc();
//
// The list of printers holds the printers installed in CUPS, then the PDF
// printer (PdfPrinterName), which writes a PDF file (SetOutputFileName). The
// default printer is CUPS's default when a printer is installed, the PDF
// printer otherwise. Every document is drawn into a PDF file first: EndDoc
// renames it to the output file (PDF printer) or hands it to CUPS, so that
// Abort leaves nothing behind and nothing reaches the paper.
//
// Geometry is in device pixels at the printer's resolution (the PDF printer:
// 600 dots per inch, no unprintable margins); device (0, 0) is the top-left
// corner of the printable area, as GetDeviceCaps(Handle, PHYSICALOFFSETX/Y)
// tells. Geometry may be asked before BeginDoc.
//
// | state       | Printing | PageNumber | Canvas / Handle                       |
// |-------------|----------|------------|---------------------------------------|
// | idle        | false    | 0          | an information context: measures, draws nothing |
// | BeginDoc    | true     | 1          | the page's canvas on the document's DC |
// | NewPage     | true     | + 1        | a new canvas object, the same DC      |
// | EndDoc      | false    | 0          | back to the information context        |
// | Abort       | false    | 0          | as EndDoc; Aborted stays true until the next BeginDoc |

#include "platform/classes/Published.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/System.h"

#include <memory>

// ---- Texts -------------------------------------------------------------------

inline constexpr const char* SPrinting = "Printing in progress";
inline constexpr const char* SNotPrinting = "Printer is not currently printing";
inline constexpr const char* SInvalidPrinter = "Printer selected is not valid";
inline constexpr const char* SNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr const char* SPrinterIndexError = "Printer index out of range";
inline constexpr const char* SPrinterFileError = "Cannot create file %s";
inline constexpr const char* SPrinterWriteError = "Cannot write file %s: %s";
inline constexpr const char* SPrinterJobError = "Cannot print on %s: %s";

// The PDF printer's name in Printers (CUPS names hold no blank, so it never
// clashes with an installed queue), its driver and port.
inline constexpr const char* PdfPrinterName = "PDF file";
inline constexpr const char* PdfPrinterDriver = "PDF";
inline constexpr const char* PdfPrinterPort = "FILE:";
inline constexpr const char* CupsPrinterDriver = "CUPS";

// ---- The device mode ---------------------------------------------------------

// dmFields: which members of a TDeviceMode hold a value.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLLATE = 0x00008000;

inline constexpr SmallInt DMORIENT_PORTRAIT = 1;
inline constexpr SmallInt DMORIENT_LANDSCAPE = 2;

// dmPaperSize: the usual paper numbers (others are accepted too).
inline constexpr SmallInt DMPAPER_LETTER = 1;
inline constexpr SmallInt DMPAPER_TABLOID = 3;
inline constexpr SmallInt DMPAPER_LEGAL = 5;
inline constexpr SmallInt DMPAPER_EXECUTIVE = 7;
inline constexpr SmallInt DMPAPER_A3 = 8;
inline constexpr SmallInt DMPAPER_A4 = 9;
inline constexpr SmallInt DMPAPER_A5 = 11;
inline constexpr SmallInt DMPAPER_USER = 256; // dmPaperWidth x dmPaperLength

inline constexpr SmallInt DMCOLLATE_FALSE = 0;
inline constexpr SmallInt DMCOLLATE_TRUE = 1;

// What a printer is set to. GetPrinter fills every member and flags all but
// the paper's width and length, which it flags only for DMPAPER_USER;
// SetPrinter applies the flagged members. A paper the printer does not know
// is ignored.
struct TDeviceMode {
    String dmDeviceName;
    DWORD dmFields = 0; // DM_* of the members that hold a value
    SmallInt dmOrientation = DMORIENT_PORTRAIT;
    SmallInt dmPaperSize = DMPAPER_A4; // DMPAPER_*
    SmallInt dmPaperLength = 0;        // tenths of a millimetre, portrait
    SmallInt dmPaperWidth = 0;         // tenths of a millimetre, portrait
    SmallInt dmCopies = 1;             // 1 .. 9999
    SmallInt dmPrintQuality = 0;       // dots per inch (read only)
    SmallInt dmCollate = DMCOLLATE_TRUE;
};
using DEVMODE = TDeviceMode;

// ---- The printer -------------------------------------------------------------

STATION_ENUM(TPrinterOrientation, poPortrait, poLandscape)
STATION_ENUM(TPrinterCapability, pcCopies, pcOrientation, pcCollation)
using TPrinterCapabilities = TSet<TPrinterCapability, 8>;

class TPrinterCanvas;
struct TPrinterData;

class TPrinter : public TObject {
    STATION_CLASS(TPrinter, TObject)

public:
    TPrinter();
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // ---- The document -------------------------------------------------------
    // Raises EPrinter SPrinting while printing, SPrinterFileError when the
    // PDF file cannot be made (with the reason: the file rule's, Files.h),
    // SInvalidPrinter when the printer refuses.
    void BeginDoc();
    // Raise EPrinter SNotPrinting outside a document, SPrinterWriteError
    // (the document dropped) when the disk has refused its bytes.
    void NewPage();
    // Finishes the file: renamed to the output file, or handed to CUPS
    // (EPrinter SPrinterJobError when CUPS refuses it; the job is gone then).
    // A write the disk refused (full, a size limit) raises
    // SPrinterWriteError with the system's reason; the earlier file stays.
    void EndDoc();
    // Drops the document: no file, no job.
    void Abort();
    bool GetAborted() const { return FAborted; }
    bool GetPrinting() const { return FPrinting; }
    Integer GetPageNumber() const { return FPageNumber; }
    // The page's canvas while printing (a new object per page: fetch it again
    // after NewPage), else a canvas on the information context whose drawing
    // raises EPrinter SNotPrinting. Owned by the printer.
    TCanvas* GetCanvas();
    // The document's DC while printing, else the information context.
    HDC GetHandle();

    // ---- The printer and its settings ---------------------------------------
    // The installed printers, then the PDF printer.
    TStrings* GetPrinters();
    // Selects by index; -1 selects the default printer. Raises EPrinter
    // SPrinterIndexError outside -1 .. count - 1, SPrinting while printing.
    // The settings go back to the new printer's own.
    Integer GetPrinterIndex();
    void SetPrinterIndex(Integer Value);
    // Re-reads the installed printers; the selection stays when its printer
    // is still there.
    void Refresh();
    String GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    // Copies are kept within 1 .. 9999.
    Integer GetCopies();
    void SetCopies(Integer Value);
    TPrinterOrientation GetOrientation();
    void SetOrientation(TPrinterOrientation Value);
    TPrinterCapabilities GetCapabilities();
    // Font families (empty without a GUI application).
    TStrings* GetFonts();
    // Printable area, device pixels.
    Integer GetPageWidth();
    Integer GetPageHeight();

    // The selected printer's name, driver (CupsPrinterDriver or
    // PdfPrinterDriver), port (its location, PdfPrinterPort) and settings.
    void GetPrinter(String& ADevice, String& ADriver, String& APort, TDeviceMode& ADeviceMode);
    // Selects the printer named ADevice (driver and port are not needed to
    // find it), then applies the flagged members of ADeviceMode (nullptr:
    // the printer's own settings). Raises EPrinter SInvalidPrinter for a
    // name not in Printers, SPrinting while printing.
    void SetPrinter(const String& ADevice, const String& ADriver, const String& APort,
                    const TDeviceMode* ADeviceMode);

    // ---- The PDF printer's file ---------------------------------------------
    // The file the PDF printer writes; "" writes "<Title>.pdf" (numbered when
    // it exists) in the user's documents folder.
    String GetOutputFileName() const { return FOutputFileName; }
    void SetOutputFileName(const String& Value);
    // The file of the current or last document of the PDF printer.
    String GetPrintedFileName() const { return FPrintedFileName; }

private:
    friend class TPrinterCanvas;
    // Raises EPrinter SNotPrinting (Printing expected) or SPrinting.
    void CheckPrinting(bool Value) const;
    // The settings changed: the information context goes (the idle canvas
    // lets go of it first) and is made again when asked for.
    void ReleaseInfoContext();
    void NewPageCanvas();
    void FinishDocument(bool Keep);

    std::unique_ptr<TPrinterData> FData;    // the devices and the document (Qt)
    std::unique_ptr<TStringList> FPrinters; // filled on first use
    std::unique_ptr<TStringList> FFonts;
    std::unique_ptr<TPrinterCanvas> FIdleCanvas; // on the information context
    std::unique_ptr<TPrinterCanvas> FPageCanvas; // the page's, while printing
    String FTitle;
    String FOutputFileName;
    String FPrintedFileName;
    Integer FPageNumber = 0; // 1 after BeginDoc, + 1 per NewPage, 0 outside a document
    bool FPrinting = false;
    bool FAborted = false;
};

// The global printer, made on first use and freed at exit (or with the
// application object). SetPrinter installs another one and returns the one
// it replaces (nullptr when none was made yet); an installed printer stays
// its caller's, and a printer that is freed while installed uninstalls
// itself, so that Printer() falls back on the global one.
TPrinter* Printer();
TPrinter* SetPrinter(TPrinter* NewPrinter);

// For tests of a machine without printers: while on, a list of printers read
// from then on (a new TPrinter's, or Refresh) is empty, the PDF printer
// included, so that the printer raises EPrinter SNoDefaultPrinter wherever
// it needs a device. Returns the previous setting.
bool SetPrinterListEmptyForTests(bool Value);
