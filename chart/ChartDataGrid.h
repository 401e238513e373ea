#pragma once
// The chart data grid: the points of one series (Series) or of every
// series of a chart (Chart) as a table on the plain grid. One row per point
// index, one column per value list of each series, optional columns of
// labels and point colours. Cells write straight into the series; the grid
// appends and deletes points, may add and remove series, recolours points
// and series, and follows the chart's series events. TChartGridNavigator is
// the navigator's button bar working the grid's rows and editor.
//
// Layout (FirstRowNum = 2 with ShowFields, else 1):
//   row 0            series symbol and title     column 0   point numbers
//   row 1            value list names            column 1   colours (ShowColors)
//   rows from FirstRowNum: point p = row - FirstRowNum   then labels, then values

#include "chart/TeeNavigator.h"
#include "chart/TeeProcs/Events.h"
#include "platform/controls/Grids.h"

#include <memory>
#include <vector>

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;
class TCustomChart;
class TCustomChartGrid;
class TChartGridNavigator;

STATION_ENUM(TChartGridShow, cgsAuto, cgsNo, cgsYes)

using TEditingCellEvent =
    TDelegate<void(TCustomChartGrid* Sender, Integer ACol, Integer ARow, bool& Allow)>;

class TCustomChartGrid : public TCustomGrid, public ITeeEventListener {
    STATION_CLASS(TCustomChartGrid, TCustomGrid)

public:
    explicit TCustomChartGrid(TComponent* AOwner);
    ~TCustomChartGrid() override;
    static void Publish(TPublisher<TCustomChartGrid>& p);

    HRESULT QueryInterface(const TGUID& iid, void** obj) override
    {
        return TCustomGrid::QueryInterface(iid, obj);
    }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
    void TeeEvent(TTeeEvent* Event) override;

    // ---- Binding ---------------------------------------------------------------------------
    TCustomChart* GetChart() const { return FChart; }
    void SetChart(TCustomChart* Value);
    // Takes precedence over Chart, which it clears.
    TChartSeries* GetSeries() const { return FSeries; }
    void SetSeries(TChartSeries* Value);
    // The chart the grid listens to for Series.
    TCustomAxisPanel* GetListenedChart() const { return FListenedChart; }
    TChartGridNavigator* GetNavigator() const { return FNavigator; }
    void SetNavigator(TChartGridNavigator* Value);

    // ---- Layout ----------------------------------------------------------------------------
    bool GetShowColors() const { return FShowColors; }
    void SetShowColors(bool Value);
    bool GetShowLabels() const { return FShowLabels; }
    void SetShowLabels(bool Value);
    bool GetShowFields() const { return FShowFields; }
    void SetShowFields(bool Value);
    TChartGridShow GetShowXValues() const { return FShowXValues; }
    void SetShowXValues(TChartGridShow Value);
    bool GetGrid3DMode() const { return FGrid3DMode; }
    void SetGrid3DMode(bool Value);
    bool GetReadOnly() const { return !GetOptions().Contains(goEditing); }
    void SetReadOnly(bool Value);
    bool GetAllowAppend() const { return FAllowAppend; }
    void SetAllowAppend(bool Value) { FAllowAppend = Value; }
    bool GetAllowInsertSeries() const { return FAllowInsertSeries; }
    void SetAllowInsertSeries(bool Value) { FAllowInsertSeries = Value; }
    bool GetAllowEditDataSource() const { return FAllowEditDataSource; }
    void SetAllowEditDataSource(bool Value) { FAllowEditDataSource = Value; }
    bool GetEditSeriesColors() const { return FEditSeriesColors; }
    void SetEditSeriesColors(bool Value) { FEditSeriesColors = Value; }

    Integer FirstRowNum() const { return FShowFields ? 2 : 1; }
    Integer ColorsColumn() const { return FShowColors ? 1 : -1; }
    Integer LabelsColumn() const;
    TChartSeries* GetSeries(Integer ACol);
    TChartSeries* GetSeries(Integer ACol, TChartValueList*& List);
    TChartSeries* GetXYZSeries();
    // The first point of Series at Z position Z and X position X; -1 when none.
    Integer FindXYZIndex(TChartSeries* Series, Integer Z, Integer X);
    bool HasPoints();
    static TRect SymbolRect(const TRect& R) { return TRect(R.Left + 4, R.Top + 4, R.Left + 16, R.Top + 16); }

    // ---- Operations ------------------------------------------------------------------------
    void RecalcDimensions();
    void Regenerate();
    void StartEditing();
    void StopEditing(bool Cancel);
    void Insert();
    void Delete();
    void AppendRow();
    void ChangeColor(); // through the colour dialog
    void ChangeColor(TColor Color);
    void ChangeColor(TChartSeries* Series, TColor Color);
    TChartSeries* GetSeriesColor(TColor& Color);
    TChartSeries* GetSeriesColor(TColor& Color, Integer ACol, Integer ARow);
    bool AtSeriesColor(TChartSeries*& Series);
    void SetManualData(TChartSeries* Series);
    void NotifyChange();
    const String& GetOldEditText() const { return FOldEditText; }
    bool GetEditingNewCell() const { return FEditingNewCell; }

    TNotifyEvent OnChangeColor;
    TEditingCellEvent OnEditingCell;
    TSetEditEvent OnSetEditText;
    // Set by the navigator.
    TNotifyEvent OnNavigatorChange;
    TSelectCellEvent OnNavigatorSelect;

    // The grid's text of a cell (GetEditText).
    String CellText(Integer ACol, Integer ARow) { return GetEditText(ACol, ARow); }

protected:
    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
    String GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    bool CanEditShow() override;
    bool CanEditModify() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    std::vector<TChartSeries*> ShownSeries() const;
    Integer SeriesColumns(Integer Index, TChartSeries* Series) const;
    TChartSeries* ColorColumnSeries(Integer ACol);
    String ValueText(TChartSeries* Series, TChartValueList* List, Integer Index) const;
    // The point a value cell addresses, its series and list; -1 in 3D mode
    // when no point has the cell's positions.
    Integer PointOf(Integer ACol, Integer ARow, TChartSeries*& Series, TChartValueList*& List);
    struct TKeptPoint;
    void WriteValue(Integer ACol, Integer ARow, const String& Value);
    void WriteValueAt(TChartSeries* Series, TChartValueList* List, Integer Index,
                      const String& Value);
    void WriteLabel(Integer ARow, const String& Value);
    void KeepEditedPoint();
    void KeepPoint(TChartSeries* Series, TChartValueList* List, Integer Index);
    bool EditingCell(Integer ACol, Integer ARow) const;
    Integer EditedIndex(TKeptPoint& Kept);
    void RefuseLostEdit(const TKeptPoint& Kept, const String& Value);
    bool RestoreEditedPoint(Integer ACol, Integer ARow);
    void RestorePoint(TKeptPoint& Kept);
    void AddListener(TCustomAxisPanel* Panel);
    void RemoveListener(TCustomAxisPanel* Panel);
    void Recalc3D(TChartSeries* Series);
    Integer MinPosition(bool Z);
    void RepaintChartOf(TChartSeries* Series);
    bool Destroying() const;

    bool FEditSeriesColors = true;
    bool FAllowAppend = false;
    bool FAllowInsertSeries = false;
    bool FAllowEditDataSource = false;
    bool FShowColors = false;
    bool FShowLabels = true;
    bool FShowFields = true;
    bool FGrid3DMode = false;
    bool FEditingNewCell = false;
    TChartGridShow FShowXValues = cgsAuto;
    String FOldEditText;
    String FLoadedEditText;         // the text the editor opened with
    bool FEditTextChanged = false;  // the editor's text differed from it since
    bool FEndingEdit = false;       // StopEditing runs
    bool FFollowingProgram = false; // a series event or a freed component is handled
    // The points the editor's cell writes to, as they were when the editor
    // opened: the value cell's point, or the label cell's point of every
    // shown series. The edit follows them wherever their series move them
    // and gives them back on a cancel (the cell's text need not be the
    // value: "1,234.568", "0" for 1e-5, "INF"). Kept after the editor
    // closes, so that a later sort of their series repaints the grid.
    Integer FEditedCol = -1, FEditedRow = -1;
    std::vector<std::unique_ptr<TKeptPoint>> FEditedPoints;
    std::vector<bool> FSeriesShowX; // one per shown series: the X list has a column
    TCustomChart* FChart = nullptr;              // borrowed, free notification
    TChartSeries* FSeries = nullptr;             // borrowed, free notification
    TCustomAxisPanel* FListenedChart = nullptr;  // the chart FSeries' listener went into
    TChartGridNavigator* FNavigator = nullptr;   // borrowed, free notification
};

class TChartGrid : public TCustomChartGrid {
    STATION_CLASS(TChartGrid, TCustomChartGrid)

public:
    using TCustomChartGrid::TCustomChartGrid;
};

class TChartGridNavigator : public TCustomTeeNavigator {
    STATION_CLASS(TChartGridNavigator, TCustomTeeNavigator)

public:
    explicit TChartGridNavigator(TComponent* AOwner);
    ~TChartGridNavigator() override;
    static void Publish(TPublisher<TChartGridNavigator>& p);

    TCustomChartGrid* GetGrid() const { return FGrid; }
    void SetGrid(TCustomChartGrid* Value);
    void EnableButtons() override;
    void EnableButtonsColRow(Integer ACol, Integer ARow);

protected:
    void BtnClick(TTeeNavigateBtn Index) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ActiveChanged(TObject* Sender);
    void SelectedChanged(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect);

    TCustomChartGrid* FGrid = nullptr; // borrowed, free notification
};
