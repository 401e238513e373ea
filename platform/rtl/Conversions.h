#pragma once
// Numeric conversion and formatting: integers and floating values to text
// and back, the float formats, picture formatting (`FormatFloat`) and the
// currency flavours. Every routine reads the global `FormatSettings()`
// unless an overload takes a `TFormatSettings`.
//
// Floating values are converted through their decimal digits: 18 significant
// digits of the Extended value, then rounded to the precision asked for and
// to the decimals shown, each time with halves away from zero (so "0" shows
// 0.5 as 1 and 2.5 as 3, unlike `Round`).

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/System.h"

#include <concepts>
#include <type_traits>

enum TFloatFormat : Byte { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Integers ------------------------------------------------------------------

String IntToStr(Integer value);
String IntToStr(Int64 value);
template <std::integral T>
requires(!std::same_as<T, Integer> && !std::same_as<T, Int64> && !std::same_as<T, bool>) String
    IntToStr(T value)
{
    return IntToStr(static_cast<Int64>(value));
}

// Upper-case hex, at least `digits` digits; a negative value shows its two's
// complement of 32 (Integer) or 64 (Int64) bits.
String IntToHex(Integer value, Integer digits);
String IntToHex(Int64 value, Integer digits);

// Decimal, or hex after "$" or "0x", with an optional sign before either.
// Leading blanks are skipped; anything after the digits, blanks included,
// makes the text invalid. A hex text may use all 32 (64) bits ("$FFFFFFFF"
// is -1); a decimal one must fit the type. Failures raise EConvertError
// "'%s' is not a valid integer value".
Integer StrToInt(const String& text);
Integer StrToIntDef(const String& text, Integer defaultValue);
bool TryStrToInt(const String& text, Integer& value);
Int64 StrToInt64(const String& text);
Int64 StrToInt64Def(const String& text, Int64 defaultValue);
bool TryStrToInt64(const String& text, Int64& value);

// Floating values from text ---------------------------------------------------

// Optional sign, digits with the settings' decimal separator, optional
// exponent ("E", optional sign, digits); blanks before and after. No
// thousands separators, no "INF" or "NAN". The text is rounded once to the
// nearest double, as strtod rounds it, by every form (the Extended ones hold
// that double); a text whose nearest double is infinite is invalid, one
// below the smallest double reads as 0. Failures raise EConvertError
// "'%s' is not a valid floating point value".
Extended StrToFloat(const String& text);
Extended StrToFloat(const String& text, const TFormatSettings& settings);
Extended StrToFloatDef(const String& text, Extended defaultValue);
Extended StrToFloatDef(const String& text, Extended defaultValue, const TFormatSettings& settings);
bool TryStrToFloat(const String& text, Extended& value);
bool TryStrToFloat(const String& text, Extended& value, const TFormatSettings& settings);
bool TryStrToFloat(const String& text, Double& value);
bool TryStrToFloat(const String& text, Double& value, const TFormatSettings& settings);

// The conversion over a fixed text buffer: only the first
// `MaxFloatTextLength` bytes of the text take part, the way an edit control
// copies its text into a buffer before converting it.
inline constexpr Integer MaxFloatTextLength = 63;
bool TextToFloat(const String& text, Extended& value);
bool TextToFloat(const String& text, Extended& value, const TFormatSettings& settings);

// A number text of the float grammar above (decimal only: "$10" and "0x10"
// are no numbers here) read to the nearest double and, where its value is a
// whole number within Int64's range, to that integer as well, from its
// decimal digits: "9007199254740993" keeps its last digit, which the double
// loses. The reader of a float, currency or NUMERIC value's text.
struct TDecimalNumber {
    Double Value = 0;     // the nearest double
    bool IsWhole = false; // the value is a whole number that Int64 holds
    Int64 Whole = 0;      // that number, when IsWhole
};
bool TryStrToDecimalNumber(const String& text, TDecimalNumber& number);
bool TryStrToDecimalNumber(const String& text, TDecimalNumber& number,
                           const TFormatSettings& settings);

// Floating values to text -----------------------------------------------------

// General format, 15 significant digits: "0", "-1", "0.1", "1E15", "1E-5".
String FloatToStr(Extended value);
String FloatToStr(Extended value, const TFormatSettings& settings);

// ffGeneral and ffExponent show `precision` significant digits (1 .. 18) and
// at least `digits` exponent digits (0 .. 4). ffFixed, ffNumber and
// ffCurrency show `digits` decimals (0 .. 18) of the value taken to 15
// significant digits (more when `precision` is higher), and fall back to the
// general format when the integer part has more digits than `precision`:
// (1234.567, ffNumber, 6, 3) gives "1,234.567", (1234567, ffNumber, 6, 0)
// "1.23457E6". NaN and infinities give "NAN", "INF" and "-INF".
String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits);
String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits,
                   const TFormatSettings& settings);

// The shortest text that reads back as the same double, in the general
// format's shape ("0.30000000000000004", "1.7976931348623157E308", "1E-5"):
// a value written into a condition or a statement that must select what the
// double itself selects. Finite values only.
String FloatToShortestStr(Double value);
String FloatToShortestStr(Double value, const TFormatSettings& settings);

// Picture formatting. Up to three sections "positive;negative;zero"; an empty
// negative or zero section uses the positive one, an empty positive section
// (or picture) the general format. In a section: 0 digit or zero, # digit or
// nothing, the first . the decimal separator, , thousands grouping,
// E+ E- e+ e- scientific notation followed by the minimum exponent digits,
// text in '...' or "..." as is, anything else as is.
String FormatFloat(const String& format, Extended value);
String FormatFloat(const String& format, Extended value, const TFormatSettings& settings);

// Currency --------------------------------------------------------------------

String CurrToStr(Currency value);
String CurrToStr(Currency value, const TFormatSettings& settings);
String CurrToStrF(Currency value, TFloatFormat format, Integer digits);
String CurrToStrF(Currency value, TFloatFormat format, Integer digits,
                  const TFormatSettings& settings);
String FormatCurr(const String& format, Currency value);
String FormatCurr(const String& format, Currency value, const TFormatSettings& settings);

// The syntax of StrToFloat; the decimal digits are read straight to the
// count of ten-thousandths and rounded once, halves to even (".38875" is
// 0.3888, "647794933352181.1597" keeps its last digit). A value that rounds
// outside Currency's range is invalid.
Currency StrToCurr(const String& text);
Currency StrToCurr(const String& text, const TFormatSettings& settings);
Currency StrToCurrDef(const String& text, Currency defaultValue);
bool TryStrToCurr(const String& text, Currency& value);
bool TryStrToCurr(const String& text, Currency& value, const TFormatSettings& settings);
