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
//   ZoomedBars  one paint of a 600 x 400 bar chart of ten bars of about
//             1,000 with a smooth shadow of 8, its value axis 0 .. 1,100
//             ("normal") or 999.99 .. 1,000.01 ("deep", the bars reaching
//             millions of pixels below the chart)   vs  a QGraphicsScene of
//             the same bars as QGraphicsRectItems in a group carrying a
//             QGraphicsDropShadowEffect (offset and blur radius 8), rendered
//             by a QPainter into a 24-bit QImage with the axes, grid lines and
//             labels drawn around it, as Qt documents effects
//
// The clock of the HTML pairs covers the 1,000 texts only, on both sides;
// the panel's own drawing around them is not timed. The clock of the bar
// pair covers one paint into the image on both sides; the chart and the
// scene are set up before it.
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_chart_shapes
//   build-bench/bench/bench_chart_shapes --benchmark_repetitions=5

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart/TeCanvas.h"
#include "chart/TeeProcs.h"
#include "chart/Teehtml.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Conversions.h"

#include "bench/PeerTiming.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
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
        const auto start = PeerTiming::TClock::now();
        for (Integer i = 0; i < Count; ++i)
            HtmlTextOut(canvas, (i * 7) % 600, (i * 13) % (PanelHeight - 20), texts[i]);
        seconds += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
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

// ---- Zoomed bars ---------------------------------------------------------------------

constexpr Integer BarsWidth = 600;
constexpr Integer BarsHeight = 400;
constexpr Integer BarCount = 10;
constexpr Integer BarShadow = 8;

double BarValue(Integer Index)
{
    return 1000 + (Index % 3 - 1) * 0.004;
}

// The value axis of the pair: 0: 0 .. 1,100; 1: 999.99 .. 1,000.01.
void BarsAxis(Integer Zoom, double& Low, double& High)
{
    Low = Zoom == 0 ? 0.0 : 999.99;
    High = Zoom == 0 ? 1100.0 : 1000.01;
}

void BM_ZoomedBars_Peer(benchmark::State& state)
{
    double low = 0, high = 0;
    BarsAxis(Integer(state.range(0)), low, high);
    // The plot area as the chart lays it out, roughly: room for the labels.
    const QRectF plot(50, 10, BarsWidth - 60, BarsHeight - 40);
    const auto yOf = [&](double Value) {
        return plot.bottom() - (Value - low) / (high - low) * plot.height();
    };
    QGraphicsScene scene(0, 0, BarsWidth, BarsHeight);
    auto* group = new QGraphicsItemGroup;
    const double slot = plot.width() / BarCount;
    // Bars are cut where the scene ends, a blur's reach beyond it: an item
    // millions of pixels tall is no scene's business.
    const QRectF reach =
        scene.sceneRect().adjusted(-2 * BarShadow, -2 * BarShadow, 2 * BarShadow, 2 * BarShadow);
    for (Integer i = 0; i < BarCount; ++i) {
        const double top = yOf(BarValue(i));
        const double bottom = yOf(0);
        QRectF bar(plot.left() + i * slot + slot / 4, std::min(top, bottom), slot / 2,
                   std::abs(bottom - top));
        auto* item = new QGraphicsRectItem(bar & reach);
        item->setBrush(QColor(Qt::red));
        item->setPen(QPen(Qt::black));
        group->addToGroup(item);
    }
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setOffset(BarShadow, BarShadow);
    effect->setBlurRadius(BarShadow);
    effect->setColor(QColor(128, 128, 128));
    group->setGraphicsEffect(effect);
    scene.addItem(group);
    QImage image(BarsWidth, BarsHeight, QImage::Format_RGB888);
    const QFont font("DejaVu Sans", 8);
    Timed(state, "ZoomedBars" + std::to_string(state.range(0)), true, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(Qt::gray));
        for (Integer k = 0; k <= 5; ++k) {
            const double value = low + (high - low) * k / 5;
            const double y = yOf(value);
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            painter.drawText(QRectF(0, y - 8, plot.left() - 4, 16), Qt::AlignRight,
                             QString::number(value, 'f', 3));
        }
        painter.setPen(QColor(Qt::black));
        painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        painter.drawLine(plot.bottomLeft(), plot.topLeft());
        painter.setClipRect(plot);
        scene.render(&painter, QRectF(0, 0, BarsWidth, BarsHeight),
                     QRectF(0, 0, BarsWidth, BarsHeight));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
}

void BM_ZoomedBars_Chart(benchmark::State& state)
{
    double low = 0, high = 0;
    BarsAxis(Integer(state.range(0)), low, high);
    TForm form(nullptr);
    form.SetBounds(0, 0, BarsWidth + 20, BarsHeight + 40);
    auto* chart = new TChart(&form);
    chart->SetParent(&form);
    chart->SetBounds(0, 0, BarsWidth, BarsHeight);
    chart->GetLegend()->SetVisible(false);
    chart->GetTitle()->SetVisible(false);
    chart->SetView3D(false);
    chart->GetLeftAxis()->SetMinMax(low, high);
    auto* series = new TBarSeries(&form);
    series->SetParentChart(chart);
    series->GetShadow()->SetVisible(true);
    series->GetShadow()->SetSize(BarShadow);
    series->GetShadow()->SetSmooth(true);
    for (Integer i = 0; i < BarCount; ++i)
        series->Add(BarValue(i), "", clRed);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(BarsWidth, BarsHeight);
    Timed(state, "ZoomedBars" + std::to_string(state.range(0)), false, [&] {
        chart->Draw(target.GetCanvas(), TRect{0, 0, BarsWidth, BarsHeight});
    });
}

} // namespace

BENCHMARK(BM_ZoomedBars_Peer)->Arg(0)->Arg(1)->ArgName("deep")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedBars_Chart)->Arg(0)->Arg(1)->ArgName("deep")->Unit(benchmark::kMillisecond);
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
