// TFont, TPen and TBrush: point and pixel sizes, change notification,
// device objects shared by equal tools, adopted handles and published
// properties.

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Exercises fonts, pens and brushes as descriptions that yield a device handle when asked for one.
// Setters and Assign are checked through the number of OnChange calls, which must stay at zero
// when nothing really changes. Equal descriptions share one handle, so comparing handles shows
// whether a change reached the device object. A handle can also be adopted with SetHandle, and the
// description is then read back from it where that is possible.
TEST(FontTest, NewFontIsTheDefault)
{
    TFont font;
    EXPECT_EQ(font.GetName(), "MS Sans Serif");
    EXPECT_EQ(font.GetSize(), 8);
    // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign
    // marks a character height without the internal leading.
    EXPECT_EQ(font.GetHeight(), -11);
    EXPECT_EQ(font.GetPixelsPerInch(), 96);
    EXPECT_EQ(font.GetColor(), clWindowText);
    EXPECT_EQ(font.GetCharset(), 1);
    EXPECT_TRUE(font.GetStyle().Empty());
}

TEST(FontTest, SizeAndHeightConvertAtThePixelsPerInch)
{
    struct Case {
        Integer Ppi, Size, Height;
    } const cases[] = {
        {96, 9, -12}, {96, 8, -11}, {96, 12, -16}, {72, 12, -12}, {120, 10, -17}, {300, 9, -38},
    };
    for (const Case& c : cases) {
        TFont font;
        // Has to come before SetSize, which converts with the current resolution. Setting it
        // afterwards would keep the pixel height and change the size.
        font.SetPixelsPerInch(c.Ppi);
        font.SetSize(c.Size);
        // The height is -(size * ppi / 72) with halves rounded away from zero: 9 points at 300
        // give 37.5, so -38. Going back, 38 * 72 / 300 = 9.12 gives 9 again.
        EXPECT_EQ(font.GetHeight(), c.Height) << c.Size << " pt at " << c.Ppi;
        EXPECT_EQ(font.GetSize(), c.Size) << c.Size << " pt at " << c.Ppi;
    }
    TFont cell;
    cell.SetHeight(16); // a positive height is the cell height: a negative size
    EXPECT_EQ(cell.GetSize(), -12);
}

TEST(FontTest, PixelsPerInchKeepsTheHeight)
{
    TFont font;
    font.SetSize(9);
    font.SetPixelsPerInch(192);
    EXPECT_EQ(font.GetHeight(), -12);
    EXPECT_EQ(font.GetSize(), 5); // -MulDiv(-12, 72, 192) = 4.5, halves away from zero
}

TEST(FontTest, AssignAcrossResolutionsCarriesThePointSize)
{
    TFont screen;
    screen.SetSize(9);
    screen.SetStyle({fsBold});
    screen.SetColor(clRed);
    TFont printer;
    printer.SetPixelsPerInch(300);
    // The height is worked out anew for 300 pixels per inch. Copying the screen's -12 would leave
    // a font of about 3 points.
    printer.Assign(&screen);
    EXPECT_EQ(printer.GetSize(), 9);
    EXPECT_EQ(printer.GetHeight(), -38);
    EXPECT_EQ(printer.GetPixelsPerInch(), 300);
    EXPECT_EQ(printer.GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(printer.GetColor(), clRed);
}

TEST(FontTest, OnChangeFiresOncePerRealChange)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &font);
        ++changes;
    };
    // These three calls repeat the values a new font already has, so they must stay silent.
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    font.SetColor(clWindowText);
    EXPECT_EQ(changes, 0);
    font.SetName("Arial");
    font.SetSize(10);
    font.SetStyle({fsItalic});
    font.SetColor(clBlue);
    font.SetCharset(0);
    font.SetPitch(fpFixed);
    font.SetOrientation(900);
    EXPECT_EQ(changes, 7);
    TFont same;
    // Makes both fonts equal before the handler is attached, so that only the second Assign, which
    // changes nothing, could raise the count.
    same.Assign(&font);
    same.OnChange = [&](TObject*) { ++changes; };
    same.Assign(&font);
    EXPECT_EQ(changes, 7);
}

TEST(FontTest, HandleStaysUntilTheDescriptionChanges)
{
    TFont font;
    TFont twin;
    const HFONT handle = font.GetHandle();
    EXPECT_EQ(font.GetHandle(), handle);
    EXPECT_EQ(twin.GetHandle(), handle); // equal fonts share one device font
    font.SetColor(clRed);                // the colour is not part of it
    EXPECT_EQ(font.GetHandle(), handle);
    font.SetSize(14);
    EXPECT_NE(font.GetHandle(), handle);
    // The handle is shared, so a size change must give this font another device font and leave the
    // twin's alone.
    EXPECT_EQ(twin.GetHandle(), handle);

    LOGFONT data;
    ASSERT_EQ(GetObject(font.GetHandle(), sizeof data, &data), int(sizeof data));
    // 14 points at 96 pixels per inch are 18.67 pixels, rounded to 19.
    EXPECT_EQ(data.lfHeight, -19);
    EXPECT_STREQ(data.lfFaceName, "MS Sans Serif");
}

TEST(FontTest, AssigningAHandleReadsTheFontBack)
{
    LOGFONT data;
    data.lfHeight = -20;
    data.lfWeight = FW_BOLD;
    data.lfItalic = 1;
    data.lfEscapement = 450;
    data.lfCharSet = 134;
    data.lfPitchAndFamily = FIXED_PITCH;
    SetLogFontFaceName(data, "Courier New");
    const HFONT handle = CreateFontIndirect(&data);

    TFont font;
    int changes = 0;
    font.OnChange = [&](TObject*) { ++changes; };
    // The whole description is replaced in one step, so there is one notification and not one for
    // each property read back.
    font.SetHandle(handle);
    EXPECT_EQ(changes, 1);
    // The adopted handle itself is returned, not a new font made from the description.
    EXPECT_EQ(font.GetHandle(), handle);
    EXPECT_EQ(font.GetHeight(), -20);
    // Bold comes from the weight and italic from its own flag. Both end up in one style set.
    EXPECT_EQ(font.GetStyle(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(font.GetName(), "Courier New");
    EXPECT_EQ(font.GetOrientation(), 450);
    EXPECT_EQ(font.GetCharset(), 134);
    EXPECT_EQ(font.GetPitch(), fpFixed);
}

TEST(FontTest, PublishedPropertiesStoreHeightNotSize)
{
    const auto props = GetPropList(TFont::StaticClass());
    auto find = [&](const char* name) {
        const auto it =
            std::find_if(props.begin(), props.end(), [&](PPropInfo p) { return p->Name == name; });
        return it == props.end() ? nullptr : *it;
    };
    for (const char* name : {"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"})
        EXPECT_NE(find(name), nullptr) << name;
    TFont font;
    // Size is derived from Height, so only Height is written to a form description.
    EXPECT_FALSE(IsStoredProp(&font, find("Size")));
    EXPECT_TRUE(IsStoredProp(&font, find("Height")));
    // Goes through the published property and must end in the same state as a direct call of
    // SetHeight.
    SetOrdProp(&font, find("Height"), -15);
    EXPECT_EQ(font.GetHeight(), -15);
}

TEST(PenTest, OnChangeFiresOncePerRealChange)
{
    TPen pen;
    int changes = 0;
    pen.OnChange = [&](TObject*) { ++changes; };
    // The four calls repeat a new pen's values: black, width 1, solid, copy mode.
    pen.SetColor(clBlack);
    pen.SetWidth(1);
    pen.SetStyle(psSolid);
    pen.SetMode(pmCopy);
    pen.SetWidth(-3); // ignored
    EXPECT_EQ(changes, 0);
    pen.SetColor(clRed);
    pen.SetWidth(3);
    pen.SetStyle(psInsideFrame);
    pen.SetMode(pmNotXor);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(pen.GetWidth(), 3);
}

TEST(PenTest, ModesMapToTheSixteenMixCodes)
{
    EXPECT_EQ(PenModeToRop2(pmBlack), R2_BLACK);
    EXPECT_EQ(PenModeToRop2(pmCopy), R2_COPYPEN);
    EXPECT_EQ(PenModeToRop2(pmNot), R2_NOT);
    EXPECT_EQ(PenModeToRop2(pmXor), R2_XORPEN);
    EXPECT_EQ(PenModeToRop2(pmNotXor), R2_NOTXORPEN);
    EXPECT_EQ(PenModeToRop2(pmWhite), R2_WHITE);
    // Compares each pair of the sixteen modes once, 120 pairs in all, so two modes mapped to the
    // same code would be found.
    for (int m = pmBlack; m <= pmNotXor; ++m)
        for (int n = m + 1; n <= pmNotXor; ++n)
            EXPECT_NE(PenModeToRop2(TPenMode(m)), PenModeToRop2(TPenMode(n)));
}

TEST(PenTest, AnAdoptedHandleIsReplacedByTheNextAssignment)
{
    LOGBRUSH brush;
    brush.lbColor = RGB(0, 0, 255);
    const HPEN geometric = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 3, &brush, 0, nullptr);
    TPen pen;
    pen.SetMode(pmXor);
    pen.SetHandle(geometric);
    EXPECT_EQ(pen.GetHandle(), geometric);
    EXPECT_EQ(GetObjectType(pen.GetHandle()), DWORD(OBJ_EXTPEN));
    EXPECT_EQ(pen.GetColor(), clBlack); // an extended pen has no simple description
    // The mode belongs to the pen object and not to the device pen, so adopting a handle leaves it
    // alone.
    EXPECT_EQ(pen.GetMode(), pmXor);

    TPen plain; // black, 1, solid: the same description, another pen
    // Comparing descriptions alone would find nothing to do here and keep the geometric pen. An
    // adopted handle has to be given up even when the descriptions match.
    pen.Assign(&plain);
    EXPECT_EQ(GetObjectType(pen.GetHandle()), DWORD(OBJ_PEN));
    EXPECT_EQ(pen.GetMode(), pmCopy);
}

TEST(BrushTest, ColourMakesAClearBrushSolidButClearingKeepsTheColour)
{
    TBrush brush;
    brush.SetColor(clRed);
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.GetColor(), clRed);
    brush.SetColor(clBlue);
    EXPECT_EQ(brush.GetStyle(), bsSolid);
    brush.SetStyle(bsDiagCross);
    // Only a clear brush becomes solid when it gets a colour. A hatched one keeps its pattern.
    brush.SetColor(clLime);
    EXPECT_EQ(brush.GetStyle(), bsDiagCross);

    LOGBRUSH data;
    // Reads the device brush back, to check that style and colour reach it and not only the
    // description.
    ASSERT_GT(GetObject(brush.GetHandle(), sizeof data, &data), 0);
    EXPECT_EQ(data.lbStyle, BS_HATCHED);
    EXPECT_EQ(data.lbHatch, ULONG_PTR(HS_DIAGCROSS));
    EXPECT_EQ(data.lbColor, COLORREF(clLime));
}

TEST(BrushTest, AssignCopiesTheDescriptionAndSharesTheHandle)
{
    TBrush source;
    source.SetColor(clTeal);
    source.SetStyle(bsCross);
    TBrush brush;
    int changes = 0;
    brush.OnChange = [&](TObject*) { ++changes; };
    brush.Assign(&source);
    // Colour and style both change, but Assign reports them as one change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(brush.GetColor(), clTeal);
    EXPECT_EQ(brush.GetStyle(), bsCross);
    EXPECT_EQ(brush.GetHandle(), source.GetHandle());
}

} // namespace
