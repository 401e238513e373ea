#pragma once
// A SQLite file of the station's record shape (SN, Time, C1 .. C64) for the
// grid's end-to-end pictures, and a form's table over it or over any table
// of a file.

#include "platform/classes/StreamingText.h"
#include "platform/controls/Forms.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Conversions.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh file `Stem`-<pid>.mdb in the temporary folder holding an empty
// DataTab, opened with a transaction begun: the caller inserts its rows and
// hands the handle to CommitStationFile.
inline sqlite3* CreateStationFile(const std::string& Stem, std::string& File)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (Stem + "-" + std::to_string(getpid()) + ".mdb");
    std::filesystem::remove(path);
    File = path.string();
    sqlite3* db = nullptr;
    sqlite3_open(File.c_str(), &db);
    std::string sql = "CREATE TABLE DataTab (SN INTEGER, [Time] NVARCHAR(50)";
    for (int c = 1; c <= 64; ++c)
        sql += ", C" + std::to_string(c) + " NVARCHAR(50)";
    sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    return db;
}

inline void CommitStationFile(sqlite3* Db)
{
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
}

// The table Name of the SQLite file File through a connection of its own,
// both owned by Owner; the table is not opened.
inline TADOTable* NewFileTable(TComponent* Owner, const String& File, const WideString& Name)
{
    auto* connection = new TADOConnection(Owner);
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(Utf8ToUtf16("Data Source=" + File + ";"));
    auto* table = new TADOTable(Owner);
    table->SetConnection(connection);
    table->SetTableName(Name);
    return table;
}

// The connection, DataTab and a data source over it, owned by Form; the
// table is not opened.
struct TStationTable {
    TADOConnection* Connection = nullptr;
    TADOTable* Table = nullptr;
    TDataSource* Source = nullptr;
};

inline TStationTable StationTableOn(TForm* Form, const std::string& File)
{
    TStationTable t;
    t.Connection = new TADOConnection(Form);
    t.Connection->SetLoginPrompt(false);
    t.Connection->SetConnectionString(
        Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File + ";"));
    t.Table = new TADOTable(Form);
    t.Table->SetConnection(t.Connection);
    t.Table->SetTableName(u"DataTab");
    t.Table->SetCursorType(ctStatic);
    t.Source = new TDataSource(Form);
    t.Source->SetDataSet(t.Table);
    return t;
}
