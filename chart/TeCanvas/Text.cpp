// Text output of TTeeCanvas3D: plain text, the chart font's decorations
// (shadow, soft shadow, outline, gradient or picture fill), projected text
// with the font following the zoom, and rotated text.
//
// The decorations are tried in order of cost; a font without any is one
// device TextOut in the font's colour.

#include "chart/TeCanvas/GdiCanvas.h"

#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "platform/rtl/Math.h"

#include <algorithm>

Byte TeeFontAntiAlias = ANTIALIASED_QUALITY;

namespace {

// A font made for one piece of text, selected while it is written and then
// deselected and deleted, also when writing raises.
class TTemporaryTextFont {
public:
    TTemporaryTextFont(HDC DC, const LOGFONT& LogFont)
        : FDC(DC), FFont(CreateFontIndirect(&LogFont)), FOld(SelectObject(DC, FFont))
    {
    }
    ~TTemporaryTextFont()
    {
        SelectObject(FDC, FOld);
        DeleteObject(FFont);
    }
    TTemporaryTextFont(const TTemporaryTextFont&) = delete;
    TTemporaryTextFont& operator=(const TTemporaryTextFont&) = delete;

private:
    HDC FDC;
    HFONT FFont;
    HFONT FOld;
};

LOGFONT TextLogFontOf(TFont* Font)
{
    LOGFONT logFont{};
    GetObject(Font->GetHandle(), sizeof(logFont), &logFont);
    return logFont;
}

// The text alignment without the bottom flag: TA_RIGHT (2), TA_CENTER (6) or other.
Integer TextHorizontalAlign(Integer Align)
{
    constexpr Integer Bottom = TA_BOTTOM;
    return Align >= Bottom ? Align - Bottom : Align;
}

void WriteTextAt(HDC DC, Integer X, Integer Y, const String& Text)
{
    ::TextOut(DC, X, Y, Text.data(), static_cast<int>(Text.size()));
}

} // namespace

TRect TTeeCanvas3D::TextRectAt(Integer X, Integer Y, const String& Text)
{
    const Integer width = TextWidth(Text);
    const Integer height = TextHeight(Text);
    const Integer align = TextHorizontalAlign(GetTextAlign());
    if (align == Integer(TA_RIGHT))
        return TRect{X - width, Y, X, Y + height};
    if (align == Integer(TA_CENTER))
        return TRect{X - width / 2, Y, X + width / 2, Y + height};
    return TRect{X, Y, X + width, Y + height};
}

// Writes the shadow of the text and moves (X, Y) where a negative shadow
// size pushes the text.
void TTeeCanvas3D::WriteShadow(HDC DC, Integer& X, Integer& Y, const String& Text)
{
    TTeeShadowInfo shadow;
    if (!CurrentShadow(shadow) || !shadow.Visible ||
        (shadow.HorizSize == 0 && shadow.VertSize == 0))
        return;
    Integer shadowX = X;
    Integer shadowY = Y;
    if (shadow.HorizSize >= 0)
        shadowX += shadow.HorizSize;
    else
        X -= shadow.HorizSize;
    if (shadow.VertSize >= 0)
        shadowY += shadow.VertSize;
    else
        Y -= shadow.VertSize;

    TTeeBlend* blend = nullptr;
    if (shadow.Transparency > 0)
        blend = BeginBlending(TextRectAt(shadowX, shadowY, Text),
                              static_cast<ShortInt>(shadow.Transparency));
    std::unique_ptr<TTeeBlend> blendGuard(blend); // freed should writing raise
    SetTextColor(DC, ColorToRGB(shadow.Color));
    WriteTextAt(DC, shadowX, shadowY, Text);

    if (shadow.Smooth && shadow.SmoothBlur > 0 && FBufferBitmap && TeeCanvasHooks.BlurBitmap) {
        const TSize size = FCanvas->TextExtent(Text);
        Integer left = shadowX;
        const Integer align = TextHorizontalAlign(GetTextAlign());
        if (align == Integer(TA_RIGHT))
            left -= size.cx;
        else if (align == Integer(TA_CENTER))
            left -= size.cx / 2;
        const TRect area{std::max(0, left - 1), std::max(0, shadowY),
                         std::min(FBufferBitmap->GetWidth() - 1, left + size.cx),
                         std::min(FBufferBitmap->GetHeight() - 1, shadowY + size.cy - 1)};
        TeeCanvasHooks.BlurBitmap(FBufferBitmap.get(), area, shadow.SmoothBlur);
        SetBkMode(ToolsDC(true), TRANSPARENT);
    }
    if (blendGuard)
        EndBlending(blendGuard.release());
}

// The outline, gradient and picture fills, drawn through the glyphs' path.
// False when the font has none of them (the plain text is to be written).
bool TTeeCanvas3D::WriteDecorated(HDC DC, Integer X, Integer Y, const String& Text)
{
    if (!FCurrentFont)
        return false;
    TChartHiddenPen* outlinePen = FCurrentFont->GetOutLineField();
    const bool outline = outlinePen && outlinePen->GetVisible();
    TPersistent* gradientObject = FCurrentFont->GetGradientField();
    bool gradientOutline = false;
    const bool gradient = gradientObject && TeeCanvasHooks.GetFontGradient &&
                          TeeCanvasHooks.GetFontGradient(gradientObject, gradientOutline);
    TPersistent* pictureObject = FCurrentFont->GetPictureField();
    TGraphic* picture = pictureObject && TeeCanvasHooks.GetPictureGraphic
                            ? TeeCanvasHooks.GetPictureGraphic(pictureObject)
                            : nullptr;
    if (!outline && !gradient && !picture)
        return false;

    if (outline)
        AssignVisiblePen(outlinePen);
    else
        FPen->SetStyle(psClear);
    FBrush->SetColor(FFont->GetColor());
    FBrush->SetStyle(bsSolid);
    SetBackMode(cbmTransparent);
    const auto recordPath = [&] {
        DC = ToolsDC(true);
        BeginPath(DC);
        WriteTextAt(DC, X, Y, Text);
        EndPath(DC);
    };
    recordPath();

    if (gradient) {
        if (gradientOutline)
            WidenPath(DC);
        SelectClipPath(DC, RGN_AND);
        if (TeeCanvasHooks.DrawFontGradient)
            TeeCanvasHooks.DrawFontGradient(gradientObject, this, TextRectAt(X, Y, Text));
        UnClipRectangle();
        if (gradientOutline)
            return true;
        if (outline) {
            recordPath();
            FBrush->SetStyle(bsClear);
        }
    } else if (picture) {
        SelectClipPath(DC, RGN_AND);
        StretchDraw(TextRectAt(X, Y, Text), picture);
        UnClipRectangle();
        if (outline) {
            recordPath();
            FBrush->SetStyle(bsClear);
        }
    }
    if (outline) {
        DC = ToolsDC(true);
        if (FCurrentFont->GetColor() == clNone)
            StrokePath(DC);
        else
            StrokeAndFillPath(DC);
    }
    return true;
}

void TTeeCanvas3D::TextOut(Integer X, Integer Y, const String& Text)
{
    HDC dc = ToolsDC(true);
    WriteShadow(dc, X, Y, Text);
    dc = ToolsDC(true);
    SetTextColor(dc, ColorToRGB(FFont->GetColor()));
    if (WriteDecorated(dc, X, Y, Text))
        return;
    WriteTextAt(dc, X, Y, Text);
}

void TTeeCanvas3D::TextOut3D(Integer X, Integer Y, Integer Z, const String& Text)
{
    Calc3DPos(X, Y, Z);
    if (!FZoomFonts || FZoomScale == 1.0) {
        TextOut(X, Y, Text);
        return;
    }
    const Integer size = FFont->GetSize();
    const Integer zoomed = std::max<Integer>(1, static_cast<Integer>(Round(size * FZoomScale)));
    if (zoomed == size) {
        TextOut(X, Y, Text);
        return;
    }
    const HDC dc = ToolsDC(true);
    LOGFONT logFont = TextLogFontOf(FFont);
    logFont.lfHeight = -MulDiv(zoomed, FFont->GetPixelsPerInch(), 72);
    const TTemporaryTextFont font(dc, logFont);
    TextOut(X, Y, Text);
}

void TTeeCanvas3D::RotateLabel(Integer X, Integer Y, const String& Text, double Angle)
{
    while (Angle > 360)
        Angle -= 360;
    FBrush->SetStyle(bsClear);
    const HDC dc = ToolsDC(true);
    LOGFONT logFont = TextLogFontOf(FFont);
    logFont.lfEscapement = static_cast<LONG>(Round(Angle * 10));
    if (FCharAngle != 0)
        logFont.lfOrientation = static_cast<LONG>(Round(FCharAngle * 10));
    logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (FZoomFonts && FZoomScale != 1.0) {
        const Integer zoomed =
            std::max<Integer>(1, static_cast<Integer>(Round(FFont->GetSize() * FZoomScale)));
        logFont.lfHeight = -MulDiv(zoomed, FFont->GetPixelsPerInch(), 72);
    }
    logFont.lfQuality = TeeFontAntiAlias;
    // An orientation apart from the escapement needs the advanced mode; the
    // mode goes back afterwards, or later rectangles would take its pixel rules.
    const int oldMode = FCharAngle != 0 ? SetGraphicsMode(dc, GM_ADVANCED) : 0;
    {
        const TTemporaryTextFont font(dc, logFont);
        TextOut(X, Y, Text);
    }
    if (oldMode)
        SetGraphicsMode(dc, oldMode);
}

void TTeeCanvas3D::RotateLabel3D(Integer X, Integer Y, Integer Z, const String& Text, double Angle)
{
    Calc3DPos(X, Y, Z);
    RotateLabel(X, Y, Text, Angle);
}
