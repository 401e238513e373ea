#pragma once
// TChartAxis: one axis of a chart panel. It holds the settings the user
// edits (range and automatic flags, increment, logarithmic scale, labels,
// ticks, grid, title, position) and the working state one drawing computes
// and shares: the working range and scales, the pixel extent and positions,
// the tick pixels.
//
// Sources: Axis.cpp (construction, setters, copying, queries),
// AxisRange.cpp (range and increments), AxisGeometry.cpp (placement and
// value-to-pixel conversion), AxisLabels.cpp (label texts, sizes, the
// label and title drawing), AxisDraw.cpp (labels, ticks, line and grids).

#include "chart/TeEngine/AxisParts.h"
#include "chart/TeEngine/PixelMap.h"
#include "chart/TeeProcs/Panel.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/classes/Collection.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomSeriesList;
class TChartHiddenPen;
class TDarkGrayPen;
class TTeeFont;

STATION_ENUM(TAxisLabelAlign, alDefault, alOpposite)
STATION_ENUM(TAxisLabelStyle, talAuto, talNone, talValue, talMark, talText)

using TAxisDrawLabelEvent = TDelegate<void(TChartAxis* Sender, Integer& X, Integer& Y, Integer& Z,
                                           String& Text, bool& DrawLabel)>;

class TChartAxis : public TCollectionItem {
    STATION_CLASS(TChartAxis, TCollectionItem)

public:
    // The panel is the collection's owner. The axis joins the collection only
    // once the panel holds its six standard axes.
    explicit TChartAxis(TCollection* Collection);
    // Created in the chart's custom-axes collection.
    explicit TChartAxis(TCustomAxisPanel* Chart);
    ~TChartAxis() override;
    static void Publish(TPublisher<TChartAxis>& p);

    // Settings of another axis as plain stores (no repaint); the conversion
    // routines are selected again. Not ZPosition nor OnDrawLabel.
    void Assign(TPersistent* Source) override;

    // ---- Queries (Axis.cpp) -------------------------------------------------------------------
    // The first active series drawn against the axis decides.
    bool IsDateTime();
    bool IsCustom();
    void IncDecDateTime(bool Increment, double& Value, double AnIncrement, TDateTimeStep Step);
    TRect AxisRect();
    bool Clicked(Integer X, Integer Y);
    TCustomAxisPanel* GetParentChart() const { return FParentChart; }

    // ---- Range and increments (AxisRange.cpp) --------------------------------------------------
    void CalcMinMax(double& AMin, double& AMax);
    void AdjustMaxMin();
    void InternalCalcRange();
    void CalcRoundScales();
    void AdjustMaxMinRect(const TRect& Margins);
    double CalcIncrement();
    double CalcXYIncrement(Integer MaxLabelSize);
    double CalcLabelsIncrement(Integer MaxNumLabels);
    double CalcDateTimeIncrement(Integer MaxNumLabels);
    double RoundLogPower(double Value);
    // How many Steps the work range spans; from the limits where the range
    // itself overflows (limits near both ends of the doubles).
    double WorkRangeOver(double Step) const;
    // The next value of the 1-2-5 series, strictly larger.
    static double NextStep(double Value);
    void Scroll(double Offset, bool CheckLimits = false);

    // ---- Geometry and conversion (AxisGeometry.cpp) ----------------------------------------------
    void InternalCalcPositions();
    void RecalcSizeCenter();
    // Moves the axis' pixel range by Delta (a series' shadow pass draws on it).
    void ShiftPixels(Integer Delta)
    {
        FStartPixel += Delta;
        FEndPixel += Delta;
        RecalcSizeCenter();
    }
    Integer CalcZPos();
    Integer DepthAxisPos();
    Integer DepthAxisAlign();
    Integer GetRectangleEdge(const TRect& R);
    Integer ApplyPosition(Integer Pos, const TRect& R);
    Integer InflateAxisPos(Integer Pos, Integer Amount);
    void InflateAxisRect(TRect& R, Integer Amount);
    Integer SizeTickAxis();
    Integer InternalCalcSize(TTeeFont* Font, Integer Angle, const String& Text, Integer FixedSize);
    Integer SizeLabels();
    void CalcRect(TRect& R, bool InflateChartRectangle);
    void SetCalcPosValue();
    // The selected routines, through the pixel map where it stands for them.
    Integer CalcXPosValue(double Value)
    {
        return FPixelMap.Kind != TAxisPixelMap::pmRoutine ? FPixelMap.X(Value)
                                                          : (this->*FXPosFunc)(Value);
    }
    Integer CalcYPosValue(double Value)
    {
        return FPixelMap.Kind != TAxisPixelMap::pmRoutine ? FPixelMap.Y(Value)
                                                          : (this->*FYPosFunc)(Value);
    }
    Integer CalcPosValue(double Value)
    {
        return FHorizontal ? CalcXPosValue(Value) : CalcYPosValue(Value);
    }
    // What the selected routines compute, as of the last layout or change
    // of range, inversion or routine.
    const TAxisPixelMap& GetPixelMap() const { return FPixelMap; }
    Integer XPosValue(double Value);
    Integer YPosValue(double Value);
    Integer XPosValueCheck(double Value);
    Integer YPosValueCheck(double Value);
    Integer LogXPosValue(double Value);
    Integer LogYPosValue(double Value);
    Integer InternalCalcDepthPosValue(double Value);
    Integer CalcSizeValue(double Value);
    double CalcPosPoint(Integer Value);

    // ---- Labels and title (AxisLabels.cpp) ---------------------------------------------------------
    virtual String LabelValue(double Value);
    double PixelValueAt(double Value) const;
    TAxisLabelStyle CalcLabelStyle();
    virtual TAxisLabelStyle InternalCalcLabelStyle();
    Integer InternalLabelSize(double Value, bool IsWidth);
    Integer LabelWidth(double Value) { return InternalLabelSize(Value, true); }
    Integer LabelHeight(double Value) { return InternalLabelSize(Value, false); }
    Integer MaxLabelsWidth();
    void DrawAxisLabel(Integer X, Integer Y, Integer Angle, const String& Text,
                       TTeeCustomShape* Format, Integer Z);
    void DrawTitle(Integer X, Integer Y);

    // ---- Drawing (AxisDraw.cpp) ------------------------------------------------------------------------
    void Draw(bool CalcPosAxis);
    void DrawGrids(Integer NumTicks);
    void DrawGridLine(Integer Pos);
    void CustomDrawStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                            bool GridVisible, Integer AStartPos, Integer AEndPos);
    void CustomDraw(Integer APosLabels, Integer APosTitle, Integer APosAxis, bool GridVisible);
    void CustomDrawMinMaxStartEnd(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                                  bool GridVisible, double AMinimum, double AMaximum,
                                  double AIncrement, Integer AStartPos, Integer AEndPos);
    void CustomDrawMinMax(Integer APosLabels, Integer APosTitle, Integer APosAxis,
                          bool GridVisible, double AMinimum, double AMaximum, double AIncrement);

    // ---- Range settings ----------------------------------------------------------------------------------
    bool GetAutomatic() const { return FAutomatic; }
    void SetAutomatic(bool Value);
    bool GetAutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value);
    bool GetAutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value);
    double GetIncrement() const { return FIncrement; }
    void SetDesiredIncrement(double Value);
    void SetIncrement(double Value) { SetDesiredIncrement(Value); }
    double GetMaximum() const { return FMaximum; }
    void SetMaximum(double Value);
    double GetMinimum() const { return FMinimum; }
    void SetMinimum(double Value);
    void SetMinMax(double AMin, double AMax);
    void InternalSetMaximum(double Value);
    void InternalSetMinimum(double Value);
    bool GetLogarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value);
    double GetLogarithmicBase() const { return FLogarithmicBase; }
    void SetLogarithmicBase(double Value);
    Integer GetMaximumOffset() const { return FMaximumOffset; }
    void SetMaximumOffset(Integer Value);
    Integer GetMinimumOffset() const { return FMinimumOffset; }
    void SetMinimumOffset(Integer Value);
    bool GetMaximumRound() const { return FMaximumRound; }
    void SetMaximumRound(bool Value);
    bool GetMinimumRound() const { return FMinimumRound; }
    void SetMinimumRound(bool Value);

    // ---- Owned parts ----------------------------------------------------------------------------------------
    TChartAxisPen* GetAxis() const { return FAxis.get(); }
    void SetAxis(TChartAxisPen* Value);
    TChartAxisTitle* GetTitle() const { return FTitle.get(); }
    void SetAxisTitle(TChartAxisTitle* Value);
    TAxisGridPen* GetGrid() const { return FGrid.get(); }
    void SetGrid(TAxisGridPen* Value);
    bool GetGridCentered() const;
    void SetGridCentered(bool Value);
    TChartHiddenPen* GetMinorGrid() const { return FMinorGrid.get(); }
    void SetMinorGrid(TChartHiddenPen* Value);
    TDarkGrayPen* GetMinorTicks() const { return FMinorTicks.get(); }
    void SetMinorTicks(TDarkGrayPen* Value);
    TDarkGrayPen* GetTicks() const { return FTicks.get(); }
    void SetTicks(TDarkGrayPen* Value);
    TDarkGrayPen* GetTicksInner() const { return FTicksInner.get(); }
    void SetTicksInner(TDarkGrayPen* Value);
    TAxisItems& GetItems() { return *FItems; }
    bool GetLabels() const;
    void SetLabels(bool Value);
    TTeeFont* GetLabelsFont() const;
    void SetLabelsFont(TTeeFont* Value);

    // ---- Label settings -------------------------------------------------------------------------------------
    TAxisLabelAlign GetLabelsAlign() const { return FLabelsAlign; }
    void SetLabelsAlign(TAxisLabelAlign Value);
    bool GetLabelsAlternate() const { return FLabelsAlternate; }
    void SetLabelsAlternate(bool Value);
    Integer GetLabelsAngle() const { return FLabelsAngle; }
    void SetLabelsAngle(Integer Value);
    bool GetLabelsExponent() const { return FLabelsExponent; }
    void SetLabelsExponent(bool Value);
    bool GetLabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool Value);
    bool GetLabelsOnAxis() const { return FLabelsOnAxis; }
    void SetLabelsOnAxis(bool Value);
    Integer GetLabelsSeparation() const { return FLabelsSeparation; }
    void SetLabelsSeparation(Integer Value);
    Integer GetLabelsSize() const { return FLabelsSize; }
    void SetLabelsSize(Integer Value);
    TAxisLabelStyle GetLabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value);
    bool GetRoundFirstLabel() const { return FRoundFirstLabel; }
    void SetRoundFirstLabel(bool Value);
    const String& GetAxisValuesFormat() const { return FAxisValuesFormat; }
    void SetValuesFormat(const String& Value);
    void SetAxisValuesFormat(const String& Value) { SetValuesFormat(Value); }
    const String& GetDateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const String& Value);
    bool GetExactDateTime() const { return FExactDateTime; }
    void SetExactDateTime(bool Value);
    Integer GetTitleSize() const { return FTitleSize; }
    void SetTitleSize(Integer Value);

    // ---- Tick settings ---------------------------------------------------------------------------------------
    Integer GetMinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(Integer Value);
    Integer GetMinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(Integer Value);
    Integer GetTickInnerLength() const { return FTickInnerLength; }
    void SetTickInnerLength(Integer Value);
    Integer GetTickLength() const { return FTickLength; }
    void SetTickLength(Integer Value);
    bool GetTickOnLabelsOnly() const { return FTickOnLabelsOnly; }
    void SetTickOnLabelsOnly(bool Value);

    // ---- Place ------------------------------------------------------------------------------------------------
    bool GetInverted() const { return FInverted; }
    virtual void SetInverted(bool Value);
    void InternalSetInverted(bool Value);
    bool GetHorizontal() const { return FHorizontal; }
    void SetHorizontal(bool Value);
    bool GetOtherSide() const { return FOtherSide; }
    void SetOtherSide(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    double GetStartPosition() const { return FStartPosition; }
    void SetStartPosition(double Value);
    double GetEndPosition() const { return FEndPosition; }
    void SetEndPosition(double Value);
    double GetPositionPercent() const { return FPositionPercent; }
    void SetPositionPercent(double Value);
    TTeeUnits GetPositionUnits() const { return FPositionUnits; }
    void SetPosUnits(TTeeUnits Value);
    void SetPositionUnits(TTeeUnits Value) { SetPosUnits(Value); }
    double GetZPosition() const { return FZPosition; }
    // An exact 0 becomes 0.01.
    void SetZPosition(double Value);
    bool IsZPositionStored() const;
    // Stream predicates: limits only when fixed, the side only for custom axes.
    bool IsMaxStored() const { return !FAutomatic && !FAutomaticMaximum; }
    bool IsMinStored() const { return !FAutomatic && !FAutomaticMinimum; }
    bool IsFormatStored() const;
    bool IsPlaceStored() const;
    bool GetIsDepth() const { return FIsDepth; }
    void SetIsDepth(bool Value);
    TChartAxis* GetFollowAxis() const { return FFollowAxis; }
    void SetFollowAxis(TChartAxis* Value) { FFollowAxis = Value; }

    // ---- Working state of the current drawing ----------------------------------------------------------------
    double GetWorkMinimum() const { return FWorkMinimum; }
    double GetWorkMaximum() const { return FWorkMaximum; }
    // Stores the range; the scales follow with InternalCalcRange.
    void SetWorkRange(double AMin, double AMax);
    double GetWorkRange() const { return FWorkRange; }
    bool GetRangeIsZero() const { return FRangeIsZero; }
    double GetLogMinimum() const { return FLogMinimum; }
    double GetLogMaximum() const { return FLogMaximum; }
    double GetPixelScale() const { return FPixelScale; }
    double GetLogScale() const { return FLogScale; }
    Integer GetStartPixel() const { return FStartPixel; }
    Integer GetEndPixel() const { return FEndPixel; }
    Integer GetPixelLength() const { return FPixelLength; }
    Integer GetMidPixel() const { return FMidPixel; }
    Integer GetLinePos() const { return FLinePos; }
    Integer GetLabelsPos() const { return FLabelsPos; }
    Integer GetTitlePos() const { return FTitlePos; }
    Integer GetZPixels() const { return FZPixels; }
    bool GetDateTimeAxis() const { return FDateTimeAxis; }
    bool GetVisibleNow() const { return FVisibleNow; }
    void SetVisibleNow(bool Value) { FVisibleNow = Value; }
    const std::vector<Integer>& GetTickPositions() const { return FTickPositions; }
    bool SkipBackGrid = false;
    bool SkipSideGrid = false;
    TNotifyEvent GridsHook;
    TAxisDrawLabelEvent OnDrawLabel;

protected:
    bool FInverted = false;
    TCustomAxisPanel* FParentChart = nullptr; // borrowed

private:
    using TAxisCalcPos = Integer (TChartAxis::*)(double);

    void Init(TCustomAxisPanel* Chart, TCollection* Collection);
    // Every change of what the routines read ends here.
    void UpdatePixelMap();
    TCanvas3D* Canvas() const;
    // The label loops of Draw (AxisDraw.cpp).
    void AddTick(Integer Pos);
    void DrawValueLabel(double Value);
    void DrawThisLabel(Integer Pos, const String& Text, TAxisItem* Item, double Value);
    void LabelStep(double& Inc, TDateTimeStep& Step);
    void DoDefaultLabels(double Inc, TDateTimeStep Step);
    void DoDefaultLogLabels();
    // The values the value labels show, in drawing order.
    void ForEachDefaultLabel(double Inc, TDateTimeStep Step,
                             const std::function<void(double)>& Visit);
    void ForEachLogLabel(const std::function<void(double)>& Visit);
    double LogLabelsEvery(double Low, double FirstPower, double Top);
    double SubDecadeStep(double Low, double Step);
    Integer WidestValueLabel();
    void DoEventLabels(double Inc, TDateTimeStep Step);
    void DoSeriesLabels(bool MarkTexts);
    void DoDepthTextLabels();
    void DoCustomLabels();
    void DrawTicksAndGrids();
    void DrawAxisLine(Integer Wall);
    void DrawTick(Integer Pos, Integer Offset, Integer Length, Integer Wall);
    void DrawMinorTicks(bool AsGrid, Integer Wall);
    void DrawMinorMark(Integer Pos, bool AsGrid, Integer Wall);
    void DrawExponentLine(Integer X, Integer Y, Integer Z, const String& Line, Integer Align);

    bool FAutomatic = true;
    bool FAutomaticMaximum = true;
    bool FAutomaticMinimum = true;
    double FIncrement = 0; // desired label step; 0 = calculated
    double FMaximum = 0;
    double FMinimum = 0;
    bool FLogarithmic = false;
    double FLogarithmicBase = 10.0;
    Integer FMaximumOffset = 0; // pixels
    Integer FMinimumOffset = 0; // pixels
    bool FMaximumRound = false;
    bool FMinimumRound = false;
    std::unique_ptr<TChartAxisPen> FAxis;
    Integer FLinePos = 0; // pixel of the line across the axis
    double FZPosition = 0; // percent of the 3D depth
    std::unique_ptr<TChartAxisTitle> FTitle;
    Integer FTitleSize = 0; // pixels; 0 = measured
    Integer FTitlePos = 0;
    std::unique_ptr<TAxisGridPen> FGrid;
    TAxisLabelAlign FLabelsAlign = alDefault;
    bool FLabelsAlternate = false;
    Integer FAlternateWidth = 0; // MaxLabelsWidth of the drawing under way
    Integer FLabelsAngle = 0; // degrees
    std::unique_ptr<TAxisItems> FItems;
    bool FLabelsOnAxis = true;
    Integer FLabelsSeparation = 10; // percent of the label size
    Integer FLabelsSize = 0;        // pixels; 0 = measured
    TAxisLabelStyle FLabelStyle = talAuto;
    bool FLabelsExponent = false;
    bool FLabelsMultiLine = false;
    bool FRoundFirstLabel = true;
    Integer FLabelsPos = 0;
    String FAxisValuesFormat;
    String FDateTimeFormat;
    bool FExactDateTime = true;
    std::unique_ptr<TChartHiddenPen> FMinorGrid;
    Integer FMinorTickCount = 3;
    Integer FMinorTickLength = 2;
    std::unique_ptr<TDarkGrayPen> FMinorTicks;
    std::unique_ptr<TDarkGrayPen> FTicks;
    std::unique_ptr<TDarkGrayPen> FTicksInner;
    Integer FTickInnerLength = 0;
    Integer FTickLength = 4;
    bool FTickOnLabelsOnly = true;
    bool FHorizontal = false;
    bool FOtherSide = false;
    bool FVisible = true;
    double FStartPosition = 0;   // percent of the plot
    double FEndPosition = 100;   // percent of the plot
    double FPositionPercent = 0; // in PositionUnits
    TTeeUnits FPositionUnits = muPercent;
    TChartAxis* FFollowAxis = nullptr;
    bool FDateTimeAxis = false;
    double FLogScale = 0;   // pixels per natural-log unit
    double FPixelScale = 0; // pixels per value unit
    Integer FMidPixel = 0;
    bool FIsDepth = false;
    double FLogMaximum = 0;
    double FLogMinimum = 0;
    double FWorkMaximum = 0;
    double FWorkMinimum = 0;
    double FWorkRange = 0;
    double FLogRange = 0;
    bool FRangeIsZero = false;
    std::unique_ptr<TCustomSeriesList> FAxisSeries; // scratch of the series-label pass
    bool FVisibleNow = false;
    Integer FZPixels = 0;
    Integer FStartPixel = 0;
    Integer FEndPixel = 0;
    Integer FPixelLength = 0;
    TAxisCalcPos FXPosFunc = nullptr;
    TAxisCalcPos FYPosFunc = nullptr;
    TAxisCalcPos FPosFunc = nullptr;
    TAxisPixelMap FPixelMap;
    std::vector<Integer> FTickPositions;
    // Per drawing.
    bool FAlternate = false; // LabelsAlternate's current row
};

class TChartDepthAxis : public TChartAxis {
    STATION_CLASS(TChartDepthAxis, TChartAxis)

public:
    using TChartAxis::TChartAxis;
    TAxisLabelStyle InternalCalcLabelStyle() override;
    // The other depth axis takes the same Inverted.
    void SetInverted(bool Value) override;
};
