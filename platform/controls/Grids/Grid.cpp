// The plain grid's model, geometry, painting and streaming.

#include "platform/controls/Grids.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/Grids/GridEditor_p.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

namespace {

const char* const SFixedColTooBig = "Fixed column count must be less than column count";
const char* const SFixedRowTooBig = "Fixed row count must be less than row count";
const char* const SIndexOutOfRange = "Grid index out of range";

// Nothing reads this constant; it exists so that its initialiser runs during static initialisation
// and enters TDrawGrid in the class registry.
[[maybe_unused]] const bool GridClassesRegistered = [] {
    RegisterClasses({TDrawGrid::StaticClass()});
    return true;
}();

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet: a cell
// spanning 0 to 64 and a clip box starting at 64 give false, because 64 < 64 fails.
bool Intersects(const TRect& A, const TRect& B)
{
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

STATION_MESSAGE_MAP_BEGIN(TCustomGrid)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_CANCELMODE, WMCancelMode)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE_MAP_END

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner), FFixedColor(clBtnFace)
{
    SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents});
    FOptions =
        TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    // The first scrollable cell is at once the current cell, the selection's anchor and the top
    // left of the view. With one fixed column and one fixed row that is cell (1, 1).
    FCurrent = FAnchor = FTopLeft = TGridCoord{FFixedCols, FFixedRows};
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    // With the published defaults this is 5 * 64 = 320 by 5 * 24 = 120 pixels. Grid line widths
    // are not counted in.
    SetBounds(GetLeft(), GetTop(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::Publish(TPublisher<TCustomGrid>& p)
{
    p.Property("BorderStyle", &TCustomGrid::GetBorderStyle, &TCustomGrid::SetBorderStyle)
        .Default(bsSingle);
    // The counts stand ahead of the fixed counts on purpose of order: SetFixedCols and
    // SetFixedRows throw unless the value is below the current count, so whoever applies the
    // properties in this sequence has the count in place before the check.
    p.Property("ColCount", &TCustomGrid::GetColCount, &TCustomGrid::SetColCount).Default(5);
    p.Property("DefaultColWidth", &TCustomGrid::GetDefaultColWidth,
               &TCustomGrid::SetDefaultColWidth)
        .Default(64);
    p.Property("DefaultDrawing", &TCustomGrid::GetDefaultDrawing, &TCustomGrid::SetDefaultDrawing)
        .Default(true);
    p.Property("DefaultRowHeight", &TCustomGrid::GetDefaultRowHeight,
               &TCustomGrid::SetDefaultRowHeight)
        .Default(24);
    p.Property("FixedColor", &TCustomGrid::GetFixedColor, &TCustomGrid::SetFixedColor)
        .Default(clBtnFace);
    p.Property("FixedCols", &TCustomGrid::GetFixedCols, &TCustomGrid::SetFixedCols).Default(1);
    p.Property("RowCount", &TCustomGrid::GetRowCount, &TCustomGrid::SetRowCount).Default(5);
    p.Property("FixedRows", &TCustomGrid::GetFixedRows, &TCustomGrid::SetFixedRows).Default(1);
    p.Property("GridLineWidth", &TCustomGrid::GetGridLineWidth, &TCustomGrid::SetGridLineWidth)
        .Default(1);
    // This set repeats the one the constructor puts into FOptions; a change to either needs the
    // same change in the other.
    p.Property("Options", &TCustomGrid::GetOptions, &TCustomGrid::SetOptions)
        .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                              goRangeSelect});
    p.Property("ScrollBars", &TCustomGrid::GetScrollBars, &TCustomGrid::SetScrollBars)
        .Default(ssBoth);
    STATION_EVENT(p, OnTopLeftChanged);
}

// Scroll bars and border are window styles, fixed here when the window is made. That is why
// SetScrollBars and SetBorderStyle recreate the window instead of repainting it.
void TCustomGrid::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

// UpdateScrollRange does nothing while there is no handle, so counts and positions set before the
// window existed reach the scroll bars here.
void TCustomGrid::CreateWnd()
{
    inherited::CreateWnd();
    UpdateScrollRange();
}

// The setters clamp against whatever was loaded at that moment. Once all properties are in, the
// first shown cell is checked again against the final counts and extents, and the bars follow it.
void TCustomGrid::Loaded()
{
    inherited::Loaded();
    ClampTopLeft();
    UpdateScrollRange();
}

// ---- Counts and extents --------------------------------------------------------------------

void TCustomGrid::SetColCount(Integer Value)
{
    // A grid has at least one column; zero and negative counts become 1 without an error.
    Value = std::max<Integer>(Value, 1);
    if (Value != FColCount)
        ChangeSize(Value, FRowCount);
}

void TCustomGrid::SetRowCount(Integer Value)
{
    Value = std::max<Integer>(Value, 1);
    if (Value != FRowCount)
        ChangeSize(FColCount, Value);
}

void TCustomGrid::SetFixedCols(Integer Value)
{
    if (Value == FFixedCols)
        return;
    // The check comes before any field changes, so a throw leaves the grid as it was. With 5
    // columns the accepted values are 0 to 4, which keeps at least one column scrollable.
    if (Value < 0 || Value >= FColCount)
        throw EInvalidGridOperation(SFixedColTooBig);
    FFixedCols = Value;
    // The current cell and the anchor may not end up inside a grown fixed band: raising the count
    // from 1 to 3 moves a current column of 2 to 3. Lowering the count leaves both where they are.
    FCurrent.X = std::max(FCurrent.X, Value);
    FAnchor.X = std::max(FAnchor.X, Value);
    // The view goes back to the first scrollable column, so a grid that was scrolled to the right
    // loses its scroll position.
    FTopLeft.X = Value;
    ClampTopLeft();
    UpdateScrollRange();
    Invalidate();
}

// Works as SetFixedCols does, on rows: check first, then push the current cell and the anchor out
// of the fixed band and scroll back to the first row below it.
void TCustomGrid::SetFixedRows(Integer Value)
{
    if (Value == FFixedRows)
        return;
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidGridOperation(SFixedRowTooBig);
    FFixedRows = Value;
    FCurrent.Y = std::max(FCurrent.Y, Value);
    FAnchor.Y = std::max(FAnchor.Y, Value);
    FTopLeft.Y = Value;
    ClampTopLeft();
    UpdateScrollRange();
    Invalidate();
}

// Counts below the fixed counts take the fixed counts down with them, so a
// grid never stands with FixedCols >= ColCount.
void TCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount)
{
    const Integer oldCols = FColCount, oldRows = FRowCount;
    // The editor stays open while its cell does (a point appended as the
    // user types grows the grid under it).
    if (FEditCol >= NewColCount || FEditRow >= NewRowCount)
        HideEditor();
    // The counts change after the editor was told to close, so the text it writes on closing goes
    // to a cell that still lies inside the grid.
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    // The fixed counts drop before anything is clamped, since they are the lower bounds below.
    // Going from 5 columns with 3 fixed to 2 columns gives min(3, 1) = 1 fixed column; going to 1
    // column gives 0.
    FFixedCols = std::min(FFixedCols, NewColCount - 1);
    FFixedRows = std::min(FFixedRows, NewRowCount - 1);
    // An extent list is either empty, meaning every line has the default, or holds exactly one
    // entry per line. Resizing keeps the entries of the surviving columns and gives added ones the
    // default width.
    if (!FColWidths.empty())
        FColWidths.resize(static_cast<std::size_t>(NewColCount), FDefaultColWidth);
    if (!FRowHeights.empty())
        FRowHeights.resize(static_cast<std::size_t>(NewRowCount), FDefaultRowHeight);
    // std::clamp needs its lower bound not above its upper one, which the lowered fixed counts
    // guarantee. Shrinking from 5 to 3 columns moves a current column of 4 to 2.
    auto clamp = [&](TGridCoord& C) {
        C.X = std::clamp(C.X, FFixedCols, NewColCount - 1);
        C.Y = std::clamp(C.Y, FFixedRows, NewRowCount - 1);
    };
    clamp(FCurrent);
    clamp(FAnchor);
    ClampTopLeft();
    Invalidate();
    // The bar positions are computed from FTopLeft, so this has to follow ClampTopLeft.
    UpdateScrollRange();
    UpdateEdit();
    // Called last, with the old counts, when the counts, cells, view and scroll bars already agree
    // with the new size.
    SizeChanged(oldCols, oldRows);
}

// Throws away all individual widths, even when Value equals the present default. Widths meant to
// differ from the default therefore have to be set after it.
void TCustomGrid::SetDefaultColWidth(Integer Value)
{
    FColWidths.clear();
    FDefaultColWidth = Value;
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value)
{
    FRowHeights.clear();
    FDefaultRowHeight = Value;
    RowHeightsChanged();
}

// An index outside the list gives the default width instead of an error. That also covers the
// empty list, and it lets the geometry code ask without checking; the setter, in contrast, throws.
Integer TCustomGrid::GetColWidths(Integer Index) const
{
    if (Index < 0 || Index >= static_cast<Integer>(FColWidths.size()))
        return FDefaultColWidth;
    return FColWidths[static_cast<std::size_t>(Index)];
}

void TCustomGrid::SetColWidths(Integer Index, Integer Value)
{
    if (Index < 0 || Index >= FColCount)
        throw EInvalidGridOperation(SIndexOutOfRange);
    // The first individual width fills the list for all columns. In a grid of 5 columns at 64,
    // setting column 2 to 100 leads to 64, 64, 100, 64, 64.
    if (FColWidths.empty())
        FColWidths.assign(static_cast<std::size_t>(FColCount), FDefaultColWidth);
    if (FColWidths[static_cast<std::size_t>(Index)] == Value)
        return;
    FColWidths[static_cast<std::size_t>(Index)] = Value;
    ColWidthsChanged();
}

Integer TCustomGrid::GetRowHeights(Integer Index) const
{
    if (Index < 0 || Index >= static_cast<Integer>(FRowHeights.size()))
        return FDefaultRowHeight;
    return FRowHeights[static_cast<std::size_t>(Index)];
}

void TCustomGrid::SetRowHeights(Integer Index, Integer Value)
{
    if (Index < 0 || Index >= FRowCount)
        throw EInvalidGridOperation(SIndexOutOfRange);
    if (FRowHeights.empty())
        FRowHeights.assign(static_cast<std::size_t>(FRowCount), FDefaultRowHeight);
    if (FRowHeights[static_cast<std::size_t>(Index)] == Value)
        return;
    FRowHeights[static_cast<std::size_t>(Index)] = Value;
    RowHeightsChanged();
}

// The common end of every change that moves cells. The view is clamped first because the scroll
// bars and the editor's rectangle are both worked out from FTopLeft. Both axes are handled, so
// SetGridLineWidth and SetOptions can end here too.
void TCustomGrid::ColWidthsChanged()
{
    ClampTopLeft();
    UpdateScrollRange();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::RowHeightsChanged()
{
    ClampTopLeft();
    UpdateScrollRange();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(Integer Value)
{
    if (Value == FGridLineWidth)
        return;
    // A negative width becomes 0, at which cells touch and DrawLines draws no strips.
    FGridLineWidth = std::max<Integer>(Value, 0);
    ColWidthsChanged();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars)
        return;
    FScrollBars = Value;
    RecreateWnd();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomGrid::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    // Selecting whole rows excludes editing, as CanEditShow also has it, so the option that keeps
    // the editor open is dropped when both are asked for.
    if (Value.Contains(goRowSelect))
        Value.Exclude(goAlwaysShowEditor);
    // Stored before the editor is opened or closed, since ShowEditor decides through CanEditShow,
    // which reads FOptions.
    FOptions = Value;
    if (!FOptions.Contains(goEditing))
        HideEditor();
    else if (FOptions.Contains(goAlwaysShowEditor))
        SetEditorMode(true);
    // Stretches the selection to the last column at once, without waiting for the next move of the
    // current cell.
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
    // Line options can change the width reserved between cells, which moves everything after the
    // first cell, so a repaint alone would not do.
    ColWidthsChanged();
}

void TCustomGrid::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    // ShowEditor sets the editor's font only when it creates the editor, so a later change has to
    // be passed on here.
    if (FInplaceEdit)
        FInplaceEdit->SetFont(GetFont());
}

// ---- Geometry ------------------------------------------------------------------------------
// Each axis: the fixed band from pixel 0, then the scrollable lines from
// TopLeft; every cell owns the grid line after it.

Integer TCustomGrid::ClientExtent(bool Horz) const
{
    // The cast lets the const geometry methods ask for the client size. The size is fetched on
    // each call and not kept.
    auto* self = const_cast<TCustomGrid*>(this);
    return Horz ? self->GetClientWidth() : self->GetClientHeight();
}

Integer TCustomGrid::Extent(bool Horz, Integer Index) const
{
    return Horz ? GetColWidths(Index) : GetRowHeights(Index);
}

// Walks one axis and gives the numbers the other geometry methods build on: line width, end of the
// fixed band, last wholly shown line and end of the painted part. Nothing is cached, so the result
// holds only until an extent, an option, the view or the client size changes.
TCustomGrid::TAxisInfo TCustomGrid::CalcAxis(bool Horz) const
{
    TAxisInfo info;
    // One line option of the axis is enough to reserve the width everywhere on it, so fixed and
    // scrollable cells are spaced alike whichever of the two is on.
    const bool lines = Horz ? FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine)
                            : FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
    info.LineWidth = lines ? FGridLineWidth : 0;
    const Integer fixed = Horz ? FFixedCols : FFixedRows;
    const Integer count = Horz ? FColCount : FRowCount;
    const Integer first = Horz ? FTopLeft.X : FTopLeft.Y;
    const Integer client = ClientExtent(Horz);
    for (Integer i = 0; i < fixed; ++i)
        info.FixedEnd += Extent(Horz, i) + info.LineWidth;
    Integer pos = info.FixedEnd;
    info.LastFullCell = first;
    // Example: client width 200, one fixed column, all columns 64 plus a 1 pixel line, first shown
    // column 1. The fixed band ends at 65, and column ends follow at 130, 195 and 260. Column 2 is
    // the last that fits, and PaintEnd is cut to 200. The first shown line counts as full even
    // when it is too big, so LastFullCell is never below it.
    for (Integer i = first; i < count && pos < client; ++i) {
        pos += Extent(Horz, i) + info.LineWidth;
        if (pos <= client || i == first)
            info.LastFullCell = i;
    }
    // The painted part ends at the last cell or at the client edge, but not before the end of the
    // fixed band, even when that band alone is wider than the client area.
    info.PaintEnd = std::min(pos, std::max(client, info.FixedEnd));
    return info;
}

// Gives the start pixel of a line, or -1 when it is not shown: out of range, scrolled away behind
// the fixed band, or starting at or past the client edge. With one fixed column, lines of 65
// pixels and column 3 first, columns 1 and 2 give -1 and column 4 gives 65 + 65 = 130.
Integer TCustomGrid::LinePos(bool Horz, Integer Index) const
{
    const TAxisInfo info = CalcAxis(Horz);
    const Integer fixed = Horz ? FFixedCols : FFixedRows;
    const Integer count = Horz ? FColCount : FRowCount;
    const Integer first = Horz ? FTopLeft.X : FTopLeft.Y;
    if (Index < 0 || Index >= count || (Index >= fixed && Index < first))
        return -1;
    Integer pos = Index < fixed ? 0 : info.FixedEnd;
    for (Integer i = Index < fixed ? 0 : first; i < Index; ++i)
        pos += Extent(Horz, i) + info.LineWidth;
    return pos < ClientExtent(Horz) ? pos : -1;
}

// The reverse of LinePos. A grid line belongs to the cell before it: with columns of 64 plus 1,
// pixel 64 is still column 0, while pixel 65 falls into the first shown scrollable column. Space
// behind the last line gives -1.
Integer TCustomGrid::CellAt(bool Horz, Integer Pos) const
{
    if (Pos < 0)
        return -1;
    const TAxisInfo info = CalcAxis(Horz);
    const Integer fixed = Horz ? FFixedCols : FFixedRows;
    const Integer count = Horz ? FColCount : FRowCount;
    const Integer client = ClientExtent(Horz);
    Integer end = 0;
    Integer i = Pos < info.FixedEnd ? 0 : (Horz ? FTopLeft.X : FTopLeft.Y);
    if (Pos >= info.FixedEnd)
        end = info.FixedEnd;
    const Integer last = Pos < info.FixedEnd ? fixed : count;
    for (; i < last && end < client; ++i) {
        end += Extent(Horz, i) + info.LineWidth;
        if (Pos < end)
            return i;
    }
    return -1;
}

// The rectangle leaves out the grid line after the cell and is not cut at the client edge, so a
// partly shown cell gets its full size. If either axis does not show the cell, the result is
// empty, which UpdateEdit uses to hide the editor.
TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) const
{
    const Integer x = LinePos(true, ACol), y = LinePos(false, ARow);
    if (x < 0 || y < 0)
        return TRect();
    return TRect{x, y, x + GetColWidths(ACol), y + GetRowHeights(ARow)};
}

// A miss on one axis makes both coordinates -1, so callers never get half a cell.
TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) const
{
    TGridCoord cell{CellAt(true, X), CellAt(false, Y)};
    if (cell.X < 0 || cell.Y < 0)
        return TGridCoord{-1, -1};
    return cell;
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const
{
    const TGridCoord cell = MouseCoord(X, Y);
    ACol = cell.X;
    ARow = cell.Y;
}

// Counts scrollable columns shown whole, the first one in any case: with first column 1 and last
// full column 2 the result is 2.
Integer TCustomGrid::GetVisibleColCount() const
{
    const TAxisInfo info = CalcAxis(true);
    return std::max<Integer>(info.LastFullCell - FTopLeft.X + 1, 0);
}

Integer TCustomGrid::GetVisibleRowCount() const
{
    const TAxisInfo info = CalcAxis(false);
    return std::max<Integer>(info.LastFullCell - FTopLeft.Y + 1, 0);
}

// The largest first scrollable line that still fills the client area.
Integer TCustomGrid::MaxTopLeft(bool Horz) const
{
    // Only LineWidth and FixedEnd are used, and neither depends on FTopLeft. ClampTopLeft may
    // therefore call this while FTopLeft is still out of range.
    const TAxisInfo info = CalcAxis(Horz);
    const Integer fixed = Horz ? FFixedCols : FFixedRows;
    const Integer count = Horz ? FColCount : FRowCount;
    Integer room = ClientExtent(Horz) - info.FixedEnd;
    Integer result = count - 1;
    // Fits lines in from the end backwards. With 200 pixels, a fixed band of 65 and 5 columns of
    // 65, the room of 135 falls to 70 for column 4 and 5 for column 3, and column 2 no longer
    // fits, so the result is 3. A last line too big for the room is still the result.
    for (Integer i = count - 1; i >= fixed; --i) {
        room -= Extent(Horz, i) + info.LineWidth;
        if (room < 0)
            break;
        result = i;
    }
    return std::max(result, fixed);
}

// ---- Invalidation --------------------------------------------------------------------------

void TCustomGrid::InvalidateGridRect(const TGridRect& Rect)
{
    if (!HandleAllocated())
        return;
    const TAxisInfo h = CalcAxis(true), v = CalcAxis(false);
    // Turns a range of lines into pixels, from the start of the first shown one to the end of the
    // last, its grid line included. Lines scrolled out are skipped; false means none is shown and
    // nothing needs repainting.
    auto span = [&](bool Horz, Integer From, Integer To, Integer& Start, Integer& End) {
        const TAxisInfo& info = Horz ? h : v;
        Start = -1;
        for (Integer i = From; i <= To; ++i) {
            const Integer pos = LinePos(Horz, i);
            if (pos < 0)
                continue;
            if (Start < 0)
                Start = pos;
            End = pos + Extent(Horz, i) + info.LineWidth;
        }
        return Start >= 0;
    };
    Integer l = 0, r = 0, t = 0, b = 0;
    if (!span(true, Rect.Left, Rect.Right, l, r) || !span(false, Rect.Top, Rect.Bottom, t, b))
        return;
    const RECT area{l, t, r, b};
    InvalidateRect(GetHandle(), &area, FALSE);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow)
{
    InvalidateGridRect(TGridRect{ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateCol(Integer ACol)
{
    InvalidateGridRect(TGridRect{ACol, 0, ACol, FRowCount - 1});
}

void TCustomGrid::InvalidateRow(Integer ARow)
{
    InvalidateGridRect(TGridRect{0, ARow, FColCount - 1, ARow});
}

// ---- Painting ------------------------------------------------------------------------------
// Cells that meet the clip box are filled (DefaultDrawing), handed to
// DrawCell and framed; then the lines: black in the fixed band, silver
// between scrollable cells; the rest of the client area gets Color.

void TCustomGrid::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->SetFont(GetFont());
    const TRect clip = canvas->GetClipRect();
    const TAxisInfo h = CalcAxis(true), v = CalcAxis(false);
    const TGridRect sel = GetSelection();
    const bool focused = Focused();
    const bool editing = EditorShowing();
    // Kept aside because selected cells switch the canvas font to the highlight colour; each cell
    // sets its colour anew, so the highlight does not carry over to the next one.
    const TColor fontColor = GetFont()->GetColor();
    const std::vector<TLineStart> cols = VisibleLines(true, h);
    for (const TLineStart& row : VisibleLines(false, v)) {
        const Integer height = GetRowHeights(row.Index);
        if (row.Start >= clip.Bottom || row.Start + height <= clip.Top)
            continue;
        for (const TLineStart& col : cols) {
            const TRect cell{col.Start, row.Start, col.Start + GetColWidths(col.Index),
                             row.Start + height};
            if (!Intersects(cell, clip))
                continue;
            TGridDrawState state;
            const bool fixed = col.Index < FFixedCols || row.Index < FFixedRows;
            const bool current = col.Index == FCurrent.X && row.Index == FCurrent.Y;
            if (fixed)
                state.Include(gdFixed);
            else {
                if (current && focused)
                    state.Include(gdFocused);
                const bool inside = col.Index >= sel.Left && col.Index <= sel.Right &&
                                    row.Index >= sel.Top && row.Index <= sel.Bottom;
                // The current cell is normally left out of the highlight and stands out by its
                // focus rectangle alone. goDrawFocusSelected and goRowSelect bring it in.
                if (inside && (!current || FOptions.Contains(goDrawFocusSelected) ||
                               FOptions.Contains(goRowSelect)))
                    state.Include(gdSelected);
            }
            if (FDefaultDrawing) {
                canvas->GetBrush()->SetStyle(bsSolid);
                canvas->GetBrush()->SetColor(fixed                        ? FFixedColor
                                             : state.Contains(gdSelected) ? clHighlight
                                                                          : GetColor());
                canvas->GetFont()->SetColor(state.Contains(gdSelected) ? clHighlightText
                                                                       : fontColor);
                canvas->FillRect(cell);
            }
            // Runs after the fill, with brush and font already set, and before the raised edge and
            // the focus rectangle, so these stay on top of whatever DrawCell paints.
            DrawCell(col.Index, row.Index, cell, state);
            if (FDefaultDrawing && fixed && GetCtl3D()) {
                RECT edge{cell.Left, cell.Top, cell.Right, cell.Bottom};
                DrawEdge(canvas->GetHandle(), &edge, BDR_RAISEDINNER, BF_TOPLEFT | BF_BOTTOMRIGHT);
            }
            // No focus rectangle for whole-row selection or while the editor is open. The brush is
            // set again because DrawCell may have left another one.
            if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) &&
                !editing) {
                canvas->GetBrush()->SetStyle(bsSolid);
                canvas->GetBrush()->SetColor(GetColor());
                canvas->DrawFocusRect(cell);
            }
        }
    }
    DrawLines(clip, h, v);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    const Integer width = ClientExtent(true), height = ClientExtent(false);
    // Two strips cover what lies beyond the cells: the right one over the full height, then the
    // lower one only up to the end of the columns, so the corner is not filled twice.
    if (h.PaintEnd < width)
        canvas->FillRect(TRect{h.PaintEnd, 0, width, height});
    if (v.PaintEnd < height)
        canvas->FillRect(TRect{0, v.PaintEnd, std::min(h.PaintEnd, width), height});
}

// The fixed lines, then the scrollable ones from the first shown, each with
// its start pixel: those that begin inside the client area.
std::vector<TCustomGrid::TLineStart> TCustomGrid::VisibleLines(bool Horz,
                                                               const TAxisInfo& Info) const
{
    std::vector<TLineStart> lines;
    const Integer fixed = Horz ? FFixedCols : FFixedRows;
    const Integer count = Horz ? FColCount : FRowCount;
    const Integer client = ClientExtent(Horz);
    Integer pos = 0;
    for (Integer i = 0; i < fixed && pos < client; ++i) {
        lines.push_back({i, pos});
        pos += Extent(Horz, i) + Info.LineWidth;
    }
    pos = Info.FixedEnd;
    for (Integer i = Horz ? FTopLeft.X : FTopLeft.Y; i < count && pos < client; ++i) {
        lines.push_back({i, pos});
        pos += Extent(Horz, i) + Info.LineWidth;
    }
    return lines;
}

// The line after each shown cell, as a strip LineWidth wide along the
// painted extent of the other axis; the part across the other axis' fixed
// band is a fixed line.
void TCustomGrid::DrawLines(const TRect& Area, const TAxisInfo& H, const TAxisInfo& V)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    // Used for both directions: a vertical line takes its position from the columns and its length
    // from the rows, a horizontal one the other way round.
    auto strips = [&](bool Horz) {
        const TAxisInfo& info = Horz ? H : V;
        const TAxisInfo& other = Horz ? V : H;
        if (info.LineWidth == 0)
            return;
        const Integer fixed = Horz ? FFixedCols : FFixedRows;
        const bool fixedLines = FOptions.Contains(Horz ? goFixedVertLine : goFixedHorzLine);
        const bool dataLines = FOptions.Contains(Horz ? goVertLine : goHorzLine);
        for (const TLineStart& line : VisibleLines(Horz, info)) {
            const Integer at = line.Start + Extent(Horz, line.Index);
            auto draw = [&](Integer From, Integer To, bool Fixed) {
                if (From >= To || !(Fixed ? fixedLines : dataLines))
                    return;
                const TRect r = Horz ? TRect{at, From, at + info.LineWidth, To}
                                     : TRect{From, at, To, at + info.LineWidth};
                if (!Intersects(r, Area))
                    return;
                canvas->GetBrush()->SetColor(Fixed ? clBlack : clSilver);
                canvas->FillRect(r);
            };
            // Each line is drawn in two pieces. With one fixed row of 24 plus 1, the line after
            // scrollable column 2 is a fixed line from 0 to 25 and a data line from there down;
            // the line after a fixed column is fixed over its whole length.
            draw(0, other.FixedEnd, true);
            draw(other.FixedEnd, other.PaintEnd, line.Index < fixed);
        }
    };
    strips(true);
    strips(false);
}

// ---- Streaming -----------------------------------------------------------------------------
// "ColWidths" and "RowHeights": a list of one integer per line, written
// once any line has its own extent.

void TCustomGrid::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // The last argument says whether there is anything to write: a grid whose columns all have the
    // default width, or one with FStoreCellSizes off, stores no list.
    Filer->DefineProperty(
        "ColWidths", [this](TReader* Reader) { ReadColWidths(Reader); },
        [this](TWriter* Writer) { WriteColWidths(Writer); },
        FStoreCellSizes && !FColWidths.empty());
    Filer->DefineProperty(
        "RowHeights", [this](TReader* Reader) { ReadRowHeights(Reader); },
        [this](TWriter* Writer) { WriteRowHeights(Writer); },
        FStoreCellSizes && !FRowHeights.empty());
}

void TCustomGrid::ReadColWidths(TReader* Reader)
{
    Reader->ReadListBegin();
    for (Integer i = 0; !Reader->EndOfList(); ++i) {
        const Integer value = Reader->ReadInteger();
        // Values past the last column are read but dropped, since the list has to be consumed to
        // its end before ReadListEnd. A list of 5 in a grid of 3 columns sets the first 3, so the
        // column count must already be in place.
        if (i < FColCount)
            SetColWidths(i, value);
    }
    Reader->ReadListEnd();
}

// Writes a value for each column, not just the changed ones, because reading takes the position in
// the list as the column index.
void TCustomGrid::WriteColWidths(TWriter* Writer)
{
    Writer->WriteListBegin();
    for (Integer i = 0; i < FColCount; ++i)
        Writer->WriteInteger(GetColWidths(i));
    Writer->WriteListEnd();
}

void TCustomGrid::ReadRowHeights(TReader* Reader)
{
    Reader->ReadListBegin();
    for (Integer i = 0; !Reader->EndOfList(); ++i) {
        const Integer value = Reader->ReadInteger();
        if (i < FRowCount)
            SetRowHeights(i, value);
    }
    Reader->ReadListEnd();
}

void TCustomGrid::WriteRowHeights(TWriter* Writer)
{
    Writer->WriteListBegin();
    for (Integer i = 0; i < FRowCount; ++i)
        Writer->WriteInteger(GetRowHeights(i));
    Writer->WriteListEnd();
}

// ---- TDrawGrid -----------------------------------------------------------------------------

void TDrawGrid::Publish(TPublisher<TDrawGrid>& p)
{
    STATION_EVENT(p, OnDrawCell);
    STATION_EVENT(p, OnSelectCell);
    STATION_EVENT(p, OnGetEditText);
    STATION_EVENT(p, OnSetEditText);
}

void TDrawGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

// A cell may be selected unless a handler clears the result. The question can come twice for one
// move: the Tab search in KeyDown asks, and MoveColRow asks again.
bool TDrawGrid::SelectCell(Integer ACol, Integer ARow)
{
    bool result = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, result);
    return result;
}

// The text ShowEditor loads into the editor; without a handler the editor starts empty.
String TDrawGrid::GetEditText(Integer ACol, Integer ARow)
{
    String result;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, result);
    return result;
}

// Reached on each change while editing and once more when the editor closes, so a handler has to
// cope with getting the same text again.
void TDrawGrid::SetEditText(Integer ACol, Integer ARow, const String& Value)
{
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}
