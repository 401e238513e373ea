// The edit window's text changes (replace, undo, clipboard, notification)
// and its input: keys, characters and the mouse.

#include "platform/controls/StdCtrls/Edit_p.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Controls.h"

#include <QString>

#include <algorithm>

// ---- Text helpers ---------------------------------------------------------------------------

WideString EditUtf8ToUtf16(const String& S)
{
    // Malformed UTF-8 doesn't fail here: QString puts replacement characters in its place, so the
    // result is still usable text but may not convert back to the same bytes.
    const QString q = QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
    return WideString(reinterpret_cast<const char16_t*>(q.utf16()),
                      static_cast<std::size_t>(q.size()));
}

String EditUtf16ToUtf8(const WideString& S)
{
    const QByteArray bytes =
        QString(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()))
            .toUtf8();
    return String(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Gives 2 for CR LF, 1 for a lone CR or LF, and 0 for an ordinary character or a position outside
// the text. In "a\r\nb" position 1 gives 2 but position 2, the LF half, gives 1, so a caller
// should start from a snapped position.
Integer EditBreakLength(const WideString& S, Integer Pos)
{
    const auto n = static_cast<Integer>(S.size());
    if (Pos < 0 || Pos >= n)
        return 0;
    const char16_t c = S[static_cast<std::size_t>(Pos)];
    if (c == u'\r')
        return Pos + 1 < n && S[static_cast<std::size_t>(Pos + 1)] == u'\n' ? 2 : 1;
    return c == u'\n' ? 1 : 0;
}

// Steps back one unit when Pos lies between the halves of a surrogate pair or between CR and LF;
// in "a\r\nb" position 2 becomes 1. It does not clamp: 0, the end and anything out of range come
// back unchanged, so callers bring Pos into range first.
Integer EditSnapBack(const WideString& S, Integer Pos)
{
    const auto n = static_cast<Integer>(S.size());
    if (Pos > 0 && Pos < n && EditIsLowSurrogate(S[static_cast<std::size_t>(Pos)]))
        --Pos;
    else if (Pos > 0 && Pos < n && S[static_cast<std::size_t>(Pos)] == u'\n' &&
             S[static_cast<std::size_t>(Pos - 1)] == u'\r')
        --Pos;
    return Pos;
}

// A break or a surrogate pair is passed in one step: in "a\r\nb" position 1 goes to 3. At or past
// the end the result is the length, which lets Delete at the end ask for an empty range.
Integer EditNextPos(const WideString& S, Integer Pos)
{
    const auto n = static_cast<Integer>(S.size());
    if (Pos >= n)
        return n;
    if (const Integer breakLength = EditBreakLength(S, Pos))
        return Pos + breakLength;
    ++Pos;
    if (Pos < n && EditIsLowSurrogate(S[static_cast<std::size_t>(Pos)]))
        ++Pos;
    return Pos;
}

// Goes back one unit and lets EditSnapBack finish the step, so position 3 in "a\r\nb" first
// becomes 2 and then 1.
Integer EditPrevPos(const WideString& S, Integer Pos)
{
    if (Pos <= 0)
        return 0;
    --Pos;
    return EditSnapBack(S, Pos);
}

// Classes for word moves and double-click: 0 for blanks and breaks, 1 for word characters, 2 for
// the rest. Both halves of a surrogate pair fall in class 1, so a scan that runs while the class
// stays the same cannot stop inside a pair.
int EditCharClass(char16_t C)
{
    if (C == u' ' || C == u'\t' || C == u'\r' || C == u'\n')
        return 0;
    if (QChar(C).isLetterOrNumber() || C == u'_' || QChar::isSurrogate(C))
        return 1;
    return 2;
}

// The result may be longer than S, since full case mapping can turn one character into two (a
// German sharp s becomes "SS"). Positions and limits must therefore be worked out from the
// returned text. If both styles are set, upper case wins.
WideString EditApplyCase(const WideString& S, DWORD Style)
{
    if (!(Style & (ES_UPPERCASE | ES_LOWERCASE)))
        return S;
    QString q(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()));
    q = (Style & ES_UPPERCASE) ? q.toUpper() : q.toLower();
    return WideString(reinterpret_cast<const char16_t*>(q.utf16()),
                      static_cast<std::size_t>(q.size()));
}

// Rewrites each kind of break as CR LF, so "a\nb\r" becomes "a\r\nb\r\n" and grows from 4 units to
// 6.
WideString EditNormalizeBreaks(const WideString& S)
{
    WideString result;
    result.reserve(S.size());
    const auto n = static_cast<Integer>(S.size());
    for (Integer i = 0; i < n;) {
        if (const Integer breakLength = EditBreakLength(S, i)) {
            result += u"\r\n";
            i += breakLength;
            continue;
        }
        result.push_back(S[static_cast<std::size_t>(i)]);
        ++i;
    }
    return result;
}

// ---- State changes --------------------------------------------------------------------------

void TEditWindow::Changed(bool KeepCaretVisible)
{
    InvalidateLayout();
    // Without a window (or while Lines are updated) the layout waits until
    // it is needed; the window's creation scrolls the caret.
    if (!E.HandleAllocated() || S.Updating)
        return;
    if (KeepCaretVisible)
        ScrollCaret();
    else
        UpdateScrollBars();
    UpdateCaret();
    E.Invalidate();
}

// Reports through the parent window as WM_COMMAND, the way a classic child control does; an edit
// without a parent gets the CN_COMMAND itself. Nothing is sent without a window or while it is
// being created.
void TEditWindow::NotifyChange()
{
    if (!E.HandleAllocated() || E.FCreating)
        return;
    HWND self = E.GetHandle();
    if (HWND parent = GetParent(self))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(self));
    else
        E.Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(self));
}

// Anchor and Caret may come in either order and out of range; both are clamped first and then
// snapped. It also ends two kinds of run: the x kept for vertical moves is dropped, and the next
// typed character starts a new undo step.
void TEditWindow::SetSelection(Integer Anchor, Integer Caret, bool AtLineEnd)
{
    S.Anchor = EditSnapBack(S.Text, std::clamp(Anchor, 0, S.Length()));
    S.Caret = EditSnapBack(S.Text, std::clamp(Caret, 0, S.Length()));
    S.CaretAtLineEnd = AtLineEnd;
    S.DesiredX = -1;
    S.UndoTyping = false;
    ScrollCaret();
    UpdateCaret();
    E.Invalidate();
}

// There is one undo level, so each call overwrites the last snapshot. It has to run before the
// text or the selection changes.
void TEditWindow::SaveUndo()
{
    S.UndoText = S.Text;
    S.UndoAnchor = S.Anchor;
    S.UndoCaret = S.Caret;
    S.HasUndo = true;
}

// Replaces the selection with Value (cut to what the limit leaves room
// for, never inside a pair); true when the text changed.
bool TEditWindow::ReplaceSelection(WideString Value, bool Typing, bool CanUndo)
{
    // Case and breaks are settled before the limit is measured, because both can lengthen Value.
    Value = EditApplyCase(Value, S.Style);
    if (S.MultiLine())
        Value = EditNormalizeBreaks(Value);
    const Integer start = S.SelStart();
    const Integer end = S.SelEnd();
    // The selection's units count as free, since they are about to go: with a limit of 10, a
    // length of 8 and 3 selected, room is 10 - (8 - 3) = 5. It turns negative when the program has
    // set a text longer than the limit.
    const Integer room = Limit() - (S.Length() - (end - start));
    if (room < static_cast<Integer>(Value.size())) {
        Integer keep = std::max(0, room);
        // Snapping also keeps a CR LF whole: if only 1 unit of a typed break fits, keep drops to 0
        // and nothing is inserted.
        keep = EditSnapBack(Value, keep);
        Value.resize(static_cast<std::size_t>(keep));
        if (Value.empty() && start == end) {
            MessageBeep(0);
            return false;
        }
    }
    if (start == end && Value.empty())
        return false;
    WideString next = S.Text;
    next.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), Value);
    // Only typing is held to the visible area; pasted text and EM_REPLACESEL-style changes are
    // bound by the length limit alone.
    if (Typing && !FitsWithoutScrolling(next)) {
        MessageBeep(0);
        return false;
    }
    // A run of typing shares the snapshot taken at its first character, so typing "abc" is undone
    // in one step. Typing over a selection saves again, and so does a paste or a deletion, which
    // also ends the run.
    if (CanUndo && !(Typing && S.UndoTyping && end == start))
        SaveUndo();
    S.Text = std::move(next);
    S.Anchor = S.Caret = start + static_cast<Integer>(Value.size());
    S.CaretAtLineEnd = false;
    S.DesiredX = -1;
    S.UndoTyping = Typing;
    E.FModified = true;
    Changed();
    NotifyChange();
    return true;
}

// Without ES_AUTOHSCROLL a single line takes no more than its width; without
// ES_AUTOVSCROLL several lines no more than the rectangle's height (or, when
// the program put more there, no more than they are now).
bool TEditWindow::FitsWithoutScrolling(const WideString& Next)
{
    const bool checkWidth = !S.MultiLine() && !(S.Style & ES_AUTOHSCROLL);
    const bool checkHeight = S.MultiLine() && !(S.Style & ES_AUTOVSCROLL);
    if (!checkWidth && !checkHeight)
        return true;
    const Integer linesBefore = LineCount();
    // The measuring methods work on S.Text, so the candidate is put in its place for a moment. The
    // layout must be invalidated after both swaps, or line positions of one text would be used on
    // the other.
    WideString saved = std::move(S.Text);
    S.Text = Next;
    InvalidateLayout();
    const bool fits = checkWidth ? TextWidth() < FormatRect().Width()
                                 : LineCount() <= std::max(VisibleLines(), linesBefore);
    S.Text = std::move(saved);
    InvalidateLayout();
    return fits;
}

// The direct way to change text: unlike ReplaceSelection it applies no limit, leaves breaks as
// given, does not set FModified and discards the undo step. A To before From is raised to From, so
// the range 3 to 1 becomes an insertion at 3.
void TEditWindow::ReplaceRange(Integer From, Integer To, const WideString& Value)
{
    From = std::clamp(From, 0, S.Length());
    To = std::clamp(To, From, S.Length());
    const WideString value = EditApplyCase(Value, S.Style);
    S.Text.replace(static_cast<std::size_t>(From), static_cast<std::size_t>(To - From), value);
    S.Anchor = S.Caret = From + static_cast<Integer>(value.size());
    S.CaretAtLineEnd = false;
    S.DesiredX = -1;
    S.HasUndo = false;
    S.UndoTyping = false;
    Changed();
    NotifyChange();
}

// Puts the selection on the clipboard; false for none or a password.
bool TEditWindow::CopySelection()
{
    // The password character matters only in a single-line edit; with several lines the selection
    // is copied even if one is set.
    if (S.Anchor == S.Caret || (E.FPasswordChar != '\0' && !S.MultiLine()))
        return false;
    const auto from = static_cast<std::size_t>(S.SelStart());
    const auto count = static_cast<std::size_t>(S.SelEnd() - S.SelStart());
    Clipboard()->SetAsText(EditUtf16ToUtf8(S.Text.substr(from, count)));
    return true;
}

// A single-line edit takes the clipboard's text up to its first line break.
void TEditWindow::PasteText()
{
    String text = Clipboard()->GetAsText();
    if (!S.MultiLine()) {
        // Searching the UTF-8 bytes is enough, as CR and LF never occur inside a multi-byte
        // sequence.
        const auto lineEnd = text.find_first_of("\r\n");
        if (lineEnd != String::npos)
            text.resize(lineEnd);
    }
    // An empty clipboard, or one whose text begins with a break in a single-line edit, leaves the
    // selection as it is instead of deleting it.
    if (!text.empty())
        ReplaceSelection(EditUtf8ToUtf16(text), false, true);
}

// Works by selecting the range and replacing it with nothing. The undo snapshot is taken with that
// selection, so undoing a Backspace brings the character back selected.
void TEditWindow::DeleteRange(Integer From, Integer To)
{
    S.Anchor = From;
    S.Caret = To;
    ReplaceSelection(WideString(), false, true);
}

// Replaces everything without applying the limit or rewriting breaks, and starts afresh: caret and
// scroll at the beginning, no undo, not modified. FModified is cleared before the notification, so
// a change handler already sees it false.
void TEditWindow::SetText(const WideString& Value)
{
    S.Text = EditApplyCase(Value, S.Style);
    S.Anchor = S.Caret = 0;
    S.CaretAtLineEnd = false;
    S.DesiredX = -1;
    S.ScrollX = 0;
    S.TopLine = 0;
    S.HasUndo = false;
    S.UndoTyping = false;
    E.FModified = false;
    if (S.MultiLine()) {
        Changed();
    } else {
        // With the caret and the scroll at the start, scrolling the caret
        // into view changes nothing: the text is measured when it is next
        // painted, so a value box on a hidden page costs no measuring.
        InvalidateLayout();
        if (E.HandleAllocated() && !S.Updating) {
            UpdateCaret();
            E.Invalidate();
        }
    }
    NotifyChange();
}

void TEditWindow::UndoStep()
{
    if (!S.HasUndo)
        return;
    // Swapping instead of copying keeps the replaced state as the new snapshot, so a second undo
    // restores what the first one took away.
    std::swap(S.Text, S.UndoText);
    std::swap(S.Anchor, S.UndoAnchor);
    std::swap(S.Caret, S.UndoCaret);
    S.CaretAtLineEnd = false;
    S.UndoTyping = false;
    E.FModified = true;
    Changed();
    NotifyChange();
}

// ---- Input ----------------------------------------------------------------------------------

namespace {

bool EditKeyIsDown(int Key)
{
    // The high bit of GetKeyState's result marks a key that is down, which makes the value
    // negative.
    return GetKeyState(Key) < 0;
}

} // namespace

void TEditWindow::MoveTo(Integer Pos, bool Extend, bool AtLineEnd)
{
    SetSelection(Extend ? S.Anchor : Pos, Pos, AtLineEnd);
}

// Skips blanks first, then the run of one class before them: in "foo  bar" position 5 goes to 3
// and on to 0. Breaks are blanks here, so the move crosses lines.
Integer TEditWindow::WordLeft(Integer Pos) const
{
    while (Pos > 0 && EditCharClass(S.Text[static_cast<std::size_t>(Pos - 1)]) == 0)
        --Pos;
    if (Pos == 0)
        return 0;
    const int cls = EditCharClass(S.Text[static_cast<std::size_t>(Pos - 1)]);
    while (Pos > 0 && EditCharClass(S.Text[static_cast<std::size_t>(Pos - 1)]) == cls)
        --Pos;
    return Pos;
}

// The mirror order, run first and then blanks, lands on the start of the next word: in "foo  bar"
// position 0 goes to 3 and on to 5.
Integer TEditWindow::WordRight(Integer Pos) const
{
    const Integer n = S.Length();
    if (Pos < n) {
        const int cls = EditCharClass(S.Text[static_cast<std::size_t>(Pos)]);
        while (Pos < n && EditCharClass(S.Text[static_cast<std::size_t>(Pos)]) == cls)
            ++Pos;
    }
    while (Pos < n && EditCharClass(S.Text[static_cast<std::size_t>(Pos)]) == 0)
        ++Pos;
    return Pos;
}

// Up, Down, PgUp, PgDn: the caret keeps the x it had when the run of
// vertical moves began. A page scrolls the view with the caret.
void TEditWindow::MoveVertically(Integer Lines, bool Extend)
{
    if (!S.MultiLine())
        return;
    const Integer from = CaretLine();
    const TPoint caret = PosPoint(S.Caret, S.CaretAtLineEnd);
    // DesiredX is measured from the start of the text, x from the window. With caret.X 40 and
    // ScrollX 100 the kept value is 140; if the view later scrolls to 60, x becomes 80 and still
    // means the same column.
    const Integer x = S.DesiredX >= 0 ? S.DesiredX - S.ScrollX : caret.X;
    const Integer desired = x + S.ScrollX;
    const Integer target = std::clamp(from + Lines, 0, LineCount() - 1);
    if (Lines < -1 || Lines > 1)
        SetTopLine(S.TopLine + (target - from));
    const Integer pos = CharFromLineX(target, x);
    const TEditLine& line = Line(target);
    // When Next equals End the line was wrapped without a break, and this position is also the
    // start of the next line. The flag keeps the caret on the target line.
    MoveTo(pos, Extend, pos == line.End && line.Next == pos && target + 1 < LineCount());
    // Must follow MoveTo, because SetSelection resets DesiredX to -1.
    S.DesiredX = desired;
}

void TEditWindow::KeyDown(Word Key)
{
    const bool shift = EditKeyIsDown(VK_SHIFT);
    const bool ctrl = EditKeyIsDown(VK_CONTROL);
    switch (Key) {
    case VK_LEFT:
        // A plain arrow with a selection only collapses it to the side of the arrow; with Ctrl or
        // Shift the caret moves on from where it is.
        if (!shift && S.Anchor != S.Caret && !ctrl)
            MoveTo(S.SelStart(), false);
        else
            MoveTo(ctrl ? WordLeft(S.Caret) : EditPrevPos(S.Text, S.Caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && S.Anchor != S.Caret && !ctrl)
            MoveTo(S.SelEnd(), false);
        else
            MoveTo(ctrl ? WordRight(S.Caret) : EditNextPos(S.Text, S.Caret), shift);
        break;
    case VK_UP:
        MoveVertically(-1, shift);
        break;
    case VK_DOWN:
        MoveVertically(1, shift);
        break;
    case VK_PRIOR:
        MoveVertically(-VisibleLines(), shift);
        break;
    case VK_NEXT:
        MoveVertically(VisibleLines(), shift);
        break;
    case VK_HOME:
        MoveTo(ctrl ? 0 : Line(CaretLine()).Start, shift);
        break;
    case VK_END: {
        if (ctrl) {
            MoveTo(S.Length(), shift);
            break;
        }
        const Integer index = CaretLine();
        const TEditLine& line = Line(index);
        MoveTo(line.End, shift, line.Next == line.End && index + 1 < LineCount());
        break;
    }
    case VK_DELETE:
        // The clipboard keys go through Perform instead of calling the methods here, so a subclass
        // that handles WM_CUT, WM_COPY or WM_PASTE sees them too.
        if (shift)
            E.Perform(WM_CUT, 0, 0);
        else if (Editable())
            S.Anchor != S.Caret ? DeleteRange(S.SelStart(), S.SelEnd())
                                : DeleteRange(S.Caret, EditNextPos(S.Text, S.Caret));
        break;
    case VK_INSERT:
        if (shift)
            E.Perform(WM_PASTE, 0, 0);
        else if (ctrl)
            E.Perform(WM_COPY, 0, 0);
        break;
    default:
        break;
    }
}

void TEditWindow::TypeChar(Byte Code)
{
    // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as these control characters, and 0x08 is Backspace.
    switch (Code) {
    case 0x03:
        E.Perform(WM_COPY, 0, 0);
        return;
    case 0x16:
        E.Perform(WM_PASTE, 0, 0);
        return;
    case 0x18:
        E.Perform(WM_CUT, 0, 0);
        return;
    case 0x1A:
        E.Perform(WM_UNDO, 0, 0);
        return;
    case 0x08:
        S.PendingBytes.clear();
        if (!Editable())
            return;
        if (S.Anchor != S.Caret)
            DeleteRange(S.SelStart(), S.SelEnd());
        else if (S.Caret > 0)
            DeleteRange(EditPrevPos(S.Text, S.Caret), S.Caret);
        return;
    default:
        break;
    }
    // Several lines take Enter (with ES_WANTRETURN or Ctrl: Ctrl+Enter comes
    // as a line feed too), and Tab.
    if (S.MultiLine() && (Code == '\r' || Code == '\n' || Code == '\t')) {
        S.PendingBytes.clear();
        const bool breaks = Code == '\n' || (S.Style & ES_WANTRETURN) || EditKeyIsDown(VK_CONTROL);
        if (Code != '\t' && !breaks)
            return;
        if (!Editable()) {
            MessageBeep(0);
            return;
        }
        ReplaceSelection(Code == '\t' ? WideString(u"\t") : WideString(u"\r\n"), true, true);
        return;
    }
    if (Code < 0x20 || Code == 0x7F)
        return; // Enter, Tab, Esc and the other controls type nothing here
    // A UTF-8 character arrives one byte per WM_CHAR: wait for it whole.
    if (Code < 0x80) {
        S.PendingBytes.clear();
    } else {
        // A byte that is not a continuation starts a new character and drops an unfinished one.
        if ((Code & 0xC0) != 0x80)
            S.PendingBytes.clear();
        else if (S.PendingBytes.empty())
            return; // a stray continuation byte
        S.PendingBytes.push_back(static_cast<char>(Code));
        const Byte lead = static_cast<Byte>(S.PendingBytes[0]);
        // The lead byte tells the length: for C3 A9 the first byte asks for 2 and waits, and the
        // second completes the character.
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (S.PendingBytes.size() < need)
            return;
    }
    const String character =
        S.PendingBytes.empty() ? String(1, static_cast<char>(Code)) : S.PendingBytes;
    S.PendingBytes.clear();
    // Checked only once the character is whole, so a read-only edit beeps once per character and
    // not once per byte.
    if (!Editable()) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(EditUtf8ToUtf16(character), true, true);
}

void TEditWindow::MouseDown(TMessage& Message, bool Double)
{
    // Focus comes before the selection is set, so nothing that runs on gaining focus can override
    // what the click selects.
    if (!E.Focused() && E.CanFocus())
        E.SetFocus();
    const Integer index = LineFromY(GET_Y_LPARAM(Message.LParam));
    const Integer pos = CharFromLineX(index, GET_X_LPARAM(Message.LParam));
    if (Double) {
        Integer from = pos, to = pos;
        const TEditLine& line = Line(index);
        // A double-click past the last character takes the one before it: at position 3 of "foo"
        // the probe is 2. On an empty line the probe falls before Start and the selection stays
        // empty.
        const Integer probe = pos < line.End ? pos : pos - 1;
        if (probe >= line.Start) {
            const int cls = EditCharClass(S.Text[static_cast<std::size_t>(probe)]);
            from = probe;
            to = probe;
            // Both scans stop at the line's bounds, so of a word wrapped over two lines only the
            // clicked part is selected.
            while (from > line.Start &&
                   EditCharClass(S.Text[static_cast<std::size_t>(from - 1)]) == cls)
                --from;
            while (to < line.End && EditCharClass(S.Text[static_cast<std::size_t>(to)]) == cls)
                ++to;
        }
        SetSelection(from, to);
        S.MouseSelecting = false;
        return;
    }
    const TEditLine& line = Line(index);
    MoveTo(pos, (Message.WParam & MK_SHIFT) != 0,
           pos == line.End && line.Next == pos && index + 1 < LineCount());
    S.MouseSelecting = true;
    // Capture keeps the mouse moves coming while a drag leaves the window.
    SetCapture(E.GetHandle());
}

void TEditWindow::MouseMove(TMessage& Message)
{
    if (!S.MouseSelecting || !(Message.WParam & MK_LBUTTON))
        return;
    const Integer index = LineFromY(GET_Y_LPARAM(Message.LParam));
    const Integer pos = CharFromLineX(index, GET_X_LPARAM(Message.LParam));
    // Moves within the same character are skipped, which saves a scroll and a repaint for each.
    if (pos != S.Caret)
        MoveTo(pos, true);
}
