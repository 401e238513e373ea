// Input: the window host widget, Qt's mouse, wheel and key events turned
// into messages, the keyboard state, double clicks, focus, activation,
// capture, the cursor position, mouse enter / leave tracking and the
// closing of drop-downs on clicks elsewhere.
//
// Index
//   1. Keyboard state and virtual keys
//   2. Focus, activation, capture
//   3. Mouse messages
//   4. Key messages
//   5. The host widget

#include "platform/controls/WindowHandle_p.h"

#include "platform/controls/Control.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WinInternal_p.h"
#include "platform/rtl/Clock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <array>
#include <cstdlib>
#include <utility>

// ---------------------------------------------------------------------------
// 1. Keyboard state and virtual keys

namespace {

struct TInputState {
    StationWin::TKeyboardState Keys{}; // as the input read last left it
    // The state the input message being handled was read with, if queued.
    const StationWin::TKeyboardState* MessageKeys = nullptr;
    TPoint CursorPos;
    HWND Focus = nullptr;
    HWND Active = nullptr;
    HWND Capture = nullptr;
    int InternalFocus = 0; // our own Qt focus changes
    int InternalActivate = 0;
    // The window we asked Qt to activate, until Qt says it did: activation
    // events for other windows meanwhile are stale, not the user's.
    QWidget* PendingActivation = nullptr;
    // The last press, for double clicks.
    HWND LastPressWindow = nullptr;
    int LastPressButton = -1;
    DWORD LastPressTime = 0;
    TPoint LastPressPos;
    UINT DoubleClickTime = 500;
    TControl* MouseControl = nullptr; // under the mouse, for CM_MOUSEENTER / LEAVE
};

TInputState& Input()
{
    static TInputState state;
    return state;
}

Word VirtualKeyOf(const QKeyEvent* Event)
{
    const int key = Event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<Word>('A' + key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (Event->modifiers() & Qt::KeypadModifier)
            return static_cast<Word>(VK_NUMPAD0 + key - Qt::Key_0);
        return static_cast<Word>('0' + key - Qt::Key_0);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<Word>(VK_F1 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Asterisk:
        return (Event->modifiers() & Qt::KeypadModifier) ? VK_MULTIPLY : '8';
    // Shifted digits type their symbols.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Plus:
        return (Event->modifiers() & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return (Event->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return (Event->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return (Event->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    default:
        return 0;
    }
}

Word MouseKeyFlagsOf(const StationWin::TKeyboardState& keys)
{
    Word flags = 0;
    if (keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

Word MouseKeyFlags()
{
    return MouseKeyFlagsOf(Input().Keys);
}

void SendQuiet(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (StationWin::Live(Window))
        SendMessage(Window, Msg, WParam, LParam);
}

} // namespace

namespace StationWin {

const TKeyboardState& KeyboardStateNow()
{
    return Input().Keys;
}

const TKeyboardState* SetMessageKeyboardState(const TKeyboardState* State)
{
    return std::exchange(Input().MessageKeys, State);
}

void SetKeyDown(int VirtualKey, bool Down)
{
    if (VirtualKey <= 0 || VirtualKey > 255)
        return;
    Byte& state = Input().Keys[static_cast<std::size_t>(VirtualKey)];
    if (Down && !(state & 0x80))
        state ^= 0x01; // toggles on each press (Caps Lock ...)
    state = static_cast<Byte>(Down ? (state | 0x80) : (state & ~0x80));
}

void UpdateModifierKeys(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    SetKeyDown(VK_SHIFT, Modifiers & Qt::ShiftModifier);
    SetKeyDown(VK_CONTROL, Modifiers & Qt::ControlModifier);
    SetKeyDown(VK_MENU, Modifiers & Qt::AltModifier);
    SetKeyDown(VK_LBUTTON, Buttons & Qt::LeftButton);
    SetKeyDown(VK_RBUTTON, Buttons & Qt::RightButton);
    SetKeyDown(VK_MBUTTON, Buttons & Qt::MiddleButton);
}

TPoint LastCursorPos()
{
    return Input().CursorPos;
}

void SetLastCursorPos(TPoint P)
{
    Input().CursorPos = P;
}

void WindowDestroyed(TWindowHandle* H)
{
    TInputState& input = Input();
    if (input.Focus == H)
        input.Focus = nullptr;
    if (input.Active == H)
        input.Active = nullptr;
    if (input.Capture == H)
        input.Capture = nullptr;
    if (input.LastPressWindow == H)
        input.LastPressWindow = nullptr;
    CancelScrollBarTracking();
}

void TrackMouseControl(TPoint ScreenPos)
{
    TInputState& input = Input();
    TControl* control = GetCapture() ? input.MouseControl : FindDragTarget(ScreenPos, true);
    if (control == input.MouseControl)
        return;
    TControl* old = input.MouseControl;
    input.MouseControl = control;
    try {
        if (old)
            old->Perform(CM_MOUSELEAVE, 0, 0);
        if (control && input.MouseControl == control)
            control->Perform(CM_MOUSEENTER, 0, 0);
    } catch (...) {
        HandleDispatchException(control);
    }
}

void ControlDestroyed(TControl* Control)
{
    if (Input().MouseControl == Control)
        Input().MouseControl = nullptr;
    HintControlDestroyed(Control);
    DragControlDestroyed(Control);
}

} // namespace StationWin

namespace {

const StationWin::TKeyboardState& MessageKeyboardState()
{
    const TInputState& input = Input();
    return input.MessageKeys ? *input.MessageKeys : input.Keys;
}

} // namespace

SmallInt GetKeyState(int VirtualKey)
{
    if (VirtualKey <= 0 || VirtualKey > 255)
        return 0;
    const Byte state = MessageKeyboardState()[static_cast<std::size_t>(VirtualKey)];
    return static_cast<SmallInt>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SmallInt GetAsyncKeyState(int VirtualKey)
{
    if (VirtualKey <= 0 || VirtualKey > 255)
        return 0;
    return static_cast<SmallInt>((Input().Keys[static_cast<std::size_t>(VirtualKey)] & 0x80) ? 0x8000
                                                                                              : 0);
}

BOOL GetKeyboardState(Byte* KeyState)
{
    if (!KeyState)
        return FALSE;
    const StationWin::TKeyboardState& state = MessageKeyboardState();
    std::copy(state.begin(), state.end(), KeyState);
    return TRUE;
}

BOOL GetCursorPos(POINT* Point)
{
    if (!Point)
        return FALSE;
    *Point = Input().CursorPos;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    Input().CursorPos = {X, Y};
    if (QCoreApplication::instance())
        QCursor::setPos(X, Y);
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return Input().DoubleClickTime;
}

BOOL SetDoubleClickTime(UINT Milliseconds)
{
    Input().DoubleClickTime = Milliseconds == 0 ? 500 : Milliseconds;
    return TRUE;
}

// ---------------------------------------------------------------------------
// 2. Focus, activation, capture

HWND GetFocus()
{
    return StationWin::Live(Input().Focus);
}

HWND SetFocus(HWND Window)
{
    using namespace StationWin;
    TInputState& input = Input();
    TWindowHandle* h = Live(Window);
    if (Window && (!h || h->HiddenWindow))
        return nullptr;
    HWND old = Live(input.Focus);
    if (h == old)
        return old;
    if (h) {
        TWindowHandle* top = TopLevelOf(h);
        if (top != Live(input.Active) && !(top->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
            SetActiveWindow(top);
        if (Live(input.Focus) != old) // the activation moved the focus itself
            old = Live(input.Focus);
        if (old == h)
            return old;
    }
    input.Focus = h;
    if (old)
        SendQuiet(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (Live(input.Focus) != h || (h && !Live(h)))
        return old;
    ++input.InternalFocus;
    if (h && h->Widget)
        h->Widget->setFocus(Qt::OtherFocusReason);
    else if (QWidget* focused = QApplication::focusWidget(); focused && WindowFromWidget(focused))
        focused->clearFocus();
    --input.InternalFocus;
    if (h)
        SendQuiet(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetActiveWindow()
{
    return StationWin::Live(Input().Active);
}

HWND SetActiveWindow(HWND Window)
{
    using namespace StationWin;
    TInputState& input = Input();
    TWindowHandle* h = Live(Window);
    TWindowHandle* top = h ? TopLevelOf(h) : nullptr;
    HWND old = Live(input.Active);
    if (top == old)
        return old;
    input.Active = top;
    if (old) {
        SendQuiet(old, WM_NCACTIVATE, FALSE, 0);
        SendQuiet(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    }
    if (top && Live(input.Active) == top) {
        if (top->Widget && top->Widget->isVisible() && input.InternalActivate == 0 &&
            QApplication::activeWindow() != top->Widget) {
            input.PendingActivation = top->Widget;
            top->Widget->activateWindow();
        }
        SendQuiet(top, WM_NCACTIVATE, TRUE, 0);
        SendQuiet(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    }
    return old;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND Window)
{
    return StationWin::Live(Window) && SetActiveWindow(Window) != Window ? TRUE : FALSE;
}

HWND GetCapture()
{
    return StationWin::Live(Input().Capture);
}

HWND SetCapture(HWND Window)
{
    TInputState& input = Input();
    TWindowHandle* h = StationWin::Live(Window);
    HWND old = StationWin::Live(input.Capture);
    if (!h || h == old)
        return old;
    input.Capture = h;
    if (old)
        SendQuiet(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    return old;
}

BOOL ReleaseCapture()
{
    TInputState& input = Input();
    HWND old = StationWin::Live(input.Capture);
    input.Capture = nullptr;
    if (old)
        SendQuiet(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

void CancelMouseMode()
{
    if (StationWin::ScrollBarTrackingActive())
        StationWin::CancelScrollBarTracking();
    if (const HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
}

BOOL MessageBeep(UINT /*Type*/)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return TRUE;
}

// ---------------------------------------------------------------------------
// 3. Mouse messages

namespace {

bool IsDoubleClick(HWND Window, int Button, DWORD Time, TPoint Pos)
{
    TInputState& input = Input();
    const bool result =
        input.LastPressWindow == Window && input.LastPressButton == Button &&
        Time - input.LastPressTime <= input.DoubleClickTime &&
        std::abs(Pos.X - input.LastPressPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(Pos.Y - input.LastPressPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (result) {
        input.LastPressWindow = nullptr; // a third click starts again
    } else {
        input.LastPressWindow = Window;
        input.LastPressButton = Button;
        input.LastPressTime = Time;
        input.LastPressPos = Pos;
    }
    return result;
}

int ButtonIndex(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    default:
        return -1;
    }
}

// The screen point of a widget position, from the window's own geometry.
TPoint ScreenPointOf(TWindowHandle* H, QPointF WidgetPos)
{
    const TPoint origin = StationWin::WindowOriginOnScreen(H);
    const QPoint p = WidgetPos.toPoint();
    return {origin.X + H->Decoration.Left + p.x(), origin.Y + H->Decoration.Top + p.y()};
}

bool IsPopupWindow(TWindowHandle* Top)
{
    return Top && !Top->Child && (Top->ExStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) &&
           !((Top->Style & WS_CAPTION) == WS_CAPTION);
}

// The last button up: a loss of the input that came while it was held is
// taken now (the host widget's part, below).
void MouseButtonsReleased();

// The window that takes a point no window holds the pointer for (Target,
// with its hit-test code): the first enabled one up from Start that does
// not call itself transparent there. False when none does (a press beeps).
bool PointTarget(HWND Start, TPoint Screen, bool Press, HWND& Target, int& Hit)
{
    using namespace StationWin;
    const auto hitTest = [&](HWND From) {
        Target = From;
        while (Target->Child && Target->Parent && (Target->Style & WS_DISABLED))
            Target = Target->Parent;
        // Nor do the windows in a disabled one: a modal form disables the
        // other forms, not each of their controls.
        if (!IsEnabledChain(Target)) {
            if (Press)
                MessageBeep(0);
            return false;
        }
        Hit = static_cast<int>(SendMessage(Target, WM_NCHITTEST, 0, PointToLParam(Screen)));
        while (Hit == HTTRANSPARENT && Target->Child && Target->Parent && Live(Target)) {
            Target = Target->Parent;
            Hit = static_cast<int>(SendMessage(Target, WM_NCHITTEST, 0, PointToLParam(Screen)));
        }
        return Live(Target) != nullptr;
    };
    if (!hitTest(Start))
        return false;
    // A top-level window transparent there (a hint shown under the
    // pointer, which the window system hands the pointer to) lets it
    // through to the window below, as WindowFromPoint does.
    if (Hit == HTTRANSPARENT && !Target->Child) {
        HWND below = WindowFromPoint(Screen);
        if (below && StationWin::TopLevelOf(below) != StationWin::TopLevelOf(Target) &&
            !hitTest(below))
            return false;
    }
    return true;
}

// A press (Msg, client kind) on a window of an inactive top-level window
// asks the window whether it activates it; false when the press is eaten
// or the window went.
bool PressActivates(HWND Target, int Hit, Cardinal Msg)
{
    using namespace StationWin;
    TWindowHandle* top = TopLevelOf(Target);
    if (GetCapture() || top == GetActiveWindow() || IsPopupWindow(top))
        return true;
    const LRESULT activate = SendMessage(Target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                         MAKELONG(static_cast<Word>(Hit), static_cast<Word>(Msg)));
    if (!Live(Target))
        return false;
    if (activate == MA_ACTIVATE || activate == MA_ACTIVATEANDEAT)
        SetActiveWindow(top);
    return activate != MA_ACTIVATEANDEAT && activate != MA_NOACTIVATEANDEAT && Live(Target);
}

// Addresses a mouse message (Msg, client kind) to Target: a client one
// with the point in its client coordinates, else the non-client one with
// the hit-test code.
void AddressMouse(TMsg& M, HWND Target, int Hit, Cardinal Msg, Word KeyFlags)
{
    M.hwnd = Target;
    if (Hit == HTCLIENT) {
        const TPoint origin = StationWin::ClientOriginOnScreen(Target);
        M.message = Msg;
        M.wParam = KeyFlags;
        M.lParam = PointToLParam({M.pt.X - origin.X, M.pt.Y - origin.Y});
    } else {
        M.message = Msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        M.wParam = static_cast<WPARAM>(Hit);
        M.lParam = PointToLParam(M.pt);
    }
}

bool ProcessMouse(TWindowHandle* H, QMouseEvent* Event)
{
    using namespace StationWin;
    TInputState& input = Input();
    UpdateModifierKeys(Event->modifiers(), Event->buttons());
    const TPoint screen = ScreenPointOf(H, Event->position());
    input.CursorPos = screen;
    const DWORD time = GetTickCount();
    // Qt gives a widget the second press of a double click as a double
    // click event; which press makes a double click is decided here.
    const QEvent::Type type =
        Event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : Event->type();
    const int button = ButtonIndex(Event->button());
    if (type != QEvent::MouseMove && button < 0)
        return true;
    // A scroll bar's drag takes the moves and the release as they come out
    // of the queue (ProcessInputMessage), behind the press that began it:
    // taken here, a release that came with its press (a quick click on a
    // busy program, both read at once while a modal loop queues input)
    // passed the queued press, and the drag it then began never ended and
    // took the next click's release, leaving that control the capture.
    const bool tracking = ScrollBarTrackingActive() && type != QEvent::MouseButtonPress;
    HWND target = GetCapture();
    int hit = HTCLIENT;
    if (!target && !PointTarget(H, screen, type == QEvent::MouseButtonPress, target, hit))
        return true;
    static const Cardinal Down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const Cardinal Up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    Cardinal msg = WM_MOUSEMOVE;
    if (type == QEvent::MouseButtonPress) {
        msg = Down[button];
        const bool client = hit == HTCLIENT;
        const bool wantsDouble = !client || (target->ClassStyle & CS_DBLCLKS);
        if (IsDoubleClick(target, button, time, screen) && wantsDouble)
            msg += 2; // WM_xBUTTONDBLCLK
        if (!PressActivates(target, hit, msg))
            return true;
    } else if (type == QEvent::MouseButtonRelease) {
        msg = Up[button];
    }
    if (!GetCapture() && !tracking && type != QEvent::MouseButtonRelease) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELONG(static_cast<Word>(hit), static_cast<Word>(msg)));
        if (!Live(target))
            return true;
    }
    TMsg m;
    m.time = time;
    m.pt = screen;
    AddressMouse(m, target, hit, msg, MouseKeyFlags());
    DeliverInputMessage(m, nullptr);
    if (type == QEvent::MouseMove && !tracking)
        TrackMouseControl(screen);
    else if (type == QEvent::MouseButtonRelease && Event->buttons() == Qt::NoButton)
        MouseButtonsReleased();
    return true;
}

} // namespace

namespace StationWin {

bool RetargetQueuedMouse(TMsg& Msg, HWND CaptureAtRead, const TKeyboardState& Keys)
{
    const bool client = Msg.message >= WM_MOUSEMOVE && Msg.message <= WM_MBUTTONDBLCLK;
    const bool nonClient = Msg.message >= WM_NCMOUSEMOVE && Msg.message <= WM_NCMBUTTONDBLCLK;
    const HWND capture = GetCapture();
    // Decided as it would be now; a scroll bar's drag takes its own.
    if ((!client && !nonClient) || capture == CaptureAtRead || ScrollBarTrackingActive())
        return true;
    Cardinal msg = client ? Msg.message : Msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                       msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK ||
                       msg == WM_MBUTTONDBLCLK;
    HWND target = capture;
    int hit = HTCLIENT;
    if (!target) {
        // Off every window the window system gave it where it was read.
        HWND under = WindowFromPoint(Msg.pt);
        if (!PointTarget(under ? under : Msg.hwnd, Msg.pt, press, target, hit))
            return false;
    }
    if (target != Msg.hwnd && press) {
        // A double click is two presses on one window; the next press is
        // counted against the window this one reached.
        if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)
            msg -= 2;
        TInputState& input = Input();
        if (input.LastPressWindow == Msg.hwnd && input.LastPressTime == Msg.time)
            input.LastPressWindow = target;
        if (!PressActivates(target, hit, msg))
            return false;
    }
    AddressMouse(Msg, target, hit, msg,
                 client ? static_cast<Word>(Msg.wParam) : MouseKeyFlagsOf(Keys));
    return true;
}

} // namespace StationWin

namespace {

bool ProcessWheel(TWindowHandle* H, QWheelEvent* Event)
{
    using namespace StationWin;
    UpdateModifierKeys(Event->modifiers(), Event->buttons());
    const TPoint screen = ScreenPointOf(H, Event->position());
    Input().CursorPos = screen;
    HWND target = GetFocus();
    if (!target)
        target = H;
    if (!IsEnabledChain(target))
        return true;
    const QPoint delta = Event->angleDelta();
    const bool horizontal = delta.y() == 0 && delta.x() != 0;
    const int amount = horizontal ? delta.x() : delta.y();
    if (amount == 0)
        return true;
    TMsg m;
    m.hwnd = target;
    m.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    m.wParam = MAKEWPARAM(MouseKeyFlags(), static_cast<Word>(static_cast<SmallInt>(amount)));
    m.lParam = PointToLParam(screen);
    m.time = GetTickCount();
    m.pt = screen;
    DeliverInputMessage(m, nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// 4. Key messages

bool ProcessKey(TWindowHandle* H, QKeyEvent* Event)
{
    using namespace StationWin;
    const bool press = Event->type() == QEvent::KeyPress;
    if (!press && Event->isAutoRepeat())
        return true;
    const Word key = VirtualKeyOf(Event);
    UpdateModifierKeys(Event->modifiers(), QGuiApplication::mouseButtons());
    SetKeyDown(key, press);
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow() ? GetActiveWindow() : TopLevelOf(H);
    // A window manager may hand the focus back to a form that a modal form
    // disabled: its controls still take no key.
    if (!target || !IsEnabledChain(target))
        return true;
    if (key == 0) {
        // A character without a key of its own (a composed or foreign
        // letter): its characters only.
        const String text = press ? Event->text().toStdString() : String();
        for (char c : text) {
            TMsg m;
            m.hwnd = target;
            m.message = WM_CHAR;
            m.wParam = static_cast<Byte>(c);
            m.lParam = 1;
            m.time = GetTickCount();
            m.pt = Input().CursorPos;
            DeliverInputMessage(m, nullptr);
            if (!Live(target))
                break;
        }
        return true;
    }
    const bool alt = (Event->modifiers() & Qt::AltModifier) != 0;
    const bool sys = alt || key == VK_F10;
    LongInt keyData = 1;
    if (alt)
        keyData |= AltMask;
    if (press && Event->isAutoRepeat())
        keyData |= 0x40000000;
    if (!press)
        keyData |= static_cast<LongInt>(0xC0000000u);
    TMsg m;
    m.hwnd = target;
    m.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = key;
    m.lParam = keyData;
    m.time = GetTickCount();
    m.pt = Input().CursorPos;
    if (!press) {
        DeliverInputMessage(m, nullptr);
        return true;
    }
    // The characters the key types: UTF-8 bytes, each a WM_CHAR. Keys
    // without a character on this platform (Delete) type none.
    String text = Event->text().toStdString();
    if (key == VK_DELETE || (!text.empty() && text[0] == '\x7f' && key != VK_BACK))
        text.clear();
    DeliverInputMessage(m, &text);
    return true;
}

bool ProcessInputMethod(TWindowHandle* /*H*/, QInputMethodEvent* Event)
{
    const String text = Event->commitString().toStdString();
    HWND target = GetFocus();
    if (!target || text.empty() || !StationWin::IsEnabledChain(target))
        return true;
    for (char c : text) {
        TMsg m;
        m.hwnd = target;
        m.message = WM_CHAR;
        m.wParam = static_cast<Byte>(c);
        m.lParam = 1;
        m.time = GetTickCount();
        m.pt = Input().CursorPos;
        StationWin::DeliverInputMessage(m, nullptr);
        if (!StationWin::Live(target))
            break;
    }
    return true;
}

// A top-level window the user moved or resized.
void ReadUserGeometry(TWindowHandle* H)
{
    using namespace StationWin;
    if (H->Child || !H->Widget)
        return;
    const QRect g = H->Widget->geometry();
    const TRect wanted =
        Rect(g.left() - H->Decoration.Left, g.top() - H->Decoration.Top,
             g.right() + 1 + H->Decoration.Right, g.bottom() + 1 + H->Decoration.Bottom);
    if (wanted == H->WindowRect)
        return;
    SetWindowPos(H, nullptr, wanted.Left, wanted.Top, wanted.Width(), wanted.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool ProcessWidgetInput(QWidget* Widget, QEvent* Event)
{
    using namespace StationWin;
    TWindowHandle* h = Live(WindowFromWidget(Widget));
    if (!h)
        return false;
    // What was queued before this input runs first, as in one queue.
    const QEvent::Type type = Event->type();
    const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
                       type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                       type == QEvent::Wheel;
    if (input && MessageDispatchDepth() == 0) {
        DispatchPostedMessages();
        h = Live(h);
        if (!h)
            return true;
    }
    bool used = false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        used = ProcessMouse(h, static_cast<QMouseEvent*>(Event));
        break;
    case QEvent::Wheel:
        used = ProcessWheel(h, static_cast<QWheelEvent*>(Event));
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        used = ProcessKey(h, static_cast<QKeyEvent*>(Event));
        break;
    case QEvent::InputMethod:
        used = ProcessInputMethod(h, static_cast<QInputMethodEvent*>(Event));
        break;
    default:
        break;
    }
    CollectDeadWindows();
    return used;
}

QWidget* KeyboardTargetWidget()
{
    if (HWND focus = GetFocus())
        return focus->Widget;
    if (HWND active = GetActiveWindow())
        return active->Widget;
    return nullptr;
}

// ---------------------------------------------------------------------------
// 5. The host widget

namespace {

// Clicks outside the drop-downs (and the application losing the input on a
// desktop) cancel what the focused control has open.
class TInputWatcher : public QObject {
public:
    // The last mouse button went up over one of our windows.
    void ButtonsReleased()
    {
        if (!std::exchange(FLossUnderClick, false))
            return;
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            InputLost();
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) {
            auto* widget = qobject_cast<QWidget*>(Watched);
            if (widget && widget->isWindow())
                OutsideClick(widget, type == QEvent::NonClientAreaMouseButtonPress);
        } else if (type == QEvent::ApplicationStateChange &&
                   Watched == QCoreApplication::instance()) {
            ApplicationStateChanged();
        }
        return false;
    }

private:
    static bool AnyPopupShown()
    {
        for (HWND top : StationWin::TopLevelWindows())
            if (IsPopupWindow(top) && top->IsVisibleFlag())
                return true;
        return false;
    }

    static void OutsideClick(QWidget* Window, bool NonClient)
    {
        if (!AnyPopupShown())
            return;
        TWindowHandle* top = StationWin::Live(WindowFromWidget(Window));
        if (top && IsPopupWindow(StationWin::TopLevelOf(top)) && !NonClient)
            return;
        // Presses on our windows' client areas reach the controls, which
        // send the cancel themselves; the rest comes from here.
        if (top && !NonClient)
            return;
        if (TWinControl* focused = FindControl(GetFocus()))
            focused->Perform(CM_CANCELMODE, 0, 0);
    }

    void ApplicationStateChanged()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return; // no other programs to lose the input to
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
            StationWin::HandleInputReadBefore();
            // A click under way keeps its button. Qt says the input is lost
            // only when the keyboard focus has stayed away from our windows
            // for a while (it waits for it to come back), and a press asks
            // for the focus again: on a busy machine the word that it had
            // gone (a dialog closed just before) came between the press
            // and the release, the button lost its capture, and the click
            // did nothing although the focus came back at once. The loss
            // is taken when the buttons are up, if it still holds then.
            if (MouseKeyFlags() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
                FLossUnderClick = true;
                return;
            }
            InputLost();
        } else {
            if (std::exchange(FLossUnderClick, false))
                return; // nothing was taken away
            for (HWND top : std::vector<HWND>(StationWin::TopLevelWindows()))
                SendQuiet(top, WM_ACTIVATEAPP, TRUE, 0);
            if (!GetFocus() && StationWin::Live(FRestoreFocus))
                SetFocus(FRestoreFocus);
            FRestoreFocus = nullptr;
        }
    }

    void InputLost()
    {
        FRestoreFocus = GetFocus();
        if (FRestoreFocus)
            SetFocus(nullptr);
        for (HWND top : std::vector<HWND>(StationWin::TopLevelWindows()))
            SendQuiet(top, WM_ACTIVATEAPP, FALSE, 0);
    }

    HWND FRestoreFocus = nullptr;
    bool FLossUnderClick = false;
};

TInputWatcher*& Watcher()
{
    static TInputWatcher* watcher = nullptr;
    return watcher;
}

void InstallInputWatcher()
{
    TInputWatcher*& watcher = Watcher();
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new TInputWatcher;
    watcher->setParent(QCoreApplication::instance());
    QObject::connect(watcher, &QObject::destroyed, [] { Watcher() = nullptr; });
    QCoreApplication::instance()->installEventFilter(watcher);
}

void MouseButtonsReleased()
{
    if (TInputWatcher* watcher = Watcher())
        watcher->ButtonsReleased();
}

// A top-level window hidden or minimized while a button is held: the X
// server ends the window's hold on the pointer with it and gives the
// release to whatever window lies under the pointer then, so a drag in it
// (a capture, a scroll bar's thumb or arrow) ends here, as a cancel, and
// the buttons count as up: this program never hears of them again. A loss
// of the input held back for the click is taken with them.
void TopLevelHidden(TWindowHandle* Top)
{
    using namespace StationWin;
    if (!(MouseKeyFlags() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        return;
    const HWND capture = GetCapture();
    const HWND tracked = ScrollBarTrackingWindow();
    if (!(capture && TopLevelOf(capture) == Top) && !(tracked && TopLevelOf(tracked) == Top))
        return;
    CancelMouseMode();
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        SetKeyDown(button, false);
    MouseButtonsReleased();
}

} // namespace

TWindowHost::TWindowHost(TWindowHandle* Handle, QWidget* Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Flags), Handle(Handle)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    if (Flags & Qt::ToolTip)
        setAttribute(Qt::WA_ShowWithoutActivating);
    InstallInputWatcher();
}

TWindowHost::~TWindowHost()
{
    if (Input().PendingActivation == this)
        Input().PendingActivation = nullptr;
    if (Handle && Handle->Widget == this)
        Handle->Widget = nullptr;
}

bool TWindowHost::event(QEvent* Event)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Handle);
    if (!h)
        return QWidget::event(Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        ProcessWidgetInput(this, Event);
        Event->accept();
        return true;
    case QEvent::ShortcutOverride:
        // Keys belong to the controls, not to Qt's shortcuts.
        Event->accept();
        return true;
    case QEvent::FocusIn:
        if (Input().InternalFocus == 0 &&
            static_cast<QFocusEvent*>(Event)->reason() != Qt::ActiveWindowFocusReason) {
            HandleInputReadBefore();
            h = Live(Handle);
            if (h && GetFocus() != h && !(h->Style & WS_DISABLED))
                SetFocus(h);
        }
        return true;
    case QEvent::FocusOut:
        return true;
    case QEvent::WindowActivate: {
        TInputState& input = Input();
        if (input.PendingActivation) {
            if (input.PendingActivation == this)
                input.PendingActivation = nullptr;
            return true; // ours, or stale
        }
        // The keys typed before the manager moved the focus go where they
        // were typed.
        HandleInputReadBefore();
        h = Live(Handle);
        if (!h || input.PendingActivation)
            return true;
        if (!h->Child && GetActiveWindow() != h && !IsPopupWindow(h)) {
            ++input.InternalActivate; // already active in Qt
            SetActiveWindow(h);
            --input.InternalActivate;
        }
        return true;
    }
    case QEvent::Hide:
        // Also when the window is minimized: Qt hides it then.
        if (!h->Child)
            TopLevelHidden(h);
        return QWidget::event(Event);
    case QEvent::Leave:
        if (!GetCapture())
            TrackMouseControl({-32768, -32768});
        return true;
    case QEvent::Close:
        Event->ignore();
        HandleInputReadBefore();
        // A disabled window (a form under a modal form) takes no close from
        // the manager, as it takes no click: the main form's close had ended
        // the program under an open modal form, whose OnClose never ran. Qt
        // drops such a close itself under its own modal dialogs.
        h = Live(Handle);
        if (h && !(h->Style & WS_DISABLED))
            SendQuiet(h, WM_CLOSE, 0, 0);
        return true;
    case QEvent::Move:
    case QEvent::Resize:
        if (!h->Child && GInternalGeometry == 0 && isVisible())
            ReadUserGeometry(h);
        return QWidget::event(Event);
    default:
        return QWidget::event(Event);
    }
}
