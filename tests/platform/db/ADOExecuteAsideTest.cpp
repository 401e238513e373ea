// TADOConnection::ExecuteAside and TSqliteWriteAside: one writing statement
// on a connection of its own in another thread while the caller's loop
// runs, whole or not at all, in either journal mode.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/SqliteWriteAside.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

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

class ADOExecuteAsideTest : public ::testing::TestWithParam<bool> { // WAL or rollback
protected:
    void SetUp() override
    {
        FFile = FFolder.File("Db.mdb");
        ADORawExec(FFile, String(GetParam() ? "PRAGMA journal_mode=WAL;" : "") +
                              "CREATE TABLE T (N INTEGER); WITH RECURSIVE n(i) AS (SELECT 1 "
                              "UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO T "
                              "SELECT i FROM n");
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
