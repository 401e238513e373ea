// The series, axis and tool lists of a chart and the tool base classes.

#include "EngineTestSupport.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

namespace {

// Exercises the series, axis, label and tool lists on a fixture panel, checking what each does
// with bad indexes, empty text and duplicates. Two bare subclasses make the axis tool and series
// tool bases constructible; they add nothing but class registration. Tools reach a chart through
// its list or through their parent setter, and either way they end up listed once. The streaming
// test follows an axis index along two paths: resolved during the read when the tool already has
// its chart, or held until Loaded when it has not.
class TTestAxisTool : public TTeeCustomToolAxis {
    STATION_CLASS(TTestAxisTool, TTeeCustomToolAxis)

public:
    using TTeeCustomToolAxis::TTeeCustomToolAxis;
};

class TTestSeriesTool : public TTeeCustomToolSeries {
    STATION_CLASS(TTestSeriesTool, TTeeCustomToolSeries)

public:
    using TTeeCustomToolSeries::TTeeCustomToolSeries;
};

using ChartLists = TEngineFixture;

} // namespace

TEST_F(ChartLists, SeriesListsAndIndexErrors)
{
    TChartSeriesList list;
    EXPECT_TRUE(list.GetAllActive()) << "empty";
    auto* a = AddSeries<TTestPointSeries>({{0, 1}, {1, 2}});
    auto* b = AddSeries<TTestPointSeries>({{0, 3}});
    list.Add(a);
    list.Add(b);
    // One inactive series is enough to turn the answer to false, while the empty list above counts
    // as all active.
    b->SetActive(false);
    EXPECT_FALSE(list.GetAllActive());
    list.SetAllActive(true);
    EXPECT_TRUE(list.GetAllActive());
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(list.Last(), b);
    // Clears the points of the listed series but keeps the series themselves, so index 2 below is
    // still the first one past the end.
    list.ClearValues();
    EXPECT_EQ(a->Count() + b->Count(), 0);
    EXPECT_THROW(list.Get(2), EListError);
    EXPECT_THROW(TChartSeriesList().First(), EListError);
    EXPECT_THROW(Panel->GetSeries(-1), EListError) << "the panel's series list too";
}

TEST_F(ChartLists, ResetScalesTouchesOnlyFollowers)
{
    auto* follower = new TChartAxis(Panel->GetCustomAxes());
    auto* other = new TChartAxis(Panel->GetCustomAxes());
    // Two followers of different axes show that the reset is selective: the left axis hands its
    // 10..20 to its own follower, and the one that follows the right axis keeps -1..1.
    follower->SetFollowAxis(Panel->GetLeftAxis());
    other->SetFollowAxis(Panel->GetRightAxis());
    other->SetMinMax(-1, 1);
    Panel->GetLeftAxis()->SetMinMax(10, 20);
    Panel->GetCustomAxes()->ResetScales(Panel->GetLeftAxis());
    EXPECT_EQ(follower->GetMinimum(), 10);
    EXPECT_EQ(follower->GetMaximum(), 20);
    EXPECT_EQ(other->GetMinimum(), -1);
    EXPECT_EQ(other->GetMaximum(), 1);
}

TEST_F(ChartLists, LabelListEdges)
{
    TLabelsList labels(nullptr);
    labels.InsertLabel(0, "");
    EXPECT_EQ(labels.Count(), 0) << "an empty text into an empty list";
    // Setting past the end grows the list: index 5 gives a count of 6, with slots 0 to 4 left
    // blank.
    labels.SetLabel(5, "x");
    EXPECT_EQ(labels.Count(), 6);
    EXPECT_EQ(labels.GetLabel(5), "x");
    EXPECT_EQ(labels.GetLabel(2), "");

    auto* series = AddSeries<TTestPointSeries>({{0, 1}, {1, 2}, {2, 3}});
    TLabelsList& own = series->GetLabels();
    own.SetLabel(2, "ABC");
    ASSERT_EQ(own.Count(), 3);
    own.SetLabel(10, "");
    EXPECT_EQ(own.Count(), 3) << "an empty text adds nothing past the list";
    // The second argument asks for case-sensitive matching, so "abc" finds "ABC" at 2 without it
    // and gives -1 with it.
    EXPECT_EQ(own.IndexOfLabel("abc", false), 2);
    EXPECT_EQ(own.IndexOfLabel("abc", true), -1);
    // The blank slot pushes "ABC" from index 2 to 3 and takes the count from 3 to 4. In an empty
    // list the same call did nothing.
    own.InsertLabel(0, "");
    EXPECT_EQ(own.Count(), 4) << "an empty slot into a list that has entries";
    EXPECT_EQ(own.GetLabel(3), "ABC");
    own.DeleteLabel(3);
    EXPECT_EQ(own.IndexOfLabel("ABC"), -1);
    // The first delete brought the count back to 3, so index 3 is now out of range.
    EXPECT_THROW(own.DeleteLabel(3), EListError);
    EXPECT_THROW(own.SetLabel(-1, "x"), EListError);
    EXPECT_THROW(own.InsertLabel(-1, "x"), EListError);
}

TEST_F(ChartLists, ToolsJoinAndLeaveTheirChart)
{
    TChartTools& tools = *Panel->GetTools();
    auto* tool = new TTestSeriesTool(Form);
    // Add hands the tool back and sets its parent chart, and that setter is what lists it.
    // Appending in Add as well would give a count of 2.
    EXPECT_EQ(tools.Add(tool), tool);
    EXPECT_EQ(tools.Count(), 1) << "added once, by the parent-chart setter";
    EXPECT_EQ(tool->GetParentChart(), Panel);
    // Given a class instead of an object, Add creates the tool itself with the panel as owner.
    TTeeCustomTool* made = tools.Add(TTestAxisTool::StaticClass());
    EXPECT_EQ(made->GetOwner(), Panel);
    EXPECT_EQ(tools.Count(), 2);
    tools.SetActive(false);
    EXPECT_FALSE(tool->GetActive());
    // Leaving the chart takes the tool off the list without freeing it. It therefore survives the
    // Clear below and is deleted separately, while the tool left on the list is freed by Clear.
    tool->SetParentChart(nullptr);
    EXPECT_EQ(tools.Count(), 1);
    EXPECT_EQ(tools.Get(0), made);
    tools.Clear();
    EXPECT_EQ(tools.Count(), 0) << "the tool was freed and left";
    delete tool;

    // A list that belongs to no chart has no parent to set, so it stores the tool directly and has
    // to reject the duplicate itself.
    TChartTools plain;
    TTestSeriesTool loose(nullptr);
    plain.Add(&loose);
    plain.Add(&loose);
    EXPECT_EQ(plain.Count(), 1);
    EXPECT_EQ(loose.GetParentChart(), nullptr);
    EXPECT_THROW(plain.Get(1), EListError);
}

TEST_F(ChartLists, SeriesToolFollowsItsSeriesAndTheActiveAxes)
{
    TChartTools& tools = *Panel->GetTools();
    auto* tool = new TTestSeriesTool(Form);
    tools.Add(tool);
    // With no series of its own and none on the chart, the tool falls back to the bottom axis.
    EXPECT_EQ(tool->GetHorizAxis(), Panel->GetBottomAxis());
    auto* top = AddSeries<TTestPointSeries>({{0, 1}});
    top->SetHorizAxis(aTopAxis);
    EXPECT_EQ(tool->GetHorizAxis(), Panel->GetTopAxis()) << "only the top axis has series";
    EXPECT_EQ(tool->GetVertAxis(), Panel->GetLeftAxis());
    // From here the axis comes from the tool's own series instead of a search for axes in use;
    // both give the top axis.
    tool->SetSeries(top);
    EXPECT_EQ(tool->GetHorizAxis(), Panel->GetTopAxis());
    EXPECT_EQ(tool->GetEditorClass(), "TSeriesToolEditor");
    TBitmap image;
    TeeGetBitmapEditor(tool, &image);
    EXPECT_EQ(image.GetWidth(), 4) << "no image of its own: the parent class's";
    EXPECT_EQ(image.GetCanvas()->GetPixel(0, 0), clRed);
    delete top;
    EXPECT_EQ(tool->GetSeries(), nullptr) << "forgot the freed series";
}

TEST_F(ChartLists, AxisToolStreamsItsAxisIndex)
{
    RegisterClass(TTestAxisTool::StaticClass());
    TChartTools& tools = *Panel->GetTools();
    static_cast<TComponent*>(Panel)->SetName("Chart");
    auto* tool = new TTestAxisTool(Form);
    tool->SetName("Tool");
    // Choosing an axis is enough to join the chart: the tool takes its parent from the axis. The
    // right axis has index 3 in the axes list, which is the number written to the stream.
    tool->SetAxis(Panel->GetRightAxis());
    EXPECT_EQ(tool->GetParentChart(), Panel);
    EXPECT_EQ(tools.Count(), 1);
    const String text = ComponentToText(tool);
    EXPECT_NE(text.find("AxisID = 3"), String::npos) << text;

    auto* read = new TTestAxisTool(Form);
    // With the parent set before the read, index 2 can be turned into the left axis at once.
    read->SetParentComponent(Panel);
    TStringStream in("object T2: TTestAxisTool\n  AxisID = 2\nend\n");
    ReadComponentFromStream(&in, read);
    EXPECT_EQ(read->GetAxis(), Panel->GetLeftAxis());

    // Read before the tool knows its chart: the index waits for Loaded.
    auto* early = new TTestAxisTool(Form);
    TStringStream first("object T3: TTestAxisTool\n  AxisID = 2\nend\n");
    ReadComponentFromStream(&first, early);
    EXPECT_EQ(early->GetAxis(), nullptr) << "no chart yet";
    early->SetParentChart(Panel);
    // Loaded resolves the held index, so the parent chart must be set before this call.
    early->Loaded();
    EXPECT_EQ(early->GetAxis(), Panel->GetLeftAxis());

    auto* wrong = new TTestAxisTool(Form);
    wrong->SetParentChart(Panel);
    // The chart is known here, so index 99 fails inside the read and arrives as a reader error,
    // with the axis left null.
    TStringStream bad("object T4: TTestAxisTool\n  AxisID = 99\nend\n");
    try {
        ReadComponentFromStream(&bad, wrong);
        ADD_FAILURE() << "an index outside the axes was taken";
    } catch (const EReadError& e) {
        // The reader names the property around the list's index error.
        EXPECT_NE(e.GetMessage().find("List index out of bounds (99)"), String::npos)
            << e.GetMessage();
    }
    EXPECT_EQ(wrong->GetAxis(), nullptr);

    auto* late = new TTestAxisTool(Form);
    TStringStream unresolved("object T5: TTestAxisTool\n  AxisID = 6\nend\n");
    // Without a chart the index can't be checked, so this read passes and the error appears in
    // Loaded as the list's own exception.
    ReadComponentFromStream(&unresolved, late);
    late->SetParentChart(Panel);
    EXPECT_THROW(late->Loaded(), EListError) << "six standard axes: 6 is past them";
}

TEST_F(ChartLists, MandatoryValuesTestLooksAtTheOtherValues)
{
    struct Case {
        const char* Name;
        std::vector<double> X;
        bool Expected;
    };
    // The result is true when the X values differ from their indexes 0, 1, 2 and so on. {0, 1, 3}
    // differs at the last point alone, so the check has to reach the end, and {1, 2, 3} differs
    // from the first.
    const Case cases[] = {
        {"no points", {}, false},
        {"the indexes", {0, 1, 2}, false},
        {"last one off", {0, 1, 3}, true},
        {"not from 0", {1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        auto* series = AddSeries<TTestPointSeries>({});
        for (double x : c.X)
            series->AddXY(x, 5);
        EXPECT_EQ(HasNoMandatoryValues(series), c.Expected) << c.Name;
    }
}
