// DrawText and DrawTextEx on a DC: measuring (DT_CALCRECT) with wrapping and
// margins, placement in the rectangle, ellipses, accelerator prefixes, tabs
// and clipping. The line rules themselves are tested in GdiTextLayoutTest.

#include "GdiTextTestSupport.h"

#include <cstring>
#include <string>

namespace {

// Checks DrawText and DrawTextEx in two ways: by the rectangle and return value when measuring,
// and by the pixels when drawing. Expected sizes come from Width and LineHeight, which ask the
// same DC for its font's figures, so no pixel size of the font is written down. Placement tests
// draw the expected text with TextOut on a second surface of the same size and font and compare
// the images. Googletest builds a new fixture for each test, so ink on Surface does not pass from
// one to the next.
class GdiDrawText : public ::testing::Test {
protected:
    // The font has to be selected before any helper runs, because Width and LineHeight measure
    // whatever font the DC holds.
    GdiDrawText() : Surface(240, 120) { Surface.UseFont("Arial", -14); }

    HDC DC() const { return Surface.DC(); }
    // Measures the string as it stands: an ampersand counts as a character, which
    // AcceleratorPrefix relies on to tell "Save" from "&Save".
    int Width(const std::string& Text) const
    {
        SIZE size;
        GetTextExtentPoint32(DC(), Text.c_str(), int(Text.size()), &size);
        return size.cx;
    }
    int LineHeight() const
    {
        TEXTMETRIC tm;
        GetTextMetrics(DC(), &tm);
        return tm.tmHeight;
    }

    TTextSurface Surface;
};

TEST_F(GdiDrawText, CalcRectSingleLine)
{
    // One pixel wide and without height, so the right and bottom found afterwards must come from
    // the measurement.
    RECT rect = {5, 7, 6, 7};
    const int height = DrawText(DC(), "Hello", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(height, LineHeight());
    EXPECT_EQ(rect.Left, 5);
    EXPECT_EQ(rect.Top, 7);
    EXPECT_EQ(rect.Right, 5 + Width("Hello"));
    EXPECT_EQ(rect.Bottom, 7 + LineHeight());
    EXPECT_TRUE(Surface.InkBounds().isEmpty()); // measuring draws nothing

    // Empty text gives height 0 and pulls the right and bottom edges back from 50 to the left and
    // top.
    RECT empty = {0, 0, 50, 50};
    EXPECT_EQ(DrawText(DC(), "", -1, &empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty.Right, 0);
    EXPECT_EQ(empty.Bottom, 0);
}

TEST_F(GdiDrawText, CalcRectWrapsWordsAndAddsMargins)
{
    const std::string text = "alpha beta gamma delta";
    const int widest = std::max(Width("alpha beta"), Width("gamma delta"));
    // Both lines fit with at least two pixels to spare, but a third word does not.
    const int room = widest + 2; // two words a line
    struct {
        const char* Name;
        int Left, Right;
    } const margins[] = {{"none", 0, 0}, {"positive", 5, 7}, {"negative", -3, -4}};
    for (const auto& m : margins) {
        DRAWTEXTPARAMS params;
        params.iLeftMargin = m.Left;
        params.iRightMargin = m.Right;
        // The rectangle grows by both margins, so the room left for text is the same in each case
        // and the text still wraps into two lines. With -3 and -4 the rectangle is 7 narrower than
        // the room.
        RECT rect = {10, 0, 10 + m.Left + room + m.Right, 0};
        // DrawTextEx takes a writable buffer, so each case gets its own copy.
        std::string copy = text;
        const int height =
            DrawTextEx(DC(), copy.data(), -1, &rect, DT_CALCRECT | DT_WORDBREAK, &params);
        EXPECT_EQ(height, 2 * LineHeight()) << m.Name;
        EXPECT_EQ(rect.Bottom, 2 * LineHeight()) << m.Name;
        // The right edge shrinks to the widest line plus the margins, 2 less than was passed in.
        EXPECT_EQ(rect.Right, 10 + m.Left + widest + m.Right) << m.Name;
        // The count covers the whole text, 22 bytes, including the blank at which the line was
        // broken.
        EXPECT_EQ(params.uiLengthDrawn, UINT(text.size())) << m.Name;
    }

    // A word longer than the line widens the rectangle.
    RECT narrow = {0, 0, 10, 0};
    DrawText(DC(), "extraordinary", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(narrow.Right, Width("extraordinary"));

    // Line breaks, and a tab that goes to the next stop of eight average widths.
    RECT lines = {0, 0, 200, 0};
    // "\r\n" is a single break, which makes three lines and not four.
    EXPECT_EQ(DrawText(DC(), "a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * LineHeight());
    TEXTMETRIC tm;
    GetTextMetrics(DC(), &tm);
    RECT tab = {0, 0, 200, 0};
    DrawText(DC(), "a\tb", -1, &tab, DT_CALCRECT | DT_EXPANDTABS);
    // "a" ends before the first stop, so "b" starts exactly eight average widths from the left.
    EXPECT_EQ(tab.Right, 8 * tm.tmAveCharWidth + Width("b"));
}

TEST_F(GdiDrawText, PlacesLinesInTheRectangle)
{
    const RECT rect = {20, 10, 220, 110};
    struct {
        const char* Name;
        UINT Format;
        int X, Y; // expected top-left of the text's cell
    } cases[] = {
        {"left top", DT_LEFT | DT_SINGLELINE, 20, 10},
        {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 220 - Width("Hxy"),
         110 - LineHeight()},
        {"centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (200 - Width("Hxy")) / 2,
         10 + (100 - LineHeight()) / 2},
    };
    // Each case has fresh surfaces, since whole images are compared and ink from an earlier case
    // would show.
    for (const auto& c : cases) {
        TTextSurface drawn(240, 120);
        drawn.UseFont("Arial", -14);
        RECT r = rect;
        const int result = DrawText(drawn.DC(), "Hxy", -1, &r, c.Format);
        // The result runs from the top of the rectangle, not of the text: for "right bottom" it is
        // the full 100, for "left top" just one line height.
        EXPECT_EQ(result, c.Y - rect.Top + LineHeight()) << c.Name; // to the bottom of the text
        TTextSurface expected(240, 120);
        expected.UseFont("Arial", -14);
        TextOut(expected.DC(), c.X, c.Y, "Hxy", 3);
        EXPECT_EQ(drawn.Image(), expected.Image()) << c.Name;
    }
}

TEST_F(GdiDrawText, MarginsMoveTheText)
{
    DRAWTEXTPARAMS params;
    params.iLeftMargin = 12;
    RECT rect = {10, 10, 200, 40};
    char text[] = "Hxy";
    DrawTextEx(DC(), text, -1, &rect, DT_LEFT | DT_SINGLELINE, &params);
    TTextSurface expected(240, 120);
    expected.UseFont("Arial", -14);
    // 10 for the rectangle's left edge plus the margin of 12.
    TextOut(expected.DC(), 22, 10, "Hxy", 3);
    EXPECT_EQ(Surface.Image(), expected.Image());
}

// The ellipsis is checked against the string it should become, drawn plainly.
TEST_F(GdiDrawText, Ellipses)
{
    struct {
        const char* Name;
        const char* Text;
        UINT Format;
        std::string Head, Tail; // shown: the longest head that fits, "...", the tail
    } const cases[] = {
        {"end", "The quick brown fox jumps", DT_END_ELLIPSIS, "The quick brown fox jumps", ""},
        {"path", "/home/operator/records/probe-7.db", DT_PATH_ELLIPSIS, "/home/operator/records",
         "/probe-7.db"},
    };
    for (const auto& c : cases) {
        // Sized from a shortened string, so both texts are too long for it and have to be cut.
        const int room = Width("The quick bro...");
        std::string shown;
        // Tries heads from the longest down, so the first that fits is the longest. In the path
        // case the tail stays whole and only the folder part shrinks. The test for k == 0 must
        // come before the decrement, as the unsigned counter would wrap.
        for (std::size_t k = c.Head.size();; --k) {
            shown = c.Head.substr(0, k) + "..." + c.Tail;
            if (Width(shown) <= room || k == 0)
                break;
        }
        TTextSurface drawn(240, 30);
        drawn.UseFont("Arial", -14);
        RECT rect = {0, 0, room, 30};
        DrawText(drawn.DC(), c.Text, -1, &rect, c.Format | DT_SINGLELINE | DT_NOPREFIX);
        TTextSurface expected(240, 30);
        expected.UseFont("Arial", -14);
        TextOut(expected.DC(), 0, 0, shown.c_str(), int(shown.size()));
        EXPECT_EQ(drawn.Image(), expected.Image()) << c.Name << ": " << shown;

        // Measuring ignores the ellipsis: a caller learns the text's full width.
        RECT measure = {0, 0, room, 0};
        DrawText(DC(), c.Text, -1, &measure, c.Format | DT_CALCRECT | DT_SINGLELINE);
        EXPECT_EQ(measure.Right, Width(c.Text)) << c.Name;
    }
}

TEST_F(GdiDrawText, AcceleratorPrefix)
{
    RECT measure = {0, 0, 0, 0};
    DrawText(DC(), "&Save", -1, &measure, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(measure.Right, Width("Save"));
    // The call above wrote its result into the rectangle, so it is reset before the second
    // measurement.
    measure = {0, 0, 0, 0};
    DrawText(DC(), "&Save", -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(measure.Right, Width("&Save"));

    // Returns the ink in one row below the baseline. No letter of "Save" descends that far, so
    // what is found there is the underline.
    const auto underlineRow = [this](UINT Format) {
        TTextSurface surface(100, 30);
        surface.UseFont("Arial", -14);
        RECT rect = {10, 5, 100, 30};
        DrawText(surface.DC(), "&Save", -1, &rect, Format | DT_SINGLELINE);
        TEXTMETRIC tm;
        GetTextMetrics(surface.DC(), &tm);
        // The row just under the baseline, across the "S" only.
        return surface.InkBoundsIn(QRect(0, 5 + tm.tmAscent + 1, 100, 1));
    };
    const QRect shown = underlineRow(0);
    // Stops here if there is no underline, as the position and width of an empty rectangle would
    // say nothing.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.left(), 10);
    EXPECT_EQ(shown.width(), Width("S"));
    EXPECT_TRUE(underlineRow(DT_HIDEPREFIX).isEmpty());
}

TEST_F(GdiDrawText, ClipsUnlessNoClip)
{
    const RECT rect = {10, 10, 40, 30};
    for (const UINT noClip : {0u, DT_NOCLIP}) {
        TTextSurface surface(200, 60);
        surface.UseFont("Arial", -14);
        RECT r = rect;
        DrawText(surface.DC(), "Overflowing text", -1, &r, DT_SINGLELINE | noClip);
        // The strip from x = 40, the rectangle's exclusive right edge, to the end of the surface:
        // ink here has left the rectangle.
        const QRect outside = surface.InkBoundsIn(QRect(40, 0, 160, 60));
        EXPECT_EQ(outside.isEmpty(), noClip == 0);
    }
}

TEST_F(GdiDrawText, RightToLeftReading)
{
    // Neutral punctuation goes to the reading order's end: the left.
    TTextSurface rtl(200, 30);
    rtl.UseFont("Arial", -14);
    RECT rect = {0, 0, 200, 30};
    // The letters of "Hello" keep their left-to-right order and only the mark changes sides, so
    // the picture must equal a plain "!Hello". Without DT_RIGHT the text still starts at the left
    // edge.
    DrawText(rtl.DC(), "Hello!", -1, &rect, DT_SINGLELINE | DT_RTLREADING);
    TTextSurface ltr(200, 30);
    ltr.UseFont("Arial", -14);
    rect = {0, 0, 200, 30};
    DrawText(ltr.DC(), "!Hello", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(rtl.Image(), ltr.Image());
}

TEST_F(GdiDrawText, EditControlHidesPartialLastLine)
{
    const int height = LineHeight();
    // Two words fit on a line, so six words need three lines, while the height has room for two
    // and a half.
    RECT rect = {0, 0, Width("word word") + 1, height * 2 + height / 2};
    DrawText(DC(), "word word word word word word", -1, &rect, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_TRUE(Surface.InkBoundsIn(QRect(0, 2 * height, 240, 120 - 2 * height)).isEmpty());
    // The second line must be there, or a call that drew nothing would pass the check above.
    EXPECT_FALSE(Surface.InkBoundsIn(QRect(0, height, 240, height)).isEmpty());
}

TEST_F(GdiDrawText, BadInput)
{
    // A null DC, a null rectangle and null text with a length each give 0. In the last call
    // DT_TABSTOP takes the tab size from bits 8 to 15 of the format, which are zero here.
    RECT rect = {0, 0, 10, 10};
    EXPECT_EQ(DrawText(nullptr, "x", 1, &rect, 0), 0);
    EXPECT_EQ(DrawText(DC(), "x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawText(DC(), nullptr, 4, &rect, 0), 0);
    // Tab stop of 0 characters: tabs do not advance, and nothing loops.
    EXPECT_GT(DrawText(DC(), "a\tb", -1, &rect, DT_EXPANDTABS | DT_TABSTOP), 0);
}

} // namespace
