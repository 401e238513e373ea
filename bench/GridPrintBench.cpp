// The record grid printed to a PDF file against QPdfWriter drawing the same
// cells, lines and page breaks, side by side in one run; our benchmark
// reports "vs_peer" (its time over the peer's, measured just before it) and
// "size_vs_peer" (its file's size over the peer's).
//
//   Print  TPrintDBGridEh over a grid of the station's shape (SN, Time,
//          C1 .. C60; widths 41, 137 and 63 screen pixels) on a memory
//          table of 10,000 records, to the PDF printer: A4, 600 dpi,
//          margins of 2 cm, column titles on every page, column groups on
//          pages side by side
//     vs   QPdfWriter at 600 dpi, A4, a QPainter drawing the same layout
//          worked out with plain arithmetic: per page a title row and the
//          rows that fit, each cell's text in its box (numbers to the right),
//          the cell lines collected per page and drawn with drawLines
// The clock runs from the start of the document until the file is written;
// the data are in memory on both sides.
//
// Run a Release build:
//   cmake --build build --target bench_grid_print -j3
//   build/bench/bench_grid_print --benchmark_repetitions=5

#include "grid/PrnDbgeh.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/devices/Printers.h"
#include "platform/rtl/Conversions.h"

#include "bench/GridPrintShape.h"
#include "bench/PeerTiming.h"

#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace PeerTiming;
using namespace GridPrintShape;

std::string PrintFile(const char* Name)
{
    return (std::filesystem::temp_directory_path() /
            ("bench-grid-print-" + std::to_string(getpid()) + "-" + Name + ".pdf"))
        .string();
}

double FileSize(const std::string& File)
{
    std::error_code ignored;
    return double(std::filesystem::file_size(File, ignored));
}

std::map<std::string, double>& PeerSizes()
{
    static std::map<std::string, double> sizes;
    return sizes;
}

void PeerPrint(const std::string& File)
{
    QPdfWriter writer(QString::fromStdString(File));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    PeerDrawPages(writer);
}

void BM_GridPrint_Peer(benchmark::State& state)
{
    const std::string file = PrintFile("peer");
    Timed(state, "grid_print", true, [&] { PeerPrint(file); });
    PeerSizes()["grid_print"] = FileSize(file);
    std::filesystem::remove(file);
}

void BM_GridPrint(benchmark::State& state)
{
    static TGridFixture fixture; // made once, outside the clock
    const std::string file = PrintFile("ours");
    TPrinter printer;
    TDeviceMode mode;
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperSize = DMPAPER_A4;
    printer.SetPrinter(PdfPrinterName, PdfPrinterDriver, PdfPrinterPort, &mode);
    printer.SetOutputFileName(file);
    TPrinter* saved = SetPrinter(&printer);
    Timed(state, "grid_print", false, [&] { fixture.PrintGrid->Print(); });
    SetPrinter(saved);
    if (auto peer = PeerSizes().find("grid_print"); peer != PeerSizes().end())
        state.counters["size_vs_peer"] = FileSize(file) / peer->second;
    std::filesystem::remove(file);
}

BENCHMARK(BM_GridPrint_Peer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridPrint)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunWithGui(argc, argv);
}
