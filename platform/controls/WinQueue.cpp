// Messages: window procedures, SendMessage, the posted-message queue and
// its Qt pump, PeekMessage, the input path (hooks, reflected key messages,
// character translation), message time and position, exceptions.

#include "platform/controls/MessageLoop.h"

#include "platform/controls/Control.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WinInternal_p.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

struct TQueued {
    TMsg Msg;
    UInt64 Serial = 0;
    bool HasKeyText = false; // user input: the characters its key-down types
    String KeyText;
    bool IsInput = false; // user input: Keys is the keyboard it was read with
    StationWin::TKeyboardState Keys{};
    HWND CaptureAtRead = nullptr; // user input: the window that held the pointer
};

struct TQueueState {
    std::deque<TQueued> Queue;
    UInt64 NextSerial = 1;
    bool PumpPending = false;
    Integer Depth = 0;
    DWORD MessageTime = 0;
    TPoint MessagePos;
};

TQueueState& State()
{
    static TQueueState state;
    return state;
}

// Wakes the queue from the Qt event loop.
class TQueuePump : public QObject {
public:
    static constexpr QEvent::Type PumpEvent = static_cast<QEvent::Type>(QEvent::User + 0x5157);

    bool event(QEvent* Event) override
    {
        if (Event->type() != PumpEvent)
            return QObject::event(Event);
        State().PumpPending = false;
        DispatchPostedMessages();
        if (HasPostedMessages())
            StationWin::WakeQueue();
        return true;
    }
};

TQueuePump* Pump()
{
    static TQueuePump* pump = nullptr;
    if (!pump && QCoreApplication::instance()) {
        pump = new TQueuePump;
        // Goes with the application object.
        pump->setParent(QCoreApplication::instance());
        QObject::connect(pump, &QObject::destroyed, [] { pump = nullptr; });
    }
    return pump;
}

bool Matches(const TMsg& Msg, HWND Window, UINT First, UINT Last)
{
    if (Window && Msg.hwnd != Window)
        return false;
    if (First == 0 && Last == 0)
        return true;
    return Msg.message >= First && Msg.message <= Last;
}

// The window key messages are reflected to: the capture window, or the
// nearest window of a control from the target up.
HWND KeyTarget(HWND Window)
{
    if (HWND capture = GetCapture())
        return capture;
    for (HWND w = Window; w; w = w->Child ? w->Parent : nullptr)
        if (w->Control)
            return w;
    return Window;
}

bool IsKeyDown(UINT Msg)
{
    return Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN;
}

class TContextGuard {
public:
    TContextGuard(DWORD Time, TPoint Pos) : FTime(State().MessageTime), FPos(State().MessagePos)
    {
        State().MessageTime = Time;
        State().MessagePos = Pos;
    }
    ~TContextGuard()
    {
        State().MessageTime = FTime;
        State().MessagePos = FPos;
    }

private:
    DWORD FTime;
    TPoint FPos;
};

UInt64 Enqueue(const TMsg& Msg, const String* KeyText = nullptr,
               const StationWin::TKeyboardState* Keys = nullptr)
{
    TQueueState& state = State();
    const UInt64 serial = state.NextSerial++;
    state.Queue.push_back({Msg, serial, KeyText != nullptr, KeyText ? *KeyText : String(),
                           Keys != nullptr, Keys ? *Keys : StationWin::TKeyboardState{},
                           Keys ? GetCapture() : nullptr});
    StationWin::WakeQueue();
    return serial;
}

// GetKeyState answers from a queued input's keyboard while it is handled.
class TMessageKeysGuard {
public:
    explicit TMessageKeysGuard(const StationWin::TKeyboardState* Keys)
        : FActive(Keys != nullptr),
          FBefore(FActive ? StationWin::SetMessageKeyboardState(Keys) : nullptr)
    {
    }
    ~TMessageKeysGuard()
    {
        if (FActive)
            StationWin::SetMessageKeyboardState(FBefore);
    }
    TMessageKeysGuard(const TMessageKeysGuard&) = delete;
    TMessageKeysGuard& operator=(const TMessageKeysGuard&) = delete;

private:
    bool FActive;
    const StationWin::TKeyboardState* FBefore;
};

// Takes a queued message out by its serial; false when it is gone (a
// handler removed it with PeekMessage).
bool TakeQueued(UInt64 Serial, TMsg& Msg)
{
    auto& queue = State().Queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->Serial == Serial) {
            Msg = it->Msg;
            queue.erase(it);
            return true;
        }
    }
    return false;
}

// The characters of a virtual key when no text came with it.
String CharsOfVirtualKey(Word Key, bool Shift, bool Ctrl)
{
    if (Key >= 'A' && Key <= 'Z') {
        if (Ctrl)
            return String(1, static_cast<char>(Key - 'A' + 1));
        return String(1, static_cast<char>(Shift ? Key : Key + ('a' - 'A')));
    }
    if (Key >= '0' && Key <= '9' && !Ctrl)
        return String(1, static_cast<char>(Key));
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return String(1, static_cast<char>('0' + Key - VK_NUMPAD0));
    switch (Key) {
    case VK_RETURN:
        return Ctrl ? String(1, '\n') : String(1, '\r');
    case VK_TAB:
        return String(1, '\t');
    case VK_BACK:
        return String(1, '\b');
    case VK_ESCAPE:
        return String(1, '\x1b');
    case VK_SPACE:
        return String(1, ' ');
    default:
        return String();
    }
}

// While a scroll bar is pressed (its arrow, track or thumb), the moves
// and the release of any button are the bar's, wherever the pointer is, in
// their turn in the queue: a release queued behind the press ends the drag
// the press begins.
bool TakenByScrollBarDrag(const TMsg& Msg)
{
    if (!StationWin::ScrollBarTrackingActive())
        return false;
    switch (Msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        return StationWin::ScrollBarTrackingMouse(Msg.hwnd, WM_MOUSEMOVE, Msg.pt);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
        return StationWin::ScrollBarTrackingMouse(Msg.hwnd, WM_LBUTTONUP, Msg.pt);
    default:
        return false;
    }
}

} // namespace

TMessageLoopHooks& MessageLoopHooks()
{
    static TMessageLoopHooks hooks;
    return hooks;
}

Integer MessageDispatchDepth()
{
    return State().Depth;
}

void HandleDispatchException(TObject* Sender)
{
    TMessageLoopHooks& hooks = MessageLoopHooks();
    if (hooks.HandleException) {
        try {
            hooks.HandleException(Sender);
        } catch (...) {
            std::fputs("exception in the exception handler\n", stderr);
        }
        return;
    }
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", e.ClassName(), e.GetMessage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fputs("unknown exception\n", stderr);
    }
}

namespace StationWin {

TDispatchDepth::TDispatchDepth()
{
    ++State().Depth;
}

TDispatchDepth::~TDispatchDepth()
{
    --State().Depth;
}

void WakeQueue()
{
    TQueueState& state = State();
    if (state.PumpPending)
        return;
    if (TQueuePump* pump = Pump()) {
        state.PumpPending = true;
        QCoreApplication::postEvent(pump, new QEvent(TQueuePump::PumpEvent));
    }
}

void DropPostedMessages(HWND Window)
{
    std::erase_if(State().Queue, [Window](const TQueued& Item) { return Item.Msg.hwnd == Window; });
}

void SetMessageContext(DWORD Time, TPoint Pos)
{
    State().MessageTime = Time;
    State().MessagePos = Pos;
}

LRESULT CallWindowProcedure(HWND Window, TMessage& Message)
{
    TWindowHandle* h = Live(Window);
    if (!h && !(Window && Message.Msg == WM_NCDESTROY))
        return 0;
    TDispatchDepth depth;
    // As a control's main window procedure: what a handler raises is shown
    // and the message counts as handled.
    TObject* sender = Window->Control;
    try {
        if (TWinControl* control = Window->Control) {
            const TWndMethod& proc = control->GetWindowProc();
            if (proc)
                proc(Message);
            else
                control->WndProc(Message);
        } else if (Window->Method) {
            Window->Method(Message);
        } else {
            Message.Result = DefWindowProc(Window, Message.Msg, Message.WParam, Message.LParam);
        }
    } catch (...) {
        HandleDispatchException(sender);
    }
    return Message.Result;
}

void ProcessInputMessage(TMsg& Msg, const String* KeyText, const TKeyboardState* Keys)
{
    TContextGuard context(Msg.time, Msg.pt);
    TMessageKeysGuard keys(Keys);
    TDispatchDepth depth;
    try {
        if (TakenByScrollBarDrag(Msg))
            return;
        HintCheckMessage(Msg);
        TMessageLoopHooks& hooks = MessageLoopHooks();
        if (hooks.PreTranslateMessage && hooks.PreTranslateMessage(Msg))
            return;
        if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST && Live(Msg.hwnd)) {
            if (SendMessage(KeyTarget(Msg.hwnd), CN_BASE + Msg.message, Msg.wParam, Msg.lParam))
                return;
        }
        std::vector<UInt64> chars;
        if (IsKeyDown(Msg.message)) {
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            const bool ctrl = GetKeyState(VK_CONTROL) < 0;
            const String text =
                KeyText ? *KeyText : CharsOfVirtualKey(LOWORD(Msg.wParam), shift, ctrl);
            const UINT charMsg = Msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
            for (char c : text) {
                TMsg m = Msg;
                m.message = charMsg;
                m.wParam = static_cast<Byte>(c);
                chars.push_back(Enqueue(m));
            }
        }
        DispatchMessage(&Msg);
        // The characters follow at once unless the key-down handler took
        // them out of the queue.
        for (UInt64 serial : chars) {
            TMsg m;
            if (TakeQueued(serial, m) && Live(m.hwnd))
                ProcessInputMessage(m, nullptr);
        }
    } catch (...) {
        HandleDispatchException(nullptr);
    }
}

void DeliverInputMessage(TMsg& Msg, const String* KeyText)
{
    if (MessageDispatchDepth() > 0) {
        Enqueue(Msg, KeyText, &KeyboardStateNow());
        return;
    }
    ProcessInputMessage(Msg, KeyText);
}

void HandleInputReadBefore()
{
    // As the queue's pump would next: a close read with a page of keys
    // closed the window before they reached it.
    const auto& queue = State().Queue;
    if (std::any_of(queue.begin(), queue.end(), [](const TQueued& item) { return item.IsInput; }))
        DispatchPostedMessages();
}

} // namespace StationWin

LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!StationWin::Live(Window))
        return 0;
    TMessage message{Msg, WParam, LParam, 0};
    return StationWin::CallWindowProcedure(Window, message);
}

BOOL PostMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Work done on another thread reports its end from there: the queue is
    // the windows' thread's, which queues the message at its next turn, if
    // the window is still there then (a handle names no later window).
    QCoreApplication* const application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [=] { PostMessage(Window, Msg, WParam, LParam); }, Qt::QueuedConnection);
        return TRUE;
    }
    if (Window && !StationWin::Live(Window))
        return FALSE;
    TMsg m;
    m.hwnd = Window;
    m.message = Msg;
    m.wParam = WParam;
    m.lParam = LParam;
    m.time = GetTickCount();
    m.pt = StationWin::LastCursorPos();
    Enqueue(m);
    return TRUE;
}

BOOL PostThreadMessage(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return PostMessage(nullptr, Msg, WParam, LParam);
}

void PostQuitMessage(int ExitCode)
{
    PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(ExitCode), 0);
}

BOOL PeekMessage(TMsg* Msg, HWND Window, UINT First, UINT Last, UINT RemoveMsg)
{
    auto& queue = State().Queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(it->Msg, Window, First, Last))
            continue;
        if (Msg)
            *Msg = it->Msg;
        if (RemoveMsg & PM_REMOVE)
            queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessage(const TMsg* Msg)
{
    if (!Msg || !StationWin::Live(Msg->hwnd))
        return 0;
    if (Msg->message == WM_TIMER && Msg->lParam) {
        const auto proc = reinterpret_cast<TIMERPROC>(Msg->lParam);
        StationWin::TDispatchDepth depth;
        try {
            proc(Msg->hwnd, WM_TIMER, Msg->wParam, Msg->time);
        } catch (...) {
            HandleDispatchException(nullptr);
        }
        return 0;
    }
    return SendMessage(Msg->hwnd, Msg->message, Msg->wParam, Msg->lParam);
}

BOOL TranslateMessage(const TMsg* Msg)
{
    if (!Msg || !IsKeyDown(Msg->message))
        return FALSE;
    const String text = CharsOfVirtualKey(LOWORD(Msg->wParam), GetKeyState(VK_SHIFT) < 0,
                                          GetKeyState(VK_CONTROL) < 0);
    for (char c : text) {
        TMsg m = *Msg;
        m.message = Msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        m.wParam = static_cast<Byte>(c);
        Enqueue(m);
    }
    return text.empty() ? FALSE : TRUE;
}

LongInt GetMessageTime()
{
    return static_cast<LongInt>(State().MessageTime);
}

DWORD GetMessagePos()
{
    const TPoint p = State().MessagePos;
    return static_cast<DWORD>(MAKELONG(static_cast<Word>(p.X), static_cast<Word>(p.Y)));
}

Integer DispatchPostedMessages()
{
    TQueueState& state = State();
    std::size_t remaining = state.Queue.size();
    std::deque<TQueued> kept; // thread messages nobody took
    Integer ran = 0;
    while (remaining > 0 && !state.Queue.empty()) {
        --remaining;
        TQueued item = state.Queue.front();
        state.Queue.pop_front();
        TMsg& msg = item.Msg;
        if (!msg.hwnd) {
            TMessageLoopHooks& hooks = MessageLoopHooks();
            bool taken = false;
            if (hooks.ThreadMessage) {
                try {
                    taken = hooks.ThreadMessage(msg);
                } catch (...) {
                    HandleDispatchException(nullptr);
                    taken = true;
                }
            }
            if (!taken)
                kept.push_back(item);
            continue;
        }
        if (!StationWin::Live(msg.hwnd))
            continue;
        // A key goes to the window that has the focus when it is handled,
        // as the keys before it left it: a Tab and the keys typed after it,
        // read at once, all went to the box the Tab left. So does the wheel,
        // which turns the control with the focus.
        const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
        const bool wheel = msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL;
        if (item.IsInput && (key || wheel)) {
            if (HWND focus = GetFocus())
                msg.hwnd = focus;
            if (!StationWin::IsEnabledChain(msg.hwnd))
                continue;
        }
        // A click goes where the clicks before it left the pointer: a press
        // read while the release before it waited went to the window that
        // release lets go, and the click into the next edit reached the last.
        if (item.IsInput && !StationWin::RetargetQueuedMouse(msg, item.CaptureAtRead, item.Keys))
            continue;
        StationWin::ProcessInputMessage(msg, item.HasKeyText ? &item.KeyText : nullptr,
                                        item.IsInput ? &item.Keys : nullptr);
        ++ran;
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        state.Queue.push_front(*it);
    StationWin::CollectDeadWindows();
    return ran;
}

bool HasPostedMessages()
{
    for (const TQueued& item : State().Queue)
        if (item.Msg.hwnd)
            return true;
    return false;
}

void ProcessMessage(TMsg& Msg)
{
    StationWin::ProcessInputMessage(Msg, nullptr);
    StationWin::CollectDeadWindows();
}
