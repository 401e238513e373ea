// The grid's keyboard: keys move the dataset (never grid rows), the
// current column through MoveCol, extend selections, steer the in-place
// search and insert, append or delete records. The base grid's key
// handling is replaced whole.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/STFilter.h"
#include "grid/DBGridEhImpExp/Clipboard.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/WinUser.h"
#include "platform/db/DBConsts.h"

#include <algorithm>

namespace {

// Key entry for a search (dsSetKey) counts as editing too. KeyPress and WMChar ask this so that
// characters typed into an open record do not start the in-place search.
bool EditingState(TDataSet* DataSet)
{
    const TDataSetState state = DataSet->GetState();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

// Cells of these types hold a value that is stepped, not text that is typed: WMChar steps it on a
// space, KeyDown nulls it on Delete, and MoveCol opens no editor for it.
bool ValueCellType(TColumnEhType Type)
{
    return Type == ctKeyImageList || Type == ctCheckboxes;
}

// The length of the UTF-8 sequence a lead byte starts (1: not a lead).
std::size_t Utf8SequenceLength(unsigned char Lead)
{
    // 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. Bytes 0xF8 and up fail the first test, reach
    // the second and give 1, as trail bytes 0x80 to 0xBF do at the end.
    if (Lead >= 0xF0 && Lead <= 0xF7)
        return 4;
    if (Lead >= 0xE0)
        return Lead <= 0xEF ? 3 : 1;
    if (Lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

// Null when the selected index lies outside the collection, so callers test the result before
// using it.
TColumnEh* TCustomDBGridEh::CurrentColumn()
{
    const Integer index = GetSelectedIndex();
    return index >= 0 && index < FColumns->GetCount() ? FColumns->GetColumn(index) : nullptr;
}

// ---- KeyDown -----------------------------------------------------------------------------------

void TCustomDBGridEh::KeyDown(Word& Key, TShiftState Shift)
{
    FSelectToggle = Shift.Contains(ssCtrl) || !FOptionsEh.Contains(dghClearSelection);
    TWinControl::KeyDown(Key, Shift); // OnKeyDown; it may change Key
    // Taken after the event handler has run, since a handler may open or close the dataset.
    TDataSet* ds = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;

    // Up at the first record, or Ctrl+Up at any record, leaves the data for the filter row. The
    // key is zeroed so that nothing after this handles it again.
    if (Key == VK_UP && FSTFilter->GetVisible() && ds &&
        (FDataLink->GetBOF() || Shift.Contains(ssCtrl))) {
        Key = 0;
        StartFilterFromKeys();
        return;
    }
    // In a right-to-left grid the arrows are swapped once here, so the code below can treat
    // VK_LEFT as a step to a lower column index.
    if (UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    if (!ds || Key == 0 || !CanGridAcceptKey(Key, Shift))
        return;

    const TShortCut shortCut = ShortCut(Key, Shift);
    // This chain acts on the search but does not use the key up: the same key still reaches
    // CtrlKeyDown or PlainKeyDown below. Escape, for example, ends the search here and then clears
    // the selection there.
    if (shortCut == DBGridEhSetValueFromPrevRecordKey) {
        SetValueFromPrevRecord();
    } else if (shortCut == DBGridEhInplaceSearchKey && FOptionsEh.Contains(dghIncSearch)) {
        // When both commands share one shortcut, the first press starts the search and a second
        // press during it opens the find dialog.
        if (FInplaceSearching && FOptionsEh.Contains(dghDialogFind) &&
            DBGridEhFindDialogKey == DBGridEhInplaceSearchKey) {
            StopInplaceSearch();
            ExecuteFindDialog(String(), String(), IsFindDialogShowAsModal());
        } else {
            StartInplaceSearch(String(), -1, ltdAllEh);
        }
    } else if (shortCut == DBGridEhFindDialogKey && FOptionsEh.Contains(dghDialogFind)) {
        ExecuteFindDialog(String(), String(), IsFindDialogShowAsModal());
    } else if (FInplaceSearching) {
        if ((Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2) && Shift.Empty()) {
            StopInplaceSearch();
        } else if (Key == VK_BACK && Shift.Empty()) {
            // A whole character, whatever its bytes; no new search.
            std::size_t end = FInplaceSearchText.size();
            // Steps back over trail bytes to the lead byte, which the resize then drops as well.
            // For the bytes 61 C3 A9, end goes from 3 to 2 and the text is cut to 1 byte. An empty
            // text stays empty.
            while (end > 0 &&
                   (static_cast<unsigned char>(FInplaceSearchText[end - 1]) & 0xC0) == 0x80)
                --end;
            FInplaceSearchText.resize(end > 0 ? end - 1 : 0);
            InvalidateRow(TCustomGridEh::GetRow());
            StartInplaceSearchTimer();
        } else if (shortCut == DBGridEhInplaceSearchNextKey) {
            StartInplaceSearch(String(), FInplaceSearchTimeOut, ltdDownEh);
        } else if (shortCut == DBGridEhInplaceSearchPriorKey) {
            StartInplaceSearch(String(), FInplaceSearchTimeOut, ltdUpEh);
        }
    }

    if (Shift.Contains(ssCtrl))
        CtrlKeyDown(Key, Shift);
    else
        PlainKeyDown(Key, Shift);

    TColumnEh* column = CurrentColumn();
    // Delete writes Null to an image or check box cell, as there is no text in it to erase. A
    // required field is left alone, and in row-select mode there is no single cell to clear.
    if (Key == VK_DELETE && !Shift.Contains(ssCtrl) && !FOptions.Contains(dgRowSelect) &&
        column && ValueCellType(column->GetColumnType()) && column->GetField() &&
        !column->GetField()->GetRequired() && column->CanModify(true))
        column->UpdateDataValues(String(), Null(), false);
}

// With cell selection the filter opens in the current column. In row-select mode it opens in the
// column last filtered, or the next one that can be filtered, provided that column is fully in
// view; failing that, the first filterable column from the left edge of the view is taken. If
// there is none, nothing opens.
void TCustomDBGridEh::StartFilterFromKeys()
{
    if (!FOptions.Contains(dgRowSelect)) {
        StartEditFilter(GetSelectedIndex());
        return;
    }
    const Integer count = FColumns->GetCount();
    Integer col = std::max(FFilterEditColumn, 0);
    while (col < count && !CanFilterCol(col))
        ++col;
    const Integer raw = DataToRawColumn(col);
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    // The test for col running past the end comes first, because raw means nothing in that case. A
    // column scrolled off either side, or cut at the right edge, is given up for one the user can
    // see.
    if (col >= count || raw < GetLeftCol() || raw > info.Horz.LastFullCell) {
        col = RawToDataColumn(GetLeftCol());
        while (col < count && !CanFilterCol(col))
            ++col;
    }
    if (col < count)
        StartEditFilter(col);
}

// Needs an active dataset: KeyDown returns before calling this when there is none, so ds is used
// unchecked.
void TCustomDBGridEh::PlainKeyDown(Word Key, TShiftState Shift)
{
    TDataSet* ds = FDataLink->GetDataSet();
    const bool extend = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
    // Where rectangles are not allowed, a Shift move has to select whole records.
    const bool rowsOnly = !FAllowedSelections.Contains(gstRectangle);
    const Integer io = FIndicatorOffset;
    const Integer k = GetCol();
    // With a single data column, or whole rows selected, Home and End have nowhere to go sideways,
    // so they go to the first and last record instead.
    const bool oneColumnOrRows =
        GetColCount() == io + 1 || FOptions.Contains(dgRowSelect);
    switch (Key) {
    case VK_TAB:
        if (!Shift.Contains(ssAlt))
            TabStep(!Shift.Contains(ssShift));
        break;
    case VK_RETURN:
        if (FOptionsEh.Contains(dghEnterAsTab))
            TabStep(!Shift.Contains(ssShift));
        break;
    case VK_ESCAPE:
        FDataLink->Reset();
        ClearSelection();
        if (!FOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        // A sizing or moving drag still under way is called off by the cancel message, which a
        // window also gets when it loses the mouse capture mode.
        if (GetState() == gsRowSizing || GetState() == gsColSizing ||
            GetState() == gsColMoving || FGridStateEh == dgsColSizing ||
            FGridStateEh == dgsRowMoving)
            SendMessage(GetHandle(), WM_CANCELMODE, 0, 0);
        break;
    case VK_PRIOR:
        if (extend) {
            DoSelection(true, -VisibleDataRowCount(), false, rowsOnly);
        } else {
            ClearSelection();
            ds->MoveBy(-VisibleDataRowCount());
        }
        break;
    case VK_NEXT:
        if (extend) {
            DoSelection(true, VisibleDataRowCount(), false, rowsOnly);
        } else {
            ClearSelection();
            if (MemTableSupport()) {
                // Rows below the view are the row count less the top row and the visible rows;
                // what they lack of a full page is fetched before the move. With 50 rows, top row
                // 30 and 15 visible, 5 lie below, so 10 more are fetched.
                const Integer missing =
                    GetVisibleRowCount() - (GetRowCount() - GetTopRow() - GetVisibleRowCount());
                if (missing > 0)
                    FMemTable->FetchRecords(missing);
            }
            ds->MoveBy(VisibleDataRowCount());
        }
        break;
    case VK_END:
        if (oneColumnOrRows && extend) {
            // The third argument makes the step a mere direction: 1 extends the selection to the
            // last record and -1 to the first, matching Last and First without Shift.
            DoSelection(true, 1, true, false);
        } else if (oneColumnOrRows) {
            ClearSelection();
            ds->Last();
        } else {
            // The direction points inward, so when the last column is hidden MoveCol walks left to
            // the nearest one shown. Home does the same from the other side.
            MoveCol(GetColCount() - 1, -1, extend);
        }
        break;
    case VK_HOME:
        if (oneColumnOrRows && extend) {
            DoSelection(true, -1, true, false);
        } else if (oneColumnOrRows) {
            ClearSelection();
            ds->First();
        } else {
            MoveCol(io, 1, extend);
        }
        break;
    case VK_LEFT:
        // A selected row has no current cell to move, so the arrows scroll the view by one column.
        // Scrolling stops at the fixed columns on the left and once the last column is in view on
        // the right.
        if (FOptions.Contains(dgRowSelect)) {
            if (GetLeftCol() > GetFixedCols())
                SetLeftCol(GetLeftCol() - 1);
        } else if (extend) {
            MoveCol(k - 1, -1, true);
        } else {
            ClearSelection();
            MoveCol(k - 1, -1, false);
        }
        break;
    case VK_RIGHT:
        if (FOptions.Contains(dgRowSelect)) {
            if (GetLeftCol() + GetVisibleColCount() < GetColCount())
                SetLeftCol(GetLeftCol() + 1);
        } else if (extend) {
            MoveCol(k + 1, 1, true);
        } else {
            ClearSelection();
            MoveCol(k + 1, 1, false);
        }
        break;
    case VK_UP:
        UpStep(true, Shift);
        break;
    case VK_DOWN:
        DownStep(true, Shift);
        break;
    case VK_INSERT:
        // Shift+Insert pastes. While a search is running, the clipboard text becomes the text to
        // search for and the record is left untouched.
        if (Shift.Contains(ssShift)) {
            if (FInplaceSearching)
                StartInplaceSearch(Clipboard()->GetAsText(), FInplaceSearchTimeOut, ltdAllEh);
            else if (CheckPasteAction() && FEditActions.Contains(geaPasteEh))
                DBGridEh_DoPasteAction(this, false);
        } else if (ds->GetCanModify() && !FReadOnly && FOptions.Contains(dgEditing)) {
            // Inserting at the current place is preferred; a grid that allows appending but not
            // inserting puts the new record at the end.
            ClearSelection();
            if (FAllowedOperations.Contains(alopInsertEh))
                ds->Insert();
            else if (FAllowedOperations.Contains(alopAppendEh))
                ds->Append();
        }
        break;
    case VK_DELETE:
        if (Shift.Contains(ssShift) && CheckCutAction() && FEditActions.Contains(geaCutEh))
            DBGridEh_DoCutAction(this, false);
        break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
        TreeNodeKey(Key);
        break;
    case VK_F2:
        SetEditorMode(true);
        break;
    default:
        break;
    }
}

// Reached from KeyDown with an active dataset. Shift without dgMultiSelect neither extends the
// selection nor clears it: the first switch looks at Shift alone, the second at extend.
void TCustomDBGridEh::CtrlKeyDown(Word Key, TShiftState Shift)
{
    TDataSet* ds = FDataLink->GetDataSet();
    const bool extend = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
    // The active record counts from 0 within the records the link holds, so -a reaches the first
    // of them and b - a - 1 the last. With a = 3 and b = 10 the steps are -3 and 6.
    const Integer a = FDataLink->GetActiveRecord();
    const Integer b = FDataLink->GetRecordCount();
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        if (!Shift.Contains(ssShift))
            ClearSelection();
        break;
    default:
        break;
    }
    switch (Key) {
    case VK_PRIOR:
    case VK_UP:
        if (extend)
            DoSelection(true, -a, false, false);
        else
            ds->MoveBy(-a);
        break;
    case VK_NEXT:
    case VK_DOWN:
        if (extend)
            DoSelection(true, b - a - 1, false, false);
        else
            ds->MoveBy(b - a - 1);
        break;
    case VK_END:
        if (extend)
            DoSelection(true, 1, true, false);
        else
            ds->Last();
        break;
    case VK_HOME:
        if (extend)
            DoSelection(true, -1, true, false);
        else
            ds->First();
        break;
    case VK_LEFT:
        MoveCol(FIndicatorOffset, 1, false);
        break;
    case VK_RIGHT:
        MoveCol(GetColCount() - 1, -1, false);
        break;
    case VK_INSERT:
    case 'C':
        if (CheckCopyAction() && FEditActions.Contains(geaCopyEh))
            DBGridEh_DoCopyAction(this, false);
        break;
    case VK_DELETE:
        // A selection offered for deleting goes as an edit action (cells of
        // a rectangle or columns are cleared); otherwise the records go.
        if (FEditActions.Contains(geaDeleteEh) && FSelection->GetSelectionType() != gstNon) {
            if (CheckDeleteAction())
                DBGridEh_DoDeleteAction(this, false);
        } else if (!FReadOnly && !ds->IsEmpty() && ds->GetCanModify() &&
            FAllowedOperations.Contains(alopDeleteEh) && ConfirmDelete()) {
            // Marked records go together; without marks the current record goes. The question in
            // ConfirmDelete is the last condition above, so it is put to the user only when the
            // delete is otherwise allowed.
            if (FRowBookmarks->GetCount() > 0)
                FRowBookmarks->Delete();
            else
                ds->Delete();
        }
        break;
    case 'A':
        if (CheckSelectAllAction() && FEditActions.Contains(geaSelectAllEh))
            FSelection->SelectAll();
        break;
    case 'V':
        if (FInplaceSearching)
            StartInplaceSearch(Clipboard()->GetAsText(), FInplaceSearchTimeOut, ltdAllEh);
        else if (CheckPasteAction() && FEditActions.Contains(geaPasteEh))
            DBGridEh_DoPasteAction(this, false);
        break;
    case 'X':
        if (CheckCutAction() && FEditActions.Contains(geaCutEh))
            DBGridEh_DoCutAction(this, false);
        break;
    default:
        break;
    }
}

// Answers true without asking when dgConfirmDelete is off. The wording follows the number of
// marked records: none or one gives the single-record question.
bool TCustomDBGridEh::ConfirmDelete()
{
    if (!FOptions.Contains(dgConfirmDelete))
        return true;
    const String text =
        FRowBookmarks->GetCount() < 2 ? SDeleteRecordQuestion : SDeleteMultipleRecordsQuestion;
    return MessageDlg(text, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) != mrCancel;
}

// A memory table shown as a tree: * toggles, + expands, - collapses the
// current node.
void TCustomDBGridEh::TreeNodeKey(Word Key)
{
    // ViewScroll is asked first because FMemTable is used right after it.
    if (!ViewScroll() || !FMemTable->GetIsTreeView())
        return;
    TDataSet* ds = FDataLink->GetDataSet();
    const bool expanded = FMemTable->GetTreeNodeExpanded();
    // The asterisk asks for the opposite of the present state, plus for expanded, minus for
    // collapsed. A node already in the wanted state ends the call before anything is redrawn.
    const bool value = Key == VK_MULTIPLY ? !expanded : Key == VK_ADD;
    if (value == expanded)
        return;
    // The record number goes in less one, while the result is compared with RecNo as it stands. A
    // result below 1 names no record, and the dataset stays where it is.
    const Integer recNo = FMemTable->SetTreeNodeExpanded(ds->GetRecNo() - 1, value);
    if (recNo >= 1 && recNo != ds->GetRecNo())
        ds->SetRecNo(recNo);
    Invalidate();
    UpdateScrollBar();
}

// The still-empty record being inserted, with nothing typed into it.
bool TCustomDBGridEh::EmptyInsertedRecord()
{
    // Both flags are needed: the dataset knows of values already stored in the record, the link of
    // changes made in the grid.
    TDataSet* ds = FDataLink->GetDataSet();
    return ds->GetState() == dsInsert && !ds->GetModified() && !FDataLink->GetModifiedByGrid();
}

// Leaving an untouched inserted record cancels it instead of saving a blank one. The cancel itself
// is the step down, since the record that was current before the insert comes back. At the end of
// the data nothing happens, as a further append would give the same empty record.
void TCustomDBGridEh::DownStep(bool Select, TShiftState Shift)
{
    TDataSet* ds = FDataLink->GetDataSet();
    const bool rowsOnly = !FAllowedSelections.Contains(gstRectangle);
    if (EmptyInsertedRecord()) {
        if (ds->GetEof())
            return;
        ds->Cancel();
    } else if (Shift.Contains(ssShift)) {
        DoSelection(Select, 1, false, rowsOnly);
    } else {
        DoSelection(false, 1, false, true);
    }
    // Tested after the move: a step past the last record sets Eof, and an editable grid then
    // offers a new record. TabStep gets this too when it wraps forward.
    if (ds->GetEof() && ds->GetCanModify() && !FReadOnly && FOptions.Contains(dgEditing) &&
        FAllowedOperations.Contains(alopAppendEh))
        ds->Append();
}

// An untouched record appended at the end is cancelled, which brings back the record above it.
// Elsewhere the step is an ordinary move, or a selection by one record with Shift.
void TCustomDBGridEh::UpStep(bool Select, TShiftState Shift)
{
    TDataSet* ds = FDataLink->GetDataSet();
    if (EmptyInsertedRecord() && ds->GetEof())
        ds->Cancel();
    else if (Shift.Contains(ssShift))
        DoSelection(Select, -1, false, !FAllowedSelections.Contains(gstRectangle));
    else
        DoSelection(false, -1, false, true);
}

// Walks from the current column to the next tab stop, changing record whenever it wraps. With 4
// raw columns, offset 1 and start 3, a forward step reaches 4, calls DownStep and goes on from
// column 1. Coming back to the start means no other column takes the tab, so the column stays,
// though the record may have changed.
void TCustomDBGridEh::TabStep(bool Forward)
{
    const Integer start = GetCol();
    ClearSelection();
    BeginUpdate();
    try {
        Integer col = start;
        bool moved = true;
        do {
            col += Forward ? 1 : -1;
            if (col >= GetColCount()) {
                DownStep(false, TShiftState{});
                col = FIndicatorOffset;
            } else if (col < FIndicatorOffset) {
                UpStep(false, TShiftState{});
                col = GetColCount() - 1;
            }
            if (col == start) {
                moved = false;
                break;
            }
        } while (!GetTabStops(col));
        // Direction 0 asks for exactly this column. No hidden ones need skipping, because
        // SetColumnAttributes gives tab stops to visible columns alone.
        if (moved)
            MoveCol(col, 0, false);
    } catch (...) {
        EndSelectionUpdate();
        throw;
    }
    EndSelectionUpdate();
}

// ---- Characters --------------------------------------------------------------------------------

void TCustomDBGridEh::KeyPress(Char& Key)
{
    // Once Enter has become a tab, the next test no longer sees '\r', so the data is not stored at
    // that point.
    if (FOptionsEh.Contains(dghEnterAsTab) && Key == '\r')
        Key = '\t';
    if (!FOptions.Contains(dgAlwaysShowEditor) && Key == '\r' && FDataLink->GetActive())
        FDataLink->UpdateData();
    inherited::KeyPress(Key);
    // The cast matters where Char is signed: bytes from 0x80 up would be negative and fail the
    // comparison.
    if (static_cast<unsigned char>(Key) >= 32 && SearchEligible() && FDataLink->GetActive() &&
        !EditingState(FDataLink->GetDataSet())) {
        // Key carries a single byte; the whole character, when it has several, was left in
        // FCompleteKeyPress by WMChar.
        const String typed = FCompleteKeyPress.empty() ? String(1, Key) : FCompleteKeyPress;
        StartInplaceSearch(typed,
                           FInplaceSearching ? FInplaceSearchTimeOut
                                             : DBGridEhInplaceSearchTimeOut,
                           ltdAllEh);
        // Zero marks the character as used, which also keeps WMChar from sending its trail bytes
        // on.
        Key = '\0';
    }
}

// A UTF-8 character comes as one WM_CHAR per byte: those already queued
// are taken with the lead, the others awaited; the whole character is
// handled once, and its trail bytes follow the lead's way when the lead
// was not consumed.
void TCustomDBGridEh::WMChar(TWMChar& Message)
{
    auto code = static_cast<unsigned char>(Message.CharCode & 0xFF);
    // Empties the whole character on every way out, exceptions included, so a later KeyPress
    // cannot pick up an old one.
    struct TClear {
        String& Text;
        ~TClear() { Text.clear(); }
    } clear{FCompleteKeyPress};

    if (FFilterEditMode && (code == '\b' || code >= 32)) {
        FCharBytes.clear();
        ShowFilterEditorChar(static_cast<Char>(code));
        return;
    }
    // A trail byte joins a character already begun; any other byte starts afresh and drops an
    // unfinished one. For C3 A9, the C3 is held until A9 arrives in the queue or in the next
    // message.
    if ((code & 0xC0) == 0x80 && !FCharBytes.empty()) {
        FCharBytes += static_cast<char>(code);
    } else {
        FCharBytes = String(1, static_cast<char>(code));
    }
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(FCharBytes[0]));
    if (length > 1 && HandleAllocated()) {
        TMsg next{};
        // Each queued byte is looked at before it is removed, so the start of the next character
        // stays in the queue.
        while (FCharBytes.size() < length &&
               PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
               (next.wParam & 0xC0) == 0x80) {
            PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            FCharBytes += static_cast<char>(next.wParam);
        }
    }
    if (FCharBytes.size() < length)
        return; // the rest of the character is still to come
    FCompleteKeyPress = FCharBytes;
    FCharBytes.clear();
    code = static_cast<unsigned char>(FCompleteKeyPress[0]);
    Message.CharCode = code;
    const String trail = FCompleteKeyPress.substr(1);

    TColumnEh* column = CurrentColumn();
    bool viaBase = false;
    if (column && ValueCellType(column->GetColumnType()) && code == ' ' &&
        !FOptions.Contains(dgRowSelect)) {
        // The key event comes first; the value is stepped, backwards with Shift, only if the space
        // survives it.
        DoKeyPress(Message);
        if (static_cast<unsigned char>(Message.CharCode) == ' ')
            column->SetNextFieldValue(KeyDataToShiftState(Message.KeyData).Contains(ssShift) ? -1
                                                                                            : 1);
    } else if ((code == '\b' || code >= 32) && SearchEligible() && FDataLink->GetActive() &&
               !EditingState(FDataLink->GetDataSet())) {
        DoKeyPress(Message);
    } else if (ViewScroll() && FMemTable->GetIsTreeView() &&
               (code == '*' || code == '+' || code == '-')) {
        DoKeyPress(Message);
    } else {
        viaBase = true;
        STATION_INHERITED_MESSAGE(Message);
    }
    if (trail.empty() || static_cast<unsigned char>(Message.CharCode) == 0)
        return;
    // Not consumed: the trail bytes go the way the lead went.
    for (char byte : trail) {
        TWMChar rest = Message;
        rest.CharCode = static_cast<unsigned char>(byte);
        if (viaBase)
            TCustomGridEh::WMChar(rest);
        else
            DoKeyPress(rest);
    }
}

void TCustomDBGridEh::KeyUp(Word& Key, TShiftState Shift)
{
    // While Ctrl is held, changes to the sort marks are left pending; letting it go applies them
    // once.
    if (FSortMarkingPending && Key == VK_CONTROL) {
        FSortMarkingPending = false;
        DoSortMarkingChanged();
    }
    TWinControl::KeyUp(Key, Shift);
}

void TCustomDBGridEh::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TCustomGridEh::WMGetDlgCode(Message);
    // Claims character keys for the grid, so a dialog does not take them for its own shortcuts
    // before they can start a search.
    if (FOptionsEh.Contains(dghPreferIncSearch))
        Message.Result |= DLGC_WANTCHARS;
}

// ---- Columns -----------------------------------------------------------------------------------

void TCustomDBGridEh::MoveCol(Integer RawCol, Integer Direction, bool Select)
{
    TDataSet* ds = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    const bool rect = Select && ds && !FOptions.Contains(dgRowSelect) && CanSelectType(gstRectangle);
    // The rectangle is anchored at the cell being left, before anything moves; the Select near the
    // end then stretches it to the new cell.
    if (rect && FSelection->GetSelectionType() != gstRectangle) {
        FSelection->GetRect()->Clear();
        FSelection->GetRect()->Select(GetSelectedIndex(), ds->GetBookmark(), true);
    }
    if (FDataLink->GetActive())
        FDataLink->UpdateData();
    const Integer io = FIndicatorOffset;
    const Integer last = GetColCount() - 1;
    // The inner max keeps the upper bound from falling below the lower one when there are no data
    // columns, which std::clamp does not permit.
    RawCol = std::clamp(RawCol, io, std::max(io, last));
    if (Direction != 0) {
        // Hidden columns are 0 or -1 wide, so both are passed over in the direction of travel.
        // Running off either end leaves the current column as it was.
        while (RawCol >= io && RawCol <= last && GetColWidths(RawCol) < 1)
            RawCol += Direction;
        if (RawCol < io || RawCol > last)
            return;
    }
    const Integer k = GetCol();
    if (RawCol != k) {
        // An exit handler may itself call MoveCol; the guard keeps that inner call from raising
        // the exit event again. If the handler changed the column, its choice stands and the outer
        // move ends.
        if (!FColExitGuard) {
            FColExitGuard = true;
            try {
                ColExit();
            } catch (...) {
                FColExitGuard = false;
                throw;
            }
            FColExitGuard = false;
            if (GetCol() != k)
                return;
        }
        if (!FOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        if (!FOptions.Contains(dgRowSelect))
            SetCol(RawCol);
        TColumnEh* column = CurrentColumn();
        if (column && !ValueCellType(column->GetColumnType()) &&
            FOptions.Contains(dgAlwaysShowEditor) && !FFilterEditMode)
            ShowEditor();
        ColEnter();
    }
    if (rect)
        FSelection->GetRect()->Select(GetSelectedIndex(), ds->GetBookmark(), true);
    // Reached even when the column did not change, so a call that gets this far ends a running
    // search.
    StopInplaceSearch();
}
