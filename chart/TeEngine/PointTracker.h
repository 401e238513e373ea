#pragma once
// TSeriesPointTracker: one point of a series, followed wherever the series
// moves it. An editor bound to a point (the chart data grid's) keeps one,
// so that a series sorting itself as it draws, or points inserted and
// deleted before it, never turn its next write into a write to another
// point.
//
//   what the series does                  the tracked index
//   inserts a point at or before it       + 1
//   deletes points before it              - their count
//   deletes it, clears, is freed          -1 (the point is gone)
//   swaps it with another point           the other's index

#include "platform/classes/Events.h"
#include "platform/rtl/System.h"

class TChartSeries;

class TSeriesPointTracker {
public:
    TSeriesPointTracker() = default;
    ~TSeriesPointTracker() { Track(nullptr, -1); }
    TSeriesPointTracker(const TSeriesPointTracker&) = delete;
    TSeriesPointTracker& operator=(const TSeriesPointTracker&) = delete;

    // Follows point Index of Series from now on (nil: none).
    void Track(TChartSeries* Series, Integer Index);
    // Nil once the series is freed.
    TChartSeries* GetSeries() const { return FSeries; }
    // -1 when the point is gone.
    Integer GetIndex() const { return FIndex; }

    // The series swapped two of its points (this one or others): what shows
    // its points in order is out of date.
    TDelegate<void(TChartSeries* Sender)> OnPointsMoved;

private:
    friend class TChartSeries;

    TChartSeries* FSeries = nullptr; // borrowed; the series forgets its trackers as it goes
    Integer FIndex = -1;
};
