#pragma once
// The marks of a series: framed text boxes beside the points. Here the
// part the series data keeps in step with its points: the stored position
// and the optional item of each point; texts, placement and drawing join
// with the marks themselves.

#include "chart/TeeProcs/Shape.h"
#include "chart/TeEngine/Types.h"

#include <algorithm>
#include <memory>
#include <vector>

class TSeriesMarks;

// Where a point's mark was drawn or placed.
class TSeriesMarkPosition : public TObject {
public:
    void Assign(const TSeriesMarkPosition& Source) { *this = Source; }
    TRect Bounds() const
    {
        return TRect{TopLeft.X, TopLeft.Y, TopLeft.X + Width, TopLeft.Y + Height};
    }

    TPoint ArrowStart;
    bool KeepArrowStart = false;
    TPoint ArrowEnd;
    bool IsCustom = false; // placed by the user or read from a stream
    Integer Height = 0;    // pixels
    TPoint TopLeft;
    Integer Width = 0; // pixels
    TPoint ArrowMid;
    bool HasArrowMid = false;
};

// A list of optional owned entries indexed like the points.
template <class T> class TMarksPointList {
public:
    explicit TMarksPointList(TSeriesMarks* OwnerMarks) : FOwnerMarks(OwnerMarks) {}
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    // Nil beyond the list or for an empty slot.
    T* Get(Integer Index) const
    {
        return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)].get()
                                             : nullptr;
    }
    // Takes Value, padding up to Index.
    void Put(Integer Index, T* Value)
    {
        if (Index >= Count())
            FItems.resize(static_cast<std::size_t>(Index) + 1);
        FItems[static_cast<std::size_t>(Index)].reset(Value);
    }
    // Frees and removes the entries of Start .. Start + Quantity - 1 that the
    // list reaches.
    void Delete(Integer Start, Integer Quantity = 1)
    {
        if (Start >= Count())
            return;
        const Integer stop = std::min(Count(), Start + Quantity);
        FItems.erase(FItems.begin() + Start, FItems.begin() + stop);
    }
    void Exchange(Integer A, Integer B)
    {
        const Integer needed = std::max(A, B) + 1;
        if (needed > Count())
            FItems.resize(static_cast<std::size_t>(needed));
        std::swap(FItems[static_cast<std::size_t>(A)], FItems[static_cast<std::size_t>(B)]);
    }
    void Clear() { FItems.clear(); }
    TSeriesMarks* GetOwnerMarks() const { return FOwnerMarks; }

private:
    TSeriesMarks* FOwnerMarks; // borrowed
    std::vector<std::unique_ptr<T>> FItems;
};

using TSeriesMarksPositions = TMarksPointList<TSeriesMarkPosition>;

// A point's own mark: text and look that override the marks'.
class TMarksItem : public TTeeCustomShape {
    STATION_CLASS(TMarksItem, TTeeCustomShape)

public:
    explicit TMarksItem(TCustomTeePanel* Panel) : TTeeCustomShape(Panel) {}
};

class TMarksItems : public TMarksPointList<TMarksItem> {
public:
    using TMarksPointList<TMarksItem>::TMarksPointList;
    // Set when items were read from a stream: Clear of the series keeps them.
    bool KeepOnClear = false;
};

class TSeriesMarks : public TTeeCustomShape {
    STATION_CLASS(TSeriesMarks, TTeeCustomShape)

public:
    // Hidden, in the tooltip colour, without a panel until the series joins one.
    explicit TSeriesMarks(TChartSeries* Series);
    ~TSeriesMarks() override;

    TChartSeries* GetOwnerSeries() const { return FOwnerSeries; }
    TSeriesMarksPositions& GetPositions() { return FPositions; }
    TMarksItems& GetItems() { return FItems; }
    bool GetClip() const { return FClip; }
    void SetClip(bool Value);
    // The depth at which the marks are drawn (pixels).
    Integer GetZPosition() const { return FMarksZ; }
    void SetZPosition(Integer Value) { FMarksZ = Value; }
    // Forgets the stored positions and, unless they came from a stream, the items.
    void Clear();

private:
    TChartSeries* FOwnerSeries; // borrowed
    bool FClip = false;
    TSeriesMarksPositions FPositions;
    TMarksItems FItems;
    Integer FMarksZ = 0;
};
