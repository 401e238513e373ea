// The caret: one at a time, in one window, drawn over the window's pixels
// by inversion when the widget shows them (so painting never has to hide
// it), blinking on the installed clock.

#include "platform/controls/WinInternal_p.h"

#include <QPainter>

namespace {

struct TCaret {
    HWND Window = nullptr;
    int Width = 0;
    int Height = 0;
    TPoint Pos;        // client coordinates
    int HideCount = 1; // a new caret is hidden until ShowCaret
    bool BlinkOn = true;
    std::uintptr_t Timer = 0;
};

// A function-local static, built at the first call, so the caret state does not depend on the
// start order of other globals.
TCaret& Caret()
{
    static TCaret caret;
    return caret;
}

QRect CaretWidgetRect(TWindowHandle* H)
{
    const TCaret& c = Caret();
    return QRect(QPoint(c.Pos.X, c.Pos.Y) + H->ClientToWidget(), QSize(c.Width, c.Height));
}

void RefreshCaret()
{
    // Does nothing when the window is gone or has no widget. update() just queues a repaint, so
    // callers may change the state right after the call.
    if (TWindowHandle* h = StationWin::Live(Caret().Window))
        if (h->Widget)
            h->Widget->update(CaretWidgetRect(h));
}

void Blink()
{
    Caret().BlinkOn = !Caret().BlinkOn;
    RefreshCaret();
}

} // namespace

BOOL CreateCaret(HWND Window, HBITMAP /*Bitmap*/, int Width, int Height)
{
    if (!StationWin::Live(Window))
        return FALSE;
    // The old caret goes first, with its blink timer, before the single state is refilled.
    DestroyCaret();
    TCaret& c = Caret();
    c.Window = Window;
    c.Width = Width > 0 ? Width : GetSystemMetrics(SM_CXBORDER);
    c.Height = Height > 0 ? Height : GetSystemMetrics(SM_CYBORDER);
    c.Pos = {};
    c.HideCount = 1;
    c.BlinkOn = true;
    c.Timer = StationWin::SetInternalTimer(GetCaretBlinkTime(), Blink);
    return TRUE;
}

BOOL DestroyCaret()
{
    TCaret& c = Caret();
    if (!c.Window)
        return FALSE;
    // Must precede the reset below, since the rectangle to repaint is computed from these fields.
    RefreshCaret();
    StationWin::KillInternalTimer(c.Timer);
    c = TCaret{};
    return TRUE;
}

BOOL ShowCaret(HWND Window)
{
    TCaret& c = Caret();
    if (!c.Window || (Window && Window != c.Window))
        return FALSE;
    // Hiding nests: after two HideCaret calls on a shown caret the count is 2, the first ShowCaret
    // makes it 1 and the second 0, which draws it. An extra ShowCaret leaves it at 0.
    if (c.HideCount > 0 && --c.HideCount == 0) {
        c.BlinkOn = true;
        RefreshCaret();
    }
    return TRUE;
}

BOOL HideCaret(HWND Window)
{
    TCaret& c = Caret();
    if (!c.Window || (Window && Window != c.Window))
        return FALSE;
    if (c.HideCount++ == 0)
        RefreshCaret();
    return TRUE;
}

BOOL SetCaretPos(int X, int Y)
{
    TCaret& c = Caret();
    if (!c.Window)
        return FALSE;
    // Repaints the old place, and the call after the move repaints the new one; without the first,
    // a stale caret could stay on screen.
    RefreshCaret();
    c.Pos = {X, Y};
    c.BlinkOn = true;
    RefreshCaret();
    return TRUE;
}

BOOL GetCaretPos(POINT* Point)
{
    if (!Point)
        return FALSE;
    *Point = Caret().Pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return 530;
}

namespace StationWin {

void PaintCaretOverlay(TWindowHandle* H, QPainter& Painter)
{
    const TCaret& c = Caret();
    if (c.Window != H || c.HideCount > 0 || !c.BlinkOn)
        return;
    // Clips to the client area, so that a caret at the edge does not invert pixels of the frame.
    const QRect client(H->ClientToWidget(), QSize(H->ClientRect.Width(), H->ClientRect.Height()));
    const QRect r = CaretWidgetRect(H).intersected(client);
    if (r.isEmpty())
        return;
    Painter.save();
    // XOR with white inverts each color channel: 0x203040 becomes 0xDFCFBF, which stands out
    // against what is under it.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.fillRect(r, Qt::white);
    Painter.restore();
}

void CaretWindowDestroyed(TWindowHandle* H)
{
    if (Caret().Window == H)
        DestroyCaret();
}

// Whether the caret shows in Window now (for tests: blinking aside).
bool CaretShown(HWND Window)
{
    const TCaret& c = Caret();
    return c.Window == Window && c.HideCount == 0;
}

} // namespace StationWin
