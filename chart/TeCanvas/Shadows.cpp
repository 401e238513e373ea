// Shadows: the smooth blur and the shadow object.
//
//   Rows and blur   the row table, the kernel, the blur's two passes (over
//                   the part of a shape the canvas shows) and its cache
//   TTeeShadow      properties
//   Drawing         the shadow forms: smooth, stepped fade, strips, ellipse
//   Hooks           the canvas's and the font's shadow hooks

#include "chart/TeCanvas/Shadows.h"

#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Gradients.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Rows and blur -------------------------------------------------------------------

void TeeCalcLines(TRGBLines& Lines, TBitmap* Bitmap)
{
    Bitmap->SetPixelFormat(pf24bit);
    const Integer height = Bitmap->GetHeight();
    Lines.assign(std::max(0, height), nullptr);
    if (height <= 0 || Bitmap->GetWidth() <= 0)
        return;
    // 24-bit rows are padded to a multiple of four bytes.
    const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(Bitmap->GetWidth()) * 3 + 3) & ~3;
    auto* first = static_cast<Byte*>(Bitmap->GetScanLine(0));
    for (Integer row = 0; row < height; ++row)
        Lines[row] = reinterpret_cast<TRGB*>(first + row * stride);
}

std::vector<Integer> TeeShadowWeights(Integer HalfWidth, double Base)
{
    std::vector<Integer> weights(2 * static_cast<std::size_t>(HalfWidth) + 1, 100000);
    if (HalfWidth == 0)
        return weights;
    for (Integer k = 0; k <= 2 * HalfWidth; ++k) {
        const double exponent = -double(k - HalfWidth) * (k - HalfWidth) / HalfWidth;
        weights[k] = static_cast<Integer>(Round(100000.0 * std::pow(Base, exponent)));
    }
    return weights;
}

namespace {

// Round half to even, as the default floating-point mode does.
inline Integer ShadowsRound(double Value)
{
#if defined(__SSE2__)
    // The current rounding mode, as lrint, without the library call.
    return static_cast<Integer>(_mm_cvtsd_si64(_mm_set_sd(Value)));
#else
    return static_cast<Integer>(std::lrint(Value));
#endif
}

inline Byte ShadowsByte(Integer Value)
{
    return static_cast<Byte>(std::clamp(Value, 0, 255));
}

// A kernel's weighted sums of the three channels, and the weights' total
// over the taps that fell inside.
struct TShadowSums {
    Int64 Blue = 0, Green = 0, Red = 0, Total = 0;
};

// The sums of Count pixels around Centre (taps Centre - Half ...
// Centre + Half, those outside 0 ... Limit - 1 left out); At(i) gives pixel i.
template <typename At>
TShadowSums ShadowsKernel(const std::vector<Integer>& Weights, Integer Half, Integer Centre,
                          Integer Limit, At&& PixelAt)
{
    TShadowSums s;
    const Integer first = std::max(0, Half - Centre);
    const Integer last = std::min<Integer>(2 * Half, Limit - 1 - Centre + Half);
    for (Integer k = first; k <= last; ++k) {
        const Int64 w = Weights[k];
        const TRGB& in = PixelAt(Centre - Half + k);
        s.Blue += w * in.Blue;
        s.Green += w * in.Green;
        s.Red += w * in.Red;
        s.Total += w;
    }
    return s;
}

} // namespace

namespace {

// One pixel of the bands (bitmap coordinates), its vertical sums and, for
// multiplying into a canvas, each channel's sum already scaled to 0 ... 1.
struct TShadowBandPixel {
    Integer X = 0, Y = 0;
    TShadowSums Sums;
    double MaskBlue = 0, MaskGreen = 0, MaskRed = 0;
};

// The part of the bitmap that reaches the canvas: x0 ... x1, y0 ... y1.
struct TShadowArea {
    Integer X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

TShadowArea ShadowsArea(const TBitmap* Back, Integer Left, Integer Top, Integer Width,
                        Integer Height)
{
    TShadowArea a{Left < 0 ? -Left : 0, Top < 0 ? -Top : 0, Width - 1, Height - 1};
    if (Back) {
        if (Back->GetWidth() <= Width + Left)
            a.X1 = Back->GetWidth() - Left - 1;
        if (Back->GetHeight() <= Height + Top)
            a.Y1 = Back->GetHeight() - Top - 1;
    }
    return a;
}

// Each position's total weight: the taps of its kernel that fall inside
// 0 ... Limit - 1.
std::vector<Int64> ShadowsTotals(const std::vector<Integer>& Weights, Integer Half, Integer Limit)
{
    std::vector<Int64> prefix(Weights.size() + 1, 0);
    for (std::size_t k = 0; k < Weights.size(); ++k)
        prefix[k + 1] = prefix[k] + Weights[k];
    std::vector<Int64> totals(static_cast<std::size_t>(Limit), 0);
    for (Integer c = 0; c < Limit; ++c) {
        const Integer first = std::max(0, Half - c);
        const Integer last = std::min<Integer>(2 * Half, Limit - 1 - c + Half);
        if (last >= first)
            totals[c] = prefix[last + 1] - prefix[first];
    }
    return totals;
}

// For each of Count pixels, where the run of equal pixels it ends starts.
template <typename At>
void ShadowsRunStarts(std::vector<Integer>& Starts, Integer Count, At&& PixelAt)
{
    Starts.resize(static_cast<std::size_t>(Count));
    for (Integer p = 0; p < Count; ++p)
        Starts[p] = p > 0 && PixelAt(p) == PixelAt(p - 1) ? Starts[p - 1] : p;
}

// The work image of the horizontal pass, kept between blurs: a fresh one
// of a whole chart's size costs more in new pages than the blur itself.
// One bigger than a large screen (a print) is let go after its blur.
constexpr std::size_t ShadowsKeptWorkPixels = 3840 * 2160;

std::vector<TRGB>& ShadowsWorkImage()
{
    thread_local std::vector<TRGB> work;
    return work;
}

struct TShadowsWorkRelease {
    ~TShadowsWorkRelease()
    {
        if (ShadowsWorkImage().capacity() > ShadowsKeptWorkPixels)
            std::vector<TRGB>().swap(ShadowsWorkImage());
    }
};

// The vertical sums of the work image (rows WorkTop ... WorkTop +
// WorkHeight - 1 of the whole image, Area's columns), each pixel of the
// bands handed to Put.
template <typename FullColumn, typename PutPixel>
void ShadowsVerticalSums(const std::vector<TRGB>& Work, Integer WorkTop, Integer WorkWidth,
                         Integer WorkHeight, Integer Height, Integer VertSize, double Base,
                         const TShadowArea& Area, FullColumn&& fullColumn, Integer LimitY,
                         PutPixel&& Put)
{
    const auto [x0, y0, x1, y1] = Area;
    const auto workAt = [&](Integer y, Integer x) -> const TRGB& {
        return Work[static_cast<std::size_t>(y - WorkTop) * WorkWidth + (x - x0)];
    };
    const std::vector<Integer> weights = TeeShadowWeights(VertSize, Base);
    const std::vector<Int64> totals = ShadowsTotals(weights, VertSize, Height);
    std::vector<Integer> runStarts;
    std::vector<TShadowSums> sums(static_cast<std::size_t>(WorkHeight)); // the column before's
    std::vector<char> summed(static_cast<std::size_t>(WorkHeight), 0);
    Integer previousColumn = -1;
    for (Integer x = x0; x <= x1; ++x) {
        bool same = previousColumn >= 0;
        for (Integer q = WorkTop; same && q < WorkTop + WorkHeight; ++q)
            same = workAt(q, x) == workAt(q, previousColumn);
        if (!same) {
            std::fill(summed.begin(), summed.end(), 0);
            ShadowsRunStarts(runStarts, WorkHeight,
                             [&](Integer q) { return workAt(q + WorkTop, x); });
        }
        for (Integer y = fullColumn(x) ? y0 : std::max(y0, LimitY); y <= y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y - WorkTop);
            if (!summed[at]) {
                const Integer last = std::min(Height - 1, y + VertSize);
                if (runStarts[last - WorkTop] + WorkTop <= std::max(0, y - VertSize)) {
                    const TRGB& c = workAt(last, x);
                    const Int64 t = totals[y];
                    sums[at] = TShadowSums{c.Blue * t, c.Green * t, c.Red * t, t};
                } else {
                    sums[at] = ShadowsKernel(weights, VertSize, y, Height,
                                             [&](Integer q) -> const TRGB& { return workAt(q, x); });
                }
                summed[at] = 1;
            }
            const TShadowSums& t = sums[at];
            if (t.Total == 0)
                continue;
            const double scale = 1.0 / 255 / double(t.Total);
            Put(TShadowBandPixel{x, y, t, t.Blue * scale, t.Green * scale, t.Red * scale});
        }
        previousColumn = x;
    }
}

// The part of a shape's whole image that a blur's bitmap holds: that
// bitmap's pixel (0, 0) is the image's (X, Y). A shape far larger than the
// canvas (a pie of a radius of 10,000) is drawn only around what is shown.
struct TShadowHeld {
    Integer X = 0, Y = 0, Width = 0, Height = 0;
};

// Both passes of the blur up to the vertical sums, for every pixel of the
// bands inside Area (those whose weights all fell outside left out), each
// handed to Put as a TShadowBandPixel. Width and Height are the whole
// image's; Lines hold the part Held says, which must take in Area widened by
// HorizSize and VertSize (within the image): rows past the canvas's top and
// bottom are blurred as the columns past its sides are. Each pixel is computed from its own kernel,
// but where every tap inside holds one colour the weighted mean is that colour (C * T / T, exact),
// and a row (horizontal pass) or column (vertical pass) equal to the one before gives the same
// sums, so those are reused.
template <typename PutPixel>
void ShadowsBandSums(const TRGBLines& Lines, const TShadowHeld& Held, Integer Width,
                     Integer Height, Integer HorizSize, Integer VertSize, double Smoothness,
                     bool FullDraw, const TShadowArea& Area, PutPixel&& Put)
{
    const TShadowsWorkRelease release;
    const auto [x0, y0, x1, y1] = Area;
    if (x1 < x0 || y1 < y0)
        return;
    // The work image: the area's columns, and every row a vertical kernel
    // of the area reaches.
    const Integer workTop = std::max(0, y0 - VertSize);
    const Integer workWidth = x1 - x0 + 1;
    const Integer workHeight = std::min(Height - 1, y1 + VertSize) - workTop + 1;
    std::vector<TRGB>& work = ShadowsWorkImage();
    work.assign(static_cast<std::size_t>(workWidth) * workHeight, TRGB{});
    const auto workAt = [&](Integer y, Integer x) -> TRGB& {
        return work[static_cast<std::size_t>(y - workTop) * workWidth + (x - x0)];
    };
    const double base = (Smoothness + 180) * 0.01;
    const Integer limitX = Width - (2 * HorizSize + 1);
    const Integer limitY = Height - (2 * VertSize + 1);
    // The pixels computed are those of the bands: the right columns on
    // every row, the bottom rows whole.
    const auto fullRow = [&](Integer y) { return FullDraw || y >= limitY; };
    const auto fullColumn = [&](Integer x) { return FullDraw || x >= limitX; };
    std::vector<Integer> runStarts;

    // Horizontal pass into the work image, every row a vertical kernel of
    // the area reads. A run start is kept relative to the held columns; one
    // cut at their left edge still lies at or left of every tap a kernel of
    // the area reaches.
    std::vector<Integer> weights = TeeShadowWeights(HorizSize, base);
    std::vector<Int64> totals = ShadowsTotals(weights, HorizSize, Width);
    Integer previousRow = -1;
    for (Integer y = workTop; y < workTop + workHeight; ++y) {
        const TRGB* row = Lines[y - Held.Y];
        const auto at = [row, &Held](Integer p) -> const TRGB& { return row[p - Held.X]; };
        const bool same = previousRow >= 0 &&
                          std::equal(row, row + Held.Width, Lines[previousRow - Held.Y]);
        const bool previousFull = previousRow >= 0 && fullRow(previousRow);
        if (!same)
            ShadowsRunStarts(runStarts, Held.Width, [row](Integer p) { return row[p]; });
        for (Integer x = fullRow(y) ? x0 : std::max(x0, limitX); x <= x1; ++x) {
            if (same && (previousFull || x >= limitX)) {
                workAt(y, x) = workAt(previousRow, x);
                continue;
            }
            if (totals[x] == 0)
                continue;
            const Integer last = std::min(Width - 1, x + HorizSize);
            if (runStarts[last - Held.X] + Held.X <= std::max(0, x - HorizSize)) {
                workAt(y, x) = at(last);
                continue;
            }
            const TShadowSums s = ShadowsKernel(weights, HorizSize, x, Width, at);
            const double factor = 1.0 / double(s.Total);
            TRGB& out = workAt(y, x);
            out.Blue = ShadowsByte(ShadowsRound(s.Blue * factor));
            out.Green = ShadowsByte(ShadowsRound(s.Green * factor));
            out.Red = ShadowsByte(ShadowsRound(s.Red * factor));
        }
        previousRow = y;
    }
    ShadowsVerticalSums(work, workTop, workWidth, workHeight, Height, VertSize, base, Area,
                        fullColumn, limitY, Put);
}

// Multiplies one blurred pixel into Back at (Left, Top) as a mask, or
// writes it into the bitmap's rows when Back is nil; with a DC only where
// it is visible.
class TShadowsApplier {
public:
    TShadowsApplier(const TRGBLines& Lines, TBitmap* Back, Integer Left, Integer Top, HDC DC)
        : FLines(Lines), FBack(Back), FLeft(Left), FTop(Top), FDC(DC)
    {
        if (Back)
            TeeCalcLines(FBackLines, Back);
    }

    void operator()(const TShadowBandPixel& p) const
    {
        if (FDC && !PtVisible(FDC, p.X + FLeft, p.Y + FTop))
            return;
        if (FBack) {
            TRGB& d = FBackLines[p.Y + FTop][p.X + FLeft];
            d.Blue = ShadowsByte(ShadowsRound(p.MaskBlue * d.Blue));
            d.Green = ShadowsByte(ShadowsRound(p.MaskGreen * d.Green));
            d.Red = ShadowsByte(ShadowsRound(p.MaskRed * d.Red));
        } else {
            const TShadowSums& s = p.Sums;
            TRGB& d = FLines[p.Y][p.X];
            const double factor = 1.0 / double(s.Total);
            d.Blue = ShadowsByte(ShadowsRound(s.Blue * factor));
            d.Green = ShadowsByte(ShadowsRound(s.Green * factor));
            d.Red = ShadowsByte(ShadowsRound(s.Red * factor));
        }
    }

private:
    TRGBLines FLines;
    TBitmap* FBack;
    TRGBLines FBackLines;
    Integer FLeft, FTop;
    HDC FDC;
};

// A band ready to be multiplied in again: its pixels that change (a mask
// of 1 in every channel leaves a pixel as it is), each pointing at a table
// of the products its masks give for every byte, computed as the applier
// computes them. Edges repeat a few masks, so the tables are few.
struct TShadowMaskPixel {
    Integer X = 0, Y = 0;
    std::uint32_t Table = 0;
};

struct TShadowMaskBand {
    std::vector<TShadowMaskPixel> Pixels;
    std::vector<std::array<Byte, 3 * 256>> Tables; // blue, green, red
};

TShadowMaskBand ShadowsMaskBand(const std::vector<TShadowBandPixel>& Band)
{
    TShadowMaskBand out;
    std::map<std::array<double, 3>, std::uint32_t> tables;
    for (const TShadowBandPixel& p : Band) {
        const std::array<double, 3> masks{p.MaskBlue, p.MaskGreen, p.MaskRed};
        if (masks[0] == 1.0 && masks[1] == 1.0 && masks[2] == 1.0)
            continue;
        auto [at, added] = tables.try_emplace(masks, std::uint32_t(out.Tables.size()));
        if (added) {
            std::array<Byte, 3 * 256>& table = out.Tables.emplace_back();
            for (int c = 0; c < 3; ++c)
                for (int d = 0; d < 256; ++d)
                    table[std::size_t(c * 256 + d)] = ShadowsByte(ShadowsRound(masks[c] * d));
        }
        out.Pixels.push_back({p.X, p.Y, at->second});
    }
    return out;
}

void ShadowsApply(const TShadowMaskBand& Band, TBitmap* Back, Integer Left, Integer Top, HDC DC)
{
    TRGBLines lines;
    TeeCalcLines(lines, Back);
    for (const TShadowMaskPixel& p : Band.Pixels) {
        if (DC && !PtVisible(DC, p.X + Left, p.Y + Top))
            continue;
        TRGB& d = lines[p.Y + Top][p.X + Left];
        const Byte* table = Band.Tables[p.Table].data();
        d.Blue = table[d.Blue];
        d.Green = table[256 + d.Green];
        d.Red = table[512 + d.Red];
    }
}

// The blurred bands of plain rectangles that lay wholly on the canvas, by
// everything the blur depends on: marks and bars repeat a few sizes on every
// paint. Oldest dropped first.
struct TShadowCacheKey {
    Integer Width, Height, HorizSize, VertSize, SmoothBlur;
    TColor Color;
    bool FullDraw;
    friend bool operator==(const TShadowCacheKey&, const TShadowCacheKey&) = default;
};

struct TShadowCacheEntry {
    TShadowCacheKey Key;
    TShadowMaskBand Band;
};

constexpr std::size_t ShadowCacheSize = 32;
std::deque<TShadowCacheEntry> GShadowCache;

} // namespace

void TeeShadowSmooth(TBitmap* Bitmap, TBitmap* Back, Integer Left, Integer Top, Integer Width,
                     Integer Height, Integer HorizSize, Integer VertSize, double Smoothness,
                     bool FullDraw, TCanvas3D* Canvas, bool Clip)
{
    if (!Bitmap || Width <= 0 || Height <= 0)
        return;
    TRGBLines lines;
    TeeCalcLines(lines, Bitmap);
    // The caller's sizes must not reach past the bitmap's own.
    Width = std::min(Width, Bitmap->GetWidth());
    Height = std::min(Height, Bitmap->GetHeight());
    if (Width <= 0 || Height <= 0)
        return;
    const TShadowsApplier apply(lines, Back, Left, Top,
                                Clip && Canvas ? Canvas->GetHandle() : nullptr);
    ShadowsBandSums(lines, TShadowHeld{0, 0, Width, Height}, Width, Height, std::abs(HorizSize),
                    std::abs(VertSize), Smoothness, FullDraw,
                    ShadowsArea(Back, Left, Top, Width, Height), apply);
}

// ---- TTeeShadow ------------------------------------------------------------------------

TTeeShadow::TTeeShadow(TNotifyEvent OnChangeEvent) : OnChange(OnChangeEvent) {}

TTeeShadow::~TTeeShadow() = default;

void TTeeShadow::Publish(TPublisher<TTeeShadow>& p)
{
    STATION_PROPERTY(p, Clip).Default(false);
    p.Property("Color", &TTeeShadow::GetColor, &TTeeShadow::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(&TTeeShadow::IsColorStored);
    STATION_PROPERTY(p, HorizSize).Stored(&TTeeShadow::IsHorizStored);
    STATION_PROPERTY(p, Smooth).Default(true);
    STATION_PROPERTY(p, SmoothBlur).Default(0);
    STATION_PROPERTY(p, Transparency).Default(TTeeTransparency(0));
    STATION_PROPERTY(p, VertSize).Stored(&TTeeShadow::IsVertStored);
    STATION_PROPERTY(p, Visible).Stored(&TTeeShadow::IsVisibleStored);
}

void TTeeShadow::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TTeeShadow*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FColor = source->FColor;
    FHorizSize = source->FHorizSize;
    FSmooth = source->FSmooth;
    FSmoothBlur = source->FSmoothBlur;
    FTransparency = source->FTransparency;
    FVertSize = source->FVertSize;
    FVisible = source->FVisible;
}

void TTeeShadow::InitValues(TColor AColor, Integer ASize)
{
    FColor = AColor;
    FDefaultColor = AColor;
    FHorizSize = ASize;
    FVertSize = ASize;
    FDefaultSize = ASize;
}

void TTeeShadow::Changed()
{
    OnChange(this);
}

void TTeeShadow::SetIntegerProperty(Integer& Field, Integer Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TTeeShadow::SetClip(bool Value)
{
    if (FClip == Value)
        return;
    FClip = Value;
    Changed();
}

void TTeeShadow::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Changed();
}

void TTeeShadow::SetHorizSize(Integer Value)
{
    SetIntegerProperty(FHorizSize, Value);
}

void TTeeShadow::SetVertSize(Integer Value)
{
    SetIntegerProperty(FVertSize, Value);
}

void TTeeShadow::SetSmooth(bool Value)
{
    if (FSmooth == Value)
        return;
    FSmooth = Value;
    Changed();
}

void TTeeShadow::SetSmoothBlur(Integer Value)
{
    SetIntegerProperty(FSmoothBlur, Value);
}

void TTeeShadow::SetTransparency(TTeeTransparency Value)
{
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Changed();
}

void TTeeShadow::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TTeeShadow::SetSize(Integer Value)
{
    SetHorizSize(Value);
    SetVertSize(Value);
}

// ---- Drawing ----------------------------------------------------------------------------

namespace {

// Drops a pending blend unused when drawing raises; the normal path has
// finished it already.
struct TShadowsBlendGuard {
    std::unique_ptr<TTeeBlend>& Blend;
    ~TShadowsBlendGuard() { Blend.reset(); }
};

// A coordinate of the work bitmap for one of the whole image, which may lie
// billions of pixels off: kept where the drawing's own arithmetic cannot
// overflow, far beyond any kernel.
Integer ShadowsCoordinate(Int64 Value)
{
    constexpr Int64 Limit = Int64(1) << 30;
    return Integer(std::clamp(Value, -Limit, Limit));
}

// A polygon in the work bitmap's pixels (Width x Height) cut to the box a
// million pixels around the bitmap, one side after another. The platform
// fills a polygon reaching millions of pixels off its bitmap with its edges
// a pixel aside: the shadow of one from far off to 5 pixels left of the
// canvas came out lighter or darker along the canvas's edge. A cut by a
// half-plane keeps the winding of every point on its side, and the edges
// it shortens start within a millionth of a pixel of theirs at the bitmap.
std::vector<TPoint> ShadowsCutPolygon(const std::vector<TPoint>& Points, Int64 HeldX, Int64 HeldY,
                                      Integer Width, Integer Height)
{
    constexpr double Reach = 1 << 20;
    struct TPointF {
        double X, Y;
    };
    std::vector<TPointF> polygon;
    for (const TPoint& p : Points)
        polygon.push_back({double(p.X - HeldX), double(p.Y - HeldY)});
    // Each side: the axis (X or Y), the limit and whether points below it are kept.
    const struct {
        bool AlongX;
        double Limit;
        bool Below;
    } sides[] = {{true, -Reach, false},
                 {true, Width + Reach, true},
                 {false, -Reach, false},
                 {false, Height + Reach, true}};
    for (const auto& side : sides) {
        const auto inside = [&side](const TPointF& P) {
            const double v = side.AlongX ? P.X : P.Y;
            return side.Below ? v <= side.Limit : v >= side.Limit;
        };
        std::vector<TPointF> cut;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const TPointF& a = polygon[i];
            const TPointF& b = polygon[(i + 1) % polygon.size()];
            if (inside(a))
                cut.push_back(a);
            if (inside(a) == inside(b))
                continue;
            const double t =
                side.AlongX ? (side.Limit - a.X) / (b.X - a.X) : (side.Limit - a.Y) / (b.Y - a.Y);
            cut.push_back(side.AlongX ? TPointF{side.Limit, a.Y + t * (b.Y - a.Y)}
                                      : TPointF{a.X + t * (b.X - a.X), side.Limit});
        }
        polygon = std::move(cut);
    }
    std::vector<TPoint> points;
    for (const TPointF& p : polygon)
        points.push_back({Integer(std::llround(p.X)), Integer(std::llround(p.Y))});
    return points;
}

// The shadow's shape in its colour on the work bitmap (Width x Height),
// whose pixel (0, 0) is the whole image's (HeldX, HeldY): Shape in the
// bitmap's pixels, the polygon's Points in the whole image's.
void ShadowsDrawShape(TCanvas* Canvas, TColor Color, const TRect& Shape, bool IsEllipse,
                      bool IsPolygon, Integer RoundSize, const std::vector<TPoint>& Points,
                      Int64 HeldX, Int64 HeldY, Integer Width, Integer Height)
{
    Canvas->GetBrush()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetPen()->SetStyle(psClear);
    if (IsPolygon) {
        const std::vector<TPoint> points = ShadowsCutPolygon(Points, HeldX, HeldY, Width, Height);
        if (points.size() >= 3)
            Canvas->Polygon(points);
    } else if (IsEllipse) {
        Canvas->Ellipse(Shape);
    } else if (RoundSize == 0) {
        Canvas->Rectangle(Shape);
    } else {
        Canvas->RoundRect(Shape.Left, Shape.Top, Shape.Right, Shape.Bottom, RoundSize, RoundSize);
    }
}

TRect ShadowsShifted(const TRect& R, Integer H, Integer V)
{
    return TRect{R.Left + H, R.Top + V, R.Right + H, R.Bottom + V};
}

} // namespace

bool TTeeShadow::ValidCanvas(TCanvas3D* Canvas)
{
    auto* gdi = dynamic_cast<TTeeCanvas3D*>(Canvas);
    return gdi && !gdi->GetDrawingToMetafile() && gdi->GetBufferBitmap() != nullptr;
}

bool TTeeShadow::PrepareCanvas(TCanvas3D* Canvas, const TRect& R, Integer Z)
{
    if (FColor == clNone || (FHorizSize == 0 && FVertSize == 0))
        return false;
    if (!(FSmooth && ValidCanvas(Canvas))) {
        Canvas->GetBrush()->SetColor(FColor);
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetPen()->SetStyle(psClear);
    }
    FBlend.reset();
    if (FTransparency > 0) {
        const TRect screen = Canvas->RectFromRectZ(ShadowsShifted(R, FHorizSize, FVertSize), Z);
        // A blend takes at least a pixel of its box, cut to the canvas: one
        // of a box wholly above or left of the canvas took the canvas's first
        // row or column, where the blur around the box reaches unblended.
        const TRect box = OrientRectangle(screen);
        if (std::max<Int64>(box.Bottom, Int64(box.Top) + 1) > 0 &&
            std::max<Int64>(box.Right, Int64(box.Left) + 1) > 0)
            FBlend.reset(Canvas->BeginBlending(screen, static_cast<ShortInt>(FTransparency)));
    }
    return true;
}

void TTeeShadow::FinishBlending(TTeeCanvas* Canvas)
{
    if (FTransparency > 0 && FBlend)
        Canvas->EndBlending(FBlend.release());
}

void TTeeShadow::Draw(TCanvas3D* Canvas, const TPoint* Points, Integer High)
{
    if (!Points || High < 0)
        return;
    std::vector<TPoint> copy(Points, Points + High + 1);
    for (TPoint& point : copy) {
        point.X += FHorizSize;
        point.Y += FVertSize;
    }
    const TRect bounds = PolygonBounds(copy.data(), High);
    if (!PrepareCanvas(Canvas, bounds, 0))
        return;
    const TShadowsBlendGuard guard{FBlend};
    if (FSmooth && ValidCanvas(Canvas)) {
        for (TPoint& point : copy) {
            point.X -= bounds.Left;
            point.Y -= bounds.Top;
        }
        DrawSmooth(Canvas, bounds, false, true, 0, copy);
    } else {
        Canvas->Polygon(copy.data(), High);
    }
    FinishBlending(Canvas);
}

void TTeeShadow::Draw(TCanvas3D* Canvas, const TRect& R, Integer Z, Integer RoundSize)
{
    if (!PrepareCanvas(Canvas, R, Z))
        return;
    const TShadowsBlendGuard guard{FBlend};
    const auto roundedFallback = [&] {
        Canvas->RoundRect(ShadowsShifted(R, FHorizSize, FVertSize), RoundSize, RoundSize);
    };
    if (FSmooth && GetSize() != 0) {
        if (ValidCanvas(Canvas))
            DrawSmooth(Canvas, R, false, false, RoundSize, {});
        else if (RoundSize > 0)
            roundedFallback();
        else
            DrawSteppedFade(Canvas, R, Z);
    } else if (RoundSize > 0) {
        roundedFallback();
    } else {
        DrawStrips(Canvas, R, Z);
    }
    FinishBlending(Canvas);
}

// Lines below and to the right, each lighter than the one before, fading
// towards white; the staircase ends cut the corner diagonally.
void TTeeShadow::DrawSteppedFade(TCanvas3D* Canvas, const TRect& R, Integer Z)
{
    const Integer h = FHorizSize;
    const Integer v = FVertSize;
    const bool flat = Canvas->GetRotationDisabledCount() != 0;
    const TRGB rgb = RGBValue(ColorToRGB(FColor));
    const double lightness = 255 - (rgb.Red + rgb.Green + rgb.Blue) / 3.0;
    const auto stepFor = [&](Integer count) {
        return static_cast<Byte>(std::clamp<Int64>(Round(lightness / count), 0, 255));
    };
    TPen* pen = Canvas->GetPen();
    pen->SetStyle(psSolid);
    if (v > 0) {
        pen->SetColor(FColor);
        const Byte step = stepFor(v);
        for (Integer t = 1; t <= v; ++t) {
            const Integer x0 = R.Left + h;
            const Integer x1 = R.Right + h - v + t - 1;
            const Integer y = R.Bottom + t - 1;
            if (flat)
                Canvas->DoHorizLine(x0, x1, y);
            else
                Canvas->HorizLine3D(x0, x1, y, Z);
            pen->SetColor(ApplyBright(pen->GetColor(), step));
        }
    }
    if (h > 0) {
        pen->SetColor(FColor);
        const Byte step = stepFor(h);
        for (Integer t = 1; t <= h; ++t) {
            const Integer x = R.Right + t - 1;
            const Integer y0 = R.Top + v;
            const Integer y1 = R.Bottom + v - h + t - 1;
            if (flat)
                Canvas->DoVertLine(x, y0, y1);
            else
                Canvas->VertLine3D(x, y0, y1, Z);
            const Integer px = R.Right + t - 2;
            const Integer py = R.Bottom + v - h + t - 2;
            if (flat)
                Canvas->SetPixel(px, py, pen->GetColor());
            else
                Canvas->SetPixel3D(px, py, Z, pen->GetColor());
            pen->SetColor(ApplyBright(pen->GetColor(), step));
        }
    }
}

// Two solid strips below and beside the rectangle; the pen is clear, so the
// right and bottom edges of each call are exclusive.
void TTeeShadow::DrawStrips(TCanvas3D* Canvas, const TRect& R, Integer Z)
{
    const Integer h = FHorizSize;
    const Integer v = FVertSize;
    if (Canvas->GetRotationDisabledCount() == 0) {
        Canvas->Rectangle(R.Left + h, R.Bottom, R.Right + h, R.Bottom + v, Z);
        Canvas->Rectangle(R.Right, R.Top + v, R.Right + h, R.Bottom + v, Z);
        return;
    }
    if (v > 0)
        Canvas->Rectangle(R.Left + h, R.Bottom, R.Right + h, R.Bottom + 1 + v);
    else if (v < 0)
        Canvas->Rectangle(R.Left + h, R.Top + 1, R.Right + h, R.Top + v);
    if (h > 0)
        Canvas->Rectangle(R.Right, R.Top + v, R.Right + 1 + h, R.Bottom + v + 1);
    else if (h < 0)
        Canvas->Rectangle(R.Left + 1, R.Top + v, R.Left + h, R.Bottom + v + 1);
}

void TTeeShadow::DrawEllipse(TCanvas3D* Canvas, const TRect& R, Integer Z)
{
    if (!PrepareCanvas(Canvas, R, Z))
        return;
    const TShadowsBlendGuard guard{FBlend};
    const Integer h = FHorizSize;
    const Integer v = FVertSize;
    if (FSmooth) {
        const TRect r3 = Canvas->CalcRect3D(ShadowsShifted(R, h, v), Z);
        if (ValidCanvas(Canvas)) {
            DrawSmooth(Canvas, r3, true, false, 0, {});
        } else {
            // Dark centre, light rim.
            Canvas->ClipEllipse(r3, false);
            TTeeGradient gradient;
            gradient.SetEndColor(ApplyBright(FColor, 32));
            gradient.SetStartColor(ApplyDark(FColor, 128));
            gradient.DrawRadial(Canvas, r3);
            Canvas->UnClipRectangle();
        }
    } else {
        Canvas->EllipseWithZ(R.Left + h, R.Top + v, R.Right + h, R.Bottom + v, Z);
    }
    FinishBlending(Canvas);
}

void TTeeShadow::DrawSmooth(TCanvas3D* Canvas, const TRect& R, bool IsEllipse, bool IsPolygon,
                            Integer RoundSize, const std::vector<TPoint>& Points)
{
    auto* gdi = dynamic_cast<TTeeCanvas3D*>(Canvas);
    TBitmap* back = gdi ? gdi->GetBufferBitmap() : nullptr;
    if (!back)
        return;
    const Integer aH = std::abs(FHorizSize);
    const Integer aV = std::abs(FVertSize);
    // The whole image, the shape and its margins; the part of it that
    // reaches the canvas, and its crop (below), in the image's pixels.
    const Int64 width = std::max<Int64>(1, Int64(R.Right) + 1 - R.Left + 2 * aH);
    const Int64 height = std::max<Int64>(1, Int64(R.Bottom) + 1 - R.Top + 2 * aV);
    const Int64 x0 = std::max<Int64>(0, -Int64(R.Left));
    const Int64 y0 = std::max<Int64>(0, -Int64(R.Top));
    const Int64 x1 = std::min<Int64>(width, Int64(back->GetWidth()) - R.Left) - 1;
    const Int64 y1 = std::min<Int64>(height, Int64(back->GetHeight()) - R.Top) - 1;
    if (x1 < x0 || y1 < y0)
        return;
    // Blurred as the whole image is, but cut a little beyond the kernel of
    // what the canvas shows: a pixel shown reads taps within a kernel of it,
    // and rows within another kernel decide whether they belong to the
    // bottom band. Every work array is then of the canvas's size, whatever
    // the shape's: bars on an axis zoomed onto their tops reach millions of
    // pixels off the canvas.
    const Int64 marginX = 3 * Int64(aH) + 2;
    const Int64 marginY = 3 * Int64(aV) + 2;
    const Int64 cropX = std::max<Int64>(0, x0 - marginX);
    const Int64 cropY = std::max<Int64>(0, y0 - marginY);
    const Integer cropWidth = Integer(std::min(width - 1, x1 + marginX) - cropX + 1);
    const Integer cropHeight = Integer(std::min(height - 1, y1 + marginY) - cropY + 1);
    const Integer left = Integer(R.Left + cropX);
    const Integer top = Integer(R.Top + cropY);
    const bool fullDraw = IsPolygon || IsEllipse || FBlurAllPixels || RoundSize != 0;
    const HDC dc = FClip ? Canvas->GetHandle() : nullptr;
    // A plain rectangle wholly on the canvas blurs the same whatever lies
    // beneath: its band is kept and only multiplied in again.
    const TShadowArea area = ShadowsArea(back, left, top, cropWidth, cropHeight);
    const bool cacheable = !IsPolygon && !IsEllipse && RoundSize == 0 && cropWidth == width &&
                           cropHeight == height && area.X0 == 0 && area.Y0 == 0 &&
                           area.X1 == cropWidth - 1 && area.Y1 == cropHeight - 1;
    const TShadowCacheKey key{
        cropWidth, cropHeight, aH, aV, FSmoothBlur, TColor(ColorToRGB(FColor)), fullDraw};
    if (cacheable) {
        for (const TShadowCacheEntry& entry : GShadowCache) {
            if (entry.Key == key) {
                ShadowsApply(entry.Band, back, left, top, dc);
                return;
            }
        }
    }
    // Only the part of the shape the blur of the area reads is drawn: the
    // area widened by the kernel. A circle passing 10,000 pixels made a
    // work image of its whole size on every paint.
    const Integer heldX = std::max(0, area.X0 - aH);
    const Integer heldY = std::max(0, area.Y0 - aV);
    const TShadowHeld held{heldX, heldY, std::min(cropWidth - 1, area.X1 + aH) - heldX + 1,
                           std::min(cropHeight - 1, area.Y1 + aV) - heldY + 1};
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    TeeSetBitmapSize(&bitmap, held.Width, held.Height);
    const Int64 heldLeft = cropX + held.X;
    const Int64 heldTop = cropY + held.Y;
    const TRect shape{ShadowsCoordinate(aH - heldLeft), ShadowsCoordinate(aV - heldTop),
                      ShadowsCoordinate(width - aH - heldLeft),
                      ShadowsCoordinate(height - aV - heldTop)};
    ShadowsDrawShape(bitmap.GetCanvas(), FColor, shape, IsEllipse, IsPolygon, RoundSize, Points,
                     heldLeft, heldTop, held.Width, held.Height);
    TRGBLines lines;
    TeeCalcLines(lines, &bitmap);
    const double smoothness = (FSmoothBlur + 180) * 0.01;
    if (!cacheable) {
        const TShadowsApplier apply(lines, back, left, top, dc);
        ShadowsBandSums(lines, held, cropWidth, cropHeight, aH, aV, smoothness, fullDraw, area,
                        apply);
        return;
    }
    std::vector<TShadowBandPixel> band;
    ShadowsBandSums(lines, held, cropWidth, cropHeight, aH, aV, smoothness, fullDraw, area,
                    [&band](const TShadowBandPixel& p) { band.push_back(p); });
    TShadowMaskBand masks = ShadowsMaskBand(band);
    ShadowsApply(masks, back, left, top, dc);
    if (GShadowCache.size() == ShadowCacheSize)
        GShadowCache.pop_front();
    GShadowCache.push_back({key, std::move(masks)});
}

// ---- Hooks of the canvas and the font -----------------------------------------------------

TPersistent* TeeMakeFontShadow(TTeeFont* Font)
{
    return new TTeeShadow(Font->OnChange);
}

namespace {

bool ShadowsReadShadow(TPersistent* Shadow, TTeeShadowInfo& Info)
{
    auto* shadow = dynamic_cast<TTeeShadow*>(Shadow);
    if (!shadow)
        return false;
    Info.Visible = shadow->GetVisible();
    Info.HorizSize = shadow->GetHorizSize();
    Info.VertSize = shadow->GetVertSize();
    Info.Color = shadow->GetColor();
    Info.Transparency = shadow->GetTransparency();
    Info.Smooth = shadow->GetSmooth();
    Info.SmoothBlur = shadow->GetSmoothBlur();
    return true;
}

struct TShadowsUnit {
    TShadowsUnit() { TeeCanvasHooks.GetShadow = &ShadowsReadShadow; }
};
const TShadowsUnit ShadowsUnit;

} // namespace
