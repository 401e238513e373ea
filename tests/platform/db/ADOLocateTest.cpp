// Locate on one text or integer field of a table is answered by SQLite
// (and, from the second search, from the column held in memory): both must
// find what the walk over records finds, read the values as the fields
// read them, and never answer from a column the file no longer holds.

#include "platform/db/ADODB.h"
#include "platform/db/SqliteTable.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"

#include <gtest/gtest.h>

namespace {

class ADOLocateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile = FFolder.File("locate.db");
        // Rowid n is record n. Row 6's ID is a REAL that is not whole (found
        // as stored, never as a whole number), row 7's a text the field
        // cannot read; row 8's NAME was stored as a number.
        ADORawExec(FFile, "CREATE TABLE L (ID INTEGER, NAME NVARCHAR(20));"
                          "INSERT INTO L VALUES (10, 'beta'), (20, 'Alpha'), (30, 'alpha'),"
                          " (NULL, NULL), (50, 'école'), (2.6, 'ıstanbul'), ('abc', 'alphabet'),"
                          " (80, 12345);");
    }
    TADOTable* Open()
    {
        if (!FConnection) {
            FConnection = new TADOConnection(&FOwner);
            FConnection->SetLoginPrompt(false);
            FConnection->SetKeepConnection(true);
            FConnection->SetConnectionString(Utf8ToUtf16("Data Source=" + FFile));
        }
        auto* table = new TADOTable(&FOwner);
        table->SetConnection(FConnection);
        table->SetTableName(u"L");
        table->Open();
        return table;
    }

    TADOTempFolder FFolder;
    String FFile;
    TComponent FOwner{nullptr};
    TADOConnection* FConnection = nullptr;
};

TEST_F(ADOLocateTest, FindsWhatTheFieldsReadOnEverySearch)
{
    TADOTable* table = Open();
    struct TCase {
        const char* Field;
        Variant Key;
        TLocateOptions Options;
        Integer RecNo; // 0: not found, the cursor stays on record 4
    };
    const TCase cases[] = {
        {"NAME", Variant("alpha"), {}, 3},
        {"NAME", Variant("alpha"), {loCaseInsensitive}, 2},
        {"NAME", Variant("AL"), {loPartialKey, loCaseInsensitive}, 2},
        {"NAME", Variant("al"), {loPartialKey}, 3},
        {"NAME", Variant("alphab"), {loPartialKey}, 7},
        {"NAME", Variant("ÉCO"), {loPartialKey, loCaseInsensitive}, 5},
        {"NAME", Variant("IST"), {loPartialKey, loCaseInsensitive}, 6}, // dotless i folds to I
        {"NAME", Variant("123"), {loPartialKey}, 8},
        {"NAME", Variant("zzz"), {}, 0},
        {"ID", Variant(30), {}, 3},
        {"ID", Variant("20"), {}, 2},
        {"ID", Variant(3), {}, 0},
        {"ID", Variant(2.6), {}, 6},
        {"ID", Variant("2.6"), {}, 6},
        {"ID", Variant(0), {}, 0},
        {"ID", Variant("x"), {}, 0},
    };
    // The first search walks the file, the second holds the column, the third
    // searches memory: all three must agree.
    for (int round = 0; round < 3; ++round)
        for (const TCase& c : cases) {
            table->SetRecNo(4);
            const bool found = table->Locate(c.Field, c.Key, c.Options);
            EXPECT_EQ(found, c.RecNo != 0) << c.Field << " " << VarToStr(c.Key) << " round " << round;
            EXPECT_EQ(table->GetRecNo(), c.RecNo ? c.RecNo : 4)
                << c.Field << " " << VarToStr(c.Key) << " round " << round;
        }
}

TEST_F(ADOLocateTest, AColumnHeldInMemoryFollowsEveryWriterAndTheListing)
{
    TADOTable* table = Open();
    const auto found = [&](const char* key, TLocateOptions options) -> Integer {
        return table->Locate("NAME", Variant(key), options) ? table->GetRecNo() : 0;
    };
    const TLocateOptions prefix{loPartialKey, loCaseInsensitive};
    EXPECT_EQ(found("ALPHA", prefix), 2);
    EXPECT_EQ(found("ALPHA", prefix), 2); // held now

    ADORawExec(FFile, "UPDATE L SET NAME = 'gamma' WHERE rowid = 2"); // another program
    EXPECT_EQ(found("ALPHA", prefix), 3);
    EXPECT_EQ(found("ALPHA", prefix), 3);

    TADOTable* other = Open(); // the same connection, another table
    other->SetRecNo(3);
    other->Edit();
    other->FieldByName("NAME")->SetAsString("delta");
    other->Post();
    EXPECT_EQ(found("ALPHA", prefix), 7);

    table->SetRecNo(1); // this table's own write
    table->Edit();
    table->FieldByName("NAME")->SetAsString("Alphorn");
    table->Post();
    EXPECT_EQ(found("ALPHA", prefix), 7);
    EXPECT_EQ(found("ALPH", prefix), 1);

    // A row another program added after the snapshot is not listed.
    ADORawExec(FFile, "INSERT INTO L VALUES (90, 'omega')");
    EXPECT_EQ(found("omega", {}), 0);
    EXPECT_EQ(found("omega", {}), 0);

    // Filtered: only the rows the filter passes.
    table->SetFilter("ID >= 50");
    table->SetFiltered(true);
    EXPECT_EQ(found("école", {loCaseInsensitive}), 1);
    EXPECT_EQ(table->FieldByName("ID")->GetAsInteger(), 50);
    EXPECT_EQ(found("beta", {}), 0);
}

TEST_F(ADOLocateTest, AColumnTooLargeToHoldIsSearchedInTheFile)
{
    ADORawExec(FFile, "DELETE FROM L;"
                      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 20000)"
                      " INSERT INTO L SELECT i, printf('%.1000c', 'x') || i FROM k;");
    TADOTable* table = Open();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(table->Locate("NAME", Variant(String(1000, 'X') + "19999"), {loCaseInsensitive}));
        EXPECT_EQ(table->GetRecNo(), 19999);
    }
    EXPECT_LT(table->MemoryUsed(), TSqliteTable::SearchCellsLimit);
}

} // namespace

namespace {

// SQLite's instructions run by `work`, through the table's connection.
template <typename TWork>
Integer SqliteInstructions(TADOConnection* connection, TWork work)
{
    Integer counted = 0;
    sqlite3_progress_handler(
        connection->GetDatabase()->Handle(), 1,
        [](void* counter) {
            ++*static_cast<Integer*>(counter);
            return 0;
        },
        &counted);
    work();
    sqlite3_progress_handler(connection->GetDatabase()->Handle(), 0, nullptr, nullptr);
    return counted;
}

} // namespace

TEST_F(ADOLocateTest, NoSearchWaitsForTheWholeColumnToBeHeld)
{
    ADORawExec(FFile, "DELETE FROM L;"
                      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 50000)"
                      " INSERT INTO L SELECT i, printf('name-%06d', i) FROM k;");
    TADOTable* table = Open();
    const auto locate = [table](const char* name) {
        return table->Locate("NAME", Variant(String(name)), {loCaseInsensitive, loPartialKey})
                   ? table->GetRecNo()
                   : 0;
    };
    Integer found = 0;
    const Integer walk = SqliteInstructions(FConnection, [&] { found = locate("name-050000"); });
    EXPECT_EQ(found, 50000);
    // Searches near the front, then across what is held so far and the rest.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const Integer front = SqliteInstructions(FConnection, [&] { found = locate("name-000002"); });
        EXPECT_EQ(found, 2);
        EXPECT_LT(front, walk / 3) << "a slice of the column at a time";
        EXPECT_EQ(locate("name-0499"), 49900);
        EXPECT_EQ(locate("NAME-02"), 20000);
        EXPECT_EQ(locate("name-1"), 0);
    }
}
