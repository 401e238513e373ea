// The grid's mouse: what a press starts (record, rectangle and column
// selection, title buttons, frozen-column sizing, record moving), what
// moves extend and what a release ends; the wheel, the cursor, focus and
// cancel-mode messages. The base grid still moves columns and sizes
// ordinary columns and rows: a press is handed to it where that applies.

#include "grid/DBGridEh/CustomDBGrid.h"

#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/STFilter.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Mouse.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace {

// Turns mouse messages into gestures, with FGridStateEh and a few tracking flags as the shared
// state. MouseDown tests the possible gestures in a fixed order and starts the first that fits,
// MouseMove extends the running one, and MouseUp or a cancel ends it. StopTracking is the common
// exit for tracked gestures and also gives up the capture. Presses on data go through DataPress
// inside an update bracket, while those the base grid handles are passed on with the inherited
// call. The cursor handler shares hit tests with the presses.
constexpr Integer ColSelectionAreaHeight = 7;
constexpr TColor SilverPen = static_cast<TColor>(0xC0C0C0);

// Columns of these two types can step to their next value by mouse: on a double click in MouseDown
// or on a single click in MouseUp, as the column's setting decides.
bool ValueCell(TColumnEh* Column)
{
    const TColumnEhType type = Column->GetColumnType();
    return type == ctKeyImageList || type == ctCheckboxes;
}

// The right and bottom edges lie outside, so neighbouring cells do not both claim a pixel. With
// Left 10 and Right 20, X = 19 is inside and X = 20 is not.
bool InRect(const TRect& R, const TPoint& P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Both bounds are excluded, unlike in InRect, so a pointer exactly on the edge of the data area
// already counts as outside.
bool InsideOpen(Integer V, Integer Lo, Integer Hi)
{
    return V > Lo && V < Hi;
}

} // namespace

// The area starts right after the indicator and the titles, so frozen data columns belong to it.
TRect TCustomDBGridEh::DataRect()
{
    return BoxRect(FIndicatorOffset, FTitleOffset, GetColCount() - 1, GetRowCount() - 1);
}

// With multi-titles, a data column's own title is its lowest band; the
// group captions above it are not.
bool TCustomDBGridEh::InOwnTitleBand(TGridCoord Cell, Integer Y)
{
    // Without multi-titles, outside the data columns, or for a column without a title node, the
    // whole cell counts as the column's own title.
    const Integer dataCol = RawToDataColumn(Cell.X);
    if (!FUseMultiTitle || dataCol < 0 || static_cast<std::size_t>(dataCol) >= FLeafColumns.size() ||
        !FLeafColumns[static_cast<std::size_t>(dataCol)].Node)
        return true;
    const TRect r = CellRect(Cell.X, Cell.Y);
    // With the cell's bottom at 60 and a node height of 20, the band starts at Y = 41.
    return Y >= r.Bottom - FLeafColumns[static_cast<std::size_t>(dataCol)].Node->NodeHeight + 1;
}

// ---- Title buttons ----------------------------------------------------------------------------

void TCustomDBGridEh::TrackButton(Integer X, Integer Y)
{
    // The button stays up unless a title is pressed and the pointer is over it within the client
    // area. Passing -1, -1 therefore always releases it, which is how StopTracking calls this.
    bool down = false;
    if (FTitlePressedCol >= 0 && X >= 0 && Y >= 0 && X < GetClientWidth() &&
        Y < GetClientHeight()) {
        const TGridCoord cell = MouseCoord(X, Y);
        // The indicator's title has no caption bands, so in its state the band test is skipped.
        down = cell.Y == 0 && cell.X == FTitlePressedCol &&
               (FGridStateEh == dgsTitleDown || InOwnTitleBand(cell, Y));
    }
    if (down != FTitleButtonDown) {
        FTitleButtonDown = down;
        for (Integer c = 0; c < GetColCount(); ++c)
            InvalidateCell(c, 0);
    }
}

void TCustomDBGridEh::StopTracking()
{
    // Column sizing does not set FTracking and passes through here untouched. CancelModeEh has to
    // end it separately.
    if (!FTracking)
        return;
    // A record move still running at this point is given up, not carried out. MouseUp completes a
    // real one before it gets here.
    if (FGridStateEh == dgsRowMoving)
        EndRowMoving(-1, -1, false);
    StopTimer();
    FRecordTracking = false;
    FDataTracking = false;
    TrackButton(-1, -1);
    FTracking = false;
    SetMouseCapture(false);
    FTitlePressedCol = -1;
    if (FIndicatorTitle->GetDown()) {
        FIndicatorTitle->SetDown(false);
        InvalidateCell(0, 0);
    }
    FGridStateEh = dgsNormal;
}

// Handles the release of a pressed title. It counts as a click only over the same title cell and
// within the column's own band. The pressed column and the state are read before StopTracking,
// which clears both.
void TCustomDBGridEh::TitleRelease(TShiftState Shift, Integer X, Integer Y)
{
    const Integer pressed = FTitlePressedCol;
    bool counts = false;
    if (X >= 0 && Y >= 0 && X < GetClientWidth() && Y < GetClientHeight()) {
        const TGridCoord cell = MouseCoord(X, Y);
        counts = cell.Y == 0 && cell.X == pressed && InOwnTitleBand(cell, Y);
    }
    const bool indicatorTitle = FGridStateEh == dgsTitleDown;
    StopTracking();
    if (!counts || indicatorTitle)
        return;
    // The indicator takes raw column 0, so a press on raw column 3 means data column 2 with an
    // indicator and 3 without one.
    const Integer index = FOptions.Contains(dgIndicator) ? pressed - 1 : pressed;
    if (index < 0 || index >= FColumns->GetCount())
        return;
    TColumnEh* column = FColumns->GetColumn(index);
    DoTitleClick(index, column);
    // With Ctrl held the change notice waits, so that several columns can be marked one after
    // another. A later click without Ctrl sends it, or WMKillFocus does when the focus leaves.
    FSortMarkingPending = Shift.Contains(ssCtrl);
    if (FOptionsEh.Contains(dghAutoSortMarking))
        column->GetTitle()->SetNextSortMarkerValue(Shift.Contains(ssCtrl));
    if (!FSortMarkingPending)
        DoSortMarkingChanged();
}

// ---- Presses --------------------------------------------------------------------------------------

void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbRight)
        SetMouseCapture(true);
    FPressedValueCell = TGridCoord{-1, -1};
    FMouseDownPt = TPoint{X, Y};
    // If the grid cannot take the focus, the press starts nothing and raises no event.
    if (!AcquireFocus())
        return;
    const TGridCoord cell = MouseCoord(X, Y);
    const Integer io = FIndicatorOffset, to = FTitleOffset;
    if (InRect(DataRect(), FMouseDownPt) && FFilterEditMode)
        StopEditFilter();

    // A double click is dealt with completely in this block and starts no gesture. Column edges
    // are looked at first, both the base grid's and the frozen ones, and only then the cell under
    // the pointer.
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        TGridState state = gsNormal;
        Integer index = -1, pos = 0, ofs = 0;
        CalcSizingState(X, Y, state, index, pos, ofs, info);
        bool sizing = state == gsColSizing;
        if (!sizing) {
            TDBGridEhState frozen = dgsNormal;
            CalcFrozenSizingState(X, Y, frozen, index, pos, ofs);
            sizing = frozen == dgsColSizing;
        }
        const bool optimise = sizing && FOptionsEh.Contains(dghDblClickOptimizeColWidth);
        if (optimise) {
            // The sizing index is a raw column and may stand for the indicator, hence the range
            // check before a column is fetched.
            const Integer dataCol = RawToDataColumn(index);
            if (dataCol >= 0 && dataCol < FColumns->GetCount())
                OptimizeSelectedColsWidth(FColumns->GetColumn(dataCol));
        } else if (cell.X >= io && cell.Y >= to && cell.Y < GetRowCount()) {
            const Integer dataCol = RawToDataColumn(cell.X);
            if (dataCol < FColumns->GetCount()) {
                TColumnEh* column = FColumns->GetColumn(dataCol);
                // Shift steps backwards. Columns without this setting step on a single click at
                // the release instead, so one click never steps twice.
                if (ValueCell(column) && column->GetDblClickNextVal())
                    column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
            }
        }
        // Fitting the width uses the double click up, so DblClick is left out then, whereas
        // OnMouseDown still follows.
        if (!optimise)
            DblClick();
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
        return;
    }

    if (Sizing(X, Y)) {
        // Pending edits go to the record first, and the base grid then runs the whole sizing
        // gesture.
        if (FDataLink->GetActive())
            FDataLink->UpdateData();
        inherited::MouseDown(Button, Shift, X, Y);
        return;
    }
    {
        TDBGridEhState frozen = dgsNormal;
        Integer index = -1, pos = 0, ofs = 0;
        CalcFrozenSizingState(X, Y, frozen, index, pos, ofs);
        if (frozen == dgsColSizing && Button == mbLeft) {
            if (FDataLink->GetActive())
                FDataLink->UpdateData();
            // Frozen columns are sized by this grid and not by the base one. The edge position and
            // the grab offset are kept for the moves, and the line drawn here is the one that the
            // first move erases.
            FGridStateEh = dgsColSizing;
            FSizingIndexEh = index;
            FSizingPosEh = pos;
            FSizingOfsEh = ofs;
            DrawSizingLine(GetGridWidth(), GetGridHeight());
            return;
        }
    }

    // The column's own title: with multi-titles its lowest band only.
    const bool ownTitle =
        !FOptions.Contains(dgTitles) || cell.Y >= to || cell.X < io || InOwnTitleBand(cell, Y);

    // This comes before the title button test, so the strip at the bottom of a title selects the
    // column instead of pressing its button.
    if (ColumnSelectHit(X, Y)) {
        TColumnEh* column = FColumns->GetColumn(RawToDataColumn(cell.X));
        InvalidateCol(cell.X);
        FGridStateEh = dgsColSelecting;
        FTracking = true;
        ResetTimer(60);
        if (Shift.Contains(ssShift)) {
            FSelection->GetColumns()->SelectShift(column);
        } else if (Shift.Contains(ssCtrl)) {
            FSelection->GetColumns()->InvertSelect(column);
        } else {
            Invalidate();
            FSelection->GetColumns()->Select(column, false);
        }
        return;
    }

    TMouseButton button = Button;
    if (cell.Y >= 0 && cell.Y < to && cell.X >= io && !IsDesigning() && ownTitle) {
        if (FOptions.Contains(dgColumnResize) && Button == mbRight) {
            button = mbLeft;
            // The button is swapped only for the steps below. The flag lets MouseUp turn the
            // matching right release into a left one too.
            FRightTitle = true;
        } else if (Button == mbLeft) {
            const Integer dataCol = RawToDataColumn(cell.X);
            bool titleButton = dataCol >= 0 && dataCol < FColumns->GetCount() &&
                               FColumns->GetColumn(dataCol)->GetTitle()->GetTitleButton();
            CheckTitleButton(dataCol, titleButton);
            if (titleButton) {
                // Without the capture the release might go to another window, so tracking starts
                // only while it is held. The press is used up in either case.
                if (GetMouseCapture()) {
                    FTracking = true;
                    FTitlePressedCol = cell.X;
                    TrackButton(X, Y);
                }
                return;
            }
        }
    }

    if ((IsDesigning() || FOptions.Contains(dgColumnResize)) && cell.Y >= 0 && cell.Y < to) {
        if (cell.X >= 0 && cell.X < io && cell.Y == 0) {
            // The handlers get the point relative to the cell, and DefaultIndicatorTitleMouseDown
            // adds the cell's origin back before it tracks the button.
            const TRect r = CellRect(cell.X, cell.Y);
            if (FCenter)
                FCenter->IndicatorTitleMouseDown(this, cell, button, Shift, X - r.Left, Y - r.Top);
            else
                IndicatorTitleMouseDown(cell, button, Shift, X - r.Left, Y - r.Top);
            InvalidateEditor();
        }
        if (FDataLink->GetActive())
            FDataLink->UpdateData();
        GetCanvas()->GetPen()->SetColor(SilverPen);
        inherited::MouseDown(button, Shift, X, Y);
        return;
    }
    // Outside the rows, or without an open dataset, there is no record to act on. The press can
    // then only reach the indicator's title and OnMouseDown.
    if (cell.Y >= GetRowCount() || cell.Y < 0 || !FDataLink->GetActive()) {
        if (cell.X >= 0 && cell.X < io && cell.Y == 0 && cell.Y < to)
            IndicatorTitleMouseDown(cell, button, Shift, X, Y);
        if (OnMouseDown)
            OnMouseDown(this, Button, Shift, X, Y);
        return;
    }
    // Moving a record and a click on a tree element take the press before any selection changes.
    // Neither of them goes on to OnMouseDown.
    if (CheckBeginRowMoving(X, Y, false) || CellTreeElementMouseDown(X, Y, false))
        return;

    // The bracket is closed on all three ways out: a finished press, one that ended early and an
    // exception. OnMouseDown runs after it, when the selection is complete.
    BeginUpdate();
    try {
        if (!DataPress(cell, button, Shift, X, Y)) {
            EndSelectionUpdate();
            return;
        }
    } catch (...) {
        EndSelectionUpdate();
        throw;
    }
    EndSelectionUpdate();
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

// A press on data rows or the indicator; false: it ended without
// OnMouseDown.
bool TCustomDBGridEh::DataPress(TGridCoord Cell, TMouseButton Button, TShiftState Shift, Integer X,
                                Integer Y)
{
    const Integer io = FIndicatorOffset, to = FTitleOffset;
    TDataSet* ds = FDataLink->GetDataSet();
    // Pending edits must reach the record they belong to before the press moves to another one.
    FDataLink->UpdateData();
    HideEditor();
    // The old cell and bookmark are taken before anything moves. A Shift rectangle starts from
    // them, and the editor test further down asks whether the press hit the cell that was already
    // current.
    const Integer oldCol = GetCol(), oldRow = TCustomGridEh::GetRow();
    const TBookmark oldMark = ds->GetBookmark();
    const bool multi = FOptions.Contains(dgMultiSelect);
    const bool rowSelect = FOptions.Contains(dgRowSelect);
    // The dataset moves by the distance in rows, so a press on row 7 with row 4 current moves 3
    // records on. A Shift press that extends a record selection skips this, because DoSelection
    // covers the distance itself.
    if (FMovingByMouse && Cell.Y >= to && Cell.Y != oldRow &&
        !(Shift.Contains(ssShift) && multi && (rowSelect || Cell.X < io)))
        ds->MoveBy(Cell.Y - oldRow);
    if (Cell.X >= io)
        MoveCol(Cell.X, 0, false);
    // The moves above can run handlers that take the capture away. The press is over then, and no
    // tracking may start.
    if (!GetMouseCapture())
        return false;
    // A press on a selected cell may begin dragging the selection: the drag
    // waits for the mouse to move, a release without it is a click.
    if (FDragCapable && !Shift.Contains(ssShift) && Button == mbLeft && Cell.X >= io &&
        FSelection->DataCellSelected(RawToDataColumn(Cell.X), ds->GetBookmark())) {
        FPendingDrag = true;
        return true;
    }

    const TPoint pt{X, Y};
    const bool canRect = CanSelectType(gstRectangle);
    // With multi-select of whole rows there are no single cells to drag over, so only the record
    // part further down applies.
    if (InRect(DataRect(), pt) && !(multi && rowSelect)) {
        FTracking = true;
        FDataTracking = true;
        // A plain left press drops the old selection. A right press does so only outside it, so a
        // selection survives a right click on one of its own cells.
        if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) &&
            FOptionsEh.Contains(dghClearSelection)) {
            if (Button == mbLeft)
                ClearSelection();
            else if (Button == mbRight &&
                     !FSelection->DataCellSelected(RawToDataColumn(Cell.X), ds->GetBookmark()))
                ClearSelection();
        }
        // Both end marks set together mean an empty dataset, which has no record to anchor a
        // rectangle on.
        if (Cell.X >= io && canRect && Button == mbLeft && !(ds->GetEof() && ds->GetBof())) {
            TDBGridEhSelectionRect* rect = FSelection->GetRect();
            if (Shift.Contains(ssShift)) {
                // If the selection is not a rectangle yet, one is first anchored at the cell that
                // was current before the press. The next call stretches it to the pressed cell; an
                // existing rectangle is only stretched.
                if (FSelection->GetSelectionType() != gstRectangle) {
                    rect->Clear();
                    rect->Select(RawToDataColumn(oldCol), oldMark, false);
                }
                rect->Select(RawToDataColumn(Cell.X), ds->GetBookmark(), true);
            } else {
                rect->Clear();
                rect->Select(RawToDataColumn(Cell.X), ds->GetBookmark(), false);
            }
            FGridStateEh = dgsRectSelecting;
        }
    }

    // Records are selected by this press unless it hit a data cell that belongs to a rectangle
    // selection.
    if (CanSelectType(gstRecordBookmarks) && !(!rowSelect && Cell.X >= io && canRect)) {
        FSelectAnchor.Set = false;
        const Integer row = TCustomGridEh::GetRow();
        // The rows still differ when the dataset move above was skipped for Shift. With row 4
        // current and row 9 pressed, DoSelection is given a distance of 5.
        if (Shift.Contains(ssShift) && Cell.Y != row) {
            // From the anchor of the last press, else from the current record.
            if (FSelectAnchor.Bookmark.empty()) {
                FSelectAnchor.Bookmark = ds->GetBookmark();
                FSelectAnchor.WasSelected = false;
            }
            FSelectAnchor.Set = true;
            FSelectToggle = true;
            DoSelection(true, Cell.Y - row, false, true);
        } else if ((Shift.Contains(ssCtrl) || !FOptionsEh.Contains(dghClearSelection)) &&
                   Button == mbLeft) {
            // Here the press toggles the one record and leaves the rest of the selection alone.
            FRowBookmarks->SetCurrentRowSelected(!FRowBookmarks->GetCurrentRowSelected());
        } else if (Button == mbLeft) {
            if (FOptionsEh.Contains(dghClearSelection))
                ClearSelection();
            FRowBookmarks->SetCurrentRowSelected(true);
        }
        // Dragging over records is for places where no rectangle can start: whole-row selection,
        // grids that do not allow rectangles, and the indicator.
        if (rowSelect || !canRect || Cell.X < io) {
            FRecordTracking = true;
            FTracking = true;
            if (!GetMouseCapture())
                return false;
            // The pressed record becomes the anchor for the drag. MouseUp clears only the Set
            // flag, so the bookmark remains as the starting point of a later Shift press.
            FSelectAnchor.Set = true;
            FSelectAnchor.WasSelected = !FRowBookmarks->GetCurrentRowSelected();
            FSelectAnchor.Bookmark = ds->GetBookmark();
            FSelectToggle = Shift.Contains(ssCtrl) || !FOptionsEh.Contains(dghClearSelection);
            FGridStateEh = dgsRowSelecting;
        }
    }

    const bool onOldCell = Cell.X == oldCol && Cell.Y == oldRow;
    // The first press on a cell only makes it current, and a press on the cell that is already
    // current opens the editor. Grids that always show the editor skip that distinction.
    if (Button == mbLeft && CanEditorMode() &&
        (onOldCell || FOptions.Contains(dgAlwaysShowEditor)))
        ShowEditor();
    if (Button == mbLeft && Cell.X >= io && RawToDataColumn(Cell.X) < FColumns->GetCount()) {
        TColumnEh* column = FColumns->GetColumn(RawToDataColumn(Cell.X));
        const Integer w = column->EditButtonsWidth();
        const TRect r = CellRect(Cell.X, Cell.Y);
        // The edit buttons sit at the right edge, or at the left one in a right-to-left column.
        // For a cell from 100 to 200 and buttons 17 wide, X from 183 to 199 hits them.
        const bool inStrip = w > 0 && (column->UseRightToLeftAlignment()
                                           ? X >= r.Left && X < r.Left + w
                                           : X >= r.Right - w && X < r.Right);
        if (FOptions.Contains(dgAlwaysShowEditor) || inStrip || onOldCell)
            ShowEditor();
        // The editor now covers the pressed spot, but the press itself went to the grid. It is
        // sent on in the coordinates of the window found there, so one click both opens the editor
        // and reaches its button. Tracking is stopped before that, as the gesture now belongs to
        // the other window.
        if (InplaceEditorVisible() && inStrip && Cell.Y >= to) {
            StopTracking();
            const TPoint screen = ClientToScreen(TPoint{X, Y});
            TWinControl* target = FindVCLWindow(screen);
            if (target && target != this && target->HandleAllocated()) {
                const TPoint local = target->ScreenToClient(screen);
                SendMessage(target->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON,
                            MAKELPARAM(local.X, local.Y));
            }
        }
        // MouseUp steps the value only if the release comes on this same cell.
        if (ValueCell(column))
            FPressedValueCell = Cell;
    }
    if (Button == mbRight || Cell.X < io)
        InvalidateEditor();
    return true;
}

// The strip at the bottom of a data column's title that selects columns.
bool TCustomDBGridEh::ColumnSelectHit(Integer X, Integer Y)
{
    if (IsDesigning() || !FDataLink->GetActive() || !FOptions.Contains(dgMultiSelect) ||
        !FOptions.Contains(dgTitles) || FOptions.Contains(dgRowSelect) ||
        !CanSelectType(gstColumns))
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Y != 0 || cell.X < FIndicatorOffset ||
        RawToDataColumn(cell.X) >= FColumns->GetCount())
        return false;
    const TRect r = CellRect(cell.X, cell.Y);
    // The strip is the lowest 7 pixels, so a title with its bottom at 20 answers from Y = 13 on.
    return Y >= r.Bottom - ColSelectionAreaHeight;
}

// ---- Moves ----------------------------------------------------------------------------------

void TCustomDBGridEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // Windows also sends move messages when the pointer has not moved, and those must not extend a
    // selection.
    const bool moved = !(FLastMousePt.X == X && FLastMousePt.Y == Y);
    FLastMousePt = TPoint{X, Y};
    if (FRightTitle && !Shift.Contains(ssRight)) {
        // A right drag on a title runs as a left one and lasts while the
        // right button is down: a release this grid never heard of ends it
        // here, as a cancel does.
        FRightTitle = false;
        CancelMode();
        SetMouseCapture(false);
    }
    if (FPendingDrag) {
        // A hand that shakes while it clicks does not drag.
        const Integer threshold = Mouse->GetDragThreshold();
        // Either direction is enough to start the drag. Until then the move is swallowed, so
        // neither the selection nor the base grid sees it.
        if (std::abs(X - FMouseDownPt.X) > threshold || std::abs(Y - FMouseDownPt.Y) > threshold) {
            FPendingDrag = false;
            BeginDrag(Mouse->GetDragImmediate(), threshold);
            BeginDrag(true, -1);
        }
        return;
    }
    if (FTracking && FTitlePressedCol >= 0) {
        TrackButton(X, Y);
        // More than 3 pixels sideways turn a title press into a column move. Tracking is dropped,
        // the capture it gave up is taken again, and the base grid gets the press at its original
        // point, as if it had come there in the first place.
        if (FGridStateEh != dgsTitleDown && FOptions.Contains(dgColumnResize) &&
            std::abs(X - FMouseDownPt.X) > 3) {
            StopTracking();
            SetMouseCapture(true);
            GetCanvas()->GetPen()->SetColor(SilverPen);
            inherited::MouseDown(mbLeft, Shift, FMouseDownPt.X, FMouseDownPt.Y);
        }
    } else if (FRecordTracking || FDataTracking || FGridStateEh == dgsRectSelecting) {
        // The clamped point only serves to find a cell. The tests below use the real pointer
        // position, so a pointer outside the data selects nothing here and scrolling is left to
        // TimerScroll.
        const Integer cx = std::clamp(X, 0, std::max(0, GetGridWidth() - 1));
        const Integer cy = std::clamp(Y, 0, std::max(0, GetGridHeight() - 1));
        const TGridCoord cell = MouseCoord(cx, cy);
        const TRect data = DataRect();
        if (InsideOpen(Y, data.Top, data.Bottom) && cell.Y >= 0 &&
            cell.Y != TCustomGridEh::GetRow())
            DoSelection(Shift.Contains(ssLeft) && moved, cell.Y - TCustomGridEh::GetRow(), false,
                        FGridStateEh != dgsRectSelecting);
        if (FDataTracking && InsideOpen(X, data.Left, data.Right) && cell.X >= 0 &&
            cell.X != GetCol()) {
            MoveCol(cell.X, cell.X > GetCol() ? 1 : -1, false);
            // The rectangle is stretched after the column has moved, because it reads the selected
            // index as its new corner.
            if (FGridStateEh == dgsRectSelecting)
                FSelection->GetRect()->Select(GetSelectedIndex(),
                                              FDataLink->GetDataSet()->GetBookmark(), moved);
        }
        FMouseDownPt = TPoint{X, Y};
        FLastShift = Shift;
        TimerScroll();
    } else if (FGridStateEh == dgsColSelecting) {
        const TGridCoord cell = MouseCoord(X, Y);
        const TRect data = DataRect();
        // Over the data columns the selection is stretched to the column under the pointer.
        // Anywhere else the timer scroll takes over.
        if (InsideOpen(X, data.Left, data.Right) && cell.X >= FIndicatorOffset &&
            RawToDataColumn(cell.X) < FColumns->GetCount())
            FSelection->GetColumns()->SelectShift(FColumns->GetColumn(RawToDataColumn(cell.X)));
        else
            TimerScroll();
    } else if (FGridStateEh == dgsColSizing) {
        // The first call erases the old line by drawing it again and so must run before the
        // position changes. The offset keeps the line at its distance from the pointer: an edge at
        // 100 grabbed at 98 stands at 122 when the pointer is at 120.
        DrawSizingLine(GetGridWidth(), GetGridHeight());
        FSizingPosEh = FSizingOfsEh + X;
        DrawSizingLine(GetGridWidth(), GetGridHeight());
    } else if (FGridStateEh == dgsRowMoving) {
        const TGridCoord cell = MouseCoord(X, Y);
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        // One row past the last full one is accepted, so a partly visible row at the bottom can be
        // a target as well.
        if (cell.Y >= GetFixedRows() && cell.Y <= info.Vert.LastFullCell + 1)
            MoveDataRowAndScroll(Y, cell.Y, info, TPoint{X, Y});
    }
    inherited::MouseMove(Shift, X, Y);
}

// ---- Releases -------------------------------------------------------------------------------

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FPendingDrag) {
        // The press on a selected cell ended as a click.
        FPendingDrag = false;
        // The press left the selection as it was in case a drag followed, so the click makes up
        // for it now: Ctrl toggles the record in a row-select grid, otherwise the selection is
        // cleared where the options ask for it.
        if (Shift.Contains(ssCtrl) && FOptions.Contains(dgRowSelect))
            FRowBookmarks->SetCurrentRowSelected(!FRowBookmarks->GetCurrentRowSelected());
        else if (FOptionsEh.Contains(dghClearSelection))
            ClearSelection();
    }
    if (FGridStateEh == dgsColSizing) {
        // Drawing the line once more at its last position removes it from the screen before the
        // new width repaints the grid.
        DrawSizingLine(GetGridWidth(), GetGridHeight());
        Integer width = FSizingPosEh;
        // The position is measured from the grid's edge, so the columns before the sized one are
        // taken off. With widths 12 and 50, lines of 1 and a position of 140, the third column
        // gets 140 - 13 - 51 = 76.
        for (Integer i = 0; i < FSizingIndexEh; ++i)
            width -= GetColWidths(i) + GetGridLineWidth();
        // A drag that leaves a width of 1 or less is ignored and the column keeps its old width.
        if (width > 1)
            SetColWidths(FSizingIndexEh, width);
    } else if (FGridStateEh == dgsRowMoving) {
        EndRowMoving(X, Y, true);
        FTracking = false;
    }
    // The state goes back to normal here, but the branches below still need the old one and
    // restore it: TitleRelease recognises the indicator's title by it. StopTracking then resets it
    // for good.
    const TDBGridEhState oldState = FGridStateEh;
    FGridStateEh = dgsNormal;
    FSelectAnchor.Set = false;
    if (FTracking && FTitlePressedCol >= 0) {
        FGridStateEh = oldState;
        TitleRelease(Shift, X, Y);
    } else if (FRightTitle) {
        FRightTitle = false;
        SetMouseCapture(false);
        if (Button == mbRight)
            Button = mbLeft;
    }
    if (FRecordTracking || FDataTracking || oldState == dgsColSelecting) {
        FGridStateEh = oldState;
        StopTracking();
    }
    if (oldState != dgsNormal)
        StopTimer();
    // This is read before the inherited call, which ends the base grid's sizing and with it the
    // state.
    const bool rowSizing = GetState() == gsRowSizing;
    inherited::MouseUp(Button, Shift, X, Y);
    FRowSizingEnded = rowSizing;
    // The end of a selection drag is not a click, so no title or cell click follows.
    if (oldState == dgsColSelecting || oldState == dgsRectSelecting)
        return;
    // The editor lies over the grid, so a release inside its bounds is not a click on the cell
    // below.
    if (InplaceEditorVisible() && InRect(FInplaceEdit->GetBoundsRect(), TPoint{X, Y}))
        return;
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button == mbLeft && cell.X >= FIndicatorOffset && cell.Y >= 0 &&
        RawToDataColumn(cell.X) < FColumns->GetCount()) {
        TColumnEh* column = FColumns->GetColumn(RawToDataColumn(cell.X));
        if (cell.Y < FTitleOffset)
            TitleClick(column);
        else if (cell.Y < DataRowCount() + FTitleOffset && !CellTreeElementMouseDown(X, Y, true))
            CellClick(column);
    }
    FRowSizingEnded = false;
    // Press and release must meet on the same cell. Columns that step on a double click are left
    // out, since MouseDown has served them, and so is a release that belongs to a double click.
    if (FPressedValueCell.X >= FIndicatorOffset && cell == FPressedValueCell &&
        RawToDataColumn(cell.X) < FColumns->GetCount()) {
        TColumnEh* column = FColumns->GetColumn(RawToDataColumn(cell.X));
        if (ValueCell(column) && !column->GetDblClickNextVal() && !Shift.Contains(ssDouble) &&
            column->CanModify(true))
            column->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
    }
    FPressedValueCell = TGridCoord{-1, -1};
}

// ---- Sizing ---------------------------------------------------------------------------------

void TCustomDBGridEh::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                                      Integer& SizingPos, Integer& SizingOfs,
                                      TGridDrawInfoEh& FixedInfo)
{
    inherited::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
    if (State == gsColSizing) {
        const TGridAxisDrawInfoEh& h = FixedInfo.Horz;
        // With contra columns present, an index at or past the scrolling cells is taken back to
        // the last data column.
        if (h.ContraCount > 0 && Index >= h.CellCount)
            Index = GetColCount() - 1;
    } else if (State == gsRowSizing) {
        // Rows can be sized only over the indicator columns. Their total width is summed up, and a
        // hit beyond it is turned back into an ordinary one. In a right-to-left grid X is mirrored
        // first.
        Integer indicatorWidth = 0;
        for (Integer i = 0; i < FIndicatorOffset; ++i)
            indicatorWidth += GetColWidths(i) + FixedInfo.Horz.LineWidth;
        const Integer x = UseRightToLeftAlignment() ? GetClientWidth() - X : X;
        if (x >= indicatorWidth)
            State = gsNormal;
    }
}

void TCustomDBGridEh::CalcFrozenSizingState(Integer X, Integer Y, TDBGridEhState& State,
                                            Integer& Index, Integer& SizingPos,
                                            Integer& SizingOfs)
{
    State = dgsNormal;
    Index = -1;
    TGridOptions options = inherited::GetOptions();
    if (!options.Contains(goColSizing))
        return;
    // Mirroring X lets the rest count from the left in both directions: with a client width of
    // 300, X = 280 becomes 20.
    if (UseRightToLeftAlignment())
        X = GetClientWidth() - X;
    const Integer line = GetGridLineWidth();
    Integer titleBottom = 0;
    for (Integer r = 0; r < FTitleOffset; ++r)
        titleBottom += GetRowHeights(r) + line;
    // Edges can be grabbed only beside the titles. Below them the same pixels belong to the data
    // cells.
    if (Y >= titleBottom)
        return;
    // Thin lines get a zone of 7 pixels around them. For a line of 1 the offset is 3, so an edge
    // at 100 answers from X = 97 to 103. Lines wider than 6 are their own zone.
    const Integer zone = line <= 6 ? 7 : line;
    const Integer zoneOfs = line <= 6 ? (7 - line) / 2 : 0;
    const Integer gridWidth = GetGridWidth();
    Integer edge = 0;
    for (Integer i = 0; i < FIndicatorOffset; ++i)
        edge += GetColWidths(i) + line;
    Integer last = -1;
    for (Integer c = FIndicatorOffset; c < GetFixedCols(); ++c) {
        edge += GetColWidths(c);
        last = c;
        if (edge > gridWidth) {
            Index = c;
            break;
        }
        if (X >= edge - zoneOfs && X < edge - zoneOfs + zone) {
            State = dgsColSizing;
            SizingPos = edge;
            // The distance from pointer to edge is kept so that the line does not jump to the
            // pointer on the first move.
            SizingOfs = edge - X;
            Index = c;
            return;
        }
        edge += line;
    }
    // A frozen column that runs past the window has its real edge out of reach, so it can be
    // grabbed at the client edge instead. Sizing then starts from there and not from the hidden
    // edge.
    if (last >= 0 && edge > gridWidth && gridWidth == GetClientWidth() &&
        X >= GetClientWidth() - zone && X <= GetClientWidth()) {
        State = dgsColSizing;
        SizingPos = GetClientWidth();
        SizingOfs = SizingPos - X;
        Index = last;
    }
}

bool TCustomDBGridEh::FrozenSizing(Integer X, Integer Y)
{
    // A gesture already under way answers true without a hit test, wherever the pointer is.
    if (FGridStateEh != dgsNormal)
        return true;
    TDBGridEhState state = dgsNormal;
    Integer index = -1, pos = 0, ofs = 0;
    CalcFrozenSizingState(X, Y, state, index, pos, ofs);
    return state == dgsColSizing;
}

void TCustomDBGridEh::DrawSizingLine(Integer GridWidth, Integer GridHeight)
{
    if (!HandleAllocated())
        return;
    TCanvas* canvas = GetCanvas();
    TPen* pen = canvas->GetPen();
    const TPenStyle oldStyle = pen->GetStyle();
    const TPenMode oldMode = pen->GetMode();
    const Integer oldWidth = pen->GetWidth();
    const TColor oldColor = pen->GetColor();
    // A white XOR line inverts the pixels, so drawing it twice at one position restores them.
    // Callers must keep their calls in pairs. The pen is shared with the grid's other drawing,
    // hence the saved and restored settings.
    pen->SetStyle(psDot);
    pen->SetMode(pmXor);
    pen->SetWidth(1);
    pen->SetColor(clWhite);
    if (GetState() == gsRowSizing) {
        canvas->MoveTo(0, FSizingPosEh);
        canvas->LineTo(GridWidth, FSizingPosEh);
    } else {
        const Integer x = UseRightToLeftAlignment() ? GetClientWidth() - FSizingPosEh : FSizingPosEh;
        canvas->MoveTo(x, 0);
        canvas->LineTo(x, GridHeight);
    }
    pen->SetStyle(oldStyle);
    pen->SetMode(oldMode);
    pen->SetWidth(oldWidth);
    pen->SetColor(oldColor);
}

// ---- Wheel ----------------------------------------------------------------------------------

// An ordinary dataset moves by one record and fires no wheel events; a
// memory-table view asks its events first, then scrolls its rows (Shift:
// moves the record instead, Ctrl: by a page).
bool TCustomDBGridEh::MouseWheel(bool Down, TShiftState Shift, TPoint Pos)
{
    // True tells the caller that the wheel has been dealt with, even though a closed dataset has
    // nothing to scroll.
    if (!FDataLink->GetActive())
        return true;
    TDataSet* ds = FDataLink->GetDataSet();
    const Integer sign = Down ? 1 : -1;
    if (!ViewScroll()) {
        ds->MoveBy(sign);
        return true;
    }
    bool handled = false;
    if (Down && OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, Pos, handled);
    else if (!Down && OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, Pos, handled);
    if (handled)
        return true;
    const Integer page = std::max(1, GetVisibleRowCount());
    if (Shift.Contains(ssShift)) {
        if (Shift.Contains(ssCtrl))
            ds->MoveBy(sign * page);
        else if (Down)
            ds->Next();
        else
            ds->Prior();
        return true;
    }
    const Integer step = Shift.Contains(ssCtrl) ? page : 1;
    if (Down) {
        // The rows needed below the new top are fetched first, because SafeMoveTop can go no
        // further than the rows that exist. Top 11, step 1, page 10 and 20 rows give 11 + 1 + 10 -
        // 20 = 2 records to fetch.
        const Integer missing = GetTopRow() + step + page - TCustomGridEh::GetRowCount();
        if (missing > 0)
            FMemTable->FetchRecords(missing);
    }
    SafeMoveTop(GetTopRow() + sign * step, false);
    return true;
}

bool TCustomDBGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return MouseWheel(true, Shift, MousePos);
}

bool TCustomDBGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return MouseWheel(false, Shift, MousePos);
}

// ---- The indicator's title ------------------------------------------------------------------

void TCustomDBGridEh::IndicatorTitleMouseDown(TGridCoord Cell, TMouseButton Button,
                                              TShiftState Shift, Integer X, Integer Y)
{
    if (OnIndicatorTitleMouseDown)
        OnIndicatorTitleMouseDown(this, Cell, Button, Shift, X, Y);
    else
        DefaultIndicatorTitleMouseDown(Cell, Button, Shift, X, Y);
}

void TCustomDBGridEh::BuildIndicatorTitleMenu(TPopupMenu*& PopupMenu)
{
    if (OnBuildIndicatorTitleMenu)
        OnBuildIndicatorTitleMenu(this, PopupMenu);
    else
        DefaultBuildIndicatorTitleMenu(PopupMenu);
}

void TCustomDBGridEh::DefaultIndicatorTitleMouseDown(TGridCoord Cell, TMouseButton, TShiftState,
                                                     Integer X, Integer Y)
{
    if (FIndicatorTitle->GetTitleButton()) {
        FIndicatorTitle->SetDown(true);
        FTitleButtonDown = true;
        InvalidateCell(Cell.X, Cell.Y);
        TPopupMenu* menu = nullptr;
        BuildIndicatorTitleMenu(menu);
        // The menu runs until it is closed, and only then is the button raised again. A menu
        // without an owner belongs to this call and is deleted here, while an owned one is left to
        // its owner.
        if (menu && menu->GetItems()->GetCount() > 0) {
            const TRect r = CellRect(Cell.X, Cell.Y);
            const TPoint at = ClientToScreen(TPoint{r.Left, r.Bottom});
            menu->Popup(at.X, at.Y);
            if (!menu->GetOwner())
                delete menu;
            FIndicatorTitle->SetDown(false);
            FTitleButtonDown = false;
            InvalidateCell(Cell.X, Cell.Y);
            KillMouseUp(this, r);
        } else if (GetMouseCapture()) {
            // Without a menu the title acts as a plain button that is tracked until the release.
            // The state keeps TitleRelease from taking it for a click on a column.
            FGridStateEh = dgsTitleDown;
            FTracking = true;
            FTitlePressedCol = Cell.X;
            const TRect r = CellRect(Cell.X, Cell.Y);
            TrackButton(X + r.Left, Y + r.Top);
        }
        return;
    }
    if (FOptions.Contains(dgMultiSelect) && FDataLink->GetActive() && CanSelectType(gstAll)) {
        // Without a button the title works as a switch: any selection is cleared, and with none
        // everything is selected.
        if (FSelection->GetSelectionType() != gstNon)
            FSelection->Clear();
        else
            FSelection->SelectAll();
        Invalidate();
    }
}

// ---- Messages -------------------------------------------------------------------------------

// With automatic dragging a multi-select grid's press does not start the
// drag at once: it is left pending on a selected cell (see DataPress). An
// input method starting a composition opens the cell's editor.
void TCustomDBGridEh::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_IME_STARTCOMPOSITION) {
        inherited::WndProc(Message);
        ShowEditor();
        return;
    }
    if (GetDragMode() != dmAutomatic || !FOptions.Contains(dgMultiSelect) || IsDesigning() ||
        (Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK)) {
        inherited::WndProc(Message);
        return;
    }
    // Manual mode for this one message keeps the base class from starting the drag, and
    // FDragCapable tells DataPress that one may be left pending. Both are put back on an exception
    // too, or automatic dragging would stay off.
    SetDragMode(dmManual);
    FDragCapable = true;
    try {
        inherited::WndProc(Message);
    } catch (...) {
        FDragCapable = false;
        SetDragMode(dmAutomatic);
        throw;
    }
    FDragCapable = false;
    SetDragMode(dmAutomatic);
}

// A press on a filter cell starts editing the filter there. A left press
// goes on to the editor first and is remembered after: the editor asks for
// the press that opened it when a press reaches it, and the forwarded one
// must not find itself there (it would be a double click on its own).
bool TCustomDBGridEh::FilterCellPress(TWMMouse& Message, bool Left)
{
    if (IsDesigning() || !FSTFilter->GetVisible())
        return false;
    const TPoint pt{Message.XPos, Message.YPos};
    const TGridCoord cell = MouseCoord(pt.X, pt.Y);
    if (cell.X < FIndicatorOffset || !CheckCellFilter(cell.X, cell.Y, pt) ||
        !CanFilterCol(RawToDataColumn(cell.X)))
        return false;
    // The time belongs to the message being handled. It is read before editing starts, as another
    // message fetched in between would change it.
    const LongInt time = GetMessageTime();
    ClearSelection();
    StartEditFilter(RawToDataColumn(cell.X));
    if (Left && FFilterEdit && FFilterEdit->GetVisible() && FFilterEdit->HandleAllocated()) {
        // The point goes through screen coordinates, since the editor counts from its own corner
        // and not from the grid's.
        const TPoint local = FFilterEdit->ScreenToClient(ClientToScreen(pt));
        SendMessage(FFilterEdit->GetHandle(), WM_LBUTTONDOWN,
                    static_cast<WPARAM>(static_cast<LongInt>(Message.Keys)),
                    MAKELPARAM(local.X, local.Y));
    }
    SetMouseDownInfo(pt, time);
    return true;
}

void TCustomDBGridEh::WMLButtonDown(TWMMouse& Message)
{
    if (!FilterCellPress(Message, true))
        inherited::WMLButtonDown(Message);
}

void TCustomDBGridEh::WMRButtonDown(TWMMouse& Message)
{
    if (!FilterCellPress(Message, false))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBGridEh::WMSetCursor(TWMSetCursor& Message)
{
    if (Message.HitTest == HTCLIENT && !IsDesigning()) {
        TDBGridEhState state = FGridStateEh;
        // During a gesture the cursor follows the gesture. Only an idle grid is tested for a
        // frozen edge under the pointer.
        if (state == dgsNormal && GetState() == gsNormal) {
            Integer index = -1, pos = 0, ofs = 0;
            CalcFrozenSizingState(FLastHitPoint.X, FLastHitPoint.Y, state, index, pos, ofs);
        }
        if (state == dgsColSizing) {
            ::SetCursor(GetCursorTableEntry(crHSplit));
            Message.Result = 1;
            return;
        }
        if (FDataLink->GetActive() && !Sizing(FLastHitPoint.X, FLastHitPoint.Y) &&
            FOptions.Contains(dgMultiSelect) &&
            !CheckBeginRowMoving(FLastHitPoint.X, FLastHitPoint.Y, true)) {
            const TGridCoord cell = MouseCoord(FLastHitPoint.X, FLastHitPoint.Y);
            TDataSet* ds = FDataLink->GetDataSet();
            // The record arrow shows only where a press would select a record: beside the data
            // rows, with records present and record selection allowed.
            if (cell.X >= 0 && cell.X < FIndicatorOffset && cell.Y >= FTitleOffset &&
                !(ds->GetEof() && ds->GetBof()) && CanSelectType(gstRecordBookmarks)) {
                ::SetCursor(UseRightToLeftAlignment() ? DBGridEhLeftCursor()
                                                      : DBGridEhRightCursor());
                Message.Result = 1;
                return;
            }
            if (ColumnSelectHit(FLastHitPoint.X, FLastHitPoint.Y)) {
                ::SetCursor(DBGridEhDownCursor());
                Message.Result = 1;
                return;
            }
        }
    }
    inherited::WMSetCursor(Message);
}

void TCustomDBGridEh::WMSize(TWMSize& Message)
{
    inherited::WMSize(Message);
    // While updates are locked the size change is only noted. DoAfterSizeChanged clears the note
    // when it runs.
    if (FUpdateLock > 0)
        FSizeChangedInUpdate = true;
    else
        DoAfterSizeChanged();
    UpdateHorzExtScrollBar();
}

void TCustomDBGridEh::DoAfterSizeChanged()
{
    FSizeChangedInUpdate = false;
    // Auto-fitted column widths depend on the window's width, so the whole layout is redone.
    // Otherwise only the rows, the bar and the filter editor have to follow.
    if (FAutoFitColWidths && !IsDesigning()) {
        LayoutChanged();
        InvalidateEditor();
    } else {
        UpdateRowCount();
        UpdateScrollBar();
        UpdateFilterEdit(false);
    }
}

void TCustomDBGridEh::WMSetFocus(TWMSetFocus& Message)
{
    if (FOptions.Contains(dgRowSelect))
        InvalidateRow(TCustomGridEh::GetRow());
    inherited::WMSetFocus(Message);
    // While a filter cell is edited the grid hands the focus on to its editor.
    if (FFilterEditMode && FFilterEdit && FFilterEdit->HandleAllocated() &&
        Message.FocusedWnd != FFilterEdit->GetHandle() && FFilterEdit->CanFocus())
        FFilterEdit->SetFocus();
    // The selection's active look is switched only when it differs from the stored one, here and
    // on losing the focus.
    if (IsSelectionActive() != FSelectionActive)
        SelectionActiveChanged();
}

void TCustomDBGridEh::WMKillFocus(TWMKillFocus& Message)
{
    // Focus passing to the grid's own in-place editor does not count as leaving, so sort marks set
    // with Ctrl go on waiting. Any other loss of focus sends the notice.
    const bool toEditor = FInplaceEdit && FInplaceEdit->HandleAllocated() &&
                          Message.FocusedWnd == FInplaceEdit->GetHandle();
    if (FSortMarkingPending && !toEditor) {
        FSortMarkingPending = false;
        DoSortMarkingChanged();
    }
    if (FOptions.Contains(dgRowSelect))
        InvalidateRow(TCustomGridEh::GetRow());
    inherited::WMKillFocus(Message);
    if (IsSelectionActive() != FSelectionActive)
        SelectionActiveChanged();
}

void TCustomDBGridEh::CancelModeEh()
{
    FPendingDrag = false;
    FRightTitle = false; // else the next right release would act as a left one
    // Tracked gestures end here and leave the state normal, so the branches below see only the
    // untracked ones. For column sizing, one more draw erases the line and no width is set.
    StopTracking();
    if (FGridStateEh == dgsColSizing)
        DrawSizingLine(GetGridWidth(), GetGridHeight());
    else if (FGridStateEh == dgsRowMoving)
        EndRowMoving(-1, -1, false);
    else if (FGridStateEh != dgsNormal)
        StopTimer();
    FGridStateEh = dgsNormal;
}

void TCustomDBGridEh::WMCancelMode(TMessage& Message)
{
    inherited::WMCancelMode(Message);
    CancelModeEh();
}

void TCustomDBGridEh::CMCancelMode(TMessage& Message)
{
    inherited::CMCancelMode(Message);
    CancelModeEh();
}
