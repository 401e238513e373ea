/*
 * Scrolls a container by moving its children, using the bars of the container's own window. Child
 * layout, margins and visibility changes feed the ranges; UpdateScrollBars turns ranges and client
 * size into the bars shown, and each bar pushes its range, page and position to the window. Scroll
 * messages come back through the bar object to SetPosition, which clamps, moves the children and
 * sets the thumb. Because children sit at scrolled coordinates, the extent adds the position back.
 * Bars and container share the range and position fields, and FUpdatingScrollBars keeps the
 * resulting resizes from re-entering the update.
 */
#include "platform/controls/ScrollBox.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TScrollingWinControl)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE_MAP_END

TScrollBarsShown ScrollBarsShown(TPoint Range, TPoint Room, TPoint BarSize, bool AllowHorizontal,
                                 bool AllowVertical)
{
    // Content that exactly fits needs no bar. With room 200 x 100, bars 17 thick and a range of
    // 190 x 150, the height needs the vertical bar first; that leaves 183 of the width, so 190 now
    // needs the horizontal bar too.
    TScrollBarsShown shown;
    shown.Horizontal = AllowHorizontal && Range.X > Room.X;
    shown.Vertical = AllowVertical && Range.Y > Room.Y;
    // One bar takes room from the other side, which may then need its bar.
    if (shown.Horizontal && !shown.Vertical)
        shown.Vertical = AllowVertical && Range.Y > Room.Y - BarSize.Y;
    else if (shown.Vertical && !shown.Horizontal)
        shown.Horizontal = AllowHorizontal && Range.X > Room.X - BarSize.X;
    return shown;
}

// ---- TControlScrollBar ------------------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind)
{
}

void TControlScrollBar::Publish(TPublisher<TControlScrollBar>& p)
{
    // The defaults here repeat the field initialisers in the class, so a change to one must be
    // made to the other. Position comes ahead of Range, which SetPosition allows for while the
    // control is loading.
    p.Property("Increment", &TControlScrollBar::GetIncrement, &TControlScrollBar::SetIncrement)
        .Default(8);
    p.Property("Margin", &TControlScrollBar::GetMargin, &TControlScrollBar::SetMargin).Default(0);
    p.Property("Position", &TControlScrollBar::GetPosition, &TControlScrollBar::SetPosition)
        .Default(0);
    p.Property("Range", &TControlScrollBar::GetRange, &TControlScrollBar::SetRange).Default(0);
    p.Property("Tracking", &TControlScrollBar::GetTracking, &TControlScrollBar::SetTracking)
        .Default(false);
    p.Property("Visible", &TControlScrollBar::GetVisible, &TControlScrollBar::SetVisible)
        .Default(true);
}

void TControlScrollBar::Assign(TPersistent* Source)
{
    if (auto* bar = dynamic_cast<TControlScrollBar*>(Source)) {
        // Increment, margin and tracking are copied without an update of their own. The range is
        // set before the position because SetPosition clamps against it: with the old, smaller
        // range the new position would be cut short.
        FIncrement = bar->FIncrement;
        FMargin = bar->FMargin;
        FTracking = bar->FTracking;
        SetVisible(bar->FVisible);
        SetRange(bar->FRange);
        SetPosition(bar->FPosition);
        return;
    }
    TPersistent::Assign(Source);
}

Integer TControlScrollBar::ClientSize() const
{
    const TRect client = FControl->GetClientRect();
    return FKind == sbHorizontal ? client.Width() : client.Height();
}

Integer TControlScrollBar::GetScrollMax() const
{
    // Content shorter than the client area gives 0, which keeps the bounds that SetPosition clamps
    // to in order.
    return std::max(0, FRange - ClientSize());
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    // Answers from the window's style bits, so it tells what the last update left on the window.
    // Before the window exists no bar counts as shown.
    if (!FVisible || !FControl->HandleAllocated())
        return false;
    const DWORD style =
        static_cast<DWORD>(GetWindowLong(FControl->GetHandle(), GWL_STYLE));
    return (style & (FKind == sbHorizontal ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

void TControlScrollBar::SetMargin(Integer Value)
{
    // The margin is part of the automatic range, so the range is worked out anew. With AutoScroll
    // off the value is just kept.
    FMargin = std::max(Value, 0);
    FControl->CalcAutoRange();
}

void TControlScrollBar::SetRange(Integer Value)
{
    Value = std::max(Value, 0);
    if (FRange == Value)
        return;
    // On a window whose automatic range applies, the update measures the children again and
    // replaces this value with their extent. A range set by hand lasts only with AutoScroll off or
    // automatic ranging disabled.
    FRange = Value;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(Integer Value)
{
    // While loading, the range and the children may not be there yet, and clamping would turn the
    // stored position into 0. It is kept as given and no child is moved.
    if (FControl->GetComponentState().Contains(csLoading)) {
        FPosition = Value;
        return;
    }
    Value = std::clamp(Value, 0, GetScrollMax());
    if (Value == FPosition)
        return;
    // Scrolling forward moves the children back: from position 0 to 30 the delta is -30. The new
    // position is stored before the move, so an extent taken from the moved children adds the
    // matching offset.
    const Integer delta = FPosition - Value;
    FPosition = Value;
    if (FKind == sbHorizontal)
        FControl->ScrollBy(delta, 0);
    else
        FControl->ScrollBy(0, delta);
    if (FControl->HandleAllocated())
        SetScrollPos(FControl->GetHandle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, FPosition,
                     TRUE);
}

void TControlScrollBar::ScrollInView(Integer Start, Integer Length)
{
    // Start is relative to the visible area, so it is added to the current position. With a client
    // size of 100, a child at 90 of length 30 scrolls by min(90, 20) = 20, just enough to show its
    // end. A child at 50 of length 200 scrolls by min(50, 150) = 50, so one too long to fit shows
    // its beginning.
    const Integer size = ClientSize();
    if (Start < 0)
        SetPosition(FPosition + Start);
    else if (Start + Length > size)
        SetPosition(FPosition + std::min(Start, Start + Length - size));
}

// Pushes range, page and position to the window's bar.
void TControlScrollBar::Update(bool Shown, Integer Page)
{
    const int bar = FKind == sbHorizontal ? SB_HORZ : SB_VERT;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // The maximum is inclusive, hence the minus one. A range of 500 with a page of 200 gives 0 to
    // 499, and the thumb stops at 499 - 200 + 1 = 300, the same limit as GetScrollMax. A bar not
    // shown gets an empty range.
    info.nMax = Shown ? FRange - 1 : 0;
    info.nPage = Shown ? static_cast<UINT>(std::max(Page, 0)) : 0;
    info.nPos = Shown ? FPosition : 0;
    ::SetScrollInfo(FControl->GetHandle(), bar, &info, TRUE);
}

void TControlScrollBar::ScrollMessage(TWMScroll& Message)
{
    const Integer size = ClientSize();
    switch (Message.ScrollCode) {
    case SB_LINEUP:
        // The steps here may overshoot either end; SetPosition clamps them.
        SetPosition(FPosition - FIncrement);
        break;
    case SB_LINEDOWN:
        SetPosition(FPosition + FIncrement);
        break;
    case SB_PAGEUP:
        // A page is the client size, but at least one pixel, so that paging still moves when the
        // client area is empty.
        SetPosition(FPosition - std::max(size, 1));
        break;
    case SB_PAGEDOWN:
        SetPosition(FPosition + std::max(size, 1));
        break;
    // Positions during a drag are followed only with Tracking on; otherwise the content moves
    // once, when the thumb is released.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        if (Message.ScrollCode == SB_THUMBTRACK && !FTracking)
            break;
        {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(FControl->GetHandle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT,
                            &info);
            // The position is read from the bar, as the scroll messages themselves have only 16
            // bits for it.
            SetPosition(info.nTrackPos);
        }
        break;
    case SB_TOP:
        SetPosition(0);
        break;
    case SB_BOTTOM:
        SetPosition(GetScrollMax());
        break;
    default:
        break;
    }
}

// ---- TScrollingWinControl ---------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical))
{
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::Publish(TPublisher<TScrollingWinControl>& p)
{
    p.Property("AutoScroll", &TScrollingWinControl::GetAutoScroll,
               &TScrollingWinControl::SetAutoScroll)
        .Default(true);
    p.Property("HorzScrollBar", &TScrollingWinControl::GetHorzScrollBar,
               &TScrollingWinControl::SetHorzScrollBar);
    p.Property("VertScrollBar", &TScrollingWinControl::GetVertScrollBar,
               &TScrollingWinControl::SetVertScrollBar);
}

void TScrollingWinControl::SetAutoScroll(bool Value)
{
    if (FAutoScroll == Value)
        return;
    // The flag is cleared before scrolling back, so that moving the children cannot bring the
    // automatic range back. The positions go to 0 while the ranges still stand, which returns the
    // children to their unscrolled places. The ranges are then written directly, so that one
    // update serves both bars.
    FAutoScroll = Value;
    if (Value) {
        CalcAutoRange();
        return;
    }
    FHorzScrollBar->SetPosition(0);
    FVertScrollBar->SetPosition(0);
    FHorzScrollBar->FRange = 0;
    FVertScrollBar->FRange = 0;
    UpdateScrollBars();
}

void TScrollingWinControl::EnableAutoRange()
{
    // Calls to DisableAutoRange nest, and only the last matching enable recalculates. A surplus
    // enable is ignored and cannot take the count below zero.
    if (FAutoRangeCount > 0 && --FAutoRangeCount == 0)
        CalcAutoRange();
}

void TScrollingWinControl::CreateWnd()
{
    TWinControl::CreateWnd();
    // Ranges set before the window existed were stored but could not reach its bars, so they are
    // pushed now.
    UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    // The children must have their final places before the extent is measured.
    TWinControl::AlignControls(AControl, Rect);
    CalcAutoRange();
}

bool TScrollingWinControl::AutoRangeApplies()
{
    // Automatic ranging rests while it is disabled, while the form loads and during destruction,
    // when the set of children is incomplete.
    return FAutoRangeCount == 0 && FAutoScroll && !GetComponentState().Contains(csLoading) &&
           !GetComponentState().Contains(csDestroying);
}

// The ranges from the children's extent in unscrolled coordinates; true
// when they changed.
bool TScrollingWinControl::TakeAutoRange()
{
    Integer right = 0, bottom = 0;
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* control = GetControls(i);
        if (!control->GetVisible())
            continue;
        // Only alignments that leave a child's far edge independent of the client size count. An
        // alTop child is as wide as the client area, so it adds to the height but not to the
        // width; alRight, alBottom and alClient children add to neither.
        const TAlign align = control->GetAlign();
        if (align == alNone || align == alLeft || align == alCustom)
            right = std::max(right, control->GetLeft() + control->GetWidth() +
                                        FHorzScrollBar->FPosition);
        if (align == alNone || align == alTop || align == alCustom)
            bottom = std::max(bottom, control->GetTop() + control->GetHeight() +
                                          FVertScrollBar->FPosition);
    }
    // A child at 20, 100 wide, with the content scrolled by 30, ends at 150; a margin of 10 makes
    // the range 160. Without any extent the margin is left out, so an empty container gets no bar.
    const TPoint range{right > 0 ? right + FHorzScrollBar->FMargin : 0,
                       bottom > 0 ? bottom + FVertScrollBar->FMargin : 0};
    const bool changed = range.X != FHorzScrollBar->FRange || range.Y != FVertScrollBar->FRange;
    FHorzScrollBar->FRange = range.X;
    FVertScrollBar->FRange = range.Y;
    return changed;
}

void TScrollingWinControl::CalcAutoRange()
{
    if (!AutoRangeApplies())
        return;
    TakeAutoRange();
    UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars()
{
    // The flag stops the recursion that showing a bar would start through WM_SIZE and
    // AlignControls.
    if (FUpdatingScrollBars || !HandleAllocated() ||
        GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying))
        return;
    FUpdatingScrollBars = true;
    try {
        // Which bars show is decided from the room without any bar: the
        // client area the bars shown now leave would keep a bar that the
        // content no longer needs.
        // A bar that comes or goes resizes the client area, and a resize
        // handler may set new ranges meanwhile (this call is guarded against
        // them) or move and size the children. Their request to align this
        // control comes while it aligns (the bars are decided from
        // AlignControls) and is dropped, so the extent is taken again here:
        // pages made larger than designed and given their designed size in
        // a handler kept both bars. A few rounds settle it.
        const TPoint barSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
        for (int round = 0; round < 3; ++round) {
            // The ranges this round works with are remembered; if they are the same after the bars
            // changed, the result is settled and the loop ends.
            const TPoint range{FHorzScrollBar->FRange, FVertScrollBar->FRange};
            const DWORD style = static_cast<DWORD>(GetWindowLong(GetHandle(), GWL_STYLE));
            const TRect client = GetClientRect();
            // Adds back the room a shown bar takes: a client width of 183 beside a 17 pixel
            // vertical bar counts as 200.
            const TPoint room{client.Width() + ((style & WS_VSCROLL) ? barSize.X : 0),
                              client.Height() + ((style & WS_HSCROLL) ? barSize.Y : 0)};
            const TScrollBarsShown shown = ScrollBarsShown(
                range, room, barSize, FHorzScrollBar->FVisible, FVertScrollBar->FVisible);
            FHorzScrollBar->Update(shown.Horizontal, room.X - (shown.Vertical ? barSize.X : 0));
            FVertScrollBar->Update(shown.Vertical, room.Y - (shown.Horizontal ? barSize.Y : 0));
            if (AutoRangeApplies())
                TakeAutoRange();
            if (FHorzScrollBar->FRange == range.X && FVertScrollBar->FRange == range.Y)
                break;
        }
        // A larger client area may leave the content scrolled too far.
        for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()})
            if (bar->FPosition > bar->GetScrollMax() || !bar->FVisible)
                bar->SetPosition(bar->FVisible ? bar->GetScrollMax() : 0);
    } catch (...) {
        // The flag must be cleared on an exception too, or the bars would never update again.
        FUpdatingScrollBars = false;
        throw;
    }
    FUpdatingScrollBars = false;
}

void TScrollingWinControl::ScrollInView(TControl* AControl)
{
    // The walk up the parents below relies on the control being inside this one. A grandchild at
    // 10 in a panel at 300 gets the origin 310.
    if (!AControl || !ContainsControl(AControl))
        return;
    // The child's place in this control's client coordinates.
    TPoint origin{AControl->GetLeft(), AControl->GetTop()};
    for (TWinControl* p = AControl->GetParent(); p && p != this; p = p->GetParent()) {
        origin.X += p->GetLeft();
        origin.Y += p->GetTop();
    }
    FHorzScrollBar->ScrollInView(origin.X, AControl->GetWidth());
    FVertScrollBar->ScrollInView(origin.Y, AControl->GetHeight());
}

void TScrollingWinControl::WMHScroll(TWMHScroll& Message)
{
    // No ScrollBar means the message is from the window's own bar; one from a scroll bar control
    // goes to the inherited handler.
    if (Message.ScrollBar == nullptr) {
        FHorzScrollBar->ScrollMessage(Message);
        return;
    }
    inherited::WMHScroll(Message);
}

void TScrollingWinControl::WMVScroll(TWMVScroll& Message)
{
    if (Message.ScrollBar == nullptr) {
        FVertScrollBar->ScrollMessage(Message);
        return;
    }
    inherited::WMVScroll(Message);
}

void TScrollingWinControl::WMSize(TWMSize& Message)
{
    // The inherited handler runs first; the bars are then updated even if no range changed, since
    // the page depends on the client size.
    STATION_INHERITED_MESSAGE(Message);
    UpdateScrollBars();
}

// ---- TScrollBox -------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csDoubleClicks};
    SetBounds(GetLeft(), GetTop(), 185, 41);
}

void TScrollBox::Publish(TPublisher<TScrollBox>& p)
{
    p.Property("BorderStyle", &TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle)
        .Default(bsSingle);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is part of the styles set in CreateParams, so an existing window has to be made
    // again to show it.
    if (HandleAllocated())
        RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    // Keeps the container's own painting out of the areas its children cover.
    Params.Style |= WS_CLIPCHILDREN;
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}
