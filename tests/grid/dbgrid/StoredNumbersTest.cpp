// The grid over a SQLite table whose INTEGER columns hold what SQLite keeps
// there: 64-bit values, and a REAL that is not whole. Text and untyped
// columns hold a blob. Columns of narrower integer names hold 64 bits too,
// and a NUMERIC one keeps whole numbers as integers. Cells, exports, the
// find, the sum footer, typing and the filter row take each value as stored.

#include "SqliteGridSupport.h"
#include "tests/platform/db/ADOTestFiles.h"

#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEhImpExp.h"
#include "grid/DbUtilsEh.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class StoredNumbers : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-numbers", "orders.db");
        Sql("CREATE TABLE Orders (Qty INTEGER, Big BIGINT, Note TEXT, Raw);"
            "INSERT INTO Orders VALUES (3000000000, 1234567890123456789, 'a', 'a');"
            "INSERT INTO Orders VALUES (5, 9223372036854775807, x'00ff', x'00ff');"
            "INSERT INTO Orders VALUES (5, -9223372036854775807 - 1, 'c', 'c');"
            "INSERT INTO Orders VALUES (1.5, 1234567890123456789, 'd', 'd')");
        MakeTable(u"Orders");
        Grid->SetDataSource(Source);
        Sqlite->Open();
    }
    String Export(TDBGridEhExportClass Class)
    {
        TStringStream stream;
        WriteDBGridEhToExportStream(Class, Grid, &stream, true);
        return stream.GetDataString();
    }
    // The count sqlite3 gives for a condition.
    int SqliteCount(const String& Where)
    {
        sqlite3* db = nullptr;
        sqlite3_open(File.c_str(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM Orders WHERE" + Where).c_str(), -1, &select,
                           nullptr);
        const int count = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : -1;
        sqlite3_finalize(select);
        sqlite3_close(db);
        return count;
    }
};

using StoredNumbersRealDisplayTest = StoredNumbers;

// The form on the real display, the grid wholly inside and focused, checked
// against what it drew and saved; the grid as the screen shows it.
std::unique_ptr<TBitmap> ShowOnScreen(TRealDisplay& Display, TForm* Form, TWinControl* Grid)
{
    Form->SetClientWidth(520);
    Form->SetClientHeight(320);
    Display.ShowForm(Form);
    Grid->SetFocus();
    EXPECT_EQ(Display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    Display.SaveScreen(ScreenshotPath());
    return Display.Grab(Grid);
}

// Keys another program gave an INTEGER PRIMARY KEY, and the longest texts
// of an INTEGER column.
class RowidKeys : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-keys", "keys.db");
        Sql("CREATE TABLE K (id INTEGER PRIMARY KEY, n INTEGER, v TEXT);"
            "INSERT INTO K VALUES (1, 1, 'a'), (3000000000, -9223372036854775807 - 1, 'b'),"
            " (1234567890123456789, 9223372036854775807, 'c'),"
            " (9223372036854775807, 0, 'd'), (-5, -1234567890123456789, 'e')");
        MakeTable(u"K");
        Grid->SetDataSource(Source);
        Sqlite->Open();
    }
    // Footer rows of sums, averages and counts under the keys and n.
    void AddAggregateFooters()
    {
        Grid->GetColumns()->SetState(csCustomized);
        for (Integer col = 0; col < 2; ++col)
            for (TFooterValueType type : {fvtSum, fvtAvg, fvtCount})
                static_cast<TColumnFooterEh*>(Column(col)->GetFooters()->Add())->SetValueType(type);
        Grid->SetFooterRowCount(3);
    }
    // The footers' texts, row by row, keys before n.
    std::vector<String> FooterTexts()
    {
        std::vector<String> texts;
        for (Integer row = 0; row < 3; ++row)
            for (Integer col = 0; col < 2; ++col)
                texts.push_back(Grid->GetFooterValue(row, Column(col)));
        return texts;
    }
    // sqlite3's own figures for the keys and n: exact sums (in 128 bits,
    // past its 64-bit sum()), averages to the nearest whole, and counts.
    const std::vector<String> Aggregates = {"10457939929978232592", "-1234567890123456789",
                                            "2091587985995646518", "-246913578024691358",
                                            "5", "5"};
};

using RowidKeysRealDisplayTest = RowidKeys;

// Columns of narrower integer names and a NUMERIC one, written by the sqlite3
// shell with values past what the names suggest; SQLite keeps each as the
// 64-bit integer it is.
class NarrowNames : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-narrow", "narrow.db");
        ADOShellExec(File, "CREATE TABLE W (S SMALLINT, I2 INT2, T TINYINT, N NUMERIC);"
                           "INSERT INTO W VALUES (70000, 70000, 300, 9223372036854775807);"
                           "INSERT INTO W VALUES (5, 3000000000, -40000, -9223372036854775808);"
                           "INSERT INTO W VALUES (-40000, 5, 5, 1234567890123456789);");
        MakeTable(u"W");
        Grid->SetDataSource(Source);
        Sqlite->Open();
        Grid->GetColumns()->SetState(csCustomized);
        for (Integer col = 0; col < 4; ++col)
            Column(col)->GetFooter()->SetValueType(fvtSum);
        Grid->SetFooterRowCount(1);
        Grid->GetSumList()->SetActive(true);
    }
    // sqlite3's own sum of each column.
    std::vector<String> SqliteSums()
    {
        std::vector<String> sums;
        for (const char* name : {"S", "I2", "T", "N"})
            sums.push_back(ADORawColumn(File, String("SELECT sum(") + name + ") FROM W"));
        return sums;
    }
    std::vector<String> FooterTexts()
    {
        std::vector<String> texts;
        for (Integer col = 0; col < 4; ++col)
            texts.push_back(Grid->GetFooterValue(0, Column(col)));
        return texts;
    }
};

using NarrowNamesRealDisplayTest = NarrowNames;

// A SMALLINT column the sqlite3 shell wrote (an ftLargeint field) beside the
// ftSmallint field such a column was read as before: a memory table of the
// same values under the same name. Images of solid colours, one a number.
class SmallintAsBefore : public TSqliteGridFixture {
protected:
    static constexpr Integer Values[] = {2, 0, 1, -3};
    const TColor Colours[3] = {clRed, clLime, clBlue};

    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-smallint", "flags.db");
        ADOShellExec(File, "CREATE TABLE F (S SMALLINT); "
                           "INSERT INTO F VALUES (2), (0), (1), (-3);");
        MakeTable(u"F");
        Sqlite->Open();
        Table->GetFieldDefs()->Add("S", ftSmallint);
        Table->Open();
        for (const Integer value : Values)
            Table->AppendRecord({value});
        Table->First();
        TBitmap face;
        face.SetWidth(16);
        face.SetHeight(16);
        for (const TColor colour : Colours) {
            face.GetCanvas()->GetBrush()->SetColor(colour);
            face.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
            Images.Add(&face, nullptr);
        }
    }
    // The grid over DataSet, its one column showing the images.
    void Over(TDataSet* DataSet)
    {
        Source->SetDataSet(DataSet);
        Grid->SetDataSource(Source);
        DataSet->First();
        Column(0)->SetImageList(&Images);
        Column(0)->SetNotInKeyListIndex(-1);
    }

    TCustomImageList Images{nullptr, 16, 16};
};

using SmallintAsBeforeRealDisplayTest = SmallintAsBefore;

} // namespace

// A 64-bit number has up to 20 characters: in a column 15 wide (11 for the
// key) the grid showed 1234567890123456789 as 567890123456789, cut on the
// left with nothing to say so. Each number now shows whole.
TEST_F(RowidKeysRealDisplayTest, EverySixtyFourBitNumberShowsWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Grid->SetSelectedIndex(2); // the numbers' cells on their own colour
    TRealDisplay display(Harness);
    const auto shot = ShowOnScreen(display, Form, Grid);
    const char* const texts[2][5] = {
        {"-5", "1", "3000000000", "1234567890123456789", "9223372036854775807"},
        {"-1234567890123456789", "1", "-9223372036854775808", "9223372036854775807", "0"}};
    for (Integer col = 0; col < 2; ++col)
        for (Integer row = 0; row < 5; ++row) {
            const String text = texts[col][row];
            SCOPED_TRACE(text);
            Sqlite->SetRecNo(row + 1);
            EXPECT_EQ(Column(col)->DisplayText(), text);
            ExpectWholeText(shot, Cell(col, row), Column(col)->GetColor(), text);
        }
}

// On the screen: the blob's cells showed nothing, Qty's last cell 2 and
// its sum footer 12. Each cell and the footer now show their text.
TEST_F(StoredNumbersRealDisplayTest, TheCellsAndTheSumFooterShowTheValuesAsStored)
{
    STATION_REQUIRE_REAL_DISPLAY();
    for (const char* name : {"Note", "Raw"}) // an unsized text is 255 wide
        Sqlite->FieldByName(name)->SetDisplayWidth(10);
    Grid->GetColumns()->SetState(csCustomized);
    Column(0)->GetFooter()->SetValueType(fvtSum);
    Grid->SetFooterRowCount(1);
    Grid->GetSumList()->SetActive(true);
    TRealDisplay display(Harness);
    const auto shot = ShowOnScreen(display, Form, Grid);
    for (Integer col = 0; col < 4; ++col)
        for (Integer row = 0; row < 4; ++row)
            EXPECT_TRUE(Shows(shot, Cell(col, row), Column(col)->GetColor()))
                << "column " << col << ", row " << row;
    EXPECT_TRUE(Shows(shot, Footer(0), Grid->GetFooterColor()));
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), "3000000011.5");
}

// 3000000000 was past the 32-bit field, 1.5 showed and exported as 2 and
// was not found, and a blob in Note and Raw showed empty and went raw (a
// 0 byte inside the CSV) into the exports.
TEST_F(StoredNumbers, CellsExportsAndTheFindTakeTheValuesAsStored)
{
    Show();
    const char* const qty[] = {"3000000000", "5", "5", "1.5"};
    for (Integer row = 0; row < 4; ++row) {
        Sqlite->SetRecNo(row + 1);
        EXPECT_EQ(Column(0)->DisplayText(), qty[row]) << row;
    }
    Sqlite->SetRecNo(2);
    EXPECT_EQ(Column(2)->DisplayText(), "X'00FF'");
    EXPECT_EQ(Column(3)->DisplayText(), "X'00FF'");

    const String csv = Export(ExportClassEh<TDBGridEhExportAsCSV>);
    EXPECT_EQ(csv.find('\0'), String::npos);
    for (const char* line : {"\"5\";\"9223372036854775807\";\"X'00FF'\";\"X'00FF'\"\r\n",
                             "\"1.5\";\"1234567890123456789\";\"d\";\"d\"",
                             "\"3000000000\";\"1234567890123456789\";\"a\";\"a\"\r\n"})
        EXPECT_NE(csv.find(line), String::npos) << line << "\n" << csv;
    const String text = Export(ExportClassEh<TDBGridEhExportAsText>);
    EXPECT_NE(text.find("1.5\t1234567890123456789\td\td"), String::npos) << text;
    EXPECT_NE(text.find("5\t9223372036854775807\tX'00FF'\tX'00FF'"), String::npos) << text;

    for (const auto& [wanted, recNo] :
         std::vector<std::pair<const char*, Integer>>{{"1.5", 4}, {"X'00FF'", 2}}) {
        Sqlite->First();
        EXPECT_TRUE(LocateDatasetTextEh(Grid, "", wanted, {ltoAllFieldsEh}, ltdAllEh, ltmWholeEh,
                                        lttInAllNodesEh))
            << wanted;
        EXPECT_EQ(Sqlite->GetRecNo(), recNo) << wanted;
    }
}

// sqlite3 sums Qty to 3000000011.5; the footer showed 12 (3000000000 left
// out, 1.5 taken as 2), and a sum that is not whole must not pass for one.
TEST_F(StoredNumbers, TheSumFooterAddsEveryValueAndKeepsTheFraction)
{
    Grid->GetColumns()->SetState(csCustomized);
    Column(0)->GetFooter()->SetValueType(fvtSum);
    Grid->SetFooterRowCount(1);
    Grid->GetSumList()->SetActive(true);
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), "3000000011.5");
    Sqlite->Last();
    Sqlite->Delete(); // the 1.5
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), "3000000010");
}

// A whole number typed into the filter row of a BIGINT column became a
// double of 15 digits (1.23456789012346E18) and found nothing; the
// condition keeps it exact and the table passes the rows sqlite3 finds.
TEST_F(StoredNumbers, TheFilterRowKeepsAWholeNumberExact)
{
    RegisterDatasetFeaturesEh(TSQLDatasetFeaturesEh::StaticClass(), TADOTable::StaticClass());
    Grid->GetSTFilter()->SetLocal(true);
    Grid->GetSTFilter()->SetVisible(true);
    const struct {
        const char* Typed;
        const char* Filter;
    } cases[] = {
        {"1234567890123456789", " [Big] = 1234567890123456789 "},
        {"9223372036854775807", " [Big] = 9223372036854775807 "},
        {"-9223372036854775808", " [Big] = -9223372036854775808 "},
        {"In (9223372036854775807,-9223372036854775808)",
         " ([Big] = 9223372036854775807 OR [Big] = -9223372036854775808) "},
        {"> 1234567890123456788 AND < 1234567890123456790",
         " [Big] > 1234567890123456788 AND [Big] < 1234567890123456790 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Column(1)->GetSTFilter()->SetExpressionStr(c.Typed);
        Grid->ApplyFilter();
        EXPECT_EQ(Sqlite->GetFilter(), c.Filter);
        const String where =
            GetExpressionAsFilterString(Grid, GetOneExpressionAsSQLWhereString, {}, true, false);
        const int count = SqliteCount(where);
        EXPECT_GT(count, 0) << where;
        EXPECT_EQ(Sqlite->GetRecordCount(), count) << where;
    }
    UnregisterDatasetFeaturesEh(TADOTable::StaticClass());
}


// The keys' sum and n's sum leave Currency's range (+-922337203685477):
// switching the sum list on raised "Invalid floating point operation",
// and the footers kept a partial sum (2999999996), an average of 0 and a
// count of 3. They show the exact values, and the exports write them.
TEST_F(RowidKeys, SumAverageAndCountFootersShowTheExactValues)
{
    AddAggregateFooters();
    Sqlite->Last();
    ASSERT_NO_THROW(Grid->GetSumList()->SetActive(true));
    EXPECT_EQ(Sqlite->GetRecNo(), 1);
    EXPECT_EQ(FooterTexts(), Aggregates);

    TStringStream stream;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsCSV>, Grid, &stream, true);
    const String csv = stream.GetDataString();
    EXPECT_NE(csv.find("\"10457939929978232592\";\"-1234567890123456789\";\"\"\r\n"
                       "\"2091587985995646518\";\"-246913578024691358\";\"\"\r\n"
                       "\"5\";\"5\";\"\""),
              String::npos)
        << csv;

    // The key Append gives past the largest is SQLite's pick: n's sum now.
    Sqlite->Append();
    Sqlite->FieldByName("n")->SetAsString("1234567890123456789");
    Sqlite->Post();
    Sqlite->First();
    Sqlite->Delete(); // -5, n -1234567890123456789
    EXPECT_EQ(Grid->GetFooterValue(0, Column(1)), "1234567890123456789");
    EXPECT_EQ(Grid->GetFooterValue(1, Column(1)), "246913578024691358");
    EXPECT_EQ(Grid->GetFooterValue(2, Column(1)), "5");
}

// On the screen, the table opened under an active sum list: the open
// raised, the table stayed on the fourth record and the footers showed
// 2999999996, 0 and 3. Every row is drawn and each footer shows its whole
// exact value.
TEST_F(RowidKeysRealDisplayTest, TheFootersShowTheExactValuesWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    AddAggregateFooters();
    Sqlite->Close();
    Grid->GetSumList()->SetActive(true);
    ASSERT_NO_THROW(Sqlite->Open());
    Grid->SetSelectedIndex(2);
    TRealDisplay display(Harness);
    const auto shot = ShowOnScreen(display, Form, Grid);
    EXPECT_EQ(Sqlite->GetRecNo(), 1);
    for (Integer row = 0; row < 5; ++row)
        for (Integer col = 0; col < 2; ++col)
            EXPECT_TRUE(Shows(shot, Cell(col, row), Column(col)->GetColor()))
                << "row " << row << ", column " << col;
    EXPECT_EQ(FooterTexts(), Aggregates);
    for (Integer row = 0; row < 3; ++row)
        for (Integer col = 0; col < 2; ++col) {
            const TRect footer = Grid->CellRect(col + Grid->GetIndicatorOffset(),
                                                Grid->GetRowCount() + row);
            // 20 digits fill the column made for 64-bit numbers, to the pixel.
            ExpectWholeText(shot, footer, Grid->GetFooterColor(), Aggregates[row * 2 + col],
                            Grid->GetFooterFont(), false);
        }
}

// The sum footers of SMALLINT, INT2 and TINYINT columns left out each value
// past 16 bits and showed what remained (5, 5, 305, and the CSV's footer line
// the same) with nothing to say so; the NUMERIC sum was rounded to 15
// digits. Each footer and the CSV's footer line show sqlite3's sum, every
// cell its stored value, also after an edit and a delete.
TEST_F(NarrowNames, TheSumFootersAndTheCsvFooterShowSqlitesSums)
{
    const std::vector<String> sums = SqliteSums();
    ASSERT_EQ(sums, (std::vector<String>{"30005", "3000070005", "-39695", "1234567890123456788"}));
    EXPECT_EQ(FooterTexts(), sums);
    const char* const cells[3][4] = {{"70000", "70000", "300", "9223372036854775807"},
                                     {"5", "3000000000", "-40000", "-9223372036854775808"},
                                     {"-40000", "5", "5", "1234567890123456789"}};
    for (Integer row = 0; row < 3; ++row)
        for (Integer col = 0; col < 4; ++col) {
            Sqlite->SetRecNo(row + 1);
            EXPECT_EQ(Column(col)->DisplayText(), cells[row][col]) << row << ", " << col;
        }
    TStringStream stream;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsCSV>, Grid, &stream, true);
    const String csv = stream.GetDataString();
    EXPECT_NE(csv.find("\"30005\";\"3000070005\";\"-39695\";\"1234567890123456788\""),
              String::npos)
        << csv;
    EXPECT_NE(csv.find("\"5\";\"3000000000\";\"-40000\";\"-9223372036854775808\""),
              String::npos)
        << csv;

    Sqlite->First();
    Sqlite->Edit();
    Sqlite->FieldByName("S")->SetAsString("-70000");
    Sqlite->FieldByName("N")->SetAsString("1");
    Sqlite->Post();
    Sqlite->Last();
    Sqlite->Delete();
    EXPECT_EQ(FooterTexts(), SqliteSums());
    EXPECT_EQ(FooterTexts(),
              (std::vector<String>{"-69995", "3000070000", "-39700", "-9223372036854775807"}));
}

// On the screen the footers under SMALLINT, INT2 and TINYINT showed 5, 5
// and 305, and the NUMERIC one 1.23456789012346E18. Each shows sqlite3's
// sum, whole.
TEST_F(NarrowNamesRealDisplayTest, TheFootersShowSqlitesSumsWhole)
{
    STATION_REQUIRE_REAL_DISPLAY();
    for (Integer col = 0; col < 4; ++col)
        Column(col)->SetWidth(col < 3 ? 85 : 160);
    TRealDisplay display(Harness);
    const auto shot = ShowOnScreen(display, Form, Grid);
    const std::vector<String> sums = SqliteSums();
    EXPECT_EQ(FooterTexts(), sums);
    for (Integer col = 0; col < 4; ++col)
        ExpectWholeText(shot, Footer(col), Grid->GetFooterColor(), sums[static_cast<std::size_t>(col)],
                        Grid->GetFooterFont(), false);
}

// The grid's find missed 1234567890123456789 in the NUMERIC column (shown as
// 1.23456789012346E18) and took the rows of 70000 and -40000 for texts it
// could not read. Each is found on its row.
TEST_F(NarrowNames, TheFindFindsEveryValueOnItsRow)
{
    Show();
    const struct {
        const char* Text;
        Integer RecNo;
    } cases[] = {{"-40000", 2}, {"3000000000", 2}, {"1234567890123456789", 3},
                 {"-9223372036854775808", 2}, {"9223372036854775807", 1}};
    for (const auto& c : cases) {
        Sqlite->First();
        EXPECT_TRUE(LocateDatasetTextEh(Grid, "", c.Text, {ltoAllFieldsEh}, ltdAllEh, ltmWholeEh,
                                        lttInAllNodesEh))
            << c.Text;
        EXPECT_EQ(Sqlite->GetRecNo(), c.RecNo) << c.Text;
    }
}

// Typing 70000 into a SMALLINT cell, a value the column already held, was
// refused with the 16-bit range, and 2^63-1 typed into the NUMERIC cell was
// stored as a rounded REAL. Typed with the keys, taken with Enter and posted
// by leaving the row, each is stored as sqlite3 reads it back.
TEST_F(NarrowNames, ValuesTypedIntoTheCellsAreStoredAsTyped)
{
    Grid->SetOptions(Grid->GetOptions() + dgEditing);
    Show();
    const struct {
        Integer Col;
        const char* Typed;
        const char* Column;
    } cases[] = {{0, "70001", "S"},
                 {2, "-40001", "T"},
                 {1, "9223372036854775807", "I2"},
                 {3, "9223372036854775806", "N"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Sqlite->SetRecNo(2);
        Grid->SetSelectedIndex(c.Col);
        Harness.Key(VK_F2);
        ASSERT_NE(Grid->GetDBInplaceEditor(), nullptr);
        Grid->GetDBInplaceEditor()->SelectAll();
        Harness.Type(c.Typed);
        Harness.Key(VK_RETURN);
        EXPECT_EQ(Sqlite->FieldByName(c.Column)->GetText(), c.Typed);
        Harness.Key(VK_DOWN); // leaving the row posts it
        Harness.ProcessMessages();
        EXPECT_EQ(Sqlite->GetState(), dsBrowse);
        EXPECT_EQ(ADORawColumn(File, String("SELECT typeof(") + c.Column + ") || ' ' || " +
                                         c.Column + " FROM W WHERE rowid = 2"),
                  String("integer ") + c.Typed);
    }
}

// What the grid does by a field's type, over the SMALLINT column and over
// the ftSmallint field it was: the number's image, the check box, a step
// with +, the filter's operand kind and the exports. The image was lost:
// the ftLargeint field's number picked none, every row showed the column's
// not-in-list image.
TEST_F(SmallintAsBefore, TheGridTakesTheColumnAsItTookAnFtSmallint)
{
    const std::function<String(TDataSet*)> readings[] = {
        [&](TDataSet*) { return IntToStr(Column(0)->GetImageIndex()); },
        [&](TDataSet*) {
            Column(0)->SetCheckboxes(true);
            const Integer state = static_cast<Integer>(Column(0)->GetCheckboxState());
            Column(0)->SetCheckboxes(false);
            return IntToStr(state);
        },
        [&](TDataSet* DataSet) {
            Column(0)->SetNextFieldValue(1);
            const String stepped = DataSet->FieldByName("S")->GetText();
            DataSet->Cancel();
            return stepped;
        },
        [&](TDataSet* DataSet) {
            return IntToStr(static_cast<Integer>(
                STFldTypeMapEh(DataSet->FieldByName("S")->GetDataType())));
        },
    };
    auto readAll = [&](TDataSet* DataSet) {
        Over(DataSet);
        std::vector<String> read;
        for (Integer row = 1; row <= Integer(std::size(Values)); ++row)
            for (const auto& reading : readings) {
                DataSet->SetRecNo(row);
                read.push_back(reading(DataSet));
            }
        for (const auto Class :
             {ExportClassEh<TDBGridEhExportAsCSV>, ExportClassEh<TDBGridEhExportAsXLS>}) {
            TStringStream stream;
            WriteDBGridEhToExportStream(Class, Grid, &stream, true);
            read.push_back(stream.GetDataString());
        }
        return read;
    };
    Grid->SetOptions(Grid->GetOptions() + dgEditing);
    Show();
    const std::vector<String> before = readAll(Table), now = readAll(Sqlite);
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(now[i], before[i]) << "row " << i / std::size(readings) + 1 << ", reading "
                                     << i % std::size(readings);
    EXPECT_EQ(before[0], "2"); // the first row's image
}

// On the screen: each row of the SMALLINT column shows the image its number
// picks (2, 0, 1; none for -3), where every row showed none.
TEST_F(SmallintAsBeforeRealDisplayTest, EachRowShowsTheImageItsNumberPicks)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Over(Sqlite);
    TRealDisplay display(Harness);
    const auto shot = ShowOnScreen(display, Form, Grid);
    for (Integer row = 0; row < Integer(std::size(Values)); ++row) {
        const TRect cell = Cell(0, row);
        for (Integer image = 0; image < Integer(std::size(Colours)); ++image) {
            Integer pixels = 0;
            for (Integer y = cell.Top; y < cell.Bottom; ++y)
                for (Integer x = cell.Left; x < cell.Right; ++x)
                    pixels += Px(shot, x, y) == ColorToRGB(Colours[image]);
            if (image == Values[row]) {
                EXPECT_GE(pixels, 12 * 12) << "row " << row;
            } else {
                EXPECT_EQ(pixels, 0) << "row " << row << ", image " << image;
            }
        }
    }
}
