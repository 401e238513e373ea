/*
 * Moves the grid's current cell and selection anchor, scrolls the window content to follow them,
 * and keeps the scroll bars in step. Selection changes repaint just the difference between the old
 * and new selection. A change of the first visible cell is stored in FTopLeft and then passed with
 * its old value to TopLeftMoved, which updates the bars, shifts the existing pixels and
 * repositions the cell editor. Scroll messages, resizing and the timer used while dragging lead
 * into these same paths. Pending painting has to finish before FTopLeft changes, and the shift
 * comes after.
 */
#include "grid/GridsEh/CustomGrid.h"

#include "grid/GridsEh/InplaceEdit.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Math.h"

#include <algorithm>

// Sections: current cell and anchor; top-left and scrolling the window
// content; scroll bars; messages.

namespace {

// The scroll bars count 0..127 for grids of more than one column.
constexpr Integer GridScrollMax = 127;
// WMTimer ignores ticks that carry a different timer id.
constexpr std::uintptr_t GridAutoScrollTimer = 1;

} // namespace

// ---- Current cell and anchor -------------------------------------------------------------------

bool TCustomGridEh::SelectCell(Integer, Integer)
{
    // This implementation accepts every cell; a false result makes MoveCurrent return before it
    // has changed anything.
    return true;
}

// Checks the target, asks SelectCell, then updates FCurrent and FAnchor, scrolls if Show is set
// and repaints. Coordinates from 0 up to the counts minus one are valid, so fixed cells pass the
// check; others throw before any state changes.
void TCustomGridEh::MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    if (!SelectCell(ACol, ARow))
        return;
    // Has to be read before FCurrent and FAnchor change, because SelectionMoved compares it with
    // the selection afterwards.
    const TGridRect oldSel = GetSelection();
    const TGridCoord oldCurrent = FCurrent;
    FCurrent = TGridCoord{ACol, ARow};
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    // Without goRangeSelect the anchor follows the current cell even when MoveAnchor is false, so
    // the selection cannot grow beyond one cell, or one row with goRowSelect.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.Contains(goRowSelect))
            FAnchor.X = FColCount - 1;
    }
    // In row select mode the selection runs from the first non-fixed column to the last one. With
    // 6 columns and 1 fixed, moving to column 3 leaves FCurrent.X at 1 and FAnchor.X at 5.
    if (FOptions.Contains(goRowSelect))
        FCurrent.X = FFixedCols;
    // Scrolling comes before SelectionMoved, which converts both selections to pixels with the
    // top-left then in force. The old selection's pixels have already moved with the content, so
    // its rectangle is found where it now lies.
    if (Show)
        ClampInView(FCurrent);
    SelectionMoved(oldSel);
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(ACol, ARow);
}

void TCustomGridEh::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    MoveCurrent(ACol, ARow, MoveAnchor, Show);
}

// Moves with scrolling into view, then refreshes the editor and raises Click, so a change through
// SetCol or SetRow acts like a click on the cell.
void TCustomGridEh::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGridEh::SetCol(Integer Value)
{
    if (Value != GetCol())
        FocusCell(Value, GetRow(), true);
}

void TCustomGridEh::SetRow(Integer Value)
{
    if (Value != GetRow())
        FocusCell(GetCol(), Value, true);
}

// Moves the far end of the selection while the current cell stays put. Where ranges are not
// allowed, or editing is on, there is no separate anchor to drag, so the current cell itself
// moves.
void TCustomGridEh::MoveAnchor(const TGridCoord& NewAnchor)
{
    if (!FOptions.Contains(goRangeSelect) || FOptions.Contains(goEditing)) {
        MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
        return;
    }
    const TGridRect oldSel = GetSelection();
    FAnchor = NewAnchor;
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
    // Uses NewAnchor rather than FAnchor: in row select mode FAnchor.X is the last column, and
    // bringing that into view would scroll the grid sideways.
    ClampInView(NewAnchor);
    SelectionMoved(oldSel);
}

// Sets both ends directly: the anchor takes the left top corner and the current cell the right
// bottom one. Unlike MoveCurrent it makes no range check, does not ask SelectCell and does not
// scroll, so the caller must pass valid cells.
void TCustomGridEh::SetSelection(const TGridRect& Value)
{
    const TGridRect oldSel = GetSelection();
    const TGridCoord oldCurrent = FCurrent;
    FAnchor = TGridCoord{Value.Left, Value.Top};
    FCurrent = TGridCoord{Value.Right, Value.Bottom};
    SelectionMoved(oldSel);
    // The old current cell may lie inside both selections and still carry
    // its focus rectangle.
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
}

void TCustomGridEh::SelectionMoved(const TGridRect& OldSel)
{
    if (!HandleAllocated())
        return;
    TRect oldRect, newRect;
    GridRectToScreenRect(OldSel, oldRect, true);
    GridRectToScreenRect(GetSelection(), newRect, true);
    const HWND h = GetHandle();
    TRect both;
    // Disjoint selections share no pixels worth keeping, so both are repainted whole.
    if (!IntersectRect(&both, &oldRect, &newRect)) {
        InvalidateRect(h, &oldRect, FALSE);
        InvalidateRect(h, &newRect, FALSE);
        return;
    }
    // The strips of the union outside the intersection.
    TRect u;
    UnionRect(&u, &oldRect, &newRect);
    // Left and right strips take the full height of the union, top and bottom ones just the width
    // of the intersection, so they do not overlap. Growing from (0,0,100,40) to (0,0,100,60)
    // leaves three strips empty and repaints (0,40,100,60).
    const TRect strips[4] = {Rect(u.Left, u.Top, both.Left, u.Bottom),
                             Rect(both.Right, u.Top, u.Right, u.Bottom),
                             Rect(both.Left, u.Top, both.Right, both.Top),
                             Rect(both.Left, both.Bottom, both.Right, u.Bottom)};
    for (const TRect& r : strips)
        if (!IsRectEmpty(&r))
            InvalidateRect(h, &r, FALSE);
}

// Scrolls as little as needed to make Coord fully visible, each axis on its own. A cell before the
// top-left becomes the first one; a cell past the last full one takes the top-left from
// CalcMaxTopLeft. Fixed cells cause no scrolling, as the comparisons with FFixedCols and
// FFixedRows exclude them.
void TCustomGridEh::ClampInView(const TGridCoord& Coord)
{
    if (!HandleAllocated())
        return;
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    if (Coord.X >= FTopLeft.X && Coord.X <= info.Horz.LastFullCell && Coord.Y >= FTopLeft.Y &&
        Coord.Y <= info.Vert.LastFullCell)
        return;
    const TGridCoord maxTopLeft = CalcMaxTopLeft(Coord, info);
    // Paints what is pending while FTopLeft still matches the screen, so the pixels shifted later
    // are up to date.
    Update();
    const TGridCoord oldTopLeft = FTopLeft;
    if (Coord.X < FTopLeft.X && Coord.X >= FFixedCols)
        FTopLeft.X = Coord.X;
    else if (Coord.X > info.Horz.LastFullCell)
        FTopLeft.X = maxTopLeft.X;
    if (Coord.Y < FTopLeft.Y && Coord.Y >= FFixedRows)
        FTopLeft.Y = Coord.Y;
    else if (Coord.Y > info.Vert.LastFullCell)
        FTopLeft.Y = maxTopLeft.Y;
    TopLeftMoved(oldTopLeft);
}

// ---- Top-left
// ------------------------------------------------------------------------------------

void TCustomGridEh::MoveTopLeft(Integer ALeft, Integer ATop)
{
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    Update();
    const TGridCoord old = FTopLeft;
    FTopLeft = TGridCoord{ALeft, ATop};
    TopLeftMoved(old);
}

void TCustomGridEh::SetLeftCol(Integer Value)
{
    if (Value != FTopLeft.X)
        MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGridEh::SetTopRow(Integer Value)
{
    if (Value != FTopLeft.Y)
        MoveTopLeft(FTopLeft.X, Value);
}

// Keeps an open cell editor on top of its cell after the content has moved beneath it.
void TCustomGridEh::TopLeftChanged()
{
    if (FEditorMode && FInplaceEdit)
        FInplaceEdit->UpdateLoc(CellRect(GetCol(), GetRow()));
}

namespace {

// Pixels between the old and the new first cell, negative when moving
// forward; stops counting once past Limit (the answer then exceeds it).
Integer GridScrollDistance(const TGridAxisDrawInfoEh& A, Integer OldFirst, Integer NewFirst,
                           Integer Limit)
{
    Integer pixels = 0;
    const Integer from = std::min(OldFirst, NewFirst), to = std::max(OldFirst, NewFirst);
    // With cells of 100 pixels and lines of 1, going from 2 to 4 gives -202. With a limit of 300,
    // going from 2 to 1000 stops after three cells at 303, which spares a walk over the rest.
    for (Integer i = from; i < to && pixels <= Limit; ++i)
        pixels += A.GetExtent(i) + A.LineWidth;
    return OldFirst < NewFirst ? -pixels : pixels;
}

} // namespace

// Expects FTopLeft to hold the new value already and OldTopLeft the one the screen still shows.
// Turns the difference into a pixel shift, or a full repaint when the shift is too large.
void TCustomGridEh::TopLeftMoved(const TGridCoord& OldTopLeft)
{
    UpdateScrollPos();
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    const Integer limitX = info.Horz.DataEnd - info.Horz.FixedEnd;
    const Integer limitY = info.Vert.DataEnd - info.Vert.FixedEnd;
    const Integer dx = GridScrollDistance(info.Horz, OldTopLeft.X, FTopLeft.X, limitX);
    const Integer dy = GridScrollDistance(info.Vert, OldTopLeft.Y, FTopLeft.Y, limitY);
    // A shift larger than the scrolling area leaves no old pixels to reuse.
    if (std::abs(dx) > limitX || std::abs(dy) > limitY)
        InvalidateGrid();
    else if (dx != 0 || dy != 0)
        ScrollDataInfo(dx, dy, info);
    TopLeftChanged();
}

void TCustomGridEh::ScrollData(Integer DX, Integer DY)
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    ScrollDataInfo(DX, DY, info);
}

// Shifts the pixels already on screen and lets Windows invalidate the uncovered parts. Positive DX
// moves content to the right, positive DY moves it down.
void TCustomGridEh::ScrollDataInfo(Integer DX, Integer DY, const TGridDrawInfoEh& DrawInfo)
{
    if (!HandleAllocated())
        return;
    const HWND h = GetHandle();
    const auto& H = DrawInfo.Horz;
    const auto& V = DrawInfo.Vert;
    // Background erasing is requested just when default drawing is off.
    const UINT flags = SW_INVALIDATE | (FDefaultDrawing ? 0 : SW_ERASE);
    auto scroll = [&](TRect r, Integer dx, Integer dy) {
        if (IsRectEmpty(&r))
            return;
        // The same rectangle serves as scroll area and clip, so shifted pixels cannot spill over
        // neighbouring fixed cells.
        ScrollWindowEx(h, dx, dy, &r, &r, nullptr, nullptr, flags);
    };
    if (DY == 0) {
        if (UseRightToLeftAlignment()) {
            const Integer w = GetClientWidth();
            // Right-to-left layout measures from the right edge, so the strip is mirrored and the
            // shift changes sign. For a client width of 500, FixedEnd 50 and DataLimit 400 the
            // strip runs from 100 to 450.
            scroll(Rect(w - H.DataLimit, 0, w - H.FixedEnd, V.ClientExtent), -DX, 0);
        } else {
            scroll(Rect(H.FixedEnd, 0, H.DataLimit, V.ClientExtent), DX, 0);
        }
    } else if (DX == 0) {
        scroll(Rect(0, V.FixedEnd, H.ClientExtent, V.DataLimit), 0, DY);
    } else {
        // With movement on both axes each region moves its own way: fixed rows sideways, fixed
        // columns vertically, the data area both ways, the band below DataLimit sideways and the
        // band right of it vertically. The corner of fixed cells stays still.
        scroll(Rect(H.FixedEnd, 0, H.DataLimit, V.FixedEnd), DX, 0);
        scroll(Rect(0, V.FixedEnd, H.FixedEnd, V.DataLimit), 0, DY);
        scroll(Rect(H.FixedEnd, V.FixedEnd, H.DataLimit, V.DataLimit), DX, DY);
        scroll(Rect(H.FixedEnd, V.DataLimit, H.DataLimit, V.ClientExtent), DX, 0);
        scroll(Rect(H.DataLimit, V.FixedEnd, H.ClientExtent, V.DataLimit), 0, DY);
    }
    if (FOptions.Contains(goRowSelect))
        InvalidateGridRect(GetSelection());
}

void TCustomGridEh::SmoothOffsetData(Integer DX, Integer)
{
    Integer newOffset = FDataOffset + DX;
    Integer column = GetLeftCol();
    Integer shift = DX;
    const Integer firstScrollable = FFixedCols + FFrozenColCount;
    if (DX > 0) {
        // Whole columns are taken off the offset until the rest fits in the current one. With
        // FDataOffset 10, DX 60 and columns of 50 plus a line of 1, 70 becomes 19 in the next
        // column. The last column is never passed.
        while (column < FColCount - 1 && GetColWidths(column) + FGridLineWidth < newOffset) {
            newOffset -= GetColWidths(column) + FGridLineWidth;
            ++column;
            shift = newOffset;
        }
    } else if (column == firstScrollable && -DX > FDataOffset) {
        // Already at the first scrollable column, so the move is cut to the offset that is left.
        shift = -FDataOffset;
        newOffset = 0;
    } else {
        while (newOffset < 0) {
            --column;
            newOffset += GetColWidths(column) + FGridLineWidth;
            shift = newOffset;
            if (newOffset > 0 || column <= firstScrollable)
                break;
        }
    }
    SetLeftCol(column);
    ScrollData(-shift, 0);
    FDataOffset = std::max(newOffset, 0);
}

// ---- Scroll bars --------------------------------------------------------------------------------

void TCustomGridEh::ModifyScrollBar(Cardinal ScrollBar, Cardinal ScrollCode, Cardinal Pos,
                                    bool UseRightToLeft)
{
    // Reverses the line and page steps and the thumb mapping for horizontal scrolling in
    // right-to-left layout; vertical scrolling uses 1 instead.
    const Integer factor = (UseRightToLeftAlignment() && UseRightToLeft) ? -1 : 1;
    if (GetVisible() && CanFocus() && GetTabStop() && !IsDesigning() && !Focused())
        SetFocus();
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    // A single column cannot scroll by cells, so the bar moves a pixel offset within it instead of
    // FTopLeft.
    if (ScrollBar == SB_HORZ && FColCount == 1) {
        const Integer width = GetColWidths(0);
        const Integer space = GetClientWidth() - info.Horz.FixedEnd;
        Integer offset = FSingleColOffset;
        switch (ScrollCode) {
        case SB_LINEUP:
            offset -= GetCanvas()->TextWidth("0") * factor;
            break;
        case SB_LINEDOWN:
            offset += GetCanvas()->TextWidth("0") * factor;
            break;
        case SB_PAGEUP:
            offset -= space * factor;
            break;
        case SB_PAGEDOWN:
            offset += space * factor;
            break;
        case SB_THUMBTRACK:
            if (FOptions.Contains(goThumbTracking))
                offset = static_cast<Integer>(Pos);
            break;
        case SB_THUMBPOSITION:
            offset = static_cast<Integer>(Pos);
            break;
        case SB_TOP:
            offset = 0;
            break;
        case SB_BOTTOM:
            offset = width - space;
            break;
        default:
            break;
        }
        // The upper bound is raised to 0 when the column is narrower than the space, since
        // std::clamp needs ordered bounds. With width 500 and space 300, a page down from 0 asks
        // for 300 and gets 200.
        offset = std::clamp(offset, 0, std::max(0, width - space));
        if (offset != FSingleColOffset) {
            const Integer old = FSingleColOffset;
            FSingleColOffset = offset;
            ScrollData(old - offset, 0);
            InvalidateGridRect(TGridRect{0, 0, 0, FFixedRows});
            Update();
            UpdateScrollPos();
        }
        return;
    }
    const bool horz = ScrollBar == SB_HORZ;
    const auto& A = horz ? info.Horz : info.Vert;
    const Integer f = horz ? factor : 1;
    const TGridCoord maxTopLeft = CalcMaxTopLeft(TGridCoord{FColCount - 1, FRowCount - 1}, info);
    const Integer maxCoord = horz ? maxTopLeft.X : maxTopLeft.Y;
    const Integer fixed = A.FixedCount;
    const Integer old = horz ? FTopLeft.X : FTopLeft.Y;
    // Gives the cell a scroll code leads to from a given start. It is a function of the start so
    // that the loop below can repeat it over hidden lines; it changes no state.
    auto step = [&](Integer from) {
        switch (ScrollCode) {
        case SB_LINEUP:
            return from - f;
        case SB_LINEDOWN:
            return from + f;
        case SB_PAGEUP: {
            // Page size is taken from the cells before the current top-left, since their sizes may
            // differ from those now visible. At least one cell is moved even if a cell fills the
            // whole window.
            const Integer back =
                old - (horz ? CalcMaxTopLeft(FTopLeft, info).X : CalcMaxTopLeft(FTopLeft, info).Y);
            return from - f * std::max(1, back);
        }
        case SB_PAGEDOWN:
            // The last full cell becomes the first one: with old at 5 and LastFullCell at 12 the
            // step is 7.
            return from + f * std::max(1, A.LastFullCell - old);
        case SB_THUMBTRACK:
            if (!FOptions.Contains(goThumbTracking))
                return from;
            [[fallthrough]];
        case SB_THUMBPOSITION: {
            // Maps the bar's 0..127 onto fixed..maxCoord. With fixed 1, maxCoord 21 and Pos 13, p
            // is 2, giving column 3, or 19 when the direction is reversed.
            const Integer p = MulDiv(static_cast<Integer>(Pos), maxCoord - fixed, GridScrollMax);
            return f < 0 ? maxCoord - p : fixed + p;
        }
        case SB_TOP:
            return fixed;
        case SB_BOTTOM:
            return maxCoord;
        default:
            return from;
        }
    };
    Integer next = step(old);
    // Hidden lines are skipped by the line steps.
    while (next > fixed && next < maxCoord && A.GetExtent(next) <= 0) {
        // If cells 5 and 6 are hidden, a line down from 4 passes 5 and 6 and stops at 7. Thumb
        // codes ignore the start and return the same cell again, which ends the loop.
        const Integer again = step(next);
        if (again == next)
            break;
        next = again;
    }
    next = std::clamp(next, fixed, std::max(fixed, maxCoord));
    if (next != old) {
        if (horz)
            MoveTopLeft(next, FTopLeft.Y);
        else
            MoveTopLeft(FTopLeft.X, next);
    }
}

// Moves the thumbs to match the state without scrolling cells. Does nothing while FScrollBars is
// ssNone, which is also how UpdateScrollRange silences it during its work.
void TCustomGridEh::UpdateScrollPos()
{
    if (!HandleAllocated() || FScrollBars == ssNone)
        return;
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    const HWND h = GetHandle();
    const TGridCoord maxTopLeft = CalcMaxTopLeft(TGridCoord{FColCount - 1, FRowCount - 1}, info);
    auto setPos = [&](int bar, Integer pos) {
        // Setting the position just when it differs avoids needless redrawing of the bar.
        if (GetScrollPos(h, bar) != pos)
            SetScrollPos(h, bar, pos, TRUE);
    };
    auto barPos = [](Integer coord, Integer fixed, Integer maxCoord) {
        // Inverse of the thumb mapping in ModifyScrollBar: cell 3 with fixed 1 and maxCoord 21
        // gives 13. When everything fits, the result is 0 and the division by zero is avoided.
        return maxCoord > fixed ? MulDiv(coord - fixed, GridScrollMax, maxCoord - fixed) : 0;
    };
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
        if (FColCount == 1) {
            const Integer width = GetColWidths(0);
            const Integer space = GetClientWidth() - info.Horz.FixedEnd;
            // The column or window has changed so that the offset would leave a gap after the
            // column. ModifyScrollBar pulls the offset back and calls this method again; by then
            // the condition is false, so the recursion ends.
            if (FSingleColOffset >= 1 && width - FSingleColOffset < space)
                ModifyScrollBar(SB_HORZ, SB_THUMBPOSITION, static_cast<Cardinal>(width - space),
                                true);
            else
                setPos(SB_HORZ, UseRightToLeftAlignment() ? width - space - FSingleColOffset
                                                          : FSingleColOffset);
        } else {
            Integer pos = barPos(FTopLeft.X, FFixedCols, maxTopLeft.X);
            if (UseRightToLeftAlignment())
                pos = GridScrollMax - pos;
            setPos(SB_HORZ, pos);
        }
    }
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        setPos(SB_VERT, barPos(FTopLeft.Y, FFixedRows, maxTopLeft.Y));
}

// Decides whether each bar is needed, and pulls FTopLeft back if the grid now fits more cells. The
// bars depend on each other, because showing one takes client space from the other, hence
// horizontal, vertical, then perhaps horizontal again.
void TCustomGridEh::UpdateScrollRange()
{
    if (FScrollBars == ssNone || !HandleAllocated() || !GetShowing())
        return;
    const HWND h = GetHandle();
    const TGridCoord oldTopLeft = FTopLeft;
    const TScrollStyle oldScrollBars = FScrollBars;
    auto shown = [h](int bar) {
        Integer lo = 0, hi = 0;
        GetScrollRange(h, bar, &lo, &hi);
        // Windows hides a standard scroll bar whose range is empty, so a non-empty range means
        // that the bar is taking up space.
        return hi > lo;
    };
    Integer width = GetClientWidth(), height = GetClientHeight();
    // Starts from the client size as it would be without bars, so that a bar no longer needed is
    // not kept by the space it occupies itself.
    if (shown(SB_VERT))
        width += GetSystemMetrics(SM_CXVSCROLL);
    if (shown(SB_HORZ))
        height += GetSystemMetrics(SM_CYHSCROLL);
    bool updated = false;
    FScrollBarsAfterRange = oldScrollBars;
    FUpdatingScrollRange = true;
    // SetScrollRange can resize the client area and so bring WMSize back into this method. With
    // ssNone in place the nested call returns at once.
    FScrollBars = ssNone;
    auto horizontal = [&](Integer useWidth) {
        if (oldScrollBars != ssHorizontal && oldScrollBars != ssBoth)
            return;
        if (FColCount == 1) {
            SetScrollRange(h, SB_HORZ, 0, std::max(0, GetColWidths(0) - GetClientWidth()), TRUE);
            return;
        }
        TGridDrawInfoEh info;
        CalcDrawInfoXY(info, useWidth, height);
        const TGridCoord maxTopLeft =
            CalcMaxTopLeft(TGridCoord{FColCount - 1, FRowCount - 1}, info);
        SetScrollRange(h, SB_HORZ, 0, FFixedCols < maxTopLeft.X ? GridScrollMax : 0, TRUE);
        if (FTopLeft.X > maxTopLeft.X) {
            if (!updated) {
                // Pending painting is done once, before the first change of FTopLeft on either
                // axis.
                Update();
                updated = true;
            }
            FTopLeft.X = maxTopLeft.X;
        }
    };
    try {
        horizontal(width);
        const Integer widthBefore = GetClientWidth();
        height = GetClientHeight();
        if (oldScrollBars == ssVertical || oldScrollBars == ssBoth) {
            TGridDrawInfoEh info;
            CalcDrawInfoXY(info, GetClientWidth(), height);
            const TGridCoord maxTopLeft =
                CalcMaxTopLeft(TGridCoord{FColCount - 1, FRowCount - 1}, info);
            SetScrollRange(h, SB_VERT, 0, FFixedRows < maxTopLeft.Y ? GridScrollMax : 0, TRUE);
            if (FTopLeft.Y > maxTopLeft.Y) {
                if (!updated) {
                    Update();
                    updated = true;
                }
                FTopLeft.Y = maxTopLeft.Y;
            }
        }
        // The vertical bar has appeared or gone, which changes the width the first horizontal pass
        // assumed. This second pass also sees the updated height, captured by reference.
        if (GetClientWidth() != widthBefore)
            horizontal(GetClientWidth());
    } catch (...) {
        // Without this, an exception would leave the grid at ssNone and further updates would
        // return early.
        FScrollBars = FScrollBarsAfterRange;
        FUpdatingScrollRange = false;
        throw;
    }
    // Reads the field, not the local copy, so a value stored in it during the update takes effect.
    // It must precede UpdateScrollPos and TopLeftMoved, which would otherwise skip the bars.
    FScrollBars = FScrollBarsAfterRange;
    FUpdatingScrollRange = false;
    UpdateScrollPos();
    if (!(FTopLeft == oldTopLeft))
        TopLeftMoved(oldTopLeft);
}

// ---- Messages
// ------------------------------------------------------------------------------------

void TCustomGridEh::WMHScroll(TWMScroll& Message)
{
    ModifyScrollBar(SB_HORZ, Message.ScrollCode, static_cast<Cardinal>(Message.Pos), true);
}

void TCustomGridEh::WMVScroll(TWMScroll& Message)
{
    ModifyScrollBar(SB_VERT, Message.ScrollCode, static_cast<Cardinal>(Message.Pos), true);
}

void TCustomGridEh::WMSize(TWMSize& Message)
{
    inherited::WMSize(Message);
    UpdateScrollRange();
    // In right-to-left layout columns are placed from the right edge, so a new width moves them
    // and the old pixels no longer fit.
    if (UseRightToLeftAlignment() || FContraColCount > 0 || FContraRowCount > 0)
        InvalidateGrid();
}

void TCustomGridEh::CMShowingChanged(TMessage& Message)
{
    inherited::CMShowingChanged(Message);
    // UpdateScrollRange does nothing while the grid is not showing, so the ranges are brought up
    // to date here.
    if (GetShowing())
        UpdateScrollRange();
}

// Keeps scrolling while a drag is in progress and the mouse rests outside the data area, when no
// mouse moves arrive. The position is therefore read from the cursor.
void TCustomGridEh::WMTimer(TWMTimer& Message)
{
    if (Message.TimerID != GridAutoScrollTimer ||
        !(FGridState == gsSelecting || FGridState == gsRowMoving || FGridState == gsColMoving))
        return;
    TPoint pt;
    GetCursorPos(&pt);
    pt = ScreenToClient(pt);
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    const TGridCoord cell = CalcCoordFromPoint(pt.X, pt.Y, info);
    if (FGridState == gsSelecting) {
        TGridScrollDirection dir;
        // The horizontal tests are mirrored: sdRight still means towards higher columns, which lie
        // to the left here. A horizontal and a vertical direction can both be set, giving a
        // diagonal scroll.
        if (UseRightToLeftAlignment()) {
            if (pt.X < GetClientWidth() - info.Horz.LastFullEnd)
                dir.Include(sdRight);
            else if (pt.X > GetClientWidth() - info.Horz.FixedEnd)
                dir.Include(sdLeft);
        } else if (pt.X < info.Horz.FixedEnd)
            dir.Include(sdLeft);
        else if (pt.X > info.Horz.LastFullEnd)
            dir.Include(sdRight);
        if (pt.Y < info.Vert.FixedEnd)
            dir.Include(sdUp);
        else if (pt.Y > info.Vert.LastFullEnd)
            dir.Include(sdDown);
        if (!dir.Empty())
            TimedScroll(dir);
    } else if (FGridState == gsRowMoving) {
        MoveAndScroll(pt.Y, cell.Y, info, info.Vert, SB_VERT, pt);
    } else {
        MoveAndScroll(pt.X, cell.X, info, info.Horz, SB_HORZ, pt);
    }
}

// Moves the anchor one cell per tick in each given direction, stopping at the first non-fixed and
// the last cell. The scrolling itself comes from MoveAnchor, which brings the new anchor into
// view.
void TCustomGridEh::TimedScroll(TGridScrollDirection Direction)
{
    TGridCoord anchor = FAnchor;
    if (Direction.Contains(sdLeft) && anchor.X > FFixedCols)
        --anchor.X;
    if (Direction.Contains(sdRight) && anchor.X < FColCount - 1)
        ++anchor.X;
    if (Direction.Contains(sdUp) && anchor.Y > FFixedRows)
        --anchor.Y;
    if (Direction.Contains(sdDown) && anchor.Y < FRowCount - 1)
        ++anchor.Y;
    // At the edge of the grid the anchor does not change, and skipping the call avoids repainting
    // on every tick.
    if (!(anchor == FAnchor))
        MoveAnchor(anchor);
}
