#pragma once
// Mathematics of the run-time library: rounding as the design rounds,
// elementary functions in extended precision, integer scaling and the
// pseudo-random generator.
//
// Floating-point faults are not raised: an argument outside a function's
// domain gives NaN, a pole gives an infinity (LogN(10, 0) is -inf), and code
// that cares tests with IsNan or IsInfinite. Only the conversions to integer
// (Round, Trunc, Floor, Ceil) raise EInvalidOp, for a value that does not fit.

#include "platform/rtl/System.h"

#include <concepts>

// Nearest integer, halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
// The answer never depends on the FPU's rounding mode. A double rounds as
// the same value widened to Extended would; it has its own inline path
// because screen coordinates are rounded per point.
Int64 Round(Extended value);
Int64 Round(Double value);
// Toward zero.
Int64 Trunc(Extended value);
Int64 Trunc(Double value);
// The integer part and the fraction, both with the sign of the value.
Extended Int(Extended value);
Extended Frac(Extended value);
// Toward minus and plus infinity; EInvalidOp outside the Integer range.
Integer Floor(Extended value);
Integer Floor(Double value);
Integer Ceil(Extended value);
Integer Ceil(Double value);

// Integers reach the Extended forms as they always did (floats the Double ones).
inline Int64 Round(std::integral auto value)
{
    return Round(static_cast<Extended>(value));
}
inline Int64 Trunc(std::integral auto value)
{
    return Trunc(static_cast<Extended>(value));
}
inline Integer Floor(std::integral auto value)
{
    return Floor(static_cast<Extended>(value));
}
inline Integer Ceil(std::integral auto value)
{
    return Ceil(static_cast<Extended>(value));
}

// EInvalidOp, raised out of line so the inline conversions stay small.
[[noreturn]] void RaiseInvalidOp();

inline Int64 Trunc(Double value)
{
    // [-2^63, 2^63) holds exactly the doubles that truncate into Int64; NaN fails too.
    if (!(value >= -0x1p63 && value < 0x1p63))
        RaiseInvalidOp();
    return static_cast<Int64>(value);
}

inline Int64 Round(Double value)
{
    // From 2^52 on every double is whole; below it the fraction left after
    // truncating is exact, so comparing it with one half decides.
    if (!(value > -0x1p52 && value < 0x1p52))
        return Trunc(value);
    const Int64 whole = static_cast<Int64>(value);
    const Double rest = value - static_cast<Double>(whole);
    const Int64 odd = whole & 1;
    if (rest > 0.5 || (rest == 0.5 && odd))
        return whole + 1;
    if (rest < -0.5 || (rest == -0.5 && odd))
        return whole - 1;
    return whole;
}

inline Integer Floor(Double value)
{
    if (!(value >= -0x1p31 && value < 0x1p31))
        RaiseInvalidOp();
    const Integer whole = static_cast<Integer>(value);
    return value < whole ? whole - 1 : whole;
}

inline Integer Ceil(Double value)
{
    if (!(value > -0x1p31 - 1 && value <= 0x1p31 - 1))
        RaiseInvalidOp();
    const Integer whole = static_cast<Integer>(value);
    return value > whole ? whole + 1 : whole;
}

// Power(b, 0) = 1; Power(0, e > 0) = 0; an integral exponent multiplies out
// (IntPower), any other is exp(e ln b), so a negative base gives NaN.
Extended Power(Extended base, Extended exponent);
Extended IntPower(Extended base, Integer exponent);
Extended LogN(Extended base, Extended value);
Extended Log10(Extended value);
Extended Log2(Extended value);
Extended Ln(Extended value);
Extended Exp(Extended value);
Extended Sqrt(Extended value);
Extended ArcTan2(Extended y, Extended x);
Extended ArcTan(Extended value);
Extended ArcCos(Extended value);
Extended ArcSin(Extended value);
Extended Tan(Extended value);
Extended Hypot(Extended x, Extended y);
void SinCos(Extended theta, Extended& sine, Extended& cosine);
void SinCos(Double theta, Double& sine, Double& cosine);

// The square; integer squares wrap on overflow as the design's unchecked code does.
Integer Sqr(Integer value);
Int64 Sqr(Int64 value);
Double Sqr(Double value);
Extended Sqr(Extended value);

// -1, 0 or 1.
Integer Sign(Integer value);
Integer Sign(Int64 value);
Integer Sign(Double value);
Integer Sign(Extended value);

inline Integer Min(Integer a, Integer b)
{
    return a < b ? a : b;
}
inline Int64 Min(Int64 a, Int64 b)
{
    return a < b ? a : b;
}
inline Double Min(Double a, Double b)
{
    return a < b ? a : b;
}
inline Extended Min(Extended a, Extended b)
{
    return a < b ? a : b;
}
inline Integer Max(Integer a, Integer b)
{
    return a > b ? a : b;
}
inline Int64 Max(Int64 a, Int64 b)
{
    return a > b ? a : b;
}
inline Double Max(Double a, Double b)
{
    return a > b ? a : b;
}
inline Extended Max(Extended a, Extended b)
{
    return a > b ? a : b;
}

bool IsNan(Extended value);
// Plus or minus infinity.
bool IsInfinite(Extended value);

// number * numerator / denominator with a 64-bit product, rounded to the
// nearest integer with halves away from zero (MulDiv(3, 1, 2) = 2,
// MulDiv(-3, 1, 2) = -2). -1 when the denominator is 0 or the result does not
// fit in 32 bits, as the system call this stands for answers.
Integer MulDiv(Integer number, Integer numerator, Integer denominator);
// The same over 64-bit operands with a 128-bit product, for widths that are
// kept in 64 bits; also -1 for a zero denominator or a result beyond 64 bits.
Int64 MulDivInt64(Int64 number, Int64 numerator, Int64 denominator);

// The generator's state. Set it for a repeatable sequence; each draw moves it
// to RandSeed * 134775813 + 1 (mod 2^32).
extern LongInt RandSeed;
// 0 .. range - 1; 0 when range <= 0.
Integer Random(Integer range);
// 0 <= x < 1.
Extended Random();
// Seeds from the clock (platform/rtl/Clock.h), so a virtual clock repeats it.
void Randomize();
