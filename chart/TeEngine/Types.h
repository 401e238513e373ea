#pragma once
// What the whole engine shares: its exceptions, constants and enumerations,
// the user message box, and the text-line helpers of labels.

#include "platform/classes/Published.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TChartSeries;
class TChartAxis;
class TCustomAxisPanel;

STATION_DECLARE_EXCEPTION(AxisException, Exception);
STATION_DECLARE_EXCEPTION(ChartException, Exception);

// Growth step of the value arrays (entries).
extern Integer TeeDefaultCapacity;
// The smallest increment of a value axis and the smallest range SetMinMax keeps.
extern double MinAxisIncrement; // 1e-12
extern double MinAxisRange;     // 1e-10
// Pixels beyond which the checked conversions clamp (67,108,863 on the NT
// family, 32,767 elsewhere); set by the engine's start-up.
extern Integer AxisPixelLimit;
// Line break inside label and title texts; column break of legend texts.
inline constexpr Char TeeLineSeparator = '\r';
inline constexpr Char TeeColumnSeparator = '\x06';
// Pixels around an axis line that still count as a click on it.
inline constexpr Integer TeeAxisClickGap = 3;

STATION_ENUM(TChartListOrder, loNone, loAscending, loDescending)
STATION_ENUM(TChartSeriesEvent, seAdd, seRemove, seChangeTitle, seChangeColor, seSwap,
             seChangeActive, seDataChanged)
STATION_ENUM(TValueEvent, veClear, veAdd, veDelete, veRefresh, veModify)
STATION_ENUM(TSeriesRecalcOption, rOnDelete, rOnModify, rOnInsert, rOnClear)
using TSeriesRecalcOptions = TSet<TSeriesRecalcOption, 8>;
STATION_ENUM(TChartToolEvent, cteAfterDraw, cteBeforeDrawSeries, cteBeforeDraw,
             cteBeforeDrawAxes, cteAfterDrawSeries, cteMouseLeave)

// Shows Text in a task-modal error box with an empty caption.
void ShowMessageUser(const String& Text);
// The lines of Text: one per TeeLineSeparator, plus one for text after the last.
Integer TeeNumTextLines(const String& Text);
// The engine's internal checks: the platform's assertion failure, naming the unit.
[[noreturn]] void TeeEngineAssertion(const String& Message, Integer Line);
