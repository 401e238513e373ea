/*
 * Holds the part of the chart canvas that needs no particular drawing surface: colour shading,
 * copying chart brushes, pens and fonts onto the tools of the attached TCanvas, text measures, and
 * shapes composed from simpler calls. The primitives end in AbstractError here and are left to a
 * derived canvas. SetCanvas has to run first, since the pen, brush and font that the other methods
 * share come from its argument. AssignFont also remembers the chart font, whose shadow then
 * enlarges the text measures. Shadows, HTML text and gradients are reached through TeeCanvasHooks.
 */
#include "chart/TeCanvas/Canvas.h"

#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/rtl/Math.h"

#include <cmath>

Byte DarkColorQuantity = 64;
Byte DarkerColorQuantity = 128;
// Callbacks into code this unit does not call directly. Each is tested before use, and without it
// the caller falls back: no shadow in the measures, plain text instead of HTML, no gradient fill.
TTeeCanvasHooks TeeCanvasHooks;

TColor ApplyDark(TColor Color, Byte Quantity)
{
    const COLORREF rgb = ColorToRGB(Color);
    // Each channel stops at 0 instead of wrapping round: with Quantity 64, 200 becomes 136 and 50
    // becomes 0.
    const auto darker = [Quantity](Byte c) -> Byte { return c > Quantity ? c - Quantity : 0; };
    return static_cast<TColor>(
        RGB(darker(GetRValue(rgb)), darker(GetGValue(rgb)), darker(GetBValue(rgb))));
}

TColor ApplyBright(TColor Color, Byte Quantity)
{
    const COLORREF rgb = ColorToRGB(Color);
    const auto brighter = [Quantity](Byte c) -> Byte {
        // The sum is computed as an int, so it can pass 255 and be caught: with Quantity 64, 100
        // becomes 164 and 200 becomes 255.
        return c + Quantity < 256 ? static_cast<Byte>(c + Quantity) : 255;
    };
    return static_cast<TColor>(
        RGB(brighter(GetRValue(rgb)), brighter(GetGValue(rgb)), brighter(GetBValue(rgb))));
}

TTeeCanvas::TTeeCanvas()
{
    // Runs for every canvas made, so the start-up has to bear repeated calls.
    TeCanvasStartup();
}

TTeeCanvas::~TTeeCanvas() = default;

// ---- Abstract operations ------------------------------------------------------------

TColor TTeeCanvas::GetBackColor()
{
    // Methods of this class such as ResetState, AssignFont and Line call the operations of this
    // section, so a derived canvas must supply them before those can work.
    AbstractError();
}
TCanvasBackMode TTeeCanvas::GetBackMode()
{
    AbstractError();
}
HDC TTeeCanvas::GetHandle()
{
    AbstractError();
}
bool TTeeCanvas::GetMonochrome()
{
    AbstractError();
}
TColor TTeeCanvas::GetPixel(Integer, Integer)
{
    AbstractError();
}
bool TTeeCanvas::GetSupportsFullRotation()
{
    AbstractError();
}
Integer TTeeCanvas::GetTextAlign()
{
    AbstractError();
}
bool TTeeCanvas::GetUseBuffer()
{
    AbstractError();
}
void TTeeCanvas::SetBackColor(TColor)
{
    AbstractError();
}
void TTeeCanvas::SetBackMode(TCanvasBackMode)
{
    AbstractError();
}
void TTeeCanvas::SetMonochrome(bool)
{
    AbstractError();
}
void TTeeCanvas::SetPixel(Integer, Integer, TColor)
{
    AbstractError();
}
void TTeeCanvas::SetTextAlign(Integer)
{
    AbstractError();
}
void TTeeCanvas::SetUseBuffer(bool)
{
    AbstractError();
}
void TTeeCanvas::Arc(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::Donut(Integer, Integer, Integer, Integer, double, double, double)
{
    AbstractError();
}
void TTeeCanvas::Draw(Integer, Integer, TGraphic*)
{
    AbstractError();
}
void TTeeCanvas::Ellipse(Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::FillRect(const TRect&)
{
    AbstractError();
}
void TTeeCanvas::LineTo(Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::MoveTo(Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::Pie(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::Rectangle(Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::RoundRect(Integer, Integer, Integer, Integer, Integer, Integer)
{
    AbstractError();
}
void TTeeCanvas::StretchDraw(const TRect&, TGraphic*)
{
    AbstractError();
}
void TTeeCanvas::TextOut(Integer, Integer, const String&)
{
    AbstractError();
}
void TTeeCanvas::ClipRectangle(const TRect&)
{
    AbstractError();
}
void TTeeCanvas::EraseBackground(const TRect&)
{
    AbstractError();
}
void TTeeCanvas::GradientFill(const TRect&, TColor, TColor, TGradientDirection, Integer)
{
    AbstractError();
}
void TTeeCanvas::Invalidate()
{
    AbstractError();
}
void TTeeCanvas::Polyline(const TPoint*, Integer)
{
    AbstractError();
}
void TTeeCanvas::Polygon(const TPoint*, Integer)
{
    AbstractError();
}
void TTeeCanvas::RotateLabel(Integer, Integer, const String&, double)
{
    AbstractError();
}
void TTeeCanvas::UnClipRectangle()
{
    AbstractError();
}

// ---- Target and drawing state ---------------------------------------------------------

void TTeeCanvas::SetCanvas(TCanvas* Canvas)
{
    // The canvas and its tools are borrowed, not owned. Later methods use these pointers without a
    // null test, so Canvas must be valid and outlive its use here.
    FCanvas = Canvas;
    FPen = Canvas->GetPen();
    FFont = Canvas->GetFont();
    FBrush = Canvas->GetBrush();
    // Changing a tool must not lock the canvas: the chart draws on one thread.
    FPen->SetOwnerCriticalSection(nullptr);
    FFont->SetOwnerCriticalSection(nullptr);
    FBrush->SetOwnerCriticalSection(nullptr);
}

void TTeeCanvas::ResetState()
{
    FPen->SetColor(clBlack);
    FPen->SetWidth(1);
    FPen->SetStyle(psSolid);
    FBrush->SetColor(clWhite);
    FBrush->SetStyle(bsSolid);
    FFont->SetColor(clBlack);
    FFont->SetStyle({});
    FFont->SetCharset(DEFAULT_CHARSET);
    FFont->SetName(GetDefaultFontName);
    FFont->SetSize(GetDefaultFontSize);
    FBlendTransparency = 0;
    // Forgetting the chart font also drops its shadow from the text measures until the next
    // AssignFont.
    FCurrentFont = nullptr;
    SetBackColor(clWhite);
    SetBackMode(cbmTransparent);
    SetTextAlign(0);
}

void TTeeCanvas::InternalDark(TColor Color, Byte Quantity)
{
    const TColor dark = ApplyDark(Color, Quantity);
    // A solid brush paints its own colour alone; with any other style the darkened colour goes to
    // the background that shows between the pattern's lines.
    if (FBrush->GetStyle() == bsSolid)
        FBrush->SetColor(dark);
    else
        SetBackColor(dark);
}

void TTeeCanvas::AssignBrush(TChartBrush* Brush)
{
    AssignBrush(Brush, Brush->GetBackColor(), Brush->GetColor());
}

void TTeeCanvas::AssignBrush(TChartBrush* Brush, TColor Color)
{
    // The brush's own colour takes the background's place behind the given Color.
    AssignBrush(Brush, Color, Brush->GetColor());
}

void TTeeCanvas::AssignBrush(TChartBrush* Brush, TColor Color, TColor BackColor)
{
    AssignBrushColor(Brush, Color, BackColor);
}

void TTeeCanvas::TakeBrushPicture(TBitmap* Bitmap, TColor Color, TColor BackColor)
{
    FBrush->SetStyle(bsClear);
    FBrush->SetBitmap(Bitmap);
    // GDI paints a monochrome pattern in the device context's text and background colours, so both
    // are set beside the brush. ColorToRGB is needed because GDI does not know the library's
    // system colour values.
    SetTextColor(GetHandle(), ColorToRGB(Color));
    SetBackMode(cbmOpaque);
    SetBackColor(BackColor);
}

void TTeeCanvas::AssignBrushColor(TChartBrush* Brush, TColor Color, TColor BackColor)
{
    if (GetMonochrome())
        Color = clWhite;
    // An image wins over a pattern bitmap, and a pattern over a plain style. An image object
    // without a graphic counts as none.
    if (TPicture* image = Brush->GetImageField(); image && image->GetGraphic()) {
        TakeBrushPicture(image->GetBitmap(), Color, BackColor);
        return;
    }
    if (TBitmap* pattern = Brush->GetBitmap()) {
        TakeBrushPicture(pattern, Color, BackColor);
        return;
    }
    // A picture left by an earlier brush would otherwise keep deciding the fill, whatever colour
    // and style are set below.
    FBrush->SetBitmap(nullptr);
    if (FBrush->GetColor() != Color)
        FBrush->SetColor(Color);
    if (FBrush->GetStyle() != Brush->GetStyle())
        FBrush->SetStyle(Brush->GetStyle());
    // clNone as the background leaves the gaps of a hatched brush unpainted; another colour fills
    // them.
    if (BackColor == clNone) {
        SetBackMode(cbmTransparent);
    } else {
        SetBackMode(cbmOpaque);
        SetBackColor(BackColor);
    }
}

void TTeeCanvas::AssignVisiblePen(TPen* Pen)
{
    AssignVisiblePenColor(Pen, Pen->GetColor());
}

void TTeeCanvas::AssignVisiblePenColor(TPen* Pen, TColor Color)
{
    if (GetMonochrome())
        Color = clBlack;
    if (auto* chartPen = dynamic_cast<TChartPen*>(Pen)) {
        if (!chartPen->GetVisible()) {
            // A hidden pen becomes psClear, the style by which PolygonGradient recognises that no
            // outline is wanted.
            FPen->SetStyle(psClear);
            return;
        }
        if (IsWindowsNT && !GetSupportsFullRotation()) {
            TeeSetTeePen(FPen, chartPen, Color, GetHandle());
            return;
        }
    }
    // Assign copies the pen's own colour too, so the requested Color has to be set after it.
    FPen->Assign(Pen);
    FPen->SetColor(Color);
    // GDI draws a pen of width 0 one pixel wide as well, so a dashed or dotted line keeps its
    // thickness.
    if (TeeCheckPenWidth && FPen->GetStyle() != psSolid && FPen->GetWidth() == 1)
        FPen->SetWidth(0);
}

void TTeeCanvas::AssignFont(TTeeFont* Font)
{
    // This writes to the caller's font: it takes over the resolution of the canvas font before it
    // is copied.
    Font->SetPixelsPerInch(FFont->GetPixelsPerInch());
    FFont->Assign(Font);
    // The zoom changes the canvas's copy, not Font, so assigning the same font again does not
    // compound it: size 10 at 150 gives 15 each time.
    if (FFontZoom != 100.0)
        FFont->SetSize(static_cast<Integer>(Round(FFont->GetSize() * FFontZoom * 0.01)));
    if (GetMonochrome())
        FFont->SetColor(clBlack);
    const HDC dc = GetHandle();
    // Character spacing belongs to the device context and not to the font, so Assign does not
    // carry it.
    if (GetTextCharacterExtra(dc) != Font->GetInterCharSize())
        SetTextCharacterExtra(dc, Font->GetInterCharSize());
    FCurrentFont = Font;
    Font->SetCanvas(this);
}

// ---- Text measures ----------------------------------------------------------------------

bool TTeeCanvas::CurrentShadow(TTeeShadowInfo& Info)
{
    // Info may be read only when the result is true; without a font, a hook or a shadow object it
    // is left as it came.
    if (!FCurrentFont || !TeeCanvasHooks.GetShadow)
        return false;
    TPersistent* shadow = FCurrentFont->GetShadowField();
    return shadow && TeeCanvasHooks.GetShadow(shadow, Info);
}

void TTeeCanvas::AddShadowSize(TSize& Size)
{
    TTeeShadowInfo shadow;
    if (!CurrentShadow(shadow) || !shadow.Visible)
        return;
    // A shadow to the left or upwards has a negative size but takes room all the same: a width of
    // 40 with HorizSize -3 measures 43.
    Size.cx += std::abs(shadow.HorizSize);
    Size.cy += std::abs(shadow.VertSize);
}

Integer TTeeCanvas::TextWidth(const String& Text)
{
    TSize size = FCanvas->TextExtent(Text);
    AddShadowSize(size);
    return size.cx;
}

Integer TTeeCanvas::TextHeight(const String& Text)
{
    TSize size = FCanvas->TextExtent(Text);
    AddShadowSize(size);
    return size.cy;
}

TSize TTeeCanvas::TextExtent(const WideString& Text)
{
    // The bare extent, without the shadow; the wide TextWidth and TextHeight add it themselves.
    TSize size;
    GetTextExtentPoint32W(GetHandle(), Text.c_str(), static_cast<int>(Text.size()), &size);
    return size;
}

Integer TTeeCanvas::TextWidth(const WideString& Text)
{
    TSize size = TextExtent(Text);
    AddShadowSize(size);
    return size.cx;
}

Integer TTeeCanvas::TextHeight(const WideString& Text)
{
    TSize size = TextExtent(Text);
    AddShadowSize(size);
    return size.cy;
}

Integer TTeeCanvas::GetFontHeight()
{
    // The extent's height is that of the font, whatever the letter, plus the shadow's.
    return TextHeight(String("W"));
}

void TTeeCanvas::TextOut(Integer X, Integer Y, const String& Text, bool Html)
{
    if (Html && TeeCanvasHooks.HtmlTextOut)
        TeeCanvasHooks.HtmlTextOut(this, X, Y, Text);
    else
        TextOut(X, Y, Text);
}

// ---- Frames, arcs, arrows -----------------------------------------------------------------

void TTeeCanvas::Frame3D(TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
    FPen->SetWidth(1);
    FPen->SetStyle(psSolid);
    // Right and Bottom lie just outside the rectangle, so the lines are drawn one pixel further in
    // and the step is undone after the loop. Rect comes back as the area inside the frame: {0, 0,
    // 10, 10} with Width 1 becomes {1, 1, 9, 9}.
    --Rect.Bottom;
    --Rect.Right;
    for (Integer i = 0; i < Width; ++i) {
        FPen->SetColor(TopColor);
        const TPoint top[3] = {
            {Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
        Polyline(top, 2);
        FPen->SetColor(BottomColor);
        // The lower edge runs on to Left - 1 because a polyline leaves out its end pixel; the
        // corner at Left would stay unpainted otherwise.
        const TPoint bottom[3] = {
            {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
        Polyline(bottom, 2);
        ++Rect.Left;
        ++Rect.Top;
        --Rect.Right;
        --Rect.Bottom;
    }
    ++Rect.Bottom;
    ++Rect.Right;
}

void TTeeCanvas::Arc(Integer Left, Integer Top, Integer Right, Integer Bottom, double StartAngle,
                     double EndAngle)
{
    const Integer xRadius = (Right - Left) / 2;
    const Integer yRadius = (Bottom - Top) / 2;
    const Integer xCenter = Left + xRadius;
    const Integer yCenter = Top + yRadius;
    // Turns an angle into a point on the ellipse; the sine is subtracted because screen y grows
    // downwards. In a box from 0 to 100 both ways, angle 0 gives (100, 50).
    const auto pointAt = [&](double angle) {
        const double a = angle * TeePiStep;
        return TPoint{static_cast<Integer>(Round(xRadius * std::cos(a))) + xCenter,
                      yCenter - static_cast<Integer>(Round(yRadius * std::sin(a)))};
    };
    const TPoint start = pointAt(StartAngle);
    const TPoint end = pointAt(EndAngle);
    Arc(Left, Top, Right, Bottom, start.X, start.Y, end.X, end.Y);
}

namespace {

// The arrow's frame: x along the arrow, y across it.
struct TArrowFrame {
    double SinA = 0;
    double CosA = 1;

    // The inverse of the rotation by which TeeArrowPoints brings the end points into the frame,
    // rounded to pixels.
    TPoint ToScreen(double a, double b) const
    {
        return {static_cast<Integer>(Round(a * CosA + b * SinA)),
                static_cast<Integer>(Round(-a * SinA + b * CosA))};
    }
};

} // namespace

bool TeeArrowPoints(double ArrowPercent, const TPoint& FromPoint, const TPoint& ToPoint,
                    Integer HeadWidth, Integer HeadHeight, TPoint (&Points)[7])
{
    const double dx = ToPoint.X - FromPoint.X;
    const double dy = FromPoint.Y - ToPoint.Y;
    const double distance = TeeDistance(dx, dy);
    // Equal end points have no direction and would divide by zero below; the false result makes
    // Arrow draw nothing.
    if (!(distance > 0))
        return false;
    // The head is never longer than the arrow itself.
    const double length = std::min<double>(HeadHeight, static_cast<double>(Round(distance)));
    const TArrowFrame frame{dy / distance, dx / distance};
    const double xx = ToPoint.X * frame.CosA - ToPoint.Y * frame.SinA;
    const double yy = ToPoint.X * frame.SinA + ToPoint.Y * frame.CosA;
    const double halfHead = HeadWidth * 0.5;
    // ArrowPercent is the shaft's width as a share of the head's. From (0, 0) to (10, 0) with a
    // head 4 wide and 3 long, 50 gives a shaft reaching 1 to each side and a head 2, with its base
    // at x = 7.
    const double halfShaft = HeadWidth * (0.005 * ArrowPercent);
    const double xFrom = FromPoint.X * frame.CosA - FromPoint.Y * frame.SinA;
    Points[0] = frame.ToScreen(xFrom, yy + halfShaft);       // tail, second side
    Points[1] = frame.ToScreen(xFrom, yy - halfShaft);       // tail, first side
    Points[2] = frame.ToScreen(xx - length, yy - halfShaft); // shaft at the head base
    Points[3] = frame.ToScreen(xx - length, yy - halfHead);  // head corner H1
    Points[4] = ToPoint;                                     // tip
    Points[5] = frame.ToScreen(xx - length, yy + halfHead);  // head corner H2
    Points[6] = frame.ToScreen(xx - length, yy + halfShaft); // shaft at the head base
    return true;
}

void TTeeCanvas::Arrow(bool Filled, double ArrowPercent, const TPoint& FromPoint,
                       const TPoint& ToPoint, Integer HeadWidth, Integer HeadHeight)
{
    TPoint points[7];
    if (!TeeArrowPoints(ArrowPercent, FromPoint, ToPoint, HeadWidth, HeadHeight, points))
        return;
    if (Filled) {
        // The count passed is the index of the last point, so 6 covers all seven.
        Polygon(points, 6);
        return;
    }
    Line(FromPoint, ToPoint);
    // Line has left the pen position at the tip, so this stroke starts there; the second one has
    // to return to the tip first.
    LineTo(points[5]);
    Line(ToPoint, points[3]);
}

// ---- Gradients, blending, lines --------------------------------------------------------------

void TTeeCanvas::PolygonGradient(const TPoint* Points, Integer High, TCustomTeeGradient* Gradient)
{
    // The clip confines the gradient, which fills the whole bounding rectangle, to the polygon. It
    // is lifted before the early return and before the outline, whose outer half it would cut off.
    ClipPolygon(Points, High, High + 1, false);
    const TRect bounds = RectFromPolygon(Points, High, High + 1);
    if (TeeCanvasHooks.DrawGradient)
        TeeCanvasHooks.DrawGradient(Gradient, this, bounds);
    UnClipRectangle();
    if (FPen->GetStyle() == psClear)
        return;
    const TBrushStyle oldStyle = FBrush->GetStyle();
    // With a solid brush Polygon would paint over the gradient just drawn; the old style is put
    // back afterwards.
    FBrush->SetStyle(bsClear);
    Polygon(Points, High);
    FBrush->SetStyle(oldStyle);
}

TTeeBlend* TTeeCanvas::BeginBlending(const TRect& R, ShortInt Transparency)
{
    // The mask keeps the percent within 0 to 127. It is stored on the canvas and not in the blend,
    // so EndBlending should follow before another blend begins. The caller holds the returned
    // object until then.
    FBlendTransparency = static_cast<Byte>(Transparency) & 0x7F;
    return new TTeeBlend(this, R);
}

void TTeeCanvas::EndBlending(TTeeBlend* Blend)
{
    // Takes ownership, so the blend is deleted even if DoBlend throws; the caller must not use the
    // pointer again.
    const std::unique_ptr<TTeeBlend> owned(Blend);
    owned->DoBlend(FBlendTransparency);
}

void TTeeCanvas::DoHorizLine(Integer X0, Integer X1, Integer Y)
{
    MoveTo(X0, Y);
    LineTo(X1, Y);
}

void TTeeCanvas::DoVertLine(Integer X, Integer Y0, Integer Y1)
{
    MoveTo(X, Y0);
    LineTo(X, Y1);
}

void TTeeCanvas::Line(Integer X0, Integer Y0, Integer X1, Integer Y1)
{
    MoveTo(X0, Y0);
    LineTo(X1, Y1);
}
