// Series pointer and callouts: settings, one marker's drawing (shadow,
// blend, shape, gradient) and the callout's line or arrow.

#include "chart/TeEngine/Pointer.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/View3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Series.h"
#include "chart/Teeconst.h"

#include <vector>

// Draws the marker of a series point and the line or arrow of a callout. Draw finds the panel and
// hands over to DrawPointer, which lays down the shadow, then the shape and its gradient inside an
// optional blend. The shape uses whatever pen and brush the canvas holds, so PrepareCanvas or
// Prepare has to run first. TCallout strokes its line before reusing DrawPointer for a flat
// marker, and TMarksCallout adds a length that shifts a mark's position. Setters store a changed
// value and ask the panel for a repaint.
bool TeeCheckMarkArrowColor = false;

namespace {

// The panel a pointer draws on: its series' chart, else the shape's panel.
TCustomTeePanel* PointerPanel(TChartSeries* Series, TCustomTeePanel* Parent)
{
    // The chart is asked for on each call, so a series that has moved to another chart is
    // followed; Parent counts only while the series has none.
    if (Series && Series->GetParentChart())
        return Series->GetParentChart();
    return Parent;
}

// The outline of a polygon style around (X, Y) in Box; empty for the others.
std::vector<TPoint> PointerPolygon(TSeriesPointerStyle Style, Integer X, Integer Y, Integer V,
                                   const TRect& Box)
{
    // For (50, 40) with sizes 4 and 4 the box is 46, 36, 54, 44, and psTriangle gives (46, 44),
    // (54, 44), (50, 36). V is passed as well because some corners are measured from Y instead of
    // being read from the box.
    const Integer l = Box.Left, t = Box.Top, r = Box.Right, b = Box.Bottom;
    switch (Style) {
    case psTriangle: return {{l, Y + V}, {r, Y + V}, {X, Y - V}};
    case psDownTriangle: return {{l, Y - V}, {r, Y - V}, {X, Y + V}};
    case psDiamond: return {{l, Y}, {X, t}, {r, Y}, {X, b}};
    case psLeftTriangle: return {{l, Y}, {r, b}, {r, t}};
    case psRightTriangle: return {{r, Y}, {l, b}, {l, t}};
    case psHexagon: {
        // Whole division: V = 5 puts the side corners 2 pixels above and below Y.
        const Integer half = V / 2;
        return {{X, t}, {r, Y - half}, {r, Y + half}, {X, b}, {l, Y + half}, {l, Y - half}};
    }
    default: return {};
    }
}

// Restores the canvas brush colour, brush style and pen style on leaving.
class TPointerCanvasState {
public:
    // The values are read at construction, so the object must be created before the drawing that
    // changes them.
    explicit TPointerCanvasState(TCanvas3D* Canvas)
        : FCanvas(Canvas), FColor(Canvas->GetBrush()->GetColor()),
          FBrushStyle(Canvas->GetBrush()->GetStyle()), FPenStyle(Canvas->GetPen()->GetStyle())
    {
    }
    ~TPointerCanvasState()
    {
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->GetBrush()->SetStyle(FBrushStyle);
        FCanvas->GetPen()->SetStyle(FPenStyle);
    }
    // A copy would restore the same canvas a second time, at a moment of its own.
    TPointerCanvasState(const TPointerCanvasState&) = delete;
    TPointerCanvasState& operator=(const TPointerCanvasState&) = delete;

private:
    TCanvas3D* FCanvas;
    TColor FColor;
    TBrushStyle FBrushStyle;
    TPenStyle FPenStyle;
};

} // namespace

// ---- TSeriesPointer: settings -------------------------------------------------------------------

TSeriesPointer::TSeriesPointer(TChartSeries* Series)
    : FSeries(Series),
      FGradient(std::make_unique<TTeeGradient>(TNotifyEvent(
          static_cast<TTeeCustomShapeBrushPen*>(this), &TTeeCustomShapeBrushPen::CanvasChanged))),
      FShadow(std::make_unique<TTeeShadow>(TNotifyEvent(
          static_cast<TTeeCustomShapeBrushPen*>(this), &TTeeCustomShapeBrushPen::CanvasChanged)))
{
    // Taken once, as the fallback panel; PointerPanel still prefers the series' current chart.
    if (Series)
        FParent = Series->GetParentChart();
    FShadow->InitValues(FShadow->GetColor(), 3);
    FShadow->InitVisible(false);
}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::Publish(TPublisher<TSeriesPointer>& p)
{
    STATION_PROPERTY(p, Brush);
    STATION_PROPERTY(p, Dark3D).Default(true);
    STATION_PROPERTY(p, Draw3D).Default(true);
    STATION_PROPERTY(p, Gradient);
    STATION_PROPERTY(p, HorizSize).Default(4);
    STATION_PROPERTY(p, InflateMargins).Default(true);
    STATION_PROPERTY(p, Pen);
    STATION_PROPERTY(p, Shadow);
    STATION_PROPERTY(p, Style).Default(psRectangle);
    STATION_PROPERTY(p, Transparency).Default(0);
    STATION_PROPERTY(p, VertSize).Default(4);
    STATION_PROPERTY(p, Visible).Stored(&TSeriesPointer::IsVisibleStored);
}

void TSeriesPointer::Assign(TPersistent* Source)
{
    // Fields are copied directly, without the setters' repaint. The base class handles the rest,
    // and also receives a source that is no series pointer.
    if (auto* source = dynamic_cast<TSeriesPointer*>(Source)) {
        FDark3D = source->FDark3D;
        FDraw3D = source->FDraw3D;
        FGradient->Assign(source->FGradient.get());
        FHorizSize = source->FHorizSize;
        FInflateMargins = source->FInflateMargins;
        FShadow->Assign(source->FShadow.get());
        FStyle = source->FStyle;
        FTransparency = source->FTransparency;
        FVertSize = source->FVertSize;
    }
    TTeeCustomShapeBrushPen::Assign(Source);
}

void TSeriesPointer::SetBooleanProperty(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    RepaintPointer();
}

void TSeriesPointer::RepaintPointer()
{
    // Without a panel there is nothing to repaint and the new setting is simply kept.
    if (TCustomTeePanel* panel = PointerPanel(FSeries, FParent))
        panel->Invalidate();
}

void TSeriesPointer::SetGradient(TTeeGradient* Value)
{
    FGradient->Assign(Value);
}

void TSeriesPointer::SetShadow(TTeeShadow* Value)
{
    FShadow->Assign(Value);
}

void TSeriesPointer::SetHorizSize(Integer Value)
{
    // Checked before anything is stored, so a rejected value leaves the old size in place and the
    // size stays at 1 or more.
    if (Value <= 0)
        throw ChartException(TeeMsg_CheckPointerSize);
    if (FHorizSize == Value)
        return;
    FHorizSize = Value;
    RepaintPointer();
}

void TSeriesPointer::SetVertSize(Integer Value)
{
    if (Value <= 0)
        throw ChartException(TeeMsg_CheckPointerSize);
    if (FVertSize == Value)
        return;
    FVertSize = Value;
    RepaintPointer();
}

void TSeriesPointer::SetSize(Integer Value)
{
    // A value of 0 or less throws here, before either size has changed.
    SetHorizSize(Value);
    SetVertSize(Value);
}

void TSeriesPointer::SetStyle(TSeriesPointerStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    RepaintPointer();
}

void TSeriesPointer::SetTransparency(TTeeTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    RepaintPointer();
}

TColor TSeriesPointer::GetColor() const
{
    return GetBrush()->GetColor();
}

void TSeriesPointer::SetColor(TColor Value)
{
    GetBrush()->SetColor(Value);
}

Integer TSeriesPointer::GetStartZ() const
{
    // A pointer without a series lies at depth 0, so its start, middle and end coincide.
    return FSeries ? FSeries->GetStartZ() : 0;
}

Integer TSeriesPointer::GetMiddleZ() const
{
    return FSeries ? FSeries->GetMiddleZ() : 0;
}

Integer TSeriesPointer::GetEndZ() const
{
    return FSeries ? FSeries->GetEndZ() : 0;
}

void TSeriesPointer::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) const
{
    if (!FVisible || !FInflateMargins)
        return;
    // Margins are only ever raised, so several callers can share them. With size 4 a margin of 3
    // becomes 5, while one of 10 stays 10.
    LeftMargin = std::max(LeftMargin, FHorizSize + 1);
    RightMargin = std::max(RightMargin, FHorizSize + 1);
}

void TSeriesPointer::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) const
{
    if (!FVisible || !FInflateMargins)
        return;
    TopMargin = std::max(TopMargin, FVertSize + 1);
    BottomMargin = std::max(BottomMargin, FVertSize + 1);
}

// ---- TSeriesPointer: drawing ----------------------------------------------------------------

void TSeriesPointer::PrepareCanvas(TCanvas3D* Canvas, TColor Color)
{
    // A pen colour of clDefault stands for the point's Color. An invisible pen becomes psClear, so
    // shapes get no outline.
    TChartPen* pen = GetPen();
    if (pen->GetVisible())
        Canvas->AssignVisiblePenColor(pen, pen->GetColor() == clDefault ? Color : pen->GetColor());
    else if (Canvas->GetPen()->GetStyle() != psClear)
        Canvas->GetPen()->SetStyle(psClear);
    TChartBrush* brush = GetBrush();
    TColor fill = brush->GetColor();
    // With clDefault a solid brush fills with the point's Color. A patterned brush passes its back
    // colour as the fill instead, and Color goes along as the last argument.
    if (fill == clDefault)
        fill = brush->GetStyle() == bsSolid ? Color : brush->GetBackColor();
    Canvas->AssignBrush(brush, fill, Color);
}

void TSeriesPointer::Prepare()
{
    // Uses the pointer's own brush colour as the point colour, for markers that have no colour per
    // point.
    if (TCustomTeePanel* panel = PointerPanel(FSeries, FParent))
        PrepareCanvas(panel->GetCanvas3D(), GetColor());
}

void TSeriesPointer::Draw(Integer X, Integer Y, TColor Color, TSeriesPointerStyle Style)
{
    TCustomTeePanel* panel = PointerPanel(FSeries, FParent);
    if (!panel)
        return;
    // Color reaches only the gradient; the shape itself is filled with the brush already set on
    // the canvas.
    DrawPointer(panel->GetCanvas3D(), panel->GetView3D(), X, Y, FHorizSize, FVertSize, Color,
                Style);
}

void TSeriesPointer::DrawShadow(TCanvas3D* Canvas, TSeriesPointerStyle Style, const TRect& Box,
                                Integer X, Integer Y, Integer V)
{
    if (!FShadow->GetVisible() || FShadow->GetSize() == 0)
        return;
    // Only these three styles cast a shadow; the others are drawn without one.
    if (Style != psRectangle && Style != psCircle && Style != psHexagon)
        return;
    // DrawShape comes next and relies on the prepared brush and pen, so whatever the shadow
    // changes in them is put back at the end of this scope.
    const TPointerCanvasState keep(Canvas);
    const Integer z = GetStartZ();
    // The box grows by one pixel to the right and below, matching the flat rectangle that
    // DrawShape draws.
    if (Style == psRectangle)
        FShadow->Draw(Canvas, TRect{Box.Left, Box.Top, Box.Right + 1, Box.Bottom + 1}, z, 0);
    else if (Style == psCircle)
        FShadow->DrawEllipse(Canvas, Box, z);
    else {
        const std::vector<TPoint> points = PointerPolygon(Style, X, Y, V, Box);
        // The canvas routines for polygons take the index of the last point, not the number of
        // points.
        FShadow->Draw(Canvas, points.data(), static_cast<Integer>(points.size()) - 1);
    }
}

void TSeriesPointer::DrawShape(TCanvas3D* Canvas, bool Is3D, Integer X, Integer Y, Integer V,
                               const TRect& Box, TSeriesPointerStyle Style)
{
    const Integer l = Box.Left, t = Box.Top, r = Box.Right, b = Box.Bottom;
    const Integer startZ = GetStartZ();
    const Integer endZ = GetEndZ();
    auto crossLines = [&] {
        if (Is3D) {
            Canvas->VertLine3D(X, t, b + 1, startZ);
            Canvas->HorizLine3D(l, r + 1, Y, startZ);
        } else {
            Canvas->DoVertLine(X, t, b + 1);
            Canvas->DoHorizLine(l, r + 1, Y);
        }
    };
    // Both diagonals run one pixel past the box. The second goes leftwards, so its end is l - 1
    // and not r + 1.
    auto diagonalLines = [&] {
        if (Is3D) {
            Canvas->LineWithZ(l, t, r + 1, b + 1, startZ);
            Canvas->LineWithZ(r, t, l - 1, b + 1, startZ);
        } else {
            Canvas->Line(l, t, r + 1, b + 1);
            Canvas->Line(r, t, l - 1, b + 1);
        }
    };
    switch (Style) {
    case psRectangle:
        // The cube takes the plain box edges, while both flat forms take right and bottom plus
        // one.
        if (!Is3D)
            Canvas->Rectangle(l, t, r + 1, b + 1);
        else if (FDraw3D)
            Canvas->Cube(l, r, t, b, startZ, endZ, FDark3D);
        else
            Canvas->RectangleWithZ(TRect{l, t, r + 1, b + 1}, startZ);
        return;
    case psCircle:
        if (!Is3D)
            Canvas->Ellipse(l, t, r, b);
        else if (FDraw3D && Canvas->GetSupportsFullRotation())
            Canvas->Sphere(X, Y, GetMiddleZ(), FHorizSize);
        else
            Canvas->EllipseWithZ(l, t, r, b, startZ);
        return;
    case psTriangle:
    case psDownTriangle:
        // Only the solid form is finished here. Swapping the two heights turns the pyramid over:
        // with Y 40 and V 4, psTriangle passes 36 and 44, psDownTriangle 44 and 36.
        if (Is3D && FDraw3D) {
            const bool up = Style == psTriangle;
            Canvas->Pyramid(true, l, up ? Y - V : Y + V, r, up ? Y + V : Y - V, startZ, endZ,
                            FDark3D);
            return;
        }
        // Flat triangles go on to the polygon code below.
        break;
    case psCross: crossLines(); return;
    case psDiagCross: diagonalLines(); return;
    case psStar:
        crossLines();
        diagonalLines();
        return;
    // One pixel in the brush colour; the sizes and the pen play no part.
    case psSmallDot:
        if (Is3D)
            Canvas->SetPixel3D(X, Y, GetMiddleZ(), Canvas->GetBrush()->GetColor());
        else
            Canvas->SetPixel(X, Y, Canvas->GetBrush()->GetColor());
        return;
    case psNothing: return;
    default: break;
    }
    // Reached by the diamond, the hexagon, the sideways triangles and the flat up and down
    // triangles, which all have an outline in PointerPolygon.
    const std::vector<TPoint> points = PointerPolygon(Style, X, Y, V, Box);
    const Integer high = static_cast<Integer>(points.size()) - 1;
    if (Is3D)
        Canvas->PolygonWithZ(points.data(), high, startZ);
    else
        Canvas->Polygon(points.data(), high);
}

void TSeriesPointer::DrawGradient(TCanvas3D* Canvas, bool Is3D, Integer X, Integer Y, Integer V,
                                  const TRect& Box, TColor Color, TSeriesPointerStyle Style)
{
    TCustomTeePanel* panel = PointerPanel(FSeries, FParent);
    // The area starts inside the left and top border, so the gradient doesn't paint over it. A pen
    // of width 2 moves both edges in by 2, a hidden pen by nothing.
    const Integer w = GetPen()->GetVisible() ? GetPen()->GetWidth() : 0;
    TRect area{Box.Left + w, Box.Top + w, Box.Right, Box.Bottom};
    // The end colour follows the point unless the gradient is fixed. Setting it may notify the
    // panel, so automatic repainting is off meanwhile to keep a drawing from requesting another
    // one; the earlier setting is then restored, not just switched on.
    if (!FFixedGradient) {
        const bool repaint = panel && panel->GetAutoRepaint();
        if (panel)
            panel->SetAutoRepaint(false);
        FGradient->SetEndColor(Color);
        if (panel)
            panel->SetAutoRepaint(repaint);
    }
    const Integer startZ = GetStartZ();
    const bool orthogonal = !panel || panel->GetView3DOptions()->GetOrthogonal();
    // Outside the orthogonal view the front face need not be upright on screen, so the gradient
    // fills its four projected corners and needs no clipping.
    if (Style == psRectangle && Is3D && !orthogonal) {
        area.Right -= w;
        area.Bottom -= w;
        TFourPoints corners;
        Canvas->FourPointsFromRect(area, startZ, corners);
        FGradient->Draw(Canvas, corners);
        return;
    }
    if (Is3D)
        area = Canvas->CalcRect3D(area, startZ);
    std::vector<TPoint> points = PointerPolygon(Style, X, Y, V, Box);
    // Clipping works on screen points, so the outline is projected like the area. Styles without
    // an outline are skipped, as they have no first point to pass.
    if (Is3D && !points.empty())
        points = Canvas->Calc3DPoints(points.data(), static_cast<Integer>(points.size()) - 1,
                                      startZ);
    const Integer high = static_cast<Integer>(points.size()) - 1;
    switch (Style) {
    case psRectangle: Canvas->ClipRectangle(area); break;
    case psCircle: Canvas->ClipEllipse(area, false); break;
    case psTriangle:
    case psDownTriangle:
        if (FDraw3D)
            return;
        [[fallthrough]];
    case psLeftTriangle:
    case psRightTriangle:
        Canvas->ClipPolygon(points.data(), high, high + 1, false);
        // The gradient then spans the outline's own bounds, and the clip cuts off what lies
        // outside the triangle.
        area = RectFromPolygon(points.data(), high, high + 1);
        break;
    case psDiamond:
        // Four corners are enough to draw the diamond directly. No clip was set, so it returns
        // before the one below is removed.
        FGradient->Draw(Canvas, TFourPoints{points[0], points[1], points[2], points[3]});
        return;
    case psHexagon: Canvas->ClipPolygon(points.data(), high, high + 1, false); break;
    // Crosses, dots and the like have no area to fill, and leaving here avoids removing a clip
    // that was never set.
    default: return;
    }
    FGradient->Draw(Canvas, area);
    // Every path that gets this far has set exactly one clip in the switch; a new style must do
    // the same or return.
    Canvas->UnClipRectangle();
}

void TSeriesPointer::DrawPointer(TCanvas3D* Canvas, bool Is3D, Integer X, Integer Y, Integer H,
                                 Integer V, TColor Color, TSeriesPointerStyle Style)
{
    // At (50, 40) with H 4 and V 3 the box is 46, 37, 54, 43.
    const TRect box{X - H, Y - V, X + H, Y + V};
    // Drawn before the blend begins, so the pointer's transparency doesn't apply to the shadow.
    DrawShadow(Canvas, Style, box, X, Y, V);
    TTeeBlend* blend = nullptr;
    if (FTransparency > 0) {
        TRect r{box.Left, box.Top, box.Right + 1, box.Bottom + 1};
        TCustomTeePanel* panel = PointerPanel(FSeries, FParent);
        const bool orthogonal = !panel || panel->GetView3DOptions()->GetOrthogonal();
        // In the orthogonal view a cube's depth shows to the right and above, so the blended area
        // must cover it too. A depth of 10 moves the right edge out by 10 and the top up by 10.
        if (Style == psRectangle && Is3D && FDraw3D && orthogonal) {
            const Integer depth = GetEndZ() - GetStartZ();
            r.Right += depth;
            r.Top -= depth;
        }
        blend = Canvas->BeginBlending(Canvas->RectFromRectZ(r, GetStartZ()), FTransparency);
    }
    // A blend begun above always ends, whatever the shape and gradient do.
    try {
        DrawShape(Canvas, Is3D, X, Y, V, box, Style);
        if (FGradient->GetVisible())
            DrawGradient(Canvas, Is3D, X, Y, V, box, Color, Style);
    } catch (...) {
        // The blend is null for an opaque pointer. The exception goes on to the caller once the
        // blend is closed.
        if (blend)
            Canvas->EndBlending(blend);
        throw;
    }
    if (blend)
        Canvas->EndBlending(blend);
}

// ---- TCallout ---------------------------------------------------------------------------------

TCallout::TCallout(TChartSeries* Series)
    : TSeriesPointer(Series),
      FArrow(std::make_unique<TWhitePen>(TNotifyEvent(
          static_cast<TTeeCustomShapeBrushPen*>(this), &TTeeCustomShapeBrushPen::CanvasChanged)))
{
    // These differ from the plain pointer's settings and are repeated as defaults in Publish, so
    // the two must change together. With FFixedGradient set, DrawGradient leaves the gradient's
    // end colour alone.
    FInflateMargins = true;
    FFixedGradient = true;
    FStyle = psRectangle;
    FVisible = true;
    FDraw3D = false;
    FArrowHeadSize = 8;
    GetBrush()->SetColor(clBlack);
}

TCallout::~TCallout() = default;

void TCallout::Publish(TPublisher<TCallout>& p)
{
    STATION_PROPERTY(p, Arrow);
    STATION_PROPERTY(p, ArrowHead).Default(ahNone);
    STATION_PROPERTY(p, ArrowHeadSize).Default(8);
    STATION_PROPERTY(p, Distance).Default(0);
    STATION_PROPERTY(p, Draw3D).Default(false);
    STATION_PROPERTY(p, InflateMargins).Default(true);
    STATION_PROPERTY(p, Style).Default(psRectangle);
    STATION_PROPERTY(p, Visible).Default(true);
}

void TCallout::Assign(TPersistent* Source)
{
    // A plain series pointer as Source skips this block, yet still hands over its pointer settings
    // below.
    if (auto* source = dynamic_cast<TCallout*>(Source)) {
        FDistance = source->FDistance;
        FArrow->Assign(source->FArrow.get());
        FArrowHead = source->FArrowHead;
        FArrowHeadSize = source->FArrowHeadSize;
    }
    TSeriesPointer::Assign(Source);
}

void TCallout::SetArrow(TChartPen* Value)
{
    FArrow->Assign(Value);
}

void TCallout::SetArrowHead(TArrowHeadStyle Value)
{
    if (FArrowHead == Value)
        return;
    FArrowHead = Value;
    RepaintPointer();
}

void TCallout::SetArrowHeadSize(Integer Value)
{
    if (FArrowHeadSize == Value)
        return;
    FArrowHeadSize = Value;
    RepaintPointer();
}

void TCallout::SetDistance(Integer Value)
{
    if (FDistance == Value)
        return;
    // Draw doesn't read the distance; TMarksCallout::ApplyArrowLength turns it into an offset.
    FDistance = Value;
    RepaintPointer();
}

void TCallout::Draw(TColor Color, TPoint From, TPoint Elbow, TPoint To, Integer Z, bool UseElbow)
{
    TCustomTeePanel* panel = PointerPanel(FSeries, FParent);
    if (!panel)
        return;
    TCanvas3D* canvas = panel->GetCanvas3D();
    const TRect& bounds = panel->GetChartBounds();
    // The points come relative to the chart's top left corner. With bounds starting at (10, 5),
    // (50, 40) becomes (60, 45); they are passed by value, so the caller's points stay as they
    // were.
    if (bounds.Left != 0 || bounds.Top != 0) {
        for (TPoint* p : {&From, &Elbow, &To}) {
            p->X += bounds.Left;
            p->Y += bounds.Top;
        }
    }
    const bool is3D = panel->GetView3D();
    if (FArrow->GetVisible()) {
        // Prepare sets the marker's pen and brush, so it has to come before the arrow's own brush
        // style and pen, which replace them.
        Prepare();
        canvas->GetBrush()->SetStyle(bsClear);
        TColor color = FArrow->GetColor();
        // With the flag on, a line that would match the given Color or the panel's background
        // turns black, or white on a black panel.
        if (TeeCheckMarkArrowColor && (color == Color || color == panel->GetColor()))
            color = panel->GetColor() == clBlack ? clWhite : clBlack;
        canvas->AssignVisiblePenColor(FArrow.get(), color);
        if (FArrowHead != ahNone) {
            if (FArrowHead == ahSolid)
                canvas->GetBrush()->SetStyle(bsSolid);
            // The arrow goes from To towards From and ignores the elbow; one size serves for both
            // dimensions of its head.
            canvas->Arrow(FArrowHead == ahSolid, To, From, FArrowHeadSize, FArrowHeadSize, Z);
        } else {
            auto line = [&](const TPoint& A, const TPoint& B) {
                if (is3D)
                    canvas->LineWithZ(A, B, Z);
                else
                    canvas->Line(A, B);
            };
            if (UseElbow) {
                line(From, Elbow);
                line(Elbow, To);
            } else
                line(From, To);
        }
    }
    // An arrow head takes the marker's place. FVisible governs the marker alone, so a hidden
    // callout can still show its line.
    if (FArrowHead != ahNone || !FVisible)
        return;
    // The line above left its own pen and brush on the canvas, so the marker's are set again.
    Prepare();
    // The depth is already worked into the projected position, so the marker is drawn flat and
    // keeps its size in pixels at any Z.
    const TPoint at = is3D ? canvas->Calculate3DPosition(From, Z) : From;
    DrawPointer(canvas, false, at.X, at.Y, FHorizSize, FVertSize, GetColor(), FStyle);
}

// ---- TMarksCallout --------------------------------------------------------------------------

TMarksCallout::TMarksCallout(TChartSeries* Series) : TCallout(Series)
{
    // Only the line shows by default; Publish repeats this value as the default of Visible.
    FVisible = false;
    GetArrow()->SetColor(clWhite);
}

void TMarksCallout::Publish(TPublisher<TMarksCallout>& p)
{
    STATION_PROPERTY(p, Length).Stored(&TMarksCallout::IsLengthStored);
    STATION_PROPERTY(p, Visible).Default(false);
}

void TMarksCallout::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TMarksCallout*>(Source))
        FLength = source->FLength;
    TCallout::Assign(Source);
}

void TMarksCallout::SetLength(Integer Value)
{
    // The series gets the field by reference and takes over storing it. Without a series the usual
    // compare, store and repaint happens here.
    if (FSeries) {
        FSeries->SetIntegerProperty(FLength, Value);
        return;
    }
    if (FLength == Value)
        return;
    FLength = Value;
    RepaintPointer();
}

void TMarksCallout::ApplyArrowLength(TSeriesMarkPosition& Position) const
{
    // With length 8 and distance 2 the mark and the arrow's end move up by 10 and its start by 2,
    // so the distance opens a gap at the point and the arrow grows by the length alone.
    const Integer d = FLength + GetDistance();
    Position.TopLeft.Y -= d;
    Position.ArrowEnd.Y -= d;
    Position.ArrowStart.Y -= GetDistance();
}
