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
    // The time slept waiting for locks so far, summed over every lock the
    // statement asks for (its write lock, a spill of its changes, its
    // commit); the work between the waits does not count. The statement's
    // thread's alone.
    std::chrono::steady_clock::duration Waited{};
    bool TimedOut = false;         // the waits ran out: the statement was ended there
    std::function<void()> OnEnded; // on this thread, once ended (not given up)

    // Ended (refused or given up): it takes no further lock.
    bool Ending()
    {
        std::lock_guard<std::mutex> guard(Lock);
        return TimedOut || Cancelled;
    }
};

namespace {

constexpr const char* SSqliteAsideInTransaction =
    "Cannot write on another connection while this one is inside a transaction";

// The busy timeout, counted over the statement's waits for locks, summed,
// as SQLite counts its own within a statement; the work between them does
// not count. When the waits pass the timeout the statement is refused
// there: interrupted, and every lock it asks for after that refused (the
// stopping VFS below). SQLite takes a lock it could not have for a spill of
// the statement's changes as no failure and goes on, its changes piling up
// in memory, and an interrupt reaches a DELETE of a whole table only once
// it has read every page. Cut short when the statement is given up: an
// interrupt does not end a wait for a lock.
int WaitForLock(void* context, int)
{
    auto& job = *static_cast<TSqliteWriteAside::TJob*>(context);
    const auto timeout = std::chrono::milliseconds(job.BusyTimeoutMs);
    {
        std::lock_guard<std::mutex> guard(job.Lock);
        if (job.Cancelled)
            return 0;
        if (job.Waited >= timeout) {
            job.TimedOut = true;
            if (job.Db)
                sqlite3_interrupt(job.Db);
            return 0;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(5), timeout - job.Waited));
    job.Waited += std::chrono::steady_clock::now() - start;
    return 1;
}

// The statement running on this thread, while it runs.
thread_local TSqliteWriteAside::TJob* RunningJob = nullptr;

// The statement's connection opens its files through a VFS of its own that
// hands every call to the default one, and refuses a lock with
// SQLITE_INTERRUPT once the statement running on the thread is ending. A
// lock SQLite could not have for a spill is no failure to it; a refused
// one ends the statement at the page it was about to read, and SQLite rolls
// it back (nothing was written to the file without that lock).
struct TStoppingFile {
    sqlite3_file Base;  // its methods: StoppingMethods
    sqlite3_file* Real; // the default VFS's file, in the memory right after this
};

sqlite3_vfs* DefaultVfs = nullptr; // what the stopping VFS hands its calls to

sqlite3_file* RealFile(sqlite3_file* file)
{
    return reinterpret_cast<TStoppingFile*>(file)->Real;
}

int LockUnlessEnding(sqlite3_file* file, int level)
{
    if (RunningJob && RunningJob->Ending())
        return SQLITE_INTERRUPT;
    return RealFile(file)->pMethods->xLock(RealFile(file), level);
}

constexpr sqlite3_io_methods StoppingMethods = {
    3,
    [](sqlite3_file* f) { return RealFile(f)->pMethods->xClose(RealFile(f)); },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return RealFile(f)->pMethods->xRead(RealFile(f), data, amount, offset);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        return RealFile(f)->pMethods->xWrite(RealFile(f), data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
        return RealFile(f)->pMethods->xTruncate(RealFile(f), size);
    },
    [](sqlite3_file* f, int flags) { return RealFile(f)->pMethods->xSync(RealFile(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) {
        return RealFile(f)->pMethods->xFileSize(RealFile(f), size);
    },
    LockUnlessEnding,
    [](sqlite3_file* f, int level) { return RealFile(f)->pMethods->xUnlock(RealFile(f), level); },
    [](sqlite3_file* f, int* reserved) {
        return RealFile(f)->pMethods->xCheckReservedLock(RealFile(f), reserved);
    },
    [](sqlite3_file* f, int op, void* arg) {
        return RealFile(f)->pMethods->xFileControl(RealFile(f), op, arg);
    },
    [](sqlite3_file* f) { return RealFile(f)->pMethods->xSectorSize(RealFile(f)); },
    [](sqlite3_file* f) { return RealFile(f)->pMethods->xDeviceCharacteristics(RealFile(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** memory) {
        return RealFile(f)->pMethods->xShmMap(RealFile(f), region, size, extend, memory);
    },
    [](sqlite3_file* f, int offset, int count, int flags) {
        return RealFile(f)->pMethods->xShmLock(RealFile(f), offset, count, flags);
    },
    [](sqlite3_file* f) { RealFile(f)->pMethods->xShmBarrier(RealFile(f)); },
    [](sqlite3_file* f, int remove) {
        return RealFile(f)->pMethods->xShmUnmap(RealFile(f), remove);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** pages) {
        return RealFile(f)->pMethods->xFetch(RealFile(f), offset, amount, pages);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* pages) {
        return RealFile(f)->pMethods->xUnfetch(RealFile(f), offset, pages);
    },
};

// For a file whose methods lack the shared memory and mapping ones: SQLite
// then neither maps it nor keeps a WAL beside it, as without this VFS.
constexpr sqlite3_io_methods StoppingMethodsV1 = [] {
    sqlite3_io_methods methods = StoppingMethods;
    methods.iVersion = 1;
    return methods;
}();

int OpenStopping(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto& stopping = *reinterpret_cast<TStoppingFile*>(file);
    stopping.Real = reinterpret_cast<sqlite3_file*>(&stopping + 1);
    const int code = DefaultVfs->xOpen(DefaultVfs, name, stopping.Real, flags, outFlags);
    // SQLite closes a file whose methods are set, opened or not.
    const sqlite3_io_methods* real = stopping.Real->pMethods;
    stopping.Base.pMethods = !real                 ? nullptr
                             : real->iVersion >= 3 ? &StoppingMethods
                                                   : &StoppingMethodsV1;
    return code;
}

// Registered once, beside the default VFS (which stays the default); its
// other calls (paths, access, time) are the default one's.
const char* StoppingVfsName()
{
    static const char* const name = [] {
        DefaultVfs = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = *DefaultVfs;
        vfs.pNext = nullptr;
        vfs.szOsFile = static_cast<int>(sizeof(TStoppingFile)) + DefaultVfs->szOsFile;
        vfs.zName = "station-aside";
        vfs.xOpen = OpenStopping;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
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
    int code = sqlite3_open_v2(file.c_str(), &db, flags, StoppingVfsName());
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
    if (code == SQLITE_OK) {
        RunningJob = job.get();
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        RunningJob = nullptr;
    }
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
