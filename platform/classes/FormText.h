#pragma once
// The form-description text format and its conversion to and from the
// binary component stream.
//
//   object Form1: TForm1              (also `inherited`, `inline`;
//     Left = 10                        `object TClass` for an unnamed one;
//     Caption = 'It''s'#13#10 +        `object Name: TClass [2]` gives the
//       'two lines'                    child position)
//     Font.Name = 'Sans'
//     Anchors = [akLeft, akTop]
//     Items.Strings = ('a' 'b')
//     Columns = <
//       item
//         Width = 64
//       end>
//     Data = {0A0B0C}
//     OnClick = Button1Click
//     object Button1: TButton
//     end
//   end
//
// Values: integers (decimal or $hex, up to 64 bits), floats with an optional
// suffix for the stored kind (none: extended, `s` single, `r` double, `d`
// date, `c` currency given in ten-thousandths, so `15000c` is 1.5), INF and
// NAN (with the same suffixes), strings of quoted parts and #nnn / #$hh
// character codes (Unicode code points; UTF-16 surrogate pairs combine)
// joined by `+`, identifiers (True, False, nil and Null get their own tags),
// sets, lists, collections (`item [n]` keeps an item's index) and binary
// data in hex. Text is UTF-8; a byte-order mark at the start is skipped.
// ASCII strings are stored as short or long strings, any other as UTF-8.
//
// Malformed text raises EParserError "<what> on line <n>".

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TStream;

STATION_DECLARE_EXCEPTION(EParserError, Exception);

// Token kinds of TParser; any other token is the character itself.
inline constexpr Char toEOF = 0;
inline constexpr Char toSymbol = 1;
inline constexpr Char toString = 2;
inline constexpr Char toInteger = 3;
inline constexpr Char toFloat = 4;

// The tokenizer of the text format, over the whole text of a stream.
class TParser {
public:
    explicit TParser(TStream* Stream);
    explicit TParser(String Text);

    Char NextToken();
    Char GetToken() const { return FToken; }
    // Raise EParserError unless the current token is T / the symbol S (any case).
    void CheckToken(Char T);
    void CheckTokenSymbol(const String& S);
    bool TokenSymbolIs(const String& S) const;
    // The symbol, number text or decoded string of the current token.
    const String& TokenString() const { return FTokenString; }
    Int64 TokenInt() const { return FTokenInt; }
    // The numeric part of a float token, and its suffix (0 when none).
    const String& TokenFloatText() const { return FTokenString; }
    Char FloatType() const { return FFloatType; }
    // The bytes of a `{ hex }` block whose '{' is the current token; the
    // token after the '}' becomes current.
    String HexToBinary();
    Integer SourceLine() const { return FTokenLine; }
    [[noreturn]] void Error(const String& Message) const;

private:
    void SkipBlanks();
    void ScanSymbol();
    void ScanNumber();
    void ScanHexNumber();
    void ScanString();
    void AppendCharCode(char32_t Code, char32_t& PendingHigh);
    [[noreturn]] void ErrorAtCursor(const String& Message) const;

    String FText;
    std::size_t FPos = 0;   // next byte to scan
    Integer FLine = 1;      // line of FPos
    Integer FTokenLine = 1; // line where the current token starts
    Char FToken = toEOF;
    String FTokenString;
    Int64 FTokenInt = 0;
    Char FFloatType = 0;
};

// Reads one root object in text from Input and writes it in binary to
// Output, from their positions on.
void ObjectTextToBinary(TStream* Input, TStream* Output);
// Reads one binary root component from Input and writes its text to Output.
void ObjectBinaryToText(TStream* Input, TStream* Output);

enum TStreamOriginalFormat { sofUnknown, sofBinary, sofText };

// What the stream holds from its position on, judged from the first bytes;
// the position does not move.
TStreamOriginalFormat TestStreamFormat(TStream* Stream);
