// The real display, the framework's side: input sent through our own X
// connection (RealDisplayServer.h) and waited for in Qt's event queue, and
// pictures of controls read back from the server.
//
// Waiting for input. The server turns a fake input request into events at
// once, in request order, so a client message sent right after the input
// reaches Qt's connection behind the events the input made. Qt handles its
// X events in order; when a native event filter sees the marker, every
// event before it has been turned into Qt's window-system events, which the
// next rounds of the event loop deliver.

#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"
#include "platform/controls/Control.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WindowHandle_p.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/rtl/Clock.h"
#include "tests/platform/controls/harness/RealDisplayServer.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <thread>

namespace {

// Opens our connection once Qt runs; the reason when there is none.
bool Connect(String& Reason)
{
    if (!QGuiApplication::instance()) {
        Reason = "no GUI application object";
        return false;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (!RealDisplayX::ServerFailure().empty())
            Reason = "no real display: " + RealDisplayX::ServerFailure();
        else if (!RealDisplayX::ServerWanted())
            Reason = "no real display: the test runs on an X server of its own under CTest "
                     "(label real-display) or with STATION_REAL_DISPLAY=1";
        else
            Reason = "no real display: Qt runs on the " +
                     QGuiApplication::platformName().toStdString() + " platform";
        return false;
    }
    return RealDisplayX::Open(Reason);
}

void RequireConnection()
{
    String reason;
    if (!Connect(reason))
        throw ETestHarnessError(reason);
}

} // namespace

bool RealDisplayAvailable()
{
    String reason;
    return Connect(reason);
}

String RealDisplayUnavailableReason()
{
    String reason;
    Connect(reason);
    return reason;
}

String ScreenshotPath(const String& Suffix)
{
    if (const char* target = std::getenv("STATION_SCREENSHOT"); target && *target)
        return target + Suffix;
    String name = "screenshot";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = String(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return ::testing::TempDir() + name + (Suffix.empty() ? ".png" : Suffix);
}

// ---- Keys and targets ------------------------------------------------------------------------

namespace {

using TKeySym = unsigned long;

// Where a control's point lies: the window that receives it and the point
// in that window's client area (a graphic control's parent's).
struct TTarget {
    HWND Window = nullptr;
    TPoint Client;
};

TTarget LocateTarget(TControl* Control, TPoint Pos)
{
    if (!Control)
        throw ETestHarnessError("no control for the real display");
    TControl* owner = Control;
    while (owner && !dynamic_cast<TWinControl*>(owner))
        owner = owner->GetParent();
    if (!owner)
        throw ETestHarnessError(String("control ") + Control->GetName() + " has no window");
    auto* window = static_cast<TWinControl*>(owner);
    return {window->GetHandle(),
            window == Control ? Pos : window->ScreenToClient(Control->ClientToScreen(Pos))};
}

QWidget* WidgetOfTarget(TControl* Control, HWND Window)
{
    QWidget* widget = WidgetOfWindow(Window);
    if (!widget)
        throw ETestHarnessError(String("control ") + Control->GetName() + " has no widget");
    return widget;
}

unsigned XButton(TMouseButton Button)
{
    switch (Button) {
    case mbRight:
        return 3;
    case mbMiddle:
        return 2;
    default:
        return 1;
    }
}

// The key sym a virtual key has on a US keyboard.
TKeySym KeySymOf(Word Key)
{
    if (Key >= 'A' && Key <= 'Z')
        return XK_a + (Key - 'A');
    if (Key >= '0' && Key <= '9')
        return XK_0 + (Key - '0');
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return XK_KP_0 + (Key - VK_NUMPAD0);
    if (Key >= VK_F1 && Key < VK_F1 + 24)
        return XK_F1 + (Key - VK_F1);
    struct TEntry {
        Word Vk;
        TKeySym Sym;
    };
    static const TEntry table[] = {
        {VK_BACK, XK_BackSpace},     {VK_TAB, XK_Tab},
        {VK_RETURN, XK_Return},      {VK_ESCAPE, XK_Escape},
        {VK_SPACE, XK_space},        {VK_SHIFT, XK_Shift_L},
        {VK_CONTROL, XK_Control_L},  {VK_MENU, XK_Alt_L},
        {VK_LSHIFT, XK_Shift_L},     {VK_RSHIFT, XK_Shift_R},
        {VK_LCONTROL, XK_Control_L}, {VK_RCONTROL, XK_Control_R},
        {VK_LMENU, XK_Alt_L},        {VK_RMENU, XK_Alt_R},
        {VK_PAUSE, XK_Pause},        {VK_CAPITAL, XK_Caps_Lock},
        {VK_PRIOR, XK_Prior},        {VK_NEXT, XK_Next},
        {VK_END, XK_End},            {VK_HOME, XK_Home},
        {VK_LEFT, XK_Left},          {VK_UP, XK_Up},
        {VK_RIGHT, XK_Right},        {VK_DOWN, XK_Down},
        {VK_INSERT, XK_Insert},      {VK_DELETE, XK_Delete},
        {VK_APPS, XK_Menu},          {VK_MULTIPLY, XK_KP_Multiply},
        {VK_ADD, XK_KP_Add},         {VK_SUBTRACT, XK_KP_Subtract},
        {VK_DECIMAL, XK_KP_Decimal}, {VK_DIVIDE, XK_KP_Divide},
        {VK_OEM_1, XK_semicolon},    {VK_OEM_PLUS, XK_equal},
        {VK_OEM_COMMA, XK_comma},    {VK_OEM_MINUS, XK_minus},
        {VK_OEM_PERIOD, XK_period},  {VK_OEM_2, XK_slash},
        {VK_OEM_3, XK_grave},        {VK_OEM_4, XK_bracketleft},
        {VK_OEM_5, XK_backslash},    {VK_OEM_6, XK_bracketright},
        {VK_OEM_7, XK_apostrophe},
    };
    for (const TEntry& e : table)
        if (e.Vk == Key)
            return e.Sym;
    throw ETestHarnessError("no key on the real keyboard for virtual key " + std::to_string(Key));
}

// The key sym a typed ASCII character comes from.
TKeySym KeySymOfCharacter(unsigned char Ch)
{
    switch (Ch) {
    case '\r':
    case '\n':
        return XK_Return;
    case '\t':
        return XK_Tab;
    case '\b':
        return XK_BackSpace;
    case 0x1B:
        return XK_Escape;
    default:
        // Latin-1 key syms are the characters' codes.
        if (Ch >= 0x20 && Ch < 0x7F)
            return Ch;
        throw ETestHarnessError("the real keyboard types ASCII only, not byte " +
                                std::to_string(Ch));
    }
}

RealDisplayX::TStroke StrokeOf(TKeySym Sym)
{
    const RealDisplayX::TStroke stroke = RealDisplayX::StrokeOf(Sym);
    if (stroke.Code == 0)
        throw ETestHarnessError("the X server's keyboard has no key for " +
                                RealDisplayX::SymName(Sym));
    return stroke;
}

std::vector<TKeySym> ModifierSyms(TShiftState Shift)
{
    std::vector<TKeySym> syms;
    if (Shift.Contains(ssCtrl))
        syms.push_back(XK_Control_L);
    if (Shift.Contains(ssAlt))
        syms.push_back(XK_Alt_L);
    if (Shift.Contains(ssShift))
        syms.push_back(XK_Shift_L);
    return syms;
}

std::unique_ptr<TBitmap> BitmapOf(const QImage& Image)
{
    auto bitmap = std::make_unique<TBitmap>();
    if (!Image.isNull())
        bitmap->SetHandle(CreateBitmapFromImage(Image));
    return bitmap;
}

// Sees the markers come through Qt's X event queue.
class TMarkFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type != Atom || message->window != Window)
            return false;
        Seen = std::max<UInt64>(Seen, message->data.data32[0]);
        return true;
    }

    xcb_atom_t Atom = 0;
    xcb_window_t Window = 0;
    UInt64 Seen = 0;
};

// How long the program may take to see input or map a window on a loaded
// machine before the test gives up.
constexpr auto InputTimeout = std::chrono::seconds(20);
constexpr UInt64 MapTimeoutMs = 20000;
// How long a window manager gets to focus a window it has mapped.
constexpr UInt64 ManagerFocusMs = 1000;
// The longest step of the harness's clock in one round.
constexpr std::chrono::milliseconds MaxRoundStep(20);

} // namespace

// ---- The state of a TRealDisplay -------------------------------------------------------------

struct TRealDisplay::TState {
    TTestHarness* Harness = nullptr;
    std::unique_ptr<QWindow> MarkWindow;
    TMarkFilter Filter;
    UInt64 MarksSent = 0;
    bool AtOnce = false; // between BeginInputAtOnce and EndInputAtOnce
    std::chrono::steady_clock::time_point Last = std::chrono::steady_clock::now();
    std::set<unsigned> HeldButtons;
    std::set<unsigned> HeldKeys;

    explicit TState(TTestHarness* AHarness) : Harness(AHarness)
    {
        RequireConnection();
        MarkWindow = std::make_unique<QWindow>();
        MarkWindow->create();
        Filter.Atom = RealDisplayX::MarkAtom();
        Filter.Window = static_cast<xcb_window_t>(MarkWindow->winId());
        QCoreApplication::instance()->installNativeEventFilter(&Filter);
    }

    ~TState()
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(&Filter);
    }

    // ---- Time -------------------------------------------------------------------------
    // One round: the harness's clock catches up with the real time, or the
    // machine's loop handles what waits.
    void Round()
    {
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - Last);
        if (Harness) {
            // A stalled machine moves the clock in steps no longer than a
            // round at most takes, so that nothing the program shows for a
            // moment (a tip, a flash) is skipped between two looks.
            auto step = elapsed;
            if (step > MaxRoundStep) {
                step = MaxRoundStep;
                Last = now; // the rest of a stall is not made up
            } else {
                Last += step; // the part of a millisecond left counts next time
            }
            Harness->Advance(static_cast<UInt64>(step.count()));
        } else {
            Last = now;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            Application->ProcessMessages();
        }
    }

    static void Rest() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

    // ---- Input ------------------------------------------------------------------------
    // Returns when Qt has handled the X events of every request sent so far
    // and the program has run what they caused.
    void Delivered()
    {
        if (AtOnce)
            return;
        // A manager that holds a press until it has handled it lets it on
        // before it answers: the marker then goes behind the press. A
        // marker sent before would let the action return before the
        // program had the press.
        if (RealDisplayX::WindowManagerMayHoldInput() &&
            !RealDisplayX::SyncWindowManager(static_cast<unsigned>(
                std::chrono::milliseconds(InputTimeout).count())))
            throw ETestHarnessError("the window manager held the input for " +
                                    std::to_string(InputTimeout.count()) + " s");
        const UInt64 mark = ++MarksSent;
        RealDisplayX::SendMark(Filter.Window, static_cast<std::uint32_t>(mark));
        const auto end = std::chrono::steady_clock::now() + InputTimeout;
        while (Filter.Seen < mark) {
            if (std::chrono::steady_clock::now() > end)
                throw ETestHarnessError("the X server's input did not come through Qt");
            Round();
            // The harness delivers nothing while the loop around a test's
            // script is done (input that closed a modal form): the rest of
            // the input comes through Qt all the same.
            if (Filter.Seen < mark)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (Filter.Seen < mark)
                Rest();
        }
        // The marker's round turned the events into Qt's own; these deliver
        // them and run the messages they posted.
        Round();
        Round();
    }

    // The numbers of the program's windows: those its connection made.
    static bool ProgramWindows(std::uint32_t& Base, std::uint32_t& Mask)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return false;
        const xcb_setup_t* setup = xcb_get_setup(x11->connection());
        Base = setup->resource_id_base;
        Mask = setup->resource_id_mask;
        return true;
    }

    // Waits while the pointer lies on the frame of a window the program
    // closed, which the window manager has not taken away yet: a user
    // clicks and types into what shows once it has gone. Under a manager
    // held up by a busy machine the harness's press reached the frame.
    // Between BeginInputAtOnce and EndInputAtOnce the program is not run
    // meanwhile.
    void AwaitClosedWindowsFrames()
    {
        std::uint32_t base = 0, mask = 0;
        if (!RealDisplayX::UnderWindowManager() || !ProgramWindows(base, mask))
            return;
        // Qt's unmap reaches the server first.
        SyncQtConnection();
        const auto end = std::chrono::steady_clock::now() + InputTimeout;
        while (RealDisplayX::PointerOnClosedWindowsFrame(base, mask)) {
            if (std::chrono::steady_clock::now() > end)
                throw ETestHarnessError(
                    "the frame of a window the program closed still lay under the pointer after " +
                    std::to_string(InputTimeout.count()) +
                    " s: the window manager never took it away");
            RealDisplayX::NudgeWindowManager();
            if (!AtOnce)
                Round();
            Rest();
        }
    }

    // A key goes where the focus is. When the focused window went, the
    // server left the focus on no window, and the window manager gives it
    // to another once it gets to it: to its own window first, and then it
    // asks the program to take it (WM_TAKE_FOCUS), which the program does
    // as it handles its events. Keys typed meanwhile were lost. Without the
    // focus on a window of the program's, the manager is waited for and the
    // program runs what it was sent; then the key goes, wherever the focus
    // is (a test may have given it away).
    void AwaitFocusGivenBack()
    {
        std::uint32_t base = 0, mask = 0;
        if (!RealDisplayX::UnderWindowManager() || !ProgramWindows(base, mask) ||
            RealDisplayX::FocusOnProgram(base, mask))
            return;
        if (!RealDisplayX::SyncWindowManager(
                static_cast<unsigned>(std::chrono::milliseconds(InputTimeout).count())))
            throw ETestHarnessError("the window manager answered nothing within " +
                                    std::to_string(InputTimeout.count()) + " s");
        if (AtOnce)
            return;
        Round();
        Round();
        SyncQtConnection();
    }

    void FakeKey(unsigned Code, bool Down)
    {
        if (Down) {
            AwaitClosedWindowsFrames();
            AwaitFocusGivenBack();
        }
        RealDisplayX::Key(Code, Down);
        if (Down)
            HeldKeys.insert(Code);
        else
            HeldKeys.erase(Code);
    }

    void FakeButton(unsigned Button, bool Down)
    {
        if (Down)
            AwaitClosedWindowsFrames();
        RealDisplayX::Button(Button, Down);
        if (Down)
            HeldButtons.insert(Button);
        else
            HeldButtons.erase(Button);
    }

    void Modifiers(TShiftState Shift, bool Down)
    {
        std::vector<TKeySym> syms = ModifierSyms(Shift);
        if (!Down)
            std::reverse(syms.begin(), syms.end());
        for (TKeySym sym : syms)
            FakeKey(StrokeOf(sym).Code, Down);
    }

    // ---- Geometry ---------------------------------------------------------------------
    // The screen point of a widget's point, as the server has the windows.
    TPoint WidgetToScreen(QWidget* Widget, QPoint Pos)
    {
        QWidget* top = Widget->window();
        const QPoint inTop = Widget->mapTo(top, Pos);
        int x = 0, y = 0;
        if (top->isVisible() && top->testAttribute(Qt::WA_WState_Created) &&
            RealDisplayX::ToRoot(static_cast<std::uint32_t>(top->winId()), inTop.x(), inTop.y(), x,
                                 y))
            return TPoint{x, y};
        const QPoint global = top->mapToGlobal(inTop);
        return TPoint{global.x(), global.y()};
    }

    TPoint ClientToScreen(TControl* Control, TPoint Pos)
    {
        const TTarget target = LocateTarget(Control, Pos);
        return WidgetToScreen(WidgetOfTarget(Control, target.Window),
                              ClientToWidgetPoint(target.Window, target.Client));
    }

    // The control's client area, or its whole window (what Capture covers).
    TRect ScreenRect(TControl* Control, bool WholeWindow)
    {
        auto* win = dynamic_cast<TWinControl*>(Control);
        if (win && WholeWindow) {
            QWidget* widget = WidgetOfTarget(Control, win->GetHandle());
            const TPoint origin = WidgetToScreen(widget, QPoint(0, 0));
            return TRect{origin.X, origin.Y, origin.X + widget->width(),
                         origin.Y + widget->height()};
        }
        const TPoint origin = ClientToScreen(Control, TPoint{0, 0});
        const Integer width = win ? win->GetClientWidth() : Control->GetWidth();
        const Integer height = win ? win->GetClientHeight() : Control->GetHeight();
        return TRect{origin.X, origin.Y, origin.X + width, origin.Y + height};
    }

    // ---- Pictures ---------------------------------------------------------------------
    QImage GrabImage(TRect Rect, bool HandleEvents = true)
    {
        // Qt's drawing requests reach the server before ours reads it, and
        // what a window manager makes of Qt's requests too.
        if (HandleEvents)
            QGuiApplication::sync();
        else
            SyncQtConnection();
        RealDisplayX::SyncWindowManager();
        const int left = std::max(Rect.Left, 0);
        const int top = std::max(Rect.Top, 0);
        const int right = std::min(Rect.Right, RealDisplayX::ScreenWidth());
        const int bottom = std::min(Rect.Bottom, RealDisplayX::ScreenHeight());
        if (right <= left || bottom <= top)
            return QImage();
        std::vector<std::uint32_t> pixels;
        if (!RealDisplayX::GetImage(left, top, right - left, bottom - top, pixels))
            throw ETestHarnessError("the X server gave no picture of the screen");
        QImage image(right - left, bottom - top, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * image.width(),
                        static_cast<std::size_t>(image.width()) * 4);
        return image;
    }

    // What a window painted, its child windows over it, each clipped to its
    // window region as the screen clips it. RunPending runs the paints the
    // windows still wait for first; without it the picture is what they
    // painted by themselves (a paint that never comes is never on it).
    static QImage Composed(HWND Window, bool RunPending)
    {
        if (RunPending)
            PaintPending(Window);
        if (!IsLiveWindow(Window))
            return QImage();
        Window->EnsureBacking();
        QImage image = Window->Backing.convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            return image;
        QPainter painter(&image);
        painter.setClipRect(QRect(Window->ClientToWidget(),
                                  QSize(Window->ClientRect.Width(), Window->ClientRect.Height())));
        for (HWND child : std::vector<HWND>(Window->Children)) {
            if (!IsLiveWindow(child) || !child->IsVisibleFlag())
                continue;
            const QImage childImage = Composed(child, RunPending);
            const QPoint at =
                QPoint(child->WindowRect.Left, child->WindowRect.Top) + Window->ClientToWidget();
            painter.save();
            if (child->WindowRegion)
                painter.setClipRegion(child->WindowRegion->translated(at), Qt::IntersectClip);
            painter.drawImage(at, childImage);
            painter.restore();
        }
        return image;
    }

    // What the control painted, and where on it the screen shows the
    // control at all (its window region; everywhere when it has none).
    static std::pair<QImage, QRegion> Painted(TControl* Control, bool RunPending)
    {
        if (auto* win = dynamic_cast<TWinControl*>(Control)) {
            HWND window = win->GetHandle();
            const QImage image = Composed(window, RunPending);
            QRegion shown(image.rect());
            if (window->WindowRegion)
                shown = window->WindowRegion->translated(window->WindowToWidget());
            return {image, shown};
        }
        const TTarget target = LocateTarget(Control, TPoint{0, 0});
        const QPoint origin = ClientToWidgetPoint(target.Window, target.Client);
        const QImage image = Composed(target.Window, RunPending)
                                 .copy(origin.x(), origin.y(), Control->GetWidth(),
                                       Control->GetHeight());
        return {image, QRegion(image.rect())};
    }

    // A round trip on Qt's own connection: the server has handled every
    // request Qt sent, and no event is handled meanwhile.
    static void SyncQtConnection()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return;
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // The pixels that differ, and what a check that fails says of them.
    struct TDifference {
        Integer Count = 0;
        QRect Box;          // around them, on the control's window
        Integer CutOff = 0; // of them, where the parents' client areas end
        QImage Painted;
        QImage Shown;
    };

    TDifference Difference(TControl* Control, bool HandleEvents = true)
    {
        const TRect rect = ScreenRect(Control, true);
        // What the parents' client areas leave of the window on the screen,
        // up to its top-level window (a drop-down's parent does not clip it).
        QRect withinParents(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
        for (TControl* child = Control; child->GetParent(); child = child->GetParent()) {
            if (auto* win = dynamic_cast<TWinControl*>(child); win && !win->GetHandle()->Child)
                break;
            const TRect client = ScreenRect(child->GetParent(), false);
            withinParents &=
                QRect(QPoint(client.Left, client.Top), QPoint(client.Right - 1, client.Bottom - 1));
        }
        // Handling events, the program paints what it waits to paint by
        // itself (the screen gets it too); a look from inside its work
        // runs those paints, which the screen then lacks.
        const auto [painted, region] = Painted(Control, !HandleEvents);
        const QImage shown = GrabImage(rect, HandleEvents);
        // The grab starts where the rectangle enters the screen.
        const int dx = std::max(0, -rect.Left);
        const int dy = std::max(0, -rect.Top);
        TDifference differ{0, QRect(), 0, painted, shown};
        for (const QRect& part : region)
            for (int y = std::max(part.top(), 0); y <= part.bottom() && y < painted.height(); ++y)
                for (int x = std::max(part.left(), 0); x <= part.right() && x < painted.width();
                     ++x) {
                    // Beyond the parents the screen never shows the window,
                    // whatever lies there (a window manager's frame may
                    // happen to have the colour).
                    const bool cutOff = !withinParents.contains(rect.Left + x, rect.Top + y);
                    const int sx = x - dx, sy = y - dy;
                    if (!cutOff && sx >= 0 && sy >= 0 && sx < shown.width() &&
                        sy < shown.height() &&
                        (shown.pixel(sx, sy) & 0xFFFFFF) == (painted.pixel(x, y) & 0xFFFFFF))
                        continue;
                    ++differ.Count;
                    differ.Box |= QRect(x, y, 1, 1);
                    differ.CutOff += cutOff;
                }
        return differ;
    }
};

namespace {

// Says where the pixels of a check that did not come to 0 lie, and keeps
// both pictures beside the test's screenshot, so that a difference is
// looked at rather than guessed at.
Integer Explained(TControl* Control, const TRealDisplay::TState::TDifference& Differ)
{
    if (Differ.Count == 0)
        return 0;
    const String painted = ScreenshotPath(".painted.png");
    const String shown = ScreenshotPath(".shown.png");
    Differ.Painted.save(QString::fromUtf8(painted), "PNG");
    Differ.Shown.save(QString::fromUtf8(shown), "PNG");
    const QRect& box = Differ.Box;
    const String name = Control->GetName().empty() ? Control->ClassName() : Control->GetName();
    std::cerr << "Screen difference of " << name << ": " << Differ.Count
              << " pixels within " << box.width() << "x" << box.height() << " at " << box.x()
              << "," << box.y() << " of its window";
    if (Differ.CutOff)
        std::cerr << ", " << Differ.CutOff
                  << " of them beyond its parents' client areas (the screen never shows them)";
    std::cerr << "; drawn: " << painted << ", on the screen: " << shown << "\n";
    return Differ.Count;
}

// Waits up to TimeoutMs for the screen to show Control as drawn; the pixels
// that still differ.
TRealDisplay::TState::TDifference WaitForScreen(TRealDisplay& Display, TRealDisplay::TState& State, TControl* Control,
                      UInt64 TimeoutMs)
{
    // The caret is drawn over the window on the screen only.
    const bool caretHidden = HideCaret(nullptr);
    TRealDisplay::TState::TDifference differ;
    Display.WaitUntil([&] { return (differ = State.Difference(Control)).Count == 0; }, TimeoutMs);
    if (caretHidden)
        ShowCaret(nullptr);
    return differ;
}

} // namespace

TRealDisplay::TRealDisplay()
{
    if (dynamic_cast<TVirtualClock*>(&Clock()))
        throw ETestHarnessError("a test harness is alive: make the real display with it, "
                                "TRealDisplay(Harness), or its clock never moves");
    FState = std::make_unique<TState>(nullptr);
}

TRealDisplay::TRealDisplay(TTestHarness& Harness) : FState(std::make_unique<TState>(&Harness)) {}

TRealDisplay::~TRealDisplay()
{
    TState& s = *FState;
    if (s.HeldButtons.empty() && s.HeldKeys.empty())
        return;
    try {
        for (unsigned button : std::set<unsigned>(s.HeldButtons))
            s.FakeButton(button, false);
        for (unsigned key : std::set<unsigned>(s.HeldKeys))
            s.FakeKey(key, false);
        s.Delivered();
    } catch (...) {
        // The test has failed already; nothing of it outlives the program.
    }
}

// ---- Windows and time ------------------------------------------------------------------------

void TRealDisplay::ShowForm(TCustomForm* Form)
{
    if (!Form)
        throw ETestHarnessError("no form to show");
    ShowTopLevel(Form);
}

void TRealDisplay::ShowTopLevel(TWinControl* Form)
{
    if (!Form)
        throw ETestHarnessError("no window to show");
    TState& s = *FState;
    Form->Show();
    HWND window = Form->GetHandle();
    QWidget* widget = WidgetOfTarget(Form, window);
    const auto mapped = [&] {
        QWindow* handle = widget->windowHandle();
        const auto id = static_cast<std::uint32_t>(widget->winId());
        if (handle && handle->isExposed() && RealDisplayX::Viewable(id) &&
            RealDisplayX::Framed(id))
            return true;
        // A manager still starting may hold the map request unread.
        RealDisplayX::NudgeWindowManager();
        return false;
    };
    if (!WaitUntil(mapped, MapTimeoutMs)) {
        // Which of the three never came tells the program's fault from the
        // manager's.
        QWindow* handle = widget->windowHandle();
        const auto id = static_cast<std::uint32_t>(widget->winId());
        throw ETestHarnessError(String("form ") + Form->GetName() +
                                " was not mapped by the X server (exposed to Qt: " +
                                (handle && handle->isExposed() ? "yes" : "no") + ", viewable: " +
                                (RealDisplayX::Viewable(id) ? "yes" : "no") + ", framed: " +
                                (RealDisplayX::Framed(id) ? "yes" : "no") + ")");
    }
    // Raised, with the windows it owns (drop-downs, tool windows) kept above
    // it, as a window manager keeps them.
    widget->raise();
    for (HWND other : AllWindows()) {
        QWidget* shown = WidgetOfWindow(other);
        if (other == window || other->Child || !shown || !shown->isVisible())
            continue;
        HWND owner = other->Parent;
        while (owner && owner != window)
            owner = owner->Parent;
        if (owner == window)
            shown->raise();
    }
    if (!(window->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW))) {
        // The application's activation comes as an event of its own, after
        // the focus; it cancels a hint that input started before it.
        const auto active = [&] {
            return QGuiApplication::focusWindow() == widget->windowHandle() &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive;
        };
        // A window manager focuses a window it maps, as on a desktop; the
        // form is activated only when it does not (the form was shown
        // before), and always without one.
        if (!RealDisplayX::UnderWindowManager() || !WaitUntil(active, ManagerFocusMs)) {
            SetForegroundWindow(window);
            widget->activateWindow();
            WaitUntil(active);
        }
    }
    RealDisplayX::NoteProgramFrame(static_cast<std::uint32_t>(widget->winId()));
    // The screen shows what the form painted (it may never, when something
    // lies over it: then the test sees that itself).
    WaitForScreen(*this, s, Form, 2000);
}

void TRealDisplay::Pump(UInt64 Milliseconds)
{
    TState& s = *FState;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    const auto virtualNow = [&] { return s.Harness ? s.Harness->GetClock().GetTickCount64() : 0; };
    const UInt64 virtualEnd = virtualNow() + (s.Harness ? Milliseconds : 0);
    for (;;) {
        s.Round();
        if (std::chrono::steady_clock::now() >= end && virtualNow() >= virtualEnd)
            return;
        s.Rest();
    }
}

bool TRealDisplay::WaitUntil(std::function<bool()> Done, UInt64 TimeoutMs)
{
    TState& s = *FState;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        s.Round();
        if (Done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        s.Rest();
    }
}

bool TRealDisplay::WaitForStillScreen(TControl* Control, UInt64 Quiet, UInt64 TimeoutMs)
{
    TState& s = *FState;
    QImage last = s.GrabImage(s.ScreenRect(Control, true));
    auto since = std::chrono::steady_clock::now();
    return WaitUntil(
        [&] {
            QImage now = s.GrabImage(s.ScreenRect(Control, true));
            const auto at = std::chrono::steady_clock::now();
            if (now != last) {
                last = std::move(now);
                since = at;
                return false;
            }
            return at - since >= std::chrono::milliseconds(Quiet);
        },
        TimeoutMs);
}

void TRealDisplay::StallWindowManager(UInt64 Milliseconds)
{
    RealDisplayX::StallWindowManager(static_cast<unsigned>(Milliseconds));
}

void TRealDisplay::GiveInputAway()
{
    RealDisplayX::FocusElsewhere();
}

void TRealDisplay::GiveInputBack(TWinControl* Form)
{
    QWidget* widget = WidgetOfTarget(Form, Form->GetHandle());
    RealDisplayX::FocusWindow(static_cast<std::uint32_t>(widget->winId()));
}

void TRealDisplay::LeaveWindowManagerBehind()
{
    RealDisplayX::LeaveWindowManagerBehind();
}

bool TRealDisplay::SilenceWindowManager()
{
    return RealDisplayX::SilenceWindowManager();
}

void TRealDisplay::RestartWindowManager()
{
    String reason;
    if (!RealDisplayX::RestartWindowManager(reason))
        throw ETestHarnessError(reason);
}

// ---- Mouse -----------------------------------------------------------------------------------

TPoint TRealDisplay::ClientToScreen(TControl* Control, TPoint Pos)
{
    return FState->ClientToScreen(Control, Pos);
}

TRect TRealDisplay::ClientOnScreen(TControl* Control)
{
    const TPoint origin = ClientToScreen(Control, {0, 0});
    return {origin.X, origin.Y, origin.X + Control->GetClientWidth(),
            origin.Y + Control->GetClientHeight()};
}

void TRealDisplay::MouseMove(TControl* Control, TPoint Pos)
{
    TState& s = *FState;
    const TPoint screen = s.ClientToScreen(Control, Pos);
    RealDisplayX::MovePointer(screen.X, screen.Y);
    s.Delivered();
}

void TRealDisplay::MouseDown(TControl* Control, TPoint Pos, TMouseButton Button, TShiftState Shift)
{
    TState& s = *FState;
    const TPoint screen = s.ClientToScreen(Control, Pos);
    RealDisplayX::MovePointer(screen.X, screen.Y);
    s.Modifiers(Shift, true);
    s.FakeButton(XButton(Button), true);
    s.Modifiers(Shift, false);
    s.Delivered();
}

void TRealDisplay::MouseUp(TControl* Control, TPoint Pos, TMouseButton Button, TShiftState Shift)
{
    TState& s = *FState;
    const TPoint screen = s.ClientToScreen(Control, Pos);
    RealDisplayX::MovePointer(screen.X, screen.Y);
    s.Modifiers(Shift, true);
    s.FakeButton(XButton(Button), false);
    s.Modifiers(Shift, false);
    s.Delivered();
}

void TRealDisplay::Click(TControl* Control, TPoint Pos, TMouseButton Button, TShiftState Shift)
{
    TState& s = *FState;
    MouseMove(Control, Pos);
    // The modifiers are held through the whole click, as by a hand.
    s.Modifiers(Shift, true);
    s.FakeButton(XButton(Button), true);
    s.Delivered();
    s.FakeButton(XButton(Button), false);
    s.Modifiers(Shift, false);
    s.Delivered();
}

void TRealDisplay::ClickAtOnce(TControl* Control, TPoint Pos, TMouseButton Button)
{
    BeginInputAtOnce();
    Click(Control, Pos, Button);
    EndInputAtOnce();
}

void TRealDisplay::BeginInputAtOnce()
{
    FState->AtOnce = true;
}

void TRealDisplay::EndInputAtOnce()
{
    TState& s = *FState;
    s.AtOnce = false;
    s.Delivered();
}

void TRealDisplay::DoubleClick(TControl* Control, TPoint Pos, TMouseButton Button)
{
    Click(Control, Pos, Button);
    MouseDown(Control, Pos, Button);
    MouseUp(Control, Pos, Button);
}

void TRealDisplay::Drag(TControl* Control, TPoint From, TPoint To, TMouseButton Button,
                        Integer Steps, std::function<void(Integer Step)> AfterStep)
{
    MouseMove(Control, From);
    MouseDown(Control, From, Button);
    const Integer steps = std::max<Integer>(Steps, 1);
    for (Integer i = 1; i <= steps; ++i) {
        MouseMove(Control, TPoint{From.X + (To.X - From.X) * i / steps,
                                  From.Y + (To.Y - From.Y) * i / steps});
        if (AfterStep)
            AfterStep(i);
    }
    MouseUp(Control, To, Button);
}

void TRealDisplay::Wheel(TControl* Control, TPoint Pos, Integer Notches)
{
    TState& s = *FState;
    const TPoint screen = s.ClientToScreen(Control, Pos);
    RealDisplayX::MovePointer(screen.X, screen.Y);
    const unsigned button = Notches > 0 ? 4 : 5;
    for (Integer i = 0; i < std::abs(Notches); ++i) {
        s.FakeButton(button, true);
        s.FakeButton(button, false);
    }
    s.Delivered();
}

// ---- Keyboard --------------------------------------------------------------------------------

void TRealDisplay::KeyDown(Word Key, TShiftState Shift)
{
    TState& s = *FState;
    const unsigned code = StrokeOf(KeySymOf(Key)).Code;
    s.Modifiers(Shift, true);
    s.FakeKey(code, true);
    s.Delivered();
}

void TRealDisplay::KeyUp(Word Key, TShiftState Shift)
{
    TState& s = *FState;
    const unsigned code = StrokeOf(KeySymOf(Key)).Code;
    s.FakeKey(code, false);
    s.Modifiers(Shift, false);
    s.Delivered();
}

void TRealDisplay::Key(Word Key, TShiftState Shift)
{
    KeyDown(Key, Shift);
    KeyUp(Key, Shift);
}

void TRealDisplay::Type(const String& Text)
{
    TState& s = *FState;
    for (const char ch : Text) {
        const RealDisplayX::TStroke stroke =
            StrokeOf(KeySymOfCharacter(static_cast<unsigned char>(ch)));
        if (stroke.Shift)
            s.Modifiers(TShiftState{ssShift}, true);
        s.FakeKey(stroke.Code, true);
        s.FakeKey(stroke.Code, false);
        if (stroke.Shift)
            s.Modifiers(TShiftState{ssShift}, false);
        s.Delivered();
    }
}

// ---- Windows ---------------------------------------------------------------------------------

void TRealDisplay::CloseByWindowManager(TWinControl* Form)
{
    QWidget* widget = WidgetOfTarget(Form, Form->GetHandle());
    RealDisplayX::CloseByWindowManager(static_cast<std::uint32_t>(widget->winId()));
    FState->Delivered();
}

// ---- Pictures --------------------------------------------------------------------------------

std::unique_ptr<TBitmap> TRealDisplay::Grab(TControl* Control)
{
    TState& s = *FState;
    return BitmapOf(s.GrabImage(s.ScreenRect(Control, false)));
}

std::unique_ptr<TBitmap> TRealDisplay::GrabWindow(TControl* Control)
{
    TState& s = *FState;
    return BitmapOf(s.GrabImage(s.ScreenRect(Control, true)));
}

Integer TRealDisplay::ScreenDifference(TControl* Control)
{
    return Explained(Control, WaitForScreen(*this, *FState, Control, 2000));
}

Integer TRealDisplay::ScreenDifferenceNow(TControl* Control)
{
    const bool caretHidden = HideCaret(nullptr);
    const TState::TDifference differ = FState->Difference(Control, false);
    if (caretHidden)
        ShowCaret(nullptr);
    return Explained(Control, differ);
}

std::unique_ptr<TBitmap> TRealDisplay::GrabScreen(const TRect& ScreenRect)
{
    return BitmapOf(FState->GrabImage(ScreenRect));
}

void TRealDisplay::SaveScreen(const String& FileName)
{
    const QImage image = FState->GrabImage(
        TRect{0, 0, RealDisplayX::ScreenWidth(), RealDisplayX::ScreenHeight()});
    if (!image.save(QString::fromUtf8(FileName), "PNG"))
        throw ETestHarnessError("cannot write " + FileName);
}
