// The SQLite layer under TADOTable: packed rows, the chunked rowid list, the
// column types, the block cache and the errors, on real files.

#include "platform/db/SqliteTable.h"

#include "ADOTestFiles.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the layer from the bottom up: single packed rows, the ordered rowid list and the mapping
// of declared types run in memory, then the table tests run on real database files. The larger
// tests keep a plain vector as a model, apply the same edit to both sides and compare positions
// and values. The fixture's file has N equal to the rowid, so position p starts out holding p + 1.
// A table is built on an open database and loaded before its rows are read or changed, and
// positions count from 0 in rowid order.
TEST(ADOSqliteRowTest, CellsKeepTheirKindsAndValuesWhenNeighboursResize)
{
    TSqliteRow row(4);
    for (Integer c = 0; c < 4; ++c)
        EXPECT_TRUE(row.IsNull(c));
    row.SetText(1, "short");
    // Needs more than 32 bits, so a cell cut to an int would read back wrong. It is also written
    // after cell 1, so a cell is filled in front of one that already holds bytes.
    row.SetInt64(0, -5000000000LL);
    row.SetDouble(3, 2.5);
    row.SetText(1, "a much longer text than before");
    // The length is given because the blob starts with a zero byte: taken as a C string it would
    // end before its first character.
    row.SetBlob(2, std::string_view("\0x\0", 3));
    EXPECT_EQ(row.Kind(0), skInteger);
    EXPECT_EQ(row.AsInt64(0), -5000000000LL);
    EXPECT_EQ(row.Bytes(1), "a much longer text than before");
    EXPECT_EQ(row.Bytes(2), std::string_view("\0x\0", 3));
    EXPECT_EQ(row.AsDouble(3), 2.5);
    // Emptying a cell in the middle is the opposite of the growth above; cells 2 and 3 are read
    // again because they come after it.
    row.SetNull(1);
    EXPECT_TRUE(row.IsNull(1));
    EXPECT_EQ(row.Bytes(2), std::string_view("\0x\0", 3));
    EXPECT_EQ(row.AsDouble(3), 2.5);
}

// Spread-out rowids, and consecutive ones (held as runs until an edit lands
// inside one), through inserts and erases anywhere, at the ends included.
TEST(ADOSqliteRowIdsTest, MatchesAPlainVectorThroughInsertsAndErasesAcrossChunks)
{
    // Spacing 2 lists 2, 4 .. 40000, leaving gaps for inserts; spacing 1 lists 1 .. 20000 without
    // gaps.
    for (const Int64 spacing : {2, 1}) {
        SCOPED_TRACE(spacing == 1 ? "consecutive" : "spread out");
        TSqliteRowIds ids;
        std::vector<Int64> model;
        for (Int64 id = 1; id <= 20000; ++id) {
            ids.Append(id * spacing);
            model.push_back(id * spacing);
        }
        if (spacing == 1) {
            // Spelt out at 8 bytes each, 20000 rowids would take 160000 bytes, so this bound holds
            // only while the runs are kept.
            EXPECT_LT(ids.MemoryUsed(), 4096u) << "consecutive rowids are held as runs";
        }
        // A fixed seed repeats the same edits on each run, so a failing step can be reproduced.
        std::mt19937 random(7);
        for (int step = 0; step < 6000; ++step) {
            if (step % 3 == 0) {
                // Ids range from 0 to 49999, so inserts also fall before the first and past the
                // last listed rowid.
                const Int64 id = static_cast<Int64>(random() % 50000);
                const auto at = std::lower_bound(model.begin(), model.end(), id);
                // A rowid is listed once, so one already present is passed over. The continue also
                // skips the append at the end of that step, on both sides alike.
                if (at != model.end() && *at == id)
                    continue;
                // Taken before the model's insert, which may move the vector's storage and leave
                // the iterator invalid.
                const Integer expected = static_cast<Integer>(at - model.begin());
                model.insert(at, id);
                ASSERT_EQ(ids.Insert(id), expected);
            } else if (!model.empty()) {
                // The front, the back or anywhere.
                const Integer size = static_cast<Integer>(model.size());
                const Integer position = step % 7 == 0   ? 0
                                         : step % 7 == 1 ? size - 1
                                                         : static_cast<Integer>(random() % size);
                model.erase(model.begin() + position);
                ids.Erase(position);
            }
            if (step % 500 == 0) {
                // Append takes a rowid above the last one, so the next is made from the model's
                // current end, which earlier edits may have moved.
                const Int64 next = model.empty() ? 1 : model.back() + 1;
                ids.Append(next);
                model.push_back(next);
            }
        }
        // At most 4000 of the 20000 rowids are erased, so at least 16000 remain and the fixed
        // ranges below stay inside the list.
        ASSERT_EQ(ids.Count(), static_cast<Integer>(model.size()));
        for (std::size_t i = 0; i < model.size(); i += 37) {
            EXPECT_EQ(ids.At(static_cast<Integer>(i)), model[i]);
            EXPECT_EQ(ids.IndexOf(model[i]), static_cast<Integer>(i));
            // For whole numbers, the first id not below x + 1 is the first id above x. With 2, 4,
            // 6 and x = 4, both sides give position 2.
            EXPECT_EQ(ids.LowerBound(model[i] + 1),
                      std::upper_bound(model.begin(), model.end(), model[i]) - model.begin());
        }
        // Ranges as a block read takes them: across chunk edges, dense and
        // spelt-out chunks alike, one row and the whole list.
        const Integer count = ids.Count();
        std::vector<Int64> range;
        for (const auto& [first, last] : std::vector<std::pair<Integer, Integer>>{
                 {0, 0}, {0, count - 1}, {4000, 4200}, {count - 5000, count - 1}, {123, 9000}}) {
            // Both ends are included, hence last + 1 on the model's side. The same vector serves
            // all the ranges, so each call must replace what the last one left.
            ids.CopyRange(first, last, range);
            ASSERT_EQ(range, std::vector<Int64>(model.begin() + first, model.begin() + last + 1))
                << first << ".." << last;
        }
        // The last valid position is count - 1; a range that reaches count is refused, not
        // shortened.
        EXPECT_THROW(ids.CopyRange(count - 1, count, range), EListError);
        EXPECT_EQ(ids.IndexOf(-5), -1);
        EXPECT_EQ(ids.LowerBound(1 << 30), ids.Count());
        EXPECT_THROW(ids.At(ids.Count()), EListError);
    }
}

// clang-format off
TEST(ADOSqliteColumnTypeTest, DeclaredTypesMapByAffinity)
{
    const struct {
        const char* Declared;
        TSqliteColumnType Type;
        // The first number in the parentheses: 50 for NVARCHAR(50), 10 for DECIMAL(10,2), and 0
        // where none is declared.
        Integer Size;
    } cases[] = {
        {"INTEGER", TSqliteColumnType::Integer, 0},    {"int", TSqliteColumnType::Integer, 0},
        {"BIGINT", TSqliteColumnType::LargeInt, 0},    {"SMALLINT", TSqliteColumnType::SmallInt, 0},
        {"BOOLEAN", TSqliteColumnType::Boolean, 0},    {"bit", TSqliteColumnType::Boolean, 0},
        {"NVARCHAR(50)", TSqliteColumnType::Text, 50}, {"TEXT", TSqliteColumnType::Text, 0},
        {"CHAR(8)", TSqliteColumnType::Text, 8},       {"", TSqliteColumnType::Text, 0},
        {"REAL", TSqliteColumnType::Float, 0},         {"DECIMAL(10,2)", TSqliteColumnType::Float, 10},
        {"MONEY", TSqliteColumnType::Currency, 0},     {"DATE", TSqliteColumnType::Date, 0},
        {"DATETIME", TSqliteColumnType::DateTime, 0},  {"TIMESTAMP", TSqliteColumnType::DateTime, 0},
        {"TIME", TSqliteColumnType::Time, 0},          {"BLOB", TSqliteColumnType::Blob, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Declared);
        // Starts at a value no case expects, so a type without a length must set 0 itself.
        Integer size = -1;
        EXPECT_EQ(SqliteColumnTypeOf(c.Declared, size), c.Type);
        EXPECT_EQ(size, c.Size);
    }
}
// clang-format on

class ADOSqliteTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile = FFolder.File("t.db");
        // N is no primary key, so SQLite numbers the rows itself, from 1 in the order of
        // insertion.
        ADORawExec(FFile, "CREATE TABLE T (N INTEGER, S TEXT);"
                          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                          "WHERE i < 1000) INSERT INTO T SELECT i, 'row ' || i FROM k;");
    }

    TADOTempFolder FFolder;
    String FFile;
};

TEST_F(ADOSqliteTableTest, CachedRowsStayInStepWithTheFileThroughEdits)
{
    TSqliteDatabase db(FFile, false, 0);
    TSqliteTable table(db, "T");
    table.Load();
    // Holds the N expected at each position, not the rowid: an update changes N and leaves the row
    // where it is.
    std::vector<Int64> model;
    for (Int64 i = 1; i <= 1000; ++i)
        model.push_back(i);
    // Fill several cache blocks, reading forwards and backwards.
    for (Integer p = 0; p < 300; ++p)
        table.Row(p);
    // Stops at 701, so positions 300 to 700 are not read beforehand and the edits meet rows both
    // read and unread.
    for (Integer p = 999; p > 700; --p)
        table.Row(p);
    std::mt19937 random(3);
    for (int step = 0; step < 200; ++step) {
        const Integer position = static_cast<Integer>(random() % model.size());
        if (step % 4 == 0) {
            TSqliteRow values(2);
            values.SetInt64(0, 5000 + step);
            // The flags say which columns are written: N is, S is left to its default, Null.
            // SQLite picks a rowid above the largest present, so the row lands at the end even
            // when the last row was just deleted.
            const Integer added = table.Insert(values, {true, false});
            EXPECT_EQ(added, static_cast<Integer>(model.size()));
            EXPECT_EQ(values.AsInt64(0), 5000 + step);
            EXPECT_TRUE(values.IsNull(1));
            model.push_back(5000 + step);
        } else if (step % 4 == 1) {
            TSqliteRow values = table.Row(position);
            values.SetInt64(0, model[position] + 100000);
            table.Update(position, values, {true, false});
            model[position] += 100000;
        } else {
            // Each later row moves down one position, so cached rows must move with the list or
            // the probe below reads a neighbour.
            table.Delete(position);
            model.erase(model.begin() + position);
        }
        ASSERT_EQ(table.RowCount(), static_cast<Integer>(model.size()));
        const Integer probe = static_cast<Integer>(random() % model.size());
        ASSERT_EQ(table.Row(probe).AsInt64(0), model[probe]) << "step " << step;
    }
    // Every row, read through the cache, agrees with the file.
    ADOExpectRowsMatch(table, model, FFile);
}

TEST_F(ADOSqliteTableTest, RowDeletedByAnotherConnectionReadsAsNulls)
{
    TSqliteDatabase db(FFile, false, 0);
    TSqliteTable table(db, "T");
    table.Load();
    ASSERT_TRUE(table.HasRow(2)); // listed before the other program deletes it
    ADORawExec(FFile, "DELETE FROM T WHERE N = 2");
    EXPECT_EQ(table.Row(0).AsInt64(0), 1);
    // The list keeps its place for the vanished row, so position 2 still means N = 3 and nothing
    // shifts under the caller.
    EXPECT_TRUE(table.Row(1).IsNull(0));
    EXPECT_EQ(table.Row(2).AsInt64(0), 3);
    TSqliteRow values = table.Row(1);
    // An update that finds no row must raise, or the edit would be lost without notice; a delete
    // has already got what it wanted.
    EXPECT_THROW(table.Update(1, values, {true, false}), EDatabaseError);
    table.Delete(1); // already gone: only leaves the list
    EXPECT_EQ(table.RowCount(), 999);
    EXPECT_EQ(table.Row(1).AsInt64(0), 3);
}

TEST_F(ADOSqliteTableTest, FailuresCarrySqliteMessages)
{
    struct TErrorCase {
        const char* Name;
        std::function<void()> Action;
        const char* Message;
        int Code;
        String File = {}; // the file an open error names
    };
    const String missing = FFolder.File("missing.mdb");
    const String garbage = FFolder.File("garbage.mdb");
    const String empty = FFolder.File("empty.mdb");
    const String damaged = FFolder.File("damaged.mdb"); // T's root page (2) overwritten
    {
        std::FILE* f = std::fopen(garbage.c_str(), "wb");
        std::fputs("this is no database file, only some text that is long enough to matter", f);
        std::fclose(f);
        // SQLite itself accepts a file of no bytes as a new database, so this refusal has to come
        // from the layer above it.
        std::fclose(std::fopen(empty.c_str(), "wb"));
        // The page size only takes effect before the first table is created; it puts page 2 at
        // byte 4096.
        ADORawExec(damaged, "PRAGMA page_size=4096; CREATE TABLE T (N INTEGER, S TEXT);"
                            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                            "WHERE i < 400) INSERT INTO T SELECT i, 'row ' || i FROM k");
        // Opened for update in place: "wb" would cut the file to nothing. Page 1, with the header
        // and the schema, stays whole, so the table is still found and the damage shows when its
        // rows are read.
        f = std::fopen(damaged.c_str(), "r+b");
        std::fseek(f, 4096, SEEK_SET);
        const std::string garbagePage(4096, '\xA5');
        std::fwrite(garbagePage.data(), 1, garbagePage.size(), f);
        std::fclose(f);
    }
    const TErrorCase cases[] = {
        {"missing file", [&] { TSqliteDatabase db(missing, false, 0); },
         "unable to open database file", SQLITE_CANTOPEN, missing},
        {"not a database", [&] { TSqliteDatabase db(garbage, false, 0); }, "file is not a database",
         SQLITE_NOTADB, garbage},
        {"empty file", [&] { TSqliteDatabase db(empty, false, 0); },
         "the file is empty: not a database", SQLITE_NOTADB, empty},
        {"empty file, read-only", [&] { TSqliteDatabase db(empty, true, 0); },
         "the file is empty: not a database", SQLITE_NOTADB, empty},
        {"missing table",
         [&] {
             TSqliteDatabase db(FFile, false, 0);
             TSqliteTable table(db, "DataTab");
         },
         "no such table: DataTab", SQLITE_ERROR, FFile},
        // Its rowids read as Null: it opened as a table without rows.
        {"a view, named",
         [&] {
             ADORawExec(FFile, "CREATE VIEW V AS SELECT * FROM T");
             TSqliteDatabase db(FFile, false, 0);
             // Created as V and asked for as v: SQLite compares names without regard to case, and
             // the check must do so too.
             TSqliteTable table(db, "v");
             table.Load();
         },
         "cannot be opened: it is a view", SQLITE_ERROR, FFile},
        {"damaged table root",
         [&] {
             TSqliteDatabase db(damaged, false, 0);
             TSqliteTable table(db, "T");
             table.Load();
         },
         "database disk image is malformed", SQLITE_CORRUPT, damaged},
        {"read-only connection",
         [&] {
             TSqliteDatabase db(FFile, true, 0);
             TSqliteTable table(db, "T");
             table.Load();
             TSqliteRow values(2);
             table.Insert(values, {true, true});
         },
         "attempt to write a readonly database", SQLITE_READONLY},
        {"locked",
         [&] {
             TSqliteDatabase other(FFile, false, 0);
             // Takes the write lock at once. In WAL mode others can still read, so Load succeeds
             // and only the delete is refused; the lock lasts until `other` is destroyed, after
             // the table.
             other.Exec("BEGIN IMMEDIATE");
             TSqliteDatabase db(FFile, false, 0);
             TSqliteTable table(db, "T");
             table.Load();
             table.Delete(0);
         },
         "database is locked", SQLITE_BUSY},
    };
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Action();
            ADD_FAILURE() << "no error";
        } catch (const ESqliteError& e) {
            EXPECT_NE(e.GetMessage().find(c.Message), String::npos) << e.GetMessage();
            EXPECT_NE(e.GetMessage().find(c.File), String::npos) << e.GetMessage();
            EXPECT_EQ(e.GetPrimaryCode(), c.Code);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening must not create the file";
    EXPECT_EQ(std::filesystem::file_size(empty), 0u) << "opening must not write the file";
    // Neither the refused insert nor the refused delete may have changed the file.
    EXPECT_EQ(ADORawColumn(FFile, "SELECT count(*) FROM T"), "1000");
}

// Another program reading a file in rollback-journal mode holds a shared lock:
// the switch to WAL cannot be made then, and waits for the next open.
TEST_F(ADOSqliteTableTest, OpensBesideAReaderOfARollbackJournalFile)
{
    const auto journalMode = [](TSqliteDatabase& db) {
        TSqliteStatement journal(db, "PRAGMA journal_mode");
        return journal.Step() ? String(journal.ColumnText(0)) : String();
    };
    // The child reports on `ready` whether it is reading; the parent ends it by closing `done`.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        close(ready[0]);
        // A write end left open in the child itself would keep its read below from ever seeing the
        // end of the pipe.
        close(done[1]);
        sqlite3* db = nullptr;
        sqlite3_stmt* query = nullptr;
        // BEGIN alone takes no lock; the first row read does, and the unfinished query keeps it.
        const bool reading =
            sqlite3_open_v2(FFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT N FROM T", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW; // the shared lock is held from here on
        char byte = reading ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        (void)!read(done[0], &byte, 1); // until the test closes its end
        // Leaves without unwinding, so the child neither runs the rest of the test nor cleans up
        // what the parent still uses.
        _exit(reading ? 0 : 1);
    }
    // With the parent's copy closed, a child that dies early makes the read below return 0 instead
    // of waiting forever.
    close(ready[1]);
    close(done[0]);
    // Ends the reader however the test leaves this block.
    struct TReaderEnd {
        pid_t Pid;
        int Done;
        int Ready;
        int Status = -1;
        void Stop()
        {
            // The destructor calls this again after an explicit Stop; a second close could hit a
            // descriptor number since reused.
            if (Done < 0)
                return;
            // Must come before waitpid: the child exits only once this end is closed, so the other
            // order would leave both waiting.
            close(Done);
            close(Ready);
            Done = -1;
            waitpid(Pid, &Status, 0);
        }
        ~TReaderEnd() { Stop(); }
    } readerEnd{reader, done[1], ready[0]};
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the reader did not start";
    {
        TSqliteDatabase db(FFile, false, 0);
        // The refused switch is no error: the file opens in its old mode and can be read beside
        // the other reader.
        EXPECT_EQ(journalMode(db), "delete");
        TSqliteStatement count(db, "SELECT count(*) FROM T");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.ColumnInt64(0), 1000);
    }
    // Releases the shared lock before the next open and fills in Status for the check below.
    readerEnd.Stop();
    EXPECT_TRUE(WIFEXITED(readerEnd.Status) && WEXITSTATUS(readerEnd.Status) == 0);
    TSqliteDatabase again(FFile, false, 0);
    EXPECT_EQ(journalMode(again), "wal");
}

TEST_F(ADOSqliteTableTest, OpensInWalModeWithNormalSync)
{
    TSqliteDatabase db(FFile, false, 0);
    TSqliteStatement journal(db, "PRAGMA journal_mode");
    ASSERT_TRUE(journal.Step());
    EXPECT_EQ(journal.ColumnText(0), "wal");
    // Unlike the journal mode, which the file remembers, this setting belongs to the connection,
    // so it must be asked on `db` itself.
    TSqliteStatement sync(db, "PRAGMA synchronous");
    ASSERT_TRUE(sync.Step());
    EXPECT_EQ(sync.ColumnInt64(0), 1); // NORMAL
}

} // namespace
