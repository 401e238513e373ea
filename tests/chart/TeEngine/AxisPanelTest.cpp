// The axis panel without its drawing: pages and the extremes they bound,
// the 3D percent and sizes, series colours, the series list with its events,
// exchanges and groups, axis visibility, tools, texts and streaming.

#include "EngineTestSupport.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <functional>

namespace {

using AxisPanel = TEngineFixture;

// Counts the page changes a panel broadcasts.
class TPageListener final : public ITeeEventListener {
public:
    // The listeners in these tests live on the stack, so the reference count is a dummy: -1 is
    // returned each time and _Release frees nothing. A test must take its listener off the panel
    // before it goes out of scope.
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
    // Page changes are only counted, while series events are kept with their series, in the order
    // they came. Other events are ignored.
    void TeeEvent(TTeeEvent* Event) override
    {
        if (dynamic_cast<TChartChangePage*>(Event))
            ++Pages;
        if (auto* series = dynamic_cast<TTeeSeriesEvent*>(Event))
            SeriesEvents.push_back({series->Series, series->Event});
    }
    Integer Pages = 0;
    std::vector<TTestAxisPanel::TEventCall> SeriesEvents;
};

class TCountingTool : public TTeeCustomTool {
    STATION_CLASS(TCountingTool, TTeeCustomTool)

public:
    using TTeeCustomTool::TTeeCustomTool;
    // Keeps the events themselves, so a test can check both which ones came and how many.
    void ChartEvent(TChartToolEvent Event) override { Events.push_back(Event); }
    std::vector<TChartToolEvent> Events;
};

// Adds nothing to its base; it gives the tests a tool that can be tied to an axis.
class TCountingAxisTool : public TTeeCustomToolAxis {
    STATION_CLASS(TCountingAxisTool, TTeeCustomToolAxis)

public:
    using TTeeCustomToolAxis::TTeeCustomToolAxis;
};

} // namespace

TEST_F(AxisPanel, PagesClampTheirCurrentAndTellOfChanges)
{
    auto* series = AddSeries<TTestPointSeries>({});
    // 25 points at 10 to a page make pages of 10, 10 and 5, hence the count of 3 below.
    for (Integer i = 0; i < 25; ++i)
        series->AddXY(i, 100 + i);
    TPageListener listener;
    Panel->GetListeners()->Add(&listener);
    Integer changes = 0;
    Panel->OnPageChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Panel->GetPages());
        ++changes;
    };
    TChartPage* pages = Panel->GetPages();
    EXPECT_EQ(pages->Count(), 1) << "no paging";
    pages->SetMaxPointsPerPage(10);
    EXPECT_EQ(pages->Count(), 3);
    EXPECT_EQ(listener.Pages, 1) << "a new page size is always told";
    struct Case {
        const char* Name;
        std::function<void()> Do;
        Integer Current;
    };
    // The cases run as a chain, each starting from the page the last one left: 1 to 3, stay, 2, 1,
    // stay. That makes three real changes, so their order matters.
    const Case cases[] = {
        {"past the last page", [&] { pages->SetCurrent(5); }, 3},
        {"next on the last page", [&] { pages->NextPage(); }, 3},
        {"previous", [&] { pages->PreviousPage(); }, 2},
        {"zero", [&] { pages->SetCurrent(0); }, 1},
        {"previous on the first page", [&] { pages->PreviousPage(); }, 1},
    };
    for (const Case& c : cases) {
        c.Do();
        EXPECT_EQ(pages->GetCurrent(), c.Current) << c.Name;
    }
    EXPECT_EQ(changes, 3) << "only real changes";
    // One for the new page size plus the three real changes. OnPageChange counted 3, so the page
    // size reached the listeners but not that event.
    EXPECT_EQ(listener.Pages, 4);

    pages->SetCurrent(3);
    // 25 points at 20 to a page leave two pages, so the current page 3 has to come down to 2.
    pages->SetMaxPointsPerPage(20);
    EXPECT_EQ(pages->GetCurrent(), 2) << "kept within the new count";
    // The size is refused by an exception, and the check after the block shows that the old value
    // of 20 stays.
    try {
        pages->SetMaxPointsPerPage(-1);
        ADD_FAILURE() << "a negative page size was taken";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.GetMessage(), "MaxPointsPerPage must be >= 0");
    }
    EXPECT_EQ(pages->GetMaxPointsPerPage(), 20);
    // The listener is a local, so the panel must let go of it before the test ends.
    Panel->GetListeners()->Remove(&listener);
}

TEST_F(AxisPanel, ExtremesFollowThePage)
{
    TChartAxis* bottom = Panel->GetBottomAxis();
    TChartAxis* left = Panel->GetLeftAxis();
    EXPECT_EQ(Panel->MaxXValue(bottom), 0) << "no series";
    auto* series = AddSeries<TTestPointSeries>({});
    // Odd points are high and even ones low: y runs 0, 999, 2, 997 and so on. The whole series
    // spans 0 to 999, but the last page, points 20 to 24, holds 20, 979, 22, 977 and 24, so the
    // two ranges cannot be confused.
    for (Integer i = 0; i < 25; ++i)
        series->AddXY(i, i % 2 ? 1000 - i : i);
    Panel->GetPages()->SetMaxPointsPerPage(10);
    Panel->GetPages()->SetCurrent(3);
    struct Case {
        const char* Name;
        bool ScaleLastPage;
        bool AutoScale;
        double MinX, MaxX, MinY, MaxY;
    };
    // ScaleLastPage changes only the x range, and AutoScale only the y range. Without AutoScale, y
    // keeps the extremes of the whole series whichever page is shown.
    const Case cases[] = {
        // The short last page keeps the spacing of a full one: 20 + 4 x 10 / 5.
        {"last page spaced", false, false, 20, 28, 0, 999},
        {"last page scaled", true, false, 20, 24, 0, 999},
        {"values of the page only", true, true, 20, 24, 20, 1000 - 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Panel->GetPages()->SetScaleLastPage(c.ScaleLastPage);
        Panel->GetPages()->SetAutoScale(c.AutoScale);
        EXPECT_EQ(Panel->MinXValue(bottom), c.MinX);
        EXPECT_EQ(Panel->MaxXValue(bottom), c.MaxX);
        EXPECT_EQ(Panel->MinYValue(left), c.MinY);
        EXPECT_EQ(Panel->MaxYValue(left), c.MaxY);
    }
    // An inactive series alone still sets the range.
    Panel->GetPages()->SetMaxPointsPerPage(0);
    series->SetActive(false);
    // With paging off the whole series counts again, so the highest value is that of point 1, 1000
    // - 1.
    EXPECT_EQ(Panel->MaxYValue(left), 1000 - 1);
    // No series uses the right axis, so its maximum is 0, as in a chart with no series.
    EXPECT_EQ(Panel->MaxYValue(Panel->GetRightAxis()), 0);
    EXPECT_EQ(Panel->MaxXValue(Panel->GetDepthAxis()), 0.5) << "z order 0 and a half";
}

TEST_F(AxisPanel, DepthPercentAndSizes)
{
    // 0 and 101 lie just outside the range and -5 well below it. Each must raise; reaching the
    // line after the call is the failure.
    for (Integer value : {0, 101, -5}) {
        try {
            Panel->Set3DPercent(value);
            ADD_FAILURE() << value << " was taken";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetMessage(), "3D effect percent must be between 1 and 100");
        }
    }
    Panel->Set3DPercent(100);
    EXPECT_EQ(Panel->GetChart3DPercent(), 100);
    // The percent that all the expected sizes below are based on.
    Panel->Set3DPercent(15);

    for (Integer i = 0; i < 3; ++i)
        AddSeries<TTestPointSeries>({{0, 1}});
    Panel->SetChartRect(TRect{13, 11, 387, 239}); // 374 wide
    // The rectangle was set by hand, so the chart's width and height must be worked out again
    // before the sizes are calculated from them.
    Panel->ReCalcWidthHeight();
    struct Case {
        const char* Name;
        bool View3D, Orthogonal;
        Integer Angle, MaxZOrder;
        Integer SeriesWidth, SeriesHeight, Width3D;
    };
    // The widths fit 374 x 15 / 1000 = 5.61, rounded to 6, and twice that, 11.22, rounded to 11 in
    // the rotated view. The total depth is one series width for each slot: with a highest order of
    // 2 that is 3 x 11 = 33.
    const Case cases[] = {
        {"rotated view doubles the depth", true, false, 45, 2, 11, 11, 33},
        {"oblique at 30 degrees", true, true, 30, 0, 6, 3, 6},
        {"oblique at 45 degrees", true, true, 45, 0, 6, 6, 6},
        {"oblique at 90 degrees: no depth", true, true, 90, 2, 0, 0, 0},
        {"flat", false, true, 45, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Panel->SetView3D(c.View3D);
        Panel->GetView3DOptions()->SetOrthogonal(c.Orthogonal);
        Panel->GetView3DOptions()->SetOrthoAngle(c.Angle);
        // Set by hand because nothing is drawn here to give the series their depth order.
        Panel->SetMaxZOrder(c.MaxZOrder);
        Panel->CalcSize3DWalls();
        EXPECT_EQ(Panel->GetSeriesWidth3D(), c.SeriesWidth);
        EXPECT_EQ(Panel->GetSeriesHeight3D(), c.SeriesHeight);
        EXPECT_EQ(Panel->GetWidth3D(), c.Width3D);
    }
    // The last case left the view flat and oblique. The angle alone must therefore not invert the
    // rotation; only with 3D on does 100 degrees do so.
    Panel->GetView3DOptions()->SetOrthoAngle(100);
    Panel->CalcInvertedRotation();
    EXPECT_FALSE(Panel->GetInvertedRotation()) << "flat";
    Panel->SetView3D(true);
    Panel->CalcInvertedRotation();
    EXPECT_TRUE(Panel->GetInvertedRotation()) << "oblique past 90 degrees";
}

TEST_F(AxisPanel, FreeColoursComeFromThePalette)
{
    EXPECT_EQ(Panel->GetFreeSeriesColor(true, nullptr), clRed);
    // Each new series takes a free colour as it is added. Twenty of them use up the global
    // palette, after which its last colour is given again.
    for (Integer i = 0; i < 20; ++i)
        AddSeries<TTestPointSeries>({});
    EXPECT_EQ(Panel->GetSeries(1)->GetSeriesColor(), clGreen);
    EXPECT_EQ(Panel->GetFreeSeriesColor(true, nullptr), clMedGray) << "all in use: the last";
    Panel->SetCustomPalette({clLime, clAqua, clPurple});
    // An index beyond the palette wraps round: 4 in a palette of three gives entry 1, aqua. -1
    // wraps the other way to the last entry, purple.
    EXPECT_EQ(Panel->GetDefaultColor(4), clAqua);
    EXPECT_EQ(Panel->GetDefaultColor(-1), clPurple);
    EXPECT_EQ(Panel->GetFreeSeriesColor(true, nullptr), clPurple);
    // Series on the automatic colour take the custom palette's free ones.
    Panel->FreeAllSeries();
    auto* fixed = AddSeries<TTestPointSeries>({});
    auto* automatic = AddSeries<TTestPointSeries>({});
    // A colour set by hand takes the series off the automatic colour. Aqua is then in use, so the
    // automatic series has to pass over it and gets yellow.
    fixed->SetSeriesColor(clAqua);
    Panel->SetCustomPalette({clAqua, clYellow});
    Panel->ColorPaletteChanged();
    EXPECT_EQ(fixed->GetSeriesColor(), clAqua);
    EXPECT_EQ(automatic->GetSeriesColor(), clYellow);
    Panel->SetCustomPalette({});
    EXPECT_EQ(Panel->GetDefaultColor(0), clRed) << "empty: the global palette";
}

TEST_F(AxisPanel, SeriesComeGoAndSwap)
{
    std::vector<std::string> calls;
    Panel->OnAddSeries = [&](TCustomChartSeries* S) { calls.push_back("add " + S->GetName()); };
    Panel->OnRemoveSeries = [&](TCustomChartSeries* S) { calls.push_back("remove " + S->GetName()); };
    auto* a = new TTestPointSeries(Form);
    auto* b = new TTestLineSeries(Form);
    a->SetName("A");
    b->SetName("B");
    EXPECT_EQ(Panel->AddSeries(a), a);
    // A series already in the panel is not added again: there is no second call of the handler and
    // no second seAdd event.
    Panel->AddSeries(a);
    Panel->AddSeries(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"add A", "add B"})) << "added once";
    EXPECT_EQ(std::count_if(Panel->Events.begin(), Panel->Events.end(),
                            [](const auto& E) { return E.Event == seAdd; }),
              2);

    TChartSeriesList& list = Panel->GetSeriesList();
    TSeriesGroup* group = list.AddGroup("Pair");
    group->Add(a);
    group->Add(b);
    const Integer ia = a->GetComponentIndex();
    const Integer ib = b->GetComponentIndex();
    // The swap reaches the panel's list, the component order in the form and the places in the
    // group. The event that tells of it names no series, as it concerns two.
    Panel->ExchangeSeries(a, b);
    EXPECT_EQ(Panel->GetSeries(0), b);
    EXPECT_EQ(a->GetComponentIndex(), ib);
    EXPECT_EQ(b->GetComponentIndex(), ia);
    EXPECT_EQ(group->GetSeries()->Get(0), b) << "their places in the group too";
    EXPECT_EQ(Panel->Events.back().Series, nullptr);
    EXPECT_EQ(Panel->Events.back().Event, seSwap);

    Panel->RemoveSeries(-1);
    // Removing takes the series out of the panel and its group without freeing it; the same object
    // is added back below.
    Panel->RemoveSeries(a);
    EXPECT_EQ(calls.back(), "remove A");
    EXPECT_EQ(group->GetSeries()->IndexOf(a), -1) << "a group lists chart series only";
    Panel->AddSeries(a);
    // Frees only the series of the given class, so the line series B goes and the point series
    // stays.
    Panel->FreeAllSeries(TTestLineSeries::StaticClass());
    ASSERT_EQ(Panel->SeriesCount(), 1);
    EXPECT_EQ(Panel->GetSeries(0), a);
    // A left the group when it was removed, and coming back to the panel did not put it back in,
    // so nothing remains once B is freed.
    EXPECT_EQ(group->GetSeries()->Count(), 0) << "the freed series left its group";
    EXPECT_EQ(Form->FindComponent("B"), nullptr);

    // The panel's own broadcast reaches its listeners.
    TPageListener listener;
    Panel->GetListeners()->Add(&listener);
    // The qualified name calls this class' own version, passing by any override in the test panel.
    Panel->TCustomAxisPanel::BroadcastSeriesEvent(a, seChangeTitle);
    ASSERT_EQ(listener.SeriesEvents.size(), 1u);
    EXPECT_EQ(listener.SeriesEvents[0].Series, a);
    EXPECT_EQ(listener.SeriesEvents[0].Event, seChangeTitle);
    Panel->GetListeners()->Remove(&listener);
    // The handlers write into this test's locals: the fixture frees the
    // series after they are gone.
    Panel->OnAddSeries = nullptr;
    Panel->OnRemoveSeries = nullptr;
}

TEST_F(AxisPanel, SeriesGroups)
{
    auto* a = AddSeries<TTestPointSeries>({});
    auto* b = AddSeries<TTestPointSeries>({});
    TSeriesGroups* groups = Panel->GetSeriesGroups();
    TSeriesGroup* first = groups->Add();
    TSeriesGroup* second = groups->Add();
    EXPECT_EQ(first->GetName(), "Group1");
    EXPECT_EQ(second->GetName(), "Group2");
    // A group with nothing in it counts as fully active.
    EXPECT_EQ(first->GetActive(), gaYes) << "empty";
    first->Add(a);
    first->Add(b);
    struct Case {
        const char* Name;
        std::function<void()> Do;
        bool A, B;
        TSeriesGroupActive Active;
    };
    // The cases build on each other: "one shown" needs both series hidden before it, and the
    // gaSome case needs the mixed state it leaves. gaSome is a state to be read; setting it
    // changes no series.
    const Case cases[] = {
        {"hide", [&] { first->Hide(); }, false, false, gaNo},
        {"one shown", [&] { a->SetActive(true); }, true, false, gaSome},
        {"gaSome does nothing", [&] { first->SetActive(gaSome); }, true, false, gaSome},
        {"show", [&] { first->Show(); }, true, true, gaYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Do();
        EXPECT_EQ(a->GetActive(), c.A);
        EXPECT_EQ(b->GetActive(), c.B);
        EXPECT_EQ(first->GetActive(), c.Active);
    }
    // The result is the index of the group that holds the series, so 0 means found in the first
    // group and -1 means in none. It must not be tested as a boolean.
    EXPECT_EQ(groups->Contains(b), 0);
    EXPECT_EQ(groups->Contains(nullptr), -1);
    // Names are compared without regard to case unless the second argument is true: "group2" finds
    // "Group2" only in the first way.
    EXPECT_EQ(groups->FindByName("group2"), second);
    EXPECT_EQ(groups->FindByName("group2", true), nullptr);

    // Copying a series list takes its groups and leaves the series.
    TChartSeriesList other;
    // The list already holds one series, while the panel has two. A count still at 1 after Assign
    // shows that the series were not copied, although the copied group lists both.
    other.Add(a);
    other.Assign(Panel->GetSeriesList());
    EXPECT_EQ(other.Count(), 1);
    ASSERT_EQ(other.GetGroups()->GetCount(), 2);
    EXPECT_EQ(other.GetGroups()->Get(0)->GetSeries()->Count(), 2);
}

TEST_F(AxisPanel, AxesShowWithTheirSeries)
{
    TChartAxis* left = Panel->GetLeftAxis();
    TChartAxis* right = Panel->GetRightAxis();
    EXPECT_TRUE(Panel->CalcIsAxisVisible(left)) << "no series: shown";
    EXPECT_FALSE(Panel->CalcIsAxisVisible(Panel->GetDepthAxis())) << "flat";
    auto* series = AddSeries<TTestPointSeries>({{0, 1}});
    EXPECT_TRUE(Panel->CalcIsAxisVisible(left));
    // With an active series in the chart, an axis shows only if such a series uses it. Here the
    // only one is on the left axis.
    EXPECT_FALSE(Panel->CalcIsAxisVisible(right));
    EXPECT_EQ(Panel->GetAxisSeries(left), series);
    EXPECT_EQ(Panel->GetAxisSeries(right), nullptr);
    series->SetActive(false);
    EXPECT_TRUE(Panel->CalcIsAxisVisible(right)) << "no active series: the default";
    EXPECT_EQ(Panel->GetAxisSeries(left), series) << "any series when none is active";
    series->SetActive(true);
    Panel->SetAxisVisible(false);
    // The panel's switch overrules the series: the left axis is hidden although its series is
    // active.
    EXPECT_FALSE(Panel->CalcIsAxisVisible(left));
    Panel->SetAxisVisible(true);
    Panel->SetView3D(true);
    // The depth axis needs a 3D view; given that, its own Visible setting decides, whatever its
    // default is.
    EXPECT_TRUE(Panel->CalcIsAxisVisible(Panel->GetDepthAxis()) ==
                Panel->GetDepthAxis()->GetVisible());
}

TEST_F(AxisPanel, ToolsBelongToThePanel)
{
    auto* tool = new TCountingTool(Form);
    auto* idle = new TCountingTool(Form);
    auto* axisTool = new TCountingAxisTool(Form);
    Panel->GetTools()->Add(tool);
    Panel->GetTools()->Add(idle);
    // The tool was never added to the panel's list by hand, so the third entry comes from this
    // call alone.
    axisTool->SetAxis(Panel->GetLeftAxis());
    EXPECT_EQ(Panel->GetTools()->Count(), 3) << "the axis joined the tool to its chart";
    idle->SetActive(false);
    Panel->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(tool->Events, std::vector<TChartToolEvent>{cteMouseLeave});
    EXPECT_TRUE(idle->Events.empty()) << "inactive tools are not told";
    // A tool that is freed takes itself off the panel's list, which leaves no dangling entry.
    delete idle;
    EXPECT_EQ(Panel->GetTools()->Count(), 2);

    // A panel that goes first: its tools forget it.
    delete Panel;
    // The fixture holds this pointer too, so it is cleared to keep the freed panel from being used
    // again. The tools belong to the form and are still alive for the checks below.
    Panel = nullptr;
    EXPECT_EQ(tool->GetParentChart(), nullptr);
    EXPECT_EQ(axisTool->GetParentChart(), nullptr);
    EXPECT_EQ(axisTool->GetAxis(), nullptr);
}

TEST_F(AxisPanel, TextsAndLegendSeries)
{
    Integer lines = 0;
    // A carriage return parts the lines, and the width is that of the widest one. The line count
    // comes back through the second argument.
    const Integer wide = Panel->MultiLineTextWidth("a\rwide line\r", lines);
    EXPECT_EQ(lines, 2) << "an empty remainder is no line";
    EXPECT_EQ(wide, Panel->GetCanvas3D()->TextWidth("wide line"));
    EXPECT_EQ(Panel->MultiLineTextWidth("", lines), 0);
    EXPECT_EQ(lines, 0);

    // Three series for the legend rules: one plain, one kept out of the legend and one inactive.
    // The inactive one has the only long label.
    auto* a = AddSeries<TTestPointSeries>({});
    auto* hidden = AddSeries<TTestPointSeries>({});
    auto* off = AddSeries<TTestPointSeries>({});
    a->SetName("A");
    hidden->SetShowInLegend(false);
    off->SetActive(false);
    off->SetTitle(String("Off") + TeeColumnSeparator + "line");
    off->AddY(1, "the widest label of all");
    EXPECT_EQ(Panel->MaxTextWidth(), Panel->GetCanvas3D()->TextWidth("the widest label of all"))
        << "inactive series count";
    // The index counts only the series that the legend would list. Asked for active ones it finds
    // just A, at 0, so 1 gives null; with inactive ones allowed, the hidden series is still passed
    // over and 1 is the third series.
    EXPECT_EQ(Panel->SeriesLegend(1, true), nullptr);
    EXPECT_EQ(Panel->SeriesLegend(1, false), off);
    // A has no title of its own, so its name stands in. In the other title the column separator
    // comes back as a space.
    EXPECT_EQ(Panel->SeriesTitleLegend(0), "A");
    EXPECT_EQ(Panel->SeriesTitleLegend(1, false), "Off line");
}

TEST_F(AxisPanel, SettingsWrittenAndReadBack)
{
    // The reader makes objects from the class names in the text, so both classes must be
    // registered before reading.
    RegisterClasses({TTestAxisPanel::StaticClass(), TTestPointSeries::StaticClass()});
    static_cast<TComponent*>(Form)->SetName("AxisForm");
    static_cast<TComponent*>(Panel)->SetName("Chart");
    Panel->SetParent(Form);
    auto* a = AddSeries<TTestPointSeries>({});
    auto* b = AddSeries<TTestPointSeries>({});
    a->SetName("A");
    b->SetName("B");
    for (Integer i = 0; i < 25; ++i)
        b->AddY(i);
    b->SetPointsFromCode(true);
    Panel->Set3DPercent(30);
    Panel->SetAxisBehind(false);
    Panel->SetView3DWalls(false);
    // The page size has to be set before the current page: without paging there is one page, and 2
    // would be cut back to 1. With B's 25 points and 10 to a page there are three.
    Panel->GetPages()->SetMaxPointsPerPage(10);
    Panel->GetPages()->SetCurrent(2);
    Panel->GetSeriesList().AddGroup("Second")->Add(b);
    const String text = ComponentToText(Form);
    for (const char* line : {"Chart3DPercent = 30", "AxisBehind = False", "View3DWalls = False",
                             "Pages.MaxPointsPerPage = 10", "Pages.Current = 2"})
        EXPECT_NE(text.find(line), String::npos) << line << "\n" << text;

    TForm other(nullptr);
    TStringStream in(text);
    ReadComponentFromStream(&in, &other);
    auto* copy = dynamic_cast<TTestAxisPanel*>(other.FindComponent("Chart"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChart3DPercent(), 30);
    EXPECT_FALSE(copy->GetAxisBehind());
    EXPECT_FALSE(copy->GetView3DWalls());
    EXPECT_EQ(copy->GetPages()->GetMaxPointsPerPage(), 10);
    // While the panel is being read it may have no points yet, and so only one page. The stored
    // page must therefore be kept as read.
    EXPECT_EQ(copy->GetPages()->GetCurrent(), 2) << "not clamped before the series came";
    ASSERT_EQ(copy->GetSeriesGroups()->GetCount(), 1);
    TSeriesGroup* group = copy->GetSeriesGroups()->Get(0);
    EXPECT_EQ(group->GetName(), "Second");
    ASSERT_EQ(group->GetSeries()->Count(), 1);
    // The group must point to the B that was read into the second form, not to the one in the
    // first.
    EXPECT_EQ(group->GetSeries()->Get(0), other.FindComponent("B"));

    // Older descriptions kept the page settings on the panel itself.
    TStringStream old("object C: TTestAxisPanel\n  MaxPointsPerPage = 7\n  ScaleLastPage = False\n"
                      "end\n");
    auto* legacy = new TTestAxisPanel(&other);
    // The text is read into a panel that already exists, and the two settings must end up in its
    // pages object.
    ReadComponentFromStream(&old, legacy);
    EXPECT_EQ(legacy->GetPages()->GetMaxPointsPerPage(), 7);
    EXPECT_FALSE(legacy->GetPages()->GetScaleLastPage());
    // The two leading spaces matter: they match a setting at the start of its line, but not the
    // same name after "Pages.".
    EXPECT_EQ(ComponentToText(legacy).find("  ScaleLastPage ="), String::npos)
        << "written only as Pages.ScaleLastPage";
}
