// The plain grid's current cell, scrolling, keys, mouse and in-place editor.

#include "platform/controls/Grids.h"

#include "platform/controls/Cursors.h"
#include "platform/controls/Grids/GridEditor_p.h"
#include "platform/controls/WinUser.h"

#include <algorithm>

// ---- Current cell and selection --------------------------------------------------------------

TGridRect TCustomGrid::GetSelection() const
{
    // The anchor may lie on any side of the current cell, so the corners are sorted: anchor (3, 4)
    // and current cell (1, 2) give left 1, top 2, right 3, bottom 4.
    return TGridRect{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
                     std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
}

// SelectCell is asked about the top left cell alone, and a refusal leaves everything unchanged.
// That cell becomes the current one and the opposite corner the anchor, after the editor has
// written its text for the old cell.
void TCustomGrid::SetSelection(TGridRect Value)
{
    const TGridRect old = GetSelection();
    if (!SelectCell(Value.Left, Value.Top))
        return;
    HideEditor();
    FCurrent = TGridCoord{Value.Left, Value.Top};
    FAnchor = TGridCoord{Value.Right, Value.Bottom};
    ScrollIntoView(FCurrent);
    InvalidateSelectionChange(old);
}

void TCustomGrid::SetCol(Integer Value)
{
    // Setting the present column again does nothing, so SelectCell is not asked. A real move ends
    // in MoveColRow, which throws for a column outside the grid.
    if (Value != FCurrent.X)
        FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(Integer Value)
{
    if (Value != FCurrent.Y)
        FocusCell(FCurrent.X, Value, true);
}

void TCustomGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
    MoveColRow(ACol, ARow, MoveAnchor, true);
}

// SelectCell decides; leaving the cell closes the editor first, so the
// editor's text reaches SetEditText for the cell it was loaded for.
void TCustomGrid::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    // Only the bounds of the grid are checked, before SelectCell is asked. Fixed cells pass, so
    // keys and mouse keep out of the fixed band themselves before they call.
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range");
    if (!SelectCell(ACol, ARow))
        return;
    // Taken before any field changes, since the repaint at the end needs the old area as well as
    // the new one.
    const TGridRect old = GetSelection();
    if (ACol != FCurrent.X || ARow != FCurrent.Y)
        HideEditor();
    FCurrent = TGridCoord{ACol, ARow};
    // Without goRangeSelect the anchor always follows, which keeps the selection to one cell even
    // when the caller asked to extend it.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect))
        FAnchor = FCurrent;
    // The selection is spread over the row whichever column was asked for: with 5 columns, one of
    // them fixed, a move to (3, 2) puts the current cell at (1, 2) and the anchor in column 4.
    if (FOptions.Contains(goRowSelect)) {
        FAnchor.X = FColCount - 1;
        FCurrent.X = FFixedCols;
    }
    if (Show)
        ScrollIntoView(FCurrent);
    InvalidateSelectionChange(old);
    // The editor opens last, when the current cell is final and scrolled into view, because it is
    // loaded from that cell and placed over it.
    if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing))
        ShowEditor();
}

void TCustomGrid::InvalidateSelectionChange(const TGridRect& Old)
{
    // If the selected area is the same as before, repainting the current cell is enough. Otherwise
    // both areas are repainted: the old one to lose its highlight, the new one to gain it.
    const TGridRect now = GetSelection();
    if (Old == now) {
        InvalidateCell(FCurrent.X, FCurrent.Y);
        return;
    }
    InvalidateGridRect(Old);
    InvalidateGridRect(now);
}

// ---- Scrolling -----------------------------------------------------------------------------

void TCustomGrid::SetLeftCol(Integer Value)
{
    // An out of range column is not an error here: MoveTopLeft clamps it to the nearest possible
    // first column.
    MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(Integer Value)
{
    MoveTopLeft(FTopLeft.X, Value);
}

void TCustomGrid::ClampTopLeft()
{
    // The upper bound is the first column at which the last one is shown whole, so scrolling stops
    // there and leaves no empty space behind the last column when the columns overflow the window.
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxTopLeft(true)));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopLeft(false)));
}

// Callers pass raw targets such as one line before the first. The clamped result is compared with
// the old position, so a scroll against the end causes no repaint and no OnTopLeftChanged.
void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop)
{
    const TGridCoord old = FTopLeft;
    FTopLeft = TGridCoord{ALeft, ATop};
    ClampTopLeft();
    if (FTopLeft == old)
        return;
    UpdateEdit();
    if (!ScrollRows(old))
        Invalidate();
    UpdateScrollRange();
    TopLeftChanged();
}

// A move of the first row alone, by less than a page, moves the pixels of
// the rows and repaints only the rows it uncovers. A window with paint
// still pending repaints whole: its update region does not move.
bool TCustomGrid::ScrollRows(TGridCoord OldTopLeft)
{
    // Refuses when there is no window, when columns moved too, or when the editor is open, since
    // it is a window of its own over the cells. The caller then invalidates the whole grid.
    if (!HandleAllocated() || OldTopLeft.X != FTopLeft.X || EditorShowing() ||
        GetUpdateRect(GetHandle(), nullptr, FALSE))
        return false;
    const TAxisInfo v = CalcAxis(false);
    const Integer from = std::min(OldTopLeft.Y, FTopLeft.Y);
    const Integer to = std::max(OldTopLeft.Y, FTopLeft.Y);
    // The distance is the height of the rows between the two first rows. Going from row 2 to row 4
    // with rows of 24 plus a 1 pixel line gives 50, and the picture moves up by 50.
    Integer delta = 0;
    for (Integer i = from; i < to; ++i)
        delta += GetRowHeights(i) + v.LineWidth;
    // The fixed rows stay out of the moved area. The fixed columns are in it, as their cells
    // travel with their rows.
    const RECT area{0, v.FixedEnd, ClientExtent(true), ClientExtent(false)};
    // After a move by the full height or more, no pixel on show could be reused.
    if (delta >= area.Bottom - area.Top)
        return false;
    const Integer dy = FTopLeft.Y > OldTopLeft.Y ? -delta : delta;
    // The area serves both as scroll and as clip rectangle, so nothing is drawn over the fixed
    // rows. SW_INVALIDATE adds the uncovered strip to the update region, and the next paint fills
    // it.
    ScrollWindowEx(GetHandle(), 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    return true;
}

void TCustomGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// The smallest move that shows the cell whole (as much as fits).
void TCustomGrid::ScrollIntoView(TGridCoord Cell)
{
    auto first = [&](bool Horz, Integer Index) {
        const Integer fixed = Horz ? FFixedCols : FFixedRows;
        const Integer top = Horz ? FTopLeft.X : FTopLeft.Y;
        // Fixed cells are never scrolled, so the view stays. A line before the view becomes its
        // first; one already shown whole changes nothing.
        if (Index < fixed)
            return top;
        if (Index < top)
            return Index;
        const TAxisInfo info = CalcAxis(Horz);
        if (Index <= info.LastFullCell)
            return top;
        Integer room = ClientExtent(Horz) - info.FixedEnd;
        Integer result = Index;
        // The line lies beyond the far edge: going back from it, as many lines as fit are kept
        // before it, so it ends up last in view. With room for 135 pixels and columns of 65,
        // column 4 makes column 3 the first. A line larger than the room becomes the first itself.
        for (Integer i = Index; i >= fixed; --i) {
            room -= Extent(Horz, i) + info.LineWidth;
            if (room < 0)
                break;
            result = i;
        }
        return result;
    };
    // Both axes go into one call, so a diagonal move causes one repaint and one OnTopLeftChanged.
    MoveTopLeft(first(true, Cell.X), first(false, Cell.Y));
}

// A bar's range counts the scrollable lines; its page the lines that fit at
// the end, so the last position shows the last line whole.
void TCustomGrid::UpdateScrollRange()
{
    if (!HandleAllocated() || FScrollBars == ssNone)
        return;
    auto update = [&](bool Horz) {
        const Integer fixed = Horz ? FFixedCols : FFixedRows;
        const Integer count = Horz ? FColCount : FRowCount;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // Example: 5 columns, one fixed, and 3 as the last possible first column. The range is 0
        // to 3 and the page 5 - 3 = 2, so Windows lets the thumb go up to 3 - 2 + 1 = 2, which is
        // column 3 once the fixed count is added back.
        info.nMax = std::max<Integer>(count - fixed - 1, 0);
        info.nPage = static_cast<UINT>(std::max<Integer>(count - MaxTopLeft(Horz), 1));
        info.nPos = (Horz ? FTopLeft.X : FTopLeft.Y) - fixed;
        SetScrollInfo(GetHandle(), Horz ? SB_HORZ : SB_VERT, &info, TRUE);
    };
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        update(true);
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        update(false);
}

// Turns a scroll code into a new first line for one axis. The horizontal codes have the same
// values as the vertical ones, so one switch serves both. Targets may overshoot, as MoveTopLeft
// clamps them; SB_BOTTOM relies on that by naming the line after the last.
void TCustomGrid::ScrollBarMessage(bool Horz, Integer Code, Integer Pos)
{
    const Integer fixed = Horz ? FFixedCols : FFixedRows;
    const Integer top = Horz ? FTopLeft.X : FTopLeft.Y;
    const Integer page = std::max<Integer>(Horz ? GetVisibleColCount() : GetVisibleRowCount(), 1);
    Integer next = top;
    switch (Code) {
    case SB_LINEUP: next = top - 1; break;
    case SB_LINEDOWN: next = top + 1; break;
    case SB_PAGEUP: next = top - page; break;
    case SB_PAGEDOWN: next = top + page; break;
    case SB_TOP: next = fixed; break;
    case SB_BOTTOM: next = Horz ? FColCount : FRowCount; break;
    case SB_THUMBTRACK: {
        // The message's position has 16 bits; the bar's track position all.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(GetHandle(), Horz ? SB_HORZ : SB_VERT, &info);
        // Remembered even when the grid does not follow the thumb, because the release below takes
        // its position from here.
        FThumbPos = info.nTrackPos;
        // Without thumb tracking the grid follows when the thumb is let go.
        if (!FOptions.Contains(goThumbTracking))
            return;
        next = fixed + FThumbPos;
        break;
    }
    case SB_THUMBPOSITION:
        // The tracked position has the full range and is preferred; the message's own is used when
        // no tracking came before. Resetting it to -1 keeps an old drag from deciding a later
        // release.
        next = fixed + (FThumbPos >= 0 ? FThumbPos : Pos);
        FThumbPos = -1;
        break;
    default: return;
    }
    if (Horz)
        MoveTopLeft(next, FTopLeft.Y);
    else
        MoveTopLeft(FTopLeft.X, next);
}

void TCustomGrid::WMHScroll(TWMScroll& Message)
{
    ScrollBarMessage(true, Message.ScrollCode, Message.Pos);
}

void TCustomGrid::WMVScroll(TWMScroll& Message)
{
    ScrollBarMessage(false, Message.ScrollCode, Message.Pos);
}

void TCustomGrid::WMSize(TWMSize& Message)
{
    inherited::WMSize(Message);
    // A larger window can hold more lines, so the last possible first line moves back. With one
    // fixed column and 5 columns of 65, growing from 200 to 265 pixels lowers it from 3 to 2, and
    // a view at 3 follows.
    ClampTopLeft();
    UpdateScrollRange();
    UpdateEdit();
}

// The wheel moves the current cell by a row, and the view follows only as needed. The row check
// keeps MoveColRow from throwing at the end, where the wheel still counts as handled.
bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (!inherited::DoMouseWheelDown(Shift, MousePos) && FCurrent.Y < FRowCount - 1)
        FocusCell(FCurrent.X, FCurrent.Y + 1, true);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!inherited::DoMouseWheelUp(Shift, MousePos) && FCurrent.Y > FFixedRows)
        FocusCell(FCurrent.X, FCurrent.Y - 1, true);
    return true;
}

// ---- Keys ----------------------------------------------------------------------------------
//   arrows        one cell (Left/Right scroll with goRowSelect)
//   Page keys     a page of rows;  Home/End the first/last column (Ctrl: cell)
//   Tab           next cell, wrapping rows (goTabs; Shift: back)
//   F2            opens the editor;  Esc cancels it;  Enter toggles it
//   Shift         extends the selection (goRangeSelect)

void TCustomGrid::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Asks the dialog handling to leave the arrow keys to the grid. With goRowSelect nothing more
    // is claimed, so Tab goes on moving between controls even if goTabs is set.
    Message.Result = DLGC_WANTARROWS;
    if (FOptions.Contains(goRowSelect))
        return;
    if (FOptions.Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing))
        Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift)
{
    // Runs first, so a key handler can take the key by setting it to 0.
    inherited::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool rowSelect = FOptions.Contains(goRowSelect);
    const Integer page = std::max<Integer>(GetVisibleRowCount(), 1);
    TGridCoord next = FCurrent;
    switch (Key) {
    case VK_UP: --next.Y; break;
    case VK_DOWN: ++next.Y; break;
    case VK_LEFT:
        if (rowSelect) {
            MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y);
            return;
        }
        --next.X;
        break;
    case VK_RIGHT:
        if (rowSelect) {
            MoveTopLeft(FTopLeft.X + 1, FTopLeft.Y);
            return;
        }
        ++next.X;
        break;
    case VK_PRIOR: next.Y -= page; break;
    case VK_NEXT: next.Y += page; break;
    case VK_HOME:
        next.X = FFixedCols;
        if (ctrl)
            next.Y = FFixedRows;
        break;
    case VK_END:
        next.X = FColCount - 1;
        if (ctrl)
            next.Y = FRowCount - 1;
        break;
    case VK_TAB:
        if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt))
            return;
        // The next cell SelectCell allows, row by row.
        for (Integer steps = FColCount * FRowCount; steps > 0; --steps) {
            // Steps over the row ends: with 5 columns, one fixed, Tab in column 4 goes to column 1
            // of the next row, and Shift+Tab in column 1 to column 4 of the row above.
            next.X += Shift.Contains(ssShift) ? -1 : 1;
            if (next.X >= FColCount) {
                next.X = FFixedCols;
                ++next.Y;
            } else if (next.X < FFixedCols) {
                next.X = FColCount - 1;
                --next.Y;
            }
            // Tab past the last cell, or back past the first, leaves the current cell alone and
            // the key unhandled.
            if (next.Y < FFixedRows || next.Y >= FRowCount)
                return;
            if (SelectCell(next.X, next.Y))
                break;
        }
        FocusCell(next.X, next.Y, true);
        Key = 0;
        return;
    case VK_F2:
        SetEditorMode(true);
        return;
    case VK_ESCAPE:
        if (EditorShowing()) {
            // Changes were written through while typing, so a cancel must write too: the loaded
            // text is put back, and HideEditor then sends it to SetEditText.
            FInplaceEdit->Load(FInplaceEdit->GetLoadedText());
            HideEditor();
            Key = 0;
        }
        return;
    default: return;
    }
    // Page and arrow keys may have overshot: from row 3 of 5 a page of 4 gives 7, which becomes 4.
    // The clamp also keeps the keys out of the fixed band. If no move is left, SelectCell is not
    // asked.
    next.X = std::clamp(next.X, FFixedCols, FColCount - 1);
    next.Y = std::clamp(next.Y, FFixedRows, FRowCount - 1);
    if (next == FCurrent)
        return;
    const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
    MoveColRow(next.X, next.Y, !extend, true);
}

void TCustomGrid::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    if (Key == '\0' || !FOptions.Contains(goEditing))
        return;
    if (Key == '\r') {
        // Enter opens or closes the editor, except with goAlwaysShowEditor, where it stays open.
        // The key is used up either way.
        if (!FOptions.Contains(goAlwaysShowEditor))
            SetEditorMode(!FEditorMode);
        Key = '\0';
        return;
    }
    // The cast matters for characters above 127: where Char is signed, byte 0xE9 would be -23 and
    // pass for a control character.
    if (static_cast<unsigned char>(Key) < ' ' || EditorShowing() || !CanEditShow())
        return;
    // Typing opens the editor and the key goes on into it.
    ShowEditor();
    // Opening may have been refused, so the state is checked again. Load has selected the whole
    // text, so the character sent here replaces it.
    if (EditorShowing()) {
        SendMessage(FInplaceEdit->GetHandle(), WM_CHAR, static_cast<unsigned char>(Key), 0);
        Key = '\0';
    }
}

// ---- Mouse ---------------------------------------------------------------------------------
// Within 3 pixels of a line in the fixed band a press sizes that line
// (goColSizing along the title rows, goRowSizing along the fixed columns).

bool TCustomGrid::SizingHit(Integer X, Integer Y, TGridState& State, Integer& Index,
                            Integer& Pos) const
{
    // Finds the line whose size a press at this point would change. MouseDown and WMSetCursor both
    // ask here, so the pointer shape matches what a press does. Index and Pos are written only on
    // a hit.
    const TAxisInfo h = CalcAxis(true), v = CalcAxis(false);
    auto near = [&](bool Horz, Integer P) {
        const Integer fixed = Horz ? FFixedCols : FFixedRows;
        const Integer count = Horz ? FColCount : FRowCount;
        const TAxisInfo& info = Horz ? h : v;
        auto test = [&](Integer i) {
            const Integer start = LinePos(Horz, i);
            if (start < 0)
                return false;
            // The target is the middle of the grid line after the cell. For column 0 with 64
            // pixels and a 1 pixel line it is 64, so pixels 61 to 67 hit. Where two lines are in
            // reach, the first one tested wins.
            const Integer edge = start + Extent(Horz, i) + info.LineWidth / 2;
            if (P < edge - 3 || P > edge + 3)
                return false;
            Index = i;
            Pos = start;
            return true;
        };
        for (Integer i = 0; i < fixed; ++i)
            if (test(i))
                return true;
        for (Integer i = Horz ? FTopLeft.X : FTopLeft.Y; i <= info.LastFullCell && i < count; ++i)
            if (test(i))
                return true;
        return false;
    };
    if (FOptions.Contains(goColSizing) && Y < v.FixedEnd && near(true, X)) {
        State = gsColSizing;
        return true;
    }
    if (FOptions.Contains(goRowSizing) && X < h.FixedEnd && near(false, Y)) {
        State = gsRowSizing;
        return true;
    }
    return false;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Noted before SetFocus changes it: the click that brings the focus to the grid must not count
    // as a second click on the current cell. Focus in the editor counts as focus in the grid.
    const bool wasFocused = Focused() || (FInplaceEdit && FInplaceEdit->Focused());
    if (!wasFocused && CanFocus())
        SetFocus();
    if (Button == mbLeft && !Shift.Contains(ssDouble)) {
        TGridState sizing = gsNormal;
        if (SizingHit(X, Y, sizing, FSizingIndex, FSizingPos)) {
            FGridState = sizing;
        } else {
            const TGridCoord cell = MouseCoord(X, Y);
            FPressCell = cell;
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                // Must be decided before MoveColRow, which makes the pressed cell the current one;
                // afterwards a first click would look like a second one.
                FPressWasCurrent = wasFocused && cell == FCurrent;
                const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
                MoveColRow(cell.X, cell.Y, !extend, true);
                // Leaving the cell may have shown a box (a refused edit, a
                // handler's message): it took the capture, and the release
                // went to the box. Only a press still held starts a drag.
                if (FOptions.Contains(goRangeSelect) && !FOptions.Contains(goRowSelect) &&
                    GetMouseCapture())
                    FGridState = gsSelecting;
            }
        }
    }
    inherited::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // A drag lasts while its button is down: a release this grid never
    // heard of ends it here, as a cancel does.
    if (FGridState != gsNormal && !Shift.Contains(ssLeft))
        FGridState = gsNormal;
    switch (FGridState) {
    case gsSelecting: {
        const TGridCoord cell = MouseCoord(X, Y);
        // The anchor stays, so the selection grows towards the pointer. Fixed cells and points
        // outside the cells are ignored, and a move within the same cell does not ask SelectCell
        // again.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent))
            MoveColRow(cell.X, cell.Y, false, true);
        break;
    }
    // The new width is the distance from the column's start: with the start at 65, a pointer at
    // 165 gives 100. Left of the start it stays at 0.
    case gsColSizing: SetColWidths(FSizingIndex, std::max<Integer>(X - FSizingPos, 0)); break;
    case gsRowSizing: SetRowHeights(FSizingIndex, std::max<Integer>(Y - FSizingPos, 0)); break;
    default: break;
    }
    inherited::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The state is reset before the work below, so whatever that work calls finds the drag already
    // over.
    const TGridState state = FGridState;
    FGridState = gsNormal;
    if (state == gsColSizing)
        SetColWidths(FSizingIndex, std::max<Integer>(X - FSizingPos, 0));
    else if (state == gsRowSizing)
        SetRowHeights(FSizingIndex, std::max<Integer>(Y - FSizingPos, 0));
    else if (Button == mbLeft && FPressWasCurrent && MouseCoord(X, Y) == FCurrent)
        ShowEditor(); // a second click on the current cell edits it
    FPressWasCurrent = false;
    inherited::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::WMSetCursor(TWMSetCursor& Message)
{
    // The message carries no position, so the pointer is asked for and converted to client
    // coordinates.
    if (Message.HitTest == HTCLIENT && HandleAllocated()) {
        POINT p{};
        GetCursorPos(&p);
        ::ScreenToClient(GetHandle(), &p);
        // A drag in progress keeps its shape even when the pointer has left the line. The hit test
        // fills local variables, as FSizingIndex and FSizingPos belong to the drag.
        TGridState state = FGridState;
        Integer index = 0, pos = 0;
        if (state == gsNormal)
            SizingHit(p.X, p.Y, state, index, pos);
        if (state == gsColSizing || state == gsRowSizing) {
            ::SetCursor(GetCursorTableEntry(state == gsColSizing ? crHSplit : crVSplit));
            // A nonzero result tells Windows the pointer shape is settled.
            Message.Result = 1;
            return;
        }
    }
    inherited::WMSetCursor(Message);
}

void TCustomGrid::WMCancelMode(TWMCancelMode& Message)
{
    FGridState = gsNormal;
    inherited::WMCancelMode(Message);
}

void TCustomGrid::WMSetFocus(TWMSetFocus& Message)
{
    inherited::WMSetFocus(Message);
    // The focus rectangle depends on the focus, so the current cell is repainted on gaining it and
    // again on losing it.
    InvalidateCell(FCurrent.X, FCurrent.Y);
    if (EditorShowing())
        FInplaceEdit->SetFocus();
}

void TCustomGrid::WMKillFocus(TWMKillFocus& Message)
{
    inherited::WMKillFocus(Message);
    InvalidateCell(FCurrent.X, FCurrent.Y);
}

// ---- The editor ----------------------------------------------------------------------------

bool TCustomGrid::CanEditShow()
{
    // The current cell can lie in the fixed band when it was set from code, so that is checked
    // too. A handle is needed because the editor is a child window.
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) &&
           !GetComponentState().Contains(csDesigning) && HandleAllocated() &&
           FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows;
}

TCustomEdit* TCustomGrid::GetInplaceEditor() const
{
    return FInplaceEdit;
}

bool TCustomGrid::EditorShowing() const
{
    // Means that the editor is open on a cell, not that its window can be seen: UpdateEdit hides
    // the window while the cell is scrolled out.
    return FInplaceEdit && FEditCol >= 0;
}

void TCustomGrid::SetEditorMode(bool Value)
{
    if (Value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor()
{
    if (EditorShowing() || !CanEditShow())
        return;
    if (!FInplaceEdit) {
        // Created on first use and then kept for all cells. The grid is both its owner and its
        // host.
        FInplaceEdit = new TGridInplaceEditor(this, this);
        FInplaceEdit->SetFont(GetFont());
    }
    FEditorMode = true;
    // The cell is recorded before the text is fetched and the editor placed, since UpdateEdit does
    // nothing while FEditCol is -1.
    FEditCol = FCurrent.X;
    FEditRow = FCurrent.Y;
    FInplaceEdit->Load(GetEditText(FEditCol, FEditRow));
    InvalidateCell(FEditCol, FEditRow);
    UpdateEdit();
    if (Focused())
        FInplaceEdit->SetFocus();
}

// EditorMode goes first, so SetEditText sees the editor closed. The editor
// closes once: a HideEditor reached from inside that last write (one that
// shrinks the grid past the cell) leaves the closing to the one running.
void TCustomGrid::HideEditor()
{
    FEditorMode = false;
    if (!EditorShowing() || FHidingEditor)
        return;
    // Asked before the window is hidden, because hiding it takes the focus away.
    const bool hadFocus = FInplaceEdit->Focused();
    FHidingEditor = true;
    try {
        UpdateText();
    } catch (...) {
        // After a throw from SetEditText the editor stays open on its cell, and clearing the flag
        // lets a later call try again.
        FHidingEditor = false;
        throw;
    }
    FHidingEditor = false;
    // Cleared before the focus returns to the grid: WMSetFocus passes the focus to an open editor
    // and would otherwise send it straight back.
    FEditCol = FEditRow = -1;
    FInplaceEdit->Hide();
    if (hadFocus && CanFocus())
        SetFocus();
    InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::UpdateText()
{
    if (!EditorShowing())
        return;
    SetEditText(FEditCol, FEditRow, FInplaceEdit->GetText());
}

// Keeps the editor over its cell; a cell scrolled out hides the window.
void TCustomGrid::UpdateEdit()
{
    if (!EditorShowing())
        return;
    // A cell of zero width or height is treated like one scrolled out. The editor stays open with
    // its text and shows again when the cell does.
    const TRect r = CellRect(FEditCol, FEditRow);
    if (r.Width() <= 0 || r.Height() <= 0) {
        FInplaceEdit->SetVisible(false);
        return;
    }
    FInplaceEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FInplaceEdit->SetVisible(true);
}

// Keys the editor does not keep: those that leave the cell, and Esc.
void TCustomGrid::EditorKey(Word& Key, TShiftState Shift)
{
    const Integer caret = FInplaceEdit->GetSelStart();
    const bool noSelection = FInplaceEdit->GetSelLength() == 0;
    // The caret counts UTF-16 units.
    Integer length = 0;
    // The text is UTF-8: continuation bytes count nothing, lead bytes from 0xF0 count 2 for a
    // surrogate pair, all others 1. A one, a two and a four byte character together give 1 + 1 + 2
    // = 4.
    for (const unsigned char c : FInplaceEdit->GetText())
        length += (c & 0xC0) == 0x80 ? 0 : (c >= 0xF0 ? 2 : 1);
    bool toGrid = false;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_INSERT:
    case VK_F2: toGrid = true; break;
    case VK_TAB: toGrid = !Shift.Contains(ssAlt); break;
    // Left and Home leave the cell only with Ctrl, or when the caret is at the very start with
    // nothing selected; until then they move inside the text. Right and End do the same at the
    // other end.
    case VK_LEFT:
    case VK_HOME: toGrid = Shift.Contains(ssCtrl) || (noSelection && caret == 0); break;
    case VK_RIGHT:
    case VK_END: toGrid = Shift.Contains(ssCtrl) || (noSelection && caret >= length); break;
    case VK_DELETE:
    case VK_BACK:
        // Deleting stays with the editor, but only if the grid allows a change; otherwise the key
        // is dropped.
        if (!CanEditModify())
            Key = 0;
        return;
    default: return;
    }
    if (!toGrid)
        return;
    KeyDown(Key, Shift);
    // Cleared even if the grid had no use for the key, so the editor does not act on it as well.
    Key = 0;
}

// ---- TGridInplaceEditor --------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TGridInplaceEditor)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE_MAP_END

TGridInplaceEditor::TGridInplaceEditor(TComponent* AOwner, TCustomGrid* AGrid)
    : TCustomEdit(AOwner), FGrid(AGrid)
{
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetBorderStyle(bsNone);
    SetAutoSize(false);
    SetTabStop(false);
    // Hidden before it gets its parent, so it does not appear until UpdateEdit has placed it over
    // a cell. Without border and automatic height it can fill the cell exactly.
    SetVisible(false);
    SetParent(AGrid);
}

void TGridInplaceEditor::Load(const String& Value)
{
    // On Esc the grid passes this very field back in, so Value and FLoadedText can be the same
    // object.
    FLoadedText = Value;
    FLoading = true;
    try {
        SetText(Value);
    } catch (...) {
        // If the flag stayed set after a throw, Change would no longer write later typing to the
        // grid.
        FLoading = false;
        throw;
    }
    FLoading = false;
    SelectAll();
}

void TGridInplaceEditor::KeyDown(Word& Key, TShiftState Shift)
{
    // The grid sees each key first; a key it took comes back as 0 and does not reach the edit.
    FGrid->EditorKey(Key, Shift);
    if (Key != 0)
        inherited::KeyDown(Key, Shift);
}

void TGridInplaceEditor::KeyPress(Char& Key)
{
    // Tab and Esc were dealt with on key down, so their characters are dropped. Enter goes to the
    // grid, which closes the editor unless it is always shown.
    if (Key == '\r' || Key == '\t' || Key == '\x1b') {
        if (Key == '\r')
            FGrid->KeyPress(Key);
        Key = '\0';
        return;
    }
    // Printable characters need the grid's consent. Backspace lies below the space character and
    // passes, as EditorKey has already asked for it.
    if (static_cast<unsigned char>(Key) >= ' ' &&
        (!FGrid->CanEditModify() || !FGrid->CanEditAcceptKey(Key)))
        Key = '\0';
    if (Key != '\0')
        inherited::KeyPress(Key);
}

// Each change of the text is written through.
void TGridInplaceEditor::Change()
{
    inherited::Change();
    // Nothing is written while Load sets the text, nor when the editor is open on no cell.
    if (!FLoading && FGrid->FEditCol >= 0)
        FGrid->UpdateText();
}

void TGridInplaceEditor::DblClick()
{
    // The editor covers the cell, so a double click on it is handed on as one on the grid.
    FGrid->DblClick();
}

void TGridInplaceEditor::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // The editor claims characters and arrows for itself, and Tab under the same option as the
    // grid, so Tab moves between cells while editing too.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FGrid->GetOptions().Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
}
