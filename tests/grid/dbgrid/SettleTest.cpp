// The grid over a table of a million rows while it settles after the first
// paint: the row count that sizes its scroll bar is taken in steps between
// events, and keys pressed meanwhile are answered at once.

#include "SqliteGridSupport.h"

#include "platform/controls/WinUser.h"
#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/rtl/MachineLoad.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr Integer MillionRows = 1000000;

// The grid, noting whether the row count was known when the key sent to
// it was acted on.
class TSettleGrid : public TDBGridEh {
    STATION_CLASS(TSettleGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;
    bool KeySent = false;   // the key on its way
    bool Answered = false;  // ... acted on
    bool CountedAtKey = false;

    void SendingKey()
    {
        KeySent = true;
        Answered = false;
    }

protected:
    void WndProc(TMessage& Message) override
    {
        TDBGridEh::WndProc(Message);
        if (Message.Msg == WM_KEYDOWN && KeySent && !Answered) {
            Answered = true;
            CountedAtKey = GetDataSource()->GetDataSet()->IsRecordCountReady();
        }
    }
};

// The grid over DataTab of a file made by `Statements`, as another program
// leaves it (rollback journal), which a file the grid only reads keeps.
class TSettleFixture : public TSqliteGridFixture {
protected:
    void MakeGrid(const char* FileName, const std::string& Statements)
    {
        MakeFolder("dbgrid-settle", FileName);
        Sql(Statements);
        MakeTable(u"DataTab");
        delete Grid;
        Grid = nullptr;
        Settling = new TSettleGrid(Form);
        Settling->SetParent(Form);
        Settling->SetBounds(0, 0, 500, 300);
        Settling->SetDataSource(Source);
    }
    TSettleGrid* Settling = nullptr;
};

class SettleRealDisplayTest : public TSettleFixture {
protected:
    void SetUp() override
    {
        TSettleFixture::SetUp();
        // Made in one statement.
        MakeGrid("million.db",
                 "CREATE TABLE DataTab (SN INTEGER, [Time] TEXT, C1 REAL, C2 REAL, C3 REAL, "
                 "C4 REAL, C5 REAL, C6 REAL);"
                 "BEGIN;"
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                     std::to_string(MillionRows) +
                     ") INSERT INTO DataTab SELECT i, '2024-03-05 10:' || (i / 60 % 60) || ':' || "
                     "(i % 60), i % 1000 / 1000.0, i % 997 / 10.0, i % 13, -i % 1000 / 1000.0, "
                     "i * 0.25, 1.5 FROM k;"
                     "COMMIT");
    }
};

// Rows of a kilobyte and more: a few a page.
class LoadedSettleRealDisplayTest : public TSettleFixture {
protected:
    void SetUp() override
    {
        TSettleFixture::SetUp();
        MakeGrid("wide.db",
                 "CREATE TABLE DataTab (SN INTEGER, [Time] TEXT, C1 REAL, Note TEXT);"
                 "BEGIN;"
                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                     std::to_string(WideRows) +
                     ") INSERT INTO DataTab SELECT i, '2024-03-05 10:00:00', i * 0.25, "
                     "printf('%01000d', i) FROM k;"
                     "COMMIT");
    }
    static constexpr Integer WideRows = 100000;
};

} // namespace

// While the grid counted a million rows after its first paint, real keys
// waited 140-550 ms: each step of the count held the window for a slice
// of 32,768 rowids, or 10 ms while the count ran on a connection of its
// own, and a key waits for the step under way and the next one or two (the
// event loop takes the key in between two steps and hands it on in a later
// turn). From the first paint on, keys are answered while the count goes
// on, each acts once, and the count comes out as before. How long a key
// waits is bench/DBGridSettleBench.cpp's figure, beside plain Qt: a test's
// bound in milliseconds is broken by a busy machine or the sanitizers.
TEST_F(SettleRealDisplayTest, KeysDuringTheCountOfAMillionRowsAreAnsweredWhileItRuns)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Settling->SetFocus();
    Integer answeredDuringCount = 0;
    // A file only read (rollback journal) and one the station writes (WAL).
    for (const char* journal : {"delete", "wal"}) {
        Sqlite->Close();
        Connection->Close();
        Sql("PRAGMA journal_mode=" + std::string(journal));
        for (const Word key : {VK_DOWN, VK_NEXT, VK_END}) {
            SCOPED_TRACE(std::string(journal) + ", key " + std::to_string(key));
            Sqlite->Close();
            Sqlite->Open();
            UpdateWindow(Settling->GetHandle()); // the first paint
            ASSERT_FALSE(Sqlite->IsRecordCountReady()) << "the first paint counted the rows";
            const Integer col = Settling->GetCol();
            Settling->SendingKey();
            display.Key(key);
            ASSERT_TRUE(display.WaitUntil([&] { return Sqlite->IsRecordCountReady(); }, 60000));
            ASSERT_TRUE(Settling->Answered);
            // Once: the server repeats no key, however late the program
            // takes it.
            if (key == VK_END)
                EXPECT_EQ(Settling->GetCol(), Settling->GetColCount() - 1) << col;
            else
                EXPECT_EQ(Sqlite->GetRecNo(),
                          key == VK_DOWN ? 2 : 1 + Settling->VisibleDataRowCount());
            answeredDuringCount += Settling->CountedAtKey ? 0 : 1;
        }
        EXPECT_EQ(Sqlite->GetRecordCount(), MillionRows);
        SCROLLINFO bar{};
        bar.fMask = SIF_ALL;
        GetScrollInfo(Settling->GetHandle(), SB_VERT, &bar);
        EXPECT_EQ(bar.nMax, MillionRows + static_cast<int>(bar.nPage) - 1);
    }
    EXPECT_GT(answeredDuringCount, 0) << "no key came while the rows were counted";
}

// Under load (every processor kept busy beside it) and with the file out of
// the page cache, each step of the count over rows of a kilobyte held the
// window while it read 4,096 of them from the disk, in a file only read
// (rollback journal, counted on the window's thread): over 10 ms of the
// window's own time a step, and keys waited for one or two. The count reads
// on a connection of its own in either journal mode, and a step only waits
// for it a few milliseconds (bench/DBGridSettleBench.cpp). Here: keys come
// through while the loaded machine counts, each acts once, the count holds.
TEST_F(LoadedSettleRealDisplayTest, KeysDuringTheCountOfAFileOnDiskAreAnsweredWhileItRuns)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Settling->SetFocus();
    const TBusyProcesses busy;
    ASSERT_GT(busy.Count(), 0u);
    Integer answeredDuringCount = 0;
    for (const char* journal : {"delete", "wal"}) {
        Sqlite->Close();
        Connection->Close();
        Sql("PRAGMA journal_mode=" + std::string(journal));
        for (const Word key : {VK_DOWN, VK_NEXT}) {
            SCOPED_TRACE(std::string(journal) + ", key " + std::to_string(key));
            Sqlite->Close();
            Connection->Close();
            DropFromPageCache(File);
            Sqlite->Open();
            UpdateWindow(Settling->GetHandle());
            ASSERT_FALSE(Sqlite->IsRecordCountReady()) << "the first paint counted the rows";
            Settling->SendingKey();
            display.Key(key);
            ASSERT_TRUE(display.WaitUntil([&] { return Sqlite->IsRecordCountReady(); }, 60000));
            ASSERT_TRUE(Settling->Answered);
            EXPECT_EQ(Sqlite->GetRecNo(),
                      key == VK_DOWN ? 2 : 1 + Settling->VisibleDataRowCount());
            EXPECT_EQ(Sqlite->GetRecordCount(), WideRows);
            answeredDuringCount += Settling->CountedAtKey ? 0 : 1;
        }
    }
    EXPECT_GT(answeredDuringCount, 0) << "no key came while the rows were counted";
}
