// The grid over a table of a million rows while it settles after the first
// paint: the row count that sizes its scroll bar is taken in steps between
// events, and keys pressed meanwhile are answered at once.

#include "SqliteGridSupport.h"

#include "platform/controls/WinUser.h"
#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/rtl/MachineLoad.h"
#include "tests/platform/rtl/OwnTime.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr Integer MillionRows = 1000000;

// The grid, timing each step of its count and the key on its way, from
// its sending until the grid has acted on it.
class TSettleGrid : public TDBGridEh {
    STATION_CLASS(TSettleGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;
    TStepTimes Steps;                 // of the count, the grid's own time
    std::optional<TOwnTime> KeySent;  // the key on its way
    std::optional<double> Answer;     // ... and when it was acted on
    bool CountedAtKey = false;

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CM_DEFERSCROLLBAR) {
            const TOwnTime step;
            TDBGridEh::WndProc(Message);
            Steps.Add(step.Ms());
            return;
        }
        TDBGridEh::WndProc(Message);
        if (Message.Msg == WM_KEYDOWN && KeySent && !Answer) {
            Answer = KeySent->Ms();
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
// turn). From the first paint on, every key is answered within 50 ms, and
// the count comes out as before.
//
// Times are the window's own (TOwnTime): the wall time less what the
// thread waited for a processor, so a loaded machine does not stretch
// them. The steps take a few ms: the typical one is held to 8 ms, which
// keeps a key's wait well inside 50 ms; the longest, which also holds what
// a loaded machine does to a thread now and then (a page read that waits
// for the disk or for memory), and the answer, which also waits for the X
// server, get the 50 ms whole.
TEST_F(SettleRealDisplayTest, KeysDuringTheCountOfAMillionRowsAreAnsweredWithin50Ms)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Settling->SetFocus();
    // The first key a program gets costs Qt a set-up of its own (15-25 ms
    // here): one press before the table opens keeps that out of the answers.
    display.Key(VK_DOWN);
    Integer answeredDuringCount = 0;
    // A file only read (rollback journal) and one the station writes (WAL).
    for (const char* journal : {"delete", "wal"}) {
        Sqlite->Close();
        Connection->Close();
        Sql("PRAGMA journal_mode=" + std::string(journal));
        for (const Word key : {VK_DOWN, VK_NEXT, VK_END}) {
            SCOPED_TRACE(std::string(journal) + ", key " + std::to_string(key));
            Sqlite->Close();
            Settling->Steps = {};
            Settling->KeySent.reset();
            Settling->Answer.reset();
            Sqlite->Open();
            UpdateWindow(Settling->GetHandle()); // the first paint
            ASSERT_FALSE(Sqlite->IsRecordCountReady()) << "the first paint counted the rows";
            const Integer col = Settling->GetCol();
            Settling->KeySent.emplace();
            display.Key(key);
            ASSERT_TRUE(display.WaitUntil([&] { return Sqlite->IsRecordCountReady(); }));
            ASSERT_TRUE(Settling->Answer.has_value());
            if (key == VK_END)
                EXPECT_EQ(Settling->GetCol(), Settling->GetColCount() - 1) << col;
            else
                EXPECT_EQ(Sqlite->GetRecNo(),
                          key == VK_DOWN ? 2 : 1 + Settling->VisibleDataRowCount());
            EXPECT_LE(*Settling->Answer, 50.0);
            EXPECT_LE(Settling->Steps.Median(), 8.0);
            EXPECT_LE(Settling->Steps.Longest(), 50.0);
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
// for it a few milliseconds.
TEST_F(LoadedSettleRealDisplayTest, KeysDuringTheCountOfAFileOnDiskAreAnsweredWithin50Ms)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Settling->SetFocus();
    display.Key(VK_DOWN); // Qt's set-up for a program's first key
    const TBusyProcesses busy;
    ASSERT_GT(busy.Count(), 0u);
    for (const char* journal : {"delete", "wal"}) {
        Sqlite->Close();
        Connection->Close();
        Sql("PRAGMA journal_mode=" + std::string(journal));
        for (const Word key : {VK_DOWN, VK_NEXT}) {
            SCOPED_TRACE(std::string(journal) + ", key " + std::to_string(key));
            Sqlite->Close();
            Connection->Close();
            DropFromPageCache(File);
            Settling->Steps = {};
            Settling->KeySent.reset();
            Settling->Answer.reset();
            Sqlite->Open();
            UpdateWindow(Settling->GetHandle());
            ASSERT_FALSE(Sqlite->IsRecordCountReady()) << "the first paint counted the rows";
            Settling->KeySent.emplace();
            display.Key(key);
            ASSERT_TRUE(display.WaitUntil([&] { return Sqlite->IsRecordCountReady(); }, 60000));
            ASSERT_TRUE(Settling->Answer.has_value());
            // Moved on (the X server may repeat a key whose release the load
            // holds up).
            EXPECT_GE(Sqlite->GetRecNo(), 2);
            EXPECT_LE(*Settling->Answer, 50.0);
            // The wait for the count, with no read of the file; the longest
            // also holds what the loaded machine does to a thread.
            EXPECT_LE(Settling->Steps.Median(), 8.0);
            EXPECT_LE(Settling->Steps.Longest(), 50.0);
            EXPECT_EQ(Sqlite->GetRecordCount(), WideRows);
        }
    }
}
