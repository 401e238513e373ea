// The chart data grid and its navigator.
//
// Sections: construction and binding; layout and texts; drawing; writing
// cells; editing and keys; rows; colours and the mouse; the navigator.

#include "chart/ChartDataGrid.h"

#include "chart/Chart/CustomChart.h"
#include "chart/Chart/Registry.h"
#include "chart/Series/Bar.h"
#include "chart/TeCanvas/EditorButtons.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Pages.h"
#include "chart/TeEngine/PointTracker.h"
#include "chart/TeEngine/Series.h"
#include "chart/Teeconst.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Application.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

[[maybe_unused]] const bool ChartGridClassesRegistered = [] {
    RegisterClasses({TChartGrid::StaticClass(), TChartGridNavigator::StaticClass()});
    return true;
}();

Integer RoundToInteger(double Value)
{
    return static_cast<Integer>(std::lround(Value));
}

// The smallest and largest value of List, rounded; 0, -1 for an empty list.
std::pair<Integer, Integer> PositionRange(const TChartValueList* List, Integer Count)
{
    if (!List || Count == 0)
        return {0, -1};
    double low = std::numeric_limits<double>::max(), high = -low;
    for (Integer i = 0; i < Count; ++i) {
        low = std::min(low, List->GetValue(i));
        high = std::max(high, List->GetValue(i));
    }
    return {RoundToInteger(low), RoundToInteger(high)};
}

TChartValueList* ZList(TChartSeries* Series)
{
    TChartValueLists* lists = Series->GetValuesList();
    return lists->Count() > 2 ? lists->Get(2) : nullptr;
}

// Text without the thousands separators the format puts between the
// integer digits; as it is when a separator lies anywhere else.
String WithoutGrouping(const String& Text)
{
    const TFormatSettings& settings = FormatSettings();
    const Char group = settings.ThousandSeparator;
    if (group == settings.DecimalSeparator || Text.find(group) == String::npos)
        return Text;
    const std::size_t begin = Text[0] == '-' || Text[0] == '+' ? 1 : 0;
    const std::size_t end =
        std::min({Text.find(settings.DecimalSeparator), Text.find_first_of("Ee"), Text.size()});
    if ((end - begin) % 4 == 0 || Text.find(group, end) != String::npos)
        return Text;
    String digits;
    for (std::size_t i = begin; i < end; ++i) {
        const bool place = (end - 1 - i) % 4 == 3;
        if (place != (Text[i] == group))
            return Text;
        if (!place)
            digits += Text[i];
    }
    return Text.substr(0, begin) + digits + Text.substr(end);
}

// A value cell's text as a number: StrToFloat's form, or the grid's own
// ("1,234.568"). Text that is neither is refused by the name typed.
double CellTextToFloat(const String& Text)
{
    const String plain = WithoutGrouping(Text);
    if (plain != Text) {
        try {
            return static_cast<double>(StrToFloat(plain));
        } catch (const EConvertError&) {
        }
    }
    return static_cast<double>(StrToFloat(Text));
}

STATION_DECLARE_EXCEPTION(EChartGridEditLost, Exception);

const char* const SEditedPointDeleted =
    "\"%s\" was not written: point %d of \"%s\" was deleted while its cell was edited.";
const char* const SEditedPlaceTaken =
    "\"%s\" was not written: point %d of \"%s\" was added while its cell was edited.";

String TitleOf(TChartSeries* Series)
{
    String title = SeriesTitleOrName(Series);
    std::replace(title.begin(), title.end(), TeeLineSeparator, ' ');
    std::replace(title.begin(), title.end(), TeeColumnSeparator, ' ');
    return title;
}

} // namespace

// One series' point under the editor.
struct TCustomChartGrid::TKeptPoint {
    TSeriesPointTracker Point; // -1 before a new cell's point is made, or once it is gone
    TChartValueList* List = nullptr; // the value cell's list; nil for the label cell
    Integer Place = -1;              // where a new cell's point goes
    bool Existed = false;
    double Value = 0;
    TColor Color = clDefault; // the point's own colour (clNone: null)
    String Label;
    Integer Labels = 0; // the series' labels, padding included
    std::vector<std::unique_ptr<TSeriesPointTracker>> Added; // points the edit made
};

// ---- Construction and binding --------------------------------------------------------------

TCustomChartGrid::TCustomChartGrid(TComponent* AOwner) : TCustomGrid(AOwner)
{
    SetStoreCellSizes(false);
    SetGridLineWidth(1);
    SetDefaultRowHeight(16);
    SetFixedCols(1);
    SetRowHeights(0, 20);
    SetOptions(TGridOptions{goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
                            goRowSizing, goColSizing, goEditing, goTabs, goThumbTracking});
    RecalcDimensions();
}

// Marked first, so that unbinding neither lays out the grid again nor ends
// an open edit through the cell's writes.
TCustomChartGrid::~TCustomChartGrid()
{
    TComponent::Destroying();
    SetSeries(nullptr);
    SetChart(nullptr);
}

void TCustomChartGrid::Publish(TPublisher<TCustomChartGrid>& p)
{
    p.Property("Chart", &TCustomChartGrid::GetChart, &TCustomChartGrid::SetChart);
    p.Property("Series", static_cast<TChartSeries* (TCustomChartGrid::*)() const>(
                             &TCustomChartGrid::GetSeries),
               &TCustomChartGrid::SetSeries);
    p.Property("ShowColors", &TCustomChartGrid::GetShowColors, &TCustomChartGrid::SetShowColors)
        .Default(false);
    p.Property("ShowLabels", &TCustomChartGrid::GetShowLabels, &TCustomChartGrid::SetShowLabels)
        .Default(true);
    p.Property("ShowXValues", &TCustomChartGrid::GetShowXValues,
               &TCustomChartGrid::SetShowXValues)
        .Default(cgsAuto);
    STATION_EVENT(p, OnChangeColor);
    STATION_EVENT(p, OnEditingCell);
    STATION_EVENT(p, OnSetEditText);
}

bool TCustomChartGrid::Destroying() const
{
    return GetComponentState().Contains(csDestroying);
}

void TCustomChartGrid::Loaded()
{
    inherited::Loaded();
    SetRowHeights(0, 20);
}

void TCustomChartGrid::AddListener(TCustomAxisPanel* Panel)
{
    FreeNotification(Panel);
    Panel->GetListeners()->Add(this);
}

// The free notification stays while the other binding still names Panel.
void TCustomChartGrid::RemoveListener(TCustomAxisPanel* Panel)
{
    if (!Panel->GetComponentState().Contains(csDestroying))
        Panel->RemoveListener(this);
    if (Panel != FChart && Panel != FListenedChart)
        RemoveFreeNotification(Panel);
}

void TCustomChartGrid::SetChart(TCustomChart* Value)
{
    if (Value != FChart) {
        TCustomChart* old = FChart;
        FChart = Value;
        if (old)
            RemoveListener(old);
        if (Value)
            AddListener(Value);
    }
    Regenerate();
    Invalidate();
}

// The listener goes out of the chart it went into, wherever the series is
// now: a series moved to another chart leaves no entry behind.
void TCustomChartGrid::SetSeries(TChartSeries* Value)
{
    if (Value != FSeries) {
        if (FSeries) {
            RemoveFreeNotification(FSeries);
            TCustomAxisPanel* old = FListenedChart;
            FListenedChart = nullptr;
            if (old)
                RemoveListener(old);
        }
        FSeries = Value;
        if (Value) {
            FreeNotification(Value);
            SetChart(nullptr);
            FListenedChart = Value->GetParentChart();
            if (FListenedChart)
                AddListener(FListenedChart);
        }
    }
    Regenerate();
    Invalidate();
}

void TCustomChartGrid::SetNavigator(TChartGridNavigator* Value)
{
    if (Value == FNavigator)
        return;
    if (FNavigator)
        RemoveFreeNotification(FNavigator);
    FNavigator = Value;
    if (Value) {
        FreeNotification(Value);
        Value->SetGrid(this);
    }
}

void TCustomChartGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    const bool following = std::exchange(FFollowingProgram, true);
    if (AComponent == FListenedChart)
        FListenedChart = nullptr; // freed: nothing to remove the listener from
    if (AComponent == FChart)
        SetChart(nullptr);
    if (AComponent == FNavigator)
        FNavigator = nullptr;
    if (AComponent == FSeries)
        SetSeries(nullptr);
    FFollowingProgram = following;
}

void TCustomChartGrid::TeeEvent(TTeeEvent* Event)
{
    if (Destroying())
        return;
    auto* seriesEvent = dynamic_cast<TTeeSeriesEvent*>(Event);
    if (!seriesEvent)
        return;
    // The grid follows what the program did: an edit this ends says nothing
    // (RefuseLostEdit). The points may have changed anywhere: the whole
    // grid is drawn again.
    const bool following = std::exchange(FFollowingProgram, true);
    switch (seriesEvent->Event) {
    case seChangeTitle:
    case seChangeColor:
    case seChangeActive: Invalidate(); break;
    default:
        RecalcDimensions();
        Invalidate();
        break;
    }
    FFollowingProgram = following;
}

void TCustomChartGrid::NotifyChange()
{
    if (OnNavigatorChange)
        OnNavigatorChange(this);
}

// ---- Layout and texts ----------------------------------------------------------------------

Integer TCustomChartGrid::LabelsColumn() const
{
    if (!FShowLabels)
        return -1;
    return FShowColors ? 2 : 1;
}

std::vector<TChartSeries*> TCustomChartGrid::ShownSeries() const
{
    std::vector<TChartSeries*> result;
    auto add = [&](TChartSeries* Series) {
        if (Series && !Series->GetComponentState().Contains(csDestroying))
            result.push_back(Series);
    };
    if (FSeries)
        add(FSeries);
    else if (FChart)
        for (Integer i = 0; i < FChart->SeriesCount(); ++i)
            add(FChart->GetSeries(i));
    return result;
}

Integer TCustomChartGrid::SeriesColumns(Integer Index, TChartSeries* Series) const
{
    const bool showX = Index < static_cast<Integer>(FSeriesShowX.size()) &&
                       FSeriesShowX[static_cast<std::size_t>(Index)];
    return Series->GetValuesList()->Count() - (showX ? 0 : 1);
}

TChartSeries* TCustomChartGrid::GetSeries(Integer ACol)
{
    TChartValueList* list = nullptr;
    return GetSeries(ACol, list);
}

TChartSeries* TCustomChartGrid::GetSeries(Integer ACol, TChartValueList*& List)
{
    List = nullptr;
    if (FGrid3DMode) {
        TChartSeries* series = GetXYZSeries();
        if (series)
            List = series->GetMandatoryList();
        return series;
    }
    if (ACol < 1)
        return nullptr;
    // The colour column asks for the next column, the labels with labels
    // shown: that is the first series (without a list of its own).
    Integer c = ACol - (FShowLabels ? 1 : 0) - (FShowColors ? 1 : 0);
    const std::vector<TChartSeries*> shown = ShownSeries();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        TChartSeries* series = shown[i];
        const Integer columns = SeriesColumns(static_cast<Integer>(i), series);
        if (columns >= c) {
            const bool showX = i < FSeriesShowX.size() && FSeriesShowX[i];
            // A hidden X list is the list not drawn along the value axis.
            const Integer index = showX ? c - 1 : (series->IsVertical() ? c : c - 1);
            if (c >= 1 && index >= 0)
                List = series->GetValuesList()->Get(index);
            return series;
        }
        c -= columns;
    }
    return nullptr;
}

TChartSeries* TCustomChartGrid::GetXYZSeries()
{
    for (TChartSeries* series : ShownSeries())
        if (series->IsXYZSeries())
            return series;
    return nullptr;
}

Integer TCustomChartGrid::FindXYZIndex(TChartSeries* Series, Integer Z, Integer X)
{
    TChartValueList* zList = ZList(Series);
    TChartValueList* xList = Series->GetNotMandatoryList();
    if (!zList || !xList)
        return -1;
    for (Integer i = 0; i < Series->Count(); ++i)
        if (RoundToInteger(zList->GetValue(i)) == Z && RoundToInteger(xList->GetValue(i)) == X)
            return i;
    return -1;
}

bool TCustomChartGrid::HasPoints()
{
    for (TChartSeries* series : ShownSeries())
        if (series->Count() > 0)
            return true;
    return false;
}

// The first X (or Z) position of the XYZ series: column 1 (or the first
// point row) shows it.
Integer TCustomChartGrid::MinPosition(bool Z)
{
    TChartSeries* series = GetXYZSeries();
    if (!series)
        return 0;
    const auto range =
        PositionRange(Z ? ZList(series) : series->GetNotMandatoryList(), series->Count());
    return range.first;
}

void TCustomChartGrid::RecalcDimensions()
{
    if (Destroying())
        return;
    const std::vector<TChartSeries*> shown = ShownSeries();
    FSeriesShowX.assign(shown.size(), false);
    for (std::size_t i = 0; i < shown.size(); ++i)
        FSeriesShowX[i] = FShowXValues == cgsYes ||
                          (FShowXValues == cgsAuto && HasNoMandatoryValues(shown[i]));
    const Integer first = FirstRowNum();
    if (FGrid3DMode) {
        Recalc3D(GetXYZSeries());
    } else {
        Integer columns = 1 + (FShowLabels ? 1 : 0) + (FShowColors ? 1 : 0);
        Integer points = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            columns += SeriesColumns(static_cast<Integer>(i), shown[i]);
            points = std::max(points, shown[i]->Count());
        }
        // Never fewer than the plain grid allows: an unbound grid without
        // labels keeps one empty column.
        SetColCount(std::max(columns, GetFixedCols() + 1));
        SetRowCount(std::max(first + points, first + 1));
        SetColWidths(0, 30);
        if (FShowColors && GetColCount() > 1)
            SetColWidths(1, 40);
        SetFixedRows(first);
    }
    if (GetCol() == 0 && GetColCount() > 1)
        SetCol(1);
    NotifyChange();
}

// One column per X position and one row per Z position between the
// smallest and largest, so every point has its cell.
void TCustomChartGrid::Recalc3D(TChartSeries* Series)
{
    FShowLabels = false;
    FShowColors = false;
    const Integer first = FirstRowNum();
    Integer columns = 1, rows = 1;
    if (Series) {
        const auto x = PositionRange(Series->GetNotMandatoryList(), Series->Count());
        const auto z = PositionRange(ZList(Series), Series->Count());
        columns = std::max<Integer>(x.second - x.first + 1, 1);
        rows = std::max<Integer>(z.second - z.first + 1, 1);
    }
    SetColCount(1 + columns);
    SetRowCount(first + rows);
    SetFixedRows(first);
    SetColWidths(0, 30);
    if (GetColCount() > 2)
        SetColWidths(1, GetColWidths(2));
}

void TCustomChartGrid::Regenerate()
{
    if (Destroying())
        return;
    RecalcDimensions();
    FocusCell(std::min<Integer>(GetColCount() - 1, 1), FirstRowNum(), true);
}

String TCustomChartGrid::ValueText(TChartSeries* Series, TChartValueList* List,
                                   Integer Index) const
{
    if (!List || Index < 0 || Index >= Series->Count())
        return String();
    const double value = List->GetValue(Index);
    if (List->GetDateTime())
        return value >= 1 ? DateTimeToStr(value) : TimeToStr(value);
    return FormatFloat(Series->GetValueFormat(), value);
}

String TCustomChartGrid::GetEditText(Integer ACol, Integer ARow)
{
    const Integer first = FirstRowNum();
    if (ACol == 0) {
        if (ARow >= first)
            return IntToStr((FGrid3DMode ? MinPosition(true) : 0) + ARow - first);
        return ARow == first - 1 ? String("#") : String();
    }
    if (ARow == first - 1) {
        if (ACol == LabelsColumn())
            return TeeMsg_Text;
        if (ACol == ColorsColumn())
            return TeeMsg_Colors;
        if (!FShowFields)
            return String();
        if (FGrid3DMode)
            return IntToStr(MinPosition(false) + ACol - 1);
        TChartValueList* list = nullptr;
        return GetSeries(ACol, list) && list ? list->GetName() : String();
    }
    if (ARow < first)
        return String();
    const Integer point = ARow - first;
    if (ACol == LabelsColumn()) {
        if (FSeries)
            return FSeries->GetXLabel(point);
        for (TChartSeries* series : ShownSeries())
            if (series->GetLabels().Count() > point)
                return series->GetXLabel(point);
        return String();
    }
    if (ACol == ColorsColumn())
        return String();
    TChartValueList* list = nullptr;
    TChartSeries* series = GetSeries(ACol, list);
    if (!series)
        return String();
    if (FGrid3DMode) {
        const Integer index =
            FindXYZIndex(series, MinPosition(true) + point, MinPosition(false) + ACol - 1);
        return ValueText(series, series->GetMandatoryList(), index);
    }
    return ValueText(series, list, point);
}

// ---- Drawing -------------------------------------------------------------------------------

void TCustomChartGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect,
                                TGridDrawState AState)
{
    inherited::DrawCell(ACol, ARow, ARect, AState);
    if (!FChart && !FSeries)
        return;
    TCanvas* canvas = GetCanvas();
    const Integer first = FirstRowNum();
    const bool valueColumn = ACol > std::max(LabelsColumn(), ColorsColumn()) && ACol > 0;
    if (ARow == 0 && valueColumn) {
        TChartValueList* list = nullptr;
        TChartSeries* series = GetSeries(ACol, list);
        if (!series)
            return;
        canvas->GetBrush()->SetStyle(bsClear);
        if (FSeries && !FShowFields) {
            canvas->TextOut(ARect.Left + 18, ARect.Top + 4, list ? list->GetName() : String());
            return;
        }
        const bool firstValueColumn = ACol - 1 <= std::max(LabelsColumn(), ColorsColumn());
        const bool starts = FGrid3DMode ? ACol == 1
                                        : FSeries || firstValueColumn ||
                                              GetSeries(ACol - 1) != series;
        if (!starts)
            return;
        PaintSeriesLegend(series, canvas, SymbolRect(ARect));
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetPen()->SetStyle(psSolid);
        canvas->GetFont()->SetColor(GetFont()->GetColor());
        canvas->TextOut(ARect.Left + 18, ARect.Top + 4, TitleOf(series));
        return;
    }
    if (ACol == 0 || (FShowFields && ARow == 1)) {
        canvas->GetBrush()->SetColor(GetFixedColor());
        canvas->FillRect(ARect);
    }
    if (ACol == ColorsColumn()) {
        if (ARow == first - 1) {
            canvas->GetBrush()->SetStyle(bsClear);
            canvas->TextOut(ARect.Left + 2, ARect.Top + 4, TeeMsg_Colors);
        } else if (ARow >= first) {
            TColor color = clNone;
            TChartSeries* series = GetSeriesColor(color, ACol, ARow);
            const bool shows = series && color != clNone && !series->IsNull(ARow - first);
            canvas->GetBrush()->SetColor(shows ? color : GetColor());
            canvas->FillRect(ARect);
        }
        return;
    }
    const String text = GetEditText(ACol, ARow);
    if (text.empty())
        return;
    canvas->GetBrush()->SetStyle(bsClear);
    if (ACol == LabelsColumn()) {
        canvas->TextRect(ARect, ARect.Left + 2, ARect.Top + 3, text);
        return;
    }
    const Integer top = ARect.Top + (ACol == 0 && ARow == 0 ? 4 : 2);
    canvas->TextRect(ARect, ARect.Right - 2 - canvas->TextWidth(text), top, text);
}

// ---- Writing cells -------------------------------------------------------------------------
// A half-typed number raises EConvertError: the point keeps its value and
// the user sees nothing; every other error passes on. The text a closed
// editor leaves is no longer half-typed: one that is no number, or a number
// beyond the doubles ("1e309"), gives the point back what it had before the
// edit, and the grid shows the conversion error. The cell's text need not
// be the point's value ("INF", "NAN", a value the format rounds): an editor
// closed on the text it opened with, never changed, writes nothing, and one
// whose text is back on it (Esc, or typed back) gives the point what it
// had, never the text's.
//
// The editor's writes go to the points kept when it opened, not to its
// row: a pie sorted by size moves the edited point as it draws between
// two keys, and a navigator button may delete or insert points under the
// editor. A point the edit had to make (a cell past a series' end) is made
// with the null points before it; a cancel takes them all away again.

void TCustomChartGrid::SetEditText(Integer ACol, Integer ARow, const String& Value)
{
    inherited::SetEditText(ACol, ARow, Value);
    if (!FChart && !FSeries)
        return;
    if (GetEditorMode())
        FEditTextChanged = FEditTextChanged || Value != FLoadedEditText;
    if (EditorShowing() && Value == FLoadedEditText) {
        if (!FEditTextChanged)
            return;
        if (RestoreEditedPoint(ACol, ARow)) {
            if (OnSetEditText)
                OnSetEditText(this, ACol, ARow, Value);
            return;
        }
    }
    try {
        if (FChart && FChart->SeriesCount() == 0 && FAllowInsertSeries)
            FChart->AddSeries(TBarSeries::StaticClass());
        const std::vector<TChartSeries*> shown = ShownSeries();
        for (TChartSeries* series : shown)
            SetManualData(series);
        // The cell had no series when the editor opened: its points are
        // the ones made now.
        if (EditingCell(ACol, ARow) && FEditedPoints.empty())
            KeepEditedPoint();
        if (ACol == LabelsColumn())
            WriteLabel(ARow, Value);
        else if (ACol != ColorsColumn())
            WriteValue(ACol, ARow, Value);
        if (OnSetEditText)
            OnSetEditText(this, ACol, ARow, Value);
    } catch (const EConvertError&) {
        if (GetEditorMode())
            return;
        RestoreEditedPoint(ACol, ARow);
        Application->HandleException(this);
    } catch (const EChartGridEditLost&) {
        Application->HandleException(this);
    }
}

Integer TCustomChartGrid::PointOf(Integer ACol, Integer ARow, TChartSeries*& Series,
                                  TChartValueList*& List)
{
    Series = GetSeries(ACol, List);
    const Integer point = ARow - FirstRowNum();
    if (!Series || !List || !FGrid3DMode)
        return point;
    List = Series->GetMandatoryList();
    return FindXYZIndex(Series, MinPosition(true) + point, MinPosition(false) + ACol - 1);
}

// The editor is open on the cell whose points are kept.
bool TCustomChartGrid::EditingCell(Integer ACol, Integer ARow) const
{
    return EditorShowing() && ACol == FEditedCol && ARow == FEditedRow;
}

void TCustomChartGrid::WriteLabel(Integer ARow, const String& Value)
{
    if (EditingCell(LabelsColumn(), ARow)) {
        const TKeptPoint* lost = nullptr;
        for (const auto& kept : FEditedPoints) {
            const Integer index = EditedIndex(*kept);
            if (index >= 0)
                kept->Point.GetSeries()->SetXLabel(index, Value);
            else if (!lost)
                lost = kept.get();
        }
        if (lost)
            RefuseLostEdit(*lost, Value);
        return;
    }
    const Integer point = ARow - FirstRowNum();
    for (TChartSeries* series : ShownSeries()) {
        while (series->Count() <= point)
            series->AddNullXY(series->Count(), 0);
        series->SetXLabel(point, Value);
    }
}

void TCustomChartGrid::WriteValue(Integer ACol, Integer ARow, const String& Value)
{
    if (EditingCell(ACol, ARow)) {
        if (FEditedPoints.empty())
            return;
        TKeptPoint& kept = *FEditedPoints.front();
        const Integer index = EditedIndex(kept);
        if (index >= 0)
            WriteValueAt(kept.Point.GetSeries(), kept.List, index, Value);
        else
            RefuseLostEdit(kept, Value);
        return;
    }
    TChartValueList* list = nullptr;
    TChartSeries* series = nullptr;
    const Integer index = PointOf(ACol, ARow, series, list);
    if (!series || !list || index < 0)
        return;
    while (series->Count() <= index)
        series->AddNullXY(series->Count(), 0);
    WriteValueAt(series, list, index, Value);
}

void TCustomChartGrid::WriteValueAt(TChartSeries* Series, TChartValueList* List, Integer Index,
                                    const String& Value)
{
    const String text = Trim(Value);
    if (!text.empty()) {
        const double value =
            List->GetDateTime() ? StrToDateTime(text) : CellTextToFloat(text);
        List->SetValue(Index, value);
        if (Series->IsNull(Index)) {
            Series->SetValueColor(Index, clDefault);
            if (FShowColors)
                Invalidate();
        }
    } else if (!GetEditorMode()) {
        Series->SetNull(Index);
        Invalidate();
    }
    Series->RefreshSeries();
    RepaintChartOf(Series);
}

// Only the cell's own points: the value cell's, or for the label cell the
// point of its row in every shown series.
void TCustomChartGrid::KeepEditedPoint()
{
    FEditedPoints.clear();
    FEditedCol = GetCol();
    FEditedRow = GetRow();
    if (FEditedCol == ColorsColumn())
        return;
    if (FEditedCol == LabelsColumn()) {
        for (TChartSeries* series : ShownSeries())
            KeepPoint(series, nullptr, FEditedRow - FirstRowNum());
        return;
    }
    TChartSeries* series = nullptr;
    TChartValueList* list = nullptr;
    const Integer index = PointOf(FEditedCol, FEditedRow, series, list);
    if (series && list && index >= 0)
        KeepPoint(series, list, index);
}

void TCustomChartGrid::KeepPoint(TChartSeries* Series, TChartValueList* List, Integer Index)
{
    auto kept = std::make_unique<TKeptPoint>();
    kept->List = List;
    kept->Place = Index;
    kept->Existed = Index < Series->Count();
    kept->Labels = Series->GetLabels().Count();
    kept->Point.Track(Series, kept->Existed ? Index : -1);
    kept->Point.OnPointsMoved = [this](TChartSeries*) { Invalidate(); };
    if (kept->Existed) {
        kept->Value = List ? List->GetValue(Index) : 0;
        kept->Color = Series->InternalColor(Index);
        kept->Label = Series->GetXLabel(Index);
    }
    FEditedPoints.push_back(std::move(kept));
}

// The edit's point is gone, or a new cell's place was taken by a point the
// program made: while typing nothing is written, as for a half-typed
// number; the text the closed editor leaves is refused with the reason,
// the grid showing the series as they are now. A point the program made
// stays its own: the typed value goes neither over it nor elsewhere. An
// editor the program closed (a series removed, the chart freed: the grid
// follows a series event) or the grid's end says nothing.
void TCustomChartGrid::RefuseLostEdit(const TKeptPoint& Kept, const String& Value)
{
    TChartSeries* series = Kept.Point.GetSeries();
    if (GetEditorMode() || Trim(Value).empty() || !series || FFollowingProgram || Destroying())
        return;
    RecalcDimensions();
    Invalidate();
    // The edit had a point, found or made by its first write, and the
    // program deleted it (a rolling window drops its oldest); otherwise the
    // program's point took the new cell's place before that write.
    const bool deleted = Kept.Existed || !Kept.Added.empty();
    throw EChartGridEditLost(Format(deleted ? SEditedPointDeleted : SEditedPlaceTaken,
                                    {Value, Kept.Place, SeriesTitleOrName(series)}));
}

// The index the edit writes to, -1 when its point is gone. A new cell's
// point is made at the first write, after null points up to its place;
// none is made once the series reaches that place without the edit.
Integer TCustomChartGrid::EditedIndex(TKeptPoint& Kept)
{
    TChartSeries* series = Kept.Point.GetSeries();
    if (!series || Kept.Existed || Kept.Point.GetIndex() >= 0 || !Kept.Added.empty())
        return Kept.Point.GetIndex();
    Integer index = -1;
    while (series->Count() <= Kept.Place) {
        index = series->AddNullXY(series->Count(), 0);
        if (index < 0)
            break; // refused by the series' OnBeforeAdd
        Kept.Added.push_back(std::make_unique<TSeriesPointTracker>());
        Kept.Added.back()->Track(series, index);
    }
    Kept.Point.Track(series, index);
    return Kept.Point.GetIndex();
}

// False when the editor is not on the cell whose points are kept. The edit
// is back where it began before the points are: the refresh a restore
// makes may close the editor, whose closing write of the same text then
// writes nothing.
bool TCustomChartGrid::RestoreEditedPoint(Integer ACol, Integer ARow)
{
    if (!EditingCell(ACol, ARow) || FEditedPoints.empty())
        return false;
    FEditTextChanged = false;
    for (const auto& kept : FEditedPoints)
        RestorePoint(*kept);
    Invalidate();
    return true;
}

void TCustomChartGrid::RestorePoint(TKeptPoint& Kept)
{
    TChartSeries* series = Kept.Point.GetSeries();
    if (!series)
        return;
    for (auto added = Kept.Added.rbegin(); added != Kept.Added.rend(); ++added)
        if ((*added)->GetIndex() >= 0)
            series->Delete((*added)->GetIndex());
    Kept.Added.clear();
    const Integer index = Kept.Point.GetIndex();
    if (Kept.Existed && index >= 0) {
        if (!Kept.List) {
            series->SetXLabel(index, Kept.Label);
        } else {
            Kept.List->SetValue(index, Kept.Value);
            if (series->InternalColor(index) != Kept.Color)
                series->SetValueColor(index, Kept.Color);
        }
    }
    // The empty slots the label list was padded with go again: a series
    // without labels keeps none, so the label column shows another's.
    TLabelsList& labels = series->GetLabels();
    while (labels.Count() > Kept.Labels && labels.GetLabel(labels.Count() - 1).empty())
        labels.DeleteRange(labels.Count() - 1, 1);
    series->RefreshSeries();
    RepaintChartOf(series);
}

void TCustomChartGrid::RepaintChartOf(TChartSeries* Series)
{
    if (Series && Series->GetParentChart())
        Series->GetParentChart()->Invalidate();
    else if (FChart)
        FChart->Invalidate();
}

void TCustomChartGrid::SetManualData(TChartSeries* Series)
{
    Series->SetPointsFromCode(true);
}

// ---- Editing and keys ----------------------------------------------------------------------

bool TCustomChartGrid::SelectCell(Integer ACol, Integer ARow)
{
    bool result = inherited::SelectCell(ACol, ARow) && ACol > 0 && ARow >= FirstRowNum();
    if (result && OnNavigatorSelect)
        OnNavigatorSelect(this, ACol, ARow, result);
    return result;
}

bool TCustomChartGrid::CanEditShow()
{
    bool result = inherited::CanEditShow();
    if (result && OnEditingCell)
        OnEditingCell(this, GetCol(), GetRow(), result);
    if (result && GetCol() == ColorsColumn())
        result = false;
    if (result) {
        FOldEditText = GetEditText(GetCol(), GetRow());
        FLoadedEditText = FOldEditText;
        FEditTextChanged = false;
        KeepEditedPoint();
    }
    return result;
}

bool TCustomChartGrid::CanEditModify()
{
    const bool result = inherited::CanEditModify();
    if (result && FNavigator)
        FNavigator->EnableButtons();
    return result;
}

void TCustomChartGrid::StartEditing()
{
    if (!GetOptions().Contains(goEditing) || EditorShowing())
        return;
    const Integer col = GetCol(), row = GetRow();
    if (col == LabelsColumn() || col == ColorsColumn())
        return;
    TChartSeries* series = GetSeries(col);
    if (!series || (series->GetDataSource() && !FAllowEditDataSource))
        return;
    const Integer point = row - FirstRowNum();
    if (FGrid3DMode) {
        const auto z = PositionRange(ZList(series), series->Count());
        FEditingNewCell = MinPosition(true) + point > z.second;
    } else {
        FEditingNewCell = point >= series->Count() || series->IsNull(point);
    }
    ShowEditor();
    FOldEditText = FEditingNewCell ? String() : GetEditText(col, row);
    NotifyChange();
}

// A cancel closes the editor on the text it opened with, which gives the
// points their values, labels and colours back and takes away the points
// the edit made. An editor never changed closes as it is, writing nothing.
//
// An edit ends once: what ending it sets off (a restore that refreshes a
// series the program shortened, which shrinks the grid past the editor)
// may close the editor on the way, and a StopEditing reached from there
// does nothing more.
void TCustomChartGrid::StopEditing(bool Cancel)
{
    if (!EditorShowing() || FEndingEdit)
        return;
    FEndingEdit = true;
    try {
        if (Cancel && FEditTextChanged)
            GetInplaceEditor()->SetText(FLoadedEditText);
        HideEditor();
    } catch (...) {
        FEndingEdit = false;
        throw;
    }
    FEndingEdit = false;
    NotifyChange();
}

void TCustomChartGrid::KeyDown(Word& Key, TShiftState Shift)
{
    if (Shift.Contains(ssCtrl)) {
        inherited::KeyDown(Key, Shift);
        return;
    }
    const Integer col = GetCol(), row = GetRow();
    const bool lastCol = col == GetColCount() - 1;
    const bool lastRow = row == GetRowCount() - 1;
    switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
        if (FShowColors && col == ColorsColumn()) {
            ChangeColor();
            Key = 0;
            return;
        }
        break;
    case VK_ESCAPE:
        StopEditing(true);
        Key = 0;
        return;
    case VK_LEFT:
        if (FAllowInsertSeries && lastCol && FChart && FChart->SeriesCount() > 0) {
            TChartSeries* last = FChart->GetSeries(FChart->SeriesCount() - 1);
            if (last->Count() == 0) {
                const bool repaint = FChart->GetAutoRepaint();
                FChart->SetAutoRepaint(false);
                delete last;
                FChart->SetAutoRepaint(repaint);
                FChart->Invalidate();
                Key = 0;
                return;
            }
        }
        break;
    case VK_RIGHT:
        if (FAllowInsertSeries && lastCol && FChart && FChart->SeriesCount() > 0)
            FChart->AddSeries(FChart->GetSeries(FChart->SeriesCount() - 1)->ClassType());
        break;
    case VK_UP:
        if (lastRow) {
            TChartSeries* series = GetSeries(col == ColorsColumn() ? col + 1 : col);
            const Integer point = row - FirstRowNum();
            if (series && point < series->Count() && series->IsNull(point) &&
                series->GetXLabel(point).empty()) {
                HideEditor();
                // The last point row stays: the plain grid keeps one.
                SetRowCount(std::max(GetRowCount() - 1, FirstRowNum() + 1));
                series->Delete(point);
                RepaintChartOf(series);
                Key = 0;
                return;
            }
        }
        break;
    case VK_DOWN:
        if (lastRow) {
            AppendRow();
            Key = 0;
            return;
        }
        break;
    case VK_INSERT:
        Insert();
        Key = 0;
        return;
    case VK_DELETE:
        if (!EditorShowing()) {
            ShowEditor();
            if (EditorShowing())
                SendMessage(GetInplaceEditor()->GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
            Key = 0;
            return;
        }
        break;
    case VK_F2:
        if (col == ColorsColumn())
            ChangeColor();
        else
            StartEditing();
        Key = 0;
        return;
    default: break;
    }
    inherited::KeyDown(Key, Shift);
}

// ---- Rows ----------------------------------------------------------------------------------

void TCustomChartGrid::Insert()
{
    if (!GetOptions().Contains(goEditing))
        return;
    bool lastHadPoints = false;
    for (TChartSeries* series : ShownSeries()) {
        lastHadPoints = series->Count() > 0;
        series->AddNullXY(series->Count(), 0);
        RepaintChartOf(series);
    }
    if (lastHadPoints)
        SetRowCount(GetRowCount() + 1);
    SetRow(GetRowCount() - 1);
    NotifyChange();
}

void TCustomChartGrid::AppendRow()
{
    if (GetReadOnly() || (!FAllowAppend && !FAllowInsertSeries) || FGrid3DMode)
        return;
    const Integer col = GetCol();
    TChartSeries* series = GetSeries(col == ColorsColumn() ? col + 1 : col);
    if (!series)
        return;
    series->AddNull(String());
    SetRowCount(GetRowCount() + 1);
    SetRow(GetRowCount() - 1);
    RepaintChartOf(series);
}

void TCustomChartGrid::Delete()
{
    if (!GetOptions().Contains(goEditing))
        return;
    const Integer point = GetRow() - FirstRowNum();
    const std::vector<TChartSeries*> shown = ShownSeries();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        TChartSeries* series = shown[i];
        if (point < 0 || point >= series->Count())
            continue;
        series->Delete(point);
        if (i < FSeriesShowX.size() && !FSeriesShowX[i])
            series->GetNotMandatoryList()->FillSequence();
        RepaintChartOf(series);
    }
    if (GetRowCount() > FirstRowNum() + 1)
        SetRowCount(GetRowCount() - 1);
    else {
        Invalidate();
        NotifyChange();
    }
}

// ---- Colours and the mouse -----------------------------------------------------------------

TChartSeries* TCustomChartGrid::GetSeriesColor(TColor& Color)
{
    return GetSeriesColor(Color, GetCol(), GetRow());
}

TChartSeries* TCustomChartGrid::GetSeriesColor(TColor& Color, Integer ACol, Integer ARow)
{
    Color = clNone;
    if (ACol != ColorsColumn() || ARow < FirstRowNum())
        return nullptr;
    TChartSeries* series = GetSeries(ACol + 1);
    const Integer point = ARow - FirstRowNum();
    if (!series || point >= series->Count())
        return nullptr;
    Color = series->GetValueColor(point);
    return series;
}

void TCustomChartGrid::ChangeColor(TChartSeries* Series, TColor Color)
{
    Series->SetValueColor(GetRow() - FirstRowNum(), Color);
    SetManualData(Series);
    InvalidateCell(GetCol(), GetRow());
    RepaintChartOf(Series);
    if (OnChangeColor)
        OnChangeColor(this);
}

void TCustomChartGrid::ChangeColor(TColor Color)
{
    TColor old = clNone;
    if (TChartSeries* series = GetSeriesColor(old))
        ChangeColor(series, Color);
}

// Without a series at the cell a bar series may be made for the colour,
// but only in a chart: a grid bound to one series has nowhere to put it.
void TCustomChartGrid::ChangeColor()
{
    TColor color = clNone;
    if (TChartSeries* series = GetSeriesColor(color)) {
        if (EditColorDialog(this, color))
            ChangeColor(series, color);
        return;
    }
    if (!FAllowInsertSeries || !FChart)
        return;
    color = clNone;
    if (!EditColorDialog(this, color))
        return;
    TChartSeries* bar = FChart->AddSeries(TBarSeries::StaticClass());
    const Integer point = GetRow() - FirstRowNum();
    while (bar->Count() <= point)
        bar->AddNullXY(bar->Count(), 0);
    bar->SetValueColor(point, color);
    Invalidate();
    FChart->Invalidate();
}

bool TCustomChartGrid::AtSeriesColor(TChartSeries*& Series)
{
    Series = nullptr;
    if (!HandleAllocated())
        return false;
    POINT p{};
    GetCursorPos(&p);
    ::ScreenToClient(GetHandle(), &p);
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.Y != 0 || cell.X < 1)
        return false;
    const TRect symbol = SymbolRect(CellRect(cell.X, 0));
    if (p.X < symbol.Left || p.X >= symbol.Right || p.Y < symbol.Top || p.Y >= symbol.Bottom)
        return false;
    Series = GetSeries(cell.X);
    return Series != nullptr;
}

void TCustomChartGrid::DblClick()
{
    TChartSeries* series = nullptr;
    if (GetCol() == ColorsColumn() && GetOptions().Contains(goEditing)) {
        ChangeColor();
    } else if (FEditSeriesColors && AtSeriesColor(series)) {
        TColor color = series->GetSeriesColor();
        if (EditColorDialog(this, color)) {
            series->SetSeriesColor(color);
            RepaintChartOf(series);
        }
    } else {
        inherited::DblClick();
    }
}

void TCustomChartGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (GetOptions().Contains(goEditing)) {
        const TGridCoord cell = MouseCoord(X, Y);
        if (FShowColors) {
            TColor color = clNone;
            const bool hand = cell.X == ColorsColumn() && GetSeriesColor(color, cell.X, cell.Y) &&
                              color != clNone;
            SetCursor(hand ? crHandPoint : crDefault);
        } else if (cell.Y == 0 && cell.X > 0 && GetSeries(cell.X)) {
            const TRect symbol = SymbolRect(CellRect(cell.X, 0));
            const bool inside = X >= symbol.Left && X < symbol.Right && Y >= symbol.Top &&
                                Y < symbol.Bottom;
            SetCursor(inside && FEditSeriesColors ? crHandPoint : crDefault);
        }
    }
    inherited::MouseMove(Shift, X, Y);
}

// A press on a title selects the column's points; a second press on the
// same column gives the selection back to the current cell.
void TCustomChartGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    TChartSeries* series = nullptr;
    if (GetState() == gsNormal && Button == mbLeft && !AtSeriesColor(series)) {
        const TGridCoord cell = MouseCoord(X, Y);
        if (cell.Y == 0 && cell.X > GetFixedCols()) {
            const TGridRect column{cell.X, FirstRowNum(), cell.X, GetRowCount() - 1};
            if (GetSelection() == column)
                SetSelection(TGridRect{cell.X, GetRow(), cell.X, GetRow()});
            else
                SetSelection(column);
        }
    }
    if (FNavigator)
        FNavigator->EnableButtons();
}

void TCustomChartGrid::SetShowLabels(bool Value)
{
    if (Value == FShowLabels)
        return;
    FShowLabels = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetShowColors(bool Value)
{
    if (Value == FShowColors)
        return;
    FShowColors = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetShowFields(bool Value)
{
    if (Value == FShowFields)
        return;
    FShowFields = Value;
    RecalcDimensions();
    Invalidate();
    if (GetRow() < FirstRowNum())
        SetRow(FirstRowNum());
}

void TCustomChartGrid::SetShowXValues(TChartGridShow Value)
{
    FShowXValues = Value;
    RecalcDimensions();
    Invalidate();
}

void TCustomChartGrid::SetGrid3DMode(bool Value)
{
    FGrid3DMode = Value;
    Regenerate();
    Invalidate();
}

void TCustomChartGrid::SetReadOnly(bool Value)
{
    SetOptions(Value ? GetOptions() - goEditing : GetOptions() + goEditing);
}

// ---- The navigator -------------------------------------------------------------------------

TChartGridNavigator::TChartGridNavigator(TComponent* AOwner) : TCustomTeeNavigator(AOwner)
{
    // Rows are inserted, deleted and edited here: every button shows.
    for (Integer i = nbFirst; i <= nbCancel; ++i)
        GetButton(static_cast<TTeeNavigateBtn>(i))->SetVisible(true);
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

TChartGridNavigator::~TChartGridNavigator()
{
    SetGrid(nullptr);
}

void TChartGridNavigator::Publish(TPublisher<TChartGridNavigator>& p)
{
    p.Property("Grid", &TChartGridNavigator::GetGrid, &TChartGridNavigator::SetGrid);
}

void TChartGridNavigator::SetGrid(TCustomChartGrid* Value)
{
    if (Value == FGrid)
        return;
    if (FGrid) {
        RemoveFreeNotification(FGrid);
        FGrid->OnNavigatorChange = nullptr;
        FGrid->OnNavigatorSelect = nullptr;
        TCustomChartGrid* old = FGrid;
        FGrid = nullptr;
        old->SetNavigator(nullptr);
    }
    FGrid = Value;
    if (Value) {
        FreeNotification(Value);
        Value->OnNavigatorChange = TNotifyEvent(this, &TChartGridNavigator::ActiveChanged);
        Value->OnNavigatorSelect = TSelectCellEvent(this, &TChartGridNavigator::SelectedChanged);
        Value->SetNavigator(this);
    }
    EnableButtons();
}

void TChartGridNavigator::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FGrid) {
        FGrid = nullptr;
        EnableButtons();
    }
}

void TChartGridNavigator::EnableButtons()
{
    inherited::EnableButtons();
    if (FGrid)
        EnableButtonsColRow(FGrid->GetCol(), FGrid->GetRow());
}

void TChartGridNavigator::EnableButtonsColRow(Integer, Integer ARow)
{
    if (!FGrid)
        return;
    const Integer first = FGrid->FirstRowNum();
    const Integer rows = FGrid->GetRowCount();
    const bool editing = FGrid->GetEditorMode();
    const bool insert = (FGrid->GetOptions().Contains(goEditing) && !editing &&
                         FGrid->GetChart() && FGrid->GetChart()->SeriesCount() > 0) ||
                        FGrid->GetSeries();
    auto enable = [&](TTeeNavigateBtn Button, bool Value) { GetButton(Button)->SetEnabled(Value); };
    enable(nbFirst, first < ARow);
    enable(nbPrior, first < ARow);
    enable(nbNext, ARow < rows - 1);
    enable(nbLast, ARow < rows - 1);
    enable(nbInsert, insert);
    enable(nbDelete, rows > 1 && insert && FGrid->HasPoints());
    enable(nbEdit, insert);
    enable(nbPost, editing);
    enable(nbCancel, editing);
}

// An open edit ends first, as Esc ends it (Post as Enter does): the
// button then acts on the point it names, with every point as it was
// before the edit. The buttons stay enabled while editing.
void TChartGridNavigator::BtnClick(TTeeNavigateBtn Index)
{
    if (FGrid) {
        FGrid->StopEditing(Index != nbPost);
        const Integer first = FGrid->FirstRowNum();
        const Integer row = FGrid->GetRow();
        const Integer last = FGrid->GetRowCount() - 1;
        switch (Index) {
        case nbFirst:
            if (row > first)
                FGrid->SetRow(first);
            break;
        case nbPrior:
            if (row > first)
                FGrid->SetRow(row - 1);
            break;
        case nbNext:
            if (row < last)
                FGrid->SetRow(row + 1);
            break;
        case nbLast:
            if (row < last)
                FGrid->SetRow(last);
            break;
        case nbInsert: FGrid->Insert(); break;
        case nbDelete: FGrid->Delete(); break;
        case nbEdit:
            FGrid->SetFocus();
            FGrid->StartEditing();
            break;
        case nbPost:
        case nbCancel: break; // ended above
        }
    }
    inherited::BtnClick(Index);
}

void TChartGridNavigator::ActiveChanged(TObject*)
{
    EnableButtons();
}

void TChartGridNavigator::SelectedChanged(TObject*, Integer ACol, Integer ARow, bool&)
{
    EnableButtonsColRow(ACol, ARow);
}
