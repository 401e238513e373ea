// The grid over float columns of a SQLite file the sqlite3 shell wrote: the
// filter row reads decimal numbers only and keeps the double typed, and the
// sum footers of an integer column take a REAL no integer holds as the
// number it is. The rows and sums expected are sqlite3's own.

#include "SqliteGridSupport.h"
#include "tests/platform/db/ADOTestFiles.h"

#include "grid/DbUtilsEh.h"
#include "platform/rtl/Conversions.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

class DecimalFilterRow : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-decimal", "reals.db");
        ADOShellExec(File, "CREATE TABLE R (Id INTEGER, V REAL);"
                           "INSERT INTO R VALUES (1, 0.3), (2, 0.1 + 0.2),"
                           " (3, 1.0000000000000002), (4, 1), (5, 1.2345678901234567),"
                           " (6, 1.2345678901234569), (7, 123456789.12345678),"
                           " (8, 123456789.12345679), (9, 1.7976931348623157e308),"
                           " (10, 16), (11, 10), (12, -16);");
        MakeTable(u"R");
        Grid->SetDataSource(Source);
        Sqlite->Open();
        RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TADOTable::StaticClass());
        Grid->GetSTFilter()->SetLocal(true);
        Grid->GetSTFilter()->SetVisible(true);
    }
    void TearDown() override
    {
        UnregisterDatasetFeaturesEh(TADOTable::StaticClass());
        TSqliteGridFixture::TearDown();
    }
    // The Ids of the rows the table passes, in order, joined by '|'.
    String ShownIds()
    {
        String ids;
        Sqlite->First();
        for (; !Sqlite->GetEof(); Sqlite->Next())
            ids += (ids.empty() ? "" : "|") + Sqlite->FieldByName("Id")->GetAsString();
        return ids;
    }
    String SqliteIds(const String& Where)
    {
        return ADORawColumn(File, "SELECT Id FROM R WHERE " + Where + " ORDER BY Id");
    }
};

// Typed into the filter row of a REAL column, a number was written into the
// condition with 15 digits: "0.30000000000000004" found the 0.3 row, where
// sqlite3 finds the other, 1.0000000000000002 found the 1, neither 17-digit
// number found its row, and the largest double was refused as a constant
// out of range. The condition keeps the double typed and selects sqlite3's
// rows.
TEST_F(DecimalFilterRow, TheConditionSelectsTheRowsSqlite3Selects)
{
    const struct {
        const char* Typed;
        const char* Where; // the same condition for sqlite3
    } cases[] = {
        {"0.30000000000000004", "V = 0.30000000000000004"},
        {"0.3", "V = 0.3"},
        {"1.0000000000000002", "V = 1.0000000000000002"},
        {"1.2345678901234567", "V = 1.2345678901234567"},
        {"123456789.12345678", "V = 123456789.12345678"},
        {">1.2345678901234567", "V > 1.2345678901234567"},
        {"<= 0.30000000000000004", "V <= 0.30000000000000004"},
        {">= 1.0000000000000002 AND < 1.2345678901234569",
         "V >= 1.0000000000000002 AND V < 1.2345678901234569"},
        {"In (0.30000000000000004,123456789.12345679)",
         "V IN (0.30000000000000004, 123456789.12345679)"},
        {"1.7976931348623157e308", "V = 1.7976931348623157e308"},
        {"-16", "V = -16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        const String expected = SqliteIds(c.Where);
        ASSERT_FALSE(expected.empty() || expected[0] == '<') << expected;
        try {
            Column(1)->GetSTFilter()->SetExpressionStr(c.Typed);
            Grid->ApplyFilter();
            EXPECT_EQ(ShownIds(), expected) << Sqlite->GetFilter();
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
    }
}

// "$10" in the filter row of a REAL column became the condition [V] = 16 and
// showed the row holding 16; "0x10" the same. A float column's filter takes
// decimal numbers only: such a text is refused, and the filter in force stays.
TEST_F(DecimalFilterRow, AHexadecimalTextIsNoNumber)
{
    Column(1)->GetSTFilter()->SetExpressionStr("10");
    Grid->ApplyFilter();
    ASSERT_EQ(ShownIds(), "11");
    for (const char* typed : {"$10", "0x10", "-$10", "> $F", "In (1,$10)"}) {
        SCOPED_TRACE(typed);
        EXPECT_THROW(Column(1)->GetSTFilter()->SetExpressionStr(typed), EConvertError);
        Grid->ApplyFilter();
        EXPECT_EQ(ShownIds(), "11") << Sqlite->GetFilter();
    }
    // The table's own filter reads a quoted number of a float column so too.
    try {
        Sqlite->SetFilter("[V] = '$10'"); // the grid's filter is on
        Sqlite->SetFiltered(true);
        ADD_FAILURE() << "filtered: " << ShownIds();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), "'$10' is not a valid floating point value");
    }
}

// An INTEGER column holding REALs no integer holds, as sqlite3 stores them,
// with sum and average footers.
struct TIntegerReals {
    const char* Name;
    const char* Values;
    bool Shown; // the footers show a total; else they are empty
};

void PrintTo(const TIntegerReals& Reals, std::ostream* Out)
{
    *Out << Reals.Values;
}

class IntegerColumnReals : public TSqliteGridFixture,
                           public ::testing::WithParamInterface<TIntegerReals> {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-intreals", "ints.db");
        ADOShellExec(File, String("CREATE TABLE I (N INTEGER); INSERT INTO I VALUES ") +
                               GetParam().Values + ";");
        MakeTable(u"I");
        Grid->SetDataSource(Source);
        Sqlite->Open();
        Grid->GetColumns()->SetState(csCustomized);
        for (TFooterValueType type : {fvtSum, fvtAvg})
            static_cast<TColumnFooterEh*>(Column(0)->GetFooters()->Add())->SetValueType(type);
        Grid->SetFooterRowCount(2);
        Grid->GetSumList()->SetActive(true);
    }
    // The number sqlite3 answers, as the double it is (its text has 15
    // digits).
    double SqliteNumber(const char* Query)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, Query, -1, &select, nullptr);
        const double value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_double(select, 0)
                                                                 : -1;
        sqlite3_finalize(select);
        sqlite3_close(db);
        return value;
    }
};

// An INTEGER column holding 10 and 9.3e18 (a REAL: no 64-bit integer holds
// it) showed the sum 10 and the average 10, as if the REAL were not there;
// 1e19, 5 and 7 showed 12. Such a value is added as the number it is, and
// one that takes the total past what a sum holds (1e300, infinity) leaves
// the footers empty, as in a REAL column: never a partial sum.
TEST_P(IntegerColumnReals, TheSumAndAverageFootersTakeTheReal)
{
    ASSERT_NE(ADORawColumn(File, "SELECT count(*) FROM I WHERE typeof(N) = 'real'"), "0")
        << "sqlite3 keeps a value past 2^63 as a REAL";
    const String sum = Grid->GetFooterValue(0, Column(0));
    const String average = Grid->GetFooterValue(1, Column(0));
    if (!GetParam().Shown) {
        EXPECT_EQ(sum, "");
        EXPECT_EQ(average, "");
        return;
    }
    const auto expectSqlitesTotals = [&] {
        const double sqliteSum = SqliteNumber("SELECT sum(N) FROM I");
        const double sqliteAverage = SqliteNumber("SELECT avg(N) FROM I");
        Double shown = 0;
        EXPECT_TRUE(TryStrToFloat(Grid->GetFooterValue(0, Column(0)), shown) &&
                    shown == sqliteSum)
            << Grid->GetFooterValue(0, Column(0)) << ", sqlite3: " << sqliteSum;
        EXPECT_TRUE(TryStrToFloat(Grid->GetFooterValue(1, Column(0)), shown) &&
                    shown == sqliteAverage)
            << Grid->GetFooterValue(1, Column(0)) << ", sqlite3: " << sqliteAverage;
    };
    expectSqlitesTotals();
    // The first REAL deleted: the footers follow.
    Sqlite->First();
    while (std::fabs(Sqlite->FieldByName("N")->GetAsFloat()) < 0x1p63)
        Sqlite->Next();
    Sqlite->Delete();
    expectSqlitesTotals();
}

INSTANTIATE_TEST_SUITE_P(
    Values, IntegerColumnReals,
    ::testing::Values(TIntegerReals{"PastTheLargestInteger", "(10), (9.3e18)", true},
                      TIntegerReals{"TenToTheNineteen", "(1e19), (5), (7)", true},
                      TIntegerReals{"TwoNegative", "(-9.3e18), (4), (-9.3e18)", true},
                      TIntegerReals{"PastASum", "(1e300), (5)", false},
                      TIntegerReals{"Infinity", "(9e999), (5)", false},
                      TIntegerReals{"NegativeInfinity", "(-9e999), (1)", false}),
    [](const ::testing::TestParamInfo<TIntegerReals>& Info) { return String(Info.param.Name); });

} // namespace
