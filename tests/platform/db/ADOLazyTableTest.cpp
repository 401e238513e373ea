// A big table opens without reading its rowids: they are read from the front
// as far as asked, and all of them only for the count, the end or a new row.
// These tests work in the part not read yet, where the snapshot rules and
// the positions are easiest to get wrong.

#include "platform/db/ADODB.h"
#include "platform/db/SqliteTable.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "DataSetTestSupport.h"
#include "tests/platform/rtl/MachineLoad.h"
#include "tests/platform/rtl/OwnTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr Integer LazyRows = 20000;

// Loads the table and reads one column of every row in turn, as a walk over
// a field does; the rows read.
template <class TEach>
Integer WalkColumn(TSqliteTable& table, Integer column, TEach&& each)
{
    table.Load();
    Integer position = 0;
    for (; table.HasRow(position); ++position) {
        table.UseColumn(column);
        each(position, table.RowAsRead(position).Row);
    }
    return position;
}

// The connection's count `op` (SQLITE_DBSTATUS_...), set back to 0 when `reset`.
int DbStatus(TSqliteDatabase& db, int op, bool reset = false)
{
    int now = 0, highest = 0;
    sqlite3_db_status(db.Handle(), op, &now, &highest, reset ? 1 : 0);
    return now;
}

class ADOLazyTableTest : public ::testing::Test {
protected:
    void SetUp() override { FFile = MakeFile("big.db"); }
    // N is the row's rowid at the start.
    String MakeFile(const String& name, Integer rows = LazyRows)
    {
        const String file = FFolder.File(name);
        ADORawExec(file, "CREATE TABLE T (N INTEGER, S TEXT);"
                          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                          "WHERE i < " +
                              std::to_string(rows) +
                              ") INSERT INTO T SELECT i, 'row ' || i FROM k;");
        return file;
    }
    TADOTable* OpenTable()
    {
        auto* connection = new TADOConnection(&FOwner);
        connection->SetLoginPrompt(false);
        connection->SetKeepConnection(true);
        connection->SetConnectionString(Utf8ToUtf16("Data Source=" + FFile));
        auto* table = new TADOTable(&FOwner);
        table->SetConnection(connection);
        table->SetTableName(u"T");
        table->Open();
        return table;
    }
    static Integer N(TDataSet* table) { return table->FieldByName("N")->GetAsInteger(); }

    TADOTempFolder FFolder;
    String FFile;
    TComponent FOwner{nullptr};
};

TEST_F(ADOLazyTableTest, RowIdsAreReadOnlyAsFarAsPositionsAreAsked)
{
    TSqliteDatabase db(FFile, false, 0);
    TSqliteTable table(db, "T");
    table.Load();
    EXPECT_FALSE(table.AllRowIdsRead());
    EXPECT_EQ(table.Row(0).AsInt64(0), 1);
    EXPECT_EQ(table.Row(300).AsInt64(0), 301);
    EXPECT_EQ(table.RowIdAt(5000), 5001);
    EXPECT_EQ(table.IndexOfRowId(9000), 8999);
    EXPECT_EQ(table.IndexOfRowId(LazyRows + 1), -1) << "beyond the snapshot: nothing to read";
    EXPECT_FALSE(table.AllRowIdsRead());
    EXPECT_TRUE(table.HasRow(LazyRows - 1));
    EXPECT_TRUE(table.AllRowIdsRead()) << "the snapshot's last rowid ends the list";
    EXPECT_FALSE(table.HasRow(LazyRows));
    EXPECT_EQ(table.RowCount(), LazyRows);
    EXPECT_EQ(table.LowerBoundOfRowId(LazyRows + 5), LazyRows);
    EXPECT_THROW(table.Row(LazyRows), EListError);

    // The count alone reads them all; an empty table has nothing to read.
    table.Load();
    EXPECT_EQ(table.RowCount(), LazyRows);
    ADORawExec(FFile, "DELETE FROM T");
    table.Load();
    EXPECT_TRUE(table.AllRowIdsRead());
    EXPECT_FALSE(table.HasRow(0));
    EXPECT_EQ(table.LowerBoundOfRowId(1), 0);
}

// The count is taken in steps that leave the caller free between them: on
// a connection of its own (the first step only starts it) or, inside a
// transaction, a slice of rowids per step after a first that finds that out. Either way a table with gaps in
// its rowids lists exactly the rows there are, the runs between the gaps
// held as runs.
TEST_F(ADOLazyTableTest, TheCountIsTakenInSteps)
{
    const Integer rows = 2 * TSqliteTable::CountSliceRows + 10;
    ADORawExec(FFile, "WITH RECURSIVE k(i) AS (SELECT " + std::to_string(LazyRows + 1) +
                          " UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(rows) +
                          ") INSERT INTO T SELECT i, 'row ' || i FROM k;"
                          "DELETE FROM T WHERE N IN (2, 40000, 65545)");
    std::vector<Int64> model;
    for (Int64 i = 1; i <= rows; ++i)
        if (i != 2 && i != 40000 && i != 65545)
            model.push_back(i);
    // A file is counted aside in either journal mode; in a transaction here,
    // a slice a step.
    const struct {
        const char* Name;
        const char* Journal;
        bool InTransaction;
    } cases[] = {{"aside", "wal", false},
                 {"a rollback file", "delete", false},
                 {"in a transaction", "wal", true}};
    for (const auto& c : cases) {
        const bool inTransaction = c.InTransaction;
        SCOPED_TRACE(c.Name);
        ADORawExec(FFile, "PRAGMA journal_mode=" + String(c.Journal));
        TSqliteDatabase db(FFile, false, 0);
        TSqliteTable table(db, "T");
        if (inTransaction)
            db.Exec("BEGIN");
        table.Load();
        table.Row(0);
        EXPECT_FALSE(table.ReadRowIdsStep());
        Integer steps = 1;
        while (!table.ReadRowIdsStep())
            ++steps;
        if (String(c.Journal) != "wal" || inTransaction) {
            EXPECT_GE(steps, 2) << "after the first step, a slice at most a step";
        }
        ADOExpectRowsMatch(table, model, FFile);
        EXPECT_LT(table.MemoryUsed(), std::size_t(rows) * sizeof(Int64) / 2);
        if (inTransaction)
            db.Exec("COMMIT");
        EXPECT_EQ(db.GetJournalMode(), c.Journal) << "counting writes nothing";
    }
}

// Rows at both ends of the 64-bit range, 5,000 from -2^63 up and 5,000 up
// to 2^63-1, N their place: listed from the front as a walk asks, counted in
// steps aside or in a transaction, found by rowid, and the last of them
// deleted from the front of its run. The sanitizer build stopped at the
// arithmetic of the rowids: the span of a block or a range of them (2^64-1
// here) and a run or a chunk ending at 2^63-1.
TEST_F(ADOLazyTableTest, RowsAtBothEndsOfTheRangeAreListedCountedAndDeleted)
{
    constexpr Int64 least = std::numeric_limits<Int64>::min();
    constexpr Int64 most = std::numeric_limits<Int64>::max();
    constexpr Integer run = 5000;
    const String file = FFolder.File("ends.db");
    ADORawExec(file,
               "CREATE TABLE T (N INTEGER, S TEXT);"
               "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 4999)"
               " INSERT INTO T (rowid, N, S) SELECT -9223372036854775808 + i, i, 'low' FROM k"
               " UNION ALL SELECT 9223372036854775807 - i, 9999 - i, 'high' FROM k;");
    const auto rowIdOf = [&](Integer n) { return n < run ? least + n : most - (2 * run - 1 - n); };
    for (const char* how : {"walked", "counted aside", "counted in a transaction"}) {
        SCOPED_TRACE(how);
        TSqliteDatabase db(file, false, 0);
        TSqliteTable table(db, "T");
        const bool inTransaction = String(how) == "counted in a transaction";
        if (inTransaction)
            db.Exec("BEGIN");
        table.Load();
        if (String(how) == "walked") {
            EXPECT_EQ(WalkColumn(table, 0,
                                 [&](Integer position, const TSqliteRow& row) {
                                     ASSERT_EQ(row.AsInt64(0), position);
                                     ASSERT_EQ(row.GetRowId(), rowIdOf(position));
                                 }),
                      2 * run);
        } else {
            table.Row(run / 2);
            while (!table.ReadRowIdsStep()) {
            }
        }
        ASSERT_EQ(table.RowCount(), 2 * run);
        for (Integer position = 0; position < 2 * run; ++position)
            ASSERT_EQ(table.RowIdAt(position), rowIdOf(position)) << position;
        EXPECT_EQ(table.Row(2 * run - 1).AsInt64(0), 2 * run - 1);
        EXPECT_EQ(table.IndexOfRowId(most), 2 * run - 1);
        EXPECT_EQ(table.IndexOfRowId(least), 0);
        EXPECT_EQ(table.LowerBoundOfRowId(0), run);
        if (inTransaction)
            db.Exec("COMMIT");
    }
    // A run of ten up to 2^63-1, deleted from its front: the last one leaves
    // the list as the others did.
    ADORawExec(file, "DELETE FROM T WHERE rowid < 9223372036854775798");
    TSqliteDatabase db(file, false, 0);
    TSqliteTable table(db, "T");
    table.Load();
    ASSERT_EQ(table.RowCount(), 10);
    for (Integer left = 10; left > 0; --left) {
        EXPECT_EQ(table.RowIdAt(0), most - left + 1);
        table.Delete(0);
        EXPECT_EQ(table.RowCount(), left - 1);
    }
    EXPECT_EQ(ADORawColumn(file, "SELECT count(*) FROM T"), "0");
}

// A step of the count held its caller until a slice of 32,768 rowids was
// read, or 10 ms while the count ran aside: a key pressed meanwhile waited
// for two or three such steps. Each step now ends within a few milliseconds
// of the caller's own time, whatever the rows' width, and the rows listed are
// the table's.
TEST_F(ADOLazyTableTest, ACountStepHoldsItsCallerAFewMilliseconds)
{
    const Integer rows = 100000;
    ADORawExec(FFile, "WITH RECURSIVE k(i) AS (SELECT " + std::to_string(LazyRows + 1) +
                          " UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(rows) +
                          ") INSERT INTO T SELECT i, printf('%0400d', i) FROM k;"
                          "DELETE FROM T WHERE N = 70000");
    for (const char* journal : {"delete", "wal"}) {
        SCOPED_TRACE(journal);
        ADORawExec(FFile, "PRAGMA journal_mode=" + String(journal));
        TSqliteDatabase db(FFile, false, 0);
        TSqliteTable table(db, "T");
        table.Load();
        table.Row(0);
        TStepTimes steps;
        for (bool done = false; !done;) {
            const TOwnTime step;
            done = table.ReadRowIdsStep();
            steps.Add(step.Ms());
        }
        // CountStepMs and the read under way when they ran out. The longest
        // step also holds what a loaded machine does to a thread (a page
        // read that waits for the disk or for memory: 25 ms seen); only
        // 50 ms, a key's whole wait, is a fault there.
        EXPECT_LE(steps.Median(), 8.0);
        EXPECT_LE(steps.Longest(), 50.0);
        EXPECT_EQ(table.RowCount(), rows - 1);
        EXPECT_EQ(table.RowIdAt(rows - 2), rows);
        EXPECT_EQ(table.IndexOfRowId(70001), 70000 - 1);
    }
}

// Under load (every processor kept busy beside it) and with the file out of
// the page cache, a step of the count of a file in rollback mode read 4,096
// rows of a kilobyte from the disk on the caller's thread, however long the
// disk took. In either journal mode the count reads on a connection of its
// own, and a step holds its caller for its short wait only.
TEST_F(ADOLazyTableTest, ACountStepOfAFileOnDiskUnderLoadHoldsItsCallerAFewMilliseconds)
{
    const Integer rows = 60000;
    ADORawExec(FFile, "WITH RECURSIVE k(i) AS (SELECT " + std::to_string(LazyRows + 1) +
                          " UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(rows) +
                          ") INSERT INTO T SELECT i, printf('%01000d', i) FROM k");
    const TBusyProcesses busy;
    ASSERT_GT(busy.Count(), 0u);
    for (const char* journal : {"delete", "wal"}) {
        SCOPED_TRACE(journal);
        ADORawExec(FFile, "PRAGMA journal_mode=" + String(journal));
        DropFromPageCache(FFile);
        TSqliteDatabase db(FFile, false, 0);
        TSqliteTable table(db, "T");
        table.Load();
        table.Row(0);
        TStepTimes steps;
        for (bool done = false; !done;) {
            const TOwnTime step;
            done = table.ReadRowIdsStep();
            steps.Add(step.Ms());
        }
        // The typical step is the wait; the longest also holds what the
        // loaded machine does to a thread now and then (as above).
        EXPECT_LE(steps.Median(), 8.0) << testing::PrintToString(steps.Ms);
        EXPECT_LE(steps.Longest(), 50.0)
            << "step " << std::max_element(steps.Ms.begin(), steps.Ms.end()) - steps.Ms.begin()
            << " of " << steps.Ms.size();
        EXPECT_EQ(table.RowCount(), rows);
    }
}

// A file in rollback mode is counted aside too, whose read lock would hold
// up this connection's writes: the first write stops the count at once (no
// busy timeout to wait out here), the file goes over to WAL, and the count
// goes on from the next step.
TEST_F(ADOLazyTableTest, AWriteDuringTheCountOfARollbackFileStopsTheCount)
{
    const Integer rows = 100000;
    ADORawExec(FFile, "WITH RECURSIVE k(i) AS (SELECT " + std::to_string(LazyRows + 1) +
                          " UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(rows) +
                          ") INSERT INTO T SELECT i, printf('%0400d', i) FROM k");
    ASSERT_EQ(ADORawColumn(FFile, "PRAGMA journal_mode"), "delete");
    TSqliteDatabase db(FFile, false, 0);
    TSqliteTable table(db, "T");
    table.Load();
    table.Row(0);
    EXPECT_FALSE(table.ReadRowIdsStep());
    // Until the count reads: no other connection can then lock the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(FFile.c_str(), &other), SQLITE_OK);
    bool counting = false;
    for (int i = 0; i < 100000 && !counting && !table.AllRowIdsRead(); ++i) {
        counting = sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
        if (!counting)
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(other);
    ASSERT_TRUE(counting) << "the count was not seen reading";
    TSqliteRow values = table.Row(0);
    values.SetText(1, "written");
    table.Update(0, values, {false, true});
    while (!table.ReadRowIdsStep()) {
    }
    EXPECT_EQ(table.RowCount(), rows);
    EXPECT_EQ(table.RowIdAt(rows - 1), rows);
    EXPECT_EQ(ADORawColumn(FFile, "SELECT S FROM T WHERE rowid = 1"), "written");
    EXPECT_EQ(db.GetJournalMode(), "wal");
}

// Showing a table in a grid changed the file: the count's question for the
// journal mode was stepped as a write, which switched the file to WAL.
// Opening, counting, walking, searching and filtering leave every byte as it
// was, with no -wal or -shm beside it; the first write switches to WAL.
TEST_F(ADOLazyTableTest, ReadingAndCountingLeaveEveryByteOfTheFile)
{
    const auto bytes = [](const String& file) {
        std::ifstream in(file, std::ios::binary);
        return String(std::istreambuf_iterator<char>(in), {});
    };
    const String before = bytes(FFile);
    ASSERT_EQ(ADORawColumn(FFile, "PRAGMA journal_mode"), "delete");
    TADOTable* table = OpenTable();
    while (!table->CountRecordsStep()) {
    }
    EXPECT_EQ(table->GetRecordCount(), LazyRows);
    for (table->First(); !table->GetEof(); table->MoveBy(97))
        table->FieldByName("S")->GetAsString();
    for (int i = 0; i < 300; ++i, table->Prior())
        N(table);
    EXPECT_TRUE(table->Locate("S", Variant(String("row 12345")), {}));
    EXPECT_TRUE(table->Locate("S", Variant(String("row 12346")), {}));
    table->SetFilter("N > 19990");
    table->SetFiltered(true);
    EXPECT_EQ(table->GetRecordCount(), 10);
    table->SetFiltered(false);
    table->Refresh();
    EXPECT_FALSE(std::filesystem::exists(FFile + "-wal")) << "while open";
    table->GetConnection()->Close();
    EXPECT_TRUE(bytes(FFile) == before);
    EXPECT_FALSE(std::filesystem::exists(FFile + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(FFile + "-shm"));
    EXPECT_EQ(ADORawColumn(FFile, "PRAGMA journal_mode"), "delete");

    table->Open();
    table->Edit();
    table->FieldByName("S")->SetAsString("written");
    table->Post();
    EXPECT_EQ(ADORawColumn(FFile, "PRAGMA journal_mode"), "wal");
}

// A walk that reads one field reads only its column from the next block on;
// a column asked for later is read then, and an edit keeps what it did not read.
TEST_F(ADOLazyTableTest, AWalkReadsOnlyTheColumnsItUses)
{
    {
        TSqliteDatabase db(FFile, false, 0);
        TSqliteTable table(db, "T");
        table.Load();
        EXPECT_FALSE(table.Row(0).IsAbsent(1)) << "every column at first";
        table.UseColumn(0);
        TSqliteRow far = table.Row(2 * TSqliteTable::BlockRows);
        EXPECT_EQ(far.AsInt64(0), 2 * TSqliteTable::BlockRows + 1);
        EXPECT_TRUE(far.IsAbsent(1));
        table.FillAbsent(far);
        EXPECT_EQ(far.Bytes(1), "row 257");
        EXPECT_FALSE(table.Row(3 * TSqliteTable::BlockRows).IsAbsent(1))
            << "after a column was missed every column is read again";
    }
    TADOTable* table = OpenTable();
    for (int i = 0; i < 1000; ++i, table->Next())
        ASSERT_EQ(N(table), i + 1);
    EXPECT_EQ(table->FieldByName("S")->GetAsString(), "row 1001");
    table->MoveBy(500);
    table->Edit();
    table->FieldByName("N")->SetAsInteger(-1501);
    table->Post();
    EXPECT_EQ(ADORawColumn(FFile, "SELECT S || N FROM T WHERE rowid = 1501"), "row 1501-1501");
    table->Next();
    table->Prior();
    EXPECT_EQ(table->FieldByName("S")->GetAsString(), "row 1501");

    // The one column a walk reads, dropped by another program: the next
    // block reads every column as they are now, the gone one as Null.
    for (int i = 0; i < 300; ++i, table->Next())
        N(table);
    ADORawExec(FFile, "ALTER TABLE T DROP COLUMN N");
    table->MoveBy(1000);
    EXPECT_TRUE(table->FieldByName("N")->GetIsNull());
    EXPECT_EQ(table->FieldByName("S")->GetAsString(), "row 2801");
}

// A first walk lists the rowids with the rows it reads: each page of the
// table is read once, as a plain SELECT of the column reads it, not once
// to list the rows and once more to read them (the page cache kept small,
// so that no read finds what another left).
TEST_F(ADOLazyTableTest, AFirstWalkReadsTheFileOnce)
{
    TSqliteDatabase db(FFile, false, 0);
    db.Exec("PRAGMA cache_size=8");
    const auto pagesRead = [&db] { return DbStatus(db, SQLITE_DBSTATUS_CACHE_MISS, true); };
    {
        TSqliteStatement plain(db, "SELECT N FROM T");
        pagesRead();
        while (plain.Step()) {
        }
    }
    const int plainPages = pagesRead();
    TSqliteTable table(db, "T");
    Int64 sum = 0;
    EXPECT_EQ(WalkColumn(table, 0, [&](Integer, const TSqliteRow& row) { sum += row.AsInt64(0); }),
              LazyRows);
    EXPECT_EQ(sum, Int64(LazyRows) * (LazyRows + 1) / 2);
    EXPECT_TRUE(table.AllRowIdsRead());
    EXPECT_LE(pagesRead(), plainPages + plainPages / 10)
        << "pages a plain walk reads: " << plainPages;
}

// Every block a walk reads is a statement and a read transaction of its own
// (locks, the header read again, a look for a journal): a walk over every
// column of a table of two reads long blocks, not 128 rows of two cells.
TEST_F(ADOLazyTableTest, AWalkOverANarrowTableReadsLongBlocks)
{
    TSqliteDatabase db(FFile, false, 0);
    int statements = 0;
    sqlite3_trace_v2(
        db.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    TSqliteTable table(db, "T");
    table.Load();
    Integer rows = 0;
    Int64 sum = 0;
    for (; table.HasRow(rows); ++rows) {
        table.UseColumn(0);
        table.UseColumn(1);
        const TSqliteRow& row = table.Row(rows);
        sum += row.AsInt64(0);
        ASSERT_EQ(row.Bytes(1), "row " + std::to_string(rows + 1));
    }
    sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);
    EXPECT_EQ(rows, LazyRows);
    EXPECT_EQ(sum, Int64(LazyRows) * (LazyRows + 1) / 2);
    // 2,048 cells a block from the walk's tenth block on.
    EXPECT_LE(statements, LazyRows * 2 / 2048 + 12);
}

// A walk over the whole table leaves the connection's page cache about as
// small as it found it: the file's pages are the system's to keep, and a copy
// of a table of a few megabytes held them all beside its text.
TEST_F(ADOLazyTableTest, ALongWalkKeepsThePageCacheSmall)
{
    constexpr Integer rows = 60000;
    TSqliteDatabase db(MakeFile("long.db", rows), false, 0);
    const auto cacheBytes = [&db] { return DbStatus(db, SQLITE_DBSTATUS_CACHE_USED); };
    int filePages = 0;
    {
        TSqliteStatement count(db, "PRAGMA page_count");
        count.Step();
        filePages = sqlite3_column_int(count.Handle(), 0);
    }
    ASSERT_GT(filePages * 4096, 2 * TSqliteDatabase::PageCacheBytes) << "a table past the bound";
    TSqliteTable table(db, "T");
    int most = 0;
    EXPECT_EQ(WalkColumn(table, 1,
                         [&](Integer position, const TSqliteRow& row) {
                             EXPECT_EQ(row.Bytes(0), "row " + std::to_string(position + 1));
                             if (position % 512 == 0)
                                 most = std::max(most, cacheBytes());
                         }),
              rows);
    EXPECT_LE(most, TSqliteDatabase::PageCacheBytes + 64 * 1024)
        << "the file is " << filePages << " pages";
}

// The small cache of pages read does not make a transaction write its pages
// out before its commit: they spill to the journal only past the usual 2 MB.
TEST_F(ADOLazyTableTest, ATransactionKeepsItsPagesUntilItsCommit)
{
    const String file = FFolder.File("spill.db");
    ADORawExec(file, "CREATE TABLE B (X BLOB);");
    TSqliteDatabase db(file, false, 0);
    const auto written = [&file] {
        std::error_code error;
        const auto wal = std::filesystem::file_size(file + "-wal", error);
        return std::filesystem::file_size(file) + (error ? 0 : wal);
    };
    db.Exec("BEGIN");
    const auto before = written();
    for (int i = 0; i < 300; ++i) // 300 pages
        db.Exec("INSERT INTO B VALUES (zeroblob(4000))");
    EXPECT_EQ(written(), before);
    db.Exec("COMMIT");
    EXPECT_GT(written(), before + 300 * 4000);
}

// What another program does to the file after Load shows as the snapshot
// rules say, wherever the list stands.
TEST_F(ADOLazyTableTest, ChangesByAnotherConnectionFollowTheSnapshotRules)
{
    struct TCase {
        const char* Name;
        Integer ReadFirst; // position read before the other program's change
        const char* Sql;
        Integer Count;            // RowCount afterwards
        Integer Probe;            // a position to read then
        const char* ProbeN;       // its N ("NULL" for a row gone)
        Integer CountAfterReload; // RowCount after the next Load
    };
    const TCase cases[] = {
        {"a row added at the end", 0, "INSERT INTO T VALUES (-1, 'new')", LazyRows, LazyRows - 1,
         "20000", LazyRows + 1},
        {"a row added with the end read", LazyRows - 1, "INSERT INTO T VALUES (-1, 'new')",
         LazyRows, LazyRows - 1, "20000", LazyRows + 1},
        {"a read row deleted", 300, "DELETE FROM T WHERE N = 100", LazyRows, 99, "NULL",
         LazyRows - 1},
        {"an unread row deleted", 300, "DELETE FROM T WHERE N = 15000", LazyRows - 1, 14999,
         "15001", LazyRows - 1},
        {"an unread row put back below the end", 300,
         "DELETE FROM T WHERE N = 15000; INSERT INTO T (rowid, N) VALUES (15000, -15000)", LazyRows,
         14999, "-15000", LazyRows},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const String file = MakeFile(String(c.Name) + ".db");
        TSqliteDatabase db(file, false, 0);
        TSqliteTable table(db, "T");
        table.Load();
        table.Row(c.ReadFirst);
        ADORawExec(file, c.Sql);
        EXPECT_EQ(table.RowCount(), c.Count);
        const TSqliteRow& row = table.Row(c.Probe);
        EXPECT_EQ(row.IsNull(0) ? String("NULL") : std::to_string(row.AsInt64(0)), c.ProbeN);
        table.Load();
        EXPECT_EQ(table.RowCount(), c.CountAfterReload);
    }
}

// A long walk of one column reads its blocks as runs of rows without their
// rowids while the file is as it was at Load. A write since then, by another
// program or through this connection, or a rollback of rows Load listed,
// must not shift a row into another's place.
TEST_F(ADOLazyTableTest, ALongWalkKeepsEveryRowInPlaceWhateverWritesTheFile)
{
    // The file has a gap at rowid 12000: past it a row's rowid is its position + 2.
    const auto base = [](Integer p) { return std::to_string(p < 11999 ? p + 1 : p + 2); };
    struct TCase {
        const char* Name;
        const char* BeforeLoad; // through this connection
        const char* MidWalk;
        bool ThisConnection;    // MidWalk runs here, not in another program
        std::function<String(Integer)> Reads; // N at a position ("NULL": a listed row gone)
    };
    const TCase cases[] = {
        {"another program updates a row ahead", "", "UPDATE T SET N = -N WHERE rowid = 10000",
         false, [&](Integer p) { return p == 9999 ? String("-10000") : base(p); }},
        {"another program deletes a row ahead", "", "DELETE FROM T WHERE rowid = 10000", false,
         [&](Integer p) { return p == 9999 ? String("NULL") : base(p); }},
        {"another program fills the gap ahead", "",
         "INSERT INTO T (rowid, N) VALUES (12000, -12000)", false, base},
        {"this connection deletes a row ahead", "", "DELETE FROM T WHERE rowid = 10000", true,
         [&](Integer p) { return p == 9999 ? String("NULL") : base(p); }},
        {"a row Load listed is rolled back", "BEGIN; INSERT INTO T (rowid, N) VALUES (12000, -1)",
         "ROLLBACK", true,
         [](Integer p) { return p == 11999 ? String("NULL") : std::to_string(p + 1); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const String file = MakeFile(String(c.Name) + ".db");
        ADORawExec(file, "DELETE FROM T WHERE rowid = 12000");
        TSqliteDatabase db(file, false, 0);
        TSqliteTable table(db, "T");
        if (*c.BeforeLoad)
            db.Exec(c.BeforeLoad);
        table.Load();
        table.RowCount(); // every row listed: the snapshot rules are then plain
        // Onward, then back over the blocks the walk read last.
        std::vector<Integer> walk;
        for (Integer p = 0; p < 14000; ++p)
            walk.push_back(p);
        for (Integer p = 13998; p >= 7000; --p)
            walk.push_back(p);
        for (const Integer p : walk) {
            if (p == 3000)
                c.ThisConnection ? db.Exec(c.MidWalk) : ADORawExec(file, c.MidWalk);
            table.UseColumn(0);
            const TSqliteRow& row = table.Row(p);
            const String read = row.IsNull(0) ? String("NULL") : std::to_string(row.AsInt64(0));
            if (read != c.Reads(p)) {
                ADD_FAILURE() << "position " << p << " reads " << read << ", not " << c.Reads(p);
                break;
            }
        }
    }
}

// Deletes, updates and inserts, each on a fresh snapshot, so that most of
// them land where no rowid has been read yet; the list, the cache and the
// file stay in step with a plain model.
TEST_F(ADOLazyTableTest, EditsBeforeTheRestIsReadKeepPositionsInStep)
{
    TSqliteDatabase db(FFile, false, 0);
    TSqliteTable table(db, "T");
    std::vector<Int64> model;
    for (Int64 i = 1; i <= LazyRows; ++i)
        model.push_back(i);
    std::mt19937 random(11);
    const auto at = [&](Integer size) { return static_cast<Integer>(random() % size); };
    for (int round = 0; round < 120; ++round) {
        table.Load();
        const Integer size = static_cast<Integer>(model.size());
        const Integer position = round % 3 == 0 ? at(300) : at(size); // front or anywhere
        switch (round % 4) {
        case 0:
        case 1:
            table.Delete(position);
            model.erase(model.begin() + position);
            break;
        case 2: {
            TSqliteRow values = table.Row(position);
            values.SetInt64(0, model[static_cast<std::size_t>(position)] + 100000);
            table.Update(position, values, {true, false});
            model[static_cast<std::size_t>(position)] += 100000;
            break;
        }
        default: {
            TSqliteRow values(2);
            values.SetInt64(0, 900000 + round);
            ASSERT_EQ(table.Insert(values, {true, false}), size) << "a new row goes to the end";
            model.push_back(900000 + round);
            break;
        }
        }
        const Integer probe = at(static_cast<Integer>(model.size()));
        ASSERT_EQ(table.Row(probe).AsInt64(0), model[static_cast<std::size_t>(probe)])
            << "round " << round;
        const Integer tail = static_cast<Integer>(model.size()) - 1 - at(200);
        ASSERT_EQ(table.Row(tail).AsInt64(0), model[static_cast<std::size_t>(tail)])
            << "round " << round;
    }
    table.Load();
    ADOExpectRowsMatch(table, model, FFile);
}

// The dataset over the lazy list: browsing the front holds a few blocks;
// Last, RecNo, bookmarks, the acquisition's Last-Append-Post, Refresh and a
// rolled-back transaction all find their rows.
TEST_F(ADOLazyTableTest, TheDatasetBrowsesTheFrontAndFindsTheEnd)
{
    TADOTable* table = OpenTable();
    for (int i = 0; i < 60; ++i)
        table->Next();
    EXPECT_EQ(table->GetRecNo(), 61);
    const TBookmark front = table->GetBookmark();
    EXPECT_LT(table->MemoryUsed(), std::size_t(LazyRows) * sizeof(Int64))
        << "browsing the front must not list every row";
    EXPECT_FALSE(table->IsRecordCountReady());

    table->Last();
    EXPECT_TRUE(table->IsRecordCountReady());
    EXPECT_EQ(N(table), LazyRows);
    EXPECT_EQ(table->GetRecNo(), LazyRows);
    EXPECT_EQ(table->GetRecordCount(), LazyRows);
    table->GotoBookmark(front);
    EXPECT_EQ(N(table), 61);

    struct TRecNoCase {
        Integer Asked, Expected;
    };
    for (const TRecNoCase c : {TRecNoCase{15000, 15000}, {0, 1}, {LazyRows + 50, LazyRows}}) {
        table->Close();
        table->Open();
        table->SetRecNo(c.Asked);
        EXPECT_EQ(N(table), c.Expected) << c.Asked;
        EXPECT_EQ(table->GetRecNo(), c.Expected) << c.Asked;
    }

    // The acquisition's steps on a freshly opened table.
    table->Close();
    table->Open();
    table->Last();
    const Integer next = N(table) + 1;
    table->Append();
    table->FieldByName("N")->SetAsInteger(next);
    table->Post();
    EXPECT_EQ(table->GetRecNo(), LazyRows + 1);
    EXPECT_EQ(ADORawColumn(FFile, "SELECT max(N) FROM T"), "20001");

    // Refresh from the front takes in a row added elsewhere; the cursor stays.
    table->First();
    table->MoveBy(9);
    ADORawExec(FFile, "INSERT INTO T VALUES (30000, 'other')");
    EXPECT_EQ(table->GetRecordCount(), LazyRows + 1);
    table->Refresh();
    EXPECT_EQ(N(table), 10);
    EXPECT_EQ(table->GetRecordCount(), LazyRows + 2);

    // A rollback reloads the table, lazily again, with the cursor on its row.
    TADOConnection* connection = table->GetConnection();
    table->Close();
    table->Open();
    table->MoveBy(4);
    connection->BeginTrans();
    table->Delete();
    EXPECT_EQ(N(table), 6);
    connection->RollbackTrans();
    EXPECT_EQ(N(table), 6) << "the current row stays current";
    EXPECT_EQ(table->GetRecordCount(), LazyRows + 2);
    EXPECT_EQ(ADORawColumn(FFile, "SELECT count(*) FROM T"), "20002");
    table->First();
    table->MoveBy(4);
    EXPECT_EQ(N(table), 5);
}

// A row of a few columns made whole and back keeps every value it holds,
// whatever its kind and wherever the held columns stand.
TEST(ADONarrowRowTest, WidenAndProjectKeepTheHeldValues)
{
    TSqliteRow whole(6);
    whole.SetRowId(42);
    whole.SetInt64(0, -7);
    whole.SetText(1, "text");
    whole.SetDouble(3, 2.5);
    whole.SetBlob(4, std::string("b\0y", 3));
    const std::vector<std::vector<Integer>> sets = {{0}, {5}, {1, 4}, {0, 2, 3}, {0, 1, 2, 3, 4, 5}};
    for (const std::vector<Integer>& columns : sets) {
        SCOPED_TRACE(testing::PrintToString(columns));
        TSqliteRow narrow;
        narrow.Project(whole, columns);
        ASSERT_EQ(narrow.ColumnCount(), static_cast<Integer>(columns.size()));
        TSqliteRow wide;
        wide.Widen(narrow, columns, 6);
        EXPECT_EQ(wide.GetRowId(), 42);
        for (Integer c = 0; c < 6; ++c) {
            const bool held = std::find(columns.begin(), columns.end(), c) != columns.end();
            EXPECT_EQ(wide.IsAbsent(c), !held) << c;
            if (held) {
                EXPECT_EQ(wide.Kind(c), whole.Kind(c)) << c;
                EXPECT_EQ(wide.AsInt64(c), whole.AsInt64(c)) << c;
                EXPECT_EQ(wide.AsDouble(c), whole.AsDouble(c)) << c;
                EXPECT_EQ(wide.Bytes(c), whole.Bytes(c)) << c;
            }
        }
        TSqliteRow back;
        back.Project(wide, columns);
        EXPECT_EQ(back, narrow);
    }
}

// A walk that reads S copies only S into its records: every other field of
// a record read later, after whatever happened since, is that record's own.
TEST_F(ADOLazyTableTest, AFieldReadLaterIsTheRecordsOwn)
{
    struct TCase {
        const char* Name;
        // Runs after the walk has stopped on N = 3000; answers the N of the
        // record that is then current.
        std::function<Integer(TADOTable*, TRecordingLink&)> Then;
    };
    // S, the second column: a record holding S alone holds it in its first cell.
    const auto walk = [](TADOTable* table, int records) {
        for (int i = 0; i < records; ++i, table->Next())
            table->FieldByName("S")->GetAsString();
    };
    const TCase cases[] = {
        {"records of the window, the cursor elsewhere",
         [](TADOTable* table, TRecordingLink& link) {
             const Integer first = N(table) - link.GetActiveRecord();
             for (Integer r = 0; r < link.GetRecordCount(); ++r) {
                 link.SetActiveRecord(r);
                 EXPECT_EQ(table->FieldByName("S")->GetAsString(),
                           "row " + std::to_string(first + r));
             }
             link.SetActiveRecord(1);
             return first + 1;
         }},
        {"the row moved on and back",
         [walk](TADOTable* table, TRecordingLink&) {
             walk(table, 5000);
             table->MoveBy(-4999);
             return N(table);
         }},
        {"a bookmark", [walk](TADOTable* table, TRecordingLink&) {
             const TBookmark mark = table->GetBookmark();
             walk(table, 3000);
             table->GotoBookmark(mark);
             return 3000;
         }},
        {"Locate", [](TADOTable* table, TRecordingLink&) {
             EXPECT_TRUE(table->Locate("N", Variant(12345), {}));
             return 12345;
         }},
        {"an edit of N posted", [this](TADOTable* table, TRecordingLink&) {
             table->Edit();
             table->FieldByName("N")->SetAsInteger(-3000);
             table->Post();
             EXPECT_EQ(ADORawColumn(FFile, "SELECT S || N FROM T WHERE rowid = 3000"),
                       "row 3000-3000");
             return -3000;
         }},
        {"an edit cancelled", [](TADOTable* table, TRecordingLink&) {
             table->Edit();
             table->FieldByName("N")->SetAsInteger(7);
             table->Cancel();
             return 3000;
         }},
        {"a filter", [walk](TADOTable* table, TRecordingLink&) {
             table->SetFilter("N > 4000");
             table->SetFiltered(true);
             walk(table, 300);
             EXPECT_EQ(N(table), 4301);
             return 4301;
         }},
        {"a filter taken off", [walk](TADOTable* table, TRecordingLink&) {
             table->SetFilter("N > 4000");
             table->SetFiltered(true);
             walk(table, 300);
             table->SetFiltered(false);
             walk(table, 3000);
             return N(table);
         }},
        {"Refresh", [](TADOTable* table, TRecordingLink&) {
             table->Refresh();
             return 3000;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FFile = MakeFile(String(c.Name) + ".db");
        TADOTable* table = OpenTable();
        auto* source = new TDataSource(&FOwner);
        source->SetDataSet(table);
        TRecordingLink link;
        link.SetBufferCount(5);
        link.SetDataSource(source);
        walk(table, 2999);
        ASSERT_EQ(N(table), 3000);
        const Integer n = c.Then(table, link);
        const Integer row = n < 0 ? -n : n;
        EXPECT_EQ(N(table), n);
        EXPECT_EQ(table->FieldByName("S")->GetAsString(), "row " + std::to_string(row));
        EXPECT_EQ(N(table), n) << "N again, after S";
        table->Next();
        EXPECT_EQ(table->FieldByName("S")->GetAsString(), "row " + std::to_string(row + 1));
        EXPECT_EQ(N(table), row + 1);
        link.SetDataSource(nullptr);
        table->Close();
    }
}

} // namespace
