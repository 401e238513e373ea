// Printed cells, column titles, the title block and grid lines, measured
// or drawn on the canvas in use. Cells never draw their own borders: each
// adds its edges to the page group's polylines, drawn in one call.

#include "grid/PrnDbgeh/PrintRun_p.h"

#include "grid/DBGridEh/TextOutput.h"
#include "grid/ToolCtrlsEh/DrawToolkit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace {

// The three results share 0x840 and differ in the lowest two bits, so PrintTextEh can OR them with
// its wrap, ellipsis and reading-order flags. Left alignment takes the default branch.
UINT AlignmentFlags(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify: return 0x842;
    case taCenter: return 0x841;
    default: return 0x840;
    }
}

// Bytes of the first character of a UTF-8 text (0 for an empty one).
std::size_t FirstCharacterLength(const String& Text)
{
    if (Text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(Text[0]);
    // The lead byte tells the length of the sequence: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3,
    // 0xF0 gives 4. A stray continuation byte such as 0x80 counts as 1.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence broken off at the end of the text must not reach past it: a text of the single
    // byte 0xE2 yields 1, not 3.
    return std::min(length, Text.size());
}

// Centre stays as it is. PrintTextEh pairs this with a swap of the two margins, so that a
// right-to-left grid prints as the mirror image.
TAlignment Mirrored(TAlignment A)
{
    return A == taLeftJustify ? taRightJustify : A == taRightJustify ? taLeftJustify : A;
}

} // namespace

// Copies the given font to the current canvas, then lets the component's print font replace the
// face name alone; size, style and colour stay those of the grid's font. Measuring and drawing
// both go through it, which keeps their text sizes in agreement.
void TPrintDBGridEh::TRun::UseFont(TFont* Font)
{
    TFont* font = Canvas->GetFont();
    font->Assign(Font);
    if (!Owner->FPrintFontName.empty())
        font->SetName(Owner->FPrintFontName);
}

// Works in two modes. Measuring draws nothing, returns the height including both vertical insets,
// and leaves LastFits and LastStartShows for MeasureBand and ShowsValue to read. Drawing returns
// 0, so its result says nothing about height. Cells, column titles and running heads pass Measure
// || Counting, which makes the page-counting run take the measuring path.
Integer TPrintDBGridEh::TRun::PrintTextEh(const TRect& Box, bool Fill, bool RTLReading,
                                          bool RTLAlign, bool Measure, Integer RightMargin,
                                          Integer LeftMargin, bool EndEllipsis, bool WordWrap,
                                          TTextLayout Layout, TAlignment Alignment,
                                          const String& Text, Integer VInsetArg,
                                          Integer HInsetArg)
{
    HDC dc = DC();
    const UINT reading = RTLReading ? DT_RTLREADING : 0;
    if (Measure) {
        // The box's width decides where lines wrap; its height is not used here, and callers pass
        // boxes of height 0.
        RECT r{Box.Left + HInsetArg, Box.Top + VInsetArg, Box.Right - HInsetArg,
               Box.Bottom - VInsetArg};
        const UINT flags = reading | DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS |
                           (WordWrap ? DT_WORDBREAK : 0);
        const Integer room = r.Right - r.Left;
        const Integer h = ::DrawText(dc, Text.c_str(), Integer(Text.size()), &r, flags);
        // DT_CALCRECT moves the right edge to the width the text needs, and with word breaks it
        // still widens for a single word that is too long. With a room of 100, a text needing 130
        // comes back as 130 and does not fit.
        LastFits = r.Right - r.Left <= room;
        // A text that is cut still shows its beginning when it is left-aligned and its first
        // character has room. Right-aligned and centred texts lose their start when cut, so they
        // count as not showing it.
        LastStartShows =
            LastFits || (Alignment == taLeftJustify &&
                         PrintTextWidth(Text.substr(0, FirstCharacterLength(Text))) <= room);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // With a text height of 30, an external leading of 2 and an inset of 3 the result is 30 +
        // 2 + 6 = 38.
        return h + tm.tmExternalLeading + 2 * VInsetArg;
    }
    if (RTLAlign) {
        Alignment = Mirrored(Alignment);
        std::swap(LeftMargin, RightMargin);
    }
    if (Fill)
        Canvas->FillRect(Box);
    dc = DC();
    // The background is already painted, by the fill above or by PaintBackground, and an opaque
    // text background would cover it.
    SetBkMode(dc, TRANSPARENT);
    // PrintBand sets NoClip for the cells MeasureBand found to fit. Other texts stay clipped to
    // their box, or a cut text would run into the neighbouring cell.
    const UINT flags = (WordWrap ? DT_WORDBREAK : 0) | (EndEllipsis ? DT_END_ELLIPSIS : 0) |
                       AlignmentFlags(Alignment) | reading | (NoClip ? DT_NOCLIP : 0);
    DRAWTEXTPARAMS params{};
    // The margins may be negative: DrawTitleBlock and DrawTitles use that to centre a caption over
    // a span wider than the part of it on this page.
    params.iLeftMargin = LeftMargin;
    params.iRightMargin = RightMargin;
    // DrawTextEx takes a writable buffer, so it gets a copy instead of the caller's constant text.
    String text = Text;
    RECT r{Box.Left + HInsetArg, Box.Top + VInsetArg, Box.Right - HInsetArg,
           Box.Bottom - VInsetArg};
    // The vertical alignment flags of DrawTextEx work for single lines, so the height is measured
    // first and the top edge moved. In a box from 0 to 100, a text 40 high starts at 50 - 20 = 30
    // when centred and at 60 when set to the bottom.
    if (Layout != tlTop) {
        RECT calc = r;
        const Integer h = DrawTextEx(dc, text.data(), Integer(text.size()), &calc,
                                     flags | DT_CALCRECT, &params);
        if (Layout == tlCenter)
            r.Top = r.Top + (r.Bottom - r.Top) / 2 - h / 2;
        else
            r.Top = r.Bottom - h;
    }
    if (HInsetArg > 0)
        r.Bottom += 1;
    DrawTextEx(dc, text.data(), Integer(text.size()), &r, flags, &params);
    return 0;
}

// Starts from a rectangle one unit wide and lets DT_CALCRECT widen it, as no word break is asked
// for; a text of several lines gives its widest line. The result depends on the font in the
// canvas, so UseFont or a font assignment has to come first.
Integer TPrintDBGridEh::TRun::PrintTextWidth(const String& Text)
{
    RECT r{0, 0, 1, 0};
    ::DrawText(DC(), Text.c_str(), Integer(Text.size()), &r,
               DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    return r.Right - r.Left;
}

Integer TPrintDBGridEh::TRun::TextLineHeight()
{
    TEXTMETRIC tm{};
    GetTextMetrics(DC(), &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// Sets the height a row has at least, and whether drawn texts wrap. A grid with row lines or a row
// height set gets those, scaled: 2 lines of 60 plus 4 screen pixels at a scale of 6.25 make 120 +
// 25 = 145. Otherwise it is one line of the grid's font plus both insets.
void TPrintDBGridEh::TRun::MeasureRowHeights()
{
    UseFont(Grid->GetFont());
    const Integer line = TextLineHeight();
    if (Grid->GetRowHeight() != 0 || Grid->GetRowLines() != 0)
        MinRowHeight =
            Grid->GetRowLines() * line + Integer(Round(Grid->GetRowHeight() * ScaleY));
    else
        MinRowHeight = Canvas->TextHeight("Wg") + 2 * VInset;
    // Wrapping while drawing makes sense when the row has room beyond one line, or when rows
    // stretch to their texts. Measuring wraps under pghRowAutoStretch alone, so a fixed row height
    // is used for wrapped lines but does not grow from them.
    WrapWhenDrawing = MinRowHeight > line + 2 * VInset ||
                      Owner->FOptions.Contains(pghRowAutoStretch);
}

// ---- Cells -----------------------------------------------------------------------------------

Integer TPrintDBGridEh::TRun::PrintCell(Integer Col, const TRect& Box, const TPolyBookmark& Pos,
                                        Integer Row, bool Measure)
{
    // Past the last row no text is measured, and MeasureBand would otherwise store the answer left
    // by the cell before.
    LastFits = false;
    if (Pos.EOF_)
        return 0;
    if (Pos.InDS)
        return DataCell(Col, Box, Row, Measure);
    return FooterCell(Col, Box, StrToInt(Pos.Key), Measure);
}

// White is skipped because the paper already shows it. The rectangle is outlined in its own
// colour, so no border appears; the pen is put back afterwards.
void TPrintDBGridEh::TRun::PaintBackground(const TRect& Box)
{
    TColor brush = Canvas->GetBrush()->GetColor();
    if (Counting || ColorToRGB(brush) == ColorToRGB(clWhite))
        return;
    // SetupCanvas and DrawTitles leave the brush clear, and a clear brush would fill nothing.
    Canvas->GetBrush()->SetStyle(bsSolid);
    const TColor pen = Canvas->GetPen()->GetColor();
    const Integer width = Canvas->GetPen()->GetWidth();
    Canvas->GetPen()->SetColor(brush);
    Canvas->GetPen()->SetWidth(1);
    Canvas->Rectangle(Box);
    Canvas->GetPen()->SetColor(pen);
    Canvas->GetPen()->SetWidth(width);
}

// Looks settle in a fixed order: the column's defaults, then the grid's OnGetCellParams handler,
// then the column's own GetColCellParams, whose result goes to the canvas. The same path serves
// measuring and drawing, so a handler that enlarges the font also enlarges the row. Row is the
// index within the band, or -1 when measuring.
Integer TPrintDBGridEh::TRun::DataCell(Integer Col, const TRect& Box, Integer Row, bool Measure)
{
    TColumnEh* column = Columns[Col];
    TRect inner(Box.Left + HInset, Box.Top + VInset, Box.Right - HInset, Box.Bottom - VInset);
    const bool colored = Owner->FOptions.Contains(pghColored);
    TColor background = colored ? column->GetColor() : clWhite;
    UseFont(column->GetFont());
    TColCellParamsEh* p = Owner->FColCellParams.get();
    column->FillColCellParams(p);
    // The handler starts from the canvas font, in which the print font name has already been
    // applied, so it sees the font that will be printed unless it changes it.
    p->Font->Assign(Canvas->GetFont());
    if (Grid->OnGetCellParams)
        Grid->OnGetCellParams(Grid, column, p->Font.get(), background, TGridDrawState());
    p->Background = background;
    column->GetColCellParams(false, p);
    Canvas->GetFont()->Assign(p->Font.get());
    Canvas->GetBrush()->SetColor(p->Background);

    // Duplicates are blanked while drawing or counting but not while measuring, which runs ahead
    // over the band and would upset the remembered texts. Row > 0 makes the first row of a band
    // show its value again: texts A, A, B print as A, blank, B, yet a page starting at the second
    // row prints A.
    if (!Measure && column->GetHideDuplicates()) {
        const String shown = p->Text;
        auto previous = PrevTexts.find(column);
        if (Row > 0 && previous != PrevTexts.end() && previous->second == shown) {
            p->Text.clear();
            p->ImageIndex = -1;
        }
        // The full text is remembered even when it was blanked, so a third equal row is blanked as
        // well.
        PrevTexts[column] = shown;
    }
    if (!Measure)
        PaintBackground(Box);

    Integer minimum = 0;
    TCustomImageList* images = column->GetImageList();
    const TColumnEhType type = column->GetColumnType();
    if (images && column->GetShowImageAndText() && type != ctKeyImageList) {
        // A 16-pixel image at a scale of 6.25 gets a box of 100 + 25 = 125 units; the extra four
        // screen pixels keep it off the text.
        const TRect imageBox(inner.Left, inner.Top,
                             inner.Left + Integer(Trunc(images->GetWidth() * ScaleY + ScaleY * 4)),
                             inner.Bottom);
        // While measuring, the image adds a minimum height, so a short text beside a tall image
        // does not squeeze the row.
        if (Measure)
            minimum = Integer(Trunc(images->GetHeight() * ScaleY + ScaleY * 4));
        else
            CellImage(images, imageBox, taCenter, p->ImageIndex);
        // The text's left edge moves past the image in both modes. If measuring left this out,
        // texts would wrap later there than when drawn and the row would come out too low.
        inner.Left = Integer(Trunc(imageBox.Right + ScaleY));
    }

    // When measuring or counting, a check box column falls through to PrintTextEh and takes its
    // height from its text.
    if (!Measure && !Counting && type == ctCheckboxes) {
        const Integer w = Integer(Trunc(Integer(DefaultCheckBoxWidth) * ScaleX));
        const Integer h = Integer(Trunc(Integer(DefaultCheckBoxHeight) * ScaleY));
        RECT r;
        // The box is centred when there is room and otherwise starts at the edge and is cut: in
        // 100 units, a box 80 wide starts 10 in.
        r.Left = inner.Width() > w ? inner.Left + (inner.Width() - w) / 2 : inner.Left;
        r.Right = std::min(r.Left + w, inner.Right);
        r.Top = inner.Height() > h ? inner.Top + (inner.Height() - h) / 2 : inner.Top;
        r.Bottom = std::min(r.Top + h, inner.Bottom);
        const UINT state = p->CheckboxState == cbChecked   ? 0x400u
                           : p->CheckboxState == cbGrayed ? 0x408u
                                                          : 0u;
        DrawFrameControl(DC(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | state);
        return 0;
    }
    // The image uses the whole cell, without insets. No test for Counting is needed here, since
    // CellImage makes it.
    if (!Measure && type == ctKeyImageList && images) {
        CellImage(images, Box, taCenter, p->ImageIndex);
        return 0;
    }
    const bool rtl = Grid->UseRightToLeftAlignment();
    const bool wrap = Measure ? Owner->FOptions.Contains(pghRowAutoStretch) : WrapWhenDrawing;
    const Integer h = PrintTextEh(inner, false, rtl, rtl, Measure || Counting, 0, 0,
                                  column->GetEndEllipsis(), wrap, column->GetLayout(),
                                  p->Alignment, p->Text, 0, 0);
    // The taller of text and image wins: a text of 60 with insets of 12 makes 84, so an image
    // minimum of 125 gives 125.
    return std::max(h + 2 * VInset, minimum);
}

// Sums and counts come from the run's own totals, so they cover the printed records, not the whole
// dataset; other footers show the grid's text. The totals are complete because MeasureBand adds
// the records before it reaches the footer rows.
String TPrintDBGridEh::TRun::FooterText(TColumnEh* Column, TColumnFooterEh* Footer, Integer Col,
                                        Integer FooterRow)
{
    const TFooterValueType type = Footer->GetValueType();
    if (type != fvtSum && type != fvtCount)
        return Grid->GetFooterValue(FooterRow, Column);
    const String name =
        Footer->GetFieldName().empty() ? Column->GetFieldName() : Footer->GetFieldName();
    TField* field = DataSet->FindField(name);
    if (!field)
        return String();
    // Totals lie row after row, indexed as in AddFooterSums: with 5 columns, footer row 1 and
    // column 3 give 1 * 5 + 3 = 8.
    const TSumTotal& total = FooterSums[std::size_t(FooterRow) * Columns.size() + std::size_t(Col)];
    if (type == fvtCount) {
        const Extended value = total.AsExtended();
        return Footer->GetDisplayFormat().empty() ? FloatToStr(value)
                                                  : FormatFloat(Footer->GetDisplayFormat(), value);
    }
    // A sum over a field type that cannot be summed prints as empty text.
    return IsFooterSumTypeEh(field->GetDataType())
               ? FormatFooterSumEh(field, Footer->GetDisplayFormat(), total)
               : String();
}

// Follows DataCell: OnGetFooterParams may change font, background, alignment and text, and is
// called for measuring as well as drawing, so the measured height belongs to the text that is
// printed.
Integer TPrintDBGridEh::TRun::FooterCell(Integer Col, const TRect& Box, Integer FooterRow,
                                         bool Measure)
{
    TColumnEh* column = Columns[Col];
    TColumnFooterEh* footer = column->UsedFooter(FooterRow);
    TAlignment alignment = footer->GetAlignment();
    String text = FooterText(column, footer, Col, FooterRow);
    TColor background = Owner->FOptions.Contains(pghColored) ? footer->GetColor() : clWhite;
    UseFont(footer->GetFont());
    if (Grid->OnGetFooterParams)
        Grid->OnGetFooterParams(Grid, Col, FooterRow, column, Canvas->GetFont(), background,
                                alignment, TGridDrawState(), text);
    Canvas->GetBrush()->SetColor(background);
    if (!Measure)
        PaintBackground(Box);
    const TRect inner(Box.Left + HInset, Box.Top + VInset, Box.Right - HInset,
                      Box.Bottom - VInset);
    const bool rtl = Grid->UseRightToLeftAlignment();
    const bool wrap = Measure ? Owner->FOptions.Contains(pghRowAutoStretch) : WrapWhenDrawing;
    const Integer h = PrintTextEh(inner, false, rtl, rtl, Measure || Counting, 0, 0,
                                  footer->GetEndEllipsis(), wrap, column->GetLayout(), alignment,
                                  text, 0, 0);
    return h + 2 * VInset;
}

// An index outside the list draws nothing; DataCell relies on this when it sets -1 for a hidden
// duplicate.
void TPrintDBGridEh::TRun::CellImage(TCustomImageList* Images, const TRect& Box,
                                     TAlignment Alignment, Integer Index)
{
    if (Counting || Index < 0 || Index >= Images->GetCount())
        return;
    const Integer w = Integer(Trunc(Images->GetWidth() * ScaleX));
    const Integer h = Integer(Trunc(Images->GetHeight() * ScaleY));
    const Integer x = Alignment == taLeftJustify    ? Box.Left
                      : Alignment == taRightJustify ? Box.Right - w
                                                    : (Box.Right + Box.Left - w) / 2;
    const Integer y = (Box.Bottom + Box.Top - h) / 2;
    // The image on the brush colour, stretched to the printer's resolution.
    TBitmap bitmap;
    bitmap.SetWidth(Images->GetWidth());
    bitmap.SetHeight(Images->GetHeight());
    bitmap.GetCanvas()->GetBrush()->SetColor(Canvas->GetBrush()->GetColor());
    bitmap.GetCanvas()->FillRect(TRect(0, 0, Images->GetWidth(), Images->GetHeight()));
    Images->Draw(bitmap.GetCanvas(), 0, 0, Index);
    const bool sticksOut = x < Box.Left || y < Box.Top || x + w > Box.Right || y + h > Box.Bottom;
    // Clipping is set up just for an image larger than its box. The saved state has to be restored
    // straight after, or the clip region would also cut the cells that follow.
    if (sticksOut) {
        SaveDC(DC());
        IntersectClipRect(DC(), Box.Left, Box.Top, Box.Right, Box.Bottom);
    }
    Canvas->StretchDraw(TRect(x, y, x + w, y + h), &bitmap);
    if (sticksOut)
        RestoreDC(DC(), -1);
}

// ---- Titles and lines ------------------------------------------------------------------------

void TPrintDBGridEh::TRun::AddLine(std::initializer_list<POINT> Points)
{
    // PolyPolyline wants the points of all lines in one array and the number of points per line in
    // a second, so both lists must grow together.
    LinePoints.insert(LinePoints.end(), Points.begin(), Points.end());
    LineCounts.push_back(DWORD(Points.size()));
}

// Called by PrintBand after the last cell of a page group, so that no cell background covers a
// line. It does not empty the lists; PrintBand does that before the next group.
void TPrintDBGridEh::TRun::DrawLines()
{
    if (LineCounts.empty())
        return;
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->GetPen()->SetWidth(LineWidth);
    Canvas->GetBrush()->SetStyle(bsClear);
    PolyPolyline(DC(), LinePoints.data(), LineCounts.data(),
                 DWORD(LineCounts.size()));
}

namespace {

// Siblings form a ring: the last one points back to the first. The loop therefore ends on meeting
// the first child again, not on null.
template <typename F> void ForChildren(THeadTreeNode* Node, F&& Fn)
{
    THeadTreeNode* child = Node->FirstChild;
    if (!child)
        return;
    do {
        Fn(child);
        child = child->NextSibling;
    } while (child != Node->FirstChild);
}

// Fills the parents' widths from the leaves up, so the leaf widths must be set first. Leaves of
// 100, 0 and 150, the middle one not printed, give their parent 250.
Integer SumChildWidths(THeadTreeNode* Node)
{
    if (!Node->FirstChild)
        return Node->PrintWidth;
    Integer sum = 0;
    ForChildren(Node, [&sum](THeadTreeNode* c) { sum += SumChildWidths(c); });
    Node->PrintWidth = sum;
    return sum;
}

} // namespace

// Returns the height of the band holding the node's children and everything below them. Each
// child's caption is measured wrapped to its width, so SumChildWidths must have run. The heights
// are then stretched until siblings end at the same top edge.
Integer TPrintDBGridEh::TRun::SetChildPrintHeights(THeadTreeNode* Node)
{
    std::vector<std::pair<THeadTreeNode*, Integer>> bands; // child, its children's band
    Integer widest = 0;
    bool first = true;
    ForChildren(Node, [&](THeadTreeNode* child) {
        if (child->LeafColumn)
            UseFont(child->LeafColumn->GetTitle()->GetFont());
        else if (first)
            UseFont(Grid->GetTitleFont());
        first = false;
        const Integer width = child->PrintWidth - Integer(Round(ScaleX * 4));
        Integer own;
        if (child->LeafColumn && child->LeafColumn->GetTitle()->GetOrientation() == tohVertical)
            own = WriteTextVerticalEh(Canvas, TRect(0, 0, width, 0), false, 0, 0, child->Caption,
                                      taLeftJustify, tlBottom, false, true) +
                  Integer(Round(ScaleY * 4));
        else {
            RECT r{0, 0, width, 0};
            // A blank stands in for an empty caption, so that the title still takes the height of
            // a line.
            const String caption = child->Caption.empty() ? String(" ") : child->Caption;
            own = ::DrawText(DC(), caption.c_str(), Integer(caption.size()), &r,
                             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS) +
                  Integer(Round(Grid->GetVTitleMargin() * ScaleY));
        }
        const Integer children = child->FirstChild ? SetChildPrintHeights(child) : 0;
        child->PrintHeight = own;
        bands.emplace_back(child, children);
        widest = std::max(widest, own + children);
    });
    // Leaves fill the whole band, parents what their children leave. For a leaf needing 40 beside
    // a parent needing 40 over children of 50, the band is 90: the leaf becomes 90 high and the
    // parent stays at 40.
    for (auto& [child, children] : bands)
        child->PrintHeight = child->FirstChild ? widest - children : widest;
    return widest;
}

// Multi-level titles take their height from the head tree, a title height or line count set in the
// grid comes next, and otherwise the tallest column title font decides. Needs the widths of
// ColumnGroups.
Integer TPrintDBGridEh::TRun::MeasureTitles()
{
    if (Grid->GetUseMultiTitle() && Grid->GetHeadTree()) {
        for (TLeafCol& leaf : Grid->GetLeafColumns()) {
            // The nodes belong to the grid and may carry widths from an earlier run; setting 0
            // first makes columns that are not printed take no room under their parents.
            leaf.Node->PrintWidth = 0;
            for (std::size_t c = 0; c < Columns.size(); ++c)
                if (Columns[c] == leaf.Column)
                    leaf.Node->PrintWidth = ClippedWidths[c];
        }
        SumChildWidths(Grid->GetHeadTree());
        return SetChildPrintHeights(Grid->GetHeadTree());
    }
    Integer height = 0;
    if (Grid->GetTitleHeight() != 0 || Grid->GetTitleLines() != 0) {
        TEXTMETRIC tallest{};
        for (TColumnEh* column : Columns) {
            Canvas->GetFont()->Assign(column->GetTitle()->GetFont());
            TEXTMETRIC tm{};
            GetTextMetrics(DC(), &tm);
            if (tm.tmHeight > tallest.tmHeight)
                tallest = tm;
        }
        // An inset of 12, 2 lines of 60 without leading and 4 screen pixels at 6.25 give 12 + 120
        // + 25 = 157.
        height = VInset + Grid->GetTitleLines() * tallest.tmHeight + tallest.tmExternalLeading +
                 Integer(Round(Grid->GetTitleHeight() * ScaleY));
        if (Grid->GetOptions().Contains(dgRowLines))
            height += ThinLine;
        return height;
    }
    if (Columns.empty()) {
        UseFont(Grid->GetTitleFont());
        return Canvas->TextHeight("Wg") + 2 * VInset;
    }
    for (TColumnEh* column : Columns) {
        UseFont(column->GetTitle()->GetFont());
        height = std::max(height, Canvas->TextHeight("Wg"));
    }
    return height + 2 * VInset;
}

// The title is wrapped to the width of all columns together, across the page groups, so every
// group reserves the same height and its rows start level with those of the other groups.
Integer TPrintDBGridEh::TRun::MeasureTitleBlock()
{
    if (Owner->FTitle->GetCount() == 0)
        return 0;
    UseFont(Grid->GetTitleFont());
    Integer width = 0;
    for (Integer w : ClippedWidths)
        width += w;
    const Integer vinset =
        Grid->GetUseMultiTitle() ? Integer(Round(Grid->GetVTitleMargin() * ScaleY / 2)) : VInset;
    return PrintTextEh(TRect(0, 0, width, 0), false, false, false, true, 0, 0, false, true,
                       tlTop, taCenter, PartText(Owner->FTitle.get()), vinset, HInset);
}

// Y is the block's bottom edge. Each page group shows its own slice of one title centred over the
// whole grid, so pages laid side by side read as one.
void TPrintDBGridEh::TRun::DrawTitleBlock(Integer Group, Integer Y)
{
    if (Owner->FTitle->GetCount() == 0 || Counting)
        return;
    const bool colored = Owner->FOptions.Contains(pghColored);
    UseFont(Grid->GetTitleFont());
    Integer before = 0, inside = 0, after = 0;
    for (Integer c = 0; c < Integer(ClippedWidths.size()); ++c)
        (c < GroupFirst(Group) ? before : c <= Groups[Group] ? inside : after) += ClippedWidths[c];
    const TRect box(PageBox.Left, Y - TitleBlockHeight, PageBox.Left + inside, Y);
    Canvas->GetBrush()->SetColor(colored ? Grid->GetFixedColor() : clWhite);
    Canvas->GetBrush()->SetStyle(colored ? bsSolid : bsClear);
    const Integer vinset =
        Grid->GetUseMultiTitle() ? Integer(Round(Grid->GetVTitleMargin() * ScaleY / 2)) : VInset;
    // Negative margins widen the box to the whole grid. With 300 before, 500 inside, 200 after and
    // an inset of 10, the margins are -290 and -190, so the text is centred in 500 + 290 + 190 =
    // 980 units.
    PrintTextEh(box, colored, false, false, false, HInset - after, HInset - before, false, true,
                tlTop, taCenter, PartText(Owner->FTitle.get()), vinset, 0);
    Canvas->GetBrush()->SetStyle(bsClear);
    // The bottom side stays open, because DrawTitles draws the line along the titles' top edge.
    AddLine({{box.Left, box.Bottom}, {box.Left, box.Top}, {box.Right, box.Top},
             {box.Right, box.Bottom}});
}

// Y is the titles' bottom edge, where the rows begin. Without a head tree, the columns get one box
// each. With one, each leaf is drawn first and then the parents above it, climbing from the
// bottom.
void TPrintDBGridEh::TRun::DrawTitles(Integer Group, Integer Y)
{
    const bool colored = Owner->FOptions.Contains(pghColored);
    const TColor back = colored ? Grid->GetFixedColor() : clWhite;
    const Integer first = GroupFirst(Group), last = Groups[Group];
    Integer groupRight = PageBox.Left;
    for (Integer c = first; c <= last; ++c)
        groupRight += ClippedWidths[c];
    auto fill = [&] {
        Canvas->GetBrush()->SetColor(back);
        Canvas->GetBrush()->SetStyle(colored ? bsSolid : bsClear);
    };
    // A title that shows an image prints no caption beneath it.
    auto caption = [&](TColumnEh* Column) {
        if (Grid->GetTitleImages() && Column->GetTitle()->GetImageIndex() != -1)
            return String();
        return Column->GetTitle()->GetCaption();
    };
    Integer top = Y - TitlesHeight;
    if (!Grid->GetUseMultiTitle() || !Grid->GetHeadTree()) {
        Integer x = PageBox.Left;
        for (Integer c = first; c <= last; ++c) {
            TColumnEh* column = Columns[c];
            const TRect box(x, top, x + ClippedWidths[c], Y);
            UseFont(column->GetTitle()->GetFont());
            fill();
            if (column->GetTitle()->GetOrientation() == tohVertical)
                WriteTextVerticalEh(Canvas, box, false, HInset, 2 * VInset, caption(column),
                                    column->GetTitle()->GetAlignment(), tlBottom, false,
                                    Counting);
            else
                PrintTextEh(box, colored, false, false, Counting, 0, 0,
                            column->GetTitle()->GetEndEllipsis(), false, tlTop,
                            column->GetTitle()->GetAlignment(), caption(column), VInset, HInset);
            if (Grid->GetTitleImages())
                CellImage(Grid->GetTitleImages(), box, column->GetTitle()->GetAlignment(),
                          column->GetTitle()->GetImageIndex());
            AddLine({{box.Left, box.Bottom}, {box.Right, box.Bottom}, {box.Right, box.Top}});
            x += ClippedWidths[c];
        }
        // The boxes added their right and bottom edges; this closes the left and top sides of the
        // whole row of titles.
        AddLine({{PageBox.Left, Y}, {PageBox.Left, top}, {groupRight, top}});
        Canvas->GetBrush()->SetStyle(bsClear);
        return;
    }
    std::map<TColumnEh*, THeadTreeNode*> leaves;
    for (TLeafCol& leaf : Grid->GetLeafColumns())
        leaves[leaf.Column] = leaf.Node;
    THeadTreeNode* root = Grid->GetHeadTree();
    Integer highest = Y;
    Integer x = PageBox.Left;
    for (Integer c = first; c <= last; ++c) {
        TColumnEh* column = Columns[c];
        THeadTreeNode* node = leaves.count(column) ? leaves[column] : nullptr;
        if (!node)
            continue;
        const TRect box(x, Y - node->PrintHeight, x + node->PrintWidth, Y);
        highest = std::min(highest, box.Top);
        UseFont(column->GetTitle()->GetFont());
        fill();
        if (column->GetTitle()->GetOrientation() == tohVertical)
            WriteTextVerticalEh(Canvas, box, false, 0, VInset + ThinLine, caption(column),
                                taCenter, tlBottom, false, Counting);
        else
            PrintTextEh(box, colored, false, false, Counting, HInset, HInset, false, true,
                        tlCenter, taCenter, node->Caption, ThinLine, 0);
        AddLine({{box.Left, box.Top}, {box.Left, box.Bottom}, {box.Right, box.Bottom}});
        // The parents whose span starts here, or is cut by the page's left edge.
        THeadTreeNode* child = node;
        Integer childLeft = box.Left, childTop = box.Top;
        // A parent is drawn once per page: from its first child, or from the page's first column
        // when its span began on an earlier page. The climb stops below the root, which gets no
        // box.
        while (child->ParentNode && child->ParentNode != root &&
               (c == first || child->ParentNode->FirstChild == child)) {
            THeadTreeNode* parent = child->ParentNode;
            // Stepping back over the siblings before this child finds where the parent's span
            // really starts, possibly left of the page. If the page starts at 50 with the second
            // child and the first is 100 wide, the span starts at -50 and leftCut is 100.
            Integer spanStart = childLeft;
            for (THeadTreeNode* s = parent->FirstChild; s != child; s = s->NextSibling)
                spanStart -= s->PrintWidth;
            const Integer spanEnd = spanStart + parent->PrintWidth;
            const Integer leftCut = std::max(0, PageBox.Left - spanStart);
            const Integer rightCut = std::max(0, spanEnd - groupRight);
            const TRect pbox(spanStart + leftCut, childTop - parent->PrintHeight, spanEnd - rightCut,
                             childTop);
            highest = std::min(highest, pbox.Top);
            UseFont(Grid->GetTitleFont());
            fill();
            // As in the title block, negative margins centre the caption over the full span, so
            // each page shows its own part of it.
            PrintTextEh(pbox, colored, false, false, Counting, HInset - rightCut,
                        HInset - leftCut, false, true, tlCenter, taCenter, parent->Caption,
                        ThinLine, 0);
            AddLine({{pbox.Left, pbox.Top}, {pbox.Left, pbox.Bottom}, {pbox.Right, pbox.Bottom}});
            // The parent becomes the child of the next step, and its top edge the bottom of the
            // level above.
            child = parent;
            childLeft = spanStart;
            childTop = pbox.Top;
        }
        x += node->PrintWidth;
    }
    AddLine({{PageBox.Left, highest}, {groupRight, highest}, {groupRight, Y}});
    Canvas->GetBrush()->SetStyle(bsClear);
}
