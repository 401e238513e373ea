#pragma once
// Bar series: one bar per point, standing on an origin line and ending at
// the point's value. TCustomBarSeries holds what vertical and horizontal
// bars share (slots shared by several bar series, bar width, stacking,
// pens, brush, shadow, gradient, bevel, tick lines, hit tests, sub-styles);
// TBarSeries is the vertical form.
//
// Layout state (SlotIndex, BarsPerSlot, SlotCount, PointsBefore, BarPixels,
// BarRect, CurrentBarColor) is the last drawing's: DoBeforeDrawChart sets
// the slots, CalcHorizMargins the width, CalcBarBounds the rectangle.
//
// Sources: Bar.cpp (settings, layout, values, depth, gallery), BarDraw.cpp
// (bars, shadows, gradients, bevels, tick lines, marks, hit tests).

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeEngine/Series.h"

#include <memory>

class TChartHiddenPen;
class TStrings;
class TTeeBlend;
class TTeeShadow;

// How the bar series of one chart share a point's slot. Scoped: the
// platform's menu items have an mbNone of their own.
enum class TMultiBar { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
STATION_ENUM_NAMES(TMultiBar, mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack)

STATION_ENUM(TBarStyle, bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow,
             bsRectGradient, bsCone, bsBevel, bsSlantCube, bsDiamond, bsInvArrow, bsInvCone)

class TCustomBarSeries;
using TGetBarStyleEvent =
    TDelegate<void(TCustomBarSeries* Sender, Integer ValueIndex, TBarStyle& TheBarStyle)>;

// The bars' gradient; Relative scales the end colour by the bar's value.
class TBarSeriesGradient : public TCustomTeeGradient {
    STATION_CLASS(TBarSeriesGradient, TCustomTeeGradient)

public:
    explicit TBarSeriesGradient(TNotifyEvent ChangedEvent = TNotifyEvent());
    static void Publish(TPublisher<TBarSeriesGradient>& p);
    void Assign(TPersistent* Source) override;
    bool GetRelative() const { return FRelative; }
    void SetRelative(bool Value);

private:
    bool FRelative = false;
};

class TCustomBarSeries : public TChartSeries {
    STATION_CLASS(TCustomBarSeries, TChartSeries)

public:
    explicit TCustomBarSeries(TComponent* AOwner);
    ~TCustomBarSeries() override;
    static void Publish(TPublisher<TCustomBarSeries>& p);
    // The bar settings (not AutoBarSize or ConePercent), then the series'.
    void Assign(TPersistent* Source) override;
    String GetEditorClass() const override { return "TBarSeriesEditor"; }
    // The base, then this series adopts the chart's first bar series' MultiBar.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // ---- Drawing pipeline -----------------------------------------------------------------------
    // Slot layout over the chart's active bar series of this class.
    void DoBeforeDrawChart() override;
    void CalcFirstLastVisibleIndex() override;
    void CalcZOrder() override;
    void CalcDepthPositions() override;
    void DrawValue(Integer ValueIndex) override;
    void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                             TBrushStyle& BrushStyle) override;
    Integer Clicked(Integer X, Integer Y) override;
    virtual Integer InternalCalcMarkLength(Integer) { return 0; }
    virtual bool InternalClicked(Integer, const TPoint&) { return false; }
    virtual void CalcBarBounds(Integer ValueIndex) = 0;
    virtual void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) = 0;
    // The value a stacked bar stands on; SumAll: the whole stack's total.
    virtual double PointOrigin(Integer ValueIndex, bool SumAll);
    // The same for a stacked kind, scaled where it passes the doubles.
    TScaledSum StackSum(Integer ValueIndex, bool SumAll);
    // The highest (lowest with IsMin) stack top of a stacked kind, beside Value.
    double StackExtreme(double Value, bool IsMin);
    virtual void DrawTickLine(Integer, TBarStyle) {}
    void AddSampleValues(Integer NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool IsEnabled) override;
    Integer NumSampleValues() override;

    // ---- Sub-styles ---------------------------------------------------------------------------
    static bool SubGalleryStack() { return true; }
    // The sub-style names after "Normal".
    static void CreateSubGallery(TStrings* Items, bool Stack = true);
    static void SetSubGallery(TCustomBarSeries* Series, Integer Index, bool Stack = true);

    // ---- Operations ---------------------------------------------------------------------------
    Integer AddBar(double Value, const String& Label, TColor Color);
    Integer BarMargin() const;
    Integer ApplyBarOffset(Integer Position) const;
    void InternalApplyBarMargin(Integer& MarginA, Integer& MarginB);
    Integer InternalGetOriginPos(Integer ValueIndex, Integer DefaultOrigin);
    // Stacked kinds: the value end is on the point's stack.
    bool StacksValues() const;
    // Whether the stack at ValueIndex grows up from Origin: by this series'
    // value, or by the first value of its stack that is a number where this
    // one is a null point (NaN and the infinities draw alike).
    bool StacksUpAt(Integer ValueIndex, double Origin);
    // The value-axis pixel of the bar's end on its stack (0 for a stack to
    // 100 % whose total is 0).
    Integer StackedValuePos(Integer ValueIndex);
    // Whether P hits a bar BarPixels wide from Across, between the pixels
    // Value and Origin along the value axis; Vertical: an upright bar.
    bool BarClicked(const TPoint& P, Integer Across, Integer Value, Integer Origin, bool Vertical);
    double MaxMandatoryValue(double Value);
    double MinMandatoryValue(double Value);
    Integer CalcMarkLength(Integer ValueIndex);
    void CalcGradientColor(Integer ValueIndex);
    void BarGradient(Integer ValueIndex, TRect Rect);
    TTeeBlend* CreateBlend(TTeeTransparency Transparency);
    void DrawBevel();
    void DrawTickLines(Integer StartPos, Integer EndPos, TBarStyle Style);
    TBarStyle GetBarStyle(Integer ValueIndex);
    void PrepareBarPen(Integer ValueIndex);
    void SetPenBrushBar(TColor Color, Integer ValueIndex);
    void BarRectangle(TColor Color, Integer Left, Integer Top, Integer Right, Integer Bottom);
    // SetOthers: every bar series of this class takes this one's MultiBar
    // and SideMargins; else this one copies the first one's.
    void SetOtherBars(bool SetOthers);

    // ---- Properties ----------------------------------------------------------------------------
    bool GetAutoBarSize() const { return FAutoBarSize; }
    void SetAutoBarSize(bool Value) { SetBooleanProperty(FAutoBarSize, Value); }
    bool GetAutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetBooleanProperty(FAutoMarkPosition, Value); }
    TChartBrush* GetBarBrush() const { return GetBrush(); }
    void SetBarBrush(TChartBrush* Value) { SetBrush(Value); }
    TChartPen* GetBarPen() const { return GetPen(); }
    void SetBarPen(TChartPen* Value) { SetPen(Value); }
    TBarStyle GetBarStyleProperty() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value);
    Integer GetBarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(Integer Value) { SetIntegerProperty(FBarWidthPercent, Value); }
    Integer GetBevelSize() const { return FBevelSize; }
    void SetBevelSize(Integer Value) { SetIntegerProperty(FBevelSize, Value); }
    Integer GetConePercent() const { return FConePercent; }
    void SetConePercent(Integer Value) { SetIntegerProperty(FConePercent, Value); }
    bool GetDark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    Integer GetDarkPen() const { return FDarkPen; }
    void SetDarkPen(Integer Value) { SetIntegerProperty(FDarkPen, Value); }
    Integer GetDepthPercent() const { return FDepthPercent; }
    void SetDepthPercent(Integer Value) { SetIntegerProperty(FDepthPercent, Value); }
    TBarSeriesGradient* GetGradient() const { return FGradient.get(); }
    void SetGradient(TBarSeriesGradient* Value);
    TMultiBar GetMultiBar() const { return FMultiBar; }
    void SetMultiBar(TMultiBar Value);
    Integer GetOffsetPercent() const { return FOffsetPercent; }
    void SetOffsetPercent(Integer Value) { SetIntegerProperty(FOffsetPercent, Value); }
    TTeeShadow* GetShadow() const { return FShadow.get(); }
    void SetShadow(TTeeShadow* Value);
    bool GetSideMargins() const { return FSideMargins; }
    void SetSideMargins(bool Value);
    Integer GetStackGroup() const { return FStackGroup; }
    void SetStackGroup(Integer Value) { SetIntegerProperty(FStackGroup, Value); }
    TChartHiddenPen* GetTickLines() const { return FTickLines.get(); }
    void SetTickLines(TChartHiddenPen* Value);
    TTeeTransparency GetTransparency() const { return FTransparency; }
    void SetTransparency(TTeeTransparency Value);
    bool GetUseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value) { SetBooleanProperty(FUseYOrigin, Value); }
    double GetYOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value) { SetDoubleProperty(FYOrigin, Value); }
    Integer GetCustomBarWidth() const { return FCustomBarWidth; }
    void SetCustomBarWidth(Integer Value) { SetIntegerProperty(FCustomBarWidth, Value); }

    const TRect& GetBarBounds() const { return FBarBounds; }
    Integer GetBarsPerSlot() const { return FBarsPerSlot; }
    Integer GetSlotCount() const { return FSlotCount; }
    Integer GetSlotIndex() const { return FSlotIndex; }
    Integer GetPointsBefore() const { return FPointsBefore; }
    Integer GetBarPixels() const { return FBarPixels; }
    TColor GetCurrentBarColor() const { return FCurrentBarColor; }

    TGetBarStyleEvent OnGetBarStyle;

protected:
    bool IsBarStyleStored() const { return FBarStyle != bsRectangle; }
    // The vertical axis for vertical bars, the horizontal one otherwise.
    TChartAxis* CategoryAxis() const;
    // Draws BarRect with its shadow, then the bar, each under its blend.
    void DrawBarWithTransparency(Integer ValueIndex, TTeeTransparency Transparency);
    void DrawShadowOfBar(Integer ValueIndex);

    bool FAutoBarSize = false;
    bool FAutoMarkPosition = true;
    TBarStyle FBarStyle = bsRectangle;
    Integer FBarWidthPercent = 70; // percent of the slot
    Integer FBevelSize = 1;        // pixels
    Integer FConePercent = 0;
    bool FDark3D = true;
    Integer FDarkPen = 0; // 0..255 darkening of the outline
    Integer FDepthPercent = 100;
    std::unique_ptr<TBarSeriesGradient> FGradient;
    TMultiBar FMultiBar = TMultiBar::mbSide;
    Integer FOffsetPercent = 0; // percent of the bar width
    std::unique_ptr<TTeeShadow> FShadow;
    bool FSideMargins = true;
    Integer FStackGroup = 0;
    std::unique_ptr<TChartHiddenPen> FTickLines;
    TTeeTransparency FTransparency = 0;
    bool FUseYOrigin = true;
    double FYOrigin = 0;
    TRect FBarBounds{0, 0, 0, 0}; // BarRect: screen pixels
    Integer FBarsPerSlot = 1;
    Integer FSlotCount = -1;
    Integer FSlotIndex = 1; // 1-based
    Integer FPointsBefore = 0;
    Integer FBarPixels = 0;
    Integer FCustomBarWidth = 0; // pixels; 0: from the slot
    TColor FCurrentBarColor = clDefault;
};

class TBarSeries : public TCustomBarSeries {
    STATION_CLASS(TBarSeries, TCustomBarSeries)

public:
    explicit TBarSeries(TComponent* AOwner);
    static void Publish(TPublisher<TBarSeries>& p);

    void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
    void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
    void CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y) override;
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    bool MoreSameZOrder() override;
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    Integer InternalCalcXPos(Integer ValueIndex) override;
    Integer InternalCalcYPos(Integer ValueIndex) override;
    bool DrawSeriesForward(Integer ValueIndex) override;
    Integer InternalCalcMarkLength(Integer ValueIndex) override;
    bool InternalClicked(Integer ValueIndex, const TPoint& P) override;
    void CalcBarBounds(Integer ValueIndex) override;
    void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) override;
    void DrawTickLine(Integer Pos, TBarStyle Style) override;
    // The pixel of the bar's origin end.
    Integer GetOriginPos(Integer ValueIndex);
};
