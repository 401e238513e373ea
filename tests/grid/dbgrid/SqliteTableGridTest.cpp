// The grid over a table of a SQLite file written by other programs: texts
// of any length, a column another connection drops while it is shown, a view
// in the table's place, and a file that showing must leave as it was.

#include "SqliteGridSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr Integer MadeRows = 150; // more than a grid shows: the count is taken in steps

class SqliteTableGrid : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-sqlite", "made.db");
        // C3 is not shown: the grid reads the table a few columns at a time.
        Sql("CREATE TABLE DataTab (SN INTEGER, Made DATETIME, Note TEXT, C1 REAL, C2 REAL, "
            "C3 REAL);"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
            std::to_string(MadeRows) +
            ") INSERT INTO DataTab SELECT i, '2024-03-05 10:00:00', 'note ' || i, i, 2 * i, "
            "3 * i FROM k");
        MakeTable(u"DataTab");
        Grid->BeginLayout();
        for (const char* name : {"SN", "Made", "Note", "C1", "C2"}) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName(name);
            column->SetWidth(std::string(name) == "Made" ? 130 : 70);
        }
        Grid->EndLayout();
    }
    // Footers: the count under SN, the sums under C1 and C2.
    void AddSumFooters()
    {
        Grid->BeginLayout();
        Column(0)->GetFooter()->SetValueType(fvtCount);
        for (Integer col : {3, 4}) {
            Column(col)->GetFooter()->SetValueType(fvtSum);
            Column(col)->GetFooter()->SetFieldName(col == 3 ? "C1" : "C2");
        }
        Grid->SetFooterRowCount(1);
        Grid->EndLayout();
        Grid->GetSumList()->SetActive(true);
    }
    void Open()
    {
        Grid->SetDataSource(Source);
        Sqlite->Open();
        Show();
    }
    String FileBytes() const
    {
        std::ifstream in(File, std::ios::binary);
        return String(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

// Shown with a hundred rows or more, the grid's count in steps asked for
// the journal mode through a statement stepped as a write: the file was
// switched to WAL, its header rewritten. Showing, counting and scrolling
// leave every byte; the first edit switches it.
TEST_F(SqliteTableGrid, ShowingTheTableLeavesEveryByteOfTheFile)
{
    const String before = FileBytes();
    Open();
    for (Integer turn = 0; turn < 200 && !Sqlite->IsRecordCountReady(); ++turn)
        Harness.ProcessMessages();
    EXPECT_TRUE(Sqlite->IsRecordCountReady());
    for (Integer i = 0; i < 40; ++i)
        Harness.Key(VK_NEXT);
    Harness.Key(VK_HOME, {ssCtrl});
    Harness.ProcessMessages();
    EXPECT_FALSE(std::filesystem::exists(File + "-wal"));
    Sqlite->Close();
    Connection->Close();
    EXPECT_TRUE(FileBytes() == before) << "the file changed";

    Sqlite->Open();
    Sqlite->Edit();
    Sqlite->FieldByName("Note")->SetAsString("edited");
    Sqlite->Post();
    EXPECT_FALSE(FileBytes() == before);
}

// Another connection dropped Note under the shown grid with sum footers:
// Refresh raised "no such column: DataTab.Note", then every First and
// MoveBy; the footers' walk raised from the first Next and the grid painted
// one empty row. Now Note paints empty and the rest as before.
TEST_F(SqliteTableGrid, AColumnDroppedUnderTheShownGridPaintsEmpty)
{
    AddSumFooters();
    Open();
    for (Integer i = 0; i < MadeRows; ++i)
        Harness.Key(VK_DOWN); // every block read with the shown columns
    Harness.ProcessMessages();
    EXPECT_EQ(Grid->GetFooterValue(0, Column(3)), IntToStr(MadeRows * (MadeRows + 1) / 2));
    Sql("ALTER TABLE DataTab DROP COLUMN Note");

    EXPECT_NO_THROW(Sqlite->Refresh());
    EXPECT_NO_THROW(Sqlite->First());
    EXPECT_NO_THROW(Sqlite->MoveBy(3));
    EXPECT_NO_THROW(Sqlite->Next());
    EXPECT_EQ(Sqlite->FieldByName("SN")->GetAsInteger(), 5);
    EXPECT_TRUE(Sqlite->FieldByName("Note")->GetIsNull());
    EXPECT_EQ(Sqlite->FieldByName("C2")->GetAsInteger(), 10);
    EXPECT_NO_THROW(Grid->GetSumList()->RecalcAll());
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), IntToStr(MadeRows));
    EXPECT_EQ(Grid->GetFooterValue(0, Column(3)), IntToStr(MadeRows * (MadeRows + 1) / 2));
    EXPECT_EQ(Grid->GetFooterValue(0, Column(4)), IntToStr(MadeRows * (MadeRows + 1)));

    Sqlite->First();
    Harness.ProcessMessages();
    auto shot = Shot();
    SavePicture("dbgrid-sqlite-dropped.png");
    for (Integer row = 0; row < 5; ++row)
        for (Integer col = 0; col < 5; ++col)
            EXPECT_EQ(Shows(shot, Cell(col, row), Column(col)->GetColor()), col != 2)
                << "row " << row << " column " << col;
}

// A view of the rows, named as the station's table is, opened as a table
// with every column and no row, reported as open: a view's rowids read as
// Null. The open is refused, naming the view and why; the grid stays
// without a table, its columns bound to no field.
TEST_F(SqliteTableGrid, AViewIsRefusedNotShownAsAnEmptyTable)
{
    Sql("ALTER TABLE DataTab RENAME TO DataTabReal;"
        "CREATE VIEW DataTab AS SELECT * FROM DataTabReal");
    try {
        Open();
        ADD_FAILURE() << "opened with " << Sqlite->GetRecordCount() << " rows";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), "Table 'DataTab' of '" + File +
                                      "' cannot be opened: it is a view, and a view's rows have "
                                      "no rowids, by which rows are listed and written");
    }
    Show();
    EXPECT_FALSE(Sqlite->GetActive());
    for (Integer col = 0; col < 5; ++col)
        EXPECT_EQ(Column(col)->GetField(), nullptr) << col;
}

// A TEXT column of no declared size is a string field of no limit: the grid
// shows a 40,000-character text as text, as it shows a short one, and keeps
// the column as wide as a field of 255 characters was.
TEST_F(SqliteTableGrid, ALongTextShowsAsText)
{
    const std::string longText(40000, 'w');
    Sql("UPDATE DataTab SET Note = '" + longText + "' WHERE SN = 1");
    Open();
    Sqlite->First();
    EXPECT_EQ(Sqlite->FieldByName("Note")->GetDataType(), ftWideString);
    EXPECT_TRUE(Column(2)->DisplayText() == longText);
    EXPECT_EQ(Sqlite->FieldByName("Note")->GetDisplayWidth(), 255);
}
