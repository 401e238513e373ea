/*
 * Holds the grid's size model and turns it into pixels. Column widths, row heights and tab stops
 * live in arrays that stay empty until a single entry is set, and an empty array means the default
 * for each line. Layout is recomputed on demand into a TGridDrawInfoEh: contra area first, then
 * the fixed area, then the data between them, and hit testing, cell rectangles and visible counts
 * are all read from it. Count changes go through ChangeSize, or through AdjustSize when contra
 * cells exist on that axis, and both keep the arrays, the current cell and the scroll range in
 * step.
 */
#include "grid/GridsEh/CustomGrid.h"

#include "grid/GridsEh/InplaceEdit.h"
#include "grid/GridsEh/LineColors.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

// Sections: extent arrays; construction and the message table; the model's
// setters; the draw info and the mappings; counts (ChangeSize, AdjustSize,
// SetContraSize); stream properties.

// ---- Extent arrays ---------------------------------------------------------------------------

void ResizeExtents(TExtentArray& Extents, Integer Count, Integer Default)
{
    // Slot 0 of an extent array holds the count and line i is in slot i + 1. Sizing an empty array
    // to 3 with default 64 gives {3, 64, 64, 64}.
    if (Count < 0)
        throw EInvalidGridOperationEh(STooManyDeleted);
    if (Count > MaxExtentCount)
        throw EInvalidGridOperationEh(SGridTooLarge);
    const Integer old = ExtentCount(Extents);
    // An empty array stands for default extents, so a count of zero is never stored as a lone
    // slot.
    if (Count == 0) {
        Extents.clear();
        return;
    }
    Extents.resize(static_cast<std::size_t>(Count) + 1, Default);
    // Must follow the resize: on a formerly empty array, resize has filled slot 0 with the default
    // too.
    Extents[0] = Count;
    for (Integer i = old + 1; i <= Count; ++i)
        Extents[static_cast<std::size_t>(i)] = Default;
}

// Inserts Amount default entries before line Index, or removes -Amount entries from there on.
// Index may equal the count, which appends. For example {4, 10, 20, 30, 40} with Index 1 and
// Amount -2 becomes {2, 10, 40}.
void ModifyExtents(TExtentArray& Extents, Integer Index, Integer Amount, Integer Default)
{
    const Integer oldCount = ExtentCount(Extents);
    if (Index < 0 || Index > oldCount)
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    // Added in 64 bits so that a large Amount cannot overflow before the range checks.
    const Int64 newCount = Int64(oldCount) + Amount;
    if (newCount < 0)
        throw EInvalidGridOperationEh(STooManyDeleted);
    if (newCount > MaxExtentCount)
        throw EInvalidGridOperationEh(SGridTooLarge);
    if (newCount == 0) {
        Extents.clear();
        return;
    }
    // The insert position below lies one past slot 0, so that slot has to exist first.
    if (Extents.empty())
        Extents.assign(1, 0);
    // The entries after the changed lines keep their values: they move
    // with their lines instead of falling back to the default.
    const auto at = Extents.begin() + 1 + Index;
    if (Amount > 0)
        Extents.insert(at, static_cast<std::size_t>(Amount), Default);
    else
        Extents.erase(at, at + std::min<Integer>(-Amount, oldCount - Index));
    Extents.resize(static_cast<std::size_t>(newCount) + 1, Default);
    Extents[0] = static_cast<Integer>(newCount);
}

// ---- Construction -----------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TCustomGridEh)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_TIMER, WMTimer)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown)
STATION_MESSAGE(WM_LBUTTONUP, WMLButtonUp)
STATION_MESSAGE(WM_NCHITTEST, WMNCHitTest)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE(WM_CANCELMODE, WMCancelMode)
STATION_MESSAGE(WM_CHAR, WMChar)
STATION_MESSAGE(WM_COMMAND, WMCommand)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest)
STATION_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE_MAP_END

TCustomGridEh::TCustomGridEh(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The options must be in place before Initialize, which reads goRowSelect to position the
    // anchor.
    SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks});
    FOptions =
        TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    FDesignTimeOptions = TGridOptions{goColSizing, goRowSizing};
    FParentColor = false;
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(GetLeft(), GetTop(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
    Initialize();
    FFixedLineColor = clBlack;
    // During construction this call reaches the version in this class, not one from a derived
    // class.
    FGridLineColors.reset(CreateGridLineColors());
    // -1 is not a valid index, so it stands for no pressed cell.
    FMouseDownCell = TGridCoord{-1, -1};
}

TCustomGridEh::~TCustomGridEh()
{
    // The editor is a child control: the window part frees it; forget it first.
    FInplaceEdit = nullptr;
}

bool TCustomGridEh::IsDesigning() const
{
    return GetComponentState().Contains(csDesigning);
}

TGridLineColorsEh* TCustomGridEh::CreateGridLineColors()
{
    return new TGridLineColorsEh(this);
}

void TCustomGridEh::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
    // Scroll bars and border exist only as window styles chosen here, so their setters must
    // recreate the window to take effect.
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
    // Replaces the inherited class style. Windows sends double-click messages only to classes with
    // CS_DBLCLKS.
    Params.WindowClass.style = CS_DBLCLKS;
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D()) {
            // The sunken client edge takes the place of the thin border; leaving both set would
            // draw two frames.
            Params.Style &= ~WS_BORDER;
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        } else {
            Params.Style |= WS_BORDER;
        }
    }
}

void TCustomGridEh::CMCtl3DChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    RecreateWnd();
}

// ---- Model setters ------------------------------------------------------------------------------

void TCustomGridEh::Initialize()
{
    // The first cell outside the fixed area becomes top-left, current and anchor, so any earlier
    // scroll position and selection are lost.
    FTopLeft = TGridCoord{FFixedCols, FFixedRows};
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    // With row selection the anchor sits in the last column, so the selection reaches from the
    // current cell to the end of the row.
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
}

void TCustomGridEh::SetColCount(Integer Value)
{
    if (Value == FColCount)
        return;
    if (Value <= 0)
        Value = 1;
    // Checked again because raising the value to 1 may have made it equal to the present count.
    if (Value == FColCount)
        return;
    // At least one column must stay outside the fixed area: shrinking to 3 columns with 4 fixed
    // leaves 2 fixed.
    if (FFixedCols >= Value)
        FFixedCols = Value - 1;
    // Contra widths follow the data widths in the same array, so the change has to happen at the
    // boundary between them and not at the array's end. Going from 5 to 8 columns inserts 3 at
    // index 5; going from 5 to 3 removes 2 at index 3.
    if (FContraColCount != 0)
        AdjustSize(std::min(FColCount, Value), Value - FColCount, false);
    else
        ChangeSize(Value, FRowCount);
    if (FOptions.Contains(goRowSelect)) {
        // The last column has moved, and the row selection must reach it again.
        FAnchor.X = FColCount - 1;
        Invalidate();
    }
}

void TCustomGridEh::SetRowCount(Integer Value)
{
    if (Value == FRowCount)
        return;
    if (Value <= 0)
        Value = 1;
    if (Value == FRowCount)
        return;
    if (FFixedRows >= Value)
        FFixedRows = Value - 1;
    // As with columns, contra heights sit behind the data heights, so rows are inserted or removed
    // in front of them.
    if (FContraRowCount != 0)
        AdjustSize(std::min(FRowCount, Value), Value - FRowCount, true);
    else
        ChangeSize(FColCount, Value);
}

void TCustomGridEh::SetContraColCount(Integer Value)
{
    if (Value == FContraColCount)
        return;
    if (Value < 0)
        throw EInvalidGridOperationEh("FContraColCount can not be negative.");
    // Passes the other axis unchanged; SetContraSize resizes the arrays and restores the counts if
    // that fails.
    SetContraSize(Value, FContraRowCount);
}

void TCustomGridEh::SetContraRowCount(Integer Value)
{
    if (Value == FContraRowCount)
        return;
    if (Value < 0)
        throw EInvalidGridOperationEh("FContraRowCount can not be negative.");
    SetContraSize(FContraColCount, Value);
}

void TCustomGridEh::SetFixedCols(Integer Value)
{
    if (Value == FFixedCols)
        return;
    if (Value < 0)
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    // Unlike a change of the column count, which lowers the fixed count by itself, a fixed count
    // that leaves no free column is refused here.
    if (Value >= FColCount)
        throw EInvalidGridOperationEh(SFixedColTooBig);
    FFixedCols = Value;
    // The old top-left and current cell could now lie inside the fixed area, so both start afresh.
    Initialize();
    InvalidateGrid();
}

void TCustomGridEh::SetFixedRows(Integer Value)
{
    if (Value == FFixedRows)
        return;
    if (Value < 0)
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    if (Value >= FRowCount)
        throw EInvalidGridOperationEh(SFixedRowTooBig);
    FFixedRows = Value;
    Initialize();
    InvalidateGrid();
}

void TCustomGridEh::SetFrozenColCount(Integer Value)
{
    if (Value == FFrozenColCount)
        return;
    // Frozen columns are counted back from the last fixed one; they are part of the fixed count,
    // not added to it.
    FFrozenColCount = Value;
    InvalidateGrid();
}

void TCustomGridEh::SetFrozenRowCount(Integer Value)
{
    if (Value == FFrozenRowCount)
        return;
    FFrozenRowCount = Value;
    InvalidateGrid();
}

Integer TCustomGridEh::GetColWidths(Integer Index) const
{
    // An index outside the array yields the default width instead of an error, so layout code can
    // ask for any column. Contra columns are valid indexes too.
    if (FColWidths.empty() || Index < 0 || Index >= GetFullColCount() ||
        Index >= ExtentCount(FColWidths))
        return FDefaultColWidth;
    return FColWidths[static_cast<std::size_t>(Index) + 1];
}

Integer TCustomGridEh::GetRowHeights(Integer Index) const
{
    if (FRowHeights.empty() || Index < 0 || Index >= GetFullRowCount() ||
        Index >= ExtentCount(FRowHeights))
        return FDefaultRowHeight;
    return FRowHeights[static_cast<std::size_t>(Index) + 1];
}

bool TCustomGridEh::GetTabStops(Integer Index) const
{
    // Columns are tab stops until told otherwise, which matches the default of 1 used when the
    // array is created.
    if (FTabStops.empty() || Index < 0 || Index >= ExtentCount(FTabStops))
        return true;
    // Only the low byte decides: an entry of 256 reads as false.
    return (FTabStops[static_cast<std::size_t>(Index) + 1] & 0xFF) != 0;
}

void TCustomGridEh::SetColWidths(Integer Index, Integer Value)
{
    // The first individual width creates the array, filled with the default for data and contra
    // columns alike. From then on DoColWidths sees a non-empty array.
    if (FColWidths.empty())
        ResizeExtents(FColWidths, GetFullColCount(), FDefaultColWidth);
    if (Index < 0 || Index >= ExtentCount(FColWidths))
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    Integer& entry = FColWidths[static_cast<std::size_t>(Index) + 1];
    if (entry == Value)
        return;
    // Runs while the old width is still stored, so it can compare both values. The reference entry
    // points into FColWidths, so ResizeCol must not change that array's size.
    ResizeCol(Index, entry, Value);
    entry = Value;
    // Comes after the store, because the scroll range depends on the new width.
    ColWidthsChanged();
}

void TCustomGridEh::SetRowHeights(Integer Index, Integer Value)
{
    if (FRowHeights.empty())
        ResizeExtents(FRowHeights, GetFullRowCount(), FDefaultRowHeight);
    if (Index < 0 || Index >= ExtentCount(FRowHeights))
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    Integer& entry = FRowHeights[static_cast<std::size_t>(Index) + 1];
    if (entry == Value)
        return;
    // Same order as for columns: announce, store, then refresh the scroll range and editor.
    ResizeRow(Index, entry, Value);
    entry = Value;
    RowHeightsChanged();
}

void TCustomGridEh::SetTabStops(Integer Index, bool Value)
{
    // Tab stops cover contra columns as well, so the array is sized by the full column count.
    if (FTabStops.empty())
        ResizeExtents(FTabStops, GetFullColCount(), 1);
    if (Index < 0 || Index >= ExtentCount(FTabStops))
        throw EInvalidGridOperationEh(SIndexOutOfRange);
    FTabStops[static_cast<std::size_t>(Index) + 1] = Value ? 1 : 0;
}

void TCustomGridEh::ResizeCol(Integer, Integer, Integer)
{
    InvalidateGrid();
}

void TCustomGridEh::ResizeRow(Integer, Integer, Integer)
{
    InvalidateGrid();
}

void TCustomGridEh::SetDefaultColWidth(Integer Value)
{
    // Drops all individual widths. There is no check for an equal value, so assigning the current
    // default again also resets customised columns.
    FColWidths.clear();
    FDefaultColWidth = Value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGridEh::SetDefaultRowHeight(Integer Value)
{
    // Individual heights are dropped here too, even when the default itself does not change.
    FRowHeights.clear();
    FDefaultRowHeight = Value;
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGridEh::ColWidthsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGridEh::RowHeightsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGridEh::SetGridLineWidth(Integer Value)
{
    if (Value == FGridLineWidth)
        return;
    FGridLineWidth = Value;
    InvalidateGrid();
}

void TCustomGridEh::SetFixedColor(TColor Value)
{
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    InvalidateGrid();
}

void TCustomGridEh::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    // The border is a window style set in CreateParams, so the window has to be made again.
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomGridEh::SetScrollBars(TScrollStyle Value)
{
    // While the range is worked out the style reads ssNone; what counts is
    // the style put back afterwards. Compared with ssNone, a layout run by
    // the WM_SIZE of a bar hidden there remade the window for the style it
    // had, whose new bar was hidden again: the grid never settled.
    TScrollStyle& style = FUpdatingScrollRange ? FScrollBarsAfterRange : FScrollBars;
    if (Value == style)
        return;
    style = Value;
    RecreateWnd();
}

void TCustomGridEh::SetOptions(const TGridOptions& AValue)
{
    if (AValue == FOptions)
        return;
    TGridOptions value = AValue;
    // Row selection rules out a permanently shown editor, so that option is removed before the set
    // is stored.
    if (value.Contains(goRowSelect))
        value.Exclude(goAlwaysShowEditor);
    FOptions = value;
    if (!FEditorMode) {
        if (FOptions.Contains(goAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    if (FOptions.Contains(goRowSelect))
        MoveCurrent(GetCol(), GetRow(), true, false);
    InvalidateGrid();
}

void TCustomGridEh::UpdateFixedLineColor()
{
    FFixedLineColor = FFlat ? clGray : clBlack;
}

TGridRect TCustomGridEh::GetSelection() const
{
    // Anchor and current cell may lie in either order, so each side takes the smaller or larger of
    // the two: current (2, 5) and anchor (4, 1) give 2, 1, 4, 5.
    return TGridRect{std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y),
                     std::max(FCurrent.X, FAnchor.X), std::max(FCurrent.Y, FAnchor.Y)};
}

Integer TCustomGridEh::GetVisibleColCount()
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    // Counts only columns that fit completely. With LeftCol 3 and LastFullCell 7 the result is 5.
    return info.Horz.LastFullCell - GetLeftCol() + 1;
}

Integer TCustomGridEh::GetVisibleRowCount()
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    return info.Vert.LastFullCell - GetTopRow() + 1;
}

Integer TCustomGridEh::GetGridWidth()
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    // Covers fixed and data columns but not contra columns, and is cut at the data limit when the
    // data runs past it.
    return info.Horz.DataEnd;
}

Integer TCustomGridEh::GetGridHeight()
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    return info.Vert.DataEnd;
}

// ---- Draw info
// ------------------------------------------------------------------------------------

void TCustomGridEh::CalcDrawInfo(TGridDrawInfoEh& DrawInfo)
{
    // Before the window exists there is no client area to measure, so the control's outer size is
    // used.
    if (HandleAllocated())
        CalcDrawInfoXY(DrawInfo, GetClientWidth(), GetClientHeight());
    else
        CalcDrawInfoXY(DrawInfo, GetWidth(), GetHeight());
}

namespace {

void CalcGridAxisData(TGridAxisDrawInfoEh& A, Integer Extent)
{
    A.ClientExtent = Extent;
    A.DataLimit = A.ContraStart;
    A.DataEnd = A.FixedEnd - A.DataOffset;
    A.LastFullEnd = A.FixedEnd;
    // Starts at the first data cell, so it names that cell even when not even one fits.
    A.LastFullCell = A.FirstDataCell;
    for (Integer i = A.FirstDataCell; i < A.CellCount; ++i) {
        A.DataEnd += A.GetExtent(i) + A.LineWidth;
        // The line after the last cell may fall outside the limit: a cell counts as full when only
        // its closing line is cut off.
        if (A.DataEnd > A.DataLimit + A.LineWidth) {
            A.DataEnd = A.DataLimit + A.DataOffset;
            break;
        }
        A.LastFullCell = i;
        A.LastFullEnd = A.DataEnd;
    }
    // Contra cells reach to the client edge, so painting must go that far even when the data ends
    // earlier.
    A.PaintEnd = A.ContraCount > 0 ? A.ClientExtent : A.DataEnd;
}

} // namespace

void TCustomGridEh::CalcDrawInfoXY(TGridDrawInfoEh& DrawInfo, Integer UseWidth, Integer UseHeight)
{
    // The order matters. The contra step sets the line width, extent function and contra count
    // that the fixed step reads, and the data step needs ContraStart and FixedEnd from both.
    CalcContraInfo(DrawInfo, UseWidth, UseHeight);
    CalcFixedInfo(DrawInfo);
    CalcGridAxisData(DrawInfo.Horz, UseWidth);
    CalcGridAxisData(DrawInfo.Vert, UseHeight);
}

void TCustomGridEh::CalcContraInfo(TGridDrawInfoEh& DrawInfo, Integer UseWidth, Integer UseHeight)
{
    auto contra = [this](TGridAxisDrawInfoEh& A, bool Horz, Integer Extent) {
        A.Grid = this;
        A.ExtentFunc = Horz ? &TCustomGridEh::GetColWidthsFunc : &TCustomGridEh::GetRowHeightsFunc;
        A.LineWidth = 0;
        // Either kind of line reserves the width for the whole axis, so fixed and data cells share
        // one spacing even if only one of them shows lines.
        const bool lines =
            Horz ? (FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine))
                 : (FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine));
        if (lines)
            A.LineWidth = FGridLineWidth;
        A.ContraCount = Horz ? FContraColCount : FContraRowCount;
        A.CellCount = Horz ? FColCount : FRowCount;
        // Only the horizontal axis scrolls by part of a cell.
        A.DataOffset = Horz ? FDataOffset : 0;
        A.ContraStart = Extent;
        for (Integer i = A.CellCount; i < A.CellCount + A.ContraCount; ++i)
            A.ContraStart -= A.GetExtent(i) + A.LineWidth;
        if (A.ContraCount > 0)
            A.ContraStart -= A.LineWidth;
    };
    contra(DrawInfo.Horz, true, UseWidth);
    contra(DrawInfo.Vert, false, UseHeight);
}

void TCustomGridEh::CalcFixedInfo(TGridDrawInfoEh& DrawInfo)
{
    auto fixed = [this](TGridAxisDrawInfoEh& A, bool Horz) {
        A.FixedCount = Horz ? FFixedCols : FFixedRows;
        A.FirstDataCell = Horz ? FTopLeft.X : FTopLeft.Y;
        A.CellCount = Horz ? FColCount : FRowCount;
        A.FullCount = A.CellCount + A.ContraCount;
        A.FixedEnd = 0;
        for (Integer i = 0; i < A.FixedCount; ++i)
            A.FixedEnd += A.GetExtent(i) + A.LineWidth;
        A.FrozenCount = Horz ? FFrozenColCount : FFrozenRowCount;
        A.FrozenStart = A.FixedEnd;
        for (Integer k = 0; k < A.FrozenCount; ++k)
            A.FrozenStart -= A.GetExtent(A.FixedCount - k - 1) + A.LineWidth;
    };
    fixed(DrawInfo.Horz, true);
    fixed(DrawInfo.Vert, false);
}

namespace {

// Picks the fixed, contra or data band first and then walks only that band's cells, so cells
// scrolled out of view are never considered. Returns -1 when the position hits no cell.
Integer GridAxisCellAt(const TGridAxisDrawInfoEh& A, Integer P)
{
    Integer first, last, pos;
    if (P < A.FixedEnd) {
        first = 0;
        last = A.FixedCount - 1;
        pos = 0;
    } else if (P > A.ContraStart) {
        first = A.CellCount;
        last = A.FullCount - 1;
        pos = A.ContraStart + A.LineWidth;
    } else {
        first = A.FirstDataCell;
        last = A.CellCount - 1;
        pos = A.FixedEnd;
    }
    for (Integer i = first; i <= last; ++i) {
        pos += A.GetExtent(i) + A.LineWidth;
        if (P < pos)
            return i;
        // Later cells start beyond the client and cannot be hit.
        if (pos > A.ClientExtent)
            break;
    }
    return -1;
}

} // namespace

TGridCoord TCustomGridEh::CalcCoordFromPoint(Integer X, Integer Y, const TGridDrawInfoEh& DrawInfo)
{
    // The layout is computed from left to right, so in a right-to-left grid the point is mirrored
    // and not the layout.
    if (UseRightToLeftAlignment())
        X = GetClientWidth() - X;
    return TGridCoord{GridAxisCellAt(DrawInfo.Horz, X), GridAxisCellAt(DrawInfo.Vert, Y)};
}

TGridCoord TCustomGridEh::MouseCoord(Integer X, Integer Y)
{
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    TGridCoord result = CalcCoordFromPoint(X, Y, info);
    // A miss on one axis makes the whole result a miss, so callers may test either member.
    if (result.X == -1)
        result.Y = -1;
    else if (result.Y == -1)
        result.X = -1;
    return result;
}

TRect TCustomGridEh::CellRect(Integer ACol, Integer ARow)
{
    return BoxRect(ACol, ARow, ACol, ARow);
}

TRect TCustomGridEh::BoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
{
    TRect result;
    // Excludes the closing grid line. The rectangle is empty when no part of the range is in view.
    GridRectToScreenRect(TGridRect{ALeft, ATop, ARight, ABottom}, result, false);
    return result;
}

namespace {

// Start position of cell L on the axis; 0 when it lies beyond the client.
Integer GridAxisCellStart(const TGridAxisDrawInfoEh& A, Integer L)
{
    Integer start, pos;
    if (L < A.FixedCount) {
        start = 0;
        pos = 0;
    } else if (L >= A.CellCount) {
        start = A.CellCount;
        pos = A.ContraStart + A.LineWidth;
    } else {
        // The cell is scrolled off before the first data cell. The 0 returned here is also the
        // true start of the very first cell, so callers have to tell the two apart by index.
        if (L < A.FirstDataCell)
            return 0;
        start = A.FirstDataCell;
        pos = A.FixedEnd;
    }
    for (Integer i = start; i < L; ++i) {
        pos += A.GetExtent(i) + A.LineWidth;
        if (pos > A.ClientExtent)
            return 0;
    }
    return pos;
}

// Min..Max to pixels along one axis; false when nothing is visible.
bool GridAxisRange(const TGridAxisDrawInfoEh& A, Integer Min, Integer Max, bool IncludeLine,
                   Integer& PixMin, Integer& PixMax)
{
    if (Min > A.FullCount + 1)
        Min = A.FullCount;
    else if (Min >= A.FixedCount && Min < A.FirstDataCell) {
        // The whole range is scrolled out of view. If only its beginning is, the range is
        // shortened to start at the first data cell.
        if (Max < A.FirstDataCell)
            return false;
        Min = A.FirstDataCell;
    }
    if (Max > A.LastFullCell) {
        if (A.ContraCount > 0 && Max >= A.CellCount)
            Max = std::min(Max, A.FullCount - 1);
        else {
            Max = A.LastFullCell;
            // Takes in the partly visible cell after the last full one. If that cell turns out to
            // start beyond the client, the next test steps back again: with LastFullCell 3 and Max
            // 9 the end becomes 4, or 3 if cell 4 is out of sight.
            if (Max < A.CellCount - 1)
                ++Max;
            if (Max > Min && GridAxisCellStart(A, Max) == 0 && Max >= A.FixedCount)
                --Max;
        }
    }
    const Integer startMin = GridAxisCellStart(A, Min);
    const Integer startMax = GridAxisCellStart(A, Max);
    PixMin = startMin;
    // A start of 0 is genuine only for a fixed cell; otherwise the last cell was not found and the
    // extent of the first one is used.
    if (startMax != 0 || Max < A.FixedCount)
        PixMax = startMax + A.GetExtent(Max);
    else
        PixMax = startMin + A.GetExtent(Min);
    // A partly visible data cell must not reach into the contra area, and a contra cell must not
    // pass the client edge.
    if (Max >= A.CellCount)
        PixMax = std::min(PixMax, A.ClientExtent);
    else if (Max >= A.FixedCount)
        PixMax = std::min(PixMax, A.DataLimit);
    if (IncludeLine)
        PixMax += A.LineWidth;
    return true;
}

} // namespace

void TCustomGridEh::GridRectToScreenRect(const TGridRect& GridRect, TRect& ScreenRect,
                                         bool IncludeLine)
{
    ScreenRect = TRect{0, 0, 0, 0};
    // An inverted range keeps the empty rectangle set above.
    if (GridRect.Left > GridRect.Right || GridRect.Top > GridRect.Bottom)
        return;
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    const auto& H = info.Horz;
    const auto& V = info.Vert;
    // The range begins past the partly visible column and does not reach the contra columns, so
    // there is nothing to show.
    if (GridRect.Left > H.LastFullCell + 1 && (H.ContraCount == 0 || GridRect.Right < FColCount))
        return;
    if (GridRect.Top > V.LastFullCell + 1 && (V.ContraCount == 0 || GridRect.Bottom < FRowCount))
        return;
    TRect r;
    if (!GridAxisRange(H, GridRect.Left, GridRect.Right, IncludeLine, r.Left, r.Right))
        return;
    if (!GridAxisRange(V, GridRect.Top, GridRect.Bottom, IncludeLine, r.Top, r.Bottom))
        return;
    // A canvas already mirrored for painting does the mirroring itself.
    if (UseRightToLeftAlignment() && !FCanvasMirrored) {
        const Integer w = GetClientWidth();
        // Left and right swap under mirroring: in a client of 300, 10..60 becomes 240..290.
        const Integer left = w - r.Right;
        r.Right = w - r.Left;
        r.Left = left;
    }
    ScreenRect = r;
}

TGridCoord TCustomGridEh::CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfoEh& DrawInfo)
{
    auto axis = [](const TGridAxisDrawInfoEh& A, Integer S) {
        if (S < A.FixedCount)
            S = A.FixedCount;
        Integer result = S;
        // One line width is added because the closing line of the last cell may lie outside the
        // limit, the same rule as in CalcGridAxisData.
        Integer line = A.DataLimit + A.LineWidth;
        for (Integer i = S; i >= A.FixedCount; --i) {
            const Integer extent = A.GetExtent(i);
            // Hidden cells take no room and are not accepted as the first cell.
            if (extent <= 0)
                continue;
            line -= extent + A.LineWidth;
            if (line < A.FixedEnd) {
                // When the target itself is hidden and the nearest visible cell before it does not
                // fit, that visible cell is returned in place of the hidden one.
                if (result == S && A.GetExtent(S) <= 0)
                    result = i;
                break;
            }
            result = i;
        }
        return result;
    };
    return TGridCoord{axis(DrawInfo.Horz, Coord.X), axis(DrawInfo.Vert, Coord.Y)};
}

// ---- Counts
// -----------------------------------------------------------------------------------------

void TCustomGridEh::ResizeAllExtents()
{
    // Empty arrays stay empty, so lines without individual sizes keep following the default.
    if (!FColWidths.empty())
        ResizeExtents(FColWidths, GetFullColCount(), FDefaultColWidth);
    if (!FTabStops.empty())
        ResizeExtents(FTabStops, GetFullColCount(), 1);
    if (!FRowHeights.empty())
        ResizeExtents(FRowHeights, GetFullRowCount(), FDefaultRowHeight);
}

void TCustomGridEh::SetContraSize(Integer AContraColCount, Integer AContraRowCount)
{
    const Integer oldCols = FContraColCount, oldRows = FContraRowCount;
    // The new counts are stored first because the arrays are sized from the full counts. If a size
    // is refused, the old counts return and the exception goes on to the caller.
    FContraColCount = AContraColCount;
    FContraRowCount = AContraRowCount;
    try {
        ResizeAllExtents();
    } catch (...) {
        FContraColCount = oldCols;
        FContraRowCount = oldRows;
        throw;
    }
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGridEh::ChangeSize(Integer NewColCount, Integer NewRowCount)
{
    TGridDrawInfoEh oldInfo;
    const bool handle = HandleAllocated();
    if (handle)
        CalcDrawInfo(oldInfo);
    const Integer oldColCount = FColCount, oldRowCount = FRowCount;
    const Integer oldFixedCols = FFixedCols, oldFixedRows = FFixedRows;
    const TGridCoord oldTopLeft = FTopLeft;
    // Used both for the change and for going back after a failure, so it takes the counts as
    // parameters and works from the current state.
    auto apply = [&](Integer cols, Integer rows) {
        FColCount = cols;
        FRowCount = rows;
        // Lowers the fixed count so that at least one free column remains; it never raises it
        // again.
        if (FColCount <= FFixedCols)
            FFixedCols = FColCount - 1;
        if (FRowCount <= FFixedRows)
            FFixedRows = FRowCount - 1;
        ResizeAllExtents();
        // The top-left stays in the grid.
        FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
        FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
        TGridCoord clamped{std::clamp(FCurrent.X, 0, FColCount - 1),
                           std::clamp(FCurrent.Y, 0, FRowCount - 1)};
        // The current cell may stand on a frozen column but not on the other fixed ones. With 2
        // fixed and 1 frozen, column 0 moves to column 2 and column 1 stays.
        if (clamped.X < FFixedCols - FFrozenColCount)
            clamped.X = std::min(FFixedCols, FColCount - 1);
        if (clamped.Y < FFixedRows - FFrozenRowCount)
            clamped.Y = std::min(FFixedRows, FRowCount - 1);
        if (!(clamped == FCurrent))
            MoveCurrent(clamped.X, clamped.Y, true, true);
        // Read after MoveCurrent, so the anchor is clamped from whatever position that call left.
        const TGridCoord anchor{std::clamp(FAnchor.X, 0, FColCount - 1),
                                std::clamp(FAnchor.Y, 0, FRowCount - 1)};
        if (!(anchor == FAnchor))
            MoveAnchor(anchor);
        // The narrower repaint needs a window, an unchanged top-left cell and FInvalidateOnResize
        // switched off.
        if (FInvalidateOnResize || !handle || !(FTopLeft == oldTopLeft))
            InvalidateGrid();
        else {
            TRect r = CellRect(std::min(oldColCount, FColCount), 0);
            r.Right = GetClientWidth();
            r.Bottom = GetClientHeight();
            InvalidateRect(GetHandle(), &r, FALSE);
            r = CellRect(0, std::min(oldRowCount, FRowCount));
            r.Right = GetClientWidth();
            r.Bottom = GetClientHeight();
            InvalidateRect(GetHandle(), &r, FALSE);
        }
        UpdateScrollRange();
        SizeChanged(oldColCount, oldRowCount);
    };
    try {
        apply(NewColCount, NewRowCount);
    } catch (...) {
        // Restored by hand before going back, since apply can only lower the fixed counts.
        FFixedCols = oldFixedCols;
        FFixedRows = oldFixedRows;
        try {
            apply(oldColCount, oldRowCount);
        } catch (...) {
        }
        InvalidateGrid();
        throw;
    }
}

// Inserts or removes lines at Index and shifts the picture by scrolling. Arrays, count and current
// cell are worked out first, then the window is scrolled, and the current cell moves only at the
// end.
void TCustomGridEh::AdjustSize(Integer Index, Integer Amount, bool Rows)
{
    if (Amount == 0)
        return;
    const TGridCoord oldCurrent = FCurrent;
    TGridCoord newCurrent = FCurrent;
    const Integer oldCols = FColCount, oldRows = FRowCount;
    TGridRect movement{FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1};
    const Integer absAmount = std::abs(Amount);

    auto modify = [&](TExtentArray& extents, Integer& count, Integer& current, Integer def,
                      Integer& pixels) {
        const Integer newCount = count + Amount;
        // Fewer lines follow Index than are to be removed.
        if (newCount < Index)
            throw EInvalidGridOperationEh(STooManyDeleted);
        // Removed lines may differ in size, so their stored extents are added up: removing widths
        // 20 and 30 gives -50. Without an array the default applies to each line, and the sign
        // comes from Amount.
        if (Amount < 0 && !extents.empty()) {
            pixels = 0;
            for (Integer i = Index; i < Index + absAmount && i + 1 < Integer(extents.size()); ++i)
                pixels += extents[static_cast<std::size_t>(i) + 1];
            pixels = -pixels;
        } else {
            pixels = Amount * def;
        }
        if (!extents.empty())
            ModifyExtents(extents, Index, Amount, def);
        count = newCount;
        // The current cell travels with its line. Removing 2 of 8 lines at index 3 turns 6 into 4,
        // turns 4, which was itself removed, into 3, and leaves 2 alone.
        if (current >= Index) {
            if (Amount < 0 && current < Index + absAmount)
                current = Index;
            else
                current += Amount;
        }
        current = std::min(current, newCount - 1);
    };

    Integer pixels = 0;
    if (Rows) {
        modify(FRowHeights, FRowCount, newCurrent.Y, FDefaultRowHeight, pixels);
        movement.Top = Index;
        // The change lies wholly before the first visible row, so the range ends ahead of it.
        // GridRectToScreenRect then finds nothing in view and nothing is scrolled.
        if (Index + absAmount <= FTopLeft.Y)
            movement.Bottom = FTopLeft.Y - 1;
    } else {
        // The tab stops work on copies of the count and current column, because the next call must
        // still see the old values and apply the change once. Their pixel total has no use.
        Integer tabCount = FColCount, tabCurrent = newCurrent.X, tabPixels = 0;
        modify(FTabStops, tabCount, tabCurrent, 1, tabPixels);
        modify(FColWidths, FColCount, newCurrent.X, FDefaultColWidth, pixels);
        movement.Left = Index;
        if (Index + absAmount <= FTopLeft.X)
            movement.Right = FTopLeft.X - 1;
    }
    if (HandleAllocated()) {
        TRect r;
        GridRectToScreenRect(movement, r, true);
        // An empty rectangle means that the affected lines are out of view.
        if (!IsRectEmpty(&r)) {
            const TRect clip = GetClientRect();
            if (Rows)
                ScrollWindowEx(GetHandle(), 0, pixels, &r, &clip, nullptr, nullptr, SW_INVALIDATE);
            else
                ScrollWindowEx(GetHandle(), pixels, 0, &r, &clip, nullptr, nullptr, SW_INVALIDATE);
            // Paints the uncovered area at once, before the current cell moves.
            Update();
        }
    }
    // Contra cells keep their place at the far edge while the data shifts, so scrolled pixels
    // alone do not give the right picture.
    if (FContraColCount > 0 || FContraRowCount > 0)
        InvalidateGrid();
    SizeChanged(oldCols, oldRows);
    // The position can come out as -1 if no lines remain, hence the lower bound of 0.
    if (!(newCurrent == oldCurrent))
        MoveCurrent(std::max(newCurrent.X, 0), std::max(newCurrent.Y, 0), true, true);
    UpdateScrollRange();
}

void TCustomGridEh::DeleteColumn(Integer ACol)
{
    // Moving the column to the end first lets the count change drop exactly that one. A single
    // remaining column stays, because SetColCount raises 0 to 1.
    MoveColumn(ACol, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TCustomGridEh::DeleteRow(Integer ARow)
{
    // Works like DeleteColumn, and likewise keeps the last remaining row.
    MoveRow(ARow, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}

// ---- Stream properties --------------------------------------------------------------------------

namespace {

bool GridExtentsDiffer(const TExtentArray& A, const TExtentArray& B)
{
    if (A.empty() && B.empty())
        return false;
    // Compares stored entries and not effective sizes: an empty array differs from one filled with
    // defaults, although both read the same through the getters.
    return A != B;
}

} // namespace

bool TCustomGridEh::DoColWidths(TFiler* Filer) const
{
    // With an ancestor only a difference from it needs to be written; without one, widths are
    // written as soon as any was set individually.
    if (auto* ancestor = dynamic_cast<TCustomGridEh*>(Filer->GetAncestor()))
        return GridExtentsDiffer(FColWidths, ancestor->FColWidths);
    return !FColWidths.empty();
}

bool TCustomGridEh::DoRowHeights(TFiler* Filer) const
{
    if (auto* ancestor = dynamic_cast<TCustomGridEh*>(Filer->GetAncestor()))
        return GridExtentsDiffer(FRowHeights, ancestor->FRowHeights);
    return !FRowHeights.empty();
}

void TCustomGridEh::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // Switches off reading as well as writing of the cell sizes.
    if (!FStoreCellSizes)
        return;
    Filer->DefineProperty(
        "ColWidths", [this](TReader* Reader) { ReadColWidths(Reader); },
        [this](TWriter* Writer) { WriteColWidths(Writer); }, DoColWidths(Filer));
    Filer->DefineProperty(
        "RowHeights", [this](TReader* Reader) { ReadRowHeights(Reader); },
        [this](TWriter* Writer) { WriteRowHeights(Writer); }, DoRowHeights(Filer));
}

void TCustomGridEh::ReadColWidths(TReader* Reader)
{
    Reader->ReadListBegin();
    // The list is read by the current column count and not by its own length, so the count must
    // already match the one in force when it was written.
    for (Integer i = 0; i < FColCount; ++i)
        SetColWidths(i, Reader->ReadInteger());
    Reader->ReadListEnd();
}

void TCustomGridEh::WriteColWidths(TWriter* Writer)
{
    Writer->WriteListBegin();
    // Writes the data columns only; contra widths are not stored. GetColWidths fills in the
    // default where no array exists.
    for (Integer i = 0; i < FColCount; ++i)
        Writer->WriteInteger(GetColWidths(i));
    Writer->WriteListEnd();
}

void TCustomGridEh::ReadRowHeights(TReader* Reader)
{
    Reader->ReadListBegin();
    // Each height passes through SetRowHeights, so the first one creates the array at its full
    // size and changed values refresh the scroll range.
    for (Integer i = 0; i < FRowCount; ++i)
        SetRowHeights(i, Reader->ReadInteger());
    Reader->ReadListEnd();
}

void TCustomGridEh::WriteRowHeights(TWriter* Writer)
{
    Writer->WriteListBegin();
    // Must run over the same count as ReadRowHeights, one integer for each data row.
    for (Integer i = 0; i < FRowCount; ++i)
        Writer->WriteInteger(GetRowHeights(i));
    Writer->WriteListEnd();
}
