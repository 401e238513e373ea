// TTimer on the virtual clock: when it ticks, what an interval set in its
// handler does, and what an exception in its handler does.

#include "platform/controls/Timer.h"

#include "platform/controls/Application.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TimerTest : public ::testing::Test {
protected:
    TTestHarness Harness;
    std::unique_ptr<TTimer> Timer = std::make_unique<TTimer>(nullptr);
    std::vector<Cardinal> TickTimes; // GetTickCount at each tick

    void CountTicks()
    {
        Timer->OnTimer = [this](TObject*) { TickTimes.push_back(GetTickCount()); };
    }
};

TEST_F(TimerTest, TicksFollowIntervalAndEnabled)
{
    struct TCase {
        const char* Name;
        Cardinal Interval;
        bool Enabled;
        std::size_t Ticks; // in one second
    };
    const TCase cases[] = {
        {"every 100 ms", 100, true, 10},        {"every 250 ms", 250, true, 4},
        {"every 1000 ms", 1000, true, 1},       {"disabled", 100, false, 0},
        {"interval 0 never ticks", 0, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Timer = std::make_unique<TTimer>(nullptr);
        TickTimes.clear();
        CountTicks();
        Timer->SetInterval(c.Interval);
        Timer->SetEnabled(c.Enabled);
        Harness.Advance(1000);
        EXPECT_EQ(TickTimes.size(), c.Ticks);
    }
}

TEST_F(TimerTest, IntervalZeroNeverTicksEvenWhenEnabledAgain)
{
    CountTicks();
    Timer->SetInterval(0);
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
    Harness.Advance(60 * 60 * 1000);
    EXPECT_TRUE(TickTimes.empty());
}

TEST_F(TimerTest, TicksLandOnTheVirtualClock)
{
    const Cardinal start = GetTickCount();
    CountTicks();
    Timer->SetInterval(100);
    Harness.Advance(350);
    EXPECT_EQ(TickTimes, (std::vector<Cardinal>{start + 100, start + 200, start + 300}));
    EXPECT_EQ(GetTickCount(), start + 350);
}

// The device link sets its read timer's interval at the start of every
// tick: a new value applies from the following tick, the same value
// changes nothing.
TEST_F(TimerTest, IntervalSetInsideHandlerAppliesFromNextTick)
{
    const Cardinal start = GetTickCount();
    Cardinal next = 100;
    Timer->SetInterval(100);
    Timer->OnTimer = [&](TObject*) {
        Timer->SetInterval(next);
        TickTimes.push_back(GetTickCount() - start);
    };
    Harness.Advance(250); // ticks at 100 and 200, same interval each time
    next = 500;
    Harness.Advance(1100); // 300 sets 500: then 800, 1300
    EXPECT_EQ(TickTimes, (std::vector<Cardinal>{100, 200, 300, 800, 1300}));
}

TEST_F(TimerTest, ExceptionInHandlerIsShownOncePerTickAndTickingGoesOn)
{
    Integer ticks = 0;
    Timer->SetInterval(100);
    Timer->OnTimer = [&](TObject*) {
        ++ticks;
        throw EConvertError("'2.5' is not a valid integer value");
    };
    Harness.Advance(300);
    EXPECT_EQ(ticks, 3);
    const auto& boxes = Harness.GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const TMessageBoxCall& box : boxes) {
        EXPECT_EQ(box.Text, "'2.5' is not a valid integer value.");
        EXPECT_EQ(box.Caption, Application->GetTitle());
        EXPECT_EQ(box.Icon(), MB_ICONSTOP);
    }
    EXPECT_EQ(boxes[2].Tick - boxes[0].Tick, 200u);
}

TEST_F(TimerTest, AbortInHandlerIsSilent)
{
    Integer ticks = 0;
    Timer->SetInterval(100);
    Timer->OnTimer = [&](TObject*) {
        ++ticks;
        Abort();
    };
    Harness.Advance(500);
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

// A handler that blocks for 350 ms misses three ticks; they come as one
// tick at once, then the timer goes on at its interval.
TEST_F(TimerTest, TicksMissedWhileHandlerRunsAreCoalesced)
{
    const Cardinal start = GetTickCount();
    Timer->SetInterval(100);
    Timer->OnTimer = [&](TObject*) {
        TickTimes.push_back(GetTickCount() - start);
        if (TickTimes.size() == 1)
            Sleep(350);
    };
    Harness.Advance(600);
    EXPECT_EQ(TickTimes, (std::vector<Cardinal>{100, 450, 550}));
}

TEST_F(TimerTest, DisablingInsideHandlerStopsIt)
{
    Timer->SetInterval(100);
    Timer->OnTimer = [&](TObject*) {
        TickTimes.push_back(GetTickCount());
        if (TickTimes.size() == 2)
            Timer->SetEnabled(false);
    };
    Harness.Advance(1000);
    EXPECT_EQ(TickTimes.size(), 2u);
}

TEST_F(TimerTest, TimerFreedInsideItsOwnHandler)
{
    Integer ticks = 0;
    TTimer* timer = Timer.release();
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        delete timer;
    };
    Harness.Advance(500);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, OwnerFreesItsTimers)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* timer = new TTimer(owner.get());
    Integer ticks = 0;
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) { ++ticks; };
    Harness.Advance(200);
    owner.reset();
    Harness.Advance(500);
    EXPECT_EQ(ticks, 2);
}

} // namespace
