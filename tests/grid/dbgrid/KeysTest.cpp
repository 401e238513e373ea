// The grid's keyboard through real key presses: keys move the dataset,
// Tab walks tab stops across records, selections extend, records are
// inserted, appended and deleted, value cells step and clear.

#include "PaintTestSupport.h"

#include <string>

namespace {

// Sends key presses to a grid over a small in-memory table and checks where the current record,
// the column, the selection and the dataset state end up. Most tests open five records with three
// data columns, place the record and column directly through the table and grid, and then press
// keys, so that only the key's own effect is measured. Messages are pumped after changes to the
// layout, before keys depend on them.
class Keys : public TPaintFixture {
protected:
    // Remove is applied after Add, so an option named in both ends up off. The options are set
    // before the grid is shown.
    void OpenFive(TDBGridOptions Add = {}, TDBGridOptions Remove = {})
    {
        OpenRows({"A", "B", "C", "D", "E"});
        Grid->SetOptions(Grid->GetOptions() + Add - Remove);
        Show();
    }
    // Selection can be asked only of the current record, so the dataset visits each one and a
    // bookmark brings it back afterwards. Each record gives one character: "xx..." means that
    // records 1 and 2 of five are selected.
    std::string SelectedRecords()
    {
        std::string s;
        const TBookmark keep = Table->GetBookmark();
        for (Integer r = 1; r <= Table->GetRecordCount(); ++r) {
            Table->SetRecNo(r);
            s += Grid->GetRowBookmarks()->GetCurrentRowSelected() ? 'x' : '.';
        }
        Table->SetBookmark(keep);
        return s;
    }
};

} // namespace

TEST_F(Keys, KeysMoveTheDatasetAndTheColumn)
{
    struct Case {
        const char* Name;
        Integer StartRecNo;
        Integer StartCol; // raw
        Word Key;
        TShiftState Shift;
        Integer RecNo;
        Integer Col;
    };
    // Raw column 0 is the indicator, so the data columns are 1 to 3. Home and End move along the
    // row, and with Ctrl they move through the records and keep the column. All five records fit
    // on the screen, so Ctrl+PgDn and Ctrl+PgUp reach 5 and 1.
    const Case cases[] = {
        {"down", 2, 1, VK_DOWN, {}, 3, 1},
        {"up", 2, 1, VK_UP, {}, 1, 1},
        {"right", 2, 1, VK_RIGHT, {}, 2, 2},
        {"left from the first column stays", 2, 1, VK_LEFT, {}, 2, 1},
        {"home goes to the first column", 2, 3, VK_HOME, {}, 2, 1},
        {"end goes to the last column", 2, 1, VK_END, {}, 2, 3},
        {"ctrl+home goes to the first record", 4, 2, VK_HOME, {ssCtrl}, 1, 2},
        {"ctrl+end goes to the last record", 2, 2, VK_END, {ssCtrl}, 5, 2},
        {"ctrl+right goes to the last column", 2, 1, VK_RIGHT, {ssCtrl}, 2, 3},
        {"ctrl+left goes to the first column", 2, 3, VK_LEFT, {ssCtrl}, 2, 1},
        {"ctrl+pgdn goes to the last visible record", 1, 1, VK_NEXT, {ssCtrl}, 5, 1},
        {"ctrl+pgup goes to the first visible record", 4, 1, VK_PRIOR, {ssCtrl}, 1, 1},
        {"tab from the last column to the next record", 2, 3, VK_TAB, {}, 3, 1},
        {"shift+tab from the first column to the one before", 3, 1, VK_TAB, {ssShift}, 2, 3},
    };
    OpenFive();
    for (const Case& c : cases) {
        // Each case sets its own starting cell and so does not depend on the one before. The state
        // check makes sure that moving did not begin an edit.
        Table->SetRecNo(c.StartRecNo);
        Grid->SetCol(c.StartCol);
        Harness.Key(c.Key, c.Shift);
        EXPECT_EQ(Table->GetRecNo(), c.RecNo) << c.Name;
        EXPECT_EQ(Grid->GetCol(), c.Col) << c.Name;
        EXPECT_EQ(Table->GetState(), dsBrowse) << c.Name;
    }
}

TEST_F(Keys, RightToLeftSwapsLeftAndRightAndRowSelectScrollsInstead)
{
    OpenFive();
    Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetCol(2);
    // In right-to-left layout the next column lies to the left, so Left raises the column from 2
    // to 3.
    Harness.Key(VK_LEFT);
    EXPECT_EQ(Grid->GetCol(), 3);
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 2);

    Grid->SetBiDiMode(bdLeftToRight);
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgRowSelect});
    Grid->SetWidth(120); // room for one data column
    Harness.ProcessMessages();
    // In row-select mode the current column has no meaning to the user, so the arrows move LeftCol
    // by one and must leave Col alone.
    const Integer col = Grid->GetCol(), left = Grid->GetLeftCol();
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(Grid->GetLeftCol(), left + 1);
    EXPECT_EQ(Grid->GetCol(), col);
    Harness.Key(VK_LEFT);
    EXPECT_EQ(Grid->GetLeftCol(), left);
    EXPECT_EQ(Grid->GetCol(), col);
}

TEST_F(Keys, DownPastTheLastRecordAppendsAndAnEmptyOneIsDroppedOrKept)
{
    OpenFive();
    Table->Last();
    Harness.Key(VK_DOWN);
    ASSERT_EQ(Table->GetState(), dsInsert);
    Harness.Key(VK_DOWN); // still empty, at the end: nothing
    EXPECT_EQ(Table->GetState(), dsInsert);
    Harness.Key(VK_UP); // still empty: dropped
    EXPECT_EQ(Table->GetState(), dsBrowse);
    EXPECT_EQ(Table->GetRecordCount(), 5);

    // Inserting stays allowed but appending is left out. Down on the last record must then do
    // nothing, while the Insert key still opens a new record in the middle.
    Grid->SetAllowedOperations(TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh});
    Table->Last();
    Harness.Key(VK_DOWN);
    EXPECT_EQ(Table->GetState(), dsBrowse) << "appending not allowed";
    Table->SetRecNo(2);
    Harness.Key(VK_INSERT);
    EXPECT_EQ(Table->GetState(), dsInsert);
    Harness.Key(VK_DOWN); // an empty inserted record elsewhere is only dropped
    EXPECT_EQ(Table->GetState(), dsBrowse);
    EXPECT_EQ(Table->GetRecordCount(), 5);
}

TEST_F(Keys, ATabStopAloneKeepsItsColumnOnTheNextRecord)
{
    OpenFive();
    // Read-only columns are no tab stops, which leaves only the middle one. Column() counts data
    // columns from 0 and SetCol counts raw ones, so Column(1) is raw column 2. Tab finds no other
    // stop on record 2 and lands in the same column of record 3.
    Column(0)->SetReadOnly(true);
    Column(2)->SetReadOnly(true);
    Harness.ProcessMessages();
    Table->SetRecNo(2);
    Grid->SetCol(2);
    Harness.Key(VK_TAB);
    EXPECT_EQ(Table->GetRecNo(), 3);
    EXPECT_EQ(Grid->GetCol(), 2);
}

TEST_F(Keys, ShiftKeysExtendTheRecordSelection)
{
    OpenFive({dgMultiSelect, dgRowSelect});
    Table->First();
    // Three steps down select records 1 to 4, and two steps back up shrink the range to 1 and 2.
    for (Integer i = 0; i < 3; ++i)
        Harness.Key(VK_DOWN, {ssShift});
    for (Integer i = 0; i < 2; ++i)
        Harness.Key(VK_UP, {ssShift});
    EXPECT_EQ(SelectedRecords(), "xx...");

    Harness.Key(VK_HOME, {ssCtrl}); // clears
    Table->SetRecNo(2);
    Harness.Key(VK_END, {ssCtrl, ssShift});
    EXPECT_EQ(SelectedRecords(), ".xxxx");
    EXPECT_EQ(Table->GetRecNo(), 5);

    // With selections kept, Shift from a selected record deselects what it
    // passes.
    Grid->SetOptionsEh(Grid->GetOptionsEh() - TDBGridEhOptions{dghClearSelection});
    Harness.Key(VK_HOME, {ssCtrl});
    Harness.Key(VK_DOWN);
    EXPECT_EQ(SelectedRecords(), ".xxxx");
    // The cursor stands on record 2, which is selected, so the step to 3 deselects both 2 and 3.
    // The next step takes 4 out as well and leaves only 5.
    Harness.Key(VK_DOWN, {ssShift});
    EXPECT_EQ(SelectedRecords(), "...xx");
    Harness.Key(VK_DOWN, {ssShift});
    EXPECT_EQ(SelectedRecords(), "....x");
}

TEST_F(Keys, CtrlDeleteAsksByTheSelectedCountOrNotAtAll)
{
    struct Case {
        const char* Selected;
        bool Confirm;
        const char* Asked; // empty: nothing asked
        Integer Left;
    };
    // A single selected record gets the same question as none; the plural question needs two or
    // more. Left is five minus the deleted records, so two selected ones leave 3.
    const Case cases[] = {
        {".....", true, "Delete record?", 4},
        {".x...", true, "Delete record?", 4},
        {"x.x..", true, "Delete all selected records?", 3},
        {"x.x..", false, "", 3},
    };
    OpenRows({"A", "B", "C", "D", "E"});
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Show();
    for (const Case& c : cases) {
        // Every case deletes one or two records, so the table is filled up to five again first.
        while (Table->GetRecordCount() < 5)
            Table->AppendRecord({String("R"), String("c"), 0});
        Grid->GetRowBookmarks()->Clear();
        for (Integer r = 1; r <= 5; ++r) {
            Table->SetRecNo(r);
            if (c.Selected[r - 1] == 'x')
                Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
        }
        // Record 4 is current and never among the selected ones. With two selected, a count of 3
        // therefore also shows that the current record was not deleted along with them.
        Table->SetRecNo(4);
        Grid->SetOptions(c.Confirm ? Grid->GetOptions() + TDBGridOptions{dgConfirmDelete}
                                   : Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
        Harness.ClearDialogs();
        Harness.Key(VK_DELETE, {ssCtrl});
        if (*c.Asked) {
            // ASSERT stops the test before the first dialog is read from an empty list. The
            // dialogs were cleared before the key, so the one found belongs to this case.
            ASSERT_EQ(Harness.GetMessageDlgs().size(), 1u) << c.Selected;
            EXPECT_EQ(Harness.GetMessageDlgs()[0].Msg, c.Asked) << c.Selected;
        } else {
            EXPECT_TRUE(Harness.GetMessageDlgs().empty()) << c.Selected;
        }
        EXPECT_EQ(Table->GetRecordCount(), c.Left) << c.Selected;
    }
    // The last case left three records, and a cancelled question must keep all three.
    Harness.SetMessageDlgAnswer(mrCancel);
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgConfirmDelete});
    Grid->GetRowBookmarks()->Clear();
    Harness.Key(VK_DELETE, {ssCtrl});
    EXPECT_EQ(Table->GetRecordCount(), 3) << "cancelled";
}

TEST_F(Keys, SpaceStepsACheckBoxAndDeleteClearsItUnlessRequired)
{
    Table->GetFieldDefs()->Add("NAME", ftString, 20);
    Table->GetFieldDefs()->Add("DONE", ftBoolean);
    Table->Open();
    Table->AppendRecord({String("A"), false});
    Table->First();
    Grid->SetDataSource(Source);
    Show();
    Column(1)->SetCheckboxes(true);
    Grid->SetSelectedIndex(1);
    TField* done = Table->FieldByName("DONE");
    Harness.Key(VK_SPACE);
    EXPECT_TRUE(done->GetAsBoolean());
    // Shift+Space steps the other way. From true it arrives at false, and Delete then goes
    // further, to null, which is not the same as unchecked.
    Harness.Key(VK_SPACE, {ssShift});
    EXPECT_FALSE(done->GetAsBoolean());
    Harness.Key(VK_DELETE);
    EXPECT_TRUE(done->GetIsNull());
    Table->Post();
    Table->Edit();
    done->SetAsBoolean(true);
    Table->Post();
    // Required is switched on only after true has been posted, because the earlier steps need to
    // store a null. From then on Delete must leave the value in place.
    done->SetRequired(true);
    Harness.Key(VK_DELETE);
    EXPECT_FALSE(done->GetIsNull());
}

// Selecting a column by index goes the keys' way: ColExit and ColEnter run
// and hidden columns are stepped over by the keys.
TEST_F(Keys, MoveColRunsTheColumnEventsAndSkipsHiddenColumns)
{
    OpenFive();
    std::string events;
    Grid->OnColExit = [&](TObject*) { events += "exit "; };
    Grid->OnColEnter = [&](TObject*) { events += "enter "; };
    Grid->SetSelectedIndex(2);
    // The whole jump runs one exit and one enter, in that order, and not a pair for every column
    // passed.
    EXPECT_EQ(events, "exit enter ");
    EXPECT_EQ(Grid->GetSelectedIndex(), 2);
    Column(1)->SetVisible(false);
    Harness.ProcessMessages();
    Grid->SetSelectedIndex(0);
    Harness.Key(VK_RIGHT);
    // A hidden column keeps its index, so Right from 0 goes to 2 and not to a renumbered 1.
    EXPECT_EQ(Grid->GetSelectedIndex(), 2);
}
