// Round solids of TTeeCanvas3D: ellipses at a depth, spheres, cylinders and
// cones as prisms of TeeNumCylinderSides sides, 3D pie slices and flat donut
// slices. All point buffers are fixed-size except the cylinder's (its sides
// are a setting).

#include "chart/TeCanvas/RoundSolids.h"

#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// Read at each call of InternalCylinder, which uses 3 for anything smaller.
Integer TeeNumCylinderSides = 16;
// At 0, a cone whose percent is 0 ends in a point.
Integer TeeDefaultConePercent = 0;

namespace {

constexpr Byte RoundSolidsPieWallDark = 32; // shade of a pie's walls
// Sizes the fixed buffers of Pie3D, so TeePieArcPoints must not return more than this.
constexpr int RoundSolidsMaxArc = 96;       // points of one pie arc

Integer RoundSolidsRound(Extended Value)
{
    return static_cast<Integer>(Round(Value));
}

} // namespace

// The angles are in radians and their order does not matter. A quarter turn gives 45 + 2 = 47
// points, a full one 180, cut to 94, + 2 = 96. The minimum of 2 also keeps the n - 1 in Pie3D's
// step from being 0.
Integer TeePieArcPoints(double StartAngle, double EndAngle)
{
    const Extended degrees =
        std::fabs(EndAngle - StartAngle) * 180.0L / std::numbers::pi_v<Extended>;
    return static_cast<Integer>(std::min<Extended>(RoundSolidsMaxArc - 2, Round(degrees / 2))) + 2;
}

void CalcPieAngles(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                   Integer X4, Integer Y4, Extended& StartAngle, Extended& EndAngle)
{
    const Integer xc = X1 + (X2 - X1) / 2;
    const Integer yc = Y1 + (Y2 - Y1) / 2;
    // Screen Y grows downward, hence yc - Y. ArcTan2 gives negative angles below the centre, and a
    // full turn is added to those: a point straight below gives -90 and so 270.
    const auto angle = [xc, yc](Integer X, Integer Y) {
        Extended a = ArcTan2(yc - Y, X - xc);
        if (a < 0)
            a += 2 * std::numbers::pi_v<Extended>;
        return a * 180.0L / std::numbers::pi_v<Extended>;
    };
    StartAngle = angle(X3, Y3);
    EndAngle = angle(X4, Y4);
    // Keeps an arc that ends on the right from running backwards: 90 to 0 becomes 90 to 360. If
    // both rays point right, the result is 0 to 360, the whole ellipse.
    if (EndAngle == 0)
        EndAngle = 360;
}

// ---- Ellipses and spheres -----------------------------------------------------------------------

void TTeeCanvas3D::GetCirclePoints(TPoint (&Points)[64], Integer X1, Integer Y1, Integer X2,
                                   Integer Y2, Integer Z)
{
    // The points start at the bottom and go round in 63 equal steps, so the last one stands a full
    // turn on, back at the bottom.
    const Integer xc = (X1 + X2) / 2;
    const Integer yc = (Y1 + Y2) / 2;
    const Integer rx = (X2 - X1) / 2;
    const Integer ry = (Y2 - Y1) / 2;
    Points[0] = Calculate3DPosition(xc, Y2, Z);
    const double step = 2 * std::numbers::pi / 63;
    for (int i = 1; i < 64; ++i)
        Calc3DPoint(Points[i], rx * std::sin(i * step) + xc, ry * std::cos(i * step) + yc, Z);
}

void TTeeCanvas3D::EllipseWithZ(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z)
{
    // An orthogonal projection only shifts and zooms, so an upright ellipse stays one and
    // projecting its two corners is enough.
    if (FOrthogonalView) {
        Calc3DPos(X1, Y1, Z);
        Calc3DPos(X2, Y2, Z);
        Ellipse(X1, Y1, X2, Y2);
        return;
    }
    if (!FDraw3D) {
        Ellipse(X1, Y1, X2 + 1, Y2 + 1);
        return;
    }
    TPoint points[64];
    GetCirclePoints(points, X1, Y1, X2, Y2, Z);
    if (FBrush->GetStyle() != bsClear) {
        // The fill is a fan of 63 triangles from the centre; the pen is cleared so that their
        // shared edges do not show as spokes. It must be restored before the outline below, which
        // tests its style.
        const TPenStyle oldStyle = FPen->GetStyle();
        FPen->SetStyle(psClear);
        const TPoint centre = Calculate3DPosition((X1 + X2) / 2, (Y1 + Y2) / 2, Z);
        for (int i = 1; i < 64; ++i) {
            const TPoint triangle[3] = {centre, points[i - 1], points[i]};
            // The last argument is the highest index, not the number of points; the other Polygon
            // and Polyline calls on arrays here follow the same rule.
            Polygon(triangle, 2);
        }
        FPen->SetStyle(oldStyle);
    }
    if (FPen->GetStyle() != psClear)
        Polyline(points, 63);
}

// Drawn as a flat circle at depth Z, its radius rounded to whole pixels.
void TTeeCanvas3D::Sphere(Integer X, Integer Y, Integer Z, double Radius)
{
    const Integer r = RoundSolidsRound(Radius);
    EllipseWithZ(X - r, Y - r, X + r, Y + r, Z);
}

// ---- Cylinders and cones ------------------------------------------------------------------------

void TTeeCanvas3D::Cylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                            Integer Z0, Integer Z1, bool DarkSides)
{
    // 100 percent makes the reduced end as large as the full one.
    InternalCylinder(Vertical, Left, Top, Right, Bottom, Z0, Z1, DarkSides, 100);
}

void TTeeCanvas3D::Cone(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                        Integer Z0, Integer Z1, bool DarkSides, Integer ConePercent)
{
    InternalCylinder(Vertical, Left, Top, Right, Bottom, Z0, Z1, DarkSides, ConePercent);
}

// | end                   | vertical    | horizontal  |
// |-----------------------|-------------|-------------|
// | reduced circle, cap   | Top         | Right       |
// | full circle           | Bottom      | Left        |
void TTeeCanvas3D::InternalCylinder(bool Vertical, Integer Left, Integer Top, Integer Right,
                                    Integer Bottom, Integer Z0, Integer Z1, bool Dark,
                                    Integer ConePercent)
{
    // Only a cone can pass 0, as Cylinder passes 100. A default of 0 leaves a radius of 0 and the
    // sides meet in a point.
    const Integer percent = ConePercent == 0 ? TeeDefaultConePercent : ConePercent;
    const TColor color = SolidFaceColor();
    // Fewer than three sides would be no prism at all.
    const Integer n = std::max<Integer>(3, TeeNumCylinderSides);
    const double step = 2 * std::numbers::pi / n;
    const Integer zc = (Z0 + Z1) / 2;
    const Integer fullZR = (Z1 - Z0) / 2;
    const Integer fullR = Vertical ? (Right - Left) / 2 : (Bottom - Top) / 2;
    const Integer centre = Vertical ? (Right + Left) / 2 : (Top + Bottom) / 2;
    const Integer length = Vertical ? Bottom - Top : Right - Left;
    const auto circle = [&](Integer I, Integer R, Integer ZR) {
        if (Vertical) {
            const double a = (I - 4) * step;
            return TPoint3D{RoundSolidsRound(R * std::sin(a)) + centre, Top,
                            zc - RoundSolidsRound(ZR * std::cos(a))};
        }
        const double a = (I - 5) * step;
        return TPoint3D{Right, RoundSolidsRound(R * std::sin(a)) + centre,
                        zc - RoundSolidsRound(ZR * std::cos(a))};
    };
    const Integer r = RoundSolidsRound(fullR * percent * 0.01);
    const Integer zr = RoundSolidsRound(fullZR * percent * 0.01);

    // 1-based as the sides are counted: F at the full end, N at the reduced one.
    std::vector<TPoint3D> reduced(n + 1);
    std::vector<TPoint> far(n + 1);
    std::vector<TPoint> near(n + 1);
    const auto advance = [&](Integer I) {
        TPoint3D p = circle(I, fullR, fullZR);
        if (Vertical)
            p.Y += length;
        else
            p.X -= length;
        far[I] = Calculate3DPosition(p);
        reduced[I] = circle(I, r, zr);
        near[I] = Calculate3DPosition(reduced[I]);
    };
    const auto side = [this](const TPoint& A, const TPoint& B, const TPoint& C, const TPoint& D) {
        const TPoint points[4] = {A, B, C, D};
        Polygon(points, 3);
    };

    advance(1);
    // With 16 sides this is 8, so the sides darken by 0, 8, 16 up to 112. From 129 sides on it is
    // 0 and they all keep one shade.
    const Integer shade = 256 / (2 * n);
    Integer count = 0;
    for (Integer i = 2; i <= n; ++i) {
        advance(i);
        if (!TeeCull(near[i - 1], far[i - 1], far[i])) {
            if (Dark)
                InternalDark(color, static_cast<Byte>((shade * count) % 256));
            // Goes down one edge and back up the next, so the outline does not cross itself.
            side(near[i - 1], far[i - 1], far[i], near[i]);
        }
        // Counts skipped sides too, so a side's shade depends on its place in the circle and not
        // on how many were drawn before it.
        ++count;
    }
    // Closes the prism from corner n back to corner 1.
    if (!TeeCull(near[n], far[n], far[1]))
        side(near[n], far[n], far[1], near[1]);

    // The cap; a horizontal solid seen from its left shows the full circle there.
    std::vector<TPoint> cap(n);
    const bool fromLeft =
        !Vertical && TeeCull(Calculate3DPosition(0, 0, 0), Calculate3DPosition(0, 10, 0),
                             Calculate3DPosition(0, 10, 10));
    for (Integer i = 1; i <= n; ++i) {
        if (fromLeft) {
            TPoint3D p = circle(i, fullR, fullZR);
            // circle puts its corners at Right, so the full circle has to be moved to the left
            // end.
            p.X = Left;
            cap[i - 1] = Calculate3DPosition(p);
        } else {
            cap[i - 1] = near[i];
        }
    }
    if (Dark)
        InternalDark(color, DarkColorQuantity);
    // Drawn after the sides, so the cap covers their edges where they overlap.
    Polygon(cap.data(), n - 1);
}

// ---- Pies and donuts
// ------------------------------------------------------------------------------

void TTeeCanvas3D::Pie3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius,
                         Integer Z0, Integer Z1, double StartAngle, double EndAngle, bool DarkSides,
                         bool DrawSides, Integer DonutPercent, TCustomTeeGradient* Gradient)
{
    // Angles are in radians. The parts are painted over one another in order: the hole's wall, the
    // two cut sides, the face at Z1, then the curved outer wall.
    const Integer n = TeePieArcPoints(StartAngle, EndAngle);
    const Extended step = (Extended(EndAngle) - StartAngle) / (n - 1);
    const bool donut = DonutPercent > 0;
    const double holeX = DonutPercent * XRadius * 0.01;
    const double holeY = DonutPercent * YRadius * 0.01;
    // A point of the inner edge: on the hole's arc for a donut, otherwise the centre whatever the
    // angle. The code below can thus treat both shapes alike.
    const auto inner = [&](Extended A, Integer Z) {
        TPoint p;
        if (donut)
            Calc3DPoint(p, double(holeX * std::cos(A) + XCenter),
                        double(YCenter - RoundSolidsRound(holeY * std::sin(A))), Z);
        else
            p = Calculate3DPosition(XCenter, YCenter, Z);
        return p;
    };

    // x: the face at Z1 (centre or inner arc, outer arc, inner arc back);
    // w: the outer arc at Z0. Both 1-based along the arc.
    TPoint x[2 * RoundSolidsMaxArc + 2];
    TPoint w[RoundSolidsMaxArc + 1];
    x[0] = inner(StartAngle, Z1);
    Extended angle = StartAngle;
    for (Integer i = 1; i <= n; ++i) {
        const double px = XRadius * std::cos(angle) + XCenter;
        const double py = YCenter - YRadius * std::sin(angle);
        Calc3DPoint(x[i], px, py, Z1);
        Calc3DPoint(w[i], px, py, Z0);
        angle += step;
    }
    const TColor color = SolidFaceColor();

    if (donut) {
        // An extra copy of the inner end point for the cut at EndAngle; the face stops at index
        // 2n. With n = 47 the outer arc takes 1 to 47, the inner one 48 to 94, and this is 95.
        x[2 * n + 1] = inner(EndAngle, Z1);
        // The hole's wall as one closed band: the inner arc backwards at Z1, then forwards at Z0.
        // Running both the same way would make the band cross itself.
        TPoint wall[2 * RoundSolidsMaxArc];
        Extended a = EndAngle;
        for (Integer i = 1; i <= n; ++i) {
            x[n + i] = inner(a, Z1);
            wall[i - 1] = x[n + i];
            a -= step;
        }
        a = StartAngle;
        for (Integer i = 0; i < n; ++i) {
            wall[n + i] = inner(a, Z0);
            a += step;
        }
        if (DarkSides)
            InternalDark(color, RoundSolidsPieWallDark);
        Polygon(wall, 2 * n - 1);
    }

    if (DrawSides) {
        // The cut at EndAngle is drawn when its outer corner lies left of the screen origin, the
        // one at StartAngle when its corner lies right of it.
        if (x[n].X < FOriginX) {
            FQuad = {donut ? x[2 * n + 1] : x[0], x[n], w[n], inner(EndAngle, Z0)};
            if (DarkSides)
                InternalDark(color, RoundSolidsPieWallDark);
            PolygonFour();
        }
        if (FOriginX < x[1].X) {
            FQuad = {x[0], x[1], w[1], inner(StartAngle, Z0)};
            if (DarkSides)
                InternalDark(color, RoundSolidsPieWallDark);
            PolygonFour();
        }
    }

    // The walls may have left a darkened colour, so the face gets the plain one back. With a
    // patterned brush it goes to the background instead.
    if (FBrush->GetStyle() == bsSolid)
        FBrush->SetColor(color);
    else
        SetBackColor(color);
    const Integer faceHigh = donut ? 2 * n : n;
    if (Gradient)
        PolygonGradient(x, faceHigh, Gradient);
    else
        Polygon(x, faceHigh);

    // The curved wall where the arc runs to the right on screen.
    const auto run = [&](Integer First, Integer Last) {
        TPoint points[2 * RoundSolidsMaxArc];
        Integer count = 0;
        for (Integer i = First; i <= Last; ++i)
            points[count++] = x[i];
        for (Integer i = Last; i >= First; --i)
            points[count++] = w[i];
        if (DarkSides)
            InternalDark(color, RoundSolidsPieWallDark);
        if (Gradient)
            PolygonGradient(points, count - 1, Gradient);
        else
            Polygon(points, count - 1);
    };
    // Finds the first step to the right. An arc with none, such as 0 to 180 degrees in an
    // unrotated view, shows no curved wall.
    Integer k = 2;
    while (k <= n && !(x[k].X > x[k - 1].X))
        ++k;
    if (k > n)
        return;
    Integer first = k - 1;
    Integer last = -1;
    for (Integer j = k + 1; j <= n - 1; ++j)
        if (x[j + 1].X < x[j].X) {
            last = j;
            break;
        }
    if (last < 0 && x[n].X >= x[n - 1].X)
        last = n;
    if (last >= 0)
        run(first, last);
    // A long arc can turn right a second time at its end: unrotated, 300 to 600 degrees runs right
    // up to 360, left up to 540 and right again. This walks back from the last point to where that
    // second run starts.
    if (last != n && x[n].X > x[n - 1].X) {
        first = n - 1;
        while (x[first].X > x[first - 1].X && first > 1)
            --first;
        if (first > 1)
            run(first, n);
    }
}

void TTeeCanvas3D::Donut(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius,
                         double StartAngle, double EndAngle, double HolePercent)
{
    const double holeX = XRadius * HolePercent * 0.01;
    const double holeY = YRadius * HolePercent * 0.01;
    const auto outer = [&](double A) {
        return TPoint{RoundSolidsRound(XRadius * std::cos(A)) + XCenter,
                      YCenter - RoundSolidsRound(YRadius * std::sin(A))};
    };
    const auto inner = [&](double A) {
        return TPoint{RoundSolidsRound(std::cos(A) * holeX) + XCenter,
                      YCenter - RoundSolidsRound(std::sin(A) * holeY)};
    };
    const TPoint outerStart = outer(StartAngle);
    const TPoint outerEnd = outer(EndAngle);
    // ArcTo first draws a line from the current position, so that position must already be the
    // start of the outer arc.
    MoveTo(outerStart);
    const HDC dc = ToolsDC(false);
    BeginPath(dc);
    ArcTo(dc, XCenter - XRadius, YCenter - YRadius, XCenter + XRadius, YCenter + YRadius,
          outerStart.X, outerStart.Y, outerEnd.X, outerEnd.Y);
    const TPoint innerStart = inner(StartAngle);
    const TPoint innerEnd = inner(EndAngle);
    // A hole of 0 puts both inner points on the centre. ArcTo takes equal ends as a whole ellipse,
    // so the inner arc is skipped then.
    if (innerEnd != innerStart) {
        // The inner arc returns from the end to the start, against the outer one, and the line
        // ArcTo draws to it forms the slice's edge at EndAngle. The direction stays set in the
        // device context, so it is put back afterwards.
        SetArcDirection(dc, AD_CLOCKWISE);
        const Integer hx = RoundSolidsRound(holeX);
        const Integer hy = RoundSolidsRound(holeY);
        ArcTo(dc, XCenter - hx, YCenter - hy, XCenter + hx, YCenter + hy, innerEnd.X, innerEnd.Y,
              innerStart.X, innerStart.Y);
        SetArcDirection(dc, AD_COUNTERCLOCKWISE);
    }
    EndPath(dc);
    // Closes the open figure with a straight line, which forms the edge at StartAngle, before
    // filling and outlining it.
    StrokeAndFillPath(dc);
}
