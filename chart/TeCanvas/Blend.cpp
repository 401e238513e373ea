/*
 * Makes finished drawing look semi-transparent by mixing a copy of the earlier pixels back over
 * it. SetRectangle, which the constructor also runs, takes that copy, so it has to come before the
 * element is drawn and DoBlend after it. Both work on the canvas's off-screen bitmap when there is
 * one, else on the canvas itself. TeeBlendBitmaps does the mixing, through the system's alpha
 * blending when that is available and otherwise pixel by pixel.
 */
#include "chart/TeCanvas/Blend.h"

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace {

// The off-screen image of a canvas that draws into one, else nil.
TBitmap* BlendBufferOf(TTeeCanvas* Canvas)
{
    auto* gdi = dynamic_cast<TTeeCanvas3D*>(Canvas);
    return gdi ? gdi->GetBufferBitmap() : nullptr;
}

} // namespace

TTeeBlend::TTeeBlend(TTeeCanvas* Canvas, const TRect& R) : FCanvas(Canvas)
{
    SetRectangle(R);
}

TTeeBlend::~TTeeBlend() = default;

void TTeeBlend::SetRectangle(const TRect& R)
{
    TRect rect = OrientRectangle(R);
    rect.Left = std::max(rect.Left, 0);
    rect.Top = std::max(rect.Top, 0);
    rect.Right = std::max(rect.Right, 0);
    rect.Bottom = std::max(rect.Bottom, 0);
    // A flat rectangle, such as that of a vertical line, is widened to one pixel so that it still
    // has something to save.
    if (rect.Right - rect.Left <= 0)
        rect.Right = rect.Left + 1;
    if (rect.Bottom - rect.Top <= 0)
        rect.Bottom = rect.Top + 1;
    // Clipping comes after the widening, so an area beyond the chart ends up empty or negative:
    // Left 700 with bounds ending at 600 gives a width of -100 and turns FValidSize off.
    rect.Right = std::min(rect.Right, FCanvas->GetChartBounds().Right);
    rect.Bottom = std::min(rect.Bottom, FCanvas->GetChartBounds().Bottom);
    FRect = rect;
    const Integer width = rect.Right - rect.Left;
    const Integer height = rect.Bottom - rect.Top;
    FValidSize = width > 0 && height > 0;
    if (!FValidSize)
        return;
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->SetPixelFormat(pf24bit);
    TeeSetBitmapSize(FBitmap.get(), width, height);
    // With an off-screen image the current pixels are there, so the copy is read from it; DoBlend
    // picks its target the same way.
    TBitmap* buffer = BlendBufferOf(FCanvas);
    TCanvas* source = buffer ? buffer->GetCanvas() : FCanvas->GetCanvas();
    FBitmap->GetCanvas()->CopyRect(TRect{0, 0, width, height}, source, rect);
}

void TTeeBlend::DoBlend(Integer Transparency)
{
    if (FCanvas->GetDrawingToMetafile() || !FValidSize || !FBitmap)
        return;
    TBitmap* target = BlendBufferOf(FCanvas);
    std::unique_ptr<TBitmap> temporary;
    TPoint position{FRect.Left, FRect.Top};
    // Without an off-screen image the drawn area is copied to a temporary bitmap, blended there
    // from its own corner (0, 0) and drawn back at the end.
    if (!target) {
        temporary = std::make_unique<TBitmap>();
        temporary->SetPixelFormat(pf24bit);
        TeeSetBitmapSize(temporary.get(), FRect.Width(), FRect.Height());
        temporary->GetCanvas()->CopyRect(TRect{0, 0, FRect.Width(), FRect.Height()},
                                         FCanvas->GetCanvas(), FRect);
        target = temporary.get();
        position = {0, 0};
    }
    const Integer align = FCanvas->GetTextAlign();
    TeeBlendBitmaps(100 - Transparency, FBitmap.get(), target, position);
    // Reshaping a bitmap gives its canvas a new device context.
    if (FCanvas->GetTextAlign() != align) {
        // The font goes back first, then the alignment: both are settings of the device context,
        // and a new one starts with defaults.
        if (TTeeFont* font = FCanvas->GetCurrentFont())
            FCanvas->AssignFont(font);
        FCanvas->SetTextAlign(align);
    }
    if (temporary)
        FCanvas->Draw(FRect.Left, FRect.Top, temporary.get());
}

void TeeBlendBitmaps(double Percent, TBitmap* Bitmap, TBitmap* Dest, const TPoint& Pos)
{
    Bitmap->SetPixelFormat(pf24bit);
    Dest->SetPixelFormat(pf24bit);
    const Integer x = std::max(0, Pos.X);
    const Integer y = std::max(0, Pos.Y);
    const Integer width = std::min(Bitmap->GetWidth(), Dest->GetWidth() - x);
    const Integer height = std::min(Bitmap->GetHeight(), Dest->GetHeight() - y);
    if (width <= 0 || height <= 0)
        return;
    if (UseAlphaBlend && MsImgAlphaBlend) {
        BLENDFUNCTION blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.BlendFlags = 0;
        // The constant alpha is the weight of Bitmap, the reverse of Percent: 40 gives 255 - 102 =
        // 153, about 60 percent of Bitmap.
        blend.SourceConstantAlpha = static_cast<BYTE>(255 - Round(2.55 * Percent));
        blend.AlphaFormat = 0;
        MsImgAlphaBlend(Dest->GetCanvas()->GetHandle(), x, y, width, height,
                        Bitmap->GetCanvas()->GetHandle(), 0, 0, width, height, blend);
        return;
    }
    // Rows at the bitmaps' own strides: a one-row bitmap has no second row
    // to measure one from.
    TRGBLines source, dest;
    TeeCalcLines(source, Bitmap);
    TeeCalcLines(dest, Dest);
    const Integer keep = 100 - static_cast<Integer>(Round(Percent));
    for (Integer row = 0; row < height; ++row) {
        TRGB* d = dest[y + row] + x;
        const TRGB* s = source[row];
        for (Integer column = 0; column < width; ++column, ++d, ++s) {
            // Pure white would read as the transparent colour.
            if (d->Blue == 255 && d->Green == 255 && d->Red == 255)
                d->Red = 254;
            // The difference is taken as an int, so it may be negative: 200 mixed with a saved 100
            // at keep 30 gives 200 - 30 = 170.
            d->Blue = static_cast<Byte>(d->Blue + (s->Blue - d->Blue) * keep / 100);
            d->Green = static_cast<Byte>(d->Green + (s->Green - d->Green) * keep / 100);
            d->Red = static_cast<Byte>(d->Red + (s->Red - d->Red) * keep / 100);
        }
    }
}
