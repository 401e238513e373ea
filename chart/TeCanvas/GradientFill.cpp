// TTeeCanvas3D::GradientFill: a rectangle filled with a colour transition.
//
// | direction                   | mode     | step 0 (colour after the swap)  |
// |-----------------------------|----------|---------------------------------|
// | gdTopBottom, gdBottomTop    | bands, y | bottom edge                     |
// | gdLeftRight, gdRightLeft    | bands, x | right edge                      |
// | gdFromCenter                | centre   | outermost ring                  |
// | gdFromTopLeft, -BottomLeft  | corner   | the named corner                |
// | gdDiagonalUp, -Down         | diagonal | bottom-left / top-left corner   |
// | gdRadial                    | the radial fill of TCustomTeeGradient      |
//
// Every direction but gdTopBottom, gdLeftRight and the diagonals exchanges
// the two colours first. Bands are at most 256, diagonal colours at most
// 255; a brush is changed only when the colour of a step differs from the
// last. On a printer page the bands of a fill go as one picture
// (GradientFillAsPicture).

#include "chart/TeCanvas/GdiCanvas.h"

#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The colours of the steps of one fill.
class TGradientFillColours {
public:
    TGradientFillColours(TColor Start, TColor End, Integer Balance) : FBalance(Balance)
    {
        const COLORREF start = ColorToRGB(Start);
        const COLORREF end = ColorToRGB(End);
        FStart[0] = GetRValue(start);
        FStart[1] = GetGValue(start);
        FStart[2] = GetBValue(start);
        FDelta[0] = Integer(GetRValue(end)) - FStart[0];
        FDelta[1] = Integer(GetGValue(end)) - FStart[1];
        FDelta[2] = Integer(GetBValue(end)) - FStart[2];
    }
    void SetSteps(Int64 N) { FSteps = N; }

    // The colour of step I of N. A fill billions of pixels across has as
    // many steps: the products are taken in 64 bits.
    Integer At(Int64 I) const
    {
        Integer c[3];
        if (FBalance == 50) {
            for (int k = 0; k < 3; ++k)
                c[k] = FStart[k] + Integer(I * FDelta[k] / FSteps);
        } else {
            const Extended f = Power((I + 1.0L) / (FSteps + 1.0L), FBalance * 0.015L + 0.5L);
            for (int k = 0; k < 3; ++k)
                c[k] = FStart[k] + static_cast<Integer>(Round(FDelta[k] * f));
        }
        return c[0] + c[1] * 256 + c[2] * 65536;
    }

private:
    Integer FStart[3] = {};
    Integer FDelta[3] = {};
    Int64 FSteps = 1;
    Integer FBalance;
};

// The brush of the steps: the stock DC brush recoloured where the platform
// has that, else one solid brush per colour (never more than one alive).
// The brush the DC had comes back when the fill ends.
class TGradientFillBrush {
public:
    TGradientFillBrush(HDC DC, const TGradientFillColours& Colours) : FDC(DC), FColours(Colours)
    {
        FClipped = TeeShownBox(FDC, FClip);
    }
    ~TGradientFillBrush()
    {
        if (!FSaved)
            return;
        const HBRUSH current = SelectObject(FDC, FSaved);
        DeleteObject(current); // a stock DC brush is never deleted
    }
    TGradientFillBrush(const TGradientFillBrush&) = delete;
    TGradientFillBrush& operator=(const TGradientFillBrush&) = delete;

    void Step(Int64 I)
    {
        const Integer colour = FColours.At(I);
        if (colour == FLast)
            return;
        if (TeeSetDCBrushColor) {
            if (!FSaved)
                FSaved = SelectObject(FDC, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            TeeSetDCBrushColor(FDC, static_cast<COLORREF>(colour));
        } else {
            if (FSaved)
                DeleteObject(SelectObject(FDC, FSaved));
            FSaved = SelectObject(FDC, CreateSolidBrush(static_cast<COLORREF>(colour)));
        }
        FLast = colour;
    }
    void Fill(Int64 X, Int64 Y, Int64 Width, Int64 Height)
    {
        // Cut to what the device shows: a fill reaching a billion pixels
        // off it (an axis zoomed onto bar tops) paints the same pixels.
        Int64 left = X, top = Y, right = X + Width, bottom = Y + Height;
        if (FClipped) {
            left = std::max<Int64>(left, FClip.Left);
            top = std::max<Int64>(top, FClip.Top);
            right = std::min<Int64>(right, FClip.Right);
            bottom = std::min<Int64>(bottom, FClip.Bottom);
            if (right <= left || bottom <= top)
                return;
        }
        PatBlt(FDC, Integer(left), Integer(top), Integer(right - left), Integer(bottom - top),
               PATCOPY);
    }
    // The device's visible box, in the fill's units (TeeShownBox),
    // when it has one.
    const TRect& Clip() const { return FClip; }
    bool Clipped() const { return FClipped; }

private:
    HDC FDC;
    const TGradientFillColours& FColours;
    Integer FLast = -1;
    HBRUSH FSaved = nullptr;
    TRect FClip;
    bool FClipped = false;
};

// The bands of a fill as one picture on a printer page: a strip of a pixel
// for each band, stretched over the rectangle (the page's fill for each band
// made most of a printed gradient area's file and time). The page holds a
// strip once for all the fills of the same bands, an area's pieces. A fill
// far longer than the page shows only the bands that show; a band lies on
// the page within a unit of where its fill lies. False where the bands go
// one by one: another device, or fewer than 4 bands showing.
bool GradientFillAsPicture(HDC DC, const TGradientFillBrush& Brush,
                           const TGradientFillColours& Colours, const TRect& R, bool AlongY,
                           Integer Bands)
{
    if (!TTeeCanvas3D::PrintedBandsAsPicture || !TTeeCanvas3D::BandsAsPictureAsked ||
        GetDeviceCaps(DC, TECHNOLOGY) != DT_RASPRINTER)
        return false;
    // Units from the far edge (bottom or right), where band 0 lies; across
    // the bands the rectangle is cut to what shows as the bands are.
    const Int64 length = AlongY ? Int64(R.Bottom) - R.Top : Int64(R.Right) - R.Left;
    Int64 from = 0, to = length;
    TRect across = R;
    if (Brush.Clipped()) {
        const TRect& c = Brush.Clip();
        across = TRect{std::max(R.Left, c.Left), std::max(R.Top, c.Top), std::min(R.Right, c.Right),
                       std::min(R.Bottom, c.Bottom)};
        if (across.Right <= across.Left || across.Bottom <= across.Top)
            return true;
        from =
            std::max<Int64>(from, AlongY ? Int64(R.Bottom) - c.Bottom : Int64(R.Right) - c.Right);
        to = std::min<Int64>(to, AlongY ? Int64(R.Bottom) - c.Top : Int64(R.Right) - c.Left);
        if (to <= from)
            return true;
    }
    // Band I covers units start(I) to start(I + 1), as GradientFillBands
    // fills it.
    const auto start = [&](Int64 I) { return I * length / Bands; };
    const auto bandAt = [&](Int64 Unit) { return ((Unit + 1) * Bands - 1) / length; };
    Int64 first = bandAt(from), last = bandAt(to - 1);
    if (last - first + 1 < 4)
        return false;
    // Every band while the fill is within a page's reach (65,536 units),
    // so that the fills of the same colours and length share the strip.
    if (length <= 65'536) {
        first = 0;
        last = Bands - 1;
    }
    const Int64 span = start(last + 1) - start(first);
    const Integer count = Integer(last - first + 1);
    if (span > MaxInt)
        return false;
    // The strip top-down or left to right: the last band first.
    std::vector<std::uint32_t> strip(std::size_t(count), 0);
    for (Integer i = 0; i < count; ++i) {
        const Integer colour = Colours.At(last - i);
        strip[std::size_t(i)] = std::uint32_t(GetRValue(colour)) << 16 |
                                std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = AlongY ? 1 : count;
    info.bmiHeader.biHeight = AlongY ? -count : -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const Integer near = Integer((AlongY ? Int64(R.Bottom) : Int64(R.Right)) - start(last + 1));
    const Integer x = AlongY ? across.Left : near;
    const Integer y = AlongY ? near : across.Top;
    const Integer w = AlongY ? across.Right - across.Left : Integer(span);
    const Integer h = AlongY ? Integer(span) : across.Bottom - across.Top;
    StretchDIBits(DC, x, y, w, h, 0, 0, info.bmiHeader.biWidth, AlongY ? count : 1, strip.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
    return true;
}

void GradientFillBands(HDC DC, TGradientFillBrush& Brush, TGradientFillColours& Colours,
                       const TRect& R, bool AlongY)
{
    const Int64 width = Int64(R.Right) - R.Left;
    const Int64 height = Int64(R.Bottom) - R.Top;
    const Int64 length = AlongY ? height : width;
    const Integer bands = Integer(std::min<Int64>(length, 256));
    if (bands - 1 <= 0)
        return;
    Colours.SetSteps(bands - 1);
    if (GradientFillAsPicture(DC, Brush, Colours, R, AlongY, bands))
        return;
    Int64 previous = 0;
    for (Integer i = 0; i < bands; ++i) {
        Brush.Step(i);
        const Int64 next = (i + 1) * length / bands;
        if (AlongY)
            Brush.Fill(R.Left, R.Bottom - next, width, next - previous);
        else
            Brush.Fill(R.Right - next, R.Top, next - previous, height);
        previous = next;
    }
}

// Calls Body for each step of 0..Last that lies in one of Ranges (closed,
// possibly empty or beyond 0..Last), once each and in order.
template <typename Body>
void GradientFillSomeSteps(std::vector<std::pair<Int64, Int64>> Ranges, Int64 Last, Body body)
{
    std::sort(Ranges.begin(), Ranges.end());
    Int64 next = 0;
    for (const auto& [first, last] : Ranges)
        for (Int64 k = std::max(first, next); k <= std::min(last, Last); ++k) {
            body(k);
            next = k + 1;
        }
}

// Rings from the outside in; a ring's lines are one pixel wide. Only the
// rings that are the last to paint some pixel the device shows are drawn:
// those with a line on a shown row or column, and the innermost one, which
// paints over the lines of the rings before it that a narrow rectangle
// keeps in its middle. A fill billions of pixels long costs what shows.
void GradientFillCentre(TGradientFillBrush& Brush, TGradientFillColours& Colours, const TRect& R,
                        bool Clipped)
{
    const Int64 w = Int64(R.Right) - R.Left;
    const Int64 h = Int64(R.Bottom) - R.Top;
    const Int64 hw = w / 2;
    const Int64 hh = h / 2;
    Colours.SetSteps(std::max<Int64>(1, hw + hh));
    const Int64 last = std::max<Int64>(0, std::max(hw, hh) - 1);
    const TRect& c = Brush.Clip();
    const Int64 columns = std::min<Int64>(hw, last);
    const Int64 rows = std::min<Int64>(hh, last);
    const auto within = [](Int64 First, Int64 Last, Int64 Limit) {
        return std::pair<Int64, Int64>{First, std::min(Last, Limit)};
    };
    std::vector<std::pair<Int64, Int64>> ranges{{last, last}};
    if (Clipped)
        ranges.insert(ranges.end(),
                      {within(Int64(c.Left) - R.Left, Int64(c.Right) - 1 - R.Left, columns),
                       within(Int64(R.Right) - c.Right, Int64(R.Right) - 1 - c.Left, columns),
                       within(Int64(c.Top) - R.Top, Int64(c.Bottom) - 1 - R.Top, rows),
                       within(Int64(R.Bottom) - c.Bottom, Int64(R.Bottom) - 1 - c.Top, rows)});
    else
        ranges.push_back({0, last});
    GradientFillSomeSteps(ranges, last, [&](Int64 k) {
        const Int64 dx = std::min(k, hw);
        const Int64 dy = std::min(k, hh);
        Brush.Step(dx + dy);
        const Int64 ringW = w - 2 * dx;
        const Int64 ringH = h - 2 * dy;
        const Int64 x = R.Left + dx;
        const Int64 y = R.Top + dy;
        Brush.Fill(x, y, 1, ringH);
        Brush.Fill(R.Right - dx - 1, y, 1, ringH);
        Brush.Fill(x, y, ringW, 1);
        Brush.Fill(x, R.Bottom - dy - 1, ringW, 1);
    });
}

// Step n paints the column n pixels from the corner up to the row n from
// it, and that row up to the column. Only the steps whose row or column
// shows are drawn, and the last, which paints over the columns before it
// that a narrow rectangle keeps at its right edge.
void GradientFillCorner(TGradientFillBrush& Brush, TGradientFillColours& Colours, const TRect& R,
                        bool Top, bool Clipped)
{
    const Int64 y0 = Top ? R.Top : R.Bottom;
    const Int64 w = Int64(R.Right) - R.Left;
    const Int64 h = Int64(R.Bottom) - R.Top;
    Colours.SetSteps(std::max<Int64>(1, w + h));
    const Int64 last = std::max<Int64>(0, std::max(w, h) - 1);
    const TRect& c = Brush.Clip();
    std::vector<std::pair<Int64, Int64>> ranges{{last, last}};
    if (Clipped) {
        ranges.push_back({Int64(c.Left) - R.Left, std::min<Int64>(Int64(c.Right) - 1 - R.Left, w)});
        if (Top)
            ranges.push_back({Int64(c.Top) - R.Top, Int64(c.Bottom) - 1 - R.Top});
        else
            ranges.push_back({Int64(R.Bottom) - c.Bottom, Int64(R.Bottom) - 1 - c.Top});
    } else {
        ranges.push_back({0, last});
    }
    GradientFillSomeSteps(ranges, last, [&](Int64 n) {
        const Int64 i = std::min(n, w);
        const Int64 j = std::min(n, h);
        const Int64 y = Top ? y0 + j : y0 - j;
        Brush.Step(i + j);
        Brush.Fill(R.Left + i, std::min(y, y0), 1, std::abs(y - y0));
        if (j < h)
            Brush.Fill(R.Left, Top ? y : y - 1, i + 1, 1);
    });
}

// The fewest units a shift by which moves a point onto the device by whole
// pixels: 5 for 250 units shown in 100 pixels or 100 in 240; 1 where the
// world transform turns or scales the page.
Int64 GradientFillPeriod(HDC DC)
{
    const int mode = GetMapMode(DC);
    if (mode == MM_TEXT || GetGraphicsMode(DC) == GM_ADVANCED)
        return 1;
    SIZE window{}, viewport{};
    if (!GetWindowExtEx(DC, &window) || !GetViewportExtEx(DC, &viewport) || !window.cx ||
        !window.cy)
        return 1;
    const Int64 x = std::abs(Int64(window.cx)) / std::gcd(Int64(window.cx), Int64(viewport.cx));
    const Int64 y = std::abs(Int64(window.cy)) / std::gcd(Int64(window.cy), Int64(viewport.cy));
    return std::lcm(x, y);
}

// One-pixel lines across the rectangle, the pen restored afterwards. Line k
// is the 45-degree line of the pixels k steps from the starting corner
// ((x - Left) + (y - Top) down, (x - Left) + (Bottom - y) up), so only the
// lines through what the device shows are drawn: a rectangle reaching a
// billion pixels off it (an axis zoomed onto bar tops) made a billion lines.
void GradientFillDiagonal(TTeeCanvas* Canvas, TRect R, const TGradientFillColours& Colours, bool Up)
{
    if (!Up)
        --R.Bottom;
    const Int64 w = Int64(R.Right) - R.Left;
    const Int64 h = Int64(R.Bottom) - R.Top;
    const Int64 total = w + h;
    const Integer steps = Integer(std::max<Int64>(1, std::min<Int64>(255, total - 1)));
    TGradientFillColours colours = Colours;
    colours.SetSteps(steps);

    // Lines through what the device shows, each cut a million device pixels
    // beyond it: one a billion pixels long is drawn with gaps. Under a
    // mapping (a preview shrinks, a print grows) a line cut one unit beyond
    // the box left the device's top row white, and a line cut at all is
    // rounded onto the device otherwise than the whole line, a level apart
    // here and there: lines that short are drawn whole.
    Int64 first = 0;
    Int64 last = total - 1;
    TRect clip;
    const HDC dc = Canvas->GetHandle();
    const bool clipped = TeeShownBox(dc, clip);
    const Int64 period = GradientFillPeriod(dc);
    const Int64 reach = clipped ? TeeDeviceUnits(dc, 1 << 20) : 0;
    if (clipped) {
        const Int64 fromLeft = Int64(clip.Left) - R.Left;
        const Int64 toRight = Int64(clip.Right) - 1 - R.Left;
        const Int64 fromCorner =
            Up ? Int64(R.Bottom) - (Int64(clip.Bottom) - 1) : Int64(clip.Top) - R.Top;
        const Int64 toFar = Up ? Int64(R.Bottom) - clip.Top : Int64(clip.Bottom) - 1 - R.Top;
        first = std::max(first, fromLeft + fromCorner);
        last = std::min(last, toRight + toFar);
    }
    // Pixels I of the line from (X, Y) on, I < Count, one step right and
    // down (Dy 1) or up (-1) each; the last is left out, as a line does.
    const auto draw = [&](Int64 X, Int64 Y, Int64 Count, Int64 Dy) {
        Int64 from = 0;
        Int64 to = Count;
        if (clipped) {
            from = std::max({from, clip.Left - reach - X,
                             Dy > 0 ? clip.Top - reach - Y : Y - (clip.Bottom - 1 + reach)});
            to = std::min({to, clip.Right + reach - X,
                           Dy > 0 ? clip.Bottom + reach - Y : Y - (clip.Top - reach)});
        }
        // Cut by whole periods from the ends: the cut line reaches the
        // device rounded as the whole line does (a line cut elsewhere came
        // out a pixel aside, leaving a gap beside it under a growing mapping).
        from = from / period * period;
        to = Count - (Count - to) / period * period;
        if (to <= from)
            return;
        Canvas->Line(TPoint{Integer(X + from), Integer(Y + Dy * from)},
                     TPoint{Integer(X + to), Integer(Y + Dy * to)});
    };

    const auto saved = std::make_unique<TPen>();
    TPen* pen = Canvas->GetPen();
    saved->Assign(pen);
    struct TRestorePen {
        TPen* Pen;
        TPen* Saved;
        ~TRestorePen() { Pen->Assign(Saved); }
    } restore{pen, saved.get()};
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    // The ends walk down the left side and on along the bottom (up: up the
    // left side and along the top), and along the top and on down the right
    // side (up: along the bottom and up the right side).
    const auto along = [](Int64 k, Int64 first, Int64 second) {
        return std::min(std::max<Int64>(0, k - first), second);
    };
    for (Int64 k = first; k <= last; ++k) {
        pen->SetColor(static_cast<TColor>(colours.At(Integer(steps * k / total))));
        const Int64 x1 = R.Left + along(k, h, w);
        const Int64 x2 = R.Left + std::min(k, w);
        const Int64 y1 = Up ? R.Bottom - std::min(k, h) : R.Top + std::min(k, h);
        draw(x1, y1, x2 - x1, Up ? 1 : -1);
    }
}

} // namespace

Int64 TeeDeviceUnits(HDC DC, Integer Pixels)
{
    POINT p[3] = {{0, 0}, {Pixels, 0}, {0, Pixels}};
    if (!DPtoLP(DC, p, 3))
        return Pixels;
    Int64 units = 1;
    for (int i = 1; i < 3; ++i)
        units =
            std::max({units, std::abs(Int64(p[i].X) - p[0].X), std::abs(Int64(p[i].Y) - p[0].Y)});
    return units;
}

bool TeeShownBox(HDC DC, TRect& Box)
{
    if (GetClipBox(DC, &Box) == ERROR)
        return false;
    const Int64 spare = TeeDeviceUnits(DC, 2) + 1;
    const auto held = [](Int64 Value) {
        return Integer(std::clamp<Int64>(Value, -Int64(MaxInt) - 1, MaxInt));
    };
    Box = TRect{held(Box.Left - spare), held(Box.Top - spare), held(Box.Right + spare),
                held(Box.Bottom + spare)};
    return true;
}

bool TTeeCanvas3D::PrintedBandsAsPicture = true;
bool TTeeCanvas3D::BandsAsPictureAsked = false;

void TTeeCanvas3D::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                                TGradientDirection Direction, Integer Balance)
{
    TRect r = OrientRectangle(Rect);
    if (Direction == gdRadial) {
        TCustomTeeGradient radial;
        radial.SetDirection(gdRadial);
        radial.SetStartColor(StartColor);
        radial.SetEndColor(EndColor);
        radial.DrawRadial(this, r);
        return;
    }
    if (Direction != gdTopBottom && Direction != gdLeftRight && Direction != gdDiagonalUp &&
        Direction != gdDiagonalDown)
        std::swap(StartColor, EndColor);
    TGradientFillColours colours(StartColor, EndColor, Balance);

    if (Direction == gdDiagonalUp || Direction == gdDiagonalDown) {
        GradientFillDiagonal(this, r, colours, Direction == gdDiagonalUp);
        return;
    }
    TGradientFillBrush brush(FCanvas->GetHandle(), colours);
    switch (Direction) {
    case gdTopBottom:
    case gdBottomTop:
        GradientFillBands(FCanvas->GetHandle(), brush, colours, r, true);
        break;
    case gdLeftRight:
    case gdRightLeft:
        GradientFillBands(FCanvas->GetHandle(), brush, colours, r, false);
        break;
    case gdFromCenter:
        GradientFillCentre(brush, colours, r, brush.Clipped());
        break;
    default:
        GradientFillCorner(brush, colours, r, Direction == gdFromTopLeft, brush.Clipped());
        break;
    }
}
