// A tracked point of a series through what moves the series' points:
// ordered insertion, deletion of one point or a range, clearing, a sort
// (the series swaps points) and the series going away.

#include "EngineTestSupport.h"
#include "chart/TeEngine/PointTracker.h"

#include <functional>

namespace {

class PointTracker : public TEngineFixture {};

// Points at X 0, 10, 20, 30, 40 with Y = X; the tracker on X 20 (index 2).
TEST_F(PointTracker, FollowsItsPointOrLosesIt)
{
    struct Case {
        const char* Name;
        std::function<void(TChartSeries*)> Change;
        Integer Index; // -1: the point is gone
    };
    const Case cases[] = {
        {"inserted before", [](TChartSeries* S) { S->AddXY(5, 5); }, 3},
        {"inserted with the same X goes after", [](TChartSeries* S) { S->AddXY(20, 0); }, 2},
        {"inserted after", [](TChartSeries* S) { S->AddXY(35, 35); }, 2},
        {"copied in before", [](TChartSeries* S) { S->AddChartValue(S, 0); }, 3},
        {"deleted before", [](TChartSeries* S) { S->Delete(1); }, 1},
        {"deleted after", [](TChartSeries* S) { S->Delete(3); }, 2},
        {"deleted", [](TChartSeries* S) { S->Delete(2); }, -1},
        {"range before", [](TChartSeries* S) { S->Delete(0, 2); }, 0},
        {"range over it", [](TChartSeries* S) { S->Delete(1, 3); }, -1},
        {"cleared", [](TChartSeries* S) { S->Clear(); }, -1},
        {"sorted descending", [](TChartSeries* S) {
             S->GetXValues()->SetOrder(loDescending);
             S->GetXValues()->Sort();
         }, 2},
        {"sorted by Y descending", [](TChartSeries* S) {
             S->SetYValue(2, 100);
             S->GetYValues()->SetOrder(loDescending);
             S->GetYValues()->Sort();
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* series = AddSeries<TTestPointSeries>({{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}});
        TSeriesPointTracker tracker;
        tracker.Track(series, 2);
        const double x = series->GetXValues()->GetValue(2);
        c.Change(series);
        EXPECT_EQ(tracker.GetIndex(), c.Index);
        if (c.Index >= 0)
            EXPECT_EQ(series->GetXValues()->GetValue(c.Index), x);
        delete series;
        EXPECT_EQ(tracker.GetSeries(), nullptr) << "a freed series is forgotten";
        EXPECT_EQ(tracker.GetIndex(), -1);
    }
}

// A sort tells the trackers, so that what shows the points in order can
// show them again; a tracker that went away is not told.
TEST_F(PointTracker, SortTellsEveryTrackerOfTheSeries)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 3}, {1, 1}, {2, 2}});
    Integer told = 0;
    TSeriesPointTracker first, second;
    first.OnPointsMoved = [&](TChartSeries* Sender) {
        EXPECT_EQ(Sender, series);
        ++told;
    };
    first.Track(series, 0);
    {
        TSeriesPointTracker gone;
        gone.OnPointsMoved = [&](TChartSeries*) { ADD_FAILURE() << "a freed tracker told"; };
        gone.Track(series, 1);
    }
    second.Track(series, 1);
    second.Track(nullptr, -1);
    series->GetYValues()->SetOrder(loAscending);
    series->GetYValues()->Sort();
    EXPECT_GT(told, 0);
    EXPECT_EQ(first.GetIndex(), 2) << "the 3 sorts last";
    EXPECT_EQ(second.GetIndex(), -1);
    EXPECT_EQ(second.GetSeries(), nullptr);
}

} // namespace
