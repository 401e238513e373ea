/*
 * Checks the conversion from UTF-8 to code page 936, where a character takes one or two bytes, and
 * the search for a place to cut such text.
 */
#include "platform/rtl/CodePages.h"

#include <gtest/gtest.h>

namespace {

struct TCodePageCase {
    const char* Name;
    String Utf8;
    String Expected;
};

TEST(CodePage936Test, ConvertsCharactersAndMarksWhatItLacks)
{
    // Literals are split after \x80 and \xE9 because a following b or c would be read as another
    // hex digit.
    const TCodePageCase cases[] = {
        {"ascii stays", "Name\tQty 12", "Name\tQty 12"},
        {"two Chinese characters", "通道", "\xCD\xA8\xB5\xC0"},
        {"mixed", "C1 通道|x", "C1 \xCD\xA8\xB5\xC0|x"},
        {"character the code page lacks", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"stray continuation byte", "a\x80" "b", "a?b"},
        {"cut sequence keeps the ASCII after it", "a\xE9" "bc", "a?bc"},
        {"cut sequence at the end", "a\xE9\x80", "a?"},
        {"empty", "", ""},
    };
    for (const TCodePageCase& c : cases)
        EXPECT_EQ(Utf8ToCodePage936(c.Utf8), c.Expected) << c.Name;
}

TEST(CodePage936Test, CharBoundaryNeverSplitsATwoByteCharacter)
{
    // Characters start at 0, 1 and 3; a cut at 2 or 4 steps back, and 9 becomes the length, 5.
    const String text = "a\xCD\xA8\xB5\xC0"; // a, then two two-byte characters
    EXPECT_EQ(CodePage936CharBoundary(text, 1), 1u);
    EXPECT_EQ(CodePage936CharBoundary(text, 2), 1u);
    EXPECT_EQ(CodePage936CharBoundary(text, 3), 3u);
    EXPECT_EQ(CodePage936CharBoundary(text, 4), 3u);
    EXPECT_EQ(CodePage936CharBoundary(text, 9), 5u);
}

} // namespace
