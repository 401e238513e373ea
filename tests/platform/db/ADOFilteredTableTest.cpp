// A filtered TADOTable lists the passing rows itself: SQLite finds them where
// the filter translates, the dataset tests them where it does not, and both
// give the same records, positions and counts.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/db/FieldData.h"
#include "platform/db/FilterExpr.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows chosen for the traps: case beyond ASCII, Nulls, numbers kept as text,
// a quote, dates, a prefix and a Boolean.
const char* const FilterTableSql =
    "CREATE TABLE T (SN INTEGER, C1 TEXT, F REAL, D DATETIME, B BOOLEAN);"
    "INSERT INTO T VALUES (1, 'abc', 0.5, '2024-03-05 10:00:00', 1);"
    "INSERT INTO T VALUES (2, 'ABC', 1.5, '2024-03-06 00:00:00', 0);"
    "INSERT INTO T VALUES (3, 'äbc', 2.5, NULL, 1);"
    "INSERT INTO T VALUES (4, 'ÄBC', NULL, '2024-03-04 23:59:59', NULL);"
    "INSERT INTO T VALUES (NULL, NULL, 3, '2024-03-05 00:00:00', 0);"
    "INSERT INTO T VALUES (6, '0.50', 0.25, NULL, 1);"
    "INSERT INTO T VALUES (7, '0.5', 10, NULL, 0);"
    "INSERT INTO T VALUES (8, 'O''Brien', -1, NULL, 1);"
    "INSERT INTO T VALUES (9, 'abcdef', 1e3, NULL, 0);"
    "INSERT INTO T VALUES (10, 'b_c%', 7, NULL, 1);";

class ADOFilteredTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile = FFolder.File("filter.db");
        ADORawExec(FFile, FilterTableSql);
    }
    TADOTable* OpenTable(const String& file, const WideString& name = u"T")
    {
        auto* connection = new TADOConnection(&FOwner);
        connection->SetLoginPrompt(false);
        connection->SetKeepConnection(true);
        connection->SetConnectionString(Utf8ToUtf16("Data Source=" + file));
        auto* table = new TADOTable(&FOwner);
        table->SetConnection(connection);
        table->SetTableName(name);
        table->Open();
        return table;
    }
    // The SN of every record from First to the end, "-" for Null, with RecNo.
    static String Walk(TDataSet* table)
    {
        String result;
        table->First();
        while (!table->GetEof()) {
            const TField* sn = table->FieldByName("SN");
            result += (result.empty() ? "" : " ") +
                      (sn->GetIsNull() ? String("-") : sn->GetAsString()) + "@" +
                      std::to_string(table->GetRecNo());
            table->Next();
        }
        return result + (result.empty() ? "#" : " #") + std::to_string(table->GetRecordCount());
    }

    TADOTempFolder FFolder;
    String FFile;
    TComponent FOwner{nullptr};
};

struct TFilterCase {
    const char* Filter;
    bool CaseInsensitive;
    bool InSqlite; // translates
    const char* Expected;
};

TEST_F(ADOFilteredTableTest, SqliteAndTheLocalTestPassTheSameRows)
{
    const TFilterCase cases[] = {
        {"[C1] = 'abc'", false, true, "1@1 #1"},
        {"[C1] = 'abc'", true, true, "1@1 2@2 #2"},
        {"[C1] = 'äbc'", true, true, "3@1 4@2 #2"},
        {"[C1] Like 'a%'", true, true, "1@1 2@2 9@3 #3"},
        {"[C1] Like 'ä%'", true, true, "3@1 4@2 #2"},
        {"[C1] Like 'b\\_c%'", false, true, "#0"},
        {"[C1] Like 'b_c%'", false, true, "10@1 #1"},
        {"NOT ([SN] = 2)", false, true, "1@1 3@2 4@3 -@4 6@5 7@6 8@7 9@8 10@9 #9"},
        {"NOT ([C1] Like 'a%')", false, true, "2@1 3@2 4@3 -@4 6@5 7@6 8@7 10@8 #8"},
        {"[SN] <> 2", false, true, "1@1 3@2 4@3 6@4 7@5 8@6 9@7 10@8 #8"},
        {"[C1] = 0.50", false, true, "6@1 #1"},
        {"[C1] = '0.5'", false, true, "7@1 #1"},
        {"[SN] = '3'", false, true, "3@1 #1"},
        {"[F] >= 2.5 AND [F] < 10", false, true, "3@1 -@2 10@3 #3"},
        {"[C1] = 'O''Brien'", false, true, "8@1 #1"},
        {"[C1] = 'ab*'", false, true, "1@1 9@2 #2"},
        {"[C1] <> 'AB*'", true, true, "3@1 4@2 6@3 7@4 8@5 10@6 #6"},
        {"[C1] > 'b'", false, true, "8@1 10@2 #2"},
        {"[C1] IS NULL OR [F] IS NULL", false, true, "4@1 -@2 #2"},
        {"[SN] = NULL", false, true, "-@1 #1"},
        {"[D] >= '2024-03-05'", false, false, "1@1 2@2 -@3 #3"},
        {"[B]", false, false, "1@1 3@2 6@3 8@4 10@5 #5"},
        {"[SN] > [F]", false, false, "1@1 2@2 3@3 6@4 8@5 10@6 #6"},
        {"[SN] >= 2 AND ([C1] = 'abc' OR NOT [F] > 1)", true, true, "2@1 4@2 6@3 8@4 #4"},
    };
    TADOTable* table = OpenTable(FFile);
    for (const TFilterCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        table->SetFiltered(false);
        table->SetOnFilterRecord({});
        table->SetFilter(c.Filter);
        table->SetFilterOptions(c.CaseInsensitive ? TFilterOptions{foCaseInsensitive}
                                                  : TFilterOptions{});
        table->SetFiltered(true);
        EXPECT_EQ(table->FilterRunsInSqlite(), c.InSqlite);
        EXPECT_EQ(Walk(table), c.Expected);
        // An event keeps the test local: the same rows.
        table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
        EXPECT_FALSE(table->FilterRunsInSqlite());
        EXPECT_EQ(Walk(table), c.Expected);
    }
}

TEST_F(ADOFilteredTableTest, ADateIsReadInTheUsersFormatEitherWay)
{
    TFormatSettingsGuard guard;
    FormatSettings().ShortDateFormat = "dd.mm.yyyy";
    FormatSettings().DateSeparator = '.';
    TADOTable* table = OpenTable(FFile);
    table->SetFilter("[D] < '05.03.2024' OR [SN] = 3");
    table->SetFiltered(true);
    EXPECT_EQ(Walk(table), "3@1 4@2 #2");
}

// Rows 1 .. 20000, N the rowid.
class ADOFilteredLazyTableTest : public ADOFilteredTableTest {
protected:
    void SetUp() override
    {
        FFile = FFolder.File("big.db");
        ADORawExec(FFile, "CREATE TABLE T (N INTEGER, S TEXT);"
                          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                          "WHERE i < 20000) INSERT INTO T SELECT i, 'row ' || i FROM k;");
    }
};

TEST_F(ADOFilteredLazyTableTest, PositionsAndTheCountComeFromTheListOfPassingRows)
{
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "SQLite");
        TADOTable* table = OpenTable(FFile);
        Integer tested = 0;
        table->SetFilter("[N] <= 100 OR [N] > 19990");
        if (local)
            table->SetOnFilterRecord([&tested](TDataSet*, bool& accept) {
                ++tested;
                accept = true;
            });
        table->SetFiltered(true);
        EXPECT_EQ(table->MoveBy(49), 49);
        EXPECT_EQ(table->GetRecNo(), 50);
        EXPECT_FALSE(table->IsRecordCountReady()) << "only the front is listed";
        EXPECT_EQ(table->GetRecordCount(), 110);
        EXPECT_TRUE(table->IsRecordCountReady());
        table->Last();
        EXPECT_EQ(table->FieldByName("N")->GetAsInteger(), 20000);
        EXPECT_EQ(table->GetRecNo(), 110);
        table->SetRecNo(101);
        EXPECT_EQ(table->FieldByName("N")->GetAsInteger(), 19991);

        // Once counted, RecNo and RecordCount read no row.
        const Integer testedAfterCount = tested;
        for (Integer i = 0; i < 20; ++i) {
            EXPECT_EQ(table->GetRecNo(), 101);
            EXPECT_EQ(table->GetRecordCount(), 110);
        }
        EXPECT_EQ(tested, testedAfterCount);
        if (local) {
            EXPECT_EQ(tested, 110) << "the event hears each row the text passes, once";
        }
    }
}

TEST_F(ADOFilteredLazyTableTest, CountingInStepsEndsWithTheCount)
{
    TADOTable* table = OpenTable(FFile);
    table->SetFilter("[S] Like 'row 1%'");
    table->SetFiltered(true);
    ASSERT_TRUE(table->FilterRunsInSqlite());
    Integer steps = 0;
    while (!table->CountRecordsStep())
        ++steps;
    EXPECT_TRUE(table->IsRecordCountReady());
    EXPECT_EQ(table->GetRecordCount(), 1 + 10 + 100 + 1000 + 10000);
}

// Each statement is a read transaction of its own (locks, the header read
// again, a look for a journal): a walk over filtered records reads them in
// blocks, as a walk over all of them does, not one statement a record.
TEST_F(ADOFilteredLazyTableTest, AFilteredWalkReadsItsRecordsInBlocks)
{
    constexpr Integer rows = 20000;
    const struct {
        const char* Filter;
        Integer Passing;
    } filters[] = {{"[N] >= 0", rows}, {"[S] Like 'row %0'", rows / 10}};
    for (const auto& f : filters) {
        for (const bool local : {false, true}) {
            SCOPED_TRACE(String(f.Filter) + (local ? " local" : " SQLite"));
            TADOTable* table = OpenTable(FFile);
            table->SetFilter(f.Filter);
            if (local)
                table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
            int statements = 0;
            sqlite3* handle = table->GetConnection()->GetDatabase()->Handle();
            sqlite3_trace_v2(
                handle, SQLITE_TRACE_STMT,
                [](unsigned, void* count, void*, void*) {
                    ++*static_cast<int*>(count);
                    return 0;
                },
                &statements);
            table->SetFiltered(true);
            TField* n = table->FieldByName("N");
            TField* s = table->FieldByName("S");
            Integer walked = 0;
            for (table->First(); !table->GetEof(); table->Next(), ++walked)
                if (s->GetAsString() != "row " + n->GetAsString()) {
                    ADD_FAILURE() << "record " << walked << ": " << s->GetAsString();
                    break;
                }
            sqlite3_trace_v2(handle, 0, nullptr, nullptr);
            EXPECT_EQ(walked, f.Passing);
            // The listing and the records each a statement for some hundreds
            // of rows (blocks of 2,048 cells once a walk is under way).
            EXPECT_LE(statements, (rows + f.Passing) / 256 + 40);
            table->Close();
        }
    }
}

// Every field of the record as text, "~" for Null.
String RecordText(TDataSet* table)
{
    String text;
    for (Integer i = 0; i < table->GetFields()->GetCount(); ++i) {
        const TField* field = table->GetFields()->GetFields(i);
        text += (i ? "|" : "") + (field->GetIsNull() ? String("~") : field->GetText());
    }
    return text;
}

// The records of a walk from First to the end.
std::vector<String> WalkRecords(TDataSet* table)
{
    std::vector<String> records;
    for (table->First(); !table->GetEof(); table->Next())
        records.push_back(RecordText(table));
    return records;
}

// What the walk over every record shows of the records `filter` passes, the
// filter judged by the evaluator on each record's values as the dataset
// tests them (a value the field cannot read as its text).
std::vector<String> PassingRecords(TADOTable* table, const String& filter)
{
    TFilterExpression expression(filter);
    expression.Bind([table](const String& name) -> TVarType {
        return VarTypeOfFieldType(table->FieldByName(name)->GetDataType());
    });
    std::vector<String> records;
    table->SetFiltered(false);
    for (table->First(); !table->GetEof(); table->Next()) {
        const bool passes = expression.Evaluate([table](const String& name) {
            const TField* field = table->FieldByName(name);
            try {
                return field->GetAsVariant();
            } catch (const EDatabaseValueError&) {
                return Variant(field->GetText());
            }
        });
        if (passes)
            records.push_back(RecordText(table));
    }
    return records;
}

// A filtered walk reads its records in blocks, of some rows at first and of
// 2,048 cells once under way, narrow or whole, in a range or by rowid where
// the passing rows lie far apart: whatever the blocks, the records are those
// of the walk over all of them that the filter passes, whole, in order.
TEST_F(ADOFilteredTableTest, AFilteredWalkShowsThePassingRecordsOfTheWholeWalk)
{
    // V: a scatter of 0 .. 10006, Null every 97th row; rowid 1000 deleted.
    const auto narrow = [](Integer rows) {
        return "CREATE TABLE W (SN INTEGER, V INTEGER);"
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
               std::to_string(rows) +
               ") INSERT INTO W SELECT i, CASE WHEN i % 97 = 0 THEN NULL ELSE (i * 7919) % 10007 "
               "END FROM k; DELETE FROM W WHERE rowid = 1000;";
    };
    // A column of every kind, each cycling through values other programs store.
    const auto wide = [](Integer rows) {
        return "CREATE TABLE W (K INTEGER, I INTEGER, R REAL, N NUMERIC, D DECIMAL(10,2), "
               "M MONEY, S TEXT, DA DATE, DT DATETIME, TM TIME, B BOOLEAN, BL BLOB, X);"
               "CREATE TABLE V (n INTEGER PRIMARY KEY, num, txt, dt, tm, b, bl);"
               "INSERT INTO V VALUES (0, 0, 'abc', '2024-01-31', '12:30:00', 0, x''),"
               "(1, -0.5, 'ABC', '2024-01-31 13:45:10', '00:00:01', 1, x'00ff'),"
               "(2, 1e15, 'äbc', NULL, NULL, NULL, NULL),"
               "(3, 9007199254740993, '', '2023-12-31', '23:59:59', 1, x'41'),"
               "(4, NULL, 'a' || char(10) || 'b', '2024-02-29 00:00:00', '12:00:00', 0, x''),"
               "(5, 123456789012.3456, '12abc', '2024-03-01', '06:15:00', 1, NULL),"
               "(6, -9223372036854775808, ' 12 ', '2025-01-01', '18:00:00', 0, x'00');"
               "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
               std::to_string(rows) +
               ") INSERT INTO W SELECT i, a.num, b.num, c.num, round(i / 7.0, 2), -i / 4.0, "
               "d.txt, e.dt, f.dt, g.tm, h.b, j.bl, CASE WHEN i % 3 = 0 THEN i ELSE d.txt END "
               "FROM k, V a, V b, V c, V d, V e, V f, V g, V h, V j "
               "WHERE a.n = i % 7 AND b.n = (i / 7) % 7 AND c.n = (i / 3) % 7 "
               "AND d.n = (i / 5) % 7 AND e.n = i % 6 AND f.n = (i / 11) % 7 AND g.n = i % 5 "
               "AND h.n = (i / 2) % 7 AND j.n = (i / 13) % 7;";
    };
    const struct {
        std::function<String(Integer)> Table;
        std::vector<Integer> Rows;
        std::vector<const char*> Filters;
    } cases[] = {
        {narrow,
         {2047, 2048, 2049, 9000},
         {"[V] >= 0", "[V] < 0", "[V] < 9000", "[V] < 2000", "[V] < 40", "[SN] > 2040",
          "[V] IS NULL"}},
        {wide,
         {2049, 5000},
         {"[K] >= 0", "[I] >= 0", "[R] < 0.5", "[N] > 100", "[D] >= 100", "[M] < -1000",
          "[S] Like 'a%'", "[DA] >= '2024-01-31'", "[DT] IS NULL", "[TM] > '12:00:00'", "[B]",
          "[BL] IS NULL", "[X] = 'abc'", "[K] < 0"}},
    };
    for (const auto& c : cases) {
        for (const Integer rows : c.Rows) {
            const String file = FFolder.File("walk" + std::to_string(rows) + "-" +
                                             std::to_string(c.Filters.size()) + ".db");
            ADORawExec(file, c.Table(rows));
            TADOTable* table = OpenTable(file, u"W");
            for (const char* filter : c.Filters) {
                SCOPED_TRACE(std::to_string(rows) + " rows, " + filter);
                const std::vector<String> expected = PassingRecords(table, filter);
                for (const bool local : {false, true}) {
                    table->SetFiltered(false);
                    table->SetOnFilterRecord({});
                    if (local)
                        table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
                    table->SetFilter(filter);
                    table->SetFiltered(true);
                    const std::vector<String> walked = WalkRecords(table);
                    EXPECT_EQ(walked.size(), expected.size()) << (local ? "local" : "SQLite");
                    EXPECT_TRUE(walked == expected) << (local ? "local" : "SQLite");
                    // Back from the end, as a grid scrolls up.
                    std::vector<String> back;
                    for (table->Last(); !table->GetBof(); table->Prior())
                        back.insert(back.begin(), RecordText(table));
                    EXPECT_TRUE(back == expected) << (local ? "local, back" : "SQLite, back");
                }
            }
            table->Close();
        }
    }
}

// Another program writes rows ahead of a filtered walk: the walk shows them
// as the walk over all rows does, a listed row as it reads when its block is
// read (a deleted one as Nulls), a row added between listed ones not at all.
TEST_F(ADOFilteredLazyTableTest, RowsAnotherProgramWritesAheadOfAFilteredWalk)
{
    const struct {
        const char* Name;
        const char* Sql;
        const char* Reads; // what row 15000 reads afterwards ("" for as before)
    } cases[] = {
        {"updated", "UPDATE T SET S = 'changed' WHERE rowid = 15000", "15000|changed"},
        {"deleted", "DELETE FROM T WHERE rowid = 15000", "~|~"},
        {"added in a gap", "INSERT INTO T (rowid, N, S) VALUES (15001, 15001, 'new')", ""},
    };
    Integer made = 0;
    for (const char* filter : {"[N] >= 0", "[N] < 1000 OR [N] >= 12000"}) {
        for (const auto& c : cases) {
            for (const bool local : {false, true}) {
                SCOPED_TRACE(String(filter) + ", " + c.Name + (local ? ", local" : ", SQLite"));
                const String file = FFolder.File("ahead" + std::to_string(++made) + ".db");
                ADORawExec(file, "CREATE TABLE T (N INTEGER, S TEXT);"
                                 "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                                 "WHERE i < 20000) INSERT INTO T SELECT i, 'row ' || i FROM k;"
                                 "DELETE FROM T WHERE rowid = 15001");
                TADOTable* table = OpenTable(file);
                std::vector<String> expected = PassingRecords(table, filter);
                table->SetFilter(filter);
                if (local)
                    table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
                table->SetFiltered(true);
                table->GetRecordCount(); // every passing row listed
                std::vector<String> walked;
                for (table->First(); !table->GetEof(); table->Next()) {
                    if (walked.size() == 900)
                        ADORawExec(file, c.Sql);
                    walked.push_back(RecordText(table));
                }
                if (*c.Reads)
                    std::replace(expected.begin(), expected.end(), String("15000|row 15000"),
                                 String(c.Reads));
                EXPECT_EQ(walked.size(), expected.size());
                EXPECT_TRUE(walked == expected);
                table->Close();
            }
        }
    }
}

TEST_F(ADOFilteredTableTest, EditsKeepTheListOfPassingRows)
{
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "SQLite");
        ADORawExec(FFile, "DELETE FROM T; INSERT INTO T (SN, C1) VALUES (1, 'a'), (2, 'b'), "
                          "(3, 'a'), (4, 'a');");
        TADOTable* table = OpenTable(FFile);
        table->SetFilter("[C1] = 'a'");
        if (local)
            table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
        table->SetFiltered(true);
        EXPECT_EQ(Walk(table), "1@1 3@2 4@3 #3");

        // Edited out of the filter: gone, and the next record is current.
        table->First();
        table->Next();
        table->Edit();
        table->FieldByName("C1")->SetAsString("c");
        table->Post();
        EXPECT_EQ(table->FieldByName("SN")->GetAsInteger(), 4);
        EXPECT_EQ(table->GetRecNo(), 2);
        EXPECT_EQ(table->GetRecordCount(), 2);

        // A new passing row stands last; one that does not pass is not shown.
        table->Append();
        table->FieldByName("SN")->SetAsInteger(5);
        table->FieldByName("C1")->SetAsString("a");
        table->Post();
        EXPECT_EQ(table->GetRecNo(), 3);
        table->Append();
        table->FieldByName("SN")->SetAsInteger(6);
        table->FieldByName("C1")->SetAsString("z");
        table->Post();
        EXPECT_EQ(Walk(table), "1@1 4@2 5@3 #3");

        table->First();
        table->Delete();
        EXPECT_EQ(table->FieldByName("SN")->GetAsInteger(), 4);
        EXPECT_EQ(Walk(table), "4@1 5@2 #2");
        table->SetFiltered(false);
        EXPECT_EQ(Walk(table), "2@1 3@2 4@3 5@4 6@5 #5");
        table->Close();
    }
}

} // namespace

// K the INTEGER PRIMARY KEY (the rowid), N the same numbers in a plain
// column, S Null in row 5.
class ADOFilteredRowIdTableTest : public ADOFilteredTableTest {
protected:
    void SetUp() override
    {
        FFile = FFolder.File("rowid.db");
        ADORawExec(FFile, "CREATE TABLE T (K INTEGER PRIMARY KEY, N INTEGER, S TEXT);"
                          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                          "WHERE i < 20000) INSERT INTO T SELECT i, i, "
                          "CASE WHEN i = 5 THEN NULL ELSE 'row ' || i END FROM k;");
    }
    // The first and last K and the count of the filtered records.
    static String Span(TDataSet* table)
    {
        table->First();
        if (table->GetEof())
            return "#0";
        const String first = table->FieldByName("K")->GetAsString();
        table->Last();
        return first + ".." + table->FieldByName("K")->GetAsString() + " #" +
               std::to_string(table->GetRecordCount());
    }
    static String Filtered(const char* filter, const char* column)
    {
        String text = filter;
        for (std::size_t at = text.find('X'); at != String::npos; at = text.find('X', at + 1))
            text.replace(at, 1, column);
        return text;
    }
};

TEST_F(ADOFilteredRowIdTableTest, BoundsOnTheRowIdAliasPassTheSameRowsAsOnAPlainColumn)
{
    const struct {
        const char* Filter; // X: K, the alias, and N, a plain column
        const char* Expected;
    } cases[] = {
        {"[X] > 19990", "19991..20000 #10"},
        {"[X] >= 19990", "19990..20000 #11"},
        {"[X] < 3", "1..2 #2"},
        {"[X] <= 3", "1..3 #3"},
        {"[X] = 777", "777..777 #1"},
        {"19998 < [X]", "19999..20000 #2"},
        {"[X] >= 100.5 AND [X] < 103.5", "101..103 #3"},
        {"[X] > 100.5 AND [X] <= 103.5", "101..103 #3"},
        {"[X] = 7.5", "#0"},
        {"[X] <> 1 AND [X] < 3", "2..2 #1"},
        {"[X] <= 10 OR [X] > 19995", "1..20000 #15"},
        {"([X] >= 10 AND [X] < 12) OR ([X] > 500 AND [X] <= 501)", "10..501 #3"},
        {"[S] = NULL OR [X] > 19999", "5..20000 #2"},
        {"NOT ([X] < 19999)", "19999..20000 #2"},
        {"[X] >= 19990 AND [S] Like 'row 1999%'", "19990..19999 #10"},
        {"[X] > 5 AND [X] < 5", "#0"},
        {"[X] > 20000", "#0"},
        {"[X] < 1e30", "1..20000 #20000"},
        {"[X] > 1e30", "#0"},
        {"[X] >= -1e30 AND [X] < 4", "1..3 #3"},
        {"[X] <= -1e30 OR [X] = 9", "9..9 #1"},
        {"[X] > 9223372036854775807", "#0"},
        {"[X] < -9223372036854775808 OR [X] = 2", "2..2 #1"},
        {"[X] >= 9223372036854775807 OR [X] < 2", "1..1 #1"},
        {"[X] > '19998'", "19999..20000 #2"},
    };
    TADOTable* table = OpenTable(FFile);
    for (const auto& c : cases) {
        for (const char* column : {"K", "N"}) {
            const String filter = Filtered(c.Filter, column);
            SCOPED_TRACE(filter);
            table->SetFiltered(false);
            table->SetOnFilterRecord({});
            table->SetFilter(filter);
            table->SetFiltered(true);
            EXPECT_TRUE(table->FilterRunsInSqlite());
            EXPECT_EQ(Span(table), c.Expected);
            table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
            EXPECT_EQ(Span(table), c.Expected) << "tested here";
        }
    }
}

TEST_F(ADOFilteredRowIdTableTest, ARangeOnTheRowIdAliasStepsNoRowBelowIt)
{
    TADOTable* table = OpenTable(FFile);
    TADOConnection* connection = table->GetConnection();
    Integer steps = 0;
    sqlite3_progress_handler(
        connection->GetDatabase()->Handle(), 1,
        [](void* counter) {
            ++*static_cast<Integer*>(counter);
            return 0;
        },
        &steps);
    table->SetFilter("[K] >= 19991");
    table->SetFiltered(true);
    EXPECT_EQ(table->FieldByName("K")->GetAsInteger(), 19991);
    EXPECT_EQ(table->GetRecordCount(), 10);
    sqlite3_progress_handler(connection->GetDatabase()->Handle(), 0, nullptr, nullptr);
    // Stepping the 19,990 rows below would take several instructions each.
    EXPECT_LT(steps, 5000);
}

namespace {

// T (Id INTEGER PRIMARY KEY, Name, V) with rowids as other programs number
// them: from 0, below 0, and at both ends of the 64-bit range.
class ADOFilteredRowIdRangeTest : public ADOFilteredTableTest {
protected:
    // A fresh file of T holding the rows `Insert` adds (an INSERT's tail).
    String MakeFile(const String& Insert)
    {
        const String file = FFolder.File("range" + std::to_string(++FMade) + ".db");
        ADORawExec(file, "CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, V INTEGER);"
                         "INSERT INTO T (Id, Name, V) " +
                             Insert);
        return file;
    }
    // The Ids sqlite3 itself finds for `Where`, in rowid order, joined by '|'.
    static String SqliteIds(const String& File, const String& Where)
    {
        return ADORawColumn(File, "SELECT Id FROM T WHERE " + Where + " ORDER BY rowid");
    }
    // The Ids of a walk from First on, joined by '|'; "@RecNo" after any
    // record whose RecNo is not its place in the walk.
    static String WalkIds(TDataSet* Table)
    {
        String ids;
        Integer place = 0;
        for (Table->First(); !Table->GetEof(); Table->Next()) {
            ids += (place ? "|" : "") + Table->FieldByName("Id")->GetAsString();
            if (Table->GetRecNo() != ++place)
                ids += "@" + std::to_string(Table->GetRecNo());
        }
        return ids;
    }
    // The same from Last back, in rowid order.
    static String WalkIdsBack(TDataSet* Table)
    {
        String ids;
        for (Table->Last(); !Table->GetBof(); Table->Prior())
            ids = Table->FieldByName("Id")->GetAsString() + (ids.empty() ? "" : "|") + ids;
        return ids;
    }
    static Integer Count(const String& Ids)
    {
        return Ids.empty() ? 0 : static_cast<Integer>(std::count(Ids.begin(), Ids.end(), '|')) + 1;
    }

    Integer FMade = 0;
};

// The rows (Id, Name, V) each case's filters are tried on, and rowids
// spread so that a block of passing rows spans more than 2^63.
const struct {
    const char* Name;
    const char* Insert;
} RowIdRangeRows[] = {
    {"from 0", "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 99) "
               "SELECT i, 'item' || i, i % 10 FROM k"},
    {"below 0", "WITH RECURSIVE k(i) AS (SELECT -500 UNION ALL SELECT i + 1 FROM k WHERE i < -1) "
                "SELECT i, 'item' || i, -i % 10 FROM k"},
    {"-500 .. 499",
     "WITH RECURSIVE k(i) AS (SELECT -500 UNION ALL SELECT i + 1 FROM k WHERE i < 499) "
     "SELECT i, 'item' || i, abs(i) % 10 FROM k"},
    {"ends", "VALUES (-9223372036854775808, 'a', 0), (-9223372036854775807, 'b', 1), "
             "(-1, 'c', 2), (0, 'd', 3), (1, 'e', 4), (4611686018427387904, 'f', 5), "
             "(9223372036854775806, 'g', 6), (9223372036854775807, 'h', 7)"},
    {"the top", "VALUES (9223372036854775807, 'a', 1), (9223372036854775806, 'b', 9), "
                "(9223372036854775805, 'c', 2), (4611686018427387904, 'd', 9), "
                "(100, 'e', 3), (3, 'f', 9), (2, 'g', 4), (1, 'h', 9)"},
    {"spread", "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 63) "
               "SELECT -9223372036854775808 + i * 288230376151711744, 'item' || i, i % 3 FROM k "
               "UNION ALL SELECT 9223372036854775807, 'last', 0"},
    {"runs at both ends",
     "WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 999) "
     "SELECT -9223372036854775808 + i, 'low' || i, i % 4 FROM k UNION ALL "
     "SELECT 9223372036854775807 - i, 'high' || i, i % 5 FROM k"},
};

// The filters, as the dataset reads them and as sqlite3 writes them.
const struct {
    const char* Filter;
    const char* Where;
} RowIdRangeFilters[] = {
    {"[V] < 3", "V < 3"},
    {"[V] >= 0", "V >= 0"},
    {"[Id] < 1 AND [V] <> 2", "Id < 1 AND V <> 2"},
    {"[Id] > -9223372036854775808 AND [V] > 0", "Id > -9223372036854775808 AND V > 0"},
    {"[Id] <= -1 OR [Id] >= 9223372036854775806", "Id <= -1 OR Id >= 9223372036854775806"},
};

} // namespace

// A filtered walk listed the passing rows from rowid 1 on (the rows from 0
// down were left out: 29 of 30 from 0, none of 500 below 0), and a filter
// set on an open table whose rows reach 2^63-1 listed them all a second
// time. Each passing row is now listed once, whatever its rowid, forwards
// and back, SQLite's way and tested here, the filter set before or after
// Open, with or without every rowid read first.
TEST_F(ADOFilteredRowIdRangeTest, EveryPassingRowIsListedOnceWhateverItsRowId)
{
    enum TWhen { BeforeOpen, AfterOpen, AfterCounting };
    for (const auto& rows : RowIdRangeRows) {
        const String file = MakeFile(rows.Insert);
        for (const auto& f : RowIdRangeFilters) {
            const String expected = SqliteIds(file, f.Where);
            for (const TWhen when : {BeforeOpen, AfterOpen, AfterCounting}) {
                for (const bool local : {false, true}) {
                    SCOPED_TRACE(String(rows.Name) + ", " + f.Filter +
                                 (when == BeforeOpen  ? ", before Open"
                                  : when == AfterOpen ? ", after Open"
                                                      : ", after counting") +
                                 (local ? ", tested here" : ", by SQLite"));
                    auto* connection = new TADOConnection(&FOwner);
                    connection->SetLoginPrompt(false);
                    connection->SetConnectionString(Utf8ToUtf16("Data Source=" + file));
                    auto* table = new TADOTable(&FOwner);
                    table->SetConnection(connection);
                    table->SetTableName(u"T");
                    if (when != BeforeOpen)
                        table->Open();
                    if (when == AfterCounting)
                        table->GetRecordCount();
                    table->SetFilter(f.Filter);
                    if (local)
                        table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
                    table->SetFiltered(true);
                    table->Open();
                    EXPECT_EQ(table->FilterRunsInSqlite(), !local);
                    EXPECT_EQ(WalkIds(table), expected);
                    EXPECT_EQ(table->GetRecordCount(), Count(expected));
                    EXPECT_EQ(WalkIdsBack(table), expected);
                    delete table;
                    delete connection;
                }
            }
        }
    }
}

// Locate, a bookmark and Refresh find each passing row and keep it current
// at both ends of the range; a row the filter does not pass is not found.
TEST_F(ADOFilteredRowIdRangeTest, LocateBookmarksAndRefreshKeepEachPassingRowAtTheEnds)
{
    for (const auto& rows : {RowIdRangeRows[3], RowIdRangeRows[4]}) {
        const String file = MakeFile(rows.Insert);
        for (const bool local : {false, true}) {
            SCOPED_TRACE(String(rows.Name) + (local ? ", tested here" : ", by SQLite"));
            TADOTable* table = OpenTable(file);
            table->SetFilter("[V] <> 2 AND [V] <> 9");
            if (local)
                table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
            table->SetFiltered(true);
            const String passing = SqliteIds(file, "V <> 2 AND V <> 9");
            const String failing = SqliteIds(file, "V = 2 OR V = 9");
            Integer place = 0;
            for (std::size_t at = 0; at <= passing.size(); at = passing.find('|', at) + 1) {
                const String id = passing.substr(at, passing.find('|', at) - at);
                SCOPED_TRACE(id);
                ++place;
                table->First();
                ASSERT_TRUE(table->Locate("Id", Variant(std::stoll(id)), {}));
                EXPECT_EQ(table->FieldByName("Id")->GetAsString(), id);
                EXPECT_EQ(table->GetRecNo(), place);
                const TBookmark mark = table->GetBookmark();
                table->Last();
                table->GotoBookmark(mark);
                EXPECT_EQ(table->FieldByName("Id")->GetAsString(), id);
                table->Refresh();
                EXPECT_EQ(table->FieldByName("Id")->GetAsString(), id);
                EXPECT_EQ(table->GetRecNo(), place);
                ASSERT_TRUE(table->Locate("Name", table->FieldByName("Name")->GetAsString(), {}));
                EXPECT_EQ(table->FieldByName("Id")->GetAsString(), id);
                if (passing.find('|', at) == String::npos)
                    break;
            }
            EXPECT_EQ(place, Count(passing));
            for (std::size_t at = 0; at <= failing.size(); at = failing.find('|', at) + 1) {
                const String id = failing.substr(at, failing.find('|', at) - at);
                EXPECT_FALSE(table->Locate("Id", Variant(std::stoll(id)), {})) << id;
                if (failing.find('|', at) == String::npos)
                    break;
            }
            table->Close();
        }
    }
}

// With 2^63-1 taken, SQLite gives a new row a free rowid at random, below
// the rows listed or among them; and a row deleted behind a listing tested
// here moves the table's rows after it. Either way the walk that follows
// lists each passing row once, in rowid order, as sqlite3 finds them.
TEST_F(ADOFilteredRowIdRangeTest, ANewRowOrADeleteBehindTheListingKeepsEachPassingRowOnce)
{
    enum TEdit { AppendRows, DeleteOne };
    for (const TEdit edit : {AppendRows, DeleteOne}) {
        for (const bool counted : {false, true}) {
            for (const bool local : {false, true}) {
                SCOPED_TRACE(String(edit == AppendRows ? "new rows" : "a delete") +
                             (counted ? ", counted" : ", listed in part") +
                             (local ? ", tested here" : ", by SQLite"));
                const String file = MakeFile(RowIdRangeRows[6].Insert);
                TADOTable* table = OpenTable(file);
                table->SetFilter("[V] < 3");
                if (local)
                    table->SetOnFilterRecord([](TDataSet*, bool& accept) { accept = true; });
                table->SetFiltered(true);
                if (counted)
                    table->GetRecordCount();
                table->First();
                table->MoveBy(5);
                if (edit == DeleteOne) {
                    table->Delete();
                } else {
                    for (Integer i = 0; i < 20; ++i) {
                        table->Append();
                        table->FieldByName("Name")->SetAsString("new");
                        table->FieldByName("V")->SetAsInteger(i % 4);
                        table->Post();
                    }
                }
                EXPECT_EQ(WalkIds(table), SqliteIds(file, "V < 3"));
                EXPECT_EQ(table->GetRecordCount(), Count(SqliteIds(file, "V < 3")));
                table->Close();
            }
        }
    }
}
