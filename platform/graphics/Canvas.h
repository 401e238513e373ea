#pragma once
// TCanvas: drawing with a pen, a brush and a font on a device context.
//
// The canvas makes its device context and selects its tools lazily: each
// drawing call names what it needs (RequiredState), and only what is not
// valid yet is created or selected. Changing a tool deselects it from the
// device context, so the next drawing call selects the changed tool:
//
// | state         | made valid by                         | invalidated by         |
// |---------------|---------------------------------------|------------------------|
// | csHandleValid | CreateHandle (virtual) or SetHandle   | SetHandle(nil)         |
// | csPenValid    | selecting Pen.Handle, SetROP2(Mode)   | Pen.OnChange, Refresh  |
// | csBrushValid  | selecting Brush.Handle, back colour   | Brush.OnChange, Refresh|
// | csFontValid   | selecting Font.Handle, text colour    | Font.OnChange, Refresh |
//
// A canvas without a device context raises EInvalidOperation "Canvas does
// not allow drawing" from the first call that needs one.

#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <memory>
#include <mutex>
#include <vector>

class TBitmap;
class TGraphic;
class TControl; // the controls layer

STATION_ENUM(TCanvasStates, csHandleValid, csFontValid, csPenValid, csBrushValid)
using TCanvasState = TSet<TCanvasStates, 8>;
STATION_ENUM(TFillStyle, fsSurface, fsBorder)
STATION_ENUM(TFillMode, fmAlternate, fmWinding)
using TCopyMode = LongInt; // a ternary raster operation (SRCCOPY ...)

inline constexpr TCopyMode cmBlackness = BLACKNESS;
inline constexpr TCopyMode cmDstInvert = DSTINVERT;
inline constexpr TCopyMode cmMergeCopy = MERGECOPY;
inline constexpr TCopyMode cmMergePaint = MERGEPAINT;
inline constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
inline constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
inline constexpr TCopyMode cmPatCopy = PATCOPY;
inline constexpr TCopyMode cmPatInvert = PATINVERT;
inline constexpr TCopyMode cmPatPaint = PATPAINT;
inline constexpr TCopyMode cmSrcAnd = SRCAND;
inline constexpr TCopyMode cmSrcCopy = SRCCOPY;
inline constexpr TCopyMode cmSrcErase = SRCERASE;
inline constexpr TCopyMode cmSrcInvert = SRCINVERT;
inline constexpr TCopyMode cmSrcPaint = SRCPAINT;
inline constexpr TCopyMode cmWhiteness = WHITENESS;

// The layout flags of TextRect's formatted form, each one DrawText flag.
enum TTextFormats {
    tfBottom,
    tfCalcRect,
    tfCenter,
    tfEditControl,
    tfEndEllipsis,
    tfPathEllipsis,
    tfExpandTabs,
    tfExternalLeading,
    tfLeft,
    tfModifyString,
    tfNoClip,
    tfNoPrefix,
    tfRight,
    tfRtlReading,
    tfSingleLine,
    tfTop,
    tfVerticalCenter,
    tfWordBreak,
    tfHidePrefix,
    tfNoFullWidthCharBreak,
    tfPrefixOnly,
    tfTabStop,
    tfWordEllipsis
};
using TTextFormat = TSet<TTextFormats, 32>;
// The DT_ flags of a text format.
UINT TextFormatToFlags(const TTextFormat& Format);

class TCanvas : public TPersistent {
    STATION_CLASS(TCanvas, TPersistent)

public:
    TCanvas();
    ~TCanvas() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // ---- The device context and the tools ---------------------------------
    // Reading makes the device context (CreateHandle) when there is none and
    // raises EInvalidOperation when the canvas cannot have one.
    HDC GetHandle();
    // Deselects the tools from the old device context and binds the new one;
    // nil unbinds. The canvas does not own a device context set this way.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    const TCanvasState& GetState() const { return FState; }
    // Selects into the device context what `State` names and is not valid.
    void RequiredState(TCanvasState State);
    // Deselects the tools; the next drawing call selects them again.
    void Refresh();

    // ---- Attributes ----------------------------------------------------------
    TPoint GetPenPos();
    void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
    // The raster operation of CopyRect and of drawing bitmaps; SRCCOPY.
    TCopyMode GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
    // The clip box in logical units.
    TRect GetClipRect();
    TColor GetPixel(Integer X, Integer Y);
    void SetPixel(Integer X, Integer Y, TColor Value);
    // ETO_ options that TextOut and TextRect add (ETO_RTLREADING ...).
    Integer GetTextFlags() const { return FTextFlags; }
    void SetTextFlags(Integer Value) { FTextFlags = Value; }

    // ---- Locking: one thread draws at a time ---------------------------------
    void Lock();
    void Unlock();
    bool TryLock();
    Integer GetLockCount() const { return FLockCount; }
    std::recursive_mutex* GetCanvasLock() { return &FLock; }

    // ---- Lines and shapes -------------------------------------------------------
    void MoveTo(Integer X, Integer Y);
    void LineTo(Integer X, Integer Y);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4);
    void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
               Integer Y4);
    void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4);
    void Polygon(const std::vector<TPoint>& Points);
    void Polygon(const TPoint* Points, Integer Count);
    void Polyline(const std::vector<TPoint>& Points);
    void Polyline(const TPoint* Points, Integer Count);
    // 1 + 3n points: a start point and n control-control-end triples.
    void PolyBezier(const std::vector<TPoint>& Points);
    void PolyBezierTo(const std::vector<TPoint>& Points);
    void FillRect(const TRect& Rect);
    void FrameRect(const TRect& Rect);
    void DrawFocusRect(const TRect& Rect);
    // Fills from (X, Y): fsSurface over the area of colour Color, fsBorder up
    // to the border of colour Color.
    void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);

    // ---- Text ---------------------------------------------------------------------
    // Draws at (X, Y) with the font, on the brush colour unless the brush is
    // clear; the pen position moves to the end of the text.
    void TextOut(Integer X, Integer Y, const String& Text);
    // The text at (X, Y) clipped to Rect; a non-clear brush fills Rect first.
    void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
    // The text laid out in Rect by the flags (DrawText). With tfCalcRect Rect
    // receives the bounds and nothing is drawn; with tfModifyString and
    // tfEndEllipsis Text receives the shortened text.
    void TextRect(TRect& Rect, String& Text, const TTextFormat& TextFormat);
    TSize TextExtent(const String& Text);
    Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
    Integer TextHeight(const String& Text) { return TextExtent(Text).cy; }

    // ---- Pictures and copies ------------------------------------------------------
    // Draws Graphic at its own size with its top-left corner at (X, Y); nil
    // and empty graphics draw nothing.
    void Draw(Integer X, Integer Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    // Copies Source's rectangle into Dest with CopyMode, stretching as needed.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies a rectangle of Bitmap, painting its pixels of Color with the brush.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

protected:
    virtual void Changing();
    virtual void Changed();
    // Makes the device context; here nothing (the canvas has none of its own).
    virtual void CreateHandle();

private:
    void DeselectHandles();
    void CreatePen();
    void CreateBrush();
    void CreateFont();
    void FontChanged(TObject* Sender);
    void PenChanged(TObject* Sender);
    void BrushChanged(TObject* Sender);

    HDC FHandle = nullptr; // borrowed: made by CreateHandle or set by SetHandle
    TCanvasState FState;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TCopyMode FCopyMode = cmSrcCopy;
    Integer FTextFlags = 0; // ETO_ options
    std::recursive_mutex FLock;
    Integer FLockCount = 0;
};

// Where a control canvas gets its device context: the controls layer
// installs these at start-up. GetDC answers the window's DC and the window
// it belongs to; ReleaseDC gives it back.
struct TControlCanvasHooks {
    HDC (*GetDC)(TControl* Control, HWND& Window) = nullptr;
    void (*ReleaseDC)(HWND Window, HDC DC) = nullptr;
};
void SetControlCanvasHooks(const TControlCanvasHooks& Hooks);

// A canvas on a control's window. The device context is fetched when the
// first drawing call needs it and released by FreeHandle, when the control
// changes, or with the canvas.
class TControlCanvas : public TCanvas {
    STATION_CLASS(TControlCanvas, TCanvas)

public:
    TControlCanvas() = default;
    ~TControlCanvas() override;

    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* Value);
    // Releases the window's device context.
    void FreeHandle();
    // Keeps TextFlags' ETO_RTLREADING in step with the control's reading
    // order; the controls layer calls it when that changes.
    void UpdateTextFlags(bool RightToLeftReading);

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr; // borrowed
    HDC FDeviceContext = nullptr; // from the hooks' GetDC
    HWND FWindowHandle = nullptr;
};
