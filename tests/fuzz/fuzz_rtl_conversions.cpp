// Text-to-number conversion and picture formatting on arbitrary bytes.
//
// Input layout: byte 0 picks options (bit 0: ',' as decimal separator; bits
// 1..7: format, precision and digits for FloatToStrF). The rest splits at the
// first newline into a picture and a value part; a value part of 8 bytes or
// more is taken as the bits of a double (so NaNs, infinities and denormals
// come up), a shorter one as number text.
//
// Checked on every run, beyond the sanitizers: only EConvertError escapes,
// a number that StrToFloat accepts comes back from FloatToStr's text to 15
// digits, and integer texts convert the same through the 32- and 64-bit
// routines when the value fits 32 bits.

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckFloatText(const String& text, const TFormatSettings& settings)
{
    Extended value = 0;
    const bool valid = TryStrToFloat(text, value, settings);
    Extended buffered = 0;
    TextToFloat(text, buffered, settings);
    if (!valid)
        return;
    Require(!std::isnan(value) && !std::isinf(value));
    // The 15-digit text of the few largest doubles rounds up past the
    // largest one, to a text whose nearest double is infinite.
    Extended back = 0;
    const bool readBack = TryStrToFloat(FloatToStr(value, settings), back, settings);
    Require(readBack || std::fabs(value) > 1.79769313486231e308L);
    Require(!readBack || std::fabs(back - value) <= std::fabs(value) * 1e-14L);
}

void CheckIntegerText(const String& text)
{
    Integer narrow = 0;
    Int64 wide = 0;
    const bool narrowValid = TryStrToInt(text, narrow);
    const bool wideValid = TryStrToInt64(text, wide);
    if (narrowValid && wideValid && wide >= INT32_MIN && wide <= INT32_MAX)
        Require(narrow == wide);
    if (narrowValid)
        Require(StrToInt(IntToStr(narrow)) == narrow);
}

void CheckPicture(const String& picture, Extended value, Int64 raw, const TFormatSettings& settings)
{
    FormatFloat(picture, value, settings);
    FormatCurr(picture, Currency::FromRaw(raw), settings);
    try {
        Format(picture, {value, static_cast<Integer>(raw), raw, picture}, settings);
    } catch (const EConvertError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t options = data[0];
    const String rest(reinterpret_cast<const char*>(data + 1), size - 1);
    TFormatSettings settings;
    if (options & 1) {
        settings.DecimalSeparator = ',';
        settings.ThousandSeparator = '.';
    }

    CheckFloatText(rest, settings);
    CheckIntegerText(rest);

    const std::size_t newline = rest.find('\n');
    const String picture = rest.substr(0, newline);
    const String valueText = newline == String::npos ? String() : rest.substr(newline + 1);
    Extended value = 0;
    Int64 raw = 0;
    if (valueText.size() >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, valueText.data(), sizeof bits);
        std::memcpy(&raw, valueText.data(), sizeof raw);
        value = bits;
    } else {
        TryStrToFloat(valueText, value, settings);
        raw = static_cast<Int64>(options) * 10007;
    }
    CheckPicture(picture, value, raw, settings);

    const auto format = static_cast<TFloatFormat>((options >> 1) % 5);
    const Integer precision = (options >> 4) + 1;
    const Integer digits = (options >> 1) % 20;
    FloatToStrF(value, format, precision, digits, settings);
    CurrToStrF(Currency::FromRaw(raw), format, digits, settings);
    return 0;
}
