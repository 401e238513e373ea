// Regions (device units) and the clip region of a DC.

#include "platform/graphics/GdiDraw_p.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Region coordinates stay far from the int limits, so widths never overflow.
constexpr int RegionLimit = 1 << 27;

// Limiting each edge to +-2^27 keeps a difference of two edges at or below 2^28, which an int
// holds.
int ClampCoordinate(int V)
{
    return std::clamp(V, -RegionLimit, RegionLimit);
}

// The corners may come in any order: each pair is sorted, then clamped. Right and bottom stay
// exclusive, so 10,0,0,5 becomes a rectangle at 0,0 that is 10 wide and 5 high. Equal edges give
// an empty rectangle.
QRect NormalRect(int Left, int Top, int Right, int Bottom)
{
    const int l = ClampCoordinate(std::min(Left, Right));
    const int r = ClampCoordinate(std::max(Left, Right));
    const int t = ClampCoordinate(std::min(Top, Bottom));
    const int b = ClampCoordinate(std::max(Top, Bottom));
    return QRect(l, t, r - l, b - t);
}

// The handle is the object itself, released to the caller, who owns it from then on. The
// unique_ptr frees it if copying the region throws.
HRGN NewRegion(const QRegion& Region)
{
    auto region = std::make_unique<TGdiRegionObject>();
    region->Region = Region;
    return region.release();
}

// Regions made by scanning a figure keep to this box (larger than any page
// at printer resolution): each row of a scanned region costs memory.
QRect ScanBounds()
{
    constexpr int Limit = 1 << 16;
    return QRect(QPoint(-Limit, -Limit), QPoint(Limit, Limit));
}

// A shape's pixels as a null-pen fill paints them: the pixel-centre box is
// Left..Right-1, so the region is one pixel smaller than the rectangle.
HRGN ShapeRegion(int Left, int Top, int Right, int Bottom, int CornerWidth, int CornerHeight,
                 bool Ellipse)
{
    const QRect r = NormalRect(Left, Top, Right, Bottom);
    // One pixel is taken off the right and bottom, so a shape one pixel wide or high has nothing
    // left. The caller still gets a valid handle to an empty region, not nullptr.
    if (r.width() < 2 || r.height() < 2)
        return NewRegion(QRegion());
    // Pixel centres inside the shape whose pixel area is Left..Right-1.
    const QRectF box(QPointF(r.left() - 0.5, r.top() - 0.5),
                     QPointF(r.right() - 0.5, r.bottom() - 0.5));
    TFigure f;
    f.Closed = true;
    // The outline as a printer page draws it, beside the points.
    QPainterPath outline;
    constexpr double Pi = std::numbers::pi;
    if (Ellipse) {
        // For 0,0,10,10 the box runs from -0.5 to 8.5, so the centre is 4,4 and both radii are
        // 4.5: the shape covers pixels 0 to 8.
        TEllipseFrame e;
        e.Center = box.center();
        e.RadiusX = box.width() / 2;
        e.RadiusY = box.height() / 2;
        e.Rounded = false;
        AddArcPoints(e, 0, 2 * Pi, f.Points);
        // The tolerance changes only after the points for the pixel rows are made, so those keep
        // the frame's default and just the page outline uses PageArcTolerance.
        e.Tolerance = PageArcTolerance;
        AddArcCurve(e, 0, 2 * Pi, outline);
    } else {
        // A corner is never wider than the rectangle. With a width of 10 and a corner of 40, w is
        // 10 and rx is 4.5, half the box's width, so neighbouring arcs meet but do not overlap.
        const double w = std::min<double>(std::abs(CornerWidth), r.width());
        const double h = std::min<double>(std::abs(CornerHeight), r.height());
        const double rx = std::max(0.0, (w - 1) / 2), ry = std::max(0.0, (h - 1) / 2);
        const QPointF centers[4] = {{box.right() - rx, box.top() + ry},
                                    {box.left() + rx, box.top() + ry},
                                    {box.left() + rx, box.bottom() - ry},
                                    {box.right() - rx, box.bottom() - ry}};
        // The centres run top right, top left, bottom left, bottom right, in step with the start
        // angle q * 90 degrees, so the quarter arcs follow one another round a single closed
        // figure. Reordering centers without the angles would make the figure cross itself.
        for (int q = 0; q < 4; ++q) {
            TEllipseFrame corner;
            corner.Center = centers[q];
            corner.RadiusX = rx;
            corner.RadiusY = ry;
            corner.Rounded = false;
            AddArcPoints(corner, q * Pi / 2, Pi / 2, f.Points);
            corner.Tolerance = PageArcTolerance;
            AddArcCurve(corner, q * Pi / 2, Pi / 2, outline);
        }
    }
    outline.closeSubpath();
    const HRGN handle = NewRegion(RegionOfFigures({f}, ALTERNATE));
    if (TGdiRegionObject* region = RegionData(handle)) {
        region->Outline = outline;
        // Records which rows the outline describes. ExtSelectClipRgn compares them with the region
        // and ignores the outline once the region has been changed.
        region->OutlineOf = region->Region;
    }
    return handle;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers shared with paths and drawing

QRegion RegionOfSpans(const std::vector<TSpan>& Spans)
{
    // Spans must come sorted by row and, within a row, from left to right without overlap, because
    // setRects takes the rectangles as they are and expects that order. X1 is exclusive.
    std::vector<QRect> rects;
    std::size_t i = 0;
    while (i < Spans.size()) {
        // One row, then as many following rows with the same spans.
        std::size_t j = i;
        while (j < Spans.size() && Spans[j].Y == Spans[i].Y)
            ++j;
        int height = 1;
        std::size_t k = j;
        while (k < Spans.size()) {
            std::size_t m = k;
            while (m < Spans.size() && Spans[m].Y == Spans[k].Y)
                ++m;
            // A row joins the band only if it directly follows the last one and has as many spans
            // with the same ends. Rows 5 and 6 that both hold 2..6 become one rectangle at row 5,
            // 2 high; a gap at row 6 would start a new band at row 7.
            bool same = Spans[k].Y == Spans[i].Y + height && m - k == j - i;
            for (std::size_t n = 0; same && n < j - i; ++n)
                same = Spans[k + n].X0 == Spans[i + n].X0 && Spans[k + n].X1 == Spans[i + n].X1;
            if (!same)
                break;
            ++height;
            k = m;
        }
        // Only the first row's spans are written out, each as high as the whole band; the matching
        // rows below are covered by height and skipped by i = k.
        for (std::size_t n = i; n < j; ++n)
            rects.emplace_back(Spans[n].X0, Spans[n].Y, Spans[n].X1 - Spans[n].X0, height);
        i = k;
    }
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

int RegionType(const QRegion& Region)
{
    // Emptiness is tested first, since an empty region would otherwise fall through to
    // COMPLEXREGION.
    if (Region.isEmpty())
        return NULLREGION;
    return Region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Fills the figures row by row within ScanBounds, so whatever lies beyond +-65536 is cut off,
// although single points may be given up to +-2^27.
QRegion RegionOfFigures(const TFigures& Figures, int FillMode)
{
    std::vector<TSpan> spans;
    ScanFigures(Figures, FillMode, ScanBounds(), spans);
    return RegionOfSpans(spans);
}

// ---------------------------------------------------------------------------
// Regions

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom)
{
    return NewRegion(QRegion(NormalRect(Left, Top, Right, Bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* Rect)
{
    return Rect ? CreateRectRgn(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int Width, int Height)
{
    // Corners of at most one pixel have no curve, so the figure scan is skipped. The rectangle
    // still loses its last column and row, to agree with ShapeRegion: 0,0,10,10 covers pixels 0 to
    // 8.
    if (std::abs(Width) <= 1 || std::abs(Height) <= 1) {
        const QRect r = NormalRect(Left, Top, Right, Bottom);
        return NewRegion(QRegion(r.adjusted(0, 0, -1, -1)));
    }
    return ShapeRegion(Left, Top, Right, Bottom, Width, Height, false);
}

HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom)
{
    return ShapeRegion(Left, Top, Right, Bottom, 0, 0, true);
}

HRGN CreateEllipticRgnIndirect(const RECT* Rect)
{
    return Rect ? CreateEllipticRgn(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom) : nullptr;
}

HRGN CreatePolyPolygonRgn(const POINT* Points, const INT* Counts, int Polygons, int FillMode)
{
    // The fill mode is checked here for CreatePolygonRgn as well, which passes it on unchecked.
    if (!Points || !Counts || Polygons <= 0 || (FillMode != ALTERNATE && FillMode != WINDING))
        return nullptr;
    TFigures figures;
    // All polygons lie one after another in Points, so p is not reset between them: with counts 3
    // and 4, the second polygon starts at the fourth point.
    const POINT* p = Points;
    for (int k = 0; k < Polygons; ++k) {
        // A negative count fails the whole call. No region object exists yet, so nothing has to be
        // freed.
        if (Counts[k] < 0)
            return nullptr;
        TFigure f;
        f.Closed = true;
        for (int i = 0; i < Counts[k]; ++i, ++p)
            f.Points.emplace_back(ClampCoordinate(p->X), ClampCoordinate(p->Y));
        figures.push_back(std::move(f));
    }
    const HRGN handle = NewRegion(RegionOfFigures(figures, FillMode));
    // The polygons stand for their rows on a printer page, as an ellipse's
    // curve does: a chart clips each slice's gradient rings and each 3D
    // series' pieces to a polygon, and every piece carried its rows again.
    TGdiRegionObject* region = RegionData(handle);
    // An empty region or a single rectangle is already as short as it can be, so only regions of
    // several rectangles get an outline.
    if (region && !region->Region.isEmpty() && region->Region.rectCount() > 1) {
        QPainterPath outline;
        for (const TFigure& f : figures) {
            // Fewer than three points enclose no area and add nothing to the outline.
            if (f.Points.size() < 3)
                continue;
            outline.moveTo(f.Points.front());
            for (std::size_t i = 1; i < f.Points.size(); ++i)
                outline.lineTo(f.Points[i]);
            outline.closeSubpath();
        }
        // The outline must fill by the same rule as the scan, or overlapping polygons would have
        // holes on the page that the rows lack, or the reverse.
        outline.setFillRule(FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        region->Outline = outline;
        region->OutlineOf = region->Region;
    }
    return handle;
}

HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode)
{
    // A count of 0 is accepted and gives an empty region. The address of the parameter serves as a
    // list of one count.
    if (!Points || Count < 0)
        return nullptr;
    return CreatePolyPolygonRgn(Points, &Count, 1, FillMode);
}

// Changes the region in place, so the handle stays the same. An outline from an earlier shape
// stays stored but is used only while the rows equal OutlineOf.
BOOL SetRectRgn(HRGN Region, int Left, int Top, int Right, int Bottom)
{
    TGdiRegionObject* region = RegionData(Region);
    if (!region)
        return FALSE;
    region->Region = QRegion(NormalRect(Left, Top, Right, Bottom));
    return TRUE;
}

// Dest must be an existing region and may also be one of the sources, as each result is complete
// before it is stored. Source2 is not needed for RGN_COPY. Only the rows are combined; the
// sources' outlines are not carried over to Dest.
int CombineRgn(HRGN Dest, HRGN Source1, HRGN Source2, int Mode)
{
    TGdiRegionObject* dest = RegionData(Dest);
    const TGdiRegionObject* a = RegionData(Source1);
    const TGdiRegionObject* b = RegionData(Source2);
    if (!dest || !a || (Mode != RGN_COPY && !b))
        return ERROR;
    switch (Mode) {
    case RGN_AND:
        dest->Region = a->Region & b->Region;
        break;
    case RGN_OR:
        dest->Region = a->Region | b->Region;
        break;
    case RGN_XOR:
        dest->Region = a->Region ^ b->Region;
        break;
    case RGN_DIFF:
        dest->Region = a->Region - b->Region;
        break;
    case RGN_COPY:
        dest->Region = a->Region;
        break;
    default:
        return ERROR;
    }
    return RegionType(dest->Region);
}

int OffsetRgn(HRGN Region, int X, int Y)
{
    TGdiRegionObject* region = RegionData(Region);
    if (!region)
        return ERROR;
    const QRect box = region->Region.boundingRect();
    // The sums are made in 64 bits because an int could overflow before the comparison. A move
    // that would take any edge past 2^27 is refused and leaves the region where it was. An empty
    // region has no edges to check.
    if (!box.isEmpty() && (std::abs(Int64(box.left()) + X) > RegionLimit ||
                           std::abs(Int64(box.right()) + X) > RegionLimit ||
                           std::abs(Int64(box.top()) + Y) > RegionLimit ||
                           std::abs(Int64(box.bottom()) + Y) > RegionLimit))
        return ERROR;
    // The stored outline does not move along, so the rows no longer match OutlineOf and a later
    // selection goes by the rows alone.
    region->Region.translate(X, Y);
    return RegionType(region->Region);
}

BOOL PtInRegion(HRGN Region, int X, int Y)
{
    const TGdiRegionObject* region = RegionData(Region);
    return region && region->Region.contains(QPoint(X, Y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN Region, const RECT* Rect)
{
    const TGdiRegionObject* region = RegionData(Region);
    if (!region || !Rect)
        return FALSE;
    const QRect r = NormalRect(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
    // One shared pixel is enough; the rectangle need not lie inside the region.
    return !r.isEmpty() && region->Region.intersects(r) ? TRUE : FALSE;
}

int GetRgnBox(HRGN Region, RECT* Box)
{
    const TGdiRegionObject* region = RegionData(Region);
    if (!region || !Box)
        return ERROR;
    // QRect's right and bottom name the last pixel inside, so one is added for the exclusive edges
    // of a RECT: columns 0 to 9 give Right 10. An empty region gives a rectangle of zeros.
    const QRect r = region->Region.boundingRect();
    *Box = r.isEmpty() ? TRect{} : TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return RegionType(region->Region);
}

BOOL EqualRgn(HRGN A, HRGN B)
{
    const TGdiRegionObject* a = RegionData(A);
    const TGdiRegionObject* b = RegionData(B);
    if (!a || !b)
        return ERROR;
    // The exclusive-or keeps the pixels found in just one of the regions, so an empty result means
    // both cover the same pixels.
    return (a->Region ^ b->Region).isEmpty() ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Clipping

const TDCState::TClipOutline* ClipOutline(const TDeviceContext* DC)
{
    // Gives the outline only while the clip is still the region it was made for; after any other
    // change to the clip it answers nullptr and the rows count. The pointer leads into the DC's
    // state and does not outlast a new State.ClipOutline.
    const auto& outline = DC->State.ClipOutline;
    return outline && DC->State.Clip && outline->Of == *DC->State.Clip ? &*outline : nullptr;
}

namespace {

QRegion WholeDevice(const TDeviceContext* DC)
{
    return QRegion(QRect(QPoint(0, 0), DC->SurfaceSize()));
}

int ClipResult(const TDeviceContext* DC)
{
    // Asks for the effective clip instead of State.Clip, which may be unset.
    return RegionType(DC->EffectiveClip());
}

// Combines a device region with the DC's clip. Outline, when given, is the
// exact outline of the region's pixels; the clip keeps it while it is that
// region cut to a rectangle.
int CombineClip(TDeviceContext* DC, const QRegion& Region, int Mode,
                const QPainterPath* Outline = nullptr)
{
    // Without a clip the whole surface stands in for it, so RGN_DIFF on an unclipped DC leaves the
    // surface less the region. This is a copy, still needed after State.Clip is overwritten.
    const QRegion current = DC->State.Clip ? *DC->State.Clip : WholeDevice(DC);
    // Has to be fetched before State.Clip changes, because ClipOutline compares the two and would
    // answer nullptr afterwards.
    const TDCState::TClipOutline* kept = ClipOutline(DC);
    std::optional<TDCState::TClipOutline> outline;
    switch (Mode) {
    case RGN_AND:
        DC->State.Clip = current & Region;
        // Three cases keep an outline. A shape cut by a rectangular clip keeps its full curve,
        // with the clip's rectangle as Box; two outlined shapes intersect their curves and boxes;
        // an outlined clip cut by a plain rectangle keeps its curve and only narrows Box. Any
        // other intersection falls back to rows.
        if (Outline && current.rectCount() == 1)
            outline = TDCState::TClipOutline{*Outline, current.boundingRect(), {}};
        else if (Outline && kept)
            // A 3D area's piece inside its room: each band of the piece's
            // gradient carried the clip's rows to the page.
            outline = TDCState::TClipOutline{
                kept->Outline.intersected(*Outline), kept->Box & Region.boundingRect(), {}};
        else if (kept && !Outline && Region.rectCount() == 1)
            outline = TDCState::TClipOutline{kept->Outline, kept->Box & Region.boundingRect(), {}};
        break;
    case RGN_OR:
        DC->State.Clip = current | Region;
        break;
    case RGN_XOR:
        DC->State.Clip = current ^ Region;
        break;
    case RGN_DIFF:
        DC->State.Clip = current - Region;
        break;
    case RGN_COPY:
        DC->State.Clip = Region;
        if (Outline)
            outline = TDCState::TClipOutline{*Outline, Region.boundingRect(), {}};
        break;
    default:
        return ERROR;
    }
    // Of takes the new clip, so this must follow the switch; with the old rows ClipOutline would
    // reject the outline at once.
    if (outline)
        outline->Of = *DC->State.Clip;
    // For the modes that set no outline this clears the old one. It also comes last because kept
    // points into the value being replaced.
    DC->State.ClipOutline = std::move(outline);
    return ClipResult(DC);
}

} // namespace

int SelectClipRgn(HDC DC, HRGN Region)
{
    return ExtSelectClipRgn(DC, Region, RGN_COPY);
}

int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode)
{
    if (!DC)
        return ERROR;
    // No region means no clip at all, which makes sense only for RGN_COPY; the other modes need
    // something to combine with.
    if (!Region) {
        if (Mode != RGN_COPY)
            return ERROR;
        DC->State.Clip.reset();
        DC->State.ClipOutline.reset();
        return ClipResult(DC);
    }
    const TGdiRegionObject* region = RegionData(Region);
    if (!region)
        return ERROR;
    // An outline counts only while the region still has the rows it was made from, so a region
    // altered by CombineRgn, OffsetRgn or SetRectRgn is selected by its rows.
    const bool outlined = !region->Outline.isEmpty() && region->Region == region->OutlineOf;
    return CombineClip(DC, region->Region, Mode, outlined ? &region->Outline : nullptr);
}

int GetClipRgn(HDC DC, HRGN Region)
{
    TGdiRegionObject* region = RegionData(Region);
    if (!DC || !region)
        return -1;
    // Without a clip the answer is 0 and the caller's region is left untouched.
    if (!DC->State.Clip)
        return 0;
    region->Region = *DC->State.Clip;
    // The outline goes with the rows, so a clip saved and selected again
    // still reaches a printer page as its outline (within the rows' box,
    // which is the rectangle that cut it).
    const TDCState::TClipOutline* outline = ClipOutline(DC);
    region->Outline = outline ? outline->Outline : QPainterPath();
    // Taken from the rows just copied, so ExtSelectClipRgn finds them equal. Without an outline
    // both fields are emptied, which drops whatever the region held before.
    region->OutlineOf = outline ? region->Region : QRegion();
    return 1;
}

int GetClipBox(HDC DC, RECT* Rect)
{
    if (!DC || !Rect)
        return ERROR;
    const QRegion clip = DC->EffectiveClip();
    const QRect box = clip.boundingRect();
    if (box.isEmpty()) {
        *Rect = TRect{};
        return NULLREGION;
    }
    // The exclusive edges are formed in device pixels, before the conversion; adding 1 afterwards
    // would add a logical unit, which may be many pixels.
    TPoint corners[2] = {{box.left(), box.top()}, {box.right() + 1, box.bottom() + 1}};
    // The mapping can flip an axis, so the corners may come back in reverse order and are sorted
    // when stored in Rect.
    DPtoLP(DC, corners, 2);
    *Rect = {std::min(corners[0].X, corners[1].X), std::min(corners[0].Y, corners[1].Y),
             std::max(corners[0].X, corners[1].X), std::max(corners[0].Y, corners[1].Y)};
    return RegionType(clip);
}

int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (!DC)
        return ERROR;
    // A transform that does not keep the axes turns the rectangle into a slanted shape, and the
    // clip then takes the upright box around it. The 1 is subtracted because QRect's two-point
    // form includes its second corner.
    const QRect r = KeepsAxes(DC) ? DeviceRect(DC, Left, Top, Right, Bottom)
                                  : DC->LogicalToDevice().mapRect(
                                        QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)));
    return CombineClip(DC, QRegion(r), RGN_AND);
}

int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom)
{
    if (!DC)
        return ERROR;
    const QRect r = DeviceRect(DC, Left, Top, Right, Bottom);
    // RGN_DIFF keeps no outline, so after this call an outlined clip goes by its rows.
    return CombineClip(DC, QRegion(r), RGN_DIFF);
}

int OffsetClipRgn(HDC DC, int X, int Y)
{
    if (!DC)
        return ERROR;
    if (DC->State.Clip) {
        const QTransform m = DC->LogicalToDevice();
        // Subtracting the mapped origin leaves the pure distance, free of any shift in the
        // mapping. At two pixels per unit with the origin at 100, an X of 5 gives 110 - 100 = 10
        // pixels.
        const QPointF d = m.map(QPointF(X, Y)) - m.map(QPointF(0, 0));
        const QPoint by(int(std::lround(d.x())), int(std::lround(d.y())));
        // Asked before the clip moves, since afterwards the rows differ from Of and the answer
        // would be no.
        const bool outlined = ClipOutline(DC) != nullptr;
        DC->State.Clip->translate(by);
        if (outlined) {
            TDCState::TClipOutline& outline = *DC->State.ClipOutline;
            outline.Outline.translate(by);
            outline.Box.translate(by);
            // Outline, Box and Of move by the same whole pixels as the clip; leaving Of behind
            // would switch the outline off.
            outline.Of = *DC->State.Clip;
        }
    }
    return ClipResult(DC);
}

BOOL PtVisible(HDC DC, int X, int Y)
{
    if (!DC)
        return FALSE;
    const TPoint p = DC->ToDevicePoint(X, Y);
    return DC->EffectiveClip().contains(QPoint(p.X, p.Y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC DC, const RECT* Rect)
{
    if (!DC || !Rect)
        return FALSE;
    const QRect r = DeviceRect(DC, Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
    // True if any pixel of the rectangle may be painted, not only when all of it lies inside the
    // clip.
    return !r.isEmpty() && DC->EffectiveClip().intersects(r) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Rectangles

BOOL SetRect(RECT* Rect, int Left, int Top, int Right, int Bottom)
{
    if (!Rect)
        return FALSE;
    *Rect = {Left, Top, Right, Bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* Rect)
{
    return SetRect(Rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* Dest, const RECT* Source)
{
    if (!Dest || !Source)
        return FALSE;
    *Dest = *Source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* Rect)
{
    // A missing rectangle counts as empty, and so does one whose edges are reversed.
    return !Rect || Rect->Right <= Rect->Left || Rect->Bottom <= Rect->Top ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* A, const RECT* B)
{
    return A && B && *A == *B ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* Rect, POINT P)
{
    // Left and top belong to the rectangle, right and bottom do not: 0..10 holds 9 but not 10.
    return Rect && P.X >= Rect->Left && P.X < Rect->Right && P.Y >= Rect->Top && P.Y < Rect->Bottom
               ? TRUE
               : FALSE;
}

BOOL OffsetRect(RECT* Rect, int DX, int DY)
{
    if (!Rect)
        return FALSE;
    Rect->Left += DX;
    Rect->Right += DX;
    Rect->Top += DY;
    Rect->Bottom += DY;
    return TRUE;
}

BOOL InflateRect(RECT* Rect, int DX, int DY)
{
    if (!Rect)
        return FALSE;
    // Negative amounts shrink the rectangle and may push its edges past each other: 0,0,4,4 by -3
    // becomes 3,3,1,1, which IsRectEmpty reports as empty.
    Rect->Left -= DX;
    Rect->Right += DX;
    Rect->Top -= DY;
    Rect->Bottom += DY;
    return TRUE;
}

BOOL IntersectRect(RECT* Dest, const RECT* A, const RECT* B)
{
    if (!Dest || !A || !B)
        return FALSE;
    // Built in a local first, so Dest may be the same record as A or B. Rectangles that only
    // touch, such as 0..10 and 10..20, give Left = Right = 10 and count as apart.
    const TRect r{std::max(A->Left, B->Left), std::max(A->Top, B->Top),
                  std::min(A->Right, B->Right), std::min(A->Bottom, B->Bottom)};
    if (IsRectEmpty(&r) || IsRectEmpty(A) || IsRectEmpty(B)) {
        *Dest = TRect{};
        return FALSE;
    }
    *Dest = r;
    return TRUE;
}

BOOL UnionRect(RECT* Dest, const RECT* A, const RECT* B)
{
    if (!Dest || !A || !B)
        return FALSE;
    // An empty rectangle takes no part in the union; otherwise its position alone would stretch
    // the result.
    const bool emptyA = IsRectEmpty(A), emptyB = IsRectEmpty(B);
    if (emptyA && emptyB) {
        *Dest = TRect{};
        return FALSE;
    }
    if (emptyA) {
        *Dest = *B;
        return TRUE;
    }
    if (emptyB) {
        *Dest = *A;
        return TRUE;
    }
    *Dest = {std::min(A->Left, B->Left), std::min(A->Top, B->Top), std::max(A->Right, B->Right),
             std::max(A->Bottom, B->Bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* Dest, const RECT* A, const RECT* B)
{
    if (!Dest || !A || !B)
        return FALSE;
    // Only when B takes a whole side off A does the result stay a rectangle.
    TRect r = *A;
    TRect i;
    if (IntersectRect(&i, A, B)) {
        // B spans A's full height, so a left or right strip can go: 0,0,10,10 less 6,0,20,10
        // overlaps in 6,0,10,10 and leaves 0,0,6,10. If B only cuts a corner or a strip from the
        // middle, A stays whole.
        if (i.Top == r.Top && i.Bottom == r.Bottom) {
            if (i.Left == r.Left)
                r.Left = i.Right;
            else if (i.Right == r.Right)
                r.Right = i.Left;
        } else if (i.Left == r.Left && i.Right == r.Right) {
            if (i.Top == r.Top)
                r.Top = i.Bottom;
            else if (i.Bottom == r.Bottom)
                r.Bottom = i.Top;
        }
    }
    // When B covers A entirely, the first branch moves Left onto Right, and the result is reported
    // as empty here.
    if (IsRectEmpty(&r)) {
        *Dest = TRect{};
        return FALSE;
    }
    *Dest = r;
    return TRUE;
}
