#pragma once
// The one clock that Now, Date, Time, GetTickCount and Sleep read. By default
// it is the machine's; a test installs a TVirtualClock so that the date is
// fixed and time moves only when the test (or a Sleep) advances it. The
// timers of the platform follow the same clock through TClockListener.
//
//   TVirtualClock clock(EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 0));
//   TClockGuard guard(clock);      // installed until the end of the scope
//   clock.Advance(14000);          // 14 s pass at once; listeners see each step

#include "platform/rtl/System.h"

#include <optional>
#include <vector>

class TClock {
public:
    virtual ~TClock() = default;

    // Local wall-clock date and time.
    virtual TDateTime Now() const = 0;
    // Milliseconds since an arbitrary start; never goes back.
    virtual UInt64 GetTickCount64() const = 0;
    virtual void Sleep(Cardinal milliseconds) = 0;
};

// The machine's clock: local time, a monotonic tick, a real sleep.
class TSystemClock final : public TClock {
public:
    TDateTime Now() const override;
    UInt64 GetTickCount64() const override;
    void Sleep(Cardinal milliseconds) override;
};

// Something that runs on virtual time, such as the timer layer.
class TClockListener {
public:
    virtual ~TClockListener() = default;
    // The tick at which the listener next wants to run; an advance stops
    // there first, so whatever runs then sees the clock at that moment.
    virtual std::optional<UInt64> NextDue() const { return std::nullopt; }
    // Virtual time moved (or an advance of 0 ms was asked for); the clock
    // already shows the new time. May advance the clock again (a Sleep) and
    // may add or remove listeners.
    virtual void ClockAdvanced() = 0;
};

// A clock that stands still until advanced. Sleep advances it. Not for use
// from several threads at once.
class TVirtualClock final : public TClock {
public:
    // 2024-01-01 00:00 unless told otherwise. A start tick near 2^32 lets a
    // test see GetTickCount wrap.
    explicit TVirtualClock(TDateTime start = 45292.0, UInt64 startTick = 0);
    TVirtualClock(const TVirtualClock&) = delete;
    TVirtualClock& operator=(const TVirtualClock&) = delete;

    TDateTime Now() const override;
    UInt64 GetTickCount64() const override { return FTick; }
    void Sleep(Cardinal milliseconds) override { Advance(milliseconds); }

    // Moves time forward, stopping at every tick a listener is due at
    // (NextDue) and telling all listeners after each step.
    void Advance(UInt64 milliseconds);
    // Sets the wall clock, as if the user changed the system time; the tick
    // count is not affected.
    void SetNow(TDateTime value);

    // The listener is borrowed: remove it before it dies.
    void AddListener(TClockListener* listener);
    void RemoveListener(TClockListener* listener);

private:
    void NotifyListeners();
    UInt64 NextStop(UInt64 target) const;

    UInt64 FTick;                            // ms, what GetTickCount64 answers
    Int64 FWallOffset;                       // ms: wall clock (TimeStampToMSecs) - tick
    std::vector<TClockListener*> FListeners; // in order of adding
};

// The clock now in use.
TClock& Clock();
// Installs a clock (borrowed) and returns the one it replaces; nullptr
// installs the machine's clock again.
TClock* SetClock(TClock* clock);
// The installed clock when it is a TVirtualClock, else nullptr.
TVirtualClock* InstalledVirtualClock();

// Installs a clock for the length of a scope.
class TClockGuard {
public:
    explicit TClockGuard(TClock& clock) : FPrevious(SetClock(&clock)) {}
    ~TClockGuard() { SetClock(FPrevious); }
    TClockGuard(const TClockGuard&) = delete;
    TClockGuard& operator=(const TClockGuard&) = delete;

private:
    TClock* FPrevious;
};

TDateTime Now();
TDateTime Date(); // today at midnight
TDateTime Time(); // the time of day, 0 <= t < 1
// Milliseconds, wrapping to 0 after 2^32 - 1 (about 49.7 days).
Cardinal GetTickCount();
UInt64 GetTickCount64();
void Sleep(Cardinal milliseconds);
