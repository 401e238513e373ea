// Reading dates and times typed in the locale's short formats: StrToDate,
// StrToTime, StrToDateTime and their Try and Def forms.

#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"

namespace {

// Turns typed text into a TDateTime, guided by the format settings' field order, separators and
// AM/PM texts. The Try forms build a TDateTimeScanner, let ScanDate or ScanTime take the fields,
// and then require AtEnd, so that leftover text fails the whole parse. The scan methods share one
// position, FPos, and move it past what they accept, so the order of their calls is the grammar.
// The StrTo forms turn a false answer into EConvertError, and the Def forms turn it into the
// caller's default.
enum class TDateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of the first day, month or year letter of the short date format
// decides; month-day-year when it has none.
TDateOrder DateOrderOf(const String& shortDateFormat)
{
    char quote = 0;
    for (const char c : shortDateFormat) {
        // Letters inside quotes are literal text and do not count: "'day' yyyy/mm" is year first.
        // A quote left open hides the rest of the format.
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        switch (c) {
        case '\'':
        case '"':
            quote = c;
            break;
        case 'd':
        case 'D':
            return TDateOrder::DayMonthYear;
        case 'm':
        case 'M':
            return TDateOrder::MonthDayYear;
        case 'y':
        case 'Y':
            return TDateOrder::YearMonthDay;
        default:
            break;
        }
    }
    return TDateOrder::MonthDayYear;
}

// A year written with one or two digits lands within the century window
// around the current year: with window 50 in 2025, 75 .. 99 are 1975 .. 1999
// and 00 .. 74 are 2000 .. 2074. Window 0: the current century.
Integer ExpandYearInWindow(Integer year, Integer currentYear, Integer window)
{
    if (window <= 0)
        return year + currentYear / 100 * 100;
    const Integer base = currentYear - window;
    year += base / 100 * 100;
    // With window 20 in 2025 the base is 2005: 4 becomes 2004, below the base, and moves on to
    // 2104, while 5 stays 2005.
    if (year < base)
        year += 100;
    return year;
}

// A scan method that fails may leave FPos moved, so a caller that wants to read the text another
// way calls Restart first.
class TDateTimeScanner {
public:
    TDateTimeScanner(const String& text, const TFormatSettings& settings)
        : FText(text), FSettings(settings)
    {
    }

    void Restart() { FPos = 0; }
    bool ScanDate(TDateTime& date);
    bool ScanTime(TDateTime& time);
    // Only blanks are left.
    bool AtEnd();

private:
    void SkipBlanks();
    bool ScanNumber(Integer& value, Integer& digits);
    bool ScanMSecs(Integer& msecs);
    bool ScanChar(char c);
    bool ScanTextNoCase(const String& word);
    bool ScanAmPm(Integer& baseHour);

    // Both members are references: the text and the settings must outlive the scanner.
    const String& FText;
    const TFormatSettings& FSettings;
    size_t FPos = 0; // index of the next byte of FText
};

void TDateTimeScanner::SkipBlanks()
{
    while (FPos < FText.size() && FText[FPos] == ' ')
        ++FPos;
}

bool TDateTimeScanner::AtEnd()
{
    SkipBlanks();
    return FPos == FText.size();
}

// Up to four significant digits, so the number cannot overflow; a longer
// number leaves digits behind and the text fails on them.
bool TDateTimeScanner::ScanNumber(Integer& value, Integer& digits)
{
    SkipBlanks();
    const size_t start = FPos;
    value = 0;
    // "12345" stops at 1234 and leaves the "5". Leading zeros keep the value at 0, so they do not
    // use up the limit.
    while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9' && value < 1000) {
        value = value * 10 + (FText[FPos] - '0');
        ++FPos;
    }
    // Leading zeros count here: "05" has two digits and "0005" four, which is how ScanDate tells a
    // short year from a full one.
    digits = static_cast<Integer>(FPos - start);
    return digits > 0;
}

// The digits after the decimal separator are a fraction of a second: ".5" is
// 500 ms. Digits past the third are dropped.
bool TDateTimeScanner::ScanMSecs(Integer& msecs)
{
    const size_t start = FPos;
    msecs = 0;
    Integer scale = 100;
    while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') {
        msecs += (FText[FPos] - '0') * scale;
        // The scale runs 100, 10, 1, 0, so ".1239" gives 100 + 20 + 3 + 0 = 123, cut and not
        // rounded.
        scale /= 10;
        ++FPos;
    }
    return FPos > start;
}

// Blanks before the character are skipped; a blank separator matches a run
// of blanks.
bool TDateTimeScanner::ScanChar(char c)
{
    if (c == 0)
        return false;
    // Handled before the general case, whose SkipBlanks would swallow the very blank looked for.
    if (c == ' ') {
        const size_t start = FPos;
        SkipBlanks();
        return FPos > start;
    }
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
        ++FPos;
        return true;
    }
    return false;
}

bool TDateTimeScanner::ScanTextNoCase(const String& word)
{
    // An empty word would match anywhere and make any time a morning one. FPos never passes the
    // size, so the subtraction cannot wrap.
    if (word.empty() || FText.size() - FPos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char a = FText[FPos + i];
        const char b = word[i];
        // Folds A to Z only; other bytes must match exactly.
        const auto lower = [](char ch) {
            return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
        };
        if (lower(a) != lower(b))
            return false;
    }
    // Moved only on a full match, so the next candidate word starts at the same place.
    FPos += word.size();
    return true;
}

bool TDateTimeScanner::ScanAmPm(Integer& baseHour)
{
    SkipBlanks();
    if (ScanTextNoCase(FSettings.TimeAMString) || ScanTextNoCase("AM")) {
        baseHour = 0;
        return true;
    }
    if (ScanTextNoCase(FSettings.TimePMString) || ScanTextNoCase("PM")) {
        baseHour = 12;
        return true;
    }
    return false;
}

bool TDateTimeScanner::ScanDate(TDateTime& date)
{
    const TDateOrder order = DateOrderOf(FSettings.ShortDateFormat);
    const Char separator = FSettings.DateSeparator;
    Integer n1 = 0, n2 = 0, n3 = 0, digits1 = 0, digits2 = 0, digits3 = 0;
    if (!ScanNumber(n1, digits1) || !ScanChar(separator) || !ScanNumber(n2, digits2))
        return false;

    Integer year = 0, month = 0, day = 0, yearDigits = 0;
    // A failed ScanChar may have passed over blanks; going back here undoes that.
    const size_t afterTwo = FPos;
    if (ScanChar(separator)) {
        if (!ScanNumber(n3, digits3))
            return false;
        switch (order) {
        case TDateOrder::MonthDayYear:
            year = n3, month = n1, day = n2, yearDigits = digits3;
            break;
        case TDateOrder::DayMonthYear:
            year = n3, month = n2, day = n1, yearDigits = digits3;
            break;
        case TDateOrder::YearMonthDay:
            year = n1, month = n2, day = n3, yearDigits = digits1;
            break;
        }
    } else {
        // Month and day of the current year.
        FPos = afterTwo;
        year = CurrentYear();
        yearDigits = 4;
        // "2/3" is 2 March in day-month-year order and 3 February in the other two, as the month
        // precedes the day in both.
        month = order == TDateOrder::DayMonthYear ? n2 : n1;
        day = order == TDateOrder::DayMonthYear ? n1 : n2;
    }
    // The digits typed decide, not the value: "25" is expanded, "0025" stays year 25.
    if (yearDigits <= 2)
        year = ExpandYearInWindow(year, CurrentYear(), FSettings.TwoDigitYearCenturyWindow);
    return TryEncodeDate(year, month, day, date);
}

bool TDateTimeScanner::ScanTime(TDateTime& time)
{
    Integer baseHour = -1; // 0 after AM, 12 after PM
    ScanAmPm(baseHour);
    Integer hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
    if (!ScanNumber(hour, digits))
        return false;
    if (ScanChar(FSettings.TimeSeparator)) {
        if (!ScanNumber(min, digits))
            return false;
        if (ScanChar(FSettings.TimeSeparator)) {
            if (!ScanNumber(sec, digits))
                return false;
            // The separator promises digits: "10:20:30." fails.
            if (ScanChar(FSettings.DecimalSeparator) && !ScanMSecs(msec))
                return false;
        }
    }
    // The marker may stand before or after the time, but not both: in "AM 10 PM" the "PM" is left
    // over and fails AtEnd.
    if (baseHour < 0)
        ScanAmPm(baseHour);
    if (baseHour >= 0) {
        // A marker means a 12-hour clock, so only 1 to 12 pass. 12 % 12 is 0, which makes 12 AM
        // hour 0 and 12 PM hour 12; 1 PM becomes 13.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    }
    return TryEncodeTime(hour, min, sec, msec, time);
}

[[noreturn]] void RaiseInvalidDateText(const char* message, const String& text)
{
    throw EConvertError(Format(message, {text}));
}

} // namespace

bool TryStrToDate(const String& text, TDateTime& value, const TFormatSettings& settings)
{
    TDateTimeScanner scanner(text, settings);
    // Scanned into a local, so the caller's value stays untouched on failure.
    TDateTime date = 0;
    if (!scanner.ScanDate(date) || !scanner.AtEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToTime(const String& text, TDateTime& value, const TFormatSettings& settings)
{
    TDateTimeScanner scanner(text, settings);
    TDateTime time = 0;
    if (!scanner.ScanTime(time) || !scanner.AtEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const String& text, TDateTime& value, const TFormatSettings& settings)
{
    TDateTimeScanner scanner(text, settings);
    TDateTime date = 0;
    TDateTime time = 0;
    // The date is tried first, so a text that fits both readings is a date.
    if (scanner.ScanDate(date)) {
        if (scanner.AtEnd()) {
            value = date;
            return true;
        }
        if (scanner.ScanTime(time) && scanner.AtEnd()) {
            value = ComposeDateTime(date, time);
            return true;
        }
    }
    // Perhaps only a time.
    scanner.Restart();
    // Also reached when a date was read but the rest was no time; the whole text must then be a
    // time.
    if (!scanner.ScanTime(time) || !scanner.AtEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDate(const String& text, TDateTime& value)
{
    return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToTime(const String& text, TDateTime& value)
{
    return TryStrToTime(text, value, FormatSettings());
}

bool TryStrToDateTime(const String& text, TDateTime& value)
{
    return TryStrToDateTime(text, value, FormatSettings());
}

TDateTime StrToDate(const String& text)
{
    TDateTime value = 0;
    // RaiseInvalidDateText does not return, so the value below is reached only after a successful
    // parse.
    if (!TryStrToDate(text, value))
        RaiseInvalidDateText(SInvalidDate, text);
    return value;
}

TDateTime StrToTime(const String& text)
{
    TDateTime value = 0;
    if (!TryStrToTime(text, value))
        RaiseInvalidDateText(SInvalidTime, text);
    return value;
}

TDateTime StrToDateTime(const String& text)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        RaiseInvalidDateText(SInvalidDateTime, text);
    return value;
}

TDateTime StrToDateDef(const String& text, TDateTime defaultValue)
{
    TDateTime value = 0;
    // Bad text raises no EConvertError here; the Try form's answer picks the result.
    return TryStrToDate(text, value) ? value : defaultValue;
}

TDateTime StrToTimeDef(const String& text, TDateTime defaultValue)
{
    TDateTime value = 0;
    return TryStrToTime(text, value) ? value : defaultValue;
}

TDateTime StrToDateTimeDef(const String& text, TDateTime defaultValue)
{
    TDateTime value = 0;
    return TryStrToDateTime(text, value) ? value : defaultValue;
}
