// DrawText and DrawTextEx: formatted text in a rectangle. The line layout
// (prefixes, breaks, wrapping, tabs, ellipses) is GdiTextLayout.cpp's; here
// the lines are placed in the rectangle and written with the DC's font.
//
//   flag                 effect
//   DT_LEFT/CENTER/RIGHT each line within [Left + left margin, Right - right margin)
//   DT_VCENTER/BOTTOM    single-line text only, as GDI
//   DT_CALCRECT          Right and Bottom fitted to the text, nothing drawn;
//                        ellipses are not applied, so a caller learns the full size
//   DT_NOCLIP            otherwise the text is clipped to the rectangle
//   DT_EDITCONTROL       words longer than a line break; no partly visible last line
//   DT_TABSTOP           tab stop in bits 8..15 (those flags are then not read)
//   DT_MODIFYSTRING      not supported: the caller's text is never written

#include "platform/graphics/GdiText_p.h"

#include "platform/graphics/GdiTextLayout_p.h"

#include <algorithm>

namespace {

constexpr int DefaultTabCharacters = 8;

class TDCRunMeasure : public TTextRunMeasure {
public:
    // Neither the DC nor the realisation is owned. DrawTextCore passes a temporary and keeps the
    // font alive through its own shared pointer while the layout runs.
    TDCRunMeasure(TDeviceContext* DC, const TGdiFontRealization& Font) : FDC(DC), FFont(Font) {}

    // UnderlinePrefix measures with the same function, so the underline's edges agree with the
    // widths the layout worked from.
    Integer RunWidth(std::u16string_view Run) const override
    {
        return LogicalRunWidth(FDC, FFont, QString::fromUtf16(Run.data(), qsizetype(Run.size())));
    }

private:
    TDeviceContext* FDC;
    const TGdiFontRealization& FFont;
};

// The view borrows the string's buffer, so the QString must stay alive and unchanged for as long
// as the view is read.
std::u16string_view ViewOf(const QString& Text)
{
    return {reinterpret_cast<const char16_t*>(Text.utf16()), std::size_t(Text.size())};
}

QString QStringOf(const std::u16string& Text)
{
    return QString::fromUtf16(Text.data(), qsizetype(Text.size()));
}

// Where several flags of one group are set, the first test wins: DT_NOPREFIX beats DT_PREFIXONLY,
// which beats DT_HIDEPREFIX. Path, end and word ellipses rank in that order too. Width, TabWidth
// and MaxLines need the rectangle and the font, so DrawTextCore fills them in.
TDrawTextOptions OptionsOf(UINT Format)
{
    TDrawTextOptions options;
    options.SingleLine = Format & DT_SINGLELINE;
    options.WordBreak = Format & DT_WORDBREAK;
    options.ExpandTabs = Format & DT_EXPANDTABS;
    options.EditControl = Format & DT_EDITCONTROL;
    if (Format & DT_NOPREFIX)
        options.Prefix = TPrefixMode::None;
    else if (Format & DT_PREFIXONLY)
        options.Prefix = TPrefixMode::OnlyLine;
    else if (Format & DT_HIDEPREFIX)
        options.Prefix = TPrefixMode::Hide;
    if (!(Format & DT_CALCRECT)) {
        if (Format & DT_PATH_ELLIPSIS)
            options.Ellipsis = TEllipsisMode::Path;
        else if (Format & DT_END_ELLIPSIS)
            options.Ellipsis = TEllipsisMode::End;
        else if (Format & DT_WORD_ELLIPSIS)
            options.Ellipsis = TEllipsisMode::Word;
    }
    return options;
}

// The accelerator's underline: one line under the character, in the text colour.
void UnderlinePrefix(TDeviceContext* DC, const TGdiFontRealization& Font, const TDrawTextLine& Line,
                     int X, int Y, int Ascent, const RECT* Clip)
{
    for (const TDrawTextSegment& segment : Line.Segments) {
        // PrefixIndex counts from the start of Line.Text, so it is made relative to the segment. A
        // result outside the segment's range means the marked character is in another one.
        const int index = Line.PrefixIndex - segment.Start;
        if (index < 0 || index >= segment.Length)
            continue;
        const QString text = QStringOf(Line.Text).mid(segment.Start, segment.Length);
        // Both edges are measured from the segment's start, not by adding one character's width.
        // For "File" with index 1 the line runs from the width of "F" to the width of "Fi".
        const int left = X + segment.X + LogicalRunWidth(DC, Font, text.left(index));
        const int right = X + segment.X + LogicalRunWidth(DC, Font, text.left(index + 1));
        const TPoint a = DC->ToDevicePoint(left, Y + Ascent);
        const TPoint b = DC->ToDevicePoint(right, Y + Ascent);
        // A mapping can swap left and right, hence min and max. The QRect corners are inclusive,
        // hence the -1: device edges 10 and 17 fill pixels 10 to 16, one row below the baseline.
        QRect line(QPoint(std::min(a.X, b.X), a.Y + 1), QPoint(std::max(a.X, b.X) - 1, a.Y + 1));
        // The clip is in logical units while the line is already in device pixels, so its corners
        // are converted before the two are intersected.
        if (Clip) {
            const TPoint c = DC->ToDevicePoint(Clip->Left, Clip->Top);
            const TPoint d = DC->ToDevicePoint(Clip->Right, Clip->Bottom);
            line &= QRect(QPoint(std::min(c.X, d.X), std::min(c.Y, d.Y)),
                          QPoint(std::max(c.X, d.X) - 1, std::max(c.Y, d.Y) - 1));
        }
        if (!line.isEmpty())
            FillDeviceRect(DC, line, DC->State.TextColor);
        return;
    }
}

int DrawTextCore(TDeviceContext* DC, const QString& Text, RECT* Rect, UINT Format,
                 const DRAWTEXTPARAMS* Params)
{
    if (!DC || !Rect)
        return 0;
    int tabCharacters = DefaultTabCharacters;
    // This must come before any other flag is read, because the tab stop shares its bits with
    // them. In 0x0480 the 4 is a tab stop of four characters; left in place it would read as
    // DT_CALCRECT.
    if (Format & DT_TABSTOP) {
        tabCharacters = int((Format >> 8) & 0xFF);
        Format &= ~0xFF00u;
    }
    // A positive iTabLength overrides both the default and the DT_TABSTOP value.
    if (Params && Params->iTabLength > 0)
        tabCharacters = Params->iTabLength;
    const int leftMargin = Params ? Params->iLeftMargin : 0;
    const int rightMargin = Params ? Params->iRightMargin : 0;

    const auto font = RealizeSelectedFont(DC);
    TEXTMETRIC tm;
    GetTextMetrics(DC, &tm);
    // At least 1, since the line limit below divides by it.
    const int lineHeight =
        std::max(1, int(tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0)));
    const bool calculate = Format & DT_CALCRECT;

    if (Text.isEmpty()) {
        // Nothing to show takes no room, as GDI measures it.
        if (calculate) {
            Rect->Right = Rect->Left;
            Rect->Bottom = Rect->Top;
        }
        return 0;
    }

    TDrawTextOptions options = OptionsOf(Format);
    // The room between the margins: Left 10, Right 110 and two margins of 5 give 90.
    options.Width = (Rect->Right - rightMargin) - (Rect->Left + leftMargin);
    options.TabWidth = tabCharacters * tm.tmAveCharWidth;
    // Whole lines only: a rectangle 50 high with lines of 16 allows three. Measuring sets no
    // limit, so the full height is reported.
    if (options.EditControl && !calculate)
        options.MaxLines = std::max(0, (Rect->Bottom - Rect->Top) / lineHeight);
    const TDrawTextLayout layout = LayoutDrawText(ViewOf(Text), options, TDCRunMeasure(DC, *font));
    const int textHeight = int(layout.Lines.size()) * lineHeight;

    if (calculate) {
        // Both margins are added back, so drawing into the fitted rectangle gets exactly
        // layout.Width as its room.
        Rect->Right = Rect->Left + leftMargin + layout.Width + rightMargin;
        Rect->Bottom = Rect->Top + textHeight;
        return textHeight;
    }

    int top = Rect->Top;
    // DT_VCENTER wins over DT_BOTTOM. Text taller than the rectangle starts above its top under
    // either flag.
    if (options.SingleLine && (Format & DT_VCENTER))
        top = Rect->Top + (Rect->Bottom - Rect->Top - textHeight) / 2;
    else if (options.SingleLine && (Format & DT_BOTTOM))
        top = Rect->Bottom - textHeight;

    // Each request points at this copy, so it has to outlive the loop. It is the whole rectangle,
    // margins included.
    const RECT clip = *Rect;
    const bool clipped = !(Format & DT_NOCLIP);
    const int room = options.Width;
    for (std::size_t n = 0; n < layout.Lines.size(); ++n) {
        const TDrawTextLine& line = layout.Lines[n];
        const int y = top + int(n) * lineHeight;
        int x = Rect->Left + leftMargin;
        // DT_CENTER wins over DT_RIGHT. A line wider than the room gets a negative offset and
        // starts left of the margin.
        if (Format & DT_CENTER)
            x += (room - line.Width) / 2;
        else if (Format & DT_RIGHT)
            x = Rect->Right - rightMargin - line.Width;
        // In OnlyLine mode the text is laid out but not written, so only the underline below
        // appears.
        if (options.Prefix != TPrefixMode::OnlyLine) {
            for (const TDrawTextSegment& segment : line.Segments) {
                TTextOutRequest request;
                request.X = x + segment.X;
                request.Y = y;
                request.Align = TA_LEFT | TA_TOP | ((Format & DT_RTLREADING) ? TA_RTLREADING : 0);
                request.Options = clipped ? ETO_CLIPPED : 0;
                request.Rect = clipped ? &clip : nullptr;
                request.Text = QStringOf(line.Text).mid(segment.Start, segment.Length);
                DrawTextRun(DC, request);
            }
        }
        // The underline is filled straight onto the device, so it is left out while a path is
        // being recorded.
        if (line.PrefixIndex >= 0 && options.Prefix != TPrefixMode::Hide &&
            options.Prefix != TPrefixMode::None && DC->Path.State != TDCPath::TState::Open)
            UnderlinePrefix(DC, *font, line, x, y, tm.tmAscent, clipped ? &clip : nullptr);
    }
    // Aligned text reports the distance from the rectangle's top to the text's bottom: a 20-high
    // line centred in 100 starts at 40 and returns 60.
    if (options.SingleLine && (Format & (DT_VCENTER | DT_BOTTOM)))
        return top - Rect->Top + textHeight;
    return textHeight;
}

} // namespace

int DrawText(HDC DC, LPCSTR Text, int Length, RECT* Rect, UINT Format)
{
    // A null text is accepted only with length 0, where it counts as empty; a null with length -1
    // is refused.
    if (!Text && Length != 0)
        return 0;
    return DrawTextCore(DC, Utf8Text(Text, Length), Rect, Format, nullptr);
}

int DrawTextW(HDC DC, LPCWSTR Text, int Length, RECT* Rect, UINT Format)
{
    if (!Text && Length != 0)
        return 0;
    return DrawTextCore(DC, WideText(Text, Length), Rect, Format, nullptr);
}

int DrawTextEx(HDC DC, char* Text, int Length, RECT* Rect, UINT Format, DRAWTEXTPARAMS* Params)
{
    if (!Text && Length != 0)
        return 0;
    const TDecodedText decoded = DecodeUtf8(Text, Length);
    const int height = DrawTextCore(DC, decoded.Text, Rect, Format, Params);
    // Counted in bytes of the caller's UTF-8, whereas DrawTextExW counts UTF-16 units.
    if (Params)
        Params->uiLengthDrawn = UINT(decoded.ByteCount);
    return height;
}

int DrawTextExW(HDC DC, char16_t* Text, int Length, RECT* Rect, UINT Format, DRAWTEXTPARAMS* Params)
{
    if (!Text && Length != 0)
        return 0;
    const QString text = WideText(Text, Length);
    const int height = DrawTextCore(DC, text, Rect, Format, Params);
    if (Params)
        Params->uiLengthDrawn = UINT(text.size());
    return height;
}
