/*
 * Builds a database under a temporary name and renames it into place once it is complete. The
 * steps depend on their order: the script runs, the connection closes so that the log is merged
 * into the file, and only then does the rename happen. The first failure is kept in code and
 * failure, and the cleanup at the end reports it.
 */
#include "platform/db/SqliteCreate.h"

#include "platform/db/SqliteDatabase.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

constexpr const char* SSqliteCannotCreate = "Cannot create database '%s': %s";

[[noreturn]] void CreateFailed(const String& fileName, const String& reason, Integer code)
{
    throw ESqliteError(Format(SSqliteCannotCreate, {fileName, reason}), code);
}

} // namespace

void CreateDatabaseFile(const String& FileName, const String& Sql)
{
    if (FileName.empty())
        CreateFailed(FileName, "no file name given", SQLITE_CANTOPEN);
    if (FileExists(FileName) || DirectoryExists(FileName))
        CreateFailed(FileName, "the file exists", SQLITE_CANTOPEN);

    String temporary = FileName + ".new-XXXXXX";
    // mkstemp replaces the X's in the string itself and creates the file, so the name is taken at
    // once. SQLite accepts the empty file as a new database, which is why the open needs no create
    // flag.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        CreateFailed(FileName, std::strerror(errno), SQLITE_CANTOPEN);
    ::close(fd);

    String failure;
    int code = SQLITE_OK;
    sqlite3* handle = nullptr;
    code = sqlite3_open_v2(temporary.c_str(), &handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
    if (code == SQLITE_OK) {
        // WAL, as every connection uses it: this also writes the header, so
        // the file is a database even without tables.
        String script = "PRAGMA journal_mode=WAL;";
        if (!Sql.empty())
            script += "BEGIN;" + Sql + ";COMMIT;";
        char* message = nullptr;
        code = sqlite3_exec(handle, script.c_str(), nullptr, nullptr, &message);
        if (code != SQLITE_OK)
            failure = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
    } else {
        failure = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
    }
    // The last connection's close moves the log into the file and removes it.
    const int closed = sqlite3_close(handle);
    // A close error counts only if nothing failed before, so that it does not hide the first
    // reason.
    if (code == SQLITE_OK && closed != SQLITE_OK) {
        code = closed;
        failure = sqlite3_errstr(closed);
    }
    if (code == SQLITE_OK && !RenameFile(temporary, FileName)) {
        code = SQLITE_CANTOPEN;
        failure = FileExists(FileName) ? "the file exists" : std::strerror(errno);
    }
    if (code != SQLITE_OK) {
        DeleteFile(temporary);
        DeleteFile(temporary + "-wal");
        DeleteFile(temporary + "-shm");
        CreateFailed(FileName, failure, code);
    }
}
