// Series fed by other series: following additions, deletions and clears,
// refusing bad and circular sources, letting go of removed and freed
// sources, copying; and series functions over periods, ranges, windows
// and several sources.

#include "EngineDataSupport.h"

#include "chart/Teeconst.h"

#include <algorithm>

namespace {

class Sources : public TEngineFixture {
protected:
    TTestPointSeries* A = nullptr;
    TTestPointSeries* B = nullptr;
    void SetUp() override
    {
        TEngineFixture::SetUp();
        RegisterEngineTestClasses();
        A = AddSeries<TTestPointSeries>({});
        A->SetName("A");
        B = AddSeries<TTestPointSeries>({{0, 10}, {1, 20}});
        B->SetName("B");
    }
};

} // namespace

TEST_F(Sources, FollowsItsSourceThroughAddDeleteAndClear)
{
    A->SetDataSource(B);
    EXPECT_EQ(A->GetDataSource(), B);
    EXPECT_EQ(B->GetLinkedSeries().IndexOf(A), 0);
    EXPECT_FALSE(A->GetPointsFromCode());
    EXPECT_EQ(PointsOf(A), PointsOf(B)) << "loaded through the chart";
    B->AddY(30, "c", clRed);
    EXPECT_EQ(PointsOf(A), PointsOf(B));
    EXPECT_EQ(A->GetXLabel(2), "c");
    EXPECT_EQ(A->InternalColor(2), clRed);
    B->Delete(0);
    EXPECT_EQ(PointsOf(A), PointsOf(B));
    B->Clear();
    EXPECT_EQ(A->Count(), 0);
}

TEST_F(Sources, RefusesBadSourcesAndChangesNothing)
{
    try {
        A->SetDataSource(A);
        FAIL() << "its own source";
    } catch (const ChartException& e) {
        EXPECT_STREQ(e.what(), "No valid DataSource: A");
    }
    auto* loose = new TTestPointSeries(Form);
    auto* other = new TTestPointSeries(Form);
    try {
        loose->SetDataSource(loose);
        FAIL() << "no chart to validate";
    } catch (const ChartException& e) {
        EXPECT_EQ(String(e.what()), TeeMsg_SeriesSetDataSource);
    }
    EXPECT_EQ(loose->InternalSetDataSource(other, true), 0);
    EXPECT_EQ(loose->InternalSetDataSource(other, true), -1) << "the same source twice";
    EXPECT_EQ(loose->GetDataSources().Count(), 1);

    // A feeds on B; B feeding on A (or on C that feeds on A) closes a circle.
    A->SetDataSource(B);
    EXPECT_THROW(B->SetDataSource(A), ChartException);
    auto* c = AddSeries<TTestPointSeries>({});
    c->SetDataSource(A);
    try {
        B->SetDataSource(c);
        FAIL() << "circle through C";
    } catch (const ChartException& e) {
        EXPECT_EQ(String(e.what()), TeeMsg_CircularSeries);
    }
    EXPECT_EQ(B->GetDataSources().Count(), 0);
}

TEST_F(Sources, RemovedAndFreedSourcesLetGo)
{
    auto* c = AddSeries<TTestPointSeries>({{0, 1}});
    A->InternalSetDataSource(B, true);
    A->InternalSetDataSource(c, false);
    ASSERT_EQ(A->GetDataSources().Count(), 2);
    // A second source that goes stops feeding A (it kept A and fed it before).
    A->RemoveDataSource(c);
    EXPECT_EQ(A->GetDataSources().Count(), 1);
    EXPECT_EQ(c->GetLinkedSeries().IndexOf(A), -1);
    const auto before = PointsOf(A);
    c->AddY(99);
    EXPECT_EQ(PointsOf(A), before);
    delete c; // nothing of A is reached any more

    // Freeing the first source empties A's list and reloads it through the chart.
    A->SetDataSource(B);
    EXPECT_EQ(A->Count(), 2);
    delete B;
    B = nullptr;
    EXPECT_EQ(A->GetDataSources().Count(), 0);
    EXPECT_EQ(A->Count(), 0);
}

namespace {

// Series 0, 1, 2... made in the order Created, each with one point, linked
// (feeder, source) through its data-source list; those of OffChart leave the
// chart (and so their sources' lists), and come back when BackOnChart; those
// of FreedByHand go one by one in that order, the form frees the rest in its
// own order.
struct TFreeOrderCase {
    const char* Name;
    std::vector<Integer> Created;
    std::vector<std::pair<Integer, Integer>> Links;
    std::vector<Integer> FreedByHand;
    std::vector<Integer> OffChart = {};
    bool BackOnChart = false;
};

// Every link of a living series is to a living series and is known at both ends.
void ExpectLinksConsistent(const std::vector<TChartSeries*>& Alive,
                           const std::vector<TChartSeries*>& LeftChart, const char* After)
{
    const auto in = [](const std::vector<TChartSeries*>& list, TComponent* c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    const auto alive = [&](TComponent* c) { return in(Alive, c); };
    for (TChartSeries* series : Alive) {
        for (Integer i = 0; i < series->GetDataSources().Count(); ++i) {
            TComponent* source = series->GetDataSources().Get(i);
            ASSERT_TRUE(alive(source)) << series->GetName() << " reads a freed source " << After;
            // A series that left the chart is no longer fed: its sources let it go.
            if (!in(LeftChart, series)) {
                EXPECT_GE(static_cast<TChartSeries*>(source)->GetLinkedSeries().IndexOf(series), 0)
                    << series->GetName() << " is not linked from its source " << After;
            }
        }
        for (TChartSeries* linked : series->GetLinkedSeries()) {
            ASSERT_TRUE(alive(linked)) << series->GetName() << " feeds a freed series " << After;
            EXPECT_GE(linked->GetDataSources().IndexOf(series), 0)
                << series->GetName() << " feeds " << linked->GetName() << " that lost it " << After;
        }
    }
}

} // namespace

TEST_F(Sources, FreeingLinkedSeriesInAnyOrderLeavesNoDanglingLink)
{
    const TFreeOrderCase cases[] = {
        {"source made after its feeder", {0, 1}, {{0, 1}}, {}},
        {"source made before its feeder", {1, 0}, {{0, 1}}, {}},
        {"source freed by hand", {0, 1}, {{0, 1}}, {1}},
        {"feeder freed by hand", {0, 1}, {{0, 1}}, {0}},
        {"chain made downstream first", {0, 1, 2}, {{0, 1}, {1, 2}}, {}},
        {"chain made upstream first", {2, 1, 0}, {{0, 1}, {1, 2}}, {}},
        {"chain loses its middle", {0, 1, 2}, {{0, 1}, {1, 2}}, {1}},
        {"two sources made after", {0, 1, 2}, {{0, 1}, {0, 2}}, {}},
        {"second of two sources freed", {0, 1, 2}, {{0, 1}, {0, 2}}, {2}},
        {"one source of two feeders", {0, 1, 2}, {{0, 2}, {1, 2}}, {}},
        {"one source of two feeders freed", {0, 1, 2}, {{0, 2}, {1, 2}}, {2, 0}},
        {"feeder off the chart, source freed", {0, 1}, {{0, 1}}, {1}, {0}},
        {"feeder off the chart, form frees", {1, 0}, {{0, 1}}, {}, {0}},
        {"feeder back on the chart, source freed", {0, 1}, {{0, 1}}, {1}, {0}, true},
    };
    // The chart on the form goes first, as a child control: its series leave
    // it, and their sources' lists, before the form frees them.
    for (const TFreeOrderCase& c : cases)
        for (const bool chartOnForm : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (chartOnForm ? ", chart on the form" : ""));
            delete Form;
            TEngineFixture::SetUp();
            if (chartOnForm)
                Panel->SetParent(Form);
            std::vector<TChartSeries*> series(c.Created.size());
            for (const Integer index : c.Created) {
                series[index] = AddSeries<TTestPointSeries>({{0, 10.0 * (index + 1)}});
                series[index]->SetName("S" + std::to_string(index));
            }
            for (const auto& [feeder, source] : c.Links)
                series[feeder]->GetDataSources().Add(series[source]);
            std::vector<TChartSeries*> leftChart;
            for (const Integer index : c.OffChart) {
                series[index]->SetParentChart(nullptr);
                if (c.BackOnChart)
                    series[index]->SetParentChart(Panel);
                leftChart.push_back(series[index]);
            }
            std::vector<TChartSeries*> alive = series;
            for (const Integer index : c.FreedByHand) {
                delete series[index];
                alive.erase(std::find(alive.begin(), alive.end(), series[index]));
                ExpectLinksConsistent(alive, leftChart, "after freeing by hand");
            }
            delete Form; // under the address sanitizer: no series reads a freed one
            Form = nullptr;
        }
    A = B = nullptr;
}

TEST_F(Sources, AssignCopiesPointsOrSources)
{
    B->SetXLabel(1, "b");
    B->SetValueColor(0, clLime);
    B->SetPointsFromCode(true);
    A->Assign(B);
    EXPECT_EQ(PointsOf(A), PointsOf(B));
    EXPECT_EQ(A->GetXLabel(1), "b");
    EXPECT_EQ(A->InternalColor(0), clLime);

    auto* fed = AddSeries<TTestPointSeries>({});
    fed->SetDataSource(B);
    auto* copy = AddSeries<TTestPointSeries>({});
    copy->Assign(fed);
    EXPECT_EQ(copy->GetDataSource(), B);
    EXPECT_EQ(PointsOf(copy), PointsOf(B)) << "through the chart's reload";

    // The function moves to the copy.
    auto* function = new TSumFunction(Form);
    fed->SetFunction(function);
    auto* third = AddSeries<TTestPointSeries>({});
    third->Assign(fed);
    EXPECT_EQ(third->GetFunction(), function);
    EXPECT_EQ(fed->GetFunction(), nullptr);
    EXPECT_EQ(function->GetParentSeries(), third);
}

// ---- Functions ---------------------------------------------------------------------------------

namespace {

class Functions : public Sources {
protected:
    // A series of points X = Xs, Y = 1, 2, 3...
    TTestPointSeries* Source(const std::vector<double>& Xs)
    {
        auto* series = AddSeries<TTestPointSeries>({});
        for (std::size_t i = 0; i < Xs.size(); ++i)
            series->AddXY(Xs[i], static_cast<double>(i + 1));
        return series;
    }
    template <class Kind = TTestPointSeries, class F = TSumFunction>
    Kind* Result(TChartSeries* From, double Period, F** Function = nullptr)
    {
        auto* result = AddSeries<Kind>({});
        auto* function = new F(Form);
        function->BeginUpdate();
        function->SetPeriod(Period);
        result->SetFunction(function);
        result->SetDataSource(From);
        function->EndUpdate();
        if (Function)
            *Function = function;
        return result;
    }
};

} // namespace

TEST_F(Functions, PeriodsOfPointsOfRangeAndWindows)
{
    // Period 3 over X = 0..9, centred: 0-2, 3-5, 6-8; point 9 alone gives nothing.
    auto* ten = Source({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    TSumFunction* sum = nullptr;
    auto* byPoints = Result(ten, 3, &sum);
    EXPECT_EQ(PointsOf(byPoints),
              (std::vector<std::pair<double, double>>{{1, 6}, {4, 15}, {7, 24}}));
    EXPECT_EQ(sum->Periods, (std::vector<std::pair<Integer, Integer>>{{0, 2}, {3, 5}, {6, 8}}));

    // Range 1 on X 0, 0.5, 2.5: [0,1) two points, [1,2) empty (0), [2,3) one.
    auto* uneven = Source({0, 0.5, 2.5});
    auto* byRange = Result(uneven, 0, &sum);
    sum->BeginUpdate();
    sum->SetPeriodStyle(psRange);
    sum->SetPeriod(1);
    sum->EndUpdate();
    const auto points = PointsOf(byRange);
    ASSERT_EQ(points.size(), 3u);
    const double expected[][2] = {{0.4995, 3}, {1.4995, 0}, {2.4995, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].first, expected[i][0], 1e-9) << i;
        EXPECT_EQ(points[i].second, expected[i][1]) << i;
    }

    // Moving window of 3 over 5 points: at the last X of each window.
    auto* five = Source({0, 1, 2, 3, 4});
    auto* moving = Result<TTestPointSeries, TMovingSumFunction>(five, 3);
    EXPECT_EQ(PointsOf(moving),
              (std::vector<std::pair<double, double>>{{2, 6}, {3, 9}, {4, 12}}));

    // Period 0: one result in the middle; on a line kind a line at min and max X.
    auto* whole = Result(five, 0);
    EXPECT_EQ(PointsOf(whole), (std::vector<std::pair<double, double>>{{2, 15}}));
    auto* line = Result<TTestLineKind>(five, 0);
    EXPECT_EQ(PointsOf(line), (std::vector<std::pair<double, double>>{{0, 15}, {4, 15}}));
}

TEST_F(Functions, PeriodsThatNeverAdvanceEnd)
{
    // Rounds to 0 (halves to even: 0.5 -> 0) or below the resolution of X:
    // each once ended only when memory ran out.
    auto* five = Source({0, 1, 2, 3, 4});
    auto* far = Source({1e6, 1e6 + 1, 1e6 + 2});
    struct Case {
        TChartSeries* From;
        double Period;
        TFunctionPeriodStyle Style;
        Integer Results;
    } cases[] = {{five, 0.5, psNumPoints, 5}, {five, 0.4, psNumPoints, 5},
                 {far, 1e-12, psRange, 0}};
    for (const Case& c : cases) {
        TSumFunction* sum = nullptr;
        auto* result = Result(c.From, 0, &sum);
        sum->BeginUpdate();
        sum->SetPeriodStyle(c.Style);
        sum->SetPeriod(c.Period);
        sum->EndUpdate();
        EXPECT_EQ(result->Count(), c.Results) << c.Period;
    }
    auto* moving = Result<TTestPointSeries, TMovingSumFunction>(five, 0.5);
    EXPECT_EQ(moving->Count(), 5) << "a window of one point";
}

TEST_F(Functions, RecalculatesOnceAndFollowsTheRules)
{
    auto* five = Source({0, 1, 2, 3, 4});
    TSumFunction* sum = nullptr;
    auto* result = Result(five, 1, &sum);
    Integer clears = 0;
    result->OnClearValues = [&clears](TChartSeries*) { ++clears; };
    sum->BeginUpdate();
    sum->SetPeriod(2);
    sum->SetPeriodAlign(paFirst);
    sum->SetPeriodStyle(psNumPoints);
    sum->SetPeriod(3);
    EXPECT_EQ(clears, 0);
    sum->EndUpdate();
    EXPECT_EQ(clears, 1) << "one recalculation";
    EXPECT_EQ(PointsOf(result), (std::vector<std::pair<double, double>>{{0, 6}}));

    try {
        sum->SetPeriod(-1);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_STREQ(e.what(), "Function Period should be >= 0");
    }
    EXPECT_EQ(sum->GetPeriod(), 3);

    // Additions and deletions of the source are not copied point by point
    // into a function's series: it is recalculated instead.
    five->AddXY(5, 6);
    five->AddXY(6, 7);
    five->AddXY(7, 8);
    EXPECT_EQ(result->Count(), 1) << "no veAdd for a series with a function";
    five->Delete(0);
    EXPECT_EQ(result->Count(), 1) << "no veDelete either";
    five->RefreshSeries();
    EXPECT_EQ(PointsOf(result), (std::vector<std::pair<double, double>>{{1, 9}, {4, 18}}));

    // The parent is stored before the function is told.
    auto* other = AddSeries<TTestPointSeries>({});
    sum->SetParentSeries(other);
    EXPECT_EQ(other->GetFunction(), sum);
    EXPECT_EQ(result->GetFunction(), nullptr);
    EXPECT_EQ(sum->GetParentSeries(), other);
}

TEST_F(Functions, SeveralSourcesFollowTheLongest)
{
    auto* three = Source({0, 1, 2});
    auto* five = AddSeries<TTestPointSeries>({});
    for (Integer i = 0; i < 5; ++i)
        five->AddXY(i, 10 * (i + 1), String(1, static_cast<char>('a' + i)));
    auto* result = AddSeries<TTestPointSeries>({});
    result->SetFunction(new TSumFunction(Form));
    result->InternalSetDataSource(three, true);
    result->InternalSetDataSource(five, false);
    ASSERT_EQ(result->Count(), 5);
    EXPECT_EQ(PointsOf(result), (std::vector<std::pair<double, double>>{
                                    {0, 11}, {1, 22}, {2, 33}, {3, 40}, {4, 50}}));
    EXPECT_EQ(result->GetXLabel(0), "a");
    EXPECT_EQ(result->GetXLabel(4), "e");
}
