// The grid's side of editing: making its editor, the pending key value,
// edit permissions, the editor's notifications (WM_COMMAND), the value
// from the record above, and the in-place search with its time-out
// (timer 2); its keys are in Keys.cpp.

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/TextOutput.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinUser.h"

TInplaceEdit* TCustomDBGridEh::CreateEditor()
{
    return new TDBGridInplaceEdit(this);
}

TDBGridInplaceEdit* TCustomDBGridEh::GetDBInplaceEditor() const
{
    // Gives nullptr while no editor has been made, so callers test the result.
    return dynamic_cast<TDBGridInplaceEdit*>(FInplaceEdit);
}

void TCustomDBGridEh::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

void TColumnEh::DropDown()
{
    TCustomDBGridEh* grid = GetGrid();
    // The column may stand outside a grid, and the editor may not exist yet or be hidden; in those
    // cases the call does nothing.
    TDBGridInplaceEdit* editor = grid ? grid->GetDBInplaceEditor() : nullptr;
    if (editor && editor->GetVisible())
        editor->DropDown();
}

// ---- Permissions -----------------------------------------------------------------------------

bool TCustomDBGridEh::AllowedOperationUpdate()
{
    if (!FDataLink->GetActive())
        return false;
    TDataSet* ds = FDataLink->GetDataSet();
    const bool inserting = ds->GetState() == dsInsert;
    // Two conditions must hold. A record being inserted may be typed into even without
    // alopUpdateEh, and an empty dataset needs insert or append permission: with alopUpdateEh
    // alone, an empty dataset gives false.
    return (FAllowedOperations.Contains(alopUpdateEh) || inserting) &&
           (!ds->IsEmpty() || FAllowedOperations.Contains(alopInsertEh) ||
            FAllowedOperations.Contains(alopAppendEh));
}

bool TCustomDBGridEh::CanEditModifyText()
{
    bool result = false;
    TDBGridInplaceEdit* editor = GetDBInplaceEditor();
    // When the editor's read-only state came from the cell parameters, that state decides first.
    // Read-only ends here; otherwise the result starts as true, and the early returns below pass
    // that true on even for a column they would normally refuse.
    if (editor && editor->GetReadOnlyFromParams()) {
        if (editor->GetReadOnly())
            return false;
        result = true;
        FDataLink->Edit();
        FDataLink->Modified();
    }
    const Integer index = GetSelectedIndex();
    TColumnEh* column =
        index >= 0 && index < FColumns->GetCount() ? FColumns->GetColumn(index) : nullptr;
    TField* field = column ? column->GetField() : nullptr;
    if (FReadOnly || !FDataLink->GetActive() || FDataLink->GetReadOnly() || !column ||
        column->GetReadOnly() || !field)
        return result;
    // A lookup field's value follows from its key fields, so these are what an edit changes. All
    // of them must be modifiable, and a field without keys is refused.
    if (field->GetFieldKind() == fkLookup) {
        std::vector<TField*> keys;
        if (field->GetDataSet())
            field->GetDataSet()->GetFieldList(keys, field->GetKeyFields());
        if (keys.empty() || !FieldsCanModify(keys))
            return result;
    } else if (!field->GetCanModify()) {
        return result;
    }
    // A blob can take typed text only through an OnSetText handler, or as a memo while the grid
    // draws memo text.
    if (field->IsBlob() && !field->OnSetText &&
        !(FDrawMemoText && field->GetDataType() == ftMemo))
        return result;
    if (column->CanModify(false)) {
        FDataLink->Edit();
        // Asking for edit mode does not guarantee it, so the answer is read back from the link.
        // This can also turn a result preset to true into false.
        result = FDataLink->GetEditing();
        if (result)
            FDataLink->Modified();
    }
    return result;
}

// ---- The editor's notifications ----------------------------------------------------------------

void TCustomDBGridEh::WMCommand(TWMCommand& Message)
{
    // Handles are compared only once the editor has a window of its own.
    const bool fromEditor = FInplaceEdit && FInplaceEdit->HandleAllocated() &&
                            Message.Ctl == FInplaceEdit->GetHandle();
    // A text the editor sets itself (a list item shown while browsing)
    // is not yet the pending text: Esc brings the pending one back.
    TDBGridInplaceEdit* editor = GetDBInplaceEditor();
    if (fromEditor && editor && editor->GetSettingText())
        return;
    // The base grid handles the message before the change is looked at, so the code below sees the
    // state it leaves.
    STATION_INHERITED_MESSAGE(Message);
    if (Message.NotifyCode != EN_CHANGE)
        return;
    // The base grid hands other children's notifications back to them.
    if (fromEditor && editor) {
        // Only changes made by the user arrive here, as the editor's own text settings returned
        // earlier.
        editor->UserChange();
        return;
    }
    // The filter editor's text goes into its column's filter as typed.
    const bool fromFilterEdit = FFilterEdit && FFilterEdit->HandleAllocated() &&
                                Message.Ctl == FFilterEdit->GetHandle();
    // Text set while FFilterEditUpdating is on is not user input, and text equal to the column's
    // current filter brings no change, so neither raises the filter event.
    if (fromFilterEdit && !FFilterEditUpdating && FFilterEditMode && FFilterEditColumn >= 0 &&
        GetFilterValue(FFilterEditColumn) != FFilterEdit->GetText())
        OnFilterChange(FFilterEdit);
}

void TCustomDBGridEh::WMTimer(TWMTimer& Message)
{
    // The search time-out has run its course. This timer belongs to the search alone and is not
    // passed to the base grid.
    if (Message.TimerID == InplaceSearchTimerId) {
        StopInplaceSearch();
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
    if (Message.TimerID == 1)
        TimerTick(); // the auto-scroll (MoveRecords.cpp)
}

// ---- Value from the record above ---------------------------------------------------------------

void TCustomDBGridEh::SetValueFromPrevRecord()
{
    const Integer index = GetSelectedIndex();
    // The active record is an index into the link's buffered records, so at 0 there is no buffered
    // record above to read from.
    if (!FDataLink->GetActive() || FDataLink->GetActiveRecord() <= 0 || index < 0 ||
        index >= FColumns->GetCount())
        return;
    TColumnEh* column = FColumns->GetColumn(index);
    TField* field = column->GetField();
    if (!field || !column->CanModify(true))
        return;
    // For a lookup field the key values are copied instead of the shown value, which is derived
    // from them.
    const bool lookup = field->GetFieldKind() == fkLookup;
    TDataSet* ds = FDataLink->GetDataSet();
    const Integer saved = FDataLink->GetActiveRecord();
    Variant value;
    // Steps the link to the row above just for the read: with record 3 active, the value is taken
    // at 2 and the link is then put back to 3.
    FDataLink->SetActiveRecord(saved - 1);
    try {
        value = lookup ? ds->GetFieldValues(field->GetKeyFields()) : field->GetAsVariant();
    } catch (...) {
        // A failed read must not leave the link on the wrong record.
        FDataLink->SetActiveRecord(saved);
        throw;
    }
    // Has to come before the write below, which would otherwise go to the record above.
    FDataLink->SetActiveRecord(saved);
    ClearSelection();
    if (lookup)
        DataSetSetFieldValues(ds, field->GetKeyFields(), value);
    else
        field->SetAsVariant(value);
    ShowEditor();
    if (FInplaceEdit && FInplaceEdit->GetVisible())
        FInplaceEdit->SelectAll();
}

// ---- In-place search ---------------------------------------------------------------------------

void TCustomDBGridEh::StartInplaceSearch(const String& S, Integer TimeOut,
                                         TLocateTextDirectionEh Direction)
{
    if (!FDataLink->GetActive())
        return;
    // New characters extend the text matched so far. If "ab" was found and "abx" is not, the
    // stored text stays "ab" and the next character is tried after that.
    String candidate = FInplaceSearchText + S;
    bool found = false;
    if (!candidate.empty()) {
        // Finding a match can move the grid to another column. The flag keeps SelectCell from
        // taking that as the user leaving the column and ending the search.
        FInplaceSearchingInProcess = true;
        try {
            found = LocateText(this, String(), candidate,
                               TLocateTextOptionsEh{ltoCaseInsensitiveEh, ltoMatchFormatEh,
                                                    ltoStopOnEscape},
                               Direction, ltmFromBegingEh, lttInAllNodesEh);
        } catch (...) {
            FInplaceSearchingInProcess = false;
            throw;
        }
        FInplaceSearchingInProcess = false;
        if (found) {
            const Integer index = GetSelectedIndex();
            // Takes the text from the cell at the same length, so its letter case follows the
            // data: typing "sm" on "Smith" stores "Sm". This works because the match is sought at
            // the beginning of the text.
            if (index >= 0 && index < FColumns->GetCount())
                candidate = Utf8Head(FColumns->GetColumn(index)->DisplayText(),
                                      Utf8Length(candidate));
            // Places the match near the middle of the view: row 20 with 10 visible rows asks for a
            // top row of 15.
            if (ViewScroll())
                SafeMoveTop(TCustomGridEh::GetRow() - VisibleDataRowCount() / 2, false);
        }
    }
    HideEditor();
    // Search mode begins even if nothing was found or the text is empty; only the stored text
    // depends on a match.
    FInplaceSearching = true;
    if (found)
        FInplaceSearchText = candidate;
    InvalidateRow(TCustomGridEh::GetRow());
    FInplaceSearchTimeOut = TimeOut;
    // Each call restarts the countdown, so the time-out runs from the last input.
    StartInplaceSearchTimer();
}

void TCustomDBGridEh::StopInplaceSearch()
{
    StopInplaceSearchTimer();
    // Remembered before it is cleared, so that the row is repainted only if a search was really
    // showing.
    const bool was = FInplaceSearching;
    FInplaceSearching = false;
    FInplaceSearchText.clear();
    if (was && HandleAllocated())
        InvalidateRow(TCustomGridEh::GetRow());
    // Brings back the permanently shown editor that StartInplaceSearch hid.
    if (FOptions.Contains(dgAlwaysShowEditor) && CanEditorMode())
        ShowEditor();
}

void TCustomDBGridEh::StartInplaceSearchTimer()
{
    if (FInplaceSearchTimerOn)
        StopInplaceSearchTimer();
    // A negative time-out sets no timer, and the search then lasts until something else stops it.
    if (FInplaceSearchTimeOut >= 0 && HandleAllocated()) {
        SetTimer(GetHandle(), InplaceSearchTimerId, static_cast<UINT>(FInplaceSearchTimeOut),
                 nullptr);
        FInplaceSearchTimerOn = true;
    }
}

void TCustomDBGridEh::StopInplaceSearchTimer()
{
    if (FInplaceSearchTimerOn && HandleAllocated())
        KillTimer(GetHandle(), InplaceSearchTimerId);
    // Cleared even without a window, since a timer tied to a window does not outlive it.
    FInplaceSearchTimerOn = false;
}

// Leaving a column writes what was typed into it: the text pending for
// one column never goes into the next.
bool TCustomDBGridEh::SelectCell(Integer ACol, Integer ARow)
{
    // Runs before the base call, while the current column is still the old one. Moves within the
    // same column skip this, as do moves made by the search itself.
    if (ACol != TCustomGridEh::GetCol() && !FInplaceSearchingInProcess) {
        if (FInplaceSearching)
            StopInplaceSearch();
        if (FDataLink->GetActive())
            FDataLink->UpdateData();
    }
    return inherited::SelectCell(ACol, ARow);
}

bool TCustomDBGridEh::SearchEligible()
{
    // A running search goes on taking keys without the tests below.
    if (FInplaceSearching)
        return true;
    if (!FDataLink->GetActive())
        return false;
    const TDataSetState state = FDataLink->GetDataSet()->GetState();
    // While a record is being edited, inserted or used as a search key, typing belongs to the
    // field.
    if (state == dsEdit || state == dsInsert || state == dsSetKey)
        return false;
    const Integer index = GetSelectedIndex();
    const bool columnEditable = index >= 0 && index < FColumns->GetCount() &&
                                FColumns->GetColumn(index)->CanModify(false) &&
                                FOptions.Contains(dgEditing);
    // With dghIncSearch alone, a read-only column searches while an editable one opens its editor;
    // turning off dgEditing makes every column count as not editable.
    if (FOptionsEh.Contains(dghIncSearch) && !columnEditable)
        return true;
    // Even when search is preferred, a visible editor keeps the keys.
    return FOptionsEh.Contains(dghPreferIncSearch) && !FOptions.Contains(dgAlwaysShowEditor) &&
           !InplaceEditorVisible();
}
