// The draw grid's events and the line colour rules; a large grid with
// fixed, frozen and far-side columns driven end to end.

#include "GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <map>

// Checks the colours a grid derives for its lines, the properties the draw grid publishes, and a
// large grid worked like a user would. The first two tests use a grid without a form. The later
// ones share a fixture whose draw and edit handlers get every cell's text from one function, so
// nothing is stored for a million rows except the cells that were edited. Typed text is kept by
// column and row and comes back from that same function.
TEST(GridLineColors, DerivedColours)
{
    TProbeGrid grid(nullptr);
    // Columns 0 and 1 form the fixed band and only column 1 is frozen; the rows are set alike.
    // Cell (1, 1) therefore takes the bright colour of a data cell, while (3, 0) in the title
    // takes the dark one.
    grid.SetFixedCols(2);
    grid.SetFrozenColCount(1);
    grid.SetFixedRows(2);
    grid.SetFrozenRowCount(1);
    TGridLineColorsEh* lc = grid.GetGridLineColors();
    struct Case {
        const char* Name;
        // A function rather than a value, so that the colour is asked for inside the loop and a
        // failure is reported under its case name.
        std::function<TColor()> Get;
        TColor Expected;
    };
    const Case cases[] = {
        {"bright on white", [&] { return lc->GetBrightColor(); }, clSilver},
        {"dark", [&] { return lc->GetDarkColor(); }, clBlack},
        {"title cell", [&] { return lc->GetCellColor(3, 0); }, clBlack},
        {"frozen cell", [&] { return lc->GetCellColor(1, 1); }, clSilver},
        {"data cell", [&] { return lc->GetCellColor(3, 3); }, clSilver},
        {"frozen column border", [&] { return lc->GetRightBorderCellColor(1, 3); }, clBlack},
        {"frozen row border", [&] { return lc->GetDownBorderCellColor(3, 1); }, clBlack},
        {"far-side column border", [&] { return lc->GetLeftBorderCellColor(5, 3); }, clBlack},
        {"other left border", [&] { return lc->GetLeftBorderCellColor(4, 3); }, clSilver},
        {"data lines", [&] { return lc->GetDataVertColor(); }, clSilver},
        {"fixed lines", [&] { return lc->GetFixedHorzColor(); }, clBlack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Get(), c.Expected) << c.Name;
    // Bright lines of clSilver would vanish on a clSilver background. With this colour and Flat
    // set, the bright, dark and fixed line colours all come out as clGray.
    grid.SetColor(clSilver);
    grid.SetFlat(true);
    EXPECT_EQ(lc->GetBrightColor(), clGray);
    EXPECT_EQ(lc->GetDarkColor(), clGray);
    EXPECT_EQ(grid.GetFixedLineColor(), clGray);
    // A colour set explicitly wins over the derived one, which was clSilver for these lines in the
    // table above.
    lc->DataVertColor = clRed;
    EXPECT_EQ(lc->GetDataVertColor(), clRed);
}

TEST(DrawGrid, PublishesItsDefaults)
{
    TDrawGridEh grid(nullptr);
    // GetPropInfo gives null for a name that is not published, so the loop reports exactly which
    // property is missing.
    for (const char* name : {"ColCount", "FixedCols", "Options", "OnDrawCell", "VisibleRowCount"})
        EXPECT_NE(GetPropInfo(&grid, name), nullptr) << name;
    EXPECT_EQ(GetOrdProp(&grid, "DefaultRowHeight"), 24);
    EXPECT_EQ(grid.GetColor(), clWindow);
    EXPECT_TRUE(grid.GetTabStop());
}

namespace {

// A million rows of a hundred columns: two fixed columns (the second
// frozen), a title row, a far-side column and a far-side row.
class BigGrid : public TGridFixture {
protected:
    void SetUp() override
    {
        TGridFixture::SetUp();
        Form->SetBounds(50, 50, 660, 420);
        Grid->SetBounds(0, 0, 640, 400);
        Grid->SetBorderStyle(bsSingle);
        Grid->SetScrollBars(ssBoth);
        Grid->SetColCount(100);
        Grid->SetRowCount(1000000);
        Grid->SetFixedCols(2);
        Grid->SetFrozenColCount(1);
        // Far-side cells are not part of the counts: data columns run from 0 to 99 and the
        // far-side column has index 100, just as the far-side row has index 1000000.
        Grid->SetContraColCount(1);
        Grid->SetContraRowCount(1);
        Grid->SetColWidths(0, 30);
        Grid->SetOptions(Grid->GetOptions() + TGridOptions{goColSizing, goRowSizing, goColMoving,
                                                           goRowMoving, goEditing});
        Grid->OnGetEditText = [this](TObject*, Integer C, Integer R, String& Value) {
            Value = Text(C, R);
        };
        Grid->OnSetEditText = [this](TObject*, Integer C, Integer R, const String& Value) {
            Edited[{C, R}] = Value;
        };
        Grid->OnDrawCell = [this](TObject*, Integer C, Integer R, TRect Rect, TGridDrawState) {
            TCanvas* canvas = Grid->GetCanvas();
            // With a clear brush the text does not fill its background over what is already
            // painted. The style is set back to solid because the canvas belongs to the grid and
            // is used again.
            canvas->GetBrush()->SetStyle(bsClear);
            canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, Text(C, R));
            canvas->GetBrush()->SetStyle(bsSolid);
        };
    }
    // Edited text comes first, otherwise the text is made from the coordinates, row before column:
    // cell (2, 3) reads "3.2", title cell (5, 0) reads "C5" and far-side cell (100, 7) reads "7".
    String Text(Integer C, Integer R)
    {
        // Looks up with find, since the index operator would add an empty entry for each cell
        // drawn, and that entry would then hide the computed text.
        auto it = Edited.find({C, R});
        if (it != Edited.end())
            return it->second;
        // Must precede the far-side column test, or the corner cell would show a row number
        // instead of staying empty.
        if (R >= Grid->GetRowCount())
            return C >= Grid->GetColCount() ? "" : "sum";
        if (C >= Grid->GetColCount())
            return IntToStr(R);
        if (R == 0)
            return C == 0 ? "" : C == 1 ? "key" : "C" + IntToStr(C);
        if (C == 0)
            return "";
        return IntToStr(R) + "." + IntToStr(C);
    }
    std::map<std::pair<Integer, Integer>, String> Edited;
};

} // namespace

TEST_F(BigGrid, DrivenByKeysWheelMouseAndEditor)
{
    ShowGrid();
    EXPECT_EQ(Grid->GetCol(), 2);
    Harness.Key(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 1) << "the frozen column can be current";
    Harness.Key(VK_RIGHT);
    Harness.Key(VK_NEXT);
    Harness.Key(VK_NEXT);
    for (int i = 0; i < 5; ++i)
        Harness.Wheel(Grid, {200, 200}, -120);
    EXPECT_EQ(Grid->GetCol(), 2);
    const Integer row = Grid->GetRow();
    // The exact row depends on how many rows fit on a page, so only a lower bound is checked.
    EXPECT_GT(row, 20);
    Harness.Key(VK_END, {ssCtrl});
    // Ctrl+End stops at the last data cell and does not enter the far-side row or column.
    EXPECT_EQ(Grid->GetRow(), 999999);
    EXPECT_EQ(Grid->GetCol(), 99);
    Harness.Key(VK_HOME, {ssCtrl});
    EXPECT_EQ(Grid->GetRow(), 1);
    // Size column 2 by its title line, move column 3 to the place of 5.
    const TRect title2 = Grid->CellRect(2, 0);
    // Right is the pixel just after the cell, where its line lies, so the press grabs the line.
    // Dragging it 40 pixels turns the default width of 64 into 104.
    Harness.Drag(Grid, {title2.Right, 10}, {title2.Right + 40, 10});
    EXPECT_EQ(Grid->GetColWidths(2), 104);
    Harness.Advance(1000);
    // Read only after the sizing, because column 2 grew by 40 pixels and pushed these title cells
    // to the right.
    const TRect title3 = Grid->CellRect(3, 0);
    const TRect title5 = Grid->CellRect(5, 0);
    std::vector<Integer> moved;
    Grid->OnColumnMoved = [&](TObject*, Integer From, Integer To) { moved = {From, To}; };
    // Pressing 10 pixels inside the cell keeps clear of its border line, where a drag would size a
    // column instead of moving one.
    Harness.Drag(Grid, {title3.Left + 10, 10}, {title5.Left + 10, 10});
    EXPECT_EQ(moved, (std::vector<Integer>{3, 5}));
    // Edit a cell in place.
    Grid->SetRow(3);
    Grid->SetCol(2);
    Harness.Type("edited");
    Harness.Key(VK_RETURN);
    // The key is column first, then row. The typed text replaced the computed "3.2" rather than
    // being added to it.
    EXPECT_EQ(Edited[(std::pair<Integer, Integer>{2, 3})], "edited");
    Grid->SetRow(4);
    // No Enter follows, so the editor is still open when the picture is saved.
    Harness.Type("open");
    Harness.SaveCapture(Grid, "grid-million-rows.png");
    ASSERT_TRUE(Grid->GetInplaceEditor()->IsVisible());
    // The far-side column stays at the right edge and shows the row numbers.
    TGridDrawInfoEh info;
    Grid->CalcDrawInfo(info);
    // Five pixels past the start lies inside the far-side column, whose index equals the column
    // count.
    EXPECT_EQ(Grid->MouseCoord(info.Horz.ContraStart + 5, 40).X, 100);
}

// The same grid on a real display, driven by the real keyboard
// (STATION_SCREENSHOT names a file to keep the screen in).
using BigGridRealDisplayTest = BigGrid;

TEST_F(BigGridRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Grid->SetFocus();
    display.Key(VK_NEXT);
    display.Key(VK_RIGHT);
    display.Type("open");
    // One page down from row 1; the bound is loose because the page size is not fixed here.
    EXPECT_GT(Grid->GetRow(), 10);
    ASSERT_TRUE(Grid->GetInplaceEditor()->IsVisible());
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "open");
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    display.SaveScreen(ScreenshotPath());
    Harness.SaveCapture(Grid, ScreenshotPath(".grid.png"));
}
