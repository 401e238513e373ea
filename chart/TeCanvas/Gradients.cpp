#include "chart/TeCanvas/Gradients.h"

#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Held to the Integer range: a radial fill's centre moved to its end puts
// the rings' edges past it, and a wrapped edge drew a ring over the canvas.
Integer GradientsRound(Extended Value)
{
    return static_cast<Integer>(std::clamp<Int64>(Round(Value), -Int64(MaxInt) - 1, MaxInt));
}

// The grey of equal weight of a colour, for monochrome canvases.
TColor GradientsGrey(TColor Color)
{
    if (Color == clNone)
        return Color;
    // System colours are resolved first: their low bytes are an index.
    const COLORREF rgb = ColorToRGB(Color);
    const Byte v = static_cast<Byte>((GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3);
    return static_cast<TColor>(RGB(v, v, v));
}

// Undoes a clip when the drawing between raises.
class TGradientsUnClip {
public:
    TGradientsUnClip(TTeeCanvas* Canvas, bool Active) : FCanvas(Active ? Canvas : nullptr) {}
    ~TGradientsUnClip()
    {
        if (FCanvas)
            FCanvas->UnClipRectangle();
    }
    TGradientsUnClip(const TGradientsUnClip&) = delete;
    TGradientsUnClip& operator=(const TGradientsUnClip&) = delete;

private:
    TTeeCanvas* FCanvas;
};

// Rounded as GradientsRound, for sizes past 32 bits.
Int64 GradientsRound64(Extended Value)
{
    return Round(Value);
}

// Part (in its pixels) of a picture of Whole pixels that Draw fills whole
// on the flat canvas it is given, with the rectangle it is to fill there.
// A picture past 32 bits a side (a turned fill billions of pixels across)
// is drawn at a half, a quarter ... of its size, the smallest that fits,
// and each pixel of Part takes the pixel under it: the bands of such a
// fill are millions of pixels wide, so only pixels next to a step between
// two bands may take the other one.
template <typename DrawWhole>
std::unique_ptr<TBitmap> GradientsDrawnPart(const TTeeGradientBox& Part,
                                            const TTeeGradientSize& Whole, DrawWhole&& drawWhole)
{
    Integer shift = 0;
    while (((Whole.cx - 1) >> shift) + 1 > MaxInt || ((Whole.cy - 1) >> shift) + 1 > MaxInt)
        ++shift;
    const TTeeGradientBox drawn{Part.Left >> shift, Part.Top >> shift,
                                ((Part.Right - 1) >> shift) + 1, ((Part.Bottom - 1) >> shift) + 1};
    const Int64 drawnWidth = ((Whole.cx - 1) >> shift) + 1;
    const Int64 drawnHeight = ((Whole.cy - 1) >> shift) + 1;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    TeeSetBitmapSize(bitmap.get(), Integer(drawn.Right - drawn.Left),
                     Integer(drawn.Bottom - drawn.Top));
    {
        TTeeCanvas3D flat;
        flat.SetUseBuffer(false);
        flat.SetCanvas(bitmap->GetCanvas());
        drawWhole(&flat, TRect{Integer(-drawn.Left), Integer(-drawn.Top),
                               Integer(drawnWidth - drawn.Left), Integer(drawnHeight - drawn.Top)});
    }
    if (shift == 0)
        return bitmap;
    auto part = std::make_unique<TBitmap>();
    part->SetPixelFormat(pf24bit);
    TeeSetBitmapSize(part.get(), Integer(Part.Right - Part.Left), Integer(Part.Bottom - Part.Top));
    TRGBLines from, to;
    TeeCalcLines(from, bitmap.get());
    TeeCalcLines(to, part.get());
    for (Integer y = 0; y < part->GetHeight(); ++y)
        for (Integer x = 0; x < part->GetWidth(); ++x)
            to[y][x] = from[((Part.Top + y) >> shift) - drawn.Top]
                           [((Part.Left + x) >> shift) - drawn.Left];
    return part;
}

template <class C> void GradientsPublishCommon(TPublisher<C>& p)
{
    p.Property("Angle", &TCustomTeeGradient::GetAngle, &TCustomTeeGradient::SetAngle).Default(0);
    p.Property("Balance", &TCustomTeeGradient::GetBalance, &TCustomTeeGradient::SetBalance)
        .Default(50);
    p.Property("Direction", &TCustomTeeGradient::GetDirection, &TCustomTeeGradient::SetDirection)
        .Default(gdTopBottom);
    p.Property("EndColor", &TCustomTeeGradient::GetEndColor, &TCustomTeeGradient::SetEndColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clYellow);
    p.Property("MidColor", &TCustomTeeGradient::GetMidColor, &TCustomTeeGradient::SetMidColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clNone);
    p.Property("RadialX", &TCustomTeeGradient::GetRadialX, &TCustomTeeGradient::SetRadialX)
        .Default(0);
    p.Property("RadialY", &TCustomTeeGradient::GetRadialY, &TCustomTeeGradient::SetRadialY)
        .Default(0);
    p.Property("StartColor", &TCustomTeeGradient::GetStartColor, &TCustomTeeGradient::SetStartColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
}

} // namespace

// ---- TCustomTeeGradient ------------------------------------------------------------------

TCustomTeeGradient::TCustomTeeGradient(TNotifyEvent ChangedEvent) : FChanged(ChangedEvent) {}

TCustomTeeGradient::~TCustomTeeGradient() = default;

void TCustomTeeGradient::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCustomTeeGradient*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    if (source == this)
        return;
    FAngle = source->FAngle;
    FBalance = source->FBalance;
    FDirection = source->FDirection;
    FEndColor = source->FEndColor;
    FMidColor = source->FMidColor;
    FRadialX = source->FRadialX;
    FRadialY = source->FRadialY;
    FStartColor = source->FStartColor;
    if (source->FSubGradient)
        CopySubGradient(source->FSubGradient.get(), false);
    else
        FSubGradient.reset();
    FVisible = source->FVisible;
    FHasMiddle = source->FHasMiddle;
}

void TCustomTeeGradient::DoChanged()
{
    FChanged(this);
}

void TCustomTeeGradient::SetIntegerProperty(Integer& Field, Integer Value)
{
    if (Field == Value)
        return;
    Field = Value;
    DoChanged();
}

void TCustomTeeGradient::SetColorProperty(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    DoChanged();
}

void TCustomTeeGradient::SetDirection(TGradientDirection Value)
{
    if (FDirection == Value)
        return;
    FDirection = Value;
    DoChanged();
}

void TCustomTeeGradient::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    DoChanged();
}

void TCustomTeeGradient::SetMidColor(TColor Value)
{
    if (FHasMiddle) {
        if (Value == clNone) {
            FHasMiddle = false;
            DoChanged();
        } else {
            SetColorProperty(FMidColor, Value);
        }
        return;
    }
    if (Value == clNone)
        return;
    FHasMiddle = true;
    FMidColor = Value;
    DoChanged();
}

void TCustomTeeGradient::UseMiddleColor()
{
    if (FHasMiddle)
        return;
    FHasMiddle = true;
    DoChanged();
}

TSubGradient* TCustomTeeGradient::GetSubGradient()
{
    if (!FSubGradient)
        FSubGradient = std::make_unique<TSubGradient>(FChanged);
    return FSubGradient.get();
}

void TCustomTeeGradient::SetSubGradient(TSubGradient* Value)
{
    CopySubGradient(Value, true);
}

// The values of Value (its transparency included) into the sub-gradient.
void TCustomTeeGradient::CopySubGradient(TSubGradient* Value, bool Notify)
{
    TSubGradient* sub = GetSubGradient();
    if (!Value || Value == sub)
        return;
    sub->Assign(Value);
    if (Notify)
        sub->SetTransparency(Value->GetTransparency());
    else
        sub->FTransparency = Value->FTransparency;
}

// ---- Drawing ---------------------------------------------------------------------------------

void TCustomTeeGradient::Draw(TTeeCanvas* Canvas, const TRect& R, Integer RoundSize)
{
    if (FAngle != 0) {
        DrawRotated(Canvas, R);
        return;
    }
    const bool rounded = RoundSize > 0;
    if (rounded)
        Canvas->ClipRectangle(R, RoundSize);
    {
        const TGradientsUnClip unclip(Canvas, rounded);
        DrawLinear(Canvas, R);
    }
    if (FSubGradient && FSubGradient->GetVisible())
        DrawSubGradient(Canvas, R, RoundSize);
}

// The fill of Draw, the middle colour splitting it in two halves.
void TCustomTeeGradient::DrawLinear(TTeeCanvas* Canvas, const TRect& R)
{
    struct TAsked {
        bool Was = TTeeCanvas3D::BandsAsPictureAsked;
        ~TAsked() { TTeeCanvas3D::BandsAsPictureAsked = Was; }
    } const asked;
    TTeeCanvas3D::BandsAsPictureAsked = FPrintedAsOne;
    TColor mid = GetMidColor();
    TColor start = FStartColor;
    TColor end = FEndColor;
    if (Canvas->GetMonochrome()) {
        mid = GradientsGrey(mid);
        start = GradientsGrey(start);
        end = GradientsGrey(end);
    }
    if (FDirection == gdRadial) {
        Canvas->GradientFill(R, start, end, gdRadial, 50);
        return;
    }
    if (!FHasMiddle || FDirection == gdDiagonalUp || FDirection == gdDiagonalDown) {
        Canvas->GradientFill(R, start, end, FDirection, FBalance);
        return;
    }
    // Summed in 64 bits: a rectangle may lie billions of pixels off.
    const Integer midY = Integer((Int64(R.Top) + R.Bottom) / 2);
    const Integer midX = Integer((Int64(R.Left) + R.Right) / 2);
    const TRect upper{R.Left, R.Top, R.Right, midY};
    const TRect lower{R.Left, midY, R.Right, R.Bottom};
    const TRect left{R.Left, R.Top, midX, R.Bottom};
    const TRect right{midX, R.Top, R.Right, R.Bottom};
    switch (FDirection) {
    case gdTopBottom:
        Canvas->GradientFill(upper, mid, end, FDirection, 50);
        Canvas->GradientFill(lower, start, mid, FDirection, 50);
        break;
    case gdBottomTop:
        Canvas->GradientFill(upper, start, mid, FDirection, 50);
        Canvas->GradientFill(lower, mid, end, FDirection, 50);
        break;
    case gdLeftRight:
        Canvas->GradientFill(left, mid, end, FDirection, 50);
        Canvas->GradientFill(right, start, mid, FDirection, 50);
        break;
    case gdRightLeft:
        Canvas->GradientFill(left, start, mid, FDirection, 50);
        Canvas->GradientFill(right, mid, end, FDirection, 50);
        break;
    default: // the centre and corner fills have no middle
        Canvas->GradientFill(R, start, end, FDirection, 50);
        break;
    }
}

void TCustomTeeGradient::DrawSubGradient(TTeeCanvas* Canvas, const TRect& R, Integer RoundSize)
{
    TSubGradient* sub = GetSubGradient();
    std::unique_ptr<TTeeBlend> blend(
        Canvas->BeginBlending(R, static_cast<ShortInt>(sub->GetTransparency())));
    try {
        if (sub->GetDirection() == gdRadial)
            sub->DrawRadial(Canvas, R);
        else
            sub->Draw(Canvas, R, RoundSize);
    } catch (...) {
        Canvas->EndBlending(blend.release());
        throw;
    }
    Canvas->EndBlending(blend.release());
}

void TCustomTeeGradient::DrawRadial(TTeeCanvas* Canvas, const TRect& R)
{
    const TRect oriented = OrientRectangle(R);
    Canvas->ClipRectangle(oriented);
    {
        const TGradientsUnClip unclip(Canvas, true);
        RadialFill(Canvas, oriented);
    }
    if (FSubGradient && FSubGradient->GetVisible())
        DrawSubGradient(Canvas, R, 0);
}

// Concentric ellipses over R (oriented), the outermost in the end colour.
void TCustomTeeGradient::RadialFill(TTeeCanvas* Canvas, const TRect& R)
{
    // A rectangle may be over 2^31 pixels across.
    const Int64 width = Int64(R.Right) - R.Left;
    const Int64 height = Int64(R.Bottom) - R.Top;
    // An empty rectangle has no ring to draw (and no step size).
    if (width <= 0 || height <= 0)
        return;
    Integer count = Integer(std::min<Int64>(255, std::max(width, height)));
    const double f = 1.0 / count;
    const double halfW = width * 0.5 * f;
    const double halfH = height * 0.5 * f;

    // Colours are resolved so that a system colour fills with its RGB value.
    const COLORREF start = ColorToRGB(FStartColor);
    const COLORREF end = ColorToRGB(FEndColor);
    const Integer r0 = GetRValue(start);
    const Integer g0 = GetGValue(start);
    const Integer b0 = GetBValue(start);
    const double scale = FBalance == 50 ? f : 1.0;
    const double dR = (Integer(GetRValue(end)) - r0) * scale;
    const double dG = (Integer(GetGValue(end)) - g0) * scale;
    const double dB = (Integer(GetBValue(end)) - b0) * scale;

    TPen* pen = Canvas->GetPen();
    TBrush* brush = Canvas->GetBrush();
    const TPenStyle oldPenStyle = pen->GetStyle();
    const TColor oldBrushColor = brush->GetColor();
    pen->SetStyle(psClear);
    brush->SetColor(FEndColor);
    struct TRestore {
        TTeeCanvas* Canvas;
        TPen* Pen;
        TBrush* Brush;
        TPenStyle Style;
        TColor Color;
        bool DCBrush = false;
        ~TRestore()
        {
            // The stock DC brush went in behind the platform canvas's back.
            if (DCBrush)
                Canvas->GetCanvas()->Refresh();
            Brush->SetColor(Color);
            Pen->SetStyle(Style);
        }
    } restore{Canvas, pen, brush, oldPenStyle, oldBrushColor};

    Canvas->FillRect(R);
    if (width % 2 != 0 || height % 2 != 0)
        --count;
    const double cx = (FRadialX + 1.0) + (double(R.Left) + R.Right) * 0.5;
    const double cy = (FRadialY + 1.0) + (double(R.Top) + R.Bottom) * 0.5;

    HDC dc = nullptr;
    if (TeeSetDCBrushColor) {
        dc = Canvas->GetHandle();
        SelectObject(dc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        restore.DCBrush = true;
    }
    // On a printer page a ring of the colour of the ring around it is
    // covered already: the page takes one path for each colour instead of
    // 255 rings of a few hundred points. Bitmaps draw every ring, as the
    // rounded rings need not nest pixel for pixel.
    const HDC page = Canvas->GetHandle();
    const bool printer = page && GetDeviceCaps(page, TECHNOLOGY) == DT_RASPRINTER;
    std::optional<COLORREF> outer;
    const double exponent = FBalance * 0.015 + 0.5;
    for (Integer i = count; i >= 0; --i) {
        const double t = FBalance == 50 ? i : Power((i + 1.0) / (count + 1.0), exponent);
        const auto channel = [t](Integer c0, double d) {
            return static_cast<Byte>(c0 + GradientsRound(t * d));
        };
        const COLORREF colour = RGB(channel(r0, dR), channel(g0, dG), channel(b0, dB));
        if (printer && outer == colour)
            continue;
        outer = colour;
        if (dc)
            TeeSetDCBrushColor(dc, colour);
        else
            brush->SetColor(static_cast<TColor>(colour));
        Canvas->Ellipse(GradientsRound(cx - i * halfW), GradientsRound(cy - i * halfH),
                        GradientsRound(cx + i * halfW), GradientsRound(cy + i * halfH));
    }
}

void TCustomTeeGradient::DrawRotated(TTeeCanvas* Canvas, const TRect& R)
{
    // A rectangle and its turned pictures may be billions of pixels across:
    // their sizes and places are taken in 64 bits.
    const Int64 width = Int64(R.Right) - R.Left;
    const Int64 height = Int64(R.Bottom) - R.Top;
    const double a = (360.0 - FAngle) * TeePiStep; // any angle, the least included
    const double s = std::sin(a);
    const double c = std::cos(a);
    Int64 bitmapWidth;
    Int64 bitmapHeight;
    if (s * c > 0) {
        bitmapWidth = std::abs(GradientsRound64(width * c + height * s)) + 2;
        bitmapHeight = std::abs(GradientsRound64(width * s + height * c)) + 2;
    } else {
        bitmapWidth = std::abs(GradientsRound64(width * c - height * s)) + 2;
        bitmapHeight = std::abs(GradientsRound64(width * s - height * c)) + 2;
    }
    const TTeeGradientSize whole{bitmapWidth, bitmapHeight};
    const bool wholeFits = bitmapWidth <= MaxInt && bitmapHeight <= MaxInt;

    // The unturned fill of the whole picture, drawn where Part (a part of
    // it, in its pixels) says.
    const auto unturned = [&](const TTeeGradientBox& Part) {
        const Integer angle = FAngle;
        FAngle = 0;
        struct TRestoreAngle {
            Integer& Field;
            Integer Value;
            ~TRestoreAngle() { Field = Value; }
        } restoreAngle{FAngle, angle};
        return GradientsDrawnPart(Part, whole,
                                  [this](TTeeCanvas* Flat, const TRect& R) { Draw(Flat, R, 0); });
    };

    // Where the turned picture lies (centred on R by its size), and the
    // part of it the canvas shows.
    const TTeeGradientSize turned =
        TeeGradientTurn.Size ? TeeGradientTurn.Size(this, whole) : whole;
    const Int64 placeX = Int64(R.Left) - (turned.cx - width) / 2;
    const Int64 placeY = Int64(R.Top) - (turned.cy - height) / 2;
    // Widened: under a mapping the canvas's box in the fill's units is
    // rounded inward, and the last device row or first column was left white.
    TRect shown;
    if (!TeeShownBox(Canvas->GetCanvas()->GetHandle(), shown))
        shown = Canvas->GetCanvas()->GetClipRect();
    const Int64 left = std::max<Int64>({shown.Left, R.Left, placeX});
    const Int64 top = std::max<Int64>({shown.Top, R.Top, placeY});
    const Int64 right = std::min<Int64>({shown.Right, R.Right, placeX + turned.cx});
    const Int64 bottom = std::min<Int64>({shown.Bottom, R.Bottom, placeY + turned.cy});
    const Int64 shownArea = std::max<Int64>(0, right - left) * std::max<Int64>(0, bottom - top);
    // A picture far larger than what shows (bars on an axis zoomed onto
    // their tops reach millions of pixels off the canvas) is drawn and
    // turned for the shown part only; the same pixels, but the work and
    // memory of the canvas's size.
    std::unique_ptr<TBitmap> bitmap;
    Int64 drawX = placeX;
    Int64 drawY = placeY;
    if (TeeGradientTurn.Turn &&
        (!wholeFits || double(turned.cx) * double(turned.cy) > 4.0 * shownArea + (1 << 20))) {
        if (shownArea > 0) {
            const TTeeGradientBox window{left - placeX, top - placeY, right - placeX,
                                         bottom - placeY};
            bitmap = std::make_unique<TBitmap>();
            bitmap->SetPixelFormat(pf24bit);
            TeeSetBitmapSize(bitmap.get(), Integer(right - left), Integer(bottom - top));
            const TTeeGradientBox sources = TeeGradientTurn.Sources(this, whole, window);
            if (sources.Right > sources.Left) {
                const auto part = unturned(sources);
                TeeGradientTurn.Turn(this, whole, part.get(), {sources.Left, sources.Top},
                                     bitmap.get(), {window.Left, window.Top});
            }
            drawX = left;
            drawY = top;
        }
    } else if (wholeFits) {
        bitmap = unturned(TTeeGradientBox{0, 0, bitmapWidth, bitmapHeight});
        // Without the rotation (no picture filters linked) the fill stays unturned.
        if (TeeGradientRotate)
            TeeGradientRotate(this, bitmap.get());
        // Centred by the size the rotation gave it: a rotation that grows
        // the bitmap keeps the picture in its middle.
        drawX = R.Left - (bitmap->GetWidth() - width) / 2;
        drawY = R.Top - (bitmap->GetHeight() - height) / 2;
    }

    Canvas->ClipRectangle(R);
    const TGradientsUnClip unclip(Canvas, true);
    if (bitmap)
        Canvas->Draw(Integer(drawX), Integer(drawY), bitmap.get());
    // The outline only; the caller's brush style comes back.
    TBrush* brush = Canvas->GetBrush();
    const TBrushStyle oldStyle = brush->GetStyle();
    brush->SetStyle(bsClear);
    Canvas->Rectangle(R);
    brush->SetStyle(oldStyle);
}

void TCustomTeeGradient::Draw(TTeeCanvas* Canvas, const TFourPoints& P)
{
    TPen* pen = Canvas->GetPen();
    const TPenStyle oldStyle = pen->GetStyle();
    pen->SetStyle(psClear);
    Canvas->PolygonGradient(P.data(), 3, this);
    pen->SetStyle(oldStyle);
}

void TCustomTeeGradient::Draw(TCanvas3D* Canvas, const TFourPoints& P, Integer Z)
{
    TFourPoints projected;
    for (size_t i = 0; i < P.size(); ++i)
        projected[i] = Canvas->Calculate3DPosition(P[i], Z);
    Draw(static_cast<TTeeCanvas*>(Canvas), projected);
}

void TCustomTeeGradient::Draw(TCanvas3D* Canvas, const TPointArray& Points, Integer Z, bool Is3D)
{
    if (Points.empty())
        return;
    const TPointArray points =
        Is3D ? Canvas->Calc3DPoints(Points.data(), static_cast<Integer>(Points.size()) - 1, Z)
             : Points;
    Canvas->PolygonGradient(points.data(), static_cast<Integer>(points.size()) - 1, this);
}

// ---- Published classes ------------------------------------------------------------------------

void TTeeGradient::Publish(TPublisher<TTeeGradient>& p)
{
    GradientsPublishCommon(p);
    p.Property("SubGradient", &TCustomTeeGradient::GetSubGradient,
               &TCustomTeeGradient::SetSubGradient)
        .Stored(true);
    p.Property("Visible", &TCustomTeeGradient::GetVisible, &TCustomTeeGradient::SetVisible)
        .Default(false);
}

void TSubGradient::Publish(TPublisher<TSubGradient>& p)
{
    GradientsPublishCommon(p);
    STATION_PROPERTY(p, Transparency).Default(TTeeTransparency(50));
    p.Property("Visible", &TCustomTeeGradient::GetVisible, &TCustomTeeGradient::SetVisible)
        .Default(false);
}

void TSubGradient::SetTransparency(TTeeTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    DoChanged();
}

void TTeeFontGradient::Publish(TPublisher<TTeeFontGradient>& p)
{
    STATION_PROPERTY(p, Outline).Default(false);
}

void TTeeFontGradient::Assign(TPersistent* Source)
{
    // The outline is the font gradient's own; a plain gradient leaves it.
    if (auto* source = dynamic_cast<TTeeFontGradient*>(Source))
        FOutline = source->FOutline;
    inherited::Assign(Source);
}

void TTeeFontGradient::SetOutline(bool Value)
{
    if (FOutline == Value)
        return;
    FOutline = Value;
    DoChanged();
}

// ---- The font's gradient and the canvas hooks ------------------------------------------------

TPersistent* TeeMakeFontGradient(TTeeFont* Font)
{
    return new TTeeFontGradient(TNotifyEvent(Font, &TTeeFont::DoChanged));
}

namespace {

bool GradientsFontGradient(TPersistent* Gradient, bool& Outline)
{
    auto* gradient = dynamic_cast<TCustomTeeGradient*>(Gradient);
    auto* fontGradient = dynamic_cast<TTeeFontGradient*>(Gradient);
    Outline = fontGradient && fontGradient->GetOutline();
    return gradient && gradient->GetVisible();
}

void GradientsDrawFontGradient(TPersistent* Gradient, TTeeCanvas* Canvas, const TRect& Rect)
{
    if (auto* gradient = dynamic_cast<TCustomTeeGradient*>(Gradient))
        gradient->Draw(Canvas, Rect, 0);
}

void GradientsDrawGradient(TCustomTeeGradient* Gradient, TTeeCanvas* Canvas, const TRect& Rect)
{
    if (Gradient)
        Gradient->Draw(Canvas, Rect, 0);
}

// Installs the gradient hooks of the canvas before main.
struct TGradientsUnit {
    TGradientsUnit()
    {
        TeeCanvasHooks.GetFontGradient = &GradientsFontGradient;
        TeeCanvasHooks.DrawFontGradient = &GradientsDrawFontGradient;
        TeeCanvasHooks.DrawGradient = &GradientsDrawGradient;
    }
};
const TGradientsUnit GradientsUnit;

} // namespace
