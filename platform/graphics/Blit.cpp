// Block transfers: PatBlt, BitBlt, StretchBlt with ternary raster
// operations and stretch modes, StretchDIBits, SetDIBitsToDevice,
// AlphaBlend and TransparentBlt.
//
// Index
//   1. Ternary raster operations
//   2. Sampling the source (stretching, mirroring, colour conversion)
//   3. Writing the destination (images and device painters)
//   4. The API

#include "platform/graphics/GdiDib_p.h"
#include "platform/graphics/GdiDraw_p.h"
#include "platform/graphics/GdiVector_p.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#endif

bool GRasterBlitFastPath = true;

// ---------------------------------------------------------------------------
// 1. Ternary raster operations

namespace {

// The operation's index byte: bit (P << 2 | S << 1 | D) gives the result
// for those operand bits.
Byte RopIndex(DWORD Rop)
{
    return Byte((Rop >> 16) & 0xFF);
}
bool RopUsesSource(Byte I)
{
    return (((I >> 2) ^ I) & 0x33) != 0;
}
bool RopUsesPattern(Byte I)
{
    return (((I >> 4) ^ I) & 0x0F) != 0;
}

std::uint32_t Rop3(Byte I, std::uint32_t P, std::uint32_t S, std::uint32_t D)
{
    switch (I) {
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    case 0xCC:
        return S & 0xFFFFFF;
    case 0xF0:
        return P & 0xFFFFFF;
    case 0xEE:
        return (S | D) & 0xFFFFFF;
    case 0x88:
        return S & D & 0xFFFFFF;
    case 0x66:
        return (S ^ D) & 0xFFFFFF;
    case 0x5A:
        return (P ^ D) & 0xFFFFFF;
    case 0x55:
        return ~D & 0xFFFFFF;
    default:
        break;
    }
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if ((I >> i) & 1)
            r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    }
    return r & 0xFFFFFF;
}

// ---------------------------------------------------------------------------
// 2. Sampling the source

// For each destination index, the source index range [Start, End).
struct TAxisMap {
    std::vector<int> Start;
    std::vector<int> End;
};

// Destination indexes From .. From+Count-1 of a destination DestLength long.
TAxisMap MapAxis(int DestLength, int SourceStart, int SourceLength, bool Mirror, bool Ranges,
                 int From, int Count)
{
    TAxisMap map;
    map.Start.resize(std::size_t(Count));
    map.End.resize(std::size_t(Count));
    const Int64 d = DestLength, s = SourceLength;
    for (Int64 k = 0; k < Count; ++k) {
        const Int64 i = From + k;
        Int64 a, b;
        if (Ranges && s > d) {
            a = i * s / d;
            b = std::max(a + 1, (i + 1) * s / d);
        } else {
            a = ((2 * i + 1) * s) / (2 * d); // the source pixel under the centre
            b = a + 1;
        }
        if (Mirror) {
            const Int64 ma = s - b, mb = s - a;
            a = ma;
            b = mb;
        }
        map.Start[std::size_t(k)] = SourceStart + int(a);
        map.End[std::size_t(k)] = SourceStart + int(b);
    }
    return map;
}

// Where the source pixels come from and how they turn into destination
// colours (monochrome sources take the destination's text and background
// colours; a monochrome destination takes white for the source's
// background colour).
struct TSource {
    const QImage* Image = nullptr; // nullptr: no source (pattern-only)
    QRect Rect;                    // image coordinates, normalised
    bool MirrorX = false;
    bool MirrorY = false;
    bool MonoToColor = false;
    std::uint32_t Foreground = 0; // mono 0 bits
    std::uint32_t Background = 0; // mono 1 bits
    bool ColorToMono = false;
    std::uint32_t SourceBk = 0;
    bool KeepAlpha = false;
};

class TSampler {
public:
    // Dest: the whole destination; Visible: the part of it asked for.
    TSampler(const TSource& Source, const QRect& Dest, const QRect& Visible, int StretchMode)
        : FSource(Source), FDest(Visible), FMode(StretchMode)
    {
        const bool ranges = StretchMode != COLORONCOLOR;
        FColumns = MapAxis(Dest.width(), Source.Rect.left(), Source.Rect.width(), Source.MirrorX,
                           ranges, Visible.left() - Dest.left(), std::max(0, Visible.width()));
        FRows = MapAxis(Dest.height(), Source.Rect.top(), Source.Rect.height(), Source.MirrorY,
                        ranges, Visible.top() - Dest.top(), std::max(0, Visible.height()));
        // One source row is read at a time, only where it lies on the image.
        FRow.resize(std::size_t(std::max(0, std::min(Source.Rect.width(), Source.Image->width()))));
    }

    // Colours for device row Y, columns X0..X1-1; Valid[i] false where the
    // source pixels lie outside their image. Shrinking combines the source
    // pixels of a destination pixel by the stretch mode: AND, OR or the mean.
    void Row(int Y, int X0, int X1, std::uint32_t* Out, Byte* Valid)
    {
        const std::size_t ry = std::size_t(Y - FDest.top());
        const int n = X1 - X0;
        std::fill_n(Valid, n, Byte(0));
        const bool mean = FMode == HALFTONE;
        if (mean) {
            FSums.assign(std::size_t(n) * 4, 0);
            FCounts.assign(std::size_t(n), 0);
        }
        for (int sy = FRows.Start[ry]; sy < FRows.End[ry]; ++sy) {
            if (sy < 0 || sy >= FSource.Image->height())
                continue;
            Fetch(sy);
            for (int i = 0; i < n; ++i) {
                const std::size_t cx = std::size_t(X0 + i - FDest.left());
                const int a = std::max(FColumns.Start[cx], FRowStart);
                const int b = std::min(FColumns.End[cx], FRowEnd);
                for (int x = a; x < b; ++x) {
                    const std::uint32_t v = FRow[std::size_t(x - FRowStart)];
                    if (mean) {
                        for (int c = 0; c < 4; ++c)
                            FSums[std::size_t(i) * 4 + std::size_t(c)] += (v >> (8 * c)) & 0xFF;
                        ++FCounts[std::size_t(i)];
                    } else if (!Valid[i]) {
                        Out[i] = v;
                        Valid[i] = 1;
                    } else if (FMode == BLACKONWHITE) {
                        Out[i] &= v;
                    } else if (FMode == WHITEONBLACK) {
                        Out[i] |= v;
                    }
                }
            }
        }
        if (!mean)
            return;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t count = FCounts[std::size_t(i)];
            if (count == 0)
                continue;
            std::uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= ((FSums[std::size_t(i) * 4 + std::size_t(c)] + count / 2) / count) << (8 * c);
            Out[i] = v;
            Valid[i] = 1;
        }
    }

private:
    void Fetch(int SourceY)
    {
        if (SourceY == FFetchedRow)
            return;
        FFetchedRow = SourceY;
        const QImage& image = *FSource.Image;
        FRowStart = std::max(FSource.Rect.left(), 0);
        FRowEnd = std::min(FSource.Rect.right() + 1, image.width());
        if (FRowEnd <= FRowStart)
            return;
        FetchPixels(image, FRowStart, SourceY, FRowEnd - FRowStart, FRow.data());
        for (int i = 0; i < FRowEnd - FRowStart; ++i)
            FRow[std::size_t(i)] = Convert(FRow[std::size_t(i)]);
    }

    std::uint32_t Convert(std::uint32_t V) const
    {
        if (FSource.MonoToColor) {
            const bool isBlack = (V & 0xFFFFFF) == (FSource.Image->color(0) & 0xFFFFFF);
            return 0xFF000000u | (isBlack ? FSource.Foreground : FSource.Background);
        }
        if (FSource.ColorToMono)
            return (V & 0xFFFFFF) == FSource.SourceBk ? 0xFFFFFFFFu : 0xFF000000u;
        return FSource.KeepAlpha ? V : (V | 0xFF000000u);
    }

    TSource FSource;
    QRect FDest; // the visible part of the destination
    int FMode;
    TAxisMap FColumns, FRows;
    std::vector<std::uint32_t> FRow;
    std::vector<std::uint32_t> FSums;
    std::vector<std::uint32_t> FCounts;
    int FFetchedRow = -1;
    int FRowStart = 0, FRowEnd = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// 3. Writing the destination

namespace {

// Computes a row of destination pixels: Pixels holds the current
// destination (0xAARRGGBB) on entry and the new values on return, for the
// pixels whose Write flag the operation sets.
using TRowOperation =
    std::function<void(int Y, int X0, int X1, std::uint32_t* Pixels, Byte* Write)>;

void WriteImageBlock(TDeviceContext* DC, const QRegion& Area, const TRowOperation& Operation)
{
    QImage& image = *DC->Image;
    std::vector<std::uint32_t> pixels;
    std::vector<Byte> write;
    for (const QRect& r : Area) {
        const int x0 = std::max(r.left(), -DC->Origin.x());
        const int x1 = std::min(r.right() + 1, image.width() - DC->Origin.x());
        if (x1 <= x0)
            continue;
        pixels.resize(std::size_t(x1 - x0));
        write.resize(std::size_t(x1 - x0));
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = y + DC->Origin.y();
            if (sy < 0 || sy >= image.height())
                continue;
            FetchPixels(image, x0 + DC->Origin.x(), sy, x1 - x0, pixels.data());
            std::fill(write.begin(), write.end(), Byte(0));
            Operation(y, x0, x1, pixels.data(), write.data());
            StorePixels(image, x0 + DC->Origin.x(), sy, x1 - x0, pixels.data());
        }
    }
    DC->MarkDrawn(Area.boundingRect());
}

// A device painter cannot be read: the operation runs on black and on white
// destinations, and the two results are applied with raster operations
// (result = X ^ (Z & D) with X the result on black and Z = X ^ result on white).
void WritePainterBlock(TDeviceContext* DC, const QRect& Block, const QRegion& Area,
                       const TRowOperation& Operation)
{
    QImage onBlack(Block.size(), QImage::Format_ARGB32);
    QImage change(Block.size(), QImage::Format_ARGB32);
    onBlack.fill(0);
    change.fill(0);
    std::vector<std::uint32_t> black, white;
    std::vector<Byte> write, writeWhite;
    std::vector<QRect> written;
    bool readsDest = false;
    for (const QRect& r : Area) {
        const std::size_t n = std::size_t(r.width());
        black.resize(n);
        white.resize(n);
        write.resize(n);
        writeWhite.resize(n);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::fill(black.begin(), black.end(), 0xFF000000u);
            std::fill(white.begin(), white.end(), 0xFFFFFFFFu);
            std::fill(write.begin(), write.end(), Byte(0));
            std::fill(writeWhite.begin(), writeWhite.end(), Byte(0));
            Operation(y, r.left(), r.right() + 1, black.data(), write.data());
            Operation(y, r.left(), r.right() + 1, white.data(), writeWhite.data());
            auto* x = reinterpret_cast<std::uint32_t*>(onBlack.scanLine(y - Block.top()));
            auto* z = reinterpret_cast<std::uint32_t*>(change.scanLine(y - Block.top()));
            for (std::size_t i = 0; i < n; ++i) {
                if (!write[i])
                    continue;
                const std::size_t bx = std::size_t(r.left() - Block.left()) + i;
                x[bx] = 0xFF000000u | (black[i] & 0xFFFFFF);
                const std::uint32_t d = (black[i] ^ white[i]) & 0xFFFFFF;
                z[bx] = 0xFF000000u | d;
                readsDest = readsDest || d != 0;
                written.emplace_back(r.left() + int(i), y, 1, 1);
            }
        }
    }
    if (written.empty())
        return;
    const QRegion covered = RegionOfRows(written);
    QPainter* painter = DC->ExternalPainter;
    ClosePageClip(DC);
    painter->save();
    painter->translate(DC->Origin);
    painter->setClipRegion(covered, Qt::IntersectClip);
    if (readsDest) {
        painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter->drawImage(Block.topLeft(), change);
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter->drawImage(Block.topLeft(), onBlack);
    painter->restore();
    DC->MarkDrawn(covered.boundingRect());
}

void WriteBlock(TDeviceContext* DC, const QRect& Block, const TRowOperation& Operation)
{
    const QRegion area = DC->EffectiveClip() & QRegion(Block);
    if (area.isEmpty())
        return;
    if (DC->Image && !DC->Image->isNull())
        WriteImageBlock(DC, area, Operation);
    else if (DC->ExternalPainter)
        WritePainterBlock(DC, area.boundingRect(), area, Operation);
}

// The part of a destination rectangle that drawing can reach.
QRect VisiblePart(const TDeviceContext* DC, const QRect& Dest)
{
    return Dest.intersected(DC->EffectiveClip().boundingRect());
}

// The normalised device rectangle of a logical origin and extent, and
// whether the extent runs backwards on each axis.
struct TDeviceExtent {
    QRect Rect;
    bool NegativeX = false;
    bool NegativeY = false;
};

bool DeviceExtent(const TDeviceContext* DC, int X, int Y, int Width, int Height, TDeviceExtent& Out)
{
    const Int64 x1 = Int64(X) + Width, y1 = Int64(Y) + Height;
    if (x1 > INT32_MAX || x1 < INT32_MIN || y1 > INT32_MAX || y1 < INT32_MIN)
        return false;
    const TPoint a = DC->ToDevicePoint(X, Y);
    const TPoint b = DC->ToDevicePoint(int(x1), int(y1));
    const Int64 dw = Int64(b.X) - a.X, dh = Int64(b.Y) - a.Y;
    if (dw == 0 || dh == 0 || std::abs(dw) > (1 << 27) || std::abs(dh) > (1 << 27))
        return false;
    Out.NegativeX = dw < 0;
    Out.NegativeY = dh < 0;
    Out.Rect = QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                     QSize(int(std::abs(dw)), int(std::abs(dh))));
    return true;
}

std::uint32_t PatternAt(const TPaintSource& P, int X, int Y, bool& Visible)
{
    Visible = true;
    if (P.Solid)
        return P.Rgb;
    const int w = P.Tile.width(), h = P.Tile.height();
    const int tx = ((X - P.Origin.x()) % w + w) % w;
    const int ty = ((Y - P.Origin.y()) % h + h) % h;
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(P.Tile.constScanLine(ty))[tx];
    Visible = (v >> 24) != 0;
    return v & 0xFFFFFF;
}

// A source for a blit from a DC: its image, the rectangle in image
// coordinates, mirroring against the destination, and colour conversion.
// A source that is also the destination is copied first.
bool MakeSource(TDeviceContext* Dest, const TDeviceExtent& D, TDeviceContext* Source, int X, int Y,
                int Width, int Height, TSource& Out, QImage& Copy)
{
    TDeviceExtent s;
    if (!Source || !Source->Image || Source->Image->isNull() ||
        !DeviceExtent(Source, X, Y, Width, Height, s))
        return false;
    Out.Image = Source->Image;
    Out.Rect = s.Rect.translated(Source->Origin);
    Out.MirrorX = s.NegativeX != D.NegativeX;
    Out.MirrorY = s.NegativeY != D.NegativeY;
    if (Dest->Image == Source->Image) {
        Copy = Source->Image->copy(Out.Rect);
        Out.Image = &Copy;
        Out.Rect.moveTo(0, 0);
    }
    const bool sourceMono = Out.Image->depth() == 1;
    const bool destMono = Dest->Image && Dest->Image->depth() == 1;
    if (sourceMono && !destMono) {
        Out.MonoToColor = true;
        Out.Foreground = RgbOf(Dest->State.TextColor);
        Out.Background = RgbOf(Dest->State.BkColor);
    } else if (!sourceMono && destMono) {
        Out.ColorToMono = true;
        Out.SourceBk = RgbOf(Source->State.BkColor);
    }
    return true;
}

// The head of a row of 24-bit blue, green, red pixels as 0xFFRRGGBB, four
// at a time where the processor shuffles bytes (a chart's buffer reaches
// its window this way on every paint); returns how many were done. Each
// 16-byte load stays inside the six pixels it starts on.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("ssse3"))) int Bgr888ToArgbShuffled(const uchar* In, std::uint32_t* Out,
                                                        int Count)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 6 <= Count; i += 4, In += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, order), alpha));
    }
    return i;
}

int Bgr888ToArgb(const uchar* In, std::uint32_t* Out, int Count)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles ? Bgr888ToArgbShuffled(In, Out, Count) : 0;
}
#else
int Bgr888ToArgb(const uchar*, std::uint32_t*, int)
{
    return 0;
}
#endif

// One row of a plain copy: the source's colour with alpha 255, as the
// sampler and StorePixels would give it.
void CopyRowPixels(const QImage& Source, int SourceX, int SourceY, QImage& Dest, int DestX,
                   int DestY, int Count, std::vector<std::uint32_t>& Buffer)
{
    const QImage::Format sf = Source.format(), df = Dest.format();
    if (IsDirect32(df)) {
        auto* out = reinterpret_cast<std::uint32_t*>(Dest.scanLine(DestY)) + DestX;
        if (IsDirect32(sf)) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(Source.constScanLine(SourceY)) +
                             SourceX;
            for (int i = 0; i < Count; ++i)
                out[i] = in[i] | 0xFF000000u;
            return;
        }
        const uchar* p = Source.constScanLine(SourceY) + 3 * SourceX;
        if (sf == QImage::Format_BGR888) {
            // Blue, green, red in memory are 0x..RRGGBB read as one
            // little-endian word; the last pixel is read by bytes, as the
            // word would reach past the row.
            int i = Bgr888ToArgb(p, out, Count);
            p += 3 * i;
            for (; i + 1 < Count; ++i, p += 3) {
                std::uint32_t word;
                std::memcpy(&word, p, sizeof word);
                out[i] = 0xFF000000u | qFromLittleEndian(word);
            }
            for (; i < Count; ++i, p += 3)
                out[i] = 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
                         p[0];
        } else {
            for (int i = 0; i < Count; ++i, p += 3)
                out[i] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
                         p[2];
        }
        return;
    }
    if (sf == df) { // 24 bits, same byte order
        std::memcpy(Dest.scanLine(DestY) + 3 * DestX, Source.constScanLine(SourceY) + 3 * SourceX,
                    std::size_t(Count) * 3);
        return;
    }
    Buffer.resize(std::size_t(Count));
    FetchPixels(Source, SourceX, SourceY, Count, Buffer.data());
    StorePixels(Dest, DestX, DestY, Count, Buffer.data());
}

// SRCCOPY at one to one from a 24- or 32-bit image onto one, the canvas's
// every paint: rows copied straight, skipping the sampler and the per-pixel
// operation. Gives the general path's pixels exactly; false when it cannot.
bool CopyRows(TDeviceContext* Dest, const TDeviceExtent& D, const TSource& Source,
              const QRect& Visible)
{
    QImage* image = Dest->Image;
    const QImage& from = *Source.Image;
    if (!image || image->isNull() || Source.MirrorX || Source.MirrorY || Source.MonoToColor ||
        Source.ColorToMono || Source.KeepAlpha || Source.Rect.size() != D.Rect.size() ||
        image == &from)
        return false;
    const QImage::Format sf = from.format(), df = image->format();
    if (!(IsDirect32(sf) || IsPacked24(sf)) || !(IsDirect32(df) || IsPacked24(df)))
        return false;
    const QRegion area = Dest->EffectiveClip() & QRegion(Visible);
    if (area.isEmpty())
        return true;
    // Device x maps to source x + dx (likewise y); image x = device x + origin.
    const int dx = Source.Rect.left() - D.Rect.left(), dy = Source.Rect.top() - D.Rect.top();
    const QPoint origin = Dest->Origin;
    std::vector<std::uint32_t> buffer;
    for (const QRect& r : area) {
        const int x0 = std::max({r.left(), -origin.x(), -dx});
        const int x1 = std::min({r.right() + 1, image->width() - origin.x(), from.width() - dx});
        const int y0 = std::max({r.top(), -origin.y(), -dy});
        const int y1 = std::min({r.bottom() + 1, image->height() - origin.y(), from.height() - dy});
        for (int y = y0; y < y1 && x0 < x1; ++y)
            CopyRowPixels(from, x0 + dx, y + dy, *image, x0 + origin.x(), y + origin.y(), x1 - x0,
                          buffer);
    }
    Dest->MarkDrawn(area.boundingRect());
    return true;
}

// On a printer page a plain copy of colour pixels goes as the source picture
// scaled onto the page, not as the page pixels it covers: the same picture,
// a fraction of the file and of the time.
bool CopyPictureToPage(TDeviceContext* Dest, const TDeviceExtent& D, const TSource& Source)
{
    if (!IsVectorDevice(Dest) || !Source.Image || Source.MonoToColor || Source.ColorToMono ||
        Source.KeepAlpha || Source.Rect.isEmpty())
        return false;
    return VectorPicture(Dest, D.Rect,
                         Source.Image->copy(Source.Rect)
                             .convertToFormat(QImage::Format_RGB32)
                             .mirrored(Source.MirrorX, Source.MirrorY));
}

BOOL RasterBlit(TDeviceContext* Dest, const TDeviceExtent& D, const TSource* Source,
                int StretchMode, DWORD Rop)
{
    const Byte index = RopIndex(Rop);
    std::optional<TPaintSource> pattern;
    if (RopUsesPattern(index)) {
        pattern = BrushSource(Dest, Dest->State.Brush);
        if (!pattern)
            return TRUE; // a null brush paints nothing
    }
    const QRect visible = VisiblePart(Dest, D.Rect);
    if (visible.isEmpty())
        return TRUE;
    // No source, a solid pattern (or none), and a result that does not depend
    // on the destination (PATCOPY, WHITENESS, BLACKNESS ...): one colour for
    // every pixel, filled at memory speed where the surface allows.
    if (!Source && (!pattern || pattern->Solid)) {
        const std::uint32_t p = pattern ? pattern->Rgb : 0;
        const std::uint32_t colour = Rop3(index, p, 0, 0) & 0xFFFFFF;
        if (colour == (Rop3(index, p, 0, 0xFFFFFF) & 0xFFFFFF) &&
            TSpanWriter(Dest, R2_COPYPEN).FillSolidRect(visible, colour))
            return TRUE;
    }
    if (Source && index == 0xCC && CopyPictureToPage(Dest, D, *Source))
        return TRUE;
    // Without stretching every stretch mode gives the source pixel itself.
    if (Source && index == 0xCC && GRasterBlitFastPath && CopyRows(Dest, D, *Source, visible))
        return TRUE;
    std::optional<TSampler> sampler;
    if (Source)
        sampler.emplace(*Source, D.Rect, visible, StretchMode);
    std::vector<std::uint32_t> sourceRow;
    std::vector<Byte> valid;
    WriteBlock(Dest, visible, [&](int Y, int X0, int X1, std::uint32_t* Pixels, Byte* Write) {
        const std::size_t n = std::size_t(X1 - X0);
        if (sampler) {
            sourceRow.resize(n);
            valid.resize(n);
            sampler->Row(Y, X0, X1, sourceRow.data(), valid.data());
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (sampler && !valid[i])
                continue;
            bool visible = true;
            const std::uint32_t p = pattern ? PatternAt(*pattern, X0 + int(i), Y, visible) : 0;
            if (!visible)
                continue;
            const std::uint32_t s = sampler ? sourceRow[i] : 0;
            Pixels[i] = 0xFF000000u | Rop3(index, p, s, Pixels[i]);
            Write[i] = 1;
        }
    });
    return TRUE;
}

} // namespace

// ---------------------------------------------------------------------------
// 4. The API

namespace {

// A solid brush copied, or black or white, on a printer page: a path.
bool PatBltAsPath(TDeviceContext* DC, const QRect& Rect, DWORD Rop)
{
    if (!IsVectorDevice(DC))
        return false;
    if (Rop == BLACKNESS || Rop == WHITENESS)
        return VectorFillRegion(DC, QRegion(Rect), Rop == BLACKNESS ? 0 : 0xFFFFFF, R2_COPYPEN);
    if (Rop != PATCOPY)
        return false;
    const std::optional<TPaintSource> brush = BrushSource(DC, DC->State.Brush);
    return brush && brush->Solid && VectorFillRegion(DC, QRegion(Rect), brush->Rgb, R2_COPYPEN);
}

} // namespace

BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop)
{
    if (!DC || RopUsesSource(RopIndex(Rop)))
        return FALSE;
    TDeviceExtent d;
    if (!DeviceExtent(DC, X, Y, Width, Height, d))
        return TRUE;
    if (PatBltAsPath(DC, d.Rect, Rop))
        return TRUE;
    return RasterBlit(DC, d, nullptr, COLORONCOLOR, Rop);
}

BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                int SrcWidth, int SrcHeight, DWORD Rop)
{
    if (!Dest)
        return FALSE;
    TDeviceExtent d;
    if (!DeviceExtent(Dest, X, Y, Width, Height, d))
        return TRUE;
    if (!RopUsesSource(RopIndex(Rop)))
        return RasterBlit(Dest, d, nullptr, COLORONCOLOR, Rop);
    TSource source;
    QImage copy;
    if (!MakeSource(Dest, d, Source, XSrc, YSrc, SrcWidth, SrcHeight, source, copy))
        return FALSE;
    return RasterBlit(Dest, d, &source, Dest->State.StretchBltMode, Rop);
}

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
            DWORD Rop)
{
    return StretchBlt(Dest, X, Y, Width, Height, Source, XSrc, YSrc, Width, Height, Rop);
}

int StretchDIBits(HDC DC, int X, int Y, int Width, int Height, int XSrc, int YSrc, int SrcWidth,
                  int SrcHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop)
{
    if (!DC || !Info)
        return 0;
    QImage image;
    if (!ImageFromDib(Info, Bits, Usage, image))
        return 0;
    TDeviceExtent d;
    if (!DeviceExtent(DC, X, Y, Width, Height, d) || SrcWidth == 0 || SrcHeight == 0)
        return 0;
    // A bottom-up DIB counts source rows from its bottom edge.
    const int top = Info->bmiHeader.biHeight > 0 ? image.height() - (YSrc + SrcHeight) : YSrc;
    TSource source;
    source.Image = &image;
    source.Rect = QRect(QPoint(std::min(XSrc, XSrc + SrcWidth), std::min(top, top + SrcHeight)),
                        QSize(std::abs(SrcWidth), std::abs(SrcHeight)));
    source.MirrorX = (SrcWidth < 0) != d.NegativeX;
    source.MirrorY = (SrcHeight < 0) != d.NegativeY;
    if (!RopUsesSource(RopIndex(Rop)))
        RasterBlit(DC, d, nullptr, COLORONCOLOR, Rop);
    else
        RasterBlit(DC, d, &source, DC->State.StretchBltMode, Rop);
    return std::abs(SrcHeight);
}

int SetDIBitsToDevice(HDC DC, int X, int Y, DWORD Width, DWORD Height, int XSrc, int YSrc,
                      UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                      UINT Usage)
{
    if (!DC || !Info || Width > 0x7FFFFFFF || Height > 0x7FFFFFFF || Lines > 0x7FFFFFFF ||
        StartScan > 0x7FFFFFFF)
        return 0;
    QImage band;
    if (!ImageFromDib(Info, Bits, Usage, band, int(StartScan), int(Lines)))
        return 0;
    TDeviceExtent d;
    if (!DeviceExtent(DC, X, Y, int(Width), int(Height), d))
        return int(Lines);
    // The band holds scans StartScan.. of the whole DIB; find the source
    // rectangle's rows in it.
    const Int64 top = Info->bmiHeader.biHeight > 0 ? Int64(StartScan) + Lines - YSrc - Int64(Height)
                                                   : Int64(YSrc) - StartScan;
    TSource source;
    source.Image = &band;
    source.Rect = QRect(XSrc, int(top), int(Width), int(Height));
    source.MirrorX = d.NegativeX;
    source.MirrorY = d.NegativeY;
    RasterBlit(DC, d, &source, COLORONCOLOR, SRCCOPY);
    return int(Lines);
}

BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                int SrcWidth, int SrcHeight, BLENDFUNCTION Blend)
{
    if (!Dest || !Source || Width < 0 || Height < 0 || SrcWidth < 0 || SrcHeight < 0)
        return FALSE;
    if (Blend.BlendOp != AC_SRC_OVER || Blend.BlendFlags != 0)
        return FALSE;
    if (!Source->Image || Source->Image->isNull())
        return FALSE;
    TDeviceExtent d;
    if (!DeviceExtent(Dest, X, Y, Width, Height, d))
        return TRUE;
    TSource source;
    QImage copy;
    if (!MakeSource(Dest, d, Source, XSrc, YSrc, SrcWidth, SrcHeight, source, copy))
        return TRUE;
    // The source rectangle must lie on the source surface.
    const QRect surface = source.Image == &copy ? copy.rect() : Source->Image->rect();
    if (!surface.contains(source.Rect))
        return FALSE;
    source.MonoToColor = source.ColorToMono = false;
    source.KeepAlpha = true;
    const std::uint32_t sca = Blend.SourceConstantAlpha;
    const bool perPixel = (Blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const bool destAlpha = Dest->Image && Dest->Image->hasAlphaChannel();
    const QRect visible = VisiblePart(Dest, d.Rect);
    if (visible.isEmpty())
        return TRUE;
    TSampler sampler(source, d.Rect, visible, COLORONCOLOR);
    std::vector<std::uint32_t> row;
    std::vector<Byte> valid;
    // GDI's arithmetic on premultiplied colours, rounded to nearest:
    //   constant alpha:  D = (S * SCA + D * (255 - SCA)) / 255
    //   per-pixel alpha: S' = S * SCA / 255 (alpha too), D = S' + D * (255 - A') / 255
    auto blend = [&](std::uint32_t s, std::uint32_t dst) {
        std::uint32_t out = 0;
        if (perPixel) {
            std::uint32_t scaled[4];
            for (int c = 0; c < 4; ++c)
                scaled[c] = (((s >> (8 * c)) & 0xFF) * sca + 127) / 255;
            const std::uint32_t a = scaled[3];
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t dc = (dst >> (8 * c)) & 0xFF;
                out |= std::min<std::uint32_t>(255, scaled[c] + (dc * (255 - a) + 127) / 255)
                       << (8 * c);
            }
        } else {
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t sc = c == 3 ? 255 : (s >> (8 * c)) & 0xFF;
                const std::uint32_t dc = (dst >> (8 * c)) & 0xFF;
                out |= ((sc * sca + dc * (255 - sca) + 127) / 255) << (8 * c);
            }
        }
        return destAlpha ? out : (out | 0xFF000000u);
    };
    if (!Dest->Image && Dest->ExternalPainter) {
        // A painter blends by itself: hand it the premultiplied source.
        QImage layer(visible.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(0);
        for (int y = 0; y < layer.height(); ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(layer.scanLine(y));
            row.resize(std::size_t(layer.width()));
            valid.resize(std::size_t(layer.width()));
            sampler.Row(visible.top() + y, visible.left(), visible.right() + 1, row.data(),
                        valid.data());
            for (int x = 0; x < layer.width(); ++x) {
                if (!valid[std::size_t(x)])
                    continue;
                const std::uint32_t v =
                    perPixel ? row[std::size_t(x)] : (row[std::size_t(x)] | 0xFF000000u);
                std::uint32_t p = 0;
                for (int c = 0; c < 4; ++c)
                    p |= ((((v >> (8 * c)) & 0xFF) * sca + 127) / 255) << (8 * c);
                out[x] = p;
            }
        }
        QPainter* painter = Dest->ExternalPainter;
        ClosePageClip(Dest);
        painter->save();
        painter->translate(Dest->Origin);
        painter->setClipRegion(Dest->EffectiveClip(), Qt::IntersectClip);
        painter->drawImage(visible.topLeft(), layer);
        painter->restore();
        Dest->MarkDrawn(visible);
        return TRUE;
    }
    WriteBlock(Dest, visible, [&](int Yd, int X0, int X1, std::uint32_t* Pixels, Byte* Write) {
        const std::size_t n = std::size_t(X1 - X0);
        row.resize(n);
        valid.resize(n);
        sampler.Row(Yd, X0, X1, row.data(), valid.data());
        for (std::size_t i = 0; i < n; ++i) {
            if (!valid[i])
                continue;
            Pixels[i] = blend(row[i], Pixels[i]);
            Write[i] = 1;
        }
    });
    return TRUE;
}

BOOL TransparentBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc,
                    int SrcWidth, int SrcHeight, UINT TransparentColor)
{
    if (!Dest || !Source || Width < 0 || Height < 0 || SrcWidth < 0 || SrcHeight < 0)
        return FALSE;
    TDeviceExtent d;
    if (!DeviceExtent(Dest, X, Y, Width, Height, d))
        return TRUE;
    TSource source;
    QImage copy;
    if (!MakeSource(Dest, d, Source, XSrc, YSrc, SrcWidth, SrcHeight, source, copy))
        return FALSE;
    // Compare the source's own colours with the transparent one.
    source.MonoToColor = source.ColorToMono = false;
    const std::uint32_t key = RgbOf(TransparentColor);
    const QRect visible = VisiblePart(Dest, d.Rect);
    if (visible.isEmpty())
        return TRUE;
    TSampler sampler(source, d.Rect, visible, COLORONCOLOR);
    std::vector<std::uint32_t> row;
    std::vector<Byte> valid;
    WriteBlock(Dest, visible, [&](int Yd, int X0, int X1, std::uint32_t* Pixels, Byte* Write) {
        const std::size_t n = std::size_t(X1 - X0);
        row.resize(n);
        valid.resize(n);
        sampler.Row(Yd, X0, X1, row.data(), valid.data());
        for (std::size_t i = 0; i < n; ++i) {
            if (!valid[i] || (row[i] & 0xFFFFFF) == key)
                continue;
            Pixels[i] = 0xFF000000u | row[i];
            Write[i] = 1;
        }
    });
    return TRUE;
}
