#pragma once
// The window-manager half of the window API: windows and their rectangles,
// the message queue, painting, scroll bars, focus, capture, caret, cursors
// and timers. Every window is a TWindowHandle (HWND) made by the controls
// layer; a handle that was destroyed is refused (IsWindow), never followed.
//
// Index
//   1. Scalar types and records
//   2. Messages: send, post, peek, message time, timers
//   3. Windows: creation, tree, styles, rectangles, SetWindowPos
//   4. Painting: invalidation, BeginPaint, scrolling
//   5. Scroll bars of a window
//   6. Focus, capture, keyboard state
//   7. Caret, cursors, screen and system parameters
//
// Coordinates: a child window's rectangle is relative to its parent's
// client area, as the window manager's; "screen" coordinates are those of
// the virtual desktop the windows are placed on.

#include "platform/classes/Events.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// 1. Scalar types and records

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = Word;

class TCursorHandle; // Cursors.cpp: a shape and a hot spot
using HCURSOR = TCursorHandle*;
using HICON = HCURSOR;
class TMenuHandle; // the menus of the next layer
using HMENU = TMenuHandle*;
class TMonitorHandle;
using HMONITOR = TMonitorHandle*;

inline constexpr Word LOWORD(std::uintptr_t Value)
{
    return static_cast<Word>(Value & 0xFFFF);
}
inline constexpr Word HIWORD(std::uintptr_t Value)
{
    return static_cast<Word>((Value >> 16) & 0xFFFF);
}
inline constexpr LongInt MAKELONG(Word Low, Word High)
{
    return static_cast<LongInt>(static_cast<LongWord>(Low) | (static_cast<LongWord>(High) << 16));
}
inline constexpr WPARAM MAKEWPARAM(Word Low, Word High)
{
    return static_cast<WPARAM>(static_cast<LongWord>(MAKELONG(Low, High)));
}
inline constexpr LPARAM MAKELPARAM(Word Low, Word High)
{
    return static_cast<LPARAM>(MAKELONG(Low, High));
}
// The signed coordinates packed in a mouse message's LParam.
inline constexpr Integer GET_X_LPARAM(LPARAM Value)
{
    return static_cast<SmallInt>(LOWORD(Value));
}
inline constexpr Integer GET_Y_LPARAM(LPARAM Value)
{
    return static_cast<SmallInt>(HIWORD(Value));
}
inline constexpr LPARAM PointToLParam(TPoint P)
{
    return MAKELPARAM(static_cast<Word>(P.X), static_cast<Word>(P.Y));
}

// A queued message as PeekMessage answers it.
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0; // GetTickCount when it was queued
    TPoint pt;      // the cursor (screen) when it was queued
};
using MSG = TMsg;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE; // the background still needs erasing
    RECT rcPaint;        // client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
};
using TPaintStruct = PAINTSTRUCT;

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0; // parent client coordinates (screen for top-level windows)
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0; // SWP_*
};
using TWindowPos = WINDOWPOS;
using PWindowPos = WINDOWPOS*;

// WM_NCCALCSIZE: rgrc[0] is the proposed window rectangle (parent client
// coordinates); the handler leaves the client rectangle there.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};
using TNCCalcSizeParams = NCCALCSIZE_PARAMS;
using PNCCalcSizeParams = NCCALCSIZE_PARAMS*;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0; // SIF_*
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0; // while the user drags the thumb
};
using TScrollInfo = SCROLLINFO;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Where a top-level window goes when it is restored, and how it shows.
// rcNormalPosition is in screen coordinates.
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0; // MONITORINFOF_PRIMARY
};
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

// A window's own procedure, for windows made without a control
// (AllocateHWnd): the timer and application windows.
struct TMessage; // Messages.h
using TWndMethod = TDelegate<void(TMessage& Message)>;
using TIMERPROC = void (*)(HWND Window, UINT Message, std::uintptr_t IdEvent, DWORD Time);

// Where a window goes in the z-order (SetWindowPos's InsertAfter).
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t(-2));

// ---------------------------------------------------------------------------
// 2. Messages

// Runs the window's procedure at once and answers its result; 0 for a
// window that does not exist. An exception raised by a control's handler is
// given to the application's exception handler, as the window procedure of
// a control does.
LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queues the message (FIFO with every other posted message) and returns at
// once; the queue is drained by the Qt event loop or by
// DispatchPostedMessages. A null window makes a thread message (WM_QUIT...).
// FALSE when the window does not exist. From another thread the message is
// handed to the windows' thread and queued there (TRUE: handed on).
BOOL PostMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
BOOL PostThreadMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
void PostQuitMessage(int ExitCode);
// Looks for the first queued message for Window (nullptr: any window or
// thread message) within First..Last (0, 0: any); PM_REMOVE takes it out.
BOOL PeekMessage(TMsg* Msg, HWND Window, UINT First, UINT Last, UINT RemoveMsg);
// Sends a queued message to its window, through the same path as input
// (application hooks, reflected key messages, character translation).
LRESULT DispatchMessage(const TMsg* Msg);
// The window manager's default handling of a message (non-client area,
// scroll bars, cursor, erasing ...).
LRESULT DefWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
// The character messages that a key-down of Msg produces, queued after it.
BOOL TranslateMessage(const TMsg* Msg);
// The time (GetTickCount) and cursor position (screen, packed) of the
// message being handled.
LongInt GetMessageTime();
DWORD GetMessagePos();
// A timer of Window: WM_TIMER with WParam IdEvent every Elapse ms of the
// installed clock (platform/rtl/Clock.h), so virtual time drives it. An
// existing id is restarted. With a null window the answer is a new id.
// Ticks that fall due while the previous one is handled are coalesced.
std::uintptr_t SetTimer(HWND Window, std::uintptr_t IdEvent, UINT Elapse, TIMERPROC TimerFunc);
BOOL KillTimer(HWND Window, std::uintptr_t IdEvent);

// ---------------------------------------------------------------------------
// 3. Windows

// A window without a control whose messages go to Method (a timer's or the
// application's hidden window). Never shown.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Window);
BOOL DestroyWindow(HWND Window);
BOOL IsWindow(HWND Window);
BOOL IsWindowVisible(HWND Window); // visible itself and all its parents
BOOL IsWindowEnabled(HWND Window);
BOOL EnableWindow(HWND Window, BOOL Enable); // the previous disabled state
BOOL ShowWindow(HWND Window, int Command);   // whether it was visible
// The normal rectangle is the window's own while it shows normally, and
// the one it goes back to while maximized or minimized. Setting it on a
// maximized or minimized window keeps it for the restore; on a normal
// window it moves the window there. showCmd changes how a visible window
// shows; a hidden one keeps its state (its form's WindowState decides).
BOOL GetWindowPlacement(HWND Window, WINDOWPLACEMENT* Placement);
BOOL SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* Placement);
BOOL IsIconic(HWND Window);
BOOL IsZoomed(HWND Window);
HWND GetParent(HWND Window);
HWND SetParent(HWND Child, HWND NewParent);
BOOL IsChild(HWND Parent, HWND Window);
HWND GetWindow(HWND Window, UINT Command); // GW_*
HWND GetTopWindow(HWND Window);
HWND GetDesktopWindow();
LongInt GetWindowLong(HWND Window, int Index); // GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA
LongInt SetWindowLong(HWND Window, int Index, LongInt Value);
int GetWindowText(HWND Window, char* Buffer, int MaxCount);
int GetWindowTextLength(HWND Window);
BOOL SetWindowText(HWND Window, const char* Text);
int GetClassName(HWND Window, char* Buffer, int MaxCount);

BOOL GetWindowRect(HWND Window, RECT* Rect); // screen
BOOL GetClientRect(HWND Window, RECT* Rect); // (0, 0, client width, client height)
BOOL ClientToScreen(HWND Window, POINT* Point);
BOOL ScreenToClient(HWND Window, POINT* Point);
int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count);
BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags);
BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint);
// The window rectangle a client rectangle needs with the style's frame.
BOOL AdjustWindowRectEx(RECT* Rect, DWORD Style, BOOL Menu, DWORD ExStyle);
// The deepest visible, enabled-or-not window at a screen point.
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND Parent, POINT Point); // Point in Parent's client coordinates

HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags);
HMONITOR MonitorFromPoint(POINT Point, DWORD Flags);
HMONITOR MonitorFromWindow(HWND Window, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);

// ---------------------------------------------------------------------------
// 4. Painting

BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase); // Rect nullptr: all
BOOL InvalidateRgn(HWND Window, HRGN Region, BOOL Erase);       // client device units
BOOL ValidateRect(HWND Window, const RECT* Rect);
BOOL ValidateRgn(HWND Window, HRGN Region);
BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL Erase);
int GetUpdateRgn(HWND Window, HRGN Region, BOOL Erase);
// Paints what is invalid now (WM_NCPAINT, WM_ERASEBKGND, WM_PAINT).
BOOL UpdateWindow(HWND Window);
BOOL RedrawWindow(HWND Window, const RECT* Update, HRGN UpdateRegion, UINT Flags);
// Inside WM_PAINT: a DC clipped to the invalid part, which becomes valid.
HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint);
BOOL EndPaint(HWND Window, const PAINTSTRUCT* Paint);
// The whole-window DC (Flags DCX_WINDOW) or the client DC, optionally
// clipped by Clip (DCX_INTERSECTRGN / DCX_EXCLUDERGN, window device units).
HDC GetDCEx(HWND Window, HRGN Clip, DWORD Flags);
// Moves the pixels of Scroll (nullptr: the client area) by (DX, DY) within
// Clip; what is uncovered goes into Update / UpdateRect and, with
// SW_INVALIDATE, into the window's update region. SW_SCROLLCHILDREN moves
// the child windows too. The region type.
int ScrollWindowEx(HWND Window, int DX, int DY, const RECT* Scroll, const RECT* Clip, HRGN Update,
                   RECT* UpdateRect, UINT Flags);
BOOL ScrollWindow(HWND Window, int DX, int DY, const RECT* Scroll, const RECT* Clip);
BOOL LockWindowUpdate(HWND Window);

// ---------------------------------------------------------------------------
// 5. Scroll bars of a window (Bar: SB_HORZ, SB_VERT; SB_BOTH where noted)

// Sets what fMask names; the position is kept within Min .. Max - max(Page - 1, 0).
// A bar whose range no longer scrolls is hidden, or disabled with
// SIF_DISABLENOSCROLL. Answers the new position.
int SetScrollInfo(HWND Window, int Bar, const SCROLLINFO* Info, BOOL Redraw);
BOOL GetScrollInfo(HWND Window, int Bar, SCROLLINFO* Info);
int SetScrollPos(HWND Window, int Bar, int Pos, BOOL Redraw); // the previous position
int GetScrollPos(HWND Window, int Bar);
BOOL SetScrollRange(HWND Window, int Bar, int Min, int Max, BOOL Redraw);
BOOL GetScrollRange(HWND Window, int Bar, int* Min, int* Max);
BOOL ShowScrollBar(HWND Window, int Bar, BOOL Show);      // SB_BOTH allowed
BOOL EnableScrollBar(HWND Window, UINT Bar, UINT Arrows); // ESB_*; SB_BOTH allowed

// ---------------------------------------------------------------------------
// 6. Focus, capture, keyboard state

HWND GetFocus();
// Moves the keyboard focus: WM_KILLFOCUS to the old window (WParam the new
// one), WM_SETFOCUS to the new one (WParam the old one). The old focus.
HWND SetFocus(HWND Window);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND Window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND Window);
HWND GetCapture();
// Every mouse message goes to Window until ReleaseCapture; the window that
// loses the capture gets WM_CAPTURECHANGED. The previous capture window.
HWND SetCapture(HWND Window);
BOOL ReleaseCapture();
// Bit 15 set while the key is down, bit 0 the toggle (VK_CAPITAL ...).
SmallInt GetKeyState(int VirtualKey);
SmallInt GetAsyncKeyState(int VirtualKey);
BOOL GetKeyboardState(Byte* KeyState); // 256 bytes

// ---------------------------------------------------------------------------
// 7. Caret, cursors, screen and system parameters

// One caret at a time, in the window that has the focus: a Width x Height
// block (Bitmap nullptr) drawn by inversion, blinking on the clock.
BOOL CreateCaret(HWND Window, HBITMAP Bitmap, int Width, int Height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND Window); // nested: each HideCaret needs a ShowCaret
BOOL HideCaret(HWND Window);
BOOL SetCaretPos(int X, int Y); // client coordinates of the caret's window
BOOL GetCaretPos(POINT* Point);
UINT GetCaretBlinkTime();

BOOL GetCursorPos(POINT* Point);
BOOL SetCursorPos(int X, int Y);
// LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)) for a standard cursor, or
// a CURSOR resource by name (station_resources() of a .cur file).
HCURSOR LoadCursor(HINSTANCE Instance, LPCSTR Name);
// A cursor from a colour bitmap and a mask (nullptr: the colour bitmap's
// pixels of its top-left colour are transparent); HotX/HotY in pixels.
HCURSOR CreateCursorFromBitmap(HBITMAP Color, HBITMAP Mask, int HotX, int HotY);
BOOL DestroyCursor(HCURSOR Cursor);
HCURSOR SetCursor(HCURSOR Cursor); // the previous one
HCURSOR GetCursor();
int ShowCursor(BOOL Show);
// Draws a cursor (or icon) at X, Y: Width x Height, or the system cursor
// size with DI_DEFAULTSIZE (or both 0). FALSE, drawing nothing, for a
// built-in cursor shape: the window system keeps its image.
BOOL DrawIconEx(HDC DC, int X, int Y, HICON Icon, int Width, int Height, UINT Step,
                HBRUSH FlickerFreeBrush, UINT Flags);

UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Milliseconds);
BOOL MessageBeep(UINT Type);
// SPI_GETWORKAREA (RECT*), SPI_GETWHEELSCROLLLINES (UINT*), SPI_GETKEYBOARDDELAY,
// SPI_GETKEYBOARDSPEED, SPI_GETDRAGFULLWINDOWS and the animation flags (BOOL*).
BOOL SystemParametersInfo(UINT Action, UINT Param, void* Value, UINT WinIni);
