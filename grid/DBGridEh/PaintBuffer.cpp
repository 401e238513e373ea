// Buffered painting, the tree area of a memory table in tree mode, and the
// cell edges.
//
// Sections: WM_PAINT; tree area; tree clicks; edges.

#include "grid/DBGridEh/Painter.h"

#include "grid/DBGridEh/Resources.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

namespace {

// Tree drawing, the reported tree width and the click test all count in slots of this many pixels,
// one slot per level, so they stay in step only while they share this constant. A node on level 3
// takes 54 pixels.
constexpr Integer TreeSlotWidth = 18;

bool TreeMode(IMemTableEh* MemTable)
{
    // The null check comes first, so callers may ask before they touch FMemTable; a grid without a
    // memory table is simply not in tree mode.
    return MemTable && MemTable->GetIsTreeView();
}

} // namespace

// ---- WM_PAINT -------------------------------------------------------------------------------------

bool TCustomDBGridEh::NeedBufferedPaint()
{
    return DrawTitleByThemes() || (TreeMode(FMemTable) && FOptions.Contains(dgRowLines));
}

// Once a grid needed the buffer it keeps it: the whole client area is
// composed in a bitmap and copied in one go, so tree lines never flicker.
void TCustomDBGridEh::WMPaint(TWMPaint& Message)
{
    if (PaintLocked())
        return;
    // The flag is only ever raised here. DBGridEhDebugDraw keeps it from being raised but does not
    // lower one already set.
    if (NeedBufferedPaint() && !DBGridEhDebugDraw)
        FBufferedPaint = true;
    // A device context in the message is the target to paint on. The buffered branch below calls
    // this method again with its memory context and ends up here; without this exit that call
    // would recurse without end.
    if (Message.DC) {
        inherited::WMPaint(Message);
        return;
    }
    // What changed since the last paint joins the update region first; what
    // the rows show once painted is what the next change is compared with.
    TShownRows shown;
    TakeShownRows(shown);
    RepaintChangedRows(shown);
    if (!FBufferedPaint) {
        try {
            inherited::WMPaint(Message);
        } catch (...) {
            // After a paint that raised, nobody knows what the rows show, so the record of shown
            // rows is marked invalid instead of being replaced by rows that may not have reached
            // the screen.
            FShownRows.Valid = false;
            throw;
        }
        FShownRows = std::move(shown);
        return;
    }
    const TRect client = GetClientRect();
    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen context because a new memory context holds a monochrome
    // bitmap, and one compatible with that would lose its colours. An empty client area still asks
    // for one pixel each way.
    HBITMAP bitmap =
        CreateCompatibleBitmap(screen, std::max(client.Right, 1), std::max(client.Bottom, 1));
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP old = static_cast<HBITMAP>(SelectObject(memory, bitmap));
    PAINTSTRUCT ps{};
    HDC dc = nullptr;
    // Shared by the normal and the failing path. EndPaint runs only if BeginPaint gave a context,
    // and the old bitmap is selected back first because GDI cannot properly delete a bitmap that
    // is still selected.
    const auto cleanup = [&] {
        if (dc)
            EndPaint(GetHandle(), &ps);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    };
    try {
        dc = BeginPaint(GetHandle(), &ps);
        HRGN region = CreateRectRgn(ps.rcPaint.Left, ps.rcPaint.Top, ps.rcPaint.Right,
                                    ps.rcPaint.Bottom);
        // The background is erased before the clip region is set, so the erase can reach the whole
        // bitmap, while the cells painted afterwards are limited to the update rectangle.
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
        SelectClipRgn(memory, region);
        // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
        DeleteObject(region);
        Message.DC = memory;
        WMPaint(Message);
        Message.DC = nullptr;
        // The copy names the whole client area, but the context from BeginPaint is clipped to the
        // update region, so pixels outside it stay as they were on screen.
        BitBlt(dc, 0, 0, client.Right, client.Bottom, memory, 0, 0, SRCCOPY);
    } catch (...) {
        // The memory context is about to be deleted, so its handle must not stay behind in the
        // caller's message.
        Message.DC = nullptr;
        cleanup();
        FShownRows.Valid = false;
        throw;
    }
    cleanup();
    FShownRows = std::move(shown);
}

// ---- Tree area ----------------------------------------------------------------------------------

Integer TCustomDBGridEh::GetCellTreeElmentsAreaWidth()
{
    if (!TreeMode(FMemTable))
        return 0;
    // The level is that of the record the memory table reads at this moment. For another row the
    // caller must enter an instant read first, as CellTreeElementMouseDown does.
    return std::max(0, TreeSlotWidth * FMemTable->GetTreeNodeLevel());
}

// Paints one slot for each ancestor level from left to right, then the node's own slot, and
// returns the right edge of the last one. From Left 0 on level 3 the ancestors stand at 0 and 18,
// the node at 36, and the result is 54.
Integer TCustomDBGridEh::DrawTreeArea(TCanvas* ACanvas, const TRect& ARect, bool DrawLines)
{
    TRect s(ARect.Left, ARect.Top, ARect.Left + TreeSlotWidth, ARect.Bottom);
    const bool rowLines = DrawLines && FOptions.Contains(dgRowLines);
    TPen* pen = ACanvas->GetPen();
    auto paintRowLine = [&](const TRect& Slot) {
        const TColor saved = pen->GetColor();
        pen->SetColor(GetColor());
        ACanvas->MoveTo(Slot.Left, Slot.Bottom);
        ACanvas->LineTo(Slot.Right, Slot.Bottom);
        pen->SetColor(saved);
    };
    const bool backDot = GetDefaultRowHeight() % 2 == 1 && GetTopRow() % 2 == 1;
    // Ext stretches a copy of the slot one pixel down over the row line just painted out, so that
    // a vertical tree line runs on into the row below without a gap.
    auto element = [&](TTreeElementEh Element, Integer Ext) {
        TRect slot = s;
        slot.Bottom += Ext;
        ACanvas->FillRect(slot);
        DrawTreeElement(ACanvas, slot, Element, backDot, 1, 1, UseRightToLeftAlignment());
    };
    Integer ext = 0;
    if (rowLines) {
        paintRowLine(s);
        ext = 1;
    }
    const Integer level = FMemTable->GetTreeNodeLevel();
    const Integer nextLevel = FMemTable->GetNextTreeNodeLevel();
    // An ancestor with a later sibling needs its vertical line carried through this row; the
    // others leave a blank slot.
    for (Integer i = 1; i < level; ++i) {
        if (FMemTable->GetParentNodeHasNextSibling(i))
            element(tehVLine, ext);
        else
            ACanvas->FillRect(s);
        OffsetRect(&s, TreeSlotWidth, 0);
        // The row line is painted out only under slots the next row's tree also reaches. With
        // level 3 and next level 2, slot 2 loses its line (1 < 2) and slot 3 keeps it (2 < 2
        // fails). A negative next level paints it out under all of them.
        if (rowLines && (nextLevel < 0 || i < nextLevel)) {
            paintRowLine(s);
            ext = 1;
        } else {
            ext = 0;
        }
    }
    const bool sibling = FMemTable->GetParentNodeHasNextSibling(level);
    TTreeElementEh own;
    if (FMemTable->GetTreeNodeHasChildren()) {
        const bool expanded = FMemTable->GetTreeNodeExpanded();
        own = sibling ? (expanded ? tehMinusUpDown : tehPlusUpDown)
                      : (expanded ? tehMinusUp : tehPlusUp);
    } else {
        own = sibling ? tehCrossUpDown : tehCrossUp;
    }
    element(own, ext);
    if (rowLines) {
        const TColor saved = pen->GetColor();
        pen->SetColor(clSilver);
        ACanvas->MoveTo(s.Right - 1, s.Bottom);
        ACanvas->LineTo(s.Right - 1, s.Top - 2);
        pen->SetColor(saved);
    }
    return s.Right;
}

void TCustomDBGridEh::DrawCellTreeArea(Integer ACol, Integer ARow, TGridDrawState State,
                                       const TRect& ARect, bool Down3D)
{
    if (!TreeMode(FMemTable))
        return;
    TCanvas* canvas = GetCanvas();
    const Integer dataCol = ACol - FIndicatorOffset;
    TColumnEh* column = FColumns->GetColumn(dataCol);
    TColor colour = column->GetColor();
    if (FStyle && FSelection->GetSelectionType() == gstAll) {
        TFont font;
        font.Assign(canvas->GetFont());
        FStyle->HighlightDataCellColor(this, ACol, ARow, dataCol, ARow - FTitleOffset, String(),
                                       State, true, colour, &font);
    }
    const TColor saved = canvas->GetBrush()->GetColor();
    canvas->GetBrush()->SetColor(colour);
    TRect r = ARect;
    // A cell with a 3D edge arrives shrunk by one pixel on each side. The tree area takes back the
    // left, top and bottom pixel, so its lines meet those of the neighbouring rows.
    if (Down3D) {
        r.Left -= 1;
        r.Top -= 1;
        r.Bottom += 1;
    }
    DrawTreeArea(canvas, r, true);
    canvas->GetBrush()->SetColor(saved);
}

// ---- Tree clicks --------------------------------------------------------------------------------

bool TCustomDBGridEh::CellTreeElementMouseDown(Integer X, Integer Y, bool CheckOnly)
{
    if (!TreeMode(FMemTable) || FVisibleColumns.GetCount() == 0)
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    const Integer firstCol = FIndicatorOffset + FVisibleColumns[0]->GetIndex();
    if (cell.X != firstCol || cell.Y < FTitleOffset || cell.Y >= TCustomGridEh::GetRowCount())
        return false;
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!dataSet)
        return false;
    const Integer delta = cell.Y - GetRow();
    const Integer savedTop = GetTopRow();
    const Integer token = FMemTable->StoreViewPosition();
    // A zero-based index: with the current record at number 5 and a click two rows below it, 5 + 2
    // - 1 gives 6, which is record number 7.
    const Integer viewIndex = dataSet->GetRecNo() + delta - 1;
    Integer width = 0;
    bool expanded = false;
    // Another row's level and state can be read only while the memory table is switched to it, and
    // the switch must be undone on both paths. The current row needs none.
    if (delta != 0) {
        FMemTable->InstantReadEnter(viewIndex);
        try {
            width = GetCellTreeElmentsAreaWidth();
            expanded = FMemTable->GetTreeNodeExpanded();
        } catch (...) {
            FMemTable->InstantReadLeave();
            throw;
        }
        FMemTable->InstantReadLeave();
    } else {
        width = GetCellTreeElmentsAreaWidth();
        expanded = FMemTable->GetTreeNodeExpanded();
    }
    const TRect r = CellRect(cell.X, cell.Y);
    // Mirrors the click inside the cell so the tests below can count from the left: in a cell from
    // 100 to 200, X 190 becomes 110.
    if (UseRightToLeftAlignment())
        X = r.Right + r.Left - X;
    if (X < r.Left || X >= r.Left + width)
        return false;
    if (CheckOnly)
        return true;
    dataSet->DisableControls();
    LockPaint();
    FKeepAnchor = true;
    try {
        Integer recNo = 0;
        // Only the last slot, the node's own, toggles it. With a width of 54 that is offsets 36 to
        // 53; a click on an ancestor's slot leaves recNo at 0, so the view is restored and the
        // click still counts as handled.
        if (X >= r.Left + width - TreeSlotWidth)
            recNo = FMemTable->SetTreeNodeExpanded(viewIndex, !expanded);
        if (recNo < 1 || recNo == dataSet->GetRecNo())
            FMemTable->RestoreViewPosition(token);
        else
            dataSet->SetRecNo(recNo);
    } catch (...) {
        FKeepAnchor = false;
        UnlockPaint();
        dataSet->EnableControls();
        throw;
    }
    FKeepAnchor = false;
    UnlockPaint();
    dataSet->EnableControls();
    SafeMoveTop(savedTop, false);
    Invalidate();
    UpdateScrollBar();
    return true;
}

// ---- Edges ----------------------------------------------------------------------------------------

void TCustomDBGridEh::DrawEdgeEh(TCanvas* ACanvas, TRect ARect, bool IsDown, bool Highlighted,
                                 bool LeftEdge, bool RightEdge)
{
    const UINT edge = IsDown || Highlighted ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    const bool rtl = UseRightToLeftAlignment();
    const UINT leftTop = rtl ? BF_TOP | BF_RIGHT : BF_LEFT | BF_TOP;
    const UINT rightBottom = rtl ? BF_LEFT | BF_BOTTOM : BF_RIGHT | BF_BOTTOM;
    TPen* pen = ACanvas->GetPen();
    // Lines take the brush colour, so in a flat grid they blend with the cell's background. The
    // pen keeps that colour afterwards.
    auto line = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) {
        pen->SetColor(ACanvas->GetBrush()->GetColor());
        ACanvas->MoveTo(X1, Y1);
        ACanvas->LineTo(X2, Y2);
    };
    auto draw = [&] {
        const HDC dc = ACanvas->GetHandle();
        TRect& r = ARect;
        if (!GetFlat()) {
            if (LeftEdge && RightEdge) {
                DrawEdge(dc, &r, edge, BF_RECT);
            } else {
                DrawEdge(dc, &r, edge, LeftEdge ? leftTop : BF_TOP);
                DrawEdge(dc, &r, edge, RightEdge ? rightBottom : BF_BOTTOM);
            }
            return;
        }
        if (!rtl) {
            if (RightEdge) {
                line(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
                // Goes on from where the bottom line ended, which is why that line stops at Right
                // - 1.
                ACanvas->LineTo(r.Right - 1, r.Top - 1);
            } else {
                line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
            }
            DrawEdge(dc, &r, edge, LeftEdge ? leftTop : BF_TOP);
            return;
        }
        line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
        if (RightEdge)
            DrawEdge(dc, &r, edge, BF_LEFT);
        DrawEdge(dc, &r, edge, BF_TOP);
        if (LeftEdge)
            line(r.Right - 1, r.Bottom - 1, r.Right - 1, r.Top - 1);
    };
    if (rtl)
        TDBGridPainter::Unmirrored(this, ARect, draw);
    else
        draw();
}
