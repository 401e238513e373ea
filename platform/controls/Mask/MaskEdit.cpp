// TCustomMaskEdit: the edit with the mask language on top.
//
// While masked the edit overwrites: the "mask cursor" is the character to
// type into, shown selected. Every change the user makes goes through the
// edit's own EM_REPLACESEL, so undo, Modified and OnChange work as for a
// plain edit, one replacement per key.
//
//   key / message     masked behaviour
//   printable char    into the next position to type into (literals are
//                     skipped); a wrong character beeps; the literal that
//                     comes next moves past it
//   Backspace         blanks the position before the cursor (or the selection)
//   Delete            blanks the cursor's position (or the selection)
//   Left Right Home End  move between positions to type into
//   Esc               Reset: the text when the control was entered
//   WM_CUT/CLEAR      blank the selection;  WM_PASTE types the clipboard text
//   CM_EXIT           ValidateEdit: an incomplete change raises EDBEditError

#include "platform/controls/Mask.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Mask/EditMask_p.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TCustomMaskEdit)
STATION_MESSAGE(CM_ENTER, CMEnter)
STATION_MESSAGE(CM_EXIT, CMExit)
STATION_MESSAGE(CM_WANTSPECIALKEY, CMWantSpecialKey)
STATION_MESSAGE(WM_LBUTTONUP, WMLButtonUp)
STATION_MESSAGE(WM_CUT, WMCut)
STATION_MESSAGE(WM_PASTE, WMPaste)
STATION_MESSAGE(WM_CLEAR, WMClear)
STATION_MESSAGE_MAP_END

namespace {

bool MaskEditHasSurrogates(const WideString& S)
{
    return std::any_of(S.begin(), S.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

// Positions From..To blanked in Text (literals stay).
void MaskEditBlankRange(const TMaskLayout& Layout, WideString& Text, Integer From,
                               Integer To)
{
    for (Integer i = std::max(0, From); i < std::min(To, Layout.Count()); ++i)
        if (!Layout.IsLiteral(i))
            Text[static_cast<std::size_t>(i)] = Layout.Blank;
}

// Puts C into Text at or after Pos as typing does: the next position to
// type into takes it, or, when it does not fit there, a literal of the run
// that comes next is passed. Answers the position after it; -1 when C
// goes nowhere.
Integer MaskEditTypeChar(const TMaskLayout& Layout, WideString& Text, Integer Pos, char16_t C)
{
    const Integer count = Layout.Count();
    const Integer pos = Layout.NextEditPos(Pos);
    if (pos < count) {
        const TMaskSlot& slot = Layout.Slots[static_cast<std::size_t>(pos)];
        char16_t c = C;
        if (C == u' ' && !slot.Required() && slot.Kind != 'c') {
            Text[static_cast<std::size_t>(pos)] = Layout.Blank;
            return pos + 1;
        }
        if (MaskCharFits(slot, c)) {
            Text[static_cast<std::size_t>(pos)] = c;
            return pos + 1;
        }
    }
    Integer literal = std::max(0, Pos);
    while (literal < count && !Layout.IsLiteral(literal))
        ++literal;
    for (; literal < count && Layout.IsLiteral(literal); ++literal)
        if (Layout.Slots[static_cast<std::size_t>(literal)].Literal == C)
            return literal + 1;
    return -1;
}

} // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FLayout(std::make_unique<TMaskLayout>())
{
}

TCustomMaskEdit::~TCustomMaskEdit() = default;

void TCustomMaskEdit::Publish(TPublisher<TCustomMaskEdit>& p)
{
    // The limit a mask imposes is the mask's, not a setting to store.
    p.Property("MaxLength", &TCustomMaskEdit::GetMaxLength, &TCustomMaskEdit::SetMaxLength)
        .Default(0)
        .Stored([](const TCustomMaskEdit& edit) { return !edit.IsMasked(); });
}

void TMaskEdit::Publish(TPublisher<TMaskEdit>& p)
{
    // Text is read before EditMask; the mask then lays it out (SetEditMask).
    p.Property("Text", &TMaskEdit::GetText, &TMaskEdit::SetText)
        .Stored([](const TMaskEdit& edit) { return edit.IsTextStored(); });
    p.Property("EditMask", &TMaskEdit::GetEditMask, &TMaskEdit::SetEditMask).Default(String());
}

// ---- Mask and texts ----------------------------------------------------------------------

bool TCustomMaskEdit::IsMasked() const
{
    return FLayout && !FLayout->Slots.empty();
}

String TCustomMaskEdit::GetEditText() const
{
    return inherited::GetTextValue();
}

void TCustomMaskEdit::SetEditText(const String& Value)
{
    if (GetEditText() == Value)
        return;
    inherited::SetTextValue(Value);
    FOldValue = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
    if (Focused())
        CheckCursor();
}

String TCustomMaskEdit::GetTextValue() const
{
    if (!IsMasked())
        return inherited::GetTextValue();
    return MaskUtf16ToUtf8(MaskTextOf(*FLayout, MaskUtf8ToUtf16(GetEditText())));
}

void TCustomMaskEdit::SetTextValue(const String& Value)
{
    if (!IsMasked()) {
        inherited::SetTextValue(Value);
        FOldValue = GetEditText();
        return;
    }
    const WideString edit =
        MaskFitValue(*FLayout, MaskUtf8ToUtf16(Value), FLayout->Blank, FLayout->SaveLiterals);
    const String text = MaskUtf16ToUtf8(edit);
    inherited::SetTextValue(text);
    FOldValue = text;
    if (Focused())
        CheckCursor();
}

bool TCustomMaskEdit::IsTextStored() const
{
    if (!IsMasked())
        return !GetEditText().empty();
    return !MaskRemoveFormat(*FLayout, MaskUtf8ToUtf16(GetEditText())).empty();
}

void TCustomMaskEdit::SetEditMask(const String& Value)
{
    if (Value == FEditMask)
        return;
    // The typed characters move to the new mask; an unmasked text may
    // hold the new mask's literals already.
    const bool wasMasked = IsMasked();
    const WideString old = wasMasked ? MaskRemoveFormat(*FLayout, MaskUtf8ToUtf16(GetEditText()))
                                     : MaskUtf8ToUtf16(GetEditText());
    FEditMask = Value;
    FLayout = std::make_unique<TMaskLayout>(ParseEditMask(Value));
    String text;
    if (IsMasked()) {
        TCustomEdit::SetMaxLength(FLayout->Count());
        text = MaskUtf16ToUtf8(MaskFitValue(*FLayout, old, FLayout->Blank, !wasMasked));
    } else {
        TCustomEdit::SetMaxLength(FPlainMaxLength);
        text = MaskUtf16ToUtf8(old);
    }
    SetEditText(text);
    FOldValue = GetEditText();
}

void TCustomMaskEdit::SetMaxLength(Integer Value)
{
    FPlainMaxLength = Value;
    TCustomEdit::SetMaxLength(IsMasked() ? FLayout->Count() : Value);
}

// ---- Validation ------------------------------------------------------------------------------

bool TCustomMaskEdit::Validate(const String& Value, Integer& Pos)
{
    if (!IsMasked())
        return true;
    return MaskValidate(*FLayout, MaskUtf8ToUtf16(Value), Pos);
}

void TCustomMaskEdit::ValidateError()
{
    MessageBeep(0);
    throw EDBEditError(SMaskEditErr);
}

void TCustomMaskEdit::ValidateEdit()
{
    Integer pos = 0;
    if (!IsMasked() || !GetModified() || Validate(GetEditText(), pos))
        return;
    // Leaving the control is refused by the exception itself; anywhere
    // else the focus comes back so the user can mend the text.
    if (!GetComponentState().Contains(csDesigning) && !FExiting && !Focused() && CanFocus()) {
        FReEnter = true;
        try {
            SetFocus();
        } catch (...) {
            FReEnter = false;
            throw;
        }
        FReEnter = false;
    }
    SetCursor(pos);
    ValidateError();
}

void TCustomMaskEdit::Reset()
{
    if (!GetModified())
        return;
    inherited::SetTextValue(FOldValue);
    SetModified(false);
    if (Focused())
        CheckCursor();
}

// ---- The mask cursor -------------------------------------------------------------------------

void TCustomMaskEdit::SetCursor(Integer Pos)
{
    if (!HandleAllocated())
        return;
    if (!IsMasked()) {
        Perform(EM_SETSEL, static_cast<WPARAM>(Pos), static_cast<LPARAM>(Pos));
        return;
    }
    const Integer count =
        std::min(FLayout->Count(), static_cast<Integer>(MaskUtf8ToUtf16(GetEditText()).size()));
    Pos = std::min(FLayout->NextEditPos(std::clamp(Pos, 0, count)), count);
    const Integer end = Pos < count ? Pos + 1 : Pos;
    Perform(EM_SETSEL, static_cast<WPARAM>(Pos), static_cast<LPARAM>(end));
}

void TCustomMaskEdit::CheckCursor()
{
    if (!HandleAllocated() || !IsMasked())
        return;
    if (GetSelLength() == 0)
        SetCursor(GetSelStart());
}

// ---- Editing -----------------------------------------------------------------------------------

bool TCustomMaskEdit::CanEdit()
{
    // EditCanModify first: a data-aware descendant makes itself writable there.
    if (!EditCanModify())
        return false;
    if (GetReadOnly()) {
        MessageBeep(0);
        return false;
    }
    return true;
}

void TCustomMaskEdit::ApplyEdit(const WideString& Next, Integer From, Integer To)
{
    const WideString current = MaskUtf8ToUtf16(GetEditText());
    if (current == Next)
        return;
    if (current.size() != Next.size() || MaskEditHasSurrogates(current) ||
        MaskEditHasSurrogates(Next)) {
        // A text the program set at odds with the mask is replaced whole.
        From = 0;
        To = static_cast<Integer>(Next.size());
        Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    } else {
        From = std::clamp(From, 0, static_cast<Integer>(Next.size()));
        To = std::clamp(To, From, static_cast<Integer>(Next.size()));
        Perform(EM_SETSEL, static_cast<WPARAM>(From), static_cast<LPARAM>(To));
    }
    const String part = MaskUtf16ToUtf8(Next.substr(static_cast<std::size_t>(From),
                                                    static_cast<std::size_t>(To - From)));
    Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(part.c_str()));
}

void TCustomMaskEdit::InputChar(char16_t C)
{
    if (!CanEdit())
        return;
    const TMaskLayout& layout = *FLayout;
    const Integer count = layout.Count();
    WideString next = MaskPadded(layout, MaskUtf8ToUtf16(GetEditText()));
    const Integer from = std::clamp(GetSelStart(), 0, count);
    const Integer to = std::clamp(from + GetSelLength(), from, count);
    // A selection of more than the cursor's character is cleared by typing.
    if (to - from > 1)
        MaskEditBlankRange(layout, next, from, to);

    const Integer after = MaskEditTypeChar(layout, next, from, C);
    if (after < 0) {
        MessageBeep(0);
        return;
    }
    ApplyEdit(next, from, std::max(to, after));
    SetCursor(after);
}

void TCustomMaskEdit::DeleteKeys(bool Backspace)
{
    if (!CanEdit())
        return;
    const TMaskLayout& layout = *FLayout;
    const Integer count = layout.Count();
    WideString next = MaskPadded(layout, MaskUtf8ToUtf16(GetEditText()));
    const Integer from = std::clamp(GetSelStart(), 0, count);
    const Integer to = std::clamp(from + GetSelLength(), from, count);
    if (to - from > 1) {
        MaskEditBlankRange(layout, next, from, to);
        ApplyEdit(next, from, to);
        SetCursor(from);
        return;
    }
    const Integer pos = Backspace ? layout.PriorEditPos(from) : layout.NextEditPos(from);
    if (pos < 0 || pos >= count)
        return;
    next[static_cast<std::size_t>(pos)] = layout.Blank;
    ApplyEdit(next, pos, pos + 1);
    SetCursor(pos);
}

void TCustomMaskEdit::ArrowKeys(Word Key)
{
    const Integer count = FLayout->Count();
    const Integer start = GetSelStart();
    const Integer length = GetSelLength();
    switch (Key) {
    case VK_LEFT:
        if (length > 1) {
            SetCursor(start);
        } else {
            const Integer prior = FLayout->PriorEditPos(start);
            SetCursor(prior >= 0 ? prior : start);
        }
        break;
    case VK_RIGHT:
        SetCursor(length > 1 ? start + length : start + 1);
        break;
    case VK_HOME:
        SetCursor(0);
        break;
    case VK_END:
        SetCursor(count);
        break;
    default:
        break;
    }
}

// ---- Keys ------------------------------------------------------------------------------------

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    if (!IsMasked() || Key == 0)
        return;
    const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_BACK:
        DeleteKeys(true);
        Key = 0;
        break;
    case VK_DELETE:
        if (!Shift.Contains(ssShift)) { // Shift+Delete cuts
            DeleteKeys(false);
            Key = 0;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
        if (plain) { // with Shift or Ctrl the edit selects as usual
            ArrowKeys(Key);
            Key = 0;
        }
        break;
    case VK_INSERT:
        if (plain)
            Key = 0; // a masked edit always overwrites
        break;
    default:
        break;
    }
}

void TCustomMaskEdit::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    if (!IsMasked() || Key == '\0')
        return;
    const auto code = static_cast<Byte>(Key);
    switch (code) {
    case 0x03: // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z: the edit sends the messages
    case 0x16:
    case 0x18:
    case 0x1A:
        return;
    case 0x1B:
        Reset();
        Key = '\0';
        return;
    case 0x08: // done on the key down
        Key = '\0';
        return;
    default:
        break;
    }
    if (code < 0x20 || code == 0x7F)
        return;
    Key = '\0';
    // A UTF-8 character arrives one byte per WM_CHAR: wait for it whole.
    if (code < 0x80) {
        FPendingBytes.clear();
        InputChar(code);
        return;
    }
    if ((code & 0xC0) != 0x80)
        FPendingBytes.clear();
    else if (FPendingBytes.empty())
        return; // a stray continuation byte
    FPendingBytes.push_back(static_cast<char>(code));
    const auto lead = static_cast<Byte>(FPendingBytes[0]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (FPendingBytes.size() < need)
        return;
    const WideString character = MaskUtf8ToUtf16(FPendingBytes);
    FPendingBytes.clear();
    if (character.size() == 1)
        InputChar(character[0]);
    else
        MessageBeep(0); // one position holds one UTF-16 unit
}

// ---- Messages ----------------------------------------------------------------------------------

void TCustomMaskEdit::CMEnter(TCMEnter& Message)
{
    if (!IsMasked() || GetComponentState().Contains(csDesigning)) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    if (!FReEnter)
        FOldValue = GetEditText();
    STATION_INHERITED_MESSAGE(Message);
    FReEnter = false;
    CheckCursor();
}

void TCustomMaskEdit::CMExit(TCMExit& Message)
{
    if (IsMasked() && !GetComponentState().Contains(csDesigning)) {
        FExiting = true;
        try {
            ValidateEdit();
        } catch (...) {
            FExiting = false;
            throw;
        }
        FExiting = false;
        CheckCursor();
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomMaskEdit::CMWantSpecialKey(TCMWantSpecialKey& Message)
{
    // Esc belongs to the edit while there are changes to abandon.
    if (Message.CharCode == VK_ESCAPE && IsMasked() && GetModified()) {
        Message.Result = 1;
        return;
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TCustomMaskEdit::WMLButtonUp(TWMLButtonUp& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    if (IsMasked())
        CheckCursor();
}

void TCustomMaskEdit::WMCut(TMessage& Message)
{
    if (!IsMasked()) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    // A password is never handed out, so it is not removed either.
    if (GetPasswordChar() != '\0')
        return;
    Perform(WM_COPY, 0, 0);
    WMClear(Message);
}

void TCustomMaskEdit::WMClear(TMessage& Message)
{
    if (!IsMasked()) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    if (GetSelLength() == 0 || !CanEdit())
        return;
    const Integer count = FLayout->Count();
    WideString next = MaskPadded(*FLayout, MaskUtf8ToUtf16(GetEditText()));
    const Integer from = std::clamp(GetSelStart(), 0, count);
    const Integer to = std::clamp(from + GetSelLength(), from, count);
    MaskEditBlankRange(*FLayout, next, from, to);
    ApplyEdit(next, from, to);
    SetCursor(from);
}

void TCustomMaskEdit::WMPaste(TMessage& Message)
{
    if (!IsMasked()) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    if (!CanEdit())
        return;
    String clip = Clipboard()->GetAsText();
    clip.resize(std::min(clip.size(), clip.find_first_of("\r\n")));
    const WideString value = MaskUtf8ToUtf16(clip);
    const TMaskLayout& layout = *FLayout;
    const Integer count = layout.Count();
    WideString next = MaskPadded(layout, MaskUtf8ToUtf16(GetEditText()));
    const Integer from = std::clamp(GetSelStart(), 0, count);
    const Integer to = std::clamp(from + GetSelLength(), from, count);
    if (to - from > 1)
        MaskEditBlankRange(layout, next, from, to);
    // The text goes in as if typed; the first character that fits nowhere ends it.
    Integer pos = from;
    for (const char16_t ch : value) {
        const Integer after = MaskEditTypeChar(layout, next, pos, ch);
        if (after < 0) {
            MessageBeep(0);
            break;
        }
        pos = after;
    }
    ApplyEdit(next, from, std::max(to, pos));
    SetCursor(pos);
}
