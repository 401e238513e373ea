// The HTML, RTF and spreadsheet markup: colours, escapes, fonts, borders,
// multi-level titles, cell records and the sheet's row limit.

#include "ImpExpTestSupport.h"

#include "platform/rtl/DateTime.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

bool Contains(const String& Text, const String& Part)
{
    return Text.find(Part) != String::npos;
}

// A grid whose columns are titled A|X, A|Y and Z, with multi-level titles.
void UseGroupedTitles(TDBGridEh* Grid)
{
    // The text before the bar is the group's title: A|X and A|Y share one A above X and Y, while
    // Z, without a bar, takes both levels. Columns 0 to 2 must exist, and a fourth would keep its
    // own caption, so callers with four columns hide the last.
    Grid->SetUseMultiTitle(true);
    const char* captions[] = {"A|X", "A|Y", "Z"};
    for (Integer i = 0; i < 3; ++i)
        Grid->GetColumns()->GetColumn(i)->GetTitle()->SetCaption(captions[i]);
}

using HtmlExport = TImpExpFixture;

TEST_F(HtmlExport, ColoursAndTexts)
{
    // A TColor keeps red in its low byte, so clRed is 0x0000FF and the bytes must be swapped to
    // give HTML's RRGGBB order.
    EXPECT_EQ(HtmlColorEh(clRed), "FF0000");
    EXPECT_EQ(HtmlColorEh(clBlue), "0000FF");
    // clNone is a marker, not a colour, and is written as black; the next test sees the same in a
    // cell's BGCOLOR.
    EXPECT_EQ(HtmlColorEh(clNone), "000000");
    EXPECT_EQ(HtmlTextEh("a&b<c>\"d"), "a&amp;b&lt;c&gt;&quot;d");
    EXPECT_EQ(HtmlTextEh(""), "&nbsp");
}

TEST_F(HtmlExport, CellsCarryTheirFontColourAndEmptyText)
{
    // The empty Name must become the &nbsp placeholder inside the bold and italic tags, and the
    // Qty column's clNone must reach BGCOLOR as 000000.
    OpenNameQty({{"", 1}});
    Column(0)->GetFont()->SetStyle(TFontStyles{fsBold, fsItalic});
    Column(1)->SetColor(clNone);
    const String html = Export(ExportClassEh<TDBGridEhExportAsHTML>);
    EXPECT_TRUE(Contains(html, "<B><I>&nbsp</B></I></FONT>")) << html;
    EXPECT_TRUE(Contains(html, "BGCOLOR=#000000><FONT")) << html;
    EXPECT_TRUE(Contains(html, "<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                               "charset=utf-8\">\r\n<TITLE>\r\nGrid1\r\n")) << html;
}

TEST_F(HtmlExport, NoLinesMeansNoBorderWhateverCtl3D)
{
    OpenNameQty({{"a", 1}});
    // Both line options go, since either one left in would still ask for lines; the loop then
    // shows that Ctl3D on or off does not bring the border back.
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgColLines, dgRowLines});
    for (const bool ctl3d : {true, false}) {
        Grid->SetCtl3D(ctl3d);
        EXPECT_TRUE(Contains(Export(ExportClassEh<TDBGridEhExportAsHTML>),
                             "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING="))
            << ctl3d;
    }
}

TEST_F(HtmlExport, GroupedTitleSpansColumnsAndRows)
{
    OpenFour(1);
    // Hiding D leaves exactly the three columns that UseGroupedTitles names.
    Column(3)->SetVisible(false);
    UseGroupedTitles(Grid);
    const String html = Export(ExportClassEh<TDBGridEhExportAsHTML>);
    const std::size_t a = html.find("COLSPAN = \"2\">");
    const std::size_t z = html.find("ROWSPAN = \"2\">");
    const std::size_t x = html.find(">X</FONT>");
    const std::size_t y = html.find(">Y</FONT>");
    ASSERT_NE(a, String::npos) << html;
    ASSERT_NE(z, String::npos) << html;
    // The offsets give the order of the markup: A and Z stand in the upper title row, X and Y in
    // the lower one, so the expected order is A, Z, X, Y.
    EXPECT_LT(a, z);
    EXPECT_LT(z, x);
    EXPECT_LT(x, y);
    // The span's attribute comes before its cell's text, so A is looked for in the 200 characters
    // that follow it.
    EXPECT_TRUE(Contains(html.substr(a, 200), ">A</FONT>"));
}

TEST_F(HtmlExport, NoColumnsGivesPrefixAndSuffixOnly)
{
    OpenNameQty({});
    // OpenNameQty made stored columns, so hiding both leaves the grid with no visible column at
    // all, and not even a title row may appear.
    Column(0)->SetVisible(false);
    Column(1)->SetVisible(false);
    const String html = Export(ExportClassEh<TDBGridEhExportAsHTML>);
    EXPECT_FALSE(Contains(html, "<TR>")) << html;
    EXPECT_TRUE(html.ends_with("</TABLE>\r\n</BODY>\r\n</HTML>\r\n")) << html;
}

using RtfExport = TImpExpFixture;

TEST_F(RtfExport, TextEscapes)
{
    EXPECT_EQ(RtfTextEh("a{b}\\c"), "a\\{b\\}\\\\c");
    EXPECT_EQ(RtfTextEh("通道"), "\\u-28646?\\u-28589?");
    // U+1F600 lies beyond 16 bits and goes out as its surrogate pair, D83D and DE00: 55357 - 65536
    // = -10179 and 56832 - 65536 = -8704.
    EXPECT_EQ(RtfTextEh("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
}

// Line breaks and tabs went out as they were, which readers take as
// blanks: "line1\nline2" read "line1line2".
TEST_F(RtfExport, LineBreaksAndTabsInAValueAreRtfWords)
{
    // CR LF, a lone CR and a lone LF each make one \line, so "\n\r\n" makes two. The blank after a
    // control word only ends the word and is not shown, which is why a tab followed by a real
    // blank needs two blanks after \tab.
    const struct {
        const char* Text;
        const char* Rtf;
    } cases[] = {
        {"line1\nline2", "line1\\line line2"},
        {"a\r\nb", "a\\line b"},
        {"a\rb", "a\\line b"},
        {"a\n\r\nb", "a\\line \\line b"},
        {"a\tb", "a\\tab b"},
        {"\t 1\r\n", "\\tab  1\\line "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfTextEh(c.Text), c.Rtf) << c.Text;

    // The same value again through a whole export, to show that cells go through the escaping.
    OpenNameQty({{"line1\nline2", 1}});
    EXPECT_TRUE(Contains(Export(ExportClassEh<TDBGridEhExportAsRTF>), "line1\\line line2"));
}

TEST_F(RtfExport, ColumnWidthsInTwips)
{
    OpenNameQty({{"a", 1}});
    // 96 pixels come out as 1440 twips, 15 to a pixel. \cellx holds a cell's right edge counted
    // from the row's start and not its width, so the second cell says 1440 + 1440 = 2880.
    Column(0)->SetWidth(96);
    Column(1)->SetWidth(96);
    const String rtf = Export(ExportClassEh<TDBGridEhExportAsRTF>);
    EXPECT_TRUE(Contains(rtf, "\\cellx1440\r\n")) << rtf;
    EXPECT_TRUE(Contains(rtf, "\\cellx2880\r\n")) << rtf;
    EXPECT_TRUE(rtf.ends_with("\\pard\\intbl\\row}\r\n}"));
}

TEST_F(RtfExport, NothingSelectedGivesTheHeaderAndTablesOnly)
{
    OpenNameQty({{"a", 1}});
    // With All false and nothing selected no title or record row is written. The colour table
    // still holds its first three entries, black, white and the title's 212,208,200, while the
    // font table stays empty.
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsRTF>, false),
              "{\\rtf0\\ansi\r\n"
              "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
              "\\red212\\green208\\blue200;}\r\n"
              "{\\fonttbl}\r\n");
}

TEST_F(RtfExport, GroupHasNoInnerBorderAndTextInItsFirstCellOnly)
{
    OpenFour(1);
    Column(3)->SetVisible(false);
    UseGroupedTitles(Grid);
    const String rtf = Export(ExportClassEh<TDBGridEhExportAsRTF>);
    // The first row is the group level: A over two columns, Z over two levels.
    const std::size_t start = rtf.find("\\trowd");
    // Cuts out the first row, from its frame definition up to the nearest \row that closes it.
    const String row = rtf.substr(start, rtf.find("\\row}", start) - start);
    const String b = "\\brdrs\\brdrcf0\r\n";
    // Each cell's definition ends with its \cellx, so the text up to the first one describes the
    // first cell, and the text between the first and the second describes the second cell.
    const std::size_t firstEdge = row.find("\\cellx");
    const std::size_t secondEdge = row.find("\\cellx", firstEdge + 1);
    const String first = row.substr(0, firstEdge);
    const String second = row.substr(firstEdge, secondEdge - firstEdge);
    // The first half of A's block has left, top and bottom borders but no right one, which would
    // draw a line through the group. The fill, entry 2, is the title's colour.
    EXPECT_EQ(first, "\\trowd\\trgaph40\r\n\\clbrdrl" + b + "\\clbrdrt" + b + "\\clbrdrb" + b +
                         "\\clcbpat2");
    // This piece starts with the number of the first cell's \cellx, so its end is compared and not
    // the whole.
    EXPECT_TRUE(second.ends_with("\\clbrdrt" + b + "\\clbrdrb" + b + "\\clbrdrr" + b +
                                 "\\clcbpat2"))
        << second;
    // The emptied cell: centred, no spacing, no text.
    EXPECT_TRUE(Contains(row, " A\\cell\r\n\\pard\\intbl\\qc \\cell\r\n")) << row;
    // Z's block reaches down: no bottom border on the upper level.
    const String third = row.substr(secondEdge, row.find("\\cellx", secondEdge + 1) - secondEdge);
    EXPECT_FALSE(Contains(third, "\\clbrdrb")) << third;
}

TEST_F(RtfExport, RowsRepeatNeitherAnUnchangedFrameNorUnchangedCellWords)
{
    OpenFour(4);
    // Centring one column in the middle of right-aligned numbers makes the alignment word change
    // twice within a row, which the last expectation relies on.
    Column(2)->SetAlignment(taCenter);
    // Record 2 shades its first cell: its frame differs from the rows around it.
    Grid->OnGetCellParams = [this](TObject*, TColumnEh* C, TFont*, TColor& Background,
                                   TGridDrawState) {
        if (Table->GetRecNo() == 2 && C->GetIndex() == 0)
            Background = clAqua;
    };
    const String rtf = Export(ExportClassEh<TDBGridEhExportAsRTF>);
    // A frame starts with \trowd and a row's content with {\trrh0. They are collected apart
    // because one frame can serve several rows.
    std::vector<std::size_t> frames, rows;
    for (std::size_t at = rtf.find("\\trowd"); at != String::npos; at = rtf.find("\\trowd", at + 1))
        frames.push_back(at);
    for (std::size_t at = rtf.find("{\\trrh0"); at != String::npos; at = rtf.find("{\\trrh0", at + 1))
        rows.push_back(at);
    // Title, record 1, record 2 and record 3 (back to plain); record 4 keeps 3's.
    ASSERT_EQ(rows.size(), 5u) << rtf;
    // Five rows, the title and four records, need four frames. If the writer repeated a frame for
    // each row there would be five, and if it missed record 3's return to plain there would be
    // three.
    ASSERT_EQ(frames.size(), 4u) << rtf;
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_LT(frames[i], rows[i]);
    // Record 3's frame must come after record 2's row has begun; written earlier, it would replace
    // record 2's shaded frame.
    EXPECT_GT(frames[3], rows[2]);
    EXPECT_TRUE(Contains(rtf.substr(frames[2], rows[2] - frames[2]), "\\clcbpat")) << rtf;
    // Within a row only what changes is written; a new row starts afresh.
    EXPECT_TRUE(Contains(rtf, "{\\trrh0\r\n\\pard\\intbl\\qr\\sb24\\sa24\\fs16\\f0\\cf0\\cb1 41"
                              "\\cell\r\n42\\cell\r\n\\qc 43\\cell\r\n\\qr 44\\cell\r\n"
                              "\\pard\\intbl\\row}\r\n"))
        << rtf;
}

// The colour table's entries, each as "R,G,B".
std::vector<String> RtfColours(const String& Rtf)
{
    std::vector<String> colours;
    // The closing brace bounds the search to the colour table. When no further \red exists, find
    // gives npos, the largest value, so "at < end" stops the loop then too. An entry's place in
    // the result is the index that \clcbpat uses.
    const std::size_t end = Rtf.find('}', Rtf.find("{\\colortbl"));
    for (std::size_t at = Rtf.find("\\red"); at < end; at = Rtf.find("\\red", at + 1)) {
        int r = 0, g = 0, b = 0;
        std::sscanf(Rtf.c_str() + at, "\\red%d\\green%d\\blue%d;", &r, &g, &b);
        colours.push_back(std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
    }
    return colours;
}

// Readers showed every cell black: the fill must be the cell's background
// colour ("\clcbpat"), with no solid pattern over it.
TEST_F(RtfExport, CellsAreFilledWithTheirOwnBackgroundColour)
{
    OpenNameQty({{"a", 1}});
    Column(1)->SetColor(clAqua);
    const String rtf = Export(ExportClassEh<TDBGridEhExportAsRTF>);
    const std::vector<String> colours = RtfColours(rtf);
    EXPECT_FALSE(Contains(rtf, "\\clshdng")) << rtf;
    EXPECT_FALSE(Contains(rtf, "\\clcfpat")) << rtf;
    // Each frame's fill words in order: the title row, then the record.
    std::vector<String> fills;
    for (std::size_t at = rtf.find("\\clcbpat"); at != String::npos;
         at = rtf.find("\\clcbpat", at + 1)) {
        // "\clcbpat" is 8 characters long, so the number starts at offset 8; stoul stops at the
        // first character that is not a digit.
        const std::size_t index = std::stoul(rtf.substr(at + 8));
        ASSERT_LT(index, colours.size()) << rtf;
        fills.push_back(colours[index]);
    }
    // Two title cells, then the record's Name on white and Qty on aqua. The column's colour
    // applies to its data cells and leaves its title grey.
    const std::vector<String> expected{"212,208,200", "212,208,200", "255,255,255", "0,255,255"};
    EXPECT_EQ(fills, expected) << rtf;
}

// ---- Spreadsheet --------------------------------------------------------------------------

String Word16(unsigned v)
{
    // Low byte first: 0x0809 becomes the bytes 09 08. The value must fit 16 bits, as higher bits
    // are lost.
    return String{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A record is its id, the byte length of its body and the body; the length leaves out the four
// bytes in front, so Eof is 0A 00 00 00.
String Record(unsigned Id, const String& Body)
{
    return Word16(Id) + Word16(static_cast<unsigned>(Body.size())) + Body;
}

// Row and column count from 0. These six bytes open the body of every cell record here, and a
// blank cell's record has nothing more.
String Cell(unsigned Row, unsigned Col)
{
    return Word16(Row) + Word16(Col) + Word16(0);
}

const String Bof = Record(0x0809, Word16(0) + Word16(0x10) + Word16(0) + Word16(0)) +
                   Record(0x0042, Word16(936));
const String Eof = Record(0x000A, "");

// Value is the encoded number, not the plain one. An integer n is stored as n * 4 + 2, so 7 is
// passed as 30 and -1 as 0xFFFFFFFE; the low word goes first.
String Rk(unsigned Row, unsigned Col, uint32_t Value)
{
    return Record(0x027E, Cell(Row, Col) + Word16(Value & 0xFFFF) + Word16(Value >> 16));
}

// The length counts bytes after conversion, not characters.
String Label(unsigned Row, unsigned Col, const String& Bytes)
{
    return Record(0x0204, Cell(Row, Col) + Word16(static_cast<unsigned>(Bytes.size())) + Bytes);
}

String Number(unsigned Row, unsigned Col, double Value)
{
    char bytes[8];
    // Takes the double as it lies in memory, which equals the file's low-byte-first order on a
    // little-endian machine.
    std::memcpy(bytes, &Value, 8);
    return Record(0x0203, Cell(Row, Col) + String(bytes, 8));
}

using XlsExport = TImpExpFixture;

TEST_F(XlsExport, TwoColumnsByteForByte)
{
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->GetFieldDefs()->Add("S", ftString, 10);
    Table->Open();
    // The titles take sheet row 0, so this record is on row 1, and its 7 is stored as 7 * 4 + 2 =
    // 30.
    Table->AppendRecord({7, Variant(String("ab"))});
    Grid->SetDataSource(Source);
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsXLS>),
              Bof + Label(0, 0, "N") + Label(0, 1, "S") + Rk(1, 0, 30) + Label(1, 1, "ab") + Eof);
}

TEST_F(XlsExport, CellRecordsByValue)
{
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->GetFieldDefs()->Add("D", ftDate);
    Table->GetFieldDefs()->Add("T", ftString, 10);
    Table->Open();
    Table->AppendRecord({Variant(), Variant(EncodeDate(2026, 3, 4)), Variant(String("通道"))});
    // The short integer form has 30 bits with the sign, up to 536870911. 600000000 is beyond that
    // and must go out as a full double.
    Table->AppendRecord({600000000, Variant(), Variant()});
    Table->AppendRecord({-1, Variant(), Variant()});
    Grid->SetDataSource(Source);
    // Without titles the first record moves up to sheet row 0, and the footer follows the three
    // records on row 3.
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgTitles});
    Grid->SetFooterRowCount(1);
    Column(0)->GetFooter()->SetValueType(fvtSum);
    // No field has this name; the sum is then expected as 0, not as an error or a blank cell.
    Column(0)->GetFooter()->SetFieldName("Missing");
    Column(1)->GetFooter()->SetValueType(fvtCount);
    Column(2)->GetFooter()->SetValueType(fvtStaticText);
    Column(2)->GetFooter()->SetValue("Σ");
    const String blank1 = Record(0x0201, Cell(1, 1)), blank2 = Record(0x0201, Cell(1, 2));
    // Nulls become blank records, and the date is text without leading zeros. The two Chinese
    // characters take two bytes each, not UTF-8's three. Footer numbers are doubles even when
    // small: the count of 3 is a Number, not an Rk.
    EXPECT_EQ(Export(ExportClassEh<TDBGridEhExportAsXLS>),
              Bof + Record(0x0201, Cell(0, 0)) + Label(0, 1, "2026-3-4") +
                  Label(0, 2, "\xCD\xA8\xB5\xC0") + Number(1, 0, 600000000) + blank1 + blank2 +
                  Rk(2, 0, 0xFFFFFFFE) + Record(0x0201, Cell(2, 1)) + Record(0x0201, Cell(2, 2)) +
                  Number(3, 0, 0) + Number(3, 1, 3) + Label(3, 2, "\xA6\xB2") + Eof);
}

TEST_F(XlsExport, RowsBeyondTheSheetRaiseAndLeaveTheEarlierFile)
{
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->Open();
    // 70000 records and the title row pass the limit of 65536 rows, so the export fails only after
    // it has already produced many rows.
    for (Integer i = 0; i < 70000; ++i)
        Table->AppendRecord({i});
    Grid->SetDataSource(Source);
    // The process id keeps test processes that run at the same time from sharing the file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("impexp-rows-" + std::to_string(::getpid()) + ".xls");
    {
        // The inner block closes the stream, so the old content is on disk before the export
        // starts.
        TFileStream old(file.string(), fmCreate);
        old.WriteBuffer("old", 3);
    }
    try {
        SaveDBGridEhToExportFile(ExportClassEh<TDBGridEhExportAsXLS>, Grid, file.string(), true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), "TDBGridEhExportAsXLS.WriteDataCell: a sheet holds at most 65536 rows");
    }
    // Three bytes are the length of "old": neither a partial sheet nor an empty file took its
    // place.
    EXPECT_EQ(std::filesystem::file_size(file), 3u);
    std::filesystem::remove(file);
}

} // namespace
