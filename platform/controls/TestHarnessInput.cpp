// The test harness: input through Qt's own event path, and pictures.
//
// Mouse and key events enter Qt the way the window system hands them over
// (qt_handleMouseEvent / qt_handleKeyEvent, the entry points Qt's own test
// library uses), so Qt routes them as a user's: to the widget under the
// point, past modal and popup windows, into the windows' hosts. Wheel
// events, which have no such entry, go to the widget under the point.

#include "platform/controls/TestHarness.h"

#include "platform/controls/Control.h"
#include "platform/controls/TestHarness_p.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WindowHandle_p.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/rtl/Conversions.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// Qt's window-system entry points (exported by Qt GUI for its test library).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
// Takes a ready-made Qt key code with its text. The harness passes autorep false and count 1, so
// every press arrives as a fresh one and a held, repeating key is not imitated.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace {

// Event time stamps: Qt takes two presses closer than its double-click
// interval for a double click of its own; the controls recognise double
// clicks from the clock, so the stamps keep the presses far apart.
constexpr UInt64 PressStampGap = 10000;

// Maps the three modifier keys and ignores whatever else the set holds. Held mouse buttons come
// from State.LastButtons, and the callers add the keypad flag themselves.
Qt::KeyboardModifiers QtModifiers(TShiftState Shift)
{
    Qt::KeyboardModifiers mods;
    if (Shift.Contains(ssShift))
        mods |= Qt::ShiftModifier;
    if (Shift.Contains(ssCtrl))
        mods |= Qt::ControlModifier;
    if (Shift.Contains(ssAlt))
        mods |= Qt::AltModifier;
    return mods;
}

Qt::MouseButton QtButton(TMouseButton Button)
{
    switch (Button) {
    case mbRight:
        return Qt::RightButton;
    case mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

// Where a control's point lies: the window that receives it and the point
// in that window's client area (a graphic control's parent's).
struct THarnessTarget {
    HWND Window = nullptr;
    TPoint Client;
};

// Climbs from the control to the nearest windowed one, moving the point into each parent's
// coordinates on the way. A graphic control at (10, 20) asked for its point (3, 4) yields (13, 24)
// in its parent's client area. Whether the point lies inside the control is not checked.
THarnessTarget LocateTarget(TControl* Control, TPoint Pos)
{
    // Callers rely on this check: they use Control->GetName() in their own error messages after
    // this function has returned.
    if (!Control)
        throw ETestHarnessError("no control to send input to");
    TControl* control = Control;
    TPoint p = Pos;
    // A windowed control skips the loop, so its Pos passes through unchanged.
    while (!dynamic_cast<TWinControl*>(control)) {
        p = TPoint{p.X + control->GetLeft(), p.Y + control->GetTop()};
        control = control->GetParent();
        if (!control)
            throw ETestHarnessError(String("control ") + Control->GetName() + " has no window");
    }
    // The loop ends normally only when the dynamic_cast succeeded, so the static_cast is valid
    // here.
    auto* win = static_cast<TWinControl*>(control);
    return {win->GetHandle(), p};
}

// ---- Keys -----------------------------------------------------------------------------

// The Qt key and the text a US keyboard gives for a virtual key.
struct THarnessKey {
    int QtKey = 0;
    // Empty for keys that type nothing, such as arrows and function keys.
    QString Text;
    // Makes KeyDown and KeyUp add Qt::KeypadModifier, the one thing that tells a keypad digit from
    // the same digit of the top row, since both share a Qt key code.
    bool Keypad = false;
};

// Key must be '0' to '9', as it indexes the string directly: '2' gives index 2, which is '@'.
QString ShiftedDigit(Word Key)
{
    static const char shifted[] = ")!@#$%^&*(";
    return QString(QChar(shifted[Key - '0']));
}

// Tries the contiguous ranges first (letters, digits, keypad, function keys), then the table of
// single keys. Alt does not change the text, and Ctrl changes it only for letters.
THarnessKey QtKeyOf(Word Key, TShiftState Shift)
{
    const bool shift = Shift.Contains(ssShift);
    const bool ctrl = Shift.Contains(ssCtrl);
    if (Key >= 'A' && Key <= 'Z') {
        // Virtual-key codes of letters are the upper-case ASCII codes, so 'C' without Shift
        // becomes 67 - 65 + 97 = 99, 'c'. Caps Lock is not consulted.
        const char letter = static_cast<char>(shift ? Key : Key - 'A' + 'a');
        // Ctrl with a letter types its control character.
        const QChar text = ctrl ? QChar(Key - 'A' + 1) : QChar(letter);
        // With Ctrl the text no longer depends on Shift: 'C' gives character 3 either way, while
        // the Qt key stays Key_C.
        return {Qt::Key_A + (Key - 'A'), QString(text)};
    }
    if (Key >= '0' && Key <= '9')
        return {Qt::Key_0 + (Key - '0'), shift ? ShiftedDigit(Key) : QString(QChar(Key))};
    // Shift leaves keypad digits as digits here; it still travels in the event's modifiers.
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return {Qt::Key_0 + (Key - VK_NUMPAD0), QString(QChar('0' + Key - VK_NUMPAD0)), true};
    // Covers F1 to F24, whose codes are consecutive in both numberings.
    if (Key >= VK_F1 && Key <= VK_F1 + 23)
        return {Qt::Key_F1 + (Key - VK_F1), QString()};
    struct TEntry {
        Word Vk;
        int QtKey;
        const char* Text;
        const char* ShiftedText;
        bool Keypad;
    };
    // An empty text means the key press carries no character. The texts are read as Latin-1, so a
    // new entry must stay within that range.
    static const TEntry table[] = {
        {VK_BACK, Qt::Key_Backspace, "\b", "\b", false},
        {VK_TAB, Qt::Key_Tab, "\t", "", false},
        {VK_RETURN, Qt::Key_Return, "\r", "\r", false},
        {VK_ESCAPE, Qt::Key_Escape, "\x1b", "\x1b", false},
        {VK_SPACE, Qt::Key_Space, " ", " ", false},
        {VK_SHIFT, Qt::Key_Shift, "", "", false},
        {VK_CONTROL, Qt::Key_Control, "", "", false},
        {VK_MENU, Qt::Key_Alt, "", "", false},
        {VK_PAUSE, Qt::Key_Pause, "", "", false},
        {VK_CAPITAL, Qt::Key_CapsLock, "", "", false},
        {VK_PRIOR, Qt::Key_PageUp, "", "", false},
        {VK_NEXT, Qt::Key_PageDown, "", "", false},
        {VK_END, Qt::Key_End, "", "", false},
        {VK_HOME, Qt::Key_Home, "", "", false},
        {VK_LEFT, Qt::Key_Left, "", "", false},
        {VK_UP, Qt::Key_Up, "", "", false},
        {VK_RIGHT, Qt::Key_Right, "", "", false},
        {VK_DOWN, Qt::Key_Down, "", "", false},
        {VK_INSERT, Qt::Key_Insert, "", "", false},
        {VK_DELETE, Qt::Key_Delete, "", "", false},
        {VK_APPS, Qt::Key_Menu, "", "", false},
        {VK_MULTIPLY, Qt::Key_Asterisk, "*", "*", true},
        {VK_ADD, Qt::Key_Plus, "+", "+", true},
        {VK_SUBTRACT, Qt::Key_Minus, "-", "-", true},
        {VK_DECIMAL, Qt::Key_Period, ".", ".", true},
        {VK_DIVIDE, Qt::Key_Slash, "/", "/", true},
        {VK_OEM_1, Qt::Key_Semicolon, ";", ":", false},
        {VK_OEM_PLUS, Qt::Key_Equal, "=", "+", false},
        {VK_OEM_COMMA, Qt::Key_Comma, ",", "<", false},
        {VK_OEM_MINUS, Qt::Key_Minus, "-", "_", false},
        {VK_OEM_PERIOD, Qt::Key_Period, ".", ">", false},
        {VK_OEM_2, Qt::Key_Slash, "/", "?", false},
        {VK_OEM_3, Qt::Key_QuoteLeft, "`", "~", false},
        {VK_OEM_4, Qt::Key_BracketLeft, "[", "{", false},
        {VK_OEM_5, Qt::Key_Backslash, "\\", "|", false},
        {VK_OEM_6, Qt::Key_BracketRight, "]", "}", false},
        {VK_OEM_7, Qt::Key_Apostrophe, "'", "\"", false},
    };
    for (const TEntry& e : table)
        if (e.Vk == Key) {
            int qtKey = e.QtKey;
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, and code that moves the focus
            // backwards looks for that one. The table's empty shifted text goes with it.
            if (Key == VK_TAB && shift)
                qtKey = Qt::Key_Backtab;
            return {qtKey, QString::fromLatin1(shift ? e.ShiftedText : e.Text), e.Keypad};
        }
    // Thrown before KeyDown or KeyUp delivers anything, so an unsupported key fails the test with
    // no event sent.
    throw ETestHarnessError("no key for virtual key " + IntToStr(Key));
}

// The Qt key a typed ASCII character comes from, with Shift where a US
// keyboard needs it; 0 for characters without a key of their own.
int QtKeyOfCharacter(char32_t Ch, bool& Shift)
{
    Shift = false;
    if (Ch >= 'a' && Ch <= 'z')
        return Qt::Key_A + static_cast<int>(Ch - 'a');
    if (Ch >= 'A' && Ch <= 'Z') {
        Shift = true;
        return Qt::Key_A + static_cast<int>(Ch - 'A');
    }
    // Stops short of 0x7F (DEL), which falls through to the switch and returns 0.
    if (Ch >= 0x20 && Ch < 0x7F) {
        // Qt's keys for printable ASCII carry the character's own code.
        static const char32_t shiftedSymbols[] = U"~!@#$%^&*()_+{}|:\"<>?";
        for (const char32_t* s = shiftedSymbols; *s; ++s)
            if (*s == Ch)
                Shift = true;
        // The symbol's own key is returned, not that of the digit it shares: '!' gives Key_Exclam
        // with Shift, while Key('1') with Shift sends Key_1 with the text "!".
        return static_cast<int>(Ch);
    }
    switch (Ch) {
    case '\r':
    // Both line-end characters press Return, so "\r\n" in a text presses it twice.
    case '\n':
        return Qt::Key_Return;
    case '\t':
        return Qt::Key_Tab;
    case '\b':
        return Qt::Key_Backspace;
    case 0x1B:
        return Qt::Key_Escape;
    default:
        return 0;
    }
}

} // namespace

// ---- Event delivery ----------------------------------------------------------------------

namespace {

// Sends one mouse event as the window system would, then lets the program
// handle what it caused.
void DeliverMouse(TTestHarness::TState& State, TControl* Control, TPoint Pos, QEvent::Type Type,
                  Qt::MouseButton Button, TShiftState Shift)
{
    // Locating the target may throw, so it comes before any change to the button state or the time
    // stamps.
    const THarnessTarget target = LocateTarget(Control, Pos);
    QWidget* widget = WidgetOfWindow(target.Window);
    if (!widget)
        throw ETestHarnessError(String("control ") + Control->GetName() + " has no widget");
    const QPoint widgetPos = ClientToWidgetPoint(target.Window, target.Client);
    const QPoint global = WidgetToGlobalPoint(target.Window, widgetPos);

    // Qt expects the full set of held buttons with each event, so the set is kept between calls. A
    // MouseMove after MouseDown therefore reports the button as held, which makes it a drag.
    Qt::MouseButtons buttons = Qt::MouseButtons::fromInt(State.LastButtons);
    if (Type == QEvent::MouseButtonPress) {
        buttons |= Button;
        // The offset only grows, so stamps do not fall back after a press: two presses at the same
        // virtual moment are stamped 10000 ms apart.
        State.StampOffset += PressStampGap;
    } else if (Type == QEvent::MouseButtonRelease) {
        // Qt's convention is that a release event's button set no longer contains the button being
        // released.
        buttons &= ~Qt::MouseButtons(Button);
    }
    // Stored before delivery, so a handler that itself sends input through the harness starts from
    // the new button state.
    State.LastButtons = static_cast<Word>(buttons.toInt());
    // Qt takes the stamp as an int; the mask keeps it from turning negative when the sum outgrows
    // 31 bits.
    const int stamp = static_cast<int>((State.Now() + State.StampOffset) & 0x7FFFFFFF);

    {
        THarnessPumpScope input(State, false);
        QWidget* top = widget->window();
        QWindow* window = top->windowHandle();
        if (window && top->isVisible()) {
            // This position is relative to the top-level window, not the widget: Qt finds the
            // child under it by itself, which may be a different control from the one passed in.
            const QPointF local = window->mapFromGlobal(QPointF(global));
            qt_handleMouseEvent(window, local, QPointF(global), buttons, Button, Type,
                                QtModifiers(Shift), stamp);
        } else {
            // With no visible native window to go through, the event is sent straight to the
            // widget in the widget's own coordinates, without Qt's search for the receiver.
            QMouseEvent event(Type, QPointF(widgetPos), QPointF(global), Button, buttons,
                              QtModifiers(Shift));
            QApplication::sendEvent(widget, &event);
        }
    }
    State.PumpNow();
}

// Delivers one key event to the keyboard target, or to Qt's focus widget when there is none. With
// neither, the event is dropped without an error, but waiting messages are still handled.
void DeliverKey(TTestHarness::TState& State, QEvent::Type Type, int QtKey,
                Qt::KeyboardModifiers Modifiers, const QString& Text)
{
    {
        THarnessPumpScope input(State, false);
        QWidget* target = KeyboardTargetWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (target) {
            QWidget* top = target->window();
            QWindow* window = top->windowHandle();
            // The window route ends at Qt's focus widget, so it is taken only when that is the
            // intended target. Otherwise the event is sent to the target directly.
            if (window && top->isVisible() && QApplication::focusWidget() == target) {
                qt_handleKeyEvent(window, Type, QtKey, Modifiers, Text, false, 1);
            } else {
                QKeyEvent event(Type, QtKey, Modifiers, Text);
                QApplication::sendEvent(target, &event);
            }
        }
    }
    State.PumpNow();
}

} // namespace

void TTestHarness::MouseMove(TControl* Control, TPoint Pos, TShiftState Shift)
{
    // A move changes no button, hence NoButton; the buttons still held come from
    // State.LastButtons.
    DeliverMouse(*FState, Control, Pos, QEvent::MouseMove, Qt::NoButton, Shift);
}

void TTestHarness::MouseDown(TControl* Control, TPoint Pos, TMouseButton Button, TShiftState Shift)
{
    // The button counts as held in later mouse events, whichever control they go to, until MouseUp
    // releases it.
    DeliverMouse(*FState, Control, Pos, QEvent::MouseButtonPress, QtButton(Button), Shift);
}

void TTestHarness::MouseUp(TControl* Control, TPoint Pos, TMouseButton Button, TShiftState Shift)
{
    DeliverMouse(*FState, Control, Pos, QEvent::MouseButtonRelease, QtButton(Button), Shift);
}

void TTestHarness::Click(TControl* Control, TPoint Pos, TMouseButton Button, TShiftState Shift)
{
    // The move comes first, as with a real mouse, so the control sees the pointer arrive before
    // the press. Each of the three steps handles its messages before the next, so Control must
    // survive the handlers of the earlier ones.
    MouseMove(Control, Pos, Shift);
    MouseDown(Control, Pos, Button, Shift);
    MouseUp(Control, Pos, Button, Shift);
}

void TTestHarness::DoubleClick(TControl* Control, TPoint Pos, TMouseButton Button,
                               TShiftState Shift)
{
    Click(Control, Pos, Button, Shift);
    // The second press follows at the same point with no Advance in between, so the virtual clock
    // stands still unless a handler moves it, and the controls see a double click.
    MouseDown(Control, Pos, Button, Shift);
    MouseUp(Control, Pos, Button, Shift);
}

void TTestHarness::Drag(TControl* Control, TPoint From, TPoint To, TMouseButton Button,
                        TShiftState Shift, Integer Steps)
{
    MouseMove(Control, From, Shift);
    MouseDown(Control, From, Button, Shift);
    // Zero or negative Steps become one move straight to To, which also keeps the division below
    // defined.
    const Integer steps = std::max<Integer>(Steps, 1);
    for (Integer i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last move land exactly on To despite the rounding:
        // from 0 to 10 in 4 steps gives 2, 5, 7, 10.
        const TPoint p{From.X + (To.X - From.X) * i / steps, From.Y + (To.Y - From.Y) * i / steps};
        MouseMove(Control, p, Shift);
    }
    MouseUp(Control, To, Button, Shift);
}

void TTestHarness::Wheel(TControl* Control, TPoint Pos, Integer Delta, TShiftState Shift)
{
    TState& s = *FState;
    const THarnessTarget target = LocateTarget(Control, Pos);
    QWidget* widget = WidgetOfWindow(target.Window);
    if (!widget)
        throw ETestHarnessError(String("control ") + Control->GetName() + " has no widget");
    const QPoint widgetPos = ClientToWidgetPoint(target.Window, target.Client);
    const QPoint global = WidgetToGlobalPoint(target.Window, widgetPos);
    // childAt returns null when no visible child lies at the point; the control's own widget then
    // takes the event.
    QWidget* under = widget->childAt(widgetPos);
    QWidget* receiver = under ? under : widget;
    {
        THarnessPumpScope input(s, false);
        // The position has to be in the receiver's coordinates, which differ from widgetPos when a
        // child takes the event. Delta goes in as the vertical angle, where 120 is one notch, and
        // the pixel delta stays empty.
        QWheelEvent event(QPointF(receiver->mapFromGlobal(global)), QPointF(global), QPoint(),
                          QPoint(0, Delta), Qt::MouseButtons::fromInt(s.LastButtons),
                          QtModifiers(Shift), Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &event);
    }
    s.PumpNow();
}

void TTestHarness::KeyDown(Word Key, TShiftState Shift)
{
    const THarnessKey key = QtKeyOf(Key, Shift);
    Qt::KeyboardModifiers mods = QtModifiers(Shift);
    if (key.Keypad)
        mods |= Qt::KeypadModifier;
    DeliverKey(*FState, QEvent::KeyPress, key.QtKey, mods, key.Text);
}

void TTestHarness::KeyUp(Word Key, TShiftState Shift)
{
    // Uses the same mapping as KeyDown, so a release matches its press only when given the same
    // Shift: Tab pressed with Shift is Key_Backtab, released without it Key_Tab.
    const THarnessKey key = QtKeyOf(Key, Shift);
    Qt::KeyboardModifiers mods = QtModifiers(Shift);
    if (key.Keypad)
        mods |= Qt::KeypadModifier;
    DeliverKey(*FState, QEvent::KeyRelease, key.QtKey, mods, key.Text);
}

namespace {

// Lets go of the modifier keys a key was typed with, as a user does after
// the key: each release leaves the modifiers still held, so GetKeyState no
// longer reports them down.
void ReleaseModifiers(TTestHarness::TState& State, Qt::KeyboardModifiers Modifiers)
{
    static const std::pair<Qt::KeyboardModifier, int> keys[] = {
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::ShiftModifier, Qt::Key_Shift},
    };
    for (const auto& [modifier, qtKey] : keys)
        if (Modifiers & modifier) {
            // Removed before the release is sent, so the event no longer lists its own key. After
            // Ctrl+Shift+A, the Ctrl release still carries Shift and the Shift release carries
            // nothing.
            Modifiers &= ~Qt::KeyboardModifiers(modifier);
            DeliverKey(State, QEvent::KeyRelease, qtKey, Modifiers, QString());
        }
}

} // namespace

void TTestHarness::Key(Word Key, TShiftState Shift)
{
    KeyDown(Key, Shift);
    KeyUp(Key, Shift);
    // The modifiers were never pressed as keys of their own; they only travelled in the two
    // events' modifier state, and these releases clear it.
    ReleaseModifiers(*FState, QtModifiers(Shift));
}

// Text that no key types enters as an input method's committed text.
void TTestHarness::SendChar(const String& Character)
{
    TState& s = *FState;
    {
        THarnessPumpScope input(s, false);
        QWidget* target = KeyboardTargetWidget();
        if (!target)
            target = QApplication::focusWidget();
        // Without a target the text is dropped silently, as DeliverKey does with keys.
        if (target) {
            QInputMethodEvent event;
            event.setCommitString(QString::fromUtf8(Character));
            QApplication::sendEvent(target, &event);
        }
    }
    s.PumpNow();
}

void TTestHarness::Type(const String& Text)
{
    // Decoding to UTF-32 keeps a character outside the basic plane in one piece, where UTF-16
    // would split it into two halves.
    const std::u32string chars = QString::fromUtf8(Text).toStdU32String();
    for (const char32_t ch : chars) {
        bool shift = false;
        const int qtKey = QtKeyOfCharacter(ch, shift);
        const QString text = QString::fromUcs4(&ch, 1);
        if (qtKey == 0) {
            SendChar(text.toStdString());
            continue;
        }
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        DeliverKey(*FState, QEvent::KeyPress, qtKey, mods, text);
        DeliverKey(*FState, QEvent::KeyRelease, qtKey, mods, text);
        // Shift is let go after each shifted character, so "AB" sends two Shift releases; for
        // unshifted characters this does nothing.
        ReleaseModifiers(*FState, mods);
    }
}

TWinControl* TTestHarness::Focused() const
{
    return FindControl(GetFocus());
}

// ---- Pictures ----------------------------------------------------------------------------

std::unique_ptr<TBitmap> TTestHarness::Capture(TControl* Control)
{
    if (!Control)
        throw ETestHarnessError("no control to capture");
    QImage image;
    if (auto* win = dynamic_cast<TWinControl*>(Control)) {
        image = CaptureWindowImage(win->GetHandle());
    } else {
        const THarnessTarget target = LocateTarget(Control, TPoint{0, 0});
        const QImage parent = CaptureWindowImage(target.Window);
        // The captured image starts at the corner of the window's frame, so the client position
        // must be converted before cutting.
        const QPoint origin = ClientToWidgetPoint(target.Window, target.Client);
        // Cuts the control's rectangle out of its parent's picture, so whatever else is drawn
        // there shows too. Parts lying outside the parent come out zero-filled.
        image = parent.copy(origin.x(), origin.y(), Control->GetWidth(), Control->GetHeight());
    }
    auto bitmap = std::make_unique<TBitmap>();
    // A failed or empty capture leaves the bitmap empty, so callers get an object and not nil.
    // RGB32 drops the alpha channel.
    if (!image.isNull())
        bitmap->SetHandle(CreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32)));
    return bitmap;
}

void TTestHarness::SaveCapture(TControl* Control, const String& FileName)
{
    Capture(Control)->SaveToFile(FileName);
}
