// Value lists: ordered adds, growth, statistics, deletion, the count
// checks, copying and the obsolete stream property.

#include "EngineTestSupport.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <cmath>

namespace {

// Reads in index order through GetValue, so one comparison covers the count, the order and every
// value. The vector is a snapshot that later changes to the list do not touch.
std::vector<double> ValuesOf(const TChartValueList& List)
{
    std::vector<double> values;
    for (Integer i = 0; i < List.GetCount(); ++i)
        values.push_back(List.GetValue(i));
    return values;
}

// The order is set before the first add because it decides where AddChartValue puts each value.
// Set afterwards, the values would already lie in plain adding order.
std::unique_ptr<TChartValueList> ListOf(TChartListOrder Order, std::vector<double> Values = {})
{
    auto list = std::make_unique<TChartValueList>(nullptr, "Y");
    list->SetOrder(Order);
    for (double v : Values)
        list->AddChartValue(v);
    return list;
}

class ValueListStream : public TEngineFixture {};

} // namespace

TEST(ValueList, OrderedAddsPlaceEqualValuesAfterTheirEquals)
{
    struct Case {
        const char* Name;
        TChartListOrder Order;
        std::vector<double> Adds;
        std::vector<Integer> Indexes;
        std::vector<double> Result;
    };
    // Indexes are those returned at the moment of each add, not the final places. In the ascending
    // case 3 goes to 1, the first 2 pushes in front of it at 1, and the second 2 lands behind its
    // equal at 2, which leaves 3 at index 3.
    const Case cases[] = {
        {"ascending", loAscending, {1, 3, 2, 2}, {0, 1, 1, 2}, {1, 2, 2, 3}},
        {"descending", loDescending, {5, 5, 7}, {0, 1, 0}, {7, 5, 5}},
        {"unordered", loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        auto list = ListOf(c.Order);
        std::vector<Integer> indexes;
        for (double v : c.Adds)
            indexes.push_back(list->AddChartValue(v));
        EXPECT_EQ(indexes, c.Indexes) << c.Name;
        EXPECT_EQ(ValuesOf(*list), c.Result) << c.Name;
    }
}

TEST(ValueList, GrowsByTheDefaultCapacityInPlace)
{
    auto list = ListOf(loNone);
    for (Integer i = 0; i < 1000; ++i)
        list->AddChartValue(i);
    // The 1000 values fill the first block exactly, so the array must not have grown yet. The next
    // add needs a second block of 1000.
    EXPECT_EQ(list->GetCapacity(), 1000);
    list->AddChartValue(1000);
    EXPECT_EQ(list->GetCapacity(), 2000);
    EXPECT_EQ(list->GetValue(1000), 1000);
    // This leaves 501 values, few enough for a single block, so a capacity still at 2000 shows
    // that the array was kept.
    list->Delete(0, 500);
    EXPECT_EQ(list->GetCapacity(), 2000) << "deleting never shrinks";
    list->ClearValues();
    EXPECT_EQ(list->GetCapacity(), 0);
}

TEST(ValueList, StatisticsFollowEveryChange)
{
    auto list = ListOf(loNone);
    // An empty list has no maximum and answers 0.
    EXPECT_EQ(list->GetMaxValue(), 0);
    // Both values are negative, so a search that started from 0 instead of the first value would
    // report a maximum of 0.
    list->AddChartValue(-3);
    list->AddChartValue(-1);
    EXPECT_EQ(list->GetMaxValue(), -1);
    EXPECT_EQ(list->GetMinValue(), -3);
    EXPECT_EQ(list->GetTotal(), -4);
    EXPECT_EQ(list->GetTotalABS(), 4);
    // The list is now -3, 10, -1, and the range is 10 - (-3) = 13.
    list->InsertChartValue(1, 10);
    EXPECT_EQ(list->GetMaxValue(), 10);
    EXPECT_EQ(list->Range(), 13);
    // Taking out the maximum itself forces a new search; a remembered 10 would be wrong from here
    // on.
    list->Delete(1);
    EXPECT_EQ(list->GetMaxValue(), -1);

    auto rotated = ListOf(loNone, {1, 2, 3});
    // Reading the maximum brings the statistics up to date before Scroll. Without this read the
    // check of the dirty flag would say nothing about Scroll, which only moves the first value to
    // the end and so leaves every statistic valid.
    const double max = rotated->GetMaxValue();
    rotated->Scroll();
    EXPECT_EQ(ValuesOf(*rotated), (std::vector<double>{2, 3, 1}));
    EXPECT_FALSE(rotated->GetStatsDirty());
    EXPECT_EQ(rotated->GetMaxValue(), max);
}

TEST(ValueList, StatisticsLeaveOutValuesThatAreNoNumber)
{
    const double nan = std::nan("");
    struct Case {
        const char* Name;
        std::vector<double> Values;
        double Min, Max, Total;
    };
    // Comparisons with NaN are false and sums with it are NaN, so one such value could spoil
    // everything after it. Left out, the first case gives 3 + -2 = 1, and a list of nothing but
    // NaN answers like an empty one.
    const Case cases[] = {
        {"NaN first", {nan, 3, nan, -2}, -2, 3, 1},
        {"NaN last", {4, 1, nan}, 1, 4, 5},
        {"only NaN", {nan, nan}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto list = ListOf(loNone, c.Values);
        EXPECT_EQ(list->GetMinValue(), c.Min) << c.Name;
        EXPECT_EQ(list->GetMaxValue(), c.Max) << c.Name;
        EXPECT_EQ(list->GetTotal(), c.Total) << c.Name;
        // Adding the two extremes gives the absolute total only because no case holds more than
        // two distinct real numbers: |-2| + |3| = 5.
        EXPECT_EQ(list->GetTotalABS(), std::fabs(c.Min) + std::fabs(c.Max)) << c.Name;
    }
}

TEST(ValueList, DeletingTooMuchFailsAndKeepsTheValues)
{
    auto list = ListOf(loNone, {1, 2, 3});
    try {
        // Two values from index 2 would end at 4, one past the count of 3.
        list->Delete(2, 2);
        FAIL() << "no failure";
    } catch (const EAssertionFailed& e) {
        // rfind with position 0 matches only at the start, so whatever the message adds after this
        // text stays free.
        EXPECT_EQ(String(e.GetMessage()).rfind("Quantity of data to delete must be less than Count.", 0),
                  0u);
        EXPECT_NE(String(e.GetMessage()).find("TeEngine"), String::npos);
    }
    EXPECT_EQ(ValuesOf(*list), (std::vector<double>{1, 2, 3}));
    list->Delete(0, 2);
    EXPECT_EQ(ValuesOf(*list), (std::vector<double>{3}));
}

// A count beyond the array used to be stored, and reads ran off the array.
TEST(ValueList, SetCountOutsideTheArrayFailsAndChangesNothing)
{
    // Three values already reserve an array of 1000, so the upper limit for the count is 1000 and
    // not 3.
    auto list = ListOf(loNone, {1, 2, 3});
    struct Case {
        Integer Count;
        const char* Message;
    };
    const Case cases[] = {
        {-1, "ValueList Count must be greater than zero."},
        {1001, "ValueList Count (1001) greater than array length (1000)."},
    };
    for (const Case& c : cases) {
        try {
            list->SetCount(c.Count);
            // Unlike FAIL, this does not leave the test, so the count is still checked and the
            // next case still runs.
            ADD_FAILURE() << c.Count;
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(String(e.GetMessage()).rfind(c.Message, 0), 0u) << e.GetMessage();
        }
        EXPECT_EQ(list->GetCount(), 3);
    }
    list->SetCount(1000);
    EXPECT_EQ(list->GetCount(), 1000);
}

TEST(ValueList, LocateComparesExactly)
{
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so the search for 0.3 below finds nothing.
    auto list = ListOf(loNone, {1, 2, 2, 0.1 + 0.2});
    EXPECT_EQ(list->Locate(2.0), 1);
    EXPECT_EQ(list->Locate(4.0), -1);
    EXPECT_EQ(list->Locate(0.3), -1);
    // The bounds are the first and last index to search. Starting at 2 skips the first 2.0, and a
    // start behind the end finds nothing.
    EXPECT_EQ(list->Locate(2.0, 2, 3), 2);
    EXPECT_EQ(list->Locate(2.0, 3, 2), -1);
}

TEST(ValueList, AssignCopiesSettingsNotNameOrValues)
{
    auto source = ListOf(loDescending, {5});
    source->SetDateTime(true);
    source->SetValueSource("Field");
    auto target = ListOf(loNone, {1, 2});
    target->SetName("Other");
    target->Assign(source.get());
    EXPECT_EQ(target->GetOrder(), loDescending);
    EXPECT_TRUE(target->GetDateTime());
    EXPECT_EQ(target->GetValueSource(), "Field");
    EXPECT_EQ(target->GetName(), "Other");
    // The target now has descending order, yet its values still lie ascending: taking over the
    // order does not sort.
    EXPECT_EQ(ValuesOf(*target), (std::vector<double>{1, 2}));
}

TEST_F(ValueListStream, ObsoleteMultiplierShowsAMessageOnlyWhenNotOne)
{
    TTestHarness harness;
    for (const char* multiplier : {"1.0", "2.0"}) {
        auto* series = new TTestPointSeries(Form);
        const String text = String("object S: TTestPointSeries\n  YValues.Multiplier = ") +
                            multiplier + "\n  YValues.Order = loAscending\nend\n";
        TStringStream stream(text);
        ReadComponentFromStream(&stream, series);
        // The order follows the multiplier in the text, so it can only arrive if reading continued
        // past the obsolete property.
        EXPECT_EQ(series->GetYValues()->GetOrder(), loAscending) << "loading went on";
        delete series;
    }
    // Two loads but a single message: 1.0 passes silently. The assertion also guards the access to
    // the first message below.
    ASSERT_EQ(harness.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(harness.GetMessageBoxes()[0].Text,
              "Error: Multiplier property is obsolete.\rModify TeeDefs (enable Multiplier) and "
              "recompile.");
    EXPECT_EQ(harness.GetMessageBoxes()[0].Caption, "");
}
