/*
 * Implements the chart font and works out the library's default font. A font starts from the
 * global default name and size, and its decorations stay unmade until a getter or a non-null
 * setter needs them. Gradient, picture and shadow go through two shared helpers and a table of
 * maker functions, while the outline pen is made directly. A start-up object computes the defaults
 * from the message table and the system locale, and clears the name again at shutdown.
 */
#include "chart/TeCanvas/Fonts.h"

#include "chart/TeCanvas/Pens.h"
#include "chart/Teeconst.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"

#include <cstdlib>

// Constructed before any ordinary start-up code, so that the canvas unit's
// start-up may set them whenever it runs.
Integer GetDefaultFontSize = 8;
// A String has a run-time constructor; run late, it would wipe a name that another unit's start-up
// code had already stored. The size above is a constant initialisation and needs no such priority.
String GetDefaultFontName __attribute__((init_priority(1020)));

// Holds function addresses only, so it is filled before any start-up code runs and fonts made that
// early find their makers.
TTeeFontDecorationMakers TeeFontDecorationMakers{.Gradient = &TeeMakeFontGradient,
                                                  .Picture = &TeeMakeFontPicture,
                                                  .Shadow = &TeeMakeFontShadow};

// ---- TTeeFont -------------------------------------------------------------------

TTeeFont::TTeeFont(TNotifyEvent OnChangeEvent)
{
    SetColor(clBlack);
    if (GetCharset() != 1)
        SetCharset(1);
    SetName(GetDefaultFontName);
    if (GetSize() != GetDefaultFontSize)
        SetSize(GetDefaultFontSize);
    // Hooked up last, so that setting the defaults above does not notify the owner about a font
    // still under construction.
    OnChange = OnChangeEvent;
}

// Defined here because the header only forward-declares TChartHiddenPen, and unique_ptr needs the
// complete type to delete it.
TTeeFont::~TTeeFont() = default;

void TTeeFont::Publish(TPublisher<TTeeFont>& p)
{
    STATION_PROPERTY(p, Charset).Default(TFontCharset(1));
    // Whether colour and style are stored depends on defaults each owner may set per font, so no
    // fixed default is declared for them.
    p.Property("Color", &TFont::GetColor, &TFont::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(&TTeeFont::IsColorStored);
    STATION_PROPERTY(p, Height).Stored(&TTeeFont::IsHeightStored);
    p.Property("Name", &TFont::GetName, &TFont::SetName).Stored(&TTeeFont::IsNameStored);
    STATION_PROPERTY(p, Style).NoDefault().Stored(&TTeeFont::IsStyleStored);
    p.Property("Gradient", &TTeeFont::GetGradientObject, &TTeeFont::SetGradientObject);
    STATION_PROPERTY(p, InterCharSize).Default(0);
    STATION_PROPERTY(p, OutLine);
    p.Property("Picture", &TTeeFont::GetPictureObject, &TTeeFont::SetPictureObject);
    p.Property("Shadow", &TTeeFont::GetShadowObject, &TTeeFont::SetShadowObject);
}

void TTeeFont::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TTeeFont*>(Source);
    if (source && source != this) {
        // Passes the source's fields rather than its getters, which would make decorations in the
        // source just by copying it.
        SetGradientObject(source->FGradient.get());
        // Written directly instead of through the setter, which would raise a change while the
        // copy is only half done.
        FInterCharSize = source->FInterCharSize;
        SetOutLine(source->FOutLine.get());
        SetShadowObject(source->FShadow.get());
        SetPictureObject(source->FPicture.get());
    }
    inherited::Assign(Source);
}

void TTeeFont::SetInterCharSize(Integer Value)
{
    if (FInterCharSize == Value)
        return;
    FInterCharSize = Value;
    Changed();
}

void TTeeFont::DoChanged(TObject* /*Sender*/)
{
    Changed();
}

TChartHiddenPen* TTeeFont::GetOutLine()
{
    // The pen is given the OnChange the font holds at this first read.
    if (!FOutLine)
        FOutLine = std::make_unique<TChartHiddenPen>(OnChange);
    return FOutLine.get();
}

void TTeeFont::SetOutLine(TChartHiddenPen* Value)
{
    if (Value)
        GetOutLine()->Assign(Value);
    else
        FOutLine.reset();
}

namespace {

// A decoration made on first read by its unit's maker (none yet: nil).
TPersistent* FontsDecoration(std::unique_ptr<TPersistent>& Field, TTeeFontDecorationMaker Maker,
                             TTeeFont* Font)
{
    // Field takes ownership of what the maker returns. Without a maker it stays null, and a later
    // read tries again.
    if (!Field && Maker)
        Field.reset(Maker(Font));
    return Field.get();
}

void FontsSetDecoration(std::unique_ptr<TPersistent>& Field, TTeeFontDecorationMaker Maker,
                        TTeeFont* Font, TPersistent* Value)
{
    if (!Value) {
        Field.reset();
        return;
    }
    // Copies into this font's own decoration, made now if needed, and never keeps Value itself.
    // With no maker installed the value is dropped silently.
    if (TPersistent* decoration = FontsDecoration(Field, Maker, Font))
        decoration->Assign(Value);
}

} // namespace

TPersistent* TTeeFont::GetGradientObject()
{
    return FontsDecoration(FGradient, TeeFontDecorationMakers.Gradient, this);
}

void TTeeFont::SetGradientObject(TPersistent* Value)
{
    FontsSetDecoration(FGradient, TeeFontDecorationMakers.Gradient, this, Value);
}

TPersistent* TTeeFont::GetPictureObject()
{
    return FontsDecoration(FPicture, TeeFontDecorationMakers.Picture, this);
}

void TTeeFont::SetPictureObject(TPersistent* Value)
{
    FontsSetDecoration(FPicture, TeeFontDecorationMakers.Picture, this, Value);
}

TPersistent* TTeeFont::GetShadowObject()
{
    return FontsDecoration(FShadow, TeeFontDecorationMakers.Shadow, this);
}

void TTeeFont::SetShadowObject(TPersistent* Value)
{
    FontsSetDecoration(FShadow, TeeFontDecorationMakers.Shadow, this, Value);
}

// ---- The default font ---------------------------------------------------------------

namespace {

constexpr Integer FontsLangJapanese = 0x11;

// The primary language of the system locale: Japanese when the locale
// variables name it, else English.
Integer FontsSystemPrimaryLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // The first variable that is set and not empty decides alone: LC_ALL of en_US gives
        // English even when LANG is ja_JP. Only the leading "ja" is compared.
        return String(value).rfind("ja", 0) == 0 ? FontsLangJapanese : 0x09;
    }
    return 0x09;
}

} // namespace

// Starts from the message table's size and name, and on a Japanese system replaces them with the
// system font's, each only while it still has its stock value of 8 or Arial. A translated size of
// 10 is therefore kept, while an unreadable one becomes 8 and is then replaced too.
TTeeDefaultFont TeeCalcDefaultFont(const String& SizeText, const String& NameText,
                                   Integer PrimaryLanguage, Integer SystemFontHeight,
                                   const String& SystemFontName, Integer PixelsPerInch)
{
    TTeeDefaultFont result;
    // A translated table whose size is not a number keeps 8 points rather
    // than failing at start-up.
    if (!TryStrToInt(SizeText, result.Size))
        result.Size = 8;
    const bool japanese = PrimaryLanguage == FontsLangJapanese;
    if (result.Size == 8 && japanese)
        result.Size = -MulDiv(SystemFontHeight, 72, PixelsPerInch);
    result.Name = NameText;
    if (result.Name == "Arial" && japanese)
        result.Name = SystemFontName;
    return result;
}

void TeeInitDefaultFont()
{
    const Integer language = FontsSystemPrimaryLanguage();
    LOGFONT systemFont;
    if (language == FontsLangJapanese)
        GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(systemFont), &systemFont);
    const TTeeDefaultFont font =
        TeeCalcDefaultFont(TeeMsg_DefaultFontSize, TeeMsg_DefaultFontName, language,
                           systemFont.lfHeight, systemFont.lfFaceName, ScreenPixelsPerInch());
    GetDefaultFontSize = font.Size;
    GetDefaultFontName = font.Name;
}

void TeeDoneDefaultFont()
{
    // Affects only fonts made later, as it empties the global and touches no existing font.
    GetDefaultFontName.clear();
}

namespace {

// Fonts made by any code of the program find the default font ready; the
// canvas unit's start-up sets it again, which changes nothing.
struct TFontsUnit {
    TFontsUnit() { TeeInitDefaultFont(); }
    ~TFontsUnit() { TeeDoneDefaultFont(); }
};

// Its destructor runs before that of GetDefaultFontName, which was constructed earlier, so the
// name is still alive when it is cleared.
const TFontsUnit FontsUnit;

} // namespace
