/*
 * Turns mouse input on the grid into one of a few gestures: selecting cells, sizing a line, or
 * dragging a row or column to a new place. A press decides the gesture and records it in
 * FGridState. Moves, the release and cancelling branch on that state, so it must stay set until
 * the gesture's feedback line has been erased. Sizing and dragging show xor lines that are drawn
 * in pairs, and they change sizes or order only on release. The message handlers near the end add
 * cell clicks, the sizing cursor and cancelling.
 */
#include "grid/GridsEh/CustomGrid.h"

#include "grid/GridsEh/InplaceEdit.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

// Sections: sizing hot zones and new extents; feedback lines; mouse
// down, move and up; moving lines; clicks, cursor and cancel.

namespace {

constexpr std::uintptr_t GridMouseTimer = 1;
constexpr UINT GridMouseTimerInterval = 60; // ms

// The hot zone around a line: at least 7 pixels wide.
struct TGridHotZone {
    Integer Width;
    Integer Offset;
};

TGridHotZone GridHotZone(Integer LineWidth)
{
    // A line of width 1 gets Width 7 and Offset 3. At position 100 it is then hit from 97 to 104,
    // as the caller counts both ends.
    if (LineWidth < 7)
        return {7, (7 - LineWidth) / 2};
    return {LineWidth, 0};
}

} // namespace

// ---- Sizing
// --------------------------------------------------------------------------------------

void TCustomGridEh::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                                    Integer& SizingPos, Integer& SizingOfs,
                                    TGridDrawInfoEh& FixedInfo)
{
    // Only State and Index get a value on every path. SizingPos and SizingOfs stay as the caller
    // left them unless a line is hit.
    State = gsNormal;
    Index = -1;
    TGridOptions options = FOptions;
    if (IsDesigning())
        options = options + FDesignTimeOptions;
    if (!options.Contains(goColSizing) && !options.Contains(goRowSizing))
        return;
    const bool rtl = UseRightToLeftAlignment();
    const Integer w = GetClientWidth();

    // Works along one axis in distances from the leading side, so columns and rows share it. For
    // right-to-left the caller passes w - X: with w 500 a pointer at 120 is looked up as 380.
    auto search = [&](const TGridAxisDrawInfoEh& A, Integer P, TGridState hitState) {
        const TGridHotZone hot = GridHotZone(A.LineWidth);
        auto hit = [&](Integer L, Integer cell) {
            if (L - hot.Offset <= P && P <= L - hot.Offset + hot.Width) {
                State = hitState;
                SizingPos = L;
                SizingOfs = L - P;
                Index = cell;
                return true;
            }
            return false;
        };
        // The walk starts at the first frozen line; lines of the fixed cells before it are not
        // offered for sizing.
        Integer pos = A.FrozenStart;
        for (Integer k = A.FixedCount - A.FrozenCount; k < A.FixedCount; ++k) {
            const Integer line = pos + A.GetExtent(k);
            if (line > A.DataEnd)
                break;
            if (hit(line, k))
                return;
            pos = line + A.LineWidth;
        }
        pos = A.FixedEnd;
        for (Integer i = A.FirstDataCell; i < A.CellCount; ++i) {
            const Integer line = pos + A.GetExtent(i);
            if (line > A.DataEnd)
                break;
            if (hit(line, i))
                return;
            pos = line + A.LineWidth;
        }
        // When the data reaches the limit, the limit stands in for the line of the cell cut off
        // there, normally LastFullCell + 1. Only pointers up to the limit count, so this zone is
        // one-sided.
        if (A.DataEnd == A.DataLimit && A.DataLimit - hot.Offset <= P && P <= A.DataLimit) {
            hit(A.DataLimit, A.LastFullEnd == A.FixedEnd ? A.LastFullCell : A.LastFullCell + 1);
            return;
        }
        if (A.ContraCount > 0 && A.ContraStart <= P && P <= A.DataLimit + hot.Offset) {
            State = hitState;
            SizingPos = A.DataLimit;
            SizingOfs = A.DataLimit - P;
            Index = A.CellCount;
            return;
        }
        pos = A.ContraStart + A.LineWidth;
        for (Integer i = A.CellCount; i <= A.FullCount - 2; ++i) {
            const Integer line = pos + A.GetExtent(i);
            if (line > A.PaintEnd)
                break;
            // Far-side lines belong to the cell beyond: they are anchored at the far edge.
            if (hit(line, i + 1))
                return;
            pos = line + A.LineWidth;
        }
    };

    // X is in client pixels, so the mirrored grid needs the test turned round: with w 500 and
    // FrozenStart 40 the row header lies at X above 460.
    const bool rightOfFrozen =
        rtl ? X < w - FixedInfo.Horz.FrozenStart : X > FixedInfo.Horz.FrozenStart;
    const bool leftOfFrozen =
        rtl ? X > w - FixedInfo.Horz.FrozenStart : X < FixedInfo.Horz.FrozenStart;
    if (rightOfFrozen && options.Contains(goColSizing)) {
        // Columns are sized only in the title rows above the frozen ones, rows only in the header
        // columns beside the frozen ones. A pointer exactly on FrozenStart hits neither.
        if (Y < FixedInfo.Vert.FrozenStart)
            search(FixedInfo.Horz, rtl ? w - X : X, gsColSizing);
    } else if (Y > FixedInfo.Vert.FrozenStart && options.Contains(goRowSizing) && leftOfFrozen) {
        search(FixedInfo.Vert, Y, gsRowSizing);
    }
}

bool TCustomGridEh::Sizing(Integer X, Integer Y)
{
    // True for a running gesture of any kind, so CMDesignHitTest keeps the mouse with the grid
    // until it ends.
    if (FGridState != gsNormal)
        return true;
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    TGridState state = gsNormal;
    Integer index = 0, pos = 0, ofs = 0;
    CalcSizingState(X, Y, state, index, pos, ofs, info);
    return state != gsNormal;
}

// Turns the dragged position in FSizingLine into the new extent of line FSizingIndex. Positions
// must be measured from the leading side, which is why MouseUp mirrors FSizingLine back first. The
// result is zero or negative when the line was dragged past the cell's start; the caller rejects
// such values.
Integer TCustomGridEh::ResizeLine(const TGridAxisDrawInfoEh& A)
{
    const Integer index = FSizingIndex;
    // Far-side cells keep their far edge and grow towards the data. With ContraStart 400,
    // LineWidth 1 and two cells of 50, start for the second is 399 + 51 + 51 = 501, so a line
    // dragged from 451 to 441 gives 60.
    if (index >= A.CellCount) {
        Integer start = A.ContraStart - A.LineWidth;
        for (Integer i = A.CellCount; i <= index; ++i)
            start += A.GetExtent(i) + A.LineWidth;
        return start - FSizingLine;
    }
    Integer start;
    if (index < A.FixedCount) {
        start = A.FrozenStart;
        for (Integer i = A.FixedCount - A.FrozenCount; i < index; ++i)
            start += A.GetExtent(i) + A.LineWidth;
    } else {
        // FirstDataCell is the first scrolled cell, laid out right at FixedEnd. With FixedEnd 30,
        // LineWidth 1 and a first cell of 100, the second starts at 131, and a line at 181 makes
        // it 50 wide.
        start = A.FixedEnd;
        for (Integer i = A.FirstDataCell; i < index; ++i)
            start += A.GetExtent(i) + A.LineWidth;
    }
    return FSizingLine - start;
}

// ---- Feedback lines (xor: drawn twice they vanish) ---------------------------------------------

namespace {

void GridXorLine(TCanvas* Canvas, Integer Width, TColor Color, TPoint From, TPoint To)
{
    TPen* pen = Canvas->GetPen();
    const TColor oldColor = pen->GetColor();
    const TPenStyle oldStyle = pen->GetStyle();
    const TPenMode oldMode = pen->GetMode();
    const Integer oldWidth = pen->GetWidth();
    pen->SetStyle(psDot);
    pen->SetMode(pmXor);
    pen->SetColor(Color);
    pen->SetWidth(Width);
    Canvas->MoveTo(From.X, From.Y);
    Canvas->LineTo(To.X, To.Y);
    pen->SetColor(oldColor);
    pen->SetStyle(oldStyle);
    pen->SetMode(oldMode);
    pen->SetWidth(oldWidth);
}

} // namespace

// Draws the line when absent, erases it when present, and flips FSizingLineDrawn to match. An
// erasing call needs the same FSizingLine, state and background as the call that drew the line.
void TCustomGridEh::DrawSizingLine(const TGridDrawInfoEh& DrawInfo)
{
    TCanvas* canvas = GetCanvas();
    if (FGridState == gsColSizing) {
        GridXorLine(canvas, 1, clWhite, TPoint{FSizingLine, 0},
                    TPoint{FSizingLine, DrawInfo.Vert.PaintEnd});
    } else if (FGridState == gsRowSizing) {
        if (UseRightToLeftAlignment())
            GridXorLine(canvas, 1, clWhite, TPoint{DrawInfo.Horz.ClientExtent, FSizingLine},
                        TPoint{DrawInfo.Horz.ClientExtent - DrawInfo.Horz.PaintEnd, FSizingLine});
        else
            GridXorLine(canvas, 1, clWhite, TPoint{0, FSizingLine},
                        TPoint{DrawInfo.Horz.PaintEnd, FSizingLine});
    }
    FSizingLineDrawn = !FSizingLineDrawn;
}

// Marks the gap the moved line will land in: moving row 2 to 5 marks the bottom of row 5, moving 5
// to 2 marks the top of row 2. Like DrawSizingLine it toggles, so calls go in pairs around a
// change of FMoveTo.
void TCustomGridEh::DrawMove()
{
    TCanvas* canvas = GetCanvas();
    if (FGridState == gsRowMoving) {
        const TRect r = CellRect(0, FMoveTo);
        const Integer y = FMoveFrom < FMoveTo ? r.Bottom : r.Top;
        GridXorLine(canvas, 5, clWhite, TPoint{0, y}, TPoint{GetClientWidth(), y});
    } else if (FGridState == gsColMoving) {
        const TRect r = CellRect(FMoveTo, 0);
        Integer x = FMoveFrom < FMoveTo ? r.Right : r.Left;
        if (UseRightToLeftAlignment())
            x = FMoveFrom < FMoveTo ? r.Left : r.Right;
        GridXorLine(canvas, 5, clWhite, TPoint{x, 0}, TPoint{x, GetClientHeight()});
    }
    FMoveLineDrawn = !FMoveLineDrawn;
}

// ---- Mouse down, move, up
// ------------------------------------------------------------------------

void TCustomGridEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    HideEdit();
    if (!IsDesigning() && (CanFocus() || !GetParent())) {
        SetFocus();
        // If the focus did not arrive, the press is dropped and the capture released, so no
        // gesture starts in a grid that is not active.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        DblClick();
    } else if (Button == mbLeft) {
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        // Writes straight into FGridState, so a hit on a line starts the sizing gesture here. The
        // early return also skips the cell handling and the inherited handler.
        CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingLine, FSizingGrab, info);
        if (FGridState != gsNormal) {
            if (FGridState == gsColSizing && UseRightToLeftAlignment())
                FSizingLine = GetClientWidth() - FSizingLine;
            DrawSizingLine(info);
            return;
        }
        const TGridCoord cell = CalcCoordFromPoint(X, Y, info);
        // Frozen cells count as selectable; plain fixed cells and far-side cells do not. With 3
        // fixed columns of which 2 are frozen, selection starts at column 1.
        const bool selectable = cell.X >= FFixedCols - FFrozenColCount &&
                                cell.Y >= FFixedRows - FFrozenRowCount && cell.X >= 0 &&
                                cell.Y >= 0 && cell.X < FColCount && cell.Y < FRowCount;
        if (!selectable) {
            if (FOptions.Contains(goRowMoving) && cell.X >= 0 && cell.X < FFixedCols &&
                cell.Y >= FFixedRows && cell.Y < FRowCount) {
                FMoveFrom = FMoveTo = cell.Y;
                if (BeginRowDrag(FMoveFrom, FMoveTo, TPoint{X, Y})) {
                    FGridState = gsRowMoving;
                    // Pending painting has to finish before the xor line is drawn; if it were
                    // painted over, the erasing call would make it reappear.
                    Update();
                    DrawMove();
                    SetTimer(GetHandle(), GridMouseTimer, GridMouseTimerInterval, nullptr);
                }
            } else if (FOptions.Contains(goColMoving) && cell.Y >= 0 && cell.Y < FFixedRows &&
                       cell.X >= FFixedCols && cell.X < FColCount) {
                FMoveFrom = FMoveTo = cell.X;
                if (BeginColumnDrag(FMoveFrom, FMoveTo, TPoint{X, Y})) {
                    FGridState = gsColMoving;
                    Update();
                    DrawMove();
                    SetTimer(GetHandle(), GridMouseTimer, GridMouseTimerInterval, nullptr);
                }
            }
        } else if (FOptions.Contains(goEditing)) {
            if (cell == FCurrent)
                ShowEditor();
            else {
                MoveCurrent(cell.X, cell.Y, true, true);
                UpdateEdit();
            }
            // FGridState stays normal on this path, so MouseUp raises no click; it is raised here
            // instead.
            Click();
        } else {
            FGridState = gsSelecting;
            SetTimer(GetHandle(), GridMouseTimer, GridMouseTimerInterval, nullptr);
            if (Shift.Contains(ssShift))
                MoveAnchor(cell);
            else
                MoveCurrent(cell.X, cell.Y, true, true);
        }
    }
    try {
        inherited::MouseDown(Button, Shift, X, Y);
    } catch (...) {
        if (FMoveLineDrawn)
            DrawMove();
    }
}

void TCustomGridEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    switch (FGridState) {
    case gsRowSizing:
    case gsColSizing:
        // Erase at the old place, move, draw at the new: each xor call has to see the FSizingLine
        // it belongs to.
        DrawSizingLine(info);
        // The grab offset keeps the line at its distance from the pointer. A row line at 200
        // grabbed at 203 gives -3, and a pointer at 253 then puts it at 250.
        FSizingLine = (FGridState == gsRowSizing ? Y : X) + FSizingGrab;
        DrawSizingLine(info);
        break;
    case gsSelecting:
    case gsRowMoving:
    case gsColMoving: {
        const TGridCoord cell = CalcCoordFromPoint(X, Y, info);
        // One cell beyond the last full one is accepted, because it may be partly visible; the cap
        // at FColCount - 1 keeps far-side cells out.
        const bool inX = cell.X >= FFixedCols - FFrozenColCount &&
                         cell.X <= std::min(info.Horz.LastFullCell + 1, FColCount - 1);
        const bool inY = cell.Y >= FFixedRows - FFrozenRowCount &&
                         cell.Y <= std::min(info.Vert.LastFullCell + 1, FRowCount - 1);
        if (FGridState == gsRowMoving)
            MoveAndScroll(Y, inY ? cell.Y : -1, info, info.Vert, SB_VERT, TPoint{X, Y});
        else if (FGridState == gsColMoving)
            MoveAndScroll(X, inX ? cell.X : -1, info, info.Horz, SB_HORZ, TPoint{X, Y});
        else if (inX && inY && !(cell == FAnchor))
            MoveAnchor(cell);
        break;
    }
    default:
        break;
    }
    inherited::MouseMove(Shift, X, Y);
}

// Moves the drop target of a drag and scrolls by one line when the pointer leaves the scrolled
// area. Axis must be the matching part of DrawInfo, since recalculating DrawInfo after a scroll is
// what refreshes the limits read here.
void TCustomGridEh::MoveAndScroll(Integer Mouse, Integer CellHit, TGridDrawInfoEh& DrawInfo,
                                  TGridAxisDrawInfoEh& Axis, Integer ScrollBar,
                                  const TPoint& MousePt)
{
    if (ScrollBar == SB_HORZ && UseRightToLeftAlignment())
        Mouse = GetClientWidth() - Mouse;
    if (CellHit == FMoveTo)
        return;
    if (FMoveTo == Axis.FixedCount && Mouse < Axis.FixedEnd)
        return;
    if (FMoveTo == Axis.CellCount - 1 && Mouse > Axis.DataEnd)
        return;
    // Erased before any scroll or repaint, since an xor on changed pixels would leave traces.
    DrawMove();
    Integer target = CellHit;
    const bool isRows = ScrollBar == SB_VERT;
    if (Mouse < Axis.FixedEnd) {
        if (FMoveTo > Axis.FixedCount) {
            ModifyScrollBar(static_cast<Cardinal>(ScrollBar), SB_LINEUP, 0, false);
            Update();
            CalcDrawInfo(DrawInfo);
        }
        target = isRows ? DrawInfo.Vert.FirstDataCell : DrawInfo.Horz.FirstDataCell;
    } else if (Mouse >= Axis.LastFullEnd) {
        // Scrolling takes two events: with LastFullCell 8 the first one makes 8 the target, the
        // next finds it there and scrolls so that 9 can follow.
        if (FMoveTo == Axis.LastFullCell && FMoveTo < Axis.CellCount - 1) {
            ModifyScrollBar(static_cast<Cardinal>(ScrollBar), SB_LINEDOWN, 0, false);
            Update();
            CalcDrawInfo(DrawInfo);
        }
        target = isRows ? DrawInfo.Vert.LastFullCell : DrawInfo.Horz.LastFullCell;
    } else if (target < 0) {
        target = FMoveTo;
    }
    Integer from = FMoveFrom;
    const bool agree = FGridState == gsColMoving ? CheckColumnDrag(from, target, MousePt)
                                                 : CheckRowDrag(from, target, MousePt);
    if (agree)
        FMoveTo = target;
    DrawMove();
}

void TCustomGridEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TPoint point{X, Y};
    switch (FGridState) {
    case gsSelecting:
        MouseMove(Shift, X, Y);
        KillTimer(GetHandle(), GridMouseTimer);
        UpdateEdit();
        Click();
        break;
    case gsRowSizing:
    case gsColSizing: {
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        // Erases the line. This must come before FGridState is reset and FSizingLine is mirrored,
        // because the drawing depends on both.
        DrawSizingLine(info);
        if (FGridState == gsColSizing && UseRightToLeftAlignment())
            FSizingLine = GetClientWidth() - FSizingLine;
        const bool cols = FGridState == gsColSizing;
        const Integer extent = ResizeLine(cols ? info.Horz : info.Vert);
        FGridState = gsNormal;
        // Extents of 1 or less, including negative ones, are dropped and the line keeps its size.
        if (extent > 1) {
            if (cols)
                SetColWidths(FSizingIndex, extent);
            else
                SetRowHeights(FSizingIndex, extent);
            UpdateDesigner();
        }
        break;
    }
    case gsRowMoving:
    case gsColMoving: {
        DrawMove();
        KillTimer(GetHandle(), GridMouseTimer);
        const bool rows = FGridState == gsRowMoving;
        // Back to normal before the hooks and the move run, so code they call does not find a drag
        // in progress.
        FGridState = gsNormal;
        const bool agree =
            rows ? EndRowDrag(FMoveFrom, FMoveTo, point) : EndColumnDrag(FMoveFrom, FMoveTo, point);
        if (agree && FMoveFrom != FMoveTo) {
            if (rows)
                MoveRow(FMoveFrom, FMoveTo);
            else
                MoveColumn(FMoveFrom, FMoveTo);
            UpdateDesigner();
        }
        UpdateEdit();
        break;
    }
    default:
        UpdateEdit();
        break;
    }
    FGridState = gsNormal;
    inherited::MouseUp(Button, Shift, X, Y);
}

// ---- Moving lines
// ---------------------------------------------------------------------------------

void TCustomGridEh::MoveAdjust(Integer& CellPos, Integer FromIndex, Integer ToIndex)
{
    // Renumbers one index after a move. From 2 to 5: 2 becomes 5, while 3, 4 and 5 drop by one and
    // 6 stays. From 5 to 2: 5 becomes 2, while 2, 3 and 4 rise by one.
    const Integer lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    if (CellPos == FromIndex)
        CellPos = ToIndex;
    else if (CellPos >= lo && CellPos <= hi)
        CellPos += FromIndex < ToIndex ? -1 : 1;
}

namespace {

// The entry of line i sits at i + 1, and element 0 is not moved. Moving 1 to 3 saves element 2,
// copies 3 to 2 and 4 to 3, and stores the saved value in element 4. Copying starts at the gap, so
// no entry is overwritten before it has been read. An empty array or an index past its end changes
// nothing.
void GridMoveExtent(TExtentArray& Extents, Integer From, Integer To)
{
    if (Extents.empty() || From + 1 >= Integer(Extents.size()) || To + 1 >= Integer(Extents.size()))
        return;
    const Integer value = Extents[static_cast<std::size_t>(From) + 1];
    if (From < To)
        for (Integer i = From; i < To; ++i)
            Extents[static_cast<std::size_t>(i) + 1] = Extents[static_cast<std::size_t>(i) + 2];
    else
        for (Integer i = From; i > To; --i)
            Extents[static_cast<std::size_t>(i) + 1] = Extents[static_cast<std::size_t>(i)];
    Extents[static_cast<std::size_t>(To) + 1] = value;
}

} // namespace

// Moves stored widths and tab stops along with the column and renumbers the current cell, anchor
// and editor column so that they stay on the same column. This is done before ColumnMoved is
// called, which thus runs with the new numbering.
void TCustomGridEh::MoveColumn(Integer FromIndex, Integer ToIndex)
{
    if (FromIndex == ToIndex)
        return;
    const bool stored = !FColWidths.empty();
    if (stored) {
        GridMoveExtent(FColWidths, FromIndex, ToIndex);
        GridMoveExtent(FTabStops, FromIndex, ToIndex);
    }
    MoveAdjust(FCurrent.X, FromIndex, ToIndex);
    MoveAdjust(FAnchor.X, FromIndex, ToIndex);
    MoveAdjust(FEditorCol, FromIndex, ToIndex);
    if (HandleAllocated()) {
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        InvalidateGridRect(TGridRect{std::min(FromIndex, ToIndex), 0, std::max(FromIndex, ToIndex),
                                     info.Vert.LastFullCell - GetTopRow() + 1});
    }
    ColumnMoved(FromIndex, ToIndex);
    if (stored)
        ColWidthsChanged();
    UpdateEdit();
}

// Does for rows what MoveColumn does for columns, with no tab stops to shift.
void TCustomGridEh::MoveRow(Integer FromIndex, Integer ToIndex)
{
    if (FromIndex == ToIndex)
        return;
    const bool stored = !FRowHeights.empty();
    if (stored)
        GridMoveExtent(FRowHeights, FromIndex, ToIndex);
    MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
    MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
    MoveAdjust(FEditorRow, FromIndex, ToIndex);
    if (HandleAllocated()) {
        TGridDrawInfoEh info;
        CalcDrawInfo(info);
        InvalidateGridRect(TGridRect{0, std::min(FromIndex, ToIndex),
                                     info.Horz.LastFullCell - GetLeftCol() + 1,
                                     std::max(FromIndex, ToIndex)});
    }
    RowMoved(FromIndex, ToIndex);
    if (stored)
        RowHeightsChanged();
    UpdateEdit();
}

// ---- Clicks, cursor, cancel ---------------------------------------------------------------------

bool TCustomGridEh::CheckCellMouseClick(TWMMouse& Message)
{
    // Negative positions can occur while the mouse is captured and the pointer is left of or above
    // the window.
    return FGridState == gsNormal && Message.XPos >= 0 && Message.YPos >= 0;
}

void TCustomGridEh::CellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                   Integer X, Integer Y)
{
    if (OnCellMouseClick)
        OnCellMouseClick(this, Cell, Button, Shift, X, Y);
    else
        DefaultCellMouseClick(Cell, Button, Shift, X, Y);
}

void TCustomGridEh::WMLButtonDown(TWMMouse& Message)
{
    inherited::WMLButtonDown(Message);
    if (FInplaceEdit)
        FInplaceEdit->SetClickTime(GetMessageTime());
    // Read after the inherited handler, which may have changed the view; WMLButtonUp compares its
    // cell with this one.
    FMouseDownCell = MouseCoord(Message.XPos, Message.YPos);
}

void TCustomGridEh::WMLButtonUp(TWMMouse& Message)
{
    // Asked before the inherited handler, because MouseUp sets FGridState to normal and the end of
    // a drag would then pass for a click.
    const bool mayClick = CheckCellMouseClick(Message);
    const Integer x = Message.XPos, y = Message.YPos;
    const LongInt keys = Message.Keys;
    inherited::WMLButtonUp(Message);
    if (!mayClick)
        return;
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0 || cell.Y < 0 || !(cell == FMouseDownCell))
        return;
    TShiftState shift;
    if (keys & MK_SHIFT)
        shift.Include(ssShift);
    if (keys & MK_CONTROL)
        shift.Include(ssCtrl);
    const TRect r = CellRect(cell.X, cell.Y);
    CellMouseClick(cell, mbLeft, shift, x - r.Left, y - r.Top);
}

void TCustomGridEh::WMNCHitTest(TWMNCHitTest& Message)
{
    DefWndProc(Message);
    // WM_SETCURSOR carries no position, so the point is kept here, in client pixels, for
    // WMSetCursor.
    FLastHitPoint = ScreenToClient(TPoint{Message.XPos, Message.YPos});
}

void TCustomGridEh::WMSetCursor(TWMSetCursor& Message)
{
    if (Message.HitTest == HTCLIENT) {
        // A local copy lets the test choose the sizing cursor without starting a gesture; during a
        // drag the real state decides.
        TGridState state = FGridState;
        if (state == gsNormal) {
            TGridDrawInfoEh info;
            CalcDrawInfo(info);
            Integer index = 0, pos = 0, ofs = 0;
            CalcSizingState(FLastHitPoint.X, FLastHitPoint.Y, state, index, pos, ofs, info);
        }
        if (state == gsRowSizing || state == gsColSizing) {
            const TCursor cursor = state == gsRowSizing ? crVSplit : crHSplit;
            ::SetCursor(GetCursorTableEntry(cursor));
            Message.Result = 1;
            return;
        }
    }
    inherited::WMSetCursor(Message);
}

// Ends a gesture without applying it. The drawn flags tell whether a feedback line is on screen,
// as one call too many would draw it instead. FGridState is reset last because the drawing
// branches on it, and also when something throws.
void TCustomGridEh::CancelMode()
{
    try {
        switch (FGridState) {
        case gsSelecting:
            KillTimer(GetHandle(), GridMouseTimer);
            break;
        case gsRowSizing:
        case gsColSizing:
            if (FSizingLineDrawn) {
                TGridDrawInfoEh info;
                CalcDrawInfo(info);
                DrawSizingLine(info);
            }
            break;
        case gsRowMoving:
        case gsColMoving:
            if (FMoveLineDrawn)
                DrawMove();
            KillTimer(GetHandle(), GridMouseTimer);
            break;
        default:
            break;
        }
    } catch (...) {
        FGridState = gsNormal;
        throw;
    }
    FGridState = gsNormal;
}

void TCustomGridEh::WMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    CancelMode();
}

void TCustomGridEh::CMCancelMode(TMessage& Message)
{
    if (FInplaceEdit)
        FInplaceEdit->WndProc(Message);
    STATION_INHERITED_MESSAGE(Message);
    CancelMode();
}

void TCustomGridEh::CMDesignHitTest(TMessage& Message)
{
    // Non-zero asks the designer to leave the mouse to the control, here over a sizing line or
    // during a gesture.
    Message.Result = Sizing(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)) ? -1 : 0;
}

void TCustomGridEh::UpdateDesigner()
{
    // No form designer runs in this system: there is nobody to tell.
}
