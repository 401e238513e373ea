// The rich edit's messages, TCustomRichEdit and its Lines.
//
// Sections:
//   helpers: UTF-8 and the document's text
//   TRichEditWindow: changes, then the messages (Handle, HandleLineMessage),
//     then EM_STREAMIN / EM_STREAMOUT
//   TRichEditStringsView: Lines over the paragraphs; TRichEditLines
//   TCustomRichEdit: construction, window, notifications, properties,
//     selection, formats, streams

#include "platform/controls/ComCtrls/RichEdit_p.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/ComCtrls/MonthCalendar.h" // NMHDR
#include "platform/graphics/FontSubstitution_p.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

#include <QStringDecoder>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

STATION_MESSAGE_MAP_BEGIN(TCustomRichEdit)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE(CN_NOTIFY, CNNotify)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(CM_COLORCHANGED, CMColorChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE_MAP_END

namespace {

// The initializer runs at start-up for its side effect, registering the class; the flag only gives
// it a place to run.
[[maybe_unused]] const bool RichEditClassesRegistered = [] {
    RegisterClasses({TRichEdit::StaticClass()});
    return true;
}();

// CR LF, a lone CR and a lone LF each become one paragraph break ('\n' for
// QTextCursor::insertText).
QString NormalizeBreaks(QString Text)
{
    // The pair must go first: replacing lone CRs before it would turn CR LF into two breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Text;
}

// The text of [From, To): paragraph breaks as CR LF.
QString RangeText(const QTextDocument& Document, Integer From, Integer To)
{
    // Walks the paragraphs that touch the range. A block's length counts its separator, so
    // position + length - 1 is the end of its text. A block starting after From adds a break, even
    // when it starts exactly at To: with "ab" at 0 and "cd" at 3, the range 1..4 gives "b", CR LF,
    // "c", and 1..3 gives "b" and CR LF.
    QString result;
    for (QTextBlock block = Document.findBlock(From); block.isValid() && block.position() <= To;
         block = block.next()) {
        const Integer start = std::max<Integer>(From, Integer(block.position()));
        const Integer end = std::min<Integer>(To, Integer(block.position() + block.length() - 1));
        if (block.position() > From)
            result += QLatin1String("\r\n");
        if (end > start)
            result += block.text().mid(start - block.position(), end - start);
    }
    return result;
}

// Qt counts the last paragraph's separator as a character, hence the - 1; an empty document gives
// the range 0..0.
QString WholeText(const QTextDocument& Document)
{
    return RangeText(Document, 0, Integer(Document.characterCount() - 1));
}

// A UTF-8 copy into a caller's buffer of Size bytes, cut at a character
// boundary; answers the bytes copied (without the zero, which is added when
// Terminate is set).
std::size_t CopyUtf8(const String& Text, char* Buffer, std::size_t Size, bool Terminate)
{
    // With Terminate set, Size must be at least 1, or Size - 1 wraps round. When the text is cut,
    // the loop steps back while the first byte left out is a continuation byte: "é" takes two
    // bytes, so with Size 2 and a terminator n starts at 1 and ends at 0. Text that fits whole
    // skips the loop.
    std::size_t n = std::min<std::size_t>(Text.size(), Terminate ? Size - 1 : Size);
    while (n > 0 && n < Text.size() && (static_cast<Byte>(Text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(Buffer, Text.data(), n);
    if (Terminate)
        Buffer[n] = '\0';
    return n;
}

// True when Pos lies between the halves of a surrogate pair. Positions count UTF-16 units, so a
// character outside the basic plane takes two of them.
bool IsLowSurrogateAt(const QTextDocument& Document, Integer Pos)
{
    return Pos > 0 && Document.characterAt(Pos).isLowSurrogate();
}

} // namespace

// ---- TRichEditWindow: changes ------------------------------------------------------------

QTextCharFormat TRichEditWindow::DefaultCharFormat() const
{
    // The size is held in half points, so an 8 point font gives 16. The lower bound keeps one
    // point when the font's size is zero or negative.
    TRichTextFormat format;
    format.HalfPoints = std::clamp<Integer>(E.GetFont()->GetSize() * 2, 2, 3276);
    return RichTextCharFormat(format);
}

// Runs in the default face show the control's font.
void TRichEditWindow::ApplyDefaultFont()
{
    // Sets only the document's default font, so runs that carry their own face or size keep them.
    // Qt wants a point size above zero, hence the floor of 1. Revision rises as it does in
    // Changed, but no notice is sent.
    TFont* font = E.GetFont();
    QFont qfont;
    qfont.setFamilies(FontFamilyChain(font->GetName(), 0, Byte(font->GetCharset()), true));
    qfont.setPointSizeF(std::max<Integer>(1, font->GetSize()));
    S.Document.setDefaultFont(qfont);
    ++S.Revision;
}

// The common end of an edit: callers alter the document and set Modified first, then call this.
// The change notice goes out before the selection notice, so OnChange runs ahead of
// OnSelectionChange.
void TRichEditWindow::Changed()
{
    ++S.Revision;
    // While redrawing is off (an update of many lines) the view waits for
    // the end, which lays the text out once.
    if (E.HandleAllocated() && S.Redraw && S.UpdateDepth == 0) {
        // The layout comes first, so that scrolling and the caret work from the new text.
        EnsureLayout();
        ScrollCaret();
        UpdateCaret();
        E.Invalidate();
    }
    NotifyChange();
    NotifySelection();
}

void TRichEditWindow::NotifyChange()
{
    if (!(S.EventMask & ENM_CHANGE) || E.FCreating)
        return;
    if (S.UpdateDepth > 0)
        return; // told once at the end
    // With a parent window the notice goes to it as WM_COMMAND, as a native edit's does. Otherwise
    // the control performs CN_COMMAND on itself, so OnChange also works before a window exists.
    HWND self = E.HandleAllocated() ? E.GetHandle() : nullptr;
    if (HWND parent = self ? GetParent(self) : nullptr)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(self));
    else
        E.Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(self));
}

void TRichEditWindow::NotifySelection()
{
    // Compared with the last recorded pair, so a call that leaves both ends where they were tells
    // nothing.
    const Integer anchor = Integer(S.Cursor.anchor());
    const Integer caret = Integer(S.Cursor.position());
    if (anchor == S.NotifiedAnchor && caret == S.NotifiedCaret)
        return;
    // Recorded before the mask is tested: a move made while the notice is masked, or while the
    // window is being created, is not reported afterwards.
    S.NotifiedAnchor = anchor;
    S.NotifiedCaret = caret;
    if (!(S.EventMask & ENM_SELCHANGE) || E.FCreating)
        return;
    NMHDR header{};
    // The handle may be null here; CNNotify looks only at the code.
    header.hwndFrom = E.HandleAllocated() ? E.GetHandle() : nullptr;
    header.code = EN_SELCHANGE;
    E.Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void TRichEditWindow::SetSelection(Integer Anchor, Integer Caret)
{
    // Out of range values are clamped to 0..Length, and the ends may come in either order. Anchor
    // 8 with Caret 3 stays a backwards selection, though selectionStart still answers 3.
    const Integer length = S.Length();
    Anchor = std::clamp<Integer>(Anchor, 0, length);
    Caret = std::clamp<Integer>(Caret, 0, length);
    // Never between the two halves of a pair.
    if (IsLowSurrogateAt(S.Document, Anchor))
        --Anchor;
    if (IsLowSurrogateAt(S.Document, Caret))
        --Caret;
    // The first call moves both ends and so drops the old selection; the second moves only the
    // caret.
    S.Cursor.setPosition(Anchor);
    S.Cursor.setPosition(Caret, QTextCursor::KeepAnchor);
    if (E.HandleAllocated()) {
        ScrollCaret();
        UpdateCaret();
        E.Invalidate();
    }
    NotifySelection();
}

void TRichEditWindow::ReplaceSelection(const String& Text)
{
    // The new text takes the format at the cursor. When that names no point size the control's
    // default is merged in, and where the two clash the default wins. insertText removes the
    // selected text first, so an empty Text simply deletes the selection.
    QTextCharFormat format = S.Cursor.charFormat();
    if (!format.hasProperty(QTextFormat::FontPointSize))
        format.merge(DefaultCharFormat());
    S.Cursor.insertText(NormalizeBreaks(QString::fromStdString(Text)), format);
    S.Modified = true;
    Changed();
}

void TRichEditWindow::SetPlainText(const String& Text)
{
    // Plain text becomes a document in one format and takes the same road as rich text, so undo,
    // Modified and scrolling are reset alike for both.
    TRichTextFormat format = RichTextFormatOf(DefaultCharFormat());
    SetRichText(PlainTextDocument(Text, format));
}

void TRichEditWindow::SetRichText(const TRichTextDocument& Text)
{
    // Turning undo off empties the undo stack and keeps the load from being recorded, so the user
    // cannot undo back to the former text.
    S.Document.setUndoRedoEnabled(false);
    SetRichTextDocument(S.Document, Text);
    S.Document.setUndoRedoEnabled(true);
    // A new cursor stands at 0 with no selection. It types in the default format, or in that of
    // the first run when the first paragraph has one. Text must hold at least one paragraph, since
    // front() needs an element.
    S.Cursor = QTextCursor(&S.Document);
    S.Cursor.setCharFormat(DefaultCharFormat());
    if (!Text.Paragraphs.front().Runs.empty())
        S.Cursor.setCharFormat(RichTextCharFormat(Text.Paragraphs.front().Runs.front().Format));
    // Cleared before Changed, so that an OnChange handler already finds the text unmodified.
    S.Modified = false;
    S.ScrollY = 0;
    Changed();
}

// ---- TRichEditWindow: messages -------------------------------------------------------------

bool TRichEditWindow::Handle(TMessage& M)
{
    // True means the message is dealt with; false makes DefaultHandler pass it on to TWinControl.
    // The text messages count UTF-8 bytes with breaks as CR LF, while selections and ranges count
    // document positions, where a break is one: "a\r\nb" has a text length of 4, but its last
    // position is 3.
    switch (M.Msg) {
    case WM_SETTEXT:
        SetPlainText(M.LParam ? reinterpret_cast<const char*>(M.LParam) : "");
        M.Result = TRUE;
        return true;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(M.LParam);
        M.Result = 0;
        if (buffer && M.WParam > 0)
            M.Result =
                LRESULT(CopyUtf8(WholeText(S.Document).toStdString(), buffer, M.WParam, true));
        return true;
    }
    case WM_GETTEXTLENGTH:
        M.Result = LRESULT(WholeText(S.Document).toStdString().size());
        return true;
    case EM_GETSEL: {
        const auto start = DWORD(S.Cursor.selectionStart());
        const auto end = DWORD(S.Cursor.selectionEnd());
        if (M.WParam)
            *reinterpret_cast<DWORD*>(M.WParam) = start;
        if (M.LParam)
            *reinterpret_cast<DWORD*>(M.LParam) = end;
        // The packed answer has 16 bits for each end, so larger positions are capped: 70000 is
        // answered as 65535. The pointers receive the full values.
        M.Result =
            MAKELONG(Word(std::min<DWORD>(start, 0xFFFF)), Word(std::min<DWORD>(end, 0xFFFF)));
        return true;
    }
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<CHARRANGE*>(M.LParam)) {
            range->cpMin = LongInt(S.Cursor.selectionStart());
            range->cpMax = LongInt(S.Cursor.selectionEnd());
        }
        return true;
    case EM_SETSEL:
    case EM_EXSETSEL: {
        // (0, -1) selects all; a start of -1 leaves the caret where it is.
        LongInt start = LongInt(M.WParam), end = LongInt(M.LParam);
        if (M.Msg == EM_EXSETSEL) {
            const auto* range = reinterpret_cast<const CHARRANGE*>(M.LParam);
            if (!range)
                return true;
            start = range->cpMin;
            end = range->cpMax;
        }
        // A start of -1 collapses the selection onto the caret. Other negative starts, and
        // negative ends, stand for the end of the text, so (0, -1) becomes (0, Length).
        if (start == -1)
            SetSelection(Integer(S.Cursor.position()), Integer(S.Cursor.position()));
        else
            SetSelection(start < 0 ? S.Length() : start, end < 0 ? S.Length() : end);
        M.Result = LRESULT(S.Cursor.selectionEnd());
        return true;
    }
    // Editable is not asked here, so a program can insert into a read-only control; WM_CLEAR,
    // WM_CUT and WM_PASTE do ask.
    case EM_REPLACESEL:
        ReplaceSelection(M.LParam ? reinterpret_cast<const char*>(M.LParam) : "");
        return true;
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGE*>(M.LParam);
        M.Result = 0;
        if (!range || !range->lpstrText)
            return true;
        // The clamped start serves as the lower bound for the end, so a reversed range gives empty
        // text. A negative cpMax reads to the end.
        const Integer from = std::clamp<Integer>(range->chrg.cpMin, 0, S.Length());
        const Integer to = range->chrg.cpMax < 0
                               ? S.Length()
                               : std::clamp<Integer>(range->chrg.cpMax, from, S.Length());
        const String text = RangeText(S.Document, from, to).toStdString();
        // The message carries no buffer size: the caller must leave room for the UTF-8 bytes and a
        // zero, which can take three bytes for each UTF-16 unit.
        std::memcpy(range->lpstrText, text.c_str(), text.size() + 1);
        M.Result = LRESULT(text.size());
        return true;
    }
    case EM_FINDTEXTEX: {
        auto* find = reinterpret_cast<FINDTEXTEX*>(M.LParam);
        M.Result = -1;
        if (!find || !find->lpstrText)
            return true;
        // The range comes as start and end, but the search takes a start and a length: 10..30
        // becomes 10 and 20. A negative end is handed on as -1.
        const Integer start = find->chrg.cpMin;
        const Integer length = find->chrg.cpMax < 0 ? -1 : find->chrg.cpMax - find->chrg.cpMin;
        const String text = find->lpstrText;
        const Integer found =
            FindRichText(S.Document, text, start, length, (M.WParam & FR_MATCHCASE) != 0,
                         (M.WParam & FR_WHOLEWORD) != 0);
        if (found >= 0) {
            find->chrgText.cpMin = found;
            // The match is measured in UTF-16 units, as positions are, and not in the bytes of the
            // UTF-8 search text.
            find->chrgText.cpMax = found + Integer(QString::fromStdString(text).size());
        } else {
            find->chrgText = CHARRANGE{-1, -1};
        }
        M.Result = found;
        return true;
    }
    case EM_FORMATRANGE:
        M.Result = FormatRange(M.WParam != 0, reinterpret_cast<FORMATRANGE*>(M.LParam));
        return true;
    case EM_STREAMIN:
    case EM_STREAMOUT: {
        auto* stream = reinterpret_cast<EDITSTREAM*>(M.LParam);
        M.Result = 0;
        if (stream)
            M.Result =
                M.Msg == EM_STREAMIN ? StreamIn(M.WParam, *stream) : StreamOut(M.WParam, *stream);
        return true;
    }
    case EM_GETEVENTMASK:
        M.Result = LRESULT(S.EventMask);
        return true;
    case EM_SETEVENTMASK:
        // The old mask is the answer, which lets a caller such as SetTextStr put it back.
        M.Result = LRESULT(S.EventMask);
        S.EventMask = DWORD(M.LParam);
        return true;
    case EM_GETMODIFY:
        M.Result = S.Modified;
        return true;
    case EM_SETMODIFY:
        S.Modified = M.WParam != 0;
        return true;
    case EM_SETREADONLY:
        // SetReadOnly leaves the field to this line, so the property and a message sent directly
        // have the same effect.
        E.FReadOnly = M.WParam != 0;
        M.Result = TRUE;
        return true;
    case EM_CANUNDO:
        M.Result = S.Document.isUndoAvailable();
        return true;
    case EM_EMPTYUNDOBUFFER:
        S.Document.clearUndoRedoStacks();
        return true;
    case EM_UNDO:
    case WM_UNDO:
        M.Result = S.Document.isUndoAvailable() && Editable();
        // Undo also moves the cursor to the place of the undone edit. Modified is set even when
        // the undo brings back the text as it was loaded.
        if (M.Result) {
            S.Document.undo(&S.Cursor);
            S.Modified = true;
            Changed();
        }
        return true;
    case EM_SCROLLCARET:
        ScrollCaret();
        UpdateCaret();
        E.Invalidate();
        return true;
    case WM_CLEAR:
        if (Editable() && S.Cursor.hasSelection())
            ReplaceSelection("");
        return true;
    case WM_COPY:
    case WM_CUT:
        // Without a selection the clipboard keeps what it has. On a read-only control WM_CUT still
        // copies but removes nothing.
        if (!S.Cursor.hasSelection())
            return true;
        Clipboard()->SetAsText(RangeText(S.Document, Integer(S.Cursor.selectionStart()),
                                         Integer(S.Cursor.selectionEnd()))
                                   .toStdString());
        if (M.Msg == WM_CUT && Editable())
            ReplaceSelection("");
        return true;
    case WM_PASTE:
        // The clipboard is read as plain text, so what is pasted takes the format at the cursor.
        if (Editable() && Clipboard()->HasFormat(CF_TEXT))
            ReplaceSelection(Clipboard()->GetAsText());
        return true;
    case WM_GETDLGCODE:
        M.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
        return true;
    case WM_SETREDRAW:
        S.Redraw = M.WParam != 0;
        // Changed leaves the view alone while redrawing is off, so the layout and caret work it
        // put off is done here.
        if (S.Redraw && E.HandleAllocated()) {
            EnsureLayout();
            ScrollCaret();
            UpdateCaret();
        }
        return false; // the window's own handling stops or resumes painting
    default:
        return HandleLineMessage(M);
    }
}

// A line is a paragraph (RichEdit.h).
bool TRichEditWindow::HandleLineMessage(TMessage& M)
{
    // Going through LongInt reads -1 correctly whether the sender filled 32 or 64 bits of WPARAM.
    const auto wparam = Integer(LongInt(M.WParam));
    const auto caretLine = [this] { return Integer(S.Cursor.block().blockNumber()); };
    // Clamping makes a position before the text answer the first line and one past it the last.
    const auto lineOf = [this](Integer Pos) {
        return Integer(S.Document.findBlock(std::clamp<Integer>(Pos, 0, S.Length())).blockNumber());
    };
    switch (M.Msg) {
    case EM_GETLINECOUNT:
        M.Result = S.Document.blockCount();
        return true;
    case EM_LINEINDEX: {
        const Integer index = wparam == -1 ? caretLine() : wparam;
        const QTextBlock block = S.Document.findBlockByNumber(index);
        // A number past the last line finds an invalid block; that, and a negative number other
        // than -1, answers -1.
        M.Result = index >= 0 && block.isValid() ? LRESULT(block.position()) : -1;
        return true;
    }
    case EM_LINELENGTH: {
        const Integer pos = wparam == -1 ? Integer(S.Cursor.selectionStart()) : wparam;
        // The parameter is a character position on the line, not the line's number. length()
        // counts the separator, so an empty line answers 0.
        M.Result =
            pos < 0 || pos > S.Length() ? 0 : LRESULT(S.Document.findBlock(pos).length() - 1);
        return true;
    }
    case EM_LINEFROMCHAR:
        M.Result = wparam == -1 ? caretLine() : lineOf(wparam);
        return true;
    case EM_EXLINEFROMCHAR:
        M.Result = lineOf(Integer(LongInt(M.LParam)));
        return true;
    case EM_POSFROMCHAR: {
        // The caret's top left at the character, client coordinates.
        if (wparam < 0 || wparam > S.Length() || !E.HandleAllocated()) {
            M.Result = -1;
            return true;
        }
        const TPoint p = CaretPoint(wparam);
        // Each half must be read back as a signed 16-bit value, since a character scrolled out of
        // view can have negative coordinates.
        M.Result = MAKELONG(Word(SmallInt(p.X)), Word(SmallInt(p.Y)));
        return true;
    }
    case EM_CHARFROMPOS: {
        // Low word: the character; high word: its line.
        const Integer pos = E.HandleAllocated()
                                ? PosFromPoint({GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)})
                                : 0;
        M.Result = MAKELONG(Word(pos), Word(lineOf(pos)));
        return true;
    }
    case EM_GETLINE: {
        // The buffer's first word holds its size in bytes; the line comes
        // without a terminating zero.
        M.Result = 0;
        auto* buffer = reinterpret_cast<char*>(M.LParam);
        const QTextBlock block = S.Document.findBlockByNumber(wparam);
        if (!buffer || wparam < 0 || !block.isValid())
            return true;
        // The size must be copied out before the text overwrites it. memcpy is used because the
        // buffer need not be aligned for a Word.
        Word size = 0;
        std::memcpy(&size, buffer, sizeof(size));
        M.Result = LRESULT(CopyUtf8(block.text().toStdString(), buffer, size, false));
        return true;
    }
    default:
        return HandleViewMessage(M);
    }
}

// ---- TRichEditWindow: streams ---------------------------------------------------------------

LRESULT TRichEditWindow::StreamIn(WPARAM Format, EDITSTREAM& Stream)
{
    // All input is gathered before the document is touched, so a failing callback leaves the old
    // text in place.
    Stream.dwError = 0;
    std::string bytes;
    Byte chunk[4096];
    for (;;) {
        LongInt done = 0;
        // The callback reports its bytes through done: zero ends the input, while a non-zero
        // answer or a count outside 0..4096 is a failure.
        if (!Stream.pfnCallback ||
            Stream.pfnCallback(Stream.dwCookie, chunk, LongInt(sizeof(chunk)), &done) != 0 ||
            done < 0 || done > LongInt(sizeof(chunk))) {
            Stream.dwError = RichStreamCallback;
            return 0;
        }
        if (done == 0)
            break;
        bytes.append(reinterpret_cast<const char*>(chunk), std::size_t(done));
    }
    if (Format & SF_RTF) {
        // Input that is not rich text returns before the document changes, which lets
        // LoadFromStream try again as plain text. Damaged input sets the error but still loads
        // what was read.
        TRichTextReadResult read = ReadRichText(bytes);
        if (read.Status == rtsNotRichText) {
            Stream.dwError = RichStreamNotRichText;
            return 0;
        }
        if (read.Status == rtsDamaged)
            Stream.dwError = RichStreamDamaged;
        SetRichText(read.Document);
        return S.Length();
    }
    // Plain text is UTF-8 (a byte-order mark is dropped); bytes that are not
    // read as Latin-1, so nothing is lost.
    QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. The decoding runs when the result is turned into a QString, so hasError must be
    // asked after that and text must not become an auto.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(view);
    if (decoder.hasError())
        text = QString::fromLatin1(view);
    SetPlainText(text.toStdString());
    return S.Length();
}

LRESULT TRichEditWindow::StreamOut(WPARAM Format, EDITSTREAM& Stream)
{
    Stream.dwError = 0;
    std::string bytes;
    if (Format & SF_RTF) {
        bytes = WriteRichText(GetRichTextDocument(S.Document));
    } else {
        QString text = WholeText(S.Document);
        // U+2028 is a line break inside a paragraph. It is written as CR LF, so it comes back as a
        // paragraph break when the plain text is read again.
        text.replace(QChar(0x2028), QLatin1String("\r\n"));
        bytes = text.toStdString();
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Hands over at most 4096 bytes a call. The callback may take fewer, and the next call
        // carries on from there; taking none counts as a failure, since the loop would otherwise
        // never end. On failure the answer is the number of bytes taken so far.
        const auto count = LongInt(std::min<std::size_t>(bytes.size() - at, 4096));
        LongInt done = 0;
        if (!Stream.pfnCallback ||
            Stream.pfnCallback(Stream.dwCookie, reinterpret_cast<Byte*>(bytes.data() + at), count,
                               &done) != 0 ||
            done <= 0 || done > count) {
            Stream.dwError = RichStreamCallback;
            return LRESULT(at);
        }
        at += std::size_t(done);
    }
    return LRESULT(at);
}

// ---- Lines -------------------------------------------------------------------------------------

// The paragraphs as strings. Changes go through the selection, as code
// written against the messages makes them.
class TRichEditStringsView : public TStrings {
public:
    // Holds only the reference and no text of its own, so the strings follow edits made by other
    // routes.
    explicit TRichEditStringsView(TCustomRichEdit& Edit) : FEdit(Edit) {}

    Integer GetCount() const override
    {
        const QTextDocument& document = Document();
        // An empty last paragraph is not a string: "a\r\n" makes two blocks but counts 1, and an
        // empty document counts 0. A length of 1 is the separator alone.
        const Integer count = document.blockCount();
        return count - (document.lastBlock().length() <= 1 ? 1 : 0);
    }

    // At most 4096 units, as the line message answers.
    String Get(Integer Index) const override
    {
        const QTextBlock block = Checked(Index);
        QString text = block.text();
        // A cut between the halves of a surrogate pair would leave a broken character, so the text
        // is then cut one unit earlier, at 4095.
        if (text.size() > 4096)
            text.truncate(text.at(4095).isHighSurrogate() ? 4095 : 4096);
        return text.toStdString();
    }

    void Put(Integer Index, const String& S) override
    {
        const QTextBlock block = Checked(Index);
        // The selection leaves out the line's separator, so the break after the line survives.
        // Breaks inside S split the line into several.
        Select(Integer(block.position()), Integer(block.position() + block.length() - 1));
        FEdit.SetSelText(S);
    }

    // Before line Index as "S CR LF"; past the last line, after the end of
    // line Index - 1 as "CR LF S" (nothing when that line is missing or
    // empty). The caret must end right after what was inserted.
    void Insert(Integer Index, const String& S) override
    {
        if (Index < 0)
            return;
        const QTextDocument& document = Document();
        // Counted after the breaks are normalized, because a CR LF inside S takes one position in
        // the document, not two.
        const Integer units = Integer(NormalizeBreaks(QString::fromStdString(S)).size());
        Integer at = 0;
        String text;
        if (Index < document.blockCount()) {
            at = Integer(document.findBlockByNumber(Index).position());
            text = S + "\r\n";
        } else {
            const QTextBlock previous = document.findBlockByNumber(Index - 1);
            if (!previous.isValid() || previous.length() <= 1)
                return;
            at = Integer(previous.position() + previous.length() - 1);
            text = "\r\n" + S;
        }
        Select(at, at);
        FEdit.SetSelText(text);
        if (FEdit.GetSelStart() != at + units + 1 || FEdit.GetSelLength() != 0)
            throw EOutOfResources(SRichEditInsertError);
    }

    void Delete(Integer Index) override
    {
        const QTextBlock block = Checked(Index);
        const QTextBlock next = block.next();
        // When a line follows, the range runs to its start and takes the break along. The last
        // line has no break after it, so only its text goes; the empty paragraph that remains is
        // not counted by GetCount.
        const Integer end = next.isValid() ? Integer(next.position())
                                           : Integer(block.position() + block.length() - 1);
        Select(Integer(block.position()), end);
        FEdit.SetSelText("");
    }

    void Clear() override { FEdit.Clear(); }

    // Many strings at once: the selection-change handler rests meanwhile.
    void AddStrings(const TStrings* Strings) override
    {
        // The saved handler must go back when the inherited call throws as well, or
        // OnSelectionChange would stay unset.
        TNotifyEvent saved = FEdit.OnSelectionChange;
        FEdit.OnSelectionChange = nullptr;
        try {
            TStrings::AddStrings(Strings);
        } catch (...) {
            FEdit.OnSelectionChange = saved;
            throw;
        }
        FEdit.OnSelectionChange = saved;
    }

    String GetTextStr() const override { return FEdit.GetText(); }

    void LoadFromStream(TStream* Stream) override
    {
        // PlainText chooses the format here and in SaveToStream, so both directions agree.
        FEdit.LoadFromStream(Stream, FEdit.FPlainText);
    }
    void SaveToStream(TStream* Stream) const override
    {
        FEdit.SaveToStream(Stream, FEdit.FPlainText);
    }

protected:
    // Drawing stops while a shown control is updated; at the end it is
    // refreshed and tells once that its text changed.
    void SetUpdateState(bool Updating) override
    {
        TCustomRichEdit::TRichState& state = *FEdit.FRich;
        const bool showing = FEdit.HandleAllocated() && FEdit.GetShowing();
        // Updates may nest: each start adds one to the depth, and only the end that brings it back
        // to zero goes on to refresh. The depth counts without a window too, which is what holds
        // back NotifyChange.
        if (Updating) {
            ++state.UpdateDepth;
            if (showing)
                FEdit.Perform(WM_SETREDRAW, 0, 0);
            return;
        }
        // The floor of 0 keeps an end without a start from driving the depth negative.
        state.UpdateDepth = std::max<Integer>(0, state.UpdateDepth - 1);
        if (state.UpdateDepth > 0)
            return;
        if (showing)
            FEdit.Perform(WM_SETREDRAW, 1, 0);
        // Changed skipped this work while the depth was above zero. It applies to a control that
        // has a window but is not showing as well, for which no WM_SETREDRAW was sent.
        if (FEdit.HandleAllocated()) {
            TRichEditWindow window{FEdit, state};
            window.EnsureLayout();
            window.ScrollCaret();
            window.UpdateCaret();
            FEdit.Refresh();
        }
        // Must come after the depth has reached zero, as NotifyChange returns early above that. It
        // is called even when the update altered nothing.
        TRichEditWindow{FEdit, state}.NotifyChange();
    }

    // The whole text with the change notices off.
    void SetTextStr(const String& Value) override
    {
        // The call answers the old mask, which is put back on both paths. The empty mask silences
        // the selection notice too, and since NotifySelection still records the new position, the
        // move is not reported later.
        const LRESULT mask = FEdit.Perform(EM_SETEVENTMASK, 0, ENM_NONE);
        try {
            FEdit.SetText(Value);
        } catch (...) {
            FEdit.Perform(EM_SETEVENTMASK, 0, mask);
            throw;
        }
        FEdit.Perform(EM_SETEVENTMASK, 0, mask);
    }

private:
    const QTextDocument& Document() const { return FEdit.FRich->Document; }

    QTextBlock Checked(Integer Index) const
    {
        // Tested against GetCount and not blockCount, so an empty last paragraph counts as out of
        // range.
        if (Index < 0 || Index >= GetCount())
            Error(SListIndexError, Index);
        return Document().findBlockByNumber(Index);
    }

    // Equal ends place the caret without selecting. The edit that follows replaces exactly this
    // range, so Select must come directly before it.
    void Select(Integer From, Integer To)
    {
        CHARRANGE range{From, To};
        FEdit.Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }

    TCustomRichEdit& FEdit;
};

TStrings* TRichEditLines::GetStrings() const
{
    return FEdit->GetLines();
}

TPersistent* TRichEditLines::GetOwner() const
{
    return FEdit;
}

void TRichEditLines::Assign(TPersistent* Source)
{
    // Another store is unwrapped to the strings behind it; other sources are left to the inherited
    // Assign.
    if (auto* other = dynamic_cast<TRichEditLines*>(Source)) {
        GetStrings()->Assign(other->GetStrings());
        return;
    }
    inherited::Assign(Source);
}

// Plain text, one string a line, as a memo's lines.
void TRichEditLines::DefineProperties(TFiler* Filer)
{
    auto* ancestor = dynamic_cast<TRichEditLines*>(Filer->GetAncestor());
    DefineLinesStrings(Filer, GetStrings(), ancestor ? ancestor->GetStrings() : nullptr);
}

// ---- TCustomRichEdit -------------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TWinControl(AOwner), FRich(std::make_unique<TRichState>()),
      FLines(std::make_unique<TRichEditStringsView>(*this)),
      FLinesStore(std::make_unique<TRichEditLines>(this))
{
    // FRich is made in the initializer list, before this body, so a message raised by these
    // setters finds the state that DefaultHandler dereferences.
    SetBounds(GetLeft(), GetTop(), 185, 89);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetCursor(crIBeam);
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
    // Qt gives a document a margin of its own by default; without it the text starts at the
    // document's edge.
    FRich->Document.setDocumentMargin(0);
    TRichEditWindow window{*this, *FRich};
    // The document's font serves runs without one of their own; the cursor's format is what the
    // first typed text takes.
    window.ApplyDefaultFont();
    FRich->Cursor.setCharFormat(window.DefaultCharFormat());
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::Publish(TPublisher<TCustomRichEdit>& p)
{
    p.Property("BorderStyle", &TCustomRichEdit::GetBorderStyle, &TCustomRichEdit::SetBorderStyle)
        .Default(bsSingle);
    p.Property("HideSelection", &TCustomRichEdit::GetHideSelection,
               &TCustomRichEdit::SetHideSelection)
        .Default(true);
    // Published through the store, whose DefineProperties handles plain strings, so formats are
    // not kept with Lines.
    p.Property("Lines", &TCustomRichEdit::GetLinesStore, &TCustomRichEdit::SetLinesStore);
    p.Property("PlainText", &TCustomRichEdit::GetPlainText, &TCustomRichEdit::SetPlainText)
        .Default(false);
    p.Property("ReadOnly", &TCustomRichEdit::GetReadOnly, &TCustomRichEdit::SetReadOnly)
        .Default(false);
    p.Property("ScrollBars", &TCustomRichEdit::GetScrollBars, &TCustomRichEdit::SetScrollBars)
        .Default(ssNone);
    p.Property("WantReturns", &TCustomRichEdit::GetWantReturns, &TCustomRichEdit::SetWantReturns)
        .Default(true);
    p.Property("WantTabs", &TCustomRichEdit::GetWantTabs, &TCustomRichEdit::SetWantTabs)
        .Default(false);
    p.Property("WordWrap", &TCustomRichEdit::GetWordWrap, &TCustomRichEdit::SetWordWrap)
        .Default(true);
    STATION_EVENT(p, OnChange);
    STATION_EVENT(p, OnSelectionChange);
}

void TCustomRichEdit::DefaultHandler(TMessage& Message)
{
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
            TWinControl::DefaultHandler(Message);
            return;
        default:
            break;
        }
    }
    // The helper is made anew for each message; what must last between messages lives in FRich.
    TRichEditWindow window{*this, *FRich};
    if (!window.Handle(Message))
        TWinControl::DefaultHandler(Message);
}

void TCustomRichEdit::CreateParams(TCreateParams& Params)
{
    // The base call fills in Params first, as the styles below are added to what it leaves there.
    TWinControl::CreateParams(Params);
    Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (!FWordWrap)
        Params.Style |= ES_AUTOHSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
    // A single border is a sunken edge with Ctl3D and a thin line without it.
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
    Params.WindowClass.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_IBEAM));
}

void TCustomRichEdit::CreateWnd()
{
    // While this is set both notices are muted, so creating the window raises neither OnChange nor
    // OnSelectionChange. It must be cleared on the failing path too, or the control would stay
    // mute.
    FCreating = true;
    try {
        TWinControl::CreateWnd();
    } catch (...) {
        FCreating = false;
        throw;
    }
    FCreating = false;
    TRichEditWindow window{*this, *FRich};
    // Text set before the window existed was not laid out by Changed, so that is made up here.
    window.EnsureLayout();
    window.ScrollCaret();
}

void TCustomRichEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomRichEdit::SelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TCustomRichEdit::CNCommand(TWMCommand& Message)
{
    // FCreating is tested here as well, for an EN_CHANGE that did not come through NotifyChange.
    if (Message.NotifyCode == EN_CHANGE && !FCreating)
        Change();
}

void TCustomRichEdit::CNNotify(TMessage& Message)
{
    const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (header && header->code == EN_SELCHANGE)
        SelectionChange();
}

void TCustomRichEdit::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    // New text set later also picks up the font, since DefaultCharFormat reads it anew at each
    // call.
    TRichEditWindow{*this, *FRich}.ApplyDefaultFont();
    Invalidate();
}

void TCustomRichEdit::CMColorChanged(TMessage& Message)
{
    inherited::CMColorChanged(Message);
    Invalidate();
}

void TCustomRichEdit::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    Invalidate();
}

// Enter without WantReturns and Tab without WantTabs type nothing.
void TCustomRichEdit::KeyPress(Char& Key)
{
    TWinControl::KeyPress(Key);
    FilterMultiLineKey(Key, FWantReturns, FWantTabs);
}

void TCustomRichEdit::WMGetDlgCode(TMessage& Message)
{
    // The inherited route must run first: it fills in Result, which the next call then adjusts to
    // the two settings.
    STATION_INHERITED_MESSAGE(Message);
    AdjustMultiLineDlgCode(Message, FWantReturns, FWantTabs);
}

// ---- Properties --------------------------------------------------------------------------------

void TCustomRichEdit::SetLines(TStrings* Value)
{
    // Copies the strings into the view; Value stays with the caller and FLines is not replaced.
    FLines->Assign(Value);
}

void TCustomRichEdit::SetLinesStore(TRichEditLines* Value)
{
    FLinesStore->Assign(Value);
}

void TCustomRichEdit::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    // FReadOnly is not written here: the message reaches Handle, which sets it, with or without a
    // window.
    Perform(EM_SETREADONLY, Value ? 1 : 0, 0);
}

void TCustomRichEdit::SetHideSelection(bool Value)
{
    if (FHideSelection == Value)
        return;
    FHideSelection = Value;
    Invalidate();
}

void TCustomRichEdit::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // Wrapping shows in the window styles, which CreateParams sets at creation, so a live window
    // is made again. Without one the next creation picks the value up. SetBorderStyle and
    // SetScrollBars follow the same rule.
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomRichEdit::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomRichEdit::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    if (HandleAllocated())
        RecreateWnd();
}

bool TCustomRichEdit::GetModified()
{
    return Perform(EM_GETMODIFY, 0, 0) != 0;
}

void TCustomRichEdit::SetModified(bool Value)
{
    Perform(EM_SETMODIFY, Value ? 1 : 0, 0);
}

// ---- Selection and search ----------------------------------------------------------------------

Integer TCustomRichEdit::GetTextLength()
{
    // Counted in document positions, where a break is one, unlike the byte count that
    // WM_GETTEXTLENGTH answers.
    return FRich->Length();
}

Integer TCustomRichEdit::GetSelStart()
{
    CHARRANGE range;
    Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMin;
}

void TCustomRichEdit::SetSelStart(Integer Value)
{
    // Equal ends drop the selection, so set the start before the length.
    CHARRANGE range{Value, Value};
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

Integer TCustomRichEdit::GetSelLength()
{
    CHARRANGE range;
    Perform(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // The handler answers the ends in order, whichever side the caret is on, so the length is not
    // negative.
    return range.cpMax - range.cpMin;
}

void TCustomRichEdit::SetSelLength(Integer Value)
{
    // Starts from the lower end of the present selection: a start of 5 with Value 3 selects 5..8
    // and puts the caret at 8.
    CHARRANGE range{GetSelStart(), 0};
    range.cpMax = range.cpMin + Value;
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

String TCustomRichEdit::GetSelText()
{
    return RangeText(FRich->Document, Integer(FRich->Cursor.selectionStart()),
                     Integer(FRich->Cursor.selectionEnd()))
        .toStdString();
}

void TCustomRichEdit::SetSelText(const String& Value)
{
    // Replaces the selection, or inserts at the caret when there is none. The text is passed as a
    // C string, so it ends at the first zero byte.
    Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomRichEdit::SelectAll()
{
    // The end of -1 is turned into the text's length by the handler.
    CHARRANGE range{0, -1};
    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void TCustomRichEdit::ClearSelection()
{
    // Does nothing on a read-only control or without a selection, as Handle checks both.
    Perform(WM_CLEAR, 0, 0);
}

void TCustomRichEdit::Clear()
{
    SetText("");
}

void TCustomRichEdit::CopyToClipboard()
{
    Perform(WM_COPY, 0, 0);
}

void TCustomRichEdit::CutToClipboard()
{
    Perform(WM_CUT, 0, 0);
}

void TCustomRichEdit::PasteFromClipboard()
{
    Perform(WM_PASTE, 0, 0);
}

void TCustomRichEdit::Undo()
{
    Perform(WM_UNDO, 0, 0);
}

Integer TCustomRichEdit::FindText(const String& Text, Integer Start, Integer Length, bool MatchCase,
                                  bool WholeWord)
{
    // Answers the start of the match, or -1. lpstrText points into Text, which need only last
    // until Perform returns.
    FINDTEXTEX find;
    find.chrg.cpMin = Start;
    // The message wants an end: Start 10 and Length 20 give 30, and the handler subtracts again. A
    // negative length sets no limit.
    find.chrg.cpMax = Length < 0 ? -1 : Start + Length;
    find.lpstrText = Text.c_str();
    WPARAM options = FR_DOWN;
    if (MatchCase)
        options |= FR_MATCHCASE;
    if (WholeWord)
        options |= FR_WHOLEWORD;
    return Integer(Perform(EM_FINDTEXTEX, options, reinterpret_cast<LPARAM>(&find)));
}

// ---- Formats
// -------------------------------------------------------------------------------------

TRichTextDocument TCustomRichEdit::GetDocument() const
{
    return GetRichTextDocument(FRich->Document);
}

void TCustomRichEdit::SetDocument(const TRichTextDocument& Value)
{
    // Goes directly to SetRichText, so ReadOnly is not consulted; the undo history is dropped and
    // Modified is cleared.
    TRichEditWindow{*this, *FRich}.SetRichText(Value);
}

TRichTextFormat TCustomRichEdit::GetSelFormat()
{
    // Works on a copy, so the user's selection does not move. charFormat describes the character
    // before the position, which for a caret at the front lies outside the selection; hence the
    // step over the first selected character.
    QTextCursor cursor = FRich->Cursor;
    if (cursor.hasSelection() && cursor.position() < cursor.anchor()) {
        // The format of the selection's first character.
        cursor.setPosition(cursor.selectionStart());
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    return RichTextFormatOf(cursor.charFormat());
}

namespace {

QTextCharFormat WithParts(QTextCharFormat Format, const TRichTextFormat& From,
                          TRichFormatParts Parts)
{
    const QTextCharFormat source = RichTextCharFormat(From);
    const auto take = [&](TRichFormatPart Part, QTextFormat::Property Property) {
        // Parts not asked for keep their value in Format. A part asked for but missing from the
        // source is cleared, so it falls back to the default instead of keeping its old value.
        if (!Parts.Contains(Part))
            return;
        if (source.hasProperty(Property))
            Format.setProperty(Property, source.property(Property));
        else
            Format.clearProperty(Property);
    };
    take(rfpFace, QTextFormat::FontFamilies);
    take(rfpSize, QTextFormat::FontPointSize);
    take(rfpBold, QTextFormat::FontWeight);
    take(rfpItalic, QTextFormat::FontItalic);
    // Qt holds underlining in two properties; both must be taken over, or the one left behind
    // could contradict the other.
    take(rfpUnderline, QTextFormat::TextUnderlineStyle);
    take(rfpUnderline, QTextFormat::FontUnderline);
    take(rfpStrikeOut, QTextFormat::FontStrikeOut);
    take(rfpColor, QTextFormat::ForegroundBrush);
    return Format;
}

} // namespace

void TCustomRichEdit::SetSelFormat(const TRichTextFormat& Format, TRichFormatParts Parts)
{
    TRichEditWindow window{*this, *FRich};
    QTextCursor& cursor = FRich->Cursor;
    // With nothing selected only the format of the next typed text changes: the document and
    // Modified stay as they are and no notice is sent.
    if (!cursor.hasSelection()) {
        cursor.setCharFormat(WithParts(cursor.charFormat(), Format, Parts));
        return;
    }
    // Fragment by fragment, so each keeps the parts not given.
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    // A second cursor does the work, so the user's selection stays in place. The edit block joins
    // the changes to all fragments into one undo step.
    QTextCursor edit(&FRich->Document);
    edit.beginEditBlock();
    for (QTextBlock block = FRich->Document.findBlock(from);
         block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the selection: for 4..10 over fragments 0..6 and 6..12 the
            // changed ranges are 4..6 and 6..10. Fragments wholly outside end up with start >= end
            // and are skipped.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            edit.setPosition(start);
            edit.setPosition(end, QTextCursor::KeepAnchor);
            edit.setCharFormat(WithParts(fragment.charFormat(), Format, Parts));
        }
    }
    edit.endEditBlock();
    FRich->Modified = true;
    window.Changed();
}

TAlignment TCustomRichEdit::GetParagraphAlignment()
{
    // When several paragraphs are selected, the answer is that of the first.
    const QTextBlock block = FRich->Document.findBlock(FRich->Cursor.selectionStart());
    return RichTextAlignmentOf(block.blockFormat().alignment());
}

void TCustomRichEdit::SetParagraphAlignment(TAlignment Value)
{
    QTextBlockFormat format;
    format.setAlignment(RichTextBlockAlignment(Value));
    // Merging alters only the alignment of the paragraphs the selection touches, or the caret's
    // paragraph without one; their other block settings stay.
    FRich->Cursor.mergeBlockFormat(format);
    FRich->Modified = true;
    TRichEditWindow{*this, *FRich}.Changed();
}

// ---- Streams
// -------------------------------------------------------------------------------------

namespace {

DWORD ReadFromStream(ULONG_PTR Cookie, Byte* Buffer, LongInt Count, LongInt* Done)
{
    // A stream's Exception is turned into an error code here, so it does not unwind through
    // StreamIn; the caller sees RichStreamCallback in dwError.
    try {
        *Done = reinterpret_cast<TStream*>(Cookie)->Read(Buffer, Count);
        return 0;
    } catch (const Exception&) {
        *Done = 0;
        return 1;
    }
}

DWORD WriteToStream(ULONG_PTR Cookie, Byte* Buffer, LongInt Count, LongInt* Done)
{
    try {
        *Done = reinterpret_cast<TStream*>(Cookie)->Write(Buffer, Count);
        // A short write is already a failure here, although StreamOut itself would go on with the
        // rest.
        return *Done == Count ? 0 : 1;
    } catch (const Exception&) {
        *Done = 0;
        return 1;
    }
}

} // namespace

// Rich text first unless Plain; a stream that is not rich text is read
// again from where it started as plain text. Damaged rich text keeps what
// could be read.
void TCustomRichEdit::LoadFromStream(TStream* Stream, bool Plain)
{
    const Int64 start = Stream->GetPosition();
    EDITSTREAM edit;
    edit.dwCookie = reinterpret_cast<ULONG_PTR>(Stream);
    edit.pfnCallback = ReadFromStream;
    if (!Plain) {
        Perform(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&edit));
        // Damaged rich text counts as loaded. After any other error, a failed read included, the
        // stream goes back to start for the plain attempt, so it must be able to seek.
        if (edit.dwError == 0 || edit.dwError == RichStreamDamaged)
            return;
        Stream->SetPosition(start);
    }
    Perform(EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&edit));
    if (edit.dwError != 0)
        throw EOutOfResources(SRichEditLoadFail);
}

void TCustomRichEdit::SaveToStream(TStream* Stream, bool Plain)
{
    EDITSTREAM edit;
    edit.dwCookie = reinterpret_cast<ULONG_PTR>(Stream);
    edit.pfnCallback = WriteToStream;
    Perform(EM_STREAMOUT, Plain ? SF_TEXT : SF_RTF, reinterpret_cast<LPARAM>(&edit));
    // A failure part way leaves the bytes already written in the stream; the position is not put
    // back.
    if (edit.dwError != 0)
        throw EOutOfResources(SRichEditSaveFail);
}
