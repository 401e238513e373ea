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
template <bool ByProcessor = false> Integer ClampedPixel(double Pixel)
{
    const double limit = AxisPixelLimit;
    if (!(Pixel >= -limit))
        return -AxisPixelLimit;
    if (Pixel > limit)
        return AxisPixelLimit;
    return ByProcessor ? RoundPixelByProcessor(Pixel) : RoundPixelHalfEven(Pixel);
}

struct TAxisPixelMap {
    enum TKind : Byte { pmFixed, pmLinear, pmLogarithmic, pmRoutine };

    // The pixel of Value by the X routine; not for pmRoutine.
    template <bool ByProcessor = false> Integer X(double Value) const
    {
        return Pixel<ByProcessor>(Value, XBase, XScale, XNotPositive);
    }
    // The pixel of Value by the Y routine; not for pmRoutine.
    template <bool ByProcessor = false> Integer Y(double Value) const
    {
        return Pixel<ByProcessor>(Value, YBase, YScale, YNotPositive);
    }
    template <bool ByProcessor>
    Integer Pixel(double Value, double Base, double Scale, Integer NotPositive) const
    {
        if (Kind == pmLinear)
            return ClampedPixel<ByProcessor>(Base + (Value - Origin) * Scale);
        if (Kind == pmFixed)
            return Fixed;
        return Value <= 0 ? NotPositive
                          : ClampedPixel<ByProcessor>(Base + (std::log(Value) - Origin) * Scale);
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
