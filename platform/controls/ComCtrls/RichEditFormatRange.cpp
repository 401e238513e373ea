// EM_FORMATRANGE: a character range laid out for a target DC and rendered,
// or only measured, into a box given in twips.
//
// The layout is a copy of the document at the target's resolution (its
// LOGPIXELSX/Y), as wide as the box; it is kept (the formatting cache)
// until a request without data, the text changes, or the target or width
// differ. Whole lines are placed from the range's first character while
// they fit in the box's height; the answer is the first character of the
// first line that did not fit, or the end of the range. A box as high as
// its page takes one line even when that line is higher, so printing page
// after page always moves on. Rendering draws through the drawing DC's
// painter, so text stays text on a printer's page.

#include "platform/controls/ComCtrls/RichEdit_p.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/Graphics.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal TwipsPerInch = 1440.0;

// The resolution a layout is made for: an image says it through its dots per meter.
std::unique_ptr<QImage> ResolutionDevice(int DpiX, int DpiY)
{
    auto image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    image->setDotsPerMeterX(int(std::lround(DpiX / 0.0254)));
    image->setDotsPerMeterY(int(std::lround(DpiY / 0.0254)));
    return image;
}

struct TPlacedLines {
    qreal Top = 0;    // layout pixels, of the first line
    qreal Bottom = 0; // of the last line placed
    Integer Next = 0; // first character not placed
};

} // namespace

LRESULT TRichEditWindow::FormatRange(bool Render, FORMATRANGE* Range)
{
    TRichFormatCache& cache = S.FormatCache;
    if (!Range) {
        cache = TRichFormatCache{};
        return 0;
    }
    HDC target = Range->hdcTarget ? Range->hdcTarget : Range->hdc;
    if (!target)
        return 0;
    const int dpiX = std::max(1, GetDeviceCaps(target, LOGPIXELSX));
    const int dpiY = std::max(1, GetDeviceCaps(target, LOGPIXELSY));
    const RECT box = Range->rc;
    const qreal width = std::max<qreal>(1, (box.Right - box.Left) * dpiX / TwipsPerInch);
    const qreal height = std::max<qreal>(0, (box.Bottom - box.Top) * dpiY / TwipsPerInch);

    if (!cache.Document || cache.Revision != S.Revision || cache.TargetDpiX != dpiX ||
        cache.TargetDpiY != dpiY || cache.Width != width) {
        cache.Device = ResolutionDevice(dpiX, dpiY);
        cache.Document.reset(S.Document.clone());
        cache.Document->setDocumentMargin(0);
        cache.Document->documentLayout()->setPaintDevice(cache.Device.get());
        cache.Document->setTextWidth(width);
        cache.TargetDpiX = dpiX;
        cache.TargetDpiY = dpiY;
        cache.Width = width;
        cache.Revision = S.Revision;
    }
    QTextDocument& document = *cache.Document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();

    const Integer length = Integer(document.characterCount() - 1);
    const Integer end =
        Range->chrg.cpMax < 0 ? length : std::min<Integer>(Range->chrg.cpMax, length);
    const Integer start = std::clamp<Integer>(Range->chrg.cpMin, 0, end);
    const bool wholePage = box.Top <= Range->rcPage.Top && box.Bottom >= Range->rcPage.Bottom;

    // Whole lines from the one holding the start.
    TPlacedLines placed;
    placed.Next = end;
    bool first = true;
    bool stopped = false;
    for (QTextBlock block = document.findBlock(start); block.isValid() && !stopped;
         block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out
        const QTextLayout* lines = block.layout();
        const qreal blockTop = lines->position().y();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const Integer lineStart = Integer(block.position()) + line.textStart();
            // The last line of a paragraph holds its break too.
            const Integer lineLimit = i == lines->lineCount() - 1
                                          ? Integer(block.position() + block.length())
                                          : lineStart + line.textLength();
            if (lineLimit <= start)
                continue; // before the range
            if (lineStart >= end && !first) {
                stopped = true;
                break;
            }
            const qreal top = blockTop + line.y();
            const qreal bottom = top + line.height();
            if (first)
                placed.Top = top;
            if (bottom - placed.Top > height + 0.01 && !(first && wholePage)) {
                placed.Next = std::max(start, lineStart);
                stopped = true;
                break;
            }
            placed.Bottom = bottom;
            first = false;
        }
    }
    if (first)
        placed.Bottom = placed.Top;

    const qreal filled = placed.Bottom - placed.Top;
    Range->rc.Bottom = box.Top + LongInt(std::ceil(filled * TwipsPerInch / dpiY - 0.001));

    if (Render && Range->hdc && filled > 0) {
        HDC dc = Range->hdc;
        const int drawDpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
        const int drawDpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        const qreal scaleX = qreal(drawDpiX) / dpiX;
        const qreal scaleY = qreal(drawDpiY) / dpiY;
        const QPointF origin =
            dc->ToDevice(box.Left * drawDpiX / TwipsPerInch, box.Top * drawDpiY / TwipsPerInch);
        const QRectF area(origin, QSizeF(width * scaleX, filled * scaleY));
        TDCPainter painter(dc, area.toAlignedRect());
        if (painter.IsActive()) {
            painter->setRenderHint(QPainter::TextAntialiasing, true);
            painter->setClipRect(area, Qt::IntersectClip);
            painter->translate(origin);
            painter->scale(scaleX, scaleY);
            painter->translate(0, -placed.Top);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            context.clip = QRectF(0, placed.Top, width, filled);
            layout->draw(&painter.Painter(), context);
            dc->MarkDrawn(area.toAlignedRect());
        }
    }
    return placed.Next;
}
