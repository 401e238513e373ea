#pragma once
// TChartSeries: the base of every series kind. It stores the points (one
// double per point in each value list, an optional colour and label per
// point), keeps them ordered by X, adds, deletes and clears them, tells
// linked series and the chart about each change, binds itself to its axes,
// converts its values to pixels and draws its visible range. Kinds supply
// DrawValue and override the drawing operations.
//
// Sources: SeriesData.cpp (points, colours, labels, notification, sorting),
// SeriesDrawing.cpp (axes, pixels, visible range, depth, drawing, mouse).

#include "chart/TeEngine/Element.h"
#include "chart/TeEngine/Lists.h"
#include "chart/TeEngine/ValueList.h"
#include "platform/controls/ControlTypes.h"

#include <memory>
#include <vector>

class TSeriesMarks;
class TTeeFunction;

STATION_ENUM(THorizAxis, aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis)
STATION_ENUM(TVertAxis, aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis)

using TSeriesOnAfterAdd = TDelegate<void(TChartSeries* Sender, Integer ValueIndex)>;
using TSeriesOnBeforeAdd = TDelegate<bool(TChartSeries* Sender)>;
using TSeriesOnClear = TDelegate<void(TChartSeries* Sender)>;
using TSeriesClick = TDelegate<void(TChartSeries* Sender, Integer ValueIndex, TMouseButton Button,
                                    TShiftState Shift, Integer X, Integer Y)>;
using TSeriesOnGetMarkText =
    TDelegate<void(TChartSeries* Sender, Integer ValueIndex, String& MarkText)>;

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
    TChartValueList* GetXValues() const { return FXValues; }
    TChartValueList* GetYValues() const { return FYValues; }
    void SetXValues(TChartValueList* Value);
    void SetYValues(TChartValueList* Value);
    TChartValueLists* GetValuesList() { return &FValuesList; }
    TChartValueList* GetMandatoryList() const { return FMandatoryList; }
    TChartValueList* GetNotMandatoryList() const { return FNotMandatoryList; }
    bool GetYIsMandatory() const { return FYIsMandatory; }
    bool IsVertical() const { return FYIsMandatory; }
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
    // Revalidates and reloads from the data sources (through the chart).
    void CheckDataSource();

    // ---- Sorting -----------------------------------------------------------------------------
    virtual void CheckOrder();
    void SortByLabels(TChartListOrder Order);
    Integer CompareLabelIndex(Integer A, Integer B) const;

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
    virtual Integer CalcXPos(Integer ValueIndex);
    virtual Integer CalcYPos(Integer ValueIndex);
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
    void CheckIndex(Integer Index) const;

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

private:
    std::unique_ptr<std::vector<TColor>> FPointColors; // none until a point has a colour
    TChartValueLists FValuesList;                       // owns X, Y and the kind's lists
    TChartValueList* FXValues = nullptr;
    TChartValueList* FYValues = nullptr;
    TChartValueList* FMandatoryList = nullptr;
    TChartValueList* FNotMandatoryList = nullptr;
    TLabelsList FLabels;
    TDataSourcesList FDataSources;
    TCustomSeriesList FLinkedSeries;
    std::unique_ptr<TSeriesMarks> FMarks;
    String FPercentFormat;
    String FValueFormat;
};
