/*
 * Computes rectangle sizes, centres, hit tests and bounding boxes, and decides whether points lie
 * in a polygon or a face is turned away. The functions keep no state. The polygon and winding
 * tests share wrapping 32-bit helpers, so far-off coordinates give a defined result.
 */
#include "chart/TeCanvas/Geometry.h"

#include "platform/graphics/Bitmap.h"

#include <utility>

TRect OrientRectangle(const TRect& R)
{
    TRect result = R;
    if (result.Left > result.Right)
        std::swap(result.Left, result.Right);
    if (result.Top > result.Bottom)
        std::swap(result.Top, result.Bottom);
    return result;
}

void RectSize(const TRect& R, Integer& Width, Integer& Height)
{
    Width = R.Right - R.Left;
    Height = R.Bottom - R.Top;
}

void RectCenter(const TRect& R, Integer& X, Integer& Y)
{
    // C++ division truncates toward zero, as the design's div does.
    X = (R.Left + R.Right) / 2;
    Y = (R.Top + R.Bottom) / 2;
}

bool PointInRect(const TRect& R, Integer X, Integer Y)
{
    // A reversed rectangle contains no point, so orient it first if its edges may be swapped.
    return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

bool PointInRect(const TRect& R, const TPoint& P)
{
    return PointInRect(R, P.X, P.Y);
}

TRect PolygonBounds(const TPoint* Points, Integer LastIndex)
{
    if (LastIndex < 0 || !Points)
        return TeeZeroRect;
    TRect result{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (Integer i = 1; i <= LastIndex; ++i) {
        const TPoint& p = Points[i];
        // The box starts on a real point, so no coordinate can be both a new minimum and a new
        // maximum, and else-if is enough.
        if (p.X < result.Left)
            result.Left = p.X;
        else if (p.X > result.Right)
            result.Right = p.X;
        if (p.Y < result.Top)
            result.Top = p.Y;
        else if (p.Y > result.Bottom)
            result.Bottom = p.Y;
    }
    return result;
}

namespace {

// 32-bit integer arithmetic that wraps, as the design's unchecked code does,
// instead of overflowing into undefined behaviour far off screen.
Integer GeometryWrapSub(Integer a, Integer b)
{
    // Unsigned arithmetic wraps modulo 2^32: 2147483647 minus -1 gives -2147483648.
    return static_cast<Integer>(static_cast<Cardinal>(a) - static_cast<Cardinal>(b));
}
Integer GeometryWrapMul(Integer a, Integer b)
{
    return static_cast<Integer>(static_cast<Cardinal>(a) * static_cast<Cardinal>(b));
}

// The even-odd crossing rule; the product in 32-bit integers, the division
// in floating point.
bool GeometryPointInPolygon(const TPoint& P, const TPoint* B, Integer LastB)
{
    bool inside = false;
    // Starting from the last point makes the first edge the closing one, so the polygon need not
    // repeat its first point.
    Integer j = LastB;
    for (Integer i = 0; i <= LastB; ++i) {
        const TPoint& bi = B[i];
        const TPoint& bj = B[j];
        // Each edge includes its upper end but not its lower one, so a shared corner is not
        // counted twice. Horizontal edges never pass, which keeps the divisor below from being
        // zero.
        if ((bi.Y <= P.Y && P.Y < bj.Y) || (bj.Y <= P.Y && P.Y < bi.Y)) {
            const Integer product =
                GeometryWrapMul(GeometryWrapSub(bj.X, bi.X), GeometryWrapSub(P.Y, bi.Y));
            // Converted before dividing to keep the fraction: on the edge (0,0)-(5,2) at Y = 1 the
            // crossing is 2.5, so X = 2 toggles and X = 3 does not.
            const Double xCross = static_cast<Double>(product) / GeometryWrapSub(bj.Y, bi.Y) + bi.X;
            if (P.X <= xCross)
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

} // namespace

bool PolygonInPolygon(const TPoint* A, Integer LastA, const TPoint* B, Integer LastB)
{
    // Only A's corners are tested, not the edges between them.
    for (Integer i = 0; i <= LastA; ++i)
        if (!GeometryPointInPolygon(A[i], B, LastB))
            return false;
    return true;
}

bool TeeCull(const TPoint& P0, const TPoint& P1, const TPoint& P2)
{
    // The cross product of the two sides meeting at P1. For (0,0), (10,0), (10,10) it is -100, so
    // the face is culled; the reverse order gives 100. Three points in line give 0 and are not
    // culled.
    const Integer value =
        GeometryWrapSub(GeometryWrapMul(GeometryWrapSub(P0.X, P1.X), GeometryWrapSub(P2.Y, P1.Y)),
                        GeometryWrapMul(GeometryWrapSub(P2.X, P1.X), GeometryWrapSub(P0.Y, P1.Y)));
    return value < 0;
}

bool TeeCull(const TPoint* Points)
{
    // Reads three points unchecked, so the array must hold at least that many.
    return TeeCull(Points[0], Points[1], Points[2]);
}

void TeeSetBitmapSize(TBitmap* Bitmap, Integer Width, Integer Height)
{
    // Both sides at once: the platform bitmap forgets a width given while
    // its height is still 0.
    Bitmap->SetSize(Width, Height);
}
