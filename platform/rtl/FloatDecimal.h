#pragma once
// The decimal digits of a floating or currency value, shared by the float
// text routines and `Format`. Private to platform/rtl.

#include "platform/rtl/Conversions.h"
#include "platform/rtl/System.h"


struct TFloatDecimal {
    enum TValueKind : Byte { vkFinite, vkNaN, vkPosInf, vkNegInf };

    TValueKind Kind = vkFinite;
    bool Negative = false; // the sign of the value, also for a zero
    Integer Exponent = 0;  // value = 0.Digits x 10^Exponent; 0 for a zero
    String Digits;         // significant digits without trailing zeros; empty for a zero

    bool IsZero() const { return Digits.empty(); }
    bool IsSpecial() const { return Kind != vkFinite; }
};

// 18 significant digits of the value, rounded to nearest.
TFloatDecimal FloatToDecimal(Extended value);
// All digits of the currency value, exactly.
TFloatDecimal CurrencyToDecimal(Currency value);

// Keeps `count` significant digits, halves away from zero; a count of 0 or
// less leaves 1 (rounded up) or a zero.
void RoundDecimalDigits(TFloatDecimal& decimal, Integer count);
// Rounds to `places` decimals.
inline void RoundDecimalPlaces(TFloatDecimal& decimal, Integer places)
{
    if (!decimal.IsZero())
        RoundDecimalDigits(decimal, decimal.Exponent + places);
}

// "NAN", "INF" or "-INF".
String SpecialFloatText(const TFloatDecimal& decimal);

// The float formats over a decimal. The digits are first rounded to
// `significant` digits; `precision` is the format's precision: the number of
// digits shown by ffGeneral and ffExponent (at most `significant` of them),
// the longest integer part the fixed formats show without an exponent.
String DecimalToText(TFloatDecimal decimal, TFloatFormat format, Integer significant,
                     Integer precision, Integer digits, const TFormatSettings& settings);

// Picture formatting over a decimal rounded to `significant` digits first; an
// empty positive section gives the general format with that many digits.
String FormatDecimal(const String& format, const TFloatDecimal& decimal, Integer significant,
                     const TFormatSettings& settings);
