// The form-description text: conversion to and from the binary stream,
// and the errors malformed text gets.

#include "platform/classes/FormText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

namespace {

// Returns the raw stream bytes in a String, which may contain zeros, so results are compared as
// whole strings.
String TextToBinary(const String& Text)
{
    TStringStream in(Text);
    TStringStream out;
    ObjectTextToBinary(&in, &out);
    return out.GetDataString();
}

String BinaryToText(const String& Bytes)
{
    TStringStream in(Bytes);
    TStringStream out;
    ObjectBinaryToText(&in, &out);
    return out.GetDataString();
}

// Catches parser errors only; any other exception escapes and fails the test. Text that converts
// cleanly yields "no error", which equals none of the expected messages.
String ParserErrorOf(const String& Text)
{
    try {
        TextToBinary(Text);
    } catch (const EParserError& e) {
        return e.GetMessage();
    }
    return "no error";
}

// Every value kind, in the layout the converter writes.
const char* const EveryKind = R"(object Form1: TForm1
  Left = 10
  Top = -300
  Big = 5000000000
  Ratio = 1.5
  Quarter = 0.25s
  Tenth = 0.1r
  When = 45000.5d
  Price = 15000c
  Huge = 1e+300
  Infinite = -INF
  Caption = 'It'#39's'
  Umlauts = 'Gr'#246#223'e'
  Emoji = #128512
  Lines = 'one'#13#10'two'
  Flag = True
  Off = False
  Nothing = nil
  Empty = Null
  Color = clRed
  Ref = Form2.Edit1
  Anchors = [akLeft, akTop]
  NoSet = []
  Items.Strings = (
    'a'
    'b'
    3
    (
      4))
  NoItems = ()
  Data = {0A0B0C}
  NoData = {}
  Columns = <
    item
      Width = 64
    end
    item [3]
      Title.Caption = 'x'
    end>
  NoColumns = <>
  object Button1: TButton [2]
    OnClick = Button1Click
  end
  inherited Panel1: TPanel
  end
  inline Frame1: TFrame1
    object TLabel
    end
  end
end
)";

} // namespace

TEST(FormTextTest, EveryValueKindRoundTrips)
{
    const String binary = TextToBinary(EveryKind);
    // Since EveryKind is already in the converter's own layout, the text has to come back
    // character for character, and converting it again has to give the same bytes.
    const String text = BinaryToText(binary);
    EXPECT_EQ(text, EveryKind);
    EXPECT_EQ(TextToBinary(text), binary);
}

TEST(FormTextTest, ValuesGetTheirBinaryTags)
{
    const String binary = TextToBinary("object A: TB\n"
                                       "  P = 1\n"
                                       "  Q = 'x' + 'y'#65\n"
                                       "  R = $FF\n"
                                       "  S = [a]\n"
                                       "  T = 1.5c\n"
                                       "end\n");
    using namespace std::string_literals;
    // Names and strings carry their length in front, so P = 1 becomes 01 P, tag 02 and the byte
    // 01. The joined pieces of Q form one string of length 3. $FF is 255, too big for a signed
    // byte, so R takes tag 03 and two bytes, low one first. The literals are split because a hex
    // escape would swallow a following A or a as another digit, and the s suffix keeps the
    // embedded zeros.
    const String expected = "TPF0\x02TB\x01"
                            "A"s +
                            "\x01P\x02\x01"s + "\x01Q\x06\x03xyA"s + "\x01R\x03\xFF\x00"s +
                            "\x01S\x0B\x01"
                            "a\x00"s +
                            "\x01T\x10\x02\x00\x00\x00\x00\x00\x00\x00"s // 1.5 ten-thousandths: 2
                            + "\x00\x00"s;
    EXPECT_EQ(binary, expected);
}

TEST(FormTextTest, LongStringsBreakIntoLinesOf64)
{
    const String long100(100, 'x');
    const String text = BinaryToText(TextToBinary("object A: TB\n  S = '" + long100 + "'\nend\n"));
    // 100 characters make one line of 64 and one of 36, joined by a plus sign. A broken string
    // starts on a line of its own, below the equals sign.
    EXPECT_EQ(text, "object A: TB\n"
                    "  S = \n"
                    "    '" +
                        String(64, 'x') +
                        "' +\n"
                        "    '" +
                        String(36, 'x') +
                        "'\n"
                        "end\n");
    // The line break is layout only: both forms give the same bytes.
    EXPECT_EQ(TextToBinary(text), TextToBinary("object A: TB\n  S = '" + long100 + "'\nend\n"));
}

TEST(FormTextTest, LongBinaryBreaksIntoLinesOf32Bytes)
{
    // 40 bytes are 80 hex digits, so the first line takes 64 of them, which is 32 bytes, and the
    // second the remaining 16.
    const String hex40 =
        "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF0102030405060708";
    const String text = BinaryToText(TextToBinary("object A: TB\n  D = {" + hex40 + "}\nend\n"));
    EXPECT_EQ(text, "object A: TB\n"
                    "  D = {\n"
                    "    " +
                        hex40.substr(0, 64) +
                        "\n"
                        "    " +
                        hex40.substr(64) +
                        "}\n"
                        "end\n");
}

TEST(FormTextTest, AcceptsLooseLayoutAndByteOrderMark)
{
    const String canonical = "object A: TB\n  S = 'ab'\n  V = 2\nend\n";
    // Keywords match in any case, a string may continue across line breaks around the plus sign,
    // and two properties can share a line because the value's end, not the line's end, separates
    // them.
    EXPECT_EQ(TextToBinary("\xEF\xBB\xBF"
                           "OBJECT A : TB\r\n S='a'\r\n+\r\n'b' V=\t2 END"),
              TextToBinary(canonical));
    // Raw UTF-8 in quotes and the same text as character codes agree.
    EXPECT_EQ(TextToBinary("object A: TB\n  S = 'Gr\xC3\xB6\xC3\x9F"
                           "e'\nend\n"),
              TextToBinary("object A: TB\n  S = 'Gr'#246#$DF'e'\nend\n"));
    // A UTF-16 surrogate pair written as two codes is one character.
    EXPECT_EQ(TextToBinary("object A: TB\n  S = #55357#56832\nend\n"),
              TextToBinary("object A: TB\n  S = #128512\nend\n"));
}

TEST(FormTextTest, MalformedTextNamesTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    } const cases[] = {
        {"", "OBJECT expected on line 1"},
        {"thing A: TB\nend", "OBJECT expected on line 1"},
        {"object A: TB\n  Left 10\nend", "'=' expected on line 2"},
        {"object A: TB\n  Left = ]\nend", "Invalid property value on line 2"},
        {"object A: TB\n  S = 'abc\nend", "Unterminated string on line 2"},
        {"object A: TB\n\n  S = #1114112\nend", "Invalid character code #1114112 on line 3"},
        {"object A: TB\n  S = #55357'x'\nend", "Invalid character code #55357 on line 2"},
        {"object A: TB\n  S = 'a' +\n 5\nend", "String expected on line 3"},
        {"object A: TB\n  D = {0A0}\nend", "Invalid binary value on line 2"},
        {"object A: TB\n  D = {0A\n0G}\nend", "Invalid binary value on line 3"},
        {"object A: TB\n  N = 12abc\nend", "Invalid number 12a on line 2"},
        {"object A: TB\n  N = 99999999999999999999\nend",
         "Invalid number 99999999999999999999 on line 2"},
        {"object A: TB\n  S = [a, ]\nend", "Identifier expected on line 2"},
        {"object A: TB\n  C = <\n  thing\n  end>\nend", "ITEM expected on line 3"},
        {"object A: TB\n  L = (1 2", "')' expected on line 2"},
        {"object A: TB\n  S = 'a'\n", "Identifier expected on line 3"},
        {"object A: TB\nend\nobject", "Text after the final end on line 3"},
        {"object A: TB\n  \xC3\xA4 = 1\nend", "Invalid character #195 on line 2"},
        {"object A: TB\n  S = '\xC3'\nend", "Invalid UTF-8 text in a string on line 2"},
        {"object A: TB\n  N = 1e\nend", "Invalid number 1e on line 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParserErrorOf(c.text), c.message) << c.text;

    // The thousand lists are never closed either, so the depth limit has to stop the parser before
    // it reaches the end of the text and misses a bracket.
    String deep = "object A: TB\n  L = ";
    deep += String(1000, '(');
    EXPECT_EQ(ParserErrorOf(deep), "Nesting is too deep on line 2");
}

TEST(FormTextTest, DamagedBinaryRaisesReadErrors)
{
    const String good = TextToBinary(EveryKind);
    // Cuts the stream at each length from 0 to one byte short of complete. Each cut has to raise
    // EReadError rather than return a partial text.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(BinaryToText(good.substr(0, n)), EReadError) << n;
    // Only the last character of the signature is wrong, so all four have to be compared.
    EXPECT_THROW(BinaryToText("TPF1"), EReadError);
    // Text that is no valid UTF-8 comes out with replacement characters.
    const String binary = String("TPF0\x02TB\x01"
                                 "A\x01S\x06\x02\xC3x",
                                 15) +
                          String(2, '\0');
    EXPECT_EQ(BinaryToText(binary), "object A: TB\n  S = #65533'x'\nend\n");
}

TEST(FormTextTest, TestStreamFormatLooksAtTheFirstBytes)
{
    // A byte order mark and blanks may precede the keyword, which matches in any case but has to
    // be a whole word: "objects" is unknown, and so is an empty stream.
    struct Case {
        String head;
        TStreamOriginalFormat format;
    } const cases[] = {
        {"TPF0\x02TB", sofBinary},
        {"object A: TB\nend\n", sofText},
        {"\xEF\xBB\xBF  Inherited A: TB\nend\n", sofText},
        {"objects", sofUnknown},
        {"", sofUnknown},
    };
    for (const auto& c : cases) {
        TStringStream stream(c.head);
        EXPECT_EQ(TestStreamFormat(&stream), c.format) << c.head;
        // Looking must not consume anything, so that the caller can hand the same stream on to a
        // converter.
        EXPECT_EQ(stream.GetPosition(), 0);
    }
}
