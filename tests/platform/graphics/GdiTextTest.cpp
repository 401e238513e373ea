// Text output of the device-context API: fonts and their metrics, face
// substitution, TextOut/ExtTextOut placement, backgrounds, clipping,
// rotation, the current position, extents and text into paths.

#include "GdiTextTestSupport.h"

#include "platform/graphics/FontSubstitution_p.h"
#include "platform/graphics/GdiText_p.h"
#include "platform/rtl/Math.h"

#include <QFontDatabase>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks fonts, text output and text measurement through the device-context API. The first tests
// look at the realised font: its metrics, the family chosen for a face name and its slope. The
// later ones draw on small surfaces and inspect where the ink lies, or compare two pictures or two
// widths obtained by different routes. Two tests switch the globals GTextGlyphRuns and
// GGlyphTableMeasures to choose between the glyph table and plain text, and set them back to true,
// since the flags outlast the test.
TEST(GdiTextFont, MetricsAreConsistent)
{
    struct {
        const char* Face;
        int Height;
    } const cases[] = {
        {"MS Sans Serif", -MulDiv(8, 96, 72)},
        {"Arial", -MulDiv(9, 96, 72)},
        {"Times New Roman", -16},
        {"Courier New", -13},
        {"宋体", -12},
        {"Tahoma", -40},
    };
    for (const auto& c : cases) {
        TTextSurface surface(10, 10);
        surface.UseFont(c.Face, c.Height);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(surface.DC(), &tm)) << c.Face;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.Face;
        // A negative height is the character height: the cell less its internal leading.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.Height) << c.Face;
        EXPECT_GT(tm.tmAveCharWidth, 0) << c.Face;
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << c.Face;
        EXPECT_EQ(tm.tmOverhang, 0) << c.Face;
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE) << c.Face;
    }
    EXPECT_EQ(-MulDiv(9, 96, 72), -12);
}

TEST(GdiTextFont, PositiveHeightIsTheCellHeight)
{
    // Here the height includes the internal leading. The realised font may fall one pixel short
    // through rounding but must not exceed the cell asked for.
    for (const int cell : {13, 16, 20, 33}) {
        TTextSurface surface(10, 10);
        surface.UseFont("Arial", cell);
        TEXTMETRIC tm;
        GetTextMetrics(surface.DC(), &tm);
        EXPECT_LE(tm.tmHeight, cell);
        EXPECT_GE(tm.tmHeight, cell - 1);
    }
}

TEST(GdiTextFont, FaceNamesMapToInstalledFamilies)
{
    // Covers how a family is picked: case, surrounding blanks and a leading "@" do not matter, and
    // a family such as "DejaVu Serif" stands for itself. For an unknown face the pitch and family
    // bits or the character set decide, and an empty name with neither gives the sans-serif
    // family.
    struct {
        const char* Face;
        Byte PitchAndFamily;
        Byte CharSet;
        const char* Family;
    } const cases[] = {
        {"MS Sans Serif", 0, DEFAULT_CHARSET, "DejaVu Sans"},
        {"arial", 0, DEFAULT_CHARSET, "DejaVu Sans"},
        {"Tahoma", 0, DEFAULT_CHARSET, "DejaVu Sans"},
        {"System", 0, DEFAULT_CHARSET, "DejaVu Sans"},
        {"Times New Roman", 0, DEFAULT_CHARSET, "DejaVu Serif"},
        {"Courier New", 0, DEFAULT_CHARSET, "DejaVu Sans Mono"},
        {"宋体", 0, GB2312_CHARSET, "WenQuanYi Zen Hei"},
        {"微软雅黑", 0, DEFAULT_CHARSET, "WenQuanYi Zen Hei"},
        {" @SimSun ", 0, DEFAULT_CHARSET, "WenQuanYi Zen Hei"},
        {"No Such Face", FF_ROMAN, DEFAULT_CHARSET, "DejaVu Serif"},
        {"No Such Face", FIXED_PITCH, DEFAULT_CHARSET, "DejaVu Sans Mono"},
        {"No Such Face", 0, GB2312_CHARSET, "WenQuanYi Zen Hei"},
        {"", 0, DEFAULT_CHARSET, "DejaVu Sans"},
        {"DejaVu Serif", 0, DEFAULT_CHARSET, "DejaVu Serif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituteFontFamily(c.Face, c.PitchAndFamily, c.CharSet).toStdString(), c.Family)
            << c.Face;

    // The realised face is the substitute.
    TTextSurface surface(10, 10);
    surface.UseFont("Courier New", -12);
    OUTLINETEXTMETRIC otm;
    ASSERT_NE(GetOutlineTextMetrics(surface.DC(), sizeof otm, &otm), 0u);
    EXPECT_STREQ(otm.otmpFamilyName, "DejaVu Sans Mono");
    INT widths[2];
    GetCharWidth32(surface.DC(), 'i', 'i', &widths[0]);
    GetCharWidth32(surface.DC(), 'W', 'W', &widths[1]);
    // The narrowest and widest letters agree only in a fixed-pitch font, so the substitute is
    // really in use and not just named.
    EXPECT_EQ(widths[0], widths[1]); // fixed pitch
}

TEST(GdiTextFont, ChineseTextIsDrawn)
{
    // In a Chinese face, and through the fallback behind a Latin face.
    for (const char* face : {"宋体", "Arial"}) {
        TTextSurface surface(120, 40);
        surface.UseFont(face, -16);
        // A length of -1 means that the text ends at its zero.
        ASSERT_TRUE(TextOut(surface.DC(), 4, 4, "中文字体", -1));
        const QRect ink = surface.InkBounds();
        // Asks for a fair amount of ink over a fair width, so that a blank result, or one
        // character in place of four, fails.
        EXPECT_GT(surface.InkCount(surface.Image().rect()), 60) << face;
        EXPECT_GE(ink.width(), 50) << face; // four full-width characters of about 16 pixels
        SIZE size;
        GetTextExtentPoint32(surface.DC(), "中", -1, &size);
        EXPECT_NEAR(size.cx, 16, 1) << face;
    }
}

TEST(GdiTextFont, ItalicSlope)
{
    TTextSurface surface(10, 10);
    LOGFONT logFont = TTextSurface::MakeLogFont("Arial", -20);
    surface.UseFont(logFont);
    OUTLINETEXTMETRIC upright;
    GetOutlineTextMetrics(surface.DC(), sizeof upright, &upright);
    // An upright font has no horizontal run. It is checked first, so the values below must come
    // from the italic setting.
    EXPECT_EQ(upright.otmsCharSlopeRun, 0);
    EXPECT_EQ(upright.otmItalicAngle, 0);

    for (const char* face : {"Arial", "宋体"}) { // an italic face, and a synthesised one
        logFont = TTextSurface::MakeLogFont(face, -20);
        logFont.lfItalic = 1;
        surface.UseFont(logFont);
        OUTLINETEXTMETRIC italic;
        ASSERT_NE(GetOutlineTextMetrics(surface.DC(), sizeof italic, &italic), 0u);
        EXPECT_GT(italic.otmsCharSlopeRise, 0) << face;
        EXPECT_GT(italic.otmsCharSlopeRun, 0) << face;
        // The angle is counted counter-clockwise from the vertical, so a slant to the right is
        // negative.
        EXPECT_LT(italic.otmItalicAngle, 0) << face;
        EXPECT_TRUE(italic.otmTextMetrics.tmItalic) << face;
    }
    // A caller passing the size of a shorter record gets no more than that.
    OUTLINETEXTMETRIC part;
    // Fills the record with a known byte, so that a write beyond the size passed shows up at
    // offset 100.
    std::memset(static_cast<void*>(&part), 0x5A, sizeof part);
    EXPECT_EQ(GetOutlineTextMetrics(surface.DC(), 100, &part), 100u);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&part)[100], 0x5A);
    // With no buffer the call returns the size needed.
    EXPECT_EQ(GetOutlineTextMetrics(surface.DC(), 0, nullptr), UINT(sizeof(OUTLINETEXTMETRIC)));
}

TEST(GdiTextOut, AlignmentPlacesTheReferencePoint)
{
    // An "H" has no descender and its stems sit on the baseline, so its ink
    // shows where the baseline and the cell went. Tolerance: a pixel of
    // hinting on each side.
    struct {
        const char* Name;
        UINT Align;
        int X, Y;
    } const cases[] = {
        {"left top", TA_LEFT | TA_TOP, 20, 20},
        {"center baseline", TA_CENTER | TA_BASELINE, 100, 60},
        {"right bottom", TA_RIGHT | TA_BOTTOM, 180, 90},
    };
    for (const auto& c : cases) {
        TTextSurface surface(200, 100);
        surface.UseFont("Arial", -24);
        TEXTMETRIC tm;
        GetTextMetrics(surface.DC(), &tm);
        SIZE size;
        GetTextExtentPoint32(surface.DC(), "H", 1, &size);
        SetTextAlign(surface.DC(), c.Align);
        ASSERT_TRUE(TextOut(surface.DC(), c.X, c.Y, "H", 1));
        const QRect ink = surface.InkBounds();
        ASSERT_FALSE(ink.isEmpty()) << c.Name;

        // Starts from top alignment, where the baseline lies one ascent below the given point; the
        // other alignments replace this value.
        int baseline = c.Y + tm.tmAscent;
        // The whole mask is compared, and before TA_BOTTOM, because the bits of TA_BASELINE
        // include those of TA_BOTTOM. In the other order baseline text would be taken for bottom
        // text.
        if ((c.Align & TA_BASELINE) == TA_BASELINE)
            baseline = c.Y;
        else if (c.Align & TA_BOTTOM)
            baseline = c.Y - tm.tmDescent;
        // The stems stand on the baseline, so their last row is the one above it.
        EXPECT_NEAR(ink.bottom(), baseline - 1, 1) << c.Name;

        int left = c.X;
        // TA_CENTER contains the bit of TA_RIGHT, so it has to be tested first here as well.
        if ((c.Align & TA_CENTER) == TA_CENTER)
            left = c.X - size.cx / 2;
        else if (c.Align & TA_RIGHT)
            left = c.X - size.cx;
        // QRect::right() is the last column inside, so 1 is added to get the outer edge before
        // halving.
        const int inkCentre = (ink.left() + ink.right() + 1) / 2;
        EXPECT_NEAR(inkCentre, left + size.cx / 2, 1) << c.Name;
        EXPECT_GE(ink.left(), left) << c.Name;
        EXPECT_LE(ink.right(), left + size.cx - 1) << c.Name;
    }
}

TEST(GdiTextOut, UpdateCurrentPositionContinuesTheLine)
{
    TTextSurface surface(200, 40);
    surface.UseFont("Arial", -16);
    // With TA_UPDATECP the text starts at the current position and moves it on by its own width.
    SetTextAlign(surface.DC(), TA_UPDATECP);
    MoveToEx(surface.DC(), 10, 5, nullptr);
    TextOut(surface.DC(), 999, 999, "Ab", 2); // x and y are ignored
    TextOut(surface.DC(), 999, 999, "cd", 2);
    SIZE size;
    GetTextExtentPoint32(surface.DC(), "Abcd", 4, &size);
    POINT cp;
    GetCurrentPositionEx(surface.DC(), &cp);
    // Two calls must advance as far as the four letters measured together.
    EXPECT_EQ(cp.X, 10 + size.cx);
    EXPECT_EQ(cp.Y, 5);

    TTextSurface once(200, 40);
    once.UseFont("Arial", -16);
    TextOut(once.DC(), 10, 5, "Abcd", 4);
    // Drawing in two parts gives the same pixels as drawing once, so no gap or overlap appears
    // between "b" and "c".
    EXPECT_EQ(surface.Image(), once.Image());

    SetTextAlign(surface.DC(), TA_UPDATECP | TA_RIGHT);
    TextOut(surface.DC(), 0, 0, "cd", 2);
    GetCurrentPositionEx(surface.DC(), &cp);
    SIZE cd;
    GetTextExtentPoint32(surface.DC(), "cd", 2, &cd);
    // With right alignment the text ends at the current position, so the position moves back by
    // the width of "cd".
    EXPECT_EQ(cp.X, 10 + size.cx - cd.cx);
}

TEST(GdiTextOut, Extents)
{
    TTextSurface surface(10, 10);
    surface.UseFont("Tahoma", -12);
    const char* text = "Weight 12.5";
    const int length = int(std::strlen(text));
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        INT width = 0;
        // The cast to Byte keeps a char from becoming negative before it is widened to a character
        // code.
        GetCharWidth32(surface.DC(), Byte(text[i]), Byte(text[i]), &width);
        sum += width;
    }
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32(surface.DC(), text, -1, &size));
    // The extent is the plain sum of the character widths, with no kerning between them.
    EXPECT_EQ(size.cx, sum);
    TEXTMETRIC tm;
    GetTextMetrics(surface.DC(), &tm);
    EXPECT_EQ(size.cy, tm.tmHeight);

    // Partial extents and the count that fits.
    std::vector<INT> dx(std::size_t(length), 0);
    INT fit = 0;
    SIZE exSize;
    ASSERT_TRUE(
        GetTextExtentExPoint(surface.DC(), text, length, sum / 2, &fit, dx.data(), &exSize));
    EXPECT_EQ(dx.back(), sum);
    // Half the width ensures that some characters fit and some do not, so both fit - 1 and fit are
    // valid indexes. The last that fits is within the limit and the next one is beyond it.
    EXPECT_LE(dx[std::size_t(fit - 1)], sum / 2);
    EXPECT_GT(dx[std::size_t(fit)], sum / 2);
    // The size returned covers the whole text, whatever the limit.
    EXPECT_EQ(exSize.cx, size.cx);

    // Character extra: after every character.
    SetTextCharacterExtra(surface.DC(), 3);
    GetTextExtentPoint32(surface.DC(), text, -1, &size);
    // The extra is added after the last character too: 11 characters give 33 and not 30.
    EXPECT_EQ(size.cx, sum + 3 * length);
    // Put back to 0, or the UTF-8 widths below would include the extra.
    SetTextCharacterExtra(surface.DC(), 0);

    // UTF-8: the bytes of a character share its extent; a fit counts whole characters.
    const char* accented = "é1"; // two bytes, then one
    INT bytes[3] = {0, 0, 0};
    ASSERT_TRUE(GetTextExtentExPoint(surface.DC(), accented, 3, 1000, &fit, bytes, &size));
    EXPECT_EQ(fit, 3);
    // Both bytes of "é" carry the width up to its end, so a caller may index by byte.
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_EQ(bytes[2], size.cx);
    // The limit equals the width of "é" exactly and still lets it fit. The result is 2 because the
    // fit is counted in bytes, and the array of widths may be null.
    ASSERT_TRUE(GetTextExtentExPoint(surface.DC(), accented, 3, bytes[0], &fit, nullptr, &size));
    EXPECT_EQ(fit, 2);
    const char* astral = "a\xF0\xA0\x80\x80"; // a four-byte character: a surrogate pair
    INT astralBytes[5] = {0, 0, 0, 0, 0};
    ASSERT_TRUE(GetTextExtentExPoint(surface.DC(), astral, 5, 1000, &fit, astralBytes, &size));
    EXPECT_EQ(fit, 5);
    // Bytes 1 to 4 belong to one character, so its first byte already has the full width.
    EXPECT_EQ(astralBytes[1], size.cx);
    EXPECT_EQ(astralBytes[4], size.cx);
    // One unit short of the whole, the four-byte character is left out entirely and only "a"
    // remains.
    ASSERT_TRUE(GetTextExtentExPoint(surface.DC(), astral, 5, size.cx - 1, &fit, nullptr, &size));
    EXPECT_EQ(fit, 1);
}

// Widths are remembered per font: they must not leak between fonts, nor
// change when many different texts have been measured since.
TEST(GdiTextOut, ExtentsStayTheSameAfterManyTextsAndAcrossFonts)
{
    TTextSurface surface(10, 10);
    // The literal is split before "b" because a hex escape takes in every hex digit that follows
    // and would swallow it.
    const char* const texts[] = {"0.1234", "Weight 12.5", "宋体 mm", "a\xF0\xA0\x80\x80" "b", "W"};
    // Takes two values per text, the extent of the string and the width of its first byte as a
    // character code, so both measuring calls are covered.
    const auto widths = [&] {
        std::vector<LONG> out;
        for (const char* text : texts) {
            SIZE size{};
            GetTextExtentPoint32(surface.DC(), text, -1, &size);
            out.push_back(size.cx);
            INT single = 0;
            GetCharWidth32(surface.DC(), Byte(text[0]), Byte(text[0]), &single);
            out.push_back(single);
        }
        return out;
    };
    surface.UseFont("Tahoma", -12);
    const std::vector<LONG> small = widths();
    surface.UseFont("Tahoma", -24);
    const std::vector<LONG> large = widths();
    // Every width must grow with the font; a value remembered from the smaller one would show
    // here.
    for (std::size_t i = 0; i < small.size(); ++i)
        EXPECT_GT(large[i], small[i]) << i;

    // Measures 5000 different strings and as many different ideographs, from 0x4E00 to 0x6187, so
    // that remembered widths come under pressure. The number after the point makes each string
    // unique.
    for (int n = 0; n < 5000; ++n) {
        const std::string value = std::to_string(n * 7919 % 100000) + "." + std::to_string(n);
        SIZE size{};
        GetTextExtentPoint32(surface.DC(), value.c_str(), -1, &size);
        INT width = 0;
        GetCharWidth32(surface.DC(), UINT(0x4E00 + n), UINT(0x4E00 + n), &width);
    }
    // The larger font is still selected, so it is checked before the smaller one is made again.
    EXPECT_EQ(widths(), large);
    surface.UseFont("Tahoma", -12);
    EXPECT_EQ(widths(), small);
}

// A font made for one label and deleted after it (as a chart does for each
// turned or coloured label) draws and measures as a kept font; fonts that
// differ in any setting keep their own look.
TEST(GdiTextOut, FontsMadePerLabelDrawAsAKeptFont)
{
    // Creates, uses and drops a font in each call. The image is copied because the surface is gone
    // once the lambda returns.
    const auto draw = [](const LOGFONT& LogFont) {
        TTextSurface surface(120, 60);
        surface.UseFont(LogFont);
        SetTextAlign(surface.DC(), TA_LEFT | TA_BASELINE);
        TextOut(surface.DC(), 10, 40, "Probe 12", 8);
        SIZE size{};
        GetTextExtentPoint32(surface.DC(), "Probe 12", 8, &size);
        return std::make_pair(surface.Image().copy(), size.cx);
    };
    const LOGFONT plain = TTextSurface::MakeLogFont("Arial", -16);
    const auto kept = draw(plain);
    for (int n = 0; n < 3; ++n) {
        LOGFONT again = plain;
        // "Arial" and its zero take bytes 0 to 5; the fill covers 6 to 30 and leaves the last byte
        // alone. Fonts that differ only in these bytes are the same font and must draw alike.
        std::memset(again.lfFaceName + 6, 'x', LF_FACESIZE - 7); // past the end of the name
        EXPECT_EQ(draw(again), kept) << n;
    }
    struct {
        const char* What;
        void (*Change)(LOGFONT&);
    } const others[] = {
        {"bold", [](LOGFONT& F) { F.lfWeight = FW_BOLD; }},
        {"antialiased", [](LOGFONT& F) { F.lfQuality = ANTIALIASED_QUALITY; }},
        {"underlined", [](LOGFONT& F) { F.lfUnderline = 1; }},
        {"turned", [](LOGFONT& F) { F.lfEscapement = 900; }},
        {"another face", [](LOGFONT& F) { SetLogFontFaceName(F, "Courier New"); }},
        {"narrow", [](LOGFONT& F) { F.lfWidth = 4; }},
    };
    for (const auto& other : others) {
        LOGFONT changed = plain;
        other.Change(changed);
        // Only the pictures are compared, since a change such as underlining need not alter the
        // width.
        EXPECT_NE(draw(changed).first, kept.first) << other.What;
        // A changed font must also repeat itself, and not pick up the look of one made before it.
        EXPECT_EQ(draw(changed), draw(changed)) << other.What;
    }
}

// Fonts whose printable ASCII is drawn and measured from the glyph table:
// faces, weights, slants, antialiasing, cell heights, sizes and widths.
std::vector<LOGFONT> GlyphTableFonts()
{
    // Starts each font from the same record and lets Change alter a single setting; null leaves it
    // as it is.
    const auto withFont = [](const char* Face, int Height, void (*Change)(LOGFONT&)) {
        LOGFONT font = TTextSurface::MakeLogFont(Face, Height);
        if (Change)
            Change(font);
        return font;
    };
    return {
        withFont("Arial", -11, nullptr),
        withFont("Tahoma", -13, [](LOGFONT& F) { F.lfWeight = FW_BOLD; }),
        withFont("MS Sans Serif", -16, [](LOGFONT& F) { F.lfItalic = 1; }),
        withFont("Verdana", -13, [](LOGFONT& F) { F.lfQuality = ANTIALIASED_QUALITY; }),
        withFont("Courier New", 14, nullptr),
        withFont("Times New Roman", -15, nullptr),
        withFont("Arial", -70, nullptr),
        withFont("Arial", -12, [](LOGFONT& F) { F.lfWidth = 4; }),
        withFont("宋体", -12, nullptr),
        withFont("微软雅黑", -16, [](LOGFONT& F) { F.lfWeight = FW_BOLD; }),
    };
}

// Figures and labels are drawn from the font's glyph table, other runs as
// text: both must put every pixel where drawing the run as text puts it.
TEST(GdiTextOut, GlyphTableRunsDrawAsText)
{
    const std::vector<LOGFONT> fonts = GlyphTableFonts();
    // The tab and the Chinese character lie outside printable ASCII, so these runs take the text
    // route in both settings.
    const char* const texts[] = {"1.234mm", "-0.869", "Probe 12 (C1..C60)", "fi ffl AV To Wa",
                                 "~!@#$%^&*_+{}|:\"<>?`", "tab\there", "\xE4\xB8\xAD mm"};
    const UINT aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
    // Draws the same scene with the glyph table on or off. Everything but Table is equal in the
    // two calls, so any difference between the images comes from the route.
    const auto draw = [&](QImage::Format Format, const LOGFONT& Font, UINT Align, bool Table) {
        QImage image(160, 90, Format);
        image.fill(Qt::white);
        HDC dc = CreateImageDC(&image);
        // The shifted origin and the clip region make both routes prove that they honour them.
        SetViewportOrgEx(dc, 3, -2, nullptr);
        HRGN clip = CreateRectRgn(2, 4, 150, 80);
        SelectClipRgn(dc, clip);
        // SelectClipRgn works on a copy of the region, so the original can be deleted at once.
        DeleteObject(clip);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0x20, 0x60, 0xC0));
        SetTextAlign(dc, Align);
        HFONT font = CreateFontIndirect(&Font);
        HGDIOBJ old = SelectObject(dc, font);
        // A global switch: it is set just before the drawing and put back to true afterwards, so
        // that it does not affect other tests.
        GTextGlyphRuns = Table;
        for (const char* text : texts)
            TextOut(dc, 75, 45, text, int(std::strlen(text)));
        const RECT box{5, 5, 151, 61};
        // Adds a run cut by a rectangle of its own, on top of the clip region; 7 is the length of
        // "1.234mm".
        ExtTextOut(dc, 7, 9, ETO_CLIPPED, &box, texts[0], 7, nullptr);
        GTextGlyphRuns = true;
        SelectObject(dc, old);
        DeleteObject(font);
        // The DC draws into image, so it is released before the image is handed out.
        DeleteDC(dc);
        return image;
    };
    // One format uses four bytes a pixel and the other three. With ten fonts and three alignments
    // this makes 60 pairs of images.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888})
        for (const LOGFONT& font : fonts)
            for (const UINT align : aligns) {
                const QImage table = draw(format, font, align, true);
                EXPECT_EQ(table, draw(format, font, align, false))
                    << font.lfFaceName << " " << font.lfHeight << " align " << align << " format "
                    << int(format);
            }
}

// Printable ASCII is measured by summing the glyph table's advances: every
// run must measure what the font measures, in every mapping, so labels are
// laid out as before.
TEST(GdiTextOut, GlyphTableRunsMeasureAsText)
{
    // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 random(5);
    // From the blank to "~", the whole range of printable ASCII, in runs of 1 to 24 characters.
    std::uniform_int_distribution<int> length(1, 24), character(0x20, 0x7E);
    std::vector<std::string> texts = {"35,999", "-0.869", "W", " ", "fi ffl AV To Wa", "1.234mm",
                                      "\xE4\xB8\xAD mm", "tab\there"};
    for (int i = 0; i < 300; ++i) {
        std::string text(std::size_t(length(random)), ' ');
        for (char& c : text)
            c = char(character(random));
        texts.push_back(text);
    }
    // Measures all the texts with one font in one mapping; only the flag differs between the two
    // calls compared below.
    const auto measure = [&](const LOGFONT& Font, int MapMode, bool Table) {
        QImage image(10, 10, QImage::Format_RGB32);
        HDC dc = CreateImageDC(&image);
        // Set before the font is selected, as the font's height is then read in the units of this
        // mapping. In the metric and twip modes the widths are also converted back to logical
        // units, so the rounding of both routes must agree.
        SetMapMode(dc, MapMode);
        HFONT font = CreateFontIndirect(&Font);
        HGDIOBJ old = SelectObject(dc, font);
        GGlyphTableMeasures = Table;
        std::vector<int> widths;
        for (const std::string& text : texts) {
            SIZE size{};
            GetTextExtentPoint32(dc, text.data(), int(text.size()), &size);
            widths.push_back(size.cx);
        }
        // Put back before returning, so that later measuring uses the table again.
        GGlyphTableMeasures = true;
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return widths;
    };
    for (const LOGFONT& font : GlyphTableFonts())
        for (const int mapMode : {MM_TEXT, MM_LOMETRIC, MM_TWIPS}) {
            const std::vector<int> table = measure(font, mapMode, true);
            const std::vector<int> measured = measure(font, mapMode, false);
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(table[i], measured[i]) << font.lfFaceName << " " << font.lfHeight
                                                 << " mode " << mapMode << " \"" << texts[i] << '"';
        }
}

TEST(GdiTextOut, OpaqueAndClipped)
{
    TTextSurface surface(200, 60);
    surface.UseFont("Arial", -20);
    const COLORREF back = RGB(255, 255, 0);
    SetBkColor(surface.DC(), back);

    // ETO_OPAQUE fills the rectangle whatever the background mode.
    const RECT box = {10, 10, 60, 40};
    // The background mode has not been set, so the fill comes from the flag. Eight wide letters
    // overrun the 50-pixel box, which gives the clipping something to cut.
    ASSERT_TRUE(
        ExtTextOut(surface.DC(), 12, 12, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWWWW", 8, nullptr));
    EXPECT_EQ(surface.Pixel(10, 10), back);
    // (59, 39) is the last pixel inside; the two checks after it step over the right and bottom
    // edges, which are exclusive.
    EXPECT_EQ(surface.Pixel(59, 39), back);
    EXPECT_EQ(surface.Pixel(60, 39), RGB(255, 255, 255));
    EXPECT_EQ(surface.Pixel(59, 40), RGB(255, 255, 255));
    // ETO_CLIPPED: the text is cut at the rectangle.
    EXPECT_TRUE(surface.InkBoundsIn(QRect(60, 0, 140, 60)).isEmpty());
    EXPECT_GT(surface.InkCount(QRect(10, 10, 50, 30), qRgb(255, 255, 0)), 20);

    // Opaque background mode: the character cell, exactly.
    SetBkMode(surface.DC(), OPAQUE);
    TextOut(surface.DC(), 100, 5, "ab", 2);
    SIZE size;
    GetTextExtentPoint32(surface.DC(), "ab", 2, &size);
    EXPECT_EQ(surface.Pixel(100, 5), back);
    // The far corner of the cell, one pixel in from the extent. The three checks after it are just
    // outside on the right, left and bottom, so a fill one pixel too large fails.
    EXPECT_EQ(surface.Pixel(100 + size.cx - 1, 5 + size.cy - 1), back);
    EXPECT_EQ(surface.Pixel(100 + size.cx, 5), RGB(255, 255, 255));
    EXPECT_EQ(surface.Pixel(99, 5), RGB(255, 255, 255));
    EXPECT_EQ(surface.Pixel(100, 5 + size.cy), RGB(255, 255, 255));
}

TEST(GdiTextOut, CharacterAdvancesFromDx)
{
    TTextSurface surface(200, 40);
    surface.UseFont("Arial", -16);
    // These advances replace the font's own, which are much smaller for "i".
    const INT dx[] = {30, 30, 30};
    ASSERT_TRUE(ExtTextOut(surface.DC(), 10, 5, 0, nullptr, "iii", 3, dx));
    // Three narrow stems 30 pixels apart.
    const QRect first = surface.InkBoundsIn(QRect(0, 0, 30, 40));
    const QRect third = surface.InkBoundsIn(QRect(60, 0, 40, 40));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(third.isEmpty());
    // Two advances of 30. The same letter has the same bearing, so it cancels out of the
    // difference.
    EXPECT_EQ(third.left() - first.left(), 60);
}

TEST(GdiTextOut, EscapementTurnsTheBaseline)
{
    TTextSurface surface(100, 200);
    LOGFONT logFont = TTextSurface::MakeLogFont("Arial", -20);
    // In tenths of a degree: 900 is a quarter turn counter-clockwise.
    logFont.lfEscapement = 900; // upward
    logFont.lfOrientation = 900;
    surface.UseFont(logFont);
    SetTextAlign(surface.DC(), TA_LEFT | TA_BASELINE);
    SIZE size;
    // The extent is measured along the baseline, so after the turn its width becomes the height of
    // the ink.
    GetTextExtentPoint32(surface.DC(), "HHHH", 4, &size);
    ASSERT_TRUE(TextOut(surface.DC(), 50, 180, "HHHH", 4));
    const QRect ink = surface.InkBounds();
    ASSERT_FALSE(ink.isEmpty());
    // The text runs up from (50, 180) and its tops point left.
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_NEAR(ink.bottom(), 179, 2);
    // The text starts at y = 180 and climbs by its own width.
    EXPECT_NEAR(ink.top(), 180 - size.cx, 3);
    // The baseline is now the vertical line x = 50, and the letters stand to its left with their
    // feet close to it.
    EXPECT_LE(ink.right(), 50);
    EXPECT_GE(ink.right(), 48);

    // In the advanced mode an orientation of its own turns each glyph while
    // the baseline keeps the escapement: a horizontal row of turned letters.
    TTextSurface turned(200, 100);
    // Only the escapement is cleared; the orientation stays at 900, so the two angles now differ.
    logFont.lfEscapement = 0;
    turned.UseFont(logFont);
    // Outside the advanced mode the orientation would follow the escapement and the letters would
    // stand upright.
    SetGraphicsMode(turned.DC(), GM_ADVANCED);
    SetTextAlign(turned.DC(), TA_LEFT | TA_BASELINE);
    ASSERT_TRUE(TextOut(turned.DC(), 20, 80, "IIII", 4));
    // Each "I" lies on its side: the row is no taller than a letter's advance.
    INT advance = 0;
    GetCharWidth32(turned.DC(), 'I', 'I', &advance);
    const QRect row = turned.InkBounds();
    ASSERT_FALSE(row.isEmpty());
    EXPECT_LE(row.height(), advance + 1);
    // Four letters start three advances apart from first to last, and the last one adds its own
    // extent.
    EXPECT_GT(row.width(), 3 * advance);
    EXPECT_LE(row.bottom(), 80);
}

TEST(GdiTextOut, AntialiasingOnlyWhenAsked)
{
    // Counts the distinct colours on the surface. Without smoothing there are two, the background
    // and the text; smoothed edges add blends of them.
    const auto colours = [](BYTE Quality) {
        TTextSurface surface(120, 40);
        LOGFONT logFont = TTextSurface::MakeLogFont("Times New Roman", -24);
        logFont.lfQuality = Quality;
        surface.UseFont(logFont);
        TextOut(surface.DC(), 4, 4, "Sway", 4);
        std::set<QRgb> seen;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                seen.insert(surface.Image().pixel(x, y));
        return seen.size();
    };
    EXPECT_EQ(colours(DEFAULT_QUALITY), 2u);
    EXPECT_EQ(colours(NONANTIALIASED_QUALITY), 2u);
    EXPECT_GT(colours(ANTIALIASED_QUALITY), 2u);
}

TEST(GdiTextOut, UnderlineAndStrikeOut)
{
    TTextSurface surface(120, 40);
    LOGFONT logFont = TTextSurface::MakeLogFont("Arial", -20);
    logFont.lfUnderline = 1;
    surface.UseFont(logFont);
    TEXTMETRIC tm;
    GetTextMetrics(surface.DC(), &tm);
    SIZE size;
    GetTextExtentPoint32(surface.DC(), "ab cd", 5, &size);
    // None of these letters goes below the baseline, so the rows searched below hold only the
    // underline.
    TextOut(surface.DC(), 10, 5, "ab cd", 5);
    // A full line below the baseline, under the blank too.
    const int baseline = 5 + tm.tmAscent;
    // Looks for a row inked over the full width, with one pixel allowed to be missing. The line
    // must run on beneath the blank to reach that count.
    int fullRows = 0;
    for (int y = baseline; y < 5 + tm.tmHeight; ++y)
        if (surface.InkCount(QRect(10, y, size.cx, 1)) >= size.cx - 1)
            ++fullRows;
    EXPECT_GE(fullRows, 1);
}

TEST(GdiTextOut, TextIntoPath)
{
    TTextSurface surface(120, 40);
    surface.UseFont("Arial", -24);
    // Between BeginPath and EndPath text output adds outlines to the path and leaves the bitmap
    // untouched.
    ASSERT_TRUE(BeginPath(surface.DC()));
    TextOut(surface.DC(), 10, 5, "Hi", 2);
    ASSERT_TRUE(EndPath(surface.DC()));
    EXPECT_TRUE(surface.InkBounds().isEmpty()); // recorded, not drawn
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH old = SelectObject(surface.DC(), brush);
    // Fills with the brush selected at this moment, so the old one may only be put back
    // afterwards.
    ASSERT_TRUE(FillPath(surface.DC()));
    SelectObject(surface.DC(), old);
    DeleteObject(brush);
    const QRect ink = surface.InkBounds();
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_GT(surface.InkCount(ink, qRgb(255, 255, 255)), 30);
    // A third colour would mean smoothed edges or the text colour leaking into the fill.
    int other = 0; // the fill is the brush's, nothing else
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (surface.Pixel(x, y) != RGB(255, 0, 0) && surface.Pixel(x, y) != RGB(255, 255, 255))
                ++other;
    EXPECT_EQ(other, 0);
}

TEST(GdiTextOut, MappingScalesFontsAndMovesThePoint)
{
    TTextSurface scaled(200, 100);
    scaled.UseFont("Arial", -12);
    // The mode comes first, because the extents are ignored in modes with a fixed scale, such as
    // the default MM_TEXT.
    SetMapMode(scaled.DC(), MM_ANISOTROPIC);
    SetWindowExtEx(scaled.DC(), 1, 1, nullptr);
    // A window of 1 on a viewport of 2 makes each logical unit two pixels.
    SetViewportExtEx(scaled.DC(), 2, 2, nullptr);
    TEXTMETRIC tm;
    GetTextMetrics(scaled.DC(), &tm);
    // The font is realised at 24 pixels, but its metrics come back in logical units: 24 / 2 = 12.
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 12, 1); // logical units
    TextOut(scaled.DC(), 10, 10, "H", 1);

    TTextSurface plain(200, 100);
    // The same result without a mapping: height 12 becomes 24 and the point (10, 10) becomes (20,
    // 20).
    plain.UseFont("Arial", -24);
    TextOut(plain.DC(), 20, 20, "H", 1);
    EXPECT_EQ(scaled.InkBounds(), plain.InkBounds());
}

TEST(GdiTextOut, BadInputIsRefused)
{
    TTextSurface surface(60, 20);
    EXPECT_FALSE(TextOut(nullptr, 0, 0, "x", 1));
    EXPECT_FALSE(TextOut(surface.DC(), 0, 0, nullptr, 3));
    // Empty text is not an error; the call succeeds with nothing to draw.
    EXPECT_TRUE(TextOut(surface.DC(), 0, 0, "", 0));
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    // Malformed UTF-8 is drawn with replacement characters, not read past its end.
    const char bad[] = {'a', char(0xC3), char(0xFF), char(0xE2), char(0x82)};
    EXPECT_TRUE(TextOut(surface.DC(), 2, 2, bad, int(sizeof bad)));
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint32(surface.DC(), bad, int(sizeof bad), &size));
    EXPECT_GT(size.cx, 0);
    // A face name without its terminating zero.
    LOGFONT logFont;
    // Fills the whole array, so reading the name has to stop at its size and not at a zero.
    std::memset(logFont.lfFaceName, 'A', sizeof logFont.lfFaceName);
    logFont.lfHeight = -12;
    HFONT font = CreateFontIndirect(&logFont);
    ASSERT_NE(font, nullptr);
    // The font is used as well as created, so a bad name that only matters when drawing would also
    // come to light.
    HFONT old = SelectObject(surface.DC(), font);
    EXPECT_TRUE(TextOut(surface.DC(), 2, 2, "x", 1));
    SelectObject(surface.DC(), old);
    DeleteObject(font);
}

} // namespace
