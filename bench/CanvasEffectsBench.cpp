// Canvas effects on a 1280 x 800 buffered chart canvas: a smooth shadow
// (blurred rectangle, edge bands only and every pixel) and a radial gradient.

#include "chart/TeCanvas.h"

#include <benchmark/benchmark.h>

namespace {

struct TEffectsCanvas {
    TEffectsCanvas()
    {
        Window.SetPixelFormat(pf24bit);
        Window.SetSize(1280, 800);
        Canvas.InitWindow(Window.GetCanvas(), nullptr, clWhite, false, TRect{0, 0, 1280, 800});
    }
    TBitmap Window;
    TTeeCanvas3D Canvas;
};

void BM_SmoothShadow(benchmark::State& State)
{
    TEffectsCanvas target;
    TTeeShadow shadow;
    shadow.SetColor(clBlack);
    shadow.SetSize(static_cast<Integer>(State.range(0)));
    shadow.SetBlurAllPixels(State.range(1) != 0);
    for (auto _ : State)
        shadow.Draw(&target.Canvas, TRect{100, 80, 1100, 700});
}
BENCHMARK(BM_SmoothShadow)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({3, 1})
    ->ArgNames({"size", "all"})
    ->Unit(benchmark::kMillisecond);

void BM_RadialGradient(benchmark::State& State)
{
    TEffectsCanvas target;
    TTeeGradient gradient;
    gradient.SetStartColor(clNavy);
    gradient.SetEndColor(clYellow);
    for (auto _ : State)
        gradient.DrawRadial(&target.Canvas, TRect{0, 0, 1280, 800});
}
BENCHMARK(BM_RadialGradient)->Unit(benchmark::kMillisecond);

} // namespace
