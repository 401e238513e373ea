#pragma once
// The station's record table (SN, Time, C1 .. C64) of 1,000,000 rows in a
// SQLite file made once per benchmark program, and the station's connection
// and table over such a file. Shared by the benchmarks of the table and of
// what runs over it.

#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace StationBench {

constexpr int RowCount = 1000000;
constexpr int ChannelCount = 64;
constexpr int WrittenChannels = 60; // C61 .. C64 stay empty, as the station leaves them

inline void Check(int code, sqlite3* db, const char* what)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// ---- The table file ----------------------------------------------------------

class TBenchFiles {
public:
    static TBenchFiles& Get()
    {
        static TBenchFiles files;
        return files;
    }
    // A fresh copy of the 1,000,000-row table to work on.
    std::string WorkCopy()
    {
        const std::string work = (FFolder / "work.mdb").string();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(work + suffix);
        std::filesystem::copy_file(FMaster, work);
        return work;
    }
    const std::string& Master() const { return FMaster; }
    std::uintmax_t MasterSize() const { return std::filesystem::file_size(FMaster); }

private:
    TBenchFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-db-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FFolder = pattern;
        FMaster = (FFolder / "Db.mdb").string();
        Generate();
    }
    ~TBenchFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }

    void Generate()
    {
        sqlite3* db = nullptr;
        Check(sqlite3_open(FMaster.c_str(), &db), db, "create");
        std::string sql = "CREATE TABLE DataTab (SN INTEGER, [Time] NVARCHAR(50)";
        for (int c = 1; c <= ChannelCount; ++c)
            sql += ", C" + std::to_string(c) + " NVARCHAR(50)";
        sql += ")";
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "create table");
        Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; BEGIN", nullptr, nullptr, nullptr), db,
              "begin");
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, InsertSql().c_str(), -1, &insert, nullptr), db, "prepare");
        for (int r = 0; r < RowCount; ++r) {
            BindRow(insert, r + 1);
            Check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite3_close(db);
    }

    std::filesystem::path FFolder;
    std::string FMaster;

public:
    // INSERT of SN, Time and C1 .. C60: the columns an acquisition writes.
    static std::string InsertSql()
    {
        std::string names = "SN, [Time]";
        std::string values = "?, ?";
        for (int c = 1; c <= WrittenChannels; ++c) {
            names += ", C" + std::to_string(c);
            values += ", ?";
        }
        return "INSERT INTO DataTab (" + names + ") VALUES (" + values + ")";
    }
    // Value rows and judgement rows, as the station writes them.
    static std::string ChannelText(int sn, int channel)
    {
        if (sn % 2 == 0)
            return channel % 7 == 0 ? "N+" : "OK";
        char text[16];
        std::snprintf(text, sizeof text, "%d.%03d", channel % 3, sn % 1000);
        return text;
    }
    static std::string TimeText(int sn) { return sn % 2 == 0 ? "Result" : "2024-3-5  14:02:11"; }
    static void BindRow(sqlite3_stmt* insert, int sn)
    {
        sqlite3_bind_int(insert, 1, sn);
        const std::string time = TimeText(sn);
        sqlite3_bind_text(insert, 2, time.c_str(), -1, SQLITE_TRANSIENT);
        for (int c = 1; c <= WrittenChannels; ++c) {
            const std::string text = ChannelText(sn, c);
            sqlite3_bind_text(insert, 2 + c, text.c_str(), -1, SQLITE_TRANSIENT);
        }
    }
};

// The station's connection and table on a file.
struct TStationTable {
    explicit TStationTable(const std::string& file)
    {
        Connection = new TADOConnection(&Owner);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(
            Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";"));
        Table = new TADOTable(&Owner);
        Table->SetConnection(Connection);
        Table->SetTableName(u"DataTab");
        Table->SetCursorType(ctStatic);
    }
    TComponent Owner{nullptr};
    TADOConnection* Connection = nullptr;
    TADOTable* Table = nullptr;
};

} // namespace StationBench
