/*
 * Narrows what a device context may draw on by building GDI regions and combining them with the
 * clip in force. Most shapes have their corners or points turned into device units, become a
 * region and pass through CombineClipRegion, which keeps the previous clip for one later undo. A
 * projected box takes a longer path: its eight corners are projected, reduced to their convex
 * outline and clipped as a polygon. The saved region and its flag are shared by all canvases, so
 * an unclip must follow its own clip before another clip starts. The bounding-rectangle helpers at
 * the end touch no clip state.
 */
#include "chart/TeCanvas/Clip.h"

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Geometry.h"

#include <cmath>
#include <cstdint>
#include <vector>

// GetClipRgn copies into an existing region and creates none, so this handle must be valid before
// the first clip. While it is null no clip is saved, and an unclip removes clipping altogether.
HRGN SavedClipRegion = nullptr;
bool HasSavedClip = false;

namespace {

// Saves the clip in force, then combines Region into it and deletes Region.
void CombineClipRegion(HDC DC, HRGN Region, int Mode)
{
    // Without a region neither the clip nor the saved copy changes, so a following unclip still
    // acts on what an earlier call saved.
    if (!Region)
        return;
    // GetClipRgn answers 1 only when a clip was set and copied, 0 when there is none. It has to
    // run before the next call, which changes the clip.
    HasSavedClip = SavedClipRegion && GetClipRgn(DC, SavedClipRegion) == 1;
    ExtSelectClipRgn(DC, Region, Mode);
    // The device context works with its own copy of the region, so the handle can go at once.
    DeleteObject(Region);
}

// The two corners of Rect in device units.
void RectToDevice(HDC DC, const TRect& Rect, TPoint (&Corners)[2])
{
    Corners[0] = Rect.TopLeft();
    Corners[1] = Rect.BottomRight();
    // Clip regions are measured in device units and ignore the mapping mode, so logical corners
    // must be converted first.
    LPtoDP(DC, Corners, 2);
}

// The hull's sort: a quicksort of points and their keys together (Hoare
// partition around the middle key; equal keys may change places).
void SortHullPoints(std::vector<TPoint>& Points, std::vector<float>& Keys, int Low, int High)
{
    int i = Low;
    int j = High;
    // Held by value, because the swaps below may move the middle element. Keys 0.5, -0.5, 0 give
    // middle -0.5: one swap yields -0.5, 0.5, 0 with i = 1 and j = 0, and only 1..2 is left to
    // sort.
    const float middle = Keys[static_cast<std::size_t>((Low + High) / 2)];
    do {
        while (Keys[static_cast<std::size_t>(i)] < middle)
            ++i;
        while (Keys[static_cast<std::size_t>(j)] > middle)
            --j;
        // Equal indexes count too: both then step past each other, which ends the loop.
        if (i <= j) {
            std::swap(Keys[static_cast<std::size_t>(i)], Keys[static_cast<std::size_t>(j)]);
            std::swap(Points[static_cast<std::size_t>(i)], Points[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (Low < j)
        SortHullPoints(Points, Keys, Low, j);
    if (i < High)
        SortHullPoints(Points, Keys, i, High);
}

// The turn at P from Prev to Next in 32-bit arithmetic (wrapping as the
// design's unchecked integers do); negative keeps P on the hull.
Integer HullTurn(const TPoint& Prev, const TPoint& P, const TPoint& Next)
{
    // With y growing downward, Prev (10,10), P (0,10), Next (0,0) gives 10 * -10 - 0 * 0 = -100,
    // so P stays.
    const Int64 value = Int64(Prev.X - P.X) * (Next.Y - P.Y) - Int64(Next.X - P.X) * (Prev.Y - P.Y);
    return static_cast<Integer>(static_cast<std::uint32_t>(value));
}

} // namespace

// ---- Unit-level clipping ------------------------------------------------------------

void ClipCanvas(TCanvas* Canvas, const TRect& Rect)
{
    const HDC dc = Canvas->GetHandle();
    TPoint corners[2];
    RectToDevice(dc, Rect, corners);
    CombineClipRegion(dc, CreateRectRgn(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y),
                      RGN_AND);
}

void UnClipCanvas(TCanvas* Canvas)
{
    // Selecting copies the region, so SavedClipRegion remains ours to reuse for the next save. A
    // null region removes clipping.
    SelectClipRgn(Canvas->GetHandle(), HasSavedClip ? SavedClipRegion : nullptr);
    HasSavedClip = false;
}

void ClipEllipse(TTeeCanvas* Canvas, const TRect& Rect)
{
    Canvas->ClipEllipse(Rect, false);
}

void ClipRoundRectangle(TTeeCanvas* Canvas, const TRect& Rect, Integer RoundSize)
{
    Canvas->ClipRectangle(Rect, RoundSize);
}

// False asks for the intersection, so drawing stays inside the polygon.
void ClipPolygon(TTeeCanvas* Canvas, const TPoint* Points, Integer High, Integer NumPoints)
{
    Canvas->ClipPolygon(Points, High, NumPoints, false);
}

// ---- TTeeCanvas ------------------------------------------------------------------------

void TTeeCanvas::ClipRectangle(const TRect& Rect, Integer Size)
{
    const HDC dc = FCanvas->GetHandle();
    TPoint corners[2];
    RectToDevice(dc, Rect, corners);
    // Size is both the width and the height of the corner ellipse and is passed on as it is; only
    // the corners are converted.
    CombineClipRegion(
        dc, CreateRoundRectRgn(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y, Size, Size),
        RGN_AND);
}

void TTeeCanvas::ClipEllipse(const TRect& Rect, bool Inverted)
{
    const HDC dc = FCanvas->GetHandle();
    if (Inverted) {
        HRGN region = CreateEllipticRgnIndirect(&Rect);
        if (!region)
            return;
        // While the clip covers the whole ellipse, XOR cuts the ellipse out of it, and the same
        // call again puts it back.
        ExtSelectClipRgn(dc, region, RGN_XOR);
        DeleteObject(region);
        return;
    }
    TPoint corners[2];
    RectToDevice(dc, Rect, corners);
    const TRect device{corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
    CombineClipRegion(dc, CreateEllipticRgnIndirect(&device), RGN_AND);
}

void TTeeCanvas::ClipPolygon(const TPoint* Points, Integer, Integer NumPoints, bool Difference)
{
    // Nothing is saved or narrowed for an empty polygon.
    if (NumPoints <= 0)
        return;
    const HDC dc = FCanvas->GetHandle();
    HRGN region = nullptr;
    if (GetMapMode(dc) == MM_TEXT) {
        region = CreatePolygonRgn(Points, NumPoints, ALTERNATE);
    } else {
        // LPtoDP converts in place, so the caller's constant points are copied first.
        std::vector<TPoint> device(Points, Points + NumPoints);
        LPtoDP(dc, device.data(), NumPoints);
        region = CreatePolygonRgn(device.data(), NumPoints, ALTERNATE);
    }
    // RGN_DIFF keeps drawing outside the polygon, RGN_AND inside it.
    CombineClipRegion(dc, region, Difference ? RGN_DIFF : RGN_AND);
}

// Reduces Points in place to their convex outline, with the pivot last. Fewer than three points
// answer false; exactly three are left in their order.
bool TTeeCanvas::ConvexHull(TPointArray& Points)
{
    if (Points.size() == 3)
        return true;
    if (Points.size() < 3)
        return false;

    // The pivot: the top-most point, the right-most of a tie.
    std::size_t pivotIndex = 0;
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const TPoint& p = Points[i];
        const TPoint& best = Points[pivotIndex];
        if (p.Y < best.Y || (p.Y == best.Y && p.X > best.X))
            pivotIndex = i;
    }
    // Copied before the last point overwrites its slot; the pivot takes no part in the sort.
    const TPoint pivot = Points[pivotIndex];
    Points[pivotIndex] = Points.back();
    Points.pop_back();

    std::vector<float> keys(Points.size());
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const float dx = static_cast<float>(pivot.X - Points[i].X);
        const float dy = static_cast<float>(pivot.Y - Points[i].Y);
        const float distance = std::hypot(dx, dy);
        // The key is the cosine of the angle from the leftward direction. No point lies above the
        // pivot, so it rises steadily from right to left: with pivot (10,0), the points (10,10),
        // (0,10), (0,0) get 0, 0.707 and 1. A duplicate of the pivot gets 0 instead of a division
        // by zero.
        keys[i] = distance == 0 ? 0.0f : dx / distance;
    }
    SortHullPoints(Points, keys, 0, static_cast<int>(Points.size()) - 1);

    // Walk the fan, dropping every point where the outline does not turn left
    // (straight on included); the last point turns toward the pivot.
    std::size_t i = 1;
    while (i < Points.size()) {
        // The first point has no predecessor to turn from, so it is kept and the walk resumes at
        // the second.
        if (i == 0) {
            i = 1;
            continue;
        }
        const TPoint& next = i + 1 < Points.size() ? Points[i + 1] : pivot;
        if (HullTurn(Points[i - 1], Points[i], next) < 0) {
            ++i;
        } else {
            Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(i));
            // Removing a point changes the turn at the one before it, so that one is tested again.
            --i;
        }
    }
    Points.push_back(pivot);
    return true;
}

// ---- TTeeCanvas3D -------------------------------------------------------------------------

void TTeeCanvas3D::ClipRectangle(const TRect& Rect)
{
    ClipCanvas(FCanvas, Rect);
}

void TTeeCanvas3D::UnClipRectangle()
{
    UnClipCanvas(FCanvas);
}

void TTeeCanvas3D::ClipCube(const TRect& Rect, Integer MinZ, Integer MaxZ)
{
    if (!FDraw3D) {
        // Flat view: the inset spares the frame lines. Rect 10,20,110,80 becomes 11,21,110,79, and
        // a region leaves out its right and bottom edges.
        ClipRectangle(TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right, Rect.Bottom - 1});
        return;
    }
    const TPoint3D corners[8] = {
        {Rect.Left, Rect.Bottom, MinZ}, {Rect.Left, Rect.Bottom, MaxZ},
        {Rect.Left, Rect.Top, MaxZ},    {Rect.Right, Rect.Top, MaxZ},
        {Rect.Right, Rect.Top, MinZ},   {Rect.Right, Rect.Bottom, MinZ},
        {Rect.Left, Rect.Top, MinZ},    {Rect.Right, Rect.Bottom, MaxZ},
    };
    TPointArray points(8);
    for (std::size_t i = 0; i < 8; ++i)
        Calc3DPoint(points[i], corners[i].X, corners[i].Y, corners[i].Z);
    ConvexHull(points);
    // Counted after the hull, which drops corners hidden inside the outline.
    const Integer count = static_cast<Integer>(points.size());
    ClipPolygon(points.data(), count - 1, count, false);
}

// ---- Rectangles of polygons ------------------------------------------------------------------

TRect RectFromPolygon(const TPoint* Points, Integer, Integer NumPoints)
{
    if (NumPoints <= 0)
        return TRect{};
    TRect result{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    // Left <= Right and Top <= Bottom hold from the first point on, so one point can extend only
    // one side per axis.
    for (Integer i = 1; i < NumPoints; ++i) {
        const TPoint& p = Points[i];
        if (p.X < result.Left)
            result.Left = p.X;
        else if (p.X > result.Right)
            result.Right = p.X;
        if (p.Y < result.Top)
            result.Top = p.Y;
        else if (p.Y > result.Bottom)
            result.Bottom = p.Y;
    }
    // Makes the edges exclusive: points (2,3), (8,3), (5,9) give 2,3,9,10.
    ++result.Right;
    ++result.Bottom;
    return result;
}

TRect RectFromTriangle(const TPoint* Points)
{
    return RectFromPolygon(Points, 2, 3);
}

bool RectangleInRectangle(const TRect& Inner, const TRect& Outer)
{
    // Two opposite corners are enough because both rectangles are upright.
    return PointInRect(Outer, Inner.Left, Inner.Top) &&
           PointInRect(Outer, Inner.Right, Inner.Bottom);
}
