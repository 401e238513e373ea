// Bar series: drawing one bar (shadow, blend, shape, gradient, bevel, tick
// lines), its pens and brush, marks and their margins, hit tests.

#include "chart/Series/Bar.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/RoundSolids.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace {

// Style test shared by DrawShadowOfBar, which may replace these shapes with a smooth shadow, and
// by DrawTickLine, which may run lines over their full width. bsCilinder and bsSlantCube stay out
// although a flat chart paints them as rectangles too.
bool IsRectangleBarStyle(TBarStyle Style)
{
    return Style == bsRectangle || Style == bsRectGradient || Style == bsBevel;
}

// Channel of a colour (0 red, 1 green, 2 blue).
Integer ColorChannel(TColor Color, Integer Channel)
{
    // The unsigned cast keeps sign bits out of the shift. For 0x00102030, channel 0 gives 0x30,
    // channel 1 gives 0x20 and channel 2 gives 0x10.
    return static_cast<Integer>((static_cast<std::uint32_t>(Color) >> (8 * Channel)) & 0xFF);
}

} // namespace

// ---- One value ----------------------------------------------------------------------------------

void TBarSeries::CalcBarBounds(Integer ValueIndex)
{
    // The bounds keep the direction of the bar: Top is the value and Bottom the origin, so Top is
    // greater than Bottom for a bar growing downwards. Code that needs ordered edges has to sort
    // them itself.
    const Integer left = CalcXPos(ValueIndex);
    Integer right;
    // The neighbour's position plays no part in these cases. A left edge of 100 with FBarPixels 20
    // ends at 121.
    if (FBarWidthPercent != 100 || FCustomBarWidth != 0 || FMultiBar == TMultiBar::mbSelfStack)
        right = left + FBarPixels + 1;
    else {
        // Bars meant to touch end where the next one starts.
        const Integer pen = GetBarPen()->GetVisible() ? Max(1, GetBarPen()->GetWidth()) : 0;
        // On an inverted axis the bar to the right belongs to the lower index, so value 0 has no
        // neighbour and falls back on its own width; otherwise that holds for the last value. With
        // the next bar at 120, a pen of width 1 gives 121 and a pen of width 3 gives 120.
        if (GetHorizAxisObject()->GetInverted())
            right = ValueIndex > 0 ? CalcXPos(ValueIndex - 1) : left + FBarPixels + pen;
        else if (ValueIndex < Count() - 1)
            right = CalcXPos(ValueIndex + 1) + 1 - pen / 2;
        else
            right = left + FBarPixels + 1 - pen / 2;
    }
    FBarBounds = TRect{left, CalcYPos(ValueIndex), right, GetOriginPos(ValueIndex)};
    // Without a border the shape gains a pixel in width, and one at an end chosen by direction. A
    // bar with Top and Bottom both at 200 takes the else branch and becomes 201 to 200, so it has
    // an extent of one pixel instead of none.
    if (!GetBarPen()->GetVisible()) {
        if (FBarBounds.Bottom > FBarBounds.Top)
            ++FBarBounds.Bottom;
        else
            ++FBarBounds.Top;
        ++FBarBounds.Right;
    }
}

// Sets up the state the drawing helpers read, FCurrentBarColor and then FBarBounds, before any of
// them runs. The shadow goes first so that the bar is painted over it.
void TCustomBarSeries::DrawValue(Integer ValueIndex)
{
    TChartSeries::DrawValue(ValueIndex);
    FCurrentBarColor = GetValueColor(ValueIndex);
    // A value without colour or a null value leaves here, with FBarBounds still holding the bounds
    // of an earlier bar.
    if (FCurrentBarColor == clNone || IsNull(ValueIndex))
        return;
    CalcBarBounds(ValueIndex);
    if (FShadow->GetVisible() && FShadow->GetSize() != 0)
        DrawShadowOfBar(ValueIndex);
    DrawBarWithTransparency(ValueIndex, FTransparency);
}

// Paints the shadow by lending the bar's own drawing code another colour, pen colour and
// rectangle, then putting them back. It needs FBarBounds to be calculated already.
void TCustomBarSeries::DrawShadowOfBar(Integer ValueIndex)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TColor penColor = GetBarPen()->GetColor();
    FCurrentBarColor = FShadow->GetColor();
    GetBarPen()->SetColor(FShadow->GetColor());
    const TRect r = FBarBounds;
    const Integer h = FShadow->GetHorizSize();
    const Integer v = FShadow->GetVertSize();
    // Across the bar both edges shift, which keeps its width; along the bar a single edge moves.
    // An upward bar from 100 to 200 with a vertical size of 5 gets a shadow from 105 to 200, so
    // its foot stays on the origin.
    if (IsVertical()) {
        FBarBounds.Left += h;
        FBarBounds.Right += h;
        if (FBarBounds.Bottom > FBarBounds.Top)
            FBarBounds.Top += v;
        else
            FBarBounds.Bottom -= v;
    } else {
        FBarBounds.Top += v;
        FBarBounds.Bottom += v;
        if (FBarBounds.Right > FBarBounds.Left)
            FBarBounds.Right += h;
        else
            FBarBounds.Left -= h;
    }
    const TBarStyle style = FBarStyle;
    // The smooth shadow is drawn by FShadow from r, the bounds before the shift, and not from the
    // moved FBarBounds. Other shapes are drawn a second time as a bar in the shadow colour.
    if (FShadow->GetSmooth() && IsRectangleBarStyle(style)) {
        TRect area = r;
        // r may be upside down for a bar growing downwards, so the copy is put in order first.
        OrientRectangle(area);
        // A flat chart takes the rectangle as it is. An orthogonal view projects it at the back
        // depth FEndZ and it stays a rectangle; in other 3D views it can become any quadrilateral,
        // so four corners are passed, with 3 as the last index.
        if (!FParentChart->GetView3D())
            FShadow->Draw(canvas, area);
        else if (FParentChart->GetView3DOptions()->GetOrthogonal())
            FShadow->Draw(canvas, canvas->CalcRect3D(area, FEndZ), 0, 0);
        else {
            TFourPoints corners;
            canvas->FourPointsFromRect(area, FEndZ, corners);
            FShadow->Draw(canvas, corners.data(), 3);
        }
    } else
        DrawBarWithTransparency(ValueIndex, FShadow->GetTransparency());
    // DrawValue draws the real bar straight after this and reads the same three settings, so they
    // must be back by then. The bar colour is asked for again rather than saved.
    FBarBounds = r;
    FCurrentBarColor = GetValueColor(ValueIndex);
    GetBarPen()->SetColor(penColor);
}

// Wraps DrawBar in an optional blend and hands it the two ends of the bar in ascending order. Both
// the bar and its non-smooth shadow come through here, with different transparencies.
void TCustomBarSeries::DrawBarWithTransparency(Integer ValueIndex, TTeeTransparency Transparency)
{
    // A transparency of 0 opens no blend, and the null pointer then marks that there is nothing to
    // end.
    TTeeBlend* blend = Transparency > 0 ? CreateBlend(Transparency) : nullptr;
    const bool vertical = IsVertical();
    Integer start = vertical ? FBarBounds.Top : FBarBounds.Left;
    Integer end = vertical ? FBarBounds.Bottom : FBarBounds.Right;
    // Value and origin can come in either order, but DrawTickLines tests StartPos < t && t <
    // EndPos and would find no tick in a reversed range. FBarBounds itself is left unsorted.
    if (start > end)
        std::swap(start, end);
    try {
        DrawBar(ValueIndex, start, end);
    } catch (...) {
        // The blend is ended on the failure path as well, so that the canvas is not left in the
        // middle of one when the exception goes on.
        if (blend)
            FParentChart->GetCanvas3D()->EndBlending(blend);
        throw;
    }
    if (blend)
        FParentChart->GetCanvas3D()->EndBlending(blend);
}

// Opens a blend over the area the bar will cover. In 3D this is the box around the projected front
// and back rectangles: a front from 10 to 50 and a back from 20 to 60 give 10 to 60.
TTeeBlend* TCustomBarSeries::CreateBlend(TTeeTransparency Transparency)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    TRect area = FBarBounds;
    if (FParentChart->GetView3D()) {
        TRect front = canvas->CalcRect3D(FBarBounds, FStartZ);
        TRect back = canvas->CalcRect3D(FBarBounds, FEndZ);
        // Projection keeps a reversed bar reversed, and the minimum and maximum below take Left
        // and Top as the small sides, so both rectangles are ordered first.
        OrientRectangle(front);
        OrientRectangle(back);
        area = TRect{std::min(front.Left, back.Left), std::min(front.Top, back.Top),
                     std::max(front.Right, back.Right), std::max(front.Bottom, back.Bottom)};
    }
    return canvas->BeginBlending(area, Transparency);
}

// ---- Shapes ---------------------------------------------------------------------------------------

void TBarSeries::DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos)
{
    // Pen and brush have to be on the canvas before any shape is drawn. During a shadow pass
    // FCurrentBarColor holds the shadow colour, which is how the same code paints both.
    SetPenBrushBar(FCurrentBarColor, ValueIndex);
    // The style is asked for by value, so one bar may differ from FBarStyle. The gradient, bevel
    // and tick lines below follow this local style too.
    const TBarStyle style = GetBarStyle(ValueIndex);
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TRect& r = FBarBounds;
    const Integer midX = (r.Left + r.Right) / 2;
    const Integer w = r.Right - r.Left;
    const bool is3D = FParentChart->GetView3D();
    // The canvas takes the index of the last point, not the number of points, hence size() - 1. In
    // 3D the flat figure stands at the middle depth of the bar.
    auto polygon = [&](std::initializer_list<TPoint> points) {
        const std::vector<TPoint> p(points);
        if (is3D)
            canvas->PolygonWithZ(p.data(), static_cast<Integer>(p.size()) - 1, FMiddleZ);
        else
            canvas->Polygon(p.data(), static_cast<Integer>(p.size()) - 1);
    };
    auto triangle = [&](Integer Base, Integer Apex) {
        const TPoint p[3] = {{r.Left, Base}, {midX, Apex}, {r.Right, Base}};
        canvas->Polygon(p, 2);
    };
    switch (style) {
    case bsRectangle:
    case bsRectGradient:
    case bsBevel:
        // The cube gets the sorted ends, while the flat rectangle gets the raw bounds, whose
        // direction BarRectangle copes with by using absolute sizes.
        if (is3D)
            canvas->Cube(r.Left, r.Right, StartPos, EndPos, FStartZ, FEndZ, FDark3D);
        else
            BarRectangle(FCurrentBarColor, r.Left, r.Top, r.Right, r.Bottom);
        break;
    case bsPyramid:
    case bsCone:
        // StartPos is the smaller coordinate and so the higher on screen. With ends 100 and 200
        // the base lies at 200 and the tip at 100; the inverted styles below swap the two
        // arguments.
        if (!is3D)
            triangle(EndPos, StartPos);
        else if (style == bsPyramid)
            canvas->Pyramid(true, r.Left, StartPos, r.Right, EndPos, FStartZ, FEndZ, FDark3D);
        else
            canvas->Cone(true, r.Left, StartPos, r.Right, EndPos, FStartZ, FEndZ, FDark3D,
                         FConePercent);
        break;
    case bsInvPyramid:
    case bsInvCone:
        if (!is3D)
            triangle(StartPos, EndPos);
        else if (style == bsInvPyramid)
            canvas->Pyramid(true, r.Left, EndPos, r.Right, StartPos, FStartZ, FEndZ, FDark3D);
        else
            canvas->Cone(true, r.Left, EndPos, r.Right, StartPos, FStartZ, FEndZ, FDark3D,
                         FConePercent);
        break;
    case bsCilinder:
        if (is3D)
            canvas->Cylinder(true, r.Left, r.Top, r.Right, r.Bottom, FStartZ, FEndZ, FDark3D);
        else
            BarRectangle(FCurrentBarColor, r.Left, r.Top, r.Right, r.Bottom);
        break;
    case bsEllipse:
        if (is3D)
            canvas->EllipseWithZ(r.Left, r.Top, r.Right, r.Bottom, FMiddleZ);
        else
            canvas->Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case bsArrow:
    case bsInvArrow: {
        // The arrow runs from tail to head, so bsArrow points to the upper end and bsInvArrow to
        // the lower one, whichever side the value is on.
        const TPoint from{midX, style == bsArrow ? EndPos : StartPos};
        const TPoint to{midX, style == bsArrow ? StartPos : EndPos};
        canvas->Arrow(true, from, to, w, w / 2, FMiddleZ);
        break;
    }
    case bsSlantCube:
        if (is3D) {
            // A cylinder with four sides gives the slanted cube. The side count is a global that
            // other cylinders share, so it is saved and put back both on success and on an
            // exception.
            const Integer sides = TeeNumCylinderSides;
            TeeNumCylinderSides = 4;
            try {
                canvas->Cylinder(true, r.Left, r.Top, r.Right, r.Bottom, FStartZ, FEndZ, FDark3D);
            } catch (...) {
                TeeNumCylinderSides = sides;
                throw;
            }
            TeeNumCylinderSides = sides;
        } else {
            BarRectangle(FCurrentBarColor, r.Left, r.Top, r.Right, r.Bottom);
            // In the flat view the line down the middle stands for the edge between the two
            // visible faces.
            canvas->DoVertLine(midX, r.Top, r.Bottom);
        }
        break;
    case bsDiamond: {
        const Integer midY = (StartPos + EndPos) / 2;
        polygon({{midX, StartPos}, {r.Right, midY}, {midX, EndPos}, {r.Left, midY}});
        break;
    }
    }
    // These extras are painted over the finished shape and would be covered if they came earlier.
    // Tick lines come last, on top of the gradient or bevel, and also because they put another pen
    // on the canvas.
    if (style == bsRectGradient)
        BarGradient(ValueIndex, TRect{r.Left, StartPos, r.Right, EndPos});
    else if (style == bsBevel)
        DrawBevel();
    DrawTickLines(StartPos, EndPos, style);
}

// ---- Pens, brush, gradient, bevel, tick lines ----------------------------------------------------

void TCustomBarSeries::PrepareBarPen(Integer ValueIndex)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    // An index of -1 stands for no particular value, so there is no value colour to darken and the
    // plain bar pen is used, as it is when FDarkPen is 0.
    if (FDarkPen > 0 && ValueIndex != -1) {
        // The amount is a byte: 255 - DarkPen wraps like one.
        const Byte amount = static_cast<Byte>((255 - FDarkPen) & 0xFF);
        // The border takes its colour from the value instead of from the pen. An FDarkPen of 55
        // passes an amount of 200 to ApplyDark.
        canvas->AssignVisiblePenColor(GetBarPen(), ApplyDark(GetValueColor(ValueIndex), amount));
    } else
        canvas->AssignVisiblePen(GetBarPen());
}

// Puts the pen and brush for one bar on the canvas. BarRectangle later reads and may change these
// canvas settings, so this has to run again before each bar.
void TCustomBarSeries::SetPenBrushBar(TColor Color, Integer ValueIndex)
{
    PrepareBarPen(ValueIndex);
    // clDefault means no background of its own, so the chart's colour is passed instead.
    const TColor back = GetBarBrush()->GetColor() == clDefault ? FParentChart->GetColor()
                                                               : GetBarBrush()->GetColor();
    FParentChart->SetBrushCanvas(Color, GetBarBrush(), back);
}

// Draws a flat bar with the pen and brush already on the canvas; the colour argument is not used.
// Bars too thin to show a fill inside their border get special handling, so that they still appear
// in the bar colour.
void TCustomBarSeries::BarRectangle(TColor, Integer Left, Integer Top, Integer Right,
                                    Integer Bottom)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    TPen* pen = canvas->GetPen();
    TBrush* brush = canvas->GetBrush();
    auto penInBrushColor = [&] {
        pen->SetColor(brush->GetColor());
        // A clear pen would leave a thin bar invisible, so it is made solid once it carries the
        // brush colour.
        if (pen->GetStyle() == psClear)
            pen->SetStyle(psSolid);
    };
    // A rectangle without width or height has no inside to fill, so a line in the brush colour
    // represents it.
    if (brush->GetStyle() == bsSolid && (Left == Right || Top == Bottom)) {
        penInBrushColor();
        // The border alone would cover the bar: at a width of 2 with a pen of 3 no fill could be
        // seen. The border therefore takes the fill colour and the fill is switched off. The
        // absolute values allow for reversed bounds.
        canvas->Line(Left, Top, Right, Bottom);
    } else if (std::abs(Right - Left) < pen->GetWidth() || std::abs(Bottom - Top) < pen->GetWidth()) {
        penInBrushColor();
        brush->SetStyle(bsClear);
    }
    canvas->Rectangle(Left, Top, Right, Bottom);
}

// Works out the end colour of the gradient for one bar and stores it in the shared FGradient, so
// it must run just before that bar's gradient is drawn. Without the relative option it is simply
// the bar colour.
void TCustomBarSeries::CalcGradientColor(Integer ValueIndex)
{
    if (!FGradient->GetRelative()) {
        FGradient->SetEndColor(FCurrentBarColor);
        return;
    }
    TChartValueList* values = GetMandatoryList();
    // The scale starts at the origin when bars grow from one, otherwise at the smallest value, so
    // the smallest bar then ends in the start colour.
    const double lo = FUseYOrigin ? FYOrigin : values->GetMinValue();
    const double hi = values->GetMaxValue();
    // All values equal: no share of the bar colour; a value outside lo..hi
    // gives channels clamped to a byte.
    const double f = hi != lo ? (values->GetValue(ValueIndex) - lo) / (hi - lo) : 0;
    const TColor start = FGradient->GetStartColor();
    std::uint32_t end = 0;
    for (Integer c = 0; c < 3; ++c) {
        const Integer s = ColorChannel(start, c);
        // Moves each channel from the start colour towards the bar colour by the share f. With
        // values from 0 to 80, a value of 20 gives f = 0.25, and a channel going from 200 to 100
        // becomes 200 - 25 = 175.
        const Integer channel =
            s + static_cast<Integer>(Round((ColorChannel(FCurrentBarColor, c) - s) * f));
        end |= static_cast<std::uint32_t>(std::clamp(channel, 0, 255)) << (8 * c);
    }
    FGradient->SetEndColor(static_cast<TColor>(end));
}

// Lays the gradient over the front of the bar, drawn in just enough to leave the border visible.
// Rect is a copy with ordered ends, so changing it leaves FBarBounds alone.
void TCustomBarSeries::BarGradient(Integer ValueIndex, TRect Rect)
{
    CalcGradientColor(ValueIndex);
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const Integer w = GetBarPen()->GetVisible() ? GetBarPen()->GetWidth() : 0;
    const bool is3D = FParentChart->GetView3D();
    if (is3D && !FParentChart->GetView3DOptions()->GetOrthogonal()) {
        TFourPoints p;
        canvas->FourPointsFromRect(Rect, FStartZ, p);
        // Each corner moves inwards by the pen width after projection, which relies on the order
        // top left, top right, bottom right, bottom left.
        p[0] = TPoint{p[0].X + w, p[0].Y + w};
        p[1] = TPoint{p[1].X - w, p[1].Y + w};
        p[2] = TPoint{p[2].X - w, p[2].Y - w};
        p[3] = TPoint{p[3].X + w, p[3].Y - w};
        FGradient->Draw(canvas, p);
        return;
    }
    // Left and top give way by one pixel whatever the pen width. With a pen of 1, a span from 10
    // to 30 becomes 11 to 29 on a flat chart and 11 to 30 in an orthogonal view.
    if (w > 0) {
        ++Rect.Left;
        ++Rect.Top;
        Rect.Right -= is3D ? w - 1 : w;
        Rect.Bottom -= is3D ? w - 1 : w;
    }
    // Projection follows the inset, so the inset is measured in chart coordinates here, unlike the
    // perspective case above.
    if (is3D)
        Rect = canvas->CalcRect3D(Rect, FStartZ);
    FGradient->Draw(canvas, Rect);
}

// Frames the bar with a bright and a dark edge made from FCurrentBarColor. Frame3D takes an
// upright rectangle, so a view that is 3D but not orthogonal gets no bevel.
void TCustomBarSeries::DrawBevel()
{
    const bool is3D = FParentChart->GetView3D();
    if (is3D && !FParentChart->GetView3DOptions()->GetOrthogonal())
        return;
    TRect r = FBarBounds;
    if (GetBarPen()->GetVisible()) {
        const Integer w = GetBarPen()->GetWidth();
        // Keeps the frame inside the border. Bounds of 10 to 30 with a pen of 1 give 11 to 29, and
        // 3D adds the pixel at the right and bottom back.
        r = TRect{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
        if (is3D) {
            ++r.Right;
            ++r.Bottom;
        }
    }
    FParentChart->GetCanvas3D()->Frame3D(r, ApplyBright(FCurrentBarColor, DarkerColorQuantity),
                                         ApplyDark(FCurrentBarColor, DarkColorQuantity),
                                         FBevelSize);
}

// Draws a line across the bar at the ticks of its value axis. Ticks on the very ends are left out,
// since the outline of the bar is there already: for 100 to 200, ticks at 100, 150 and 200 give
// one line at 150.
void TCustomBarSeries::DrawTickLines(Integer StartPos, Integer EndPos, TBarStyle Style)
{
    if (!FTickLines->GetVisible())
        return;
    TChartAxis* axis = MandatoryAxis();
    if (!axis)
        return;
    FParentChart->GetCanvas3D()->AssignVisiblePen(FTickLines.get());
    for (const Integer t : axis->GetTickPositions())
        if (StartPos < t && t < EndPos)
            DrawTickLine(t, Style);
}

// Draws one tick line at a height already checked to lie inside the bar. Styles other than the box
// shapes and bsArrow get none, as a full-width line would stick out of their outline.
void TBarSeries::DrawTickLine(Integer Pos, TBarStyle Style)
{
    TCanvas3D* canvas = FParentChart->GetCanvas3D();
    const TRect& r = FBarBounds;
    if (Style == bsArrow) {
        // The line covers the middle half of the width: bounds of 100 to 140 give q = 10 and a
        // line from 110 to 130.
        const Integer q = (r.Right - r.Left) / 4;
        canvas->HorizLine3D(r.Left + q, r.Right - q, Pos, FMiddleZ);
        return;
    }
    if (!IsRectangleBarStyle(Style))
        return;
    canvas->HorizLine3D(r.Left, r.Right, Pos, FStartZ);
    if (!FParentChart->GetView3D())
        return;
    // Projects three corners of the side face at X and lets TeeCull judge from their turning
    // direction which way the face looks.
    auto culled = [&](Integer X) {
        return TeeCull(canvas->Calculate3DPosition(X, r.Bottom, FStartZ),
                       canvas->Calculate3DPosition(X, r.Bottom, FEndZ),
                       canvas->Calculate3DPosition(X, r.Top, FEndZ));
    };
    // Continues the line along the side of the bar that can be seen. The left face is tested with
    // the same point order but looks the opposite way, so its result is read the other way round.
    // If neither side shows, the front line stands alone.
    if (!culled(r.Right))
        canvas->ZLine3D(r.Right, Pos, FStartZ, FEndZ);
    else if (culled(r.Left))
        canvas->ZLine3D(r.Left, Pos, FStartZ, FEndZ);
}

// ---- Legend ---------------------------------------------------------------------------------------

void TCustomBarSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect)
{
    // A picture brush has to reach the canvas before the base class paints the symbol. The image
    // and its graphic may both be absent, and then the brush stays as it was prepared.
    if (TPicture* image = GetBarBrush()->GetImageField(); image && image->GetGraphic())
        FParentChart->GetCanvas3D()->GetBrush()->SetBitmap(image->GetBitmap());
    TChartSeries::DrawLegendShape(ValueIndex, Rect);
}

// Puts the pen on the canvas but returns the brush settings through the references. The background
// is resolved as in SetPenBrushBar, so the legend symbol matches the bars.
void TCustomBarSeries::PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                                           TBrushStyle& BrushStyle)
{
    PrepareBarPen(ValueIndex);
    BrushStyle = GetBarBrush()->GetStyle();
    BackColor = GetBarBrush()->GetColor() == clDefault ? FParentChart->GetColor()
                                                        : GetBarBrush()->GetColor();
}

// ---- Marks ----------------------------------------------------------------------------------------

Integer TCustomBarSeries::CalcMarkLength(Integer ValueIndex)
{
    // The result 0 means that no room is needed, and CalcVerticalMargins stops on it. The chart is
    // tested before its canvas is used.
    if (Count() == 0 || !GetMarks()->GetVisible() || !FParentChart)
        return 0;
    // The font has to be on the canvas first, because InternalCalcMarkLength measures with it.
    FParentChart->GetCanvas3D()->AssignFont(GetMarks()->GetFont());
    // Adds up the text, the callout and both sides of the frame: a font height of 13, a callout of
    // 8 and a frame of width 1 need 13 + 8 + 2 = 23 pixels.
    Integer result = InternalCalcMarkLength(ValueIndex) + GetMarks()->GetCallout()->GetLength();
    if (GetMarks()->GetFrame()->GetVisible())
        result += 2 * GetMarks()->GetFrame()->GetWidth();
    return result;
}

// Marks stand above or below vertical bars, so their height counts and not their width. It does
// not depend on the value, which is why CalcVerticalMargins can ask for index 0.
Integer TBarSeries::InternalCalcMarkLength(Integer)
{
    return FParentChart->GetCanvas3D()->GetFontHeight();
}

void TBarSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin)
{
    // The base class sets the margins first; the room for marks is added to them afterwards.
    TCustomBarSeries::CalcVerticalMargins(TopMargin, BottomMargin);
    const Integer length = CalcMarkLength(0);
    if (length <= 0)
        return;
    // An inverted axis puts the larger values at the bottom, so the two margins trade places
    // through the references.
    const bool inverted = GetVertAxisObject() && GetVertAxisObject()->GetInverted();
    Integer& below = inverted ? TopMargin : BottomMargin;
    Integer& above = inverted ? BottomMargin : TopMargin;
    // Bars below the origin carry their marks on the far side, so that margin grows only if such a
    // value exists. With values from -5 to 10, origin 0 and a length of 23, both margins grow by
    // 24. The qualified calls bypass overrides of MinYValue and MaxYValue.
    if (FUseYOrigin && TChartSeries::MinYValue() < FYOrigin)
        below += length + 1;
    if (!FUseYOrigin || TChartSeries::MaxYValue() > FYOrigin)
        above += length + 1;
}

// Moves a mark from the left edge of the bar at its value to a place centred beyond its end. The
// whole position must be settled before the base class draws it.
void TBarSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position)
{
    TMarksCallout* callout = GetMarks()->GetCallout();
    // With a callout length of 8 and a distance of 2, the mark moves up by 10. For a downward bar
    // and a mark 20 high, d becomes -30 and the subtraction below moves it down by 30.
    Integer d = callout->GetLength() + callout->GetDistance();
    if (GetOriginPos(ValueIndex) < Position.ArrowStart.Y) {
        // A bar growing downwards: the mark sits below it.
        d = -d - Position.Height;
        Position.ArrowStart.Y += callout->GetDistance();
    } else
        Position.ArrowStart.Y -= callout->GetDistance();
    const Integer half = FBarPixels / 2;
    Position.TopLeft.X += half;
    Position.TopLeft.Y -= d;
    Position.ArrowEnd.X += half;
    Position.ArrowEnd.Y -= d;
    Position.ArrowStart.X += half;
    // Overlap is checked against the final place, so this comes after the shifts and before
    // drawing.
    if (FAutoMarkPosition)
        GetMarks()->AntiOverlap(FFirstVisible, ValueIndex, Position);
    TCustomBarSeries::DrawMark(ValueIndex, Text, Position);
}

// ---- Hit tests ------------------------------------------------------------------------------------

Integer TCustomBarSeries::Clicked(Integer X, Integer Y)
{
    // A negative index means that no values are visible, so nothing can be hit.
    if (FFirstVisible < 0 || FLastVisible < 0)
        return -1;
    const TPoint p{X, Y};
    // Keeps the loop inside the list if the visible range reaches past its end.
    const Integer last = Min(FLastVisible, Count() - 1);
    // The first hit wins, so where bars overlap the lower index is returned.
    for (Integer i = FFirstVisible; i <= last; ++i)
        if (InternalClicked(i, p))
            return i;
    return -1;
}

// The positions are calculated afresh, since FBarBounds holds just the last bar that was set up.
bool TBarSeries::InternalClicked(Integer ValueIndex, const TPoint& P)
{
    return BarClicked(P, CalcXPos(ValueIndex), CalcYPos(ValueIndex), GetOriginPos(ValueIndex),
                      true);
}

bool TCustomBarSeries::BarClicked(const TPoint& P, Integer Across, Integer Value, Integer Origin,
                                  bool Vertical)
{
    // Coordinates across the bar (its width) and along it (value to origin).
    const auto across = [Vertical](const TPoint& Q) { return Vertical ? Q.X : Q.Y; };
    // With these helpers one routine serves vertical and horizontal bars: the tests are written
    // once in terms of across and along, and at() turns such a pair back into a point.
    const auto along = [Vertical](const TPoint& Q) { return Vertical ? Q.Y : Q.X; };
    const auto at = [Vertical](Integer A, Integer L) {
        return Vertical ? TPoint{A, L} : TPoint{L, A};
    };
    const bool is3D = FParentChart && FParentChart->GetView3D();
    // On a flat chart the width can be tested at once. In 3D the mouse point is still in screen
    // coordinates, so that test waits until the point has been converted.
    if (!is3D && (across(P) < Across || across(P) > Across + FBarPixels))
        return false;
    const Integer low = std::min(Value, Origin);
    const Integer high = std::max(Value, Origin);
    const bool pyramid = FBarStyle == bsPyramid || FBarStyle == bsCone;
    const bool invPyramid = FBarStyle == bsInvPyramid || FBarStyle == bsInvCone;
    if (pyramid || invPyramid) {
        // An upright pyramid stands on its lower end, a lying one on its left.
        const Integer base = pyramid == Vertical ? high : low;
        // For ends 100 and 200, an upright pyramid has its base at 200 and its tip at 100; a lying
        // one has them the other way round.
        const Integer apex = pyramid == Vertical ? low : high;
        if (!is3D)
            return Vertical ? PointInTriangle(P, Across, Across + FBarPixels, base, apex)
                            : PointInHorizTriangle(P, Across, Across + FBarPixels, base, apex);
        TCanvas3D* canvas = FParentChart->GetCanvas3D();
        // The triangle is projected to the screen rather than the mouse point back into the chart,
        // because its corners lie at two depths: the base at the front and the tip in the middle.
        const TPoint p[3] = {
            canvas->Calculate3DPosition(at(Across, base), FStartZ),
            canvas->Calculate3DPosition(at(Across + FBarPixels / 2, apex), FMiddleZ),
            canvas->Calculate3DPosition(at(Across + FBarPixels, base), FStartZ)};
        return PointInPolygon(P, p, 2);
    }
    // Calculate2DPosition overwrites its arguments, so it works on a copy. The point is taken back
    // to the front depth FStartZ, so the front face is what can be hit, not the sides.
    TPoint q = P;
    if (is3D) {
        FParentChart->GetCanvas3D()->Calculate2DPosition(q.X, q.Y, FStartZ);
        if (across(q) < Across || across(q) > Across + FBarPixels)
            return false;
    }
    if (FBarStyle == bsEllipse) {
        const TPoint a = at(Across, low);
        const TPoint b = at(Across + FBarPixels, high);
        return PointInEllipse(q, a.X, a.Y, b.X, b.Y);
    }
    // Both ends count as inside, so a bar without height can still be hit on its one line. Arrows,
    // diamonds and the remaining shapes are tested by this full rectangle.
    return low <= along(q) && along(q) <= high;
}
