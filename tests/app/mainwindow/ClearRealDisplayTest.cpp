// "Clear all data" on a large record file, on the real display: the window
// answers while the rows go. A real click on another tab, made while the
// clear is under way, takes effect and is shown before the clear ends; the
// caption's clock goes on; the rows then all go, the grid following once.
// A window opened meanwhile holds no record back once the clear has ended.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/db/ADOTestFiles.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/db/SqliteDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <utility>

namespace {

Int64 StoredRowCount(const String& file)
{
    sqlite3* db = nullptr;
    Int64 count = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM DataTab", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// A long day's recording in small: rows as the station writes them (SN,
// Time, 60 channels of text), made in one statement without a journal.
// 100,000 rows are about 40 MB: a clear there reads some ten thousand pages.
constexpr Integer LargeRows = 100000;

String LargeTableSql()
{
    String channels, values;
    for (Integer k = 1; k <= 60; ++k) {
        channels += ", C" + IntToStr(k);
        values += ", printf('%d.%03d', " + IntToStr(k % 3) + ", i % 1000)";
    }
    return "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           IntToStr(LargeRows) + ") INSERT INTO DataTab (SN, Time" + channels +
           ") SELECT i, '2024-3-5  14:02:11'" + values + " FROM n";
}

class ClearRealDisplayTest : public LinkedWindowsTest {
protected:
    static void ClickTab(TRealDisplay& Display, TPageControl* Pages, TTabSheet* Sheet)
    {
        const TRect tab = Pages->TabRect(Sheet->GetTabIndex());
        Display.Click(Pages, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    }
};

TEST_F(ClearRealDisplayTest, TheWindowAnswersWhileEveryRowIsCleared)
{
    STATION_REQUIRE_REAL_DISPLAY();
    STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW();
    MakeDatabase();
    ADORawExec(File("Db.mdb"), LargeTableSql());
    std::filesystem::copy_file(File("Db.mdb"), File("Large.mdb"));
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        delete Form;
        Form = nullptr;
        FormMain = nullptr;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(File("Db.mdb") + suffix);
        std::filesystem::copy_file(File("Large.mdb"), File("Db.mdb"));
        ADORawExec(File("Db.mdb"), wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
        ASSERT_EQ(Make(), "");
        if (!wal) { // kept so by another program reading at the station's first write
            sqlite3* reader = nullptr;
            sqlite3_open_v2(File("Db.mdb").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM DataTab", nullptr, nullptr, nullptr);
            Form->ADOConnection1->BeginTrans();
            Form->ADOConnection1->RollbackTrans();
            sqlite3_close(reader);
        }
        ASSERT_EQ(Form->ADOConnection1->GetDatabase()->GetJournalMode(), wal ? "wal" : "delete");
        TRealDisplay display(Harness);
        display.ShowForm(Form);
        ClickTab(display, Form->PageControl1, Form->TabSheet2);
        ASSERT_EQ(Form->PageControl1->GetActivePage(), Form->TabSheet2);
        ASSERT_FALSE(Form->ADOTable1->IsEmpty());
        Form->ShowTimer->SetEnabled(true); // the caption's clock, as with a device open

        struct TSeen {
            bool PageShown = false;  // the third tab's page active and on the screen
            bool RowsStill = false;  // the grid's table not cleared yet
            bool ClockMoved = false; // the caption's clock went on
        } seen;
        DuringClear([&] {
            ClickTab(display, Form->PageControl1, Form->TabSheet5);
            seen.PageShown = Form->PageControl1->GetActivePage() == Form->TabSheet5 &&
                             display.ScreenDifferenceNow(Form->TabSheet5) == 0;
            seen.RowsStill = !Form->ADOTable1->IsEmpty();
            const String caption = Form->GetCaption();
            display.Pump(1100);
            seen.ClockMoved = Form->GetCaption() != caption;
        });
        Harness.ClearMessageBoxes();
        display.Click(Form->Button8, Middle(Form->Button8));

        EXPECT_TRUE(RanDuringClear()) << "the tab's click waited for the clear to end";
        EXPECT_TRUE(seen.PageShown);
        EXPECT_TRUE(seen.RowsStill);
        EXPECT_TRUE(seen.ClockMoved);
        EXPECT_TRUE(Harness.GetMessageBoxes().empty());
        EXPECT_EQ(StoredRowCount(File("Db.mdb")), 0);
        EXPECT_TRUE(Form->ADOTable1->IsEmpty());
        EXPECT_EQ(Form->PageControl1->GetActivePage(), Form->TabSheet5);
        ClickTab(display, Form->PageControl1, Form->TabSheet2);
        EXPECT_EQ(display.ScreenDifference(Form->DBGridEh1), 0) << "the emptied grid";
        Form->ShowTimer->SetEnabled(false);
    }
}

// The limit window opened by a real click while the clear waits for another
// program's write, and left open: once that write ends and the clear with
// it, timed acquisition makes its records while the window stays open. The
// clear's hold lasted until the window closed, no record coming meanwhile.
TEST_F(ClearRealDisplayTest, RecordsComeOnceTheClearEndsWhileTheLimitWindowStaysOpen)
{
    STATION_REQUIRE_REAL_DISPLAY();
    STATION_REQUIRE_ROOM_FOR_MAIN_WINDOW();
    MakeDatabase();
    ADORawExec(File("Db.mdb"), "PRAGMA journal_mode=WAL; WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                               "ALL SELECT i + 1 FROM n WHERE i < 300) INSERT INTO DataTab (SN, "
                               "Time, C1) SELECT i, 't', 'v' FROM n");
    ASSERT_EQ(Make(), "");
    FormSet = new TFormSet(nullptr);
    ComSetForm = new TComSetForm(nullptr);
    Form->ADOConnection1->GetDatabase()->SetBusyTimeout(60000);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ClickTab(display, Form->PageControl1, Form->TabSheet2);
    Form->EditTime->SetText("1");
    display.Click(Form->Button6, Middle(Form->Button6));
    ASSERT_TRUE(Form->Timer1->GetEnabled());
    ASSERT_TRUE(display.WaitUntil([&] { return StoredRowCount(File("Db.mdb")) > 300; }));

    // Another program writing: the clear's statement waits for it.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(File("Db.mdb").c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    struct TSeen {
        bool Opened = false;
        Int64 RowsWhileWaiting = -1;
        bool RecordedWhileOpen = false;
        bool StillOpen = false;
    } seen;
    Harness.InModal([&](TCustomForm* window) {
        seen.Opened = window == FormSet;
        display.ShowForm(FormSet);
        display.Pump(500);
        seen.RowsWhileWaiting = StoredRowCount(File("Db.mdb"));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(std::exchange(writer, nullptr));
        // The old rows gone, and a record made after them.
        seen.RecordedWhileOpen = display.WaitUntil(
            [&] {
                return StoredRowCount(File("Db.mdb")) > 0 &&
                       StoredRowCount(File("Db.mdb")) < seen.RowsWhileWaiting;
            },
            30000);
        seen.StillOpen = FormSet->GetVisible();
        display.SaveScreen(ScreenshotPath(".open.png"));
        FormSet->Close();
    });
    DuringClear([&] {
        ClickTab(display, Form->PageControl1, Form->TabSheet1);
        display.Click(Form->Button4, Middle(Form->Button4));
    });
    Harness.ClearMessageBoxes();
    display.Click(Form->Button8, Middle(Form->Button8));
    if (writer)
        sqlite3_close(writer);
    display.Click(Form->Button6, Middle(Form->Button6)); // stopped

    EXPECT_TRUE(RanDuringClear()) << "the limit window opened after the clear";
    EXPECT_TRUE(seen.Opened);
    EXPECT_GT(seen.RowsWhileWaiting, 300) << "the clear went before the window opened";
    EXPECT_TRUE(seen.RecordedWhileOpen) << "no record while the window stayed open";
    EXPECT_TRUE(seen.StillOpen);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    ClickTab(display, Form->PageControl1, Form->TabSheet2);
    EXPECT_TRUE(Form->Button8->GetEnabled() && Form->DBGridEh1->GetEnabled());
    EXPECT_EQ(Form->ADOTable1->GetRecordCount(), StoredRowCount(File("Db.mdb")));
}

} // namespace
