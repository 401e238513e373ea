// The main window's display tick against plain Qt widgets doing the same
// visible work, side by side in one run; the station's benchmark reports
// "vs_peer", its time over the peer's measured just before it.
//
//   Tick   ShowTimerTimer with 63 probes on the shown main window, then the
//          repaint of the 60 value boxes and Chart1 (660 x 800)
//     vs   60 QLineEdit texts set and 32 labelled bars drawn with QPainter
//          on a 660 x 800 widget, then the repaint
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
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace PeerTiming;

constexpr int TickProbes = 63;
constexpr int TickBoxes = 60;
constexpr int TickBars = 32;
constexpr int TickChartWidth = 660;
constexpr int TickChartHeight = 800;

// Probe i reads a value that moves with the iteration, in counts of 0.1 um.
int TickReading(int Probe, int Iteration)
{
    return ((Probe * 997 + Iteration * 131) % 20000) - 10000;
}

// The peer's bar chart: labelled bars over a 0.1 um scale.
class TPeerBars : public QWidget {
public:
    TPeerBars() { resize(TickChartWidth, TickChartHeight); }
    std::array<int, TickBars> Values{};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int top = 20, bottom = height() - 40, mid = (top + bottom) / 2;
        const double step = (width() - 60) / double(TickBars);
        p.setPen(Qt::black);
        p.drawLine(50, top, 50, bottom);
        for (int i = 0; i < TickBars; ++i) {
            const int x = 50 + int(i * step + step / 4);
            const int h = int(Values[i] * (bottom - top) / 2.0 / 15000.0);
            p.fillRect(QRect(x, h >= 0 ? mid - h : mid, int(step / 2), std::abs(h)),
                       std::abs(Values[i]) < 5000 ? Qt::green : Qt::red);
            p.drawText(QPoint(x, std::min(mid, mid - h) - 4),
                       QString::number(Values[i] / 10000.0, 'f', 3) + "mm");
        }
    }
};

// The peer's main window: the bar chart and 60 value boxes.
struct TPeerWindow {
    TPeerWindow()
    {
        Window.resize(1298, 835);
        Bars = new TPeerBars;
        Bars->setParent(&Window);
        for (int k = 0; k < TickBoxes; ++k) {
            Boxes[k] = new QLineEdit(&Window);
            Boxes[k]->setGeometry(670 + (k % 4) * 150, 10 + (k / 4) * 36, 140, 30);
        }
        Window.show();
        QCoreApplication::processEvents();
    }
    // New readings into every box and bar; the repaint follows from the event loop.
    void Tick()
    {
        ++Iteration;
        for (int k = 0; k < TickBoxes; ++k)
            Boxes[k]->setText(QString::number(TickReading(k, Iteration) / 10000.0, 'f', 3));
        for (int i = 0; i < TickBars; ++i)
            Bars->Values[i] = TickReading(i, Iteration);
        Bars->update();
    }
    QWidget Window;
    TPeerBars* Bars = nullptr;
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
