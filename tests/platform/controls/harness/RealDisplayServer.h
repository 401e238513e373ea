#pragma once
// The X side of the real display, kept apart from the framework's headers
// (Xlib's Screen, Time and Window would clash with the framework's names):
// the test program's own X server, and a connection of our own to it that
// sends input through the XTest extension and reads the screen back.
//
// The test main (TestHarnessMain.cpp) starts the server before Qt starts
// and stops it after Qt has gone; RealDisplay.cpp uses the connection.

#include <cstdint>
#include <string>
#include <vector>

// Starts Xvfb on a display it picks itself (-displayfd), sets DISPLAY and
// QT_QPA_PLATFORM=xcb; does nothing unless STATION_REAL_DISPLAY is 1 or when
// the program only lists its tests. STATION_WINDOW_MANAGER=1 asks for the
// server with a window manager (openbox) on it, and Qt starts once the
// manager has the screen; STATION_WINDOW_MANAGER=foreign starts it as a
// tester would (the system's settings, Qt started as soon as the manager
// names itself) and the harness takes it for someone else's. The screen is 1600x1200 unless STATION_SCREEN_SIZE
// names another size (1280x1024). When the server or the manager cannot start, the reason is kept
// and Qt stays offscreen.
void StartRealDisplayServer(int argc, char** argv);
// Closes our connection and stops the server (nothing when none was
// started). The server also dies with the program when it crashes.
void StopRealDisplayServer();

namespace RealDisplayX {

// Whether STATION_REAL_DISPLAY=1 (or STATION_WINDOW_MANAGER=1) asked for a server, and why it did not
// start ("" when it did or was not asked for).
bool ServerWanted();
const std::string& ServerFailure();
// Whether a window manager runs on the server: ours (STATION_WINDOW_MANAGER=1),
// or on a display not ours one that someone else started before the tests.
bool UnderWindowManager();
// Whether that manager is someone else's, whose settings the harness does
// not know: a binding of a button over the windows (Debian's openbox
// focuses and raises on each press) holds each press until the manager has
// run it, and only then lets it on to the program.
bool WindowManagerMayHoldInput();

// Opens the connection to DISPLAY (once); false with the reason when there
// is none or the server lacks XTEST.
bool Open(std::string& Reason);

// The atom of our input markers.
std::uint32_t MarkAtom();
// Sends a marker (a client message carrying Serial) to Window, a window of
// Qt's, behind all input sent so far, and waits until the server has it.
void SendMark(std::uint32_t Window, std::uint32_t Serial);

// Fake input (XTest); Sym is a key sym.
void MovePointer(int X, int Y);
void Button(unsigned Button, bool Down);
void Key(unsigned Code, bool Down);
// The key that types Sym, and whether it needs Shift; Code 0 when the
// keyboard has none.
struct TStroke {
    unsigned Code = 0;
    bool Shift = false;
};
TStroke StrokeOf(unsigned long Sym);
std::string SymName(unsigned long Sym);

// Geometry as the server has it.
bool ToRoot(std::uint32_t Window, int X, int Y, int& RootX, int& RootY);
bool Viewable(std::uint32_t Window);
// Whether the window manager has framed the window and placed it for good
// (it says the frame's extents on it); true for a window it does not
// manage (a popup) and without a manager.
bool Framed(std::uint32_t Window);
// Returns when the window manager has done what the server told it so far
// (a frame it takes away for a window unmapped is gone from the screen);
// nothing without a manager. False when it has not answered within
// TimeoutMs.
bool SyncWindowManager(unsigned TimeoutMs = 5000);
// Whether the pointer lies on a window manager's frame that held a window
// of the program's and shows none now: the frame of a window the program
// closed (hid or destroyed), which the manager takes off the screen only
// when it gets to it. A press there reaches the frame, keys typed meanwhile
// go where the focus was left. The program's windows are those whose
// numbers its connection made (ProgramBase within ProgramMask). False
// without a manager.
bool PointerOnClosedWindowsFrame(std::uint32_t ProgramBase, std::uint32_t ProgramMask);
// Whether the keyboard focus is on a window of the program's (ProgramBase
// and ProgramMask as above).
bool FocusOnProgram(std::uint32_t ProgramBase, std::uint32_t ProgramMask);
// Keeps the frame Window (a top-level window of the program's, shown) is
// in as one of the program's frames.
void NoteProgramFrame(std::uint32_t Window);
// Sends the window manager a request (at most every 50 ms) and returns at
// once. A manager that started a moment ago (openbox names itself first)
// reads what comes meanwhile, a window's map request among it, into a
// queue of its own, then sleeps until more arrives: the request wakes it
// to the window. Nothing without a manager.
void NudgeWindowManager();
// The window manager handles nothing for Milliseconds from now on, as
// when it waits for a processor on a busy machine; it comes back by
// itself (a thread of ours wakes it). Nothing without a manager.
void StallWindowManager(unsigned Milliseconds);
// The keyboard focus to a window of another program (one of ours, outside
// the screen), as when the user turns to another program; or to Window.
void FocusElsewhere();
void FocusWindow(std::uint32_t Window);
// The close a window manager's close button or Alt+F4 asks for, sent behind
// the input sent so far: under a manager, asked of it (_NET_CLOSE_WINDOW),
// which sends the window WM_DELETE_WINDOW; bare, that message sent to the
// window as a manager sends it.
void CloseByWindowManager(std::uint32_t Window);

// A person at the screen on a connection of its own, for a thread of the
// test's that acts while the program runs its own loops and sees only what
// the server shows (Xlib is safe to use from two threads, each with its own
// connection). Nothing it does goes through Qt.
class TOutsidePerson {
public:
    TOutsidePerson();
    ~TOutsidePerson();
    TOutsidePerson(const TOutsidePerson&) = delete;
    TOutsidePerson& operator=(const TOutsidePerson&) = delete;

    bool Open() const { return FDisplay != nullptr; }
    // A hand's click: the pointer there, the left button held HoldMs.
    void Click(int X, int Y, unsigned HoldMs);
    // A key typed (pressed and released); Sym a key sym.
    void Type(unsigned long Sym);
    // The top-level windows on the screen: the root window's children
    // that are viewable.
    std::vector<std::uint32_t> ShownWindows();

private:
    void* FDisplay = nullptr; // Xlib's Display
};

// The window manager goes as a killed one does, and what it named itself
// with stays on the root window; bare, the root window gets what a killed
// one leaves there. RestartWindowManager brings the server back as it was.
// These three act on our own server only: on a display not ours they leave
// the root window and its manager alone.
void LeaveWindowManagerBehind();
// The manager goes so, and a stand-in of ours names itself on the root
// window as a running manager does and answers nothing; the harness takes
// the screen for a bare one. Each call names a new stand-in. False (and
// nothing done) on a display not ours.
bool SilenceWindowManager();
// Stops the window manager and starts it again as StartRealDisplayServer
// did (also after LeaveWindowManagerBehind); true at once without one or on
// a display not ours, false with the reason when it does not start again.
bool RestartWindowManager(std::string& Reason);
int ScreenWidth();
int ScreenHeight();
// A rectangle of the root window as 0xFFRRGGBB pixels, row by row; false
// when the server gave none.
bool GetImage(int X, int Y, int Width, int Height, std::vector<std::uint32_t>& Pixels);

} // namespace RealDisplayX
