#pragma once
// The chart control: an axis panel with four titles, four walls, a legend,
// a colour-palette index and click events. The axis panel's drawing pipeline
// calls back here for the walls rectangle, the walls, the titles and legend
// passes and the legend symbols. TChart publishes it for form descriptions.

#include "chart/Chart/Legend.h"
#include "chart/Chart/Titles.h"
#include "chart/Chart/Walls.h"
#include "chart/TeEngine/AxisPanel.h"

#include <memory>
#include <vector>

class TCustomChart;

// One axis' scale before the first zoom or scroll.
struct TAxisSavedScales {
    bool Automatic = false;
    bool AutomaticMinimum = false;
    bool AutomaticMaximum = false;
    double Minimum = 0;
    double Maximum = 0;
};
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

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

private:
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
