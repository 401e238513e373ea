/*
 * Checks the numeric routines against tables of known results, and the conversions to integer also
 * against a slower reference over edge cases and millions of random values. The reference reports
 * a value that does not fit as an empty optional, and a wrapper turns the library's exception into
 * the same, so both sides can be compared as plain values. The random number tests work through
 * the global RandSeed and set it before any sequence they expect to repeat. Many tables rely on
 * Extended having more precision than double.
 */
#include "platform/rtl/Math.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Equal to nothing, itself included, so results that should be NaN are tested with IsNan.
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

} // namespace

TEST(MathTest, RoundTakesHalvesToEven)
{
    // 0.49999999999999994 is the largest double below one half; adding 0.5 to it in double
    // precision gives 1, so rounding by "add a half and floor" would return 1 instead of 0. The
    // last row needs Extended, since 2^63 - 1 as a double becomes 2^63 and no longer fits.
    struct Case {
        Extended value;
        Int64 rounded;
    } const cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-3.7, -4},
        {0.49999999999999994, 0},
        {1e18, 1000000000000000000},
        {-0x1p63L, std::numeric_limits<Int64>::min()},
        {0x1p63L - 1, std::numeric_limits<Int64>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.rounded) << static_cast<double>(c.value);
}

TEST(MathTest, TruncGoesTowardZero)
{
    // In double precision 1e18 + 0.5 would already be 1e18; the L suffix keeps a fraction there to
    // cut off.
    struct Case {
        Extended value;
        Int64 truncated;
    } const cases[] = {
        {2.7, 2}, {-2.7, -2}, {0.999, 0}, {-0.999, 0}, {1e18 + 0.5L, 1000000000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trunc(c.value), c.truncated) << static_cast<double>(c.value);
}

TEST(MathTest, ConversionsToIntegerRaiseInvalidOpWhenTheValueDoesNotFit)
{
    // The Int64 range is lopsided: -2^63 fits but 2^63 does not, so the positive limit itself is
    // among the values refused.
    const Extended tooBig[] = {0x1p63L, -0x1p63L - 2, 1e30, NaN, Inf, -Inf};
    for (const Extended value : tooBig) {
        EXPECT_THROW(Round(value), EInvalidOp) << static_cast<double>(value);
        EXPECT_THROW(Trunc(value), EInvalidOp) << static_cast<double>(value);
    }
    // Floor and Ceil return a 32-bit Integer, so 3e9 is too large for them although it would fit
    // an Int64.
    EXPECT_THROW(Floor(3e9), EInvalidOp);
    EXPECT_THROW(Ceil(-3e9), EInvalidOp);
    EXPECT_THROW(Floor(NaN), EInvalidOp);
    // That NaN raises is asserted in the loop above; this part looks only at the message.
    try {
        Round(NaN);
    } catch (const EInvalidOp& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid floating point operation");
    }
}

// The conversions as they were first written, on long double floor and
// fmod: the reference the integer paths must agree with everywhere.
namespace Reference {

// The test is written as "not inside" so that NaN, which fails both comparisons, is refused too.
// It must come before the cast, which is undefined for a value out of range. The upper bound is
// exclusive because 2^63 is one more than the largest Int64.
std::optional<Int64> CheckedInt64(Extended whole)
{
    if (!(whole >= -0x1p63L && whole < 0x1p63L))
        return std::nullopt;
    return static_cast<Int64>(whole);
}

// Holds the value to 32 bits but returns 64, so all four references share one result type.
std::optional<Int64> CheckedInteger(Extended whole)
{
    if (!(whole >= -0x1p31L && whole < 0x1p31L))
        return std::nullopt;
    return static_cast<Int64>(whole);
}

// Rounds down, then up again if the rest is above one half, or equal to it with an odd whole part.
// For -2.5 the floor is -3 and the rest 0.5; -3 is odd, so the result is -2. The range is checked
// after rounding, because 2^63 - 0.5 rounds up to 2^63 and must be refused. NaN and the infinities
// pass through the arithmetic and are refused there as well.
std::optional<Int64> Round(Extended value)
{
    Extended whole = std::floor(value);
    const Extended rest = value - whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    return CheckedInt64(whole);
}

std::optional<Int64> Trunc(Extended value) { return CheckedInt64(std::trunc(value)); }
std::optional<Int64> Floor(Extended value) { return CheckedInteger(std::floor(value)); }
// The range applies to the whole number, not to the input: -2^31 - 0.5 is refused by Floor, which
// gives -2^31 - 1, but accepted by Ceil, which gives -2^31.
std::optional<Int64> Ceil(Extended value) { return CheckedInteger(std::ceil(value)); }

} // namespace Reference

namespace {

// Only EInvalidOp counts as "does not fit"; any other exception goes on to the test.
template <class F> std::optional<Int64> Caught(F convert)
{
    try {
        return convert();
    } catch (const EInvalidOp&) {
        return std::nullopt;
    }
}

// Every conversion of `value` (the Double forms when it is a double) against
// the reference; the name of the first that disagrees, or "". Floor and Ceil
// are left out far beyond their range when `all` is false, only to save the
// time of raising there.
template <class T> std::string Disagreement(T value, bool all = true)
{
    // Widening a double is exact, so the reference sees the very value that the double overloads
    // get.
    const Extended wide = value;
    if (Reference::Round(wide) != Caught([&] { return Round(value); }))
        return "Round";
    if (Reference::Trunc(wide) != Caught([&] { return Trunc(value); }))
        return "Trunc";
    // Negated so that NaN takes the short way too. The limit of 2^33 lies well beyond the 32-bit
    // range, so values just outside it are still compared.
    if (!all && !(std::fabs(wide) < 0x1p33L))
        return "";
    if (Reference::Floor(wide) != Caught([&] { return Int64(Floor(value)); }))
        return "Floor";
    if (Reference::Ceil(wide) != Caught([&] { return Int64(Ceil(value)); }))
        return "Ceil";
    return "";
}

} // namespace

TEST(MathTest, IntegerConversionsAgreeWithFloorAndFmodAtTheEdges)
{
    // Gathered around the places where behaviour changes: one half, the 32-bit limits, 2^52 where
    // a double loses its fraction, and the 64-bit limits, each with neighbours on both sides.
    const Extended edges[] = {
        0,          -0.0L,       0.5,         -0.5,        1.5,         -1.5,
        2.5,        -2.5,        1e-300,      -1e-300,     0x1p-16445L, 0x1p-70L,
        0.49999999999999994,   0.5000000000000001,      -0.49999999999999994,
        0x1p31L - 0.5L,        0x1p31L - 1,             0x1p31L,     -0x1p31L,
        -0x1p31L - 0.5L,       -0x1p31L - 1,            0x1p31L - 1.5L,
        0x1p52L - 0.5L,        0x1p52L,     0x1p52L + 1, -0x1p52L + 0.5L, -0x1p52L - 1,
        0x1p53L + 2,           0x1p62L - 0.5L,          0x1p62L + 0.5L, -0x1p62L - 0.5L,
        0x1p63L - 1,           0x1p63L - 0.5L,          0x1p63L - 1.5L, 0x1p63L,
        -0x1p63L,   -0x1p63L + 0.5L, -0x1p63L - 0.5L,     -0x1p63L - 1, 0x1p64L,
        -0x1p64L,   1e30,        -1e30,       std::numeric_limits<Extended>::max(),
        std::numeric_limits<Extended>::lowest(),          std::numeric_limits<Extended>::denorm_min(),
        NaN,        -NaN,        Inf,         -Inf,
    };
    for (const Extended value : edges) {
        EXPECT_EQ(Disagreement(value), "") << static_cast<double>(value) << " (Extended)";
        // Narrowing may change the value, which makes it a case of its own: 2^63 - 1 fits as
        // Extended, but as a double it is 2^63 and must raise.
        const double narrow = static_cast<double>(value);
        EXPECT_EQ(Disagreement(narrow), "") << narrow << " (double)";
    }
}

TEST(MathTest, IntegerConversionsAgreeWithFloorAndFmodOnRandomValues)
{
    // Magnitudes from 2^-3 to 2^64, halves and quarters among them, so every
    // path (fraction, whole, out of range) is taken many times.
    std::mt19937_64 random(20261213);
    Int64 doubles = 0;
    for (Int64 i = 0; i < 10000000; ++i) {
        const UInt64 bits = random();
        // Gives -3 to 64. The top 53 bits, scaled by 2^-53, make an exact fraction from 0 up to
        // but not including 1, which the exponent then stretches.
        const int exponent = static_cast<int>(bits % 68) - 3;
        double value = std::ldexp(static_cast<double>(bits >> 11) * 0x1p-53, exponent);
        // Bits 8 to 10 are not part of the fraction taken above. They pick out the exact halves
        // and quarters, which random fractions would seldom hit at larger magnitudes, and the
        // sign.
        if (bits & 0x100)
            value = std::floor(value) + ((bits & 0x200) ? 0.5 : 0.25);
        if (bits & 0x400)
            value = -value;
        const std::string disagreement = Disagreement(value, false);
        if (!disagreement.empty()) {
            ADD_FAILURE() << disagreement << " of " << value;
            break;
        }
        ++doubles;
    }
    // The loop stops at the first disagreement, so a full count shows that it ran to its end.
    EXPECT_EQ(doubles, 10000000);
    // Extended values with all 64 significand bits in use.
    for (Int64 i = 0; i < 2000000; ++i) {
        const UInt64 bits = random();
        const int exponent = static_cast<int>(random() % 68) - 3;
        // Setting the top bit puts the integer between 2^63 and 2^64, so all 64 bits of the
        // significand count; scaling by exponent - 64 then gives a value from 2^(exponent-1) to
        // just under 2^exponent.
        Extended value = std::ldexp(static_cast<Extended>(bits | (UInt64(1) << 63)), exponent - 64);
        if (bits & 1)
            value = -value;
        const std::string disagreement = Disagreement(value, false);
        if (!disagreement.empty()) {
            ADD_FAILURE() << disagreement << " of " << static_cast<double>(value);
            break;
        }
    }
}

TEST(MathTest, IntFracFloorCeil)
{
    // Int cuts toward zero and Frac keeps the sign, so the two add up to the argument: -1 + -0.25
    // = -1.25.
    EXPECT_EQ(Int(-1.25), -1);
    EXPECT_EQ(Frac(-1.25), -0.25);
    EXPECT_EQ(Frac(3.75), 0.75);
    EXPECT_EQ(Floor(-1.5), -2);
    EXPECT_EQ(Ceil(-1.5), -1);
    EXPECT_EQ(Floor(2.0), 2);
    EXPECT_EQ(Ceil(2.0), 2);
    EXPECT_EQ(Ceil(2.000001), 3);
    EXPECT_EQ(Floor(-2147483648.0), std::numeric_limits<Integer>::min());
}

TEST(MathTest, PowerAndLogarithms)
{
    // An exponent of 0 gives 1 even for NaN, and 0 to the power -1 gives infinity rather than an
    // exception.
    struct Case {
        Extended base, exponent, result;
    } const cases[] = {
        {2, 10, 1024}, {2, -1, 0.5}, {0, 0, 1},       {NaN, 0, 1},  {0, 2, 0},
        {4, 0.5, 2},   {-2, 3, -8},  {10, -2, 0.01L}, {0, -1, Inf},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(static_cast<double>(Power(c.base, c.exponent)),
                         static_cast<double>(c.result))
            << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
    // A negative base needs a whole exponent: -2 to the power 3 is -8, but one third as a fraction
    // gives NaN.
    EXPECT_TRUE(IsNan(Power(-8, 1.0L / 3)));
    EXPECT_EQ(IntPower(2, -2), 0.25);
    EXPECT_EQ(IntPower(10, 3), 1000);
    EXPECT_EQ(IntPower(-3, 3), -27);

    // Exact powers give whole logarithms, so Floor and Ceil agree on them.
    for (Integer n = 0; n <= 19; ++n) {
        // Compared exactly on purpose: a logarithm only slightly above n would make Ceil return n
        // + 1.
        EXPECT_EQ(Log10(IntPower(10, n)), n);
        EXPECT_EQ(LogN(10, IntPower(10, n)), n);
        EXPECT_EQ(Ceil(LogN(10, IntPower(10, n))), n);
    }
    EXPECT_EQ(LogN(2, 8), 3);
    EXPECT_DOUBLE_EQ(static_cast<double>(LogN(10, 2000)), 3.3010299956639812);
    EXPECT_EQ(Log2(1024), 10);
    EXPECT_EQ(Ln(1), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(Exp(1)), 2.718281828459045);
    // Outside the domain: infinities and NaN, not exceptions.
    EXPECT_EQ(Log10(0), -Inf);
    EXPECT_TRUE(IsInfinite(LogN(10, 0)));
    EXPECT_TRUE(IsNan(Ln(-1)));
    EXPECT_TRUE(IsNan(Sqrt(-1)));
}

TEST(MathTest, Trigonometry)
{
    EXPECT_DOUBLE_EQ(static_cast<double>(ArcTan2(1, 1)), static_cast<double>(Pi / 4));
    EXPECT_DOUBLE_EQ(static_cast<double>(ArcTan2(0, -1)), static_cast<double>(Pi));
    EXPECT_DOUBLE_EQ(static_cast<double>(ArcTan(1)), static_cast<double>(Pi / 4));
    EXPECT_DOUBLE_EQ(static_cast<double>(ArcCos(0)), static_cast<double>(Pi / 2));
    EXPECT_DOUBLE_EQ(static_cast<double>(ArcSin(1)), static_cast<double>(Pi / 2));
    EXPECT_DOUBLE_EQ(static_cast<double>(Tan(Pi / 4)), 1.0);
    EXPECT_EQ(Hypot(3, 4), 5);
    Extended s = 0, c = 0;
    // The results come back through the reference parameters. The call further down passes
    // doubles, so both forms are used.
    SinCos(Pi / 6, s, c);
    EXPECT_DOUBLE_EQ(static_cast<double>(s), 0.5);
    double ds = 0, dc = 0;
    SinCos(0.0, ds, dc);
    EXPECT_EQ(ds, 0.0);
    EXPECT_EQ(dc, 1.0);
}

TEST(MathTest, SignSqrMinMax)
{
    EXPECT_EQ(Sign(-5), -1);
    EXPECT_EQ(Sign(Int64{0}), 0);
    EXPECT_EQ(Sign(2.5), 1);
    // Negative zero counts as zero, although its sign bit is set.
    EXPECT_EQ(Sign(-0.0L), 0);
    EXPECT_EQ(Sqr(-7), 49);
    EXPECT_EQ(Sqr(65536), 0); // wraps as unchecked 32-bit arithmetic
    EXPECT_EQ(Sqr(1.5), 2.25);
    EXPECT_EQ(Min(3, -4), -4);
    // 2^40 does not fit in 32 bits, so this fails if the arguments are narrowed to Integer.
    EXPECT_EQ(Max(Int64{1} << 40, Int64{5}), Int64{1} << 40);
    EXPECT_EQ(Min(1.5, 2.5), 1.5);
    EXPECT_EQ(Max(1.5L, 2.5L), 2.5L);
    EXPECT_FALSE(IsNan(Inf));
    EXPECT_FALSE(IsInfinite(NaN));
}

TEST(MathTest, MulDivRoundsHalvesAwayFromZero)
{
    // The result -1 has two meanings: a true quotient, as for -1 * 1 / 2, where -0.5 rounds away
    // from zero, and the sign of a zero divisor or a result that does not fit. 2^30 * 4 is 2^32,
    // and the smallest Integer times -1 is 2^31, one too many, so both give -1. The product itself
    // may exceed 32 bits, as in the row of three largest values.
    const Integer maxInt = std::numeric_limits<Integer>::max();
    const Integer minInt = std::numeric_limits<Integer>::min();
    struct Case {
        Integer number, numerator, denominator, result;
    } const cases[] = {
        {1, 1, 2, 1},           {-1, 1, 2, -1},      {3, 1, 2, 2},
        {-3, 1, 2, -2},         {5, 1, -2, -3},      {5, -1, -2, 3},
        {7, 2, 4, 4},           {10, 1, 3, 3},       {11, 3, 2, 17},
        {22, 3, 2, 33},         {0, 5, 7, 0},        {10, 3, 0, -1},
        {0, 5, 0, -1},          {1 << 30, 4, 1, -1}, {maxInt, maxInt, maxInt, maxInt},
        {minInt, 1, 1, minInt}, {minInt, -1, 1, -1}, {96, 72, 96, 72},
        {-13, 72, 96, -10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MathTest, MulDivInt64KeepsTheFull128BitProduct)
{
    // In the first row 10^18 * 10 is already beyond the Int64 limit of about 9.22 * 10^18, yet the
    // quotient 10^17 fits and must come out exact.
    const Int64 maxInt64 = std::numeric_limits<Int64>::max();
    struct Case {
        Int64 number, numerator, denominator, result;
    } const cases[] = {
        {1000000000000000000, 10, 100, 100000000000000000},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {11, 3, 2, 17},
        {maxInt64, maxInt64, maxInt64, maxInt64},
        {maxInt64, 2, 1, -1},
        {42, 1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDivInt64(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MathTest, RandomFollowsTheLinearCongruentialGenerator)
{
    RandSeed = 42;
    // Unsigned arithmetic wraps at 2^32: 5660584147 becomes 1365616851. Multiplying by 1000 and
    // keeping the upper 32 bits scales that to the range, here 317.
    const Cardinal next = 42u * 134775813u + 1u;
    EXPECT_EQ(Random(1000), static_cast<Integer>((UInt64{next} * 1000) >> 32));
    EXPECT_EQ(RandSeed, static_cast<LongInt>(next));

    RandSeed = -7;
    std::vector<Integer> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(Random(6));
    // The same seed must bring back the same 50 numbers; a negative seed is as good as any other.
    RandSeed = -7;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random(6), first[i]);
    for (int i = 0; i < 1000; ++i) {
        const Integer r = Random(6);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 6);
        const Extended x = Random();
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 1);
    }
    // A range of zero or less gives 0 instead of an error.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
}

TEST(MathTest, RandomizeOnAVirtualClockRepeats)
{
    TVirtualClock clock;
    TClockGuard guard(clock);
    Randomize();
    const LongInt seed = RandSeed;
    // The virtual clock has not moved, so the seed must be the same; advancing it by a single step
    // must be enough to change it.
    Randomize();
    EXPECT_EQ(RandSeed, seed);
    clock.Advance(1);
    Randomize();
    EXPECT_NE(RandSeed, seed);
}
