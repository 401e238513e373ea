// The data-aware edit as a grid's cell editor (in-place mode), the list of
// recently used texts that drops down while typing, and the tooltip of a
// text that does not fit.

#include "grid/DBCtrlsEh/DBEdit.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <numeric>
#include <vector>

// ---- In-place mode ---------------------------------------------------------------------------

void TCustomDBEditEh::SetInplaceEditHolder(TWinControl* Value)
{
    // The holder is borrowed, and passing the one already set changes nothing. Passing null drops
    // both the holder and its interface and turns in-place mode off, so the methods below go back
    // to the ordinary control behaviour.
    if (FInplaceEditHolder == Value)
        return;
    FInplaceEditHolder = Value;
    if (Value) {
        FHolderIntf = Supports<IInplaceEditHolderEh>(Value);
        if (!FHolderIntf)
            throw Exception("InplaceEditHolder have to support IInplaceEditHolderEh interface");
    } else {
        FHolderIntf = nullptr;
    }
    FInplaceMode = FInplaceEditHolder != nullptr;
}

void TCustomDBEditEh::CheckInplaceEditHolderKeyDown(Word& Key, TShiftState Shift)
{
    if (FInplaceMode && FHolderIntf)
        FHolderIntf->InplaceEditKeyDown(this, Key, Shift);
}

void TCustomDBEditEh::CheckInplaceEditHolderKeyPress(Char& Key)
{
    if (FInplaceMode && FHolderIntf)
        FHolderIntf->InplaceEditKeyPress(this, Key);
}

void TCustomDBEditEh::CheckInplaceEditHolderKeyUp(Word& Key, TShiftState Shift)
{
    if (FInplaceMode && FHolderIntf)
        FHolderIntf->InplaceEditKeyUp(this, Key, Shift);
}

// In-place mode moves the window directly and repaints it after the move. Outside that mode the
// rectangle simply becomes the control's bounds.
void TCustomDBEditEh::Move(const TRect& ARect)
{
    if (FInplaceMode)
        InternalMove(ARect, true);
    else
        SetBoundsRect(ARect);
}

// Differs from Move only in place: it asks for no repaint after the move, though InternalMove
// still does one if the window was hidden.
void TCustomDBEditEh::UpdateLoc(const TRect& ARect)
{
    if (FInplaceMode)
        InternalMove(ARect, false);
    else
        SetBoundsRect(ARect);
}

void TCustomDBEditEh::InternalMove(const TRect& ARect, bool Redraw)
{
    // An empty rectangle means the cell has no visible area, so the editor is hidden instead of
    // being moved to a zero-sized place.
    if (IsRectEmpty(&ARect)) {
        Hide();
        return;
    }
    HandleNeeded();
    // Visibility must be read before SetWindowPos, which shows the window. An editor that was
    // hidden has nothing valid on screen, so it is repainted even when the caller passed false.
    Redraw = Redraw || !IsWindowVisible(GetHandle());
    Invalidate();
    // The holder is named as the sender, and CMCancelMode does not count it as part of this edit.
    // A dropped-down list therefore closes and a held edit button is released before the window
    // goes to another cell.
    Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(FInplaceEditHolder));
    SetWindowPos(GetHandle(), HWND_TOP, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(),
                 SWP_SHOWWINDOW);
    // The window moved behind the control's back: keep the bounds in step.
    TCustomMaskEdit::SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    if (Redraw)
        Invalidate();
    // When the grid has the focus, it passes to the editor just shown, so typing goes on in the
    // cell. If the focus is elsewhere, moving the editor does not take it.
    if (FInplaceEditHolder && FInplaceEditHolder->Focused())
        ::SetFocus(GetHandle());
}

// In-place hiding works on the window alone and leaves the Visible property as it is. Without a
// window, or with one already hidden, it does nothing.
void TCustomDBEditEh::Hide()
{
    if (!FInplaceMode) {
        TControl::SetVisible(false);
        return;
    }
    if (!HandleAllocated() || !IsWindowVisible(GetHandle()))
        return;
    Invalidate();
    // Read before the window is hidden, because afterwards the focus no longer tells whether the
    // user was editing here. If so, it goes back to the grid, which keeps the keyboard.
    const bool hadFocus = ::GetFocus() == GetHandle();
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (hadFocus && FInplaceEditHolder && FInplaceEditHolder->HandleAllocated())
        ::SetFocus(FInplaceEditHolder->GetHandle());
}

// In-place mode shows and hides the window with SetWindowPos, past the Visible property, so only
// the window itself knows the answer there.
bool TCustomDBEditEh::GetVisible()
{
    if (FInplaceMode)
        return HandleAllocated() && IsWindowVisible(GetHandle());
    return TControl::GetVisible();
}

void TCustomDBEditEh::SetVisible(bool Value)
{
    if (FInplaceMode && !Value)
        Hide();
    else
        TControl::SetVisible(Value);
}

void TCustomDBEditEh::SetFocus()
{
    if (!FInplaceMode) {
        TCustomMaskEdit::SetFocus();
        return;
    }
    // A hidden or not yet created in-place editor ignores the call. The Win32 function is used
    // directly, without the base method's handling.
    if (HandleAllocated() && IsWindowVisible(GetHandle()))
        ::SetFocus(GetHandle());
}

// Swallowed in in-place mode: the inherited handling would show or hide the window by the
// control's own state and work against InternalMove and Hide.
void TCustomDBEditEh::CMShowingChanged(TMessage& Message)
{
    if (!FInplaceMode)
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBEditEh::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
    if (FWantTabs)
        Message.Result |= DLGC_WANTTAB;
    if (FWantReturns)
        Message.Result |= DLGC_WANTALLKEYS;
    // The host is asked as well: if the grid handles Tab itself, the editor must receive the key
    // too, or the dialog would move the focus away before the grid sees it.
    if (FInplaceMode && FInplaceEditHolder &&
        (FInplaceEditHolder->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB))
        Message.Result |= DLGC_WANTTAB;
}

namespace {
// Keys that move through the dropped-down list rather than the text. Plain Home and End stay with
// the caret and count only with Ctrl, while the arrow and page keys count unless Alt is held, so
// Alt+Down is not a list key.
bool DBEditIsNavigationKey(WPARAM Key, TShiftState Shift)
{
    switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        return !Shift.Contains(ssAlt);
    case VK_END:
    case VK_HOME:
        return Shift.Contains(ssCtrl);
    default:
        return false;
    }
}
} // namespace

void TCustomDBEditEh::WndProc(TMessage& Message)
{
    if (FInplaceMode && FHolderIntf) {
        // The host comes before everything else, including the dropped-down list. Any non-zero
        // Result it leaves ends the message here.
        FHolderIntf->InplaceEditWndProc(this, Message);
        if (Message.Result != 0)
            return;
        if (Message.Msg == WM_SETFOCUS) {
            // The form is told that the grid, not this edit, is its focused control. Dispatch then
            // goes straight to the message handlers, past the base WndProc, so the base class does
            // not register the edit instead.
            auto* form = dynamic_cast<TCustomForm*>(GetParentForm(this));
            if (form && !form->SetFocusedControl(FInplaceEditHolder))
                return;
            Dispatch(Message);
            return;
        }
        if (Message.Msg == WM_LBUTTONDOWN) {
            // The first press of a double click went to the grid and opened this editor, so
            // Windows reports the second one here as a single press. Both are compared in screen
            // points and message times: presses at 1000 and 1200 give 200 ms to the check. A match
            // turns the message into a double click.
            TPoint downPoint;
            LongInt downTime = 0;
            FHolderIntf->GetMouseDownInfo(downPoint, downTime);
            const TPoint here =
                ClientToScreen({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
            if (IsDoubleClickMessage(downPoint, here, GetMessageTime() - downTime))
                Message.Msg = WM_LBUTTONDBLCLK;
        }
    }
    if (FMRUList && FMRUList->GetDroppedDown() &&
        (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)) {
        TShiftState shift = KeyDataToShiftState(static_cast<LongInt>(Message.LParam));
        // The list gets the key by a sent message while the focus stays in the edit, so the user
        // can go on typing. The edit never sees the key and its caret does not move.
        if (DBEditIsNavigationKey(Message.WParam, shift)) {
            if (FMRUListControl)
                SendMessage(FMRUListControl->GetHandle(), Message.Msg, Message.WParam,
                            Message.LParam);
            return;
        }
        if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) {
            // The key's character is queued already: it belongs to the list too.
            TMsg typed{};
            // Return and Escape have the same codes as their characters, 13 and 27, so the queued
            // character can be compared with the key. It is looked at first and removed only on a
            // match, which leaves other typed characters in the queue.
            if (HandleAllocated() &&
                PeekMessage(&typed, GetHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
                typed.wParam == Message.WParam)
                PeekMessage(&typed, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
            FMRUList->CloseUp(Message.WParam == VK_RETURN);
            return;
        }
    }
    TCustomMaskEdit::WndProc(Message);
}

void TCustomDBEditEh::DefaultHandler(TMessage& Message)
{
    // Mouse presses on the buttons and the image are theirs.
    if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && HandleAllocated() &&
        GetCapture() != GetHandle()) {
        // The test is skipped while this window has the mouse capture, so a text selection dragged
        // over a button still gets its button-up message.
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (DBEditPtIn(ButtonRect(), p) || DBEditPtIn(ImageRect(), p))
            return;
    }
    // Only the outermost message is kept, since handling one may send others. CNCommand uses it to
    // tell user input from text set by the program.
    if (FMessageDepth == 0)
        FOuterMessage = Message.Msg;
    ++FMessageDepth;
    try {
        TCustomMaskEdit::DefaultHandler(Message);
    } catch (...) {
        --FMessageDepth;
        throw;
    }
    --FMessageDepth;
    // UserChange waits until the outermost message is done, so it sees the final text and runs
    // once. For a typed letter the depth goes from 0 to 1, EN_CHANGE arrives at depth 1 and sets
    // the flag, and back at 0 the list is updated.
    if (FMessageDepth == 0 && FUserTextChanged) {
        FUserTextChanged = false;
        UserChange();
    }
}

void TCustomDBEditEh::CNCommand(TMessage& Message)
{
    // Only what the window changes while handling the user's input counts:
    // the program's own texts (a taken list item among them) open no list.
    if (HIWORD(static_cast<DWORD>(Message.WParam)) == EN_CHANGE && FMessageDepth > 0) {
        switch (FOuterMessage) {
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
            FUserTextChanged = true;
            break;
        default:
            break;
        }
    }
    STATION_INHERITED_MESSAGE(Message);
}

// ---- MRU list --------------------------------------------------------------------------------

TWinControl* TCustomDBEditEh::GetMRUListControl()
{
    // Made on first use, so an edit that never drops its list down has no list window. Creation
    // goes through a virtual call, which lets a descendant supply another control.
    if (!FMRUListControl)
        FMRUListControl = CreateMRUListControl();
    return FMRUListControl;
}

TWinControl* TCustomDBEditEh::CreateMRUListControl()
{
    auto* list = new TMRUListboxEh(this);
    list->SetVisible(false);
    list->SetCtl3D(false);
    list->SetParentCtl3D(false);
    // Sorted, by the order kept in SortMRUListItems: a virtual list.
    list->SetExtItems(FMRUListItems.get());
    list->SetParent(this);
    ShowWindow(list->GetHandle(), SW_HIDE);
    list->OnMouseUp = TMouseEvent(this, &TCustomDBEditEh::MRUListControlMouseUp);
    return list;
}

// Serves both to open the list and to refresh it after each change of text: it filters, sorts and
// counts first, then either adjusts the open list or sets up and shows a closed one.
void TCustomDBEditEh::MRUListDropDown(TObject*)
{
    auto* list = dynamic_cast<TMRUListboxEh*>(GetMRUListControl());
    if (!list)
        return;
    // Remembered before the row count changes and put back after a refresh, so that fitting the
    // list to the matches does not change whether it counts as resized by the user.
    const bool gripResized = list->GetSizeGripResized();
    const bool complete = FMRUList->FilterItemsTo(FMRUListItems.get(), GetText());
    SortMRUListItems();
    list->SetCount(FMRUListItems->GetCount());
    if (!complete)
        FMRUList->CloseUp(false);
    const Integer count = FMRUListItems->GetCount();
    // The list is no taller than its matches: with 8 rows allowed, 3 matches give 3 rows and 20
    // give 8.
    list->SetRowCount(std::min(count, FMRUList->GetRows()));
    auto place = [&] {
        // EM_GETRECT gives the text area in client coordinates, without the buttons and the image,
        // so the list lines up with the text. SWP_NOACTIVATE keeps the focus in the edit.
        TRect r{};
        SendMessage(GetHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        const TPoint topLeft = ClientToScreen({r.Left, r.Top});
        const TPoint bottomRight = ClientToScreen({r.Right, r.Bottom});
        const TPoint p = AlignDropDownWindowRect(
            Rect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y), list, daLeft);
        SetWindowPos(list->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return r;
    };
    if (FMRUList->GetDroppedDown()) {
        if (count == 0) {
            FMRUList->CloseUp(false);
            return;
        }
        place();
        list->SetSizeGripResized(gripResized);
        return;
    }
    if (count == 0)
        return;
    list->SetColor(GetColor());
    list->TControl::SetFont(TControl::GetFont());
    list->SetItemHeight(list->GetTextHeight());
    list->SetRowCount(std::min(count, FMRUList->GetRows()));
    // Nothing is chosen at first. Return then closes the list without replacing the typed text,
    // because MRUListCloseUp ignores index -1.
    list->SetItemIndex(-1);
    TRect r{};
    SendMessage(GetHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    list->SetWidth(r.Width());
    place();
    list->SetVisible(true);
    list->GetSizeGrip()->SetVisible(true);
    list->UpdateScrollBar();
    FMRUList->SetDroppedDown(true);
    list->SetSizeGripResized(false);
    list->GetSizeGrip()->OnParentResized =
        TNotifyEvent(this, &TCustomDBEditEh::MRUListControlResized);
}

void TCustomDBEditEh::MRUListCloseUp(TObject*, bool Accept)
{
    if (!FMRUList->GetDroppedDown())
        return;
    // Whatever holds the mouse, such as a drag on the list's size grip, is cancelled before the
    // list disappears under it.
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    auto* list = dynamic_cast<TMRUListboxEh*>(GetMRUListControl());
    // Must be read before the window is hidden, or the focus could not be handed back to the edit.
    const bool listHadFocus = list->HandleAllocated() && ::GetFocus() == list->GetHandle();
    SetWindowPos(list->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    list->SetVisible(false);
    if (listHadFocus && CanFocus())
        SetFocus();
    FMRUList->SetDroppedDown(false);
    // A text is taken only if the edit is writable and the data link agrees to edit. Otherwise the
    // list just closes and the old text stays.
    if (Accept && !FReadOnly && FDataLink->Edit()) {
        const Integer index = list->GetItemIndex();
        if (index >= 0 && index < FMRUListItems->GetCount())
            InternalSetText(FMRUListItems->GetStrings(index));
        if (FIsFocused)
            SelectAll();
    }
}

TStrings* TCustomDBEditEh::GetMRUListItems() const
{
    return FMRUListItems.get();
}

void TCustomDBEditEh::MRUItemsChanged(TObject*)
{
    // An empty map is the sign for SortMRUListItems to build the order again, so each change to
    // the stored texts has to arrive here.
    FMRUOrder.clear();
}

void TCustomDBEditEh::SortMRUListItems()
{
    TStrings* texts = FMRUList->GetItems();
    // Sorts positions instead of the texts, ignoring case. From pear, Apple, fig the positions
    // become 1, 2, 0, and the map holds Apple 0, fig 1, pear 2. For an exact duplicate, emplace
    // keeps the first place.
    if (FMRUOrder.empty() && texts->GetCount() > 0) {
        std::vector<Integer> order(static_cast<std::size_t>(texts->GetCount()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [texts](Integer A, Integer B) {
            return AnsiCompareText(texts->GetStrings(A), texts->GetStrings(B)) < 0;
        });
        for (std::size_t i = 0; i < order.size(); ++i)
            FMRUOrder.emplace(texts->GetStrings(order[i]), static_cast<Integer>(i));
    }
    std::vector<std::pair<Integer, String>> shown;
    shown.reserve(static_cast<std::size_t>(FMRUListItems->GetCount()));
    for (Integer i = 0; i < FMRUListItems->GetCount(); ++i) {
        const String& text = FMRUListItems->GetStrings(i);
        const auto at = FMRUOrder.find(text);
        // Matches are then ordered by comparing numbers, not texts: pear and fig get 2 and 1 and
        // come out as fig, pear. A text missing from the map gets 0 and lands near the top.
        shown.emplace_back(at == FMRUOrder.end() ? 0 : at->second, text);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    FMRUListItems->BeginUpdate();
    FMRUListItems->Clear();
    for (const auto& item : shown)
        FMRUListItems->Add(item.second);
    FMRUListItems->EndUpdate();
}

void TCustomDBEditEh::MRUListControlMouseUp(TObject*, TMouseButton Button, TShiftState, Integer X,
                                            Integer Y)
{
    if (Button != mbLeft || !FMRUListControl)
        return;
    // Releasing the left button inside the list takes the item; releasing it outside closes the
    // list and leaves the text alone.
    FMRUList->CloseUp(DBEditPtIn(FMRUListControl->GetClientRect(), TPoint{X, Y}));
}

void TCustomDBEditEh::MRUListControlResized(TObject*)
{
    if (!FMRUList->GetDroppedDown())
        return;
    auto* list = dynamic_cast<TMRUListboxEh*>(GetMRUListControl());
    // The size the user dragged is stored in the MRU settings, and later drop-downs take their row
    // limit from there.
    FMRUList->SetRows(list->GetRowCount());
    FMRUList->SetWidth(list->GetWidth());
}

void TCustomDBEditEh::FilterMRUItem(const String& AText, bool& Accept)
{
    const String text = GetText();
    // Compares the start of the stored text with what was typed. For "ap", "Apple" gives "Ap",
    // which matches unless case counts, while the shorter "a" does not match. An empty text
    // accepts everything. The event comes last and can overrule the result.
    const String head = AText.substr(0, text.size());
    Accept = FMRUList->GetCaseSensitive() ? AnsiCompareStr(head, text) == 0
                                          : AnsiCompareText(head, text) == 0;
    if (FMRUList->OnFilterItem)
        FMRUList->OnFilterItem(this, Accept);
}

void TCustomDBEditEh::UserChange()
{
    // A masked edit with nothing typed still holds the mask's literals and blanks, so it is
    // compared with the formatted empty text rather than with an empty string.
    const String empty = IsMasked() ? FormatMaskText(GetEditMask(), String()) : String();
    const String text = GetText();
    if (FMRUList->GetDroppedDown() && text == empty) {
        FMRUList->CloseUp(false);
        return;
    }
    // FDroppedDown is the edit's own drop-down, as in a combo box, and the two must not be open
    // together. The MRU list may be open already; the call then refreshes its matches.
    if (FMRUList->GetActive() && GetShowing() && !FDroppedDown && text != empty && FIsFocused)
        FMRUList->DropDown();
}

void TCustomDBEditEh::WMSetFocus(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateDrawBorder();
    Invalidate();
}

void TCustomDBEditEh::WMKillFocus(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    const HWND next = reinterpret_cast<HWND>(Message.WParam);
    // Focus moving into the list itself must not close it, or a click there could not choose an
    // item.
    if (FMRUList->GetDroppedDown() && !(FMRUListControl && FMRUListControl->HandleAllocated() &&
                                        next == FMRUListControl->GetHandle()))
        FMRUList->CloseUp(false);
    for (const TEditButtonControlLineRec& rec : FButtonControls)
        if (rec.EditButtonControl->GetControlState().Contains(csLButtonDown))
            rec.EditButtonControl->Perform(WM_CANCELMODE, 0, 0);
    UpdateDrawBorder();
    Invalidate();
}

void TCustomDBEditEh::CMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    // The edit, its child controls, the list and the list's children count as ours. Any other
    // sender, null included, closes the list without taking a text.
    const bool ours = sender == this || (sender && ContainsControl(sender)) ||
                      (FMRUListControl && (sender == FMRUListControl ||
                                           (sender && FMRUListControl->ContainsControl(sender))));
    if (!ours && FMRUList->GetDroppedDown())
        FMRUList->CloseUp(false);
    for (const TEditButtonControlLineRec& rec : FButtonControls)
        if (rec.EditButtonControl->GetControlState().Contains(csLButtonDown))
            rec.EditButtonControl->Perform(WM_CANCELMODE, 0, 0);
}

void TCustomDBEditEh::CMWantSpecialKey(TMessage& Message)
{
    const auto key = static_cast<Word>(Message.WParam);
    auto* list = FMRUListControl ? dynamic_cast<TMRUListboxEh*>(FMRUListControl) : nullptr;
    // With an item chosen, Return and Escape belong to the list and must not press the dialog's
    // default or cancel button.
    if ((key == VK_RETURN || key == VK_ESCAPE) && FMRUList->GetDroppedDown() && list &&
        list->GetItemIndex() >= 0) {
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
    // Escape in a changed text goes to the edit first, so the dialog does not close with it.
    if (key == VK_ESCAPE && GetModified())
        Message.Result = 1;
}

void TCustomDBEditEh::CMMouseWheel(TMessage& Message)
{
    if (FMRUList->GetDroppedDown() && FMRUListControl) {
        if (FMRUListControl->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) {
            Message.Result = 1;
            return;
        }
    }
    STATION_INHERITED_MESSAGE(Message);
}

// ---- Tooltips --------------------------------------------------------------------------------

void TCustomDBEditEh::SetTooltips(bool Value)
{
    if (FTooltips == Value)
        return;
    FTooltips = Value;
    UpdateHintProcessing();
}

void TCustomDBEditEh::SetShowHint(bool Value)
{
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    UpdateHintProcessing();
}

void TCustomDBEditEh::UpdateHintProcessing()
{
    // The base flag must be on for either kind of hint, since without it CMHintShow would not be
    // asked. FShowHint keeps the setting for the ordinary hint apart.
    TControl::SetShowHint(FTooltips || FShowHint);
}

void TCustomDBEditEh::CMParentShowHintChanged(TMessage&)
{
    if (GetParentShowHint() && GetParent())
        FShowHint = GetParent()->GetShowHint();
    UpdateHintProcessing();
}

bool TCustomDBEditEh::CheckHintTextRect(Integer& TextWidth, Integer& TextHeight)
{
    TRect r;
    CalcEditRect(r);
    UINT flags = static_cast<UINT>(DrawTextBiDiModeFlags(DT_CALCRECT | DT_NOPREFIX));
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    // DT_WORDBREAK wraps at this width, so it is kept at 1 or more even if the buttons leave no
    // room for text.
    TRect m = Rect(0, 0, std::max(r.Width(), 1), 0);
    TControlCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(TControl::GetFont());
    const String text = GetText();
    DrawTextEh(canvas->GetHandle(), text, static_cast<Integer>(text.size()), m, flags);
    TextWidth = m.Width();
    TextHeight = m.Height();
    // Two pixels of the width are held back: in an area 100 wide, a text of 98 fits and one of 99
    // needs the tooltip.
    return r.Width() - 2 < TextWidth || r.Height() < TextHeight;
}

void TCustomDBEditEh::CMHintShow(TMessage& Message)
{
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    Integer textWidth = 0, textHeight = 0;
    // A text that does not fit takes precedence over the ordinary hint and appears just below the
    // control. The font travels in HintData, so CalcHintRect measures with the same one.
    if (FTooltips && CheckHintTextRect(textWidth, textHeight)) {
        info->HintStr = GetText();
        info->HintPos = ClientToScreen({0, GetHeight()});
        info->HintWindowClass = TToolTipsWindow::StaticClass();
        info->HintData = TControl::GetFont();
        return;
    }
    // Hints may be on only for the sake of tooltips. If the text fits, a non-zero Result then
    // stops the ordinary hint from showing.
    if (!FShowHint) {
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

TRect TToolTipsWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void* AData)
{
    // Set before the inherited calculation, which measures with this canvas. Null data leaves the
    // window's own font in place.
    if (auto* font = static_cast<TFont*>(AData))
        GetCanvas()->GetFont()->Assign(font);
    return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
}
