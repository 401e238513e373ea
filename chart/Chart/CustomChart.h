#pragma once
// The chart control: an axis panel with four titles, four walls, a legend,
// a colour-palette index and click events. The axis panel's drawing pipeline
// calls back here for the walls rectangle, the walls, the titles and legend
// passes and the legend symbols. TChart publishes it for form descriptions.

#include "chart/Chart/Legend.h"
#include "chart/Chart/Titles.h"
#include "chart/Chart/Walls.h"
#include "chart/TeEngine/AxisPanel.h"
#include "platform/controls/DragObjects.h"

#include <memory>
#include <vector>

class TCustomChart;

// One axis' scale before the first zoom or scroll.
struct TAxisSavedScales {
    // Restored only while this axis is still the chart's: a custom axis made
    // later at a freed one's address has another collection ID.
    TChartAxis* Axis = nullptr;
    Integer AxisID = -1;
    bool Automatic = false;
    bool AutomaticMinimum = false;
    bool AutomaticMaximum = false;
    double Minimum = 0;
    double Maximum = 0;
};
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

STATION_ENUM(TChartClickedPartStyle, cpNone, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot,
             cpChartRect, cpSeriesMarks, cpSubTitle, cpSubFoot, cpAxisTitle)

// What a point of the chart hits.
struct TChartClickedPart {
    TChartClickedPartStyle Part = cpNone;
    Integer Index = -1; // value index of a series or marks hit, or the legend line
    TChartSeries* Series = nullptr;
    TChartAxis* Axis = nullptr;
};

// Carries a clicked part for drag and drop.
class TTeeDragObject : public TDragObject {
    STATION_CLASS(TTeeDragObject, TDragObject)

public:
    explicit TTeeDragObject(const TChartClickedPart& Part) : FPart(Part) {}
    // The hand cursor over a target that accepts, no-drop otherwise.
    TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
    const TChartClickedPart& GetPart() const { return FPart; }

private:
    TChartClickedPart FPart;
};

using TChartAllowScrollEvent =
    TDelegate<void(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll)>;
using TChartClickAxis = TDelegate<void(TCustomChart* Sender, TChartAxis* Axis, TMouseButton Button,
                                       TShiftState Shift, Integer X, Integer Y)>;
using TChartClick = TDelegate<void(TCustomChart* Sender, TMouseButton Button, TShiftState Shift,
                                   Integer X, Integer Y)>;
using TChartClickSeries =
    TDelegate<void(TCustomChart* Sender, TChartSeries* Series, Integer ValueIndex,
                   TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TChartClickTitle =
    TDelegate<void(TCustomChart* Sender, TChartTitle* ATitle, TMouseButton Button,
                   TShiftState Shift, Integer X, Integer Y)>;
using TOnGetLegendPos =
    TDelegate<void(TCustomChart* Sender, Integer Index, Integer& X, Integer& Y, Integer& XColor)>;
using TOnGetLegendRect = TDelegate<void(TCustomChart* Sender, TRect& Rect)>;
using TOnGetLegendText = TDelegate<void(TCustomAxisPanel* Sender, TLegendStyle LegendStyle,
                                        Integer Index, String& LegendText)>;
// Called with each name a source offers.
using TGetStrProc = TDelegate<void(const String& S)>;

// Called with every chart made while designing (nil: nothing).
extern void (*TeeNewChartHook)(TCustomChart* Chart);
extern double AnimatedZoomFactor;
extern TShiftState TeeScrollKeyShift;
extern bool TeeUseMouseWheel;

class TCustomChart : public TCustomAxisPanel {
    STATION_CLASS(TCustomChart, TCustomAxisPanel)

public:
    explicit TCustomChart(TComponent* AOwner);
    // Titles, walls and legend go before the series (the axis panel's part).
    ~TCustomChart() override;

    void Assign(TPersistent* Source) override;

    // ---- Owned parts ----------------------------------------------------------------------
    TChartTitle* GetTitle() const { return FTitle.get(); }
    void SetTitle(TChartTitle* Value);
    TChartTitle* GetSubTitle() const { return FSubTitle.get(); }
    void SetSubTitle(TChartTitle* Value);
    TChartTitle* GetFoot() const { return FFoot.get(); }
    void SetFoot(TChartTitle* Value);
    TChartTitle* GetSubFoot() const { return FSubFoot.get(); }
    void SetSubFoot(TChartTitle* Value);
    TChartLegend* GetLegend() const { return FLegend.get(); }
    void SetLegend(TChartLegend* Value);
    TChartWalls* GetWalls() const { return FWalls.get(); }
    void SetWalls(TChartWalls* Value);
    TChartBackWall* GetBackWall() const;
    void SetBackWall(TChartBackWall* Value);
    TChartBottomWall* GetBottomWall() const;
    void SetBottomWall(TChartBottomWall* Value);
    TChartLeftWall* GetLeftWall() const;
    void SetLeftWall(TChartLeftWall* Value);
    TChartRightWall* GetRightWall() const;
    void SetRightWall(TChartRightWall* Value);
    // The back wall's pen.
    TChartPen* GetFrame() const;
    void SetFrame(TChartPen* Value);

    // ---- Colours ----------------------------------------------------------------------------
    // The back wall's colour, or the control's behind a transparent back wall.
    TColor GetBackColor() override;
    void SetBackColor(TColor Value);
    Integer GetColorPaletteIndex() const { return FColorPaletteIndex; }
    // A new index applies that palette (ColorPalettes), which stores it.
    void SetColorPaletteIndex(Integer Value);
    // Only the index, for the palette routines.
    void StorePaletteIndex(Integer Value) { FColorPaletteIndex = Value; }
    bool IsFreeSeriesColor(TColor Color, bool CheckBackground, TChartSeries* Series) override;

    // ---- Series ------------------------------------------------------------------------------
    // False only when the active series are all drawn without axes.
    bool ActiveSeriesUseAxis() const;
    // The first active series, or nil.
    TChartSeries* GetASeries() const;
    void SeriesUp(TChartSeries* Series);
    void SeriesDown(TChartSeries* Series);
    void RemoveAllSeries();
    void NextPage();
    void PreviousPage();
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void FillSeriesSourceItems(TChartSeries* Series, TGetStrProc Proc);
    void FillValueSourceItems(TChartValueList* ValueList, TGetStrProc Proc);
    String AxisTitleOrName(TChartAxis* Axis) const;
    // The owner's unique name for a new series ("Series1", ...).
    String GetNewSeriesName() const;

    // ---- Legend texts ------------------------------------------------------------------------
    String FormattedValueLegend(TChartSeries* Series, Integer ValueIndex) override;
    String InternalFormattedLegend(TCustomChartLegend* ALegend, Integer Index);
    String FormattedLegend(Integer Index) { return InternalFormattedLegend(FLegend.get(), Index); }
    void DrawLegendShape(const TRect& Rect) override;

    // ---- Walls and passes --------------------------------------------------------------------
    Integer CalcWallSize(TChartAxis* Axis) override;
    void CalcWallsRect() override;
    void DrawTitlesAndLegend(bool BeforeSeries) override;
    void DrawWalls() override;
    bool DrawWallFirst(Integer X);
    bool DrawLeftWallFirst();
    bool DrawRightWallAfter();
    void PrepareWallCanvas(TCustomChartWall* Wall);
    void DrawLeftWall();
    void DrawRightWall();
    void DrawBackWall();
    void DrawBottomWall();

    // ---- Mouse and zoom state ------------------------------------------------------------------
    TMouseButton GetScrollMouseButton() const { return FScrollMouseButton; }
    void SetScrollMouseButton(TMouseButton Value) { FScrollMouseButton = Value; }
    bool GetUnzoomedState() const { return FUnzoomedState; }
    void SetUnzoomedState(bool Value) { FUnzoomedState = Value; }
    TAllAxisSavedScales& GetSavedScales() { return FSavedScales; }

    // ---- Mouse, zoom and scrolling (ChartMouse.cpp) -------------------------------------------
    TChartClickedPart CalcClickedPart(const TPoint& Pt) { return CalcNeedClickedPart(Pt, false); }
    // NeedEvents: skip series that would raise no click event.
    TChartClickedPart CalcNeedClickedPart(const TPoint& Pt, bool NeedEvents);
    bool CanWheelScroll() const;
    void ScrollVerticalAxes(bool Up);
    using TCustomTeePanel::BroadcastMouseEvent;
    // Every active tool in order, stopping once CancelMouse is set.
    void BroadcastMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift,
                             Integer X, Integer Y);
    void BroadcastWheelEvent(TWheelMouseEvent Kind, Integer Delta, Integer X, Integer Y);
    void SaveScales(TAllAxisSavedScales& Scales);
    void RestoreScales(TAllAxisSavedScales& Scales);
    void DoZoom(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                double LeftMax, double RightMin, double RightMax);
    void ZoomRect(const TRect& Rect);
    // 110 takes 10 % of the range off each end; 90 adds it. 150 or more
    // would empty or turn over the range: nothing changes then.
    void ZoomPercent(double Percent);
    void CalcZoomPoints();
    void UndoZoom() override;

    TChartAllowScrollEvent OnAllowScroll;
    TChartClickAxis OnClickAxis;
    TChartClick OnClickBackground;
    TChartClick OnClickLegend;
    TChartClickSeries OnClickSeries;
    TChartClickTitle OnClickTitle;
    TOnGetLegendPos OnGetLegendPos;
    TOnGetLegendRect OnGetLegendRect;
    TOnGetLegendText OnGetLegendText;

protected:
    void DefineProperties(TFiler* Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    // WM_CANCELMODE (a modal window, the window hidden mid-drag) ends a
    // zoom band or a panning without zooming or scrolling any further.
    void WndProc(TMessage& Message) override;

private:
    bool StartZoomOrScroll(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    bool DragScroll(bool Horizontal, Integer OldPos, Integer NewPos);
    bool MoveZoomBand(Integer X, Integer Y);
    // Wheel down scrolls the vertical axes up; the tools hear of it either way.
    void WheelStep(bool Down);
    void DrawTitles(bool CustomOnes);
    void DrawWallsAfterSeries();
    bool HasAncestorPaletteIndex(TFiler* Filer) const;

    Integer FColorPaletteIndex = 0;
    // The owned parts are freed (and so nulled) before the axis panel lets
    // its series go, which may still ask the legend.
    std::unique_ptr<TChartTitle> FFoot;
    std::unique_ptr<TChartLegend> FLegend;
    TAllAxisSavedScales FSavedScales;
    TMouseButton FScrollMouseButton = mbRight;
    std::unique_ptr<TChartTitle> FSubFoot;
    std::unique_ptr<TChartTitle> FSubTitle;
    std::unique_ptr<TChartTitle> FTitle;
    std::unique_ptr<TChartWalls> FWalls;
    bool FUnzoomedState = true;
};

// The chart control with its properties published.
class TChart : public TCustomChart {
    STATION_CLASS(TChart, TCustomChart)

public:
    using TCustomChart::TCustomChart;
    static void Publish(TPublisher<TChart>& p);
};
