/*
 * Checks set operators, four-decimal currency rounding and the message of a failed assertion. The
 * tests share no state, so each can run alone or in any order.
 */
#include "platform/rtl/System.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

TEST(TSetTest, OperatorsFollowSetAlgebra)
{
    const TFontStyles a{fsBold, fsItalic};
    const TFontStyles b{fsItalic, fsUnderline};
    EXPECT_EQ(a + b, (TFontStyles{fsBold, fsItalic, fsUnderline}));
    EXPECT_EQ(a - b, TFontStyles{fsBold});
    EXPECT_EQ(a * b, TFontStyles{fsItalic});
    // Here <= means subset, not size: a and b both hold two styles, yet a <= b is false because
    // fsBold is missing from b.
    EXPECT_TRUE(TFontStyles{fsBold} <= a);
    EXPECT_FALSE(a <= b);
    EXPECT_TRUE(TFontStyles().Empty());
}

TEST(CurrencyTest, FromDoubleRoundsToFourDecimals)
{
    // Value holds ten-thousandths: 1.23456 scales to 12345.6 and rounds to 12346, while -1.23454
    // scales to -12345.4 and rounds to -12345.
    struct Case { double value; Int64 raw; } const cases[] = {
        {1.23456, 12346}, {-1.23454, -12345}, {2.5, 25000}, {0, 0}, {-0.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::FromDouble(c.value).Value, c.raw) << c.value;
}

TEST(ExceptionTest, AssertionCarriesUnitAndLine)
{
    try {
        Assert(false, "Wrong axis");
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_NE(e.GetMessage().find("Wrong axis ("), String::npos);
        EXPECT_NE(e.GetMessage().find(", line "), String::npos);
        EXPECT_STREQ(e.ClassName(), "EAssertionFailed");
    }
}

// The message names the unit from the project's root, not where the build
// machine kept the sources (an absolute path in unity builds, a path up from
// the build directory otherwise).
TEST(ExceptionTest, AssertionNamesItsUnitFromTheProjectRoot)
{
    // The + 2 must match the distance to the Assert call below, so keep both lines together.
    const Integer line = __LINE__ + 2;
    try {
        Assert(false, "Wrong axis");
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.GetMessage(), "Wrong axis (tests/platform/rtl/SystemTest.cpp, line " +
                                      std::to_string(line) + ")");
    }
}
