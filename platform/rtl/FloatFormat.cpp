// Floating and currency values to text: the decimal digits of a value, the
// float formats of FloatToStrF, and picture formatting (FormatFloat).
//
//   1. decimal digits and their rounding
//   2. the float formats (general, exponent, fixed, number, currency)
//   3. picture formatting: sections, tokens, layout, rendering
//   4. the public routines

#include "platform/rtl/FloatDecimal.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// FloatToDecimal asks the conversion for one decimal fewer than this, since the digit before the
// point counts too. FloatToStrF also uses it as the upper limit of its precision.
constexpr Integer ExtendedDecimalDigits = 18; // what an Extended holds in decimal
// FloatToShortestStr uses the same number as its limit: a value from 1E15 up is written with an
// exponent.
constexpr Integer DisplayDigits = 15;         // FloatToStr and FormatFloat
constexpr Integer CurrencyDigits = 19;        // every digit of a Currency

// Because the digits are read as 0.Digits, dropping zeros at the end leaves the value and the
// exponent alone: "1200" with exponent 4 becomes "12" with exponent 4. When nothing is left the
// exponent goes back to 0, the one form a zero has here.
void StripTrailingZeros(TFloatDecimal& decimal)
{
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    if (decimal.Digits.empty())
        decimal.Exponent = 0;
}

// Writes the magnitude only; the sign is the caller's to put before it. The minimum pads and never
// cuts: 5 with a minimum of 3 gives "005", 120 with a minimum of 2 gives "120".
String ExponentDigits(Integer exponent, Integer minDigits)
{
    String text = std::to_string(std::abs(exponent));
    if (static_cast<Integer>(text.size()) < minDigits)
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    return text;
}

// Groups are counted from the right, so "1234567" gets its separators after the 1 and the 4. A
// separator of 0 means no grouping, which is how ffFixed shares this routine.
void AppendGrouped(String& out, const String& intDigits, Char thousandSeparator)
{
    const std::size_t count = intDigits.size();
    for (std::size_t i = 0; i < count; ++i) {
        out += intDigits[i];
        const std::size_t fromRight = count - 1 - i;
        if (thousandSeparator != 0 && fromRight > 0 && fromRight % 3 == 0)
            out += thousandSeparator;
    }
}

// The integer digits of a rounded decimal, "" when the integer part is 0.
String IntegerDigits(const TFloatDecimal& decimal)
{
    if (decimal.Exponent <= 0)
        return {};
    const auto exponent = static_cast<std::size_t>(decimal.Exponent);
    // Digits "12345" with exponent 3 give "123"; digits "12" with exponent 4 are too short and are
    // filled up to "1200" by the append below.
    String digits = decimal.Digits.substr(0, std::min(exponent, decimal.Digits.size()));
    digits.append(exponent - digits.size(), '0');
    return digits;
}

// The first `places` decimals of a rounded decimal, zero-padded.
String DecimalDigits(const TFloatDecimal& decimal, Integer places)
{
    String digits;
    digits.reserve(static_cast<std::size_t>(std::max(places, 0)));
    const auto count = static_cast<Int64>(decimal.Digits.size());
    for (Integer place = 0; place < places; ++place) {
        // The first decimal is the digit at index Exponent. For 0.05 (digits "5", exponent -1)
        // place 0 looks at index -1 and gives '0', place 1 looks at index 0 and gives '5'. Places
        // before or after the stored digits are zeros.
        const Int64 index = static_cast<Int64>(decimal.Exponent) + place;
        digits +=
            (index >= 0 && index < count) ? decimal.Digits[static_cast<std::size_t>(index)] : '0';
    }
    return digits;
}

} // namespace

// 1. Decimal digits ------------------------------------------------------------

TFloatDecimal FloatToDecimal(Extended value)
{
    TFloatDecimal decimal;
    if (std::isnan(value)) {
        decimal.Kind = TFloatDecimal::vkNaN;
        return decimal;
    }
    // signbit rather than a comparison with 0, so that a negative zero keeps its sign. A NaN has
    // returned by now with Negative false.
    decimal.Negative = std::signbit(value);
    if (std::isinf(value)) {
        decimal.Kind = decimal.Negative ? TFloatDecimal::vkNegInf : TFloatDecimal::vkPosInf;
        return decimal;
    }
    // A zero leaves with empty Digits and exponent 0, which is what IsZero tests.
    if (value == 0)
        return decimal;

    // "d.ddddddddddddddddde+xx", independent of the C locale.
    char buffer[64];
    // A value a double holds exactly has the same exact decimal expansion,
    // so the same rounded digits; the double's conversion is many times
    // faster than the long double's, which goes through the C library's
    // printf.
    const double narrow = static_cast<double>(value);
    // The sign is already recorded, so the absolute value is converted and the buffer holds no
    // minus. to_chars writes no terminating zero: the loops below must stop at result.ptr.
    const auto result =
        static_cast<Extended>(narrow) == value
            ? std::to_chars(buffer, buffer + sizeof buffer, std::fabs(narrow),
                            std::chars_format::scientific, ExtendedDecimalDigits - 1)
            : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                            std::chars_format::scientific, ExtendedDecimalDigits - 1);
    const char* p = buffer;
    // Copies the mantissa's digits and passes over the point, stopping at the 'e'.
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            decimal.Digits += *p;
    Integer exponent = 0;
    bool negativeExponent = false;
    if (p < result.ptr)
        ++p;
    if (p < result.ptr && (*p == '-' || *p == '+'))
        negativeExponent = *p++ == '-';
    for (; p < result.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    // The buffer holds d.ddd while a TFloatDecimal means 0.dddd, hence the 1 added. 1234.5 arrives
    // as "1.2345...e+03" and becomes digits "12345" with exponent 4.
    decimal.Exponent = (negativeExponent ? -exponent : exponent) + 1;
    StripTrailingZeros(decimal);
    return decimal;
}

// Works on the scaled integer alone, with no floating step, so no digit is lost to rounding.
TFloatDecimal CurrencyToDecimal(Currency value)
{
    TFloatDecimal decimal;
    decimal.Negative = value.Value < 0;
    // Negated as an unsigned number, because the most negative value has no positive counterpart
    // in the signed type and negating it there would overflow.
    const UInt64 magnitude =
        decimal.Negative ? 0 - static_cast<UInt64>(value.Value) : static_cast<UInt64>(value.Value);
    if (magnitude == 0)
        return decimal;
    decimal.Digits = std::to_string(magnitude);
    // 12.34 is held as 123400: six digits less four give exponent 2, that is 0.1234 x 10^2. 0.0005
    // is held as 5 and gets exponent -3.
    decimal.Exponent = static_cast<Integer>(decimal.Digits.size()) - 4; // four decimals
    StripTrailingZeros(decimal);
    return decimal;
}

// Works on the magnitude and leaves Negative as it was, even when the result is a zero. Code that
// writes a sign after rounding therefore has to check IsZero as well.
void RoundDecimalDigits(TFloatDecimal& decimal, Integer count)
{
    // Nothing to cut off. Past this test Digits[count] exists for a count of 0 or more, which the
    // look at the next digit relies on.
    if (decimal.IsZero() || count >= static_cast<Integer>(decimal.Digits.size()))
        return;
    // The first digit lies at least one place below the rounding position, so the value is under
    // half a unit: 0.004 to one decimal comes here with count -1 and becomes zero.
    if (count < 0) {
        decimal.Digits.clear();
        decimal.Exponent = 0;
        return;
    }
    // The first dropped digit decides alone. With count 0 this is the leading digit: 0.05 to one
    // decimal has digits "5" and exponent -1, rounds up to "1" with exponent 0, and so reads 0.1.
    const bool roundUp = decimal.Digits[static_cast<std::size_t>(count)] >= '5';
    decimal.Digits.resize(static_cast<std::size_t>(count));
    if (roundUp) {
        // The carry runs through the nines, which would turn into trailing zeros and so are simply
        // dropped. If all were nines the value gains a place: "9996" with exponent 1 (9.996) cut
        // to 3 digits becomes "1" with exponent 2, that is 10.
        while (!decimal.Digits.empty() && decimal.Digits.back() == '9')
            decimal.Digits.pop_back();
        if (decimal.Digits.empty()) {
            decimal.Digits = "1";
            ++decimal.Exponent;
        } else {
            ++decimal.Digits.back();
        }
    }
    // Needed when rounding down too: the cut can leave zeros at the end, or no digits at all, and
    // then the exponent must return to 0.
    StripTrailingZeros(decimal);
}

String SpecialFloatText(const TFloatDecimal& decimal)
{
    switch (decimal.Kind) {
    case TFloatDecimal::vkNaN:
        return "NAN";
    case TFloatDecimal::vkPosInf:
        return "INF";
    case TFloatDecimal::vkNegInf:
        return "-INF";
    default:
        return {};
    }
}

// 2. The float formats ----------------------------------------------------------

namespace {

// Fixed notation while the integer part fits the precision and the value is
// at least 0.0001; exponent notation otherwise, without "+" and without
// trailing zeros.
String GeneralText(const TFloatDecimal& decimal, Integer precision, Integer expDigits,
                   const TFormatSettings& settings)
{
    // Returns before the sign is looked at, so a negative zero shows as "0". The digits[0] below
    // also needs a value that is not zero.
    if (decimal.IsZero())
        return "0";
    String text = decimal.Negative ? "-" : "";
    const String& digits = decimal.Digits;
    // Exponent counts from 0.Digits: 0.0001 has exponent -3 and stays fixed, 0.00001 has -4 and
    // gives "1E-5". On the large side, 1234 at precision 3 arrives rounded to "123" with exponent
    // 4 and gives "1.23E3".
    if (decimal.Exponent > precision || decimal.Exponent < -3) {
        text += digits[0];
        if (digits.size() > 1) {
            text += settings.DecimalSeparator;
            text.append(digits, 1);
        }
        const Integer exponent = decimal.Exponent - 1;
        text += 'E';
        if (exponent < 0)
            text += '-';
        return text + ExponentDigits(exponent, expDigits);
    }
    if (decimal.Exponent <= 0) {
        text += '0';
        text += settings.DecimalSeparator;
        // 0.05 has exponent -1, so one zero goes between the separator and the digits.
        text.append(static_cast<std::size_t>(-decimal.Exponent), '0');
        return text + digits;
    }
    text += IntegerDigits(decimal);
    if (digits.size() > static_cast<std::size_t>(decimal.Exponent)) {
        text += settings.DecimalSeparator;
        text.append(digits, static_cast<std::size_t>(decimal.Exponent));
    }
    return text;
}

// "-d.dddE+xxx" with exactly `precision` digits.
String ExponentText(const TFloatDecimal& decimal, Integer precision, Integer expDigits,
                    const TFormatSettings& settings)
{
    String mantissa = decimal.Digits;
    // The caller has already rounded to at most `precision` digits, so this only pads. It also
    // gives a zero, whose Digits are empty, a mantissa of zeros. The precision must be at least 1
    // for mantissa[0] to exist.
    mantissa.resize(static_cast<std::size_t>(precision), '0');
    String text = (decimal.Negative && !decimal.IsZero()) ? "-" : "";
    text += mantissa[0];
    if (precision > 1) {
        text += settings.DecimalSeparator;
        text.append(mantissa, 1);
    }
    // A zero has exponent 0, and taking 1 off would show it as E-1.
    const Integer exponent = decimal.IsZero() ? 0 : decimal.Exponent - 1;
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    return text + ExponentDigits(exponent, expDigits);
}

// The currency layouts by CurrencyFormat (0 .. 3) and NegCurrFormat
// (0 .. 15): "$" stands for the currency string, "1" for the number.
String CurrencyText(const String& number, bool negative, const TFormatSettings& settings)
{
    static constexpr const char* positiveLayouts[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr const char* negativeLayouts[] = {
        "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    // A setting outside its table falls back to "$-1" for negative amounts and "$1" for the
    // others, so the index stays within the arrays.
    const char* layout =
        negative ? negativeLayouts[settings.NegCurrFormat < 16 ? settings.NegCurrFormat : 2]
                 : positiveLayouts[settings.CurrencyFormat < 4 ? settings.CurrencyFormat : 0];
    String text;
    for (; *layout != 0; ++layout) {
        if (*layout == '$')
            text += settings.CurrencyString;
        else if (*layout == '1')
            text += number;
        else
            text += *layout;
    }
    return text;
}

// Order matters here: the length of the integer part is tested first, then the value is rounded to
// its decimals, and only then are digits, grouping and sign taken from it.
String FixedText(TFloatDecimal decimal, TFloatFormat format, Integer precision, Integer decimals,
                 const TFormatSettings& settings)
{
    // An integer part longer than the precision is cut to that many digits and goes to
    // GeneralText, which then picks exponent notation: 123456 at precision 4 gives "1.235E5". The
    // currency string and the grouping are not applied on this path.
    if (decimal.Exponent > precision) {
        RoundDecimalDigits(decimal, precision);
        return GeneralText(decimal, precision, 0, settings);
    }
    // Rounding comes before the split into integer part and decimals because a carry can cross the
    // point: 999.995 at two decimals becomes 1000 and shows as "1000.00", or grouped in ffNumber.
    RoundDecimalPlaces(decimal, decimals);
    String intDigits = IntegerDigits(decimal);
    if (intDigits.empty())
        intDigits = "0";
    String number;
    AppendGrouped(number, intDigits, format == ffFixed ? Char(0) : settings.ThousandSeparator);
    if (decimals > 0) {
        number += settings.DecimalSeparator;
        number += DecimalDigits(decimal, decimals);
    }
    // Tested after rounding, so -0.004 at two decimals shows as "0.00" without a minus.
    const bool negative = decimal.Negative && !decimal.IsZero();
    if (format == ffCurrency)
        return CurrencyText(number, negative, settings);
    return negative ? "-" + number : number;
}

} // namespace

// The meaning of `digits` depends on the format: the least number of exponent digits for ffGeneral
// and ffExponent, the number of decimals for the fixed formats. The decimal is taken by value, so
// rounding it here does not reach the caller.
String DecimalToText(TFloatDecimal decimal, TFloatFormat format, Integer significant,
                     Integer precision, Integer digits, const TFormatSettings& settings)
{
    if (decimal.IsSpecial())
        return SpecialFloatText(decimal);
    const bool digitFormat = format == ffGeneral || format == ffExponent;
    // The fixed formats are rounded to `significant` and not to `precision`; FixedText still needs
    // the unreduced integer part to see whether it fits.
    RoundDecimalDigits(decimal, digitFormat ? std::min(significant, precision) : significant);
    switch (format) {
    case ffGeneral:
        return GeneralText(decimal, precision, std::clamp(digits, 0, 4), settings);
    case ffExponent:
        return ExponentText(decimal, precision, std::clamp(digits, 0, 4), settings);
    default:
        return FixedText(decimal, format, precision, std::clamp(digits, 0, 18), settings);
    }
}

// 3. Picture formatting ----------------------------------------------------------
//
// A section is read into tokens once; a layout pass counts the digit places
// and a render pass writes the digits into them. Integer digits are
// right-aligned on the integer places: the first place also takes every
// digit that has no place of its own.

namespace {

// ptZero and ptHash are both digit places. They differ only in the layout pass, where a "0" raises
// the minimum number of digits shown; rendering treats them alike.
enum TPictureTokenKind : Byte { ptZero, ptHash, ptPoint, ptThousands, ptExponent, ptLiteral };

struct TPictureToken {
    TPictureTokenKind Kind = ptLiteral;
    String Text;                // ptLiteral: the text; ptExponent: "E" or "e"
    bool ExponentPlus = false;  // ptExponent: "E+" shows the sign of a positive exponent
    Integer ExponentDigits = 0; // ptExponent: minimum exponent digits, 0 .. 4
};

// For "#,##0.0#" this holds IntPlaces 4, DecPlaces 2, MinInt 1 and MinDec 1, with Thousands set.
struct TPictureLayout {
    Integer IntPlaces = 0; // digit places before the decimal point
    Integer DecPlaces = 0; // digit places after it
    Integer MinInt = 0;    // integer places from the first "0" on
    Integer MinDec = 0;    // decimal places up to the last "0"
    // A comma anywhere in the section sets this; its position does not matter, as the groups are
    // counted on the value's digits.
    bool Thousands = false;
    bool Scientific = false;
};

// Answers one to three sections, so sections[0] can be read without a check. Quoted text is copied
// with its quotes, since TokenizePicture needs them, and a ';' inside quotes does not split.
std::vector<String> SplitPictureSections(const String& format)
{
    std::vector<String> sections(1);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const Char c = format[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            // A quote that is never closed runs to the end of the format.
            const std::size_t end = close == String::npos ? format.size() : close + 1;
            sections.back().append(format, i, end - i);
            i = end - 1;
        } else if (c == ';') {
            // A third ';' ends the reading, and whatever follows it is ignored.
            if (sections.size() == 3)
                break;
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

void AppendLiteral(std::vector<TPictureToken>& tokens, const String& text)
{
    if (text.empty())
        return;
    // Neighbouring literal characters are joined into one token, so a run of plain text is written
    // out in one step.
    if (tokens.empty() || tokens.back().Kind != ptLiteral)
        tokens.push_back({ptLiteral, {}, false, 0});
    tokens.back().Text += text;
}

std::vector<TPictureToken> TokenizePicture(const String& section)
{
    std::vector<TPictureToken> tokens;
    bool seenPoint = false;
    bool seenExponent = false;
    const std::size_t size = section.size();
    for (std::size_t i = 0; i < size; ++i) {
        const Char c = section[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = section.find(c, i + 1);
            const std::size_t end = close == String::npos ? size : close;
            AppendLiteral(tokens, section.substr(i + 1, end - i - 1));
            // Left on the closing quote, which the loop's own increment then passes.
            i = end;
        } else if (c == '0' || c == '#') {
            tokens.push_back({c == '0' ? ptZero : ptHash, {}, false, 0});
        } else if (c == '.') {
            // Only the first point counts; later ones are dropped and do not appear in the text.
            if (!seenPoint)
                tokens.push_back({ptPoint, {}, false, 0});
            seenPoint = true;
        } else if (c == ',') {
            // An 'E' starts an exponent only when a sign follows it and the section has none yet.
            // Otherwise it falls through to the last branch and is plain text.
            tokens.push_back({ptThousands, {}, false, 0});
        } else if ((c == 'E' || c == 'e') && !seenExponent && i + 1 < size &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            seenExponent = true;
            TPictureToken token{ptExponent, String(1, c), section[i + 1] == '+', 0};
            i += 2;
            // The exponent's own places: each "0" is a digit always shown.
            while (i < size && (section[i] == '0' || section[i] == '#')) {
                if (section[i] == '0' && token.ExponentDigits < 4)
                    ++token.ExponentDigits;
                ++i;
            }
            // The inner loop stops on the first character after the exponent; stepping back lets
            // the outer increment land on it.
            --i;
            tokens.push_back(token);
        } else {
            AppendLiteral(tokens, String(1, c));
        }
    }
    return tokens;
}

TPictureLayout LayoutPicture(const std::vector<TPictureToken>& tokens)
{
    TPictureLayout layout;
    bool afterPoint = false;
    Integer firstZero = -1;
    for (const TPictureToken& token : tokens) {
        switch (token.Kind) {
        case ptZero:
        case ptHash:
            if (afterPoint) {
                ++layout.DecPlaces;
                // Overwritten at each "0", so the last one decides: ".0#0#" gives 3, and the "#"
                // between the zeros is always shown as well.
                if (token.Kind == ptZero)
                    layout.MinDec = layout.DecPlaces;
            } else {
                if (token.Kind == ptZero && firstZero < 0)
                    firstZero = layout.IntPlaces;
                ++layout.IntPlaces;
            }
            break;
        case ptPoint:
            afterPoint = true;
            break;
        case ptThousands:
            layout.Thousands = true;
            break;
        case ptExponent:
            layout.Scientific = true;
            break;
        case ptLiteral:
            break;
        }
    }
    // Every place from the first "0" to the point must show a digit, a "#" among them included:
    // "#0##" has 4 places and a first zero at index 1, giving 3.
    layout.MinInt = firstZero < 0 ? 0 : layout.IntPlaces - firstZero;
    return layout;
}

// The digits a section shows for a value.
struct TPictureDigits {
    String IntDigits;
    String DecDigits;
    Integer Exponent = 0; // scientific only
    bool Zero = false;    // every shown digit is zero
};

// Rounds its own copy to the places of the layout, then splits it into the digits before and after
// the point. Rendering only places these digits and does no rounding.
TPictureDigits PictureDigits(TFloatDecimal decimal, const TPictureLayout& layout)
{
    TPictureDigits result;
    if (layout.Scientific) {
        RoundDecimalDigits(decimal, std::max(layout.IntPlaces + layout.DecPlaces, 1));
        if (!decimal.IsZero()) {
            // The integer places are filled with the leading digits and the exponent makes up for
            // it. 1234.5 in "0.00E+00" is rounded to "123" with exponent 4: integer digit "1",
            // exponent 3, decimals "23", so "1.23E+03".
            result.Exponent = decimal.Exponent - layout.IntPlaces;
            result.IntDigits = decimal.Digits.substr(
                0, std::min<std::size_t>(decimal.Digits.size(), layout.IntPlaces));
            // Fills the places when the value has fewer digits: 5 in "00.0E+0" has integer digits
            // "50" and exponent -1, shown as "50.0E-1".
            result.IntDigits.resize(static_cast<std::size_t>(layout.IntPlaces), '0');
            decimal.Exponent = 0; // the decimals now follow the integer places
            decimal.Digits.erase(0, result.IntDigits.size());
        }
    } else {
        RoundDecimalPlaces(decimal, layout.DecPlaces);
        result.IntDigits = IntegerDigits(decimal);
    }
    // Both parts are checked, because in scientific layout the integer digits have been taken out
    // of `decimal`: 5 in "0E+0" leaves it empty although the value is not zero.
    result.Zero = decimal.IsZero() && result.IntDigits.find_first_not_of('0') == String::npos;
    if (static_cast<Integer>(result.IntDigits.size()) < layout.MinInt)
        result.IntDigits.insert(0, layout.MinInt - result.IntDigits.size(), '0');
    result.DecDigits = DecimalDigits(decimal, layout.DecPlaces);
    // The decimals come padded to all places; zeros beyond the last "0" of the picture are taken
    // off again. 1.5 in "0.0##" goes from "500" to "5".
    while (static_cast<Integer>(result.DecDigits.size()) > layout.MinDec &&
           result.DecDigits.back() == '0')
        result.DecDigits.pop_back();
    return result;
}

String RenderPicture(const std::vector<TPictureToken>& tokens, const TPictureLayout& layout,
                     const TPictureDigits& digits, const TFormatSettings& settings)
{
    const Char separator = layout.Thousands ? settings.ThousandSeparator : Char(0);
    const auto intCount = static_cast<Integer>(digits.IntDigits.size());
    String out;
    // Grouping follows the digit's distance from the right end of the number, so digits beyond the
    // picture's places are grouped too.
    auto emitIntDigit = [&](Integer index) {
        out += digits.IntDigits[static_cast<std::size_t>(index)];
        const Integer fromRight = intCount - 1 - index;
        if (separator != 0 && fromRight > 0 && fromRight % 3 == 0)
            out += separator;
    };
    Integer intPlace = 0;
    Integer decPlace = 0;
    bool afterPoint = false;
    for (const TPictureToken& token : tokens) {
        switch (token.Kind) {
        case ptZero:
        case ptHash:
            if (afterPoint) {
                if (decPlace < static_cast<Integer>(digits.DecDigits.size()))
                    out += digits.DecDigits[static_cast<std::size_t>(decPlace)];
                ++decPlace;
            } else {
                // Index of the digit that belongs on this place, negative when the number is
                // shorter than the picture. For 12345 in "#,##0" the first place has last = 5 - 4
                // = 1 and writes digits 0 and 1; the remaining three write one each. For 7 only
                // the final place reaches index 0, the others write nothing.
                const Integer last = intCount - (layout.IntPlaces - intPlace);
                const Integer first = intPlace == 0 ? 0 : last;
                for (Integer index = std::max(first, 0); index <= last; ++index)
                    emitIntDigit(index);
                ++intPlace;
            }
            break;
        case ptPoint:
            // With ".00" the value 12.5 still shows its integer part, "12.50", while 0.5 gives
            // ".50".
            if (layout.IntPlaces == 0) // no integer places: the integer digits go here
                for (Integer index = 0; index < intCount; ++index)
                    emitIntDigit(index);
            // With no decimals left the separator goes too: 3 in "0.##" shows as "3".
            if (!digits.DecDigits.empty())
                out += settings.DecimalSeparator;
            afterPoint = true;
            break;
        case ptExponent:
            out += token.Text;
            // A negative exponent has its minus with "E-" and "E+" alike; the two differ only for
            // exponents of 0 and above.
            if (digits.Exponent < 0)
                out += '-';
            else if (token.ExponentPlus)
                out += '+';
            out += ExponentDigits(digits.Exponent, std::max(token.ExponentDigits, 1));
            break;
        case ptThousands:
            break;
        case ptLiteral:
            out += token.Text;
            break;
        }
    }
    return out;
}

// Tokens must stay declared before Layout: members are initialised in the order of declaration,
// and Layout is worked out from Tokens.
struct TPictureSection {
    std::vector<TPictureToken> Tokens;
    TPictureLayout Layout;

    explicit TPictureSection(const String& text)
        : Tokens(TokenizePicture(text)), Layout(LayoutPicture(Tokens))
    {
    }
    // Kept apart from Render so that FormatDecimal can look at Zero and change to another section
    // before any text is made.
    TPictureDigits Digits(const TFloatDecimal& decimal) const
    {
        return PictureDigits(decimal, Layout);
    }
    String Render(const TPictureDigits& digits, const TFormatSettings& settings) const
    {
        return RenderPicture(Tokens, Layout, digits, settings);
    }
};

} // namespace

String FormatDecimal(const String& format, const TFloatDecimal& decimal, Integer significant,
                     const TFormatSettings& settings)
{
    if (decimal.IsSpecial())
        return SpecialFloatText(decimal);
    const std::vector<String> sections = SplitPictureSections(format);
    // An empty first section gives the general format for every finite value, whatever the other
    // sections hold.
    if (sections[0].empty())
        return DecimalToText(decimal, ffGeneral, significant, significant, 0, settings);

    TFloatDecimal value = decimal;
    // Rounded before a section is chosen, so that the choice and the digits shown rest on the same
    // value.
    RoundDecimalDigits(value, significant);
    const TPictureSection positive(sections[0]);
    // An empty section counts as missing: in "0;;none" a negative value uses the first section
    // with a minus, and a zero shows "none".
    const bool hasNegative = sections.size() > 1 && !sections[1].empty();
    const bool hasZero = sections.size() > 2 && !sections[2].empty();

    // A value that shows as zero takes the zero section, or else the positive
    // one without a sign: no "-0.00".
    auto zeroText = [&] {
        // A default TFloatDecimal is a zero with no sign, so nothing of the original value's sign
        // or leftover digits reaches the text.
        const TPictureSection section(hasZero ? sections[2] : sections[0]);
        return section.Render(section.Digits(TFloatDecimal{}), settings);
    };
    if (value.IsZero())
        return zeroText();
    // A negative section gets no minus of its own accord; the picture must show the sign itself.
    // "0.00;(0.00)" turns -1.5 into "(1.50)".
    if (value.Negative && hasNegative) {
        const TPictureSection negative(sections[1]);
        const TPictureDigits digits = negative.Digits(value);
        // Whether the value shows as zero is judged by the negative section's own places, which
        // may be fewer than the positive section's.
        return digits.Zero ? zeroText() : negative.Render(digits, settings);
    }
    const TPictureDigits digits = positive.Digits(value);
    if (digits.Zero)
        return zeroText();
    const String text = positive.Render(digits, settings);
    // The minus goes before the whole rendered text, literals included: -5 in "$0.00" gives
    // "-$5.00".
    return value.Negative ? "-" + text : text;
}

// 4. Public routines ---------------------------------------------------------------

String FloatToStr(Extended value)
{
    return FloatToStr(value, FormatSettings());
}

String FloatToStr(Extended value, const TFormatSettings& settings)
{
    // The 0 asks for no least number of exponent digits, so the exponent is not padded: "1E20".
    return FloatToStrF(value, ffGeneral, DisplayDigits, 0, settings);
}

String FloatToShortestStr(Double value)
{
    return FloatToShortestStr(value, FormatSettings());
}

String FloatToShortestStr(Double value, const TFormatSettings& settings)
{
    if (value == 0)
        return "0"; // no text shows a negative zero
    // The shortest digits that read back, as "-d.ddde+XX".
    char buffer[40];
    // Without a precision argument to_chars writes the fewest digits that read back to the same
    // double, where FloatToStr rounds to 15.
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view written(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = written.find('e');
    String digits;
    for (const char c : written.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    Integer exponent = 0;
    const std::string_view exponentText = written.substr(e + 1);
    // from_chars accepts a minus but not a plus, so a '+' is stepped over first.
    std::from_chars(exponentText.data() + (exponentText[0] == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    String text = value < 0 ? "-" : "";
    const auto size = static_cast<Integer>(digits.size());
    // The exponent here belongs to d.ddd, one less than a TFloatDecimal's, so these are the same
    // limits as GeneralText's at precision 15: 0.0001 stays fixed and 0.00001 does not.
    if (exponent <= -5 || exponent >= DisplayDigits) {
        text += digits[0];
        if (size > 1)
            text += settings.DecimalSeparator + digits.substr(1);
        return text + "E" + IntToStr(exponent);
    }
    if (exponent < 0)
        return text + "0" + settings.DecimalSeparator +
               String(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    // All digits lie before the point: 1200 comes as digits "12" with exponent 3 and needs two
    // zeros added.
    if (size <= exponent + 1)
        return text + digits + String(static_cast<std::size_t>(exponent + 1 - size), '0');
    // The point falls inside the digits: 12.5 has digits "125" and exponent 1, so two digits go
    // before the separator.
    return text + digits.substr(0, static_cast<std::size_t>(exponent + 1)) +
           settings.DecimalSeparator + digits.substr(static_cast<std::size_t>(exponent + 1));
}

String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& settings)
{
    // The lower limit matters as much as the upper one: ExponentText reads the first of
    // `precision` mantissa digits and needs at least one.
    precision = std::clamp(precision, 1, ExtendedDecimalDigits);
    // The fixed formats show the value's digits up to the decimals asked for;
    // their precision only decides when the integer part is too long.
    const bool fixed = format == ffFixed || format == ffNumber || format == ffCurrency;
    // Rounding to 15 digits first hides the noise of binary fractions. The double nearest 2.675
    // reads 2.67499999999999982 at 18 digits; at 15 it is 2.675 again, and two decimals give
    // "2.68". A small precision such as 4 does not lower this for the fixed formats.
    const Integer significant = fixed ? std::max(precision, DisplayDigits) : precision;
    return DecimalToText(FloatToDecimal(value), format, significant, precision, digits, settings);
}

String FormatFloat(const String& format, Extended value)
{
    return FormatFloat(format, value, FormatSettings());
}

String FormatFloat(const String& format, Extended value, const TFormatSettings& settings)
{
    return FormatDecimal(format, FloatToDecimal(value), DisplayDigits, settings);
}

String CurrToStr(Currency value)
{
    return CurrToStrF(value, ffGeneral, 0, FormatSettings());
}

String CurrToStr(Currency value, const TFormatSettings& settings)
{
    return CurrToStrF(value, ffGeneral, 0, settings);
}

String CurrToStrF(Currency value, TFloatFormat format, Integer digits)
{
    return CurrToStrF(value, format, digits, FormatSettings());
}

String CurrToStrF(Currency value, TFloatFormat format, Integer digits,
                  const TFormatSettings& settings)
{
    // Nineteen digits hold any Currency, so nothing is rounded by significance. The integer part
    // has at most 15 digits and the smallest amount is 0.0001, so neither the general nor the
    // fixed formats turn to exponent notation.
    return DecimalToText(CurrencyToDecimal(value), format, CurrencyDigits, CurrencyDigits, digits,
                         settings);
}

String FormatCurr(const String& format, Currency value)
{
    return FormatCurr(format, value, FormatSettings());
}

String FormatCurr(const String& format, Currency value, const TFormatSettings& settings)
{
    // Unlike FormatFloat this keeps all 19 digits, so large amounts do not lose their last
    // decimals to the 15-digit rounding.
    return FormatDecimal(format, CurrencyToDecimal(value), CurrencyDigits, settings);
}
