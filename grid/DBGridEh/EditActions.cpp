// The grid's edit operations (cut, copy, paste, delete, select all): when
// each can run, and the standard edit actions that reach the focused grid.
// EditActions says which the grid offers at all; the keys and the indicator
// menu ask the same checks.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/IndicatorMenu.h"
#include "grid/DBGridEhImpExp/Clipboard.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/StdActns.h"

bool TCustomDBGridEh::CheckCopyAction()
{
    // Copying only reads, so neither the read-only flag nor the allowed operations are asked.
    return FDataLink->GetActive() && FSelection->GetSelectionType() != gstNon;
}

bool TCustomDBGridEh::CheckPasteAction()
{
    if (!FDataLink->GetActive() || FReadOnly)
        return false;
    TDataSet* ds = FDataLink->GetDataSet();
    // The active test above has to come first, because only then is the dataset used.
    if (!ds->GetCanModify())
        return false;
    TClipboard* clipboard = Clipboard();
    // The grid's own clipboard format counts only if its identifier is nonzero; plain text is
    // enough by itself.
    const bool hasData = (CF_VCLDBIF != 0 && clipboard->HasFormat(static_cast<Word>(CF_VCLDBIF))) ||
                         clipboard->HasFormat(CF_TEXT);
    if (!hasData)
        return false;
    // Pasting into a record being inserted fills it; elsewhere it updates.
    return ds->GetState() == dsInsert || FAllowedOperations.Contains(alopUpdateEh);
}

bool TCustomDBGridEh::CheckCutAction()
{
    // Cutting is a copy followed by a delete, so both must be possible. A selected rectangle in a
    // grid without alopUpdateEh can still be copied but not cut.
    return CheckCopyAction() && CheckDeleteAction();
}

bool TCustomDBGridEh::CheckSelectAllAction()
{
    // An empty dataset has nothing to select, and the grid must also permit gstAll as a kind of
    // selection.
    return FDataLink->GetActive() && !FDataLink->GetDataSet()->IsEmpty() &&
           FAllowedSelections.Contains(gstAll);
}

bool TCustomDBGridEh::CheckDeleteAction()
{
    if (!FDataLink->GetActive() || FReadOnly)
        return false;
    TDataSet* ds = FDataLink->GetDataSet();
    // Testing for an empty dataset here covers the cell-clearing selections as well as record
    // deletion.
    if (ds->IsEmpty() || !ds->GetCanModify())
        return false;
    switch (FSelection->GetSelectionType()) {
    case gstRecordBookmarks:
    case gstAll:
        return FAllowedOperations.Contains(alopDeleteEh);
    case gstRectangle:
    case gstColumns:
        // These clear cells instead of deleting records.
        return FAllowedOperations.Contains(alopUpdateEh);
    default:
        return false;
    }
}

// Runs the operation without asking whether it is allowed; ExecuteAction does so through the
// matching check before calling.
void RunDBGridEhEditAction(TCustomDBGridEh* Grid, TDBGridEhEditAction Action)
{
    switch (Action) {
    case geaCutEh:
        DBGridEh_DoCutAction(Grid, false);
        break;
    case geaCopyEh:
        DBGridEh_DoCopyAction(Grid, false);
        break;
    case geaPasteEh:
        DBGridEh_DoPasteAction(Grid, false);
        break;
    case geaDeleteEh:
        DBGridEh_DoDeleteAction(Grid, false);
        break;
    case geaSelectAllEh:
        Grid->GetSelection()->SelectAll();
        break;
    default:
        break;
    }
}

namespace {

// Ties a standard action class to the grid operation it stands for and to the check that says
// whether it can run now.
struct TGridEditActionRow {
    TClass ActionClass;
    TDBGridEhEditAction Member;
    bool (TCustomDBGridEh::*Check)();
};

// In the order the actions are tried; the first matching class wins.
const TGridEditActionRow* FindGridEditActionRow(TBasicAction* Action)
{
    // One table serves both running and updating, so an action cannot be enabled by one check and
    // run under another.
    static const TGridEditActionRow rows[] = {
        {TEditCopy::StaticClass(), geaCopyEh, &TCustomDBGridEh::CheckCopyAction},
        {TEditPaste::StaticClass(), geaPasteEh, &TCustomDBGridEh::CheckPasteAction},
        {TEditCut::StaticClass(), geaCutEh, &TCustomDBGridEh::CheckCutAction},
        {TEditSelectAll::StaticClass(), geaSelectAllEh, &TCustomDBGridEh::CheckSelectAllAction},
        {TEditDelete::StaticClass(), geaDeleteEh, &TCustomDBGridEh::CheckDeleteAction},
    };
    // InheritsFrom also matches classes derived from the listed ones. A class derived from another
    // row's class would have to stand before it.
    for (const TGridEditActionRow& row : rows)
        if (Action->InheritsFrom(row.ActionClass))
            return &row;
    return nullptr;
}

} // namespace

bool TCustomDBGridEh::ExecuteAction(TBasicAction* Action)
{
    // The data link is asked first and regardless of focus; only the edit actions below depend on
    // the grid being focused.
    if (FDataLink->ExecuteAction(Action))
        return true;
    if (!Focused())
        return false;
    const TGridEditActionRow* row = FindGridEditActionRow(Action);
    // The check is repeated at run time, because the selection or clipboard may have changed since
    // the action was last updated. False reports the action as not handled.
    if (!row || !FEditActions.Contains(row->Member) || !(this->*row->Check)())
        return false;
    RunDBGridEhEditAction(this, row->Member);
    return true;
}

bool TCustomDBGridEh::UpdateAction(TBasicAction* Action)
{
    if (FDataLink->UpdateAction(Action))
        return true;
    if (!Focused())
        return false;
    const TGridEditActionRow* row = FindGridEditActionRow(Action);
    if (!row || !FEditActions.Contains(row->Member))
        return false;
    // An operation the grid offers but cannot run now is still handled: the action is disabled and
    // true returned. One missing from the edit actions returned false above. The cast holds
    // because the rows list only standard edit actions.
    static_cast<TCustomAction*>(Action)->SetEnabled((this->*row->Check)());
    return true;
}
