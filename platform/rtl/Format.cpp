#include "platform/rtl/Format.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatDecimal.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// A specifier: "%" [index ":"] ["-"] [width] ["." precision] type, where
// index, width and precision are digits or "*" (taken from the arguments).
//
//   type  arguments            text
//   d     integer kinds        decimal; precision = minimum digits
//   u     integer kinds        unsigned decimal (Integer as 32 bits)
//   x     integer kinds        upper-case hex; precision = minimum digits
//   e     float, currency      ffExponent, precision digits (15), 3 exponent digits
//   f     float, currency      ffFixed, precision decimals (2)
//   g     float, currency      ffGeneral, precision digits (15)
//   n     float, currency      ffNumber, precision decimals (2)
//   m     float, currency      ffCurrency, precision decimals (CurrencyDecimals)
//   s     string, char         precision = maximum characters
//   p     pointer              16 hex digits

namespace {

// The largest width or precision taken: beyond it a specifier is refused
// rather than padded into gigabytes.
constexpr Integer MaxFormatWidth = 1 << 20;
constexpr Integer FormatFloatDigits = 15;    // significant digits shown by f n m, default of e g
constexpr Integer FormatFixedPrecision = 18; // f n m go to exponent form beyond 18 integer digits

class TFormatter {
public:
    TFormatter(const String& format, TVarRecs args, const TFormatSettings& settings)
        : FFormat(format), FArgs(args), FSettings(settings)
    {
    }
    String Run();

private:
    [[noreturn]] void Fail(const char* message) const;
    const TVarRec& NextArg();
    std::optional<Integer> ReadNumber();
    String Convert(Char type, std::optional<Integer> precision);
    String FloatArg(const TVarRec& arg, TFloatFormat format, Integer significant, Integer precision,
                    Integer digits);

    const String& FFormat;
    TVarRecs FArgs;
    const TFormatSettings& FSettings;
    std::size_t FPos = 0;      // index into FFormat
    std::size_t FArgIndex = 0; // the next argument
};

std::size_t CodePointCount(const String& text)
{
    std::size_t count = 0;
    for (const Char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// The first `count` characters, never splitting a UTF-8 sequence.
String LeadingCodePoints(const String& text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

String HexDigits(UInt64 value, Integer minDigits)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    String text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<Integer>(text.size()) < minDigits)
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    return text;
}

bool IsIntegerKind(const TVarRec& arg)
{
    return arg.GetKind() == TVarRec::vtInteger || arg.GetKind() == TVarRec::vtInt64;
}

void TFormatter::Fail(const char* message) const
{
    // The message quotes the format string, at most 31 bytes of it.
    String quoted = FFormat.substr(0, 31);
    if (FFormat.size() > 31) {
        std::size_t cut = quoted.size();
        while (cut > 0 && (static_cast<unsigned char>(FFormat[cut]) & 0xC0) == 0x80)
            --cut;
        quoted.resize(cut);
    }
    throw EConvertError(Format(message, {quoted}));
}

const TVarRec& TFormatter::NextArg()
{
    if (FArgIndex >= FArgs.size())
        Fail(SArgumentMissing);
    return FArgs.begin()[FArgIndex++];
}

// Digits or "*"; nothing when neither is there.
std::optional<Integer> TFormatter::ReadNumber()
{
    if (FPos < FFormat.size() && FFormat[FPos] == '*') {
        ++FPos;
        const TVarRec& arg = NextArg();
        if (!IsIntegerKind(arg))
            Fail(SInvalidFormat);
        const Int64 value = arg.AsInt64();
        if (value > MaxFormatWidth || value < -MaxFormatWidth)
            Fail(SInvalidFormat);
        return static_cast<Integer>(value);
    }
    if (FPos >= FFormat.size() || FFormat[FPos] < '0' || FFormat[FPos] > '9')
        return std::nullopt;
    Int64 value = 0;
    for (; FPos < FFormat.size() && FFormat[FPos] >= '0' && FFormat[FPos] <= '9'; ++FPos) {
        value = value * 10 + (FFormat[FPos] - '0');
        if (value > MaxFormatWidth)
            Fail(SInvalidFormat);
    }
    return static_cast<Integer>(value);
}

String TFormatter::FloatArg(const TVarRec& arg, TFloatFormat format, Integer significant,
                            Integer precision, Integer digits)
{
    TFloatDecimal decimal;
    if (arg.GetKind() == TVarRec::vtExtended)
        decimal = FloatToDecimal(arg.AsExtended());
    else if (arg.GetKind() == TVarRec::vtCurrency) {
        decimal = CurrencyToDecimal(Currency::FromRaw(arg.AsInt64()));
        significant = 19; // every digit of a currency value counts
    } else
        Fail(SInvalidFormat);
    return DecimalToText(decimal, format, significant, precision, digits, FSettings);
}

String TFormatter::Convert(Char type, std::optional<Integer> precision)
{
    const TVarRec& arg = NextArg();
    switch (type) {
    case 'd':
    case 'u':
    case 'x': {
        if (!IsIntegerKind(arg))
            Fail(SInvalidFormat);
        const Int64 value = arg.AsInt64();
        const bool narrow = arg.GetKind() == TVarRec::vtInteger;
        const Integer minDigits = precision.value_or(0);
        if (type == 'x')
            return HexDigits(
                narrow ? static_cast<std::uint32_t>(value) : static_cast<UInt64>(value), minDigits);
        const bool negative = type == 'd' && value < 0;
        UInt64 magnitude = narrow ? static_cast<std::uint32_t>(value) : static_cast<UInt64>(value);
        if (negative)
            magnitude = 0 - static_cast<UInt64>(value);
        String digits = std::to_string(magnitude);
        if (static_cast<Integer>(digits.size()) < minDigits)
            digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }
    case 'e':
    case 'g': {
        const Integer digits = std::clamp(precision.value_or(FormatFloatDigits), 1, 18);
        return FloatArg(arg, type == 'e' ? ffExponent : ffGeneral, digits, digits,
                        type == 'e' ? 3 : 0);
    }
    case 'f':
    case 'n':
    case 'm': {
        const TFloatFormat format = type == 'f' ? ffFixed : type == 'n' ? ffNumber : ffCurrency;
        const Integer decimals = precision.value_or(type == 'm' ? FSettings.CurrencyDecimals : 2);
        return FloatArg(arg, format, FormatFloatDigits, FormatFixedPrecision, decimals);
    }
    case 's': {
        String text;
        if (arg.GetKind() == TVarRec::vtString)
            text = arg.AsString();
        else if (arg.GetKind() == TVarRec::vtChar)
            text = String(1, static_cast<Char>(arg.AsInt64()));
        else
            Fail(SInvalidFormat);
        return precision ? LeadingCodePoints(text, static_cast<std::size_t>(*precision)) : text;
    }
    case 'p':
        if (arg.GetKind() != TVarRec::vtPointer)
            Fail(SInvalidFormat);
        return HexDigits(reinterpret_cast<std::uintptr_t>(arg.AsPointer()), 16);
    default:
        Fail(SInvalidFormat);
    }
}

String TFormatter::Run()
{
    String out;
    const std::size_t size = FFormat.size();
    while (FPos < size) {
        const std::size_t percent = FFormat.find('%', FPos);
        if (percent == String::npos) {
            out.append(FFormat, FPos, String::npos);
            break;
        }
        out.append(FFormat, FPos, percent - FPos);
        FPos = percent + 1;
        if (FPos < size && FFormat[FPos] == '%') {
            out += '%';
            ++FPos;
            continue;
        }

        std::optional<Integer> width = ReadNumber();
        if (FPos < size && FFormat[FPos] == ':') {
            if (!width || *width < 0)
                Fail(SInvalidFormat);
            FArgIndex = static_cast<std::size_t>(*width);
            ++FPos;
            width.reset();
        }
        bool leftAlign = false;
        if (!width) {
            if (FPos < size && FFormat[FPos] == '-') {
                leftAlign = true;
                ++FPos;
            }
            width = ReadNumber();
        }
        std::optional<Integer> precision;
        if (FPos < size && FFormat[FPos] == '.') {
            ++FPos;
            precision = ReadNumber().value_or(0);
            if (*precision < 0) // a negative "*" precision counts as none
                precision.reset();
        }
        if (FPos >= size)
            Fail(SInvalidFormat);
        Char type = FFormat[FPos++];
        if (type >= 'A' && type <= 'Z')
            type = static_cast<Char>(type - 'A' + 'a');

        const String text = Convert(type, precision);
        Integer fieldWidth = width.value_or(0);
        if (fieldWidth < 0) { // a negative "*" width aligns left
            leftAlign = true;
            fieldWidth = -fieldWidth;
        }
        const std::size_t length = CodePointCount(text);
        const std::size_t padding =
            length < static_cast<std::size_t>(fieldWidth) ? fieldWidth - length : 0;
        if (!leftAlign)
            out.append(padding, ' ');
        out += text;
        if (leftAlign)
            out.append(padding, ' ');
    }
    return out;
}

} // namespace

String Format(const String& format, TVarRecs args)
{
    return Format(format, args, FormatSettings());
}

String Format(const String& format, TVarRecs args, const TFormatSettings& settings)
{
    return TFormatter(format, args, settings).Run();
}
