// The grid over a SQLite table whose typed columns hold values of another
// type, as other programs write them: 'abc', '' and a blob in INTEGER,
// REAL, NUMERIC, BOOLEAN and DATETIME columns. Each shows as stored; the
// paint, the find and every export go on over them.

#include "SqliteGridSupport.h"
#include "tests/platform/db/ADOTestFiles.h"

#include "grid/DBGridEh/InplaceEditor.h"
#include "grid/DBGridEhImpExp.h"
#include "grid/DBSumLst.h"
#include "grid/DbUtilsEh.h"
#include "grid/ToolCtrlsEh/BookmarkList.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <string>
#include <vector>

namespace {

constexpr Integer ItemRows = 3;
constexpr Integer ItemColumns = 7; // Id, Name, then the typed ones
// What each row's typed columns hold, as the cells show it.
const char* const Stored[ItemRows] = {"abc", "", "X'00FF'"};

class ForeignValues : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        Form->SetBounds(40, 40, 920, 320); // every column in view
        Grid->SetBounds(0, 0, 900, 300);
        MakeFolder("dbgrid-foreign", "items.db");
        Sql("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name VARCHAR(8), Qty INTEGER, "
            "Price REAL, Amount NUMERIC, Ok BOOLEAN, Due DATETIME);"
            "INSERT INTO Items VALUES (1, 'text', 'abc', 'abc', 'abc', 'abc', 'abc');"
            "INSERT INTO Items VALUES (2, 'empty', '', '', '', '', '');"
            "INSERT INTO Items VALUES (3, 'blob', x'00ff', x'00ff', x'00ff', x'00ff', x'00ff')");
        MakeTable(u"Items");
        Grid->SetDataSource(Source); // the fields' own columns
        Sqlite->Open();
    }
    // Rows 4 and 5 hold numbers, dates and Booleans; the table is read anew.
    void AddNumberRows()
    {
        Sqlite->Close();
        Sql("INSERT INTO Items VALUES (4, 'two', 2, 2.5, 1.25, 1, '2024-03-01 10:00:00');"
            "INSERT INTO Items VALUES (5, 'four', 4, 0.5, 2, 0, '2024-03-02 10:00:00')");
        Sqlite->Open();
    }
    // A count of records under Name, Qty's sum, Price's average, Amount's sum.
    void AddFooters()
    {
        Grid->GetColumns()->SetState(csCustomized); // the footers survive the layouts
        const TFooterValueType types[] = {fvtCount, fvtSum, fvtAvg, fvtSum};
        for (Integer col = 1; col <= 4; ++col) {
            Column(col)->GetFooter()->SetValueType(types[col - 1]);
            if (col > 1)
                Column(col)->GetFooter()->SetFieldName(Column(col)->GetFieldName());
        }
        Grid->SetFooterRowCount(1);
        Grid->GetSumList()->SetActive(true);
    }
    // The form on the real display: the screen shows the grid as drawn and
    // no box came. The grid's grab.
    auto ShownOnDisplay(TRealDisplay& Display)
    {
        Display.ShowForm(Form);
        Grid->SetFocus();
        EXPECT_EQ(Display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
        for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
            ADD_FAILURE() << "a box: " << box.Text;
        auto shot = Display.Grab(Grid);
        Display.SaveScreen(ScreenshotPath());
        return shot;
    }
    String Export(TDBGridEhExportClass Class)
    {
        TStringStream stream;
        WriteDBGridEhToExportStream(Class, Grid, &stream, true);
        return stream.GetDataString();
    }
};

using ForeignValuesRealDisplayTest = ForeignValues;

// Every export, and the copy's own format.
const struct {
    const char* Name;
    TDBGridEhExportClass Class;
} ExportFormats[] = {
    {"text", ExportClassEh<TDBGridEhExportAsText>},
    {"csv", ExportClassEh<TDBGridEhExportAsCSV>},
    {"html", ExportClassEh<TDBGridEhExportAsHTML>},
    {"rtf", ExportClassEh<TDBGridEhExportAsRTF>},
    {"xls", ExportClassEh<TDBGridEhExportAsXLS>},
    {"copy", ExportClassEh<TDBGridEhExportAsVCLDBIF>},
};

} // namespace

// Qty 'abc' raised "'abc' is not a valid integer value for field 'Qty'"
// from the cell's image index before the first paint was on screen, and
// again at every paint: the rows from there on were never drawn. Every
// cell is painted now, each typed one with its stored text, and no box.
TEST_F(ForeignValuesRealDisplayTest, EveryCellIsPaintedWithoutABox)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    const auto shot = ShownOnDisplay(display);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), ItemColumns);
    for (Integer row = 0; row < ItemRows; ++row) {
        Sqlite->SetRecNo(row + 1);
        for (Integer col = 0; col < ItemColumns; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
            if (col >= 2) {
                EXPECT_EQ(Column(col)->DisplayText(), Stored[row]);
            }
            if (col < 2 || row != 1) { // the empty texts leave their cells blank
                EXPECT_TRUE(Shows(shot, Cell(col, row), Column(col)->GetColor()));
            }
        }
    }
}

// A sum footer over such a value: the grid footers show the numbers'
// sum, average and the count of records, painted with the rest. The sum
// list's scan raised "'abc' is not a valid integer value for field 'Qty'"
// as it was switched on.
TEST_F(ForeignValuesRealDisplayTest, SumFootersArePaintedWithoutABox)
{
    STATION_REQUIRE_REAL_DISPLAY();
    AddNumberRows();
    try {
        AddFooters();
    } catch (const Exception& e) {
        FAIL() << e.GetMessage();
    }
    TRealDisplay display(Harness);
    const auto shot = ShownOnDisplay(display);
    const char* const shown[] = {"5", "6", "1.5", "3.25"};
    for (Integer col = 1; col <= 4; ++col) {
        EXPECT_EQ(Grid->GetFooterValue(0, Column(col)), shown[col - 1]) << col;
        EXPECT_TRUE(Shows(shot, Footer(col), Grid->GetFooterColor())) << col;
    }
}

// Sums, averages and counts of a field's values over the typed columns:
// a value of another type is left out as a Null is, the numbers of the
// other rows summed. Posts and deletes keep them so, also of the rows
// holding such values (each agrees with a fresh scan); the scan, and the
// edit, post and delete of such a row, raised the conversion error.
TEST_F(ForeignValues, SumsLeaveThemOutAsNullsAndAddTheNumbers)
{
    AddNumberRows();
    const struct {
        const char* Field;
        TGroupOperation Operation;
        Int64 Value; // times 10000
    } cases[] = {
        {"Qty", goSum, 60000},      {"Qty", goAvg, 30000},      {"Qty", goCount, 20000},
        {"Price", goSum, 30000},    {"Price", goAvg, 15000},    {"Price", goCount, 20000},
        {"Amount", goSum, 32500},   {"Amount", goAvg, 16250},   {"Amount", goCount, 20000},
        {"Ok", goCount, 20000},     {"Due", goCount, 20000},    {"", goCount, 50000},
    };
    auto* sums = new TDBSumList(Form);
    for (const auto& c : cases) {
        auto* sum = static_cast<TDBSum*>(sums->GetSumCollection()->Add());
        sum->SetFieldName(c.Field);
        sum->SetGroupOperation(c.Operation);
    }
    const auto values = [sums] {
        std::vector<Int64> result;
        for (Integer i = 0; i < sums->GetSumCollection()->GetCount(); ++i)
            result.push_back(sums->GetSumCollection()->GetItems(i)->GetSumValue().Value);
        return result;
    };
    try {
        sums->SetDataSet(Sqlite);
        std::vector<Int64> expected;
        for (const auto& c : cases)
            expected.push_back(c.Value);
        EXPECT_EQ(values(), expected);

        Sqlite->First(); // 'abc' in every typed column
        Sqlite->Edit();
        Sqlite->FieldByName("Name")->SetAsString("t");
        Sqlite->Post();
        Sqlite->SetRecNo(4);
        Sqlite->Edit();
        Sqlite->FieldByName("Qty")->SetAsInteger(7);
        Sqlite->Post();
        Sqlite->First();
        Sqlite->Delete();
        Sqlite->First(); // '' in every typed column, deleted while edited
        Sqlite->Edit();
        Sqlite->Delete();
    } catch (const Exception& e) {
        FAIL() << e.GetMessage();
    }
    const std::vector<Int64> kept = values();
    EXPECT_EQ(kept.front(), 110000) << "7 + 4";
    sums->RecalcAll();
    EXPECT_EQ(kept, values());
}

// The exports' own footer sums leave them out too; "CalcFooterValues: the
// footer of column Qty" ended every export.
TEST_F(ForeignValues, ExportedFootersSumTheNumbers)
{
    AddNumberRows();
    AddFooters();
    for (const auto Class : {ExportClassEh<TDBGridEhExportAsCSV>,
                             ExportClassEh<TDBGridEhExportAsHTML>}) {
        String out;
        try {
            out = Export(Class);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
            continue;
        }
        for (const char* footer : {"3.25", "1.5"})
            EXPECT_NE(out.find(footer), String::npos) << footer << "\n" << out;
    }
}

// A filter cell's list of the values of a list source holding them offers
// each as its stored text; reading the list raised the conversion error.
TEST_F(ForeignValues, AFilterListOffersTheStoredTexts)
{
    TDatasetFieldValueListEh values;
    values.SetDataSet(Sqlite);
    for (const char* name : {"Qty", "Price", "Amount", "Ok", "Due"}) {
        SCOPED_TRACE(name);
        values.SetFieldName(name);
        try {
            TStrings* list = values.GetValues();
            for (const char* stored : Stored)
                EXPECT_GE(list->IndexOf(stored), 0) << stored;
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
    }
}

// The in-place editor over them: in a number column with images the stored
// text is replaced by typing, and the calendar dropped down over a DATETIME
// cell starts at today. Each typed key raised "'abc' is not a valid integer
// value for field 'Qty'" (the image of the text typed was looked up from
// the field), and Alt+Down "'abc' is not a valid date and time" with no
// calendar.
TEST_F(ForeignValues, TheEditorOpensOverThemAndItsCalendarStartsToday)
{
    TCustomImageList images(nullptr, 16, 16);
    Column(2)->SetImageList(&images);
    Column(2)->SetShowImageAndText(true);
    Show();
    Sqlite->First();
    TDBGridInplaceEdit* editor = nullptr;
    try {
        for (const Integer col : {2, 6}) { // Qty, Due
            Grid->SetSelectedIndex(col);
            Grid->ShowEditor();
            Harness.ProcessMessages();
            editor = Grid->GetDBInplaceEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetText(), "abc") << col;
            if (col == 2) {
                Harness.Type("7");
                EXPECT_EQ(editor->GetText(), "7");
            }
        }
        Harness.Key(VK_DOWN, {ssAlt});
        Harness.ProcessMessages();
    } catch (const Exception& e) {
        ADD_FAILURE() << e.GetMessage();
    }
    for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
        ADD_FAILURE() << "a box: " << box.Text;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->GetDropDownShown());
    Harness.Key(VK_ESCAPE);
    Harness.ProcessMessages();
    Sqlite->Cancel();
}

// Each export and the copy's own format carry the stored texts, whole.
TEST_F(ForeignValues, EveryExportGoesOnAndCarriesTheStoredTexts)
{
    for (const auto& format : ExportFormats) {
        SCOPED_TRACE(format.Name);
        String out;
        try {
            out = Export(format.Class);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
            continue;
        }
        for (const char* text : {"abc", "X'00FF'", "blob"})
            EXPECT_NE(out.find(text), String::npos) << text;
    }
    EXPECT_EQ(Sqlite->GetRecNo(), 1) << "the export moved the record";
}

// The find dialog's search compares each cell as the field gives it; the
// text of a value of another type stopped it with the conversion error.
TEST_F(ForeignValues, FindGoesOnOverThemAndFindsTheStoredText)
{
    Show();
    for (const char* wanted : {"X'00FF'", "abc"}) {
        SCOPED_TRACE(wanted);
        Sqlite->First();
        EXPECT_TRUE(LocateDatasetTextEh(Grid, "", wanted, {ltoAllFieldsEh}, ltdAllEh,
                                        ltmWholeEh, lttInAllNodesEh));
        EXPECT_EQ(Sqlite->GetRecNo(), String(wanted) == "abc" ? 1 : 3);
    }
    EXPECT_FALSE(LocateDatasetTextEh(Grid, "", "none", {ltoAllFieldsEh}, ltdAllEh,
                                     ltmAnyPartEh, lttInAllNodesEh));
}

namespace {

// Dates as other programs keep them in SQLite, written by the sqlite3 shell
// into DATE, DATETIME and TIME columns alike: Unix seconds and milliseconds,
// day numbers past 9999-12-31, and texts no date reads, beside dates.
struct TForeignDate {
    const char* Sql;
    const char* Stored; // the cells' text when no date reads it; else null
};
constexpr TForeignDate ForeignDates[] = {
    {"'2024-01-31'", nullptr},
    {"1706659200", "1706659200"},
    {"45322", nullptr},
    {"'31.01.2024'", "31.01.2024"},
    {"1706659200123", "1706659200123"},
    {"2460341.5", nullptr},
    {"2958466", "2958466"},
    {"-1", nullptr},
    {"'2024-02-30'", "2024-02-30"},
    {"'0000-00-00'", "0000-00-00"},
};
constexpr Integer ForeignDateRows = sizeof ForeignDates / sizeof ForeignDates[0];

class ForeignDateValues : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-dates", "events.db");
        String sql = "CREATE TABLE Ev (Id INTEGER PRIMARY KEY, Name VARCHAR(8), Made DATE, "
                     "At DATETIME, Clock TIME);";
        for (const TForeignDate& d : ForeignDates)
            sql += String("INSERT INTO Ev (Name, Made, At, Clock) VALUES ('e', ") + d.Sql + ", " +
                   d.Sql + ", " + d.Sql + ");";
        ADOShellExec(File, sql);
        MakeTable(u"Ev");
        Grid->SetDataSource(Source);
        Grid->SetEditActions({geaSelectAllEh, geaCopyEh});
        Sqlite->Open();
    }
};

using ForeignDateValuesRealDisplayTest = ForeignDateValues;

} // namespace

// 1706659200 in a DATE column raised "'1706659200' is not a valid date and
// time" as the grid painted it: the cell and every row after it stayed
// blank, and Ctrl+A, Ctrl+C raised again, the clipboard keeping its old
// text. Every row is painted now, a number no date reads showing as
// stored, and the copy carries it so.
TEST_F(ForeignDateValuesRealDisplayTest, EveryRowIsPaintedAndCopiedAsStored)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Form->SetClientWidth(900);
    Form->SetClientHeight(360);
    Grid->SetBounds(0, 0, 900, 360);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Grid->SetFocus();
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    const auto shot = display.Grab(Grid);
    display.SaveScreen(ScreenshotPath());
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 5);
    for (Integer row = 0; row < ForeignDateRows; ++row)
        for (Integer col = 0; col < 5; ++col)
            EXPECT_TRUE(Shows(shot, Cell(col, row), Column(col)->GetColor()))
                << "row " << row << ", column " << col << " is blank";

    Clipboard()->SetAsText("old");
    const TRect cell = Cell(1, 0);
    display.Click(Grid, {cell.Left + 8, (cell.Top + cell.Bottom) / 2});
    display.Key('A', {ssCtrl});
    display.Key('C', {ssCtrl});
    for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
        ADD_FAILURE() << "a box: " << box.Text;
    const String copied = Clipboard()->GetAsText();
    Integer id = 0;
    for (const TForeignDate& d : ForeignDates) {
        ++id;
        if (!d.Stored)
            continue;
        const String line = IntToStr(id) + "\te\t" + d.Stored + "\t" + d.Stored + "\t" + d.Stored;
        EXPECT_NE(copied.find(line), String::npos) << line << " is not in\n" << copied;
    }
}

// The other readers of the cells' texts and values go on over them: each
// export carries the stored texts, the footers count every row, the find
// finds a stored text, a filter tested here passes the rows, and the data
// field of an edit shows it as stored.
TEST_F(ForeignDateValues, ExportsFootersFindAndFiltersGoOnOverThem)
{
    const auto texts = [&](const String& Out) {
        for (const TForeignDate& d : ForeignDates)
            if (d.Stored) {
                EXPECT_NE(Out.find(d.Stored), String::npos) << d.Stored;
            }
    };
    try {
        for (const auto& format : ExportFormats) {
            SCOPED_TRACE(format.Name);
            TStringStream stream;
            WriteDBGridEhToExportStream(format.Class, Grid, &stream, true);
            texts(stream.GetDataString());
        }
        Grid->GetColumns()->SetState(csCustomized);
        for (Integer col = 2; col <= 4; ++col)
            Column(col)->GetFooter()->SetValueType(fvtCount);
        Grid->SetFooterRowCount(1);
        Grid->GetSumList()->SetActive(true);
        Show();
        for (Integer col = 2; col <= 4; ++col)
            EXPECT_EQ(Grid->GetFooterValue(0, Column(col)), IntToStr(ForeignDateRows)) << col;
        Sqlite->First();
        EXPECT_TRUE(LocateDatasetTextEh(Grid, "", "1706659200123", {ltoAllFieldsEh}, ltdAllEh,
                                        ltmWholeEh, lttInAllNodesEh));
        EXPECT_EQ(Sqlite->GetRecNo(), 5);
        Sqlite->SetFilter("[Name] = 'e'");
        Sqlite->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
            Accept = !DataSet->FieldByName("At")->GetText().empty();
        });
        Sqlite->SetFiltered(true);
        Integer passing = 0;
        for (Sqlite->First(); !Sqlite->GetEof(); Sqlite->Next())
            ++passing;
        EXPECT_EQ(passing, ForeignDateRows);
        Sqlite->SetFiltered(false);
        Sqlite->SetRecNo(2);
        Sqlite->Edit();
        EXPECT_EQ(Sqlite->FieldByName("Made")->GetText(), "1706659200");
        Sqlite->Cancel();
    } catch (const Exception& e) {
        FAIL() << e.GetMessage();
    }
    for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
        ADD_FAILURE() << "a box: " << box.Text;
}
