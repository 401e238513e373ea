// TADOConnection::ExecuteAside and TSqliteWriteAside: one writing statement
// on a connection of its own in another thread while the caller's loop
// runs, whole or not at all, in either journal mode.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/SqliteWriteAside.h"
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Another program in a transaction on the file: BEGIN IMMEDIATE (writing)
// or a read, until it goes.
class TOtherProgram {
public:
    TOtherProgram(const String& file, bool write)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &FDb), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(FDb, write ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM T",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ~TOtherProgram()
    {
        sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(FDb);
    }

private:
    sqlite3* FDb = nullptr;
};

// Locks another program holds while a statement runs in rollback mode: a
// write from the start for `WriterMs` (the statement waits for its own write
// lock), and a read until the statement has waited `ReaderMs` for its commit
// (it holds the pending lock then, which a probe's read meets). Tick() is
// called every few milliseconds meanwhile.
class THeldLocks {
public:
    THeldLocks(const String& file, Integer writerMs, Integer readerMs)
        : FReader(std::make_unique<TOtherProgram>(file, false)),
          FWriter(std::make_unique<TOtherProgram>(file, true)), FWriterMs(writerMs),
          FReaderMs(readerMs)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &FProbe), SQLITE_OK);
    }
    ~THeldLocks() { sqlite3_close(FProbe); }
    THeldLocks(const THeldLocks&) = delete;
    THeldLocks& operator=(const THeldLocks&) = delete;

    void Tick()
    {
        const auto now = std::chrono::steady_clock::now();
        if (FWriter && now - FStart >= std::chrono::milliseconds(FWriterMs))
            FWriter.reset();
        if (!FWriter && !FCommitWait &&
            sqlite3_exec(FProbe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                SQLITE_BUSY)
            FCommitWait = now;
        if (FCommitWait && now - *FCommitWait >= std::chrono::milliseconds(FReaderMs))
            FReader.reset();
    }
    bool SawCommitWait() const { return FCommitWait.has_value(); }

private:
    std::unique_ptr<TOtherProgram> FReader;
    std::unique_ptr<TOtherProgram> FWriter;
    sqlite3* FProbe = nullptr;
    Integer FWriterMs;
    Integer FReaderMs;
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> FCommitWait;
};

// The statement on a plain sqlite3 connection with SQLite's own busy
// timeout: its result code.
int RunOnPlainConnection(const String& file, const String& sql, Integer timeoutMs,
                         THeldLocks& locks)
{
    std::atomic<int> code{-1};
    std::thread thread([&] {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_busy_timeout(db, timeoutMs);
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (code < 0) {
        locks.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread.join();
    return code;
}

class ADOExecuteAsideTest : public ::testing::TestWithParam<bool> { // WAL or rollback
protected:
    void SetUp() override
    {
        FFile = FFolder.File("Db.mdb");
        ADORawExec(FFile, String(GetParam() ? "PRAGMA journal_mode=WAL;" : "") +
                              "CREATE TABLE T (N INTEGER)");
        FillT();
        FConnection = new TADOConnection(&FOwner);
        FConnection->SetLoginPrompt(false);
        FConnection->SetConnectionString(Utf8ToUtf16("Data Source=" + FFile + ";"));
        if (!GetParam()) { // a reader at the first write keeps the rollback journal
            TOtherProgram reader(FFile, false);
            FConnection->Open();
            FConnection->BeginTrans();
            FConnection->RollbackTrans();
        }
        FConnection->Open();
        ASSERT_EQ(FConnection->GetDatabase()->GetJournalMode(), GetParam() ? "wal" : "delete");
    }
    String Count() const { return ADORawColumn(FFile, "SELECT count(*) FROM T"); }
    // T's 1000 rows, as at the start.
    void FillT() const
    {
        ADORawExec(FFile, "DELETE FROM T; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                          "FROM n WHERE i < 1000) INSERT INTO T SELECT i FROM n");
    }

    TADOTempFolder FFolder;
    String FFile;
    TComponent FOwner{nullptr};
    TADOConnection* FConnection = nullptr;
};

// Held up by another program's write, the statement waits in its thread:
// the caller's loop runs meanwhile, ends that write, and the rows all go.
TEST_P(ADOExecuteAsideTest, TheCallersLoopRunsWhileTheStatementWaits)
{
    FConnection->GetDatabase()->SetBusyTimeout(20000);
    auto other = std::make_unique<TOtherProgram>(FFile, true);
    Integer turns = 0;
    const Integer changed = FConnection->ExecuteAside("DELETE FROM T", [&] {
        if (++turns == 3)
            other.reset();
    });
    EXPECT_EQ(changed, 1000);
    EXPECT_GE(turns, 3);
    EXPECT_EQ(Count(), "0");
}

// Another program holding the file past the busy timeout, a trigger that
// refuses a row: SQLite's message, raised on the caller's thread, and
// every row stays.
TEST_P(ADOExecuteAsideTest, ARefusalChangesNothing)
{
    struct TCase {
        const char* Name;
        bool Write; // the other program writes (else reads)
        const char* Trigger;
        const char* Message;
        Integer Code;
    };
    const TCase cases[] = {
        {"another program writing", true, "", "database is locked", SQLITE_BUSY},
        {"another program reading", false, "", "database is locked", SQLITE_BUSY},
        {"a trigger", false,
         "CREATE TRIGGER keep BEFORE DELETE ON T WHEN OLD.N = 500 BEGIN "
         "SELECT RAISE(ABORT, 'kept'); END",
         "kept", SQLITE_CONSTRAINT},
    };
    FConnection->GetDatabase()->SetBusyTimeout(100);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (GetParam() && !c.Write && !*c.Trigger)
            continue; // a reader holds up the commit in rollback mode only
        if (*c.Trigger)
            FConnection->Execute(c.Trigger);
        std::unique_ptr<TOtherProgram> other;
        if (!*c.Trigger)
            other = std::make_unique<TOtherProgram>(FFile, c.Write);
        try {
            FConnection->ExecuteAside("DELETE FROM T", [] {});
            ADD_FAILURE() << "not refused";
        } catch (const ESqliteError& e) {
            EXPECT_EQ(e.GetMessage(), c.Message);
            EXPECT_EQ(e.GetPrimaryCode(), c.Code);
        }
        other.reset();
        EXPECT_EQ(Count(), "1000");
        if (*c.Trigger)
            FConnection->Execute("DROP TRIGGER keep");
    }
}

// The busy timeout counts the time the statement waits for locks, summed
// over its waits, and not its work between them, as SQLite counts its own
// within a statement on a plain connection. Counted from the first wait,
// the work between a wait for the write lock and one for the commit
// refused a statement that had waited about 220 ms of its 400, where the
// plain connection went through. Waits past the timeout in sum refuse the
// statement, though each is shorter. The plain connection is not asked
// there: SQLite adds up the sleeps it asked for, which a loaded machine
// stretches (waits of 300 and 300 ms went through on it in 1 of 20 rounds
// there).
TEST_P(ADOExecuteAsideTest, TheBusyTimeoutCountsTheWaitsAndNotTheWork)
{
    if (GetParam())
        GTEST_SKIP() << "a reader holds up a writer in rollback mode only";
    constexpr Integer timeoutMs = 400;
    FConnection->GetDatabase()->SetBusyTimeout(timeoutMs);
    // About half a second of work once it has its write lock (more on a
    // loaded machine), before its commit.
    const String sql = "DELETE FROM T WHERE N < (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < 3000000) SELECT count(*) FROM n)";
    // The locks held: another program's write from the start for writerMs,
    // a read until the statement has waited readerMs for its commit.
    const auto aside = [&](Integer writerMs, Integer readerMs) {
        THeldLocks locks(FFile, writerMs, readerMs);
        int code = SQLITE_OK;
        try {
            FConnection->ExecuteAside(sql, [&] { locks.Tick(); });
        } catch (const ESqliteError& e) {
            EXPECT_EQ(e.GetMessage(), "database is locked");
            code = e.GetPrimaryCode();
        }
        EXPECT_TRUE(locks.SawCommitWait()) << "it never waited for its commit";
        return code;
    };
    {
        SCOPED_TRACE("waits within the timeout");
        int plainCode = SQLITE_OK;
        {
            THeldLocks locks(FFile, 120, 100);
            plainCode = RunOnPlainConnection(FFile, sql, timeoutMs, locks);
            EXPECT_TRUE(locks.SawCommitWait());
        }
        EXPECT_EQ(plainCode, SQLITE_OK);
        EXPECT_EQ(Count(), "0");
        FillT();
        EXPECT_EQ(aside(120, 100), plainCode);
        EXPECT_EQ(Count(), "0");
        FillT();
    }
    {
        SCOPED_TRACE("waits past it, each shorter");
        EXPECT_EQ(aside(150, 350), SQLITE_BUSY);
        EXPECT_EQ(Count(), "1000");
    }
}

// A statement's wait for a lock runs out once: SQLite took a spill's lock
// that did not come in time as no failure and went on deleting in memory,
// so a reader that went before the commit let the statement succeed far
// past its timeout. A reader held half the timeout again after the
// statement began to wait refuses it, and every row stays.
TEST_P(ADOExecuteAsideTest, TheBusyTimeoutRunsOutOnceForTheWholeStatement)
{
    if (GetParam())
        GTEST_SKIP() << "a reader holds up a writer in rollback mode only";
    // Enough pages that the statement spills its changes before its commit.
    ADORawExec(FFile, "CREATE TABLE Pages (B BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                      "SELECT i + 1 FROM n WHERE i < 8000) INSERT INTO Pages SELECT "
                      "zeroblob(4000) FROM n");
    constexpr Integer timeoutMs = 200;
    FConnection->GetDatabase()->SetBusyTimeout(timeoutMs);
    auto reader = std::make_unique<TOtherProgram>(FFile, false);
    // The statement waits for its exclusive lock once it holds the pending
    // one, which keeps another connection from starting to read.
    sqlite3* probe = nullptr;
    ASSERT_EQ(sqlite3_open(FFile.c_str(), &probe), SQLITE_OK);
    std::optional<std::chrono::steady_clock::time_point> waiting;
    try {
        FConnection->ExecuteAside("DELETE FROM Pages", [&] {
            const auto now = std::chrono::steady_clock::now();
            if (!waiting && sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr,
                                         nullptr, nullptr) == SQLITE_BUSY)
                waiting = now;
            if (waiting && now - *waiting >= std::chrono::milliseconds(timeoutMs * 3 / 2))
                reader.reset();
        });
        ADD_FAILURE() << "not refused";
    } catch (const ESqliteError& e) {
        EXPECT_EQ(e.GetMessage(), "database is locked");
        EXPECT_EQ(e.GetPrimaryCode(), SQLITE_BUSY);
    }
    sqlite3_close(probe);
    EXPECT_TRUE(waiting) << "the statement never waited";
    reader.reset();
    EXPECT_EQ(ADORawColumn(FFile, "SELECT count(*) FROM Pages"), "8000");
}

// Refused at a spill of its changes, the statement ends there. SQLite
// takes the spill's lock refused as no failure and goes on, and an
// interrupt reaches a DELETE of a whole table only once every page of it
// has been read: it held every page it changed in memory until then, and
// was refused that much later (a table of 400 MB: 10 s past its timeout,
// holding 438 MB). What SQLite's memory grew by tells how far it went.
TEST_P(ADOExecuteAsideTest, ARefusalAtASpillEndsTheStatementThere)
{
    if (GetParam())
        GTEST_SKIP() << "a reader holds up a writer in rollback mode only";
    constexpr Integer pages = 8000;
    ADORawExec(FFile, "CREATE TABLE Pages (B BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                      "SELECT i + 1 FROM n WHERE i < " +
                          IntToStr(pages) + ") INSERT INTO Pages SELECT zeroblob(4000) FROM n");
    FConnection->GetDatabase()->SetBusyTimeout(200);
    TOtherProgram reader(FFile, false);
    const sqlite3_int64 usedBefore = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    try {
        FConnection->ExecuteAside("DELETE FROM Pages", [] {});
        ADD_FAILURE() << "not refused";
    } catch (const ESqliteError& e) {
        EXPECT_EQ(e.GetMessage(), "database is locked");
        EXPECT_EQ(e.GetPrimaryCode(), SQLITE_BUSY);
    }
    const sqlite3_int64 grown = sqlite3_memory_highwater(0) - usedBefore;
    // Its spill threshold's pages (500), not the table's.
    EXPECT_LT(grown, pages * 4096 / 4) << "SQLite's memory grew by " << grown << " bytes";
    EXPECT_EQ(ADORawColumn(FFile, "SELECT count(*) FROM Pages"), IntToStr(pages));
}

// A connection opened for reading writes nothing aside either.
TEST_P(ADOExecuteAsideTest, AReadOnlyConnectionIsRefusedAsItsOwnWritesAre)
{
    auto* reading = new TADOConnection(&FOwner);
    reading->SetLoginPrompt(false);
    reading->SetConnectionString(Utf8ToUtf16("Data Source=" + FFile + ";Mode=Read;"));
    reading->Open();
    try {
        reading->ExecuteAside("DELETE FROM T", [] {});
        ADD_FAILURE() << "written";
    } catch (const ESqliteError& e) {
        EXPECT_EQ(e.GetMessage(), "attempt to write a readonly database");
    }
    EXPECT_EQ(Count(), "1000");
}

// Inside a transaction the statement is the transaction's: it runs on the
// caller's connection and goes back with it.
TEST_P(ADOExecuteAsideTest, InsideATransactionItBelongsToIt)
{
    FConnection->BeginTrans();
    Integer turns = 0;
    EXPECT_EQ(FConnection->ExecuteAside("DELETE FROM T", [&] { ++turns; }), 1000);
    EXPECT_EQ(turns, 0);
    FConnection->RollbackTrans();
    EXPECT_EQ(Count(), "1000");
}

// Given up while it waits (the caller's loop raised): interrupted, rolled
// back, its thread ended.
TEST_P(ADOExecuteAsideTest, AStatementGivenUpChangesNothing)
{
    FConnection->GetDatabase()->SetBusyTimeout(20000);
    TOtherProgram other(FFile, true);
    {
        TSqliteWriteAside aside(*FConnection->GetDatabase(), "DELETE FROM T");
        EXPECT_FALSE(aside.Wait(50));
    }
    EXPECT_EQ(Count(), "1000");
}

INSTANTIATE_TEST_SUITE_P(JournalModes, ADOExecuteAsideTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wal" : "Rollback"; });

} // namespace
