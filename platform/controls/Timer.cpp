// TTimer on a window timer.

#include "platform/controls/Timer.h"

#include "platform/controls/Application.h"
#include "platform/controls/Messages.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    // The window must exist before UpdateTimer, which sets the timer on its handle. With the field
    // defaults, true and 1000 ms, ticking starts at construction.
    FWindowHandle = AllocateHWnd(TWndMethod([this](TMessage& Message) { WndProc(Message); }));
    UpdateTimer();
}

TTimer::~TTimer()
{
    // Clearing FEnabled first turns UpdateTimer into a plain kill, so no timer is left on the
    // handle when the window goes.
    FEnabled = false;
    UpdateTimer();
    DeallocateHWnd(FWindowHandle);
}

void TTimer::Publish(TPublisher<TTimer>& p)
{
    STATION_PROPERTY(p, Enabled).Default(true);
    STATION_PROPERTY(p, Interval).Default(1000);
    STATION_EVENT(p, OnTimer);
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // Killing before setting restarts the period; when disabled or at interval 0 the kill is all
    // that happens.
    KillTimer(FWindowHandle, 1);
    if (FEnabled && FInterval != 0)
        SetTimer(FWindowHandle, 1, FInterval, nullptr);
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg != WM_TIMER)
        return;
    try {
        Timer();
    } catch (...) {
        Application->HandleException(this);
    }
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}
