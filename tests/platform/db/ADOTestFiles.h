#pragma once
// Temporary folders and SQLite files for the database tests.

#include "platform/db/SqliteTable.h"
#include "platform/rtl/System.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its files.
class TADOTempFolder {
public:
    TADOTempFolder()
    {
        String pattern = (std::filesystem::temp_directory_path() / "station-db-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TADOTempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }
    TADOTempFolder(const TADOTempFolder&) = delete;
    TADOTempFolder& operator=(const TADOTempFolder&) = delete;

    String File(const String& name) const { return (FPath / name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// Runs SQL on a file with the plain C API (creating the file), for setting
// up and checking what the classes under test wrote.
inline void ADORawExec(const String& file, const String& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs SQL through the sqlite3 shell on a file (creating it), as another
// program writes it; the test fails when the shell reports an error.
inline void ADOShellExec(const String& file, const String& sql)
{
    FILE* shell = popen(("sqlite3 -bail '" + file + "'").c_str(), "w");
    ASSERT_NE(shell, nullptr);
    std::fwrite(sql.data(), 1, sql.size(), shell);
    EXPECT_EQ(pclose(shell), 0) << sql;
}

// The first column of every row of a query, "NULL" for Null, joined by '|'.
inline String ADORawColumn(const String& file, const String& sql)
{
    sqlite3* db = nullptr;
    String result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<cannot open>";
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        bool first = true;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            result += (first ? "" : "|") +
                      (text ? String(reinterpret_cast<const char*>(text)) : String("NULL"));
            first = false;
        }
    } else {
        result = String("<") + sqlite3_errmsg(db) + ">";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// The station's record table: SN, Time and C1 .. C64.
inline String ADOStationTableSql()
{
    String sql = "CREATE TABLE DataTab (SN INTEGER, [Time] NVARCHAR(50)";
    for (int i = 1; i <= 64; ++i)
        sql += ", C" + std::to_string(i) + " NVARCHAR(50)";
    return sql + ")";
}

// Every row of table T, read through the table's list and cache, and the
// file itself hold the model's N values in order.
inline void ADOExpectRowsMatch(TSqliteTable& table, const std::vector<Int64>& model,
                               const String& file)
{
    ASSERT_EQ(table.RowCount(), static_cast<Integer>(model.size()));
    String expected;
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(table.Row(static_cast<Integer>(i)).AsInt64(0), model[i]) << "row " << i;
        expected += (i ? "|" : "") + std::to_string(model[i]);
    }
    EXPECT_EQ(ADORawColumn(file, "SELECT N FROM T ORDER BY rowid"), expected);
}
