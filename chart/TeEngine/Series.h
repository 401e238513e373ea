#pragma once
// TChartSeries: the base of every series kind. It stores the points (one
// double per point in each value list, an optional colour and label per
// point), keeps them ordered by X, adds, deletes and clears them, tells
// linked series and the chart about each change, binds itself to its axes,
// converts its values to pixels and draws its visible range. Kinds supply
// DrawValue and override the drawing operations.
//
// Sources: SeriesData.cpp (points, colours, labels, notification, sorting),
// SeriesDrawing.cpp (axes, pixels, visible range, depth, drawing, mouse),
// SeriesMarks.cpp (mark texts and placement, legend, sample values),
// SeriesStream.cpp (the "Data" block and the other stream properties),
// SeriesSources.cpp (data sources, linked series, function, copying).

#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/Element.h"
#include "chart/TeEngine/Lists.h"
#include "chart/TeEngine/ValueList.h"
#include "platform/controls/ControlTypes.h"

#include <memory>
#include <typeinfo>
#include <vector>

class TSeriesMarks;
class TSeriesMarkPosition;
class TSeriesPointTracker;
class TTeeCustomShape;
class TTeeFunction;
class TStringList;
class TView3DOptions;

STATION_ENUM(THorizAxis, aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis)
STATION_ENUM(TVertAxis, aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis)

using TSeriesOnAfterAdd = TDelegate<void(TChartSeries* Sender, Integer ValueIndex)>;
using TSeriesOnBeforeAdd = TDelegate<bool(TChartSeries* Sender)>;
using TSeriesOnClear = TDelegate<void(TChartSeries* Sender)>;
using TSeriesClick = TDelegate<void(TChartSeries* Sender, Integer ValueIndex, TMouseButton Button,
                                    TShiftState Shift, Integer X, Integer Y)>;
using TSeriesOnGetMarkText =
    TDelegate<void(TChartSeries* Sender, Integer ValueIndex, String& MarkText)>;

STATION_ENUM(TLegendTextStyle, ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent,
             ltsRightPercent, ltsXValue, ltsValue, ltsPercent, ltsXAndValue, ltsXAndPercent)

// Flags of the "Data" block.
inline constexpr Byte TeeDataHasX = 1;
inline constexpr Byte TeeDataHasColors = 2;
inline constexpr Byte TeeDataHasLabels = 4;
inline constexpr Byte TeeDataHasMarks = 8;

class TChartSeries : public TCustomChartSeries {
    STATION_CLASS(TChartSeries, TCustomChartSeries)

public:
    explicit TChartSeries(TComponent* AOwner);
    // Leaves its chart first, then frees its parts.
    ~TChartSeries() override;
    static void Publish(TPublisher<TChartSeries>& p);

    // ---- Adding points (each returns the point's index, -1 when refused) --------------------
    Integer AddXY(double X, double Y, const String& Label = "", TColor Color = clDefault);
    virtual Integer Add(double Value, const String& Label = "", TColor Color = clDefault);
    Integer AddX(double Value, const String& Label = "", TColor Color = clDefault);
    Integer AddY(double Value, const String& Label = "", TColor Color = clDefault);
    Integer AddNull(double Value);
    virtual Integer AddNull(const String& Label);
    virtual Integer AddNullXY(double X, double Y, const String& Label = "");
    Integer AddArray(const std::vector<double>& Values);
    // A copy of a point of Source (X and Y swapped when one series is
    // horizontal); no colour, label or notification.
    virtual Integer AddChartValue(TChartSeries* Source, Integer ValueIndex);
    // AddChartValue plus Source's colour and label, then the notification.
    virtual Integer AddedValue(TChartSeries* Source, Integer ValueIndex);
    // Rebuilds from Source; the data sources bring it.
    virtual void AddValues(TChartSeries* Source);

    // ---- Removing points ----------------------------------------------------------------------
    // ChartException beyond the points.
    virtual void Delete(Integer ValueIndex);
    virtual void Delete(Integer Start, Integer Quantity, bool RemoveGap = false);
    virtual void DeletedValue(TChartSeries* Source, Integer ValueIndex);
    virtual void Clear();
    virtual void ClearLists();
    // EListError outside the points.
    virtual void SwapValueIndex(Integer A, Integer B);

    // ---- Values and counts -----------------------------------------------------------------
    Integer Count() const { return FXValues->GetCount(); }
    Integer VisibleCount() const;
    virtual double MaxXValue();
    virtual double MaxYValue();
    virtual double MaxZValue();
    virtual double MinXValue();
    virtual double MinYValue();
    virtual double MinZValue();
    virtual double GetxValue(Integer ValueIndex) { return FXValues->GetValue(ValueIndex); }
    virtual double GetyValue(Integer ValueIndex) { return FYValues->GetValue(ValueIndex); }
    // Store directly and repaint; EListError outside the points.
    void SetXValue(Integer Index, double Value);
    void SetYValue(Integer Index, double Value);
    virtual double GetMarkValue(Integer ValueIndex);
    virtual double GetOriginValue(Integer ValueIndex) { return GetMarkValue(ValueIndex); }
    // The mark value where it may lie beyond the doubles (a pie's other
    // slice): what its texts and shares are taken from.
    virtual TScaledSum GetScaledMarkValue(Integer ValueIndex)
    {
        return TScaledSum(GetMarkValue(ValueIndex));
    }
    TChartValueList* GetXValues() const { return FXValues; }
    TChartValueList* GetYValues() const { return FYValues; }
    void SetXValues(TChartValueList* Value);
    void SetYValues(TChartValueList* Value);
    TChartValueLists* GetValuesList() { return &FValuesList; }
    TChartValueList* GetMandatoryList() const { return FMandatoryList; }
    TChartValueList* GetNotMandatoryList() const { return FNotMandatoryList; }
    bool GetYIsMandatory() const { return FYIsMandatory; }
    bool IsVertical() const { return FYIsMandatory; }
    // The points form a grid of X and Z positions with one Y each; no kind
    // of this library does.
    virtual bool IsXYZSeries() const { return false; }
    // The chart's own 3D view while this series shows the chart in a view of
    // its own (a pie), else nil.
    virtual TView3DOptions* GetSavedView3D() const { return nullptr; }
    // The list beyond X and Y with that name (any case); YValues when none.
    virtual TChartValueList* GetYValueList(const String& Name);
    // XValues mandatory: for horizontal kinds' constructors.
    void SetHorizontal();

    // ---- Colours ----------------------------------------------------------------------------
    TColor InternalColor(Integer ValueIndex) const;
    virtual TColor GetValueColor(Integer ValueIndex);
    // EListError outside the points.
    void SetValueColor(Integer ValueIndex, TColor Color);
    void GrowColors();
    void ColorRange(TChartValueList* ValueList, double FromValue, double ToValue, TColor Color);
    TColor GetSeriesColor() const;
    virtual void SetSeriesColor(TColor Value);
    bool IsColorStored() const { return FSeriesColor != clDefault; }
    void ChangeInternalColor(TColor Value);
    void NotifyColorChanged();
    bool GetColorEachPoint() const { return FColorEachPoint; }
    virtual void SetColorEachPoint(bool Value);
    bool HasPointColors() const { return FPointColors != nullptr; }

    // ---- Labels and nulls ------------------------------------------------------------------
    TLabelsList& GetLabels() { return FLabels; }
    String GetXLabel(Integer Index) const { return FLabels.GetLabel(Index); }
    void SetXLabel(Integer Index, const String& Text) { FLabels.SetLabel(Index, Text); }
    // Coloured clNone, or X or Y not a number.
    bool IsNull(Integer ValueIndex);
    void SetNull(Integer ValueIndex, bool Null = true);

    // ---- Updates and notification ----------------------------------------------------------
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    Integer GetUpdateCount() const { return FUpdateCount; }
    void RefreshSeries();
    virtual void NotifyNewValue(TChartSeries* Sender, Integer ValueIndex);
    virtual void NotifyValue(TValueEvent ValueEvent, Integer ValueIndex);
    TCustomSeriesList& GetLinkedSeries() { return FLinkedSeries; }
    TSeriesRecalcOptions GetRecalcOptions() const { return FRecalcOptions; }
    void SetRecalcOptions(TSeriesRecalcOptions Value) { FRecalcOptions = Value; }
    TTeeFunction* GetFunction() const { return FFunction; }
    TDataSourcesList& GetDataSources() { return FDataSources; }
    // Reloads from the data sources through the chart; nothing while updating.
    void CheckDataSource();

    // ---- Data sources, function and copying (SeriesSources.cpp) -------------------------------
    TComponent* GetDataSource() const;
    // Nil removes the first source.
    void SetDataSource(TComponent* Value);
    // ChartException for a source the chart (or, without one, the series)
    // refuses or that closes a circle; -1 for a source already listed.
    Integer InternalSetDataSource(TComponent* Value, bool ClearList);
    Integer InternalAddDataSource(TComponent* Value);
    void InternalRemoveDataSource(TComponent* Value);
    // Takes Value off the list and lets go of it.
    void RemoveDataSource(TComponent* Value);
    // Unlinks from the source series and empties the list; clears the
    // points unless they are the series' own.
    void ClearDataSources();
    virtual bool IsValidDataSource(TComponent* Value);
    virtual bool IsValidSeriesSource(TChartSeries* Value);
    virtual bool IsValidSourceOf(TChartSeries* Value) { return Value != this; }
    void AddLinkedSeries(TChartSeries* Series);
    void RemoveLinkedSeries(TChartSeries* Series);
    void RemoveAllLinkedSeries();
    void CheckOtherSeries(TChartSeries* Source);
    virtual void SetFunction(TTeeFunction* Value);
    // The function went: forgotten without freeing it.
    void ForgetFunction() { FFunction = nullptr; }
    const String& GetColorSource() const { return FColorSource; }
    void SetColorSource(const String& Value);
    const String& GetLabelsSource() const { return FLabelsSource; }
    void SetLabelsSource(const String& Value);
    void AssignValues(TChartSeries* Source) { AddValues(Source); }
    void AssignFormat(TChartSeries* Source);
    void Assign(TPersistent* Source) override;
    // NewList (owned from now on) takes OldList's name and place.
    void ReplaceList(TChartValueList* OldList, TChartValueList* NewList);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    bool GetPointsFromCode() const { return FPointsFromCode; }
    void SetPointsFromCode(bool Value) { FPointsFromCode = Value; }
    bool GetAlwaysStorePoints() const { return FAlwaysStorePoints; }
    void SetAlwaysStorePoints(bool Value) { FAlwaysStorePoints = Value; }
    bool GetNeverStorePoints() const { return FNeverStorePoints; }
    void SetNeverStorePoints(bool Value) { FNeverStorePoints = Value; }
    // Cleared by the line kinds: a function over all points gives a line.
    bool GetUseSingleResult() const { return FUseSingleResult; }
    void SetUseSingleResult(bool Value) { FUseSingleResult = Value; }
    bool GetStoreXValues() const { return FStoreXValues; }

    // ---- Stream (SeriesStream.cpp) -------------------------------------------------------------
    void DefineProperties(TFiler* Filer) override;
    virtual void WriteData(TStream* Stream);
    // EReadError on a block shorter than it says; the series is left empty.
    void ReadData(TStream* Stream);
    void Loaded() override;

    // ---- Marks (SeriesMarks.cpp) ---------------------------------------------------------------
    virtual String GetMarkText(Integer ValueIndex);
    String MarkPercent(Integer ValueIndex, bool AddTotal);
    void SetMarkText(Integer ValueIndex, const String& Text) { SetXLabel(ValueIndex, Text); }
    virtual void DrawMarks();
    void CalculateMarkPosition(TTeeCustomShape* Shape, const String& Text, Integer X, Integer Y,
                               TSeriesMarkPosition& Position);
    virtual void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position);
    // False for a point whose mark is never drawn (a pie's slice grouped
    // into its other slice): such a mark is neither written nor measured.
    virtual bool DrawsMarkOf(Integer /*ValueIndex*/) const { return true; }
    // The widest mark text drawn, by which circled series leave room.
    Integer MaxMarkWidth();
    void SetMarks(TSeriesMarks* Value);

    // ---- Legend (SeriesMarks.cpp) --------------------------------------------------------------
    virtual Integer CountLegendItems() { return Count(); }
    virtual Integer LegendToValueIndex(Integer LegendIndex) { return LegendIndex; }
    virtual TColor LegendItemColor(Integer LegendIndex) { return GetValueColor(LegendIndex); }
    virtual String LegendString(Integer LegendIndex, TLegendTextStyle Style);
    // The symbol of a legend row; -1 stands for the whole series.
    virtual void DrawLegend(Integer ValueIndex, const TRect& Rect);
    virtual void DrawLegendShape(Integer ValueIndex, const TRect& Rect);
    virtual void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                                     TBrushStyle& BrushStyle);

    // ---- Sample values (SeriesMarks.cpp) -------------------------------------------------------
    // ChartException below 0; 0 takes SampleCount or NumSampleValues.
    virtual void FillSampleValues(Integer NumValues = 0);
    struct TRandomBounds {
        double StartX, StepX, StartY, MinY, DifY;
    };
    TRandomBounds RandomBounds(Integer NumValues);
    virtual void AddSampleValues(Integer NumValues, bool OnlyMandatory = false);
    static Integer RandomValue(Integer Limit);
    virtual Integer NumSampleValues() { return 25; }
    bool CanAddRandomPoints() const;
    virtual void PrepareForGallery(bool IsEnabled);
    Integer GetSampleCount() const { return FSampleCount; }
    void SetSampleCount(Integer Value) { FSampleCount = Value; }

    // ---- Sorting -----------------------------------------------------------------------------
    virtual void CheckOrder();
    void SortByLabels(TChartListOrder Order);
    Integer CompareLabelIndex(Integer A, Integer B) const;
    // Every sort of the points comes here (by labels, by a value list): puts
    // them in the order of Compare, points of equal keys keeping theirs, by
    // SwapValueIndex, and renumbers NotMandatoryList 0, 1, 2... when
    // Renumber. A kind holding a point of its own making (a pie's other
    // slice) keeps that point out of the sort.
    virtual void SortPoints(const TDelegate<Integer(Integer A, Integer B)>& Compare,
                            bool Renumber);

    // ---- Chart membership and axes (SeriesDrawing.cpp) ---------------------------------------
    void SetParentChart(TCustomAxisPanel* Value) override;
    void Added() override;
    void Removed() override;
    void RecalcGetAxis();
    THorizAxis GetHorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(THorizAxis Value);
    TVertAxis GetVertAxis() const { return FVertAxis; }
    void SetVertAxis(TVertAxis Value);
    TChartAxis* GetCustomHorizAxis() const { return FCustomHorizAxis; }
    void SetCustomHorizAxis(TChartAxis* Value);
    TChartAxis* GetCustomVertAxis() const { return FCustomVertAxis; }
    void SetCustomVertAxis(TChartAxis* Value);
    TChartAxis* GetHorizAxisObject() const { return FResolvedHorizAxis; }
    TChartAxis* GetVertAxisObject() const { return FResolvedVertAxis; }
    TChartAxis* MandatoryAxis() const;
    virtual bool AssociatedToAxis(TChartAxis* Axis);
    virtual TChartValueList* ValueListOfAxis(TChartAxis* Axis);
    virtual bool UseAxis() { return true; }

    // ---- Values to pixels ------------------------------------------------------------------
    // The pixels of point ValueIndex. An object of the class that declared
    // itself (DeclareValuesFromLists) maps its list's value through the
    // axis' pixel map right here; any other asks InternalCalcXPos and
    // InternalCalcYPos, which kinds override to place their points.
    Integer CalcXPos(Integer ValueIndex)
    {
        return ValuesFromLists() ? FResolvedHorizAxis->CalcXPosValue(FXValues->GetValue(ValueIndex))
                                 : InternalCalcXPos(ValueIndex);
    }
    Integer CalcYPos(Integer ValueIndex)
    {
        return ValuesFromLists() ? FResolvedVertAxis->CalcYPosValue(FYValues->GetValue(ValueIndex))
                                 : InternalCalcYPos(ValueIndex);
    }
    virtual Integer InternalCalcXPos(Integer ValueIndex);
    virtual Integer InternalCalcYPos(Integer ValueIndex);
    Integer CalcXPosValue(double Value);
    Integer CalcYPosValue(double Value);
    Integer CalcPosValue(double Value);
    Integer CalcXSizeValue(double Value);
    Integer CalcYSizeValue(double Value);
    double XScreenToValue(Integer ScreenPos);
    double YScreenToValue(Integer ScreenPos);
    String XValueToText(double Value);
    String YValueToText(double Value);
    virtual void CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y);

    // ---- Visible range and drawing -------------------------------------------------------------
    virtual void CalcFirstLastVisibleIndex();
    void CalcFirstLastPage(Integer& First, Integer& Last);
    Integer GetFirstVisible() const { return FFirstVisible; }
    Integer GetLastVisible() const { return FLastVisible; }
    Integer FirstDisplayedIndex() { return DrawValuesForward() ? FFirstVisible : FLastVisible; }
    bool GetVisibleByAxis() const { return FVisibleByAxis; }
    void SetVisibleByAxis(bool Value) { FVisibleByAxis = Value; }
    bool GetDrawOnePastEdge() const { return FDrawOnePastEdge; }
    void SetDrawOnePastEdge(bool Value) { FDrawOnePastEdge = Value; }
    virtual bool DrawValuesForward();
    virtual bool DrawSeriesForward(Integer ValueIndex);
    virtual void DrawAllValues();
    virtual void DrawValue(Integer ValueIndex);
    virtual void DoBeforeDrawValues();
    virtual void DoAfterDrawValues();
    // Tells the chart's series tools bound to this series; the tools join later.
    void BroadcastEvent(TChartToolEvent Event);

    // ---- Depth ---------------------------------------------------------------------------------
    Integer GetZOrder() const { return FZOrder == -1 ? FAutoZOrder : FZOrder; }
    void SetZOrder(Integer Value);
    Integer GetAutoZOrder() const { return FAutoZOrder; }
    void SetAutoZOrder(Integer Value) { FAutoZOrder = Value; }
    virtual void CalcZOrder();
    virtual void CalcDepthPositions();
    Integer GetDepth() const { return FDepth; }
    void SetDepth(Integer Value);
    Integer GetStartZ() const { return FStartZ; }
    Integer GetMiddleZ() const { return FMiddleZ; }
    Integer GetEndZ() const { return FEndZ; }
    virtual bool MoreSameZOrder();
    bool FirstInZOrder();

    // ---- Mouse ---------------------------------------------------------------------------------
    virtual Integer Clicked(Integer X, Integer Y);
    Integer Clicked(const TPoint& P) { return Clicked(P.X, P.Y); }
    bool CheckMouse(Integer X, Integer Y);
    Integer GetCursorValueIndex();
    void GetCursorValues(double& X, double& Y);
    virtual bool RaiseClicked() { return bool(OnClick) || bool(OnDblClick); }
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }

    // ---- Settings ---------------------------------------------------------------------------------
    TSeriesMarks* GetMarks() const { return FMarks.get(); }
    const String& GetValueFormat() const { return FValueFormat; }
    virtual void SetValueFormat(const String& Value);
    const String& GetPercentFormat() const { return FPercentFormat; }
    void SetPercentFormat(const String& Value);

    TNotifyEvent AfterDrawValues;
    TNotifyEvent BeforeDrawValues;
    TSeriesOnAfterAdd OnAfterAdd;
    TSeriesOnBeforeAdd OnBeforeAdd;
    TSeriesOnClear OnClearValues;
    TSeriesClick OnClick;
    TSeriesClick OnDblClick;
    TSeriesOnGetMarkText OnGetMarkText;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // Inserts Label at Index when it is not empty or the list has entries.
    void InsertLabelAt(Integer Index, const String& Label);
    void InsertColorAt(Integer Index, TColor Color);
    // ReadData's points when every one takes the same bytes.
    void ReadDataRecords(TStream* Stream, Byte Flags, Integer Points);
    void CheckIndex(Integer Index) const;
    // A class calls this in its constructor when it keeps GetxValue,
    // GetyValue, InternalCalcXPos and InternalCalcYPos as they are: CalcXPos
    // and CalcYPos of an object of exactly that class then read the value
    // lists and map them inline, without the virtual calls. A class that
    // overrides any of them clears the declaration (nullptr), so no class
    // below it can make it again; a subclass that declares nothing keeps
    // the virtual calls.
    void DeclareValuesFromLists(const std::type_info* Class)
    {
        if (FValuesFromListsClass)
            FValuesFromListsClass = Class;
    }

    TColor FSeriesColor = clDefault;
    bool FColorEachPoint = false;
    TCursor FCursor = 0;
    Integer FDepth = -1;
    TChartAxis* FResolvedHorizAxis = nullptr; // borrowed
    TChartAxis* FResolvedVertAxis = nullptr;  // borrowed
    THorizAxis FHorizAxis = aBottomAxis;
    TVertAxis FVertAxis = aLeftAxis;
    TChartAxis* FCustomHorizAxis = nullptr; // borrowed
    TChartAxis* FCustomVertAxis = nullptr;  // borrowed
    Integer FZOrder = -1;
    TSeriesRecalcOptions FRecalcOptions{rOnDelete, rOnModify, rOnInsert, rOnClear};
    TTeeFunction* FFunction = nullptr;
    bool FMouseInside = false;
    TChartListOrder FLabelSortOrder = loNone;
    TColor FAutoSeriesColor = clDefault;
    Integer FFirstVisible = -1;
    Integer FLastVisible = -1;
    Integer FUpdateCount = 0;
    bool FStoreXValues = true;
    Integer FAutoZOrder = 0; // depth slot given by the chart
    bool FVisibleByAxis = true;
    bool FDrawOnePastEdge = false;
    Integer FStartZ = 0; // depth pixels of the last drawing
    Integer FMiddleZ = 0;
    Integer FEndZ = 0;
    bool FYIsMandatory = true;
    bool FPointsFromCode = false;
    bool FAlwaysStorePoints = false;
    bool FNeverStorePoints = false;
    bool FUseSingleResult = true;
    Integer FSampleCount = 0;
    String FColorSource;
    String FLabelsSource;
    std::unique_ptr<TStringList> FDataSourceNames; // read from the stream until Loaded

private:
    bool ValuesFromLists() const { return &typeid(*this) == FValuesFromListsClass; }
    void ReadDataSources(TReader* Reader);
    void WriteDataSources(TWriter* Writer);
    void ReadCustomAxis(TReader* Reader, bool Horizontal);
    Integer CustomAxisIndex(TChartAxis* Axis) const;
    // The trackers follow their points (PointTracker.cpp): a point came in
    // at Index; Quantity points went from Start on (all: Quantity -1); two
    // points swapped places.
    friend class TSeriesPointTracker;
    void TrackInserted(Integer Index);
    void TrackDeleted(Integer Start, Integer Quantity);
    void TrackSwapped(Integer A, Integer B);

    std::unique_ptr<std::vector<TColor>> FPointColors; // none until a point has a colour
    std::vector<TSeriesPointTracker*> FPointTrackers;   // borrowed; each leaves as it goes
    TChartValueLists FValuesList;                       // owns X, Y and the kind's lists
    TChartValueList* FXValues = nullptr;
    TChartValueList* FYValues = nullptr;
    TChartValueList* FMandatoryList = nullptr;
    // The one class whose objects take X and Y straight from the lists
    // (DeclareValuesFromLists); another copy of its type_info (a second
    // shared library) only costs the fast path.
    const std::type_info* FValuesFromListsClass = &typeid(TChartSeries);
    TChartValueList* FNotMandatoryList = nullptr;
    TLabelsList FLabels;
    TDataSourcesList FDataSources;
    TCustomSeriesList FLinkedSeries;
    std::unique_ptr<TSeriesMarks> FMarks;
    String FPercentFormat;
    String FValueFormat;
};

// The tests behind the flags of the "Data" block; every point is looked at.
bool HasNoMandatoryValues(TChartSeries* Series);
bool HasColors(TChartSeries* Series);
bool HasLabels(TChartSeries* Series);
Byte SeriesGuessContents(TChartSeries* Series);
// The series' name, or "Series" and its place in the chart counted from 1.
String SeriesNameOrIndex(TCustomChartSeries* Series);
// The title with column separators as blanks, or SeriesNameOrIndex.
String SeriesTitleOrName(TCustomChartSeries* Series);
// Whether an empty series may be filled with sample points at run time.
extern bool TeeRandomAtRunTime;
