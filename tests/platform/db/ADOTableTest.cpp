// TADOConnection and TADOTable on real SQLite files in a temporary folder.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/MemoryDataSet.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/rtl/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// The connection string the station builds, around a file name.
WideString StationConnectionString(const String& file)
{
    return Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Database Password=\"\";Data Source=" +
                       file + ";Persist Security Info=True;");
}

class ADOTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile = FFolder.File("Db.mdb");
        ADORawExec(FFile, ADOStationTableSql());
        FConnection = MakeConnection(FFile);
        FTable = MakeTable(FConnection);
    }

    TADOConnection* MakeConnection(const String& file)
    {
        auto* connection = new TADOConnection(&FOwner);
        connection->SetLoginPrompt(false);
        connection->SetKeepConnection(false);
        connection->SetConnectionString(StationConnectionString(file));
        return connection;
    }
    TADOTable* MakeTable(TADOConnection* connection, const WideString& name = u"DataTab")
    {
        auto* table = new TADOTable(&FOwner);
        table->SetConnection(connection);
        table->SetTableName(name);
        table->SetCursorType(ctStatic);
        return table;
    }
    // Appends a row as the station does: SN, Time and C1.
    void AppendRow(TADOTable* table, Integer sn, const String& time, const String& c1)
    {
        table->Append();
        table->FieldByName("SN")->SetAsInteger(sn);
        table->FieldByName("Time")->SetAsString(time);
        table->FieldByName("C1")->SetAsString(c1);
        table->Post();
    }
    void AppendRows(Integer count)
    {
        for (Integer sn = 1; sn <= count; ++sn)
            AppendRow(FTable, sn, "t" + std::to_string(sn), "v" + std::to_string(sn));
    }
    String Column(const String& sql) const { return ADORawColumn(FFile, sql); }

    TADOTempFolder FFolder;
    String FFile;
    TComponent FOwner{nullptr};
    TADOConnection* FConnection = nullptr;
    TADOTable* FTable = nullptr;
};

TEST(ADOConnectionStringTest, AttributesAreSplitTrimmedAndUnquoted)
{
    using TAttributes = std::vector<std::pair<String, String>>;
    EXPECT_EQ(ParseConnectionString(
                  "Provider=Microsoft.Jet.OLEDB.4.0;Database Password=\"\";Data Source=/a b/Db.mdb;"
                  "Persist Security Info=True;"),
              (TAttributes{{"Provider", "Microsoft.Jet.OLEDB.4.0"},
                           {"Database Password", ""},
                           {"Data Source", "/a b/Db.mdb"},
                           {"Persist Security Info", "True"}}));
    EXPECT_EQ(ParseConnectionString(" ; Data Source = 'x;y.db' ;Mode=\"Read \"\"only\"\"\";;"),
              (TAttributes{{"Data Source", "x;y.db"}, {"Mode", "Read \"only\""}}));
    EXPECT_EQ(ConnectionStringValue("data source=a.db;DATA SOURCE=b.db", "Data Source"), "b.db");
    EXPECT_EQ(ConnectionStringValue("Provider=x", "Data Source"), "");
    for (const char* bad :
         {"Data Source", "Provider=x;junk;", "=x", "Data Source='a.db", "Data Source='a' b;"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseConnectionString(bad), EDatabaseError);
    }
}

TEST_F(ADOTableTest, StationTableShapeGivesIntegerAndWideStringFields)
{
    FTable->Open();
    ASSERT_EQ(FTable->GetFieldCount(), 66);
    // SQLite's INTEGER holds 64 bits (the station's form binds its own
    // TIntegerField to SN, which reads it as before).
    EXPECT_EQ(FTable->FieldByName("SN")->GetDataType(), ftLargeint);
    EXPECT_NE(dynamic_cast<TLargeintField*>(FTable->FieldByName("SN")), nullptr);
    for (const String name : {"Time", "C1", "C60", "C64"}) {
        SCOPED_TRACE(name);
        TField* field = FTable->FieldByName(name);
        EXPECT_EQ(field->GetDataType(), ftWideString);
        EXPECT_EQ(field->GetSize(), 50);
    }
    EXPECT_EQ(FTable->GetRecordCount(), 0);
    EXPECT_TRUE(FTable->IsEmpty());
}

TEST_F(ADOTableTest, AppendedRowsSurviveCloseAndReopenInOrder)
{
    FConnection->Open();
    FTable->Open();
    AppendRow(FTable, 1, "2024-3-5  14:02:11", "0.123");
    AppendRow(FTable, 2, "检测结果", "OK");
    AppendRow(FTable, 3, "2024-3-5  14:02:12", "-1,234.567");
    // Written through at once, before any close.
    EXPECT_EQ(Column("SELECT SN FROM DataTab ORDER BY rowid"), "1|2|3");
    FTable->Close();
    FConnection->Close();

    TADOConnection* again = MakeConnection(FFile);
    TADOTable* table = MakeTable(again);
    table->Open();
    ASSERT_EQ(table->GetRecordCount(), 3);
    const struct {
        Integer SN;
        const char* Time;
        const char* C1;
    } expected[] = {{1, "2024-3-5  14:02:11", "0.123"},
                    {2, "检测结果", "OK"},
                    {3, "2024-3-5  14:02:12", "-1,234.567"}};
    table->First();
    for (const auto& row : expected) {
        SCOPED_TRACE(row.SN);
        EXPECT_EQ(table->FieldByName("SN")->GetAsInteger(), row.SN);
        EXPECT_EQ(table->FieldByName("Time")->GetAsString(), row.Time);
        EXPECT_EQ(table->FieldByName("C1")->GetAsString(), row.C1);
        EXPECT_TRUE(table->FieldByName("C64")->GetIsNull());
        table->Next();
    }
    EXPECT_TRUE(table->GetEof());
}

TEST_F(ADOTableTest, DeleteMovesToTheNextRowOrThePreviousAtTheEnd)
{
    FTable->Open();
    AppendRows(5);
    FTable->SetRecNo(3);
    FTable->Delete();
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 4);
    EXPECT_EQ(FTable->GetRecNo(), 3);
    FTable->Last();
    FTable->Delete();
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 4);
    EXPECT_EQ(FTable->GetRecordCount(), 3);
    EXPECT_EQ(Column("SELECT SN FROM DataTab ORDER BY rowid"), "1|2|4");
}

TEST_F(ADOTableTest, StationAcquisitionAndClearAllLoop)
{
    FTable->Open();
    // On an empty table the last row's SN reads as 0, so the first row is 1.
    for (int acquisition = 0; acquisition < 3; ++acquisition) {
        FTable->Last();
        const Integer n = FTable->FieldByName("SN")->GetAsInteger() + 1;
        AppendRow(FTable, n, "2024-3-5  14:02:11", "0.123");
        FTable->Last();
        AppendRow(FTable, n + 1, "Result", "OK");
    }
    EXPECT_EQ(Column("SELECT group_concat(SN, ',') FROM DataTab"), "1,2,3,4,5,6");
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 6); // the new judgement row is current
    // Clear all: delete the current row until SN reads empty, from the middle.
    FTable->SetRecNo(3);
    while (!FTable->FieldByName("SN")->GetAsString().empty())
        FTable->Delete();
    EXPECT_TRUE(FTable->IsEmpty());
    EXPECT_EQ(Column("SELECT count(*) FROM DataTab"), "0");
}

TEST_F(ADOTableTest, EditWritesOnlyThroughPost)
{
    FTable->Open();
    AppendRows(2);
    FTable->First();
    FTable->Edit();
    FTable->FieldByName("C1")->SetAsString("changed");
    EXPECT_EQ(Column("SELECT C1 FROM DataTab WHERE SN = 1"), "v1");
    FTable->Post();
    EXPECT_EQ(Column("SELECT C1 FROM DataTab WHERE SN = 1"), "changed");
    FTable->Edit();
    FTable->FieldByName("C1")->SetAsString("dropped");
    FTable->Cancel();
    EXPECT_EQ(FTable->FieldByName("C1")->GetAsString(), "changed");
    EXPECT_EQ(Column("SELECT C1 FROM DataTab WHERE SN = 1"), "changed");
}

TEST_F(ADOTableTest, BookmarksOrderAndSurviveDeletingAnotherRow)
{
    FTable->Open();
    AppendRows(4);
    FTable->SetRecNo(2);
    const TBookmark second = FTable->GetBookmark();
    FTable->SetRecNo(4);
    const TBookmark fourth = FTable->GetBookmark();
    EXPECT_LT(FTable->CompareBookmarks(second, fourth), 0);
    EXPECT_GT(FTable->CompareBookmarks(fourth, second), 0);
    EXPECT_EQ(FTable->CompareBookmarks(second, second), 0);
    FTable->SetRecNo(3);
    FTable->Delete();
    FTable->GotoBookmark(second);
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 2);
    FTable->GotoBookmark(fourth);
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 4);
    EXPECT_EQ(FTable->GetRecNo(), 3);
    FTable->Delete();
    EXPECT_FALSE(FTable->BookmarkValid(fourth));
    EXPECT_THROW(FTable->GotoBookmark(fourth), EDatabaseError);
}

TEST_F(ADOTableTest, MissingFileRaisesAndIsNotCreated)
{
    const String missing = FFolder.File("NoSuch.mdb");
    TADOConnection* connection = MakeConnection(missing);
    TADOTable* table = MakeTable(connection);
    try {
        connection->Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.GetMessage().find("unable to open database file"), String::npos)
            << e.GetMessage();
        EXPECT_NE(e.GetMessage().find(missing), String::npos) << e.GetMessage();
    }
    EXPECT_FALSE(connection->GetConnected());
    EXPECT_THROW(table->Open(), EDatabaseError); // opening the table connects, and fails alike
    EXPECT_FALSE(table->GetActive());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ADOTableTest, MissingTableRaisesSqliteMessageAndLosesNothing)
{
    FTable->Open();
    AppendRows(2);
    TADOTable* other = MakeTable(FConnection, u"NoSuchTable");
    try {
        other->Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.GetMessage().find("no such table: NoSuchTable"), String::npos)
            << e.GetMessage();
    }
    EXPECT_FALSE(other->GetActive());
    EXPECT_TRUE(FTable->GetActive());
    EXPECT_EQ(FTable->GetRecordCount(), 2);
    EXPECT_EQ(Column("SELECT SN FROM DataTab ORDER BY rowid"), "1|2");
}

// The same faults whichever way the file is read-only: the connection's Mode,
// the connection string's Mode attribute, and a write-protected file (which
// root may still write, so that case runs only for other users).
TEST_F(ADOTableTest, ReadOnlyFileRaisesSqliteMessageAndLosesNothing)
{
    FTable->Open();
    AppendRows(2);
    FTable->Close();
    enum TReadOnlyWay { ModeProperty, ModeAttribute, ProtectedFile };
    for (const TReadOnlyWay way : {ModeProperty, ModeAttribute, ProtectedFile}) {
        if (way == ProtectedFile && geteuid() == 0)
            continue;
        SCOPED_TRACE(way);
        TADOConnection* connection = MakeConnection(FFile);
        if (way == ModeProperty)
            connection->SetMode(cmRead);
        if (way == ModeAttribute)
            connection->SetConnectionString(connection->GetConnectionString() + u"Mode=Read;");
        if (way == ProtectedFile)
            std::filesystem::permissions(FFile, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        TADOTable* table = MakeTable(connection);
        table->Open();
        EXPECT_EQ(table->GetRecordCount(), 2);
        EXPECT_EQ(table->GetCanModify(), way == ProtectedFile);
        const auto expectReadOnlyError = [](const std::function<void()>& action) {
            try {
                action();
                ADD_FAILURE() << "no error";
            } catch (const EDatabaseError& e) {
                EXPECT_NE(e.GetMessage().find("readonly database"), String::npos) << e.GetMessage();
            }
        };
        if (way == ProtectedFile) {
            expectReadOnlyError([&] { AppendRow(table, 9, "x", "y"); });
            table->Cancel();
            expectReadOnlyError([&] { table->Delete(); });
            table->First();
            table->Edit();
            table->FieldByName("C1")->SetAsString("z");
            expectReadOnlyError([&] { table->Post(); });
            table->Cancel();
        } else {
            // The dataset refuses before SQLite is asked...
            EXPECT_THROW(table->Append(), EDatabaseError);
            EXPECT_THROW(table->Delete(), EDatabaseError);
            // ... and SQLite refuses too, in its own words.
            expectReadOnlyError([&] { connection->Execute("DELETE FROM DataTab"); });
        }
        EXPECT_EQ(table->GetRecordCount(), 2);
        table->Close();
        connection->Close();
        EXPECT_EQ(Column("SELECT SN || C1 FROM DataTab ORDER BY rowid"), "1v1|2v2");
    }
}

TEST_F(ADOTableTest, DiskFullRaisesSqliteMessageAndKeepsTheRecordInInsertMode)
{
    FConnection->SetKeepConnection(true);
    FTable->Open();
    AppendRows(2);
    // No room for another page of rows.
    FConnection->Execute("PRAGMA max_page_count = " +
                         Column("SELECT page_count FROM pragma_page_count"));
    try {
        FTable->Append();
        FTable->FieldByName("SN")->SetAsInteger(3);
        for (int c = 1; c <= 60; ++c)
            FTable->FieldByName("C" + std::to_string(c))->SetAsString(String(50, 'x'));
        for (int row = 0; row < 200; ++row) { // until a new page is needed
            FTable->Post();
            FTable->Append();
            FTable->FieldByName("SN")->SetAsInteger(4 + row);
            for (int c = 1; c <= 60; ++c)
                FTable->FieldByName("C" + std::to_string(c))->SetAsString(String(50, 'x'));
        }
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.GetMessage().find("database or disk is full"), String::npos) << e.GetMessage();
    }
    EXPECT_EQ(FTable->GetState(), dsInsert);
    FTable->Cancel();
    const String count = Column("SELECT count(*) FROM DataTab");
    EXPECT_EQ(std::to_string(FTable->GetRecordCount()), count);
    FTable->Last();
    EXPECT_EQ(std::to_string(FTable->FieldByName("SN")->GetAsInteger()),
              count); // SN runs 1, 2, 3 ...
}

// An AUTOINCREMENT table never gives a row id again, nor one past the
// largest: once 2^63-1 was given a new row raised SQLite's "database or disk
// is full", which sends the user looking for disk space. The table is named
// and the row ids said used up; the record stays in insert mode and the file
// as it was. Without AUTOINCREMENT SQLite picks a free row id.
TEST_F(ADOTableTest, ANewRowOfAnAutoincrementTableWithItsRowIdsUsedUpIsRefusedByName)
{
    const struct {
        const char* Name;
        const char* Sql;
        const char* Rows; // the file's values after the Post, in order
        bool Refused;
    } cases[] = {
        {"the largest row id taken",
         "CREATE TABLE A (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
         "INSERT INTO A VALUES (9223372036854775807, 'last');",
         "last", true},
        {"the largest row id given once, its row deleted",
         "CREATE TABLE A (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);"
         "INSERT INTO A VALUES (1, 'a'), (9223372036854775807, 'last');"
         "DELETE FROM A WHERE v = 'last';",
         "a", true},
        {"a rowid table with no key column",
         "CREATE TABLE A (v TEXT);"
         "INSERT INTO A (rowid, v) VALUES (9223372036854775807, 'last');",
         "last|new", false},
        {"no AUTOINCREMENT",
         "CREATE TABLE A (id INTEGER PRIMARY KEY, v TEXT);"
         "INSERT INTO A VALUES (9223372036854775807, 'last');",
         "last|new", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const String file = FFolder.File(std::to_string(&c - cases) + ".db");
        ADOShellExec(file, c.Sql);
        TADOTable* table = MakeTable(MakeConnection(file), u"A");
        table->Open();
        table->Append();
        table->FieldByName("v")->SetAsString("new");
        try {
            table->Post();
            EXPECT_FALSE(c.Refused) << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(c.Refused) << e.GetMessage();
            EXPECT_EQ(e.GetMessage(),
                      "Table 'A' of '" + file +
                          "' takes no new row: its row ids are used up (AUTOINCREMENT gives "
                          "none past 9223372036854775807, the largest)");
            EXPECT_EQ(table->GetState(), dsInsert);
            table->Cancel();
        }
        EXPECT_EQ(ADORawColumn(file, "SELECT v FROM A ORDER BY v"), c.Rows);
        table->Close();
    }
}

TEST_F(ADOTableTest, CorruptFileRaisesSqliteMessage)
{
    {
        std::FILE* f = std::fopen(FFile.c_str(), "wb");
        for (int i = 0; i < 512; ++i)
            std::fputs("garbage ", f);
        std::fclose(f);
    }
    try {
        FTable->Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.GetMessage().find("file is not a database"), String::npos) << e.GetMessage();
    }
    EXPECT_FALSE(FTable->GetActive());
}

TEST_F(ADOTableTest, KeepConnectionDecidesWhetherClosingTheLastTableDisconnects)
{
    String events;
    FConnection->BeforeConnect = [&](TObject*) { events += "b"; };
    FConnection->AfterConnect = [&](TObject*) { events += "B"; };
    FConnection->BeforeDisconnect = [&](TObject*) { events += "e"; };
    FConnection->AfterDisconnect = [&](TObject*) { events += "E"; };
    FTable->Open();
    EXPECT_TRUE(FConnection->GetConnected());
    FTable->Close();
    EXPECT_FALSE(FConnection->GetConnected());
    EXPECT_EQ(events, "bBeE");

    FConnection->SetKeepConnection(true);
    FTable->Open();
    FTable->Close();
    EXPECT_TRUE(FConnection->GetConnected());
    // Closing the connection closes its tables.
    FTable->Open();
    FConnection->Close();
    EXPECT_FALSE(FTable->GetActive());
}

TEST_F(ADOTableTest, RollbackUndoesTheTransactionsRowsAndTheTableFollows)
{
    FConnection->SetKeepConnection(true);
    FTable->Open();
    AppendRows(2);
    EXPECT_EQ(FConnection->BeginTrans(), 1);
    AppendRow(FTable, 3, "t3", "v3");
    FTable->First();
    FTable->Delete();
    EXPECT_EQ(FTable->GetRecordCount(), 2);
    FConnection->RollbackTrans();
    EXPECT_FALSE(FConnection->GetInTransaction());
    EXPECT_EQ(FTable->GetRecordCount(), 2);
    EXPECT_EQ(Column("SELECT SN FROM DataTab ORDER BY rowid"), "1|2");
    FTable->First();
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 1);

    FConnection->BeginTrans();
    AppendRow(FTable, 3, "t3", "v3");
    EXPECT_EQ(FConnection->BeginTrans(), 2);
    AppendRow(FTable, 4, "t4", "v4");
    FConnection->RollbackTrans(); // the inner level only
    FConnection->CommitTrans();
    EXPECT_EQ(Column("SELECT SN FROM DataTab ORDER BY rowid"), "1|2|3");
    EXPECT_EQ(FTable->GetRecordCount(), 3);
    EXPECT_THROW(FConnection->CommitTrans(), EDatabaseError);
}

TEST_F(ADOTableTest, ConnectionStringCannotChangeWhileConnected)
{
    FConnection->Open();
    EXPECT_THROW(FConnection->SetConnectionString(u"Data Source=other.db"), EDatabaseError);
    FConnection->Close();
    FConnection->SetConnectionString(u"Provider=x;Persist Security Info=True");
    EXPECT_THROW(FConnection->Open(), EDatabaseError); // no Data Source
    FConnection->SetProvider(u"Other");
    EXPECT_EQ(FConnection->GetProvider(), u"Other");
    EXPECT_EQ(ConnectionStringValue(Utf16ToUtf8(FConnection->GetConnectionString()),
                                    "Persist Security Info"),
              "True");
}

TEST_F(ADOTableTest, ColumnTypesMapAndValuesRoundTrip)
{
    ADORawExec(FFile, "CREATE TABLE Kinds (Id INTEGER PRIMARY KEY, Big BIGINT, Flag BOOLEAN, "
                      "Amount REAL, Day DATE, Stamp DATETIME, Note TEXT, Raw BLOB, "
                      "Fixed NOT NULL DEFAULT 'x')");
    TADOTable* table = MakeTable(FConnection, u"Kinds");
    table->Open();
    const struct {
        const char* Name;
        TFieldType Type;
    } types[] = {{"Id", ftLargeint},     {"Big", ftLargeint}, {"Flag", ftBoolean},
                 {"Amount", ftFloat},    {"Day", ftDate},     {"Stamp", ftDateTime},
                 {"Note", ftWideString}, {"Raw", ftBlob},     {"Fixed", ftWideString}};
    for (const auto& t : types)
        EXPECT_EQ(table->FieldByName(t.Name)->GetDataType(), t.Type) << t.Name;
    const TDateTime stamp = EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 250);
    table->Append();
    table->FieldByName("Big")->SetAsLargeInt(5000000000LL);
    table->FieldByName("Flag")->SetAsBoolean(true);
    table->FieldByName("Amount")->SetAsFloat(2.5);
    table->FieldByName("Day")->SetAsDateTime(EncodeDate(2024, 3, 5));
    table->FieldByName("Stamp")->SetAsDateTime(stamp);
    table->FieldByName("Note")->SetAsString("é");
    table->Post();
    EXPECT_EQ(Column("SELECT Id || '/' || Big || '/' || Flag || '/' || Amount || '/' || Day || "
                     "'/' || Stamp || '/' || Note || '/' || Fixed FROM Kinds"),
              "1/5000000000/1/2.5/2024-03-05/2024-03-05 14:02:11.250/é/x");
    table->Close();
    table->Open();
    EXPECT_EQ(table->FieldByName("Id")->GetAsInteger(), 1);
    EXPECT_EQ(table->FieldByName("Big")->GetAsLargeInt(), 5000000000LL);
    EXPECT_TRUE(table->FieldByName("Flag")->GetAsBoolean());
    EXPECT_EQ(table->FieldByName("Amount")->GetAsFloat(), 2.5);
    EXPECT_EQ(table->FieldByName("Day")->GetAsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_NEAR(table->FieldByName("Stamp")->GetAsDateTime(), stamp, 1e-9);
    EXPECT_EQ(table->FieldByName("Note")->GetAsString(), "é");
    EXPECT_EQ(table->FieldByName("Fixed")->GetAsString(), "x");
    EXPECT_TRUE(table->FieldByName("Raw")->GetIsNull());
}

// A TEXT column without a declared size was a field of 255 characters, and
// a longer text was cut on Post with no error. Now it holds any length, read
// and written whole, and still shows as wide as it did.
TEST_F(ADOTableTest, LongTextsInAnUnsizedTextColumnAreStoredWhole)
{
    ADORawExec(FFile, "CREATE TABLE Notes (Id INTEGER PRIMARY KEY, S TEXT, Untyped)");
    TADOTable* table = MakeTable(FConnection, u"Notes");
    table->Open();
    for (const char* name : {"S", "Untyped"}) {
        TField* field = table->FieldByName(name);
        EXPECT_EQ(field->GetDataType(), ftWideString) << name;
        EXPECT_EQ(field->GetSize(), 0) << name << ": no limit";
        EXPECT_EQ(field->GetDisplayWidth(), 255) << name;
    }
    // Characters, not bytes: the last one takes two bytes.
    const auto text = [](std::size_t characters) {
        static const String alphabet = "abcdefghijklmnopqrstuvwxyz";
        String value;
        value.reserve(characters + 1);
        while (value.size() + alphabet.size() < characters)
            value += alphabet;
        value.append(characters - 1 - value.size(), '.');
        return value + "é";
    };
    // The untyped column takes the shorter texts: 50 MB once is enough.
    const struct {
        String S, Untyped;
    } rows[] = {{text(300), text(150)}, {text(40000), text(20000)}, {text(50u << 20), text(300)}};
    for (const auto& row : rows) {
        table->Append();
        table->FieldByName("S")->SetAsString(row.S);
        table->FieldByName("Untyped")->SetAsString(row.Untyped);
        table->Post();
        const String id = table->FieldByName("Id")->GetAsString();
        EXPECT_EQ(Column("SELECT length(S) || ',' || length(Untyped) FROM Notes WHERE Id = " + id),
                  std::to_string(row.S.size() - 1) + "," + std::to_string(row.Untyped.size() - 1));
    }
    table->Close();
    table->Open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.S.size() - 1);
        EXPECT_TRUE(table->FieldByName("S")->GetAsString() == row.S);
        EXPECT_TRUE(table->FieldByName("Untyped")->GetAsString() == row.Untyped);
        table->Next();
    }
}

// A text longer than its column's declared size is refused, naming the
// field and the size, and nothing reaches the file; a declared size above
// what a string field of its own can hold (8,192) opens and counts as well.
TEST_F(ADOTableTest, ATextLongerThanItsDeclaredSizeIsRefusedByName)
{
    ADORawExec(FFile, "CREATE TABLE Sized (Id INTEGER PRIMARY KEY, S VARCHAR(20), "
                      "W NVARCHAR(8193), H NVARCHAR(100000));"
                      "INSERT INTO Sized (S) VALUES ('kept')");
    TADOTable* table = MakeTable(FConnection, u"Sized");
    table->Open();
    EXPECT_EQ(table->FieldByName("S")->GetSize(), 20);
    const auto repeated = [](const char* piece, Integer times) {
        String value;
        for (Integer i = 0; i < times; ++i)
            value += piece;
        return value;
    };
    const struct {
        const char* Field;
        Integer Size;
        const char* Piece; // the text is Size of these, then one more
    } cases[] = {{"S", 20, "x"}, {"S", 20, "é"}, {"W", 8193, "y"}, {"H", 100000, "z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.Field) + " of " + c.Piece);
        const String fits = repeated(c.Piece, c.Size);
        const String longer = fits + c.Piece;
        const String message = "Field '" + String(c.Field) + "' holds at most " +
                               std::to_string(c.Size) + " characters, the text has " +
                               std::to_string(c.Size + 1);
        const String rows = Column("SELECT count(*) FROM Sized");
        table->Append();
        try {
            table->FieldByName(c.Field)->SetAsString(longer);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.GetMessage(), message);
        }
        EXPECT_TRUE(table->FieldByName(c.Field)->GetIsNull());
        table->Cancel();
        EXPECT_EQ(Column("SELECT count(*) FROM Sized"), rows) << "nothing posted";

        table->First();
        table->Edit();
        EXPECT_THROW(table->FieldByName(c.Field)->SetAsString(longer), EDatabaseError);
        table->Post();
        EXPECT_EQ(Column("SELECT ifnull(length(" + String(c.Field) + "), 'NULL') || ',' || S "
                         "FROM Sized WHERE Id = 1"),
                  String(c.Field) == "S" ? "4,kept" : "NULL,kept");

        table->Append();
        table->FieldByName(c.Field)->SetAsString(fits);
        table->Post();
        EXPECT_EQ(Column("SELECT length(" + String(c.Field) + ") FROM Sized ORDER BY Id DESC "
                         "LIMIT 1"),
                  std::to_string(c.Size));
        EXPECT_TRUE(table->FieldByName(c.Field)->GetAsString() == fits);
    }
}

TEST_F(ADOTableTest, TextInAnIntegerColumnRaisesAClearError)
{
    ADORawExec(FFile, "INSERT INTO DataTab (SN) VALUES ('abc')");
    FTable->Open();
    for (const auto& read :
         {std::function<void()>([&] { FTable->FieldByName("SN")->GetAsInteger(); }),
          std::function<void()>([&] { FTable->FieldByName("SN")->GetAsString(); })}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.GetMessage(), "'abc' is not a valid integer value for field 'SN'");
        }
    }
    EXPECT_EQ(FTable->FieldByName("Time")->GetAsString(), ""); // the other columns read
}

// A value stored as something its column's type cannot read: the field's
// texts show it as stored, a typed read raises the conversion error.
TEST_F(ADOTableTest, UnreadableValuesShowAsStoredTextAndRaiseWhenReadTyped)
{
    // SQLite turns the text '1e999' in a REAL column into infinity; as a blob
    // it stays the text, beyond the doubles.
    ADORawExec(FFile, "CREATE TABLE Odd (D DATETIME, I INTEGER, S SMALLINT, B BOOLEAN, R REAL, "
                      "H DOUBLE);"
                      "INSERT INTO Odd VALUES ('2024-02-31 10:00:00', 'abc', '7x', 'maybe', 'n1', "
                      "CAST('1e999' AS BLOB));"
                      "INSERT INTO Odd VALUES ('2024-02-29 10:00:00', 7, 7, 1, 0.5, 0.5)");
    TADOTable* table = MakeTable(FConnection, u"Odd");
    table->Open();
    struct Case {
        const char* Field;
        const char* Stored;
        const char* Error;
    };
    const Case cases[] = {
        {"D", "2024-02-31 10:00:00", "'2024-02-31 10:00:00' is not a valid date and time"},
        {"I", "abc", "'abc' is not a valid integer value for field 'I'"},
        {"S", "7x", "'7x' is not a valid integer value for field 'S'"},
        {"B", "maybe", "'maybe' is not a valid boolean value for field 'B'"},
        {"R", "n1", "'n1' is not a valid floating point value for field 'R'"},
        {"H", "X'3165393939'", "'1e999' is not a valid floating point value for field 'H'"},
    };
    for (const Case& c : cases) {
        TField* field = table->FieldByName(c.Field);
        EXPECT_EQ(field->GetText(), c.Stored) << c.Field;
        EXPECT_EQ(field->GetDisplayText(), c.Stored) << c.Field;
        EXPECT_FALSE(field->GetIsNull()) << c.Field;
        try {
            field->GetAsVariant();
            ADD_FAILURE() << c.Field << ": no error";
        } catch (const EDatabaseValueError& e) {
            EXPECT_EQ(e.GetMessage(), c.Error);
        }
    }
    table->Next();
    EXPECT_EQ(table->FieldByName("D")->GetAsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(10, 0, 0, 0));
    EXPECT_EQ(table->FieldByName("S")->GetAsInteger(), 7);
    EXPECT_EQ(table->FieldByName("R")->GetDisplayText(), "0.5");
}

// Numbers other programs keep in date columns (Unix seconds and
// milliseconds, a Julian day, day serials) and texts of other formats. A
// number within the years 1 to 9999 reads as that day in DATE, DATETIME
// and TIME columns alike; one past them shows as stored and raises only
// when read typed, as a text that is no date does. 1706659200 raised
// "'1706659200' is not a valid date and time" from the texts, and with
// them from the grid's paint and copy.
TEST_F(ADOTableTest, DateColumnsShowNumbersPastTheYearsAsStored)
{
    const struct {
        const char* Sql;    // as the sqlite3 shell writes it
        const char* Stored; // its text when no date and time reads it; else null
        TDateTime Value;
    } cases[] = {
        {"1706659200", "1706659200", 0},
        {"1706659200123", "1706659200123", 0},
        {"2958466", "2958466", 0},
        {"-693594", "-693594", 0},
        {"1e999", "inf", 0},
        {"'2024-02-30'", "2024-02-30", 0},
        {"'0000-00-00'", "0000-00-00", 0},
        {"'31.01.2024'", "31.01.2024", 0},
        {"2958465", nullptr, EncodeDate(9999, 12, 31)},
        {"2460341.5", nullptr, 2460341.5},
        {"45322.573", nullptr, 45322.573},
        {"-1", nullptr, -1},
        {"'2024-01-31T13:45:10Z'", nullptr, EncodeDate(2024, 1, 31) + EncodeTime(13, 45, 10, 0)},
    };
    String sql = "CREATE TABLE Ev (Id INTEGER PRIMARY KEY, D DATE, DT DATETIME, T TIME);";
    for (const auto& c : cases)
        sql += String("INSERT INTO Ev (D, DT, T) VALUES (") + c.Sql + ", " + c.Sql + ", " + c.Sql +
               ");";
    ADOShellExec(FFile, sql);
    TADOTable* table = MakeTable(FConnection, u"Ev");
    table->Open();
    for (const auto& c : cases) {
        const String shown[] = {DateToStr(DateOf(c.Value)), DateTimeToStr(c.Value),
                                TimeToStr(TimeOf(c.Value))};
        const char* const names[] = {"D", "DT", "T"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(String(names[i]) + " holding " + c.Sql);
            TField* field = table->FieldByName(names[i]);
            try {
                EXPECT_EQ(field->GetText(), c.Stored ? String(c.Stored) : shown[i]);
                EXPECT_EQ(field->GetDisplayText(), c.Stored ? String(c.Stored) : shown[i]);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.GetMessage();
            }
            if (c.Stored) {
                EXPECT_THROW(field->GetAsVariant(), EDatabaseValueError);
            }
        }
        table->Next();
    }
    EXPECT_TRUE(table->GetEof());
}

// A REAL in a column read as text (no declared type, STRING) or as an
// INTEGER column's stored text is written with a point whatever the C
// library's locale: under de_DE it showed and copied 0,1, and the filter
// [U] = '0.1' passed no row, SQLite's or tested here.
TEST_F(ADOTableTest, RealsReadAsTextKeepThePointUnderACommaLocale)
{
    const TCommaLocale comma;
    STATION_REQUIRE_COMMA_LOCALE(comma);
    ADOShellExec(FFile, "CREATE TABLE R (Id INTEGER PRIMARY KEY, U, S STRING, I INTEGER);"
                        "INSERT INTO R VALUES (1, 0.1, 0.1, 0.1), (2, -1.5, -1.5, -1.5),"
                        " (3, 123456789012.3456, 123456789012.3456, 123456789012.3456),"
                        " (4, 1e300, 1e300, 1e300);");
    TADOTable* table = MakeTable(FConnection, u"R");
    table->Open();
    for (const char* shown : {"0.1", "-1.5", "123456789012.346", "1e+300"}) {
        for (const char* name : {"U", "S", "I"}) {
            SCOPED_TRACE(String(name) + " holding " + shown);
            EXPECT_EQ(table->FieldByName(name)->GetText(), shown);
            EXPECT_EQ(table->FieldByName(name)->GetDisplayText(), shown);
        }
        table->Next();
    }
    for (const bool here : {false, true}) {
        for (const char* filter : {"[U] = '0.1'", "[S] = '0.1'"}) {
            SCOPED_TRACE(String(filter) + (here ? " tested here" : " by SQLite"));
            table->SetFiltered(false);
            table->SetFilter(filter);
            if (here)
                table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
            table->SetFiltered(true);
            String passing;
            for (table->First(); !table->GetEof(); table->Next())
                passing += (passing.empty() ? "" : " ") + table->FieldByName("Id")->GetAsString();
            EXPECT_EQ(passing, "1");
        }
    }
}

// 'abc', '' and a blob in typed columns, as other programs write them: each
// shows as stored (a blob as SQLite writes it), raises only when read as
// its type, and a filter tested here goes on over them (the stored text
// compared as text; as a Boolean condition, false).
TEST_F(ADOTableTest, ForeignValuesInTypedColumnsShowAsStoredAndFilterOn)
{
    ADORawExec(FFile, "CREATE TABLE F (SN INTEGER, I INTEGER, R REAL, N NUMERIC, B BOOLEAN, "
                      "D DATETIME);"
                      "INSERT INTO F VALUES (1, 'abc', 'abc', 'abc', 'abc', 'abc');"
                      "INSERT INTO F VALUES (2, '', '', '', '', '');"
                      "INSERT INTO F VALUES (3, x'00ff', x'00ff', x'00ff', x'00ff', x'00ff');"
                      "INSERT INTO F VALUES (4, 7, 0.5, 2, 1, '2024-03-05 10:00:00')");
    TADOTable* table = MakeTable(FConnection, u"F");
    table->Open();
    for (const char* stored : {"abc", "", "X'00FF'"}) {
        for (const char* name : {"I", "R", "N", "B", "D"}) {
            SCOPED_TRACE(String(name) + " holding '" + stored + "'");
            TField* field = table->FieldByName(name);
            EXPECT_EQ(field->GetText(), stored);
            EXPECT_EQ(field->GetDisplayText(), stored);
            EXPECT_FALSE(field->GetIsNull());
            EXPECT_THROW(field->GetAsVariant(), EDatabaseValueError);
        }
        table->Next();
    }
    const struct {
        const char* Filter;
        const char* Passing;
    } filters[] = {
        {"[B]", "4"},
        {"[I] = 7", "4"},
        {"[D] >= '2024-03-01'", "1 3 4"}, // 'abc' and X'00FF' sort after digits
        {"[D] IS NULL OR [N] = 2", "4"},
        // Two fields: the stored text against the other's text, as against
        // a constant's ('abc' and X'00FF' after digits, '' before them).
        {"[SN] < [I]", "1 3 4"},
        {"[D] > [SN]", "1 3 4"},
        {"[N] <= [SN]", "2 4"},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.Filter);
        table->SetFiltered(false);
        table->SetFilter(f.Filter);
        table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; }); // tested here
        table->SetFiltered(true);
        String passing;
        for (table->First(); !table->GetEof(); table->Next())
            passing += (passing.empty() ? "" : " ") + table->FieldByName("SN")->GetAsString();
        EXPECT_EQ(passing, f.Passing);
    }
}

// A lookup field keyed by a column holding a value of another type ('abc',
// '' or a blob in an INTEGER column) finds nothing, cached or not, as a Null
// key finds nothing; a key of that kind in the looked-up table is found by
// no key. A detail of such a master record has no records. Each raised the
// conversion error out of every move onto such a row.
TEST_F(ADOTableTest, ForeignValuesAsLookupAndMasterKeysFindNothing)
{
    ADORawExec(FFile, "CREATE TABLE Codes (Code INTEGER, Text TEXT);"
                      "INSERT INTO Codes VALUES ('abc', 'foreign'), (7, 'seven');"
                      "CREATE TABLE F (SN INTEGER, I INTEGER);"
                      "INSERT INTO F VALUES (1, 'abc'), (2, ''), (3, x'00ff'), (4, 7)");
    TADOTable* codes = MakeTable(FConnection, u"Codes");
    codes->Open();
    TADOTable* table = MakeTable(FConnection, u"F");
    for (const char* name : {"SN", "I"}) {
        auto* field = new TIntegerField(&FOwner);
        field->SetFieldName(name);
        field->SetDataSet(table);
    }
    auto* text = new TWideStringField(&FOwner);
    text->SetFieldName("CodeText");
    text->SetSize(20);
    text->SetFieldKind(fkLookup);
    text->SetKeyFields("I");
    text->SetLookupDataSet(codes);
    text->SetLookupKeyFields("Code");
    text->SetLookupResultField("Text");
    text->SetDataSet(table);
    auto* source = new TDataSource(&FOwner);
    source->SetDataSet(table);
    auto* detail = new TMemoryDataSet(&FOwner);
    detail->GetFieldDefs()->Add("Code", ftInteger);
    detail->CreateDataSet();
    detail->AppendRecord({7});
    detail->SetDetailFields("Code");
    detail->SetMasterFields("I");
    detail->SetMasterSource(source);
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "not cached");
        table->Close();
        text->SetLookupCache(cached);
        String seen;
        try {
            table->Open();
            for (table->First(); !table->GetEof(); table->Next())
                seen += table->FieldByName("SN")->GetAsString() + ":" + text->GetDisplayText() +
                        "/" + std::to_string(detail->GetRecordCount()) + " ";
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
        EXPECT_EQ(seen, "1:/0 2:/0 3:/0 4:seven/1 ");
    }
}

// Rows read after another connection dropped a column: the columns behind
// it took their neighbours' values (text under a REAL name, the last one
// Null). Each keeps its own; the gone one reads Null and refuses writes.
TEST_F(ADOTableTest, AColumnDroppedByAnotherConnectionLeavesTheOthersTheirValues)
{
    ADORawExec(FFile, "CREATE TABLE Three (A INTEGER, B REAL, C TEXT);"
                      "INSERT INTO Three VALUES (1, 1.5, 'one');"
                      "INSERT INTO Three VALUES (2, 2.5, 'two')");
    TADOTable* table = MakeTable(FConnection, u"Three");
    table->Open();
    ADORawExec(FFile, "ALTER TABLE Three DROP COLUMN B");
    table->Refresh();
    for (const char* c : {"one", "two"}) {
        EXPECT_EQ(table->FieldByName("A")->GetAsString(), c == String("one") ? "1" : "2");
        EXPECT_TRUE(table->FieldByName("B")->GetIsNull()) << c;
        EXPECT_EQ(table->FieldByName("C")->GetAsString(), c);
        table->Next();
    }
    table->Edit();
    table->FieldByName("C")->SetAsString("deux");
    table->Post();
    EXPECT_EQ(Column("SELECT C FROM Three ORDER BY A"), "one|deux");
    EXPECT_EQ(table->FieldByName("C")->GetAsString(), "deux");
    table->Edit();
    table->FieldByName("B")->SetAsFloat(3);
    EXPECT_THROW(table->Post(), EDatabaseError);
    table->Cancel();
    EXPECT_EQ(Column("SELECT A || ':' || C FROM Three ORDER BY A"), "1:one|2:deux");
}

// A column dropped by another program while a walk reads it (as a grid
// showing it does): the reads that named it raised "no such column" from
// Refresh, First and MoveBy on. Every read falls back as the block read did:
// the gone column reads Null, the others keep their values.
TEST_F(ADOTableTest, AColumnDroppedUnderAWalkThatReadsItNeverRaises)
{
    constexpr Integer rows = 3000;
    ADORawExec(FFile, "CREATE TABLE Made (SN INTEGER, Made DATETIME, Note TEXT, C1 REAL, C2 REAL);"
                      "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                          std::to_string(rows) +
                          ") INSERT INTO Made SELECT i, '2024-03-05 10:00:00', 'n' || i, i, "
                          "2 * i FROM k");
    TADOTable* table = MakeTable(FConnection, u"Made");
    table->Open();
    TField* note = table->FieldByName("Note");
    TField* c1 = table->FieldByName("C1");
    TField* c2 = table->FieldByName("C2");
    // Long enough for the blocks of a few columns, read as runs (a walk past
    // them reads blocks of 2,048 cells).
    for (Integer i = 1; i <= 600; ++i, table->Next())
        ASSERT_EQ(note->GetAsString() + c1->GetAsString(), "n" + std::to_string(i) + std::to_string(i));
    ADORawExec(FFile, "ALTER TABLE Made DROP COLUMN Note");

    const auto expectRow = [&](Integer sn) {
        EXPECT_EQ(table->FieldByName("SN")->GetAsInteger(), sn);
        EXPECT_TRUE(note->GetIsNull()) << sn;
        EXPECT_EQ(note->GetDisplayText(), "") << sn;
        EXPECT_EQ(c1->GetAsInteger(), sn);
        EXPECT_EQ(c2->GetAsInteger(), 2 * sn);
    };
    const struct {
        const char* Name;
        std::function<void()> Move;
        Integer SN; // the row it ends on
    } moves[] = {
        {"a walk on past the rows read", [&] { table->MoveBy(1500); }, 2101},
        {"Refresh", [&] { table->Refresh(); }, 2101},
        {"First", [&] { table->First(); }, 1},
        {"MoveBy", [&] { table->MoveBy(300); }, 301},
        {"RecNo", [&] { table->SetRecNo(rows - 5); }, rows - 5},
        {"Last", [&] { table->Last(); }, rows},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.Name);
        EXPECT_NO_THROW(move.Move());
        expectRow(move.SN);
    }
    // A walk over every record reading a few columns, as a sum footer's.
    double sum = 0;
    Integer notes = 0;
    table->DisableControls();
    EXPECT_NO_THROW({
        for (table->First(); !table->GetEof(); table->Next()) {
            sum += c1->GetAsFloat() + c2->GetAsFloat();
            notes += note->GetIsNull() ? 0 : 1;
        }
    });
    table->EnableControls();
    EXPECT_EQ(sum, 3.0 * rows * (rows + 1) / 2);
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(table->GetRecordCount(), rows);
    // Searches: in the gone column nothing is found, in the others as before.
    for (int search = 0; search < 2; ++search) {
        EXPECT_FALSE(table->Locate("Note", Variant(String("n7")), {}));
        EXPECT_TRUE(table->Locate("SN", Variant(77), {}));
        EXPECT_EQ(c2->GetAsInteger(), 154);
    }
}

TEST_F(ADOTableTest, FilterAppliesToTheTable)
{
    FTable->Open();
    AppendRows(6);
    FTable->SetFilter("SN >= 3 AND C1 <> 'v5'");
    FTable->SetFiltered(true);
    EXPECT_EQ(FTable->GetRecordCount(), 3);
    FTable->First();
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 3);
    FTable->Next();
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 4);
    FTable->Next();
    EXPECT_EQ(FTable->FieldByName("SN")->GetAsInteger(), 6);
}

// A column of its own named rowid (or _rowid_ and oid too): SQLite reads the
// column under that name. Rows were written, deleted and listed by the
// column's values: an edit of one of two rows reading 7 overwrote both, a
// text column opened with no rows, a Null one lost its row. They go by the
// real rowid under a name no column takes.
TEST_F(ADOTableTest, AColumnNamedRowidLeavesTheRowsTheirOwnRowids)
{
    const struct {
        const char* Columns;
        const char* Values; // the column(s) before v, four rows
    } cases[] = {
        {"rowid INTEGER", "7|7|NULL|1"},
        {"rowid TEXT", "'b'|'b'|NULL|'a'"},
        {"rowid", "7|7|NULL|1"},
        {"rowid INTEGER, _rowid_ TEXT", "7, 'x'|7, 'x'|NULL, NULL|1, 'y'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Columns);
        ADORawExec(FFile,
                   "DROP TABLE IF EXISTS R; CREATE TABLE R (" + String(c.Columns) + ", v TEXT)");
        const char* const notes[] = {"p", "q", "s", "t"};
        String values = c.Values;
        for (const char* note : notes) {
            const std::size_t bar = values.find('|');
            ADORawExec(FFile,
                       "INSERT INTO R VALUES (" + values.substr(0, bar) + ", '" + note + "')");
            values = bar == String::npos ? String() : values.substr(bar + 1);
        }
        TADOTable* table = MakeTable(FConnection, u"R");
        const auto listed = [&] {
            String notes;
            for (table->First(); !table->GetEof(); table->Next())
                notes += table->FieldByName("v")->GetAsString();
            return notes;
        };
        try {
            table->Open();
            EXPECT_EQ(listed(), "pqst");
            table->SetRecNo(2);
            table->Edit();
            table->FieldByName("v")->SetAsString("Q");
            table->Post();
            table->SetRecNo(3);
            table->Delete();
            table->Append();
            table->FieldByName("v")->SetAsString("u");
            table->Post();
            EXPECT_EQ(listed(), "pQtu");
            table->SetFilter("[v] <> 'p'");
            table->SetFiltered(true);
            EXPECT_EQ(table->GetRecordCount(), 3);
            EXPECT_TRUE(table->Locate("v", Variant(String("t")), {}));
            table->SetFiltered(false);
            table->Close();
            table->Open();
            EXPECT_EQ(listed(), "pQtu");
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
        EXPECT_EQ(Column("SELECT v FROM R ORDER BY oid"), "p|Q|t|u");
        table->Close();
    }
}

// With every name of the rowid taken by a column, the table is refused as
// a view is, by name and with the reason.
TEST_F(ADOTableTest, ATableWhoseColumnsTakeEveryRowidNameIsRefused)
{
    ADORawExec(FFile, "CREATE TABLE R (rowid INTEGER, OID TEXT, _ROWID_, v TEXT);"
                      "INSERT INTO R VALUES (1, 'a', 2, 'p')");
    TADOTable* table = MakeTable(FConnection, u"R");
    try {
        table->Open();
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), "Table 'R' of '" + FFile +
                                      "' cannot be opened: its columns take every name of the "
                                      "rowid (rowid, _rowid_, oid), by which rows are listed and "
                                      "written");
    }
    EXPECT_FALSE(table->GetActive());
    EXPECT_EQ(Column("SELECT v FROM R"), "p");
}

// An INTEGER column holds 64 bits, and a number that is not whole stays a
// REAL in it. Read as 32 bits, 3000000000 could not be read or typed and
// 1.5 read as 2; each reads as stored now, a whole reading of 1.5 raises.
TEST_F(ADOTableTest, IntegerColumnsReadSixtyFourBitsAndNumbersAsStored)
{
    ADORawExec(FFile, "CREATE TABLE Q (Qty INTEGER);"
                      "INSERT INTO Q VALUES (3000000000), (5), (-9223372036854775808), (1.5)");
    TADOTable* table = MakeTable(FConnection, u"Q");
    table->Open();
    TField* qty = table->FieldByName("Qty");
    const struct {
        const char* Text;
        double Float;
        bool Whole;
    } rows[] = {{"3000000000", 3e9, true},
                {"5", 5, true},
                {"-9223372036854775808", -9223372036854775808.0, true},
                {"1.5", 1.5, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(qty->GetText(), r.Text);
        EXPECT_EQ(qty->GetDisplayText(), r.Text);
        EXPECT_EQ(qty->GetAsFloat(), r.Float);
        EXPECT_EQ(qty->GetAsVariant().AsDouble(), r.Float);
        if (r.Whole)
            EXPECT_EQ(qty->GetAsString(), r.Text);
        else
            EXPECT_THROW(qty->GetAsLargeInt(), EDatabaseValueError);
        table->Next();
    }
    const struct {
        Variant Key;
        Integer RecNo; // 0: not found
    } searches[] = {
        {Variant(3000000000LL), 1}, {Variant(1.5), 4}, {Variant(2), 0}, {Variant("1.5"), 4}};
    for (const auto& s : searches) {
        SCOPED_TRACE(VarToStr(s.Key));
        EXPECT_EQ(table->Locate("Qty", s.Key, {}), s.RecNo != 0);
        if (s.RecNo) {
            EXPECT_EQ(table->GetRecNo(), s.RecNo);
        }
    }
    table->Append();
    qty->SetText("3000000001");
    table->Post();
    EXPECT_EQ(Column("SELECT Qty FROM Q WHERE rowid = 5"), "3000000001");
}

// A lookup keyed by an INTEGER column finds the record its number names:
// 3000000000 found nothing (past 32 bits) and 1.5 found customer 2.
TEST_F(ADOTableTest, ALookupKeyOfAnIntegerColumnFindsTheNumberItHolds)
{
    ADORawExec(FFile, "CREATE TABLE Customers (Id INTEGER, Name TEXT);"
                      "INSERT INTO Customers VALUES (1, 'one'), (2, 'two'), (3000000000, 'big');"
                      "CREATE TABLE Orders (Cust INTEGER);"
                      "INSERT INTO Orders VALUES (3000000000), (2), (1.5)");
    TADOTable* customers = MakeTable(FConnection, u"Customers");
    customers->Open();
    TADOTable* orders = MakeTable(FConnection, u"Orders");
    auto* cust = new TLargeintField(&FOwner);
    cust->SetFieldName("Cust");
    cust->SetDataSet(orders);
    auto* name = new TWideStringField(&FOwner);
    name->SetFieldName("Name");
    name->SetSize(20);
    name->SetFieldKind(fkLookup);
    name->SetKeyFields("Cust");
    name->SetLookupDataSet(customers);
    name->SetLookupKeyFields("Id");
    name->SetLookupResultField("Name");
    name->SetDataSet(orders);
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "not cached");
        orders->Close();
        name->SetLookupCache(cached);
        String seen;
        try {
            orders->Open();
            for (orders->First(); !orders->GetEof(); orders->Next())
                seen += cust->GetDisplayText() + ":" + name->GetDisplayText() + " ";
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
        EXPECT_EQ(seen, "3000000000:big 2:two 1.5: ");
    }
}

// A column declared INTEGER PRIMARY KEY is the rowid itself: 64 bits, as
// another program writes them. Held in a 32-bit field, a key past that range
// showed only as its text: it could not be read, found or looked up. Each
// goes by the key as stored now; the key stays read-only, given by SQLite.
TEST_F(ADOTableTest, ARowidKeyHoldsSixtyFourBits)
{
    ADORawExec(FFile, "CREATE TABLE K (id INTEGER PRIMARY KEY, v TEXT);"
                      "INSERT INTO K VALUES (1, 'a'), (3000000000, 'b'), "
                      "(1234567890123456789, 'c'), (9223372036854775807, 'd'), (-5, 'e')");
    TADOTable* table = MakeTable(FConnection, u"K");
    table->Open();
    TField* id = table->FieldByName("id");
    EXPECT_TRUE(id->GetReadOnly());
    EXPECT_FALSE(id->GetRequired());
    const struct {
        Int64 Key;
        const char* Text;
        const char* V;
        Integer RecNo; // rowid order
    } keys[] = {{-5, "-5", "e", 1},
                {1, "1", "a", 2},
                {3000000000LL, "3000000000", "b", 3},
                {1234567890123456789LL, "1234567890123456789", "c", 4},
                {INT64_MAX, "9223372036854775807", "d", 5}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Text);
        try {
            table->First();
            EXPECT_TRUE(table->Locate("id", Variant(k.Key), {}));
            EXPECT_EQ(table->GetRecNo(), k.RecNo);
            table->SetRecNo(k.RecNo); // the readings below on their row, found or not
            EXPECT_EQ(id->GetAsLargeInt(), k.Key);
            EXPECT_EQ(id->GetAsString(), k.Text);
            EXPECT_EQ(id->GetDisplayText(), k.Text);
            EXPECT_EQ(id->GetAsVariant().AsInt64(), k.Key);
            EXPECT_EQ(VarToStr(table->Lookup("id", Variant(k.Key), "v")), k.V);
            table->First();
            EXPECT_TRUE(table->Locate("id", Variant(String(k.Text)), {}));
            EXPECT_EQ(table->GetRecNo(), k.RecNo);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
    }
    // The row edited and deleted is the one of that key; the key is kept.
    try {
        ASSERT_TRUE(table->Locate("id", Variant(1234567890123456789LL), {}));
        table->Edit();
        EXPECT_THROW(id->SetAsLargeInt(7), EDatabaseError);
        table->FieldByName("v")->SetAsString("C");
        table->Post();
        ASSERT_TRUE(table->Locate("id", Variant(INT64_MAX), {}));
        table->Delete();
        // SQLite gives a new row the largest key plus one.
        table->Append();
        table->FieldByName("v")->SetAsString("f");
        table->Post();
        EXPECT_EQ(id->GetAsString(), "1234567890123456790");
        table->Edit();
        table->FieldByName("v")->SetAsString("F");
        table->Post();
    } catch (const Exception& e) {
        ADD_FAILURE() << e.GetMessage();
    }
    EXPECT_EQ(Column("SELECT id || ':' || v FROM K ORDER BY id"),
              "-5:e|1:a|3000000000:b|1234567890123456789:C|1234567890123456790:F");
    table->Close();
    table->Open();
    String seen;
    for (; !table->GetEof(); table->Next())
        seen += table->FieldByName("id")->GetDisplayText() + " ";
    EXPECT_EQ(seen, "-5 1 3000000000 1234567890123456789 1234567890123456790 ");
}

// A blob in a text or untyped column shows as SQLite writes it: its raw
// bytes (a 0 among them) showed as an empty text and went raw into exports.
TEST_F(ADOTableTest, ABlobInATextColumnReadsAsSqliteWritesIt)
{
    ADORawExec(FFile, "CREATE TABLE B (T TEXT, U, N NVARCHAR(20));"
                      "INSERT INTO B VALUES ('a', 'b', 'c'), (x'00ff', x'00ff', x'41')");
    TADOTable* table = MakeTable(FConnection, u"B");
    table->Open();
    table->Last();
    for (const char* name : {"T", "U", "N"}) {
        SCOPED_TRACE(name);
        TField* field = table->FieldByName(name);
        const String stored = String(name) == "N" ? "X'41'" : "X'00FF'";
        EXPECT_EQ(field->GetAsString(), stored);
        EXPECT_EQ(field->GetDisplayText(), stored);
        table->First();
        EXPECT_TRUE(table->Locate(name, Variant(stored), {}));
        EXPECT_EQ(table->GetRecNo(), 2);
    }
}

} // namespace
