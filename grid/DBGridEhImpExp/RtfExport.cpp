/*
 * Turns a grid, or a snapshot of one, into an RTF document. Cells refer to colours and fonts by
 * their number in tables that stand at the head of the document, yet those numbers are handed out
 * while the cells are made. A live export therefore holds its body in memory until the tables are
 * known, while a snapshot is walked twice, first into a stream that drops everything. Both begin
 * with BeginTables, which resets the tables and the frame state. A row is built in FRow:
 * WriteRowFrame starts it, PutCell adds to it and EndRow sends it to the stream.
 */
#include "grid/DBGridEhImpExp/RtfExport.h"

#include "grid/DBGridEhImpExp/CopySnapshot.h"
#include "grid/DBGridEhImpExp/TitleLevels.h"
#include "grid/DoRirUDA.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace {

const char* RtfAlignment(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return "\\qr";
    case taCenter:
        return "\\qc";
    default:
        return "\\ql";
    }
}

// The code point at Text[i], moving i past it; U+FFFD for a broken sequence.
char32_t NextCodePoint(const String& Text, std::size_t& i)
{
    // The lead byte is consumed even when it is broken, so a caller's loop moves on with every
    // call.
    const unsigned char lead = static_cast<unsigned char>(Text[i++]);
    // The number of continuation bytes that follow the lead. ASCII, stray continuation bytes, C0,
    // C1 and anything above F4 give -1.
    const int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xC2 && lead <= 0xDF ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. E2
    // 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
    char32_t code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed; the next call reads it as a lead, so
        // an ASCII character after a cut-off sequence survives.
        if (i >= Text.size() || (static_cast<unsigned char>(Text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (static_cast<unsigned char>(Text[i++]) & 0x3F);
    }
    return code;
}

void AppendInt(String& Out, long long Value)
{
    // A 64-bit number needs at most 20 characters with its sign. to_chars writes no terminating
    // zero, hence the append by range.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    Out.append(digits, end);
}

// Takes what is written and keeps none of it.
class TNullStream : public TStream {
public:
    Integer Read(void*, Integer) override { return 0; }
    // Reports the full count, since a smaller one would look like a failed write.
    Integer Write(const void*, Integer Count) override { return Count; }
    Int64 Seek(Int64, TSeekOrigin) override { return 0; }
};

void PutUnicodeUnit(String& Out, char16_t Unit)
{
    Out += "\\u";
    AppendInt(Out, static_cast<int16_t>(Unit));
    Out += '?';
}

} // namespace

String RtfTextEh(const String& Text)
{
    String out;
    out.reserve(Text.size() + 8);
    AppendRtfTextEh(out, Text);
    return out;
}

void AppendRtfTextEh(String& out, const String& Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        const char c = Text[i];
        // Readers take a bare line break or tab for a blank: a value's lines
        // and tabs are words (CR LF, CR and LF each one line).
        if (c == '\r' || c == '\n') {
            // The blank ends the control word and is not shown; without it a following letter
            // would become part of the word.
            out += "\\line ";
            i += c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c == '\t') {
            out += "\\tab ";
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            // These three characters are RTF syntax; unescaped, a brace in a value would open or
            // close a group.
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            out += c;
            ++i;
            continue;
        }
        const char32_t code = NextCodePoint(Text, i);
        if (code > 0xFFFF) {
            PutUnicodeUnit(out, static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            PutUnicodeUnit(out, static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            PutUnicodeUnit(out, static_cast<char16_t>(code));
        }
    }
}

TDBGridEhExportAsRTF::TDBGridEhExportAsRTF() = default;

TDBGridEhExportAsRTF::~TDBGridEhExportAsRTF() = default;

// Finds the colour's number or adds it at the end. The number is the position in FColors, which
// WriteTables writes in the same order, so entries must not be moved or removed while a body
// refers to them.
Integer TDBGridEhExportAsRTF::GetColorIndex(TColor Color)
{
    // System colours are resolved first, so two TColor values that show the same RGB share one
    // entry.
    const COLORREF rgb = ColorToRGB(Color) & 0xFFFFFF;
    const auto found = FColorIndex.find(rgb);
    if (found != FColorIndex.end())
        return found->second;
    FColors.push_back(rgb);
    return FColorIndex[rgb] = static_cast<Integer>(FColors.size() - 1);
}

Integer TDBGridEhExportAsRTF::GetFontIndex(const String& Name)
{
    // Nearly every cell has the font of the cell before it.
    if (FLastFontIndex >= 0 && Name == FLastFontName)
        return FLastFontIndex;
    FLastFontName = Name;
    FLastFontIndex = LookUpFont(Name);
    return FLastFontIndex;
}

// Names that differ only in case share an entry, and the table keeps the spelling that came first.
Integer TDBGridEhExportAsRTF::LookUpFont(const String& Name)
{
    const String key = AnsiUpperCase(Name);
    const auto found = FFontIndex.find(key);
    if (found != FFontIndex.end())
        return found->second;
    FFonts.push_back(Name);
    return FFontIndex[key] = static_cast<Integer>(FFonts.size() - 1);
}

// A twip is 1/1440 inch: 64 pixels at 96 per inch are 960 twips. The division is done in floating
// point, and only the final result loses its fraction.
Integer TDBGridEhExportAsRTF::Twips(Integer Pixels) const
{
    return static_cast<Integer>(std::trunc(static_cast<double>(Pixels) / FPixelsPerInch * 1440));
}

// Must run before any row is made. It drops the tables, the cached font number that points into
// them, the frame in force and the column widths of the previous run.
void TDBGridEhExportAsRTF::BeginTables(bool Flat, Integer PixelsPerInch)
{
    FColors.clear();
    FColorIndex.clear();
    FFonts.clear();
    FFontIndex.clear();
    FLastFontIndex = -1;
    FFrameSet = false;
    FWidths.clear();
    // Space above and below a cell's paragraph, in twips, kept as text because PutCell writes it
    // straight after \sb and \sa.
    FSpacing = Flat ? "12" : "24";
    FPixelsPerInch = PixelsPerInch;
    // Black has to be registered first: the borders in WriteRowFrame name it as \brdrcf0.
    GetColorIndex(clBlack);
    GetColorIndex(clWhite);
    GetColorIndex(clBtnFace);
}

// Call it once all colours and fonts have been numbered; one added later would be missing from the
// document. It also leaves Stream as the current stream, so rows put afterwards follow the tables.
void TDBGridEhExportAsRTF::WriteTables(TStream* Stream)
{
    SetStream(Stream);
    // This group stays open for the whole body; WriteSuffix closes it.
    PutL("{\\rtf0\\ansi");
    String colors = "{\\colortbl";
    // A COLORREF holds red in its lowest byte, so 0x0000FF is written as \red255\green0\blue0.
    for (const COLORREF rgb : FColors)
        colors += "\\red" + IntToStr(Integer(rgb & 0xFF)) + "\\green" +
                  IntToStr(Integer((rgb >> 8) & 0xFF)) + "\\blue" +
                  IntToStr(Integer((rgb >> 16) & 0xFF)) + ";";
    PutL(colors + "}");
    String fonts = "{\\fonttbl";
    for (std::size_t i = 0; i < FFonts.size(); ++i)
        fonts += "\\f" + IntToStr(static_cast<Integer>(i)) + "\\fnil " + RtfTextEh(FFonts[i]) + ";";
    PutL(fonts + "}");
}

void TDBGridEhExportAsRTF::WriteTables(TStream* Stream, TMemoryStreamEh& Body)
{
    WriteTables(Stream);
    if (Body.GetSize() > 0)
        Stream->WriteBuffer(Body.GetMemory(), static_cast<Integer>(Body.GetSize()));
}

void TDBGridEhExportAsRTF::ExportToStream(TStream* Stream, bool IsExportAll)
{
    // Used when the grid has no canvas or the device reports no resolution; Twips divides by this
    // number, so it must not be 0.
    Integer pixelsPerInch = 96;
    if (TCanvas* canvas = GetDBGrid()->GetCanvas())
        if (const int dpi = GetDeviceCaps(canvas->GetHandle(), LOGPIXELSX); dpi > 0)
            pixelsPerInch = dpi;
    BeginTables(GetDBGrid()->GetFlat(), pixelsPerInch);
    // The whole body waits here until the tables are known.
    TMemoryStreamEh body;
    body.SetHalfMemoryDelta(65536);
    // Making the cells fills the colour and font tables, which is why they are written after this
    // call although they come first in the output.
    inherited::ExportToStream(&body, IsExportAll);
    WriteTables(Stream, body);
}

// The two overloads let the templated lambdas of ExportCopySnapshot treat plain looks and footer
// cells alike.
const TCopyCellLookEh& TDBGridEhExportAsRTF::LookOfCell(const TCopyCellLookEh& Look)
{
    return Look;
}

const TCopyCellLookEh& TDBGridEhExportAsRTF::LookOfCell(const TCopyFooterCellEh& Cell)
{
    return Cell.Look;
}

// Walks the rows twice with the same lambda: once for the looks alone, to number colours and
// fonts, then with the texts straight into Stream. Every look list needs an entry for each width
// in Shot.Widths, as WriteRowFrame picks the shadings by column position.
void TDBGridEhExportAsRTF::ExportCopySnapshot(TStream* Stream, const TDBGridEhCopySnapshot& Shot,
                                              std::string_view Text)
{
    BeginTables(Shot.Flat, Shot.PixelsPerInch);
    // Set after BeginTables, which clears the widths. The row lambda calls the WriteRowFrame
    // overload that does not fetch them from columns.
    FWidths = Shot.Widths;
    const std::vector<TBorders> borders(FWidths.size());
    const auto shadingsOf = [](const auto& Looks) {
        std::vector<TColor> shadings;
        for (const auto& look : Looks)
            shadings.push_back(LookOfCell(look).Background);
        return shadings;
    };
    const std::vector<TColor> titleShadings = shadingsOf(Shot.TitleLooks);
    const std::vector<TColor> cellShadings = shadingsOf(Shot.CellLooks);
    std::vector<std::vector<TColor>> footerShadings;
    for (const auto& footer : Shot.Footers)
        footerShadings.push_back(shadingsOf(footer));
    // One buffer for all cells; each TextOf overwrites it completely.
    String cell;
    // One row of cells of the given looks, in the order the export writes them.
    const auto row = [&](const auto& Looks, const std::vector<TColor>& Shadings, const auto& TextOf) {
        WriteRowFrame(borders, Shadings);
        for (std::size_t c = 0; c < Looks.size(); ++c) {
            const TCopyCellLookEh& look = LookOfCell(Looks[c]);
            TextOf(c, cell);
            PutCell(look.Alignment, FSpacing, look.Font.get(), cell, look.Background);
        }
        EndRow();
    };
    // The rows in the order they are written: the colour and font tables
    // number the looks by first use, and every data row has the looks of the
    // first. Written without their text (TablesOnly: the first data row
    // alone), they only fill the tables.
    const auto rows = [&](bool TablesOnly) {
        if (Shot.Titles)
            row(Shot.TitleLooks, titleShadings,
                [&](std::size_t c, String& Out) { Out = TablesOnly ? String() : Shot.Captions[c]; });
        // Each pass makes its own reader. NextCell hands out the cells in sequence, so it must be
        // called exactly once a cell, row by row and column by column; that is why the lambda
        // ignores its column number.
        TCopyCellReaderEh cells(Shot, Text);
        // With no data rows the first pass writes none either, so the data looks enter the font
        // table only if a row uses them.
        for (std::size_t r = 0; r < (TablesOnly ? std::min<std::size_t>(Shot.RowCount, 1) : Shot.RowCount); ++r)
            row(Shot.CellLooks, cellShadings, [&](std::size_t, String& Out) {
                if (TablesOnly)
                    Out.clear();
                else
                    Out.assign(cells.NextCell());
            });
        for (std::size_t f = 0; f < Shot.Footers.size(); ++f)
            row(Shot.Footers[f], footerShadings[f], [&](std::size_t c, String& Out) {
                Out = TablesOnly ? String() : Shot.Footers[f][c].Text;
            });
    };
    // The tables first, so the body goes straight after them: a copy's RTF
    // is never held twice.
    TNullStream tables;
    SetStream(&tables);
    rows(true);
    WriteTables(Stream);
    // The first pass left a frame in force that went to the null stream. Kept, it could match the
    // first real row, which would then be written without its \trowd definition.
    FFrameSet = false;
    rows(false);
    WriteSuffix();
}

void TDBGridEhExportAsRTF::WriteSuffix()
{
    Put("}");
}

// Appends one cell to FRow, after WriteRowFrame has started the row. It remembers the paragraph
// and character words in force and compares against them; WriteRowFrame forgets both at each row
// start, so a row's first cell writes them in full.
void TDBGridEhExportAsRTF::PutCell(TAlignment Alignment, const String& Spacing, TFont* Font,
                                   const String& Text, TColor Background)
{
    // Paragraph words last until "\pard", character words until "\plain" or
    // the row's closing brace: a cell writes only what changed.
    bool words = false;
    if (!FParagraphSet || Spacing != FCellSpacing) {
        FRow += "\\pard\\intbl";
        FRow += RtfAlignment(Alignment);
        // An empty spacing leaves out \sb and \sa, and the \pard before has already put both back
        // to zero.
        if (!Spacing.empty()) {
            FRow += "\\sb";
            FRow += Spacing;
            FRow += "\\sa";
            FRow += Spacing;
        }
        FParagraphSet = true;
        FAlignment = Alignment;
        FCellSpacing = Spacing;
        words = true;
    } else if (Alignment != FAlignment) {
        FRow += RtfAlignment(Alignment);
        FAlignment = Alignment;
        words = true;
    }
    // The same font and background as the cell before: nothing to write.
    const TFontStyles style = Font->GetStyle();
    // A cheap comparison first: the words are put together only when size, style, colours or font
    // name differ from the cell before.
    const TCharacterKey key{Font->GetSize(), style, Font->GetColor(), Background};
    if (FCharacter.empty() || !(key == FCharacterKey) || Font->GetName() != FCharacterFont) {
        FCharacterKey = key;
        FCharacterFont = Font->GetName();
        String& next = FNextCharacter;
        next.assign("\\fs");
        // \fs counts half points, so a 10 point font is \fs20.
        AppendInt(next, Font->GetSize() * 2);
        if (style.Contains(fsBold))
            next += "\\b";
        if (style.Contains(fsItalic))
            next += "\\i";
        if (style.Contains(fsStrikeOut))
            next += "\\strike";
        if (style.Contains(fsUnderline))
            next += "\\ul";
        next += "\\f";
        AppendInt(next, GetFontIndex(Font->GetName()));
        next += "\\cf";
        AppendInt(next, GetColorIndex(Font->GetColor()));
        next += "\\cb";
        AppendInt(next, GetColorIndex(Background));
        // A different key can still give the same words, for example with two colours that resolve
        // to one RGB or font names that differ in case. Nothing is written then.
        if (next != FCharacter) {
            // \plain drops the earlier character words, so a bold cell does not make the next one
            // bold. The first cell of a row has none to drop.
            if (!FCharacter.empty())
                FRow += "\\plain";
            FRow += next;
            std::swap(FCharacter, next);
            words = true;
        }
    }
    // The blank ends the last control word: without it \cb2 before the text 5 would read as \cb25.
    // Where no words were written, a blank would show up as part of the text.
    if (words)
        FRow += ' ';
    AppendRtfTextEh(FRow, Text);
    FRow += "\\cell\r\n";
}

// Fetches the column widths when their count does not fit the columns, as after BeginTables has
// cleared them, and leaves the rest to the other overload.
void TDBGridEhExportAsRTF::WriteRowFrame(TColumnsEhList& ColumnsList,
                                         const std::vector<TBorders>& Borders,
                                         const std::vector<TColor>& Shadings)
{
    // The columns and their widths stay for the whole walk.
    if (FWidths.size() != static_cast<std::size_t>(ColumnsList.GetCount())) {
        FWidths.clear();
        for (Integer i = 0; i < ColumnsList.GetCount(); ++i)
            FWidths.push_back(ColumnsList[i]->GetWidth());
    }
    WriteRowFrame(Borders, Shadings);
}

// Starts a new row in FRow. Borders and Shadings need an entry for each of FWidths.
void TDBGridEhExportAsRTF::WriteRowFrame(const std::vector<TBorders>& Borders,
                                         const std::vector<TColor>& Shadings)
{
    FRow.clear();
    // The columns and their widths stay for the whole walk: a row whose
    // borders and shadings match the frame in force keeps it unwritten.
    if (!FFrameSet || Borders != FFrameBorders || Shadings != FFrameShadings) {
        FRow += "\\trowd\\trgaph40\r\n";
        // \cellx takes the cell's right edge from the start of the row, not its width: columns of
        // 64 and 100 pixels at 96 per inch give 960 and 2460.
        Integer right = 0;
        for (std::size_t i = 0; i < FWidths.size(); ++i) {
            const TBorders& b = Borders[i];
            const std::pair<bool, const char*> sides[] = {{b.Left, "\\clbrdrl"},
                                                          {b.Top, "\\clbrdrt"},
                                                          {b.Bottom, "\\clbrdrb"},
                                                          {b.Right, "\\clbrdrr"}};
            for (const auto& [on, word] : sides)
                if (on) {
                    FRow += word;
                    FRow += "\\brdrs\\brdrcf0\r\n";
                }
            right += Twips(FWidths[i]);
            // The cell's fill is its background colour; a solid pattern in the
            // pattern colour reads as black in common readers.
            FRow += "\\clcbpat";
            AppendInt(FRow, GetColorIndex(Shadings[i]));
            // \cellx ends the definition of a cell, so its borders and fill have to come before
            // it.
            FRow += "\\cellx";
            AppendInt(FRow, right);
            FRow += "\r\n";
        }
        FFrameSet = true;
        FFrameBorders = Borders;
        FFrameShadings = Shadings;
    }
    // The row's group opens after the frame. The frame thus stays outside the braces and remains
    // in force for later rows, while the character words end with the group.
    FRow += "{\\trrh0\r\n";
    // Makes the first PutCell of the row write its paragraph and character words anew.
    FParagraphSet = false;
    FCharacter.clear();
}

// Closes the group that WriteRowFrame opened and sends the row to the stream in one piece; until
// here nothing of it has been written.
void TDBGridEhExportAsRTF::EndRow()
{
    FRow += "\\pard\\intbl\\row}\r\n";
    Put(FRow);
    FRow.clear();
}

void TDBGridEhExportAsRTF::WriteTitle(TColumnsEhList& ColumnsList)
{
    if (GetDBGrid()->GetUseMultiTitle()) {
        WriteMultiTitle(ColumnsList);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(ColumnsList.GetCount());
    // The frame holds the fills of all cells and precedes their text, so the colours are gathered
    // in a loop of their own.
    std::vector<TColor> shadings;
    for (std::size_t i = 0; i < count; ++i)
        shadings.push_back(ColumnsList[static_cast<Integer>(i)]->GetTitle()->GetColor());
    WriteRowFrame(ColumnsList, std::vector<TBorders>(count), shadings);
    for (std::size_t i = 0; i < count; ++i) {
        TColumnTitleEh* title = ColumnsList[static_cast<Integer>(i)]->GetTitle();
        PutCell(title->GetAlignment(), FSpacing, title->GetFont(), title->GetCaption(),
                title->GetColor());
    }
    EndRow();
}

// Writes a title of several levels, one RTF row a level from the highest down to 0, the columns'
// own titles. Blocks that span cells are not merged; the borders inside them are left out instead.
void TDBGridEhExportAsRTF::WriteMultiTitle(TColumnsEhList& ColumnsList)
{
    TCustomDBGridEh* grid = GetDBGrid();
    const Integer count = ColumnsList.GetCount();
    // Half the title margin in twips, less 20, without its sign: a margin of 10 pixels at 96 per
    // inch gives 75 - 20 = 55, and a margin of 0 gives 20.
    const String spacing = IntToStr(std::abs(static_cast<Integer>(
        std::trunc(grid->GetVTitleMargin() / 2.0 / FPixelsPerInch * 1440 - 20))));
    TTitleExpArr levels(grid, ColumnsList);
    // Cells (column, level) that lose a border because a block covers them.
    std::vector<std::vector<TBorders>> kept(
        static_cast<std::size_t>(levels.GetLevelCount()),
        std::vector<TBorders>(static_cast<std::size_t>(count)));
    for (Integer level = levels.GetLevelCount() - 1; level >= 0; --level) {
        for (Integer c = 0; c < count; ++c) {
            // A block reaches span.Cols columns to the right and span.Rows levels down. The levels
            // below are written later, so the borders it removes there are settled in time.
            const TTitleExpArr::TSpan span = levels.TakeSpan(level, c);
            for (Integer i = c; i < c + span.Cols; ++i)
                for (Integer j = level; j > level - span.Rows; --j) {
                    TBorders& b = kept[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
                    // Only the outer edge of the block keeps its borders. For one of two columns
                    // starting at c, column c loses its right border and c + 1 its left. The &&
                    // keeps a border off once a block has removed it.
                    b.Left = b.Left && i == c;
                    b.Right = b.Right && i == c + span.Cols - 1;
                    b.Top = b.Top && j == level;
                    b.Bottom = b.Bottom && j == level - span.Rows + 1;
                }
        }
        std::vector<TColor> shadings;
        for (Integer c = 0; c < count; ++c)
            shadings.push_back(level > 0 ? grid->GetFixedColor()
                                         : ColumnsList[c]->GetTitle()->GetColor());
        WriteRowFrame(ColumnsList, kept[static_cast<std::size_t>(level)], shadings);
        for (Integer c = 0; c < count; ++c) {
            TColumnTitleEh* title = ColumnsList[c]->GetTitle();
            TFont* font = level > 0 ? grid->GetTitleFont() : title->GetFont();
            const TColor color = level > 0 ? grid->GetFixedColor() : title->GetColor();
            // A cell emptied by a block above or beside it keeps no text.
            THeadTreeNode* node = levels.GetNode(level, c);
            // A cell without a node is still written, empty, because the row must have as many
            // cells as its frame defines.
            if (node)
                PutCell(taCenter, spacing, font, node->Caption, color);
            else
                PutCell(taCenter, String(), font, String(), color);
        }
        EndRow();
    }
}

// Writes one record as a row. The frame needs the fills before any cell is put, so the colours are
// worked out first; the inherited walk has to run between WriteRowFrame and EndRow, as its cells
// are added to FRow.
void TDBGridEhExportAsRTF::WriteRecord(TColumnsEhList& ColumnsList)
{
    TCustomDBGridEh* grid = GetDBGrid();
    const std::size_t count = static_cast<std::size_t>(ColumnsList.GetCount());
    FShadings.clear();
    for (std::size_t i = 0; i < count; ++i) {
        TColumnEh* column = ColumnsList[static_cast<Integer>(i)];
        TColor color = column->GetColor();
        if (grid->OnGetCellParams) {
            // The handler gets a copy of the font, so its changes do not reach the column. Only
            // the colour it sets is used here.
            FShadingFont.Assign(column->GetFont());
            grid->OnGetCellParams(grid, column, &FShadingFont, color, TGridDrawState());
        }
        FShadings.push_back(color);
    }
    FAllBorders.resize(count);
    WriteRowFrame(ColumnsList, FAllBorders, FShadings);
    inherited::WriteRecord(ColumnsList);
    EndRow();
}

void TDBGridEhExportAsRTF::WriteDataCell(TColumnEh*, TColCellParamsEh* FColCellParamsEh)
{
    PutCell(FColCellParamsEh->Alignment, FSpacing, FColCellParamsEh->Font.get(),
            FColCellParamsEh->Text, FColCellParamsEh->Background);
}

// Follows the same order as WriteRecord: fills, frame, cells, end of row.
void TDBGridEhExportAsRTF::WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo)
{
    TCustomDBGridEh* grid = GetDBGrid();
    const std::size_t count = static_cast<std::size_t>(ColumnsList.GetCount());
    std::vector<TColor> shadings;
    TFont font;
    for (std::size_t i = 0; i < count; ++i) {
        TColumnEh* column = ColumnsList[static_cast<Integer>(i)];
        TColumnFooterEh* footer = column->UsedFooter(FooterNo);
        TColor color = footer->GetColor();
        if (grid->OnGetFooterParams) {
            font.Assign(footer->GetFont());
            TAlignment alignment = footer->GetAlignment();
            // The handler is given the footer's text, alignment and a font copy to work with, but
            // this pass keeps only the colour it returns.
            String text = FooterText(FooterNo, static_cast<Integer>(i), column);
            grid->OnGetFooterParams(grid, column->GetIndex(), FooterNo, column, &font, color,
                                    alignment, TGridDrawState(), text);
        }
        shadings.push_back(color);
    }
    WriteRowFrame(ColumnsList, std::vector<TBorders>(count), shadings);
    inherited::WriteFooter(ColumnsList, FooterNo);
    EndRow();
}

void TDBGridEhExportAsRTF::WriteFooterCell(Integer, Integer, TColumnEh*, TFont* AFont,
                                           TColor Background, TAlignment Alignment,
                                           const String& Text)
{
    PutCell(Alignment, FSpacing, AFont, Text, Background);
}
