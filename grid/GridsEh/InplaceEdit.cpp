/*
 * Runs a text editor as a child window over the grid's current cell, together with the grid
 * methods that create, load, place and retire it. UpdateEdit drives this: it builds the editor on
 * first use, loads the current cell through UpdateContents and positions it with Move. Typing
 * raises EN_CHANGE at the grid, which hands the text to SetEditText for the cell held in
 * FEditorCol and FEditorRow; HideEdit stores it once more before hiding. A -1 in either field
 * blocks storing. Keys typed in the editor pass through it first, and it forwards navigation to
 * the grid.
 */
#include "grid/GridsEh/InplaceEdit.h"

#include "grid/GridsEh/CustomGrid.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

// Sections: the editor; the grid's side of hosting it.

STATION_MESSAGE_MAP_BEGIN(TInplaceEdit)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE(WM_CUT, WMCut)
STATION_MESSAGE(WM_CLEAR, WMClear)
STATION_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
STATION_MESSAGE_MAP_END

// ---- The editor
// ----------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
    SetBorderStyle(bsNone);
    SetDoubleBuffered(false);
    // Hidden until the grid places it: the grid decides visibility.
    SetVisible(false);
}

void TInplaceEdit::CreateParams(TCreateParams& Params)
{
    inherited::CreateParams(Params);
    // BoundsChanged relies on this style: Windows ignores EM_SETRECTNP in a single-line edit
    // window. KeyPress swallows Enter, so the text still stays on one line.
    Params.Style |= ES_MULTILINE;
}

void TInplaceEdit::BoundsChanged()
{
    // Leaves a margin of two pixels at the left, top and right: an editor of 80 by 20 lays out its
    // text from (2, 2) to (78, 20).
    TRect r = Rect(2, 2, GetWidth() - 2, GetHeight());
    if (HandleAllocated()) {
        SendMessage(GetHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
        SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
    }
}

void TInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    // The grid's WMCommand skips storing while this is set. The destructor below clears it even
    // when one of the grid's getters throws.
    FLoadingContents = true;
    struct TLoadingReset {
        bool& Flag;
        ~TLoadingReset() { Flag = false; }
    } reset{FLoadingContents};
    // Emptied before the mask changes, so the previous cell's text never meets the new cell's
    // mask.
    SetText("");
    SetEditMask(FGrid->GetEditMask(FGrid->GetCol(), FGrid->GetRow()));
    SetText(FGrid->GetEditText(FGrid->GetCol(), FGrid->GetRow()));
    SetMaxLength(FGrid->GetEditLimit());
}

void TInplaceEdit::SetMaxLength(Integer Value)
{
    FAskedMaxLength = Value;
    inherited::SetMaxLength(Value);
}

void TInplaceEdit::Move(const TRect& Loc)
{
    InternalMove(Loc, true);
}

void TInplaceEdit::UpdateLoc(const TRect& Loc)
{
    InternalMove(Loc, false);
}

void TInplaceEdit::InternalMove(const TRect& Loc, bool Redraw)
{
    // An empty rectangle leaves nothing to place, so the editor goes away instead.
    if (IsRectEmpty(&Loc)) {
        Hide();
        return;
    }
    // The visibility test and the edit messages below need a window.
    HandleNeeded();
    if (!IsVisible())
        Redraw = true;
    // Marks the old bounds while they are still known, so the grid repaints the place the editor
    // is leaving.
    Invalidate();
    SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
    SetVisible(true);
    BoundsChanged();
    if (Redraw)
        Invalidate();
    // The keyboard follows only if the grid had it; placing the editor must not pull focus from
    // another control.
    if (FGrid && FGrid->Focused())
        SetFocus();
}

void TInplaceEdit::Hide()
{
    if (!HandleAllocated() || !IsVisible())
        return;
    Invalidate();
    // Read while the editor still shows, because hiding it can change the answer.
    const bool hadFocus = Focused();
    SetVisible(false);
    // The window focus itself: the form already counts the grid as focused.
    if (hadFocus && FGrid && FGrid->HandleAllocated())
        ::SetFocus(FGrid->GetHandle());
}

void TInplaceEdit::Invalidate()
{
    if (!HandleAllocated())
        return;
    const HWND self = GetHandle();
    // Pending paint areas are dropped first, then the whole window is marked once, with erasing.
    // The grid's area under the editor is treated the same way below, but without erasing.
    ValidateRect(self, nullptr);
    InvalidateRect(self, nullptr, TRUE);
    if (FGrid && FGrid->HandleAllocated()) {
        const TRect r = GetBoundsRect();
        ValidateRect(FGrid->GetHandle(), &r);
        InvalidateRect(FGrid->GetHandle(), &r, FALSE);
    }
}

bool TInplaceEdit::PosEqual(const TRect& Rect)
{
    return GetBoundsRect() == Rect;
}

bool TInplaceEdit::IsVisible()
{
    // IsWindowVisible is also false while a parent window is hidden, so this can differ from the
    // Visible property.
    return HandleAllocated() && IsWindowVisible(GetHandle());
}

void TInplaceEdit::SetFocus()
{
    if (IsVisible())
        inherited::SetFocus();
}

void TInplaceEdit::Deselect()
{
    // Both ends lie beyond the text and the edit window clamps them, which leaves no selection and
    // the caret after the last character.
    if (HandleAllocated())
        SendMessage(GetHandle(), EM_SETSEL, 0x7FFFFFFF, static_cast<LPARAM>(-1));
}

bool TInplaceEdit::EditCanModify()
{
    return FGrid ? FGrid->CanEditModify() : true;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (!FGrid) {
        inherited::KeyDown(Key, Shift);
        return;
    }
    // Zeroing Key after the grid has acted keeps the edit window from acting on the same key.
    auto sendToParent = [&] {
        FGrid->KeyDown(Key, Shift);
        Key = 0;
    };
    auto selection = [&](Integer& start, Integer& end) {
        DWORD s = 0, e = 0;
        SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                    reinterpret_cast<LPARAM>(&e));
        start = static_cast<Integer>(s);
        end = static_cast<Integer>(e);
    };
    // The caret is the moving end of the selection.
    auto caretPos = [&] {
        // EM_CHARFROMPOS returns the character index in its low word and the line in its high
        // word, hence the LOWORD.
        POINT p;
        GetCaretPos(&p);
        return static_cast<Integer>(LOWORD(static_cast<std::uintptr_t>(
            SendMessage(GetHandle(), EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y)))));
    };
    // Only with goAlwaysShowEditor do Left, Right, Home and End leave the cell from the edges of
    // the text. Otherwise they stay caret keys.
    const bool forward = FGrid->GetOptions().Contains(goAlwaysShowEditor);
    const Integer textLength =
        static_cast<Integer>(SendMessage(GetHandle(), WM_GETTEXTLENGTH, 0, 0));
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        sendToParent();
        break;
    case VK_TAB:
        if (!Shift.Contains(ssAlt))
            sendToParent();
        break;
    case VK_INSERT:
        // Plain Insert belongs to the grid. Shift+Insert pastes, so it is dropped when the cell
        // may not change.
        if (Shift.Empty())
            sendToParent();
        else if (Shift == TShiftState{ssShift} && !FGrid->CanEditModify())
            Key = 0;
        break;
    case VK_LEFT:
    case VK_HOME:
        if (forward) {
            Integer s = 0, e = 0;
            selection(s, e);
            // With the text "abc" and the caret at 0, a selection of 0 to 0 or 0 to 3 hands the
            // key to the grid, while a caret at 1 keeps it in the text. Ctrl hands it over
            // regardless.
            if (Shift.Contains(ssCtrl) ||
                (caretPos() == 0 && s == 0 && (e == 0 || e == textLength)))
                sendToParent();
        }
        break;
    case VK_RIGHT:
    case VK_END:
        if (forward) {
            Integer s = 0, e = 0;
            selection(s, e);
            // The mirror case: for "abc" the caret must be at 3, with the selection 3 to 3 or 0 to
            // 3. A selection of 1 to 3 stays with the edit window.
            if (Shift.Contains(ssCtrl) ||
                (caretPos() == textLength &&
                 ((s == e && e == textLength) || (s == 0 && e == textLength))))
                sendToParent();
        }
        break;
    case VK_DELETE:
        if (Shift.Contains(ssCtrl))
            sendToParent();
        else if (!FGrid->CanEditModify())
            Key = 0;
        break;
    case VK_F2:
        // The handler may cancel F2 by zeroing it. If F2 survives, returning here avoids calling
        // the handler a second time below.
        if (FGrid->OnKeyDown)
            FGrid->OnKeyDown(FGrid, Key, Shift);
        if (Key == VK_F2) {
            Deselect();
            return;
        }
        break;
    default:
        break;
    }
    if (Key != 0) {
        if (FGrid->OnKeyDown)
            FGrid->OnKeyDown(FGrid, Key, Shift);
        if (Key != 0)
            inherited::KeyDown(Key, Shift);
    }
}

void TInplaceEdit::KeyPress(Char& Key)
{
    if (!FGrid) {
        inherited::KeyPress(Key);
        return;
    }
    // The grid sees the character first and may zero it, in which case none of the tests below
    // apply.
    FGrid->KeyPress(Key);
    // The cast keeps characters above 127 in the printable range: where Char is signed, 228 would
    // read as -28 and fail the test against 32.
    const auto code = static_cast<Byte>(Key);
    if (code >= 32 && !FGrid->CanEditAcceptKey(Key)) {
        Key = '\0';
        MessageBeep(0);
    }
    if ((Key == '\b' || Key == 22 || Key == 24 || static_cast<Byte>(Key) >= 32) &&
        !FGrid->CanEditModify())
        Key = '\0';
    if (Key == '\r') {
        DWORD s = 0, e = 0;
        SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                    reinterpret_cast<LPARAM>(&e));
        const auto length = static_cast<DWORD>(SendMessage(GetHandle(), WM_GETTEXTLENGTH, 0, 0));
        if (s != e)
            SelectAll();
        else if (e == length)
            Deselect();
        else
            SelectAll();
        // The edit window is multi-line, so an Enter passed on would insert a line break.
        Key = '\0';
    } else if (Key == '\t' || Key == '\x1B') {
        Key = '\0';
    }
    if (Key != '\0')
        inherited::KeyPress(Key);
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    if (FGrid)
        FGrid->KeyUp(Key, Shift);
    else
        inherited::KeyUp(Key, Shift);
}

void TInplaceEdit::DblClick()
{
    if (FGrid)
        FGrid->DblClick();
}

// The grid stays its form's focused control while the editor has the
// keyboard, so the wheel is the grid's notification: a grid that hands it
// to an open drop-down of its editor first sees it.
bool TInplaceEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    if (!FGrid)
        return inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
    // The delta travels as an unsigned word: -120 is packed as 65416, and a signed read gives -120
    // back. A non-zero result means the wheel was handled.
    return FGrid->Perform(CM_MOUSEWHEEL,
                          MAKEWPARAM(ShiftStateToWord(Shift),
                                     static_cast<Word>(static_cast<SmallInt>(WheelDelta))),
                          PointToLParam(MousePos)) != 0;
}

void TInplaceEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_SETFOCUS && FGrid) {
        // The grid stays the focused control of its form while its editor
        // has the keyboard, so the grid counts as the active control.
        TWinControl* top = GetTopLevelControl();
        if (top && !top->SetFocusedControl(FGrid))
            return;
        // Dispatched directly, leaving out the inherited WndProc for this message.
        Dispatch(Message);
        return;
    }
    if (Message.Msg == WM_LBUTTONDOWN && FClickTime != 0) {
        // The first press of a double click hit the grid and the second hits the editor, so
        // Windows sees no double click. With a stored time of 1000 and a limit of 500, a press at
        // 1300 is turned into one. The time is then cleared, so it serves for a single press.
        if (static_cast<UINT>(GetMessageTime() - FClickTime) < GetDoubleClickTime())
            Message.Msg = WM_LBUTTONDBLCLK;
        FClickTime = 0;
    }
    inherited::WndProc(Message);
}

void TInplaceEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Without this a dialog would use Tab to change controls before KeyDown could forward it to
    // the grid.
    if (FGrid && FGrid->GetOptions().Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
}

// Paste, cut and clear can arrive as messages without any key press, so each handler asks for
// permission itself.
void TInplaceEdit::WMPaste(TMessage& Message)
{
    if (EditCanModify())
        STATION_INHERITED_MESSAGE(Message);
}

void TInplaceEdit::WMCut(TMessage& Message)
{
    if (EditCanModify())
        STATION_INHERITED_MESSAGE(Message);
}

void TInplaceEdit::WMClear(TMessage& Message)
{
    if (EditCanModify())
        STATION_INHERITED_MESSAGE(Message);
}

void TInplaceEdit::CMShowingChanged(TMessage&)
{
    // The grid decides visibility; the window follows SetVisible directly.
    if (HandleAllocated())
        ShowWindow(GetHandle(), GetShowing() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// ---- The grid's side
// --------------------------------------------------------------------------------

TInplaceEdit* TCustomGridEh::CreateEditor()
{
    return new TInplaceEdit(this);
}

bool TCustomGridEh::CanEditModify()
{
    return FEditorWritable;
}

// The base grid holds no text: this yields an empty string, and SetEditText drops what it is
// given.
String TCustomGridEh::GetEditText(Integer, Integer)
{
    return String();
}

void TCustomGridEh::SetEditText(Integer, Integer, const String&) {}

String TCustomGridEh::GetEditMask(Integer, Integer)
{
    return String();
}

Integer TCustomGridEh::GetEditLimit()
{
    return 0;
}

TEditStyle TCustomGridEh::GetEditStyle(Integer, Integer)
{
    return esSimple;
}

bool TCustomGridEh::IsActiveControl()
{
    if (TCustomForm* form = GetParentForm(this))
        return form->GetActiveControl() == this;
    if (!HandleAllocated())
        return false;
    // With no form to name an active control, the window focus decides.
    const HWND self = GetHandle();
    const HWND focus = GetFocus();
    return focus == self || (focus && IsChild(focus, self));
}

// FEditorMode is only the wish to edit; the options and the window state must agree. With
// goAlwaysShowEditor the grid need not be the active control.
bool TCustomGridEh::CanEditShow()
{
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
           !IsDesigning() && HandleAllocated() &&
           (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

void TCustomGridEh::ShowEditor()
{
    // Stays set even if UpdateEdit declines to show anything, so a later call, such as the one on
    // gaining focus, can still open the editor.
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGridEh::HideEditor()
{
    // Clearing the mode is what separates this from HideEdit, after which the next UpdateEdit may
    // open the editor again.
    FEditorMode = false;
    HideEdit();
}

void TCustomGridEh::SetEditorMode(bool Value)
{
    if (Value) {
        ShowEditor();
        if (FInplaceEdit)
            FInplaceEdit->Deselect();
    } else {
        HideEditor();
    }
}

void TCustomGridEh::ShowEditorChar(Char Ch)
{
    ShowEditor();
    // Posted, so that the character runs through the editor's own KeyPress. A freshly loaded cell
    // has all its text selected, and the character then replaces it.
    if (FInplaceEdit && FInplaceEdit->HandleAllocated())
        PostMessage(FInplaceEdit->GetHandle(), WM_CHAR, static_cast<Byte>(Ch), 0);
}

void TCustomGridEh::InvalidateEditor()
{
    // With -1 in place, UpdateEdit sees a different cell and reloads, and its HideEdit does not
    // write the editor's old text back.
    FEditorCol = -1;
    FEditorRow = -1;
    UpdateEdit();
}

void TCustomGridEh::UpdateEdit()
{
    if (!CanEditShow())
        return;
    auto load = [this] {
        FEditorCol = FCurrent.X;
        FEditorRow = FCurrent.Y;
        FInplaceEdit->UpdateContents();
        // Both limits count: for a masked cell whose limit is -1, GetMaxLength may report the
        // mask's length, but FAskedMaxLength still holds -1.
        FEditorWritable =
            FInplaceEdit->GetMaxLength() != -1 && FInplaceEdit->FAskedMaxLength != -1;
        FInplaceEdit->SelectAll();
    };
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
        FInplaceEdit->GetFont()->Assign(GetFont());
        load();
    } else if (FCurrent.X != FEditorCol || FCurrent.Y != FEditorRow) {
        // Must run before load, because it stores the old text under the old coordinates that load
        // overwrites.
        HideEdit();
        load();
    }
    // Asked again because storing and loading call grid methods that may have changed the
    // conditions.
    if (CanEditShow())
        FInplaceEdit->Move(CellRect(GetCol(), GetRow()));
}

void TCustomGridEh::HideEdit()
{
    if (!FInplaceEdit)
        return;
    try {
        UpdateText();
    } catch (...) {
        // If the store throws, the cell is forgotten and the editor hidden before the exception
        // goes on, so the same text is not offered again by the next hide.
        FEditorCol = -1;
        FEditorRow = -1;
        FInplaceEdit->Hide();
        throw;
    }
    FEditorCol = -1;
    FEditorRow = -1;
    FInplaceEdit->Hide();
}

void TCustomGridEh::UpdateText()
{
    if (FEditorCol != -1 && FEditorRow != -1 && FInplaceEdit)
        SetEditText(FEditorCol, FEditorRow, FInplaceEdit->GetText());
}

void TCustomGridEh::WMChar(TWMChar& Message)
{
    const auto code = static_cast<Word>(Message.CharCode);
    // Backspace and printable characters open the editor; other codes, such as Enter, take the
    // normal route.
    if (FOptions.Contains(goEditing) && (code == '\b' || code >= 32)) {
        ShowEditorChar(static_cast<Char>(code));
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomGridEh::WMCommand(TWMCommand& Message)
{
    if (FInplaceEdit && FInplaceEdit->HandleAllocated() &&
        Message.Ctl == FInplaceEdit->GetHandle() && Message.NotifyCode == EN_CHANGE) {
        // FEditorCol and FEditorRow already name the new cell during loading, so storing here
        // would write the emptied text into it.
        if (!FInplaceEdit->FLoadingContents)
            UpdateText();
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomGridEh::WMSetFocus(TWMSetFocus& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // FocusedWnd is the window that lost the focus. Coming back from the grid's own editor calls
    // for no repaint or reload.
    if (!FInplaceEdit || !FInplaceEdit->HandleAllocated() ||
        Message.FocusedWnd != FInplaceEdit->GetHandle()) {
        InvalidateGridRect(GetSelection());
        UpdateEdit();
    }
}

void TCustomGridEh::WMKillFocus(TWMKillFocus& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    InvalidateGridRect(GetSelection());
    // Here FocusedWnd is the window receiving the focus; a move into the grid's own editor must
    // leave it open.
    if (!FInplaceEdit || !FInplaceEdit->HandleAllocated() ||
        Message.FocusedWnd != FInplaceEdit->GetHandle())
        HideEdit();
}

void TCustomGridEh::CMFontChanged(TMessage& Message)
{
    if (FInplaceEdit)
        FInplaceEdit->GetFont()->Assign(GetFont());
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomGridEh::DoExit()
{
    inherited::DoExit();
    // Ends edit mode, so returning to the grid later does not reopen the editor by itself.
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
}
