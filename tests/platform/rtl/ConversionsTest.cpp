/*
 * Checks the conversions between text and integers, floating values and currency amounts, and the
 * formatting by picture. Most tests walk a table of inputs with the result expected. Where a table
 * can't reach far enough, random values from a fixed seed are held to an independent reference,
 * such as strtod, snprintf or exact integer division, or are written and read back.
 * ConversionErrorOf turns a raised EConvertError into its message for comparison. Separators come
 * from the shared FormatSettings, so a test that changes them holds a TFormatSettingsGuard or
 * passes settings of its own.
 */
#include "platform/rtl/Conversions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <utility>
#include <random>
#include <string>
#include <vector>
#include <limits>

namespace {

constexpr Extended ConversionInf = std::numeric_limits<Extended>::infinity();
constexpr Extended ConversionNaN = std::numeric_limits<Extended>::quiet_NaN();

// What digits means depends on the format: decimals for fixed, number and currency, but the least
// number of exponent digits for general and exponent. So 12345.6 in general format with precision
// 4 is 1.235E4 with digits 0 and 1.235E004 with digits 3.
struct FloatTextCase {
    Extended value;
    TFloatFormat format;
    Integer precision;
    Integer digits;
    const char* expected;
};

// A picture holds up to three sections split by semicolons, for positive, negative and zero
// values.
struct FloatPictureCase {
    const char* picture;
    Extended value;
    const char* expected;
};

// Serves both the 32-bit and the 64-bit tables. The value counts only where valid is true.
struct IntegerTextCase {
    const char* text;
    bool valid;
    Int64 value;
};

// Returns the message of the EConvertError that run raises. A run that raises nothing gives a text
// of its own, so the comparison fails and shows it; any other exception passes through to the test
// framework.
template <typename TRun> String ConversionErrorOf(TRun run)
{
    try {
        run();
    } catch (const EConvertError& e) {
        return e.GetMessage();
    }
    return "no exception";
}

} // namespace

// Integers --------------------------------------------------------------------------

TEST(IntegerConversionTest, IntToStrAndIntToHex)
{
    EXPECT_EQ(IntToStr(0), "0");
    // Written as a difference because 2147483648 does not fit an int, so its negation would not be
    // an int either.
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToStr(Word(65535)), "65535");
    // The second argument is a least width, not a limit: 255 is filled up to 00FF, while 0xABCDE
    // keeps its five digits. A negative number shows its two's complement at the width of its
    // type, eight digits for 32 bits and sixteen for 64.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0xABCDE, 2), "ABCDE");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(Int64(-2), 1), "FFFFFFFFFFFFFFFE");
}

TEST(IntegerConversionTest, TryStrToIntReadsDecimalAndHex)
{
    // Hex text may fill all 32 bits and is then read as a signed number, so $FFFFFFFF is -1, while
    // decimal 2147483648 is refused. Blanks are skipped in front but not behind, and a sign or
    // prefix without digits is no number.
    const IntegerTextCase cases[] = {
        {"123", true, 123},
        {"  -45", true, -45},
        {"+7", true, 7},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"0X1F", true, 31},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"12 ", false, 0},
        {"1 2", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"$G", false, 0},
        {"--1", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        Integer value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        // The fallback is taken for exactly the texts that the Try form refuses.
        EXPECT_EQ(StrToIntDef(c.text, -99), c.valid ? c.value : -99) << c.text;
    }
}

TEST(IntegerConversionTest, StrToInt64CoversTheWholeRange)
{
    // The same rules at 64 bits: 2^32 is now an ordinary value, sixteen hex F digits read as -1,
    // and one step past either limit is refused.
    const IntegerTextCase cases[] = {
        {"9223372036854775807", true, std::numeric_limits<Int64>::max()},
        {"-9223372036854775808", true, std::numeric_limits<Int64>::min()},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"4294967296", true, 4294967296LL},
        {"9223372036854775808", false, 0},
        {"$10000000000000000", false, 0},
    };
    for (const auto& c : cases) {
        Int64 value = 0;
        EXPECT_EQ(TryStrToInt64(c.text, value), c.valid) << c.text;
        EXPECT_EQ(StrToInt64Def(c.text, 5), c.valid ? c.value : 5) << c.text;
    }
}

TEST(IntegerConversionTest, InvalidTextRaisesWithTheText)
{
    // The message quotes the text as it was given, even when that is empty.
    EXPECT_EQ(ConversionErrorOf([] { StrToInt("12a"); }), "'12a' is not a valid integer value");
    EXPECT_EQ(ConversionErrorOf([] { StrToInt64(""); }), "'' is not a valid integer value");
}

// Text to floating values -----------------------------------------------------------

TEST(FloatParseTest, AcceptsTheNumberSyntaxOnly)
{
    // Unlike the integers, a floating text may have blanks at both ends, though a tab is refused.
    // Too large a number is refused but too small a one becomes 0, and a thousands separator is
    // never read, so "1,234" is no number. The texts INF and NAN, which the formatting side
    // writes, are not read back.
    struct Case {
        const char* text;
        bool valid;
        double value;
    } const cases[] = {
        {"1.5", true, 1.5},
        {"  -0.050  ", true, -0.05},
        {"+.5", true, 0.5},
        {"5.", true, 5},
        {"1E3", true, 1000},
        {"2.5e-3", true, 0.0025},
        {"-1e+2", true, -100},
        {"0", true, 0},
        {"1e400", false, 0},
        {"1e-99999", true, 0},
        {"000000000000000000000000000000000000000000012", true, 12},
        {"", false, 0},
        {"   ", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1,234", false, 0},
        {"1.2.3", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {"1e99999", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {"INF", false, 0},
        {"NAN", false, 0},
        {"1 2", false, 0},
        {"1\t", false, 0},
        {"\xEF\xBC\x91", false, 0},
    };
    for (const auto& c : cases) {
        Extended value = 42;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(StrToFloatDef(c.text, -7), c.valid ? c.value : -7) << c.text;
    }
}

// Every entry point reads the text as the C library's strtod does: rounded
// once to the nearest double, refused only where that is infinite. Through
// an Extended the text was rounded twice, landing a unit away, and the
// Extended forms took what lay past the doubles.
TEST(FloatParseTest, EveryEntryPointReadsTheNearestDouble)
{
    constexpr double max = std::numeric_limits<double>::max();
    // The smallest double above zero. Texts from just over half of it upwards round to it, and
    // those just under half round to 0.
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    // Exactly 1 + 2^-53, midway between 1 and the next double. The tie goes to the even neighbour,
    // 1.0; a single digit 1 more than 700 places further on tips it upwards, so a reader that
    // drops late digits would fail.
    const String longHalf = "1.00000000000000011102230246251565404236316680908203125";
    struct Case {
        String text;
        bool valid;
        double value;
    } const cases[] = {
        {"0.1", true, 0.1},
        {"1.79769313486231571E308", true, max}, // FloatToStrF's 18 digits of it
        {"-1.79769313486231571E308", true, -max},
        {"1.7976931348623158e308", true, max},
        {"1.7976931348623158079372897140530e308", true, max}, // just below the halfway point
        {"1.79769313486231580793728971405304e308", false, 0}, // just above it
        {"1.8e308", false, 0},
        {"1e309", false, 0},
        {"-1e309", false, 0},
        {"1e400", false, 0},
        {"4.9406564584124654e-324", true, tiny},
        {"2.4703282292062328e-324", true, tiny},
        {"2.47032822920623272e-324", true, 0},
        {"1e-400", true, 0},
        // Rounded twice these land a unit away from the nearest double.
        {"8.18639799646165E78", true, 8.18639799646165E78},
        {"2.21012492399218E-264", true, 2.21012492399218E-264},
        {"1.1757826798811469E240", true, 1.1757826798811469E240},
        {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
        // Digits far past the precision still decide the rounding.
        {"0." + String(100, '3'), true, 1.0 / 3},
        {longHalf, true, 1.0}, // halfway: to the even one
        {longHalf + String(700, '0') + "1", true, 1.0000000000000002},
    };
    for (const auto& c : cases) {
        // The variables start at 7 so that a refusal can be told from a value that was read.
        Double number = 7;
        EXPECT_EQ(TryStrToFloat(c.text, number), c.valid) << c.text;
        Extended extended = 7;
        EXPECT_EQ(TryStrToFloat(c.text, extended), c.valid) << c.text;
        EXPECT_EQ(StrToFloatDef(c.text, 7), c.valid ? c.value : 7) << c.text;
        // TextToFloat reads only a limited number of characters, so a longer text would be cut and
        // could give another value.
        if (c.text.size() <= MaxFloatTextLength) {
            Extended edited = 7;
            EXPECT_EQ(TextToFloat(c.text, edited), c.valid) << c.text;
            // On refusal the variable must still hold the 7 it started with.
            EXPECT_EQ(edited, c.valid ? c.value : 7) << c.text;
        }
        // Refused texts must also raise, with the text quoted; the value checks below would have
        // nothing to compare.
        if (!c.valid) {
            EXPECT_EQ(ConversionErrorOf([&] { StrToFloat(c.text); }),
                      "'" + c.text + "' is not a valid floating point value");
            continue;
        }
        EXPECT_EQ(number, c.value) << c.text;
        EXPECT_EQ(extended, c.value) << c.text;
        EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
    }
    // Since -0 equals 0, only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(StrToFloat("-0")));
}

// Many texts of 15 and 17 significant digits against strtod, bit for bit.
TEST(FloatParseTest, ReadsAsStrtodDoes)
{
    // A "C" locale of its own for strtod_l, so that the reference expects a decimal point whatever
    // locale the process has set.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    ASSERT_NE(c, locale_t{});
    // A fixed seed gives the same texts on each run, so a difference can be reproduced.
    std::mt19937_64 random(79);
    Integer differing = 0;
    for (const auto& [digits, count] : {std::pair{15, 100000}, std::pair{17, 200000}}) {
        for (Integer i = 0; i < count; ++i) {
            // The first digit is 1 to 9, which makes every digit after it significant.
            String text = std::to_string(1 + random() % 9) + ".";
            for (Integer k = 1; k < digits; ++k)
                text += static_cast<char>('0' + random() % 10);
            // Exponents run from -308 to 308. The cast to a signed type comes before the
            // subtraction, since an unsigned remainder below 308 would wrap round. At the upper
            // end some texts, such as 9.5E308, lie beyond the doubles.
            text += "E" + std::to_string(static_cast<Integer>(random() % 617) - 308);
            const double expected = strtod_l(text.c_str(), nullptr, c);
            Double value = 0;
            const bool valid = TryStrToFloat(text, value);
            // strtod answers with infinity where the reader must refuse, so the two disagree if
            // only one of them accepts the text or if both do and the values differ.
            if (valid != std::isfinite(expected) || (valid && value != expected)) {
                // Every difference is counted but only the first five are reported, which keeps a
                // broad failure readable.
                if (++differing <= 5)
                    ADD_FAILURE() << text << " read as " << static_cast<double>(value);
            }
        }
    }
    freelocale(c);
    EXPECT_EQ(differing, 0);
}

TEST(FloatParseTest, DoubleOverloadRefusesWhatDoesNotFit)
{
    Double value = 0;
    EXPECT_TRUE(TryStrToFloat("1e308", value));
    EXPECT_FALSE(TryStrToFloat("1e309", value));
}

// StrToFloat raises where the Double TryStrToFloat refuses: its callers keep
// the value in doubles, and "1e309" was stored as infinity.
TEST(FloatParseTest, StrToFloatRaisesBeyondTheDoubles)
{
    // Both entry points must agree: the Try form returns false and StrToFloat raises, naming the
    // text.
    for (const String text : {"1e309", "-1e309", "1.8e308", "1e400"}) {
        Double value = 0;
        EXPECT_FALSE(TryStrToFloat(text, value)) << text;
        try {
            StrToFloat(text);
            ADD_FAILURE() << text << " was taken";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.GetMessage(), "'" + text + "' is not a valid floating point value");
        }
    }
    // The largest double itself is still accepted; the limit lies just past it.
    EXPECT_EQ(StrToFloat("-1.7976931348623157e308"), -1.7976931348623157e308);
}

TEST(FloatParseTest, InvalidTextRaisesWithTheText)
{
    EXPECT_EQ(ConversionErrorOf([] { StrToFloat("abc"); }),
              "'abc' is not a valid floating point value");
}

TEST(FloatParseTest, TextToFloatReadsTheFirst63Characters)
{
    Extended value = 0;
    // A 1 and 62 zeros fill the 63 characters exactly, so the x after them is never looked at and
    // the value is 1e62. TryStrToFloat reads the whole text and refuses it because of the x.
    const String padded = "1" + String(62, '0'); // 63 characters
    ASSERT_TRUE(TextToFloat(padded + "x", value));
    EXPECT_EQ(value, 1e62);
    EXPECT_FALSE(TryStrToFloat(padded + "x", value));
    EXPECT_TRUE(TextToFloat("  2.5", value));
    EXPECT_EQ(value, 2.5L);
}

// Floating values to text -----------------------------------------------------------

TEST(FloatToStrTest, GeneralWithFifteenDigits)
{
    // Plain notation holds from 0.0001 up to fifteen whole digits; 1e15 and 0.00001 switch to an
    // exponent, written without a plus sign or padding. 0.1 as a double and as an Extended differ
    // only beyond the fifteenth digit, so both show as 0.1. Negative zero loses its sign.
    const struct {
        Extended value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {-1, "-1"},
        {100, "100"},
        {0.1, "0.1"},
        {0.1L, "0.1"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {123.456, "123.456"},
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {-1.5e20L, "-1.5E20"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {1.25e-300L, "1.25E-300"},
        {1e4000L, "1E4000"},
        {ConversionNaN, "NAN"},
        {ConversionInf, "INF"},
        {-ConversionInf, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << static_cast<double>(c.value);
}

// A double's value written with all 18 digits an Extended shows: the same
// digits and exponent the C library writes for it as a long double, ties
// (2^-28 ends in ...0625 at the 20th digit) and subnormals included.
TEST(FloatToStrTest, DoublesShowTheDigitsOfTheirLongDouble)
{
    // Settings of its own with a decimal point, so the shared ones neither matter nor change.
    TFormatSettings settings;
    settings.DecimalSeparator = '.';
    // Reduces both spellings to bare digits and a number: the sign and the point are dropped, and
    // stoi reads "+05" and "5" alike, so the C library's padded exponent does not count as a
    // difference.
    const auto split = [](std::string text, std::string& digits, int& exponent) {
        const auto e = text.find_first_of("eE");
        exponent = std::stoi(text.substr(e + 1));
        digits.clear();
        for (char c : text.substr(0, e))
            if (c >= '0' && c <= '9')
                digits += c;
    };
    // Chosen values first: both ends of the range, a subnormal, and numbers whose digits run close
    // to a carry.
    std::vector<double> values = {0.1,     1.0 / 3,  2.5e-5,   123456789012345678.0,
                                  1e300,   -1e-300,  4.9e-324, std::numeric_limits<double>::max(),
                                  2.2e-308, 0.5,     -0.125,   9.999999999999999e22};
    // Powers of two from 0.5 down to 2^-1074, the smallest subnormal, have long exact decimal
    // expansions in which ties occur.
    for (int k = 1; k <= 1074; ++k)
        values.push_back(std::ldexp(1.0, -k));
    // From 3 up to 3 * 2^1022, which is still below the largest double.
    for (int k = 1; k <= 1023; ++k)
        values.push_back(std::ldexp(3.0, k - 1));
    std::mt19937_64 random(49);
    while (values.size() < 200000) {
        // Random bit patterns spread the values over all exponents, where random decimal numbers
        // would crowd into a few. Patterns for infinity, NaN and zero are left out.
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && v != 0)
            values.push_back(v);
    }
    for (double v : values) {
        char reference[64];
        // One digit before the point and 17 behind it make the 18 digits asked of FloatToStrF
        // below.
        std::snprintf(reference, sizeof reference, "%.17Le", static_cast<long double>(v));
        std::string expectedDigits, digits;
        int expectedExponent = 0, exponent = 0;
        split(reference, expectedDigits, expectedExponent);
        split(FloatToStrF(v, ffExponent, 18, 0, settings), digits, exponent);
        // Assertions, so the first wrong value ends the test instead of flooding the log with up
        // to 200000 failures.
        ASSERT_EQ(digits, expectedDigits) << reference;
        ASSERT_EQ(exponent, expectedExponent) << reference;
    }
}

TEST(FloatToStrTest, FloatToStrFFormats)
{
    // In number and fixed format a whole part longer than the precision switches to an exponent:
    // 1234567 with precision 6 is 1.23457E6, with 7 it is 1,234,567. A value that rounds to zero
    // loses its minus sign, as -0.00001 does. Halves go away from zero, 2.5 to 3 and -2.5 to -3. A
    // request for 40 decimals is cut to 18.
    const FloatTextCase cases[] = {
        // Number format as the station's boxes use it.
        {-15, ffNumber, 6, 4, "-15.0000"},
        {1.5, ffNumber, 6, 4, "1.5000"},
        {0, ffNumber, 6, 4, "0.0000"},
        {-0.00001L, ffNumber, 6, 4, "0.0000"},
        {1234.567, ffNumber, 6, 3, "1,234.567"},
        {-0.05, ffNumber, 7, 4, "-0.0500"},
        {1000, ffNumber, 6, 0, "1,000"},
        {999999.6, ffNumber, 6, 0, "1,000,000"},
        {1234567, ffNumber, 7, 0, "1,234,567"},
        {1234567, ffNumber, 6, 0, "1.23457E6"},
        // Fixed: the precision only limits the integer part.
        {1234.5678, ffFixed, 6, 4, "1234.5678"},
        {0.15, ffFixed, 6, 1, "0.2"},
        {1.23456789012345678L, ffFixed, 18, 17, "1.23456789012345678"},
        {2.5, ffFixed, 15, 0, "3"},
        {-2.5, ffFixed, 15, 0, "-3"},
        {0.125, ffFixed, 15, 2, "0.13"},
        {1e-10, ffFixed, 15, 2, "0.00"},
        {123456789, ffFixed, 15, 40, "123456789.000000000000000000"},
        // General.
        {1234.5, ffGeneral, 4, 0, "1235"},
        {12345.6, ffGeneral, 4, 0, "1.235E4"},
        {12345.6, ffGeneral, 4, 3, "1.235E004"},
        {1.23456789012345678L, ffGeneral, 18, 0, "1.23456789012345678"},
        {1.5, ffGeneral, 40, 0, "1.5"},
        // Exponent: exactly `precision` digits, the sign always.
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {-0.00012, ffExponent, 3, 0, "-1.20E-4"},
        {0, ffExponent, 3, 1, "0.00E+0"},
        {9.99, ffExponent, 2, 1, "1.0E+1"},
        // Currency with the default locale: symbol first, "$-1" for negatives.
        {1234.5, ffCurrency, 15, 2,
         "\xEF\xBF\xA5"
         "1,234.50"},
        {-1234.5, ffCurrency, 15, 2, "\xEF\xBF\xA5-1,234.50"},
        // Specials in every format.
        {ConversionNaN, ffFixed, 15, 2, "NAN"},
        {-ConversionInf, ffNumber, 15, 2, "-INF"},
        {ConversionInf, ffExponent, 15, 2, "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected)
            << static_cast<double>(c.value) << " format " << int(c.format) << " precision "
            << c.precision << " digits " << c.digits;
}

TEST(FloatToStrTest, CurrencyLayoutsFollowTheSettings)
{
    // Local settings go in as an argument, so no guard is needed.
    TFormatSettings settings;
    settings.CurrencyString = "$";
    // The format bytes are codes for the order of symbol, sign, blank and brackets. Positive and
    // negative values use separate codes, so a row pairs two layouts that need not resemble each
    // other: 0 puts the symbol in front, while 12 puts the minus between a symbol with a blank and
    // the number.
    const struct {
        Byte format;
        Byte negFormat;
        const char* positive;
        const char* negative;
    } cases[] = {
        {0, 0, "$1.50", "($1.50)"},    {1, 5, "1.50$", "-1.50$"},   {2, 9, "$ 1.50", "-$ 1.50"},
        {3, 15, "1.50 $", "(1.50 $)"}, {0, 12, "$1.50", "$ -1.50"}, {0, 13, "$1.50", "1.50- $"},
    };
    for (const auto& c : cases) {
        settings.CurrencyFormat = c.format;
        settings.NegCurrFormat = c.negFormat;
        EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, settings), c.positive) << int(c.format);
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, settings), c.negative) << int(c.negFormat);
    }
}

TEST(FloatToStrTest, LocaleSwitchChangesSeparators)
{
    // Saves the shared settings and puts them back at the end of the scope, whichever way the test
    // ends.
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = ' ';
    EXPECT_EQ(FloatToStr(-1.5), "-1,5");
    EXPECT_EQ(FloatToStrF(1234.567, ffNumber, 7, 2), "1 234,57");
    // In a picture the comma and point are fixed signs for grouping and decimals; only the output
    // takes the separators from the settings.
    EXPECT_EQ(FormatFloat("#,##0.###", 1234.5), "1 234,5");
    EXPECT_EQ(StrToFloat("2,5"), 2.5L);
    Extended value = 0;
    // Reading follows the settings too: with a decimal comma set, the point is no longer part of a
    // number.
    EXPECT_FALSE(TryStrToFloat("2.5", value));
}

TEST(FloatToStrTest, SettingsPutBackAfterGuard)
{
    {
        // The inner scope ends the guard before the check, so the text below shows whether the
        // point came back.
        TFormatSettingsGuard guard;
        FormatSettings().DecimalSeparator = ',';
    }
    EXPECT_EQ(FloatToStr(0.5), "0.5");
}

// Picture formatting ----------------------------------------------------------------

TEST(FormatFloatTest, Pictures)
{
    // Rounding works on decimal digits: the double nearest to 1.005 lies slightly below it, yet
    // "0.00" gives 1.01. The section for zero is chosen after rounding, so 0.01 under "0.0;;'nil'"
    // is nil, and -0.001 under a bracketed negative section is a plain 0.00. A 0 forces a digit
    // and a # shows one only if needed, which makes 0.5 under "#.#" come out as .5 and 0 as
    // nothing at all.
    const FloatPictureCase cases[] = {
        // Halves round away from zero on the decimal digits.
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.0", 0.15, "0.2"},
        {"0.00", 1.005, "1.01"},
        {"0.0", 1.005, "1.0"},
        // No negative zero.
        {"0", -0.4, "0"},
        {"0.00", -0.0L, "0.00"},
        {"#,##0.00;(#,##0.00)", -0.001, "0.00"},
        // Axis and series formats.
        {"#,##0.###", 1234.5, "1,234.5"},
        {"#,##0.###", 1234567.891, "1,234,567.891"},
        {"#,##0.###", -1234.5678, "-1,234.568"},
        {"#,##0.###", 0.0004, "0"},
        {"#,##0.###", 1e15L, "1,000,000,000,000,000"},
        {"##0.## %", 12.345, "12.35 %"},
        {"##0.## %", 100, "100 %"},
        {"0.0", 3, "3.0"},
        {"0.#", 3, "3"},
        {"#.#", 0.5, ".5"},
        {"#.#", 0, ""},
        {"000.00", 1.5, "001.50"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        // Scientific.
        {"00e-0", 12345, "12e3"},
        {"00e-0", 0.00123, "12e-4"},
        {"#.0 \"x10\" E+0", 12345, "1.2 x10 E+4"},
        {"0.000E+00", 1e300L, "1.000E+300"},
        {"0.000E+00", -1.23456e-300L, "-1.235E-300"},
        {"0.0E+0", 9.96, "1.0E+1"},
        {"0.0E-0", 0, "0.0E0"},
        // Sections: positive;negative;zero, empty ones fall back.
        {"pos;neg;zero", 1, "pos"},
        {"pos;neg;zero", -1, "neg"},
        {"pos;neg;zero", 0, "zero"},
        {"0.0;;'nil'", -1, "-1.0"},
        {"0.0;;'nil'", 0.01, "nil"},
        {";0", -1.5, "-1.5"},
        {"", 1234.5, "1234.5"},
        {"", 1e15L, "1E15"},
        {"0;-0;0;ignored", -3, "-3"},
        // Quoted text and literals.
        {"'#'0\"%\"", 5, "#5%"},
        {"0 mm", 12.4, "12 mm"},
        {"\"unterminated", 5, "unterminated"},
        {".00", 12.5, "12.50"},
        // Huge and tiny magnitudes.
        {"0", 1e20L, "100000000000000000000"},
        {"0", 123456789012345678.0L, "123456789012346000"},
        {"0.00", 1e-300L, "0.00"},
        // Specials.
        {"0.00", ConversionNaN, "NAN"},
        {"0.00", -ConversionInf, "-INF"},
    };
    // More digits before the point than the picture has places are still written, as .00 shows
    // with 12.50. In scientific pictures the places before the point set the exponent: 12345 under
    // "00e-0" is 12e3. A percent sign is plain text and does not multiply. Only fifteen digits
    // count, so 123456789012345678 ends in zeros.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected)
            << "picture " << c.picture << " value " << static_cast<double>(c.value);
}

// Currency ------------------------------------------------------------------------

TEST(CurrencyConversionTest, CurrencyTexts)
{
    // A Currency holds a whole count of ten-thousandths, so the raw value 12345 is 1.2345.
    EXPECT_EQ(CurrToStr(Currency::FromRaw(12345)), "1.2345");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-30000)), "-3");
    // Nineteen digits are more than a double can hold; the text must come from the integer itself.
    EXPECT_EQ(CurrToStr(Currency::FromRaw(std::numeric_limits<Int64>::max())),
              "922337203685477.5807");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345678), ffCurrency, 2), "\xEF\xBF\xA5-1,234.57");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(25000), ffFixed, 0), "3");
    EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(30000)), "3.00");
    // The smallest value has no positive counterpart in 64 bits, so simply dropping its sign
    // before formatting would overflow.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromRaw(std::numeric_limits<Int64>::min())),
              "-922,337,203,685,477.58");
}

TEST(CurrencyConversionTest, StrToCurrRoundsToFourDecimals)
{
    // 1.23456 is 12345.6 ten-thousandths, which rounds to 12346.
    EXPECT_EQ(StrToCurr("1.23456").Value, 12346);
    EXPECT_EQ(StrToCurr(" -2 ").Value, -20000);
    Currency value;
    EXPECT_FALSE(TryStrToCurr("1e20", value));
    EXPECT_EQ(StrToCurrDef("x", Currency::FromRaw(7)).Value, 7);
    // A proper number that is too large for a Currency raises the same message as text that is no
    // number.
    EXPECT_EQ(ConversionErrorOf([] { StrToCurr("1e20"); }),
              "'1e20' is not a valid floating point value");
}

namespace {

// The exact rounding of a text "[-]<whole>.<decimals>" (up to 8 decimals) to
// ten-thousandths, halves to even, by integer division: the reference the
// reader is held to.
bool ExactTenThousandths(const std::string& text, Int64& value)
{
    const bool negative = text[0] == '-';
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
    std::string decimals = text.substr(point + 1);
    // Filled up with zeros to eight decimals, the digits read as one whole number are the amount
    // times 10^8.
    decimals.resize(8, '0');
    // Fifteen whole digits and eight decimals make 23 digits, too many for 64 bits.
    __int128 scaled = 0; // the amount times 10^8
    for (const char c : whole + decimals)
        scaled = scaled * 10 + (c - '0');
    // Dividing by 10^4 leaves ten-thousandths, and the rest decides the rounding. 0.00015 is 15000
    // here: quotient 1, rest 5000, a tie on an odd number, so it becomes 2.
    __int128 quotient = scaled / 10000;
    const __int128 rest = scaled % 10000;
    if (rest > 5000 || (rest == 5000 && quotient % 2 != 0))
        ++quotient;
    // The sign comes last, so that negative amounts round just like positive ones.
    if (negative)
        quotient = -quotient;
    // Compared while still 128 bits wide, since narrowing first would hide an overflow.
    if (quotient < std::numeric_limits<Int64>::min() || quotient > std::numeric_limits<Int64>::max())
        return false;
    value = static_cast<Int64>(quotient);
    return true;
}

} // namespace

// The decimal digits go straight to the count of ten-thousandths, rounded
// once, halves to even. Through a binary fraction ".38875" gave 0.3887 and
// "647794933352181.1597" a unit more.
TEST(CurrencyConversionTest, StrToCurrRoundsTheDecimalDigitsOnce)
{
    // .38875 is 3887.5 ten-thousandths and goes up to the even 3888, while .07925 is 792.5 and
    // goes down to 792. The range is checked after rounding: 922337203685477.58075 starts below
    // the limit but its tie rounds up past the largest value, so it is refused.
    struct Case {
        const char* name;
        const char* text;
        bool valid;
        Int64 value;
    } const cases[] = {
        {"half up to even", ".38875", true, 3888},
        {"half down to even", ".07925", true, 792},
        {"half of an odd unit", "0.00015", true, 2},
        {"half of zero", "-0.00005", true, 0},
        {"just past half", "0.0000500000000000000000000001", true, 1},
        {"fifteen whole digits", "647794933352181.1597", true, 6477949333521811597},
        {"exponent", "1.5e-4", true, 2},
        {"exponent into the whole", "12.3456789e3", true, 123456789},
        {"largest", "922337203685477.5807", true, std::numeric_limits<Int64>::max()},
        {"smallest", "-922337203685477.5808", true, std::numeric_limits<Int64>::min()},
        {"rounds past the largest", "922337203685477.58075", false, 0},
        {"past the range", "922337203685477.5808", false, 0},
        {"far past", "1e20", false, 0},
        {"tiny", "1e-300", true, 0},
        {"blanks", "  -2 ", true, -20000},
        {"hex", "$10", false, 0},
    };
    for (const auto& c : cases) {
        Currency value = Currency::FromRaw(-7);
        EXPECT_EQ(TryStrToCurr(c.text, value), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(value.Value, c.value) << c.name;
        }
    }

    // Amounts of up to 15 whole digits and 4 to 8 decimals, fives often last.
    std::mt19937_64 random(86);
    for (Integer i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        // The remainder keeps the whole part at 922337203685476 or less, so even after rounding
        // each amount fits and both asserts below may demand success.
        text += std::to_string(random() % 922337203685477ULL) + ".";
        const Integer decimals = 4 + static_cast<Integer>(random() % 5);
        for (Integer d = 0; d < decimals; ++d)
            text += static_cast<char>('0' + random() % 10);
        // About half of the texts end in 5. With five decimals that is an exact tie, which free
        // random digits would give far less often.
        if (random() % 2)
            text.back() = '5';
        Int64 expected = 0;
        ASSERT_TRUE(ExactTenThousandths(text, expected)) << text;
        Currency value;
        ASSERT_TRUE(TryStrToCurr(text, value)) << text;
        ASSERT_EQ(value.Value, expected) << text;
    }
}

// A float, currency or NUMERIC value's text: decimal only, "$10" and "0x10"
// are no numbers here, and a whole number within 64 bits keeps every digit.
TEST(FloatParseTest, DecimalNumberKeepsWholeNumbersExactly)
{
    // 9007199254740993 is 2^53 + 1, which no double can hold: Value becomes ...992 while Whole
    // keeps the 3. The text decides what is whole, not its spelling, so 1.5e3 counts as 1500. 2^63
    // and 1e19 have no fraction but do not fit 64 bits, and so they come with IsWhole false and
    // only Value to go by.
    struct Case {
        const char* text;
        bool valid;
        bool isWhole;
        Int64 whole;
        double value;
    } const cases[] = {
        {"9007199254740993", true, true, 9007199254740993, 9007199254740992.0},
        {"-9223372036854775808", true, true, std::numeric_limits<Int64>::min(), -0x1p63},
        {"9223372036854775807", true, true, std::numeric_limits<Int64>::max(), 0x1p63},
        {"9223372036854775808", true, false, 0, 0x1p63},
        {"1.5e3", true, true, 1500, 1500},
        {"  12.000 ", true, true, 12, 12},
        {"0", true, true, 0, 0},
        {"2.5", true, false, 0, 2.5},
        {"1e19", true, false, 0, 1e19},
        {"$10", false, false, 0, 0},
        {"-$10", false, false, 0, 0},
        {"0x10", false, false, 0, 0},
        {"$FFFFFFFF", false, false, 0, 0},
        {"1e400", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        TDecimalNumber number;
        EXPECT_EQ(TryStrToDecimalNumber(c.text, number), c.valid) << c.text;
        if (!c.valid)
            continue;
        EXPECT_EQ(number.IsWhole, c.isWhole) << c.text;
        EXPECT_EQ(number.Value, c.value) << c.text;
        // Whole has a meaning only where IsWhole is set.
        if (c.isWhole) {
            EXPECT_EQ(number.Whole, c.whole) << c.text;
        }
    }
}

// The shortest digits that read back as the same double, as other programs
// print a double (the sqlite3 shell's 0.30000000000000004).
TEST(FloatToStrTest, ShortestTextReadsBackTheSameDouble)
{
    // The number of digits varies with the value: 0.1 + 0.2 needs seventeen to be told from 0.3,
    // while the smallest subnormal is already unique as 5E-324. Exponent notation is spelled as
    // FloatToStr does it, with a capital E and no plus sign.
    struct Case {
        double value;
        const char* expected;
    } const cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0000000000000002, "1.0000000000000002"},
        {123456789.12345678, "123456789.12345678"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E308"},
        {-std::numeric_limits<double>::denorm_min(), "-5E-324"},
        {1e-5, "1E-5"},
        {1e21, "1E21"},
        {100, "100"},
        {-0.5, "-0.5"},
        {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToShortestStr(c.value), c.expected) << c.expected;
    // A copy, so the decimal comma stays out of the shared settings that the round trip below
    // reads with.
    TFormatSettings comma = FormatSettings();
    comma.DecimalSeparator = ',';
    EXPECT_EQ(FloatToShortestStr(2.5e-7, comma), "2,5E-7");

    std::mt19937_64 random(86);
    for (Integer i = 0; i < 100000; ++i) {
        double value = 0;
        // Random bits copied into a double reach every exponent, subnormals included. memcpy is
        // the defined way to do this, as a pointer cast would break the aliasing rules.
        const UInt64 bits = random();
        std::memcpy(&value, &bits, sizeof value);
        // Infinity and NaN are skipped because their texts are not read back as numbers.
        if (!std::isfinite(value))
            continue;
        Double back = 0;
        // Reading back must give the same double; that the text is also the shortest one is
        // checked only by the table above.
        ASSERT_TRUE(TryStrToFloat(FloatToShortestStr(value), back)) << value;
        ASSERT_EQ(back, value) << FloatToShortestStr(value);
    }
}
