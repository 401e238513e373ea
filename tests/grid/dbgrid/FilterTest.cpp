// The column filters: their language, the filter and sort texts written for
// datasets, and the dataset features the center hands them to.

#include "DBGridTestSupport.h"
#include "StationFileSupport.h"

#include "grid/DbUtilsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// A dataset of the test's own with SQL text, as SQL-based datasets have.
class TSqlTextDataSet : public TMemoryDataSet {
    STATION_CLASS(TSqlTextDataSet, TMemoryDataSet)

public:
    using TMemoryDataSet::TMemoryDataSet;
    static void Publish(TPublisher<TSqlTextDataSet>& p)
    {
        // Published by name because the filter and sort functions are told which property holds
        // the text, as "SQL" or "CommandText". A name that is not published raises an exception.
        STATION_PROPERTY(p, SQL);
        STATION_PROPERTY(p, CommandText);
    }
    const String& GetSQL() const { return FSQL; }
    void SetSQL(const String& Value) { FSQL = Value; }
    const String& GetCommandText() const { return FCommandText; }
    void SetCommandText(const String& Value) { FCommandText = Value; }
    // Line i of SQL.
    String SQLLine(Integer Index) const
    {
        TStringList lines;
        lines.SetText(FSQL);
        return Index < lines.GetCount() ? lines.Get(Index) : String("<none>");
    }

private:
    String FSQL;
    String FCommandText;
};

// Adds nothing of its own. It gives the lookup a class without a registration, which has to be
// served through its ancestor's.
class TDerivedSqlTextDataSet : public TSqlTextDataSet {
    STATION_CLASS(TDerivedSqlTextDataSet, TSqlTextDataSet)

public:
    using TSqlTextDataSet::TSqlTextDataSet;
};

// Columns SN (integer), C1 (text), D (date-time), A (integer).
class FilterFixture : public TDBGridFixture {
protected:
    void SetUp() override
    {
        TDBGridFixture::SetUp();
        // The table the base fixture made is replaced, so the base set-up has to run first. The
        // data source is pointed at the new table before the grid is connected to it.
        delete Table;
        Table = SqlTable = new TSqlTextDataSet(Form);
        // The name turns up in the message for a refused local sort, as dataset "T".
        Table->SetName("T");
        Source->SetDataSet(Table);
        Table->GetFieldDefs()->Add("SN", ftInteger);
        Table->GetFieldDefs()->Add("C1", ftWideString, 40);
        Table->GetFieldDefs()->Add("D", ftDateTime);
        Table->GetFieldDefs()->Add("A", ftInteger);
        Table->Open();
        Grid->SetDataSource(Source);
        // Columns of its own, kept when the dataset closes to take new SQL.
        for (const char* name : {"SN", "C1", "D", "A"})
            Grid->GetColumns()->Add()->SetFieldName(name);
    }
    void TearDown() override
    {
        // Registrations are kept by dataset class and not by fixture, so one left behind would
        // also serve the datasets of later tests. All three classes are unregistered whether or
        // not the test registered them.
        UnregisterDatasetFeaturesEh(TSqlTextDataSet::StaticClass());
        UnregisterDatasetFeaturesEh(TMemoryDataSet::StaticClass());
        UnregisterDatasetFeaturesEh(TDerivedSqlTextDataSet::StaticClass());
        TDBGridFixture::TearDown();
    }
    TSTColumnFilterEh* Filter(const String& FieldName)
    {
        return Grid->GetFieldColumns(FieldName)->GetSTFilter();
    }
    // Covers all columns of the grid at once: each column with a condition adds its part, joined
    // by AND. The local form puts field names in brackets and spells lists out as comparisons; the
    // SQL form uses bare names and IN.
    String Local() { return GetExpressionAsFilterString(Grid, GetOneExpressionAsLocalFilterString, {}, false, true); }
    String Sql() { return GetExpressionAsFilterString(Grid, GetOneExpressionAsSQLWhereString, {}, true, false); }
    // Flattens an operand for comparison: a single value becomes its text, an array its elements
    // joined by '|', so the list 1,2,3 reads "1|2|3". The bounds are asked of the array, not
    // assumed to start at 0.
    static String Elements(const Variant& V)
    {
        if (!VarIsArray(V))
            return VarToStr(V);
        String s;
        for (Integer i = VarArrayLowBound(V); i <= VarArrayHighBound(V); ++i)
            s += (s.empty() ? "" : "|") + VarToStr(VarArrayGet(V, i));
        return s;
    }

    // The same object as Table, seen as its own class to reach SQL and CommandText. A test that
    // replaces the table must set both pointers.
    TSqlTextDataSet* SqlTable = nullptr;
};

// ---- Language -------------------------------------------------------------------------------

TEST_F(FilterFixture, TypedTextsParseIntoConditions)
{
    // The second operand has no member here. It is checked only through Shown, where the 20 of
    // ">=10 AND <20" has to reappear.
    struct Case {
        const char* Field;
        const char* Text;
        TSTFilterOperatorEh First;
        const char* FirstOperand;
        TSTFilterOperatorEh Link;
        TSTFilterOperatorEh Second;
        const char* Shown;
    };
    // Without an operator the field's type decides: "abc" on the text column becomes foLike, "5"
    // on the integer column foEqual. Null tests carry no operand, so theirs compares as empty. '|'
    // is read as OR and shown as OR, and NOT LIKE gives the same condition as !~.
    const Case cases[] = {
        {"C1", "abc", foLike, "abc", foNon, foNon, "~ 'abc'"},
        {"SN", "5", foEqual, "5", foNon, foNon, "= 5"},
        {"SN", ">=10 AND <20", foGreaterOrEqual, "10", foAND, foLessThan, ">= 10 AND < 20"},
        {"SN", "In (1,2,3)", foIn, "1|2|3", foNon, foNon, "In (1,2,3)"},
        {"SN", "!In (1,2) | =7", foNotIn, "1|2", foOR, foEqual, "!In (1,2) OR = 7"},
        {"C1", "<> Null", foNotNull, "", foNon, foNon, "<>Null"},
        {"C1", "=null", foNull, "", foNon, foNon, "=Null"},
        {"C1", "!~ 'x'", foNotLike, "x", foNon, foNon, "!~ 'x'"},
        {"C1", "NOT LIKE 'x'", foNotLike, "x", foNon, foNon, "!~ 'x'"},
        {"C1", "In ('a b','c')", foIn, "a b|c", foNon, foNon, "In ('a b','c')"},
        {"C1", "a b", foLike, "a b", foNon, foNon, "~ 'a b'"},
        {"C1", "", foNon, "", foNon, foNon, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TSTColumnFilterEh* filter = Filter(c.Field);
        filter->SetExpressionStr(c.Text);
        const TSTFilterExpressionEh& e = filter->GetExpression();
        EXPECT_EQ(e.FirstOperator, c.First);
        EXPECT_EQ(Elements(e.FirstOperand), c.FirstOperand);
        EXPECT_EQ(e.Link, c.Link);
        EXPECT_EQ(e.SecondOperator, c.Second);
        // Two texts come back from a filter: this one is rebuilt from the parsed condition in a
        // uniform spelling, while GetExpressionStr returns what was typed, unchanged.
        EXPECT_EQ(filter->GetExpressionAsString(), c.Shown);
        EXPECT_EQ(filter->GetExpressionStr(), c.Text);
    }
}

TEST_F(FilterFixture, ACommaLocaleReadsOneNumberButListsStillSplit)
{
    // Has to stand before the separators are changed, as they are assigned in settings that code
    // outside this test reads too.
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    TSTColumnFilterEh* filter = Filter("SN");
    // With ',' as the decimal separator the same characters mean different things: after "=" the
    // text 1,5 is the one number 1.5, inside In (...) the comma still parts the elements 1 and 5.
    filter->SetExpressionStr("=1,5");
    EXPECT_EQ(filter->GetExpression().FirstOperand.AsDouble(), 1.5);
    filter->SetExpressionStr("In (1,5)");
    EXPECT_EQ(Elements(filter->GetExpression().FirstOperand), "1|5");
    // Written for the dataset with ".", which its Filter and SQL read.
    filter->SetExpressionStr("=1,5");
    EXPECT_EQ(Local(), " [SN] = 1.5 ");
}

TEST_F(FilterFixture, MalformedTextsRaiseTheirMessageWithTheText)
{
    // Each message ends in a colon and the complete typed text, not just the part where parsing
    // stopped.
    const std::pair<const char*, const char*> cases[] = {
        {"> Null", "Unexpected expression before Null: > Null"},
        {"Null", "Unexpected expression after operator: Null"},
        {"'abc", "Quote is absent: 'abc"},
        {"In 1,2", "'(' expected: In 1,2"},
        {"In (1,2", "')' expected: In (1,2"},
        {"=5 =6", "Unexpected AND or OR: =5 =6"},
        {"( 5", "Error in expression: ( 5"},
        {"=5 (x", "Incorrect expression: =5 (x"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            Filter("SN")->SetExpressionStr(text);
            // Reached only when the call did not throw. It records the failure and lets the loop
            // go on to the remaining texts.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetMessage(), message);
        }
    }
    // This text is well formed, but "abc" is no number for an integer field, so the failure comes
    // from the conversion and has another exception type.
    EXPECT_THROW(Filter("SN")->SetExpressionStr("=abc"), EConvertError);
}

TEST_F(FilterFixture, AFailedParseKeepsTheConditionTheCellShows)
{
    TSTColumnFilterEh* filter = Filter("SN");
    filter->SetExpressionStr(">5");
    // The text fails only at the second "=", when "=7" has already been read. The 7 must not have
    // replaced the stored 5, so text, operator, operand and the built filter are all checked.
    EXPECT_THROW(filter->SetExpressionStr("=7 =8"), Exception);
    EXPECT_EQ(filter->GetExpressionStr(), ">5");
    EXPECT_EQ(filter->GetExpression().FirstOperator, foGreaterThan);
    EXPECT_EQ(filter->GetExpression().FirstOperand.AsDouble(), 5.0);
    EXPECT_EQ(Local(), " [SN] > 5 ");
}

TEST_F(FilterFixture, APickListTextIsRecodedToItsKey)
{
    TColumnEh* column = Grid->GetFieldColumns("A");
    column->GetPickList()->Add("Red");
    column->GetPickList()->Add("Blue");
    column->GetKeyList()->Add("1");
    column->GetKeyList()->Add("2");
    // The two lists are matched by position: "blue" finds "Blue" at index 1 despite the different
    // case, and index 1 of the key list is "2". The operator is foLike although the column is an
    // integer, unlike the plain "5" typed for SN.
    column->GetSTFilter()->SetExpressionStr("blue");
    EXPECT_EQ(column->GetSTFilter()->GetExpression().FirstOperator, foLike);
    EXPECT_EQ(VarToStr(column->GetSTFilter()->GetExpression().FirstOperand), "2");
}

// ---- Builders -------------------------------------------------------------------------------

TEST_F(FilterFixture, ConditionsBecomeFilterAndSqlTexts)
{
    struct Case {
        const char* Field;
        const char* Text;
        const char* Local;
        const char* Sql;
    };
    // Quotes in a value are doubled: it's' is written as 'it''s'''. In that row the text still
    // splits at OR, and the rest, having no operator, becomes a quoted LIKE value. Conditions
    // linked by OR get parentheses, since other columns' conditions are joined to them by AND,
    // which binds tighter. The negated list becomes <> tests joined by AND.
    const Case cases[] = {
        {"SN", ">=10 AND <20", " [SN] >= 10 AND [SN] < 20 ", " SN >= 10 AND SN < 20 "},
        {"A", "In (1,2)", " ([A] = 1 OR [A] = 2) ", " A IN (1,2) "},
        {"A", "!In (1,2)", " ([A] <> 1 AND [A] <> 2) ", " A NOT IN (1,2) "},
        {"A", "=1 OR =2", "( [A] = 1 OR [A] = 2) ", "( A = 1 OR A = 2) "},
        {"C1", "O'Brien", " [C1] Like 'O''Brien' ", " C1 LIKE 'O''Brien' "},
        {"C1", "=it's' OR 1=1 --", "( [C1] = 'it''s''' OR [C1] Like '1=1 --') ",
         "( C1 = 'it''s''' OR C1 LIKE '1=1 --') "},
        {"C1", "=Null", " [C1] IS NULL ", " C1 IS NULL "},
        {"SN", "=1.5", " [SN] = 1.5 ", " SN = 1.5 "},
        // A whole number stays exact, past a double's 53 bits too.
        {"SN", "=1234567890123456789", " [SN] = 1234567890123456789 ",
         " SN = 1234567890123456789 "},
        {"SN", "<> -9223372036854775808", " [SN] <> -9223372036854775808 ",
         " SN <> -9223372036854775808 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Filter(c.Field)->SetExpressionStr(c.Text);
        EXPECT_EQ(Local(), c.Local);
        EXPECT_EQ(Sql(), c.Sql);
        // Both texts take in every column, so a condition left here would be joined to the next
        // case's result.
        Filter(c.Field)->Clear();
    }
    // Two columns: joined by AND, the second's own blank after it.
    Filter("SN")->SetExpressionStr(">1");
    Filter("A")->SetExpressionStr("2");
    EXPECT_EQ(Sql(), " SN > 1 AND  A = 2 ");
}

TEST_F(FilterFixture, DatesPerServer)
{
    // Day and month differ, so a swapped order would show: Access gets month first with zeros,
    // Oracle gets year, month and day without them.
    const Variant date = Variant::FromDateTime(EncodeDate(2024, 3, 5));
    EXPECT_EQ(DateValueToDataBaseSQLString("MSACCESS", date), "#03/05/2024#");
    // The server name is matched without regard to case.
    EXPECT_EQ(DateValueToDataBaseSQLString("msaccess", date), "#03/05/2024#");
    EXPECT_EQ(DateValueToDataBaseSQLString("ORACLE", date), "TO_DATE('2024-3-5','yyyy-m-d')");
    // A value that is text rather than a date is written as a quoted literal with its quotes
    // doubled.
    EXPECT_EQ(DateValueToDataBaseSQLString("MSSQL", Variant("O'Brien")), "'O''Brien'");
}

TEST_F(FilterFixture, TheMarkerLineTakesTheConditionAndOrderByTheSortMarkers)
{
    // The marker is in lower case and has a condition behind it. It is still found, and its line
    // is written anew: the marker comes out in upper case and 1=1 gives way to the built condition
    // in parentheses.
    SqlTable->SetSQL("SELECT * FROM T\nWHERE\n/*filter*/ 1=1\nORDER BY X\n");
    Filter("SN")->SetExpressionStr(">=10 AND <20");
    ApplyFilterSQLBasedDataSet(Grid, {}, true, "SQL");
    EXPECT_EQ(SqlTable->SQLLine(2), "/*FILTER*/ ( SN >= 10 AND SN < 20 )");
    EXPECT_TRUE(SqlTable->GetActive());

    Grid->GetFieldColumns("SN")->GetTitle()->SetSortMarker(smDownEh);
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
    // SN was marked before multiple marking was switched on. Clearing and setting the marker again
    // makes SN the first marked column and C1 the second, which is the order expected in ORDER BY.
    Grid->GetFieldColumns("SN")->GetTitle()->SetSortMarker(smNoneEh);
    Grid->GetFieldColumns("SN")->GetTitle()->SetSortMarker(smDownEh);
    Grid->GetFieldColumns("C1")->GetTitle()->SetSortMarker(smUpEh);
    ApplySortingForSQLBasedDataSet(Grid, SqlTable, true, false, "SQL");
    // The existing ORDER BY line is replaced, not added to. Note the directions: smDownEh gives
    // the plain ascending name and smUpEh gives DESC.
    EXPECT_EQ(SqlTable->SQLLine(3), "ORDER BY SN, C1 DESC");
    EXPECT_FALSE(SqlTable->GetActive()) << "not reopened";

    // Through the other property kind, and none at all.
    SqlTable->SetCommandText("SELECT 1\n/*FILTER*/");
    SqlTable->Open();
    ApplyFilterSQLBasedDataSet(Grid, {}, false, "CommandText");
    // The grid's filter is still the one typed for SN above. The text is written back line by
    // line, so the single line feed becomes a carriage return and line feed, and the last line
    // gets one as well.
    EXPECT_EQ(SqlTable->GetCommandText(), "SELECT 1\r\n/*FILTER*/ ( SN >= 10 AND SN < 20 )\r\n");
    try {
        ApplyFilterSQLBasedDataSet(Grid, {}, false, "NoSuchText");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), "TSqlTextDataSet is not SQL based dataset");
    }
}

// ---- Features -------------------------------------------------------------------------------

TEST_F(FilterFixture, TheNearestRegistrationServesADatasetClass)
{
    // Each registration ties a features class to a dataset class. A lookup starts at the dataset's
    // class and climbs to the nearest ancestor that has one, so the derived class must yield the
    // very same object as its parent.
    RegisterDatasetFeaturesEh(TDatasetFeaturesEh::StaticClass(), TMemoryDataSet::StaticClass());
    RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TSqlTextDataSet::StaticClass());
    TDatasetFeaturesEh* sql = GetDatasetFeaturesForDataSetClass(TSqlTextDataSet::StaticClass());
    EXPECT_EQ(GetDatasetFeaturesForDataSetClass(TDerivedSqlTextDataSet::StaticClass()), sql);
    EXPECT_EQ(GetDatasetFeaturesForDataSetClass(TMemoryDataSet::StaticClass())->ClassType(),
              TDatasetFeaturesEh::StaticClass());
    // TDataSet is an ancestor of the registered classes. The search goes only upwards, so it finds
    // nothing here.
    EXPECT_EQ(GetDatasetFeaturesForDataSetClass(TDataSet::StaticClass()), nullptr);

    // Registering the same dataset class again replaces its features. The pointer in sql belongs
    // to the first registration and is not used from here on.
    RegisterDatasetFeaturesEh(TCommandTextDatasetFeaturesEh::StaticClass(),
                              TSqlTextDataSet::StaticClass());
    auto* second = dynamic_cast<TSQLDatasetFeaturesEh*>(GetDatasetFeaturesForDataSet(SqlTable));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSQLPropName(), "CommandText") << "the second registration kept";
    // With its own entry gone, the class falls back to the one registered for TMemoryDataSet.
    UnregisterDatasetFeaturesEh(TSqlTextDataSet::StaticClass());
    EXPECT_EQ(GetDatasetFeaturesForDataSet(SqlTable)->ClassType(), TDatasetFeaturesEh::StaticClass());
}

TEST_F(FilterFixture, TheCenterHandsFilterAndSortingToTheFeatures)
{
    SqlTable->SetSQL("SELECT * FROM T\n/*FILTER*/\n");
    Filter("A")->SetExpressionStr("In (1,2)");
    // The condition is set, but without registered features nothing carries it to the dataset, so
    // the marker line stays bare.
    Grid->ApplyFilter();
    EXPECT_EQ(SqlTable->SQLLine(1), "/*FILTER*/") << "no features registered: nothing";

    RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TSqlTextDataSet::StaticClass());
    Grid->ApplyFilter();
    EXPECT_EQ(SqlTable->SQLLine(1), "/*FILTER*/ ( A IN (1,2) )");

    // The same typed condition now goes to the dataset's Filter property instead of its SQL text,
    // spelled out as comparisons rather than IN.
    Grid->GetSTFilter()->SetLocal(true);
    Grid->ApplyFilter();
    EXPECT_EQ(SqlTable->GetFilter(), " ([A] = 1 OR [A] = 2) ");
    EXPECT_TRUE(SqlTable->GetFiltered());

    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
    Grid->GetFieldColumns("SN")->GetTitle()->SetSortMarker(smUpEh);
    Grid->DoSortMarkingChanged();
    // The SQL had no ORDER BY, so a line is added after the marker line. SN is the first field,
    // hence 1.
    EXPECT_EQ(SqlTable->SQLLine(2), "ORDER BY 1 DESC") << "field numbers unless asked for names";
    Grid->SetSortLocal(true);
    try {
        // These features sort only by rewriting SQL, so a local sort is refused with a message
        // naming the features class and the dataset.
        Grid->DoSortMarkingChanged();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(),
                  "TSQLDatasetFeaturesEh can not sort data in dataset \"T\" in local mode");
    }
}

TEST_F(FilterFixture, SortMarkedColumnsHaveNoGapsAfterAMarkedColumnIsFreed)
{
    Grid->SetOptionsEh(Grid->GetOptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
    TDBGridColumnsEh* columns = Grid->GetColumns();
    Grid->GetFieldColumns("SN")->GetTitle()->SetSortMarker(smDownEh);
    Grid->GetFieldColumns("C1")->GetTitle()->SetSortMarker(smDownEh);
    Grid->GetFieldColumns("A")->GetTitle()->SetSortMarker(smUpEh);
    SqlTable->SetSQL("SELECT 1\n");
    // Frees the middle one of three marked columns. The list built next must close up to SN and A,
    // keeping their order and directions.
    delete Grid->GetFieldColumns("C1");
    Grid->SetSortMarkedColumns();
    ASSERT_EQ(Grid->GetSortMarkedColumns().GetCount(), 2);
    ApplySortingForSQLBasedDataSet(Grid, SqlTable, true, false, "SQL");
    EXPECT_EQ(SqlTable->SQLLine(1), "ORDER BY SN, A DESC");

    // A large stored index does not grow the list to it.
    columns->BeginUpdate();
    // The index only decides the order. With 1000 the column A still comes second in a list of
    // two.
    Grid->GetFieldColumns("A")->GetTitle()->SetSortIndex(1000);
    columns->EndUpdate();
    Grid->SetSortMarkedColumns();
    EXPECT_EQ(Grid->GetSortMarkedColumns().GetCount(), 2);
    EXPECT_EQ(Grid->GetSortMarkedColumns().GetColumn(1)->GetFieldName(), "A");
}


// A BCD field B (Currency, ten-thousandths) and a float currency field F
// holding the same amounts, filtered from the filter row. B showed no row
// for = 0.1, = 12.345 or = 0.0002, and < 0.2 showed 0.2: its Currency met
// the typed double as a long double, which no decimal fraction equals. Both
// fields show the rows their amounts select.
TEST_F(FilterFixture, ABcdColumnShowsTheRowsItsAmountsSelect)
{
    // Replaces the table a second time. The columns from the set-up name fields this table lacks,
    // so they are cleared further down and built again.
    delete Table;
    Table = SqlTable = new TSqlTextDataSet(Form);
    Source->SetDataSet(Table);
    Table->GetFieldDefs()->Add("Id", ftInteger);
    Table->GetFieldDefs()->Add("B", ftBCD, 4);
    Table->GetFieldDefs()->Add("F", ftCurrency);
    Table->Open();
    // Makes sure the field really has the BCD type; otherwise the cases could pass without testing
    // it.
    ASSERT_EQ(Table->FieldByName("B")->GetDataType(), ftBCD);
    // A row's id is its place in this list, counted from 1. No amount has more than four decimals,
    // the scale given to B.
    const char* const amounts[] = {"0.1", "0.2", "1.5", "12.345", "0.3888", "0.0792", "0", "0.0002"};
    Integer id = 0;
    for (const char* amount : amounts) {
        Table->AppendRecord({Variant(++id), Variant(amount), Variant(amount)});
    }
    Grid->GetColumns()->Clear();
    for (const char* name : {"Id", "B", "F"})
        Grid->GetColumns()->Add()->SetFieldName(name);
    RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TSqlTextDataSet::StaticClass());
    Grid->GetSTFilter()->SetLocal(true);
    Grid->GetSTFilter()->SetVisible(true);
    // Walks the dataset from the first record, so it sees just the rows the filter lets through,
    // and leaves the dataset at its end.
    const auto shownIds = [&] {
        String ids;
        for (Table->First(); !Table->GetEof(); Table->Next())
            ids += (ids.empty() ? "" : "|") + Table->FieldByName("Id")->GetAsString();
        return ids;
    };
    // The ids follow from the amounts. For "< 0.2" these are 0.1, 0.0792, 0 and 0.0002, so
    // 1|6|7|8, and row 2 with exactly 0.2 has to stay out.
    const struct {
        const char* Typed;
        const char* Ids;
    } cases[] = {
        {"0.1", "1"},
        {"= 0.2", "2"},
        {"12.345", "4"},
        {"0.3888", "5"},
        {"=0.0002", "8"},
        {"1.5", "3"},
        {"<> 0.0792", "1|2|3|4|5|7|8"},
        {"< 0.2", "1|6|7|8"},
        {"<= 0.2", "1|2|6|7|8"},
        {"> 0.3888", "3|4"},
        {">= 0.3888", "3|4|5"},
        {"In (0.1,12.345,0.0002)", "1|4|8"},
        {"!In (0.1,0.2)", "3|4|5|6|7|8"},
        {">= 0.0792 AND < 1.5", "1|2|5|6"},
        {"=0 OR =1.5", "3|7"},
    };
    for (const char* field : {"B", "F"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(String(field) + ": " + c.Typed);
            Filter(field)->SetExpressionStr(c.Typed);
            Grid->ApplyFilter();
            EXPECT_EQ(shownIds(), c.Ids) << Table->GetFilter();
            // Otherwise the last condition on B would remain in force and be joined to those typed
            // for F.
            Filter(field)->Clear();
        }
    }
}

// The first column of every row of a query, joined by '|'.
String ADOColumn(const std::string& File, const String& Sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(File.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    String result;
    // A query that cannot be prepared leaves the result empty, which the caller treats as a
    // failure. The statement and the connection are released on either path.
    if (sqlite3_prepare_v2(db, Sql.c_str(), -1, &select, nullptr) == SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW) {
            // SQLite returns a null pointer for a NULL value, so it is checked before the text is
            // built.
            const auto* text = sqlite3_column_text(select, 0);
            result += (result.empty() ? "" : "|") +
                      String(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return result;
}

// ---- End to end: the grid's filters on the station's table --------------------------------

TEST(FilterStationTable, LocalFiltersPassTheRowsSqliteFindsForTheSqlText)
{
    TTestHarness harness;
    std::string file;
    sqlite3* db = CreateStationFile("grid-filter", file);
    // Even rows hold OK, with every tenth in lower case to try case folding; odd rows hold 1.99
    // and their last digit, except 77, which holds a name with a quote. C61 is NULL in every third
    // row, for the Null test.
    for (int sn = 1; sn <= 400; ++sn) {
        const std::string c1 = sn % 2 == 0   ? (sn % 10 == 0 ? "ok" : "OK")
                               : sn == 77   ? "O'Brien"
                                            : "1.99" + std::to_string(sn % 10);
        const std::string sql = "INSERT INTO DataTab (SN, C1, C61) VALUES (" +
                                std::to_string(sn) + ", '" +
                                (c1 == "O'Brien" ? std::string("O''Brien") : c1) + "', " +
                                (sn % 3 == 0 ? "NULL" : "'x'") + ")";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    CommitStationFile(db);

    RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TADOTable::StaticClass());
    auto* features = dynamic_cast<TSQLDatasetFeaturesEh*>(
        GetDatasetFeaturesForDataSetClass(TADOTable::StaticClass()));
    features->SetSupportsLocalLike(true);
    {
        // Owns the objects of this block. It goes at the end of the block, before the features are
        // unregistered and the file is removed.
        std::unique_ptr<TForm> form(new TForm(nullptr));
        TStationTable station = StationTableOn(form.get(), file);
        station.Table->SetFilterOptions({foCaseInsensitive});
        station.Table->Open();
        auto* grid = new TDBGridEh(form.get());
        grid->SetParent(form.get());
        grid->SetDataSource(station.Source);
        for (const char* name : {"SN", "C1", "C61"})
            grid->GetColumns()->Add()->SetFieldName(name);
        grid->GetSTFilter()->SetLocal(true);

        struct Case {
            const char* SN;
            const char* C1;
            const char* C61;
        };
        const Case cases[] = {
            {">= 390 AND < 1000000", "", ""}, {"In (5,7,9)", "", ""},
            {"!In (1,2,3) AND <= 10", "", ""}, {"", "~ '1.99%'", ""},
            {"", "OK", ""},                    {"< 20", "", "=Null"},
            {"", "O'Brien", ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.SN) + " | " + c.C1 + " | " + c.C61);
            // All three texts are set in each case, since an empty one clears what the case before
            // left in that column.
            grid->GetFieldColumns("SN")->GetSTFilter()->SetExpressionStr(c.SN);
            grid->GetFieldColumns("C1")->GetSTFilter()->SetExpressionStr(c.C1);
            grid->GetFieldColumns("C61")->GetSTFilter()->SetExpressionStr(c.C61);
            grid->ApplyFilter();
            // Built from the same conditions the local filter uses, so SQLite serves as an
            // independent judge of which rows belong. The text begins with a blank, which
            // separates it from WHERE.
            const String where = GetExpressionAsFilterString(
                grid, GetOneExpressionAsSQLWhereString, {}, true, false);
            // SQLite's LIKE folds ASCII case as the filter's option does here.
            const String expected = ADOColumn(file, "SELECT SN FROM DataTab WHERE" + where);
            String walked;
            for (station.Table->First(); !station.Table->GetEof(); station.Table->Next())
                walked += (walked.empty() ? "" : "|") + station.Table->FieldByName("SN")->GetAsString();
            // Without this, a failed query and a filter that passes no row would agree with each
            // other.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(walked, expected) << where;
            // There is one separator fewer than there are rows: SN from 390 to 400 gives ten of
            // them and a count of 11.
            EXPECT_EQ(station.Table->GetRecordCount(),
                      static_cast<Integer>(std::count(expected.begin(), expected.end(), '|') + 1));
        }
    }
    UnregisterDatasetFeaturesEh(TADOTable::StaticClass());
    std::filesystem::remove(file);
}

// A filter refused on a record ("x" is no number for [SN] <> [C1]) put the
// filter and the rows before back but left the grid on the first record
// (198 to 1). Nothing changed, so the grid stays on its record and row.
TEST(FilterStationTable, ARefusedFilterLeavesTheGridOnItsRecord)
{
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the sqlite3 shell is missing";
    TTestHarness harness;
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("grid-refused-" + std::to_string(getpid()) + ".mdb"))
                                 .string();
    // A file left by an earlier run would already hold the table and make CREATE TABLE fail.
    std::filesystem::remove(file);
    // C1 repeats SN in every row but 250, where it is 'x'. The comparison of the two works for 249
    // records and raises only on that one.
    const std::string sql =
        "sqlite3 '" + file +
        "' \"CREATE TABLE DataTab (SN INTEGER, C1 NVARCHAR(50));"
        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
        " INSERT INTO DataTab SELECT i, CASE i WHEN 250 THEN 'x' ELSE i END FROM n;\"";
    ASSERT_EQ(std::system(sql.c_str()), 0);
    const TFilterRecordEvent raising = [](TDataSet*, bool&) { throw EDatabaseError("no"); };
    struct Case {
        const char* Name;
        const char* FilterBefore; // empty: not filtered
        // One of the changes captures the raising event, which a plain function pointer could not
        // hold.
        std::function<void(TDataSet*)> Change;
    };
    const Case cases[] = {
        {"filtered by a text that raises", "",
         [](TDataSet* T) {
             // Filtering starts off in this case, so it takes both steps. In the other two it is
             // already on, and a single change is enough to be refused.
             T->SetFilter("[SN] <> [C1]");
             T->SetFiltered(true);
         }},
        {"a filter text that raises", "SN > 100",
         [](TDataSet* T) { T->SetFilter("[SN] <> [C1]"); }},
        {"a filter event that raises", "SN > 100",
         [&](TDataSet* T) { T->SetOnFilterRecord(raising); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(40, 40, 420, 320);
        TStationTable station = StationTableOn(form.get(), file);
        station.Table->SetFilter(c.FilterBefore);
        station.Table->SetFiltered(*c.FilterBefore != 0);
        station.Table->Open();
        auto* grid = new TDBGridEh(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 300);
        grid->SetDataSource(station.Source);
        form->Show();
        harness.ProcessMessages();
        // Record 198 passes SN > 100 as well, so it can be found in all cases, and it lies far
        // from the first record, where a lost position would end up.
        ASSERT_TRUE(station.Table->Locate("SN", 198, {}));
        harness.ProcessMessages();
        // Read after pending messages are handled, so that the grid has settled on the located
        // record before its row is noted.
        const Integer row = grid->GetRow(), count = station.Table->GetRecordCount();
        EXPECT_THROW(c.Change(station.Table), EDatabaseError);
        // Lets the grid act on anything the refused change has queued, so that a late jump would
        // be caught by the checks below.
        harness.ProcessMessages();
        EXPECT_EQ(station.Table->FieldByName("SN")->GetAsInteger(), 198);
        EXPECT_EQ(grid->GetRow(), row);
        EXPECT_EQ(station.Table->GetRecordCount(), count);
        EXPECT_EQ(station.Table->GetFiltered(), *c.FilterBefore != 0);
    }
    std::filesystem::remove(file);
}

} // namespace
