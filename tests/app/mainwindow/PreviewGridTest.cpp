// The station's record grid in the preview window: whole page, a click to
// 150 %, a held Next, pages 2 to 3 printed through the print dialog to the
// PDF printer; Stop during a 10,000-row recording. Pictures: offscreen
// captures where STATION_PICTURES names a folder, and the real window on a
// window system:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb STATION_SCREENSHOT=shot.png
//       ./test_station_main --gtest_filter='MainWindowTest.ThePreview*'
//   (one command line)

#include "MainWindowSupport.h"

#include "grid/PrnDbgeh.h"
#include "grid/PrvFrmEh.h"
#include "tests/chart/Chart/PrintTestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// Writes the rows straight into the table through SQLite, without a window, so the tests call it
// after MakeDatabase and before Make. Row 12 gets SN 12, C1 "0.02" and C2 "-0.1"; the insert names
// no other channel.
void FillRecords(const String& File, Integer Rows)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &db), SQLITE_OK);
    // One transaction round all the inserts, so that 10,000 rows cost one commit and not 10,000.
    String sql = "BEGIN;";
    for (Integer i = 1; i <= Rows; ++i)
        sql += "INSERT INTO DataTab (SN, Time, C1, C2) VALUES (" + IntToStr(i) +
               ", '2026-12-13 10:00', '0.0" + IntToStr(i % 10) + "', '-0.1');";
    ASSERT_EQ(sqlite3_exec(db, (sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Real windows paint when the window system says so: real time, Qt's events.
void Settle()
{
    // The offscreen platform has no window system to wait for. Elsewhere the 25 rounds take at
    // least half a second, handling pending events between the sleeps.
    if (QGuiApplication::platformName() == "offscreen")
        return;
    for (int i = 0; i < 25; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Saves a capture only when STATION_PICTURES is set, so an ordinary run writes no pictures.
void Picture(TTestHarness& Harness, TControl* Control, const char* Name)
{
    if (const char* keep = std::getenv("STATION_PICTURES"))
        Harness.SaveCapture(Control, String(keep) + "/" + Name);
}

} // namespace

TEST_F(MainWindowTest, ThePreviewShowsTheRecordGridAndPrintsAPageRange)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler's tools are missing";
    MakeDatabase();
    FillRecords(File("Db.mdb"), 1000);
    ASSERT_EQ(Make(), "");
    // Ten channels are too many for one page's width, which puts channel 10 on page 2; the text
    // check at the end counts on this.
    Form->Edit70->SetText("1"); // channels 1 to 10
    Form->Edit71->SetText("10");
    Form->Button10Click(Form->Button10);

    TPrintFolder folder;
    const String file = folder.File("pages.pdf");
    TPrintDBGridEh print(nullptr);
    print.SetDBGridEh(Form->DBGridEh1);
    TPrinterPreview* recorder = PrinterPreview();
    // The paper is A4 in tenths of a millimetre, and the file is where the Print button's job
    // lands later.
    SetPdfPaper(*recorder->GetPropPrinter(), file, 2100, 2970);
    print.Preview();
    Settle();
    TPreviewFormEh* window = PreviewFormEh;
    ASSERT_NE(window, nullptr);
    TPreviewBox* box = window->PreviewEh1;
    const Integer pages = box->GetPageCount();
    EXPECT_GT(pages, 10);
    EXPECT_TRUE(window->GetVisible());
    EXPECT_EQ(window->GetWindowState(), wsMaximized);
    EXPECT_EQ(box->GetViewMode(), vmFullPage);
    EXPECT_EQ(window->stbMain->GetSimpleText(), "Page 1 of " + IntToStr(pages));
    EXPECT_EQ(window->GetCaption(), "Preview - Tabular information");
    EXPECT_TRUE(window->tbtPrint->GetEnabled());
    EXPECT_TRUE(window->tbtPrinterSetupDialog->GetEnabled()) << "the grid printer owns the setup";
    EXPECT_EQ(box->GetPrinterSetupOwner(), &print);
    Picture(Harness, window, "preview-whole-page.png");

    Harness.Click(box->GetPagePanel(), Point(60, 80));
    EXPECT_EQ(box->GetViewMode(), vm150);
    // Moves the harness's clock on, so that the press on Next stands apart from the click on the
    // page.
    Harness.Advance(1000);
    Harness.MouseDown(window->tbtNextPage, Point(5, 5));
    // Held for 700 ms, the button takes the preview from page 1 to page 5. The count is exact
    // because the harness's clock sets the pace, not real time.
    Harness.Advance(700);
    Harness.MouseUp(window->tbtNextPage, Point(5, 5));
    EXPECT_EQ(box->GetPageIndex(), 5);
    EXPECT_EQ(window->stbMain->GetSimpleText(), "Page 5 of " + IntToStr(pages));
    Settle();
    Picture(Harness, window, "preview-150-page-5.png");
    if (const char* target = std::getenv("STATION_SCREENSHOT");
        target && QGuiApplication::platformName() != "offscreen") {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QString::fromUtf8(target)));
    }

    // Set before the click on Print, since the dialog runs inside that click. Returning false
    // leaves other dialogs unhandled; returning true accepts pages 2 to 3.
    Harness.SetDialogHandler([](TCommonDialog* Dialog) {
        auto* dialog = dynamic_cast<TPrintDialog*>(Dialog);
        if (!dialog)
            return false;
        EXPECT_EQ(dialog->GetMinPage(), 1);
        dialog->SetPrintRange(prPageNums);
        dialog->SetFromPage(2);
        dialog->SetToPage(3);
        return true;
    });
    // SetPrinter returns the printer it replaces, so swapping in null and putting the result back
    // reads the current one. The same trick after printing shows which printer the preview left in
    // place.
    TPrinter* installed = SetPrinter(nullptr);
    SetPrinter(installed);
    Harness.Click(window->tbtPrint, Point(5, 5));
    EXPECT_EQ(SetPrinter(installed), installed) << "the global printer is back";
    EXPECT_EQ(PdfInfoField(file, "Pages"), "2");
    // The file holds preview pages 2 and 3, so its page 1 is the preview's page 2.
    const String printed = CommandOutput("pdftotext -layout -f 1 -l 1 '" + file + "' -");
    delete window;
    EXPECT_NE(printed.find("10#"), String::npos) << printed; // page 2: the second column group
}

TEST_F(MainWindowTest, ThePreviewStopsDuringALongRecording)
{
    MakeDatabase();
    FillRecords(File("Db.mdb"), 10000);
    ASSERT_EQ(Make(), "");
    Form->Button10Click(Form->Button10);
    TPrintDBGridEh print(nullptr);
    print.SetDBGridEh(Form->DBGridEh1);
    // Called for its effect: the preview window must exist before Preview starts, so that its
    // change handler can be wrapped.
    PrinterPreview();
    TPreviewFormEh* window = PreviewFormEh;
    TPreviewBox* box = window->PreviewEh1;
    // The user presses Stop once the second page shows.
    const TNotifyEvent shown = box->OnPrinterPreviewChanged;
    bool stopEnabled = false;
    // The window's own handler runs first, so its page count and buttons are up to date when the
    // test looks at them. The captured locals outlive the window, which is deleted at the end of
    // the test.
    box->OnPrinterPreviewChanged = [&](TObject* Sender) {
        shown(Sender);
        // The printing and aborted checks keep Stop from being pressed again if another change
        // arrives while the count is still 2.
        if (box->GetPageCount() == 2 && box->GetPrinter()->GetPrinting() &&
            !box->GetPrinter()->GetAborted()) {
            stopEnabled = window->tbStop->GetEnabled();
            window->tbStop->Click();
        }
    };
    EXPECT_THROW(print.Preview(), EAbort) << "the silent abort";
    EXPECT_TRUE(stopEnabled);
    // Stop does not cut the recording at the second page: a third is already counted by the time
    // the abort ends it.
    EXPECT_EQ(box->GetPageCount(), 3);
    EXPECT_EQ(window->stbMain->GetSimpleText(), "Page 1 of 3");
    EXPECT_FALSE(window->tbStop->GetEnabled());
    EXPECT_TRUE(window->tbClose->GetEnabled());
    EXPECT_TRUE(window->GetVisible());
    Settle();
    Picture(Harness, window, "preview-stopped.png");
    delete window;
}
