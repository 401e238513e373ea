// Timers: SetTimer / KillTimer on the installed clock. On a TVirtualClock
// the service is one of the clock's listeners and ticks when the clock is
// advanced from outside any handler; on the machine's clock one Qt timer is
// set to the earliest due time.

#include "platform/controls/MessageLoop.h"

#include "platform/controls/WinInternal_p.h"
#include "platform/rtl/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

inline constexpr UINT MinimumElapse = 10; // ms: shorter intervals are raised to this

struct TTimerEntry {
    HWND Window = nullptr;
    std::uintptr_t Id = 0;
    UINT Elapse = 0;
    UInt64 Due = 0; // tick of the bound clock
    TIMERPROC Proc = nullptr;
    std::function<void()> Callback; // internal timers
    Integer Running = 0;       // handlers of this timer on the stack
    Integer RunningLevel = -1; // message-loop level the innermost of them started at
    bool Killed = false;
    UInt64 Serial = 0;
};

class TTimerService final : public TClockListener {
public:
    std::optional<UInt64> NextDue() const override
    {
        std::optional<UInt64> best;
        for (const auto& t : FTimers)
            if (!t->Killed && CanFire(*t) && (!best || t->Due < *best))
                best = t->Due;
        return best;
    }

    void ClockAdvanced() override
    {

        // A Sleep inside a handler does not run other handlers; the ticks
        // that fell due run once the handler is done.
        if (MessageDispatchDepth() == 0)
            ProcessDue();
    }

    std::uintptr_t Set(HWND Window, std::uintptr_t Id, UINT Elapse, TIMERPROC Proc,
                       std::function<void()> Callback)
    {
        Sync();
        const UInt64 now = Clock().GetTickCount64();
        Elapse = std::max(Elapse, MinimumElapse);
        if (!Window && !Callback && Id == 0)
            Id = FNextAnonymousId++;
        if (Callback)
            Id = FNextInternalId++;
        TTimerEntry* entry = Find(Window, Id, Callback != nullptr);
        if (!entry) {
            FTimers.push_back(std::make_unique<TTimerEntry>());
            entry = FTimers.back().get();
            entry->Window = Window;
            entry->Id = Id;
            entry->Serial = FNextSerial++;
        }
        entry->Elapse = Elapse;
        entry->Due = now + Elapse;
        entry->Proc = Proc;
        entry->Callback = std::move(Callback);
        entry->Killed = false;
        Reschedule();
        return Id == 0 ? 1 : Id;
    }

    bool Kill(HWND Window, std::uintptr_t Id, bool Internal)
    {
        TTimerEntry* entry = Find(Window, Id, Internal);
        if (!entry)
            return false;
        entry->Killed = true;
        Sweep();
        Reschedule();
        return true;
    }

    void KillAll(HWND Window)
    {
        for (auto& t : FTimers)
            if (t->Window == Window && !t->Callback)
                t->Killed = true;
        Sweep();
    }

    Integer ProcessDue()
    {
        // A tick that fell due after keys were read runs after them.
        StationWin::HandleInputReadBefore();
        Sync();
        const UInt64 now = Clock().GetTickCount64();
        std::vector<TTimerEntry*> due;
        for (auto& t : FTimers)
            if (!t->Killed && CanFire(*t) && t->Due <= now)
                due.push_back(t.get());
        std::sort(due.begin(), due.end(), [](const TTimerEntry* a, const TTimerEntry* b) {
            return a->Due != b->Due ? a->Due < b->Due : a->Serial < b->Serial;
        });
        Integer ran = 0;
        for (TTimerEntry* t : due) {
            if (!Alive(t) || t->Killed || !CanFire(*t))
                continue;
            // A handler before this one may have opened a message box whose
            // loop already ran this timer: it is due again only from then.
            const UInt64 current = Clock().GetTickCount64();
            if (t->Due > current)
                continue;
            Fire(t, current);
            ++ran;
        }
        Sweep();
        Reschedule();
        StationWin::CollectDeadWindows();
        return ran;
    }

    std::optional<UInt64> NextDueTick()
    {
        Sync();
        return NextDue();
    }

private:
    // A timer whose handler runs ticks again only inside a message loop that
    // handler opened (a message box, a modal form): there the loop dispatches
    // WM_TIMER as usual. A Sleep in the handler runs no loop, so its ticks
    // wait and coalesce.
    static bool CanFire(const TTimerEntry& T)
    {
        return T.Running == 0 || TMessageLoopLevel::Current() > T.RunningLevel;
    }

    TTimerEntry* Find(HWND Window, std::uintptr_t Id, bool Internal)
    {
        for (auto& t : FTimers)
            if (!t->Killed && t->Window == Window && t->Id == Id &&
                static_cast<bool>(t->Callback) == Internal)
                return t.get();
        return nullptr;
    }

    bool Alive(const TTimerEntry* Entry) const
    {
        return std::any_of(FTimers.begin(), FTimers.end(),
                           [Entry](const auto& t) { return t.get() == Entry; });
    }

    void Fire(TTimerEntry* T, UInt64 Now)
    {
        const Integer outerLevel = T->RunningLevel;
        ++T->Running;
        T->RunningLevel = TMessageLoopLevel::Current();
        // Coalesced: the next tick is one interval after this one ran.
        T->Due = Now + T->Elapse;
        if (T->Callback) {
            const std::function<void()> callback = T->Callback;
            StationWin::TDispatchDepth depth;
            try {
                callback();
            } catch (...) {
                HandleDispatchException(nullptr);
            }
        } else if (StationWin::Live(T->Window)) {
            TMsg m;
            m.hwnd = T->Window;
            m.message = WM_TIMER;
            m.wParam = T->Id;
            m.lParam = reinterpret_cast<LPARAM>(T->Proc);
            m.time = static_cast<DWORD>(Now);
            m.pt = StationWin::LastCursorPos();
            StationWin::ProcessInputMessage(m, nullptr);
        } else {
            T->Killed = true;
        }
        if (Alive(T)) {
            --T->Running;
            T->RunningLevel = outerLevel;
        }
    }

    // Drops killed timers that no handler is running.
    void Sweep()
    {
        std::erase_if(FTimers, [](const auto& t) { return t->Killed && t->Running == 0; });
    }

    // Follows the installed clock: due ticks are re-based when the clock is
    // replaced (another clock, or one that went back: a new clock in the
    // old one's place).
    void Sync()
    {
        TClock* clock = &Clock();
        const UInt64 now = clock->GetTickCount64();
        if (clock != FBoundClock || now < FLastTick) {
            for (auto& t : FTimers)
                t->Due = now + t->Elapse;
            FBoundClock = clock;
        }
        FLastTick = now;
        if (TVirtualClock* virtualClock = InstalledVirtualClock())
            virtualClock->AddListener(this);
    }

    void Reschedule()
    {
        if (InstalledVirtualClock() || !QCoreApplication::instance()) {
            if (FRealTimer)
                FRealTimer->stop();
            return;
        }
        const std::optional<UInt64> due = NextDue();
        if (!due) {
            if (FRealTimer)
                FRealTimer->stop();
            return;
        }
        if (!FRealTimer) {
            FRealTimer = new QTimer(QCoreApplication::instance());
            FRealTimer->setSingleShot(true);
            QObject::connect(FRealTimer, &QObject::destroyed, [this] { FRealTimer = nullptr; });
            QObject::connect(FRealTimer, &QTimer::timeout, [this] { ProcessDue(); });
        }
        const UInt64 now = Clock().GetTickCount64();
        const UInt64 wait = *due > now ? *due - now : 0;
        FRealTimer->start(static_cast<int>(std::min<UInt64>(wait, 0x7FFFFFFF)));
    }

    std::vector<std::unique_ptr<TTimerEntry>> FTimers;
    TClock* FBoundClock = nullptr;
    UInt64 FLastTick = 0;
    QTimer* FRealTimer = nullptr; // owned by the application object
    std::uintptr_t FNextAnonymousId = 1;
    std::uintptr_t FNextInternalId = 0x10000;
    UInt64 FNextSerial = 1;
};

TTimerService& Timers()
{
    static TTimerService service;
    return service;
}

} // namespace

std::uintptr_t SetTimer(HWND Window, std::uintptr_t IdEvent, UINT Elapse, TIMERPROC TimerFunc)
{
    if (Window && !StationWin::Live(Window))
        return 0;
    return Timers().Set(Window, IdEvent, Elapse, TimerFunc, nullptr);
}

BOOL KillTimer(HWND Window, std::uintptr_t IdEvent)
{
    return Timers().Kill(Window, IdEvent, false) ? TRUE : FALSE;
}

Integer ProcessDueTimers()
{
    return Timers().ProcessDue();
}

std::optional<UInt64> NextTimerDue()
{
    return Timers().NextDueTick();
}

namespace StationWin {

void KillWindowTimers(HWND Window)
{
    Timers().KillAll(Window);
}

std::uintptr_t SetInternalTimer(UINT Elapse, std::function<void()> Callback)
{
    return Timers().Set(nullptr, 0, Elapse, nullptr, std::move(Callback));
}

void KillInternalTimer(std::uintptr_t Id)
{
    if (Id)
        Timers().Kill(nullptr, Id, true);
}

} // namespace StationWin

namespace {
Integer NestedMessageLoops = 0;
} // namespace

TMessageLoopLevel::TMessageLoopLevel()
{
    ++NestedMessageLoops;
}

TMessageLoopLevel::~TMessageLoopLevel()
{
    --NestedMessageLoops;
}

Integer TMessageLoopLevel::Current()
{
    return NestedMessageLoops;
}
