#pragma once
// Tests on a real display: a form shown by a real X server, the real
// pointer and keyboard driven through the server's test extension, and
// pictures grabbed from the screen, not from the windows' canvases.
//
//   TEST_F(ZoomRealDisplayTest, RubberBandSeenMidDrag)  // suite name ends in RealDisplayTest
//   {
//       STATION_REQUIRE_REAL_DISPLAY();                 // skips, saying why, without a server
//       TRealDisplay display(Harness);                  // the fixture's TTestHarness
//       display.ShowForm(Form);                         // mapped, focused and painted
//       display.Drag(Chart, {150, 100}, {400, 280}, mbLeft, 8, [&](Integer Step) {
//           if (Step == 4)
//               EXPECT_GT(CountColour(display.Grab(Chart).get(), ...), 0);
//       });
//   }
//
// CTest runs every test whose suite name ends in RealDisplayTest on its own
// Xvfb (label real-display; the test main starts the server when
// STATION_REAL_DISPLAY=1), and no other test there; and each once more
// under a window manager (label real-display-wm, STATION_WINDOW_MANAGER=1).
// By hand:
//   STATION_REAL_DISPLAY=1 build/tests/.../test_xxx --gtest_filter='*RealDisplayTest.*'
//   STATION_WINDOW_MANAGER=1 build/tests/.../test_xxx --gtest_filter='*RealDisplayTest.*'
//
// Input. Every action goes to the X server as a user's hands would send
// it (so the server picks the window under the pointer, grabs, focus) and
// returns when the program has handled it: a marker sent after the input
// has come through Qt's event queue, and what it caused has run. Under a
// window manager each press (a button, a key) first waits, as a user
// does, until the frame of a window the program closed has gone from under
// the pointer, and a key until the manager has given the focus back.
//
// Time. With a harness (the usual case) the program runs on the harness's
// virtual clock, which Pump, WaitUntil and the input actions move on by the
// real time that passes, so timers, hint pauses and double-click times
// behave as for a user; message boxes and modal loops are the harness's. A
// stalled machine moves the clock by at most 20 ms a round, so a state
// that lasts a while in the program's time is never jumped over. Without one the
// program runs on the machine's clock. Making a TRealDisplay without the
// harness while one is alive is an error: its clock would never move.
//
// Coordinates are the control's client coordinates, as the harness's; a
// graphic control's events go through its parent's window.

#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TControl;
class TCustomForm;
class TTestHarness;
class TWinControl;

// True when the program shows its windows on an X server with the test
// extension (QT_QPA_PLATFORM=xcb), false under the offscreen platform.
bool RealDisplayAvailable();
// Why not, for the skip message ("" when available).
String RealDisplayUnavailableReason();

// Skips the test (with the reason) where no real display is available.
#define STATION_REQUIRE_REAL_DISPLAY()                                                             \
    do {                                                                                           \
        if (!RealDisplayAvailable())                                                               \
            GTEST_SKIP() << RealDisplayUnavailableReason();                                        \
    } while (false)

class TRealDisplay {
public:
    // On the machine's clock.
    TRealDisplay();
    // On the harness's virtual clock, moved on by the real time that passes.
    explicit TRealDisplay(TTestHarness& Harness);
    // Lets go of buttons and keys still held.
    ~TRealDisplay();
    TRealDisplay(const TRealDisplay&) = delete;
    TRealDisplay& operator=(const TRealDisplay&) = delete;

    // ---- Windows and time -------------------------------------------------------------
    // Shows the form, raises and activates it, and returns when the server
    // has it mapped (under a window manager: framed and placed), it has the
    // keyboard focus (when it can take it; a manager gives it to a window it
    // maps, the form asks for it otherwise) and the screen shows what the
    // form painted.
    void ShowForm(TCustomForm* Form);
    // The same for a top-level window that is not a form.
    void ShowTopLevel(TWinControl* Window);
    // Handles events in real time for that long (and, with a harness, until
    // its clock has moved that much).
    void Pump(UInt64 Milliseconds);
    // Pumps until Done answers true (checked after every round) or the
    // timeout passes; answers Done's last answer.
    bool WaitUntil(std::function<bool()> Done, UInt64 TimeoutMs = 5000);
    // Waits until what the screen shows of Control stays the same for
    // Quiet milliseconds (up to TimeoutMs); answers whether it did.
    bool WaitForStillScreen(TControl* Control, UInt64 Quiet = 200, UInt64 TimeoutMs = 5000);

    // Under a window manager: the manager handles nothing for that long
    // from now on, as on a busy machine, while the test and the program go
    // on (a frame it would take away stays meanwhile). Bare: nothing.
    void StallWindowManager(UInt64 Milliseconds);
    // The keyboard focus goes to another program's window, as when the
    // user turns to it; GiveInputBack gives it to Form's window again.
    // Qt says the input lost (the application inactive) a while later.
    void GiveInputAway();
    void GiveInputBack(TWinControl* Form);
    // The manager goes as a killed one does, leaving its names on the root
    // window (bare: the root window gets such names); RestartWindowManager
    // brings the server back as it was. On a display not the harness's own
    // these three leave someone else's manager alone: nothing happens.
    void LeaveWindowManagerBehind();
    // The manager goes so, and in its place one names itself on the root
    // window as a running manager does and never answers a request (as a
    // manager that knows none of them); each call names another such
    // manager. The harness goes on as on a bare screen. False on a display
    // not the harness's own (the test skips).
    bool SilenceWindowManager();
    // Under a window manager: the manager is stopped and started again as
    // the test main starts it, and this returns when the harness would
    // start the program (the manager is up). Bare: what names a manager
    // goes from the root window.
    void RestartWindowManager();

    // ---- Mouse (client coordinates of the control) --------------------------------------
    // The point on the screen, as the X server places the control's window.
    TPoint ClientToScreen(TControl* Control, TPoint Pos);
    // The control's client area on the screen, so placed.
    TRect ClientOnScreen(TControl* Control);
    // Modifier keys in Shift are held down around the button action and
    // let go after it.
    void MouseMove(TControl* Control, TPoint Pos);
    void MouseDown(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft,
                   TShiftState Shift = {});
    void MouseUp(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft,
                 TShiftState Shift = {});
    // Move, press, release. A second click at the same spot within the
    // double-click time is a double click: Pump between clicks that must
    // stay apart.
    void Click(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft, TShiftState Shift = {});
    // Move, press and release sent together (see BeginInputAtOnce).
    void ClickAtOnce(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft);
    // Between these, each input action returns as soon as it is sent, so
    // what was sent reaches the program together, as a script's input or a
    // quick hand's reaches a busy program: Qt reads it in one go (a click's
    // release with its press, a Tab with the next key's Ctrl).
    // EndInputAtOnce returns when the program has handled all of it.
    void BeginInputAtOnce();
    void EndInputAtOnce();
    void DoubleClick(TControl* Control, TPoint Pos, TMouseButton Button = mbLeft);
    // Press at From, move in Steps equal steps to To, release there.
    // AfterStep(i) runs after the i-th move was handled (1 .. Steps), with
    // the button still down: a test grabs the screen mid-drag there.
    void Drag(TControl* Control, TPoint From, TPoint To, TMouseButton Button = mbLeft,
              Integer Steps = 8, std::function<void(Integer Step)> AfterStep = {});
    // Notches of the wheel at the point; positive turns away from the user.
    void Wheel(TControl* Control, TPoint Pos, Integer Notches);

    // ---- Keyboard (to the window with the focus, as typed keys go) --------------------------
    // Key: a virtual-key code (VK_RETURN, 'A', '7' ...) on a US keyboard;
    // Shift names modifier keys held down around it.
    void KeyDown(Word Key, TShiftState Shift = {});
    void KeyUp(Word Key, TShiftState Shift = {});
    // Down and up; the modifiers go up after the key.
    void Key(Word Key, TShiftState Shift = {});
    // Each ASCII character of Text by its key (Shift where the US keyboard
    // needs it); any other character raises ETestHarnessError.
    void Type(const String& Text);

    // ---- Windows ----------------------------------------------------------------------
    // The close a user asks the window manager for (its close button,
    // Alt+F4): the manager sends the form's window WM_DELETE_WINDOW; bare,
    // the message is sent as a manager sends it. It goes behind the input
    // sent before it, and returns as the input actions do.
    void CloseByWindowManager(TWinControl* Form);

    // ---- Pictures --------------------------------------------------------------------
    // The control's client area as the X server shows it now (what lies over
    // it included), not what the control's canvas holds.
    std::unique_ptr<TBitmap> Grab(TControl* Control);
    // The control's whole window (client area and the frame drawn by the
    // program, the part the harness's Capture covers), as the server shows it.
    std::unique_ptr<TBitmap> GrabWindow(TControl* Control);
    // Pixels of the control's window (the area GrabWindow and the harness's
    // Capture cover) that the screen shows otherwise than the window
    // painted them; a pixel off the screen counts, and so does one its
    // parents' client areas (up to its top-level window) cut off, whatever
    // lies there. 0: the screen shows the window as drawn, nothing lies
    // over it. Paints still on their way get up to two seconds to arrive
    // before it counts, as the program makes them by itself: a paint the
    // window waits for and never gets is missing from the picture as from
    // the screen; the caret, which only the screen shows, is hidden
    // meanwhile. A count other than 0 is explained on
    // stderr (where the pixels lie, how many of them the parents cut off)
    // and both pictures go beside the test's screenshot (ScreenshotPath
    // ".painted.png" and ".shown.png").
    Integer ScreenDifference(TControl* Control);
    // The same count at once, for a look from inside the program's own work
    // (a handler it runs mid-task): no wait, no event handled, so paints
    // the program leaves to its event loop count as missing. What Qt has
    // sent reaches the server first.
    Integer ScreenDifferenceNow(TControl* Control);
    // A rectangle of the screen (clipped to it).
    std::unique_ptr<TBitmap> GrabScreen(const TRect& ScreenRect);
    // The whole screen as a PNG file.
    void SaveScreen(const String& FileName);

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

// Whether Inner lies wholly within Outer.
inline bool RectWithin(const TRect& Inner, const TRect& Outer)
{
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

// Where the running test writes a screenshot: the file STATION_SCREENSHOT
// names, followed by Suffix (pictures besides the main one take one, such
// as ".grid.png"); without it, "<suite>.<test><Suffix or .png>" in the
// temporary folder, where nobody keeps it.
String ScreenshotPath(const String& Suffix = "");
