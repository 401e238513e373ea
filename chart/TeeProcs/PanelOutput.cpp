// A panel drawn somewhere other than its window: bitmaps, metafiles, the
// clipboard, files and the printer. Every way draws through Draw,
// unbuffered, straight onto the target.
//
// What a drawing changes and gets back on every way out:
//
//   step                what changes                  restored
//   NonBufferDraw       BufferedDisplay, keep-buffer  both; one invalidate
//   DrawToMetaCanvas    Metafiling                    cleared
//   PrintPartialCanvas  mapping mode, clip, Printing  all three
//   PrintOrientation    the printer's orientation     the old one
//   PrintPages          the current page              the old one
//
// Paint does nothing while Printing, so a Printing left set would keep the
// chart from ever painting again.

#include "chart/TeeProcs/Panel.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "platform/controls/Clipbrd.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"

#include <utility>

namespace {

// Runs a restoring step when the scope ends, also by an exception.
template <typename F> class TOnExit {
public:
    explicit TOnExit(F Step) : FStep(std::move(Step)) {}
    // A destructor is noexcept by default, so a step that throws ends the program instead of
    // reaching the caller. Steps passed in here must keep their own failures.
    ~TOnExit() { FStep(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    F FStep;
};

// The window and viewport of a DC, put back as they were.
class TSavedMapping {
public:
    explicit TSavedMapping(HDC DC) : FDC(DC)
    {
        FMode = GetMapMode(DC);
        GetWindowOrgEx(DC, &FWindowOrg);
        GetWindowExtEx(DC, &FWindowExt);
        GetViewportOrgEx(DC, &FViewportOrg);
        GetViewportExtEx(DC, &FViewportExt);
    }
    ~TSavedMapping()
    {
        SetMapMode(FDC, FMode);
        // The fixed mapping modes ignore calls that set extents, so those are restored only for
        // the two scalable modes. The mode has to be back first, and under MM_ISOTROPIC the window
        // extent must precede the viewport extent, which the system adjusts to fit it.
        if (FMode == MM_ISOTROPIC || FMode == MM_ANISOTROPIC) {
            SetWindowExtEx(FDC, FWindowExt.cx, FWindowExt.cy, nullptr);
            SetViewportExtEx(FDC, FViewportExt.cx, FViewportExt.cy, nullptr);
        }
        SetWindowOrgEx(FDC, FWindowOrg.X, FWindowOrg.Y, nullptr);
        SetViewportOrgEx(FDC, FViewportOrg.X, FViewportOrg.Y, nullptr);
    }
    TSavedMapping(const TSavedMapping&) = delete;
    TSavedMapping& operator=(const TSavedMapping&) = delete;

private:
    HDC FDC;
    int FMode = MM_TEXT;
    POINT FWindowOrg{}, FViewportOrg{};
    SIZE FWindowExt{}, FViewportExt{};
};

// m(S, T, q): the chart takes 70 % of side S and is centred along T.
Integer ProportionalMargin(double S, double T, double Q, double K)
{
    if (T <= 0)
        return 15;
    // Splits the free percentage of T between two equal margins. With S = 2000, T = 3000, Q = 0.5
    // and K = 1 the chart takes 700 of the 3000; the free 76.67 % rounds to 77, and the integer
    // division leaves 38 for each side.
    return Integer(Round(100.0 * (T - 0.7 * S * Q * K) / T)) / 2;
}

Integer PercentOf(Integer Extent, Integer Percent)
{
    return Integer(Round(double(Extent) * Percent / 100.0));
}

} // namespace

// ---- Image output ----------------------------------------------------------------------

void TCustomTeePanel::NonBufferDraw(TCanvas* Canvas, const TRect& R)
{
    // Keep-buffer brackets both switches of BufferedDisplay: it is set before buffering goes off
    // and cleared only once the old value is back. A canvas that is no TTeeCanvas3D gets neither
    // the flag nor the repaint.
    const bool buffered = GetBufferedDisplay();
    auto* gdi = dynamic_cast<TTeeCanvas3D*>(FCanvas3D.get());
    if (gdi)
        gdi->SetKeepBuffer(true);
    const TOnExit restore([&] {
        SetBufferedDisplay(buffered);
        if (gdi) {
            gdi->SetKeepBuffer(false);
            Invalidate();
        }
    });
    SetBufferedDisplay(false);
    Draw(Canvas, R);
}

void TCustomTeePanel::DrawToMetaCanvas(TCanvas* Canvas, const TRect& R)
{
    // The guard outlives the call below, so NonBufferDraw puts its own state back while Metafiling
    // is still set.
    FCanvas3D->SetMetafiling(true);
    const TOnExit clear([this] { FCanvas3D->SetMetafiling(false); });
    NonBufferDraw(Canvas, R);
}

std::unique_ptr<TBitmap> TCustomTeePanel::TeeCreateBitmap(TColor BackColour, const TRect& R,
                                                          TPixelFormat PixelFormat)
{
    auto bitmap = std::make_unique<TBitmap>();
    // A canvas that supports full rotation gets 24 bits whatever PixelFormat the caller passed.
    bitmap->SetPixelFormat(FCanvas3D->GetSupportsFullRotation() ? pf24bit : PixelFormat);
    TeeSetBitmapSize(bitmap.get(), R.Right - R.Left, R.Bottom - R.Top);
    if (BackColour != clWhite) {
        TCanvas* canvas = bitmap->GetCanvas();
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(BackColour);
        canvas->FillRect(R);
    }
    NonBufferDraw(bitmap->GetCanvas(), R);
    return bitmap;
}

std::unique_ptr<TBitmap> TCustomTeePanel::TeeCreateBitmap()
{
    return TeeCreateBitmap(GetColor(), GetRectangle(), pfDevice);
}

void TCustomTeePanel::SaveToBitmapFile(const String& FileName, const TRect& R)
{
    TeeCreateBitmap(clWhite, R, pfDevice)->SaveToFile(FileName);
}

void TCustomTeePanel::SaveToBitmapFile(const String& FileName)
{
    SaveToBitmapFile(FileName, GetRectangle());
}

std::unique_ptr<TMetafile> TCustomTeePanel::TeeCreateMetafile(bool Enhanced, const TRect& R)
{
    auto metafile = std::make_unique<TMetafile>();
    // An empty or reversed R still gives a metafile of at least 1 by 1.
    metafile->SetWidth(Max(1, R.Right - R.Left));
    metafile->SetHeight(Max(1, R.Bottom - R.Top));
    metafile->SetEnhanced(Enhanced);
    {
        // Declared after the metafile, so it is freed first even when the drawing throws.
        TMetafileCanvas canvas(metafile.get(), nullptr);
        DrawToMetaCanvas(&canvas, R);
    } // freeing the canvas completes the metafile
    return metafile;
}

void TCustomTeePanel::SaveToMetafileRect(bool Enhanced, const String& FileName, const TRect& R)
{
    // The drawing is finished before the file is touched, so one that throws leaves a file of that
    // name as it was.
    const std::unique_ptr<TMetafile> metafile = TeeCreateMetafile(Enhanced, R);
    SaveStreamToFile(FileName, [&](TStream& stream) { metafile->SaveToStream(&stream); });
}

void TCustomTeePanel::SaveToMetafile(const String& FileName)
{
    SaveToMetafileRect(false, FileName, GetRectangle());
}

void TCustomTeePanel::SaveToMetafileEnh(const String& FileName)
{
    SaveToMetafileRect(true, FileName, GetRectangle());
}

void TCustomTeePanel::CopyToClipboardBitmap(const TRect& R)
{
    // The bitmap is a temporary that dies with this statement; its pointer is good only during
    // Assign.
    Clipboard()->Assign(TeeCreateBitmap(clWhite, R, pfDevice).get());
}

void TCustomTeePanel::CopyToClipboardBitmap()
{
    CopyToClipboardBitmap(GetRectangle());
}

void TCustomTeePanel::CopyToClipboardMetafile(bool Enhanced, const TRect& R)
{
    Clipboard()->Assign(TeeCreateMetafile(Enhanced, R).get());
}

void TCustomTeePanel::CopyToClipboardMetafile(bool Enhanced)
{
    CopyToClipboardMetafile(Enhanced, GetRectangle());
}

// ---- Printing -----------------------------------------------------------------------------

void TCustomTeePanel::Print()
{
    // The rectangle is worked out before PrintRect opens the document, so a failure while
    // measuring the page leaves no print job behind.
    PrintRect(ChartPrintRect());
}

void TCustomTeePanel::PrintPortrait()
{
    PrintOrientation(poPortrait);
}

void TCustomTeePanel::PrintLandscape()
{
    PrintOrientation(poLandscape);
}

void TCustomTeePanel::PrintOrientation(TPrinterOrientation Orientation)
{
    TPrinter* printer = Printer();
    const TPrinterOrientation old = printer->GetOrientation();
    // Has to come before Print, whose margins are percentages of the page width and height read
    // from the printer at that moment.
    printer->SetOrientation(Orientation);
    try {
        Print();
    } catch (...) {
        printer->SetOrientation(old);
        throw;
    }
    // Outside any destructor, so a failure to set the old orientation reaches the caller as an
    // exception.
    printer->SetOrientation(old);
}

void TCustomTeePanel::PrintDocument(const std::function<void(TPrinter* Printer)>& Pages)
{
    // Brackets Pages with BeginDoc and EndDoc. The title is set before the document begins, and a
    // panel without a name leaves the printer's title alone.
    TPrinter* printer = Printer();
    if (!GetName().empty())
        printer->SetTitle(GetName());
    printer->BeginDoc();
    try {
        Pages(printer);
    } catch (...) {
        // A failed page cancels the job; EndDoc follows only if the printer still reports that it
        // is printing. The first exception is the one passed on.
        printer->Abort();
        if (printer->GetPrinting())
            printer->EndDoc();
        throw;
    }
    // Outside the try block, so an EndDoc that throws is not answered with Abort.
    printer->EndDoc();
}

void TCustomTeePanel::PrintRect(const TRect& R)
{
    PrintDocument([&](TPrinter*) { PrintPartial(R); });
}

void TCustomTeePanel::PrintPartial(const TRect& R)
{
    PrintPartialCanvas(Printer()->GetCanvas(), R);
}

void TCustomTeePanel::CalcMetaBounds(TRect& R, const TRect& Bounds, Integer& WinWidth,
                                     Integer& WinHeight, Integer& ViewWidth, Integer& ViewHeight)
{
    // R comes in device units and leaves in window units, so its size is taken before it is
    // rescaled below.
    ViewWidth = R.Right - R.Left;
    ViewHeight = R.Bottom - R.Top;
    const Integer bw = Bounds.Right - Bounds.Left;
    const Integer bh = Bounds.Bottom - Bounds.Top;
    // FPrintResolution is a percentage taken off the panel's size: 0 keeps a 700 wide panel at 700
    // units, -100 gives 1400, and 100 gives 0, which prints nothing. More units on the same paper
    // make the chart's details smaller.
    WinWidth = bw - MulDiv(bw, FPrintResolution, 100);
    WinHeight = bh - MulDiv(bh, FPrintResolution, 100);
    // Nothing maps onto an empty target, nor from a panel shrunk to nothing.
    if (ViewWidth <= 0 || ViewHeight <= 0 || WinWidth <= 0 || WinHeight <= 0) {
        WinWidth = WinHeight = ViewWidth = ViewHeight = 0;
        return;
    }
    // Converts so that the mapping lands on the original place. For R from 300 to 1700 and a
    // window of 700, the view is 1400 and R becomes 150 to 850; each unit then covers two device
    // pixels, and 150 is again 300.
    R.Left = MulDiv(R.Left, WinWidth, ViewWidth);
    R.Right = MulDiv(R.Right, WinWidth, ViewWidth);
    R.Top = MulDiv(R.Top, WinHeight, ViewHeight);
    R.Bottom = MulDiv(R.Bottom, WinHeight, ViewHeight);
}

void TCustomTeePanel::PrintPartialCanvas(TCanvas* Canvas, const TRect& R)
{
    TRect r = OrientRectangle(R);
    Integer winWidth = 0, winHeight = 0, viewWidth = 0, viewHeight = 0;
    CalcMetaBounds(r, GetRectangle(), winWidth, winHeight, viewWidth, viewHeight);
    // CalcMetaBounds zeroes all four sizes together, so testing the widths is enough. Returning
    // here leaves the DC untouched and does not fire OnBeforePrint.
    if (winWidth == 0 || viewWidth == 0)
        return;
    const HDC dc = Canvas->GetHandle();
    // The guards unwind in reverse: first the clip, then Printing, and last the mapping, so the
    // clip is removed under the same mapping it was set in.
    const TSavedMapping mapping(dc);
    // The mode must be set before the extents, which the fixed modes would ignore.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, winWidth, winHeight, nullptr);
    SetViewportExtEx(dc, viewWidth, viewHeight, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);

    FPrinting = true;
    const TOnExit printed([this] { FPrinting = false; });
    const bool clip = CanClip();
    if (clip)
        ClipCanvas(Canvas, r);
    const TOnExit unclip([&] {
        if (clip)
            UnClipCanvas(Canvas);
    });
    // The handler runs with mapping, clip and Printing already in place and gets the rectangle in
    // window units, not in device pixels.
    if (OnBeforePrint)
        OnBeforePrint(this, Canvas, r);
    DrawToMetaCanvas(Canvas, r);
}

TRect TCustomTeePanel::ChartPrintRect()
{
    // Overwrites the stored print margins, so they follow the panel's current shape at each call.
    if (FPrintProportional)
        SetPrintMargins(CalcProportionalMargins());
    TPrinter* printer = Printer();
    const Integer pw = printer->GetPageWidth();
    const Integer ph = printer->GetPageHeight();
    // Margins 0 to 3 are left, top, right and bottom, in percent of the page. On a page 2000 wide,
    // 15 at both sides gives 300 to 1700.
    return TRect{PercentOf(pw, FPrintMargins[0]), PercentOf(ph, FPrintMargins[1]),
                 pw - PercentOf(pw, FPrintMargins[2]), ph - PercentOf(ph, FPrintMargins[3])};
}

TRect TCustomTeePanel::CalcProportionalMargins()
{
    const TRect bounds = GetRectangle();
    const double w = bounds.Right - bounds.Left;
    const double h = bounds.Bottom - bounds.Top;
    double pw = 0, ph = 0, k = 1;
    try {
        TPrinter* printer = Printer();
        pw = printer->GetPageWidth();
        ph = printer->GetPageHeight();
        const HDC dc = printer->GetHandle();
        const Integer ppiY = GetDeviceCaps(dc, LOGPIXELSY);
        k = ppiY > 0 ? double(GetDeviceCaps(dc, LOGPIXELSX)) / ppiY : 1;
    } catch (const EPrinter&) {
        // Without a usable printer the screen stands in for the page, with square pixels.
        pw = GetSystemMetrics(SM_CXSCREEN);
        ph = GetSystemMetrics(SM_CYSCREEN);
        k = 1;
    }
    // Checked before the divisions by w and h below.
    if (w <= 0 || h <= 0)
        return TRect{15, 15, 15, 15};
    // The longer side of the chart gets fixed margins of 15, which leaves it 70 % of the page; the
    // other pair follows from the shape. A 400 by 200 panel on a 2000 by 3000 page with k = 1
    // gives 15, 38, 15, 38.
    if (h < w) {
        const Integer m = ProportionalMargin(pw, ph, h / w, k);
        return TRect{15, m, 15, m};
    }
    const Integer m = ProportionalMargin(ph, pw, w / h, k);
    return TRect{m, 15, m, 15};
}
