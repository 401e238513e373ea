// The month calendar: the hit-test codes at each part, picking days by
// mouse and keys with the notifications, the limits and the minimum size.

#include "ListsTestSupport.h"

#include "platform/rtl/DateTime.h"

namespace {

class MonthCalendarTest : public TListsFixture {
protected:
    TMonthCalendar* MakeCalendar()
    {
        auto* calendar = Add<TMonthCalendar>(Rect(10, 10, 10, 10));
        calendar->SetDate(EncodeDate(2024, 5, 15)); // a Wednesday; May 1st a Wednesday
        TRect min;
        calendar->Perform(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&min));
        calendar->SetBounds(10, 10, min.Width(), min.Height());
        return calendar;
    }
    static UINT Hit(TMonthCalendar* Calendar, TPoint P, SYSTEMTIME* Date = nullptr)
    {
        MCHITTESTINFO info;
        info.pt = P;
        Calendar->Perform(MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        if (Date)
            *Date = info.st;
        return info.uHit;
    }
    // Finds a point with the hit code by scanning the client area.
    static bool Find(TMonthCalendar* Calendar, UINT Code, TPoint& At)
    {
        const TRect client = Calendar->GetClientRect();
        for (Integer y = 0; y < client.Bottom; ++y)
            for (Integer x = 0; x < client.Right; ++x)
                if (Hit(Calendar, {x, y}) == Code) {
                    At = {x, y};
                    return true;
                }
        return false;
    }
};

TEST_F(MonthCalendarTest, HitTestCodesHaveTheirNumbers)
{
    struct TCase {
        UINT Code;
        UINT Value;
    };
    const TCase cases[] = {
        {MCHT_NOWHERE, 0x00000000},          {MCHT_TITLE, 0x00010000},
        {MCHT_CALENDAR, 0x00020000},         {MCHT_TODAYLINK, 0x00030000},
        {MCHT_NEXT, 0x01000000},             {MCHT_PREV, 0x02000000},
        {MCHT_TITLEMONTH, 0x00010001},       {MCHT_TITLEYEAR, 0x00010002},
        {MCHT_TITLEBTNNEXT, 0x01010003},     {MCHT_TITLEBTNPREV, 0x02010003},
        {MCHT_CALENDARDATE, 0x00020001},     {MCHT_CALENDARDATENEXT, 0x01020001},
        {MCHT_CALENDARDATEPREV, 0x02020001}, {MCHT_CALENDARDAY, 0x00020002},
        {MCHT_CALENDARWEEKNUM, 0x00020003},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Code, c.Value);
}

TEST_F(MonthCalendarTest, EveryPartAnswersItsHitCode)
{
    TMonthCalendar* calendar = MakeCalendar();
    calendar->SetWeekNumbers(true);
    TRect min;
    calendar->Perform(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&min));
    calendar->SetBounds(10, 10, min.Width() + 4, min.Height() + 4);
    Form->Show();
    for (UINT code : {MCHT_TITLE, MCHT_TITLEMONTH, MCHT_TITLEYEAR, MCHT_TITLEBTNNEXT,
                      MCHT_TITLEBTNPREV, MCHT_CALENDARDAY, MCHT_CALENDARDATE,
                      MCHT_CALENDARDATEPREV, MCHT_CALENDARDATENEXT, MCHT_CALENDARWEEKNUM,
                      MCHT_TODAYLINK, MCHT_CALENDARBK}) {
        TPoint at;
        EXPECT_TRUE(Find(calendar, code, at)) << std::hex << code;
    }
    EXPECT_EQ(Hit(calendar, {-1, 5}), MCHT_NOWHERE);
    // The first cell: May 2024 starts on a Wednesday, Sunday first: April 28.
    TPoint first;
    ASSERT_TRUE(Find(calendar, MCHT_CALENDARDATEPREV, first));
    SYSTEMTIME st;
    Hit(calendar, first, &st);
    EXPECT_EQ(st.wMonth, 4);
    EXPECT_EQ(st.wDay, 28);
}

TEST_F(MonthCalendarTest, ClicksPickDaysAndChangeMonths)
{
    TMonthCalendar* calendar = MakeCalendar();
    calendar->OnClick = [this](TObject*) { Log.push_back("click"); };
    Form->Show();
    TPoint at;
    ASSERT_TRUE(Find(calendar, MCHT_CALENDARDATE, at)); // May 1st, the first date cell
    Harness.Click(calendar, at);
    EXPECT_EQ(calendar->GetDate(), EncodeDate(2024, 5, 1));
    EXPECT_EQ(Log.size(), 1u) << "a picked day clicks";
    Harness.Advance(1000);
    ASSERT_TRUE(Find(calendar, MCHT_TITLEBTNNEXT, at));
    Harness.Click(calendar, at);
    EXPECT_EQ(calendar->GetDate(), EncodeDate(2024, 6, 1));
    EXPECT_EQ(Log.size(), 1u) << "the month buttons do not pick";
    Harness.Advance(1000);
    ASSERT_TRUE(Find(calendar, MCHT_CALENDARDATEPREV, at));
    SYSTEMTIME st;
    Hit(calendar, at, &st);
    Harness.Click(calendar, at);
    EXPECT_EQ(calendar->GetDate(), SystemTimeToDateTime(st)) << "a grey day goes to its month";
    Word y = 0, m = 0, d = 0;
    DecodeDate(calendar->GetDate(), y, m, d);
    EXPECT_EQ(m, 5);
}

TEST_F(MonthCalendarTest, KeysMoveTheDateWithinTheLimits)
{
    TMonthCalendar* calendar = MakeCalendar();
    calendar->SetMinDate(EncodeDate(2024, 4, 1));
    calendar->SetMaxDate(EncodeDate(2024, 7, 31));
    Form->Show();
    calendar->SetFocus();
    struct TStep {
        Word Key;
        TDateTime Date;
    };
    const TStep steps[] = {
        {VK_RIGHT, EncodeDate(2024, 5, 16)}, {VK_LEFT, EncodeDate(2024, 5, 15)},
        {VK_DOWN, EncodeDate(2024, 5, 22)},  {VK_UP, EncodeDate(2024, 5, 15)},
        {VK_NEXT, EncodeDate(2024, 6, 15)},  {VK_END, EncodeDate(2024, 6, 30)},
        {VK_NEXT, EncodeDate(2024, 7, 30)},  {VK_NEXT, EncodeDate(2024, 7, 31)},
        {VK_HOME, EncodeDate(2024, 7, 1)},   {VK_PRIOR, EncodeDate(2024, 6, 1)},
    };
    for (const TStep& step : steps) {
        Harness.Key(step.Key);
        EXPECT_EQ(calendar->GetDate(), step.Date) << "key " << step.Key;
    }
    calendar->SetDate(EncodeDate(2023, 1, 1));
    EXPECT_EQ(calendar->GetDate(), EncodeDate(2024, 4, 1)) << "held at the minimum";
}

TEST_F(MonthCalendarTest, MinimumSizeGrowsWithWeekNumbersAndTodayLine)
{
    TMonthCalendar* calendar = MakeCalendar();
    const auto minRect = [calendar]() {
        TRect r;
        calendar->Perform(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const TRect plain = minRect();
    calendar->SetWeekNumbers(true);
    EXPECT_GT(minRect().Width(), plain.Width());
    EXPECT_EQ(minRect().Height(), plain.Height());
    calendar->SetShowToday(false);
    EXPECT_LT(minRect().Height(), plain.Height());
    SYSTEMTIME st;
    calendar->Perform(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    EXPECT_EQ(st.wDay, 15);
    st.wDay = 20;
    EXPECT_TRUE(calendar->Perform(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
    EXPECT_EQ(calendar->GetDate(), EncodeDate(2024, 5, 20));
    st.wMonth = 13;
    EXPECT_FALSE(calendar->Perform(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)))
        << "a date that does not exist is refused";
}

} // namespace
