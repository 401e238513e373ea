#include "chart/TeeProcs/Routines.h"

#include "platform/graphics/Windows.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <cmath>

const double DateTimeStep[dtNone + 1] = {
    1.0 / 86400000000.0, 1.0 / 86400000.0, 1.0 / 86400.0, 5.0 / 86400.0,  10.0 / 86400.0,
    15.0 / 86400.0,      30.0 / 86400.0,   1.0 / 1440.0,  5.0 / 1440.0,   10.0 / 1440.0,
    15.0 / 1440.0,       30.0 / 1440.0,    1.0 / 24.0,    2.0 / 24.0,     0.25,
    0.5,                 1.0,              2.0,           3.0,            7.0,
    15.0,                30.0,             60.0,          90.0,           120.0,
    182.0,               365.0,            1.0};

std::vector<TColor> ColorPalette;

namespace {

// 1900-01-01: earlier dates are never rounded.
constexpr TDateTime TeeFirstRoundedDate = 2.0;
// 9999-12-31, the last day the calendar holds.
constexpr TDateTime TeeLastCalendarDate = 2958465.0;

bool InCalendar(TDateTime Value)
{
    return std::isfinite(Value) && Value > -693594.0 && Value < TeeLastCalendarDate + 1.0;
}

// Year, month and day of a date inside the calendar.
void SplitDate(TDateTime Value, Integer& Year, Integer& Month, Integer& Day)
{
    Word y = 0;
    Word m = 0;
    Word d = 0;
    DecodeDate(Value, y, m, d);
    Year = y;
    Month = m;
    Day = d;
}

void AddMonths(Integer& Year, Integer& Month, Integer Amount)
{
    Month += Amount;
    while (Month > 12) {
        Month -= 12;
        ++Year;
    }
    while (Month < 1) {
        Month += 12;
        --Year;
    }
}

Integer MonthsOfStep(TDateTimeStep Step)
{
    switch (Step) {
    case dtOneMonth: return 1;
    case dtTwoMonths: return 2;
    case dtThreeMonths: return 3;
    case dtFourMonths: return 4;
    case dtSixMonths: return 6;
    default: return 0;
    }
}

} // namespace

double NextDateTimeStep(double Value)
{
    for (Integer t = dtSixMonths; t >= dtOneMicroSecond; --t)
        if (Value >= DateTimeStep[t])
            return DateTimeStep[t + 1];
    return DateTimeStep[dtOneYear];
}

TDateTimeStep FindDateTimeStep(double Value)
{
    for (Integer t = dtOneYear; t >= dtOneMicroSecond; --t)
        if (std::fabs(DateTimeStep[t] - Value) < DateTimeStep[dtOneMicroSecond])
            return static_cast<TDateTimeStep>(t);
    return dtNone;
}

TDateTime TeeRoundDate(TDateTime Date, TDateTimeStep Step)
{
    if (!(Date > TeeFirstRoundedDate) || !InCalendar(Date))
        return Date;
    Integer year = 0;
    Integer month = 0;
    Integer day = 0;
    SplitDate(Date, year, month, day);
    if (Step == dtHalfMonth)
        day = day >= 15 ? 15 : 1;
    else if (Step >= dtOneMonth && Step <= dtSixMonths)
        day = 1;
    else if (Step == dtOneYear) {
        day = 1;
        month = 1;
    }
    return EncodeDate(year, month, day);
}

// Calendar steps, the time of day dropped:
// | step           | forward                           | backward                           |
// |----------------|-----------------------------------|------------------------------------|
// | half month     | day < 15: the 15th; else next 1st | day > 15: the 15th; 2..15: the 1st; |
// |                |                                   | the 1st: the 15th of the month before |
// | 1..6 months    | n months on, day 1                | n months back, day 1               |
// | one year       | the same day a year on (29 February becomes the 28th)                  |
// A date that leaves the calendar steps by the plain amount instead.
void TeeDateTimeIncrement(bool IsDateTime, bool Increment, TDateTime& Value, double AnIncrement,
                          TDateTimeStep Step)
{
    const auto plain = [&] { Value = Increment ? Value + AnIncrement : Value - AnIncrement; };
    if (!IsDateTime || Step < dtHalfMonth || Step == dtNone || !InCalendar(Value)) {
        plain();
        return;
    }
    Integer year = 0;
    Integer month = 0;
    Integer day = 0;
    SplitDate(Value, year, month, day);
    if (Step == dtHalfMonth) {
        if (Increment) {
            if (day < 15)
                day = 15;
            else {
                AddMonths(year, month, 1);
                day = 1;
            }
        } else if (day > 15)
            day = 15;
        else if (day > 1)
            day = 1;
        else {
            AddMonths(year, month, -1);
            day = 15;
        }
    } else if (Step == dtOneYear) {
        year += Increment ? 1 : -1;
        day = Min(day, static_cast<Integer>(DaysInAMonth(year, month)));
    } else {
        AddMonths(year, month, Increment ? MonthsOfStep(Step) : -MonthsOfStep(Step));
        day = 1;
    }
    TDateTime result = 0;
    if (TryEncodeDate(year, month, day, result))
        Value = result;
    else
        plain();
}

String DateTimeDefaultFormat(double Range)
{
    return Range > 1 ? FormatSettings().ShortDateFormat : FormatSettings().ShortTimeFormat;
}

Word DaysInMonth(Word Year, Word Month)
{
    return DaysInAMonth(Year, Month);
}

String TeeStr(Integer Value)
{
    return IntToStr(Value);
}

String ReplaceChar(const String& Text, Char Old, Char New)
{
    if (New == Old)
        return Text;
    String result;
    result.reserve(Text.size());
    for (Char c : Text)
        if (c != Old)
            result += c;
        else if (New != '\0')
            result += New;
    return result;
}

void TeeSort(Integer First, Integer Last, const TTeeSortCompare& Compare,
             const TTeeSortSwap& Swap)
{
    Integer i = First;
    Integer j = Last;
    Integer m = static_cast<Integer>(static_cast<UInt64>(static_cast<Int64>(First) + Last) >> 1);
    if (j <= i)
        return;
    do {
        while (Compare(i, m) < 0)
            ++i;
        while (Compare(m, j) < 0)
            --j;
        if (i < j) {
            Swap(i, j);
            if (i == m)
                m = j;
            else if (j == m)
                m = i;
        }
        if (i <= j) {
            ++i;
            --j;
        }
    } while (j > i);
    if (First < j)
        TeeSort(First, j, Compare, Swap);
    if (i < Last)
        TeeSort(i, Last, Compare, Swap);
}

void SetDefaultColorPalette()
{
    ColorPalette = {RGB(255, 0, 0),     RGB(0, 128, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),
                    RGB(255, 255, 255), RGB(128, 128, 128), RGB(255, 0, 255),   RGB(0, 128, 128),
                    RGB(0, 0, 128),     RGB(128, 0, 0),     RGB(0, 255, 0),     RGB(128, 128, 0),
                    RGB(128, 0, 128),   RGB(192, 192, 192), RGB(0, 255, 255),   RGB(0, 0, 0),
                    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164)};
}

void SetDefaultColorPalette(const std::vector<TColor>& Colors)
{
    if (Colors.size() < 2)
        SetDefaultColorPalette();
    else
        ColorPalette = Colors;
}

TColor GetDefaultColor(Integer Index)
{
    if (ColorPalette.empty())
        SetDefaultColorPalette();
    const auto size = static_cast<Integer>(ColorPalette.size());
    return ColorPalette[static_cast<std::size_t>(((Index % size) + size) % size)];
}

bool PointInPolygon(const TPoint& P, const TPoint* Points, Integer High)
{
    bool inside = false;
    for (Integer i = 0, j = High; i <= High; j = i++) {
        const TPoint& a = Points[i];
        const TPoint& b = Points[j];
        if (((P.Y >= a.Y && P.Y < b.Y) || (P.Y >= b.Y && P.Y < a.Y)) &&
            P.X < static_cast<double>(b.X - a.X) * (P.Y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

void RectToFourPoints(const TRect& R, double Angle, TFourPoints& Points)
{
    Integer cx = 0;
    Integer cy = 0;
    RectCenter(R, cx, cy);
    Extended s = 0;
    Extended c = 0;
    SinCos(static_cast<Extended>(Angle) * M_PIl / 180.0L, s, c);
    const auto turn = [&](Integer x, Integer y) {
        return TPoint{static_cast<Integer>(Round(x * c + y * s)) + cx,
                      static_cast<Integer>(Round(-x * s + y * c)) + cy};
    };
    const Integer l = R.Left - cx;
    const Integer r = R.Right - cx;
    const Integer t = R.Top - cy;
    const Integer b = R.Bottom - cy;
    Points = {turn(l, t), turn(r, t), turn(r, b), turn(l, b)};
}

namespace {

struct TTeeProcsUnit {
    TTeeProcsUnit() { SetDefaultColorPalette(); }
};
const TTeeProcsUnit TeeProcsUnit;

} // namespace
