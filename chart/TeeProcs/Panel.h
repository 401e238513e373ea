#pragma once
// The window control every chart is drawn on.
//
// TCustomTeePanel owns the 3D drawing canvas and the 3D view options, turns
// its client area into the chart rectangle (frame and margins off) and
// runs one drawing per paint: InitWindow, the chart rectangle, the virtual
// InternalDraw (empty here; the axis panel draws the chart), ShowImage.
// Every setter stores and invalidates only on a real change, and
// AutoRepaint off makes Invalidate do nothing while many things change.

#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/System.h"

#include <array>
#include <memory>

class TCanvas3D;
class TChartBrush;
class TView3DOptions;

// The unit of a margin or an axis position.
STATION_ENUM(TTeeUnits, muPercent, muPixels)

// A panel that never takes its name as caption.
class TCustomPanelNoCaption : public TCustomPanel {
    STATION_CLASS(TCustomPanelNoCaption, TCustomPanel)

public:
    explicit TCustomPanelNoCaption(TComponent* AOwner);
};

class TCustomTeePanel : public TCustomPanelNoCaption {
    STATION_CLASS(TCustomTeePanel, TCustomPanelNoCaption)

public:
    explicit TCustomTeePanel(TComponent* AOwner);
    ~TCustomTeePanel() override;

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
    // The whole panel: the client rectangle.
    virtual TRect GetRectangle();
    // Normalises ChartRect and sets its width, height and centre.
    void ReCalcWidthHeight();
    // Prepares the canvas brush from a chart brush over BackColor.
    void SetBrushCanvas(TColor Color, TChartBrush* Brush, TColor BackColor);
    // The mouse position in client coordinates.
    TPoint GetCursorPos();

    // ---- Fields ------------------------------------------------------------------------
    TCanvas3D* GetCanvas3D() const { return FCanvas3D.get(); }
    TView3DOptions* GetView3DOptions() const { return FView3DOptions.get(); }
    void SetView3DOptions(TView3DOptions* Value);
    bool GetView3D() const { return FView3D; }
    void SetView3D(bool Value);
    bool GetZOrderPerSeries() const { return FZOrderPerSeries; }
    void SetZOrderPerSeries(bool Value) { FZOrderPerSeries = Value; }
    bool GetBufferedDisplay() const;
    void SetBufferedDisplay(bool Value);
    // Left, top, right, bottom (0..3).
    Integer GetMargin(Integer Index) const { return FMargins[static_cast<std::size_t>(Index)]; }
    void SetMargin(Integer Index, Integer Value);
    TTeeUnits GetMarginUnits() const { return FMarginUnits; }
    void SetMarginUnits(TTeeUnits Value);
    bool GetPrinting() const { return FPrinting; }
    void SetPrinting(bool Value) { FPrinting = Value; }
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

protected:
    void Paint() override;
    // Draws the chart into R; nothing here.
    virtual void InternalDraw(const TRect& R);
    // Tells the listeners that View3D changed; nothing here (the listeners
    // come with the panel's event list).
    virtual void View3DChanged() {}

private:
    void CalcChartRect();

    bool FZOrderPerSeries = true;
    bool FAutoRepaint = false;         // set last by the constructor
    std::array<Integer, 4> FMargins{}; // left, top, right, bottom
    TTeeUnits FMarginUnits = muPercent;
    bool FPrinting = false;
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

// The panel with background, back image and zoom settings; those come with
// the extended panel, the chain keeps its place.
class TCustomTeePanelExtended : public TCustomTeePanel {
    STATION_CLASS(TCustomTeePanelExtended, TCustomTeePanel)

public:
    using TCustomTeePanel::TCustomTeePanel;
};
