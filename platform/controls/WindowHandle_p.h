#pragma once
// Private to platform/controls: what an HWND is. Each window is a
// TWindowHandle with a plain QWidget host (TWindowHost) that turns Qt's
// events into messages and shows the window's backing image.
//
// Geometry. WindowRect is the window manager's window rectangle (parent
// client coordinates; screen for top-level windows). Decoration is the part
// of it drawn by the desktop's window manager outside the widget (caption
// and frame of a top-level window with WS_CAPTION or WS_THICKFRAME; zero
// otherwise). ClientRect is what WM_NCCALCSIZE left, in window
// coordinates. The widget covers WindowRect less Decoration; the backing
// image has the widget's size and holds the drawn non-client parts
// (borders, scroll bars) and the client area:
//
//   window (0,0) ---- Decoration.Left/Top ---- widget (0,0) = image (0,0)
//                      ClientRect.TopLeft - Decoration.TopLeft = client (0,0) on the image
//
// A child window's widget sits at its WindowRect.TopLeft plus the parent's
// ClientRect.TopLeft less the parent's Decoration.TopLeft.

#include "platform/controls/Messages.h"
#include "platform/graphics/DeviceContext_p.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <vector>

class TWinControl;
class TWindowHost;

// One scroll bar of a window.
struct TWindowScrollBar {
    int Min = 0;
    int Max = 100;
    UINT Page = 0;
    int Pos = 0;
    int TrackPos = 0;
    bool Visible = false;  // shown (reserves room in the non-client area)
    UINT Disabled = 0;     // ESB_DISABLE_* arrows
    bool Tracking = false; // the user drags the thumb
};

class TWindowHandle {
public:
    TWindowHandle();
    ~TWindowHandle();
    TWindowHandle(const TWindowHandle&) = delete;
    TWindowHandle& operator=(const TWindowHandle&) = delete;
    // A window's address is its HWND, and no later window gets it: a
    // message posted to a window that is gone (by another thread, with the
    // handle it read before the window's end) finds no window. Freed
    // windows give their memory back a page at a time, never their address
    // (WinWindows.cpp).
    static void* operator new(std::size_t Size);
    static void operator delete(void* Memory) noexcept;

    TWinControl* Control = nullptr; // the owning control; nil for AllocateHWnd windows
    TWndMethod Method;              // AllocateHWnd windows: their procedure
    TWindowHost* Widget = nullptr;  // owned through Qt's parent chain (top-level: by us)
    HWND Parent = nullptr;          // the parent window (WS_CHILD), or the owner of a popup
    std::vector<HWND> Children;     // bottom to top
    bool Child = false;             // WS_CHILD: placed in Parent's client area
    bool HiddenWindow = false;      // AllocateHWnd: never shown, no widget

    DWORD Style = 0;
    DWORD ExStyle = 0;
    DWORD ClassStyle = 0;
    LongInt Id = 0;
    LongInt UserData = 0;
    String Text;
    String ClassName;
    HCURSOR ClassCursor = nullptr;
    TColor ClassBackground = clNone;

    TRect WindowRect; // parent client coordinates (screen for top-level)
    TRect ClientRect; // window coordinates
    TRect Decoration; // top-level frame outside the widget: Left/Top/Right/Bottom widths
    // While a top-level window is maximized or minimized: where it goes back
    // to (screen). NormalKept: NormalRect holds it.
    TRect NormalRect;
    bool NormalKept = false;

    QImage Backing; // widget-sized; device pixels of the window
    QRegion Update; // client coordinates
    bool UpdateErase = false;
    bool UpdateFrame = false;              // the non-client area needs WM_NCPAINT
    int PaintDepth = 0;                    // BeginPaint calls not yet ended
    int LockCount = 0;                     // WM_SETREDRAW FALSE / LockWindowUpdate
    std::unique_ptr<QRegion> WindowRegion; // SetWindowRgn, window coordinates

    TWindowScrollBar Bars[2]; // SB_HORZ, SB_VERT

    bool Destroying = false;

    // Window coordinates -> widget (image) coordinates.
    QPoint WindowToWidget() const { return QPoint(-Decoration.Left, -Decoration.Top); }
    // Client coordinates -> widget coordinates.
    QPoint ClientToWidget() const
    {
        return QPoint(ClientRect.Left - Decoration.Left, ClientRect.Top - Decoration.Top);
    }
    int WindowWidth() const { return WindowRect.Right - WindowRect.Left; }
    int WindowHeight() const { return WindowRect.Bottom - WindowRect.Top; }
    QSize WidgetSize() const;
    bool IsVisibleFlag() const { return (Style & WS_VISIBLE) != 0; }
    // Sizes the backing image to the widget (keeping what fits).
    void EnsureBacking();
};

// ---- Lookups ----------------------------------------------------------------------
// The window of a widget (the host itself or the host a widget lies in), or nullptr.
HWND WindowFromWidget(const QWidget* Widget);
QWidget* WidgetOfWindow(HWND Window);
// The widget of a control's window (made when there is none yet), and the
// control whose window a widget is or lies in.
QWidget* WidgetOf(TWinControl* Control);
TWinControl* FindControlOf(const QWidget* Widget);
// Registered and not destroyed.
bool IsLiveWindow(HWND Window);
// Every live window, top-level ones and children.
std::vector<HWND> AllWindows();

// ---- Coordinates -------------------------------------------------------------------
// A point in the window's client area as a position on its widget, and the
// widget position as a global (screen) point Qt events carry.
QPoint ClientToWidgetPoint(HWND Window, TPoint ClientPoint);
QPoint WidgetToGlobalPoint(HWND Window, QPoint WidgetPoint);
// The window's rectangle in screen coordinates.
TRect WindowScreenRect(HWND Window);

// ---- Painting and capture ---------------------------------------------------------------
// Runs the pending WM_NCPAINT / WM_PAINT of the window (not its children).
void PaintPending(HWND Window);
// The window as shown: its backing image with the visible child windows
// composed over it (pending paints run first). Includes the non-client
// area drawn by us; a top-level window's decoration is not drawn.
QImage CaptureWindowImage(HWND Window);

// ---- Input -------------------------------------------------------------------------
// The widget key events go to: the focus window's (nullptr when none).
QWidget* KeyboardTargetWidget();
// Converts a Qt input event that reached Widget into messages and runs them
// (what TWindowHost's event handlers do). Answers whether it was used.
bool ProcessWidgetInput(QWidget* Widget, class QEvent* Event);

// ---- Top-level windows -----------------------------------------------------------------
// The margins the window manager draws around the client of a top-level
// window with this style (caption, frame, menu), in pixels.
TRect TopLevelDecoration(DWORD Style, DWORD ExStyle);
