#pragma once
// The engine's small lists: series that a list does not own, the per-point
// label texts of a series, and the components a series takes its points from.

#include "chart/TeEngine/Types.h"
#include "platform/rtl/System.h"

#include <vector>

class TComponent;

// A plain list of series; it does not own them.
class TCustomSeriesList {
public:
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TChartSeries* Get(Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    TChartSeries* operator[](Integer Index) const { return Get(Index); }
    void Add(TChartSeries* Series) { FItems.push_back(Series); }
    void Insert(Integer Index, TChartSeries* Series);
    void Clear() { FItems.clear(); }
    Integer IndexOf(const TChartSeries* Series) const;
    // Removes the series (its first entry); -1 when it was not there.
    Integer Remove(const TChartSeries* Series);
    void Delete(Integer Index);
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TChartSeries*> FItems;
};

// The label text of each point, indexed like the points; an empty text is
// an empty slot. The list may be shorter than the point count until it
// gets its first label.
class TLabelsList {
public:
    explicit TLabelsList(TChartSeries* Owner) : FOwner(Owner) {}

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    // Empty beyond the list or for an empty slot.
    const String& GetLabel(Integer Index) const;
    // Pads with empty slots up to Index, replaces it and repaints the series.
    void SetLabel(Integer Index, const String& Text);
    // An empty text into an empty list does nothing; otherwise pads up to
    // Index and inserts.
    void InsertLabel(Integer Index, const String& Text);
    // Index within the list.
    void DeleteLabel(Integer Index);
    // Removes the slots of Start .. Start + Quantity - 1 that the list reaches.
    void DeleteRange(Integer Start, Integer Quantity);
    void Exchange(Integer A, Integer B);
    void Clear() { FItems.clear(); }
    void Assign(const TLabelsList& Source);

private:
    TChartSeries* FOwner; // borrowed
    std::vector<String> FItems;
};

// The components a series takes its points from (series or sources); plain
// add and clear for now, the data-source logic joins with the sources.
class TDataSourcesList {
public:
    explicit TDataSourcesList(TChartSeries* Owner) : FOwner(Owner) {}

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TComponent* Get(Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    void Add(TComponent* Component) { FItems.push_back(Component); }
    void Remove(const TComponent* Component);
    void Clear() { FItems.clear(); }
    TChartSeries* GetOwner() const { return FOwner; }

private:
    TChartSeries* FOwner; // borrowed
    std::vector<TComponent*> FItems;
};
