// The grid over a SQLite table whose typed columns hold values of another
// type, as other programs write them: 'abc', '' and a blob in INTEGER,
// REAL, NUMERIC, BOOLEAN and DATETIME columns. Each shows as stored; the
// paint, the find and every export go on over them.

#include "SqliteGridSupport.h"

#include "grid/DBGridEhImpExp.h"
#include "grid/DbUtilsEh.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <string>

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
    String Export(TDBGridEhExportClass Class)
    {
        TStringStream stream;
        WriteDBGridEhToExportStream(Class, Grid, &stream, true);
        return stream.GetDataString();
    }
};

using ForeignValuesRealDisplayTest = ForeignValues;

} // namespace

// Qty 'abc' raised "'abc' is not a valid integer value for field 'Qty'"
// from the cell's image index before the first paint was on screen, and
// again at every paint: the rows from there on were never drawn. Every
// cell is painted now, each typed one with its stored text, and no box.
TEST_F(ForeignValuesRealDisplayTest, EveryCellIsPaintedWithoutABox)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Grid->SetFocus();
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the grid as drawn";
    for (const TMessageBoxCall& box : Harness.GetMessageBoxes())
        ADD_FAILURE() << "a box: " << box.Text;
    ASSERT_EQ(Grid->GetColumns()->GetCount(), ItemColumns);
    const auto shot = display.Grab(Grid);
    display.SaveScreen(ScreenshotPath());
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

// Each export and the copy's own format carry the stored texts, whole.
TEST_F(ForeignValues, EveryExportGoesOnAndCarriesTheStoredTexts)
{
    const struct {
        const char* Name;
        TDBGridEhExportClass Class;
    } formats[] = {
        {"text", ExportClassEh<TDBGridEhExportAsText>},
        {"csv", ExportClassEh<TDBGridEhExportAsCSV>},
        {"html", ExportClassEh<TDBGridEhExportAsHTML>},
        {"rtf", ExportClassEh<TDBGridEhExportAsRTF>},
        {"xls", ExportClassEh<TDBGridEhExportAsXLS>},
        {"copy", ExportClassEh<TDBGridEhExportAsVCLDBIF>},
    };
    for (const auto& format : formats) {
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
