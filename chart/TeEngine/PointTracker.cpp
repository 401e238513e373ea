// TSeriesPointTracker and the series' side of it.

#include "chart/TeEngine/PointTracker.h"

#include "chart/TeEngine/Series.h"

#include <algorithm>

// Keeps each tracker on its point while the series moves its storage around. Track enrols a
// tracker in the series' list and takes it off the list of the series it leaves. The series' own
// routines then walk that list to shift, drop or exchange indices, and a swap finally calls
// OnPointsMoved.
void TSeriesPointTracker::Track(TChartSeries* Series, Integer Index)
{
    if (Series != FSeries) {
        if (FSeries)
            std::erase(FSeries->FPointTrackers, this);
        if (Series)
            Series->FPointTrackers.push_back(this);
        FSeries = Series;
    }
    FIndex = Series ? Index : -1;
}

void TChartSeries::TrackInserted(Integer Index)
{
    for (TSeriesPointTracker* tracker : FPointTrackers)
        if (tracker->FIndex >= Index)
            ++tracker->FIndex;
}

void TChartSeries::TrackDeleted(Integer Start, Integer Quantity)
{
    for (TSeriesPointTracker* tracker : FPointTrackers) {
        Integer& index = tracker->FIndex;
        if (index < Start)
            continue;
        // A negative Quantity drops everything from Start on. With Start 2 and Quantity 3, index 4
        // becomes -1 and index 7 becomes 4.
        if (Quantity < 0 || index < Start + Quantity)
            index = -1;
        else
            index -= Quantity;
    }
}

// The list is copied: a handler may stop tracking.
void TChartSeries::TrackSwapped(Integer A, Integer B)
{
    for (TSeriesPointTracker* tracker : FPointTrackers) {
        Integer& index = tracker->FIndex;
        if (index == A)
            index = B;
        else if (index == B)
            index = A;
    }
    const std::vector<TSeriesPointTracker*> trackers = FPointTrackers;
    // A handler may also end another tracker, so each one is looked up in the live list before it
    // is touched.
    for (TSeriesPointTracker* tracker : trackers)
        if (std::find(FPointTrackers.begin(), FPointTrackers.end(), tracker) !=
                FPointTrackers.end() &&
            tracker->OnPointsMoved)
            tracker->OnPointsMoved(this);
}
