// The record grid previewed against a QPrintPreviewWidget whose
// paintRequested draws the same cells with a QPainter, side by side in one
// run, same page (A4, 600 dpi) and window (1280 x 800, whole page):
//
//   first_page  from the start until page 1 is painted in the window
//               (ours: Preview, until the first completed page is shown and
//               painted; the peer renders every page before it shows one)
//   recording   from the start until the last page is recorded
//   page_turn   page 1 to 2 and back, each repainted, at whole page
//   memory      resident memory the preview added, each side in a fresh
//               child process ("--memory-side=ours|peer": prints kB)
//
// Run a Release build:
//   cmake --build build --target bench_grid_preview -j3
//   build/bench/bench_grid_preview --benchmark_repetitions=5

#include "grid/PrvFrmEh.h"
#include "platform/controls/Application.h"

#include "bench/GridPrintShape.h"
#include "bench/PeerTiming.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace PeerTiming;
using namespace GridPrintShape;

constexpr int WindowWidth = 1280, WindowHeight = 800;

double Since(TClock::time_point Start)
{
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// ---- The peer --------------------------------------------------------------------------------

struct TPeerPreview {
    TPeerPreview() : Printer(QPrinter::HighResolution)
    {
        Printer.setResolution(600);
        Printer.setPageSize(QPageSize(QPageSize::A4));
        Printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        Widget = std::make_unique<QPrintPreviewWidget>(&Printer);
        QObject::connect(Widget.get(), &QPrintPreviewWidget::paintRequested,
                         [](QPrinter* printer) { PeerDrawPages(*printer); });
        Widget->resize(WindowWidth, WindowHeight);
        Widget->fitInView();
    }
    // Shown and painted: every page is rendered before the first shows.
    void Run()
    {
        Widget->show();
        Widget->updatePreview();
        Widget->repaint();
        QApplication::processEvents();
    }
    void Turn(int Page)
    {
        Widget->setCurrentPage(Page);
        QApplication::processEvents();
        Widget->repaint();
    }
    QPrinter Printer;
    std::unique_ptr<QPrintPreviewWidget> Widget;
};

// ---- Ours ------------------------------------------------------------------------------------

TGridFixture& Fixture()
{
    static TGridFixture fixture; // made once, outside the clock
    return fixture;
}

TPreviewFormEh* PreparedWindow()
{
    TPrinterPreview* recorder = PrinterPreview();
    TDeviceMode mode;
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperSize = DMPAPER_A4;
    recorder->GetPropPrinter()->SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &mode);
    PreviewFormEh->SetWindowState(wsNormal);
    PreviewFormEh->SetBounds(0, 0, WindowWidth, WindowHeight);
    return PreviewFormEh;
}

// Runs Preview; FirstPage gets the seconds until page 1 was painted.
double RunOurs(TPreviewFormEh* Window, double& FirstPage)
{
    TPreviewBox* box = Window->PreviewEh1;
    const TNotifyEvent shown = box->OnPrinterPreviewChanged;
    bool painted = false;
    const auto start = TClock::now();
    box->OnPrinterPreviewChanged = [&](TObject* Sender) {
        shown(Sender);
        if (!painted && box->GetPrinter()->GetPageCount() >= 2) {
            box->GetPagePanel()->Repaint();
            FirstPage = Since(start);
            painted = true;
        }
    };
    Fixture().PrintGrid->Preview();
    Application->ProcessMessages();
    const double whole = Since(start);
    box->OnPrinterPreviewChanged = shown;
    return whole;
}

void BM_Preview_Peer(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        TPeerPreview peer;
        const auto start = TClock::now();
        peer.Run();
        total += Since(start);
    }
    Report(state, "first_page", true, total);
    Report(state, "recording", true, total);
}

void BM_Preview(benchmark::State& state)
{
    TPreviewFormEh* window = PreparedWindow();
    Fixture();
    double first = 0, whole = 0;
    for (auto _ : state) {
        double firstPage = 0;
        whole += RunOurs(window, firstPage);
        first += firstPage;
    }
    Report(state, "recording", false, whole);
    const double recordingRatio = state.counters["vs_peer"];
    Report(state, "first_page", false, first);
    state.counters["first_page_vs_peer"] = state.counters["vs_peer"];
    state.counters["recording_vs_peer"] = recordingRatio;
    state.counters["first_page_ms"] = first * 1000 / double(state.iterations());
    state.counters["recording_ms"] = whole * 1000 / double(state.iterations());
}

void BM_PageTurn_Peer(benchmark::State& state)
{
    TPeerPreview peer;
    peer.Run();
    int page = 1;
    Timed(state, "page_turn", true, [&] { peer.Turn(page = 3 - page); });
}

void BM_PageTurn(benchmark::State& state)
{
    TPreviewFormEh* window = PreparedWindow();
    double first = 0;
    RunOurs(window, first);
    TPreviewBox* box = window->PreviewEh1;
    box->SetViewMode(vmFullPage);
    int page = 1;
    Timed(state, "page_turn", false, [&] {
        box->SetPageIndex(page = 3 - page);
        box->GetPagePanel()->Repaint();
    });
}

// Each side in a fresh process of this program.
long ChildKilobytes(const char* Program, const char* Side)
{
    const std::string command = std::string("'") + Program + "' --memory-side=" + Side;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return 0;
    long kb = 0;
    if (std::fscanf(child, "%ld", &kb) != 1)
        kb = 0;
    pclose(child);
    return kb;
}

const char* ProgramPath = nullptr;

void BM_Memory(benchmark::State& state)
{
    long ours = 0, peer = 0;
    for (auto _ : state) {
        peer = ChildKilobytes(ProgramPath, "peer");
        ours = ChildKilobytes(ProgramPath, "ours");
    }
    state.counters["ours_added_kB"] = double(ours);
    state.counters["peer_added_kB"] = double(peer);
    state.counters["vs_peer"] = peer > 0 ? double(ours) / double(peer) : 0;
}

// The memory a preview adds, in this fresh process: the data are made
// first on both sides (ours: the grid's table; the peer computes its texts).
int MemorySide(const char* Side)
{
    long before = 0, after = 0;
    if (std::strcmp(Side, "peer") == 0) {
        before = ResidentKilobytes();
        TPeerPreview peer;
        peer.Run();
        after = ResidentKilobytes();
    } else {
        Fixture();
        TPreviewFormEh* window = PreparedWindow();
        before = ResidentKilobytes();
        double first = 0;
        RunOurs(window, first);
        after = ResidentKilobytes();
    }
    std::printf("%ld\n", after - before);
    return 0;
}

BENCHMARK(BM_Preview_Peer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PageTurn_Peer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    ProgramPath = argv[0];
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory-side=", 14) == 0) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            return MemorySide(argv[i] + 14);
        }
    }
    return RunWithGui(argc, argv);
}
