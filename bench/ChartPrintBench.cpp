// The live bar chart printed to a PDF file against QPdfWriter drawing the
// same picture, side by side in one run; the chart's benchmark reports
// "vs_peer", its time over the peer's measured just before it.
//
//   Print  the station's live bar chart (660 x 800, 2D, value axis
//          -15,000 .. 15,000 with its title, 32 bars coloured by their
//          limits with their mark boxes) printed with Print() on the PDF
//          printer: A4 at 600 dots per inch, proportional margins
//     vs   QPdfWriter at 600 dots per inch, A4, a QPainter mapping the same
//          660 x 800 window onto the same page rectangle, drawing the panel,
//          the framed plot, ticks, labels, grid, rotated title, 32 outlined
//          bars and the mark boxes with their connectors and texts
//   PiePrint  a pie of 1, 2, 3 on a 600 x 400 chart as it comes (3D, its
//          legend, title and marks, the circle's shadow) printed with
//          PrintLandscape() on the PDF printer: A4 landscape at 600 dots per
//          inch, proportional margins
//     vs   QPdfWriter at 600 dots per inch, A4 landscape, a QPainter mapping
//          600 x 400 onto the same page rectangle, drawing the panel, a title,
//          three slices with drawPie, their mark boxes with connectors and
//          texts and a legend of three entries (flat: no 3D sides, no shadow)
//   GradientPiePrint  the same pie with its circle gradient on (radial,
//          white at the centre to each slice's colour)
//     vs   the same peer page, each slice filled with a QRadialGradient of
//          white to its colour
//   Line3DPrint  a line of 100,000 points on the same chart as it comes (3D:
//          a ribbon of a four-sided plane for each point) printed landscape
//     vs   QPdfWriter drawing the panel and, for each point whose pixel
//          differs from the one before, the ribbon's outlined plane
//   Area3DPrint  an area of 10,000 points, 3D, printed landscape
//     vs   QPdfWriter drawing, for each point, the area's outlined front piece
//          and the ribbon's outlined plane on top
//   AreaGradientPrint2D, AreaGradientPrint3D  an area with its gradient
//          (the series' red at the base to yellow at the top), 2D and 3D,
//          on the same chart printed landscape; cases /points/data: 200,
//          2,000 and 10,000 points of the noisy wave (data 0) and 2,000 and
//          10,000 values all over the range (data 1, Noise)
//     vs   QPdfWriter drawing the area's outline as one polygon filled with
//          a QLinearGradient of the same colours over the same page
//          rectangle (3D: and the ribbon's outlined plane for each point),
//          "vs_peer"; the chart's own drawing of the same chart on a
//          600 x 400 bitmap (_Screen), "vs_screen"; the same chart printed
//          without its gradient (_Plain), the page size the gradient's is
//          held to. Each ratio also in processor time ("_cpu", the whole
//          program's), which a shared machine stretches less.
//          The file sizes go out as counters ("pdf_bytes").
// The clock runs from the start of the document until the file is written.
//
// Run a Release build:
//   cmake --build build --target bench_chart_print -j3
//   build/bench/bench_chart_print

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart/TeEngine.h"
#include "platform/controls/Forms.h"
#include "platform/devices/Printers.h"

#include "bench/PeerTiming.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <time.h>
#include <unistd.h>

namespace {

using namespace PeerTiming;

constexpr int Bars = 32;
constexpr int ChartWidth = 660;
constexpr int ChartHeight = 800;
constexpr int AxisMin = -15000, AxisMax = 15000; // 0.1 um
constexpr double Limit = 0.5;                    // mm

// Probe i's reading in 1 um counts, within +-1.5 mm.
int Reading(int Probe)
{
    return ((Probe * 997 + 131) % 2400) - 1200;
}

QString MarkText(int Probe)
{
    return QString::number(Reading(Probe) / 1000.0, 'f', 3) + "mm";
}

// The files are removed after each benchmark unless STATION_BENCH_KEEP_PDF
// is set (to read them back).
void RemovePrint(const std::string& File)
{
    if (!std::getenv("STATION_BENCH_KEEP_PDF"))
        std::filesystem::remove(File);
}

std::string PrintFile(const char* Name)
{
    return (std::filesystem::temp_directory_path() /
            (std::string(Name) + "-" + std::to_string(::getpid()) + ".pdf"))
        .string();
}

// The page rectangle both sides draw the chart into: proportional margins
// on A4 at 600 dots per inch (the chart's own rule, computed here apart).
QRect PageRect()
{
    const double pw = 4961, ph = 7016; // A4, device pixels
    const double q = double(ChartWidth) / ChartHeight;
    const int side = int(std::lround(100 * (pw - 0.7 * ph * q) / pw)) / 2;
    const int left = int(std::lround(pw * side / 100.0));
    const int top = int(std::lround(ph * 15 / 100.0));
    return QRect(QPoint(left, top), QPoint(int(pw) - left - 1, int(ph) - top - 1));
}

void DrawPeerChart(QPainter& p)
{
    p.fillRect(QRect(0, 0, ChartWidth, ChartHeight), QColor(212, 208, 200));
    const QRect plot(92, 33, ChartWidth - 107, ChartHeight - 88);
    const auto yOf = [&](int v) {
        return plot.bottom() - int((v - AxisMin) * double(plot.height()) / (AxisMax - AxisMin));
    };
    const double slot = plot.width() / double(Bars);
    const auto xOf = [&](int i) { return plot.left() + int(slot * (i + 0.5)); };
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics metrics(font);
    QPen grid(QColor(128, 128, 128), 0);
    grid.setStyle(Qt::DotLine);
    const QPen black(Qt::black, 0);
    const QLocale locale(QLocale::English);
    for (int v = AxisMin; v <= AxisMax; v += 1000) {
        const int y = yOf(v);
        p.setPen(grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(black);
        p.drawLine(plot.left() - 4, y, plot.left(), y);
        const QString text = locale.toString(v);
        p.drawText(plot.left() - 6 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2,
                   text);
    }
    for (int i = 0; i < Bars; i += 2) {
        const int x = xOf(i);
        p.setPen(grid);
        p.drawLine(x, plot.top(), x, plot.bottom());
        p.setPen(black);
        p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        const QString text = QString::number(i);
        p.drawText(x - metrics.horizontalAdvance(text) / 2, plot.bottom() + 6 + metrics.ascent(),
                   text);
    }
    p.save();
    p.translate(30, plot.center().y());
    p.rotate(-90);
    p.drawText(-metrics.horizontalAdvance("0.1um") / 2, 0, "0.1um");
    p.restore();
    p.setPen(black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    const int zero = yOf(0);
    for (int i = 0; i < Bars; ++i) {
        const int top = yOf(Reading(i) * 10);
        p.setBrush(std::abs(Reading(i) / 1000.0) <= Limit ? Qt::green : Qt::red);
        p.drawRect(QRect(xOf(i) - int(slot / 4), std::min(top, zero), int(slot / 2),
                         std::abs(top - zero)));
    }
    p.setBrush(QColor(255, 255, 225));
    for (int i = 0; i < Bars; ++i) {
        const int v = Reading(i) * 10;
        const int top = yOf(v);
        const QString text = MarkText(i);
        const QSize size(metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
        const int end = v >= 0 ? top - 8 : top + 8;
        const QRect box(xOf(i) - size.width() / 2, v >= 0 ? end - size.height() : end,
                        size.width(), size.height());
        p.setPen(QPen(Qt::white, 0));
        p.drawLine(xOf(i), top, xOf(i), end);
        p.setPen(black);
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, text);
    }
}

void BM_Print_Peer(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-peer");
    const QRect page = PageRect();
    Timed(state, "Print", true, [&] {
        QPdfWriter writer(QString::fromStdString(file));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.setViewport(page);
        painter.setWindow(0, 0, ChartWidth, ChartHeight);
        DrawPeerChart(painter);
        painter.end();
    });
    RemovePrint(file);
}

// The live bar chart as the main window sets it up and the tick fills it.
struct TLiveBarChart {
    TLiveBarChart()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, ChartWidth + 20, ChartHeight + 40);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, ChartWidth, ChartHeight);
        Chart->GetLegend()->SetVisible(false);
        Chart->GetTitle()->SetVisible(false);
        Chart->SetView3D(false);
        Chart->GetLeftAxis()->SetMinMax(AxisMin, AxisMax);
        Chart->GetLeftAxis()->GetTitle()->SetCaption("0.1um");
        Chart->GetBottomAxis()->SetIncrement(1);
        Chart->GetBottomAxis()->SetLabelStyle(talValue);
        auto* series = new TBarSeries(Form.get());
        series->SetParentChart(Chart);
        series->GetMarks()->SetVisible(true);
        series->SetBarWidthPercent(50);
        for (int i = 0; i < Bars; ++i) {
            const QByteArray text = MarkText(i).toUtf8();
            series->Add(Reading(i) * 10, String(text.constData()),
                        std::abs(Reading(i) / 1000.0) <= Limit ? clLime : clRed);
        }
        series->SetColorEachPoint(true);
    }

    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
};

// The PDF printer on A4 portrait writing File, the global printer while
// the object lives.
class TA4PdfPrinter {
public:
    explicit TA4PdfPrinter(const std::string& File)
    {
        TDeviceMode a4;
        a4.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        a4.dmPaperSize = DMPAPER_A4;
        a4.dmOrientation = DMORIENT_PORTRAIT;
        FPrinter.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &a4);
        FPrinter.SetOutputFileName(File);
        FGlobal = SetPrinter(&FPrinter);
    }
    ~TA4PdfPrinter() { SetPrinter(FGlobal); }
    TA4PdfPrinter(const TA4PdfPrinter&) = delete;
    TA4PdfPrinter& operator=(const TA4PdfPrinter&) = delete;

private:
    TPrinter FPrinter;
    TPrinter* FGlobal = nullptr;
};

void BM_Print_Chart(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-chart");
    TLiveBarChart live;
    const TA4PdfPrinter printer(file);
    Timed(state, "Print", false, [&] { live.Chart->Print(); });
    RemovePrint(file);
}

constexpr int PieWidth = 600;
constexpr int PieHeight = 400;
constexpr double PieValues[] = {1, 2, 3};

// The landscape A4 page's rectangle for the 600 x 400 chart, proportional
// margins (the chart's rule, computed here apart).
QRect PiePageRect()
{
    const double pw = 7016, ph = 4961; // A4 landscape, device pixels
    const double q = double(PieHeight) / PieWidth;
    const int side = int(std::lround(100 * (ph - 0.7 * pw * q) / ph)) / 2;
    const int left = int(std::lround(pw * 15 / 100.0));
    const int top = int(std::lround(ph * side / 100.0));
    return QRect(QPoint(left, top), QPoint(int(pw) - left - 1, int(ph) - top - 1));
}

void DrawPeerPie(QPainter& p, bool Gradient = false)
{
    p.fillRect(QRect(0, 0, PieWidth, PieHeight), QColor(240, 240, 240));
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics metrics(font);
    p.setPen(QPen(Qt::blue, 0));
    p.drawText(QRect(0, 4, PieWidth, 16), Qt::AlignCenter, "Pie");
    const QRect circle(150, 60, 280, 280);
    const QColor colours[] = {Qt::red, QColor(0, 128, 0), Qt::yellow};
    const double total = PieValues[0] + PieValues[1] + PieValues[2];
    double start = 0;
    for (int i = 0; i < 3; ++i) {
        const double span = 360 * PieValues[i] / total;
        p.setPen(QPen(Qt::black, 0));
        if (Gradient) {
            QRadialGradient radial(QRectF(circle).center(), circle.width() / 2.0);
            radial.setColorAt(0, Qt::white);
            radial.setColorAt(1, colours[i]);
            p.setBrush(radial);
        } else {
            p.setBrush(colours[i]);
        }
        p.drawPie(circle, int(std::lround(start * 16)), int(std::lround(span * 16)));
        // The mark: a line out from the rim's middle and a box with the value.
        const double middle = (start + span / 2) * std::numbers::pi / 180;
        const QPointF c = QRectF(circle).center();
        const QPointF rim = c + QPointF(std::cos(middle), -std::sin(middle)) * 140;
        const QPointF end = c + QPointF(std::cos(middle), -std::sin(middle)) * 156;
        p.drawLine(rim, end);
        const QString text = QString::number(PieValues[i]);
        const QSize size(metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
        const QRectF box(end.x() >= c.x() ? end.x() : end.x() - size.width(),
                         end.y() >= c.y() ? end.y() : end.y() - size.height(), size.width(),
                         size.height());
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, text);
        start += span;
    }
    p.setBrush(Qt::white);
    p.drawRect(QRect(520, 170, 60, 60));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawRect(QRect(526, 178 + 16 * i, 10, 10));
        p.drawText(542, 188 + 16 * i, QString::number(PieValues[i]));
    }
}

void BM_PiePrint_Peer(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-pie-peer");
    const QRect page = PiePageRect();
    Timed(state, "PiePrint", true, [&] {
        QPdfWriter writer(QString::fromStdString(file));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        painter.setViewport(page);
        painter.setWindow(0, 0, PieWidth, PieHeight);
        DrawPeerPie(painter);
        painter.end();
    });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

void BM_PiePrint_Chart(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-pie");
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, PieWidth + 20, PieHeight + 40);
    auto* chart = new TChart(form.get());
    chart->SetParent(form.get());
    chart->SetBounds(0, 0, PieWidth, PieHeight);
    auto* pie = new TPieSeries(form.get());
    pie->SetParentChart(chart);
    for (const double value : PieValues)
        pie->Add(value);
    const TA4PdfPrinter printer(file);
    Timed(state, "PiePrint", false, [&] { chart->PrintLandscape(); });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

// ---- Gradient pie, 3D line and 3D area ------------------------------------------------------

QPageLayout LandscapeA4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
}

// Prints a page of the peer's drawing on a landscape A4 page into File.
template <class F> void PeerLandscapePage(const std::string& File, F Draw)
{
    QPdfWriter writer(QString::fromStdString(File));
    writer.setResolution(600);
    writer.setPageLayout(LandscapeA4());
    QPainter painter(&writer);
    painter.setViewport(PiePageRect());
    painter.setWindow(0, 0, PieWidth, PieHeight);
    Draw(painter);
    painter.end();
}

// The 600 x 400 chart on a form, as it comes, printed landscape.
struct TLandscapeChart {
    TLandscapeChart()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, PieWidth + 20, PieHeight + 40);
        Chart = new TChart(Form.get());
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, PieWidth, PieHeight);
    }
    std::unique_ptr<TForm> Form;
    TChart* Chart = nullptr;
};

void BM_GradientPiePrint_Peer(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-gpie-peer");
    Timed(state, "GradientPiePrint", true, [&] {
        PeerLandscapePage(file, [](QPainter& p) { DrawPeerPie(p, true); });
    });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

void BM_GradientPiePrint_Chart(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-gpie");
    TLandscapeChart chart;
    auto* pie = new TPieSeries(chart.Form.get());
    pie->SetParentChart(chart.Chart);
    for (const double value : PieValues)
        pie->Add(value);
    pie->GetGradient()->SetVisible(true);
    const TA4PdfPrinter printer(file);
    Timed(state, "GradientPiePrint", false, [&] { chart.Chart->PrintLandscape(); });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

// A noisy wave: the value of point i of Count.
double Wave(int I, int Count)
{
    return 500 + 300 * std::sin(I * 12.0 * std::numbers::pi / Count) + ((I * 7919) % 97) - 48;
}

// The plot of the 3D chart as the peer places it: the front rectangle and
// the depth's offset.
const QRect PeerPlot(44, 30, 520, 330);
const QPoint PeerDepth(18, -14);

// Each point's pixel on the peer's plot (values 0 ... 1,000).
QPoint PeerPoint(int I, int Count, double Value)
{
    return QPoint(PeerPlot.left() + int(std::lround(double(I) * PeerPlot.width() / (Count - 1))),
                  PeerPlot.bottom() - int(std::lround(Value * PeerPlot.height() / 1000)));
}

void DrawPeerRoom(QPainter& p)
{
    p.fillRect(QRect(0, 0, PieWidth, PieHeight), QColor(240, 240, 240));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(QColor(192, 192, 192));
    p.drawPolygon(QPolygon({PeerPlot.topLeft() + PeerDepth, PeerPlot.topRight() + PeerDepth,
                            PeerPlot.bottomRight() + PeerDepth,
                            PeerPlot.bottomLeft() + PeerDepth}));
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    for (int v = 0; v <= 1000; v += 100) {
        const int y = PeerPlot.bottom() - v * PeerPlot.height() / 1000;
        p.drawLine(PeerPlot.left() - 4, y, PeerPlot.left(), y);
        p.drawText(PeerPlot.left() - 34, y + 4, QString::number(v));
    }
}

// The ribbon's plane between two points, outlined.
void DrawPeerRibbon(QPainter& p, QPoint From, QPoint To)
{
    p.drawPolygon(QPolygon({To, From, From + PeerDepth, To + PeerDepth}));
}

constexpr int LinePoints = 100'000;
constexpr int AreaPoints = 10'000;

void DrawPeerLine3D(QPainter& p)
{
    DrawPeerRoom(p);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::red);
    QPoint previous = PeerPoint(0, LinePoints, Wave(0, LinePoints));
    for (int i = 1; i < LinePoints; ++i) {
        const QPoint point = PeerPoint(i, LinePoints, Wave(i, LinePoints));
        if (point == previous)
            continue;
        DrawPeerRibbon(p, previous, point);
        previous = point;
    }
}

void DrawPeerArea3D(QPainter& p)
{
    DrawPeerRoom(p);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::red);
    QPoint previous = PeerPoint(0, AreaPoints, Wave(0, AreaPoints));
    for (int i = 1; i < AreaPoints; ++i) {
        const QPoint point = PeerPoint(i, AreaPoints, Wave(i, AreaPoints));
        if (point == previous)
            continue;
        DrawPeerRibbon(p, previous, point);
        p.drawPolygon(QPolygon({previous, point, QPoint(point.x(), PeerPlot.bottom()),
                                QPoint(previous.x(), PeerPlot.bottom())}));
        previous = point;
    }
}

template <class TSeries> void FillWave(TLandscapeChart& Chart, int Count)
{
    auto* series = new TSeries(Chart.Form.get());
    series->SetParentChart(Chart.Chart);
    for (int i = 0; i < Count; ++i)
        series->AddXY(i, Wave(i, Count));
}

void BM_Line3DPrint_Peer(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-line3d-peer");
    Timed(state, "Line3DPrint", true, [&] { PeerLandscapePage(file, DrawPeerLine3D); });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

void BM_Line3DPrint_Chart(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-line3d");
    TLandscapeChart chart;
    FillWave<TLineSeries>(chart, LinePoints);
    const TA4PdfPrinter printer(file);
    Timed(state, "Line3DPrint", false, [&] { chart.Chart->PrintLandscape(); });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

void BM_Area3DPrint_Peer(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-area3d-peer");
    Timed(state, "Area3DPrint", true, [&] { PeerLandscapePage(file, DrawPeerArea3D); });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

void BM_Area3DPrint_Chart(benchmark::State& state)
{
    const std::string file = PrintFile("station-bench-area3d");
    TLandscapeChart chart;
    FillWave<TAreaSeries>(chart, AreaPoints);
    const TA4PdfPrinter printer(file);
    Timed(state, "Area3DPrint", false, [&] { chart.Chart->PrintLandscape(); });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

// ---- Area with its gradient ---------------------------------------------------------------

// A value of 0 ... 1,000 that jumps from point to point (a probe read
// without filtering): each 3D ribbon reaches across much of the plot.
double Noise(int I)
{
    std::uint32_t x = std::uint32_t(I) * 2654435761u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return double(x % 1001);
}

// The case's points and data ("/points/noisy").
std::string AreaCase(const benchmark::State& state)
{
    return "/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1));
}

double AreaValue(const benchmark::State& state, int I)
{
    return state.range(1) != 0 ? Noise(I) : Wave(I, int(state.range(0)));
}

// The processor time of the whole program, in seconds: on a shared machine
// the wall clock runs several times it.
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds (wall, processor) per iteration of the gradient area's cases,
// by the case's name, points and data.
std::map<std::string, std::pair<double, double>>& AreaSeconds()
{
    static std::map<std::string, std::pair<double, double>> seconds;
    return seconds;
}

// Against the case named Against run before it: "vs_<Label>" (wall) and
// "vs_<Label>_cpu".
void AreaVersus(benchmark::State& state, std::pair<double, double> Seconds,
                const std::string& Against, const std::string& Label)
{
    const auto other = AreaSeconds().find(Against + AreaCase(state));
    if (other == AreaSeconds().end())
        return;
    state.counters["vs_" + Label] = Seconds.first / other->second.first;
    state.counters["vs_" + Label + "_cpu"] = Seconds.second / other->second.second;
}

// Runs Work once per iteration and reports "cpu_ms"; the seconds (wall,
// processor) per iteration are kept under Name and returned.
template <class F>
std::pair<double, double> AreaTimed(benchmark::State& state, const std::string& Name, F Work)
{
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = PeerTiming::TClock::now();
        const double startCpu = ProcessSeconds();
        Work();
        cpu += ProcessSeconds() - startCpu;
        wall += std::chrono::duration<double>(PeerTiming::TClock::now() - start).count();
    }
    const double n = double(state.iterations());
    const std::pair<double, double> seconds{wall / n, cpu / n};
    AreaSeconds()[Name + AreaCase(state)] = seconds;
    state.counters["cpu_ms"] = seconds.second * 1000;
    return seconds;
}

// The case's area as one polygon filled with a linear gradient from the top
// of the plot (yellow) to its base (red), as Qt's documentation draws a
// gradient; in 3D the ribbon's planes on top, outlined.
void DrawPeerGradientArea(QPainter& p, bool In3D, const benchmark::State& state)
{
    const int points = int(state.range(0));
    DrawPeerRoom(p);
    QPolygon outline;
    outline << QPoint(PeerPlot.left(), PeerPlot.bottom());
    for (int i = 0; i < points; ++i)
        outline << PeerPoint(i, points, AreaValue(state, i));
    outline << QPoint(PeerPlot.right(), PeerPlot.bottom());
    QLinearGradient gradient(0, PeerPlot.top(), 0, PeerPlot.bottom());
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::red);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(gradient);
    p.drawPolygon(outline);
    if (!In3D)
        return;
    p.setBrush(Qt::red);
    for (int i = 2; i < outline.size() - 1; ++i)
        DrawPeerRibbon(p, outline[i - 1], outline[i]);
}

// The case's area with its gradient (or without) on the landscape chart.
struct TGradientAreaChart : TLandscapeChart {
    TGradientAreaChart(bool In3D, const benchmark::State& state, bool Gradient = true)
    {
        Chart->SetView3D(In3D);
        auto* area = new TAreaSeries(Form.get());
        area->SetParentChart(Chart);
        area->SetSeriesColor(clRed);
        area->GetGradient()->SetVisible(Gradient);
        for (int i = 0; i < int(state.range(0)); ++i)
            area->AddXY(i, AreaValue(state, i));
    }
};

std::string GradientAreaName(bool In3D)
{
    return In3D ? "AreaGradientPrint3D" : "AreaGradientPrint2D";
}

// The file's name: the case's name, points and data.
std::string GradientAreaFile(const std::string& Name, const benchmark::State& state)
{
    std::string name = "station-bench-" + Name + AreaCase(state);
    std::replace(name.begin(), name.end(), '/', '-');
    return PrintFile(name.c_str());
}

void GradientAreaPeer(benchmark::State& state, bool In3D)
{
    const std::string name = GradientAreaName(In3D) + "_Peer";
    const std::string file = GradientAreaFile(name, state);
    AreaTimed(state, name, [&] {
        PeerLandscapePage(file, [&](QPainter& p) { DrawPeerGradientArea(p, In3D, state); });
    });
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

// The same chart drawn on a bitmap of its size, as the screen shows it.
void GradientAreaScreen(benchmark::State& state, bool In3D)
{
    TGradientAreaChart chart(In3D, state);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(PieWidth, PieHeight);
    AreaTimed(state, GradientAreaName(In3D) + "_Screen", [&] {
        chart.Chart->Draw(bitmap.GetCanvas(), TRect{0, 0, PieWidth, PieHeight});
    });
}

// The chart printed with its gradient or without ("Plain": the page the
// gradient's is held to), against its drawing on the bitmap ("vs_screen")
// and the peer's page ("vs_peer").
void GradientAreaChart(benchmark::State& state, bool In3D, bool Gradient)
{
    const std::string name = GradientAreaName(In3D) + (Gradient ? "" : "Plain");
    const std::string file = GradientAreaFile(name, state);
    TGradientAreaChart chart(In3D, state, Gradient);
    const TA4PdfPrinter printer(file);
    const auto seconds = AreaTimed(state, name, [&] { chart.Chart->PrintLandscape(); });
    AreaVersus(state, seconds, GradientAreaName(In3D) + "_Screen", "screen");
    AreaVersus(state, seconds, GradientAreaName(In3D) + "_Peer", "peer");
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
    RemovePrint(file);
}

void BM_AreaGradientPrint2D_Peer(benchmark::State& state)
{
    GradientAreaPeer(state, false);
}

void BM_AreaGradientPrint2D_Screen(benchmark::State& state)
{
    GradientAreaScreen(state, false);
}

void BM_AreaGradientPrint2D_Chart(benchmark::State& state)
{
    GradientAreaChart(state, false, true);
}

void BM_AreaGradientPrint2D_Plain(benchmark::State& state)
{
    GradientAreaChart(state, false, false);
}

void BM_AreaGradientPrint3D_Peer(benchmark::State& state)
{
    GradientAreaPeer(state, true);
}

void BM_AreaGradientPrint3D_Screen(benchmark::State& state)
{
    GradientAreaScreen(state, true);
}

void BM_AreaGradientPrint3D_Chart(benchmark::State& state)
{
    GradientAreaChart(state, true, true);
}

void BM_AreaGradientPrint3D_Plain(benchmark::State& state)
{
    GradientAreaChart(state, true, false);
}

// Points and data (1: Noise) of the gradient area's cases.
void AreaCases(benchmark::internal::Benchmark* b)
{
    b->Args({200, 0})->Args({2'000, 0})->Args({10'000, 0})->Args({2'000, 1})->Args({10'000, 1});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Print_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiePrint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiePrint_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientPiePrint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientPiePrint_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line3DPrint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line3DPrint_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Area3DPrint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Area3DPrint_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaGradientPrint2D_Peer)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint2D_Screen)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint2D_Chart)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint2D_Plain)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint3D_Peer)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint3D_Screen)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint3D_Chart)->Apply(AreaCases);
BENCHMARK(BM_AreaGradientPrint3D_Plain)->Apply(AreaCases);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
