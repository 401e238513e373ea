// The filter row: one filter cell per column above the first data row,
// edited in a combo editor the grid places over the cell; the editor's
// drop-down, its handlers and keys, and applying the filters.
//
// Sections: the row; editing a cell; the editor's list; applying; keys
// between filter cells (IInplaceEditHolderEh).

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/Columns.h"
#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DBGridEh/STFilter.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/Ririredovov.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cstdint>

namespace {

// The editor sits on a background a shade lighter than the fixed cells.
TColor FilterEditColor(TColor FixedColor)
{
    // Each channel grows by an eighth of itself and stops at 255: 192 becomes 216, and 240 would
    // reach 270 and becomes 255. ColorToRGB comes first because a system colour constant holds no
    // channels to work on.
    const COLORREF c = ColorToRGB(FixedColor);
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const Integer v = static_cast<Integer>((c >> shift) & 0xFF);
        result |= static_cast<COLORREF>(std::min<Int64>(255, v + Round(v / 8.0))) << shift;
    }
    return static_cast<TColor>(result);
}

TObject* ItemCode(Integer Code)
{
    // The code travels in the item's object slot as a number in pointer form. OnFilterClosingUp
    // casts it back, and nothing may dereference or free it.
    return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Code));
}

} // namespace

// ---- The row -----------------------------------------------------------------------------------

void TCustomDBGridEh::Publish(TPublisher<TCustomDBGridEh>& p)
{
    p.Interface<IInplaceEditHolderEh>();
}

Integer TCustomDBGridEh::GetSubTitleRows()
{
    return FSTFilter && FSTFilter->GetVisible() ? 1 : 0;
}

void TCustomDBGridEh::SetSTFilter(TSTDBGridEhFilter* Value)
{
    FSTFilter->Assign(Value);
}

bool TCustomDBGridEh::CanFilterCol(Integer DataCol)
{
    // An index out of range is simply not filterable, so MoveFilterEdit and UpdateFilterEdit can
    // pass one unchecked.
    if (DataCol < 0 || DataCol >= GetColumns()->GetCount())
        return false;
    TColumnEh* Column = GetColumns()->GetColumn(DataCol);
    return Column->GetVisible() && Column->GetSTFilter()->GetVisible();
}

bool TCustomDBGridEh::CheckCellFilter(Integer, Integer ARow, const TPoint&)
{
    // The filter row is the last of the title rows: with FTitleOffset 2 it is row 1.
    return GetSubTitleRows() > 0 && ARow + 1 == FTitleOffset;
}

String TCustomDBGridEh::GetFilterValue(Integer DataCol)
{
    if (DataCol < 0 || DataCol >= FColumns->GetCount())
        return {};
    TColumnEh* column = FColumns->GetColumn(DataCol);
    return column->GetFieldName().empty() ? String() : column->GetSTFilter()->GetExpressionStr();
}

// Stores the editor's text as the column's filter expression; the data is not filtered yet. A text
// that does not parse raises from here, so callers must either finish their own state first or be
// ready to catch.
void TCustomDBGridEh::SetFilterValue(Integer DataCol)
{
    if (!FFilterEdit || DataCol < 0 || DataCol >= FColumns->GetCount())
        return;
    TColumnEh* column = FColumns->GetColumn(DataCol);
    if (!column->GetFieldName().empty())
        column->GetSTFilter()->InternalSetExpressionStr(FFilterEdit->GetText());
}

// ---- Editing a cell ----------------------------------------------------------------------------

TInplaceFilterEditEh* TCustomDBGridEh::CreateFilterEditor()
{
    return new TInplaceFilterEditEh(this);
}

bool TCustomDBGridEh::CanFilterEditShow()
{
    return FFilterEditMode && FSelection->GetSelectionType() == gstNon;
}

void TCustomDBGridEh::SetFilterEditMode(bool Value)
{
    if (Value)
        StartEditFilter(GetSelectedIndex());
    else
        StopEditFilter();
}

// Opens the filter editor over DataCol, creating it on first use. The old cell is closed before
// FFilterEditColumn changes, the grid is scrolled or its selection moved with painting locked, and
// the editor is placed last, when the cell has its final position. A column that cannot be
// filtered leaves things as they are.
void TCustomDBGridEh::StartEditFilter(Integer DataCol)
{
    if (!FSTFilter->GetVisible() || !CanFilterCol(DataCol))
        return;
    // A record still being edited is posted or cancelled first; if that raises, filter editing
    // does not start.
    if (FDataLink->GetActive())
        FDataLink->GetDataSet()->CheckBrowseMode();
    if (!FFilterEdit) {
        FFilterEdit = CreateFilterEditor();
        FFilterEdit->SetVisible(false);
        FFilterEdit->SetParent(this);
        IInplaceEditEh* editor = FFilterEdit;
        editor->SetInplaceEditHolder(this);
        editor->SetBorderStyle(bsNone);
        TFont font;
        font.Assign(GetFont());
        font.SetColor(clBlue);
        editor->SetFont(&font);
        editor->SetColor(FilterEditColor(GetFixedColor()));
        editor->SetOnKeyPress(TKeyPressEvent(this, &TCustomDBGridEh::OnFilterKeyPress));
        editor->SetOnExit(TNotifyEvent(this, &TCustomDBGridEh::FilterExit));
        FFilterEdit->SetFlat(GetFlat());
    }
    const Integer filterRow = FTitleOffset - 1;
    Integer previous = -1;
    // HideFilterEdit stores the editor's text into FFilterEditColumn, so it must run while that
    // field still names the old column. Otherwise the old cell's text would become the new
    // column's filter.
    if (FFilterEditMode && FFilterEdit->GetVisible() && FFilterEditColumn != DataCol) {
        previous = FFilterEditColumn;
        HideFilterEdit();
    }
    TColumnEh* column = FColumns->GetColumn(DataCol);
    if (column != FFilterValuesColumn) {
        FFilterValuesColumn = nullptr;
        FFilterValues = nullptr;
        FOwnedFilterValues.reset();
    }
    FFilterEditColumn = DataCol;
    FFilterEditMode = true;
    HideEditor();
    LockPaint();
    BeginUpdate();
    try {
        const Integer raw = DataToRawColumn(DataCol);
        // Under row select the selected column is left alone, and the grid scrolls just when the
        // wanted column is out of view and not fixed.
        if (FOptions.Contains(dgRowSelect)) {
            const Integer left = TCustomGridEh::GetLeftCol();
            if ((raw < left || raw >= left + GetVisibleColCount()) && raw >= GetFixedCols())
                SetLeftCol(raw);
        } else {
            SetSelectedIndex(DataCol);
        }
    } catch (...) {
        FFilterEditColumn = DataCol;
        EndUpdate();
        UnlockPaint();
        throw;
    }
    // Set again after the selection call, so that the column asked for holds whatever that call
    // did to the field.
    FFilterEditColumn = DataCol;
    InvalidateCell(DataToRawColumn(DataCol), filterRow);
    EndUpdate();
    UnlockPaint();
    if (previous >= 0)
        InvalidateCell(DataToRawColumn(previous), filterRow);
    UpdateFilterEdit(true);
}

// Brings the editor in line with the grid's state. It waits while the filter settings are being
// updated, leaves filter mode if the cell can no longer be filtered, and hides the editor while a
// selection is active. Activate also reloads the text and list settings and selects the text;
// without it, text being typed is kept.
void TCustomDBGridEh::UpdateFilterEdit(bool Activate)
{
    if (FSTFilter->GetUpdateCount() > 0)
        return;
    if (!FFilterEdit || !FSTFilter->GetVisible() || !CanFilterCol(FFilterEditColumn) ||
        !FFilterEditMode) {
        if (FFilterEditMode)
            SetFilterEditMode(false);
        return;
    }
    TRect r = CellRect(DataToRawColumn(FFilterEditColumn), FTitleOffset - 1);
    r.Left += 1;
    if (!CanFilterEditShow()) {
        HideFilterEdit();
        return;
    }
    if (Activate)
        FFilterEdit->Move(TRect(0, 0, 0, 0));
    // The in-place move shows the window; the control follows, so its list
    // (a child until dropped) shows too.
    FFilterEdit->Move(r);
    FFilterEdit->SetVisible(true);
    if (FFilterEdit->CanFocus())
        FFilterEdit->SetFocus();
    if (Activate) {
        // The text is loaded before SelectAll, so the selection covers the new text and the next
        // typed character replaces it.
        UpdateFilterEditProps(FFilterEditColumn);
        FFilterEdit->SelectAll();
    }
    if (FFilterEdit->HandleAllocated())
        SendMessage(FFilterEdit->GetHandle(), EM_SCROLLCARET, 0, 0);
}

void TCustomDBGridEh::HideFilterEdit()
{
    if (!FFilterEdit || !FFilterEdit->GetVisible())
        return;
    if (GetVisible() && CanFocus() && FFilterEdit->Focused())
        SetFocus();
    FFilterEdit->Hide();
    FFilterEdit->SetVisible(false);
    if (FFilterEditColumn < 0 || FFilterEditColumn >= FColumns->GetCount())
        return;
    const Integer column = FFilterEditColumn;
    InvalidateCell(DataToRawColumn(column), FTitleOffset - 1);
    // Storing comes last because it can raise; by then the focus has moved and the editor is
    // hidden. An editor that was not visible returns earlier and stores nothing.
    SetFilterValue(column);
}

void TCustomDBGridEh::StopEditFilter()
{
    if (FSTFilter->GetUpdateCount() > 0)
        return;
    FFilterValuesColumn = nullptr;
    FFilterValues = nullptr;
    FOwnedFilterValues.reset();
    // A text that does not parse raises on the way out; the row is left anyway.
    try {
        HideFilterEdit();
    } catch (...) {
        FFilterEditMode = false;
        UpdateEditorMode();
        throw;
    }
    FFilterEditMode = false;
    UpdateEditorMode();
}

void TCustomDBGridEh::UpdateEditorMode()
{
    if (FOptions.Contains(dgAlwaysShowEditor) && !FFilterEditMode)
        ShowEditor();
    else
        HideEditor();
}

void TCustomDBGridEh::ShowFilterEditorChar(Char Ch)
{
    UpdateFilterEdit(true);
    // The character is posted, not sent, so it arrives after UpdateFilterEdit has focused the
    // editor and selected its text, which it then replaces. The Byte cast keeps a character above
    // 127 from being sign-extended: 0xE9 stays 233.
    if (FFilterEdit && FFilterEdit->GetVisible() && FFilterEdit->HandleAllocated())
        PostMessage(FFilterEdit->GetHandle(), WM_CHAR, static_cast<WPARAM>(static_cast<Byte>(Ch)),
                    0);
}

// The editor over a column without a list is a plain text box.
void TCustomDBGridEh::UpdateFilterEditProps(Integer DataCol)
{
    if (!FFilterEdit || DataCol < 0 || DataCol >= FColumns->GetCount())
        return;
    TSTColumnFilterEh* filter = FColumns->GetColumn(DataCol)->GetSTFilter();
    TInplaceFilterEditEh* editor = FFilterEdit;
    // Marks the changes below as made by the grid and not by typing; both ways out clear it. The
    // list is left empty here and filled by OnFilterGetItemsList when the editor asks for it.
    FFilterEditUpdating = true;
    try {
        editor->GetItems()->Clear();
        if (!filter->GetListSource() && !MemTableSupport()) {
            editor->SetValue(Null());
            editor->OnGetItemsList = {};
            editor->GetEditButton()->SetVisible(false);
            editor->SetText(GetFilterValue(DataCol));
        } else {
            editor->OnCloseUp = TCloseUpEventEh(this, &TCustomDBGridEh::OnFilterCloseUp);
            editor->OnClosingUp = TClosingUpEventEh(this, &TCustomDBGridEh::OnFilterClosingUp);
            editor->OnGetItemsList = TNotifyEvent(this, &TCustomDBGridEh::OnFilterGetItemsList);
            editor->Clear();
            editor->SetValue(Null());
            editor->OnButtonClick = {};
            editor->GetEditButton()->SetVisible(true);
            editor->GetDropDownBox()->SetSizable(true);
            // With a key field the value holds the filter's keys while the text shows the
            // expression, so the two are set separately.
            if (!filter->CurrentKeyField().empty())
                editor->SetValueAndText(filter->GetFilterKeys(), filter->GetExpressionStr());
            else
                editor->SetText(filter->GetExpressionStr());
            const Integer width = filter->GetFilterListWidth(), rows = filter->GetFilterListRows();
            // Sizes of 0 or less fall back to a width of 100 and 17 rows. OnFilterClosingUp stores
            // the sizes the user leaves behind.
            editor->GetDropDownBox()->SetWidth(width > 0 ? width : 100);
            editor->GetDropDownBox()->SetRows(rows > 0 ? rows : 17);
        }
    } catch (...) {
        FFilterEditUpdating = false;
        throw;
    }
    FFilterEditUpdating = false;
}

void TCustomDBGridEh::SetMouseDownInfo(const TPoint& Pt, LongInt Time)
{
    FMouseDownPoint = Pt;
    FMouseDownTime = Time;
}

// ---- The editor's list -------------------------------------------------------------------------

void TCustomDBGridEh::OnFilterGetItemsList(TObject*)
{
    if (!FFilterEdit || FFilterEditColumn < 0 || FFilterEditColumn >= FColumns->GetCount())
        return;
    TColumnEh* column = FColumns->GetColumn(FFilterEditColumn);
    TSTColumnFilterEh* filter = column->GetSTFilter();
    // The distinct values are fetched once per column and kept until the column changes or filter
    // editing stops. A list from the list source is owned by FOwnedFilterValues, with
    // FFilterValues pointing into it; one from the memory table is just pointed to.
    if (FFilterValuesColumn != column) {
        FOwnedFilterValues.reset();
        FFilterValues = nullptr;
        if (filter->GetListSource()) {
            FOwnedFilterValues = filter->GetFieldValueList();
            FFilterValues = FOwnedFilterValues.get();
        } else if (FMemTable) {
            FMemTable->GetFieldValueList(column->GetFieldName(), FFilterValues);
        }
        FFilterValuesColumn = column;
    }
    TStrings* items = FFilterEdit->GetItems();
    items->BeginUpdate();
    try {
        items->Clear();
        if (FFilterValues)
            items->AddStrings(FFilterValues->GetValues());
        TStrings* keys = column->GetKeyList();
        TStrings* picks = column->GetPickList();
        // Stored keys are replaced by the texts the user knows. With keys 1, 2 and picks Open,
        // Closed, the value 2 is listed as Closed. A value without a matching key or pick stays as
        // it is.
        if (keys->GetCount() > 0 && picks->GetCount() > 0)
            for (Integer i = 0; i < items->GetCount(); ++i) {
                const Integer k = keys->IndexOf(items->GetStrings(i));
                if (k >= 0 && k < picks->GetCount())
                    items->SetStrings(i, picks->GetStrings(k));
            }
        // Inserted one by one at the top: they read bottom to top.
        items->InsertObject(0, _SSTFilterListItem_Empties, ItemCode(TInplaceFilterEditEh::fiEmpty));
        items->InsertObject(0, _SSTFilterListItem_NotEmpties,
                            ItemCode(TInplaceFilterEditEh::fiNotEmpty));
        items->InsertObject(0, _SSTFilterListItem_All, ItemCode(TInplaceFilterEditEh::fiAll));
        items->InsertObject(0, _SSTFilterListItem_ClearFilter,
                            ItemCode(TInplaceFilterEditEh::fiClearFilter));
        // With the sort items added, the list reads from the top: ascending, descending,
        // separator, clear filter, all, not empty, empty, then the values.
        if (FOptionsEh.Contains(dghAutoSortMarking) && column->GetTitle()->GetTitleButton()) {
            items->InsertObject(0, "-", ItemCode(TInplaceFilterEditEh::fiSeparator));
            items->InsertObject(0, _SSTFilterListItem_SortingByDescend,
                                ItemCode(TInplaceFilterEditEh::fiSortDescending));
            items->InsertObject(0, _SSTFilterListItem_SortingByAscend,
                                ItemCode(TInplaceFilterEditEh::fiSortAscending));
        }
    } catch (...) {
        items->EndUpdate();
        throw;
    }
    items->EndUpdate();
}

// Carries out the fixed items of the list. The list's size is saved for an accepted close, then
// the item's code decides: plain values go on to the normal accept, while fixed items are handled
// here and change Accept to false.
void TCustomDBGridEh::OnFilterClosingUp(TObject*, bool& Accept)
{
    if (!Accept || !FFilterEdit)
        return;
    const bool editing = FFilterEditMode && FFilterEdit->GetVisible() && FFilterEditColumn >= 0 &&
                         FFilterEditColumn < FColumns->GetCount();
    TColumnEh* column = editing ? FColumns->GetColumn(FFilterEditColumn) : nullptr;
    if (column) {
        column->GetSTFilter()->SetFilterListWidth(FFilterEdit->GetDropDownBox()->GetWidth());
        column->GetSTFilter()->SetFilterListRows(FFilterEdit->GetDropDownBox()->GetRows());
    }
    const Integer index = FFilterEdit->GetPopupListbox()->GetItemIndex();
    TStrings* items = FFilterEdit->GetItems();
    const auto code = index >= 0 && index < items->GetCount()
                          ? static_cast<Integer>(
                                reinterpret_cast<std::intptr_t>(items->GetObjects(index)))
                          : -1;
    // Values carry code 0 and no selection gives -1, so both leave here with Accept still true.
    // For the rest, Accept turns false so that a caption such as the one for all records does not
    // become the filter text.
    if (code < TInplaceFilterEditEh::fiEmpty)
        return;
    Accept = false;
    if (code > TInplaceFilterEditEh::fiSeparator) {
        // Old markers are removed from the whole grid first, so the chosen column's marker is set
        // on a clean slate.
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            FColumns->GetColumn(i)->GetTitle()->SetSortMarker(smNoneEh);
        FSortMarkedColumns.Clear();
    }
    switch (code) {
    case TInplaceFilterEditEh::fiEmpty:
        FFilterEdit->SetText("=Null");
        break;
    case TInplaceFilterEditEh::fiNotEmpty:
        FFilterEdit->SetText("<>Null");
        break;
    case TInplaceFilterEditEh::fiAll:
        FFilterEdit->SetText(String());
        break;
    case TInplaceFilterEditEh::fiClearFilter:
        ClearFilter();
        break;
    case TInplaceFilterEditEh::fiSortDescending:
    case TInplaceFilterEditEh::fiSortAscending:
        if (column)
            column->GetTitle()->SetSortMarker(
                code == TInplaceFilterEditEh::fiSortDescending ? smDownEh : smUpEh);
        break;
    default:
        break;
    }
    const bool onCloseUp = FStyle && FStyle->GetApplyFilterOnCloseUp();
    // OnFilterCloseUp applies nothing for a close that was not accepted, so fixed items apply
    // here. Clearing takes effect at once; empty, not empty and all do so if the style applies on
    // close-up, and otherwise wait for Enter. The separator does neither.
    if (code == TInplaceFilterEditEh::fiClearFilter ||
        (code <= TInplaceFilterEditEh::fiAll && onCloseUp))
        SetDataFilter();
    else if (code > TInplaceFilterEditEh::fiSeparator)
        DoSortMarkingChanged();
}

void TCustomDBGridEh::OnFilterCloseUp(TObject*, bool Accept)
{
    if (Accept && FStyle && FStyle->GetApplyFilterOnCloseUp())
        SetDataFilter();
}

void TCustomDBGridEh::OnFilterKeyPress(TObject*, Char& Key)
{
    if (Key != '\r')
        return;
    Key = '\0';
    SetDataFilter();
}

// Typing stores each text that parses. One that does not parse yet (">"
// or "~" typed first) stays in the cell unsaid: a message box now would
// take the keys typed after it. Applying the filter (Enter, leaving the
// cell, ApplyFilter) stores the text again and says it then.
void TCustomDBGridEh::OnFilterChange(TObject*)
{
    try {
        SetFilterValue(FFilterEditColumn);
    } catch (const Exception&) {
    }
}

void TCustomDBGridEh::FilterButtonClick(TObject* Sender, bool&)
{
    auto* button = dynamic_cast<TControl*>(Sender);
    auto* edit = button ? dynamic_cast<TCustomDBEditEh*>(button->GetParent()) : nullptr;
    if (!edit)
        return;
    edit->Clear();
    edit->SetText(String());
}

// ---- Applying ----------------------------------------------------------------------------------

void TCustomDBGridEh::SetDataFilter()
{
    // Picks up text still in the editor. If it does not parse, this raises before the data is
    // touched.
    if (FFilterEditMode && FFilterEdit && FFilterEdit->GetVisible())
        SetFilterValue(FFilterEditColumn);
    const Integer leftCol = TCustomGridEh::GetLeftCol();
    // Runs after success and failure alike. Applying a filter can change the columns, so the old
    // left column is restored if it still exists and is not fixed. The editor is then placed again
    // and the sums recalculated.
    const auto restore = [this, leftCol] {
        if (leftCol < TCustomGridEh::GetColCount() && leftCol >= GetFixedCols())
            SetLeftCol(leftCol);
        UpdateFilterEdit(true);
        if (FSumList->GetActive())
            FSumList->RecalcAll();
        Invalidate();
    };
    // A filtered big table counts its rows as the first open does: the
    // first page is painted before, the count follows a step per message.
    FScrollCountDeferred = true;
    try {
        if (OnApplyFilter)
            OnApplyFilter(this);
        else
            DefaultApplyFilter();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TCustomDBGridEh::ClearFilter()
{
    // Must come before the loop: closing the editor stores its text into its column, which would
    // bring back a filter just cleared. The data itself changes when SetDataFilter is called.
    StopEditFilter();
    for (Integer i = 0; i < FColumns->GetCount(); ++i)
        FColumns->GetColumn(i)->GetSTFilter()->Clear();
    Invalidate();
}

// ---- Keys between filter cells (IInplaceEditHolderEh) -------------------------------------

void TCustomDBGridEh::GetMouseDownInfo(TPoint& Pt, LongInt& Time)
{
    Pt = HandleAllocated() ? ClientToScreen(FMouseDownPoint) : FMouseDownPoint;
    Time = FMouseDownTime;
    // The time is handed out once; a second call reads 0 until another press is recorded.
    FMouseDownTime = 0;
}

void TCustomDBGridEh::InplaceEditKeyPress(TControl* Control, Char& Key)
{
    if (Control && Control == FFilterEdit && Key == '\t')
        Key = '\0';
}

// Direction +1 or -1; ToEnd looks for the first (forward) or the last
// (backward) filterable column.
void TCustomDBGridEh::MoveFilterEdit(Integer Direction, bool ToEnd)
{
    const Integer first = FIndicatorOffset, last = TCustomGridEh::GetColCount() - 1;
    Integer target;
    if (ToEnd) {
        target = Direction > 0 ? first : last;
    } else {
        const Integer start = DataToRawColumn(FFilterEditColumn);
        target = start + Direction;
        // A step past either end wraps round: with columns 1 to 4, going forward from 4 gives 5,
        // which becomes 1. With a single column the step lands on itself and nothing happens.
        if (target > last)
            target = first;
        else if (target < first)
            target = last;
        if (target == start)
            return;
    }
    // Columns that cannot be filtered are skipped in the same direction. If the edge is reached
    // first, the editor stays where it is.
    while (target >= first && target <= last && !CanFilterCol(RawToDataColumn(target)))
        target += Direction;
    if (target < first || target > last)
        return;
    StartEditFilter(RawToDataColumn(target));
}

// Decides which keys leave the filter cell. A key used here is set to 0 at the end; the early
// returns leave it to the editor, for example an arrow key with the caret inside the text.
void TCustomDBGridEh::InplaceEditKeyDown(TControl* Control, Word& Key, TShiftState Shift)
{
    // Swapped first, so the cases below can treat right as forward in both reading directions.
    if (UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    if (Control && Control == FFilterEdit && FFilterEdit->GetListVisible())
        return;
    auto* edit = dynamic_cast<TCustomDBEditEh*>(Control);
    if (!edit)
        return;
    // The caret is SelStart: with the whole text selected it stands at the start.
    const Integer length = static_cast<Integer>(Utf8Length(edit->GetText()));
    const Integer selStart = edit->HandleAllocated() ? edit->GetSelStart() : 0;
    const Integer selLength = edit->HandleAllocated() ? edit->GetSelLength() : 0;
    // A partial selection blocks leaving the cell. In a text of 5 characters, a caret at 5 with
    // nothing selected lets Right move on; with the whole text selected the start is 0, so Left
    // moves back while Right stays with the editor. In an empty cell both arrows move.
    const bool noneOrAll = selLength == 0 || selLength == length;
    const bool atEnd = selStart == length && noneOrAll;
    const bool atStart = selStart == 0 && noneOrAll;
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_TAB:
        if (!FOptions.Contains(dgTabs))
            return;
        MoveFilterEdit(Shift.Contains(ssShift) ? -1 : 1, false);
        break;
    case VK_END:
        // End looks backwards from the last column and Home forwards from the first, so each lands
        // on the outermost filterable one.
        if (!ctrl && !atEnd)
            return;
        MoveFilterEdit(-1, true);
        break;
    case VK_HOME:
        if (!ctrl && !atStart)
            return;
        MoveFilterEdit(1, true);
        break;
    case VK_LEFT:
        if (ctrl)
            MoveFilterEdit(1, true);
        else if (atStart)
            MoveFilterEdit(-1, false);
        else
            return;
        break;
    case VK_RIGHT:
        if (ctrl)
            MoveFilterEdit(-1, true);
        else if (atEnd)
            MoveFilterEdit(1, false);
        else
            return;
        break;
    case VK_UP:
        if (!Shift.Empty())
            return;
        break;
    case VK_DOWN:
        if (!(Shift.Empty() || Shift == TShiftState{ssCtrl}) || !FDataLink->GetActive())
            return;
        SetSelectedIndex(FFilterEditColumn);
        // ActiveRecord counts from the top visible row, so 3 moves back three records to the first
        // row shown. With Ctrl the current record is kept.
        if (Shift.Empty())
            FDataLink->GetDataSet()->MoveBy(-FDataLink->GetActiveRecord());
        StopEditFilter();
        break;
    case VK_F2:
        edit->SetSelStart(length);
        break;
    default:
        return;
    }
    Key = 0;
}
