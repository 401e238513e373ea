// Rich text: the document model, the RTF writer and reader, round trips,
// code pages, and damaged input.

#include "platform/controls/ComCtrls/RichText.h"
#include "platform/controls/ComCtrls/RichTextDocument_p.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <string>

namespace {

// The size is in half points, so 24 means 12 points. The four style flags keep the defaults of
// TRichTextFormat, and a test that wants them on passes the result through With.
TRichTextFormat Fmt(String face, Integer halfPoints, TColor color = clDefault)
{
    TRichTextFormat format;
    format.Face = std::move(face);
    format.HalfPoints = halfPoints;
    format.Color = color;
    return format;
}

// Takes the format by value, so the caller's copy stays as it was, and sets all four flags, so
// flags already on the argument don't survive.
TRichTextFormat With(TRichTextFormat format, bool bold, bool italic, bool underline, bool strike)
{
    format.Bold = bold;
    format.Italic = italic;
    format.Underline = underline;
    format.StrikeOut = strike;
    return format;
}

TRichTextParagraph Para(TAlignment alignment, std::vector<TRichTextRun> runs)
{
    return TRichTextParagraph{alignment, std::move(runs)};
}

TRichTextDocument Doc(std::vector<TRichTextParagraph> paragraphs)
{
    TRichTextDocument document;
    document.Paragraphs = std::move(paragraphs);
    return document;
}

struct TRoundTripCase {
    const char* Name;
    TRichTextDocument Document;
};

// Both the RTF round trip and the QTextDocument test run over these documents, so a case added
// here must survive both. Neighbouring runs differ in format, so no case depends on how equal
// neighbours would be split or joined.
std::vector<TRoundTripCase> RoundTripCases()
{
    const TColor green = TColor(RGB(0, 128, 0));
    const TColor blue = TColor(RGB(0, 0, 255));
    const TColor red = TColor(RGB(255, 0, 0));
    // The texts hold what RTF itself uses as syntax: backslash, braces and, in the face name
    // "A;B\tC", the semicolon that ends a font table entry. U+2028 is a line break inside a
    // paragraph and must not come back as a new paragraph.
    return {
        {"ThreeAlignedParagraphsWithEveryFormat",
         Doc({Para(taLeftJustify,
                   {{"Bold ", With(Fmt("DejaVu Sans", 16, red), true, false, false, false)},
                    {"italic ", With(Fmt("DejaVu Sans", 20), false, true, false, false)},
                    {"underlined",
                     With(Fmt("DejaVu Serif", 24, green), false, false, true, false)}}),
              Para(taCenter,
                   {{"struck ", With(Fmt("DejaVu Serif", 36, blue), false, false, false, true)},
                    {"all four", With(Fmt("DejaVu Sans", 48, red), true, true, true, true)}}),
              Para(taRightJustify, {{"通道 检测结果", Fmt("DejaVu Sans", 28, green)}})})},
        {"EscapesTabsAndLineBreaks",
         Doc({Para(taLeftJustify, {{"a\\b{c}d\te\u2028f; g?", Fmt("Sans", 24)}})})},
        {"CharactersBeyondTheFirstPlane",
         Doc({Para(taCenter, {{"\U0001D11E probe \U0001F600", Fmt("Sans", 24)}})})},
        {"DefaultFaceEmptyParagraphsAndOddFaceNames",
         Doc({Para(taLeftJustify, {}),
              Para(taRightJustify,
                   {{"default", Fmt("", 24)}, {"odd", Fmt("A;B\tC", 24)}, {"宋", Fmt("宋体", 24)}}),
              Para(taCenter, {})})},
        {"EmptyDocument", TRichTextDocument{}},
    };
}

TEST(TRichTextTest, RoundTripsGiveTheSameTextAndFormats)
{
    for (const TRoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.Name);
        const std::string rtf = WriteRichText(c.Document);
        // The loop variable is unsigned because a plain char may be signed; a byte such as 0xE9
        // would then be negative and pass the comparison with 0x80.
        for (const unsigned char b : rtf)
            ASSERT_LT(b, 0x80) << "the writer writes ASCII only";
        const TRichTextReadResult read = ReadRichText(rtf);
        EXPECT_EQ(read.Status, rtsOk) << read.Error;
        EXPECT_EQ(read.Document.Text(), c.Document.Text());
        // Text() carries neither formats nor alignment, so only this comparison catches a lost
        // colour or a paragraph that moved to the left. The RTF is printed to show which side went
        // wrong.
        EXPECT_TRUE(read.Document == c.Document) << rtf;
    }
}

TEST(TRichTextTest, QTextDocumentKeepsTheTextAndFormats)
{
    for (const TRoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        SetRichTextDocument(document, c.Document);
        // Positions count UTF-16 units and a paragraph break as one.
        const auto units = QString::fromStdString(c.Document.Text()).size();
        // Text() joins paragraphs with CR LF, two units where Qt counts one, so one unit per break
        // is taken off. Qt also counts a final paragraph end, hence the -1 on the left. For the
        // case with three paragraphs and the texts "default", "odd" and "宋", Text() has 11 + 4 =
        // 15 units, and 15 - 2 = 13 equals 14 - 1.
        EXPECT_EQ(document.characterCount() - 1,
                  units - qsizetype(c.Document.Paragraphs.size() - 1));
        EXPECT_TRUE(GetRichTextDocument(document) == c.Document);
    }
}

TEST(TRichTextTest, FindTable)
{
    QTextDocument document;
    // Positions in this text: "Probe" 0, "probe" 6, the break 11, the surrogate pair 12 and 13,
    // "通道" 15, "probes" 18, the second break 24 and "end" 25. Counting the pair as one, or a break
    // as two, would shift every later result.
    SetRichTextDocument(document,
                        PlainTextDocument("Probe probe\r\n\U0001F600 通道 probes\r\nend"));
    const struct {
        const char* Name;
        const char* Text;
        // Length counts from Start, and -1 searches to the end of the document. A match has to end
        // inside the range: "probe" at 6 ends before 11, so from Start 1 a Length of 10 finds it
        // and 9 does not.
        Integer Start, Length;
        bool MatchCase, WholeWord;
        // The position is counted from the start of the document, not from Start; -1 means no
        // match.
        Integer Found;
    } cases[] = {
        {"IgnoringCase", "probe", 0, -1, false, false, 0},
        {"MatchingCase", "probe", 0, -1, true, false, 6},
        {"FromAPosition", "probe", 1, -1, false, false, 6},
        {"NextParagraphAfterASurrogatePair", "probe", 7, -1, false, false, 18},
        {"ChineseAfterASurrogatePair", "通道", 0, -1, false, false, 15},
        {"WholeWordSkipsProbes", "probes", 0, -1, false, true, 18},
        {"WholeWordNoMatch", "prob", 0, -1, false, true, -1},
        {"MatchMustEndWithinTheLength", "probe", 1, 9, false, false, -1},
        {"MatchEndingAtTheLength", "probe", 1, 10, false, false, 6},
        {"AcrossTheParagraphBreak", "probe\r\n", 0, -1, false, false, -1},
        {"StartPastTheEnd", "end", 100, -1, false, false, -1},
        {"EmptyText", "", 0, -1, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FindRichText(document, c.Text, c.Start, c.Length, c.MatchCase, c.WholeWord),
                  c.Found);
    }
}

TEST(TRichTextTest, WriterEscapesAndTablesHoldWhatTheTextUses)
{
    const TColor red = TColor(RGB(255, 0, 0));
    // Red and Arial are each used by more than one run, so the expected tables also show that an
    // entry is written once. The second run has the default colour, which needs no entry of its
    // own.
    const std::string rtf =
        WriteRichText(Doc({Para(taLeftJustify, {{"通", Fmt("Arial", 20, red)},
                                                {"\U0001F600", Fmt("Arial", 20, clDefault)},
                                                {"x", Fmt("Arial", 20, red)}})}));
    for (const char* part : {"\\u-28646?", "\\u-10179?\\u-8704?", "{\\fonttbl{\\f0\\fnil Arial;}}",
                             "{\\colortbl;\\red255\\green0\\blue0;}", "\\deff0"}) {
        EXPECT_NE(rtf.find(part), std::string::npos) << part << " in " << rtf;
    }
}

struct TReadCase {
    const char* Name;
    std::string Rtf;
    TRichTextStatus Status;
    String Text;
};

TEST(TRichTextTest, ReaderTable)
{
    // The nesting limit must stop the reader with a status instead of exhausting the stack. The
    // text before the deep groups is kept, and "b" at the bottom is never reached.
    const std::string deep =
        "{\\rtf1 a" + std::string(10000, '{') + "b" + std::string(10000, '}') + "}";
    const std::vector<TReadCase> cases = {
        {"NotRichText", "hello {\\rtf1 x}", rtsNotRichText, ""},
        {"UnknownStarredDestinationSkippedWhole", "{\\rtf1 a{\\*\\foo b{c}\\par d}e}", rtsOk, "ae"},
        {"StyleSheetSkippedUnknownWordIgnored", "{\\rtf1{\\stylesheet{\\s0 Normal;}}\\foo x}",
         rtsOk, "x"},
        {"EscapedBracesAndBackslash", "{\\rtf1 \\{\\}\\\\}", rtsOk, "{}\\"},
        {"ParAndLineEndsOfTheSourceIgnored", "{\\rtf1 a\r\nb\\par\r\nc\\line d\\tab e}", rtsOk,
         "ab\r\nc\u2028d\te"},
        {"UnicodeSkipsOneByDefault", "{\\rtf1 \\u-28646?x}", rtsOk, "通x"},
        {"UnicodeSkipCountTakesEscapes", "{\\rtf1\\uc2 \\u36890\\'cd\\'a8x}", rtsOk, "通x"},
        {"SkipCountBelongsToTheGroup", "{\\rtf1{\\uc0\\u36890}\\u36890?}", rtsOk, "通通"},
        {"SurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", rtsOk, "\U0001F600"},
        {"LoneSurrogate", "{\\rtf1 \\u-10179?x}", rtsOk, "\uFFFDx"},
        {"CodePage936", "{\\rtf1\\ansi\\ansicpg936 \\'cd\\'a8\\'b5\\'c0 \\'bc\\'ec\\'b2\\'e2}",
         rtsOk, "通道 检测"},
        {"FontCharset134",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 \\'cd\\'a8}", rtsOk,
         "通"},
        {"CodePage1252", "{\\rtf1\\ansi \\'e9\\'80}", rtsOk, "é€"},
        {"BadDoubleByteGivesReplacement", "{\\rtf1\\ansicpg936 \\'cd}", rtsOk, "\uFFFD"},
        {"BinaryDataMayHoldBraces", "{\\rtf1 a{\\pict\\bin3 }{x}b}", rtsOk, "ab"},
        {"FieldResultKeptInstructionSkipped",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", rtsOk, "link"},
        {"TextAfterTheDocumentIgnored", "{\\rtf1 a}b}", rtsOk, "a"},
        {"UnbalancedGroupsKeepTheText", "{\\rtf1 abc{\\b d", rtsDamaged, "abcd"},
        {"CutOffHexEscape", "{\\rtf1 ab\\'c", rtsDamaged, "ab"},
        {"CutOffControlWord", "{\\rtf1 ab\\", rtsDamaged, "ab"},
        {"HugeSkipCountEndsAtTheGroup", "{\\rtf1{\\uc99999999999\\u36890 abc}def}", rtsOk, "通def"},
        {"NestingTenThousandDeep", deep, rtsDamaged, "a"},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRichTextReadResult read = ReadRichText(c.Rtf);
        EXPECT_EQ(read.Status, c.Status);
        // Error is filled for damaged input only; input that is not rich text at all is told by
        // its status, with an empty Error.
        EXPECT_EQ(read.Error.empty(), c.Status != rtsDamaged);
        // Checked for damaged input too: the text read before the damage has to be handed over,
        // not dropped.
        EXPECT_EQ(read.Document.Text(), c.Text);
    }
}

TEST(TRichTextTest, FormatsFollowGroupsPlainAndTheTables)
{
    // The \b0 and \cf2 inside the group end with it, so "c" is bold and red again. \plain goes
    // back to the \deff0 font, 24 half points and the default colour. Then \fs99999 is held at
    // 3276, and \cf7 and \f9, which the tables lack, give the default colour and an empty face.
    // The nested \panose group must not leak into the name "Courier New".
    const TRichTextReadResult read = ReadRichText(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1{\\*\\panose 0}Courier New;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\qc\\f1\\fs20\\b\\i\\ul\\strike\\cf1 a{\\b0\\cf2 b}\\i0\\ulnone\\strike0 c"
        "\\plain d\\fs99999\\cf7\\f9 e\\par\\pard f}");
    ASSERT_EQ(read.Status, rtsOk) << read.Error;
    // Has to stop the test on failure, since the checks below index both paragraphs.
    ASSERT_EQ(read.Document.Paragraphs.size(), 2u);
    const TColor red = TColor(RGB(255, 0, 0));
    const TColor blue = TColor(RGB(0, 0, 255));
    EXPECT_TRUE(read.Document.Paragraphs[0] ==
                Para(taCenter, {{"a", With(Fmt("Courier New", 20, red), true, true, true, true)},
                                {"b", With(Fmt("Courier New", 20, blue), false, true, true, true)},
                                {"c", With(Fmt("Courier New", 20, red), true, false, false, false)},
                                {"d", Fmt("Arial", 24)},
                                {"e", Fmt("", 3276)}}));
    // \pard resets the alignment to left but leaves the character format alone, so "f" still has
    // the size and face set for "e".
    EXPECT_TRUE(read.Document.Paragraphs[1] == Para(taLeftJustify, {{"f", Fmt("", 3276)}}));
}

TEST(TRichTextTest, PlainTextLineEndsEachEndAParagraph)
{
    // CR LF is one line end, but LF CR is two, so "\n\r" gives three empty paragraphs. Text ending
    // in a line end has an empty last paragraph, and empty text still has one paragraph.
    const struct {
        const char* Text;
        std::size_t Paragraphs;
        const char* Joined;
    } cases[] = {
        {"", 1, ""},
        {"a\rb\nc\r\nd", 4, "a\r\nb\r\nc\r\nd"},
        {"a\r\n", 2, "a\r\n"},
        {"\n\r", 3, "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TRichTextDocument document = PlainTextDocument(c.Text, Fmt("Sans", 20));
        EXPECT_EQ(document.Paragraphs.size(), c.Paragraphs);
        EXPECT_EQ(document.Text(), c.Joined);
    }
}

} // namespace
