#pragma once
// TTimer: a component that calls OnTimer every Interval milliseconds on the
// GUI thread while it is Enabled. It is a window timer (SetTimer on a
// hidden window of its own), so it runs on the installed clock
// (platform/rtl/Clock.h): under a virtual clock it ticks only as the clock
// is advanced.
//
// - Interval 0 never ticks; setting Enabled or a different Interval starts
//   the period again, so an interval set inside OnTimer applies from the
//   next tick on. Setting the interval it already has changes nothing.
// - Ticks that fall due while the program is busy come as one tick.
// - An exception escaping OnTimer goes to Application->HandleException
//   (a message box); the timer keeps ticking.

#include "platform/classes/Classes.h"
#include "platform/controls/WinUser.h"

class TTimer : public TComponent {
    STATION_CLASS(TTimer, TComponent)

public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    static void Publish(TPublisher<TTimer>& p);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds.
    Cardinal GetInterval() const { return FInterval; }
    void SetInterval(Cardinal Value);

    TNotifyEvent OnTimer;

protected:
    // One tick: calls OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(struct TMessage& Message);

    HWND FWindowHandle = nullptr; // hidden window the ticks arrive at
    bool FEnabled = true;
    Cardinal FInterval = 1000; // ms; 0 never ticks
};
