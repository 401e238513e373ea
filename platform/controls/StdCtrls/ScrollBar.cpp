/*
 * Draws a scroll bar and handles its mouse, keys and SBM_ messages. DefaultHandler offers each
 * message it gets to a short-lived TScrollBarWindow, which works on the control's fields and on
 * the press state kept in FBar. User input does not move the position itself: it goes out through
 * Notify as a scroll message and comes back to DoScroll, which computes the new position, lets
 * OnScroll change it and stores it with SetPosition. Painting, hit testing and dragging all
 * measure with Geometry, so the mouse hits what is drawn. Notify must send thumb positions while
 * the drag state is still set, because DoScroll reads the full value from there.
 */
#include "platform/controls/StdCtrls/ScrollBar.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Math.h"

#include <algorithm>

// What a press does, by the part under the mouse:
//
// | part            | at the press          | while held (400 ms, then 50 ms) | release          |
// |-----------------|-----------------------|---------------------------------|------------------|
// | arrow           | SB_LINEUP / LINEDOWN  | the same, while over the arrow  | SB_ENDSCROLL     |
// | track           | SB_PAGEUP / PAGEDOWN  | the same, until the thumb is    | SB_ENDSCROLL     |
// |                 |                       | under the mouse                 |                  |
// | thumb           | -                     | SB_THUMBTRACK per new position  | SB_THUMBPOSITION,|
// |                 |                       |                                 | SB_ENDSCROLL     |

STATION_MESSAGE_MAP_BEGIN(TScrollBar)
STATION_MESSAGE(CN_HSCROLL, CNHScroll)
STATION_MESSAGE(CN_VSCROLL, CNVScroll)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

// The parts of the bar, as the held part of TBarState names them.
enum TScrollBarPart { spNone, spArrow1, spPage1, spThumb, spPage2, spArrow2 };

namespace {

constexpr const char* SScrollBarRangeText = "Scrollbar property out of range";
constexpr std::uintptr_t ScrollBarRepeatTimer = 1;
constexpr UINT ScrollBarRepeatDelay = 400; // ms before the first repeat
constexpr UINT ScrollBarRepeatRate = 50;   // ms between repeats
// A floor for proportional thumbs. On a track of 87 pixels a page of 1 in 101 values would divide
// down to 0, and a length of 0 means that there is no thumb.
constexpr int ScrollBarMinThumb = 8;       // pixels


// The thumb and spNone have no code of their own and give -1. ButtonDown and Repeat both return
// before this call for those parts, so -1 does not reach Notify.
int ScrollBarCodeOf(TScrollBarPart Part)
{
    switch (Part) {
    case spArrow1:
        return SB_LINEUP;
    case spArrow2:
        return SB_LINEDOWN;
    case spPage1:
        return SB_PAGEUP;
    case spPage2:
        return SB_PAGEDOWN;
    default:
        return -1;
    }
}

} // namespace

// Outlives the single message, for which a new TScrollBarWindow is built each time. Pressed
// governs the rest: while it is spNone, MouseMove, ButtonUp and CancelTracking return at once, and
// TrackPos counts only while Tracking is set.
struct TScrollBar::TBarState {
    TScrollBarPart Pressed = spNone; // the part held down, spNone when not tracking
    bool Inside = false;             // the mouse is over the pressed part
    bool Tracking = false;           // the thumb is dragged
    Integer TrackPos = 0;            // where the dragged thumb stands, in range units
    // Taken once at the press and subtracted from each later mouse position, so the thumb does not
    // jump to the pointer. A press at 60 on a thumb starting at 52 gives 8; a move to 70 then puts
    // the start at 62.
    Integer DragOffset = 0;          // mouse minus thumb start, pixels along the bar
    // Needed by Repeat, since a timer message carries no mouse position.
    TPoint Mouse;                    // client coordinates of the last mouse message
    UINT DisabledArrows = ESB_ENABLE_BOTH;
};

// The bar's window procedure, a friend so that it reaches the state.
struct TScrollBarWindow {
    TScrollBar& B;
    TScrollBar::TBarState& S;

    struct TGeometry {
        Integer Length = 0, Thickness = 0;
        Integer Arrow = 0;
        Integer TrackStart = 0, TrackLength = 0;
        Integer ThumbStart = 0, ThumbLength = 0; // 0 length: no thumb
    };

    bool Vertical() const { return B.FKind == sbVertical; }

    // The last position the thumb can reach.
    Integer MaxPos() const { return std::max(B.FMin, B.FMax - std::max(B.FPageSize - 1, 0)); }

    // Lays the bar out from the client size, the range and the page. A horizontal bar of 121 by 17
    // pixels has arrows of 17 and a track of 87. With range 0..100, page 0 and position 50 the
    // thumb is 17 long, has 70 pixels of room and starts at 17 + 70 * 50 / 100 = 52.
    TGeometry Geometry()
    {
        TGeometry g;
        const TRect client = B.GetClientRect();
        g.Length = Vertical() ? client.Height() : client.Width();
        g.Thickness = Vertical() ? client.Width() : client.Height();
        // The arrows share a short bar between them: with a length of 20 and a thickness of 17
        // each gets 10, and the track is left with 0.
        g.Arrow = std::min(g.Thickness, g.Length / 2);
        g.TrackStart = g.Arrow;
        g.TrackLength = std::max(g.Length - 2 * g.Arrow, 0);
        // Counted in 64 bits, as Max - Min + 1 may not fit an Integer. The range counts values,
        // the span counts the steps of the thumb: 0..100 with a page of 10 has 101 values but a
        // span of 91, because a page at 91 already covers 91..100.
        const Int64 range = Int64(B.FMax) - B.FMin + 1;
        const Int64 span = Int64(MaxPos()) - B.FMin;
        // Each early return leaves ThumbLength at 0. Paint then draws inactive arrows, and PartAt
        // finds nothing between them.
        if (!B.GetEnabled() || range <= 1 || span <= 0)
            return g;
        Integer thumb = B.FPageSize > 0
                            ? static_cast<Integer>(Int64(g.TrackLength) * B.FPageSize / range)
                            : g.Thickness;
        thumb = std::max(thumb, ScrollBarMinThumb);
        if (thumb >= g.TrackLength)
            return g;
        // A dragged thumb is drawn at TrackPos, even if the program holds Position elsewhere. The
        // clamp matters because SetParams accepts positions up to Max, which with a page lies
        // beyond the last one the thumb can reach.
        const Int64 pos = std::clamp<Int64>(Int64(S.Tracking ? S.TrackPos : B.FPosition) - B.FMin,
                                            0, span);
        g.ThumbLength = thumb;
        g.ThumbStart = g.TrackStart + static_cast<Integer>((g.TrackLength - thumb) * pos / span);
        return g;
    }

    Integer Along(TPoint P) const { return Vertical() ? P.Y : P.X; }

    // Bounds are half-open, so a pixel belongs to one part. A pointer that slides off the bar
    // sideways is over spNone, which pauses a held arrow or track part without ending the press.
    TScrollBarPart PartAt(const TGeometry& G, TPoint P)
    {
        const TRect client = B.GetClientRect();
        if (!PtInRect(&client, P))
            return spNone;
        const Integer at = Along(P);
        if (at < G.Arrow)
            return spArrow1;
        if (at >= G.Length - G.Arrow)
            return spArrow2;
        if (G.ThumbLength == 0)
            return spNone;
        if (at < G.ThumbStart)
            return spPage1;
        if (at < G.ThumbStart + G.ThumbLength)
            return spThumb;
        return spPage2;
    }

    // From and To run along the bar; across it the rectangle fills the client area. This lets
    // Paint serve both kinds with one set of coordinates.
    TRect PartRect(Integer From, Integer To)
    {
        const TRect client = B.GetClientRect();
        return Vertical() ? Rect(0, From, client.Right, To) : Rect(From, 0, To, client.Bottom);
    }

    // ---- Notifications --------------------------------------------------------------------
    void Notify(int Code, Integer Pos = 0)
    {
        // The message is sent, not posted: when Notify returns the handlers have run, and they may
        // have moved the position, ended the press or destroyed the window.
        HWND self = B.GetHandle();
        const Cardinal msg = Vertical() ? WM_VSCROLL : WM_HSCROLL;
        // Just 16 bits of the position fit, so 70000 travels as 4464. While Tracking is set,
        // receivers can get the whole value from TrackPos.
        const WPARAM wParam = MAKEWPARAM(static_cast<Word>(Code), static_cast<Word>(Pos));
        // With no parent window to reflect the message, the bar performs the CN_ form on itself
        // and still scrolls.
        if (HWND parent = GetParent(self))
            SendMessage(parent, msg, wParam, reinterpret_cast<LPARAM>(self));
        else
            B.Perform(CN_BASE + msg, wParam, reinterpret_cast<LPARAM>(self));
    }

    // ---- Painting ------------------------------------------------------------------------
    void Paint(HDC DC)
    {
        const TGeometry g = Geometry();
        // No thumb means nowhere to scroll, so both arrows look inactive then, whatever
        // DisabledArrows holds.
        const bool enabled = B.GetEnabled() && g.ThumbLength > 0;
        UINT arrow1 = Vertical() ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
        UINT arrow2 = Vertical() ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
        if (!enabled || (S.DisabledArrows & ESB_DISABLE_LTUP))
            arrow1 |= DFCS_INACTIVE;
        if (!enabled || (S.DisabledArrows & ESB_DISABLE_RTDN))
            arrow2 |= DFCS_INACTIVE;
        if (S.Pressed == spArrow1 && S.Inside)
            arrow1 |= DFCS_PUSHED | DFCS_FLAT;
        if (S.Pressed == spArrow2 && S.Inside)
            arrow2 |= DFCS_PUSHED | DFCS_FLAT;
        TRect track = PartRect(g.TrackStart, g.TrackStart + g.TrackLength);
        FillRect(DC, &track, GetSysColorBrush(COLOR_SCROLLBAR));
        // The held stretch of track is measured from the thumb, so it shrinks at each repeat as
        // the thumb nears the mouse.
        if (S.Inside && (S.Pressed == spPage1 || S.Pressed == spPage2)) {
            TRect page = S.Pressed == spPage1
                             ? PartRect(g.TrackStart, g.ThumbStart)
                             : PartRect(g.ThumbStart + g.ThumbLength, g.TrackStart + g.TrackLength);
            FillRect(DC, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
        }
        if (g.Arrow > 0) {
            TRect r1 = PartRect(0, g.Arrow);
            TRect r2 = PartRect(g.Length - g.Arrow, g.Length);
            DrawFrameControl(DC, &r1, DFC_SCROLL, arrow1);
            DrawFrameControl(DC, &r2, DFC_SCROLL, arrow2);
        }
        if (g.ThumbLength > 0) {
            TRect thumb = PartRect(g.ThumbStart, g.ThumbStart + g.ThumbLength);
            DrawEdge(DC, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        }
        if (B.Focused() && g.ThumbLength > 0) {
            TRect focus = PartRect(g.ThumbStart, g.ThumbStart + g.ThumbLength);
            InflateRect(&focus, -3, -3);
            DrawFocusRect(DC, &focus);
        }
    }

    void WMPaint(TMessage& Message)
    {
        // A device context in WParam asks for the picture to be drawn there. BeginPaint is
        // skipped, as it would supply the window's own context instead.
        if (Message.WParam) {
            Paint(reinterpret_cast<HDC>(Message.WParam));
            return;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(B.GetHandle(), &ps);
        try {
            Paint(dc);
        } catch (...) {
            // BeginPaint needs its EndPaint on the way out of an exception too.
            EndPaint(B.GetHandle(), &ps);
            throw;
        }
        EndPaint(B.GetHandle(), &ps);
    }

    // ---- Mouse ----------------------------------------------------------------------------
    static TPoint MousePoint(const TMessage& M)
    {
        // The coordinates are signed: while the bar holds the capture, a pointer above or left of
        // it gives negative values.
        return {GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
    }

    void StopTimer()
    {
        if (B.HandleAllocated())
            KillTimer(B.GetHandle(), ScrollBarRepeatTimer);
    }

    void ButtonDown(TMessage& Message)
    {
        if (!B.GetEnabled())
            return;
        // Focus moves before anything is measured, as focus handlers may change the bar.
        if (B.GetTabStop() && B.CanFocus() && !B.Focused())
            B.SetFocus();
        const TGeometry g = Geometry();
        const TPoint p = MousePoint(Message);
        const TScrollBarPart part = PartAt(g, p);
        if (part == spNone || (part == spArrow1 && (S.DisabledArrows & ESB_DISABLE_LTUP)) ||
            (part == spArrow2 && (S.DisabledArrows & ESB_DISABLE_RTDN)))
            return;
        S.Pressed = part;
        S.Inside = true;
        S.Mouse = p;
        // Capture keeps the moves and the release coming here when the pointer leaves the bar
        // during the press.
        SetCapture(B.GetHandle());
        if (part == spThumb) {
            S.Tracking = true;
            // Starting from Position means that no SB_THUMBTRACK goes out until the mouse has
            // reached a different value.
            S.TrackPos = B.FPosition;
            S.DragOffset = Along(p) - g.ThumbStart;
            B.Invalidate();
            return;
        }
        B.Invalidate();
        Notify(ScrollBarCodeOf(part));
        // The handler of the first scroll may have ended the press or destroyed the window, so
        // both are checked before the repeat starts.
        if (S.Pressed != spNone && B.HandleAllocated())
            SetTimer(B.GetHandle(), ScrollBarRepeatTimer, ScrollBarRepeatDelay, nullptr);
    }

    void MouseMove(TMessage& Message)
    {
        if (S.Pressed == spNone)
            return;
        const TPoint p = MousePoint(Message);
        S.Mouse = p;
        const TGeometry g = Geometry();
        // For an arrow or track part a move just updates the pressed look; the scrolling itself is
        // left to Repeat.
        if (S.Pressed != spThumb) {
            const bool inside = PartAt(g, p) == S.Pressed;
            if (inside != S.Inside) {
                S.Inside = inside;
                B.Invalidate();
            }
            return;
        }
        const Integer room = g.TrackLength - g.ThumbLength;
        const Integer offset = std::clamp(Along(p) - S.DragOffset - g.TrackStart, 0, std::max(room, 0));
        const Int64 span = Int64(MaxPos()) - B.FMin;
        // Half of the room is added to round to the nearest value. With a room of 70 and a span of
        // 100, offset 36 gives (3600 + 35) / 70 = 51, while offsets 0 and 70 give exactly Min and
        // the last position.
        const Integer pos =
            room > 0 ? static_cast<Integer>(B.FMin + (span * offset + room / 2) / room) : B.FMin;
        if (pos == S.TrackPos)
            return;
        S.TrackPos = pos;
        B.Invalidate();
        Notify(SB_THUMBTRACK, pos);
    }

    void ButtonUp()
    {
        if (S.Pressed == spNone)
            return;
        const TScrollBarPart part = S.Pressed;
        StopTimer();
        // Goes out before Tracking is cleared, so DoScroll can still take the full position from
        // TrackPos.
        if (part == spThumb)
            Notify(SB_THUMBPOSITION, S.TrackPos);
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: CancelTracking
        // must find spNone there, or it would treat a normal release as a cancelled press.
        S.Pressed = spNone;
        S.Inside = false;
        S.Tracking = false;
        if (GetCapture() == B.GetHandle())
            ReleaseCapture();
        B.Invalidate();
        Notify(SB_ENDSCROLL);
    }

    // The held arrow or track part scrolls again; the track stops once the
    // thumb has reached the mouse.
    void Repeat()
    {
        if (S.Pressed == spNone || S.Pressed == spThumb) {
            StopTimer();
            return;
        }
        // Setting a timer under the same id replaces it, which turns the first delay of 400 ms
        // into the 50 ms rate.
        SetTimer(B.GetHandle(), ScrollBarRepeatTimer, ScrollBarRepeatRate, nullptr);
        // The timer stays on, so scrolling resumes when the mouse is over the held part again, for
        // example after moving on past the thumb.
        if (PartAt(Geometry(), S.Mouse) != S.Pressed)
            return;
        Notify(ScrollBarCodeOf(S.Pressed));
    }

    // Ends a press that was taken away, not released. No SB_THUMBPOSITION or SB_ENDSCROLL goes
    // out, and with Tracking cleared the thumb is drawn at Position again.
    void CancelTracking()
    {
        if (S.Pressed == spNone)
            return;
        StopTimer();
        S.Pressed = spNone;
        S.Inside = false;
        S.Tracking = false;
        B.Invalidate();
    }

    // ---- Keys -----------------------------------------------------------------------------
    bool KeyDown(Word Key)
    {
        // Both pairs of arrow keys work for either kind of bar. Any key not listed returns false
        // and goes on to TWinControl.
        int code = -1;
        switch (Key) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return false;
        }
        Notify(code);
        return true;
    }

    // ---- Scroll information -----------------------------------------------------------------
    void ClampPosition()
    {
        B.FPosition = std::clamp(B.FPosition, B.FMin, MaxPos());
    }

    // Applies the fields named in fMask in a fixed order, as each limits the next: the range caps
    // the page, and both cap the position. Range 0..100 with page 10 and position 100 ends at 91.
    // FPosition is written directly, so OnChange is not raised, unlike in SetParams.
    Integer SetInfo(const SCROLLINFO& Info, bool Redraw)
    {
        if (Info.fMask & SIF_RANGE) {
            B.FMin = Info.nMin;
            B.FMax = std::max(Info.nMax, Info.nMin);
        }
        if (Info.fMask & (SIF_RANGE | SIF_PAGE)) {
            const Int64 range = Int64(B.FMax) - B.FMin + 1;
            // A change of range alone checks the old page again: page 50 on a new range 0..9
            // shrinks to 10.
            const Int64 page = (Info.fMask & SIF_PAGE) ? Int64(Info.nPage) : Int64(B.FPageSize);
            B.FPageSize = static_cast<Integer>(std::min(page, range));
        }
        if (Info.fMask & SIF_POS)
            B.FPosition = Info.nPos;
        ClampPosition();
        if (Redraw)
            B.Invalidate();
        return B.FPosition;
    }

    void GetInfo(SCROLLINFO& Info) const
    {
        if (Info.fMask & SIF_RANGE) {
            Info.nMin = B.FMin;
            Info.nMax = B.FMax;
        }
        if (Info.fMask & SIF_PAGE)
            Info.nPage = static_cast<UINT>(std::max(B.FPageSize, 0));
        if (Info.fMask & SIF_POS)
            Info.nPos = B.FPosition;
        if (Info.fMask & SIF_TRACKPOS)
            Info.nTrackPos = S.Tracking ? S.TrackPos : B.FPosition;
    }

    // Returns true when the message is finished, false when TWinControl should see it as well. The
    // first group needs no window and is answered before the handle check; the second group works
    // on the window.
    bool Handle(TMessage& M)
    {
        switch (M.Msg) {
        case SBM_SETPOS: {
            const Integer old = B.FPosition;
            SCROLLINFO info;
            // SetInfo reads just the fields that the mask names, so the others can stay unset.
            info.fMask = SIF_POS;
            info.nPos = static_cast<Integer>(static_cast<LongInt>(M.WParam));
            SetInfo(info, M.LParam != 0);
            M.Result = old;
            return true;
        }
        case SBM_GETPOS:
            M.Result = B.FPosition;
            return true;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            SCROLLINFO info;
            info.fMask = SIF_RANGE;
            info.nMin = static_cast<Integer>(static_cast<LongInt>(M.WParam));
            info.nMax = static_cast<Integer>(M.LParam);
            SetInfo(info, M.Msg == SBM_SETRANGEREDRAW);
            M.Result = B.FPosition;
            return true;
        }
        case SBM_GETRANGE:
            if (auto* min = reinterpret_cast<int*>(M.WParam))
                *min = B.FMin;
            if (auto* max = reinterpret_cast<int*>(M.LParam))
                *max = B.FMax;
            M.Result = 0;
            return true;
        case SBM_ENABLE_ARROWS:
            S.DisabledArrows = static_cast<UINT>(M.WParam) & ESB_DISABLE_BOTH;
            B.Invalidate();
            M.Result = 1;
            return true;
        case SBM_SETSCROLLINFO:
            if (const auto* info = reinterpret_cast<const SCROLLINFO*>(M.LParam))
                M.Result = SetInfo(*info, M.WParam != 0);
            return true;
        case SBM_GETSCROLLINFO:
            if (auto* info = reinterpret_cast<SCROLLINFO*>(M.LParam)) {
                GetInfo(*info);
                M.Result = 1;
            }
            return true;
        case WM_GETDLGCODE:
            // Asks the dialog code to leave the arrow keys to the bar instead of moving the focus
            // with them.
            M.Result = DLGC_WANTARROWS;
            return true;
        case WM_ERASEBKGND:
            M.Result = 1; // the bar covers its whole client area
            return true;
        default:
            break;
        }
        if (!B.HandleAllocated())
            return false;
        switch (M.Msg) {
        case WM_PAINT:
            WMPaint(M);
            return true;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click and has to scroll like the
        // first.
        case WM_LBUTTONDBLCLK:
            ButtonDown(M);
            return true;
        case WM_MOUSEMOVE:
            MouseMove(M);
            return true;
        case WM_LBUTTONUP:
            ButtonUp();
            return true;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            // Capture that passes from the bar to itself does not end the press.
            if (M.Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(M.LParam) == B.GetHandle())
                return false;
            CancelTracking();
            return false;
        case WM_TIMER:
            if (M.WParam != ScrollBarRepeatTimer)
                return false;
            Repeat();
            return true;
        case WM_KEYDOWN:
            return KeyDown(static_cast<Word>(M.WParam));
        case WM_KEYUP:
            // The same keys as in KeyDown; keep the two lists in step, so that a key that scrolls
            // also sends SB_ENDSCROLL when it is let go.
            if (M.WParam == VK_UP || M.WParam == VK_DOWN || M.WParam == VK_LEFT ||
                M.WParam == VK_RIGHT || M.WParam == VK_PRIOR || M.WParam == VK_NEXT ||
                M.WParam == VK_HOME || M.WParam == VK_END) {
                Notify(SB_ENDSCROLL);
                return true;
            }
            return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus rectangle on the thumb appears or goes; TWinControl still handles the
            // message.
            B.Invalidate();
            return false;
        default:
            return false;
        }
    }
};

// ---- TScrollBar -------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner)
    : TWinControl(AOwner), FBar(std::make_unique<TBarState>())
{
    SetBounds(GetLeft(), GetTop(), 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
}

// Defined here because unique_ptr needs the complete TBarState to delete it, and the header just
// declares that type.
TScrollBar::~TScrollBar() = default;

void TScrollBar::Publish(TPublisher<TScrollBar>& p)
{
    p.Property("Kind", &TScrollBar::GetKind, &TScrollBar::SetKind).Default(sbHorizontal);
    p.Property("LargeChange", &TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange)
        .Default(1);
    p.Property("Max", &TScrollBar::GetMax, &TScrollBar::SetMax).Default(100);
    p.Property("Min", &TScrollBar::GetMin, &TScrollBar::SetMin).Default(0);
    p.Property("PageSize", &TScrollBar::GetPageSize, &TScrollBar::SetPageSize);
    p.Property("Position", &TScrollBar::GetPosition, &TScrollBar::SetPosition).Default(0);
    p.Property("SmallChange", &TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange)
        .Default(1);
    STATION_EVENT(p, OnChange);
    STATION_EVENT(p, OnScroll);
}

void TScrollBar::DefaultHandler(TMessage& Message)
{
    TScrollBarWindow window{*this, *FBar};
    if (!window.Handle(Message))
        TWinControl::DefaultHandler(Message);
}

void TScrollBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd()
{
    TWinControl::CreateWnd();
    Invalidate();
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (FKind == Value)
        return;
    // While loading, the size comes from the stored form and already suits the kind, so it is not
    // swapped. Otherwise 121 by 17 becomes 17 by 121.
    FKind = Value;
    // A new kind turns the bar: width and height swap, as at design time.
    if (!GetComponentState().Contains(csLoading))
        SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    // The window is ours: a new kind only paints and tracks the other way.
    Invalidate();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax)
{
    // Checked before any field is written, so a rejected call leaves the bar as it was.
    if (AMax < AMin || AMax < FPageSize)
        throw EInvalidOperation(SScrollBarRangeText);
    APosition = std::clamp(APosition, AMin, AMax);
    bool repaint = false;
    if (FMin != AMin || FMax != AMax) {
        FMin = AMin;
        FMax = AMax;
        repaint = true;
    }
    // A new range can move the position too: at position 80, lowering Max from 100 to 50 stores 50
    // and raises OnChange. The fields are all set before Change, so its handler sees consistent
    // values. A new range that leaves the position alone just repaints.
    if (FPosition != APosition) {
        FPosition = APosition;
        Invalidate();
        Change();
        return;
    }
    if (repaint)
        Invalidate();
}

void TScrollBar::SetPageSize(Integer Value)
{
    // Values outside 0..Max are ignored silently, where SetParams would throw.
    if (FPageSize == Value || Value > FMax || Value < 0)
        return;
    FPageSize = Value;
    Invalidate();
}

Integer TScrollBar::GetTrackPos() const
{
    return FBar->Tracking ? FBar->TrackPos : FPosition;
}

void TScrollBar::Change()
{
    if (OnChange)
        OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos)
{
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TWMScroll& Message)
{
    // The same limit as MaxPos. With range 0..100, page 10 and LargeChange 10, a page down from 90
    // stops at 91.
    const Integer last = std::max(FMin, FMax - std::max(FPageSize - 1, 0));
    Integer pos = FPosition;
    const auto code = static_cast<TScrollCode>(static_cast<SmallInt>(Message.ScrollCode));
    switch (code) {
    case scLineUp:
        pos -= FSmallChange;
        break;
    case scLineDown:
        pos += FSmallChange;
        break;
    case scPageUp:
        pos -= FLargeChange;
        break;
    case scPageDown:
        pos += FLargeChange;
        break;
    case scPosition:
    case scTrack:
        // The message's 16 bits cut large ranges: while the thumb is dragged
        // the window knows the whole position.
        pos = FBar->Tracking ? FBar->TrackPos : static_cast<SmallInt>(Message.Pos);
        break;
    case scTop:
        pos = FMin;
        break;
    case scBottom:
        pos = last;
        break;
    // SB_ENDSCROLL leaves the position as it is: OnScroll still hears of it, but SetPosition then
    // finds no change unless the handler made one.
    default:
        break;
    }
    pos = std::clamp(pos, FMin, last);
    // OnScroll runs before the position is stored, so its handler still reads the old Position and
    // can replace the new one through the reference. SetPosition clamps the result to Min..Max.
    Scroll(code, pos);
    SetPosition(pos);
}

void TScrollBar::CNHScroll(TWMHScroll& Message)
{
    DoScroll(Message);
}

void TScrollBar::CNVScroll(TWMVScroll& Message)
{
    DoScroll(Message);
}

void TScrollBar::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    // A disabled bar has no thumb and inactive arrows, so the picture changes with the state.
    Invalidate();
}
