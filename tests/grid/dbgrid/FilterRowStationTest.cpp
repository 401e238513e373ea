// End to end: filters typed into the filter row of a grid over the
// station's table of 1,000,000 rows and applied with Enter walk the rows
// sqlite3 finds for the same conditions; pictures of the grid with two
// filters applied and a filter drop-down open. A table numbered from 0 or
// below shows, counts and copies the rows sqlite3 finds.

#include "grid/DBGridEh.h"

#include "StationFileSupport.h"

#include "grid/DBGridEh/FilterEdit.h"
#include "grid/DbUtilsEh.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 1000000;

// SN 1 .. 1,000,000; C1 as the station writes channel 1: "OK" on even
// rows, "1.xyz" (xyz = SN mod 1000) on odd ones; C61 never written.
const std::string& MillionRowFile()
{
    static std::string file;
    if (!file.empty())
        return file;
    sqlite3* db = CreateStationFile("grid-filterrow", file);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO DataTab (SN, C1) VALUES (?, ?)", -1, &insert, nullptr);
    char text[16];
    for (int sn = 1; sn <= Rows; ++sn) {
        if (sn % 2 == 0)
            std::snprintf(text, sizeof text, "OK");
        else
            std::snprintf(text, sizeof text, "1.%03d", sn % 1000);
        sqlite3_bind_int(insert, 1, sn);
        sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    CommitStationFile(db);
    return file;
}

// The first column of a query's rows, as integers.
std::vector<int> SqliteInts(const std::string& File, const String& Sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(File.c_str(), &db);
    std::vector<int> values;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, Sql.c_str(), -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        values.push_back(sqlite3_column_int(select, 0));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

class FilterRowStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(),
                                  TADOTable::StaticClass());
        // The table's own filter evaluates Like.
        dynamic_cast<TSQLDatasetFeaturesEh*>(
            GetDatasetFeaturesForDataSetClass(TADOTable::StaticClass()))
            ->SetSupportsLocalLike(true);
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 700, 420);
        Station = StationTableOn(Form, MillionRowFile());
        Station.Table->SetFilterOptions({foCaseInsensitive});
        Station.Table->Open();
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetDataSource(Station.Source);
        for (const char* name : {"SN", "C1", "C61"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->GetSTFilter()->SetLocal(true);
        Grid->GetSTFilter()->SetVisible(true);
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
        // A condition applied before it parses raises a message box: answered.
        Harness.SetMessageBoxAnswer(0);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
        UnregisterDatasetFeaturesEh(TADOTable::StaticClass());
    }
    // Types Text into the filter cell of DataCol over what it held.
    void TypeFilter(Integer DataCol, const String& Text)
    {
        Grid->StartEditFilter(DataCol);
        ASSERT_EQ(Harness.Focused(), Grid->GetFilterEdit());
        if (Text.empty())
            Harness.Key(VK_DELETE);
        else
            Harness.Type(Text);
    }
    // The SNs from the first record on (Limit at most) and from the last
    // one back, as the dataset walks them.
    std::vector<int> WalkSNs(int Limit, bool FromEnd)
    {
        std::vector<int> sns;
        TDataSet* table = Station.Table;
        if (FromEnd) {
            for (table->Last(); !table->GetBof() && static_cast<int>(sns.size()) < Limit;
                 table->Prior())
                sns.insert(sns.begin(), table->FieldByName("SN")->GetAsInteger());
        } else {
            for (table->First(); !table->GetEof() && static_cast<int>(sns.size()) < Limit;
                 table->Next())
                sns.push_back(table->FieldByName("SN")->GetAsInteger());
        }
        return sns;
    }

    void ShowTwoFiltersAndAList();

    TTestHarness Harness;
    TForm* Form = nullptr;
    TStationTable Station;
    TDBGridEh* Grid = nullptr;
};

} // namespace

TEST_F(FilterRowStation, TypedFiltersWalkTheRowsSqliteFinds)
{
    struct TCase {
        const char* SN;
        const char* C1;
        const char* C61;
    };
    const TCase cases[] = {
        {">= 999900 AND < 1000000", "", ""},
        {"In (5,7,9)", "", ""},
        {"!In (1,2,3) AND <= 10", "", ""},
        {"", "~ '1.99%'", ""},
        {"", "OK", ""},
        {"< 20", "", "=Null"},
        {"", "O'Brien", ""},
    };
    constexpr int Shown = 60; // walked from each end
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.SN) + " | " + c.C1 + " | " + c.C61);
        TypeFilter(0, c.SN);
        TypeFilter(1, c.C1);
        TypeFilter(2, c.C61);
        Harness.Key(VK_RETURN);
        Harness.ProcessMessages();
        EXPECT_EQ(Grid->GetFilterEditMode(), true);
        EXPECT_EQ(Grid->GetColumns()->GetColumn(0)->GetSTFilter()->GetExpressionStr(), c.SN);
        const String where =
            GetExpressionAsFilterString(Grid, GetOneExpressionAsSQLWhereString, {}, true, false);
        const std::string& file = MillionRowFile();
        const String rows = "FROM DataTab WHERE" + where;
        const int count = SqliteInts(file, "SELECT count(*) " + rows).at(0);
        EXPECT_EQ(Station.Table->GetRecordCount(), count) << where;
        const String limit = " LIMIT " + std::to_string(Shown);
        EXPECT_EQ(WalkSNs(Shown, false), SqliteInts(file, "SELECT SN " + rows + " ORDER BY rowid" + limit))
            << where;
        EXPECT_EQ(WalkSNs(Shown, true),
                  SqliteInts(file, "SELECT SN FROM (SELECT rowid AS r, SN " + rows +
                                       " ORDER BY rowid DESC" + limit + ") ORDER BY r"))
            << where;
    }
}

TEST_F(FilterRowStation, EnterPaintedTheFirstPageOnlyAfterCountingEveryFilteredRow)
{
    TypeFilter(1, "OK");
    SendMessage(Grid->GetFilterEdit()->GetHandle(), WM_CHAR, VK_RETURN, 0);
    UpdateWindow(Grid->GetHandle());
    EXPECT_TRUE(Station.Table->GetFiltered());
    EXPECT_FALSE(Station.Table->IsRecordCountReady()) << "counted before the first page";
    Harness.ProcessMessages();
    EXPECT_TRUE(Station.Table->IsRecordCountReady());
    EXPECT_EQ(Station.Table->GetRecordCount(), Rows / 2);
}

// Two filters applied and C1's list open over a list of its own.
void FilterRowStation::ShowTwoFiltersAndAList()
{
    auto* values = new TMemoryDataSet(Form);
    values->GetFieldDefs()->Add("C1", ftString, 20);
    values->Open();
    for (const char* v : {"OK", "N+", "1.990", "1.999"})
        values->AppendRecord({v});
    auto* valuesSource = new TDataSource(Form);
    valuesSource->SetDataSet(values);
    Grid->GetColumns()->GetColumn(1)->GetSTFilter()->SetListSource(valuesSource);

    TypeFilter(0, ">= 999000");
    TypeFilter(1, "~ '1.99%'");
    Harness.Key(VK_RETURN);
    Harness.ProcessMessages();
    Grid->GetFilterEdit()->DropDown();
    Harness.ProcessMessages();
}

TEST_F(FilterRowStation, PicturesWithTwoFiltersAndAListOpen)
{
    ShowTwoFiltersAndAList();
    EXPECT_EQ(Station.Table->GetRecordCount(), 5);
    EXPECT_EQ(Station.Table->FieldByName("SN")->GetAsInteger(), 999991);
    ASSERT_TRUE(Grid->GetFilterEdit()->GetListVisible());
    EXPECT_EQ(Grid->GetFilterEdit()->GetItems()->GetCount(), 8);
    Harness.SaveCapture(Grid, "dbgrid-filterrow.png");
    Harness.SaveCapture(Grid->GetFilterEdit()->GetPopupListbox(), "dbgrid-filterrow-list.png");
}

// On a real display, with a filter's list open (STATION_SCREENSHOT names a
// file to keep the screen in).
using FilterRowStationRealDisplayTest = FilterRowStation;

TEST_F(FilterRowStationRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form); // activated first: the activation would close the list
    ShowTwoFiltersAndAList();
    display.Pump(100);
    EXPECT_TRUE(Grid->GetFilterEdit()->GetListVisible());
    EXPECT_EQ(display.ScreenDifference(Grid->GetFilterEdit()->GetPopupListbox()), 0)
        << "the list is on the screen as drawn";
    display.SaveScreen(ScreenshotPath());
}

namespace {

// DataTab (Id INTEGER PRIMARY KEY, Name, V) as many programs number it,
// from 0 or from below, in the grid with its filter row (local, as the
// station's is) and the select-all and copy keys.
class FilterRowRowIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TADOTable::StaticClass());
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
        UnregisterDatasetFeaturesEh(TADOTable::StaticClass());
        std::filesystem::remove(File);
    }
    // Rows (i, 'item' || i, abs(i) % 10) for i = First .. Last, shown.
    void Show(int First, int Last)
    {
        File = (std::filesystem::temp_directory_path() /
                ("grid-filterrow-ids-" + std::to_string(getpid()) + ".db"))
                   .string();
        std::filesystem::remove(File);
        sqlite3* db = nullptr;
        sqlite3_open(File.c_str(), &db);
        sqlite3_exec(db,
                     ("CREATE TABLE DataTab (Id INTEGER PRIMARY KEY, Name TEXT, V INTEGER);"
                      "WITH RECURSIVE k(i) AS (SELECT " +
                      std::to_string(First) + " UNION ALL SELECT i + 1 FROM k WHERE i < " +
                      std::to_string(Last) +
                      ") INSERT INTO DataTab SELECT i, 'item' || i, abs(i) % 10 FROM k")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 500, 400);
        Table = NewFileTable(Form, File, u"DataTab");
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Table->Open();
        Grid = new TDBGridEh(Form);
        Grid->SetParent(Form);
        Grid->SetAlign(alClient);
        Grid->SetDataSource(source);
        Grid->SetEditActions({geaSelectAllEh, geaCopyEh});
        Grid->GetSTFilter()->SetLocal(true);
        Grid->GetSTFilter()->SetVisible(true);
        Form->Show();
        Grid->SetFocus();
        Harness.ProcessMessages();
    }
    // The lines sqlite3 gives for Sql, one a row, its columns joined by tabs.
    std::vector<String> SqliteLines(const String& Sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open(File.c_str(), &db);
        std::vector<String> lines;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, Sql.c_str(), -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            String line;
            for (int c = 0; c < sqlite3_column_count(select); ++c)
                line += (c ? "\t" : "") +
                        String(reinterpret_cast<const char*>(sqlite3_column_text(select, c)));
            lines.push_back(line);
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return lines;
    }
    static std::vector<String> Lines(const String& Text)
    {
        std::vector<String> lines;
        for (std::size_t at = 0; at < Text.size();) {
            std::size_t end = Text.find('\n', at);
            if (end == String::npos)
                end = Text.size();
            String line = Text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
            at = end + 1;
        }
        return lines;
    }

    TTestHarness Harness;
    std::string File;
    TForm* Form = nullptr;
    TADOTable* Table = nullptr;
    TDBGridEh* Grid = nullptr;
};

} // namespace

// `< 3` typed into V's filter cell of a table numbered from 0 showed,
// counted and copied 29 rows where sqlite3 finds 30 (Id 0 left out, nothing
// said); of 500 rows numbered below 0 it showed none, of -500 .. 499 half.
// The grid, its count and Ctrl+A, Ctrl+C now hold every row sqlite3 finds.
TEST_F(FilterRowRowIds, ATypedFilterShowsCountsAndCopiesEveryPassingRow)
{
    const struct {
        int First, Last;
    } cases[] = {{0, 99}, {-500, -1}, {-500, 499}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.First) + " .. " + std::to_string(c.Last));
        Show(c.First, c.Last);
        Grid->StartEditFilter(2);
        ASSERT_EQ(Harness.Focused(), Grid->GetFilterEdit());
        Harness.Type("< 3");
        Harness.Key(VK_RETURN);
        Harness.ProcessMessages();
        ASSERT_TRUE(Table->GetFiltered());
        std::vector<String> expected =
            SqliteLines("SELECT Id, Name, V FROM DataTab WHERE V < 3 ORDER BY rowid");
        EXPECT_EQ(Table->GetRecordCount(), static_cast<Integer>(expected.size()));
        EXPECT_EQ(Table->FieldByName("Id")->GetAsString(),
                  expected.at(0).substr(0, expected.at(0).find('\t')))
            << "the first passing row is current";
        expected.insert(expected.begin(), "Id\tName\tV"); // the copy's title line
        Grid->SetFocus();
        Clipboard()->SetAsText("old");
        Harness.Key('A', {ssCtrl});
        Harness.Key('C', {ssCtrl});
        EXPECT_EQ(Lines(Clipboard()->GetAsText()), expected);
        delete Form;
        Form = nullptr;
        Harness.ProcessMessages();
    }
}
