/*
 * Gives stream filers a buffer and converts floating-point values to and from ten little-endian
 * bytes. Eight bytes hold the mantissa with its explicit integer bit; the last two hold a 15-bit
 * exponent and the sign. Where long double already has that layout the bytes are copied. Elsewhere
 * both directions do the arithmetic with one shared bias.
 */
#include "platform/classes/Filer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// A size below 1 becomes 1, in both the vector and FBufSize, so the buffer is never empty.
TFiler::TFiler(TStream* Stream, Integer BufSize)
    : FStream(Stream), FBuffer(static_cast<std::size_t>(BufSize > 0 ? BufSize : 1)),
      FBufSize(BufSize > 0 ? BufSize : 1)
{
}

TFiler::~TFiler() = default;

namespace {

constexpr bool LongDoubleIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                 std::endian::native == std::endian::little &&
                                 sizeof(long double) >= 10;

constexpr int ExtendedBias = 16383;

} // namespace

void ExtendedToBytes(Extended Value, Byte (&Bytes)[10])
{
    if constexpr (LongDoubleIsX87) {
        std::memcpy(Bytes, &Value, 10);
        return;
    }
    std::uint64_t mantissa = 0;
    int exponent = 0;
    // signbit, not a comparison with zero, keeps the sign of -0.0.
    const bool negative = std::signbit(Value);
    const Extended magnitude = std::fabs(Value);
    if (std::isnan(Value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(Value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (magnitude != 0) {
        int e = 0;
        const Extended fraction = std::frexp(magnitude, &e); // magnitude = fraction * 2^e
        // frexp returns a fraction in [0.5, 1), hence the -1. For 1.0 it gives 0.5 and e = 1, so
        // the exponent is 16383 and the mantissa 0x8000000000000000.
        exponent = e - 1 + ExtendedBias;
        if (exponent >= 0x7FFF) {
            exponent = 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else if (exponent <= 0) {
            exponent = 0; // denormal: no integer bit
            mantissa = static_cast<std::uint64_t>(std::ldexp(magnitude, ExtendedBias - 1 + 63));
        } else {
            mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        }
    }
    for (int i = 0; i < 8; ++i)
        Bytes[i] = static_cast<Byte>(mantissa >> (8 * i));
    const unsigned top = static_cast<unsigned>(exponent) | (negative ? 0x8000u : 0u);
    Bytes[8] = static_cast<Byte>(top);
    Bytes[9] = static_cast<Byte>(top >> 8);
}

Extended BytesToExtended(const Byte (&Bytes)[10])
{
    if constexpr (LongDoubleIsX87) {
        Extended value = 0;
        std::memcpy(&value, Bytes, 10);
        return value;
    }
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | Bytes[i];
    const unsigned top = Bytes[8] | (static_cast<unsigned>(Bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    const int exponent = static_cast<int>(top & 0x7FFFu);
    Extended value = 0;
    // The shift drops the integer bit: only fraction bits tell NaN from infinity.
    if (exponent == 0x7FFF)
        value = (mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                                     : std::numeric_limits<Extended>::quiet_NaN();
    else if (exponent == 0)
        value = std::ldexp(static_cast<Extended>(mantissa), 1 - ExtendedBias - 63);
    else
        value = std::ldexp(static_cast<Extended>(mantissa), exponent - ExtendedBias - 63);
    return negative ? -value : value;
}
