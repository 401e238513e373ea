// A series' data-source list acting through its series, and the axes list
// speaking for the chart's axes.

#include "EngineTestSupport.h"

#include "platform/classes/Collection.h"

#include <functional>

namespace {

// Checks that links between a series and its data sources stay in step on both sides, and that the
// axes list acts on the chart's real axes and switches. Series A takes B and C as sources: adding
// one puts A in that source's linked series, and removing or clearing takes it out again. A's
// points are loaded from the first source in the list. The axes tests then go through named
// access, resetting, copying and clearing, with custom axes listed after the six standard ones.
class SourcesList : public TEngineFixture {
protected:
    void SetUp() override
    {
        TEngineFixture::SetUp();
        A = AddSeries<TTestPointSeries>({});
        A->SetName("A");
        // B has two points and C three, so A's count shows which source it was loaded from.
        B = AddSeries<TTestPointSeries>({{0, 10}, {1, 20}});
        C = AddSeries<TTestPointSeries>({{0, 1}, {1, 2}, {2, 3}});
    }
    TTestPointSeries* A = nullptr;
    TTestPointSeries* B = nullptr;
    TTestPointSeries* C = nullptr;
};

using AxesList = TEngineFixture;

} // namespace

TEST_F(SourcesList, AddLinksBesideTheOtherSources)
{
    TDataSourcesList& list = A->GetDataSources();
    // Add returns the new index, or -1 when it takes nothing because the series is null or already
    // listed.
    EXPECT_EQ(list.Add(B), 0);
    EXPECT_EQ(list.Add(C), 1) << "B stays: the list is not cleared";
    EXPECT_EQ(list.Add(B), -1) << "listed already";
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(B->GetLinkedSeries().IndexOf(A), 0);
    EXPECT_EQ(C->GetLinkedSeries().IndexOf(A), 0);
    // Loading from a source marks A's points as not coming from code, which later decides whether
    // Clear may drop them.
    EXPECT_FALSE(A->GetPointsFromCode());
    EXPECT_EQ(A->Count(), B->Count()) << "reloaded through the chart from its first source";
    // A series can't feed itself; the exception leaves the two existing entries in place.
    EXPECT_THROW(list.Add(A), ChartException) << "its own source";
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(SourcesList, DeletedEntriesAreLetGo)
{
    // Whichever way an entry leaves the list, its series stops following it.
    struct Case {
        const char* Name;
        std::function<void(TDataSourcesList&, TChartSeries* Gone)> Drop;
    };
    // Remove looks the series up and returns its index, while Delete needs the index. Both must
    // undo the link, not just drop the entry.
    const Case cases[] = {
        {"Remove", [](TDataSourcesList& l, TChartSeries* s) { EXPECT_GE(l.Remove(s), 0); }},
        {"Delete", [](TDataSourcesList& l, TChartSeries* s) { l.Delete(l.IndexOf(s)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDataSourcesList& list = A->GetDataSources();
        list.Add(B);
        list.Add(C);
        c.Drop(list, C);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0), B);
        EXPECT_EQ(C->GetLinkedSeries().IndexOf(A), -1);
        EXPECT_EQ(B->GetLinkedSeries().IndexOf(A), 0);
        // C grows to 4 points in the first case and 5 in the second, while A stays at B's 2.
        C->AddY(99);
        EXPECT_EQ(A->Count(), B->Count()) << "C feeds A no more";
        // Dropping the source empties the list, so the next case can add B and C afresh instead of
        // getting -1 for duplicates.
        A->SetDataSource(nullptr);
        ASSERT_EQ(list.Count(), 0);
    }
    // On an empty list a bad index throws, but removing a series that isn't listed just returns
    // -1.
    EXPECT_THROW(A->GetDataSources().Delete(0), EListError);
    EXPECT_EQ(A->GetDataSources().Remove(B), -1);
}

TEST_F(SourcesList, ClearUnlinksAndClearsAllButOwnPoints)
{
    struct Case {
        const char* Name;
        bool PointsFromCode;
        Integer PointsLeft;
    };
    const Case cases[] = {{"loaded points go", false, 0}, {"own points stay", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDataSourcesList& list = A->GetDataSources();
        list.Add(B);
        list.Add(C);
        ASSERT_EQ(A->Count(), 2);
        // Must come after the adds, because loading from a source resets this flag. A holds B's 2
        // points in both cases, and the flag alone decides whether 0 or 2 remain.
        A->SetPointsFromCode(c.PointsFromCode);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(A->Count(), c.PointsLeft);
        EXPECT_EQ(B->GetLinkedSeries().IndexOf(A), -1);
        EXPECT_EQ(C->GetLinkedSeries().IndexOf(A), -1);
        A->Clear();
    }
}

TEST_F(AxesList, NamedAxesAndTheChartsSwitches)
{
    TChartAxes* axes = Panel->GetAxes();
    struct Case {
        const char* Name;
        TChartAxis* (TChartAxes::*Get)() const;
        Integer Index;
    };
    // The standard axes have fixed positions 0 to 5. Streamed axis indexes rely on this order, so
    // changing it would change what saved tools point to.
    const Case cases[] = {
        {"bottom", &TChartAxes::GetBottomAxis, 0}, {"top", &TChartAxes::GetTopAxis, 1},
        {"left", &TChartAxes::GetLeftAxis, 2},     {"right", &TChartAxes::GetRightAxis, 3},
        {"depth", &TChartAxes::GetDepthAxis, 4},   {"depth top", &TChartAxes::GetDepthTopAxis, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ((axes->*c.Get)(), axes->Get(c.Index)) << c.Name;
    EXPECT_EQ(axes->GetRightAxis(), Panel->GetRightAxis());

    // The switches live on the panel and the list passes them through, so each is read back from
    // both sides.
    axes->SetBehind(false);
    EXPECT_FALSE(Panel->GetAxisBehind());
    EXPECT_FALSE(axes->GetBehind());
    axes->Hide();
    EXPECT_FALSE(Panel->GetAxisVisible());
    axes->SetVisible(true);
    EXPECT_TRUE(Panel->GetAxisVisible());
    EXPECT_TRUE(axes->GetVisible());
}

TEST_F(AxesList, ResetMakesEveryAxisAutomatic)
{
    // A custom axis also joins the chart's axes list, so the loops below cover it along with the
    // standard six.
    auto* custom = new TChartAxis(Panel->GetCustomAxes());
    TChartAxes* axes = Panel->GetAxes();
    for (Integer i = 0; i < axes->Count(); ++i)
        axes->Get(i)->SetMinMax(-5, 5);
    // SetMinMax turned automatic scaling off; without this check the test could pass even if Reset
    // did nothing.
    ASSERT_FALSE(custom->GetAutomatic());
    axes->Reset();
    for (Integer i = 0; i < axes->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(axes->Get(i)->GetAutomatic());
        EXPECT_TRUE(axes->Get(i)->GetAutomaticMinimum());
        EXPECT_TRUE(axes->Get(i)->GetAutomaticMaximum());
    }
}

TEST_F(AxesList, PutCopiesIntoTheItemAndClearFreesEveryAxis)
{
    TChartCustomAxes* customs = Panel->GetCustomAxes();
    auto* custom = new TChartAxis(customs);
    Panel->GetLeftAxis()->SetMinMax(3, 7);
    Panel->GetLeftAxis()->SetInverted(true);
    // Put copies settings into the existing item and does not replace the pointer, so references
    // to the custom axis stay valid. It doesn't append either: index 1 is out of range with one
    // item.
    customs->Put(0, Panel->GetLeftAxis());
    EXPECT_EQ(customs->Get(0), custom) << "the item stays, its settings change";
    EXPECT_EQ(custom->GetMinimum(), 3);
    EXPECT_EQ(custom->GetMaximum(), 7);
    EXPECT_TRUE(custom->GetInverted());
    EXPECT_THROW(customs->Put(1, Panel->GetLeftAxis()), EListError);

    // Clear on a live chart frees the custom axes only: the chart keeps
    // reaching its six standard ones, and still draws and ends cleanly.
    auto* chart = new TTestAxisPanel(Form);
    chart->SetBounds(0, 0, 200, 150);
    new TChartAxis(chart->GetCustomAxes());
    // Six standard axes plus the custom one.
    ASSERT_EQ(chart->GetAxes()->Count(), 7);
    chart->GetAxes()->Clear();
    EXPECT_EQ(chart->GetAxes()->Count(), 6);
    EXPECT_EQ(chart->GetCustomAxes()->GetCount(), 0) << "the custom axis left its collection";
    EXPECT_EQ(chart->GetAxes()->Get(2), chart->GetLeftAxis());
    // A second Clear finds no custom axis left and must still spare the standard six.
    chart->GetAxes()->Clear();
    EXPECT_EQ(chart->GetAxes()->Count(), 6);
    chart->GetLeftAxis()->SetMinMax(0, 1);
    EXPECT_NE(chart->Picture(), nullptr);
    delete chart;
}
