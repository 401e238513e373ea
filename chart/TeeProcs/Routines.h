#pragma once
// Small routines of the panel unit shared by the whole chart library: the
// date-time step table and its searches, calendar rounding and stepping of
// dates, the generic quicksort over callbacks, the default colour palette,
// polygon hit tests and text helpers.

#include "chart/TeCanvas/Geometry.h"
#include "platform/classes/Events.h"
#include "platform/controls/ControlTypes.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

#include <vector>

class TBitmap;
class TCanvas;
class TComponent;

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

// Sorting through two callbacks over indexes, stable: items of equal keys
// keep their order. Every comparison comes before the first swap, so Compare
// reads the items where they stood before the sort; the swaps then move each
// item once at most (fewer than Last - First + 1 of them).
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

// ---- Hit tests -------------------------------------------------------------------------------
// P is an end point or lies within Tolerance + 1 pixels of the segment.
bool PointInLine(const TPoint& P, Integer px, Integer py, Integer qx, Integer qy,
                 Integer Tolerance = 0);
bool PointInLineTolerance(const TPoint& P, Integer px, Integer py, Integer qx, Integer qy,
                          Integer Tolerance);
bool PointInLine(const TPoint& P, const TPoint& FromPoint, const TPoint& ToPoint,
                 Integer Tolerance = 0);
// Inside the triangle (x0, y0), ((x0 + x1) div 2, y1), (x1, y0).
bool PointInTriangle(const TPoint& P, Integer X0, Integer X1, Integer Y0, Integer Y1);
bool PointInTriangle(const TPoint& P, const TPoint& A, const TPoint& B, const TPoint& C);
// Inside the triangle (x0, y0), (x1, (y0 + y1) div 2), (x0, y1).
bool PointInHorizTriangle(const TPoint& P, Integer Y0, Integer Y1, Integer X0, Integer X1);
// Inside or on the ellipse inscribed in the rectangle; never for a flat one.
bool PointInEllipse(const TPoint& P, Integer Left, Integer Top, Integer Right, Integer Bottom);
bool PointInEllipse(const TPoint& P, const TRect& Rect);
// True when segment 1-2 crosses segment 3-4; X, Y get the crossing of the
// two lines (a vertical segment included).
bool CrossingLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                   double Y4, double& X, double& Y);

// ---- Names, fields and formats ------------------------------------------------------------
// Prefix and the smallest number from 1 that names no component of Owner.
String TeeGetUniqueName(TComponent* Owner, const String& Prefix);
// The separator of the field routines; ";" from start-up.
extern String TeeFieldsSeparator;
// 0 for an empty text, else one more than the separators in it.
Integer TeeNumFields(const String& Text);
Integer TeeNumFields(const String& Text, const String& Separator);
// The Index-th field (from 1); the last one when there are fewer.
String TeeExtractField(const String& Text, Integer Index);
String TeeExtractField(const String& Text, Integer Index, const String& Separator);
// "," and "." of a number format to the locale's separators and back.
String StandardToLocalFormat(const String& Format);
String LocalToStandardFormat(const String& Format);

// ---- Resources ------------------------------------------------------------------------------
// Loads the bitmap resource Name, else SecondName; leaves Bitmap as it was
// when neither loads.
void TeeLoadBitmap(TBitmap* Bitmap, const String& Name, const String& SecondName);
// The editor image of a class: named after the class, else its parent.
void TeeGetBitmapEditor(TObject* Object, TBitmap* Bitmap);
// The hand cursor, from the resource "TEE_CURSOR_HAND".
inline constexpr TCursor crTeeHand = 2020;
// A 13 x 13 check box (or radio button) at X, Y, ticked when Checked.
void TeeDrawCheckBox(Integer X, Integer Y, TCanvas* Canvas, bool Checked, TColor BackColor,
                     bool IsCheckBox = true);

// The unit's start-up (palette, hand cursor, field separator) and shutdown;
// each runs once, start-up after shutdown starts the unit again.
// The cursor is registered by the first panel made (the resource tables
// may not stand yet during static start-up).
void TeeProcsStartup();
void TeeProcsShutdown();
void TeeProcsLoadHandCursor();

// Even-odd test of P against the closed polygon of Points[0..High]; left and
// upper edges count as inside. False for High < 0.
bool PointInPolygon(const TPoint& P, const TPoint* Points, Integer High);
// The corners of R turned by Angle degrees around its centre, in the order
// left-top, right-top, right-bottom, left-bottom.
void RectToFourPoints(const TRect& R, double Angle, TFourPoints& Points);
