// The row model: grid rows are a window onto the link's record buffer;
// the vertical bar shows the record number (a five-step bar for datasets
// that cannot number their records); the editor's text comes and goes
// through EditText.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/TextOutput.h"
#include "grid/GridsEh/InplaceEdit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Math.h"

#include <algorithm>

void TCustomDBGridEh::LinkActive(bool Value)
{
    FSelection->LinkActive(Value);
    CheckIMemTable();
    if (!Value)
        HideEditor();
    FSumList->SetDataSet(GetDataSource() ? GetDataSource()->GetDataSet() : nullptr);
    if (ViewScroll())
        UpdateRowCount();
    LayoutChanged();
    if (Value && CanEditorMode())
        ShowEditor();
    FScrollCountDeferred = Value;
    UpdateScrollBar();
    CheckIMemTable();
    for (Integer i = 0; i < FColumns->GetCount(); ++i)
        FColumns->GetColumn(i)->FField = nullptr;
}

void TCustomDBGridEh::DataChanged()
{
    if (!HandleAllocated() || FInDataChangedRecalc)
        return;
    UpdateRowCount();
    bool shown = FVertScrollBar->IsScrollBarShowing() && VertScrollRangeShown();
    UpdateScrollBar();
    if (shown != (FVertScrollBar->IsScrollBarShowing() && VertScrollRangeShown()) &&
        FAutoFitColWidths && !IsDesigning())
        DeferLayout();
    UpdateActive();
    InvalidateEditor();
    if (FShownRows.Valid && CanRepaintChangedRowsOnly()) {
        // The rows are compared with what they showed when the paint comes;
        // the current row is repainted anyway, which also brings that paint.
        FShownRows.Pending = true;
        InvalidateRowCellsEh(TCustomGridEh::GetRow());
        InvalidateFooter();
        return;
    }
    FShownRows.Valid = false;
    ValidateRect(GetHandle(), nullptr);
    Invalidate();
}

void TCustomDBGridEh::Scroll(Integer Distance)
{
    // The pixels move here by this grid's own reckoning.
    FShownRows.Valid = false;
    if (ViewScroll()) {
        MTScroll(Distance);
        return;
    }
    if (!HandleAllocated())
        return;
    auto rowRect = [this] {
        TRect r = CellRect(0, TCustomGridEh::GetRow());
        r.Left = 0;
        r.Right = GetClientWidth();
        return r;
    };
    TRect oldRect = rowRect();
    if (FDataLink->GetActiveRecord() >= TCustomGridEh::GetRowCount() - FTitleOffset)
        UpdateRowCount();
    UpdateScrollBar();
    UpdateActive();
    TRect newRect = rowRect();
    ValidateRect(GetHandle(), &oldRect);
    InvalidateRect(GetHandle(), &oldRect, false);
    InvalidateRect(GetHandle(), &newRect, false);
    if (Distance != 0) {
        HideEditor();
        bool whole = false;
        try {
            // Inside an update (a selection walking to the end) the steps
            // add up to one repaint when it ends: moving the pixels on every
            // record would cost a window copy each.
            if (std::abs(Distance) > VisibleDataRowCount() || FUpdateLock > 0) {
                Invalidate();
                whole = true;
            } else {
                Integer pitch = GetDefaultRowHeight() +
                                (FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0);
                if (FOptions.Contains(dgIndicator)) {
                    TRect r = CellRect(0, FIndicatorRow);
                    r.Right = GetClientWidth();
                    InvalidateRect(GetHandle(), &r, false);
                }
                TRect data = BoxRect(0, FTitleOffset, GetColCount() - 1,
                                     TCustomGridEh::GetRowCount() - 1);
                data.Left = 0;
                data.Right = GetClientWidth();
                ScrollWindowEx(GetHandle(), 0, -pitch * Distance, &data, &data, nullptr, nullptr,
                               SW_INVALIDATE);
                if (FOptions.Contains(dgIndicator)) {
                    TRect r = rowRect();
                    InvalidateRect(GetHandle(), &r, false);
                }
            }
        } catch (...) {
            if (FOptions.Contains(dgAlwaysShowEditor))
                ShowEditor();
            throw;
        }
        if (FOptions.Contains(dgAlwaysShowEditor))
            ShowEditor();
        if (whole)
            return;
    }
    InvalidateFooter();
    if (FUpdateLock == 0)
        Update();
}

void TCustomDBGridEh::SetDataRowCount(Integer Rows)
{
    if (TCustomGridEh::GetRow() >= Rows)
        MoveColRow(TCustomGridEh::GetCol(), Rows - 1, false, false);
    TCustomGridEh::SetRowCount(Rows);
}

void TCustomDBGridEh::UpdateRowCount()
{
    Integer oldRows = TCustomGridEh::GetRowCount();
    if (FTitleOffset >= oldRows)
        SetDataRowCount(FTitleOffset + 1);
    SetFixedRows(FTitleOffset);
    Integer line = FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0;
    Integer pitch = GetDefaultRowHeight() + line;
    Integer used = 0;
    if (FOptions.Contains(dgTitles))
        used += GetRowHeights(0) + line;
    used += (FTitleOffset - GetTitleRows()) * pitch + FFooterRowCount * pitch;
    if (FFooterRowCount > 0)
        used += line;
    // Every row back at the default height, the title keeping its own;
    // rows already there are left alone (setting them repaints the grid).
    bool even = true;
    for (Integer row = FOptions.Contains(dgTitles) ? 1 : 0;
         even && row < TCustomGridEh::GetRowCount(); ++row)
        even = GetRowHeights(row) == GetDefaultRowHeight();
    if (!even) {
        Integer title = GetRowHeights(0);
        SetDefaultRowHeight(GetDefaultRowHeight());
        if (FOptions.Contains(dgTitles))
            SetRowHeights(0, title);
    }
    if (ViewScroll()) {
        MTUpdateRowCount();
        return;
    }
    if (FTitleOffset < TCustomGridEh::GetRowCount())
        SetTopRow(GetFixedRows());
    if (FDataLink->GetActive() && FDataLink->GetRecordCount() > 0 && HandleAllocated()) {
        Integer n = std::max(1, (GetClientHeight() - used) / std::max(1, pitch));
        FDataLink->SetBufferCount(n);
        n = std::max(1, FDataLink->GetRecordCount());
        SetDataRowCount(FTitleOffset + n);
        SetContraRowCount(FFooterRowCount);
        UpdateActive();
    } else {
        SetDataRowCount(FTitleOffset + 1);
        SetContraRowCount(FFooterRowCount);
    }
    if (TCustomGridEh::GetRowCount() != oldRows)
        Invalidate();
}

bool TCustomDBGridEh::VertScrollRangeShown() const
{
    return FAppliedVertRange;
}

void TCustomDBGridEh::UpdateScrollBar()
{
    if (!FDataLink || !HandleAllocated())
        return;
    if (ViewScroll()) {
        MTUpdateVertScrollBar();
        return;
    }
    SCROLLINFO old{};
    old.fMask = SIF_ALL;
    GetScrollInfo(GetHandle(), SB_VERT, &old);
    SCROLLINFO info = old;
    info.fMask = SIF_ALL | (FVertScrollBar->GetVisibleMode() == sbAlwaysShowEh
                                ? SIF_DISABLENOSCROLL
                                : 0);
    info.nMin = 0;
    info.nMax = 1;
    info.nPage = 2;
    info.nPos = 0;
    if (FDataLink->GetActive()) {
        TDataSet* dataSet = FDataLink->GetDataSet();
        if (FSumList->IsSequenced()) {
            info.nMin = 1;
            info.nPage = static_cast<UINT>(VisibleDataRowCount());
            // Counting a big table reads through all of it: the first paint
            // does not wait for that. Until it is done, the records up to a
            // page past the current one stand for the count (a dataset not
            // ready to count has more rows than a page), so the bar is shown
            // as it will stay and only its thumb changes.
            Integer count;
            if (FScrollCountDeferred && !dataSet->IsRecordCountReady()) {
                count = std::max(FSumList->GetRecNo(), 1) + static_cast<Integer>(info.nPage);
            } else {
                FScrollCountDeferred = false;
                count = FSumList->RecordCount();
            }
            info.nMax = count + static_cast<int>(info.nPage) - 1;
            TDataSetState state = dataSet->GetState();
            info.nPos = state == dsInactive || state == dsBrowse || state == dsEdit
                            ? FSumList->GetRecNo()
                            : old.nPos;
        } else {
            info.nMin = 0;
            info.nMax = 4;
            info.nPage = 0;
            info.nPos = dataSet->GetBof() ? 0 : dataSet->GetEof() ? 4 : 2;
        }
    }
    Integer extMax = info.nMax;
    TScrollBar* ext = FVertScrollBar->GetExtScrollBar();
    if (!FVertScrollBar->GetVisible() || ext)
        info.nMax = info.nMin;
    TScrollBarVisibleModeEh mode = FVertScrollBar->GetVisibleMode();
    bool nothing = info.nMax <= info.nMin ||
                   static_cast<unsigned>(info.nMax - info.nMin) <= info.nPage;
    if (info.nMin != old.nMin || info.nMax != old.nMax || info.nPage != old.nPage ||
        info.nPos != old.nPos || mode != FAppliedVertVisibleMode) {
        if (mode == sbAlwaysShowEh && !ext) {
            if (nothing)
                EnableScrollBar(GetHandle(), SB_VERT, ESB_DISABLE_BOTH);
            ShowScrollBar(GetHandle(), SB_VERT, true);
        } else if (mode != FAppliedVertVisibleMode) {
            FAppliedVertVisibleMode = mode;
            if (nothing) {
                EnableScrollBar(GetHandle(), SB_VERT, ESB_ENABLE_BOTH);
                ShowScrollBar(GetHandle(), SB_VERT, false);
            }
        }
        SetScrollInfo(GetHandle(), SB_VERT, &info, true);
        FAppliedVertVisibleMode = mode;
    }
    FAppliedVertRange = !nothing;
    if (ext) {
        ext->SetPageSize(0);
        Integer min = std::min<Integer>(info.nMin, extMax);
        ext->SetParams(info.nPos, min, extMax);
        ext->SetPageSize(static_cast<Integer>(info.nPage));
    }
}

// An external horizontal bar has the fixed scale 0..127 (0..0 when every
// column fits).
void TCustomDBGridEh::UpdateHorzExtScrollBar()
{
    TScrollBar* ext = FHorzScrollBar ? FHorzScrollBar->GetExtScrollBar() : nullptr;
    if (!ext || !HandleAllocated())
        return;
    Integer fixed = GetFixedCols();
    Integer page = GetVisibleColCount();
    Integer max = page + fixed >= TCustomGridEh::GetColCount() ? 0 : 127;
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    Integer last = CalcMaxTopLeft(TGridCoord{TCustomGridEh::GetColCount() - 1, 0}, info).X;
    Integer pos = max == 0 ? 0 : MulDiv(TCustomGridEh::GetLeftCol() - fixed, 127, last - fixed);
    pos = std::clamp(pos, 0, max);
    if (ext->GetMin() != 0 || ext->GetMax() != max || ext->GetPageSize() != page ||
        ext->GetPosition() != pos) {
        ext->SetPageSize(0);
        ext->SetParams(pos, 0, max);
    }
}

void TCustomDBGridEh::UpdateActive()
{
    if (FInplaceSearching && !FInplaceSearchingInProcess)
        StopInplaceSearch();
    if (ViewScroll()) {
        MTScroll(0);
        return;
    }
    if (!FDataLink->GetActive() || !HandleAllocated() || IsLoading())
        return;
    Integer row = FDataLink->GetActiveRecord() + FTitleOffset;
    if (TCustomGridEh::GetRow() != row && row < TCustomGridEh::GetRowCount()) {
        if (!FOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        MoveColRow(TCustomGridEh::GetCol(), row, false, false);
        InvalidateEditor();
    }
    TField* field = GetSelectedField();
    if (field && field->GetText() != FEditText)
        InvalidateEditor();
}

namespace {

// Line breaks of any kind as CR LF, as the editor holds them.
String CrLfLineBreaks(const String& Text)
{
    String result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (c == '\r' || c == '\n') {
            result += "\r\n";
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else
            result += c;
    }
    return result;
}

} // namespace

// The text the editor would get for the field now, by the column's kind.
String TCustomDBGridEh::PresentEditText(TColumnEh* Column, TField* Field)
{
    if (FDrawMemoText && Field->GetDataType() == ftMemo)
        return CrLfLineBreaks(Field->GetAsString());
    if (Column && Column->GetColumnType() == ctKeyPickList)
        return Column->DisplayText();
    return Field->GetText();
}

void TCustomDBGridEh::RecordChanged(TField* Field)
{
    if (!HandleAllocated())
        return;
    if (Field) {
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            if (FColumns->GetColumn(i)->GetField() == Field) {
                InvalidateRowCellsEh(TCustomGridEh::GetRow());
                break;
            }
    } else
        Invalidate();
    TField* selected = GetSelectedField();
    Integer index = GetSelectedIndex();
    TColumnEh* column =
        index >= 0 && index < FColumns->GetCount() ? FColumns->GetColumn(index) : nullptr;
    if (selected && (!Field || Field == selected) &&
        PresentEditText(column, selected) != FEditText) {
        // The editor on this very cell takes the text in place: hiding it
        // would take the mouse from a button of its own held down (a step).
        if (FInplaceEdit && FInplaceEdit->GetVisible() &&
            GetEditorCol() == TCustomGridEh::GetCol() && GetEditorRow() == TCustomGridEh::GetRow())
            FInplaceEdit->UpdateContents();
        else
            InvalidateEditor();
        if (FInplaceEdit)
            FInplaceEdit->Deselect();
    }
}

namespace {

// Whether all of Rect waits in the window's update region.
bool StillInvalid(HWND Window, const TRect& Rect)
{
    static HRGN update = CreateRectRgn(0, 0, 0, 0);
    static HRGN rest = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(Window, update, FALSE) <= NULLREGION)
        return false;
    SetRectRgn(rest, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    return CombineRgn(rest, rest, update, RGN_DIFF) == NULLREGION;
}

} // namespace

void TCustomDBGridEh::InvalidateRowCellsEh(Integer ARow)
{
    // The row's cells side by side make one rectangle: one invalidation
    // instead of a layout walk per cell. A posted record changes every
    // field, each naming the row: while the rectangle of the same row in the
    // same layout still waits for its paint, there is nothing to add.
    if (!HandleAllocated())
        return;
    const TInvalidRow::TLayout layout{ARow,           GetTopRow(),    GetLeftCol(),
                                      TCustomGridEh::GetRowCount(), GetColCount(), GetClientWidth(),
                                      GetClientHeight()};
    if (layout == FInvalidRow.Layout && StillInvalid(GetHandle(), FInvalidRow.Rect))
        return;
    TRect r;
    GridRectToScreenRect(TGridRect{0, ARow, GetFullColCount() - 1, ARow}, r, true);
    InvalidateRect(GetHandle(), &r, FALSE);
    // What the window keeps of it: the line past the last column may lie
    // beyond the client area.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, GetClientWidth());
    r.Bottom = std::min(r.Bottom, GetClientHeight());
    FInvalidRow = TInvalidRow{layout, r};
}

String TCustomDBGridEh::GetEditText(Integer ACol, Integer)
{
    if (!FDataLink->GetActive())
        return String();
    Integer index = RawToDataColumn(ACol);
    String text;
    if (index >= 0 && index < FColumns->GetCount()) {
        TColumnEh* column = FColumns->GetColumn(index);
        if (TField* field = column->GetField()) {
            TStrings* keys = column->FKeyList ? column->FKeyList.get() : nullptr;
            if (keys && keys->GetCount() > 0) {
                Integer i = keys->IndexOf(field->GetText());
                TStrings* picks = column->GetPickList();
                text = i >= 0 && i < picks->GetCount() ? picks->GetStrings(i) : String();
            } else
                text = PresentEditText(nullptr, field);
            FEditKeyValue = Null();
            if (field->GetFieldKind() == fkLookup && !field->GetKeyFields().empty() &&
                field->GetDataSet())
                FEditKeyValue = field->GetDataSet()->GetFieldValues(field->GetKeyFields());
        }
        FColCellParams->Text = text;
        column->GetColCellParams(true, FColCellParams.get());
        text = FColCellParams->Text;
    }
    FEditText = text;
    return text;
}

void TCustomDBGridEh::SetEditText(Integer, Integer, const String& Value)
{
    FEditText = Value;
}

bool TCustomDBGridEh::CanEditShow()
{
    if (FLayoutLock != 0 || !inherited::CanEditShow())
        return false;
    Integer index = GetSelectedIndex();
    bool result = index >= 0 && index < FColumns->GetCount() &&
                  !FColumns->GetColumn(index)->GetCheckboxes() && !FInplaceSearching;
    if (!result)
        HideEditor();
    return result;
}

// Puts the dataset into edit state for a change through the grid.
bool TCustomDBGridEh::CanEditModify()
{
    Integer index = GetSelectedIndex();
    if (FInplaceSearching ||
        (index >= 0 && index < FColumns->GetCount() && FColumns->GetColumn(index)->GetCheckboxes()))
        return false;
    return CanEditModifyText();
}

bool TCustomDBGridEh::HaveHideDuplicates() const
{
    for (Integer i = 0; i < FColumns->GetCount(); ++i)
        if (FColumns->GetColumn(i)->GetHideDuplicates())
            return true;
    return false;
}

Integer TCustomDBGridEh::DataRowCount() const
{
    return TCustomGridEh::GetRowCount() - FTitleOffset;
}

Integer TCustomDBGridEh::VisibleDataRowCount()
{
    return GetVisibleRowCount();
}

Integer TCustomDBGridEh::DataRowToRecNo(Integer Row)
{
    if (!FDataLink->GetActive())
        return 0;
    if (ViewScroll())
        return Row + 1;
    Integer saved = FDataLink->GetActiveRecord();
    FDataLink->SetActiveRecord(Row);
    Integer recNo = 0;
    try {
        recNo = FDataLink->GetDataSet()->GetRecNo();
    } catch (...) {
        FDataLink->SetActiveRecord(saved);
        throw;
    }
    FDataLink->SetActiveRecord(saved);
    return recNo;
}

void TCustomDBGridEh::TopLeftChanged()
{
    FShownRows.Valid = false;
    bool atFirst = TCustomGridEh::GetLeftCol() == GetFixedCols();
    if (FLeftColAtFirst != atFirst) {
        for (Integer row = 0; row < FTitleOffset; ++row)
            InvalidateRowCellsEh(row);
        FLeftColAtFirst = atFirst;
    }
    inherited::TopLeftChanged();
    UpdateHorzExtScrollBar();
    if (ViewScroll())
        FetchRecordsInView();
    UpdateFilterEdit(false);
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TCustomDBGridEh::TimedScroll(TGridScrollDirection Direction)
{
    if (!FDataLink->GetActive())
        return;
    if (Direction.Contains(sdUp))
        FDataLink->MoveBy(-(FDataLink->GetActiveRecord() + 1));
    if (Direction.Contains(sdDown))
        FDataLink->MoveBy(FDataLink->GetRecordCount() - FDataLink->GetActiveRecord());
    Direction.Exclude(sdUp);
    Direction.Exclude(sdDown);
    if (!Direction.Empty())
        inherited::TimedScroll(Direction);
}

void TCustomDBGridEh::ShowEditor()
{
    TCustomGridEh::ShowEditor();
}

void TCustomDBGridEh::EditingChanged()
{
    if (FOptions.Contains(dgIndicator))
        InvalidateCell(0, FIndicatorRow);
}

// Writes the editor's text into the field of the current column.
// Writes the pending text: a key pick list writes the key of the text, a
// lookup column its key value(s); the rest goes through the column as text.
void TCustomDBGridEh::UpdateData()
{
    if (FInplaceEdit && FInplaceEdit->GetVisible())
        FEditText = FInplaceEdit->GetText();
    const Integer index = GetSelectedIndex();
    TColumnEh* column =
        index >= 0 && index < FColumns->GetCount() ? FColumns->GetColumn(index) : nullptr;
    TField* field = GetSelectedField();
    if (!field) {
        if (column)
            column->UpdateDataValues(FEditText, Variant(FEditText), true);
        return;
    }
    if (!column) {
        field->SetText(FEditText);
        return;
    }
    switch (column->GetColumnType()) {
    case ctKeyPickList: {
        const Integer i = column->GetPickList()->IndexOf(FEditText);
        if (i >= 0 && i < column->GetKeyList()->GetCount())
            FEditKeyValue = column->GetKeyList()->GetStrings(i);
        else if (FEditText.empty())
            FEditKeyValue = Null();
        column->UpdateDataValues(FEditText, FEditKeyValue, false);
        return;
    }
    case ctLookupField:
        if (!field->GetKeyFields().empty()) {
            std::vector<TField*> keys;
            field->GetDataSet()->GetFieldList(keys, field->GetKeyFields());
            if (FieldsCanModify(keys)) {
                FDataLink->Edit();
                column->UpdateDataValues(FEditText, FEditKeyValue, false);
            }
            return;
        }
        break;
    default:
        break;
    }
    column->UpdateDataValues(FEditText, Variant(FEditText), true);
}
