// The drawing calls: lines, rectangles, ellipses, arcs, polygons, Bezier
// curves, rectangle fills and frames, pixels, flood fill and gradients.
//
// Index
//   1. Lines and polylines
//   2. Rectangles and ellipses
//   3. Arcs, chords and pies
//   4. Polygons and Bezier curves
//   5. Rectangle fills, frames, focus rectangles, regions
//   6. Pixels, flood fill, gradients

#include "platform/graphics/GdiDraw_p.h"

#include "platform/graphics/GdiVector_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Half turn in radians: the arc code below works in radians, and only AngleArc takes degrees and
// converts them.
constexpr double Pi = std::numbers::pi;

// Closed and Curve keep their false defaults, so the figure is a plain polyline without a side
// back to its start.
TFigure OpenFigure(std::vector<QPointF> Points)
{
    TFigure f;
    f.Points = std::move(Points);
    return f;
}

// Count is a long long so that int and DWORD counts both arrive unchanged: a negative int stays
// negative and fails Minimum, and a large DWORD fails the upper limit instead of turning negative.
// The limit also leaves room for callers that add a point of their own, as PolylineTo does.
bool ValidPoints(const POINT* Points, long long Count, long long Minimum)
{
    return Points && Count >= Minimum && Count <= 0x7FFFFFF;
}

// Points of a long polyline drawn at a time (see Polyline).
constexpr std::size_t PolylinePiece = 16384;

// Appends the points in device units. Long polylines (a recording of
// millions of samples) are the reason to size the vector once.
void AddDevicePoints(const TDeviceContext* DC, const POINT* Points, std::size_t Count,
                     std::vector<QPointF>& Out)
{
    Out.reserve(Out.size() + Count);
    for (std::size_t i = 0; i < Count; ++i)
        Out.push_back(DevicePoint(DC, Points[i].X, Points[i].Y));
}

// Exact stays empty: a figure of straight sides has no arcs to keep, and its points are already
// the outline.
TFigure DeviceFigure(const TDeviceContext* DC, const POINT* Points, std::size_t Count, bool Closed)
{
    TFigure f;
    f.Closed = Closed;
    AddDevicePoints(DC, Points, Count, f.Points);
    return f;
}

// Draws one figure; its points move into the list instead of being copied.
void DrawFigure(TDeviceContext* DC, TFigure Figure, bool Fill, int FillMode)
{
    TFigures figures;
    // A braced list would copy the figure, since the elements of an initializer list are const;
    // push_back can take it by move.
    figures.push_back(std::move(Figure));
    DrawFigures(DC, figures, Fill, FillMode);
}

// Appends an arc to the figure's points and, on a printer page, to its exact
// outline, which then starts at the figure's first point.
void AddArc(TFigure& Figure, const TEllipseFrame& Frame, double StartAngle, double Sweep)
{
    // A tolerance above zero marks a printer page. The points already in the figure (the current
    // position for ArcTo and AngleArc) must be copied to Exact before AddArcPoints runs, or the
    // flattened arc would be copied along with them and drawn besides the curve. Later arcs of the
    // same figure find Exact filled and go on from its end.
    if (Frame.Tolerance > 0 && Figure.Exact.elementCount() == 0) {
        for (const QPointF& p : Figure.Points) {
            if (Figure.Exact.elementCount() == 0)
                Figure.Exact.moveTo(p);
            else
                Figure.Exact.lineTo(p);
        }
    }
    AddArcPoints(Frame, StartAngle, Sweep, Figure.Points);
    if (Frame.Tolerance > 0)
        AddArcCurve(Frame, StartAngle, Sweep, Figure.Exact);
}

} // namespace

// ---------------------------------------------------------------------------
// 1. Lines and polylines

BOOL MoveToEx(HDC DC, int X, int Y, POINT* Previous)
{
    if (!DC)
        return FALSE;
    // The old position is handed out before it is overwritten; Previous may be null when the
    // caller does not want it.
    if (Previous)
        *Previous = DC->State.CurrentPosition;
    DC->State.CurrentPosition = {X, Y};
    // A move starts afresh: the next line begins its dash pattern at the first dash, and with
    // FigureOpen cleared it does not continue the path's last figure.
    DC->PenStylePosition = 0;
    DC->Path.FigureOpen = false;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC DC, POINT* Position)
{
    if (!DC || !Position)
        return FALSE;
    *Position = DC->State.CurrentPosition;
    return TRUE;
}

BOOL LineTo(HDC DC, int X, int Y)
{
    if (!DC)
        return FALSE;
    const TPoint from = DC->State.CurrentPosition;
    // The line is drawn as a connected figure, so that in contrast to Polyline it can carry on
    // from the line before it. The position is kept in the caller's logical units, so no rounding
    // through device units builds up over a chain of calls.
    DrawConnected(DC, OpenFigure({DevicePoint(DC, from.X, from.Y), DevicePoint(DC, X, Y)}));
    DC->State.CurrentPosition = {X, Y};
    return TRUE;
}

BOOL Polyline(HDC DC, const POINT* Points, int Count)
{
    if (!DC || !ValidPoints(Points, Count, 2))
        return FALSE;
    // A segment leaves its last pixel to the next one, so a solid one-pixel
    // pen draws the same pixels in pieces that share their end points; the
    // pieces keep a trace of millions of samples in the cache, at a cost
    // that grows with the points and no faster.
    const TPenInfo pen = PenInfo(DC);
    // With a path open, or with a styled or wide pen, the polyline stays whole: cut up, it would
    // reach DrawFigures as several outlines, with breaks where one run of dashes or one join
    // belongs.
    const bool inPieces = DC->Path.State != TDCPath::TState::Open &&
                          (pen.Null || (pen.Cosmetic && pen.CosmeticPattern.empty()));
    const std::size_t count = std::size_t(Count);
    const std::size_t piece = inPieces ? PolylinePiece : count;
    // The step is piece - 1, so each piece starts on the last point of the one before and no
    // segment is lost. With 20000 points the first piece takes points 0 to 16383 and the second
    // starts at 16383 with the remaining 3617. The test start + 1 < count keeps a single left-over
    // point from becoming a piece; an uncut polyline makes one pass.
    for (std::size_t start = 0; start + 1 < count; start += piece - 1)
        DrawFigure(DC, DeviceFigure(DC, Points + start, std::min(piece, count - start), false),
                   false, ALTERNATE);
    return TRUE;
}

BOOL PolylineTo(HDC DC, const POINT* Points, DWORD Count)
{
    // One point is enough here, because the current position supplies the first end of the line.
    if (!DC || !ValidPoints(Points, Count, 1))
        return FALSE;
    const TPoint from = DC->State.CurrentPosition;
    TFigure f;
    f.Points.reserve(std::size_t(Count) + 1);
    f.Points.push_back(DevicePoint(DC, from.X, from.Y));
    AddDevicePoints(DC, Points, Count, f.Points);
    DrawConnected(DC, std::move(f));
    // Count is at least 1 after the check above, so the last point exists; it is stored as given,
    // in logical units.
    DC->State.CurrentPosition = Points[Count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC DC, const POINT* Points, const DWORD* Counts, DWORD Polylines)
{
    if (!DC || !Points || !Counts || Polylines == 0)
        return FALSE;
    TFigures figures;
    const POINT* p = Points;
    // Points holds the polylines end to end, and p moves on by each count. The figures are
    // collected first, so a count below 2 anywhere returns FALSE before anything has been drawn.
    for (DWORD k = 0; k < Polylines; ++k) {
        if (Counts[k] < 2)
            return FALSE;
        figures.push_back(DeviceFigure(DC, p, Counts[k], false));
        p += Counts[k];
    }
    DrawFigures(DC, figures, false, ALTERNATE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// 2. Rectangles and ellipses

namespace {

// The pixel-centre box of a shape's bounding rectangle: Left..Right-1.
// A PS_INSIDEFRAME wide pen moves the outline inwards so that it stays in
// the bounding rectangle.
QRectF FigureBox(const QRect& R, const TPenInfo& Pen)
{
    // QRect's right() and bottom() are the last pixel inside, so a rectangle of 10 pixels from 0
    // gives the box 0 to 9: the centres of the pixels the outline runs through.
    double l = R.left(), t = R.top(), r = R.right(), b = R.bottom();
    if (!Pen.Null && Pen.InsideFrame && !Pen.Cosmetic) {
        // The outline moves in by half the pen less the half pixel between a pixel's centre and
        // its edge. With a width of 4 the inset is 1.5: from a left side at 0 the pen then reaches
        // from -0.5 to 3.5 and covers pixels 0 to 3.
        const double inset = Pen.Width / 2 - 0.5;
        l += inset;
        t += inset;
        r -= inset;
        b -= inset;
        // A pen wider than the rectangle would push the sides past each other; they meet in the
        // middle instead, and BoxFigure then treats the box as a line.
        if (r < l)
            l = r = (l + r) / 2;
        if (b < t)
            t = b = (t + b) / 2;
    }
    // For the box 0 to 9 this gives -0.5 to 8.5, which holds the centres of pixels 0 to 8.
    if (Pen.Null) {
        // Without an outline the fill covers the pixel area Left..Right-1,
        // one pixel less than the outlined shape, as GDI fills it.
        return QRectF(QPointF(l - 0.5, t - 0.5), QPointF(r - 0.5, b - 0.5));
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

TFigure BoxFigure(const QRectF& B)
{
    TFigure f;
    f.Points = {B.topLeft(), QPointF(B.right(), B.top()), B.bottomRight(),
                QPointF(B.left(), B.bottom())};
    f.Closed = true;
    // Zero width or height comes from a rectangle one pixel across or from sides that met in
    // FigureBox. The outline then runs out and back over the same pixels, and painting them twice
    // in a mode such as R2_XORPEN would restore them.
    f.Curve = B.width() == 0 || B.height() == 0; // a line: paint each pixel once
    return f;
}

// The four corners of a logical rectangle through a rotating transform.
TFigure TransformedBox(const TDeviceContext* DC, int L, int T, int R, int B)
{
    // The corners are mapped as given. The last-pixel and pen adjustments of FigureBox work along
    // the device axes and are not applied here.
    const QTransform m = DC->LogicalToDevice();
    TFigure f;
    f.Points = {m.map(QPointF(L, T)), m.map(QPointF(R, T)), m.map(QPointF(R, B)),
                m.map(QPointF(L, B))};
    f.Closed = true;
    return f;
}

// A printer page draws its arcs as curves: a point for every pixel of arc
// at 600 dots per inch made thousands of segments a pie slice.
double ArcTolerance(const TDeviceContext* DC)
{
    // Zero has a second meaning in AddArc: no exact outline is built, and the figure consists of
    // its points alone.
    return IsVectorDevice(DC) && DC->Info.Technology == DT_RASPRINTER ? PageArcTolerance : 0;
}

// Map is left at its default, the identity. DrawArc relies on this to tell a frame in device units
// from a logical one.
TEllipseFrame DeviceEllipse(const QRectF& Box)
{
    TEllipseFrame e;
    e.Center = Box.center();
    e.RadiusX = Box.width() / 2;
    e.RadiusY = Box.height() / 2;
    return e;
}

// The corners may come in any order, as the radii take absolute values. Points are not rounded,
// because whole logical units mean nothing on the device once the mapping turns or skews them.
TEllipseFrame LogicalEllipse(const TDeviceContext* DC, int L, int T, int R, int B)
{
    TEllipseFrame e;
    e.Center = QPointF((L + R) / 2.0, (T + B) / 2.0);
    e.RadiusX = std::abs(R - L) / 2.0;
    e.RadiusY = std::abs(B - T) / 2.0;
    e.Map = DC->LogicalToDevice();
    e.Rounded = false;
    e.Tolerance = ArcTolerance(DC);
    return e;
}

// The ellipse frame of a shape's bounding rectangle, in device space when
// the mapping keeps axes, else in logical space with the mapping attached.
bool ShapeEllipse(const TDeviceContext* DC, int L, int T, int R, int B, TEllipseFrame& Frame)
{
    // The result is false only for a rectangle that is empty on the device; callers then draw
    // nothing and still report success. On the logical path a flat rectangle gives a zero radius
    // instead, which RayAngle allows for.
    if (!KeepsAxes(DC)) {
        Frame = LogicalEllipse(DC, L, T, R, B);
        return true;
    }
    const QRect r = DeviceRect(DC, L, T, R, B);
    if (r.isEmpty())
        return false;
    const TPenInfo pen = PenInfo(DC);
    Frame = DeviceEllipse(FigureBox(r, pen));
    // Whole-pixel points keep an outline symmetric; a fill alone follows
    // the exact curve.
    Frame.Rounded = !pen.Null;
    Frame.Tolerance = ArcTolerance(DC);
    return true;
}

} // namespace

BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (!DC)
        return FALSE;
    // When the mapping turns the axes the shape is no longer a box on the device, so it is drawn
    // as a polygon of four mapped corners.
    if (!KeepsAxes(DC)) {
        DrawFigures(DC, {TransformedBox(DC, Left, Top, Right, Bottom)}, true, ALTERNATE);
        return TRUE;
    }
    const QRect r = DeviceRect(DC, Left, Top, Right, Bottom);
    // A rectangle without pixels is valid input: nothing is drawn and the call succeeds.
    if (r.isEmpty())
        return TRUE;
    DrawFigures(DC, {BoxFigure(FigureBox(r, PenInfo(DC)))}, true, ALTERNATE);
    return TRUE;
}

BOOL RoundRect(HDC DC, int Left, int Top, int Right, int Bottom, int Width, int Height)
{
    if (!DC)
        return FALSE;
    // A corner ellipse of at most one unit has no curve to draw. Negative sizes also end here, so
    // the code below sees only sizes above 1.
    if (Width <= 1 || Height <= 1)
        return Rectangle(DC, Left, Top, Right, Bottom);
    TFigure f;
    f.Closed = true;
    // Corner arcs of a small rectangle can meet or overlap; as a curve, each of their pixels is
    // painted once.
    f.Curve = true;
    if (KeepsAxes(DC)) {
        const QRect r = DeviceRect(DC, Left, Top, Right, Bottom);
        if (r.isEmpty())
            return TRUE;
        const TPenInfo pen = PenInfo(DC);
        const QRectF box = FigureBox(r, pen);
        // The corner ellipse is measured in pixels, while the box runs between pixel centres,
        // hence the + 1 here and the - 1 in the radius. For a box from 0 to 9 and a scaled Width
        // of 20, w becomes 10 and rx 4.5; left and right corner centres then coincide at 4.5 and
        // the ends are full half ellipses. A size scaled down to nothing gives radius 0, a square
        // corner.
        const double w = std::min(double(std::lround(Width * DC->ScaleX())), box.width() + 1);
        const double h = std::min(double(std::lround(Height * DC->ScaleY())), box.height() + 1);
        const double rx = std::max(0.0, (w - 1) / 2), ry = std::max(0.0, (h - 1) / 2);
        // The order is top right, top left, bottom left, bottom right, to match the quarter turns
        // below: angle 0 points right and angles grow counter-clockwise on the screen. The
        // straight sides are not added by name; each one is the segment from the end of one arc to
        // the start of the next, so changing the order would cross them.
        const QPointF centers[4] = {{box.right() - rx, box.top() + ry},
                                    {box.left() + rx, box.top() + ry},
                                    {box.left() + rx, box.bottom() - ry},
                                    {box.right() - rx, box.bottom() - ry}};
        for (int q = 0; q < 4; ++q) {
            TEllipseFrame corner;
            corner.Center = centers[q];
            corner.RadiusX = rx;
            corner.RadiusY = ry;
            corner.Rounded = !pen.Null;
            corner.Tolerance = ArcTolerance(DC);
            AddArc(f, corner, q * Pi / 2, Pi / 2);
        }
    } else {
        const TEllipseFrame whole = LogicalEllipse(DC, Left, Top, Right, Bottom);
        // The corner radii stop at half the rectangle, so hx and hy, the distances from the middle
        // to the corner centres, are not negative. A rectangle 100 wide with Width 30 has rx 15
        // and hx 35.
        const double rx = std::min(std::abs(Width) / 2.0, whole.RadiusX);
        const double ry = std::min(std::abs(Height) / 2.0, whole.RadiusY);
        const double hx = whole.RadiusX - rx, hy = whole.RadiusY - ry;
        const QPointF c = whole.Center;
        const QPointF centers[4] = {{c.x() + hx, c.y() - hy},
                                    {c.x() - hx, c.y() - hy},
                                    {c.x() - hx, c.y() + hy},
                                    {c.x() + hx, c.y() + hy}};
        for (int q = 0; q < 4; ++q) {
            // Copying the whole frame carries the mapping and the tolerance over to the corner.
            TEllipseFrame corner = whole;
            corner.Center = centers[q];
            corner.RadiusX = rx;
            corner.RadiusY = ry;
            AddArc(f, corner, q * Pi / 2, Pi / 2);
        }
    }
    // Closed already supplies the side back to the start, so a repeated first point would only add
    // a segment of no length.
    if (f.Points.size() > 1 && f.Points.front() == f.Points.back())
        f.Points.pop_back();
    DrawFigures(DC, {f}, true, ALTERNATE);
    return TRUE;
}

BOOL Ellipse(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (!DC)
        return FALSE;
    TEllipseFrame frame;
    if (!ShapeEllipse(DC, Left, Top, Right, Bottom, frame))
        return TRUE;
    TFigure f;
    f.Closed = true;
    f.Curve = true;
    // One full turn from angle 0 ends where it began, which is why the last point may repeat the
    // first and is dropped below.
    AddArc(f, frame, 0, 2 * Pi);
    if (f.Points.size() > 1 && f.Points.front() == f.Points.back())
        f.Points.pop_back();
    DrawFigures(DC, {f}, true, ALTERNATE);
    return TRUE;
}

// ---------------------------------------------------------------------------
// 3. Arcs, chords and pies

namespace {

// ArcTo draws a line from the current position to the arc and moves the position; Chord and Pie
// are closed and filled, Pie by way of the centre; Arc is the bare curve.
enum class TArcKind { Arc, ArcTo, Chord, Pie };

// The angle on the ellipse of the ray from its centre through P.
double RayAngle(const TEllipseFrame& Frame, QPointF P)
{
    // Dividing by the radii turns the ellipse into a unit circle, so the result is the angle
    // parameter that the arc functions take, not the angle seen on the screen. With radii 20 and
    // 10, a point 20 right of and 10 above the centre gives 45 degrees, though the ray itself
    // rises by about 27. The lower limit keeps a flat ellipse from dividing by zero, and y is
    // negated because it grows downwards.
    const double rx = std::max(Frame.RadiusX, 1e-9), ry = std::max(Frame.RadiusY, 1e-9);
    const double dx = (P.x() - Frame.Center.x()) / rx;
    const double dy = -(P.y() - Frame.Center.y()) / ry;
    if (dx == 0 && dy == 0)
        return 0;
    return std::atan2(dy, dx);
}

// Counter-clockwise on the screen, unless the DC draws clockwise; a mapping
// that mirrors turns the direction round (GDI's direction is logical).
bool CounterClockwise(const TDeviceContext* DC, const TEllipseFrame& Frame)
{
    bool ccw = DC->State.ArcDirection == AD_COUNTERCLOCKWISE;
    const bool deviceFrame = Frame.Map.isIdentity();
    // Only a frame in device units needs the turn. Points of a logical frame pass through the
    // mapping afterwards, which mirrors their direction by itself.
    if (deviceFrame && DC->LogicalToDevice().determinant() < 0)
        ccw = !ccw;
    return ccw;
}

// The two extra points need not lie on the ellipse: each one only gives a ray from the centre, and
// the arc runs from the first ray to the second.
BOOL DrawArc(HDC DC, TArcKind Kind, int L, int T, int R, int B, int XS, int YS, int XE, int YE)
{
    if (!DC)
        return FALSE;
    TEllipseFrame frame;
    if (!ShapeEllipse(DC, L, T, R, B, frame))
        return TRUE;
    // The rays must be measured in the same space as the frame, so the points are converted only
    // when the frame is in device units.
    const bool inDevice = frame.Map.isIdentity();
    const QPointF start = inDevice ? DC->ToDevice(XS, YS) : QPointF(XS, YS);
    const QPointF end = inDevice ? DC->ToDevice(XE, YE) : QPointF(XE, YE);
    const double a0 = RayAngle(frame, start);
    const double a1 = RayAngle(frame, end);
    double sweep = a1 - a0;
    // The sweep ends up above 0 and at most a full turn, or the negative of that when clockwise.
    // From 90 degrees to 0 the difference is -90: counter-clockwise it becomes 270, clockwise it
    // stays. Two equal rays give a full turn, the whole ellipse, because zero also enters the
    // loop.
    if (CounterClockwise(DC, frame)) {
        while (sweep <= 0)
            sweep += 2 * Pi;
    } else {
        while (sweep >= 0)
            sweep -= 2 * Pi;
    }
    TFigure f;
    f.Curve = true;
    // The current position has to be in the figure before AddArc, both to lead the line into the
    // arc and to start the exact outline.
    if (Kind == TArcKind::ArcTo) {
        const TPoint cp = DC->State.CurrentPosition;
        f.Points.push_back(DevicePoint(DC, cp.X, cp.Y));
    }
    AddArc(f, frame, a0, sweep);
    // Closing the figure adds the second radius, from the centre back to the arc's start. AddArc
    // is done by now, so the exact outline needs its own line to the centre.
    if (Kind == TArcKind::Pie) {
        f.Points.push_back(frame.Map.map(frame.Center));
        if (f.Exact.elementCount() > 0)
            f.Exact.lineTo(f.Points.back());
    }
    f.Closed = Kind == TArcKind::Chord || Kind == TArcKind::Pie;
    // The end is worked out from the angle rather than taken from the flattened points, which may
    // be rounded. A mapping that cannot be inverted leaves the current position as it was. Moving
    // it before the drawing does no harm, since the figure already holds the old position.
    if (Kind == TArcKind::ArcTo) {
        // The current position moves to the arc's end, in logical units.
        const QPointF last = EllipsePoint(frame, a0 + sweep);
        bool invertible = false;
        const QPointF logical = DC->LogicalToDevice().inverted(&invertible).map(last);
        if (invertible)
            DC->State.CurrentPosition = {int(std::lround(logical.x())),
                                         int(std::lround(logical.y()))};
        DrawConnected(DC, std::move(f));
        return TRUE;
    }
    // Read before the move, so that the fill argument does not depend on the order in which
    // arguments are evaluated.
    const bool closed = f.Closed;
    DrawFigure(DC, std::move(f), closed, ALTERNATE);
    return TRUE;
}

} // namespace

BOOL Arc(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
         int YEnd)
{
    return DrawArc(DC, TArcKind::Arc, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL ArcTo(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
           int YEnd)
{
    return DrawArc(DC, TArcKind::ArcTo, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL Chord(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
           int YEnd)
{
    return DrawArc(DC, TArcKind::Chord, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL Pie(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
         int YEnd)
{
    return DrawArc(DC, TArcKind::Pie, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

BOOL AngleArc(HDC DC, int X, int Y, DWORD Radius, FLOAT StartAngle, FLOAT SweepAngle)
{
    // Infinite or undefined angles are refused here, as they would otherwise reach the sines and
    // the rounding to int below.
    if (!DC || Radius > 0x7FFFFFFF || !std::isfinite(StartAngle) || !std::isfinite(SweepAngle))
        return FALSE;
    TEllipseFrame frame;
    // The circle is kept in logical units whatever the mapping, so unequal scales make it an
    // ellipse on the device. The direction comes from the sign of SweepAngle; ArcDirection plays
    // no part.
    frame.Center = QPointF(X, Y);
    frame.RadiusX = frame.RadiusY = double(Radius);
    frame.Map = DC->LogicalToDevice();
    frame.Rounded = false;
    frame.Tolerance = ArcTolerance(DC);
    const double a0 = StartAngle * Pi / 180;
    // Sixteen turns at most, so that a huge angle cannot produce an endless list of points: 7200
    // degrees becomes 5760. The end position below follows the limited sweep.
    const double sweep = std::clamp(double(SweepAngle), -360.0 * 16, 360.0 * 16) * Pi / 180;
    TFigure f;
    f.Curve = true;
    const TPoint cp = DC->State.CurrentPosition;
    f.Points.push_back(DevicePoint(DC, cp.X, cp.Y));
    AddArc(f, frame, a0, sweep);
    const double a1 = a0 + sweep;
    // The end is computed directly in logical units, without an inverse mapping as in ArcTo. Y is
    // subtracted because angles rise towards smaller y: a centre of 100, 100 with radius 50, start
    // 0 and sweep 90 ends at 100, 50.
    DC->State.CurrentPosition = {int(std::lround(X + Radius * std::cos(a1))),
                                 int(std::lround(Y - Radius * std::sin(a1)))};
    DrawConnected(DC, std::move(f));
    return TRUE;
}

// ---------------------------------------------------------------------------
// 4. Polygons and Bezier curves

BOOL Polygon(HDC DC, const POINT* Points, int Count)
{
    if (!DC || !ValidPoints(Points, Count, 2))
        return FALSE;
    // The last point need not repeat the first, since the figure is marked closed. Two points are
    // accepted and give a line there and back.
    DrawFigure(DC, DeviceFigure(DC, Points, std::size_t(Count), true), true,
               DC->State.PolyFillMode);
    return TRUE;
}

BOOL PolyPolygon(HDC DC, const POINT* Points, const INT* Counts, int Polygons)
{
    if (!DC || !Points || !Counts || Polygons <= 0)
        return FALSE;
    TFigures figures;
    const POINT* p = Points;
    for (int k = 0; k < Polygons; ++k) {
        // As in PolyPolyline, a bad count ends the call before any polygon is drawn.
        if (Counts[k] < 2)
            return FALSE;
        figures.push_back(DeviceFigure(DC, p, std::size_t(Counts[k]), true));
        p += Counts[k];
    }
    // All polygons go into one call so that the fill mode sees them together: under ALTERNATE a
    // polygon inside another leaves a hole, which separate calls would paint over.
    DrawFigures(DC, figures, true, DC->State.PolyFillMode);
    return TRUE;
}

namespace {

// Flattens cubic Bezier segments after a start point (device units).
void AddBezierPoints(QPointF Start, const QPointF* Controls, DWORD Count, std::vector<QPointF>& Out)
{
    QPainterPath path(Start);
    // Each segment takes two control points and an end point, and starts where the last one ended.
    // Writing the test as i + 2 < Count avoids an unsigned Count - 2, which would wrap for small
    // counts.
    for (DWORD i = 0; i + 2 < Count; i += 3)
        path.cubicTo(Controls[i], Controls[i + 1], Controls[i + 2]);
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (const QPointF& p : polygon) {
            // Points are put on whole pixels. Several points of a finely flattened curve can land
            // on the same pixel, and the repeats are dropped so that no segment has zero length.
            const QPointF r(std::round(p.x()), std::round(p.y()));
            if (Out.empty() || Out.back() != r)
                Out.push_back(r);
        }
    }
}

} // namespace

BOOL PolyBezier(HDC DC, const POINT* Points, DWORD Count)
{
    // One start point and three points for each segment: 4, 7, 10 and so on.
    if (!DC || !ValidPoints(Points, Count, 4) || (Count - 1) % 3 != 0)
        return FALSE;
    std::vector<QPointF> device;
    AddDevicePoints(DC, Points, Count, device);
    TFigure f;
    f.Curve = true;
    AddBezierPoints(device[0], device.data() + 1, Count - 1, f.Points);
    DrawFigure(DC, std::move(f), false, ALTERNATE);
    return TRUE;
}

BOOL PolyBezierTo(HDC DC, const POINT* Points, DWORD Count)
{
    // The current position is the start point, so the count is a plain multiple of three.
    if (!DC || !ValidPoints(Points, Count, 3) || Count % 3 != 0)
        return FALSE;
    std::vector<QPointF> device;
    AddDevicePoints(DC, Points, Count, device);
    const TPoint cp = DC->State.CurrentPosition;
    TFigure f;
    f.Curve = true;
    AddBezierPoints(DevicePoint(DC, cp.X, cp.Y), device.data(), Count, f.Points);
    // The figure already starts at the old position, so the new one can be stored before drawing.
    DC->State.CurrentPosition = Points[Count - 1];
    DrawConnected(DC, std::move(f));
    return TRUE;
}

// ---------------------------------------------------------------------------
// 5. Rectangle fills, frames, focus rectangles, regions

namespace {

// The spans of a rectangle inside Bounds (the clip box: a huge rectangle
// costs only its visible rows).
void RectSpans(const QRect& R, const QRect& Bounds, std::vector<TSpan>& Out)
{
    // Without overlap the intersection is a null rectangle, whose bottom lies above its top, and
    // the loop does not run. The + 1 turns QRect's last column into the exclusive end of a span.
    const QRect r = R.intersected(Bounds);
    for (int y = r.top(); y <= r.bottom(); ++y)
        Out.push_back({y, r.left(), r.right() + 1});
}

// The frame of a rectangle, W pixels wide at the sides and H high at top
// and bottom, each pixel once, inside Bounds.
void FrameSpans(const QRect& R, int W, int H, const QRect& Bounds, std::vector<TSpan>& Out)
{
    if (R.isEmpty())
        return;
    // Sizes are taken in 64 bits, as the distance between two extreme int coordinates does not fit
    // in an int. The thickness is then held between 1 and the rectangle's own size.
    const Int64 width = Int64(R.right()) - R.left() + 1, height = Int64(R.bottom()) - R.top() + 1;
    W = int(std::clamp<Int64>(W, 1, width));
    H = int(std::clamp<Int64>(H, 1, height));
    const int top = std::max(R.top(), Bounds.top()), bottom = std::min(R.bottom(), Bounds.bottom());
    auto add = [&](int y, int x0, int x1) { // x1 inclusive
        x0 = std::max(x0, Bounds.left());
        x1 = std::min(x1, Bounds.right());
        if (x0 <= x1)
            Out.push_back({y, x0, x1 + 1});
    };
    // Rows in the top or bottom band are filled across, the others get a left and a right piece.
    // Working downwards and left to right delivers the spans sorted by row, then by x.
    for (int y = top; y <= bottom; ++y) {
        if (Int64(y) < Int64(R.top()) + H || Int64(y) > Int64(R.bottom()) - H) {
            add(y, R.left(), R.right());
        } else {
            add(y, R.left(), R.left() + W - 1);
            // In a rectangle one pixel wide both sides are the same column. Adding it twice would
            // make the inversion of DrawFocusRect cancel itself there.
            if (Int64(R.right()) - W + 1 > Int64(R.left()) + W - 1)
                add(y, R.right() - W + 1, R.right());
        }
    }
}

// Only the box around the clip, used to limit how many spans are made; a clip of another shape is
// still applied when the spans are painted.
QRect ClipBox(const TDeviceContext* DC)
{
    return DC->EffectiveClip().boundingRect();
}

QRect LogicalRect(const TDeviceContext* DC, const RECT* R)
{
    return DeviceRect(DC, R->Left, R->Top, R->Right, R->Bottom);
}

// For R2_NOT, whose result depends on the destination alone; the painting code wants a source all
// the same, and its colour has no effect.
TPaintSource WhiteSource()
{
    TPaintSource s;
    s.Rgb = 0xFFFFFF;
    return s;
}

// A region given in logical units, in device units.
QRegion DeviceRegion(const TDeviceContext* DC, const QRegion& Region)
{
    if (DC->IsIdentityMapping())
        return Region;
    return DC->LogicalToDevice().map(Region);
}

} // namespace

int FillRect(HDC DC, const RECT* Rect, HBRUSH Brush)
{
    // A missing brush is an error and returns 0, while a brush that yields no paint source below
    // has nothing to paint and counts as success.
    const TGdiBrushObject* brush = ResolveBrush(Brush);
    if (!DC || !Rect || !brush)
        return 0;
    const std::optional<TPaintSource> source = BrushSource(DC, brush);
    if (!source)
        return 1;
    const QRect rect = LogicalRect(DC, Rect);
    // A device that takes vector output gets the rectangle as a shape. Its refusal leads on to the
    // direct fill, and that one's to spans.
    if (source->Solid && VectorFillRegion(DC, QRegion(rect), source->Rgb, R2_COPYPEN))
        return 1;
    // Clearing a whole bitmap before a chart or grid repaint is the common
    // case: a solid brush goes straight into memory.
    if (source->Solid && TSpanWriter(DC, R2_COPYPEN).FillSolidRect(rect, source->Rgb))
        return 1;
    // Tiled brushes arrive here, and solid ones that neither shortcut could take; FillSolidRect
    // has written nothing when it returns false, so no pixel is painted twice.
    std::vector<TSpan> spans;
    RectSpans(rect, ClipBox(DC), spans);
    PaintSpans(DC, spans, *source, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush)
{
    const TGdiBrushObject* brush = ResolveBrush(Brush);
    if (!DC || !Rect || !brush)
        return 0;
    const std::optional<TPaintSource> source = BrushSource(DC, brush);
    if (!source)
        return 1;
    std::vector<TSpan> spans;
    // The frame is one device pixel thick at any scale, as the thickness is given after the
    // rectangle has been mapped.
    FrameSpans(LogicalRect(DC, Rect), 1, 1, ClipBox(DC), spans);
    PaintSpans(DC, spans, *source, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC DC, const RECT* Rect)
{
    if (!DC || !Rect)
        return FALSE;
    std::vector<TSpan> spans;
    RectSpans(LogicalRect(DC, Rect), ClipBox(DC), spans);
    // R2_NOT inverts what is there, so a second call with the same rectangle brings the old pixels
    // back.
    PaintSpans(DC, spans, WhiteSource(), R2_NOT);
    return TRUE;
}

BOOL DrawFocusRect(HDC DC, const RECT* Rect)
{
    if (!DC || !Rect)
        return FALSE;
    // Every other pixel of the frame is inverted, on a checkerboard fixed
    // to the device: drawing it again restores the pixels.
    std::vector<TSpan> frame;
    FrameSpans(LogicalRect(DC, Rect), 1, 1, ClipBox(DC), frame);
    TPaintSource checker;
    checker.Solid = false;
    // A new QImage holds undefined pixels, so all four are set. XOR with opaque white inverts a
    // pixel and a transparent one leaves it alone: row 0 changes at x 0, 2, 4 and row 1 at 1, 3,
    // 5. The tile's origin stays at 0, 0 and not at the rectangle's corner, which keeps the
    // pattern in step between frames.
    checker.Tile = QImage(2, 2, QImage::Format_ARGB32);
    checker.Tile.setPixel(0, 0, 0xFFFFFFFF);
    checker.Tile.setPixel(1, 0, 0x00000000);
    checker.Tile.setPixel(0, 1, 0x00000000);
    checker.Tile.setPixel(1, 1, 0xFFFFFFFF);
    PaintSpans(DC, frame, checker, R2_XORPEN);
    return TRUE;
}

BOOL FillRgn(HDC DC, HRGN Region, HBRUSH Brush)
{
    const TGdiRegionObject* region = RegionData(Region);
    const TGdiBrushObject* brush = ResolveBrush(Brush);
    if (!DC || !region || !brush)
        return FALSE;
    const std::optional<TPaintSource> source = BrushSource(DC, brush);
    if (!source)
        return TRUE;
    std::vector<TSpan> spans;
    // The region is mapped first, because the clip bounds it is cut to are in device units.
    RegionSpans(DeviceRegion(DC, region->Region), DC->EffectiveClip().boundingRect(), spans);
    PaintSpans(DC, spans, *source, R2_COPYPEN);
    return TRUE;
}

BOOL PaintRgn(HDC DC, HRGN Region)
{
    return DC ? FillRgn(DC, Region, DC->State.Brush) : FALSE;
}

BOOL InvertRgn(HDC DC, HRGN Region)
{
    const TGdiRegionObject* region = RegionData(Region);
    if (!DC || !region)
        return FALSE;
    std::vector<TSpan> spans;
    RegionSpans(DeviceRegion(DC, region->Region), DC->EffectiveClip().boundingRect(), spans);
    PaintSpans(DC, spans, WhiteSource(), R2_NOT);
    return TRUE;
}

BOOL FrameRgn(HDC DC, HRGN Region, HBRUSH Brush, int Width, int Height)
{
    const TGdiRegionObject* region = RegionData(Region);
    const TGdiBrushObject* brush = ResolveBrush(Brush);
    if (!DC || !region || !brush || Width <= 0 || Height <= 0)
        return FALSE;
    const std::optional<TPaintSource> source = BrushSource(DC, brush);
    if (!source)
        return TRUE;
    const QRegion r = DeviceRegion(DC, region->Region);
    // The frame: the region less what stays inside when shifted each way.
    const QRegion inner = r & r.translated(Width, 0) & r.translated(-Width, 0) &
                          r.translated(0, Height) & r.translated(0, -Height);
    std::vector<TSpan> spans;
    // For a region over columns 0 to 9 and a Width of 2, the shifts to the right and left cover 2
    // to 11 and -2 to 7. Columns 2 to 7 are common to all, so 0, 1, 8 and 9 remain as the sides.
    RegionSpans(r - inner, DC->EffectiveClip().boundingRect(), spans);
    PaintSpans(DC, spans, *source, R2_COPYPEN);
    return TRUE;
}

// ---------------------------------------------------------------------------
// 6. Pixels, flood fill, gradients

namespace {

// The surface pixel of a device point inside the clip; false elsewhere.
bool SurfacePixel(const TDeviceContext* DC, TPoint P, QPoint& Out)
{
    // The clip is tested in device units, and only then is Origin added to reach the image's own
    // coordinates. The last test keeps the caller's pixel access inside the image even where the
    // clip reaches beyond it.
    if (!DC->Image || DC->Image->isNull())
        return false;
    if (!DC->EffectiveClip().contains(QPoint(P.X, P.Y)))
        return false;
    Out = QPoint(P.X, P.Y) + DC->Origin;
    return DC->Image->rect().contains(Out);
}

} // namespace

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color)
{
    if (!DC)
        return CLR_INVALID;
    const TPoint p = DC->ToDevicePoint(X, Y);
    // Without an image the pixel goes to the painter as a span one pixel long. It cannot be read
    // back, so the colour asked for is returned.
    if (!DC->Image) {
        if (!DC->ExternalPainter || !DC->EffectiveClip().contains(QPoint(p.X, p.Y)))
            return CLR_INVALID;
        PaintSpans(DC, {TSpan{p.Y, p.X, p.X + 1}}, TPaintSource{true, RgbOf(Color), {}, {}},
                   R2_COPYPEN);
        return Color & 0xFFFFFF;
    }
    QPoint s;
    if (!SurfacePixel(DC, p, s))
        return CLR_INVALID;
    std::uint32_t v = 0xFF000000u | RgbOf(Color);
    // Storing converts to the image's format, so the pixel is read again to learn the result; a
    // 1-bit image may hold quite another colour than the one given. MarkDrawn takes the device
    // point p, not the image point s.
    StorePixels(*DC->Image, s.x(), s.y(), 1, &v);
    DC->MarkDrawn(QRect(p.X, p.Y, 1, 1));
    FetchPixels(*DC->Image, s.x(), s.y(), 1, &v);
    return ColorRefOf(v & 0xFFFFFF); // the colour the surface took
}

BOOL SetPixelV(HDC DC, int X, int Y, COLORREF Color)
{
    return SetPixel(DC, X, Y, Color) == CLR_INVALID ? FALSE : TRUE;
}

COLORREF GetPixel(HDC DC, int X, int Y)
{
    if (!DC)
        return CLR_INVALID;
    QPoint s;
    // A DC that draws through a painter has no pixels to read and gives CLR_INVALID, as does a
    // point outside the clip.
    if (!SurfacePixel(DC, DC->ToDevicePoint(X, Y), s))
        return CLR_INVALID;
    std::uint32_t v = 0;
    FetchPixels(*DC->Image, s.x(), s.y(), 1, &v);
    return ColorRefOf(v & 0xFFFFFF);
}

COLORREF GetNearestColor(HDC DC, COLORREF Color)
{
    if (!DC)
        return CLR_INVALID;
    // A 1-bit surface is taken as black and white and split at middle grey. qGray weighs the
    // channels: pure red comes to 87 and turns black, yellow comes to 215 and turns white.
    if (DC->Image && DC->Image->depth() == 1)
        return qGray(qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color))) >= 128
                   ? RGB(255, 255, 255)
                   : RGB(0, 0, 0);
    return Color & 0xFFFFFF;
}

BOOL ExtFloodFill(HDC DC, int X, int Y, COLORREF Color, UINT Type)
{
    if (!DC || (Type != FLOODFILLBORDER && Type != FLOODFILLSURFACE))
        return FALSE;
    QPoint start;
    const TPoint p = DC->ToDevicePoint(X, Y);
    // Passing this test also proves that the clip is not empty, so the box below has at least one
    // pixel and contains the start.
    if (!SurfacePixel(DC, p, start))
        return FALSE;
    const std::optional<TPaintSource> brush = BrushSource(DC, DC->State.Brush);
    if (!brush)
        return FALSE;
    const QImage& image = *DC->Image;
    const std::uint32_t target = RgbOf(Color);
    const QRegion clip = DC->EffectiveClip();
    const QRect bounds = clip.boundingRect();
    const int w = bounds.width(), h = bounds.height();
    std::vector<std::uint32_t> row(std::size_t(std::max(w, 1)));
    // Which pixels of the clip box belong to the area, read once.
    std::vector<Byte> inside(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        // x and y count from the corner of the clip box; adding the corner gives device units, and
        // Origin then leads to the image.
        const int sy = bounds.top() + y + DC->Origin.y();
        for (int x = 0; x < w; ++x) {
            const int sx = bounds.left() + x + DC->Origin.x();
            // The clip box may reach past the image. Such pixels keep their 0 and act as a wall.
            if (sy < 0 || sy >= image.height() || sx < 0 || sx >= image.width())
                continue;
            std::uint32_t v = 0;
            FetchPixels(image, sx, sy, 1, &v);
            v &= 0xFFFFFF;
            // FLOODFILLSURFACE spreads over pixels of the given colour; the border kind spreads
            // over all others and stops at it.
            const bool member = Type == FLOODFILLSURFACE ? v == target : v != target;
            inside[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                member && clip.contains(QPoint(bounds.left() + x, bounds.top() + y));
        }
    }
    const int x0 = p.X - bounds.left(), y0 = p.Y - bounds.top();
    // The start must itself belong to the area: it has the given colour for a surface fill, or is
    // not the border colour. Otherwise nothing is painted.
    if (!inside[std::size_t(y0) * std::size_t(w) + std::size_t(x0)])
        return FALSE;
    // Scan-line flood: fill runs, push the rows above and below.
    std::vector<Byte> done(inside.size(), 0);
    // An explicit stack takes the place of recursion, so a large or winding area cannot exhaust
    // the call stack.
    std::vector<QPoint> stack{QPoint(x0, y0)};
    std::vector<TSpan> spans;
    auto at = [&](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    while (!stack.empty()) {
        const QPoint s = stack.back();
        stack.pop_back();
        // A pixel may be pushed from the row above and again from the row below, or be covered by
        // a run found in the meantime; such entries are dropped here.
        if (!inside[at(s.x(), s.y())] || done[at(s.x(), s.y())])
            continue;
        int l = s.x(), r = s.x();
        // The run grows both ways from the seed and may reach beyond the run that pushed it, which
        // is how the fill gets round corners.
        while (l > 0 && inside[at(l - 1, s.y())] && !done[at(l - 1, s.y())])
            --l;
        while (r + 1 < w && inside[at(r + 1, s.y())] && !done[at(r + 1, s.y())])
            ++r;
        for (int x = l; x <= r; ++x)
            done[at(x, s.y())] = 1;
        spans.push_back({s.y() + bounds.top(), l + bounds.left(), r + 1 + bounds.left()});
        for (int dy : {-1, 1}) {
            const int ny = s.y() + dy;
            if (ny < 0 || ny >= h)
                continue;
            // Only the first pixel of each stretch is pushed, as the run is completed when it is
            // popped. For a run from 2 to 8 with members 2, 3, 6 and 7 in the next row, the seeds
            // are 2 and 6. Just the pixels directly above and below are looked at, so the fill
            // does not pass through diagonal gaps.
            for (int x = l; x <= r; ++x) {
                if (inside[at(x, ny)] && !done[at(x, ny)] &&
                    (x == l || !inside[at(x - 1, ny)] || done[at(x - 1, ny)]))
                    stack.emplace_back(x, ny);
            }
        }
    }
    // The stack yields the runs in no useful order; they are put in the order by row, then x, that
    // span lists have elsewhere. Painting waits until the search is over, so a brush in the
    // searched colour cannot disturb it.
    std::sort(spans.begin(), spans.end(),
              [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
    PaintSpans(DC, spans, *brush, R2_COPYPEN);
    return TRUE;
}

BOOL FloodFill(HDC DC, int X, int Y, COLORREF BorderColor)
{
    return ExtFloodFill(DC, X, Y, BorderColor, FLOODFILLBORDER);
}

BOOL GradientFill(HDC DC, const TRIVERTEX* Vertices, ULONG VertexCount, const void* Mesh,
                  ULONG MeshCount, ULONG Mode)
{
    if (!DC || !Vertices || !Mesh || (Mode != GRADIENT_FILL_RECT_H && Mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(Mesh);
    if (VectorGradientRects(DC, Vertices, VertexCount, rects, MeshCount,
                            Mode == GRADIENT_FILL_RECT_H))
        return TRUE;
    // One writer serves all the rectangles, so on a device DC they are collected and drawn as one
    // image when it goes out of scope.
    TSpanWriter writer(DC, R2_COPYPEN);
    for (ULONG m = 0; m < MeshCount; ++m) {
        // The indices come from the caller and are checked before use. Rectangles ahead of a bad
        // one have already gone to the writer.
        if (rects[m].UpperLeft >= VertexCount || rects[m].LowerRight >= VertexCount)
            return FALSE;
        const TRIVERTEX& a = Vertices[rects[m].UpperLeft];
        const TRIVERTEX& b = Vertices[rects[m].LowerRight];
        const QRect r = DeviceRect(DC, a.x, a.y, b.x, b.y);
        if (r.isEmpty() || writer.Idle())
            continue;
        // The colours run from the first vertex's side to the second's.
        const bool horizontal = Mode == GRADIENT_FILL_RECT_H;
        // Whichever corner is named first, the walk below goes left to right or top to bottom, so
        // the two colours are exchanged when the vertices run the other way.
        const bool reversed = horizontal ? a.x > b.x : a.y > b.y;
        const TRIVERTEX& first = reversed ? b : a;
        const TRIVERTEX& last = reversed ? a : b;
        const Int64 n =
            horizontal ? Int64(r.right()) - r.left() + 1 : Int64(r.bottom()) - r.top() + 1;
        // Vertex colours have 16 bits a channel, of which the upper 8 are used. With n = 4, from 0
        // to 255, the steps are 0, 63, 127 and 191: the second colour itself would only come at i
        // = n, one pixel past the end. The rectangle is not empty here, so n is at least 1.
        auto channel = [n](WORD c0, WORD c1, Int64 i) {
            return std::uint32_t((Int64(c0 >> 8) * (n - i) + Int64(c1 >> 8) * i) / n);
        };
        // Only the visible part is walked; the colours follow the whole rectangle.
        const QRect visible = r.intersected(writer.ClipBounds());
        if (visible.isEmpty())
            continue;
        const int first0 = horizontal ? visible.left() : visible.top();
        const int last0 = horizontal ? visible.right() : visible.bottom();
        for (int v = first0; v <= last0; ++v) {
            // The step counts from the edge of the whole rectangle, so a partial repaint produces
            // the same colours as a full one.
            const Int64 i = Int64(v) - (horizontal ? r.left() : r.top());
            TPaintSource s;
            s.Rgb = (channel(first.Red, last.Red, i) << 16) |
                    (channel(first.Green, last.Green, i) << 8) | channel(first.Blue, last.Blue, i);
            // Across, the colour changes with each column, so every row gets a span one pixel
            // long; down, a whole row shares one colour and takes a single span.
            if (horizontal) {
                for (int y = visible.top(); y <= visible.bottom(); ++y)
                    writer.Fill(y, v, v + 1, s);
            } else {
                writer.Fill(v, visible.left(), visible.right() + 1, s);
            }
        }
    }
    return TRUE;
}
