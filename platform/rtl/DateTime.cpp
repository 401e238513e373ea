/*
 * Converts between TDateTime and calendar fields by way of a whole day number (0001-01-01 is day
 * 1) and whole milliseconds since midnight. Decoding splits the value into a TTimeStamp, and
 * integer arithmetic then turns its day number into year, month and day; encoding runs the same
 * day arithmetic the other way and subtracts DateDelta. Weekdays and month steps are built on
 * those two directions. Results that carry both a date and a time are joined in ComposeDateTime,
 * which keeps the sign rule for days before 1899-12-30. No state is kept between calls.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr const char* DateEncodeErrorText = "Invalid argument to date encode";
constexpr const char* TimeEncodeErrorText = "Invalid argument to time encode";

constexpr Integer DaysPer400Years = 146097;
constexpr Integer DaysPer100Years = 36524;
constexpr Integer DaysPer4Years = 1461;
constexpr Integer DaysPerYear = 365;

// Days before the first of each month, common year then leap year.
constexpr Word CalendarMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

[[noreturn]] void RaiseDateTimeOutOfRange(TDateTime value)
{
    // The C locale's %.15g: the value as it is written everywhere else.
    char number[40];
    char* end =
        std::to_chars(number, number + sizeof number, value, std::chars_format::general, 15).ptr;
    // to_chars writes no terminating zero, so the text is built from the pointer pair.
    throw EConvertError(Format(SInvalidDateTime, {String(number, end)}));
}

// |fraction of value| in whole milliseconds, halves to even; may be MSecsPerDay.
Integer FractionToMSecs(TDateTime value)
{
    // Truncating toward zero gives the date part on both sides of day 0, so the absolute remainder
    // counts forward from midnight: -1.25 leaves 0.25, which is 21,600,000 ms.
    const Extended whole = std::trunc(static_cast<Extended>(value));
    const Extended scaled = std::fabs(static_cast<Extended>(value) - whole) * MSecsPerDay;
    Extended ms = std::floor(scaled);
    const Extended rest = scaled - ms;
    // An exact half goes up only from an odd count: 2.5 ms stays 2, 3.5 ms becomes 4.
    if (rest > 0.5L || (rest == 0.5L && std::fmod(ms, 2.0L) != 0))
        ms += 1;
    return static_cast<Integer>(ms);
}

struct TCalendarDate {
    Word Year;
    Word Month;
    Word Day;
};

// Day 1 = 0001-01-01; any positive day number.
TCalendarDate CalendarDateOfStamp(Integer stampDate)
{
    // Counting from zero makes each division yield completed cycles. Day 146097 gives n = 146096,
    // and 146096 / 36524 is 4, so centuries is held at 3; the remaining 36524 gives 24 four-year
    // cycles, then 1460 / 365 = 4 is held at 3. The year is 300 + 96 + 3 + 1 = 400 with n = 365,
    // which is December 31.
    Integer n = stampDate - 1;
    const Integer cycles400 = n / DaysPer400Years;
    n %= DaysPer400Years;
    Integer centuries = n / DaysPer100Years;
    if (centuries == 4) // the last day of a 400-year cycle
        centuries = 3;
    n -= centuries * DaysPer100Years;
    const Integer cycles4 = n / DaysPer4Years;
    n %= DaysPer4Years;
    Integer years = n / DaysPerYear;
    if (years == 4) // the last day of a leap cycle
        years = 3;
    n -= years * DaysPerYear;

    const Integer year = cycles400 * 400 + centuries * 100 + cycles4 * 4 + years + 1;
    const Word* starts = CalendarMonthStart[IsLeapYear(year) ? 1 : 0];
    Integer month = 1;
    // n is at most 364 in a common year and 365 in a leap year, so the thirteenth table entry (365
    // or 366) ends the search at December.
    while (n >= starts[month])
        ++month;
    return {static_cast<Word>(year), static_cast<Word>(month),
            static_cast<Word>(n - starts[month - 1] + 1)};
}

} // namespace

bool IsLeapYear(Integer year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The length is the difference of two neighbouring month starts; December uses the table's
// thirteenth entry, the length of the year.
Word DaysInAMonth(Integer year, Integer month)
{
    if (month < 1 || month > 12)
        return 0;
    const Word* starts = CalendarMonthStart[IsLeapYear(year) ? 1 : 0];
    return static_cast<Word>(starts[month] - starts[month - 1]);
}

// The lower bound is a full day below MinDateTime because times on a negative day make the value
// smaller: -693593.75 is still 0001-01-01, at 18:00.
bool IsDateTimeInRange(TDateTime value)
{
    // Whole days from 0001-01-01 to 9999-12-31; NaN fails both comparisons.
    return value > MinDateTime - 1 && value < 2958466.0;
}

TTimeStamp DateTimeToTimeStamp(TDateTime value)
{
    if (!IsDateTimeInRange(value))
        RaiseDateTimeOutOfRange(value);
    TTimeStamp stamp;
    stamp.Date = DateDelta + static_cast<Integer>(std::trunc(value));
    stamp.Time = FractionToMSecs(value);
    // Moving the day here keeps Time below MSecsPerDay, and every caller that takes its date from
    // the stamp sees the same rounded day.
    if (stamp.Time == MSecsPerDay) {
        stamp.Time = 0;
        ++stamp.Date;
    }
    return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp)
{
    const TDateTime days = static_cast<TDateTime>(stamp.Date - DateDelta);
    return ComposeDateTime(days, static_cast<TDateTime>(stamp.Time) / MSecsPerDay);
}

Int64 TimeStampToMSecs(const TTimeStamp& stamp)
{
    // The widening comes before the multiplication, since the product for present-day dates is far
    // beyond 32 bits.
    return static_cast<Int64>(stamp.Date) * MSecsPerDay + stamp.Time;
}

TTimeStamp MSecsToTimeStamp(Int64 msecs)
{
    Int64 days = msecs / MSecsPerDay;
    Int64 rest = msecs % MSecsPerDay;
    // C++ division truncates toward zero, so a negative count is shifted to keep Time within the
    // day: -1 becomes Date -1, Time 86,399,999.
    if (rest < 0) {
        rest += MSecsPerDay;
        --days;
    }
    return {static_cast<Integer>(rest), static_cast<Integer>(days)};
}

bool TryEncodeDate(Integer year, Integer month, Integer day, TDateTime& date)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return false;
    if (day < 1 || day > DaysInAMonth(year, month))
        return false;
    // Whole years before this one contribute 365 days each plus their leap days. For 1970-01-01:
    // 1969 * 365 + 492 - 19 + 4 + 0 + 1 = 719163, less DateDelta gives 25569, which is
    // UnixDateDelta. On failure `date` is left untouched.
    const Integer before = year - 1;
    const Integer stamp = before * 365 + before / 4 - before / 100 + before / 400 +
                          CalendarMonthStart[IsLeapYear(year) ? 1 : 0][month - 1] + day;
    date = static_cast<TDateTime>(stamp - DateDelta);
    return true;
}

TDateTime EncodeDate(Integer year, Integer month, Integer day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError(DateEncodeErrorText);
    return date;
}

bool TryEncodeTime(Integer hour, Integer min, Integer sec, Integer msec, TDateTime& time)
{
    if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= MinsPerHour || sec < 0 ||
        sec >= SecsPerMin || msec < 0 || msec >= MSecsPerSec)
        return false;
    // The largest sum is 86,399,999, which fits an Integer and keeps the result below 1.
    const Integer ms = ((hour * MinsPerHour + min) * SecsPerMin + sec) * MSecsPerSec + msec;
    time = static_cast<TDateTime>(ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Integer hour, Integer min, Integer sec, Integer msec)
{
    TDateTime time = 0;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError(TimeEncodeErrorText);
    return time;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day)
{
    const TCalendarDate calendar = CalendarDateOfStamp(DateTimeToTimeStamp(date).Date);
    year = calendar.Year;
    month = calendar.Month;
    day = calendar.Day;
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec)
{
    if (!std::isfinite(time))
        RaiseDateTimeOutOfRange(time);
    Integer ms = FractionToMSecs(time);
    // A time that rounds up to midnight reads as 00:00 here, while DecodeDate moves to the next
    // day through the stamp. The two therefore agree when DecodeDateTime calls them one after the
    // other.
    if (ms == MSecsPerDay)
        ms = 0;
    msec = static_cast<Word>(ms % MSecsPerSec);
    ms /= MSecsPerSec;
    sec = static_cast<Word>(ms % SecsPerMin);
    ms /= SecsPerMin;
    min = static_cast<Word>(ms % MinsPerHour);
    hour = static_cast<Word>(ms / MinsPerHour);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min,
                    Word& sec, Word& msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // With date -1 and time 0.25 this gives -1.25; adding would give -0.75, which is 18:00 on day
    // 0.
    return date < 0 ? date - time : date + time;
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

Word DayOfWeek(TDateTime date)
{
    // Day 1 is a Monday, and 1 % 7 + 1 = 2. Day 693594, 1899-12-30, leaves 6 and gives 7,
    // Saturday.
    return static_cast<Word>(DateTimeToTimeStamp(date).Date % 7 + 1);
}

TDateTime IncMonth(TDateTime date, Integer numberOfMonths)
{
    const TTimeStamp stamp = DateTimeToTimeStamp(date);
    const TCalendarDate calendar = CalendarDateOfStamp(stamp.Date);
    // Months are counted from zero in 64 bits, so a large step cannot overflow before the range
    // check. January 31, 2024 plus 1 gives 24289: year 2024, remainder 1, hence February, with the
    // day cut to 29.
    const Int64 months =
        static_cast<Int64>(calendar.Year) * 12 + (calendar.Month - 1) + numberOfMonths;
    // 12 stands for January of year 1 and 119,999 for December 9999; the check also keeps the
    // division and remainder below from seeing a negative count.
    if (months < 12 || months >= 10000 * 12)
        throw EConvertError(DateEncodeErrorText);
    const Integer year = static_cast<Integer>(months / 12);
    const Integer month = static_cast<Integer>(months % 12) + 1;
    const Integer day = std::min<Integer>(calendar.Day, DaysInAMonth(year, month));
    return ComposeDateTime(EncodeDate(year, month, day),
                           static_cast<TDateTime>(stamp.Time) / MSecsPerDay);
}

Word CurrentYear()
{
    Word year = 0;
    Word month = 0;
    Word day = 0;
    DecodeDate(Now(), year, month, day);
    return year;
}
