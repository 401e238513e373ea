// Drawing speed of the device-context layer on a 1280x800 bitmap: 100,000
// one-pixel lines and 10,000 filled, outlined polygons per iteration, as the
// chart and grid libraries draw them; one long polyline and a whole-bitmap
// clear, each beside QPainter's or QImage's own in the same run.

#include "platform/graphics/Windows.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 1280;
constexpr int Height = 800;

// A small deterministic generator, so every run draws the same figures.
class TRandom {
public:
    // Returns 0 to Limit - 1. Limit must be positive, since it is the divisor.
    int Next(int Limit)
    {
        // A linear congruential step; the unsigned product and sum wrap modulo 2^64 by definition.
        FState = FState * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the upper 31 bits, because the low bits of such a generator repeat with
        // short periods. 31 bits also keep the value non-negative as an int.
        return int((FState >> 33) % std::uint64_t(Limit));
    }

private:
    // The seed is fixed, so each new TRandom replays one sequence: both line benchmarks get the
    // same end points, and both polyline benchmarks the same trace.
    std::uint64_t FState = 42;
};

struct TCanvasFixture {
    TCanvasFixture()
    {
        DC = CreateCompatibleDC(nullptr);
        Bitmap = CreateCompatibleBitmap(nullptr, Width, Height);
        Old = SelectObject(DC, Bitmap);
        // A new bitmap has no defined contents, so it is painted white before anything is drawn.
        PatBlt(DC, 0, 0, Width, Height, WHITENESS);
    }
    ~TCanvasFixture()
    {
        // The bitmap must leave the DC before it is deleted, as GDI does not delete an object that
        // is still selected.
        SelectObject(DC, Old);
        DeleteObject(Bitmap);
        DeleteDC(DC);
    }
    HDC DC;
    HBITMAP Bitmap;
    HGDIOBJ Old;
};

void BM_Lines100k(benchmark::State& State)
{
    TCanvasFixture canvas;
    TRandom random;
    // Two end points for each of the 100,000 lines, made before the loop so that the generator is
    // not timed.
    std::vector<POINT> ends(200000);
    for (POINT& p : ends)
        p = {random.Next(Width), random.Next(Height)};
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
    HGDIOBJ old = SelectObject(canvas.DC, pen);
    for (auto _ : State) {
        // Points i and i + 1 form one separate line: 0 to 1, then 2 to 3.
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            MoveToEx(canvas.DC, ends[i].X, ends[i].Y, nullptr);
            LineTo(canvas.DC, ends[i + 1].X, ends[i + 1].Y);
        }
    }
    SelectObject(canvas.DC, old);
    DeleteObject(pen);
    // Items are lines, so the reported rate is lines per second.
    State.SetItemsProcessed(State.iterations() * 100000);
}
BENCHMARK(BM_Lines100k)->Unit(benchmark::kMillisecond);

void BM_FilledPolygons10k(benchmark::State& State)
{
    TCanvasFixture canvas;
    TRandom random;
    // Six-cornered polygons about 40 pixels across, like chart marks and bars.
    std::vector<POINT> corners(10000 * 6);
    // Each centre lies on the bitmap and each corner is offset by -20 to 20 from it. A centre at x
    // = 5 can give a corner at -15, which is clipped.
    for (std::size_t i = 0; i < corners.size(); i += 6) {
        const int cx = random.Next(Width), cy = random.Next(Height);
        for (std::size_t k = 0; k < 6; ++k)
            corners[i + k] = {cx + random.Next(41) - 20, cy + random.Next(41) - 20};
    }
    // Only a brush is selected; the outline comes from the pen a new DC starts with, which is
    // black.
    HBRUSH brush = CreateSolidBrush(RGB(240, 180, 0));
    HGDIOBJ old = SelectObject(canvas.DC, brush);
    for (auto _ : State) {
        for (std::size_t i = 0; i < corners.size(); i += 6)
            Polygon(canvas.DC, &corners[i], 6);
    }
    SelectObject(canvas.DC, old);
    DeleteObject(brush);
    State.SetItemsProcessed(State.iterations() * 10000);
}
BENCHMARK(BM_FilledPolygons10k)->Unit(benchmark::kMillisecond);

void BM_XorLines100k(benchmark::State& State)
{
    TCanvasFixture canvas;
    TRandom random;
    std::vector<POINT> ends(200000);
    for (POINT& p : ends)
        p = {random.Next(Width), random.Next(Height)};
    // With the DC's initial black pen this mode inverts the pixels under a line, so white turns
    // black and a second pass turns it back. Successive iterations therefore alternately draw and
    // erase the same figure.
    SetROP2(canvas.DC, R2_NOTXORPEN);
    for (auto _ : State) {
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            MoveToEx(canvas.DC, ends[i].X, ends[i].Y, nullptr);
            LineTo(canvas.DC, ends[i + 1].X, ends[i + 1].Y);
        }
    }
    State.SetItemsProcessed(State.iterations() * 100000);
}
BENCHMARK(BM_XorLines100k)->Unit(benchmark::kMillisecond);

// A wandering trace over the whole bitmap, as a long recording draws.
std::vector<POINT> WanderingPoints(std::size_t Count)
{
    TRandom random;
    std::vector<POINT> points(Count);
    int x = Width / 2, y = Height / 2;
    for (POINT& p : points) {
        // Each step moves by -10 to 10 and is held on the bitmap: 1275 + 9 gives 1284, which
        // becomes 1279.
        x = std::clamp(x + random.Next(21) - 10, 0, Width - 1);
        y = std::clamp(y + random.Next(21) - 10, 0, Height - 1);
        p = {x, y};
    }
    return points;
}

void BM_Polyline(benchmark::State& State)
{
    TCanvasFixture canvas;
    // The benchmark's Arg is the number of points, built once per run outside the timed loop.
    const std::vector<POINT> points = WanderingPoints(std::size_t(State.range(0)));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
    HGDIOBJ old = SelectObject(canvas.DC, pen);
    for (auto _ : State)
        Polyline(canvas.DC, points.data(), int(points.size()));
    SelectObject(canvas.DC, old);
    DeleteObject(pen);
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Polyline)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_QPainterPolyline(benchmark::State& State)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The trace is converted to QPoint before the loop, so only the drawing is compared.
    const std::vector<POINT> wandering = WanderingPoints(std::size_t(State.range(0)));
    std::vector<QPoint> points;
    points.reserve(wandering.size());
    for (const POINT& p : wandering)
        points.emplace_back(p.X, p.Y);
    for (auto _ : State) {
        // The painter is made and ended inside the loop, so its setup and finish are part of the
        // measured time.
        QPainter painter(&image);
        // Width 0 is Qt's cosmetic pen, one pixel wide under any transform, to match the pen of
        // width 1 in BM_Polyline.
        painter.setPen(QPen(QColor(0, 0, 160), 0));
        painter.drawPolyline(points.data(), int(points.size()));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_QPainterPolyline)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_ClearPatBlt(benchmark::State& State)
{
    TCanvasFixture canvas;
    HBRUSH brush = CreateSolidBrush(RGB(250, 250, 240));
    // PATCOPY paints with the DC's current brush, so it has to be selected first; FillRect below
    // is handed its brush instead.
    HGDIOBJ old = SelectObject(canvas.DC, brush);
    for (auto _ : State)
        PatBlt(canvas.DC, 0, 0, Width, Height, PATCOPY);
    SelectObject(canvas.DC, old);
    DeleteObject(brush);
}
BENCHMARK(BM_ClearPatBlt)->Unit(benchmark::kMicrosecond);

void BM_ClearFillRect(benchmark::State& State)
{
    TCanvasFixture canvas;
    HBRUSH brush = CreateSolidBrush(RGB(250, 250, 240));
    // The right and bottom edges are exclusive, so this covers the whole bitmap.
    const RECT all = {0, 0, Width, Height};
    for (auto _ : State)
        FillRect(canvas.DC, &all, brush);
    DeleteObject(brush);
}
BENCHMARK(BM_ClearFillRect)->Unit(benchmark::kMicrosecond);

void BM_QImageFill(benchmark::State& State)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : State)
        image.fill(QColor(250, 250, 240));
}
BENCHMARK(BM_QImageFill)->Unit(benchmark::kMicrosecond);

} // namespace
