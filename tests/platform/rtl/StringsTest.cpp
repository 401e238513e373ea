/*
 * Checks the string routines mostly with tables of inputs and expected results, and prints the
 * input of a failing row. Strings are UTF-8 bytes and indexes count bytes from 1, so many rows aim
 * at positions inside a character, at stray bytes and at indexes or counts out of range. Routines
 * with an Ansi prefix are set against their plain counterparts: the former know Unicode letters
 * and whole characters, the latter work on bytes and ASCII. One test switches the process-wide
 * default locale and has to put it back, because the locale comparisons elsewhere depend on it.
 */
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <vector>

// "中" is E4 B8 AD, "文" E6 96 87: three-byte characters, the lead/trail cases.

// An index below 1 counts as 1 and leaves the count as it is.
TEST(StringsTest, CopyClipsIndexAndCount)
{
    // Index 7 is one past the end of "abcdef" and gives nothing, as a count of 0 or less does. The
    // MaxInt rows need the count clipped to what is left, since adding index and count would
    // overflow.
    struct Case {
        const char* s;
        Integer index;
        Integer count;
        const char* expected;
    } const cases[] = {
        {"abcdef", 1, 3, "abc"},        {"abcdef", 0, 3, "abc"}, {"abcdef", -5, 2, "ab"},
        {"abcdef", 4, 100, "def"},      {"abcdef", 6, 1, "f"},   {"abcdef", 7, 1, ""},
        {"abcdef", 2, 0, ""},           {"abcdef", 2, -1, ""},   {"abcdef", MaxInt, MaxInt, ""},
        {"abcdef", 2, MaxInt, "bcdef"}, {"", 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Copy(c.s, c.index, c.count), c.expected)
            << c.s << " " << c.index << " " << c.count;
}

TEST(StringsTest, PosAndPosExAnswerZeroWhenAbsent)
{
    // The offset says where the search starts, but the answer still counts from the start of the
    // string: "a" in "abca" from 2 is at 4. An offset of 0 finds nothing, whereas Copy takes an
    // index below 1 as 1. "文" is at 4 because "中" fills bytes 1 to 3.
    struct Case {
        const char* sub;
        const char* s;
        Integer offset;
        Integer expected;
    } const cases[] = {
        {"c", "abc", 1, 3},    {"x", "abc", 1, 0},  {"", "abc", 1, 0},
        {"abcd", "abc", 1, 0}, {"a", "abca", 2, 4}, {"a", "abca", 4, 4},
        {"a", "abca", 5, 0},   {"a", "abca", 0, 0}, {"文", "中文", 1, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosEx(c.sub, c.s, c.offset), c.expected)
            << c.sub << " in " << c.s << " @" << c.offset;
    EXPECT_EQ(Pos("bc", "abcbc"), 2);
}

TEST(StringsTest, DeleteAndInsertStayInRange)
{
    // An index outside the string makes Delete do nothing, so {0, 2} leaves the string whole
    // instead of cutting from the first byte. A count that is too large cuts to the end.
    struct DeleteCase {
        Integer index;
        Integer count;
        const char* expected;
    } const deletes[] = {
        {2, 2, "adef"},   {0, 2, "abcdef"},  {7, 1, "abcdef"}, {5, 100, "abcd"},
        {2, 0, "abcdef"}, {2, -3, "abcdef"}, {1, MaxInt, ""},
    };
    for (const auto& c : deletes) {
        String s = "abcdef";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << " " << c.count;
    }
    // Insert moves a bad index to the nearest end instead: -7 puts the text in front, 99 behind.
    struct InsertCase {
        Integer index;
        const char* expected;
    } const inserts[] = {
        {1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {0, "XYabc"}, {-7, "XYabc"}, {99, "abcXY"},
    };
    for (const auto& c : inserts) {
        String s = "abc";
        Insert("XY", s, c.index);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(StringsTest, SetLengthAndStringOfChar)
{
    String s = "abc";
    SetLength(s, 5);
    // Growing fills with zero bytes. The expected value needs its explicit length 5, as a String
    // made from the bare literal would stop at the first zero.
    EXPECT_EQ(s, String("abc\0\0", 5));
    SetLength(s, 1);
    EXPECT_EQ(s, "a");
    // A negative length counts as 0.
    SetLength(s, -1);
    EXPECT_EQ(s, "");
    EXPECT_EQ(StringOfChar('-', 3), "---");
    EXPECT_EQ(StringOfChar('-', 0), "");
    EXPECT_EQ(StringOfChar('-', -2), "");
}

// Bytes of UTF-8 characters are >= 0x80: as signed chars they would pass for
// control characters and be trimmed away.
TEST(StringsTest, TrimRemovesControlsButNoUtf8Bytes)
{
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    // Not just blanks go: bytes below the space, such as 0x01, are trimmed as well.
    EXPECT_EQ(TrimRight("  x \x01"), "  x");
    EXPECT_EQ(Trim(" 中文 "), "中文");
    // C2 A0 is a no-break space, which stays, because both of its bytes lie above the ASCII blank.
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(Trim(" \t "), "");
}

TEST(StringsTest, CaseMapping)
{
    // UpperCase and LowerCase change ASCII letters and leave "é" and "É" alone; the Ansi versions
    // below map those too.
    EXPECT_EQ(UpperCase("abc_xyz é 中"), "ABC_XYZ é 中");
    EXPECT_EQ(LowerCase("ABC É"), "abc É");
    EXPECT_EQ(AnsiUpperCase("abc é ñ ω 中"), "ABC É Ñ Ω 中");
    EXPECT_EQ(AnsiLowerCase("ÀÉÎ ΣΩ"), "àéî σω");
    // One character can become two, so the result can't be assumed to have as many characters as
    // the input.
    EXPECT_EQ(AnsiUpperCase("straße"), "STRASSE");
    // Bytes that are not UTF-8 survive the round trip through Unicode.
    EXPECT_EQ(AnsiUpperCase("a\377b\344c"), "A\377B\344C");
    // B8 is a trail byte with no lead and passes through unchanged, while the valid "É" after it,
    // C3 89, still becomes "é", C3 A9.
    EXPECT_EQ(AnsiLowerCase("\xB8\xC3\x89"), "\xB8\xC3\xA9");
}

TEST(StringsTest, OrdinalComparison)
{
    // CompareStr goes by byte value: '_' is 5F and 'a' is 61, so the result is negative.
    // CompareText sees 'A', 41, and the sign turns. E4 sorts above "a" just because bytes are
    // unsigned; as a signed char it would be negative.
    struct Case {
        const char* a;
        const char* b;
        int str;
        int text;
    } const cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0}, {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1}, {"_", "a", -1, 1}, // letters compare as upper case: 'A' < '_'
        {"\xE4", "a", 1, 1},                      // unsigned bytes
        {"é", "É", 1, 1},                         // only ASCII letters fold
    };
    // Reduces a result to -1, 0 or 1, so the tests fix its sign and not its size.
    const auto sign = [](Integer v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(CompareStr(c.a, c.b)), c.str) << c.a << " / " << c.b;
        EXPECT_EQ(sign(CompareText(c.a, c.b)), c.text) << c.a << " / " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.text == 0) << c.a << " / " << c.b;
    }
}

TEST(StringsTest, LocaleComparisonIsLinguistic)
{
    // By byte value 'B', 42, would come before 'a', 61; the locale's order puts the letters in
    // alphabetical sequence first.
    EXPECT_LT(AnsiCompareStr("a", "B"), 0);
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    EXPECT_TRUE(AnsiSameText("Ärger", "äRGER"));
    EXPECT_FALSE(AnsiSameText("Arger", "Ärger"));
    EXPECT_TRUE(AnsiSameStr("中文", "中文"));
    EXPECT_FALSE(AnsiSameStr("a", "A"));
}

// AnsiSameText is AnsiCompareText's 0 read quickly; it must stay that in
// locales where ASCII letters of another case are other letters.
TEST(StringsTest, AnsiSameTextAnswersAsAnsiCompareTextsZero)
{
    // The last column is the answer in the C locale. The rows pick texts that a quick ASCII path
    // could get wrong: E2 84 AA is the Kelvin sign, which folds to "k", and "e" with a combining
    // accent must differ from the composed "é". The literal with "ß" is split before its "e",
    // which would otherwise be read as another hex digit of the escape.
    struct Case {
        const char* A;
        const char* B;
        bool SameInEnglish;
    } const cases[] = {
        {"", "", true},          {"abc", "ABC", true},       {"Key 12", "kEY 12", true},
        {"abc", "abd", false},   {"abc", "ab", false},       {"ab", "abc", false},
        {"a-b", "ab", false},    {"a\x01", "a", false},     {"i", "I", true},
        {"aa", "aA", true},      {"Ärger", "äRGER", true},   {"Arger", "Ärger", false},
        {"K", "\xE2\x84\xAA", true}, {"stra\xC3\x9F" "e", "STRASSE", false},
        {"\xFF", "\xFE", false}, {"\xFF", "\xFF", true},    {"e\xCC\x81", "\xC3\xA9", false},
        {"abc\xC3\xA9", "ABC\xC3\x89", true}, {"ab", "AB\xC3\xA9", false},
        {"ab\xC3\xA9", "xb\xC3\xA9", false},
    };
    // A default-constructed QLocale copies the current default, so this keeps the old one for the
    // end of the test.
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::Turkish),
                                  QLocale(QLocale::Danish), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            EXPECT_EQ(AnsiSameText(c.A, c.B), AnsiCompareText(c.A, c.B) == 0)
                << locale.name().toStdString() << ": " << c.A << " / " << c.B;
            // Fixed answers hold for the C locale alone: Turkish pairs "i" with a dotted capital,
            // so "i" and "I" may differ there. Elsewhere the test asks just that both functions
            // agree.
            if (locale.language() == QLocale::C) {
                EXPECT_EQ(AnsiSameText(c.A, c.B), c.SameInEnglish) << c.A << " / " << c.B;
            }
        }
    }
    // Reached even after failures, since EXPECT doesn't leave the function. An ASSERT added above
    // would skip it and leave later tests in another locale.
    QLocale::setDefault(saved);
}

// Sorted lists and their binary search need a strict total order whose 0 is
// equality: antisymmetric and transitive over texts the collation calls equal
// (composed and decomposed é, broken bytes).
TEST(StringsTest, LocaleComparisonIsATotalOrder)
{
    const std::vector<String> texts = {
        "",   "a",    "A",    "b",    "B",     "ab", "aB", "é", "e\xCC\x81", "É",     "中",
        "文", "中文", "\xFF", "\xFE", "a\xFF", "1",  "-",  "_", "Ärger",     "ärger",
    };
    for (bool ignoreCase : {false, true}) {
        const auto compare = [ignoreCase](const String& a, const String& b) {
            return ignoreCase ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
        };
        for (const String& a : texts) {
            for (const String& b : texts) {
                const Integer ab = compare(a, b);
                // Swapping the arguments must flip the sign. Signs are compared because the size
                // of a result carries no promise.
                EXPECT_EQ((ab > 0) - (ab < 0), -((compare(b, a) > 0) - (compare(b, a) < 0)))
                    << a << " / " << b;
                // With case counting, 0 must mean identical bytes. This can't be asked when case
                // is ignored, as "a" and "A" then rightly give 0.
                if (!ignoreCase) {
                    EXPECT_EQ(ab == 0, a == b) << a << " / " << b;
                }
                for (const String& c : texts) {
                    // If a is not after b and b is not after c, a must not be after c. One triple
                    // breaking this could send a binary search into the wrong half.
                    if (ab <= 0 && compare(b, c) <= 0) {
                        EXPECT_LE(compare(a, c), 0) << a << " / " << b << " / " << c;
                    }
                }
            }
        }
    }
    // Neither byte is valid UTF-8. If both were turned into the same replacement character before
    // comparing, two different strings would pass for one.
    EXPECT_NE(AnsiCompareText("\xFF", "\xFE"), 0);
    EXPECT_NE(AnsiCompareText("é", "e\xCC\x81"), 0);
}

TEST(StringsTest, AnsiStringCompareWithLengthLimit)
{
    // The third argument limits the length and the last ignores case. 0 means no limit, and so
    // does the -1 used further down.
    EXPECT_EQ(AnsiStringCompare(String("abc"), String("ABC"), 0, true), 0);
    const Integer caseSensitive = AnsiStringCompare(String("abc"), String("ABC"), 0, false);
    // Which case sorts first is up to the locale, so either sign is accepted, but not 0.
    EXPECT_TRUE(caseSensitive == -1 || caseSensitive == 1);
    EXPECT_EQ(AnsiStringCompare(String("abcdef"), String("abcxyz"), 3, false), 0);
    // The fourth characters decide: "d" comes before "x". With limit 3 both sides are "abc" and
    // equal.
    EXPECT_EQ(AnsiStringCompare(String("abcdef"), String("abcxyz"), 4, false), -1);
    EXPECT_EQ(AnsiStringCompare(String("b"), String("a"), -1, false), 1);
    // A limit inside a character takes the whole character.
    EXPECT_EQ(AnsiStringCompare(String("中文"), String("中国"), 3, false), 0);
    // "中" takes bytes 1 to 3, so limit 4 reaches into the second character, which then counts in
    // full: "文" against "国".
    EXPECT_NE(AnsiStringCompare(String("中文"), String("中国"), 4, false), 0);
    // A null on either side is reported as -2, apart from the ordinary results -1, 0 and 1, so
    // callers must not read every negative value as less.
    EXPECT_EQ(AnsiStringCompare("abc", nullptr, 0, false), -2);
    EXPECT_EQ(AnsiStringCompare(nullptr, "abc", 0, true), -2);

    EXPECT_EQ(WideStringCompare(u"abc", u"ABC", 0, true), 0);
    EXPECT_EQ(WideStringCompare(u"abcdef", u"abcxyz", 3, true), 0);
    EXPECT_EQ(WideStringCompare(u"b", u"a", 0, false), 1);
    // U+1F600 and U+1F601 share their high surrogate.
    EXPECT_NE(WideStringCompare(u"\U0001F600", u"\U0001F601", 1, false), 0);
}

TEST(StringsTest, AnsiPosMatchesWholeCharactersOnly)
{
    EXPECT_EQ(AnsiPos("文", "中文"), 4);
    EXPECT_EQ(AnsiPos("b", "abc"), 2);
    EXPECT_EQ(AnsiPos("", "abc"), 0);
    EXPECT_EQ(Pos("\xB8\xAD", "中"), 2);
    EXPECT_EQ(AnsiPos("\xB8\xAD", "中"), 0); // the tail of 中
    EXPECT_EQ(AnsiPos("\xE4\xB8", "中"), 0); // its head
    // The bytes B8 AD occur twice: as the tail of "中", which is passed over, and on their own at
    // 4, where they are stray bytes and do match.
    EXPECT_EQ(AnsiPos("\xB8\xAD", "中\xB8\xAD"), 4);
}

TEST(StringsTest, StringReplace)
{
    const TReplaceFlags all{rfReplaceAll};
    const TReplaceFlags allIgnoreCase{rfReplaceAll, rfIgnoreCase};
    // The search runs left to right and continues behind each match: in "aaa" the first "aa"
    // becomes "b" and the single "a" left over stays. Without rfReplaceAll it stops after the
    // first match, and an empty pattern changes nothing.
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        TReplaceFlags flags;
        const char* expected;
    } const cases[] = {
        {"a-b-c", "-", "+", {}, "a+b-c"},
        {"a-b-c", "-", "+", all, "a+b+c"},
        {"a-b-c", "-", "", all, "abc"},
        {"a-b-c", "", "+", all, "a-b-c"},
        {"a-b-c", "x", "+", all, "a-b-c"},
        {"aa", "a", "aa", all, "aaaa"}, // the replacement is not searched again
        {"aaa", "aa", "b", all, "ba"},
        {"Hello HELLO hello", "hello", "x", {rfIgnoreCase}, "x HELLO hello"},
        {"Hello HELLO hello", "hello", "x", allIgnoreCase, "x x x"},
        {"Hello HELLO hello", "hello", "x", all, "Hello HELLO x"},
        {"ÄÖ äö Äö", "äö", "-", allIgnoreCase, "- - -"},
        {"中文中文", "文", "国", all, "中国中国"},
        {"中", "\xB8\xAD", "x", all, "中"}, // never inside a character
        {"a\377b\377", "\377", "?", all, "a?b?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s << " / " << c.from;
}

TEST(StringsTest, QuotedStrDoublesQuotes)
{
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("a\"b\"", '"'), "\"a\"\"b\"\"\"");
    EXPECT_EQ(AnsiQuotedStr("中'文", '\''), "'中''文'");
}

TEST(StringsTest, AnsiExtractQuotedStr)
{
    // The call returns the unquoted text and moves the pointer behind the closing quote. In ''''
    // the first quote opens, the next two stand for one and the last closes.
    struct Case {
        const char* text;
        const char* expected;
        const char* rest;
    } const cases[] = {
        {"'abc' rest", "abc", " rest"},
        {"'it''s'x", "it's", "x"},
        {"''", "", ""},
        {"''''", "'", ""},
        {"'中''文'", "中'文", ""},
        {"abc", "", "abc"}, // not quoted: the pointer stays
        {"", "", ""},
        // Unterminated: everything to the end, the last character included.
        {"'abc", "abc", ""},
        {"'a", "a", ""},
        {"'", "", ""},
        {"'ab''c", "ab'c", ""},
    };
    for (const auto& c : cases) {
        // The function moves this pointer, so it works on a copy and leaves the table's own
        // pointer alone.
        const char* p = c.text;
        EXPECT_EQ(AnsiExtractQuotedStr(p, '\''), c.expected) << c.text;
        EXPECT_STREQ(p, c.rest) << c.text;
    }
    const char* none = nullptr;
    EXPECT_EQ(AnsiExtractQuotedStr(none, '\''), "");
    EXPECT_EQ(none, nullptr);
}

TEST(StringsTest, AnsiDequotedStr)
{
    // Unlike AnsiExtractQuotedStr, text without a closing quote comes back whole, opening quote
    // included. Whatever follows the closing quote is dropped: 'abc'def gives abc.
    struct Case {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"'abc'", "abc"}, {"'a''b'", "a'b"},   {"''", ""}, {"abc", "abc"},
        {"'abc", "'abc"}, {"'abc'def", "abc"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiDequotedStr(c.text, '\''), c.expected) << c.text;
}

TEST(StringsTest, HexToBinStopsAtTheFirstNonDigit)
{
    // The result counts bytes, not digits, and stops at the buffer size or at the first pair that
    // isn't two hex digits. "0A1f" into one byte therefore gives 1.
    struct Case {
        const char* text;
        Integer bufSize;
        Integer converted;
        std::vector<Byte> bytes;
    } const cases[] = {
        {"0A1f", 2, 2, {0x0A, 0x1F}},
        {"0A--", 2, 1, {0x0A}},
        {"0A1f", 1, 1, {0x0A}},
        {"0A1", 2, 1, {0x0A}}, // an odd last digit is ignored
        {"0A", 4, 1, {0x0A}},  // the terminating zero stops it
        {"0:", 1, 0, {}},      // between '9' and 'A': not a digit
        {"G0", 1, 0, {}},
        {"ff", 0, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<Byte> buffer(4, 0xEE);
        EXPECT_EQ(HexToBin(c.text, buffer.data(), c.bufSize), c.converted) << c.text;
        EXPECT_EQ(std::vector<Byte>(buffer.begin(), buffer.begin() + c.converted), c.bytes)
            << c.text;
        // The filler behind the last converted byte must be untouched. The buffer always has four
        // bytes and no row converts more than two, so this index stays inside it.
        EXPECT_EQ(buffer[c.converted], 0xEE) << c.text;
    }
    Byte out[2] = {};
    // The view ends after "0A1", though an "f" follows in memory. Reading on to it would give 2.
    EXPECT_EQ(HexToBin(std::string_view("0A1f", 3), out, 2), 1);
}

TEST(StringsTest, BinToHexWritesUpperCasePairs)
{
    const Byte bytes[] = {0x0A, 0xFF, 0x00};
    EXPECT_EQ(BinToHex(bytes, 2), "0AFF");
    EXPECT_EQ(BinToHex(bytes, 3), "0AFF00");
    EXPECT_EQ(BinToHex(bytes, 0), "");
    char text[5] = "....";
    BinToHex(bytes, text, 1);
    // One byte writes exactly two digits and no terminating zero, so the dots remain and the
    // string still ends at the array's own zero.
    EXPECT_STREQ(text, "0A..");
}

TEST(StringsTest, ByteTypeOfUtf8Sequences)
{
    const TMbcsByteType S = mbSingleByte, L = mbLeadByte, T = mbTrailByte;
    // Bytes that don't form a valid character each count as single, a would-be lead byte included.
    // ED A0 80 would be U+D800, a surrogate, and F4 90 80 80 lies past U+10FFFF, so neither has a
    // lead or trail byte.
    struct Case {
        const char* name;
        String s;
        std::vector<TMbcsByteType> types;
    } const cases[] = {
        {"mixed", "a中b", {S, L, T, T, S}},
        {"two characters", "中文", {L, T, T, L, T, T}},
        {"four bytes", "\xF0\x9F\x98\x80!", {L, T, T, T, S}},
        {"two bytes", "\xC3\xA9", {L, T}},
        {"cut short", "\344\270a", {S, S, S}},
        {"stray trail", "\270a\255", {S, S, S}},
        {"overlong", "\xC0\xAF", {S, S}},
        {"surrogate", "\xED\xA0\x80", {S, S, S}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {S, S, S, S}},
    };
    for (const auto& c : cases) {
        // Must be fatal: the loop below indexes the string by the number of types, so a wrong row
        // could run past its end.
        ASSERT_EQ(c.s.size(), c.types.size()) << c.name;
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            // ByteType counts from 1 and StrByteType from 0, so both calls ask about the same
            // byte.
            EXPECT_EQ(ByteType(c.s, Integer(i) + 1), c.types[i]) << c.name << " @" << i + 1;
            EXPECT_EQ(StrByteType(c.s.c_str(), Cardinal(i)), c.types[i]) << c.name << " @" << i;
        }
        // An index in front of or behind the string answers single byte and is not an error.
        EXPECT_EQ(ByteType(c.s, 0), S) << c.name;
        EXPECT_EQ(ByteType(c.s, Length(c.s) + 1), S) << c.name;
    }
    EXPECT_TRUE(IsLeadChar('\xE4'));
    // C2 is the lowest lead byte of a valid two-byte character; C0 could start only overlong
    // forms, and F5 only values past U+10FFFF.
    EXPECT_TRUE(IsLeadChar('\xC2'));
    EXPECT_FALSE(IsLeadChar('a'));
    EXPECT_FALSE(IsLeadChar('\xB8'));
    EXPECT_FALSE(IsLeadChar('\xC0'));
    EXPECT_FALSE(IsLeadChar('\xF5'));
}

TEST(StringsTest, CharacterSteps)
{
    const String s = "a中\xFF文"; // a, 中 at 2, a stray byte at 5, 文 at 6
    std::vector<Integer> starts;
    // The loop ends only if each step moves forward, so a stray byte has to count as a character
    // one byte long.
    for (Integer i = 1; i <= Length(s); i = NextCharIndex(s, i))
        starts.push_back(i);
    EXPECT_EQ(starts, (std::vector<Integer>{1, 2, 5, 6}));

    // Length is what remains of the character from the index on, so index 3, the middle of "中",
    // has 2 left and its start at 2. Indexes 0 and 9 are outside the eight bytes; they answer
    // length 1 and themselves as start.
    struct Case {
        Integer index;
        Integer length;
        Integer start;
    } const cases[] = {
        {1, 1, 1}, {2, 3, 2}, {3, 2, 2}, {4, 1, 2}, {5, 1, 5},
        {6, 3, 6}, {8, 1, 6}, {0, 1, 0}, {9, 1, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharLength(s, c.index), c.length) << c.index;
        EXPECT_EQ(CharStartIndex(s, c.index), c.start) << c.index;
    }
}

TEST(StringsTest, EditUnitsAndBytes)
{
    // In UTF-16 units this is 1 + 1 + 1 + 2 + 1 = 6, in bytes 1 + 3 + 1 + 4 + 1 = 10. The literal
    // is split so that the "b" isn't taken as a hex digit of the escape before it.
    const String s = "a中\xFF\xF0\x9F\x98\x80" "b"; // a, 中, a stray byte, 😀 (two units), b
    EXPECT_EQ(Utf16Length(s), 6);
    EXPECT_EQ(Utf16Length(""), 0);
    // Units that end inside the surrogate pair round down to the start of that character: 4 units
    // give 5 bytes, as 3 do, and 5 give 9. Counts past the end or below 0 are clipped to 10 and 0.
    struct Case {
        Integer units;
        Integer bytes;
    } const cases[] = {
        {0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 5} /* inside the pair */, {5, 9}, {6, 10},
        {99, 10}, {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16UnitsToBytes(s, c.units), c.bytes) << c.units;
}

TEST(StringsTest, BackspaceRemovesTheWholeLastCharacter)
{
    String s = "ab中";
    // The last byte is at 5 and its character starts at 3, so cutting from 3 removes all of "中".
    // MaxInt means up to the end, which Delete clips. The second round starts from length 2, where
    // "b" is its own start.
    Delete(s, CharStartIndex(s, Length(s)), MaxInt);
    EXPECT_EQ(s, "ab");
    Delete(s, CharStartIndex(s, Length(s)), MaxInt);
    EXPECT_EQ(s, "a");
}
