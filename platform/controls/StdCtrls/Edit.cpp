#include "platform/controls/StdCtrls/Edit.h"

#include "platform/controls/Clipbrd.h"
#include "platform/graphics/Graphics.h"

#include <QString>

#include <algorithm>
#include <vector>

// The edit keeps its text as UTF-16 so that positions are UTF-16 units
// (StdCtrls.h); it converts at WM_SETTEXT / WM_GETTEXT and for drawing.
//
// Sections:
//   the edit window's state (TEditState) and text helpers
//   TEditWindow: layout (widths, formatting rectangle, scrolling), state
//     changes (replace, undo, notify), caret and painting, input, messages
//   TCustomEdit: construction, window, notifications, properties

STATION_MESSAGE_MAP_BEGIN(TCustomEdit)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

struct TCustomEdit::TEditState {
    WideString Text;
    Integer Anchor = 0; // the fixed end of the selection
    Integer Caret = 0;  // the moving end, where the caret is
    // One level of undo as the classic edit has: Undo swaps the text with
    // the saved one, so a second Undo redoes.
    WideString UndoText;
    Integer UndoAnchor = 0, UndoCaret = 0;
    bool HasUndo = false;
    bool UndoTyping = false; // consecutive typing shares one undo step
    DWORD Style = ES_LEFT | ES_AUTOHSCROLL;
    bool FormatRectSet = false;
    TRect FormatRect;
    Integer LeftMargin = 1, RightMargin = 1; // pixels inside the client area
    Integer ScrollX = 0;                     // pixels of text scrolled out at the left
    bool MouseSelecting = false;
    bool HasCaret = false;
    String PendingBytes; // the first bytes of a UTF-8 character arriving in WM_CHARs
    // Text widths: X[i] is the width of the first i units of the shown text.
    std::vector<Integer> X;
    bool XValid = false;
    Integer LineHeight = 0;
    std::unique_ptr<TCanvas> Measure;
    HDC MeasureDC = nullptr;

    ~TEditState()
    {
        if (Measure)
            Measure->SetHandle(nullptr);
        if (MeasureDC)
            DeleteDC(MeasureDC);
    }
    Integer Length() const { return static_cast<Integer>(Text.size()); }
    Integer SelStart() const { return std::min(Anchor, Caret); }
    Integer SelEnd() const { return std::max(Anchor, Caret); }
};

namespace {

WideString EditUtf8ToUtf16(const String& S)
{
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

bool IsLowSurrogate(char16_t C)
{
    return C >= 0xDC00 && C <= 0xDFFF;
}

// Moves a position off the second half of a surrogate pair.
Integer EditSnapBack(const WideString& S, Integer Pos)
{
    if (Pos > 0 && Pos < static_cast<Integer>(S.size()) && IsLowSurrogate(S[Pos]))
        --Pos;
    return Pos;
}

Integer EditNextPos(const WideString& S, Integer Pos)
{
    const auto n = static_cast<Integer>(S.size());
    if (Pos >= n)
        return n;
    ++Pos;
    if (Pos < n && IsLowSurrogate(S[Pos]))
        ++Pos;
    return Pos;
}

Integer EditPrevPos(const WideString& S, Integer Pos)
{
    if (Pos <= 0)
        return 0;
    --Pos;
    return EditSnapBack(S, Pos);
}

// Word classes for double clicks and Ctrl+arrows: space, word, other.
int EditCharClass(char16_t C)
{
    if (C == u' ' || C == u'\t')
        return 0;
    if (QChar(C).isLetterOrNumber() || C == u'_' || QChar::isSurrogate(C))
        return 1;
    return 2;
}

WideString EditApplyCase(const WideString& S, DWORD Style)
{
    if (!(Style & (ES_UPPERCASE | ES_LOWERCASE)))
        return S;
    QString q(reinterpret_cast<const QChar*>(S.data()), static_cast<qsizetype>(S.size()));
    q = (Style & ES_UPPERCASE) ? q.toUpper() : q.toLower();
    return WideString(reinterpret_cast<const char16_t*>(q.utf16()),
                      static_cast<std::size_t>(q.size()));
}

} // namespace

// The edit window's procedure, as a friend so that it reaches the state.
struct TEditWindow {
    using TState = TCustomEdit::TEditState;
    TCustomEdit& E;
    TState& S;

    // ---- Layout --------------------------------------------------------------------------
    TCanvas& MeasureCanvas()
    {
        if (!S.Measure) {
            S.MeasureDC = CreateCompatibleDC(nullptr);
            S.Measure = std::make_unique<TCanvas>();
            S.Measure->SetHandle(S.MeasureDC);
        }
        S.Measure->GetFont()->Assign(E.GetFont());
        return *S.Measure;
    }

    void InvalidateLayout() { S.XValid = false; }

    void EnsureWidths()
    {
        if (S.XValid)
            return;
        TCanvas& canvas = MeasureCanvas();
        const WideString shown = Shown();
        S.X.assign(shown.size() + 1, 0);
        for (std::size_t i = 1; i <= shown.size(); ++i) {
            if (i < shown.size() && IsLowSurrogate(shown[i])) {
                S.X[i] = S.X[i - 1];
                continue;
            }
            S.X[i] = canvas.TextWidth(EditUtf16ToUtf8(shown.substr(0, i)));
        }
        S.LineHeight = canvas.TextHeight("Wg");
        S.XValid = true;
    }

    WideString Shown() const
    {
        if (E.FPasswordChar == '\0')
            return S.Text;
        return WideString(S.Text.size(), static_cast<char16_t>(static_cast<Byte>(E.FPasswordChar)));
    }

    TRect FormatRect()
    {
        if (S.FormatRectSet)
            return S.FormatRect;
        const TRect client = E.GetClientRect();
        return Rect(
            client.Left + S.LeftMargin, client.Top + (client.Height() > LineHeight() ? 1 : 0),
            std::max(client.Left + S.LeftMargin, client.Right - S.RightMargin), client.Bottom);
    }

    Integer LineHeight()
    {
        EnsureWidths();
        return S.LineHeight;
    }

    Integer TextWidth()
    {
        EnsureWidths();
        return S.X.back();
    }

    // The x of the text's start in client coordinates.
    Integer OriginX()
    {
        const TRect r = FormatRect();
        const Integer width = TextWidth();
        if (width < r.Width()) {
            if (S.Style & ES_RIGHT)
                return r.Right - width - 1; // room for the caret after the last character
            if (S.Style & ES_CENTER)
                return r.Left + (r.Width() - width) / 2;
        }
        return r.Left - S.ScrollX;
    }

    Integer PosX(Integer Pos)
    {
        EnsureWidths();
        return OriginX() + S.X[static_cast<std::size_t>(std::clamp(Pos, 0, S.Length()))];
    }

    // The character boundary nearest to client x X.
    Integer CharFromX(Integer X)
    {
        EnsureWidths();
        const Integer x = X - OriginX();
        Integer i = 0;
        while (i < S.Length()) {
            const Integer next = EditNextPos(S.Text, i);
            if (x < S.X[next])
                return x - S.X[i] <= S.X[next] - x ? i : next;
            i = next;
        }
        return S.Length();
    }

    // Scrolls so the caret lies in the formatting rectangle.
    void ScrollCaret()
    {
        const TRect r = FormatRect();
        const Integer width = TextWidth();
        if (width < r.Width() || !(S.Style & ES_AUTOHSCROLL)) {
            S.ScrollX = 0;
            return;
        }
        EnsureWidths();
        const Integer caretX = S.X[S.Caret];
        if (caretX - S.ScrollX < 0)
            S.ScrollX = std::max(0, caretX - r.Width() / 4);
        else if (caretX - S.ScrollX >= r.Width())
            S.ScrollX = std::min(caretX - r.Width() + r.Width() / 4, width - r.Width() + 1);
        S.ScrollX = std::clamp(S.ScrollX, 0, std::max(0, width - r.Width() + 1));
    }

    // ---- State changes ----------------------------------------------------------------------
    void Changed(bool KeepCaretVisible = true)
    {
        InvalidateLayout();
        if (KeepCaretVisible)
            ScrollCaret();
        UpdateCaret();
        E.Invalidate();
    }

    void NotifyChange()
    {
        if (!E.HandleAllocated() || E.FCreating)
            return;
        HWND self = E.GetHandle();
        if (HWND parent = GetParent(self))
            SendMessage(parent, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE),
                        reinterpret_cast<LPARAM>(self));
        else
            E.Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(self));
    }

    void SetSelection(Integer Anchor, Integer Caret)
    {
        S.Anchor = EditSnapBack(S.Text, std::clamp(Anchor, 0, S.Length()));
        S.Caret = EditSnapBack(S.Text, std::clamp(Caret, 0, S.Length()));
        S.UndoTyping = false;
        ScrollCaret();
        UpdateCaret();
        E.Invalidate();
    }

    void SaveUndo()
    {
        S.UndoText = S.Text;
        S.UndoAnchor = S.Anchor;
        S.UndoCaret = S.Caret;
        S.HasUndo = true;
    }

    Integer Limit() const { return E.FMaxLength > 0 ? E.FMaxLength : 0x7FFFFFFE; }

    // Replaces the selection with Value (cut to what the limit leaves
    // room for, never inside a pair); true when the text changed.
    bool ReplaceSelection(WideString Value, bool Typing, bool CanUndo)
    {
        Value = EditApplyCase(Value, S.Style);
        const Integer start = S.SelStart();
        const Integer end = S.SelEnd();
        const Integer room = Limit() - (S.Length() - (end - start));
        if (room < static_cast<Integer>(Value.size())) {
            Integer keep = std::max(0, room);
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
        if (!(S.Style & ES_AUTOHSCROLL) && Typing && !FitsWithoutScrolling(next)) {
            MessageBeep(0);
            return false;
        }
        if (CanUndo && !(Typing && S.UndoTyping && end == start))
            SaveUndo();
        S.Text = std::move(next);
        S.Anchor = S.Caret = start + static_cast<Integer>(Value.size());
        S.UndoTyping = Typing;
        E.FModified = true;
        Changed();
        NotifyChange();
        return true;
    }

    bool FitsWithoutScrolling(const WideString& Next)
    {
        const WideString saved = S.Text;
        S.Text = Next;
        InvalidateLayout();
        const bool fits = TextWidth() < FormatRect().Width();
        S.Text = saved;
        InvalidateLayout();
        return fits;
    }

    // Puts the selection on the clipboard; false for none or a password.
    bool CopySelection()
    {
        if (S.Anchor == S.Caret || E.FPasswordChar != '\0')
            return false;
        const auto from = static_cast<std::size_t>(S.SelStart());
        const auto count = static_cast<std::size_t>(S.SelEnd() - S.SelStart());
        Clipboard()->SetAsText(EditUtf16ToUtf8(S.Text.substr(from, count)));
        return true;
    }

    // A single-line edit takes the clipboard's text up to its first line break.
    void PasteText()
    {
        String text = Clipboard()->GetAsText();
        const auto lineEnd = text.find_first_of("\r\n");
        if (lineEnd != String::npos)
            text.resize(lineEnd);
        if (!text.empty())
            ReplaceSelection(EditUtf8ToUtf16(text), false, true);
    }

    void DeleteRange(Integer From, Integer To)
    {
        S.Anchor = From;
        S.Caret = To;
        ReplaceSelection(WideString(), false, true);
    }

    void SetText(const WideString& Value)
    {
        S.Text = EditApplyCase(Value, S.Style);
        S.Anchor = S.Caret = 0;
        S.ScrollX = 0;
        S.HasUndo = false;
        S.UndoTyping = false;
        E.FModified = false;
        Changed();
        NotifyChange();
    }

    void UndoStep()
    {
        if (!S.HasUndo)
            return;
        std::swap(S.Text, S.UndoText);
        std::swap(S.Anchor, S.UndoAnchor);
        std::swap(S.Caret, S.UndoCaret);
        S.UndoTyping = false;
        E.FModified = true;
        Changed();
        NotifyChange();
    }

    bool Editable() const { return !(S.Style & ES_READONLY); }

    // ---- Caret and painting ------------------------------------------------------------------
    void UpdateCaret()
    {
        if (!S.HasCaret || !E.HandleAllocated())
            return;
        SetCaretPos(PosX(S.Caret), FormatRect().Top);
    }

    void MakeCaret()
    {
        if (S.HasCaret)
            return;
        CreateCaret(E.GetHandle(), nullptr, 1, LineHeight());
        S.HasCaret = true;
        UpdateCaret();
        ShowCaret(E.GetHandle());
    }

    void DropCaret()
    {
        if (!S.HasCaret)
            return;
        S.HasCaret = false;
        DestroyCaret();
    }

    bool ShowsSelection() const
    {
        return S.Anchor != S.Caret && (S.HasCaret || (S.Style & ES_NOHIDESEL));
    }

    void Paint(HDC DC)
    {
        TCanvas canvas;
        canvas.SetHandle(DC);
        canvas.GetFont()->Assign(E.GetFont());
        canvas.GetBrush()->SetColor(E.GetColor());
        canvas.FillRect(E.GetClientRect());
        const TRect r = FormatRect();
        const WideString shown = Shown();
        const Integer top = r.Top;
        const Integer bottom = std::min(r.Bottom, top + LineHeight());
        const TColor text = E.GetEnabled() ? E.GetFont()->GetColor() : clGrayText;
        const auto part = [&](Integer From, Integer To, TColor Back, TColor Fore) {
            if (From >= To)
                return;
            TRect cell =
                Rect(std::max(r.Left, PosX(From)), top, std::min(r.Right, PosX(To)), bottom);
            if (cell.Left >= cell.Right)
                return;
            canvas.GetBrush()->SetColor(Back);
            canvas.GetFont()->SetColor(Fore);
            canvas.TextRect(cell, PosX(From), top,
                            EditUtf16ToUtf8(shown.substr(static_cast<std::size_t>(From),
                                                         static_cast<std::size_t>(To - From))));
        };
        if (ShowsSelection()) {
            part(0, S.SelStart(), E.GetColor(), text);
            part(S.SelStart(), S.SelEnd(), clHighlight, clHighlightText);
            part(S.SelEnd(), S.Length(), E.GetColor(), text);
        } else {
            part(0, S.Length(), E.GetColor(), text);
        }
        canvas.SetHandle(nullptr);
    }

    void WMPaint(TMessage& Message)
    {
        if (Message.WParam) {
            Paint(reinterpret_cast<HDC>(Message.WParam));
            return;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(E.GetHandle(), &ps);
        try {
            Paint(dc);
        } catch (...) {
            EndPaint(E.GetHandle(), &ps);
            throw;
        }
        EndPaint(E.GetHandle(), &ps);
    }

    // ---- Input ---------------------------------------------------------------------------
    static bool KeyIsDown(int Key) { return GetKeyState(Key) < 0; }

    void MoveTo(Integer Pos, bool Extend) { SetSelection(Extend ? S.Anchor : Pos, Pos); }

    Integer WordLeft(Integer Pos) const
    {
        while (Pos > 0 && EditCharClass(S.Text[Pos - 1]) == 0)
            --Pos;
        if (Pos == 0)
            return 0;
        const int cls = EditCharClass(S.Text[Pos - 1]);
        while (Pos > 0 && EditCharClass(S.Text[Pos - 1]) == cls)
            --Pos;
        return Pos;
    }

    Integer WordRight(Integer Pos) const
    {
        const Integer n = S.Length();
        if (Pos < n) {
            const int cls = EditCharClass(S.Text[Pos]);
            while (Pos < n && EditCharClass(S.Text[Pos]) == cls)
                ++Pos;
        }
        while (Pos < n && EditCharClass(S.Text[Pos]) == 0)
            ++Pos;
        return Pos;
    }

    void KeyDown(Word Key)
    {
        const bool shift = KeyIsDown(VK_SHIFT);
        const bool ctrl = KeyIsDown(VK_CONTROL);
        switch (Key) {
        case VK_LEFT:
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
        case VK_HOME:
            MoveTo(0, shift);
            break;
        case VK_END:
            MoveTo(S.Length(), shift);
            break;
        case VK_DELETE:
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

    void TypeChar(Byte Code)
    {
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
        if (Code < 0x20 || Code == 0x7F)
            return; // Enter, Tab, Esc and the other controls type nothing here
        // A UTF-8 character arrives one byte per WM_CHAR: wait for it whole.
        if (Code < 0x80) {
            S.PendingBytes.clear();
        } else {
            if ((Code & 0xC0) != 0x80)
                S.PendingBytes.clear();
            else if (S.PendingBytes.empty())
                return; // a stray continuation byte
            S.PendingBytes.push_back(static_cast<char>(Code));
            const Byte lead = static_cast<Byte>(S.PendingBytes[0]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (S.PendingBytes.size() < need)
                return;
        }
        const String character =
            S.PendingBytes.empty() ? String(1, static_cast<char>(Code)) : S.PendingBytes;
        S.PendingBytes.clear();
        if (!Editable()) {
            MessageBeep(0);
            return;
        }
        ReplaceSelection(EditUtf8ToUtf16(character), true, true);
    }

    void MouseDown(TMessage& Message, bool Double)
    {
        if (!E.Focused() && E.CanFocus())
            E.SetFocus();
        const Integer pos = CharFromX(GET_X_LPARAM(Message.LParam));
        if (Double) {
            Integer from = pos, to = pos;
            const Integer n = S.Length();
            const Integer probe = pos < n ? pos : pos - 1;
            if (probe >= 0) {
                const int cls = EditCharClass(S.Text[probe]);
                from = probe;
                to = probe;
                while (from > 0 && EditCharClass(S.Text[from - 1]) == cls)
                    --from;
                while (to < n && EditCharClass(S.Text[to]) == cls)
                    ++to;
            }
            SetSelection(from, to);
            S.MouseSelecting = false;
            return;
        }
        MoveTo(pos, (Message.WParam & MK_SHIFT) != 0);
        S.MouseSelecting = true;
        SetCapture(E.GetHandle());
    }

    void MouseMove(TMessage& Message)
    {
        if (!S.MouseSelecting || !(Message.WParam & MK_LBUTTON))
            return;
        const Integer pos = CharFromX(GET_X_LPARAM(Message.LParam));
        if (pos != S.Caret)
            MoveTo(pos, true);
    }

    // ---- Messages ---------------------------------------------------------------------------
    bool Handle(TMessage& M);
};

bool TEditWindow::Handle(TMessage& M)
{
    switch (M.Msg) {
    case WM_SETTEXT:
        SetText(EditUtf8ToUtf16(M.LParam ? reinterpret_cast<const char*>(M.LParam) : ""));
        M.Result = TRUE;
        return true;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(M.LParam);
        if (!buffer || M.WParam == 0) {
            M.Result = 0;
            return true;
        }
        const String text = EditUtf16ToUtf8(S.Text);
        std::size_t n = std::min<std::size_t>(text.size(), M.WParam - 1);
        while (n > 0 && n < text.size() && (static_cast<Byte>(text[n]) & 0xC0) == 0x80)
            --n;
        std::copy_n(text.data(), n, buffer);
        buffer[n] = '\0';
        M.Result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_GETTEXTLENGTH:
        M.Result = static_cast<LRESULT>(EditUtf16ToUtf8(S.Text).size());
        return true;
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(S.SelStart());
        const auto end = static_cast<DWORD>(S.SelEnd());
        if (M.WParam)
            *reinterpret_cast<DWORD*>(M.WParam) = start;
        if (M.LParam)
            *reinterpret_cast<DWORD*>(M.LParam) = end;
        M.Result = MAKELONG(static_cast<Word>(std::min<DWORD>(start, 0xFFFF)),
                            static_cast<Word>(std::min<DWORD>(end, 0xFFFF)));
        return true;
    }
    case EM_SETSEL: {
        // (0, -1) selects all; a start of -1 removes the selection where the
        // caret is; the caret goes to the end given.
        const auto start = static_cast<Integer>(static_cast<LongInt>(M.WParam));
        const auto end = static_cast<Integer>(static_cast<LongInt>(M.LParam));
        if (start == -1) {
            SetSelection(S.Caret, S.Caret);
            return true;
        }
        const Integer last = end < 0 ? S.Length() : end;
        SetSelection(start < 0 ? S.Length() : start, last);
        return true;
    }
    case EM_REPLACESEL: {
        const String value = M.LParam ? reinterpret_cast<const char*>(M.LParam) : "";
        ReplaceSelection(EditUtf8ToUtf16(value), false, M.WParam != 0);
        return true;
    }
    case EM_GETRECT:
        if (M.LParam)
            *reinterpret_cast<RECT*>(M.LParam) = FormatRect();
        return true;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (M.LParam) {
            S.FormatRect = *reinterpret_cast<const RECT*>(M.LParam);
            S.FormatRectSet = true;
        } else {
            S.FormatRectSet = false;
        }
        ScrollCaret();
        UpdateCaret();
        if (M.Msg == EM_SETRECT)
            E.Invalidate();
        return true;
    case EM_GETMARGINS:
        M.Result = MAKELONG(static_cast<Word>(S.LeftMargin), static_cast<Word>(S.RightMargin));
        return true;
    case EM_SETMARGINS: {
        const auto margin = [](Word Value) { return Value == EC_USEFONTINFO ? 1 : Integer(Value); };
        if (M.WParam & EC_LEFTMARGIN)
            S.LeftMargin = margin(LOWORD(static_cast<std::uintptr_t>(M.LParam)));
        if (M.WParam & EC_RIGHTMARGIN)
            S.RightMargin = margin(HIWORD(static_cast<std::uintptr_t>(M.LParam)));
        Changed();
        return true;
    }
    case EM_CHARFROMPOS:
        M.Result = MAKELONG(static_cast<Word>(CharFromX(GET_X_LPARAM(M.LParam))), 0);
        return true;
    case EM_POSFROMCHAR: {
        // The position just after the last character is answered too.
        const auto index = static_cast<Integer>(static_cast<LongInt>(M.WParam));
        if (index < 0 || index > S.Length()) {
            M.Result = -1;
            return true;
        }
        M.Result = MAKELONG(static_cast<Word>(static_cast<SmallInt>(PosX(index))),
                            static_cast<Word>(static_cast<SmallInt>(FormatRect().Top)));
        return true;
    }
    case EM_SCROLLCARET:
        ScrollCaret();
        UpdateCaret();
        E.Invalidate();
        return true;
    case EM_LIMITTEXT:
        E.FMaxLength = static_cast<Integer>(static_cast<LongInt>(M.WParam));
        return true;
    case EM_GETLIMITTEXT:
        M.Result = Limit();
        return true;
    case EM_SETREADONLY:
        if (M.WParam)
            S.Style |= ES_READONLY;
        else
            S.Style &= ~ES_READONLY;
        E.FReadOnly = M.WParam != 0;
        M.Result = TRUE;
        return true;
    case EM_GETMODIFY:
        M.Result = E.FModified;
        return true;
    case EM_SETMODIFY:
        E.FModified = M.WParam != 0;
        return true;
    case EM_GETLINECOUNT:
        M.Result = 1;
        return true;
    case EM_SETPASSWORDCHAR:
        E.FPasswordChar = static_cast<char>(M.WParam);
        Changed();
        return true;
    case EM_GETPASSWORDCHAR:
        M.Result = static_cast<Byte>(E.FPasswordChar);
        return true;
    case EM_CANUNDO:
        M.Result = S.HasUndo;
        return true;
    case EM_EMPTYUNDOBUFFER:
        S.HasUndo = false;
        S.UndoTyping = false;
        return true;
    case EM_UNDO:
    case WM_UNDO:
        M.Result = S.HasUndo && Editable();
        if (M.Result)
            UndoStep();
        return true;
    case WM_CLEAR:
        if (Editable() && S.Anchor != S.Caret)
            DeleteRange(S.SelStart(), S.SelEnd());
        return true;
    case WM_COPY:
        CopySelection();
        return true;
    case WM_CUT:
        // A password is never handed out, so it is not removed either.
        if (CopySelection() && Editable())
            DeleteRange(S.SelStart(), S.SelEnd());
        return true;
    case WM_PASTE:
        if (Editable())
            PasteText();
        return true;
    case WM_GETDLGCODE:
        M.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        return true;
    case WM_SETFOCUS:
        MakeCaret();
        E.Invalidate();
        return true;
    case WM_KILLFOCUS:
        DropCaret();
        if (S.MouseSelecting && GetCapture() == E.GetHandle())
            ReleaseCapture();
        S.MouseSelecting = false;
        E.Invalidate();
        return true;
    case WM_PAINT:
        WMPaint(M);
        return true;
    case WM_ERASEBKGND:
        M.Result = 1; // painted with the text
        return true;
    case WM_KEYDOWN:
        KeyDown(static_cast<Word>(M.WParam));
        return true;
    case WM_CHAR:
        TypeChar(static_cast<Byte>(M.WParam));
        return true;
    case WM_LBUTTONDOWN:
        MouseDown(M, false);
        return true;
    case WM_LBUTTONDBLCLK:
        MouseDown(M, true);
        return true;
    case WM_MOUSEMOVE:
        MouseMove(M);
        return true;
    case WM_LBUTTONUP:
        if (S.MouseSelecting)
            ReleaseCapture();
        S.MouseSelecting = false;
        return true;
    case WM_SIZE:
        InvalidateLayout();
        ScrollCaret();
        UpdateCaret();
        return false;
    default:
        return false;
    }
}

// ---- TCustomEdit -----------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner)
    : TWinControl(AOwner), FEdit(std::make_unique<TEditState>())
{
    SetBounds(GetLeft(), GetTop(), 121, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetCursor(crIBeam);
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    TControl::SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::Publish(TPublisher<TCustomEdit>& p)
{
    p.Property("AutoSelect", &TCustomEdit::GetAutoSelect, &TCustomEdit::SetAutoSelect)
        .Default(true);
    p.Property("AutoSize", &TCustomEdit::GetAutoSize, &TCustomEdit::SetAutoSize).Default(true);
    p.Property("BorderStyle", &TCustomEdit::GetBorderStyle, &TCustomEdit::SetBorderStyle)
        .Default(bsSingle);
    p.Property("CharCase", &TCustomEdit::GetCharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
    p.Property("HideSelection", &TCustomEdit::GetHideSelection, &TCustomEdit::SetHideSelection)
        .Default(true);
    p.Property("MaxLength", &TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength).Default(0);
    p.Property("PasswordChar", &TCustomEdit::GetPasswordChar, &TCustomEdit::SetPasswordChar)
        .Default('\0');
    p.Property("ReadOnly", &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    STATION_EVENT(p, OnChange);
}

void TCustomEdit::DefaultHandler(TMessage& Message)
{
    bool handled = false;
    EditWindowProc(Message, handled);
    if (!handled)
        TWinControl::DefaultHandler(Message);
}

void TCustomEdit::EditWindowProc(TMessage& Message, bool& Handled)
{
    TEditWindow window{*this, *FEdit};
    // Without a window only the text and the settings are kept.
    if (!HandleAllocated()) {
        switch (Message.Msg) {
        case WM_PAINT:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            Handled = false;
            return;
        default:
            break;
        }
    }
    Handled = window.Handle(Message);
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= ES_AUTOHSCROLL | ES_LEFT;
    if (FReadOnly)
        Params.Style |= ES_READONLY;
    if (!FHideSelection)
        Params.Style |= ES_NOHIDESEL;
    if (FCharCase == ecUpperCase)
        Params.Style |= ES_UPPERCASE;
    else if (FCharCase == ecLowerCase)
        Params.Style |= ES_LOWERCASE;
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
    Params.WindowClass.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_IBEAM));
}

void TCustomEdit::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    FEdit->Style = params.Style & 0xFFFF;
    FCreating = true;
    try {
        TWinControl::CreateWnd();
    } catch (...) {
        FCreating = false;
        throw;
    }
    FCreating = false;
    FEdit->XValid = false;
    AdjustHeight();
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter()
{
    // A click places the caret itself; Tab selects everything.
    if (FAutoSelect && !FControlState.Contains(csLButtonDown) && !(FEdit->Style & ES_MULTILINE))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::AdjustHeight()
{
    if (!GetAutoSize() || GetComponentState().Contains(csLoading))
        return;
    TEditWindow window{*this, *FEdit};
    const Integer text = window.LineHeight();
    Integer extra = 0;
    if (FBorderStyle == bsSingle)
        extra = GetCtl3D() ? 8 : 6;
    SetBounds(GetLeft(), GetTop(), GetWidth(), text + extra);
}

void TCustomEdit::CNCommand(TWMCommand& Message)
{
    if (Message.NotifyCode == EN_CHANGE && !FCreating)
        Change();
}

void TCustomEdit::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    FEdit->XValid = false;
    if (HandleAllocated())
        AdjustHeight();
}

void TCustomEdit::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    Invalidate();
}

// ---- Properties -------------------------------------------------------------------------------

void TCustomEdit::SetMaxLength(Integer Value)
{
    FMaxLength = Value;
    Perform(EM_LIMITTEXT, static_cast<WPARAM>(static_cast<LongInt>(Value)), 0);
}

void TCustomEdit::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    Perform(EM_SETREADONLY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetPasswordChar(Char Value)
{
    if (FPasswordChar == Value)
        return;
    Perform(EM_SETPASSWORDCHAR, static_cast<Byte>(Value), 0);
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value)
        return;
    FCharCase = Value;
    FEdit->Style &= ~(ES_UPPERCASE | ES_LOWERCASE);
    if (Value == ecUpperCase)
        FEdit->Style |= ES_UPPERCASE;
    else if (Value == ecLowerCase)
        FEdit->Style |= ES_LOWERCASE;
    // The text takes the case at once, as the window made anew would.
    const WideString converted = EditApplyCase(FEdit->Text, FEdit->Style);
    if (converted != FEdit->Text)
        SetText(EditUtf16ToUtf8(converted));
}

void TCustomEdit::SetAutoSize(bool Value)
{
    if (GetAutoSize() == Value)
        return;
    TControl::SetAutoSize(Value);
    if (HandleAllocated())
        AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    if (HandleAllocated()) {
        RecreateWnd();
        AdjustHeight();
    }
}

void TCustomEdit::SetHideSelection(bool Value)
{
    if (FHideSelection == Value)
        return;
    FHideSelection = Value;
    if (Value)
        FEdit->Style &= ~ES_NOHIDESEL;
    else
        FEdit->Style |= ES_NOHIDESEL;
    Invalidate();
}

Integer TCustomEdit::GetSelStart()
{
    DWORD start = 0, end = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<Integer>(start);
}

void TCustomEdit::SetSelStart(Integer Value)
{
    Perform(EM_SETSEL, static_cast<WPARAM>(static_cast<LongInt>(Value)),
            static_cast<LPARAM>(Value));
}

Integer TCustomEdit::GetSelLength()
{
    DWORD start = 0, end = 0;
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<Integer>(end - start);
}

void TCustomEdit::SetSelLength(Integer Value)
{
    const Integer start = GetSelStart();
    Perform(EM_SETSEL, static_cast<WPARAM>(static_cast<LongInt>(start)),
            static_cast<LPARAM>(start + Value));
}

String TCustomEdit::GetSelText()
{
    const TEditState& s = *FEdit;
    return EditUtf16ToUtf8(s.Text.substr(static_cast<std::size_t>(s.SelStart()),
                                         static_cast<std::size_t>(s.SelEnd() - s.SelStart())));
}

void TCustomEdit::SetSelText(const String& Value)
{
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll()
{
    Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

void TCustomEdit::ClearSelection()
{
    Perform(WM_CLEAR, 0, 0);
}

void TCustomEdit::Clear()
{
    SetText("");
}

void TCustomEdit::CopyToClipboard()
{
    Perform(WM_COPY, 0, 0);
}

void TCustomEdit::CutToClipboard()
{
    Perform(WM_CUT, 0, 0);
}

void TCustomEdit::PasteFromClipboard()
{
    Perform(WM_PASTE, 0, 0);
}

void TCustomEdit::Undo()
{
    Perform(WM_UNDO, 0, 0);
}

void TCustomEdit::ClearUndo()
{
    Perform(EM_EMPTYUNDOBUFFER, 0, 0);
}

bool TCustomEdit::GetCanUndo()
{
    return Perform(EM_CANUNDO, 0, 0) != 0;
}

String TCustomEdit::DisplayText() const
{
    TEditWindow window{const_cast<TCustomEdit&>(*this), *FEdit};
    return EditUtf16ToUtf8(window.Shown());
}
