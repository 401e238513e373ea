// Text of other programs pasted into a grid over a SQLite file with a real
// Ctrl+V: every kind of line end makes a row; the file read back by the
// sqlite3 library itself.

#include "FileGridFixture.h"

#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"

namespace {

class PasteLinesRealDisplayTest : public TFileGridFixture {
protected:
    void SetUp() override
    {
        MakeGrid("notes.db");
        ADORawExec(File, "CREATE TABLE Notes (A INTEGER, S TEXT);"
                         "INSERT INTO Notes VALUES (1, 'a'), (2, 'b'), (3, 'c')");
        Table = ShowFileTable(Form, Grid, File, u"Notes");
        Grid->SetEditActions({geaPasteEh});
    }
    // Clicks the first row's cell of the column.
    void ClickFirstRow(TRealDisplay& Display, Integer Column)
    {
        Table->First();
        const TRect r = Grid->CellRect(Column + 1, Grid->GetRow());
        Display.Click(Grid, {r.Left + 8, (r.Top + r.Bottom) / 2});
        ASSERT_EQ(Grid->GetSelectedIndex(), Column);
    }
};

// Lines of Linux programs end in LF and went into one cell; CR LF and a
// lone CR end a row as well.
TEST_F(PasteLinesRealDisplayTest, EveryLineEndMakesARow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (!HasXclip())
        GTEST_SKIP() << "no xclip to offer text as another program";
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    struct Case {
        const char* Name;
        Integer Column;    // where the paste starts
        const char* Print; // printf's format of the offered text
        const char* Rows;  // A:S of the file's rows afterwards
    };
    const Case cases[] = {
        {"LF", 1, "lf1\\nlf2\\nlf3\\n", "1:lf1|2:lf2|3:lf3"},
        {"CR LF", 1, "crlf1\\r\\ncrlf2\\r\\ncrlf3\\r\\n", "1:crlf1|2:crlf2|3:crlf3"},
        {"a lone CR", 1, "cr1\\rcr2\\rcr3", "1:cr1|2:cr2|3:cr3"},
        {"two columns, LF", 0, "7\\tLF line 1\\n8\\tLF line 2\\n", "7:LF line 1|8:LF line 2|3:cr3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Offer(display, c.Print);
        // A click on the current cell would open its editor, which takes
        // the paste itself.
        if (&c == cases)
            ClickFirstRow(display, c.Column);
        else
            Grid->SetSelectedIndex(c.Column);
        ASSERT_EQ(Table->GetRecNo(), 1);
        ASSERT_FALSE(Grid->GetEditorMode());
        display.Key('V', {ssCtrl});
        EXPECT_EQ(ADORawColumn(File, "SELECT A || ':' || S FROM Notes ORDER BY rowid"), c.Rows);
        EXPECT_TRUE(Harness.GetMessageDlgs().empty());
        EXPECT_EQ(display.ScreenDifference(Grid), 0);
    }
}

} // namespace
