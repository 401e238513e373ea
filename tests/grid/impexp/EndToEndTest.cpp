// A grid over a SQLite file of the station's shape, exported in all five
// formats and read back by other readers (read_exports.py: Python's csv and
// html.parser, LibreOffice for the RTF and the spreadsheet).
//
// STATION_EXPORT_DIR=<folder> keeps the files and a picture of the grid
// there. On a window system with STATION_SCREENSHOT=<png> the grid is also
// shown for real and the screen saved:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb STATION_SCREENSHOT=shot.png
//       ./test_grid_impexp --gtest_filter=ExportEndToEnd.*   (one command line)

#include "ImpExpTestSupport.h"
#include "platform/rtl/Files.h"

#include "../dbgrid/StationFileSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtCore/QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Builds a SQLite table of 1000 rows with known contents, shows it in a grid and saves that grid
// through the five exporters. WriteExpected then puts the grid's own captions and display texts
// into expected.json beside the exports, and a Python script run on the folder judges them by its
// exit code. The row count also fixes the footer literals in WriteExpected, so the two must change
// together.
constexpr int StationRows = 1000;

// Each value follows from sn and c alone, so every run fills the same table; one INSERT with 66
// parameters is prepared once and stepped for each row.
std::string MakeStationFile()
{
    std::string file;
    sqlite3* db = CreateStationFile("impexp-station", file);
    std::string insert = "INSERT INTO DataTab (SN, [Time]";
    std::string values = "?, ?";
    for (int c = 1; c <= 64; ++c) {
        insert += ", C" + std::to_string(c);
        values += ", ?";
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (insert + ") VALUES (" + values + ")").c_str(), -1, &stmt, nullptr);
    for (int sn = 1; sn <= StationRows; ++sn) {
        sqlite3_bind_int(stmt, 1, sn);
        char time[32];
        // The row number counts seconds after 12:00:00, so row 1000 gets 12:16:40.
        std::snprintf(time, sizeof time, "2026-12-13  12:%02d:%02d", sn / 60 % 60, sn % 60);
        sqlite3_bind_text(stmt, 2, time, -1, SQLITE_TRANSIENT);
        for (int c = 1; c <= 64; ++c) {
            char text[24];
            // Column 64 holds the verdict in every tenth row; columns 9, 18 and so on to 63 are
            // empty text, not NULL, in every third. Elsewhere a number: sn 1, c 9 gives 4.016.
            if (c == 64 && sn % 10 == 0)
                std::snprintf(text, sizeof text, "%s", "合格"); // a verdict in Chinese
            else if (c % 9 == 0 && sn % 3 == 0)
                text[0] = '\0';
            else
                std::snprintf(text, sizeof text, "%d.%03d", c % 5, (sn * 7 + c) % 1000);
            // Parameters 1 and 2 are SN and Time, so C1 is parameter 3. SQLITE_TRANSIENT makes
            // SQLite copy the text, since the buffer is overwritten before the step.
            sqlite3_bind_text(stmt, 2 + c, text, -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        // A stepped statement must be reset before it takes new bindings.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    CommitStationFile(db);
    return file;
}

// What the grid shows: captions, display texts and footer texts.
void WriteExpected(TDBGridEh* Grid, TDataSet* Table, const std::string& File)
{
    TColumnsEhList& columns = Grid->GetVisibleColumns();
    std::ofstream out(File, std::ios::binary);
    out << "{\"titles\": [";
    for (Integer i = 0; i < columns.GetCount(); ++i)
        out << (i ? ", " : "") << JsonString(columns[i]->GetTitle()->GetCaption());
    out << "],\n\"rows\": [";
    // DisplayText follows the current record, so the walk moves the dataset itself and leaves it
    // at its end.
    Table->First();
    for (bool first = true; !Table->GetEof(); Table->Next(), first = false) {
        out << (first ? "" : ",\n") << "[";
        for (Integer i = 0; i < columns.GetCount(); ++i)
            out << (i ? ", " : "") << JsonString(columns[i]->DisplayText());
        out << "]";
    }
    out << "],\n\"footers\": [";
    // The sum of SN is 1000 * 1001 / 2 = 500500, and the count is 1000; written as literals, they
    // check the footers independently of the grid.
    for (Integer i = 0; i < columns.GetCount(); ++i)
        out << (i ? ", " : "") << JsonString(i == 0 ? "500500" : i == 1 ? "1000" : "");
    out << "]}\n";
}

TEST(ExportEndToEnd, StationFileInAllFormatsReadBackByOtherReaders)
{
    TTestHarness harness;
    const std::string file = MakeStationFile();
    const char* keep = std::getenv("STATION_EXPORT_DIR");
    // The process id keeps the folders of parallel runs apart.
    const std::filesystem::path folder =
        keep ? std::filesystem::path(keep)
             : std::filesystem::temp_directory_path() / ("impexp-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    // The form has no owner, so the test deletes it itself at the end.
    auto* form = new TForm(nullptr);
    form->SetBounds(20, 20, 900, 420);
    auto* grid = new TDBGridEh(form);
    static_cast<TComponent*>(grid)->SetName("StationGrid");
    grid->SetParent(form);
    grid->SetBounds(0, 0, 880, 400);
    const TStationTable station = StationTableOn(form, file);
    station.Table->Open();
    grid->SetDataSource(station.Source);
    grid->GetColumns()->AddAllColumns(true);
    grid->SetUseMultiTitle(true);
    // SN and Time are columns 0 and 1, so C1 sits at index 2.
    for (Integer c = 1; c <= 64; ++c)
        grid->GetColumns()->GetColumn(c + 1)->GetTitle()->SetCaption("通道|C" + IntToStr(c));
    grid->SetFooterRowCount(1);
    grid->GetColumns()->GetColumn(0)->GetFooter()->SetValueType(fvtSum);
    grid->GetColumns()->GetColumn(1)->GetFooter()->SetValueType(fvtCount);
    grid->GetSumList()->SetActive(true); // the grid shows its own footers too
    form->Show();
    harness.ProcessMessages();

    const std::pair<TDBGridEhExportClass, const char*> formats[] = {
        {ExportClassEh<TDBGridEhExportAsText>, "export.txt"},
        {ExportClassEh<TDBGridEhExportAsCSV>, "export.csv"},
        {ExportClassEh<TDBGridEhExportAsHTML>, "export.html"},
        {ExportClassEh<TDBGridEhExportAsRTF>, "export.rtf"},
        {ExportClassEh<TDBGridEhExportAsXLS>, "export.xls"},
    };
    for (const auto& [format, name] : formats)
        SaveDBGridEhToExportFile(format, grid, (folder / name).string(), true);
    WriteExpected(grid, station.Table, (folder / "expected.json").string());
    // WriteExpected left the dataset at its end; going back shows the first rows in the picture.
    station.Table->First();
    harness.ProcessMessages();
    if (keep)
        harness.SaveCapture(grid, (folder / "grid.png").string());

    const std::string command = "python3 " + std::string(STATION_TEST_DATA) +
                                "/read_exports.py " + folder.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    if (const char* shot = std::getenv("STATION_SCREENSHOT");
        shot && QGuiApplication::platformName() != "offscreen") {
        // The 25 rounds last at least half a second, giving the window system time to show and
        // paint the form.
        for (int i = 0; i < 25; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shot)));
    }
    delete form;
    harness.ProcessMessages();
    std::filesystem::remove(file);
    // Only the test's own temporary folder is removed; one named by STATION_EXPORT_DIR stays with
    // its files.
    if (!keep)
        std::filesystem::remove_all(folder);
}

} // namespace
