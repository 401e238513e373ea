// The find dialog: opened by the keys, its layout, "Find next" going on
// from the found record, directions reversed with Ctrl, "<All>" walking a
// record's columns first; a grid freed or its columns remade while the
// dialog is open.

#include "PaintTestSupport.h"

#include "grid/DBGridEhFindDlgs.h"
#include "platform/controls/WinUserConsts.h"

#include <string>
#include <vector>

namespace {

// Filled by RecordOpen with one entry for each opening asked for. It is shared by the whole file
// because a free function has no object to keep it in, so a test clears it before each case.
std::vector<std::string> OpenedFor;

// Stands in for the real dialog when assigned to ExecuteDBGridEhFindDialogProc: no window opens,
// only the request is noted. An empty search text leaves just the suffix, so a plain Ctrl+F gives
// " modal" with its leading space.
void RecordOpen(TCustomDBGridEh*, const String& Text, const String&, const TColumnFieldsArrEh&,
                bool Modal)
{
    OpenedFor.push_back(Text + (Modal ? " modal" : " modeless"));
}

class FindDialog : public TPaintFixture {
protected:
    // The dialog is a global that outlives the test, so it is hidden before the fixture takes the
    // grid down; otherwise the next test could begin with it on screen. It is null when no test
    // has opened it yet.
    void TearDown() override
    {
        if (DBGridEhFindDlg)
            DBGridEhFindDlg->Hide();
        TPaintFixture::TearDown();
    }
    // NAME: alpha beta alpha gamma alpha, CODE c1..c5.
    void OpenFive(std::initializer_list<const char*> Names = {"alpha", "beta", "alpha", "gamma",
                                                               "alpha"})
    {
        OpenRows(Names);
        Show();
    }
    // Opens the dialog modeless (the last argument), so that the call returns while it is up and
    // the test can drive it. Messages are processed first, so that showing and focus have settled
    // before anything is checked.
    TDBGridEhFindDlg* Open(const String& Text)
    {
        ExecuteDBGridEhFindDialog(Grid, Text, "", {}, false);
        Harness.ProcessMessages();
        return DBGridEhFindDlg;
    }
    // Picks an item as a user would: the index is set and the combo's change handler is then
    // called by hand, so that the dialog takes the choice up.
    void Choose(TDBComboBoxEh* Combo, Integer Index)
    {
        Combo->SetItemIndex(Index);
        if (Combo->OnChange)
            Combo->OnChange(Combo);
    }
    // "Find next" clicked, with Ctrl held when asked.
    void FindNext(bool Ctrl = false)
    {
        TButton* button = DBGridEhFindDlg->bFind;
        // Ctrl is given twice, as a key held down and in the click's shift state, so that code
        // reading either one sees it. The key is released afterwards, or later clicks would search
        // in reverse too.
        if (Ctrl)
            Harness.KeyDown(VK_CONTROL);
        Harness.Click(button, {button->GetWidth() / 2, button->GetHeight() / 2}, mbLeft,
                      Ctrl ? TShiftState{ssCtrl} : TShiftState{});
        if (Ctrl)
            Harness.KeyUp(VK_CONTROL);
    }
};

} // namespace

TEST_F(FindDialog, FormLayoutAndNoTreeRowForAnOrdinaryDataset)
{
    OpenFive();
    TDBGridEhFindDlg* dlg = Open("be");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetCaption(), "Find text");
    EXPECT_EQ(dlg->GetClientWidth(), 505);
    EXPECT_TRUE(dlg->GetVisible());
    EXPECT_EQ(dlg->GetFormStyle(), fsStayOnTop);
    EXPECT_EQ(dlg->cbText->GetText(), "be");
    EXPECT_FALSE(dlg->Label4->GetVisible());
    EXPECT_FALSE(dlg->dbcTreeFindRange->GetVisible());
    // The hidden combo keeps its place, so a client area ending at its top means the tree row is
    // cut off and not left blank.
    EXPECT_EQ(dlg->GetClientHeight(), dlg->dbcTreeFindRange->GetTop()) << "shorter than 150";
    EXPECT_EQ(dlg->cbFindDirection->GetText(), "All");
    EXPECT_EQ(dlg->cbMatchinType->GetText(), "From any part of field");
    EXPECT_EQ(dlg->cbUseFormat->GetState(), cbChecked);
    EXPECT_EQ(dlg->cbCharCase->GetState(), cbUnchecked);
    // Three columns come first and "<All>" last, at index 3. The later tests choose by these
    // positions: 0 is NAME, 1 is CODE.
    TStrings* columns = dlg->cbFindIn->GetItems();
    ASSERT_EQ(columns->GetCount(), 4);
    EXPECT_EQ(columns->GetStrings(0), "NAME");
    EXPECT_EQ(columns->GetStrings(3), "<All>");
    EXPECT_EQ(dlg->cbFindIn->GetText(), "NAME") << "the current column is chosen";
    SavePicture("grid-find-grid.png");
    const char* dir = std::getenv("STATION_PICTURES");
    Harness.SaveCapture(dlg, String(dir ? dir : "/tmp") + "/grid-find-dialog.png");
}

// With the inplace search on, the first Ctrl+F starts that search and only the second asks for the
// dialog; without it the first press does. The whole list is compared, so a second opening would
// fail the case as well.
TEST_F(FindDialog, CtrlFOpensTheDialogOnceTheInplaceSearchRunsOrAtOnceWithoutIt)
{
    struct Case {
        bool IncSearch;
        Integer Presses;
        std::vector<std::string> Opened;
    };
    const Case cases[] = {
        {true, 1, {}},
        {true, 2, {" modal"}},
        {false, 1, {" modal"}},
    };
    OpenFive();
    // The hook is global and must be put back at the end, or later tests would reach RecordOpen
    // instead of the dialog.
    const TExecuteDBGridEhFindDialogProc saved = ExecuteDBGridEhFindDialogProc;
    ExecuteDBGridEhFindDialogProc = &RecordOpen;
    for (const Case& c : cases) {
        OpenedFor.clear();
        TDBGridEhOptions options = Grid->GetOptionsEh();
        if (c.IncSearch)
            options.Include(dghIncSearch);
        else
            options.Exclude(dghIncSearch);
        Grid->SetOptionsEh(options);
        for (Integer i = 0; i < c.Presses; ++i)
            Harness.Key('F', {ssCtrl});
        // Ends an inplace search still running after {true, 1}, so that the next case starts from
        // its own first press.
        Harness.Key(VK_ESCAPE);
        EXPECT_EQ(OpenedFor, c.Opened) << c.IncSearch << " " << c.Presses;
    }
    ExecuteDBGridEhFindDialogProc = saved;
}

// Modal: Enter finds (the text box does not want it), Esc closes through
// the Cancel button.
TEST_F(FindDialog, ModalDialogFindsOnEnterAndClosesOnEscape)
{
    OpenFive();
    bool shown = false;
    // The callback is set before Ctrl+F is pressed, because that key press does not return until
    // the modal dialog has closed. The closing Escape therefore has to come from inside the
    // callback.
    Harness.InModal([&](TCustomForm* Form) {
        shown = Form == DBGridEhFindDlg;
        EXPECT_EQ(DBGridEhFindDlg->GetFormStyle(), fsNormal);
        EXPECT_EQ(Harness.Focused(), DBGridEhFindDlg->cbText);
        Harness.Type("gam");
        Harness.Key(VK_RETURN);
        EXPECT_TRUE(DBGridEhFindDlg->GetVisible());
        Harness.Key(VK_ESCAPE);
    });
    Harness.Key('F', {ssCtrl});
    EXPECT_TRUE(shown);
    EXPECT_FALSE(DBGridEhFindDlg->GetVisible());
    // "gam" is only part of "gamma", so reaching record 4 also relies on the default match from
    // any part of the field.
    EXPECT_EQ(Table->GetRecNo(), 4);
}

// Each case clicks as often as it has expected records and notes the record after each click. A
// repeated last number, as in {1, 3, 5, 5}, is a click with no match left, which must leave the
// record alone.
TEST_F(FindDialog, FindNextGoesOnFromTheFoundRecordAndCtrlReverses)
{
    struct Case {
        const char* Name;
        Integer Direction; // item: Up, Down, All
        bool Ctrl;
        Integer Start;
        std::vector<Integer> Found; // record after each click
    };
    const Case cases[] = {
        {"all: first from the top, then down", 2, false, 4, {1, 3, 5, 5}},
        {"down", 1, false, 2, {3, 5, 5}},
        {"up", 0, false, 4, {3, 1, 1}},
        {"ctrl+down searches up", 1, true, 4, {3, 1}},
        {"ctrl+up searches down", 0, true, 2, {3, 5}},
        {"ctrl+all searches up", 2, true, 4, {3, 1}},
    };
    OpenFive();
    for (const Case& c : cases) {
        // The start matters to all but the plain "All" case: up from 4 meets 3 and then 1, while
        // "All" first goes to the top and meets 1.
        Table->SetRecNo(c.Start);
        TDBGridEhFindDlg* dlg = Open("alpha");
        Choose(dlg->cbFindDirection, c.Direction);
        std::vector<Integer> found;
        for (std::size_t i = 0; i < c.Found.size(); ++i) {
            FindNext(c.Ctrl);
            found.push_back(Table->GetRecNo());
        }
        EXPECT_EQ(found, c.Found) << c.Name;
    }
    // Not found: the grid stays where it was, also on the screen.
    Table->SetRecNo(2);
    const Integer top = Grid->GetTopRow();
    TDBGridEhFindDlg* dlg = Open("nothing like it");
    FindNext();
    EXPECT_EQ(Table->GetRecNo(), 2);
    EXPECT_EQ(Grid->GetTopRow(), top);
    // A search that found nothing still counts as not begun, so the next click is again a first
    // search.
    EXPECT_TRUE(dlg->GetFirstSearch());
    EXPECT_GE(dlg->cbText->GetItems()->IndexOf("nothing like it"), 0) << "kept as history";
}

// "c2" is record 2's CODE and inside record 3's NAME: "<All>" meets the
// CODE of record 2 first, the NAME column alone record 3.
TEST_F(FindDialog, AllColumnsWalksARecordsColumnsBeforeTheNextRecord)
{
    struct Case {
        Integer FindIn; // 0: NAME, 3: <All>
        Integer RecNo, Column;
    };
    const Case cases[] = {{3, 2, 1}, {0, 3, 0}};
    OpenFive({"a", "b", "xc2x", "d", "e"});
    for (const Case& c : cases) {
        // Both cases start at record 1, column 0 and search down, so the result depends only on
        // the columns searched: "<All>" stops at record 2, column 1, NAME alone at record 3,
        // column 0.
        Table->First();
        Grid->SetSelectedIndex(0);
        TDBGridEhFindDlg* dlg = Open("c2");
        Choose(dlg->cbFindDirection, 1);
        Choose(dlg->cbFindIn, c.FindIn);
        FindNext();
        EXPECT_EQ(Table->GetRecNo(), c.RecNo) << c.FindIn;
        EXPECT_EQ(Grid->GetSelectedIndex(), c.Column) << c.FindIn;
    }
}

TEST_F(FindDialog, EscapeClosesTheModelessDialogAndEnterFinds)
{
    OpenFive();
    TDBGridEhFindDlg* dlg = Open("gamma");
    ASSERT_EQ(Harness.Focused(), dlg->cbText) << (void*)GetFocus() << " " << (void*)dlg->cbText->GetHandle() << " " << dlg->GetActive() << dlg->cbText->Focused();
    Harness.Key(VK_RETURN);
    EXPECT_EQ(Table->GetRecNo(), 4);
    Harness.Key(VK_ESCAPE);
    EXPECT_FALSE(dlg->GetVisible());
}

// The dialog outlives grids and columns: a grid freed while it is open
// closes it; columns remade (the dataset reopened) put "<All>" back.
TEST_F(FindDialog, GridFreedOrColumnsRemadeWhileOpenLeaveNothingFreedInTheDialog)
{
    OpenFive();
    TDBGridEhFindDlg* dlg = Open("beta");
    Choose(dlg->cbFindIn, 1); // CODE
    ASSERT_EQ(dlg->GetFindColumnsList().GetCount(), 1);
    // The column objects are made anew and one of the three is then deleted, so the single column
    // the dialog had listed no longer exists when "Find next" is clicked.
    Grid->GetColumns()->RebuildColumns();
    delete Column(1);
    ASSERT_EQ(Grid->GetVisibleColumns().GetCount(), 2);
    FindNext();
    EXPECT_EQ(dlg->cbFindIn->GetText(), "<All>");
    EXPECT_EQ(dlg->GetFindColumnsList().GetCount(), 2);
    EXPECT_EQ(Table->GetRecNo(), 2);

    delete Grid;
    // Cleared so that nothing later in the test or the fixture uses the freed grid.
    Grid = nullptr;
    EXPECT_FALSE(dlg->GetVisible());
    EXPECT_EQ(dlg->GetGrid(), nullptr);
    EXPECT_EQ(dlg->GetFindColumnsList().GetCount(), 0);
    // The handler is called directly, the dialog being hidden. With no grid and an empty column
    // list it has to return without doing anything.
    dlg->bFindClick(dlg->bFind);
}
