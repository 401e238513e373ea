// DefWindowProc: what the window manager does with a message no handler
// took: the non-client area (size, painting, hit testing), the cursor,
// erasing, text, the context menu on a right click, the scroll bars'
// mouse handling, size and move notifications.

#include "platform/controls/WinUser.h"

#include "platform/controls/WinInternal_p.h"

#include <algorithm>
#include <cstring>

namespace {

// The frame the window manager keeps for itself or draws: widths on each side.
TRect FrameOf(const TWindowHandle* H)
{
    // A decoration, when there is one, replaces the style-based border completely.
    if (H->Decoration != TRect{})
        return H->Decoration;
    int border = 0;
    // The widest frame is tested first because styles combine: WS_CAPTION contains both WS_BORDER
    // and WS_DLGFRAME, and must count as a dialog frame and not as a thin border.
    if (H->Style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if (H->Style & WS_DLGFRAME)
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (H->Style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    return {border, border, border, border};
}

int EdgeOf(const TWindowHandle* H)
{
    int edge = 0;
    if (H->ExStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    if (H->ExStyle & WS_EX_STATICEDGE)
        edge += 1;
    return edge;
}

LRESULT NCCalcSize(TWindowHandle* H, LPARAM LParam)
{
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam);
    if (!params)
        return 0;
    // The rectangle comes in as the window's and goes out as the client area, changed in place.
    // With a border of 1 and an edge of 2, a width from 0 to 100 becomes 3 to 97 before any scroll
    // bar is taken off.
    TRect& r = params->rgrc[0];
    const TRect frame = FrameOf(H);
    const int edge = EdgeOf(H);
    r.Left += frame.Left + edge;
    r.Top += frame.Top + edge;
    r.Right -= frame.Right + edge;
    r.Bottom -= frame.Bottom + edge;
    if (H->Style & WS_VSCROLL) {
        if (H->ExStyle & WS_EX_LEFTSCROLLBAR)
            r.Left += GetSystemMetrics(SM_CXVSCROLL);
        else
            r.Right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (H->Style & WS_HSCROLL)
        r.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // In a window smaller than its frame and bars the sides would cross; this gives an empty
    // client area and not a negative size.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return 0;
}

void NCPaint(TWindowHandle* H)
{
    HDC dc = GetWindowDC(H);
    if (!dc)
        return;
    // Window coordinates, starting at 0, 0. Every part drawn shrinks r, so the next one is drawn
    // just inside it; the order from frame to edges must follow that of NCCalcSize.
    TRect r = Rect(0, 0, H->WindowWidth(), H->WindowHeight());
    if (H->Decoration == TRect{}) {
        if (H->Style & WS_THICKFRAME) {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
            // Starts at 2 because the raised edge has already used two pixels. With a frame width
            // of 4 the loop draws two more rings.
            for (int i = 2; i < GetSystemMetrics(SM_CXFRAME); ++i) {
                FrameRect(dc, &r, face);
                InflateRect(&r, -1, -1);
            }
        } else if (H->Style & WS_DLGFRAME) {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            InflateRect(&r, -1, -1);
        } else if (H->Style & WS_BORDER) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
    } else {
        // Nothing is drawn for a decorated window's frame; its widths are skipped so that the
        // edges below land inside it.
        const TRect d = H->Decoration;
        r = Rect(r.Left + d.Left, r.Top + d.Top, r.Right - d.Right, r.Bottom - d.Bottom);
    }
    if (H->ExStyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (H->ExStyle & WS_EX_STATICEDGE)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    StationWin::PaintScrollBars(H, dc);
    ReleaseDC(H, dc);
}

LRESULT NCHitTest(TWindowHandle* H, LPARAM LParam)
{
    // The message carries screen coordinates, while the rectangles tested below are relative to
    // the window's corner.
    const TPoint origin = StationWin::WindowOriginOnScreen(H);
    const TPoint p{GET_X_LPARAM(LParam) - origin.X, GET_Y_LPARAM(LParam) - origin.Y};
    const TRect window = Rect(0, 0, H->WindowWidth(), H->WindowHeight());
    if (!PtInRect(&window, p))
        return HTNOWHERE;
    if (PtInRect(&H->ClientRect, p))
        return HTCLIENT;
    // The bars lie outside the client area, so they are tested after it, and before the frame so
    // that a bar is not taken for a border.
    for (int bar : {SB_VERT, SB_HORZ}) {
        const TRect r = StationWin::ScrollBarRect(H, bar);
        if (PtInRect(&r, p))
            return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    const TRect d = H->Decoration;
    if (d != TRect{} && p.Y >= d.Left && p.Y < d.Top && p.X >= d.Left &&
        p.X < window.Right - d.Right)
        return HTCAPTION;
    if (H->Style & WS_THICKFRAME) {
        const int f = GetSystemMetrics(SM_CXFRAME);
        const bool left = p.X < f, right = p.X >= window.Right - f;
        const bool top = p.Y < f, bottom = p.Y >= window.Bottom - f;
        // Corners come before sides, because a corner point satisfies both. With f = 4 in a window
        // 100 by 50, the point 2, 48 is left and bottom and gives HTBOTTOMLEFT; testing left first
        // would lose the diagonal sizing.
        if (top && left)
            return HTTOPLEFT;
        if (top && right)
            return HTTOPRIGHT;
        if (bottom && left)
            return HTBOTTOMLEFT;
        if (bottom && right)
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    if (H->Style & (WS_BORDER | WS_DLGFRAME) || EdgeOf(H) > 0)
        return HTBORDER;
    return HTNOWHERE;
}

LRESULT SetCursorDefault(TWindowHandle* H, WPARAM WParam, LPARAM LParam)
{
    // The parent decides first.
    if (H->Child && H->Parent && SendMessage(H->Parent, WM_SETCURSOR, WParam, LParam))
        return TRUE;
    // The code is read as signed because some hit-test codes are negative: HTERROR is -2 but comes
    // out of LOWORD as 65534, which would match no case.
    const int hit = static_cast<SmallInt>(LOWORD(LParam));
    int id = IDC_ARROW;
    switch (hit) {
    case HTCLIENT:
        SetCursor(H->ClassCursor ? H->ClassCursor
                                 : LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
        return TRUE;
    case HTLEFT:
    case HTRIGHT:
        id = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        id = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        id = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        id = IDC_SIZENESW;
        break;
    case HTERROR:
        // The high word is the mouse message behind this one, so the beep comes with a press and
        // not with each move.
        if (HIWORD(LParam) == WM_LBUTTONDOWN)
            MessageBeep(0);
        break;
    default:
        break;
    }
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(id)));
    return TRUE;
}

LRESULT CopyText(const TWindowHandle* H, WPARAM Max, LPARAM Buffer)
{
    auto* out = reinterpret_cast<char*>(Buffer);
    if (!out || Max == 0)
        return 0;
    // Max counts the terminating zero, so at most Max - 1 bytes of text are copied.
    std::size_t n = std::min<std::size_t>(H->Text.size(), Max - 1);
    // Never cut a UTF-8 character in two.
    while (n > 0 && n < H->Text.size() && (static_cast<Byte>(H->Text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, H->Text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace

LRESULT DefWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    using namespace StationWin;
    // A handle whose window has gone gets 0 for any message. The rest of the function relies on h
    // being live, and must check again after sending a message if it still needs h.
    TWindowHandle* h = Live(Window);
    if (!h)
        return 0;
    switch (Msg) {
    case WM_NCCALCSIZE:
        return NCCalcSize(h, LParam);
    case WM_NCPAINT:
        NCPaint(h);
        return 0;
    case WM_NCHITTEST:
        return NCHitTest(h, LParam);
    case WM_NCACTIVATE:
        return TRUE;
    case WM_SETCURSOR:
        return SetCursorDefault(h, WParam, LParam);
    case WM_ERASEBKGND: {
        // Zero tells the caller that the background was not erased; 1 below says that it was.
        if (h->ClassBackground == clNone || !WParam)
            return 0;
        HBRUSH brush = CreateSolidBrush(ColorToRGB(h->ClassBackground));
        RECT r = Rect(0, 0, h->ClientRect.Width(), h->ClientRect.Height());
        FillRect(reinterpret_cast<HDC>(WParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    case WM_PAINT: {
        if (WParam) // painting into a DC the caller got
            return 0;
        PAINTSTRUCT ps;
        // The empty paint pair marks the window as painted; without it the update region would
        // stay and WM_PAINT would keep coming.
        if (BeginPaint(h, &ps))
            EndPaint(h, &ps);
        return 0;
    }
    case WM_SETTEXT:
        // A null pointer clears the text. Child windows keep it just here, while a top-level
        // window also shows it as its title.
        h->Text = LParam ? reinterpret_cast<const char*>(LParam) : "";
        if (h->Widget && !h->Child)
            h->Widget->setWindowTitle(QString::fromStdString(h->Text));
        return TRUE;
    case WM_GETTEXT:
        return CopyText(h, WParam, LParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(h->Text.size());
    case WM_CLOSE:
        // Closing destroys the window by default, so a handler that wants to refuse must not pass
        // WM_CLOSE on. h is not used after this.
        DestroyWindow(h);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // Goes up one parent at a time: a parent that does not handle it comes back here and
        // passes it on, until a top-level window ends the climb with 0.
        if (h->Child && h->Parent)
            return SendMessage(h->Parent, Msg, WParam, LParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
        // WM_CONTEXTMENU carries a screen point, while the button message has a client one.
        ClientToScreen(h, &p);
        SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), PointToLParam(p));
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Both coordinates as 0xFFFF read as -1, -1, the sign that the menu was asked for from the
        // keyboard and has no mouse position.
        if (WParam == VK_APPS)
            SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    case WM_SYSKEYDOWN:
        // ProcessKey sends F10 as a system key even without Alt, so Shift+F10 is looked for here
        // and not under WM_KEYDOWN.
        if (WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    case WM_MOUSEACTIVATE:
        if (h->Child && h->Parent) {
            // A non-zero answer from a parent decides, so a container can stop a click on its
            // children from activating the window.
            if (const LRESULT r = SendMessage(h->Parent, Msg, WParam, LParam))
                return r;
        }
        return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // For non-client messages WParam is the hit-test code and the point is in screen
        // coordinates.
        BeginScrollBarTracking(h, static_cast<int>(WParam),
                               {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)});
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
        if (!pos)
            return 0;
        // WM_MOVE and WM_SIZE are produced here, so a handler that keeps WM_WINDOWPOSCHANGED to
        // itself gets neither. ClientRect is relative to the window, hence the sum for the client
        // area's corner.
        if (!(pos->flags & SWP_NOMOVE))
            SendMessage(h, WM_MOVE, 0,
                        MAKELPARAM(static_cast<Word>(h->WindowRect.Left + h->ClientRect.Left),
                                   static_cast<Word>(h->WindowRect.Top + h->ClientRect.Top)));
        // The WM_MOVE handler may have destroyed the window, so it is checked again before its
        // size is read.
        if (Live(h) && !(pos->flags & SWP_NOSIZE))
            SendMessage(h, WM_SIZE, IsZoomed(h) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(static_cast<Word>(h->ClientRect.Width()),
                                   static_cast<Word>(h->ClientRect.Height())));
        return 0;
    }
    case WM_CANCELMODE:
        if (ScrollBarTrackingActive())
            CancelScrollBarTracking();
        if (GetCapture() == h)
            ReleaseCapture();
        return 0;
    case WM_ACTIVATE:
        // A focus already in this window or one of its children is left alone. Otherwise this
        // moves it in the middle of an activation, which is why SetFocus reads the focus again
        // after calling SetActiveWindow.
        if (LOWORD(WParam) != WA_INACTIVE && GetFocus() != h && !IsChild(h, GetFocus()))
            SetFocus(h);
        return 0;
    case WM_SETREDRAW:
        // Set and not counted: however many times redrawing was switched off, switching it on once
        // restores it.
        h->LockCount = WParam ? 0 : 1;
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return 0;
    }
}
