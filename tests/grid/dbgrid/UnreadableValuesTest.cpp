// The grid over a SQLite table whose stored values do not all read as
// their columns' types: an impossible date, a column dropped by another
// connection. Every cell, row and footer is still painted.

#include "SqliteGridSupport.h"

#include <string>

namespace {

constexpr Integer ReadingRows = 8;
constexpr Integer BadRow = 3; // the fourth reading holds 2024-02-31 and Ok 'maybe'
constexpr Integer Columns = 6;  // SN, Taken, Level, Note, Taken formatted, Ok

class UnreadableValues : public TSqliteGridFixture {
protected:
    void SetUp() override
    {
        TSqliteGridFixture::SetUp();
        MakeFolder("dbgrid-unreadable", "readings.db");
        Sql("CREATE TABLE Readings (SN INTEGER, Taken DATETIME, Level REAL, Note TEXT, "
            "Ok BOOLEAN)");
        for (Integer sn = 1; sn <= ReadingRows; ++sn)
            Sql("INSERT INTO Readings VALUES (" + std::to_string(sn) + ", '2024-03-0" +
                std::to_string(sn) + " 10:00:00', " + std::to_string(sn) + ".5, 'n" +
                std::to_string(sn) + "', " + std::to_string(sn % 2) + ")");
        Sql("UPDATE Readings SET Taken = '2024-02-31 10:00:00', Ok = 'maybe' WHERE SN = " +
            std::to_string(BadRow + 1));

        MakeTable(u"Readings");

        Grid->BeginLayout();
        for (const char* name : {"SN", "Taken", "Level", "Note", "Taken", "Ok"}) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName(name);
            column->SetWidth(std::string(name) == "Taken" ? 130 : 50);
        }
        Column(4)->SetDisplayFormat("dd.mm.yyyy");
        Column(5)->SetCheckboxes(true);
        Column(0)->GetFooter()->SetValueType(fvtCount);
        Column(2)->GetFooter()->SetValueType(fvtSum);
        Column(2)->GetFooter()->SetFieldName("Level");
        Grid->SetFooterRowCount(1);
        Grid->SetFrozenCols(1);
        Grid->EndLayout();
        Grid->SetDataSource(Source);
        Grid->GetSumList()->SetActive(true);
        Sqlite->Open();
        Sqlite->Last(); // the focus and highlight off the rows looked at
    }
};

} // namespace

// The impossible date blanked every non-frozen cell from its row down and
// the footers, with no error.
TEST_F(UnreadableValues, AnImpossibleDateShowsItsStoredTextInItsCellOnly)
{
    Show();
    auto shot = Shot();
    SavePicture("dbgrid-unreadable-date.png");
    for (Integer row = 0; row < ReadingRows - 1; ++row)
        for (Integer col = 0; col < Columns; ++col)
            EXPECT_TRUE(Shows(shot, Cell(col, row), Column(col)->GetColor()))
                << "row " << row << " column " << col;
    for (Integer col : {0, 2})
        EXPECT_TRUE(Shows(shot, Footer(col), Grid->GetFooterColor())) << "footer " << col;
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), IntToStr(ReadingRows));

    Sqlite->SetRecNo(BadRow + 1);
    for (Integer col : {1, 4})
        EXPECT_EQ(Column(col)->DisplayText(), "2024-02-31 10:00:00") << col;
    EXPECT_EQ(Column(5)->GetCheckboxState(), cbGrayed);
    Sqlite->Next();
    EXPECT_EQ(Sqlite->GetRecNo(), BadRow + 2);
}

// Dropped by another connection, Level took Note's texts, which no REAL
// reads: the grid blanked as for the date. Level is empty now, the others
// keep their own values.
TEST_F(UnreadableValues, AColumnDroppedByAnotherConnectionPaintsEmpty)
{
    Sql("ALTER TABLE Readings DROP COLUMN Level");
    Sqlite->Refresh();
    Show();
    auto shot = Shot();
    SavePicture("dbgrid-unreadable-dropped.png");
    for (Integer row = 0; row < ReadingRows - 1; ++row)
        for (Integer col = 0; col < Columns; ++col)
            EXPECT_EQ(Shows(shot, Cell(col, row), Column(col)->GetColor()), col != 2)
                << "row " << row << " column " << col;
    EXPECT_TRUE(Shows(shot, Footer(0), Grid->GetFooterColor()));
    Sqlite->First();
    EXPECT_EQ(Column(3)->DisplayText(), "n1");
}
