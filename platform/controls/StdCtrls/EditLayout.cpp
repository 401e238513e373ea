// The edit window's layout: display lines, positions, scrolling and its
// scroll bars, the caret and painting (Edit_p.h has the line model).

#include "platform/controls/StdCtrls/Edit_p.h"

#include "platform/controls/Controls.h"

#include <algorithm>

namespace {

// Tab stops every eight average characters, as the classic edit's default.
Integer EditTabAdvance(Integer X, Integer AveCharWidth)
{
    // The stop is at least 1, so the division holds even for a zero average width. An X already on
    // a stop goes on to the next one: with an average of 6 the stops are 48 apart, so X 50 gives
    // 46 and X 48 gives a full 48.
    const Integer stop = std::max<Integer>(1, AveCharWidth * 8);
    return (X / stop + 1) * stop - X;
}

} // namespace

// ---- Measuring and line layout -------------------------------------------------------------

TCanvas& TEditWindow::MeasureCanvas()
{
    // The memory context and its canvas are made once and kept; the font is assigned again on each
    // call. The cached line height and layout do not follow the font by themselves: they are
    // measured anew only once S.LineHeight or S.LayoutValid has been reset.
    if (!S.Measure) {
        S.MeasureDC = CreateCompatibleDC(nullptr);
        S.Measure = std::make_unique<TCanvas>();
        S.Measure->SetHandle(S.MeasureDC);
    }
    S.Measure->GetFont()->Assign(E.GetFont());
    return *S.Measure;
}

WideString TEditWindow::Shown() const
{
    // A password is a single-line matter, as in the classic edit.
    if (E.FPasswordChar == '\0' || S.MultiLine())
        return S.Text;
    // One mask character stands for each UTF-16 unit, so the result is as long as S.Text and the
    // same positions index both.
    return WideString(S.Text.size(), static_cast<char16_t>(static_cast<Byte>(E.FPasswordChar)));
}

bool TEditWindow::WordWraps() const
{
    // Wrapping needs a multi-line edit that cannot scroll sideways; either the style or a
    // horizontal bar turns it off.
    return S.MultiLine() && !(S.Style & ES_AUTOHSCROLL) && !S.HasHScroll;
}

// Fills S.LineHeight and S.AveCharWidth together and keeps them while the height is positive. Tab
// stops and the horizontal scroll step read S.AveCharWidth directly, so this has to run before
// they do.
Integer TEditWindow::LineHeight()
{
    if (S.LineHeight <= 0) {
        TCanvas& canvas = MeasureCanvas();
        S.LineHeight = std::max<Integer>(1, canvas.TextHeight("Wg"));
        TEXTMETRIC metrics;
        S.AveCharWidth = GetTextMetrics(canvas.GetHandle(), &metrics)
                             ? std::max<Integer>(1, metrics.tmAveCharWidth)
                             : std::max<Integer>(1, canvas.TextWidth("x"));
    }
    return S.LineHeight;
}

TRect TEditWindow::FormatRect()
{
    // A rectangle that was set explicitly is used as it stands, without margins. Otherwise the
    // margins come off the client area, one pixel is left above the text if there is height to
    // spare, and the right edge is held at or beyond the left so the width cannot turn negative.
    if (S.FormatRectSet)
        return S.FormatRect;
    const TRect client = E.GetClientRect();
    return Rect(client.Left + S.LeftMargin, client.Top + (client.Height() > LineHeight() ? 1 : 0),
                std::max(client.Left + S.LeftMargin, client.Right - S.RightMargin), client.Bottom);
}

// Rebuilds S.Lines and S.X from the text in one go, and does nothing while S.LayoutValid is set.
// The result depends on the text, the password character, the font and the wrapping width, so a
// change to one of these shows only after the flag is cleared.
void TEditWindow::EnsureLayout()
{
    if (S.LayoutValid)
        return;
    LineHeight(); // the metrics, before the canvas is used for widths
    TCanvas& canvas = MeasureCanvas();
    canvas.TextWidth(""); // selects the font into the measuring context
    const HDC dc = canvas.GetHandle();
    const WideString shown = Shown();
    const auto n = static_cast<Integer>(shown.size());
    // Zero means no wrapping to LayOutParagraph, so a real wrapping width is kept at 1 or more
    // even when the rectangle has no width.
    const Integer wrapWidth = WordWraps() ? std::max<Integer>(1, FormatRect().Width()) : 0;
    // Both vectors are emptied together, because each line's XBase is an index into S.X.
    S.Lines.clear();
    S.X.clear();
    S.MaxWidth = 0;
    S.LayoutWidth = wrapWidth;
    std::vector<INT> extents;
    std::vector<Integer> advance;
    Integer from = 0;
    // One round per hard line. The body runs before the end is tested, so an empty text still gets
    // one line, and a text ending in a break gets an empty last line for the caret to stand on.
    for (;;) {
        Integer to = from;
        if (S.MultiLine())
            while (to < n && EditBreakLength(shown, to) == 0)
                ++to;
        else
            to = n;
        const Integer breakLength = to < n ? EditBreakLength(shown, to) : 0;
        // The extent of a string is the sum of its characters' advances, so
        // one call gives every character's advance.
        const Integer count = to - from;
        extents.assign(static_cast<std::size_t>(count), 0);
        advance.assign(static_cast<std::size_t>(count), 0);
        if (count > 0) {
            SIZE size{};
            GetTextExtentExPointW(dc, shown.data() + from, count, 0, nullptr, extents.data(),
                                  &size);
            // The extents are running totals: 7, 15, 20 become the advances 7, 8, 5.
            for (Integer i = 0; i < count; ++i)
                advance[static_cast<std::size_t>(i)] =
                    extents[static_cast<std::size_t>(i)] -
                    (i > 0 ? extents[static_cast<std::size_t>(i - 1)] : 0);
        }
        LayOutParagraph(shown, from, to, to + breakLength, wrapWidth, advance);
        if (to >= n)
            break;
        from = to + breakLength;
    }
    S.LayoutValid = true;
    // The text may have shrunk under the lines shown.
    S.TopLine = std::clamp(
        S.TopLine, 0, std::max<Integer>(0, static_cast<Integer>(S.Lines.size()) - VisibleLines()));
}

// Cuts the hard line [From, To) into display lines. Blanks may hang past
// the wrapping width; a line keeps at least one character.
void TEditWindow::LayOutParagraph(const WideString& Shown, Integer From, Integer To, Integer Next,
                                  Integer WrapWidth, const std::vector<Integer>& Advance)
{
    // A tab's width depends on where in the display line it begins, so it is worked out from the
    // running X and not from the measured advance. Advance counts from the start of the hard line,
    // hence Pos - From.
    const auto widthOf = [&](Integer Pos, Integer X) {
        return Shown[static_cast<std::size_t>(Pos)] == u'\t'
                   ? EditTabAdvance(X, S.AveCharWidth)
                   : Advance[static_cast<std::size_t>(Pos - From)];
    };
    Integer start = From;
    for (;;) {
        Integer end = To;
        if (WrapWidth > 0) {
            Integer x = 0;
            Integer lastBreak = -1;
            for (Integer i = start; i < To; ++i) {
                const char16_t c = Shown[static_cast<std::size_t>(i)];
                const Integer w = widthOf(i, x);
                const bool blank = c == u' ' || c == u'\t';
                // A blank never starts a new line, i > start guarantees progress when even one
                // character is too wide, and a surrogate pair is not cut in half. With a width of
                // 50 and characters of 10, "abcd efg" reaches 50 after the blank, overflows at "e"
                // and is cut at 5, leaving "efg" for the next line.
                if (!blank && i > start && x + w > WrapWidth && !EditIsLowSurrogate(c)) {
                    // Without a blank in this line the word itself is cut, before the character
                    // that did not fit.
                    end = lastBreak > start ? lastBreak : i;
                    break;
                }
                x += w;
                if (blank)
                    lastBreak = i + 1;
            }
        }
        TEditLine line;
        line.Start = start;
        line.End = end;
        // At a wrap Next equals End; at the end of a hard line it lies beyond the break
        // characters. LineOfPos relies on this to tell a wrap from a break.
        line.Next = end < To ? end : Next;
        line.XBase = static_cast<Integer>(S.X.size());
        Integer x = 0;
        // Each line stores one offset more than it has characters, starting with 0, so the
        // boundary k characters into the line is S.X[XBase + k], its end included.
        S.X.push_back(0);
        for (Integer i = start; i < end; ++i) {
            x += widthOf(i, x);
            S.X.push_back(x);
        }
        line.Width = x;
        S.MaxWidth = std::max(S.MaxWidth, x);
        S.Lines.push_back(line);
        if (end >= To)
            return;
        start = end;
    }
}

Integer TEditWindow::LineCount()
{
    EnsureLayout();
    return static_cast<Integer>(S.Lines.size());
}

// The index is clamped into the layout, which holds at least one line. The reference points into
// S.Lines and lasts only until the next rebuild.
const TEditLine& TEditWindow::Line(Integer Index)
{
    EnsureLayout();
    return S.Lines[static_cast<std::size_t>(
        std::clamp<Integer>(Index, 0, static_cast<Integer>(S.Lines.size()) - 1))];
}

Integer TEditWindow::LineOfPos(Integer Pos, bool AtEnd)
{
    EnsureLayout();
    // Finds the last line that starts at or before Pos; a position inside a line break therefore
    // belongs to the line before it.
    const auto after = std::upper_bound(S.Lines.begin(), S.Lines.end(), Pos,
                                        [](Integer P, const TEditLine& L) { return P < L.Start; });
    Integer index = std::max<Integer>(0, static_cast<Integer>(after - S.Lines.begin()) - 1);
    if (AtEnd && index > 0) {
        const TEditLine& before = S.Lines[static_cast<std::size_t>(index - 1)];
        if (before.End == Pos && before.Next == Pos)
            --index;
    }
    return index;
}

Integer TEditWindow::CaretLine()
{
    return LineOfPos(S.Caret, S.CaretAtLineEnd);
}

Integer TEditWindow::VisibleLines()
{
    if (!S.MultiLine())
        return 1;
    // Only whole lines count, but at least one, so that paging always moves.
    return std::max<Integer>(1, FormatRect().Height() / LineHeight());
}

Integer TEditWindow::LineOriginX(Integer Index)
{
    const TRect r = FormatRect();
    const Integer width = Line(Index).Width;
    // Alignment applies only to lines narrower than the rectangle, and these ignore S.ScrollX; a
    // line that is too wide starts at the left and scrolls.
    if (width < r.Width()) {
        if (S.Style & ES_RIGHT)
            return r.Right - width - 1; // room for the caret after the last character
        if (S.Style & ES_CENTER)
            return r.Left + (r.Width() - width) / 2;
    }
    return r.Left - S.ScrollX;
}

Integer TEditWindow::LineTop(Integer Index)
{
    // Lines above the top line get a place above the rectangle, since the difference is negative.
    return FormatRect().Top + (S.MultiLine() ? Index - S.TopLine : 0) * LineHeight();
}

Integer TEditWindow::XInLine(Integer Index, Integer Pos)
{
    const TEditLine& line = Line(Index);
    // A position outside the line, such as one within its break, is drawn to the nearest end of
    // the line.
    const Integer offset = std::clamp(Pos - line.Start, 0, line.End - line.Start);
    return S.X[static_cast<std::size_t>(line.XBase + offset)];
}

Integer TEditWindow::PosX(Integer Pos)
{
    // Without AtEnd, a wrap position is measured at the start of the following line.
    const Integer index = LineOfPos(Pos);
    return LineOriginX(index) + XInLine(index, Pos);
}

TPoint TEditWindow::PosPoint(Integer Pos, bool AtEnd)
{
    const Integer index = LineOfPos(Pos, AtEnd);
    return {LineOriginX(index) + XInLine(index, Pos), LineTop(index)};
}

// The character boundary of line Index nearest to client x X.
Integer TEditWindow::CharFromLineX(Integer Index, Integer X)
{
    const TEditLine& line = Line(Index);
    const Integer x = X - LineOriginX(Index);
    Integer i = line.Start;
    while (i < line.End) {
        // The steps follow EditNextPos on the real text, not the masked one; this works because
        // both have the same length.
        const Integer next = std::min(EditNextPos(S.Text, i), line.End);
        const Integer left = XInLine(Index, i);
        const Integer right = XInLine(Index, next);
        // The nearer edge wins and a tie goes left: for a character from 10 to 20, x 15 gives its
        // start and x 16 its end. An x left of the line gives the line's start.
        if (x < right)
            return x - left <= right - x ? i : next;
        i = next;
    }
    return line.End;
}

Integer TEditWindow::LineFromY(Integer Y)
{
    if (!S.MultiLine())
        return 0;
    const Integer height = LineHeight();
    const Integer dy = Y - FormatRect().Top;
    // Rounds down for points above the rectangle too, where plain division would give 0. With a
    // height of 16, a dy of -1 is row -1 and -17 is row -2, so a point just above the text reaches
    // the line before the top one.
    const Integer rows = dy >= 0 ? dy / height : -((-dy + height - 1) / height);
    return std::clamp(S.TopLine + rows, 0, LineCount() - 1);
}

Integer TEditWindow::TextWidth()
{
    EnsureLayout();
    return S.MaxWidth;
}

// ---- Scrolling ------------------------------------------------------------------------------

// Scrolls so the caret lies in the formatting rectangle.
void TEditWindow::ScrollCaret()
{
    // Changes the scroll offsets and the bars only; it neither repaints nor moves the system
    // caret.
    EnsureLayout();
    const TRect r = FormatRect();
    const Integer width = TextWidth();
    const bool scrollsX = (S.Style & ES_AUTOHSCROLL) || (S.MultiLine() && S.HasHScroll);
    const Integer index = CaretLine();
    if (width < r.Width() || !scrollsX) {
        S.ScrollX = 0;
    } else {
        // A caret out of view is brought in with a quarter of the width to spare, so that typing
        // does not scroll at each character. With a width of 200 and S.ScrollX 300, a caret at 250
        // scrolls to 200, and one at 520 scrolls to 370 if the text is long enough.
        const Integer caretX = XInLine(index, S.Caret);
        if (caretX - S.ScrollX < 0)
            S.ScrollX = std::max(0, caretX - r.Width() / 4);
        else if (caretX - S.ScrollX >= r.Width())
            S.ScrollX = std::min(caretX - r.Width() + r.Width() / 4, width - r.Width() + 1);
        // The extra pixel is room for the caret after the last character: for a text of 600 in a
        // width of 200 the limit is 401, which puts the end at 199, just inside.
        S.ScrollX = std::clamp(S.ScrollX, 0, std::max(0, width - r.Width() + 1));
    }
    if (S.MultiLine()) {
        const Integer visible = VisibleLines();
        if (index < S.TopLine)
            S.TopLine = index;
        else if (index >= S.TopLine + visible)
            S.TopLine = index - visible + 1;
        S.TopLine = std::clamp(S.TopLine, 0, std::max<Integer>(0, LineCount() - visible));
    }
    UpdateScrollBars();
}

void TEditWindow::SetTopLine(Integer Value)
{
    // The last page stays full: 30 lines with 10 visible stop at 20. Callers may pass values
    // beyond either end.
    Value = std::clamp(Value, 0, std::max<Integer>(0, LineCount() - VisibleLines()));
    if (Value == S.TopLine)
        return;
    S.TopLine = Value;
    UpdateScrollBars();
    UpdateCaret();
    E.Invalidate();
}

void TEditWindow::ScrollVertically(Integer Lines)
{
    if (S.MultiLine())
        SetTopLine(S.TopLine + Lines);
}

void TEditWindow::ScrollHorizontally(Integer Pixels)
{
    // The same limit as in ScrollCaret, with its pixel for the caret.
    const Integer limit = std::max<Integer>(0, TextWidth() - FormatRect().Width() + 1);
    const Integer value = std::clamp(S.ScrollX + Pixels, 0, limit);
    if (value == S.ScrollX)
        return;
    S.ScrollX = value;
    UpdateScrollBars();
    UpdateCaret();
    E.Invalidate();
}

// The window's own bars: lines vertically, pixels horizontally. They stay
// shown, disabled while there is nothing to scroll, as the classic edit's.
void TEditWindow::UpdateScrollBars()
{
    if (!E.HandleAllocated() || !S.MultiLine() || (!S.HasVScroll && !S.HasHScroll))
        return;
    HWND window = E.GetHandle();
    const auto apply = [window](int Bar, int Max, Integer Page, Integer Pos) {
        SCROLLINFO current;
        current.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (GetScrollInfo(window, Bar, &current) && current.nMin == 0 && current.nMax == Max &&
            current.nPage == static_cast<UINT>(Page) && current.nPos == Pos)
            return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = Max;
        info.nPage = static_cast<UINT>(std::max<Integer>(0, Page));
        info.nPos = Pos;
        SetScrollInfo(window, Bar, &info, TRUE);
    };
    // A bar's highest position is its maximum less the page plus 1. For 30 lines and 10 visible
    // that is 29 - 10 + 1 = 20, the same limit as in SetTopLine.
    if (S.HasVScroll)
        apply(SB_VERT, std::max<Integer>(0, LineCount() - 1), VisibleLines(), S.TopLine);
    // The maximum is the full text width, not one less, so the highest position includes the
    // caret's extra pixel, as in ScrollHorizontally.
    if (S.HasHScroll)
        apply(SB_HORZ, std::max<Integer>(0, TextWidth()), FormatRect().Width(), S.ScrollX);
}

// WM_VSCROLL / WM_HSCROLL and EM_SCROLL: the lines (or pixels) moved.
Integer TEditWindow::ScrollBarMessage(int Bar, int Code, int ThumbPos)
{
    if (!S.MultiLine())
        return 0;
    if (Bar == SB_VERT) {
        // The result is the difference after clamping, so it is the distance really moved and 0 at
        // either end.
        const Integer before = S.TopLine;
        const Integer page = VisibleLines();
        switch (Code) {
        case SB_LINEUP:
            SetTopLine(S.TopLine - 1);
            break;
        case SB_LINEDOWN:
            SetTopLine(S.TopLine + 1);
            break;
        case SB_PAGEUP:
            SetTopLine(S.TopLine - page);
            break;
        case SB_PAGEDOWN:
            SetTopLine(S.TopLine + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTopLine(ThumbPos);
            break;
        case SB_TOP:
            SetTopLine(0);
            break;
        case SB_BOTTOM:
            // One past the last line is more than SetTopLine allows; its clamp makes this the last
            // full page.
            SetTopLine(LineCount());
            break;
        default:
            break;
        }
        return S.TopLine - before;
    }
    const Integer before = S.ScrollX;
    const Integer step = std::max<Integer>(1, S.AveCharWidth);
    const Integer page = std::max<Integer>(step, FormatRect().Width());
    switch (Code) {
    case SB_LINELEFT:
        ScrollHorizontally(-step);
        break;
    case SB_LINERIGHT:
        ScrollHorizontally(step);
        break;
    case SB_PAGELEFT:
        ScrollHorizontally(-page);
        break;
    case SB_PAGERIGHT:
        ScrollHorizontally(page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb gives an absolute offset, while ScrollHorizontally takes a distance.
        ScrollHorizontally(ThumbPos - S.ScrollX);
        break;
    case SB_LEFT:
        ScrollHorizontally(-S.ScrollX);
        break;
    case SB_RIGHT:
        // The whole text width is at least the distance left, and the clamp stops it at the limit.
        ScrollHorizontally(TextWidth());
        break;
    default:
        break;
    }
    return S.ScrollX - before;
}

// Whole notches scroll the wheel-lines setting each; a part is kept for the next.
bool TEditWindow::MouseWheel(SmallInt Delta)
{
    if (!S.MultiLine())
        return false;
    UINT perNotch = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // Fine wheels send parts of a notch, which add up here. Three deltas of 50 make 150: one notch
    // of 120, with 30 kept. Division truncates toward zero, so turning the other way works alike.
    S.WheelRest += Delta;
    const Integer notches = S.WheelRest / WHEEL_DELTA;
    S.WheelRest -= notches * WHEEL_DELTA;
    if (notches != 0)
        ScrollVertically(-notches * static_cast<Integer>(std::max<UINT>(1, perNotch)));
    return true;
}

// ---- Caret and painting ---------------------------------------------------------------------

void TEditWindow::UpdateCaret()
{
    // The system caret is shared by the thread's windows, so it is moved only while this edit has
    // made its own.
    if (!S.HasCaret || !E.HandleAllocated())
        return;
    const TPoint p = PosPoint(S.Caret, S.CaretAtLineEnd);
    SetCaretPos(p.X, p.Y);
}

void TEditWindow::MakeCaret()
{
    if (S.HasCaret)
        return;
    // The height is fixed here, so a caret already made keeps its old height after a font change
    // until it is dropped and made again.
    CreateCaret(E.GetHandle(), nullptr, 1, LineHeight());
    // Must be set before UpdateCaret, which otherwise returns at once. A new caret is hidden, so
    // it is placed first and then shown.
    S.HasCaret = true;
    UpdateCaret();
    ShowCaret(E.GetHandle());
}

void TEditWindow::DropCaret()
{
    if (!S.HasCaret)
        return;
    S.HasCaret = false;
    DestroyCaret();
}

bool TEditWindow::ShowsSelection() const
{
    // An empty selection is never shown; another one is hidden while the edit has no caret, unless
    // the style keeps it.
    return S.Anchor != S.Caret && (S.HasCaret || (S.Style & ES_NOHIDESEL));
}

void TEditWindow::Paint(HDC DC)
{
    TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.GetFont()->Assign(E.GetFont());
    canvas.GetBrush()->SetColor(E.GetColor());
    // The whole client area is filled first, so the margins and the space beside and below the
    // lines need no painting of their own.
    canvas.FillRect(E.GetClientRect());
    const WideString shown = Shown();
    const TRect r = FormatRect();
    const Integer first = S.MultiLine() ? S.TopLine : 0;
    // The loop ends at the first line starting at or below the bottom edge, so a last line that is
    // only partly visible is still painted; PaintLine cuts it off.
    for (Integer index = first; index < LineCount() && LineTop(index) < r.Bottom; ++index)
        PaintLine(canvas, index, shown);
    // The context belongs to the caller, so it is detached before the local canvas goes away.
    canvas.SetHandle(nullptr);
}

// A line in runs of one colour; a tab is a blank run up to its stop.
void TEditWindow::PaintLine(TCanvas& Canvas, Integer Index, const WideString& Shown)
{
    const TEditLine line = Line(Index);
    const TRect r = FormatRect();
    const Integer top = LineTop(Index);
    const Integer bottom = std::min(r.Bottom, top + LineHeight());
    if (bottom <= top)
        return;
    const Integer origin = LineOriginX(Index);
    const auto xOf = [&](Integer Pos) { return origin + XInLine(Index, Pos); };
    const TColor text = E.GetEnabled() ? E.GetFont()->GetColor() : clGrayText;
    const auto run = [&](Integer From, Integer To, bool Tab) {
        // Only the cell is clipped to the rectangle; the text still starts at its true X. A run
        // from -20 to 80 in a rectangle starting at 0 fills 0 to 80 and draws its text from -20,
        // so a scrolled line shows the right part. A tab draws no text but still gets its
        // background.
        const TRect cell =
            Rect(std::max(r.Left, xOf(From)), top, std::min(r.Right, xOf(To)), bottom);
        if (cell.Left >= cell.Right)
            return;
        Canvas.TextRect(cell, xOf(From), top,
                        Tab ? String()
                            : EditUtf16ToUtf8(Shown.substr(static_cast<std::size_t>(From),
                                                           static_cast<std::size_t>(To - From))));
    };
    // Clips the range to this line, so the selection's ends can be passed as they are, even when
    // they lie on other lines.
    const auto part = [&](Integer From, Integer To, TColor Back, TColor Fore) {
        From = std::max(From, line.Start);
        To = std::min(To, line.End);
        if (From >= To)
            return;
        Canvas.GetBrush()->SetColor(Back);
        Canvas.GetFont()->SetColor(Fore);
        Integer i = From;
        while (i < To) {
            // Tabs are split off because their width comes from the layout's stops and not from
            // the font.
            if (Shown[static_cast<std::size_t>(i)] == u'\t') {
                run(i, i + 1, true);
                ++i;
                continue;
            }
            Integer j = i;
            while (j < To && Shown[static_cast<std::size_t>(j)] != u'\t')
                ++j;
            run(i, j, false);
            i = j;
        }
    };
    // For a line from 10 to 20 and a selection from 5 to 15, the first part is empty, 10 to 15 is
    // highlighted and 15 to 20 is plain.
    if (ShowsSelection()) {
        part(line.Start, S.SelStart(), E.GetColor(), text);
        part(S.SelStart(), S.SelEnd(), clHighlight, clHighlightText);
        part(S.SelEnd(), line.End, E.GetColor(), text);
    } else {
        part(line.Start, line.End, E.GetColor(), text);
    }
}

void TEditWindow::WMPaint(TMessage& Message)
{
    // A caller may hand over its own context; that is painted directly, without BeginPaint and
    // EndPaint.
    if (Message.WParam) {
        Paint(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(E.GetHandle(), &ps);
    // Each BeginPaint needs its EndPaint, which also brings back the caret that BeginPaint hid, so
    // it is called before an exception goes on.
    try {
        Paint(dc);
    } catch (...) {
        EndPaint(E.GetHandle(), &ps);
        throw;
    }
    EndPaint(E.GetHandle(), &ps);
}
