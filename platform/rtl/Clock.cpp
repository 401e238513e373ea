/*
 * Sends every date, tick and sleep request to one process-wide clock pointer that can be swapped
 * at run time. The virtual clock stores just a tick and an offset, and its wall time is their sum,
 * so moving the tick moves both. Advancing hops from one listener's due tick to the next and
 * notifies after each hop, and a listener may re-enter the clock from there.
 */
#include "platform/rtl/Clock.h"

#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

TSystemClock& MachineClock()
{
    static TSystemClock clock;
    return clock;
}

std::atomic<TClock*>& InstalledClock()
{
    // Built on first use, so a call made during another file's static initialisation already finds
    // a clock.
    static std::atomic<TClock*> clock{&MachineClock()};
    return clock;
}

} // namespace

TDateTime TSystemClock::Now() const
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), // no leap second
                      static_cast<Integer>(ms < 0 ? ms + 1000 : ms));
}

UInt64 TSystemClock::GetTickCount64() const
{
    using namespace std::chrono;
    return static_cast<UInt64>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSystemClock::Sleep(Cardinal milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TVirtualClock::TVirtualClock(TDateTime start, UInt64 startTick)
    : FTick(startTick),
      FWallOffset(TimeStampToMSecs(DateTimeToTimeStamp(start)) - static_cast<Int64>(startTick))
{
}

TDateTime TVirtualClock::Now() const
{
    return TimeStampToDateTime(MSecsToTimeStamp(FWallOffset + static_cast<Int64>(FTick)));
}

void TVirtualClock::SetNow(TDateTime value)
{
    // Only the offset changes, so deadlines held as ticks stay put.
    FWallOffset = TimeStampToMSecs(DateTimeToTimeStamp(value)) - static_cast<Int64>(FTick);
}

UInt64 TVirtualClock::NextStop(UInt64 target) const
{
    UInt64 stop = target;
    for (const TClockListener* listener : FListeners) {
        const std::optional<UInt64> due = listener->NextDue();
        // A due tick at or behind the present is passed over. At tick 100 with target 500, dues of
        // 100, 400 and 300 give 300.
        if (due && *due > FTick && *due < stop)
            stop = *due;
    }
    return stop;
}

void TVirtualClock::Advance(UInt64 milliseconds)
{
    // Saturates at the largest tick instead of wrapping round to a small one.
    const UInt64 target = FTick + std::min(milliseconds, ~UInt64{0} - FTick);
    // Each round moves at least 1 ms (a due tick lies strictly ahead) or
    // reaches the target; a listener's own Sleep may carry time further.
    do {
        FTick = std::max(FTick, NextStop(target));
        // Runs before the loop test, so an advance of 0 still notifies once.
        NotifyListeners();
    } while (FTick < target);
}

void TVirtualClock::NotifyListeners()
{
    // A listener may remove others (or itself) while being told.
    const std::vector<TClockListener*> snapshot = FListeners;
    for (TClockListener* listener : snapshot) {
        // The pointer is looked up in the live list before it is used, since its object may be
        // gone. A listener added during this round waits for the next.
        if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
            listener->ClockAdvanced();
    }
}

void TVirtualClock::AddListener(TClockListener* listener)
{
    if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
        FListeners.push_back(listener);
}

void TVirtualClock::RemoveListener(TClockListener* listener)
{
    std::erase(FListeners, listener);
}

TClock& Clock()
{
    return *InstalledClock().load();
}

TClock* SetClock(TClock* clock)
{
    // Never returns null, because null is swapped for the machine's clock before it is stored.
    return InstalledClock().exchange(clock ? clock : &MachineClock());
}

TVirtualClock* InstalledVirtualClock()
{
    return dynamic_cast<TVirtualClock*>(&Clock());
}

TDateTime Now()
{
    return Clock().Now();
}

// Both from the millisecond stamp, so Time() equals what EncodeTime gives
// for the same clock reading rather than a fraction worn by the date's bits.
TDateTime Date()
{
    return static_cast<TDateTime>(DateTimeToTimeStamp(Now()).Date - DateDelta);
}

TDateTime Time()
{
    // Noon is 43200000 ms, which gives 0.5.
    return static_cast<TDateTime>(DateTimeToTimeStamp(Now()).Time) / MSecsPerDay;
}

Cardinal GetTickCount()
{
    // Keeps the low 32 bits: tick 4294967301 reads as 5.
    return static_cast<Cardinal>(Clock().GetTickCount64());
}

UInt64 GetTickCount64()
{
    return Clock().GetTickCount64();
}

void Sleep(Cardinal milliseconds)
{
    Clock().Sleep(milliseconds);
}
