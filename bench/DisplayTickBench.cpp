// The main window's display tick against plain Qt widgets doing the same
// visible work, side by side in one run; the station's benchmark reports
// "vs_peer", its time over the peer's measured just before it.
//
//   Tick   ShowTimerTimer with 63 probes on the shown main window, then the
//          repaint of the 60 value boxes and Chart1 (660 x 800)
//     vs   the caption, a label and 60 QLineEdit texts set (32 of them on
//          the shown page) and Chart1's picture drawn with QPainter on a
//          660 x 800 widget (axes, labels, grid, 32 bars, their mark boxes),
//          then the repaint
// Every iteration changes the readings, so every text and bar changes.
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_display_tick
//   build-bench/bench/bench_display_tick --benchmark_repetitions=5

#include "app/MainApp.h"
#include "app/SharedState.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/db/SqliteCreate.h"
#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Files.h"

#include "bench/PeerTiming.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace PeerTiming;

constexpr int TickProbes = 63;
constexpr int TickBoxes = 60;
constexpr int TickBars = 32;
constexpr int TickChartWidth = 660;
constexpr int TickChartHeight = 800;

// Probe i reads a value that moves with the iteration, in device counts of
// 1 um (probe type 0): within the display range of +-1.5 mm.
int TickReading(int Probe, int Iteration)
{
    return ((Probe * 997 + Iteration * 131) % 2400) - 1200;
}

// The limits both sides colour by, in mm.
constexpr double TickLimit = 0.5;

// The peer's bar chart, drawn with QPainter as Chart1 shows it: the panel,
// the framed plot, the value axis every 1,000 (0.1 um) from -15,000 to 15,000
// with its ticks, labels, dashed grid and rotated title, the bar axis with a
// tick, label and grid line at every other bar, 32 outlined bars coloured by
// their limits and a framed mark box with its connector above (below) each.
class TPeerBars : public QWidget {
public:
    TPeerBars()
    {
        resize(TickChartWidth, TickChartHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::array<int, TickBars> Values{}; // counts of 1 um

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int Min = -15000, Max = 15000, Step = 1000;
        QPainter p(this);
        p.fillRect(rect(), QColor(212, 208, 200));
        const QRect plot(92, 33, width() - 107, height() - 88);
        const auto yOf = [&](int v) {
            return plot.bottom() - int((v - Min) * double(plot.height()) / (Max - Min));
        };
        const double slot = plot.width() / double(TickBars);
        const auto xOf = [&](int i) { return plot.left() + int(slot * (i + 0.5)); };
        QPen grid(QColor(128, 128, 128));
        grid.setStyle(Qt::DashLine);
        const QFontMetrics metrics(font());
        const QLocale locale(QLocale::English);
        for (int v = Min; v <= Max; v += Step) {
            const int y = yOf(v);
            p.setPen(grid);
            p.drawLine(plot.left(), y, plot.right(), y);
            p.setPen(Qt::black);
            p.drawLine(plot.left() - 4, y, plot.left(), y);
            const QString text = locale.toString(v);
            p.drawText(plot.left() - 6 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2,
                       text);
        }
        for (int i = 0; i < TickBars; i += 2) {
            const int x = xOf(i);
            p.setPen(grid);
            p.drawLine(x, plot.top(), x, plot.bottom());
            p.setPen(Qt::black);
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
        p.setPen(Qt::black);
        p.drawRect(plot);
        const int zero = yOf(0);
        for (int i = 0; i < TickBars; ++i) {
            const int v = std::clamp(Values[i] * 10, Min, Max);
            const int top = yOf(v);
            const QRect bar(xOf(i) - int(slot / 4), std::min(top, zero), int(slot / 2),
                            std::abs(top - zero));
            p.setPen(Qt::black);
            p.setBrush(std::abs(Values[i] / 1000.0) <= TickLimit ? Qt::green : Qt::red);
            p.drawRect(bar);
        }
        p.setBrush(QColor(255, 255, 225));
        for (int i = 0; i < TickBars; ++i) {
            const int v = std::clamp(Values[i] * 10, Min, Max);
            const int top = yOf(v);
            const QString text = QString::number(Values[i] / 1000.0, 'f', 3) + "mm";
            const QSize size(metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
            const int end = v >= 0 ? top - 8 : top + 8;
            const QRect box(xOf(i) - size.width() / 2, v >= 0 ? end - size.height() : end,
                            size.width(), size.height());
            p.setPen(Qt::white);
            p.drawLine(xOf(i), top, xOf(i), end);
            p.setPen(Qt::black);
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter, text);
        }
    }
};

// The peer's main window: the bar chart, the probe count, and 60 value boxes
// on two pages (channels 1 to 32 shown, 33 to 60 behind), with the status
// caption rebuilt every tick.
struct TPeerWindow {
    TPeerWindow()
    {
        Window.resize(1298, 835);
        Bars = new TPeerBars;
        Bars->setParent(&Window);
        Bars->move(0, 32);
        Count = new QLabel(&Window);
        Count->setGeometry(760, 650, 60, 30);
        Pages = new QTabWidget(&Window);
        Pages->setGeometry(664, 32, 630, 600);
        QWidget* pages[2] = {new QWidget, new QWidget};
        Pages->addTab(pages[0], "1-32");
        Pages->addTab(pages[1], "33-60");
        for (int k = 0; k < TickBoxes; ++k) {
            const int slot = k % 32;
            Boxes[k] = new QLineEdit(pages[k / 32]);
            Boxes[k]->setGeometry(50 + (slot / 16) * 312, 8 + (slot % 16) * 33, 150, 28);
        }
        Window.show();
        QCoreApplication::processEvents();
    }
    // New readings into every box and bar; the repaint follows from the event loop.
    void Tick()
    {
        ++Iteration;
        Window.setWindowTitle(QString::fromUtf8("VeltranoV1.0.12") + QString(18, ' ') +
                              QString::fromUtf8("传感器数量:63  当前系统时间:") +
                              QDateTime::currentDateTime().toString("yyyy-M-d hh:mm:ss"));
        Count->setText(QString::number(TickProbes));
        for (int k = 0; k < TickBoxes; ++k)
            Boxes[k]->setText(QString::number(TickReading(k, Iteration) / 1000.0, 'f', 3));
        for (int i = 0; i < TickBars; ++i)
            Bars->Values[i] = TickReading(i, Iteration);
        Bars->update();
    }
    QWidget Window;
    TPeerBars* Bars = nullptr;
    QLabel* Count = nullptr;
    QTabWidget* Pages = nullptr;
    std::array<QLineEdit*, TickBoxes> Boxes{};
    int Iteration = 0;
};

void BM_Tick_Peer(benchmark::State& state)
{
    TPeerWindow peer;
    Timed(state, "Tick", true, [&] {
        peer.Tick();
        QCoreApplication::processEvents();
    });
}

// A program folder of the benchmark's own with an empty record database.
class TTickFolder {
public:
    TTickFolder()
    {
        FDir = std::filesystem::temp_directory_path() /
               ("station-bench-tick-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir / "bin");
        SetModuleFileName((FDir / "bin" / "station").string());
        SetStationConfigDir((FDir / "config").string());
        CreateDatabaseFile((FDir / "bin" / "Db.mdb").string(), RecordTableSql());
        // The display file of a simulated run: +-1.5 mm on both charts,
        // Chinese, channels 1 to 8 in the table.
        std::ofstream((FDir / "bin" / "xs.txt").string())
            << "-1.5000\n1.5000\n-1.5000\n1.5000\n0\n1\n8\n";
    }
    ~TTickFolder()
    {
        SetModuleFileName("");
        SetStationConfigDir("");
        std::error_code ignored;
        std::filesystem::remove_all(FDir, ignored);
    }
    TTickFolder(const TTickFolder&) = delete;
    TTickFolder& operator=(const TTickFolder&) = delete;

private:
    std::filesystem::path FDir;
};

void BM_Tick_Station(benchmark::State& state)
{
    TTestHarness harness;
    TTickFolder folder;
    SharedState = TSharedState{};
    ReadInterval = 100.0f;
    auto* form = new TFormMain(nullptr);
    FormMain = form;
    form->Show();
    ProbeCount = TickProbes;
    SendMode = 1;
    for (int i = 0; i < TickProbes; ++i) {
        LowerLimit[i] = static_cast<Single>(-TickLimit);
        UpperLimit[i] = static_cast<Single>(TickLimit);
    }
    const auto repaint = [&] {
        for (int k = 1; k <= TickBoxes; ++k)
            UpdateWindow(form->Edit[k]->GetHandle());
        UpdateWindow(form->Chart1->GetHandle());
        harness.ProcessMessages();
    };
    const auto tick = [&](int iteration) {
        for (int i = 0; i < TickProbes; ++i) {
            // The device's sign and magnitude.
            const int counts = TickReading(i, iteration);
            HoldingRegs[2 * i] = counts < 0 ? 0x0100 : 0;
            HoldingRegs[2 * i + 1] = static_cast<Word>(std::abs(counts));
        }
        form->ShowTimerTimer(form->ShowTimer);
        repaint();
    };
    tick(0);
    int iteration = 0;
    Timed(state, "Tick", false, [&] { tick(++iteration); });
    if (form->GetLastBars().size() != TickBars)
        state.SkipWithError("the tick did not hand 32 bars to Chart1");
    delete form;
    FormMain = nullptr;
}

} // namespace

BENCHMARK(BM_Tick_Peer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick_Station)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The peer ticking every 100 ms until it is ended: bench/soak.sh runs it
    // beside the station under the same display.
    if (argc == 2 && std::string(argv[1]) == "--live-peer") {
        QApplication app(argc, argv);
        TPeerWindow peer;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { peer.Tick(); });
        timer.start(100);
        return app.exec();
    }
    return PeerTiming::RunWithGui(argc, argv);
}
