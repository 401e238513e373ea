/*
 * Supplies the free helper functions a chart relies on: stepping and rounding dates, picking
 * palette colours, sorting through callbacks, hit-testing points against shapes, splitting text
 * into fields, swapping number separators and loading bitmaps. Most work on their arguments alone,
 * but the colour functions share ColorPalette and the field functions share TeeFieldsSeparator. A
 * static object at the end fills both during program start and clears them at program end. The
 * hand cursor can be loaded only between those two moments, and its table entry is taken out again
 * before the program ends.
 */
#include "chart/TeeProcs/Routines.h"

#include "platform/classes/Component.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ListSort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

// Lengths in days, indexed by TDateTimeStep. The entries must keep ascending up to dtOneYear,
// because NextDateTimeStep scans down for the first one that fits. The slot of dtNone also holds
// 1.0, the length of a day, so searches have to leave it out.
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
    // The lower bound is open because dates before day 0 still count their time of day forward:
    // -693593.75 is 18:00 on day -693593, the first of the calendar. The upper bound lets in the
    // whole of the last day.
    return std::isfinite(Value) && Value > -693594.0 && Value < TeeLastCalendarDate + 1.0;
}

// Year, month and day of a date inside the calendar.
void SplitDate(TDateTime Value, Integer& Year, Integer& Month, Integer& Day)
{
    // DecodeDate fills unsigned Words; the callers get signed Integers, so month arithmetic can
    // pass below 1 without wrapping.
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
    // Carries whole years: month 11 plus 3 is 14, which becomes month 2 a year later, and month 1
    // minus 1 is 0, which becomes month 12 a year earlier. The year is not checked here;
    // TeeDateTimeIncrement does that when it encodes the date.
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
    // Starts at dtSixMonths, so t + 1 reaches dtOneYear at most and never dtNone. For 0.3 the
    // first entry not above it is 0.25, and the result is 0.5. A value that fits no entry gets the
    // year.
    for (Integer t = dtSixMonths; t >= dtOneMicroSecond; --t)
        if (Value >= DateTimeStep[t])
            return DateTimeStep[t + 1];
    return DateTimeStep[dtOneYear];
}

TDateTimeStep FindDateTimeStep(double Value)
{
    // Matches within less than a microsecond, as steps that were computed are rarely bit-equal to
    // the table. The scan leaves out dtNone, so 1.0 is found as a day.
    for (Integer t = dtOneYear; t >= dtOneMicroSecond; --t)
        if (std::fabs(DateTimeStep[t] - Value) < DateTimeStep[dtOneMicroSecond])
            return static_cast<TDateTimeStep>(t);
    return dtNone;
}

TDateTime TeeRoundDate(TDateTime Date, TDateTimeStep Step)
{
    // Written as a negated comparison so that NaN is returned unchanged too.
    if (!(Date > TeeFirstRoundedDate) || !InCalendar(Date))
        return Date;
    Integer year = 0;
    Integer month = 0;
    Integer day = 0;
    SplitDate(Date, year, month, day);
    // Every step that gets this far loses the time of day, since only year, month and day are
    // encoded again. For a half month the 20th becomes the 15th and the 14th becomes the 1st;
    // steps shorter than that keep their day.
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
    // Only this path uses AnIncrement; the calendar steps below take their length from Step alone.
    const auto plain = [&] { Value = Increment ? Value + AnIncrement : Value - AnIncrement; };
    // dtNone needs its own test because it lies above dtHalfMonth in the order of steps.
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
        // Cuts the day to the length of the month in the new year, so 29 February 2024 plus a year
        // is 28 February 2025.
        day = Min(day, static_cast<Integer>(DaysInAMonth(year, month)));
    } else {
        AddMonths(year, month, Increment ? MonthsOfStep(Step) : -MonthsOfStep(Step));
        // Day 1 exists in every month, so no cut is needed: 31 January plus one month is 1
        // February.
        day = 1;
    }
    TDateTime result = 0;
    // Fails when the step has left the calendar, such as a year past 9999. Value still holds the
    // old date then, so the plain step starts from it.
    if (TryEncodeDate(year, month, day, result))
        Value = result;
    else
        plain();
}

String DateTimeDefaultFormat(double Range)
{
    // The range is in days: exactly one day still shows times, anything longer shows dates.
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
    // A New of '\0' deletes instead of replacing: "1,234" with ',' and '\0' gives "1234". Equal
    // characters return early, so a call with '\0' for both deletes nothing.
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
    // Both bounds are inclusive, and fewer than two items need no sort.
    if (Last <= First)
        return;
    // The caller's items are reached only through Compare and Swap, so the sort works on places
    // from 0 and adds First in each call. The order is worked out first and then carried out by
    // swaps.
    const Integer count = Last - First + 1;
    StableSortIndices(
        count, [&](Integer A, Integer B) { return Compare(First + A, First + B); },
        [&](const std::vector<Integer>& Order) {
            // Order[i]: the item (by its place before the sort) that goes to
            // place i. Where[k]: the place item k holds now; At[p]: the item
            // at place p now.
            std::vector<Integer> where(static_cast<std::size_t>(count));
            std::iota(where.begin(), where.end(), 0);
            std::vector<Integer> at = where;
            for (Integer i = 0; i < count; ++i) {
                const Integer item = Order[static_cast<std::size_t>(i)];
                const Integer from = where[static_cast<std::size_t>(item)];
                if (from == i)
                    continue;
                // Each swap puts one item in its final place, so there are at most count - 1 of
                // them. For c, a, b the order is 1, 2, 0: swapping places 0 and 1 gives a, c, b,
                // swapping 1 and 2 gives a, b, c, and the last item is already home.
                Swap(First + i, First + from);
                // Must be read before at[i] is overwritten below; both tables have to mirror the
                // swap, or later steps would look for items in places they have left.
                const Integer displaced = at[static_cast<std::size_t>(i)];
                at[static_cast<std::size_t>(from)] = displaced;
                where[static_cast<std::size_t>(displaced)] = from;
                at[static_cast<std::size_t>(i)] = item;
                where[static_cast<std::size_t>(item)] = i;
            }
        });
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
    // A list of fewer than two colours brings back the standard palette instead of being stored.
    if (Colors.size() < 2)
        SetDefaultColorPalette();
    else
        ColorPalette = Colors;
}

TColor GetDefaultColor(Integer Index)
{
    // Refills a palette that is empty, as it is after TeeProcsShutdown, and so keeps the modulo
    // below from dividing by zero.
    if (ColorPalette.empty())
        SetDefaultColorPalette();
    const auto size = static_cast<Integer>(ColorPalette.size());
    // Wraps in both directions, since % keeps the sign of its left side: with 20 colours, index 20
    // gives colour 0 and -1 gives -1 + 20 = 19.
    return ColorPalette[static_cast<std::size_t>(((Index % size) + size) % size)];
}

bool PointInPolygon(const TPoint& P, const TPoint* Points, Integer High)
{
    // Counts the edges that a ray from P to the right crosses; an odd count means inside. High is
    // the last index, not the number of points, and j starts there to close the polygon.
    bool inside = false;
    for (Integer i = 0, j = High; i <= High; j = i++) {
        const TPoint& a = Points[i];
        const TPoint& b = Points[j];
        // Each edge owns its upper end but not its lower one, so a corner shared by two edges is
        // not counted twice, and horizontal edges drop out before the division by b.Y - a.Y. In a
        // square from 0 to 10, the point (0, 5) is inside and (10, 5) is outside.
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
    // Turns an offset from the centre; as Y grows downwards, a positive angle turns
    // counter-clockwise on the screen. With the centre at (20, 10) and 90 degrees, the offset
    // (-20, -10) becomes (-10, 20), which is the point (10, 30).
    const auto turn = [&](Integer x, Integer y) {
        return TPoint{static_cast<Integer>(Round(x * c + y * s)) + cx,
                      static_cast<Integer>(Round(-x * s + y * c)) + cy};
    };
    const Integer l = R.Left - cx;
    const Integer r = R.Right - cx;
    const Integer t = R.Top - cy;
    const Integer b = R.Bottom - cy;
    // The corners keep their order around the rectangle: top left, top right, bottom right and
    // bottom left before the turn.
    Points = {turn(l, t), turn(r, t), turn(r, b), turn(l, b)};
}

// ---- Hit tests --------------------------------------------------------------------------------

namespace {

double SquaredDistance(double X0, double Y0, double X1, double Y1)
{
    return (X1 - X0) * (X1 - X0) + (Y1 - Y0) * (Y1 - Y0);
}

} // namespace

// Squared in double: a long segment of 32-bit ends overflows no integer.
bool PointInLineTolerance(const TPoint& P, Integer px, Integer py, Integer qx, Integer qy,
                          Integer Tolerance)
{
    // The two ends are hits whatever the tolerance, even a negative one.
    if ((P.X == px && P.Y == py) || (P.X == qx && P.Y == qy))
        return true;
    const double dx = static_cast<double>(qx) - px;
    const double dy = static_cast<double>(qy) - py;
    const double length2 = dx * dx + dy * dy;
    // The nearest point starts as the first end, which stays right for a segment of no length and
    // for t below 0.
    double nearX = px;
    double nearY = py;
    if (length2 != 0) {
        // The place of P's projection along the segment, 0 at the first end and 1 at the second.
        // For (0, 0) to (10, 0) and P at (5, 2), t is 0.5 and the nearest point is (5, 0).
        const double t = ((static_cast<double>(P.X) - px) * dx + (static_cast<double>(P.Y) - py) * dy) /
                         length2;
        if (t > 1) {
            nearX = qx;
            nearY = qy;
        } else if (t >= 0) {
            nearX = px + t * dx;
            nearY = py + t * dy;
        }
    }
    // One pixel is added, so tolerance 0 accepts a distance of 1. The point 2 away in the example
    // above needs a tolerance of 1. A negative reach is refused before squaring would turn it
    // positive.
    const double reach = static_cast<double>(Tolerance) + 1;
    return reach >= 0 && SquaredDistance(P.X, P.Y, nearX, nearY) <= reach * reach;
}

bool PointInLine(const TPoint& P, Integer px, Integer py, Integer qx, Integer qy, Integer Tolerance)
{
    return PointInLineTolerance(P, px, py, qx, qy, Tolerance);
}

bool PointInLine(const TPoint& P, const TPoint& FromPoint, const TPoint& ToPoint, Integer Tolerance)
{
    return PointInLineTolerance(P, FromPoint.X, FromPoint.Y, ToPoint.X, ToPoint.Y, Tolerance);
}

bool PointInTriangle(const TPoint& P, const TPoint& A, const TPoint& B, const TPoint& C)
{
    const TPoint points[] = {A, B, C};
    return PointInPolygon(P, points, 2);
}

bool PointInTriangle(const TPoint& P, Integer X0, Integer X1, Integer Y0, Integer Y1)
{
    // The base lies on Y0 from X0 to X1, and the tip is at Y1 halfway between them.
    return PointInTriangle(P, TPoint{X0, Y0}, TPoint{(X0 + X1) / 2, Y1}, TPoint{X1, Y0});
}

bool PointInHorizTriangle(const TPoint& P, Integer Y0, Integer Y1, Integer X0, Integer X1)
{
    // The same shape on its side: the base stands on X0 and the tip is at X1.
    return PointInTriangle(P, TPoint{X0, Y0}, TPoint{X1, (Y0 + Y1) / 2}, TPoint{X0, Y1});
}

bool PointInEllipse(const TPoint& P, Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    // Summed in 64 bits, as two large 32-bit coordinates could overflow.
    const double cx = (static_cast<Int64>(Left) + Right) / 2;
    const double cy = (static_cast<Int64>(Top) + Bottom) / 2;
    const double a2 = (cx - Left) * (cx - Left);
    const double b2 = (cy - Top) * (cy - Top);
    // An ellipse without width or height would divide by zero below, so it contains no point.
    if (a2 == 0 || b2 == 0)
        return false;
    return (P.X - cx) * (P.X - cx) / a2 + (P.Y - cy) * (P.Y - cy) / b2 <= 1;
}

bool PointInEllipse(const TPoint& P, const TRect& Rect)
{
    return PointInEllipse(P, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

// The slopes divide by the run of each segment: a vertical one takes its
// own X and the other line's height there instead.
bool CrossingLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                   double Y4, double& X, double& Y)
{
    const bool vertical1 = X2 == X1;
    const bool vertical2 = X4 == X3;
    const double m1 = vertical1 ? 0 : (Y2 - Y1) / (X2 - X1);
    const double m2 = vertical2 ? 0 : (Y4 - Y3) / (X4 - X3);
    const double b1 = Y1 - m1 * X1;
    const double b2 = Y3 - m2 * X3;
    if (vertical1 && vertical2) {
        X = X2;
        Y = Y2;
    } else if (vertical1) {
        X = X1;
        Y = m2 * X + b2;
    } else if (vertical2) {
        X = X3;
        Y = m1 * X + b1;
    } else {
        // Nearly parallel lines have no usable crossing and would divide by almost zero, so X2 is
        // taken with the first line's height there. For (0, 0)-(4, 4) and (0, 4)-(4, 0) the slopes
        // are 1 and -1, and X = (0 - 4) / (-1 - 1) = 2.
        X = std::fabs(m2 - m1) <= 1e-15 ? X2 : (b1 - b2) / (m2 - m1);
        Y = m1 * X + b1;
    }
    const double c1 = X1 * Y2 - X2 * Y1;
    const double c2 = X3 * Y4 - X4 * Y3;
    const auto side1 = [&](double x, double y) { return (Y2 - Y1) * x - (X2 - X1) * y - c1 > 0; };
    const auto side2 = [&](double x, double y) { return (Y4 - Y3) * x - (X4 - X3) * y - c2 > 0; };
    // The segments cross when each has its ends on different sides of the other's line. X and Y
    // are set even when this is false, and then give the crossing of the extended lines or a
    // substitute point.
    return side1(X3, Y3) != side1(X4, Y4) && side2(X1, Y1) != side2(X2, Y2);
}

// ---- Names, fields and formats ------------------------------------------------------------

String TeeFieldsSeparator;

String TeeGetUniqueName(TComponent* Owner, const String& Prefix)
{
    if (!Owner)
        return Prefix + "1";
    // Takes the lowest free number, so a gap left by a removed component is used again.
    for (Integer n = 1;; ++n) {
        const String name = Prefix + IntToStr(n);
        if (!Owner->FindComponent(name))
            return name;
    }
}

namespace {

// Runs Body with TeeFieldsSeparator set to Separator, restoring it after.
template <typename F> auto WithFieldsSeparator(const String& Separator, F Body)
{
    // The destructor puts the old separator back after Body has produced its result, and also when
    // it throws. Until then the change is visible to everything that reads the global.
    struct TRestore {
        String Saved;
        ~TRestore() { TeeFieldsSeparator = Saved; }
    } restore{TeeFieldsSeparator};
    TeeFieldsSeparator = Separator;
    return Body();
}

} // namespace

Integer TeeNumFields(const String& Text)
{
    // Empty text has no fields, but an empty field inside a text counts: "a;;b" has three and "a;"
    // has two.
    if (Text.empty())
        return 0;
    Integer result = 1;
    if (TeeFieldsSeparator.empty())
        return result;
    String rest = Text;
    for (Integer at = AnsiPos(TeeFieldsSeparator, rest); at > 0;
         at = AnsiPos(TeeFieldsSeparator, rest)) {
        ++result;
        // AnsiPos counts from 1, so at - 1 characters precede the separator; they and the
        // separator are cut off.
        rest.erase(0, static_cast<std::size_t>(at - 1) + TeeFieldsSeparator.size());
    }
    return result;
}

Integer TeeNumFields(const String& Text, const String& Separator)
{
    return WithFieldsSeparator(Separator, [&] { return TeeNumFields(Text); });
}

String TeeExtractField(const String& Text, Integer Index)
{
    if (Text.empty() || Index < 1)
        return String();
    // Drops fields from the front until the wanted one leads. For "a;b;c" and index 2, "a;" is cut
    // and "b" is returned. An index past the end returns the last field, and without a separator
    // the whole text is the only field.
    String rest = Text;
    for (Integer field = 1;; ++field) {
        const Integer at = TeeFieldsSeparator.empty() ? 0 : AnsiPos(TeeFieldsSeparator, rest);
        if (at == 0)
            return rest; // the last field
        if (field == Index)
            return rest.substr(0, static_cast<std::size_t>(at - 1));
        rest.erase(0, static_cast<std::size_t>(at - 1) + TeeFieldsSeparator.size());
    }
}

String TeeExtractField(const String& Text, Integer Index, const String& Separator)
{
    return WithFieldsSeparator(Separator, [&] { return TeeExtractField(Text, Index); });
}

namespace {

// Both characters swapped in one pass, so a thousands separator that is the
// other's decimal one is not turned twice.
String SwapSeparators(const String& Format, Char FromThousands, Char FromDecimal, Char ToThousands,
                      Char ToDecimal)
{
    // If both characters of a pair are the same, the two roles can't be told apart, so the text
    // stays as it is.
    if (FromThousands == FromDecimal || ToThousands == ToDecimal)
        return Format;
    String result = Format;
    for (Char& c : result)
        if (c == FromThousands)
            c = ToThousands;
        else if (c == FromDecimal)
            c = ToDecimal;
    return result;
}

} // namespace

String StandardToLocalFormat(const String& Format)
{
    const TFormatSettings& f = FormatSettings();
    // With '.' for thousands and ',' for decimals, "#,##0.00" becomes "#.##0,00";
    // LocalToStandardFormat turns it back.
    return SwapSeparators(Format, ',', '.', f.ThousandSeparator, f.DecimalSeparator);
}

String LocalToStandardFormat(const String& Format)
{
    const TFormatSettings& f = FormatSettings();
    return SwapSeparators(Format, f.ThousandSeparator, f.DecimalSeparator, ',', '.');
}

// ---- Resources ------------------------------------------------------------------------------

// The resources form one table in which a later entry of a name hides an
// earlier one: that is the module order here.
void TeeLoadBitmap(TBitmap* Bitmap, const String& Name, const String& SecondName)
{
    // SecondName is tried when Name is empty, has no bitmap resource or fails to load. If neither
    // loads, the function returns without an error.
    for (const String& full : {Name, SecondName}) {
        const String name = full.substr(0, 255);
        if (name.empty() || !FindResourceEntry(name, "BITMAP"))
            continue;
        try {
            Bitmap->LoadFromResourceName(nullptr, name);
            return;
        } catch (const Exception&) {
            // a broken resource: try the next name
        }
    }
}

void TeeGetBitmapEditor(TObject* Object, TBitmap* Bitmap)
{
    const TClass cls = ClassTypeOf(Object);
    if (!cls)
        return;
    // Only the direct parent serves as a fallback; classes further up are not tried.
    const TClass parent = cls->ClassParent();
    TeeLoadBitmap(Bitmap, cls->ClassName(), parent ? parent->ClassName() : String());
}

void TeeDrawCheckBox(Integer X, Integer Y, TCanvas* Canvas, bool Checked, TColor, bool IsCheckBox)
{
    // The box is always 13 by 13 pixels from X, Y. The unnamed colour argument has no effect, as
    // the system draws the control.
    RECT r{X, Y, X + 13, Y + 13};
    UINT state = IsCheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (Checked)
        state |= DFCS_CHECKED;
    DrawFrameControl(Canvas->GetHandle(), &r, DFC_BUTTON, state);
}

// ---- Start-up ---------------------------------------------------------------------------------

namespace {

bool TeeProcsStarted = false;
bool TeeHandCursorLoaded = false;

} // namespace

void TeeProcsLoadHandCursor()
{
    if (TeeHandCursorLoaded || !TeeProcsStarted)
        return;
    // A failed load leaves the flag unset, so a later call tries again.
    HCURSOR hand = LoadCursor(nullptr, "TEE_CURSOR_HAND");
    if (!hand)
        return;
    TeeHandCursorLoaded = true;
    SetCursorTableEntry(crTeeHand, hand);
    // Registered after the cursor table stands, so it runs before the
    // table goes at program end.
    static bool exitHook = false;
    // The flag outlives a shutdown and restart, so the hook is registered once per run however
    // often the cursor is loaded.
    if (!exitHook) {
        exitHook = true;
        std::atexit([] {
            if (TeeHandCursorLoaded)
                SetCursorTableEntry(crTeeHand, nullptr);
            TeeHandCursorLoaded = false;
        });
    }
}

void TeeProcsStartup()
{
    // Repeated calls do nothing, so a palette or separator changed since the first one is kept.
    if (TeeProcsStarted)
        return;
    TeeProcsStarted = true;
    SetDefaultColorPalette();
    TeeFieldsSeparator = ";";
}

void TeeProcsShutdown()
{
    if (!TeeProcsStarted)
        return;
    // Cleared first, so the hand cursor can't be loaded again until the next start. The cursor
    // entry is taken out here too, for a shutdown called before the program ends.
    TeeProcsStarted = false;
    ColorPalette.clear();
    if (TeeHandCursorLoaded)
        SetCursorTableEntry(crTeeHand, nullptr);
    TeeHandCursorLoaded = false;
    TeeFieldsSeparator.clear();
}

namespace {

struct TTeeProcsUnit {
    TTeeProcsUnit() { TeeProcsStartup(); }
    // The cursor has gone by now (see TeeProcsLoadHandCursor).
    ~TTeeProcsUnit() { TeeProcsShutdown(); }
};
// Stands below the globals it fills: objects of one source file are constructed in order and
// destroyed in reverse, so the palette and separator exist both when the constructor fills them
// and when the destructor clears them.
const TTeeProcsUnit TeeProcsUnit;

} // namespace
