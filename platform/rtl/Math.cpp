/*
 * Converts Extended values to integers from their bits, and supplies the elementary functions,
 * scaling and random numbers. Round, Trunc, Floor and Ceil split the value with SplitExtended,
 * adjust the whole part, and let SignedInt64 restore the sign and check the range; Floor and Ceil
 * then narrow through CheckedInteger. Most elementary functions pass straight to the standard
 * library, while Power and the snapped logarithms rely on IntPower. The two MulDiv forms share one
 * 128-bit helper. Both Random forms advance the global RandSeed, which Randomize replaces.
 */
#include "platform/rtl/Math.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

LongInt RandSeed = 0;

namespace {

Integer CheckedInteger(Int64 whole)
{
    if (whole < -0x80000000LL || whole > 0x7FFFFFFFLL)
        RaiseInvalidOp();
    return static_cast<Integer>(whole);
}

Cardinal NextRandSeed()
{
    // Computed unsigned so that overflow wraps modulo 2^32. From a seed of 0 the first draw is 1
    // and the second 134775814.
    const Cardinal next = static_cast<Cardinal>(RandSeed) * 134775813u + 1u;
    RandSeed = static_cast<LongInt>(next);
    return next;
}

// An Extended split at its binary point, read from its bits so that no
// conversion goes through the FPU's rounding mode. Magnitude = Whole + Rest / 2^64.
struct TExtendedParts {
    bool Negative = false;
    UInt64 Whole = 0;   // the integer part of the magnitude
    UInt64 Rest = 0;    // the fraction, scaled by 2^64
    bool Beyond = false; // NaN, an infinity, or a magnitude of 2^64 or more
};

static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended is taken to be the x87 80-bit format");

TExtendedParts SplitExtended(Extended value)
{
    UInt64 significand = 0; // explicit integer bit in bit 63
    std::uint16_t signAndExponent = 0;
    // The low 8 bytes hold the significand and the next 2 the sign and exponent; copying bytes
    // avoids any floating-point operation.
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
                sizeof signAndExponent);
    TExtendedParts parts;
    parts.Negative = (signAndExponent & 0x8000) != 0;
    const int exponent = signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF) {
        parts.Beyond = true;
        return parts;
    }
    // The value is significand * 2^(exponent - 16383 - 63); denormals share
    // the smallest exponent and are far below one.
    const int shift = 16383 + 63 - (exponent == 0 ? 1 : exponent);
    // 2.5 has exponent 16384, so shift is 62: the significand 0xA000000000000000 gives Whole 2 and
    // Rest 2^63, exactly one half. Shifts of 0 and of 64 or more have their own branches because
    // shifting a 64-bit value by 64 is undefined.
    if (shift < 0) {
        parts.Beyond = true;
    } else if (shift == 0) {
        parts.Whole = significand;
    } else if (shift < 64) {
        parts.Whole = significand >> shift;
        parts.Rest = significand << (64 - shift);
    } else if (shift < 128) {
        // Below one half; the bits shifted out cannot make a normal value's rest zero.
        parts.Rest = significand >> (shift - 64);
    } else {
        // Too small for the scale, but a nonzero value keeps a Rest of 1, so Ceil(1e-30) is still
        // 1 while Round gives 0.
        parts.Rest = significand != 0;
    }
    return parts;
}

// The signed value of a magnitude, when it fits in Int64.
Int64 SignedInt64(bool negative, UInt64 magnitude, bool beyond)
{
    // A magnitude of 2^63 fits only as the negative end of Int64.
    constexpr UInt64 limit = UInt64(1) << 63;
    if (beyond || magnitude > limit || (magnitude == limit && !negative))
        RaiseInvalidOp();
    // Negated while unsigned, since 2^63 has no positive Int64 form to negate.
    return negative ? static_cast<Int64>(0 - magnitude) : static_cast<Int64>(magnitude);
}

} // namespace

void RaiseInvalidOp()
{
    throw EInvalidOp(SInvalidOp);
}

Int64 Round(Extended value)
{
    const TExtendedParts parts = SplitExtended(value);
    constexpr UInt64 half = UInt64(1) << 63;
    // Halves go up only from an odd whole part: 2.5 stays at 2 and 3.5 becomes 4. Working on the
    // magnitude makes negatives mirror this.
    const bool up = parts.Rest > half || (parts.Rest == half && (parts.Whole & 1) != 0);
    return SignedInt64(parts.Negative, parts.Whole + up, parts.Beyond);
}

Int64 Trunc(Extended value)
{
    const TExtendedParts parts = SplitExtended(value);
    return SignedInt64(parts.Negative, parts.Whole, parts.Beyond);
}

Extended Int(Extended value)
{
    return std::trunc(value);
}

Extended Frac(Extended value)
{
    // Frac(-2.75) is -0.75; an infinity gives NaN, being infinity minus infinity.
    return value - std::trunc(value);
}

Integer Floor(Extended value)
{
    const TExtendedParts parts = SplitExtended(value);
    // The magnitude grows only for a negative value with a fraction: -2.5 splits into 2 and a
    // half, and becomes -3.
    const bool away = parts.Negative && parts.Rest != 0;
    return CheckedInteger(SignedInt64(parts.Negative, parts.Whole + away, parts.Beyond));
}

Integer Ceil(Extended value)
{
    const TExtendedParts parts = SplitExtended(value);
    // The mirror of Floor: 2.1 becomes 3, while -2.1 just loses its fraction and becomes -2.
    const bool away = !parts.Negative && parts.Rest != 0;
    return CheckedInteger(SignedInt64(parts.Negative, parts.Whole + away, parts.Beyond));
}

Extended IntPower(Extended base, Integer exponent)
{
    // Square-and-multiply over |exponent|; a negative exponent inverts at the end.
    UInt64 n = exponent < 0 ? -static_cast<Int64>(exponent) : exponent;
    // The exponent was widened before negation because the lowest Integer has no positive
    // counterpart in 32 bits.
    Extended result = 1;
    Extended factor = base;
    // For 3 to the 5th, bits 101 take factor 3, skip 9 and take 81, giving 243.
    while (n != 0) {
        if (n & 1)
            result *= factor;
        factor *= factor;
        n >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

Extended Power(Extended base, Extended exponent)
{
    if (exponent == 0)
        return 1;
    if (base == 0 && exponent > 0)
        return 0;
    // The bound keeps the cast to Integer in range. Whole exponents go this way so that a negative
    // base works: Power(-2, 3) is -8, where the logarithm would give NaN.
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 0x7FFFFFFF)
        return IntPower(base, static_cast<Integer>(exponent));
    return std::exp(exponent * std::log(base));
}

namespace {

// The logarithm of an exact power of the base is that whole number: axes
// take Floor and Ceil of these, where 3 - 1e-19 would be a whole decade off.
Extended SnapLogarithm(Extended logarithm, Extended base, Extended value)
{
    const Extended whole = std::nearbyint(logarithm);
    // An infinity equals its own rounding and returns here; the negated comparison also sends NaN
    // back unchanged.
    if (whole == logarithm ||
        !(std::fabs(logarithm - whole) <= 1e-15L * std::fmax(1, std::fabs(whole))))
        return logarithm;
    // Being close is not enough: the power is multiplied out and must equal value exactly. So 1000
    // in base 10 snaps to 3, but a neighbouring value keeps its own logarithm. The size limit
    // comes first, keeping the cast within Integer.
    if (std::fabs(whole) > 4096 || IntPower(base, static_cast<Integer>(whole)) != value)
        return logarithm;
    return whole;
}

} // namespace

Extended LogN(Extended base, Extended value)
{
    return SnapLogarithm(std::log(value) / std::log(base), base, value);
}

Extended Log10(Extended value)
{
    return SnapLogarithm(std::log10(value), 10, value);
}

Extended Log2(Extended value)
{
    return std::log2(value);
}

Extended Ln(Extended value)
{
    return std::log(value);
}

Extended Exp(Extended value)
{
    return std::exp(value);
}

Extended Sqrt(Extended value)
{
    return std::sqrt(value);
}

Extended ArcTan2(Extended y, Extended x)
{
    return std::atan2(y, x);
}

Extended ArcTan(Extended value)
{
    return std::atan(value);
}

Extended ArcCos(Extended value)
{
    return std::acos(value);
}

Extended ArcSin(Extended value)
{
    return std::asin(value);
}

Extended Tan(Extended value)
{
    return std::tan(value);
}

Extended Hypot(Extended x, Extended y)
{
    return std::hypot(x, y);
}

void SinCos(Extended theta, Extended& sine, Extended& cosine)
{
    sine = std::sin(theta);
    cosine = std::cos(theta);
}

void SinCos(Double theta, Double& sine, Double& cosine)
{
    Extended s = 0;
    Extended c = 0;
    // The cast selects the Extended overload; without it this function would call itself.
    SinCos(static_cast<Extended>(theta), s, c);
    sine = static_cast<Double>(s);
    cosine = static_cast<Double>(c);
}

Integer Sqr(Integer value)
{
    // Multiplied in 64 bits, where the square always fits, then cut to the low 32 bits: Sqr(65536)
    // is 0.
    return static_cast<Integer>(static_cast<UInt64>(static_cast<Int64>(value) * value));
}

Int64 Sqr(Int64 value)
{
    // Unsigned multiplication wraps, where signed overflow would be undefined.
    const UInt64 magnitude = static_cast<UInt64>(value);
    return static_cast<Int64>(magnitude * magnitude);
}

Double Sqr(Double value)
{
    return value * value;
}

Extended Sqr(Extended value)
{
    return value * value;
}

Integer Sign(Integer value)
{
    return (value > 0) - (value < 0);
}

Integer Sign(Int64 value)
{
    return (value > 0) - (value < 0);
}

Integer Sign(Double value)
{
    // NaN fails both comparisons and so gives 0.
    return (value > 0) - (value < 0);
}

Integer Sign(Extended value)
{
    return (value > 0) - (value < 0);
}

bool IsNan(Extended value)
{
    return std::isnan(value);
}

bool IsInfinite(Extended value)
{
    return std::isinf(value);
}

namespace {

// (number * numerator) / denominator, rounded half away from zero, in 128 bits.
// False when the denominator is 0 or the quotient exceeds the given bound.
bool RoundedMulDiv128(Int64 number, Int64 numerator, Int64 denominator, __int128 bound,
                      __int128& result)
{
    if (denominator == 0)
        return false;
    // Two 64-bit factors cannot overflow the 128-bit product.
    const __int128 product = static_cast<__int128>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const unsigned __int128 magnitude = product < 0 ? -static_cast<unsigned __int128>(product)
                                                    : static_cast<unsigned __int128>(product);
    const unsigned __int128 divisor = denominator < 0 ? -static_cast<unsigned __int128>(denominator)
                                                      : static_cast<unsigned __int128>(denominator);
    unsigned __int128 quotient = magnitude / divisor;
    // Rounds up when the remainder is at least half the divisor: 7 / 2 leaves 1, so 3 becomes 4,
    // and -7 / 2 becomes -4 once the sign returns.
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    // The negative side may reach one further (-bound - 1).
    if (quotient > static_cast<unsigned __int128>(bound) + (negative ? 1 : 0))
        return false;
    result = negative ? -static_cast<__int128>(quotient) : static_cast<__int128>(quotient);
    return true;
}

} // namespace

Integer MulDiv(Integer number, Integer numerator, Integer denominator)
{
    __int128 result = 0;
    // A true result of -1 looks the same as this failure value.
    if (!RoundedMulDiv128(number, numerator, denominator, 0x7FFFFFFF, result))
        return -1;
    return static_cast<Integer>(result);
}

Int64 MulDivInt64(Int64 number, Int64 numerator, Int64 denominator)
{
    __int128 result = 0;
    if (!RoundedMulDiv128(number, numerator, denominator, 0x7FFFFFFFFFFFFFFF, result))
        return -1;
    return static_cast<Int64>(result);
}

Integer Random(Integer range)
{
    // Drawn before the range check, so a call with range <= 0 still advances the sequence.
    const UInt64 draw = NextRandSeed();
    if (range <= 0)
        return 0;
    // Scales the draw by its top bits: a draw of 2^31 with range 6 gives 3. As the draw is below
    // 2^32, the result stays below range.
    return static_cast<Integer>((draw * static_cast<UInt64>(range)) >> 32);
}

Extended Random()
{
    return static_cast<Extended>(NextRandSeed()) / 0x1p32L;
}

void Randomize()
{
    const UInt64 tick = GetTickCount64();
    // The remainder keeps the value below 2^32, so the cast to UInt64 is in range.
    const Extended wallMSecs =
        std::fmod(std::fabs(static_cast<Extended>(Now())) * 86400000.0L, 0x1p32L);
    const UInt64 wall = static_cast<UInt64>(wallMSecs);
    // The upper half of the tick count is folded in before the cast to 32 bits would discard it.
    RandSeed = static_cast<LongInt>(static_cast<Cardinal>(tick + (tick >> 32) + wall * 1000003u));
}
