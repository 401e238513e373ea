// Chart elements and series data: adding, deleting, colours, labels, the
// marks' per-point lists, linked series, the stream-only properties, chart
// membership and the life of a series.

#include "EngineTestSupport.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <functional>

namespace {

// Puts chart series through adds, deletes, sorts, streaming and destruction, one behaviour a test.
// Series made with AddSeries sit in the fixture's chart, Panel; others are made without a chart to
// show that they manage alone. Results are read back through XOf, the value lists, labels and
// colours, while Panel->Events and the Calls of a recording series tell what was broadcast and in
// which order. The small series classes differ in where a point's position comes from and serve
// the first test.
std::vector<double> XOf(TChartSeries* Series)
{
    std::vector<double> values;
    for (Integer i = 0; i < Series->Count(); ++i)
        values.push_back(Series->GetXValues()->GetValue(i));
    return values;
}

class SeriesData : public TEngineFixture {};

// Kinds that move their points by overriding the value reads, below a
// class that reads its lists and one that says so.
class TShiftedSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    // Shifts X by 10 and Y below by 20, unequal amounts, so that mixing up the two reads would
    // show.
    double GetxValue(Integer Index) override { return TChartSeries::GetxValue(Index) + 10; }
    double GetyValue(Integer Index) override { return TChartSeries::GetyValue(Index) + 20; }
};
class TListValuedSeries : public TChartSeries {
public:
    explicit TListValuedSeries(TComponent* Owner) : TChartSeries(Owner)
    {
        // Names this class and not the object's actual one. Classes below run the same
        // constructor, so the declaration must not be taken to cover what they override.
        DeclareValuesFromLists(&typeid(TListValuedSeries));
    }
};
// Inherits the constructor and with it the declaration, yet changes the reads: reading the lists
// directly would lose the shift.
class TShiftedBelowListValued : public TListValuedSeries {
public:
    using TListValuedSeries::TListValuedSeries;
    double GetxValue(Integer Index) override { return TListValuedSeries::GetxValue(Index) + 10; }
    double GetyValue(Integer Index) override { return TListValuedSeries::GetyValue(Index) + 20; }
};
// A kind that places its points itself, below the declared class.
class TPlacedBelowListValued : public TListValuedSeries {
public:
    using TListValuedSeries::TListValuedSeries;
    // Leaves the value reads alone and adds the shift while placing the point, so the position
    // routine itself has to be called.
    Integer InternalCalcXPos(Integer Index) override
    {
        return CalcXPosValue(GetXValues()->GetValue(Index) + 10);
    }
    Integer InternalCalcYPos(Integer Index) override
    {
        return CalcYPosValue(GetYValues()->GetValue(Index) + 20);
    }
};

} // namespace

// CalcXPos and CalcYPos read the lists directly only for a class that keeps
// the value reads and the position routines; every override is still asked.
TEST_F(SeriesData, PositionsFollowOverriddenValueReads)
{
    // X ascends, so each point keeps its index when added, and the loop can pair index i with
    // points[i].
    const std::vector<std::pair<double, double>> points{{5, 15}, {40, 50}, {70, 30}};
    struct Case {
        const char* Name;
        TChartSeries* Series;
        // The shift of X; Y moves by twice as much. For a shift of 10, point 0 at (5, 15) is
        // expected at (15, 35).
        double Shift;
    };
    const Case cases[] = {
        {"plain", AddSeries<TChartSeries>(points), 0},
        {"overriding", AddSeries<TShiftedSeries>(points), 10},
        {"declared", AddSeries<TListValuedSeries>(points), 0},
        {"overriding below declared", AddSeries<TShiftedBelowListValued>(points), 10},
        {"placing below declared", AddSeries<TPlacedBelowListValued>(points), 10},
    };
    // Fixed ranges keep the axes from following the data. The largest shifted values, X 80 and Y
    // 70, still lie inside 0 to 100.
    Panel->GetBottomAxis()->SetMinMax(0, 100);
    Panel->GetLeftAxis()->SetMinMax(0, 100);
    Panel->Picture();
    for (const Case& c : cases)
        for (Integer i = 0; i < Integer(points.size()); ++i) {
            const auto [x, y] = points[std::size_t(i)];
            // The expected pixel comes from the same series' own conversion of a value, so no
            // pixel numbers depend on the size of the chart.
            EXPECT_EQ(c.Series->CalcXPos(i), c.Series->CalcXPosValue(x + c.Shift)) << c.Name;
            EXPECT_EQ(c.Series->CalcYPos(i), c.Series->CalcYPosValue(y + 2 * c.Shift)) << c.Name;
        }
}

TEST_F(SeriesData, AddsFollowTheOrderOfX)
{
    auto* series = AddSeries<TTestPointSeries>({{1, 10}, {5, 50}, {9, 90}});
    // An equal X goes behind the one already there: 1, 5, 5, 9, with the new point at index 2.
    EXPECT_EQ(series->AddXY(5, 55), 2) << "after the existing 5";
    EXPECT_EQ(XOf(series), (std::vector<double>{1, 5, 5, 9}));
    EXPECT_EQ(series->GetYValues()->GetValue(2), 55);

    // Without an X given, a point takes its index as X.
    auto* plain = AddSeries<TTestPointSeries>({});
    for (Integer i = 0; i < 3; ++i)
        EXPECT_EQ(plain->AddY(i * 10.0), i);
    EXPECT_EQ(XOf(plain), (std::vector<double>{0, 1, 2}));

    // A handler that returns false refuses the point: the add gives -1 instead of an index and the
    // count stays.
    plain->OnBeforeAdd = [](TChartSeries*) { return false; };
    EXPECT_EQ(plain->AddY(1), -1);
    EXPECT_EQ(plain->Count(), 3);
}

TEST_F(SeriesData, ColoursAndLabelsExistOnlyOnceAPointHasOne)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 1}});
    // Passing an empty label and clDefault is the same as passing none; neither list comes into
    // being.
    series->AddXY(1, 2, "", clDefault);
    EXPECT_FALSE(series->HasPointColors());
    EXPECT_EQ(series->GetLabels().Count(), 0);
    // The first real colour and label create the lists. Points added earlier then read as
    // clDefault.
    series->AddXY(2, 3, "two", clRed);
    ASSERT_TRUE(series->HasPointColors());
    EXPECT_EQ(series->InternalColor(0), clDefault);
    EXPECT_EQ(series->InternalColor(2), clRed);
    series->AddXY(3, 4);
    EXPECT_EQ(series->GetLabels().Count(), 4) << "every later point gets a slot";
    EXPECT_EQ(series->GetXLabel(2), "two");
    EXPECT_EQ(series->GetXLabel(3), "");

    series->SetNull(1);
    EXPECT_TRUE(series->IsNull(1));
    // Y is 1, 2, 3, 4, so the range 2 to 4 takes in points 1, 2 and 3. Point 1 is null and keeps
    // clNone; point 3 lies exactly on the upper end.
    series->ColorRange(series->GetYValues(), 2, 4, clBlue);
    EXPECT_EQ(series->InternalColor(1), clNone) << "null points keep their colour";
    EXPECT_EQ(series->InternalColor(3), clBlue) << "both ends are included";
}

TEST_F(SeriesData, DeleteRaisesBeyondThePointsAndRenumbers)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 0}, {1, 1}, {2, 2}});
    // Caught by hand because the text is checked, with the index asked for and the valid range. 3
    // equals the count, the first index that is out.
    try {
        series->Delete(3);
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.GetMessage(), "Series Delete: ValueIndex 3 out of bounds (0 to 2).");
    }
    EXPECT_EQ(series->Count(), 3);

    auto* five = AddSeries<TTestPointSeries>({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    // Removes two points from index 1 on, and the true has X numbered anew. Y 0, 3, 4 remain, with
    // X 0, 1, 2 in place of 0, 3, 4.
    five->Delete(1, 2, true);
    EXPECT_EQ(XOf(five), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(five->GetYValues()->GetValue(1), 3);
    // A range must hold at least one point and end within the series. Three points are left, so
    // two from index 2 would reach index 3. Both raise an assertion, unlike the ChartException for
    // a single index.
    EXPECT_THROW(five->Delete(0, 0), EAssertionFailed);
    EXPECT_THROW(five->Delete(2, 2), EAssertionFailed);
}

TEST_F(SeriesData, IndexesOutsideThePointsRaiseListErrors)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 0}, {1, 1}});
    EXPECT_THROW(series->SetXValue(2, 1), EListError);
    EXPECT_THROW(series->SetYValue(-1, 1), EListError);
    EXPECT_THROW(series->SetValueColor(5, clRed), EListError);
    EXPECT_THROW(series->SwapValueIndex(0, 2), EListError);
    // Swaps without sorting again, so X may end up out of order. The result 1, 0 also shows that
    // the failed calls above left X as it was.
    series->SwapValueIndex(0, 1);
    EXPECT_EQ(XOf(series), (std::vector<double>{1, 0}));
}

TEST_F(SeriesData, MarksPositionsAndItemsStayInStepWithThePoints)
{
    auto* series = AddSeries<TTestPointSeries>({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    TSeriesMarks* marks = series->GetMarks();
    // Each position and item carries its point's index, as width or as colour, so that after a
    // deletion it can be told which point it came from.
    for (Integer i = 0; i < 4; ++i) {
        auto* position = new TSeriesMarkPosition;
        position->Width = i;
        marks->GetPositions().Put(i, position);
        auto* item = new TMarksItem(Panel);
        item->SetColor(static_cast<TColor>(i));
        marks->GetItems().Put(i, item);
    }
    // The entries behind the deleted point move down by one: what belonged to point 2 is now at
    // index 1.
    series->Delete(1);
    EXPECT_EQ(marks->GetPositions().Get(1)->Width, 2);
    EXPECT_EQ(marks->GetItems().Get(1)->GetColor(), static_cast<TColor>(2));
    // Points 0, 2 and 3 were left; removing the first two leaves the entries of point 3 alone at
    // index 0.
    series->Delete(0, 2);
    EXPECT_EQ(marks->GetPositions().Count(), 1);
    EXPECT_EQ(marks->GetPositions().Get(0)->Width, 3);
    EXPECT_EQ(marks->GetItems().Count(), 1);

    // Set by hand here, in place of reading the items from a stream. It covers the items alone;
    // the positions go with the points.
    marks->GetItems().KeepOnClear = true;
    series->Clear();
    EXPECT_EQ(marks->GetPositions().Count(), 0);
    EXPECT_EQ(marks->GetItems().Count(), 1) << "items read from a stream survive Clear";
}

TEST_F(SeriesData, LinkedSeriesFollowByTheirRecalcOptions)
{
    auto* source = AddSeries<TTestPointSeries>({});
    auto* linked = new TRecordingSeries(Form);
    // From here on the linked series records each notice from the source as text, so the test can
    // compare kind, index and order at once.
    linked->Follow(source);
    source->AddY(1);
    source->AddY(2);
    source->Delete(0);
    source->GetYValues()->SetValue(0, 5);
    source->Clear();
    EXPECT_EQ(linked->Calls, (std::vector<std::string>{"added 0", "added 1", "deleted 0", "values",
                                                       "clear"}));

    linked->Calls.clear();
    // With this option alone, adding, deleting and clearing pass unnoticed. FillSequence still
    // reports changed values, although the source is empty by then.
    linked->SetRecalcOptions({rOnModify});
    source->AddY(1);
    source->Delete(0);
    source->Clear();
    source->GetXValues()->FillSequence();
    EXPECT_EQ(linked->Calls, (std::vector<std::string>{"values"})) << "filtered by the options";

    linked->Calls.clear();
    // Updates nest: the first EndUpdate brings the depth from 2 to 1 and stays silent, the second
    // sends the refresh. The third has no BeginUpdate to match and must not send another.
    source->BeginUpdate();
    source->BeginUpdate();
    source->AddY(1);
    source->AddY(2);
    source->EndUpdate();
    EXPECT_TRUE(linked->Calls.empty()) << "silent while updating";
    source->EndUpdate();
    source->EndUpdate();
    EXPECT_EQ(linked->Calls, (std::vector<std::string>{"values"})) << "one refresh at the end";
}

TEST_F(SeriesData, StyleAndIdentifierLiveOnlyInTheStream)
{
    auto* series = new TTestPointSeries(Form);
    // Style 255 sets eight bits, more than the set has items. Written back it is 63 = 1 + 2 + 4 +
    // 8 + 16 + 32, so the two surplus bits are dropped.
    TStringStream stream(
        "object S: TTestPointSeries\n  Identifier = 'probe'\n  Style = 255\nend\n");
    ReadComponentFromStream(&stream, series);
    EXPECT_EQ(series->GetIdentifier(), "probe");
    for (Integer i = tssIsTemplate; i <= tssHideDataSource; ++i)
        EXPECT_TRUE(series->GetStyle().Contains(static_cast<TChartSeriesStyleItem>(i))) << i;
    const String text = ComponentToText(series);
    EXPECT_NE(text.find("Style = 63"), String::npos) << text;
    EXPECT_NE(text.find("Identifier = 'probe'"), String::npos) << text;

    // A series that was given neither value must write neither property.
    auto* plain = new TTestPointSeries(Form);
    plain->SetName("P");
    const String none = ComponentToText(plain);
    EXPECT_EQ(none.find("Style"), String::npos) << none;
    EXPECT_EQ(none.find("Identifier"), String::npos) << none;
}

TEST_F(SeriesData, SettersRepaintAndBroadcastOnlyOnChange)
{
    auto* series = AddSeries<TTestPointSeries>({});
    // Drops the events that adding the series may have caused, so the counts below start at zero.
    Panel->Events.clear();
    // The series is active already, so setting it again must stay silent.
    series->SetActive(true);
    EXPECT_TRUE(Panel->Events.empty());
    series->SetActive(false);
    ASSERT_EQ(Panel->Events.size(), 1u);
    EXPECT_EQ(Panel->Events[0].Event, seChangeActive);
    Panel->Events.clear();
    series->SetTitle("");
    series->SetTitle("");
    ASSERT_EQ(Panel->Events.size(), 2u) << "the title broadcasts even unchanged";
    EXPECT_EQ(Panel->Events[1].Event, seChangeTitle);

    // Has no owner and no chart, so each setter must cope with having nobody to tell or repaint.
    TTestPointSeries loose(nullptr);
    loose.SetActive(false);
    loose.SetTitle("alone");
    loose.GetPen()->SetWidth(3);
    loose.Repaint();
    EXPECT_EQ(loose.GetTitle(), "alone");
    // A form is a component but no chart panel, so it is passed over without an error.
    loose.SetParentComponent(Form);
    EXPECT_EQ(loose.GetParentChart(), nullptr) << "only a chart panel becomes the parent";
}

// The relation holds both ways between a class and its ancestor, but not between two kinds that
// merely share the ancestor.
TEST_F(SeriesData, SameClassHoldsAlongOneLineOfClasses)
{
    TTestPointSeries point(nullptr);
    TTestLineSeries line(nullptr);
    TChartSeries base(nullptr);
    EXPECT_TRUE(point.SameClass(&base));
    EXPECT_TRUE(base.SameClass(&point));
    EXPECT_FALSE(point.SameClass(&line));
}

TEST_F(SeriesData, AutomaticColourComesFromTheChartAndStaysAutomatic)
{
    auto* first = AddSeries<TTestPointSeries>({});
    auto* second = AddSeries<TTestPointSeries>({});
    // The automatic colour goes by the place in the chart: the first series gets default colour 0,
    // the second 1.
    EXPECT_EQ(first->GetSeriesColor(), GetDefaultColor(0));
    EXPECT_EQ(second->GetSeriesColor(), GetDefaultColor(1));
    // Assigning the colour it already shows must not turn the automatic colour into a stored one;
    // a different colour does.
    second->SetSeriesColor(second->GetSeriesColor());
    EXPECT_FALSE(second->IsColorStored());
    second->SetSeriesColor(clPurple);
    EXPECT_TRUE(second->IsColorStored());
}

// The base destructor used to detach the series after its marks were freed,
// and in C++ would have left the freed series in the chart's list.
TEST_F(SeriesData, AFreedSeriesLeavesItsChartFirst)
{
    auto* gone = AddSeries<TTestPointSeries>({{0, 1}, {1, 2}});
    auto* kept = AddSeries<TTestPointSeries>({{0, 3}});
    delete gone;
    ASSERT_EQ(Panel->SeriesCount(), 1);
    EXPECT_EQ(Panel->GetSeries(0), kept);
    // Drawing visits the chart's series, so an entry left behind for the freed one would be used
    // here.
    EXPECT_NO_THROW(Panel->Picture());

    // A chart freed before its series: the series forget it.
    auto* orphan = new TTestPointSeries(nullptr);
    orphan->SetParentChart(Panel);
    delete Form;
    Form = nullptr;
    EXPECT_EQ(orphan->GetParentChart(), nullptr);
    EXPECT_EQ(orphan->GetMarks()->GetParent(), nullptr);
    delete orphan;
    // Replaces the form deleted above, so that the fixture has a valid one again. Panel went with
    // the old form and must not be used after this point.
    Form = new TForm(nullptr);
}

TEST_F(SeriesData, PagesCoverTheirPoints)
{
    auto* series = AddSeries<TTestPointSeries>({});
    for (Integer i = 0; i < 25; ++i)
        series->AddY(i);
    // 25 points at 10 a page make three pages: 0 to 9, 10 to 19 and the short one, 20 to 24.
    Panel->SetMaxPointsPerPage(10);
    struct Case {
        Integer Page;
        Integer First;
        Integer Last;
    };
    // Pages count from 1 and Last is included. Page 3 stops at the last point, 24, and not at 29.
    // Page 9 lies past the end and is expected to give 10 to 19, the last full page and not the
    // short one.
    for (const Case& c : {Case{1, 0, 9}, Case{3, 20, 24}, Case{9, 10, 19}}) {
        Panel->SetPage(c.Page);
        Integer first = 0;
        Integer last = 0;
        series->CalcFirstLastPage(first, last);
        EXPECT_EQ(first, c.First) << c.Page;
        EXPECT_EQ(last, c.Last) << c.Page;
    }
}

TEST_F(SeriesData, SortByLabelsOrdersAndRenumbers)
{
    auto* series = AddSeries<TTestPointSeries>({});
    series->AddY(1, "a");
    series->AddY(2, "b");
    series->AddY(3, "");
    // The empty label sorts below the others and so comes last. Y moves along with its label, so 2
    // is now first, while X is numbered anew from 0.
    series->SortByLabels(loDescending);
    EXPECT_EQ(series->GetXLabel(0), "b");
    EXPECT_EQ(series->GetXLabel(1), "a");
    EXPECT_EQ(series->GetXLabel(2), "");
    EXPECT_EQ(XOf(series), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(series->GetYValues()->GetValue(0), 2);
}

// Points of equal keys keep their order through every sort: by labels, by
// values either way, and the series' check of its ordered list.
TEST_F(SeriesData, SortsKeepEqualPointsInTheirOrder)
{
    // Makes a sorting step from an order and a choice between Sort and CheckOrder. The inner
    // function copies both values, because it runs after byValues has returned. The order is set
    // first, since either call goes by it.
    const auto byValues = [](TChartListOrder Order, bool Check) {
        return std::function<void(TChartSeries*)>([Order, Check](TChartSeries* S) {
            S->GetYValues()->SetOrder(Order);
            if (Check)
                S->CheckOrder();
            else
                S->GetYValues()->Sort();
        });
    };
    struct Case {
        const char* Name;
        std::function<void(TChartSeries*)> Sort;
        std::vector<Integer> Points; // the points' first places, in their new order
    };
    // Descending is not ascending read backwards: that would give 5, 3, 1, 4, 2, 0 for the values,
    // whereas points with equal keys must keep their order, 1, 3, 5 and then 0, 2, 4.
    for (const Case& c :
         {Case{"labels ascending", [](TChartSeries* S) { S->SortByLabels(loAscending); },
               {1, 3, 5, 0, 2, 4}},
          Case{"labels descending", [](TChartSeries* S) { S->SortByLabels(loDescending); },
               {0, 2, 4, 1, 3, 5}},
          Case{"values ascending", byValues(loAscending, false), {0, 2, 4, 1, 3, 5}},
          Case{"values descending", byValues(loDescending, false), {1, 3, 5, 0, 2, 4}},
          Case{"order checked", byValues(loDescending, true), {1, 3, 5, 0, 2, 4}}}) {
        // Labels b, a, b, a, b, a and values 1, 2, 1, 2, 1, 2; the colour
        // tells a point's first place.
        auto* series = AddSeries<TTestPointSeries>({});
        // The colour is i + 1, so the first point has colour 1; the loop after the sort takes the
        // 1 off again to get the first place back.
        for (Integer i = 0; i < 6; ++i)
            series->AddY(i % 2 ? 2 : 1, i % 2 ? "a" : "b", TColor(i + 1));
        c.Sort(series);
        std::vector<Integer> points;
        for (Integer i = 0; i < series->Count(); ++i)
            points.push_back(Integer(series->GetValueColor(i)) - 1);
        EXPECT_EQ(points, c.Points) << c.Name;
    }
}
