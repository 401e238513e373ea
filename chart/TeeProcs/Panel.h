#pragma once
// The window control every chart is drawn on.
//
// TCustomTeePanel owns the 3D drawing canvas and the 3D view options, turns
// its client area into the chart rectangle (frame, margins and shadow off)
// and runs one drawing per paint: InitWindow, the chart rectangle, the
// virtual InternalDraw (empty here; the axis panel draws the chart),
// ShowImage. It keeps the listeners told of mouse and view changes and
// draws the panel frame (border pen, rounded corners, bevels). Every setter
// stores and invalidates only on a real change, and AutoRepaint off makes
// Invalidate do nothing while many things change.
//
// TCustomTeePanelExtended paints what lies behind the chart: the panel's
// shadow, the background colour or gradient, the back image and the frame,
// and keeps the zoom settings with the live zoom rectangle.

#include "chart/TeeProcs/Events.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/devices/Printers.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/System.h"

#include <array>
#include <functional>
#include <memory>

class TBackImage;
class TCanvas3D;
class TChartBrush;
class TChartHiddenPen;
class TChartPen;
class TFiler;
class TMetafile;
class TReader;
class TWriter;
class TTeeGradient;
class TTeeShadow;
class TTeeZoom;
class TView3DOptions;

// The unit of a margin or an axis position.
STATION_ENUM(TTeeUnits, muPercent, muPixels)
// Where the mouse may scroll the axes.
STATION_ENUM(TPanningMode, pmNone, pmHorizontal, pmVertical, pmBoth)
// How the back image fills its area.
STATION_ENUM(TTeeBackImageMode, pbmStretch, pbmTile, pbmCenter, pbmCustom)

class TCustomTeePanel;
using TTeePrintEvent = TDelegate<void(TCustomTeePanel* Sender, TCanvas* Canvas, TRect& R)>;

// Unit switches: clip while printing or into a metafile; let the platform
// erase the background; draw the panel's own frame and back when printing.
extern bool TeeClipWhenPrinting;
extern bool TeeClipWhenMetafiling;
extern bool TeeEraseBack;
extern bool PrintTeePanel;

// Draws one bevel ring on Canvas and shrinks R by it.
class TTeeCanvas;
void DrawBevel(TTeeCanvas* Canvas, TBevelCut Bevel, TRect& R, Integer RoundSize, Integer Width);
// The device's width over its height in millimetres; 0 without a height.
double ScreenRatio(TCanvas3D* Canvas);

// A panel that never takes its name as caption.
class TCustomPanelNoCaption : public TCustomPanel {
    STATION_CLASS(TCustomPanelNoCaption, TCustomPanel)

public:
    explicit TCustomPanelNoCaption(TComponent* AOwner);
};

class TCustomTeePanel : public TCustomPanelNoCaption {
    STATION_CLASS(TCustomTeePanel, TCustomPanelNoCaption)
    STATION_MESSAGES(TCustomTeePanel)

public:
    explicit TCustomTeePanel(TComponent* AOwner);
    ~TCustomTeePanel() override;
    static void Publish(TPublisher<TCustomTeePanel>& p);

    // Frame, margins, print settings, 3D options and colour from another
    // panel (View3D without telling the listeners).
    void Assign(TPersistent* Source) override;
    void Loaded() override;

    // ---- Repainting -----------------------------------------------------------------
    // With AutoRepaint: marks the canvas image stale, then the window.
    void Invalidate() override;
    bool GetAutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
    // Change handler of the pens, brushes and fonts of the panel's elements.
    virtual void CanvasChanged(TObject* Sender);

    // Store and invalidate when the value differs (doubles compare exactly).
    void SetBooleanProperty(bool& Variable, bool Value);
    void SetColorProperty(TColor& Variable, TColor Value);
    void SetDoubleProperty(double& Variable, double Value);
    void SetIntegerProperty(Integer& Variable, Integer Value);
    void SetStringProperty(String& Variable, const String& Value);

    // ---- Drawing -----------------------------------------------------------------------
    // One complete drawing onto Canvas over R.
    virtual void Draw(TCanvas* Canvas, const TRect& R);
    void Draw();
    // The colour the chart is drawn on: the control's Color.
    virtual TColor GetBackColor() { return GetColor(); }
    // The whole panel: the client rectangle, or the bounds without a parent.
    virtual TRect GetRectangle();
    // Normalises ChartRect and sets its width, height and centre.
    void ReCalcWidthHeight();
    // Border and bevels inside R.
    virtual void DrawPanelBevels(const TRect& R);
    // Prepares the canvas brush from a chart brush over BackColor.
    void SetBrushCanvas(TColor Color, TChartBrush* Brush, TColor BackColor);
    // Whether drawing may clip (never on a freely rotating canvas).
    bool CanClip();
    bool IsScreenHighColor();
    // The mouse position in client coordinates.
    TPoint GetCursorPos();
    // Replaces the canvas, taking the old one's settings; nil is ignored.
    void SetInternalCanvas(TCanvas3D* NewCanvas);

    // ---- Image output and printing (PanelOutput.cpp) ---------------------------------
    // Each draws through Draw unbuffered, straight onto the target; the
    // buffering, keep-buffer and Metafiling flags, Printing, the clip and
    // the mapping mode are restored also when drawing raises.
    void NonBufferDraw(TCanvas* Canvas, const TRect& R);
    void DrawToMetaCanvas(TCanvas* Canvas, const TRect& R);
    // R's size; filled with BackColour first unless it is white.
    std::unique_ptr<TBitmap> TeeCreateBitmap(TColor BackColour, const TRect& R,
                                             TPixelFormat PixelFormat);
    std::unique_ptr<TBitmap> TeeCreateBitmap();
    void SaveToBitmapFile(const String& FileName, const TRect& R);
    void SaveToBitmapFile(const String& FileName);
    // At least 1 x 1.
    std::unique_ptr<TMetafile> TeeCreateMetafile(bool Enhanced, const TRect& R);
    // EFCreateError when the file cannot be made.
    void SaveToMetafileRect(bool Enhanced, const String& FileName, const TRect& R);
    void SaveToMetafile(const String& FileName);
    void SaveToMetafileEnh(const String& FileName);
    void CopyToClipboardBitmap(const TRect& R);
    void CopyToClipboardBitmap();
    void CopyToClipboardMetafile(bool Enhanced, const TRect& R);
    void CopyToClipboardMetafile(bool Enhanced);
    // Whole documents on Printer(): a failure aborts the job (no file) and
    // passes on; the orientation comes back also then.
    void Print();
    void PrintPortrait();
    void PrintLandscape();
    void PrintOrientation(TPrinterOrientation Orientation);
    void PrintRect(const TRect& R);
    // Into the open document, or any canvas: R in the canvas' device units.
    void PrintPartial(const TRect& R);
    void PrintPartialCanvas(TCanvas* Canvas, const TRect& R);
    // Page pixels inside PrintMargins (proportional margins stored first).
    TRect ChartPrintRect();
    // Margins in percent that keep the panel's aspect on the page.
    TRect CalcProportionalMargins();
    // The logical size (WinWidth, WinHeight) of the panel shrunk by
    // PrintResolution, R rescaled into it, ViewWidth and ViewHeight R's
    // size. Zero extents when R is empty or PrintResolution is 100 or more.
    void CalcMetaBounds(TRect& R, const TRect& Bounds, Integer& WinWidth, Integer& WinHeight,
                        Integer& ViewWidth, Integer& ViewHeight);

    // ---- Listeners -------------------------------------------------------------------
    TTeeEventListeners* GetListeners() const { return FListeners.get(); }
    void RemoveListener(ITeeEventListener* Listener);
    // Sends Event to every listener in order (re-reading the count, so one
    // added on the way is told too); a mouse event stops at CancelMouse.
    TTeeEvent* BroadcastTeeEvent(TTeeEvent* Event);
    void BroadcastMouseEvent(TTeeMouseEventKind Kind, TMouseButton Button, TShiftState Shift,
                             Integer X, Integer Y);
    bool GetCancelMouse() const { return FCancelMouse; }
    void SetCancelMouse(bool Value) { FCancelMouse = Value; }

    // ---- Fields ------------------------------------------------------------------------
    TCanvas3D* GetCanvas3D() const { return FCanvas3D.get(); }
    TCanvas* GetControlCanvas() { return GetCanvas(); }
    TView3DOptions* GetView3DOptions() const { return FView3DOptions.get(); }
    void SetView3DOptions(TView3DOptions* Value);
    bool GetView3D() const { return FView3D; }
    void SetView3D(bool Value);
    bool GetZOrderPerSeries() const { return FZOrderPerSeries; }
    void SetZOrderPerSeries(bool Value) { FZOrderPerSeries = Value; }
    bool GetBufferedDisplay() const;
    void SetBufferedDisplay(bool Value);
    bool GetMonochrome() const;
    void SetMonochrome(bool Value);
    TChartHiddenPen* GetBorder() const { return FBorder.get(); }
    void SetBorder(TChartHiddenPen* Value);
    Integer GetBorderRound() const { return FBorderRound; }
    void SetBorderRound(Integer Value);
    // bsSingle exactly when the border is visible.
    TFormBorderStyle GetTheBorderStyle() const;
    void SetTheBorderStyle(TFormBorderStyle Value);
    TTeeShadow* GetShadow() const { return FShadow.get(); }
    void SetShadow(TTeeShadow* Value);
    TZoomPanning* GetPanning() const { return FPanning.get(); }
    TCursor GetSavedCursor() const { return FSavedCursor; }
    void SetSavedCursor(TCursor Value) { FSavedCursor = Value; }
    // Left, top, right, bottom (0..3).
    Integer GetMargin(Integer Index) const { return FMargins[static_cast<std::size_t>(Index)]; }
    void SetMargin(Integer Index, Integer Value);
    Integer GetMarginLeft() const { return FMargins[0]; }
    void SetMarginLeft(Integer Value) { SetMargin(0, Value); }
    Integer GetMarginTop() const { return FMargins[1]; }
    void SetMarginTop(Integer Value) { SetMargin(1, Value); }
    Integer GetMarginRight() const { return FMargins[2]; }
    void SetMarginRight(Integer Value) { SetMargin(2, Value); }
    Integer GetMarginBottom() const { return FMargins[3]; }
    void SetMarginBottom(Integer Value) { SetMargin(3, Value); }
    TTeeUnits GetMarginUnits() const { return FMarginUnits; }
    void SetMarginUnits(TTeeUnits Value);
    bool GetPrinting() const { return FPrinting; }
    void SetPrinting(bool Value) { FPrinting = Value; }
    // Percent of the page, left, top, right, bottom.
    TRect GetPrintMargins() const;
    void SetPrintMargins(const TRect& Value);
    bool GetPrintProportional() const { return FPrintProportional; }
    void SetPrintProportional(bool Value) { FPrintProportional = Value; }
    Integer GetPrintResolution() const { return FPrintResolution; }
    void SetPrintResolution(Integer Value) { FPrintResolution = Value; }
    const TRect& GetChartBounds() const { return FChartBounds; }
    // Where the chart is laid out: the plot rectangle once the axes took their room.
    const TRect& GetChartRect() const { return FChartRect; }
    void SetChartRect(const TRect& Value) { FChartRect = Value; }
    Integer GetChartWidth() const { return FChartWidth; }
    Integer GetChartHeight() const { return FChartHeight; }
    Integer GetChartXCenter() const { return FChartXCenter; }
    Integer GetChartYCenter() const { return FChartYCenter; }
    // The chart's depth in pixels (horizontal and vertical offset).
    Integer GetWidth3D() const { return FWidth3D; }
    void SetWidth3D(Integer Value) { FWidth3D = Value; }
    Integer GetHeight3D() const { return FHeight3D; }
    void SetHeight3D(Integer Value) { FHeight3D = Value; }

    TTeePrintEvent OnBeforePrint;

protected:
    // One document on Printer(), titled with the component's name: begun,
    // Pages run, ended; when Pages raises the document is aborted (no file
    // is left) and the exception passes on.
    void PrintDocument(const std::function<void(TPrinter* Printer)>& Pages);
    void Paint() override;
    // Draws the chart into R; nothing here.
    virtual void InternalDraw(const TRect& R);
    void CreateParams(TCreateParams& Params) override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Resize() override;
    // The window region follows BorderRound.
    void SetControlRounded();

    void CMMouseLeave(TMessage& Message);
    void CMSysColorChange(TMessage& Message);
    void WMEraseBkgnd(TWMEraseBkgnd& Message);
    void WMGetDlgCode(TWMGetDlgCode& Message);

private:
    void CalcChartRect();

    bool FZOrderPerSeries = true;
    bool FAutoRepaint = false; // set last by the constructor
    std::unique_ptr<TChartHiddenPen> FBorder;
    Integer FBorderRound = 0; // pixels
    bool FCancelMouse = false;
    std::array<Integer, 4> FMargins{}; // left, top, right, bottom
    TTeeUnits FMarginUnits = muPercent;
    TCursor FSavedCursor = 0;
    std::unique_ptr<TZoomPanning> FPanning;
    bool FPrinting = false;
    std::array<Integer, 4> FPrintMargins{15, 15, 15, 15}; // percent
    bool FPrintProportional = true;
    Integer FPrintResolution = 0;
    std::unique_ptr<TTeeShadow> FShadow;
    std::unique_ptr<TTeeEventListeners> FListeners;
    bool FRoundingNow = false;
    TRect FChartBounds;
    TRect FChartRect;
    Integer FChartWidth = 0;
    Integer FChartHeight = 0;
    Integer FChartXCenter = 0;
    Integer FChartYCenter = 0;
    Integer FWidth3D = 0;  // pixels
    Integer FHeight3D = 0; // pixels
    bool FView3D = true;
    std::unique_ptr<TView3DOptions> FView3DOptions;
    std::unique_ptr<TCanvas3D> FCanvas3D;
};

// The panel with shadow, background (colour, gradient, back image), frame
// and the zoom settings.
class TCustomTeePanelExtended : public TCustomTeePanel {
    STATION_CLASS(TCustomTeePanelExtended, TCustomTeePanel)

public:
    explicit TCustomTeePanelExtended(TComponent* AOwner);
    ~TCustomTeePanelExtended() override;
    static void Publish(TPublisher<TCustomTeePanelExtended>& p);

    // Back image, gradient, panning and zoom settings, then the panel's.
    void Assign(TPersistent* Source) override;

    // ---- Background ----------------------------------------------------------------------
    // Made on first read (without repainting).
    TTeeGradient* GetGradient();
    // nil frees the gradient; otherwise it copies Value.
    void SetGradient(TTeeGradient* Value);
    bool HasGradient() const { return FGradient != nullptr; }
    // Made on first read.
    TBackImage* GetBackImage();
    // nil frees the image and repaints; otherwise it copies Value.
    void SetBackImage(TBackImage* Value);
    // A back image exists and holds a graphic.
    bool HasBackImage() const;
    bool GetBackImageInside() const;
    void SetBackImageInside(bool Value);
    TTeeBackImageMode GetBackImageMode();
    void SetBackImageMode(TTeeBackImageMode Value);
    // The graphic's Transparent; False and nothing without a graphic.
    bool GetBackImageTransp() const;
    void SetBackImageTransp(bool Value);

    // ---- Painting -------------------------------------------------------------------------
    // Shadow, background, back image and frame over R.
    virtual void PanelPaint(const TRect& R);
    // The background colour or gradient over R.
    virtual void FillPanelRect(const TRect& R);
    // Fills R in Color (rounded by RoundSize); nothing for clNone.
    void PaintBack(const TRect& R, TColor Color, Integer RoundSize);
    // The back image into R at depth Z.
    void DrawBitmap(const TRect& R, Integer Z);
    // The zoom rectangle, inverting: drawn twice it leaves the picture as it was.
    void DrawZoomRectangle();

    // ---- Zoom and panning -------------------------------------------------------------------
    TTeeZoom* GetZoom() const { return FZoom.get(); }
    void SetZoom(TTeeZoom* Value);
    bool GetZoomed() const { return FZoomed; }
    void SetZoomed(bool Value) { FZoomed = Value; }
    TPanningMode GetAllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
    bool GetAllowZoom() const;
    void SetAllowZoom(bool Value);
    bool GetAnimatedZoom() const;
    void SetAnimatedZoom(bool Value);
    Integer GetAnimatedZoomSteps() const;
    void SetAnimatedZoomSteps(Integer Value);
    // OnUndoZoom, a repaint, then Zoomed off.
    virtual void UndoZoom();

    TNotifyEvent OnAfterDraw;
    TNotifyEvent OnScroll;
    TNotifyEvent OnUndoZoom;
    TNotifyEvent OnZoom;

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    void ReadPrintMargins(TReader* Reader);
    void WritePrintMargins(TWriter* Writer);

    TPanningMode FAllowPanning = pmBoth;
    std::unique_ptr<TTeeGradient> FGradient;
    std::unique_ptr<TTeeZoom> FZoom;
    bool FZoomed = false;
    std::unique_ptr<TBackImage> FBackImage;
};
