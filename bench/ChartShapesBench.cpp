// Framed shapes and HTML text against peers, side by side in one run; each
// subject reports "vs_peer", its time over the peer's measured just before it.
//
//   Shapes    1,000 boxes with a shadow, a gradient and transparency 50 drawn
//             by DrawRectRotated on a 1280 x 800 panel   vs  the blend, the
//             shadow (twice, as under a see-through box), the gradient and
//             the frame called on the same canvas (our canvas on both sides:
//             the shape's own cost, not a peer)
//   Html      HtmlTextOut of 1,000 legend-sized texts, each with a bold word
//             and a size change, on the panel's 24-bit bitmap   vs  a
//             QTextDocument given the same HTML and drawn by a QPainter on a
//             24-bit QImage of the same size, as Qt documents rich text
//   Pieces    the same HtmlTextOut   vs  a QPainter drawing the five pieces
//             of each text with three prepared fonts and their metrics: the
//             peer does less (the texts are split before the clock, nothing
//             is parsed)
//   Extent    HtmlTextExtent of the same texts, reported alone
//
// The clock of the HTML pairs covers the 1,000 texts only, on both sides;
// the panel's own drawing around them is not timed.
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_chart_shapes
//   build-bench/bench/bench_chart_shapes --benchmark_repetitions=5

#include "chart/TeCanvas.h"
#include "chart/TeeProcs.h"
#include "chart/Teehtml.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Conversions.h"

#include "bench/PeerTiming.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer PanelWidth = 1280;
constexpr Integer PanelHeight = 800;
constexpr Integer Count = 1000;

// A panel whose drawing is the benchmark's work.
class TWorkPanel : public TCustomTeePanelExtended {
public:
    explicit TWorkPanel(TComponent* AOwner) : TCustomTeePanelExtended(AOwner)
    {
        SetBevelOuter(bvNone);
        SetBounds(0, 0, PanelWidth, PanelHeight);
        FTarget.SetPixelFormat(pf24bit);
        FTarget.SetSize(PanelWidth, PanelHeight);
    }
    std::function<void()> Work;
    void DrawOnce() { Draw(FTarget.GetCanvas(), TRect{0, 0, PanelWidth, PanelHeight}); }
    // Binds the canvas to the bitmap for measuring outside a drawing.
    void MeasureOn() { GetCanvas3D()->SetCanvas(FTarget.GetCanvas()); }

protected:
    void InternalDraw(const TRect&) override { Work(); }

private:
    TBitmap FTarget;
};

TRect BoxOf(Integer Index)
{
    const Integer x = (Index * 37) % (PanelWidth - 120);
    const Integer y = (Index * 53) % (PanelHeight - 50);
    return TRect{x, y, x + 100, y + 40};
}

void PrepareShape(TTeeShape& Shape)
{
    Shape.SetColor(clSkyBlue);
    Shape.SetTransparency(50);
    Shape.GetGradient()->SetVisible(true);
    Shape.GetGradient()->SetStartColor(clWhite);
    Shape.GetGradient()->SetEndColor(clNavy);
}

void BM_Shapes_Peer(benchmark::State& state)
{
    TWorkPanel panel(nullptr);
    TTeeShape shape(&panel); // the attribute objects, not its drawing
    PrepareShape(shape);
    TCanvas3D* canvas = panel.GetCanvas3D();
    TTeeShadow* shadow = shape.GetShadow();
    TTeeGradient* gradient = shape.GetGradient();
    panel.Work = [&] {
        for (Integer i = 0; i < Count; ++i) {
            const TRect r = BoxOf(i);
            TTeeBlend* blend = canvas->BeginBlending(r, 50);
            canvas->FrontPlaneBegin();
            shadow->Draw(canvas, r, 0, 0);
            canvas->FrontPlaneEnd();
            TRect moved = r;
            OffsetRect(&moved, 4, 4);
            canvas->GetPen()->SetStyle(psClear);
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(shadow->GetColor());
            canvas->Rectangle(moved);
            gradient->Draw(canvas, r, 0);
            canvas->GetBrush()->SetStyle(bsClear);
            canvas->AssignVisiblePen(shape.GetFrame());
            canvas->Rectangle(r);
            canvas->EndBlending(blend);
        }
    };
    Timed(state, "Shapes", true, [&] { panel.DrawOnce(); });
}

void BM_Shapes_DrawRectRotated(benchmark::State& state)
{
    TWorkPanel panel(nullptr);
    TTeeShape shape(&panel);
    PrepareShape(shape);
    panel.Work = [&] {
        for (Integer i = 0; i < Count; ++i)
            shape.DrawRectRotated(BoxOf(i), 0, 0);
    };
    Timed(state, "Shapes", false, [&] { panel.DrawOnce(); });
}

// "Probe 12: <B>OK</B> <FONT size=+3>1.234</FONT> mm" and its pieces.
std::vector<String> HtmlTexts()
{
    std::vector<String> texts;
    for (Integer i = 0; i < Count; ++i)
        texts.push_back("Probe " + IntToStr(i % 60 + 1) + ": <B>OK</B> <FONT size=+3>" +
                        IntToStr(i) + ".25</FONT> mm");
    return texts;
}

void PrepareFont(TCanvas3D* Canvas)
{
    Canvas->GetFont()->SetName("Arial");
    Canvas->GetFont()->SetSize(8);
    Canvas->GetFont()->SetStyle(TFontStyles());
    Canvas->SetBackMode(cbmTransparent);
    Canvas->SetTextAlign(0);
}

QFont PeerFont(int PointSize, bool Bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(PointSize);
    font.setBold(Bold);
    return font;
}

void BM_Html_Peer(benchmark::State& state)
{
    QImage image(PanelWidth, PanelHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    std::vector<QString> texts;
    for (const String& text : HtmlTexts())
        texts.push_back(QString::fromStdString(text));
    QTextDocument document;
    document.setDefaultFont(PeerFont(8, false));
    document.setDocumentMargin(0);
    QPainter painter(&image);
    Timed(state, "Html", true, [&] {
        for (Integer i = 0; i < Count; ++i) {
            document.setHtml(texts[std::size_t(i)]);
            painter.save();
            painter.translate((i * 7) % 600, (i * 13) % (PanelHeight - 20));
            document.drawContents(&painter);
            painter.restore();
        }
    });
}

// HtmlTextOut of the texts, timed from the first to the last.
void HtmlTextOutBench(benchmark::State& state, const char* Pair)
{
    TWorkPanel panel(nullptr);
    TCanvas3D* canvas = panel.GetCanvas3D();
    const std::vector<String> texts = HtmlTexts();
    double seconds = 0;
    panel.Work = [&] {
        PrepareFont(canvas);
        const auto start = TClock::now();
        for (Integer i = 0; i < Count; ++i)
            HtmlTextOut(canvas, (i * 7) % 600, (i * 13) % (PanelHeight - 20), texts[i]);
        seconds += std::chrono::duration<double>(TClock::now() - start).count();
    };
    for (auto _ : state)
        panel.DrawOnce();
    Report(state, Pair, false, seconds);
}

void BM_Html_HtmlTextOut(benchmark::State& state)
{
    HtmlTextOutBench(state, "Html");
}

void BM_Pieces_Peer(benchmark::State& state)
{
    QImage image(PanelWidth, PanelHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    const QFont normal = PeerFont(8, false);
    const QFont bold = PeerFont(8, true);
    const QFont big = PeerFont(11, false);
    const QFontMetrics normalMetrics(normal, &image);
    const QFontMetrics boldMetrics(bold, &image);
    const QFontMetrics bigMetrics(big, &image);
    struct TPieces {
        QString Head, Number;
    };
    std::vector<TPieces> pieces;
    for (Integer i = 0; i < Count; ++i)
        pieces.push_back({QStringLiteral("Probe %1: ").arg(i % 60 + 1), QStringLiteral("%1.25").arg(i)});
    const QString ok = QStringLiteral("OK");
    const QString blank = QStringLiteral(" ");
    const QString unit = QStringLiteral(" mm");
    QPainter painter(&image);
    Timed(state, "Pieces", true, [&] {
        for (Integer i = 0; i < Count; ++i) {
            const int top = (i * 13) % (PanelHeight - 20);
            int x = (i * 7) % 600;
            const int baseline = top + bigMetrics.ascent();
            const auto piece = [&](const QFont& Font, const QFontMetrics& Metrics,
                                   const QString& Text) {
                painter.setFont(Font);
                painter.drawText(x, baseline, Text);
                x += Metrics.horizontalAdvance(Text);
            };
            const TPieces& p = pieces[std::size_t(i)];
            piece(normal, normalMetrics, p.Head);
            piece(bold, boldMetrics, ok);
            piece(normal, normalMetrics, blank);
            piece(big, bigMetrics, p.Number);
            piece(normal, normalMetrics, unit);
        }
    });
}

void BM_Pieces_HtmlTextOut(benchmark::State& state)
{
    HtmlTextOutBench(state, "Pieces");
}

void BM_Html_HtmlTextExtent(benchmark::State& state)
{
    TWorkPanel panel(nullptr);
    TCanvas3D* canvas = panel.GetCanvas3D();
    const std::vector<String> texts = HtmlTexts();
    Integer widest = 0;
    panel.MeasureOn();
    Timed(state, "Extent", false, [&] {
        PrepareFont(canvas);
        for (Integer i = 0; i < Count; ++i)
            widest = std::max(widest, HtmlTextExtent(canvas, texts[i]).cx);
    });
    benchmark::DoNotOptimize(widest);
}

} // namespace

BENCHMARK(BM_Shapes_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shapes_DrawRectRotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html_HtmlTextOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pieces_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pieces_HtmlTextOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html_HtmlTextExtent)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
