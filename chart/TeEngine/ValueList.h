#pragma once
// TChartValueList: one dimension of a series' points (X, Y or a further
// one), a growable array of doubles with a count, kept in order as values
// arrive when asked, with lazily cached minimum, maximum, sum and absolute
// sum. The owning series adds, deletes and notifies; the list never checks
// an index the series hands it.

#include "chart/TeEngine/ScaledSum.h"
#include "chart/TeEngine/Types.h"
#include "platform/classes/Persistent.h"

#include <vector>

class TChartValueList : public TPersistent {
    STATION_CLASS(TChartValueList, TPersistent)

public:
    // Joins the series' list of value lists, which frees it.
    TChartValueList(TChartSeries* OwnerSeries, const String& Name);
    ~TChartValueList() override;
    static void Publish(TPublisher<TChartValueList>& p);

    // Order, DateTime and ValueSource of another list; not the name or values.
    void Assign(TPersistent* Source) override;
    // Reads the obsolete "Multiplier" (never written).
    void DefineProperties(TFiler* Filer) override;

    // ---- Adding and removing ----------------------------------------------------------------
    // Inserts by Order (an equal value goes after the equal ones) and returns
    // its index; the series notifies once all its lists took the point.
    virtual Integer AddChartValue(double Value);
    virtual Integer AddChartValue();
    virtual void ClearValues();
    // 0 <= Index <= Count.
    virtual void InsertChartValue(Integer Index, double Value);
    // Appends in the order given: the caller has checked they keep Order.
    void AppendValues(const double* Values, Integer Quantity);
    // Grows the array now as adding up to Needed values one by one would.
    void Reserve(Integer Needed)
    {
        if (FCapacity < Needed)
            Grow(Needed);
    }
    virtual void Delete(Integer Index);
    // Assertion failure when Start + Quantity - 1 is not below Count.
    void Delete(Integer Start, Integer Quantity);
    // Rotates left by one: entry 0 goes to the end.
    virtual void Scroll();

    // ---- Values -----------------------------------------------------------------------------
    Integer GetCount() const
    {
        if (FCount > FCapacity)
            CountBeyondArray();
        return FCount;
    }
    // Assertion failure, and nothing changed, for a negative count or one
    // beyond the array.
    void SetCount(Integer Value);
    double GetValue(Integer Index) const { return FValueArray[Index]; }
    double operator[](Integer Index) const { return FValueArray[Index]; }
    // Stores and tells the series (veModify).
    void SetValue(Integer Index, double Value);
    // Stores without telling anybody; the statistics go stale.
    void SetValueQuietly(Integer Index, double Value)
    {
        FValueArray[Index] = Value;
        FStatsDirty = true;
    }
    double First() const { return FValueArray[0]; }
    double Last() const { return FValueArray[FCount - 1]; }
    // The first index whose value equals Value exactly; -1 when none.
    Integer Locate(double Value) const { return Locate(Value, 0, FCount - 1); }
    Integer Locate(double Value, Integer First, Integer Last) const;
    // Swaps two entries and tells the series (veModify, A).
    void Exchange(Integer A, Integer B);
    // Entry i := i, and the series is told.
    void FillSequence();
    Integer CompareValueIndex(Integer A, Integer B) const;
    // Sorts the whole series by this list (nothing with loNone).
    void Sort();
    String ToString(Integer Index) const;

    // The array itself: its capacity is its length.
    const double* GetValueArray() const { return FValueArray; }
    Integer GetCapacity() const { return FCapacity; }

    // ---- Statistics -------------------------------------------------------------------------
    double GetMaxValue();
    double GetMinValue();
    // The sums: infinite where they lie beyond the doubles, which the
    // scaled ones never leave (shares and stacks are taken from those).
    double GetTotal();
    double GetTotalABS();
    TScaledSum GetScaledTotal();
    TScaledSum GetScaledTotalABS();
    // Until the next change: a pie's percents keep their base when the
    // other slice's point joins the list.
    void SetTotalABS(const TScaledSum& Value) { FTotalABS = Value; }
    double Range();
    void RecalcStats();
    void RecalcStats(Integer StartIndex);
    bool GetStatsDirty() const { return FStatsDirty; }
    void SetStatsDirty() { FStatsDirty = true; }

    // ---- Settings ---------------------------------------------------------------------------
    TChartSeries* GetOwnerSeries() const { return FOwnerSeries; }
    const String& GetName() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    TChartListOrder GetOrder() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { FOrder = Value; }
    bool GetDateTime() const { return FDateTime; }
    // Through the series: stores and repaints on a change.
    void SetDateTime(bool Value);
    // Sets DateTime and its stream default together.
    void InitDateTime(bool Value);
    bool IsDateStored() const { return FDateTime != FDefaultDateTime; }
    const String& GetValueSource() const { return FValueSource; }
    void SetValueSource(const String& Value);
    double GetPendingValue() const { return FPendingValue; }
    void SetPendingValue(double Value) { FPendingValue = Value; }

private:
    void Grow(Integer Needed);
    [[noreturn]] void CountBeyondArray() const;

    Integer FCount = 0; // values in use, 0 .. capacity
    bool FDateTime = false;
    double FMaxValue = 0;
    double FMinValue = 0;
    String FName;
    TChartListOrder FOrder = loNone;
    TChartSeries* FOwnerSeries = nullptr; // borrowed
    double FPendingValue = 0;             // what AddChartValue() inserts
    TScaledSum FTotal;
    TScaledSum FTotalABS;
    String FValueSource;
    bool FDefaultDateTime = false;
    bool FStatsDirty = true;
    bool FStatsHaveNumber = false; // the statistics saw a value that is a number
    double* FValueArray = nullptr; // malloc'd, grown in place
    Integer FCapacity = 0;         // length of FValueArray
    Integer FAllocated = 0;        // entries in the block under it, >= FCapacity
};

// Every value list of a series in order: X, Y, then those of the kind.
// Clear frees the lists.
class TChartValueLists {
public:
    TChartValueLists() = default;
    ~TChartValueLists() { Clear(); }
    TChartValueLists(const TChartValueLists&) = delete;
    TChartValueLists& operator=(const TChartValueLists&) = delete;

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TChartValueList* Get(Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    TChartValueList* operator[](Integer Index) const { return Get(Index); }
    void Add(TChartValueList* List) { FItems.push_back(List); }
    void Clear();
    Integer IndexOf(const TChartValueList* List) const;
    // Takes List out without freeing it.
    void Remove(const TChartValueList* List);
    // Replaces the entry at Index (not freed) by List.
    void Put(Integer Index, TChartValueList* List) { FItems[static_cast<std::size_t>(Index)] = List; }

private:
    std::vector<TChartValueList*> FItems; // owned
};
