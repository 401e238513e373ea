// Integers to and from text, and text to floating and currency values. The
// float-to-text direction lives in FloatFormat.cpp.

#include "platform/rtl/Conversions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>

namespace {

// Integers ---------------------------------------------------------------------

struct TIntegerText {
    UInt64 Magnitude = 0;
    bool Negative = false;
    bool Hex = false;
};

// The parts of an integer text; false when it is not one or its magnitude
// exceeds `decimalLimit` (decimal) or `hexLimit` (hex, which may use every
// bit of the type).
bool ParseIntegerText(const String& text, UInt64 decimalLimit, UInt64 hexLimit,
                      TIntegerText& parsed)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    bool hex = false;
    if (i < size && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == size)
        return false;
    const UInt64 limit = hex ? hexLimit : decimalLimit;
    const UInt64 base = hex ? 16 : 10;
    UInt64 magnitude = 0;
    for (; i < size; ++i) {
        const Char c = text[i];
        UInt64 digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<UInt64>(c - '0');
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<UInt64>(c - 'A' + 10);
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<UInt64>(c - 'a' + 10);
        else
            return false;
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    parsed = {magnitude, negative, hex};
    return true;
}

[[noreturn]] void InvalidInteger(const String& text)
{
    throw EConvertError(Format(SInvalidInteger, {text}));
}

[[noreturn]] void InvalidFloat(const String& text)
{
    throw EConvertError(Format(SInvalidFloat, {text}));
}

// Floating values ----------------------------------------------------------------

// A number text taken apart: value = Digits x 10^Exponent.
struct TDecimalText {
    bool Negative = false;
    String Digits;     // significant digits, no leading zeros; empty for a zero
    Int64 Exponent = 0;
};

// Mantissa digits past this many only decide the rounding; they are folded
// into one sticky digit so a long text converts quickly. A point halfway
// between two doubles has at most 767 significant digits, so keeping more
// than that still rounds every text correctly.
constexpr std::size_t MaxMantissaDigits = 800;
// A decimal exponent beyond this is far outside every floating type's range.
constexpr Int64 ExponentLimit = 100000;

// The syntax only: sign, digits, the decimal separator, exponent, blanks.
bool ParseFloatText(const char* text, std::size_t size, Char decimalSeparator,
                    TDecimalText& parsed)
{
    std::size_t i = 0;
    while (i < size && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';

    String mantissa;
    Int64 exponent = 0;
    bool anyDigit = false;
    bool sticky = false; // a non-zero digit was dropped
    auto takeDigit = [&](Char c, bool fraction) {
        anyDigit = true;
        if (mantissa.empty() && c == '0') {
            if (fraction)
                --exponent;
            return;
        }
        if (mantissa.size() < MaxMantissaDigits) {
            mantissa += c;
            if (fraction)
                --exponent;
        } else {
            sticky = sticky || c != '0';
            if (!fraction)
                ++exponent;
        }
    };
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
        takeDigit(text[i], false);
    if (i < size && text[i] == decimalSeparator) {
        ++i;
        for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
            takeDigit(text[i], true);
    }
    if (!anyDigit)
        return false;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        if (i == size || text[i] < '0' || text[i] > '9')
            return false;
        Int64 written = 0;
        for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
            written = std::min<Int64>(written * 10 + (text[i] - '0'), ExponentLimit);
        exponent += negativeExponent ? -written : written;
    }
    while (i < size && text[i] == ' ')
        ++i;
    if (i != size)
        return false;

    if (sticky) {
        mantissa += '1';
        --exponent;
    }
    parsed = {negative, std::move(mantissa), exponent};
    return true;
}

// The decimal rounded once to the nearest T; false when that is infinite.
// A magnitude below T's smallest reads as 0.
template <std::floating_point T> bool DecimalToFloat(const TDecimalText& decimal, T& value)
{
    using TLimits = std::numeric_limits<T>;
    T result = 0;
    if (!decimal.Digits.empty()) {
        const Int64 magnitude = // digits before the point
            decimal.Exponent + static_cast<Int64>(decimal.Digits.size());
        if (magnitude > TLimits::max_exponent10 + 1)
            return false;
        if (magnitude >= TLimits::min_exponent10 - 20) {
            const String number = decimal.Digits + "e" + std::to_string(decimal.Exponent);
            const auto converted = std::from_chars(number.data(), number.data() + number.size(),
                                                   result, std::chars_format::scientific);
            if (converted.ec == std::errc::result_out_of_range) {
                if (magnitude > 0)
                    return false; // overflow
                result = 0;       // underflow reads as zero
            } else if (converted.ec != std::errc() || std::isinf(result)) {
                return false;
            }
        }
    }
    value = decimal.Negative ? -result : result;
    return true;
}

// Every text-to-number entry point reads a double: its callers keep doubles
// (fields, the grid, the chart), and a value read as an Extended and rounded
// again to a double lands a unit away from what other programs read.
bool TextToDouble(const char* text, std::size_t size, Char decimalSeparator, Double& value)
{
    TDecimalText decimal;
    return ParseFloatText(text, size, decimalSeparator, decimal) && DecimalToFloat(decimal, value);
}

bool TextToDouble(const char* text, std::size_t size, Char decimalSeparator, Extended& value)
{
    Double number = 0;
    if (!TextToDouble(text, size, decimalSeparator, number))
        return false;
    value = number;
    return true;
}

// The decimal as a whole number of at most `limit` in magnitude, scaled by
// 10^shift first; false when it has a fraction left or lies past the limit.
bool DecimalToWhole(const TDecimalText& decimal, Int64 shift, UInt64 limit, UInt64& magnitude)
{
    magnitude = 0;
    std::size_t significant = decimal.Digits.size();
    while (significant > 0 && decimal.Digits[significant - 1] == '0')
        --significant;
    if (significant == 0)
        return true;
    const Int64 zeros = decimal.Exponent + shift +
                        static_cast<Int64>(decimal.Digits.size() - significant);
    if (zeros < 0 || static_cast<Int64>(significant) + zeros > 20)
        return false;
    for (std::size_t i = 0; i < significant; ++i) {
        const auto digit = static_cast<UInt64>(decimal.Digits[i] - '0');
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    for (Int64 i = 0; i < zeros; ++i) {
        if (magnitude > limit / 10)
            return false;
        magnitude *= 10;
    }
    return true;
}

// The decimal times 10^shift rounded once to a whole number, halves to even,
// by its digits; false past `limit` in magnitude.
bool DecimalToNearestWhole(const TDecimalText& decimal, Int64 shift, UInt64 limit,
                           UInt64& magnitude)
{
    const auto size = static_cast<Int64>(decimal.Digits.size());
    const Int64 wholeDigits = std::max<Int64>(0, std::min(size, size + decimal.Exponent + shift));
    TDecimalText whole = decimal;
    whole.Digits.resize(static_cast<std::size_t>(wholeDigits));
    whole.Exponent = decimal.Exponent + shift + (size - wholeDigits);
    if (!DecimalToWhole(whole, 0, limit, magnitude))
        return false;
    // The digits dropped: above, at or below a half of the last unit kept.
    // A dropped part lying wholly below the first place after the unit is
    // under a half.
    if (size + decimal.Exponent + shift < 0 || wholeDigits == size)
        return true;
    const String rest = decimal.Digits.substr(static_cast<std::size_t>(wholeDigits));
    const bool aboveHalf = rest[0] > '5' ||
                           (rest[0] == '5' && rest.find_first_not_of('0', 1) != String::npos);
    const bool half = rest[0] == '5' && !aboveHalf;
    if (aboveHalf || (half && magnitude % 2 != 0)) {
        if (magnitude == limit)
            return false;
        ++magnitude;
    }
    return true;
}

} // namespace

// Integers ------------------------------------------------------------------------

String IntToStr(Integer value)
{
    return std::to_string(value);
}

String IntToStr(Int64 value)
{
    return std::to_string(value);
}

String IntToHex(Integer value, Integer digits)
{
    return Format("%.*x", {digits, value});
}

String IntToHex(Int64 value, Integer digits)
{
    return Format("%.*x", {digits, value});
}

bool TryStrToInt(const String& text, Integer& value)
{
    TIntegerText parsed;
    constexpr UInt64 maxPositive = std::numeric_limits<Integer>::max();
    if (!ParseIntegerText(text, maxPositive + 1, std::numeric_limits<Cardinal>::max(), parsed))
        return false;
    if (!parsed.Hex && !parsed.Negative && parsed.Magnitude > maxPositive)
        return false;
    // Hex wraps into the sign bit; negation wraps the same way.
    const auto bits = static_cast<Cardinal>(parsed.Magnitude);
    value = static_cast<Integer>(parsed.Negative ? 0u - bits : bits);
    return true;
}

Integer StrToInt(const String& text)
{
    Integer value = 0;
    if (!TryStrToInt(text, value))
        InvalidInteger(text);
    return value;
}

Integer StrToIntDef(const String& text, Integer defaultValue)
{
    Integer value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TryStrToInt64(const String& text, Int64& value)
{
    TIntegerText parsed;
    constexpr UInt64 maxPositive = std::numeric_limits<Int64>::max();
    if (!ParseIntegerText(text, maxPositive + 1, std::numeric_limits<UInt64>::max(), parsed))
        return false;
    if (!parsed.Hex && !parsed.Negative && parsed.Magnitude > maxPositive)
        return false;
    value = static_cast<Int64>(parsed.Negative ? 0 - parsed.Magnitude : parsed.Magnitude);
    return true;
}

Int64 StrToInt64(const String& text)
{
    Int64 value = 0;
    if (!TryStrToInt64(text, value))
        InvalidInteger(text);
    return value;
}

Int64 StrToInt64Def(const String& text, Int64 defaultValue)
{
    Int64 value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

// Floating values --------------------------------------------------------------------

bool TryStrToFloat(const String& text, Extended& value, const TFormatSettings& settings)
{
    return TextToDouble(text.data(), text.size(), settings.DecimalSeparator, value);
}

bool TryStrToFloat(const String& text, Extended& value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const String& text, Double& value, const TFormatSettings& settings)
{
    return TextToDouble(text.data(), text.size(), settings.DecimalSeparator, value);
}

bool TryStrToFloat(const String& text, Double& value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

Extended StrToFloat(const String& text, const TFormatSettings& settings)
{
    Extended value = 0;
    if (!TryStrToFloat(text, value, settings))
        InvalidFloat(text);
    return value;
}

Extended StrToFloat(const String& text)
{
    return StrToFloat(text, FormatSettings());
}

Extended StrToFloatDef(const String& text, Extended defaultValue, const TFormatSettings& settings)
{
    Extended value = 0;
    return TryStrToFloat(text, value, settings) ? value : defaultValue;
}

Extended StrToFloatDef(const String& text, Extended defaultValue)
{
    return StrToFloatDef(text, defaultValue, FormatSettings());
}

bool TryStrToDecimalNumber(const String& text, TDecimalNumber& number,
                           const TFormatSettings& settings)
{
    TDecimalText decimal;
    TDecimalNumber read;
    if (!ParseFloatText(text.data(), text.size(), settings.DecimalSeparator, decimal) ||
        !DecimalToFloat(decimal, read.Value))
        return false;
    constexpr UInt64 largest = std::numeric_limits<Int64>::max();
    UInt64 magnitude = 0;
    read.IsWhole = DecimalToWhole(decimal, 0, decimal.Negative ? largest + 1 : largest, magnitude);
    if (read.IsWhole)
        read.Whole = static_cast<Int64>(decimal.Negative ? 0 - magnitude : magnitude);
    number = read;
    return true;
}

bool TryStrToDecimalNumber(const String& text, TDecimalNumber& number)
{
    return TryStrToDecimalNumber(text, number, FormatSettings());
}

bool TextToFloat(const String& text, Extended& value, const TFormatSettings& settings)
{
    const std::size_t size = std::min<std::size_t>(text.size(), MaxFloatTextLength);
    return TextToDouble(text.data(), size, settings.DecimalSeparator, value);
}

bool TextToFloat(const String& text, Extended& value)
{
    return TextToFloat(text, value, FormatSettings());
}

// Currency ----------------------------------------------------------------------------

bool TryStrToCurr(const String& text, Currency& value, const TFormatSettings& settings)
{
    // The digits straight to ten-thousandths: through a binary fraction a
    // fifth decimal 5 and the last digit of a large amount came out a unit
    // off.
    TDecimalText decimal;
    if (!ParseFloatText(text.data(), text.size(), settings.DecimalSeparator, decimal))
        return false;
    constexpr UInt64 largest = std::numeric_limits<Int64>::max();
    UInt64 magnitude = 0;
    if (!DecimalToNearestWhole(decimal, 4, decimal.Negative ? largest + 1 : largest, magnitude))
        return false;
    value = Currency::FromRaw(static_cast<Int64>(decimal.Negative ? 0 - magnitude : magnitude));
    return true;
}

bool TryStrToCurr(const String& text, Currency& value)
{
    return TryStrToCurr(text, value, FormatSettings());
}

Currency StrToCurr(const String& text, const TFormatSettings& settings)
{
    Currency value;
    if (!TryStrToCurr(text, value, settings))
        InvalidFloat(text);
    return value;
}

Currency StrToCurr(const String& text)
{
    return StrToCurr(text, FormatSettings());
}

Currency StrToCurrDef(const String& text, Currency defaultValue)
{
    Currency value;
    return TryStrToCurr(text, value) ? value : defaultValue;
}
