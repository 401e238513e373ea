// The rasteriser: mix modes, pixel access for every image format, the span
// writer, the polygon scan converter and the one-pixel pen.
//
// Index
//   1. Mix modes
//   2. Pixel access
//   3. TSpanWriter
//   4. Scan conversion of figures
//   5. One-pixel pens and solid rectangles straight into memory
//   6. Span subtraction

#include "platform/graphics/GdiRaster_p.h"
#include "platform/graphics/GdiVector_p.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <unordered_set>

// ---------------------------------------------------------------------------
// 1. Mix modes

std::uint32_t ApplyRop2(int Rop2, std::uint32_t P, std::uint32_t D)
{
    // Starting from D makes a mode outside the table behave like R2_NOP.
    std::uint32_t r = D;
    switch (Rop2) {
    case R2_BLACK:
        r = 0;
        break;
    case R2_NOTMERGEPEN:
        r = ~(P | D);
        break;
    case R2_MASKNOTPEN:
        r = ~P & D;
        break;
    case R2_NOTCOPYPEN:
        r = ~P;
        break;
    case R2_MASKPENNOT:
        r = P & ~D;
        break;
    case R2_NOT:
        r = ~D;
        break;
    case R2_XORPEN:
        r = P ^ D;
        break;
    case R2_NOTMASKPEN:
        r = ~(P & D);
        break;
    case R2_MASKPEN:
        r = P & D;
        break;
    case R2_NOTXORPEN:
        r = ~(P ^ D);
        break;
    case R2_NOP:
        r = D;
        break;
    case R2_MERGENOTPEN:
        r = ~P | D;
        break;
    case R2_COPYPEN:
        r = P;
        break;
    case R2_MERGEPENNOT:
        r = P | ~D;
        break;
    case R2_MERGEPEN:
        r = P | D;
        break;
    case R2_WHITE:
        r = 0xFFFFFF;
        break;
    default:
        break;
    }
    // The inverting modes also set the top byte, so the mask brings the result back to 0x00RRGGBB.
    // R2_NOT on 0xFFFFFF gives 0xFF000000 before the mask and 0 after it. Callers add the opaque
    // alpha byte themselves.
    return r & 0xFFFFFF;
}

// Tells whether the result of ApplyRop2 depends on D. Where this is false, callers pass 0 for D
// and write without fetching the old pixel. R2_NOP and unknown modes count as reading, because
// their result is D itself.
bool RopReadsDest(int Rop2)
{
    switch (Rop2) {
    case R2_BLACK:
    case R2_WHITE:
    case R2_COPYPEN:
    case R2_NOTCOPYPEN:
        return false;
    default:
        return true;
    }
}

namespace {

// Translates a mode for Finish, which asks only when RopReadsDest is true. The four modes that
// ignore the destination are already worked out in the layer's pixels, so plain source-over is
// right for them.
QPainter::CompositionMode RasterOpOf(int Rop2)
{
    switch (Rop2) {
    case R2_NOTMERGEPEN:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MASKPENNOT:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
        return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The index of the colour table entry nearest to Rgb (squared distance).
int NearestIndex(const QImage& Image, std::uint32_t Rgb)
{
    const QList<QRgb> table = Image.colorTable();
    // A one-bit image may carry no colour table. Brightness then picks the index, with 1 for the
    // lighter half.
    if (table.isEmpty())
        return qGray(QRgb(Rgb)) >= 128 ? 1 : 0;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < table.size(); ++i) {
        const long dr = long(qRed(table[i])) - long((Rgb >> 16) & 0xFF);
        const long dg = long(qGreen(table[i])) - long((Rgb >> 8) & 0xFF);
        const long db = long(qBlue(table[i])) - long(Rgb & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when two entries are equally near, so the
        // same colour gives the same index each time.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

// ---------------------------------------------------------------------------
// 2. Pixel access

void FetchPixels(const QImage& Image, int X, int Y, int Count, std::uint32_t* Out)
{
    // Reads Count pixels of row Y into 0xAARRGGBB order. Nothing is checked against the image
    // size, so the caller has to clip first, as WriteRun does.
    const QImage::Format f = Image.format();
    if (IsDirect32(f)) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(Image.constScanLine(Y)) + X;
        // The top byte of Format_RGB32 carries no meaning and may hold anything, so it is forced
        // to opaque. The other direct formats are copied with the alpha they hold.
        if (f == QImage::Format_RGB32) {
            for (int i = 0; i < Count; ++i)
                Out[i] = row[i] | 0xFF000000u;
        } else {
            std::copy(row, row + Count, Out);
        }
        return;
    }
    if (f == QImage::Format_BGR888 || f == QImage::Format_RGB888) {
        const uchar* p = Image.constScanLine(Y) + 3 * X;
        const bool bgr = f == QImage::Format_BGR888;
        for (int i = 0; i < Count; ++i, p += 3) {
            const std::uint32_t r = bgr ? p[2] : p[0];
            const std::uint32_t b = bgr ? p[0] : p[2];
            Out[i] = 0xFF000000u | (r << 16) | (std::uint32_t(p[1]) << 8) | b;
        }
        return;
    }
    // The slow general case: pixel() resolves colour tables and converts whatever format is left
    // to a QRgb.
    for (int i = 0; i < Count; ++i)
        Out[i] = Image.pixel(X + i, Y);
}

// The counterpart of FetchPixels, with the same precondition: the run must lie on the image.
// Packed and indexed targets drop the alpha byte of In.
void StorePixels(QImage& Image, int X, int Y, int Count, const std::uint32_t* In)
{
    const QImage::Format f = Image.format();
    if (IsDirect32(f)) {
        auto* row = reinterpret_cast<std::uint32_t*>(Image.scanLine(Y)) + X;
        std::copy(In, In + Count, row);
        return;
    }
    if (f == QImage::Format_BGR888 || f == QImage::Format_RGB888) {
        uchar* p = Image.scanLine(Y) + 3 * X;
        const bool bgr = f == QImage::Format_BGR888;
        for (int i = 0; i < Count; ++i, p += 3) {
            const uchar r = uchar(In[i] >> 16), g = uchar(In[i] >> 8), b = uchar(In[i]);
            p[0] = bgr ? b : r;
            p[1] = g;
            p[2] = bgr ? r : b;
        }
        return;
    }
    // On these formats setPixel() expects a table index rather than a colour, so each colour is
    // matched to its nearest entry first.
    if (Image.colorCount() > 0 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
        std::uint32_t lastRgb = 0;
        int lastIndex = -1;
        for (int i = 0; i < Count; ++i) {
            const std::uint32_t rgb = In[i] & 0xFFFFFF;
            // NearestIndex walks the whole table, so its answer is kept while the colour repeats.
            // A run of one colour costs a single search, and -1 marks that nothing has been looked
            // up yet.
            if (lastIndex < 0 || rgb != lastRgb) {
                lastRgb = rgb;
                lastIndex = NearestIndex(Image, rgb);
            }
            Image.setPixel(X + i, Y, uint(lastIndex));
        }
        return;
    }
    for (int i = 0; i < Count; ++i)
        Image.setPixel(X + i, Y, In[i]);
}

// ---------------------------------------------------------------------------
// 3. TSpanWriter

bool GRasterDirectPaths = true;

namespace {

// Count pixels of one 0x00RRGGBB colour from P on, 3 bytes each.
void FillPacked(uchar* P, int Count, std::uint32_t Rgb, bool Bgr)
{
    // The three bytes are worked out once for the whole run. For 0x112233 they are 33 22 11 in BGR
    // order and 11 22 33 in RGB order; the uchar cast cuts off the higher bits.
    const uchar first = uchar(Bgr ? Rgb : Rgb >> 16), middle = uchar(Rgb >> 8),
                last = uchar(Bgr ? Rgb >> 16 : Rgb);
    for (int i = 0; i < Count; ++i, P += 3) {
        P[0] = first;
        P[1] = middle;
        P[2] = last;
    }
}

} // namespace

// Settles once how spans will reach their target: straight into the DC's image, queued for the
// external painter until Finish, or nowhere at all. The clip and origin are copied here, so later
// changes to the DC do not affect a writer already built.
TSpanWriter::TSpanWriter(TDeviceContext* DC, int Rop2) : FDC(DC), FRop2(Rop2)
{
    const QRegion clip = DC->EffectiveClip();
    FClipBounds = clip.boundingRect();
    // An empty clip, R2_NOP or a mode outside R2_BLACK..R2_WHITE cannot change a pixel, so all
    // later calls return early.
    FIdle = clip.isEmpty() || Rop2 == R2_NOP || Rop2 < R2_BLACK || Rop2 > R2_WHITE;
    if (FIdle)
        return;
    FClipRects.assign(clip.begin(), clip.end());
    FSingleRect = FClipRects.size() == 1;
    // Spans and clip stay in DC coordinates; adding the origin turns them into image coordinates.
    FOrigin = DC->Origin;
    if (DC->Image && !DC->Image->isNull()) {
        // Detached before SurfaceOf takes the raw pointer, so that writes do not show up in other
        // QImages sharing the data. The image must not be reallocated or replaced while this
        // writer lives, since FSurface keeps that pointer.
        DC->Image->detach();
        FSurface = SurfaceOf(DC->Image);
    } else if (DC->ExternalPainter) {
        FDeferred = true;
    } else {
        FIdle = true;
    }
}

// Finish does its work only once, so an explicit call before destruction is fine.
TSpanWriter::~TSpanWriter()
{
    Finish();
}

// Paints the half-open span X0 <= x < X1 of row Y, cut to the clip. Empty or reversed spans and
// rows outside the clip are ignored.
void TSpanWriter::Fill(int Y, int X0, int X1, const TPaintSource& Source)
{
    if (FIdle || X0 >= X1 || Y < FClipBounds.top() || Y > FClipBounds.bottom())
        return;
    if (FSingleRect) {
        // QRect::right() is the last column inside, hence the + 1 for a half-open end. A clip from
        // 10 with width 5 has right() 14, so X1 is held to 15.
        WriteClipped(Y, std::max(X0, FClipBounds.left()), std::min(X1, FClipBounds.right() + 1),
                     Source);
        return;
    }
    // Bands are sorted by top and do not overlap: find the band of row Y.
    auto it = std::partition_point(FClipRects.begin(), FClipRects.end(),
                                   [Y](const QRect& r) { return r.bottom() < Y; });
    // A band may hold several rectangles side by side, and the span is written once for each of
    // them that it meets.
    for (; it != FClipRects.end() && it->top() <= Y; ++it)
        WriteClipped(Y, std::max(X0, it->left()), std::min(X1, it->right() + 1), Source);
}

void TSpanWriter::WriteClipped(int Y, int X0, int X1, const TPaintSource& Source)
{
    if (X0 >= X1)
        return;
    // The drawn bounds are inclusive, hence X1 - 1. They grow before WriteRun trims to the image
    // or skips transparent tile pixels, so they may cover more than really changes, but not less.
    FDrawnLeft = std::min(FDrawnLeft, X0);
    FDrawnRight = std::max(FDrawnRight, X1 - 1);
    FDrawnTop = std::min(FDrawnTop, Y);
    FDrawnBottom = std::max(FDrawnBottom, Y);
    if (FDeferred) {
        // Only the latest source is compared, which is enough to keep one copy for a figure filled
        // with a single brush. cacheKey() tells tiles apart without looking at their pixels.
        const bool same = !FDeferredSources.empty() &&
                          FDeferredSources.back().Solid == Source.Solid &&
                          FDeferredSources.back().Rgb == Source.Rgb &&
                          FDeferredSources.back().Tile.cacheKey() == Source.Tile.cacheKey() &&
                          FDeferredSources.back().Origin == Source.Origin;
        if (!same)
            FDeferredSources.push_back(Source);
        // The source is remembered by index because the vector may move its elements as it grows.
        FDeferredSpans.push_back({TSpan{Y, X0, X1}, FDeferredSources.size() - 1});
        return;
    }
    WriteRun(FSurface, Y, X0, X1, FOrigin.x(), FOrigin.y(), Source);
}

// Gathers what WriteRun needs to know about an image. Bits and Stride are filled in only for
// formats written straight into memory; the others are reached through FetchPixels and
// StorePixels.
TSpanWriter::TSurface TSpanWriter::SurfaceOf(QImage* Image)
{
    TSurface s;
    s.Image = Image;
    s.Width = Image->width();
    s.Height = Image->height();
    s.Direct = IsDirect32(Image->format());
    s.Packed = IsPacked24(Image->format());
    s.Bgr = Image->format() == QImage::Format_BGR888;
    if (s.Direct || s.Packed) {
        s.Bits = Image->bits();
        s.Stride = Image->bytesPerLine();
    }
    return s;
}

// Writes one clipped run, either to the DC's image with the origin as offset or, from Finish, to
// the temporary layer with the negated corner of the drawn area. X0, X1 and Y stay in DC
// coordinates so that the tile phase does not depend on the surface.
void TSpanWriter::WriteRun(const TSurface& Surface, int Y, int X0, int X1, int SurfaceDX,
                           int SurfaceDY, const TPaintSource& Source)
{
    // A window may reach past its surface image, and the screen DC's image
    // is smaller than the screen: only what lies on the image is written.
    const int sy = Y + SurfaceDY;
    if (sy < 0 || sy >= Surface.Height)
        return;
    // Moves the start to image column 0: with SurfaceDX = -5 and X0 = 2 the run starts at 5.
    if (X0 + SurfaceDX < 0)
        X0 = -SurfaceDX;
    if (X1 + SurfaceDX > Surface.Width)
        X1 = Surface.Width - SurfaceDX;
    if (X0 >= X1)
        return;
    const int sx = X0 + SurfaceDX;
    const int n = X1 - X0;
    const bool direct = Surface.Direct;
    // A layer holds no device pixels to mix with. Modes that read the destination therefore store
    // the plain source colour here and leave the mix to the painter in Finish, while the remaining
    // modes are fully worked out now.
    const int rop = FDeferred ? (RopReadsDest(FRop2) ? R2_COPYPEN : FRop2) : FRop2;

    auto* const directRow =
        direct ? reinterpret_cast<std::uint32_t*>(Surface.Bits + sy * Surface.Stride) + sx
               : nullptr;
    if (Source.Solid && direct && !RopReadsDest(rop)) {
        auto* row = directRow;
        std::fill_n(row, n, 0xFF000000u | ApplyRop2(rop, Source.Rgb, 0));
        return;
    }
    if (Source.Solid && !RopReadsDest(rop) && Surface.Packed) {
        // A 24-bit canvas's fills and lines: bytes written as StorePixels would.
        FillPacked(Surface.Bits + sy * Surface.Stride + 3 * sx, n,
                   ApplyRop2(rop, Source.Rgb, 0), Surface.Bgr);
        return;
    }
    // Other formats go through a row buffer in 0xAARRGGBB.
    std::uint32_t stackBuffer[256];
    std::vector<std::uint32_t> heapBuffer;
    std::uint32_t* px = nullptr;
    // Direct rows are mixed in place, so px is already the image itself and nothing has to be
    // stored back.
    if (direct) {
        px = directRow;
    } else {
        // Runs of up to 256 pixels use the stack, which spares an allocation for each short span.
        if (n > 256) {
            heapBuffer.resize(std::size_t(n));
            px = heapBuffer.data();
        } else {
            px = stackBuffer;
        }
        // Fetched whatever the mode, because transparent tile pixels leave px[i] alone and the
        // whole run is stored back afterwards. Without the fetch those places would receive
        // garbage.
        FetchPixels(*Surface.Image, sx, sy, n, px);
    }
    if (Source.Solid) {
        for (int i = 0; i < n; ++i)
            px[i] = 0xFF000000u | ApplyRop2(rop, Source.Rgb, px[i]);
    } else {
        const QImage& tile = Source.Tile;
        const int tw = tile.width(), th = tile.height();
        if (tw <= 0 || th <= 0)
            return;
        // C++ keeps the sign of the dividend in %, so the second step brings the row into 0..th-1.
        // Three rows above the origin of an 8-row tile, -3 % 8 is -3, and adding 8 gives row 5.
        const int ty = ((Y - Source.Origin.y()) % th + th) % th;
        // The tile is read as 32-bit pixels, so a source that is not solid has to carry its image
        // in such a format.
        const auto* trow = reinterpret_cast<const std::uint32_t*>(tile.constScanLine(ty));
        int tx = ((X0 - Source.Origin.x()) % tw + tw) % tw;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t t = trow[tx];
            // Alpha works as a switch and not as a blend: zero leaves the destination alone, and
            // anything else takes part with its full colour.
            if (t >> 24)
                px[i] = 0xFF000000u | ApplyRop2(rop, t & 0xFFFFFF, px[i]);
            if (++tx == tw)
                tx = 0;
        }
    }
    if (!direct)
        StorePixels(*Surface.Image, sx, sy, n, px);
}

// Reports the drawn area to the DC and, for a device DC, plays back the queued spans. Spans filled
// after this would no longer be reported or played back, so it belongs after the last Fill.
void TSpanWriter::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    // A right edge left of the left edge means that no span or pixel was accepted.
    if (FIdle || FDrawnRight < FDrawnLeft)
        return;
    const QRect drawn(QPoint(FDrawnLeft, FDrawnTop), QPoint(FDrawnRight, FDrawnBottom));
    FDC->MarkDrawn(drawn);
    if (!FDeferred)
        return;

    // A device DC: paint the spans on a transparent layer, then draw it with
    // the painter's raster operation, clipped to the painted pixels.
    QImage layer(drawn.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents. Alpha 0 marks the pixels that no span reaches, and
    // WriteRun makes those it paints opaque.
    layer.fill(0);
    const TSurface surface = SurfaceOf(&layer);
    std::vector<QRect> rects;
    rects.reserve(FDeferredSpans.size());
    for (const TDeferredSpan& s : FDeferredSpans) {
        // The offset puts the top left corner of the drawn area at layer pixel (0, 0).
        WriteRun(surface, s.Span.Y, s.Span.X0, s.Span.X1, -drawn.left(), -drawn.top(),
                 FDeferredSources[s.Source]);
        rects.emplace_back(s.Span.X0, s.Span.Y, s.Span.X1 - s.Span.X0, 1);
    }
    QPainter* painter = FDC->ExternalPainter;
    ClosePageClip(FDC);
    painter->save();
    // The queued spans are in DC coordinates, so the painter is shifted by the origin just as the
    // image path adds FOrigin.
    painter->translate(FDC->Origin);
    // A raster operation would work on the layer's whole rectangle; R2_NOT, for one, would also
    // invert the gaps between the spans. Source-over needs no such clip, as transparent layer
    // pixels leave the device unchanged.
    if (RopReadsDest(FRop2)) {
        painter->setClipRegion(RegionOfRows(rects), Qt::IntersectClip);
        painter->setCompositionMode(RasterOpOf(FRop2));
    }
    painter->drawImage(drawn.topLeft(), layer);
    painter->restore();
}

// ---------------------------------------------------------------------------
// 4. Scan conversion of figures

namespace {

constexpr std::int64_t FixOne = 256;        // 24.8 fixed point
// The limit keeps ScanFigures within 64 bits. Clamped coordinates are at most 2^29 in fixed point
// and differences at most 2^30, so the two products of a crossing stay within 2^59 and 2^60.
constexpr double CoordinateLimit = 1 << 21; // pixels: beyond, geometry is clamped

// An edge turned to run downwards, with its former sense kept in Direction for the winding rule.
// FirstRow and LastRow are both inclusive, and edges that reach no row are not stored.
struct TScanEdge {
    std::int64_t X0, Y0, X1, Y1; // fixed point, Y0 < Y1
    int Direction;               // +1 downwards in the figure's order, -1 upwards
    int FirstRow, LastRow;       // rows whose centres the edge spans
};

// Rounds to the nearest 1/256 pixel, so 1.5 becomes 384. Clamping first also keeps llround within
// its range.
std::int64_t FixedOf(double V)
{
    const double clamped = std::clamp(V, -CoordinateLimit, CoordinateLimit);
    return std::llround(clamped * double(FixOne));
}

std::int64_t CeilDiv(std::int64_t Num, std::int64_t Den) // Den > 0
{
    // Integer division cuts towards zero, which already is the ceiling for negative values. 300 /
    // 256 gives 1 with a remainder and is raised to 2, while -300 / 256 gives -1 and stays.
    std::int64_t q = Num / Den;
    if (Num % Den != 0 && Num > 0)
        ++q;
    return q;
}

struct TCrossing {
    std::int64_t X; // first pixel at or right of the crossing
    int Direction;
};

} // namespace

// Turns figures into spans by sweeping the rows from top to bottom with a list of the edges that
// cross the current row. Spans are appended to Out without clearing it, by row and then from left
// to right, half-open and cut to Bounds. Pixel centres lie on whole coordinates.
void ScanFigures(const TFigures& Figures, int FillMode, const QRect& Bounds,
                 std::vector<TSpan>& Out)
{
    std::vector<TScanEdge> edges;
    for (const TFigure& figure : Figures) {
        const std::size_t n = figure.Points.size();
        if (n < 2)
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF& a = figure.Points[i];
            // The index wraps round, so a figure is filled as closed whatever its Closed flag
            // says.
            const QPointF& b = figure.Points[(i + 1) % n];
            std::int64_t ax = FixedOf(a.x()), ay = FixedOf(a.y());
            std::int64_t bx = FixedOf(b.x()), by = FixedOf(b.y());
            // A level edge has no height and crosses no row; its neighbours bound the area. Going
            // on would also lead to a division by zero at the crossings.
            if (ay == by)
                continue;
            int direction = 1;
            if (ay > by) {
                std::swap(ax, bx);
                std::swap(ay, by);
                direction = -1;
            }
            // Rows y with ay <= y * 256 < by.
            const auto first = CeilDiv(ay, FixOne);
            // The lower end is excluded, so a vertex shared by two descending edges counts once.
            // An edge from 0.5 to 2.5 (128 to 640) covers rows 1 and 2, and one from 0.25 to 0.75
            // covers none.
            const auto last = CeilDiv(by, FixOne) - 1;
            if (last < first)
                continue;
            edges.push_back({ax, ay, bx, by, direction, int(first), int(last)});
        }
    }
    if (edges.empty() || Bounds.isEmpty())
        return;
    // Every edge across the rows on one upright line: each row's crossings
    // meet, no pixel centre lies inside (a chart area's piece between two
    // points of one pixel column); its rows need no walk.
    const std::int64_t x = edges.front().X0;
    if (std::all_of(edges.begin(), edges.end(),
                    [x](const TScanEdge& e) { return e.X0 == x && e.X1 == x; }))
        return;
    // Sorting by first row lets the sweep admit edges with one index that only moves forward.
    std::sort(edges.begin(), edges.end(),
              [](const TScanEdge& a, const TScanEdge& b) { return a.FirstRow < b.FirstRow; });
    int top = edges.front().FirstRow;
    int bottom = top;
    for (const TScanEdge& e : edges)
        bottom = std::max(bottom, e.LastRow);
    top = std::max(top, Bounds.top());
    bottom = std::min(bottom, Bounds.bottom());

    std::vector<const TScanEdge*> active;
    std::vector<TCrossing> crossings;
    std::size_t next = 0;
    for (int y = top; y <= bottom; ++y) {
        while (next < edges.size() && edges[next].FirstRow <= y) {
            // The pointers stay valid because edges no longer changes once the sweep has begun.
            active.push_back(&edges[next]);
            ++next;
        }
        // If Bounds starts below the figure, the first pass admits all the edges begun above it,
        // and this step drops those that have already ended.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y](const TScanEdge* e) { return e->LastRow < y; }),
                     active.end());
        crossings.clear();
        const std::int64_t ys = std::int64_t(y) * FixOne;
        for (const TScanEdge* e : active) {
            if (e->FirstRow > y)
                continue;
            const std::int64_t dy = e->Y1 - e->Y0;
            // The exact crossing as a fraction over dy * FixOne, free of accumulated error. For an
            // edge from (0, 0) to (2, 4), row 1 gives 256 * 512 over 1024 * 256, which is 0.5, so
            // the first pixel is 1. Left and right sides round up alike, so figures sharing an
            // edge neither overlap nor leave a gap.
            const std::int64_t num = e->X0 * dy + (ys - e->Y0) * (e->X1 - e->X0);
            crossings.push_back({CeilDiv(num, dy * FixOne), e->Direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const TCrossing& a, const TCrossing& b) { return a.X < b.X; });
        // Cuts a span to Bounds before narrowing it to int, and joins it to the previous one if
        // they touch: [2, 5) followed by [5, 9) becomes [2, 9).
        auto addSpan = [&](std::int64_t x0, std::int64_t x1) {
            x0 = std::max<std::int64_t>(x0, Bounds.left());
            x1 = std::min<std::int64_t>(x1, std::int64_t(Bounds.right()) + 1);
            if (x0 >= x1)
                return;
            if (!Out.empty() && Out.back().Y == y && Out.back().X1 >= x0) {
                Out.back().X1 = std::max(Out.back().X1, int(x1));
                return;
            }
            Out.push_back({y, int(x0), int(x1)});
        };
        // A span runs from where the count leaves zero to where it returns. Two nested outlines of
        // the same direction count 1, 2, 1, 0 and fill through; opposite directions count 1, 0, -1
        // or 1, 0, 1 according to the crossings, and leave a hole between.
        if (FillMode == WINDING) {
            int winding = 0;
            std::int64_t start = 0;
            for (const TCrossing& c : crossings) {
                const int before = winding;
                winding += c.Direction;
                if (before == 0 && winding != 0)
                    start = c.X;
                else if (before != 0 && winding == 0)
                    addSpan(start, c.X);
            }
        } else {
            // The alternate rule ignores direction and fills between the first and second
            // crossing, the third and fourth, and so on.
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
                addSpan(crossings[i].X, crossings[i + 1].X);
        }
    }
}

// A shortcut for one upright rectangle that gives the area ScanFigures would fill. True means Out
// holds the answer, which may be empty; false leaves Out untouched, and the figure needs the full
// scan.
bool ScanBox(const TFigures& Figures, const QRect& Bounds, QRect& Out)
{
    if (Figures.size() != 1 || Figures.front().Points.size() != 4)
        return false;
    std::int64_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = FixedOf(Figures.front().Points[std::size_t(i)].x());
        y[i] = FixedOf(Figures.front().Points[std::size_t(i)].y());
    }
    // Two sides across the rows, two along them, in either order: the
    // scanner sees two vertical edges of opposite directions, and every
    // row between fills from one to the other under either fill rule.
    const bool across = y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[0];
    const bool along = x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[0];
    if (!across && !along)
        return false;
    // Points 0 and 2 are opposite corners in both layouts, so they alone give all four sides.
    const auto [top, bottom] = std::minmax(y[0], y[2]);
    const auto [left, right] = std::minmax(x[0], x[2]);
    // Rows whose centres lie in top <= y < bottom; pixels from the first
    // at or right of the left side up to the first at or right of the right.
    const QRect area(QPoint(int(CeilDiv(left, FixOne)), int(CeilDiv(top, FixOne))),
                     QPoint(int(CeilDiv(right, FixOne)) - 1, int(CeilDiv(bottom, FixOne)) - 1));
    // A box too thin to reach a pixel centre comes out invalid: from x = 0.25 to 0.75 both sides
    // round up to 1, so the last column is 0.
    Out = area.isValid() ? area.intersected(Bounds) : QRect();
    return true;
}

// ---------------------------------------------------------------------------
// 5. One-pixel pens and solid rectangles straight into memory

namespace {

// Joins pixels that arrive one by one into horizontal runs, as long as row and on/off state stay
// the same. One run is held back to be extended, so Flush has to follow the last pixel or that run
// is lost.
class TRunCollector {
public:
    explicit TRunCollector(std::vector<TPenRun>& Out) : FOut(Out) {}
    void Add(int X, int Y, bool On)
    {
        if (FOpen && FRun.Y == Y && FRun.On == On) {
            if (X == FRun.X1) {
                ++FRun.X1;
                return;
            }
            // Lines walked from right to left extend the run at its left end.
            if (X == FRun.X0 - 1) {
                --FRun.X0;
                return;
            }
        }
        Flush();
        FRun = {Y, X, X + 1, On};
        FOpen = true;
    }
    void Flush()
    {
        if (FOpen)
            FOut.push_back(FRun);
        FOpen = false;
    }

private:
    std::vector<TPenRun>& FOut;
    TPenRun FRun;
    bool FOpen = false;
};

// The pattern holds lengths that are on and off in turn, beginning with on. With {3, 2} the period
// is 5, so position 8 falls on place 3, the first pixel of the gap. An empty pattern or a period
// of zero or less means a solid line.
bool StyleOn(const TLineStyle& Style, int Position)
{
    if (Style.Pattern.empty())
        return true;
    int period = 0;
    for (int v : Style.Pattern)
        period += v;
    if (period <= 0)
        return true;
    int k = Position % period;
    // A negative position leaves a negative remainder, which is moved into the period here.
    if (k < 0)
        k += period;
    for (std::size_t i = 0; i < Style.Pattern.size(); ++i) {
        if (k < Style.Pattern[i])
            return i % 2 == 0;
        k -= Style.Pattern[i];
    }
    return true;
}

// The pixels of the segment A-B without B, walked along the major axis; the
// minor coordinate is rounded to nearest, halves away from A.
template <typename Plot>
void WalkSegment(QPoint A, QPoint B, const QRect& Bounds, int& StylePosition, Plot&& plot)
{
    const int dx = B.x() - A.x(), dy = B.y() - A.y();
    const std::int64_t adx = std::abs(std::int64_t(dx)), ady = std::abs(std::int64_t(dy));
    // A segment without length paints nothing and leaves the style position where it was.
    if (adx == 0 && ady == 0)
        return;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const int majorStart = xMajor ? A.x() : A.y();
    const int minorStart = xMajor ? A.y() : A.x();
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int lo = xMajor ? Bounds.left() : Bounds.top();
    const int hi = xMajor ? Bounds.right() : Bounds.bottom();
    const int minorLo = xMajor ? Bounds.top() : Bounds.left();
    const int minorHi = xMajor ? Bounds.bottom() : Bounds.right();

    // Steps are counted from A, and B itself is left out, so the next segment does not paint the
    // shared point twice. The limits below turn the bounds into step numbers: starting at -10 with
    // lo = 0, the first visible step is 10.
    std::int64_t first = 0, last = major - 1;
    if (majorStep > 0) {
        first = std::max<std::int64_t>(first, std::int64_t(lo) - majorStart);
        last = std::min<std::int64_t>(last, std::int64_t(hi) - majorStart);
    } else {
        first = std::max<std::int64_t>(first, std::int64_t(majorStart) - hi);
        last = std::min<std::int64_t>(last, std::int64_t(majorStart) - lo);
    }
    const int basePosition = StylePosition;
    // The position moves on by the full length, clipped or not, so that the dashes do not shift
    // when a different part of the line is visible.
    StylePosition += int(major);
    if (first > last)
        return;
    const std::int64_t twoMajor = 2 * major;
    // Enters the walk at step first without running through the clipped ones. Adding major, half
    // of the divisor, rounds to nearest. From (0, 0) to (4, 2) the steps 0 to 3 give 4/8, 8/8,
    // 12/8 and 16/8, so y is 0, 1, 1, 2.
    const std::int64_t numerator = 2 * first * minor + major;
    std::int64_t q = numerator / twoMajor;
    std::int64_t r = numerator % twoMajor;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t m = majorStart + majorStep * i;
        const std::int64_t n = minorStart + minorStep * q;
        if (n >= minorLo && n <= minorHi) {
            if (xMajor)
                plot(int(m), int(n), basePosition + int(i));
            else
                plot(int(n), int(m), basePosition + int(i));
        }
        r += 2 * minor;
        // As minor is at most major, one step adds at most twoMajor, and a single correction is
        // enough.
        if (r >= twoMajor) {
            r -= twoMajor;
            ++q;
        }
    }
}

QPoint RoundedPoint(const QPointF& P)
{
    const double x = std::clamp(P.x(), -CoordinateLimit, CoordinateLimit);
    const double y = std::clamp(P.y(), -CoordinateLimit, CoordinateLimit);
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

struct TPixelHash {
    std::size_t operator()(std::uint64_t v) const { return std::hash<std::uint64_t>()(v); }
};

} // namespace

// Walks the outlines and returns runs in drawing order, not sorted by row. Style.Position carries
// on from segment to segment and figure to figure, and the caller finds it advanced. The last
// point of an open figure is not painted.
void TraceCosmetic(const TFigures& Figures, const QRect& Bounds, TLineStyle& Style,
                   std::vector<TPenRun>& Out)
{
    TRunCollector runs(Out);
    for (const TFigure& figure : Figures) {
        const std::size_t n = figure.Points.size();
        if (n < 2)
            continue;
        // Kept per figure, so different figures may still paint the same pixel.
        std::unordered_set<std::uint64_t, TPixelHash> seen;
        auto plot = [&](int x, int y, int position) {
            if (figure.Curve) {
                // The casts through uint32 stop a negative y from spreading its sign bits into the
                // half that holds x.
                const std::uint64_t key =
                    (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
                if (!seen.insert(key).second)
                    return;
            }
            // Gaps are recorded as well, with On false, so that whoever paints the runs can give
            // them a colour of their own.
            runs.Add(x, y, StyleOn(Style, position));
        };
        const std::size_t segments = figure.Closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const QPoint a = RoundedPoint(figure.Points[i]);
            const QPoint b = RoundedPoint(figure.Points[(i + 1) % n]);
            WalkSegment(a, b, Bounds, Style.Position, plot);
        }
        // Ends the run here so that it cannot join the first pixels of the next figure.
        runs.Flush();
    }
    runs.Flush();
}

// Traces one-pixel lines straight into the image. False is returned before any pixel or Position
// has changed, so the caller can still take the general route; true means nothing is left to
// paint. ColourAt gives the colour for a style position, or false to leave that pixel alone.
template <typename Colour>
bool TSpanWriter::TraceDirect(const TFigures& Figures, bool ReadsDest, int& Position,
                              Colour&& ColourAt)
{
    if (FIdle)
        return true;
    // Clipping here is a single box test, so a clip of several rectangles is refused, as are a
    // device DC and formats without direct memory access.
    if (!GRasterDirectPaths || FDeferred || !FSingleRect || !(FSurface.Direct || FSurface.Packed))
        return false;
    // A mode that reads the destination must not see a pixel twice where a
    // flattened curve's segments meet: TraceCosmetic handles those.
    if (ReadsDest) {
        for (const TFigure& f : Figures) {
            if (f.Curve)
                return false;
        }
    }
    // The clip box on the image.
    const QRect bounds =
        FClipBounds.intersected(QRect(-FOrigin.x(), -FOrigin.y(), FSurface.Width, FSurface.Height));
    // (An empty box still walks the segments: the style position moves on.)
    uchar* const bits = FSurface.Bits;
    const qsizetype stride = FSurface.Stride;
    const bool packed = FSurface.Packed, bgr = FSurface.Bgr;
    // Coordinates stay those of the DC, and the origin is added only when a pixel's address is
    // formed.
    const int ox = FOrigin.x(), oy = FOrigin.y();
    int left = FDrawnLeft, top = FDrawnTop, right = FDrawnRight, bottom = FDrawnBottom;
    const int rop = FRop2;
    // One pixel of the pen at its place in the image.
    const auto put = [&](uchar* row, int x, std::uint32_t rgb) {
        if (packed) {
            uchar* p = row + 3 * (x + ox);
            if (rop == R2_COPYPEN) {
                // The common case, without the mix: the pen colour as it is.
            } else if (ReadsDest) {
                // The old pixel is put together as 0x00RRGGBB whatever the byte order, because
                // ApplyRop2 needs pen and destination laid out alike.
                const std::uint32_t d = bgr ? (std::uint32_t(p[2]) << 16) |
                                                  (std::uint32_t(p[1]) << 8) | p[0]
                                            : (std::uint32_t(p[0]) << 16) |
                                                  (std::uint32_t(p[1]) << 8) | p[2];
                rgb = ApplyRop2(rop, rgb, d);
            } else {
                rgb = ApplyRop2(rop, rgb, 0);
            }
            FillPacked(p, 1, rgb, bgr);
        } else {
            std::uint32_t& p = reinterpret_cast<std::uint32_t*>(row)[x + ox];
            p = 0xFF000000u | (rop == R2_COPYPEN ? rgb : ApplyRop2(rop, rgb, ReadsDest ? p : 0));
        }
    };
    // Only painted pixels extend the drawn bounds; gaps that are left alone do not.
    auto plot = [&](int x, int y, int position) {
        std::uint32_t rgb = 0;
        if (!ColourAt(position, rgb))
            return;
        put(bits + (y + oy) * stride, x, rgb);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    // A level or upright segment (a grid line, a tick, a box's side): the
    // pixels WalkSegment gives, without its stepping, bounds grown once.
    const auto straight = [&](QPoint A, QPoint B) {
        const bool level = A.y() == B.y();
        const int from = level ? A.x() : A.y(), to = level ? B.x() : B.y();
        const int across = level ? A.y() : A.x();
        const int step = to < from ? -1 : 1;
        const int length = std::abs(to - from);
        const int lo = level ? bounds.left() : bounds.top();
        const int hi = level ? bounds.right() : bounds.bottom();
        const int acrossLo = level ? bounds.top() : bounds.left();
        const int acrossHi = level ? bounds.bottom() : bounds.right();
        const int base = Position;
        // Advanced before the early return, as in WalkSegment, so a segment outside the bounds
        // still uses up its share of the pattern.
        Position += length;
        if (across < acrossLo || across > acrossHi)
            return;
        // The part of 0 .. length - 1 inside lo .. hi.
        const int first = std::max(0, step > 0 ? lo - from : from - hi);
        // From 10 to 2 within 0..7 the length is 8, and the steps run from 3 to 7, painting 7 down
        // to 3. The end point 2 stays out, as in WalkSegment.
        const int last = std::min(length - 1, step > 0 ? hi - from : from - lo);
        // The limits start reversed and remain so if all visible pixels fall into gaps, which the
        // test after the loop detects.
        int drawnLo = INT_MAX, drawnHi = INT_MIN;
        for (int i = first; i <= last; ++i) {
            std::uint32_t rgb = 0;
            if (!ColourAt(base + i, rgb))
                continue;
            const int along = from + step * i;
            if (level)
                put(bits + (across + oy) * stride, along, rgb);
            else
                put(bits + (along + oy) * stride, across, rgb);
            drawnLo = std::min(drawnLo, along);
            drawnHi = std::max(drawnHi, along);
        }
        if (drawnLo > drawnHi)
            return;
        left = std::min(left, level ? drawnLo : across);
        right = std::max(right, level ? drawnHi : across);
        top = std::min(top, level ? across : drawnLo);
        bottom = std::max(bottom, level ? across : drawnHi);
    };
    for (const TFigure& figure : Figures) {
        const std::size_t n = figure.Points.size();
        if (n < 2)
            continue;
        const std::size_t segments = figure.Closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const QPoint a = RoundedPoint(figure.Points[i]);
            const QPoint b = RoundedPoint(figure.Points[(i + 1) % n]);
            // Equal points go to WalkSegment, which returns at once without moving the position.
            if (a != b && (a.x() == b.x() || a.y() == b.y()))
                straight(a, b);
            else
                WalkSegment(a, b, bounds, Position, plot);
        }
    }
    FDrawnLeft = left;
    FDrawnTop = top;
    FDrawnRight = right;
    FDrawnBottom = bottom;
    return true;
}

// A solid pen has the same colour at each position, so the position counter is a throwaway local.
bool TSpanWriter::TraceSolid(const TFigures& Figures, std::uint32_t Rgb)
{
    int position = 0;
    return TraceDirect(Figures, RopReadsDest(FRop2), position, [Rgb](int, std::uint32_t& Out) {
        Out = Rgb;
        return true;
    });
}

// Without Gap the pauses of the pattern leave the image as it is; with it they are painted in that
// colour. False hands the work back with Style.Position unchanged.
bool TSpanWriter::TraceStyled(const TFigures& Figures, std::uint32_t Rgb, TLineStyle& Style,
                              const std::uint32_t* Gap)
{
    // A flattened curve paints a pixel once, with the style state it met
    // first: TraceCosmetic keeps that order.
    if (RopReadsDest(FRop2))
        return false;
    for (const TFigure& f : Figures) {
        if (f.Curve)
            return false;
    }
    int period = 0;
    for (int v : Style.Pattern) {
        // A negative length would turn into a huge count when the table below is filled.
        if (v < 0)
            return false;
        period += v;
    }
    if (period <= 0)
        return false;
    // On or off by place in the period; a segment's positions come one by
    // one, so the place mostly just moves on.
    std::vector<char> onAt;
    onAt.reserve(std::size_t(period));
    // Spreads the pattern out to one entry per pixel: {3, 2} becomes on, on, on, off, off.
    for (std::size_t i = 0; i < Style.Pattern.size(); ++i)
        onAt.insert(onAt.end(), std::size_t(Style.Pattern[i]), i % 2 == 0);
    const std::uint32_t gap = Gap ? *Gap : 0;
    int last = 0, place = -1;
    return TraceDirect(Figures, false, Style.Position, [&](int Position, std::uint32_t& Out) {
        // Consecutive positions need just a step with wrap-round. The modulo is for the first
        // pixel, marked by place = -1, and for jumps over clipped parts.
        if (place >= 0 && Position == last + 1) {
            if (++place == period)
                place = 0;
        } else {
            place = Position % period;
            if (place < 0)
                place += period;
        }
        last = Position;
        const bool on = onAt[std::size_t(place)];
        if (!on && !Gap)
            return false;
        Out = on ? Rgb : gap;
        return true;
    });
}

// Fills a rectangle through memory with the same true and false contract as TraceDirect. An area
// clipped away entirely counts as done.
bool TSpanWriter::FillSolidRect(const QRect& Rect, std::uint32_t Rgb)
{
    if (FIdle)
        return true;
    if (!GRasterDirectPaths || FDeferred || !FSingleRect || !(FSurface.Direct || FSurface.Packed) ||
        RopReadsDest(FRop2))
        return false;
    const QRect area = Rect.intersected(FClipBounds).intersected(
        QRect(-FOrigin.x(), -FOrigin.y(), FSurface.Width, FSurface.Height));
    if (area.isEmpty())
        return true;
    // The mode does not read the destination, so the mixed colour is the same for the whole area.
    const std::uint32_t rgb = ApplyRop2(FRop2, Rgb, 0);
    const int bytesPerPixel = FSurface.Packed ? 3 : 4;
    const std::size_t rowBytes = std::size_t(area.width()) * std::size_t(bytesPerPixel);
    auto rowAt = [&](int y) {
        return FSurface.Bits + (y + FOrigin.y()) * FSurface.Stride +
               std::ptrdiff_t(area.left() + FOrigin.x()) * bytesPerPixel;
    };
    // One row filled, the others copied from it: memcpy runs at memory speed.
    uchar* const first = rowAt(area.top());
    if (FSurface.Packed)
        FillPacked(first, area.width(), rgb, FSurface.Bgr);
    else
        std::fill_n(reinterpret_cast<std::uint32_t*>(first), area.width(), 0xFF000000u | rgb);
    for (int y = area.top() + 1; y <= area.bottom(); ++y)
        std::memcpy(rowAt(y), first, rowBytes);
    // QRect's right and bottom are inclusive like the drawn bounds, so no correction by one is
    // needed.
    FDrawnLeft = std::min(FDrawnLeft, area.left());
    FDrawnRight = std::max(FDrawnRight, area.right());
    FDrawnTop = std::min(FDrawnTop, area.top());
    FDrawnBottom = std::max(FDrawnBottom, area.bottom());
    return true;
}

// ---------------------------------------------------------------------------
// 6. Span subtraction

QRegion RegionOfRows(std::vector<QRect>& Rows)
{
    // Sorts the caller's vector in place. The rectangles are expected to be one row high, since
    // the merge below compares only their tops and extends only their right sides.
    std::sort(Rows.begin(), Rows.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // Merge what touches on a row: QRegion takes banded, disjoint rectangles.
    std::vector<QRect> merged;
    for (const QRect& r : Rows) {
        if (!merged.empty() && merged.back().top() == r.top() &&
            merged.back().right() + 1 >= r.left()) {
            // A rectangle may lie wholly inside the one before it, so the right side must not move
            // back.
            merged.back().setRight(std::max(merged.back().right(), r.right()));
            continue;
        }
        merged.push_back(r);
    }
    QRegion region;
    if (!merged.empty())
        region.setRects(merged.data(), int(merged.size()));
    return region;
}

// Removes from A the parts covered by B. A must be ordered by row, because the index into B only
// moves forward; B may come in any order and may overlap itself.
void SubtractSpans(std::vector<TSpan>& A, const std::vector<TSpan>& B)
{
    if (A.empty() || B.empty())
        return;
    std::vector<TSpan> b = B;
    std::sort(b.begin(), b.end(),
              [](const TSpan& p, const TSpan& q) { return p.Y != q.Y ? p.Y < q.Y : p.X0 < q.X0; });
    std::vector<TSpan> result;
    result.reserve(A.size());
    std::size_t j = 0;
    for (const TSpan& span : A) {
        while (j < b.size() && b[j].Y < span.Y)
            ++j;
        // x is the start of what is still uncovered. Taking [2, 4) and [3, 6) from [0, 10) emits
        // [0, 2), moves x to 4 and then 6, and leaves [6, 10) for the end.
        int x = span.X0;
        // Starts again from j for each span, so several spans of A on one row all see the whole of
        // that row in B.
        for (std::size_t k = j; k < b.size() && b[k].Y == span.Y && x < span.X1; ++k) {
            if (b[k].X1 <= x)
                continue;
            // B is sorted by its left ends within a row, so no later piece can reach this span
            // either.
            if (b[k].X0 >= span.X1)
                break;
            if (b[k].X0 > x)
                result.push_back({span.Y, x, b[k].X0});
            x = std::max(x, b[k].X1);
        }
        if (x < span.X1)
            result.push_back({span.Y, x, span.X1});
    }
    A.swap(result);
}
