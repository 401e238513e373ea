// TCustomControl and TGraphicControl: controls that paint themselves on a
// canvas, and the device contexts control canvases get.

#include "platform/controls/CustomControl.h"

#include "platform/controls/WinInternal_p.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <vector>

// Gives windowed and graphic controls a canvas of their own and binds it to the DC being painted
// while Paint runs. A windowed control binds in PaintWindow, a graphic one straight in WMPaint.
// Constructors enter the canvas in one shared list and destructors take it out, so that
// FreeCanvasesOfWindow can find the canvases holding a DC of a given window.
STATION_MESSAGE_MAP_BEGIN(TCustomControl)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TGraphicControl)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE_MAP_END

namespace {

std::vector<TControlCanvas*>& LiveCanvases()
{
    static std::vector<TControlCanvas*> canvases;
    return canvases;
}

HDC ControlCanvasGetDC(TControl* Control, HWND& Window)
{
    // Window is filled in by reference, since ReleaseDC needs it together with the DC.
    return Control->GetDeviceContext(Window);
}

void ControlCanvasReleaseDC(HWND Window, HDC DC)
{
    ReleaseDC(Window, DC);
}

// Paints with the canvas bound to a DC for the length of a scope.
class TCanvasBinding {
public:
    TCanvasBinding(TControlCanvas* Canvas, HDC DC) : FCanvas(Canvas)
    {
        FCanvas->Lock();
        FCanvas->SetHandle(DC);
    }
    // Runs even when Paint throws, so the canvas never keeps a DC past its paint; the steps undo
    // the constructor's in reverse.
    ~TCanvasBinding()
    {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    }
    // A copy would unbind and unlock a second time.
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TControlCanvas* FCanvas;
};

} // namespace

namespace StationWin {

void InstallCanvasHooks()
{
    // The static's initialiser runs once; later calls change nothing.
    static const bool installed = [] {
        TControlCanvasHooks hooks;
        hooks.GetDC = &ControlCanvasGetDC;
        hooks.ReleaseDC = &ControlCanvasReleaseDC;
        SetControlCanvasHooks(hooks);
        return true;
    }();
    (void)installed;
}

void RegisterControlCanvas(TControlCanvas* Canvas)
{
    LiveCanvases().push_back(Canvas);
}

void UnregisterControlCanvas(TControlCanvas* Canvas)
{
    std::erase(LiveCanvases(), Canvas);
}

void FreeCanvasesOfWindow(HWND Window)
{
    if (!Window)
        return;
    // Walks a copy, so a change to the list during FreeHandle cannot upset the loop.
    // HandleAllocated comes first: GetHandle is asked only of canvases that have a handle.
    for (TControlCanvas* canvas : std::vector<TControlCanvas*>(LiveCanvases()))
        if (canvas->HandleAllocated() && canvas->GetHandle()->Window == Window)
            canvas->FreeHandle();
}

} // namespace StationWin

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    StationWin::RegisterControlCanvas(FCanvas.get());
}

TCustomControl::~TCustomControl()
{
    // The list holds raw pointers, so the entry goes before FCanvas is destroyed after this body.
    StationWin::UnregisterControlCanvas(FCanvas.get());
    FCanvas->FreeHandle();
}

TCanvas* TCustomControl::GetCanvas() const
{
    return FCanvas.get();
}

void TCustomControl::WMPaint(TWMPaint& Message)
{
    FControlState.Include(csCustomPaint);
    try {
        inherited::WMPaint(Message);
    } catch (...) {
        // Without this, an exception from painting would leave the flag set.
        FControlState.Exclude(csCustomPaint);
        throw;
    }
    FControlState.Exclude(csCustomPaint);
}

void TCustomControl::PaintWindow(HDC DC)
{
    TCanvasBinding binding(FCanvas.get(), DC);
    FCanvas->UpdateTextFlags(UseRightToLeftReading());
    Paint();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner)
{
    FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    StationWin::RegisterControlCanvas(FCanvas.get());
}

TGraphicControl::~TGraphicControl()
{
    StationWin::UnregisterControlCanvas(FCanvas.get());
    FCanvas->FreeHandle();
}

TCanvas* TGraphicControl::GetCanvas() const
{
    return FCanvas.get();
}

void TGraphicControl::WMPaint(TWMPaint& Message)
{
    // With no DC in the message nothing is drawn.
    if (!Message.DC || GetComponentState().Contains(csDestroying))
        return;
    TCanvasBinding binding(FCanvas.get(), Message.DC);
    Paint();
}
