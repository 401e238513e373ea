// The 3D projection of TTeeCanvas3D: chart points (x, y in pixels, z a depth
// growing toward the back) to screen pixels, in one of three modes chosen by
// InitWindow from the view options:
//
// | mode       | when                          | a point moves                          |
// |------------|-------------------------------|----------------------------------------|
// | 2D         | not Is3D (or rotation off)    | nowhere                                |
// | orthogonal | Is3D and options.Orthogonal   | by depth x (DX, -DY), then zoomed      |
// | rotated    | Is3D, not orthogonal          | turned by elevation, rotation and tilt |
// |            |                               | about the centre, perspective, zoomed  |
//
// Every screen coordinate is rounded halves to even.

#include "chart/TeCanvas/GdiCanvas.h"

#include "chart/TeCanvas/View3D.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A pixel coordinate, halves to even. Values past +-2^30 (a point behind the
// eye under strong perspective) stop there instead of raising in the middle of
// a paint; the margin keeps the origin's addition inside the integer range.
Integer ProjectedPixel(Extended Value)
{
    // Both limits are compared before rounding, so Round and the cast work on a value that fits an
    // Integer.
    constexpr Extended Lowest = -(Extended(1) * (1 << 30));
    constexpr Extended Highest = Extended(1) * (1 << 30);
    // NaN fails both comparisons below, so without this test it would reach Round.
    if (std::isnan(Value))
        return 0;
    if (Value <= Lowest)
        return -(1 << 30);
    if (Value >= Highest)
        return 1 << 30;
    return static_cast<Integer>(Round(Value));
}

} // namespace

// Has to run before Projection: it switches perspective off, and CalcPerspective, called from
// Projection, switches it on again. The orthogonal view uses no angles, so it leaves everything as
// it was.
void TTeeCanvas3D::CalcTrigValues()
{
    if (FOrthogonalView)
        return;
    // Elevation and rotation enter negated, tilt keeps its sign. Without options all three are 0,
    // which gives sines of 0 and cosines of 1.
    const double elevation = FView3DOptions ? -FView3DOptions->GetElevationFloat() : 0.0;
    const double rotation = FView3DOptions ? -FView3DOptions->GetRotationFloat() : 0.0;
    const Integer tilt = FView3DOptions ? FView3DOptions->GetTilt() : 0;
    FPerspectiveOn = false;
    FPerspectiveScale = 0;
    SinCos(Extended(elevation) * TeePiStep, FSinElevation, FCosElevation);
    SinCos(Extended(rotation) * TeePiStep, FSinRotation, FCosRotation);
    SinCos(Extended(tilt) * TeePiStep, FSinTilt, FCosTilt);
    FTilted = tilt != 0;
    const Extended sE = FSinElevation, cE = FCosElevation;
    const Extended sR = FSinRotation, cR = FCosRotation;
    const Extended sT = FSinTilt, cT = FCosTilt;
    FCosRotSinTilt = static_cast<double>(cR * sT);
    // This value and FInvXX are divisors in Calculate2DPosition, so both are raised to at least
    // 1e-5, negative products included. With all angles 0 both are 1 and the other four
    // coefficients are 0.
    FCosRotCosTilt = std::max(1e-5, static_cast<double>(cR * cT));
    FInvXX = std::max(1e-5, static_cast<double>(sE * sR * sT + cE * cT));
    FInvYX = static_cast<double>(cT * sE * sR - cE * sT);
    FInvXZ = static_cast<double>(cE * sR * sT - cT * sE);
    FInvYZ = static_cast<double>(cE * cT * sR + sE * sT);
}

// Sets two points that must not be confused: FCenter is the pivot subtracted from chart
// coordinates, FOrigin the screen position added after turning and zooming. They differ by the
// view offsets, which therefore shift the picture without moving its pivot.
void TTeeCanvas3D::Projection(Integer MaxDepth, const TRect&, const TRect& Rect)
{
    RectCenter(Rect, FCenterX, FCenterY);
    FCenterX += ProjectedPixel(FRotationOrigin.X);
    FCenterY += ProjectedPixel(FRotationOrigin.Y);
    // Half the depth is rounded to even: a MaxDepth of 5 gives 2.5 and so 2, when the rotation
    // origin's Z is 0.
    FCenterZ = ProjectedPixel(MaxDepth * 0.5 + FRotationOrigin.Z);
    FOriginX = FCenterX;
    FOriginY = FCenterY;
    if (!FView3DOptions)
        return;
    FOriginX += FView3DOptions->GetHorizOffset();
    FOriginY += FView3DOptions->GetVertOffset();
    CalcPerspective(Rect);
}

void TTeeCanvas3D::CalcPerspective(const TRect& Rect)
{
    constexpr Extended Factor = 1.0L / 150.0L;
    FPerspectiveOn = FView3DOptions->GetPerspective() > 0;
    if (!FPerspectiveOn)
        return;
    // An empty or reversed rectangle counts as one pixel wide, which keeps the division below
    // valid.
    const Integer width = std::max<Integer>(1, Rect.Right - Rect.Left);
    // Dividing by the width ties the strength to the picture's size: perspective 15, zoom 1 and
    // width 300 give 15 / 150 / 300 = 1/3000, so a point 300 behind the pivot is divided by 1.1.
    FPerspectiveScale =
        static_cast<double>(FView3DOptions->GetPerspective() * FZoomScale * Factor / width);
}

// Replaces X and Y by their screen position; Z is only read. In 2D both stay as they are, without
// zoom or offsets.
void TTeeCanvas3D::Calc3DPos(Integer& X, Integer& Y, Integer Z) const
{
    if (FOrthogonalView) {
        // With centre 100, origin 110, DX 0.5 and zoom 2, the point X = 130 at Z = 20 goes to (30
        // + 10) * 2 + 110 = 190.
        X = ProjectedPixel(((X - FCenterX) + Z * FObliqueDX) * FZoomScale) + FOriginX;
        Y = ProjectedPixel(((Y - FCenterY) - Z * FObliqueDY) * FZoomScale) + FOriginY;
        return;
    }
    if (!FDraw3D)
        return;
    const Integer x0 = X - FCenterX;
    const Integer y0 = Y - FCenterY;
    const Integer z0 = Z - FCenterZ;
    // The depth after the turn by rotation; elevation then mixes it with y, both in the
    // perspective divisor and in the screen's Y.
    const double a = static_cast<double>(z0 * FCosRotation - x0 * FSinRotation);
    // The divisor is 1 at the pivot and grows with depth, so farther points draw closer to the
    // origin. Near the eye it approaches 0 and the result becomes huge, which ProjectedPixel
    // limits.
    const double scale =
        FPerspectiveOn
            ? static_cast<double>(
                  FZoomScale / ((FCosElevation * a + y0 * FSinElevation) * FPerspectiveScale + 1))
            : FZoomScale;
    if (FTilted) {
        const double b = static_cast<double>(x0 * FCosRotation + z0 * FSinRotation);
        const double c = static_cast<double>(y0 * FCosElevation - FSinElevation * a);
        X = ProjectedPixel((FCosTilt * b - FSinTilt * c) * scale) + FOriginX;
        Y = ProjectedPixel((FCosTilt * c + FSinTilt * b) * scale) + FOriginY;
        return;
    }
    // The tilted formula with a sine of 0 and a cosine of 1, which saves four products.
    X = ProjectedPixel((x0 * FCosRotation + z0 * FSinRotation) * scale) + FOriginX;
    Y = ProjectedPixel((y0 * FCosElevation - FSinElevation * a) * scale) + FOriginY;
}

void TTeeCanvas3D::Calc3DPoint(TPoint& P, Integer X, Integer Y, Integer Z) const
{
    Calc3DPos(X, Y, Z);
    P = {X, Y};
}

// Takes fractional coordinates and rounds once, at the end, so the points of a curve are not first
// snapped to whole chart pixels.
void TTeeCanvas3D::Calc3DPoint(TPoint& P, double X, double Y, Integer Z) const
{
    if (FOrthogonalView) {
        P.X = ProjectedPixel(((X - FCenterX) + Z * FObliqueDX) * FZoomScale) + FOriginX;
        P.Y = ProjectedPixel(((Y - FCenterY) - Z * FObliqueDY) * FZoomScale) + FOriginY;
        return;
    }
    if (!FDraw3D) {
        // The point itself (left unwritten, a caller would read garbage).
        P = {ProjectedPixel(X), ProjectedPixel(Y)};
        return;
    }
    const double x0 = X - FCenterX;
    const double y0 = Y - FCenterY;
    const Integer z0 = Z - FCenterZ;
    const double a = static_cast<double>(z0 * FCosRotation - x0 * FSinRotation);
    const double scale =
        FPerspectiveOn
            ? static_cast<double>(
                  FZoomScale / ((FCosElevation * a + y0 * FSinElevation) * FPerspectiveScale + 1))
            : FZoomScale;
    // Tilt is applied without testing FTilted: at tilt 0 this gives the same values as the short
    // form in Calc3DPos.
    const double b = static_cast<double>(x0 * FCosRotation + z0 * FSinRotation);
    const double c = static_cast<double>(y0 * FCosElevation - FSinElevation * a);
    P.X = ProjectedPixel((FCosTilt * b - FSinTilt * c) * scale) + FOriginX;
    P.Y = ProjectedPixel((FCosTilt * c + FSinTilt * b) * scale) + FOriginY;
}

TPoint TTeeCanvas3D::Calc3DTPoint3D(const TPoint3D& P) const
{
    TPoint result;
    Calc3DPoint(result, P.X, P.Y, P.Z);
    return result;
}

TPoint TTeeCanvas3D::Calculate3DPosition(Integer X, Integer Y, Integer Z)
{
    Calc3DPos(X, Y, Z);
    return TPoint{X, Y};
}

void TTeeCanvas3D::Calculate2DPosition(Integer& X, Integer& Y, Integer Z)
{
    // A zoom of 0 cannot be undone; the coordinates stay unchanged.
    if (FZoomScale == 0)
        return;
    const double k = 1 / FZoomScale;
    if (FOrthogonalView) {
        // Undoes Calc3DPos step by step: with the numbers used there, (190 - 110) / 2 - 10 + 100 =
        // 130.
        X = ProjectedPixel((X - FOriginX) * k - Z * FObliqueDX) + FCenterX;
        Y = ProjectedPixel((Y - FOriginY) * k + Z * FObliqueDY) + FCenterY;
        return;
    }
    if (!FDraw3D || FInvXX == 0 || FCosRotCosTilt == 0)
        return;
    const Integer z0 = Z - FCenterZ;
    // Copies, because X is overwritten before the formula for Y reads it.
    const Integer x = X;
    const Integer y = Y;
    X = ProjectedPixel(((x - FOriginX) * k - z0 * FInvXZ - (y - FCenterY) * FCosRotSinTilt) /
                       FInvXX) +
        FCenterX;
    Y = ProjectedPixel(((y - FOriginY) * k - z0 * FInvYZ - (x - FCenterX) * FInvYX) /
                       FCosRotCosTilt) +
        FCenterY;
}

void TTeeCanvas3D::DisableRotation()
{
    // There is one saved value, so calls must not nest: a second DisableRotation would save false,
    // and EnableRotation would then leave rotation off.
    FSaved3D = FDraw3D;
    FDraw3D = false;
}

void TTeeCanvas3D::EnableRotation()
{
    FDraw3D = FSaved3D;
}
