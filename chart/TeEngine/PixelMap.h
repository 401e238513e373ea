#pragma once
// TAxisPixelMap: how an axis turns values into pixels, fixed from one
// layout or range change to the next, so that a drawing reads its start
// pixel, scale, inversion and logarithm once instead of per point.
//
//   pixel = Base + (v - Origin) * Scale
//
// v is the value, or its natural logarithm on a logarithmic axis. The X and
// Y routines of one axis share Origin and differ in Base and the sign of
// Scale (an inverted axis runs from the other end); the sums are the very
// ones the axis' routines compute, so the pixels are the same.
//
// | Kind          | pixel of v                                                  |
// |---------------|-------------------------------------------------------------|
// | pmFixed       | Fixed, whatever v is (a zero range)                         |
// | pmLinear      | the formula, clamped to +-AxisPixelLimit (NaN: -limit)      |
// | pmLogarithmic | v <= 0: XNotPositive / YNotPositive; else as pmLinear of ln |
// | pmRoutine     | none here: the axis' own routine (fast calculation)         |

#include "chart/TeEngine/Types.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

// Halves to even like the platform's Round, for |Value| below 2^31, in any
// rounding mode of the processor: the conversion truncates, the rest is
// exact.
inline Integer RoundPixelHalfEven(double Value)
{
    const Integer whole = static_cast<Integer>(Value);
    const double rest = Value - whole;
    const Integer odd = whole & 1;
    return whole + (rest > 0.5) - (rest < -0.5) + (rest == 0.5) * odd - (rest == -0.5) * odd;
}

// Whether the processor's own conversion rounds halves to even (its
// rounding mode is to nearest): loops over many points ask once and then
// convert with one instruction.
inline bool ProcessorRoundsHalfToEven()
{
#if defined(__SSE2__)
    return (_mm_getcsr() & _MM_ROUND_MASK) == _MM_ROUND_NEAREST;
#else
    return false;
#endif
}

// RoundPixelHalfEven where ProcessorRoundsHalfToEven holds.
inline Integer RoundPixelByProcessor(double Value)
{
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(Value));
#else
    return RoundPixelHalfEven(Value);
#endif
}

// A pixel computed in floating point, kept within the limit the drawing
// calls accept; a value that is no number lands at the far negative end.
// ByProcessor: only where ProcessorRoundsHalfToEven holds.
// Limit: AxisPixelLimit, which loops read once.
template <bool ByProcessor = false>
Integer ClampedPixel(double Pixel, Integer Limit = AxisPixelLimit)
{
    const double limit = Limit;
    if (!(Pixel >= -limit))
        return -Limit;
    if (Pixel > limit)
        return Limit;
    if (ByProcessor)
        return RoundPixelByProcessor(Pixel);
    // The processor's conversion, kept where it lies within half a pixel of
    // the value: then it is the one nearest whole pixel, whatever the
    // processor's mode (an inexact difference only errs towards the check).
    // Ties and other modes take the exact routine.
    const Integer nearest = RoundPixelByProcessor(Pixel);
    if (std::abs(Pixel - nearest) < 0.5)
        return nearest;
    return RoundPixelHalfEven(Pixel);
}

// Clears the upper halves of the processor's wide vector registers where it
// has them. Code run before a drawing (a library's own wide routines) may
// leave them in use, and then every two-value instruction of the loops over
// the points below pays for merging with them: a fold of a million points
// took half as long again after another widget's repaint. Once per drawing.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) inline void ClearWideVectorHalvesAvx()
{
    _mm256_zeroupper();
}
inline void ClearWideVectorHalves()
{
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        ClearWideVectorHalvesAvx();
}
#else
inline void ClearWideVectorHalves() {}
#endif

// Whether any of the Count pairs (A[k], B[k]) holds a null point's value:
// one that is no number or infinite (v - v is NaN for both); two pairs per
// instruction.
inline bool AnyNaN(const double* A, const double* B, Integer Count)
{
    Integer k = 0;
    bool found = false;
#if defined(__SSE2__)
    __m128d any = _mm_setzero_pd();
    for (; k + 2 <= Count; k += 2) {
        const __m128d a = _mm_loadu_pd(A + k);
        const __m128d b = _mm_loadu_pd(B + k);
        any = _mm_or_pd(any, _mm_cmpunord_pd(_mm_sub_pd(a, a), _mm_sub_pd(b, b)));
    }
    found = _mm_movemask_pd(any) != 0;
#endif
    for (; k < Count; ++k)
        found |= !std::isfinite(A[k]) || !std::isfinite(B[k]);
    return found;
}

struct TAxisPixelMap {
    enum TKind : Byte { pmFixed, pmLinear, pmLogarithmic, pmRoutine };

    // The pixel of Value by the X routine; not for pmRoutine.
    template <bool ByProcessor = false>
    Integer X(double Value, Integer Limit = AxisPixelLimit) const
    {
        return Pixel<ByProcessor>(Value, XBase, XScale, XNotPositive, Limit);
    }
    // The pixel of Value by the Y routine; not for pmRoutine.
    template <bool ByProcessor = false>
    Integer Y(double Value, Integer Limit = AxisPixelLimit) const
    {
        return Pixel<ByProcessor>(Value, YBase, YScale, YNotPositive, Limit);
    }
    template <bool ByProcessor>
    Integer Pixel(double Value, double Base, double Scale, Integer NotPositive,
                  Integer Limit) const
    {
        if (Kind == pmLinear)
            return ClampedPixel<ByProcessor>(Base + (Value - Origin) * Scale, Limit);
        if (Kind == pmFixed)
            return Fixed;
        return Value <= 0 ? NotPositive
                          : ClampedPixel<ByProcessor>(Base + (std::log(Value) - Origin) * Scale,
                                                      Limit);
    }

    // Pixels[k] := X (AsX) or Y of Values[k] for k < Count, by the
    // processor's rounding (only where ProcessorRoundsHalfToEven holds); a
    // linear map converts two values per instruction.
    void Pixels(const double* Values, Integer Count, bool AsX, Integer Limit,
                Integer* Pixels) const
    {
        const double base = AsX ? XBase : YBase;
        const double scale = AsX ? XScale : YScale;
        const Integer notPositive = AsX ? XNotPositive : YNotPositive;
        Integer k = 0;
#if defined(__SSE2__)
        if (Kind == pmLinear) {
            const __m128d baseV = _mm_set1_pd(base);
            const __m128d originV = _mm_set1_pd(Origin);
            const __m128d scaleV = _mm_set1_pd(scale);
            const __m128d high = _mm_set1_pd(Limit);
            const __m128d low = _mm_set1_pd(-Limit);
            for (; k + 2 <= Count; k += 2) {
                __m128d p = _mm_loadu_pd(Values + k);
                p = _mm_add_pd(baseV, _mm_mul_pd(_mm_sub_pd(p, originV), scaleV));
                // max and min give their second operand for NaN: -limit, as ClampedPixel.
                p = _mm_min_pd(_mm_max_pd(p, low), high);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(Pixels + k), _mm_cvtpd_epi32(p));
            }
        }
#endif
        for (; k < Count; ++k)
            Pixels[k] = Pixel<true>(Values[k], base, scale, notPositive, Limit);
    }

    TKind Kind = pmFixed;
    double Origin = 0; // value (or logarithm) at offset 0 from the base pixel
    double XBase = 0;  // pixels
    double XScale = 0; // pixels per value (or logarithm) unit, signed
    double YBase = 0;
    double YScale = 0;
    Integer Fixed = 0;        // pixel of every value with pmFixed
    Integer XNotPositive = 0; // pixels of values <= 0 with pmLogarithmic
    Integer YNotPositive = 0;
};
