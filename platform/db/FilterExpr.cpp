// The local filter syntax: tokens, the recursive-descent parser, and the
// evaluator that compares a record's field values with the constants.
//
// Sections: 1. texts  2. tokens  3. nodes  4. parser  5. values and kinds
//           6. LIKE   7. evaluation and binding  8. the filter as SQLite's WHERE

#include "platform/db/FilterExpr.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdio>
#include <limits>
#include <unordered_map>

// ---- 1. Texts ---------------------------------------------------------------

namespace {

// Wraps the finished message of a syntax error together with its position. Where a message below
// has its own %s, that one is filled in first, so the error is built by two Format calls.
constexpr const char* SFilterAtPosition = "%s at position %d";
constexpr const char* SFilterExpressionExpected = "Expression expected but %s found";
constexpr const char* SFilterRParenExpected = "')' expected but %s found";
constexpr const char* SFilterTerminated = "Filter expression incorrectly terminated: %s found";
constexpr const char* SFilterUnterminatedString = "Unterminated string constant";
constexpr const char* SFilterUnterminatedName = "Unterminated field name";
constexpr const char* SFilterEmptyName = "Empty field name";
constexpr const char* SFilterInvalidChar = "Invalid filter expression character: '%s'";
constexpr const char* SFilterInvalidNumber = "Invalid number '%s'";
constexpr const char* SFilterNumberRange = "Constant out of range: %s";
constexpr const char* SFilterNullCompare = "NULL only allowed with '=', '<>' and IS";
constexpr const char* SFilterNullExpected = "NULL expected after IS but %s found";
constexpr const char* SFilterLikeExpected = "LIKE expected after NOT but %s found";
constexpr const char* SFilterComparisonExpected =
    "Comparison expected after a constant but %s found";
// From here on the messages carry no position: they are raised while binding or evaluating, when
// the nodes hold names and values but no offsets into the filter text.
constexpr const char* SFilterFieldNotFound = "Field '%s' not found";
constexpr const char* SFilterNotBoolean = "Field '%s' is not of type Boolean";
constexpr const char* SFilterBadFieldKind = "Field '%s' cannot be used in a filter expression";
constexpr const char* SFilterInvalidBoolean = "'%s' is not a valid Boolean value";

// ---- 2. Tokens --------------------------------------------------------------

// The relational tokens stand in TFilterRelOp's order (the parser maps one to the other).
enum class TFilterToken {
    End,
    Name,
    Text,
    Number,
    LParen,
    RParen,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
    Not,
    Like,
    Is,
    Null
};

// One token with its place in the text. A keyword keeps the spelling it was written in, so an
// error can quote "aNd" back to the user, and a number keeps its sign.
struct TFilterLexeme {
    TFilterToken Kind = TFilterToken::End;
    String Value;           // name without brackets, text without quotes, number as written
    std::size_t Offset = 0; // byte offset in the filter text
};

// Bytes from 0x80 up count as letters, so a UTF-8 name such as Größe passes whole without being
// decoded. The argument is unsigned because a plain char may be negative for those bytes, and the
// last test would then fail.
bool FilterIsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool FilterIsNameChar(unsigned char c)
{
    return FilterIsNameStart(c) || (c >= '0' && c <= '9');
}

bool FilterIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// 1-based character position of a byte offset (UTF-8 trail bytes do not count).
Integer FilterCharPosition(const String& text, std::size_t offset)
{
    // Offsets are kept in bytes and turned into characters here, when an error is raised. In "é="
    // the é takes the two bytes C3 A9; for offset 2 the first byte counts and the second does not,
    // so the "=" stands at position 2.
    Integer position = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++position;
    return position;
}

// Being [[noreturn]], it can end a function that has a result, as in TFilterLexer::Next, without a
// return after it.
[[noreturn]] void RaiseFilterSyntax(const String& text, std::size_t offset, const String& message)
{
    throw EDatabaseError(Format(SFilterAtPosition, {message, FilterCharPosition(text, offset)}));
}

// Cuts the filter text into tokens, one per Next call, moving forward without going back. FPos
// stands on the first unread byte between calls. The text is held by reference, so it has to
// outlive the lexer.
class TFilterLexer {
public:
    explicit TFilterLexer(const String& text) : FText(text) {}

    TFilterLexeme Next();

private:
    TFilterLexeme Quoted(char close, TFilterToken kind, const char* unterminated);
    TFilterLexeme NumberOrName();

    const String& FText;
    std::size_t FPos = 0;
};

// Reads from the opening quote or bracket, on which FPos must stand, to the closing one and drops
// both. 'It''s' gives It's, and [a]]b] gives a]b. Working on bytes is sound because the closing
// characters are ASCII and cannot occur inside a UTF-8 sequence.
TFilterLexeme TFilterLexer::Quoted(char close, TFilterToken kind, const char* unterminated)
{
    const std::size_t start = FPos++;
    TFilterLexeme lexeme{kind, {}, start};
    while (true) {
        // The error points at the opening character rather than at the end of the text, since that
        // is where the user has to look for the missing partner.
        if (FPos >= FText.size())
            RaiseFilterSyntax(FText, start, unterminated);
        const char c = FText[FPos++];
        if (c != close) {
            lexeme.Value += c;
            continue;
        }
        // A doubled closing character stands for itself.
        if (FPos < FText.size() && FText[FPos] == close) {
            lexeme.Value += c;
            ++FPos;
            continue;
        }
        break;
    }
    // A blank name such as [ ] is refused, while the text '' is a valid constant. Trim serves the
    // test alone: the spaces of an accepted name stay in it.
    if (kind == TFilterToken::Name && Trim(lexeme.Value).empty())
        RaiseFilterSyntax(FText, start, SFilterEmptyName);
    return lexeme;
}

// Expects FPos on a byte that Next has already recognised as the start of a name or of a number;
// the first byte alone then decides which of the two is read.
TFilterLexeme TFilterLexer::NumberOrName()
{
    const std::size_t start = FPos;
    const char first = FText[FPos];
    if (FilterIsNameStart(static_cast<unsigned char>(first))) {
        while (FPos < FText.size() && FilterIsNameChar(static_cast<unsigned char>(FText[FPos])))
            ++FPos;
        String word = FText.substr(start, FPos - start);
        // Built once, on the first call. The word is looked up in upper case, so "and" and "And"
        // work too. Names in brackets or double quotes are read by Quoted and do not come here,
        // which is how a field called Like or Not can be written: [Like].
        static const std::unordered_map<String, TFilterToken> keywords = {
            {"AND", TFilterToken::And},   {"OR", TFilterToken::Or}, {"NOT", TFilterToken::Not},
            {"LIKE", TFilterToken::Like}, {"IS", TFilterToken::Is}, {"NULL", TFilterToken::Null}};
        const auto keyword = keywords.find(UpperCase(word));
        if (keyword != keywords.end())
            return {keyword->second, std::move(word), start};
        return {TFilterToken::Name, std::move(word), start};
    }
    // [+|-] digits [. digits] [E [+|-] digits]
    if (first == '+' || first == '-')
        ++FPos;
    const auto digits = [&] {
        const std::size_t from = FPos;
        while (FPos < FText.size() && FilterIsDigit(FText[FPos]))
            ++FPos;
        return FPos - from;
    };
    // Digits before and after the point are added up, so "5." and ".5" both count as numbers,
    // while a point with no digit on either side does not.
    std::size_t count = digits();
    if (FPos < FText.size() && FText[FPos] == '.') {
        ++FPos;
        count += digits();
    }
    bool valid = count > 0;
    // An exponent needs a digit of its own: "1E5" and "1E-5" pass, "1E" and "1E+" are invalid.
    if (valid && FPos < FText.size() && (FText[FPos] == 'E' || FText[FPos] == 'e')) {
        ++FPos;
        if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-'))
            ++FPos;
        valid = digits() > 0;
    }
    // "12abc" or "1.2.3" is one bad word, not a number and a name.
    while (FPos < FText.size() &&
           (FilterIsNameChar(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.')) {
        // The rest of the bad word is consumed before the error is raised, so the message quotes
        // "1.2.3" whole instead of stopping after "1.2".
        valid = false;
        ++FPos;
    }
    String value = FText.substr(start, FPos - start);
    if (!valid)
        RaiseFilterSyntax(FText, start, Format(SFilterInvalidNumber, {value}));
    return {TFilterToken::Number, std::move(value), start};
}

// Skips blanks and control characters, then picks the token by its first character, looking at
// most two characters ahead. At the end of the text it returns End, and does so again on further
// calls, with the text's length as offset so that an error can point behind the last character.
TFilterLexeme TFilterLexer::Next()
{
    while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ')
        ++FPos;
    if (FPos >= FText.size())
        return {TFilterToken::End, {}, FText.size()};
    const std::size_t start = FPos;
    const char c = FText[FPos];
    // At the last character '\0' stands in for the missing neighbour; it equals none of the
    // characters tested below.
    const char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
    const auto single = [&](TFilterToken kind, std::size_t length) {
        FPos += length;
        return TFilterLexeme{kind, FText.substr(start, length), start};
    };
    switch (c) {
    case '\'':
        return Quoted('\'', TFilterToken::Text, SFilterUnterminatedString);
    case '[':
        return Quoted(']', TFilterToken::Name, SFilterUnterminatedName);
    case '"':
        return Quoted('"', TFilterToken::Name, SFilterUnterminatedName);
    case '(':
        return single(TFilterToken::LParen, 1);
    case ')':
        return single(TFilterToken::RParen, 1);
    case '=':
        return single(TFilterToken::Equal, 1);
    case '<':
        if (next == '>')
            return single(TFilterToken::NotEqual, 2);
        if (next == '=')
            return single(TFilterToken::LessEqual, 2);
        return single(TFilterToken::Less, 1);
    case '>':
        if (next == '=')
            return single(TFilterToken::GreaterEqual, 2);
        return single(TFilterToken::Greater, 1);
    default:
        break;
    }
    // The syntax has no arithmetic, so a sign is read as part of a number, and then only if a
    // digit or a point with a digit follows directly. "-5" and "-.5" are numbers; "- 5" stops at
    // the sign as an invalid character. "[A]-5" gives a name and a number, which the parser then
    // rejects.
    const bool signedNumber =
        (c == '+' || c == '-') && (FilterIsDigit(next) || (next == '.' && FPos + 2 < FText.size() &&
                                                           FilterIsDigit(FText[FPos + 2])));
    if (FilterIsNameStart(static_cast<unsigned char>(c)) || FilterIsDigit(c) || signedNumber ||
        (c == '.' && FilterIsDigit(next)))
        return NumberOrName();
    RaiseFilterSyntax(FText, start, Format(SFilterInvalidChar, {String(1, c)}));
}

// How an error names the token it met.
String FilterDescribeLexeme(const TFilterLexeme& lexeme)
{
    switch (lexeme.Kind) {
    case TFilterToken::End:
        return "end of filter";
    case TFilterToken::Text:
        return "'" + lexeme.Value + "'";
    case TFilterToken::Name:
        return "field [" + lexeme.Value + "]";
    default:
        return "'" + lexeme.Value + "'";
    }
}

} // namespace

// ---- 3. Nodes ---------------------------------------------------------------

// The node kinds and the children each one uses:
//   Or, And              Left, Right
//   Not                  Left
//   Compare              Left RelOp Right
//   Like, NotLike        Left (value) and Right (pattern)
//   IsNull, IsNotNull    Left
//   BoolField            Left, a field standing as a condition
//   Field, Constant      none: the operands
enum class TFilterNodeKind {
    Or,
    And,
    Not,
    Compare,
    Like,
    NotLike,
    IsNull,
    IsNotNull,
    BoolField,
    Field,
    Constant
};

enum class TFilterRelOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// The kinds a value is compared as.
enum class TFilterValueClass { Null, Text, Number, Date, Boolean, Other };

// One struct serves all node kinds; the members a kind does not use keep their defaults. A node
// owns its children, so releasing the root releases the whole tree. Apart from the two Bound
// members, a node keeps what the parser put into it.
struct TFilterNode {
    TFilterNodeKind Kind = TFilterNodeKind::Constant;
    TFilterRelOp RelOp = TFilterRelOp::Equal;
    std::unique_ptr<TFilterNode> Left;
    std::unique_ptr<TFilterNode> Right;

    // Field: its index in FieldNames() and its name.
    Integer FieldIndex = -1;
    // The name as written at this spot, used in error messages. Its case may differ from the entry
    // in FieldNames(), which keeps the first spelling met.
    String FieldName;

    // Constant: a quoted text (Quoted) or a number; Source is the text between
    // the quotes or the number as written, Value its Variant (String or number).
    bool Quoted = false;
    // Kept beside Value because a number that meets a text field is compared as it was written:
    // [Code] = 007 looks for the text 007, not 7.
    String Source;
    Variant Value;
    // The constant taken to a field's kind by Bind (BoundClass Null: none yet);
    // of a field, the class of the field's kind.
    TFilterValueClass BoundClass = TFilterValueClass::Null;
    // Meaningful only while BoundClass is not Null.
    Variant BoundValue;
};

// ---- 4. Parser --------------------------------------------------------------

namespace {

// Recursive descent with one token of lookahead. FToken holds the first token not yet used: a
// Parse method starts on the first token of its construct and leaves FToken on the one after it.
// OR binds loosest, then AND, then NOT, by the order in which ParseOr, ParseAnd and ParseNot call
// each other. Field names are collected into the caller's list as they are met.
class TFilterParser {
public:
    // The first token is read here, so a filter that starts with a bad character already throws
    // from the constructor.
    TFilterParser(const String& text, std::vector<String>& fieldNames)
        : FText(text), FLexer(text), FFieldNames(fieldNames)
    {
        Advance();
    }

    std::unique_ptr<TFilterNode> ParseFilter();

private:
    void Advance() { FToken = FLexer.Next(); }
    // Consumes the token if it is of the given kind and otherwise leaves it in place, so a failed
    // Accept can be followed by another test or by Fail.
    bool Accept(TFilterToken kind)
    {
        if (FToken.Kind != kind)
            return false;
        Advance();
        return true;
    }
    // Names the current token and its place, so it has to be called before the offending token is
    // passed over. The format must have exactly one %s.
    [[noreturn]] void Fail(const char* format) const
    {
        RaiseFilterSyntax(FText, FToken.Offset, Format(format, {FilterDescribeLexeme(FToken)}));
    }

    std::unique_ptr<TFilterNode> ParseOr();
    std::unique_ptr<TFilterNode> ParseAnd();
    std::unique_ptr<TFilterNode> ParseNot();
    std::unique_ptr<TFilterNode> ParsePredicate();
    std::unique_ptr<TFilterNode> ParseOperand();
    std::unique_ptr<TFilterNode> MakeConstant(const TFilterLexeme& lexeme) const;

    static std::unique_ptr<TFilterNode> Join(TFilterNodeKind kind,
                                             std::unique_ptr<TFilterNode> left,
                                             std::unique_ptr<TFilterNode> right = nullptr)
    {
        auto node = std::make_unique<TFilterNode>();
        node->Kind = kind;
        node->Left = std::move(left);
        node->Right = std::move(right);
        return node;
    }

    const String& FText;
    TFilterLexer FLexer;
    TFilterLexeme FToken;
    std::vector<String>& FFieldNames;
};

// A text that is empty or holds nothing but blanks gives no tree, which Evaluate takes as a filter
// that lets each record pass. Anything left after a complete condition is an error, such as the
// bracket in "[A] = 1 )".
std::unique_ptr<TFilterNode> TFilterParser::ParseFilter()
{
    if (FToken.Kind == TFilterToken::End)
        return nullptr;
    auto root = ParseOr();
    if (FToken.Kind != TFilterToken::End)
        Fail(SFilterTerminated);
    return root;
}

// The operands are whole AND chains, which gives AND its precedence: "[A] OR [B] AND [C]" becomes
// Or(A, And(B, C)). The loop groups to the left, so "[A] OR [B] OR [C]" becomes Or(Or(A, B), C).
std::unique_ptr<TFilterNode> TFilterParser::ParseOr()
{
    auto node = ParseAnd();
    while (Accept(TFilterToken::Or))
        node = Join(TFilterNodeKind::Or, std::move(node), ParseAnd());
    return node;
}

std::unique_ptr<TFilterNode> TFilterParser::ParseAnd()
{
    auto node = ParseNot();
    while (Accept(TFilterToken::And))
        node = Join(TFilterNodeKind::And, std::move(node), ParseNot());
    return node;
}

// NOT takes the one condition after it: "NOT [A] = 1 AND [B] = 2" is And(Not(A = 1), B = 2). It
// calls itself, so NOT may be repeated. Parentheses group conditions, not operands: in "([A]) = 1"
// the bracket yields a Boolean field and the "=" after it is an error.
std::unique_ptr<TFilterNode> TFilterParser::ParseNot()
{
    if (Accept(TFilterToken::Not))
        return Join(TFilterNodeKind::Not, ParseNot());
    if (Accept(TFilterToken::LParen)) {
        auto inner = ParseOr();
        if (!Accept(TFilterToken::RParen))
            Fail(SFilterRParenExpected);
        return inner;
    }
    return ParsePredicate();
}

// Reads one operand and lets the token behind it decide what kind of condition this is. The
// simpler forms return from the switch; the six relational operators leave it and are finished
// below.
std::unique_ptr<TFilterNode> TFilterParser::ParsePredicate()
{
    auto left = ParseOperand();
    const TFilterToken op = FToken.Kind;
    switch (op) {
    case TFilterToken::Is: {
        Advance();
        const bool negated = Accept(TFilterToken::Not);
        if (!Accept(TFilterToken::Null))
            Fail(SFilterNullExpected);
        return Join(negated ? TFilterNodeKind::IsNotNull : TFilterNodeKind::IsNull,
                    std::move(left));
    }
    // Behind an operand NOT can only begin NOT LIKE; a NOT in front of a condition has been taken
    // by ParseNot before.
    case TFilterToken::Not:
        Advance();
        if (!Accept(TFilterToken::Like))
            Fail(SFilterLikeExpected);
        return Join(TFilterNodeKind::NotLike, std::move(left), ParseOperand());
    case TFilterToken::Like:
        Advance();
        return Join(TFilterNodeKind::Like, std::move(left), ParseOperand());
    case TFilterToken::Equal:
    case TFilterToken::NotEqual:
    case TFilterToken::Less:
    case TFilterToken::LessEqual:
    case TFilterToken::Greater:
    case TFilterToken::GreaterEqual:
        break;
    default:
        // With no operator behind it, a field stands as a condition by itself, as in "[Active] AND
        // [A] = 1". A constant cannot, so BoolField nodes have a Field on the left, and binding
        // and evaluation count on that.
        if (left->Kind != TFilterNodeKind::Field)
            Fail(SFilterComparisonExpected);
        return Join(TFilterNodeKind::BoolField, std::move(left));
    }
    // Remembered because the operator is passed before NULL is seen; the error below is to point
    // at the operator.
    const std::size_t opOffset = FToken.Offset;
    Advance();
    if (FToken.Kind == TFilterToken::Null) {
        // "= NULL" and "<> NULL" read as the IS tests; an ordering with NULL means nothing.
        if (op != TFilterToken::Equal && op != TFilterToken::NotEqual)
            RaiseFilterSyntax(FText, opOffset, SFilterNullCompare);
        Advance();
        return Join(op == TFilterToken::Equal ? TFilterNodeKind::IsNull
                                              : TFilterNodeKind::IsNotNull,
                    std::move(left));
    }
    auto node = Join(TFilterNodeKind::Compare, std::move(left), ParseOperand());
    static constexpr TFilterRelOp relOps[] = {TFilterRelOp::Equal,   TFilterRelOp::NotEqual,
                                              TFilterRelOp::Less,    TFilterRelOp::LessEqual,
                                              TFilterRelOp::Greater, TFilterRelOp::GreaterEqual};
    // The offset from Equal is the index into the table: LessEqual stands three places after Equal
    // among the tokens, and relOps[3] is LessEqual. Adding or moving a relational token means
    // changing the table as well.
    node->RelOp = relOps[static_cast<int>(op) - static_cast<int>(TFilterToken::Equal)];
    return node;
}

// An operand is a field name or a constant. NULL is none, so "NULL = [A]" is refused here although
// "[A] = NULL" is accepted by ParsePredicate.
std::unique_ptr<TFilterNode> TFilterParser::ParseOperand()
{
    // A copy, because Advance overwrites FToken while the value is still needed.
    const TFilterLexeme lexeme = FToken;
    switch (lexeme.Kind) {
    case TFilterToken::Name: {
        Advance();
        auto node = std::make_unique<TFilterNode>();
        node->Kind = TFilterNodeKind::Field;
        node->FieldName = lexeme.Value;
        // Field names are matched without regard to case, as datasets find them.
        for (std::size_t i = 0; i < FFieldNames.size(); ++i)
            if (AnsiSameText(FFieldNames[i], lexeme.Value)) {
                // The same field gets the same index wherever it occurs: in "[Name] = 'a' OR
                // [NAME] = 'b'" both nodes get index 0 and the list holds just Name.
                node->FieldIndex = static_cast<Integer>(i);
                break;
            }
        if (node->FieldIndex < 0) {
            // Indexes are handed out in the order of first appearance, and Bind builds its list of
            // classes in the same order. Entries must not be moved or removed once nodes refer to
            // them.
            node->FieldIndex = static_cast<Integer>(FFieldNames.size());
            FFieldNames.push_back(lexeme.Value);
        }
        return node;
    }
    case TFilterToken::Text:
    case TFilterToken::Number:
        Advance();
        return MakeConstant(lexeme);
    default:
        Fail(SFilterExpressionExpected);
    }
}

// Turns the token into a constant node. A quoted text stays text even if it looks like a number;
// whether '10' means a number is settled when it meets a field.
std::unique_ptr<TFilterNode> TFilterParser::MakeConstant(const TFilterLexeme& lexeme) const
{
    auto node = std::make_unique<TFilterNode>();
    node->Kind = TFilterNodeKind::Constant;
    node->Source = lexeme.Value;
    if (lexeme.Kind == TFilterToken::Text) {
        node->Quoted = true;
        node->Value = Variant(lexeme.Value);
        return node;
    }
    // A whole number stays exact; anything else is a double.
    const char* first = lexeme.Value.data();
    const char* last = first + lexeme.Value.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over. Source keeps
    // it.
    if (*first == '+')
        ++first;
    Int64 whole = 0;
    const auto [wholeEnd, wholeError] = std::from_chars(first, last, whole);
    // Both tests are needed. For "12.5" the whole-number read succeeds but stops at the point, and
    // 9223372036854775808 is one too large for Int64; both go on to be read as doubles. 2147483648
    // fits Int64 but not Integer and becomes the wider Variant.
    if (wholeError == std::errc() && wholeEnd == last) {
        node->Value = whole >= INT32_MIN && whole <= INT32_MAX
                          ? Variant(static_cast<Integer>(whole))
                          : Variant(static_cast<long long>(whole));
        return node;
    }
    double number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // Catches a number too large for a double, such as 1E999, while the position in the text is
    // still known.
    if (error != std::errc() || end != last || !std::isfinite(number))
        RaiseFilterSyntax(FText, lexeme.Offset, Format(SFilterNumberRange, {lexeme.Value}));
    node->Value = Variant(number);
    return node;
}

// ---- 5. Values and kinds ----------------------------------------------------

TFilterValueClass FilterClassOfVarType(TVarType type)
{
    // The mask removes the array flag from the type, which is why the cases look at it again: an
    // array of a usable element type is no single value to compare and counts as Other.
    switch (type & varTypeMask) {
    case varEmpty:
    case varNull:
        return TFilterValueClass::Null;
    case varString:
    case varOleStr:
        return (type & varArray) ? TFilterValueClass::Other : TFilterValueClass::Text;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return (type & varArray) ? TFilterValueClass::Other : TFilterValueClass::Number;
    case varDate:
        return (type & varArray) ? TFilterValueClass::Other : TFilterValueClass::Date;
    case varBoolean:
        return (type & varArray) ? TFilterValueClass::Other : TFilterValueClass::Boolean;
    default:
        return TFilterValueClass::Other;
    }
}

TFilterValueClass FilterClassOfValue(const Variant& value)
{
    return FilterClassOfVarType(value.GetVarType());
}

// A text read as a value of another class, by the locale's rules.
Variant FilterTextAsClass(const String& text, TFilterValueClass target)
{
    switch (target) {
    case TFilterValueClass::Number: {
        // Decimal, as every number of the filter is: "$10" is no number here.
        // A whole number keeps every digit.
        TDecimalNumber number;
        // The conversions here raise EDatabaseError themselves and quote the text as it was given,
        // not trimmed.
        if (!TryStrToDecimalNumber(Trim(text), number))
            throw EDatabaseError(Format(SInvalidFloat, {text}));
        return number.IsWhole ? Variant(static_cast<long long>(number.Whole))
                              : Variant(number.Value);
    }
    case TFilterValueClass::Date: {
        TDateTime date = 0;
        if (!TryStrToDateTime(text, date))
            throw EDatabaseError(Format(SInvalidDate, {text}));
        return Variant::FromDateTime(date);
    }
    case TFilterValueClass::Boolean: {
        const String trimmed = Trim(text);
        if (SameText(trimmed, "True"))
            return Variant(true);
        if (SameText(trimmed, "False"))
            return Variant(false);
        throw EDatabaseError(Format(SFilterInvalidBoolean, {text}));
    }
    // For Text and the remaining classes there is nothing to read, and the text is handed back as
    // it is.
    default:
        return Variant(text);
    }
}

// The constant as it meets a field value of class `target` (see the header's table).
Variant FilterConstantForClass(const TFilterNode& constant, TFilterValueClass target)
{
    // Uses the value Bind converted beforehand, so it is not converted again for each record. A
    // record may still bring a value of another class, such as stored text in a number field; then
    // the conversion below runs for that class. Null is excluded because in BoundClass it means
    // that nothing was bound.
    if (constant.BoundClass == target && target != TFilterValueClass::Null)
        return constant.BoundValue;
    // The written form, so the constant 5.0 meets a text field as "5.0" and does not equal "5".
    if (target == TFilterValueClass::Text)
        return Variant(constant.Source);
    if (constant.Quoted)
        return FilterTextAsClass(constant.Source, target);
    // An unquoted number is taken as the date's own numeric value; a quoted one has gone through
    // the date reader above.
    if (target == TFilterValueClass::Date)
        return Variant::FromDateTime(constant.Value.AsDouble());
    // Zero is False and other numbers are True, so [Active] = 1 and [Active] = 2 select the same
    // records.
    if (target == TFilterValueClass::Boolean)
        return Variant(constant.Value.AsDouble() != 0);
    return constant.Value;
}

// Fixes True at 1 and False at 0 instead of leaving the number of a Boolean to AsExtended; with
// that, False sorts before True.
Extended FilterNumberOf(const Variant& value)
{
    if (value.GetVarType() == varBoolean)
        return value.AsBoolean() ? 1 : 0;
    return value.AsExtended();
}

// Compares the full type, so an array of Integer is not a whole kind. Boolean is left out as well
// and goes through FilterNumberOf.
bool FilterIsWholeKind(TVarType type)
{
    switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

// The comparer's negative, zero or positive result becomes an ordering, so texts and numbers can
// share FilterOrderingHolds.
std::partial_ordering FilterCompareTexts(const String& a, const String& b, bool caseInsensitive)
{
    const Integer order = caseInsensitive ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
    return order <=> 0;
}

// A Currency's amount (ten-thousandths) as the double nearest it: the
// double a float field given the same amount holds, and the one a number
// constant written with it is read to.
double FilterCurrencyAsDouble(Int64 tenThousandths)
{
    // Up to this size a double holds each whole number exactly, so turning the count into a double
    // loses nothing.
    constexpr Int64 exactInDouble = Int64(1) << 53;
    // The division is then the single rounding step. An amount of 0.1 is the count 1000, and 1000
    // / 10000 gives the double nearest to 0.1, the same one that reading "0.1" gives.
    if (tenThousandths > -exactInDouble && tenThousandths < exactInDouble)
        return static_cast<double>(tenThousandths) / Currency::Scale; // one rounding
    // Past 2^53 the count itself would be rounded first: read the decimal text.
    const Int64 whole = tenThousandths / Currency::Scale;
    // Division truncates towards zero, so the remainder of a negative amount is negative and is
    // printed without its sign. The minus cannot get lost: counts of this size have a whole part
    // other than zero, and that carries it. The count 90071992547409931 is printed as
    // 9007199254740.9931.
    const Int64 fraction = tenThousandths % Currency::Scale;
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(whole),
                                     static_cast<long long>(fraction < 0 ? -fraction : fraction));
    double value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

// Two numbers, a Currency among them. With a whole number or another
// Currency the amounts compare exactly; with a double (a constant, a float
// field) the Currency compares as the double nearest its amount, so
// [B] = 0.1 finds the 0.1 a BCD field holds, as it finds a float field's.
std::partial_ordering FilterCompareWithCurrency(const Variant& a, const Variant& b)
{
    const auto exact = [](const Variant& v) {
        return v.GetVarType() == varCurrency || FilterIsWholeKind(v.GetVarType());
    };
    // Brings both sides to ten-thousandths: the whole number 5 becomes 50000 and equals an amount
    // of 5.0000. The 128 bits are needed because a large Int64 times the scale does not fit into
    // 64.
    const auto scaled = [](const Variant& v) -> __int128 {
        return v.GetVarType() == varCurrency ? __int128(v.AsCurrency().Value)
                                             : __int128(v.AsInt64()) * Currency::Scale;
    };
    // One inexact side is enough to leave the exact way, since the amount must then be rounded
    // just as the double was.
    if (exact(a) && exact(b))
        return scaled(a) <=> scaled(b);
    const auto number = [](const Variant& v) -> Extended {
        return v.GetVarType() == varCurrency ? FilterCurrencyAsDouble(v.AsCurrency().Value)
                                             : FilterNumberOf(v);
    };
    return number(a) <=> number(b);
}

// Two non-Null values of the same class; texts by the options.
std::partial_ordering FilterCompareSameClass(const Variant& a, const Variant& b,
                                             TFilterValueClass cls, bool caseInsensitive)
{
    // Texts go first because the tests below look at numeric types. Dates and Booleans match none
    // of the special cases and are compared as plain numbers in the last line.
    if (cls == TFilterValueClass::Text)
        return FilterCompareTexts(a.AsString(), b.AsString(), caseInsensitive);
    // Comparing as Int64 keeps neighbours apart that a double cannot hold: 9007199254740992 and
    // 9007199254740993 would be equal as doubles.
    if (FilterIsWholeKind(a.GetVarType()) && FilterIsWholeKind(b.GetVarType()))
        return a.AsInt64() <=> b.AsInt64();
    // Has to come after the whole-number test and before the general one, which would compare a
    // Currency through AsExtended instead of by the rules of FilterCompareWithCurrency.
    if (a.GetVarType() == varCurrency || b.GetVarType() == varCurrency)
        return FilterCompareWithCurrency(a, b);
    return FilterNumberOf(a) <=> FilterNumberOf(b);
}

// Turns an ordering into the answer for one operator. If a side is NaN the ordering is unordered,
// and then NotEqual is the one test that holds.
bool FilterOrderingHolds(std::partial_ordering order, TFilterRelOp op)
{
    switch (op) {
    case TFilterRelOp::Equal:
        return order == 0;
    case TFilterRelOp::NotEqual:
        return order != 0; // unordered (NaN) counts as different
    case TFilterRelOp::Less:
        return order < 0;
    case TFilterRelOp::LessEqual:
        return order <= 0;
    case TFilterRelOp::Greater:
        return order > 0;
    case TFilterRelOp::GreaterEqual:
        return order >= 0;
    }
    return false;
}

// ---- 6. LIKE ----------------------------------------------------------------

// UTF-8 into code points; a byte outside a well-formed sequence stands alone
// (as U+DC00 + byte, which no decoded character can be).
std::u32string FilterDecodeForLike(const String& text)
{
    // LIKE needs code points so that _ stands for one character and not for one byte of it.
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. Zero marks bytes that cannot start one:
        // stray trail bytes, C0 and C1, and F5 upwards.
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            // Past the end of the text a 0 is used, which fails the trail test, so a sequence cut
            // off at the end is handled like a broken one.
            const unsigned char trail =
                i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((trail & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            // Six more bits per trail byte: for é, C3 leaves 3, and A9 adds 0x29, giving (3 << 6)
            // | 0x29 = 0xE9.
            code = (code << 6) | (trail & 0x3F);
        }
        if (length == 0) {
            // Only the lead byte is used up, and reading goes on with the very next one. E2
            // followed by "A" gives U+DCE2 and then A, so a broken byte does not swallow the
            // character behind it.
            result.push_back(0xDC00 + lead);
            ++i;
            continue;
        }
        result.push_back(code);
        i += length;
    }
    return result;
}

// % and _ against code points; the classic two-pointer walk that returns to
// the last % on a mismatch, so it runs in O(value x pattern) at worst.
bool FilterLikeMatchCodes(const std::u32string& value, const std::u32string& pattern)
{
    std::size_t v = 0;
    std::size_t p = 0;
    // starP is the place of the last % met and starV the value position up to which that %
    // currently reaches. npos means no % yet, so a mismatch is final.
    std::size_t starP = std::u32string::npos;
    std::size_t starV = 0;
    while (v < value.size()) {
        // Tested before the characters are compared, so a % in the pattern is a wildcard even
        // where the value holds a % too. There is no escape character.
        if (p < pattern.size() && pattern[p] == U'%') {
            starP = p++;
            starV = v;
        } else if (p < pattern.size() && (pattern[p] == U'_' || pattern[p] == value[v])) {
            ++p;
            ++v;
        } else if (starP != std::u32string::npos) {
            // Lets the last % take one more character and tries the rest of the pattern again. For
            // "abcb" against "%b" the first b matches too early; the walk returns, % grows to
            // cover "abc" and the final b fits.
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // The value is used up, so what remains of the pattern may only be % signs, which also match
    // nothing. An empty value therefore matches "%" but not "_".
    while (p < pattern.size() && pattern[p] == U'%')
        ++p;
    return p == pattern.size();
}

} // namespace

namespace {

// The same walk on bytes, for two ASCII texts (whose upper case is ASCII too).
bool FilterLikeMatchAscii(std::string_view value, std::string_view pattern, bool caseInsensitive)
{
    // Folds ASCII letters by hand, which is enough because both texts were tested to be ASCII;
    // other characters are compared unchanged.
    const auto fold = [caseInsensitive](char c) {
        return caseInsensitive && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    };
    std::size_t v = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starP = p++;
            starV = v;
        } else if (p < pattern.size() &&
                   (pattern[p] == '_' || fold(pattern[p]) == fold(value[v]))) {
            ++p;
            ++v;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// An empty text counts as ASCII.
bool FilterIsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// Both texts must be ASCII for the byte walk. Otherwise one byte is no longer one character, and
// folding needs AnsiUpperCase. That call runs before decoding because it works on UTF-8 Strings,
// not on code points.
bool FilterLikeMatch(const String& value, const String& pattern, bool caseInsensitive)
{
    if (FilterIsAscii(value) && FilterIsAscii(pattern))
        return FilterLikeMatchAscii(value, pattern, caseInsensitive);
    if (caseInsensitive)
        return FilterLikeMatchCodes(FilterDecodeForLike(AnsiUpperCase(value)),
                                    FilterDecodeForLike(AnsiUpperCase(pattern)));
    return FilterLikeMatchCodes(FilterDecodeForLike(value), FilterDecodeForLike(pattern));
}

// ---- 7. Evaluation and binding ----------------------------------------------

namespace {

// Tests one record against the tree. Conditions are plain true or false: a comparison with Null is
// false, not unknown, so "NOT [A] = 1" lets a record with a Null A pass. The value callback is
// held by reference, so an evaluator must not outlive the call that made it.
class TFilterEvaluator {
public:
    TFilterEvaluator(const TFilterFieldValue& valueOf, TFilterOptions options)
        : FValueOf(valueOf), FCaseInsensitive(options.Contains(foCaseInsensitive)),
          FPartial(!options.Contains(foNoPartialCompare))
    {
    }

    bool Test(const TFilterNode& node) const;

private:
    // A constant comes back in the form it was parsed; Compare converts it once the class of the
    // other side is known.
    Variant ValueOf(const TFilterNode& operand) const
    {
        return operand.Kind == TFilterNodeKind::Field ? FValueOf(operand.FieldIndex)
                                                      : operand.Value;
    }
    bool Compare(const TFilterNode& node) const;
    bool Like(const TFilterNode& node) const;
    bool BoolField(const TFilterNode& node) const;

    const TFilterFieldValue& FValueOf;
    bool FCaseInsensitive;
    // The option switches partial comparison off, so this is its negation: without options, 'Ab*'
    // works as a prefix.
    bool FPartial;
};

// The children decide by recursion. OR and AND stop at the first side that settles the answer, so
// the other side's fields are not read and a conversion error there does not come up for this
// record.
bool TFilterEvaluator::Test(const TFilterNode& node) const
{
    switch (node.Kind) {
    case TFilterNodeKind::Or:
        return Test(*node.Left) || Test(*node.Right);
    case TFilterNodeKind::And:
        return Test(*node.Left) && Test(*node.Right);
    case TFilterNodeKind::Not:
        return !Test(*node.Left);
    case TFilterNodeKind::Compare:
        return Compare(node);
    case TFilterNodeKind::Like:
    case TFilterNodeKind::NotLike:
        return Like(node);
    case TFilterNodeKind::IsNull:
        return FilterClassOfValue(ValueOf(*node.Left)) == TFilterValueClass::Null;
    case TFilterNodeKind::IsNotNull:
        return FilterClassOfValue(ValueOf(*node.Left)) != TFilterValueClass::Null;
    case TFilterNodeKind::BoolField:
        return BoolField(*node.Left);
    default:
        return false;
    }
}

[[noreturn]] void FilterRaiseBadKind(const TFilterNode& operand)
{
    throw EDatabaseError(Format(SFilterBadFieldKind, {operand.FieldName}));
}

// A bound field of a kind other than text whose value came as text: a stored
// value the field cannot read, which the dataset hands over as its text.
bool FilterHoldsForeignText(const TFilterNode& operand, TFilterValueClass valueClass)
{
    return operand.Kind == TFilterNodeKind::Field && valueClass == TFilterValueClass::Text &&
           operand.BoundClass != TFilterValueClass::Text &&
           operand.BoundClass != TFilterValueClass::Null;
}

// Fetches both sides, brings them to one class and compares. The order matters: Null is dealt with
// first, then kinds that cannot be compared, then the conversions, and the text shortcuts only
// when both sides have ended up as text.
bool TFilterEvaluator::Compare(const TFilterNode& node) const
{
    const TFilterNode& leftNode = *node.Left;
    const TFilterNode& rightNode = *node.Right;
    Variant left = ValueOf(leftNode);
    Variant right = ValueOf(rightNode);
    TFilterValueClass leftClass = FilterClassOfValue(left);
    TFilterValueClass rightClass = FilterClassOfValue(right);
    // Holds for <> too: "[A] <> 1" does not find records in which A is Null.
    if (leftClass == TFilterValueClass::Null || rightClass == TFilterValueClass::Null)
        return false;
    if (leftClass == TFilterValueClass::Other)
        FilterRaiseBadKind(leftNode);
    if (rightClass == TFilterValueClass::Other)
        FilterRaiseBadKind(rightNode);

    // A constant takes the other side's class; of two fields, the text one
    // does, unless that text is a stored value its field's kind cannot read
    // (text in an INTEGER column): then both are compared as texts, as such a
    // value is compared with a constant's text as written.
    const bool twoFields =
        leftNode.Kind != TFilterNodeKind::Constant && rightNode.Kind != TFilterNodeKind::Constant;
    // If the stored text "abc" of a number field meets the number 5 of another field, this
    // compares "abc" with "5". Without it, the conversion further down would try to read "abc" as
    // a number and raise an error.
    if (twoFields && (FilterHoldsForeignText(leftNode, leftClass) ||
                      FilterHoldsForeignText(rightNode, rightClass))) {
        if (leftClass != TFilterValueClass::Text)
            left = Variant(VarToStr(left));
        if (rightClass != TFilterValueClass::Text)
            right = Variant(VarToStr(right));
        leftClass = rightClass = TFilterValueClass::Text;
    } else if (leftNode.Kind == TFilterNodeKind::Constant &&
               rightNode.Kind != TFilterNodeKind::Constant) {
        // Takes the class of the value this record brought, not of the field's declared kind, so
        // stored text in a number field meets the constant's text.
        left = FilterConstantForClass(leftNode, rightClass);
        leftClass = rightClass;
    } else if (rightNode.Kind == TFilterNodeKind::Constant &&
               leftNode.Kind != TFilterNodeKind::Constant) {
        right = FilterConstantForClass(rightNode, leftClass);
        rightClass = leftClass;
    } else if (leftClass == TFilterValueClass::Text && rightClass != TFilterValueClass::Text) {
        // Two fields or two constants get here, for instance '5' = 5, where the text is read as a
        // number.
        left = FilterTextAsClass(left.AsString(), rightClass);
        leftClass = rightClass;
    } else if (rightClass == TFilterValueClass::Text && leftClass != TFilterValueClass::Text) {
        right = FilterTextAsClass(right.AsString(), leftClass);
        rightClass = leftClass;
    }

    const bool bothText =
        leftClass == TFilterValueClass::Text && rightClass == TFilterValueClass::Text;
    // Partial comparison applies to = and <> alone; with < or > the star is an ordinary character.
    if (bothText && FPartial &&
        (node.RelOp == TFilterRelOp::Equal || node.RelOp == TFilterRelOp::NotEqual)) {
        // 'Ab*' matches every text that starts with Ab.
        const TFilterNode* constant = rightNode.Kind == TFilterNodeKind::Constant  ? &rightNode
                                      : leftNode.Kind == TFilterNodeKind::Constant ? &leftNode
                                                                                   : nullptr;
        // The star must end a quoted constant, which may stand on either side of the operator. The
        // constant '*' leaves an empty prefix and so matches each text that is not Null.
        if (constant && constant->Quoted && !constant->Source.empty() &&
            constant->Source.back() == '*') {
            const String prefix = constant->Source.substr(0, constant->Source.size() - 1);
            // The text to search is the side opposite the constant. With case ignored, "abel"
            // against 'Ab*' becomes ABEL against the prefix AB and matches.
            const String text = (constant == &rightNode ? left : right).AsString();
            const bool match = FCaseInsensitive
                                   ? AnsiUpperCase(text).starts_with(AnsiUpperCase(prefix))
                                   : text.starts_with(prefix);
            // One line serves both operators: for = the answer is match itself, for <> its
            // opposite.
            return match == (node.RelOp == TFilterRelOp::Equal);
        }
    }
    if (bothText && (node.RelOp == TFilterRelOp::Equal || node.RelOp == TFilterRelOp::NotEqual)) {
        // The collation orders equal bytes only as equal, and AnsiSameText is
        // AnsiCompareText's 0 without the ordering: skip the collator for = and <>.
        const bool same = FCaseInsensitive ? AnsiSameText(left.AsString(), right.AsString())
                                           : left.AsString() == right.AsString();
        return same == (node.RelOp == TFilterRelOp::Equal);
    }
    // FilterCompareSameClass tells just Text from the rest, so Number stands here for dates and
    // Booleans as well.
    const TFilterValueClass cls = bothText ? TFilterValueClass::Text : TFilterValueClass::Number;
    return FilterOrderingHolds(FilterCompareSameClass(left, right, cls, FCaseInsensitive),
                               node.RelOp);
}

// Works on the value's text, so a number field can be tested with LIKE too. A Null value or
// pattern makes both LIKE and NOT LIKE false; NOT LIKE is thus not the same as NOT in front of
// LIKE, which passes such a record.
bool TFilterEvaluator::Like(const TFilterNode& node) const
{
    const Variant value = ValueOf(*node.Left);
    const Variant pattern = ValueOf(*node.Right);
    if (FilterClassOfValue(value) == TFilterValueClass::Null ||
        FilterClassOfValue(pattern) == TFilterValueClass::Null)
        return false;
    if (FilterClassOfValue(value) == TFilterValueClass::Other)
        FilterRaiseBadKind(*node.Left);
    if (FilterClassOfValue(pattern) == TFilterValueClass::Other)
        FilterRaiseBadKind(*node.Right);
    // A constant pattern is used as written, so a number is not reformatted on the way. The
    // trailing star of partial comparison has no meaning here.
    const String patternText =
        node.Right->Kind == TFilterNodeKind::Constant ? node.Right->Source : VarToStr(pattern);
    const bool match = FilterLikeMatch(VarToStr(value), patternText, FCaseInsensitive);
    return match == (node.Kind == TFilterNodeKind::Like);
}

// Gets the field node, not the BoolField node above it. The kind is tested again although Bind has
// done so, because a filter can be evaluated without being bound.
bool TFilterEvaluator::BoolField(const TFilterNode& field) const
{
    const Variant value = ValueOf(field);
    const TFilterValueClass cls = FilterClassOfValue(value);
    // Text: a stored value the Boolean field could not read, which is no
    // condition that holds.
    if (cls == TFilterValueClass::Null || cls == TFilterValueClass::Text)
        return false;
    if (cls != TFilterValueClass::Boolean)
        throw EDatabaseError(Format(SFilterNotBoolean, {field.FieldName}));
    return value.AsBoolean();
}

// Variant errors (a text field holding no number, say) surface as database errors.
template <typename F> auto FilterWithDatabaseErrors(F&& work)
{
    // Both kinds are rethrown with their message unchanged, so callers of Bind and the Evaluate
    // methods can handle conversion failures as EDatabaseError. Exceptions of unrelated types pass
    // through.
    try {
        return work();
    } catch (const EVariantError& e) {
        throw EDatabaseError(e.GetMessage());
    } catch (const EConvertError& e) {
        throw EDatabaseError(e.GetMessage());
    }
}

// Stores the field classes in the tree and converts the constants compared with fields, so a
// constant that does not fit, as in [Count] = 'abc', fails while binding and not at some record.
// classes is indexed by FieldIndex and needs an entry for each name of the filter.
void FilterBindNode(TFilterNode& node, const std::vector<TFilterValueClass>& classes)
{
    if (node.Kind == TFilterNodeKind::Field)
        node.BoundClass = classes[node.FieldIndex];
    if (node.Left)
        FilterBindNode(*node.Left, classes);
    if (node.Right)
        FilterBindNode(*node.Right, classes);
    if (node.Kind == TFilterNodeKind::BoolField &&
        classes[node.Left->FieldIndex] != TFilterValueClass::Boolean)
        throw EDatabaseError(Format(SFilterNotBoolean, {node.Left->FieldName}));
    if (node.Kind != TFilterNodeKind::Compare)
        return;
    // Accepts both orders: for "5 < [A]" the two are swapped. Two fields or two constants drop out
    // below, as there is no field kind to convert to.
    TFilterNode* field = node.Left.get();
    TFilterNode* constant = node.Right.get();
    if (field->Kind == TFilterNodeKind::Constant)
        std::swap(field, constant);
    if (field->Kind != TFilterNodeKind::Field || constant->Kind != TFilterNodeKind::Constant)
        return;
    const TFilterValueClass cls = classes[field->FieldIndex];
    // Cleared first because FilterConstantForClass returns the old BoundValue when the class is
    // unchanged, and binding again would then convert nothing. If the conversion throws, the
    // constant also stays marked as unbound. The class is set last, once the value is there.
    constant->BoundClass = TFilterValueClass::Null;
    constant->BoundValue = FilterConstantForClass(*constant, cls);
    constant->BoundClass = cls;
}

} // namespace

// Parses at once, so a syntax error leaves no object behind. The parser refers to FText and
// FFieldNames, but it is gone when the constructor ends.
TFilterExpression::TFilterExpression(const String& text, TFilterOptions options)
    : FText(text), FOptions(options)
{
    TFilterParser parser(FText, FFieldNames);
    FRoot = parser.ParseFilter();
}

// These are defaulted here and not in the class because releasing the tree needs the complete
// TFilterNode, which is defined above.
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;
TFilterExpression::~TFilterExpression() = default;

// Looks up the kinds of the filter's fields and converts its constants to them. Evaluate also
// works without it, converting per record, but ToSql and WholeRangeOf use number constants only
// once they are bound. It may be called again when the kinds change.
void TFilterExpression::Bind(const TFilterFieldKind& kindOf)
{
    std::vector<TFilterValueClass> classes;
    classes.reserve(FFieldNames.size());
    for (const String& name : FFieldNames) {
        const TVarType kind = kindOf(name);
        // varEmpty is how the callback says that there is no such field. The names are checked
        // before the tree is touched, so an unknown field leaves the nodes as they were.
        if (kind == varEmpty)
            throw EDatabaseError(Format(SFilterFieldNotFound, {name}));
        const TFilterValueClass cls = FilterClassOfVarType(kind);
        if (cls == TFilterValueClass::Other || cls == TFilterValueClass::Null)
            throw EDatabaseError(Format(SFilterBadFieldKind, {name}));
        classes.push_back(cls);
    }
    if (FRoot)
        FilterWithDatabaseErrors([&] { FilterBindNode(*FRoot, classes); });
}

// Leaves the tree unchanged; each call makes its own evaluator around the given callback. Without
// a tree each record passes.
bool TFilterExpression::Evaluate(const TFilterFieldValue& valueOf) const
{
    if (!FRoot)
        return true;
    return FilterWithDatabaseErrors(
        [&] { return TFilterEvaluator(valueOf, FOptions).Test(*FRoot); });
}

bool TFilterExpression::Evaluate(const TFilterNamedValue& valueOf) const
{
    // Declared with its full type so that the call below picks the overload by index. The lambda
    // refers to valueOf, which is fine as it is used just during this call.
    const TFilterFieldValue byIndex = [&](Integer index) { return valueOf(FFieldNames[index]); };
    return Evaluate(byIndex);
}

// ---- 8. The filter as SQLite's WHERE ------------------------------------------

namespace {

const char* FilterSqlRelOp(TFilterRelOp op)
{
    switch (op) {
    case TFilterRelOp::Equal:
        return "=";
    case TFilterRelOp::NotEqual:
        return "<>";
    case TFilterRelOp::Less:
        return "<";
    case TFilterRelOp::LessEqual:
        return "<=";
    case TFilterRelOp::Greater:
        return ">";
    case TFilterRelOp::GreaterEqual:
        return ">=";
    }
    return "=";
}

// Writes one node; false when it has no faithful SQL form. Comparisons yield
// Null for a Null field, which WHERE, AND and OR take as false just as the
// evaluator does; only NOT needs the Null turned into false first.
class TFilterSqlWriter {
public:
    TFilterSqlWriter(const std::function<TFilterSqlField(Integer)>& fieldOf, Integer first,
                     TFilterSql& sql)
        : FFieldOf(fieldOf), FFirst(first), FSql(sql)
    {
    }

    // Puts the SQL of the node into out and its parameters into FSql. One node that cannot be
    // written makes the whole filter fail, and parameters of the parts already written stay
    // behind; ToSql clears them. A Boolean field as a condition falls to the default and has no
    // SQL here.
    bool Write(const TFilterNode& node, String& out)
    {
        switch (node.Kind) {
        case TFilterNodeKind::Or:
        case TFilterNodeKind::And: {
            String left;
            String right;
            // The left side is written first, so parameter numbers rise in the order in which they
            // stand in the text.
            if (!Write(*node.Left, left) || !Write(*node.Right, right))
                return false;
            out = "(" + left + (node.Kind == TFilterNodeKind::Or ? " OR " : " AND ") + right + ")";
            return true;
        }
        case TFilterNodeKind::Not: {
            String inner;
            if (!Write(*node.Left, inner))
                return false;
            // For a Null A, "A = 1" is Null in SQL and so is its NOT, which WHERE rejects, while
            // the evaluator lets the record pass. ifnull makes the inner result 0, and NOT 0 is 1.
            out = "(NOT ifnull(" + inner + ", 0))";
            return true;
        }
        case TFilterNodeKind::IsNull:
        case TFilterNodeKind::IsNotNull: {
            const TFilterSqlField field = FieldOf(*node.Left);
            if (field.Kind == TFilterSqlKind::None)
                return false;
            out = "(" + field.Name +
                  (node.Kind == TFilterNodeKind::IsNull ? " IS NULL)" : " IS NOT NULL)");
            return true;
        }
        case TFilterNodeKind::Compare:
            return Compare(node, out);
        case TFilterNodeKind::Like:
        case TFilterNodeKind::NotLike:
            // The predicate function receives a single column value, so the pattern has to be a
            // constant that the node itself carries.
            if (node.Right->Kind != TFilterNodeKind::Constant)
                return false;
            return TextPredicate(node, FieldOf(*node.Left), out);
        default:
            return false;
        }
    }

private:
    TFilterSqlField FieldOf(const TFilterNode& operand) const
    {
        return operand.Kind == TFilterNodeKind::Field ? FFieldOf(operand.FieldIndex)
                                                      : TFilterSqlField{};
    }
    String Parameter(TFilterSqlParam param)
    {
        // The number is worked out after the parameter is added: with FFirst 3, the first one
        // becomes ?3 and the second ?4. The numbering leaves room for parameters the statement
        // already has before these.
        FSql.Params.push_back(std::move(param));
        return "?" + IntToStr(FFirst + static_cast<Integer>(FSql.Params.size()) - 1);
    }
    bool TextPredicate(const TFilterNode& node, const TFilterSqlField& field, String& out)
    {
        if (field.Kind != TFilterSqlKind::Text)
            return false;
        // Text conditions are not written as SQL operators, because case, collation and the
        // trailing star follow the evaluator's rules. The function gets the column's value and the
        // node to test it with. The parameter holds the node's address, so the expression must
        // live as long as the parameters are in use.
        out = String(FilterSqlPredicateFunction) + "(" + Parameter({Variant(), &node}) + ", " +
              field.Name + ")";
        return true;
    }
    bool Compare(const TFilterNode& node, String& out)
    {
        // If neither side is a field, the right one is taken as the field and the test below
        // refuses it; two fields fail there too, as the second is no constant.
        const bool fieldLeft = node.Left->Kind == TFilterNodeKind::Field;
        const TFilterNode& fieldNode = fieldLeft ? *node.Left : *node.Right;
        const TFilterNode& constant = fieldLeft ? *node.Right : *node.Left;
        if (fieldNode.Kind != TFilterNodeKind::Field || constant.Kind != TFilterNodeKind::Constant)
            return false;
        const TFilterSqlField field = FieldOf(fieldNode);
        if (field.Kind == TFilterSqlKind::Text)
            return TextPredicate(node, field, out);
        // Number columns are the ones compared by SQLite itself, and only with a constant that
        // Bind has turned into a number. An unbound filter therefore fails here.
        if (field.Kind != TFilterSqlKind::Number || constant.BoundClass != TFilterValueClass::Number)
            return false;
        // The bound value and not the text, so [Count] = '10' passes the number 10.
        const String value = Parameter({constant.BoundValue, nullptr});
        const String op = FilterSqlRelOp(node.RelOp);
        // The sides stay as written, so the operator needs no mirroring: "5 < [A]" becomes a
        // parameter, "<" and the column.
        out = fieldLeft ? "(" + field.Name + " " + op + " " + value + ")"
                        : "(" + value + " " + op + " " + field.Name + ")";
        return true;
    }

    const std::function<TFilterSqlField(Integer)>& FFieldOf;
    Integer FFirst;
    TFilterSql& FSql;
};

} // namespace

bool TFilterExpression::ToSql(const std::function<TFilterSqlField(Integer index)>& fieldOf,
                              Integer firstParameter, TFilterSql& sql) const
{
    // The result starts out empty, so nothing of an earlier filter remains in it. It is emptied
    // again on failure, and the caller then has to test the records with Evaluate.
    sql = TFilterSql();
    if (!FRoot) {
        // A condition that is true for each row, so the caller can put it behind WHERE without
        // treating an empty filter apart.
        sql.Where = "1";
        return true;
    }
    TFilterSqlWriter writer(fieldOf, firstParameter, sql);
    if (writer.Write(*FRoot, sql.Where))
        return true;
    sql = TFilterSql();
    return false;
}

namespace {

// A range of whole numbers with both ends included. By default it spans all of Int64, which stands
// for "nothing known"; Low above High means that no value passes.
struct TFilterWholeRange {
    Int64 Low = std::numeric_limits<Int64>::min();
    Int64 High = std::numeric_limits<Int64>::max();
    bool Empty() const { return Low > High; }
};

// Stays empty when it is intersected with another range: Low can only rise from 1 and High only
// fall from 0.
constexpr TFilterWholeRange FilterNoWholes{1, 0};

// The whole numbers `op constant` passes (the field on the left); a double
// constant is compared exactly, as SQLite compares an integer with a real.
TFilterWholeRange FilterWholesOfCompare(TFilterRelOp op, const Variant& constant)
{
    constexpr Int64 least = std::numeric_limits<Int64>::min();
    constexpr Int64 most = std::numeric_limits<Int64>::max();
    const TVarType type = constant.GetVarType();
    // For 2.5, below is 2 and above is 3; for a whole number both are that number. The switch at
    // the end builds its ranges from these two alone.
    Int64 below = 0; // the greatest whole <= constant
    Int64 above = 0; // the least whole >= constant
    if (type == varDouble || type == varSingle || type == varCurrency) {
        const double value = constant.AsDouble();
        // 2^63 is exact as a double, while the greatest Int64, one less, is not. The two tests
        // against it keep the casts below within range; -2^63 itself fits, hence the strict
        // comparison there.
        constexpr double twoTo63 = 9223372036854775808.0;
        // With NaN nothing is concluded, and the whole line is returned.
        if (std::isnan(value))
            return {};
        if (value >= twoTo63) // above every whole: only < and <= pass, all of them
            return op == TFilterRelOp::Less || op == TFilterRelOp::LessEqual ||
                           op == TFilterRelOp::NotEqual
                       ? TFilterWholeRange{}
                       : FilterNoWholes;
        if (value < -twoTo63)
            return op == TFilterRelOp::Greater || op == TFilterRelOp::GreaterEqual ||
                           op == TFilterRelOp::NotEqual
                       ? TFilterWholeRange{}
                       : FilterNoWholes;
        below = static_cast<Int64>(std::floor(value));
        above = static_cast<Int64>(std::ceil(value));
    } else {
        below = above = constant.AsInt64();
    }
    switch (op) {
    case TFilterRelOp::Equal:
        // Equality with 2.5 gives 2 and 3, which differ, so no whole number can pass.
        return below == above ? TFilterWholeRange{below, above} : FilterNoWholes;
    case TFilterRelOp::NotEqual:
        // A single missing number cannot be expressed as one range, so the answer is the whole
        // line: wider than needed, but it leaves out no passing value.
        return {};
    case TFilterRelOp::Less:
        // For "< 2.5" this ends at 2 and for "< 5" at 4. The test avoids an overflow, as nothing
        // lies below the least Int64; "greater" does the same at the other end.
        return above == least ? FilterNoWholes : TFilterWholeRange{least, above - 1};
    case TFilterRelOp::LessEqual:
        return {least, below};
    case TFilterRelOp::Greater:
        return below == most ? FilterNoWholes : TFilterWholeRange{below + 1, most};
    case TFilterRelOp::GreaterEqual:
        return {above, most};
    }
    return {};
}

// The operator to use when the two sides change places: "5 < [A]" is "[A] > 5". Equality and
// inequality read the same both ways.
TFilterRelOp FilterMirrored(TFilterRelOp op)
{
    switch (op) {
    case TFilterRelOp::Less:
        return TFilterRelOp::Greater;
    case TFilterRelOp::LessEqual:
        return TFilterRelOp::GreaterEqual;
    case TFilterRelOp::Greater:
        return TFilterRelOp::Less;
    case TFilterRelOp::GreaterEqual:
        return TFilterRelOp::LessEqual;
    default:
        return op;
    }
}

// The range the field's values in passing records stay in; the whole line
// where the node tells nothing of it.
TFilterWholeRange FilterWholesOf(const TFilterNode& node, Integer index)
{
    // The result may be wider than what really passes but must not be narrower, since a caller may
    // skip what lies outside. This is why NOT falls to the default: the opposite of a range that
    // is too wide would leave out passing values.
    switch (node.Kind) {
    case TFilterNodeKind::And: {
        const TFilterWholeRange left = FilterWholesOf(*node.Left, index);
        const TFilterWholeRange right = FilterWholesOf(*node.Right, index);
        // Both sides must hold, so the ranges are intersected: "[A] >= 5 AND [A] < 10" gives 5 to
        // 9. Contradicting sides give an empty range.
        return {std::max(left.Low, right.Low), std::min(left.High, right.High)};
    }
    case TFilterNodeKind::Or: {
        const TFilterWholeRange left = FilterWholesOf(*node.Left, index);
        const TFilterWholeRange right = FilterWholesOf(*node.Right, index);
        // An empty side must be dropped before joining, otherwise its ends would count: 10 to 20
        // joined with 1 to 0 would become 1 to 20.
        if (left.Empty())
            return right;
        if (right.Empty())
            return left;
        // The smallest range around both, including the gap between them: "[A] = 1 OR [A] = 9"
        // gives 1 to 9.
        return {std::min(left.Low, right.Low), std::max(left.High, right.High)};
    }
    case TFilterNodeKind::Compare: {
        const bool fieldLeft = node.Left->Kind == TFilterNodeKind::Field;
        const TFilterNode& field = fieldLeft ? *node.Left : *node.Right;
        const TFilterNode& constant = fieldLeft ? *node.Right : *node.Left;
        // A condition on another field says nothing about this one. In an AND the whole line then
        // narrows nothing; in an OR it widens the result to the whole line.
        if (field.Kind != TFilterNodeKind::Field || field.FieldIndex != index ||
            constant.Kind != TFilterNodeKind::Constant ||
            constant.BoundClass != TFilterValueClass::Number)
            return {};
        return FilterWholesOfCompare(fieldLeft ? node.RelOp : FilterMirrored(node.RelOp),
                                     constant.BoundValue);
    }
    default:
        return {};
    }
}

} // namespace

// Gives bounds for the field with this index and returns true if they exclude something. They hold
// for whole values: "[A] < 2.5" ends at 2, though 2.3 would pass. The constants must be bound
// first. A filter no whole value can pass returns true with low above high; without a tree, low
// and high are not touched.
bool TFilterExpression::WholeRangeOf(Integer index, Int64& low, Int64& high) const
{
    if (!FRoot)
        return false;
    const TFilterWholeRange range = FilterWholesOf(*FRoot, index);
    low = range.Low;
    high = range.High;
    return range.Low != TFilterWholeRange{}.Low || range.High != TFilterWholeRange{}.High;
}

bool TFilterExpression::EvaluatePredicateText(const TFilterNode& predicate,
                                              std::string_view text) const
{
    const bool like = predicate.Kind == TFilterNodeKind::Like ||
                      predicate.Kind == TFilterNodeKind::NotLike;
    // Conditions other than LIKE with a constant pattern take the general way through a Variant.
    // LIKE skips it and reads the text in place as long as both sides are ASCII, with the same
    // result as TFilterEvaluator::Like.
    if (!like || predicate.Right->Kind != TFilterNodeKind::Constant)
        return EvaluatePredicate(predicate, Variant::FromOleStr(String(text)));
    const String& pattern = predicate.Right->Source;
    const bool caseInsensitive = FOptions.Contains(foCaseInsensitive);
    const bool match = FilterIsAscii(text) && FilterIsAscii(pattern)
                           ? FilterLikeMatchAscii(text, pattern, caseInsensitive)
                           : FilterLikeMatch(String(text), pattern, caseInsensitive);
    return match == (predicate.Kind == TFilterNodeKind::Like);
}

// Tests one condition against a single value, which answers for whatever field index is asked. It
// therefore suits conditions on one field, such as the nodes ToSql places among its parameters.
bool TFilterExpression::EvaluatePredicate(const TFilterNode& predicate, const Variant& value) const
{
    const TFilterFieldValue valueOf = [&value](Integer) { return value; };
    return FilterWithDatabaseErrors(
        [&] { return TFilterEvaluator(valueOf, FOptions).Test(predicate); });
}
