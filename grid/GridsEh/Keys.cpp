/*
 * Turns keyboard and wheel input into a new current cell and scroll position. KeyDown changes
 * copies of both according to the key, clamps them to the grid and applies them through
 * MoveTopLeft and FocusCell. It serves the grid's own window and also the cell editor, which
 * forwards the keys it leaves to the grid. KeyPress opens and closes the editor on Enter, and the
 * last two handlers tell Windows and the form which keys the grid wants for itself.
 */
#include "grid/GridsEh/CustomGrid.h"

#include "grid/GridsEh/InplaceEdit.h"

#include <algorithm>

bool TCustomGridEh::CanGridAcceptKey(Word, TShiftState)
{
    return true;
}

bool TCustomGridEh::CanEditAcceptKey(Char)
{
    return true;
}

void TCustomGridEh::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (!CanGridAcceptKey(Key, Shift))
        Key = 0;
    if (Key == 0)
        return;
    // Mirrors Left and Right: in a right-to-left layout Left subtracts -1 and so moves to the next
    // higher column.
    const Integer factor = UseRightToLeftAlignment() ? -1 : 1;
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    // With left column 2 and last full column 7 a page is 5, so the last full column becomes the
    // first one. At least 1, so paging still moves when a single cell fills the view.
    const Integer pageWidth = std::max(1, info.Horz.LastFullCell - GetLeftCol());
    const Integer pageHeight = std::max(1, info.Vert.LastFullCell - GetTopRow());
    // These copies may run past the grid while keys are applied; the clamps at the end bring them
    // back.
    TGridCoord cur = FCurrent;
    TGridCoord topLeft = FTopLeft;
    const bool rowSelect = FOptions.Contains(goRowSelect);
    bool repaint = false;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_UP:
            // Ctrl with Up or Down scrolls by one row and leaves the current cell's copy alone.
            --topLeft.Y;
            break;
        case VK_DOWN:
            ++topLeft.Y;
            break;
        case VK_LEFT:
            if (!rowSelect) {
                cur.X -= pageWidth * factor;
                topLeft.X -= pageWidth * factor;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                cur.X += pageWidth * factor;
                topLeft.X += pageWidth * factor;
            }
            break;
        case VK_PRIOR:
            cur.Y = GetTopRow();
            break;
        case VK_NEXT:
            cur.Y = info.Vert.LastFullCell;
            break;
        case VK_HOME:
            cur = TGridCoord{FFixedCols, FFixedRows};
            repaint = UseRightToLeftAlignment();
            break;
        case VK_END:
            cur = TGridCoord{FColCount - 1, FRowCount - 1};
            repaint = UseRightToLeftAlignment();
            break;
        default:
            break;
        }
    } else {
        switch (Key) {
        case VK_UP:
            --cur.Y;
            break;
        case VK_DOWN:
            ++cur.Y;
            break;
        case VK_LEFT:
            // With whole rows selected a column step has no meaning, so Left and Right move by
            // rows.
            if (rowSelect)
                cur.Y -= factor;
            else
                cur.X -= factor;
            break;
        case VK_RIGHT:
            if (rowSelect)
                cur.Y += factor;
            else
                cur.X += factor;
            break;
        case VK_NEXT:
            // Cell and view move by the same amount, which keeps the cell at its place in the
            // window unless a clamp steps in.
            cur.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            cur.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                cur.Y = FFixedRows;
            else
                cur.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect)
                cur.Y = FRowCount - 1;
            else
                cur.X = FColCount - 1;
            break;
        case VK_TAB:
            if (!Shift.Contains(ssAlt)) {
                // Coming back to the starting column ends the search. With one fixed column of
                // four and no tab stops, Tab from column 3 in row 2 tries 1, 2 and 3 in row 3 and
                // settles on column 3 there.
                const Integer start = cur.X;
                do {
                    if (Shift.Contains(ssShift)) {
                        --cur.X;
                        if (cur.X < FFixedCols) {
                            cur.X = FColCount - 1;
                            --cur.Y;
                            if (cur.Y < FFixedRows)
                                cur.Y = FRowCount - 1;
                        }
                    } else {
                        ++cur.X;
                        if (cur.X >= FColCount) {
                            cur.X = FFixedCols;
                            ++cur.Y;
                            if (cur.Y >= FRowCount)
                                cur.Y = FFixedRows;
                        }
                    }
                } while (!GetTabStops(cur.X) && cur.X != start);
                // Shift only gave the direction here. Left in, it would change the last argument
                // of FocusCell below, as it does for Shift with an arrow key.
                Shift.Exclude(ssShift);
            }
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        default:
            break;
        }
    }
    const TGridCoord maxTopLeft = CalcMaxTopLeft(TGridCoord{FColCount - 1, FRowCount - 1}, info);
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(FFixedCols, maxTopLeft.X));
    topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(FFixedRows, maxTopLeft.Y));
    if (!(topLeft == FTopLeft))
        MoveTopLeft(topLeft.X, topLeft.Y);
    // Frozen columns are counted among the fixed ones but may be current: with 3 fixed and 2 of
    // them frozen, the lowest column is 1.
    cur.X = std::clamp(cur.X, std::max(0, FFixedCols - FFrozenColCount), FColCount - 1);
    cur.Y = std::clamp(cur.Y, std::max(0, FFixedRows - FFrozenRowCount), FRowCount - 1);
    if (!(cur == FCurrent))
        FocusCell(cur.X, cur.Y, !Shift.Contains(ssShift));
    if (repaint)
        InvalidateGrid();
}

void TCustomGridEh::KeyUp(Word& Key, TShiftState Shift)
{
    inherited::KeyUp(Key, Shift);
}

void TCustomGridEh::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    if (Key == '\r' && !FOptions.Contains(goAlwaysShowEditor)) {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        // Zeroed so that the cell editor, which calls this first, does not act on the same Enter.
        Key = '\0';
    }
}

void TCustomGridEh::DblClick()
{
    inherited::DblClick();
}

bool TCustomGridEh::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    return inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TCustomGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // If nothing else took the wheel, the current row moves by one and stops at the last row. The
    // result is true even there, so the wheel counts as handled.
    if (!inherited::DoMouseWheelDown(Shift, MousePos) && GetRow() < FRowCount - 1)
        SetRow(GetRow() + 1);
    return true;
}

bool TCustomGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!inherited::DoMouseWheelUp(Shift, MousePos) && GetRow() > FFixedRows)
        SetRow(GetRow() - 1);
    return true;
}

void TCustomGridEh::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS;
    // Row selection leaves before Tab and characters are claimed, so only the arrow keys are asked
    // for.
    if (FOptions.Contains(goRowSelect))
        return;
    if (FOptions.Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing))
        Message.Result |= DLGC_WANTCHARS;
}

void TCustomGridEh::CMWantSpecialKey(TWMKey& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Claims Enter for an editable grid, so that it reaches KeyPress rather than the form's
    // default button.
    if (FOptions.Contains(goEditing) && Message.CharCode == VK_RETURN)
        Message.Result = 1;
}
