#pragma once
// The lists of a chart's axes: TChartAxes holds every axis of an axis panel
// (the six standard ones first, then the custom ones) without owning them;
// TChartCustomAxes is the collection that owns the custom axes.

#include "chart/TeEngine/Axis.h"
#include "platform/classes/Collection.h"

#include <vector>

// The panel's list of all axes: bottom, top, left, right, depth, depth-top,
// then the custom ones. Each axis joins it when made and leaves it when freed.
class TChartAxes {
public:
    explicit TChartAxes(TCustomAxisPanel* Chart) : FChart(Chart) {}

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    // Raises the platform list's index error outside the list.
    TChartAxis* Get(Integer Index) const;
    TChartAxis* operator[](Integer Index) const { return Get(Index); }
    void Add(TChartAxis* Axis) { FItems.push_back(Axis); }
    void Remove(TChartAxis* Axis);
    Integer IndexOf(const TChartAxis* Axis) const;
    TChartAxis* GetLeftAxis() const;
    TChartAxis* GetTopAxis() const;
    TChartAxis* GetRightAxis() const;
    TChartAxis* GetBottomAxis() const;
    TChartAxis* GetDepthAxis() const;
    TChartAxis* GetDepthTopAxis() const;
    TCustomAxisPanel* GetParentChart() const { return FChart; }
    // The chart's AxisBehind and AxisVisible, set through its setters.
    bool GetBehind() const;
    void SetBehind(bool Value);
    bool GetVisible() const;
    void SetVisible(bool Value);
    // Every axis scales itself again.
    void Reset();
    void Hide() { SetVisible(false); }
    // Frees every custom axis. The six standard axes belong to the chart,
    // which reaches them by name all its life: they go with the chart only.
    void Clear();
    bool GetFastCalc() const { return FFastCalc; }
    // Stores the switch and selects every axis' conversion routines again.
    void SetFastCalc(bool Value);
    // Passes CalcRect's label size through; nothing assigns it.
    TDelegate<Integer(TChartAxis* Axis, Integer Size)> OnCalcLabelSize;

private:
    friend class TCustomAxisPanel; // frees them all as it ends

    void FreeAll();

    TCustomAxisPanel* FChart; // borrowed: the owner
    std::vector<TChartAxis*> FItems;
    bool FFastCalc = false;
};

// The custom axes, owned as a collection of the panel.
class TChartCustomAxes : public TOwnedCollection {
    STATION_CLASS(TChartCustomAxes, TOwnedCollection)

public:
    explicit TChartCustomAxes(TCustomAxisPanel* Chart);
    TChartAxis* Get(Integer Index) const;
    // Copies Axis' settings into the item at Index.
    void Put(Integer Index, TChartAxis* Axis);
    // Every custom axis following Axis takes its limits.
    void ResetScales(TChartAxis* Axis);
};
