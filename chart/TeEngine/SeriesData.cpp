// The data side of TChartSeries: construction, adding, deleting and
// clearing points, colours, labels, notification of linked series, sorting.

#include "chart/TeEngine/Series.h"
#include "platform/rtl/Math.h"

#include "chart/Teeconst.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/PointTracker.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <cmath>

// ---- Construction ------------------------------------------------------------------------

TChartSeries::TChartSeries(TComponent* AOwner)
    : TCustomChartSeries(AOwner), FLabels(this), FDataSources(this),
      FMarks(std::make_unique<TSeriesMarks>(this)), FPercentFormat(TeeMsg_DefPercentFormat),
      FValueFormat(TeeMsg_DefValueFormat)
{
    // The loops over FValuesList that start at 2 count on X and Y being its first two entries, so
    // these two lists come before any list a descendant adds.
    FXValues = new TChartValueList(this, TeeMsg_ValuesX);
    FXValues->SetOrder(loAscending);
    FYValues = new TChartValueList(this, TeeMsg_ValuesY);
    // Y holds the measured values and X the positions until SetHorizontal exchanges the two roles.
    FMandatoryList = FYValues;
    FNotMandatoryList = FXValues;
}

TChartSeries::~TChartSeries()
{
    // Trackers can outlive the series, so each one is cut loose first. The list is then empty when
    // the final Clear reports its deletions.
    for (TSeriesPointTracker* tracker : FPointTrackers) {
        tracker->FSeries = nullptr;
        tracker->FIndex = -1;
    }
    FPointTrackers.clear();
    // Out of the chart's list before anything of the series goes: the chart
    // must never reach a half-freed series, nor the marks a freed panel.
    SetParentChart(nullptr);
    // FFunction is emptied before the function is detached and deleted, so nothing called on the
    // way finds a dying function, and the Clear at the end does not call into it.
    if (FFunction) {
        TTeeFunction* function = FFunction;
        FFunction = nullptr;
        function->InternalSetParentSeries(nullptr);
        delete function;
    }
    RemoveAllLinkedSeries();
    // The sources stay alive, so they must stop holding this series as one to tell about their own
    // destruction.
    for (Integer i = 0; i < FDataSources.Count(); ++i)
        FDataSources.Get(i)->RemoveFreeNotification(this);
    FDataSources.InheritedClear();
    // The series that follow this one lose it as a source and reload.
    const std::vector<TChartSeries*> linked(FLinkedSeries.begin(), FLinkedSeries.end());
    // The loop below walks the copy, so whatever RemoveDataSource does to this list cannot upset
    // the iteration.
    FLinkedSeries.Clear();
    for (TChartSeries* series : linked)
        series->RemoveDataSource(this);
    // By now there is no chart, function or linked series, so this frees the points without a
    // repaint or a reload elsewhere. OnClearValues still fires if it is set.
    Clear();
}

// Each Default has to agree with the state a new series starts in. Depth's -1, for example, is the
// value CalcDepthPositions reads as "use the chart's depth per series".
void TChartSeries::Publish(TPublisher<TChartSeries>& p)
{
    STATION_PROPERTY(p, ColorEachPoint).Default(false);
    STATION_PROPERTY(p, ColorSource);
    STATION_PROPERTY(p, DataSource);
    STATION_PROPERTY(p, Marks);
    // Spelled out because the published name differs from that of the accessors, GetLabelsSource
    // and SetLabelsSource.
    p.Property("XLabelsSource", &TChartSeries::GetLabelsSource, &TChartSeries::SetLabelsSource);
    STATION_PROPERTY(p, Depth).Default(-1);
    STATION_PROPERTY(p, HorizAxis).Default(aBottomAxis);
    STATION_PROPERTY(p, PercentFormat);
    p.Property("SeriesColor", &TChartSeries::GetSeriesColor, &TChartSeries::SetSeriesColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(&TChartSeries::IsColorStored);
    STATION_PROPERTY(p, ValueFormat);
    STATION_PROPERTY(p, VertAxis).Default(aLeftAxis);
    STATION_PROPERTY(p, XValues);
    STATION_PROPERTY(p, YValues);
    STATION_EVENT(p, AfterDrawValues);
    STATION_EVENT(p, BeforeDrawValues);
    STATION_EVENT(p, OnAfterAdd);
    STATION_EVENT(p, OnBeforeAdd);
    STATION_EVENT(p, OnClearValues);
    STATION_EVENT(p, OnClick);
    STATION_EVENT(p, OnDblClick);
    STATION_EVENT(p, OnGetMarkText);
    STATION_EVENT(p, OnMouseEnter);
    STATION_EVENT(p, OnMouseLeave);
}

// Throws EListError unless 0 <= Index < Count(), so an empty series rejects every index. The
// setters and SwapValueIndex call it before they touch a list.
void TChartSeries::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(SListIndexError, {Index}));
}

// ---- Adding points ----------------------------------------------------------------------

void TChartSeries::InsertColorAt(Integer Index, TColor Color)
{
    // No array at all means that every point has clDefault, so it is only created for the first
    // real colour. With three points present and a fourth just inserted at 1, three defaults are
    // made and the colour goes in at 1, which gives four entries.
    if (FPointColors)
        FPointColors->insert(FPointColors->begin() + Index, Color);
    else if (Color != clDefault) {
        // The point is in the value lists already: every other point gets clDefault.
        FPointColors = std::make_unique<std::vector<TColor>>(
            static_cast<std::size_t>(Count() - 1), clDefault);
        FPointColors->insert(FPointColors->begin() + Index, Color);
    }
}

void TChartSeries::InsertLabelAt(Integer Index, const String& Label)
{
    // Once one label exists, empty ones are inserted too, because labels are found by point index
    // and a gap would shift those behind it.
    if (!Label.empty() || FLabels.Count() > 0)
        FLabels.InsertLabel(Index, Label);
}

Integer TChartSeries::AddXY(double X, double Y, const String& Label, TColor Color)
{
    // The pending values are set before the event so that an OnBeforeAdd handler can look at the
    // point while it is in no list yet. A false answer leaves the series unchanged and returns -1.
    FXValues->SetPendingValue(X);
    FYValues->SetPendingValue(Y);
    if (OnBeforeAdd && !OnBeforeAdd(this))
        return -1;
    // The X list decides where the point goes, and the index it returns must be used for every
    // other list, colour and label. Otherwise the parts of one point would end up in different
    // rows.
    const Integer index = FXValues->AddChartValue();
    FYValues->InsertChartValue(index, Y);
    // Additional lists take the value left pending in them, so a descendant has to set those
    // before it calls AddXY.
    for (Integer i = 2; i < FValuesList.Count(); ++i) {
        TChartValueList* list = FValuesList.Get(i);
        list->InsertChartValue(index, list->GetPendingValue());
    }
    InsertColorAt(index, Color);
    InsertLabelAt(index, Label);
    TrackInserted(index);
    // Within BeginUpdate and EndUpdate the single point is not announced; the refresh in the
    // outermost EndUpdate covers it.
    if (FUpdateCount == 0)
        NotifyNewValue(this, index);
    return index;
}

Integer TChartSeries::Add(double Value, const String& Label, TColor Color)
{
    // The value goes to the mandatory list and the current count becomes the position. With five
    // points, Add(12) stores X = 5, Y = 12, or X = 12, Y = 5 in a horizontal series.
    if (FYIsMandatory)
        return AddXY(FXValues->GetCount(), Value, Label, Color);
    return AddXY(Value, FYValues->GetCount(), Label, Color);
}

// Unlike Add, this puts the value in X and the count in Y whichever list is mandatory; AddY does
// the reverse.
Integer TChartSeries::AddX(double Value, const String& Label, TColor Color)
{
    return AddXY(Value, Count(), Label, Color);
}

Integer TChartSeries::AddY(double Value, const String& Label, TColor Color)
{
    return AddXY(Count(), Value, Label, Color);
}

// A null point is an ordinary point whose colour is clNone, which is what IsNull tests. It keeps
// its index and its value.
Integer TChartSeries::AddNull(double Value)
{
    return Add(Value, "", clNone);
}

Integer TChartSeries::AddNull(const String& Label)
{
    return Add(0, Label, clNone);
}

Integer TChartSeries::AddNullXY(double X, double Y, const String& Label)
{
    return AddXY(X, Y, Label, clNone);
}

// The update bracket turns many notifications into one refresh. The result is the size of the
// input, even if OnBeforeAdd turned some values down.
Integer TChartSeries::AddArray(const std::vector<double>& Values)
{
    BeginUpdate();
    try {
        for (double value : Values)
            Add(value, "", clDefault);
    } catch (...) {
        // The update count has to be balanced on failure as well, or the series would stay silent
        // from then on. Points added before the exception remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return static_cast<Integer>(Values.size());
}

// Copies the values of one point only. Colour, label and notification are left to AddedValue, and
// OnBeforeAdd is not asked.
Integer TChartSeries::AddChartValue(TChartSeries* Source, Integer ValueIndex)
{
    double x = Source->FXValues->GetValue(ValueIndex);
    double y = Source->FYValues->GetValue(ValueIndex);
    // When one series is horizontal and the other is not, the measured value sits in the opposite
    // list, so the pair is exchanged to keep its meaning.
    if (Source->FYIsMandatory != FYIsMandatory)
        std::swap(x, y);
    const Integer index = FXValues->AddChartValue(x);
    FYValues->InsertChartValue(index, y);
    // Additional lists are matched by position, not by name. A list the source does not have gets
    // 0, so that all lists keep the same length.
    for (Integer i = 2; i < FValuesList.Count(); ++i) {
        const double value = i < Source->FValuesList.Count()
                                 ? Source->FValuesList.Get(i)->GetValue(ValueIndex)
                                 : 0.0;
        FValuesList.Get(i)->InsertChartValue(index, value);
    }
    TrackInserted(index);
    return index;
}

// Called on a linked series when its source gains a point. ValueIndex counts in the source, while
// the returned index counts here and may differ because of this series' own ordering.
Integer TChartSeries::AddedValue(TChartSeries* Source, Integer ValueIndex)
{
    const Integer index = AddChartValue(Source, ValueIndex);
    if (Source->FPointColors &&
        static_cast<Integer>(Source->FPointColors->size()) > ValueIndex) {
        // The values are already in, so the array is filled for the Count() - 1 older points
        // before the new colour is inserted.
        if (!FPointColors)
            FPointColors = std::make_unique<std::vector<TColor>>(
                static_cast<std::size_t>(Count() - 1), clDefault);
        FPointColors->insert(FPointColors->begin() + index,
                             (*Source->FPointColors)[static_cast<std::size_t>(ValueIndex)]);
    } else if (FPointColors)
        FPointColors->insert(FPointColors->begin() + index, clDefault);
    if (Source->FLabels.Count() > ValueIndex)
        FLabels.InsertLabel(index, Source->FLabels.GetLabel(ValueIndex));
    // This series tells its own linked series in turn, so an added point travels down a chain of
    // them.
    if (FUpdateCount == 0)
        NotifyNewValue(this, index);
    return index;
}

// ---- Removing points ----------------------------------------------------------------------

void TChartSeries::Delete(Integer ValueIndex)
{
    // The message carries the highest valid index, Count() - 1, next to the rejected one.
    if (ValueIndex < 0 || ValueIndex >= Count())
        throw ChartException(Format(TeeMsg_SeriesDelete, {ValueIndex, Count() - 1}));
    for (Integer i = 0; i < FValuesList.Count(); ++i)
        FValuesList.Get(i)->Delete(ValueIndex);
    // Colours and labels may be absent or shorter than the value lists, hence the size checks
    // before each removal.
    if (FPointColors && static_cast<Integer>(FPointColors->size()) > ValueIndex)
        FPointColors->erase(FPointColors->begin() + ValueIndex);
    if (FLabels.Count() > ValueIndex)
        FLabels.DeleteLabel(ValueIndex);
    TrackDeleted(ValueIndex, 1);
    // Mark positions and items are kept by point index as well, so they must lose the same entry,
    // or later marks would belong to the wrong points.
    FMarks->GetPositions().Delete(ValueIndex);
    FMarks->GetItems().Delete(ValueIndex);
    NotifyValue(veDelete, ValueIndex);
    if (FActive)
        Repaint();
}

void TChartSeries::Delete(Integer Start, Integer Quantity, bool RemoveGap)
{
    if (Quantity <= 0)
        TeeEngineAssertion("Quantity of data points to delete must be greater than zero.",
                           __LINE__);
    // The last index removed is Start + Quantity - 1. With ten points, Start 7 and Quantity 3 end
    // at 9 and pass, while Quantity 4 would reach 10 and is refused.
    if (Start < 0 || Start + Quantity - 1 >= Count())
        TeeEngineAssertion("Quantity of data to delete must be less than Count.", __LINE__);
    for (Integer i = 0; i < FValuesList.Count(); ++i)
        FValuesList.Get(i)->Delete(Start, Quantity);
    if (FPointColors) {
        const auto size = static_cast<Integer>(FPointColors->size());
        // The end is cut to the array's size. With five colours, Start 3 and Quantity 4, entries 3
        // and 4 are erased.
        if (Start < size)
            FPointColors->erase(FPointColors->begin() + Start,
                                FPointColors->begin() + Min(size, Start + Quantity));
        // An empty array is dropped to return to the state in which no point has a colour of its
        // own.
        if (FPointColors->empty())
            FPointColors.reset();
    }
    FLabels.DeleteRange(Start, Quantity);
    TrackDeleted(Start, Quantity);
    FMarks->GetPositions().Delete(Start, Quantity);
    FMarks->GetItems().Delete(Start, Quantity);
    NotifyValue(veDelete, -1);
    if (FActive)
        Repaint();
    // Renumbers the positions of the remaining points, which replaces whatever positions they had.
    if (RemoveGap)
        FNotMandatoryList->FillSequence();
}

void TChartSeries::DeletedValue(TChartSeries*, Integer ValueIndex)
{
    Delete(ValueIndex);
}

void TChartSeries::Clear()
{
    // With -1 in both, VisibleCount gives 0 and DrawAllValues draws nothing until the range is
    // calculated again.
    FFirstVisible = -1;
    FLastVisible = -1;
    ClearLists();
    // The handler runs when the lists are already empty, and before linked series hear of it.
    if (OnClearValues)
        OnClearValues(this);
    NotifyValue(veClear, 0);
    if (FFunction)
        FFunction->Clear();
    // A chart that is being destroyed is not asked to repaint.
    if (FActive && FParentChart &&
        !FParentChart->GetComponentState().Contains(csDestroying))
        Repaint();
}

// Empties everything stored per point but raises no event and tells no linked series; Clear adds
// those steps.
void TChartSeries::ClearLists()
{
    for (Integer i = 0; i < FValuesList.Count(); ++i)
        FValuesList.Get(i)->ClearValues();
    FPointColors.reset();
    FLabels.Clear();
    FMarks->Clear();
    TrackDeleted(0, -1);
}

void TChartSeries::SwapValueIndex(Integer A, Integer B)
{
    CheckIndex(A);
    CheckIndex(B);
    // All that belongs to a point has to move together: every value list, its colour, its label
    // and any tracker on it. Sorting relies on this being the complete exchange.
    for (Integer i = 0; i < FValuesList.Count(); ++i) {
        TChartValueList* list = FValuesList.Get(i);
        const double a = list->GetValue(A);
        list->SetValueQuietly(A, list->GetValue(B));
        list->SetValueQuietly(B, a);
    }
    if (FPointColors)
        std::swap((*FPointColors)[static_cast<std::size_t>(A)],
                  (*FPointColors)[static_cast<std::size_t>(B)]);
    if (FLabels.Count() > 0)
        FLabels.Exchange(A, B);
    TrackSwapped(A, B);
}

// ---- Values and counts -----------------------------------------------------------------------

Integer TChartSeries::VisibleCount() const
{
    // Both ends count, so a range from 3 to 7 holds five points.
    if (FFirstVisible == -1 || FLastVisible == -1)
        return 0;
    return FLastVisible - FFirstVisible + 1;
}

double TChartSeries::MaxXValue()
{
    return FXValues->GetMaxValue();
}

double TChartSeries::MaxYValue()
{
    return FYValues->GetMaxValue();
}

double TChartSeries::MinXValue()
{
    return FXValues->GetMinValue();
}

double TChartSeries::MinYValue()
{
    return FYValues->GetMinValue();
}

// The points share the series' one depth slot, so the minimum and the maximum are the same.
double TChartSeries::MaxZValue()
{
    return GetZOrder();
}

double TChartSeries::MinZValue()
{
    return GetZOrder();
}

// The point stays at its index whatever the new X is; nothing here sorts again or calls
// NotifyValue.
void TChartSeries::SetXValue(Integer Index, double Value)
{
    CheckIndex(Index);
    FXValues->SetValueQuietly(Index, Value);
    Repaint();
}

void TChartSeries::SetYValue(Integer Index, double Value)
{
    CheckIndex(Index);
    FYValues->SetValueQuietly(Index, Value);
    Repaint();
}

double TChartSeries::GetMarkValue(Integer ValueIndex)
{
    return FMandatoryList->GetValue(ValueIndex);
}

void TChartSeries::SetXValues(TChartValueList* Value)
{
    FXValues->Assign(Value);
    Repaint();
}

void TChartSeries::SetYValues(TChartValueList* Value)
{
    FYValues->Assign(Value);
    Repaint();
}

// The search ignores case and starts after X and Y. An unknown name gives the Y list, so callers
// get a usable list but cannot tell that the name was not found.
TChartValueList* TChartSeries::GetYValueList(const String& Name)
{
    for (Integer i = 2; i < FValuesList.Count(); ++i)
        if (SameText(FValuesList.Get(i)->GetName(), Name))
            return FValuesList.Get(i);
    return FYValues;
}

// The three fields must change together, since some methods test the flag and others follow the
// pointers. It moves no values, so points already added stay in their lists.
void TChartSeries::SetHorizontal()
{
    FMandatoryList = FXValues;
    FNotMandatoryList = FYValues;
    FYIsMandatory = false;
}

// ---- Colours ---------------------------------------------------------------------------------

TColor TChartSeries::InternalColor(Integer ValueIndex) const
{
    // An index outside the array is no error here: it reads as clDefault, so a short array is
    // allowed.
    if (FPointColors && ValueIndex >= 0 &&
        static_cast<Integer>(FPointColors->size()) > ValueIndex)
        return (*FPointColors)[static_cast<std::size_t>(ValueIndex)];
    return clDefault;
}

TColor TChartSeries::GetValueColor(Integer ValueIndex)
{
    // The point's own colour wins, then the palette if ColorEachPoint is set, then the series
    // colour. clNone counts as an own colour and passes through, which lets IsNull see it.
    const TColor color = InternalColor(ValueIndex);
    if (color != clDefault)
        return color;
    if (FColorEachPoint)
        return FParentChart ? FParentChart->GetDefaultColor(ValueIndex)
                            : ::GetDefaultColor(ValueIndex);
    return GetSeriesColor();
}

void TChartSeries::GrowColors()
{
    // Replaces the whole array, so it is for the case in which none exists yet.
    FPointColors =
        std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(Count()), clDefault);
}

void TChartSeries::SetValueColor(Integer ValueIndex, TColor Color)
{
    CheckIndex(ValueIndex);
    // The default colour is what a missing array already means, so nothing is allocated or
    // repainted.
    if (!FPointColors && Color == clDefault)
        return;
    if (!FPointColors)
        GrowColors();
    // The array grows to the full count, not just to this index, so that it matches the value
    // lists again.
    if (static_cast<Integer>(FPointColors->size()) <= ValueIndex)
        FPointColors->resize(static_cast<std::size_t>(Count()), clDefault);
    (*FPointColors)[static_cast<std::size_t>(ValueIndex)] = Color;
    Repaint();
}

void TChartSeries::ColorRange(TChartValueList* ValueList, double FromValue, double ToValue,
                              TColor Color)
{
    for (Integer i = 0; i < Count(); ++i) {
        const double value = ValueList->GetValue(i);
        // Both bounds are included: from 10 to 20 colours a value of 20 but not 20.5. Null points
        // are skipped because a new colour would overwrite the clNone that marks them.
        if (value >= FromValue && value <= ToValue && !IsNull(i))
            SetValueColor(i, Color);
    }
    Repaint();
}

TColor TChartSeries::GetSeriesColor() const
{
    // FSeriesColor holds a chosen colour, and clDefault there means the automatic one applies.
    return FSeriesColor != clDefault ? FSeriesColor : FAutoSeriesColor;
}

void TChartSeries::SetSeriesColor(TColor Value)
{
    // Writing back the automatic colour, as code that reads and then restores the property would
    // do, must not turn it into a chosen one.
    if (FSeriesColor == clDefault && Value == FAutoSeriesColor)
        return;
    SetColorProperty(FSeriesColor, Value);
    FAutoSeriesColor = FSeriesColor;
    NotifyColorChanged();
}

void TChartSeries::ChangeInternalColor(TColor Value)
{
    // With the automatic colour set first, SetSeriesColor returns early while FSeriesColor is
    // clDefault, so the series stays automatic. A colour already chosen is overwritten instead.
    FAutoSeriesColor = Value;
    SetSeriesColor(Value);
}

void TChartSeries::NotifyColorChanged()
{
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seChangeColor);
    RepaintDesigner();
}

void TChartSeries::SetColorEachPoint(bool Value)
{
    SetBooleanProperty(FColorEachPoint, Value);
}

// The test uses the resolved colour, so a point without a colour of its own is also null when the
// series colour it falls back to is clNone.
bool TChartSeries::IsNull(Integer ValueIndex)
{
    // A value that is no number, or infinite, has no place to be drawn at.
    return !std::isfinite(FXValues->GetValue(ValueIndex)) ||
           !std::isfinite(FYValues->GetValue(ValueIndex)) || GetValueColor(ValueIndex) == clNone;
}

// Undoing a null gives clDefault. A point that was red before does not become red again.
void TChartSeries::SetNull(Integer ValueIndex, bool Null)
{
    SetValueColor(ValueIndex, Null ? clNone : clDefault);
}

void TChartSeries::SetValueFormat(const String& Value)
{
    SetStringProperty(FValueFormat, Value);
}

void TChartSeries::SetPercentFormat(const String& Value)
{
    SetStringProperty(FPercentFormat, Value);
}

// ---- Updates and notification -----------------------------------------------------------------

void TChartSeries::EndUpdate()
{
    // An EndUpdate without a matching begin is ignored, which keeps the count from going negative.
    if (FUpdateCount <= 0)
        return;
    // Only the outermost call refreshes: with a count of 2, the first call leaves 1 and stays
    // silent.
    if (--FUpdateCount == 0)
        RefreshSeries();
}

void TChartSeries::RefreshSeries()
{
    // Linked series reload first, so they are up to date when the chart hears that the data
    // changed.
    NotifyValue(veRefresh, 0);
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seDataChanged);
}

// Called once the point is complete in all lists. Sender only reaches the event handler; linked
// series are always given this series as the source.
void TChartSeries::NotifyNewValue(TChartSeries* Sender, Integer ValueIndex)
{
    if (OnAfterAdd)
        OnAfterAdd(Sender, ValueIndex);
    NotifyValue(veAdd, ValueIndex);
    if (FActive)
        Repaint();
}

// | event     | a linked series, when                    | does              |
// |-----------|------------------------------------------|-------------------|
// | veClear   | it has rOnClear                          | Clear             |
// | veAdd     | it has rOnInsert and no function         | AddedValue        |
// | veDelete  | it has rOnDelete and no function         | DeletedValue      |
// | veRefresh | always                                   | AddValues         |
// | veModify  | it has rOnModify                         | AddValues         |
void TChartSeries::NotifyValue(TValueEvent ValueEvent, Integer ValueIndex)
{
    // Events during an update are dropped, not queued. The veRefresh from EndUpdate makes up for
    // them, because it reloads linked series whatever their options are.
    if (FUpdateCount > 0)
        return;
    for (Integer i = 0; i < FLinkedSeries.Count(); ++i) {
        TChartSeries* linked = FLinkedSeries.Get(i);
        const TSeriesRecalcOptions options = linked->FRecalcOptions;
        switch (ValueEvent) {
        case veClear:
            if (options.Contains(rOnClear))
                linked->Clear();
            break;
        case veAdd:
            if (options.Contains(rOnInsert) && !linked->FFunction)
                linked->AddedValue(this, ValueIndex);
            break;
        case veDelete:
            if (options.Contains(rOnDelete) && !linked->FFunction)
                linked->DeletedValue(this, ValueIndex);
            break;
        case veRefresh: linked->AddValues(this); break;
        case veModify:
            if (options.Contains(rOnModify))
                linked->AddValues(this);
            break;
        }
    }
}

void TChartSeries::CheckDataSource()
{
    if (FUpdateCount == 0 && FParentChart)
        FParentChart->CheckDatasource(this);
}

// ---- Sorting -------------------------------------------------------------------------------------

void TChartSeries::CheckOrder()
{
    // Only a mandatory list with an order is sorted, for example when bars are to stand by height.
    if (FMandatoryList->GetOrder() == loNone)
        return;
    FMandatoryList->Sort();
    // After sorting, the old positions no longer rise from point to point, so they are renumbered.
    // Positions that come from a named value source are data and stay as they are.
    if (FNotMandatoryList->GetValueSource().empty())
        FNotMandatoryList->FillSequence();
    Repaint();
}

void TChartSeries::SortByLabels(TChartListOrder Order)
{
    if (Order == loNone)
        return;
    // The comparison receives two indexes only, so the direction is passed through this field,
    // which goes back to loNone after the sort.
    FLabelSortOrder = Order;
    SortPoints(TTeeSortCompare([this](Integer A, Integer B) { return CompareLabelIndex(A, B); }),
               true);
    FLabelSortOrder = loNone;
    Repaint();
}

void TChartSeries::SortPoints(const TTeeSortCompare& Compare, bool Renumber)
{
    // The comparison works on indexes and reads the lists as they stand, so each exchange has to
    // move the whole point at once. Without Renumber, the positions travel with their points.
    TeeSort(0, Count() - 1, Compare,
            TTeeSortSwap([this](Integer A, Integer B) { SwapValueIndex(A, B); }));
    if (Renumber)
        FNotMandatoryList->FillSequence();
}

Integer TChartSeries::CompareLabelIndex(Integer A, Integer B) const
{
    // The result is reduced to -1, 0 or 1 before its sign is turned, since negating the smallest
    // integer would overflow. For "a" and "b" it is -1 ascending and 1 descending.
    const Integer c = CompareStr(FLabels.GetLabel(A), FLabels.GetLabel(B));
    const Integer result = c < 0 ? -1 : c > 0 ? 1 : 0;
    return FLabelSortOrder == loDescending ? -result : result;
}
