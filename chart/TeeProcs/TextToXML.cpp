/*
 * Turns the text form of a component stream into indented XML in one pass over its lines.
 * ConvertTextToXML loads the stream into a string, runs a one-use TTextToXML over it and writes
 * back only after the whole conversion has succeeded. Run hands each line to ObjectHeader or
 * Property; these, and the list and collection readers, share FIndex and move it past the lines
 * they use up. FObjects and FPath are stacks of open element names, and FIndent has to rise and
 * fall with them. The names are views into the loaded text, which must outlive the converter.
 */
#include "chart/TeeProcs/TextToXML.h"

#include "platform/classes/StreamingText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using TText = std::string_view;

TText XmlTrim(TText S)
{
    std::size_t first = 0;
    std::size_t last = S.size();
    while (first < last && static_cast<unsigned char>(S[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(S[last - 1]) <= ' ')
        --last;
    return S.substr(first, last - first);
}

// Only S is folded, and only its ASCII letters, so Upper has to be passed in capitals. The size
// test comes first because std::equal reads as many characters of Upper as S holds.
bool XmlSameText(TText S, TText Upper)
{
    return S.size() == Upper.size() &&
           std::equal(S.begin(), S.end(), Upper.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? char(a - 'a' + 'A') : a) == b;
           });
}

// "object" in any case and a blank: `ObjectName = 1` is a property.
bool XmlIsObjectHeader(TText L)
{
    return L.size() > 6 && XmlSameText(L.substr(0, 6), "OBJECT") && (L[6] == ' ' || L[6] == '\t');
}

void XmlAppendReference(String& Out, char32_t Code)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    // Digits come out lowest first and are written backwards: 0xE9 gives 9, then E, and ends as
    // &#xE9;. The do loop lets code 0 still yield one digit.
    do {
        digits[n++] = Hex[Code & 0xF];
        Code >>= 4;
    } while (Code);
    Out += "&#x";
    while (n)
        Out += digits[--n];
    Out += ';';
}

// Appends S as an attribute value: the markup characters as entities, every
// character outside ASCII as a character reference (the document stays
// ASCII, true under either declared encoding); malformed UTF-8 and the
// controls XML cannot hold become U+FFFD.
void XmlAppendEscaped(String& Out, TText S)
{
    std::size_t i = 0;
    while (i < S.size()) {
        std::size_t plain = i;
        while (plain < S.size()) {
            const unsigned char c = static_cast<unsigned char>(S[plain]);
            if (c < ' ' || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"')
                break;
            ++plain;
        }
        Out.append(S.data() + i, plain - i);
        i = plain;
        if (i == S.size())
            break;
        const unsigned char c = static_cast<unsigned char>(S[i]);
        if (c >= 0x80) {
            std::size_t end = i;
            while (end < S.size() && static_cast<unsigned char>(S[end]) >= 0x80)
                ++end;
            const String run(S.substr(i, end - i));
            // The loop has no step of its own: NextUtf8CodePoint must move k on, for malformed
            // bytes too, or it would not end. Cutting the run at ASCII bytes splits no character,
            // since UTF-8 has none inside a longer sequence.
            for (std::size_t k = 0; k < run.size();) {
                char32_t code = 0;
                XmlAppendReference(Out,
                                   NextUtf8CodePoint(run, k, code) ? code : ReplacementCodePoint);
            }
            i = end;
            continue;
        }
        ++i;
        switch (c) {
        case '&':
            Out += "&amp;";
            break;
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '"':
            Out += "&quot;";
            break;
        // A raw tab in an attribute would reach the reader of the XML as a blank.
        case '\t':
            Out += "&#9;";
            break;
        default:
            XmlAppendReference(Out, 0xFFFD);
            break;
        }
    }
}

// One conversion: the input's lines, the output text, the indent and the
// two name stacks.
class TTextToXML {
public:
    explicit TTextToXML(TText Text)
    {
        std::size_t start = 0;
        // Blank lines are kept, so FIndex counts real lines, and a final line break adds no extra
        // one. A carriage return stays in the view until XmlTrim drops it.
        while (start < Text.size()) {
            std::size_t end = Text.find('\n', start);
            if (end == TText::npos)
                end = Text.size();
            FLines.push_back(Text.substr(start, end - start));
            start = end + 1;
        }
        FOut.reserve(Text.size() + Text.size() / 2);
    }

    String Run(bool XMLHeader)
    {
        if (XMLHeader)
            FOut += "<?xml version=\"1.0\" encoding=\"" + TeeDefaultXMLEncoding() + "\"?>\n";
        for (FIndex = 0; FIndex < FLines.size(); ++FIndex) {
            const TText line = XmlTrim(FLines[FIndex]);
            if (line.empty())
                continue;
            if (XmlIsObjectHeader(line))
                ObjectHeader(line);
            else
                Property(line);
        }
        ClosePath(0);
        // An object whose end never came, like a list without its closing line.
        if (!FObjects.empty())
            LineAt(FLines.size());
        // Moves the result out, so a converter is good for one Run.
        return std::move(FOut);
    }

private:
    // Line Index; past the end the string list's index error.
    TText LineAt(std::size_t Index) const
    {
        if (Index >= FLines.size())
            throw EStringListError(Format(SListIndexError, {static_cast<Integer>(Index)}));
        return XmlTrim(FLines[Index]);
    }

    void Indent() { FOut.append(static_cast<std::size_t>(FIndent), ' '); }
    // Kept at 0 or above because Indent casts it to an unsigned size.
    void Lower() { FIndent = std::max(0, FIndent - 2); }

    void Open(TText Name)
    {
        Indent();
        FOut += '<';
        FOut += Name;
        FOut += ">\n";
        FIndent += 2;
    }
    void Close(TText Name)
    {
        Lower();
        Indent();
        FOut += "</";
        FOut += Name;
        FOut += ">\n";
    }
    void Value(TText Name, TText V)
    {
        Indent();
        FOut += '<';
        FOut += Name;
        FOut += " value=\"";
        XmlAppendEscaped(FOut, V);
        FOut += "\"/>\n";
    }

    // Closes the innermost parts first until Level of them remain; 0 closes the whole path.
    void ClosePath(std::size_t Level)
    {
        while (FPath.size() > Level) {
            Close(FPath.back());
            FPath.pop_back();
        }
    }

    [[noreturn]] void WrongFormat(TText Line) const
    {
        throw EAssertionFailed("Wrong DFM format: " + String(Line), __FILE__, __LINE__);
    }

    void ObjectHeader(TText L)
    {
        // A child after a dotted property goes beside its parts, not in them.
        ClosePath(0);
        const std::size_t colon = L.find(':');
        // "object Chart1: TChart" has its colon at 13, so the name is the 13 - 7 = 6 characters
        // from 7 on. The colon cannot come before 7, as index 6 is a blank. Without a colon the
        // rest is the class.
        TText className = XmlTrim(L.substr(6));
        TText objectName;
        const bool named = colon != TText::npos;
        if (named) {
            className = XmlTrim(L.substr(colon + 1));
            objectName = XmlTrim(L.substr(7, colon - 7));
        }
        // Looks one line ahead. When END follows at once the element closes itself and FIndex
        // skips that line, so nothing goes on FObjects. A header on the last line raises the index
        // error here.
        const bool empty = XmlSameText(LineAt(FIndex + 1), "END");
        Indent();
        FOut += '<';
        FOut += className;
        if (named) {
            FOut += " Name=\"";
            XmlAppendEscaped(FOut, objectName);
            FOut += '"';
        }
        if (empty) {
            FOut += "/>\n";
            ++FIndex;
            return;
        }
        FOut += ">\n";
        FIndent += 2;
        FObjects.push_back(className);
    }

    void Property(TText Line)
    {
        TText L = Line;
        // The parts of a dotted name: kept open while they match the path.
        std::size_t level = 0;
        for (;;) {
            const std::size_t dot = L.find('.');
            // A dot after "=" belongs to the value, as in "Width = 1.5".
            if (dot == TText::npos || dot > L.find('='))
                break;
            const TText part = L.substr(0, dot);
            // After "Title.Font.Size = 8" the path is Title, Font. "Title.Font.Color = 1" then
            // matches both and opens nothing, while "Title.Pen.Width = 1" differs at level 1, so
            // Font is closed and Pen opened.
            if (level >= FPath.size() || FPath[level] != part) {
                ClosePath(level);
                FPath.push_back(part);
                Open(part);
            }
            L.remove_prefix(dot + 1);
            ++level;
        }
        // Closes parts the previous line had open below this one's.
        ClosePath(level);

        const std::size_t equals = L.find('=');
        if (equals == TText::npos) {
            if (!XmlSameText(L, "END") || FObjects.empty())
                WrongFormat(Line);
            // Open parts lie inside the object's element and must be closed before it.
            ClosePath(0);
            Close(FObjects.back());
            FObjects.pop_back();
            return;
        }
        const TText name = XmlTrim(L.substr(0, equals));
        TText after = L.substr(equals + 1);
        const TText opening = XmlTrim(after);
        if (opening == "(" || opening == "{")
            ListOrData(name);
        else if (opening == "<")
            Collection(name);
        else {
            // The value starts after the blank that follows "=".
            if (!after.empty() && after.front() == ' ')
                after.remove_prefix(1);
            // Only one blank goes; further ones belong to the value. An empty collection, "<>",
            // becomes an empty value.
            Value(name, opening == "<>" ? TText() : after);
        }
    }

    // Items up to the one that ends with ")" or "}".
    void ListOrData(TText Name)
    {
        FPath.push_back(Name);
        Open(Name);
        for (;;) {
            // Stepping before reading leaves FIndex on the closing line, which the loop in Run
            // then passes.
            TText item = LineAt(++FIndex);
            const bool last = !item.empty() && (item.back() == ')' || item.back() == '}');
            if (last)
                item.remove_suffix(1);
            Value("String", item);
            if (last)
                break;
        }
        Close(FPath.back());
        FPath.pop_back();
    }

    // Items and their properties up to "end>".
    void Collection(TText Name)
    {
        FPath.push_back(Name);
        Open(Name);
        // Names of the open items. "item" opens one, "end" closes the newest, and "end>" closes it
        // and the collection together.
        std::vector<TText> items;
        for (;;) {
            const TText line = LineAt(++FIndex);
            const std::size_t equals = line.find('=');
            const bool finished = XmlSameText(line, "END>");
            if (equals != TText::npos)
                Value(XmlTrim(line.substr(0, equals)), XmlTrim(line.substr(equals + 1)));
            else if (finished || XmlSameText(line, "END")) {
                if (!items.empty()) {
                    Close(items.back());
                    items.pop_back();
                }
            } else if (!line.empty()) {
                items.push_back(line);
                Open(line);
            }
            if (finished)
                break;
        }
        Close(FPath.back());
        FPath.pop_back();
    }

    std::vector<TText> FLines;
    std::size_t FIndex = 0; // the line being converted
    String FOut;
    Integer FIndent = 0;         // blanks before each line
    std::vector<TText> FObjects; // class names of the open objects
    std::vector<TText> FPath;    // the open parts of dotted names, lists, collections
};

} // namespace

String TeeDefaultXMLEncoding()
{
    return SystemLocaleLanguage() == "ja" ? "shift_jis" : "ISO-8859-1";
}

void ConvertTextToXML(TStream* Stream, bool XMLHeader)
{
    const Int64 position = Stream->GetPosition();
    Stream->SetPosition(0);
    String text(static_cast<std::size_t>(Stream->GetSize()), '\0');
    String xml;
    try {
        Stream->ReadBuffer(text.data(), static_cast<Integer>(text.size()));
        TText input = text;
        if (input.starts_with("\xEF\xBB\xBF"))
            input.remove_prefix(3);
        xml = TTextToXML(input).Run(XMLHeader);
    } catch (...) {
        Stream->SetPosition(position);
        throw;
    }
    // The stream is first written to here, after the conversion can no longer throw. SetSize
    // follows the write to cut off old text when the XML is shorter.
    Stream->SetPosition(0);
    Stream->WriteBuffer(xml.data(), static_cast<Integer>(xml.size()));
    Stream->SetSize(static_cast<Int64>(xml.size()));
    Stream->SetPosition(static_cast<Int64>(xml.size()));
}
