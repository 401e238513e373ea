// The chart's mouse on a shown window: rubber-band zoom, drag and wheel
// scrolling, undo, zoom by percent, the order of a mouse down, and what a
// move queues for painting; on a real display, scroll drags by the real
// pointer.

#include "ChartTestSupport.h"

#include "chart/TeeProcs/Zoom.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Counts the invalidates that reach the window (AutoRepaint on).
class TCountingChart : public TChart {
    STATION_CLASS(TCountingChart, TChart)

public:
    using TChart::TChart;
    void Invalidate() override
    {
        Invalidates += GetAutoRepaint();
        TChart::Invalidate();
    }
    Integer Invalidates = 0;
};

// A dot series whose hit test is logged.
class TLoggedSeries : public TDotSeries {
    STATION_CLASS(TLoggedSeries, TDotSeries)

public:
    using TDotSeries::TDotSeries;
    Integer Clicked(Integer X, Integer Y) override
    {
        if (Log)
            Log->push_back("hit test");
        return TDotSeries::Clicked(X, Y);
    }
    std::vector<String>* Log = nullptr;
};

class TLoggedTool : public TTeeCustomTool {
    STATION_CLASS(TLoggedTool, TTeeCustomTool)

public:
    using TTeeCustomTool::TTeeCustomTool;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton, TShiftState, Integer, Integer) override
    {
        if (Kind != cmeDown)
            return;
        Log->push_back("tool");
        if (Cancel)
            GetParentChart()->SetCancelMouse(true);
    }
    std::vector<String>* Log = nullptr;
    bool Cancel = false;
};

class TLoggedListener final : public ITeeEventListener {
public:
    explicit TLoggedListener(std::vector<String>& Log) : FLog(Log) {}
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
    void TeeEvent(TTeeEvent* Event) override
    {
        if (auto* mouse = dynamic_cast<TTeeMouseEvent*>(Event); mouse && mouse->Event == meDown)
            FLog.push_back("listener");
    }

private:
    std::vector<String>& FLog;
};

struct TRange {
    double Min;
    double Max;
};

class ChartMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 320);
        // The chart whole inside the client area: what the form cuts off
        // the screen never shows.
        Form->SetClientWidth(420);
        Form->SetClientHeight(320);
        Chart = new TCountingChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBevelOuter(bvNone);
        Chart->SetView3D(false);
        Chart->GetLegend()->SetVisible(false);
        Chart->SetBounds(0, 0, 400, 300);
        Series = new TLoggedSeries(Form.get());
        Series->SetParentChart(Chart);
        for (Integer i = 0; i <= 100; i += 10)
            Series->AddXY(i, i);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(0, 100);
        Chart->OnZoom = TNotifyEvent([this](TObject*) { ++Zooms; });
        Chart->OnUndoZoom = TNotifyEvent([this](TObject*) { ++Undos; });
        Chart->OnScroll = TNotifyEvent([this](TObject*) { ++Scrolls; });
        Form->Show();
        Harness.ProcessMessages();
    }

    std::vector<TChartAxis*> Axes() const
    {
        return {Chart->GetLeftAxis(), Chart->GetRightAxis(), Chart->GetTopAxis(),
                Chart->GetBottomAxis()};
    }
    static TRange RangeOf(TChartAxis* Axis) { return {Axis->GetMinimum(), Axis->GetMaximum()}; }
    static void ExpectRange(TChartAxis* Axis, double Min, double Max)
    {
        EXPECT_NEAR(Axis->GetMinimum(), Min, 1e-9);
        EXPECT_NEAR(Axis->GetMaximum(), Max, 1e-9);
    }

    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TCountingChart* Chart = nullptr;
    TLoggedSeries* Series = nullptr;
    Integer Zooms = 0;
    Integer Undos = 0;
    Integer Scrolls = 0;
};

TEST_F(ChartMouse, DragZoomsToTheRectangleAndBackwardsUndoes)
{
    TChartAxis* bottom = Chart->GetBottomAxis();
    TChartAxis* left = Chart->GetLeftAxis();
    const TRange wantBottom{bottom->CalcPosPoint(100), bottom->CalcPosPoint(200)};
    const TRange wantLeft{left->CalcPosPoint(180), left->CalcPosPoint(100)};

    Harness.Drag(Chart, TPoint{100, 100}, TPoint{200, 180});
    ExpectRange(bottom, wantBottom.Min, wantBottom.Max);
    ExpectRange(left, wantLeft.Min, wantLeft.Max);
    EXPECT_TRUE(Chart->GetZoomed());
    EXPECT_FALSE(Chart->GetZoom()->Active);
    EXPECT_EQ(Zooms, 1);

    Harness.ProcessMessages();
    Harness.Drag(Chart, TPoint{200, 180}, TPoint{100, 100});
    ExpectRange(bottom, 0, 100);
    ExpectRange(left, 0, 100);
    EXPECT_FALSE(Chart->GetZoomed());
    EXPECT_EQ(Undos, 1);
    EXPECT_EQ(Zooms, 1);
}

TEST_F(ChartMouse, DragUnderMinimumPixelsChangesNothing)
{
    for (TPoint to : {TPoint{110, 180}, TPoint{200, 110}}) {
        Harness.Drag(Chart, TPoint{100, 100}, to);
        for (TChartAxis* axis : Axes())
            ExpectRange(axis, 0, 100);
    }
    EXPECT_EQ(Zooms, 0);
    EXPECT_EQ(Undos, 0);
}

TEST_F(ChartMouse, AnimatedZoomPaintsEachStepAThirdOfTheWay)
{
    Chart->GetZoom()->SetAnimated(true);
    Chart->GetZoom()->SetAnimatedSteps(8);
    std::vector<TRange> painted;
    Chart->OnAfterDraw =
        TNotifyEvent([&](TObject*) { painted.push_back(RangeOf(Chart->GetBottomAxis())); });
    Chart->DoZoom(10, 60, 10, 60, 10, 60, 10, 60);
    ASSERT_EQ(painted.size(), 7u);
    EXPECT_NEAR(painted[0].Min, 10.0 / 3, 1e-9);
    EXPECT_NEAR(painted[0].Max, 100 - 40.0 / 3, 1e-9);
    EXPECT_NEAR(painted[1].Min, 10.0 / 3 + (10 - 10.0 / 3) / 3, 1e-9);
    ExpectRange(Chart->GetBottomAxis(), 10, 60);
    EXPECT_EQ(Zooms, 1);
}

TEST_F(ChartMouse, UndoAfterTwoZoomsRestoresRangesAndAutomaticFlags)
{
    TChartAxis* left = Chart->GetLeftAxis();
    left->SetAutomatic(true);
    left->SetAutomaticMinimum(true);
    left->SetAutomaticMaximum(true);
    Harness.ProcessMessages();
    const TRange before = RangeOf(left);

    Chart->ZoomRect(TRect{100, 100, 200, 180});
    Harness.ProcessMessages();
    Chart->ZoomRect(TRect{120, 120, 180, 160});
    ASSERT_FALSE(left->GetAutomatic());
    Chart->UndoZoom();
    EXPECT_TRUE(left->GetAutomatic());
    EXPECT_TRUE(left->GetAutomaticMinimum());
    EXPECT_TRUE(left->GetAutomaticMaximum());
    ExpectRange(left, before.Min, before.Max);
    ExpectRange(Chart->GetBottomAxis(), 0, 100);
    EXPECT_TRUE(Chart->GetUnzoomedState());
    EXPECT_TRUE(Chart->GetSavedScales().empty());
}

TEST_F(ChartMouse, UndoRestoresOnlyAxesThatStillExist)
{
    auto* custom = new TChartAxis(Chart);
    custom->SetMinMax(5, 6);
    Chart->ZoomPercent(110);
    ASSERT_EQ(Chart->GetSavedScales().size(), 5u);
    delete custom;
    auto* added = new TChartAxis(Chart);
    added->SetMinMax(7, 8);
    Chart->UndoZoom();
    ExpectRange(Chart->GetLeftAxis(), 0, 100);
    ExpectRange(added, 7, 8);
}

TEST_F(ChartMouse, DragScrollFollowsAllowPanning)
{
    struct Case {
        const char* Name;
        TPanningMode Mode;
        TPoint From, To;
        bool Scrolls;
    };
    const Case cases[] = {
        {"vertical drag, horizontal panning", pmHorizontal, {200, 100}, {200, 180}, false},
        {"horizontal drag, vertical panning", pmVertical, {100, 150}, {200, 150}, false},
        {"horizontal drag, both", pmBoth, {200, 150}, {100, 150}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Scrolls = 0;
        Chart->SetAllowPanning(c.Mode);
        const TRange bottom = RangeOf(Chart->GetBottomAxis());
        const TRange left = RangeOf(Chart->GetLeftAxis());
        Harness.Drag(Chart, c.From, c.To, mbRight);
        const bool moved = RangeOf(Chart->GetBottomAxis()).Min != bottom.Min ||
                           RangeOf(Chart->GetLeftAxis()).Min != left.Min;
        EXPECT_EQ(moved, c.Scrolls);
        EXPECT_EQ(Scrolls > 0, c.Scrolls);
    }
    // The first drag scroll saved the scales; undo goes back to them.
    EXPECT_FALSE(Chart->GetUnzoomedState());
    Chart->UndoZoom();
    ExpectRange(Chart->GetBottomAxis(), 0, 100);
}

// Every move of a scroll drag checked the panning's corners, which swapped
// them on a drag to the left or up: each step scrolled from the wrong point
// and the chart ran away from the pointer.
TEST_F(ChartMouse, DragScrollFollowsThePointerInEveryDirection)
{
    struct Case {
        const char* Name;
        TPoint From, To;
    };
    const Case cases[] = {
        {"left", {300, 150}, {200, 150}},
        {"right", {200, 150}, {300, 150}},
        {"up", {200, 200}, {200, 100}},
        {"down", {200, 100}, {200, 200}},
        {"left and up", {300, 200}, {200, 150}},
        {"right and down", {200, 150}, {300, 200}},
    };
    TChartAxis* bottom = Chart->GetBottomAxis();
    TChartAxis* left = Chart->GetLeftAxis();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(0, 100);
        Harness.ProcessMessages();
        const double dx = bottom->CalcPosPoint(c.From.X) - bottom->CalcPosPoint(c.To.X);
        const double dy = left->CalcPosPoint(c.From.Y) - left->CalcPosPoint(c.To.Y);
        // Within two pixels: the window paints between the moves, and a
        // paint may lay the axes out anew for their new labels. The fault
        // ran tens of pixels away.
        const double pixelX = 100.0 / bottom->GetPixelLength();
        const double pixelY = 100.0 / left->GetPixelLength();
        Harness.Drag(Chart, c.From, c.To, mbRight, {}, 8);
        EXPECT_NEAR(bottom->GetMinimum(), dx, 2 * pixelX);
        EXPECT_NEAR(bottom->GetMaximum(), 100 + dx, 2 * pixelX);
        EXPECT_NEAR(left->GetMinimum(), dy, 2 * pixelY);
        EXPECT_NEAR(left->GetMaximum(), 100 + dy, 2 * pixelY);
    }
}

TEST_F(ChartMouse, VetoedDragStillFiresOnScrollAndRepaints)
{
    Chart->OnAllowScroll = TChartAllowScrollEvent(
        [](TChartAxis*, double&, double&, bool& Allow) { Allow = false; });
    Harness.ProcessMessages();
    Chart->Invalidates = 0;
    Harness.Drag(Chart, TPoint{200, 150}, TPoint{100, 150}, mbRight);
    ExpectRange(Chart->GetBottomAxis(), 0, 100);
    EXPECT_GT(Scrolls, 0);
    EXPECT_GT(Chart->Invalidates, 0);
}

TEST_F(ChartMouse, WheelScrollsVerticalAxesByThreePercent)
{
    struct Case {
        const char* Name;
        TPanningMode Mode;
        Integer Delta;
        bool Veto;
        TRange Left;
    };
    const Case cases[] = {
        {"down, both", pmBoth, -120, false, {3, 103}},
        {"up, vertical", pmVertical, 120, false, {-3, 97}},
        {"down, horizontal only", pmHorizontal, -120, false, {0, 100}},
        {"down, vetoed", pmBoth, -120, true, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(0, 100);
        Chart->SetAllowPanning(c.Mode);
        Chart->OnAllowScroll =
            TChartAllowScrollEvent([&](TChartAxis*, double& Min, double& Max, bool& Allow) {
                Allow = !c.Veto;
                Min = Max = 50; // only a veto counts for the wheel
            });
        Chart->SetFocus(); // the wheel goes to the focused window
        Harness.ProcessMessages();
        Chart->Invalidates = 0;
        Harness.Wheel(Chart, TPoint{200, 150}, c.Delta);
        ExpectRange(Chart->GetLeftAxis(), c.Left.Min, c.Left.Max);
        ExpectRange(Chart->GetRightAxis(), c.Left.Min, c.Left.Max);
        ExpectRange(Chart->GetBottomAxis(), 0, 100);
        EXPECT_TRUE(Chart->GetUnzoomedState()); // the wheel saves no scales
        EXPECT_LE(Chart->Invalidates, 1);
    }
}

// The wheel by the real wheel keeps every range drawable. It shifted by 3
// percent of the range: a logarithmic 1..1000 one notch up went to
// -28.97..970.03 (a negative minimum), an axis over the whole doubles to
// an infinite range. A logarithmic axis now moves by 3 percent of its
// decades where the shift leaves no drawable range; a linear one as far as
// the doubles reach.
class ChartWheelRealDisplayTest : public ChartMouse {
protected:
    // The form on the real display with the chart focused (the wheel goes
    // to the focused window).
    TRealDisplay& ShowOnDisplay()
    {
        Display = std::make_unique<TRealDisplay>(Harness);
        Display->ShowForm(Form.get());
        Chart->SetFocus();
        return *Display;
    }
    std::unique_ptr<TRealDisplay> Display;
};

TEST_F(ChartWheelRealDisplayTest, WheelKeepsExtremeAndLogarithmicRangesDrawable)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const double largest = std::numeric_limits<double>::max();
    TChartAxis* left = Chart->GetLeftAxis();
    TRealDisplay& display = ShowOnDisplay();
    const auto expectDrawable = [&](const char* Name) {
        SCOPED_TRACE(Name);
        for (TChartAxis* axis : {left, Chart->GetRightAxis()}) {
            EXPECT_TRUE(std::isfinite(axis->GetMinimum())) << axis->GetMinimum();
            EXPECT_TRUE(std::isfinite(axis->GetMaximum())) << axis->GetMaximum();
            EXPECT_LT(axis->GetMinimum(), axis->GetMaximum());
        }
    };

    for (const TRange range : {TRange{-largest, largest}, TRange{0, largest}, TRange{-largest, 0}})
        for (const Integer notches : {1, -1}) {
            for (TChartAxis* axis : Axes())
                axis->SetMinMax(range.Min, range.Max);
            display.Pump(50);
            display.Wheel(Chart, {200, 150}, notches);
            expectDrawable(notches > 0 ? "linear, up" : "linear, down");
        }

    for (TChartAxis* axis : Axes())
        axis->SetMinMax(1, 1000);
    left->SetLogarithmic(true);
    display.Pump(50);
    display.Wheel(Chart, {200, 150}, 1);
    expectDrawable("logarithmic, up");
    EXPECT_GT(left->GetMinimum(), 0);
    EXPECT_NEAR(std::log10(left->GetMinimum()), -0.09, 1e-9) << "3 percent of 3 decades";
    EXPECT_NEAR(std::log10(left->GetMaximum() / left->GetMinimum()), 3, 1e-9)
        << "the decades stay as many";
    ExpectRange(Chart->GetRightAxis(), -28.97, 970.03); // linear: shifted as before
}

// Ranges wider than about 6e307: the wheel's step of 3 percent overflowed
// (range times 3) and the wheel did nothing. Each notch moves the axis by 3
// percent of its range, as far as the doubles reach.
TEST_F(ChartWheelRealDisplayTest, WheelMovesRangesNearTheLargestDouble)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const double largest = std::numeric_limits<double>::max();
    TChartAxis* left = Chart->GetLeftAxis();
    TRealDisplay& display = ShowOnDisplay();
    struct Case {
        const char* Name;
        TRange Range;
        Integer Notches; // one up shifts down, as on an ordinary range
        bool Logarithmic;
    };
    const Case cases[] = {
        {"0..1e308 up", {0, 1e308}, 1, false},
        {"0..1e308 down", {0, 1e308}, -1, false},
        {"-1e308..1e308 up", {-1e308, 1e308}, 1, false},
        {"-1e308..1e308 down", {-1e308, 1e308}, -1, false},
        {"1e308..largest, away from the end", {1e308, largest}, 1, false},
        {"-largest..-1e308, away from the end", {-largest, -1e308}, -1, false},
        {"logarithmic 5e-324..1e308 down", {5e-324, 1e308}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        left->SetLogarithmic(false);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(c.Range.Min, c.Range.Max);
        left->SetLogarithmic(c.Logarithmic);
        display.Pump(50);
        display.Wheel(Chart, {200, 150}, c.Notches);
        const long double step = (static_cast<long double>(c.Range.Max) - c.Range.Min) * 0.03L *
                                 (c.Notches > 0 ? -1 : 1);
        const double tolerance = static_cast<double>(std::fabs(step)) * 1e-9;
        EXPECT_NEAR(left->GetMinimum(), static_cast<double>(c.Range.Min + step), tolerance);
        EXPECT_NEAR(left->GetMaximum(), static_cast<double>(c.Range.Max + step), tolerance);
    }
}

TEST_F(ChartMouse, ZoomPercentTakesOffOrAddsAtEachEnd)
{
    struct Case {
        const char* Name;
        double Percent;
        TRange Want;
        Integer Zooms;
    };
    const Case cases[] = {
        {"in by 10 %", 110, {10, 90}, 1},
        {"out by 10 %", 90, {-10, 110}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(0, 100);
        Harness.ProcessMessages();
        Zooms = 0;
        Chart->ZoomPercent(c.Percent);
        for (TChartAxis* axis : Axes())
            ExpectRange(axis, c.Want.Min, c.Want.Max);
        EXPECT_EQ(Zooms, c.Zooms);
    }
}

// Over the whole doubles the range's share overflowed: the axes became
// infinite. A zoom in takes its share of the range; a zoom out stops at the
// ends of the doubles.
TEST_F(ChartMouse, ZoomPercentOverTheWholeDoubles)
{
    const double largest = std::numeric_limits<double>::max();
    const struct {
        double Percent;
        TRange Want;
    } cases[] = {{110, {-0.8 * largest, 0.8 * largest}}, {90, {-largest, largest}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Percent);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(-largest, largest);
        Harness.ProcessMessages();
        ASSERT_NO_THROW(Chart->ZoomPercent(c.Percent));
        for (TChartAxis* axis : Axes()) {
            EXPECT_NEAR(axis->GetMinimum(), c.Want.Min, largest * 1e-9);
            EXPECT_NEAR(axis->GetMaximum(), c.Want.Max, largest * 1e-9);
        }
    }
}

// On a logarithmic axis a zoom out moved the minimum by a share of the
// values, below 0 (1e-300 .. 1e300 at 90 % became -1e299 .. 1.1e300): it
// moves by a share of the decades, within the positive doubles.
TEST_F(ChartMouse, ZoomPercentOnALogarithmicAxisMovesByDecades)
{
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const struct {
        TRange From;
        double Percent;
        TRange Want;
    } cases[] = {
        {{1, 1e6}, 90, {std::pow(10, -0.6), std::pow(10, 6.6)}},
        {{1, 1e6}, 110, {std::pow(10, 0.6), std::pow(10, 5.4)}},
        {{1e-300, 1e300}, 90, {smallest, largest}},
        {{1e-300, 1e300}, 110, {1e-240, 1e240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.From.Max) + " at " + std::to_string(c.Percent));
        for (TChartAxis* axis : Axes()) {
            axis->SetMinMax(c.From.Min, c.From.Max);
            axis->SetLogarithmic(true);
        }
        Harness.ProcessMessages();
        Chart->ZoomPercent(c.Percent);
        for (TChartAxis* axis : Axes()) {
            EXPECT_NEAR(axis->GetMinimum(), c.Want.Min, c.Want.Min * 1e-6);
            EXPECT_NEAR(axis->GetMaximum(), c.Want.Max, c.Want.Max * 1e-6);
            EXPECT_GT(axis->GetMinimum(), 0);
        }
        Chart->UndoZoom();
    }
}

TEST_F(ChartMouse, ZoomPercentOf150OrMoreLeavesAxesAndFiresNothing)
{
    for (double percent : {150.0, 200.0, 300.0}) {
        Chart->ZoomPercent(percent);
        for (TChartAxis* axis : Axes())
            ExpectRange(axis, 0, 100);
    }
    EXPECT_EQ(Zooms, 0);
    EXPECT_TRUE(Chart->GetUnzoomedState());
}

TEST_F(ChartMouse, MouseDownRunsListenersToolsHitTestEventsThenZoom)
{
    struct Case {
        const char* Name;
        bool ToolCancels;
        bool EventKeepsCancel;
        std::vector<String> Want;
    };
    const Case cases[] = {
        {"all the way", false, false, {"listener", "tool", "hit test", "event", "zoom"}},
        {"tool cancels", true, false, {"listener", "tool"}},
        {"event handles", false, true, {"listener", "tool", "hit test", "event"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<String> log;
        TLoggedListener listener(log);
        Chart->GetListeners()->Add(&listener);
        TLoggedTool tool(Form.get());
        tool.SetParentChart(Chart);
        tool.Log = &log;
        tool.Cancel = c.ToolCancels;
        Series->Log = &log;
        // The hit test asks a series only when someone listens to its clicks.
        Chart->OnClickSeries = TChartClickSeries(
            [](TCustomChart*, TChartSeries*, Integer, TMouseButton, TShiftState, Integer, Integer) {});
        Chart->OnClickBackground = TChartClick([&](TCustomChart*, TMouseButton, TShiftState,
                                                   Integer, Integer) {
            log.push_back("event");
            Chart->SetCancelMouse(c.EventKeepsCancel);
        });
        Harness.MouseDown(Chart, TPoint{150, 120});
        if (Chart->GetZoom()->Active)
            log.push_back("zoom");
        Harness.MouseUp(Chart, TPoint{150, 120});
        Chart->RemoveListener(&listener);
        Series->Log = nullptr;
        EXPECT_EQ(log, c.Want);
        EXPECT_FALSE(Chart->GetCancelMouse());
    }
}

TEST_F(ChartMouse, ClickOnNothingIsNoPartAndStillABackgroundClick)
{
    Integer background = 0;
    Chart->OnClickBackground =
        TChartClick([&](TCustomChart*, TMouseButton, TShiftState, Integer, Integer) {
            ++background;
        });
    EXPECT_EQ(Chart->CalcClickedPart(TPoint{2, 2}).Part, cpNone);
    EXPECT_EQ(Chart->CalcClickedPart(TPoint{150, 120}).Part, cpChartRect);
    Harness.Click(Chart, TPoint{2, 2});
    EXPECT_EQ(background, 1);
}

TEST_F(ChartMouse, MovesQueueNoPaintUnlessAScrollOrZoomStep)
{
    Harness.ProcessMessages();
    Chart->Invalidates = 0;
    Integer drawings = 0;
    Chart->OnAfterDraw = TNotifyEvent([&](TObject*) { ++drawings; });
    Harness.MouseMove(Chart, TPoint{150, 120});
    Harness.MouseMove(Chart, TPoint{160, 130});
    EXPECT_EQ(Chart->Invalidates, 0);

    // A moving zoom rectangle redraws no chart.
    Harness.MouseDown(Chart, TPoint{100, 100});
    for (Integer x = 110; x < 200; x += 10)
        Harness.MouseMove(Chart, TPoint{x, 150}, TShiftState{ssLeft});
    EXPECT_EQ(Chart->Invalidates, 0);
    EXPECT_EQ(drawings, 0);
    Harness.MouseUp(Chart, TPoint{200, 150});
    EXPECT_EQ(Chart->Invalidates, 1);
    EXPECT_EQ(Chart->GetCanvas3D()->GetPen()->GetMode(), pmCopy);
}

} // namespace

namespace {

// Pixels where two pictures of one size differ.
Integer DifferentPixels(TBitmap* A, TBitmap* B)
{
    Integer count = 0;
    for (Integer y = 0; y < A->GetHeight(); ++y)
        for (Integer x = 0; x < A->GetWidth(); ++x)
            count += A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y);
    return count;
}

TEST_F(ChartMouse, MovedZoomBandIsTheRectangleAPaintDraws)
{
    const struct {
        const char* Case;
        TPenStyle Style;
        std::vector<TPoint> Moves;
    } cases[] = {
        {"right and down", psSolid, {{140, 130}, {147, 135}, {300, 250}, {301, 251}}},
        {"round the corner", psSolid, {{180, 60}, {40, 70}, {30, 200}, {250, 220}}},
        {"along one edge", psSolid, {{200, 140}, {200, 150}, {210, 150}, {100, 150}}},
        {"thin and back", psSolid, {{101, 200}, {102, 201}, {160, 130}, {160, 101}}},
        {"dashed", psDash, {{140, 130}, {40, 70}, {250, 220}}},
    };
    Chart->SetColor(clNavy);
    Chart->GetZoom()->GetPen()->SetColor(clYellow);
    for (const auto& c : cases) {
        Chart->GetZoom()->GetPen()->SetStyle(c.Style);
        Chart->Repaint();
        Harness.MouseDown(Chart, TPoint{100, 100});
        for (const TPoint& p : c.Moves)
            Harness.MouseMove(Chart, p, TShiftState{ssLeft});
        auto moved = Harness.Capture(Chart);
        Chart->Repaint(); // the band drawn by the paint, at the same corners
        auto painted = Harness.Capture(Chart);
        EXPECT_EQ(DifferentPixels(moved.get(), painted.get()), 0) << c.Case;
        Harness.MouseUp(Chart, TPoint{90, 90}); // backwards: undo, no zoom
    }
}

// The same chart on a real display: a right drag by the real pointer, 100
// pixels across and 50 down or up in 8 moves, scrolls each axis by what the
// pointer moved. Left or up ran away from the pointer, 1.7 to 1.8 times as
// far.
class ChartMouseRealDisplayTest : public ChartMouse {};

TEST_F(ChartMouseRealDisplayTest, DragScrollFollowsThePointerInFourDirections)
{
    STATION_REQUIRE_REAL_DISPLAY();
    struct Case {
        const char* Name;
        TPoint From, To;
    };
    const Case cases[] = {
        {"left and up", {300, 200}, {200, 150}},
        {"right and down", {200, 150}, {300, 200}},
        {"left and down", {300, 150}, {200, 200}},
        {"right and up", {200, 200}, {300, 150}},
    };
    TChartAxis* bottom = Chart->GetBottomAxis();
    TChartAxis* left = Chart->GetLeftAxis();
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (TChartAxis* axis : Axes())
            axis->SetMinMax(0, 100);
        display.Pump(50);
        const double dx = bottom->CalcPosPoint(c.From.X) - bottom->CalcPosPoint(c.To.X);
        const double dy = left->CalcPosPoint(c.From.Y) - left->CalcPosPoint(c.To.Y);
        // Within two pixels, as for the harness's drag: a paint between the
        // moves may lay the axes out anew for their new labels.
        const double pixelX = 100.0 / bottom->GetPixelLength();
        const double pixelY = 100.0 / left->GetPixelLength();
        display.Drag(Chart, c.From, c.To, mbRight, 8);
        EXPECT_NEAR(bottom->GetMinimum(), dx, 2 * pixelX);
        EXPECT_NEAR(bottom->GetMaximum(), 100 + dx, 2 * pixelX);
        EXPECT_NEAR(left->GetMinimum(), dy, 2 * pixelY);
        EXPECT_NEAR(left->GetMaximum(), 100 + dy, 2 * pixelY);
    }
}

// A scroll drag keeps every range drawable. An axis over the whole doubles
// turned into NaN..NaN (a blank chart until undo); a logarithmic 1..1000
// dragged 150 pixels up got -404..594 (a flat line). The logarithmic axis
// now moves by a ratio: the value under the pointer follows it.
TEST_F(ChartMouseRealDisplayTest, DragScrollKeepsExtremeAndLogarithmicRangesDrawable)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const double largest = std::numeric_limits<double>::max();
    TChartAxis* left = Chart->GetLeftAxis();
    TRealDisplay display(Harness);
    display.ShowForm(Form.get());

    for (TChartAxis* axis : Axes())
        axis->SetMinMax(-largest, largest);
    display.Pump(50);
    display.Drag(Chart, {200, 150}, {300, 200}, mbRight, 8);
    for (TChartAxis* axis : Axes()) {
        EXPECT_TRUE(std::isfinite(axis->GetMinimum())) << axis->GetMinimum();
        EXPECT_TRUE(std::isfinite(axis->GetMaximum())) << axis->GetMaximum();
        EXPECT_LT(axis->GetMinimum(), axis->GetMaximum());
    }
    EXPECT_EQ(display.ScreenDifference(Chart), 0);

    for (TChartAxis* axis : Axes())
        axis->SetMinMax(1, 1000);
    left->SetLogarithmic(true);
    display.Pump(50);
    const TPoint from{200, 220};
    const TPoint to{200, 70};
    const double underPointer = std::log10(left->CalcPosPoint(from.Y));
    const double decadePixel = 3.0 / left->GetPixelLength();
    display.Drag(Chart, from, to, mbRight, 8);
    EXPECT_GT(left->GetMinimum(), 0);
    EXPECT_LT(left->GetMinimum(), left->GetMaximum());
    EXPECT_NEAR(std::log10(left->GetMaximum() / left->GetMinimum()), 3, 1e-9)
        << "the decades stay as many";
    EXPECT_NEAR(std::log10(left->CalcPosPoint(to.Y)), underPointer, 2 * decadePixel);
    EXPECT_EQ(display.ScreenDifference(Chart), 0);
}

} // namespace
