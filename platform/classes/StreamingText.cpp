/*
 * Converts between code points, UTF-8 and UTF-16, and turns floating-point values into text.
 * AppendUtf8 and NextUtf8CodePoint do the work on single code points, and the string conversions
 * and the validity test loop over them. The decoder reports malformed input without choosing a
 * substitute: IsValidUtf8 stops there, while Utf8ToUtf16 puts in the replacement character and
 * goes on. The functions share no state.
 */
#include "platform/classes/StreamingText.h"

#include <charconv>
#include <cmath>

// Does not check its argument: the caller must pass at most 0x10FFFF and no surrogate, as
// Utf16ToUtf8 does by replacing lone ones first.
void AppendUtf8(String& Text, char32_t CodePoint)
{
    if (CodePoint < 0x80) {
        Text += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Text += static_cast<char>(0xC0 | (CodePoint >> 6));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        // The lead byte carries the top 4 bits and two trailing bytes carry 6 each: U+20AC becomes
        // E2 82 AC.
        Text += static_cast<char>(0xE0 | (CodePoint >> 12));
        Text += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Text += static_cast<char>(0xF0 | (CodePoint >> 18));
        Text += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Text += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

// Index must be below Text.size() on entry, as the lead byte is read unchecked. On failure
// CodePoint keeps its old value.
bool NextUtf8CodePoint(const String& Text, std::size_t& Index, char32_t& CodePoint)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(Text[i]); };
    const unsigned char lead = byteAt(Index);
    int length = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes, used below to reject overlong forms.
    char32_t minimum = 0;
    if (lead < 0x80) {
        CodePoint = lead;
        ++Index;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A trailing byte without a lead, or a byte from F8 up, cannot start a sequence.
        ++Index;
        return false;
    }
    // The text ends inside the sequence; testing this first keeps the loop below within the
    // string.
    if (Index + length > Text.size()) {
        ++Index;
        return false;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byteAt(Index + k);
        if ((next & 0xC0) != 0x80) {
            ++Index;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Well-formed bits can still be an illegal value: C0 80 decodes to 0, which is below the
    // minimum of 0x80 for two bytes.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++Index;
        return false;
    }
    CodePoint = value;
    Index += length;
    return true;
}

bool IsValidUtf8(const String& Text)
{
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < Text.size())
        if (!NextUtf8CodePoint(Text, i, cp))
            return false;
    return true;
}

bool IsAsciiText(const String& Text)
{
    for (const char c : Text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

String Utf16ToUtf8(const WideString& Text)
{
    String result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t unit = Text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
            Text[i + 1] <= 0xDFFF) {
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // low half is then skipped.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = ReplacementCodePoint;
        }
        AppendUtf8(result, unit);
    }
    return result;
}

WideString Utf8ToUtf16(const String& Text)
{
    WideString result;
    result.reserve(Text.size());
    std::size_t i = 0;
    while (i < Text.size()) {
        char32_t cp = 0;
        // The decoder has moved on by one byte, so a truncated E2 82 yields two replacement
        // characters.
        if (!NextUtf8CodePoint(Text, i, cp))
            cp = ReplacementCodePoint;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (cp >> 10));
            result += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            result += static_cast<char16_t>(cp);
        }
    }
    return result;
}

namespace {

template <typename T> String ShortestStreamFloatText(T Value)
{
    // NaN and the infinities are settled first, because to_chars would write them in its own
    // lower-case spelling.
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    String text(buffer, result.ptr);
    // A whole number such as 5 comes out as "5" and gets ".0"; "1e+20" already reads as a float
    // and stays.
    if (text.find_first_of(".e") == String::npos)
        text += ".0";
    return text;
}

} // namespace

String StreamFloatText(Extended Value)
{
    return ShortestStreamFloatText(Value);
}
String StreamFloatText(Double Value)
{
    return ShortestStreamFloatText(Value);
}
// Each type needs its own overload, because the shortest digits depend on the precision: 0.1 as a
// Single gives "0.1", but widened to Double it would give "0.10000000149011612".
String StreamFloatText(Single Value)
{
    return ShortestStreamFloatText(Value);
}
