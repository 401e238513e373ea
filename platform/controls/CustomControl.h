#pragma once
// TCustomControl: a windowed control that paints itself on a canvas
// (Paint). TGraphicControl: a control without a window, painted by its
// parent in the parent's WM_PAINT, with a canvas on the parent's DC.

#include "platform/controls/WinControl.h"

#include <memory>

class TCanvas;
class TControlCanvas;

class TCustomControl : public TWinControl {
    STATION_CLASS(TCustomControl, TWinControl)
    STATION_MESSAGES(TCustomControl)

public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    // The canvas Paint draws on: bound to the paint DC during Paint, to the
    // window's DC (GetDC) when drawn on at other times.
    TCanvas* GetCanvas() const;

protected:
    virtual void Paint() {}
    // Binds the canvas to DC, runs Paint and unbinds it.
    void PaintWindow(HDC DC) override;
    void WMPaint(TWMPaint& Message);

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

class TGraphicControl : public TControl {
    STATION_CLASS(TGraphicControl, TControl)
    STATION_MESSAGES(TGraphicControl)

public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    TCanvas* GetCanvas() const;

protected:
    virtual void Paint() {}
    // The parent sends WM_PAINT with its DC moved to this control's origin
    // and clipped to its bounds.
    void WMPaint(TWMPaint& Message);

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};
