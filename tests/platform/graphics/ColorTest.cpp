// Colours: RGB packing, system colours and the text forms.

#include "platform/graphics/Colors.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the forms a colour takes: a packed RGB number, a system colour that is looked up in a
// table, and text. Conversions to text are tested in both directions, so what is written can be
// read back. The table of system colours is shared by the whole program, so a test that changes it
// has to reset it. The last test reaches the same name conversions through the type information of
// TColor.
TEST(Color, RgbPacksRedInTheLowByte)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(GetRValue(0x563412), 0x12);
    EXPECT_EQ(GetGValue(0x563412), 0x34);
    EXPECT_EQ(GetBValue(0x563412), 0x56);
    EXPECT_EQ(clRed, 0x0000FF);
}

TEST(Color, ColorToRgbResolvesSystemColoursOnly)
{
    struct TCase {
        TColor Color;
        COLORREF Expected;
    };
    const TCase cases[] = {
        {clBtnFace, RGB(212, 208, 200)},
        {clBtnShadow, RGB(128, 128, 128)},
        {clBtnHighlight, RGB(255, 255, 255)},
        {cl3DDkShadow, RGB(64, 64, 64)},
        {clHighlight, RGB(10, 36, 106)},
        {clWindow, RGB(255, 255, 255)},
        {clWindowText, RGB(0, 0, 0)},
        {clInfoBk, RGB(255, 255, 225)},
        {clGrayText, RGB(128, 128, 128)},
        {clRed, 0x0000FF},
        {clNone, 0x1FFFFFFF}, // not a system colour: unchanged
        {clDefault, 0x20000000},
        {TColor(0x800000FF), 0}, // an index past the table
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ColorToRGB(c.Color), c.Expected) << std::hex << c.Color;
}

TEST(Color, SystemColoursCanChangeForTheProgram)
{
    // Without the reset below, later tests that expect the standard button face of 212, 208, 200
    // would see 1, 2, 3.
    SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    ResetSysColors();
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
}

TEST(Color, TextForms)
{
    struct TCase {
        TColor Color;
        const char* Text;
    };
    const TCase cases[] = {
        {clRed, "clRed"},          {clBtnFace, "clBtnFace"},          {clNone, "clNone"},
        {clSilver, "clSilver"}, // clLtGray is the same colour: the first name wins
        {0x0080FF40, "$0080FF40"}, {TColor(0x80000063), "$80000063"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ColorToString(c.Color), c.Text);
        // The text must lead back to the same number, also for values without a name, which are
        // written as eight hex digits.
        EXPECT_EQ(StringToColor(c.Text), c.Color) << c.Text;
    }
    EXPECT_EQ(StringToColor("clred"), clRed);
    EXPECT_EQ(StringToColor("$00FF00"), clLime);
    EXPECT_EQ(StringToColor("0x0000FF"), clRed);
    EXPECT_EQ(StringToColor("255"), clRed);
    // The signed decimal form of a system colour: -2147483648 + 15 is 0x8000000F, the button face.
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
    Integer value = 0;
    EXPECT_TRUE(IdentToColor("clWindowText", value));
    EXPECT_EQ(value, clWindowText);
    // Accepts names only. Numbers are left to StringToColor.
    EXPECT_FALSE(IdentToColor("$FF", value));
    std::vector<String> names;
    GetColorValues([&](const String& s) { names.push_back(s); });
    EXPECT_EQ(names.front(), "clBlack");
    EXPECT_EQ(names.size(), 52u);
}

} // namespace

// Colour properties are written to form descriptions by name where one exists.
TEST(Color, TColorPropertiesKnowTheColourNames)
{
    const PTypeInfo type = NamedIntegerTypeInfo("TColor");
    const TIntToIdent toIdent = FindIntToIdent(type);
    const TIdentToInt toInt = FindIdentToInt(type);
    // ASSERT, because both pointers are called below.
    ASSERT_NE(toIdent, nullptr);
    ASSERT_NE(toInt, nullptr);
    String ident;
    EXPECT_TRUE(toIdent(clBtnFace, ident));
    EXPECT_EQ(ident, "clBtnFace");
    Integer value = 0;
    EXPECT_TRUE(toInt("clRed", value));
    EXPECT_EQ(value, clRed);
}
