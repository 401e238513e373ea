// Drawing on a printer page as paths (see GdiVector_p.h).
//
// The raster code puts pixel centres on integer device coordinates; the
// page's painter puts pixel corners there. Paths are shifted by half a
// pixel, so that a fill covers the pixels whose centres it covers on a
// bitmap and a one-pixel pen runs along the pixels it would set.

#include "platform/graphics/GdiVector_p.h"

#include <QHashFunctions>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

bool GVectorPrinting = true;

namespace {

// What drawing with the selected pen (or a null pen) needs on the page;
// nullopt when the pen takes the image path.
std::optional<QPen> VectorPen(const TDeviceContext* DC, const TPenInfo& Info, int Rop2)
{
    if (Info.Null)
        return QPen(Qt::NoPen);
    const TGdiPenObject* pen = DC->State.Pen;
    if (pen && pen->BrushStyle != BS_SOLID)
        return std::nullopt;
    QPen out(ToQColor(ColorRefOf(ApplyRop2(Rop2, Info.Rgb, 0))));
    if (Info.Cosmetic) {
        // One device pixel; GDI leaves a line's last pixel, so no caps.
        out.setWidthF(1);
        out.setCapStyle(Qt::FlatCap);
        out.setJoinStyle(Qt::MiterJoin);
        if (!Info.CosmeticPattern.empty()) {
            QList<qreal> pattern;
            for (const int length : Info.CosmeticPattern)
                pattern.push_back(qreal(std::max(1, length)));
            if (pattern.size() % 2 != 0)
                pattern.push_back(pattern.back());
            out.setDashPattern(pattern);
        }
        return out;
    }
    out.setWidthF(Info.Width);
    out.setCapStyle(Info.Cap);
    out.setJoinStyle(Info.Join);
    if (!Info.DashPattern.empty()) {
        QList<qreal> pattern(Info.DashPattern.begin(), Info.DashPattern.end());
        if (pattern.size() % 2 != 0)
            pattern.push_back(pattern.back());
        out.setDashPattern(pattern);
    }
    return out;
}

// The figures as the page draws them, an arc as the exact curve where the
// figure has it. A fill closes every figure of two points or more, as the
// scan converter does; an outline closes the closed ones.
QPainterPath PagePath(const TFigures& Figures, bool Fill)
{
    QPainterPath path;
    for (const TFigure& f : Figures) {
        if (f.Points.empty() || (Fill && f.Points.size() < 2))
            continue;
        if (!f.Exact.isEmpty()) {
            path.addPath(f.Exact);
        } else {
            path.moveTo(f.Points.front());
            for (std::size_t i = 1; i < f.Points.size(); ++i)
                path.lineTo(f.Points[i]);
        }
        if (Fill || f.Closed)
            path.closeSubpath();
    }
    return path;
}

// Whether every pixel a fill of the figures paints lies in the clip: their
// spans walked along the clip's bands (both sorted by row, then x), with no
// region built.
bool FillInside(const TFigures& Figures, int FillMode, const QRegion& Clip)
{
    // The fill's pixels lie within the points' bounds.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const TFigure& f : Figures)
        for (const QPointF& p : f.Points) {
            left = std::min(left, p.x());
            top = std::min(top, p.y());
            right = std::max(right, p.x());
            bottom = std::max(bottom, p.y());
        }
    if (left > right)
        return true;
    // Region shapes stop at 65,536 pixels.
    const auto near = [](double V) { return int(std::clamp(V, -65537.0, 65537.0)); };
    const QRect bounds(QPoint(near(std::floor(left)) - 1, near(std::floor(top)) - 1),
                       QPoint(near(std::ceil(right)) + 1, near(std::ceil(bottom)) + 1));
    std::vector<TSpan> spans;
    ScanFigures(Figures, FillMode, bounds, spans);
    const QRect* band = Clip.begin();
    const QRect* const end = Clip.end();
    for (const TSpan& s : spans) {
        while (band != end && band->bottom() < s.Y)
            ++band;
        if (band == end || band->top() > s.Y)
            return false;
        // The band's rectangle holding the span's last pixel must hold its first.
        const QRect* r = band;
        while (r != end && r->top() == band->top() && r->right() < s.X1 - 1)
            ++r;
        if (r == end || r->top() != band->top() || r->left() > s.X0)
            return false;
    }
    return true;
}

const QPointF PixelCentre(0.5, 0.5);

// Whether a printer page's clip is an elliptic, round or polygon region cut
// to a rectangle (a pie's shadow, a slice's gradient, a 3D series' room), so
// that the page clips to the outline instead of carrying the region's rows; then its outline and that rectangle (device
// units) where asked for.
bool ShapedClip(const TDeviceContext* DC, QPainterPath* Outline = nullptr, QRect* Box = nullptr)
{
    if (DC->Info.Technology != DT_RASPRINTER || DC->Visible.rectCount() > 1)
        return false;
    const TDCState::TClipOutline* clip = ClipOutline(DC);
    if (!clip)
        return false;
    if (Box) {
        // The effective clip: the surface, the visible part and the clip.
        *Box = clip->Box & QRect(QPoint(0, 0), DC->SurfaceSize());
        if (!DC->Visible.isEmpty())
            *Box &= DC->Visible.boundingRect();
    }
    if (Outline)
        *Outline = clip->Outline;
    return true;
}

// Whether Clip holds every pixel whose centre lies within Bounds (page
// units: pixel corners on integers). The clip's rows decide, as on a bitmap,
// whatever the rule of the outline it came from: the page left a winding
// polygon's clip out for a figure across its notch, which the outline's own
// containment test had let through.
bool ClipHolds(const QRegion& Clip, const QRectF& Bounds)
{
    const auto pixel = [](double V) { return int(std::clamp(V, -1e9, 1e9)); };
    const int left = pixel(std::ceil(Bounds.left() - 0.5));
    const int right = pixel(std::floor(Bounds.right() - 0.5));
    const int top = pixel(std::ceil(Bounds.top() - 0.5));
    const int bottom = pixel(std::floor(Bounds.bottom() - 0.5));
    if (left > right || top > bottom)
        return true;
    // The region's rectangles come in bands of rows, each band's by x.
    const QRect* r = std::partition_point(Clip.begin(), Clip.end(),
                                          [top](const QRect& R) { return R.bottom() < top; });
    int row = top;
    while (row <= bottom) {
        if (r == Clip.end() || r->top() > row)
            return false;
        const int bandTop = r->top(), bandBottom = r->bottom();
        int x = left;
        for (; r != Clip.end() && r->top() == bandTop; ++r)
            if (r->left() <= x && r->right() >= x)
                x = r->right() + 1;
        if (x <= right)
            return false;
        row = bandBottom + 1;
    }
    return true;
}

// Save, shift into the page's device units and clip, for one primitive. The
// clip is left out when the clip's rows hold the drawing's bounds (most
// chart and grid primitives, most of a 3D series inside its room) or the
// caller knows the drawing lies inside the clip: a clip path per primitive
// only fattens the page. An elliptic or polygon clip goes as its outline.
// On a printer page a clip stays open for the figures after it, on the
// DC's own painter (see TDeviceContext::OpenPageClip).
class TVectorPainter {
public:
    TVectorPainter(TDeviceContext* DC, const QRegion& Clip, const QRectF& Bounds, QPointF Shift,
                   bool Inside = false)
        : FPainter(DC->ExternalPainter)
    {
        const bool inside = Inside || ClipHolds(Clip, Bounds);
        TDeviceContext::TOpenPageClip& kept = DC->OpenPageClip;
        // A state opened for drawings inside the clip sets no clip; one
        // reaching out needs it set.
        const bool open =
            kept.Open && kept.Origin == DC->Origin && kept.Clip == Clip && (kept.Clipped || inside);
        if (!open) {
            ClosePageClip(DC);
            if (DC->Info.Technology == DT_RASPRINTER) {
                FPainter->save();
                FPainter->translate(DC->Origin);
                if (!inside)
                    SetPageClip(DC, Clip);
                kept = {true, !inside, Clip, DC->Origin};
            }
        }
        // Under a clip left open a drawing that moves nothing keeps no state
        // of its own: the page wrote its whole state again for each of a
        // gradient's bands, and closing the clip takes what it set off.
        FSaved = !kept.Open || !Shift.isNull();
        if (FSaved)
            FPainter->save();
        if (!kept.Open) {
            FPainter->translate(DC->Origin);
            if (!inside)
                SetPageClip(DC, Clip);
        }
        if (!Shift.isNull())
            FPainter->translate(Shift);
        FPainter->setRenderHint(QPainter::Antialiasing, false);
    }
    ~TVectorPainter()
    {
        if (FSaved)
            FPainter->restore();
    }
    TVectorPainter(const TVectorPainter&) = delete;
    TVectorPainter& operator=(const TVectorPainter&) = delete;

    QPainter* operator->() { return FPainter; }

    // Fills R in Colour, the pen and brush left on the painter (a fill
    // through QPainter::fillRect sets and restores both, and the page
    // writes them again each time).
    void FillRect(const QRect& R, const QColor& Colour)
    {
        FPainter->setPen(Qt::NoPen);
        FPainter->setBrush(Colour);
        FPainter->drawRect(R);
    }

private:
    // The clip as the page takes it: an outlined shape within its rectangle,
    // else the region's rows.
    void SetPageClip(const TDeviceContext* DC, const QRegion& Clip)
    {
        QPainterPath outline;
        QRect box;
        if (Clip.rectCount() > 1 && ShapedClip(DC, &outline, &box)) {
            FPainter->setClipRect(box, Qt::IntersectClip);
            FPainter->setClipPath(outline.translated(PixelCentre), Qt::IntersectClip);
        } else {
            FPainter->setClipRegion(Clip, Qt::IntersectClip);
        }
    }

    QPainter* FPainter;
    bool FSaved = true;
};

} // namespace

void ClosePageClip(TDeviceContext* DC)
{
    if (!DC || !DC->OpenPageClip.Open)
        return;
    DC->OpenPageClip = {};
    DC->ExternalPainter->restore();
}

bool IsVectorDevice(const TDeviceContext* DC)
{
    return GVectorPrinting && DC && DC->Kind == TDeviceContext::TKind::Device &&
           DC->ExternalPainter && !DC->Image &&
           (DC->Info.Technology == DT_RASPRINTER || DC->Info.Technology == DT_METAFILE);
}

bool VectorFigures(TDeviceContext* DC, const TFigures& Figures, bool Fill, int FillMode)
{
    if (!IsVectorDevice(DC))
        return false;
    const int rop = DC->State.Rop2;
    if (RopReadsDest(rop) || rop == R2_NOP)
        return false;
    const TPenInfo info = PenInfo(DC);
    const std::optional<TPaintSource> brush =
        Fill ? BrushSource(DC, DC->State.Brush) : std::nullopt;
    if (brush && !brush->Solid)
        return false;
    const std::optional<QPen> pen = VectorPen(DC, info, rop);
    if (!pen)
        return false;
    if (info.Null && !brush)
        return true;

    const QRegion clip = DC->EffectiveClip();
    if (clip.isEmpty())
        return true;
    const QPainterPath outline = PagePath(Figures, false);
    const double reach = info.Null ? 1 : std::max(1.0, info.Cosmetic ? 1.0 : info.Width) + 1;
    const QRectF bounds = outline.controlPointRect()
                              .translated(PixelCentre)
                              .adjusted(-reach, -reach, reach, reach);
    // A fill without an outline whose pixels all lie in a clip of many
    // rectangles goes unclipped: the rings of a gradient in an elliptic clip
    // each carried the ellipse's thousands of rows onto the page. A clip the
    // page takes as its curve costs less than the check.
    const bool inside = info.Null && clip.rectCount() > 1 && !ShapedClip(DC) &&
                        FillInside(Figures, FillMode, clip);
    TVectorPainter painter(DC, clip, bounds, PixelCentre, inside);
    if (brush) {
        const QColor colour = ToQColor(ColorRefOf(ApplyRop2(rop, brush->Rgb, 0)));
        QPainterPath area = PagePath(Figures, true);
        area.setFillRule(FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        painter->fillPath(area, colour);
    }
    if (!info.Null) {
        if (info.Cosmetic && !info.CosmeticPattern.empty() && DC->State.BkMode == OPAQUE) {
            // The gaps of a styled pen take the background colour.
            QPen gaps = *pen;
            gaps.setStyle(Qt::SolidLine);
            gaps.setColor(ToQColor(DC->State.BkColor));
            painter->strokePath(outline, gaps);
        }
        painter->strokePath(outline, *pen);
        if (info.Cosmetic && info.CosmeticPattern.empty() &&
            DC->Info.Technology == DT_METAFILE) {
            // A recording played smaller keeps a solid one-pixel line one
            // solid device pixel, as GDI draws it (Qt fades a pen thinner
            // than a pixel); played larger, the line widens as before.
            QPen hair = *pen;
            hair.setCosmetic(true);
            painter->strokePath(outline, hair);
        }
    }
    DC->MarkDrawn(bounds.toAlignedRect() & clip.boundingRect());
    return true;
}

bool VectorGradientRects(TDeviceContext* DC, const TRIVERTEX* Vertices, ULONG VertexCount,
                         const GRADIENT_RECT* Rects, ULONG RectCount, bool Horizontal)
{
    if (!IsVectorDevice(DC) || DC->Info.Technology != DT_RASPRINTER || !KeepsAxes(DC))
        return false;
    for (ULONG m = 0; m < RectCount; ++m)
        if (Rects[m].UpperLeft >= VertexCount || Rects[m].LowerRight >= VertexCount)
            return false;
    const QRegion clip = DC->EffectiveClip();
    QRect box = clip.boundingRect();
    if (clip.rectCount() > 1)
        ShapedClip(DC, nullptr, &box);
    const auto colour = [](const TRIVERTEX& V) {
        return QColor::fromRgbF(float(V.Red) / 0xFF00, float(V.Green) / 0xFF00,
                                float(V.Blue) / 0xFF00);
    };
    for (ULONG m = 0; m < RectCount; ++m) {
        const TRIVERTEX& a = Vertices[Rects[m].UpperLeft];
        const TRIVERTEX& b = Vertices[Rects[m].LowerRight];
        const QRect whole = DeviceRect(DC, a.x, a.y, b.x, b.y);
        const QRect r = whole & box;
        if (r.isEmpty() || !clip.intersects(r))
            continue;
        // The colours run from the first vertex's side to the second's,
        // edge to edge of the whole rectangle (pixel corners on integers).
        const bool reversed = Horizontal ? a.x > b.x : a.y > b.y;
        QLinearGradient gradient = Horizontal
                                       ? QLinearGradient(whole.left(), 0, whole.right() + 1, 0)
                                       : QLinearGradient(0, whole.top(), 0, whole.bottom() + 1);
        gradient.setColorAt(0, colour(reversed ? b : a));
        gradient.setColorAt(1, colour(reversed ? a : b));
        TVectorPainter painter(DC, clip, r, QPointF());
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawRect(r);
        DC->MarkDrawn(r);
    }
    return true;
}

namespace {

// The most pixels of a picture the page holds as it is and shares, and of
// all the pictures a DC keeps for sharing.
constexpr qsizetype SmallPicturePixels = 16'384;
constexpr qsizetype KeptPicturePixels = 4 * 1024 * 1024;

// Picture, or the image of the same pixels the DC put on its page before.
// The page writes an image it was given before (the same image, not only the
// same pixels) once; a printed area's pieces each drew their gradient's
// strip of bands anew, some 500 strips of different lengths and colours on
// a 3D page.
QImage PagePicture(TDeviceContext* DC, const QImage& Picture)
{
    const qsizetype pixels = Picture.width() * qsizetype(Picture.height());
    if (pixels > SmallPicturePixels)
        return Picture;
    const std::size_t key =
        qHashMulti(0, Picture.width(), Picture.height(), int(Picture.format()),
                   qHashBits(Picture.constBits(), std::size_t(Picture.sizeInBytes())));
    auto& kept = DC->PagePictures;
    for (auto [at, end] = kept.equal_range(key); at != end; ++at)
        if (at->second == Picture)
            return at->second;
    if (DC->PagePicturePixels + pixels > KeptPicturePixels) {
        kept.clear();
        DC->PagePicturePixels = 0;
    }
    kept.emplace(key, Picture);
    DC->PagePicturePixels += pixels;
    return Picture;
}

// The runs of rows (Rows) or of columns of Rect that Clip holds whole, in
// order; each a first and last row or column.
std::vector<std::pair<int, int>> HeldRuns(const QRegion& Clip, const QRect& Rect, bool Rows)
{
    std::vector<std::pair<int, int>> runs;
    const auto add = [&](int First, int Last) {
        if (!runs.empty() && runs.back().second + 1 == First)
            runs.back().second = Last;
        else
            runs.emplace_back(First, Last);
    };
    // Columns held: those every row's band covers, starting from all.
    std::vector<std::pair<int, int>> columns{{Rect.left(), Rect.right()}};
    int row = Rect.top();
    for (const QRect* r = Clip.begin(); r != Clip.end();) {
        const QRect* band = r;
        std::vector<std::pair<int, int>> covered;
        for (; r != Clip.end() && r->top() == band->top(); ++r)
            if (!covered.empty() && covered.back().second + 1 == r->left())
                covered.back().second = r->right();
            else
                covered.emplace_back(r->left(), r->right());
        if (band->bottom() < Rect.top() || band->top() > Rect.bottom())
            continue;
        if (band->top() > row)
            columns.clear(); // rows no band covers
        row = band->bottom() + 1;
        const bool whole = std::any_of(covered.begin(), covered.end(), [&](const auto& C) {
            return C.first <= Rect.left() && C.second >= Rect.right();
        });
        if (Rows && whole)
            add(std::max(band->top(), Rect.top()), std::min(band->bottom(), Rect.bottom()));
        std::vector<std::pair<int, int>> kept;
        for (const auto& [from, to] : columns)
            for (const auto& [left, right] : covered)
                if (std::max(from, left) <= std::min(to, right))
                    kept.emplace_back(std::max(from, left), std::min(to, right));
        columns = std::move(kept);
    }
    if (Rows)
        return runs;
    if (row <= Rect.bottom())
        return {}; // rows below the last band
    return columns;
}

} // namespace

bool VectorPicture(TDeviceContext* DC, const QRect& DeviceRect, const QImage& Picture)
{
    if (!IsVectorDevice(DC))
        return false;
    const QRegion clip = DC->EffectiveClip();
    if (clip.isEmpty() || DeviceRect.isEmpty())
        return true;
    QRect box = clip.boundingRect();
    const bool shaped = clip.rectCount() > 1 && ShapedClip(DC, nullptr, &box);
    const QRect shown = DeviceRect & box;
    if (shown.isEmpty())
        return true;
    const QImage picture = PagePicture(DC, Picture);
    const bool small = Picture.width() * qsizetype(Picture.height()) <= SmallPicturePixels;
    // Part of the picture, through the clip's outline (Outlined) or, where
    // the clip holds the part whole, with its own straight edges.
    const auto draw = [&](const QRect& Part, bool Outlined) {
        if (!Outlined && DC->OpenPageClip.Open && DC->OpenPageClip.Clipped)
            ClosePageClip(DC);
        TVectorPainter painter(DC, clip, QRectF(Part), QPointF(), !Outlined);
        const bool cut = Part != DeviceRect;
        if (cut) {
            painter->save();
            painter->setClipRect(Part, Qt::IntersectClip);
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A small picture goes as its pixels: as a JPEG a strip of bands
        // came back a level or two off, and larger.
        painter->setRenderHint(QPainter::LosslessImageRendering, small);
        painter->drawImage(QRectF(DeviceRect), picture);
        if (cut)
            painter->restore();
    };
    if (!shaped) {
        draw(DeviceRect, true);
    } else {
        // Under an outline the page smooths the picture's edges along it
        // as well: where two pictures meet (an area's pieces) the pixels
        // between them came out lighter. Rows (or columns) the clip holds
        // whole go unclipped, as fills do.
        const auto rows = HeldRuns(clip, shown, true);
        const auto columns = HeldRuns(clip, shown, false);
        const auto extent = [](const std::vector<std::pair<int, int>>& Runs) {
            qint64 sum = 0;
            for (const auto& [first, last] : Runs)
                sum += last - first + 1;
            return sum;
        };
        const bool alongRows = extent(rows) * shown.width() >= extent(columns) * shown.height();
        const auto& runs = alongRows ? rows : columns;
        const auto part = [&](int First, int Last) {
            return alongRows ? QRect(shown.left(), First, shown.width(), Last - First + 1)
                             : QRect(First, shown.top(), Last - First + 1, shown.height());
        };
        int next = alongRows ? shown.top() : shown.left();
        for (const auto& [first, last] : runs) {
            if (first > next)
                draw(part(next, first - 1), true);
            draw(part(first, last), false);
            next = last + 1;
        }
        const int end = alongRows ? shown.bottom() : shown.right();
        if (next <= end)
            draw(runs.empty() ? DeviceRect : part(next, end), true);
    }
    DC->MarkDrawn(shown);
    return true;
}

bool VectorFillRegion(TDeviceContext* DC, const QRegion& DeviceRegion, std::uint32_t Rgb,
                      int Rop2)
{
    if (!IsVectorDevice(DC) || RopReadsDest(Rop2) || Rop2 == R2_NOP)
        return false;
    const QRegion clip = DC->EffectiveClip();
    const QColor colour = ToQColor(ColorRefOf(ApplyRop2(Rop2, Rgb, 0)));
    QRect box;
    if (DeviceRegion.rectCount() == 1 && clip.rectCount() > 1 && ShapedClip(DC, nullptr, &box)) {
        // A rectangle under an elliptic or polygon clip (a gradient's band
        // in a slice or an area's piece): the rectangle, clipped to the
        // outline, with no region made for it.
        const QRect r = DeviceRegion.boundingRect() & box;
        if (r.isEmpty() || !clip.intersects(r))
            return true;
        TVectorPainter painter(DC, clip, r, QPointF());
        painter.FillRect(r, colour);
        DC->MarkDrawn(r);
        return true;
    }
    const QRegion area = DeviceRegion & clip;
    if (area.isEmpty())
        return true;
    QPainterPath path;
    path.addRegion(area);
    // The area is clipped already.
    TVectorPainter painter(DC, QRegion(area.boundingRect()), area.boundingRect(), QPointF());
    painter->fillPath(path, colour);
    DC->MarkDrawn(area.boundingRect());
    return true;
}
