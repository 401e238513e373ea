// Dates and times from untrusted text: StrToDateTime and its relatives must
// answer a value or EConvertError, FormatDateTime must format or raise
// EConvertError, and whatever is read back formats and reads again to the same
// second.
//
// Input: one flag byte, then format \0 text \0 [8 bytes of a raw double].

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

String NextPiece(const uint8_t*& data, size_t& size)
{
    const void* zero = std::memchr(data, 0, size);
    const size_t length = zero ? static_cast<const uint8_t*>(zero) - data : size;
    String piece(reinterpret_cast<const char*>(data), length);
    const size_t used = zero ? length + 1 : length;
    data += used;
    size -= used;
    return piece;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The most one format character can write: a number, a name or an am/pm
// text at the innermost level, whole nested formats above it (c writes two).
size_t OutputPerFormatChar(const TFormatSettings& settings)
{
    const size_t leaf = 64;
    const size_t nested =
        std::max({settings.ShortDateFormat.size(), settings.LongDateFormat.size(),
                  settings.ShortTimeFormat.size(), settings.LongTimeFormat.size()});
    const size_t level2 = nested * leaf;
    const size_t level1 = nested * (2 * level2 + 1 + leaf);
    return 2 * level1 + 1 + leaf;
}

void FormatOrConvertError(const String& format, TDateTime value, const TFormatSettings& settings)
{
    try {
        const String text = FormatDateTime(format, value, settings);
        Check(text.size() <= (format.size() + 1) * OutputPerFormatChar(settings));
    } catch (const EConvertError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    const String format = NextPiece(data, size);
    const String text = NextPiece(data, size);
    double raw = 0;
    std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);

    static TVirtualClock clock(45292.5); // 2024-01-01 12:00
    static TClockGuard guard(clock);

    TFormatSettings settings;
    settings.TwoDigitYearCenturyWindow = flags & 0x7F;
    if (flags & 0x80) {
        // Odd locales: the format itself as the short date and long time
        // (short, so nested expansion stays cheap) and other separators.
        if (format.size() <= 40) {
            settings.ShortDateFormat = format;
            settings.LongTimeFormat = format;
        }
        settings.DateSeparator = '/';
        settings.TimeSeparator = '.';
        settings.DecimalSeparator = ',';
    }

    TDateTime value = 0;
    const bool isDateTime = TryStrToDateTime(text, value, settings);
    TDateTime other = 0;
    TryStrToDate(text, other, settings);
    TryStrToTime(text, other, settings);
    if (isDateTime) {
        Check(value > MinDateTime - 1 && value < MaxDateTime + 1);
        FormatOrConvertError(format, value, settings);
        // Back and forth on the default settings, to the second.
        TFormatSettings plain;
        plain.TwoDigitYearCenturyWindow = settings.TwoDigitYearCenturyWindow;
        const String shown = FormatDateTime("yyyy-m-d hh:nn:ss", value, plain);
        TDateTime again = 0;
        Check(TryStrToDateTime(shown, again, plain));
        Check(FormatDateTime("yyyy-m-d hh:nn:ss", again, plain) == shown);
    }
    FormatOrConvertError(format, raw, settings);
    return 0;
}
