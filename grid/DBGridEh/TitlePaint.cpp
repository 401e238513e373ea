// Title cell painting: captions, title images, sort markers with their
// index, the pressed look, the upper levels of multi-level titles, and the
// filter-row cell.
//
// Sections: colours and title properties; title cell; upper levels; filter row.

#include "grid/DBGridEh/Painter.h"

#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/TextOutput.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Conversions.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

// ---- Colours and title properties ----------------------------------------------------------

TColor BrightenColor(TColor Color, Integer Divisor)
{
    // Each channel grows by its own 1/Divisor and stops at 255: with Divisor 8, 192 becomes 192 +
    // 24 = 216, while 240 would be 270 and becomes 255. A zero channel stays zero, so black is not
    // lightened. Divisor must not be 0.
    const COLORREF c = ColorToRGB(Color);
    COLORREF result = 0;
    // The shifts 0, 8 and 16 pick red, green and blue; the top byte of the COLORREF is left zero.
    for (int shift = 0; shift <= 16; shift += 8) {
        const Integer v = static_cast<Integer>((c >> shift) & 0xFF);
        result |= static_cast<COLORREF>(std::min(255, v + v / Divisor)) << shift;
    }
    return static_cast<TColor>(result);
}

TColor TDBGridPainter::TitleColor(TCustomDBGridEh*, TColumnEh* Column)
{
    return Column->GetTitle()->GetColor();
}

namespace {

// Returns nullptr for a negative or too large DataCol, so callers need only test the result.
THeadTreeNode* LeafOf(TCustomDBGridEh* G, Integer DataCol)
{
    auto& leaves = G->GetLeafColumns();
    return DataCol >= 0 && static_cast<std::size_t>(DataCol) < leaves.size()
               ? leaves[static_cast<std::size_t>(DataCol)].Node
               : nullptr;
}

} // namespace

// ---- Title cell ---------------------------------------------------------------------------------

void TDBGridPainter::TitleCell(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C)
{
    TCanvas* canvas = G->GetCanvas();
    TColumnTitleEh* title = Column->GetTitle();
    // FTitlePressedCol counts the indicator column and DataCol does not: with an offset of 1,
    // pressed column 3 is data column 2.
    C.Pressed = G->FTitlePressedCol - G->FIndicatorOffset == C.DataCol && G->FTitleButtonDown;
    Integer imageWidth = 0;
    String caption = title->GetCaption();
    THeadTreeNode* leaf = LeafOf(G, C.DataCol);
    if (G->FUseMultiTitle && leaf) {
        // With multi-level titles the leaf takes only the bottom of the cell, measured up from
        // Bottom: Bottom 60 and NodeHeight 20 give Top 43, and FullRect.Top 42 when Down3D is set.
        // UpperTitleLevels starts climbing from that FullRect.Top, so both must be set here.
        C.Rect.Top = C.Rect.Bottom - leaf->NodeHeight + 3;
        C.FullRect.Top = C.Rect.Top - (C.Down3D ? 1 : 0);
        caption = leaf->Caption;
    }
    TCustomImageList* titleImages = G->FTitleImages;
    if (titleImages && title->GetImageIndex() != -1) {
        // A title image replaces the caption. Its width is kept to test below whether the sort
        // marker still fits beside it.
        caption = String();
        imageWidth = titleImages->GetWidth();
    }
    const TRect cell = C.Rect;
    TRect r = cell;
    TSortMarkerEh marker = title->GetSortMarker();
    const bool btnParams = Column->GetField() && G->OnGetBtnParams;
    // Asked before any layout, because the marker and pressed state decide the room and shift
    // computed below. Font changes made in this call are lost when the title font is assigned
    // later, which is why the handler is called a second time.
    if (btnParams) {
        TColor background = canvas->GetBrush()->GetColor();
        G->OnGetBtnParams(G, Column, canvas->GetFont(), background, marker, C.Pressed);
        canvas->GetBrush()->SetColor(background);
    }
    const bool multiLine = G->FUseMultiTitle || G->FTitleHeight != 0 || G->FTitleLines != 0;
    Integer shift = 0, rShift = 0;
    // A pressed title moves its content down and right, by 2 pixels in multi-line mode and 1
    // otherwise. rShift is the negative of shift, so the right edge moves along with the left one
    // instead of squeezing the text.
    if (C.Pressed) {
        shift = multiLine ? 2 : 1;
        rShift = -shift;
        r.Top += shift;
    }
    TCustomImageList* markers = DBGridEhSortMarkerImages();
    const Integer markerImage = marker == smDownEh ? 0 : marker == smUpEh ? 1 : -1;
    bool drawMarker = markerImage >= 0;
    Integer numberWidth = 0;
    if (markerImage >= 0) {
        r.Right -= 16;
        // The sort index is shown only when several columns are sorted. It is measured in the
        // marker font, so the canvas font is saved and put back around the measurement.
        if (G->FSortMarkedColumns.GetCount() > 1) {
            TFont saved;
            saved.Assign(canvas->GetFont());
            canvas->GetFont()->Assign(DBGridEhSortMarkerFont());
            numberWidth = canvas->TextWidth(IntToStr(title->GetSortIndex()));
            canvas->GetFont()->Assign(&saved);
        }
        // Room is given back in two steps when the image does not fit. With cell.Right 100 and
        // numberWidth 6, r.Right is first 84; dropping the marker makes it 92, leaving the number
        // and a 2 pixel gap; dropping the number too makes it 100, the full cell.
        if (r.Left + imageWidth > r.Right) {
            r.Right += 14 - numberWidth;
            drawMarker = false;
        }
        if (r.Left + imageWidth > r.Right) {
            r.Right += 2 + numberWidth;
            numberWidth = 0;
        }
    }
    // This must come after the marker measurement and before the second handler call, which
    // adjusts the title's own font.
    canvas->GetFont()->Assign(title->GetFont());
    if (btnParams) {
        // Only the font may change in this call.
        TColor background = canvas->GetBrush()->GetColor();
        TSortMarkerEh ignored = marker;
        G->OnGetBtnParams(G, Column, canvas->GetFont(), background, ignored, C.Pressed);
    }
    const bool multi = G->CellIsMultiSelected(C.ACol, C.ARow, C.DataCol, TBookmark());
    // Highlighting may replace both the background and the font, so it runs after the handler and
    // before anything is filled or written.
    TColor background = canvas->GetBrush()->GetColor();
    C.Highlighted = G->HighlightNoDataCellColor(C.ACol, C.ARow, C.DataCol, C.DataRow, C.CellType,
                                                C.State, multi, background, canvas->GetFont());
    canvas->GetBrush()->SetColor(background);
    // The text output below covers only r, so the strip reserved for the marker has to be filled
    // separately.
    if (r.Right < cell.Right)
        canvas->FillRect(TRect(r.Right, cell.Top, cell.Right, cell.Bottom));

    const TAlignment alignment = G->FUseMultiTitle ? taCenter : title->GetAlignment();
    const bool vertical = title->GetOrientation() == tohVertical;
    const bool ellipsis = title->GetEndEllipsis();
    // Single-line text gets no margins, so the pressed shift is applied to the rectangle itself.
    // Subtracting the negative rShift moves Right by the same amount as Left.
    if (!multiLine) {
        r.Left += shift;
        r.Right -= rShift;
    }
    if (vertical)
        WriteTextVerticalEh(canvas, r, true, C.XFrameOffs, C.YFrameOffs + 2, caption, alignment,
                            tlBottom, ellipsis, false);
    else if (multiLine)
        G->WriteCellText(Column, canvas, r, true, C.XFrameOffs, C.YFrameOffs, caption, alignment,
                         tlCenter, true, ellipsis, shift, rShift);
    else
        G->WriteCellText(Column, canvas, r, true, C.XFrameOffs, C.YFrameOffs, caption, alignment,
                         tlTop, false, ellipsis, 0, 0);
    // Drawn after the text call, which has already filled r using the empty caption; the other way
    // round the fill would cover the image.
    if (titleImages && title->GetImageIndex() != -1)
        G->DrawCellImage(titleImages, nullptr, canvas, alignment, shift, title->GetImageIndex(), r);
    if (markerImage < 0)
        return;
    // Centred on the title cell rather than on r, then shifted with the pressed look: a cell from
    // 0 to 20 and a marker 10 high give y = 5 plus shift.
    const Integer y = (cell.Bottom + cell.Top - markers->GetHeight()) / 2 + shift;
    if (drawMarker)
        markers->Draw(canvas, cell.Right + shift - markers->GetWidth() - numberWidth - 2, y,
                      markerImage);
    // Zero here means a single sorted column, or no room for the number. Assigning a font also
    // replaces its colour, so the highlight white is set again after both assignments, and the
    // canvas is left with the grid's title font instead of the marker font.
    if (numberWidth > 0) {
        canvas->GetFont()->Assign(DBGridEhSortMarkerFont());
        if (C.Highlighted)
            canvas->GetFont()->SetColor(clWhite);
        canvas->TextOut(cell.Right - numberWidth - 2 + shift, y - 1,
                        IntToStr(title->GetSortIndex()));
        canvas->GetFont()->Assign(G->GetTitleFont());
        if (C.Highlighted)
            canvas->GetFont()->SetColor(clWhite);
    }
}

// ---- Upper levels -------------------------------------------------------------------------------

void TDBGridPainter::UpperTitleLevels(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C)
{
    // Each column paints its own slice of the levels above it, climbing from its leaf towards the
    // root. The root itself is not drawn, so a leaf directly below it has nothing to paint.
    THeadTreeNode* child = LeafOf(G, C.DataCol);
    if (!child || !child->ParentNode || child->ParentNode == G->GetHeadTree())
        return;
    TCanvas* canvas = G->GetCanvas();
    canvas->GetFont()->Assign(G->GetTitleFont());
    TColor background = G->GetFixedColor();
    // Relies on TitleCell having run first: C.Highlighted and the brush colour are the ones it
    // left.
    if (C.Highlighted) {
        background = canvas->GetBrush()->GetColor();
        G->HighlightNoDataCellColor(C.ACol, C.ARow, C.DataCol, C.DataRow, C.CellType, C.State, true,
                                    background, canvas->GetFont());
    }
    canvas->GetBrush()->SetColor(background);
    // t stays the column's own extent for the whole climb, while kr becomes the rectangle of the
    // level last handled.
    const TRect t = C.FullRect;
    const bool rowLines = G->FOptions.Contains(dgRowLines);
    const bool colLines = G->FOptions.Contains(dgColLines);
    const bool fixed3D = G->FOptionsEh.Contains(dghFixed3D) && C.State.Contains(gdFixed);
    TRect kr = t;
    for (THeadTreeNode* n = child->ParentNode; n && n != G->GetHeadTree();
         child = n, n = n->ParentNode) {
        // The level sits on top of the one below, less the line between them: kr.Top 40,
        // NodeHeight 20 and row lines give 20 to 39, with the line drawn at 39.
        TRect nr;
        nr.Bottom = kr.Top - (rowLines ? 1 : 0);
        nr.Top = kr.Top - n->NodeHeight;
        Integer before = 0;
        // The node's left edge is the child's left edge less the siblings before it. With column
        // lines, siblings 50 and 60 wide before a child at 200 give 200 - 51 - 61 = 88. The break
        // ends the walk when the sibling list is a ring that leads back to the first child.
        for (THeadTreeNode* k = n->FirstChild; k && k != child; k = k->NextSibling) {
            before += k->NodeWidth + (colLines ? 1 : 0);
            if (k->NextSibling == n->FirstChild)
                break;
        }
        nr.Left = kr.Left - before;
        nr.Right = nr.Left + n->NodeWidth;
        // Zero means the column lies at that end of the group; a negative value is how far the
        // group reaches beyond the column.
        Integer leftOver = nr.Left - t.Left;
        Integer rightOver = t.Right - nr.Right;
        TRect p(t.Left, nr.Top, t.Right, nr.Bottom);
        // Inside a group the slice also covers the column line to its right, and rightOver grows
        // by 1 to match. The last fixed column of a scrolled grid is left out, since the column
        // shown next to it is not its neighbour in the tree.
        const bool lastFrozenScrolled = G->GetFixedCols() - 1 == C.ACol &&
                                        G->GetLeftCol() != G->GetFixedCols();
        if (rightOver != 0 && !lastFrozenScrolled) {
            p.Right += 1;
            rightOver += 1;
        }
        if (fixed3D)
            InflateRect(&p, 0, -1);
        TRect q = p;
        // The caption keeps a 2 pixel inset from the group's ends in whichever column draws it.
        // For a group starting at 50, its first column writes from 52 with margin 0; a column
        // starting at 100 has margin -50 + 2 = -48, which again gives 52. The slices therefore
        // join into one caption.
        if (leftOver == 0) {
            canvas->FillRect(TRect(q.Left, q.Top, q.Left + 2, q.Bottom));
            q.Left += 2;
        } else {
            leftOver += 2;
        }
        if (rightOver == 0) {
            canvas->FillRect(TRect(q.Right - 2, q.Top, q.Right, q.Bottom));
            q.Right -= 2;
        } else {
            rightOver += 2;
        }
        G->WriteCellText(Column, canvas, q, true, 0, C.YFrameOffs, n->Caption, taCenter, tlCenter,
                         true, Column->GetTitle()->GetEndEllipsis(), leftOver, rightOver);
        n->Painted = true;
        // Undoes the earlier deflation, so the edge is drawn around the full height of the level.
        // Its left and right sides are requested only at the ends of the group.
        if (fixed3D) {
            InflateRect(&p, 0, 1);
            G->DrawEdgeEh(canvas, p, false, C.Highlighted, leftOver == 0, rightOver == 0);
        }
        if (rowLines) {
            TPen* pen = canvas->GetPen();
            const TColor saved = pen->GetColor();
            pen->SetColor(G->GetFlat() ? clGray : clBlack);
            canvas->MoveTo(p.Left, p.Bottom);
            canvas->LineTo(p.Right, p.Bottom);
            pen->SetColor(saved);
        }
        // nr spans the whole group, so the next level measures its siblings from the group's left
        // edge.
        kr = nr;
    }
}

// ---- Filter row ---------------------------------------------------------------------------------

// A filter cell: the column's filter text in blue on a lighter fixed colour,
// with the drop-down button when the filter offers a list.
void TCustomDBGridEh::DrawSubTitleCell(Integer ACol, Integer ARow, Integer DataCol,
                                       Integer DataRow, TCellTypeEh CellType, TRect ARect,
                                       TGridDrawState State, bool& Highlighted)
{
    TCanvas* canvas = GetCanvas();
    // Negative for the indicator column, which leaves column null; the tests below depend on that.
    const Integer col = ACol - (FOptions.Contains(dgIndicator) ? 1 : 0);
    TColumnEh* column =
        col >= 0 && col < FColumns->GetCount() ? FColumns->GetColumn(col) : nullptr;
    // Only the last title row can hold filters. The column test also guards the uses of column
    // after the early return.
    const bool filterCell = GetSubTitleRows() > 0 && ARow == FTitleOffset - 1 &&
                            CellType.HorzType != hctIndicatorEh && column && CanFilterCol(col);
    if (!filterCell) {
        TColor background = CellType.HorzType == hctDataEh && column
                                ? TDBGridPainter::TitleColor(this, column)
                                : GetFixedColor();
        const bool multi = CellIsMultiSelected(ACol, ARow, DataCol, TBookmark());
        Highlighted = HighlightNoDataCellColor(ACol, ARow, DataCol, DataRow, CellType, State,
                                               multi, background, canvas->GetFont());
        canvas->GetBrush()->SetColor(background);
        canvas->FillRect(ARect);
        return;
    }
    canvas->GetPen()->SetColor(clBlack);
    TRect r = ARect;
    const Integer buttonWidth =
        GetFlat() ? static_cast<Integer>(FlatButtonWidth) : GetSystemMetrics(SM_CXVSCROLL);
    const bool button = column->GetSTFilter()->DropDownButtonVisible();
    const Integer separator = GetFlat() && button ? 1 : 0;
    // The text area is narrowed first, so that the filter text cannot run under the button.
    if (button)
        r.Right -= buttonWidth + separator;
    canvas->GetFont()->Assign(GetFont());
    canvas->GetFont()->SetColor(clBlue);
    // The blue font and the lighter colour are set before highlighting, which may replace either
    // of them.
    TColor background = BrightenColor(GetFixedColor(), 8);
    const bool multi = CellIsMultiSelected(ACol, ARow, DataCol, TBookmark());
    Highlighted = HighlightNoDataCellColor(ACol, ARow, DataCol, DataRow, CellType, State, multi,
                                           background, canvas->GetFont());
    canvas->GetBrush()->SetColor(background);
    WriteTextEh(canvas, r, true, 1, 1, GetFilterValue(col), taLeftJustify, column->GetLayout(),
                false, false, 0, 0, false);
    // The pen takes the cell's colour, so the separator drawn with it blends into the background.
    canvas->GetPen()->SetColor(canvas->GetBrush()->GetColor());
    if (!button)
        return;
    if (separator) {
        canvas->Rectangle(r.Right, ARect.Top, r.Right + 1, ARect.Bottom);
        r.Right += 1;
    }
    // For ARect.Right 100 and a flat button 10 wide, the text ends at 89, the separator fills 89
    // and the button spans 90 to 100; flat mode then moves its left edge back to 89, over the
    // separator.
    TRect b(r.Right, ARect.Top, r.Right + buttonWidth, ARect.Top + FEditButtonHeight);
    if (GetFlat())
        b.Left -= 1;
    PaintInplaceButton(column, canvas, ebsDropDownEh, b, ARect, 0, false, GetFlat(),
                       FDataLink->GetActive(), canvas->GetBrush()->GetColor(), nullptr);
    // The button may be lower than a row: heights of 17 and 24 leave 7 pixels below it to fill.
    if (FEditButtonHeight < GetDefaultRowHeight())
        canvas->FillRect(TRect(b.Left, b.Bottom, b.Right,
                               b.Bottom + GetDefaultRowHeight() - FEditButtonHeight));
}
