// TWinControl: the window procedure, focus (the top-level control's
// bookkeeping with CM_EXIT / CM_ENTER and the refusal of a change), tab
// order, and the keyboard: reflected key messages, dialog keys, key events.
//
// A key reaches a control in this order (see MessageLoop.h for the loop):
//   CN_KEYDOWN  - CM_CHILDKEY to the control and its parents; a Tab, arrow,
//                 Enter or Esc the control does not want (WM_GETDLGCODE,
//                 CM_WANTSPECIALKEY) goes to the top-level control as
//                 CM_DIALOGKEY; a non-zero result there eats the key;
//   WM_KEYDOWN  - the top-level control's key preview, then KeyDown /
//                 OnKeyDown; a zeroed key stops there;
//   CN_CHAR / WM_CHAR - the same for the character (CM_DIALOGCHAR, KeyPress).

#include "platform/controls/WinControl.h"

#include "platform/controls/Forms.h"
#include "platform/controls/FormsConsts.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinInternal_p.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// The window procedure

void TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        // The window focus has already moved when this message arrives, so the top-level control
        // brings its own record in line here, sending CM_EXIT and CM_ENTER. When it answers false
        // the message is dropped before TControl::WndProc sees it.
        TWinControl* top = GetTopLevelControl();
        if (top && !top->SetFocusedControl(this))
            return;
        break;
    }
    case WM_KILLFOCUS:
        // SetFocusedControl holds csFocusing on the control it is moving the focus to. If a
        // handler it calls takes the window focus from that control again, the loss is swallowed
        // here.
        if (FControlState.Contains(csFocusing))
            return;
        break;
    case WM_NCHITTEST: {
        // The inherited answer is needed first, because just HTTRANSPARENT is changed. A container
        // that is transparent to the mouse must still claim the points where ControlAtPos finds a
        // child, or those children would get no mouse messages.
        TControl::WndProc(Message);
        if (Message.Result == HTTRANSPARENT) {
            const TPoint screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            if (ControlAtPos(ScreenToClient(screen), false))
                Message.Result = HTCLIENT;
        }
        return;
    }
    case WM_CANCELMODE:
        // Capture belongs to a window, so a child control that took the mouse through this
        // window's handle would not hear of the cancel by itself. It is told here, and the message
        // then goes on to this control's own handling.
        if (FHandle && GetCapture() == FHandle) {
            TControl* captured = GetCaptureControl();
            if (captured && captured != this && captured->GetParent() == this)
                captured->Perform(WM_CANCELMODE, 0, 0);
        }
        break;
    default:
        // While a drag lasts TControl::WndProc gives the mouse to it.
        if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST &&
            Message.Msg != WM_MOUSEWHEEL && Message.Msg != WM_MOUSEHWHEEL &&
            !StationWin::DragInProgress()) {
            // A mouse message that IsControlMouseMsg gives to a child control must not reach this
            // control's own handlers too, hence the return. With a zero result the default
            // processing still runs; the handle is tested again because the child's handler may
            // have destroyed the window.
            TWMMouse mouse(Message);
            if (IsControlMouseMsg(mouse)) {
                if (Message.Result == 0 && HandleAllocated())
                    DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
                return;
            }
        }
        break;
    }
    TControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Focus

TWinControl* TWinControl::GetTopLevelControl()
{
    TWinControl* control = this;
    while (control->FParent)
        control = control->FParent;
    return control;
}

bool TWinControl::CanFocus()
{
    // One hidden or disabled ancestor is enough to refuse. FocusControl turns that refusal into an
    // exception, so callers that are not sure should ask here first.
    for (TWinControl* c = this; c; c = c->FParent)
        if (!c->GetVisible() || !c->GetEnabled())
            return false;
    return true;
}

bool TWinControl::Focused()
{
    // True for this control's own window alone: a focused child window does not count.
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::SetFocus()
{
    TWinControl* top = GetTopLevelControl();
    if (top->FParentWindow && top != this && !FParent) {
        ::SetFocus(GetHandle());
        return;
    }
    top->FocusControl(this);
}

void TWinControl::FocusControl(TWinControl* Control)
{
    // A refusal raises an exception instead of being ignored. On success just the window focus is
    // moved here; the WM_SETFOCUS that follows makes WndProc call SetFocusedControl, which does
    // the bookkeeping.
    if (!Control || !Control->CanFocus())
        throw EInvalidOperation(SCannotFocus);
    ::SetFocus(Control->GetHandle());
}

bool TWinControl::SendFocusMessage(TWinControl* Control, Cardinal Msg, Integer FocusCount,
                                   bool& Raised)
{
    // An exception from an exit or enter handler is reported here and does not travel on through
    // the window procedure. Raised tells SetFocusedControl to put the old focus back, which a
    // plain false does not.
    try {
        Control->Perform(Msg, 0, 0);
    } catch (...) {
        Raised = true;
        HandleDispatchException(Control);
        return false;
    }
    // A handler that moved the focus itself has raised FFocusCount through a nested
    // SetFocusedControl. The outer walk is then out of date and must stop, or it would overwrite
    // the newer focus.
    return FFocusCount == FocusCount;
}

bool TWinControl::SetFocusedControl(TWinControl* Control)
{
    // Counted before the test below, so even a call refused there ends a walk that is under way
    // further up the stack.
    ++FFocusCount;
    if (!Control || Control->FControlState.Contains(csFocusing))
        return false;
    // The flag marks Control as being focused until the walk ends. It has to be cleared on each
    // way out, because a flag left set would make later calls for this control return false.
    Control->FControlState.Include(csFocusing);
    TWinControl* const before = FFocusedControl;
    const Integer count = FFocusCount;
    bool raised = false;
    bool done = false;
    try {
        // With no record yet, the walk starts from the top-level control, so CM_ENTER goes to the
        // controls below it and not to it.
        if (!FFocusedControl)
            FFocusedControl = this;
        if (FFocusedControl != Control) {
            bool going = true;
            // Leaves from the inside out, up to the first ancestor that also holds Control. With
            // Form > P1 > A and Form > P2 > B, a move from A to B sends CM_EXIT to A, then P1, and
            // stops at Form.
            while (going && FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
                TWinControl* leaving = FFocusedControl;
                // Moved up before CM_EXIT is sent, so a handler that changes the focus starts its
                // own walk from the parent and does not make this control exit twice.
                FFocusedControl = FFocusedControl->FParent;
                going = SendFocusMessage(leaving, CM_EXIT, count, raised);
            }
            // Enters from the outside in. Each round climbs from Control to the child directly
            // below FFocusedControl; in the example above that gives P2 first and then B. The
            // climb restarts every time because parents are linked upwards.
            while (going && FFocusedControl != Control) {
                TWinControl* next = Control;
                while (next->FParent != FFocusedControl)
                    next = next->FParent;
                FFocusedControl = next;
                going = SendFocusMessage(next, CM_ENTER, count, raised);
            }
            // Sent when the whole walk was completed, so listeners do not hear of a focus that a
            // handler refused or redirected.
            if (going)
                Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
            done = going;
        } else {
            done = true;
        }
    } catch (...) {
        Control->FControlState.Exclude(csFocusing);
        throw;
    }
    // Cleared before the focus is put back below, since that call can run handlers and window
    // messages of its own.
    Control->FControlState.Exclude(csFocusing);
    if (raised) {
        // The exit handler refused: the focus stays where it was.
        FFocusedControl = before;
        // The record is restored first, so the WM_SETFOCUS this causes finds the control already
        // current and sends no second round of CM_EXIT and CM_ENTER.
        if (before && before->HandleAllocated() && before != Control)
            ::SetFocus(before->FHandle);
    }
    return done;
}

void TWinControl::DefocusControl(TWinControl* Control, bool Removing)
{
    // Nothing to do unless the focused control lies within Control. When it does, the record jumps
    // straight to Control's parent, and the controls skipped on the way get no CM_EXIT from here.
    if (!Control || !FFocusedControl || !Control->ContainsControl(FFocusedControl))
        return;
    if (Removing)
        FFocusedControl = Control->FParent;
    else
        FFocusedControl = Control->FParent ? Control->FParent : nullptr;
    // The window focus leaves the control's windows for the top-level one.
    HWND focus = GetFocus();
    // The record may name one control while the window focus is elsewhere, so the real focus
    // window is checked. It is moved after the record, and the WM_SETFOCUS walk therefore starts
    // at the parent and not inside the control being left.
    if (focus && Control->FHandle &&
        (focus == Control->FHandle || IsChild(Control->FHandle, focus)))
        ::SetFocus(FHandle);
}

void TWinControl::RemoveFocus(bool Removing)
{
    // The focus record is kept by the top-level control, so the work is handed there. A top-level
    // control has no one above it to hand the focus to and does nothing.
    TWinControl* top = GetTopLevelControl();
    if (top != this)
        top->DefocusControl(this, Removing);
}

void TWinControl::WMSetFocus(TWMSetFocus& Message)
{
    DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TWMKillFocus& Message)
{
    DefaultHandler(Message);
}

void TWinControl::CMEnter(TCMEnter& /*Message*/)
{
    DoEnter();
}

void TWinControl::CMExit(TCMExit& /*Message*/)
{
    DoExit();
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::CMFocusChanged(TCMFocusChanged& Message)
{
    Broadcast(Message);
}

// ---------------------------------------------------------------------------
// Tab order

Integer TWinControl::GetTabOrder() const
{
    if (!FParent)
        return FTabOrder;
    const auto& list = FParent->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    // While loading, the stored value is reported, because the position in the parent's list may
    // not be final until the siblings have been read. Afterwards the position in the list is the
    // tab order, and -1 means the control is not in it.
    if (GetComponentState().Contains(csLoading) && FTabOrder >= 0)
        return FTabOrder;
    return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value)
{
    // Without a parent, or while loading, there is no settled list to move within, so the number
    // is just kept in FTabOrder.
    if (GetComponentState().Contains(csLoading) || !FParent) {
        FTabOrder = Value;
        return;
    }
    auto& list = FParent->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // Counted after the control is taken out, so Value is its final position. In A, B, C, setting
    // B to 2 leaves A, C with a count of 2 and gives A, C, B. A negative or too large value also
    // puts it last.
    const auto count = static_cast<Integer>(list.size());
    const Integer index = Value < 0 || Value > count ? count : Value;
    list.insert(list.begin() + index, this);
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::CMTabStopChanged(TMessage& /*Message*/)
{
    // Without a window there is no style to change, and FTabStop alone holds the setting.
    if (!FHandle)
        return;
    const LongInt style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE,
                  FTabStop ? (style | static_cast<LongInt>(WS_TABSTOP))
                           : (style & ~static_cast<LongInt>(WS_TABSTOP)));
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List)
{
    // Each control is followed at once by its own descendants. For a Panel holding A, with B next
    // to it, the list is Panel, A, B, which is the order Tab walks through.
    for (TWinControl* control : FTabList) {
        List.push_back(control);
        control->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const auto count = static_cast<Integer>(list.size());
    const auto found = std::find(list.begin(), list.end(), CurControl);
    // An unknown or null CurControl starts one step before the end wanted: going forward from
    // count - 1 makes index 0 the first one tried, and going back from 0 makes it the last.
    const Integer start = found != list.end() ? static_cast<Integer>(found - list.begin())
                                              : (GoForward ? count - 1 : 0);
    Integer i = start;
    do {
        // Adding count before the modulo keeps the index from going negative: with 3 controls,
        // back from 0 gives (0 + 3 - 1) % 3 = 2. The start is tried last, so CurControl itself is
        // returned when it is the sole match.
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c->CanFocus() && (!CheckTabStop || c->GetTabStop()) &&
            (!CheckParent || c->FParent == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // With CheckTabStop the whole tree below is searched; without it the search keeps to direct
    // children. When nothing qualifies the focus stays where it is.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

// ---------------------------------------------------------------------------
// Keys

namespace {

Word KeyMask(Word Key)
{
    // Gives the dialog code bit by which a control claims the key. Zero means the key is no dialog
    // key, and CNKeyDown then skips the dialog step.
    switch (Key) {
    case VK_TAB:
        return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
        return DLGC_WANTALLKEYS;
    default:
        return 0;
    }
}

} // namespace

bool TWinControl::IsMenuKey(TWMKey& Message)
{
    // Shortcuts do not run in the designer.
    if (GetComponentState().Contains(csDesigning))
        return false;
    // The nearest menu wins: the popup menus of this control and its parents, then the form, then
    // the application.
    for (TControl* control = this; control; control = control->GetParent()) {
        auto* menu = control->GetPopupMenu<TPopupMenu>();
        if (menu && menu->IsShortCut(Message))
            return true;
    }
    TCustomForm* form = GetParentForm(this);
    if (form && form->IsShortCut(Message))
        return true;
    return Application->IsShortCut(Message);
}

void TWinControl::CNKeyDown(TWMKeyDown& Message)
{
    // One is set in advance, so each early return below means the key was eaten. Falling through
    // to the end sets zero and lets WM_KEYDOWN follow.
    Message.Result = 1;
    if (IsMenuKey(Message))
        return;
    if (!GetComponentState().Contains(csDesigning)) {
        if (Perform(CM_CHILDKEY, Message.CharCode, reinterpret_cast<LPARAM>(this)) != 0)
            return;
        const Word mask = KeyMask(Message.CharCode);
        // The key becomes a dialog key if the control declines it both ways. For the Down arrow, a
        // control answering WM_GETDLGCODE with DLGC_WANTARROWS keeps it, and the key goes on as
        // WM_KEYDOWN.
        if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode, 0) == 0 &&
            (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
            TWinControl* top = GetTopLevelControl();
            if (top->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0)
                return;
        }
    }
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKeyDown& Message)
{
    Message.Result = 1;
    if (IsMenuKey(Message))
        return;
    // Unlike CNKeyDown there is no mask here: any system key that the menus and parents leave is
    // offered as a dialog key, whatever the control says it wants.
    if (Perform(CM_CHILDKEY, Message.CharCode, reinterpret_cast<LPARAM>(this)) != 0)
        return;
    TWinControl* top = GetTopLevelControl();
    if (top->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CNKeyUp(TWMKeyUp& Message)
{
    Message.Result = 0;
}

void TWinControl::CNChar(TWMChar& Message)
{
    Message.Result = 1;
    // A control that asks for DLGC_WANTCHARS gets its characters without the top-level control
    // being offered them as CM_DIALOGCHAR first.
    if (!GetComponentState().Contains(csDesigning) &&
        (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 &&
        GetTopLevelControl()->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CNSysChar(TWMChar& Message)
{
    Message.Result = 1;
    if (GetTopLevelControl()->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0)
        return;
    Message.Result = 0;
}

void TWinControl::CMChildKey(TCMChildKey& Message)
{
    // Climbs one parent at a time with the original sender kept. The top-level control leaves the
    // result as it is, so an override on the way up decides by setting it or by not calling this.
    if (FParent)
        Message.Result =
            FParent->Perform(CM_CHILDKEY, Message.CharCode,
                             reinterpret_cast<LPARAM>(static_cast<TWinControl*>(Message.Sender)));
}

void TWinControl::CMDialogKey(TCMDialogKey& Message)
{
    // The top-level control moves the focus with Tab and Shift+Tab (a form
    // adds its own keys).
    if (!FParent && Message.CharCode == VK_TAB && GetKeyState(VK_MENU) >= 0 &&
        GetKeyState(VK_CONTROL) >= 0) {
        // GetKeyState is negative while a key is down, so Shift held means backwards. The result
        // is 1 even if no other control can take the focus, and the Tab then does not arrive as a
        // WM_KEYDOWN.
        SelectNext(FFocusedControl, GetKeyState(VK_SHIFT) >= 0, true);
        Message.Result = 1;
        return;
    }
    Broadcast(Message);
}

void TWinControl::CMDialogChar(TCMDialogChar& Message)
{
    Broadcast(Message);
}

bool TWinControl::DoKeyDown(TWMKey& Message)
{
    TWinControl* top = GetTopLevelControl();
    // The preview works on the same message, so a key the form replaces reaches this control in
    // its changed form, and a key it zeroes does not reach it.
    if (top != this && top->GetKeyPreview() && top->DoKeyDown(Message))
        return true;
    // With csNoStdEvents the key events are skipped and false is returned, which leaves the key to
    // DefaultHandler.
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode;
        KeyDown(key, KeyDataToShiftState(Message.KeyData));
        Message.CharCode = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyUp(TWMKey& Message)
{
    TWinControl* top = GetTopLevelControl();
    if (top != this && top->GetKeyPreview() && top->DoKeyUp(Message))
        return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode;
        KeyUp(key, KeyDataToShiftState(Message.KeyData));
        Message.CharCode = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TWMKey& Message)
{
    TWinControl* top = GetTopLevelControl();
    if (top != this && top->GetKeyPreview() && top->DoKeyPress(Message))
        return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        // A character message carries one byte, so a letter outside ASCII arrives as several
        // calls, one for each UTF-8 byte.
        Char ch = static_cast<Char>(static_cast<Word>(Message.CharCode) & 0xFF);
        KeyPress(ch);
        // The cast through Byte keeps a value such as 0xC3 at 195; a signed Char would be extended
        // to a negative number.
        Message.CharCode = static_cast<Byte>(ch);
        if (ch == '\0')
            return true;
    }
    return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TWMKeyDown& Message)
{
    // A key set to zero by a handler is also kept from the default processing.
    if (!DoKeyDown(Message))
        DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TWMSysKeyDown& Message)
{
    if (!DoKeyDown(Message))
        DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TWMKeyUp& Message)
{
    if (!DoKeyUp(Message))
        DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TWMKeyUp& Message)
{
    if (!DoKeyUp(Message))
        DefaultHandler(Message);
}

void TWinControl::WMChar(TWMChar& Message)
{
    if (!DoKeyPress(Message))
        DefaultHandler(Message);
}

void TWinControl::WMSysChar(TWMSysChar& Message)
{
    if (!DoKeyPress(Message))
        DefaultHandler(Message);
}
