#pragma once
// Small routines of the panel unit shared by the whole chart library: the
// date-time step table and its searches, calendar rounding and stepping of
// dates, the generic quicksort over callbacks, the default colour palette,
// polygon hit tests and text helpers.

#include "chart/TeCanvas/Geometry.h"
#include "platform/classes/Events.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

#include <vector>

// The standard steps of a date-time axis, shortest first; dtNone last.
STATION_ENUM(TDateTimeStep, dtOneMicroSecond, dtOneMillisecond, dtOneSecond, dtFiveSeconds,
             dtTenSeconds, dtFifteenSeconds, dtThirtySeconds, dtOneMinute, dtFiveMinutes,
             dtTenMinutes, dtFifteenMinutes, dtThirtyMinutes, dtOneHour, dtTwoHours, dtSixHours,
             dtTwelveHours, dtOneDay, dtTwoDays, dtThreeDays, dtOneWeek, dtHalfMonth, dtOneMonth,
             dtTwoMonths, dtThreeMonths, dtFourMonths, dtSixMonths, dtOneYear, dtNone)

// The length of each step in days.
extern const double DateTimeStep[dtNone + 1];

// The entry after the largest one (dtSixMonths down) that Value reaches; one
// year when Value is below every entry.
double NextDateTimeStep(double Value);
// The step within one microsecond of Value (the larger wins); dtNone when none.
TDateTimeStep FindDateTimeStep(double Value);
// The start of the half month, month or year of Date for those steps; any
// other step only drops the time. Dates on or before 1900-01-01, and dates
// outside the calendar, come back unchanged.
TDateTime TeeRoundDate(TDateTime Date, TDateTimeStep Step);
// One step forward (Increment) or back. Calendar steps (half month to one
// year, when IsDateTime) move by the calendar, see the source; any other
// step adds or subtracts AnIncrement.
void TeeDateTimeIncrement(bool IsDateTime, bool Increment, TDateTime& Value, double AnIncrement,
                          TDateTimeStep Step);
// The platform's short date format for a span above one day, else its short
// time format.
String DateTimeDefaultFormat(double Range);
Word DaysInMonth(Word Year, Word Month);
String TeeStr(Integer Value);
// Every Old replaced by New; New = #0 deletes them instead.
String ReplaceChar(const String& Text, Char Old, Char New);

// Sorting through two callbacks over indexes: a quicksort, so equal keys may
// change their order.
using TTeeSortCompare = TDelegate<Integer(Integer A, Integer B)>;
using TTeeSortSwap = TDelegate<void(Integer A, Integer B)>;
void TeeSort(Integer First, Integer Last, const TTeeSortCompare& Compare,
             const TTeeSortSwap& Swap);

// The colours new series take in turn.
extern std::vector<TColor> ColorPalette;
void SetDefaultColorPalette();
// A copy of Colors; fewer than two colours restore the default palette.
void SetDefaultColorPalette(const std::vector<TColor>& Colors);
// The palette entry at Index modulo its length.
TColor GetDefaultColor(Integer Index);

// Even-odd test of P against the closed polygon of Points[0..High]; left and
// upper edges count as inside. False for High < 0.
bool PointInPolygon(const TPoint& P, const TPoint* Points, Integer High);
// The corners of R turned by Angle degrees around its centre, in the order
// left-top, right-top, right-bottom, left-bottom.
void RectToFourPoints(const TRect& R, double Angle, TFourPoints& Points);
