// The lookup grid's size: whole rows, options, moved columns and auto-fit.

#include "LookupTestSupport.h"

#include "tests/platform/controls/harness/RealDisplay.h"

namespace {

// Rows 16 high with a one-pixel row line, titles 20, a two-pixel frame and
// the special row shown.
class LookupSizingTest : public TLookupFixture {
protected:
    // Shared by the tests that measure pixels, so changing a number here changes the heights and
    // widths they expect. The form is shown first and messages are processed last, so that callers
    // measure a grid already laid out.
    TProbeLookupGrid* SizedGrid()
    {
        FillList({"Abbey", "abc", "Bob"});
        TProbeLookupGrid* grid = ListGrid();
        Form->Show();
        grid->SetLookupOptions(TDBLookupGridEhOptions{dlgRowLinesEh, dlgColumnResizeEh});
        grid->SetCtl3D(false);
        grid->SetRowHeight(16);
        // The title row comes out three pixels higher than the height set here, 20 in all.
        grid->SetTitleHeight(17);
        grid->SetShowTitles(true);
        grid->GetSpecRow()->SetVisible(true);
        grid->SetAutoFitColWidths(true);
        Harness.ProcessMessages();
        return grid;
    }
};

// The expected height is 20 for the titles, 2 for the frame, 17 for each data row with its line,
// 17 for the special row and 1 more pixel. Seven rows give 20 + 2 + 119 + 17 + 1 = 159. Asked for
// 150, the grid has 110 left for data rows, which holds 6, so it shrinks to 142.
TEST_F(LookupSizingTest, HeightHoldsWholeRows)
{
    TProbeLookupGrid* grid = SizedGrid();
    ASSERT_EQ(grid->GetDefaultRowHeight(), 16);
    ASSERT_EQ(grid->GetTitleRowHeight(), 20);
    ASSERT_EQ(grid->GetBorderSize(), 2);
    struct Case {
        const char* Name;
        Integer RowCount, Height; // -1: set by SetRowCount
        Integer Rows, ExpectedHeight;
    } cases[] = {
        {"seven rows", 7, -1, 7, 159},
        {"none gives one", 0, -1, 1, 20 + 2 + 17 + 17 + 1},
        {"at most a hundred", 500, -1, 100, 20 + 2 + 17 * 100 + 17 + 1},
        {"height snaps down", -1, 150, 6, 142},
        {"never below one row", -1, 10, 1, 20 + 2 + 17 + 17 + 1},
    };
    // One grid goes through the cases in turn, so each starts from the size the one before it
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Height < 0)
            grid->SetRowCount(c.RowCount);
        else
            grid->SetHeight(c.Height);
        EXPECT_EQ(grid->GetRowCount(), c.Rows);
        EXPECT_EQ(grid->GetHeight(), c.ExpectedHeight);
    }
}

TEST_F(LookupSizingTest, RowLinesOptionSwapsTheGridsLines)
{
    FillList({"Abbey"});
    TProbeLookupGrid* grid = ListGrid();
    ASSERT_TRUE(grid->GetOptions().Contains(dgColLines));
    // The set given replaces the old one as a whole: column lines go because they are not named in
    // it, while grid options without a lookup counterpart, such as dgRowSelect, are kept.
    grid->SetLookupOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
    EXPECT_FALSE(grid->GetOptions().Contains(dgColLines));
    EXPECT_TRUE(grid->GetOptions().Contains(dgRowLines));
    EXPECT_TRUE(grid->GetOptions().Contains(dgRowSelect)) << "other options stay";
}

TEST_F(LookupSizingTest, MovingTheDisplayColumnKeepsItAndRewritesListField)
{
    FillList({"Abbey", "abc"});
    TProbeLookupGrid* grid = MakeGrid();
    grid->SetListSource(ListSource);
    grid->SetKeyFieldName("ID");
    grid->SetListFieldIndex(1);
    grid->SetListFieldName("ID;NAME");
    // One text for each list field, in the same order, so these have to move along with the
    // columns.
    grid->GetSpecRow()->SetCellsText("-1;(none)");
    Form->Show();
    Harness.ProcessMessages();
    ASSERT_EQ(grid->GetDisplayField()->GetFieldName(), "NAME");
    ASSERT_EQ(grid->GetColumns()->GetCount(), 2);

    // Moving NAME to the front rewrites the index, the field names and the special row's texts
    // together; if one were left behind, the grid would display ID or put "(none)" under the wrong
    // column.
    grid->GetColumns()->GetColumn(1)->SetIndex(0);
    EXPECT_EQ(grid->GetListFieldIndex(), 0);
    EXPECT_EQ(grid->GetListFieldName(), "NAME;ID");
    EXPECT_EQ(grid->GetDisplayField()->GetFieldName(), "NAME");
    EXPECT_EQ(grid->GetSpecRow()->GetCellsText(), "(none);-1");
    EXPECT_EQ(List->FieldByName("ID")->GetIndex(), 0) << "the list's fields stay in place";
}

TEST_F(LookupSizingTest, SizingAColumnWithAutoFitWidensTheControl)
{
    TProbeLookupGrid* grid = SizedGrid();
    grid->SetListFieldName("ID;NAME");
    Harness.ProcessMessages();
    const Integer before = grid->GetWidth();
    // The right edge of the first title cell is the border that is dragged; a y of 5 lies within
    // the 20-pixel title row.
    const TRect title = grid->CellRect(0, 0);
    Harness.Drag(grid, Point(title.Right, 5), Point(title.Right + 40, 5));
    Harness.ProcessMessages();
    const Integer last = grid->TCustomGridEh::GetColCount() - 1;
    // Allows two pixels of slack on the 40 dragged. The control grows by that amount instead of
    // taking it from the other column.
    EXPECT_GE(grid->GetWidth(), before + 38);
    EXPECT_LE(grid->CellRect(last, 0).Right, grid->GetClientWidth()) << "every column shows";
}

} // namespace

namespace {

// A grid whose columns were narrower than its client laid itself out again
// on every paint (a NAME of 12 or 20 characters here) and never idled.
TEST_F(LookupSizingTest, NarrowColumnsLetTheGridIdle)
{
    for (const char* fields : {"NAME", "ID;NAME"}) {
        for (const Integer size : {1, 12, 20, 40, 200}) {
            SCOPED_TRACE(String(fields) + " " + IntToStr(size));
            // Rebuilds the fixture for each pass. The test framework has already called SetUp and
            // will call TearDown at the end, so tearing down first keeps the calls paired. Form
            // and List are new objects afterwards, so the grid must be made after this.
            TLookupFixture::TearDown();
            TLookupFixture::SetUp();
            FillList({"Abbey", "Bob"}, size);
            TProbeLookupGrid* grid = ListGrid();
            grid->SetListFieldName(fields);
            Form->Show();
            ASSERT_NO_THROW(Harness.ProcessMessages());
            // The first paints are expected; only those after the grid has settled count, and a
            // single one in the next second fails the pass.
            grid->Paints = 0;
            ASSERT_NO_THROW(Harness.Advance(1000));
            EXPECT_EQ(grid->Paints, 0);
        }
    }
}

// The same in a real window, on the real clock: once shown and settled, a
// second goes by without a paint, and the screen shows the grid as drawn.
using LookupSizingRealDisplayTest = LookupSizingTest;

TEST_F(LookupSizingRealDisplayTest, NarrowColumnsIdleOnTheScreen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    for (const Integer size : {12, 20, 200}) {
        SCOPED_TRACE(size);
        TLookupFixture::TearDown();
        TLookupFixture::SetUp();
        FillList({"Abbey", "Bob"}, size);
        TProbeLookupGrid* grid = ListGrid();
        // Made inside the loop, so it is gone before the next pass tears down the form it showed.
        TRealDisplay display(Harness);
        display.ShowForm(Form);
        // The count is cleared only once the screen has stopped changing, or the paints of showing
        // the form would be counted.
        ASSERT_TRUE(display.WaitForStillScreen(grid));
        grid->Paints = 0;
        display.Pump(1000);
        EXPECT_EQ(grid->Paints, 0);
        // An idle grid could still have left wrong pixels behind, so the screen is compared with
        // the grid's own drawing as well.
        EXPECT_EQ(display.ScreenDifference(grid), 0);
        if (size == 12)
            display.SaveScreen(ScreenshotPath());
    }
}

} // namespace
