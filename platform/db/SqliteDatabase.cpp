#include "platform/db/SqliteDatabase.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SSqliteCannotOpen = "Cannot open database '%s': %s";
constexpr const char* SSqliteCannotRead = "Cannot read database '%s': %s";
constexpr const char* SSqliteNoFileName = "no file name given";
constexpr const char* SSqliteEmptyFile = "the file is empty: not a database";
constexpr const char* SSqliteNotADatabase = "file is not a database";

// SQLite takes an empty file for a new database and writes its header into
// it at the first pragma; a file with another header it refuses only once
// asked for the schema. Both are checked before SQLite sees the file, so a
// file that is no database is never written to. Null when the file may be
// opened (a missing or unreadable file gets SQLite's own message).
const char* NotADatabase(const String& path)
{
    static constexpr char header[] = "SQLite format 3"; // and its terminating zero
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    char start[sizeof header] = {};
    const std::size_t read = std::fread(start, 1, sizeof start, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return nullptr;
    if (read == 0)
        return SSqliteEmptyFile;
    return read == sizeof start && std::memcmp(start, header, sizeof header) == 0
               ? nullptr
               : SSqliteNotADatabase;
}

// SQLite's message for `code` on `handle`; the OS error joins a failed open,
// where SQLite's own text ("unable to open database file") says little.
String SqliteMessage(sqlite3* handle, int code)
{
    String message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
    if (handle && (code & 0xFF) == SQLITE_CANTOPEN) {
        const int systemError = sqlite3_system_errno(handle);
        if (systemError != 0)
            message += " (" + String(std::strerror(systemError)) + ")";
    }
    return message;
}

} // namespace

TSqliteDatabase::TSqliteDatabase(const String& fileName, bool readOnly, Integer busyTimeoutMs)
    : FFileName(fileName), FReadOnly(readOnly)
{
    if (Trim(fileName).empty())
        throw ESqliteError(Format(SSqliteCannotOpen, {fileName, SSqliteNoFileName}),
                           SQLITE_CANTOPEN);
    // ":memory:" and "" are SQLite's names for databases without a file; here
    // a name always means a file, so ask for it as a path.
    const String path = fileName == ":memory:" ? "./" + fileName : fileName;
    // No SQLITE_OPEN_CREATE: a missing file is an error, never a new empty
    // database. A connection serves one thread (the GUI's), so SQLite need
    // not lock it on every call. A FIFO there would hold the look at the
    // header (and SQLite) until a writer came.
    if (const String kind = NotARegularFile(path); !kind.empty())
        throw ESqliteError(Format(SSqliteCannotOpen, {fileName, kind}), SQLITE_CANTOPEN);
    if (const char* problem = NotADatabase(path))
        throw ESqliteError(Format(SSqliteCannotOpen, {fileName, problem}), SQLITE_NOTADB);
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &FHandle, flags, nullptr);
    if (code != SQLITE_OK) {
        const String message = SqliteMessage(FHandle, code);
        const int extended = FHandle ? sqlite3_extended_errcode(FHandle) : code;
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
        throw ESqliteError(Format(SSqliteCannotOpen, {fileName, message}), extended);
    }
    sqlite3_extended_result_codes(FHandle, 1);
    try {
        SetBusyTimeout(busyTimeoutMs);
        // Opening is lazy: read the schema now, so that a file that is no
        // database, or is corrupt, fails here with SQLite's message.
        ExecUnprepared("SELECT count(*) FROM sqlite_master");
        // WAL waits for the first write (PrepareToWrite): switching it now
        // would write the header of a file its reader may yet refuse.
        FWalPending = !readOnly;
        ExecUnprepared("PRAGMA synchronous=NORMAL");
        // The file's pages kept read: a few hundred kilobytes, not SQLite's
        // 2 MB, so that a walk over a table (a copy, an export) does not
        // leave them all behind beside what it made; the system caches the
        // file anyway. A transaction's changed pages spill as before.
        ExecUnprepared("PRAGMA cache_size=-" + std::to_string(PageCacheBytes / 1024));
        ExecUnprepared("PRAGMA cache_spill=" + std::to_string(SpillPages));
    } catch (const ESqliteError& e) {
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
        throw ESqliteError(Format(SSqliteCannotOpen, {fileName, e.GetMessage()}), e.GetErrorCode());
    }
}

TSqliteDatabase::~TSqliteDatabase()
{
    sqlite3_close_v2(FHandle);
}

void TSqliteDatabase::SetReaderAside(const void* owner, std::function<void()> stop)
{
    std::erase_if(FReadersAside, [&](const auto& reader) { return reader.first == owner; });
    if (stop)
        FReadersAside.emplace_back(owner, std::move(stop));
}

void TSqliteDatabase::PrepareToWrite()
{
    // Each reader is stopped once; one started later registers again.
    while (!FReadersAside.empty()) {
        const std::function<void()> stop = FReadersAside.back().second;
        FReadersAside.pop_back();
        stop();
    }
    // Not inside a transaction, nor while a statement is reading: the switch
    // cannot be made then, so it waits for a later write.
    if (!FWalPending || InTransaction())
        return;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(FHandle, nullptr); statement;
         statement = sqlite3_next_stmt(FHandle, statement))
        if (sqlite3_stmt_busy(statement))
            return;
    FWalPending = false;
    // Switching to WAL needs the file to itself: another program reading it
    // in rollback mode would make it wait, then fail.
    const Integer busyTimeoutMs = FBusyTimeoutMs;
    SetBusyTimeout(0);
    // A write-protected file keeps its mode and its writes fail with SQLite's
    // "attempt to write a readonly database"; a busy one keeps its journal
    // mode until a later connection finds it free. Either way the write
    // itself tells what goes wrong, so the switch's own result is not asked.
    sqlite3_exec(FHandle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    SetBusyTimeout(busyTimeoutMs);
}

void TSqliteDatabase::Exec(const String& sql)
{
    PrepareToWrite();
    ExecUnprepared(sql);
}

void TSqliteDatabase::ExecUnprepared(const String& sql)
{
    char* error = nullptr;
    const int code = sqlite3_exec(FHandle, sql.c_str(), nullptr, nullptr, &error);
    if (code == SQLITE_OK)
        return;
    const String message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw ESqliteError(message, sqlite3_extended_errcode(FHandle));
}

Int64 TSqliteDatabase::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(FHandle);
}

Integer TSqliteDatabase::Changes() const
{
    return sqlite3_changes(FHandle);
}

bool TSqliteDatabase::InTransaction() const
{
    return sqlite3_get_autocommit(FHandle) == 0;
}

String TSqliteDatabase::GetJournalMode() const
{
    sqlite3_stmt* statement = nullptr;
    String mode;
    if (sqlite3_prepare_v2(FHandle, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        mode = text ? text : "";
    }
    sqlite3_finalize(statement);
    return mode;
}

void TSqliteDatabase::SetBusyTimeout(Integer milliseconds)
{
    FBusyTimeoutMs = milliseconds;
    sqlite3_busy_timeout(FHandle, milliseconds > 0 ? milliseconds : 0);
}

void TSqliteDatabase::Raise(int code, const String& context) const
{
    const String message = SqliteMessage(FHandle, code);
    const int extended = sqlite3_extended_errcode(FHandle);
    throw ESqliteError(context.empty() ? message : context + ": " + message,
                       extended != SQLITE_OK ? extended : code);
}

// ---- Statements -------------------------------------------------------------

TSqliteStatement::TSqliteStatement(TSqliteDatabase& database, const String& sql)
    : FDatabase(database)
{
    const int code =
        sqlite3_prepare_v3(database.Handle(), sql.c_str(), static_cast<int>(sql.size()) + 1,
                           SQLITE_PREPARE_PERSISTENT, &FHandle, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(FHandle);
        FHandle = nullptr;
        database.Raise(code);
    }
    FReadOnly = sqlite3_stmt_readonly(FHandle) != 0;
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(FHandle);
}

bool TSqliteStatement::Step()
{
    if (!FReadOnly)
        FDatabase.PrepareToWrite();
    const int code = sqlite3_step(FHandle);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    String message = sqlite3_errmsg(FDatabase.Handle());
    const int extended = sqlite3_extended_errcode(FDatabase.Handle());
    sqlite3_reset(FHandle);
    // A damaged file is found where a read reaches the damage (a table's
    // root page at its open, any other page later): the message names the
    // file, as the open's errors do.
    if ((extended & 0xFF) == SQLITE_CORRUPT || (extended & 0xFF) == SQLITE_NOTADB)
        message = Format(SSqliteCannotRead, {FDatabase.GetFileName(), message});
    throw ESqliteError(message, extended);
}

void TSqliteStatement::Execute()
{
    while (Step()) {
    }
    Reset();
}

void TSqliteStatement::Reset()
{
    sqlite3_reset(FHandle);
}

void TSqliteStatement::ClearBindings()
{
    sqlite3_clear_bindings(FHandle);
}

void TSqliteStatement::BindNull(Integer index)
{
    const int code = sqlite3_bind_null(FHandle, index + 1);
    if (code != SQLITE_OK)
        FDatabase.Raise(code);
}

void TSqliteStatement::BindInt64(Integer index, Int64 value)
{
    const int code = sqlite3_bind_int64(FHandle, index + 1, value);
    if (code != SQLITE_OK)
        FDatabase.Raise(code);
}

void TSqliteStatement::BindDouble(Integer index, double value)
{
    const int code = sqlite3_bind_double(FHandle, index + 1, value);
    if (code != SQLITE_OK)
        FDatabase.Raise(code);
}

void TSqliteStatement::BindText(Integer index, std::string_view text)
{
    const int code = sqlite3_bind_text64(FHandle, index + 1, text.data(), text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK)
        FDatabase.Raise(code);
}

void TSqliteStatement::BindBlob(Integer index, std::string_view bytes)
{
    const int code =
        sqlite3_bind_blob64(FHandle, index + 1, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        FDatabase.Raise(code);
}

Integer TSqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(FHandle);
}

int TSqliteStatement::ColumnType(Integer column) const
{
    return sqlite3_column_type(FHandle, column);
}

Int64 TSqliteStatement::ColumnInt64(Integer column) const
{
    return sqlite3_column_int64(FHandle, column);
}

double TSqliteStatement::ColumnDouble(Integer column) const
{
    return sqlite3_column_double(FHandle, column);
}

std::string_view TSqliteStatement::ColumnText(Integer column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FHandle, column));
    const int size = sqlite3_column_bytes(FHandle, column);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

std::string_view TSqliteStatement::ColumnBlob(Integer column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(FHandle, column));
    const int size = sqlite3_column_bytes(FHandle, column);
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view();
}

String TSqliteStatement::ColumnName(Integer column) const
{
    const char* name = sqlite3_column_name(FHandle, column);
    return name ? name : "";
}

String TSqliteStatement::ColumnDeclType(Integer column) const
{
    const char* type = sqlite3_column_decltype(FHandle, column);
    return type ? type : "";
}

String SqliteQuoteName(const String& name)
{
    String quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}
