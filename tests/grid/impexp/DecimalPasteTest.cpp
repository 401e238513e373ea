// Prices pasted from another program into REAL, NUMERIC and MONEY columns of
// a SQLite file the sqlite3 shell wrote, with a real Ctrl+V through the
// desktop's clipboard, on a cell and into the cell's editor: a "$" or "0x"
// text is no number there. The file is read back by the sqlite3 library.

#include "FileGridFixture.h"

#include "platform/db/ADODB.h"
#include "platform/rtl/Streams.h"

namespace {

class DecimalPaste : public TFileGridFixture {
protected:
    void SetUp() override
    {
        MakeGrid("prices.db");
        ADOShellExec(File, "CREATE TABLE Prices (Q INTEGER, P REAL, N NUMERIC, M MONEY);"
                           "INSERT INTO Prices VALUES (1, 1.5, 1, 1.25), (2, 2.5, 2, 2.25);");
        Table = ShowFileTable(Form, Grid, File, u"Prices");
        Grid->SetEditActions({geaPasteEh});
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgEditing});
    }
    // The first row's column as sqlite3 reads it: its type and value.
    String Stored(const char* Column)
    {
        return ADORawColumn(File, String("SELECT typeof(") + Column + ") || ' ' || " + Column +
                                      " FROM Prices WHERE rowid = 1");
    }
};

using DecimalPasteRealDisplayTest = DecimalPaste;

// A price list imported as text into the REAL, NUMERIC and MONEY columns
// stored "$10" as 16 from the first line on. Each such cell is refused with
// the field's conversion error, which the import asks about (skipped here),
// and the file keeps the price it held.
TEST_F(DecimalPaste, AHexadecimalPriceIsRefusedByATextImport)
{
    const String lines = Folder.File("prices.txt");
    {
        const String text = "1\t9.5\t9007199254740993\t2.5\n2\t$10\t0x10\t-$10\n";
        TFileStream out(lines, fmCreate);
        out.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
    }
    Table->First();
    Grid->SetSelectedIndex(0);
    Harness.SetMessageDlgAnswer(mrYes);
    LoadDBGridEhFromImportFile(ImportClassEh<TDBGridEhImportAsText>, Grid, lines, false);
    const auto& boxes = Harness.GetMessageDlgs();
    ASSERT_EQ(boxes.size(), 3u);
    const char* const refused[][2] = {{"$10", "P"}, {"0x10", "N"}, {"-$10", "M"}};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(boxes[i].Msg.find(String("'") + refused[i][0] +
                                     "' is not a valid floating point value for field '" +
                                     refused[i][1] + "'"),
                  String::npos)
            << boxes[i].Msg;
    EXPECT_EQ(ADORawColumn(File, "SELECT Q || ' ' || typeof(P) || ' ' || P || ' ' || N || ' ' || "
                                 "typeof(M) || ' ' || M FROM Prices ORDER BY rowid"),
              "1 real 9.5 9007199254740993 real 2.5|2 real 2.5 2 real 2.25");
}

// "$10" pasted into a price column was stored as 16 ("$25" as 37, "0x10" as
// 16, "-$10" as -16) with no message, on the cell and through its editor
// alike. Such a text is refused with the field's conversion error and the
// file keeps the price; a decimal text is stored as typed, a NUMERIC whole
// number past 2^53 to its last digit. The INTEGER column keeps its
// hexadecimal.
TEST_F(DecimalPasteRealDisplayTest, AHexadecimalPriceIsRefusedOnTheCellAndInTheEditor)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (!HasXclip())
        GTEST_SKIP() << "no xclip to offer text as another program";
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const TRect first = Grid->CellRect(2, Grid->GetRow());
    display.Click(Grid, {first.Left + 8, (first.Top + first.Bottom) / 2});
    ASSERT_EQ(Grid->GetSelectedIndex(), 1);
    const struct {
        const char* Column;
        Integer Index;
        const char* Before; // as sqlite3 reads it
    } columns[] = {{"P", 1, "real 1.5"}, {"N", 2, "integer 1"}, {"M", 3, "real 1.25"}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.Column);
        for (const char* hex : {"$10", "0x10", "-$10"}) {
            SCOPED_TRACE(hex);
            Offer(display, "%s", hex);
            Table->First();
            Grid->SetSelectedIndex(c.Index);
            ASSERT_FALSE(Grid->GetEditorMode());
            display.Key('V', {ssCtrl}); // on the cell
            const String message = TakeMessage();
            EXPECT_NE(message.find(String("'") + hex + "' is not a valid floating point value"),
                      String::npos)
                << message << "; the file holds " << Stored(c.Column);
            Table->Cancel();
            EXPECT_EQ(Stored(c.Column), c.Before);

            display.Key(VK_F2); // into the editor
            ASSERT_TRUE(Grid->GetEditorMode());
            display.Key(VK_HOME);
            display.Key(VK_END, {ssShift});
            display.Key('V', {ssCtrl});
            ASSERT_EQ(Grid->GetInplaceEditor()->GetText(), hex);
            display.Key(VK_RETURN);
            EXPECT_NE(TakeMessage().find(String("'") + hex +
                                         "' is not a valid floating point value"),
                      String::npos);
            display.Key(VK_ESCAPE);
            display.Key(VK_ESCAPE);
            Table->Cancel();
            EXPECT_EQ(Stored(c.Column), c.Before);
            EXPECT_EQ(display.ScreenDifference(Grid), 0);
        }
    }

    const struct {
        const char* Column;
        Integer Index;
        const char* Offered;
        const char* Stored;
    } decimals[] = {{"P", 1, "10.25", "real 10.25"},
                    {"N", 2, "9007199254740993", "integer 9007199254740993"},
                    {"M", 3, "-10", "integer -10"},
                    {"Q", 0, "$10", "integer 16"}};
    for (const auto& d : decimals) {
        SCOPED_TRACE(d.Offered);
        Offer(display, "%s", d.Offered);
        Table->First();
        Grid->SetSelectedIndex(d.Index);
        display.Key('V', {ssCtrl});
        EXPECT_EQ(TakeMessage(), "no message");
        EXPECT_EQ(Stored(d.Column), d.Stored);
    }
    display.SaveScreen(ScreenshotPath());
}

} // namespace
