#pragma once
// Dates and times: encoding and decoding of TDateTime, calendar helpers,
// formatting with the date-time format language, and reading dates and times
// typed in the locale's short formats.
//
// TDateTime counts days since 1899-12-30 00:00; the fraction is the time of
// day. Before that day the value is negative and the fraction still counts
// forward from midnight: -1.25 is 1899-12-29 06:00 (date part -1, time 0.25).
//
// Format letters (case-insensitive):
//   c       short date, then the long time unless the time is midnight
//   d dd    day without / with leading zero     ddd dddd  short / long day name
//   ddddd   short date format                   dddddd    long date format
//   m mm    month (minutes right after h or hh) mmm mmmm  short / long month name
//   yy yyyy year in two / four digits
//   h hh    hour (12-hour when am/pm, a/p or ampm follows before the next h)
//   n nn    minute        s ss   second         z zzz   millisecond
//   t tt    short / long time format
//   am/pm a/p  the letters of the format for before / after noon
//   ampm    TimeAMString / TimePMString
//   /  :    DateSeparator / TimeSeparator
//   '..' ".." literal text; any other character is copied
// An empty format means "c".

#include "platform/rtl/System.h"

struct TFormatSettings;

inline constexpr Integer HoursPerDay = 24;
inline constexpr Integer MinsPerHour = 60;
inline constexpr Integer SecsPerMin = 60;
inline constexpr Integer MSecsPerSec = 1000;
inline constexpr Integer MinsPerDay = HoursPerDay * MinsPerHour;
inline constexpr Integer SecsPerDay = MinsPerDay * SecsPerMin;
inline constexpr Integer MSecsPerDay = SecsPerDay * MSecsPerSec;

// Day number of 1899-12-30 when 0001-01-01 is day 1.
inline constexpr Integer DateDelta = 693594;
// TDateTime of 1970-01-01.
inline constexpr TDateTime UnixDateDelta = 25569.0;
// 0001-01-01 00:00 and 9999-12-31 23:59:59.999.
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime MaxDateTime = 2958465.99999999;

// A date-time as whole days and milliseconds.
struct TTimeStamp {
    Integer Time = 0; // milliseconds since midnight, 0 .. 86,399,999
    Integer Date = 0; // days, 0001-01-01 being day 1
};

// Whether value is finite and lies within the years 1 .. 9999: the moments a
// TDateTime names, and the only ones the conversions below take.
bool IsDateTimeInRange(TDateTime value);

// Raise EConvertError for a value that is not finite or lies outside the years
// 1 .. 9999. The time is rounded to the millisecond; a time that rounds up to
// midnight moves to the next day.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
// Date * MSecsPerDay + Time: milliseconds counted from the day before 0001-01-01.
Int64 TimeStampToMSecs(const TTimeStamp& stamp);
TTimeStamp MSecsToTimeStamp(Int64 msecs);

bool IsLeapYear(Integer year);
// 0 for a month outside 1 .. 12.
Word DaysInAMonth(Integer year, Integer month);

// Years 1 .. 9999, Gregorian calendar throughout.
bool TryEncodeDate(Integer year, Integer month, Integer day, TDateTime& date);
// EConvertError "Invalid argument to date encode" when the date does not exist.
TDateTime EncodeDate(Integer year, Integer month, Integer day);
// Hour 0 .. 23, minute and second 0 .. 59, millisecond 0 .. 999.
bool TryEncodeTime(Integer hour, Integer min, Integer sec, Integer msec, TDateTime& time);
// EConvertError "Invalid argument to time encode" when the time does not exist.
TDateTime EncodeTime(Integer hour, Integer min, Integer sec, Integer msec);

// EConvertError for a value outside the calendar (see DateTimeToTimeStamp).
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
// Only the fraction counts; EConvertError for a value that is not finite.
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min,
                    Word& sec, Word& msec);

// Joins a date and a time of day under the sign rule: date - time before 1899-12-30.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
TDateTime DateOf(TDateTime value); // the date part (midnight)
TDateTime TimeOf(TDateTime value); // the time of day, 0 <= t < 1

// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime date);
// Moves by whole months keeping the time; a day past the end of the target
// month becomes its last day (Jan 31 + 1 month = Feb 28 or 29).
TDateTime IncMonth(TDateTime date, Integer numberOfMonths = 1);

// The year of the clock's current date (platform/rtl/Clock.h).
Word CurrentYear();

String DateToStr(TDateTime date);         // ShortDateFormat
String TimeToStr(TDateTime time);         // LongTimeFormat
String DateTimeToStr(TDateTime dateTime); // "c"
String FormatDateTime(const String& format, TDateTime dateTime);
String FormatDateTime(const String& format, TDateTime dateTime, const TFormatSettings& settings);
void DateTimeToString(String& result, const String& format, TDateTime dateTime);
void DateTimeToString(String& result, const String& format, TDateTime dateTime,
                      const TFormatSettings& settings);

// Reading text. A date is two or three numbers between DateSeparator in the
// order of ShortDateFormat (two numbers: month and day of the current year);
// a year of one or two digits is placed in the century window of
// TwoDigitYearCenturyWindow around the current year (0: the current century).
// A time is hour[:min[:sec[.fraction]]] with an optional AM/PM before or
// after. A date and time are separated by blanks. Blanks around the parts are
// allowed; anything else left over fails.
bool TryStrToDate(const String& text, TDateTime& value);
bool TryStrToDate(const String& text, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(const String& text, TDateTime& value);
bool TryStrToTime(const String& text, TDateTime& value, const TFormatSettings& settings);
bool TryStrToDateTime(const String& text, TDateTime& value);
bool TryStrToDateTime(const String& text, TDateTime& value, const TFormatSettings& settings);

// EConvertError "'%s' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const String& text);
TDateTime StrToTime(const String& text);
TDateTime StrToDateTime(const String& text);

TDateTime StrToDateDef(const String& text, TDateTime defaultValue);
TDateTime StrToTimeDef(const String& text, TDateTime defaultValue);
TDateTime StrToDateTimeDef(const String& text, TDateTime defaultValue);
