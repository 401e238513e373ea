#include "platform/db/SqliteWriteAside.h"

#include "platform/db/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

struct TSqliteWriteAside::TJob {
    std::mutex Lock;
    std::condition_variable Finished;
    std::thread Thread;
    sqlite3* Db = nullptr; // while the statement runs, for an interrupt
    bool Cancelled = false;
    bool Done = false;
    int Code = SQLITE_OK; // extended result code of the open or the statement
    String Message;       // SQLite's, when Code is not SQLITE_OK
    Integer Changes = 0;
    bool ReadOnly = false;     // opened as the caller's: its writes are refused
    Integer BusyTimeoutMs = 0; // ms; the caller's connection's
    // The statement's first wait for a lock: the timeout counts from there
    // for every lock it asks for (a spill of its changes, then its commit).
    bool Waited = false;
    std::chrono::steady_clock::time_point BusySince;
    bool TimedOut = false;         // a wait ran out: the statement was ended there
    std::function<void()> OnEnded; // on this thread, once ended (not given up)
};

namespace {

constexpr const char* SSqliteAsideInTransaction =
    "Cannot write on another connection while this one is inside a transaction";

// The busy timeout, counted once for the whole statement from its first
// wait. A wait that runs out refuses the statement: SQLite takes a lock it
// could not have for a spill of the statement's changes as no failure and
// goes on, its changes piling up in memory, and a reader gone by the
// commit let a clear succeed long after its timeout. The statement is
// interrupted where it can be, and its commit refused (RefuseLateCommit).
// Cut short when the statement is given up: an interrupt does not end a
// wait for a lock.
int WaitForLock(void* context, int)
{
    auto& job = *static_cast<TSqliteWriteAside::TJob*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (!std::exchange(job.Waited, true))
        job.BusySince = now;
    std::unique_lock<std::mutex> guard(job.Lock);
    if (job.Cancelled)
        return 0;
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - job.BusySince).count();
    if (waited >= job.BusyTimeoutMs) {
        job.TimedOut = true;
        if (job.Db)
            sqlite3_interrupt(job.Db);
        return 0;
    }
    guard.unlock();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::min<long long>(5, job.BusyTimeoutMs - waited)));
    return 1;
}

// A commit after a wait ran out becomes a rollback.
int RefuseLateCommit(void* context)
{
    auto& job = *static_cast<TSqliteWriteAside::TJob*>(context);
    std::lock_guard<std::mutex> guard(job.Lock);
    return job.TimedOut ? 1 : 0;
}

// The connection as the caller's: read-only where it is, its busy timeout,
// synchronous NORMAL, the same page cache. No SQLITE_OPEN_CREATE: the file
// exists.
int OpenAside(const String& file, TSqliteWriteAside::TJob& job, sqlite3*& db)
{
    const int flags = (job.ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK)
        return code;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, WaitForLock, &job);
    sqlite3_commit_hook(db, RefuseLateCommit, &job);
    const String pragmas = "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-" +
                           std::to_string(TSqliteDatabase::PageCacheBytes / 1024) +
                           "; PRAGMA cache_spill=" + std::to_string(TSqliteDatabase::SpillPages);
    return sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
}

void RunAside(const std::shared_ptr<TSqliteWriteAside::TJob>& job, const String& file,
              const String& sql)
{
    sqlite3* db = nullptr;
    int code = OpenAside(file, *job, db);
    if (code == SQLITE_OK) {
        std::lock_guard<std::mutex> guard(job->Lock);
        if (job->Cancelled)
            code = SQLITE_INTERRUPT;
        else
            job->Db = db;
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    bool timedOut = false; // ended by its wait for a lock: refused as SQLite refuses
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        timedOut = code != SQLITE_OK && job->TimedOut && !job->Cancelled;
    }
    if (timedOut)
        code = SQLITE_BUSY;
    // SQLite's own words where it failed; the code alone where this did.
    const bool said = code != SQLITE_OK && !timedOut && db && sqlite3_errcode(db) != SQLITE_OK;
    const String message = code == SQLITE_OK ? String()
                           : said            ? String(sqlite3_errmsg(db))
                                             : String(sqlite3_errstr(code));
    const int extended = said ? sqlite3_extended_errcode(db) : code;
    const Integer changes = code == SQLITE_OK ? sqlite3_changes(db) : 0;
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        job->Db = nullptr;
    }
    sqlite3_close_v2(db);
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        job->Code = extended;
        job->Message = message;
        job->Changes = changes;
        job->Done = true;
    }
    job->Finished.notify_all();
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> guard(job->Lock);
        cancelled = job->Cancelled;
    }
    if (job->OnEnded && !cancelled)
        job->OnEnded();
}

} // namespace

TSqliteWriteAside::TSqliteWriteAside(TSqliteDatabase& database, const String& sql,
                                     std::function<void()> onEnded)
{
    if (database.InTransaction())
        throw EDatabaseError(SSqliteAsideInTransaction);
    // A reader aside of the caller's (a table's count) would hold the
    // statement's commit up in rollback mode; the switch to WAL lets
    // readers and this writer pass each other.
    database.PrepareToWrite();
    FJob = std::make_shared<TJob>();
    FJob->ReadOnly = database.GetReadOnly();
    FJob->BusyTimeoutMs = database.GetBusyTimeout();
    FJob->OnEnded = std::move(onEnded);
    FJob->Thread = std::thread(RunAside, FJob, database.GetFileName(), sql);
}

TSqliteWriteAside::~TSqliteWriteAside()
{
    {
        std::lock_guard<std::mutex> guard(FJob->Lock);
        FJob->Cancelled = true;
        if (FJob->Db && !FJob->Done)
            sqlite3_interrupt(FJob->Db);
    }
    FJob->Thread.join();
}

bool TSqliteWriteAside::Wait(Integer waitMs)
{
    std::unique_lock<std::mutex> guard(FJob->Lock);
    FJob->Finished.wait_for(guard, std::chrono::milliseconds(waitMs > 0 ? waitMs : 0),
                            [&] { return FJob->Done; });
    return FJob->Done;
}

Integer TSqliteWriteAside::Result()
{
    std::unique_lock<std::mutex> guard(FJob->Lock);
    FJob->Finished.wait(guard, [&] { return FJob->Done; });
    if (FJob->Code != SQLITE_OK)
        throw ESqliteError(FJob->Message, FJob->Code);
    return FJob->Changes;
}
