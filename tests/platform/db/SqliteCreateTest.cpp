// Creating a database file, then opening it as the station does.

#include "platform/db/SqliteCreate.h"
#include "platform/db/SqliteDatabase.h"

#include "ADOTestFiles.h"

#include <filesystem>
#include <fstream>

namespace {

// Checks that CreateDatabaseFile makes a database that TSqliteDatabase can open, holding the
// tables of the given SQL, and that a refused creation throws ESqliteError and leaves the folder
// as it was. Both tests work in a temporary folder and use this count to notice stray files; it
// does not descend, so a subfolder counts as one entry.
std::size_t SqliteCreateFolderEntries(const std::filesystem::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(SqliteCreateTest, ANewFileHoldsWhatTheSqlMakesAndOpens)
{
    TADOTempFolder folder;
    const String empty = folder.File("empty.db");
    const String station = folder.File("Db.mdb");
    CreateDatabaseFile(empty);
    CreateDatabaseFile(station, ADOStationTableSql());

    // Both open (an empty file would be refused as no database).
    TSqliteDatabase plain(empty, false, 0);
    EXPECT_EQ(ADORawColumn(empty, "SELECT count(*) FROM sqlite_master"), "0");
    // Stays open to the end of the test, like plain: SQLite normally removes the -wal and -shm
    // files when the last connection closes, and the count below includes them.
    TSqliteDatabase withTable(station, false, 0);
    EXPECT_EQ(ADORawColumn(station, "SELECT count(*) FROM DataTab"), "0");
    EXPECT_EQ(ADORawColumn(station, "SELECT count(*) FROM pragma_table_info('DataTab')"), "66");
    EXPECT_EQ(SqliteCreateFolderEntries(folder.Path()), 2u + 4u); // each with its -wal, -shm
}

TEST(SqliteCreateTest, RefusesAndLeavesNothingBehind)
{
    TADOTempFolder folder;
    const String existing = folder.File("Db.mdb");
    std::ofstream(existing) << "keep me";
    std::filesystem::create_directory(folder.Path() / "folder");
    // Reason is only a part of the expected message. The case with bad SQL checks the cleanup as
    // well, as no bad.db may remain.
    const struct {
        String File;
        String Sql;
        const char* Reason;
    } cases[] = {
        {existing, "", "the file exists"},
        {folder.File("folder"), "", "the file exists"},
        {folder.File("missing/Db.mdb"), "", "No such file or directory"},
        {folder.File("bad.db"), "CREATE TABLE", "syntax error"},
        {"", "", "no file name given"},
    };
    for (const auto& c : cases) {
        try {
            CreateDatabaseFile(c.File, c.Sql);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "created " << c.File;
        } catch (const ESqliteError& e) {
            // Searching backwards from position 0 can match only at the start, so 0 means that the
            // message begins with this prefix.
            EXPECT_EQ(e.GetMessage().rfind("Cannot create database '" + c.File + "': ", 0), 0u)
                << e.GetMessage();
            EXPECT_NE(e.GetMessage().find(c.Reason), String::npos) << e.GetMessage();
        }
    }
    std::ifstream kept(existing);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
    // Just Db.mdb and the subfolder made above; a leftover bad.db would make it 3.
    EXPECT_EQ(SqliteCreateFolderEntries(folder.Path()), 2u);
}

} // namespace
