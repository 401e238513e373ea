#pragma once
// Private to the window-manager sources of platform/controls: the shared
// state and helpers of WinWindows.cpp, WinPaint.cpp, WinQueue.cpp,
// WinInput.cpp, WinScrollBars.cpp, WinTimers.cpp and WinCaret.cpp.

#include "platform/controls/ControlTypes.h"
#include "platform/controls/MessageLoop.h"
#include "platform/controls/WindowHandle_p.h"

#include <QWidget>

#include <array>
#include <functional>

class QEvent;
class QPaintEvent;

// The widget of a window: every Qt event it gets becomes messages.
class TWindowHost : public QWidget {
public:
    TWindowHost(TWindowHandle* Handle, QWidget* Parent, Qt::WindowFlags Flags);
    ~TWindowHost() override;

    TWindowHandle* Handle; // cleared when the window is destroyed

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
};

namespace StationWin {

// The handle if it is a live window, else nullptr.
TWindowHandle* Live(HWND Window);

// ---- Windows (WinWindows.cpp) ----------------------------------------------------
// Makes the window of a control (the control's FHandle is set before the
// first message); raises EInvalidOperation for a child without a parent.
HWND CreateControlWindow(TWinControl* Control, const TCreateParams& Params, HWND* Slot);
// Runs WM_NCCALCSIZE and keeps the client rectangle; places the widget.
void RecalcNonClient(TWindowHandle* H);
// Puts the widget where WindowRect says (and its children after it).
void PlaceWidget(TWindowHandle* H);
// Masks the widget to its window region and, for a child, to the parent's
// client area.
void UpdateWidgetMask(TWindowHandle* H);
// Restacks the children's widgets in the Children order.
void RestackChildren(TWindowHandle* H);
// The top-level window a window lies in (itself when top-level).
TWindowHandle* TopLevelOf(TWindowHandle* H);
// Window (0,0) in screen coordinates.
TPoint WindowOriginOnScreen(TWindowHandle* H);
// The client (0,0) in screen coordinates.
TPoint ClientOriginOnScreen(TWindowHandle* H);
// Visible itself and every parent.
bool IsShownChain(TWindowHandle* H);
bool IsEnabledChain(TWindowHandle* H);
// Non-zero while we set a widget's geometry ourselves.
extern int GInternalGeometry;
// Frees destroyed windows once no handler runs.
void CollectDeadWindows();
// Top-level windows, bottom to top.
const std::vector<HWND>& TopLevelWindows();

// A byte a virtual key: bit 7 down, bit 0 toggled.
using TKeyboardState = std::array<Byte, 256>;

// ---- Messages (WinQueue.cpp) ------------------------------------------------------------
// Calls the window's procedure (no catching).
LRESULT CallWindowProcedure(HWND Window, TMessage& Message);
// Key messages through CN_, then dispatch; KeyText: the characters a
// key-down produces (nullptr: derived from the virtual key).
// Keys: the keyboard state the input was read with, for GetKeyState while
// it is handled (nullptr: the state now).
void ProcessInputMessage(TMsg& Msg, const String* KeyText, const TKeyboardState* Keys = nullptr);
// Input from the user: handled at once when no handler runs; while one
// runs (a modal loop included) it waits in the queue, in order, where
// PeekMessage finds it, until the queue is dispatched.
void DeliverInputMessage(TMsg& Msg, const String* KeyText);
// Handles the input still waiting in the queue, before an event from
// outside that was read after it (a window manager's close or focus, a
// timer falling due) is handled.
void HandleInputReadBefore();
void SetMessageContext(DWORD Time, TPoint Pos);
// Wakes the Qt side when something was queued.
void WakeQueue();
// Takes what waits in the queue for a window that ends out of it: nothing
// posted to a window reaches it, or anything else, after its end.
void DropPostedMessages(HWND Window);
// Depth guard around handler calls.
struct TDispatchDepth {
    TDispatchDepth();
    ~TDispatchDepth();
};

// ---- Painting (WinPaint.cpp) -------------------------------------------------------------
void InvalidateClient(TWindowHandle* H, const QRegion& ClientRegion, bool Erase);
void InvalidateFrameOf(TWindowHandle* H);
// The window and its shown descendants invalidated whole, frames included:
// a window that becomes visible paints all it holds, its child windows too.
void InvalidateShownTree(TWindowHandle* H);
// Shows a part of the backing image (widget coordinates) on the screen.
void ShowDrawn(TWindowHandle* H, const QRect& WidgetRect);
void InstallSurfaceProvider();
// True while a WM_PAINT pass of this window runs inside its paint event.
bool InPaintEvent(TWindowHandle* H);

// ---- Input (WinInput.cpp) ----------------------------------------------------------------
// The keyboard state. GetKeyState answers for the input message being handled: the state the
// input was read with, not that of the keys read since. A Tab queued while
// a modal loop runs is a plain Tab although the next Ctrl+A's Ctrl came
// in with it (it turned the pages as Ctrl+Tab). GetAsyncKeyState answers
// with the state read last.
const TKeyboardState& KeyboardStateNow();
// Makes GetKeyState answer from State (nullptr: from the state read last)
// and returns what it answered from before.
const TKeyboardState* SetMessageKeyboardState(const TKeyboardState* State);
void SetKeyDown(int VirtualKey, bool Down);
void UpdateModifierKeys(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
TPoint LastCursorPos();
void SetLastCursorPos(TPoint P);
// The cursor handle currently shown on the widgets.
void ApplyCursorToWidgets(HCURSOR Cursor);
// A queued mouse message (a move or a button, client or non-client) read
// while CaptureAtRead held the pointer, as it is handled: when the window
// holding the pointer has changed since, it goes where it would go now
// (to the window holding the pointer, else to the one under its point,
// its point in that window's client coordinates), with Keys the keyboard
// and buttons it was read with. False when no window takes it.
bool RetargetQueuedMouse(TMsg& Msg, HWND CaptureAtRead, const TKeyboardState& Keys);
// Focus bookkeeping when a window goes.
void WindowDestroyed(TWindowHandle* H);
// Mouse enter / leave tracking at a screen point.
void TrackMouseControl(TPoint ScreenPos);
// Forgets a control that goes (mouse tracking, drags, hints).
void ControlDestroyed(TControl* Control);
// Control canvases: the device-context hooks, and releasing the device
// contexts canvases hold on a window that goes.
void InstallCanvasHooks();
void RegisterControlCanvas(class TControlCanvas* Canvas);
void UnregisterControlCanvas(class TControlCanvas* Canvas);
void FreeCanvasesOfWindow(HWND Window);
// Hints and drags forget a control that goes.
void HintControlDestroyed(TControl* Control);
void DragControlDestroyed(TControl* Control);
// Ends a shown hint on clicks and keys (the input path asks).
void HintCheckMessage(const TMsg& Msg);

// ---- Dragging (Drag.cpp) -----------------------------------------------------------
// Mouse and key messages of a drag in progress; true when used.
bool DragMessage(TControl* Control, TMessage& Message);
bool DragInProgress();

// ---- Scroll bars (WinScrollBars.cpp) ---------------------------------------------------------
// The rectangles of the bars in window coordinates (empty when hidden).
TRect ScrollBarRect(TWindowHandle* H, int Bar);
void PaintScrollBars(TWindowHandle* H, HDC WindowDC);
// WM_NCLBUTTONDOWN on a bar: starts the user's scrolling; true when it did.
bool BeginScrollBarTracking(TWindowHandle* H, int HitTest, TPoint ScreenPos);
// Mouse moves and the release while a bar is tracked; true when used.
bool ScrollBarTrackingMouse(TWindowHandle* H, Cardinal Msg, TPoint ScreenPos);
void CancelScrollBarTracking();
bool ScrollBarTrackingActive();
// The window whose bar is tracked; none when no bar is.
HWND ScrollBarTrackingWindow();

// ---- Caret (WinCaret.cpp) -----------------------------------------------------------------------
// Inverts the caret rectangle on a painter over the window's widget when it shows.
void PaintCaretOverlay(TWindowHandle* H, class QPainter& Painter);
void CaretWindowDestroyed(TWindowHandle* H);
// Whether the caret shows in Window (blinking aside).
bool CaretShown(HWND Window);

// ---- Timers (WinTimers.cpp)
// -----------------------------------------------------------------------
void KillWindowTimers(HWND Window);
// An internal timer calling Callback (caret blink, scroll repeat, hints).
std::uintptr_t SetInternalTimer(UINT Elapse, std::function<void()> Callback);
void KillInternalTimer(std::uintptr_t Id);

} // namespace StationWin
