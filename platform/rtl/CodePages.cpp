#include "platform/rtl/CodePages.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>

namespace {

// One converter for the thread, opened on first use and kept: opening one
// costs far more than converting a cell's text.
class TIconvHandle {
public:
    TIconvHandle() : FHandle(::iconv_open("CP936", "UTF-8")) {}
    ~TIconvHandle()
    {
        if (FHandle != reinterpret_cast<iconv_t>(-1))
            ::iconv_close(FHandle);
    }
    TIconvHandle(const TIconvHandle&) = delete;
    TIconvHandle& operator=(const TIconvHandle&) = delete;
    iconv_t Get() const { return FHandle; }

private:
    iconv_t FHandle;
};

bool IsAscii(const String& Text)
{
    for (const char c : Text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Bytes of the UTF-8 sequence that starts with Lead (1 for a stray byte).
std::size_t Utf8SequenceLength(unsigned char Lead)
{
    if (Lead >= 0xF0 && Lead <= 0xF4)
        return 4;
    if (Lead >= 0xE0)
        return Lead <= 0xEF ? 3 : 1;
    if (Lead >= 0xC2)
        return 2;
    return 1;
}

} // namespace

String Utf8ToCodePage936(const String& Text)
{
    if (IsAscii(Text))
        return Text;
    thread_local TIconvHandle converter;
    if (converter.Get() == reinterpret_cast<iconv_t>(-1))
        throw Exception("The code page 936 converter is not installed");
    ::iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    String result(Text.size() * 2 + 4, '\0'); // never longer than twice the UTF-8
    char* in = const_cast<char*>(Text.data());
    std::size_t inLeft = Text.size();
    char* out = result.data();
    std::size_t outLeft = result.size();
    while (inLeft > 0) {
        if (::iconv(converter.Get(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen with the size above; keep what fits
        // A character the code page lacks, a broken sequence or a cut one:
        // one '?' for it, and on with the next character.
        std::size_t skip = errno == EILSEQ ? 1 : inLeft;
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(*in));
        while (skip < length && skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        *out++ = '?';
        --outLeft;
        in += skip;
        inLeft -= skip;
        ::iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    result.resize(result.size() - outLeft);
    return result;
}

std::size_t CodePage936CharBoundary(const String& Text, std::size_t MaxBytes)
{
    if (Text.size() <= MaxBytes)
        return Text.size();
    std::size_t i = 0;
    while (i < MaxBytes) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        const std::size_t width = c >= 0x81 && c <= 0xFE ? 2 : 1;
        if (i + width > MaxBytes)
            break;
        i += width;
    }
    return i;
}
