#pragma once
// TTeeFont, the font of every chart text: the platform's TFont plus a
// spacing between characters and four optional decorations (an outline pen,
// a gradient fill, a picture fill and a shadow), each made when first read.
// The canvas applies it with AssignFont and draws the decorations with the
// text. Also the library's default font (GetDefaultFontName, ...Size).
//
// The gradient, picture and shadow classes live with the rest of the drawing
// attributes; their units install a maker for the font's decoration
// (TeeFontDecorationMakers); the gradient's, picture's and shadow's are
// there from the start. A decoration without a maker reads as nil and is not
// published.

#include "platform/classes/Events.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/System.h"

#include <memory>

class TChartHiddenPen;
class TTeeCanvas;
class TTeeFont;

// The library's default font, set at start-up (TeeInitDefaultFont): 8 and
// "Arial" from the message table unless the system is Japanese.
extern Integer GetDefaultFontSize;
extern String GetDefaultFontName;

// Makes one decoration of Font with Font's change notification, as a
// persistent object of the decoration's class.
using TTeeFontDecorationMaker = TPersistent* (*)(TTeeFont* Font);
struct TTeeFontDecorationMakers {
    TTeeFontDecorationMaker Gradient = nullptr; // a TTeeFontGradient
    TTeeFontDecorationMaker Picture = nullptr;  // a TTeePicture
    TTeeFontDecorationMaker Shadow = nullptr;   // a TTeeShadow
};
extern TTeeFontDecorationMakers TeeFontDecorationMakers;
// The makers installed from the start: a TTeeFontGradient (Gradients.cpp), a
// TTeePicture (Pictures.cpp) and a TTeeShadow (Shadows.cpp).
TPersistent* TeeMakeFontGradient(TTeeFont* Font);
TPersistent* TeeMakeFontPicture(TTeeFont* Font);
TPersistent* TeeMakeFontShadow(TTeeFont* Font);

class TTeeFont : public TFont {
    STATION_CLASS(TTeeFont, TFont)

public:
    // Black, charset 1, the default name and size; OnChange is the owner's.
    explicit TTeeFont(TNotifyEvent OnChangeEvent = TNotifyEvent());
    ~TTeeFont() override;
    static void Publish(TPublisher<TTeeFont>& p);

    // From another chart font: each decoration as the source holds it (one
    // the source never made is freed here) and InterCharSize without
    // notifying; then the platform font's Assign.
    void Assign(TPersistent* Source) override;

    // Extra pixels between characters.
    Integer GetInterCharSize() const { return FInterCharSize; }
    void SetInterCharSize(Integer Value);

    // ---- Decorations: made on first read ------------------------------------
    // A hidden pen that outlines the characters when made visible.
    TChartHiddenPen* GetOutLine();
    // Copies Value into the outline; nil frees it.
    void SetOutLine(TChartHiddenPen* Value);
    // Gradient, picture and shadow as persistent objects of their classes
    // (nil while no maker is installed); Set...Object copies a value in, nil
    // frees the decoration.
    TPersistent* GetGradientObject();
    void SetGradientObject(TPersistent* Value);
    TPersistent* GetPictureObject();
    void SetPictureObject(TPersistent* Value);
    TPersistent* GetShadowObject();
    void SetShadowObject(TPersistent* Value);
    // Whether a decoration exists, without making it.
    bool HasOutLine() const { return FOutLine != nullptr; }
    bool HasGradient() const { return FGradient != nullptr; }
    bool HasPicture() const { return FPicture != nullptr; }
    bool HasShadow() const { return FShadow != nullptr; }
    // The decoration when it exists, else nil (the canvas's text measures
    // read the shadow this way so that measuring never makes one).
    TChartHiddenPen* GetOutLineField() const { return FOutLine.get(); }
    TPersistent* GetGradientField() const { return FGradient.get(); }
    TPersistent* GetPictureField() const { return FPicture.get(); }
    TPersistent* GetShadowField() const { return FShadow.get(); }

    // ---- Storage defaults set by owners (a legend title's style is bold) ----
    TColor GetDefaultColor() const { return FDefColor; }
    void SetDefaultColor(TColor Value) { FDefColor = Value; }
    TFontStyles GetDefaultStyle() const { return FDefStyle; }
    void SetDefaultStyle(TFontStyles Value) { FDefStyle = Value; }
    bool IsColorStored() const { return GetColor() != FDefColor; }
    bool IsHeightStored() const { return GetSize() != GetDefaultFontSize; }
    bool IsNameStored() const { return GetName() != GetDefaultFontName; }
    bool IsStyleStored() const { return GetStyle() != FDefStyle; }

    // The canvas that last applied this font (set by its AssignFont).
    TTeeCanvas* GetCanvas() const { return FCanvas; }
    void SetCanvas(TTeeCanvas* Value) { FCanvas = Value; }

    // Raises OnChange with the font as sender; the decorations notify through it.
    void DoChanged(TObject* Sender);

private:
    std::unique_ptr<TPersistent> FGradient; // a TTeeFontGradient
    Integer FInterCharSize = 0;             // pixels
    std::unique_ptr<TChartHiddenPen> FOutLine;
    std::unique_ptr<TPersistent> FPicture; // a TTeePicture
    std::unique_ptr<TPersistent> FShadow;  // a TTeeShadow
    TTeeCanvas* FCanvas = nullptr;         // borrowed
    TColor FDefColor = clBlack;
    TFontStyles FDefStyle;
};

// The default font from the message table's size text and name, the
// system's primary language (0x11 Japanese) and its default font.
struct TTeeDefaultFont {
    Integer Size = 8;
    String Name;
};
TTeeDefaultFont TeeCalcDefaultFont(const String& SizeText, const String& NameText,
                                   Integer PrimaryLanguage, Integer SystemFontHeight,
                                   const String& SystemFontName, Integer PixelsPerInch);
// Start-up: fills GetDefaultFontSize and GetDefaultFontName from the message
// table and the system. Shutdown: clears the name.
void TeeInitDefaultFont();
void TeeDoneDefaultFont();
