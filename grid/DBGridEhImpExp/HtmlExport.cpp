/*
 * Renders the grid as an HTML page holding one table. The prefix opens the page and the table, the
 * title, record and footer hooks add rows, and the suffix closes what the prefix opened. For
 * records and footers the inherited methods do the looping and call back the cell hooks between
 * the row's opening and closing tags. Cell text goes through PutText, which adds the font and
 * escapes the characters HTML reserves.
 */
#include "grid/DBGridEhImpExp/HtmlExport.h"

#include "grid/DBGridEhImpExp/TitleLevels.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Conversions.h"

#include <cstdio>

namespace {

const char* HtmlAlignment(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return "RIGHT";
    case taCenter:
        return "CENTER";
    default:
        return "LEFT";
    }
}

// A span of 1 is HTML's default and is left out. Each attribute brings its own leading space, so
// the result can follow another attribute directly, and is empty for a single cell.
String SpanAttributes(const TTitleExpArr::TSpan& Span)
{
    String result;
    if (Span.Cols > 1)
        result += " COLSPAN = \"" + IntToStr(Span.Cols) + "\"";
    if (Span.Rows > 1)
        result += " ROWSPAN = \"" + IntToStr(Span.Rows) + "\"";
    return result;
}

} // namespace

String HtmlColorEh(TColor Color)
{
    // clNone stands for no colour and has no RGB value to convert, so it is written as black.
    if (Color == clNone)
        return "000000";
    const COLORREF rgb = ColorToRGB(Color);
    char text[8];
    // A COLORREF keeps red in its low byte while HTML puts red first, so the bytes are taken from
    // low to high: 0x00FF8000 becomes 0080FF. The masks hold each part to two digits, so six and
    // the closing zero fit the buffer.
    std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(rgb & 0xFF),
                  static_cast<unsigned>((rgb >> 8) & 0xFF), static_cast<unsigned>((rgb >> 16) & 0xFF));
    return text;
}

String HtmlTextEh(const String& Text)
{
    // A space that does not collapse keeps the cell from being empty; older browsers draw no
    // border around an empty cell.
    if (Text.empty())
        return "&nbsp";
    String result;
    result.reserve(Text.size());
    // Going byte by byte works for UTF-8, which the page declares: the four escaped characters are
    // ASCII and do not occur inside a longer sequence.
    for (const char c : Text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

void TDBGridEhExportAsHTML::PutText(TFont* Font, const String& Text)
{
    static constexpr std::pair<TFontStyle, const char*> styles[] = {
        {fsBold, "B"}, {fsItalic, "I"}, {fsUnderline, "U"}, {fsStrikeOut, "STRIKE"}};
    String out = "<FONT STYLE=\"font-family: " + Font->GetName() +
                 "; font-size: " + IntToStr(Font->GetSize()) +
                 "pt; color: #" + HtmlColorEh(Font->GetColor()) + "\">";
    for (const auto& [style, tag] : styles)
        if (Font->GetStyle().Contains(style))
            out += String("<") + tag + ">";
    out += HtmlTextEh(Text);
    for (const auto& [style, tag] : styles)
        if (Font->GetStyle().Contains(style))
            out += String("</") + tag + ">";
    Put(out + "</FONT>");
}

void TDBGridEhExportAsHTML::WritePrefix()
{
    TCustomDBGridEh* grid = GetDBGrid();
    PutL("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
    PutL("<HTML>");
    PutL("<HEAD>");
    PutL("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">");
    PutL("<TITLE>");
    PutL(grid->GetName());
    PutL("</TITLE>");
    PutL("</HEAD>");
    PutL("<BODY>");
    const TDBGridOptions options = grid->GetOptions();
    // Without column and row lines there is no border. With either, a 3D grid gets a real border,
    // and a plain one gets gaps of one pixel through which the table's background shows as lines.
    // Each text ends at the padding, whose number is added below: 1 for a flat grid, else 2.
    const char* border = !options.Contains(dgColLines) && !options.Contains(dgRowLines)
                             ? "BORDER=0 CELLSPACING=0 CELLPADDING="
                         : grid->GetCtl3D() ? "BORDER=1 CELLSPACING=0 CELLPADDING="
                                            : "BORDER=0 CELLSPACING=1 CELLPADDING=";
    // Title cells set no background of their own, so the fixed colour given to the table is what
    // they show.
    PutL(String("<TABLE ") + border + (grid->GetFlat() ? "1" : "2") + " BGCOLOR=#" +
         HtmlColorEh(grid->GetFixedColor()) + ">");
    PutL("");
}

void TDBGridEhExportAsHTML::WriteSuffix()
{
    PutL("</TABLE>");
    PutL("</BODY>");
    PutL("</HTML>");
}

void TDBGridEhExportAsHTML::WriteTitle(TColumnsEhList& ColumnsList)
{
    // Without columns the title would be a row with no cells.
    if (ColumnsList.GetCount() == 0)
        return;
    if (GetDBGrid()->GetUseMultiTitle()) {
        WriteMultiTitle(ColumnsList);
        return;
    }
    PutL("<TR>");
    for (Integer i = 0; i < ColumnsList.GetCount(); ++i) {
        TColumnEh* column = ColumnsList[i];
        TColumnTitleEh* title = column->GetTitle();
        Put("  <TD WIDTH=" + IntToStr(column->GetWidth()) + " ALIGN=\"" +
            HtmlAlignment(title->GetAlignment()) + "\">");
        PutText(title->GetFont(), title->GetCaption());
        PutL("</TD>");
    }
    PutL("</TR>");
}

void TDBGridEhExportAsHTML::WriteMultiTitle(TColumnsEhList& ColumnsList)
{
    TTitleExpArr levels(GetDBGrid(), ColumnsList);
    // Level 0 holds the columns' own captions and is the bottom row, so the levels are written
    // from the highest down.
    for (Integer level = levels.GetLevelCount() - 1; level >= 0; --level) {
        PutL("<TR>");
        for (Integer c = 0; c < ColumnsList.GetCount(); ++c) {
            // No cell is written here; the cells after it keep their columns only where spans
            // written earlier cover this place.
            THeadTreeNode* node = levels.GetNode(level, c);
            if (!node)
                continue;
            const TTitleExpArr::TSpan span = levels.TakeSpan(level, c);
            // Only the lowest level belongs to a single column, so it takes that column's width
            // and title font; the levels above use the grid's title font.
            if (level == 0) {
                Put("  <TD WIDTH=" + IntToStr(ColumnsList[c]->GetWidth()) + " ALIGN=\"CENTER\"" +
                    SpanAttributes(span) + ">");
                PutText(ColumnsList[c]->GetTitle()->GetFont(), node->Caption);
            } else {
                Put("  <TD ALIGN=\"CENTER\"" + SpanAttributes(span) + ">");
                PutText(GetDBGrid()->GetTitleFont(), node->Caption);
            }
            PutL("</TD>");
        }
        PutL("</TR>");
    }
}

void TDBGridEhExportAsHTML::WriteRecord(TColumnsEhList& ColumnsList)
{
    PutL("<TR>");
    inherited::WriteRecord(ColumnsList);
    PutL("</TR>");
}

void TDBGridEhExportAsHTML::WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh)
{
    // Alignment, background and font are read as the cell events left them, so this format needs
    // WritesTextOnly to stay false.
    Put("  <TD WIDTH=" + IntToStr(Column->GetWidth()) + " ALIGN=\"" +
        HtmlAlignment(FColCellParamsEh->Alignment) + "\" BGCOLOR=#" +
        HtmlColorEh(FColCellParamsEh->Background) + ">");
    PutText(FColCellParamsEh->Font.get(), FColCellParamsEh->Text);
    PutL("</TD>");
}

void TDBGridEhExportAsHTML::WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo)
{
    PutL("<TR>");
    inherited::WriteFooter(ColumnsList, FooterNo);
    PutL("</TR>");
}

void TDBGridEhExportAsHTML::WriteFooterCell(Integer, Integer Row, TColumnEh* Column, TFont* AFont,
                                            TColor Background, TAlignment, const String& Text)
{
    // The footer's own alignment: the footer event's change does not reach
    // the markup.
    Put("  <TD WIDTH=" + IntToStr(Column->GetWidth()) + " ALIGN=\"" +
        HtmlAlignment(Column->UsedFooter(Row)->GetAlignment()) + "\" BGCOLOR=#" +
        HtmlColorEh(Background) + ">");
    // Font, background and text do carry the footer event's changes.
    PutText(AFont, Text);
    PutL("</TD>");
}
