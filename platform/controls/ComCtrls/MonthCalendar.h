#pragma once
// TMonthCalendar, its messages, hit-test codes and notification records.
//
// One month, painted through the canvas: a title with the previous/next
// buttons, the day names, six weeks (grey days of the neighbouring months),
// optional week numbers on the left and the today line at the bottom.
// DefaultHandler is the calendar's window procedure (MCM_ messages, keys,
// mouse, painting), so a subclass (a drop-down calendar) can take over any
// message. MCN_SELCHANGE / MCN_SELECT reach the control as CN_NOTIFY.
//
// Keys: arrows move the day (Up/Down a week), PgUp/PgDn the month,
// Home/End the first/last day of the month. A click on a day selects it (a
// grey day moves to its month), the arrows change the month, the today
// line selects today. One date is selected at a time (MultiSelect off).

#include "platform/controls/Controls.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/System.h"

#include <memory>

struct SYSTEMTIME {
    Word wYear = 0;
    Word wMonth = 0; // 1..12
    Word wDayOfWeek = 0; // 0 Sunday .. 6 Saturday
    Word wDay = 0;
    Word wHour = 0;
    Word wMinute = 0;
    Word wSecond = 0;
    Word wMilliseconds = 0;
};

// The header of a WM_NOTIFY / CN_NOTIFY record.
struct NMHDR {
    HWND hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;

struct NMDAYSTATE {
    NMHDR nmhdr;
    SYSTEMTIME stStart; // the first month asked for
    Integer cDayState = 0;
    DWORD* prgDayState = nullptr; // one bit per day (bit 0: day 1): bold
};

struct MCHITTESTINFO {
    UINT cbSize = sizeof(MCHITTESTINFO);
    POINT pt;       // client coordinates
    UINT uHit = 0;  // MCHT_*
    SYSTEMTIME st;  // the date under MCHT_CALENDARDATE*
};

inline constexpr DWORD MCS_DAYSTATE = 0x0001;
inline constexpr DWORD MCS_MULTISELECT = 0x0002;
inline constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
inline constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
inline constexpr DWORD MCS_NOTODAY = 0x0010;

inline constexpr Cardinal MCM_FIRST = 0x1000;
inline constexpr Cardinal MCM_GETCURSEL = MCM_FIRST + 1;
inline constexpr Cardinal MCM_SETCURSEL = MCM_FIRST + 2;
inline constexpr Cardinal MCM_GETMAXSELCOUNT = MCM_FIRST + 3;
inline constexpr Cardinal MCM_SETMAXSELCOUNT = MCM_FIRST + 4;
inline constexpr Cardinal MCM_GETMINREQRECT = MCM_FIRST + 9;
inline constexpr Cardinal MCM_SETTODAY = MCM_FIRST + 12;
inline constexpr Cardinal MCM_GETTODAY = MCM_FIRST + 13;
inline constexpr Cardinal MCM_HITTEST = MCM_FIRST + 14;
inline constexpr Cardinal MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
inline constexpr Cardinal MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
inline constexpr Cardinal MCM_GETRANGE = MCM_FIRST + 17;
inline constexpr Cardinal MCM_SETRANGE = MCM_FIRST + 18;

// MCM_GETRANGE / MCM_SETRANGE flags.
inline constexpr DWORD GDTR_MIN = 0x0001;
inline constexpr DWORD GDTR_MAX = 0x0002;

inline constexpr UINT MCN_FIRST = 0u - 746u;
inline constexpr UINT MCN_SELCHANGE = MCN_FIRST - 3; // -749
inline constexpr UINT MCN_GETDAYSTATE = MCN_FIRST - 1;
inline constexpr UINT MCN_SELECT = MCN_FIRST;        // -746

inline constexpr UINT MCHT_NOWHERE = 0x00000000;
inline constexpr UINT MCHT_TITLE = 0x00010000;
inline constexpr UINT MCHT_CALENDAR = 0x00020000;
inline constexpr UINT MCHT_TODAYLINK = 0x00030000;
inline constexpr UINT MCHT_NEXT = 0x01000000;
inline constexpr UINT MCHT_PREV = 0x02000000;
inline constexpr UINT MCHT_TITLEBK = MCHT_TITLE;
inline constexpr UINT MCHT_TITLEMONTH = MCHT_TITLE | 0x0001;
inline constexpr UINT MCHT_TITLEYEAR = MCHT_TITLE | 0x0002;
inline constexpr UINT MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x0003;
inline constexpr UINT MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x0003;
inline constexpr UINT MCHT_CALENDARBK = MCHT_CALENDAR;
inline constexpr UINT MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001;
inline constexpr UINT MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT;
inline constexpr UINT MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV;
inline constexpr UINT MCHT_CALENDARDAY = MCHT_CALENDAR | 0x0002;
inline constexpr UINT MCHT_CALENDARWEEKNUM = MCHT_CALENDAR | 0x0003;

STATION_ENUM(TCalDayOfWeek, dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday,
             dowSaturday, dowSunday, dowLocaleDefault)

// Month: 1..12; set bit d - 1 of MonthBoldInfo to show day d bold.
using TOnGetMonthInfoEvent =
    TDelegate<void(TObject* Sender, LongWord Month, LongWord& MonthBoldInfo)>;

SYSTEMTIME DateTimeToSystemTime(TDateTime Value);
TDateTime SystemTimeToDateTime(const SYSTEMTIME& Value);

class TMonthCalendar : public TWinControl {
    STATION_CLASS(TMonthCalendar, TWinControl)
    STATION_MESSAGES(TMonthCalendar)

public:
    explicit TMonthCalendar(TComponent* AOwner);
    ~TMonthCalendar() override;
    static void Publish(TPublisher<TMonthCalendar>& p);

    // The selected date (whole days). MinDate/MaxDate 0: no limit; a date
    // outside the limits is moved to the nearest one.
    TDateTime GetDate() const { return FDate; }
    void SetDate(TDateTime Value);
    TDateTime GetMinDate() const { return FMinDate; }
    void SetMinDate(TDateTime Value);
    TDateTime GetMaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime Value);
    TCalDayOfWeek GetFirstDayOfWeek() const { return FFirstDayOfWeek; }
    void SetFirstDayOfWeek(TCalDayOfWeek Value);
    bool GetWeekNumbers() const { return FWeekNumbers; }
    void SetWeekNumbers(bool Value);
    bool GetShowToday() const { return FShowToday; }
    void SetShowToday(bool Value);
    bool GetShowTodayCircle() const { return FShowTodayCircle; }
    void SetShowTodayCircle(bool Value);
    // Kept for the descriptions: one date is selected at a time.
    bool GetMultiSelect() const { return false; }
    void SetMultiSelect(bool) {}

    TOnGetMonthInfoEvent OnGetMonthInfo;

    void DefaultHandler(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    // Sets the date from the window's side; true when it was taken.
    virtual bool MsgSetDateTime(const SYSTEMTIME& Value);
    void CNNotify(TMessage& Message);
    void CMFontChanged(TMessage& Message);

private:
    struct TCalendarState;
    friend struct TCalendarWindow;
    DWORD CalendarStyle() const;

    std::unique_ptr<TCalendarState> FCalendar;
    TDateTime FDate = 0;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    TCalDayOfWeek FFirstDayOfWeek = dowLocaleDefault;
    bool FWeekNumbers = false;
    bool FShowToday = true;
    bool FShowTodayCircle = true;
};
