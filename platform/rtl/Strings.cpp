#include "platform/rtl/Strings.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Sections: UTF-8 helpers, index routines, trimming and case, comparison,
// search and replace, quoting, hexadecimal, multi-byte characters.

namespace {

// ---- UTF-8 helpers ----------------------------------------------------------

const unsigned char* StrBytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Length of the well-formed UTF-8 sequence at `p` (1 for ASCII), or 0 when the
// bytes there open none. Well-formed excludes overlong forms, surrogates and
// code points past U+10FFFF. `available` bounds the look-ahead.
std::size_t StrSequenceLength(const unsigned char* p, std::size_t available)
{
    if (available == 0)
        return 0;
    const unsigned lead = p[0];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned low = 0x80; // allowed range of the second byte
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else {
        return 0;
    }
    if (available < length || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

// The character holding byte `i` (i < size): a well-formed sequence, or the
// lone byte when it belongs to none.
struct StrCharSpan {
    std::size_t Start;
    std::size_t Length;
};

StrCharSpan StrCharSpanAt(const unsigned char* data, std::size_t size, std::size_t i)
{
    if (const std::size_t length = StrSequenceLength(data + i, size - i); length > 0)
        return {i, length};
    if (data[i] >= 0x80 && data[i] <= 0xBF) {
        for (std::size_t back = 1; back <= 3 && back <= i; ++back) {
            const std::size_t start = i - back;
            const std::size_t length = StrSequenceLength(data + start, size - start);
            if (length > back)
                return {start, length};
        }
    }
    return {i, 1};
}

bool StrIsCharBoundary(const unsigned char* data, std::size_t size, std::size_t i)
{
    return i == 0 || i >= size || StrCharSpanAt(data, size, i).Start == i;
}

// One character of a decoded text. A byte outside any well-formed sequence
// becomes U+DC80 + its value (a lone surrogate, never produced by valid
// UTF-8), so decoding loses nothing and equal code points mean equal bytes.
struct StrCodePoint {
    char32_t Value;
    std::size_t Offset; // byte offset in the source
    std::size_t Length; // bytes in the source
};

std::vector<StrCodePoint> StrDecode(std::string_view s)
{
    std::vector<StrCodePoint> result;
    result.reserve(s.size());
    const unsigned char* data = StrBytes(s);
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t length = StrSequenceLength(data + i, s.size() - i);
        if (length == 0) {
            result.push_back({char32_t(0xDC00 + data[i]), i, 1});
            ++i;
            continue;
        }
        char32_t value = length == 1 ? data[i] : data[i] & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            value = (value << 6) | (data[i + k] & 0x3F);
        result.push_back({value, i, length});
        i += length;
    }
    return result;
}

// Widens `s` to UTF-16 as StrDecode reads it (stray bytes as lone
// surrogates) into `out`, whose capacity is kept between calls.
void StrWiden(std::string_view s, std::u16string& out)
{
    out.clear();
    const unsigned char* data = StrBytes(s);
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const std::size_t length = StrSequenceLength(data + i, s.size() - i);
        if (length == 0) {
            out.push_back(char16_t(0xDC00 + lead));
            ++i;
            continue;
        }
        char32_t value = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            value = (value << 6) | (data[i + k] & 0x3F);
        if (value > 0xFFFF) {
            out.push_back(QChar::highSurrogate(value));
            out.push_back(QChar::lowSurrogate(value));
        } else {
            out.push_back(static_cast<char16_t>(value));
        }
        i += length;
    }
}

bool StrIsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char StrAsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
char StrAsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

Integer StrSign(int value)
{
    return (value > 0) - (value < 0);
}

// ---- Collation --------------------------------------------------------------

// The C locale would collate by code point ("B" before "a"); English gives the
// root order instead, the same on a bare machine as on a desktop.
QLocale StrCollationLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

struct StrCollation {
    explicit StrCollation(const QLocale& defaultLocale)
        : Default(defaultLocale), CaseSensitive(StrCollationLocale(defaultLocale)),
          CaseInsensitive(CaseSensitive.locale()),
          AsciiCaseOnly(CaseSensitive.locale().language() == QLocale::English)
    {
        CaseInsensitive.setCaseSensitivity(Qt::CaseInsensitive);
    }

    QLocale Default; // the default locale the collators were made for
    QCollator CaseSensitive;
    QCollator CaseInsensitive;
    // English has no tailoring: ASCII texts that differ only in letter case
    // collate equal ignoring case. Elsewhere they may not ("I" and "i" in
    // Turkish, "aA" beside "aa" in Danish), and the collator decides.
    bool AsciiCaseOnly;
};

// Collators are costly to build and not safe to share between threads: one
// pair per thread, rebuilt when the default locale changes.
StrCollation& StrCurrentCollation()
{
    thread_local std::unique_ptr<StrCollation> cache;
    const QLocale current;
    if (!cache || cache->Default != current)
        cache = std::make_unique<StrCollation>(current);
    return *cache;
}

// Collation first; an ordinal order breaks its ties, so 0 means equal text.
Integer StrCollate(QStringView a, QStringView b, bool ignoreCase)
{
    StrCollation& collation = StrCurrentCollation();
    const int collated =
        (ignoreCase ? collation.CaseInsensitive : collation.CaseSensitive).compare(a, b);
    if (collated != 0)
        return StrSign(collated);
    return StrSign(a.compare(b, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive));
}

// Two texts widened into this thread's buffers, kept for the next call.
struct StrWidePair {
    QStringView First;
    QStringView Second;
};

StrWidePair StrWidenPair(std::string_view a, std::string_view b)
{
    thread_local std::u16string first;
    thread_local std::u16string second;
    StrWiden(a, first);
    StrWiden(b, second);
    return {QStringView(first), QStringView(second)};
}

Integer StrCollateUtf8(std::string_view a, std::string_view b, bool ignoreCase)
{
    if (a == b)
        return 0;
    const StrWidePair wide = StrWidenPair(a, b);
    return StrCollate(wide.First, wide.Second, ignoreCase);
}

// 1 when a and b are the same ASCII text ignoring case, 0 when their case
// folding differs, -1 when that cannot be told from the bytes. Up to the
// first byte past ASCII both texts fold one byte to one unit, so an ASCII
// letter that differs there, or one text ending there, settles it.
int StrSameAsciiText(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            return -1;
        if (x != y && StrAsciiLower(char(x)) != StrAsciiLower(char(y)))
            return 0;
    }
    return a.size() == b.size() ? 1 : 0;
}

// AnsiCompareText(a, b) == 0 without ordering: the case-folded texts must be
// equal, so most pairs are told apart before the collator is asked.
bool StrSameTextUtf8(std::string_view a, std::string_view b)
{
    const int ascii = StrSameAsciiText(a, b);
    if (ascii == 0)
        return false;
    if (a == b)
        return true;
    if (ascii == 1 && StrCurrentCollation().AsciiCaseOnly)
        return true;
    const StrWidePair wide = StrWidenPair(a, b);
    if (wide.First.compare(wide.Second, Qt::CaseInsensitive) != 0)
        return false;
    return StrCurrentCollation().CaseInsensitive.compare(wide.First, wide.Second) == 0;
}

// The first `maxLen` bytes, widened to the end of the character that holds the
// last of them.
std::string_view StrLimitUtf8(std::string_view s, Integer maxLen)
{
    if (maxLen <= 0 || static_cast<std::size_t>(maxLen) >= s.size())
        return s;
    const StrCharSpan last =
        StrCharSpanAt(StrBytes(s), s.size(), static_cast<std::size_t>(maxLen) - 1);
    return s.substr(0, last.Start + last.Length);
}

QStringView StrLimitWide(QStringView s, Integer maxLen)
{
    if (maxLen <= 0 || maxLen >= s.size())
        return s;
    qsizetype cut = maxLen;
    if (s[cut - 1].isHighSurrogate() && s[cut].isLowSurrogate())
        ++cut;
    return s.first(cut);
}

// ---- Case mapping -----------------------------------------------------------

// Maps the well-formed runs of `s`; stray bytes pass through unchanged.
String StrMapCase(const String& s, bool upper)
{
    if (StrIsAscii(s)) {
        String result = s;
        for (char& c : result)
            c = upper ? StrAsciiUpper(c) : StrAsciiLower(c);
        return result;
    }
    String result;
    result.reserve(s.size());
    const unsigned char* data = StrBytes(s);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t end = i;
        while (end < s.size()) {
            const std::size_t length = StrSequenceLength(data + end, s.size() - end);
            if (length == 0)
                break;
            end += length;
        }
        if (end == i) {
            result += s[i++];
            continue;
        }
        const QString run = QString::fromUtf8(s.data() + i, static_cast<qsizetype>(end - i));
        result += (upper ? run.toUpper() : run.toLower()).toStdString();
        i = end;
    }
    return result;
}

// ---- Quoting ----------------------------------------------------------------

// Bytes of the character at `p` of a zero-terminated text (1 for a stray byte).
std::size_t StrCharBytesAt(const char* p)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    return std::max<std::size_t>(1, StrSequenceLength(bytes, strnlen(p, 4)));
}

// AnsiExtractQuotedStr with a report of whether the closing quote was found.
String StrExtractQuoted(const char*& p, Char quote, bool& closed)
{
    closed = false;
    if (p == nullptr || quote == '\0' || *p != quote)
        return {};
    String result;
    const char* q = p + 1;
    while (*q != '\0') {
        if (*q == quote) {
            if (q[1] != quote) {
                closed = true;
                p = q + 1;
                return result;
            }
            result += quote;
            q += 2;
            continue;
        }
        const std::size_t length = StrCharBytesAt(q);
        result.append(q, length);
        q += length;
    }
    p = q;
    return result;
}

int StrHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// ---- 1-based index routines -------------------------------------------------

String Copy(const String& s, Integer index, Integer count)
{
    if (count < 1)
        return {};
    const std::size_t start = index < 1 ? 0 : static_cast<std::size_t>(index) - 1;
    if (start >= s.size())
        return {};
    return s.substr(start, static_cast<std::size_t>(count));
}

Integer Pos(const String& sub, const String& s)
{
    return PosEx(sub, s, 1);
}

Integer PosEx(const String& sub, const String& s, Integer offset)
{
    if (sub.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size())
        return 0;
    const std::size_t found = s.find(sub, static_cast<std::size_t>(offset) - 1);
    return found == String::npos ? 0 : static_cast<Integer>(found) + 1;
}

void Delete(String& s, Integer index, Integer count)
{
    if (index < 1 || static_cast<std::size_t>(index) > s.size() || count < 1)
        return;
    s.erase(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count));
}

void Insert(const String& sub, String& s, Integer index)
{
    const std::size_t at = index < 1 ? 0 : std::min(static_cast<std::size_t>(index) - 1, s.size());
    s.insert(at, sub);
}

void SetLength(String& s, Integer newLength)
{
    s.resize(static_cast<std::size_t>(std::max(newLength, 0)), '\0');
}

String StringOfChar(Char ch, Integer count)
{
    return count < 1 ? String() : String(static_cast<std::size_t>(count), ch);
}

// ---- Trimming and case ------------------------------------------------------

namespace {

bool StrIsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

String Trim(const String& s)
{
    return TrimLeft(TrimRight(s));
}

String TrimLeft(const String& s)
{
    const auto first = std::find_if_not(s.begin(), s.end(), StrIsBlank);
    return String(first, s.end());
}

String TrimRight(const String& s)
{
    const auto last = std::find_if_not(s.rbegin(), s.rend(), StrIsBlank);
    return String(s.begin(), last.base());
}

String UpperCase(const String& s)
{
    String result = s;
    std::transform(result.begin(), result.end(), result.begin(), StrAsciiUpper);
    return result;
}

String LowerCase(const String& s)
{
    String result = s;
    std::transform(result.begin(), result.end(), result.begin(), StrAsciiLower);
    return result;
}

String AnsiUpperCase(const String& s)
{
    return StrMapCase(s, true);
}

String AnsiLowerCase(const String& s)
{
    return StrMapCase(s, false);
}

// ---- Comparison -------------------------------------------------------------

namespace {

template <typename Map> Integer StrCompareBytes(const String& s1, const String& s2, Map map)
{
    const std::size_t common = std::min(s1.size(), s2.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int a = static_cast<unsigned char>(map(s1[i]));
        const int b = static_cast<unsigned char>(map(s2[i]));
        if (a != b)
            return a - b;
    }
    return (s1.size() > s2.size()) - (s1.size() < s2.size());
}

} // namespace

Integer CompareStr(const String& s1, const String& s2)
{
    return StrCompareBytes(s1, s2, [](char c) { return c; });
}

Integer CompareText(const String& s1, const String& s2)
{
    return StrCompareBytes(s1, s2, StrAsciiUpper);
}

bool SameText(const String& s1, const String& s2)
{
    return s1.size() == s2.size() && CompareText(s1, s2) == 0;
}

Integer AnsiCompareStr(const String& s1, const String& s2)
{
    return StrCollateUtf8(s1, s2, false);
}

Integer AnsiCompareText(const String& s1, const String& s2)
{
    return StrCollateUtf8(s1, s2, true);
}

bool AnsiSameStr(const String& s1, const String& s2)
{
    return s1 == s2; // what AnsiCompareStr's 0 means
}

bool AnsiSameText(const String& s1, const String& s2)
{
    return StrSameTextUtf8(s1, s2);
}

Integer AnsiStringCompare(const String& s1, const String& s2, Integer maxLen, bool ignoreCase)
{
    return StrCollateUtf8(StrLimitUtf8(s1, maxLen), StrLimitUtf8(s2, maxLen), ignoreCase);
}

Integer AnsiStringCompare(const char* s1, const char* s2, Integer maxLen, bool ignoreCase)
{
    if (s1 == nullptr || s2 == nullptr)
        return -2;
    return StrCollateUtf8(StrLimitUtf8(s1, maxLen), StrLimitUtf8(s2, maxLen), ignoreCase);
}

Integer WideStringCompare(const WideString& s1, const WideString& s2, Integer maxLen,
                          bool ignoreCase)
{
    return StrCollate(StrLimitWide(QStringView(s1), maxLen), StrLimitWide(QStringView(s2), maxLen),
                      ignoreCase);
}

// ---- Search and replace -----------------------------------------------------

Integer AnsiPos(const String& sub, const String& s)
{
    if (sub.empty())
        return 0;
    const unsigned char* data = StrBytes(s);
    for (std::size_t from = 0;;) {
        const std::size_t found = s.find(sub, from);
        if (found == String::npos)
            return 0;
        if (StrIsCharBoundary(data, s.size(), found) &&
            StrIsCharBoundary(data, s.size(), found + sub.size()))
            return static_cast<Integer>(found) + 1;
        from = found + 1;
    }
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags)
{
    if (oldPattern.empty())
        return s;
    const bool ignoreCase = flags.Contains(rfIgnoreCase);
    const auto fold = [ignoreCase](char32_t c) { return ignoreCase ? QChar::toCaseFolded(c) : c; };

    std::vector<char32_t> pattern;
    for (const StrCodePoint& c : StrDecode(oldPattern))
        pattern.push_back(fold(c.Value));
    const std::vector<StrCodePoint> text = StrDecode(s);

    String result;
    std::size_t copied = 0; // bytes of `s` already in the result
    std::size_t k = 0;
    while (k + pattern.size() <= text.size()) {
        const bool match =
            std::equal(pattern.begin(), pattern.end(), text.begin() + k,
                       [&](char32_t p, const StrCodePoint& t) { return p == fold(t.Value); });
        if (!match) {
            ++k;
            continue;
        }
        const StrCodePoint& last = text[k + pattern.size() - 1];
        result.append(s, copied, text[k].Offset - copied);
        result += newPattern;
        copied = last.Offset + last.Length;
        k += pattern.size();
        if (!flags.Contains(rfReplaceAll))
            break;
    }
    result.append(s, copied, String::npos);
    return result;
}

// ---- Quoting ----------------------------------------------------------------

String AnsiQuotedStr(const String& s, Char quote)
{
    String result(1, quote);
    const unsigned char* data = StrBytes(s);
    for (std::size_t i = 0; i < s.size();) {
        // Only a whole single-byte character is a quote, never part of a sequence.
        const std::size_t length = StrCharSpanAt(data, s.size(), i).Length;
        if (length == 1 && s[i] == quote)
            result += quote;
        result.append(s, i, length);
        i += length;
    }
    result += quote;
    return result;
}

String AnsiExtractQuotedStr(const char*& p, Char quote)
{
    bool closed = false;
    return StrExtractQuoted(p, quote, closed);
}

String AnsiDequotedStr(const String& s, Char quote)
{
    const char* p = s.c_str();
    bool closed = false;
    String result = StrExtractQuoted(p, quote, closed);
    return closed ? result : s;
}

// ---- Hexadecimal ------------------------------------------------------------

Integer HexToBin(const char* text, void* buffer, Integer bufSize)
{
    if (text == nullptr)
        return 0;
    // The zero terminator is not a digit, so the pair test never reads past it.
    return HexToBin(
        std::string_view(text, strnlen(text, 2 * static_cast<std::size_t>(std::max(bufSize, 0)))),
        buffer, bufSize);
}

Integer HexToBin(std::string_view text, void* buffer, Integer bufSize)
{
    if (buffer == nullptr)
        return 0;
    auto* out = static_cast<Byte*>(buffer);
    Integer count = 0;
    for (std::size_t i = 0; count < bufSize && i + 1 < text.size(); i += 2) {
        const int high = StrHexDigit(text[i]);
        const int low = StrHexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        out[count++] = static_cast<Byte>(high * 16 + low);
    }
    return count;
}

void BinToHex(const void* buffer, char* text, Integer bufSize)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto* in = static_cast<const Byte*>(buffer);
    for (Integer i = 0; i < bufSize; ++i) {
        *text++ = digits[in[i] >> 4];
        *text++ = digits[in[i] & 0x0F];
    }
}

String BinToHex(const void* buffer, Integer bufSize)
{
    if (bufSize < 1)
        return {};
    String result(2 * static_cast<std::size_t>(bufSize), '0');
    BinToHex(buffer, result.data(), bufSize);
    return result;
}

// ---- Multi-byte characters --------------------------------------------------

namespace {

TMbcsByteType StrClassifyByte(const unsigned char* data, std::size_t size, std::size_t i)
{
    const StrCharSpan span = StrCharSpanAt(data, size, i);
    if (span.Length == 1)
        return mbSingleByte;
    return span.Start == i ? mbLeadByte : mbTrailByte;
}

bool StrIndexInside(const String& s, Integer index)
{
    return index >= 1 && static_cast<std::size_t>(index) <= s.size();
}

} // namespace

TMbcsByteType ByteType(const String& s, Integer index)
{
    if (!StrIndexInside(s, index))
        return mbSingleByte;
    return StrClassifyByte(StrBytes(s), s.size(), static_cast<std::size_t>(index) - 1);
}

TMbcsByteType StrByteType(const char* str, Cardinal index)
{
    if (str == nullptr)
        return mbSingleByte;
    // A sequence holding byte `index` ends at most three bytes after it.
    const std::size_t size = index + strnlen(str + index, 4);
    if (size == index)
        return mbSingleByte; // the terminating zero
    return StrClassifyByte(reinterpret_cast<const unsigned char*>(str), size, index);
}

bool IsLeadChar(Char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0xC2 && byte <= 0xF4;
}

Integer CharLength(const String& s, Integer index)
{
    if (!StrIndexInside(s, index))
        return 1;
    const std::size_t i = static_cast<std::size_t>(index) - 1;
    const StrCharSpan span = StrCharSpanAt(StrBytes(s), s.size(), i);
    return static_cast<Integer>(span.Start + span.Length - i);
}

Integer NextCharIndex(const String& s, Integer index)
{
    return index + CharLength(s, index);
}

Integer CharStartIndex(const String& s, Integer index)
{
    if (!StrIndexInside(s, index))
        return index;
    const StrCharSpan span =
        StrCharSpanAt(StrBytes(s), s.size(), static_cast<std::size_t>(index) - 1);
    return static_cast<Integer>(span.Start) + 1;
}

namespace {

// A four-byte sequence is a surrogate pair; a stray byte is one replacement
// character, as the edit's decoder makes it.
Integer StrUtf16Units(const StrCharSpan& Span) { return Span.Length == 4 ? 2 : 1; }

} // namespace

Integer Utf16Length(const String& s)
{
    Integer units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const StrCharSpan span = StrCharSpanAt(StrBytes(s), s.size(), i);
        units += StrUtf16Units(span);
        i = span.Start + span.Length;
    }
    return units;
}

Integer Utf16UnitsToBytes(const String& s, Integer units)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const StrCharSpan span = StrCharSpanAt(StrBytes(s), s.size(), i);
        units -= StrUtf16Units(span);
        if (units < 0)
            break;
        i = span.Start + span.Length;
    }
    return static_cast<Integer>(i);
}
