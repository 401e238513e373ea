#pragma once
// A thin layer over the SQLite C API for the station's database table: a
// connection that opens only files that exist, prepared statements, and
// errors that carry SQLite's own message inside an EDatabaseError.
//
// Every connection writes in WAL journal mode with synchronous NORMAL: a
// commit reaches the file (the write-ahead log) before the call returns, so a
// crash of the program loses nothing committed; a power cut may lose the last
// few commits but never corrupts the file. The switch to WAL is made before
// the first write, not at the open: a file that is only read (or that its
// reader refuses) keeps every byte.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failure reported by SQLite: the message holds SQLite's text, ErrorCode
// its extended result code (SQLITE_READONLY, SQLITE_BUSY, SQLITE_CORRUPT ...).
class ESqliteError : public EDatabaseError {
public:
    ESqliteError(const String& message, Integer errorCode)
        : EDatabaseError(message), FErrorCode(errorCode)
    {
    }
    const char* ClassName() const override { return "ESqliteError"; }
    Integer GetErrorCode() const { return FErrorCode; }
    // The primary result code (the low byte of the extended one).
    Integer GetPrimaryCode() const { return FErrorCode & 0xFF; }

private:
    Integer FErrorCode = 0;
};

class TSqliteDatabase {
public:
    // Opens an existing database file; a missing file raises ESqliteError
    // (SQLite's "unable to open database file") and is not created. The
    // first read happens here, so a file that is no database ("file is not a
    // database") fails now rather than at the first statement. `busyTimeoutMs`
    // is how long a statement waits for another connection's lock (0: not at
    // all).
    TSqliteDatabase(const String& fileName, bool readOnly, Integer busyTimeoutMs);
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    const String& GetFileName() const { return FFileName; }
    bool GetReadOnly() const { return FReadOnly; }
    sqlite3* Handle() const { return FHandle; }

    // Runs SQL that returns no rows; as a write, after PrepareToWrite.
    void Exec(const String& sql);
    // Before a write (or a transaction) of this connection: stops the readers
    // aside, then switches the file to WAL the first time it can. Statements
    // call it themselves.
    void PrepareToWrite();
    // A reader of the file on a connection of its own (a table's count) that
    // this connection's writes must not wait for: in rollback mode its read
    // lock would hold them up. `stop` ends it and is called before the next
    // write; an empty `stop` removes the reader of `owner`.
    void SetReaderAside(const void* owner, std::function<void()> stop);
    Int64 LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    Integer Changes() const;
    // Whether a transaction begun with BEGIN is open.
    bool InTransaction() const;
    // The file's journal mode as SQLite names it ("wal", "delete" ...; empty
    // when it cannot be read). Asked as a read: SQLite counts the pragma as
    // a write, and a statement stepped as one would switch the file to WAL.
    String GetJournalMode() const;
    // Milliseconds a statement waits for another connection's lock (0: not at all).
    Integer GetBusyTimeout() const { return FBusyTimeoutMs; }
    void SetBusyTimeout(Integer milliseconds);

    // The most the connection keeps of the file's pages read, and the pages
    // a transaction may change before they spill to the journal (SQLite's
    // usual cache of about 2 MB).
    static constexpr int PageCacheBytes = 256 * 1024;
    static constexpr int SpillPages = 500;

    // Raises ESqliteError for result `code` with the connection's message,
    // prefixed by `context` and ": " when a context is given.
    [[noreturn]] void Raise(int code, const String& context = {}) const;

private:
    void ExecUnprepared(const String& sql);

    String FFileName;
    bool FReadOnly = false;
    sqlite3* FHandle = nullptr;
    Integer FBusyTimeoutMs = 0;
    bool FWalPending = false; // opened for writing, not switched to WAL yet
    std::vector<std::pair<const void*, std::function<void()>>> FReadersAside;
};

// A prepared statement; parameters and columns are 0-based here.
class TSqliteStatement {
public:
    TSqliteStatement(TSqliteDatabase& database, const String& sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // True while a row is ready; false when done. Raises on failure (and
    // resets the statement, so that it can be run again).
    bool Step();
    // Runs a statement that returns no rows, then resets it.
    void Execute();
    void Reset();
    void ClearBindings();

    void BindNull(Integer index);
    void BindInt64(Integer index, Int64 value);
    void BindDouble(Integer index, double value);
    void BindText(Integer index, std::string_view text);
    void BindBlob(Integer index, std::string_view bytes);

    Integer ColumnCount() const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int ColumnType(Integer column) const;
    Int64 ColumnInt64(Integer column) const;
    double ColumnDouble(Integer column) const;
    // Good until the next Step, Reset or column conversion of this column.
    std::string_view ColumnText(Integer column) const;
    std::string_view ColumnBlob(Integer column) const;
    String ColumnName(Integer column) const;
    // The declared type of a result column taken straight from a table ("" otherwise).
    String ColumnDeclType(Integer column) const;

    sqlite3_stmt* Handle() const { return FHandle; }

private:
    TSqliteDatabase& FDatabase;
    sqlite3_stmt* FHandle = nullptr;
    bool FReadOnly = true; // fixed by the text: asked once, not at every step
};

// "name" as an SQL identifier, inner quotes doubled.
String SqliteQuoteName(const String& name);
