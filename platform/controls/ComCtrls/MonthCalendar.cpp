/*
 * Draws a one-month calendar and turns clicks, keys and MCM_ messages into changes of a single
 * selected day. DefaultHandler builds a short-lived TCalendarWindow around the control for each
 * message; what it does not handle goes on to TWinControl. Painting, hit testing and sizing take
 * their rectangles from the same helpers, so what is drawn and what is clicked agree. User input
 * goes through UserSetDate, which notifies, while programs reach SetDate, which limits the day to
 * MinDate and MaxDate and stays silent. Font measurements are cached in TCalendarState until the
 * font changes.
 */
#include "platform/controls/ComCtrls/MonthCalendar.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>

// Layout, top to bottom (all sizes from the font's height H and the width
// W of "00"):
//   title      H + 8 high: prev button, "Month Year", next button
//   day names  H + 4 high, a line under them
//   six weeks  H + 2 high each, cells W + 8 wide (week numbers: one more
//              column on the left)
//   today line H + 4 high (ShowToday)
// with a margin of 4 pixels around.

STATION_MESSAGE_MAP_BEGIN(TMonthCalendar)
STATION_MESSAGE(CN_NOTIFY, CNNotify)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE_MAP_END

struct TMonthCalendar::TCalendarState {
    Integer FontHeight = 0; // 0: measure
    // Valid only while FontHeight is not 0, as Measure fills both together.
    Integer DigitsWidth = 0;
};

SYSTEMTIME DateTimeToSystemTime(TDateTime Value)
{
    SYSTEMTIME st;
    Word hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDateTime(Value, st.wYear, st.wMonth, st.wDay, hour, minute, second, ms);
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = ms;
    // DayOfWeek counts from 1 for Sunday, wDayOfWeek from 0.
    st.wDayOfWeek = static_cast<Word>(DayOfWeek(Value) - 1);
    return st;
}

// Gives 0 for a date that does not exist, such as 30 February, which MCM_SETCURSEL takes as a
// refusal. The time becomes a fraction of a day: 06:00 is 21600000 ms of 86400000, so 0.25 is
// added. wDayOfWeek is ignored.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& Value)
{
    TDateTime date = 0;
    if (!TryEncodeDate(Value.wYear, Value.wMonth, Value.wDay, date))
        return 0;
    return date + (Value.wHour * 3600000.0 + Value.wMinute * 60000.0 + Value.wSecond * 1000.0 +
                   Value.wMilliseconds) /
                      86400000.0;
}

namespace {

// Drops the time of day. Days kept as whole numbers can be compared with ==, as SetDate and
// PaintOn do.
TDateTime CalendarDay(TDateTime Value)
{
    return std::floor(Value);
}

// ISO 8601 week number of a date.
Integer CalendarWeekNumber(TDateTime Day)
{
    // A week belongs to the year its Thursday falls in, so the count is made from that Thursday.
    // Friday 1 January 2021: DayOfWeek is 6, mondayBased 4, the Thursday is 31 December 2020, 365
    // days after 1 January, and 365 / 7 + 1 gives week 53.
    const Integer mondayBased = (DayOfWeek(Day) + 5) % 7; // Monday 0
    const TDateTime thursday = Day - mondayBased + 3;
    Word year = 0, month = 0, day = 0;
    DecodeDate(thursday, year, month, day);
    return static_cast<Integer>((thursday - EncodeDate(year, 1, 1)) / 7) + 1;
}

// Adds months, keeping the day inside the new month.
TDateTime CalendarAddMonths(TDateTime Value, Integer Months)
{
    Word year = 0, month = 0, day = 0;
    DecodeDate(Value, year, month, day);
    // Months are counted from zero on one scale, so a step across a year end needs no special
    // case. 31 January 2024 plus 1 is 2024 * 12 + 0 + 1 = 24289, which divides back into year 2024
    // and month 2, and the day drops from 31 to 29.
    Integer total = year * 12 + (month - 1) + Months;
    // Stops at January of year 1 and December of 9999, so that EncodeDate gets a year it can
    // encode.
    total = std::clamp(total, 1 * 12, 9999 * 12 + 11);
    const Integer y = total / 12;
    const Integer m = total % 12 + 1;
    const Integer d = std::min<Integer>(day, DaysInAMonth(y, m));
    return EncodeDate(y, m, d);
}

} // namespace

// The calendar's working code, kept apart from the control. It holds only references, so one can
// be made for a single call; whatever must last between calls belongs in the control or in
// TCalendarState.
struct TCalendarWindow {
    using TState = TMonthCalendar::TCalendarState;
    TMonthCalendar& E;
    TState& S;

    // Fills the cached text sizes on first use. A memory DC is enough, so the layout can be
    // computed before the control has a window, as the constructor does.
    void Measure()
    {
        if (S.FontHeight)
            return;
        HDC dc = CreateCompatibleDC(nullptr);
        {
            TCanvas canvas;
            canvas.SetHandle(dc);
            canvas.GetFont()->Assign(E.GetFont());
            // At least 1, since a height of 0 would read as not yet measured.
            S.FontHeight = std::max(1, canvas.TextHeight("Wg"));
            S.DigitsWidth = std::max(1, canvas.TextWidth("00"));
            // The canvas lets go of the DC before DeleteDC destroys it.
            canvas.SetHandle(nullptr);
        }
        DeleteDC(dc);
    }
    Integer H()
    {
        Measure();
        return S.FontHeight;
    }
    Integer CellWidth()
    {
        Measure();
        return S.DigitsWidth + 8;
    }
    Integer CellHeight() { return H() + 2; }
    Integer TitleHeight() { return H() + 8; }
    Integer DayNamesHeight() { return H() + 4; }
    // Zero when the line is hidden, which shortens MinRect and leaves TodayRect empty.
    Integer TodayHeight() { return E.FShowToday ? H() + 4 : 0; }
    static constexpr Integer Margin = 4;

    Integer GridLeft() { return Margin + (E.FWeekNumbers ? CellWidth() : 0); }
    Integer GridTop() { return Margin + TitleHeight() + DayNamesHeight(); }
    // The smallest client area that shows the whole calendar. With a font height of 16, digits 14
    // wide, no week numbers and the today line shown, the width is 4 + 7 * 22 + 4 = 162 and the
    // height 48 + 6 * 18 + 20 + 4 = 180.
    TRect MinRect()
    {
        const Integer width = GridLeft() + 7 * CellWidth() + Margin;
        const Integer height = GridTop() + 6 * CellHeight() + TodayHeight() + Margin;
        return Rect(0, 0, width, height);
    }
    TRect TitleRect() { return Rect(Margin, Margin, GridLeft() + 7 * CellWidth(), Margin + TitleHeight()); }
    // As wide as the title is high, with 2 pixels left free above and below.
    TRect PrevRect()
    {
        const TRect t = TitleRect();
        return Rect(t.Left, t.Top + 2, t.Left + t.Height(), t.Bottom - 2);
    }
    TRect NextRect()
    {
        const TRect t = TitleRect();
        return Rect(t.Right - t.Height(), t.Top + 2, t.Right, t.Bottom - 2);
    }
    TRect TodayRect()
    {
        const Integer top = GridTop() + 6 * CellHeight();
        return Rect(Margin, top, GridLeft() + 7 * CellWidth(), top + TodayHeight());
    }

    // Sunday-based index (0 Sunday) of the first column.
    Integer FirstColumnDay() const
    {
        // The locale default is taken as Sunday. The other values count from Monday, so adding one
        // makes them Sunday-based: 0 becomes 1 and 6 becomes 0.
        if (E.FFirstDayOfWeek == dowLocaleDefault)
            return 0;
        return (static_cast<Integer>(E.FFirstDayOfWeek) + 1) % 7;
    }

    // The date in the first cell: a few days of the previous month, a full
    // week of them when the month starts on the first column.
    TDateTime FirstCell()
    {
        Word year = 0, month = 0, day = 0;
        DecodeDate(E.FDate, year, month, day);
        const TDateTime first = EncodeDate(year, month, 1);
        // How many columns the 1st lies after the first column; the 7 keeps the difference from
        // going negative. For a month starting on Sunday with Monday first, (0 - 1 + 7) % 7 = 6
        // days of the previous month come before it.
        Integer offset = ((DayOfWeek(first) - 1) - FirstColumnDay() + 7) % 7;
        // At most 7 leading days and 31 of the month make 38, so the month still fits the 42
        // cells.
        if (offset == 0)
            offset = 7;
        return first - offset;
    }

    String TitleMonthText()
    {
        Word year = 0, month = 0, day = 0;
        DecodeDate(E.FDate, year, month, day);
        return FormatSettings().LongMonthNames[month - 1];
    }

    // The title's month and year words, centred together.
    void TitleWordRects(TRect& Month, TRect& Year, TCanvas* Canvas = nullptr)
    {
        Word year = 0, month = 0, day = 0;
        DecodeDate(E.FDate, year, month, day);
        const String monthText = TitleMonthText();
        const String yearText = std::to_string(year);
        Integer monthWidth, yearWidth, space;
        HDC dc = nullptr;
        TCanvas local;
        TCanvas* canvas = Canvas;
        // Painting passes its own canvas. Hit testing has none, so a memory DC with the control's
        // font stands in and the words measure the same.
        if (!canvas) {
            dc = CreateCompatibleDC(nullptr);
            local.SetHandle(dc);
            local.GetFont()->Assign(E.GetFont());
            canvas = &local;
        }
        monthWidth = canvas->TextWidth(monthText);
        yearWidth = canvas->TextWidth(yearText);
        space = canvas->TextWidth(" ");
        if (dc) {
            local.SetHandle(nullptr);
            DeleteDC(dc);
        }
        const TRect t = TitleRect();
        // Both words and the space between them are centred as one run, so the year's place
        // depends on the length of the month's name.
        const Integer total = monthWidth + space + yearWidth;
        const Integer left = t.Left + (t.Width() - total) / 2;
        const Integer top = t.Top + (t.Height() - H()) / 2;
        Month = Rect(left, top, left + monthWidth, top + H());
        Year = Rect(left + monthWidth + space, top, left + total, top + H());
    }

    // ---- Hit testing ---------------------------------------------------------------------------
    UINT HitTest(TPoint P, SYSTEMTIME& Date)
    {
        // Date is written only for a day cell or the today line; with any other result the
        // caller's value is left as it was. The title's buttons are tested before its words.
        const TRect client = E.GetClientRect();
        if (!PtInRect(&client, P))
            return MCHT_NOWHERE;
        const TRect title = TitleRect();
        if (PtInRect(&title, P)) {
            const TRect prev = PrevRect(), next = NextRect();
            if (PtInRect(&prev, P))
                return MCHT_TITLEBTNPREV;
            if (PtInRect(&next, P))
                return MCHT_TITLEBTNNEXT;
            TRect month, year;
            TitleWordRects(month, year);
            if (PtInRect(&month, P))
                return MCHT_TITLEMONTH;
            if (PtInRect(&year, P))
                return MCHT_TITLEYEAR;
            return MCHT_TITLE;
        }
        const Integer namesTop = title.Bottom;
        const Integer gridLeft = GridLeft(), gridTop = GridTop();
        const Integer gridRight = gridLeft + 7 * CellWidth();
        const Integer gridBottom = gridTop + 6 * CellHeight();
        if (P.Y >= namesTop && P.Y < gridTop && P.X >= gridLeft && P.X < gridRight)
            return MCHT_CALENDARDAY;
        if (P.Y >= gridTop && P.Y < gridBottom) {
            if (E.FWeekNumbers && P.X >= Margin && P.X < gridLeft)
                return MCHT_CALENDARWEEKNUM;
            if (P.X >= gridLeft && P.X < gridRight) {
                const Integer column = (P.X - gridLeft) / CellWidth();
                const Integer row = (P.Y - gridTop) / CellHeight();
                // Cells run row by row from FirstCell, so row 2, column 3 is 2 * 7 + 3 = 17 days
                // after it.
                const TDateTime day = FirstCell() + row * 7 + column;
                Date = DateTimeToSystemTime(day);
                Word year = 0, month = 0, d = 0, shownYear = 0, shownMonth = 0;
                DecodeDate(day, year, month, d);
                DecodeDate(E.FDate, shownYear, shownMonth, d);
                // Year and month in one number order correctly across a year end: December 2023 is
                // 24288 and January 2024 is 24289, so the former counts as the previous month.
                const Integer cell = year * 12 + month, shown = shownYear * 12 + shownMonth;
                if (cell < shown)
                    return MCHT_CALENDARDATEPREV;
                if (cell > shown)
                    return MCHT_CALENDARDATENEXT;
                return MCHT_CALENDARDATE;
            }
        }
        const TRect today = TodayRect();
        if (E.FShowToday && PtInRect(&today, P)) {
            Date = DateTimeToSystemTime(CalendarDay(Date_()));
            return MCHT_TODAYLINK;
        }
        return MCHT_CALENDARBK;
    }
    // The global Date() under another name, because HitTest's parameter Date hides it.
    static TDateTime Date_() { return ::Date(); }

    // ---- Selection ---------------------------------------------------------------------------
    void Notify(UINT Code)
    {
        // Sends the notification to the control itself, where CNNotify picks it up. Start and end
        // are the same day, as one day is selected at a time. The structure lives on the stack, so
        // a handler must not keep its address.
        NMSELCHANGE info;
        info.nmhdr.hwndFrom = E.HandleAllocated() ? E.GetHandle() : nullptr;
        info.nmhdr.code = Code;
        info.stSelStart = info.stSelEnd = DateTimeToSystemTime(E.FDate);
        E.Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    }

    // The user moved the selection; Select: an explicit choice.
    void UserSetDate(TDateTime Value, bool Select)
    {
        // SetDate may limit the new day, so the change is judged by comparing FDate before and
        // after. Pressing Left on the minimum date therefore sends no MCN_SELCHANGE, while an
        // explicit choice sends MCN_SELECT even when the day stays the same.
        const TDateTime before = E.FDate;
        E.SetDate(Value);
        if (E.FDate != before)
            Notify(MCN_SELCHANGE);
        if (Select)
            Notify(MCN_SELECT);
    }

    // Keys move the selection without choosing it, so they cause no Click. Up and Down step by 7
    // days, one row of the grid; Page Up and Page Down keep the day of the month where the new
    // month has it.
    void KeyDown(Word Key)
    {
        Word year = 0, month = 0, day = 0;
        DecodeDate(E.FDate, year, month, day);
        switch (Key) {
        case VK_LEFT:
            UserSetDate(E.FDate - 1, false);
            break;
        case VK_RIGHT:
            UserSetDate(E.FDate + 1, false);
            break;
        case VK_UP:
            UserSetDate(E.FDate - 7, false);
            break;
        case VK_DOWN:
            UserSetDate(E.FDate + 7, false);
            break;
        case VK_PRIOR:
            UserSetDate(CalendarAddMonths(E.FDate, -1), false);
            break;
        case VK_NEXT:
            UserSetDate(CalendarAddMonths(E.FDate, 1), false);
            break;
        case VK_HOME:
            UserSetDate(EncodeDate(year, month, 1), false);
            break;
        case VK_END:
            UserSetDate(EncodeDate(year, month, DaysInAMonth(year, month)), false);
            break;
        default:
            break;
        }
    }

    // The title's arrows move by a month without choosing a day. A click on a day or on the today
    // line is an explicit choice and ends in Click through MCN_SELECT.
    void MouseDown(TMessage& Message)
    {
        if (!E.Focused() && E.CanFocus())
            E.SetFocus();
        SYSTEMTIME st;
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        const UINT hit = HitTest(p, st);
        if (hit == MCHT_TITLEBTNPREV)
            UserSetDate(CalendarAddMonths(E.FDate, -1), false);
        else if (hit == MCHT_TITLEBTNNEXT)
            UserSetDate(CalendarAddMonths(E.FDate, 1), false);
        else if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE || hit == MCHT_TODAYLINK)
            UserSetDate(SystemTimeToDateTime(st), true);
    }

    // ---- Painting --------------------------------------------------------------------------------
    void Paint(HDC DC)
    {
        // The DC belongs to the caller, so the canvas gives it up on both ways out, an exception
        // included.
        TCanvas canvas;
        canvas.SetHandle(DC);
        try {
            PaintOn(canvas);
        } catch (...) {
            canvas.SetHandle(nullptr);
            throw;
        }
        canvas.SetHandle(nullptr);
    }

    void PaintOn(TCanvas& Canvas)
    {
        const TRect client = E.GetClientRect();
        Canvas.GetFont()->Assign(E.GetFont());
        Canvas.GetBrush()->SetColor(E.GetColor());
        Canvas.FillRect(client);
        const TRect title = TitleRect();
        Canvas.GetBrush()->SetColor(clActiveCaption);
        Canvas.FillRect(title);
        TRect prev = PrevRect(), next = NextRect();
        DrawFrameControl(Canvas.GetHandle(), &prev, DFC_SCROLL, DFCS_SCROLLLEFT);
        DrawFrameControl(Canvas.GetHandle(), &next, DFC_SCROLL, DFCS_SCROLLRIGHT);
        TRect month, year;
        TitleWordRects(month, year, &Canvas);
        Word y = 0, m = 0, d = 0;
        DecodeDate(E.FDate, y, m, d);
        // With a clear brush, the text leaves the title bar and the cell fills showing behind it.
        Canvas.GetBrush()->SetStyle(bsClear);
        Canvas.GetFont()->SetColor(clCaptionText);
        Canvas.TextOut(month.Left, month.Top, TitleMonthText());
        Canvas.TextOut(year.Left, year.Top, std::to_string(y));
        // Day names.
        const Integer gridLeft = GridLeft(), gridTop = GridTop(), cw = CellWidth(),
                      ch = CellHeight();
        Canvas.GetFont()->SetColor(E.GetFont()->GetColor());
        for (Integer c = 0; c < 7; ++c) {
            // The names are indexed from Sunday, so the first column's day is the starting index
            // and the remainder wraps it past Saturday.
            const String name = FormatSettings().ShortDayNames[(FirstColumnDay() + c) % 7];
            const String shortName = name.substr(0, 2);
            const Integer x = gridLeft + c * cw + (cw - Canvas.TextWidth(shortName)) / 2;
            Canvas.TextOut(x, title.Bottom + 1, shortName);
        }
        Canvas.GetPen()->SetColor(clBtnShadow);
        Canvas.MoveTo(gridLeft, gridTop - 2);
        Canvas.LineTo(gridLeft + 7 * cw, gridTop - 2);
        // The days.
        LongWord bold = 0;
        // The handler gets the shown month's number and sets one bit for each day to be bold, bit
        // 0 for the 1st; the 15th is 1 << 14.
        if (E.OnGetMonthInfo)
            E.OnGetMonthInfo(&E, m, bold);
        const TDateTime first = FirstCell();
        const TDateTime today = CalendarDay(Date_());
        for (Integer row = 0; row < 6; ++row) {
            if (E.FWeekNumbers) {
                const String week = std::to_string(CalendarWeekNumber(first + row * 7));
                Canvas.GetFont()->SetColor(clGrayText);
                Canvas.TextOut(Margin + (cw - Canvas.TextWidth(week)) / 2, gridTop + row * ch + 1,
                               week);
            }
            for (Integer c = 0; c < 7; ++c) {
                const TDateTime day = first + row * 7 + c;
                Word dy = 0, dm = 0, dd = 0;
                DecodeDate(day, dy, dm, dd);
                const TRect cell = Bounds(gridLeft + c * cw, gridTop + row * ch, cw, ch);
                // Exact comparison works because both sides are whole days.
                const bool selected = day == E.FDate;
                if (selected) {
                    Canvas.GetBrush()->SetStyle(bsSolid);
                    Canvas.GetBrush()->SetColor(clHighlight);
                    Canvas.FillRect(cell);
                    Canvas.GetBrush()->SetStyle(bsClear);
                }
                // The month number alone is enough, as six weeks cannot reach the same month of
                // another year.
                TColor color = dm == m ? E.GetFont()->GetColor() : clGrayText;
                if (selected)
                    color = clHighlightText;
                Canvas.GetFont()->SetColor(color);
                const bool isBold = dm == m && (bold & (1u << (dd - 1)));
                // Set before the text is measured, so that a bold number is centred by its bold
                // width.
                Canvas.GetFont()->SetStyle(isBold ? TFontStyles{fsBold} : TFontStyles{});
                const String text = std::to_string(dd);
                Canvas.TextOut(cell.Left + (cw - Canvas.TextWidth(text)) / 2, cell.Top + 1, text);
                Canvas.GetFont()->SetStyle(TFontStyles{});
                // Drawn after the fill and the number, so the frame stays visible when today is
                // also the selected day.
                if (day == today && E.FShowTodayCircle) {
                    Canvas.GetPen()->SetColor(clRed);
                    Canvas.FrameRect(cell);
                }
            }
        }
        if (E.FShowToday) {
            const TRect r = TodayRect();
            Canvas.GetFont()->SetColor(E.GetFont()->GetColor());
            Canvas.TextOut(r.Left + 4, r.Top + 2, "Today: " + DateToStr(today));
        }
        // Undoes the clear brush used for the text.
        Canvas.GetBrush()->SetStyle(bsSolid);
    }

    void WMPaint(TMessage& Message)
    {
        // A DC in WParam is the caller's to draw into, so BeginPaint and EndPaint are left out.
        if (Message.WParam) {
            Paint(reinterpret_cast<HDC>(Message.WParam));
            return;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(E.GetHandle(), &ps);
        try {
            Paint(dc);
        } catch (...) {
            // BeginPaint must be matched by EndPaint even when drawing raises.
            EndPaint(E.GetHandle(), &ps);
            throw;
        }
        EndPaint(E.GetHandle(), &ps);
    }

    // Returns true when the message is dealt with; false sends it to TWinControl's handler. The
    // queries accept a null pointer: the hit test then answers -1 and the others just skip the
    // copy.
    bool Handle(TMessage& M)
    {
        switch (M.Msg) {
        case MCM_GETMINREQRECT:
            if (auto* r = reinterpret_cast<RECT*>(M.LParam))
                *r = MinRect();
            M.Result = TRUE;
            return true;
        case MCM_HITTEST: {
            auto* info = reinterpret_cast<MCHITTESTINFO*>(M.LParam);
            if (!info) {
                M.Result = static_cast<LRESULT>(-1);
                return true;
            }
            info->uHit = HitTest(info->pt, info->st);
            M.Result = static_cast<LRESULT>(info->uHit);
            return true;
        }
        case MCM_GETCURSEL:
            if (auto* st = reinterpret_cast<SYSTEMTIME*>(M.LParam))
                *st = DateTimeToSystemTime(E.FDate);
            M.Result = TRUE;
            return true;
        case MCM_SETCURSEL: {
            const auto* st = reinterpret_cast<const SYSTEMTIME*>(M.LParam);
            // The checks run left to right, so a null pointer or an impossible date never reaches
            // the control. A valid date outside the limits still succeeds, with the nearest
            // allowed day selected, and no notification is sent.
            M.Result = st && SystemTimeToDateTime(*st) != 0 && E.MsgSetDateTime(*st);
            return true;
        }
        case MCM_GETTODAY:
            if (auto* st = reinterpret_cast<SYSTEMTIME*>(M.LParam))
                *st = DateTimeToSystemTime(CalendarDay(Date_()));
            M.Result = TRUE;
            return true;
        case WM_PAINT:
            WMPaint(M);
            return true;
        case WM_ERASEBKGND:
            // Reports the background as erased, since PaintOn fills the whole client area itself;
            // erasing first would only add flicker.
            M.Result = 1;
            return true;
        case WM_GETDLGCODE:
            // Asks a dialog to leave the arrow keys to the calendar instead of moving the focus
            // with them.
            M.Result = DLGC_WANTARROWS;
            return true;
        case WM_KEYDOWN:
            KeyDown(static_cast<Word>(M.WParam));
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            MouseDown(M);
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            E.Invalidate();
            return true;
        default:
            return false;
        }
    }
};

TMonthCalendar::TMonthCalendar(TComponent* AOwner)
    : TWinControl(AOwner), FCalendar(std::make_unique<TCalendarState>())
{
    FControlStyle = TControlStyle{csOpaque, csCaptureMouse, csDoubleClicks};
    FDate = CalendarDay(::Date());
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // MinRect needs the state made in the initializer list and the control's font, but no window.
    const TRect r = TCalendarWindow{*this, *FCalendar}.MinRect();
    SetBounds(GetLeft(), GetTop(), r.Right + 4, r.Bottom + 4);
}

// Defined here, where TCalendarState is complete, as the unique_ptr needs to destroy it.
TMonthCalendar::~TMonthCalendar() = default;

void TMonthCalendar::Publish(TPublisher<TMonthCalendar>& p)
{
    p.Property("Date", &TMonthCalendar::GetDate, &TMonthCalendar::SetDate);
    p.Property("FirstDayOfWeek", &TMonthCalendar::GetFirstDayOfWeek,
               &TMonthCalendar::SetFirstDayOfWeek)
        .Default(dowLocaleDefault);
    p.Property("MaxDate", &TMonthCalendar::GetMaxDate, &TMonthCalendar::SetMaxDate).Default(0.0);
    p.Property("MinDate", &TMonthCalendar::GetMinDate, &TMonthCalendar::SetMinDate).Default(0.0);
    p.Property("MultiSelect", &TMonthCalendar::GetMultiSelect, &TMonthCalendar::SetMultiSelect)
        .Default(false);
    p.Property("ShowToday", &TMonthCalendar::GetShowToday, &TMonthCalendar::SetShowToday)
        .Default(true);
    p.Property("ShowTodayCircle", &TMonthCalendar::GetShowTodayCircle,
               &TMonthCalendar::SetShowTodayCircle)
        .Default(true);
    p.Property("WeekNumbers", &TMonthCalendar::GetWeekNumbers, &TMonthCalendar::SetWeekNumbers)
        .Default(false);
    STATION_EVENT(p, OnGetMonthInfo);
}

void TMonthCalendar::DefaultHandler(TMessage& Message)
{
    // Without a window, painting, keys and clicks go straight to the base class. Other messages,
    // such as setting or reading the date, are still answered.
    if (!HandleAllocated() &&
        (Message.Msg == WM_PAINT || Message.Msg == WM_KEYDOWN || Message.Msg == WM_LBUTTONDOWN)) {
        TWinControl::DefaultHandler(Message);
        return;
    }
    if (!TCalendarWindow{*this, *FCalendar}.Handle(Message))
        TWinControl::DefaultHandler(Message);
}

// Two of the bits are negative, set when a feature is off. The drawing code goes by the fields,
// not by these bits.
DWORD TMonthCalendar::CalendarStyle() const
{
    DWORD style = 0;
    if (FWeekNumbers)
        style |= MCS_WEEKNUMBERS;
    if (!FShowTodayCircle)
        style |= MCS_NOTODAYCIRCLE;
    if (!FShowToday)
        style |= MCS_NOTODAY;
    return style;
}

void TMonthCalendar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= CalendarStyle();
}

bool TMonthCalendar::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    const TRect r = TCalendarWindow{*this, *FCalendar}.MinRect();
    const TRect client = HandleAllocated() ? GetClientRect() : Rect(0, 0, GetWidth(), GetHeight());
    // Adds what the frame takes to the calendar's own size: an outer width of 200 with a client
    // width of 196 adds 4. Without a window the two are equal and nothing is added. The sizes
    // passed in are overwritten.
    NewWidth = r.Right + (GetWidth() - client.Right);
    NewHeight = r.Bottom + (GetHeight() - client.Bottom);
    return true;
}

bool TMonthCalendar::MsgSetDateTime(const SYSTEMTIME& Value)
{
    SetDate(SystemTimeToDateTime(Value));
    return true;
}

// Only an explicit choice counts as a click; MCN_SELCHANGE alone does not.
void TMonthCalendar::CNNotify(TMessage& Message)
{
    const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (header && header->code == MCN_SELECT)
        Click();
}

void TMonthCalendar::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    // Makes the next layout call measure again. It has to come before AdjustSize, or the size
    // would still be that of the old font.
    FCalendar->FontHeight = 0;
    if (GetAutoSize())
        AdjustSize();
    Invalidate();
}

// Limits are compared as whole days, so a MaxDate of 10 June 18:00 still allows 10 June, and a
// limit of 0 means none. The maximum is applied last and wins if the two cross. An unchanged day
// returns without a repaint.
void TMonthCalendar::SetDate(TDateTime Value)
{
    Value = CalendarDay(Value);
    if (FMinDate != 0 && Value < CalendarDay(FMinDate))
        Value = CalendarDay(FMinDate);
    if (FMaxDate != 0 && Value > CalendarDay(FMaxDate))
        Value = CalendarDay(FMaxDate);
    if (Value == FDate)
        return;
    FDate = Value;
    Invalidate();
}

void TMonthCalendar::SetMinDate(TDateTime Value)
{
    FMinDate = Value;
    // Brings the current day inside the new limit at once, without notifying.
    SetDate(FDate);
}

void TMonthCalendar::SetMaxDate(TDateTime Value)
{
    FMaxDate = Value;
    SetDate(FDate);
}

// The columns only change places, so a repaint is enough and the size stays.
void TMonthCalendar::SetFirstDayOfWeek(TCalDayOfWeek Value)
{
    FFirstDayOfWeek = Value;
    Invalidate();
}

void TMonthCalendar::SetWeekNumbers(bool Value)
{
    if (FWeekNumbers == Value)
        return;
    FWeekNumbers = Value;
    // The extra column widens MinRect, so an auto-sized control must be fitted again. The repaint
    // is needed in either case, as the grid shifts sideways.
    if (GetAutoSize())
        AdjustSize();
    Invalidate();
}

void TMonthCalendar::SetShowToday(bool Value)
{
    if (FShowToday == Value)
        return;
    FShowToday = Value;
    // Showing or hiding the line changes the height MinRect asks for.
    if (GetAutoSize())
        AdjustSize();
    Invalidate();
}

void TMonthCalendar::SetShowTodayCircle(bool Value)
{
    FShowTodayCircle = Value;
    Invalidate();
}
