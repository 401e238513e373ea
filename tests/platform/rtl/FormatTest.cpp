/*
 * Checks Format by pairing a deferred call with the exact text it must give. The table of good
 * specifiers compares each call's result directly, while the table of bad ones passes its calls
 * through a helper that turns the conversion error into its message, so both come down to
 * comparing strings. Separate tests cover pointers and the choice between the global settings and
 * settings passed in. The calls without explicit settings read the global ones, so a test that
 * changes those could alter the texts the other tests expect.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One table row. The call is stored rather than its result, so a Format that raises does so while
// its own row is being checked, not while the table is being built.
struct FormatSpecCase {
    const char* name;
    std::function<String()> run;
    const char* expected;
};

// Drops the formatted text and hands back only the error message. The fallback text equals none of
// the expected messages, so a call that fails to raise shows up as a mismatch. Exceptions of other
// types are not caught here and fail the test.
String FormatErrorOf(const std::function<String()>& run)
{
    try {
        run();
    } catch (const EConvertError& e) {
        return e.GetMessage();
    }
    return "no exception";
}

} // namespace

TEST(FormatTest, SpecifiersGiveTheirTexts)
{
    // Raw units are ten-thousandths, so all four decimals are exact and "%.4f" shows each of them.
    const Currency price = Currency::FromRaw(12345678); // 1,234.5678
    // Precision means something different per type: digits without the sign for d and x (-7 with
    // .4 is "-0007"), characters for s, decimals for f, and significant digits for g and e
    // (-0.00123456 with .3 is "-1.23E-003"). The double nearest 1.005 lies slightly below it, yet
    // "1.01" is expected, so rounding cannot simply follow the exact binary value.
    const FormatSpecCase cases[] = {
        {"plain",
         [] {
             return Format("%d items of %s", {3, "bolts"});
         },
         "3 items of bolts"},
        {"percent", [] { return Format("100%%", {}); }, "100%"},
        {"negative d", [] { return Format("%d", {-42}); }, "-42"},
        {"int64 d", [] { return Format("%d", {Int64(-9000000000)}); }, "-9000000000"},
        {"d precision pads zeros after sign", [] { return Format("%.4d", {-7}); }, "-0007"},
        {"u of negative Integer", [] { return Format("%u", {-1}); }, "4294967295"},
        {"x", [] { return Format("%x", {255}); }, "FF"},
        {"x negative Integer is 32 bits", [] { return Format("%x", {-1}); }, "FFFFFFFF"},
        {"x precision", [] { return Format("%.4x", {26}); }, "001A"},
        {"width right-aligns", [] { return Format("[%5d]", {42}); }, "[   42]"},
        {"minus left-aligns", [] { return Format("[%-5d]", {42}); }, "[42   ]"},
        {"width smaller than text", [] { return Format("[%1d]", {123}); }, "[123]"},
        {"star width and precision",
         [] {
             // Stars take their arguments first, in the order width, precision, value: 3.14159
             // becomes "3.142", five characters, and three spaces fill the width of 8.
             return Format("[%*.*f]", {8, 3, 3.14159});
         },
         "[   3.142]"},
        {"negative star width left-aligns",
         [] {
             return Format("[%*d]", {-4, 7});
         },
         "[7   ]"},
        {"index reorders",
         [] {
             // An explicit index also moves the position for what follows: after "%0:s" the plain
             // "%s" takes argument 1, which gives the second "b".
             return Format("%1:s %0:s %s", {"a", "b"});
         },
         "b a b"},
        {"s precision cuts", [] { return Format("%.3s", {"abcdef"}); }, "abc"},
        {"s precision keeps UTF-8 whole",
         [] { return Format("%.2s|", {"\xE6\xB5\x8B\xE9\x87\x8F\xE5\x80\xBC"}); },
         "\xE6\xB5\x8B\xE9\x87\x8F|"},
        {"width counts characters", [] { return Format("%3s|", {"\xE5\x80\xBC"}); },
         "  \xE5\x80\xBC|"},
        {"char as s", [] { return Format("<%s>", {'x'}); }, "<x>"},
        {"f default 2 decimals", [] { return Format("%f", {1.005}); }, "1.01"},
        {"f rounds half away", [] { return Format("%.0f", {-2.5}); }, "-3"},
        {"f precision", [] { return Format("%.4f", {-1.5}); }, "-1.5000"},
        {"f of a tiny negative", [] { return Format("%.2f", {-0.001}); }, "0.00"},
        {"g", [] { return Format("%g", {0.1}); }, "0.1"},
        {"g precision", [] { return Format("%.3g", {1234.5}); }, "1.23E3"},
        {"e", [] { return Format("%e", {1.0}); }, "1.00000000000000E+000"},
        {"e precision", [] { return Format("%.3e", {-0.00123456}); }, "-1.23E-003"},
        {"n groups thousands", [] { return Format("%n", {1234567.891}); }, "1,234,567.89"},
        {"m currency", [] { return Format("%m", {-1234.5}); }, "\xEF\xBF\xA5-1,234.50"},
        {"currency arg", [price] { return Format("%.4f", {price}); }, "1234.5678"},
        {"currency arg in g", [price] { return Format("%.3g", {price}); }, "1.23E3"},
        {"float NaN", [] { return Format("%f", {std::numeric_limits<double>::quiet_NaN()}); },
         "NAN"},
        {"upper-case type", [] { return Format("%D", {5}); }, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(FormatTest, PointerIsSixteenHexDigits)
{
    // The address is only printed, never read through, so it need not point at anything.
    const void* p = reinterpret_cast<const void*>(std::uintptr_t{0xBEEF});
    EXPECT_EQ(Format("%p", {p}), "000000000000BEEF");
}

TEST(FormatTest, UsesTheSettingsDecimalSeparator)
{
    // Created before the global separators are touched, so that its lifetime spans every change
    // below.
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    EXPECT_EQ(Format("%.2f", {3.5}), "3,50");
    EXPECT_EQ(Format("%n", {1234.5}), "1.234,50");

    // Settings passed as an argument win over the global ones, which still hold the comma at this
    // point.
    TFormatSettings plain;
    EXPECT_EQ(Format("%.1f", {3.5}, plain), "3.5");
}

TEST(FormatTest, BadSpecifiersRaiseConvertError)
{
    // Two messages are told apart: one for a specifier that is malformed or does not suit its
    // argument, one for an argument that is not there. Nothing is converted to make it fit: 1 is
    // refused for f and "1" for d. The message quotes the whole format, not just the failing
    // specifier, and cuts it after 31 bytes.
    const FormatSpecCase cases[] = {
        {"float for d", [] { return Format("%d", {1.5}); },
         "Format '%d' invalid or incompatible with argument"},
        {"integer for f", [] { return Format("%f", {1}); },
         "Format '%f' invalid or incompatible with argument"},
        {"string for d", [] { return Format("%d", {"1"}); },
         "Format '%d' invalid or incompatible with argument"},
        {"boolean for s", [] { return Format("%s", {true}); },
         "Format '%s' invalid or incompatible with argument"},
        {"unknown type", [] { return Format("%q", {1}); },
         "Format '%q' invalid or incompatible with argument"},
        {"lone percent at end", [] { return Format("50%", {}); },
         "Format '50%' invalid or incompatible with argument"},
        {"star needs an integer",
         [] {
             return Format("%*d", {"x", 1});
         },
         "Format '%*d' invalid or incompatible with argument"},
        {"absurd width", [] { return Format("%999999999d", {1}); },
         "Format '%999999999d' invalid or incompatible with argument"},
        {"missing argument", [] { return Format("%d and %d", {1}); },
         "No argument for format '%d and %d'"},
        {"index past the end",
         [] {
             // Indexes start at 0, so with two arguments 2 is the first one out of range.
             return Format("%2:d", {1, 2});
         },
         "No argument for format '%2:d'"},
        {"long format quoted to 31 bytes",
         [] { return Format("0123456789012345678901234567890123456789%d", {}); },
         "No argument for format '0123456789012345678901234567890'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatErrorOf(c.run), c.expected) << c.name;
}
