// Text output of the device-context API: TextOut, ExtTextOut and the extent
// queries. DrawText lives in GdiTextDraw.cpp, fonts and metrics in
// GdiTextFont.cpp; the text state setters are plain DC state, with the DC.
//
// Placement follows GDI: the reference point goes through the mapping mode
// (and the world transform), the text is laid out in device pixels from
// there, upright unless the font's escapement turns its baseline.
//
//   TA_LEFT / TA_CENTER / TA_RIGHT   the point is the start / middle / end of the baseline
//   TA_TOP / TA_BASELINE / TA_BOTTOM the point is the cell's top / the baseline / its bottom
//   TA_UPDATECP                      the current position replaces the point and
//                                    moves past the text (left) or before it (right)

#include "platform/graphics/GdiText_p.h"

#include "platform/graphics/TextRuns.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <utility>

bool GTextGlyphRuns = true;

namespace {

int SelectedEscapement(const TDeviceContext* DC)
{
    return DC->State.Font ? DC->State.Font->LogFont.lfEscapement % 3600 : 0;
}

// Character count of a UTF-16 string, a surrogate pair counting once.
int CharacterCount(const QString& Text)
{
    int count = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (!Text[i].isLowSurrogate())
            ++count;
    return count;
}

// The character that starts at unit I (one unit, or a surrogate pair).
QString CharacterAt(const QString& Text, qsizetype I)
{
    const bool pair =
        Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate();
    return Text.mid(I, pair ? 2 : 1);
}

// Device advance of every UTF-16 unit (0 on the second unit of a pair).
std::vector<double> DeviceAdvances(TDeviceContext* DC, const TGdiFontRealization& Font,
                                   const QString& Text, const std::vector<int>& Dx)
{
    const double scale = TextScaleX(DC);
    const double extra = DC->State.CharacterExtra * scale;
    std::vector<double> advances(std::size_t(Text.size()), 0.0);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i].isLowSurrogate() && i > 0 && Text[i - 1].isHighSurrogate())
            continue;
        advances[std::size_t(i)] = Dx.empty() ? Font.CharAdvance(CharacterAt(Text, i)) + extra
                                              : Dx[std::size_t(i)] * scale;
    }
    return advances;
}

QRect TextDeviceRect(TDeviceContext* DC, const RECT& Rect)
{
    const TPoint a = DC->ToDevicePoint(Rect.Left, Rect.Top);
    const TPoint b = DC->ToDevicePoint(Rect.Right, Rect.Bottom);
    return QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                 QPoint(std::max(a.X, b.X) - 1, std::max(a.Y, b.Y) - 1));
}

// Text space: x along the baseline, y down, origin at the reference point.
// GDI keeps text upright under the mapping mode (a mirrored or flipped
// mapping moves the point, not the glyphs); in GM_ADVANCED the world
// transform turns and shears the text as well.
QTransform TextToDevice(TDeviceContext* DC, QPointF Reference, int Escapement)
{
    QTransform frame;
    frame.rotate(-Escapement / 10.0);
    const TDCState& state = DC->State;
    if (state.GraphicsMode == GM_ADVANCED) {
        const XFORM& w = state.World;
        const double scale = std::sqrt(std::abs(double(w.eM11) * w.eM22 - double(w.eM12) * w.eM21));
        if (scale > 0)
            frame *=
                QTransform(w.eM11 / scale, w.eM12 / scale, w.eM21 / scale, w.eM22 / scale, 0, 0);
    }
    frame *= QTransform::fromTranslate(Reference.x(), Reference.y());
    return frame;
}

struct TPlacedText {
    QTransform ToDevice;  // text space to device
    QPointF Baseline;     // start of the baseline in text space
    QRectF Cell;          // the character cell in text space
    double Width = 0;     // device units
    double GlyphTurn = 0; // degrees each glyph turns further than the baseline
};

// In GM_ADVANCED a font's orientation may differ from its escapement: the
// baseline follows the escapement and each glyph is turned to the orientation.
double GlyphTurnOf(const TDeviceContext* DC)
{
    if (DC->State.GraphicsMode != GM_ADVANCED || !DC->State.Font)
        return 0;
    const LOGFONT& logFont = DC->State.Font->LogFont;
    return (logFont.lfOrientation - logFont.lfEscapement) % 3600 / 10.0;
}

TPlacedText PlaceText(TDeviceContext* DC, const TGdiFontRealization& Font, QPointF Reference,
                      UINT Align, double Width)
{
    TPlacedText placed;
    placed.Width = Width;
    placed.ToDevice = TextToDevice(DC, Reference, SelectedEscapement(DC));
    placed.GlyphTurn = GlyphTurnOf(DC);
    const TEXTMETRIC& tm = Font.Metrics;
    double x = 0;
    if ((Align & TA_CENTER) == TA_CENTER)
        x = -std::floor(Width / 2);
    else if (Align & TA_RIGHT)
        x = -Width;
    double baseline = tm.tmAscent;
    if ((Align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (Align & TA_BOTTOM)
        baseline = -tm.tmDescent;
    placed.Baseline = QPointF(x, baseline);
    placed.Cell = QRectF(x, baseline - tm.tmAscent, Width, tm.tmHeight);
    return placed;
}

void AddTextToPath(TDeviceContext* DC, const TGdiFontRealization& Font, const TPlacedText& Placed,
                   const QString& Text, const std::vector<double>* Advances)
{
    QPainterPath path;
    if (!Advances) {
        path.addText(Placed.Baseline, Font.Font, Text);
    } else {
        double x = Placed.Baseline.x();
        for (qsizetype i = 0; i < Text.size(); ++i) {
            if (Text[i].isLowSurrogate() && i > 0 && Text[i - 1].isHighSurrogate())
                continue;
            path.addText(QPointF(x, Placed.Baseline.y()), Font.Font, CharacterAt(Text, i));
            x += (*Advances)[std::size_t(i)];
        }
    }
    AddToPath(DC, Placed.ToDevice.map(path));
}

QRect TextCellDeviceRect(const QRectF& Rect)
{
    return QRect(QPoint(int(std::floor(Rect.left())), int(std::floor(Rect.top()))),
                 QPoint(int(std::ceil(Rect.right())) - 1, int(std::ceil(Rect.bottom())) - 1));
}

// Underline and strike-out of text drawn a character at a time, in one
// stroke each as GDI draws them.
void PaintTextLines(QPainter& Painter, const QFont& Font, const TPlacedText& Placed)
{
    const QFontMetricsF metrics(Font);
    const double thickness = std::max(1.0, std::round(metrics.lineWidth()));
    const auto line = [&](double Offset) {
        Painter.fillRect(QRectF(Placed.Baseline.x(), Placed.Baseline.y() + std::round(Offset),
                                Placed.Width, thickness),
                         Painter.pen().color());
    };
    if (Font.underline())
        line(std::max(1.0, metrics.underlinePos()));
    if (Font.strikeOut())
        line(-metrics.strikeOutPos());
}

// The glyphs, in text space: one run, or a character at a time at the
// advances given (Dx, character extra) or turned to the orientation.
void DrawGlyphs(QPainter& Painter, const TGdiFontRealization& Font, const TPlacedText& Placed,
                const QString& Text, const std::vector<double>* Advances)
{
    if (!Advances) {
        // A recording keeps glyph runs only as outlines: it takes the text,
        // which lands on the same places, so a printed playback stays text.
        const bool recording = Painter.paintEngine()->type() == QPaintEngine::Picture;
        if (GTextGlyphRuns && !recording && Painter.layoutDirection() == Qt::LeftToRight &&
            !Font.Font.underline() && !Font.Font.strikeOut()) {
            if (const QGlyphRun run = Font.AsciiGlyphRun(Text); !run.isEmpty()) {
                Painter.drawGlyphRun(Placed.Baseline, run);
                return;
            }
        }
        Painter.setFont(Font.Font);
        Painter.drawText(Placed.Baseline, Text);
        return;
    }
    QFont plain = Font.Font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    Painter.setFont(plain);
    double x = Placed.Baseline.x();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i].isLowSurrogate() && i > 0 && Text[i - 1].isHighSurrogate())
            continue;
        const QString character = CharacterAt(Text, i);
        if (Placed.GlyphTurn == 0) {
            Painter.drawText(QPointF(x, Placed.Baseline.y()), character);
        } else {
            Painter.save();
            Painter.translate(x, Placed.Baseline.y());
            Painter.rotate(-Placed.GlyphTurn);
            Painter.drawText(QPointF(0, 0), character);
            Painter.restore();
        }
        x += (*Advances)[std::size_t(i)];
    }
    PaintTextLines(Painter, Font.Font, Placed);
}

void PaintText(TDeviceContext* DC, const TGdiFontRealization& Font, const TPlacedText& Placed,
               const TTextOutRequest& Request, const std::vector<double>* Advances)
{
    const TDCState& state = DC->State;
    const bool hasRect = Request.Rect != nullptr;
    const QRect rect = hasRect ? TextDeviceRect(DC, *Request.Rect) : QRect();
    const bool clipped = hasRect && (Request.Options & ETO_CLIPPED);
    if (hasRect && (Request.Options & ETO_OPAQUE) && !rect.isEmpty())
        FillDeviceRect(DC, rect, state.BkColor);
    if (Request.Text.isEmpty())
        return;

    const bool upright = Placed.ToDevice.type() <= QTransform::TxTranslate;
    const QRect cell = TextCellDeviceRect(Placed.ToDevice.mapRect(Placed.Cell));
    if (state.BkMode == OPAQUE && upright)
        FillDeviceRect(DC, clipped ? cell & rect : cell, state.BkColor);

    // Glyphs may reach past their cell (italics, accents): leave them room.
    const int slack = Font.EmHeight;
    QRect bounds = cell.adjusted(-slack, -slack, slack, slack);
    if (clipped)
        bounds &= rect;
    if (bounds.isEmpty())
        return;
    TDCPainter painter(DC, bounds);
    if (!painter.IsActive())
        return;
    QPainter& p = painter.Painter();
    // A painter of our own ends with this run: nothing to put back.
    if (painter.IsShared())
        p.save();
    if (clipped)
        p.setClipRect(rect, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, Font.Antialiased);
    p.setRenderHint(QPainter::TextAntialiasing, Font.Antialiased);
    if (state.BkMode == OPAQUE && !upright) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(state.BkColor));
        p.drawPolygon(Placed.ToDevice.map(QPolygonF(Placed.Cell)));
    }
    p.setTransform(Placed.ToDevice, true);
    p.setPen(ToQColor(state.TextColor));
    const bool rtl = (Request.Options & ETO_RTLREADING) || (Request.Align & TA_RTLREADING);
    p.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    DrawGlyphs(p, Font, Placed, Request.Text, Advances);
    if (painter.IsShared())
        p.restore();
    DC->MarkDrawn(bounds);
}

void UpdateCurrentPosition(TDeviceContext* DC, UINT Align, double DeviceWidth)
{
    if ((Align & TA_CENTER) == TA_CENTER)
        return;
    const double angle = SelectedEscapement(DC) / 10.0 * std::numbers::pi / 180;
    const double sign = (Align & TA_RIGHT) ? -1 : 1;
    const double dx = sign * DeviceWidth * std::cos(angle) / TextScaleX(DC);
    const double dy = -sign * DeviceWidth * std::sin(angle) / TextScaleY(DC);
    TPoint& cp = DC->State.CurrentPosition;
    cp.X += int(std::lround(dx));
    cp.Y += int(std::lround(dy));
}

// UTF-16 units of Dx from one advance per UTF-8 byte.
std::vector<int> UnitAdvances(const TDecodedText& Decoded, const INT* ByteDx)
{
    std::vector<int> dx;
    if (!ByteDx)
        return dx;
    dx.assign(std::size_t(Decoded.Text.size()), 0);
    for (std::size_t u = 0; u < dx.size(); ++u) {
        if (Decoded.ByteOfUnit[u] < 0)
            continue;
        int end = Decoded.ByteCount;
        for (std::size_t n = u + 1; n < dx.size(); ++n)
            if (Decoded.ByteOfUnit[n] >= 0) {
                end = Decoded.ByteOfUnit[n];
                break;
            }
        for (int b = Decoded.ByteOfUnit[u]; b < end; ++b)
            dx[u] += ByteDx[b];
    }
    return dx;
}

} // namespace

// ---------------------------------------------------------------------------
// Strings of the API

TDecodedText DecodeUtf8(const char* Text, int Length)
{
    TDecodedText decoded;
    if (!Text)
        return decoded;
    const int count = Length < 0 ? int(std::strlen(Text)) : Length;
    decoded.ByteCount = count;
    const auto* bytes = reinterpret_cast<const unsigned char*>(Text);
    decoded.Text.reserve(count);
    decoded.ByteOfUnit.reserve(std::size_t(count));
    int i = 0;
    while (i < count) {
        const unsigned char lead = bytes[i];
        int size = lead < 0x80           ? 1
                   : (lead >> 5) == 0x6  ? 2
                   : (lead >> 4) == 0xE  ? 3
                   : (lead >> 3) == 0x1E ? 4
                                         : 0;
        char32_t code = size == 1   ? lead
                        : size == 2 ? lead & 0x1F
                        : size == 3 ? lead & 0x0F
                                    : lead & 0x07;
        bool valid = size > 0 && i + size <= count;
        for (int k = 1; valid && k < size; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid &&
            (code < minimum[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            size = 1;
            code = 0xFFFD; // one replacement per malformed byte
        }
        decoded.ByteOfUnit.push_back(i);
        if (code < 0x10000) {
            decoded.Text += QChar(char16_t(code));
        } else {
            decoded.Text += QChar(QChar::highSurrogate(code));
            decoded.Text += QChar(QChar::lowSurrogate(code));
            decoded.ByteOfUnit.push_back(-1);
        }
        i += size;
    }
    return decoded;
}

QString Utf8Text(const char* Text, int Length)
{
    if (!Text)
        return QString();
    const int count = Length < 0 ? int(std::strlen(Text)) : Length;
    // Labels and figures are ASCII, which decodes byte for unit.
    if (std::all_of(Text, Text + count, [](char c) { return (unsigned char)c < 0x80; }))
        return QString::fromLatin1(Text, count);
    return DecodeUtf8(Text, count).Text;
}

QString WideText(const char16_t* Text, int Length)
{
    if (!Text)
        return QString();
    if (Length < 0)
        return QString::fromUtf16(Text);
    return QString::fromUtf16(Text, Length);
}

// ---------------------------------------------------------------------------
// The shared output

namespace {

int LogicalWidth(TDeviceContext* DC, int DeviceAdvance, int Characters)
{
    const double scale = TextScaleX(DC);
    const int natural = int(std::lround(DeviceAdvance / (scale > 0 ? scale : 1)));
    return natural + DC->State.CharacterExtra * Characters;
}

} // namespace

int LogicalRunWidth(TDeviceContext* DC, const TGdiFontRealization& Font, const QString& Run)
{
    return LogicalWidth(DC, Font.RunAdvance(Run), CharacterCount(Run));
}

namespace {

TTextRunObserver& InstalledTextRunObserver()
{
    static TTextRunObserver observer;
    return observer;
}

void ReportTextRun(TDeviceContext* DC, const TPlacedText& Placed, const TTextOutRequest& Request)
{
    const TTextRunObserver& observer = InstalledTextRunObserver();
    if (!observer || Request.Text.isEmpty())
        return;
    const auto toRect = [](const QRect& R) {
        return TRect{R.left(), R.top(), R.right() + 1, R.bottom() + 1};
    };
    TTextRunWritten run;
    run.DC = DC;
    run.Text = Request.Text.toStdString();
    run.Cell = toRect(TextCellDeviceRect(Placed.ToDevice.mapRect(Placed.Cell)));
    run.Clipped = Request.Rect && (Request.Options & ETO_CLIPPED);
    if (run.Clipped)
        run.ClipRect = toRect(TextDeviceRect(DC, *Request.Rect));
    observer(run);
}

} // namespace

TTextRunObserver SetTextRunObserver(TTextRunObserver Observer)
{
    return std::exchange(InstalledTextRunObserver(), std::move(Observer));
}

BOOL DrawTextRun(TDeviceContext* DC, const TTextOutRequest& Request)
{
    const auto font = RealizeSelectedFont(DC);
    TDCState& state = DC->State;
    const bool updateCP = (Request.Align & TA_UPDATECP) != 0;
    const TPoint reference = updateCP ? state.CurrentPosition : TPoint{Request.X, Request.Y};
    // Whole device pixels, as GDI rounds a point, so that cells and glyphs line up.
    const TPoint devicePoint = DC->ToDevicePoint(reference.X, reference.Y);
    const QPointF device(devicePoint.X, devicePoint.Y);

    const bool perCharacter =
        !Request.Dx.empty() || state.CharacterExtra != 0 || GlyphTurnOf(DC) != 0;
    std::vector<double> advances;
    double width = 0;
    if (perCharacter) {
        advances = DeviceAdvances(DC, *font, Request.Text, Request.Dx);
        width = std::accumulate(advances.begin(), advances.end(), 0.0);
    } else {
        width = font->RunAdvance(Request.Text);
    }
    const TPlacedText placed = PlaceText(DC, *font, device, Request.Align, width);

    if (DC->Path.State == TDCPath::TState::Open) {
        AddTextToPath(DC, *font, placed, Request.Text, perCharacter ? &advances : nullptr);
    } else {
        PaintText(DC, *font, placed, Request, perCharacter ? &advances : nullptr);
        ReportTextRun(DC, placed, Request);
    }
    if (updateCP)
        UpdateCurrentPosition(DC, Request.Align, width);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Output

namespace {

BOOL ExtTextOutText(HDC DC, int X, int Y, UINT Options, const RECT* Rect, QString Text,
                    std::vector<int> Dx)
{
    if (!DC)
        return FALSE;
    TTextOutRequest request;
    request.X = X;
    request.Y = Y;
    request.Options = Options;
    request.Rect = Rect;
    request.Align = DC->State.TextAlign;
    request.Text = std::move(Text);
    request.Dx = std::move(Dx);
    return DrawTextRun(DC, request);
}

} // namespace

BOOL TextOut(HDC DC, int X, int Y, LPCSTR Text, int Length)
{
    if (!Text && Length != 0)
        return FALSE;
    return ExtTextOutText(DC, X, Y, 0, nullptr, Utf8Text(Text, Length), {});
}

BOOL TextOutW(HDC DC, int X, int Y, LPCWSTR Text, int Length)
{
    if (!Text && Length != 0)
        return FALSE;
    return ExtTextOutText(DC, X, Y, 0, nullptr, WideText(Text, Length), {});
}

BOOL ExtTextOut(HDC DC, int X, int Y, UINT Options, const RECT* Rect, LPCSTR Text, UINT Length,
                const INT* Dx)
{
    if (!Text && Length != 0)
        return FALSE;
    const TDecodedText decoded = DecodeUtf8(Text, int(Length));
    return ExtTextOutText(DC, X, Y, Options, Rect, decoded.Text, UnitAdvances(decoded, Dx));
}

BOOL ExtTextOutW(HDC DC, int X, int Y, UINT Options, const RECT* Rect, LPCWSTR Text, UINT Length,
                 const INT* Dx)
{
    if (!Text && Length != 0)
        return FALSE;
    std::vector<int> dx;
    if (Dx)
        dx.assign(Dx, Dx + Length);
    return ExtTextOutText(DC, X, Y, Options, Rect, WideText(Text, int(Length)), std::move(dx));
}

// ---------------------------------------------------------------------------
// Extents

namespace {

// Extent after each UTF-16 unit (a pair's first unit repeats its second's),
// in logical units, character extra included.
std::vector<int> PartialExtents(TDeviceContext* DC, const TGdiFontRealization& Font,
                                const QString& Text)
{
    const double scale = TextScaleX(DC);
    const int extra = DC->State.CharacterExtra;
    std::vector<int> extents(std::size_t(Text.size()), 0);
    double device = 0;
    int characters = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i].isLowSurrogate() && i > 0 && Text[i - 1].isHighSurrogate()) {
            extents[std::size_t(i)] = extents[std::size_t(i - 1)];
            continue;
        }
        device += Font.CharAdvance(CharacterAt(Text, i));
        ++characters;
        extents[std::size_t(i)] = int(std::lround(device / scale)) + extra * characters;
    }
    for (qsizetype i = 0; i + 1 < Text.size(); ++i)
        if (Text[i].isHighSurrogate() && Text[i + 1].isLowSurrogate())
            extents[std::size_t(i)] = extents[std::size_t(i + 1)];
    return extents;
}

BOOL TextExtent(HDC DC, const QString& Text, SIZE* Size)
{
    if (!DC || !Size)
        return FALSE;
    const auto font = RealizeSelectedFont(DC);
    Size->cx = Text.isEmpty() ? 0 : LogicalRunWidth(DC, *font, Text);
    Size->cy = LogicalCellHeight(DC, *font);
    return TRUE;
}

} // namespace

BOOL GetTextExtentPoint32(HDC DC, LPCSTR Text, int Length, SIZE* Size)
{
    if (!Text && Length > 0)
        return FALSE;
    // A label of printable ASCII is measured from its bytes: an axis asks
    // for thousands of them a repaint.
    if (DC && Size && Text) {
        const std::string_view run(Text, Length < 0 ? std::strlen(Text) : std::size_t(Length));
        const auto font = RealizeSelectedFont(DC);
        if (const int advance = font->TableRunAdvance(run); advance >= 0) {
            Size->cx = LogicalWidth(DC, advance, int(run.size()));
            Size->cy = LogicalCellHeight(DC, *font);
            return TRUE;
        }
    }
    return TextExtent(DC, Utf8Text(Text, Length), Size);
}

BOOL GetTextExtentPoint32W(HDC DC, LPCWSTR Text, int Length, SIZE* Size)
{
    if (!Text && Length > 0)
        return FALSE;
    return TextExtent(DC, WideText(Text, Length), Size);
}

BOOL GetTextExtentExPoint(HDC DC, LPCSTR Text, int Length, int MaxExtent, INT* Fit, INT* Dx,
                          SIZE* Size)
{
    if (!DC || (!Text && Length > 0) || !Size)
        return FALSE;
    const TDecodedText decoded = DecodeUtf8(Text, Length);
    const auto font = RealizeSelectedFont(DC);
    const std::vector<int> extents = PartialExtents(DC, *font, decoded.Text);
    // Bytes take the extent of the character they belong to.
    int fitBytes = 0;
    for (std::size_t u = 0; u < extents.size(); ++u) {
        const int first = decoded.ByteOfUnit[u];
        if (first < 0)
            continue;
        int end = decoded.ByteCount;
        for (std::size_t n = u + 1; n < extents.size(); ++n)
            if (decoded.ByteOfUnit[n] >= 0) {
                end = decoded.ByteOfUnit[n];
                break;
            }
        const int extent = extents[u];
        for (int b = first; b < end; ++b)
            if (Dx)
                Dx[b] = extent;
        if (extent <= MaxExtent && fitBytes == first)
            fitBytes = end;
    }
    if (Fit)
        *Fit = fitBytes;
    return TextExtent(DC, decoded.Text, Size);
}

BOOL GetTextExtentExPointW(HDC DC, LPCWSTR Text, int Length, int MaxExtent, INT* Fit, INT* Dx,
                           SIZE* Size)
{
    if (!DC || (!Text && Length > 0) || !Size)
        return FALSE;
    const QString text = WideText(Text, Length);
    const auto font = RealizeSelectedFont(DC);
    const std::vector<int> extents = PartialExtents(DC, *font, text);
    int fit = 0;
    for (std::size_t u = 0; u < extents.size(); ++u) {
        if (Dx)
            Dx[u] = extents[u];
        if (extents[u] <= MaxExtent && fit == int(u))
            fit = int(u) + 1;
    }
    // A pair fits whole or not at all.
    if (fit > 0 && fit < int(extents.size()) && text[fit].isLowSurrogate())
        --fit;
    if (Fit)
        *Fit = fit;
    return TextExtent(DC, text, Size);
}
