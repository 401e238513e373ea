#pragma once
// TCustomAxisPanel: the chart panel with axes, series and tools. It owns
// the six standard axes (bottom, top, left, right, depth, depth-top, in
// that order in its list of all axes), the custom-axes collection, the
// series list with its groups, the tools list and the paging settings. It
// adds and removes series and tells its listeners, gathers each axis'
// automatic extremes from the series, hands out series colours, measures
// texts, and draws the chart in a fixed order (InternalDraw).
//
// The chart control that derives from it supplies the furniture: the walls
// rectangle and sizes, the walls, titles and legend, the free-colour test.
//
// Sources: AxisPanel.cpp (construction, series, axes, extremes, colours,
// texts, data sources, streaming), AxisPanelDraw.cpp (the drawing).

#include "chart/TeEngine/AxesList.h"
#include "chart/TeEngine/Lists.h"
#include "chart/TeEngine/Pages.h"
#include "chart/TeeProcs/Panel.h"

#include <memory>
#include <vector>

class TChartSeries;
class TCustomChartSeries;
class TSeriesGroups;

// An editor attached to a chart; nothing in the system sets one.
class TTeeCustomDesigner : public TObject {
public:
    virtual void Refresh() {}
    virtual void Repaint() {}
};

using TAxisOnGetLabel =
    TDelegate<void(TChartAxis* Sender, TChartSeries* Series, Integer ValueIndex, String& LabelText)>;
using TAxisOnGetNextLabel =
    TDelegate<void(TChartAxis* Sender, Integer LabelIndex, double& LabelValue, bool& Stop)>;
using TSeriesNotifyEvent = TDelegate<void(TCustomChartSeries* Sender)>;

class TCustomAxisPanel : public TCustomTeePanelExtended {
    STATION_CLASS(TCustomAxisPanel, TCustomTeePanelExtended)
    STATION_MESSAGES(TCustomAxisPanel)

public:
    explicit TCustomAxisPanel(TComponent* AOwner);
    // Lets its series and tools go (they forget the chart), then frees the
    // pages, axes, lists and designer.
    ~TCustomAxisPanel() override;
    static void Publish(TPublisher<TCustomAxisPanel>& p);
    // The chart's own 3D view, which form text holds: the one a series keeps
    // while it shows the chart in a view of its own, else the chart's.
    TView3DOptions* GetOwnView3DOptions() const;

    // 3D percent, axis switches, axes, palette and pages of another axis
    // panel, then the extended panel's settings.
    void Assign(TPersistent* Source) override;
    // Series groups listed by name find their series.
    void Loaded() override;

    // ---- Series --------------------------------------------------------------------------------
    // EListError outside the list.
    TChartSeries* GetSeries(Integer Index) const { return FSeriesList->Get(Index); }
    Integer SeriesCount() const { return FSeriesList->Count(); }
    Integer CountActiveSeries() const;
    const TChartSeriesList& GetSeriesList() const { return *FSeriesList; }
    TChartSeriesList& GetSeriesList() { return *FSeriesList; }
    // Through the series' own SetParentChart; returns it.
    TChartSeries* AddSeries(TChartSeries* Series);
    // A new series of that class, owned by the panel's owner.
    TChartSeries* AddSeries(TClass SeriesClass);
    // Lists the series (once), tells listeners and OnAddSeries, repaints.
    void InternalAddSeries(TChartSeries* Series);
    // Nothing for an index below 0 or a series not listed.
    void RemoveSeries(Integer Index);
    void RemoveSeries(TChartSeries* Series);
    // Frees every series of that class (every series for nil).
    void FreeAllSeries(TClass SeriesClass = nullptr);
    void ExchangeSeries(Integer Index1, Integer Index2);
    void ExchangeSeries(TChartSeries* Series1, TChartSeries* Series2);
    TSeriesGroups* GetSeriesGroups() const;
    void SetSeriesGroups(TSeriesGroups* Value);
    // Tells the listeners.
    virtual void BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event);
    void BroadcastTeeEventClass(TClass EventClass);
    // ChartEvent of every active tool in order.
    void BroadcastToolEvent(TChartToolEvent Event);
    // CheckMouse of every active series, last first; True when any said so.
    bool CheckMouseSeries(Integer X, Integer Y);
    Integer GetMaxValuesCount() const;
    // Series on the automatic colour take a free one of the palette.
    void ColorPaletteChanged();
    // The series are written with the panel, as its children.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    TChartTools* GetTools() const { return FTools.get(); }

    // ---- Colours -------------------------------------------------------------------------------
    // From CustomPalette, else the global palette.
    TColor GetDefaultColor(Integer Index) const;
    // The first palette colour IsFreeSeriesColor accepts, else the last one.
    TColor GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series);
    // Whether Color is free for a series; the chart control decides.
    virtual bool IsFreeSeriesColor(TColor Color, bool CheckBackground, TChartSeries* Series);
    const std::vector<TColor>& GetCustomPalette() const { return FCustomPalette; }
    // Empty: the global palette.
    void SetCustomPalette(const std::vector<TColor>& Value) { FCustomPalette = Value; }

    // ---- Data sources ----------------------------------------------------------------------------
    // Reloads a series: from its series source (AddValues), its series
    // source component (Refresh), its function alone, or, for an empty series
    // that may show them, sample points. Nothing while it is being read.
    virtual void CheckDatasource(TChartSeries* Series);
    // ChartException when Destination already feeds Source, directly or further up.
    void CheckOtherSeries(TChartSeries* Destination, TChartSeries* Source);
    virtual bool IsValidDataSource(TChartSeries* Series, TComponent* Component);
    // A series source that was Series' first source lets go of it.
    virtual void RemovedDataSource(TChartSeries* Series, TComponent* Component);

    // ---- Legend ----------------------------------------------------------------------------------
    // The default legend symbol: the rectangle, its frame kept visible over
    // a brush of the legend's colour.
    virtual void DrawLegendShape(const TRect& Rect);
    virtual String FormattedValueLegend(TChartSeries* Series, Integer ValueIndex);
    // The Index-th series shown in the legend (active ones only); nil past them.
    TChartSeries* SeriesLegend(Integer Index, bool OnlyActive);
    TChartSeries* ActiveSeriesLegend(Integer Index) { return SeriesLegend(Index, true); }
    String SeriesTitleLegend(Integer Index, bool OnlyActive = true);
    // Recorded by the legend while it draws.
    TColor GetLegendColor() const { return FLegendColor; }
    void SetLegendColor(TColor Value) { FLegendColor = Value; }
    // The legend's symbol pen while it draws; nil otherwise.
    TChartPen* GetLegendPen() const { return FLegendPen; }
    void SetLegendPen(TChartPen* Value) { FLegendPen = Value; }

    // ---- Axes ------------------------------------------------------------------------------------
    TChartAxes* GetAxes() { return &FAxes; }
    TChartCustomAxes* GetCustomAxes() const { return FCustomAxes.get(); }
    void SetCustomAxes(TChartCustomAxes* Value);
    TChartAxis* GetBottomAxis() const { return FBottomAxis; }
    TChartAxis* GetTopAxis() const { return FTopAxis; }
    TChartAxis* GetLeftAxis() const { return FLeftAxis; }
    TChartAxis* GetRightAxis() const { return FRightAxis; }
    TChartAxis* GetDepthAxis() const { return FDepthAxis; }
    TChartAxis* GetDepthTopAxis() const { return FDepthTopAxis; }
    // Copy Value into the axis.
    void SetBottomAxis(TChartAxis* Value) { FBottomAxis->Assign(Value); }
    void SetTopAxis(TChartAxis* Value) { FTopAxis->Assign(Value); }
    void SetLeftAxis(TChartAxis* Value) { FLeftAxis->Assign(Value); }
    void SetRightAxis(TChartAxis* Value) { FRightAxis->Assign(Value); }
    void SetDepthAxis(TChartAxis* Value) { FDepthAxis->Assign(Value); }
    void SetDepthTopAxis(TChartAxis* Value) { FDepthTopAxis->Assign(Value); }
    bool GetAxisVisible() const { return FAxisVisible; }
    void SetAxisVisible(bool Value) { SetBooleanProperty(FAxisVisible, Value); }
    bool GetAxisBehind() const { return FAxisBehind; }
    void SetAxisBehind(bool Value) { SetBooleanProperty(FAxisBehind, Value); }
    bool GetClipPoints() const { return FClipPoints; }
    void SetClipPoints(bool Value) { SetBooleanProperty(FClipPoints, Value); }
    bool GetView3DWalls() const { return FView3DWalls; }
    void SetView3DWalls(bool Value) { SetBooleanProperty(FView3DWalls, Value); }
    Integer GetChart3DPercent() const { return FChart3DPercent; }
    // 1..100; anything else raises the platform's Exception.
    void Set3DPercent(Integer Value);
    void SetChart3DPercent(Integer Value) { Set3DPercent(Value); }
    // As computed at the start of the current drawing.
    bool IsAxisVisible(TChartAxis* Axis) const;
    bool CalcIsAxisVisible(TChartAxis* Axis) const;
    // Whether the first active series that settles it is on Axis: one drawn
    // without axes says no; Default without active series.
    bool HasActiveSeries(TChartAxis* Axis, bool Default = true) const;
    bool NoActiveSeries(TChartAxis* Axis) const;
    // The first active series on Axis (any, when none is active); nil when none.
    TChartSeries* GetAxisSeries(TChartAxis* Axis) const;
    // Among the same, the one with the most points.
    TChartSeries* GetAxisSeriesMaxPoints(TChartAxis* Axis) const;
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
    // The widest label of any series.
    Integer MaxTextWidth();

    // ---- Pages ----------------------------------------------------------------------------------
    TChartPage* GetPages() const { return FPages.get(); }
    void SetPages(TChartPage* Value) { FPages->Assign(Value); }
    virtual Integer NumPages() { return FPages->Count(); }
    Integer GetMaxPointsPerPage() const { return FPages->GetMaxPointsPerPage(); }
    void SetMaxPointsPerPage(Integer Value) { FPages->SetMaxPointsPerPage(Value); }
    Integer GetPointsPerPage() const { return FPages->GetMaxPointsPerPage(); }
    void SetPointsPerPage(Integer Value) { FPages->SetMaxPointsPerPage(Value); }
    // The current page as stored (Pages.SetCurrent clamps it).
    Integer GetPage() const { return FPages->GetCurrent(); }
    void SetPage(Integer Value) { FPages->StoreCurrent(Value); }
    bool GetScaleLastPage() const { return FPages->GetScaleLastPage(); }
    // Prints pages FromPage .. ToPage (0: the first, the last) into one
    // document on Printer(); the current page comes back, also on failure,
    // and a failure aborts the document and passes on.
    void PrintPages(Integer FromPage = 0, Integer ToPage = 0);
    void SetScaleLastPage(bool Value) { FPages->SetScaleLastPage(Value); }

    // ---- Depth -----------------------------------------------------------------------------------
    // Depth of one z slot in pixels, across and up.
    Integer GetSeriesWidth3D() const { return FSeriesWidth3D; }
    Integer GetSeriesHeight3D() const { return FSeriesHeight3D; }
    Integer GetSeriesDepth() const { return FSeriesWidth3D; }
    void SetSeriesDepth(Integer Value) { FSeriesWidth3D = Value; }
    Integer GetMaxZOrder() const { return FMaxZOrder; }
    void SetMaxZOrder(Integer Value) { FMaxZOrder = Value; }
    // Sets SeriesWidth3D, SeriesHeight3D, Width3D and Height3D.
    void CalcSize3DWalls();
    // The 3D view is turned past the side: drawing order inverted.
    bool GetInvertedRotation() const { return FInvertedRotation; }
    void SetInvertedRotation(bool Value) { FInvertedRotation = Value; }
    void CalcInvertedRotation();
    // Whether the back wall at depth Z faces the viewer (drawn after the series).
    bool DrawBackWallAfter(Integer Z);

    TTeeCustomDesigner* GetDesigner() const { return FDesigner.get(); }
    // Owned from now on.
    void SetDesigner(TTeeCustomDesigner* Value) { FDesigner.reset(Value); }

    // ---- The chart control's part (raise here) ------------------------------------------------
    // Room for the 3D walls in ChartRect.
    virtual void CalcWallsRect();
    // Titles and legend: before the series (taking their room) and after.
    virtual void DrawTitlesAndLegend(bool BeforeSeries);
    virtual void DrawWalls();

    // The drawing's events, with the panel as Sender.
    virtual void DoOnAfterDraw();
    virtual void DoOnBeforeDrawAxes();
    virtual void DoOnBeforeDrawChart();
    virtual void DoOnBeforeDrawSeries();


    TSeriesNotifyEvent OnAddSeries;
    TNotifyEvent OnBeforeDrawAxes;
    TNotifyEvent OnBeforeDrawChart;
    TNotifyEvent OnBeforeDrawSeries;
    TAxisOnGetLabel OnGetAxisLabel;
    TAxisOnGetNextLabel OnGetNextAxisLabel;
    TNotifyEvent OnPageChange;
    TSeriesNotifyEvent OnRemoveSeries;

protected:
    // The chart, in its fixed order, with repaints off (AxisPanelDraw.cpp).
    void InternalDraw(const TRect& R) override;
    void DefineProperties(TFiler* Filer) override;
    void CMMouseLeave(TMessage& Message);

private:
    friend class TChartAxis;

    TChartAxis* NewStandardAxis(bool Depth);
    // The drawing's steps (AxisPanelDraw.cpp).
    void CalcZOrders();
    void CalcAxesLayout();
    void AdjustAxesToSeries();
    void DrawAxes();
    void DrawAllSeries();
    void DrawSeries(Integer Index, bool& Clipped);
    void DrawSeriesGroup(Integer Index, bool& Clipped);
    void DrawSeriesMarks(TChartSeries* Series, bool& Clipped);
    void ClipSeries(bool& Clipped);
    void UnclipSeries(bool& Clipped);
    // The extreme over the page of an axis' ordered values.
    double PagedMinMax(TChartAxis* Axis, bool IsMin, bool IsX);

    Integer FChart3DPercent = 15;
    std::unique_ptr<TChartTools> FTools;
    bool FAxisBehind = true;
    bool FAxisVisible = true;
    std::unique_ptr<TChartSeriesList> FSeriesList; // in the order added; not owned
    bool FView3DWalls = true;
    bool FClipPoints = true;
    TChartAxes FAxes;
    std::unique_ptr<TChartCustomAxes> FCustomAxes;
    TChartAxis* FBottomAxis = nullptr; // the six standard axes: owned, freed by the destructor
    TChartAxis* FTopAxis = nullptr;
    TChartAxis* FLeftAxis = nullptr;
    TChartAxis* FRightAxis = nullptr;
    TChartAxis* FDepthAxis = nullptr;
    TChartAxis* FDepthTopAxis = nullptr;
    std::unique_ptr<TChartPage> FPages;
    Integer FMaxZOrder = 0;
    Integer FSeriesWidth3D = 0; // pixels
    Integer FSeriesHeight3D = 0;
    bool FInvertedRotation = false;
    TColor FLegendColor = clWhite;
    TChartPen* FLegendPen = nullptr; // borrowed
    std::unique_ptr<TTeeCustomDesigner> FDesigner;
    std::vector<TColor> FCustomPalette;
};
