#pragma once
// The local filter syntax of datasets: a pure parser and evaluator that knows
// nothing of datasets. The dataset hands it the Filter text and answers field
// values per record through a small accessor.
//
// Syntax (keywords in any case; blanks between tokens are free):
//   filter     := or-expr | (empty: every record passes)
//   or-expr    := and-expr { OR and-expr }
//   and-expr   := not-expr { AND not-expr }
//   not-expr   := NOT not-expr | '(' or-expr ')' | predicate
//   predicate  := operand                       a Boolean field on its own
//               | operand relop operand         = <> < <= > >=
//               | operand [NOT] LIKE operand    % any run, _ any one character
//               | operand IS [NOT] NULL
//               | operand = NULL | operand <> NULL    (IS NULL / IS NOT NULL)
//   operand    := field | 'text' | number
//   field      := Name | [Any name] | "Any name"      (Name: letters, digits, _)
//   'text'     := a doubled quote stands for one quote
//   number     := [+|-] digits [. digits] [E [+|-] digits]     (always a '.')
//
// Comparison, with a field on one side and a constant on the other, takes the
// constant to the field's kind for the record at hand:
//   text field        the constant's text as written (so [C1] = 0.50 is text)
//   number field      a quoted constant is read with StrToFloat (locale)
//   date/time field   a quoted constant is read as a date, a date and time or a
//                     time in the locale's formats (StrToDate, StrToDateTime)
//   Boolean field     'True'/'False' in any case, or a number (0 is False)
// Texts compare in the user's collation (AnsiCompareStr, AnsiCompareText with
// foCaseInsensitive). Without foNoPartialCompare a quoted constant ending in
// '*' compared with = or <> against text matches as a prefix.
//
// Null: every comparison and LIKE with a Null (or Empty) value is false, on
// either side and for <> and NOT LIKE too; IS NULL tests it. NOT is plain
// negation, so NOT ([A] = 1) passes a record whose A is Null.
//
// Errors are EDatabaseError: a malformed filter when it is parsed, naming the
// 1-based character position; an unknown field or a constant that the field's
// kind cannot take when it is bound or evaluated.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption, 2>;

struct TFilterNode;

// Answers the value of the field FieldNames()[index] for the record under test.
using TFilterFieldValue = std::function<Variant(Integer index)>;
// Answers a field's value by name (the simpler accessor, for tests and tools).
using TFilterNamedValue = std::function<Variant(const String& fieldName)>;
// Answers the Variant kind (varInteger, varOleStr, varDate ...) of a field's
// values, or varEmpty when there is no such field.
using TFilterFieldKind = std::function<TVarType(const String& fieldName)>;

// ---- The filter as SQLite's WHERE -------------------------------------------
// What a field the filter reads is in the table: not a column of it (a
// calculated or lookup field: the filter stays local), a column of another
// kind (only Null tests go to SQLite), a number column (compared there as
// here: whole numbers exactly, others as doubles) or a text column (its
// predicates are answered by the evaluator itself, through the function
// SqliteRegisterFilterFunctions adds: collation, case, LIKE and the trailing
// '*' stay ours, and a number constant stays the text as written).
enum class TFilterSqlKind { None, Column, Number, Text };
struct TFilterSqlField {
    String Name; // the column's SQL name, quoted
    TFilterSqlKind Kind = TFilterSqlKind::None;
};
// One parameter of the WHERE: a value, or a predicate (bound as a pointer).
struct TFilterSqlParam {
    Variant Value;
    const TFilterNode* Predicate = nullptr;
};
struct TFilterSql {
    String Where;
    std::vector<TFilterSqlParam> Params; // ?first, ?first+1 ... in order
};
// The SQL function that answers a text predicate: name(?predicate, column).
constexpr const char* FilterSqlPredicateFunction = "station_filter_test";
constexpr const char* FilterSqlPredicatePointer = "station_filter_predicate";

class TFilterExpression {
public:
    // Parses `text`; raises EDatabaseError for a malformed filter.
    explicit TFilterExpression(const String& text, TFilterOptions options = {});
    TFilterExpression(TFilterExpression&&) noexcept;
    TFilterExpression& operator=(TFilterExpression&&) noexcept;
    ~TFilterExpression();

    const String& GetText() const { return FText; }
    TFilterOptions GetOptions() const { return FOptions; }
    // True for a blank filter, which every record passes.
    bool IsEmpty() const { return !FRoot; }

    // The distinct field names the filter reads, in order of first use
    // (as written, without brackets); the accessor's indices point here.
    const std::vector<String>& FieldNames() const { return FFieldNames; }

    // Checks the filter against a dataset's fields before the first record:
    // raises EDatabaseError "Field '%s' not found" for an unknown name, and
    // for a constant the field's kind cannot take ("'abc' is not a valid
    // date") or a non-Boolean field used as a condition. Converted constants
    // are kept, so evaluation does not convert them again.
    void Bind(const TFilterFieldKind& kindOf);

    // Whether the record passes. Raises EDatabaseError where Bind would have.
    bool Evaluate(const TFilterFieldValue& valueOf) const;
    bool Evaluate(const TFilterNamedValue& valueOf) const;

    // The bound filter as a WHERE clause whose records are those Evaluate
    // passes (Nulls, NOT, affinity and all); false when some part cannot be
    // answered there (a field of kind None, a Boolean field as a condition,
    // two fields compared, a number column matched with LIKE ...).
    // Parameters are numbered from `firstParameter`.
    bool ToSql(const std::function<TFilterSqlField(Integer index)>& fieldOf,
               Integer firstParameter, TFilterSql& sql) const;
    // The whole numbers field FieldNames()[index] can hold in a record that
    // passes, as far as the bound filter's comparisons of it with number
    // constants tell (joined by AND and OR; NOT and the rest tell nothing):
    // [low, high], low > high when none can pass. False for no bound at all.
    bool WholeRangeOf(Integer index, Int64& low, Int64& high) const;
    // One predicate of ToSql's, for a record whose field holds `value`.
    bool EvaluatePredicate(const TFilterNode& predicate, const Variant& value) const;
    // The same for a text field's non-Null value, without a Variant where
    // the predicate is a LIKE.
    bool EvaluatePredicateText(const TFilterNode& predicate, std::string_view text) const;

private:
    String FText;
    TFilterOptions FOptions;
    std::unique_ptr<TFilterNode> FRoot;
    std::vector<String> FFieldNames;
};

// SQL's LIKE on UTF-8 texts: % matches any run of characters, _ exactly one
// character; everything else matches itself (case-insensitively under
// Unicode case mapping when asked).
bool FilterLikeMatch(const String& value, const String& pattern, bool caseInsensitive);
