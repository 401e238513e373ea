// Where a series' points come from: its data sources (series it follows,
// series sources that load it), the list of series that follow it, its
// function, the reaction to sources being freed, and copying one series
// onto another.

#include "chart/TeEngine/Series.h"

#include "chart/Teeconst.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Sources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

// ---- Data sources ---------------------------------------------------------------------------

TComponent* TChartSeries::GetDataSource() const
{
    // The first entry counts as the data source; later ones are additional.
    return FDataSources.Count() > 0 ? FDataSources.Get(0) : nullptr;
}

void TChartSeries::SetDataSource(TComponent* Value)
{
    // A new source replaces the whole list. Null removes the first source, and
    // InternalRemoveDataSource then drops the others with it.
    if (Value)
        InternalSetDataSource(Value, true);
    else if (TComponent* first = GetDataSource())
        RemoveDataSource(first);
}

Integer TChartSeries::InternalSetDataSource(TComponent* Value, bool ClearList)
{
    // Checked before anything changes, so a refused source leaves the present ones in place. A
    // chart decides for its series; without one the series decides itself.
    if (FParentChart) {
        if (!FParentChart->IsValidDataSource(this, Value))
            throw ChartException(Format(
                TeeMsg_SeriesInvDataSource,
                {Value->GetName().empty() ? ClassTypeOf(Value)->ClassName() : Value->GetName()}));
    } else if (!IsValidDataSource(Value))
        throw ChartException(TeeMsg_SeriesSetDataSource);
    // A source already listed returns -1 and the list stays untouched, even when ClearList is set.
    for (Integer i = 0; i < FDataSources.Count(); ++i)
        if (FDataSources.Get(i) == Value)
            return -1;
    if (auto* series = dynamic_cast<TChartSeries*>(Value))
        CheckOtherSeries(series);
    // Read from a stream, sources come one after another (and their references late).
    if (ClearList && !GetComponentState().Contains(csReading) &&
        !GetComponentState().Contains(csLoading))
        ClearDataSources();
    const Integer result = InternalAddDataSource(Value);
    CheckDataSource();
    return result;
}

Integer TChartSeries::InternalAddDataSource(TComponent* Value)
{
    if (!Value)
        return -1;
    FDataSources.InheritedAdd(Value);
    // From here on the points belong to the source, so ClearDataSources may clear them.
    FPointsFromCode = false;
    // Told of the end of every source, series too: off the chart this series
    // is not in its sources' linked lists, and they could not tell it.
    Value->FreeNotification(this);
    if (auto* series = dynamic_cast<TChartSeries*>(Value)) {
        // The link runs both ways: this series lists the source, and the source lists this series
        // among its followers.
        series->AddLinkedSeries(this);
        return FDataSources.Count() - 1;
    }
    // A series source loads one series at a time, so it is moved here from its previous one. If it
    // already points at this series, nothing is done.
    if (auto* source = dynamic_cast<TTeeSeriesSource*>(Value); source && source->GetSeries() != this) {
        // Remembered before Close, so that the source is opened again only if it was open.
        const bool active = source->GetActive();
        source->Close();
        TChartSeries* previous = source->GetSeries();
        // Ownership moves along only if the previous series owned the source; any other owner
        // keeps it.
        if (previous && source->GetOwner() == previous) {
            previous->RemoveComponent(source);
            InsertComponent(source);
        }
        // The previous series no longer uses the source and need not hear of its end.
        if (previous)
            source->RemoveFreeNotification(previous);
        source->SetSeries(this);
        if (active)
            source->Open();
    }
    return FDataSources.Count() - 1;
}

void TChartSeries::InternalRemoveDataSource(TComponent* Value)
{
    if (GetComponentState().Contains(csDestroying))
        return;
    Value->RemoveFreeNotification(this);
    // The chart is told while the source is still in the list.
    if (FParentChart && GetDataSource())
        FParentChart->RemovedDataSource(this, Value);
    // Losing the first source empties the whole list. For a later one only the link is undone
    // here; its list entry is not touched.
    if (Value == GetDataSource())
        ClearDataSources();
    else if (auto* series = dynamic_cast<TChartSeries*>(Value))
        // A later source would otherwise go on feeding (and pointing at) this series.
        series->RemoveLinkedSeries(this);
    CheckDataSource();
}

void TChartSeries::RemoveDataSource(TComponent* Value)
{
    for (Integer i = 0; i < FDataSources.Count(); ++i)
        if (FDataSources.Get(i) == Value) {
            // The first source goes with the whole list in InternalRemoveDataSource,
            // which a series being destroyed skips.
            if (i > 0 || GetComponentState().Contains(csDestroying))
                FDataSources.Remove(Value); // the list's notice lets go of it
            else
                InternalRemoveDataSource(Value);
            return;
        }
}

void TChartSeries::ClearDataSources()
{
    // Must come before the list is cleared, because it finds the series to unlink from in that
    // list.
    RemoveAllLinkedSeries();
    FDataSources.InheritedClear();
    // Points set from code do not depend on the sources and stay.
    if (!FPointsFromCode)
        Clear();
}

bool TChartSeries::IsValidDataSource(TComponent* Value)
{
    auto* series = dynamic_cast<TChartSeries*>(Value);
    // A source must be another series, and one that the function, if any, accepts.
    return series && series != this && IsValidSeriesSource(series);
}

bool TChartSeries::IsValidSeriesSource(TChartSeries* Value)
{
    return !FFunction || FFunction->IsValidSource(Value);
}

void TChartSeries::AddLinkedSeries(TChartSeries* Series)
{
    // Keeps each follower in the list once, so that a single Remove is enough to unlink it.
    if (FLinkedSeries.IndexOf(Series) < 0)
        FLinkedSeries.Add(Series);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries* Series)
{
    FLinkedSeries.Remove(Series);
}

void TChartSeries::RemoveAllLinkedSeries()
{
    // Takes this series out of the lists of its sources. Its own FLinkedSeries, the series that
    // follow it, is left alone.
    for (Integer i = 0; i < FDataSources.Count(); ++i)
        if (auto* source = dynamic_cast<TChartSeries*>(FDataSources.Get(i)))
            source->RemoveLinkedSeries(this);
}

void TChartSeries::CheckOtherSeries(TChartSeries* Source)
{
    // Without a chart there is nothing to check against.
    if (FParentChart)
        FParentChart->CheckOtherSeries(this, Source);
}

void TChartSeries::SetColorSource(const String& Value)
{
    if (FColorSource == Value)
        return;
    FColorSource = Value;
    CheckDataSource();
}

void TChartSeries::SetLabelsSource(const String& Value)
{
    if (FLabelsSource == Value)
        return;
    FLabelsSource = Value;
    CheckDataSource();
}

// ---- Function ---------------------------------------------------------------------------------

void TChartSeries::SetFunction(TTeeFunction* Value)
{
    if (FFunction == Value)
        return;
    TTeeFunction* old = FFunction;
    // Stored before the function is told, so that its SetParentSeries sees it.
    FFunction = Value;
    if (old) {
        // The old function is detached before it is deleted. FFunction already holds the new one
        // by then, so a removal notice for the old one does not reset it in Notification.
        old->InternalSetParentSeries(nullptr);
        delete old;
    }
    if (Value) {
        Value->InternalSetParentSeries(this);
        FPointsFromCode = false;
        Value->FreeNotification(this);
    }
    CheckDataSource();
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomChartSeries::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The function is already being freed, so only the pointer is dropped; going through
    // SetFunction would delete it again.
    if (AComponent == FFunction)
        FFunction = nullptr;
    else if (GetComponentState().Contains(csDestroying))
        // No reload now, but no pointer to the freed source either.
        FDataSources.InheritedRemove(AComponent);
    else if (AComponent == GetDataSource())
        InternalRemoveDataSource(AComponent);
    else
        for (Integer i = 1; i < FDataSources.Count(); ++i)
            if (FDataSources.Get(i) == AComponent) {
                // Index 0 was handled above, so a later source simply leaves the list and the
                // points are not cleared. The loop must stop here, as the list has just changed.
                FDataSources.InheritedRemove(AComponent);
                break;
            }
}

void TChartSeries::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    TCustomChartSeries::GetChildren(Proc, Root);
    // The series holds the function in a field, so it is handed to Proc explicitly, after the
    // children of the base class.
    if (FFunction)
        Proc(FFunction);
}

// ---- Copying -----------------------------------------------------------------------------------

void TChartSeries::AddValues(TChartSeries* Source)
{
    BeginUpdate();
    try {
        // Clears before reading, so Source must be a different series.
        Clear();
        // With a function the points are calculated from Source, and the date flags are copied
        // first. Otherwise the points of an accepted source are added one by one.
        if (FFunction) {
            FXValues->SetDateTime(Source->FXValues->GetDateTime());
            FYValues->SetDateTime(Source->FYValues->GetDateTime());
            FFunction->AddPoints(Source);
        } else if (IsValidSourceOf(Source))
            for (Integer i = 0; i < Source->Count(); ++i)
                AddedValue(Source, i);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TChartSeries::AssignFormat(TChartSeries* Source)
{
    // Lets go of the sources first, and with them of points that did not come from code.
    SetDataSource(nullptr);
    // If only one of the two series has Y as its mandatory list, X and Y are exchanged, so that
    // mandatory settings go to the mandatory list.
    if (Source->FYIsMandatory == FYIsMandatory) {
        FXValues->Assign(Source->FXValues);
        FYValues->Assign(Source->FYValues);
    } else {
        FXValues->Assign(Source->FYValues);
        FYValues->Assign(Source->FXValues);
    }
    FLabelsSource = Source->FLabelsSource;
    FColorSource = Source->FColorSource;
    // Index 0 and 1 are left out, and the shorter list sets the end: with 3 and 5 lists only index
    // 2 is copied.
    for (Integer i = 2; i < Min(FValuesList.Count(), Source->FValuesList.Count()); ++i)
        FValuesList.Get(i)->Assign(Source->FValuesList.Get(i));
    FMarks->Assign(Source->FMarks.get());
    FSeriesColor = Source->FSeriesColor;
    ChangeInternalColor(Source->FAutoSeriesColor);
    FColorEachPoint = Source->FColorEachPoint;
    FValueFormat = Source->FValueFormat;
    FPercentFormat = Source->FPercentFormat;
    FCustomHorizAxis = Source->FCustomHorizAxis;
    FHorizAxis = Source->FHorizAxis;
    FCustomVertAxis = Source->FCustomVertAxis;
    FVertAxis = Source->FVertAxis;
    FRecalcOptions = Source->FRecalcOptions;
    FCursor = Source->FCursor;
    FDepth = Source->FDepth;
    // Follows the four axis fields it depends on.
    RecalcGetAxis();
}

void TChartSeries::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TChartSeries*>(Source);
    if (!source) {
        TCustomChartSeries::Assign(Source);
        return;
    }
    TCustomChartSeries::Assign(Source);
    AssignFormat(source);
    // The function is moved, not copied: the source series has none afterwards. Its pointer is
    // cleared first, so that two series never hold, and delete, the same function. A function this
    // series already has is kept.
    if (source->FFunction && !FFunction) {
        TTeeFunction* function = source->FFunction;
        source->FFunction = nullptr;
        function->InternalSetParentSeries(nullptr);
        SetFunction(function);
    }
    FPointsFromCode = source->FPointsFromCode;
    // Points are copied only if no source supplies them. Otherwise this series follows the same
    // sources and gets its points from there.
    if (source->FDataSources.Count() == 0 || source->FPointsFromCode) {
        // Colours and labels come with the points.
        if (source->FPointsFromCode || !source->GetComponentState().Contains(csDesigning))
            AssignValues(source);
    } else {
        ClearDataSources();
        for (Integer i = 0; i < source->FDataSources.Count(); ++i)
            InternalAddDataSource(source->FDataSources.Get(i));
    }
    // Once, after all sources are in the list, instead of after each.
    CheckDataSource();
}

void TChartSeries::ReplaceList(TChartValueList* OldList, TChartValueList* NewList)
{
    // Taken out first, so that NewList is not listed twice when it is put in the place of OldList.
    // This can shift the entries, which is why the index is looked up afterwards.
    FValuesList.Remove(NewList);
    const Integer index = FValuesList.IndexOf(OldList);
    if (index < 0)
        return;
    NewList->SetName(OldList->GetName());
    FValuesList.Put(index, NewList);
    // Each field that points at OldList is redirected before the delete below. A list can be X or
    // Y and also mandatory or not, hence two separate tests.
    if (OldList == FXValues)
        FXValues = NewList;
    else if (OldList == FYValues)
        FYValues = NewList;
    if (OldList == FMandatoryList)
        FMandatoryList = NewList;
    else if (OldList == FNotMandatoryList)
        FNotMandatoryList = NewList;
    delete OldList;
}

void TChartSeries::SetMarks(TSeriesMarks* Value)
{
    // Copies the settings into the series' own marks object; Value itself is not kept.
    FMarks->Assign(Value);
}
