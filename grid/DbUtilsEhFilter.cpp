// The filter language of the grid's columns: tokens, values, the grammar of
// one or two comparisons, and the operators' texts.
//
// Sections: 1. operator maps  2. tokens and values  3. the grammar

#include "grid/DbUtilsEh.h"
#include "grid/Ririredovov.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <vector>

// ---- 1. Operator maps -----------------------------------------------------------------------

// In TSTFilterOperatorEh's order.
String STFilterOperatorsStrMapEh[16] = {"",   "=",   "<>",  ">",    "<",    ">=",  "<=", "~",
                                        "!~", "In",  "!In", "Null", "Null", "AND", "OR", ""};

// Indexed like the display map, so a new operator needs a place in both. Here places 11 and 12
// differ, "IS NULL" and "IS NOT NULL", where the display map shows "Null" for both.
const char* const STFilterOperatorsSQLStrMapEh[16] = {
    "",   "=",      "<>",      ">",           "<",   ">=", "<=", "LIKE",
    "NOT LIKE", "IN", "NOT IN", "IS NULL", "IS NOT NULL", "AND", "OR", ""};

TSTOperandTypeEh STFldTypeMapEh(TFieldType DataType)
{
    switch (DataType) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
        return botString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
        return botNumber;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return botDateTime;
    case ftBoolean:
        return botBoolean;
    // Types not listed have no operand kind: their operands stay plain text, and a bare value is
    // compared with foEqual.
    default:
        return botNon;
    }
}

void InitSTFilterOperatorsStrMap()
{
    // Never empty: without a localised word the English "Not" is used, which the reader accepts in
    // any language.
    const String notPrefix = String(*_SNotOperatorEh ? _SNotOperatorEh : "Not") + " ";
    const auto set = [](TSTFilterOperatorEh op, const String& text) {
        if (!text.empty())
            STFilterOperatorsStrMapEh[op] = text;
    };
    // The test is needed although set skips empty texts: the prefix alone is not empty, so
    // foNotLike would otherwise be shown as a bare "Not ".
    if (*_SLikePredicatEh) {
        set(foLike, _SLikePredicatEh);
        set(foNotLike, notPrefix + _SLikePredicatEh);
    }
    if (*_SInPredicatEh) {
        set(foIn, _SInPredicatEh);
        set(foNotIn, notPrefix + _SInPredicatEh);
    }
    set(foNull, _SNullConstEh);
    set(foNotNull, _SNullConstEh);
    set(foAND, _SAndOperatorEh);
    set(foOR, _SOrOperatorEh);
}

void ClearSTFilterExpression(TSTFilterExpressionEh& Expression)
{
    // OperandType is left alone because the parser reads it after this call.
    Expression.FirstOperator = foNon;
    Expression.FirstOperand = Null();
    Expression.Link = foNon;
    Expression.SecondOperator = foNon;
    Expression.SecondOperand = Null();
}

// ---- 2. Tokens and values -------------------------------------------------------------------

namespace {

struct TSTToken {
    TSTFilterOperatorEh Kind = foNon;
    Variant Value = Null(); // foValue: a string, or an array of strings
};

// A cursor over the filter text that hands out one token at a time. Read expects to stand on the
// first character of a token, and leaves the position behind the token and the blanks after it.
// Whether a comma separates values is decided by the caller with each Read, as the same comma may
// belong to a number.
class TSTFilterReader {
public:
    // Keeps a reference to Text, which must outlive the reader. A comma makes a list by default,
    // except in a number column whose locale writes decimals with a comma: there "1,5" is one
    // number, elsewhere it is the two values 1 and 5.
    TSTFilterReader(const String& Text, TSTOperandTypeEh OperandType)
        : FText(Text),
          FDefaultListMode(!(OperandType == botNumber && FormatSettings().DecimalSeparator == ','))
    {
    }

    [[noreturn]] void Fail(const char* Message) const { throw Exception(Message + FText); }
    bool AtEnd() const { return FPos >= FText.size(); }
    // The zero character at the end lets callers compare with a bracket, quote or comma without
    // testing for the end first.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
    void Skip() { ++FPos; }
    void SkipBlanks()
    {
        while (!AtEnd() && (FText[FPos] == ' ' || FText[FPos] == '\t'))
            ++FPos;
    }
    bool DefaultListMode() const { return FDefaultListMode; }

    TSTToken Read(bool ListMode)
    {
        const std::size_t start = FPos;
        const TSTFilterOperatorEh op = ReadOperator();
        if (op == foValue) {
            // Looking for an operator may have moved the position, so the value is read again from
            // its first character.
            FPos = start;
            return {foValue, ReadValue(ListMode)};
        }
        if (op == foNon && AtEnd())
            return {foNon, Null()};
        SkipBlanks();
        return {op, Null()};
    }

private:
    static bool IsWordChar(char c)
    {
        // Taken as unsigned, so that the bytes of non-ASCII letters, negative in a signed char,
        // are not mistaken for control characters and localised keywords can be read whole.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == ' ' || c == '"')
            return false;
        return String("!&'()+,-.<=>|~").find(c) == String::npos;
    }
    static bool IsKeyword(const String& Word, const char* English, const char* Localised)
    {
        // Word is upper-cased already. The test for an empty localised text matters because Word
        // is empty when a quote or sign stands at the position; the two would otherwise be equal.
        return Word == English || (*Localised && Word == AnsiUpperCase(Localised));
    }

    // The operator at the position, foValue when a value starts there (the
    // position is then left anywhere), foNon at the end or at a lone "(".
    TSTFilterOperatorEh ReadOperator()
    {
        if (AtEnd())
            return foNon;
        const char c = FText[FPos];
        const char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
        switch (c) {
        case '=':
            ++FPos;
            return foEqual;
        case '<':
            // The two-character operators are recognised before the single one, so "<=5" gives
            // foLessOrEqual and leaves "5", not "=5".
            FPos += next == '>' || next == '=' ? 2 : 1;
            return next == '>' ? foNotEqual : next == '=' ? foLessOrEqual : foLessThan;
        case '>':
            FPos += next == '=' ? 2 : 1;
            return next == '=' ? foGreaterOrEqual : foGreaterThan;
        case '~':
            ++FPos;
            return foLike;
        case '&':
            ++FPos;
            return foAND;
        case '|':
            ++FPos;
            return foOR;
        case '(':
            ++FPos;
            return foNon;
        case '!':
            if (next == '=') {
                FPos += 2;
                return foNotEqual;
            }
            ++FPos;
            return Negated();
        default:
            break;
        }
        // The whole word is taken before it is compared, so "Order" is a value and not OR followed
        // by "der".
        std::size_t end = FPos;
        while (end < FText.size() && IsWordChar(FText[end]))
            ++end;
        const String word = AnsiUpperCase(FText.substr(FPos, end - FPos));
        if (IsKeyword(word, "LIKE", _SLikePredicatEh)) {
            FPos = end;
            return foLike;
        }
        if (IsKeyword(word, "AND", _SAndOperatorEh)) {
            FPos = end;
            return foAND;
        }
        if (IsKeyword(word, "OR", _SOrOperatorEh)) {
            FPos = end;
            return foOR;
        }
        if (IsKeyword(word, "NULL", _SNullConstEh)) {
            FPos = end;
            return foNull;
        }
        if (IsKeyword(word, "NOT", _SNotOperatorEh)) {
            FPos = end;
            return Negated();
        }
        if (IsKeyword(word, "IN", _SInPredicatEh)) {
            FPos = end;
            SkipBlanks();
            // The bracket belongs to the token, so foIn leaves the position inside the list. A
            // value beginning with the word, such as "in stock", must therefore be quoted.
            if (Peek() != '(')
                Fail(_SLeftBracketExpectedEh);
            ++FPos;
            return foIn;
        }
        return foValue;
    }

    // Called behind "!" or a NOT word and reads the operator that follows: "!~" and "not like"
    // both give foNotLike. Anything that cannot be negated, a plain value or a second negation
    // included, gives foNon, which ReadComparison reports as an error.
    TSTFilterOperatorEh Negated()
    {
        SkipBlanks();
        switch (ReadOperator()) {
        case foLike:
            return foNotLike;
        case foIn:
            return foNotIn;
        case foNull:
            return foNotNull;
        default:
            return foNon;
        }
    }

    // Whether an operator token starts at Pos (the position is kept).
    bool OperatorAt(std::size_t Pos)
    {
        // ReadOperator moves the position and may throw, so it is put back after the catch, on
        // both ways out.
        const std::size_t saved = FPos;
        FPos = Pos;
        TSTFilterOperatorEh op = foValue;
        try {
            // The end of the text and a bracket do not count as operators here; ReadOperand stops
            // at a bracket by itself.
            op = AtEnd() || Peek() == '(' ? foValue : ReadOperator();
        } catch (const Exception&) {
            op = foIn; // "IN" without its bracket is still the word IN
        }
        FPos = saved;
        return op != foValue && op != foNon;
    }

    String ReadOperand(bool ListMode)
    {
        if (Peek() == '\'') {
            // A quoted operand runs to the next quote, so it may hold blanks, commas, brackets and
            // keywords.
            const std::size_t close = FText.find('\'', FPos + 1);
            if (close == String::npos)
                Fail(_SQuoteIsAbsentEh);
            String operand = FText.substr(FPos + 1, close - FPos - 1);
            FPos = close + 1;
            return operand;
        }
        const std::size_t start = FPos;
        while (!AtEnd()) {
            const char c = FText[FPos];
            if (c == '(' || c == ')' || (ListMode && c == ','))
                break;
            // An unquoted operand may contain blanks, and ends at one only when an operator
            // follows. "New York" stays one value, while "Smith and Jones" stops after "Smith" and
            // leaves AND for the next token. Operator signs without a blank before them remain
            // part of the operand.
            if (c == ' ' || c == '\t') {
                std::size_t after = FPos;
                while (after < FText.size() && (FText[after] == ' ' || FText[after] == '\t'))
                    ++after;
                if (OperatorAt(after))
                    break;
            }
            ++FPos;
        }
        return FText.substr(start, FPos - start);
    }

    Variant ReadValue(bool ListMode)
    {
        if (AtEnd())
            return Null();
        std::vector<Variant> operands;
        for (;;) {
            SkipBlanks();
            operands.push_back(Variant(ReadOperand(ListMode)));
            SkipBlanks();
            if (!ListMode || Peek() != ',')
                break;
            ++FPos;
        }
        // One operand stays a plain string and several become an array; ReadComparison tells a
        // list from a single value by this.
        if (operands.size() == 1)
            return operands.front();
        return VarArrayOf(std::span<const Variant>(operands));
    }

    const String& FText;
    std::size_t FPos = 0;
    bool FDefaultListMode;
};

// ---- 3. The grammar -------------------------------------------------------------------------

// One comparison from its first token; the In list's ")" only when asked.
void ReadComparison(TSTFilterReader& Reader, const TSTToken& First, TSTOperandTypeEh OperandType,
                    bool CloseList, TSTFilterOperatorEh& Operator, Variant& Operand)
{
    if (First.Kind == foValue) {
        // A value without an operator gets one from its shape and the column: "1,2" read as a list
        // becomes foIn, "smith" in a text column foLike, and "5" in a number column foEqual.
        Operator = VarIsArray(First.Value)       ? foIn
                   : OperandType == botString ? foLike
                                              : foEqual;
        Operand = First.Value;
        return;
    }
    if (First.Kind == foNon)
        Reader.Fail(_SErrorInExpressionEh);
    Operator = First.Kind;
    const bool list = Operator == foIn || Operator == foNotIn;
    // Inside an In list the comma always separates, even where it is the decimal sign: "In (1,5)"
    // holds 1 and 5.
    const TSTToken next = Reader.Read(list || Reader.DefaultListMode());
    // Null is a token of its own and not a value, so it is folded into the operator: "= Null"
    // becomes foNull and "<> Null" foNotNull. With other operators, such as ">", it is an error.
    if (next.Kind == foNull) {
        if (Operator == foEqual)
            Operator = foNull;
        else if (Operator == foNotEqual)
            Operator = foNotNull;
        else
            Reader.Fail(_SUnexpectedExpressionBeforeNullEh);
    } else if (next.Kind != foValue) {
        Reader.Fail(_SUnexpectedExpressionAfterOperatorEh);
    }
    Operand = next.Value;
    // The opening bracket was taken with the In token, so its partner is still waiting here.
    if (list && CloseList) {
        Reader.SkipBlanks();
        if (Reader.Peek() != ')')
            Reader.Fail(_SRightBracketExpectedEh);
        Reader.Skip();
    }
}

// The operand taken to the column's kind: numbers and dates by the locale.
Variant ConvertOperand(TSTFilterOperatorEh Operator, const Variant& Operand,
                       TSTOperandTypeEh OperandType)
{
    // Relies on the order of the enumeration: the operators that take an operand lie between
    // foEqual and foNotIn. The null tests and an absent comparison end up with Null.
    if (Operator < foEqual || Operator > foNotIn)
        return Null();
    const auto convert = [OperandType](const Variant& Value) -> Variant {
        // Decimal for every number column, as the filter it becomes reads
        // it ("$10" was 16). A whole number stays exact: as a double a
        // 64-bit key past 2^53 would be another number.
        if (OperandType == botNumber) {
            TDecimalNumber number;
            // Trim is needed because ReadOperand keeps a blank that stands before a comma: "In (1
            // , 2)" gives "1 " as its first operand.
            if (!TryStrToDecimalNumber(Trim(VarToStr(Value)), number))
                throw EConvertError(Format(SInvalidFloat, {VarToStr(Value)}));
            return number.IsWhole ? Variant(static_cast<long long>(number.Whole))
                                  : Variant(number.Value);
        }
        if (OperandType == botDateTime)
            return Variant::FromDateTime(StrToDateTime(VarToStr(Value)));
        // Text, boolean and unmapped columns keep the operand as it was typed.
        return Value;
    };
    if (!VarIsArray(Operand))
        return convert(Operand);
    // A list is converted value by value, and one bad value raises the error for the whole
    // operand.
    std::vector<Variant> values;
    for (Integer i = VarArrayLowBound(Operand); i <= VarArrayHighBound(Operand); ++i)
        values.push_back(convert(VarArrayGet(Operand, i)));
    return VarArrayOf(std::span<const Variant>(values));
}

} // namespace

bool ParseSTFilterExpressionEh(const String& Text, TSTFilterExpressionEh& Expression)
{
    // Cleared before anything can fail, so an empty text leaves an empty expression and answers
    // false.
    ClearSTFilterExpression(Expression);
    const String text = Trim(Text);
    if (text.empty())
        return false;
    // The reader refers to the trimmed local copy, which therefore has to stay alive and unchanged
    // until the end.
    TSTFilterReader reader(text, Expression.OperandType);
    const TSTOperandTypeEh type = Expression.OperandType;

    ReadComparison(reader, reader.Read(reader.DefaultListMode()), type, true,
                   Expression.FirstOperator, Expression.FirstOperand);
    // Blanks may follow the ")" just taken, and Read does not skip leading ones. In "In (1,2) AND
    // 5" it would otherwise miss the AND and take the rest for a value.
    reader.SkipBlanks();
    const TSTToken link = reader.Read(reader.DefaultListMode());
    bool second = false;
    if (link.Kind == foNon) {
        // foNon can also come with text left over: "a (b" stops at the bracket and is refused
        // here.
        if (!reader.AtEnd())
            reader.Fail(_SIncorrectExpressionEh);
    } else {
        if (link.Kind != foAND && link.Kind != foOR)
            reader.Fail(_SUnexpectedANDorOREh);
        Expression.Link = link.Kind;
        reader.SkipBlanks();
        const TSTToken next = reader.Read(reader.DefaultListMode());
        // A link with nothing behind it is accepted: "a AND" leaves Link at foAND and
        // SecondOperator at foNon, and the answer is false. The result, not Link, tells whether
        // there is a second comparison.
        if (next.Kind == foNon) {
            if (!reader.AtEnd())
                reader.Fail(_SIncorrectExpressionEh);
        } else {
            ReadComparison(reader, next, type, false, Expression.SecondOperator,
                           Expression.SecondOperand);
            second = true;
        }
    }
    // Both operands are converted only after the whole text has been read, so an error in the
    // grammar is reported before one in a number or date. Until then they hold the strings as
    // typed.
    Expression.FirstOperand =
        ConvertOperand(Expression.FirstOperator, Expression.FirstOperand, type);
    Expression.SecondOperand =
        ConvertOperand(Expression.SecondOperator, Expression.SecondOperand, type);
    return second;
}
