// TParser: the tokenizer of the form-description text.

#include "platform/classes/FormText.h"

#include "platform/classes/StreamingConsts.h"
#include "platform/classes/StreamingText.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <cctype>

namespace {

bool IsTextIdentStart(char c)
{
    // The cast matters because isalpha has undefined behaviour for a negative value, which a plain
    // char holding a byte of 0x80 or more can be.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsTextIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsTextDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsTextHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsTextFloatSuffix(char c)
{
    switch (c) {
    case 's':
    case 'S':
    case 'd':
    case 'D':
    case 'c':
    case 'C':
    case 'r':
    case 'R':
        return true;
    default:
        return false;
    }
}

String ReadWholeTextStream(TStream* Stream)
{
    String text;
    char chunk[4096];
    for (;;) {
        // A read may deliver fewer bytes than asked for, so the loop goes on until a call gives
        // zero or less and appends each chunk by its real length.
        const Integer n = Stream->Read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

// How a character outside the grammar is shown in a message.
String ShowTextCharacter(char c)
{
    // Printable ASCII is shown in quotes and any other byte by its decimal code, so 0xC3 becomes
    // #195.
    const auto code = static_cast<unsigned char>(c);
    if (code > ' ' && code < 0x7F)
        return String("'") + c + "'";
    return "#" + std::to_string(code);
}

} // namespace

TParser::TParser(TStream* Stream) : TParser(ReadWholeTextStream(Stream)) {}

TParser::TParser(String Text) : FText(std::move(Text))
{
    if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0)
        FPos = 3;
    // Reading the first token here makes GetToken meaningful right after construction. It also
    // means that a malformed first token raises from the constructor.
    NextToken();
}

void TParser::Error(const String& Message) const
{
    // Uses the line where the current token began, which suits complaints about a token already
    // scanned. ErrorAtCursor uses the line scanning has reached, which may be a later one inside a
    // hex block.
    throw EParserError(Format(SParseError, {Message, FTokenLine}));
}

void TParser::ErrorAtCursor(const String& Message) const
{
    throw EParserError(Format(SParseError, {Message, FLine}));
}

void TParser::CheckToken(Char T)
{
    if (FToken == T)
        return;
    // The cases need no break because Error does not return. Integers and floats share a message,
    // yet the test above is exact: a float token does not satisfy toInteger.
    switch (T) {
    case toSymbol:
        Error(SIdentifierExpected);
    case toString:
        Error(SStringExpected);
    case toInteger:
    case toFloat:
        Error(SNumberExpected);
    default:
        Error(Format(SCharExpected, {String(1, T)}));
    }
}

bool TParser::TokenSymbolIs(const String& S) const
{
    // The kind is compared as well as the text, so a quoted 'end' is not taken for the keyword.
    return FToken == toSymbol && SameText(FTokenString, S);
}

void TParser::CheckTokenSymbol(const String& S)
{
    if (!TokenSymbolIs(S))
        Error(Format(SSymbolExpected, {S}));
}

void TParser::SkipBlanks()
{
    while (FPos < FText.size()) {
        const char c = FText[FPos];
        // CR LF counts as one line: the CR is passed over uncounted and the LF adds one. A lone CR
        // or a lone LF also adds one.
        if (c == '\n' || (c == '\r' && (FPos + 1 >= FText.size() || FText[FPos + 1] != '\n')))
            ++FLine;
        else if (static_cast<unsigned char>(c) > ' ')
            return;
        ++FPos;
    }
}

Char TParser::NextToken()
{
    SkipBlanks();
    // Taken after the blanks, so it is the line of the token itself. The resets below are needed
    // because a scan method sets just the fields its token uses; a float, for instance, leaves
    // FTokenInt at 0.
    FTokenLine = FLine;
    FTokenString.clear();
    FTokenInt = 0;
    FFloatType = 0;
    if (FPos >= FText.size())
        return FToken = toEOF;
    const char c = FText[FPos];
    // One character of lookahead separates a minus that begins a number or -INF from a minus that
    // is a token of its own.
    const char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
    if (IsTextIdentStart(c))
        ScanSymbol();
    else if (c == '\'' || c == '#')
        ScanString();
    else if (c == '$')
        ScanHexNumber();
    else if (IsTextDecimalDigit(c) || (c == '-' && (IsTextDecimalDigit(next) || next == 'I')))
        ScanNumber();
    else if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < ' ')
        ErrorAtCursor(Format(SInvalidCharacter, {ShowTextCharacter(c)}));
    else {
        ++FPos;
        // A printable character is its own token kind. It cannot clash with the named kinds, which
        // use the codes 0 to 4.
        FToken = c;
        FTokenString = String(1, c);
    }
    return FToken;
}

void TParser::ScanSymbol()
{
    // A dot is not an identifier character, so `Font.Name` arrives as three tokens.
    const std::size_t start = FPos;
    while (FPos < FText.size() && IsTextIdentChar(FText[FPos]))
        ++FPos;
    FTokenString = FText.substr(start, FPos - start);
    FToken = toSymbol;
    // INF and NAN stand for the floats that have no digits.
    const String word = FTokenString.substr(0, 3);
    // The match is case-sensitive and covers the whole word: INFs gives INF with suffix s, while
    // Inf and INFO stay symbols.
    if ((word == "INF" || word == "NAN") &&
        (FTokenString.size() == 3 ||
         (FTokenString.size() == 4 && IsTextFloatSuffix(FTokenString[3])))) {
        if (FTokenString.size() == 4)
            FFloatType = FTokenString[3];
        FTokenString = word;
        FToken = toFloat;
    }
}

void TParser::ScanHexNumber()
{
    const std::size_t start = ++FPos;
    UInt64 value = 0;
    while (FPos < FText.size() && IsTextHexDigit(FText[FPos])) {
        // If the top four bits are in use, another digit would push them out. Sixteen significant
        // digits therefore fit, leading zeros cost nothing, and $FFFFFFFFFFFFFFFF ends up as -1 in
        // the signed FTokenInt.
        if (value >> 60)
            ErrorAtCursor(Format(SInvalidNumber, {FText.substr(start - 1, FPos + 1 - start + 1)}));
        const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(FText[FPos])));
        value = (value << 4) | static_cast<UInt64>(d <= '9' ? d - '0' : d - 'a' + 10);
        ++FPos;
    }
    if (FPos == start || (FPos < FText.size() && IsTextIdentChar(FText[FPos])))
        ErrorAtCursor(Format(SInvalidNumber, {FText.substr(start - 1, FPos + 1 - start + 1)}));
    FTokenString = FText.substr(start - 1, FPos - start + 1);
    FTokenInt = static_cast<Int64>(value);
    FToken = toInteger;
}

void TParser::ScanNumber()
{
    const std::size_t start = FPos;
    if (FText[FPos] == '-')
        ++FPos;
    if (FPos < FText.size() && FText[FPos] == 'I') { // -INF
        // ScanSymbol also stores a suffix, so -INFs keeps its s in FFloatType and just the signed
        // text has to be put back.
        ScanSymbol();
        if (FToken != toFloat || FTokenString != "INF")
            ErrorAtCursor(Format(SInvalidNumber, {FText.substr(start, FPos - start)}));
        FTokenString = "-INF";
        return;
    }
    bool isFloat = false;
    const auto digits = [&] {
        const std::size_t from = FPos;
        while (FPos < FText.size() && IsTextDecimalDigit(FText[FPos]))
            ++FPos;
        return FPos > from;
    };
    digits();
    // The point is taken only when a digit follows. For `1.` scanning stops before the point, and
    // the trailing-character check below rejects it.
    if (FPos < FText.size() && FText[FPos] == '.' && FPos + 1 < FText.size() &&
        IsTextDecimalDigit(FText[FPos + 1])) {
        ++FPos;
        digits();
        isFloat = true;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        ++FPos;
        if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-'))
            ++FPos;
        if (!digits())
            ErrorAtCursor(Format(SInvalidNumber, {FText.substr(start, FPos - start)}));
        isFloat = true;
    }
    FTokenString = FText.substr(start, FPos - start);
    // The suffix stays out of FTokenString and turns even whole digits into a float: 15000c gives
    // the text 15000 and the type c.
    if (FPos < FText.size() && IsTextFloatSuffix(FText[FPos])) {
        FFloatType = FText[FPos++];
        isFloat = true;
    }
    if (FPos < FText.size() && (IsTextIdentChar(FText[FPos]) || FText[FPos] == '.'))
        ErrorAtCursor(Format(SInvalidNumber, {FText.substr(start, FPos + 1 - start)}));
    if (isFloat) {
        FToken = toFloat;
        return;
    }
    if (!TryStrToInt64(FTokenString, FTokenInt))
        ErrorAtCursor(Format(SInvalidNumber, {FTokenString}));
    FToken = toInteger;
}

// Appends one #nnn code; a UTF-16 surrogate pair written as two codes makes
// one character.
void TParser::AppendCharCode(char32_t Code, char32_t& PendingHigh)
{
    const bool high = Code >= 0xD800 && Code <= 0xDBFF;
    const bool low = Code >= 0xDC00 && Code <= 0xDFFF;
    if (PendingHigh != 0) {
        if (!low)
            ErrorAtCursor(Format(SInvalidCharCode, {std::to_string(PendingHigh)}));
        // Each half carries ten bits. For #55357#56832 (0xD83D, 0xDE00) this is 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        AppendUtf8(FTokenString, 0x10000 + ((PendingHigh - 0xD800) << 10) + (Code - 0xDC00));
        PendingHigh = 0;
    } else if (high) {
        PendingHigh = Code;
    } else if (low || Code > 0x10FFFF) {
        ErrorAtCursor(Format(SInvalidCharCode, {std::to_string(Code)}));
    } else {
        AppendUtf8(FTokenString, Code);
    }
}

void TParser::ScanString()
{
    char32_t pendingHigh = 0;
    // Adjacent quoted and # parts form one token, so 'a'#13'b' is three characters. A `+` ends the
    // token and is left for the caller to handle.
    while (FPos < FText.size()) {
        const char c = FText[FPos];
        if (c == '\'') {
            if (pendingHigh != 0)
                ErrorAtCursor(Format(SInvalidCharCode, {std::to_string(pendingHigh)}));
            ++FPos;
            for (;;) {
                // A quoted part may not run past its line, so a forgotten closing quote is
                // reported where it occurs.
                if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                    ErrorAtCursor(SInvalidString);
                if (FText[FPos] == '\'') {
                    // Two quotes in a row stand for one, so '''' yields a single quote character,
                    // while '' opens and closes an empty string.
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                        FTokenString += '\'';
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                FTokenString += FText[FPos++];
            }
        } else if (c == '#') {
            const std::size_t start = ++FPos;
            const bool hex = FPos < FText.size() && FText[FPos] == '$';
            if (hex)
                ++FPos;
            const std::size_t digitsStart = FPos;
            UInt64 code = 0;
            while (FPos < FText.size() &&
                   (hex ? IsTextHexDigit(FText[FPos]) : IsTextDecimalDigit(FText[FPos]))) {
                const char d =
                    static_cast<char>(std::tolower(static_cast<unsigned char>(FText[FPos])));
                code =
                    code * (hex ? 16 : 10) + static_cast<UInt64>(d <= '9' ? d - '0' : d - 'a' + 10);
                // Testing after each digit keeps the value small, so a long run of digits cannot
                // overflow it before being refused.
                if (code > 0x10FFFF)
                    ErrorAtCursor(
                        Format(SInvalidCharCode, {FText.substr(start, FPos + 1 - start)}));
                ++FPos;
            }
            if (FPos == digitsStart)
                ErrorAtCursor(Format(SInvalidCharCode, {FText.substr(start, FPos - start)}));
            AppendCharCode(static_cast<char32_t>(code), pendingHigh);
        } else {
            break;
        }
    }
    if (pendingHigh != 0)
        ErrorAtCursor(Format(SInvalidCharCode, {std::to_string(pendingHigh)}));
    // Quoted bytes are copied as they come, so the joined result is validated once here.
    if (!IsValidUtf8(FTokenString))
        Error(SInvalidUtf8);
    FToken = toString;
}

String TParser::HexToBinary()
{
    CheckToken('{');
    String bytes;
    int pending = -1; // the high nibble waiting for its partner
    for (;;) {
        // Works on the raw text, since FPos stands just past the '{'. Blanks and line ends may
        // fall anywhere, even between the two digits of a byte: `0A 0 B` gives the bytes 0x0A and
        // 0x0B.
        SkipBlanks();
        if (FPos >= FText.size())
            ErrorAtCursor(SInvalidBinary);
        const char c = FText[FPos++];
        if (c == '}')
            break;
        if (!IsTextHexDigit(c))
            ErrorAtCursor(SInvalidBinary);
        const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const int nibble = d <= '9' ? d - '0' : d - 'a' + 10;
        if (pending < 0) {
            pending = nibble;
        } else {
            bytes += static_cast<char>((pending << 4) | nibble);
            pending = -1;
        }
    }
    // An odd number of digits leaves half a byte, which is an error; an empty block gives an empty
    // string.
    if (pending >= 0)
        ErrorAtCursor(SInvalidBinary);
    NextToken();
    return bytes;
}
