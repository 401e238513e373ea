/*
 * Holds one column of a series' values as a growing array of doubles, together with its order and
 * statistics. The pending-value add places a value by the list's order, while inserting and
 * appending take the position as given. Adds, deletes and value changes set FStatsDirty, and the
 * getters of minimum, maximum, range and totals recalculate when they find it set. SetValue,
 * Exchange and FillSequence also notify the owner series; adding and deleting do not. The
 * collection at the end deletes its lists when cleared.
 */
#include "chart/TeEngine/ValueList.h"

#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

TChartValueList::TChartValueList(TChartSeries* OwnerSeries, const String& Name)
    : FName(Name), FOwnerSeries(OwnerSeries)
{
    if (FOwnerSeries)
        FOwnerSeries->GetValuesList()->Add(this);
    ClearValues();
}

TChartValueList::~TChartValueList()
{
    std::free(FValueArray);
}

void TChartValueList::Publish(TPublisher<TChartValueList>& p)
{
    p.Property("DateTime", &TChartValueList::GetDateTime, &TChartValueList::SetDateTime)
        .Stored(&TChartValueList::IsDateStored);
    STATION_PROPERTY(p, Name);
    STATION_PROPERTY(p, Order).Default(loNone);
    STATION_PROPERTY(p, ValueSource);
}

void TChartValueList::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TChartValueList*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Only settings are copied, straight into the fields: the values, the name and the owner stay,
    // and the series is not notified.
    FOrder = source->FOrder;
    FDateTime = source->FDateTime;
    FValueSource = source->FValueSource;
}

void TChartValueList::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    // Without a write procedure the property is only read: 1.0 passes silently, other factors show
    // the message and are dropped.
    Filer->DefineProperty(
        "Multiplier",
        [](TReader* Reader) {
            if (Reader->ReadFloat() != 1.0)
                ShowMessageUser(String("Error: Multiplier property is obsolete.") + "\r" +
                                "Modify TeeDefs (enable Multiplier) and recompile.");
        },
        nullptr, false);
}

// ---- Storage ------------------------------------------------------------------------------

// The array's length grows linearly by TeeDefaultCapacity; the block under
// it grows by half again, so that adding a million points does not copy the
// array a thousand times.
void TChartValueList::Grow(Integer Needed)
{
    // With a step of 1000 and FCapacity and FAllocated both 4000, a need of 4001 gives capacity
    // 5000 but a block of 6000 entries. The next step, to 6000, then needs no realloc. Max(1, ...)
    // keeps the loop moving if the step is zero or negative.
    Integer capacity = FCapacity;
    while (capacity < Needed)
        capacity += Max(1, TeeDefaultCapacity);
    if (capacity > FAllocated) {
        const Int64 allocated = Max(Int64(capacity), Int64(FAllocated) + FAllocated / 2);
        const Integer entries = static_cast<Integer>(Min(allocated, Int64(0x7FFFFFFF)));
        auto* grown = static_cast<double*>(
            std::realloc(FValueArray, static_cast<std::size_t>(entries) * sizeof(double)));
        // A failed realloc leaves the old block valid, and no field has changed yet, so the list
        // keeps its values when this throws.
        if (!grown)
            throw EOutOfMemory("Out of memory");
        FValueArray = grown;
        FAllocated = entries;
    }
    FCapacity = capacity;
}

void TChartValueList::CountBeyondArray() const
{
    TeeEngineAssertion("ValueList Count (" + IntToStr(FCount) + ") greater than array length (" +
                           IntToStr(FCapacity) + ").",
                       __LINE__);
}

void TChartValueList::SetCount(Integer Value)
{
    // Zero passes, which ClearValues relies on.
    if (Value < 0)
        TeeEngineAssertion("ValueList Count must be greater than zero.", __LINE__);
    if (Value > FCapacity)
        TeeEngineAssertion("ValueList Count (" + IntToStr(Value) +
                               ") greater than array length (" + IntToStr(FCapacity) + ").",
                           __LINE__);
    FCount = Value;
}

void TChartValueList::ClearValues()
{
    SetCount(0);
    std::free(FValueArray);
    FValueArray = nullptr;
    FCapacity = 0;
    // Must be reset along with the pointer: with an old FAllocated, Grow would skip the realloc
    // and leave the array null.
    FAllocated = 0;
    FStatsDirty = true;
}

// ---- Adding and removing --------------------------------------------------------------------

Integer TChartValueList::AddChartValue(double Value)
{
    // Goes through the pending field so that both overloads share one placement rule; the value
    // stays there afterwards.
    FPendingValue = Value;
    return AddChartValue();
}

Integer TChartValueList::AddChartValue()
{
    const Integer n = FCount;
    const double v = FPendingValue;
    FStatsDirty = true;
    if (FCapacity < n + 1)
        Grow(n + 1);
    // Equal values count as in order, so a duplicate goes after those already there. Values
    // arriving in order take this path and move nothing.
    const bool append = FOrder == loNone || n == 0 ||
                        (FOrder == loAscending && v >= FValueArray[n - 1]) ||
                        (FOrder == loDescending && v <= FValueArray[n - 1]);
    if (append) {
        FValueArray[n] = v;
        FCount = n + 1;
        return n;
    }
    // Searches from the end, where late values usually belong. In ascending 1, 3, 5 a new 3 stops
    // at k = 1 and goes to index 2, giving 1, 3, 3, 5. A NaN fails each comparison and so lands at
    // the end.
    Integer k = n - 1;
    if (FOrder == loAscending)
        while (k >= 0 && FValueArray[k] > v)
            --k;
    else
        while (k >= 0 && FValueArray[k] < v)
            --k;
    const Integer index = k + 1;
    std::memmove(FValueArray + index + 1, FValueArray + index,
                 static_cast<std::size_t>(n - index) * sizeof(double));
    FValueArray[index] = v;
    FCount = n + 1;
    // The position is returned because an ordered list may not have put the value last.
    return index;
}

void TChartValueList::AppendValues(const double* Values, Integer Quantity)
{
    if (Quantity <= 0)
        return;
    // FOrder is not consulted here: the caller must know that the run fits, as ReadDataRecords
    // tests with KeepsOrder for the X values.
    if (FCapacity < FCount + Quantity)
        Grow(FCount + Quantity);
    std::memcpy(FValueArray + FCount, Values, static_cast<std::size_t>(Quantity) * sizeof(double));
    FCount += Quantity;
    FStatsDirty = true;
}

void TChartValueList::InsertChartValue(Integer Index, double Value)
{
    if (FCapacity <= FCount)
        Grow(FCount + 1);
    // Index must lie between 0 and FCount, and is not checked; FCount itself appends, as nothing
    // is moved. The order is not consulted either.
    std::memmove(FValueArray + Index + 1, FValueArray + Index,
                 static_cast<std::size_t>(FCount - Index) * sizeof(double));
    FValueArray[Index] = Value;
    ++FCount;
    FStatsDirty = true;
}

void TChartValueList::Delete(Integer Index)
{
    // Lowered first, so that FCount - Index is the number of values behind the removed one:
    // deleting index 1 of 5 moves 3, deleting the last moves none.
    --FCount;
    if (Index < FCount)
        std::memmove(FValueArray + Index, FValueArray + Index + 1,
                     static_cast<std::size_t>(FCount - Index) * sizeof(double));
    FStatsDirty = true;
}

void TChartValueList::Delete(Integer Start, Integer Quantity)
{
    // With 5 values, Start 2 and Quantity 3 reach index 4 and pass; Quantity 4 reaches index 5 and
    // asserts.
    if (Start + Quantity - 1 >= FCount)
        TeeEngineAssertion("Quantity of data to delete must be less than Count.", __LINE__);
    FCount -= Quantity;
    if (Start < FCount)
        std::memmove(FValueArray + Start, FValueArray + Start + Quantity,
                     static_cast<std::size_t>(FCount - Start) * sizeof(double));
    FStatsDirty = true;
}

void TChartValueList::Scroll()
{
    if (FCount <= 0)
        return;
    const double first = FValueArray[0];
    std::memmove(FValueArray, FValueArray + 1, static_cast<std::size_t>(FCount - 1) * sizeof(double));
    // The first value becomes the last: 1, 2, 3 turns into 2, 3, 1. The set of values is the same,
    // so the statistics are not marked dirty.
    FValueArray[FCount - 1] = first;
}

// ---- Values -----------------------------------------------------------------------------------

void TChartValueList::SetValue(Integer Index, double Value)
{
    FValueArray[Index] = Value;
    FStatsDirty = true;
    // Comes after the dirty mark, so a listener that asks for the maximum gets one that includes
    // the new value.
    if (FOwnerSeries)
        FOwnerSeries->NotifyValue(veModify, Index);
}

Integer TChartValueList::Locate(double Value, Integer First, Integer Last) const
{
    // Last is included and the comparison is exact, so a NaN is not found. An empty range, with
    // First above Last, gives -1.
    for (Integer i = First; i <= Last; ++i)
        if (FValueArray[i] == Value)
            return i;
    return -1;
}

void TChartValueList::Exchange(Integer A, Integer B)
{
    std::swap(FValueArray[A], FValueArray[B]);
    FStatsDirty = true;
    if (FOwnerSeries)
        FOwnerSeries->NotifyValue(veModify, A);
}

void TChartValueList::FillSequence()
{
    for (Integer i = 0; i < FCount; ++i)
        FValueArray[i] = i;
    FStatsDirty = true;
    if (FOwnerSeries)
        FOwnerSeries->NotifyValue(veModify, 0);
}

Integer TChartValueList::CompareValueIndex(Integer A, Integer B) const
{
    const double a = FValueArray[A];
    const double b = FValueArray[B];
    // A NaN on either side compares as equal. For a descending list the sign is turned: values 2
    // and 5 give -1 here and 1 as the result.
    const Integer result = a < b ? -1 : a > b ? 1 : 0;
    return FOrder == loDescending ? -result : result;
}

void TChartValueList::Sort()
{
    if (FOrder == loNone || !FOwnerSeries)
        return;
    // The series does the sorting, since a point's values are spread over several lists; this list
    // only supplies the comparison by index.
    FOwnerSeries->SortPoints(
        TTeeSortCompare([this](Integer A, Integer B) { return CompareValueIndex(A, B); }), false);
}

String TChartValueList::ToString(Integer Index) const
{
    return FloatToStr(FValueArray[Index]);
}

// ---- Statistics ---------------------------------------------------------------------------------

double TChartValueList::GetMaxValue()
{
    if (FStatsDirty)
        RecalcStats();
    return FMaxValue;
}

double TChartValueList::GetMinValue()
{
    if (FStatsDirty)
        RecalcStats();
    return FMinValue;
}

double TChartValueList::GetTotal()
{
    return GetScaledTotal().Value();
}

double TChartValueList::GetTotalABS()
{
    return GetScaledTotalABS().Value();
}

TScaledSum TChartValueList::GetScaledTotal()
{
    if (FStatsDirty)
        RecalcStats();
    return FTotal;
}

TScaledSum TChartValueList::GetScaledTotalABS()
{
    if (FStatsDirty)
        RecalcStats();
    return FTotalABS;
}

double TChartValueList::Range()
{
    if (FStatsDirty)
        RecalcStats();
    return FMaxValue - FMinValue;
}

void TChartValueList::RecalcStats()
{
    RecalcStats(0);
}

// Values that are no number or infinite are left out: they are drawn as
// null points.
void TChartValueList::RecalcStats(Integer StartIndex)
{
    FCount = Min(FCount, FCapacity);
    Integer start = Max(StartIndex, 0);
    // A start above 0 continues from the stored results, which must already be right for the
    // values before it: after 10 values are appended to 1000, a start of 1000 reads just those 10.
    // If no finite value was known, there is nothing to continue from and the scan begins at 0.
    if (start == 0 || !FStatsHaveNumber) {
        start = 0;
        while (start < FCount && !std::isfinite(FValueArray[start]))
            ++start;
        FStatsHaveNumber = start < FCount;
        if (!FStatsHaveNumber) {
            // No finite value at all: the results are zero and count as up to date.
            FMinValue = FMaxValue = 0;
            FTotal = FTotalABS = TScaledSum();
            FStatsDirty = false;
            return;
        }
        // Seeded from the first finite value rather than 0, which would be a wrong minimum for a
        // list such as 5, 7.
        FMinValue = FMaxValue = FValueArray[start];
        FTotal = TScaledSum(FValueArray[start]);
        FTotalABS = TScaledSum(std::fabs(FValueArray[start]));
        ++start;
    }
    double minimum = FMinValue;
    double maximum = FMaxValue;
    // Plain sums while they stay finite; scaled ones from there on.
    double total = FTotal.Shift() == 0 ? FTotal.Value() : 0;
    // A shifted sum is not carried on as a plain one; the 0 is unused, because the shift test
    // below then takes the scaled path.
    double totalAbs = FTotalABS.Shift() == 0 ? FTotalABS.Value() : 0;
    for (Integer i = start; i < FCount; ++i) {
        const double v = FValueArray[i];
        if (!std::isfinite(v))
            continue;
        if (v < minimum)
            minimum = v;
        else if (v > maximum)
            maximum = v;
        total += v;
        totalAbs += std::fabs(v);
    }
    FMinValue = minimum;
    FMaxValue = maximum;
    // Adding 1e308 twice overflows a plain double. The loop summed into locals, so FTotal and
    // FTotalABS still hold only what came before start, and adding the values again below counts
    // none twice.
    if (std::isfinite(total) && std::isfinite(totalAbs) && FTotal.Shift() == 0 &&
        FTotalABS.Shift() == 0) {
        FTotal = TScaledSum(total);
        FTotalABS = TScaledSum(totalAbs);
    } else
        for (Integer i = start; i < FCount; ++i)
            if (const double v = FValueArray[i]; std::isfinite(v)) {
                FTotal.Add(v);
                FTotalABS.Add(std::fabs(v));
            }
    FStatsDirty = false;
}

// ---- Settings -------------------------------------------------------------------------------

void TChartValueList::SetDateTime(bool Value)
{
    // With an owner the change goes through the series; a list without one just stores it.
    if (FOwnerSeries)
        FOwnerSeries->SetBooleanProperty(FDateTime, Value);
    else
        FDateTime = Value;
}

void TChartValueList::InitDateTime(bool Value)
{
    // Sets the field directly, bypassing the series, and makes the value the default too.
    FDateTime = Value;
    FDefaultDateTime = Value;
}

void TChartValueList::SetValueSource(const String& Value)
{
    // An unchanged source returns early, which spares the series another CheckDataSource.
    if (FValueSource == Value)
        return;
    FValueSource = Value;
    if (FOwnerSeries)
        FOwnerSeries->CheckDataSource();
}

void TChartValueLists::Clear()
{
    // The collection owns its lists, so pointers to them are invalid after this.
    for (TChartValueList* list : FItems)
        delete list;
    FItems.clear();
}

Integer TChartValueLists::IndexOf(const TChartValueList* List) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)] == List)
            return i;
    return -1;
}

void TChartValueLists::Remove(const TChartValueList* List)
{
    const Integer index = IndexOf(List);
    // Takes the list out without deleting it, unlike Clear; a list that is not here is ignored.
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}
