// Flat faces, boxes, pyramids and arrows of TTeeCanvas3D.
//
// Every face is projected point by point and drawn as one polygon with the
// current pen and brush. Back faces are skipped by the sign of a 2D cross
// product of projected corners instead of sorting by depth; cross products
// are taken in 64 bits so that far-away corners cannot overflow.

#include "chart/TeCanvas/GdiCanvas.h"

#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Utils.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <vector>

namespace {

// v(Q) of a four-point face: positive when Q0..Q3 turn the way a front face does.
Int64 SolidsFacing(const TFourPoints& Q)
{
    // Cross product of the two edges leaving Q2, so Q0 plays no part. Corners (0,0), (10,0),
    // (10,10), (0,10) give (-10)(-10) - 0 = 100; listed the other way round they give -100, and a
    // face seen edge-on gives 0.
    return Int64(Q[3].X - Q[2].X) * (Q[1].Y - Q[2].Y) - Int64(Q[1].X - Q[2].X) * (Q[3].Y - Q[2].Y);
}

Integer SolidsRound(Extended Value)
{
    return static_cast<Integer>(Round(Value));
}

} // namespace

TColor TTeeCanvas3D::SolidFaceColor()
{
    return FBrush->GetStyle() == bsSolid ? FBrush->GetColor() : GetBackColor();
}

// ---- Faces ------------------------------------------------------------------------------------

void TTeeCanvas3D::RectangleWithZ(const TRect& Rect, Integer Z)
{
    // FQuad is the shared quad that PolygonFour draws, so all four corners must be set before the
    // call. They go round the outline; swapping two neighbours would make it cross itself.
    FQuad[0] = Calculate3DPosition(Rect.Left, Rect.Top, Z);
    FQuad[1] = Calculate3DPosition(Rect.Right, Rect.Top, Z);
    FQuad[2] = Calculate3DPosition(Rect.Right, Rect.Bottom, Z);
    FQuad[3] = Calculate3DPosition(Rect.Left, Rect.Bottom, Z);
    PolygonFour();
}

void TTeeCanvas3D::RectangleY(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1)
{
    FQuad[0] = Calculate3DPosition(Left, Y, Z0);
    FQuad[1] = Calculate3DPosition(Right, Y, Z0);
    FQuad[2] = Calculate3DPosition(Right, Y, Z1);
    FQuad[3] = Calculate3DPosition(Left, Y, Z1);
    PolygonFour();
}

void TTeeCanvas3D::RectangleZ(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1)
{
    FQuad[0] = Calculate3DPosition(X, Top, Z0);
    FQuad[1] = Calculate3DPosition(X, Top, Z1);
    FQuad[2] = Calculate3DPosition(X, Bottom, Z1);
    FQuad[3] = Calculate3DPosition(X, Bottom, Z0);
    PolygonFour();
}

void TTeeCanvas3D::Plane3D(const TPoint& A, const TPoint& B, Integer Z0, Integer Z1)
{
    FQuad[0] = Calculate3DPosition(A, Z0);
    FQuad[1] = Calculate3DPosition(B, Z0);
    FQuad[2] = Calculate3DPosition(B, Z1);
    FQuad[3] = Calculate3DPosition(A, Z1);
    PolygonFour();
}

void TTeeCanvas3D::PlaneWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3,
                              const TPoint& P4, Integer Z)
{
    FQuad[0] = Calculate3DPosition(P1, Z);
    FQuad[1] = Calculate3DPosition(P2, Z);
    FQuad[2] = Calculate3DPosition(P3, Z);
    FQuad[3] = Calculate3DPosition(P4, Z);
    PolygonFour();
}

void TTeeCanvas3D::PlaneFour3D(const TFourPoints& Points, Integer Z0, Integer Z1)
{
    // The first two points lie at Z0 and the last two at Z1, so the face may slant in depth;
    // PyramidTrunc draws its front and back walls this way.
    for (size_t i = 0; i < Points.size(); ++i)
        Calc3DPoint(FQuad[i], double(Points[i].X), double(Points[i].Y), i < 2 ? Z0 : Z1);
    PolygonFour();
}

void TTeeCanvas3D::Polygon3D(const TPoint3D* Points, Integer High)
{
    // High is the last index, not a count: 2 means three points, and a negative value means none.
    if (High < 0)
        return;
    std::vector<TPoint> projected(static_cast<size_t>(High) + 1);
    for (Integer i = 0; i <= High; ++i)
        projected[i] = Calculate3DPosition(Points[i]);
    Polygon(projected.data(), High);
}

void TTeeCanvas3D::TriangleWithZ(const TPoint& P1, const TPoint& P2, const TPoint& P3, Integer Z)
{
    const TPoint points[3] = {Calculate3DPosition(P1, Z), Calculate3DPosition(P2, Z),
                              Calculate3DPosition(P3, Z)};
    Polygon(points, 2);
}

void TTeeCanvas3D::Triangle3D(const TPoint3D (&Points)[3], const TColor (&Colors)[3])
{
    // The fill is flat: only Colors[0] is read. A clear brush is left as it is.
    if (FBrush->GetStyle() != bsClear)
        FBrush->SetColor(Colors[0]);
    const TPoint points[3] = {Calculate3DPosition(Points[0]), Calculate3DPosition(Points[1]),
                              Calculate3DPosition(Points[2])};
    Polygon(points, 2);
}

// ---- Boxes --------------------------------------------------------------------------------------

void TTeeCanvas3D::Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0,
                        Integer Z1, bool DarkSides)
{
    // Read before any face is drawn, so that each shade starts from the caller's colour and not
    // from the previous face's shade.
    const TColor color = SolidFaceColor();
    const bool clear = FBrush->GetStyle() == bsClear;
    const TPoint pa = Calculate3DPosition(Left, Top, Z0);
    const TPoint pb = Calculate3DPosition(Right, Top, Z0);
    const TPoint pc = Calculate3DPosition(Right, Bottom, Z0);
    const TPoint pd = Calculate3DPosition(Right, Top, Z1);

    // Front, or else the back face, untested.
    FQuad = {pa, pb, pc, Calculate3DPosition(Left, Bottom, Z0)};
    // With a clear brush the front stays: the four sides, all drawn then, already outline the
    // back. The tests expect Left <= Right, Top <= Bottom and Z0 <= Z1, as swapped bounds reverse
    // some of the turns.
    if (!clear && SolidsFacing(FQuad) <= 0)
        FQuad = {Calculate3DPosition(Left, Top, Z1), Calculate3DPosition(Right, Top, Z1),
                 Calculate3DPosition(Right, Bottom, Z1), Calculate3DPosition(Left, Bottom, Z1)};
    PolygonFour();

    // Right.
    FQuad = {pb, pd, Calculate3DPosition(Right, Bottom, Z1), pc};
    // Positive when the far edge shows to the right of the near one. With the near edge at x 100,
    // the far one at 120 and a height of 50, it is (-20)(-50) = 1000; with the far edge at 80 it
    // is -1000 and the face is skipped. When Z0 equals Z1 it is 0, so a filled flat box is its
    // front alone.
    if (clear || SolidsFacing(FQuad) > 0) {
        if (DarkSides)
            InternalDark(color, DarkerColorQuantity);
        PolygonFour();
    }

    // Left.
    FQuad = {pa, Calculate3DPosition(Left, Top, Z1), Calculate3DPosition(Left, Bottom, Z1),
             Calculate3DPosition(Left, Bottom, Z0)};
    const Int64 left = Int64(FQuad[3].X - FQuad[0].X) * (FQuad[1].Y - FQuad[0].Y) -
                       Int64(FQuad[1].X - FQuad[0].X) * (FQuad[3].Y - FQuad[0].Y);
    if (clear || left > 0) {
        if (DarkSides)
            InternalDark(color, DarkerColorQuantity);
        PolygonFour();
    }

    // Top.
    FQuad = {pa, pb, pd, Calculate3DPosition(Left, Top, Z1)};
    // The turn is taken at pb. With pa (0,0), pb (100,0) and pd (120,-20) it is (-100)(-20) =
    // 2000: visible, as the far edge shows higher up.
    const Int64 top = Int64(pa.X - pb.X) * (pd.Y - pb.Y) - Int64(pd.X - pb.X) * (pa.Y - pb.Y);
    if (clear || top > 0) {
        if (DarkSides)
            InternalDark(color, DarkColorQuantity);
        PolygonFour();
    }

    // Bottom.
    FQuad = {Calculate3DPosition(Left, Bottom, Z0), Calculate3DPosition(Left, Bottom, Z1),
             Calculate3DPosition(Right, Bottom, Z1), pc};
    // These corners go round the opposite way to the front's, so a visible bottom, its far edge
    // lower on screen than its near one, gives a negative value.
    if (clear || SolidsFacing(FQuad) < 0) {
        if (DarkSides)
            InternalDark(color, DarkColorQuantity);
        PolygonFour();
    }
}

// ---- Pyramids
// -------------------------------------------------------------------------------------

void TTeeCanvas3D::Pyramid(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                           Integer Z0, Integer Z1, bool DarkSides)
{
    const TColor color = SolidFaceColor();
    const auto triangle = [this](const TPoint& A, const TPoint& B, const TPoint& C) {
        const TPoint points[3] = {A, B, C};
        Polygon(points, 2);
    };
    const Integer midZ = (Z0 + Z1) / 2;
    if (Vertical) {
        const bool up = Top < Bottom; // apex above the base
        if (Top != Bottom) {
            const TPoint p0 = Calculate3DPosition(Left, Bottom, Z0);
            const TPoint p1 = Calculate3DPosition(Right, Bottom, Z0);
            const TPoint apex = Calculate3DPosition((Left + Right) / 2, Top, midZ);
            const TPoint p2 = Calculate3DPosition(Left, Bottom, Z1);
            const TPoint p3 = Calculate3DPosition(Right, Bottom, Z1);
            // The Z0 face is drawn untested. The other tests are compared with up, because turning
            // the pyramid over reverses the turn of its sides on screen.
            triangle(p0, apex, p1);
            if (TeeCull(p0, apex, p2) != up)
                triangle(p0, apex, p2);
            if (DarkSides)
                InternalDark(color, DarkerColorQuantity);
            // p1 to p3 runs from Z0 to Z1 as p0 to p2 does, but on the opposite side, so the
            // comparison is the reverse of the left face's.
            if (TeeCull(p1, apex, p3) == up)
                triangle(p1, apex, p3);
            if (up && TeeCull(apex, p2, p3))
                triangle(apex, p2, p3);
        }
        // Worked out again outside the block above, because the base is still considered when Top
        // equals Bottom and there are no sides.
        const TPoint p0 = Calculate3DPosition(Left, Bottom, Z0);
        const TPoint p1 = Calculate3DPosition(Right, Bottom, Z0);
        const TPoint p2 = Calculate3DPosition(Left, Bottom, Z1);
        if (TeeCull(p0, p1, p2) == up) {
            if (DarkSides)
                InternalDark(color, DarkColorQuantity);
            RectangleY(Left, Bottom, Right, Z0, Z1);
        }
        return;
    }
    const bool right = Left < Right; // apex right of the base
    if (Left != Right) {
        const TPoint p0 = Calculate3DPosition(Left, Top, Z0);
        const TPoint p1 = Calculate3DPosition(Left, Bottom, Z0);
        const TPoint apex = Calculate3DPosition(Right, (Top + Bottom) / 2, midZ);
        const TPoint p2 = Calculate3DPosition(Left, Top, Z1);
        const TPoint p3 = Calculate3DPosition(Left, Bottom, Z1);
        triangle(p0, apex, p1);
        if (TeeCull(p2, apex, p3) != right)
            triangle(p2, apex, p3);
        // As in Cube, faces that look up or down take DarkColorQuantity and the end that looks
        // sideways takes DarkerColorQuantity, so the two amounts trade places against the vertical
        // case.
        if (DarkSides)
            InternalDark(color, DarkColorQuantity);
        if (TeeCull(p0, apex, p2) != right)
            triangle(p0, apex, p2);
        // Goes from Z1 to Z0 where the upper face goes from Z0 to Z1, so the same comparison with
        // right fits both.
        if (TeeCull(p3, apex, p1) != right)
            triangle(p3, apex, p1);
    }
    const TPoint p0 = Calculate3DPosition(Left, Top, Z0);
    const TPoint p1 = Calculate3DPosition(Left, Bottom, Z0);
    const TPoint p2 = Calculate3DPosition(Left, Top, Z1);
    if (TeeCull(p0, p1, p2) == right) {
        if (DarkSides)
            InternalDark(color, DarkerColorQuantity);
        RectangleZ(Left, Top, Bottom, Z0, Z1);
    }
}

void TTeeCanvas3D::PyramidTrunc(const TRect& Rect, Integer StartZ, Integer EndZ, Integer TruncX,
                                Integer TruncZ)
{
    // TruncX and TruncZ are half sizes: with Rect from 0 to 100 across and TruncX 20, the cut top
    // runs from 30 to 70.
    const Integer midX = (Rect.Left + Rect.Right) / 2;
    const Integer midZ = (StartZ + EndZ) / 2;
    const bool baseBelow = Rect.Bottom > Rect.Top;
    const auto base = [&] { RectangleY(Rect.Left, Rect.Bottom, Rect.Right, StartZ, EndZ); };
    const auto topFace = [&] {
        if (TruncX != 0)
            RectangleY(midX - TruncX, Rect.Top, midX + TruncX, midZ - TruncZ, midZ + TruncZ);
    };
    // A slanted face from depth A at the top to depth B at the base.
    const auto face = [&](Integer A, Integer B) {
        const TFourPoints points = {
            TPoint{midX - TruncX, Rect.Top}, TPoint{midX + TruncX, Rect.Top},
            TPoint{Rect.Right, Rect.Bottom}, TPoint{Rect.Left, Rect.Bottom}};
        const TPoint s1 = Calculate3DPosition(points[1], A);
        const TPoint s2 = Calculate3DPosition(points[2], B);
        const TPoint s3 = Calculate3DPosition(points[3], B);
        // Front and back walls list their corners in the same order, so one turn can mean facing
        // on the one and hidden on the other. The slant, A against B, and the direction of Rect
        // take part in the flip below.
        bool visible = TeeCull(s1, s2, s3);
        if ((A < B && A > 0 && Rect.Top < Rect.Bottom) || (A > B && Rect.Top > Rect.Bottom))
            visible = !visible;
        if (visible)
            PlaneFour3D(points, A, B);
    };
    // A slanted side from the base's edge BaseX to the top's edge TopX.
    const auto side = [&](Integer BaseX, Integer TopX) {
        FQuad = {Calculate3DPosition(TopX, Rect.Top, midZ - TruncZ),
                 Calculate3DPosition(TopX, Rect.Top, midZ + TruncZ),
                 Calculate3DPosition(BaseX, Rect.Bottom, EndZ),
                 Calculate3DPosition(BaseX, Rect.Bottom, StartZ)};
        bool visible = TeeCull(FQuad[3], FQuad[2], FQuad[1]);
        if ((BaseX > TopX && Rect.Top < Rect.Bottom) || (BaseX < TopX && Rect.Top > Rect.Bottom))
            visible = !visible;
        if (visible)
            PolygonFour();
    };

    // Nothing is sorted by depth: the end drawn first can be painted over by the walls, and the
    // end drawn last paints over them.
    if (baseBelow)
        base();
    else
        topFace();
    // With neither depth nor a cut top, one wall stands for the whole solid.
    if (TruncX == 0 && StartZ == EndZ) {
        face(midZ + TruncZ, EndZ);
    } else {
        face(midZ + TruncZ, EndZ);
        side(Rect.Left, midX - TruncX);
        face(midZ - TruncZ, StartZ);
        side(Rect.Right, midX + TruncX);
    }
    if (baseBelow)
        topFace();
    else
        base();
}

// ---- Arrows
// ------------------------------------------------------------------------------------------

void TTeeCanvas3D::Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint,
                         Integer HeadWidth, Integer HeadHeight, Integer Z, double ArrowPercent)
{
    const double dx = ToPoint.X - FromPoint.X;
    // Y grows downwards on screen, so dy is turned over to make s and c the sine and cosine of the
    // usual upward angle.
    const double dy = FromPoint.Y - ToPoint.Y;
    const double length = TeeDistance(dx, dy);
    // Two equal points give no direction, and the divisions by length below need one above zero.
    if (!(length > 0))
        return;
    // The head is kept within the arrow: HeadHeight 15 on a length of 10 becomes 10.
    const double head = std::min<double>(HeadHeight, SolidsRound(length));
    const double s = dy / length;
    const double c = dx / length;
    // t is the tip's place along the arrow and u its place across; back undoes this turn. From
    // (0,0) to (100,0), s is 0, c is 1, t is 100 and u is 0, so a head 10 long and 8 wide has its
    // corners at (90,-4) and (90,4) before projection.
    const double t = ToPoint.X * c - ToPoint.Y * s;
    const double u = ToPoint.X * s + ToPoint.Y * c;
    // A point of the arrow's own frame back to the chart, projected at Z.
    const auto back = [&](double A, double B) {
        TPoint p{SolidsRound(A * c + B * s), SolidsRound(-A * s + B * c)};
        Calc3DTPoint(p, Z);
        return p;
    };
    const TPoint head1 = back(t - head, u - HeadWidth / 2.0);
    const TPoint head2 = back(t - head, u + HeadWidth / 2.0);
    // Taken from ToPoint itself, so the tip carries no rounding from the turn and back.
    TPoint tip = ToPoint;
    Calc3DTPoint(tip, Z);
    if (!Filled) {
        LineWithZ(FromPoint, ToPoint, Z);
        Line(tip, head2);
        Line(tip, head1);
        return;
    }
    // ArrowPercent is the shaft's width in percent of the head's: a head 20 wide at 50 gives 5 on
    // each side of the axis.
    const double shaft = HeadWidth * ArrowPercent * 0.005; // half the shaft's width
    const double tail = FromPoint.X * c - FromPoint.Y * s;
    const TPoint points[7] = {back(tail, u + shaft),
                              back(tail, u - shaft),
                              back(t - head, u - shaft),
                              head1,
                              tip,
                              head2,
                              back(t - head, u + shaft)};
    Polygon(points, 6);
}
