#pragma once
// The form's stand-in in the property filer: a form's layout is its normal
// bounds (the ones it goes back to from maximized), its window state, its
// active control and the resolution it was saved at.
//
// Writing: Left, Top, Width and Height are the normal bounds; ActiveControl,
// PixelsPerInch and WindowState have no getter here, so the form's own are
// written. Reading takes all seven; Readed then scales the bounds by the
// screen's pixels per inch over the stored one (a stored value below 1
// scales nothing), sets the window state and the active control (without
// focusing it), puts the bounds back as the normal rectangle of a maximized
// or minimized form's window (as its bounds otherwise), and keeps a form
// centred on the screen or desktop where the stream put it once Left or Top
// was read.

#include "grid/PropFilerEh/Interceptors.h"
#include "platform/controls/Forms.h"

class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
    STATION_CLASS(TFormStoragePropertyInterceptor, TStoragePropertyInterceptor)

public:
    explicit TFormStoragePropertyInterceptor(TObject* ATarget);
    static void Publish(TPublisher<TFormStoragePropertyInterceptor>& p);

    void Readed() override;

    Integer GetLeft() const { return NormalBounds().Left; }
    void SetLeft(Integer Value);
    Integer GetTop() const { return NormalBounds().Top; }
    void SetTop(Integer Value);
    Integer GetWidth() const { return NormalBounds().Width(); }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer GetHeight() const { return NormalBounds().Height(); }
    void SetHeight(Integer Value) { FHeight = Value; }
    void SetActiveControl(TWinControl* Value) { FActiveControl = Value; }
    void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
    void SetWindowState(TWindowState Value) { FWindowState = Value; }

private:
    TCustomForm* Form() const;
    // The form's bounds as a normal window: from its window's placement
    // while it is maximized or minimized. Empty for a target not a form.
    TRect NormalBounds() const;

    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TWinControl* FActiveControl = nullptr; // borrowed: a control of the form
    Integer FPixelsPerInch = 0;            // of the stored bounds
    TWindowState FWindowState = wsNormal;
    bool FPositionRead = false; // Left or Top came from the stream
};
