// TWinControl: the window's life, children, showing, bounds, painting, the
// non-client border and bevel, looks. Focus and keys are in
// WinControlFocus.cpp, alignment and scaling in ControlAlign.cpp.
//
// Index
//   1. Handler table, construction, publishing
//   2. The window: creation, destruction, re-creation
//   3. Children
//   4. Showing and enabling
//   5. Bounds and coordinates
//   6. Painting and the non-client border
//   7. Looks and other messages

#include "platform/controls/WinControl.h"

#include "platform/classes/Reader.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/FormsConsts.h"
#include "platform/controls/WinInternal_p.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// 1. Handler table, construction, publishing

STATION_MESSAGE_MAP_BEGIN(TWinControl)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd)
STATION_MESSAGE(WM_NCDESTROY, WMNCDestroy)
STATION_MESSAGE(WM_NCCALCSIZE, WMNCCalcSize)
STATION_MESSAGE(WM_NCPAINT, WMNCPaint)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_MOVE, WMMove)
STATION_MESSAGE(WM_WINDOWPOSCHANGED, WMWindowPosChanged)
STATION_MESSAGE(WM_WINDOWPOSCHANGING, WMWindowPosChanging)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_KEYDOWN, WMKeyDown)
STATION_MESSAGE(WM_SYSKEYDOWN, WMSysKeyDown)
STATION_MESSAGE(WM_KEYUP, WMKeyUp)
STATION_MESSAGE(WM_SYSKEYUP, WMSysKeyUp)
STATION_MESSAGE(WM_CHAR, WMChar)
STATION_MESSAGE(WM_SYSCHAR, WMSysChar)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE(WM_COMMAND, WMCommand)
STATION_MESSAGE(WM_HSCROLL, WMHScroll)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE(WM_NCHITTEST, WMNCHitTest)
STATION_MESSAGE(WM_CONTEXTMENU, WMContextMenu)
STATION_MESSAGE(CN_KEYDOWN, CNKeyDown)
STATION_MESSAGE(CN_KEYUP, CNKeyUp)
STATION_MESSAGE(CN_CHAR, CNChar)
STATION_MESSAGE(CN_SYSKEYDOWN, CNSysKeyDown)
STATION_MESSAGE(CN_SYSCHAR, CNSysChar)
STATION_MESSAGE(CM_ENTER, CMEnter)
STATION_MESSAGE(CM_EXIT, CMExit)
STATION_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
STATION_MESSAGE(CM_VISIBLECHANGED, CMVisibleChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(CM_COLORCHANGED, CMColorChanged)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_DIALOGKEY, CMDialogKey)
STATION_MESSAGE(CM_DIALOGCHAR, CMDialogChar)
STATION_MESSAGE(CM_FOCUSCHANGED, CMFocusChanged)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE(CM_PARENTCTL3DCHANGED, CMParentCtl3DChanged)
STATION_MESSAGE(CM_SYSCOLORCHANGE, CMSysColorChange)
STATION_MESSAGE(CM_CHILDKEY, CMChildKey)
STATION_MESSAGE(CM_INVALIDATE, CMInvalidate)
STATION_MESSAGE(CM_RECREATEWND, CMRecreateWnd)
STATION_MESSAGE(CM_BORDERCHANGED, CMBorderChanged)
STATION_MESSAGE(CM_TABSTOPCHANGED, CMTabStopChanged)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE_MAP_END

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
    // The brush holds the background color for erasing and for the border ring; CMColorChanged
    // keeps it in step with FColor.
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(FColor);
}

TWinControl::~TWinControl()
{
    Destroying();
    // Leaves the parent while it still is a windowed control.
    if (FParent) {
        RemoveFocus(true);
        FParent->RemoveControl(this);
    }
    // RemoveControl above already destroys the window of a control that has a parent, so this
    // serves a control without one.
    if (FHandle)
        DestroyWindowHandle();
    // A parent frees its child controls, as the class library does.
    while (GetControlCount() > 0) {
        // Takes the last child each time, so windowed children go before graphic ones. RemoveChild
        // clears the child's FParent first, so the child's own destructor does not call back into
        // this half-destroyed parent.
        TControl* child = GetControls(GetControlCount() - 1);
        RemoveChild(child);
        child->Free();
    }
}

void TWinControl::Publish(TPublisher<TWinControl>& p)
{
    p.Property("BevelEdges", &TWinControl::GetBevelEdges, &TWinControl::SetBevelEdges)
        .Stored([](const TWinControl& c) {
            // All four edges is the value left out of the description; any other set is written.
            return c.GetBevelEdges() != TBevelEdges{beLeft, beTop, beRight, beBottom};
        });
    p.Property("BevelInner", &TWinControl::GetBevelInner, &TWinControl::SetBevelInner)
        .Default(bvRaised);
    p.Property("BevelOuter", &TWinControl::GetBevelOuter, &TWinControl::SetBevelOuter)
        .Default(bvLowered);
    p.Property("BevelKind", &TWinControl::GetBevelKind, &TWinControl::SetBevelKind).Default(bkNone);
    p.Property("BevelWidth", &TWinControl::GetBevelWidth, &TWinControl::SetBevelWidth).Default(1);
    p.Property("BorderWidth", &TWinControl::GetBorderWidth, &TWinControl::SetBorderWidth)
        .Default(0);
    // Written when the control has its own value; one that follows its parent gets it again from
    // CMParentCtl3DChanged.
    p.Property("Ctl3D", &TWinControl::GetCtl3D, &TWinControl::SetCtl3D)
        .Stored([](const TWinControl& c) { return !c.GetParentCtl3D(); });
    p.Property("ImeMode", &TWinControl::GetImeMode, &TWinControl::SetImeMode).Default(imDontCare);
    p.Property("ParentCtl3D", &TWinControl::GetParentCtl3D, &TWinControl::SetParentCtl3D)
        .Default(true);
    p.Property("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder).Default(-1);
    p.Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(false);
    STATION_EVENT(p, OnKeyDown);
    STATION_EVENT(p, OnKeyPress);
    STATION_EVENT(p, OnKeyUp);
    STATION_EVENT(p, OnEnter);
    STATION_EVENT(p, OnExit);
}

// ---------------------------------------------------------------------------
// 2. The window

HWND TWinControl::GetHandle()
{
    HandleNeeded();
    return FHandle;
}

// Creates the ancestors' windows from the top down, since a child window needs its parent's handle
// at creation. Returns at once when the window exists.
void TWinControl::HandleNeeded()
{
    if (FHandle)
        return;
    if (FParent)
        FParent->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    // Resets everything, so an override has to call this before it adds its own styles, or they
    // are lost.
    Params = TCreateParams{};
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (UseRightToLeftReading())
        Params.ExStyle |= WS_EX_RTLREADING;
    if (UseRightToLeftScrollBar())
        Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
    if (UseRightToLeftAlignment())
        Params.ExStyle |= WS_EX_RIGHT;
    // A container leaves its child windows out of its own painting, and takes part in the
    // dialog-style walk through nested controls.
    if (FControlStyle.Contains(csAcceptsControls)) {
        Params.Style |= WS_CLIPCHILDREN;
        Params.ExStyle |= WS_EX_CONTROLPARENT;
    }
    // While designing, a disabled control still gets an enabled window; the disabled state is not
    // put into the style.
    if (!GetComponentState().Contains(csDesigning) && !GetEnabled())
        Params.Style |= WS_DISABLED;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // The parent's window is made when this one is (CreateWnd); asking
    // for the parameters alone does not make windows.
    Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
    // The redraw styles repaint the whole window when its width or height changes, and CS_DBLCLKS
    // is needed to receive double-click messages.
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
    Params.WinClassName = ClassName();
}

void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    CreateWnd();
    if (!FHandle)
        return;
    if (FParent) {
        // Above the windows of the siblings before it, below those after it.
        HWND after = HWND_TOP;
        // FWinControls runs from bottom to top, and SetWindowPos puts a window below the one it is
        // given. So the nearest later sibling with a window is the one to go under. With siblings
        // A, this, C, D where C has no window yet, this goes below D; when no later sibling has
        // one it goes to the top.
        auto& siblings = FParent->FWinControls;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        for (++it; it < siblings.end(); ++it)
            if ((*it)->FHandle) {
                after = (*it)->FHandle;
                break;
            }
        SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* child = GetControls(i);
        child->UpdateBoundsRect(child->GetBoundsRect());
    }
}

// Makes the window from CreateParams and then takes over what the window really became. Throws
// EInvalidOperation when a child window has no parent to sit in, and EOutOfResources when no
// handle results.
void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // CreateParams does not create the parent's window, so a missing handle is resolved here.
    // GetHandle creates the parent's window on demand; without a parent, the owner can stand in,
    // but just while it is being read from a description.
    if ((params.Style & WS_CHILD) && !params.WndParent) {
        if (FParent)
            params.WndParent = FParent->GetHandle();
        else if (auto* owner = dynamic_cast<TWinControl*>(GetOwner());
                 owner && owner->GetComponentState().Contains(csReading))
            params.WndParent = owner->GetHandle();
        else
            throw EInvalidOperation(Format(SParentRequired, {GetName()}));
    }
    FControlState.Include(csCreating);
    try {
        CreateWindowHandle(params);
    } catch (...) {
        // The flag has to come off on the failure path too, or the control would count as being
        // created from then on.
        FControlState.Exclude(csCreating);
        throw;
    }
    FControlState.Exclude(csCreating);
    if (!FHandle)
        throw EOutOfResources(Format("Error creating window of %s", {GetName()}));
    // The caption went to the window through the parameters, so the stored copy is dropped;
    // DestroyWnd puts the text back when the window goes.
    FText.clear();
    // The window may differ from the requested rectangle, so its real bounds are read back before
    // the size is adjusted.
    UpdateBounds();
    AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    StationWin::CreateControlWindow(this, Params, &FHandle);
}

// Takes down the windows of this control and its descendants, children first, while the control
// objects stay. Going through each child's DestroyHandle lets it save its own text in DestroyWnd,
// which a plain destruction of the parent window would skip.
void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    // Walks a copy, so that a handler changing the child list during destruction does not
    // invalidate the iteration.
    for (TWinControl* child : std::vector<TWinControl*>(FWinControls))
        child->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd()
{
    // The text is read while the window still exists and stored afterwards, so that it survives
    // until CreateParams passes it to the next window.
    const String text = GetText();
    StationWin::FreeCanvasesOfWindow(FHandle);
    DestroyWindowHandle();
    FText = text;
}

void TWinControl::DestroyWindowHandle()
{
    // While this flag is set, WMWindowPosChanged leaves the stored bounds alone, so the position
    // messages of a dying window do not overwrite the ones the next window will be made with.
    FControlState.Include(csDestroyingHandle);
    HWND handle = FHandle;
    DestroyWindow(handle);
    FControlState.Exclude(csDestroyingHandle);
    FHandle = nullptr;
    FShowing = false;
}

void TWinControl::WMNCDestroy(TMessage& Message)
{
    // Must run before FHandle is cleared, because DefaultHandler uses the handle to reach the
    // window procedure.
    DefaultHandler(Message);
    // Covers a window destroyed by other means than DestroyWindowHandle, for example along with
    // its parent window: the control then no longer holds a dead handle.
    FHandle = nullptr;
    FShowing = false;
}

// Posts the request instead of acting on it, so the window is not destroyed underneath a handler
// that is still running on it. Without a window nothing is needed, as the next one is made with
// the current settings.
void TWinControl::RecreateWnd()
{
    if (HandleAllocated())
        PostMessage(FHandle, CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage& /*Message*/)
{
    // Ignores a nested request while a re-creation is running, and one that arrives when there is
    // no window.
    if (FRecreating || !HandleAllocated())
        return;
    FRecreating = true;
    // Has to be read before the destruction, which takes the focus away with the window.
    const bool wasFocused = Focused();
    try {
        DestroyHandle();
        // Makes the new window if this control is visible and its ancestors are showing. Otherwise
        // it stays without one, which is why the handle is tested again before the focus is
        // restored.
        UpdateControlState();
    } catch (...) {
        FRecreating = false;
        throw;
    }
    FRecreating = false;
    if (wasFocused && HandleAllocated() && CanFocus())
        ::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value)
{
    // A parent control takes precedence: while there is one, a foreign parent window is not
    // accepted.
    if (FParent || FParentWindow == Value)
        return;
    // Moving from one foreign window to another keeps the window. Going from none to one, or back
    // to none, destroys it, and UpdateControlState makes it anew where it can be shown.
    if (FHandle && FParentWindow && Value) {
        ::SetParent(FHandle, Value);
    } else {
        DestroyHandle();
    }
    FParentWindow = Value;
    UpdateControlState();
}

// Whether a window can be made: the top-level control is a window of its
// own (no WS_CHILD) or sits in a foreign window.
bool TWinControl::CanHaveWindow()
{
    TWinControl* top = GetTopLevelControl();
    if (top->FHandle || top->FParentWindow)
        return true;
    // Asks the top control for its parameters, which makes no window, and looks at whether the
    // style needs a parent.
    TCreateParams params;
    top->CreateParams(params);
    return !(params.Style & WS_CHILD);
}

// ---------------------------------------------------------------------------
// 3. Children

Integer TWinControl::GetControlCount() const
{
    return static_cast<Integer>(FControls.size() + FWinControls.size());
}

// One index over two lists, graphic controls first and windowed ones after. With 2 graphic and 3
// windowed children, index 1 is FControls[1] and index 3 is FWinControls[1]. An index outside the
// total throws EListError.
TControl* TWinControl::GetControls(Integer Index) const
{
    if (Index < 0 || Index >= GetControlCount())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    const auto graphic = static_cast<Integer>(FControls.size());
    return Index < graphic ? FControls[static_cast<std::size_t>(Index)]
                           : FWinControls[static_cast<std::size_t>(Index - graphic)];
}

void TWinControl::InsertChild(TControl* AControl)
{
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        FWinControls.push_back(win);
        // A control read from a description takes its place in the tab
        // order when the reading ends (FixupTabList in ReadState).
        const Integer order = win->FTabOrder;
        // FTabOrder is taken as a wished position: with 3 entries in the tab list, 1 goes between
        // the first and the second, while 3 or -1 is appended.
        if (order >= 0 && order < static_cast<Integer>(FTabList.size()) &&
            !win->GetComponentState().Contains(csLoading))
            FTabList.insert(FTabList.begin() + order, win);
        else
            FTabList.push_back(win);
    } else {
        FControls.push_back(AControl);
    }
    AControl->FParent = this;
}

// Just the bookkeeping, without messages, focus changes or window destruction; RemoveControl does
// those around it. Erasing a control that is not in a list has no effect.
void TWinControl::RemoveChild(TControl* AControl)
{
    std::erase(FControls, AControl);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        std::erase(FWinControls, win);
        std::erase(FTabList, win);
    }
    AControl->FParent = nullptr;
}

// Adds a child and brings it in line with this parent. CM_CONTROLLISTCHANGE is sent before the
// lists change and CM_CONTROLCHANGE after; RemoveControl sends them in the opposite order, so
// CM_CONTROLCHANGE finds the child in the lists both times.
void TWinControl::InsertControl(TControl* AControl)
{
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    InsertChild(AControl);
    // A child still being read skips the inherited looks, showing and alignment here; ReadState
    // and Loaded bring its showing state and alignment up to date later.
    if (!AControl->GetComponentState().Contains(csReading)) {
        AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
            win->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
            // The inherited looks are settled first, so a window that is created here already has
            // them.
            win->UpdateControlState();
        } else if (HandleAllocated()) {
            AControl->Invalidate();
        }
        AlignControl(AControl);
    }
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

// Takes a child out of this parent without freeing it. Its window and its focus go first, while it
// is still linked to the parent.
void TWinControl::RemoveControl(TControl* AControl)
{
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        win->RemoveFocus(true);
        win->DestroyHandle();
    } else if (HandleAllocated()) {
        // A graphic child has no window of its own, so the area it covered must be invalidated
        // while its parent link still exists.
        AControl->InvalidateControl(AControl->GetVisible(), false);
    }
    RemoveChild(AControl);
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    // A parent that is being destroyed does not lay out the remaining children again.
    if (!GetComponentState().Contains(csDestroying))
        Realign();
}

void TWinControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    // A window made without a parent is not reused as a child window. It is destroyed here, and
    // one with the right style and parent is made when needed.
    if (AParent && FHandle && !FParentWindow) {
        // Leaves the old parent's window first.
        DestroyHandle();
    }
    TControl::SetParent(AParent);
}

// Climbs from Control through its parents, so a control contains itself and its descendants at any
// depth; null gives false.
bool TWinControl::ContainsControl(TControl* Control) const
{
    for (TControl* c = Control; c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

// Finds the topmost child at a point in client coordinates. The lists run from bottom to top, so
// they are searched backwards, and windowed children come before graphic ones because their
// windows lie over this one's surface. Returns null when nothing is hit.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls)
{
    const auto hits = [&](TControl* c) {
        // The point relative to the child: Pos (25, 12) over a child at (20, 10) is tested as (5,
        // 2).
        const TPoint p{Pos.X - c->GetLeft(), Pos.Y - c->GetTop()};
        const TRect client = c->GetClientRect();
        // CM_HITTEST comes last, after the cheap tests, and lets a child refuse points inside its
        // rectangle, as a non-rectangular shape needs.
        return PtInRect(&client, p) && c->GetVisible() && (c->GetEnabled() || AllowDisabled) &&
               c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0;
    };
    if (AllowWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
            if (hits(*it))
                return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hits(*it))
            return *it;
    return nullptr;
}

TControl* TWinControl::FindChildControl(const String& ControlName) const
{
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControls(i);
        if (SameText(c->GetName(), ControlName))
            return c;
    }
    return nullptr;
}

// Sends one message to the children in turn until one sets a non-zero Result; the rest then do not
// get it. The count is read again in each round, so a child that removes itself does not lead past
// the end.
void TWinControl::Broadcast(TMessage& Message)
{
    for (Integer i = 0; i < GetControlCount(); ++i) {
        GetControls(i)->RunWindowProc(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(Word Msg)
{
    TMessage message{Msg, 0, 0, 0};
    Broadcast(message);
}

void TWinControl::ShowControl(TControl* /*AControl*/)
{
    // Passes the request up with this control in place of the child, so each ancestor is told
    // which of its direct children to bring into view.
    if (FParent)
        FParent->ShowControl(this);
}

void TWinControl::SetZOrder(bool TopMost)
{
    if (!FParent) {
        if (FHandle)
            SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // The list order is the stacking order and is changed even without a window, so that
    // CreateHandle later puts the window in the same place.
    auto& list = FParent->FWinControls;
    std::erase(list, this);
    if (TopMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    if (FHandle)
        SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // The children written with this control: those the root owns.
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* control = GetControls(i);
        if (control->GetOwner() == Root)
            Proc(control);
    }
}

void TWinControl::ReadState(TReader* Reader)
{
    // Keeps the children from being aligned while just some of them have been read. Both exits
    // call EnableAlign, since a missing call would leave alignment off.
    DisableAlign();
    try {
        TControl::ReadState(Reader);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
    // The tab order the description gave, in place of the reading order.
    std::stable_sort(FTabList.begin(), FTabList.end(), [](TWinControl* a, TWinControl* b) {
        // A child without an order (-1) sorts as the largest number: orders 2, -1, 0 come out as
        // 0, 2, -1. The sort is stable, so ties keep their reading order.
        const Integer x = a->FTabOrder < 0 ? 0x7FFFFFFF : a->FTabOrder;
        const Integer y = b->FTabOrder < 0 ? 0x7FFFFFFF : b->FTabOrder;
        return x < y;
    });
    // The position in FTabList now carries the order, so the numbers read in are used up; a
    // leftover one would be taken as a wished position by a later InsertChild.
    for (TWinControl* child : FTabList)
        child->FTabOrder = -1;
    if (FParent)
        Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    UpdateControlState();
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // During reading a child may have had no chance to show, so the showing state and the layout
    // are worked out once more now.
    if (FParent)
        UpdateControlState();
    Realign();
}

// ---------------------------------------------------------------------------
// 4. Showing and enabling

void TWinControl::UpdateShowing()
{
    // Visible alone is not enough: a control in the middle of reading its state stays hidden until
    // UpdateControlState runs again.
    const bool show = GetVisible() && !FControlState.Contains(csReadingState);
    if (show) {
        // Windows and children are prepared before this control itself is shown, so it appears
        // complete. The child list is copied because showing runs handlers that may change it.
        if (!FHandle)
            CreateHandle();
        for (TWinControl* child : std::vector<TWinControl*>(FWinControls))
            child->UpdateShowing();
    }
    // Acts on a real change only. A hidden control does not visit its children, as their windows
    // disappear along with it.
    if (FHandle && FShowing != show) {
        // Set before the message because CMShowingChanged reads it to choose between show and
        // hide; a failing handler gets it turned back, so a later call can try again.
        FShowing = show;
        try {
            Perform(CM_SHOWINGCHANGED, 0, 0);
        } catch (...) {
            FShowing = !show;
            throw;
        }
    }
}

// Brings the showing state up to date, provided all ancestors are showing. Below a hidden ancestor
// it does nothing; when that ancestor is shown, its UpdateShowing reaches this control.
void TWinControl::UpdateControlState()
{
    TWinControl* control = this;
    while (control->FParent) {
        control = control->FParent;
        if (!control->GetShowing())
            return;
    }
    // Here control is the top of the parent chain. Without this test, a control whose top has
    // nowhere to sit would make CreateWnd throw.
    if (control->CanHaveWindow())
        UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage& /*Message*/)
{
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                       (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, flags);
}

// The focus is moved away before the window hides, since a hidden window must not keep the
// keyboard.
void TWinControl::CMVisibleChanged(TMessage& /*Message*/)
{
    if (!GetVisible() && FParent)
        RemoveFocus(false);
    UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage& /*Message*/)
{
    // As in CMVisibleChanged, the focus leaves before the window is disabled.
    if (!GetEnabled() && FParent)
        RemoveFocus(false);
    if (HandleAllocated()) {
        EnableWindow(FHandle, GetEnabled() ? TRUE : FALSE);
        Invalidate();
    }
}

// ---------------------------------------------------------------------------
// 5. Bounds and coordinates

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Equal bounds end here, which also stops the recursion when alignment sets the bounds a
    // control already has.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    if (FHandle && !IsIconic(FHandle)) {
        // The window leads from here: WMWindowPosChanging applies the size limits, and
        // WMWindowPosChanged and WMSize copy the result into the fields. The other branch does
        // that work itself, for a control without a window or with a minimized one.
        SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // CanResize may adjust both values as well as refuse them, so the comparison that decides
        // on Realign comes after it.
        if (!CanResize(AWidth, AHeight))
            return;
        const bool sized = AWidth != FWidth || AHeight != FHeight;
        FLeft = ALeft;
        FTop = ATop;
        FWidth = AWidth;
        FHeight = AHeight;
        // No window, so no WM_SIZE: the aligned children follow here, or a
        // form sized before it shows would show them at the old size.
        if (sized)
            Realign();
    }
    UpdateBoundsRect(GetBoundsRect());
    RequestAlign();
}

void TWinControl::UpdateBounds()
{
    TWindowHandle* h = StationWin::Live(FHandle);
    if (!h)
        return;
    // Taken over unconverted, so WindowRect has to be in the same coordinates as FLeft and FTop.
    const TRect r = h->WindowRect;
    UpdateBoundsRect(r);
}

void TWinControl::WMWindowPosChanging(TWMWindowPosChanging& Message)
{
    WINDOWPOS* pos = Message.WindowPos;
    if (pos && !GetComponentState().Contains(csReading) &&
        !GetComponentState().Contains(csDestroying) && !(pos->flags & SWP_NOSIZE)) {
        // CanResize works on copies. A refusal drops just the size change, and a move in the same
        // call still happens; otherwise the values, possibly limited, are written back for the
        // window to use.
        Integer w = pos->cx, hgt = pos->cy;
        if (!CanResize(w, hgt))
            pos->flags |= SWP_NOSIZE;
        else {
            pos->cx = w;
            pos->cy = hgt;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TWMWindowPosChanged& Message)
{
    const WINDOWPOS* pos = Message.WindowPos;
    // The frame of such a control is drawn on the parent's surface by PaintControls, so the parent
    // has to repaint when this window moves, resizes, shows or hides.
    const bool framed = FCtl3D && FControlStyle.Contains(csFramed) && FParent && pos &&
                        !(pos->flags & SWP_NOREDRAW);
    const bool moved = pos && !(pos->flags & SWP_NOMOVE) && IsWindowVisible(FHandle);
    const bool sized = pos && !(pos->flags & SWP_NOSIZE) && IsWindowVisible(FHandle);
    // InvalidateFrame uses the stored bounds: here they are still the old ones and clear the
    // former frame, while the call at the end uses the new ones after UpdateBounds.
    if (framed && (moved || sized))
        InvalidateFrame();
    if (!FControlState.Contains(csDestroyingHandle))
        UpdateBounds();
    TControl::WMWindowPosChanged(Message);
    if (framed && (moved || sized || (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))))
        InvalidateFrame();
}

void TWinControl::WMSize(TWMSize& Message)
{
    // The fields must have the new size before Realign and Resize, which depend on it.
    UpdateBounds();
    DefaultHandler(Message);
    Realign();
    if (!GetComponentState().Contains(csLoading))
        Resize();
}

void TWinControl::WMMove(TWMMove& Message)
{
    UpdateBounds();
    DefaultHandler(Message);
}

// The client rectangle a window of these parameters would have.
TRect TWinControl::EstimatedClientRect()
{
    TCreateParams params;
    CreateParams(params);
    // With a parent the window is treated as a child, so that it gets no top-level decoration in
    // the estimate.
    TRect frame =
        TopLevelDecoration(FParent ? params.Style | WS_CHILD : params.Style, params.ExStyle);
    // No decoration was reported, so the frame is derived from the border styles, the thickest
    // kind first.
    if (frame == TRect{}) {
        int border = 0;
        if (params.Style & WS_THICKFRAME)
            border = GetSystemMetrics(SM_CXFRAME);
        else if (params.Style & WS_DLGFRAME)
            border = GetSystemMetrics(SM_CXDLGFRAME);
        else if (params.Style & WS_BORDER)
            border = GetSystemMetrics(SM_CXBORDER);
        frame = {border, border, border, border};
    }
    int edge = FBorderWidth;
    if (params.ExStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    // Works inward from the outer size: width 200 with a 1 pixel frame and a border width of 3
    // gives 200 - 1 - 4 - 4 = 191, since r.Left is 4 and r.Right is 196 before the frame and ring
    // are counted; scroll bars come off afterwards.
    TRect r = Rect(frame.Left + edge, frame.Top + edge, FWidth - frame.Right - edge,
                   FHeight - frame.Bottom - edge);
    if (params.Style & WS_VSCROLL)
        r.Right -= GetSystemMetrics(SM_CXVSCROLL);
    if (params.Style & WS_HSCROLL)
        r.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A control smaller than its own frame gives an empty rectangle, never a negative size.
    return Rect(0, 0, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

TRect TWinControl::GetClientRect()
{
    if (FHandle) {
        TRect r;
        ::GetClientRect(FHandle, &r);
        return r;
    }
    return EstimatedClientRect();
}

TPoint TWinControl::GetClientOrigin()
{
    // Creates the window if one is possible, because its real position is the better answer.
    // Otherwise the origin is added up from the parents and FLeft and FTop.
    if (!FHandle && CanHaveWindow())
        HandleNeeded();
    if (FHandle) {
        POINT p{0, 0};
        ::ClientToScreen(FHandle, &p);
        return p;
    }
    if (!FParent)
        throw EInvalidOperation(Format(SParentRequired, {GetName()}));
    const TPoint origin = FParent->GetClientOrigin();
    return {origin.X + FLeft, origin.Y + FTop};
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle)
{
    // Creates the window if needed and hands it back with the DC, as ReleaseDC needs both.
    WindowHandle = GetHandle();
    return GetDC(WindowHandle);
}

// ---------------------------------------------------------------------------
// 6. Painting and the non-client border

void TWinControl::Invalidate()
{
    Perform(CM_INVALIDATE, 0, 0);
}

void TWinControl::CMInvalidate(TMessage& Message)
{
    if (!HandleAllocated())
        return;
    // A WParam of 1 marks a notice from a child: it travels up the chain but does not invalidate
    // the ancestors. With 0 this window itself is invalidated, and an opaque control skips the
    // background erase because it covers its area itself.
    if (FParent)
        FParent->Perform(CM_INVALIDATE, 1, 0);
    if (Message.WParam == 0)
        InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update()
{
    if (HandleAllocated())
        UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::InvalidateFrame()
{
    // One pixel more on each side, where PaintControls draws the frame lines: Left 10 and Width
    // 100 give 9 to 111.
    const TRect r = Rect(FLeft - 1, FTop - 1, FLeft + FWidth + 1, FTop + FHeight + 1);
    if (FParent && FParent->HandleAllocated())
        InvalidateRect(FParent->FHandle, &r, TRUE);
}

void TWinControl::FrameChanged()
{
    // Nothing moves; SWP_FRAMECHANGED makes the window work out its client area again, through
    // WMNCCalcSize.
    if (HandleAllocated())
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinControl::WMPaint(TWMPaint& Message)
{
    // A DC in the message means somebody else supplies the surface, as the buffered path below
    // does when it calls this method again, so that call ends here. Without children or custom
    // painting the window procedure paints alone.
    if (!FDoubleBuffered || Message.DC) {
        if (!FControlState.Contains(csCustomPaint) && GetControlCount() == 0)
            DefaultHandler(Message);
        else
            PaintHandler(Message);
        return;
    }
    // Buffered: the whole client area is composed in a bitmap first.
    const TRect client = GetClientRect();
    HDC screen = GetDC(nullptr);
    // A client area of zero width or height still gets a 1 pixel bitmap, since a size of 0 would
    // not give one compatible with the screen.
    HBITMAP bitmap =
        CreateCompatibleBitmap(screen, std::max(client.Right, 1), std::max(client.Bottom, 1));
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(memory, bitmap);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    // Run on both exits. The old bitmap is selected back first, because a bitmap cannot be deleted
    // while a DC holds it.
    const auto cleanup = [&] {
        EndPaint(FHandle, &ps);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    };
    try {
        // Nothing has erased the new bitmap, so the background is drawn into it before the
        // contents.
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
        Message.DC = memory;
        WMPaint(Message);
        Message.DC = nullptr;
        BitBlt(dc, 0, 0, client.Right, client.Bottom, memory, 0, 0, SRCCOPY);
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

// Paints the window's own contents and then its graphic children. A DC that came with the message
// belongs to the caller, so BeginPaint and EndPaint are used just when there was none.
void TWinControl::PaintHandler(TWMPaint& Message)
{
    HDC dc = Message.DC;
    PAINTSTRUCT ps;
    if (!dc)
        dc = BeginPaint(FHandle, &ps);
    const auto finish = [&] {
        if (!Message.DC)
            EndPaint(FHandle, &ps);
    };
    try {
        if (FControls.empty()) {
            PaintWindow(dc);
        } else {
            const int saved = SaveDC(dc);
            int clip = SIMPLEREGION;
            for (TControl* c : FControls) {
                // The area of visible opaque children is cut out of the clip region, so the window
                // does not draw what they will cover, which would flicker. Once nothing is left,
                // PaintWindow is skipped.
                if (c->GetVisible() && c->GetControlStyle().Contains(csOpaque)) {
                    clip =
                        ExcludeClipRect(dc, c->GetLeft(), c->GetTop(), c->GetLeft() + c->GetWidth(),
                                        c->GetTop() + c->GetHeight());
                    if (clip == NULLREGION)
                        break;
                }
            }
            if (clip != NULLREGION)
                PaintWindow(dc);
            // Gives the cut-out areas back; otherwise the children could not paint in them.
            RestoreDC(dc, saved);
        }
        PaintControls(dc, nullptr);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TWinControl::PaintWindow(HDC DC)
{
    // Carries the DC in WParam, so the window procedure draws into it instead of starting a paint
    // cycle of its own.
    TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
    DefaultHandler(message);
}

// Paints the graphic children from bottom to top, starting at First when it is given; a First that
// is not in the list means all of them. The frames of framed windowed children follow on the same
// surface.
void TWinControl::PaintControls(HDC DC, TControl* First)
{
    std::size_t i = 0;
    if (First) {
        const auto it = std::find(FControls.begin(), FControls.end(), First);
        i = it == FControls.end() ? 0 : static_cast<std::size_t>(it - FControls.begin());
    }
    for (; i < FControls.size(); ++i) {
        TControl* c = FControls[i];
        const TRect r = Bounds(c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight());
        if (!c->GetVisible() || !RectVisible(DC, &r))
            continue;
        // The mark is lent to the child for this one paint and taken off again on both exits.
        if (FControlState.Contains(csPaintCopy))
            c->FControlState.Include(csPaintCopy);
        const int saved = SaveDC(DC);
        POINT origin;
        GetWindowOrgEx(DC, &origin);
        // Shifts the origin so that the child draws from its own (0, 0): with origin 0 and Left 30
        // the new origin is -30, which puts the child's x 0 at 30. The clip then keeps it inside
        // its bounds, and RestoreDC undoes both.
        SetWindowOrgEx(DC, origin.X - c->GetLeft(), origin.Y - c->GetTop(), nullptr);
        IntersectClipRect(DC, 0, 0, c->GetWidth(), c->GetHeight());
        try {
            c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        } catch (...) {
            RestoreDC(DC, saved);
            c->FControlState.Exclude(csPaintCopy);
            throw;
        }
        RestoreDC(DC, saved);
        c->FControlState.Exclude(csPaintCopy);
    }
    for (TWinControl* w : FWinControls) {
        if (!w->FCtl3D || !w->FControlStyle.Contains(csFramed) || !w->GetVisible())
            continue;
        HBRUSH shadow = CreateSolidBrush(ColorToRGB(clBtnShadow));
        // The two rectangles are offset by one pixel, shadow first. For Left 10 and Width 100 the
        // shadow's left line is at 9 and the light's right line at 110, which looks sunken; the
        // other lines fall under the child window itself.
        TRect r = Rect(w->FLeft - 1, w->FTop - 1, w->FLeft + w->FWidth, w->FTop + w->FHeight);
        FrameRect(DC, &r, shadow);
        DeleteObject(shadow);
        HBRUSH light = CreateSolidBrush(ColorToRGB(clBtnHighlight));
        r = Rect(w->FLeft, w->FTop, w->FLeft + w->FWidth + 1, w->FTop + w->FHeight + 1);
        FrameRect(DC, &r, light);
        DeleteObject(light);
    }
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    const TRect client = GetClientRect();
    FillRect(Message.DC, &client, FBrush->GetHandle());
    // A non-zero result says the background is done, so the caller does not erase it again.
    Message.Result = 1;
}

namespace {

// The space one bevel edge takes: Width for each cut that is not bvNone, so two cuts of width 2
// take 4. Shared by WMNCCalcSize and DrawBorder, which must agree on it or the bevel would miss
// its place.
int BevelEdgeSize(TBevelCut Inner, TBevelCut Outer, int Width)
{
    int size = 0;
    if (Inner != bvNone)
        size += Width;
    if (Outer != bvNone)
        size += Width;
    return size;
}

} // namespace

void TWinControl::WMNCCalcSize(TWMNCCalcSize& Message)
{
    // Takes off the standard frame first; the border ring and the bevel are then cut from what
    // remains. A 100 pixel wide rest with border width 3 and two cuts of width 1 on all edges
    // shrinks by 5 on each side to 90.
    DefaultHandler(Message);
    NCCALCSIZE_PARAMS* params = Message.CalcSize_Params;
    if (!params)
        return;
    TRect& r = params->rgrc[0];
    InflateRect(&r, -FBorderWidth, -FBorderWidth);
    if (FBevelKind != bkNone) {
        const int edge = BevelEdgeSize(FBevelInner, FBevelOuter, FBevelWidth);
        if (FBevelEdges.Contains(beLeft))
            r.Left += edge;
        if (FBevelEdges.Contains(beTop))
            r.Top += edge;
        if (FBevelEdges.Contains(beRight))
            r.Right -= edge;
        if (FBevelEdges.Contains(beBottom))
            r.Bottom -= edge;
    }
    // When the borders are larger than the window, the client area becomes empty instead of
    // inverted.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
}

void TWinControl::WMNCPaint(TWMNCPaint& Message)
{
    if ((FBevelKind != bkNone || FBorderWidth > 0) && FHandle)
        DrawBorder(nullptr);
    DefaultHandler(Message);
}

// The border width ring and the bevel, drawn in the window's frame
// outside the client area.
void TWinControl::DrawBorder(HDC /*WindowDC*/)
{
    TWindowHandle* h = StationWin::Live(FHandle);
    if (!h)
        return;
    HDC dc = GetWindowDC(FHandle);
    if (!dc)
        return;
    TRect client = h->ClientRect;
    // Keeps the client area out of everything drawn below.
    ExcludeClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
    // From here on client includes the border ring, and outer grows from it by the bevel, the
    // reverse of the steps in WMNCCalcSize.
    InflateRect(&client, FBorderWidth, FBorderWidth);
    TRect outer = client;
    if (FBevelKind != bkNone) {
        // These tables are indexed by the ordinal of the bevel enumerations, so the order of the
        // entries must match the order of the values.
        static const UINT InnerStyles[] = {0, BDR_SUNKENINNER, BDR_RAISEDINNER, 0};
        static const UINT OuterStyles[] = {0, BDR_SUNKENOUTER, BDR_RAISEDOUTER, 0};
        static const UINT KindStyles[] = {0, 0, BF_SOFT, BF_FLAT};
        const int edge = BevelEdgeSize(FBevelInner, FBevelOuter, FBevelWidth);
        UINT flags = BF_ADJUST | KindStyles[FBevelKind] | (FCtl3D ? 0 : BF_MONO);
        if (FBevelEdges.Contains(beLeft)) {
            outer.Left -= edge;
            flags |= BF_LEFT;
        }
        if (FBevelEdges.Contains(beTop)) {
            outer.Top -= edge;
            flags |= BF_TOP;
        }
        if (FBevelEdges.Contains(beRight)) {
            outer.Right += edge;
            flags |= BF_RIGHT;
        }
        if (FBevelEdges.Contains(beBottom)) {
            outer.Bottom += edge;
            flags |= BF_BOTTOM;
        }
        // The client rectangle does not include the scroll bars, so the bevel has to be moved out
        // around them.
        if (h->Style & WS_VSCROLL)
            outer.Right += GetSystemMetrics(SM_CXVSCROLL);
        if (h->Style & WS_HSCROLL)
            outer.Bottom += GetSystemMetrics(SM_CYHSCROLL);
        TRect bevel = outer;
        // BF_ADJUST makes DrawEdge shrink bevel to the area inside the drawn edges. Clipping to it
        // lets the fill below color the ring without painting over the bevel.
        DrawEdge(dc, &bevel, InnerStyles[FBevelInner] | OuterStyles[FBevelOuter], flags);
        IntersectClipRect(dc, bevel.Left, bevel.Top, bevel.Right, bevel.Bottom);
    } else {
        IntersectClipRect(dc, outer.Left, outer.Top, outer.Right, outer.Bottom);
    }
    FillRect(dc, &outer, FBrush->GetHandle());
    ReleaseDC(FHandle, dc);
}

// Draws a captured image of the window at (X, Y) of a foreign DC. Does nothing without a window or
// when the capture is empty.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y)
{
    if (!FHandle)
        return;
    const QImage image = CaptureWindowImage(FHandle);
    if (image.isNull())
        return;
    HBITMAP bitmap = CreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(memory, bitmap);
    BitBlt(DC, X, Y, image.width(), image.height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// ---------------------------------------------------------------------------
// 7. Looks and other messages

void TWinControl::SetCtl3D(bool Value)
{
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    // Setting the value directly ends the inheritance from the parent.
    FParentCtl3D = false;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value)
{
    if (FParentCtl3D == Value)
        return;
    FParentCtl3D = Value;
    // Switching the inheritance on takes the parent's value at once; during reading this waits for
    // the end of ReadState.
    if (FParent && !GetComponentState().Contains(csReading))
        Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage& /*Message*/)
{
    // Each windowed child that follows its parent calls SetCtl3D in turn, so the change runs down
    // the tree and stops where a control has its own value or already the same one.
    NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage& /*Message*/)
{
    if (!FParentCtl3D || !FParent)
        return;
    SetCtl3D(FParent->GetCtl3D());
    // SetCtl3D clears this flag when it changes the value, although here the value was inherited,
    // so it is set again.
    FParentCtl3D = true;
}

void TWinControl::SetBorderWidth(TBorderWidth Value)
{
    if (FBorderWidth == Value)
        return;
    FBorderWidth = std::max(Value, 0);
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelKind(TBevelKind Value)
{
    if (FBevelKind == Value)
        return;
    FBevelKind = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelInner(TBevelCut Value)
{
    if (FBevelInner == Value)
        return;
    FBevelInner = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelEdges(const TBevelEdges& Value)
{
    if (FBevelEdges == Value)
        return;
    FBevelEdges = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelWidth(TBevelWidth Value)
{
    // A width below 1 is ignored, and the old one stays.
    if (FBevelWidth == Value || Value < 1)
        return;
    FBevelWidth = Value;
    Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::CMBorderChanged(TMessage& /*Message*/)
{
    // The client area must have its new size before the children are aligned in it.
    FrameChanged();
    Realign();
}

void TWinControl::CMColorChanged(TMessage& Message)
{
    TControl::CMColorChanged(Message);
    // Updated before the children are told, so that one painting from this brush finds the new
    // color.
    FBrush->SetColor(FColor);
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    TControl::CMFontChanged(Message);
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMSysColorChange(TMessage& Message)
{
    Broadcast(Message);
}

void TWinControl::WMSetCursor(TWMSetCursor& Message)
{
    // HitTest holds a signed 16-bit code, and the cast restores negative ones.
    if (Message.CursorWnd == FHandle && static_cast<SmallInt>(Message.HitTest) == HTCLIENT) {
        TCursor cursor = GetScreenCursor();
        // A cursor set for the whole screen wins. Otherwise this control's own cursor applies,
        // unless a child under the mouse replaces it; if that leaves crDefault, the window
        // procedure decides.
        if (cursor == crDefault) {
            cursor = GetCursor();
            POINT p;
            GetCursorPos(&p);
            if (TControl* child = ControlAtPos(ScreenToClient(p), false))
                cursor = child->GetCursor();
        }
        if (cursor != crDefault) {
            ::SetCursor(GetCursorTableEntry(cursor));
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMCommand(TWMCommand& Message)
{
    // A child window's notification goes back to its own control.
    if (TWinControl* child = FindControl(Message.Ctl)) {
        // CN_BASE moves the message into the range for notifications sent back, so the child can
        // tell its own notification from one sent by its children. Both parameters go along
        // unchanged.
        Message.Result =
            child->Perform(CN_BASE + Message.Msg, Message.Message_.WParam, Message.Message_.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMHScroll(TWMHScroll& Message)
{
    // A scroll bar that is a control gets the message itself; the window's own scroll bars have no
    // control and go to the default handling.
    if (TWinControl* bar = FindControl(Message.ScrollBar)) {
        Message.Result = bar->Perform(CN_HSCROLL, Message.Message_.WParam, Message.Message_.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMVScroll(TWMVScroll& Message)
{
    if (TWinControl* bar = FindControl(Message.ScrollBar)) {
        Message.Result = bar->Perform(CN_VSCROLL, Message.Message_.WParam, Message.Message_.LParam);
        return;
    }
    DefaultHandler(Message);
}

void TWinControl::WMNCHitTest(TWMNCHitTest& Message)
{
    DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TWMContextMenu& Message)
{
    if (Message.Result != 0)
        return;
    const TPoint pt{Message.XPos, Message.YPos};
    // The position (-1, -1) means the menu was asked for from the keyboard, so there is no point
    // at which to look for a child.
    if (!(pt.X == -1 && pt.Y == -1)) {
        if (TControl* child = ControlAtPos(ScreenToClient(pt), false))
            Message.Result = child->Perform(WM_CONTEXTMENU, 0, Message.Message_.LParam);
    }
    // Neither an earlier handler nor the child took it, so this control tries its own menu.
    if (Message.Result == 0)
        TControl::WMContextMenu(Message);
}

void TWinControl::CMMouseWheel(TCMMouseWheel& Message)
{
    TControl::CMMouseWheel(Message);
}

// Hands a mouse message to the graphic child it is meant for, since such a child has no window to
// receive it. Returns false when the message is for this control itself.
bool TWinControl::IsControlMouseMsg(TWMMouse& Message)
{
    TControl* control = nullptr;
    // While this window holds the capture, the capturing child gets the message even when the
    // mouse is outside it, and no other child is looked for.
    if (FHandle && GetCapture() == FHandle) {
        TControl* captured = GetCaptureControl();
        if (captured && captured != this && captured->GetParent() == this)
            control = captured;
    } else {
        control = ControlAtPos({Message.XPos, Message.YPos}, false);
    }
    if (!control)
        return false;
    // Converted to the child's coordinates, which may be negative during a capture: x 5 for a
    // child at Left 20 becomes -15.
    const TPoint p{Message.XPos - control->GetLeft(), Message.YPos - control->GetTop()};
    Message.Result = control->Perform(Message.Msg, Message.Message_.WParam, PointToLParam(p));
    return true;
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    // Without a window there is no window procedure to ask, so the base class handles the message.
    if (FHandle) {
        Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TControl::DefaultHandler(Message);
}

void TWinControl::DefWndProc(TMessage& Message)
{
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}
