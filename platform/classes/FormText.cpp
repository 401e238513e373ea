// Conversion between the form-description text and the binary component
// stream. The tokenizer is in FormTextParser.cpp.

#include "platform/classes/FormText.h"

#include "platform/classes/Reader.h"
#include "platform/classes/StreamingConsts.h"
#include "platform/classes/StreamingText.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>

// ---- text to binary ---------------------------------------------------------

namespace {

// Recursive descent driven by the parser's current token. A conversion method is entered on the
// first token of its construct and leaves the parser on the token after it, so callers can test
// GetToken straight away. Bytes are written as the text is parsed, with no tree in between.
class TTextToBinaryConverter {
public:
    TTextToBinaryConverter(TParser& Parser, TWriter& Writer) : FParser(Parser), FWriter(Writer) {}

    // Accepts exactly one root object; text after its closing `end` is an error. Flushing the
    // writer is left to the caller.
    void ConvertRoot()
    {
        FWriter.WriteSignature();
        ConvertObject();
        if (FParser.GetToken() != toEOF)
            FParser.Error(STextAfterEnd);
    }

private:
    // Holds one nesting level for as long as it lives. Objects, lists and collections share the
    // count, so mixed nesting is bounded too and the recursion cannot grow with the input: level
    // 200 is accepted, level 201 is reported.
    class TDepth {
    public:
        explicit TDepth(TTextToBinaryConverter& Owner) : FOwner(Owner)
        {
            if (++FOwner.FDepth > MaxFilerNesting)
                FOwner.FParser.Error(STextTooDeep);
        }
        ~TDepth() { --FOwner.FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        TTextToBinaryConverter& FOwner;
    };

    // Names are stored behind a single length byte, so 255 bytes is the most that fits. The limit
    // counts bytes, not characters.
    void WriteName(const String& Name)
    {
        if (Name.size() > 255)
            FParser.Error(SStringTooLongText);
        FWriter.WriteStr(Name);
    }

    // These words close the property part of an object, so a property name cannot begin with one
    // of them.
    bool AtObjectStart() const
    {
        return FParser.TokenSymbolIs("object") || FParser.TokenSymbolIs("inherited") ||
               FParser.TokenSymbolIs("inline");
    }

    // Turns `Button1: TButton [3]` into a prefix with ffChildPos and position 3, then "TButton",
    // then "Button1": the stream has the class first, the text has it last. Without a colon the
    // single symbol is the class and the object name is written empty.
    void ConvertHeader(bool IsInherited, bool IsInline)
    {
        FParser.CheckToken(toSymbol);
        String className = FParser.TokenString();
        String objectName;
        // The first symbol counts as the class until a colon shows that it was the object name.
        // Without a colon, this call has already moved past the class.
        if (FParser.NextToken() == ':') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            objectName = className;
            className = FParser.TokenString();
            FParser.NextToken();
        }
        TFilerFlags flags;
        Integer position = -1;
        if (FParser.GetToken() == '[') {
            FParser.NextToken();
            FParser.CheckToken(toInteger);
            // Checked before the cast to Integer, which would otherwise turn a position that is
            // too large into a different number.
            if (FParser.TokenInt() < std::numeric_limits<Integer>::min() ||
                FParser.TokenInt() > std::numeric_limits<Integer>::max())
                FParser.Error(Format(SInvalidNumber, {FParser.TokenString()}));
            position = static_cast<Integer>(FParser.TokenInt());
            FParser.NextToken();
            FParser.CheckToken(']');
            FParser.NextToken();
            flags.Include(ffChildPos);
        }
        if (IsInherited)
            flags.Include(ffInherited);
        if (IsInline)
            flags.Include(ffInline);
        // The position stays -1 when there were no brackets; it has a meaning only together with
        // ffChildPos.
        FWriter.WritePrefix(flags, position);
        WriteName(className);
        WriteName(objectName);
    }

    // Writes two lists, properties and then child objects, each with its own end marker even when
    // empty. Once the first child has begun, the second loop takes everything up to `end` as an
    // object, so a property placed after a child is refused.
    void ConvertObject()
    {
        TDepth depth(*this);
        const bool isInherited = FParser.TokenSymbolIs("inherited");
        const bool isInline = FParser.TokenSymbolIs("inline");
        if (!isInherited && !isInline)
            FParser.CheckTokenSymbol("OBJECT");
        FParser.NextToken();
        ConvertHeader(isInherited, isInline);
        // At the end of the input neither test holds, and ConvertProperty then rejects the token
        // because it is not a symbol; the loop needs no test of its own for that.
        while (!FParser.TokenSymbolIs("end") && !AtObjectStart())
            ConvertProperty();
        FWriter.WriteListEnd();
        while (!FParser.TokenSymbolIs("end"))
            ConvertObject();
        FWriter.WriteListEnd();
        FParser.NextToken();
    }

    // The parser delivers the dots as separate tokens, so a name such as `Font.Name` is put
    // together again and written as one string. The 255-byte limit therefore applies to the whole
    // path.
    void ConvertProperty()
    {
        FParser.CheckToken(toSymbol);
        String name = FParser.TokenString();
        FParser.NextToken();
        while (FParser.GetToken() == '.') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            name += '.' + FParser.TokenString();
            FParser.NextToken();
        }
        WriteName(name);
        FParser.CheckToken('=');
        FParser.NextToken();
        ConvertValue();
    }

    // A value that starts with an identifier: dotted for a reference to a
    // component of another root ("Form2.Edit1").
    void ConvertIdent()
    {
        String ident = FParser.TokenString();
        while (FParser.NextToken() == '.') {
            FParser.NextToken();
            FParser.CheckToken(toSymbol);
            ident += '.' + FParser.TokenString();
        }
        // Measured after joining, since the dotted path is stored as one identifier with one
        // length byte.
        if (ident.size() > 255)
            FParser.Error(SStringTooLongText);
        FWriter.WriteIdent(ident);
    }

    // Pieces joined by `+` become a single value: 'abc' + 'def' is written once as abcdef. This
    // undoes the line breaks that the binary-to-text direction puts into long strings.
    void ConvertString()
    {
        String text = FParser.TokenString();
        while (FParser.NextToken() == '+') {
            FParser.NextToken();
            FParser.CheckToken(toString);
            text += FParser.TokenString();
        }
        FWriter.WriteString(text);
    }

    // Parses directly into the type that will be stored, so the value is rounded once. from_chars
    // ignores the locale, which keeps the decimal point a dot everywhere. Bad text is reported
    // through the parser.
    template <typename T> T ParseFloatText(const String& Text)
    {
        if (Text == "INF" || Text == "-INF") {
            const T inf = std::numeric_limits<T>::infinity();
            return Text[0] == '-' ? -inf : inf;
        }
        if (Text == "NAN")
            return std::numeric_limits<T>::quiet_NaN();
        T value = 0;
        const auto result = std::from_chars(Text.data(), Text.data() + Text.size(), value);
        // All of the text must be consumed, so a number with trailing characters is an error. Out
        // of range is let through here and settled below.
        if (result.ptr != Text.data() + Text.size() ||
            (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
            FParser.Error(Format(SInvalidNumber, {Text}));
        if (result.ec == std::errc::result_out_of_range) {
            // from_chars leaves the value alone: overflow is infinite,
            // underflow is zero.
            const bool negative = Text[0] == '-';
            // The sign of the exponent tells the two cases apart. As a float, 1e39 has no minus
            // after the `e` and becomes infinity, while 1e-50 has one and becomes zero; -1e-50
            // becomes -0.
            const auto e = Text.find_first_of("eE");
            const bool tiny = e != String::npos && Text.find('-', e) != String::npos;
            value = tiny ? T(0) : std::numeric_limits<T>::infinity();
            if (negative)
                value = -value;
        }
        return value;
    }

    // The letter after the number selects the stored type: 1.5s is a single, 1.5r a double, 1.5d a
    // date, and plain 1.5 an extended. Letter and text belong to the current token, so the parser
    // advances only after the value is written.
    void ConvertFloat()
    {
        const String& text = FParser.TokenFloatText();
        switch (FParser.FloatType()) {
        case 's':
        case 'S':
            FWriter.WriteSingle(ParseFloatText<float>(text));
            break;
        case 'r':
        case 'R':
            FWriter.WriteDouble(ParseFloatText<double>(text));
            break;
        case 'd':
        case 'D':
            FWriter.WriteDate(ParseFloatText<double>(text));
            break;
        case 'c':
        case 'C': {
            // Ten-thousandths, rounded half to even.
            const long double raw = std::nearbyint(ParseFloatText<long double>(text));
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // rejected as well. The upper bound is excluded because 2^63 itself does not fit in
            // Int64.
            if (!(raw >= -9223372036854775808.0L && raw < 9223372036854775808.0L))
                FParser.Error(Format(SInvalidNumber, {text + "c"}));
            // The text already counts ten-thousandths, so 12345c is stored as raw 12345, an amount
            // of 1.2345.
            FWriter.WriteCurrency(Currency::FromRaw(static_cast<Int64>(raw)));
            break;
        }
        default:
            FWriter.WriteFloat(ParseFloatText<long double>(text));
            break;
        }
        FParser.NextToken();
    }

    // Elements are symbols or integers, the latter kept as their text. `[]` skips the loop and
    // writes an empty set. A comma must be followed by another element, so `[a,]` is refused.
    void ConvertSet()
    {
        FParser.NextToken();
        std::vector<String> names;
        if (FParser.GetToken() != ']') {
            for (;;) {
                if (FParser.GetToken() != toInteger)
                    FParser.CheckToken(toSymbol);
                if (FParser.TokenString().size() > 255)
                    FParser.Error(SStringTooLongText);
                names.push_back(FParser.TokenString());
                if (FParser.NextToken() == ']')
                    break;
                FParser.CheckToken(',');
                FParser.NextToken();
            }
        }
        FWriter.WriteSetNames(names);
        FParser.NextToken();
    }

    // Values follow one another without separators, and each may itself be a list or a collection.
    void ConvertList()
    {
        TDepth depth(*this);
        FParser.NextToken();
        FWriter.WriteListBegin();
        while (FParser.GetToken() != ')') {
            // Without this test the end of the input would reach ConvertValue and be reported as
            // an invalid property instead of a missing parenthesis.
            if (FParser.GetToken() == toEOF)
                FParser.CheckToken(')');
            ConvertValue();
        }
        FWriter.WriteListEnd();
        FParser.NextToken();
    }

    // Writes the collection tag, then for each item an optional integer and a list of properties,
    // and a last end marker for the collection. `<item [2] end>` gives vaCollection, the integer
    // 2, vaList, vaNull, vaNull.
    void ConvertCollection()
    {
        TDepth depth(*this);
        FParser.NextToken();
        FWriter.WriteValue(vaCollection);
        while (FParser.GetToken() != '>') {
            FParser.CheckTokenSymbol("ITEM");
            if (FParser.NextToken() == '[') {
                FParser.NextToken();
                FParser.CheckToken(toInteger);
                // Goes in front of the list tag, where the other direction recognises it by its
                // integer tag.
                FWriter.WriteInteger(FParser.TokenInt());
                FParser.NextToken();
                FParser.CheckToken(']');
                FParser.NextToken();
            }
            FWriter.WriteListBegin();
            while (!FParser.TokenSymbolIs("end"))
                ConvertProperty();
            FWriter.WriteListEnd();
            FParser.NextToken();
        }
        FWriter.WriteListEnd();
        FParser.NextToken();
    }

    // The current token alone decides the kind of value, without lookahead. ConvertList calls back
    // into this method, and ConvertCollection does so through ConvertProperty, which is why both
    // take a TDepth.
    void ConvertValue()
    {
        switch (FParser.GetToken()) {
        case toSymbol:
            ConvertIdent();
            return;
        case toString:
            ConvertString();
            return;
        case toInteger:
            FWriter.WriteInteger(FParser.TokenInt());
            FParser.NextToken();
            return;
        case toFloat:
            ConvertFloat();
            return;
        case '[':
            ConvertSet();
            return;
        case '(':
            ConvertList();
            return;
        case '<':
            ConvertCollection();
            return;
        case '{': {
            const String bytes = FParser.HexToBinary();
            FWriter.WriteBinaryBytes(bytes.data(), static_cast<Integer>(bytes.size()));
            return;
        }
        default:
            FParser.Error(SInvalidProperty);
        }
    }

    TParser& FParser;
    TWriter& FWriter;
    Integer FDepth = 0;
};

} // namespace

// Output is written while parsing, so a syntax error late in a long text can leave a partial
// stream behind.
void ObjectTextToBinary(TStream* Input, TStream* Output)
{
    TParser parser(Input);
    TWriter writer(Output, DefaultFilerBufSize);
    TTextToBinaryConverter(parser, writer).ConvertRoot();
    // Flushed here and not left to the writer's destructor, from which a stream error could not
    // normally reach the caller.
    writer.FlushBuffer();
}

// ---- binary to text ---------------------------------------------------------

namespace {

// Walks the tagged stream and prints it as it goes. FNesting serves both as the indent and as the
// depth that is checked against MaxFilerNesting, so a change to the layout's indentation also
// changes how deep a stream may nest.
class TBinaryToTextConverter {
public:
    TBinaryToTextConverter(TReader& Reader, TStream& Output) : FReader(Reader), FOutput(Output) {}

    // The final Flush writes what is left below the 4096-byte mark. If reading fails, that
    // remainder is dropped, though earlier blocks are already in the output.
    void ConvertRoot()
    {
        FReader.ReadSignature();
        ConvertObject();
        Flush();
    }

private:
    static constexpr std::size_t LineLength = 64; // characters of a string per line
    static constexpr Integer BytesPerLine = 32;   // bytes of a binary block per line

    // The size test sits only here. Code that appends to FText directly, one short line at most,
    // relies on a following Emit to trigger the write.
    void Emit(const String& Text)
    {
        FText += Text;
        if (FText.size() >= 4096)
            Flush();
    }
    void Flush()
    {
        FOutput.WriteBuffer(FText.data(), static_cast<Integer>(FText.size()));
        FText.clear();
    }
    void EmitIndent() { FText.append(static_cast<std::size_t>(FNesting) * 2, ' '); }
    void NewLine()
    {
        Emit("\n");
        EmitIndent();
    }

    // Reads class then name and prints name then class. When both flags are set, `inherited` wins
    // over `inline`. An unnamed object prints only its class, which the text parser accepts.
    void ConvertHeader()
    {
        TFilerFlags flags;
        Integer position = 0;
        FReader.ReadPrefix(flags, position);
        const String className = FReader.ReadStr();
        const String objectName = FReader.ReadStr();
        EmitIndent();
        if (flags.Contains(ffInherited))
            Emit("inherited ");
        else if (flags.Contains(ffInline))
            Emit("inline ");
        else
            Emit("object ");
        if (!objectName.empty())
            Emit(objectName + ": ");
        Emit(className);
        if (flags.Contains(ffChildPos))
            Emit(" [" + std::to_string(position) + "]");
        Emit("\n");
    }

    // Mirrors the stream's two lists: properties up to the first end marker, children up to the
    // second. The level drops before `end` is printed, so it lines up with the header.
    void ConvertObject()
    {
        if (FNesting >= MaxFilerNesting)
            throw EReadError(SStreamTooDeep);
        ConvertHeader();
        ++FNesting;
        while (!FReader.EndOfList())
            ConvertProperty();
        FReader.ReadListEnd();
        while (!FReader.EndOfList())
            ConvertObject();
        FReader.ReadListEnd();
        --FNesting;
        EmitIndent();
        Emit("end\n");
    }

    void ConvertProperty()
    {
        EmitIndent();
        Emit(FReader.ReadStr() + " = ");
        ConvertValue();
        Emit("\n");
    }

    // Prints fewer than 32 bytes inside the braces on the same line; from 32 on, every row starts
    // on a new line. 40 bytes give a row of 64 hex digits and one of 16. Reading row by row means
    // that a huge count in the stream allocates nothing in advance.
    void ConvertBinary()
    {
        FReader.ReadValue();
        Byte countBytes[4];
        FReader.Read(countBytes, 4);
        // Little-endian: bytes 00 01 00 00 mean 256. The top byte is widened to unsigned before
        // the shift, because 0x80 or more shifted by 24 does not fit in an int.
        const auto count32 = static_cast<std::uint32_t>(
            countBytes[0] | (countBytes[1] << 8) | (countBytes[2] << 16) |
            (static_cast<std::uint32_t>(countBytes[3]) << 24));
        Integer count = static_cast<Integer>(count32);
        // A count of 2^31 or more turns negative in the conversion and is refused.
        if (count < 0)
            throw EReadError(SInvalidPropertyValue);
        Emit("{");
        ++FNesting;
        const bool multiLine = count >= BytesPerLine;
        Byte buffer[BytesPerLine];
        while (count > 0) {
            if (multiLine)
                NewLine();
            const Integer n = count < BytesPerLine ? count : BytesPerLine;
            FReader.Read(buffer, n);
            static constexpr char Hex[] = "0123456789ABCDEF";
            for (Integer i = 0; i < n; ++i) {
                FText += Hex[buffer[i] >> 4];
                FText += Hex[buffer[i] & 0xF];
            }
            count -= n;
        }
        --FNesting;
        Emit("}");
    }

    // Quoted runs of printable ASCII, #n for everything else, broken into
    // lines of 64 characters joined by `+`.
    void ConvertString(const String& Text)
    {
        // Decoded to code points first, so a character outside ASCII gives one #n and counts as
        // one towards the line length, however many bytes it takes.
        std::vector<char32_t> chars;
        for (std::size_t i = 0; i < Text.size();) {
            char32_t cp = 0;
            // A malformed sequence prints as the replacement character. The loop ends only because
            // the decoder moves i forward in this case too.
            if (!NextUtf8CodePoint(Text, i, cp))
                cp = ReplacementCodePoint;
            chars.push_back(cp);
        }
        if (chars.empty()) {
            Emit("''");
            return;
        }
        // The quote is left out, so it needs no doubling inside a run: it's prints as 'it'#39's'.
        const auto plain = [](char32_t c) { return c >= ' ' && c != '\'' && c < 0x7F; };
        ++FNesting;
        if (chars.size() > LineLength)
            NewLine();
        std::size_t i = 0;
        std::size_t lineStart = 0;
        while (i < chars.size()) {
            if (plain(chars[i])) {
                Emit("'");
                // The length test stops a run at the end of its line; the rest opens a new quoted
                // run after the break.
                while (i < chars.size() && plain(chars[i]) && i - lineStart < LineLength)
                    FText += static_cast<char>(chars[i++]);
                Emit("'");
            } else {
                Emit("#" + std::to_string(static_cast<std::uint32_t>(chars[i++])));
            }
            // The second condition avoids a `+` with nothing after it. 100 plain characters print
            // as 64, a `+`, and 36; exactly 64 need no break.
            if (i - lineStart >= LineLength && i < chars.size()) {
                Emit(" +");
                NewLine();
                lineStart = i;
            }
        }
        --FNesting;
    }

    void ConvertSet()
    {
        std::vector<String> names;
        FReader.ReadSetNames(names);
        Emit("[");
        for (std::size_t i = 0; i < names.size(); ++i)
            Emit((i > 0 ? ", " : "") + names[i]);
        Emit("]");
    }

    void ConvertList()
    {
        // Consumes the list tag, which ConvertValue has only looked at; without this EndOfList
        // would be tested against the tag itself.
        FReader.ReadValue();
        Emit("(");
        ++FNesting;
        while (!FReader.EndOfList()) {
            NewLine();
            ConvertValue();
        }
        FReader.ReadListEnd();
        --FNesting;
        Emit(")");
    }

    // Each item takes two levels, one for `item` and its `end`, one more for the properties
    // between them. The closing `>` follows the last `end` on the same line.
    void ConvertCollection()
    {
        FReader.ReadValue();
        Emit("<");
        ++FNesting;
        while (!FReader.EndOfList()) {
            NewLine();
            Emit("item");
            // An item starts with either an integer or the list tag, so looking at the next tag
            // decides whether there is a bracketed number to print.
            const TValueType next = FReader.NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                Emit(" [" + std::to_string(FReader.ReadInteger()) + "]");
            Emit("\n");
            FReader.CheckValue(vaList);
            ++FNesting;
            while (!FReader.EndOfList())
                ConvertProperty();
            FReader.ReadListEnd();
            --FNesting;
            EmitIndent();
            Emit("end");
        }
        FReader.ReadListEnd();
        --FNesting;
        Emit(">");
    }

    // NextValue only looks at the tag; the method chosen consumes it together with the data. The
    // depth test here covers lists and collections, which come back through this method for their
    // contents.
    void ConvertValue()
    {
        if (FNesting >= MaxFilerNesting)
            throw EReadError(SStreamTooDeep);
        switch (FReader.NextValue()) {
        case vaList:
            ConvertList();
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        // The width is not kept in the text: a number prints the same whichever of the four tags
        // it had.
        case vaInt64:
            Emit(std::to_string(FReader.ReadInt64()));
            break;
        case vaExtended:
            Emit(StreamFloatText(FReader.ReadFloat()));
            break;
        case vaSingle:
            // The suffixes s, r, d and c are the ones ConvertFloat reads, so the stored type
            // survives a round trip; an extended has none.
            Emit(StreamFloatText(FReader.ReadSingle()) + "s");
            break;
        case vaDouble:
            Emit(StreamFloatText(FReader.ReadDouble()) + "r");
            break;
        case vaDate:
            Emit(StreamFloatText(FReader.ReadDate()) + "d");
            break;
        case vaCurrency:
            // Prints the raw count of ten-thousandths, so 1.2345 becomes 12345c and no decimal
            // fraction has to be rounded.
            Emit(std::to_string(FReader.ReadCurrency().Value) + "c");
            break;
        case vaString:
        case vaLString:
        case vaUTF8String:
        case vaWString:
            ConvertString(FReader.ReadString());
            break;
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
        // Reached only for a value directly after a property name; inside a list the same tag is
        // taken as the end.
        case vaNull:
            Emit(FReader.ReadIdent());
            break;
        case vaBinary:
            ConvertBinary();
            break;
        case vaSet:
            ConvertSet();
            break;
        case vaCollection:
            ConvertCollection();
            break;
        default:
            throw EReadError(Format(SInvalidValueTag, {static_cast<Integer>(FReader.NextValue())}));
        }
    }

    TReader& FReader;
    TStream& FOutput;
    String FText;         // output not yet written
    Integer FNesting = 0; // indent level, two blanks each
};

} // namespace

// Stops after the root object's last end marker and does not object to further bytes, unlike the
// text direction. ConvertRoot has already flushed the text. Output is dereferenced, so it must not
// be null.
void ObjectBinaryToText(TStream* Input, TStream* Output)
{
    TReader reader(Input, DefaultFilerBufSize);
    TBinaryToTextConverter(reader, *Output).ConvertRoot();
}

// Looks at up to 64 bytes from the current position and then goes back, so the caller can convert
// the same stream next; the stream must allow seeking. The binary signature has to come first,
// while text may begin with a UTF-8 byte order mark and blanks.
TStreamOriginalFormat TestStreamFormat(TStream* Stream)
{
    const Int64 position = Stream->GetPosition();
    char head[64] = {};
    const Integer n = Stream->Read(head, sizeof head);
    Stream->SetPosition(position);
    const std::string_view text(head, static_cast<std::size_t>(n > 0 ? n : 0));
    if (text.substr(0, 4) == std::string_view(FilerSignature, 4))
        return sofBinary;
    std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    for (const std::string_view word : {"object", "inherited", "inline"}) {
        // Asks for one character beyond the word, which the test below reads. i never exceeds the
        // size, so the unsigned subtraction cannot wrap.
        if (text.size() - i < word.size() + 1)
            continue;
        bool same = true;
        for (std::size_t k = 0; k < word.size(); ++k)
            same = same && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k];
        // The word must be followed by a blank or control character: "Object Form1" counts as
        // text, "objects" does not.
        if (same && static_cast<unsigned char>(text[i + word.size()]) <= ' ')
            return sofText;
    }
    return sofUnknown;
}
