// The memory-table view: a dataset that offers IMemTableEh shows its whole
// view as base-grid rows, scrolled pixel-wise by the base grid and fetched
// lazily as rows come into view. Also the grid's scroll messages, which the
// external bars pass on as well.
//
// Sections: switching the view on and off; rows and the current cell;
// fetching and the vertical bar; instant reads; scroll messages.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/GridsEh/InplaceEdit.h"
#include "platform/controls/StdCtrls.h"

#include <algorithm>

// ---- Switching the view on and off ----------------------------------------------------------

void TCustomDBGridEh::CheckIMemTable()
{
    // The old pointer is kept so that the layout is rebuilt only when the view goes on, goes off
    // or moves to another table.
    IMemTableEh* old = FMemTable;
    TDataSet* dataSet = FDataLink ? FDataLink->GetDataSet() : nullptr;
    // A dataset under destruction counts as none, so the grid lets go of the interface before the
    // object behind it is gone.
    if (!FMemTableEnabled || !dataSet || dataSet->GetComponentState().Contains(csDestroying))
        FMemTable = nullptr;
    else
        FMemTable = Supports<IMemTableEh>(dataSet);
    if (FMemTable != old)
        LayoutChanged();
}

// ---- Rows and the current cell ----------------------------------------------------------------

namespace {

// Puts the current cell on Target; a fixed current column goes to the
// first scrollable one first and back, so the base grid accepts the row.
void MoveCurrentRowEh(TCustomDBGridEh* Grid, Integer Target, bool Straight, bool MoveAnchor)
{
    Integer col = Grid->TCustomGridEh::GetCol();
    if (Straight || col >= Grid->GetFixedCols()) {
        Grid->MoveColRow(col, Target, MoveAnchor, false);
        return;
    }
    Grid->MoveColRow(Grid->GetFixedCols(), Target, MoveAnchor, false);
    Grid->MoveColRow(col, Target, MoveAnchor, false);
}

} // namespace

// Sizes the grid from the view and then lets the current cell follow the table's current view row.
// There is at least one data row even for an empty or closed table: a title offset of 1 and 0
// records give 2 rows.
void TCustomDBGridEh::MTUpdateRowCount()
{
    Integer n = FDataLink->GetActive() ? FMemTable->GetViewRecordCount() : 0;
    n = std::max(1, n);
    SetContraRowCount(FFooterRowCount);
    SetDataRowCount(FTitleOffset + n);
    if (!HandleAllocated())
        return;
    // The view may have shrunk, so the top row is pulled back before the current cell is compared
    // and moved.
    MTUpdateTopRow();
    if (FDataLink->GetActive()) {
        Integer index = FMemTable->GetCurrentViewIndex();
        if (index != TCustomGridEh::GetRow() - FTitleOffset) {
            InvalidateRow(TCustomGridEh::GetRow());
            // An index of -1 means that no view row is current, and the cell then goes to the
            // first scrollable row. With a title offset of 1, index 4 is row 5.
            Integer target = index == -1 ? GetFixedRows() : index + FTitleOffset;
            MoveCurrentRowEh(this, target, false, !FKeepAnchor);
            InvalidateRow(TCustomGridEh::GetRow());
        }
    }
    // This comes last because it measures the rows as they stand after the new count and top row.
    FetchRecordsInView();
    Invalidate();
}

// Follows a move of the current record. The distance argument is ignored, since the target row is
// read from the table's view index.
void TCustomDBGridEh::MTScroll(Integer)
{
    // A running search moves the record itself, and that move must not end the search.
    if (FInplaceSearching && !FInplaceSearchingInProcess)
        StopInplaceSearch();
    if (!FDataLink->GetActive()) {
        SetDataRowCount(FTitleOffset + 1);
        return;
    }
    Integer n = std::max(1, FMemTable->GetViewRecordCount());
    SetDataRowCount(FTitleOffset + n);
    Integer oldTop = GetTopRow();
    InvalidateRow(TCustomGridEh::GetRow());
    if (HandleAllocated() && !IsLoading()) {
        Integer target = FMemTable->GetCurrentViewIndex() + FTitleOffset;
        // A view index of -1 gives a target just above the first data row. The second test rejects
        // it and the cell stays where it is.
        if (TCustomGridEh::GetRow() != target && target >= FTitleOffset) {
            if (!FOptions.Contains(dgAlwaysShowEditor))
                HideEditor();
            MoveCurrentRowEh(this, target, FKeepAnchor, !FKeepAnchor);
            InvalidateEditor();
            InvalidateRow(TCustomGridEh::GetRow());
        }
    }
    TField* field = GetSelectedField();
    // The cell may stay in place while the field's text changes, so an open editor is compared
    // with the field.
    if (InplaceEditorVisible() && field && field->GetText() != FEditText)
        InvalidateEditor();
    if (HaveHideDuplicates() && GetTopRow() != oldTop) {
        InvalidateRow(oldTop);
        InvalidateRow(GetTopRow());
    }
    InvalidateFooter();
    UpdateScrollBar();
}

void TCustomDBGridEh::MTUpdateTopRow()
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    // This is the top row at which the last row just fits into view. The top row is only ever
    // lowered to it, never raised.
    Integer best = CalcMaxTopLeft(TGridCoord{0, TCustomGridEh::GetRowCount() - 1}, info).Y;
    if (GetTopRow() > best)
        SetTopRow(best);
}

// Limits the wanted top row to the scrollable range and returns the row it settles on, so callers
// may pass values beyond either end. With CheckOnly nothing moves. The clamp needs at least one
// row below the fixed ones.
Integer TCustomDBGridEh::SafeMoveTop(Integer ARow, bool CheckOnly)
{
    Integer row = std::clamp(ARow, GetFixedRows(), TCustomGridEh::GetRowCount() - 1);
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    row = std::min(row, CalcMaxTopLeft(TGridCoord{0, TCustomGridEh::GetRowCount() - 1}, info).Y);
    if (CheckOnly || GetTopRow() == row)
        return row;
    Integer old = GetTopRow();
    SetTopRow(row);
    MTUpdateVertScrollBar();
    if (HaveHideDuplicates()) {
        InvalidateRow(row);
        InvalidateRow(old);
    }
    return row;
}

// ---- Fetching and the vertical bar -----------------------------------------------------------

// Asks for as many records as fill the empty part of the client area plus
// one, or for one more when the last row came fully into view.
void TCustomDBGridEh::FetchRecordsInView()
{
    // Fetching may add rows and lead back here through MTUpdateRowCount. The flag stops that
    // recursion.
    if (!FMemTable || FFetchingInView)
        return;
    FFetchingInView = true;
    try {
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        // With 100 pixels free and rows 20 high, 100 / 20 + 1 asks for 6 records.
        if (info.Vert.DataEnd < info.Vert.DataLimit)
            FMemTable->FetchRecords(
                (info.Vert.DataLimit - info.Vert.DataEnd) / std::max(1, GetDefaultRowHeight()) + 1);
        else if (info.Vert.LastFullCell == TCustomGridEh::GetRowCount() - 1)
            FMemTable->FetchRecords(1);
    } catch (...) {
        // A flag left set after an exception would switch lazy fetching off for good.
        FFetchingInView = false;
        throw;
    }
    FFetchingInView = false;
}

void TCustomDBGridEh::MTUpdateVertScrollBar()
{
    if (!HandleAllocated())
        return;
    SCROLLINFO old{};
    old.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    FVertScrollBar->GetScrollInfo(old);
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    SCROLLINFO bar = old;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Positions count from 1 without the fixed rows. With 1 fixed row, 51 rows in all, top row 11
    // and last full row 20, the maximum is 50, the page 10 and the position 11.
    bar.nMin = 1;
    bar.nMax = TCustomGridEh::GetRowCount() - GetFixedRows();
    bar.nPage = static_cast<UINT>(std::max(0, info.Vert.LastFullCell - GetTopRow() + 1));
    bar.nPos = GetTopRow() - GetFixedRows() + 1;
    if (bar.nMin != old.nMin || bar.nMax != old.nMax || bar.nPage != old.nPage ||
        bar.nPos != old.nPos)
        SetScrollInfo(GetHandle(), SB_VERT, &bar, true);
}

void TCustomDBGridEh::MTWMVScroll(TWMScroll& Message)
{
    if (FDataLink->GetActive()) {
        Integer top = GetTopRow();
        // The value -1 stands for no move. The cases below may overshoot, because SafeMoveTop cuts
        // the result to the valid range.
        Integer wanted = -1;
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        switch (static_cast<Integer>(Message.ScrollCode)) {
        case SB_LINEUP:
            wanted = top - 1;
            break;
        case SB_LINEDOWN:
            wanted = top + 1;
            break;
        case SB_PAGEUP:
            // The present top row becomes the last one in view. If row 30 is on top and ten rows
            // fit, the new top is 21. The move is at least one row.
            wanted = top - std::max(1, top - CalcMaxTopLeft(TGridCoord{0, top}, info).Y);
            break;
        case SB_PAGEDOWN:
            // The last full row becomes the top one, so 11 to 20 in view continues at 20. If only
            // one row fits, the move is still one.
            wanted = top + std::max(1, info.Vert.LastFullCell - top);
            break;
        case SB_TOP:
            wanted = GetFixedRows();
            break;
        case SB_BOTTOM:
            wanted = TCustomGridEh::GetRowCount();
            break;
        case SB_THUMBTRACK:
            if (!FVertScrollBar->GetTracking())
                break;
            [[fallthrough]];
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.fMask = SIF_TRACKPOS;
            // The bar is asked for the position because the message itself carries only 16 bits of
            // it. This reverses the sum in MTUpdateVertScrollBar: 1 fixed row and position 11 give
            // row 11.
            if (FVertScrollBar->GetScrollInfo(si))
                wanted = GetFixedRows() + si.nTrackPos - 1;
            break;
        }
        default:
            break;
        }
        if (wanted >= 0)
            SafeMoveTop(wanted, false);
    }
    MTUpdateVertScrollBar();
}

// ---- Instant reads ----------------------------------------------------------------------------

void TCustomDBGridEh::InstantReadRecordEnter(Integer ARow)
{
    // Enter and leave must come in pairs and must not nest, as a single field remembers the row to
    // return to.
    if (FMemTable) {
        FInstantReadRow = FMemTable->GetCurrentViewIndex();
        FMemTable->InstantReadEnter(ARow);
    } else {
        FInstantReadRow = FDataLink->GetActiveRecord();
        FDataLink->SetActiveRecord(ARow);
    }
}

void TCustomDBGridEh::InstantReadRecordLeave()
{
    if (FMemTable)
        FMemTable->InstantReadLeave();
    else
        FDataLink->SetActiveRecord(FInstantReadRow);
    FInstantReadRow = -1;
}

Integer TCustomDBGridEh::InstantReadRecordCount()
{
    return FMemTable ? FMemTable->GetViewRecordCount() : FDataLink->GetRecordCount();
}

bool TCustomDBGridEh::IsCurrentRow(Integer ARow)
{
    return FMemTable ? ARow == FMemTable->GetCurrentViewIndex()
                     : ARow == FDataLink->GetActiveRecord();
}

// ---- Scroll messages
// -----------------------------------------------------------------------------

// The vertical bar moves the dataset (the view's rows in a memory-table
// view); the thumb's position is a record number where the dataset
// numbers its records, else one of five steps.
void TCustomDBGridEh::WMVScroll(TWMScroll& Message)
{
    AcquireFocus();
    if (ViewScroll()) {
        MTWMVScroll(Message);
        return;
    }
    if (!FDataLink->GetActive())
        return;
    TDataSet* dataSet = FDataLink->GetDataSet();
    switch (static_cast<Integer>(Message.ScrollCode)) {
    case SB_LINEUP:
        // The move first makes up for the active row's place in the buffer and then goes one
        // further. Active index 3 gives -4, which scrolls by one row.
        dataSet->MoveBy(-(FDataLink->GetActiveRecord() + 1));
        break;
    case SB_LINEDOWN:
        // With 10 buffered rows and active index 3 the move is 7, one past the last buffered row.
        dataSet->MoveBy(FDataLink->GetRecordCount() - FDataLink->GetActiveRecord());
        break;
    case SB_PAGEUP:
        dataSet->MoveBy(-VisibleDataRowCount());
        break;
    case SB_PAGEDOWN:
        dataSet->MoveBy(VisibleDataRowCount());
        break;
    case SB_THUMBPOSITION:
        // Tracking has already moved the dataset, so the position message that closes the drag is
        // dropped once.
        if (FThumbSkip) {
            FThumbSkip = false;
            break;
        }
        if (FSumList->IsSequenced()) {
            SCROLLINFO si{};
            si.fMask = SIF_TRACKPOS;
            FVertScrollBar->GetScrollInfo(si);
            if (si.nTrackPos <= 1)
                dataSet->First();
            else if (si.nTrackPos >= FSumList->RecordCount())
                dataSet->Last();
            else
                FSumList->SetRecNo(si.nTrackPos);
        } else
            switch (static_cast<Integer>(Message.Pos)) {
            // Position 2 is the resting middle and falls to the default case without a move.
            case 0:
                dataSet->First();
                break;
            case 1:
                dataSet->MoveBy(-VisibleDataRowCount());
                break;
            case 3:
                dataSet->MoveBy(VisibleDataRowCount());
                break;
            case 4:
                dataSet->Last();
                break;
            default:
                break;
            }
        break;
    case SB_THUMBTRACK:
        if (FVertScrollBar->GetTracking()) {
            SCROLLINFO si{};
            si.fMask = SIF_TRACKPOS;
            FVertScrollBar->GetScrollInfo(si);
            // The move is relative: a thumb at 40 with record 25 current moves 15 records on.
            dataSet->MoveBy(si.nTrackPos - FSumList->GetRecNo());
            FThumbSkip = true;
        }
        break;
    case SB_TOP:
        dataSet->First();
        break;
    case SB_BOTTOM:
        dataSet->Last();
        break;
    default:
        break;
    }
}

void TCustomDBGridEh::WMHScroll(TWMScroll& Message)
{
    // Performing the position message comes back to this handler with the other scroll code, so
    // the second pass takes the inherited branch.
    if (FHorzScrollBar->GetTracking() && static_cast<Integer>(Message.ScrollCode) == SB_THUMBTRACK)
        Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<Integer>(Message.Pos)),
                static_cast<LPARAM>(
                    reinterpret_cast<std::intptr_t>(static_cast<HWND>(Message.ScrollBar))));
    else
        STATION_INHERITED_MESSAGE(Message.GetMessage());
    UpdateHorzExtScrollBar();
}
