// Cell painting of the data-aware grid: classification, the indicator,
// data cells with their images, check boxes, buttons, hidden duplicates and
// required mark, the empty area, footers, the focus frame and the drawing
// events; the text, button and image routines the painting shares.
//
// Sections: classification; DrawCell; indicator; data cells; empty area and
// footers; events and default drawing; text, buttons and images; lookups;
// column helpers.

#include "grid/DBGridEh/InplaceEditKind.h"
#include "grid/DBGridEh/Painter.h"

#include "grid/DBGridEh/Resources.h"
#include "grid/DBGridEh/TextOutput.h"
#include "grid/DoRirUDA.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Windows.h"

#include <algorithm>

// ---- Classification -------------------------------------------------------------------------

TCellTypeEh TCustomDBGridEh::GetCellType(Integer ACol, Integer ARow, Integer& DataCol,
                                         Integer& DataRow)
{
    // DataCol and DataRow come back counted within their own area. With an indicator offset of 1,
    // grid column 3 is data column 2, while an indicator column keeps its grid number.
    TCellTypeEh type;
    if (ACol < FIndicatorOffset) {
        type.HorzType = hctIndicatorEh;
        DataCol = ACol;
    } else {
        type.HorzType = hctDataEh;
        DataCol = ACol - FIndicatorOffset;
    }
    const Integer titleRows = GetTitleRows(), subTitleRows = GetSubTitleRows();
    // The base grid's row count ends with the data rows, and footers are numbered after it. With a
    // count of 10 and a title offset of 2, row 9 is data row 7 and row 10 is footer row 0.
    const Integer lastDataRow = TCustomGridEh::GetRowCount() - 1;
    if (ARow >= 0 && ARow < titleRows) {
        type.VertType = vctTitleEh;
        DataRow = ARow;
    } else if (ARow >= 0 && ARow < titleRows + subTitleRows) {
        type.VertType = vctSubTitleEh;
        DataRow = ARow - titleRows;
    } else if (ARow >= FTitleOffset && ARow <= lastDataRow) {
        type.VertType = vctDataEh;
        DataRow = ARow - FTitleOffset;
    } else if (ARow > lastDataRow) {
        type.VertType = vctFooterEh;
        DataRow = ARow - (lastDataRow + 1);
    } else {
        // Reached by a negative row, or by one that lies past the title and subtitle rows but
        // before FTitleOffset.
        throw Exception("Algorithm error in TCustomDBGridEh.GetCellType");
    }
    return type;
}

// Picks the option that governs the cell's area: fixed cells outside the data, footers, scrolling
// data, and last the frozen columns, which are fixed yet have a data column and row of zero or
// more.
bool TCustomDBGridEh::CellHave3DRect(Integer ACol, Integer ARow, const TRect&,
                                     TGridDrawState AState)
{
    const Integer dataCol = ACol - FIndicatorOffset, dataRow = ARow - FTitleOffset;
    const bool fixed = AState.Contains(gdFixed);
    // Same border as in GetCellType, written for a data row: with 10 rows and a title offset of 1,
    // data row 8 is the last record row and 9 the first footer.
    const bool footer = dataRow > TCustomGridEh::GetRowCount() - FTitleOffset - 1;
    if (fixed && FOptionsEh.Contains(dghFixed3D) && (dataCol < 0 || dataRow < 0))
        return true;
    if (FOptionsEh.Contains(dghFooter3D) && FFooterRowCount > 0 && footer)
        return true;
    if (FOptionsEh.Contains(dghData3D) && !fixed && !footer)
        return true;
    return FOptionsEh.Contains(dghFrozen3D) && fixed && dataCol >= 0 && dataRow >= 0;
}

// ---- DrawCell ---------------------------------------------------------------------------------

void TCustomDBGridEh::Paint()
{
    // The merged-line flags live for one pass over the cells.
    const Integer rows = VisibleDataRowCount() + 2;
    // Every column gets an entry, but only those hiding duplicates get flags. DataCell takes a
    // line outside its column's flags as not yet painted.
    FMergedLines.assign(static_cast<std::size_t>(FColumns->GetCount()), {});
    for (Integer i = 0; i < FColumns->GetCount(); ++i)
        if (FColumns->GetColumn(i)->GetHideDuplicates())
            FMergedLines[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(rows), false);
    inherited::Paint();
    // The deferred scroll bar work is posted once the cells are painted. Peeking without removing
    // first keeps repeated paints from piling up the same message.
    TMsg queued{};
    if (FScrollCountDeferred && HandleAllocated() &&
        !PeekMessage(&queued, GetHandle(), CM_DEFERSCROLLBAR, CM_DEFERSCROLLBAR, PM_NOREMOVE))
        PostMessage(GetHandle(), CM_DEFERSCROLLBAR, 0, 0);
}

// Sorts the cell by type and hands it to the painter for that type. All of them work on one
// TCellPaintEh, whose Pressed and Highlighted decide how the edge drawn at the end looks.
void TCustomDBGridEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect,
                               TGridDrawState AState)
{
    FColCellParams->Col = ACol;
    FColCellParams->Row = ARow;
    if (ARect.Left >= ARect.Right)
        return;
    TCanvas* canvas = GetCanvas();
    // While the grid is still loading, only its background is painted and neither columns nor data
    // are touched.
    if (IsLoading()) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(ARect);
        return;
    }
    TCellPaintEh c;
    c.ACol = ACol;
    c.ARow = ARow;
    c.State = AState;
    c.FullRect = c.Rect = ARect;
    c.Down3D = CellHave3DRect(ACol, ARow, ARect, AState);
    c.CellType = GetCellType(ACol, ARow, c.DataCol, c.DataRow);
    // Rect is the area inside the edge and FullRect the whole cell; the edge and the merged row
    // lines need the latter.
    if (c.Down3D)
        InflateRect(&c.Rect, -1, -1);
    // The text inset is one pixel smaller when the rectangle has already lost one to the edge, so
    // text starts two pixels from the cell's side either way. A flat grid takes one pixel off the
    // vertical inset.
    c.XFrameOffs = c.Down3D ? 1 : 2;
    c.YFrameOffs = c.XFrameOffs - (GetFlat() ? 1 : 0);
    bool upperLevels = false;
    TColumnEh* column = nullptr;
    if (c.CellType.HorzType == hctIndicatorEh) {
        if (ARow == 0 && FOptions.Contains(dgTitles))
            TDBGridPainter::IndicatorTitle(this, c);
        else
            TDBGridPainter::IndicatorCell(this, c);
    } else if (c.DataCol >= FColumns->GetCount()) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(ARect);
        return;
    } else {
        column = FColumns->GetColumn(c.DataCol);
        // Frozen data cells are fixed too, so the row must be checked as well before the title's
        // font and colour are used.
        const bool header = AState.Contains(gdFixed) && ARow < FTitleOffset;
        canvas->GetFont()->Assign(header ? column->GetTitle()->GetFont() : column->GetFont());
        canvas->GetBrush()->SetColor(header ? TDBGridPainter::TitleColor(this, column)
                                            : column->GetColor());
        if (c.CellType.VertType == vctTitleEh) {
            TDBGridPainter::TitleCell(this, column, c);
            upperLevels = FUseMultiTitle;
        } else if (c.CellType.VertType == vctSubTitleEh) {
            CellIsMultiSelected(ACol, ARow, c.DataCol, TBookmark());
            DrawSubTitleCell(ACol, ARow, c.DataCol, c.DataRow, c.CellType, c.FullRect, AState,
                             c.Highlighted);
        } else if (FDataLink->GetActive()) {
            if (c.CellType.VertType == vctFooterEh)
                TDBGridPainter::FooterCell(this, column, c);
            else if (c.DataRow < InstantReadRecordCount())
                TDBGridPainter::DataCell(this, column, c);
            else
                TDBGridPainter::EmptyCell(this, c);
            // The focus rectangle is drawn by inverting pixels, so it has to come after the cell's
            // contents; a fill after it would wipe it out.
            TDBGridPainter::FocusFrame(this, c);
        } else {
            canvas->GetBrush()->SetColor(column->GetColor());
            canvas->FillRect(c.Rect);
        }
    }
    // The edge waits until here because the painters above settle whether the cell is pressed or
    // highlighted.
    if (c.Down3D)
        DrawEdgeEh(canvas, c.FullRect, c.Pressed, c.Highlighted, true, true);
    if (upperLevels)
        TDBGridPainter::UpperTitleLevels(this, column, c);
}

// Shows the frame only on the focused cell of a grid that is its form's active control, and only
// with default drawing on. With row selection there is no cell frame; CanDrawFocusRowRect answers
// for the row.
void TDBGridPainter::FocusFrame(TCustomDBGridEh* G, TCellPaintEh& C)
{
    if (!G->FDBDefaultDrawing || !C.State.Contains(gdFocused) || !G->Focused() ||
        G->IsDesigning() || G->FOptions.Contains(dgRowSelect) || G->FUpdateLock != 0)
        return;
    TCustomForm* form = GetParentForm(G);
    if (!form || form->GetActiveControl() != G)
        return;
    if (G->FStyle && !G->FStyle->GetShowFocusFrame())
        return;
    TRect r = C.Rect;
    if (G->UseRightToLeftAlignment())
        std::swap(r.Left, r.Right);
    G->GetCanvas()->DrawFocusRect(r);
}

// ---- Indicator --------------------------------------------------------------------------------

void TDBGridPainter::IndicatorTitle(TCustomDBGridEh* G, TCellPaintEh& C)
{
    TCanvas* canvas = G->GetCanvas();
    TColor background = G->GetFixedColor();
    const bool multi = G->FSelection->GetSelectionType() == gstAll;
    if (multi)
        C.Highlighted = G->HighlightNoDataCellColor(C.ACol, C.ARow, C.DataCol, C.DataRow,
                                                    C.CellType, C.State, multi, background,
                                                    canvas->GetFont());
    canvas->GetBrush()->SetColor(background);
    // The button looks pressed only while both the indicator title and the grid's title button are
    // down; then the sign moves one pixel right and down with it.
    C.Pressed = G->FIndicatorTitle->GetDown() && G->FTitleButtonDown;
    const Integer shift = C.Pressed ? 1 : 0;
    canvas->FillRect(C.Rect);
    if (G->FIndicatorTitle->GetShowDropDownSign()) {
        TCustomImageList* images = DBGridEhSortMarkerImages();
        const TRect& r = C.Rect;
        // Centres the sign: in a cell from 0 to 30 a 10 pixel image starts at 10, or at 11 when
        // pressed.
        images->Draw(canvas, (r.Left + r.Right - images->GetWidth()) / 2 + shift,
                     (r.Top + r.Bottom - images->GetHeight()) / 2 + shift, 2);
    }
}

// Works out whether the row holds a record and whether it is selected, paints the background to
// match, and then adds a state image where one is due.
void TDBGridPainter::IndicatorCell(TCustomDBGridEh* G, TCellPaintEh& C)
{
    TCanvas* canvas = G->GetCanvas();
    canvas->GetBrush()->SetColor(G->GetFixedColor());
    if (!G->FDataLink->GetActive()) {
        canvas->FillRect(C.Rect);
        return;
    }
    bool multi = G->FSelection->GetSelectionType() == gstAll;
    // Footer rows number from 0 as data rows do: only a row of the data box
    // that holds a record takes an image.
    const bool record = C.CellType.VertType == vctDataEh && C.DataRow >= 0 &&
                        C.DataRow < G->InstantReadRecordCount();
    if (record) {
        // The row's record is read only within this block, for its bookmark. Once the block ends,
        // the code below asks for the dataset's state without that read in force.
        TInstantReadEh read(G, C.DataRow);
        TDataSet* dataSet = G->FDataLink->GetDataSet();
        // When everything is selected the bookmark is not fetched at all. Otherwise column -1
        // stands for the indicator in the selection's test.
        multi = multi || (G->FOptions.Contains(dgMultiSelect) && dataSet &&
                          G->FSelection->DataCellSelected(-1, dataSet->GetBookmark()));
    }
    TColor background = G->GetFixedColor();
    if (multi)
        C.Highlighted = G->HighlightNoDataCellColor(C.ACol, C.ARow, C.DataCol, C.DataRow,
                                                    C.CellType, C.State, multi, background,
                                                    canvas->GetFont());
    canvas->GetBrush()->SetColor(background);
    canvas->FillRect(C.Rect);
    const bool current = record && G->IsCurrentRow(C.DataRow);
    if (!record || (!current && !multi))
        return;
    TDataSet* dataSet = G->FDataLink->GetDataSet();
    if (!dataSet)
        return;
    Integer image = 0;
    switch (dataSet->GetState()) {
    case dsBrowse:
        // When browsing, a selected row that is not the current one shows its selection by colour
        // alone.
        if (!current)
            return;
        // Selection comes before searching: a current row that is both selected and being searched
        // gets image 5, not 6.
        image = multi ? 5 : G->FInplaceSearching ? 6 : 0;
        break;
    case dsEdit:
        image = 1;
        break;
    case dsInsert:
        image = 2;
        break;
    default:
        break;
    }
    TCustomImageList* images = DBGridEhIndicators();
    // The image sits against the right side, less the frame offset, and is centred from top to
    // bottom.
    images->Draw(canvas, C.Rect.Right - images->GetWidth() - C.XFrameOffs,
                 (C.Rect.Top + C.Rect.Bottom - images->GetHeight()) / 2, image);
    // Notes the grid row where the active record's image was last drawn.
    if (C.DataRow == G->FDataLink->GetActiveRecord())
        G->FIndicatorRow = C.ARow;
}

// ---- Data cells -------------------------------------------------------------------------------

void TDBGridPainter::SearchHighlight(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                                     const TRect& TextRect, const String& Text,
                                     TAlignment Alignment, TGridDrawState State)
{
    // The prefix is marked in one cell only, the selected column of the current row, and only in a
    // grid that is its form's active control and is focused or always shows its selection.
    if (!G->FInplaceSearching || G->FInplaceSearchText.empty() || !State.Contains(gdSelected) ||
        !G->IsCurrentRow(C.DataRow) || C.DataCol != G->GetSelectedIndex() ||
        !(G->FOptions.Contains(dgAlwaysShowSelection) || G->Focused()) || G->IsDesigning() ||
        G->FUpdateLock != 0 || !G->IsActiveControl())
        return;
    TCanvas* canvas = G->GetCanvas();
    canvas->GetBrush()->SetColor(DBGridEhInplaceSearchColor);
    canvas->GetFont()->SetColor(DBGridEhInplaceSearchTextColor);
    TRect r = TextRect;
    // The same insets as for the cell's text, so that the prefix letters fall on the letters
    // already drawn.
    InflateRect(&r, -C.XFrameOffs, -C.YFrameOffs);
    if (C.XFrameOffs > 0)
        ++r.Bottom;
    UINT flags = DT_EXPANDTABS | DT_NOPREFIX;
    const String& prefix = G->FInplaceSearchText;
    // Centred text is drawn left-aligned as well, because the left side is moved to where the
    // whole text begins: a text 40 wide in a box from 0 to 100 starts at 30.
    flags |= Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (Column->GetWordWrap() && G->GetAllowWordWrap())
        flags |= DT_WORDBREAK;
    if (G->UseRightToLeftAlignment())
        flags |= DT_RTLREADING;
    // Right and centred texts: the prefix sits where it shows in the whole text.
    if (Alignment == taRightJustify && prefix.size() <= Text.size())
        r.Right -= canvas->TextWidth(Text.substr(prefix.size()));
    else if (Alignment == taCenter)
        r.Left = std::max(r.Left, (r.Left + r.Right - canvas->TextWidth(Text)) / 2);
    // The prefix's own box, then its letters over it.
    const Integer width = std::min(canvas->TextWidth(prefix), r.Width());
    TRect box = r;
    if (Alignment == taRightJustify)
        box.Left = box.Right - width;
    else
        box.Right = box.Left + width;
    canvas->FillRect(box);
    String shown = prefix;
    // The box is already filled, so the letters go on with a transparent background. The text
    // colour is set on the device context itself because the drawing call works on that handle,
    // not through the canvas.
    SetBkMode(canvas->GetHandle(), TRANSPARENT);
    SetTextColor(canvas->GetHandle(), ColorToRGB(DBGridEhInplaceSearchTextColor));
    WindowsDrawTextEx(canvas->GetHandle(), shown, static_cast<Integer>(shown.size()), r, flags);
}

// Fills the grid's single shared parameter object in a fixed order: the column's defaults, this
// cell's position, font and background, then the grid's event, then the column's own. Each step
// sees and may override what came before. The next call overwrites it all, so a caller must copy
// what it wants to keep.
void TDBGridPainter::CellParams(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                                TColor Background)
{
    TColCellParamsEh* p = G->FColCellParams.get();
    Column->FillColCellParams(p);
    // FillColCellParams has just reset position and state, so they are set again before the events
    // run.
    p->Col = C.ACol;
    p->Row = C.ARow;
    p->State = C.State;
    p->Font->Assign(G->GetCanvas()->GetFont());
    p->Background = Background;
    G->GetCellParams(Column, p->Font.get(), p->Background, C.State);
    Column->GetColCellParams(false, p);
}

// Takes the text as it would be shown, after the events have had their say, so duplicates are
// judged by what the user sees. The handlers get the neighbour's record, but the row and state of
// the cell being painted.
String TDBGridPainter::NeighbourText(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                                     Integer Row)
{
    TInstantReadEh read(G, Row);
    CellParams(G, Column, C, G->GetCanvas()->GetBrush()->GetColor());
    return G->FColCellParams->Text;
}

// Settles merging with the neighbours first, then the colours, tree area and parameters, then
// draws the content, the buttons and marks, and runs the drawing events. Rect shrinks on the way
// and is put back at the end.
void TDBGridPainter::DataCell(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C)
{
    TCanvas* canvas = G->GetCanvas();
    const Integer count = G->InstantReadRecordCount();
    // Neighbours of hidden duplicates, each read on its own; the buffer's
    // ends have none.
    bool mergeAbove = false, mergeBelow = false, blankText = false;
    if (Column->GetHideDuplicates()) {
        // These reads overwrite the shared cell parameters, so they must all be done before the
        // CellParams call that prepares the drawing.
        const String own = NeighbourText(G, Column, C, C.DataRow);
        const bool below =
            C.DataRow + 1 < count && NeighbourText(G, Column, C, C.DataRow + 1) == own;
        const bool above = C.DataRow > 0 && NeighbourText(G, Column, C, C.DataRow - 1) == own;
        const std::size_t col = static_cast<std::size_t>(Column->GetIndex());
        std::vector<bool>* merged = col < G->FMergedLines.size() ? &G->FMergedLines[col] : nullptr;
        // Marks line Index (above row Index) painted; false when it already was.
        auto claim = [&](Integer Index) {
            // Without a flag for the line there is nothing to remember, so the caller is told to
            // paint it.
            if (!merged || Index < 0 || static_cast<std::size_t>(Index) >= merged->size())
                return true;
            auto flag = (*merged)[static_cast<std::size_t>(Index)];
            if (flag)
                return false;
            flag = true;
            return true;
        };
        const Integer line = C.ARow - G->GetTopRow();
        const bool rowLines = G->FOptions.Contains(dgRowLines);
        mergeBelow = below && claim(line + 1) && rowLines;
        mergeAbove = above && claim(line) && rowLines;
        // Only the first row of a run of equal texts shows it. Row 0 of the buffer has no
        // neighbour above, so a run that began earlier shows its text again there.
        blankText = above;
    }

    // From here to the end of the method the cell's own record is read, so the drawing events
    // below see its values too.
    TInstantReadEh read(G, C.DataRow);
    // Odd and even colours apply only to a column that keeps the grid's own colour, and only where
    // record numbers can be had. Record 7 takes the odd row colour.
    TColor rowColor = Column->GetColor();
    TDataSet* dataSet = G->FDataLink->GetDataSet();
    if (Column->GetColor() == G->GetColor() && dataSet &&
        (dataSet->IsSequenced() ||
         (G->FSumList->GetActive() && G->FSumList->GetVirtualRecords())))
        rowColor = G->FSumList->GetRecNo() % 2 == 1 ? G->GetOddRowColor() : G->GetEvenRowColor();
    canvas->GetBrush()->SetColor(rowColor);
    TRect& r = C.Rect;
    Integer treeWidth = 0;
    if (C.DataCol == 0 && G->FMemTable && G->FMemTable->GetIsTreeView()) {
        G->DrawCellTreeArea(C.ACol, C.ARow, C.State, r, C.Down3D);
        // With a 3D edge the tree area started one pixel further left, so one pixel less is taken
        // here. On level 2, a Left of 1 plus 35 gives 36, just where the two slots end.
        treeWidth = G->GetCellTreeElmentsAreaWidth() - (C.Down3D ? 1 : 0);
        r.Left += treeWidth;
    }
    // Taken after the tree area but before the buttons: EditButtons clips to it, and the end of
    // the method restores from it.
    const TRect saved = r;
    if (Column->GetAlwaysShowEditButton())
        r.Right -= Column->EditButtonsWidth();

    CellParams(G, Column, C, rowColor);
    TColCellParamsEh* p = G->FColCellParams.get();
    canvas->GetFont()->Assign(p->Font.get());
    TColor background = p->Background;
    // The selected mark goes into a copy for the events, so C.State keeps what the grid passed in
    // and the focus frame is judged by that.
    TGridDrawState state = C.State;
    C.Highlighted = G->HighlightDataCellColor(C.DataCol, C.DataRow, p->Text, state, background,
                                              canvas->GetFont());
    if (C.Highlighted)
        state.Include(gdSelected);
    canvas->GetBrush()->SetColor(background);
    String text = p->Text;
    Integer imageIndex = p->ImageIndex;
    // A repeated value is drawn as an empty cell: no text, image index -1 and, further down, an
    // unchecked box. The background is still painted.
    if (blankText) {
        text = String();
        imageIndex = -1;
    }

    // A cell whose width is used up by the tree or the buttons draws no content, but the buttons,
    // the required mark and the events below still get their turn.
    if (G->FDBDefaultDrawing && r.Left < r.Right) {
        TRect t = r;
        TCustomImageList* images = Column->GetImageList();
        if (images && Column->GetShowImageAndText()) {
            canvas->GetBrush()->SetColor(Column->GetColor());
            canvas->FillRect(t);
            // The image gets its width plus 4 pixels, on the column's own colour even if the cell
            // is highlighted. A 16 pixel image takes 20, and the text area starts one pixel after
            // that, at 21.
            const TRect strip(t.Left, t.Top, t.Left + images->GetWidth() + 4, t.Bottom);
            G->DrawCellImage(images, nullptr, canvas, taCenter, 0, imageIndex, strip);
            canvas->GetBrush()->SetColor(background);
            t.Left = strip.Right + 1;
        }
        switch (Column->GetColumnType()) {
        case ctKeyImageList:
            canvas->FillRect(t);
            G->DrawCellImage(images, nullptr, canvas, taCenter, 0, imageIndex, t);
            break;
        case ctCheckboxes: {
            canvas->FillRect(t);
            const Integer bw = DefaultCheckBoxWidth, bh = DefaultCheckBoxHeight;
            TRect box = t;
            // Centres the box where the cell has room for it: a 13 pixel box in a width of 50
            // starts at 25 - 6 = 19. In a narrower cell the box shrinks to the cell's width, and
            // likewise for the height.
            if (t.Right - t.Left >= bw) {
                box.Left = t.Left + ((t.Right - t.Left) / 2 - bw / 2);
                box.Right = box.Left + bw;
            }
            if (t.Bottom - t.Top >= bh) {
                box.Top = t.Top + ((t.Bottom - t.Top) / 2 - bh / 2);
                box.Bottom = box.Top + bh;
            }
            G->PaintButtonControl(canvas->GetHandle(), box, canvas->GetBrush()->GetColor(),
                                  bcsCheckboxEh, 0, G->GetFlat(), false, true,
                                  blankText ? cbUnchecked : p->CheckboxState);
            break;
        }
        default:
            G->WriteCellText(Column, canvas, t, true, C.XFrameOffs, C.YFrameOffs, text,
                             p->Alignment, Column->GetLayout(),
                             Column->GetWordWrap() && G->GetAllowWordWrap(),
                             Column->GetEndEllipsis(), 0, 0);
        }
    }
    EditButtons(G, Column, C, saved);
    RequiredMark(G, Column, r);
    // OnDrawDataCell comes only while the columns are in their default state, and before
    // OnDrawColumnCell, which comes in either case.
    if (G->FColumns->GetState() == csDefault)
        G->DrawDataCell(r, Column->GetField(), state);
    G->DrawColumnCell(r, C.DataCol, Column, state);
    // Comes after the events so that the search prefix lies on top of whatever a handler drew.
    SearchHighlight(G, Column, C, r, text, p->Alignment, state);

    if (mergeAbove || mergeBelow) {
        TPen* pen = canvas->GetPen();
        const TColor savedColor = pen->GetColor();
        pen->SetColor(Column->GetColor());
        const TRect& f = C.FullRect;
        // A merged line is painted over in the column's colour. The upper one lies one pixel above
        // the cell, the lower one on its bottom edge; -1 stands for a line not wanted.
        for (Integer y : {mergeAbove ? f.Top - 1 : -1, mergeBelow ? f.Bottom : -1}) {
            if (y < 0)
                continue;
            canvas->MoveTo(f.Left, y);
            canvas->LineTo(f.Right, y);
        }
        pen->SetColor(savedColor);
    }
    // Undoes the narrowing for tree and buttons, because the caller draws the focus frame around
    // the whole inner cell afterwards.
    r = saved;
    r.Left -= treeWidth;
}

void TDBGridPainter::EditButtons(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C,
                                 const TRect& SavedRect)
{
    if (!Column->GetAlwaysShowEditButton())
        return;
    TCanvas* canvas = G->GetCanvas();
    const Integer flat = G->GetFlat() ? 1 : 0;
    const Integer bh = G->GetEditButtonHeight();
    // The text area has already been cut by the buttons' width, so its right side is where the
    // first button begins.
    TRect b(C.Rect.Right, C.Rect.Top, C.Rect.Right, C.Rect.Top + bh);
    const Integer first = b.Left;
    const TInplaceEditKindEh kind = ColumnEditKind(Column);
    if (kind != iekSimple) {
        // A flat button takes one pixel more, for the line PaintInplaceButton draws beside its
        // face.
        const Integer w = G->GetEditButtonWidth() + flat;
        b.Right = b.Left + w;
        TRect drawn = b;
        if (C.Down3D)
            OffsetRect(&drawn, 1, -1);
        const TEditButtonStyleEh style = kind == iekEllipsis ? ebsEllipsisEh
                                         : kind == iekUpDown ? ebsUpDownEh
                                                             : ebsDropDownEh;
        G->PaintInplaceButton(Column, canvas, style, drawn, SavedRect, 0, false, G->GetFlat(),
                              G->FDataLink->GetActive(), canvas->GetBrush()->GetColor(), nullptr);
        // Moving the button one pixel right for the 3D edge bares a strip at its left, which is
        // filled with the current brush.
        if (flat && C.Down3D)
            canvas->FillRect(TRect(drawn.Left - 1, drawn.Top, drawn.Left, C.Rect.Bottom));
        b.Left += w;
    }
    TEditButtonsEh* buttons = Column->GetEditButtons();
    for (Integer i = 0; i < buttons->GetCount(); ++i) {
        TEditButtonEh* button = buttons->GetEditButton(i);
        if (!button->GetVisible())
            continue;
        // A width below 1 means the grid's own button width. Hidden buttons were skipped above and
        // leave no gap.
        const Integer w =
            button->GetWidth() < 1 ? G->GetEditButtonWidth() : button->GetWidth() + flat;
        b.Right = b.Left + w + flat;
        TRect drawn = b;
        if (C.Down3D)
            OffsetRect(&drawn, 1, -1);
        G->PaintInplaceButton(Column, canvas, button->GetStyle(), drawn, SavedRect, 0, false,
                              G->GetFlat(), G->FDataLink->GetActive(),
                              canvas->GetBrush()->GetColor(), button->GetGlyph());
        if (flat && C.Down3D)
            canvas->FillRect(TRect(drawn.Left - 1, drawn.Top, drawn.Left, C.Rect.Bottom));
        b.Left += w + flat;
    }
    // Buttons lower than the row leave a strip beneath them: at height 17 in a row of 20, three
    // pixels are filled, but only if at least one button took up width.
    if (bh < G->GetDefaultRowHeight() && b.Left > first)
        canvas->FillRect(TRect(first, C.Rect.Top + bh, b.Left, C.Rect.Bottom));
}

void TDBGridPainter::RequiredMark(TCustomDBGridEh* G, TColumnEh* Column, const TRect& TextRect)
{
    TField* field = Column->GetField();
    TDataSet* dataSet = G->FDataLink->GetDataSet();
    if (!Column->GetHighlightRequired() || !field || !dataSet)
        return;
    // By default the mark is due only in the row being edited or inserted, for a required field
    // that is still null. The row comes from the shared cell parameters, so this must run while
    // they still describe the cell being painted.
    bool due = G->IsCurrentRow(G->FDataLink->GetActiveRecord()) &&
               G->FDataLink->GetActiveRecord() == G->FColCellParams->Row - G->FTitleOffset &&
               (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert) &&
               field->GetRequired() && field->GetIsNull();
    // The handler gets the verdict to change, so it can add a mark to a row that would have none
    // as well as remove one.
    if (Column->OnCheckDrawRequiredState)
        Column->OnCheckDrawRequiredState(G, field->GetText(), due);
    if (!due)
        return;
    TCanvas* canvas = G->GetCanvas();
    TPen* pen = canvas->GetPen();
    const TColor savedColor = pen->GetColor();
    const TPenStyle savedStyle = pen->GetStyle();
    pen->SetColor(clRed);
    pen->SetStyle(psDot);
    // A dotted red line along the bottom of the text area. The pen's colour and style are put back
    // afterwards because the canvas is shared by all cells.
    canvas->MoveTo(TextRect.Left + 2, TextRect.Bottom - 1);
    canvas->LineTo(TextRect.Right - 3, TextRect.Bottom - 1);
    pen->SetColor(savedColor);
    pen->SetStyle(savedStyle);
}

// ---- Empty area and footers --------------------------------------------------------------------

void TDBGridPainter::EmptyCell(TCustomDBGridEh* G, TCellPaintEh& C)
{
    TCanvas* canvas = G->GetCanvas();
    const bool multi = G->CellIsMultiSelected(C.ACol, C.ARow, C.DataCol, TBookmark());
    // Starts from the column's colour that DrawCell left in the brush. No record stands behind
    // this row, so the selection is asked with an empty bookmark.
    TColor background = canvas->GetBrush()->GetColor();
    C.Highlighted = G->HighlightNoDataCellColor(C.ACol, C.ARow, C.DataCol, C.DataRow, C.CellType,
                                                C.State, multi, background, canvas->GetFont());
    canvas->GetBrush()->SetColor(background);
    canvas->FillRect(C.Rect);
}

void TDBGridPainter::FooterCell(TCustomDBGridEh* G, TColumnEh* Column, TCellPaintEh& C)
{
    TCanvas* canvas = G->GetCanvas();
    TColumnFooterEh* footer = Column->UsedFooter(C.DataRow);
    canvas->GetFont()->Assign(footer->GetFont());
    canvas->GetBrush()->SetColor(footer->GetColor());
    if (G->FDBDefaultDrawing) {
        TColor background = canvas->GetBrush()->GetColor();
        TAlignment alignment = footer->GetAlignment();
        // The order matters: the value is found first, GetFooterParams then gets text, font and
        // colours to adjust, and highlighting is applied last, on the adjusted colours.
        String text = G->GetFooterValue(C.DataRow, Column);
        G->GetFooterParams(C.DataCol, C.DataRow, Column, canvas->GetFont(), background, alignment,
                           C.State, text);
        const bool multi = G->CellIsMultiSelected(C.ACol, C.ARow, C.DataCol, TBookmark());
        C.Highlighted = G->HighlightNoDataCellColor(C.ACol, C.ARow, C.DataCol, C.DataRow,
                                                    C.CellType, C.State, multi, background,
                                                    canvas->GetFont());
        canvas->GetBrush()->SetColor(background);
        G->WriteCellText(Column, canvas, C.Rect, true, C.XFrameOffs, C.YFrameOffs, text,
                         alignment, Column->GetLayout(),
                         footer->GetWordWrap() && G->GetAllowWordWrap(), footer->GetEndEllipsis(),
                         0, 0);
    }
    // Runs with default drawing off as well; with it on, the handler draws over the finished
    // footer.
    if (G->OnDrawFooterCell)
        G->OnDrawFooterCell(G, C.DataCol, C.DataRow, Column, C.Rect, C.State);
}

// ---- Events and default drawing ------------------------------------------------------------------

void TCustomDBGridEh::DrawColumnCell(const TRect& Rect, Integer DataCol, TColumnEh* Column,
                                     TGridDrawState State)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridEh::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State)
{
    if (OnDrawDataCell)
        OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGridEh::GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background,
                                    TGridDrawState State)
{
    // May run several times for one cell: a column hiding duplicates asks for its own text and for
    // up to two neighbours before the final call, so a handler must not count on one call per
    // cell.
    if (OnGetCellParams)
        OnGetCellParams(this, Column, AFont, Background, State);
}

void TCustomDBGridEh::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState)
{
    TAlignment alignment = taLeftJustify;
    String text;
    // Without a field an empty text is written, left-aligned. Alignment and text come from the
    // field here, not from a column.
    if (Field) {
        alignment = Field->GetAlignment();
        text = Field->GetDisplayText();
    }
    WriteSingleLineText(GetCanvas(), Rect, 2, 2, text, alignment);
}

// Takes its values straight from the column, so it must be called while the wanted record is being
// read. What the cell parameter events changed, such as the text, is not used here.
void TCustomDBGridEh::DefaultDrawColumnCell(const TRect& Rect, Integer, TColumnEh* Column,
                                            TGridDrawState)
{
    TCanvas* canvas = GetCanvas();
    TRect r = Rect;
    Integer dx = 2;
    if (FOptionsEh.Contains(dghFooter3D)) {
        InflateRect(&r, -1, -1);
        dx = 1;
    }
    const Integer dy = GetFlat() ? dx - 1 : dx;
    switch (Column->GetColumnType()) {
    case ctKeyImageList: {
        canvas->FillRect(r);
        TField* field = Column->GetField();
        // A missing field and a text not in the key list end up the same way, with the column's
        // index for unlisted keys.
        Integer index = field ? Column->GetKeyList()->IndexOf(field->GetText()) : -1;
        if (index < 0)
            index = Column->GetNotInKeyListIndex();
        DrawCellImage(Column->GetImageList(), nullptr, canvas, taCenter, 0, index, r);
        return;
    }
    case ctCheckboxes: {
        canvas->FillRect(r);
        const Integer bw = DefaultCheckBoxWidth, bh = DefaultCheckBoxHeight;
        TRect box = r;
        if (r.Right - r.Left >= bw) {
            box.Left = r.Left + ((r.Right - r.Left) / 2 - bw / 2);
            box.Right = box.Left + bw;
        }
        if (r.Bottom - r.Top >= bh) {
            box.Top = r.Top + ((r.Bottom - r.Top) / 2 - bh / 2);
            box.Bottom = box.Top + bh;
        }
        PaintButtonControl(canvas->GetHandle(), box, canvas->GetBrush()->GetColor(),
                           bcsCheckboxEh, 0, GetFlat(), false, true, Column->GetCheckboxState());
        return;
    }
    default:
        WriteTextEh(canvas, r, true, dx, dy, Column->DisplayText(), Column->GetAlignment(),
                    Column->GetLayout(), Column->GetWordWrap() && GetAllowWordWrap(),
                    Column->GetEndEllipsis(), 0, 0, Column->GetBiDiMode() != bdLeftToRight);
    }
}

// ---- Text, buttons and images --------------------------------------------------------------------

void TCustomDBGridEh::WriteCellText(TColumnEh* Column, TCanvas* ACanvas, TRect ARect,
                                    bool FillRect, Integer DX, Integer DY, const String& Text,
                                    TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                                    bool EndEllipsis, Integer LeftMarg, Integer RightMarg)
{
    // Without a column, the grid's own reading order and alignment decide.
    const bool rtlReading =
        Column ? Column->GetBiDiMode() != bdLeftToRight : UseRightToLeftReading();
    if (!(Column ? Column->UseRightToLeftAlignment() : UseRightToLeftAlignment())) {
        WriteTextEh(ACanvas, ARect, FillRect, DX, DY, Text, Alignment, Layout, WordWrap,
                    EndEllipsis, LeftMarg, RightMarg, rtlReading);
        return;
    }
    // Drawing goes through Unmirrored here, so left and right must be swapped by hand, and the two
    // margins trade places in the call as well. Centred text keeps its alignment.
    if (Alignment == taLeftJustify)
        Alignment = taRightJustify;
    else if (Alignment == taRightJustify)
        Alignment = taLeftJustify;
    TDBGridPainter::Unmirrored(this, ARect, [&] {
        WriteTextEh(ACanvas, ARect, FillRect, DX, DY, Text, Alignment, Layout, WordWrap,
                    EndEllipsis, RightMarg, LeftMarg, rtlReading);
    });
}

void TCustomDBGridEh::PaintButtonControl(HDC DC, TRect ARect, TColor ParentColor,
                                         TDrawButtonControlStyleEh Style, Integer DownButton,
                                         bool Flat, bool Active, bool Enabled,
                                         TCheckBoxState State)
{
    if (!UseRightToLeftAlignment()) {
        PaintButtonControlEh(DC, ARect, ParentColor, Style, DownButton, Flat, Active, Enabled,
                             State);
        return;
    }
    TDBGridPainter::Unmirrored(this, ARect, [&] {
        PaintButtonControlEh(DC, ARect, ParentColor, Style, DownButton, Flat, Active, Enabled,
                             State);
    });
}

namespace {

// Styles without a face of their own fall back to the drop-down face. The glyph style never gets
// this far, as PaintInplaceButton draws it itself.
TDrawButtonControlStyleEh ButtonFaceOf(TEditButtonStyleEh Style)
{
    switch (Style) {
    case ebsEllipsisEh:
        return bcsEllipsisEh;
    case ebsUpDownEh:
        return bcsUpDownEh;
    case ebsPlusEh:
        return bcsPlusEh;
    case ebsMinusEh:
        return bcsMinusEh;
    default:
        return bcsDropDownEh;
    }
}

// Saves the clip region, narrows it to a rectangle, restores on exit.
class TCellClipEh {
public:
    TCellClipEh(HDC DC, const TRect& R) : FDC(DC)
    {
        // GetClipRgn fills an existing region and creates none, so an empty one is made first.
        FSaved = CreateRectRgn(0, 0, 0, 0);
        // Only a result of 1 means that the context had a clip region; 0 means none, and then
        // there is nothing to put back.
        FHad = GetClipRgn(DC, FSaved) == 1;
        // Intersecting can only narrow the clip, so painting stays inside whatever limit was
        // already in force.
        IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    }
    ~TCellClipEh()
    {
        // A null region removes clipping altogether, which is the right state to return to if
        // there was none before.
        SelectClipRgn(FDC, FHad ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    // A copy would restore the clip and delete the same region a second time.
    TCellClipEh(const TCellClipEh&) = delete;
    TCellClipEh& operator=(const TCellClipEh&) = delete;

private:
    HDC FDC;
    HRGN FSaved;
    bool FHad;
};

} // namespace

void TCustomDBGridEh::PaintInplaceButton(TColumnEh* Column, TCanvas* ACanvas,
                                         TEditButtonStyleEh ButtonStyle, TRect ButtonRect,
                                         TRect CellRect, Integer DownButton, bool Active,
                                         bool Flat, bool Enabled, TColor ParentColor,
                                         TGraphic* Glyph)
{
    // Clipping is needed only when the buttons are wider than the cell and start left of it. The
    // pointer keeps the clip alive until the method returns.
    std::unique_ptr<TCellClipEh> clip;
    if (ButtonRect.Left < CellRect.Left)
        clip = std::make_unique<TCellClipEh>(ACanvas->GetHandle(), CellRect);
    const bool rtl = Column && Column->UseRightToLeftAlignment();
    if (Flat) {
        // A flat button gives up one pixel at its leading side, right in a right-to-left column
        // and left otherwise, for a separating line. It shows in the button colour when active and
        // otherwise blends with the parent colour.
        TRect line = ButtonRect;
        if (rtl)
            line.Left = line.Right - 1;
        else
            line.Right = line.Left + 1;
        ACanvas->GetBrush()->SetColor(Active ? clBtnFace : ParentColor);
        ACanvas->FillRect(line);
        if (rtl)
            ButtonRect.Right -= 1;
        else
            ButtonRect.Left += 1;
        ACanvas->GetBrush()->SetColor(ParentColor);
    }
    auto draw = [&] {
        if (ButtonStyle == ebsGlyphEh) {
            TRect r = ButtonRect;
            // A flat glyph button has a one pixel frame in the parent colour around its face, a
            // raised one a two pixel edge; the glyph is centred in what remains. Without a glyph
            // the bare face stays.
            if (Flat) {
                ACanvas->GetBrush()->SetColor(ParentColor);
                ACanvas->FrameRect(r);
                InflateRect(&r, -1, -1);
                ACanvas->GetBrush()->SetColor(clBtnFace);
                ACanvas->FillRect(r);
            } else {
                DrawEdge(ACanvas->GetHandle(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
                InflateRect(&r, -2, -2);
            }
            if (Glyph)
                DrawCellImage(nullptr, Glyph, ACanvas, taCenter, 0, 0, r);
            return;
        }
        PaintButtonControlEh(ACanvas->GetHandle(), ButtonRect, ParentColor,
                             ButtonFaceOf(ButtonStyle), DownButton, Flat, Active, Enabled,
                             cbUnchecked);
    };
    if (rtl)
        TDBGridPainter::Unmirrored(this, ButtonRect, draw);
    else
        draw();
}

void TCustomDBGridEh::DrawCellImage(TCustomImageList* ImageList, TGraphic* Graphic,
                                    TCanvas* ACanvas, TAlignment Alignment, Integer Offset,
                                    Integer ImageIndex, const TRect& ARect)
{
    // With neither source there is nothing to draw. If both are given, the image list decides the
    // size and is the one drawn.
    if (!ImageList && !Graphic)
        return;
    const Integer w = ImageList ? ImageList->GetWidth() : Graphic->GetWidth();
    const Integer h = ImageList ? ImageList->GetHeight() : Graphic->GetHeight();
    Integer x = 0;
    switch (Alignment) {
    case taLeftJustify:
        x = ARect.Left + Offset;
        break;
    case taRightJustify:
        x = ARect.Right + Offset - w;
        break;
    default:
        x = (ARect.Right + ARect.Left - w) / 2 + Offset;
    }
    const Integer y = (ARect.Bottom + ARect.Top - h) / 2;
    auto draw = [&] {
        if (ImageList)
            ImageList->Draw(ACanvas, x, y, ImageIndex, true);
        else
            ACanvas->Draw(x, y, Graphic);
    };
    // An image that fits is drawn without the cost of a clip region. In a cell from 0 to 20, a 16
    // pixel image stands at 2 and fits, while a 24 pixel one would start at -2 and is cut to the
    // cell below.
    if (x >= ARect.Left && y >= ARect.Top && x + w <= ARect.Right && y + h <= ARect.Bottom) {
        draw();
        return;
    }
    TCellClipEh clip(ACanvas->GetHandle(), ARect);
    draw();
}

bool TCustomDBGridEh::CanDrawFocusRowRect()
{
    // The counterpart of FocusFrame, which draws nothing with row selection on.
    return !IsDesigning() && FOptions.Contains(dgRowSelect) && FDBDefaultDrawing && Focused();
}

void TCustomDBGridEh::DrawBorder()
{
    if (!GetFlat() || GetBorderStyle() != bsSingle || !GetCtl3D() || !HandleAllocated())
        return;
    // The border lies outside the client area, so it needs the window's own context. Its
    // coordinates start at the window's corner, hence the shift of the screen rectangle to zero.
    HDC dc = GetWindowDC(GetHandle());
    TRect r;
    GetWindowRect(GetHandle(), &r);
    OffsetRect(&r, -r.Left, -r.Top);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    ReleaseDC(GetHandle(), dc);
}

// ---- Lookups -----------------------------------------------------------------------------------

TColumnEh* TCustomDBGridEh::GetFieldColumns(const String& FieldName)
{
    // If several columns show the same field, the first in column order is returned. A name that
    // no column has raises an error, so callers need not test for null.
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TColumnEh* column = FColumns->GetColumn(i);
        if (NlsCompareText(column->GetFieldName(), FieldName) == 0)
            return column;
    }
    RaiseInvalidGridOperation(Format("Field name '%s' not found", {FieldName}));
}

// ---- Column helpers ------------------------------------------------------------------------------

Integer TColumnEh::GetImageIndex()
{
    TField* field = GetField();
    if (!field)
        return -1;
    // The first source that applies is the only one asked: a key list with entries, then a pick
    // list with entries, then the number in the field. A text missing from a filled key list is
    // therefore not looked up in the pick list.
    Integer index = -1;
    if (FKeyList && FKeyList->GetCount() > 0)
        index = FKeyList->IndexOf(field->GetText());
    else if (FPickList && FPickList->GetCount() > 0)
        index = FPickList->IndexOf(field->GetText());
    else if (ftNumberFieldTypes.Contains(field->GetDataType()))
        index = FieldValueToIntDef(field, -1);
    // A numeric field holding -1 counts as not found too. A column without a field has already
    // answered a plain -1 above.
    return index == -1 ? FNotInKeyListIndex : index;
}

// Reads the column's values for the record being read at the moment. Position and state are only
// blanked here, and the caller must set them afterwards, as CellParams does.
void TColumnEh::FillColCellParams(TColCellParamsEh* P)
{
    P->Row = -1;
    P->Col = -1;
    P->State = TGridDrawState{};
    P->Font->Assign(GetFont());
    P->Background = GetColor();
    P->Alignment = GetAlignment();
    P->ImageIndex = GetImageIndex();
    P->Text = DisplayText();
    P->CheckboxState = GetCheckboxState();
    P->ReadOnly = GetReadOnly();
}

