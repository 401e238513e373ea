/*
 * Filter texts are parsed, optionally bound to field kinds, and evaluated against a record kept in
 * a map. TFilterRecord plays the dataset: it hands out values by name for evaluation and variant
 * types for binding. Most behaviour is written as rows of filter and expected answer, which
 * CheckCases runs both unbound and bound. Syntax errors are expected from the constructor, and
 * field or constant errors from Bind or, unbound, from the first evaluation. The Currency test
 * checks the comparisons against integer arithmetic of its own, and the last test calls the LIKE
 * matcher without a parser.
 */
#include "platform/db/FilterExpr.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace {

// One record of a small table; field names are looked up without regard to case.
class TFilterRecord {
public:
    // The values are picked to separate similar cases. Big does not fit 32 bits, Born has a time
    // of day so that a bare date constant differs from it, Code is text that looks like a number,
    // Full Name needs quoting, and Empty is an empty text as opposed to the Null in Note.
    TFilterRecord()
    {
        Set("Name", Variant("O'Brien"));
        Set("City", Variant(WideString(u"Zürich")));
        Set("Qty", Variant(5));
        Set("Big", Variant(5000000000LL));
        Set("Price", Variant(2.5));
        Set("Born", Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 0)));
        Set("Active", Variant(true));
        Set("Note", Null());
        Set("Code", Variant("0.50"));
        Set("Full Name", Variant("Ann Lee"));
        Set("Empty", Variant(""));
    }
    // Replaces an existing value of that name. The upper-case key is what makes lookups ignore
    // case, so Get and KindOf must fold the name in the same way.
    void Set(const String& name, const Variant& value) { FValues[UpperCase(name)] = value; }
    Variant Get(const String& name) const
    {
        const auto found = FValues.find(UpperCase(name));
        if (found == FValues.end())
            throw EDatabaseError("Field '" + name + "' not found");
        return found->second;
    }
    // An unknown name gives varEmpty instead of an error, leaving it to Bind to report the missing
    // field. Get raises the error itself, which is how an unbound filter finds it.
    TVarType KindOf(const String& name) const
    {
        const auto found = FValues.find(UpperCase(name));
        if (found == FValues.end())
            return varEmpty;
        // Note is a text field that holds Null in this record.
        return found->second.GetVarType() == varNull ? varString : found->second.GetVarType();
    }

    // Parses the filter afresh and evaluates it without binding, so constants are converted while
    // the record is being tested. Errors from parsing and from evaluation both reach the caller.
    bool Passes(const String& filter, TFilterOptions options = {}) const
    {
        TFilterExpression expression(filter, options);
        return expression.Evaluate([this](const String& name) { return Get(name); });
    }

private:
    std::map<String, Variant> FValues;
};

struct TEvaluatedFilter {
    const char* Filter;
    bool Expected;
};

// Every row is evaluated unbound and bound (constants converted up front): both
// paths must agree.
void CheckCases(const TFilterRecord& record, std::initializer_list<TEvaluatedFilter> cases,
                TFilterOptions options = {})
{
    for (const TEvaluatedFilter& c : cases) {
        SCOPED_TRACE(c.Filter);
        EXPECT_EQ(record.Passes(c.Filter, options), c.Expected);
        // A second expression is parsed for the bound path, so binding cannot influence the
        // unbound result above. Bind is given kinds and no values, as it has to work before a
        // record is read.
        TFilterExpression bound(c.Filter, options);
        bound.Bind([&](const String& name) { return record.KindOf(name); });
        EXPECT_EQ(bound.Evaluate([&](const String& name) { return record.Get(name); }), c.Expected);
    }
}

class FilterExprTest : public ::testing::Test {
protected:
    // Date constants are read by the global short date format, which
    // DatesFollowTheLocaleShortDateFormat changes without restoring it. The guard lives as long as
    // the fixture of one test.
    TFormatSettingsGuard FSettings;
    TFilterRecord FRecord;
};

// clang-format off
TEST_F(FilterExprTest, ComparisonOperatorsOnEachKind)
{
    // The field's kind decides how a constant is read. ' 5 ' counts as the number 5 for Qty, but
    // Code is text, so 0.50 equals it as written and 0.5 does not. A date without a time means
    // midnight, hence Born at 14:02:11 is greater than '2024-3-5'. City is not less than 'a',
    // although Z has the lower character code, so text is ordered alphabetically and not by code.
    CheckCases(FRecord, {
        {"Qty = 5", true},           {"Qty <> 5", false},        {"Qty < 6", true},
        {"Qty <= 5", true},          {"Qty > 5", false},         {"Qty >= 5", true},
        {"Qty = 5.0", true},         {"Qty > -1", true},         {"Qty < 4.99", false},
        {"Qty = '5'", true},         {"Qty = ' 5 '", true},      {"Big > 4999999999", true},
        {"Price = 2.5", true},       {"Price > 2", true},        {"Price < .3e1", true},
        {"Price = '2.5'", true},     {"[Name] = 'O''Brien'", true},
        {"Name <> 'O''Brien'", false},
        {"City = 'Zürich'", true},   {"City > 'Zebra'", true},   {"City < 'a'", false},
        {"Code = 0.50", true},       {"Code = 0.5", false},      {"Active", true},
        {"Active = 'TRUE'", true},   {"Active = 0", false},      {"Active <> 'False'", true},
        {"Born > '2024-3-5'", true}, {"Born < '2024-3-6'", true},
        {"Born = '2024-3-5 14:02:11'", true},
        {"Born >= '2024-03-05 14:02:12'", false},
        {"[Full Name] = 'Ann Lee'", true}, {"\"Full Name\" = 'Ann Lee'", true},
        {"Empty = ''", true},        {"Qty = Qty", true},        {"Qty < Price", false},
        {"'b' > 'a'", true},         {"5 = '5'", true},          {"5 = Qty", true},
        {"'x' < Name", false},
    });
}
// clang-format on

// clang-format off
TEST_F(FilterExprTest, LogicPrecedenceAndBrackets)
{
    // The third row shows the grouping of AND and OR: true OR (false AND false) passes, where
    // (true OR false) AND false would not. In the fourth, NOT covers just Qty = 5, giving false OR
    // true; over the whole condition it would give false, as the bracketed row after it does.
    CheckCases(FRecord, {
        {"Qty = 1 OR Qty = 5 AND Price = 0", false},     // AND binds tighter than OR
        {"(Qty = 1 OR Qty = 5) AND Price = 2.5", true},
        {"Qty = 5 OR Qty = 1 AND Price = 0", true},
        {"NOT Qty = 5 OR Price = 2.5", true},            // NOT binds to the comparison
        {"NOT (Qty = 5 OR Price = 2.5)", false},
        {"NOT NOT Qty = 5", true},
        {"((Qty = 5)) and not (Name = 'x')", true},
        {"qty = 5 And city LIKE 'Z%' oR Qty = 0", true}, // keywords and names in any case
    });
}
// clang-format on

// clang-format off
TEST_F(FilterExprTest, NullComparesFalseAndIsNullTestsIt)
{
    // There is no third, unknown result as in SQL. A comparison with a Null field is simply false,
    // even Note <> 'x' and Note = Note, so NOT around it turns it true. The literal NULL is the
    // exception: = NULL and <> NULL act as IS NULL and IS NOT NULL.
    CheckCases(FRecord, {
        {"Note IS NULL", true},        {"Note is not null", false},  {"Qty IS NULL", false},
        {"Qty IS NOT NULL", true},     {"Note = NULL", true},        {"Note <> NULL", false},
        {"Note = 'x'", false},         {"Note <> 'x'", false},       {"Note < 'x'", false},
        {"Note LIKE '%'", false},      {"Note NOT LIKE 'x'", false}, {"NOT (Note = 'x')", true},
        {"Empty IS NULL", false},      {"Note = Note", false},
    });
}
// clang-format on

// clang-format off
TEST_F(FilterExprTest, LikeWithPercentAndUnderscore)
{
    // The pattern must cover the whole value, so 'O_Bri' fails on O'Brien. The underscore takes
    // one character, not one byte, which is why it matches the two-byte ü. An asterisk has no
    // special meaning in LIKE, and a number is matched by its text.
    CheckCases(FRecord, {
        {"Name LIKE 'O''%'", true},    {"Name LIKE '%Brien'", true}, {"Name LIKE 'O_Brien'", true},
        {"Name LIKE 'O_Bri'", false},  {"Name LIKE '%'", true},      {"Name LIKE 'o%'", false},
        {"City LIKE 'Z_rich'", true},  {"City LIKE '_'", false},     {"Name NOT LIKE 'A%'", true},
        {"Qty LIKE '5'", true},        {"Name LIKE '%r%e%'", true},  {"Name LIKE '%%n'", true},
        {"Name LIKE 'O*'", false},     {"Empty LIKE ''", true},
    });
    // Ignoring case has to work beyond ASCII too: Ü in the pattern must match ü in the value.
    CheckCases(FRecord, {{"Name LIKE 'o%'", true}, {"City LIKE 'ZÜ%'", true}},
               {foCaseInsensitive});
}
// clang-format on

// clang-format off
TEST_F(FilterExprTest, CaseAndPartialCompareOptions)
{
    // With = and <>, an asterisk at the end of the constant compares just the text before it, so
    // 'O''B*' accepts O'Brien and '*' alone accepts it too.
    CheckCases(FRecord, {
        {"Name = 'O''B*'", true},   {"Name <> 'O''B*'", false}, {"Name = 'o''b*'", false},
        {"Name = '*'", true},       {"Name = 'o''brien'", false},
    });
    CheckCases(FRecord, {
        {"Name = 'o''b*'", true},   {"Name = 'o''brien'", true}, {"City = 'ZÜRICH'", true},
        {"City > 'ZEBRA'", true},
    }, {foCaseInsensitive});
    // With this option the asterisk is an ordinary character, so the two answers are the reverse
    // of those above.
    CheckCases(FRecord, {{"Name = 'O''B*'", false}, {"Name <> 'O''B*'", true}},
               {foNoPartialCompare});
}
// clang-format on

TEST_F(FilterExprTest, DatesFollowTheLocaleShortDateFormat)
{
    // Both settings are needed, the format for the order of the parts and the separator for
    // splitting them: '5/3/2024' is now the fifth of March.
    FormatSettings().ShortDateFormat = "d/m/yyyy";
    FormatSettings().DateSeparator = '/';
    CheckCases(FRecord, {{"Born > '5/3/2024'", true},
                         {"Born < '6/3/2024'", true},
                         {"Born = '5/3/2024 14:02:11'", true}});
    // The year-first text that the other tests use no longer fits the format and must raise an
    // error, not compare as some other date.
    EXPECT_THROW(FRecord.Passes("Born > '2024-3-5'"), EDatabaseError);
}

TEST_F(FilterExprTest, BlankFilterPassesEverything)
{
    TFilterExpression blank("  \t ");
    EXPECT_TRUE(blank.IsEmpty());
    // The callback throws when called, so passing also proves that an empty filter asks for no
    // field.
    EXPECT_TRUE(blank.Evaluate([](const String&) -> Variant { throw EDatabaseError("unused"); }));
}

TEST_F(FilterExprTest, FieldNamesInOrderOfFirstUse)
{
    // Names are listed once, spelled as at first use and without their brackets or quotes; the
    // later B is the same field as b.
    TFilterExpression expression("b = 1 OR [A x] = 2 AND B > 0 OR \"c\" IS NULL");
    EXPECT_EQ(expression.FieldNames(), (std::vector<String>{"b", "A x", "c"}));
    std::vector<Integer> asked;
    // This form of Evaluate asks by position in FieldNames, which spares a lookup by name.
    expression.Evaluate([&](Integer index) {
        asked.push_back(index);
        // With b as 0 and the others as 2, b = 1 fails, so the part after the first OR is tried.
        // [A x] = 2 holds, so B > 0 is asked and fails, which leads on to c. Field 0 is asked for
        // twice, as a value is fetched on each use.
        return Variant(index == 0 ? 0 : 2);
    });
    EXPECT_EQ(asked, (std::vector<Integer>{0, 1, 0, 2}));
}

// Message is matched in two ways: the syntax test looks for it inside the error text, while the
// Bind test requires the whole text to be equal.
struct TMalformedCase {
    const char* Filter;
    const char* Message;
};

TEST_F(FilterExprTest, MalformedFilterNamesTheFaultAndItsPosition)
{
    // Positions count characters from 1, and the end of the filter is one past the last: "Qty = "
    // has six characters and reports 7. The last row shows that characters are counted and not
    // bytes, since ü takes two bytes and the exclamation mark is still at 18.
    const TMalformedCase cases[] = {
        {"Name = 'abc", "Unterminated string constant at position 8"},
        {"[Name = 'abc'", "Unterminated field name at position 1"},
        {"[ ] = 1", "Empty field name at position 1"},
        {"Qty = ", "Expression expected but end of filter found at position 7"},
        {"Qty = 5 AND", "Expression expected but end of filter found at position 12"},
        {"(Qty = 5", "')' expected but end of filter found at position 9"},
        {"Qty = 5)", "Filter expression incorrectly terminated: ')' found at position 8"},
        {"Qty = 5 Name = 'x'", "incorrectly terminated: field [Name] found at position 9"},
        {"Qty == 5", "Expression expected but '=' found at position 6"},
        {"Qty = 5 & Qty = 6", "Invalid filter expression character: '&' at position 9"},
        {"Qty = 12abc", "Invalid number '12abc' at position 7"},
        {"Qty = 1.2.3", "Invalid number '1.2.3' at position 7"},
        {"Qty = 1e999", "Constant out of range: 1e999 at position 7"},
        {"Qty < NULL", "NULL only allowed with '=', '<>' and IS at position 5"},
        {"Qty IS 5", "NULL expected after IS but '5' found at position 8"},
        {"Name NOT 'x'", "LIKE expected after NOT but 'x' found at position 10"},
        {"'x' AND Qty = 1", "Comparison expected after a constant but 'AND' found at position 5"},
        {"AND Qty = 1", "Expression expected but 'AND' found at position 1"},
        {"Zürich = 'x' AND !", "Invalid filter expression character: '!' at position 18"},
    };
    for (const TMalformedCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        try {
            // Parsing alone must fail; no record or kind has been supplied yet.
            TFilterExpression expression(c.Filter);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.GetMessage().find(c.Message), String::npos) << e.GetMessage();
        }
    }
}

TEST_F(FilterExprTest, BindRejectsUnknownFieldsAndConstantsTheFieldCannotTake)
{
    // These filters are well formed, so the fault can be found only once the kinds of the fields
    // are known. In the last row Qty stands alone as a condition, which needs a Boolean field.
    const TMalformedCase cases[] = {
        {"Missing = 1", "Field 'Missing' not found"},
        {"Born > 'yesterday'", "'yesterday' is not a valid date"},
        {"Qty = 'five'", "'five' is not a valid floating point value"},
        {"Active = 'yes'", "'yes' is not a valid Boolean value"},
        {"Qty AND Active", "Field 'Qty' is not of type Boolean"},
    };
    for (const TMalformedCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        // Built outside the try block, so a parse error cannot be mistaken for the expected error
        // from Bind.
        TFilterExpression expression(c.Filter);
        try {
            expression.Bind([&](const String& name) { return FRecord.KindOf(name); });
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.GetMessage(), c.Message);
        }
        // Unbound, the same fault surfaces when a record is tested.
        EXPECT_THROW(FRecord.Passes(c.Filter), EDatabaseError);
    }
}

TEST_F(FilterExprTest, TextFieldHoldingNoNumberAgainstNumberFieldRaises)
{
    // Neither side is a constant, so there is nothing to convert in advance and the fault shows
    // only with this record's text. The same kind of comparison works for Code, whose "0.50" reads
    // as a number.
    EXPECT_THROW(FRecord.Passes("Name = Qty"), EDatabaseError);
    EXPECT_TRUE(FRecord.Passes("Code < Qty"));
}

// A decimal text as a whole count of millionths ("12.345" is 12345000).
Int64 Millionths(std::string_view text)
{
    // The sign is taken off first and applied at the end, so the loop meets nothing but digits and
    // the point. The text may have at most six decimals, as extra ones are not scaled down.
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    Int64 count = 0;
    // Minus one means that no point has been seen, so digits before it are not counted as
    // decimals.
    Integer decimals = -1;
    for (const char c : text) {
        if (c == '.') {
            decimals = 0;
            continue;
        }
        count = count * 10 + (c - '0');
        if (decimals >= 0)
            ++decimals;
    }
    // Fills up to six decimals: "12.345" gives 12345 with three decimals and is multiplied by ten
    // three times. A text without a point counts as having none and gets all six.
    for (Integer d = std::max<Integer>(decimals, 0); d < 6; ++d)
        count *= 10;
    return negative ? -count : count;
}

// A Currency field (ten-thousandths, as a BCD field reads) against a number
// answers by the amount written, as a float field holding the same amount
// does: the Currency met the constant as a long double, its count over
// 10,000, never equal to the double 0.1 was read to, so [B] = 0.1 passed
// nothing and [B] < 0.2 passed 0.2. Both fields, both sides, bound and not;
// the amounts compared by their decimal texts decide.
TEST_F(FilterExprTest, ACurrencyComparesByTheAmountItHolds)
{
    // The amounts have at most four decimals, so each is a whole count of ten-thousandths and a
    // Currency holds it exactly.
    const char* const amounts[] = {"0.1",    "0.2",    "1.5", "12.345", "0.3888",
                                   "0.0792", "0",      "0.0002", "-0.1", "1000"};
    // 0.10001 falls between two Currency amounts. Rounding it to four decimals would make it equal
    // to 0.1, while the exact counts, 100010 and 100000, keep them apart. The quoted constant
    // takes the path of a text converted to a number.
    const char* const constants[] = {"0.1",    "0.2",  "1.5",  "12.345",  "0.3888", "0.0792",
                                     "0",      "0.0002", "-0.1", "1000", "0.10001", "'0.3888'"};
    const struct {
        const char* Text;
        bool (*Holds)(Int64, Int64);
    } ops[] = {
        {"=", [](Int64 a, Int64 b) { return a == b; }},
        {"<>", [](Int64 a, Int64 b) { return a != b; }},
        {"<", [](Int64 a, Int64 b) { return a < b; }},
        {"<=", [](Int64 a, Int64 b) { return a <= b; }},
        {">", [](Int64 a, Int64 b) { return a > b; }},
        {">=", [](Int64 a, Int64 b) { return a >= b; }},
    };
    // Gathers the mismatches, so one failing run lists each affected amount and filter together.
    String wrong;
    for (const char* amount : amounts) {
        TFilterRecord record;
        // Millionths divided by 100 are ten-thousandths, the raw unit of Currency: 0.3888 is
        // 388800 millionths and 3888 raw.
        record.Set("B", Variant(Currency::FromRaw(Millionths(amount) / 100)));
        record.Set("B2", Variant(Currency::FromRaw(Millionths(amount) / 100)));
        record.Set("F", Variant(std::stod(amount)));
        const auto check = [&](const String& filter, bool expected) {
            TFilterExpression bound(filter);
            bound.Bind([&](const String& name) { return record.KindOf(name); });
            if (record.Passes(filter) != expected ||
                bound.Evaluate([&](const String& name) { return record.Get(name); }) != expected)
                wrong += String(amount) + ": " + filter + "\n";
        };
        for (const char* constant : constants) {
            // The quotes belong to the filter syntax and must be removed before Millionths reads
            // the digits; the length drops by two, one for each quote.
            const std::string_view digits =
                constant[0] == '\'' ? std::string_view(constant + 1, std::strlen(constant) - 2)
                                    : std::string_view(constant);
            for (const auto& op : ops) {
                const bool holds = op.Holds(Millionths(amount), Millionths(digits));
                // With the constant on the left the operands change places, so the expected answer
                // is worked out with swapped arguments: for 0.1, B < 0.2 holds and 0.2 < B does
                // not.
                const bool mirrored = op.Holds(Millionths(digits), Millionths(amount));
                for (const char* field : {"B", "F"}) {
                    check(String(field) + " " + op.Text + " " + constant, holds);
                    check(String(constant) + " " + op.Text + " " + field, mirrored);
                }
            }
        }
        // Two fields leave no constant to adjust in advance. The Currency must equal the double
        // nearest to the same decimal text, although 0.1 has no exact binary form.
        for (const char* same : {"B = F", "F = B", "B = B2", "B >= F", "NOT (B < F)"})
            check(same, true);
        for (const char* other : {"B <> F", "B < B2", "B > F"})
            check(other, false);
    }
    EXPECT_EQ(wrong, "");
}

// The matcher takes the value first and the pattern second. ß matches SS when case is ignored, so
// one character may match two. The byte \xff is not valid UTF-8 and counts as one character; its
// literal is split because the following a would otherwise be read as another hex digit.
TEST(FilterLikeMatchTest, Patterns)
{
    struct TLikeCase {
        const char* Value;
        const char* Pattern;
        bool CaseInsensitive;
        bool Expected;
    } const cases[] = {
        {"", "", false, true},
        {"", "%", false, true},
        {"", "_", false, false},
        {"abc", "abc", false, true},
        {"abc", "ab", false, false},
        {"abc", "a%c", false, true},
        {"abbbc", "a%b%c", false, true},
        {"abc", "a__", false, true},
        {"abc", "a_", false, false},
        {"ABC", "abc", false, false},
        {"ABC", "abc", true, true},
        {"日本語", "日_語", false, true},
        {"日本語", "__", false, false},
        {"aXbXc", "%X%X%", false, true},
        {"mississippi", "%iss%ip%", false, true},
        {"straße", "STRASSE", true, true},
        {"a%b", "a%b", false, true},
        {"\xff"
         "a",
         "_a", false, true},
    };
    for (const TLikeCase& c : cases) {
        // Names the row in a failure message, as several rows share a value or a pattern.
        SCOPED_TRACE(String(c.Value) + " LIKE " + c.Pattern);
        EXPECT_EQ(FilterLikeMatch(c.Value, c.Pattern, c.CaseInsensitive), c.Expected);
    }
}

} // namespace
