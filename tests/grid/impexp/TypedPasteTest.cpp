// Values copied from a grid over a SQLite file the sqlite3 shell wrote and
// pasted through the clipboard's typed format: the file then holds what it
// held where they came from, to the last digit and of the same type, as the
// sqlite3 library reads it.

#include "FileGridFixture.h"

#include "platform/db/ADODB.h"
#include "platform/rtl/FormatSettings.h"

#include <cstdlib>
#include <filesystem>
#include <map>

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

// Every column kind's values pasted into every other kind, through the typed
// format and as the copy's text, in a point and a comma locale. REALs other
// programs keep in an INTEGER column, and such numbers in the other columns,
// pasted into an INTEGER column were rounded with no word (0.1, -0.5 and
// -1.5 stored as 0, 0 and -2; 1E300 gave a bare "Variant overflow") where
// their text was refused; a REAL in an INTEGER column travelled as its text
// of 15 digits. A typed value is now stored as sqlite3 stores it in that
// column, or refused as its text is, with the same message; a number into a
// TEXT column is stored as its text is.
TEST_F(TypedPaste, EveryKindIntoEveryOtherIsStoredAsSqliteStoresItOrRefusedAsText)
{
    const char* const kinds[] = {"I", "R", "N", "D", "M", "T"};
    const String shape = " (Id INTEGER PRIMARY KEY, I INTEGER, R REAL, N NUMERIC, "
                         "D DECIMAL(20,4), M MONEY, T TEXT);";
    const char* const values[] = {"0.1",  "-0.5",   "-1.5", "123456789012.3456",
                                  "5e-324", "0.1234567890123456789", "1e300", "2.0", "7"};
    const struct {
        const char* Name;
        char Decimal, Thousand;
    } locales[] = {{"point", '.', ','}, {"comma", ',', '.'}};
    MakeGrid("kinds.db");
    String sql = "CREATE TABLE S" + shape;
    for (std::size_t v = 0; v < std::size(values); ++v) {
        const String n = values[v];
        sql += "INSERT INTO S VALUES (" + IntToStr(Integer(v) + 1) + ", " + n + ", " + n + ", " +
               n + ", " + n + ", " + n + ", '" + n + "');";
    }
    for (const auto& locale : locales)
        for (const char* from : kinds)
            for (const char* way : {"typed", "text", "sqlite"})
                sql += "CREATE TABLE " + String(way) + locale.Name + from + shape +
                       "INSERT INTO " + way + locale.Name + from + " (Id) SELECT Id FROM S;";
    for (const char* from : kinds)
        for (const char* to : kinds)
            for (const auto& locale : locales)
                sql += "UPDATE sqlite" + String(locale.Name) + from + " SET " + to +
                       " = (SELECT " + from + " FROM S WHERE S.Id = sqlite" + locale.Name +
                       from + ".Id);";
    ADOShellExec(File, sql);
    Table = ShowFileTable(Form, Grid, File, u"S");
    Harness.SetMessageDlgAnswer(mrYes); // each refused value is skipped
    const auto column = [&](const String& Name, const char* Of) {
        return ADORawColumn(File, "SELECT group_concat(typeof(" + String(Of) + ") || ' ' || quote(" +
                                      Of + "), '|') FROM (SELECT * FROM " + Name + " ORDER BY Id)");
    };
    const auto split = [](const String& Text) {
        std::vector<String> parts;
        std::size_t start = 0;
        for (std::size_t bar; (bar = Text.find('|', start)) != String::npos; start = bar + 1)
            parts.push_back(Text.substr(start, bar - start));
        parts.push_back(Text.substr(start));
        return parts;
    };

    for (const auto& locale : locales) {
        TFormatSettingsGuard guard;
        FormatSettings().DecimalSeparator = locale.Decimal;
        FormatSettings().ThousandSeparator = locale.Thousand;
        for (Integer from = 1; from <= 6; ++from) {
            // Results per way, target column and record: what sqlite3 reads,
            // or the message that refused the value.
            std::map<String, std::vector<std::vector<String>>> got;
            for (const char* way : {"typed", "text"}) {
                auto* target = new TDBGridEh(Form);
                target->SetParent(Form);
                target->SetBounds(0, 0, 500, 300);
                const String name = way + String(locale.Name) + kinds[from - 1];
                TADOTable* table = ShowFileTable(Form, target, File, Utf8ToUtf16(name));
                for (Integer to = 1; to <= 6; ++to) {
                    for (Integer c = 0; c <= 6; ++c)
                        Grid->GetColumns()->GetColumn(c)->SetVisible(c == from);
                    DBGridEh_DoCopyAction(Grid, true);
                    if (String(way) == "text") {
                        const String text = Clipboard()->GetAsText();
                        Clipboard()->SetAsText(text.substr(text.find('\n') + 1)); // no title
                    }
                    table->First();
                    target->SetSelectedIndex(to);
                    DBGridEh_DoPasteAction(target, false);
                    table->CheckBrowseMode();
                    std::vector<String> cells = split(column(name, kinds[to - 1]));
                    std::size_t next = 0;
                    const auto& boxes = Harness.GetMessageDlgs();
                    for (String& cell : cells)
                        if (cell == "null NULL")
                            cell = next < boxes.size() ? boxes[next++].Msg : "refused, no box";
                    EXPECT_EQ(next, boxes.size()) << name << " -> " << kinds[to - 1];
                    Harness.ClearDialogs();
                    got[way].push_back(cells);
                }
            }
            const std::vector<String> source = split(column("S", kinds[from - 1]));
            for (Integer to = 1; to <= 6; ++to) {
                const std::vector<String> sqlite =
                    split(column("sqlite" + String(locale.Name) + kinds[from - 1], kinds[to - 1]));
                for (std::size_t r = 0; r < sqlite.size(); ++r) {
                    SCOPED_TRACE(String(locale.Name) + " " + kinds[from - 1] + " -> " +
                                 kinds[to - 1] + ", " + values[r]);
                    const String& typed = got["typed"][to - 1][r];
                    const String& text = got["text"][to - 1][r];
                    // The source's value as the grid shows a number, or its text.
                    const String quoted = source[r].substr(source[r].find(' ') + 1);
                    const String shown = from == 6 ? quoted.substr(1, quoted.size() - 2)
                                                   : FloatToStr(std::strtod(quoted.c_str(), nullptr));
                    if (to == 6) {
                        EXPECT_EQ(typed, "text '" + shown + "'");
                        continue;
                    }
                    if (typed.find("Error") == String::npos) {
                        EXPECT_EQ(typed, sqlite[r]);
                        continue;
                    }
                    // Refused: only by an INTEGER column, a number it cannot
                    // hold, as that number's text is, and by the copy's text.
                    EXPECT_EQ(to, 1);
                    EXPECT_NE(typed.find("\n'" + shown + "' is not a valid integer value for field 'I'\n"),
                              String::npos)
                        << typed;
                    EXPECT_TRUE(from == 6 || sqlite[r].starts_with("real ")) << sqlite[r];
                    EXPECT_NE(text.find("is not a valid integer value for field 'I'"),
                              String::npos)
                        << text;
                }
            }
        }
    }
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

// Ctrl+A, Ctrl+C over a table whose INTEGER column holds REALs other
// programs wrote, then in a second grid a click on I of the first record and
// Ctrl+V (Id into I, I into R), a click on Id and Ctrl+V (I into I, R into
// R), All on the box. sqlite3 read the REAL 0.1234567890123456789 kept in I
// as 0.123456789012346 in R, and I as 0, -2 and 3 with no box. Now R keeps
// every digit, the box names the first refused value and its field, and the
// refused values leave I as it was.
TEST_F(TypedPasteRealDisplayTest, ANumberAnIntegerColumnCannotHoldIsRefusedWithRealKeys)
{
    STATION_REQUIRE_REAL_DISPLAY();
    MakeGrid("reals.db");
    const String shape = " (Id INTEGER PRIMARY KEY, I INTEGER, R REAL);";
    ADOShellExec(File, "CREATE TABLE S" + shape + "CREATE TABLE A2" + shape +
                           "INSERT INTO S VALUES (1, 0.1234567890123456789, 0.1),"
                           "(2, -1.5, 1e300), (3, 3, -0.5);"
                           "INSERT INTO A2 (Id) SELECT Id FROM S;");
    Table = ShowFileTable(Form, Grid, File, u"S");
    Grid->SetEditActions({geaSelectAllEh, geaCopyEh});
    Grid->SetBounds(0, 0, 500, 140);
    auto* target = new TDBGridEh(Form);
    target->SetParent(Form);
    target->SetBounds(0, 160, 500, 140);
    TADOTable* pasted = ShowFileTable(Form, target, File, u"A2");
    target->SetOptions(target->GetOptions() + TDBGridOptions{dgEditing});
    target->SetEditActions({geaPasteEh});
    Harness.SetMessageDlgAnswer(mrAll);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const auto click = [&](TDBGridEh* On, Integer Column) {
        const TRect cell = On->CellRect(Column + 1, On->GetRow());
        display.Click(On, {cell.Left + 8, (cell.Top + cell.Bottom) / 2});
    };
    const auto stored = [&] {
        pasted->CheckBrowseMode();
        return ADORawColumn(File, "SELECT typeof(I) || ' ' || quote(I) || ', ' || typeof(R) || "
                                  "' ' || quote(R) FROM A2 ORDER BY Id");
    };
    click(Grid, 1);
    display.Key('A', {ssCtrl});
    display.Key('C', {ssCtrl});
    click(target, 1);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(TakeMessage(), "no message");
    EXPECT_EQ(stored(), ADORawColumn(File, "SELECT 'integer ' || Id || ', real ' || quote(I * 1.0) "
                                           "FROM S ORDER BY Id"));

    click(target, 0);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(Harness.GetMessageDlgs().size(), 1u);
    EXPECT_EQ(TakeMessage(), "Error during insert value:\n'0.123456789012346' is not a valid "
                             "integer value for field 'I'\n\nIgnore error?");
    EXPECT_EQ(stored(), "integer 1, real 0.1|integer 2, real 1.0e+300|integer 3, real -0.5");
    display.SaveScreen(ScreenshotPath());
}

} // namespace
