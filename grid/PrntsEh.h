#pragma once
// TVirtualPrinter: the printer a document producer draws on. The base class
// keeps no state and forwards every call to the platform printer
// (Printer()) at the moment of the call; a recorder derives from it and
// overrides all 28 operations. The global VirtualPrinter is where
// TPrintDBGridEh::Print goes: assign another object to redirect printing.
//
//   TVirtualPrinter* p = VirtualPrinter;
//   p->BeginDoc();                 // page 1
//   draw on p->GetCanvas();        // fetch it again after every NewPage
//   p->NewPage(); ... p->EndDoc();

#include "platform/devices/Printers.h"

class TVirtualPrinter : public TObject {
    STATION_CLASS(TVirtualPrinter, TObject)

public:
    TVirtualPrinter() = default;

    // ---- Virtual operations, in slot order -------------------------------------------------
    virtual bool GetAborted();
    virtual TCanvas* GetCanvas();
    virtual TPrinterCapabilities GetCapabilities();
    virtual TStrings* GetFonts();
    virtual HDC GetHandle();
    virtual Integer GetNumCopies();
    virtual TPrinterOrientation GetOrientation();
    virtual Integer GetPageHeight();
    virtual Integer GetPageWidth();
    virtual Integer GetPageNumber();
    virtual bool GetPrinting();
    virtual String GetTitle();
    // Printable size plus the unprintable offset on both sides.
    virtual Integer GetFullPageWidth();
    virtual Integer GetFullPageHeight();
    virtual Integer GetPrinterIndex();
    virtual TStrings* GetPrinters();
    virtual Integer GetPixelsPerInchX();
    virtual Integer GetPixelsPerInchY();
    virtual void SetPrinterIndex(Integer Value);
    virtual void SetNumCopies(Integer Value);
    virtual void SetOrientation(TPrinterOrientation Value);
    virtual void SetTitle(const String& Value);
    // Drops the document (no file, no job); outside one it raises EPrinter.
    virtual void Abort();
    virtual void BeginDoc();
    virtual void EndDoc();
    virtual void NewPage();
    virtual void GetPrinter(String& ADevice, String& ADriver, String& APort,
                            TDeviceMode& ADeviceMode);
    virtual void SetPrinter(const String& ADevice, const String& ADriver, const String& APort,
                            const TDeviceMode* ADeviceMode);
};

// Made when the program starts, freed when it ends.
extern TVirtualPrinter* VirtualPrinter;
