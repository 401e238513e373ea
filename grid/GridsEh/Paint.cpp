/*
 * Paints the grid and marks parts of it for repainting. Paint mirrors the canvas for
 * right-to-left, draws the lines of the areas, then the cells between them, and fills what the
 * data leaves free. The far-side bands follow once the clip that protects them is gone. Lines and
 * cells are laid out from the same TGridDrawInfoEh, so both must use one result of CalcDrawInfo.
 * Clip, window origin and orientation are changed on a shared device context and have to be put
 * back after use.
 */
#include "grid/GridsEh/CustomGrid.h"

#include "grid/GridsEh/InplaceEdit.h"
#include "grid/GridsEh/LineColors.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

// Sections: paint lock and invalidation; Paint and its areas; lines;
// cells; far-side bands; edges and orientation.

// ---- Paint lock and invalidation --------------------------------------------------------------

void TCustomGridEh::UnlockPaint()
{
    // Extra calls are ignored, so the count cannot go negative and upset a later lock.
    if (FPaintLockCount > 0)
        --FPaintLockCount;
}

void TCustomGridEh::InvalidateGridRect(const TGridRect& ARect)
{
    if (!HandleAllocated())
        return;
    TRect r;
    GridRectToScreenRect(ARect, r, true);
    // FALSE skips erasing the background: Paint fills cells and free space itself, and erasing
    // first would flicker.
    InvalidateRect(GetHandle(), &r, FALSE);
}

void TCustomGridEh::InvalidateCell(Integer ACol, Integer ARow)
{
    InvalidateGridRect(TGridRect{ACol, ARow, ACol, ARow});
}

void TCustomGridEh::InvalidateCol(Integer ACol)
{
    if (!HandleAllocated())
        return;
    // Far-side rows are numbered from FRowCount up and can lie far behind the visible rows, so
    // they get a rectangle of their own below. The end goes past the visible count to take in a
    // row that is cut off.
    InvalidateGridRect(TGridRect{ACol, 0, ACol, GetTopRow() + GetVisibleRowCount() + 1});
    if (FContraRowCount > 0)
        InvalidateGridRect(TGridRect{ACol, FRowCount, ACol, GetFullRowCount() - 1});
}

void TCustomGridEh::InvalidateRow(Integer ARow)
{
    if (!HandleAllocated())
        return;
    InvalidateGridRect(TGridRect{0, ARow, GetLeftCol() + GetVisibleColCount() + 1, ARow});
    if (FContraColCount > 0)
        InvalidateGridRect(TGridRect{FColCount, ARow, GetFullColCount() - 1, ARow});
}

void TCustomGridEh::InvalidateGrid()
{
    Invalidate();
}

// ---- Paint
// ---------------------------------------------------------------------------------------

namespace {

// Saves the canvas clip and intersects it with a rectangle; restores on
// destruction, so the restoring also happens when drawing raises.
class TGridClipGuard {
public:
    TGridClipGuard(HDC DC, const TRect& R) : FDC(DC)
    {
        // GetClipRgn copies into an existing region, so one has to be created first. It returns 1
        // when a clip is set and 0 when there is none.
        FSaved = CreateRectRgn(0, 0, 0, 0);
        FHadClip = GetClipRgn(DC, FSaved) == 1;
        // R is in device pixels: under right-to-left the caller passes it mirrored.
        HRGN r = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
        // The rectangle is combined with the clip already set, so guards can nest. The device
        // context keeps its own copy, which is why r can be deleted at once.
        ExtSelectClipRgn(DC, r, RGN_AND);
        DeleteObject(r);
    }
    ~TGridClipGuard()
    {
        // Without an earlier clip, nullptr removes the limit; selecting the empty FSaved would
        // hide all drawing.
        SelectClipRgn(FDC, FHadClip ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    TGridClipGuard(const TGridClipGuard&) = delete;
    TGridClipGuard& operator=(const TGridClipGuard&) = delete;

private:
    HDC FDC;
    HRGN FSaved = nullptr;
    bool FHadClip = false;
};

} // namespace

void TCustomGridEh::Paint()
{
    if (PaintLocked())
        return;
    TCanvas* canvas = GetCanvas();
    const bool rtl = UseRightToLeftAlignment();
    // From here to the matching call at the end, x positions count from the right. The layout
    // below then serves both directions, apart from clips, focus frames and one-pixel corrections.
    if (rtl)
        ChangeGridOrientation(true);
    TGridDrawInfoEh info;
    CalcDrawInfo(info);
    const auto& H = info.Horz;
    const auto& V = info.Vert;
    const bool contra = FContraColCount > 0 || FContraRowCount > 0;
    {
        // Keeps the areas below out of the bands. The guard ends with this block, so
        // DrawContraInfo can draw there.
        std::unique_ptr<TGridClipGuard> contraClip;
        if (contra) {
            const TRect r =
                rtl ? Rect(H.ClientExtent - H.ContraStart, 0, H.ClientExtent, V.ContraStart)
                    : Rect(0, 0, H.ContraStart, V.ContraStart);
            contraClip = std::make_unique<TGridClipGuard>(canvas->GetHandle(), r);
        }
        const Integer fixedFirstCol = FFixedCols - FFrozenColCount;
        const Integer fixedFirstRow = FFixedRows - FFrozenRowCount;
        if (H.LineWidth > 0 || V.LineWidth > 0) {
            TDrawLinesInfoEh lines;
            // Room for one stroke per visible line plus a margin. With left column 5, LastFullCell
            // 14 and 1 fixed column the count is 10, giving 13 strokes and 26 points if the rows
            // need no more.
            lines.MaxStroke = std::max(H.LastFullCell - GetLeftCol() + FFixedCols,
                                       V.LastFullCell - GetTopRow() + FFixedRows) +
                              3;
            lines.PointsList.resize(static_cast<std::size_t>(lines.MaxStroke) * 2);
            // Every stroke is a line of two points, so the list of counts is all twos and can
            // serve every area.
            lines.StrokeList.assign(static_cast<std::size_t>(lines.MaxStroke), 2);
            lines.LastHorzCell = H.LastFullCell;
            lines.LastVertCell = V.LastFullCell;
            const bool fh = FOptions.Contains(goFixedHorzLine),
                       fv = FOptions.Contains(goFixedVertLine);
            const bool dh = FOptions.Contains(goHorzLine), dv = FOptions.Contains(goVertLine);
            TGridLineColorsEh* lc = FGridLineColors.get();
            // Paints one area's lines. With a direction switched off its lines are still drawn, in
            // the background colour off, because the cells do not cover the gaps between them.
            auto area = [&](bool doH, bool doV, Integer col, Integer row, Integer l, Integer t,
                            Integer r, Integer b, TColor off) {
                const Integer bounds[4] = {l, t, r, b};
                DrawLines(info, doH, doV, col, row, bounds, lc->GetCellColor(col, row), off, lines);
            };
            area(fh, fv, 0, 0, 0, 0, H.FixedEnd, V.FrozenStart, FFixedColor);
            area(fh, fv, 0, fixedFirstRow, 0, V.FrozenStart, H.FrozenStart, V.FixedEnd,
                 FFixedColor);
            area(fh, fv, fixedFirstCol, fixedFirstRow, H.FrozenStart, V.FrozenStart, H.FixedEnd - 1,
                 V.FixedEnd - 1, FFixedColor);
            if (FFrozenRowCount > 0) {
                // Drawn after the area's lines so that the frozen border lies on top of them; it
                // runs along the last pixel before FixedEnd.
                canvas->GetPen()->SetColor(
                    lc->GetDownBorderCellColor(FFixedCols - 1, FFixedRows - 1));
                const TPoint pts[2] = {{H.FrozenStart, V.FixedEnd - 1},
                                       {H.FixedEnd, V.FixedEnd - 1}};
                DrawPolyline(pts, 1);
            }
            if (FFrozenColCount > 0) {
                canvas->GetPen()->SetColor(
                    lc->GetRightBorderCellColor(FFixedCols - 1, FFixedRows - 1));
                const TPoint pts[2] = {{H.FixedEnd - 1, V.FrozenStart},
                                       {H.FixedEnd - 1, V.FixedEnd}};
                DrawPolyline(pts, 1);
            }
            area(fh, fv, GetLeftCol(), 0, H.FixedEnd, 0, H.DataEnd, V.FrozenStart, FFixedColor);
            area(fh, fv, GetLeftCol(), fixedFirstRow, H.FixedEnd, V.FrozenStart, H.DataEnd,
                 V.FixedEnd, FFixedColor);
            if (FFrozenRowCount > 0) {
                canvas->GetPen()->SetColor(
                    lc->GetDownBorderCellColor(GetLeftCol(), FFixedRows - 1));
                const TPoint pts[2] = {{H.FixedEnd, V.FixedEnd - 1}, {H.DataEnd, V.FixedEnd - 1}};
                DrawPolyline(pts, 1);
            }
            area(fh, fv, 0, GetTopRow(), 0, V.FixedEnd, H.FrozenStart, V.DataEnd, FFixedColor);
            area(fh, fv, fixedFirstCol, GetTopRow(), H.FrozenStart, V.FixedEnd, H.FixedEnd - 1,
                 V.DataEnd, FFixedColor);
            if (FFrozenColCount > 0) {
                canvas->GetPen()->SetColor(
                    lc->GetRightBorderCellColor(FFixedCols - 1, GetTopRow()));
                const TPoint pts[2] = {{H.FixedEnd - 1, V.FixedEnd}, {H.FixedEnd - 1, V.DataEnd}};
                DrawPolyline(pts, 1);
            }
            TRCRRec saved =
                SetDataDrawOriginClipRegion(H.FixedEnd, V.FixedEnd, H.DataEnd, V.DataEnd);
            area(dh, dv, GetLeftCol(), GetTopRow(), H.FixedEnd, V.FixedEnd, H.DataEnd, V.DataEnd,
                 GetColor());
            RestoreDataDrawOriginClipRegion(saved);
        }

        // Moves the start of the scrolled cells: with FixedEnd 30 and an offset of 12 the first
        // column is laid out from 18.
        const Integer sco = FSingleColOffset;
        DrawCells(info, 0, 0, 0, 0, H.FixedEnd, V.FrozenStart, FFixedColor, {gdFixed});
        DrawCells(info, 0, fixedFirstRow, 0, V.FrozenStart, H.FrozenStart, V.FixedEnd, FFixedColor,
                  {gdFixed});
        // Frozen cells sit in the fixed part but are painted like data, with the grid's own colour
        // and without gdFixed.
        DrawCells(info, fixedFirstCol, fixedFirstRow, H.FrozenStart, V.FrozenStart, H.FixedEnd,
                  V.FixedEnd, GetColor(), {});
        {
            TRCRRec saved =
                SetDataDrawOriginClipRegion(H.FixedEnd - sco, 0, H.DataEnd, V.FrozenStart);
            DrawCells(info, GetLeftCol(), 0, H.FixedEnd - sco, 0, H.DataEnd, V.FrozenStart,
                      FFixedColor, {gdFixed});
            DrawCells(info, GetLeftCol(), fixedFirstRow, H.FixedEnd - sco, V.FrozenStart, H.DataEnd,
                      V.FixedEnd, GetColor(), {});
            RestoreDataDrawOriginClipRegion(saved);
        }
        DrawCells(info, 0, GetTopRow(), 0, V.FixedEnd, H.FrozenStart, V.DataEnd, FFixedColor,
                  {gdFixed});
        DrawCells(info, fixedFirstCol, GetTopRow(), H.FrozenStart, V.FixedEnd, H.FixedEnd,
                  V.DataEnd, GetColor(), {});
        {
            TRCRRec saved =
                SetDataDrawOriginClipRegion(H.FixedEnd - sco, V.FixedEnd, H.DataEnd, V.DataEnd);
            DrawCells(info, GetLeftCol(), GetTopRow(), H.FixedEnd - sco, V.FixedEnd, H.DataEnd,
                      V.DataEnd, GetColor(), {});
            RestoreDataDrawOriginClipRegion(saved);
        }

        if (!IsDesigning() && FOptions.Contains(goRowSelect) && FDefaultDrawing && Focused()) {
            TRect r;
            // With row selection the focus frame surrounds the whole selection; DrawCells leaves
            // out the frame of the single cell in that mode.
            GridRectToScreenRect(GetSelection(), r, false);
            if (rtl)
                std::swap(r.Left, r.Right);
            canvas->DrawFocusRect(r);
        }
        // Covers the free space right of the last column, then the full width below the last row;
        // the two rectangles do not overlap. Without this old pixels could stay, since
        // InvalidateGridRect does not erase.
        canvas->GetBrush()->SetColor(GetColor());
        if (H.DataEnd < H.DataLimit)
            canvas->FillRect(Rect(H.DataEnd, 0, H.DataLimit, V.DataEnd));
        if (V.DataEnd < V.DataLimit)
            canvas->FillRect(Rect(0, V.DataEnd, H.DataLimit, V.DataLimit));
    }
    DrawContraInfo(info);
    if (rtl)
        ChangeGridOrientation(false);
}

// ---- Lines
// -----------------------------------------------------------------------------------------

namespace {

// Selects a pen for grid lines of Width pixels: the canvas pen for one
// pixel, a flat-capped geometric pen above that. Restores on destruction.
class TGridLinePen {
public:
    TGridLinePen(TCanvas* Canvas, Integer Width, TColor Color) : FCanvas(Canvas)
    {
        Canvas->GetPen()->SetStyle(psSolid);
        Canvas->GetPen()->SetMode(pmCopy);
        Canvas->GetPen()->SetColor(Color);
        Canvas->GetPen()->SetWidth(1);
        // Brings the canvas's own pen into the device context first, so that it is the one FOld
        // remembers.
        Canvas->RequiredState(TCanvasState{csHandleValid, csPenValid});
        if (Width > 1) {
            LOGBRUSH brush{BS_SOLID, ColorToRGB(Color), 0};
            // Flat caps end exactly at the given points, where round caps would stick out into
            // neighbouring cells. The brush takes a plain RGB value, so system colours are
            // converted first.
            FPen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                static_cast<DWORD>(Width), &brush, 0, nullptr);
            FOld = SelectObject(Canvas->GetHandle(), FPen);
        }
    }
    ~TGridLinePen()
    {
        if (FPen) {
            // A pen must not be deleted while it is selected, so the old one goes back first.
            SelectObject(FCanvas->GetHandle(), FOld);
            DeleteObject(FPen);
        }
    }
    TGridLinePen(const TGridLinePen&) = delete;
    TGridLinePen& operator=(const TGridLinePen&) = delete;

private:
    TCanvas* FCanvas;
    HPEN FPen = nullptr;
    HPEN FOld = nullptr;
};

} // namespace

void TCustomGridEh::DrawLines(const TGridDrawInfoEh& DrawInfo, bool DoHorz, bool DoVert,
                              Integer Col, Integer Row, const Integer (&CellBounds)[4],
                              TColor OnColor, TColor OffColor, TDrawLinesInfoEh& DrawLinesInfo)
{
    // An area is empty when, for example, there are no frozen cells; the loop below would still
    // draw its first line.
    if (CellBounds[0] >= CellBounds[2] || CellBounds[1] >= CellBounds[3])
        return;
    // Collects the lines that follow the cells of one axis. CellBounds is left, top, right,
    // bottom, so major 0 takes x as the running position and y for the ends, and major 1 the
    // reverse.
    auto axisLines = [&](const TGridAxisDrawInfoEh& A, Integer major, Integer cell,
                         Integer lastCell, bool on) {
        if (A.LineWidth == 0)
            return;
        const Integer maxPoints = 2 * DrawLinesInfo.MaxStroke;
        if (static_cast<Integer>(DrawLinesInfo.PointsList.size()) < maxPoints)
            DrawLinesInfo.PointsList.resize(static_cast<std::size_t>(maxPoints));
        // A line lies behind its cell, and the pen is centred on it. Starting at 30 with extent
        // 100 and LineWidth 3, the gap covers 130 to 132 and line is 131.
        Integer line = CellBounds[major] + A.LineWidth / 2 + A.GetExtent(cell);
        const Integer minorFrom = CellBounds[1 - major];
        const Integer minorTo = CellBounds[3 - major];
        const Integer stop = CellBounds[2 + major] + A.LineWidth;
        Integer points = 0;
        while (true) {
            TPoint& p1 = DrawLinesInfo.PointsList[static_cast<std::size_t>(points)];
            TPoint& p2 = DrawLinesInfo.PointsList[static_cast<std::size_t>(points) + 1];
            if (major == 0) {
                p1 = TPoint{line, minorFrom};
                p2 = TPoint{line, minorTo};
            } else {
                p1 = TPoint{minorFrom, line};
                p2 = TPoint{minorTo, line};
            }
            points += 2;
            Integer increment = 0;
            // Skips cells that take no room, such as extent -1 with LineWidth 1, so that no second
            // line is drawn at the same place.
            do {
                ++cell;
                increment = A.GetExtent(cell) + A.LineWidth;
            } while (increment <= 0 && cell < lastCell);
            line += increment;
            // Ends at the area's edge, after the cell that follows the last full one and may be
            // cut off, or when the buffer is full.
            if (line > stop || cell > lastCell + 1 || points + 2 > maxPoints)
                break;
        }
        TGridLinePen pen(GetCanvas(), FGridLineWidth, on ? OnColor : OffColor);
        DrawPolyPolyline(DrawLinesInfo.PointsList, DrawLinesInfo.StrokeList, points);
    };
    auto cols = [&] {
        axisLines(DrawInfo.Horz, 0, Col, std::max(DrawLinesInfo.LastHorzCell, Col), DoVert);
    };
    auto rows = [&] {
        axisLines(DrawInfo.Vert, 1, Row, std::max(DrawLinesInfo.LastVertCell, Row), DoHorz);
    };
    // The direction drawn last wins where lines cross. With horizontal lines switched off they go
    // first, so their background colour does not cut gaps into the vertical ones.
    if (DoHorz) {
        cols();
        rows();
    } else {
        rows();
        cols();
    }
}

void TCustomGridEh::DrawPolyPolyline(TPointArray& Points, const TDWORDArray& StrokeList,
                                     Integer PointCount)
{
    if (PointCount <= 0)
        return;
    // On the mirrored canvas x lands on device pixel w - x, so x 0 would fall just outside the
    // client area; adding 1 corrects that. The points are changed in place, so a list must be
    // refilled before it is passed again.
    if (UseRightToLeftAlignment())
        for (Integer i = 0; i < PointCount; ++i)
            ++Points[static_cast<std::size_t>(i)].X;
    TCanvas* canvas = GetCanvas();
    canvas->RequiredState(TCanvasState{csHandleValid, csPenValid});
    PolyPolyline(canvas->GetHandle(), Points.data(), StrokeList.data(),
                 static_cast<DWORD>(PointCount / 2));
}

void TCustomGridEh::DrawPolyline(const TPoint* Points, Integer High)
{
    // High is the index of the last point, so 1 means two points. The copy keeps the caller's
    // points free from the shift.
    std::vector<TPoint> copy(Points, Points + High + 1);
    if (UseRightToLeftAlignment())
        for (TPoint& p : copy)
            ++p.X;
    GetCanvas()->GetPen()->SetWidth(1);
    GetCanvas()->Polyline(copy);
}

// ---- Cells
// ---------------------------------------------------------------------------------------

void TCustomGridEh::DrawCells(const TGridDrawInfoEh& DrawInfo, Integer ACol, Integer ARow,
                              Integer StartX, Integer StartY, Integer StopX, Integer StopY,
                              TColor AColor, TGridDrawState IncludeDrawState, bool Contra)
{
    // Walks row by row from the start cell until the stop position or the last cell is reached.
    // Contra lets the indexes run on through the far-side cells, which get neither focus nor
    // selection state.
    TCanvas* canvas = GetCanvas();
    const HDC dc = canvas->GetHandle();
    const Integer colLimit = Contra ? GetFullColCount() : FColCount;
    const Integer rowLimit = Contra ? GetFullRowCount() : FRowCount;
    const bool designing = IsDesigning();
    const bool active = !Contra && IsActiveControl();
    const TGridRect sel = GetSelection();
    const bool rtl = UseRightToLeftAlignment();
    // Frame flags of raised fixed cells: [0] right/bottom edges, [1] left/top.
    UINT frame1 = 0, frame2 = 0;
    if (FOptions.Contains(goFixedVertLine)) {
        frame1 |= BF_RIGHT;
        frame2 |= BF_LEFT;
    }
    if (FOptions.Contains(goFixedHorzLine)) {
        frame1 |= BF_BOTTOM;
        frame2 |= BF_TOP;
    }
    Integer curRow = ARow;
    Integer y = StartY;
    while (y < StopY && curRow < rowLimit) {
        const Integer height = GetRowHeights(curRow);
        Integer curCol = ACol;
        Integer x = StartX;
        while (x < StopX && curCol < colLimit) {
            const Integer width = GetColWidths(curCol);
            TRect where = Rect(x, y, x + width, y + height);
            // Hidden cells and cells outside the clip are skipped, but their size still counts
            // below. A width of -1 with LineWidth 1 moves x by 0, so a hidden column leaves no
            // gap.
            if (width > 0 && height > 0 && RectVisible(dc, &where)) {
                TGridDrawState state = IncludeDrawState;
                const bool isCurrent = curCol == FCurrent.X && curRow == FCurrent.Y;
                if (!Contra) {
                    if (active && isCurrent)
                        state.Include(gdFocused);
                    if (curCol >= sel.Left && curCol <= sel.Right && curRow >= sel.Top &&
                        curRow <= sel.Bottom)
                        state.Include(gdSelected);
                }
                // The editor covers this cell, so painting beneath it is left out.
                const bool underEditor = state.Contains(gdFocused) &&
                                         FOptions.Contains(goEditing) && FEditorMode && !designing;
                if (!underEditor) {
                    if (FDefaultDrawing || designing) {
                        // Reset per cell, because the highlight below or DrawCell may have changed
                        // the font.
                        canvas->GetFont()->Assign(GetFont());
                        // The focused cell keeps its normal colour inside a selection unless
                        // goDrawFocusSelected or goRowSelect asks for the highlight.
                        if (state.Contains(gdSelected) &&
                            (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                             FOptions.Contains(goRowSelect))) {
                            canvas->GetBrush()->SetColor(clHighlight);
                            canvas->GetFont()->SetColor(clHighlightText);
                        } else {
                            canvas->GetBrush()->SetColor(AColor);
                        }
                        canvas->FillRect(where);
                    }
                    DrawCell(curCol, curRow, where, state);
                    if (FDefaultDrawing && state.Contains(gdFixed) && GetCtl3D() &&
                        (frame1 | frame2) != 0) {
                        // Where no vertical line is drawn, the edge is widened over the gap: with
                        // LineWidth 1 a cell from 10 to 60 gets an edge to 61. The bottom is
                        // tested only when vertical lines are on, so at most one side grows.
                        TRect edge = where;
                        if (!(frame1 & BF_RIGHT))
                            edge.Right += DrawInfo.Horz.LineWidth;
                        else if (!(frame1 & BF_BOTTOM))
                            edge.Bottom += DrawInfo.Vert.LineWidth;
                        DrawEdgeEh(canvas, edge, true, true, false, false);
                        DrawEdgeEh(canvas, edge, true, true, false, false);
                    }
                    if (FDefaultDrawing && !designing && state.Contains(gdFocused) &&
                        !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)) &&
                        !FOptions.Contains(goRowSelect)) {
                        TRect focus = where;
                        // On the mirrored canvas the smaller x lies further right, so the sides
                        // are swapped to give the frame a proper left and right on the device.
                        if (rtl)
                            std::swap(focus.Left, focus.Right);
                        canvas->DrawFocusRect(focus);
                    }
                }
            }
            x += width + DrawInfo.Horz.LineWidth;
            ++curCol;
        }
        y += height + DrawInfo.Vert.LineWidth;
        ++curRow;
    }
}

// ---- Far-side bands
// ------------------------------------------------------------------------------

void TCustomGridEh::DrawContraInfo(const TGridDrawInfoEh& DrawInfo)
{
    if (FContraColCount <= 0 && FContraRowCount <= 0)
        return;
    TGridDrawInfoEh info = DrawInfo;
    const auto& H = info.Horz;
    const auto& V = info.Vert;
    TCanvas* canvas = GetCanvas();
    TGridLineColorsEh* lc = FGridLineColors.get();
    const bool fh = FOptions.Contains(goFixedHorzLine), fv = FOptions.Contains(goFixedVertLine);
    const bool dh = FOptions.Contains(goHorzLine), dv = FOptions.Contains(goVertLine);
    const Integer fixedFirstCol = FFixedCols - FFrozenColCount;
    const Integer fixedFirstRow = FFixedRows - FFrozenRowCount;
    // A line of LineWidth pixels separates the band from the data, so band cells start behind it:
    // ContraStart 400 and LineWidth 1 give 401.
    const Integer rowsTop = V.ContraStart + V.LineWidth;
    const Integer colsLeft = H.ContraStart + H.LineWidth;
    const Integer sco = FSingleColOffset;
    TDrawLinesInfoEh lines;
    lines.MaxStroke =
        std::max(H.FullCount - GetLeftCol() + FFixedCols, V.FullCount - GetTopRow() + FFixedRows) +
        3;
    // The count runs to the end of all rows or columns, not just the visible ones, so the cap
    // bounds memory: 100000 rows still mean 4096 strokes and 8192 points. DrawLines stops when the
    // buffer is full.
    lines.MaxStroke = std::min(lines.MaxStroke, 4096);
    lines.PointsList.resize(static_cast<std::size_t>(lines.MaxStroke) * 2);
    lines.StrokeList.assign(static_cast<std::size_t>(lines.MaxStroke), 2);
    auto border = [&](TColor color, Integer x1, Integer y1, Integer x2, Integer y2) {
        if (H.LineWidth == 0 && V.LineWidth == 0)
            return;
        TGridLinePen pen(canvas, std::max(1, FGridLineWidth), color);
        const TPoint pts[2] = {{x1, y1}, {x2, y2}};
        canvas->RequiredState(TCanvasState{csHandleValid, csPenValid});
        Polyline(canvas->GetHandle(), pts, 2);
    };
    // As in Paint, but the last cells are passed in, because the bands end at FullCount - 1 and
    // not at the last full data cell.
    auto area = [&](bool doH, bool doV, Integer col, Integer row, Integer l, Integer t, Integer r,
                    Integer b, TColor off, Integer lastCol, Integer lastRow) {
        lines.LastHorzCell = lastCol;
        lines.LastVertCell = lastRow;
        const Integer bounds[4] = {l, t, r, b};
        DrawLines(info, doH, doV, col, row, bounds, lc->GetCellColor(col, row), off, lines);
    };
    const Integer rowEnd = V.ClientExtent;
    const Integer colEnd = H.ClientExtent;
    const Integer dataRight = FContraColCount > 0 ? std::min(H.DataEnd, H.ContraStart) : H.DataEnd;
    const Integer dataBottom = FContraRowCount > 0 ? std::min(V.DataEnd, V.ContraStart) : V.DataEnd;
    if (FContraRowCount > 0 && (V.LineWidth > 0 || H.LineWidth > 0)) {
        area(fh, fv, 0, FRowCount, 0, rowsTop, H.FrozenStart, rowEnd, FFixedColor, H.FixedCount - 1,
             V.FullCount - 1);
        area(dh, dv, fixedFirstCol, FRowCount, H.FrozenStart, rowsTop, H.FixedEnd - 1, rowEnd,
             GetColor(), H.FixedCount - 1, V.FullCount - 1);
        if (FFrozenColCount > 0)
            border(lc->GetRightBorderCellColor(FFixedCols - 1, FRowCount), H.FixedEnd - 1, rowsTop,
                   H.FixedEnd - 1, rowEnd);
        // Centre of the separating line: ContraStart 400 with LineWidth 3 gives 401. Borders are
        // drawn after the lines of the area beside them, so they lie on top.
        const Integer y = V.ContraStart + V.LineWidth / 2;
        border(lc->GetTopBorderCellColor(fixedFirstCol, FRowCount), 0, y, H.FixedEnd, y);
        area(dh, dv, GetLeftCol(), FRowCount, H.FixedEnd, rowsTop, dataRight, rowEnd, GetColor(),
             H.LastFullCell, V.FullCount - 1);
        border(lc->GetTopBorderCellColor(GetLeftCol(), FRowCount), H.FixedEnd, y, dataRight, y);
    }
    if (FContraColCount > 0 && (V.LineWidth > 0 || H.LineWidth > 0)) {
        area(fh, fv, FColCount, 0, colsLeft, 0, colEnd, V.FrozenStart, FFixedColor, H.FullCount - 1,
             V.FixedCount - 1);
        area(dh, dv, FColCount, fixedFirstRow, colsLeft, V.FrozenStart, colEnd, V.FixedEnd - 1,
             GetColor(), H.FullCount - 1, V.FixedCount - 1);
        const Integer x = H.ContraStart + H.LineWidth / 2;
        if (FFrozenRowCount > 0)
            border(lc->GetLeftBorderCellColor(FColCount, FFixedRows - 1), colsLeft, V.FixedEnd - 1,
                   colEnd, V.FixedEnd - 1);
        border(lc->GetLeftBorderCellColor(FColCount, fixedFirstRow), x, 0, x, V.FixedEnd);
        area(dh, dv, FColCount, GetTopRow(), colsLeft, V.FixedEnd, colEnd, dataBottom, GetColor(),
             H.FullCount - 1, V.LastFullCell);
        border(lc->GetLeftBorderCellColor(FColCount, GetTopRow()), x, V.FixedEnd, x, dataBottom);
        if (FContraRowCount > 0) {
            area(dh, dv, FColCount, FRowCount, colsLeft, rowsTop, colEnd, rowEnd, GetColor(),
                 H.FullCount - 1, V.FullCount - 1);
            const Integer y = V.ContraStart + V.LineWidth / 2;
            border(lc->GetLeftBorderCellColor(FColCount, FRowCount), x, V.ContraStart, x, rowEnd);
            border(lc->GetTopBorderCellColor(FColCount, FRowCount), H.ContraStart, y, colEnd, y);
        }
    }
    // Cells of the bands.
    if (FContraRowCount > 0) {
        std::unique_ptr<TGridClipGuard> clip;
        if (FContraColCount > 0) {
            // The clip is in device pixels, so it follows the mirroring.
            const TRect r = FCanvasMirrored
                                ? Rect(H.ClientExtent - H.ContraStart, 0, H.ClientExtent,
                                       V.ClientExtent)
                                : Rect(0, 0, H.ContraStart, V.ClientExtent);
            // A cut-off last column is drawn at full width, so without the clip it would run into
            // the corner shared with the far-side columns.
            clip = std::make_unique<TGridClipGuard>(canvas->GetHandle(), r);
        }
        DrawCells(info, 0, FRowCount, 0, rowsTop, H.FrozenStart, rowEnd, FFixedColor, {gdFixed},
                  true);
        DrawCells(info, fixedFirstCol, FRowCount, H.FrozenStart, rowsTop, H.FixedEnd, rowEnd,
                  GetColor(), {}, true);
        DrawCells(info, GetLeftCol(), FRowCount, H.FixedEnd - sco, rowsTop, dataRight, rowEnd,
                  GetColor(), {}, true);
    }
    if (FContraColCount > 0) {
        {
            std::unique_ptr<TGridClipGuard> clip;
            // The same protection against a cut-off last row. The rectangle spans the full width,
            // so mirroring does not change it.
            if (FContraRowCount > 0)
                clip = std::make_unique<TGridClipGuard>(canvas->GetHandle(),
                                                        Rect(0, 0, H.ClientExtent, V.ContraStart));
            DrawCells(info, FColCount, 0, colsLeft, 0, colEnd, V.FrozenStart, FFixedColor,
                      {gdFixed}, true);
            DrawCells(info, FColCount, fixedFirstRow, colsLeft, V.FrozenStart, colEnd, V.FixedEnd,
                      GetColor(), {}, true);
            DrawCells(info, FColCount, GetTopRow(), colsLeft, V.FixedEnd, colEnd, dataBottom,
                      GetColor(), {}, true);
        }
        // The corner comes after the guard has ended, as it lies below ContraStart.
        if (FContraRowCount > 0)
            DrawCells(info, FColCount, FRowCount, colsLeft, rowsTop, colEnd, rowEnd, GetColor(), {},
                      true);
    }
    // The gaps between the data area and the bands.
    canvas->GetBrush()->SetColor(GetColor());
    // Paint's own fills were clipped away from the bands, so the parts beside a short data area
    // are filled here.
    if (FContraColCount > 0 && V.DataEnd < V.DataLimit)
        canvas->FillRect(Rect(H.ContraStart + H.LineWidth, V.DataEnd, H.ClientExtent, V.DataLimit));
    if (FContraRowCount > 0 && H.DataEnd < H.DataLimit)
        canvas->FillRect(
            Rect(H.DataEnd, V.ContraStart + V.LineWidth, H.ContraStart, V.ClientExtent));
}

// ---- Clip regions, edges, orientation
// ---------------------------------------------------------------

TRCRRec TCustomGridEh::SetDataDrawOriginClipRegion(Integer Left, Integer Top, Integer Right,
                                                   Integer Bottom)
{
    TRCRRec result;
    if (FDataOffset == 0)
        return result;
    const HDC dc = GetCanvas()->GetHandle();
    // Shifting the origin keeps a mirrored canvas mirrored.
    OffsetWindowOrgEx(dc, FDataOffset, 0, nullptr);
    // Clip regions do not follow the window origin. With FDataOffset 30 a point at x 100 appears
    // at 70, while the clip set below stays in place and the content moves under it.
    result.SavedRgn = CreateRectRgn(0, 0, 0, 0);
    result.ClipResult = GetClipRgn(dc, result.SavedRgn);
    // The rectangle is in client pixels; the clip works in device units.
    if (FCanvasMirrored) {
        const Integer w = GetClientWidth();
        // Worked out before Right is overwritten. With w 500, the range 100 to 300 becomes 200 to
        // 400.
        const Integer left = w - Right;
        Right = w - Left;
        Left = left;
    }
    HRGN r = CreateRectRgn(Left, Top, Right, Bottom);
    ExtSelectClipRgn(dc, r, RGN_AND);
    DeleteObject(r);
    return result;
}

void TCustomGridEh::RestoreDataDrawOriginClipRegion(TRCRRec& Saved)
{
    // FDataOffset must be the same as in the setting call: another value would move the origin
    // back by the wrong amount, and 0 would leave here without restoring anything.
    if (FDataOffset == 0 || !Saved.SavedRgn)
        return;
    const HDC dc = GetCanvas()->GetHandle();
    OffsetWindowOrgEx(dc, -FDataOffset, 0, nullptr);
    SelectClipRgn(dc, Saved.ClipResult == 1 ? Saved.SavedRgn : nullptr);
    DeleteObject(Saved.SavedRgn);
    Saved.SavedRgn = nullptr;
}

void TCustomGridEh::DrawEdgeEh(TCanvas* ACanvas, TRect ARect, bool RightEdge, bool LeftEdge,
                               bool Sunken1, bool Sunken2)
{
    const UINT edge = (Sunken1 || Sunken2) ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    const HDC dc = ACanvas->GetHandle();
    // Without FFlat a full frame takes one call; otherwise top and bottom are drawn in any case
    // and the sides only on request.
    if (!FFlat) {
        if (RightEdge && LeftEdge) {
            DrawEdge(dc, &ARect, edge, BF_RECT);
            return;
        }
        DrawEdge(dc, &ARect, edge, BF_TOP | (LeftEdge ? BF_LEFT : 0));
        DrawEdge(dc, &ARect, edge, BF_BOTTOM | (RightEdge ? BF_RIGHT : 0));
        return;
    }
    // With FFlat the bottom and right edges become plain lines in the brush colour, and only top
    // and left get the relief. Rectangles exclude their right and bottom, hence the - 1; LineTo
    // leaves out its end point, so the bottom line ends at Right - 1.
    ACanvas->GetPen()->SetColor(ACanvas->GetBrush()->GetColor());
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->MoveTo(ARect.Left, ARect.Bottom - 1);
    ACanvas->LineTo(ARect.Right, ARect.Bottom - 1);
    if (RightEdge) {
        ACanvas->MoveTo(ARect.Right - 1, ARect.Top);
        ACanvas->LineTo(ARect.Right - 1, ARect.Bottom);
    }
    DrawEdge(dc, &ARect, edge, BF_TOP | (LeftEdge ? BF_LEFT : 0));
}

void TCustomGridEh::ChangeGridOrientation(bool RightToLeft)
{
    const HDC dc = GetCanvas()->GetHandle();
    const Integer w = GetClientWidth(), h = GetClientHeight();
    // This mode takes separate extents for each axis, which lets x run backwards while y keeps its
    // direction.
    SetMapMode(dc, MM_ANISOTROPIC);
    FCanvasMirrored = RightToLeft;
    if (RightToLeft) {
        // Origin w and extent -w map x to device pixel w - x: with w 500, x 100 lands on 400.
        SetWindowOrgEx(dc, w, 0, nullptr);
        SetWindowExtEx(dc, -w, h, nullptr);
    } else {
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, w, h, nullptr);
    }
    // The viewport is as large as the window extent, so the scale stays one to one in both
    // directions.
    SetViewportExtEx(dc, w, h, nullptr);
}
