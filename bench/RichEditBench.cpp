// The rich edit's load + layout + render of 10,000 formatted lines against
// a QTextDocument built from the same text and formats with its own API and
// drawn with QTextDocument::drawContents, on the same image, page by page.
//
// Ours: rich text loaded through the control's Lines, then every page
// rendered with EM_FORMATRANGE. The peer: blocks and formatted runs put in
// with a QTextCursor, the width set, every page drawn. Both start from
// their own input made before the clock (the rich text bytes; the Qt
// formats) and stop after the last page is drawn.

#include "PeerTiming.h"

#include "platform/controls/ComCtrls.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

namespace {

constexpr int Lines = 10000;
constexpr int PageWidth = 800, PageHeight = 1000; // pixels at 96 per inch

// Neutral description of one formatted run; RichTextInput and Peer each translate it, so both
// sides get the same text and formats.
struct TRun {
    std::string Text;
    const char* Face;
    int Points;
    bool Bold, Italic, Underline;
    // qRgb sets the alpha byte to 255, so even explicit black would differ from 0.
    QRgb Color; // 0: automatic
};

struct TLine {
    int Alignment; // 0 left, 1 centre, 2 right
    std::vector<TRun> Runs;
};

// Built on the first call and shared by both benchmarks, which read it before their clocks start.
const std::vector<TLine>& Input()
{
    static const std::vector<TLine> lines = [] {
        std::vector<TLine> result;
        for (int i = 0; i < Lines; ++i) {
            // The leading 1 pads the number to five digits and is then cut off: i = 42 gives
            // "100042", then "00042", and the reading below becomes "0.042".
            const std::string number = std::to_string(100000 + i).substr(1);
            // Alignment repeats every 3 lines, the second run's size runs from 8 to 16 points, its
            // italics alternate, and the third run is underlined on every fourth line.
            result.push_back(
                {i % 3,
                 {{"Probe " + number + " ", "DejaVu Sans", 10, true, false, false, 0},
                  {"reading 0." + number.substr(2) + " mm ", "DejaVu Serif", 8 + i % 9, false,
                   i % 2 == 1, false, qRgb(0, 0, 200)},
                  {"通道 检测结果 ", "DejaVu Sans", 12, false, false, i % 4 == 0, qRgb(200, 0, 0)},
                  {"within limits", "DejaVu Sans", 9, false, false, false, 0}}});
        }
        return result;
    }();
    return lines;
}

std::string RichTextInput()
{
    TRichTextDocument document;
    // Leaves exactly one paragraph per input line, whatever a new document starts with.
    document.Paragraphs.clear();
    for (const TLine& line : Input()) {
        TRichTextParagraph paragraph;
        paragraph.Alignment = line.Alignment == 1   ? taCenter
                              : line.Alignment == 2 ? taRightJustify
                                                    : taLeftJustify;
        for (const TRun& run : line.Runs) {
            TRichTextFormat format;
            format.Face = run.Face;
            // Sizes are stored in half points, so 10 points becomes 20.
            format.HalfPoints = run.Points * 2;
            format.Bold = run.Bold;
            format.Italic = run.Italic;
            format.Underline = run.Underline;
            // An automatic colour leaves the format's own default in place.
            if (run.Color)
                format.Color = TColor(RGB(qRed(run.Color), qGreen(run.Color), qBlue(run.Color)));
            paragraph.Append(run.Text, format);
        }
        document.Paragraphs.push_back(paragraph);
    }
    return WriteRichText(document);
}

void Ours(benchmark::State& state)
{
    const std::string rtf = RichTextInput();
    QImage image(PageWidth, PageHeight, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image, 96);
    TRichEdit edit(nullptr);
    Integer pages = 0;
    PeerTiming::Timed(state, "load+layout+render", false, [&] {
        // A new stream for each iteration, so every load reads from the first byte.
        TStringStream stream(rtf);
        edit.GetLines()->LoadFromStream(&stream);
        const Integer length = edit.GetTextLength();
        pages = 0;
        // Each call returns the position where the next page starts, so the loop ends only because
        // that position advances to the text's length.
        for (Integer from = 0; from < length; ++pages) {
            image.fill(Qt::white);
            FORMATRANGE range;
            range.hdc = dc;
            range.hdcTarget = dc;
            // The rectangle is in twips: 1440 per inch over 96 pixels per inch is 15 per pixel, so
            // the page is 12000 x 15000.
            range.rc = TRect(0, 0, PageWidth * 15, PageHeight * 15);
            range.rcPage = range.rc;
            // An end of -1 means up to the end of the text; the rectangle is what limits the page.
            range.chrg = {from, -1};
            from = Integer(edit.Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&range)));
        }
        // A null range releases what the control cached for formatting. It is inside the clock, as
        // is the destruction of the peer's document.
        edit.Perform(EM_FORMATRANGE, 0, 0);
    });
    state.counters["pages"] = double(pages);
    state.counters["rtf_bytes"] = double(rtf.size());
    DeleteDC(dc);
}

void Peer(benchmark::State& state)
{
    // The formats made with Qt's own calls before the clock.
    struct TQtLine {
        QTextBlockFormat Block;
        std::vector<std::pair<QString, QTextCharFormat>> Runs;
    };
    std::vector<TQtLine> input;
    for (const TLine& line : Input()) {
        TQtLine qt;
        // Without AlignAbsolute, Qt mirrors left and right in right-to-left paragraphs.
        qt.Block.setAlignment(line.Alignment == 1   ? Qt::AlignHCenter
                              : line.Alignment == 2 ? Qt::AlignRight | Qt::AlignAbsolute
                                                    : Qt::AlignLeft | Qt::AlignAbsolute);
        for (const TRun& run : line.Runs) {
            QTextCharFormat format;
            format.setFontFamilies({QString::fromLatin1(run.Face)});
            format.setFontPointSize(run.Points);
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.Italic);
            format.setFontUnderline(run.Underline);
            if (run.Color)
                format.setForeground(QColor(run.Color));
            qt.Runs.emplace_back(QString::fromStdString(run.Text), format);
        }
        input.push_back(std::move(qt));
    }
    QImage image(PageWidth, PageHeight, QImage::Format_RGB32);
    Integer pages = 0;
    PeerTiming::Timed(state, "load+layout+render", true, [&] {
        QTextDocument document;
        // The default margin would narrow the text and break lines at a smaller width than 800
        // pixels.
        document.setDocumentMargin(0);
        QTextCursor cursor(&document);
        bool first = true;
        for (const TQtLine& line : input) {
            // A new document already holds one empty block, so the first line formats that one;
            // inserting another would leave a blank paragraph on top.
            if (first)
                cursor.setBlockFormat(line.Block);
            else
                cursor.insertBlock(line.Block);
            first = false;
            for (const auto& [text, format] : line.Runs)
                cursor.insertText(text, format);
        }
        document.setTextWidth(PageWidth);
        // Asking for the size forces the layout of the whole document.
        const qreal height = document.size().height();
        pages = 0;
        // Pages are fixed slices of the height: 2500 pixels would give tops 0, 1000 and 2000,
        // three pages. Ours breaks at text positions instead, so the two page counts can differ.
        for (qreal top = 0; top < height; top += PageHeight, ++pages) {
            image.fill(Qt::white);
            QPainter painter(&image);
            // Moves the slice to the image's origin, while the rectangle passed to drawContents
            // stays in document coordinates.
            painter.translate(0, -top);
            document.drawContents(&painter, QRectF(0, top, PageWidth, PageHeight));
        }
    });
    state.counters["pages"] = double(pages);
}

// Peer must be registered before Ours, because benchmarks run in this order and "vs_peer" is
// reported only if the peer's time is already recorded.
BENCHMARK(Peer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
