// The axis panel's drawing order, told by a chart control of its own whose
// furniture, tool, events and series all write into one log; and the
// drawing itself, in 2D and 3D, saved as pictures.

#include "EngineTestSupport.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// Writes each chart event it is told of into a log it does not own. ChartEvent uses Log without a
// check, so Log must be set before the tool joins a panel.
class TLogTool : public TTeeCustomTool {
    STATION_CLASS(TLogTool, TTeeCustomTool)

public:
    using TTeeCustomTool::TTeeCustomTool;
    void ChartEvent(TChartToolEvent Event) override
    {
        // The event's value is the index here, so the texts must stand in the order of
        // TChartToolEvent; a new or moved enumerator needs the same change in this table.
        static const char* const names[] = {"tool after draw",  "tool before series",
                                            "tool before draw", "tool before axes",
                                            "tool after series", "tool mouse leave"};
        Log->push_back(names[Event]);
    }
    TLog* Log = nullptr;
};

// Bars as cubes from 0 to the value, 24 pixels wide, with room at the ends.
class TLogBarSeries : public TChartSeries {
    STATION_CLASS(TLogBarSeries, TChartSeries)

public:
    using TChartSeries::TChartSeries;
    void DoBeforeDrawChart() override { Note("before chart"); }
    void DoBeforeDrawValues() override
    {
        Note("before values");
        TChartSeries::DoBeforeDrawValues();
    }
    // The index is noted before the check for Throws, so a value that raises still shows in the
    // log. The bar is centred on the value's x position and reaches 12 pixels to each side.
    void DrawValue(Integer ValueIndex) override
    {
        Note(std::to_string(ValueIndex));
        if (ValueIndex == Throws)
            throw Exception("a value that cannot be drawn");
        TCanvas3D* canvas = GetParentChart()->GetCanvas3D();
        const Integer x = CalcXPos(ValueIndex);
        canvas->AssignVisiblePenColor(GetPen(), clBlack);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(GetValueColor(ValueIndex));
        const Integer top = CalcYPos(ValueIndex);
        // The base is the position of the value 0, not the bottom of the chart. DrawnLog and the
        // picture test fix the left axis' minimum at 0 to keep that base within the axis.
        const Integer bottom = CalcYPosValue(0);
        // In 3D the cube fills the series' own depth slot, from its start Z to its end Z, so two
        // series in different slots do not cut into each other.
        if (GetParentChart()->GetView3D())
            canvas->Cube(x - 12, x + 12, top, bottom, GetStartZ(), GetEndZ(), true);
        else
            canvas->Rectangle(TRect{x - 12, top, x + 12, bottom});
    }
    void DrawMarks() override
    {
        Note("marks");
        TChartSeries::DrawMarks();
    }
    void DoAfterDrawValues() override
    {
        Note("after values");
        TChartSeries::DoAfterDrawValues();
    }
    void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override
    {
        // Half a bar is 12 pixels, so a margin of 16 keeps the first and last bars whole with 4
        // pixels to spare.
        LeftMargin = RightMargin = 16;
    }
    // Puts the series' name before the step, which tells A's entries from B's in the shared log.
    // Without a log it does nothing.
    void Note(const std::string& What)
    {
        if (Log)
            Log->push_back(GetName() + " " + What);
    }
    TLog* Log = nullptr;
    // The index of the value whose drawing raises; -1 matches no index, so by default nothing
    // raises.
    Integer Throws = -1;
};

// A chart control of the simplest kind: a title above, a back wall in 3D.
class TLogPanel : public TCustomAxisPanel {
    STATION_CLASS(TLogPanel, TCustomAxisPanel)

public:
    // The handlers write straight into this panel's own log, between the entries of the overridden
    // methods, the tool and the series. That one sequence is what the order tests compare.
    explicit TLogPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner)
    {
        SetBevelOuter(bvNone);
        SetColor(clWhite);
        OnBeforeDrawChart = [this](TObject*) { Log.push_back("before chart event"); };
        OnBeforeDrawAxes = [this](TObject*) { Log.push_back("before axes event"); };
        OnBeforeDrawSeries = [this](TObject*) { Log.push_back("before series event"); };
        OnAfterDraw = [this](TObject*) { Log.push_back("after draw event"); };
    }
    void PanelPaint(const TRect& R) override
    {
        Log.push_back("background");
        TCustomAxisPanel::PanelPaint(R);
    }
    // Called twice in a drawing, before and after the series. Only the first call draws the title
    // and lowers the chart rectangle's top by 20 pixels; doing so again after the series would
    // leave a rectangle that no longer fits what was drawn.
    void DrawTitlesAndLegend(bool BeforeSeries) override
    {
        Log.push_back(BeforeSeries ? "titles before" : "titles after");
        if (!BeforeSeries)
            return;
        TCanvas3D* canvas = GetCanvas3D();
        canvas->GetFont()->SetColor(clNavy);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->SetBackMode(cbmTransparent);
        canvas->TextOut(GetChartRect().Left + 4, GetChartRect().Top + 2, "Axis panel");
        TRect r = GetChartRect();
        r.Top += 20;
        SetChartRect(r);
    }
    // Takes the room for the depth from the right and the top. CalcSize3DWalls has to come first,
    // because it sets the 3D width and height used here, and ReCalcWidthHeight has to follow the
    // new rectangle so that the chart's sizes agree with it.
    void CalcWallsRect() override
    {
        Log.push_back("walls rect");
        CalcSize3DWalls();
        TRect r = GetChartRect();
        r.Right -= GetWidth3D();
        r.Top += GetHeight3D();
        SetChartRect(r);
        ReCalcWidthHeight();
        // Kept before the axes take room for their labels, so a test can compare it with the final
        // chart rectangle.
        WallsRect = r;
    }
    Integer CalcWallSize(TChartAxis*) override { return 0; }
    void DrawWalls() override
    {
        Log.push_back("walls");
        // The step is logged before this check, so "walls" appears in a flat drawing too, although
        // nothing is painted.
        if (!GetView3D())
            return;
        TCanvas3D* canvas = GetCanvas3D();
        canvas->GetPen()->SetColor(clGray);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(RGB(235, 235, 245));
        // Placed at the full 3D width, the far end of the depth, so that the series stand in front
        // of it.
        canvas->RectangleWithZ(GetChartRect(), GetWidth3D());
    }
    // A colour is free when no series in the panel has it; the flag and the series passed in play
    // no part. With no series, every colour is free.
    bool IsFreeSeriesColor(TColor Color, bool, TChartSeries*) override
    {
        for (Integer i = 0; i < SeriesCount(); ++i)
            if (GetSeries(i)->GetSeriesColor() == Color)
                return false;
        return true;
    }
    // Draws at once into a bitmap that is then dropped, so the log can be taken without showing
    // the form, and an exception from a series reaches the caller directly.
    void DrawOnBitmap()
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(GetWidth(), GetHeight());
        Draw(bitmap.GetCanvas(), TRect{0, 0, GetWidth(), GetHeight()});
    }

    TLog Log;
    TRect WallsRect;
};

// The form owns the panel, the tool and the series, so deleting it in TearDown frees them all. The
// series and the tool hold pointers to the panel's log.
class AxisPanelDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 460, 340);
        Panel = new TLogPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 440, 300);
        Panel->SetView3D(false);
        Tool = new TLogTool(Form);
        Tool->Log = &Panel->Log;
        Panel->GetTools()->Add(Tool);
        // A is added before B, and the expected logs and depth slots rest on that order.
        A = AddBars("A", {30, 70, 50}, clRed);
        B = AddBars("B", {60, 20, 80}, clBlue);
    }
    void TearDown() override { delete Form; }

    TLogBarSeries* AddBars(const char* Name, const std::vector<double>& Values, TColor Color)
    {
        auto* series = new TLogBarSeries(Form);
        series->SetName(Name);
        // Set before the series joins the panel, so that nothing the panel makes it do goes
        // unlogged.
        series->Log = &Panel->Log;
        Panel->AddSeries(series);
        for (double v : Values)
            series->AddY(v);
        series->SetSeriesColor(Color);
        return series;
    }
    // The log of one drawing.
    TLog DrawnLog()
    {
        Panel->GetLeftAxis()->SetAutomaticMinimum(false);
        Panel->GetLeftAxis()->SetMinimum(0);
        // Cleared just before drawing, so that entries from an earlier drawing or repaint do not
        // count. The caller gets a copy, which later drawings leave alone.
        Panel->Log.clear();
        Panel->DrawOnBitmap();
        return Panel->Log;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TLogPanel* Panel = nullptr;
    TLogTool* Tool = nullptr;
    TLogBarSeries* A = nullptr;
    TLogBarSeries* B = nullptr;
};

// Five entries for each series, with no marks among them. The rotation by 5 in the first test
// relies on this length.
const TLog SeriesInOrder = {
    "A before values", "A 0", "A 1", "A 2", "A after values",
    "B before values", "B 0", "B 1", "B 2", "B after values",
};

TLog Joined(std::initializer_list<TLog> Parts)
{
    TLog all;
    for (const TLog& part : Parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST_F(AxisPanelDrawing, StepsComeInTheirOrder)
{
    const TLog start = {"background",     "tool before draw", "before chart event",
                        "A before chart", "B before chart",   "titles before",
                        "walls rect",     "walls"};
    const TLog end = {"titles after", "tool after draw", "after draw event"};
    const TLog axes = {"tool before axes", "before axes event"};
    const TLog series = {"tool before series", "before series event"};
    TLog reversed = SeriesInOrder;
    // Moves A's five entries behind B's: the series change places, but the values within each
    // still run 0, 1, 2.
    std::rotate(reversed.begin(), reversed.begin() + 5, reversed.end());
    struct Case {
        const char* Name;
        std::function<void(TLogPanel*)> Set;
        TLog Expected;
    };
    // Each case gives the whole log, so an extra, missing or moved step fails. Hiding the axes
    // drops "before axes event" but keeps "tool before axes"; axes in front move both entries
    // behind "tool after series".
    const Case cases[] = {
        {"axes behind the series", [](TLogPanel*) {},
         Joined({start, axes, series, SeriesInOrder, {"tool after series"}, end})},
        {"axes in front", [](TLogPanel* p) { p->SetAxisBehind(false); },
         Joined({start, series, SeriesInOrder, {"tool after series"}, axes, end})},
        {"no axes: the tools are still told", [](TLogPanel* p) { p->SetAxisVisible(false); },
         Joined({start, {"tool before axes"}, series, SeriesInOrder, {"tool after series"}, end})},
        {"inverted depth axis: last series first",
         [](TLogPanel* p) { p->GetDepthAxis()->SetInverted(true); },
         Joined({start, axes, series, reversed, {"tool after series"}, end})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts back the three settings the cases change, so that no case depends on the one
        // before.
        Panel->SetAxisBehind(true);
        Panel->SetAxisVisible(true);
        Panel->GetDepthAxis()->SetInverted(false);
        c.Set(Panel);
        EXPECT_EQ(DrawnLog(), c.Expected);
    }
}

TEST_F(AxisPanelDrawing, HiddenAxesLeaveTheChartRectangle)
{
    DrawnLog();
    const TRect withAxes = Panel->GetChartRect();
    EXPECT_GT(withAxes.Left, Panel->WallsRect.Left) << "the left axis' labels took room";
    EXPECT_LT(withAxes.Bottom, Panel->WallsRect.Bottom);
    Panel->SetAxisVisible(false);
    // The second drawing also works out WallsRect afresh, so the two rectangles compared next
    // belong to the same pass.
    DrawnLog();
    EXPECT_EQ(Panel->GetChartRect(), Panel->WallsRect);
    for (Integer i = 0; i < Panel->GetAxes()->Count(); ++i)
        EXPECT_FALSE(Panel->IsAxisVisible(Panel->GetAxes()->Get(i))) << i;
}

TEST_F(AxisPanelDrawing, SeriesSharingADepthSlotInterleaveTheirValues)
{
    Panel->SetView3D(true);
    A->SetZOrder(0);
    B->SetZOrder(0);
    A->GetMarks()->SetVisible(true);
    B->GetMarks()->SetVisible(true);
    const TLog log = DrawnLog();
    const auto from = std::find(log.begin(), log.end(), "before series event");
    ASSERT_NE(from, log.end());
    // Cuts out only what lies between the event before the series and the tool's notice after
    // them; the other steps are covered by the order test.
    const TLog drawn(from + 1, std::find(from, log.end(), "tool after series"));
    // In a shared slot all series prepare first, then the values go by index across the series: A
    // 0, B 0, A 1 and so on. Marks and the closing step follow series by series.
    const TLog expected = {"A before values", "B before values", "A 0", "B 0", "A 1",
                           "B 1",             "A 2",             "B 2", "A marks",
                           "A after values",  "B marks",         "B after values"};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(Panel->GetMaxZOrder(), 0);

    // Slots of their own: the first series, drawn first, takes the back one
    // so that the later ones cover it.
    A->SetZOrder(-1);
    // With -1 the panel hands out the slots itself. Two series get orders 0 and 1, so the depth is
    // two series widths: A starts one width in, and B starts at 0.
    B->SetZOrder(-1);
    DrawnLog();
    EXPECT_EQ(Panel->GetMaxZOrder(), 1);
    EXPECT_EQ(A->GetStartZ(), Panel->GetSeriesWidth3D());
    EXPECT_EQ(B->GetStartZ(), 0);
    EXPECT_EQ(Panel->GetWidth3D(), 2 * Panel->GetSeriesWidth3D());
}

TEST_F(AxisPanelDrawing, RepaintsComeBackWhenAValueRaises)
{
    Form->Show();
    Harness.ProcessMessages();
    ASSERT_TRUE(Panel->GetAutoRepaint());
    // The second of A's values raises, so the drawing is left halfway, with the series' closing
    // steps still to come.
    A->Throws = 1;
    EXPECT_THROW(DrawnLog(), Exception);
    EXPECT_TRUE(Panel->GetAutoRepaint());
    // Must be undone before messages are processed, or the repaint awaited below would raise as
    // well.
    A->Throws = -1;
    Panel->Log.clear();
    // Any change that asks for a repaint would do. Were AutoRepaint still off after the exception,
    // the log would stay empty.
    Panel->SetClipPoints(false);
    Harness.ProcessMessages();
    ASSERT_FALSE(Panel->Log.empty()) << "the change repainted";
    EXPECT_EQ(Panel->Log.front(), "background");
}

TEST_F(AxisPanelDrawing, PicturesIn2DAnd3D)
{
    Panel->GetLeftAxis()->SetAutomaticMinimum(false);
    Panel->GetLeftAxis()->SetMinimum(0);
    Panel->GetGradient()->SetVisible(true);
    Panel->GetGradient()->SetStartColor(RGB(255, 255, 255));
    Panel->GetGradient()->SetEndColor(RGB(205, 215, 235));
    A->GetMarks()->SetVisible(true);
    Form->Show();
    Harness.ProcessMessages();
    Harness.SaveCapture(Panel, EngineCaptureName("axis-panel-2d.png"));
    // Taken before the switch to 3D, as a later capture would show the panel in its new state.
    auto flat = Harness.Capture(Panel);
    Panel->SetView3D(true);
    Panel->GetView3DOptions()->SetOrthoAngle(40);
    Harness.ProcessMessages();
    Harness.SaveCapture(Panel, EngineCaptureName("axis-panel-3d.png"));
    auto deep = Harness.Capture(Panel);
    // Counts exact matches only, so blended or shaded pixels are left out. The comparison adds 1
    // or 0 to the sum.
    const auto count = [](TBitmap* Bitmap, TColor Color) {
        Integer n = 0;
        for (Integer y = 0; y < Bitmap->GetHeight(); ++y)
            for (Integer x = 0; x < Bitmap->GetWidth(); ++x)
                n += Bitmap->GetCanvas()->GetPixel(x, y) == Color;
        return n;
    };
    // Three bars of 24 pixels each way, well over a hundred pixels each.
    EXPECT_GT(count(flat.get(), clRed), 3 * 24 * 10);
    // The bound is 720 pixels: three bars 24 wide, each at least 10 high on average. It shows that
    // the bars were painted without fixing their exact height.
    EXPECT_GT(count(flat.get(), clBlue), 3 * 24 * 10);
    EXPECT_GT(count(deep.get(), clRed), 3 * 24 * 10);
    EXPECT_GT(count(deep.get(), RGB(235, 235, 245)), 1000) << "the back wall";
}
