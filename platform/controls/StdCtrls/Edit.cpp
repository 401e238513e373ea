// The edit window's messages and TCustomEdit, the component around it.
//
// Sections:
//   TEditWindow::Handle: the window's messages; HandleLineMessage: the
//     messages about lines and scrolling
//   TCustomEdit: construction, window, notifications, properties

#include "platform/controls/StdCtrls/Edit_p.h"

#include "platform/controls/Clipbrd.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cstring>

// Answers the messages of an edit window and wraps them in a component whose properties mostly
// send those messages to itself. What the message map leaves over reaches DefaultHandler, then
// EditWindowProc, which builds a short-lived TEditWindow over the component and its FEdit state; a
// message that Handle declines goes on to TWinControl. The state holds the text as UTF-16 and
// positions index into that, while messages and properties exchange UTF-8. Several settings exist
// both as a component field and as an ES_ bit in FEdit->Style. CreateWnd rebuilds the bits from
// the fields, so a change must reach both.
STATION_MESSAGE_MAP_BEGIN(TCustomEdit)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

bool TEditWindow::Handle(TMessage& M)
{
    // True means the message is finished here. False passes it on to the inherited handler, which
    // WM_DESTROY and WM_SIZE want even after doing their own part.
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
        // WParam counts the terminating zero, so one byte less is available for text; a WParam of
        // 0 was turned away above because the subtraction would wrap. The loop then steps back
        // while the first byte left out is a UTF-8 continuation byte. For the three bytes 61 C3 A9
        // and a WParam of 3, n starts at 2, text[2] is A9, so n becomes 1 and one byte is copied
        // instead of half a character.
        std::size_t n = std::min<std::size_t>(text.size(), M.WParam - 1);
        while (n > 0 && n < text.size() && (static_cast<Byte>(text[n]) & 0xC0) == 0x80)
            --n;
        std::copy_n(text.data(), n, buffer);
        buffer[n] = '\0';
        M.Result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_GETTEXTLENGTH:
        // Counted in UTF-8 bytes without the terminating zero, the same unit WM_GETTEXT returns,
        // so a caller needs a buffer of one byte more than this.
        M.Result = static_cast<LRESULT>(EditUtf16ToUtf8(S.Text).size());
        return true;
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(S.SelStart());
        const auto end = static_cast<DWORD>(S.SelEnd());
        if (M.WParam)
            *reinterpret_cast<DWORD*>(M.WParam) = start;
        if (M.LParam)
            *reinterpret_cast<DWORD*>(M.LParam) = end;
        // The result has 16 bits for each end, so positions above 65535 are capped there. The full
        // values go out through the two pointers.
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
        // Any negative end means the end of the text, and so does a start below -1. With five
        // characters, (0, -1) becomes 0 to 5 and (-2, 3) becomes 5 to 3, leaving the caret at 3.
        const Integer last = end < 0 ? S.Length() : end;
        SetSelection(start < 0 ? S.Length() : start, last);
        return true;
    }
    case EM_REPLACESEL: {
        const String value = M.LParam ? reinterpret_cast<const char*>(M.LParam) : "";
        // WParam is the message's flag for whether the replacement can be undone. SetSelText sends
        // 0.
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
            // The rectangle is copied, so the caller's need not outlive the call. A null LParam
            // drops the rectangle set earlier by clearing the flag.
            S.FormatRect = *reinterpret_cast<const RECT*>(M.LParam);
            S.FormatRectSet = true;
        } else {
            S.FormatRectSet = false;
        }
        // The order matters: scrolling to the caret needs the new lines, and placing the caret
        // needs the new scroll position.
        InvalidateLayout(); // the wrapping width may have changed
        ScrollCaret();
        UpdateCaret();
        if (M.Msg == EM_SETRECT)
            E.Invalidate();
        return true;
    case EM_GETMARGINS:
        M.Result = MAKELONG(static_cast<Word>(S.LeftMargin), static_cast<Word>(S.RightMargin));
        return true;
    case EM_SETMARGINS: {
        // The left margin travels in the low word and the right one in the high word, and a side
        // changes only if its flag is in WParam. With EC_LEFTMARGIN alone and MAKELONG(4, 9), the
        // left margin becomes 4 and the right one keeps its value.
        const auto margin = [](Word Value) { return Value == EC_USEFONTINFO ? 1 : Integer(Value); };
        if (M.WParam & EC_LEFTMARGIN)
            S.LeftMargin = margin(LOWORD(static_cast<std::uintptr_t>(M.LParam)));
        if (M.WParam & EC_RIGHTMARGIN)
            S.RightMargin = margin(HIWORD(static_cast<std::uintptr_t>(M.LParam)));
        Changed();
        return true;
    }
    case EM_SCROLLCARET:
        M.Result = TRUE;
        ScrollCaret();
        UpdateCaret();
        E.Invalidate();
        return true;
    case EM_LIMITTEXT:
        // Just the number is stored; text that is already longer is not cut here.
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
        // The style bit serves the present state, the field serves CreateParams when the window is
        // made again. Setting one without the other would lose the setting at the next
        // RecreateWnd.
        E.FReadOnly = M.WParam != 0;
        M.Result = TRUE;
        return true;
    case EM_GETMODIFY:
        M.Result = E.FModified;
        return true;
    case EM_SETMODIFY:
        E.FModified = M.WParam != 0;
        return true;
    case EM_SETPASSWORDCHAR:
        E.FPasswordChar = static_cast<char>(M.WParam);
        Changed();
        return true;
    case EM_GETPASSWORDCHAR:
        // Going through Byte keeps characters above 127 positive where char is signed: 0xB7 is
        // answered as 183, not -73.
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
        // The result tells whether a step was undone. A refusal leaves the undo state as it was.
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
        // Several lines with ES_WANTRETURN take Enter (and with it Esc) from the dialog.
        M.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
        if (S.MultiLine() && (S.Style & ES_WANTRETURN))
            M.Result |= DLGC_WANTALLKEYS;
        return true;
    case WM_SETFOCUS:
        MakeCaret();
        E.Invalidate();
        return true;
    case WM_KILLFOCUS:
        DropCaret();
        // ReleaseCapture frees the mouse from whichever window of the thread holds it, so first
        // check that it is still this one. Otherwise a capture taken by another control in the
        // meantime would be broken.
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
    case WM_DESTROY:
        DropCaret(); // it goes with the window
        return false;
    case WM_SIZE:
        // A new width can move the wrapping points, so the cached lines go before anything asks
        // for the caret's line.
        InvalidateLayout();
        ScrollCaret();
        UpdateCaret();
        return false;
    default:
        return HandleLineMessage(M);
    }
}

// Lines are display lines (wrapped ones count); a single-line edit has one.
bool TEditWindow::HandleLineMessage(TMessage& M)
{
    // Read as a signed number because -1 stands for the caret or the selection in several of these
    // messages.
    const auto wparam = static_cast<Integer>(static_cast<LongInt>(M.WParam));
    switch (M.Msg) {
    case EM_GETLINECOUNT:
        M.Result = LineCount();
        return true;
    case EM_LINEINDEX: {
        // An index outside the lines answers -1: with three lines, 0 to 2 are valid and 3 is not.
        const Integer index = wparam == -1 ? CaretLine() : wparam;
        M.Result = index >= 0 && index < LineCount() ? Line(index).Start : -1;
        return true;
    }
    case EM_LINELENGTH: {
        if (wparam == -1) {
            // The unselected characters on the lines the selection touches.
            const TEditLine& first = Line(LineOfPos(S.SelStart()));
            // Counts what lies before the selection on its first line and after it on its last. On
            // one line from 0 to 10 with 3 to 7 selected, the head is 3 and the tail 10 - 7 = 3,
            // so the answer is 6. The max keeps the tail from going negative when the selection
            // ends beyond the line's End.
            const Integer head = S.SelStart() - first.Start;
            const TEditLine& last = Line(LineOfPos(S.SelEnd(), S.Anchor != S.Caret));
            M.Result = head + std::max<Integer>(0, last.End - S.SelEnd());
            return true;
        }
        // The parameter is a character position, not a line number. A position equal to the length
        // is valid, since the caret can stand there.
        if (wparam < 0 || wparam > S.Length()) {
            M.Result = 0;
            return true;
        }
        const TEditLine& line = Line(LineOfPos(wparam));
        M.Result = line.End - line.Start;
        return true;
    }
    case EM_LINEFROMCHAR:
        // Here -1 means the line where the selection starts, or the caret's line without one.
        // Other values are clamped, so a position past the end answers the last line instead of an
        // error.
        if (wparam == -1)
            M.Result = S.Anchor != S.Caret ? LineOfPos(S.SelStart()) : CaretLine();
        else
            M.Result = LineOfPos(std::clamp(wparam, 0, S.Length()));
        return true;
    case EM_GETLINE: {
        // The buffer's first word holds its size in bytes; the line comes
        // without a terminating zero and is cut at a character boundary.
        M.Result = 0;
        auto* buffer = reinterpret_cast<char*>(M.LParam);
        // A single-line edit ignores the line number it is given.
        const Integer index = S.MultiLine() ? wparam : 0;
        if (!buffer || index < 0 || index >= LineCount())
            return true;
        Word size = 0;
        // The size has to be read before the text overwrites it, and memcpy is used because a char
        // buffer need not be aligned for a Word.
        std::memcpy(&size, buffer, sizeof(size));
        const TEditLine& line = Line(index);
        const String text = EditUtf16ToUtf8(S.Text.substr(
            static_cast<std::size_t>(line.Start), static_cast<std::size_t>(line.End - line.Start)));
        std::size_t n = std::min<std::size_t>(text.size(), size);
        while (n > 0 && n < text.size() && (static_cast<Byte>(text[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buffer, text.data(), n);
        M.Result = static_cast<LRESULT>(n);
        return true;
    }
    case EM_GETFIRSTVISIBLELINE: {
        if (S.MultiLine()) {
            M.Result = S.TopLine;
            return true;
        }
        // A single line answers the first character shown at the left.
        Integer pos = 0;
        // Finds the first position whose x is not left of the scroll offset. If the positions lie
        // at 0, 8, 16 and 24 and ScrollX is 20, the answer is 3, so a character cut by the left
        // edge does not count.
        while (pos < S.Length() && XInLine(0, pos) < S.ScrollX)
            pos = EditNextPos(S.Text, pos);
        M.Result = pos;
        return true;
    }
    case EM_LINESCROLL:
        // The horizontal amount is in characters and is converted with the average width: 3 at a
        // width of 7 scrolls by 21. The minimum of 1 keeps the request from vanishing while the
        // width is still 0.
        M.Result = S.MultiLine();
        if (S.MultiLine()) {
            ScrollHorizontally(wparam * std::max<Integer>(1, S.AveCharWidth));
            ScrollVertically(static_cast<Integer>(static_cast<LongInt>(M.LParam)));
        }
        return true;
    case EM_SCROLL: {
        const Integer code = wparam;
        // The range test relies on the four line and page codes being consecutive. Thumb positions
        // and jumps to either end are refused.
        if (!S.MultiLine() || code < SB_LINEUP || code > SB_PAGEDOWN) {
            M.Result = FALSE;
            return true;
        }
        const Integer moved = ScrollBarMessage(SB_VERT, code, 0);
        // The low word is signed: a move of -2 is stored as 0xFFFE, and the receiver must extend
        // the sign again. The high word marks success.
        M.Result = MAKELONG(static_cast<Word>(static_cast<SmallInt>(moved)), TRUE);
        return true;
    }
    case EM_CHARFROMPOS: {
        // Low word: the character; high word: its line.
        const Integer index = LineFromY(GET_Y_LPARAM(M.LParam));
        const Integer pos = CharFromLineX(index, GET_X_LPARAM(M.LParam));
        M.Result = MAKELONG(static_cast<Word>(pos), static_cast<Word>(index));
        return true;
    }
    case EM_POSFROMCHAR: {
        // The position just after the last character is answered too.
        if (wparam < 0 || wparam > S.Length()) {
            M.Result = -1;
            return true;
        }
        const TPoint p = PosPoint(EditSnapBack(S.Text, wparam));
        // Coordinates can be negative when the character is scrolled out of view, so both words
        // must be read back as signed values: -5 travels as 0xFFFB.
        M.Result = MAKELONG(static_cast<Word>(static_cast<SmallInt>(p.X)),
                            static_cast<Word>(static_cast<SmallInt>(p.Y)));
        return true;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (!S.MultiLine())
            return false;
        ScrollBarMessage(M.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(M.WParam),
                         static_cast<int>(HIWORD(M.WParam)));
        M.Result = 0;
        return true;
    case WM_MOUSEWHEEL:
        // The wheel distance is signed, so the high word goes through SmallInt. A turn that
        // MouseWheel does not use is passed on to the inherited handler.
        if (!MouseWheel(static_cast<SmallInt>(HIWORD(M.WParam))))
            return false;
        M.Result = 0;
        return true;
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
    // The height set above stays until there is a window; CreateWnd then fits it to the font
    // through AdjustHeight.
    TControl::SetAutoSize(true);
}

// Defined here, where TEditState is a complete type, because the unique_ptr needs that to delete
// it.
TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::Publish(TPublisher<TCustomEdit>& p)
{
    // Each Default must agree with the value a new component really has, as AutoSize's true agrees
    // with the constructor. Change the two together.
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
        // These messages depend on a window for painting, the caret or the mouse. The rest still
        // reach Handle, and must: SetReadOnly and SetPasswordChar count on it to store their
        // fields before a window exists.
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
    // Also called by CreateWnd and UpdateEditStyle just to learn the style bits, so it may run
    // several times per window and must do nothing but fill in Params. The base goes first because
    // the lines below add to its bits.
    TWinControl::CreateParams(Params);
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_LEFT;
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
    // The control's own ES_ bits are in the low 16 bits of the style. The scroll bar bits are
    // above them and would be lost by the mask, hence the two separate flags.
    FEdit->Style = params.Style & 0xFFFF;
    FEdit->HasVScroll = (params.Style & WS_VSCROLL) != 0;
    FEdit->HasHScroll = (params.Style & WS_HSCROLL) != 0;
    // While this is set, CNCommand ignores EN_CHANGE, so making the window does not raise
    // OnChange. The catch block clears it too, or a failed creation would silence OnChange from
    // then on.
    FCreating = true;
    try {
        TWinControl::CreateWnd();
    } catch (...) {
        FCreating = false;
        throw;
    }
    FCreating = false;
    TEditWindow window{*this, *FEdit};
    window.InvalidateLayout();
    window.ScrollCaret();
    AdjustHeight();
}

void TCustomEdit::UpdateEditStyle()
{
    // The ES_ bits apply at once; the scroll bars come with the new window.
    TCreateParams params;
    CreateParams(params);
    FEdit->Style = params.Style & 0xFFFF;
    TEditWindow window{*this, *FEdit};
    window.Changed();
    // With a window, CreateWnd sets the scroll bar flags when the window is made anew. Without one
    // they are stored here.
    if (HandleAllocated()) {
        RecreateWnd();
        return;
    }
    FEdit->HasVScroll = (params.Style & WS_VSCROLL) != 0;
    FEdit->HasHScroll = (params.Style & WS_HSCROLL) != 0;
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
    // Comes after the selection is made, so whatever the inherited method sets off already finds
    // the text selected.
    TWinControl::DoEnter();
}

void TCustomEdit::AdjustHeight()
{
    // While loading, the font and border may still change, so the height is left alone until
    // later.
    if (!GetAutoSize() || GetComponentState().Contains(csLoading))
        return;
    TEditWindow window{*this, *FEdit};
    const Integer text = window.LineHeight();
    Integer extra = 0;
    if (FBorderStyle == bsSingle)
        extra = GetCtl3D() ? 8 : 6;
    // With a line height of 17, a single border gives 25 with Ctl3D and 23 without; no border
    // gives 17. The allowances belong to the border styles chosen in CreateParams.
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
    // Both cached measurements belong to the old font. They must be dropped before AdjustHeight,
    // which asks for the line height.
    FEdit->LayoutValid = false;
    FEdit->LineHeight = 0;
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
    // The field is not assigned here: the message handler sets it together with the style bit.
    // SetPasswordChar leaves its field to EM_SETPASSWORDCHAR in the same way.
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
    // Both bits are cleared first, so upper and lower case cannot be set together.
    FEdit->Style &= ~(ES_UPPERCASE | ES_LOWERCASE);
    if (Value == ecUpperCase)
        FEdit->Style |= ES_UPPERCASE;
    else if (Value == ecLowerCase)
        FEdit->Style |= ES_LOWERCASE;
    // The text takes the case at once, as the window made anew would.
    const WideString converted = EditApplyCase(FEdit->Text, FEdit->Style);
    // The stored text itself is replaced: "abC" becomes "ABC", and going back to ecNormal does not
    // bring the old letters back.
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
    // The border is part of the window's creation styles, so an existing window has to be made
    // again. Without one the field is enough, as CreateParams reads it later.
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
    // The bit says the opposite of the property. It is changed directly in the state, so a repaint
    // will do and the window is kept.
    if (Value)
        FEdit->Style &= ~ES_NOHIDESEL;
    else
        FEdit->Style |= ES_NOHIDESEL;
    Invalidate();
}

Integer TCustomEdit::GetSelStart()
{
    DWORD start = 0, end = 0;
    // Uses the pointers rather than the message result, which is capped at 65535.
    Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<Integer>(start);
}

void TCustomEdit::SetSelStart(Integer Value)
{
    // The same position is sent as start and end, so any selection collapses there. A value of -1
    // leaves the caret in place and just removes the selection.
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
    // Keeps the start and puts the caret at the new end: a start of 2 and a length of 3 send (2,
    // 5). A negative sum is taken by EM_SETSEL as the end of the text.
    const Integer start = GetSelStart();
    Perform(EM_SETSEL, static_cast<WPARAM>(static_cast<LongInt>(start)),
            static_cast<LPARAM>(start + Value));
}

String TCustomEdit::GetSelText()
{
    // The cut is made in UTF-16 and converted afterwards, so the string can have more bytes than
    // GetSelLength reports: one selected é has length 1 but takes two bytes.
    const TEditState& s = *FEdit;
    return EditUtf16ToUtf8(s.Text.substr(static_cast<std::size_t>(s.SelStart()),
                                         static_cast<std::size_t>(s.SelEnd() - s.SelStart())));
}

void TCustomEdit::SetSelText(const String& Value)
{
    // The text travels as a C string, so it ends at the first zero byte inside Value.
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll()
{
    Perform(EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

void TCustomEdit::ClearSelection()
{
    // Goes through the message so that the Editable() test there applies, as it also does for
    // cutting and pasting.
    Perform(WM_CLEAR, 0, 0);
}

void TCustomEdit::Clear()
{
    // Does not pass through WM_CLEAR, so neither the selection nor the Editable() test there plays
    // a part.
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
    // Reports whether a step is stored, without asking Editable(); Undo needs both.
    return Perform(EM_CANUNDO, 0, 0) != 0;
}

String TCustomEdit::DisplayText() const
{
    // TEditWindow takes a component it may modify, hence the cast. Keep to calls that leave the
    // component's visible state alone, as this method is const.
    TEditWindow window{const_cast<TCustomEdit&>(*this), *FEdit};
    return EditUtf16ToUtf8(window.Shown());
}
