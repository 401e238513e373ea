// Two grids over SQLite files of the station's shape on one form: a
// rectangle copied from the first reaches the desktop clipboard in every
// rendering and pastes into the second, whose file then holds the same rows.
//
// Under a real X server the desktop's clipboard is read back by another
// program: xclip lists the TARGETS and hands the text to Python's csv module
// and the RTF to LibreOffice (read_clipboard.py):
//   xvfb-run -a env QT_QPA_PLATFORM=xcb STATION_SCREENSHOT=shot.png
//       ./test_grid_impexp --gtest_filter=ClipboardEndToEnd.*   (one command line)
// On the offscreen platform the copy and the paste run alone.
// STATION_EXPORT_DIR=<folder> keeps the clipboard's files and a picture.

#include "ImpExpTestSupport.h"

#include "../dbgrid/StationFileSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

constexpr int SourceRows = 40;
constexpr int CopiedColumns = 6; // SN, Time, C1 .. C4
constexpr int FirstCopied = 3;   // records 3 .. 12
constexpr int LastCopied = 12;

std::string MakeSource()
{
    std::string file;
    sqlite3* db = CreateStationFile("impexp-clip-source", file);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO DataTab (SN, [Time], C1, C2, C3, C4) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    for (int sn = 1; sn <= SourceRows; ++sn) {
        sqlite3_bind_int(stmt, 1, sn);
        const std::string time = "2026-12-13  12:00:" + std::to_string(10 + sn);
        sqlite3_bind_text(stmt, 2, time.c_str(), -1, SQLITE_TRANSIENT);
        for (int c = 1; c <= 4; ++c) {
            std::string text = std::to_string(c) + "." + std::to_string(100 + sn * 7 % 900);
            if (c == 4 && sn % 5 == 0)
                text = "合格"; // a verdict in Chinese
            if (c == 3 && sn % 4 == 0)
                text = "a;\"b\""; // the CSV's separator and quote
            sqlite3_bind_text(stmt, 2 + c, text.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    CommitStationFile(db);
    return file;
}

// The copied columns of every row of a file, by rowid order, as sqlite3
// reads them.
std::vector<std::vector<std::string>> FileRows(const std::string& File, int From, int To)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT SN, [Time], C1, C2, C3, C4 FROM DataTab WHERE rowid BETWEEN ? AND ? "
                       "ORDER BY rowid",
                       -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, From);
    sqlite3_bind_int(stmt, 2, To);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < CopiedColumns; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.push_back(text ? text : "(null)");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

TDBGridEh* GridOver(TForm* Form, const TStationTable& Station, Integer Left)
{
    auto* grid = new TDBGridEh(Form);
    grid->SetParent(Form);
    grid->SetBounds(Left, 0, 470, 330);
    Station.Table->Open();
    grid->SetDataSource(Station.Source);
    grid->GetColumns()->AddAllColumns(true);
    grid->GetColumns()->GetColumn(0)->GetTitle()->SetCaption("序号");
    grid->GetColumns()->GetColumn(1)->GetTitle()->SetCaption("时间");
    grid->GetColumns()->GetColumn(1)->SetWidth(140); // the channels in view too
    for (Integer c = 1; c <= 64; ++c)
        grid->GetColumns()->GetColumn(c + 1)->GetTitle()->SetCaption("通道" + IntToStr(c));
    return grid;
}

TEST(ClipboardEndToEnd, RectangleCopiedThroughTheDesktopAndPastedIntoAnotherFile)
{
    TTestHarness harness;
    const std::string sourceFile = MakeSource();
    std::string targetFile;
    CommitStationFile(CreateStationFile("impexp-clip-target", targetFile));
    const char* keep = std::getenv("STATION_EXPORT_DIR");
    const std::filesystem::path folder =
        keep ? std::filesystem::path(keep)
             : std::filesystem::temp_directory_path() / ("impexp-clip-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    auto* form = new TForm(nullptr);
    form->SetBounds(20, 20, 960, 370);
    form->SetCaption("复制与粘贴");
    const TStationTable source = StationTableOn(form, sourceFile);
    const TStationTable target = StationTableOn(form, targetFile);
    TDBGridEh* from = GridOver(form, source, 0);
    TDBGridEh* to = GridOver(form, target, 480);
    from->SetOptions(from->GetOptions() + TDBGridOptions{dgMultiSelect});
    form->Show();
    harness.ProcessMessages();

    // The rectangle: SN .. C4 of records 3 .. 12.
    source.Table->SetRecNo(FirstCopied);
    const TBookmark top = source.Table->GetBookmark();
    source.Table->SetRecNo(LastCopied);
    const TBookmark bottom = source.Table->GetBookmark();
    from->GetSelection()->GetRect()->Select(0, top, false);
    from->GetSelection()->GetRect()->Select(CopiedColumns - 1, bottom, true);
    DBGridEh_DoCopyAction(from, false);

    // What the grid shows of the rectangle, for the other programs' check.
    {
        std::ofstream out(folder / "expected.json", std::ios::binary);
        out << "{\"titles\": [";
        for (Integer i = 0; i < CopiedColumns; ++i)
            out << (i ? ", " : "")
                << JsonString(from->GetColumns()->GetColumn(i)->GetTitle()->GetCaption());
        out << "],\n\"rows\": [";
        source.Table->SetRecNo(FirstCopied);
        for (int r = FirstCopied; r <= LastCopied; ++r, source.Table->Next()) {
            out << (r > FirstCopied ? ",\n" : "") << "[";
            for (Integer i = 0; i < CopiedColumns; ++i)
                out << (i ? ", " : "")
                    << JsonString(from->GetColumns()->GetColumn(i)->DisplayText());
            out << "]";
        }
        out << "]}\n";
    }

    if (QGuiApplication::platformName() == "xcb") {
        // The other programs read while this one serves the clipboard.
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        reader.start("python3", {QString::fromUtf8(STATION_TEST_DATA "/read_clipboard.py"),
                                 QString::fromStdString(folder.string())});
        ASSERT_TRUE(reader.waitForStarted());
        while (reader.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            reader.waitForFinished(20);
        }
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(reader.exitCode(), 0) << "read_clipboard.py";
    }

    // Into the empty second grid: the typed rendering goes, so values are
    // exact, and every line becomes a record of the second file.
    to->SetFocus();
    DBGridEh_DoPasteAction(to, false);
    if (target.Table->GetState() != dsBrowse)
        target.Table->Post();
    harness.ProcessMessages();
    EXPECT_EQ(FileRows(targetFile, 1, 1000), FileRows(sourceFile, FirstCopied, LastCopied));

    harness.SaveCapture(form, (folder / "clipboard.png").string());
    if (const char* shot = std::getenv("STATION_SCREENSHOT");
        shot && QGuiApplication::platformName() != "offscreen") {
        for (int i = 0; i < 25; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shot)));
    }
    delete form;
    harness.ProcessMessages();
    std::filesystem::remove(sourceFile);
    std::filesystem::remove(targetFile);
    if (!keep)
        std::filesystem::remove_all(folder);
}

} // namespace
