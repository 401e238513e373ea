#pragma once
// Private: the rasteriser behind the drawing calls. Geometry is in device
// units with pixel centres on integer coordinates (GDI's model): a fill
// covers the pixels whose centres lie inside the figure, edges on the right
// and bottom excluded; a cosmetic pen walks the pixels of each segment, the
// end point excluded. Pixels are written through the DC's mix mode and clip.

#include "platform/graphics/DeviceContext_p.h"

#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <vector>

// A run of pixels on one row, X1 exclusive.
struct TSpan {
    int Y = 0;
    int X0 = 0;
    int X1 = 0;
};

// One outline: a polyline, closed or open, in device units.
struct TFigure {
    std::vector<QPointF> Points;
    bool Closed = false;
    bool Curve = false; // flattened curve: a pixel is painted once even where segments touch
    // On a printer page, the same outline with its arcs as cubic curves of
    // the exact ellipse (closed or not as Closed says): what the page draws.
    // Empty elsewhere; the points serve everything but the page's path.
    QPainterPath Exact;
};
using TFigures = std::vector<TFigure>;

// Where a span's colour comes from: one colour, or a tile repeated from
// Origin whose transparent pixels leave the destination alone.
struct TPaintSource {
    bool Solid = true;
    std::uint32_t Rgb = 0; // 0x00RRGGBB
    QImage Tile;           // Format_ARGB32, alpha 0 or 255
    QPoint Origin;
};

inline std::uint32_t RgbOf(COLORREF C)
{
    return (std::uint32_t(GetRValue(C)) << 16) | (std::uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}
inline COLORREF ColorRefOf(std::uint32_t Rgb)
{
    return RGB(Byte(Rgb >> 16), Byte(Rgb >> 8), Byte(Rgb));
}

// The result of a mix mode on two 0x00RRGGBB colours.
std::uint32_t ApplyRop2(int Rop2, std::uint32_t Pen, std::uint32_t Dest);
// True when the mix mode reads the destination or gives another result
// when applied twice (painting a pixel twice would show).
bool RopReadsDest(int Rop2);

// Formats whose rows the raster code reads and writes in place.
inline bool IsDirect32(QImage::Format F)
{
    return F == QImage::Format_RGB32 || F == QImage::Format_ARGB32 ||
           F == QImage::Format_ARGB32_Premultiplied;
}
inline bool IsPacked24(QImage::Format F)
{
    return F == QImage::Format_BGR888 || F == QImage::Format_RGB888;
}

// Row access for any QImage format, in 0xAARRGGBB (alpha 255 for formats
// without alpha). Stores convert to the image's format (nearest colour of
// the colour table for 1-bit and indexed images).
void FetchPixels(const QImage& Image, int X, int Y, int Count, std::uint32_t* Out);
void StorePixels(QImage& Image, int X, int Y, int Count, const std::uint32_t* In);

// Off: BitBlt and its kin take the general per-pixel path even for a plain
// one-to-one copy (tests compare the two).
extern bool GRasterBlitFastPath;
// Off: one-pixel pens and solid rectangles take the span path instead of
// writing straight into memory (tests compare the two).
extern bool GRasterDirectPaths;

struct TLineStyle;

// Writes spans onto a DC's surface through its clip and a mix mode. On a
// device DC (a painter) the spans are collected and drawn as one image, with
// the painter's raster-op composition, when the writer ends.
class TSpanWriter {
public:
    TSpanWriter(TDeviceContext* DC, int Rop2);
    ~TSpanWriter();
    TSpanWriter(const TSpanWriter&) = delete;
    TSpanWriter& operator=(const TSpanWriter&) = delete;

    // No pixel can change: empty clip or R2_NOP.
    bool Idle() const { return FIdle; }
    // Bounds of the clip, device units: geometry outside can be skipped.
    const QRect& ClipBounds() const { return FClipBounds; }
    void Fill(int Y, int X0, int X1, const TPaintSource& Source);
    // The common case of a solid one-pixel pen copied onto a 32- or packed
    // 24-bit image under a rectangular clip, written straight into memory;
    // false (and nothing done) when this writer cannot take it.
    bool TraceSolid(const TFigures& Figures, std::uint32_t Rgb);
    // A styled one-pixel pen (dots, dashes: a chart's grid) the same way, in
    // a mode that does not read the destination; the gaps take Gap when
    // given (opaque background), else stay. Style's position moves on as
    // TraceCosmetic's does. False (and nothing done) when it cannot.
    bool TraceStyled(const TFigures& Figures, std::uint32_t Rgb, TLineStyle& Style,
                     const std::uint32_t* Gap);
    // A solid rectangle (device units, right and bottom exclusive) in a mode
    // that does not read the destination, on a 32- or packed 24-bit image
    // under one clip rectangle, written at memory speed; false (and nothing
    // done) when this writer cannot take it.
    bool FillSolidRect(const QRect& Rect, std::uint32_t Rgb);
    void Finish();

private:
    void WriteClipped(int Y, int X0, int X1, const TPaintSource& Source);
    // The pixels written on: the image and, for 32- and packed 24-bit
    // formats, its memory.
    struct TSurface {
        QImage* Image = nullptr;
        uchar* Bits = nullptr;
        qsizetype Stride = 0;
        int Width = 0;
        int Height = 0;
        bool Direct = false; // 32 bits per pixel, written in place
        bool Packed = false; // 24 bits per pixel, written in place
        bool Bgr = false;    // packed bytes in blue, green, red order
    };
    static TSurface SurfaceOf(QImage* Image);
    void WriteRun(const TSurface& Surface, int Y, int X0, int X1, int SurfaceDX, int SurfaceDY,
                  const TPaintSource& Source);
    // Walks the figures' one-pixel outline straight into memory; Colour
    // gives each pixel's 0x00RRGGBB colour from its style position, or
    // false to leave it.
    template <typename Colour>
    bool TraceDirect(const TFigures& Figures, bool ReadsDest, int& Position, Colour&& ColourAt);

    TDeviceContext* FDC;
    int FRop2;
    bool FIdle = false;
    bool FDeferred = false; // device DC: collect, then draw
    bool FFinished = false;
    TSurface FSurface;
    QPoint FOrigin;
    QRect FClipBounds;
    std::vector<QRect> FClipRects; // y-x banded, as QRegion keeps them
    bool FSingleRect = true;
    int FDrawnLeft = INT32_MAX, FDrawnTop = INT32_MAX; // bounds of what was written
    int FDrawnRight = INT32_MIN, FDrawnBottom = INT32_MIN;
    struct TDeferredSpan {
        TSpan Span;
        std::size_t Source;
    };
    std::vector<TDeferredSpan> FDeferredSpans;
    std::vector<TPaintSource> FDeferredSources;
};

// Fills figures (closed or not: a fill closes them) by the fill rule.
// Spans come out sorted by row, then by x, clipped to Bounds' rows and columns.
void ScanFigures(const TFigures& Figures, int FillMode, const QRect& Bounds,
                 std::vector<TSpan>& Out);
// When the figures are one box with sides along the axes (a bar, a mark's
// frame), the pixels ScanFigures would fill, as one rectangle clipped to
// Bounds (empty when none), in Out; false for any other figures.
bool ScanBox(const TFigures& Figures, const QRect& Bounds, QRect& Out);

// A one-pixel pen's pixels along the figures, as runs with their style state
// (On: the pen colour; off: the background colour in OPAQUE mode).
struct TPenRun {
    int Y = 0;
    int X0 = 0;
    int X1 = 0;
    bool On = true;
};
struct TLineStyle {
    std::vector<int> Pattern; // on, off, on, off ... lengths in pixels; empty = solid
    int Position = 0;         // pixels walked so far (the style continues across calls)
};
void TraceCosmetic(const TFigures& Figures, const QRect& Bounds, TLineStyle& Style,
                   std::vector<TPenRun>& Out);

// The region of one-row rectangles given in any order (they may overlap).
QRegion RegionOfRows(std::vector<QRect>& Rows);

// Spans of A not covered by B; both sorted by row, then x.
void SubtractSpans(std::vector<TSpan>& A, const std::vector<TSpan>& B);
