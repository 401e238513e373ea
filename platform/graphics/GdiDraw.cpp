// What the drawing calls share: brushes and pens resolved for a DC, device
// rectangles, painting figures through the mix mode, paths of figures and
// ellipse outlines.

#include "platform/graphics/GdiDraw_p.h"

#include "platform/graphics/GdiVector_p.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

// ---------------------------------------------------------------------------
// Brushes

namespace {

// 8x8 hatch patterns, one byte per row, bit 7 = leftmost pixel.
constexpr Byte HatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, // HS_HORIZONTAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

} // namespace

// Resolves a brush against the DC as it is now: the result holds colours and a tile of its own, so
// later changes to the DC do not reach it. No value means that nothing is to be filled.
std::optional<TPaintSource> BrushSource(const TDeviceContext* DC, const TGdiBrushObject* Brush)
{
    if (!Brush || Brush->Style == BS_NULL)
        return std::nullopt;
    TPaintSource source;
    source.Origin = QPoint(DC->State.BrushOrigin.X, DC->State.BrushOrigin.Y);
    const COLORREF color = Brush->DCBrush ? DC->State.DCBrushColor : Brush->Color;
    if (Brush->Style == BS_SOLID) {
        source.Rgb = RgbOf(color);
        return source;
    }
    // What lies between hatch lines: the background colour with full alpha in opaque mode, or 0,
    // whose zero alpha marks the pixel as not painted.
    const std::uint32_t bk =
        DC->State.BkMode == OPAQUE ? 0xFF000000u | RgbOf(DC->State.BkColor) : 0u;
    source.Solid = false;
    if (Brush->Style == BS_HATCHED) {
        // Keeps an odd hatch number inside the six rows of the table.
        const int hatch = std::clamp(Brush->Hatch, HS_HORIZONTAL, HS_DIAGCROSS);
        source.Tile = QImage(8, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(source.Tile.scanLine(y));
            // The shift runs against x, as the leftmost pixel is the highest bit: x = 0 shifts by
            // 7 and reads bit 7, x = 7 shifts by 0 and reads bit 0.
            for (int x = 0; x < 8; ++x)
                row[x] = (HatchRows[hatch][y] >> (7 - x)) & 1 ? 0xFF000000u | RgbOf(color) : bk;
        }
        return source;
    }
    // A pattern: a monochrome one draws its 0 bits in the text colour and its
    // 1 bits in the background colour.
    const QImage& pattern = Brush->Pattern;
    source.Tile = QImage(pattern.size(), QImage::Format_ARGB32);
    // Both colours are opaque whatever the background mode: unlike a hatch, a pattern has no gaps.
    const std::uint32_t text = 0xFF000000u | RgbOf(DC->State.TextColor);
    const std::uint32_t back = 0xFF000000u | RgbOf(DC->State.BkColor);
    for (int y = 0; y < pattern.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(source.Tile.scanLine(y));
        if (Brush->MonoPattern) {
            for (int x = 0; x < pattern.width(); ++x)
                row[x] = pattern.pixelIndex(x, y) ? back : text;
        } else {
            // The row is fetched straight into the tile. Full alpha is then forced on each pixel,
            // since a pattern without proper alpha would otherwise count as gaps.
            FetchPixels(pattern, 0, y, pattern.width(), row);
            for (int x = 0; x < pattern.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    return source;
}

// ---------------------------------------------------------------------------
// Pens

TPenInfo PenInfo(const TDeviceContext* DC)
{
    // Returned as it is for a missing or PS_NULL pen, so the initial TPenInfo stands for no
    // outline.
    TPenInfo info;
    const TGdiPenObject* pen = DC->State.Pen;
    if (!pen || pen->PenStyle() == PS_NULL)
        return info;
    info.Null = false;
    info.Rgb = RgbOf(DC->PenColor());
    const UINT style = pen->PenStyle();
    const bool geometric = pen->Extended && pen->Geometric();
    const double scale = DC->ScaleX();
    const double width = pen->Width * scale;
    // The width in whole pixels decides which kind of line is drawn: a width of 3 at a scale of
    // 0.5 is 1.5 and rounds to 2, a wide line; a width of 1 stays 1.
    const long deviceWidth = std::lround(width);
    info.InsideFrame = style == PS_INSIDEFRAME;

    if (geometric) {
        switch (pen->Style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
            info.Cap = Qt::SquareCap;
            break;
        case PS_ENDCAP_FLAT:
            info.Cap = Qt::FlatCap;
            break;
        default:
            info.Cap = Qt::RoundCap;
            break;
        }
        switch (pen->Style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            info.Join = Qt::BevelJoin;
            break;
        case PS_JOIN_MITER:
            info.Join = Qt::MiterJoin;
            break;
        default:
            info.Join = Qt::RoundJoin;
            break;
        }
    }
    // Any pen of at most one pixel, and every pen that is not geometric, starts out as a one-pixel
    // line. Its pattern counts device pixels, drawn and skipped in turn: {18, 6} draws 18 and
    // leaves out 6.
    if (!geometric || deviceWidth <= 1) {
        info.Cosmetic = true;
        info.Width = 1;
        switch (style) {
        case PS_DASH:
            info.CosmeticPattern = {18, 6};
            break;
        case PS_DOT:
            info.CosmeticPattern = {3, 3};
            break;
        case PS_DASHDOT:
            info.CosmeticPattern = {9, 6, 3, 6};
            break;
        case PS_DASHDOTDOT:
            info.CosmeticPattern = {9, 3, 3, 3, 3, 3};
            break;
        case PS_ALTERNATE:
            info.CosmeticPattern = {1, 1};
            break;
        case PS_USERSTYLE:
            for (std::size_t i = 0; i < pen->UserStyle.size(); ++i) {
                // Geometric lengths are logical; a round or square cap adds
                // half a pixel to each end of a dash.
                double v = geometric ? pen->UserStyle[i] * scale : pen->UserStyle[i];
                // Even entries are dashes and odd ones gaps, so what a dash gains its gap loses:
                // {4, 4} at scale 1 with round caps becomes {5, 3}, and the period stays 8.
                if (geometric && info.Cap != Qt::FlatCap)
                    v += i % 2 == 0 ? 1 : -1;
                // A gap of 0 would become -1 after the step above, so lengths stop at 0.
                info.CosmeticPattern.push_back(std::max(0, int(std::lround(v))));
            }
            break;
        default:
            break;
        }
        if (!geometric && deviceWidth > 1) {
            // A wide pen of CreatePen: solid whatever its style, round ends.
            info.Cosmetic = false;
            info.Width = double(deviceWidth);
            info.CosmeticPattern.clear();
        }
        return info;
    }
    info.Cosmetic = false;
    info.Width = double(deviceWidth);
    // From here on lengths are in units of the pen's width, as Qt's stroker takes them: {3, 1} at
    // a width of 4 draws 12 pixels and skips 4.
    switch (style) {
    case PS_DASH:
        info.DashPattern = {3, 1};
        break;
    case PS_DOT:
        info.DashPattern = {1, 1};
        break;
    case PS_DASHDOT:
        info.DashPattern = {3, 1, 1, 1};
        break;
    case PS_DASHDOTDOT:
        info.DashPattern = {3, 1, 1, 1, 1, 1};
        break;
    case PS_USERSTYLE:
        // User lengths are logical, so they are scaled to pixels and then divided by the width: 10
        // at scale 2 with a 4-pixel pen gives 5.
        for (DWORD v : pen->UserStyle)
            info.DashPattern.push_back(std::max(0.0, v * scale / info.Width));
        break;
    default:
        break;
    }
    // Dashes and gaps must come in pairs, so an odd list repeats its last entry: {5, 2, 3} becomes
    // {5, 2, 3, 3}.
    if (info.DashPattern.size() % 2 == 1)
        info.DashPattern.push_back(info.DashPattern.back());
    return info;
}

// ---------------------------------------------------------------------------
// Device geometry

bool KeepsAxes(const TDeviceContext* DC)
{
    // The world transform counts only in advanced mode. Outside it, leftover matrix values must
    // not make a rectangle pass for a rotated one.
    if (DC->State.GraphicsMode != GM_ADVANCED)
        return true;
    // With both cross terms 0, X depends on X alone and Y on Y alone, so an upright rectangle
    // stays upright.
    return DC->State.World.eM12 == 0 && DC->State.World.eM21 == 0;
}

QPointF DevicePoint(const TDeviceContext* DC, int X, int Y)
{
    const TPoint p = DC->ToDevicePoint(X, Y);
    return QPointF(p.X, p.Y);
}

// The pixels a logical rectangle covers, with its corners sorted so that mirrored axes give a
// proper rectangle too. Right and bottom are left out in compatible mode and included in advanced
// mode: 0 to 10 covers pixels 0 to 9 in the first and 0 to 10 in the second.
QRect DeviceRect(const TDeviceContext* DC, int Left, int Top, int Right, int Bottom)
{
    const TPoint a = DC->ToDevicePoint(Left, Top);
    const TPoint b = DC->ToDevicePoint(Right, Bottom);
    int l = std::min(a.X, b.X), r = std::max(a.X, b.X);
    int t = std::min(a.Y, b.Y), btm = std::max(a.Y, b.Y);
    if (DC->State.GraphicsMode == GM_ADVANCED) {
        ++r;
        ++btm;
    }
    // QRect's second corner lies inside the rectangle, hence the - 1. Equal corners in compatible
    // mode thus give an empty rectangle.
    return QRect(QPoint(l, t), QPoint(r - 1, btm - 1));
}

// ---------------------------------------------------------------------------
// Paths of figures

QPainterPath PathOfFigures(const TFigures& Figures)
{
    QPainterPath path;
    for (const TFigure& f : Figures) {
        // An empty figure has no front point to move to.
        if (f.Points.empty())
            continue;
        path.moveTo(f.Points.front());
        for (std::size_t i = 1; i < f.Points.size(); ++i)
            path.lineTo(f.Points[i]);
        if (f.Closed)
            path.closeSubpath();
    }
    return path;
}

// Flattens curves into straight pieces. What was closed shows only by its last point repeating the
// first: A B C A becomes the closed figure A B C. Two equal points are left alone, being a dot and
// not a closed shape.
TFigures FiguresOfPath(const QPainterPath& Path)
{
    TFigures figures;
    for (const QPolygonF& polygon : Path.toSubpathPolygons()) {
        TFigure f;
        f.Points.assign(polygon.begin(), polygon.end());
        if (f.Points.size() > 2 && f.Points.front() == f.Points.back()) {
            f.Points.pop_back();
            f.Closed = true;
        }
        figures.push_back(std::move(f));
    }
    return figures;
}

// The area that a wide pen covers along a path, as a path to be filled. Width is in device pixels
// and the dash lengths in multiples of it, as PenInfo prepares them.
QPainterPath WidePenOutline(const QPainterPath& Path, const TPenInfo& Pen)
{
    QPainterPathStroker stroker;
    stroker.setWidth(Pen.Width);
    stroker.setCapStyle(Pen.Cap);
    stroker.setJoinStyle(Pen.Join);
    stroker.setMiterLimit(10);
    if (!Pen.DashPattern.empty())
        stroker.setDashPattern(QList<qreal>(Pen.DashPattern.begin(), Pen.DashPattern.end()));
    return stroker.createStroke(Path);
}

namespace {

// A figure of one point (MoveToEx and LineTo to the same place) is drawn by
// GDI as the pen's end cap, a dot of the pen's width; the stroker leaves
// nothing there.
void AddCapDots(QPainterPath& Outline, const TFigures& Figures, const TPenInfo& Pen)
{
    // A flat cap adds nothing beyond the end of a line, so a line without length leaves no mark.
    if (Pen.Cap == Qt::FlatCap)
        return;
    const double radius = Pen.Width / 2;
    for (const TFigure& f : Figures) {
        const auto& points = f.Points;
        // Passes over each figure with two differing points, since the stroker has drawn those. A
        // figure whose points all coincide counts as a dot, however many it has.
        if (points.empty() || std::any_of(points.begin(), points.end(),
                                          [&](const QPointF& p) { return p != points.front(); }))
            continue;
        // The dot is centred on the point: a width of 6 at (10, 10) reaches from 7 to 13, as a
        // circle for round caps and as a square otherwise.
        if (Pen.Cap == Qt::RoundCap)
            Outline.addEllipse(points.front(), radius, radius);
        else
            Outline.addRect(
                QRectF(points.front() - QPointF(radius, radius), QSizeF(Pen.Width, Pen.Width)));
    }
}

} // namespace

void WidePenSpans(const TFigures& Figures, const TPenInfo& Pen, const QRect& Bounds,
                  std::vector<TSpan>& Out)
{
    QPainterPath outline = WidePenOutline(PathOfFigures(Figures), Pen);
    AddCapDots(outline, Figures, Pen);
    TFigures polygons;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        TFigure f;
        f.Points.assign(polygon.begin(), polygon.end());
        f.Closed = true;
        polygons.push_back(std::move(f));
    }
    // A stroke overlaps itself at joins and crossings. The winding rule fills such places, where
    // the alternate rule could leave holes.
    ScanFigures(polygons, WINDING, Bounds, Out);
}

void RegionSpans(const QRegion& Region, const QRect& Bounds, std::vector<TSpan>& Out)
{
    for (const QRect& r : Region) {
        const QRect c = r.intersected(Bounds);
        for (int y = c.top(); y <= c.bottom(); ++y)
            Out.push_back({y, c.left(), c.right() + 1});
    }
    // The loop yields all rows of one rectangle before the next, so two rectangles side by side
    // come out as two runs of the same rows. Sorting puts the spans in order by row and then from
    // left to right.
    std::sort(Out.begin(), Out.end(),
              [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
}

void PaintSpans(TDeviceContext* DC, const std::vector<TSpan>& Spans, const TPaintSource& Source,
                int Rop2)
{
    // Only one plain colour can be filled as a region. A tiled source goes pixel by pixel, as does
    // anything VectorFillRegion turns down.
    if (Source.Solid && VectorFillRegion(DC, RegionOfSpans(Spans), Source.Rgb, Rop2))
        return;
    TSpanWriter writer(DC, Rop2);
    if (writer.Idle())
        return;
    for (const TSpan& s : Spans)
        writer.Fill(s.Y, s.X0, s.X1, Source);
}

// ---------------------------------------------------------------------------
// Painting figures

namespace {

void AddFiguresToPath(TDeviceContext* DC, const TFigures& Figures)
{
    for (const TFigure& f : Figures) {
        if (f.Points.empty())
            continue;
        DC->Path.Path.moveTo(f.Points.front());
        for (std::size_t i = 1; i < f.Points.size(); ++i)
            DC->Path.Path.lineTo(f.Points[i]);
        if (f.Closed)
            DC->Path.Path.closeSubpath();
    }
    // These figures stand alone, so the next connected line must start a figure of its own instead
    // of joining on here.
    DC->Path.FigureOpen = false;
}

// Fills and outlines figures by the fastest way that gives the right pixels, falling back step by
// step to plain spans. StylePosition is how far into its pattern the pen is; it is read at the
// start and updated for the next call.
void PaintFigures(TDeviceContext* DC, const TFigures& Figures, bool Fill, int FillMode,
                  int& StylePosition)
{
    if (VectorFigures(DC, Figures, Fill, FillMode))
        return;
    const TPenInfo pen = PenInfo(DC);
    const std::optional<TPaintSource> brush =
        Fill ? BrushSource(DC, DC->State.Brush) : std::nullopt;
    if (pen.Null && !brush)
        return;
    const int rop = DC->State.Rop2;
    TSpanWriter writer(DC, rop);
    if (writer.Idle())
        return;
    const QRect bounds = writer.ClipBounds();
    // A solid one-pixel outline in a mode that does not read the destination
    // overwrites whatever the fill put under it: it may go straight to memory.
    const bool solidPen = !pen.Null && pen.Cosmetic && pen.CosmeticPattern.empty();
    if (solidPen && !brush && writer.TraceSolid(Figures, pen.Rgb)) {
        StylePosition = 0;
        return;
    }
    // A dotted one-pixel outline (a chart's grid) likewise.
    if (!pen.Null && pen.Cosmetic && !pen.CosmeticPattern.empty() && !brush) {
        // The style works on a copy of the position, so if TraceStyled declines, the general way
        // below still starts from the right place.
        TLineStyle style{pen.CosmeticPattern, StylePosition};
        const std::uint32_t gap = RgbOf(DC->State.BkColor);
        if (writer.TraceStyled(Figures, pen.Rgb, style,
                               DC->State.BkMode == OPAQUE ? &gap : nullptr)) {
            StylePosition = style.Position;
            return;
        }
    }
    // Such an outline is drawn last, over the fill. A mode that reads the destination cannot use
    // this, as it would mix the pen with the fill.
    const bool solidOutline = solidPen && !RopReadsDest(rop);

    std::vector<TPenRun> runs;
    std::vector<TSpan> wide;
    // Worked out before the fill, which may have to leave these pixels out.
    if (!pen.Null && !solidOutline) {
        if (pen.Cosmetic) {
            TLineStyle style{pen.CosmeticPattern, StylePosition};
            TraceCosmetic(Figures, bounds, style, runs);
            StylePosition = style.Position;
        } else {
            WidePenSpans(Figures, pen, bounds, wide);
        }
    }
    const bool opaqueGaps = DC->State.BkMode == OPAQUE;
    // A solid box that the outline may overwrite: filled at memory speed.
    QRect box;
    // The order of the tests matters: the box is known only after ScanBox, and only then may
    // FillSolidRect paint it. An empty box counts as filled. If any test fails, the spans below do
    // the job.
    const bool boxFilled = brush && brush->Solid && !RopReadsDest(rop) &&
                           ScanBox(Figures, bounds, box) &&
                           (box.isEmpty() || writer.FillSolidRect(box, brush->Rgb));
    if (brush && !boxFilled) {
        std::vector<TSpan> spans;
        ScanFigures(Figures, FillMode, bounds, spans);
        // In a mode such as R2_XORPEN a second pass over a pixel mixes with the first: with pen
        // and brush of the same colour, it would undo the fill.
        if (RopReadsDest(rop) && (!runs.empty() || !wide.empty())) {
            // The outline's pixels are painted once, by the pen.
            std::vector<TSpan> outline = wide;
            for (const TPenRun& r : runs) {
                // Gaps left open in transparent mode are not subtracted, so the fill shows through
                // them.
                if (r.On || opaqueGaps)
                    outline.push_back({r.Y, r.X0, r.X1});
            }
            SubtractSpans(spans, outline);
        }
        for (const TSpan& s : spans)
            writer.Fill(s.Y, s.X0, s.X1, *brush);
    }
    if (solidOutline) {
        StylePosition = 0;
        if (writer.TraceSolid(Figures, pen.Rgb))
            return;
        // TraceSolid declined, so the outline is traced into runs after all. The list is still
        // empty, because a solid outline skipped the tracing above.
        TLineStyle style;
        TraceCosmetic(Figures, bounds, style, runs);
    }
    TPaintSource penSource;
    penSource.Rgb = pen.Rgb;
    TPaintSource gapSource;
    gapSource.Rgb = RgbOf(DC->State.BkColor);
    for (const TPenRun& r : runs) {
        if (r.On)
            writer.Fill(r.Y, r.X0, r.X1, penSource);
        else if (opaqueGaps)
            writer.Fill(r.Y, r.X0, r.X1, gapSource);
    }
    for (const TSpan& s : wide)
        writer.Fill(s.Y, s.X0, s.X1, penSource);
}

} // namespace

// Draws figures that stand on their own. While a path is being recorded they are only added to it:
// pen, brush and fill mode do not matter until the path is used.
void DrawFigures(TDeviceContext* DC, const TFigures& Figures, bool Fill, int FillMode)
{
    if (DC->Path.State == TDCPath::TState::Open) {
        AddFiguresToPath(DC, Figures);
        return;
    }
    // Every call starts the dash pattern anew, whereas DrawConnected carries it on in the DC.
    int position = 0;
    PaintFigures(DC, Figures, Fill, FillMode, position);
}

// Draws a line that may continue the previous one, taking the figure by value so that its points
// can be moved on.
void DrawConnected(TDeviceContext* DC, TFigure Figure)
{
    if (Figure.Points.empty())
        return;
    if (DC->Path.State == TDCPath::TState::Open) {
        QPainterPath& path = DC->Path.Path;
        // The recorded figure goes on only if it is open and ends where this one begins. Otherwise
        // the line starts a new figure, so that no stray line links the two.
        if (!DC->Path.FigureOpen || path.elementCount() == 0 ||
            path.currentPosition() != Figure.Points.front())
            path.moveTo(Figure.Points.front());
        for (std::size_t i = 1; i < Figure.Points.size(); ++i)
            path.lineTo(Figure.Points[i]);
        DC->Path.FigureOpen = true;
        return;
    }
    TFigures figures;
    figures.push_back(std::move(Figure));
    // Passing the DC's own position lets a dashed line run on evenly over several calls. Nothing
    // is filled, so the fill mode has no effect.
    PaintFigures(DC, figures, false, ALTERNATE, DC->PenStylePosition);
}

// ---------------------------------------------------------------------------
// Ellipse outlines

namespace {

// Rounds an offset from a centre to a whole pixel, halves away from the
// centre, so that outlines stay symmetric.
double RoundFromCenter(double Center, double Offset)
{
    const double v = Center + Offset;
    // With a centre of 10, offsets of 2.5 and -2.5 give 13 and 7, both 3 away. Rounding halves up
    // would give 13 and 8 and make the outline lopsided.
    return Offset >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

} // namespace

QPointF EllipsePoint(const TEllipseFrame& Frame, double Angle)
{
    double dx = Frame.RadiusX * std::cos(Angle);
    // Negative because device Y grows downwards, so that growing angles turn counter-clockwise on
    // the screen.
    double dy = -Frame.RadiusY * std::sin(Angle);
    // Exact values at the axes keep the extreme pixels on the bounding box.
    if (std::fabs(dx) < 1e-9)
        dx = 0;
    // A tiny leftover sign would also upset the rounding: with a centre of 10.5, an offset of 0
    // gives 11, but one just below 0 gives 10.
    if (std::fabs(dy) < 1e-9)
        dy = 0;
    QPointF p(Frame.Center.x() + dx, Frame.Center.y() + dy);
    // Rounding happens in the frame's own coordinates, before Map is applied.
    if (Frame.Rounded)
        p = QPointF(RoundFromCenter(Frame.Center.x(), dx), RoundFromCenter(Frame.Center.y(), dy));
    return Frame.Map.map(p);
}

// Appends an arc as a chain of points. IncludeFirst is false when the start is already there, as
// where one arc joins another.
void AddArcPoints(const TEllipseFrame& Frame, double StartAngle, double Sweep,
                  std::vector<QPointF>& Out, bool IncludeFirst)
{
    // The square root of the determinant is the map's average enlargement. It is not taken below
    // 1, so a shrinking map does not make the steps coarser.
    const double scale = std::max(1.0, std::sqrt(std::fabs(Frame.Map.determinant())));
    const double radius = std::max(Frame.RadiusX, Frame.RadiusY) * scale;
    const double length = std::fabs(Sweep) * radius;
    // About one step for each pixel of arc length: half a turn at radius 100 is 314.2 long and
    // takes 315 steps. The limits keep tiny arcs round and huge ones affordable.
    int steps = int(std::clamp(std::ceil(length), 4.0, 8192.0));
    if (Frame.Tolerance > 0 && radius > Frame.Tolerance) {
        // The chord of an angle a strays r (1 - cos(a / 2)) from the curve.
        const double angle = 2 * std::acos(1 - Frame.Tolerance / radius);
        // With radius 100 and a tolerance of 0.1 the angle is about 0.0895, so a full turn needs
        // 71 steps instead of 629. The line below makes that 72.
        steps = std::min(steps, int(std::clamp(std::ceil(std::fabs(Sweep) / angle), 4.0, 8192.0)));
    }
    steps = (steps + 3) / 4 * 4; // a full turn then hits the four extremes
    for (int i = IncludeFirst ? 0 : 1; i <= steps; ++i) {
        const double a = StartAngle + Sweep * i / steps;
        const QPointF p = EllipsePoint(Frame, a);
        // Rounded points often coincide with the one before. Dropping repeats keeps segments of no
        // length out of the figure.
        if (Out.empty() || Out.back() != p)
            Out.push_back(p);
    }
}

// Appends an arc as Bezier curves, which stay smooth when the output is enlarged. It joins on to
// the path with a straight line if the path ends elsewhere, as the sides of a pie need.
void AddArcCurve(const TEllipseFrame& Frame, double StartAngle, double Sweep, QPainterPath& Out)
{
    // The unit circle's point at an angle, through the ellipse to the device.
    const auto map = [&Frame](double X, double Y) {
        return Frame.Map.map(QPointF(Frame.Center.x() + Frame.RadiusX * X,
                                     Frame.Center.y() - Frame.RadiusY * Y));
    };
    const QPointF start = map(std::cos(StartAngle), std::sin(StartAngle));
    if (Out.elementCount() == 0)
        Out.moveTo(start);
    else if (Out.currentPosition() != start)
        Out.lineTo(start);
    // An arc without sweep still leaves its start point in the path.
    if (Sweep == 0)
        return;
    // The largest stretch of the unit circle on the device: the radius the
    // error scales with.
    const QTransform& m = Frame.Map;
    // The four terms are the matrix that takes the unit circle to the device. Its largest stretch
    // comes from their squares and determinant: radii 30 and 40 without a map give sum 2500, det
    // 1200 and spread 700, so the radius is the root of 1600, which is 40.
    const double a = m.m11() * Frame.RadiusX, b = m.m12() * Frame.RadiusX;
    const double c = m.m21() * Frame.RadiusY, d = m.m22() * Frame.RadiusY;
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    // For a circle the difference is 0 and rounding may push it just below, hence the limit before
    // the root.
    const double spread = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
    const double radius = std::sqrt((sum + spread) / 2);
    // A quarter turn strays at most 2.8e-4 of the radius from the circle,
    // and a segment of angle a (a / quarter)^6 of that.
    constexpr double Quarter = std::numbers::pi / 2;
    double angle = Quarter;
    // The sixth root undoes the sixth power above: if the tolerance is 1/64 of a quarter turn's
    // error, the angle becomes half a quarter turn. A generous tolerance never gives more than a
    // quarter.
    if (radius > 0 && Frame.Tolerance > 0)
        angle = std::min(Quarter, Quarter * std::pow(Frame.Tolerance / (2.8e-4 * radius), 1.0 / 6));
    const int segments = int(std::clamp(std::ceil(std::fabs(Sweep) / angle), 1.0, 8192.0));
    const double step = Sweep / segments;
    // Control points along the tangents, 4/3 tan(step / 4) of the radius out.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double c0 = std::cos(StartAngle), s0 = std::sin(StartAngle);
    for (int i = 1; i <= segments; ++i) {
        // Worked out from the start each time and not added up, so rounding errors do not pile up
        // over many segments.
        const double t = StartAngle + step * i;
        const double c1 = std::cos(t), s1 = std::sin(t);
        // The tangent at (c, s) is (-s, c): the first control point goes forward from the start,
        // the second back from the end. All are mapped from the unit circle, since an affine map
        // of a Bezier curve is the curve of its mapped points.
        Out.cubicTo(map(c0 - k * s0, s0 + k * c0), map(c1 + k * s1, s1 - k * c1), map(c1, s1));
        c0 = c1;
        s0 = s1;
    }
}
