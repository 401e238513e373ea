#pragma once
// The preview in tests: the switch that stands for a machine without
// printers, held for a test; pages recorded with a marker text each.

#include "grid/PrViewEh.h"
#include "platform/devices/Printers.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Conversions.h"

// Lists no printer for the objects made while it lives (restores the switch).
class TNoPrinters {
public:
    TNoPrinters() : FBefore(SetPrinterListEmptyForTests(true)) {}
    ~TNoPrinters() { SetPrinterListEmptyForTests(FBefore); }
    TNoPrinters(const TNoPrinters&) = delete;
    TNoPrinters& operator=(const TNoPrinters&) = delete;

private:
    bool FBefore;
};

// Draws "Page n" on each page of a document of Pages pages on Target.
template <class TTarget> void DrawNumberedPages(TTarget& Target, Integer Pages)
{
    Target.BeginDoc();
    for (Integer i = 1; i <= Pages; ++i) {
        TCanvas* canvas = Target.GetCanvas();
        canvas->GetFont()->SetName("DejaVu Sans");
        canvas->GetFont()->SetSize(14);
        canvas->TextOut(200, 300, "Page " + IntToStr(i) + " of the recording");
        canvas->TextOut(200, 600, "Second line " + IntToStr(i * 11));
        if (i < Pages)
            Target.NewPage();
    }
    Target.EndDoc();
}
