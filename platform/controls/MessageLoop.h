#pragma once
// The message loop's moving parts, for the application object and the test
// harness: the hooks the application installs, the posted-message queue,
// the timers and the pending paints.
//
// Input (Qt's mouse and key events on the windows' widgets), posted
// messages and timer ticks all reach the windows the same way:
//   1. Hooks.PreTranslateMessage (Application.OnMessage, hints): true ends it;
//   2. key messages go first to the focused window as CN_KEYDOWN ... (a
//      control's dialog-key handling); a non-zero result ends it;
//   3. the message is sent to its window; a key-down then produces its
//      WM_CHAR messages, which take the same path.
// An exception that escapes a handler goes to Hooks.HandleException.
//
// Posted messages wait in one FIFO queue. Under Qt's event loop the queue
// drains by itself (a posted Qt event wakes it); a test drains it with
// DispatchPostedMessages. Timers (SetTimer) run on the installed clock
// (platform/rtl/Clock.h): on a TVirtualClock they tick when the clock is
// advanced from outside any message handler, or when a nested loop calls
// ProcessDueTimers; on the machine's clock a Qt timer drives them.

#include "platform/classes/Events.h"
#include "platform/controls/WinUser.h"

#include <functional>
#include <optional>

struct TMessageLoopHooks {
    // Application.HandleException: shows the exception of the handler that
    // raised it (the current exception, inside a catch block). Without a
    // hook the message goes to stderr.
    std::function<void(TObject* Sender)> HandleException;
    // Sees each input, posted and timer message first; true: handled.
    std::function<bool(TMsg& Msg)> PreTranslateMessage;
    // Messages posted to no window (PostThreadMessage, WM_QUIT); true:
    // taken out of the queue. Without a hook they stay for PeekMessage.
    std::function<bool(TMsg& Msg)> ThreadMessage;
};
TMessageLoopHooks& MessageLoopHooks();

// Runs the messages that are queued now (not those they post) through the
// input path; thread messages go to the hook. Answers how many ran.
Integer DispatchPostedMessages();
// Window messages waiting (thread messages not counted).
bool HasPostedMessages();
// Runs every timer that is due on the installed clock, once each (ticks
// that fell due meanwhile are coalesced); a timer whose handler is running
// is skipped. Answers how many ticked.
Integer ProcessDueTimers();
// Nested message loops (modal forms, message boxes) open and close through
// this guard; a timer whose handler opened one ticks again inside it.
class TMessageLoopLevel {
public:
    TMessageLoopLevel();
    ~TMessageLoopLevel();
    TMessageLoopLevel(const TMessageLoopLevel&) = delete;
    TMessageLoopLevel& operator=(const TMessageLoopLevel&) = delete;
    static Integer Current();
};
// The clock tick of the next timer, if any.
std::optional<UInt64> NextTimerDue();
// Ends what a press started: the window holding the capture gets
// WM_CANCELMODE and loses the capture (WM_CAPTURECHANGED), and a scroll
// bar's thumb or held arrow stops. A modal window (form, menu, message box,
// dialog) calls it before it shows, and so does a top-level window hidden or
// minimized while a button is held over it: the release would never come
// (the modal window keeps it from the window, the X server gives it to
// another one), and a pointer moved afterwards with no button held would
// still drive the drag and the next click would end it instead of acting.
void CancelMouseMode();
// Paints every window with an invalid region (WM_NCPAINT, WM_ERASEBKGND,
// WM_PAINT), as an idle message loop does.
void UpdateAllWindows();
// How deep message handling is nested now (0: not inside any handler).
Integer MessageDispatchDepth();
// Gives the current exception to the hook (call inside a catch block).
void HandleDispatchException(TObject* Sender);
// Runs one message through the input path (1-3 above), catching.
void ProcessMessage(TMsg& Msg);
