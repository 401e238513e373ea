#pragma once
// The locale settings that every conversion and formatting routine reads.
// Code may change them for the length of a call (switch the decimal
// separator, say) and put them back; the defaults are fixed, not taken from
// the machine, so that files and tests read the same everywhere.

#include "platform/rtl/System.h"

#include <array>

struct TFormatSettings {
    String CurrencyString = "\xEF\xBF\xA5";          // full-width yen sign
    Byte CurrencyFormat = 0;                          // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    Byte NegCurrFormat = 2;                           // 2 "$-1", as the design's locale
    Byte CurrencyDecimals = 2;
    Char ThousandSeparator = ',';
    Char DecimalSeparator = '.';
    Char DateSeparator = '-';
    Char TimeSeparator = ':';
    Char ListSeparator = ',';
    String ShortDateFormat = "yyyy-m-d";
    String LongDateFormat = "yyyy'\xE5\xB9\xB4'm'\xE6\x9C\x88'd'\xE6\x97\xA5'";   // yyyy'年'm'月'd'日'
    String ShortTimeFormat = "hh:nn";
    String LongTimeFormat = "hh:nn:ss";
    String TimeAMString = "AM";
    String TimePMString = "PM";
    std::array<String, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<String, 12> LongMonthNames{"January", "February", "March", "April",
                                          "May", "June", "July", "August",
                                          "September", "October", "November", "December"};
    std::array<String, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<String, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    Word TwoDigitYearCenturyWindow = 50;              // years within 50 of now
};

// The one set of settings the routines read by default.
TFormatSettings& FormatSettings();

// Restores the settings on scope exit, for code that switches a separator
// for the length of a call.
class TFormatSettingsGuard {
public:
    TFormatSettingsGuard() : FSaved(FormatSettings()) {}
    ~TFormatSettingsGuard() { FormatSettings() = FSaved; }
    TFormatSettingsGuard(const TFormatSettingsGuard&) = delete;
    TFormatSettingsGuard& operator=(const TFormatSettingsGuard&) = delete;

private:
    TFormatSettings FSaved;
};
