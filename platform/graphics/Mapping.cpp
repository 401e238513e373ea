// Coordinates: mapping modes, window and viewport, the world transform and
// the conversions between logical and device units.
//
//   device = world(logical) mapped by  (p - WindowOrg) * ViewportExt / WindowExt + ViewportOrg
//
// The world transform applies only in GM_ADVANCED. Fixed mapping modes set
// the extents from the device resolution (y grows upwards); MM_ISOTROPIC
// shrinks one viewport extent so that both axes have the same scale.

#include "platform/graphics/DeviceContext_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Relies on MM_LOMETRIC to MM_TWIPS being consecutive values, with MM_TEXT below them and the two
// scalable modes above.
bool IsFixedMode(int Mode)
{
    return Mode >= MM_LOMETRIC && Mode <= MM_TWIPS;
}

// Logical units per inch of the fixed modes.
int UnitsPerInch(int Mode)
{
    // The count becomes the window extent in SetMapMode, against the device's pixels per inch as
    // the viewport extent. MM_LOMETRIC counts tenths of a millimetre, and 25.4 mm make 254 of
    // them.
    switch (Mode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 1;
    }
}

// XFORM and QTransform both compute x' = x * m11 + y * m21 + dx, so the elements go across in the
// same order, without transposing.
QTransform WorldOf(const XFORM& X)
{
    return QTransform(X.eM11, X.eM12, X.eM21, X.eM22, X.eDx, X.eDy);
}

// MM_ISOTROPIC: the viewport extent of the axis with the larger scale is
// reduced so that one logical unit is as long on both axes.
void FixIsotropic(TDCState& S)
{
    // A zero window extent would be a divisor below, so the extents are then left as they are.
    if (S.MapMode != MM_ISOTROPIC || S.WindowExt.cx == 0 || S.WindowExt.cy == 0)
        return;
    const double sx = std::fabs(double(S.ViewportExt.cx) / S.WindowExt.cx);
    const double sy = std::fabs(double(S.ViewportExt.cy) / S.WindowExt.cy);
    // Window 100 x 100 with viewport 200 x -100 gives sx = 2 and sy = 1, so the viewport becomes
    // 100 x -100. Scales are compared without sign and the sign is put back, which keeps the
    // direction of a flipped axis.
    if (sx > sy) {
        const double cx = std::fabs(double(S.WindowExt.cx)) * sy;
        S.ViewportExt.cx = (S.ViewportExt.cx < 0 ? -1 : 1) * int(std::lround(cx));
    } else if (sy > sx) {
        const double cy = std::fabs(double(S.WindowExt.cy)) * sx;
        S.ViewportExt.cy = (S.ViewportExt.cy < 0 ? -1 : 1) * int(std::lround(cy));
    }
}

int RoundCoordinate(double V)
{
    // NaN and infinities become 0. The clamp must come before the rounding, since converting a
    // value outside int's range has no defined result. Halves round away from zero: 2.5 gives 3,
    // -2.5 gives -3.
    if (!std::isfinite(V))
        return 0;
    return int(std::lround(std::clamp(V, -2147483647.0, 2147483647.0)));
}

bool IsIdentityXform(const XFORM& X)
{
    return X.eM11 == 1 && X.eM12 == 0 && X.eM21 == 0 && X.eM22 == 1 && X.eDx == 0 && X.eDy == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// TDeviceContext's conversions

bool TDeviceContext::IsIdentityMapping() const
{
    // The extents need no test, because SetMapMode makes them 1 x 1 for MM_TEXT and the extent
    // setters ignore that mode.
    const TDCState& s = State;
    return s.MapMode == MM_TEXT && s.WindowOrg == TPoint{} && s.ViewportOrg == TPoint{} &&
           (s.GraphicsMode == GM_COMPATIBLE || IsIdentityXform(s.World));
}

QTransform TDeviceContext::LogicalToDevice() const
{
    const TDCState& s = State;
    double sx = 1, sy = 1;
    if (s.MapMode != MM_TEXT && s.WindowExt.cx != 0 && s.WindowExt.cy != 0) {
        sx = double(s.ViewportExt.cx) / s.WindowExt.cx;
        sy = double(s.ViewportExt.cy) / s.WindowExt.cy;
    }
    // The formula (p - WindowOrg) * s + ViewportOrg multiplied out, leaving one offset. With
    // window origin 10, viewport origin 5 and scale 2 the offset is 5 - 20 = -15, and logical 10
    // lands on 20 - 15 = 5.
    const QTransform page(sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx,
                          s.ViewportOrg.Y - s.WindowOrg.Y * sy);
    // QTransform products apply the left factor first, so a point goes through the world transform
    // and then the page mapping. Swapping them would scale the world's shift wrongly.
    if (s.GraphicsMode == GM_ADVANCED)
        return WorldOf(s.World) * page;
    return page;
}

TPoint TDeviceContext::ToDevicePoint(int X, int Y) const
{
    const TDCState& s = State;
    // Without scaling or world transform the mapping is a pure shift, done in integers. The sum is
    // formed in 64 bits so that it can't overflow, then clamped to int's range.
    if (s.MapMode == MM_TEXT && (s.GraphicsMode == GM_COMPATIBLE || IsIdentityXform(s.World))) {
        const Int64 x = Int64(X) - s.WindowOrg.X + s.ViewportOrg.X;
        const Int64 y = Int64(Y) - s.WindowOrg.Y + s.ViewportOrg.Y;
        return {int(std::clamp<Int64>(x, INT32_MIN, INT32_MAX)),
                int(std::clamp<Int64>(y, INT32_MIN, INT32_MAX))};
    }
    const QPointF p = LogicalToDevice().map(QPointF(X, Y));
    return {RoundCoordinate(p.x()), RoundCoordinate(p.y())};
}

namespace {

// The page's own scale, or 0 where a world transform turns or shears it;
// text asks for it on every measure, so it is read without a transform.
double PageScale(const TDCState& s, int ViewportExtent, int WindowExtent)
{
    // 0 tells ScaleX and ScaleY to take the full transform. Any world transform other than the
    // identity leads there, even a plain shift.
    if (s.GraphicsMode == GM_ADVANCED && !IsIdentityXform(s.World))
        return 0;
    if (s.MapMode == MM_TEXT || s.WindowExt.cx == 0 || s.WindowExt.cy == 0)
        return 1;
    // The sign is dropped because a scale is a length: MM_LOMETRIC at 96 dpi has -96 / 254
    // vertically, which gives about 0.378.
    return std::abs(double(ViewportExtent) / WindowExtent);
}

} // namespace

double TDeviceContext::ScaleX() const
{
    if (const double page = PageScale(State, State.ViewportExt.cx, State.WindowExt.cx); page != 0)
        return page;
    const QTransform t = LogicalToDevice();
    // The length of the logical vector (1, 0) on the device. A quarter turn at scale 2 has m11 = 0
    // and m12 = 2, and still answers 2.
    return std::hypot(t.m11(), t.m12());
}

double TDeviceContext::ScaleY() const
{
    if (const double page = PageScale(State, State.ViewportExt.cy, State.WindowExt.cy); page != 0)
        return page;
    const QTransform t = LogicalToDevice();
    return std::hypot(t.m21(), t.m22());
}

// ---------------------------------------------------------------------------
// The API

int SetMapMode(HDC DC, int Mode)
{
    // 0 can mean failure because the modes start at MM_TEXT, which is 1.
    if (!DC || Mode < MM_TEXT || Mode > MM_ANISOTROPIC)
        return 0;
    TDCState& s = DC->State;
    const int old = s.MapMode;
    s.MapMode = Mode;
    if (Mode == MM_TEXT) {
        s.WindowExt = {1, 1};
        s.ViewportExt = {1, 1};
    } else if (IsFixedMode(Mode)) {
        const int units = UnitsPerInch(Mode);
        s.WindowExt = {units, units};
        // The negative height makes y grow upwards. In MM_LOENGLISH at 96 dpi, logical (100, 100)
        // lies 96 pixels right of the origin and 96 above it.
        s.ViewportExt = {DC->Info.PixelsPerInchX, -DC->Info.PixelsPerInchY};
    } else {
        // The scalable modes start from the extents in force.
        FixIsotropic(s);
    }
    return old;
}

int GetMapMode(HDC DC)
{
    return DC ? DC->State.MapMode : 0;
}

BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Previous)
{
    if (!DC)
        return FALSE;
    if (Previous)
        *Previous = DC->State.WindowOrg;
    DC->State.WindowOrg = {X, Y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC DC, POINT* Origin)
{
    if (!DC || !Origin)
        return FALSE;
    *Origin = DC->State.WindowOrg;
    return TRUE;
}

BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* Previous)
{
    if (!DC)
        return FALSE;
    // Previous receives the origin from before the shift, since SetWindowOrgEx reads it before
    // storing the new one.
    const TPoint p = DC->State.WindowOrg;
    return SetWindowOrgEx(DC, p.X + DX, p.Y + DY, Previous);
}

BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Previous)
{
    if (!DC)
        return FALSE;
    if (Previous)
        *Previous = DC->State.ViewportOrg;
    DC->State.ViewportOrg = {X, Y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC DC, POINT* Origin)
{
    if (!DC || !Origin)
        return FALSE;
    *Origin = DC->State.ViewportOrg;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Previous)
{
    if (!DC)
        return FALSE;
    const TPoint p = DC->State.ViewportOrg;
    return SetViewportOrgEx(DC, p.X + DX, p.Y + DY, Previous);
}

BOOL SetWindowExtEx(HDC DC, int X, int Y, SIZE* Previous)
{
    if (!DC)
        return FALSE;
    // Previous is filled before the mode and the values are checked, so it holds the current
    // extents even when nothing is changed or FALSE is returned.
    TDCState& s = DC->State;
    if (Previous)
        *Previous = s.WindowExt;
    // Only the two scalable modes take extents; the others keep theirs.
    if (s.MapMode != MM_ISOTROPIC && s.MapMode != MM_ANISOTROPIC)
        return TRUE;
    // Window extents are divisors in the mapping, so zero is refused before anything is stored.
    if (X == 0 || Y == 0)
        return FALSE;
    s.WindowExt = {X, Y};
    FixIsotropic(s);
    return TRUE;
}

BOOL GetWindowExtEx(HDC DC, SIZE* Extent)
{
    if (!DC || !Extent)
        return FALSE;
    *Extent = DC->State.WindowExt;
    return TRUE;
}

BOOL SetViewportExtEx(HDC DC, int X, int Y, SIZE* Previous)
{
    if (!DC)
        return FALSE;
    TDCState& s = DC->State;
    if (Previous)
        *Previous = s.ViewportExt;
    if (s.MapMode != MM_ISOTROPIC && s.MapMode != MM_ANISOTROPIC)
        return TRUE;
    if (X == 0 || Y == 0)
        return FALSE;
    s.ViewportExt = {X, Y};
    // In MM_ISOTROPIC the order of calls matters, because only the viewport is shrunk. Coming from
    // MM_TEXT, window 100 x 50 and then viewport 300 x 200 ends at 300 x 150. The other way round,
    // the viewport is first cut to 200 x 200 and then to 200 x 100.
    FixIsotropic(s);
    return TRUE;
}

BOOL GetViewportExtEx(HDC DC, SIZE* Extent)
{
    if (!DC || !Extent)
        return FALSE;
    *Extent = DC->State.ViewportExt;
    return TRUE;
}

BOOL ScaleViewportExtEx(HDC DC, int XNum, int XDenom, int YNum, int YDenom, SIZE* Previous)
{
    if (!DC || XDenom == 0 || YDenom == 0)
        return FALSE;
    const TSize e = DC->State.ViewportExt;
    // The product is formed in 64 bits and the division truncates towards zero: 3 scaled by 1 / 2
    // gives 1. An extent of 1 scaled so becomes 0, which SetViewportExtEx refuses in the scalable
    // modes.
    return SetViewportExtEx(DC, int(Int64(e.cx) * XNum / XDenom), int(Int64(e.cy) * YNum / YDenom),
                            Previous);
}

BOOL ScaleWindowExtEx(HDC DC, int XNum, int XDenom, int YNum, int YDenom, SIZE* Previous)
{
    if (!DC || XDenom == 0 || YDenom == 0)
        return FALSE;
    const TSize e = DC->State.WindowExt;
    return SetWindowExtEx(DC, int(Int64(e.cx) * XNum / XDenom), int(Int64(e.cy) * YNum / YDenom),
                          Previous);
}

BOOL LPtoDP(HDC DC, POINT* Points, int Count)
{
    // An empty array succeeds, even with a null pointer.
    if (!DC || Count < 0 || (Count > 0 && !Points))
        return FALSE;
    for (int i = 0; i < Count; ++i)
        Points[i] = DC->ToDevicePoint(Points[i].X, Points[i].Y);
    return TRUE;
}

BOOL DPtoLP(HDC DC, POINT* Points, int Count)
{
    if (!DC || Count < 0 || (Count > 0 && !Points))
        return FALSE;
    bool invertible = false;
    // Inverted once for the whole array, and before any point is written, so a failure leaves the
    // points untouched. Rounding means LPtoDP followed by this need not restore a point: at 96 dpi
    // in MM_LOMETRIC, 1 becomes pixel 0 and comes back as 0.
    const QTransform inverse = DC->LogicalToDevice().inverted(&invertible);
    if (!invertible)
        return FALSE;
    for (int i = 0; i < Count; ++i) {
        const QPointF p = inverse.map(QPointF(Points[i].X, Points[i].Y));
        Points[i] = {RoundCoordinate(p.x()), RoundCoordinate(p.y())};
    }
    return TRUE;
}

int SetGraphicsMode(HDC DC, int Mode)
{
    if (!DC || (Mode != GM_COMPATIBLE && Mode != GM_ADVANCED))
        return 0;
    TDCState& s = DC->State;
    // Going back to the compatible mode needs an identity world transform.
    if (Mode == GM_COMPATIBLE && !IsIdentityXform(s.World))
        return 0;
    const int old = s.GraphicsMode;
    s.GraphicsMode = Mode;
    return old;
}

int GetGraphicsMode(HDC DC)
{
    return DC ? DC->State.GraphicsMode : 0;
}

BOOL SetWorldTransform(HDC DC, const XFORM* Transform)
{
    // Together with the check in SetGraphicsMode this keeps a world transform other than the
    // identity confined to GM_ADVANCED.
    if (!DC || !Transform || DC->State.GraphicsMode != GM_ADVANCED)
        return FALSE;
    // A transform that flattens the plane is refused, as DPtoLP could not invert the mapping; the
    // old one stays in force.
    if (!WorldOf(*Transform).isInvertible())
        return FALSE;
    DC->State.World = *Transform;
    return TRUE;
}

BOOL GetWorldTransform(HDC DC, XFORM* Transform)
{
    if (!DC || !Transform)
        return FALSE;
    *Transform = DC->State.World;
    return TRUE;
}

BOOL ModifyWorldTransform(HDC DC, const XFORM* Transform, DWORD Mode)
{
    if (!DC || DC->State.GraphicsMode != GM_ADVANCED)
        return FALSE;
    // Transform is not read for this mode and may be null.
    if (Mode == MWT_IDENTITY) {
        DC->State.World = XFORM();
        return TRUE;
    }
    if (!Transform)
        return FALSE;
    const QTransform current = WorldOf(DC->State.World);
    const QTransform change = WorldOf(*Transform);
    // The order decides whether the change also acts on the current shift. With a current shift of
    // 10 and a change that doubles, MWT_LEFTMULTIPLY maps x to 2x + 10 and MWT_RIGHTMULTIPLY maps
    // it to 2x + 20.
    QTransform result;
    if (Mode == MWT_LEFTMULTIPLY)
        result = change * current; // the change applies first
    else if (Mode == MWT_RIGHTMULTIPLY)
        result = current * change;
    else
        return FALSE;
    if (!result.isInvertible())
        return FALSE;
    // Stored only after every check has passed, and narrowed from double to the floats of XFORM.
    DC->State.World = {float(result.m11()), float(result.m12()), float(result.m21()),
                       float(result.m22()), float(result.dx()),  float(result.dy())};
    return TRUE;
}
