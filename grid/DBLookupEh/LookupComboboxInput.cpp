// The lookup combo box at work: type-ahead, the keys, the mouse, and the
// drop-down grid shown, fed and closed. Positions in the edit count UTF-16
// units while our strings are UTF-8: every length handed to the edit is
// measured in its units.

#include "grid/DBLookupEh/LookupCombobox.h"

#include "platform/controls/Clipbrd.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace {

// UTF-8 bytes and edit units differ: "é" is two bytes but one unit, and a character outside the
// basic plane is four bytes but two units. Lengths and caret positions sent to the edit go through
// here; byte sizes do not.
Integer Units(const String& Text) { return Utf16Length(Text); }

// The first Count units of a UTF-8 text, never ending inside a character.
String UnitsPrefix(const String& Text, Integer Count)
{
    return Text.substr(0, static_cast<std::size_t>(Utf16UnitsToBytes(Text, Count)));
}

} // namespace

// ---- Type-ahead ------------------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::LocateStr(const String& Str, bool PartialKey)
{
    // Finds Str in the display field and, on a hit, takes over that record's key and text. A miss
    // returns false: in the csDropDownEh style the key becomes Null, since free text may stand
    // there, while in the other style key and text stay as they were.
    if (!FListActive || !CanModify(true))
        return false;
    TDataSet* list = FListLink->GetDataSet();
    try {
        TLocateOptions options{loCaseInsensitive};
        if (PartialKey)
            options.Include(loPartialKey);
        if (!list->Locate(FDisplayField->GetFieldName(), Variant(Str), options)) {
            if (FStyle == csDropDownEh)
                SetKeyValue(Null());
            return false;
        }
        // One OnChange for the whole completion.
        const TNotifyEvent change = OnChange;
        // Setting the key and then the text could each raise OnChange. The hook stands in for the
        // handler meanwhile, and FChangeFired, cleared first, tells afterwards whether to call the
        // real one. The handler must be put back on the throwing path too, or it would be lost.
        OnChange = TNotifyEvent(this, &TCustomDBLookupComboboxEh::HookOnChangeEvent);
        FChangeFired = false;
        try {
            SetKeyValue(list->GetFieldValues(FKeyFieldName));
            const String text = FDisplayField->GetDisplayText();
            SetEditText(text);
            SetSelStart(Units(text));
            // The negative length selects backwards from the end, so the completed part is
            // selected and the typed part is not. Typing "Be" that finds "Berlin" gives start 6
            // and length 2 - 6 = -4, leaving "rlin" selected for the next key to replace.
            SetSelLength(Units(Str) - GetSelStart());
        } catch (...) {
            OnChange = change;
            throw;
        }
        OnChange = change;
        if (FChangeFired && OnChange)
            OnChange(this);
        return true;
    } catch (const Exception&) {
        // A search that throws an Exception counts as a miss. The free-text style drops the key;
        // the other one writes the text again and puts the caret at its end.
        if (FStyle == csDropDownEh) {
            SetKeyValue(Null());
        } else {
            SetEditText(GetText());
            SetSelStart(Units(GetText()));
        }
        return false;
    }
}

// Type-ahead on the text before the selection. Str is the typed text, an empty string to search
// what stands there already, or "\b" for Backspace, which moves the selection without searching.
void TCustomDBLookupComboboxEh::ProcessSearchStr(const String& Str)
{
    if (!FDisplayField || !CanModify(true))
        return;
    const TFieldKind kind = FDisplayField->GetFieldKind();
    if (kind != fkData && kind != fkInternalCalc)
        return;
    const Integer length = Units(GetText());
    if (Str == "\b") {
        // Backspace widens the selection backwards by one character.
        const Integer selected = std::abs(GetSelLength());
        // With "Berlin" and "rlin" selected, take is 5, so the selection starts at 1 and the next
        // key searches "B" plus itself. With the whole text selected it starts over at the last
        // character, so repeated Backspace goes round.
        const Integer take = GetSelStart() == 0 && selected == length ? 1 : selected + 1;
        // The end of the text is passed as the anchor and the lower position as the moving end.
        // The max keeps an empty text at 0, because a negative position has a meaning of its own
        // in EM_SETSEL.
        SendMessage(GetHandle(), EM_SETSEL, static_cast<WPARAM>(length),
                    static_cast<LPARAM>(std::max(0, length - take)));
        return;
    }
    // The selected tail is left out, as it is the completion of the previous key: "Be" before the
    // selection plus "r" searches "Ber".
    LocateStr(UnitsPrefix(GetText(), GetSelStart()) + Str, true);
}

// Matches the entire text exactly, without completing it, after a change that was not typing at
// the end. LocateStr leaves the caret at the end on a hit, so the part from there back to Caret is
// selected here: in "Bern" with Caret 2, "rn".
void TCustomDBLookupComboboxEh::LocateWholeText(Integer Caret)
{
    if (LocateStr(GetText(), false)) {
        const Integer length = Units(GetText());
        SendMessage(GetHandle(), EM_SETSEL, static_cast<WPARAM>(length),
                    static_cast<LPARAM>(std::min(Caret, length)));
    }
}

void TCustomDBLookupComboboxEh::KeyPress(Char& Key)
{
    // With the list open, Enter accepts and Escape cancels. The key is cleared and the inherited
    // handler skipped, so the same press does nothing further in the edit.
    if (FListVisible && (Key == '\r' || Key == '\x1b')) {
        CloseUp(Key == '\r');
        Key = '\0';
        return;
    }
    // The inherited handler goes first and may clear the key; a code of 0 then matches neither
    // branch below.
    TCustomDBEditEh::KeyPress(Key);
    const auto code = static_cast<unsigned char>(Key);
    if (code == 8 && FStyle == csDropDownListEh) {
        ProcessSearchStr("\b");
        Key = '\0';
    } else if (code >= 32) {
        if (FDropDownBox->GetAutoDrop() && !FListVisible && FListActive)
            DropDown();
        // In the list style the character is not left for the edit to insert: LocateStr writes the
        // found text itself, and a miss leaves the old text. In the csDropDownEh style the key
        // passes on, and WMChar searches once the edit has taken it.
        if (FStyle == csDropDownListEh) {
            const String complete = GetCompleteKeyPress();
            ProcessSearchStr(complete.empty() ? String(1, Key) : complete);
            Key = '\0';
        }
    }
}

void TCustomDBLookupComboboxEh::WMChar(TMessage& Message)
{
    // The edit inserts the character first, so everything below works on the text as it has
    // become.
    STATION_INHERITED_MESSAGE(Message);
    if (FStyle != csDropDownEh)
        return;
    const auto code = static_cast<unsigned char>(Message.WParam & 0xFF);
    const TShiftState shift = KeyDataToShiftState(static_cast<LongInt>(Message.LParam));
    if (code == 0 || code == VK_DELETE || shift.Contains(ssAlt) ||
        (GetKeyState(VK_CONTROL) & 0x8000))
        return;
    // A trail byte of a character still arriving: the lead's turn does it.
    if ((code & 0xC0) == 0x80 || (code & 0xC0) == 0xC0)
        return;
    // Typing at the very end completes the text. Backspace is kept out of this branch, because
    // completion would at once put back what it had just deleted; it gets the exact match below
    // instead.
    if (GetSelStart() == Units(GetText()) && GetSelLength() == 0 && code != 8) {
        ProcessSearchStr(String());
        return;
    }
    LocateWholeText(GetSelStart());
}

void TCustomDBLookupComboboxEh::WMKeyDown(TMessage& Message)
{
    // Delete produces no WM_CHAR, so the shortened text is looked up here. The data link is put
    // into edit mode before the edit control changes its text.
    if (FStyle == csDropDownEh && Message.WParam == VK_DELETE) {
        GetDataLink()->Edit();
        STATION_INHERITED_MESSAGE(Message);
        LocateWholeText(GetSelStart());
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBLookupComboboxEh::WMCut(TMessage& Message)
{
    GetDataLink()->Edit();
    STATION_INHERITED_MESSAGE(Message);
    if (FStyle == csDropDownEh)
        LocateStr(GetText(), false);
}

// The csDropDownEh style lets the edit paste and then matches the whole result exactly. In the
// list style the clipboard text is treated as typed: it follows the text before the selection and
// may match the beginning of a value.
void TCustomDBLookupComboboxEh::WMPaste(TMessage& Message)
{
    GetDataLink()->Edit();
    if (FStyle == csDropDownEh) {
        STATION_INHERITED_MESSAGE(Message);
        LocateStr(GetText(), false);
        return;
    }
    if (Clipboard()->HasFormat(CF_TEXT))
        ProcessSearchStr(Clipboard()->GetAsText());
}

// In the list style the replacement is not typed in: the text it would
// give is looked up.
void TCustomDBLookupComboboxEh::EMReplaceSel(TMessage& Message)
{
    // A null pointer stands for an empty replacement, which deletes the selection.
    const String value = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    const String text = GetText();
    const Integer start = GetSelStart(), length = GetSelLength();
    const String before = UnitsPrefix(text, start);
    const String selectedAndBefore = UnitsPrefix(text, start + length);
    // The tail is cut by the byte size of the prefix, not by unit counts. For "Bern" with start 1
    // and length 2 the pieces are "B", "Ber" and "n", so replacing with "x" looks up "Bxn".
    const String after = text.substr(selectedAndBefore.size());
    if (FStyle == csDropDownEh) {
        STATION_INHERITED_MESSAGE(Message);
        LocateWholeText(GetSelStart());
        return;
    }
    if (LocateStr(before + value + after, false)) {
        const Integer all = Units(GetText());
        // Selects from the end back to just after the replacement. The found text can be shorter
        // in units than what was looked up, hence the min.
        SendMessage(GetHandle(), EM_SETSEL, static_cast<WPARAM>(all),
                    static_cast<LPARAM>(std::min(Units(before + value), all)));
    }
}

// ---- Keys ------------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyDown(Key, Shift);
    TSpecRowEh* row = FDropDownBox->GetSpecRow();
    // The special row's shortcut works whether the list is open or closed. Its value becomes the
    // key, and the edit shows the row's own text, as no list record need exist for it.
    if (FListActive && row->GetVisible() && ShortCut(Key, Shift) == row->GetShortCut()) {
        SetKeyValue(row->GetValue());
        SetEditText(SpecRowText());
        SelectAll();
        Key = 0;
        return;
    }
    // On a closed list the plain arrows step through the values. With a shift key held the arrow
    // is not taken here.
    if (FListActive && !FListVisible && (Key == VK_UP || Key == VK_DOWN) && Shift.Empty() &&
        CanModify(true)) {
        SelectNextValue(Key == VK_UP);
        Key = 0;
        return;
    }
    if (FListVisible) {
        const bool ctrl = Shift.Contains(ssCtrl);
        // The focus stays in the edit while the list is open, so the moving keys are handed over.
        // Home and End go to the list just with Ctrl; alone they still move the caret. Ctrl itself
        // is passed on too, and KeyUp passes its release.
        if (Key == VK_CONTROL || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP ||
            Key == VK_DOWN || ((Key == VK_END || Key == VK_HOME) && ctrl)) {
            FDataList->KeyDown(Key, Shift);
            Key = 0;
            return;
        }
    }
    if (Key == VK_DELETE && FStyle == csDropDownListEh && CanModify(true)) {
        // Delete clears the value in the list style. If one of the data key fields is required,
        // the whole text must be selected first; otherwise the key is swallowed and nothing
        // changes. With no key fields bound, nothing is required.
        const bool required = std::any_of(FDataKeyFields.begin(), FDataKeyFields.end(),
                                          [](TField* field) { return field->GetRequired(); });
        const bool allSelected = GetSelStart() == 0 && GetSelLength() == Units(GetText());
        Key = 0;
        if (required && !allSelected)
            return;
        SetKeyValue(Null());
        SetEditText(String());
    }
}

void TCustomDBLookupComboboxEh::KeyUp(Word& Key, TShiftState Shift)
{
    if (FListVisible && Key == VK_CONTROL)
        FDataList->KeyUp(Key, Shift);
    TCustomDBEditEh::KeyUp(Key, Shift);
}

// Moves the list one record from the current key and takes the key found there. A key that is not
// in the list starts at the first record, whichever way the step goes. At either end MoveBy stays
// put and the key is set to the same value.
void TCustomDBLookupComboboxEh::SelectNextValue(bool Up)
{
    if (!CanModify(true) || !FListLink->GetActive())
        return;
    TDataSet* list = FListLink->GetDataSet();
    if (LocateKey())
        list->MoveBy(Up ? -1 : 1);
    else
        list->First();
    SetKeyValue(list->GetFieldValues(FKeyFieldName));
    if (Focused())
        SelectAll();
}

void TCustomDBLookupComboboxEh::ButtonDown(bool IsDownButton)
{
    // An up-down button steps the value instead of opening the list, and the press is used up even
    // when editing is refused.
    if (GetEditButton()->GetStyle() == ebsUpDownEh) {
        if (EditCanModify())
            SelectNextValue(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

// Returns false when the wheel is not used, so the caller can pass it on. Edit has to succeed
// first, because stepping changes the key.
bool TCustomDBLookupComboboxEh::StepByWheel(TShiftState Shift, bool Up)
{
    const bool shifted = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
    if (shifted || GetReadOnly() || !GetDataLink()->Edit())
        return false;
    SelectNextValue(Up);
    return true;
}

bool TCustomDBLookupComboboxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || StepByWheel(Shift, false);
}

bool TCustomDBLookupComboboxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || StepByWheel(Shift, true);
}

void TCustomDBLookupComboboxEh::CMMouseWheel(TMessage& Message)
{
    if (!DropDownTakesWheel(FDataList, FListVisible, Message))
        STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBLookupComboboxEh::CMWantSpecialKey(TMessage& Message)
{
    if (!DropDownWantsSpecialKey(Message, FListVisible))
        STATION_INHERITED_MESSAGE(Message);
}

// ---- Drop-down and close-up ------------------------------------------------------------------

void TCustomDBLookupComboboxEh::DropDown()
{
    // Opens the list in a fixed order: settings, fields, source, width, key, position, and then
    // the window is shown.
    if (FListVisible || !FListActive)
        return;
    if (!Focused() && CanFocus())
        SetFocus();
    // The handler runs before the drop-down settings are read, so what it changes there counts for
    // this opening.
    if (OnDropDown)
        OnDropDown(this);
    TPopupDataGridEh* list = FDataList;
    list->HandleNeeded(); // its columns are fitted in its window
    // The key is emptied while the list is being bound and set again once source and fields are in
    // place. SetKeyValue ignores an equal value, so without this a key left from the last opening
    // would not be looked up again.
    list->SetKeyValue(Null());
    list->SetSpecRow(FDropDownBox->GetSpecRow());
    list->SetColor(GetColor());
    list->GetFont()->Assign(GetFont());
    list->SetShowTitles(FDropDownBox->GetShowTitles());
    list->SetUseMultiTitle(FDropDownBox->GetUseMultiTitle());
    list->SetReadOnly(!CanModify(false));
    TDataSet* data = FListLink->GetDataSet();
    Integer rows = FDropDownBox->GetRows();
    // A short list shrinks the window: 7 rows wanted and 3 records give 3. An empty list keeps the
    // wanted rows, and the count of an unsequenced dataset is not used.
    if (data && data->IsSequenced()) {
        const Integer count = data->GetRecordCount();
        if (count >= 1 && count < rows)
            rows = count;
    }
    list->SetRowCount(rows);
    list->SetKeyFieldName(FKeyFieldName);
    String names;
    for (TField* field : FListFields)
        names += field->GetFieldName() + ";";
    list->SetListFieldName(names);
    // If the display field is not among the list fields, the index equals their count. That is out
    // of range, and the list then falls back to its first field.
    const auto display = std::find(FListFields.begin(), FListFields.end(), FDisplayField);
    list->SetListFieldIndex(static_cast<Integer>(display - FListFields.begin()));
    // Automatic fitting stays off until the source is bound and FitWidth has measured the columns;
    // the user's setting is applied afterwards.
    list->SetAutoFitColWidths(false);
    list->SetListSource(FListLink->GetDataSource());
    list->FitWidth(FDropDownBox->GetWidth(), GetWidth());
    list->SetAutoFitColWidths(FDropDownBox->GetAutoFitColWidths());
    list->SetKeyValue(FKeyValue);
    list->SetReadOnly(!CanModify(false));
    // Cleared at the end of the setup and before the handler is hooked, so that what CloseUp finds
    // is a move made while the list was open.
    FListColumnsMoved = false;
    list->OnColumnMoved = TMovedEvent(this, &TCustomDBLookupComboboxEh::ListColumnMoved);
    TDropDownAlign align = FDropDownBox->GetAlign();
    // Right-to-left reading swaps left and right; the centre needs no mirror.
    if (align != daCenter && UseRightToLeftAlignment())
        align = align == daLeft ? daRight : daLeft;
    const TPoint p = AlignDropDownWindow(this, list, align);
    // Shown without activation, so the focus remains in the edit and WMKillFocus does not close
    // the list again.
    SetWindowPos(list->GetHandle(), HWND_TOP, p.X, p.Y, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    list->SetVisible(true);
    list->GetSizeGrip()->SetVisible(FDropDownBox->GetSizable());
    list->SetRowCount(list->GetRowCount());
    // Shown, the list holds a page: found again, its record comes with one.
    list->LocateKey();
    FListVisible = true;
    Repaint();
    // Reset after the sizing done here, so CloseUp stores rows and width just when the user
    // dragged them.
    list->SetUserResized(false);
    TCustomDBEditEh::DropDown();
    SetDroppedDown(true);
}

void TCustomDBLookupComboboxEh::CloseUp(bool Accept)
{
    if (!FListVisible)
        return;
    // A drag or press still holding the mouse is ended before the window it may belong to is
    // hidden.
    if (HWND capture = GetCapture())
        SendMessage(capture, WM_CANCELMODE, 0, 0);
    TPopupDataGridEh* list = FDataList;
    // Read before the list source is taken away below, as unbinding the list can change what it
    // holds.
    const Variant chosen = list->GetKeyValue();
    SetWindowPos(list->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    list->SetVisible(false);
    // From here on a further CloseUp, such as one from a lost focus, returns at the top.
    FListVisible = false;
    if (list->GetUserResized()) {
        FDropDownBox->SetRows(list->GetRowCount());
        FDropDownBox->SetWidth(list->GetWidth());
    }
    list->OnColumnMoved = TMovedEvent();
    list->SetAutoFitColWidths(false);
    list->SetListSource(nullptr);
    // Columns dragged to a new order are kept. With default columns the field order and display
    // index are taken back into the combo, and the special row's cell texts follow in either case.
    if (FListColumnsMoved) {
        if (list->GetColumns()->GetState() == csDefault) {
            FListFieldIndex = list->GetListFieldIndex();
            SetListFieldName(list->GetListFieldName());
        }
        FDropDownBox->GetSpecRow()->SetCellsText(list->GetSpecRow()->GetCellsText());
    }
    Invalidate();
    SetDroppedDown(false);
    TCustomDBEditEh::CloseUp(Accept);
    // The key is written after the list is hidden and unbound. If modifying is refused the value
    // stays, though OnCloseUp is still told Accept as it was passed.
    if (Accept && CanModify(true)) {
        SetKeyValue(chosen);
        if (SpecRowStandsForKey())
            SetEditText(SpecRowText());
        SelectAll();
    }
    if (FStyle == csDropDownEh && HandleAllocated())
        SelectAll();
    if (OnCloseUp)
        OnCloseUp(this, Accept);
}

void TCustomDBLookupComboboxEh::ListMouseCloseUp(TObject*, bool Accept)
{
    CloseUp(Accept);
}

void TCustomDBLookupComboboxEh::ListColumnMoved(TObject*, Integer, Integer)
{
    FListColumnsMoved = true;
}

void TCustomDBLookupComboboxEh::WMKillFocus(TMessage& Message)
{
    const auto next = reinterpret_cast<HWND>(Message.WParam);
    // Focus moving into the list itself does not close it. HandleAllocated is asked first because
    // GetHandle would create a window that does not exist yet.
    if (!(FDataList->HandleAllocated() && next == FDataList->GetHandle()))
        CloseUp(false);
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomDBLookupComboboxEh::CMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    // The sender is the control that asks for the cancel. The combo, the list and their child
    // controls do not close the list; another control or a null sender does.
    const bool ours = sender == this || (sender && ContainsControl(sender)) ||
                      sender == FDataList || (sender && FDataList->ContainsControl(sender));
    if (!ours)
        CloseUp(false);
}

// ---- Mouse -----------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y)
{
    // In the list style a press beside the button opens the list as well. The flag is set before
    // DropDown, or the Click that ends this same press would close it again; Click clears the
    // flag, so the next one closes.
    if (FStyle == csDropDownListEh && Button == mbLeft && !Shift.Contains(ssDouble) &&
        !DBEditPtIn(ButtonRect(), TPoint{X, Y}) && ButtonEnabled() && !GetDroppedDown()) {
        if (CanFocus() && !Focused())
            SetFocus();
        SetNoClickCloseUp(true);
        DropDown();
    }
    TCustomDBEditEh::MouseDown(Button, Shift, X, Y);
}

void TCustomDBLookupComboboxEh::Click()
{
    TCustomDBEditEh::Click();
    if (FStyle == csDropDownListEh && GetDroppedDown() && !GetNoClickCloseUp())
        CloseUp(false);
    SetNoClickCloseUp(false);
}

bool TCustomDBLookupComboboxEh::TraceMouseMoveForPopupListbox(TObject* Sender, TShiftState,
                                                              Integer X, Integer Y)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    // Lets a press on the combo or its button be dragged straight into the open list. Without the
    // mouse capture no such press is going on.
    if (!FListVisible || !control || !control->GetMouseCapture())
        return false;
    const TPoint p = FDataList->ScreenToClient(control->ClientToScreen(TPoint{X, Y}));
    if (!DBEditPtIn(FDataList->DataRect(), p))
        return false;
    // The control gives up its capture first; then the list receives a button press at the same
    // point, in its own coordinates, and begins its own tracking.
    control->Perform(WM_CANCELMODE, 0, 0);
    SendMessage(FDataList->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    return true;
}

void TCustomDBLookupComboboxEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (!TraceMouseMoveForPopupListbox(this, Shift, X, Y))
        TCustomDBEditEh::MouseMove(Shift, X, Y);
}

void TCustomDBLookupComboboxEh::EditButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X,
                                                    Integer Y)
{
    if (!GetButtonControls().empty() && Sender == GetButtonControls()[0].EditButtonControl &&
        TraceMouseMoveForPopupListbox(Sender, Shift, X, Y))
        return;
    TCustomDBEditEh::EditButtonMouseMove(Sender, Shift, X, Y);
}

void TCustomDBLookupComboboxEh::DefaultHandler(TMessage& Message)
{
    // The range covers press, release and double click of the left, right and middle buttons. In
    // the list style or over the button they are kept from the native edit, which would move the
    // caret and selection.
    const bool button = Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK;
    if (button && HandleAllocated()) {
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (FStyle == csDropDownListEh || DBEditPtIn(ButtonRect(), p)) {
            // WM_CONTEXTMENU normally comes from the default handling of this release, which is
            // withheld here, so it is sent by hand with screen coordinates.
            if (Message.Msg == WM_RBUTTONUP) {
                const TPoint screen = ClientToScreen(p);
                SendMessage(GetHandle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetHandle()),
                            MAKELPARAM(screen.X, screen.Y));
            }
            return;
        }
    }
    TCustomDBEditEh::DefaultHandler(Message);
}

void TCustomDBLookupComboboxEh::WMSetCursor(TMessage& Message)
{
    if (FStyle == csDropDownListEh) {
        ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
        // A nonzero result tells Windows that the cursor is set, so the edit's text cursor does
        // not replace the arrow.
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}
