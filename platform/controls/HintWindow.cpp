// THintWindow and the hint logic: waiting on the installed clock for the
// mouse to rest, asking the control (CM_HINTSHOW), showing, hiding.

#include "platform/controls/HintWindow.h"

#include "platform/controls/WinInternal_p.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <memory>

// Runs one hint at a time from a single shared state record holding the target control, the
// reusable window, the last cursor rectangle and two timer ids. Mouse messages pick the target and
// start the wait timer, whose callback asks the control for its hint, lets the application event
// adjust it, then sizes and shows the window and starts the hide timer. Queued messages, a
// destroyed control or the mouse leaving the rectangle end that cycle. Handlers called on the way
// can cancel or redirect the hint, so the state is read again after them.
STATION_MESSAGE_MAP_BEGIN(THintWindow)
STATION_MESSAGE(WM_NCHITTEST, WMNCHitTest)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE_MAP_END

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clInfoBk);
    GetCanvas()->GetBrush()->SetStyle(bsClear);
    GetCanvas()->GetFont()->SetColor(clInfoText);
    SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // Replaces the inherited styles instead of adding to them. With the null parent below, this
    // makes a top-level popup that is not confined to another window's client area.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    if (UseRightToLeftReading())
        Params.ExStyle |= WS_EX_RTLREADING;
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.WndParent = nullptr;
}

void THintWindow::WMNCHitTest(TWMNCHitTest& Message)
{
    // Passes the mouse through to the window underneath, so a hint lying under the pointer does
    // not take the mouse messages from its control.
    Message.Result = HTTRANSPARENT;
}

void THintWindow::WMNCPaint(TMessage& /*Message*/)
{
    HWND handle = GetHandle();
    HDC dc = GetWindowDC(handle);
    if (!dc)
        return;
    // A window device context has its origin at the outer corner, so the edge is drawn from (0, 0)
    // over the full size, border included.
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
    ReleaseDC(handle, dc);
}

void THintWindow::CMTextChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void THintWindow::Paint()
{
    TRect r = GetClientRect();
    r.Left += 2;
    r.Top += 2;
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->SetColor(GetTextColor());
    // DrawText goes to the bare device context: select the font as it is now.
    canvas->RequiredState({csHandleValid, csFontValid});
    const String text = GetCaption();
    // The wrapping and prefix flags must match those in CalcHintRect, or the text would break
    // differently from how it was measured. DT_NOPREFIX keeps an ampersand as a plain character.
    DrawText(canvas->GetHandle(), text.c_str(), -1, &r,
             DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void* /*AData*/)
{
    TRect result = Rect(0, 0, MaxWidth, 0);
    // Measured in the canvas font as it is now (a descendant may have just
    // changed it), not in the one selected before.
    GetCanvas()->RequiredState({csHandleValid, csFontValid});
    DrawText(GetCanvas()->GetHandle(), AHint.c_str(), -1, &result,
             DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX |
                 DrawTextBiDiModeFlagsReadingOnly());
    // Room for the border and the offset Paint applies. A text of 100 by 16 gives 106 by 18 here,
    // and ActivateHint then makes the window 22 high.
    result.Right += 6;
    result.Bottom += 2;
    return result;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint)
{
    SetCaption(AHint);
    Rect.Bottom += 4;
    // Within the work area of the monitor the hint is on.
    MONITORINFO info;
    GetMonitorInfo(MonitorFromRect(&Rect, MONITOR_DEFAULTTONEAREST), &info);
    const TRect work = info.rcWork;
    const Integer width = Rect.Width();
    const Integer height = Rect.Height();
    // Pulls the hint back from the right and bottom edges first: with a work area ending at 1920,
    // a hint 100 wide asked for at 1900 goes to 1820. The left and top limits come last, so a hint
    // larger than the work area keeps its beginning visible.
    Integer left = std::min(Rect.Left, work.Right - width);
    Integer top = std::min(Rect.Top, work.Bottom - height);
    left = std::max(left, work.Left);
    top = std::max(top, work.Top);
    SetBounds(left, top, width, height);
    SetWindowPos(GetHandle(), HWND_TOPMOST, left, top, width, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void* /*AData*/)
{
    ActivateHint(Rect, AHint);
}

bool THintWindow::IsHintMsg(const TMsg& Msg)
{
    const UINT m = Msg.message;
    // WM_MOUSEMOVE itself is left out, since moving inside the cursor rectangle must not end the
    // hint; buttons and the wheel lie above it in the range.
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == CM_ACTIVATE || m == CM_DEACTIVATE ||
           m == CM_APPKEYDOWN || m == CM_APPSYSCOMMAND || m == WM_COMMAND ||
           (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) || m == WM_NCMOUSEMOVE;
}

void THintWindow::ReleaseHandle()
{
    DestroyHandle();
}

// ---------------------------------------------------------------------------
// The hint logic

namespace {

struct THintState {
    THintSettings Settings;
    TShowHintEvent OnShowHint;
    TControl* Control = nullptr;         // the control the mouse rests on
    std::unique_ptr<THintWindow> Window; // made on first use, of the info's class
    bool Shown = false;
    // Screen: the cursor rectangle of the control's last answer. Leaving
    // it hides a shown hint and asks the control again, whether its answer
    // showed, hid since or never showed (a grid answers cell by cell).
    bool Answered = false;
    TRect CursorRect;
    std::uintptr_t WaitTimer = 0;
    std::uintptr_t HideTimer = 0;
};

// Never destroyed: a hint window left at exit must not outlive Qt's
// application object in a destructor (DoneApplication frees it in time,
// through ReleaseHintWindow).
THintState& Hints()
{
    static THintState* const state = new THintState;
    return *state;
}

void StopTimers()
{
    THintState& s = Hints();
    StationWin::KillInternalTimer(s.WaitTimer);
    StationWin::KillInternalTimer(s.HideTimer);
    // Zero means that no timer is pending; HintCheckMessage relies on this for the wait timer.
    s.WaitTimer = 0;
    s.HideTimer = 0;
}

void HideHintWindow()
{
    THintState& s = Hints();
    // Only the window handle goes; the object stays in the state for the next hint of the same
    // class.
    if (s.Window && s.Shown)
        s.Window->ReleaseHandle();
    s.Shown = false;
}

// The control whose hint shows for a control: itself or the nearest parent
// with ShowHint on.
TControl* HintControlOf(TControl* Control)
{
    while (Control && !Control->GetShowHint())
        Control = Control->GetParent();
    return Control;
}

void StartWait(Integer Pause)
{
    THintState& s = Hints();
    StationWin::KillInternalTimer(s.WaitTimer);
    // At least 1 ms, because a control may have set the pause to zero or below, and a negative
    // value would turn into a huge unsigned one.
    s.WaitTimer = StationWin::SetInternalTimer(static_cast<UINT>(std::max(Pause, 1)), [] {
        StationWin::KillInternalTimer(Hints().WaitTimer);
        Hints().WaitTimer = 0;
        POINT p;
        GetCursorPos(&p);
        ActivateHint(p);
    });
}

} // namespace

String GetShortHint(const String& Hint)
{
    // "Save|Saves the file" gives "Save". A hint starting with the bar gives an empty text, which
    // ActivateHint does not show unless a handler fills it in.
    const auto bar = Hint.find('|');
    return bar == String::npos ? Hint : Hint.substr(0, bar);
}

THintSettings& HintSettings()
{
    return Hints().Settings;
}

void SetShowHintEvent(const TShowHintEvent& Event)
{
    Hints().OnShowHint = Event;
}

THintWindow* ActiveHintWindow()
{
    return Hints().Shown ? Hints().Window.get() : nullptr;
}

void ReleaseHintWindow()
{
    CancelHint();
    Hints().Window.reset();
}

void CancelHint()
{
    StopTimers();
    HideHintWindow();
    Hints().Control = nullptr;
    Hints().Answered = false;
}

void HintMouseMessage(TControl* Control, const TMessage& Message)
{
    THintState& s = Hints();

    if (!s.Settings.ShowHint)
        return;
    POINT screen;
    try {
        screen =
            Control->ClientToScreen({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    } catch (const Exception&) {
        return;
    }
    TControl* target = HintControlOf(FindDragTarget(screen, true));
    if (!target) {
        CancelHint();
        return;
    }
    // On the same control, a running wait is not restarted by further movement. Once the control
    // has answered, nothing happens until the pointer leaves the rectangle of that answer.
    if (target == s.Control && (!s.Answered || PtInRect(&s.CursorRect, screen)))
        return;
    // Read before HideHintWindow clears the flag, as it selects the pause: by default 50 ms after
    // a shown hint, otherwise 500 ms.
    const bool wasShown = s.Shown;
    HideHintWindow();
    StationWin::KillInternalTimer(s.HideTimer);
    s.HideTimer = 0;
    s.Control = target;
    s.Answered = false;
    Integer pause = wasShown ? s.Settings.HintShortPause : s.Settings.HintPause;
    // The control receives the address of the pause and may change it before the wait starts.
    target->Perform(CM_HINTSHOWPAUSE, wasShown ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
    StartWait(pause);
}

void ActivateHint(const TPoint& CursorPos)
{
    THintState& s = Hints();
    // The control found by the mouse messages has priority; a direct call without one looks under
    // CursorPos.
    TControl* control = s.Control ? s.Control : HintControlOf(FindDragTarget(CursorPos, true));
    if (!control)
        return;
    s.Control = control;
    THintInfo info;
    info.HintControl = control;
    info.HintWindowClass =
        s.Settings.HintWindowClass ? s.Settings.HintWindowClass : THintWindow::StaticClass();
    // Places the hint below the pointer: with a cursor height of 32 and Y at 100, the top is 100 +
    // 21 = 121.
    info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3};
    MONITORINFO monitor;
    GetMonitorInfo(MonitorFromPoint(CursorPos, MONITOR_DEFAULTTONEAREST), &monitor);
    info.HintMaxWidth = monitor.rcWork.Width();
    info.HintColor = s.Settings.HintColor;
    info.CursorRect = control->GetClientRect();
    try {
        info.CursorPos = control->ScreenToClient(CursorPos);
    } catch (const Exception&) {
        return;
    }
    info.HintStr = GetShortHint(control->GetHint());
    info.HideTimeout = s.Settings.HintHidePause;
    bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (Hints().Control != control) { // the handler moved the hint on or cancelled it
        HideHintWindow();
        return;
    }
    try {
        const TPoint origin = control->ClientToScreen({0, 0});
        // Stored in screen coordinates and before canShow is examined, so a refusal also counts as
        // an answer. A cell at (0, 20, 100, 40) in a control at (300, 200) becomes (300, 220, 400,
        // 240).
        s.CursorRect = info.CursorRect;
        OffsetRect(&s.CursorRect, origin.X, origin.Y);
        s.Answered = true;
    } catch (const Exception&) {
        return;
    }

    if (canShow && s.OnShowHint)
        s.OnShowHint(info.HintStr, canShow, info);
    // The control is compared again because the event handler may also have cancelled the hint or
    // moved it on.
    if (!canShow || info.HintStr.empty() || Hints().Control != control) {
        HideHintWindow();
        return;
    }
    TClass cls = info.HintWindowClass ? info.HintWindowClass : THintWindow::StaticClass();
    // The class must match exactly; a window of a descendant or ancestor class is replaced. The
    // new one is created without an owner, so the state alone owns it.
    if (!s.Window || s.Window->ClassType() != cls) {
        s.Window.reset();
        TComponent* made = cls->Create(nullptr);
        auto* window = dynamic_cast<THintWindow*>(made);
        // A class that does not descend from THintWindow is discarded and no hint appears.
        if (!window) {
            delete made;
            return;
        }
        s.Window.reset(window);
    }
    THintWindow* window = s.Window.get();
    window->SetColor(info.HintColor);
    TRect r = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(&r, info.HintPos.X, info.HintPos.Y);
    window->ActivateHintData(r, info.HintStr, info.HintData);
    s.Shown = true;
    StationWin::KillInternalTimer(s.HideTimer);
    // A timeout of zero or less from the handlers falls back to the HintHidePause setting.
    const Integer hide = info.HideTimeout > 0 ? info.HideTimeout : s.Settings.HintHidePause;
    s.HideTimer = StationWin::SetInternalTimer(static_cast<UINT>(std::max(hide, 1)), [] {
        // Control and Answered are kept, unlike in CancelHint, so an expired hint does not return
        // while the mouse stays in its rectangle.
        StopTimers();
        HideHintWindow();
    });
}

namespace StationWin {

void HintControlDestroyed(TControl* Control)
{
    THintState& s = Hints();
    if (s.Control == Control)
        CancelHint();
    // reset() clears the pointer before deleting, so this matches only when the window is
    // destroyed from elsewhere; giving up ownership then prevents a second delete.
    if (s.Window.get() == Control)
        (void)s.Window.release(); // freed by its owner already
}

void HintCheckMessage(const TMsg& Msg)
{
    THintState& s = Hints();
    if (!s.Shown && !s.WaitTimer)
        return;
    const UINT m = Msg.message;
    // The window's class decides through IsHintMsg; before a first window exists, keys and mouse
    // input other than movement end the wait.
    const bool ends =
        s.Window ? s.Window->IsHintMsg(Msg)
                 : (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST);
    if (ends)
        CancelHint();
}

} // namespace StationWin
