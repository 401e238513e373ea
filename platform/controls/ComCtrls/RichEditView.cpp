// The rich edit shown: layout for the window, painting, the caret,
// scrolling, keys and the mouse.
//
// The document is laid out at the width of the text rectangle (no wrapping
// without WordWrap) at the screen's resolution, and drawn through the DC's
// painter, shifted up by the pixels scrolled out at the top.

#include "platform/controls/ComCtrls/RichEdit_p.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/Graphics.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// ColorToRGB comes first because callers pass system colors such as clHighlight and clGrayText,
// which stand for a setting and not for an RGB value.
QColor ColorOf(TColor Color)
{
    return ToQColor(ColorToRGB(Color));
}

// GetKeyState sets the high bit while the key is held, which makes the value negative. The toggle
// bit at the low end does not affect the sign. The KeyDown method hides this name, so it calls
// ::KeyDown.
bool KeyDown(int Key)
{
    return GetKeyState(Key) < 0;
}

} // namespace

TRect TRichEditWindow::TextRect()
{
    TRect r = E.GetClientRect();
    r.Left += RichEditMargin;
    r.Top += RichEditMargin;
    // Right and Bottom never fall before Left and Top, so a client area smaller than its margins
    // gives an empty rectangle and not a negative size.
    r.Right = std::max(r.Left, r.Right - RichEditMargin);
    r.Bottom = std::max(r.Top, r.Bottom - RichEditMargin);
    return r;
}

void TRichEditWindow::EnsureLayout()
{
    // A text width of -1 tells QTextDocument not to wrap. With wrapping the width is at least 1,
    // even when the text rectangle is empty.
    const qreal width = E.FWordWrap ? qreal(std::max<Integer>(1, TextRect().Width())) : -1;
    // Setting the width lays the document out again, so it is set only when it differs; callers
    // can then ask for the layout before every measurement.
    if (S.Document.textWidth() != width)
        S.Document.setTextWidth(width);
}

// Client coordinates of the caret's top at Pos, and the height of its line.
TPoint TRichEditWindow::CaretPoint(Integer Pos, Integer* Height)
{
    EnsureLayout();
    const QTextBlock block = S.Document.findBlock(Pos);
    S.Document.documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLayout* layout = block.layout();
    const int relative = Pos - block.position();
    QTextLine line = layout ? layout->lineForTextPosition(relative) : QTextLine();
    // A position that no line claims falls back to the block's last line. A block without lines
    // keeps the default font's height and the block's own origin.
    if (!line.isValid() && layout && layout->lineCount() > 0)
        line = layout->lineAt(layout->lineCount() - 1);
    QPointF at = layout ? layout->position() : QPointF();
    qreal height = QFontMetricsF(S.Document.defaultFont()).height();
    if (line.isValid()) {
        at += QPointF(line.cursorToX(relative), line.y());
        height = line.height();
    }
    if (Height)
        *Height = Integer(std::ceil(height));
    const TRect r = TextRect();
    // Document coordinates become client ones: with a text top of 2 and ScrollY 40, a line at y
    // 100 is at 62. The result may lie outside the window when the line is scrolled out.
    return {r.Left + Integer(std::floor(at.x())), r.Top + Integer(std::floor(at.y())) - S.ScrollY};
}

Integer TRichEditWindow::PosFromPoint(TPoint P)
{
    EnsureLayout();
    const TRect r = TextRect();
    // The reverse of the shift in CaretPoint, so a point outside the visible text still maps to a
    // place in the document.
    const QPointF at(P.X - r.Left, P.Y - r.Top + S.ScrollY);
    const int pos = S.Document.documentLayout()->hitTest(at, Qt::FuzzyHit);
    // When the hit test finds nothing, a point above the text means the start and one elsewhere
    // the end. The clamp keeps the result off the document's closing paragraph break, which
    // Length() leaves out.
    return pos < 0 ? (at.y() < 0 ? 0 : S.Length()) : std::clamp<Integer>(pos, 0, S.Length());
}

// Scrolls by the least that brings the caret's line into view. With a view 100 high, ScrollY 50
// and a 16 pixel line at 140, the line ends at 156, past 150, so ScrollY becomes 56.
void TRichEditWindow::ScrollCaret()
{
    if (!E.HandleAllocated())
        return;
    Integer height = 0;
    const TPoint caret = CaretPoint(Integer(S.Cursor.position()), &height);
    const TRect r = TextRect();
    const Integer top = caret.Y - r.Top + S.ScrollY; // in the document
    Integer scroll = S.ScrollY;
    if (top < scroll)
        scroll = top;
    else if (top + height > scroll + r.Height())
        scroll = top + height - r.Height();
    scroll = std::max<Integer>(0, scroll);
    if (scroll != S.ScrollY) {
        S.ScrollY = scroll;
        E.Invalidate();
    }
    // The range is set even when the position stayed, since the document's height or the view's
    // may have changed.
    if (E.FScrollBars == ssVertical || E.FScrollBars == ssBoth) {
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        info.nMin = 0;
        info.nMax = Integer(std::ceil(S.Document.size().height()));
        info.nPage = UINT(std::max<Integer>(1, r.Height()));
        info.nPos = S.ScrollY;
        SetScrollInfo(E.GetHandle(), SB_VERT, &info, TRUE);
    }
}

void TRichEditWindow::UpdateCaret()
{
    if (!S.HasCaret || !E.HandleAllocated())
        return;
    Integer height = 0;
    const TPoint p = CaretPoint(Integer(S.Cursor.position()), &height);
    // A system caret keeps the size it was created with, so a line of another height needs a new
    // one. MakeCaret calls back here, but it has stored the new height by then, so the second call
    // only sets the position.
    if (height != S.CaretHeight) {
        DropCaret();
        MakeCaret();
        return;
    }
    SetCaretPos(p.X, p.Y);
}

void TRichEditWindow::MakeCaret()
{
    if (S.HasCaret)
        return;
    Integer height = 0;
    CaretPoint(Integer(S.Cursor.position()), &height);
    CreateCaret(E.GetHandle(), nullptr, 1, height);
    S.CaretHeight = height;
    // Both fields must be set before UpdateCaret, which returns at once without HasCaret and would
    // make the caret again if the height did not match.
    S.HasCaret = true;
    UpdateCaret();
    // CreateCaret leaves the caret hidden, so it is shown once it is in place.
    ShowCaret(E.GetHandle());
}

void TRichEditWindow::DropCaret()
{
    if (!S.HasCaret)
        return;
    S.HasCaret = false;
    DestroyCaret();
}

void TRichEditWindow::Paint(HDC DC)
{
    const TRect client = E.GetClientRect();
    // The whole client area is filled here, margins included, because WM_ERASEBKGND reports the
    // background as done without drawing it.
    FillDeviceRect(DC,
                   DC->LogicalToDevice().mapRect(
                       QRect(client.Left, client.Top, client.Width(), client.Height())),
                   ColorToRGB(E.GetColor()));
    EnsureLayout();
    const TRect r = TextRect();
    const QRect box = DC->LogicalToDevice().mapRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
    TDCPainter painter(DC, box);
    if (!painter.IsActive())
        return;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setClipRect(box, Qt::IntersectClip);
    // Puts the document's y of ScrollY at the top of the box. The context's clip below is in
    // document coordinates, so it starts at ScrollY too.
    painter->translate(box.left(), box.top() - S.ScrollY);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text,
                             ColorOf(E.GetEnabled() ? E.GetFont()->GetColor() : clGrayText));
    context.clip = QRectF(0, S.ScrollY, box.width(), box.height());
    // HasCaret stands for having the focus: without it the selection is drawn only if
    // FHideSelection is off.
    const bool showSelection = S.Cursor.hasSelection() && (S.HasCaret || !E.FHideSelection);
    if (showSelection) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = S.Cursor;
        selection.format.setBackground(ColorOf(clHighlight));
        selection.format.setForeground(ColorOf(clHighlightText));
        context.selections.push_back(selection);
    }
    S.Document.documentLayout()->draw(&painter.Painter(), context);
}

void TRichEditWindow::WMPaint(TMessage& M)
{
    // A nonzero WParam is a DC supplied by the sender, drawn into directly without BeginPaint and
    // EndPaint.
    if (M.WParam) {
        Paint(reinterpret_cast<HDC>(M.WParam));
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(E.GetHandle(), &ps);
    // EndPaint must match BeginPaint even when painting throws; the exception then goes on to the
    // caller.
    try {
        Paint(dc);
    } catch (...) {
        EndPaint(E.GetHandle(), &ps);
        throw;
    }
    EndPaint(E.GetHandle(), &ps);
}

// ---- Keys and the mouse ---------------------------------------------------------------------

void TRichEditWindow::MoveTo(Integer Pos, bool Extend)
{
    // Extending keeps the fixed end: with anchor 5 and caret 9, a move to 2 selects from 5 back to
    // 2. Otherwise both ends go to Pos.
    SetSelection(Extend ? Integer(S.Cursor.anchor()) : Pos, Pos);
}

void TRichEditWindow::KeyDown(Word Key)
{
    const bool shift = ::KeyDown(VK_SHIFT);
    const bool control = ::KeyDown(VK_CONTROL);
    // Movement is tried on a copy, and SetSelection at the end applies its anchor and position to
    // the control.
    QTextCursor moved = S.Cursor;
    const auto mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
        // A plain arrow key drops the selection at its edge instead of moving a character: for 3
        // to 8, Left goes to 3 and Right to 8.
        if (!shift && S.Cursor.hasSelection() && !control) {
            const int edge = Key == VK_LEFT ? S.Cursor.selectionStart() : S.Cursor.selectionEnd();
            MoveTo(edge, false);
            return;
        }
        moved.movePosition(Key == VK_LEFT
                               ? (control ? QTextCursor::PreviousWord : QTextCursor::Left)
                               : (control ? QTextCursor::NextWord : QTextCursor::Right),
                           mode);
        break;
    case VK_UP:
    case VK_DOWN:
        moved.movePosition(Key == VK_UP ? QTextCursor::Up : QTextCursor::Down, mode);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        Integer height = 0;
        const TPoint caret = CaretPoint(Integer(S.Cursor.position()), &height);
        // A page is the view less one line, so a line of context remains. With a view of 100 and a
        // line of 16 the step is 84, measured from the middle of the caret's line so that rounding
        // does not pick a neighboring line.
        const Integer page = std::max<Integer>(1, TextRect().Height() - height);
        const Integer target =
            PosFromPoint({caret.X, caret.Y + height / 2 + (Key == VK_PRIOR ? -page : page)});
        MoveTo(target, shift);
        return;
    }
    case VK_HOME:
    case VK_END:
        moved.movePosition(Key == VK_HOME
                               ? (control ? QTextCursor::Start : QTextCursor::StartOfLine)
                               : (control ? QTextCursor::End : QTextCursor::EndOfLine),
                           mode);
        break;
    case VK_DELETE:
        if (shift) {
            E.Perform(WM_CUT, 0, 0);
            return;
        }
        if (!Editable())
            return;
        // Without a selection, the next character or the text up to the next word is selected
        // first, so both cases end in ReplaceSelection. At the end of the text there is nothing to
        // delete.
        if (!S.Cursor.hasSelection()) {
            if (S.Cursor.atEnd())
                return;
            S.Cursor.movePosition(control ? QTextCursor::NextWord : QTextCursor::NextCharacter,
                                  QTextCursor::KeepAnchor);
        }
        ReplaceSelection("");
        return;
    case VK_INSERT:
        if (control)
            E.Perform(WM_COPY, 0, 0);
        else if (shift)
            E.Perform(WM_PASTE, 0, 0);
        return;
    default:
        return;
    }
    SetSelection(moved.anchor(), moved.position());
}

void TRichEditWindow::TypeChar(Byte Code)
{
    // Ctrl with a letter arrives as the letter's place in the alphabet: Ctrl+A is 1, Ctrl+C 3,
    // Ctrl+V 0x16, Ctrl+X 0x18 and Ctrl+Z 0x1A.
    switch (Code) {
    case 0x01:
        SetSelection(0, S.Length());
        return;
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
        // A half-received character is forgotten, so its bytes cannot join those typed later.
        S.PendingBytes.clear();
        if (!Editable())
            return;
        if (!S.Cursor.hasSelection()) {
            if (S.Cursor.atStart())
                return;
            S.Cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        }
        ReplaceSelection("");
        return;
    case '\r':
    case '\n':
    case '\t':
        S.PendingBytes.clear();
        if (Editable())
            ReplaceSelection(Code == '\t' ? "\t" : "\r\n");
        return;
    default:
        break;
    }
    if (Code < 0x20 || Code == 0x7F || !Editable())
        return;
    // A UTF-8 character arrives one byte per WM_CHAR: wait for it whole.
    if (Code < 0x80) {
        S.PendingBytes.clear();
        ReplaceSelection(String(1, char(Code)));
        return;
    }
    // Bytes of the form 10xxxxxx continue a character; any other byte here starts a new one and
    // replaces an unfinished one. A continuation byte with nothing pending is ignored.
    if ((Code & 0xC0) != 0x80) {
        S.PendingBytes.assign(1, char(Code));
        return;
    }
    if (S.PendingBytes.empty())
        return;
    S.PendingBytes += char(Code);
    const auto lead = Byte(S.PendingBytes[0]);
    // The lead byte tells the length: E2 82 AC starts with 0xE2, so it is held until three bytes
    // are there and then inserted as one character.
    const std::size_t whole = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (S.PendingBytes.size() < whole)
        return;
    const String character = std::move(S.PendingBytes);
    // A moved-from string has no specified content, so it is cleared explicitly, and before the
    // insertion so that the next character starts afresh.
    S.PendingBytes.clear();
    ReplaceSelection(character);
}

void TRichEditWindow::MouseDown(TMessage& M, bool Double)
{
    if (GetFocus() != E.GetHandle())
        E.SetFocus();
    const Integer pos = PosFromPoint({GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)});
    // A double click selects the word and returns before the capture, so moving the mouse
    // afterwards does not extend the selection.
    if (Double) {
        QTextCursor word(&S.Document);
        word.setPosition(pos);
        word.select(QTextCursor::WordUnderCursor);
        SetSelection(word.anchor(), word.position());
        return;
    }
    MoveTo(pos, (M.WParam & MK_SHIFT) != 0);
    // With the capture, moves outside the window still arrive and go on selecting until the button
    // is released or the focus is lost.
    SetCapture(E.GetHandle());
    S.MouseSelecting = true;
}

void TRichEditWindow::MouseMove(TMessage& M)
{
    if (!S.MouseSelecting)
        return;
    // The coordinates are read as signed, since a captured mouse can be left of or above the
    // client area. The anchor stays where MouseDown put it.
    MoveTo(PosFromPoint({GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)}), true);
}

void TRichEditWindow::MouseWheel(SmallInt Delta)
{
    const Integer line = Integer(std::ceil(QFontMetricsF(S.Document.defaultFont()).height()));
    const Integer most =
        std::max<Integer>(0, Integer(std::ceil(S.Document.size().height())) - TextRect().Height());
    // Three lines per wheel notch, and a positive Delta scrolls up. Multiplying before dividing
    // keeps fractions of a notch: with a 16 pixel line, -120 moves down 48 pixels and -30 moves
    // 12.
    const Integer scroll = std::clamp<Integer>(S.ScrollY - Delta * 3 * line / WHEEL_DELTA, 0, most);
    if (scroll == S.ScrollY)
        return;
    S.ScrollY = scroll;
    UpdateCaret();
    E.Invalidate();
}

// True means the message is finished here. WM_SIZE and WM_DESTROY do their share and still return
// false, as unknown messages do.
bool TRichEditWindow::HandleViewMessage(TMessage& M)
{
    switch (M.Msg) {
    case WM_SETFOCUS:
        MakeCaret();
        E.Invalidate();
        return true;
    case WM_KILLFOCUS:
        DropCaret();
        // The capture is released only if this window still holds it, so another window's capture
        // is left alone.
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
        KeyDown(Word(M.WParam));
        return true;
    case WM_CHAR:
        TypeChar(Byte(M.WParam));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(M, M.Msg == WM_LBUTTONDBLCLK);
        return true;
    case WM_MOUSEMOVE:
        MouseMove(M);
        return true;
    case WM_LBUTTONUP:
        if (S.MouseSelecting)
            ReleaseCapture();
        S.MouseSelecting = false;
        return true;
    case WM_MOUSEWHEEL:
        MouseWheel(SmallInt(HIWORD(M.WParam)));
        M.Result = 0;
        return true;
    case WM_VSCROLL: {
        const Integer line = Integer(std::ceil(QFontMetricsF(S.Document.defaultFont()).height()));
        const Integer page = std::max<Integer>(1, TextRect().Height());
        // A document 500 high in a view of 200 scrolls to 300 at most; one shorter than the view
        // gives 0, which keeps the clamp's bounds in order.
        const Integer most =
            std::max<Integer>(0, Integer(std::ceil(S.Document.size().height())) - page);
        Integer scroll = S.ScrollY;
        switch (LOWORD(M.WParam)) {
        case SB_LINEUP:
            scroll -= line;
            break;
        case SB_LINEDOWN:
            scroll += line;
            break;
        case SB_PAGEUP:
            scroll -= page;
            break;
        case SB_PAGEDOWN:
            scroll += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scroll = Integer(HIWORD(M.WParam));
            break;
        case SB_TOP:
            scroll = 0;
            break;
        case SB_BOTTOM:
            scroll = most;
            break;
        default:
            break;
        }
        // The steps above may overshoot either end; this clamp brings them back.
        S.ScrollY = std::clamp<Integer>(scroll, 0, most);
        SetScrollPos(E.GetHandle(), SB_VERT, S.ScrollY, TRUE);
        UpdateCaret();
        E.Invalidate();
        M.Result = 0;
        return true;
    }
    case WM_DESTROY:
        DropCaret(); // it goes with the window
        return false;
    case WM_SIZE:
        // A new width can wrap the lines differently, so the layout comes first, then the scroll
        // position that shows the caret, and last the system caret, whose place depends on both.
        EnsureLayout();
        ScrollCaret();
        UpdateCaret();
        return false;
    default:
        return false;
    }
}
