// Selections: records by bookmark extended and reverted by DoSelection,
// the cell rectangle, whole columns by Shift-extension, how each kind
// gives way to another, and how selected cells paint.

#include "PaintTestSupport.h"

#include "platform/graphics/Windows.h"

#include <string>

namespace {

// Marks are written as one character per record or column, so a whole selection state compares as
// a single string. The helpers work on the fixture's live Table and Grid, and the record helpers
// expect exactly five records and an open table.
class Selection : public TPaintFixture {
protected:
    static COLORREF White() { return ColorToRGB(clWindow); }
    // Add carries the options that differ between tests: with dgRowSelect DoSelection selects
    // whole records, without it the same calls drag the rectangle.
    void OpenFive(TDBGridOptions Add = {})
    {
        OpenRows({"A", "B", "C", "D", "E"});
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect} + Add);
        Show();
    }
    // A bookmark can only be taken from the current record, so the table is moved to RecNo and
    // then put back. The cursor ends where it was, which lets callers ask for marks in the middle
    // of a selection.
    TBookmark MarkOf(Integer RecNo)
    {
        const TBookmark keep = Table->GetBookmark();
        Table->SetRecNo(RecNo);
        const TBookmark mark = Table->GetBookmark();
        Table->SetBookmark(keep);
        return mark;
    }
    // "x" for each record 1..5 in the bookmark list, else ".".
    std::string SelectedRecords()
    {
        std::string s;
        for (Integer r = 1; r <= 5; ++r)
            s += Grid->GetRowBookmarks()->IndexOf(MarkOf(r)) >= 0 ? 'x' : '.';
        return s;
    }
    // Marks needs five characters. SetCurrentRowSelected acts on the current record, hence the
    // move before each call, and the table is left on record 5, so a test that starts elsewhere
    // must move it afterwards.
    void SelectRecords(const std::string& Marks)
    {
        for (Integer r = 1; r <= 5; ++r) {
            Table->SetRecNo(r);
            Grid->GetRowBookmarks()->SetCurrentRowSelected(Marks[r - 1] == 'x');
        }
    }
    std::string SelectedColumns()
    {
        std::string s;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            s += Grid->GetSelection()->GetColumns()->IndexOf(Column(i)) >= 0 ? 'x' : '.';
        return s;
    }
};

} // namespace

// Shift+Down three times then Shift+Up twice, as the keys call it.
TEST_F(Selection, RecordsExtendAwayFromTheAnchorAndRevertBackTowardsIt)
{
    struct Case {
        bool Toggle;
        const char* Before;
        const char* After;
    };
    // Three steps down and two up from record 1 end on record 2. Records 1 and 2 keep what the
    // extension gave them, while 3 and 4 go back to their state in Before: "xxxxx" toggled becomes
    // "..xxx".
    const Case cases[] = {
        {false, ".....", "xx..."},
        // Toggling from a selected record deselects what it passes.
        {true, "xxxxx", "..xxx"},
        {true, ".....", "xx..."},
    };
    OpenFive({dgRowSelect});
    Integer changes = 0;
    Grid->OnSelectionChanged = [&](TObject*) { ++changes; };
    for (const Case& c : cases) {
        SelectRecords(c.Before);
        Table->First();
        Grid->SetSelectToggle(c.Toggle);
        // The second argument is a signed number of records to move, and the first says whether
        // the move extends the selection.
        for (Integer i = 0; i < 3; ++i)
            Grid->DoSelection(true, 1, false, false);
        for (Integer i = 0; i < 2; ++i)
            Grid->DoSelection(true, -1, false, false);
        EXPECT_EQ(SelectedRecords(), c.After) << c.Toggle << c.Before;
        EXPECT_EQ(Table->GetRecNo(), 2);
        EXPECT_EQ(Grid->GetSelection()->GetSelectionType(),
                  std::string(c.After) == "....." ? gstNon : gstRecordBookmarks);
        Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghClearSelection});
        // The cases share one grid, so what this case selected must be gone before the next one
        // sets its own marks.
        Grid->ClearSelection();
    }
    // The handler is attached before SelectRecords runs, so the total may mix setup and key moves;
    // only its being above zero is checked.
    EXPECT_GT(changes, 0);
}

TEST_F(Selection, RecordsToTheEndAndPlainMovesClearUnlessKept)
{
    OpenFive({dgRowSelect});
    Table->SetRecNo(2);
    // With the third argument true the move runs to the last record instead of one step. The
    // anchor is record 2, so record 1 stays out.
    Grid->DoSelection(true, 1, true, false); // Ctrl+Shift+End
    EXPECT_EQ(SelectedRecords(), ".xxxx");
    EXPECT_EQ(Table->GetRecNo(), 5);
    Grid->DoSelection(true, 1, false, false); // at the end: stops quietly
    EXPECT_EQ(SelectedRecords(), ".xxxx");

    Grid->SetOptionsEh(Grid->GetOptionsEh() - TDBGridEhOptions{dghClearSelection});
    Grid->DoSelection(false, -1, false, false); // a plain arrow keeps it
    EXPECT_EQ(SelectedRecords(), ".xxxx");
    EXPECT_EQ(Table->GetRecNo(), 4);
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghClearSelection});
    Grid->DoSelection(false, -1, false, false);
    EXPECT_EQ(SelectedRecords(), ".....");
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon);

    // Emptying the list ends the kind; closing the dataset clears it.
    SelectRecords("x.x..");
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstRecordBookmarks);
    // The list is emptied directly, not through the grid, and the selection type must still follow
    // it.
    Grid->GetRowBookmarks()->Clear();
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon);
    SelectRecords("x.x..");
    Table->Close();
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon);
    // The count is read here because SelectedRecords would have to move a table that is now
    // closed.
    EXPECT_EQ(Grid->GetRowBookmarks()->GetCount(), 0);
}

TEST_F(Selection, TheRectangleHoldsTheCellsBetweenItsCorners)
{
    OpenFive();
    TDBGridEhSelection* sel = Grid->GetSelection();
    TDBGridEhSelectionRect* rect = sel->GetRect();
    // False starts a new rectangle at this cell, and true, as below, moves the opposite corner
    // while the first one stays.
    rect->Select(1, MarkOf(2), false);
    EXPECT_EQ(sel->GetSelectionType(), gstNon); // a single cell is no selection
    rect->Select(0, MarkOf(4), true);
    ASSERT_EQ(sel->GetSelectionType(), gstRectangle);
    // The corners were given right column first, 1 and then 0, yet the getters return them in
    // order.
    EXPECT_EQ(rect->GetLeftCol(), 0);
    EXPECT_EQ(rect->GetRightCol(), 1);
    EXPECT_EQ(rect->GetTopRow(), MarkOf(2));
    EXPECT_EQ(rect->GetBottomRow(), MarkOf(4));
    // One string per record and one character per data column: records 2 to 4 in columns 0 and 1
    // are inside.
    const char* expected[] = {"...", "xx.", "xx.", "xx.", "..."};
    for (Integer r = 1; r <= 5; ++r)
        for (Integer c = 0; c < 3; ++c)
            EXPECT_EQ(sel->DataCellSelected(c, MarkOf(r)), expected[r - 1][c] == 'x')
                << r << "," << c;
    // Record 3 lies within the rows, so only the column index, below the first column, makes this
    // false.
    EXPECT_FALSE(sel->DataCellSelected(-1, MarkOf(3)));
    // Grid coordinates count the indicator column and the title, so data column 0 is grid column 1
    // and record 2 is the title offset plus 1. The right and bottom edges are inclusive.
    EXPECT_EQ(sel->SelectionToGridRect(),
              (TRect{1, Grid->GetTitleOffset() + 1, 2, Grid->GetTitleOffset() + 3}));

    // Records selected take over from the rectangle.
    Table->SetRecNo(5);
    Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
    EXPECT_EQ(sel->GetSelectionType(), gstRecordBookmarks);
    EXPECT_TRUE(rect->Empty());

    // DoSelection without dgRowSelect drags the rectangle's corner.
    Grid->ClearSelection();
    Table->SetRecNo(1);
    Grid->DoSelection(true, 2, false, false);
    EXPECT_EQ(sel->GetSelectionType(), gstRectangle);
    EXPECT_EQ(rect->GetBottomRow(), MarkOf(3));
    // The anchor set by the previous call is kept: the bottom goes to record 5 while the top stays
    // on record 1.
    Grid->DoSelection(true, 1, true, false);
    EXPECT_EQ(rect->GetBottomRow(), MarkOf(5));
    EXPECT_EQ(rect->GetTopRow(), MarkOf(1));
}

TEST_F(Selection, TheRectanglesGettersRaiseWithoutALiveDataset)
{
    OpenFive();
    TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
    rect->Select(0, MarkOf(1), false);
    rect->Select(1, MarkOf(2), true);
    // Only the grid loses its dataset. Table stays open, so MarkOf below still works and the
    // exception comes from the rectangle.
    Grid->SetDataSource(nullptr);
    EXPECT_FALSE(rect->CheckState());
    EXPECT_THROW(rect->GetLeftCol(), EInvalidGridOperationEh);
    EXPECT_THROW(rect->GetTopRow(), EInvalidGridOperationEh);
    try {
        rect->GetBottomRow();
        FAIL();
    } catch (const EInvalidGridOperationEh& e) {
        EXPECT_EQ(e.GetMessage(), "Error in TDBGridEhSelectionRect.GetBottomRow");
    }
    try {
        rect->DataCellSelected(0, MarkOf(1));
        FAIL();
    } catch (const EInvalidGridOperationEh& e) {
        EXPECT_EQ(e.GetMessage(), "Error in function TDBGridEhSelectionRect.CellSelected");
    }
}

// Shift+clicks on titles, as the mouse calls them.
TEST_F(Selection, ShiftExtendsColumnsAndGoingBackDropsOnlyWhatItAdded)
{
    OpenRows({"A", "B"});
    Grid->GetColumns()->AddAllColumns(true);
    Grid->GetColumns()->Add()->SetFieldName("NAME"); // a fourth column
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Show();
    TDBGridEhSelectionCols* cols = Grid->GetSelection()->GetColumns();
    struct Step {
        char Kind; // s Select, a Select added, i InvertSelect, h SelectShift
        Integer Col;
        const char* After;
    };
    // Steps build on each other, so their order matters. Kinds s, a and i set the anchor and h
    // leaves it: from anchor 0, h 2 gives "xxx." and h 1 then drops column 2.
    const Step steps[] = {
        {'s', 0, "x..."},
        {'h', 2, "xxx."},
        {'h', 1, "xx.."},
        {'h', 3, "xxxx"},
        {'h', 0, "x..."},
        // Already selected columns are not the extension's to drop.
        {'a', 3, "x..x"},
        {'a', 1, "xx.x"},
        {'h', 3, "xxxx"},
        {'h', 1, "xx.x"},
        // From an unselected anchor extending deselects; crossing the anchor
        // hands back the columns passed, then extends the other way.
        {'s', 3, "...x"},
        {'a', 0, "x..x"},
        {'a', 1, "xx.x"},
        {'a', 2, "xxxx"},
        {'i', 2, "xx.x"},
        {'h', 0, "...x"},
        {'h', 3, "xx.."},
    };
    for (const Step& st : steps) {
        switch (st.Kind) {
        case 's':
            cols->Select(Column(st.Col), false);
            break;
        case 'a':
            cols->Select(Column(st.Col), true);
            break;
        case 'i':
            cols->InvertSelect(Column(st.Col));
            break;
        default:
            cols->SelectShift(Column(st.Col));
            break;
        }
        EXPECT_EQ(SelectedColumns(), st.After) << st.Kind << st.Col;
    }
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstColumns);
    // Columns 0 and 1 are left selected, which are grid columns 1 and 2, and the rectangle starts
    // at row 0 to take in the title.
    EXPECT_EQ(Grid->GetSelection()->SelectionToGridRect(), (TRect{1, 0, 2, Grid->GetRowCount()}));

    // A column freed leaves the list at the next layout.
    delete Column(1);
    EXPECT_EQ(cols->GetCount(), 1);
    // Column 0 is the last one selected, so inverting it empties the list and ends the column
    // selection.
    cols->InvertSelect(Column(0));
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon);
}

// Each kind paints its cells in the selection colour; the current cell
// (E, NAME) keeps its own.
TEST_F(Selection, SelectedCellsPaintInTheSelectionColour)
{
    OpenFive();
    const COLORREF lit = ColorToRGB(LightenColor(clWindow, clHighlight, true));
    const COLORREF dark = RGB(64, 64, 64);
    // Reads one pixel per cell for four records, indicator column first, and compares the result
    // with Picture. Pending messages are handled first so that the shot shows the latest
    // selection.
    auto cells = [&](const char* Picture) {
        Harness.ProcessMessages();
        auto shot = Shot();
        std::string rows;
        for (Integer r = 0; r < 4; ++r) {
            for (Integer c = 0; c <= 3; ++c) {
                const TRect cell = Grid->CellRect(c, Grid->GetTitleOffset() + r);
                const COLORREF px = Px(shot, cell.Left + 3, cell.Bottom - 3);
                // An unselected indicator cell has the fixed colour, the data cells the window
                // colour.
                const bool plain = px == (c == 0 ? ColorToRGB(Grid->GetFixedColor()) : White());
                // Any other colour becomes '?', so a cell painted wrongly fails instead of passing
                // as unselected.
                rows += px == lit || px == dark ? 'x' : (plain ? '.' : '?');
            }
            rows += r < 3 ? "|" : "";
        }
        EXPECT_EQ(rows, Picture);
        return shot;
    };
    // The current record becomes the fifth, outside the four rows sampled, so the current cell's
    // own colour cannot disturb the pictures.
    Table->Last();
    const std::string none = "....|....|....|....";
    cells(none.c_str());

    SelectRecords("x.x..");
    Table->Last();
    // A selected record lights its indicator cell too; the rectangle and the column below leave
    // the indicator plain.
    cells("xxxx|....|xxxx|....");
    SavePicture("selection-records.png");

    Grid->ClearSelection();
    TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
    rect->Select(0, MarkOf(2), false);
    rect->Select(1, MarkOf(3), true);
    cells("....|.xx.|.xx.|....");
    SavePicture("selection-rectangle.png");

    // No clearing comes first: selecting a column must itself replace the rectangle.
    Grid->GetSelection()->GetColumns()->Select(Column(1), false);
    auto shot = cells("..x.|..x.|..x.|..x.");
    const TRect title = Grid->CellRect(2, 0);
    // The sampled rows leave out the title, so the selected column's title is checked separately.
    EXPECT_EQ(Px(shot, title.Left + 3, title.Bottom - 3), dark);
    SavePicture("selection-columns.png");

    Grid->ClearSelection();
    cells(none.c_str());
}
