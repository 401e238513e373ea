// The plain grid: counts and fixed lines, geometry, keys, mouse selection
// and line sizing, thumb tracking, the in-place editor's order, painting.

#include "platform/classes/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Grids.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Opens the editor's parts to the tests.
class TProbeGrid : public TDrawGrid {
public:
    using TDrawGrid::TDrawGrid;
    using TCustomGrid::EditorShowing;
    using TCustomGrid::FocusCell;
    using TCustomGrid::GetInplaceEditor;
};

// 5 columns of 40 and 20 rows of 20 pixels, lines 1 wide: column c spans
// x = 41c .. 41c + 39 with its line at 41c + 40; rows likewise by 21. The
// client area is 284 x 200 beside the vertical bar: rows 1..8 show whole.
class TGridTest : public ::testing::Test {
protected:
    // Sets the geometry that the tests' fixed pixel positions rely on. The column count and the
    // one fixed row and column are the grid's defaults. Changing a size here moves each literal
    // point below.
    TGridTest()
    {
        Form = new TForm(Application);
        Form->SetBounds(40, 40, 360, 300);
        Grid = new TProbeGrid(Form);
        // Without a border, cell (0, 0) begins at the grid's client origin, and Center needs no
        // offset.
        Grid->SetBorderStyle(bsNone);
        Grid->SetDefaultColWidth(40);
        Grid->SetDefaultRowHeight(20);
        Grid->SetRowCount(20);
        Grid->SetBounds(10, 10, 300, 200);
        Grid->SetParent(Form);
        Form->Show();
        // Harness.Key and Harness.Type name no control, so the grid must have the focus; it is
        // given once the form shows.
        Grid->SetFocus();
    }
    // A point inside the cell while nothing is scrolled or resized: Center(2, 3) is (102, 73), in
    // a cell that starts at (82, 63).
    static TPoint Center(Integer Col, Integer Row) { return {41 * Col + 20, 21 * Row + 10}; }
    // Joins the log with commas and empties it, so each check sees only what happened since the
    // one before.
    String Events()
    {
        String s;
        for (const auto& e : Log)
            s += (s.empty() ? "" : ",") + e;
        Log.clear();
        return s;
    }

    TTestHarness Harness;
    TForm* Form = nullptr; // the application frees it
    TProbeGrid* Grid = nullptr;
    std::vector<std::string> Log;
};

void PrintTo(const TGridRect& R, std::ostream* Out)
{
    *Out << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")";
}

TEST_F(TGridTest, CountsKeepTheFixedLinesBelowThem)
{
    // The count is held at one, and since fixed columns must be fewer than the columns, their
    // number falls to zero with it.
    Grid->SetColCount(0);
    EXPECT_EQ(Grid->GetColCount(), 1) << "never below one column";
    EXPECT_EQ(Grid->GetFixedCols(), 0) << "the fixed columns follow the count down";
    Grid->SetColCount(5);
    // Caught by hand rather than with EXPECT_THROW, because the message text is checked too.
    try {
        Grid->SetFixedCols(5);
        ADD_FAILURE() << "FixedCols = ColCount raised nothing";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.GetMessage(), "Fixed column count must be less than column count");
    }
    EXPECT_THROW(Grid->SetFixedRows(20), EInvalidGridOperation);
    EXPECT_EQ(Grid->GetFixedRows(), 1) << "a refused count changes nothing";
    // Puts back the fixed column that the count of zero took away, so column 1 is the first data
    // column again.
    Grid->SetFixedCols(1);
    Grid->SetRow(19);
    // Row 19 no longer exists among rows 0 to 3, so the current row and the selection both move to
    // row 3.
    Grid->SetRowCount(4);
    EXPECT_EQ(Grid->GetRow(), 3) << "the current row stays inside";
    EXPECT_EQ(Grid->GetSelection(), GridRect(1, 3, 1, 3));
    Grid->SetColWidths(2, 70);
    Grid->SetDefaultColWidth(30);
    EXPECT_EQ(Grid->GetColWidths(2), 30) << "a new default drops the own widths";
}

TEST_F(TGridTest, CellRectAndMouseToCellAgree)
{
    struct Case {
        const char* Name;
        TPoint Point;
        TGridCoord Cell;
    };
    // Points sit on both sides of each edge. Column 0 covers 0 to 39 and its line is pixel 40, so
    // 41 is already column 1. Column 4 starts at 164 and its line is 204; 206 lies past it and
    // gives (-1, -1). Row 9 starts at 189, so y = 195 hits it though only 11 of its pixels show.
    const Case cases[] = {
        {"inside the fixed corner", {5, 5}, {0, 0}},
        {"the line after a cell is the cell's", {40, 20}, {0, 0}},
        {"first data pixel", {41, 21}, {1, 1}},
        {"last column", {204, 30}, {4, 1}},
        {"right of the last column", {206, 30}, {-1, -1}},
        {"the half-shown row", {50, 195}, {1, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grid->MouseCoord(c.Point.X, c.Point.Y), c.Cell) << c.Name;
        if (c.Cell.X < 0)
            continue;
        const TRect r = Grid->CellRect(c.Cell.X, c.Cell.Y);
        EXPECT_EQ(r.Left, 41 * c.Cell.X) << c.Name;
        EXPECT_EQ(r.Top, 21 * c.Cell.Y) << c.Name;
        // The rectangle leaves out the grid line, although a press on that line counts as the
        // cell's.
        EXPECT_EQ(r.Width(), 40) << c.Name;
    }
    Grid->SetTopRow(5);
    EXPECT_EQ(Grid->CellRect(1, 2), TRect()) << "a row scrolled out has no rectangle";
    // The fixed row stays put when the grid scrolls, so the top row 5 begins right beneath it at
    // 21.
    EXPECT_EQ(Grid->CellRect(1, 5).Top, 21);
    EXPECT_EQ(Grid->MouseCoord(50, 25), GridCoord(1, 5));
    EXPECT_EQ(Grid->GetVisibleRowCount(), 8);
}

TEST_F(TGridTest, KeysMoveTheCurrentCell)
{
    struct Case {
        const char* Name;
        TGridCoord Start;
        Word Key;
        TShiftState Shift;
        TGridRect Selection; // current cell at Left, Top unless extended
        TGridCoord Current;
    };
    // Eight rows show whole, which is the size of a page: page down goes from 1 to 9, page up from
    // 12 to 4. With Shift the anchor (1, 1) stays and the current cell moves to (1, 2), so the
    // current cell is then at the bottom of the selection.
    const Case cases[] = {
        {"down", {1, 1}, VK_DOWN, {}, {1, 2, 1, 2}, {1, 2}},
        {"right", {1, 1}, VK_RIGHT, {}, {2, 1, 2, 1}, {2, 1}},
        {"up stops at the first data row", {1, 1}, VK_UP, {}, {1, 1, 1, 1}, {1, 1}},
        {"left stops at the first data column", {1, 1}, VK_LEFT, {}, {1, 1, 1, 1}, {1, 1}},
        {"page down: a page of rows", {1, 1}, VK_NEXT, {}, {1, 9, 1, 9}, {1, 9}},
        {"page up", {1, 12}, VK_PRIOR, {}, {1, 4, 1, 4}, {1, 4}},
        {"end: last column", {1, 3}, VK_END, {}, {4, 3, 4, 3}, {4, 3}},
        {"ctrl end: last cell", {1, 3}, VK_END, {ssCtrl}, {4, 19, 4, 19}, {4, 19}},
        {"home: first column", {3, 5}, VK_HOME, {}, {1, 5, 1, 5}, {1, 5}},
        {"ctrl home: first cell", {3, 5}, VK_HOME, {ssCtrl}, {1, 1, 1, 1}, {1, 1}},
        {"shift extends the selection", {1, 1}, VK_DOWN, {ssShift}, {1, 1, 1, 2}, {1, 2}},
        {"tab wraps to the next row", {4, 1}, VK_TAB, {}, {1, 2, 1, 2}, {1, 2}},
        {"shift tab wraps back", {1, 2}, VK_TAB, {ssShift}, {4, 1, 4, 1}, {4, 1}},
    };
    // The two Tab cases need goTabs, which makes Tab a key of the grid.
    Grid->SetOptions(Grid->GetOptions() + goTabs);
    for (const Case& c : cases) {
        // Puts the cell and a selection of that cell alone in place, so the range extended by one
        // case does not reach into the next.
        Grid->FocusCell(c.Start.X, c.Start.Y, true);
        Harness.Key(c.Key, c.Shift);
        EXPECT_EQ(GridCoord(Grid->GetCol(), Grid->GetRow()), c.Current) << c.Name;
        EXPECT_EQ(Grid->GetSelection(), c.Selection) << c.Name;
    }
    Grid->FocusCell(1, 18, true);
    // With row 18 current and eight whole rows in view, the top row can be no lower than 18 - 8 +
    // 1 = 11.
    EXPECT_GE(Grid->GetTopRow(), 11) << "the current cell is scrolled into view";
}

TEST_F(TGridTest, SelectCellRefusalKeepsTheCell)
{
    // Refuses column 2 in every row and allows the others.
    Grid->OnSelectCell = [](TObject*, Integer ACol, Integer, bool& CanSelect) {
        CanSelect = ACol != 2;
    };
    Grid->SetOptions(Grid->GetOptions() + goTabs);
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 1) << "an arrow onto a refused cell stays";
    Harness.Key(VK_TAB);
    EXPECT_EQ(Grid->GetCol(), 3) << "Tab passes over a refused cell";
    Harness.Click(Grid, Center(2, 4));
    // The refused click changes neither part of the position: the row stays 1 although the click
    // was in row 4.
    EXPECT_EQ(GridCoord(Grid->GetCol(), Grid->GetRow()), GridCoord(3, 1));
}

TEST_F(TGridTest, MouseSelectsDragsARangeAndSizesLines)
{
    Harness.Click(Grid, Center(2, 3));
    EXPECT_EQ(GridCoord(Grid->GetCol(), Grid->GetRow()), GridCoord(2, 3));

    Harness.MouseDown(Grid, Center(1, 1));
    Harness.MouseMove(Grid, Center(3, 4), {ssLeft});
    EXPECT_EQ(Grid->GetState(), gsSelecting);
    Harness.MouseUp(Grid, Center(3, 4));
    EXPECT_EQ(Grid->GetState(), gsNormal);
    EXPECT_EQ(Grid->GetSelection(), GridRect(1, 1, 3, 4));
    // Cell (1, 1), where the drag began, is still the anchor, so the range shrinks to (2, 2)
    // instead of starting anew.
    Harness.Click(Grid, Center(2, 2), mbLeft, {ssShift});
    EXPECT_EQ(Grid->GetSelection(), GridRect(1, 1, 2, 2)) << "shift-click extends from the anchor";
    Harness.Click(Grid, {5, 5});
    EXPECT_EQ(Grid->GetSelection(), GridRect(1, 1, 2, 2)) << "a fixed cell selects nothing";

    // x = 81 is the line after column 1 (41 + 40) and y = 10 lies in the fixed row, where columns
    // are sized.
    Harness.MouseDown(Grid, {81, 10});
    EXPECT_EQ(Grid->GetState(), gsNormal) << "no sizing without goColSizing";
    Harness.MouseUp(Grid, {81, 10});
    Grid->SetOptions(Grid->GetOptions() + goColSizing + goRowSizing);
    // Lets time pass so that the next press, at the same point, is not taken for the second half
    // of a double click.
    Harness.Advance(1000);
    Harness.MouseDown(Grid, {81, 10});
    EXPECT_EQ(Grid->GetState(), gsColSizing);
    // The line is dragged 20 pixels to the right, so the width goes from 40 to 60.
    Harness.MouseMove(Grid, {101, 10}, {ssLeft});
    Harness.MouseUp(Grid, {101, 10});
    EXPECT_EQ(Grid->GetColWidths(1), 60);
    Harness.Advance(1000);
    // The same for rows: y = 41 is the line after row 1 (21 + 20), x = 10 is in the fixed column,
    // and 10 pixels down make the height 30.
    Harness.MouseDown(Grid, {10, 41});
    EXPECT_EQ(Grid->GetState(), gsRowSizing);
    Harness.MouseMove(Grid, {10, 51}, {ssLeft});
    Harness.MouseUp(Grid, {10, 51});
    EXPECT_EQ(Grid->GetRowHeights(1), 30);

    Integer doubleClicks = 0;
    Grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
    Harness.Advance(1000);
    // Row 1 is now 10 pixels taller, so row 5 starts at y = 115, which is just the point Center
    // gives; the press still lands in a data cell.
    Harness.DoubleClick(Grid, Center(1, 5));
    EXPECT_EQ(doubleClicks, 1);
}

// A press whose move to the clicked cell shows a box (a handler refusing a
// value, a message): the box takes the pointer and the button goes up
// while it is open. The grid entered its selecting state after the move,
// so the pointer moved afterwards with no button dragged the selection and
// the current cell along, and the next typed value went into a cell the
// user never chose. The clicked cell stays current and alone.
TEST_F(TGridTest, BoxShownByAClickLeavesNoDragBehind)
{
    Grid->SetOptions(Grid->GetOptions() + goEditing);
    const TPoint clicked = Center(2, 3);
    // True while the box is open. OnSelectCell may be called again in that time, and without this
    // flag it would open a box inside the box.
    bool boxUp = false;
    auto box = [&] {
        boxUp = true;
        Application->MessageBox("Refused", "Grid", MB_OK);
        boxUp = false;
    };
    // The button goes up while the box is open.
    Harness.SetMessageBoxHandler([&](const TMessageBoxRequest&) {
        Harness.MouseUp(Grid, clicked);
        return IDOK;
    });
    struct Case {
        const char* Name;
        std::function<void()> Arm;
    };
    const Case cases[] = {
        {"OnSelectCell shows a box",
         [&] {
             Grid->OnSelectCell = [&](TObject*, Integer, Integer, bool&) {
                 if (!boxUp)
                     box();
             };
         }},
        {"OnSetEditText shows a box as the editor closes",
         [&] {
             // Typed before the handler is set: the editor opens on cell (1, 1) and writes "x"
             // with no box. The handler then answers only a write made with editor mode off, the
             // one that the click on another cell brings about.
             Harness.Type("x");
             Grid->OnSetEditText = [&](TObject*, Integer, Integer, const String&) {
                 if (!Grid->GetEditorMode())
                     box();
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both handlers are cleared before FocusCell, or the set-up of the second case would show
        // the box of the first.
        Grid->OnSelectCell = nullptr;
        Grid->OnSetEditText = nullptr;
        Harness.Advance(1000);
        Grid->FocusCell(1, 1, true);
        c.Arm();
        // The check after the press wants exactly one box, so boxes from the earlier case must not
        // count.
        Harness.ClearMessageBoxes();
        Harness.MouseMove(Grid, clicked);
        Harness.MouseDown(Grid, clicked);
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        // Taken off before the pointer moves, so that a drag left behind would run freely and show
        // in the checks instead of opening another box.
        Grid->OnSelectCell = nullptr;
        // No ssLeft is passed: the button is up, so these moves must not select anything.
        Harness.MouseMove(Grid, Center(4, 6));
        Harness.MouseMove(Grid, Center(3, 7));
        EXPECT_EQ(Grid->GetState(), gsNormal);
        EXPECT_EQ(GridCoord(Grid->GetCol(), Grid->GetRow()), GridCoord(2, 3));
        EXPECT_EQ(Grid->GetSelection(), GridRect(2, 3, 2, 3));
    }
}

TEST_F(TGridTest, ThumbTrackingScrollsWhileTheThumbMoves)
{
    for (bool tracking : {false, true}) {
        // Each pass starts from the top again, as the pass before ended scrolled.
        Grid->SetTopRow(1);
        Grid->SetOptions(tracking ? Grid->GetOptions() + goThumbTracking
                                  : Grid->GetOptions() - goThumbTracking);
        Harness.Advance(1000);
        // x = 292 is the middle of the vertical bar, which takes the 16 pixels right of the 284
        // wide client area; the press has to land on the thumb.
        Harness.MouseDown(Grid, {292, 24});
        Harness.MouseMove(Grid, {292, 100}, {ssLeft});
        // Read while the button is still down, as this is the only moment at which the two modes
        // differ.
        const Integer during = Grid->GetTopRow();
        Harness.MouseUp(Grid, {292, 100});
        EXPECT_EQ(during > 1, tracking) << "tracking " << tracking;
        EXPECT_GT(Grid->GetTopRow(), 1) << "letting go scrolls; tracking " << tracking;
    }
}

// The editor: typing opens it over the cell and writes every change; leaving
// the cell closes it before the last write; Esc puts the loaded text back;
// F2 and Enter open it, Enter closes it again.
TEST_F(TGridTest, EditorWritesEachChangeAndClosesBeforeTheLastWrite)
{
    std::map<std::pair<Integer, Integer>, String> cells{{{1, 1}, "old"}, {{1, 2}, "keep"}};
    Grid->SetOptions(Grid->GetOptions() + goEditing);
    Grid->OnGetEditText = [&](TObject*, Integer ACol, Integer ARow, String& Value) {
        Log.push_back("get" + std::to_string(ACol) + std::to_string(ARow));
        Value = cells[{ACol, ARow}];
    };
    Grid->OnSetEditText = [&](TObject*, Integer ACol, Integer ARow, const String& Value) {
        // Tells whether the editor's window still shows during the write. A "(hidden)" in the log
        // would mean that it was hidden before the text was written.
        const bool shown = IsWindowVisible(Grid->GetInplaceEditor()->GetHandle());
        Log.push_back(String(Grid->GetEditorMode() ? "open:" : "closed:") + Value + "@" +
                      std::to_string(ACol) + std::to_string(ARow) + (shown ? "" : "(hidden)"));
        cells[{ACol, ARow}] = Value;
    };
    Harness.Type("ab");
    // The old text is fetched once, on opening, and the typed character replaces it: the first
    // write is "a", not "olda".
    EXPECT_EQ(Events(), "get11,open:a@11,open:ab@11");
    EXPECT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(Grid->GetInplaceEditor()->GetBoundsRect(), Grid->CellRect(1, 1));
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Events(), "closed:ab@11") << "mode off, written, then hidden";
    EXPECT_FALSE(Grid->EditorShowing());
    EXPECT_EQ(Grid->GetRow(), 2);

    Harness.Key(VK_F2);
    EXPECT_EQ(Events(), "get12");
    EXPECT_EQ(Grid->GetInplaceEditor()->GetText(), "keep");
    // F2 loaded "keep" and the "x" replaces all of it. Esc then writes "keep" back with editor
    // mode already off, which restores the cell in the map.
    Harness.Type("x");
    Harness.Key(VK_ESCAPE);
    EXPECT_EQ(Events(), "open:x@12,closed:keep@12");
    EXPECT_EQ(cells[std::make_pair(1, 2)], "keep");

    Harness.Key(VK_RETURN);
    EXPECT_TRUE(Grid->EditorShowing()) << "Enter opens";
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Grid->EditorShowing()) << "and closes";
    // Closing writes the text even when nothing was typed.
    EXPECT_EQ(Events(), "get12,closed:keep@12");

    Grid->SetOptions(Grid->GetOptions() - goEditing);
    Harness.Type("z");
    EXPECT_FALSE(Grid->EditorShowing()) << "nothing opens without goEditing";
}

// A write that shrinks the grid past the editor's cell closes the editor
// from inside that write; the closing write it makes may shrink it again.
// Each close used to write again and close again, without end (a stack
// overflow). The editor closes once, its text written once more.
TEST_F(TGridTest, WriteThatShrinksTheGridUnderTheEditorClosesItOnce)
{
    Grid->SetOptions(Grid->GetOptions() + goEditing);
    Grid->OnSetEditText = [&](TObject*, Integer ACol, Integer ARow, const String& Value) {
        Log.push_back(String(Grid->GetEditorMode() ? "open:" : "closed:") + Value + "@" +
                      std::to_string(ACol) + std::to_string(ARow));
        // Every write cuts the grid to rows 0 to 2. The editor is in row 5, so the first write
        // removes its cell and closes it; setting the same count again in the closing write
        // changes nothing more.
        Grid->SetRowCount(3);
    };
    Grid->FocusCell(1, 5, true);
    Harness.Type("x");
    // The closing write still names row 5, the cell the text was typed into, and not row 2, where
    // the current cell ends up.
    EXPECT_EQ(Events(), "open:x@15,closed:x@15");
    EXPECT_FALSE(Grid->EditorShowing());
    EXPECT_FALSE(IsWindowVisible(Grid->GetInplaceEditor()->GetHandle()));
    EXPECT_EQ(Grid->GetRowCount(), 3);
    EXPECT_EQ(Grid->GetRow(), 2);
    Harness.Type("y");
    // The new editor is in row 2, which the cut to three rows leaves alone, so it stays open and
    // writes once.
    EXPECT_EQ(Events(), "open:y@12") << "the grid edits on";
}

TEST_F(TGridTest, PaintFillsFixedSelectedCellsAndLines)
{
    std::map<std::pair<Integer, Integer>, TGridDrawState> states;
    // Only notes the state of each cell and draws nothing, so the pixels checked below are the
    // grid's own work.
    Grid->OnDrawCell = [&](TObject*, Integer ACol, Integer ARow, TRect, TGridDrawState State) {
        states[{ACol, ARow}] = State;
    };
    Grid->SetSelection(GridRect(1, 1, 2, 2));
    const auto image = Harness.Capture(Grid);
    TCanvas* c = image->GetCanvas();
    // Names such as clBtnFace are codes for system colours; they must be turned into real colours
    // before a pixel can equal them.
    auto rgb = [](TColor Color) { return static_cast<TColor>(ColorToRGB(Color)); };
    EXPECT_EQ(c->GetPixel(20, 10), rgb(clBtnFace)) << "fixed cell";
    EXPECT_EQ(c->GetPixel(40, 30), rgb(clBlack)) << "line in the fixed column";
    EXPECT_EQ(c->GetPixel(60, 30), rgb(clWindow)) << "the current cell is not highlighted";
    // Column 2 covers x from 82 to 121 and row 2 covers y from 42 to 61, so (100, 50) is inside
    // the cell; x = 122 in the next check is the line after that column.
    EXPECT_EQ(c->GetPixel(100, 50), rgb(clHighlight)) << "selected cell";
    EXPECT_EQ(c->GetPixel(122, 80), rgb(clSilver)) << "line between data cells";
    EXPECT_EQ(c->GetPixel(250, 80), rgb(clWindow)) << "beyond the last column";
    EXPECT_EQ(states[std::make_pair(0, 0)], TGridDrawState{gdFixed});
    EXPECT_EQ(states[std::make_pair(1, 1)], TGridDrawState{gdFocused});
    EXPECT_EQ(states[std::make_pair(2, 2)], TGridDrawState{gdSelected});
    // count is used because indexing the map would add the missing cell. Row 9 starts at 189,
    // inside the 200 pixels; row 10 would start at 210.
    EXPECT_EQ(states.count(std::make_pair(1, 9)), 1u) << "the half-shown row is drawn";
    EXPECT_EQ(states.count(std::make_pair(1, 10)), 0u);
}

} // namespace

namespace {

// Scrolling by a row moves the pixels and repaints only what it uncovers:
// the result must be what a whole repaint draws.
TEST_F(TGridTest, ScrolledRowsMatchAWholeRepaint)
{
    // Each cell shows its own column and row, so a strip of pixels moved to the wrong place or
    // left unpainted differs from the whole repaint.
    Grid->OnDrawCell = [this](TObject*, Integer ACol, Integer ARow, TRect Rect, TGridDrawState) {
        Grid->GetCanvas()->TextRect(Rect, Rect.Left + 2, Rect.Top + 2,
                                    std::to_string(ACol) + ":" + std::to_string(ARow));
    };
    // Row 8 is the last one that shows whole, so the first key down already has to scroll.
    Grid->FocusCell(2, 8, true);
    UpdateWindow(Grid->GetHandle());
    // The current row goes 9, 10, 11, 10, then a page up to 2 and a page down to 10, which covers
    // scrolling in both directions.
    for (Word key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_PRIOR, VK_NEXT}) {
        Harness.Key(key);
        // Paints at once after each key; otherwise several scrolls could gather into one paint and
        // the moved pixels would not be tested step by step.
        UpdateWindow(Grid->GetHandle());
    }
    EXPECT_GT(Grid->GetTopRow(), 1);
    // Taken before Invalidate, while the picture is still the one put together by scrolling.
    const auto scrolled = Harness.Capture(Grid);
    Grid->Invalidate();
    UpdateWindow(Grid->GetHandle());
    const auto whole = Harness.Capture(Grid);
    Integer differ = 0;
    for (Integer y = 0; y < whole->GetHeight(); ++y)
        for (Integer x = 0; x < whole->GetWidth(); ++x)
            differ += scrolled->GetCanvas()->GetPixel(x, y) != whole->GetCanvas()->GetPixel(x, y);
    EXPECT_EQ(differ, 0);
}

} // namespace

namespace {

// Own widths and heights travel in form text, one entry per line; a grid
// whose lines all have the default writes none.
TEST_F(TGridTest, OwnExtentsStreamAsLists)
{
    EXPECT_EQ(ComponentToText(Grid).find("ColWidths"), String::npos);
    Grid->SetColWidths(2, 77);
    Grid->SetRowHeights(3, 33);
    const String text = ComponentToText(Grid);
    // The list counts from column 0, fixed columns included, so the changed column 2 is its third
    // entry and the columns before it are written with the default 40.
    EXPECT_NE(text.find("ColWidths = (\n    40\n    40\n    77"), String::npos) << text;
    // Made without an owner, so the unique_ptr alone frees it. It is given no sizes here: the
    // values checked below come from the text.
    auto copy = std::make_unique<TProbeGrid>(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, copy.get());
    EXPECT_EQ(copy->GetColWidths(2), 77);
    EXPECT_EQ(copy->GetColWidths(1), 40);
    EXPECT_EQ(copy->GetRowHeights(3), 33);
    EXPECT_EQ(copy->GetRowCount(), 20);
}

} // namespace
