// The layout cycle: the lock protocol, the deferred-layout message,
// InternalLayout, the auto-fit distribution, column attributes, and the
// reactions to sizing and moving columns.
//
// Sections: locks; deferred layout; InternalLayout; row metrics; auto-fit;
// column attributes and sizing.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/TextOutput.h"

#include "platform/controls/WinUser.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Math.h"

#include <algorithm>

// ---- Locks ------------------------------------------------------------------------------------

void TCustomDBGridEh::EndUpdate()
{
    // An unmatched call leaves the count at 0 instead of making it negative, which
    // AcquireLayoutLock would read as locked.
    if (FUpdateLock > 0)
        --FUpdateLock;
}

// Each level takes an update lock as well, but only the outermost one opens the update of the
// columns. Every call needs one EndLayout or CancelLayout.
void TCustomDBGridEh::BeginLayout()
{
    BeginUpdate();
    if (FLayoutLock == 0)
        FColumns->BeginUpdate();
    ++FLayoutLock;
}

// The outermost call runs the layout while all locks are still held, so changes made by the layout
// cannot start another one. The locks are given back whether or not it throws.
void TCustomDBGridEh::EndLayout()
{
    if (FLayoutLock == 0)
        return;
    auto release = [this] {
        // The columns are released while the count is still 1: a LayoutChanged set off by that is
        // turned away by AcquireLayoutLock.
        if (FLayoutLock == 1)
            FColumns->EndUpdate();
        if (FLayoutLock > 0)
            --FLayoutLock;
        EndUpdate();
    };
    try {
        if (FLayoutLock == 1)
            InternalLayout();
    } catch (...) {
        release();
        throw;
    }
    release();
}

// Refuses under either kind of lock. After true the caller holds a layout level and must end it on
// every path, including exceptions.
bool TCustomDBGridEh::AcquireLayoutLock()
{
    if (FUpdateLock != 0 || FLayoutLock != 0)
        return false;
    BeginLayout();
    return true;
}

// Gives back one level as EndLayout does, but without running the layout.
void TCustomDBGridEh::CancelLayout()
{
    if (FLayoutLock == 0)
        return;
    if (FLayoutLock == 1)
        FColumns->EndUpdate();
    --FLayoutLock;
    EndUpdate();
}

// Under a lock the request is not queued here; a layout level already open will run InternalLayout
// when it ends.
void TCustomDBGridEh::LayoutChanged()
{
    if (AcquireLayoutLock())
        EndLayout();
}

// ---- Deferred layout ------------------------------------------------------------------------

void TCustomDBGridEh::DeferLayout()
{
    if (HandleAllocated()) {
        TMsg msg{};
        // Peeking without removing keeps at most one such message in the queue, however often a
        // layout is put off.
        if (!PeekMessage(&msg, GetHandle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_NOREMOVE))
            PostMessage(GetHandle(), CM_DEFERLAYOUT, 0, DeferLayoutMark);
    }
    CancelLayout();
    EndUpdate();
}

void TCustomDBGridEh::CMDeferScrollBar(TMessage&)
{
    // One step of the count per message: input queued meanwhile goes first.
    if (!FScrollCountDeferred)
        return;
    TDataSet* dataSet = FDataLink->GetActive() ? FDataLink->GetDataSet() : nullptr;
    // False means there are records left to count. With no active dataset there is nothing to
    // count, and the scroll bar is brought up to date at once.
    if (dataSet && !dataSet->CountRecordsStep()) {
        PostMessage(GetHandle(), CM_DEFERSCROLLBAR, 0, 0);
        return;
    }
    FScrollCountDeferred = false;
    UpdateScrollBar();
}

void TCustomDBGridEh::CMDeferLayout(TMessage&)
{
    // If the grid is still locked when the message arrives, the request is posted again rather
    // than lost.
    if (AcquireLayoutLock())
        EndLayout();
    else
        DeferLayout();
}

// ---- InternalLayout ---------------------------------------------------------------------------

TCustomDBGridEh::TBorrowedDC::TBorrowedDC(TCustomDBGridEh* AGrid) : FGrid(AGrid)
{
    // Text can be measured only on a device context, so a grid without a window borrows the
    // screen's. An instance made while another is borrowing takes nothing and gives nothing back,
    // which lets measuring methods nest and recurse.
    if (FGrid->HandleAllocated() || FGrid->FCanvasDCBorrowed)
        return;
    FDC = GetDC(nullptr);
    FGrid->GetCanvas()->SetHandle(FDC);
    FGrid->FCanvasDCBorrowed = true;
}

TCustomDBGridEh::TBorrowedDC::~TBorrowedDC()
{
    if (!FDC)
        return;
    // The canvas lets go of the handle before it is released, so it is not left holding a dead
    // one.
    FGrid->GetCanvas()->SetHandle(nullptr);
    ReleaseDC(nullptr, FDC);
    FGrid->FCanvasDCBorrowed = false;
}

// Hidden columns right after the frozen ones (and leading ones) join the
// fixed area.
void TCustomDBGridEh::CountHiddenFixed(Integer& Hidden)
{
    // With one frozen column and the order hidden A, shown B, hidden C, shown D, the first loop
    // counts A, which pushes the frozen place on to B. The second loop then adds C and stops at D.
    // Hidden is 2, and with the frozen one three columns are fixed.
    Hidden = 0;
    Integer count = FColumns->GetCount();
    bool anyVisible = false;
    for (Integer i = 0; i < count; ++i) {
        TColumnEh* column = FColumns->GetColumn(i);
        anyVisible = anyVisible || column->GetVisible();
        if (!column->GetVisible() && i < FFrozenCols + Hidden)
            ++Hidden;
    }
    for (Integer i = FFrozenCols + Hidden; i < count && !FColumns->GetColumn(i)->GetVisible(); ++i)
        ++Hidden;
    // When every column is hidden, one is left out so that the fixed area does not swallow the
    // whole grid.
    if (!anyVisible && count > 0)
        --Hidden;
}

void TCustomDBGridEh::InternalLayout()
{
    if (IsLoading())
        return;
    // This run does the work a waiting message asks for, so the message is taken out of the queue.
    if (HandleAllocated())
        DiscardPendingMessage(GetHandle(), CM_DEFERLAYOUT);
    LockPaint();
    try {
        // Generated and stored columns never mix for long.
        bool generatedSeen = false;
        for (Integer i = 0; i < FColumns->GetCount(); ++i) {
            TColumnEh* column = FColumns->GetColumn(i);
            if (!column->GetStored())
                generatedSeen = true;
            else if (generatedSeen) {
                // Runs from the end because deleting a column shortens the collection. The break
                // afterwards is needed too, since the outer index no longer matches.
                for (Integer j = FColumns->GetCount() - 1; j >= 0; --j)
                    if (!FColumns->GetColumn(j)->GetStored())
                        delete FColumns->GetColumn(j);
                break;
            }
        }
        FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
        FDataLink->ClearMapping();
        if (FDataLink->GetActive())
            DefineFieldMap();
        FLayoutFields.clear();
        if (TDataSet* dataSet = FDataLink->GetDataSet())
            for (TField* field : *dataSet->GetFields())
                FLayoutFields.push_back(field);
        bool customized = FColumns->GetState() == csCustomized;
        if (customized) {
            // Stored columns stay; their field pointers are dropped, because the field map has
            // just been rebuilt.
            for (Integer i = 0; i < FColumns->GetCount(); ++i)
                FColumns->GetColumn(i)->FField = nullptr;
        } else {
            if (!FDataLink->GetActive() && FDataLink->GetDefaultFields())
                FColumns->Clear();
            else
                for (Integer j = FColumns->GetCount() - 1; j >= 0; --j) {
                    // A generated column lives only as long as its field is mapped; one without a
                    // field goes as well.
                    TColumnEh* column = FColumns->GetColumn(j);
                    TField* field = column->FField;
                    bool mapped = false;
                    for (Integer k = 0; field && k < FDataLink->GetFieldCount() && !mapped; ++k)
                        mapped = FDataLink->GetFields(k) == field;
                    if (!mapped)
                        delete column;
                }
            // With no fields and no columns, one column is still made, so the grid is not left
            // without a data column.
            Integer n = FDataLink->GetFieldCount();
            if (n == 0 && FColumns->GetCount() == 0)
                n = 1;
            // Puts the columns in the order of the field map, searching from i because the places
            // before it are settled. For fields X, Y, Z and columns X, Z, the pass for Y adds a
            // column at the end and moves it to 1, and Z is then found at 2.
            for (Integer i = 0; i < n; ++i) {
                TField* field = FDataLink->GetFields(i);
                TColumnEh* column = nullptr;
                if (field)
                    for (Integer j = i; j < FColumns->GetCount() && !column; ++j)
                        if (FColumns->GetColumn(j)->FField == field)
                            column = FColumns->GetColumn(j);
                if (!column) {
                    column = FColumns->InternalAdd();
                    if (field)
                        column->SetField(field);
                }
                column->SetIndex(i);
            }
        }
        FSelection->GetColumns()->Refresh(); // columns gone or moved
        // Rebuilt in column order after the columns are settled; AutoFitColumns and
        // ColWidthsChanged walk this list.
        FVisibleColumns.Clear();
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            if (FColumns->GetColumn(i)->GetVisible())
                FVisibleColumns.Add(FColumns->GetColumn(i));
        Integer hidden = 0;
        CountHiddenFixed(hidden);

        bool full = FDataLink->GetActive() || customized;
        if (full) {
            // Contra columns may take no more than what frozen columns and the indicator leave: of
            // 10 columns with 2 frozen and an indicator, 7. They are set first because the column
            // count below subtracts the number actually accepted.
            Integer free = FColumns->GetCount() - GetFrozenColCount() - FIndicatorOffset;
            TCustomGridEh::SetContraColCount(std::max(0, std::min(FContraColCount, free)));
            TCustomGridEh::SetColCount(FColumns->GetCount() + FIndicatorOffset -
                                       TCustomGridEh::GetContraColCount());
        } else {
            TCustomGridEh::SetColCount(FColumns->GetCount() + FIndicatorOffset);
            TCustomGridEh::SetContraColCount(0);
        }
        SetFixedCols(FIndicatorOffset + hidden + (full ? FFrozenCols : 0));
        SetFrozenColCount(full ? FFrozenCols : 0);
        FTitleOffset = static_cast<Byte>(GetTopDataOffset());
        MeasureRows();

        TScrollStyle wanted = (!FAutoFitColWidths || IsDesigning()) &&
                                      FHorzScrollBar->GetVisible() &&
                                      !FHorzScrollBar->GetExtScrollBar()
                                  ? ssHorizontal
                                  : ssNone;
        // Changing the scroll bars can cost the grid its window, so one that had a window gets it
        // again before the layout goes on.
        if (GetScrollBars() != wanted) {
            bool hadWindow = HandleAllocated();
            SetScrollBars(wanted);
            if (hadWindow) {
                HandleNeeded();
                UpdateScrollBar();
            }
        }
        // The widths must be in the grid before auto-fit, which reads the indicator's width from
        // there. Auto-fit also needs a window, as it divides the client width.
        SetColumnAttributes();
        if (FAutoFitColWidths && !IsDesigning() && HandleAllocated())
            AutoFitColumns();
        if (FOptions.Contains(dgTitles) && (FTitleHeight != 0 || FTitleLines != 0)) {
            TBorrowedDC dc(this);
            TFont* font = FTitleFont.get();
            // Finds the title font with the tallest text and sizes the title row by it.
            Integer best = -1;
            for (Integer i = 0; i < FColumns->GetCount(); ++i) {
                TFont* f = FColumns->GetColumn(i)->GetTitle()->GetFont();
                GetCanvas()->GetFont()->Assign(f);
                Integer h = GetCanvas()->TextHeight("Wg") + FInterline;
                if (h > best) {
                    best = h;
                    font = f;
                }
            }
            GetCanvas()->GetFont()->Assign(font);
            TEXTMETRIC tm{};
            GetTextMetrics(GetCanvas()->GetHandle(), &tm);
            // Two lines of 16 with no leading, an extra height of 5 and row lines on give 32 + 2 +
            // 5 + 1 = 40.
            FTitleHeightFull = FTitleLines * tm.tmHeight + tm.tmExternalLeading + 2 +
                               FTitleHeight + (FOptions.Contains(dgRowLines) ? 1 : 0);
            SetRowHeights(0, FTitleHeightFull);
        }
        // Comes after auto-fit because captions wrap to the final column widths. The tree's height
        // replaces the title height set above.
        if (FOptions.Contains(dgTitles) && FUseMultiTitle) {
            TBorrowedDC dc(this);
            GetCanvas()->GetFont()->Assign(FTitleFont.get());
            FHeadTree->CreateFieldTree(this);
            SetRowHeights(0, SetChildTreeHeight(FHeadTree.get()) -
                                 (FOptionsEh.Contains(dghFixed3D) ? 1 : 3));
        }
        SetColumnAttributes();
        // Updating the row count can disturb the horizontal scroll position. In row-select mode it
        // is put back, also when the update fails.
        Integer leftCol = TCustomGridEh::GetLeftCol();
        try {
            UpdateRowCount();
        } catch (...) {
            if (FOptions.Contains(dgRowSelect))
                SetLeftCol(leftCol);
            throw;
        }
        if (FOptions.Contains(dgRowSelect) && leftCol < TCustomGridEh::GetColCount())
            SetLeftCol(leftCol);
        UpdateActive();
        Invalidate();
    } catch (...) {
        UnlockPaint();
        throw;
    }
    UnlockPaint();
    // Left until painting is unlocked and the columns have their final widths.
    UpdateFilterEdit(false);
}

// ---- Row metrics -------------------------------------------------------------------------------

// Whole text lines in a row: the remainder up to half a line is dropped,
// more rounds up to one more line; at least one line.
Integer FitRowHeightToTextEh(Integer RowHeight, Integer TextHeight, Integer Extra)
{
    // With lines of 16 and 4 extra, a height of 40 leaves 36, two lines and 4 over, and becomes
    // 36. A height of 50 leaves 14 over and becomes 52, and a height of 10 becomes 20. A text
    // height of 0 would divide by zero, so the height is returned as it came.
    if (TextHeight <= 0)
        return RowHeight;
    Integer q = (RowHeight - Extra) / TextHeight;
    Integer r = (RowHeight - Extra) % TextHeight;
    if (r <= TextHeight / 2 && q != 0)
        return q * TextHeight + Extra;
    return (q + 1) * TextHeight + Extra;
}

void TCustomDBGridEh::MeasureRows()
{
    TBorrowedDC dc(this);
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    Integer k = (GetFlat() ? 1 : 3) + (FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0);
    Integer h = canvas->TextHeight("Wg");
    // Kept aside because setting the default row height resets the single rows; it is put back
    // right after.
    Integer titleHeight = GetRowHeights(0);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas->GetHandle(), &tm);
    // If either setting is above zero, the height is so many lines plus FRowHeight pixels; with
    // both at 0 it is one line of text plus the margins in k.
    Integer rowHeight = (FRowHeight > 0 || FRowLines > 0)
                            ? (tm.tmHeight + tm.tmExternalLeading) * FRowLines + FRowHeight
                            : h + k;
    if (FOptionsEh.Contains(dghFitRowHeightToText) && h > 0) {
        // The fitted height is written back as lines and margin, so the settings describe the row
        // as it now is. A row of 52 with lines of 16 and k = 4 becomes 3 lines and 4.
        rowHeight = FitRowHeightToTextEh(rowHeight, h, k);
        FRowLines = (rowHeight - k) / h;
        FRowHeight = k;
    }
    SetDefaultRowHeight(rowHeight);
    if (GetRowCount() > 0)
        SetRowHeights(0, titleHeight);
    // A button 16 wide fills rows up to 24 high; in taller rows it gets the default height instead
    // of being stretched.
    FEditButtonHeight = rowHeight <= Round(FEditButtonWidth * 3 / 2.0)
                            ? rowHeight
                            : DefaultEditButtonHeight(FEditButtonWidth, GetFlat());
    FAllowWordWrap =
        tm.tmHeight + tm.tmExternalLeading + tm.tmInternalLeading + FInterline < rowHeight;
    // The title row takes the tallest of the title fonts; with no columns the grid's own title
    // font decides. Multi-line titles are measured later, from the header tree.
    if (FOptions.Contains(dgTitles) && !FUseMultiTitle) {
        Integer title = 0;
        if (FColumns->GetCount() == 0) {
            canvas->GetFont()->Assign(FTitleFont.get());
            title = canvas->TextHeight("Wg") + FInterline;
        }
        for (Integer i = 0; i < FColumns->GetCount(); ++i) {
            canvas->GetFont()->Assign(FColumns->GetColumn(i)->GetTitle()->GetFont());
            title = std::max(title, canvas->TextHeight("Wg") + FInterline);
        }
        SetRowHeights(0, title);
    }
}

// ---- Auto-fit ------------------------------------------------------------------------------------

void TCustomDBGridEh::AutoFitColumns()
{
    // Shares the free width among auto-fit columns in proportion to their base widths. With 300
    // free and bases 100, 50 and 50 they get 150, 75 and 75. If the first accepts only 100 it
    // counts as fixed, and the next pass shares 200 as 100 and 100. Each further pass follows at
    // least one newly fixed column, so as many passes as columns are enough.
    TColumnsEhList& v = FVisibleColumns;
    for (Integer i = 0; i < v.GetCount(); ++i)
        v[i]->FAutoFitFixed = false;
    Integer avail = 0, fitted = 0;
    for (Integer pass = 0; pass < v.GetCount(); ++pass) {
        UpdateScrollBar();
        Integer fixed = 0, base = 0;
        for (Integer i = 0; i < v.GetCount(); ++i) {
            TColumnEh* c = v[i];
            if (!c->GetAutoFitColWidth() || c->FAutoFitFixed)
                fixed += c->GetWidth();
            else
                base += c->FBaseWidth;
        }
        avail = std::max(0, std::max(GetClientWidth(), FMinAutoFitWidth) - fixed);
        // The indicator and the column lines take room as well, one line for each visible column
        // and one for the indicator. With 400 free, an indicator of 11 and 3 columns, 385 remain.
        if (FOptions.Contains(dgIndicator))
            avail -= GetColWidths(0);
        if (FOptions.Contains(dgColLines))
            avail -= v.GetCount();
        if (FOptions.Contains(dgIndicator) && FOptions.Contains(dgColLines))
            avail -= 1;
        bool changed = false;
        fitted = 0;
        for (Integer i = 0; i < v.GetCount(); ++i) {
            TColumnEh* c = v[i];
            if (!c->GetAutoFitColWidth() || c->FAutoFitFixed)
                continue;
            Integer share = MulDiv(c->FBaseWidth, avail, base);
            c->SetWidth(share);
            // Reading the width back shows whether the column took its share or held to a limit of
            // its own.
            if (c->GetWidth() != share) {
                c->FAutoFitFixed = true;
                changed = true;
            }
            fitted += c->GetWidth();
        }
        if (!changed)
            break;
    }
    // Rounding can leave a few pixels over: 100 shared by three equal columns gives 33 each, and
    // the last column still free to change becomes 34.
    if (fitted != avail)
        for (Integer i = v.GetCount() - 1; i >= 0; --i) {
            TColumnEh* c = v[i];
            if (c->GetAutoFitColWidth() && !c->FAutoFitFixed) {
                c->SetWidth(std::max(0, c->GetWidth() + avail - fitted));
                break;
            }
        }
    SetColumnAttributes();
}

// ---- Column attributes and sizing -------------------------------------------------------------------

namespace {

// A lookup field is changed through its key fields, so it counts as read-only only when each of
// them is. Without a dataset there is nowhere to look the keys up, and it counts as read-only.
bool FieldReadOnlyInEffect(TField* Field)
{
    if (Field->GetReadOnly())
        return true;
    if (Field->GetFieldKind() != fkLookup)
        return false;
    TDataSet* dataSet = Field->GetDataSet();
    if (!dataSet)
        return true;
    String keys = Field->GetKeyFields();
    if (keys.empty())
        return false;
    std::vector<TField*> keyFields;
    dataSet->GetFieldList(keyFields, keys);
    for (TField* key : keyFields)
        if (!key->GetReadOnly())
            return false;
    return true;
}

} // namespace

// Copies the columns' widths into the grid and marks the columns that Tab stops at: visible,
// writable, and bound to a field that can be edited. The base setter is called by name because the
// override would ask for another layout.
void TCustomDBGridEh::SetColumnAttributes()
{
    bool lines = FOptions.Contains(dgColLines);
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        Integer g = i + FIndicatorOffset;
        if (g >= GetFullColCount())
            break;
        TColumnEh* column = FColumns->GetColumn(i);
        TField* field = column->GetField();
        SetTabStops(g, column->GetVisible() && !column->GetReadOnly() && FDataLink->GetActive() &&
                           field && field->GetFieldKind() != fkCalculated &&
                           !FieldReadOnlyInEffect(field));
        // With column lines on, a hidden column gets -1 so that the pixel of its line vanishes
        // too. MoveCol counts on hidden columns being less than 1 wide.
        TCustomGridEh::SetColWidths(g, column->GetVisible() ? column->GetWidth() : (lines ? -1 : 0));
    }
    if (FOptions.Contains(dgIndicator) && GetColCount() > 0)
        TCustomGridEh::SetColWidths(0, 11);
}

void TCustomDBGridEh::SetFrozenCols(Integer Value)
{
    // Checked before the field is touched, so a refused value leaves the old setting and layout in
    // place.
    if (Value < 0)
        throw EInvalidGridOperationEh(SInvalidFrozenColsEh);
    FFrozenCols = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetColWidths(Integer Index, Integer Value)
{
    // The layout that follows writes the columns' own widths back over the grid's, so code already
    // inside a layout calls the base version directly.
    TCustomGridEh::SetColWidths(Index, Value);
    LayoutChanged();
}

void TCustomDBGridEh::ColWidthsChanged()
{
    FSTFilter->BeginUpdate();
    try {
        // Takes widths changed in the grid back into the columns. The layout lock keeps the
        // setters used here from laying out one by one; EndLayout does it once at the end. While
        // the grid is already locked, only the base handling runs.
        if ((FDataLink->GetActive() || FColumns->GetState() == csCustomized) &&
            AcquireLayoutLock()) {
            try {
                inherited::ColWidthsChanged();
                for (Integer i = 0; i < FColumns->GetCount(); ++i) {
                    Integer g = i + FIndicatorOffset;
                    if (g >= GetFullColCount())
                        break;
                    TColumnEh* c = FColumns->GetColumn(i);
                    Integer w = TCustomGridEh::GetColWidths(g);
                    // Every width is first brought within what its column allows, so the sums
                    // below work with widths that can really be had. Hidden columns, at 0 or less,
                    // are left alone.
                    if (w > 0)
                        TCustomGridEh::SetColWidths(g, c->AllowableWidth(w));
                }
                for (Integer k = 0; k < FVisibleColumns.GetCount(); ++k) {
                    TColumnEh* c = FVisibleColumns[k];
                    Integer g = c->GetIndex() + FIndicatorOffset;
                    if (g >= GetFullColCount())
                        continue;
                    Integer w = TCustomGridEh::GetColWidths(g);
                    // Without auto-fit the width in the grid is simply the column's width; under
                    // auto-fit the base widths must change, or the next layout would undo the
                    // drag.
                    if (!FAutoFitColWidths || IsDesigning()) {
                        c->SetWidth(w);
                        continue;
                    }
                    Integer old = c->GetWidth();
                    if (w == old)
                        continue;
                    if (FOptionsEh.Contains(dghResizeWholeRightPart)) {
                        if (c->GetAutoFitColWidth())
                            c->FBaseWidth = MulDiv(c->FBaseWidth, w, old);
                        else
                            c->SetWidth(w);
                        // The auto-fit columns on the right share what the dragged one leaves.
                        // Going from 100 to 130 with 300 on the right leaves 270, so a base of 150
                        // becomes 135. The floor of 1 keeps a column from losing its share for
                        // good.
                        Integer s = 0;
                        for (Integer r = k + 1; r < FVisibleColumns.GetCount(); ++r)
                            if (FVisibleColumns[r]->GetAutoFitColWidth())
                                s += FVisibleColumns[r]->GetWidth();
                        for (Integer r = k + 1; r < FVisibleColumns.GetCount(); ++r) {
                            TColumnEh* rc = FVisibleColumns[r];
                            if (rc->GetAutoFitColWidth())
                                rc->FBaseWidth = std::max(1, MulDiv(s + old - w, rc->FBaseWidth, s));
                        }
                    } else if (c->GetAutoFitColWidth()) {
                        // The neighbour on the right pays for the change, which keeps the sum of
                        // the bases unless it hits 0. A base of 100 dragged from 100 to 120 wide
                        // becomes 120, and a neighbour's 80 becomes 60.
                        Integer before = c->FBaseWidth;
                        c->FBaseWidth = MulDiv(c->FBaseWidth, w, old);
                        if (k + 1 < FVisibleColumns.GetCount()) {
                            TColumnEh* next = FVisibleColumns[k + 1];
                            next->FBaseWidth =
                                std::max(0, next->FBaseWidth + before - c->FBaseWidth);
                        }
                    } else
                        c->SetWidth(w);
                }
            } catch (...) {
                EndLayout();
                throw;
            }
            EndLayout();
        } else
            inherited::ColWidthsChanged();
        InvalidateEditor();
        if (OnColWidthsChanged)
            OnColWidthsChanged(this);
        UpdateHorzExtScrollBar();
    } catch (...) {
        FSTFilter->EndUpdate();
        throw;
    }
    FSTFilter->EndUpdate();
    UpdateFilterEdit(false);
}

void TCustomDBGridEh::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    // An open filter editor stays with the column it edits.
    TColumnEh* filtered = FFilterEditMode && FFilterEditColumn >= 0 &&
                                  FFilterEditColumn < FColumns->GetCount()
                              ? FColumns->GetColumn(FFilterEditColumn)
                              : nullptr;
    FSTFilter->BeginUpdate();
    try {
        // The grid reports raw positions, which count the indicator; the collection and the event
        // take data indexes. A position outside the columns moves nothing, but the event is still
        // raised.
        Integer from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
        if (from >= 0 && from < FColumns->GetCount() && to >= 0 && to < FColumns->GetCount())
            FColumns->GetColumn(from)->SetIndex(to);
        if (OnColumnMoved)
            OnColumnMoved(this, from, to);
    } catch (...) {
        FSTFilter->EndUpdate();
        throw;
    }
    FSTFilter->EndUpdate();
    // Found by address: the event may have freed it.
    for (Integer i = 0; filtered && FFilterEditMode && i < FColumns->GetCount(); ++i)
        if (FColumns->GetColumn(i) == filtered) {
            FFilterEditColumn = i;
            UpdateFilterEdit(false);
            break;
        }
}

// ---- Header tree heights and the layout-shaping setters ------------------------------------

Integer TCustomDBGridEh::SetChildTreeHeight(THeadTreeNode* Node)
{
    // Gives all siblings one common height, the largest sum of a node's own text and the tree
    // below it. A group with text 20 over leaves of 16 needs 36: the group gets 20, and a lone
    // leaf beside it gets the full 36. A node without children adds 0.
    if (!Node->FirstChild)
        return 0;
    TBorrowedDC dc(this);
    TCanvas* canvas = GetCanvas();
    struct TBand {
        THeadTreeNode* Node;
        Integer Sub;
    };
    std::vector<TBand> bands;
    Integer height = 0;
    THeadTreeNode* c = Node->FirstChild;
    do {
        // The recursion comes before the font is set, because it uses the same canvas and leaves
        // its own font there.
        Integer sub = c->FirstChild ? SetChildTreeHeight(c) : 0;
        canvas->GetFont()->Assign(c->LeafColumn ? c->LeafColumn->GetTitle()->GetFont()
                                                : FTitleFont.get());
        // An empty caption is measured as a space, so it still takes up a line.
        String text = c->Caption.empty() ? String(" ") : c->Caption;
        TRect r(0, 0, std::max(1, c->NodeWidth - c->TextIndent - 4), 0);
        Integer text_h = 0;
        TColumnTitleEh* title = c->LeafColumn ? c->LeafColumn->GetTitle() : nullptr;
        if (title && title->GetOrientation() == tohVertical) {
            // A turned caption needs its length, not its wrapped height.
            if (c->NodeWidth > 0)
                text_h = WriteTextVerticalEh(canvas, r, false, 0, 0, text, taLeftJustify, tlBottom,
                                             false, true) +
                         6;
        } else {
            // Measured in the caption's font: the handle keeps the font it
            // held last until a drawing call asks for the canvas's.
            canvas->RequiredState({csHandleValid, csFontValid});
            if (c->NodeWidth > 0)
                text_h = DrawTextEh(canvas->GetHandle(), text, static_cast<Integer>(text.size()), r,
                                    DT_CALCRECT | DT_WORDBREAK);
            text_h += FVTitleMargin;
        }
        height = std::max(height, sub + text_h);
        bands.push_back({c, sub});
        c = c->NextSibling;
    } while (c != Node->FirstChild);
    // Needs a second pass, since the common height is known only after every sibling has been
    // measured. The siblings form a ring, so the loop above ends on returning to the first.
    for (const TBand& b : bands)
        b.Node->NodeHeight = b.Node->FirstChild ? height - b.Sub : height;
    Node->NodeHeight = height;
    return height;
}

// The height of one text line with its margins, whatever FRowHeight and FRowLines say.
Integer TCustomDBGridEh::StdDefaultRowHeight()
{
    TBorrowedDC dc(this);
    GetCanvas()->GetFont()->Assign(GetFont());
    return GetCanvas()->TextHeight("Wg") + 3 +
           (FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0);
}

// A row resized with the mouse gives every data row its height.
void TCustomDBGridEh::RowHeightsChanged()
{
    // The flag is dropped first because SetRowHeight starts a layout, which can come back to this
    // method. The row that differs from the default is the one that was dragged.
    if (FRowSizingDone) {
        FRowSizingDone = false;
        for (Integer row = FOptions.Contains(dgTitles) ? 1 : 0; row < GetRowCount(); ++row)
            if (GetRowHeights(row) != GetDefaultRowHeight()) {
                // With no lines counted, MeasureRows takes the dragged height as plain pixels.
                FRowLines = 0;
                SetRowHeight(GetRowHeights(row));
                UpdateScrollBar();
                break;
            }
    }
    inherited::RowHeightsChanged();
}

void TCustomDBGridEh::SetAutoFitColWidths(bool Value)
{
    if (Value == FAutoFitColWidths)
        return;
    FAutoFitColWidths = Value;
    if (IsDesigning())
        return;
    // Switching on makes the present widths the bases for the shares; while loading, the bases are
    // left as they are. Switching off gives each column its base width back, under one update of
    // the collection.
    if (Value) {
        if (!IsLoading())
            for (Integer i = 0; i < FColumns->GetCount(); ++i)
                FColumns->GetColumn(i)->FBaseWidth = FColumns->GetColumn(i)->GetWidth();
        SetScrollBars(ssNone);
    } else {
        FColumns->BeginUpdate();
        try {
            for (Integer i = 0; i < FColumns->GetCount(); ++i)
                FColumns->GetColumn(i)->SetWidth(FColumns->GetColumn(i)->FBaseWidth);
        } catch (...) {
            FColumns->EndUpdate();
            throw;
        }
        FColumns->EndUpdate();
        SetScrollBars(ssHorizontal);
    }
    // Auto-fit shows no horizontal scroll bar, so the view goes back to the first column after the
    // fixed ones.
    if (FAutoFitColWidths && GetFixedCols() < GetColCount())
        SetLeftCol(GetFixedCols());
    LayoutChanged();
}

// Extra pixels on top of FRowLines lines; a negative value is stored as 0. With both at 0 the row
// height follows the font.
void TCustomDBGridEh::SetRowHeight(Integer Value)
{
    if (Value == FRowHeight)
        return;
    FRowHeight = std::max(0, Value);
    LayoutChanged();
}

void TCustomDBGridEh::SetRowLines(Integer Value)
{
    if (Value == FRowLines)
        return;
    // Works together with FRowHeight: 2 lines and 4 pixels give twice the line height plus 4.
    FRowLines = std::max(0, Value);
    LayoutChanged();
}

void TCustomDBGridEh::SetUseMultiTitle(bool Value)
{
    FUseMultiTitle = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value)
{
    if (Value == FRowSizingAllowed)
        return;
    FRowSizingAllowed = Value;
    // The base grid decides by its own option whether rows can be dragged, so the flag is carried
    // over there.
    TGridOptions options = TCustomGridEh::GetOptions();
    if (Value)
        options.Include(goRowSizing);
    else
        options.Exclude(goRowSizing);
    TCustomGridEh::SetOptions(options);
}

// Setters alike but for the field: the value is stored as given, without a range check, and a
// layout is asked for even if it is unchanged.
#define STATION_LAYOUT_SETTER(Name)                                                          \
    void TCustomDBGridEh::Set##Name(Integer Value)                                             \
    {                                                                                          \
        F##Name = Value;                                                                       \
        LayoutChanged();                                                                       \
    }
STATION_LAYOUT_SETTER(MinAutoFitWidth)
STATION_LAYOUT_SETTER(TitleHeight)
STATION_LAYOUT_SETTER(TitleLines)
STATION_LAYOUT_SETTER(VTitleMargin)
#undef STATION_LAYOUT_SETTER
