// Line layout of DrawText, measured with a fixed advance so that the rules
// (prefixes, breaks, wrapping, tabs, ellipses) are checked exactly.

#include "platform/graphics/GdiTextLayout_p.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 5 units a character, 10 an ideograph.
class TFixedMeasure : public TTextRunMeasure {
public:
    // Counts UTF-16 units: "aaa bbb" is 7 * 5 = 35 and "中文" is 20. The full-width comma lies above
    // 0x3000 as well and counts 10.
    Integer RunWidth(std::u16string_view run) const override
    {
        Integer width = 0;
        for (char16_t c : run)
            width += c >= 0x3000 ? 10 : 5;
        return width;
    }
};

// Reduces a layout to its texts, so that a case can be compared with a plain list of lines.
std::vector<std::u16string> LayoutLines(const TDrawTextLayout& layout)
{
    std::vector<std::u16string> lines;
    for (const TDrawTextLine& line : layout.Lines)
        lines.push_back(line.Text);
    return lines;
}

// The temporary measure lives until the call has returned, which is long enough because the layout
// is complete by then.
TDrawTextLayout LayoutOf(std::u16string_view text, TDrawTextOptions options)
{
    return LayoutDrawText(text, options, TFixedMeasure());
}

TEST(GdiTextLayout, AcceleratorPrefixes)
{
    struct {
        const char* Name;
        std::u16string_view Text;
        std::u16string_view Shown;
        // Position of the accelerator in the stripped text, or -1 for none. In "A&&&B" the first
        // pair becomes one "&" and the third marks "B", which is at index 2 of "A&B".
        Integer Index;
    } const cases[] = {
        {"first", u"&File", u"File", 0},       {"double", u"Save && Exit", u"Save & Exit", -1},
        {"after double", u"A&&&B", u"A&B", 2}, {"trailing", u"abc&", u"abc", -1},
        {"last wins", u"&a&b", u"ab", 1},
    };
    for (const auto& c : cases) {
        // No case expects -2, so a call that leaves the index unset is noticed.
        Integer index = -2;
        EXPECT_EQ(StripAcceleratorPrefixes(c.Text, index), c.Shown) << c.Name;
        EXPECT_EQ(index, c.Index) << c.Name;
    }

    TDrawTextOptions options;
    options.Prefix = TPrefixMode::None;
    EXPECT_EQ(LayoutOf(u"&File", options).Lines.at(0).Text, u"&File");
    // Hide still removes the ampersand but reports no index, so there is nothing to underline.
    options.Prefix = TPrefixMode::Hide;
    const TDrawTextLayout hidden = LayoutOf(u"&File", options);
    EXPECT_EQ(hidden.Lines.at(0).Text, u"File");
    EXPECT_EQ(hidden.Lines.at(0).PrefixIndex, -1);
}

TEST(GdiTextLayout, LineBreaks)
{
    TDrawTextOptions options;
    // "\r\n" is one break, and a lone "\n" or "\r" is one too.
    EXPECT_EQ(LayoutLines(LayoutOf(u"a\r\nb\nc\rd", options)),
              (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
    // A break at the end starts an empty last line, as two breaks do between lines.
    EXPECT_EQ(LayoutOf(u"a\n", options).Lines.size(), 2u);
    EXPECT_EQ(LayoutOf(u"a\n\nb", options).Lines.size(), 3u);
    // Empty text still has one line, an empty one.
    EXPECT_EQ(LayoutOf(u"", options).Lines.size(), 1u);

    // In single-line mode the breaks vanish without leaving a blank: "ab", not "a b".
    options.SingleLine = true;
    EXPECT_EQ(LayoutLines(LayoutOf(u"a\r\nb", options)), (std::vector<std::u16string>{u"ab"}));
}

TEST(GdiTextLayout, WordBreak)
{
    struct {
        const char* Name;
        std::u16string_view Text;
        // The width may be filled exactly: "aaa bbb" needs 35 and fits in 35. Only an edit control
        // splits a word: at 20 units ten letters become 4, 4 and 2, and "bb" moves on because "aa
        // bb" needs 25. In "no comma first" the third sign would start a line with the comma, so
        // the ideograph before it moves down too.
        Integer Width;
        bool EditControl;
        std::vector<std::u16string> Lines;
    } const cases[] = {
        {"two words fit", u"aaa bbb ccc", 35, false, {u"aaa bbb", u"ccc"}},
        {"one a line", u"aaa bbb ccc", 20, false, {u"aaa", u"bbb", u"ccc"}},
        {"blanks swallowed", u"aa    bb", 10, false, {u"aa", u"bb"}},
        {"leading blanks kept", u"  aa bb", 20, false, {u"  aa", u"bb"}},
        {"long word whole", u"aaaaaaaaaa bb", 20, false, {u"aaaaaaaaaa", u"bb"}},
        {"long word broken", u"aaaaaaaaaa bb", 20, true, {u"aaaa", u"aaaa", u"aa", u"bb"}},
        {"no room", u"ab cd", 0, false, {u"ab", u"cd"}},
        {"ideographs", u"中文字体", 25, false, {u"中文", u"字体"}},
        {"no comma first", u"中文，字体", 25, false, {u"中", u"文，", u"字体"}},
        {"paragraphs", u"aa bb\ncc", 100, false, {u"aa bb", u"cc"}},
    };
    for (const auto& c : cases) {
        TDrawTextOptions options;
        options.WordBreak = true;
        options.Width = c.Width;
        options.EditControl = c.EditControl;
        EXPECT_EQ(LayoutLines(LayoutOf(c.Text, options)), c.Lines) << c.Name;
    }
}

TEST(GdiTextLayout, TabsExpandToStops)
{
    TDrawTextOptions options;
    options.ExpandTabs = true;
    options.TabWidth = 40;
    // Kept in a variable because line refers into it.
    const TDrawTextLayout layout = LayoutOf(u"a\tbb\t\tc", options);
    const TDrawTextLine& line = layout.Lines.at(0);
    // Two tabs in a row leave no empty segment between them, so there are three segments for three
    // tabs.
    ASSERT_EQ(line.Segments.size(), 3u);
    EXPECT_EQ(line.Segments[0].X, 0);
    EXPECT_EQ(line.Segments[1].X, 40);
    EXPECT_EQ(line.Segments[1].Length, 2);
    // "bb" ends at 50; the first tab goes to 80 and the second to 120. "c" adds 5, which gives the
    // width of 125.
    EXPECT_EQ(line.Segments[2].X, 120);
    EXPECT_EQ(line.Width, 125);

    options.ExpandTabs = false; // a tab is then a blank
    EXPECT_EQ(LayoutOf(u"a\tb", options).Lines.at(0).Text, u"a b");
}

TEST(GdiTextLayout, Ellipses)
{
    struct {
        const char* Name;
        std::u16string_view Text;
        TEllipsisMode Mode;
        // "..." takes 15 units, so a width of 30 leaves three letters. With no room even for the
        // dots they are still shown whole. The path mode keeps the last separator and the file
        // name and cuts the folders: "c:\\d...\\file.txt" is 16 characters, exactly 80. If the
        // name itself is too long, it is cut as well.
        Integer Width;
        std::u16string_view Shown;
    } const cases[] = {
        {"end fits", u"abcdef", TEllipsisMode::End, 30, u"abcdef"},
        {"end cut", u"abcdefghij", TEllipsisMode::End, 30, u"abc..."},
        {"end no room", u"abcdefghij", TEllipsisMode::End, 10, u"..."},
        {"path keeps file", u"c:\\dir\\sub\\file.txt", TEllipsisMode::Path, 80,
         u"c:\\d...\\file.txt"},
        {"path slash", u"/usr/share/fonts/a.ttf", TEllipsisMode::Path, 60, u"/us.../a.ttf"},
        {"path file too long", u"c:\\averyverylongname", TEllipsisMode::Path, 50, u"...\\ave..."},
        {"path without folder", u"abcdefghij", TEllipsisMode::Path, 30, u"abc..."},
    };
    for (const auto& c : cases) {
        TDrawTextOptions options;
        options.Ellipsis = c.Mode;
        options.Width = c.Width;
        const TDrawTextLayout layout = LayoutOf(c.Text, options);
        EXPECT_EQ(layout.Lines.at(0).Text, c.Shown) << c.Name;
    }

    // The accelerator of a character that was cut away is not underlined.
    TDrawTextOptions options;
    options.Ellipsis = TEllipsisMode::End;
    options.Width = 30;
    // Both texts are 40 units without the ampersand and are cut to "abc...". The "h" at index 7 is
    // gone, so its mark goes too; the "b" at index 1 is still visible and keeps it.
    EXPECT_EQ(LayoutOf(u"abcdefg&h", options).Lines.at(0).PrefixIndex, -1);
    EXPECT_EQ(LayoutOf(u"a&bcdefgh", options).Lines.at(0).PrefixIndex, 1);
}

TEST(GdiTextLayout, EditControlDropsPartialLastLine)
{
    TDrawTextOptions options;
    options.WordBreak = true;
    options.EditControl = true;
    options.Width = 40;
    // Five words at two to a line need three lines, so the third is dropped.
    options.MaxLines = 2;
    EXPECT_EQ(LayoutLines(LayoutOf(u"aaa bbb ccc ddd eee", options)),
              (std::vector<std::u16string>{u"aaa bbb", u"ccc ddd"}));
    // With an end ellipsis the last line shown says that text follows.
    options.Ellipsis = TEllipsisMode::End;
    // "ccc d..." is 8 characters and fills the 40 units; the dots replace the end of a line that
    // would have fitted by itself.
    EXPECT_EQ(LayoutLines(LayoutOf(u"aaa bbb ccc ddd eee", options)),
              (std::vector<std::u16string>{u"aaa bbb", u"ccc d..."}));
}

} // namespace
