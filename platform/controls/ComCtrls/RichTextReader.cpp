/*
 * Parses RTF bytes in one forward pass into paragraphs and runs. The main loop sends braces,
 * backslash sequences and plain characters to their handlers; control words change the current
 * group state, which an opening brace saves and a closing one restores. Characters go by the
 * state's destination into the run text, a font name or the colour table, or are dropped. Two
 * buffers delay work: escaped bytes wait until a whole sequence can be decoded, and run text waits
 * until the format changes or the paragraph ends. Both must be flushed before anything that alters
 * how they would be read.
 */
#include "platform/controls/ComCtrls/RichText.h"

#include "platform/classes/Interfaces.h"
#include "platform/classes/Published.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

using StationGuid::HexDigit;
using StationRtti::WideToUtf8;

namespace {

// Where the text of a group goes.
enum TDestination { dText, dFontTable, dColorTable, dSkip };

// What a group carries; '{' saves it and '}' restores it.
struct TGroupState {
    // Nested groups start with a copy, so everything inside a skipped group is skipped too.
    TDestination Destination = dText;
    Integer Font = -1;       // font number in the font table; -1: the default font
    Integer HalfPoints = 24; // \fs
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    Integer ColorIndex = 0; // \cf: index into the colour table, 0 = automatic
    TAlignment Alignment = taLeftJustify;
    Integer SkipCount = 1; // \uc: characters standing in for each \uN
};

struct TFontEntry {
    WideString Name;
    Integer CodePage = 0;  // from \fcharset; 0: the document's
    bool NameDone = false; // the name's ';' was read
};

// The code page a font's \fcharset stands for; 0: the document's.
Integer CharsetCodePage(Integer charset)
{
    // Charsets not listed, such as 0, give 0, and the caller then uses the document's code page.
    // Charset 204 gives 1251.
    static const std::map<Integer, Integer> pages = {
        {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
        {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437}};
    const auto found = pages.find(charset);
    return found == pages.end() ? 0 : found->second;
}

std::string IconvName(Integer codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 1361:
        return "JOHAB";
    default:
        return "CP" + std::to_string(codePage);
    }
}

// Destinations whose text is not part of the document.
bool IsSkippedDestination(std::string_view word)
{
    // These groups may come without the \* mark, so they are known by name; otherwise their
    // content would show up as text. Words are compared whole and case matters.
    static constexpr std::string_view skipped[] = {
        "annotation", "atnauthor", "atnid",      "bkmkend",  "bkmkstart",
        "comment",    "datastore", "docvar",     "fldinst",  "footer",
        "footerf",    "footerl",   "footerr",    "footnote", "header",
        "headerf",    "headerl",   "headerr",    "info",     "listoverridetable",
        "listtable",  "listtext",  "nonshppict", "object",   "pgdsctbl",
        "pict",       "pntext",    "revtbl",     "rsidtbl",  "shp",
        "stylesheet", "template",  "themedata",  "xmlnstbl"};
    return std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped);
}

// Single characters written as control words.
char16_t SymbolWord(std::string_view word)
{
    // No symbol here has the value 0, so the 0 returned for other words can serve as "not a
    // symbol".
    static const std::map<std::string_view, char16_t> symbols = {
        {"tab", u'\t'},         {"line", u'\x2028'},      {"emdash", u'\x2014'},
        {"endash", u'\x2013'},  {"bullet", u'\x2022'},    {"lquote", u'\x2018'},
        {"rquote", u'\x2019'},  {"ldblquote", u'\x201C'}, {"rdblquote", u'\x201D'},
        {"emspace", u'\x2003'}, {"enspace", u'\x2002'}};
    const auto found = symbols.find(word);
    return found == symbols.end() ? 0 : found->second;
}

bool IsUnderlineWord(std::string_view word)
{
    static constexpr std::string_view words[] = {"ul",   "uld",     "uldash", "uldashd", "uldashdd",
                                                 "uldb", "ulhwave", "ulth",   "ulw",     "ulwave"};
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Converters from the document's code pages to UTF-16, opened once per read.
class TCodePageDecoder {
public:
    ~TCodePageDecoder()
    {
        for (auto& [page, cd] : FConverters)
            if (cd != iconv_t(-1))
                iconv_close(cd);
    }

    // Appends bytes of codePage to out; a byte that does not decode gives U+FFFD.
    void Decode(const std::string& bytes, Integer codePage, WideString& out)
    {
        const iconv_t cd = Converter(codePage);
        if (cd == iconv_t(-1)) {
            for (const char b : bytes)
                out += char16_t(static_cast<unsigned char>(b)); // Latin-1 as the last resort
            return;
        }
        // Puts the converter back in its initial state, as it is shared by all calls for the same
        // code page.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string input = bytes;
        // Leaves room for two UTF-16 units per input byte, and some spare.
        std::string output(input.size() * 4 + 16, '\0');
        char* in = input.data();
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* outStart = output.data();
            char* outPtr = outStart;
            std::size_t outLeft = output.size();
            // On an error iconv leaves in and inLeft at the offending byte, and what it converted
            // before is in the output. For 'A' followed by a lone lead byte 0x81 in page 932, 'A'
            // is appended first, then U+FFFD.
            const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            AppendUtf16(outStart, outPtr, out);
            if (done != std::size_t(-1))
                break;
            out += u'\xFFFD'; // an invalid or cut-off sequence: skip one byte
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t Converter(Integer codePage)
    {
        const auto found = FConverters.find(codePage);
        if (found != FConverters.end())
            return found->second;
        iconv_t cd = iconv_open("UTF-16LE", IconvName(codePage).c_str());
        // The 1252 fallback is returned but not stored under the failed page: the same descriptor
        // under two keys would be closed twice by the destructor. The test for 1252 also stops the
        // recursion.
        if (cd == iconv_t(-1) && codePage != 1252)
            cd = Converter(1252);
        else
            FConverters[codePage] = cd;
        return cd;
    }

    static void AppendUtf16(const char* from, const char* to, WideString& out)
    {
        // Joins the low byte first, matching UTF-16LE whatever the byte order of the machine.
        for (const char* p = from; p + 1 < to; p += 2)
            out += char16_t(static_cast<unsigned char>(p[0]) |
                            (static_cast<unsigned char>(p[1]) << 8));
    }

    std::map<Integer, iconv_t> FConverters; // a failed open is kept as -1 for 1252 only
};

// Good for one Read only: the result is moved out at the end. It holds a view, so the bytes must
// outlive the reader.
class TRichTextReader {
public:
    explicit TRichTextReader(std::string_view bytes) : FBytes(bytes) {}
    TRichTextReadResult Read();

private:
    void ReadGroupStart();
    bool ReadGroupEnd(); // true at the end of the document
    void ReadControl();
    void ControlWord(std::string_view word, bool hasParam, Integer param);
    void TextWord(std::string_view word, bool hasParam, Integer param);
    void TableWord(std::string_view word, bool hasParam, Integer param);
    void TextChar(char16_t c,
                  bool escaped = false); // escaped: from \' or \u, never a ';' that ends an entry
    void FlushBytes();
    void FlushRun();
    void EndParagraph();
    TRichTextFormat CurrentFormat() const;
    Integer CurrentCodePage() const;
    void Damage(const char* why);

    std::string_view FBytes;
    std::size_t FPos = 0;
    TGroupState FState;
    std::vector<TGroupState> FStack; // states saved by the open groups
    std::map<Integer, TFontEntry> FFonts;
    Integer FFontNumber = -1; // the font table entry being read
    std::vector<TColor> FColors;
    Integer FRed = -1, FGreen = -1, FBlue = -1; // the colour table entry being read; -1: unset
    Integer FDefaultFont = -1;                  // \deff
    Integer FCodePage = 1252;                   // \ansicpg
    std::string FPendingBytes;                  // \'hh bytes not yet decoded
    Integer FSkipChars = 0;                     // characters after a \uN still to skip
    WideString FRunText;                        // text of the run being read
    TRichTextFormat FRunFormat;
    bool FRunFormatCurrent = false; // FRunFormat is the state's format
    TCodePageDecoder FDecoder;
    TRichTextReadResult FResult;
    bool FDone = false;
};

TRichTextReadResult TRichTextReader::Read()
{
    if (FBytes.substr(0, 5) != "{\\rtf") {
        FResult.Status = rtsNotRichText;
        return std::move(FResult);
    }
    // Each handler moves FPos past what it consumed. \rtf itself goes through as an unknown word
    // without effect.
    while (!FDone && FPos < FBytes.size()) {
        const char c = FBytes[FPos];
        if (c == '\\') {
            ReadControl();
            continue;
        }
        ++FPos;
        if (c == '{') {
            ReadGroupStart();
        } else if (c == '}') {
            if (ReadGroupEnd())
                break;
        } else if (c != '\r' && c != '\n' && c != '\0') {
            FlushBytes();
            TextChar(c == '\t' ? u'\t' : char16_t(static_cast<unsigned char>(c)));
        }
    }
    FlushBytes();
    if (!FDone && FResult.Status == rtsOk)
        Damage("Unbalanced groups: the text ends inside a group");
    // Runs after damage as well, so the text read before it is returned. The last paragraph has no
    // \par to set its alignment, hence the next line.
    FlushRun();
    FResult.Document.Paragraphs.back().Alignment = FState.Alignment;
    return std::move(FResult);
}

void TRichTextReader::Damage(const char* why)
{
    FResult.Status = rtsDamaged;
    FResult.Error = why;
    FDone = true;
}

void TRichTextReader::ReadGroupStart()
{
    // The bytes belong to the state before the brace. A count of characters to skip does not reach
    // across a group boundary either, here or in ReadGroupEnd.
    FlushBytes();
    FSkipChars = 0;
    if (FStack.size() >= std::size_t(RichTextMaxDepth)) {
        Damage("Groups nested too deep");
        return;
    }
    FStack.push_back(FState);
}

bool TRichTextReader::ReadGroupEnd()
{
    FlushBytes();
    FSkipChars = 0;
    // One saved state left means the outermost group closes. FState is deliberately not restored,
    // because Read still takes the last paragraph's alignment from it.
    if (FStack.size() == 1) {
        FDone = true; // the document's own group closed; what follows is not read
        return true;
    }
    FState = FStack.back();
    FStack.pop_back();
    FRunFormatCurrent = false;
    return false;
}

void TRichTextReader::ReadControl()
{
    ++FPos; // the backslash
    if (FPos >= FBytes.size()) {
        Damage("The text ends inside a control word");
        return;
    }
    const char c = FBytes[FPos];
    if (!IsLetter(c)) {
        ++FPos;
        if (c == '\'') {
            if (FPos + 2 > FBytes.size()) {
                Damage("The text ends inside a \\' escape");
                return;
            }
            const int high = HexDigit(FBytes[FPos]);
            const int low = HexDigit(FBytes[FPos + 1]);
            if (high < 0 || low < 0)
                return; // not an escape: its characters read as text
            FPos += 2;
            if (FSkipChars > 0) {
                --FSkipChars;
                return;
            }
            // Bytes are collected, not decoded one at a time, as a character may take several:
            // \'82\'a0 in page 932 is the single character U+3042.
            FPendingBytes += char(high * 16 + low);
            return;
        }
        FlushBytes();
        if (FSkipChars > 0) {
            --FSkipChars;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            TextChar(char16_t(c));
            break;
        case '~':
            TextChar(u'\xA0');
            break;
        case '_':
            TextChar(u'\x2011');
            break;
        case '*':
            // Lasts until the group's closing brace brings the saved destination back.
            FState.Destination = dSkip;
            break;
        case '\r':
        case '\n':
            ControlWord("par", false, 0);
            break;
        default:
            break; // \- \| \: and others show nothing
        }
        return;
    }
    const std::size_t start = FPos;
    while (FPos < FBytes.size() && IsLetter(FBytes[FPos]))
        ++FPos;
    const std::string_view word = FBytes.substr(start, FPos - start);
    bool negative = false;
    // A minus sign belongs to the word only when a digit follows; otherwise it is left to be read
    // as text.
    if (FPos + 1 < FBytes.size() && FBytes[FPos] == '-' && IsDigit(FBytes[FPos + 1])) {
        negative = true;
        ++FPos;
    }
    const bool hasParam = FPos < FBytes.size() && IsDigit(FBytes[FPos]);
    Int64 value = 0;
    while (FPos < FBytes.size() && IsDigit(FBytes[FPos])) {
        // Stops at MaxInt while still consuming the digits, so a very long number neither
        // overflows nor leaves digits behind as text. The negated value fits an Integer too.
        value = std::min<Int64>(value * 10 + (FBytes[FPos] - '0'), MaxInt);
        ++FPos;
    }
    // One space ends the word and is part of it; a second one is text.
    if (FPos < FBytes.size() && FBytes[FPos] == ' ')
        ++FPos;
    // Must come before ControlWord: the word may change the font, code page or destination, or
    // start a skip, and the earlier bytes are to be decoded under the old state.
    FlushBytes();
    ControlWord(word, hasParam, Integer(negative ? -value : value));
}

void TRichTextReader::ControlWord(std::string_view word, bool hasParam, Integer param)
{
    // Only marks the format as stale; TextChar compares it when the next character arrives.
    FRunFormatCurrent = false;
    // Stays ahead of the tests below, because binary data mostly sits in skipped groups such as
    // pictures, where its braces would upset the group count. The length is cut to what is left,
    // so FPos cannot pass the end.
    if (word == "bin") {
        // Binary data may hold braces and backslashes: step over it whole.
        const std::size_t length = hasParam && param > 0 ? std::size_t(param) : 0;
        FPos += std::min(length, FBytes.size() - FPos);
        return;
    }
    if (FState.Destination == dSkip)
        return;
    if (FSkipChars > 0) {
        --FSkipChars;
        return;
    }
    if (word == "fonttbl") {
        FState.Destination = dFontTable;
    } else if (word == "colortbl") {
        FState.Destination = dColorTable;
        FRed = FGreen = FBlue = -1;
    } else if (IsSkippedDestination(word)) {
        FState.Destination = dSkip;
    } else if (word == "ansicpg" && hasParam && param > 0) {
        FCodePage = param;
    } else if (word == "mac" || word == "pc" || word == "pca" || word == "ansi") {
        FCodePage = word == "mac" ? 10000 : word == "pc" ? 437 : word == "pca" ? 850 : 1252;
    } else if (word == "deff" && hasParam) {
        FDefaultFont = param;
        // At the document's own level the default font also becomes the current one, for text that
        // comes before any \f or \plain.
        if (FStack.size() <= 1)
            FState.Font = param;
    } else if (word == "uc" && hasParam) {
        FState.SkipCount = std::max(param, 0);
    } else if (word == "u" && hasParam) {
        // N is a signed 16-bit number: -3913 + 65536 = 61623, or U+F0B7. Values still out of range
        // give U+FFFD.
        const Integer unit = param < 0 ? param + 65536 : param;
        TextChar(unit >= 0 && unit <= 0xFFFF ? char16_t(unit) : u'\xFFFD', true);
        FSkipChars = FState.SkipCount;
    } else if (FState.Destination == dText) {
        TextWord(word, hasParam, param);
    } else {
        TableWord(word, hasParam, param);
    }
}

void TRichTextReader::TextWord(std::string_view word, bool hasParam, Integer param)
{
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    if (word == "par") {
        EndParagraph();
    } else if (const char16_t symbol = SymbolWord(word)) {
        TextChar(symbol);
    } else if (word == "pard") {
        FState.Alignment = taLeftJustify;
    } else if (word == "ql" || word == "qj" || word == "qd") {
        FState.Alignment = taLeftJustify;
    } else if (word == "qc") {
        FState.Alignment = taCenter;
    } else if (word == "qr") {
        FState.Alignment = taRightJustify;
    } else if (word == "plain") {
        const TGroupState fresh;
        FState.Font = FDefaultFont;
        FState.HalfPoints = fresh.HalfPoints;
        FState.Bold = FState.Italic = FState.Underline = FState.StrikeOut = false;
        FState.ColorIndex = 0;
    } else if (word == "b") {
        FState.Bold = on;
    } else if (word == "i") {
        FState.Italic = on;
    } else if (word == "strike") {
        FState.StrikeOut = on;
    } else if (IsUnderlineWord(word)) {
        FState.Underline = on;
    } else if (word == "ulnone") {
        FState.Underline = false;
    } else if (word == "fs" && hasParam) {
        // 0 or less gives the default 24, 1 is raised to 2 and 5000 cut to 3276.
        FState.HalfPoints = param <= 0 ? TGroupState().HalfPoints : std::clamp(param, 2, 3276);
    } else if (word == "f" && hasParam) {
        FState.Font = param;
    } else if (word == "cf" && hasParam) {
        // Stored unchecked; CurrentFormat tests it against the table.
        FState.ColorIndex = param;
    }
}

void TRichTextReader::TableWord(std::string_view word, bool hasParam, Integer param)
{
    if (!hasParam)
        return;
    if (FState.Destination == dFontTable) {
        if (word == "f") {
            FFontNumber = param;
            // Starts a fresh entry, so a font number defined twice keeps the later definition.
            FFonts[param] = TFontEntry{};
        } else if (word == "fcharset" && FFonts.count(FFontNumber)) {
            FFonts[FFontNumber].CodePage = CharsetCodePage(param);
        }
        return;
    }
    const Integer component = std::clamp(param, 0, 255);
    if (word == "red")
        FRed = component;
    else if (word == "green")
        FGreen = component;
    else if (word == "blue")
        FBlue = component;
}

void TRichTextReader::TextChar(char16_t c, bool escaped)
{
    if (FSkipChars > 0) {
        --FSkipChars;
        return;
    }
    switch (FState.Destination) {
    case dText: {
        // The run is closed only if the format really differs, so \b\b0 between two letters does
        // not split it. FlushRun has to come before the assignment, since it stores the text under
        // the old FRunFormat.
        if (!FRunFormatCurrent) {
            TRichTextFormat format = CurrentFormat();
            if (!(format == FRunFormat)) {
                FlushRun();
                FRunFormat = std::move(format);
            }
            FRunFormatCurrent = true;
        }
        FRunText += c;
        break;
    }
    case dFontTable: {
        const auto entry = FFonts.find(FFontNumber);
        // Drops characters outside an entry and those after the name's end.
        if (entry == FFonts.end() || entry->second.NameDone)
            break;
        if (c == u';' && !escaped)
            entry->second.NameDone = true;
        else
            entry->second.Name += c;
        break;
    }
    case dColorTable:
        // Only the separators count here. An entry without components, as in a leading ';', is the
        // automatic colour; if at least one is given, the unset ones are 0.
        if (c != u';' || escaped)
            break;
        FColors.push_back(FRed < 0 && FGreen < 0 && FBlue < 0
                              ? clDefault
                              : TColor(RGB(Byte(std::max(FRed, 0)), Byte(std::max(FGreen, 0)),
                                           Byte(std::max(FBlue, 0)))));
        FRed = FGreen = FBlue = -1;
        break;
    case dSkip:
        break;
    }
}

// Decodes the waiting bytes with the code page in force now, so it has to run before the state
// changes. The characters go on as escaped: a decoded ';' is part of a font name, not its end.
void TRichTextReader::FlushBytes()
{
    if (FPendingBytes.empty())
        return;
    WideString decoded;
    FDecoder.Decode(FPendingBytes, CurrentCodePage(), decoded);
    FPendingBytes.clear();
    for (const char16_t c : decoded)
        TextChar(c, true);
}

Integer TRichTextReader::CurrentCodePage() const
{
    // Within the font table the name is in the charset of the font being defined, not of the
    // current font. With \fcharset204 the byte \'cf decodes through 1251 to U+041F.
    const Integer font = FState.Destination == dFontTable ? FFontNumber : FState.Font;
    const auto entry = FFonts.find(font);
    const Integer page = entry == FFonts.end() ? 0 : entry->second.CodePage;
    return page != 0 ? page : FCodePage;
}

TRichTextFormat TRichTextReader::CurrentFormat() const
{
    TRichTextFormat format;
    // A font number not in the table, or a name of spaces only, leaves Face empty, which means the
    // default font.
    const auto font = FFonts.find(FState.Font);
    if (font != FFonts.end()) {
        const WideString& name = font->second.Name;
        const auto first = name.find_first_not_of(u' ');
        const auto last = name.find_last_not_of(u' ');
        if (first != WideString::npos)
            format.Face = WideToUtf8(name.substr(first, last - first + 1));
    }
    format.HalfPoints = FState.HalfPoints;
    format.Bold = FState.Bold;
    format.Italic = FState.Italic;
    format.Underline = FState.Underline;
    format.StrikeOut = FState.StrikeOut;
    if (FState.ColorIndex >= 0 && std::size_t(FState.ColorIndex) < FColors.size())
        format.Color = FColors[std::size_t(FState.ColorIndex)];
    return format;
}

void TRichTextReader::FlushRun()
{
    if (FRunText.empty())
        return;
    FResult.Document.Paragraphs.back().Append(WideToUtf8(FRunText), FRunFormat);
    FRunText.clear();
}

void TRichTextReader::EndParagraph()
{
    FlushRun();
    // The alignment in force at the \par counts, even if it was set after the paragraph's text.
    // The new paragraph is added at once, so back() is valid throughout and a final \par leaves an
    // empty last paragraph.
    FResult.Document.Paragraphs.back().Alignment = FState.Alignment;
    FResult.Document.Paragraphs.emplace_back();
}

} // namespace

TRichTextReadResult ReadRichText(std::string_view Bytes)
{
    return TRichTextReader(Bytes).Read();
}
