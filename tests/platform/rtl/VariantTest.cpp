/*
 * Pins down how Variant picks a kind, converts, compares, calculates, holds arrays and forwards
 * late-bound calls. Most tests run a table of cases through one loop and stream the case name, so
 * a failure points to its row. Results are usually checked twice, by VarType for the kind and by
 * VarToStr for the value, since equal texts can hide different kinds. The array tests also cover
 * the lock and unlock pairing that raw element access needs. Text conversions depend on shared
 * format settings, which the VariantTest fixture guards for each test.
 */
#include "platform/rtl/Variants.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

// Readable failure output: the kind and, where there is one, the text.
void PrintTo(const Variant& v, std::ostream* os)
{
    *os << "VarType " << std::hex << VarType(v) << std::dec;
    // VarToStr raises for kinds without a text, such as error codes and dispatch objects.
    // Swallowing that here leaves the kind already written as the output, so printing a failed
    // value does not raise an error of its own.
    try {
        if (!VarIsArray(v))
            *os << " '" << VarToStr(v) << "'";
    } catch (const Exception&) {
    }
}

namespace {

// As a number this day is 45293, which the integer and date conversion cases rely on.
const TDateTime VarTestDate = EncodeDate(2024, 1, 2);

// A bare literal such as 1.5 would make a Double variant, so the tables need this to get the
// Currency kind.
Currency VarCurr(double value)
{
    return Currency::FromDouble(value);
}

class VariantTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may change the shared settings, as
    // the decimal separator test does, without putting them back by hand.
    TFormatSettingsGuard FSettings; // the defaults: '.' and yyyy-m-d
};

// ---- Kinds ------------------------------------------------------------------

TEST_F(VariantTest, ConstructorsPickThePlatformKind)
{
    // The C++ type of each initializer selects the Variant constructor, so suffixes and casts in
    // the rows matter: 1 gives varInteger, 1u gives varLongWord and 1.0f gives varSingle. Extended
    // has no kind of its own and is stored as Double, and a single char becomes a string.
    struct Case {
        const char* name;
        Variant value;
        TVarType type;
    } const cases[] = {
        {"empty", Variant(), varEmpty},
        {"null", Null(), varNull},
        {"bool", true, varBoolean},
        {"shortint", ShortInt(-1), varShortInt},
        {"byte", Byte(1), varByte},
        {"smallint", SmallInt(1), varSmallint},
        {"word", Word(1), varWord},
        {"integer", 1, varInteger},
        {"longword", 1u, varLongWord},
        {"int64", Int64(1), varInt64},
        {"size_t", std::size_t(1), varInt64},
        {"single", 1.0f, varSingle},
        {"double", 1.0, varDouble},
        {"extended", 1.0L, varDouble},
        {"currency", VarCurr(1), varCurrency},
        {"date", VarFromDateTime(VarTestDate), varDate},
        {"char", 'x', varString},
        {"literal", "x", varString},
        {"widestring", WideString(u"x"), varOleStr},
        {"error", VarAsError(5), varError},
        {"dispatch", std::shared_ptr<IDispatch>(), varDispatch},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarType(c.value), c.type) << c.name;
    // The largest UInt64 does not fit the signed varInt64 kind, so construction raises instead of
    // wrapping to -1.
    EXPECT_THROW(Variant(std::numeric_limits<UInt64>::max()), EVariantOverflowError);
}

TEST_F(VariantTest, KindTestsFollowThePlatform)
{
    EXPECT_TRUE(VarIsNumeric(true)); // Boolean counts as ordinal
    EXPECT_TRUE(VarIsNumeric(VarCurr(1)));
    EXPECT_FALSE(VarIsNumeric(VarFromDateTime(VarTestDate)));
    EXPECT_FALSE(VarIsNumeric("1"));
    EXPECT_TRUE(VarIsStr(WideString(u"x")));
    EXPECT_TRUE(VarIsClear(Variant()));
    // A null dispatch pointer counts as clear although its kind is varDispatch, while Null is a
    // value of its own and does not.
    EXPECT_TRUE(VarIsClear(std::shared_ptr<IDispatch>()));
    EXPECT_FALSE(VarIsClear(Null()));
    EXPECT_TRUE(VarIsEmptyParam(EmptyParam()));
    // The empty parameter is an error variant, and its code is what marks it: another error code,
    // such as -1 below, is not taken for it.
    EXPECT_EQ(EmptyParam().AsError(), DISP_E_PARAMNOTFOUND);
    EXPECT_FALSE(VarIsEmptyParam(VarAsError(-1)));

    // A moved-from Variant has a defined state: it becomes Empty, so the source can still be
    // queried after the move.
    Variant moved = "text";
    const Variant target = std::move(moved);
    EXPECT_TRUE(VarIsEmpty(moved));
    EXPECT_EQ(VarToStr(target), "text");
}

// ---- Conversion -------------------------------------------------------------

TEST_F(VariantTest, ToStringFollowsThePlatformTexts)
{
    // The fraction 0.5625 of a day is 13.5 hours, hence 13:30:00, and a date with no fraction
    // prints without a time. The Single 0.1f must print from its own precision, since widening it
    // to Double first would expose digits such as 0.10000000149.
    struct Case {
        const char* name;
        Variant value;
        const char* text;
    } const cases[] = {
        {"null", Null(), ""},
        {"empty", Variant(), ""},
        {"integer", -42, "-42"},
        {"int64", Int64(1) << 40, "1099511627776"},
        {"double", 2.5, "2.5"},
        {"double tenth", 0.1, "0.1"},
        {"single keeps its own digits", 0.1f, "0.1"},
        {"currency", VarCurr(1.5), "1.5"},
        {"true", true, "True"},
        {"false", false, "False"},
        {"date", VarFromDateTime(VarTestDate), "2024-1-2"},
        {"date and time", VarFromDateTime(VarTestDate + 0.5625), "2024-1-2 13:30:00"},
        {"widestring", WideString(u"\u4F60\u597D"), "\xE4\xBD\xA0\xE5\xA5\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarToStr(c.value), c.text) << c.name;

    // The default replaces Null but not Empty, which still converts to an empty text.
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
    EXPECT_EQ(VarToStrDef(Variant(), "-"), "");
    EXPECT_EQ(VarToWideStr("\xE4\xBD\xA0"), u"\u4F60");
    // Error codes and arrays have no text form, so the conversion raises instead of returning an
    // empty string.
    EXPECT_THROW(VarToStr(VarAsError(1)), EVariantTypeCastError);
    EXPECT_THROW(VarToStr(VarArrayOf({1})), EVariantTypeCastError);
}

TEST_F(VariantTest, DecimalSeparatorOfTheSettingsApplies)
{
    // The separator governs both directions: 2.5 prints as "2,5", and "2.5" no longer parses
    // because '.' is not accepted as a fallback.
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(VarToStr(2.5), "2,5");
    EXPECT_EQ(Variant("2,5").AsDouble(), 2.5);
    EXPECT_THROW(Variant("2.5").AsDouble(), EVariantTypeCastError);
}

TEST_F(VariantTest, ToIntegerRoundsHalvesToEven)
{
    // An exact half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, whether it comes
    // from text, Double or Currency. Just past the half the nearest integer wins, so -2.5001 gives
    // -3. True converts to -1, and a date rounds like a number: 45293.75 becomes 45294.
    struct Case {
        const char* name;
        Variant value;
        Integer expected;
    } const cases[] = {
        {"empty", Variant(), 0},
        {"text", "42", 42},
        {"text with blanks", " 7 ", 7},
        {"hex text", "$10", 16},
        {"text 2.5", "2.5", 2},
        {"text 3.5", "3.5", 4},
        {"double -2.5", -2.5, -2},
        {"currency 2.5", VarCurr(2.5), 2},
        {"currency 3.5", VarCurr(3.5), 4},
        {"currency -2.50001", VarCurr(-2.5001), -3},
        {"true", true, -1},
        {"date", VarFromDateTime(VarTestDate + 0.75), 45294},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsInteger(), c.expected) << c.name;
}

TEST_F(VariantTest, BadConversionsRaise)
{
    // The designed errors are all EVariantError; the cast errors keep the text.
    try {
        Variant("abc").AsInteger();
        FAIL();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.GetMessage(), "Invalid variant type conversion");
        EXPECT_STREQ(e.ClassName(), "EVariantTypeCastError");
    }
    // Null never stands in for zero here, unlike Empty, which converts to 0 and to False.
    EXPECT_THROW(Null().AsInteger(), EVariantTypeCastError);
    EXPECT_THROW(Null().AsDouble(), EVariantTypeCastError);
    EXPECT_THROW(Null().AsBoolean(), EVariantTypeCastError);
    EXPECT_THROW(Variant("yes").AsBoolean(), EVariantTypeCastError);
    EXPECT_THROW(Variant("2024-13-45").AsDateTime(), EVariantTypeCastError);
    // The source is a valid number or NaN but the target cannot hold it, so the error is an
    // overflow and not a cast error. The narrowing casts below are range checked the same way: 256
    // does not wrap to Byte 0, nor -1 to Word 65535.
    EXPECT_THROW(Variant(1e10).AsInteger(), EVariantOverflowError);
    EXPECT_THROW(Variant(NAN).AsInt64(), EVariantOverflowError);
    EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantOverflowError);
    EXPECT_THROW(static_cast<Byte>(Variant(256)), EVariantOverflowError);
    EXPECT_THROW(static_cast<Word>(Variant(-1)), EVariantOverflowError);
    EXPECT_THROW(VarAsError(1).AsDouble(), EVariantError);
}

TEST_F(VariantTest, OtherConversions)
{
    EXPECT_EQ(Variant("1.5E3").AsDouble(), 1500.0);
    EXPECT_EQ(Variant(VarCurr(1.25)).AsDouble(), 1.25);
    // Text goes through the same four-decimal rounding: 12.34567 scales to 123456.7 and is stored
    // as 123457.
    EXPECT_EQ(Variant("12.34567").AsCurrency().Value, 123457);
    EXPECT_EQ(Variant(3).AsCurrency().Value, 30000);
    EXPECT_EQ(Variant("2024-1-2").AsDateTime(), VarTestDate);
    EXPECT_EQ(Variant(45293.5).AsDateTime(), 45293.5);
    EXPECT_TRUE(Variant("TRUE").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    // The Boolean test is "not zero" on the unrounded value. Rounding 0.5 to an integer first
    // would give 0 and so False.
    EXPECT_TRUE(Variant(0.5).AsBoolean());
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_EQ(static_cast<Integer>(Variant("12")), 12);
    EXPECT_EQ(static_cast<double>(Variant("0.5")), 0.5);
    EXPECT_EQ(String(Variant(3)), "3");
}

TEST_F(VariantTest, VarAsTypeKeepsTheAskedKind)
{
    // The type column is both the kind asked for and the kind expected back. Values are rounded or
    // reduced to fit, so 200.4 becomes Byte 200 and 2 becomes True, while asking for varNull or
    // varEmpty discards the value.
    struct Case {
        const char* name;
        Variant value;
        TVarType type;
        const char* text;
    } const cases[] = {
        {"text to integer", "12", varInteger, "12"},
        {"double to byte", 200.4, varByte, "200"},
        {"integer to string", 5, varString, "5"},
        {"text to olestr", "x", varOleStr, "x"},
        {"null to string", Null(), varString, ""},
        {"integer to boolean", 2, varBoolean, "True"},
        {"text to date", "2024-1-2", varDate, "2024-1-2"},
        {"double to single", 0.25, varSingle, "0.25"},
        {"anything to null", 5, varNull, ""},
        {"anything to empty", "x", varEmpty, ""},
    };
    for (const auto& c : cases) {
        const Variant result = VarAsType(c.value, c.type);
        EXPECT_EQ(VarType(result), c.type) << c.name;
        EXPECT_EQ(VarToStr(result), c.text) << c.name;
    }
    EXPECT_THROW(VarAsType(Null(), varInteger), EVariantTypeCastError);
    EXPECT_THROW(VarAsType(300, varByte), EVariantOverflowError);
    // The largest Single is about 3.4e38, so 1e39 must raise instead of turning into infinity.
    EXPECT_THROW(VarAsType(1e39, varSingle), EVariantOverflowError);
    // An unknown kind and an impossible conversion raise different errors: 0x0E is not accepted as
    // a kind at all, whereas varError is a kind that an integer cannot be turned into.
    EXPECT_THROW(VarAsType(1, 0x0E), EVariantBadVarTypeError);
    EXPECT_THROW(VarAsType(1, varError), EVariantTypeCastError);
}

// ---- Comparison -------------------------------------------------------------

enum TExpectedOrder { eoLess, eoEqual, eoGreater };

// The name becomes part of the GoogleTest test name, so it must be unique in the table and use
// letters, digits or underscores only, without the blanks that the other tables allow.
struct VarCompareCase {
    const char* name;
    Variant a;
    Variant b;
    TExpectedOrder order;
};

// A row can expect less, equal or greater only, so pairs with no order, such as NaN, and pairs
// that raise need tests of their own.
class VariantCompareTest : public ::testing::TestWithParam<VarCompareCase> {};

// Every operator must agree with the one expected order.
TEST_P(VariantCompareTest, OperatorsAgreeWithTheOrder)
{
    const VarCompareCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.order == eoEqual);
    EXPECT_EQ(c.a != c.b, c.order != eoEqual);
    EXPECT_EQ(c.a < c.b, c.order == eoLess);
    EXPECT_EQ(c.a <= c.b, c.order == eoLess || c.order == eoEqual);
    EXPECT_EQ(c.a > c.b, c.order == eoGreater);
    EXPECT_EQ(c.a >= c.b, c.order == eoGreater || c.order == eoEqual);
    // The mirror image holds too.
    EXPECT_EQ(c.b < c.a, c.order == eoGreater);
    EXPECT_EQ(c.b == c.a, c.order == eoEqual);
}

// Null sorts before everything, even Empty, while Empty acts as the zero, empty text or False of
// the other side. A text facing a number is compared as a number, so "10" is above 9, but two
// texts compare as text, so "10" is below "9". Collation puts "a" before "B", where character
// codes (97 and 66) would not. 9007199254740993 is 2^53 + 1, which a Double cannot hold, so
// converting the Int64 to Double would wrongly make that pair equal.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantCompareTest,
    ::testing::Values(VarCompareCase{"NullNull", Null(), Null(), eoEqual},
                      VarCompareCase{"NullBeforeValue", Null(), 5, eoLess},
                      VarCompareCase{"NullBeforeText", Null(), "", eoLess},
                      VarCompareCase{"NullBeforeEmpty", Null(), Variant(), eoLess},
                      VarCompareCase{"EmptyEmpty", Variant(), Variant(), eoEqual},
                      VarCompareCase{"EmptyIsZero", Variant(), 0, eoEqual},
                      VarCompareCase{"EmptyIsEmptyText", Variant(), "", eoEqual},
                      VarCompareCase{"EmptyBeforeOne", Variant(), 1, eoLess},
                      VarCompareCase{"EmptyIsFalse", Variant(), false, eoEqual},
                      VarCompareCase{"IntegerDouble", 1, 1.0, eoEqual},
                      VarCompareCase{"IntegerAboveDouble", 2, 1.5, eoGreater},
                      VarCompareCase{"ByteInt64", Byte(200), Int64(200), eoEqual},
                      VarCompareCase{"Int64BeyondDoublePrecision", Int64(9007199254740993),
                                     9007199254740992.0, eoGreater},
                      VarCompareCase{"SingleDouble", 0.5f, 0.5, eoEqual},
                      VarCompareCase{"TextNumberAsNumber", "10", 9, eoGreater},
                      VarCompareCase{"TextNumberEqual", "5", 5, eoEqual},
                      VarCompareCase{"TextDouble", "0.1", 0.1, eoEqual},
                      VarCompareCase{"TextCurrency", "1.1", VarCurr(1.1), eoEqual},
                      VarCompareCase{"CurrencyDouble", VarCurr(1.1), 1.1, eoEqual},
                      VarCompareCase{"CurrencyInteger", VarCurr(2.5), 2, eoGreater},
                      VarCompareCase{"TextsByCollation", "a", "B", eoLess},
                      VarCompareCase{"TextsNotNumeric", "10", "9", eoLess},
                      VarCompareCase{"TextsCaseSensitive", "abc", "abd", eoLess},
                      VarCompareCase{"StringOleStr", "x", WideString(u"x"), eoEqual},
                      VarCompareCase{"Booleans", false, true, eoLess},
                      VarCompareCase{"BooleanText", true, "true", eoEqual},
                      VarCompareCase{"BooleanIsMinusOne", true, -1, eoEqual},
                      VarCompareCase{"DateText", VarFromDateTime(VarTestDate), "2024-1-2", eoEqual},
                      VarCompareCase{"DateNumber", VarFromDateTime(VarTestDate), VarTestDate - 1,
                                     eoGreater}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VariantTest, TextsDifferingInCaseAreUnequal)
{
    // Collation sorts letters without regard to character codes, but it must not go as far as
    // treating upper and lower case as the same text.
    EXPECT_FALSE(Variant("abc") == Variant("ABC"));
    EXPECT_TRUE(Variant("abc") != Variant("ABC"));
}

TEST_F(VariantTest, NaNDoesNotOrder)
{
    // NaN is not equal even to itself, and with no order to report VarCompareValue answers
    // vrNotEqual instead of picking a side.
    const Variant nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < 1.0);
    EXPECT_FALSE(nan > 1.0);
    EXPECT_EQ(VarCompareValue(nan, 1.0), vrNotEqual);
}

TEST_F(VariantTest, ComparisonsThatCannotBeMadeRaise)
{
    // A text that is no number makes the comparison raise, not return false, so callers cannot
    // read "unequal" out of a failed conversion. The casts to void only discard the unused
    // results.
    EXPECT_THROW((void)(Variant("abc") == 5), EVariantTypeCastError);
    EXPECT_THROW((void)(Variant("abc") < VarFromDateTime(VarTestDate)), EVariantTypeCastError);
    EXPECT_THROW((void)(VarArrayOf({1}) == VarArrayOf({1})), EVariantInvalidOpError);
    // The array is refused even against Null, so the rule that Null sorts first does not hide an
    // invalid operand.
    EXPECT_THROW((void)(VarArrayOf({1}) == Null()), EVariantInvalidOpError);
    EXPECT_THROW((void)(VarAsError(1) == VarAsError(1)), EVariantInvalidOpError);
    EXPECT_THROW(VarCompareValue(VarArrayOf({1}), 1), EVariantInvalidOpError);
}

TEST_F(VariantTest, VarCompareValueSetsEmptyAndNullApart)
{
    // This is stricter than the operators: Empty == 0 is true and Null < 5 is true, but here both
    // pairs are vrNotEqual. Null and Empty match only their own kind.
    struct Case {
        const char* name;
        Variant a;
        Variant b;
        TVariantRelationship expected;
    } const cases[] = {
        {"null null", Null(), Null(), vrEqual},
        {"empty empty", Variant(), Variant(), vrEqual},
        {"null value", Null(), 5, vrNotEqual},
        {"value null", 5, Null(), vrNotEqual},
        {"empty zero", Variant(), 0, vrNotEqual},
        {"empty null", Variant(), Null(), vrNotEqual},
        {"less", 1, 2.5, vrLessThan},
        {"greater", "b", "a", vrGreaterThan},
        {"equal", 1, 1.0, vrEqual},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << c.name;
        // VarSameValue must be true exactly when the relationship is vrEqual, so "less" and
        // "greater" rows also check that it returns false.
        EXPECT_EQ(VarSameValue(c.a, c.b), c.expected == vrEqual) << c.name;
    }
}

// ---- Arithmetic -------------------------------------------------------------

enum TVarArithOp { vaAdd, vaSub, vaMul, vaDiv };

// Lets a table row name its operator as data. The default branch is vaDiv, so a new operator needs
// its own case or it would divide.
Variant ApplyVarArith(TVarArithOp op, const Variant& a, const Variant& b)
{
    switch (op) {
    case vaAdd:
        return a + b;
    case vaSub:
        return a - b;
    case vaMul:
        return a * b;
    default:
        return a / b;
    }
}

TEST_F(VariantTest, ArithmeticPromotesAsThePlatform)
{
    // Small integers widen before adding, so Byte 200 + 100 is Integer 300, and INT32_MAX + 1
    // moves on to Int64. Division gives a Double even for two integers or two currencies. Two
    // texts join under +, but one text with a number, or two texts under -, are calculated as
    // Double. The currency product 1.25 * 2.0001 is 2.500125 and is cut back to four decimals,
    // 2.5001. Subtracting two dates gives a plain number of days, not a date.
    struct Case {
        const char* name;
        Variant a;
        TVarArithOp op;
        Variant b;
        TVarType type;
        const char* text;
    } const cases[] = {
        {"integers", 2, vaAdd, 3, varInteger, "5"},
        {"bytes widen", Byte(200), vaAdd, Byte(100), varInteger, "300"},
        {"integer overflow widens", INT32_MAX, vaAdd, 1, varInt64, "2147483648"},
        {"int64 stays", Int64(2), vaMul, 3, varInt64, "6"},
        {"integer double", 1, vaAdd, 0.5, varDouble, "1.5"},
        {"division is real", 7, vaDiv, 2, varDouble, "3.5"},
        {"texts join", "ab", vaAdd, "cd", varString, "abcd"},
        {"olestrs join", WideString(u"a"), vaAdd, WideString(u"b"), varOleStr, "ab"},
        {"text number adds", "5", vaAdd, 3, varDouble, "8"},
        {"texts subtract", "5", vaSub, "3", varDouble, "2"},
        {"null propagates", Null(), vaAdd, 1, varNull, ""},
        {"null propagates right", "x", vaMul, Null(), varNull, ""},
        {"empty is zero", Variant(), vaAdd, 5, varInteger, "5"},
        {"empty is empty text", Variant(), vaAdd, "x", varString, "x"},
        {"currency integer", VarCurr(1.5), vaAdd, 2, varCurrency, "3.5"},
        {"currency product", VarCurr(1.25), vaMul, VarCurr(2.0001), varCurrency, "2.5001"},
        {"currency double", VarCurr(1.5), vaAdd, 0.25, varDouble, "1.75"},
        {"currency division", VarCurr(1), vaDiv, VarCurr(4), varDouble, "0.25"},
        {"date plus days", VarFromDateTime(VarTestDate), vaAdd, 1, varDate, "2024-1-3"},
        {"date minus date", VarFromDateTime(VarTestDate + 2), vaSub, VarFromDateTime(VarTestDate),
         varDouble, "2"},
        {"boolean is minus one", true, vaAdd, 1, varInteger, "0"},
        {"increment of a number field", 3, vaAdd, 1.0, varDouble, "4"},
    };
    for (const auto& c : cases) {
        // Both checks are needed: "5" could come from an Integer or a Double, and only the kind
        // tells them apart.
        const Variant result = ApplyVarArith(c.op, c.a, c.b);
        EXPECT_EQ(VarType(result), c.type) << c.name;
        EXPECT_EQ(VarToStr(result), c.text) << c.name;
    }
}

TEST_F(VariantTest, ArithmeticFailuresRaise)
{
    // Real division separates its failures: 1 / 0 is a division by zero, while 0 / 0 has no
    // defined result and is an invalid operation.
    EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
    EXPECT_THROW(Variant(0.0) / Variant(0), EInvalidOp);
    EXPECT_THROW(Variant(1e308) * Variant(10), EOverflow);
    // Integer overflow widens to Int64, but Int64 has no wider integer kind to move to, so it
    // raises. Currency at its largest raw value behaves the same way.
    EXPECT_THROW(Variant(INT64_MAX) + Variant(1), EVariantOverflowError);
    EXPECT_THROW(Variant(Currency::FromRaw(INT64_MAX)) + Variant(VarCurr(1)),
                 EVariantOverflowError);
    EXPECT_THROW(Variant("abc") + Variant(1), EVariantTypeCastError);
    EXPECT_THROW(VarArrayOf({1}) + Variant(1), EVariantInvalidOpError);
    EXPECT_THROW(-VarAsError(1), EVariantInvalidOpError);
}

TEST_F(VariantTest, NegationAndCompoundAssignment)
{
    EXPECT_TRUE(VarIsNull(-Null()));
    // Negating INT32_MIN gives 2147483648, one more than an Integer can hold, so the result widens
    // to Int64. Currency and Single keep their kind, and a text is negated as a number.
    EXPECT_EQ(VarType(-Variant(INT32_MIN)), varInt64);
    EXPECT_EQ(VarType(-Variant(VarCurr(1.5))), varCurrency);
    EXPECT_EQ(VarType(-Variant(1.5f)), varSingle);
    EXPECT_EQ(VarToStr(-Variant("2.5")), "-2.5");

    // The steps give 15, 12 and then 24, all still integers.
    Variant v = 10;
    v += 5;
    v -= 3;
    v *= 2;
    EXPECT_EQ(v.AsInteger(), 24);
    // 24 / 48 is 0.5, so the assignment also changes the kind of v from Integer to Double.
    v /= 48;
    EXPECT_EQ(v.AsDouble(), 0.5);
}

// ---- Arrays -----------------------------------------------------------------

TEST_F(VariantTest, ArrayHasBoundsAndEmptyElements)
{
    // The pair gives the inclusive low and high bound, so this array has three elements and its
    // first index is 1, not 0.
    const Variant a = VarArrayCreate({1, 3}, varVariant);
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarType(a), varArray | varVariant);
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    for (Integer i = 1; i <= 3; ++i)
        EXPECT_TRUE(VarIsEmpty(a.GetElement(i)));

    // A plain value reports zero dimensions without raising, so the count can be asked before the
    // bounds, which do raise for it.
    EXPECT_EQ(VarArrayDimCount(5), 0);
    EXPECT_THROW(VarArrayHighBound(5), EVariantNotAnArrayError);
    EXPECT_THROW(VarArrayLowBound(a, 2), EVariantBadIndexError);
}

TEST_F(VariantTest, ArrayIndexOutsideTheBoundsRaises)
{
    Variant a = VarArrayCreate({1, 3}, varVariant);
    // 0 and 4 sit just outside the bounds. The two extremes catch a check that subtracts first:
    // INT32_MIN - 1 does not fit in 32 bits and could wrap round into a valid offset.
    for (Integer index : {0, 4, INT32_MIN, INT32_MAX}) {
        EXPECT_THROW(a.GetElement(index), EVariantBadIndexError) << index;
        EXPECT_THROW(a.PutElement(index, 1), EVariantBadIndexError) << index;
    }
    try {
        a.GetElement(0);
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.GetMessage(), "Variant or safe array index out of bounds");
    }
}

TEST_F(VariantTest, ArrayCreationChecksBoundsAndElementType)
{
    EXPECT_EQ(VarArrayHighBound(VarArrayCreate({0, -1}, varVariant)), -1); // no elements
    // One element at the very top of the index range: computing high + 1 in 32 bits would overflow
    // here.
    EXPECT_EQ(VarArrayHighBound(VarArrayCreate({INT32_MAX, INT32_MAX}, varByte)), INT32_MAX);
    // A high bound may be one below the low bound, which means no elements, but not lower. The
    // bounds must also be a single pair, so one number or the four of a second dimension are
    // refused.
    EXPECT_THROW(VarArrayCreate({5, 3}, varVariant), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate({0}, varVariant), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate({0, 1, 0, 1}, varVariant), EVariantArrayCreateError);
    // The element type is passed without the varArray flag, and kinds that cannot be stored as
    // elements are refused at creation, not at the first access.
    for (TVarType type :
         {varEmpty, varNull, varUnknown, TVarType(0x0E), TVarType(varArray | varByte)})
        EXPECT_THROW(VarArrayCreate({0, 1}, type), EVariantArrayCreateError) << type;
}

TEST_F(VariantTest, RedimKeepsTheElements)
{
    Variant a = VarArrayOf({10, "x", Null()});
    // The second argument is the new high bound, not a count: with low bound 0, a bound of 4 makes
    // five elements, and the added ones are Empty.
    VarArrayRedim(a, 4);
    EXPECT_EQ(VarArrayHighBound(a), 4);
    EXPECT_EQ(a.GetElement(0).AsInteger(), 10);
    EXPECT_EQ(VarToStr(a.GetElement(1)), "x");
    EXPECT_TRUE(VarIsNull(a.GetElement(2)));
    EXPECT_TRUE(VarIsEmpty(a.GetElement(4)));

    VarArrayRedim(a, 0);
    EXPECT_EQ(a.GetElement(0).AsInteger(), 10);
    EXPECT_THROW(a.GetElement(1), EVariantBadIndexError);
    // A bound of -1 is one below the low bound and leaves a valid array without elements. One step
    // further, -2, raises.
    VarArrayRedim(a, -1);
    EXPECT_EQ(VarArrayHighBound(a), -1);
    EXPECT_THROW(VarArrayRedim(a, -2), EVariantArrayCreateError);

    Variant scalar = 1;
    EXPECT_THROW(VarArrayRedim(scalar, 3), EVariantNotAnArrayError);
}

TEST_F(VariantTest, CopyOfAnArrayIsIndependent)
{
    // Copies are deep: outer takes its own copy of inner, so writing 99 to inner afterwards leaves
    // the nested first element at 1, and changing copy leaves outer at "y".
    Variant inner = VarArrayOf({1, 2});
    Variant outer = VarArrayOf({inner, "y"});
    Variant copy = outer;
    copy.PutElement(1, "changed");
    inner.PutElement(0, 99);
    EXPECT_EQ(VarToStr(outer.GetElement(1)), "y");
    EXPECT_EQ(outer.GetElement(0).GetElement(0).AsInteger(), 1);
    EXPECT_EQ(VarType(outer.GetElement(0)), varArray | varVariant);
}

TEST_F(VariantTest, TypedArrayConvertsAndPacksElements)
{
    // Elements of a typed array start at zero instead of Empty, and every write is converted to
    // the element type, so "12" is stored as 12 and 2.5 rounds to 2. Null cannot be converted and
    // raises.
    Variant a = VarArrayCreate({0, 2}, varInteger);
    EXPECT_EQ(VarToStr(a.GetElement(0)), "0");
    a.PutElement(0, "12");
    a.PutElement(1, 2.5);
    a.PutElement(2, -7);
    EXPECT_EQ(VarType(a.GetElement(0)), varInteger);
    EXPECT_THROW(a.PutElement(0, "x"), EVariantTypeCastError);
    EXPECT_THROW(a.PutElement(0, Null()), EVariantTypeCastError);

    // The lock gives a pointer to elements packed one after another in their native type, so it
    // can be indexed like a C array until the unlock.
    const Integer* data = static_cast<const Integer*>(VarArrayLock(a));
    EXPECT_EQ(data[0], 12);
    EXPECT_EQ(data[1], 2);
    EXPECT_EQ(data[2], -7);
    VarArrayUnlock(a);

    Variant flags = VarArrayCreate({0, 1}, varBoolean);
    flags.PutElement(1, true);
    // Boolean elements are stored as 16-bit values with -1 for True, so the raw data must be read
    // as SmallInt, not bool. Element 0 was not written and shows the False default.
    const SmallInt* packed = static_cast<const SmallInt*>(VarArrayLock(flags));
    EXPECT_EQ(packed[0], 0);
    EXPECT_EQ(packed[1], -1);
    VarArrayUnlock(flags);
    EXPECT_EQ(VarType(flags.GetElement(1)), varBoolean);

    // The bounds {0, 0} mean one element, not none. An unwritten one is already an empty wide
    // string, not an Empty variant.
    Variant texts = VarArrayCreate({0, 0}, varOleStr);
    EXPECT_EQ(VarType(texts.GetElement(0)), varOleStr);
    texts.PutElement(0, 5);
    EXPECT_EQ(VarToStr(texts.GetElement(0)), "5");
}

// ---- Byte arrays (the serial control's Input and Output) --------------------

TEST_F(VariantTest, ByteArrayExposesItsBytes)
{
    const Byte frame[] = {0x01, 0x03, 0x00, 0xFF};
    Variant a = VarArrayCreate({0, 3}, varByte);
    // The copy is unchecked, so the size must match the bounds: 0 to 3 is four bytes, the same as
    // the frame.
    std::memcpy(VarArrayLock(a), frame, sizeof frame);
    VarArrayUnlock(a);

    EXPECT_EQ(VarType(a), varArray | varByte);
    EXPECT_EQ(VarType(a.GetElement(3)), varByte);
    EXPECT_EQ(a.GetElement(3).AsInteger(), 0xFF);
    // Passing a const reference shows that the bytes of a read-only variant can be viewed without
    // a lock.
    const std::span<const Byte> bytes = VarArrayBytes(std::as_const(a));
    // This must stop the test on failure, since the memcmp below reads four bytes whatever the
    // size of the span.
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(std::memcmp(bytes.data(), frame, 4), 0);

    const Variant copy = VarArrayOfBytes(frame);
    EXPECT_EQ(VarArrayHighBound(copy), 3);
    EXPECT_EQ(std::memcmp(VarArrayBytes(copy).data(), frame, 4), 0);
    // No bytes still make a real byte array, only with no elements, so the view is empty and
    // nothing raises.
    EXPECT_TRUE(VarArrayBytes(VarArrayOfBytes({})).empty());
    // VarArrayOf builds an array of Variants even when the values are small numbers, so it has no
    // plain bytes to expose.
    EXPECT_THROW(VarArrayBytes(VarArrayOf({1})), EVariantBadVarTypeError);
}

TEST_F(VariantTest, ByteElementsAreRangeChecked)
{
    Variant a = VarArrayCreate({0, 0}, varByte);
    a.PutElement(0, "7");
    EXPECT_EQ(VarArrayBytes(a)[0], 7);
    a.PutElement(0, 255);
    EXPECT_EQ(VarArrayBytes(a)[0], 255);
    EXPECT_THROW(a.PutElement(0, 256), EVariantOverflowError);
    EXPECT_THROW(a.PutElement(0, -1), EVariantOverflowError);
    // The two refused writes left the element at 255: the range is checked before anything is
    // stored.
    EXPECT_EQ(VarArrayBytes(a)[0], 255);
}

TEST_F(VariantTest, LockedArrayCannotBeResized)
{
    Variant a = VarArrayCreate({0, 3}, varByte);
    VarArrayLock(a);
    // Resizing could move the elements away from under the pointer the lock handed out, so it is
    // refused until the unlock.
    EXPECT_THROW(VarArrayRedim(a, 10), EVariantArrayLockedError);
    Variant copy = a; // a copy is a new array, not locked
    VarArrayRedim(copy, 1);
    EXPECT_EQ(VarArrayHighBound(a), 3);
    VarArrayUnlock(a);
    VarArrayRedim(a, 10);
    EXPECT_EQ(VarArrayHighBound(a), 10);
    // Unlocks must pair with locks: the only lock was released above, so one more raises.
    EXPECT_THROW(VarArrayUnlock(a), EVariantInvalidOpError);
}

// ---- Late binding -----------------------------------------------------------

class TVarRecordingObject : public IDispatch {
public:
    // Stands in for an automation object: it keeps what the Variant passed on and answers with
    // whatever the test put in Result.
    Variant Invoke(const String& name, Word flags, const TVariantArgs& args) override
    {
        LastName = name;
        LastFlags = flags;
        LastArgs = args;
        return Result;
    }

    // These fields hold the latest call only, as each Invoke overwrites them, so a test must check
    // them before making the next call.
    String LastName;
    Word LastFlags = 0;
    TVariantArgs LastArgs;
    Variant Result;
};

TEST_F(VariantTest, LateBoundCallsReachTheObject)
{
    auto object = std::make_shared<TVarRecordingObject>();
    object->Result = "sheet";
    // The cast gives the pointer type that the dispatch kind is built from, and both pointers
    // share ownership of the one object.
    const Variant app = std::static_pointer_cast<IDispatch>(object);
    const Variant copy = app; // both refer to the one object

    // The new value of a property travels as the last argument, after any indexes, so the call
    // arrives as 2, 3, "text" with the text at position 2.
    copy.OlePropertySet("Value", 2, 3, "text");
    EXPECT_EQ(object->LastName, "Value");
    EXPECT_EQ(object->LastFlags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(object->LastArgs.size(), 3u);
    EXPECT_EQ(VarToStr(object->LastArgs[2]), "text");

    // The flag alone tells the object whether a name is being read, written or called, so each of
    // the three forms is checked for its own.
    EXPECT_EQ(VarToStr(app.OlePropertyGet("Sheets", 1)), "sheet");
    EXPECT_EQ(object->LastFlags, DISPATCH_PROPERTYGET);
    app.OleProcedure("Quit");
    EXPECT_EQ(object->LastFlags, DISPATCH_METHOD);
    EXPECT_TRUE(object->LastArgs.empty());
    EXPECT_EQ(app.AsDispatch().get(), object.get());

    // A value that is no object and a null object both raise the same error, so a null pointer is
    // not called through.
    EXPECT_THROW(Variant(5).OleProcedure("Quit"), EVariantInvalidOpError);
    EXPECT_THROW(Variant(std::shared_ptr<IDispatch>()).OleProcedure("Quit"),
                 EVariantInvalidOpError);
    EXPECT_THROW(VarToStr(app), EVariantTypeCastError);
}

} // namespace
