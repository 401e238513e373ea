/*
 * Turns colour values into RGB and into text and back, using two tables. The system colours live
 * in a writable copy of a constant table, so they can be changed while the program runs and put
 * back later; a colour that refers to one by index is resolved at each ColorToRGB call and so
 * follows such changes. The name table serves both directions of the text conversion, the listing
 * of names, and the converter pair that is registered for the TColor type during static
 * initialisation.
 */
#include "platform/graphics/Colors.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"

#include <array>

namespace {

// The classic scheme of the desktop the libraries were designed on.
constexpr std::array<COLORREF, 31> DefaultSysColors = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unnamed
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

// The function-local static is set up on first call, so static initialisers elsewhere can use it
// whatever the initialisation order. It returns a reference because SetSysColor and ResetSysColors
// write through it.
std::array<COLORREF, 31>& SysColors()
{
    static std::array<COLORREF, 31> colors = DefaultSysColors;
    return colors;
}

// Holds a plain character pointer rather than a String, so ColorNames can be a compile-time
// constant that is ready before any static initialiser runs.
struct TColorName {
    TColor Value;
    const char* Name;
};

// The class library's order: the sixteen VGA colours, four extras, then the
// system colours and the two specials alphabetically.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

} // namespace

COLORREF GetSysColor(int Index)
{
    // Valid indexes are 0 to 30. ColorToRGB can pass anything up to 255, so a value such as
    // 0x800000FF ends here and gives black.
    if (Index < 0 || Index >= int(DefaultSysColors.size()))
        return 0;
    return SysColors()[std::size_t(Index)];
}

void SetSysColor(int Index, COLORREF Value)
{
    if (Index < 0 || Index >= int(DefaultSysColors.size()))
        return;
    // The mask clears the top byte, keeping the entry in 0x00BBGGRR form: 0xFF123456 is stored as
    // 0x123456.
    SysColors()[std::size_t(Index)] = Value & 0xFFFFFF;
}

void ResetSysColors()
{
    SysColors() = DefaultSysColors;
}

COLORREF ColorToRGB(TColor Color)
{
    // The system colour flag is the sign bit, so a negative test finds it. For clBtnFace,
    // 0x8000000F, the low byte is 15 and the default result is RGB(212, 208, 200).
    if (Color < 0)
        return GetSysColor(Color & 0xFF);
    return COLORREF(Color);
}

bool ColorToIdent(Integer Color, String& Ident)
{
    for (const TColorName& entry : ColorNames) {
        // Compares the raw value, not the resolved RGB, so clWindow and clWhite keep separate
        // names even when both show white. The aliases clLtGray and clDkGray are not in the table;
        // their values come back as clSilver and clGray.
        if (entry.Value == Color) {
            Ident = entry.Name;
            return true;
        }
    }
    // Ident is left untouched when no name matches.
    return false;
}

bool IdentToColor(const String& Ident, Integer& Color)
{
    for (const TColorName& entry : ColorNames) {
        if (SameText(Ident, entry.Name)) {
            Color = entry.Value;
            return true;
        }
    }
    return false;
}

String ColorToString(TColor Color)
{
    String ident;
    if (ColorToIdent(Color, ident))
        return ident;
    // An unnamed value such as 0x123456 becomes "$00123456".
    return "$" + IntToHex(Integer(Color), 8);
}

TColor StringToColor(const String& S)
{
    Integer color = 0;
    // Names are tried first, since StrToInt accepts only numbers.
    if (IdentToColor(S, color))
        return color;
    return StrToInt(S);
}

void GetColorValues(const std::function<void(const String&)>& Proc)
{
    // Calling an empty std::function would throw std::bad_function_call, so an empty Proc lists
    // nothing.
    if (!Proc)
        return;
    for (const TColorName& entry : ColorNames)
        Proc(entry.Name);
}

namespace {

// Form descriptions write colours by name ("clBtnFace") where one exists.
const bool ColorIdentsRegistered = [] {
    // The lambda runs for its side effect; the constant only gives it a place in static
    // initialisation.
    RegisterIntegerConsts(NamedIntegerTypeInfo("TColor"), IdentToColor, ColorToIdent);
    return true;
}();

} // namespace
