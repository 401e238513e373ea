// The grid's edit operations: when each is available (selection kind ×
// allowed operations), the standard edit actions reaching only a focused
// grid that offers them, and the edit keys asking the same checks.

#include "PaintTestSupport.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdActns.h"

#include <functional>
#include <string>

namespace {

// Gives the tests a shown grid of three records and one way to make each kind of selection, so
// that a test can name the kind and rely on it being there.
class EditActions : public TPaintFixture {
protected:
    void OpenThree()
    {
        OpenRows({"A", "B", "C"});
        Show();
    }
    // Clears whatever was selected, makes the new selection and confirms its kind. A failed
    // assertion here leaves only this helper, so the calling test records the failure and goes on.
    void Select(TDBGridEhSelectionType Kind)
    {
        TDBGridEhSelection* selection = Grid->GetSelection();
        selection->Clear();
        switch (Kind) {
        case gstRecordBookmarks:
            Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
            break;
        case gstRectangle:
            // Two calls make the rectangle: the first sets a corner at column 0, the second
            // extends it to column 1. Both use the current record's bookmark, so it is one row
            // high and two columns wide.
            selection->GetRect()->Select(0, Table->GetBookmark(), false);
            selection->GetRect()->Select(1, Table->GetBookmark(), true);
            break;
        case gstColumns:
            selection->GetColumns()->Select(Column(0), false);
            break;
        case gstAll:
            selection->SelectAll();
            break;
        // For gstNon the Clear above is all that is needed.
        default:
            break;
        }
        ASSERT_EQ(selection->GetSelectionType(), Kind);
    }
};

} // namespace

// Whole records and cells ask for different permissions. Deleting bookmarked rows or everything
// needs alopDeleteEh, while deleting in a rectangle or in columns needs alopUpdateEh. Cut follows
// Delete in each case, and Copy needs only a selection.
TEST_F(EditActions, ChecksFollowTheSelectionAndTheAllowedOperations)
{
    struct Case {
        TDBGridEhSelectionType Kind;
        TDBGridEhAllowedOperations Allowed;
        bool Copy, Delete, Cut;
    };
    const TDBGridEhAllowedOperations all{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh};
    // Each reduced set lacks exactly one operation, so a check that turns false points to the
    // permission it depends on.
    const TDBGridEhAllowedOperations noDelete{alopInsertEh, alopUpdateEh, alopAppendEh};
    const TDBGridEhAllowedOperations noUpdate{alopInsertEh, alopDeleteEh, alopAppendEh};
    const Case cases[] = {
        {gstNon, all, false, false, false},
        {gstRecordBookmarks, all, true, true, true},
        {gstRecordBookmarks, noDelete, true, false, false},
        {gstRecordBookmarks, noUpdate, true, true, true},
        {gstAll, noDelete, true, false, false},
        {gstAll, noUpdate, true, true, true},
        {gstRectangle, noDelete, true, true, true},
        {gstRectangle, noUpdate, true, false, false},
        {gstColumns, noDelete, true, true, true},
        {gstColumns, noUpdate, true, false, false},
    };
    OpenThree();
    for (const Case& c : cases) {
        Grid->SetAllowedOperations(c.Allowed);
        Select(c.Kind);
        // The label is the kind's number followed by the delete and update flags: a case with
        // noDelete ends in 01, one with noUpdate in 10.
        const std::string name = std::to_string(static_cast<int>(c.Kind)) + " " +
                                 std::to_string(c.Allowed.Contains(alopDeleteEh)) +
                                 std::to_string(c.Allowed.Contains(alopUpdateEh));
        EXPECT_EQ(Grid->CheckCopyAction(), c.Copy) << name;
        EXPECT_EQ(Grid->CheckDeleteAction(), c.Delete) << name;
        EXPECT_EQ(Grid->CheckCutAction(), c.Cut) << name;
    }
    Grid->SetAllowedOperations(all);
    // The loop ended on a column selection and all operations are allowed again, so read-only is
    // what refuses the deletion.
    Grid->SetReadOnly(true);
    EXPECT_FALSE(Grid->CheckDeleteAction()) << "read-only";
    Grid->SetReadOnly(false);
    Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle});
    EXPECT_FALSE(Grid->CheckSelectAllAction()) << "gstAll not allowed";
    Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle, gstColumns, gstAll});
    EXPECT_TRUE(Grid->CheckSelectAllAction());
    // Select all was available just before with the same settings, so closing the table is the
    // only difference.
    Table->Close();
    EXPECT_FALSE(Grid->CheckSelectAllAction()) << "inactive link";
    EXPECT_FALSE(Grid->CheckCopyAction()) << "inactive link";
}

// Walks through the conditions one after another on the same grid: the clipboard's text, the
// allowed operations, the dataset's state and finally read-only.
TEST_F(EditActions, PasteNeedsTextAndUpdatingExceptWhileInserting)
{
    OpenThree();
    Grid->SetAllowedOperations({alopInsertEh, alopDeleteEh, alopAppendEh});
    Clipboard()->Clear();
    EXPECT_FALSE(Grid->CheckPasteAction()) << "empty clipboard";
    Clipboard()->SetAsText("x");
    EXPECT_FALSE(Grid->CheckPasteAction()) << "browsing without alopUpdateEh";
    // In the insert state the missing alopUpdateEh no longer matters, because the text would go
    // into a new record and not change an existing one.
    Table->Insert();
    EXPECT_TRUE(Grid->CheckPasteAction()) << "inserting";
    // Cancel brings the table back to browsing, so the next check rests on alopUpdateEh alone.
    Table->Cancel();
    Grid->SetAllowedOperations({alopUpdateEh});
    EXPECT_TRUE(Grid->CheckPasteAction());
    // Text is on the clipboard and updating is allowed, yet read-only overrides both.
    Grid->SetReadOnly(true);
    EXPECT_FALSE(Grid->CheckPasteAction()) << "read-only";
}

// The actions reach the grid only when it has the focus and offers them;
// then they are enabled by the checks and run.
TEST_F(EditActions, StandardActionsNeedTheFocusAndTheOfferedMember)
{
    OpenThree();
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    // A second control in the form, there to take the focus away from the grid.
    edit->SetBounds(0, 300, 100, 20);
    auto* selectAll = new TEditSelectAll(Form);
    auto* copy = new TEditCopy(Form);

    struct Case {
        const char* Name;
        TDBGridEhEditActions Offered;
        bool Focused;
        bool Handled, Enabled, Selected;
    };
    const Case cases[] = {
        {"nothing offered", {}, true, false, false, false},
        {"offered, focused", {geaSelectAllEh, geaCopyEh}, true, true, true, true},
        {"offered, another control focused", {geaSelectAllEh, geaCopyEh}, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        // The second case selects everything; without clearing, the third would still find gstAll
        // and seem to have run the action.
        Grid->GetSelection()->Clear();
        Grid->SetEditActions(c.Offered);
        if (c.Focused)
            Grid->SetFocus();
        else
            edit->SetFocus();
        // The action starts disabled, so finding it enabled means that UpdateAction did it. When
        // the grid does not handle the action, it must stay disabled.
        selectAll->SetEnabled(false);
        EXPECT_EQ(Grid->UpdateAction(selectAll), c.Handled) << c.Name;
        EXPECT_EQ(selectAll->GetEnabled(), c.Enabled) << c.Name;
        EXPECT_EQ(Grid->ExecuteAction(selectAll), c.Handled) << c.Name;
        EXPECT_EQ(Grid->GetSelection()->GetSelectionType() == gstAll, c.Selected) << c.Name;
    }
    // Copy is enabled by the selection.
    Grid->SetFocus();
    // The last case's offer still stands and includes geaCopyEh, so only the selection decides
    // from here on.
    Grid->GetSelection()->Clear();
    // Starts enabled this time, so that the update has to switch it off.
    copy->SetEnabled(true);
    // Handling and enabling are separate answers: the grid takes the action because it is offered
    // and focused, but disables it because nothing is selected. Executing it then returns false.
    EXPECT_TRUE(Grid->UpdateAction(copy));
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_FALSE(Grid->ExecuteAction(copy)) << "nothing selected to copy";
    Grid->GetSelection()->SelectAll();
    EXPECT_TRUE(Grid->UpdateAction(copy));
    EXPECT_TRUE(copy->GetEnabled());
}

// The same key press is repeated with a different offer in EditActions, so the change in outcome
// comes from the offer and not from the key.
TEST_F(EditActions, EditKeysAskTheChecksAndEditActions)
{
    OpenThree();
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});

    // Ctrl+A selects all only when offered.
    Harness.Key('A', {ssCtrl});
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon) << "EditActions empty";
    Grid->SetEditActions({geaSelectAllEh});
    Harness.Key('A', {ssCtrl});
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstAll);

    // Ctrl+Del over a selection offered for deleting is the edit action:
    // a rectangle without alopUpdateEh is refused, no record goes and no
    // confirmation is asked.
    Grid->SetEditActions({geaDeleteEh});
    // Deleting a record is allowed but updating is not. If the key fell through to the record
    // deletion, the count would drop or a confirmation would appear; both are checked.
    Grid->SetAllowedOperations({alopDeleteEh});
    Select(gstRectangle);
    // Emptied first so that the list shows only what this key press asks.
    Harness.ClearDialogs();
    Harness.Key(VK_DELETE, {ssCtrl});
    EXPECT_EQ(Table->GetRecordCount(), 3);
    EXPECT_TRUE(Harness.GetMessageDlgs().empty());
    // Without geaDeleteEh the key deletes the record, confirmed.
    Grid->SetEditActions({});
    Grid->GetSelection()->Clear();
    // The answer has to be set before the key, because the confirmation is asked while the key is
    // being handled.
    Harness.SetMessageDlgAnswer(mrOk);
    Harness.Key(VK_DELETE, {ssCtrl});
    EXPECT_EQ(Table->GetRecordCount(), 2);
    // The refused deletion above left the list empty, so the single dialog belongs to this key
    // press.
    EXPECT_EQ(Harness.GetMessageDlgs().size(), 1u);
}

// What reaches the clipboard: the standard copy action on the focused grid,
// Ctrl+C and the indicator menu's Copy put the same text of the selection.
TEST_F(EditActions, CopyByActionKeyAndMenuPutsTheSelectionOnTheClipboard)
{
    OpenThree();
    Grid->SetEditActions({geaCopyEh});
    // Selected once for all three ways of copying, so none of them may change the selection.
    Grid->GetSelection()->SelectAll();
    auto* copy = new TEditCopy(Form);
    // Runs one way of copying on an emptied clipboard and returns the text. Without the clearing,
    // a copy that did nothing would pass on the text left by the one before.
    const auto copied = [&](const std::function<void()>& Copy) {
        Clipboard()->Clear();
        Copy();
        return Clipboard()->GetAsText();
    };
    const String byAction = copied([&] { EXPECT_TRUE(Grid->ExecuteAction(copy)); });
    const String byKey = copied([&] { Harness.Key('C', {ssCtrl}); });
    const String byMenu = copied([&] {
        TPopupMenu* menu = nullptr;
        Grid->BuildIndicatorTitleMenu(menu);
        // A failed assertion leaves only this lambda. The clipboard then stays empty and the
        // comparison at the end fails as well.
        ASSERT_TRUE(DBGridEhCopyIndicatorMenuItem->GetEnabled());
        DBGridEhCopyIndicatorMenuItem->Click();
    });
    for (const char* name : {"A", "B", "C"})
        EXPECT_NE(byAction.find(name), String::npos) << byAction;
    // The action's text was checked for all three records' values, so equality with it is enough
    // for the other two.
    EXPECT_EQ(byKey, byAction);
    EXPECT_EQ(byMenu, byAction);
}
