// Sections:
//   Helpers           rectangles inside the bitmap, channel limits, copies
//   Geometry          resize, crop, flip, reverse, mirror, tile, zoom, rotate
//   Colour            invert, gray, amount filters, colour, hue/lum/sat
//   Neighbourhood     mosaic, bevel, the three convolutions
//   HLS               RGB <-> HLS on the 0..240 scale
//   Image control     TImageFiltered
//   Unit              registration, gradient rotation, start-up

#include "chart/TeeFilters.h"

#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pictures.h"
#include "chart/TeCanvas/Startup.h"
#include "chart/TeCanvas/Stretch.h"
#include "chart/Teeconst.h"
#include "platform/classes/Filer.h"
#include "platform/controls/StdCtrls/ScrollBar.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Helpers ------------------------------------------------------------------------------

namespace {

// R (inclusive) limited to the bitmap; false when nothing of it is inside.
bool FiltersInside(const TRGBLines& Lines, Integer Width, const TRect& R, TRect& Inside)
{
    // The height comes from the number of row pointers, so an empty list gives height 0. Bottom is
    // then -1 at most, below any Top, and the answer is false. Filters that call this therefore
    // need no separate test for a bitmap without rows.
    const Integer height = static_cast<Integer>(Lines.size());
    Inside = TRect{std::max(0, R.Left), std::max(0, R.Top), std::min(Width - 1, R.Right),
                   std::min(height - 1, R.Bottom)};
    return Inside.Left <= Inside.Right && Inside.Top <= Inside.Bottom;
}

// In 64 bits, so that offsets from a form description cannot overflow.
Byte FiltersChannel(Int64 Value)
{
    // Clamping comes before the narrowing, since a Byte cast alone would wrap: 260 becomes 255
    // here, not 4, and -3 becomes 0, not 253.
    return static_cast<Byte>(std::clamp<Int64>(Value, 0, 255));
}

// The result has to fit an Integer, as the cast does not check it. Callers that may hold NaN or
// infinity test for that first, as TZoomFilter and TRotateFilter do.
Integer FiltersRound(double Value)
{
    return static_cast<Integer>(Round(Value));
}

// Every pixel of R (already inside the bitmap) through Change(TRGB&).
template <class F> void FiltersEachPixel(TRGBLines& Lines, const TRect& R, F Change)
{
    // Both edges of R belong to it, hence the <= in both loops. There is no bounds check in here,
    // so R must have come through FiltersInside.
    for (Integer y = R.Top; y <= R.Bottom; ++y) {
        TRGB* row = Lines[y];
        for (Integer x = R.Left; x <= R.Right; ++x)
            Change(row[x]);
    }
}

// Every channel of R through a table of 256 entries.
void FiltersEachChannel(TRGBLines& Lines, const TRect& R, const Byte (&Table)[256])
{
    for (Integer y = R.Top; y <= R.Bottom; ++y) {
        // The row is walked as plain bytes, three to a pixel, because the same table serves blue,
        // green and red. The end pointer lies one pixel past R.Right, as R includes that column.
        Byte* p = reinterpret_cast<Byte*>(Lines[y] + R.Left);
        Byte* const end = reinterpret_cast<Byte*>(Lines[y] + R.Right + 1);
        for (; p != end; ++p)
            *p = Table[*p];
    }
}

// Gives the caller a bitmap it owns, with 24 bits a pixel so that the rows TeeCalcLines hands out
// can be read as TRGB entries.
std::unique_ptr<TBitmap> FiltersNewBitmap(Integer Width, Integer Height)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    TeeSetBitmapSize(bitmap.get(), Width, Height);
    return bitmap;
}

// The pixels of Source's R (inside it) in a new 24-bit bitmap.
std::unique_ptr<TBitmap> FiltersCopyOf(TBitmap* Source, const TRect& R)
{
    // The edges are inclusive, so columns 10..19 make a width of 10.
    const Integer width = R.Right - R.Left + 1;
    const Integer height = R.Bottom - R.Top + 1;
    auto copy = FiltersNewBitmap(width, height);
    TRGBLines from, to;
    TeeCalcLines(from, Source);
    TeeCalcLines(to, copy.get());
    // Copied row by row: scan lines of a bitmap are padded at the end and need not follow each
    // other in memory in picture order, so one large copy would not do.
    for (Integer y = 0; y < height; ++y)
        std::memcpy(to[y], from[R.Top + y] + R.Left, sizeof(TRGB) * width);
    return copy;
}

// Source stretched over the whole of Dest: smoothly when asked and possible
// (smooth stretching needs two pixels a side), else the canvas's stretch.
void FiltersStretchOver(TBitmap* Source, TBitmap* Dest, bool Smooth)
{
    const bool smoothPossible = Source->GetWidth() > 1 && Source->GetHeight() > 1 &&
                                Dest->GetWidth() > 1 && Dest->GetHeight() > 1;
    // A single row or column has no second pixel to blend with, so such a picture goes through
    // StretchDraw even when Smooth was asked for.
    if (Smooth && smoothPossible)
        SmoothStretch(Source, Dest);
    else
        Dest->GetCanvas()->StretchDraw(TRect{0, 0, Dest->GetWidth(), Dest->GetHeight()}, Source);
}

} // namespace

// ---- Geometry -----------------------------------------------------------------------------

void TResizeFilter::Publish(TPublisher<TResizeFilter>& p)
{
    STATION_PROPERTY(p, Width).Default(0);
    STATION_PROPERTY(p, Height).Default(0);
}

// A Source of another filter type leaves the size alone but still reaches the inherited Assign,
// which handles what the types have in common. The Assign methods of the other filters below
// follow the same pattern.
void TResizeFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TResizeFilter*>(Source)) {
        FWidth = source->FWidth;
        FHeight = source->FHeight;
    }
    inherited::Assign(Source);
}

// Resizes the whole bitmap and uses R for nothing but the base call. That call has to come first
// in this and the other filters, as it supplies the FRowPointers tested next. A width or height of
// 0, the published default, means no resizing.
void TResizeFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    if (FRowPointers.empty() || FWidth <= 0 || FHeight <= 0)
        return;
    // The stretched picture is built in a second bitmap because resizing Bitmap itself would
    // destroy the pixels that are still to be read.
    const auto stretched = FiltersNewBitmap(FWidth, FHeight);
    FiltersStretchOver(Bitmap, stretched.get(), true);
    // From this call on, FRowPointers describes the old size, so the result is put in place
    // through the canvas and not through the rows.
    TeeSetBitmapSize(Bitmap, FWidth, FHeight);
    Bitmap->GetCanvas()->Draw(0, 0, stretched.get());
}

// The field names are the published property names, so renaming a property means changing the
// string here too. The inherited call runs first and adds the common fields ahead of these.
void TResizeFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddIntegerField("Width", TeeMsg_Width, 0, 10000);
    Creator->AddIntegerField("Height", TeeMsg_Height, 0, 10000);
}

String TResizeFilter::Description() const
{
    return TeeMsg_Resize;
}

void TCropFilter::Publish(TPublisher<TCropFilter>& p)
{
    STATION_PROPERTY(p, Left).Default(0);
    STATION_PROPERTY(p, Smooth).Default(false);
    STATION_PROPERTY(p, Top).Default(0);
}

// FWidth and FHeight, which Apply also needs, are not copied here but left to the inherited
// Assign.
void TCropFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TCropFilter*>(Source)) {
        FLeft = source->FLeft;
        FSmooth = source->FSmooth;
        FTop = source->FTop;
    }
    inherited::Assign(Source);
}

// Cuts out the wanted part and stretches it back over the bitmap, whose size stays the same. With
// a bitmap 100 wide, Left 90 and Width 20 ask for columns 90..109; 90..99 exist, and those ten are
// stretched to 100.
void TCropFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    if (FRowPointers.empty() || FWidth < 1 || FHeight < 1)
        return;
    // Only what lies inside the bitmap is copied.
    TRect part;
    // The sums are made in 64 bits and capped at MaxInt, since a large Left plus a large Width
    // would overflow an Integer. FiltersInside then cuts the rectangle down to the bitmap.
    const TRect wanted{FLeft, FTop,
                       static_cast<Integer>(std::min<Int64>(Int64(FLeft) + FWidth - 1, MaxInt)),
                       static_cast<Integer>(std::min<Int64>(Int64(FTop) + FHeight - 1, MaxInt))};
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), wanted, part))
        return;
    // The part needs its own bitmap, as the stretch below writes over the very pixels it comes
    // from.
    const auto cropped = FiltersCopyOf(Bitmap, part);
    FiltersStretchOver(cropped.get(), Bitmap, FSmooth);
}

void TCropFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddIntegerField("Left", TeeMsg_Left, 0, 10000);
    Creator->AddIntegerField("Top", TeeMsg_Top, 0, 10000);
    Creator->AddCheckField("Smooth", TeeMsg_Smooth, {});
}

String TCropFilter::Description() const
{
    return TeeMsg_Crop;
}

void TFlipFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    const std::size_t bytes = sizeof(TRGB) * (r.Right - r.Left + 1);
    std::vector<Byte> swap(bytes);
    // Works from the outer rows towards the middle and stops when the two meet. Rows 0..4 swap 0
    // with 4 and 1 with 3, and row 2 stays; running on to the last row would swap everything back.
    for (Integer k = 0; r.Top + k < r.Bottom - k; ++k) {
        TRGB* upper = FRowPointers[r.Top + k] + r.Left;
        TRGB* lower = FRowPointers[r.Bottom - k] + r.Left;
        // One row buffer is enough for the whole turn, since each pair of rows is exchanged
        // completely before the next. Columns outside r are not touched.
        std::memcpy(swap.data(), upper, bytes);
        std::memcpy(upper, lower, bytes);
        std::memcpy(lower, swap.data(), bytes);
    }
}

String TFlipFilter::Description() const
{
    return TeeMsg_Flip;
}

void TReverseFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    // The + 1 turns the inclusive right edge into the exclusive end std::reverse expects. Rows are
    // independent, so nothing has to be buffered.
    for (Integer y = r.Top; y <= r.Bottom; ++y)
        std::reverse(FRowPointers[y] + r.Left, FRowPointers[y] + r.Right + 1);
}

String TReverseFilter::Description() const
{
    return TeeMsg_Reverse;
}

TMirrorFilter::TMirrorFilter(TCollection* Collection) : TTeeFilter(Collection)
{
    // The filter doubles the bitmap's size and so cannot work on a part of it; Apply passes R to
    // the base call and otherwise ignores it.
    FRegionAllowed = false;
}

void TMirrorFilter::Publish(TPublisher<TMirrorFilter>& p)
{
    STATION_PROPERTY(p, Direction).Default(mdDown);
}

void TMirrorFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TMirrorFilter*>(Source))
        FDirection = source->FDirection;
    inherited::Assign(Source);
}

void TMirrorFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    if (FRowPointers.empty())
        return;
    const Integer width = Bitmap->GetWidth();
    const Integer height = Bitmap->GetHeight();
    // Just one side doubles: the height for mdDown and mdUp, the width for mdRight and mdLeft.
    const bool vertical = FDirection == mdDown || FDirection == mdUp;
    // The pixels are saved before the size changes, because the loop below fills both halves of
    // the enlarged bitmap from this copy.
    const auto original = FiltersCopyOf(Bitmap, TRect{0, 0, width - 1, height - 1});
    TeeSetBitmapSize(Bitmap, vertical ? width : width * 2, vertical ? height * 2 : height);
    // Resizing leaves the row pointers of the base call outdated, so they are taken again before
    // anything is written through them.
    CalcLines(Bitmap);
    TRGBLines from;
    TeeCalcLines(from, original.get());
    for (Integer y = 0; y < height; ++y) {
        const TRGB* source = from[y];
        // The direction names the side on which the reflection appears; the other half keeps the
        // picture as it was. With a height of 3, mdDown puts row 0 in rows 0 and 5 and row 2 in
        // rows 2 and 3, while mdUp puts row 0 in rows 2 and 3 and row 2 in rows 0 and 5.
        switch (FDirection) {
        case mdDown:
            std::copy_n(source, width, FRowPointers[y]);
            std::copy_n(source, width, FRowPointers[2 * height - 1 - y]);
            break;
        case mdUp:
            std::copy_n(source, width, FRowPointers[height - 1 - y]);
            std::copy_n(source, width, FRowPointers[height + y]);
            break;
        case mdRight:
            std::copy_n(source, width, FRowPointers[y]);
            std::reverse_copy(source, source + width, FRowPointers[y] + width);
            break;
        case mdLeft:
            std::reverse_copy(source, source + width, FRowPointers[y]);
            std::copy_n(source, width, FRowPointers[y] + width);
            break;
        }
    }
}

void TMirrorFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddEnumField("Direction");
}

String TMirrorFilter::Description() const
{
    return TeeMsg_Mirror;
}

void TTileFilter::Publish(TPublisher<TTileFilter>& p)
{
    STATION_PROPERTY(p, NumCols).Default(3);
    STATION_PROPERTY(p, NumRows).Default(3);
}

void TTileFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TTileFilter*>(Source)) {
        FNumCols = source->FNumCols;
        FNumRows = source->FNumRows;
    }
    inherited::Assign(Source);
}

// Shrinks the whole bitmap to one tile and draws it in a grid from the top left corner; R just
// determines the size of a tile.
void TTileFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    if (FRowPointers.empty())
        return;
    // The counts divide below, so zero and negative ones become 1. The corrected value is stored
    // in the property itself, where later readers see it.
    FNumCols = std::max(1, FNumCols);
    FNumRows = std::max(1, FNumRows);
    const Integer w = (R.Right - R.Left) / FNumCols;
    const Integer h = (R.Bottom - R.Top) / FNumRows;
    // More columns or rows than there are pixels would give a tile of size 0; the picture is then
    // left unchanged.
    if (w < 1 || h < 1)
        return;
    // The tile must be complete before the first Draw, which overwrites the picture it was made
    // from.
    const auto tile = FiltersNewBitmap(w, h);
    FiltersStretchOver(Bitmap, tile.get(), true);
    TCanvas* canvas = Bitmap->GetCanvas();
    for (Integer row = 0; row < FNumRows; ++row)
        for (Integer column = 0; column < FNumCols; ++column)
            canvas->Draw(w * column, h * row, tile.get());
}

void TTileFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddIntegerField("NumCols", TeeMsg_Columns, 1, 1000);
    Creator->AddIntegerField("NumRows", TeeMsg_Rows, 1, 1000);
}

String TTileFilter::Description() const
{
    return TeeMsg_Tile;
}

void TZoomFilter::Publish(TPublisher<TZoomFilter>& p)
{
    STATION_PROPERTY(p, Percent).Default(10.0);
    STATION_PROPERTY(p, Smooth).Default(false);
}

void TZoomFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TZoomFilter*>(Source)) {
        FPercent = source->FPercent;
        FSmooth = source->FSmooth;
    }
    inherited::Assign(Source);
}

// Zooms in by cropping an equal margin from opposite sides and letting TCropFilter stretch the
// rest back to the old size. A percent that is NaN or infinite changes nothing, as std::clamp
// would pass NaN on to the rounding.
void TZoomFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r) || !std::isfinite(FPercent))
        return;
    const Integer w = r.Right - r.Left + 1;
    const Integer h = r.Bottom - r.Top + 1;
    // A percent outside 0..100 would ask for pixels beyond the rectangle.
    const double percent = std::clamp(FPercent, 0.0, 100.0);
    // The factor 0.005 is one hundredth for the percent and one half for each side. A width of 200
    // at 10 percent loses 10 columns left and 10 right, and the remaining 180 are stretched to
    // 200.
    const Integer dx = FiltersRound(w * percent * 0.005);
    const Integer dy = FiltersRound(h * percent * 0.005);
    TCropFilter crop(nullptr);
    crop.SetLeft(dx);
    crop.SetTop(dy);
    // At 100 percent the two margins take up the whole width; at least one pixel is kept, as
    // TCropFilter does nothing for a width or height below 1.
    crop.SetWidth(std::max(1, w - 2 * dx));
    crop.SetHeight(std::max(1, h - 2 * dy));
    crop.SetSmooth(FSmooth);
    // TCropFilter stretches over the entire bitmap it is given. That suits the whole picture, but
    // a smaller region has to be copied out, zoomed on its own and drawn back, or it would cover
    // everything around it.
    const bool whole =
        r.Left == 0 && r.Top == 0 && w == Bitmap->GetWidth() && h == Bitmap->GetHeight();
    if (whole) {
        crop.Apply(Bitmap, r);
        return;
    }
    const auto part = FiltersCopyOf(Bitmap, r);
    crop.Apply(part.get(), TRect{0, 0, w - 1, h - 1});
    Bitmap->GetCanvas()->Draw(r.Left, r.Top, part.get());
}

void TZoomFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddScrollField("Percent", 0, 100);
    Creator->AddCheckField("Smooth", TeeMsg_Smooth, {});
}

String TZoomFilter::Description() const
{
    return TeeMsg_Zoom;
}

// ---- Rotate --------------------------------------------------------------------------------

void TRotateFilter::Publish(TPublisher<TRotateFilter>& p)
{
    STATION_PROPERTY(p, Angle).Default(0.0);
    STATION_PROPERTY(p, AutoSize).Default(true);
    STATION_PROPERTY(p, BackColor).Type(NamedIntegerTypeInfo("TColor")).Default(clWhite);
}

void TRotateFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TRotateFilter*>(Source)) {
        FAngle = source->FAngle;
        FAutoSize = source->FAutoSize;
        FBackColor = source->FBackColor;
    }
    inherited::Assign(Source);
}

namespace {

// Quarter turns: 90 clockwise, else 270.
void RotateQuarter(const TRGBLines& From, Integer Width, Integer Height, TRGBLines& To,
                   bool Clockwise)
{
    // To must be Height wide and Width high. In a picture 3 wide and 2 high, the top left pixel
    // goes to row 0, column 1 when turning clockwise, and to row 2, column 0 otherwise.
    for (Integer y = 0; y < Height; ++y) {
        const TRGB* source = From[y];
        if (Clockwise)
            for (Integer x = 0; x < Width; ++x)
                To[x][Height - 1 - y] = source[x];
        else
            for (Integer x = 0; x < Width; ++x)
                To[Width - 1 - x][y] = source[x];
    }
}

// Nearest integer, halves to even: the processor's conversion in its
// default rounding mode, which this program never changes.
inline Integer RotateRound(double Value)
{
#if defined(__SSE2__)
    // A value that does not fit 32 bits, or NaN, comes back as the most negative integer. The
    // bounds test in RotateColumns rejects that like any other negative coordinate.
    return _mm_cvtsd_si32(_mm_set_sd(Value));
#else
    return static_cast<Integer>(Round(Value));
#endif
}

// The same for coordinates past 32 bits (the turn of a gradient billions of
// pixels across); the same answer wherever the 32-bit one fits.
inline Int64 RotateRound64(double Value)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si64(_mm_set_sd(Value));
#else
    return static_cast<Int64>(std::nearbyint(Value));
#endif
}

// The source coordinate at offset O from the target centre; one function for
// the bounds and the pixels, so both round the same sum.
inline double RotateSum(Int64 O, double K, double Base)
{
    return double(O) * K + Base;
}

// The target columns 0..Count - 1 whose F(t) = K (t - Half) + Base rounds
// into 0..Limit - 1: an interval, as rounding a linear function is monotone.
// Solved in floating point with a margin, then trimmed with the very sum the
// pixel loop rounds, so no index it makes lies outside.
void RotateColumns(double K, double Base, Integer Half, Integer Limit, Integer Count,
                   Integer& First, Integer& Last)
{
    // This must stay the same calculation as the one indexing the source in RotateFree, which
    // reads without checking its indexes.
    const auto inside = [&](Integer t) {
        const Integer v = RotateRound(RotateSum(t - Half, K, Base));
        return v >= 0 && v < Limit;
    };
    double low = 0;
    double high = Count - 1;
    // With K = 0 the coordinate is the same for every column, and dividing by K is impossible. The
    // full range is kept, and the trimming below leaves either all of it or nothing.
    if (K != 0) {
        const double offset = Base - K * Half;
        // Solves for the columns where the sum reaches -0.5 and Limit - 0.5, the borders of what
        // rounds into range. For K = 0.5, Base = 0, Half = 20, Limit = 5 and Count = 40 these are
        // 19 and 29; the margin widens them to 17 and 31, and the trimming ends at 19..29. A
        // negative K swaps the two borders, hence the min and max.
        const double a = (-0.5 - offset) / K;
        const double b = (Limit - 0.5 - offset) / K;
        low = std::max(low, std::floor(std::min(a, b)) - 2);
        high = std::min(high, std::ceil(std::max(a, b)) + 2);
    }
    // Compared while still floating point, since a tiny K can produce bounds too large for an
    // Integer. An empty range is 0..-1, which stays empty when RotateFree intersects it with the
    // other one.
    First = low > high ? 0 : static_cast<Integer>(low);
    Last = low > high ? -1 : static_cast<Integer>(high);
    // Trimming the two ends is sufficient because the valid columns form one unbroken run. If none
    // is valid, First passes Last and the second loop does not start.
    while (First <= Last && !inside(First))
        ++First;
    while (Last >= First && !inside(Last))
        --Last;
}

// Each target pixel takes the source pixel under it, turned about both
// centres; products of an integer and a float are exact in double, so the
// sums can be built per row and the rounding is the per-pixel formula's.
void RotateFree(const TRGBLines& From, Integer Width, Integer Height, TRGBLines& To,
                Integer NewWidth, Integer NewHeight, float C, float S)
{
    const double c = C;
    const double s = S;
    // The centres are integer halves, rounded down for odd sizes. TGradientTurnPlan::Source uses
    // the same halves and has to be changed together with this.
    const Integer halfWidth = NewWidth / 2;
    const Integer halfHeight = NewHeight / 2;
    for (Integer ty = 0; ty < NewHeight; ++ty) {
        const Integer oy = ty - halfHeight;
        // Going from target to source gives each target pixel exactly one source position; going
        // the other way would leave holes. The parts that depend on the row are added up here, and
        // the parts that depend on the column follow in RotateSum.
        const double baseX = -oy * s + Width / 2;
        const double baseY = oy * c + Height / 2;
        Integer firstX, lastX, firstY, lastY;
        RotateColumns(c, baseX, halfWidth, Width, NewWidth, firstX, lastX);
        RotateColumns(s, baseY, halfWidth, Height, NewWidth, firstY, lastY);
        // A column is usable when both its source x and its source y lie inside the picture, so
        // the two runs are intersected. Target pixels outside the result are not written and keep
        // the background.
        const Integer first = std::max(firstX, firstY);
        const Integer last = std::min(lastX, lastY);
        TRGB* target = To[ty];
        for (Integer tx = first; tx <= last; ++tx) {
            const Integer ox = tx - halfWidth;
            target[tx] =
                From[RotateRound(RotateSum(ox, s, baseY))][RotateRound(RotateSum(ox, c, baseX))];
        }
    }
}

} // namespace

// Turns the picture clockwise by FAngle degrees. A half turn is done in place, quarter turns move
// pixels exactly, and other angles are sampled by RotateFree into a new bitmap that replaces the
// old one.
void TRotateFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    if (FRowPointers.empty())
        return;
    // An angle read from a form may be anything: reducing by steps would
    // never end for 1e300, and NaN or infinity turn nothing.
    if (!std::isfinite(FAngle))
        return;
    // 725 becomes 5, and 720 becomes 360 by way of 0. The reduced angle is stored back in the
    // property. Negative angles are not reduced, as the sine and cosine take them as they are.
    if (FAngle > 360) {
        FAngle = std::fmod(FAngle, 360.0);
        if (FAngle == 0)
            FAngle = 360; // where reducing by steps stops
    }
    // Flipping the rows and then reversing each of them is a half turn. It loses no pixel, needs
    // no second bitmap and leaves the size and background settings out of play.
    if (FAngle == 180) {
        TFlipFilter(nullptr).Apply(Bitmap);
        TReverseFilter(nullptr).Apply(Bitmap);
        return;
    }
    if (FAngle == 0)
        return;
    const Integer width = Bitmap->GetWidth();
    const Integer height = Bitmap->GetHeight();
    const bool quarter = FAngle == 90 || FAngle == 270;
    // The complement to 360 is used because RotateFree looks up the source from the target, which
    // takes the turn in the opposite direction.
    const double radians = (360 - FAngle) * std::numbers::pi / 180;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    Integer newWidth = width;
    Integer newHeight = height;
    if (quarter) {
        newWidth = height;
        newHeight = width;
    } else if (FAutoSize) {
        // The sign makes both terms of each sum pull the same way, so the result is the width and
        // height of the box around the turned picture. For 100 x 50 at 30 degrees, c is 0.866 and
        // s is -0.5, the sign is -1, and the box is 112 x 93. Without FAutoSize the old size stays
        // and the corners are cut off.
        const double sign = s * c > 0 ? 1 : -1;
        newWidth = std::abs(FiltersRound(width * double(c) + sign * height * double(s)));
        newHeight = std::abs(FiltersRound(width * double(s) + sign * height * double(c)));
    }
    if (width <= 1 || height <= 1)
        return;

    const auto turned = FiltersNewBitmap(newWidth, newHeight);
    // clNone is no colour to paint with; it asks for the transparent result set at the end.
    if (FBackColor != clNone && FBackColor != clWhite) {
        TCanvas* canvas = turned->GetCanvas();
        canvas->GetBrush()->SetColor(FBackColor);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(TRect{0, 0, newWidth, newHeight});
    }
    TRGBLines to;
    TeeCalcLines(to, turned.get());
    if (quarter)
        RotateQuarter(FRowPointers, width, height, to, FAngle == 90);
    else
        RotateFree(FRowPointers, width, height, to, newWidth, newHeight, c, s);
    // The pointers lead into the picture that SetHandle is about to replace, so they are dropped
    // before it goes.
    FRowPointers.clear();
    // The new picture moves in; nothing is copied.
    Bitmap->SetHandle(turned->ReleaseHandle());
    if (FBackColor == clNone)
        Bitmap->SetTransparent(true);
}

void TRotateFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddScrollField("Angle", 0, 360);
    Creator->AddColorField("BackColor", TeeMsg_Back);
    Creator->AddCheckField("AutoSize", TeeMsg_Autosize, {});
}

String TRotateFilter::Description() const
{
    return TeeMsg_Rotate;
}

// ---- Colour --------------------------------------------------------------------------------

void TInvertFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    // A table is filled once and then looked up for each channel, so the cost per pixel does not
    // depend on the formula. Here 10 becomes 245, and applying the filter twice restores the
    // picture.
    Byte table[256];
    for (Integer v = 0; v < 256; ++v)
        table[v] = static_cast<Byte>(255 - v);
    FiltersEachChannel(FRowPointers, r, table);
}

String TInvertFilter::Description() const
{
    return TeeMsg_Invert;
}

void TGrayScaleFilter::Publish(TPublisher<TGrayScaleFilter>& p)
{
    STATION_PROPERTY(p, Method).Default(gmSimple);
}

void TGrayScaleFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TGrayScaleFilter*>(Source))
        FMethod = source->FMethod;
    inherited::Assign(Source);
}

namespace {

// One row to gray; the loop is plain so that the compiler vectorises it.
template <class G> void GrayRow(Byte* Pixels, Integer Count, G Gray)
{
    for (Integer i = 0; i < Count; ++i, Pixels += 3) {
        // The bytes of a pixel are stored blue, green, red, so red is entry 2. All three are read
        // before the first one is overwritten.
        const Byte g = Gray(Pixels[2], Pixels[1], Pixels[0]);
        Pixels[0] = g;
        Pixels[1] = g;
        Pixels[2] = g;
    }
}

} // namespace

void TGrayScaleFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    const Integer count = r.Right - r.Left + 1;
    for (Integer y = r.Top; y <= r.Bottom; ++y) {
        Byte* pixels = reinterpret_cast<Byte*>(FRowPointers[y] + r.Left);
        // The method is chosen once a row, not once a pixel, so that each GrayRow loop contains
        // nothing but its own formula.
        switch (FMethod) {
        case gmSimple:
            GrayRow(pixels, count, [](unsigned red, unsigned green, unsigned blue) {
                // The plain average, cut down to a whole number. The parameters are unsigned int,
                // so the sum of up to 765 does not overflow a byte.
                return static_cast<Byte>((red + green + blue) / 3);
            });
            break;
        case gmEye:
            // round(0.3 R + 0.59 G + 0.11 B) in hundredths: halves to even.
            GrayRow(pixels, count, [](unsigned red, unsigned green, unsigned blue) {
                // Integer arithmetic gives the exact half, which floating point weights could
                // miss. Red 200, green 100 and blue 50 make 12450 hundredths: 124 with a rest of
                // 50, and since 124 is even it stays 124.
                const unsigned hundredths = 30 * red + 59 * green + 11 * blue;
                unsigned whole = hundredths / 100;
                const unsigned rest = hundredths % 100;
                if (rest > 50 || (rest == 50 && (whole & 1)))
                    ++whole;
                return static_cast<Byte>(whole);
            });
            break;
        case gmEye2:
            GrayRow(pixels, count, [](unsigned red, unsigned green, unsigned blue) {
                // The weights add up to 32, so the shift by 5 divides by their sum: white stays
                // 255 and black stays 0. The result is cut down, not rounded.
                return static_cast<Byte>((11 * red + 16 * green + 5 * blue) >> 5);
            });
            break;
        }
    }
}

void TGrayScaleFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddEnumField("Method");
}

String TGrayScaleFilter::Description() const
{
    return TeeMsg_GrayScale;
}

void TAmountFilter::Publish(TPublisher<TAmountFilter>& p)
{
    STATION_PROPERTY(p, Amount).Default(5);
    STATION_PROPERTY(p, Percent).Default(true);
}

void TAmountFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TAmountFilter*>(Source)) {
        FAmount = source->FAmount;
        FPercent = source->FPercent;
    }
    inherited::Assign(Source);
}

void TAmountFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Integer minimum, maximum;
    ScrollRange(minimum, maximum);
    // The scroll bar is remembered because its limits depend on the Percent box added next, whose
    // change event runs ResetScroll.
    FScrollBar = Creator->AddScrollField("Amount", minimum, maximum);
    Creator->AddCheckField("Percent", TeeMsg_Percent,
                           TNotifyEvent(this, &TAmountFilter::ResetScroll));
}

void TAmountFilter::ScrollRange(Integer& Minimum, Integer& Maximum) const
{
    // Gives -100..100 for percents and -255..255 for plain channel steps. Filters that set
    // FOnlyPositive in their constructor start at 0 instead.
    Maximum = FPercent ? 100 : 255;
    Minimum = FOnlyPositive ? 0 : -Maximum;
}

void TAmountFilter::ResetScroll(TObject* /*Sender*/)
{
    // There is no scroll bar until CreateEditor has run, and nothing to adjust before that.
    if (!FScrollBar)
        return;
    Integer minimum, maximum;
    ScrollRange(minimum, maximum);
    FScrollBar->SetParams(FScrollBar->GetPosition(), minimum, maximum);
}

void TBrightnessFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (FAmount == 0 || !FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    // The percent is Amount x 0.01 kept in single precision: 10 % adds 26, not 25.
    const float fraction = static_cast<float>(FAmount * 0.01);
    // d is the step added to each channel. A percent is taken of the full 255, so -100 percent
    // turns everything black; without Percent the amount is the step itself.
    const Int64 d = FPercent ? Round(double(fraction) * 255) : FAmount;
    Byte table[256];
    for (Integer v = 0; v < 256; ++v)
        table[v] = FiltersChannel(v + d);
    FiltersEachChannel(FRowPointers, r, table);
}

String TBrightnessFilter::Description() const
{
    return TeeMsg_Brightness;
}

void TContrastFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    const float fraction = static_cast<float>(FAmount * 0.01);
    Byte table[256];
    for (Integer v = 0; v < 256; ++v) {
        // Pushes values away from the middle, 128, which itself never moves. With Percent the
        // strength also grows with the value: at 50 percent, 200 has a scale of 100 and gains 100
        // * 72 / 256 = 28, giving 228, while 50 has a scale of 25 and drops by 7 to 43. The
        // division cuts towards zero.
        const Int64 scale = FPercent ? Round(double(v) * fraction) : FAmount;
        table[v] = FiltersChannel(v + scale * (v - 128) / 256);
    }
    FiltersEachChannel(FRowPointers, r, table);
}

String TContrastFilter::Description() const
{
    return TeeMsg_Contrast;
}

TGammaCorrectionFilter::TGammaCorrectionFilter(TCollection* Collection) : TAmountFilter(Collection)
{
    // Publish repeats this 70 as the stream default, so the two have to be changed together.
    FAmount = 70;
    FOnlyPositive = true;
}

void TGammaCorrectionFilter::Publish(TPublisher<TGammaCorrectionFilter>& p)
{
    STATION_PROPERTY(p, Amount).Default(70);
}

void TGammaCorrectionFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    // The amount is a gamma in hundredths, read without its sign, and the lower limit keeps 1 /
    // gamma finite when it is 0. FPercent plays no part.
    const double gamma = std::max(std::abs(double(FAmount)) * 0.01, 0.001);
    Byte table[256];
    table[0] = 0;
    // An amount of 100 leaves the picture alone, smaller ones darken and larger ones brighten. At
    // 70 the exponent is about 1.43 and 128 becomes 95; at 200 it is 0.5 and 128 becomes 181. 255
    // always stays 255.
    for (Integer i = 1; i < 256; ++i)
        table[i] = FiltersChannel(FiltersRound(255 * std::pow(i / 255.0, 1 / gamma)));
    FiltersEachChannel(FRowPointers, r, table);
}

String TGammaCorrectionFilter::Description() const
{
    return TeeMsg_GammaCorrection;
}

void TColorFilter::Publish(TPublisher<TColorFilter>& p)
{
    STATION_PROPERTY(p, Blue).Default(0);
    STATION_PROPERTY(p, Green).Default(0);
    STATION_PROPERTY(p, Red).Default(0);
}

void TColorFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TColorFilter*>(Source)) {
        FBlue = source->FBlue;
        FGreen = source->FGreen;
        FRed = source->FRed;
    }
    inherited::Assign(Source);
}

void TColorFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if ((FRed == 0 && FGreen == 0 && FBlue == 0) ||
        !FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    // The offsets are plain channel steps that may be negative. Each channel is limited by itself,
    // so a strong offset can shift the tint once one channel has reached 0 or 255.
    FiltersEachPixel(FRowPointers, r, [this](TRGB& p) {
        if (FRed != 0)
            p.Red = FiltersChannel(Int64(p.Red) + FRed);
        if (FGreen != 0)
            p.Green = FiltersChannel(Int64(p.Green) + FGreen);
        if (FBlue != 0)
            p.Blue = FiltersChannel(Int64(p.Blue) + FBlue);
    });
}

void TColorFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddScrollField("Red", -255, 255);
    Creator->AddScrollField("Green", -255, 255);
    Creator->AddScrollField("Blue", -255, 255);
}

String TColorFilter::Description() const
{
    return TeeMsg_Color;
}

void THueLumSatFilter::Publish(TPublisher<THueLumSatFilter>& p)
{
    STATION_PROPERTY(p, Hue).Default(0);
    STATION_PROPERTY(p, Luminance).Default(0);
    STATION_PROPERTY(p, Saturation).Default(0);
}

void THueLumSatFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<THueLumSatFilter*>(Source)) {
        FHue = source->FHue;
        FLuminance = source->FLuminance;
        FSaturation = source->FSaturation;
    }
    inherited::Assign(Source);
}

void THueLumSatFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    // Leaving early matters for more than speed, since the way through HLS and back is not exact:
    // a gray of 9 has luminance 9 and returns as 10. With no offsets the pixels must not make that
    // trip.
    if ((FHue == 0 && FLuminance == 0 && FSaturation == 0) ||
        !FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    const auto shifted = [](Word Value, Integer Offset) {
        // The limit is 0..255 although the scale ends at 240. A hue beyond 240 is wrapped in
        // HLSHueToValue, and a luminance or saturation beyond it is caught when HLSToRGB limits
        // the finished channels.
        return Offset == 0 ? Value : static_cast<Word>(FiltersChannel(Int64(Value) + Offset));
    };
    FiltersEachPixel(FRowPointers, r, [&](TRGB& p) {
        Word h, l, s;
        RGBToHLS(p, h, l, s);
        HLSToRGB(shifted(h, FHue), shifted(l, FLuminance), shifted(s, FSaturation), p);
    });
}

void THueLumSatFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddScrollField("Hue", -255, 255);
    Creator->AddScrollField("Luminance", -255, 255);
    Creator->AddScrollField("Saturation", -255, 255);
}

String THueLumSatFilter::Description() const
{
    return TeeMsg_HueLumSat;
}

// ---- Neighbourhood -------------------------------------------------------------------------

TMosaicFilter::TMosaicFilter(TCollection* Collection) : TAmountFilter(Collection)
{
    // The amount is the side of a block in pixels. Publish repeats the 8 as the stream default, so
    // both must agree.
    FAmount = 8;
    FOnlyPositive = true;
}

void TMosaicFilter::Publish(TPublisher<TMosaicFilter>& p)
{
    STATION_PROPERTY(p, Amount).Default(8);
}

namespace {

// The starts of the blocks of size N from First to Last: steps of N while
// below Last - N, the last block taking the rest (1 to N + 1 pixels).
std::vector<Integer> MosaicStarts(Integer First, Integer Last, Integer N)
{
    std::vector<Integer> starts;
    Integer at = First;
    // For 0..9 and N = 4 the starts are 0, 4 and 8, and the last block has two pixels. For 0..8
    // they are 0 and 4, and the last block has five. N must be above 0, or the loop would not
    // advance.
    for (; at < Last - N; at += N)
        starts.push_back(at);
    starts.push_back(at);
    return starts;
}

} // namespace

void TMosaicFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    const Integer n = FAmount;
    // An amount of 0 or less has no block size; returning here also keeps MosaicStarts from
    // running forever.
    if (n <= 0 || !FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    // When n is at least as large as the rectangle's extent, the list holds one start, and that
    // direction has a single block.
    const std::vector<Integer> columns = MosaicStarts(r.Left, r.Right, n);
    const std::vector<Integer> rows = MosaicStarts(r.Top, r.Bottom, n);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const Integer top = rows[j];
        // A block ends one pixel before the next one starts, and the last one ends at the
        // rectangle's edge, so the blocks cover r without gaps or overlap.
        const Integer bottom = j + 1 < rows.size() ? rows[j + 1] - 1 : r.Bottom;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Integer left = columns[i];
            const Integer right = i + 1 < columns.size() ? columns[i + 1] - 1 : r.Right;
            Int64 red = 0, green = 0, blue = 0;
            for (Integer y = top; y <= bottom; ++y)
                for (Integer x = left; x <= right; ++x) {
                    const TRGB& p = FRowPointers[y][x];
                    red += p.Red;
                    green += p.Green;
                    blue += p.Blue;
                }
            const float reciprocal = 1.0f / float((bottom - top + 1) * (right - left + 1));
            // TRGB lists blue first, so the sums are passed in the order blue, green, red.
            const TRGB average{FiltersChannel(FiltersRound(double(blue) * reciprocal)),
                               FiltersChannel(FiltersRound(double(green) * reciprocal)),
                               FiltersChannel(FiltersRound(double(red) * reciprocal))};
            for (Integer y = top; y <= bottom; ++y)
                std::fill(FRowPointers[y] + left, FRowPointers[y] + right + 1, average);
        }
    }
}

String TMosaicFilter::Description() const
{
    return TeeMsg_Mosaic;
}

void TBevelFilter::Publish(TPublisher<TBevelFilter>& p)
{
    STATION_PROPERTY(p, Bright).Default(64);
    STATION_PROPERTY(p, Size).Default(15);
}

void TBevelFilter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TBevelFilter*>(Source)) {
        FBright = source->FBright;
        FSize = source->FSize;
    }
    inherited::Assign(Source);
}

// Draws a frame of nested rings, each one pixel thick: the top and left sides are lightened by
// FBright and the bottom and right sides darkened by the same step.
void TBevelFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    TTeeFilter::Apply(Bitmap, R);
    TRect r;
    if (!FiltersInside(FRowPointers, Bitmap->GetWidth(), R, r))
        return;
    const Integer b = FBright;
    const auto lighten = [b](TRGB& p) {
        p = TRGB{FiltersChannel(Int64(p.Blue) + b), FiltersChannel(Int64(p.Green) + b),
                 FiltersChannel(Int64(p.Red) + b)};
    };
    const auto darken = [b](TRGB& p) {
        p = TRGB{FiltersChannel(Int64(p.Blue) - b), FiltersChannel(Int64(p.Green) - b),
                 FiltersChannel(Int64(p.Red) - b)};
    };
    // Half the extent in each direction, so that opposite sides never reach the same row or
    // column. For columns 0..9 this is 4, which leaves columns 4 and 5 without a side edge.
    const Integer rowRings = (r.Bottom - r.Top) / 2;
    const Integer columnRings = (r.Right - r.Left) / 2;
    // The longer direction may have more rings than the shorter one. The loop runs for the larger
    // count, and the two tests inside stop each direction at its own limit. A size of 0 or less
    // draws nothing.
    const Integer rings = std::min(FSize, std::max(rowRings, columnRings));
    for (Integer k = 0; k < rings; ++k) {
        if (k < rowRings)
            for (Integer x = r.Left + k; x <= r.Right - k; ++x) {
                lighten(FRowPointers[r.Top + k][x]);
                darken(FRowPointers[r.Bottom - k][x]);
            }
        // Starts one row below the ring's top edge, so the two top corners are not changed a
        // second time: the left one is lightened once and the right one stays light.
        if (k < columnRings)
            for (Integer y = r.Top + k + 1; y <= r.Bottom - k; ++y) {
                lighten(FRowPointers[y][r.Left + k]);
                darken(FRowPointers[y][r.Right - k]);
            }
    }
}

void TBevelFilter::CreateEditor(IFormCreator* Creator, TNotifyEvent AChanged)
{
    inherited::CreateEditor(Creator, AChanged);
    Creator->AddScrollField("Bright", 1, 255);
    Creator->AddScrollField("Size", 1, 1000);
}

String TBevelFilter::Description() const
{
    return TeeMsg_Bevel;
}

namespace {

void ConvolveWeights(std::array<Single, 9>& Weights, std::array<Single, 9> Values)
{
    // The array parameter lets the filters below write their nine weights as a braced list.
    Weights = Values;
}

} // namespace

void TSharpenFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    // The eight neighbours take away as much as the centre adds beyond 1, so the weights sum to 1
    // and an even area keeps its colour: 2 * 100 - 8 * 12.5 = 100. Differences from the neighbours
    // are enlarged. The weights are set on each Apply and replace whatever FWeights held.
    constexpr Single e = -0.125f;
    ConvolveWeights(FWeights, {e, e, e, e, 2, e, e, e, e});
    TConvolveFilter::Apply(Bitmap, R);
}

String TSharpenFilter::Description() const
{
    return TeeMsg_Sharpen;
}

void TEmbossFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    // Entries 3 and 5, the neighbours on opposite sides of the centre, have opposite signs. That
    // asymmetry makes edges look raised.
    ConvolveWeights(FWeights, {0, -1, 0, -1, 1, 1, 0, -1, 0});
    TConvolveFilter::Apply(Bitmap, R);
}

String TEmbossFilter::Description() const
{
    return TeeMsg_Emboss;
}

void TSoftenFilter::Apply(TBitmap* Bitmap, const TRect& R)
{
    // The pixel and three neighbours, all on one side of it, count equally; the other five are
    // ignored.
    ConvolveWeights(FWeights, {0, 0, 0, 0, 1, 1, 0, 1, 1});
    TConvolveFilter::Apply(Bitmap, R);
}

String TSoftenFilter::Description() const
{
    return TeeMsg_AntiAlias;
}

// ---- HLS -----------------------------------------------------------------------------------

void RGBToHLS(const TRGB& Value, Word& Hue, Word& Luminance, Word& Saturation)
{
    const double red = Value.Red;
    const double green = Value.Green;
    const double blue = Value.Blue;
    const double mx = std::max({red, green, blue});
    const double mn = std::min({red, green, blue});
    // Half of the full range scaled to 240, plus one half. White gives exactly 240.5 and black
    // 0.5, and rounding halves to even brings them to 240 and 0. Rounding halves up would put
    // white at 241, off the scale.
    const double l = ((mx + mn) * 240 + 255) / 510;
    // A gray has no hue; it is reported as 160 with saturation 0, and HLSToRGB then ignores the
    // hue.
    double h = 160;
    double s = 0;
    if (mx != mn) {
        const double d = mx - mn;
        // Neither divisor can be zero: the channels differ here, so their sum is above 0 and below
        // 510.
        s = l <= 120 ? (d * 240 + (mx + mn) / 2) / (mx + mn)
                     : (d * 240 + 255 - (mx + mn) / 2) / (510 - mx - mn);
        const double rd = ((mx - red) * 40 + d / 2) / d;
        const double gd = ((mx - green) * 40 + d / 2) / d;
        const double bd = ((mx - blue) * 40 + d / 2) / d;
        // The largest channel picks the third of the circle: red is centred on 0, green on 80,
        // blue on 160. Red 255, green 0, blue 128 gives about 20.4 - 40.5 = -20.1, which the wrap
        // below turns into 220.
        if (red == mx)
            h = bd - gd;
        else if (green == mx)
            h = 80 + rd - bd;
        else
            h = 160 + gd - rd;
        if (h < 0)
            h += 240;
        if (h > 240)
            h -= 240;
    }
    Hue = static_cast<Word>(Round(h));
    Luminance = static_cast<Word>(Round(l));
    Saturation = static_cast<Word>(Round(s));
}

void ColorToHLS(TColor Color, Word& Hue, Word& Luminance, Word& Saturation)
{
    RGBToHLS(RGBValue(Color), Hue, Luminance, Saturation);
}

namespace {

float HLSHueToValue(float M1, float M2, float H)
{
    // HLSToRGB passes the hue shifted by 80 either way, so one turn of 240 is enough to bring it
    // back for hues up to 400.
    if (H < 0)
        H += 240;
    if (H > 240)
        H -= 240;
    // Over the circle a channel climbs from M1 to M2 in the first 40 steps, stays at M2 up to 120,
    // falls back by 160 and rests at M1 for the remainder. The 20 adds half a step of the division
    // by 40.
    if (H < 40)
        return static_cast<float>(Round(double(M1 + ((M2 - M1) * H + 20) / 40)));
    if (H < 120)
        return static_cast<float>(Round(double(M2)));
    if (H < 160)
        return static_cast<float>(Round(double(M1 + ((M2 - M1) * (160 - H) + 20) / 40)));
    return static_cast<float>(Round(double(M1)));
}

Byte HLSChannel(float Value)
{
    // Scales 0..240 to 0..255 with one half added. The top value 240 gives 255.5, which rounds to
    // 256, so the limit to 255 is needed even for ordinary colours.
    return FiltersChannel(FiltersRound(double((Value * 255 + 120) / 240)));
}

} // namespace

void HLSToRGB(Word Hue, Word Luminance, Word Saturation, TRGB& Rgb)
{
    const float l = Luminance;
    const float s = Saturation;
    if (Saturation == 0) {
        // With no saturation the three channels are equal and the hue does not matter. A luminance
        // of 120 gives 127.5 and so 128.
        const Byte v = FiltersChannel(FiltersRound(double(l * 255 / 240)));
        Rgb = TRGB{v, v, v};
        return;
    }
    // m2 is the highest and m1 the lowest level a channel can take, placed evenly around the
    // luminance. For pure red, luminance 120 and saturation 240, they are 240.5 and -0.5.
    const float m2 = Luminance <= 120 ? (l * (240 + s) + 120) / 240 : l + s - (l * s + 120) / 240;
    const float m1 = 2 * l - m2;
    const float h = Hue;
    // The three channels follow the same curve a third of the circle apart. At hue 0 red is read
    // at 80, in the middle of the flat top, while green at 0 and blue at 160 are at the bottom.
    Rgb.Red = HLSChannel(HLSHueToValue(m1, m2, h + 80));
    Rgb.Green = HLSChannel(HLSHueToValue(m1, m2, h));
    Rgb.Blue = HLSChannel(HLSHueToValue(m1, m2, h - 80));
}

TColor HLSToColor(Word Hue, Word Luminance, Word Saturation)
{
    TRGB rgb;
    HLSToRGB(Hue, Luminance, Saturation, rgb);
    return static_cast<TColor>(RGB(rgb.Red, rgb.Green, rgb.Blue));
}

void TeeGrayScale(TBitmap* Bitmap, bool Inverted, bool Eye)
{
    // Graying comes before inverting because the average is cut down: channels that sum to 100
    // give 33 and then 222, whereas inverting first would give 665 / 3 = 221.
    TGrayScaleFilter gray(nullptr);
    gray.SetMethod(Eye ? gmEye : gmSimple);
    gray.Apply(Bitmap);
    if (Inverted)
        TTeeFilter::ApplyTo(TInvertFilter::StaticClass(), Bitmap);
}

// ---- Image control -------------------------------------------------------------------------

TImageFiltered::TImageFiltered(TComponent* AOwner)
    : TImage(AOwner), FFilters(std::make_unique<TFilterItems>(this))
{
}

TImageFiltered::~TImageFiltered() = default;

// Returns a new bitmap that the caller must free. There has to be a graphic in the picture, which
// Paint checks before calling.
TBitmap* TImageFiltered::Filtered()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(GetPicture()->GetGraphic());
    const TRect dest = DestRect();
    const Integer width = dest.Right - dest.Left;
    const Integer height = dest.Bottom - dest.Top;
    // The picture is stretched before the filters run, so amounts counted in pixels, such as a
    // mosaic's block, refer to pixels on the screen and look the same whatever the picture's own
    // size.
    if (width != bitmap->GetWidth() || height != bitmap->GetHeight()) {
        auto stretched = FiltersNewBitmap(width, height);
        FiltersStretchOver(bitmap.get(), stretched.get(), true);
        bitmap = std::move(stretched);
    }
    FFilters->ApplyTo(bitmap.get());
    // Ownership is given up at the very end, so an exception in a filter still frees the bitmap.
    return bitmap.release();
}

void TImageFiltered::Paint()
{
    TCanvas* canvas = TGraphicControl::GetCanvas();
    TGraphic* graphic = GetPicture()->GetGraphic();
    if (graphic && !graphic->GetEmpty()) {
        // The filters work on a fresh copy at each painting. The stored picture is never altered,
        // and a changed filter shows its effect at the next repaint.
        const std::unique_ptr<TBitmap> bitmap(Filtered());
        canvas->Draw(0, 0, bitmap.get());
    }
    // In the designer a dashed frame marks the control even without a picture. The clear brush
    // keeps the frame from covering the image, and the transparent mode keeps the gaps between the
    // dashes unpainted.
    if (GetComponentState().Contains(csDesigning)) {
        canvas->GetPen()->SetStyle(psDash);
        canvas->GetBrush()->SetStyle(bsClear);
        SetBkMode(canvas->GetHandle(), TRANSPARENT);
        canvas->Rectangle(GetClientRect());
    }
}

void TImageFiltered::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    Filer->DefineProperty(
        "FilterItems",
        [this](TReader* reader) { TTeePicture::ReadFilters(reader, FFilters.get()); },
        [this](TWriter* writer) { TTeePicture::WriteFilters(writer, FFilters.get()); },
        FFilters->GetCount() > 0);
}

// ---- Unit ----------------------------------------------------------------------------------

namespace {

// In the order the unit registers them; the blur is the canvas unit's.
const std::vector<TFilterClass>& FiltersOfTheUnit()
{
    // Built at the first call, which happens inside the constructor of TeeFiltersUnit. The list is
    // therefore complete before that object is, and is destroyed after it, so the shutdown can
    // still read it.
    static const std::vector<TFilterClass> classes = {
        TInvertFilter::StaticClass(),    TGrayScaleFilter::StaticClass(),
        TMosaicFilter::StaticClass(),    TFlipFilter::StaticClass(),
        TReverseFilter::StaticClass(),   TBrightnessFilter::StaticClass(),
        TContrastFilter::StaticClass(),  TColorFilter::StaticClass(),
        THueLumSatFilter::StaticClass(), TBlurFilter::StaticClass(),
        TSharpenFilter::StaticClass(),   TGammaCorrectionFilter::StaticClass(),
        TEmbossFilter::StaticClass(),    TSoftenFilter::StaticClass(),
        TCropFilter::StaticClass(),      TResizeFilter::StaticClass(),
        TRotateFilter::StaticClass(),    TMirrorFilter::StaticClass(),
        TTileFilter::StaticClass(),      TBevelFilter::StaticClass(),
        TZoomFilter::StaticClass()};
    return classes;
}

// Tested by both start-up and shutdown, so calling either of them twice in a row has no further
// effect.
bool FiltersStarted = false;

struct TTeeFiltersUnit {
    TTeeFiltersUnit() { TeeFiltersStartup(); }
    ~TTeeFiltersUnit() { TeeFiltersShutdown(); }
};
// Its constructor registers the filters while the program's static objects are set up, and its
// destructor withdraws them at exit.
const TTeeFiltersUnit TeeFiltersUnit;

} // namespace

void ApplyGradientRotation(TCustomTeeGradient* Gradient, TBitmap* Bitmap)
{
    // A filter without a collection serves as a one-time tool. Its size and background settings
    // stay at their initial values, so a turn by a free angle may change the bitmap's size.
    TRotateFilter rotate(nullptr);
    rotate.SetAngle(Gradient->GetAngle());
    rotate.Apply(Bitmap);
}

namespace {

// The turn ApplyGradientRotation makes of a picture of Whole, one target
// pixel at a time, with the rotate filter's own decisions and arithmetic.
class TGradientTurnPlan {
public:
    TGradientTurnPlan(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole)
        : FWidth(Whole.cx), FHeight(Whole.cy), FTurnedWidth(Whole.cx), FTurnedHeight(Whole.cy)
    {
        // The angle is reduced in a local copy, unlike in TRotateFilter::Apply, so the gradient
        // keeps its own. The steps and formulas must otherwise follow that method, or a picture
        // turned in pieces would not match one turned whole.
        double angle = Gradient->GetAngle();
        if (angle > 360) {
            angle = std::fmod(angle, 360.0);
            if (angle == 0)
                angle = 360;
        }
        // FKind stays Same and the turned size stays that of the picture.
        if (angle == 0 || FWidth <= 1 || FHeight <= 1)
            return;
        if (angle == 180) {
            FKind = Half;
            return;
        }
        const double radians = (360 - angle) * std::numbers::pi / 180;
        FC = static_cast<float>(std::cos(radians));
        FS = static_cast<float>(std::sin(radians));
        if (angle == 90 || angle == 270) {
            FKind = angle == 90 ? Clockwise : AntiClockwise;
            FTurnedWidth = FHeight;
            FTurnedHeight = FWidth;
            return;
        }
        FKind = Free;
        const double c = FC;
        const double s = FS;
        // The same sign rule as in TRotateFilter::Apply, with 64-bit results because the sizes may
        // exceed an Integer.
        const double sign = s * c > 0 ? 1 : -1;
        FTurnedWidth = std::abs(Round(double(FWidth) * c + sign * double(FHeight) * s));
        FTurnedHeight = std::abs(Round(double(FWidth) * s + sign * double(FHeight) * c));
    }

    TTeeGradientSize Turned() const { return {FTurnedWidth, FTurnedHeight}; }

    // The picture's pixel the turned pixel (X, Y) takes; false for none.
    bool Source(Int64 X, Int64 Y, Int64& SX, Int64& SY) const
    {
        // The quarter turns are the inverse of RotateQuarter. In a picture 3 wide and 2 high, the
        // clockwise pixel (1, 0) takes source (0, 0), just where RotateQuarter sends it from.
        switch (FKind) {
        case Same:
            SX = X;
            SY = Y;
            break;
        case Half:
            SX = FWidth - 1 - X;
            SY = FHeight - 1 - Y;
            break;
        case Clockwise:
            SX = Y;
            SY = FHeight - 1 - X;
            break;
        case AntiClockwise:
            SX = FWidth - 1 - Y;
            SY = X;
            break;
        case Free: {
            const double c = FC;
            const double s = FS;
            const Int64 oy = Y - FTurnedHeight / 2;
            const Int64 ox = X - FTurnedWidth / 2;
            // The row's part is summed first and passed as the base, in the same order as in
            // RotateFree. Another grouping could round differently and shift single pixels.
            SX = RotateRound64(RotateSum(ox, c, double(-oy) * s + double(FWidth / 2)));
            SY = RotateRound64(RotateSum(ox, s, double(oy) * c + double(FHeight / 2)));
            break;
        }
        }
        // SX and SY are set even when the answer is false; Nearest and Sources rely on that.
        return SX >= 0 && SY >= 0 && SX < FWidth && SY < FHeight;
    }

    // The pixel Source gives, or the nearest of the picture's edge where
    // that lies outside: the float sine and cosine of the turn put the
    // corners of a fill a billion pixels across some pixels past the edge
    // (the two-pixel margin covers them up to a few million), and the
    // rectangle the turned picture fills has no pixel without one.
    void Nearest(Int64 X, Int64 Y, Int64& SX, Int64& SY) const
    {
        // The answer of Source is ignored on purpose, as the clamping below deals with positions
        // outside.
        Source(X, Y, SX, SY);
        SX = std::clamp<Int64>(SX, 0, FWidth - 1);
        SY = std::clamp<Int64>(SY, 0, FHeight - 1);
    }

    // The box of the pixels the turned pixels in Window take (Nearest): their
    // corners' sources (the turn is affine) widened by the rounding, within
    // the picture.
    TTeeGradientBox Sources(const TTeeGradientBox& Window) const
    {
        // Window's right and bottom are exclusive, so an empty window has no corner pixels to
        // follow and yields an empty box.
        if (Window.Right <= Window.Left || Window.Bottom <= Window.Top)
            return {};
        Int64 left = FWidth, top = FHeight, right = -1, bottom = -1;
        for (const Int64 x : {Window.Left, Window.Right - 1})
            for (const Int64 y : {Window.Top, Window.Bottom - 1}) {
                Int64 sx = 0, sy = 0;
                Source(x, y, sx, sy);
                left = std::min(left, sx);
                right = std::max(right, sx);
                top = std::min(top, sy);
                bottom = std::max(bottom, sy);
            }
        // Two pixels are added on each side for rounding, and one more at right and bottom because
        // those edges are exclusive. Sources 10..20 in a width of 100 become 8..23. The limits
        // keep at least one pixel in the box even when every corner falls outside.
        return {std::clamp<Int64>(left - 2, 0, FWidth - 1),
                std::clamp<Int64>(top - 2, 0, FHeight - 1), std::clamp<Int64>(right + 3, 1, FWidth),
                std::clamp<Int64>(bottom + 3, 1, FHeight)};
    }

private:
    enum TKind { Same, Half, Clockwise, AntiClockwise, Free };
    TKind FKind = Same;
    Int64 FWidth, FHeight, FTurnedWidth, FTurnedHeight;
    // Kept in single precision like the sine and cosine handed to RotateFree; doubles would give
    // slightly different sources.
    float FC = 1, FS = 0;
};

TTeeGradientSize GradientTurnSize(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole)
{
    return TGradientTurnPlan(Gradient, Whole).Turned();
}

TTeeGradientBox GradientTurnSources(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole,
                                    const TTeeGradientBox& Window)
{
    return TGradientTurnPlan(Gradient, Whole).Sources(Window);
}

void GradientTurn(TCustomTeeGradient* Gradient, const TTeeGradientSize& Whole, TBitmap* Source,
                  const TTeeGradientPoint& SourceOrigin, TBitmap* Target,
                  const TTeeGradientPoint& Window)
{
    // Source holds just a part of the whole picture, starting at SourceOrigin, and Target shows
    // the part of the turned picture starting at Window. GradientTurnSources tells which part
    // Source has to contain for a given window.
    const TGradientTurnPlan plan(Gradient, Whole);
    TRGBLines from, to;
    TeeCalcLines(from, Source);
    TeeCalcLines(to, Target);
    const Integer sourceWidth = Source->GetWidth();
    const Integer sourceHeight = Source->GetHeight();
    for (Integer y = 0; y < Target->GetHeight(); ++y)
        for (Integer x = 0; x < Target->GetWidth(); ++x) {
            Int64 sx = 0, sy = 0;
            // Target coordinates are moved into the turned picture, led back to the unturned one
            // and then made relative to Source. With Window.X = 500, column 3 is turned column
            // 503; a source x of 120 with SourceOrigin.X = 100 is read from column 20.
            plan.Nearest(Window.X + x, Window.Y + y, sx, sy);
            sx -= SourceOrigin.X;
            sy -= SourceOrigin.Y;
            // A pixel whose source lies outside the part supplied is left as it was in Target.
            if (sx >= 0 && sy >= 0 && sx < sourceWidth && sy < sourceHeight)
                to[y][x] = from[sy][sx];
        }
}

} // namespace

void TeeRegisterFilters(const std::vector<TFilterClass>& Classes)
{
    for (const TFilterClass filterClass : Classes)
        TeeRegisterFilterClass(filterClass);
}

void TeeUnRegisterFilters(const std::vector<TFilterClass>& Classes)
{
    for (const TFilterClass filterClass : Classes)
        TeeUnRegisterFilterClass(filterClass);
}

void TeeFiltersStartup()
{
    if (FiltersStarted)
        return;
    FiltersStarted = true;
    TeeRegisterFilters(FiltersOfTheUnit());
    // The gradient code reaches the rotation through these hooks. They are set together, as both
    // describe the same turn: one for a whole bitmap, the other for windows of it.
    TeeGradientRotate = &ApplyGradientRotation;
    TeeGradientTurn = {&GradientTurnSize, &GradientTurnSources, &GradientTurn};
}

void TeeFiltersShutdown()
{
    if (!FiltersStarted)
        return;
    FiltersStarted = false;
    // The hooks are cleared just when the rotation is still the one installed at start-up; a
    // replacement set by other code since then stays in place, along with its turn functions.
    if (TeeGradientRotate == &ApplyGradientRotation) {
        TeeGradientRotate = nullptr;
        TeeGradientTurn = {};
    }
    // The blur stays: it belongs to the canvas unit.
    for (const TFilterClass filterClass : FiltersOfTheUnit())
        if (filterClass != TFilterClass(TBlurFilter::StaticClass()))
            TeeUnRegisterFilterClass(filterClass);
}
