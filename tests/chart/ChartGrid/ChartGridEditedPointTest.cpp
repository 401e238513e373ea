// The chart data grid's edit stays on the point it began on: a pie that
// sorts itself as it draws, the navigator's buttons pressed while the
// editor is open, and the label column shared by several series. Each case
// runs through the harness and, as ...RealDisplayTest, with real keys and
// clicks on a real display; each checks every point of every series
// (value, label, colour and place), not only the edited one.

#include "chart/Chart.h"
#include "chart/ChartDataGrid.h"
#include "chart/Series.h"
#include "chart/TeEngine.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Graphics.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// One point as a user sees it: its place is its index in the series.
struct TPointState {
    double X = 0, Y = 0;
    String Label;
    TColor Color = clDefault; // the point's own colour, clNone when null
    bool operator==(const TPointState&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TPointState& P)
{
    return Out << "{" << P.X << ", " << P.Y << ", \"" << P.Label << "\", " << P.Color << "}";
}

// Every point in order, and how many labels the series keeps (a series
// without labels must not gain empty ones: the label column would show
// its empty texts instead of another series' labels).
struct TSeriesState {
    std::vector<TPointState> Points;
    Integer Labels = 0;
    bool operator==(const TSeriesState&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TSeriesState& S)
{
    Out << S.Labels << " labels:";
    for (const TPointState& p : S.Points)
        Out << " " << p;
    return Out;
}

TSeriesState StateOf(TChartSeries* Series)
{
    TSeriesState state;
    for (Integer i = 0; i < Series->Count(); ++i)
        state.Points.push_back({Series->GetXValues()->GetValue(i),
                                Series->GetYValues()->GetValue(i), Series->GetXLabel(i),
                                Series->InternalColor(i)});
    state.Labels = Series->GetLabels().Count();
    return state;
}

class ChartGridEditedPoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 720, 380);
        Form->SetClientWidth(700);
        Form->SetClientHeight(345);
        MakeChart();
        Nav = new TChartGridNavigator(Form.get());
        Nav->SetParent(Form.get());
        Nav->SetBounds(310, 310, 270, 25);
        MakeGrid();
        // The program's own button, which takes no focus from the editor.
        ProgramButton = new TSpeedButton(Form.get());
        ProgramButton->SetParent(Form.get());
        ProgramButton->SetBounds(600, 310, 90, 25);
        ProgramButton->OnClick = [this](TObject*) {
            if (ProgramAction)
                ProgramAction();
        };
        Form->Show();
        Grid->SetFocus();
    }
    void MakeChart()
    {
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, 300, 300);
        Chart->OnAfterDraw = [this](TObject*) { ++Draws; };
    }
    void MakeGrid()
    {
        Grid = new TChartGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(310, 0, 380, 300);
        Nav->SetGrid(Grid);
    }
    TChartSeries* AddSeries(TChartSeries* Series, const std::vector<double>& Values,
                            const std::vector<String>& Labels = {},
                            const std::vector<TColor>& Colors = {})
    {
        Series->SetParentChart(Chart);
        for (std::size_t i = 0; i < Values.size(); ++i)
            Series->Add(Values[i], i < Labels.size() ? Labels[i] : String(),
                        i < Colors.size() ? Colors[i] : clDefault);
        return Series;
    }
    TChartSeries* AddLine(const std::vector<double>& Values, const std::vector<String>& Labels = {},
                          const std::vector<TColor>& Colors = {})
    {
        return AddSeries(new TLineSeries(Form.get()), Values, Labels, Colors);
    }

    // Input through the harness, or through the X server once the form is
    // shown on the real display.
    void UseRealDisplay()
    {
        Display = std::make_unique<TRealDisplay>(Harness);
        Display->ShowForm(Form.get());
    }
    void Key(Word K, TShiftState Shift = {})
    {
        if (Display)
            Display->Key(K, Shift);
        else
            Harness.Key(K, Shift);
    }
    void Type(const String& Text)
    {
        if (Display)
            Display->Type(Text);
        else
            Harness.Type(Text);
    }
    void Click(TControl* Control, TPoint Pos)
    {
        if (Display) {
            Display->Click(Control, Pos);
            Display->Pump(600); // no double click with the next one
        } else {
            Harness.Advance(1000);
            Harness.Click(Control, Pos);
        }
    }
    void ClickCell(Integer ACol, Integer ARow)
    {
        const TRect r = Grid->CellRect(ACol, ARow);
        Click(Grid, {r.Left + 5, r.Top + 5});
    }
    void ClickButton(TTeeNavigateBtn Button) { Click(Nav->GetButton(Button), {5, 5}); }
    // The program acts as its button is clicked.
    void ProgramDoes(std::function<void()> Action)
    {
        ProgramAction = std::move(Action);
        Click(ProgramButton, {5, 5});
        ProgramAction = nullptr;
    }
    // The chart draws itself: a pie sorts its points as it does.
    void DrawChart()
    {
        if (!Display) {
            Harness.Capture(Chart);
            return;
        }
        const Integer before = Draws;
        Chart->Invalidate();
        Display->WaitUntil([&] { return Draws > before; });
    }
    // Each key typed alone, the chart drawn after it, as a user types.
    void TypeDrawing(const String& Text)
    {
        for (const char c : Text) {
            Type(String(1, c));
            DrawChart();
        }
    }
    // The grid as the screen (or, through the harness, its window) shows
    // it, once its paints are done.
    std::unique_ptr<TBitmap> ShownGrid()
    {
        if (!Display) {
            Harness.ProcessMessages();
            return Harness.Capture(Grid);
        }
        Display->WaitForStillScreen(Grid);
        return Display->GrabWindow(Grid);
    }
    // The grid shows what it draws now: no cell is left with a text from
    // before the points moved (a grid painted whole again looks the same).
    void ExpectGridUpToDate()
    {
        if (Display) {
            EXPECT_EQ(Display->ScreenDifference(Grid), 0);
        }
        const auto shown = ShownGrid();
        Grid->Invalidate();
        const auto now = ShownGrid();
        Integer apart = 0;
        for (Integer y = 0; y < now->GetHeight(); ++y)
            for (Integer x = 0; x < now->GetWidth(); ++x)
                apart += shown->GetCanvas()->GetPixel(x, y) != now->GetCanvas()->GetPixel(x, y);
        EXPECT_EQ(apart, 0) << "pixels shown from an older drawing of the grid";
    }
    Integer RowOf(Integer ACol, const String& Text)
    {
        for (Integer row = Grid->FirstRowNum(); row < Grid->GetRowCount(); ++row)
            if (Grid->CellText(ACol, row) == Text)
                return row;
        ADD_FAILURE() << "no cell \"" << Text << "\" in column " << ACol;
        return Grid->FirstRowNum();
    }

    // ---- The cases, for both kinds of input -------------------------------------------------
    void PieSortedBySize();
    void NavigatorButtonsWhileEditing();
    void LabelColumnCancelled();
    void SeriesChangedUnderTheEditor(bool OnScreen);
    void NewCellFilledByTheProgram();

    TTestHarness Harness;
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;
    TChartGridNavigator* Nav = nullptr;
    TSpeedButton* ProgramButton = nullptr;
    std::function<void()> ProgramAction;
    std::unique_ptr<TRealDisplay> Display;
    Integer Draws = 0;
};

// A pie sorted by size sorts its points before each drawing, moving the
// edited one: each key and the restore on Esc wrote to the row position,
// so typing 55 over the 40 of 50, 40, 30, 20 gave 55, 55, 20, 5 (Esc:
// 55, 40, 20, 5). The edit follows its point; the others keep theirs.
void ChartGridEditedPoint::PieSortedBySize()
{
    struct Case {
        const char* Name;
        Word Close;
        std::vector<TPointState> After; // in the order the pie draws
    };
    const Case cases[] = {
        {"Enter", VK_RETURN,
         {{0, 55, "b", clLime}, {1, 50, "a", clRed}, {2, 30, "c", clBlue}, {3, 20, "d", clYellow}}},
        {"Esc", VK_ESCAPE,
         {{0, 50, "a", clRed}, {1, 40, "b", clLime}, {2, 30, "c", clBlue}, {3, 20, "d", clYellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        while (Chart->SeriesCount() > 0)
            delete Chart->GetSeries(0);
        auto* pie = new TPieSeries(Form.get());
        pie->GetYValues()->SetOrder(loDescending);
        AddSeries(pie, {50, 40, 30, 20}, {"a", "b", "c", "d"}, {clRed, clLime, clBlue, clYellow});
        Grid->SetChart(Chart);
        DrawChart();
        const Integer col = Grid->LabelsColumn() + 1;
        ClickCell(col, RowOf(col, "40"));
        Key(VK_F2);
        Key(VK_END);
        Key(VK_HOME, {ssShift});
        TypeDrawing("55");
        Key(c.Close);
        DrawChart();
        EXPECT_FALSE(Grid->GetEditorMode());
        EXPECT_EQ(StateOf(pie), (TSeriesState{c.After, 4}));
        std::vector<String> shown, wanted;
        for (std::size_t i = 0; i < c.After.size(); ++i) {
            const Integer row = Grid->FirstRowNum() + static_cast<Integer>(i);
            shown.push_back(Grid->CellText(Grid->LabelsColumn(), row) + " " +
                            Grid->CellText(col, row));
            wanted.push_back(c.After[i].Label + " " + FloatToStr(c.After[i].Y));
        }
        EXPECT_EQ(shown, wanted) << "the grid's rows in the pie's order";
        ExpectGridUpToDate();
        if (Display)
            Display->SaveScreen(ScreenshotPath(String(".") + c.Name + ".png"));
    }
}

// A navigator button pressed while the editor held a change acted with the
// editor still open, on the point the editor's row named by then: Delete
// and then Esc gave the deleted point's value and colour to the next one.
// Each button ends the edit as Esc does (Post as Enter does) and then acts
// on the point it names.
void ChartGridEditedPoint::NavigatorButtonsWhileEditing()
{
    const TPointState p0{0, 10, "", clDefault}, p1{1, 1234.5678, "", clRed},
        p2{2, 1e-5, "", clLime}, p3{3, 40, "", clDefault};
    struct Case {
        const char* Name;
        TTeeNavigateBtn Button;
        Word Then;
        std::vector<TPointState> After;
    };
    const Case cases[] = {
        {"Delete, Esc", nbDelete, VK_ESCAPE, {p0, {1, 1e-5, "", clLime}, {2, 40, "", clDefault}}},
        {"Delete, Enter", nbDelete, VK_RETURN, {p0, {1, 1e-5, "", clLime}, {2, 40, "", clDefault}}},
        {"Insert, Esc", nbInsert, VK_ESCAPE, {p0, p1, p2, p3, {4, 0, "", clNone}}},
        {"Post, Esc", nbPost, VK_ESCAPE, {p0, {1, 7, "", clRed}, p2, p3}},
        {"Cancel, Esc", nbCancel, VK_ESCAPE, {p0, p1, p2, p3}},
        {"Next, Esc", nbNext, VK_ESCAPE, {p0, p1, p2, p3}},
        {"Edit, Esc", nbEdit, VK_ESCAPE, {p0, p1, p2, p3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        while (Chart->SeriesCount() > 0)
            delete Chart->GetSeries(0);
        TChartSeries* line = AddLine({10, 1234.5678, 1e-5, 40}, {}, {clDefault, clRed, clLime});
        Grid->SetSeries(line);
        ClickCell(Grid->LabelsColumn() + 1, Grid->FirstRowNum() + 1);
        Key(VK_F2);
        Key('A', {ssCtrl});
        Type("7");
        ASSERT_TRUE(Nav->GetButton(c.Button)->GetEnabled());
        ClickButton(c.Button);
        Key(c.Then);
        if (Grid->GetEditorMode())
            Key(VK_ESCAPE);
        EXPECT_EQ(StateOf(line), (TSeriesState{c.After, 0}));
        EXPECT_TRUE(Harness.GetMessageBoxes().empty());
        ExpectGridUpToDate();
    }
}

// The label column writes to every shown series. Esc put the first
// series' label back through that same write: the other series took it,
// a series without labels gained it and a shorter one null points up to
// the row. A value typed past a shorter series' end and cancelled left
// null points in it. A cancelled edit leaves every series as it was.
void ChartGridEditedPoint::LabelColumnCancelled()
{
    TChartSeries* a = AddLine({1, 2, 3, 4}, {"a0", "a1", "a2", "a3"}, {clRed});
    TChartSeries* b = AddLine({5, 6, 7, 8}, {"b0", "b1", "b2", "b3"}, {clDefault, clLime});
    TChartSeries* unlabelled = AddLine({9, 10, 11, 12});
    TChartSeries* shorter = AddLine({13, 14}, {"d0", "d1"});
    Grid->SetChart(Chart);
    const std::vector<TChartSeries*> all{a, b, unlabelled, shorter};
    std::vector<TSeriesState> before;
    for (TChartSeries* series : all)
        before.push_back(StateOf(series));

    const Integer labels = Grid->LabelsColumn();
    const Integer shorterValues = labels + 4;
    struct Path {
        const char* Name;
        std::function<void()> Keys;
    };
    const Path labelPaths[] = {
        {"F2, all, zz, Esc",
         [&] {
             Key(VK_F2);
             Key('A', {ssCtrl});
             Type("zz");
             Key(VK_ESCAPE);
         }},
        {"zz, Esc",
         [&] {
             Type("zz");
             Key(VK_ESCAPE);
         }},
        {"Enter, End, x, Backspace, Enter", // F2 opens no label editor
         [&] {
             Key(VK_RETURN);
             Key(VK_END);
             Type("x");
             Key(VK_BACK);
             Key(VK_RETURN);
         }},
    };
    const Path valuePaths[] = {
        {"5, Esc",
         [&] {
             Type("5");
             Key(VK_ESCAPE);
         }},
        {"F2, 5, Backspace, Enter",
         [&] {
             Key(VK_F2);
             Type("5");
             Key(VK_BACK);
             Key(VK_RETURN);
         }},
    };
    auto check = [&](const String& Name, Integer ACol, Integer ARow, const Path& Path) {
        SCOPED_TRACE(Name + ", " + Path.Name);
        ClickCell(ACol, ARow);
        Path.Keys();
        EXPECT_FALSE(Grid->GetEditorMode());
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(StateOf(all[i]), before[i]) << "series " << i;
        EXPECT_EQ(Grid->CellText(labels, ARow), before[0].Points[ARow - 2].Label);
        ExpectGridUpToDate();
    };
    for (const Path& path : labelPaths) {
        check("label of point 1", labels, Grid->FirstRowNum() + 1, path);
        check("label of point 3", labels, Grid->FirstRowNum() + 3, path);
    }
    for (const Path& path : valuePaths)
        check("value past the shorter series' end", shorterValues, Grid->FirstRowNum() + 3, path);
}

// The program changed the series (a new run, a reload) while the editor
// held a typed value. Esc restored the point through a refresh that shrank
// the grid past the editor; hiding the editor ended the edit, which
// restored again, without end (a stack overflow); the navigator's buttons
// that cancel died the same way. Every way out of the edit ends it once:
// a cancel gives back what it can, a kept text whose point is gone is
// refused with the reason, and the grid shows the series as they are.
void ChartGridEditedPoint::SeriesChangedUnderTheEditor(bool OnScreen)
{
    using TPoints = std::vector<TPointState>;
    enum TOutcome { Cancelled, Kept, Inserted, Deleted, Freed };
    struct Change {
        const char* Name;
        Integer Edited; // the point whose cell is edited
        std::function<void(TChartSeries*)> Act;
        TPoints Cancel, Keep, Delete; // Keep is Cancel where the point is gone
        bool Gone;
    };
    auto p = [](double X, double Y) { return TPointState{X, Y, "", clDefault}; };
    const Change changes[] = {
        {"cleared", 1, [](TChartSeries* S) { S->Clear(); }, TPoints{}, TPoints{}, TPoints{}, true},
        {"refilled",
         1,
         [](TChartSeries* S) {
             S->Clear();
             S->Add(60);
             S->Add(70);
         },
         {p(0, 60), p(1, 70)},
         {p(0, 60), p(1, 70)},
         {p(0, 60)},
         true},
        {"shortened under the point",
         3,
         [](TChartSeries* S) { S->Delete(0, 2); },
         {p(2, 30), p(3, 20)},
         {p(2, 30), p(3, 5)},
         {p(2, 30)},
         false},
        {"shortened past the point",
         1,
         [](TChartSeries* S) { S->Delete(1, 3); },
         {p(0, 10)},
         {p(0, 10)},
         {},
         true},
        {"sorted",
         1,
         [](TChartSeries* S) {
             S->GetYValues()->SetOrder(loAscending);
             S->GetYValues()->Sort();
             S->GetYValues()->SetOrder(loNone);
         },
         {p(1, 40), p(0, 10), p(3, 20), p(2, 30)},
         {p(1, 5), p(0, 10), p(3, 20), p(2, 30)},
         {p(1, 40), p(3, 20), p(2, 30)},
         false},
    };
    struct End {
        const char* Name;
        std::function<void()> Act;
        TOutcome Outcome;
        bool Screen;         // also on the real display
        bool OnChart = true; // also with the grid on the chart (its Insert and
                             // Delete wait while editing)
    };
    auto button = [&](TTeeNavigateBtn B) { return [this, B] { ClickButton(B); }; };
    const End ends[] = {
        {"Esc", [&] { Key(VK_ESCAPE); }, Cancelled, true},
        {"Enter", [&] { Key(VK_RETURN); }, Kept, true},
        {"a click elsewhere", [&] { ClickCell(Grid->LabelsColumn(), Grid->FirstRowNum()); }, Kept,
         true},
        {"First", button(nbFirst), Cancelled, true},
        {"Prior", button(nbPrior), Cancelled, false},
        {"Next", button(nbNext), Cancelled, true},
        {"Last", button(nbLast), Cancelled, false},
        {"Insert", button(nbInsert), Inserted, false, false},
        {"Delete", button(nbDelete), Deleted, false, false},
        {"Edit", button(nbEdit), Cancelled, false},
        {"Post", button(nbPost), Kept, false},
        {"Cancel", button(nbCancel), Cancelled, true},
        {"grid freed",
         [&] {
             delete Grid;
             Grid = nullptr;
         },
         Freed, false},
        {"chart freed",
         [&] {
             delete Chart;
             Chart = nullptr;
         },
         Freed, false},
    };
    TChartSeries* line = nullptr;
    Integer writes = 0;
    for (const bool onChart : {true, false})
        for (const Change& change : changes)
            for (const End& end : ends) {
                if ((OnScreen && (!end.Screen || !onChart)) || (onChart && !end.OnChart))
                    continue;
                SCOPED_TRACE(String(change.Name) + ", " + end.Name +
                             (onChart ? ", the grid on the chart" : ", the grid on the series"));
                delete line;
                if (!Chart)
                    MakeChart();
                if (!Grid)
                    MakeGrid();
                Grid->OnSetEditText = [&](TObject*, Integer, Integer, const String&) { ++writes; };
                line = AddLine({10, 40, 30, 20});
                if (onChart)
                    Grid->SetChart(Chart);
                else
                    Grid->SetSeries(line);
                ClickCell(Grid->LabelsColumn() + 1, Grid->FirstRowNum() + change.Edited);
                Key(VK_F2);
                Key('A', {ssCtrl});
                Type("5");
                ProgramDoes([&] { change.Act(line); });
                writes = 0;
                end.Act();
                // Edit opens the editor again; a grid on the series edits on
                // when its chart goes, while the series keeps the edited row.
                const bool open = Grid && Grid->GetEditorMode();
                if (open)
                    Key(end.Outcome == Freed ? VK_RETURN : VK_ESCAPE);
                EXPECT_LE(writes, 1) << "the edit ends once";
                TPoints after = end.Outcome == Cancelled ? change.Cancel : change.Keep;
                if (end.Outcome == Inserted) {
                    // A null point at X = the count, in the line's X order.
                    after = change.Cancel;
                    const TPointState added{static_cast<double>(after.size()), 0, "", clNone};
                    after.insert(std::find_if(after.begin(), after.end(),
                                              [&](const TPointState& P) { return P.X > added.X; }),
                                 added);
                } else if (end.Outcome == Deleted) {
                    after = change.Delete;
                }
                EXPECT_EQ(StateOf(line), (TSeriesState{after, 0}));
                const bool told =
                    change.Gone && (end.Outcome == Kept || (end.Outcome == Freed && open));
                EXPECT_EQ(Harness.GetMessageBoxes().size(), told ? 1u : 0u);
                Harness.ClearMessageBoxes();
                if (!Grid || !Chart)
                    continue;
                EXPECT_FALSE(Grid->GetEditorMode());
                EXPECT_EQ(Grid->GetRowCount(),
                          Grid->FirstRowNum() + std::max<Integer>(line->Count(), 1));
                TChartValueList* list = nullptr;
                Integer yColumn = Grid->LabelsColumn() + 1;
                while (Grid->GetSeries(yColumn, list) == line && list != line->GetYValues())
                    ++yColumn;
                for (Integer i = 0; i < line->Count(); ++i)
                    EXPECT_EQ(Grid->CellText(yColumn, Grid->FirstRowNum() + i),
                              FloatToStr(line->GetYValues()->GetValue(i)));
                ExpectGridUpToDate();
                if (Display && &end == ends)
                    Display->SaveScreen(
                        ScreenshotPath(String(".") + IntToStr(&change - changes) + ".png"));
            }
    delete line;
}

// A cell past a series' end took no typed value when the program appended
// points up to it and beyond meanwhile: "55" went nowhere, unsaid. A point
// the program made there stays its own: the text is refused with the
// reason; where the place is still free the value goes there.
void ChartGridEditedPoint::NewCellFilledByTheProgram()
{
    struct Case {
        const char* Name;
        std::vector<double> Appended;
        Word Close;
        std::vector<double> After;
        bool Told;
    };
    const Case cases[] = {
        {"its place filled, Enter", {90, 91}, VK_RETURN, {20, 21, 90, 91}, true},
        {"its place filled, Esc", {90, 91}, VK_ESCAPE, {20, 21, 90, 91}, false},
        {"its place still free, Enter", {90}, VK_RETURN, {20, 21, 90, 55}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        while (Chart->SeriesCount() > 0)
            delete Chart->GetSeries(0);
        TChartSeries* a = AddLine({1, 2, 3, 4});
        TChartSeries* b = AddLine({20, 21});
        b->SetTitle("b");
        Grid->SetChart(Chart);
        const TSeriesState aBefore = StateOf(a);
        const Integer col = Grid->LabelsColumn() + 2, row = Grid->FirstRowNum() + 3;
        ClickCell(col, row);
        Key(VK_F2);
        ASSERT_TRUE(Grid->GetEditorMode());
        ProgramDoes([&] {
            for (const double v : c.Appended)
                b->Add(v);
        });
        Type("55");
        Key(c.Close);
        EXPECT_FALSE(Grid->GetEditorMode());
        EXPECT_EQ(StateOf(a), aBefore);
        std::vector<double> values;
        for (Integer i = 0; i < b->Count(); ++i)
            values.push_back(b->GetYValues()->GetValue(i));
        EXPECT_EQ(values, c.After);
        if (c.Told) {
            ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
            EXPECT_EQ(Harness.GetMessageBoxes()[0].Text,
                      "\"55\" was not written: point 3 of \"b\" was added while its "
                      "cell was edited.");
        } else {
            EXPECT_TRUE(Harness.GetMessageBoxes().empty());
        }
        Harness.ClearMessageBoxes();
        EXPECT_EQ(Grid->CellText(col, row), FloatToStr(c.After[3]));
        ExpectGridUpToDate();
        if (Display)
            Display->SaveScreen(ScreenshotPath(String(".") + IntToStr(&c - cases) + ".png"));
    }
}

// A live series keeps a rolling window (Delete(0) and Add as each value
// comes). The point an edit made in a new cell moves down with each
// deletion and goes; the refusal said it "was added" while its cell was
// edited. It gives the reason as it happened, whether the edit made the
// point or found it there; a place the program filled before the edit's
// first write still reads "added".
TEST_F(ChartGridEditedPoint, RefusalSaysWhetherThePointWasDeletedOrAdded)
{
    struct Case {
        const char* Name;
        Integer Point;  // b's point whose cell is edited; 2 is past b's end
        bool TypeFirst; // the first key before the program's values: the edit makes its point
        Integer Rolls;  // values the program takes in, dropping its oldest for each
        const char* Reason;
    };
    const Case cases[] = {
        {"the point the edit made, rolled out", 2, true, 3, "deleted"},
        {"a point that was there, rolled out", 1, true, 2, "deleted"},
        {"a new cell's place filled first", 2, false, 1, "added"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        while (Chart->SeriesCount() > 0)
            delete Chart->GetSeries(0);
        AddLine({1, 2, 3, 4});
        TChartSeries* b = AddLine({20, 21});
        b->SetTitle("b");
        Grid->SetChart(Chart);
        ClickCell(Grid->LabelsColumn() + 2, Grid->FirstRowNum() + c.Point);
        Key(VK_F2);
        Key('A', {ssCtrl});
        if (c.TypeFirst)
            Type("5");
        ProgramDoes([&] {
            for (Integer i = 0; i < c.Rolls; ++i) {
                if (c.TypeFirst)
                    b->Delete(0);
                b->Add(90 + i);
            }
        });
        Type("5");
        Key(VK_RETURN);
        EXPECT_FALSE(Grid->GetEditorMode());
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, String("\"") + (c.TypeFirst ? "55" : "5") +
                                                         "\" was not written: point " +
                                                         IntToStr(c.Point) + " of \"b\" was " +
                                                         c.Reason + " while its cell was edited.");
        Harness.ClearMessageBoxes();
        ExpectGridUpToDate();
    }
}

TEST_F(ChartGridEditedPoint, TypingIntoASortedPieFollowsThePoint) { PieSortedBySize(); }

TEST_F(ChartGridEditedPoint, NavigatorButtonsEndTheEditFirst) { NavigatorButtonsWhileEditing(); }

TEST_F(ChartGridEditedPoint, CancelledLabelOrValueLeavesEverySeriesAsItWas)
{
    LabelColumnCancelled();
}

TEST_F(ChartGridEditedPoint, SeriesChangedUnderTheEditorEndsTheEditOnce)
{
    SeriesChangedUnderTheEditor(false);
}

TEST_F(ChartGridEditedPoint, ValueTypedIntoACellTheProgramFilledIsRefusedWithItsReason)
{
    NewCellFilledByTheProgram();
}

using ChartGridEditedPointRealDisplayTest = ChartGridEditedPoint;

TEST_F(ChartGridEditedPointRealDisplayTest, SeriesChangedUnderTheEditorEndsTheEditOnce)
{
    STATION_REQUIRE_REAL_DISPLAY();
    UseRealDisplay();
    SeriesChangedUnderTheEditor(true);
}

TEST_F(ChartGridEditedPointRealDisplayTest,
       ValueTypedIntoACellTheProgramFilledIsRefusedWithItsReason)
{
    STATION_REQUIRE_REAL_DISPLAY();
    UseRealDisplay();
    NewCellFilledByTheProgram();
}

TEST_F(ChartGridEditedPointRealDisplayTest, TypingIntoASortedPieFollowsThePoint)
{
    STATION_REQUIRE_REAL_DISPLAY();
    UseRealDisplay();
    PieSortedBySize();
}

TEST_F(ChartGridEditedPointRealDisplayTest, NavigatorButtonsEndTheEditFirst)
{
    STATION_REQUIRE_REAL_DISPLAY();
    UseRealDisplay();
    NavigatorButtonsWhileEditing();
}

TEST_F(ChartGridEditedPointRealDisplayTest, CancelledLabelOrValueLeavesEverySeriesAsItWas)
{
    STATION_REQUIRE_REAL_DISPLAY();
    UseRealDisplay();
    LabelColumnCancelled();
}

} // namespace
