// TControl: messages, parent and bounds, state properties, painting
// requests, mouse messages, the context menu, capture; the published
// properties.
//
// Index
//   1. Handler table, construction, publishing
//   2. Messages: Perform, Dispatch, WndProc, DefaultHandler
//   3. Parent, bounds, coordinates
//   4. State: visible, enabled, text, font, colour, hints, cursor, reading order
//   5. Painting requests
//   6. Mouse messages, clicks, action link, wheel, context menu
//   7. Capture and lookups by point

#include "platform/controls/Control.h"

#include "platform/controls/ActnList.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/DragObjects.h"
#include "platform/controls/FormsConsts.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WinInternal_p.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------
// 1. Handler table, construction, publishing

STATION_MESSAGE_MAP_BEGIN(TControl)
STATION_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown)
STATION_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk)
STATION_MESSAGE(WM_LBUTTONUP, WMLButtonUp)
STATION_MESSAGE(WM_RBUTTONDOWN, WMRButtonDown)
STATION_MESSAGE(WM_RBUTTONDBLCLK, WMRButtonDblClk)
STATION_MESSAGE(WM_RBUTTONUP, WMRButtonUp)
STATION_MESSAGE(WM_MBUTTONDOWN, WMMButtonDown)
STATION_MESSAGE(WM_MBUTTONDBLCLK, WMMButtonDblClk)
STATION_MESSAGE(WM_MBUTTONUP, WMMButtonUp)
STATION_MESSAGE(WM_MOUSEMOVE, WMMouseMove)
STATION_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
STATION_MESSAGE(WM_CANCELMODE, WMCancelMode)
STATION_MESSAGE(WM_CONTEXTMENU, WMContextMenu)
STATION_MESSAGE(WM_WINDOWPOSCHANGED, WMWindowPosChanged)
STATION_MESSAGE(CM_VISIBLECHANGED, CMVisibleChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_COLORCHANGED, CMColorChanged)
STATION_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged)
STATION_MESSAGE(CM_PARENTCOLORCHANGED, CMParentColorChanged)
STATION_MESSAGE(CM_PARENTSHOWHINTCHANGED, CMParentShowHintChanged)
STATION_MESSAGE(CM_PARENTBIDIMODECHANGED, CMParentBiDiModeChanged)
STATION_MESSAGE(CM_HITTEST, CMHitTest)
STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_DRAG, CMDrag)
STATION_MESSAGE_MAP_END

namespace {

TControl* GCaptureControl = nullptr; // a graphic control holding its parent's capture

// The local static is built on first use, so a handler can be set at any point of program start.
// It is empty until then, which WMContextMenu tests for.
std::function<bool(TComponent*, TControl*, TPoint)>& PopupMenuHandler()
{
    static std::function<bool(TComponent*, TControl*, TPoint)> handler;
    return handler;
}

// The static makes the type and its name conversions register once, however many properties share
// it.
PTypeInfo CursorTypeInfo()
{
    static const PTypeInfo info = [] {
        PTypeInfo type = NamedIntegerTypeInfo("TCursor");
        RegisterIntegerConsts(type, IdentToCursor, CursorToIdent);
        return type;
    }();
    return info;
}

} // namespace

// The handler receives the menu component, the control and a screen point, and returns true when
// it has dealt with the request. An empty function turns popup menus off.
void SetPopupMenuHandler(std::function<bool(TComponent*, TControl*, TPoint)> Handler)
{
    PopupMenuHandler() = std::move(Handler);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    StationWin::InstallCanvasHooks();
    // Messages run through this delegate and not straight into WndProc, which is what lets
    // SetWindowProc put another procedure in front, as TUpDown does with its buddy.
    FWindowProc = TWndMethod(this, &TControl::WndProc);
    FFont = std::make_unique<TFont>();
    // Connected after the font exists, so creating it does not run FontChanged, which would clear
    // FParentFont.
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl()
{
    StationWin::ControlDestroyed(this);
    // The capture is given up while FParent is still set; otherwise GCaptureControl would keep
    // pointing at a destroyed control.
    if (GCaptureControl == this)
        SetCaptureControl(nullptr);
    if (FParent)
        FParent->RemoveControl(this);
    // The menu and the action would otherwise notify a control that no longer exists.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    if (TBasicAction* action = GetAction())
        action->RemoveFreeNotification(this);
    // Dropped last, because GetAction above reads the action through the link.
    FActionLink.reset();
}

void TControl::Publish(TPublisher<TControl>& p)
{
    STATION_PROPERTY(p, Left);
    STATION_PROPERTY(p, Top);
    STATION_PROPERTY(p, Width);
    STATION_PROPERTY(p, Height);
    p.Property("Action", &TControl::GetAction, &TControl::SetAction);
    p.Property("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alNone);
    // Anchors are stored only where they differ from the set that SetAlign gives for the current
    // Align.
    p.Property("Anchors", &TControl::GetAnchors, &TControl::SetAnchors)
        .Stored([](const TControl& c) { return c.GetAnchors() != AnchorAlign[c.GetAlign()]; });
    // An inherited value is not stored, here and for Color, Font and ShowHint: the matching Parent
    // flag is enough, and ReadState fetches the value from the parent.
    p.Property("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode)
        .Stored([](const TControl& c) { return !c.GetParentBiDiMode(); });
    p.Property("Caption", &TControl::GetCaption, &TControl::SetCaption)
        .Stored([](const TControl& c) { return !c.GetCaption().empty(); });
    p.Property("Text", &TControl::GetText, &TControl::SetText).Stored(false);
    p.Property("Color", &TControl::GetColor, &TControl::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored([](const TControl& c) { return !c.GetParentColor(); });
    p.Property("Cursor", &TControl::GetCursor, &TControl::SetCursor)
        .Type(CursorTypeInfo())
        .Default(crDefault);
    p.Property("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor)
        .Type(CursorTypeInfo())
        .Default(crDrag);
    p.Property("DragKind", &TControl::GetDragKind, &TControl::SetDragKind).Default(dkDrag);
    p.Property("DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(dmManual);
    p.Property("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
    p.Property("Font", &TControl::GetFont, &TControl::SetFont).Stored([](const TControl& c) {
        return !c.GetParentFont();
    });
    p.Property("Hint", &TControl::GetHint, &TControl::SetHint).Default(String());
    p.Property("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode)
        .Default(true);
    p.Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(true);
    p.Property("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true);
    p.Property("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint)
        .Default(true);
    p.Property("PopupMenu", &TControl::GetPopupMenuComponent, &TControl::SetPopupMenu);
    p.Property("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint)
        .Stored([](const TControl& c) { return !c.GetParentShowHint(); });
    p.Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
    STATION_EVENT(p, OnClick);
    STATION_EVENT(p, OnDblClick);
    STATION_EVENT(p, OnMouseDown);
    STATION_EVENT(p, OnMouseMove);
    STATION_EVENT(p, OnMouseUp);
    STATION_EVENT(p, OnMouseWheel);
    STATION_EVENT(p, OnMouseWheelDown);
    STATION_EVENT(p, OnMouseWheelUp);
    STATION_EVENT(p, OnResize);
    STATION_EVENT(p, OnContextPopup);
    STATION_EVENT(p, OnDragOver);
    STATION_EVENT(p, OnDragDrop);
    STATION_EVENT(p, OnStartDrag);
    STATION_EVENT(p, OnEndDrag);
    STATION_EVENT(p, OnCanResize);
}

// ---------------------------------------------------------------------------
// 2. Messages

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    // The message is run at once and not queued. Result starts at 0, so a message nobody answers
    // returns 0.
    TMessage message{Msg, WParam, LParam, 0};
    if (FWindowProc)
        FWindowProc(message);
    else
        WndProc(message);
    return message.Result;
}

// The counterpart of Perform for a message the caller already holds: the answer stays in its
// Result.
void TControl::RunWindowProc(TMessage& Message)
{
    if (FWindowProc)
        FWindowProc(Message);
    else
        WndProc(Message);
}

// A message without an entry in the handler table falls to DefaultHandler, so handlers that call
// DefaultHandler themselves get the same treatment as unhandled messages.
void TControl::Dispatch(TMessage& Message)
{
    if (const TMessageEntry* entry = MessageTable().Find(Message.Msg))
        entry->Call(this, Message);
    else
        DefaultHandler(Message);
}

// Starts from the table given and not from the object's own, so a handler can pass a message on
// without being called again. A null table means there is no further handler.
void TControl::DispatchInherited(const TMessageTable* Table, TMessage& Message)
{
    if (const TMessageEntry* entry = Table ? Table->Find(Message.Msg) : nullptr)
        entry->Call(this, Message);
    else
        DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage& Message)
{
    // The text of a control without a window.
    switch (Message.Msg) {
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        // WParam is the buffer size with room for the terminator, so a size of 0 cannot even hold
        // an empty string.
        if (!buffer || Message.WParam == 0) {
            Message.Result = 0;
            return;
        }
        std::size_t n = std::min<std::size_t>(FText.size(), Message.WParam - 1);
        // Steps back while the first byte left out is a UTF-8 continuation byte, so no character
        // is cut in half. For the bytes 61 C3 A9 and a buffer of 3, n starts at 2, finds A9 there
        // and drops to 1, leaving only 61. Text that fits whole skips the loop.
        while (n > 0 && n < FText.size() && (static_cast<Byte>(FText[n]) & 0xC0) == 0x80)
            --n;
        std::copy_n(FText.data(), n, buffer);
        buffer[n] = '\0';
        Message.Result = static_cast<LRESULT>(n);
        return;
    }
    case WM_GETTEXTLENGTH:
        // The length is in bytes and leaves out the terminator; GetTextValue adds room for it.
        Message.Result = static_cast<LRESULT>(FText.size());
        return;
    case WM_SETTEXT:
        // The text is copied, so the caller's buffer need not outlive the call. A null pointer
        // means empty text.
        FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
        Message.Result = 1;
        return;
    default:
        break;
    }
}

void TControl::WndProc(TMessage& Message)
{
    // Drag handling comes first and may use the message up; then neither the button state below
    // nor any handler sees it.
    if (StationWin::DragMessage(this, Message))
        return;
    const Cardinal msg = Message.Msg;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // A control that does not want double clicks gets a second press instead. The distance
        // between the two messages is 2 for the left, right and middle button alike, so one
        // subtraction serves all three.
        if (!FControlStyle.Contains(csDoubleClicks) &&
            (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        // Switches on the message as possibly changed above, not on the saved msg.
        switch (Message.Msg) {
        case WM_MOUSEMOVE:
            HintMouseMessage(this, Message);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Automatic dragging swallows the press: csLButtonDown stays clear and no mouse down
            // handler runs.
            if (FDragMode == dmAutomatic && !Dragging()) {
                BeginDrag(true);
                return;
            }
            // WMCancelMode looks at this flag to decide whether a held button still needs its
            // release.
            FControlState.Include(csLButtonDown);
            break;
        case WM_LBUTTONUP:
            FControlState.Exclude(csLButtonDown);
            break;
        default:
            break;
        }
    }
    Dispatch(Message);
}

// ---------------------------------------------------------------------------
// 3. Parent, bounds, coordinates

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // Leaves the old parent first, so the control is not in the child lists of two parents at
    // once.
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        // Runs after the insertion, because the anchor distances have to be measured against the
        // new parent.
        UpdateBoundsRect(GetBoundsRect());
    }
}

TComponent* TControl::GetParentComponent() const
{
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
    // Anything that is not a TWinControl, null included, leaves the parent as it is.
    if (auto* parent = dynamic_cast<TWinControl*>(Value))
        SetParent(parent);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // CanResize takes the size by reference: it may change the numbers as well as refuse them, and
    // the fields below get the changed ones.
    if (!CanResize(AWidth, AHeight))
        return;
    // Marks the old area before the fields change. It is passed as not opaque because the parent
    // has to show through where the control was.
    InvalidateControl(FVisible, false);
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateBoundsRect(GetBoundsRect());
    Invalidate();
    // Sent directly, so handlers see the new bounds before the parent realigns; that realignment
    // may move the control again.
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    RequestAlign();
    // OnResize is held back while properties are still being read.
    if (!GetComponentState().Contains(csLoading))
        Resize();
}

void TControl::SetBoundsRect(const TRect& Rect)
{
    SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

TRect TControl::GetClientRect()
{
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(Integer Value)
{
    // Keeps whatever lies between outer and client width: at 200 outside and 196 inside, asking
    // for 100 sets 104.
    SetBounds(FLeft, FTop, FWidth - GetClientWidth() + Value, FHeight);
}

void TControl::SetClientHeight(Integer Value)
{
    SetBounds(FLeft, FTop, FWidth, FHeight - GetClientHeight() + Value);
}

TPoint TControl::GetClientOrigin()
{
    if (!FParent)
        throw EInvalidOperation(Format(SParentRequired, {GetName()}));
    // Each level adds its own Left and Top to the origin of its parent, which gives screen
    // coordinates at the end of the chain.
    const TPoint origin = FParent->GetClientOrigin();
    return {origin.X + FLeft, origin.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point)
{
    const TPoint origin = GetClientOrigin();
    return {Point.X + origin.X, Point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(const TPoint& Point)
{
    const TPoint origin = GetClientOrigin();
    return {Point.X - origin.X, Point.Y - origin.Y};
}

TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent)
{
    // Null stands for the immediate parent.
    if (!AParent)
        AParent = FParent;
    TPoint result = Point;
    for (TControl* c = this; c && c != AParent; c = c->FParent) {
        // Reaching the top without meeting AParent means it is not an ancestor, so there is no
        // offset to give.
        if (!c->FParent)
            throw EInvalidOperation(Format(SParentRequired, {GetName()}));
        result.X += c->FLeft;
        result.Y += c->FTop;
    }
    return result;
}

TPoint TControl::ParentToClient(const TPoint& Point, TWinControl* AParent)
{
    // The control's own origin, seen from the parent, is the offset to take off.
    const TPoint offset = ClientToParent({0, 0}, AParent);
    return {Point.X - offset.X, Point.Y - offset.Y};
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    const TAlign old = FAlign;
    FAlign = Value;
    // A new alignment replaces anchors that were set by hand.
    FAnchors = AnchorAlign[Value];
    if (!GetComponentState().Contains(csLoading)) {
        const bool wasHorizontal = old == alTop || old == alBottom;
        const bool isVertical = Value == alLeft || Value == alRight;
        // True when the control turns between a top or bottom bar and a left or right one: alTop
        // to alLeft compares true with true, alLeft to alTop false with false, while alTop to
        // alBottom differs. Swapping the sides keeps the thickness, so a 400 x 30 top bar becomes
        // 30 wide on the left.
        if (wasHorizontal == isVertical && old != alNone && old != alClient && Value != alNone &&
            Value != alClient)
            SetBounds(FLeft, FTop, FHeight, FWidth);
        else
            AdjustSize();
    }
    RequestAlign();
}

void TControl::SetAnchors(const TAnchors& Value)
{
    if (FAnchors == Value)
        return;
    FAnchors = Value;
    // Measures the edge distances again, so the new anchors hold from the present position and not
    // from an earlier one.
    UpdateBoundsRect(GetBoundsRect());
}

void TControl::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    if (Value)
        AdjustSize();
}

void TControl::AdjustSize()
{
    // Loaded calls this again, so a request made during loading is only put off.
    if (!FAutoSize || GetComponentState().Contains(csLoading))
        return;
    Integer w = FWidth;
    Integer h = FHeight;
    // CanAutoSize starts from the current size and may change it. The base version changes
    // nothing, and SetBounds then returns early.
    if (CanAutoSize(w, h))
        SetBounds(FLeft, FTop, w, h);
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight)
{
    bool result = true;
    // The handler may adjust the proposed size, refuse it by clearing result, or both.
    if (OnCanResize)
        OnCanResize(this, NewWidth, NewHeight, result);
    return result;
}

bool TControl::CanAutoSize(Integer& /*NewWidth*/, Integer& /*NewHeight*/)
{
    return true;
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->AlignControl(this);
}

// Keeps the distances to the parent's far edges for the anchors.
void TControl::UpdateBoundsRect(const TRect& R)
{
    // Writes the fields directly, with no message, repaint or realignment; SetBounds adds those.
    FLeft = R.Left;
    FTop = R.Top;
    FWidth = R.Width();
    FHeight = R.Height();
    if (!FParent) {
        // Minus one marks that no parent size is recorded.
        FAnchorParentSize = {-1, -1};
        return;
    }
    const TRect client = FParent->GetClientRect();
    FAnchorParentSize = {client.Width(), client.Height()};
    // In a parent 300 wide, a control at 200 with width 80 keeps 20 to the right edge.
    FAnchorRight = client.Width() - (FLeft + FWidth);
    FAnchorBottom = client.Height() - (FTop + FHeight);
}

void TControl::SetZOrder(bool TopMost)
{
    if (!FParent)
        return;
    auto& list = FParent->FControls;
    const auto it = std::find(list.begin(), list.end(), this);
    // A control that is not in this list keeps its place.
    if (it == list.end())
        return;
    list.erase(it);
    // The end of the list is the front, so the topmost control goes last.
    if (TopMost)
        list.push_back(this);
    else
        list.insert(list.begin(), this);
    InvalidateControl(FVisible, true);
}

// ---------------------------------------------------------------------------
// 4. State

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    // Called while FVisible still has its old value.
    VisibleChanging();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    RequestAlign();
}

void TControl::Show()
{
    // The parent gets the chance to bring this control into view before it is made visible.
    if (FParent)
        FParent->ShowControl(this);
    SetVisible(true);
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetTextValue(const String& Value)
{
    // Goes through the window procedure so that overriding handlers and replaced procedures see
    // the change. As a C string, the text ends at its first null character.
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TControl::SetText(const String& Value)
{
    // Equal text sends no CM_TEXTCHANGED. This also ends the circle when a handler sets the same
    // text again.
    if (GetText() == Value)
        return;
    SetTextValue(Value);
    Perform(CM_TEXTCHANGED, 0, 0);
}

String TControl::GetTextValue() const
{
    // Perform is not const, though both messages only ask for the text.
    auto* self = const_cast<TControl*>(this);
    const auto length = static_cast<std::size_t>(self->Perform(WM_GETTEXTLENGTH, 0, 0));
    // One byte more than the length, for the terminator WM_GETTEXT writes; the resize below takes
    // it off again.
    String buffer(length + 1, '\0');
    const auto copied = static_cast<std::size_t>(self->Perform(
        WM_GETTEXT, static_cast<WPARAM>(buffer.size()), reinterpret_cast<LPARAM>(buffer.data())));
    buffer.resize(std::min(copied, length));
    return buffer;
}

void TControl::SetName(const String& Value)
{
    // Worked out before the name changes, since it compares the old name with the text. A control
    // "Button1" captioned "Button1" follows a rename, while one captioned "Save" keeps its text.
    // Loading, of this control or of an owning control, leaves the caption to the stored
    // properties.
    const bool changeText = FControlStyle.Contains(csSetCaption) &&
                            !GetComponentState().Contains(csLoading) && GetName() == GetText() &&
                            (!GetOwner() || !dynamic_cast<TControl*>(GetOwner()) ||
                             !GetOwner()->GetComponentState().Contains(csLoading));
    TComponent::SetName(Value);
    if (changeText)
        SetText(Value);
}

void TControl::SetFont(TFont* Value)
{
    // The control keeps its own font object, and the change reaches FontChanged through OnChange.
    FFont->Assign(Value);
}

void TControl::FontChanged(TObject* /*Sender*/)
{
    // Any change to the font, whether by SetFont or on the font object itself, cuts the tie to the
    // parent. CMParentFontChanged ties it again after taking over the parent's font.
    FParentFont = false;
    FDesktopFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    // Switching the flag on fetches the parent's font at once; switching it off keeps the present
    // one. During reading the fetch waits for ReadState, and the colour, hint and reading order
    // flags below work alike.
    if (FParent && !GetComponentState().Contains(csReading))
        Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value)
{
    // Setting the colour it already has returns here and leaves ParentColor on.
    if (FColor == Value)
        return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    if (FParent && !GetComponentState().Contains(csReading))
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value)
        return;
    FParentShowHint = Value;
    if (FParent && !GetComponentState().Contains(csReading))
        Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TComponent* Value)
{
    if (FPopupMenu == Value)
        return;
    // The notification moves from the old menu to the new one, so that Notification clears
    // FPopupMenu when that menu is freed.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    // A freed action takes its link along, and the control keeps the caption and other values it
    // had copied.
    if (Operation == opRemove && FActionLink && AComponent == FActionLink->GetAction())
        SetAction(nullptr);
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    FParentBiDiMode = false;
    Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value)
{
    if (FParentBiDiMode == Value)
        return;
    FParentBiDiMode = Value;
    if (FParent && !GetComponentState().Contains(csReading))
        Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

bool TControl::UseRightToLeftScrollBar() const
{
    return FBiDiMode != bdLeftToRight && FBiDiMode != bdRightToLeftReadingOnly;
}

Integer TControl::DrawTextBiDiModeFlags(Integer Flags) const
{
    Integer result = Flags;
    // Mirrors the alignment: right becomes left, left becomes right, centred stays. Left has no
    // bit of its own (DT_LEFT is 0), so it shows as neither right nor centre.
    if (UseRightToLeftAlignment()) {
        if ((result & DT_RIGHT) == DT_RIGHT)
            result &= ~DT_RIGHT;
        else if (!(result & DT_CENTER))
            result |= DT_RIGHT;
    }
    return result | DrawTextBiDiModeFlagsReadingOnly();
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() const
{
    return UseRightToLeftReading() ? DT_RTLREADING : 0;
}

void TControl::ReadState(TReader* Reader)
{
    FControlState.Include(csReadingState);
    TComponent::ReadState(Reader);
    FControlState.Exclude(csReadingState);
    // The Parent flags have their final values only now, so inherited properties are fetched after
    // all have been read.
    if (FParent) {
        if (FParentColor)
            Perform(CM_PARENTCOLORCHANGED, 0, 0);
        if (FParentFont)
            Perform(CM_PARENTFONTCHANGED, 0, 0);
        if (FParentShowHint)
            Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        if (FParentBiDiMode)
            Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    }
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // Catches up on what loading put off: first the anchor distances, then the automatic size, and
    // the alignment last because it depends on both.
    UpdateBoundsRect(GetBoundsRect());
    AdjustSize();
    RequestAlign();
}

void TControl::CMVisibleChanged(TMessage& /*Message*/)
{
    // Passes true for visible because FVisible is already false when a control is hidden, and its
    // area still has to be repainted. It counts as opaque only when shown; a hidden one needs the
    // parent's background erased.
    InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}

void TControl::CMEnabledChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void TControl::CMFontChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void TControl::CMColorChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void TControl::CMParentFontChanged(TMessage& Message)
{
    if (!FParentFont)
        return;
    // A nonzero WParam means that LParam carries the font; otherwise it comes from the parent. The
    // colour message below works the same way.
    if (Message.WParam)
        SetFont(reinterpret_cast<TFont*>(Message.LParam));
    else if (FParent)
        SetFont(FParent->GetFont());
    // SetFont ends in FontChanged, which clears the flag, so it is set again here. The other three
    // handlers restore theirs for the same reason.
    FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& Message)
{
    if (!FParentColor)
        return;
    if (Message.WParam)
        SetColor(static_cast<TColor>(Message.LParam));
    else if (FParent)
        SetColor(FParent->GetColor());
    FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage& /*Message*/)
{
    if (!FParentShowHint || !FParent)
        return;
    SetShowHint(FParent->GetShowHint());
    FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage& /*Message*/)
{
    if (!FParentBiDiMode || !FParent)
        return;
    SetBiDiMode(FParent->GetBiDiMode());
    FParentBiDiMode = true;
}

void TControl::CMHitTest(TCMHitTest& Message)
{
    // The whole rectangle takes the mouse; a handler in a derived class can answer otherwise for a
    // control with holes.
    Message.Result = HTCLIENT;
}

void TControl::CMMouseEnter(TMessage& Message)
{
    // The first control fills in itself as LParam and parents above pass it on unchanged, so each
    // ancestor learns which control was entered.
    if (FParent)
        FParent->Perform(CM_MOUSEENTER, 0,
                         Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMMouseLeave(TMessage& Message)
{
    if (FParent)
        FParent->Perform(CM_MOUSELEAVE, 0,
                         Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
}

// ---------------------------------------------------------------------------
// 5. Painting requests

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
    // A control without a window paints on its parent's, so nothing can be marked until that
    // window exists.
    if (!IsVisible || !FParent || !FParent->HandleAllocated())
        return;
    const TRect r = GetBoundsRect();
    // The background is erased only if neither the control nor the parent covers its area itself,
    // which avoids needless flicker.
    const bool erase = !(IsOpaque || FParent->GetControlStyle().Contains(csOpaque));
    InvalidateRect(FParent->GetHandle(), &r, erase ? TRUE : FALSE);
}

void TControl::Invalidate()
{
    InvalidateControl(FVisible, FControlStyle.Contains(csOpaque));
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    if (!FVisible || !FParent || !FParent->HandleAllocated())
        return;
    Invalidate();
    Update();
}

HDC TControl::GetDeviceContext(HWND& WindowHandle)
{
    if (!FParent)
        throw EInvalidOperation(Format(SParentRequired, {GetName()}));
    HDC dc = FParent->GetDeviceContext(WindowHandle);
    if (!dc)
        return nullptr;
    // The origin moves before the clip is set, because the clip rectangle is given in the shifted
    // coordinates. Drawing at (0, 0) then starts at the control's corner and cannot leave its
    // area.
    SetViewportOrgEx(dc, FLeft, FTop, nullptr);
    IntersectClipRect(dc, 0, 0, FWidth, FHeight);
    return dc;
}

// ---------------------------------------------------------------------------
// 6. Mouse messages, clicks, wheel, context menu

void TControl::SendCancelMode(TControl* Sender)
{
    TControl* top = this;
    while (top->FParent)
        top = top->FParent;
    auto* topLevel = dynamic_cast<TWinControl*>(top);
    // The topmost control is not a window when the chain has no windowed parent; then there is no
    // focus to ask about.
    if (!topLevel)
        return;
    // Tells the focused control that the mouse is busy elsewhere. Sender lets it recognise a press
    // that concerns itself.
    if (TWinControl* focused = topLevel->GetFocusedControl())
        focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

bool TControl::IsControlMouseMsg(TWMMouse& /*Message*/)
{
    return false;
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift)
{
    if (FControlStyle.Contains(csNoStdEvents))
        return;
    // The keys held come from the message; Shift adds what the message cannot say, such as
    // ssDouble.
    MouseDown(Button, KeysToShiftState(static_cast<Word>(Message.Keys)) + Shift, Message.XPos,
              Message.YPos);
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button)
{
    if (FControlStyle.Contains(csNoStdEvents))
        return;
    MouseUp(Button, KeysToShiftState(static_cast<Word>(Message.Keys)), Message.XPos, Message.YPos);
}

void TControl::WMLButtonDown(TWMLButtonDown& Message)
{
    SendCancelMode(this);
    DefaultHandler(Message);
    // Captured before the event runs, so the release arrives here even if it happens outside the
    // control.
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(true);
    // Only notes that a click has begun; WMLButtonUp completes it.
    if (FControlStyle.Contains(csClickEvents))
        FControlState.Include(csClicked);
    DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TWMLButtonDblClk& Message)
{
    SendCancelMode(this);
    DefaultHandler(Message);
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(true);
    // csClicked is not set here, so the release that follows a double click does not run Click as
    // well.
    if (FControlStyle.Contains(csClickEvents))
        DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TWMLButtonUp& Message)
{
    DefaultHandler(Message);
    // The capture is let go before Click, whose handler may open another window.
    if (FControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
        // Cleared before Click runs, so a message handled inside it cannot click a second time.
        FControlState.Exclude(csClicked);
        const TRect client = GetClientRect();
        // Releasing outside cancels the click. PtInRect leaves out the right and bottom edge, so
        // in a control 80 wide x counts from 0 to 79.
        if (PtInRect(&client, {Message.XPos, Message.YPos}))
            Click();
    }
    // OnMouseUp therefore comes after OnClick.
    DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TWMRButtonDown& Message)
{
    // The right button, like the middle one, takes no capture and makes no click; it only raises
    // the mouse events.
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, {});
}

void TControl::WMRButtonDblClk(TWMRButtonDblClk& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMRButtonUp(TWMRButtonUp& Message)
{
    DefaultHandler(Message);
    DoMouseUp(Message, mbRight);
}

void TControl::WMMButtonDown(TWMMButtonDown& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonDblClk(TWMMButtonDblClk& Message)
{
    DefaultHandler(Message);
    DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMButtonUp(TWMMButtonUp& Message)
{
    DefaultHandler(Message);
    DoMouseUp(Message, mbMiddle);
}

void TControl::WMMouseMove(TWMMouseMove& Message)
{
    DefaultHandler(Message);
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(static_cast<Word>(Message.Keys)), Message.XPos, Message.YPos);
}

void TControl::WMMouseWheel(TWMMouseWheel& Message)
{
    // CM_MOUSEWHEEL carries the shift state; unhandled, the window's
    // default passes WM_MOUSEWHEEL on to the parent.
    const TShiftState shift = KeysToShiftState(static_cast<Word>(Message.Keys));
    // The shift state goes into the low word and the delta into the high word, whose bits keep the
    // sign: -120 travels as 0xFF88.
    const LRESULT handled =
        Perform(CM_MOUSEWHEEL,
                MAKEWPARAM(ShiftStateToWord(shift),
                           static_cast<Word>(static_cast<SmallInt>(Message.WheelDelta))),
                Message.Message_.LParam);
    if (handled)
        Message.Result = 1;
    else
        DefaultHandler(Message);
}

void TControl::CMMouseWheel(TCMMouseWheel& Message)
{
    const TPoint pos{Message.XPos, Message.YPos};
    if (DoMouseWheel(WordToShiftState(Message.ShiftState), Message.WheelDelta, pos))
        Message.Result = 1;
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    // The direction handlers run only if OnMouseWheel left the turn unhandled, and a delta of 0
    // calls neither.
    if (!handled) {
        if (WheelDelta < 0)
            handled = DoMouseWheelDown(Shift, MousePos);
        else if (WheelDelta > 0)
            handled = DoMouseWheelUp(Shift, MousePos);
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::WMCancelMode(TWMCancelMode& Message)
{
    DefaultHandler(Message);
    if (GetMouseCapture()) {
        SetMouseCapture(false);
        // Makes up the missing release. Both words 0xFFFF stand for (-1, -1), outside the client
        // area, so WMLButtonUp clears the pending click without running it and still raises
        // OnMouseUp.
        if (FControlState.Contains(csLButtonDown))
            Perform(WM_LBUTTONUP, 0, MAKELPARAM(0xFFFF, 0xFFFF));
    } else {
        FControlState.Exclude(csLButtonDown);
    }
}

void TControl::WMContextMenu(TWMContextMenu& Message)
{
    // A nonzero result means that someone has already answered.
    if (Message.Result != 0)
        return;
    TPoint pt{Message.XPos, Message.YPos};
    // Windows sends (-1, -1) when the menu is asked for by key. OnContextPopup gets that pair
    // unchanged, whereas a mouse position is turned into client coordinates first.
    const bool fromKeyboard = pt.X == -1 && pt.Y == -1;
    TPoint local = pt;
    if (!fromKeyboard) {
        local = ScreenToClient(pt);
        const TRect client = GetClientRect();
        if (!PtInRect(&client, local)) {
            DefaultHandler(Message);
            return;
        }
    }
    bool handled = false;
    DoContextPopup(local, handled);
    Message.Result = handled ? 1 : 0;
    if (handled)
        return;
    if (FPopupMenu && PopupMenuHandler()) {
        SendCancelMode(nullptr);
        // There is no mouse position to use, so the menu opens at the control's top left corner.
        if (fromKeyboard)
            pt = ClientToScreen({0, 0});
        if (PopupMenuHandler()(FPopupMenu, this, pt))
            Message.Result = 1;
    }
    if (Message.Result == 0)
        DefaultHandler(Message);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled)
{
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

void TControl::WMWindowPosChanged(TWMWindowPosChanged& Message)
{
    DefaultHandler(Message);
}

void TControl::Click()
{
    TBasicAction* action = GetAction();
    // An OnClick that differs from the action's OnExecute wins over the action. Where ActionChange
    // has copied OnExecute into OnClick the two are equal, and the link runs the action, so the
    // handler runs once and not twice. At design time the link is passed over.
    if (OnClick && action && OnClick != action->GetOnExecute())
        OnClick(this);
    else if (!GetComponentState().Contains(csDesigning) && FActionLink && action)
        FActionLink->Execute(this);
    else if (OnClick)
        OnClick(this);
}

// ---- Action link ----------------------------------------------------------------------

TBasicAction* TControl::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TControl::SetAction(TBasicAction* Value)
{
    if (!Value) {
        FActionLink.reset();
        FControlStyle.Exclude(csActionClient);
        return;
    }
    FControlStyle.Include(csActionClient);
    if (!FActionLink)
        FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
    FActionLink->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
    // An action that is still loading only fills in values the control has not set itself.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
    Value->FreeNotification(this);
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink()
{
    return std::make_unique<TControlActionLink>(this);
}

void TControl::DoActionChange(TObject* Sender)
{
    // Later changes of the action come through here and overwrite the control's values, checked or
    // not.
    if (Sender && Sender == GetAction())
        ActionChange(Sender, false);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    // Only a TCustomAction has these properties to copy; any other action leaves the control as it
    // is.
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    // With CheckDefaults, a value counts as unset when the caption is empty or equals the name,
    // the hint is empty, or Enabled and Visible are still true. A control already captioned "Save"
    // thus keeps its caption.
    if (!CheckDefaults || GetCaption().empty() || GetCaption() == GetName())
        SetCaption(action->GetCaption());
    if (!CheckDefaults || GetEnabled())
        SetEnabled(action->GetEnabled());
    if (!CheckDefaults || GetHint().empty())
        SetHint(action->GetHint());
    if (!CheckDefaults || GetVisible())
        SetVisible(action->GetVisible());
    if (!CheckDefaults || !OnClick)
        OnClick = action->GetOnExecute();
}

void TControl::InitiateAction()
{
    if (FActionLink)
        FActionLink->Update();
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// 7. Capture and lookups by point

bool TControl::GetMouseCapture() const
{
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value)
{
    // Because of this check, releasing does nothing when another control holds the capture.
    if (GetMouseCapture() == Value)
        return;
    SetCaptureControl(Value ? this : nullptr);
}

TControl* GetCaptureControl()
{
    TWinControl* window = FindControl(GetCapture());
    // The graphic control counts only as long as its parent's window really holds the capture.
    // Once the system has moved it elsewhere, the stored pointer is passed over and the window's
    // own control is the answer.
    if (window && GCaptureControl && GCaptureControl->GetParent() == window)
        return GCaptureControl;
    return window;
}

void SetCaptureControl(TControl* Control)
{
    // Whatever was captured is released first, so the early returns below leave no capture behind.
    ReleaseCapture();
    GCaptureControl = nullptr;
    if (!Control)
        return;
    auto* window = dynamic_cast<TWinControl*>(Control);
    if (!window) {
        // A graphic control without a parent has no window to capture with.
        if (!Control->GetParent())
            return;
        GCaptureControl = Control;
        window = Control->GetParent();
    }
    SetCapture(window->GetHandle());
}

TWinControl* FindControl(HWND Handle)
{
    TWindowHandle* h = StationWin::Live(Handle);
    // A handle that is null or belongs to no living window gives null.
    return h ? h->Control : nullptr;
}

TWinControl* FindVCLWindow(const TPoint& Pos)
{
    for (HWND window = WindowFromPoint(Pos); window; window = GetParent(window)) {
        if (TWinControl* control = FindControl(window))
            return control;
        // Stops at a window that is not a child, since GetParent of a top-level window returns its
        // owner, which does not lie under the point.
        if (!window->Child)
            break;
    }
    return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    TWinControl* window = FindVCLWindow(Pos);
    if (!window)
        return nullptr;
    // A child at the point is preferred; where there is none, the window's own control is the
    // target.
    if (TControl* control = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled))
        return control;
    return window;
}

TShiftState GetShiftState()
{
    TShiftState result;
    // GetKeyState sets the high bit for a key that is down, which makes the result negative. It
    // tells the state as of the last message taken from the queue, so it fits the message being
    // handled.
    if (GetKeyState(VK_SHIFT) < 0)
        result.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        result.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        result.Include(ssAlt);
    if (GetKeyState(VK_LBUTTON) < 0)
        result.Include(ssLeft);
    if (GetKeyState(VK_RBUTTON) < 0)
        result.Include(ssRight);
    if (GetKeyState(VK_MBUTTON) < 0)
        result.Include(ssMiddle);
    return result;
}
