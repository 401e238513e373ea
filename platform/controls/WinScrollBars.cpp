// The scroll bars of a window: scroll info, their place in the non-client
// area, painting, and the user's clicks and drags turned into WM_HSCROLL /
// WM_VSCROLL with the SB_ codes:
//
// | where the user presses | sent                                           |
// |------------------------|------------------------------------------------|
// | an arrow               | SB_LINEUP/LEFT or SB_LINEDOWN/RIGHT, repeated   |
// | the track beside thumb | SB_PAGEUP/LEFT or SB_PAGEDOWN/RIGHT, repeated   |
// |                        | until the thumb reaches the mouse               |
// | the thumb, dragging    | SB_THUMBTRACK with each new position            |
// | the thumb, releasing   | SB_THUMBPOSITION with the final position        |
// | any part, releasing    | SB_ENDSCROLL                                    |
//
// Repeats start after 400 ms and follow every 50 ms on the installed clock.

#include "platform/controls/WindowHandle_p.h"

#include "platform/controls/WinInternal_p.h"
#include "platform/rtl/Math.h"

#include <algorithm>

namespace {

// Turns each bar's range, page and position into pixel geometry, which painting and hit testing
// both use, so what is drawn is also what can be pressed. A press finds its part in that geometry
// and fills a single shared tracking state; mouse moves, the repeat timer and painting then read
// that state until the release or a cancel resets it. Scroll messages run window code that may
// destroy the window or end the tracking, so liveness is asked again after sending. The Set
// functions correct the stored values, show or hide the bar to suit, and request a repaint.
enum TBarPart { bpNone, bpArrow1, bpPage1, bpThumb, bpPage2, bpArrow2 };

inline constexpr UINT RepeatDelay = 400; // ms before the first repeat
inline constexpr UINT RepeatRate = 50;   // ms between repeats
inline constexpr int MinThumb = 8;       // pixels

bool HasBar(const TWindowHandle* H, int Bar)
{
    return (H->Style & (Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The window rectangle less the frame: where the bars sit (window coordinates).
TRect InnerRect(TWindowHandle* H)
{
    // Decoration gives the frame's thickness per side. Only when all four sides are zero is the
    // border taken from the window styles; the client and static edges are added in both cases.
    TRect r = Rect(0, 0, H->WindowWidth(), H->WindowHeight());
    const TRect d = H->Decoration;
    r = Rect(r.Left + d.Left, r.Top + d.Top, r.Right - d.Right, r.Bottom - d.Bottom);
    int border = 0;
    if (d == TRect{}) {
        // The order matters: WS_CAPTION includes both WS_DLGFRAME and WS_BORDER, so the wider
        // frames must be tested before the plain border.
        if (H->Style & WS_THICKFRAME)
            border = GetSystemMetrics(SM_CXFRAME);
        else if (H->Style & WS_DLGFRAME)
            border = GetSystemMetrics(SM_CXDLGFRAME);
        else if (H->Style & WS_BORDER)
            border = GetSystemMetrics(SM_CXBORDER);
    }
    if (H->ExStyle & WS_EX_CLIENTEDGE)
        border += GetSystemMetrics(SM_CXEDGE);
    if (H->ExStyle & WS_EX_STATICEDGE)
        border += 1;
    InflateRect(&r, -border, -border);
    return r;
}

struct TBarGeometry {
    TRect Bar;                           // window coordinates
    int Arrow = 0;                       // arrow button length
    int TrackStart = 0, TrackLength = 0; // along the bar, from Bar's start
    int ThumbStart = 0, ThumbLength = 0; // 0 length: no thumb
    bool Vertical = false;
};

// The number of steps between the first and the last reachable position. The last page must still
// fit: Min 0, Max 99, Page 10 gives 99 - 9 - 0 = 90. Pages 0 and 1 both leave the whole range
// reachable.
int Span(const TWindowScrollBar& B)
{
    return B.Max - std::max<int>(static_cast<int>(B.Page) - 1, 0) - B.Min;
}

// A bar with just one arrow disabled still counts as enabled; painting and pressing test the
// single arrows themselves.
bool Enabled(const TWindowScrollBar& B)
{
    return B.Disabled != ESB_DISABLE_BOTH;
}

// Worked example: a bar 232 long and 16 thick, range 0 to 99, page 10, position 45. The arrows
// take 16 each, the track is 200, the thumb 200 * 10 / 100 = 20, and it starts at 16 + 180 * 45 /
// 90 = 106.
TBarGeometry Geometry(TWindowHandle* H, int Bar)
{
    TBarGeometry g;
    g.Vertical = Bar == SB_VERT;
    g.Bar = StationWin::ScrollBarRect(H, Bar);
    const int length = g.Vertical ? g.Bar.Height() : g.Bar.Width();
    const int thickness = g.Vertical ? g.Bar.Width() : g.Bar.Height();
    // On a bar too short for two square arrows they share the length: 20 long and 17 thick gives
    // two arrows of 10 and no track.
    g.Arrow = std::min(thickness, length / 2);
    g.TrackStart = g.Arrow;
    g.TrackLength = std::max(length - 2 * g.Arrow, 0);
    const TWindowScrollBar& b = H->Bars[Bar];
    const int range = b.Max - b.Min + 1;
    // Returning here leaves ThumbLength at 0, meaning no thumb, while the arrows stay valid. It
    // also guarantees that Span is positive for the division below.
    if (!Enabled(b) || range <= 1 || Span(b) <= 0)
        return g;
    int thumb = b.Page ? MulDiv(g.TrackLength, static_cast<int>(b.Page), range)
                       : GetSystemMetrics(g.Vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    thumb = std::max(thumb, MinThumb);
    // A thumb that fills the track could not move, so none is given.
    if (thumb >= g.TrackLength)
        return g;
    // During a drag the thumb follows the mouse through TrackPos, even if the window never stores
    // the new position in Pos.
    const int pos = b.Tracking ? b.TrackPos : b.Pos;
    g.ThumbLength = thumb;
    g.ThumbStart =
        g.TrackStart + MulDiv(g.TrackLength - thumb, std::clamp(pos - b.Min, 0, Span(b)), Span(b));
    return g;
}

// Tests run from the arrows inwards, with half-open ranges, so a pixel on a boundary belongs to
// exactly one part.
TBarPart PartAt(const TBarGeometry& G, TPoint WindowPoint)
{
    if (!PtInRect(&G.Bar, WindowPoint))
        return bpNone;
    const int at = G.Vertical ? WindowPoint.Y - G.Bar.Top : WindowPoint.X - G.Bar.Left;
    const int length = G.Vertical ? G.Bar.Height() : G.Bar.Width();
    if (at < G.Arrow)
        return bpArrow1;
    if (at >= length - G.Arrow)
        return bpArrow2;
    // Without a thumb there is nothing to page towards, so the bare track counts as no part and a
    // press there scrolls nothing.
    if (G.ThumbLength == 0)
        return bpNone;
    if (at < G.ThumbStart)
        return bpPage1;
    if (at < G.ThumbStart + G.ThumbLength)
        return bpThumb;
    return bpPage2;
}

TRect PartRect(const TBarGeometry& G, int From, int To)
{
    return G.Vertical ? Rect(G.Bar.Left, G.Bar.Top + From, G.Bar.Right, G.Bar.Top + To)
                      : Rect(G.Bar.Left + From, G.Bar.Top, G.Bar.Left + To, G.Bar.Bottom);
}

// The press in progress. Window is kept as a handle and looked up with Live on use, because the
// window can be destroyed between two mouse or timer events.
struct TTracking {
    HWND Window = nullptr;
    int Bar = SB_VERT;
    TBarPart Part = bpNone;
    // Affects painting only and stays true for a thumb drag, which goes on wherever the mouse is.
    bool Inside = true; // the mouse is over the pressed part
    int DragOffset = 0; // thumb: mouse minus thumb start, along the bar
    std::uintptr_t Timer = 0;
    TPoint Mouse; // screen
};

// One state serves all windows, so starting a press on one bar ends a press on any other.
TTracking& Tracking()
{
    static TTracking tracking;
    return tracking;
}

// MAKEWPARAM keeps only the low 16 bits of the position. During a drag a handler can get the full
// value from GetScrollInfo with SIF_TRACKPOS.
void SendScroll(HWND Window, int Bar, int Code, int Pos = 0)
{
    SendMessage(Window, Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<Word>(Code), static_cast<Word>(Pos)), 0);
}

TPoint ToWindow(TWindowHandle* H, TPoint Screen)
{
    const TPoint origin = StationWin::WindowOriginOnScreen(H);
    return {Screen.X - origin.X, Screen.Y - origin.Y};
}

// The UP and DOWN codes have the same values as LEFT and RIGHT, so one mapping serves both
// directions. The thumb and bpNone have no repeating code and give -1; callers must not send it.
int CodeOf(TBarPart Part)
{
    switch (Part) {
    case bpArrow1:
        return SB_LINEUP;
    case bpArrow2:
        return SB_LINEDOWN;
    case bpPage1:
        return SB_PAGEUP;
    case bpPage2:
        return SB_PAGEDOWN;
    default:
        return -1;
    }
}

// Sends the part's code again while the mouse stays on it; paging stops
// once the thumb has reached the mouse.
void Repeat()
{
    TTracking& t = Tracking();
    TWindowHandle* h = StationWin::Live(t.Window);
    if (!h) {
        StationWin::CancelScrollBarTracking();
        return;
    }
    // Replaces the long first delay with the short rate. The timer is set again before sending,
    // because the handler may cancel the tracking, and a timer started afterwards would outlive
    // it.
    if (t.Timer) {
        StationWin::KillInternalTimer(t.Timer);
        t.Timer = StationWin::SetInternalTimer(RepeatRate, Repeat);
    }
    // The part is worked out afresh, since scrolling can move the thumb under a resting mouse. If
    // the thumb jumps past the mouse, the opposite page part is found and nothing is sent, so
    // paging does not swing back. The timer keeps running, so returning to the part resumes the
    // repeats.
    const TBarPart now = PartAt(Geometry(h, t.Bar), ToWindow(h, t.Mouse));
    if (now != t.Part)
        return;
    SendScroll(h, t.Bar, CodeOf(t.Part));
    if (StationWin::Live(h))
        StationWin::InvalidateFrameOf(h);
}

} // namespace

namespace StationWin {

// With both bars shown, each gives up the corner where they meet. For an inner area of 300 by 200
// and bars 17 thick, the vertical bar is 283,0 to 300,183 and the horizontal one 0,183 to 283,200.
TRect ScrollBarRect(TWindowHandle* H, int Bar)
{
    if (!HasBar(H, Bar))
        return {};
    const TRect inner = InnerRect(H);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    const bool left = (H->ExStyle & WS_EX_LEFTSCROLLBAR) != 0;
    const bool both = HasBar(H, SB_HORZ) && HasBar(H, SB_VERT);
    TRect r;
    if (Bar == SB_VERT) {
        r = left ? Rect(inner.Left, inner.Top, inner.Left + cx, inner.Bottom - (both ? cy : 0))
                 : Rect(inner.Right - cx, inner.Top, inner.Right, inner.Bottom - (both ? cy : 0));
    } else {
        r = left ? Rect(inner.Left + (both ? cx : 0), inner.Bottom - cy, inner.Right, inner.Bottom)
                 : Rect(inner.Left, inner.Bottom - cy, inner.Right - (both ? cx : 0), inner.Bottom);
    }
    // An inner area smaller than the bars would give an inverted rectangle; an empty one makes
    // painting skip the bar and hit tests miss it.
    if (r.Right < r.Left || r.Bottom < r.Top)
        return {};
    return r;
}

void PaintScrollBars(TWindowHandle* H, HDC WindowDC)
{
    const TTracking& t = Tracking();
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!HasBar(H, bar))
            continue;
        const TBarGeometry g = Geometry(H, bar);
        if (IsRectEmpty(&g.Bar))
            continue;
        const TWindowScrollBar& b = H->Bars[bar];
        // A pressed part looks pressed only while the mouse is over it, although the press itself
        // goes on outside.
        const bool pressed = t.Window == H && t.Bar == bar && t.Inside;
        const int length = g.Vertical ? g.Bar.Height() : g.Bar.Width();
        UINT arrow1 = g.Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
        UINT arrow2 = g.Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
        if (!Enabled(b) || (b.Disabled & ESB_DISABLE_LTUP))
            arrow1 |= DFCS_INACTIVE;
        if (!Enabled(b) || (b.Disabled & ESB_DISABLE_RTDN))
            arrow2 |= DFCS_INACTIVE;
        if (pressed && t.Part == bpArrow1)
            arrow1 |= DFCS_PUSHED | DFCS_FLAT;
        if (pressed && t.Part == bpArrow2)
            arrow2 |= DFCS_PUSHED | DFCS_FLAT;
        TRect r1 = PartRect(g, 0, g.Arrow);
        TRect r2 = PartRect(g, length - g.Arrow, length);
        DrawFrameControl(WindowDC, &r1, DFC_SCROLL, arrow1);
        DrawFrameControl(WindowDC, &r2, DFC_SCROLL, arrow2);
        TRect track = PartRect(g, g.TrackStart, g.TrackStart + g.TrackLength);
        FillRect(WindowDC, &track, GetSysColorBrush(COLOR_SCROLLBAR));
        if (pressed && (t.Part == bpPage1 || t.Part == bpPage2)) {
            TRect page = t.Part == bpPage1 ? PartRect(g, g.TrackStart, g.ThumbStart)
                                           : PartRect(g, g.ThumbStart + g.ThumbLength,
                                                      g.TrackStart + g.TrackLength);
            FillRect(WindowDC, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
        }
        if (g.ThumbLength > 0) {
            TRect thumb = PartRect(g, g.ThumbStart, g.ThumbStart + g.ThumbLength);
            DrawEdge(WindowDC, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        }
    }
    // Neither bar paints the square between them, so it is filled here: the columns of the
    // vertical bar crossed with the rows of the horizontal one.
    if (HasBar(H, SB_HORZ) && HasBar(H, SB_VERT)) {
        const TRect v = ScrollBarRect(H, SB_VERT);
        const TRect hb = ScrollBarRect(H, SB_HORZ);
        TRect corner = Rect(v.Left, hb.Top, v.Right, hb.Bottom);
        FillRect(WindowDC, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// True means the press belonged to a bar, even if it started nothing, as on a disabled arrow.
// False means the hit test named no bar the window has.
bool BeginScrollBarTracking(TWindowHandle* H, int HitTest, TPoint ScreenPos)
{
    const int bar = HitTest == HTVSCROLL ? SB_VERT : HitTest == HTHSCROLL ? SB_HORZ : -1;
    if (bar < 0 || !HasBar(H, bar))
        return false;
    // Must come before Geometry: a drag left open on this bar would still place the thumb at
    // TrackPos instead of Pos.
    CancelScrollBarTracking();
    const TBarGeometry g = Geometry(H, bar);
    const TPoint local = ToWindow(H, ScreenPos);
    const TBarPart part = PartAt(g, local);
    const TWindowScrollBar& b = H->Bars[bar];
    if (part == bpNone || !Enabled(b))
        return true;
    if ((part == bpArrow1 && (b.Disabled & ESB_DISABLE_LTUP)) ||
        (part == bpArrow2 && (b.Disabled & ESB_DISABLE_RTDN)))
        return true;
    TTracking& t = Tracking();
    t.Window = H;
    t.Bar = bar;
    t.Part = part;
    t.Inside = true;
    t.Mouse = ScreenPos;
    if (part == bpThumb) {
        const int at = g.Vertical ? local.Y - g.Bar.Top : local.X - g.Bar.Left;
        // Keeps the thumb from jumping under the mouse: pressed at 110 with the thumb at 106, the
        // offset is 4 and stays 4 for the whole drag.
        t.DragOffset = at - g.ThumbStart;
        H->Bars[bar].Tracking = true;
        H->Bars[bar].TrackPos = b.Pos;
        InvalidateFrameOf(H);
        return true;
    }
    SendScroll(H, bar, CodeOf(part));
    // The first code is sent at once, and its handler may destroy the window or end the tracking.
    // The timer starts only if this press is still the current one.
    if (Live(H) && Tracking().Window == H) {
        t.Timer = SetInternalTimer(RepeatDelay, Repeat);
        InvalidateFrameOf(H);
    }
    return true;
}

// The window comes from the tracking state, not from the argument. Every message other than
// WM_MOUSEMOVE is treated as the release, so callers must pass nothing else.
bool ScrollBarTrackingMouse(TWindowHandle* /*H*/, Cardinal Msg, TPoint ScreenPos)
{
    TTracking& t = Tracking();
    TWindowHandle* h = Live(t.Window);
    if (!h) {
        CancelScrollBarTracking();
        return false;
    }
    t.Mouse = ScreenPos;
    const int bar = t.Bar;
    const TBarGeometry g = Geometry(h, bar);
    const TPoint local = ToWindow(h, ScreenPos);
    if (Msg == WM_MOUSEMOVE) {
        if (t.Part == bpThumb) {
            TWindowScrollBar& b = h->Bars[bar];
            const int at = g.Vertical ? local.Y - g.Bar.Top : local.X - g.Bar.Left;
            const int room = g.TrackLength - g.ThumbLength;
            // Inverse of the thumb placement in Geometry. With track start 16, room 180, span 90
            // and drag offset 4, a mouse at 128 gives offset 108 and position 108 * 90 / 180 = 54.
            // The clamp holds the thumb at the track's ends when the mouse goes beyond them.
            const int offset = std::clamp(at - t.DragOffset - g.TrackStart, 0, std::max(room, 0));
            const int pos = room > 0 ? b.Min + MulDiv(offset, Span(b), room) : b.Min;
            // Several pixels can map to one position, so a message goes out only when the position
            // changes. TrackPos is stored first so that the handler can already read it.
            if (pos != b.TrackPos) {
                b.TrackPos = pos;
                SendScroll(h, bar, SB_THUMBTRACK, pos);
                if (Live(h))
                    InvalidateFrameOf(h);
            }
        } else {
            const bool inside = PartAt(g, local) == t.Part;
            if (inside != t.Inside) {
                t.Inside = inside;
                InvalidateFrameOf(h);
            }
        }
        return true;
    }
    // The release ends the scrolling.
    const TBarPart part = t.Part;
    // Part, bar and position are copied before the cancel, which resets the tracking state. The
    // handlers below therefore run with no tracking active.
    const int trackPos = h->Bars[bar].TrackPos;
    CancelScrollBarTracking();
    if (part == bpThumb)
        SendScroll(h, bar, SB_THUMBPOSITION, trackPos);
    if (Live(h))
        SendScroll(h, bar, SB_ENDSCROLL);
    return true;
}

// Sends no scroll message; SB_ENDSCROLL comes only from the release. The window is looked up
// before the state is reset, so that its drag flag is cleared and the pressed look painted away.
void CancelScrollBarTracking()
{
    TTracking& t = Tracking();
    KillInternalTimer(t.Timer);
    t.Timer = 0;
    if (TWindowHandle* h = Live(t.Window)) {
        h->Bars[t.Bar].Tracking = false;
        InvalidateFrameOf(h);
    }
    t = TTracking{};
}

// Looks only at the stored handle, so it stays true for a destroyed window until the next mouse or
// timer event cancels; ScrollBarTrackingWindow gives null in that case.
bool ScrollBarTrackingActive()
{
    return Tracking().Window != nullptr;
}

HWND ScrollBarTrackingWindow()
{
    return Live(Tracking().Window);
}

} // namespace StationWin

// ---------------------------------------------------------------------------
// The scroll-bar functions

namespace {

// Lets through only SB_HORZ and SB_VERT, so the callers can use the bar number as an index into
// Bars.
TWindowHandle* BarWindow(HWND Window, int Bar)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h && (Bar == SB_HORZ || Bar == SB_VERT) ? h : nullptr;
}

// SB_CTL: the window is itself a scroll-bar control and answers the SBM_
// messages (the numbers the scroll-bar control's header declares).
inline constexpr Cardinal SbmSetPos = 0x00E0;
inline constexpr Cardinal SbmGetPos = 0x00E1;
inline constexpr Cardinal SbmSetRange = 0x00E2;
inline constexpr Cardinal SbmGetRange = 0x00E3;
inline constexpr Cardinal SbmSetRangeRedraw = 0x00E6;
inline constexpr Cardinal SbmSetScrollInfo = 0x00E9;
inline constexpr Cardinal SbmGetScrollInfo = 0x00EA;

HWND ControlBar(HWND Window, int Bar)
{
    return Bar == SB_CTL && StationWin::Live(Window) ? Window : nullptr;
}

// Does nothing if the style already agrees, which spares a frame change on each SetScrollInfo
// call. Otherwise SWP_FRAMECHANGED has the frame worked out anew, as the client area gains or
// loses the bar's strip. Callers check afterwards that the window still lives.
void SetBarShown(TWindowHandle* H, int Bar, bool Show)
{
    const DWORD bit = Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (static_cast<bool>(H->Style & bit) == Show)
        return;
    if (Show)
        H->Style |= bit;
    else
        H->Style &= ~bit;
    H->Bars[Bar].Visible = Show;
    SetWindowPos(H, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// What a bar's pixels depend on.
struct TBarLook {
    bool Shown = false;
    UINT Disabled = 0;
    TRect Bar;
    int Arrow = 0, ThumbStart = 0, ThumbLength = 0;
    friend bool operator==(const TBarLook&, const TBarLook&) = default;
};

// A hidden bar gives the default look, so two hidden states compare equal whatever their range or
// position.
TBarLook LookOf(TWindowHandle* H, int Bar)
{
    if (!HasBar(H, Bar))
        return {};
    const TBarGeometry g = Geometry(H, Bar);
    return {true, H->Bars[Bar].Disabled, g.Bar, g.Arrow, g.ThumbStart, g.ThumbLength};
}

} // namespace

// Returns the position after correction, which may differ from the one asked for. The look is
// taken before any change and compared at the end.
int SetScrollInfo(HWND Window, int Bar, const SCROLLINFO* Info, BOOL Redraw)
{
    if (HWND bar = ControlBar(Window, Bar))
        return Info ? static_cast<int>(SendMessage(bar, SbmSetScrollInfo, Redraw ? 1 : 0,
                                                   reinterpret_cast<LPARAM>(Info)))
                    : 0;
    TWindowHandle* h = BarWindow(Window, Bar);
    if (!h || !Info)
        return 0;
    const TBarLook before = LookOf(h, Bar);
    TWindowScrollBar& b = h->Bars[Bar];
    if (Info->fMask & SIF_RANGE) {
        b.Min = Info->nMin;
        // A maximum below the minimum is raised to it, so the range holds at least one position.
        b.Max = std::max(Info->nMax, Info->nMin);
    }
    if (Info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // Computed in 64 bits, since a range across most of int would overflow. The page is cut to
        // the range even when only the range changes, because a shrunken range may no longer hold
        // the old page.
        const Int64 range = Int64(b.Max) - b.Min + 1;
        if (Info->fMask & SIF_PAGE)
            b.Page = static_cast<UINT>(std::min<Int64>(Info->nPage, range));
        else
            b.Page = static_cast<UINT>(std::min<Int64>(b.Page, range));
    }
    if (Info->fMask & SIF_POS)
        b.Pos = Info->nPos;
    // Runs on every call, since a new range or page can also put the old position out of reach.
    // With range 0 to 99 and page 10, position 95 becomes 90.
    b.Pos = std::clamp(b.Pos, b.Min, std::max(b.Min, b.Max - std::max<int>(int(b.Page) - 1, 0)));
    if (Info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A page covering the whole range leaves nothing to scroll: 0 to 99 with page 100 hides
        // the bar, or disables it if SIF_DISABLENOSCROLL is given.
        const bool scrolls = b.Page ? Int64(b.Max) - b.Min + 1 > b.Page : b.Max > b.Min;
        if (scrolls) {
            // Only a full disable is lifted; a single arrow turned off through EnableScrollBar
            // stays off.
            if (b.Disabled == ESB_DISABLE_BOTH)
                b.Disabled = ESB_ENABLE_BOTH;
            SetBarShown(h, Bar, true);
        } else if (Info->fMask & SIF_DISABLENOSCROLL) {
            b.Disabled = ESB_DISABLE_BOTH;
            SetBarShown(h, Bar, true);
        } else {
            SetBarShown(h, Bar, false);
        }
    }
    h = StationWin::Live(h);
    if (!h)
        return 0;
    // A bar that would be drawn the same is not drawn again: a table that
    // grows by a row moves its thumb by less than a pixel.
    if (Redraw && !(LookOf(h, Bar) == before))
        StationWin::InvalidateFrameOf(h);
    return h->Bars[Bar].Pos;
}

// Fills only the fields named in fMask and leaves the others untouched. Outside a drag the track
// position is simply the current position.
BOOL GetScrollInfo(HWND Window, int Bar, SCROLLINFO* Info)
{
    if (HWND bar = ControlBar(Window, Bar))
        return Info && SendMessage(bar, SbmGetScrollInfo, 0, reinterpret_cast<LPARAM>(Info)) != 0
                   ? TRUE
                   : FALSE;
    TWindowHandle* h = BarWindow(Window, Bar);
    if (!h || !Info)
        return FALSE;
    const TWindowScrollBar& b = h->Bars[Bar];
    if (Info->fMask & SIF_RANGE) {
        Info->nMin = b.Min;
        Info->nMax = b.Max;
    }
    if (Info->fMask & SIF_PAGE)
        Info->nPage = b.Page;
    if (Info->fMask & SIF_POS)
        Info->nPos = b.Pos;
    if (Info->fMask & SIF_TRACKPOS)
        Info->nTrackPos = b.Tracking ? b.TrackPos : b.Pos;
    return TRUE;
}

// Returns the previous position, unlike SetScrollInfo. The new one is clamped there, and with
// SIF_POS alone the bar is neither shown nor hidden.
int SetScrollPos(HWND Window, int Bar, int Pos, BOOL Redraw)
{
    if (HWND bar = ControlBar(Window, Bar))
        return static_cast<int>(
            SendMessage(bar, SbmSetPos, static_cast<WPARAM>(Pos), Redraw ? 1 : 0));
    TWindowHandle* h = BarWindow(Window, Bar);
    if (!h)
        return 0;
    const int old = h->Bars[Bar].Pos;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = Pos;
    SetScrollInfo(Window, Bar, &info, Redraw);
    return old;
}

int GetScrollPos(HWND Window, int Bar)
{
    if (HWND bar = ControlBar(Window, Bar))
        return static_cast<int>(SendMessage(bar, SbmGetPos, 0, 0));
    TWindowHandle* h = BarWindow(Window, Bar);
    return h ? h->Bars[Bar].Pos : 0;
}

// Page and position are fitted to the new range by SetScrollInfo, which also shows or hides the
// bar: a range of 0 to 0 hides it.
BOOL SetScrollRange(HWND Window, int Bar, int Min, int Max, BOOL Redraw)
{
    if (HWND bar = ControlBar(Window, Bar)) {
        SendMessage(bar, Redraw ? SbmSetRangeRedraw : SbmSetRange, static_cast<WPARAM>(Min),
                    static_cast<LPARAM>(Max));
        return TRUE;
    }
    if (!BarWindow(Window, Bar))
        return FALSE;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = Min;
    info.nMax = Max;
    SetScrollInfo(Window, Bar, &info, Redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND Window, int Bar, int* Min, int* Max)
{
    if (HWND bar = ControlBar(Window, Bar)) {
        SendMessage(bar, SbmGetRange, reinterpret_cast<WPARAM>(Min), reinterpret_cast<LPARAM>(Max));
        return TRUE;
    }
    TWindowHandle* h = BarWindow(Window, Bar);
    if (!h)
        return FALSE;
    if (Min)
        *Min = h->Bars[Bar].Min;
    if (Max)
        *Max = h->Bars[Bar].Max;
    return TRUE;
}

BOOL ShowScrollBar(HWND Window, int Bar, BOOL Show)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    if (Bar == SB_HORZ || Bar == SB_BOTH)
        SetBarShown(h, SB_HORZ, Show != FALSE);
    // Changing the horizontal bar may run window code that destroys the window, hence the second
    // check.
    if (StationWin::Live(h) && (Bar == SB_VERT || Bar == SB_BOTH))
        SetBarShown(h, SB_VERT, Show != FALSE);
    return TRUE;
}

// The given flags replace the earlier ones, so 0 enables both arrows again. Disabling both also
// removes the thumb, as Geometry then returns none.
BOOL EnableScrollBar(HWND Window, UINT Bar, UINT Arrows)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    for (int bar : {SB_HORZ, SB_VERT})
        if (static_cast<int>(Bar) == bar || Bar == SB_BOTH)
            h->Bars[bar].Disabled = Arrows & ESB_DISABLE_BOTH;
    StationWin::InvalidateFrameOf(h);
    return TRUE;
}
