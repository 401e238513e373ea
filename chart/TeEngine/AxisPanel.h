#pragma once
// TCustomAxisPanel: the chart panel with axes and series. It owns the six
// standard axes (bottom, top, left, right, depth, depth-top, in that order
// in its list of all axes) and the custom-axes collection, holds the series
// in the order they were added, and answers what axes and series ask of
// their chart: ranges over the series, visibility, palette colours, text
// widths, paging. The drawing pipeline comes with the full axis panel.

#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/Lists.h"
#include "chart/TeeProcs/Panel.h"

#include <memory>
#include <vector>

class TChartSeries;
class TCustomChartSeries;

// The panel's list of all axes: the standard six, then the custom ones.
class TChartAxes {
public:
    explicit TChartAxes(TCustomAxisPanel* Chart) : FChart(Chart) {}

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TChartAxis* Get(Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    TChartAxis* operator[](Integer Index) const { return Get(Index); }
    void Add(TChartAxis* Axis) { FItems.push_back(Axis); }
    void Remove(TChartAxis* Axis);
    Integer IndexOf(const TChartAxis* Axis) const;
    TChartAxis* GetLeftAxis() const;
    TChartAxis* GetTopAxis() const;
    TChartAxis* GetRightAxis() const;
    TChartAxis* GetBottomAxis() const;
    TChartAxis* GetDepthAxis() const;
    TChartAxis* GetDepthTopAxis() const;
    TCustomAxisPanel* GetParentChart() const { return FChart; }
    // The chart's AxisBehind and AxisVisible, set through its setters.
    bool GetBehind() const;
    void SetBehind(bool Value);
    bool GetVisible() const;
    void SetVisible(bool Value);
    // Every axis scales itself again.
    void Reset();
    void Hide() { SetVisible(false); }
    // Frees every axis, the chart's own ones too: only for the chart's end.
    void Clear();
    bool GetFastCalc() const { return FFastCalc; }
    // Stores the switch and selects every axis' conversion routines again.
    void SetFastCalc(bool Value);
    // Passes CalcRect's label size through; nothing assigns it.
    TDelegate<Integer(TChartAxis* Axis, Integer Size)> OnCalcLabelSize;

private:
    TCustomAxisPanel* FChart; // borrowed: the owner
    std::vector<TChartAxis*> FItems;
    bool FFastCalc = false;
};

// The custom axes, owned as a collection of the panel.
class TChartCustomAxes : public TOwnedCollection {
    STATION_CLASS(TChartCustomAxes, TOwnedCollection)

public:
    explicit TChartCustomAxes(TCustomAxisPanel* Chart);
    TChartAxis* Get(Integer Index) const;
    // Copies Axis' settings into the item at Index.
    void Put(Integer Index, TChartAxis* Axis);
    // Every custom axis following Axis takes its limits.
    void ResetScales(TChartAxis* Axis);
};

// An editor attached to a chart; it only repaints, and nothing here does.
class TTeeCustomDesigner : public TObject {
public:
    virtual void Repaint() {}
};

using TAxisOnGetLabel =
    TDelegate<void(TChartAxis* Sender, TChartSeries* Series, Integer ValueIndex, String& LabelText)>;
using TAxisOnGetNextLabel =
    TDelegate<void(TChartAxis* Sender, Integer LabelIndex, double& LabelValue, bool& Stop)>;

class TCustomAxisPanel : public TCustomTeePanelExtended {
    STATION_CLASS(TCustomAxisPanel, TCustomTeePanelExtended)

public:
    explicit TCustomAxisPanel(TComponent* AOwner);
    // Lets its series go (they forget the chart), then frees the axes.
    ~TCustomAxisPanel() override;

    // ---- Series --------------------------------------------------------------------------------
    TChartSeries* GetSeries(Integer Index) const { return FSeriesList.Get(Index); }
    Integer SeriesCount() const { return FSeriesList.Count(); }
    Integer CountActiveSeries() const;
    const TCustomSeriesList& GetSeriesList() const { return FSeriesList; }
    void AddSeries(TChartSeries* Series);
    void InternalAddSeries(TChartSeries* Series);
    void RemoveSeries(TChartSeries* Series);
    // Tells the listeners; they come with the panel's event list.
    virtual void BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event);
    TColor GetDefaultColor(Integer Index) const;
    TColor GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series);
    // Whether Color is free for a series; the chart control decides.
    virtual bool IsFreeSeriesColor(TColor Color, bool CheckBackground, TChartSeries* Series);
    // Reloads a series: from its series source (AddValues), its series
    // source component (Refresh), its function alone, or, for an empty series
    // that may show them, sample points. Nothing while it is being read.
    virtual void CheckDatasource(TChartSeries* Series);
    // ChartException when Destination already feeds Source, directly or further up.
    void CheckOtherSeries(TChartSeries* Destination, TChartSeries* Source);
    bool IsValidDataSource(TChartSeries* Series, TComponent* Component);
    // A series source that was Series' first source lets go of it.
    void RemovedDataSource(TChartSeries* Series, TComponent* Component);
    // The default legend symbol: the rectangle, its frame kept visible over
    // a brush of the legend's colour.
    virtual void DrawLegendShape(const TRect& Rect);
    // The series are written with the panel, as its children.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    virtual String FormattedValueLegend(TChartSeries* Series, Integer ValueIndex);
    String SeriesTitleLegend(Integer Index, bool OnlyActive);

    // ---- Axes ------------------------------------------------------------------------------------
    TChartAxes* GetAxes() { return &FAxes; }
    TChartCustomAxes* GetCustomAxes() const { return FCustomAxes.get(); }
    TChartAxis* GetBottomAxis() const { return FBottomAxis; }
    TChartAxis* GetTopAxis() const { return FTopAxis; }
    TChartAxis* GetLeftAxis() const { return FLeftAxis; }
    TChartAxis* GetRightAxis() const { return FRightAxis; }
    TChartAxis* GetDepthAxis() const { return FDepthAxis; }
    TChartAxis* GetDepthTopAxis() const { return FDepthTopAxis; }
    bool GetAxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value) { SetBooleanProperty(FAxisVisible, Value); }
    bool GetAxisBehind() const { return FAxisBehind; }
    void SetAxisBehind(bool Value) { SetBooleanProperty(FAxisBehind, Value); }
    bool IsAxisVisible(TChartAxis* Axis) const;
    bool CalcIsAxisVisible(TChartAxis* Axis) const;
    // The thickness of the 3D wall behind an axis; the chart control's.
    virtual Integer CalcWallSize(TChartAxis* Axis);
    double InternalMinMax(TChartAxis* Axis, bool IsMin, bool IsX);
    double MinXValue(TChartAxis* Axis) { return InternalMinMax(Axis, true, true); }
    double MaxXValue(TChartAxis* Axis) { return InternalMinMax(Axis, false, true); }
    double MinYValue(TChartAxis* Axis) { return InternalMinMax(Axis, true, false); }
    double MaxYValue(TChartAxis* Axis) { return InternalMinMax(Axis, false, false); }

    // ---- Texts ------------------------------------------------------------------------------------
    // Width of the widest line of Text (lines split at TeeLineSeparator).
    Integer MultiLineTextWidth(const String& Text, Integer& NumLines);
    Integer MultiLineTextWidth(const String& Text);
    // The widest mark text over the active series.
    virtual Integer MaxMarkWidth();
    Integer MaxTextWidth();

    // ---- Paging and depth ----------------------------------------------------------------------
    Integer GetMaxValuesCount() const;
    Integer GetMaxPointsPerPage() const { return FMaxPointsPerPage; }
    void SetMaxPointsPerPage(Integer Value);
    Integer GetPage() const { return FPage; }
    void SetPage(Integer Value);
    Integer GetPointsPerPage() const { return FMaxPointsPerPage; }
    // Depth of one series slot in pixels.
    Integer GetSeriesDepth() const { return FSeriesDepth; }
    void SetSeriesDepth(Integer Value) { FSeriesDepth = Value; }
    Integer GetMaxZOrder() const { return FMaxZOrder; }
    void SetMaxZOrder(Integer Value) { FMaxZOrder = Value; }
    // The 3D view is rotated past the back: drawing order inverted.
    bool GetInvertedRotation() const { return FInvertedRotation; }
    void SetInvertedRotation(bool Value) { FInvertedRotation = Value; }
    bool GetClipPoints() const { return FClipPoints; }
    void SetClipPoints(bool Value) { SetBooleanProperty(FClipPoints, Value); }
    TTeeCustomDesigner* GetDesigner() const { return FDesigner; }
    void SetDesigner(TTeeCustomDesigner* Value) { FDesigner = Value; }
    // Recorded by the legend while it draws.
    TColor GetLegendColor() const { return FLegendColor; }
    void SetLegendColor(TColor Value) { FLegendColor = Value; }
    // The legend's symbol pen while it draws; nil otherwise.
    TChartPen* GetLegendPen() const { return FLegendPen; }
    void SetLegendPen(TChartPen* Value) { FLegendPen = Value; }

    TAxisOnGetLabel OnGetAxisLabel;
    TAxisOnGetNextLabel OnGetNextAxisLabel;
    TNotifyEvent OnAddSeries;
    TNotifyEvent OnRemoveSeries;

private:
    friend class TChartAxis;

    TChartAxis* NewStandardAxis(bool Depth);

    TCustomSeriesList FSeriesList; // in the order added; not owned
    TChartAxes FAxes;
    std::unique_ptr<TChartCustomAxes> FCustomAxes;
    TChartAxis* FBottomAxis = nullptr; // the six standard axes: owned, freed by the destructor
    TChartAxis* FTopAxis = nullptr;
    TChartAxis* FLeftAxis = nullptr;
    TChartAxis* FRightAxis = nullptr;
    TChartAxis* FDepthAxis = nullptr;
    TChartAxis* FDepthTopAxis = nullptr;
    bool FAxisVisible = true;
    bool FAxisBehind = true;
    bool FClipPoints = true;
    Integer FMaxPointsPerPage = 0;
    Integer FPage = 1;
    Integer FSeriesDepth = 0; // pixels
    Integer FMaxZOrder = 0;
    bool FInvertedRotation = false;
    TColor FLegendColor = clWhite;
    TChartPen* FLegendPen = nullptr;         // borrowed
    TTeeCustomDesigner* FDesigner = nullptr; // borrowed
};
