/*
 * Checks the TDateTime conversions: calendar dates and clock times to a day serial and back,
 * serials to text, and text to serials. A serial counts days from 1899-12-30 and carries the time
 * of day as its fraction. Results are compared as exact doubles, so expected values mostly come
 * from the same encoders that the first tests pin to literal numbers. Formatting and parsing also
 * read FormatSettings() and the installed clock, which the fixture sets up anew for each test. Bad
 * input is checked along three paths: the plain functions throw EConvertError, the Try functions
 * return false, and the Def functions return the caller's fallback.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/rtl/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Builds an expected value from calendar parts; a date or time that does not exist throws.
// ComposeDateTime is needed because a plain sum is wrong before day 0: 1899-12-29 06:00 is -1.25,
// while -1 + 0.25 would be -0.75.
TDateTime At(Integer y, Integer m, Integer d, Integer h = 0, Integer n = 0, Integer s = 0,
             Integer ms = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, ms));
}

} // namespace

// Every test of this file runs on the default settings and a fixed clock.
class DateTimeTest : public ::testing::Test {
protected:
    // Some tests assign to FormatSettings() and never put the old values back, so they depend on
    // this guard to keep their changes from later tests.
    TFormatSettingsGuard FSettingsGuard;
    // Declared before the guard that refers to it: members are destroyed in reverse order, so the
    // guard goes first and never outlives its clock.
    TVirtualClock FClock{At(2025, 6, 1, 9, 30)};
    TClockGuard FClockGuard{FClock};
};

// Pins the serials to literal numbers in both directions. 1900-03-01 is 61 because 1900 has no
// leap day: January 1 is 2, February 1 is 33, and 28 days later comes 61. The last two rows are
// the first and last days of the calendar.
TEST_F(DateTimeTest, EncodeDateGivesDaysSince18991230)
{
    struct Case {
        Integer y, m, d;
        TDateTime serial;
    } const cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 29, -1},      {1900, 1, 1, 2},     {1900, 3, 1, 61},
        {1970, 1, 1, 25569}, {2000, 2, 29, 36585},    {2024, 3, 5, 45356}, {1600, 2, 29, -109512},
        {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        Word y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(std::tie(y, m, d), std::make_tuple(Word(c.y), Word(c.m), Word(c.d))) << c.serial;
    }
}

TEST_F(DateTimeTest, EveryDayOfWholeLeapCyclesRoundTripsInCalendarOrder)
{
    // Two whole 400-year cycles at the ends of the calendar, and the century
    // turns in between, day by day.
    struct Span {
        Integer firstYear, lastYear;
    } const spans[] = {
        {1, 404}, {1896, 1904}, {1996, 2004}, {2096, 2104}, {9596, 9999},
    };
    for (const auto& span : spans) {
        const Integer first = static_cast<Integer>(EncodeDate(span.firstYear, 1, 1));
        const Integer last = static_cast<Integer>(EncodeDate(span.lastYear, 12, 31));
        // Seeds the day before the span so that the first pass counts as a turn of the year. For
        // the span from year 1 this is year 0, which is not a valid date but is only compared,
        // never encoded.
        Word prevY = span.firstYear - 1, prevM = 12, prevD = 31;
        Word weekDay = DayOfWeek(first);
        for (Integer serial = first; serial <= last; ++serial) {
            Word y = 0, m = 0, d = 0;
            DecodeDate(serial, y, m, d);
            const bool nextDay = y == prevY && m == prevM && d == prevD + 1;
            // The length of the old month is looked up with y, which is correct because this case
            // already requires y == prevY.
            const bool nextMonth =
                y == prevY && m == prevM + 1 && d == 1 && prevD == DaysInAMonth(y, prevM);
            const bool nextYear = y == prevY + 1 && m == 1 && d == 1 && prevM == 12 && prevD == 31;
            // A fatal assertion, because the loop covers about 147,000 days in a 404-year span and
            // one wrong rule would otherwise report a failure for nearly every day after it.
            ASSERT_TRUE(nextDay || nextMonth || nextYear)
                << serial << ": " << y << "-" << m << "-" << d;
            ASSERT_EQ(EncodeDate(y, m, d), serial);
            ASSERT_EQ(DayOfWeek(serial), weekDay) << serial;
            // Keeps the weekday in 1..7: 6 becomes 7, and 7 becomes 7 % 7 + 1 = 1.
            weekDay = weekDay % 7 + 1;
            prevY = y, prevM = m, prevD = d;
        }
        // Also fails if the loop never ran, since prevY would still be the year before the span.
        EXPECT_EQ(prevY, span.lastYear);
    }
}

TEST_F(DateTimeTest, DatesThatDoNotExistAreRejected)
{
    struct Case {
        Integer y, m, d;
    } const cases[] = {
        {2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
        {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-1, 1, 1},    {2024, 1, 32},
    };
    for (const auto& c : cases) {
        // An arbitrary marker value: a failed TryEncodeDate must leave the caller's variable as it
        // was.
        TDateTime date = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, date)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date, 123);
        try {
            EncodeDate(c.y, c.m, c.d);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.GetMessage(), "Invalid argument to date encode");
        }
    }
}

// Century years are leap years only when divisible by 400, hence 2000 but not 1900. A month
// outside 1..12 yields length 0 rather than an exception.
TEST_F(DateTimeTest, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

// One half and one quarter are exact in binary, so they can be compared directly. 23:59:59.999 is
// not, so decoding has to round to the millisecond; cutting off the fraction could lose one.
TEST_F(DateTimeTest, EncodeTimeRoundTripsAndRejectsOutOfRangeParts)
{
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    Word h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(std::tie(h, n, s, ms), std::make_tuple(Word(23), Word(59), Word(59), Word(999)));

    struct Case {
        Integer h, n, s, ms;
    } const bad[] = {
        {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1},
    };
    for (const auto& c : bad) {
        TDateTime time = 0;
        EXPECT_FALSE(TryEncodeTime(c.h, c.n, c.s, c.ms, time)) << c.h << ":" << c.n << ":" << c.s;
        EXPECT_THROW(EncodeTime(c.h, c.n, c.s, c.ms), EConvertError);
    }
}

// The whole part picks the day and the size of the fraction is the time after that day's midnight.
// So -0.5 and 0.5 both mean noon on day 0, and -1.25 is a later moment than -1 although the number
// is smaller. Code that orders or subtracts values before day 0 must allow for this.
TEST_F(DateTimeTest, NegativeValuesCountTheTimeForwardFromTheirMidnight)
{
    // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -0.5), "1899-12-30 12:00");
    EXPECT_EQ(DateOf(-1.25), -1);
    EXPECT_EQ(TimeOf(-1.25), 0.25);
    EXPECT_EQ(StrToDateTime("1899-12-29 06:00"), -1.25);
}

// 1e-10 of a day is under 9 microseconds, so both values round to a full 24 hours. The carry must
// add one to the day, also below zero: the second value lies on day -1 and moves to day 0, whereas
// rounding the number itself would give -2. DayOfWeek must carry too, or it would answer Saturday
// for the first value.
TEST_F(DateTimeTest, TimeRoundingUpToMidnightMovesToTheNextDay)
{
    // The millisecond rounding must not produce "24:00:00".
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", 1 - 1e-10), "1899-12-31 00:00:00.000");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", -1 - (1 - 1e-10)),
              "1899-12-30 00:00:00.000");
    EXPECT_EQ(DayOfWeek(1 - 1e-10), 1); // Sunday, 1899-12-31
}

// The two finite limits in the table lie one day outside either end, while noon on the first and
// last day is still in range. 1e300 has no fraction as a double, which is why it formats as
// midnight when only the time is asked for.
TEST_F(DateTimeTest, ValuesOutsideTheCalendarRaiseInsteadOfDecoding)
{
    const TDateTime bad[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 1e300, -693594.0, 2958466.0};
    for (const TDateTime value : bad) {
        Word y = 0, m = 0, d = 0;
        EXPECT_THROW(DecodeDate(value, y, m, d), EConvertError) << value;
        EXPECT_THROW(FormatDateTime("dddd mmmm", value), EConvertError) << value;
    }
    try {
        DateToStr(1e300);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), "'1e+300' is not a valid date and time");
    }
    for (const TDateTime value : bad)
        EXPECT_FALSE(IsDateTimeInRange(value)) << value;
    for (const TDateTime value : {-693593.5, 0.0, 2958465.5})
        EXPECT_TRUE(IsDateTimeInRange(value)) << value;
    // The value as written everywhere, also where the C library writes a comma.
    const TCommaLocale comma;
    // Where IsSet() is false the check is skipped, so a pass there says nothing about the decimal
    // point in the message.
    if (comma.IsSet()) {
        try {
            DateToStr(2958466.5);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.GetMessage(), "'2958466.5' is not a valid date and time");
        }
    }
    // A time alone only needs a finite value.
    EXPECT_EQ(FormatDateTime("hh:nn", 1e300), "00:00");
    EXPECT_THROW(TimeToStr(std::numeric_limits<double>::quiet_NaN()), EConvertError);
}

// The results fit (serial + 6) mod 7 + 1: day 0 gives 7, and 45356 gives 45362 mod 7 + 1 = 3. The
// remainder must not be negative for early dates: -693587 % 7 is -6 in C++, but the Monday of year
// 1 needs 1 + 1 = 2.
TEST_F(DateTimeTest, DayOfWeekStartsOnSunday)
{
    EXPECT_EQ(DayOfWeek(0), 7);                        // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);   // a Tuesday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);      // a Monday
    EXPECT_EQ(DayOfWeek(EncodeDate(9999, 12, 31)), 6); // a Friday
}

// Months are counted across years, so 13 back from January 2024 is December 2022, and the day is
// then cut to the length of the target month. The two rows around 1900 cross day 0, where adding
// 31 days to the raw number fails: -1.25 + 31 is 29.75, January 28 at 18:00, instead of 30.25.
TEST_F(DateTimeTest, IncMonthClampsTheDayAndKeepsTheTime)
{
    struct Case {
        TDateTime from;
        Integer months;
        TDateTime to;
    } const cases[] = {
        {At(2024, 1, 31), 1, At(2024, 2, 29)},
        {At(2023, 1, 31), 1, At(2023, 2, 28)},
        {At(2024, 3, 31), -1, At(2024, 2, 29)},
        {At(2024, 12, 15, 8, 30), 1, At(2025, 1, 15, 8, 30)},
        {At(2024, 1, 15), -13, At(2022, 12, 15)},
        {At(1899, 12, 29, 6), 1, At(1900, 1, 29, 6)},
        {At(1900, 1, 29, 6), -1, At(1899, 12, 29, 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncMonth(c.from, c.months), c.to)
            << FormatDateTime("yyyy-mm-dd", c.from) << " " << c.months;
    EXPECT_THROW(IncMonth(At(9999, 12, 1), 1), EConvertError);
    EXPECT_THROW(IncMonth(At(1, 1, 1), -1), EConvertError);
}

// An m means minutes next to an hour ("h:m") and the month otherwise ("d m"). An am/pm marker
// switches only the hour before it to twelve hours, so "h hh am/pm" gives "14 02 pm"; a quoted
// marker or a lone "a" is plain text and leaves 24 hours. An empty format acts like "c", an open
// quote runs to the end, and unknown characters are copied.
TEST_F(DateTimeTest, FormatDateTimeSpecifiers)
{
    // An afternoon hour with one-digit month, day, minute, second and millisecond, so that padding
    // and the twelve-hour clock show in the results.
    const TDateTime value = At(2024, 3, 5, 14, 2, 9, 7); // a Tuesday afternoon
    struct Case {
        const char* format;
        const char* text;
    } const cases[] = {
        {"d", "5"},
        {"dd", "05"},
        {"ddd", "Tue"},
        {"dddd", "Tuesday"},
        {"ddddd", "2024-3-5"},
        {"dddddd", "2024\xE5\xB9\xB4"
                   "3\xE6\x9C\x88"
                   "5\xE6\x97\xA5"},
        {"m", "3"},
        {"mm", "03"},
        {"mmm", "Mar"},
        {"mmmm", "March"},
        {"yy", "24"},
        {"yyyy", "2024"},
        {"y", "24"},
        {"yyy", "2024"},
        {"h:m", "14:2"},
        {"hh:mm", "14:02"},
        {"hh mm", "14 02"},
        {"d m", "5 3"},
        {"h:n:s", "14:2:9"},
        {"hh:nn:ss", "14:02:09"},
        {"z", "7"},
        {"zzz", "007"},
        {"t", "14:02"},
        {"tt", "14:02:09"},
        {"c", "2024-3-5 14:02:09"},
        {"", "2024-3-5 14:02:09"},
        {"h am/pm", "2 pm"},
        {"h AM/PM", "2 PM"},
        {"hh Am/Pm", "02 Pm"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"hh 'am/pm'", "14 am/pm"},
        {"h:nn a", "14:02 a"},
        {"h hh am/pm", "14 02 pm"},
        {"yyyy/mm/dd", "2024-03-05"},
        {"hh:nn", "14:02"},
        {"DD'.'MM'.'YYYY", "05.03.2024"},
        {"Dd.mM.yY", "05.03.24"},
        {"'d' d \"m\" m", "d 5 m 3"},
        {"'unterminated", "unterminated"},
        {"xq!", "xq!"},
        {"\xE6\x97\xA5 d", "\xE6\x97\xA5 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, value), c.text) << "format: " << c.format;
}

// Hour 0 is written as 12 with the morning marker, and hour 12 stays 12 with the afternoon one.
TEST_F(DateTimeTest, TwelveHourClockAroundMidnightAndNoon)
{
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 5, 0, 0)), "12:05 am");
    EXPECT_EQ(FormatDateTime("h:nn ampm", EncodeTime(0, 5, 0, 0)), "12:05 AM");
    EXPECT_EQ(FormatDateTime("h a/p", EncodeTime(12, 0, 0, 0)), "12 p");
    EXPECT_EQ(FormatDateTime("h A/P", EncodeTime(11, 59, 0, 0)), "11 A");
    EXPECT_EQ(FormatDateTime("yyyy yy", EncodeDate(1, 1, 1)), "0001 01");
}

// "/" and ":" in a format stand for the separators in the settings. The time separator here is
// itself a specifier letter, so it must go straight to the output: "hh:nn" gives "14h02", with no
// second hour. The settings are passed as an argument, so FormatSettings() is left alone.
TEST_F(DateTimeTest, SeparatorsAndNamesComeFromTheSettings)
{
    TFormatSettings settings;
    settings.DateSeparator = '.';
    settings.TimeSeparator = 'h';
    settings.ShortDateFormat = "dd/mm/yyyy";
    settings.LongTimeFormat = "hh:nn";
    settings.TimePMString = "nachm.";
    // The name arrays start at 0, so index 2 is March.
    settings.LongMonthNames[2] = "M\xC3\xA4rz";
    const TDateTime value = At(2024, 3, 5, 14, 2);
    EXPECT_EQ(FormatDateTime("c", value, settings), "05.03.2024 14h02");
    EXPECT_EQ(FormatDateTime("d mmmm h ampm", value, settings), "5 M\xC3\xA4rz 2 nachm.");
}

// Whether the time is left out depends on the value, not on its text: one millisecond past
// midnight still prints "00:00:00".
TEST_F(DateTimeTest, DateTimeToStrOmitsMidnight)
{
    EXPECT_EQ(DateToStr(At(2024, 3, 5, 14, 2, 9)), "2024-3-5");
    EXPECT_EQ(TimeToStr(At(2024, 3, 5, 14, 2, 9)), "14:02:09");
    EXPECT_EQ(DateTimeToStr(At(2024, 3, 5)), "2024-3-5");
    EXPECT_EQ(DateTimeToStr(At(2024, 3, 5, 14, 2, 9)), "2024-3-5 14:02:09");
    EXPECT_EQ(DateTimeToStr(At(2024, 3, 5, 0, 0, 0, 1)), "2024-3-5 00:00:00");
    String text;
    DateTimeToString(text, "yyyy", At(2024, 3, 5));
    EXPECT_EQ(text, "2024");
}

// "ddddd" and "c" expand to ShortDateFormat, which here contains both again, so expansion without
// a limit would never finish. Only an end and a modest length are required; the exact text is left
// open.
TEST_F(DateTimeTest, FormatsThatNameThemselvesStillEnd)
{
    FormatSettings().ShortDateFormat = "ddddd|c";
    FormatSettings().LongTimeFormat = "tt|c";
    const String text = DateTimeToStr(At(2024, 3, 5, 1));
    EXPECT_FALSE(text.empty());
    EXPECT_LT(text.size(), 100u);
}

// The window starts at the clock's year minus the setting. With 50 that is 1975, so 75 is 1975,
// while 74 would be 1974 and moves up to 2074. With 10 it starts at 2015, so 14 becomes 2114. Four
// digits are taken literally ("0099" is the year 99), and a date with no year gets the clock's
// year.
TEST_F(DateTimeTest, TwoDigitYearsFallInTheCenturyWindowOfTheClock)
{
    // The clock stands in 2025 and the window is 50 years: 1975 .. 2074.
    struct Case {
        const char* text;
        Word window;
        TDateTime date;
    } const cases[] = {
        {"75-1-2", 50, At(1975, 1, 2)},     {"74-1-2", 50, At(2074, 1, 2)},
        {"99-12-31", 50, At(1999, 12, 31)}, {"0-1-2", 50, At(2000, 1, 2)},
        {"0099-1-2", 50, At(99, 1, 2)},     {"1975-1-2", 50, At(1975, 1, 2)},
        {"75-1-2", 0, At(2075, 1, 2)},      {"14-1-2", 10, At(2114, 1, 2)},
        {"15-1-2", 10, At(2015, 1, 2)},     {"3-5", 50, At(2025, 3, 5)},
    };
    for (const auto& c : cases) {
        FormatSettings().TwoDigitYearCenturyWindow = c.window;
        EXPECT_EQ(StrToDate(c.text), c.date) << c.text << " window " << c.window;
    }
    // Moving the clock moves the window.
    FClock.SetNow(At(2090, 1, 1));
    FormatSettings().TwoDigitYearCenturyWindow = 50;
    EXPECT_EQ(StrToDate("40-1-2"), At(2040, 1, 2));
    EXPECT_EQ(StrToDate("39-1-2"), At(2139, 1, 2));
}

// Only the order of the day, month and year letters counts, not their number. Quoted text must be
// skipped, or the d and y of 'day' would be taken for fields. A format without a year still
// accepts one at the end of the text, and a format with no date letters is read as month, day,
// year.
TEST_F(DateTimeTest, DateOrderFollowsTheShortDateFormat)
{
    TFormatSettings settings;
    settings.DateSeparator = '/';
    struct Case {
        const char* format;
        const char* text;
        TDateTime date;
    } const cases[] = {
        {"d/m/yyyy", "5/3/2024", At(2024, 3, 5)},
        {"m/d/yy", "3/5/24", At(2024, 3, 5)},
        {"'day' dd/mm", "5/3/2024", At(2024, 3, 5)},
        {"yyyy/mm/dd", " 2024 / 03 / 05 ", At(2024, 3, 5)},
        {"d/m/yyyy", "5/3", At(2025, 3, 5)},
        {"hh", "3/5/2024", At(2024, 3, 5)},
    };
    for (const auto& c : cases) {
        settings.ShortDateFormat = c.format;
        TDateTime date = 0;
        EXPECT_TRUE(TryStrToDate(c.text, date, settings)) << c.format << " " << c.text;
        EXPECT_EQ(date, c.date) << c.format << " " << c.text;
    }
}

// The whole text must be a date: a trailing separator, letter or even a valid time makes it fail.
// "2024/3/5" fails because the default separator is "-".
TEST_F(DateTimeTest, TextThatIsNotADateIsRejected)
{
    const char* const bad[] = {"",           " ",        "2024",      "2024-2-30",     "2024-3-5x",
                               "2024-13-1",  "abc",      "2024--3",   "2024-3-5-",     "12345-1-1",
                               "2024-3-5 1", "2024/3/5", "-2024-3-5", "2024-3-5 14:00"};
    for (const char* text : bad) {
        TDateTime date = 7;
        EXPECT_FALSE(TryStrToDate(text, date)) << text;
        EXPECT_EQ(date, 7);
        EXPECT_EQ(StrToDateDef(text, 7), 7);
    }
    try {
        StrToDate("2024-2-30");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), "'2024-2-30' is not a valid date");
    }
}

// Digits after the third decimal are cut, not rounded: ".0456" is 45 ms. With a marker the hour
// must be 1..12, so "13 PM" and "0 AM" fail, and 12 AM is hour 0. The marker may stand before or
// after the time, but not alone.
TEST_F(DateTimeTest, StrToTimeReadsHoursMinutesSecondsAndAmPm)
{
    struct Case {
        const char* text;
        TDateTime time;
    } const cases[] = {
        {"14:02:09", EncodeTime(14, 2, 9, 0)},
        {"14:02", EncodeTime(14, 2, 0, 0)},
        {"14", EncodeTime(14, 0, 0, 0)},
        {" 7:5:3 ", EncodeTime(7, 5, 3, 0)},
        {"2:05 PM", EncodeTime(14, 5, 0, 0)},
        {"2:05pm", EncodeTime(14, 5, 0, 0)},
        {"PM 2:05", EncodeTime(14, 5, 0, 0)},
        {"12:00 AM", 0},
        {"12:30 PM", EncodeTime(12, 30, 0, 0)},
        {"11:59:59 am", EncodeTime(11, 59, 59, 0)},
        {"14:02:09.5", EncodeTime(14, 2, 9, 500)},
        {"14:02:09.123", EncodeTime(14, 2, 9, 123)},
        {"14:02:09.0456", EncodeTime(14, 2, 9, 45)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToTime(c.text), c.time) << c.text;

    const char* const bad[] = {"",         "24:00",     "13 PM", "0 AM",      "14:60",
                               "14:",      "14:02:09.", ":30",   "14:02 xyz", "14:02:09:01",
                               "2024-3-5", "AM",        "99999"};
    for (const char* text : bad) {
        TDateTime time = 0;
        EXPECT_FALSE(TryStrToTime(text, time)) << text;
        EXPECT_EQ(StrToTimeDef(text, -3), -3) << text;
    }
    try {
        StrToTime("25:00");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), "'25:00' is not a valid time");
    }
}

// A time alone lands on day 0, so it equals the bare EncodeTime value. If either half is bad the
// whole text fails, and the message quotes all of it rather than the bad half.
TEST_F(DateTimeTest, StrToDateTimeTakesADateATimeOrBoth)
{
    EXPECT_EQ(StrToDateTime("2024-3-5 14:02:09"), At(2024, 3, 5, 14, 2, 9));
    EXPECT_EQ(StrToDateTime("2024-3-5   2:02 pm "), At(2024, 3, 5, 14, 2));
    EXPECT_EQ(StrToDateTime("2024-3-5"), At(2024, 3, 5));
    EXPECT_EQ(StrToDateTime("14:02"), EncodeTime(14, 2, 0, 0));
    EXPECT_EQ(StrToDateTime("3-5 8:00"), At(2025, 3, 5, 8));
    EXPECT_EQ(StrToDateTimeDef("2024-3-5 25:00", 1), 1);
    try {
        StrToDateTime("2024-3-5 25:00");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), "'2024-3-5 25:00' is not a valid date and time");
    }
}

TEST_F(DateTimeTest, DateTimeToStrReadsBackThroughStrToDateTime)
{
    // About every 37 hours and 17 seconds, across the whole calendar.
    const TDateTime step = 1.0 + 13.0 / 24 + 17.0 / SecsPerDay;
    // Each pass moves on by 997 steps, about 1537 days, giving some 2400 samples whose time of day
    // keeps shifting.
    for (TDateTime value = MinDateTime; value < MaxDateTime; value += step * 997) {
        Word h = 0, n = 0, s = 0, ms = 0;
        DecodeTime(value, h, n, s, ms);
        // The default text stops at whole seconds, so the milliseconds are dropped first;
        // otherwise they could not survive the trip.
        const TDateTime whole = ComposeDateTime(DateOf(value), EncodeTime(h, n, s, 0));
        // For years below 100 the text has to keep its leading zeros, since "1-1-1" would be read
        // through the century window as 2001.
        const String text = DateTimeToStr(whole);
        TDateTime back = 0;
        ASSERT_TRUE(TryStrToDateTime(text, back)) << text;
        ASSERT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", back),
                  FormatDateTime("yyyy-mm-dd hh:nn:ss", whole))
            << text;
    }
}
