// Values copied from a grid over a SQLite file the sqlite3 shell wrote and
// pasted through the clipboard's typed format: the file then holds what it
// held where they came from, to the last digit and of the same type, as the
// sqlite3 library reads it.

#include "FileGridFixture.h"

#include "platform/db/ADODB.h"

#include <filesystem>

namespace {

using namespace std::string_literals;

using TypedPaste = TFileGridFixture;

// Every kind of column at the ends of what it holds. Whole numbers past 2^53
// in NUMERIC, DECIMAL and MONEY columns went through a double:
// 9007199254740993 came back as 9007199254740992 and 2^63-1 as the REAL 2^63,
// with no message.
TEST_F(TypedPaste, EveryKindAtItsEndsComesBackAsStored)
{
    MakeGrid("kinds.db");
    const char* const columns[] = {"I", "R", "N", "D", "M", "T", "DA", "TI", "S"};
    const String shape = " (Id INTEGER PRIMARY KEY, I INTEGER, R REAL, N NUMERIC, "
                         "D DECIMAL(20, 0), M MONEY, T DATETIME, DA DATE, TI TIME, S TEXT, B BLOB);";
    ADOShellExec(
        File,
        "CREATE TABLE A" + shape + "CREATE TABLE B" + shape +
            "INSERT INTO A VALUES "
            "(1, 9223372036854775807, 1.7976931348623157e308, 9007199254740993, "
            "-9223372036854775808, 999999999999999.99, '9999-12-31 23:59:59.999', '9999-12-31', "
            "'23:59:59.999', 'αβ', randomblob(3000000)), "
            "(2, -9223372036854775808, 0.1 + 0.2, 9223372036854775807, 99999999999999999, "
            "-123456789012345.67, '0001-01-01 00:00:00', '0001-01-01', '00:00:00', 'a', "
            "x'00ff00'), "
            "(3, 2147483648, 4.9e-324, 12345678901234567, 1243575089378197793, 9007199254740993, "
            "'2026-12-15 09:30:15.123', '2026-12-15', '09:30:15.123', '0012', x'80'), "
            "(4, -2147483649, -2.5, -9223372036854775808, -9007199254740993, 123456789012345, "
            "NULL, NULL, NULL, NULL, NULL);"
            "INSERT INTO B (Id) SELECT Id FROM A;");
    ShowFileTable(Form, Grid, File, u"A");
    TDBGridEh* target = NewGridOnForm(Form);
    ShowFileTable(Form, target, File, u"B");

    // A blob column takes no paste; the typed format carries its bytes.
    TStringStream typed;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, Grid, &typed, true);
    const String blob = "\6"s + String("\xC0\xC6\x2D\0", 4); // 3,000,000 bytes
    const std::size_t at = typed.GetDataString().find(blob);
    ASSERT_NE(at, String::npos);
    static const char digits[] = "0123456789ABCDEF";
    String hex;
    for (unsigned char b : typed.GetDataString().substr(at + 5, 3000000))
        hex += {digits[b >> 4], digits[b & 15]};
    EXPECT_TRUE(hex == ADORawColumn(File, "SELECT hex(B) FROM A WHERE Id = 1"));

    DBGridEh_DoCopyAction(Grid, true);
    DBGridEh_DoPasteAction(target, true);
    EXPECT_EQ(TakeMessage(), "no message");
    // A value as sqlite3 reads it, a blob by its length.
    const auto shown = [](const String& Value) {
        return "typeof(" + Value + ") || ' ' || CASE WHEN typeof(" + Value +
               ") = 'blob' THEN length(" + Value + ") || ' bytes' ELSE quote(" + Value + ") END";
    };
    for (const String c : columns)
        EXPECT_EQ(ADORawColumn(File, "SELECT group_concat(Id || ': ' || " + shown("x." + c) +
                                         " || ' -> ' || " + shown("y." + c) +
                                         ", '; ') FROM A x JOIN B y USING (Id) WHERE x." + c +
                                         " IS NOT y." + c + " OR typeof(x." + c +
                                         ") <> typeof(y." + c + ")"),
                  "NULL")
            << c;
}

// A DECIMAL column read through a FMTBCD field gave 2^63-1 whole to the copy
// and stored the paste as the REAL 2^63, and a text typed so too.
TEST_F(TypedPaste, AFmtBcdFieldTakesAWholeNumberPastADouble)
{
    MakeGrid("fmtbcd.db");
    ADOShellExec(File, "CREATE TABLE F (D DECIMAL(20, 0));"
                       "INSERT INTO F VALUES (9223372036854775807), (NULL);");
    TADOTable* table = NewFileTable(Form, File, u"F");
    auto* field = new TFMTBCDField(Form);
    field->SetFieldName("D");
    field->SetDataSet(table);
    table->Open();
    auto* source = new TDataSource(Form);
    source->SetDataSet(table);
    Grid->SetDataSource(source);
    Grid->GetColumns()->AddAllColumns(true);
    DBGridEh_DoCopyAction(Grid, true);
    table->Last();
    DBGridEh_DoPasteAction(Grid, false);
    EXPECT_EQ(TakeMessage(), "no message");
    table->CheckBrowseMode();
    table->Last();
    table->Edit();
    field->SetAsString("-9223372036854775807"); // and typed
    table->Post();
    EXPECT_EQ(ADORawColumn(File, "SELECT typeof(D) || ' ' || D FROM F"),
              "integer 9223372036854775807|integer 9223372036854775807|"
              "integer -9223372036854775807");
}

using TypedPasteRealDisplayTest = TypedPaste;

// Three NUMERIC whole numbers past 2^53 copied with Ctrl+C and pasted with
// Ctrl+V into the rows below, from this program's copy and again from the
// desktop's clipboard as another program offers the copy's typed format:
// sqlite3 read 9007199254740992, the REAL 9.223372036854776e18 and
// 12345678901234568.
TEST_F(TypedPasteRealDisplayTest, WholeNumbersPastADoubleKeepTheirDigits)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (!HasXclip())
        GTEST_SKIP() << "no xclip to read and offer the clipboard as another program";
    MakeGrid("numbers.db");
    ADOShellExec(File, "CREATE TABLE R (Id INTEGER PRIMARY KEY, Name TEXT, V REAL, N NUMERIC);"
                       "INSERT INTO R VALUES (1, 'a', 1.5, 9007199254740993),"
                       "(2, 'b', 2.5, 9223372036854775807), (3, 'c', 3.5, 12345678901234567);"
                       "INSERT INTO R (Id) VALUES (4), (5), (6), (7), (8), (9);");
    Table = ShowFileTable(Form, Grid, File, u"R");
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgEditing, dgMultiSelect});
    Grid->SetEditActions({geaCopyEh, geaPasteEh});
    Grid->GetColumns()->GetColumn(1)->SetWidth(60);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Table->First();
    const Integer top = Grid->GetRow();
    const auto clickN = [&](Integer Record) {
        const TRect cell = Grid->CellRect(4, top + Record - 1);
        display.Click(Grid, {cell.Left + 8, (cell.Top + cell.Bottom) / 2});
    };
    clickN(1);
    display.Key(VK_DOWN, {ssShift});
    display.Key(VK_DOWN, {ssShift});
    ASSERT_EQ(Grid->GetSelection()->GetSelectionType(), gstRectangle);
    display.Key('C', {ssCtrl});

    // Another program reads the typed format and offers it back.
    const String typed = Folder.File("typed.bin");
    const String format = "'application/x-station-clipboard;format=VCLDBIF'";
    ASSERT_EQ(std::system(("(xclip -o -selection clipboard -t " + format + " > '" + typed +
                           ".part' && mv '" + typed + ".part' '" + typed + "') &")
                              .c_str()),
              0);
    ASSERT_TRUE(display.WaitUntil([&] { return std::filesystem::exists(typed); }));

    const char* const pasted =
        "integer 9007199254740993|integer 9223372036854775807|integer 12345678901234567";
    const auto stored = [&](Integer From) {
        return ADORawColumn(File, "SELECT typeof(N) || ' ' || N FROM R WHERE Id BETWEEN " +
                                      IntToStr(From) + " AND " + IntToStr(From + 2));
    };
    clickN(4);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(TakeMessage(), "no message");
    Table->CheckBrowseMode();
    EXPECT_EQ(stored(4), pasted);

    Clipboard()->SetAsText("ours");
    ASSERT_EQ(std::system(("xclip -selection clipboard -t " + format + " -i '" + typed + "'").c_str()),
              0);
    ASSERT_TRUE(display.WaitUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    clickN(7);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(TakeMessage(), "no message");
    Table->CheckBrowseMode();
    EXPECT_EQ(stored(7), pasted);
    EXPECT_EQ(display.ScreenDifference(Grid), 0);
    display.SaveScreen(ScreenshotPath());
}

} // namespace
