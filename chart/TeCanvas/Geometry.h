#pragma once
// Integer screen geometry of the chart library: points and rectangles,
// hit tests, bounding boxes of point arrays, the polygon-in-polygon test and
// the back-face test of the 3D solids.
//
// A point array is a pointer to the first point and the index of its last
// point (count = last index + 1); a last index below 0 is an empty array.

#include "platform/rtl/System.h"

#include <array>

class TBitmap;

// A point of the 3D scene: z = 0 is the front plane and grows toward the back wall.
struct TPoint3D {
    Integer X = 0;
    Integer Y = 0;
    Integer Z = 0;
    friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

// Four screen points: the corners of a projected rectangle or face
// (pass them on as Points.data() with last index 3).
using TFourPoints = std::array<TPoint, 4>;

inline constexpr TRect TeeZeroRect{0, 0, 0, 0};

inline TPoint TeePoint(Integer X, Integer Y)
{
    return TPoint{X, Y};
}
inline TRect TeeRect(Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    return TRect{Left, Top, Right, Bottom};
}
inline TPoint3D Point3D(Integer X, Integer Y, Integer Z)
{
    return TPoint3D{X, Y, Z};
}

// Left <= Right and Top <= Bottom, swapping the pairs that are reversed.
TRect OrientRectangle(const TRect& R);
// Right - Left and Bottom - Top, negative for a reversed rectangle.
void RectSize(const TRect& R, Integer& Width, Integer& Height);
// The middle, each halving truncating toward zero: (-3,-3,0,0) gives (-1,-1).
void RectCenter(const TRect& R, Integer& X, Integer& Y);
// All four edges count as inside.
bool PointInRect(const TRect& R, Integer X, Integer Y);
bool PointInRect(const TRect& R, const TPoint& P);

// The bounding box with Right and Bottom the largest coordinates themselves;
// TeeZeroRect for an empty array.
TRect PolygonBounds(const TPoint* Points, Integer LastIndex);
// Every point of A inside polygon B by the even-odd crossing rule (an empty A
// is inside). On a square's boundary the top and right edges count as inside,
// the left and bottom edges as outside.
bool PolygonInPolygon(const TPoint* A, Integer LastA, const TPoint* B, Integer LastB);

// True when the triangle p0, p1, p2 faces away from the viewer (its winding
// on screen, y growing downward, is negative).
bool TeeCull(const TPoint& P0, const TPoint& P1, const TPoint& P2);
// The same on the first three points.
bool TeeCull(const TPoint* Points);

// Gives the bitmap this size.
void TeeSetBitmapSize(TBitmap* Bitmap, Integer Width, Integer Height);
