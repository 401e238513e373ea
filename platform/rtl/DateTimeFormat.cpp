// FormatDateTime and the routines built on it (DateToStr, TimeToStr,
// DateTimeToStr). The format letters are listed in DateTime.h.

#include "platform/rtl/DateTime.h"

#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <cstring>

namespace {

// Nested formats (c, ddddd, dddddd, t, tt inside ShortDateFormat and the
// like) expand this deep and no deeper, so a format that names itself ends.
constexpr int MaxDateFormatNesting = 2;

// Only ASCII letters are folded, whatever the locale; other bytes pass through unchanged.
char DateFormatUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares without regard to case. `pos` must not exceed text.size(), because the unsigned
// subtraction would wrap.
bool DateFormatStartsWith(const String& text, size_t pos, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() - pos < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (DateFormatUpper(text[pos + i]) != DateFormatUpper(prefix[i]))
            return false;
    }
    return true;
}

// Walks a format string and appends the result to the caller's string. One object serves the outer
// format and those nested in it, so the value is decoded at most once for the date and once for
// the time, and only when a letter needs it. Settings and output are held by reference and must
// outlive the object.
class TDateTimeFormatter {
public:
    TDateTimeFormatter(TDateTime value, const TFormatSettings& settings, String& out)
        : FValue(value), FSettings(settings), FOut(out)
    {
    }

    void Append(const String& format, int level);

private:
    void AppendNumber(unsigned value, unsigned digits);
    void AppendNested(const String& format, int level);
    bool AppendAmPm(const String& format, size_t& pos);
    bool Uses12HourClock(const String& format, size_t from) const;
    void NeedDate();
    void NeedTime();

    TDateTime FValue;
    const TFormatSettings& FSettings;
    String& FOut;
    bool FHaveDate = false;                               // FYear .. FDayOfWeek decoded
    bool FHaveTime = false;                               // FHour .. FMSec decoded
    Word FYear = 0, FMonth = 0, FDay = 0, FDayOfWeek = 0; // FDayOfWeek 1 = Sunday
    Word FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
};

// DecodeDate raises for a value outside the calendar, so a format with no date letters never meets
// that check. Both calls round the value the same way, so the weekday belongs to the date shown.
// The flag is set last and stays false if decoding throws.
void TDateTimeFormatter::NeedDate()
{
    if (FHaveDate)
        return;
    DecodeDate(FValue, FYear, FMonth, FDay);
    FDayOfWeek = DayOfWeek(FValue);
    FHaveDate = true;
}

// Needs only a finite value, so time letters work even for a value outside the calendar years.
void TDateTimeFormatter::NeedTime()
{
    if (FHaveTime)
        return;
    DecodeTime(FValue, FHour, FMin, FSec, FMSec);
    FHaveTime = true;
}

// `digits` is a minimum: 7 with 2 gives "07", and a longer number is never cut.
void TDateTimeFormatter::AppendNumber(unsigned value, unsigned digits)
{
    const String text = std::to_string(value);
    if (text.size() < digits)
        FOut.append(digits - text.size(), '0');
    FOut += text;
}

void TDateTimeFormatter::AppendNested(const String& format, int level)
{
    // Past the limit the nested format adds nothing and raises no error. If ShortDateFormat were
    // "ddddd", the outer format would run at level 0, the setting at levels 1 and 2, and the next
    // expansion would be dropped.
    if (level < MaxDateFormatNesting)
        Append(format, level + 1);
}

// am/pm and a/p copy the letters of the format; ampm takes the settings' texts.
bool TDateTimeFormatter::AppendAmPm(const String& format, size_t& pos)
{
    const bool amPm = DateFormatStartsWith(format, pos, "am/pm");
    const bool aP = !amPm && DateFormatStartsWith(format, pos, "a/p");
    const bool ampm = !amPm && !aP && DateFormatStartsWith(format, pos, "ampm");
    if (!amPm && !aP && !ampm)
        return false;
    // Decoding waits until a marker is found, so an ordinary 'a' in the format does not touch the
    // value.
    NeedTime();
    const bool afternoon = FHour >= 12;
    if (amPm) {
        // In "am/pm" the second half starts at offset 3, so "AM/PM" shows "PM" and "am/pm" shows
        // "pm" for 15:00.
        FOut.append(format, pos + (afternoon ? 3 : 0), 2);
        pos += 5;
    } else if (aP) {
        FOut += format[pos + (afternoon ? 2 : 0)];
        pos += 3;
    } else {
        FOut += afternoon ? FSettings.TimePMString : FSettings.TimeAMString;
        pos += 4;
    }
    return true;
}

// An hour is on the 12-hour clock when an am/pm marker follows it before the
// next hour letter; the first unquoted 'a' decides either way.
bool TDateTimeFormatter::Uses12HourClock(const String& format, size_t from) const
{
    char quote = 0;
    for (size_t i = from; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == 'h' || c == 'H') {
            return false;
        } else if (c == 'a' || c == 'A') {
            return DateFormatStartsWith(format, i, "am/pm") ||
                   DateFormatStartsWith(format, i, "a/p") ||
                   DateFormatStartsWith(format, i, "ampm");
        }
    }
    return false;
}

void TDateTimeFormatter::Append(const String& format, int level)
{
    char lastLetter = 0; // the previous format letter, upper case: an m after H is minutes
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        char token = DateFormatUpper(c);
        if (token >= 'A' && token <= 'Z') {
            // Separators and quoted text leave lastLetter alone, so "hh:mm" shows minutes. Any
            // other letter in between, even one that is merely copied, makes the m a month again.
            // After the switch lastLetter is N, so in "h:mm m" the last m is the month.
            if (token == 'M' && lastLetter == 'H')
                token = 'N';
            lastLetter = token;
        }
        // The run of the same letter starting here, in any case.
        size_t count = 1;
        // The run is measured on the original letter, not on `token`, so an m read as minutes
        // still counts its own repeats.
        while (pos + count < format.size() &&
               DateFormatUpper(format[pos + count]) == DateFormatUpper(c))
            ++count;

        switch (token) {
        case 'Y':
            NeedDate();
            // A single y also gives two digits, and three give all four: 2005 shows as "05" or
            // "2005".
            if (count <= 2)
                AppendNumber(FYear % 100, 2);
            else
                AppendNumber(FYear, 4);
            break;
        case 'M':
            NeedDate();
            if (count <= 2)
                AppendNumber(FMonth, count);
            else
                FOut +=
                    (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)[FMonth - 1];
            break;
        case 'D':
            if (count <= 2) {
                NeedDate();
                AppendNumber(FDay, count);
            } else if (count <= 4) {
                NeedDate();
                FOut +=
                    (count == 3 ? FSettings.ShortDayNames : FSettings.LongDayNames)[FDayOfWeek - 1];
            } else {
                // Five letters take the short format; six or more take the long one as a single
                // run.
                AppendNested(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat,
                             level);
            }
            break;
        case 'H': {
            NeedTime();
            unsigned hour = FHour;
            // The scan starts after this run, since the second h of "hh" would otherwise end it at
            // once.
            if (Uses12HourClock(format, pos + count)) {
                // 0 and 12 both show as 12, and 13 shows as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            AppendNumber(hour, count == 1 ? 1 : 2);
            break;
        }
        case 'N':
            NeedTime();
            AppendNumber(FMin, count == 1 ? 1 : 2);
            break;
        case 'S':
            NeedTime();
            AppendNumber(FSec, count == 1 ? 1 : 2);
            break;
        case 'Z':
            NeedTime();
            // Millisecond 5 shows as "5" for z or zz and as "005" for three or more.
            AppendNumber(FMSec, count <= 2 ? 1 : 3);
            break;
        case 'T':
            AppendNested(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level);
            break;
        case 'C':
            NeedTime();
            AppendNested(FSettings.ShortDateFormat, level);
            // The fields are already rounded to the millisecond, so a value within half a
            // millisecond of midnight counts as midnight and shows only the date.
            if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
                FOut += ' ';
                AppendNested(FSettings.LongTimeFormat, level);
            }
            break;
        case 'A':
            count = 0; // the marker moves pos itself, or the letter is copied
            if (!AppendAmPm(format, pos)) {
                FOut += c;
                ++pos;
            }
            continue;
        case '/':
            // Each separator stands alone, so "//" writes two; without the reset the whole run
            // would be consumed for one. A zero separator character writes nothing.
            count = 1;
            if (FSettings.DateSeparator)
                FOut += FSettings.DateSeparator;
            break;
        case ':':
            count = 1;
            if (FSettings.TimeSeparator)
                FOut += FSettings.TimeSeparator;
            break;
        case '\'':
        case '"': {
            // Only the same kind of quote closes the text, so the other kind can appear inside it.
            // An unclosed quote takes everything to the end of the format.
            const size_t close = format.find(c, pos + 1);
            const size_t end = close == String::npos ? format.size() : close;
            FOut.append(format, pos + 1, end - pos - 1);
            pos = close == String::npos ? format.size() : close + 1;
            continue;
        }
        default:
            // Copied in its original case and one character at a time, so repeats are kept.
            FOut += c;
            count = 1;
            break;
        }
        pos += count;
    }
}

} // namespace

void DateTimeToString(String& result, const String& format, TDateTime dateTime,
                      const TFormatSettings& settings)
{
    // Building in a local string leaves `result` unchanged if decoding throws, and lets `result`
    // and `format` be the same string.
    String out;
    TDateTimeFormatter formatter(dateTime, settings, out);
    formatter.Append(format.empty() ? String("c") : format, 0);
    result = std::move(out);
}

void DateTimeToString(String& result, const String& format, TDateTime dateTime)
{
    DateTimeToString(result, format, dateTime, FormatSettings());
}

String FormatDateTime(const String& format, TDateTime dateTime, const TFormatSettings& settings)
{
    String result;
    DateTimeToString(result, format, dateTime, settings);
    return result;
}

String FormatDateTime(const String& format, TDateTime dateTime)
{
    return FormatDateTime(format, dateTime, FormatSettings());
}

String DateToStr(TDateTime date)
{
    return FormatDateTime("ddddd", date);
}

String TimeToStr(TDateTime time)
{
    return FormatDateTime("tt", time);
}

String DateTimeToStr(TDateTime dateTime)
{
    return FormatDateTime("c", dateTime);
}
