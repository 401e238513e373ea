// The virtual printer's base: every call goes to the platform printer.

#include "grid/PrntsEh.h"

bool TVirtualPrinter::GetAborted() { return Printer()->GetAborted(); }
TCanvas* TVirtualPrinter::GetCanvas() { return Printer()->GetCanvas(); }
TPrinterCapabilities TVirtualPrinter::GetCapabilities() { return Printer()->GetCapabilities(); }
TStrings* TVirtualPrinter::GetFonts() { return Printer()->GetFonts(); }
HDC TVirtualPrinter::GetHandle() { return Printer()->GetHandle(); }
Integer TVirtualPrinter::GetNumCopies() { return Printer()->GetCopies(); }
TPrinterOrientation TVirtualPrinter::GetOrientation() { return Printer()->GetOrientation(); }
Integer TVirtualPrinter::GetPageHeight() { return Printer()->GetPageHeight(); }
Integer TVirtualPrinter::GetPageWidth() { return Printer()->GetPageWidth(); }
Integer TVirtualPrinter::GetPageNumber() { return Printer()->GetPageNumber(); }
bool TVirtualPrinter::GetPrinting() { return Printer()->GetPrinting(); }
String TVirtualPrinter::GetTitle() { return Printer()->GetTitle(); }

Integer TVirtualPrinter::GetFullPageWidth()
{
    // The offset is the unprintable strip at the left edge, and doubling it takes the right strip
    // to be equally wide: 4800 printable pixels with an offset of 100 give 5000. Both values come
    // through virtual getters, so a derived printer that overrides those changes this result too.
    return GetPageWidth() + 2 * GetDeviceCaps(GetHandle(), PHYSICALOFFSETX);
}

Integer TVirtualPrinter::GetFullPageHeight()
{
    // The same sum for the height, with the top offset counted twice: 6800 and 100 give 7000.
    return GetPageHeight() + 2 * GetDeviceCaps(GetHandle(), PHYSICALOFFSETY);
}

Integer TVirtualPrinter::GetPrinterIndex() { return Printer()->GetPrinterIndex(); }
TStrings* TVirtualPrinter::GetPrinters() { return Printer()->GetPrinters(); }
// Asks the device context of GetHandle, so an override of that alone already redirects both
// resolutions.
Integer TVirtualPrinter::GetPixelsPerInchX() { return GetDeviceCaps(GetHandle(), LOGPIXELSX); }
Integer TVirtualPrinter::GetPixelsPerInchY() { return GetDeviceCaps(GetHandle(), LOGPIXELSY); }
void TVirtualPrinter::SetPrinterIndex(Integer Value) { Printer()->SetPrinterIndex(Value); }
void TVirtualPrinter::SetNumCopies(Integer Value) { Printer()->SetCopies(Value); }
void TVirtualPrinter::SetOrientation(TPrinterOrientation Value) { Printer()->SetOrientation(Value); }
void TVirtualPrinter::SetTitle(const String& Value) { Printer()->SetTitle(Value); }
void TVirtualPrinter::Abort() { Printer()->Abort(); }
void TVirtualPrinter::BeginDoc() { Printer()->BeginDoc(); }
void TVirtualPrinter::EndDoc() { Printer()->EndDoc(); }
void TVirtualPrinter::NewPage() { Printer()->NewPage(); }

void TVirtualPrinter::GetPrinter(String& ADevice, String& ADriver, String& APort,
                                 TDeviceMode& ADeviceMode)
{
    Printer()->GetPrinter(ADevice, ADriver, APort, ADeviceMode);
}

void TVirtualPrinter::SetPrinter(const String& ADevice, const String& ADriver,
                                 const String& APort, const TDeviceMode* ADeviceMode)
{
    Printer()->SetPrinter(ADevice, ADriver, APort, ADeviceMode);
}

// Null until the unit object below is constructed; static constructors in other source files may
// run before that and must not count on it.
TVirtualPrinter* VirtualPrinter = nullptr;

namespace {
// The unit's start and end: the global object lives as long as the program.
struct TVirtualPrinterUnit {
    TVirtualPrinterUnit() { VirtualPrinter = new TVirtualPrinter(); }
    ~TVirtualPrinterUnit()
    {
        // Deletes whatever object the global holds at exit, not necessarily the one made above.
        // Code that redirects printing must therefore put the first object back before the program
        // ends, or leave a heap object that nobody else frees.
        delete VirtualPrinter;
        VirtualPrinter = nullptr;
    }
} VirtualPrinterUnit;
} // namespace
