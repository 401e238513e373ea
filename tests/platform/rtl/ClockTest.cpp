/*
 * Checks the replaceable clock behind Now, Date, Time, Sleep and the tick counts, mostly with a
 * virtual clock that moves only when told to. A TClockGuard installs a virtual clock for a scope,
 * so the global functions read it; some tests call the clock directly and need no guard.
 * TFakeTimer registers as a listener and reports its next due tick, which lets Advance stop there
 * and tell it. The last test looks at the system clock against the C library's time.
 */
#include "platform/rtl/Clock.h"

#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A date counts whole days and a time is a fraction of a day, so their sum is one moment: 14:02:11
// on 5 March 2024.
TDateTime MarchFifth()
{
    return EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 0);
}

// A periodic timer as the timer layer would run it on the virtual clock.
class TFakeTimer : public TClockListener {
public:
    // The first firing comes one interval after the clock's present tick. The clock is held by
    // reference and the destructor unregisters from it, so it must outlive the timer.
    TFakeTimer(TVirtualClock& clock, UInt64 interval)
        : FClock(clock), FInterval(interval), FDue(clock.GetTickCount64() + interval)
    {
        FClock.AddListener(this);
    }
    ~TFakeTimer() override { FClock.RemoveListener(this); }

    std::optional<UInt64> NextDue() const override { return FDue; }
    void ClockAdvanced() override
    {
        // A loop, because one large step may pass several due ticks. FDue moves on before OnTimer
        // runs: a handler that sleeps advances the clock again, and a due tick left in place could
        // fire twice.
        while (FClock.GetTickCount64() >= FDue) {
            FFiredAt.push_back(FClock.GetTickCount64());
            FDue += FInterval;
            if (OnTimer)
                OnTimer();
        }
    }

    std::vector<UInt64> FFiredAt;
    std::function<void()> OnTimer;

private:
    TVirtualClock& FClock;
    UInt64 FInterval;
    UInt64 FDue;
};

} // namespace

TEST(ClockTest, VirtualClockFixesNowDateAndTime)
{
    TVirtualClock clock(MarchFifth(), 5000);
    TClockGuard guard(clock);
    EXPECT_EQ(Now(), MarchFifth());
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(Time(), EncodeTime(14, 2, 11, 0));
    EXPECT_EQ(GetTickCount(), 5000u);
    EXPECT_EQ(DateToStr(Date()) + "  " + TimeToStr(Time()), "2024-3-5  14:02:11");
    EXPECT_EQ(CurrentYear(), 2024);
}

TEST(ClockTest, SleepAdvancesVirtualTimeInsteadOfWaiting)
{
    TVirtualClock clock(MarchFifth());
    TClockGuard guard(clock);
    // 86400000 - 50400000 leaves 36000000 ms, ten hours, which takes 14:02:11 to 00:02:11 on the
    // next day.
    Sleep(86400000 - 1000 * 60 * 60 * 14); // to midnight and beyond
    EXPECT_EQ(GetTickCount64(), 86400000u - 50400000u);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()), "2024-03-06 00:02:11");
    clock.Advance(250);
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Now()), "00:02:11.250");
}

TEST(ClockTest, TickCountWrapsAfter32Bits)
{
    // Starts at 0xFFFFFFF6, ten ticks before the 32-bit count wraps; 20 ms later it stands at 10,
    // while the 64-bit count runs on.
    TVirtualClock clock(MarchFifth(), 0xFFFFFFFFull - 9);
    TClockGuard guard(clock);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF6u);
    Sleep(20);
    EXPECT_EQ(GetTickCount(), 10u);
    EXPECT_EQ(GetTickCount64(), 0x100000000ull + 10);
    // The usual elapsed-time idiom survives the wrap in unsigned arithmetic.
    EXPECT_EQ(GetTickCount() - 0xFFFFFFF6u, 20u);
}

TEST(ClockTest, GuardRestoresThePreviousClock)
{
    // Kept as an address, so the end of the test can tell that the very same clock is back and not
    // just an equal one.
    TClock* const before = &Clock();
    {
        TVirtualClock outer(MarchFifth());
        TClockGuard outerGuard(outer);
        {
            TVirtualClock inner(EncodeDate(2000, 1, 1));
            TClockGuard innerGuard(inner);
            EXPECT_EQ(InstalledVirtualClock(), &inner);
        }
        EXPECT_EQ(InstalledVirtualClock(), &outer);
    }
    EXPECT_EQ(&Clock(), before);
    EXPECT_EQ(InstalledVirtualClock(), nullptr);
}

TEST(ClockTest, SetNowMovesTheWallClockButNotTheTicks)
{
    TVirtualClock clock(MarchFifth(), 100);
    // Setting the date leaves the tick count at 100; the later Advance moves both by the same
    // second.
    clock.SetNow(EncodeDate(1999, 12, 31));
    EXPECT_EQ(clock.GetTickCount64(), 100u);
    clock.Advance(1000);
    EXPECT_EQ(clock.Now(), EncodeDate(1999, 12, 31) + EncodeTime(0, 0, 1, 0));
}

TEST(ClockTest, AdvanceStopsAtEveryDueTickOfItsListeners)
{
    TVirtualClock clock(MarchFifth(), 1000);
    TFakeTimer fast(clock, 300);
    TFakeTimer slow(clock, 1000);
    // From 1000 to 3000 in one call, yet each timer sees its own due ticks: 1300 and so on for the
    // fast one, 2000 and 3000 for the slow one. A single jump would show 3000 for every firing.
    clock.Advance(2000);
    EXPECT_EQ(fast.FFiredAt, (std::vector<UInt64>{1300, 1600, 1900, 2200, 2500, 2800}));
    EXPECT_EQ(slow.FFiredAt, (std::vector<UInt64>{2000, 3000}));
    EXPECT_EQ(clock.GetTickCount64(), 3000u);
}

TEST(ClockTest, ListenerMaySleepAndRemoveListenersWhileBeingTold)
{
    TVirtualClock clock(MarchFifth(), 0);
    auto sleeper = std::make_unique<TFakeTimer>(clock, 100);
    auto victim = std::make_unique<TFakeTimer>(clock, 100);
    // The first firing destroys the other listener, which unregisters itself while the clock is
    // still telling its listeners. Later firings reset an already empty pointer, which does
    // nothing.
    sleeper->OnTimer = [&] {
        clock.Sleep(50); // a handler that waits a little
        victim.reset();  // and frees another timer
    };
    clock.Advance(1000);
    EXPECT_EQ(victim, nullptr);
    // Each firing slept 50 ms, less than the interval, so none came late; the
    // last one slept past the target.
    EXPECT_EQ(sleeper->FFiredAt,
              (std::vector<UInt64>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(clock.GetTickCount64(), 1050u);
}

TEST(ClockTest, AdvanceOfZeroStillTellsListeners)
{
    TVirtualClock clock;
    // Leaves NextDue to the base class, so it counts notifications without asking for a stop.
    struct TCounter : TClockListener {
        int Calls = 0;
        void ClockAdvanced() override { ++Calls; }
    } counter;
    clock.AddListener(&counter);
    clock.AddListener(&counter); // added once only
    clock.Advance(0);
    EXPECT_EQ(counter.Calls, 1);
    clock.RemoveListener(&counter);
    clock.Advance(10);
    EXPECT_EQ(counter.Calls, 1);
}

TEST(ClockTest, SystemClockShowsTheLocalDate)
{
    const TSystemClock clock;
    const std::time_t seconds = std::time(nullptr);
    // Local time lies within 14 hours of UTC either way.
    const TDateTime utc = UnixDateDelta + static_cast<TDateTime>(seconds) / SecsPerDay;
    EXPECT_LT(std::fabs(clock.Now() - utc), 15.0 / 24);
    const UInt64 first = clock.GetTickCount64();
    EXPECT_GE(clock.GetTickCount64(), first);
}
