// Values copied from a grid over a SQLite file the sqlite3 shell wrote and
// pasted through the clipboard's typed format: the file then holds what it
// held where they came from, to the last digit and of the same type, as the
// sqlite3 library reads it.

#include "FileGridFixture.h"

#include "platform/db/ADODB.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/rtl/CommaLocale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace std::string_literals;

using TypedPaste = TFileGridFixture;

// A number as sqlite3 quotes it, with a point whatever the C library's
// locale (Qt sets it from LANG); NaN when the text is no number.
double ReadNumber(const String& Text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    return error == std::errc() && end == Text.data() + Text.size() ? value : std::nan("");
}

// The numbers other programs keep (the team's typed-values.md), as sqlite3
// literals.
const char* const OtherProgramsNumbers[] = {"0",
                                            "-0.0",
                                            "0.1",
                                            "-0.5",
                                            "-1.5",
                                            "0.5",
                                            "1e-7",
                                            "5e-324",
                                            "2.2250738585072014e-308",
                                            "0.1234567890123456789",
                                            "123456789012.3456",
                                            "1.0000000000000002",
                                            "99999999999999.5",
                                            "100000000000000.5",
                                            "123456789012345.67",
                                            "-250000000000000.25",
                                            "922337203685477.58",
                                            "9007199254740992",
                                            "9007199254740993",
                                            "9007199254740993.0",
                                            "-9007199254740993",
                                            "9223372036854775807",
                                            "-9223372036854775808",
                                            "9223372036854775808.0",
                                            "1.8e19",
                                            "1e15",
                                            "1e300",
                                            "1.7976931348623157e308",
                                            "-1.7976931348623157e308",
                                            "922337203685477.5807",
                                            "-922337203685477.5808",
                                            "0.00005",
                                            "'12345678901234567890.1234'"};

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

// Amounts other programs keep past what a Currency holds (the REAL
// 922337203685477.625 that 922337203685477.5807 becomes, 1e300, 1.8e19) and
// 'abc' in DECIMAL, NUMERIC and MONEY columns, read by the table's own fields
// and by BCD fields: through a BCD field the paint and a copy of the whole
// grid raised a bare "Invalid floating point operation" and gave nothing.
// Each cell shows as stored, and the typed copy carries the stored double
// whole, or the stored text, never an amount it was rounded to.
TEST_F(TypedPaste, AmountsPastACurrencyShowAndCopyAsStored)
{
    MakeGrid("amounts.db");
    const char* const values[] = {"922337203685477.5807",
                                  "-922337203685477.5808",
                                  "1e300",
                                  "1.8e19",
                                  "'12345678901234567890.1234'",
                                  "'abc'",
                                  "12.5"};
    String rows;
    for (const char* v : values)
        rows += String(rows.empty() ? "" : ", ") + "(" + v + ", " + v + ", " + v + ")";
    ADOShellExec(File, "CREATE TABLE A (D DECIMAL(20, 4), N NUMERIC, M MONEY);"
                       "INSERT INTO A VALUES " +
                           rows + ";");
    const char* const columns[] = {"D", "N", "M"};
    for (const bool bcd : {false, true}) {
        SCOPED_TRACE(bcd ? "BCD fields" : "the table's own fields");
        TADOTable* table = NewFileTable(Form, File, u"A");
        if (bcd)
            for (const char* name : columns) {
                auto* field = new TBCDField(Form);
                field->SetFieldName(name);
                field->SetDataSet(table);
            }
        table->Open();
        auto* source = new TDataSource(Form);
        source->SetDataSet(table);
        EXPECT_NO_THROW(Grid->SetDataSource(source));
        Grid->GetColumns()->AddAllColumns(true);
        Integer row = 0;
        for (table->First(); !table->GetEof(); table->Next()) {
            ++row;
            for (Integer col = 0; col < 3; ++col) {
                const String c = columns[col];
                SCOPED_TRACE(c + " of row " + IntToStr(row));
                TField* field = table->FieldByName(c);
                String shown;
                EXPECT_NO_THROW(shown = field->GetDisplayText());
                EXPECT_NO_THROW(field->GetText());
                TInterchangeValueEh typed;
                EXPECT_NO_THROW(ReadInterchangeValueEh((*Grid->GetColumns())[col], typed));
                const String stored =
                    ADORawColumn(File, "SELECT typeof(" + c + ") || ' ' || " + c +
                                           " FROM A WHERE rowid = " + IntToStr(row));
                if (stored.starts_with("text ")) {
                    EXPECT_EQ(shown, stored.substr(5));
                    EXPECT_EQ(typed.Tag, InterchangeStringTagEh);
                    EXPECT_EQ(typed.Bytes, stored.substr(5));
                } else {
                    const double number = ReadNumber(
                        ADORawColumn(File, "SELECT printf('%!.17g', " + c +
                                               ") FROM A WHERE rowid = " + IntToStr(row)));
                    EXPECT_EQ(typed.Tag, 4) << typed.Bytes;
                    EXPECT_EQ(typed.Number, number) << stored;
                }
            }
        }
        Clipboard()->Clear();
        EXPECT_NO_THROW(DBGridEh_DoCopyAction(Grid, true));
        EXPECT_EQ(TakeMessage(), "no message");
        const String text = Clipboard()->GetAsText();
        EXPECT_NE(text.find("\r\nabc\tabc\tabc\r\n"), String::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << text;
        if (bcd) {
            // Such a double set back, as a typed paste sets it, is refused
            // as its text is, naming the field; the row keeps its value.
            table->Last();
            table->Edit();
            for (const double number : {922337203685477.625, 1e300, -1.8e19})
                try {
                    table->FieldByName("D")->SetValue(Variant(number));
                    ADD_FAILURE() << number << " was taken";
                } catch (const EDatabaseError& e) {
                    EXPECT_NE(e.GetMessage().find("for field 'D'"), String::npos) << e.GetMessage();
                }
            table->Cancel();
        }
        table->Close();
    }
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
                                                   : FloatToStr(ReadNumber(quoted));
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

// One column of a grid copied and pasted into a column of another table of
// the file, typed or as the copy's text, and what sqlite3 then reads there.
class TypedPasteInto : public TFileGridFixture {
protected:
    // Per record what sqlite3 reads ("integer 7", "text 'a'"), or the
    // message of the box that refused the value.
    using TCells = std::vector<String>;

    // Column From of Source copied alone and pasted, typed or as the copy's
    // text without its titles, into column To of the table Into from its
    // first record, every refused value skipped. Into holds the Ids of the
    // source's records and Kept elsewhere (as sqlite3 reads it), which a
    // refused value leaves.
    TCells PasteColumn(TDBGridEh* Source, Integer From, const String& Into, const String& To,
                       bool Typed, const String& Kept = "null NULL")
    {
        for (Integer c = 0; c < Source->GetColumns()->GetCount(); ++c)
            Source->GetColumns()->GetColumn(c)->SetVisible(c == From);
        DBGridEh_DoCopyAction(Source, true);
        if (!Typed) {
            const String text = Clipboard()->GetAsText();
            Clipboard()->SetAsText(text.substr(text.find('\n') + 1));
        }
        auto& [grid, table] = FTargets[Into];
        if (!grid) {
            grid = new TDBGridEh(Form);
            grid->SetParent(Form);
            grid->SetBounds(0, 0, 500, 300);
            table = ShowFileTable(Form, grid, File, Utf8ToUtf16(Into));
        }
        for (Integer c = 0; c < grid->GetColumns()->GetCount(); ++c)
            if (grid->GetColumns()->GetColumn(c)->GetFieldName() == To)
                grid->SetSelectedIndex(c);
        table->First();
        // Each box's message by the Id of the record it refused a value of.
        std::map<String, String> refused;
        Harness.SetMessageDlgHandler([&, table = table](const TMessageDlgRequest& Box) {
            String& message = refused[table->FieldByName("Id")->GetAsString()];
            message += (message.empty() ? "" : "; ") + Refusal(Box.Msg);
            return mrYes;
        });
        DBGridEh_DoPasteAction(grid, false);
        Harness.SetMessageDlgHandler(nullptr);
        table->CheckBrowseMode();
        const String of = "(SELECT * FROM " + Into + " ORDER BY Id)";
        TCells cells =
            Split(ADORawColumn(File, "SELECT group_concat(typeof(" + To + ") || ' ' || quote(" +
                                         To + "), '|') FROM " + of));
        const TCells ids = Split(ADORawColumn(File, "SELECT group_concat(Id, '|') FROM " + of));
        std::size_t boxes = 0;
        for (std::size_t r = 0; r < cells.size() && r < ids.size(); ++r) {
            const auto box = refused.find(ids[r]);
            if (box != refused.end() && cells[r] == Kept) {
                cells[r] = box->second;
                ++boxes;
            } else if (cells[r] == Kept) {
                cells[r] = "refused, no box";
            }
        }
        EXPECT_EQ(boxes, refused.size()) << Into << "." << To << ": a box for a stored value";
        Harness.ClearDialogs();
        return cells;
    }
    static TCells Split(const String& Text)
    {
        TCells parts;
        std::size_t start = 0;
        for (std::size_t bar; (bar = Text.find('|', start)) != String::npos; start = bar + 1)
            parts.push_back(Text.substr(start, bar - start));
        parts.push_back(Text.substr(start));
        return parts;
    }
    // The refusal a box asked about, without the question around it.
    static String Refusal(const String& Box)
    {
        const String head = "Error during insert value:\n", tail = "\n\nIgnore error?";
        if (!Box.starts_with(head) || !Box.ends_with(tail))
            return Box;
        return Box.substr(head.size(), Box.size() - head.size() - tail.size());
    }

private:
    std::map<String, std::pair<TDBGridEh*, TADOTable*>> FTargets;
};

// A number pasted typed into an INTEGER column from every kind of number
// column, at every magnitude, in a point and a comma locale: a MONEY column's
// and a BCD field's amounts too. sqlite3 then reads the integer the number
// is where it is whole and 64 bits hold it; any other is refused with the
// field named and a text of the value that shows whether it is whole. The
// judge read the number's 15-digit text, which from 1e14 up has no decimals:
// 123456789012345.67, 100000000000000.5 and 922337203685477.58 were stored
// as 123456789012346, 100000000000001 and 922337203685478 with no word.
TEST_F(TypedPasteInto, ANumberIntoAnIntegerColumnIsJudgedOnItsValueAtEveryMagnitude)
{
    std::vector<const char*> numbers(std::begin(OtherProgramsNumbers),
                                     std::end(OtherProgramsNumbers));
    numbers.insert(numbers.end(), {"2.0", "7"});
    // Amounts a BCD field holds, as SQLite keeps them: up to its ends, and
    // one of more digits than a double holds to the ten-thousandth.
    const char* const amounts[] = {"0",
                                   "-1.5",
                                   "0.5",
                                   "7",
                                   "123456789012.3456",
                                   "99999999999999.5",
                                   "100000000000000.5",
                                   "-250000000000000.25",
                                   "922337203685477.5",
                                   "-922337203685477.5",
                                   "922337203685477",
                                   "900719925474.0993",
                                   "0.0001"};
    MakeGrid("magnitudes.db");
    String sql = "CREATE TABLE S (Id INTEGER PRIMARY KEY, R REAL, N NUMERIC, D DECIMAL(20,4), "
                 "M MONEY);"
                 "CREATE TABLE B (Id INTEGER PRIMARY KEY, A DECIMAL(19,4));";
    for (std::size_t v = 0; v < std::size(numbers); ++v) {
        const String n = numbers[v];
        sql += "INSERT INTO S VALUES (" + IntToStr(Integer(v) + 1) + ", " + n + ", " + n + ", " +
               n + ", " + n + ");";
    }
    for (std::size_t v = 0; v < std::size(amounts); ++v)
        sql += "INSERT INTO B VALUES (" + IntToStr(Integer(v) + 1) + ", " + amounts[v] + ");";
    const char* const kinds[] = {"R", "N", "D", "M", "A"};
    for (const char* locale : {"point", "comma"})
        for (const char* from : kinds)
            sql += "CREATE TABLE " + String(locale) + from +
                   " (Id INTEGER PRIMARY KEY, I INTEGER);"
                   "INSERT INTO " +
                   locale + from + " (Id) SELECT Id FROM " + (String(from) == "A" ? "B" : "S") +
                   ";";
    ADOShellExec(File, sql);
    Table = ShowFileTable(Form, Grid, File, u"S");
    // The amounts, as text, read by a BCD field: its value is the amount.
    TADOTable* bcdTable = NewFileTable(Form, File, u"B");
    for (const char* name : {"Id", "A"}) {
        TField* field = String(name) == "Id" ? static_cast<TField*>(new TLargeintField(Form))
                                             : new TBCDField(Form);
        field->SetFieldName(name);
        field->SetDataSet(bcdTable);
    }
    bcdTable->Open();
    auto* bcdGrid = new TDBGridEh(Form);
    bcdGrid->SetParent(Form);
    auto* bcdSource = new TDataSource(Form);
    bcdSource->SetDataSet(bcdTable);
    bcdGrid->SetDataSource(bcdSource);
    bcdGrid->GetColumns()->AddAllColumns(true);

    for (const char* locale : {"point", "comma"}) {
        TFormatSettingsGuard guard;
        const bool comma = String(locale) == "comma";
        FormatSettings().DecimalSeparator = comma ? ',' : '.';
        FormatSettings().ThousandSeparator = comma ? '.' : ',';
        for (Integer k = 0; k < Integer(std::size(kinds)); ++k) {
            const bool bcd = k == 4;
            const String into = locale + String(kinds[k]);
            const TCells pasted =
                PasteColumn(bcd ? bcdGrid : Grid, bcd ? 1 : k + 1, into, "I", true);
            // The value as its column holds it, and what it becomes in an
            // INTEGER column: itself where it is whole and 64 bits hold it.
            const String of = bcd ? "CAST(A AS REAL)" : kinds[k];
            const TCells held = Split(ADORawColumn(
                File, "SELECT group_concat(quote(" + of + ") || ' ' || CASE WHEN typeof(" + of +
                          ") = 'integer' THEN 'integer ' || " + of + " WHEN " + of + " = CAST(" +
                          of + " AS INTEGER) AND " + of + " >= -9223372036854775808.0 AND " + of +
                          " < 9223372036854775808.0 THEN 'integer ' || CAST(" + of +
                          " AS INTEGER) ELSE 'refused' END, '|') FROM (SELECT * FROM " +
                          (bcd ? "B" : "S") + " ORDER BY Id)"));
            ASSERT_EQ(pasted.size(), held.size());
            for (std::size_t r = 0; r < held.size(); ++r) {
                const String value = held[r].substr(0, held[r].find(' '));
                const String becomes = held[r].substr(held[r].find(' ') + 1);
                SCOPED_TRACE(into + ": " + (bcd ? amounts[r] : numbers[r]) + " held as " + value);
                if (becomes != "refused") {
                    EXPECT_EQ(pasted[r], becomes);
                    continue;
                }
                // Named as a number whose decimals show: whole only where the
                // value is, and as near it as 15 digits come.
                const String head = "'", tail = "' is not a valid integer value for field 'I'";
                if (!pasted[r].starts_with(head) || !pasted[r].ends_with(tail)) {
                    ADD_FAILURE() << pasted[r];
                    continue;
                }
                const String named =
                    pasted[r].substr(1, pasted[r].size() - head.size() - tail.size());
                Extended number = 0;
                EXPECT_TRUE(TryStrToFloat(named, number)) << named;
                const double x = ReadNumber(value);
                EXPECT_EQ(number == std::trunc(number), x == std::trunc(x)) << named;
                EXPECT_LE(std::fabs(double(number) - x), std::fabs(x) * 1e-14) << named;
            }
        }
    }
}

// A refusal with the number it names as the double that number is: the copy's
// text of a REAL kept in an INTEGER column is "1e+300" and has a point in a
// comma locale, where a typed number is named "1E300" and "0,5".
String SameNumberNamed(const String& Refusal)
{
    const std::size_t end = Refusal.find("' is not a valid ");
    if (!Refusal.starts_with("'") || end == String::npos)
        return Refusal;
    String number = Refusal.substr(1, end - 1);
    std::replace(number.begin(), number.end(), ',', '.');
    const double value = ReadNumber(number);
    if (std::isnan(value))
        return Refusal;
    char digits[32];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
    return "'" + String(digits, written.ptr) + Refusal.substr(end);
}

// Dates, times and date-times pasted typed into columns that are not dates,
// and numbers and texts into DATE, DATETIME and TIME columns, in a point and
// a comma locale: each is taken or refused as the copy's text pasted there
// is, with the same message, the field named. A date into a TEXT column is
// the text the grid shows. A MONEY column's text carries a currency sign; its
// typed amounts go as the same numbers of a NUMERIC column do. The typed
// format carries a date as its day number: '2024-01-31' was stored as the
// text '45322' and the integer 45322, 12 in a DATE column as 1900-01-11,
// where the text was refused.
TEST_F(TypedPasteInto, DatesAndNumbersCrossAsTheirTextDoes)
{
    MakeGrid("dates.db");
    const String shape = " (Id INTEGER PRIMARY KEY, I INTEGER, R REAL, N NUMERIC, "
                         "D DECIMAL(20,4), M MONEY, T TEXT, DA DATE, DT DATETIME, TI TIME);";
    const char* const numbers[] = {"0",
                                   "12",
                                   "100000",
                                   "-1",
                                   "0.5",
                                   "45322",
                                   "45322.573",
                                   "1e300",
                                   "123456789012345.67",
                                   "9223372036854775807"};
    const char* const dates[][3] = {
        {"'2024-01-31'", "'2024-01-31 13:45:10'", "'12:30:00'"},
        {"45322", "45322.573", "'23:59:59.999'"},
        {"2958465", "'2024-01-31 13:45:10.123'", "'00:00:00'"},
        {"-1", "'2024-01-31T13:45:10Z'", "0.5"},
        {"'0001-01-01'", "2460341.5", "'13:45:10.123'"},
    };
    String sql = "CREATE TABLE S" + shape;
    for (std::size_t v = 0; v < std::size(numbers); ++v) {
        const String n = numbers[v];
        sql += "INSERT INTO S (Id, I, R, N, D, M, T) VALUES (" + IntToStr(Integer(v) + 1) + ", " +
               n + ", " + n + ", " + n + ", " + n + ", " + n + ", '" + n + "');";
    }
    for (std::size_t v = 0; v < std::size(dates); ++v)
        sql += "INSERT INTO S (Id, DA, DT, TI) VALUES (" +
               IntToStr(Integer(v + std::size(numbers)) + 1) + ", " + dates[v][0] + ", " +
               dates[v][1] + ", " + dates[v][2] + ");";
    const char* const kinds[] = {"I", "R", "N", "D", "M", "T", "DA", "DT", "TI"};
    const auto isDate = [](const String& Kind) {
        return Kind == "DA" || Kind == "DT" || Kind == "TI";
    };
    for (const char* locale : {"point", "comma"})
        for (const char* from : kinds)
            for (const char* way : {"typed", "text"})
                sql += "CREATE TABLE " + String(way) + locale + from + shape + "INSERT INTO " +
                       way + locale + from + " (Id) SELECT Id FROM S WHERE " +
                       (isDate(from) ? "DA IS NOT NULL" : "I IS NOT NULL") + ";";
    ADOShellExec(File, sql);
    // A grid over the numbers' records and one over the dates'.
    Table = ShowFileTable(Form, Grid, File, u"S");
    Table->SetFilter("I IS NOT NULL");
    Table->SetFiltered(true);
    auto* datesGrid = new TDBGridEh(Form);
    datesGrid->SetParent(Form);
    TADOTable* datesTable = ShowFileTable(Form, datesGrid, File, u"S");
    datesTable->SetFilter("DA IS NOT NULL");
    datesTable->SetFiltered(true);

    for (const char* locale : {"point", "comma"}) {
        TFormatSettingsGuard guard;
        const bool comma = String(locale) == "comma";
        FormatSettings().DecimalSeparator = comma ? ',' : '.';
        FormatSettings().ThousandSeparator = comma ? '.' : ',';
        std::map<String, TCells> numeric; // the NUMERIC column's typed pastes, by target
        for (Integer f = 0; f < Integer(std::size(kinds)); ++f)
            for (const String to : kinds) {
                const String from = kinds[f];
                if (isDate(from) == isDate(to))
                    continue;
                TDBGridEh* source = isDate(from) ? datesGrid : Grid;
                const TCells typed =
                    PasteColumn(source, f + 1, "typed" + (locale + from), to, true);
                const TCells text =
                    from == "M" ? numeric[to]
                                : PasteColumn(source, f + 1, "text" + (locale + from), to, false);
                if (from == "N")
                    numeric[to] = typed;
                for (std::size_t r = 0; r < typed.size(); ++r) {
                    SCOPED_TRACE(String(locale) + " " + from + " -> " + to + ", record " +
                                 IntToStr(Integer(r) + 1));
                    EXPECT_EQ(SameNumberNamed(typed[r]), SameNumberNamed(text[r]));
                    if (typed[r].starts_with("'") && isDate(to)) {
                        EXPECT_TRUE(typed[r].ends_with(" for field '" + to + "'")) << typed[r];
                    }
                    if (isDate(from) && to == "T") {
                        Extended number = 0;
                        EXPECT_TRUE(typed[r].starts_with("text '")) << typed[r];
                        EXPECT_FALSE(TryStrToFloat(typed[r].substr(6, typed[r].size() - 7), number))
                            << typed[r];
                    }
                }
            }
    }
}

// Values other programs keep, in a column of every kind, copied from each
// and pasted typed into a column of every kind, in the C and de_DE.UTF-8
// locales. A number the copied field shows as a number (a REAL or integer
// in a number, untyped, STRING or BLOB column, or in a DATE, DATETIME or
// TIME column past the years a date reads) is stored in a number column as
// sqlite3's INSERT ... SELECT stores it, or refused by an INTEGER column
// naming it with its decimals; in a text, date or Boolean column it is
// taken or refused as the copy's text is. A date or untyped column's REAL
// went as its text of 15 digits: 1706659200.123456 was stored as
// 1706659200.12346, and 123456789012345.67 in an INTEGER column as
// 123456789012346 with no box; a BLOB column's number went as no bytes and
// cleared the cell it was pasted into.
TEST_F(TypedPasteInto, ANumberOfAnyColumnIsStoredAsSqliteStoresIt)
{
    {
        const TCommaLocale probe;
        STATION_REQUIRE_COMMA_LOCALE(probe);
    }
    const struct {
        const char* Name;
        const char* Type;
    } kinds[] = {{"I", "INTEGER"}, {"R", "REAL"},  {"N", "NUMERIC"},   {"D", "DECIMAL(20,4)"},
                 {"M", "MONEY"},   {"T", "TEXT"},  {"U", ""},          {"ST", "STRING"},
                 {"B", "BOOLEAN"}, {"DA", "DATE"}, {"DT", "DATETIME"}, {"TI", "TIME"},
                 {"BL", "BLOB"}};
    // Unix seconds kept as REALs and infinities, the numbers of typed-values.md,
    // and its texts, dates, Booleans and bytes.
    std::vector<const char*> values = {"1706659200.123456", "1706659200123.456", "-1706659200.5",
                                       "1e999", "-1e999"};
    values.insert(values.end(), std::begin(OtherProgramsNumbers), std::end(OtherProgramsNumbers));
    values.insert(values.end(), {"'1706659200.123456'",
                                 "'$10'",
                                 "'0x10'",
                                 "'1,5'",
                                 "' 12 '",
                                 "'12abc'",
                                 "'1e5'",
                                 "'+7'",
                                 "'.5'",
                                 "'１２'",
                                 "'2024-01-31'",
                                 "'2024-01-31 13:45:10.123'",
                                 "'12:30:00'",
                                 "'31.01.2024'",
                                 "'2024-02-30'",
                                 "'0000-00-00'",
                                 "1706659200",
                                 "1706659200123",
                                 "2460341.5",
                                 "45322",
                                 "45322.573",
                                 "2958465",
                                 "2958466",
                                 "-1",
                                 "''",
                                 "' '",
                                 "'abc'",
                                 "'∞'",
                                 "1",
                                 "2",
                                 "'true'",
                                 "'yes'",
                                 "x'00ff'"});
    const auto isNumberKind = [](const String& Kind) {
        return Kind == "I" || Kind == "R" || Kind == "N" || Kind == "D" || Kind == "M";
    };
    const auto showsStored = [](const String& Kind) {
        return Kind == "U" || Kind == "ST" || Kind == "DA" || Kind == "DT" || Kind == "TI";
    };
    String shape = " (Id INTEGER PRIMARY KEY";
    String kept;
    for (const auto& kind : kinds) {
        shape += ", " + String(kind.Name) + " " + kind.Type;
        kept += ", 'kept'";
    }
    shape += ");";
    MakeGrid("foreign.db");
    String sql = "CREATE TABLE S" + shape;
    for (std::size_t v = 0; v < std::size(values); ++v) {
        sql += "INSERT INTO S VALUES (" + IntToStr(Integer(v) + 1);
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            sql += ", " + String(values[v]);
        sql += ");";
    }
    for (const auto& from : kinds) {
        // sqlite3's judgement: the column's values into every other.
        const String name = from.Name;
        sql += "CREATE TABLE Q" + name + shape + "INSERT INTO Q" + name + " SELECT Id";
        for (std::size_t k = 0; k + 1 < std::size(kinds); ++k)
            sql += ", " + name;
        sql += ", NULL FROM S;";
        for (const char* locale : {"C", "de"})
            for (const char* way : {"typed", "text"})
                sql += "CREATE TABLE " + String(way) + locale + name + shape + "INSERT INTO " +
                       way + locale + name + " SELECT Id" + kept + " FROM S;";
    }
    ADOShellExec(File, sql);
    Table = ShowFileTable(Form, Grid, File, u"S");

    for (const char* locale : {"C", "de"}) {
        const bool comma = String(locale) == "de";
        TFormatSettingsGuard guard;
        std::optional<TCommaLocale> cLocale;
        if (comma) {
            cLocale.emplace();
            FormatSettings().DecimalSeparator = ',';
            FormatSettings().ThousandSeparator = '.';
        }
        // Each column's cells as its field shows them (a blob field: its bytes).
        std::vector<TCells> shown(std::size(kinds));
        for (Table->First(); !Table->GetEof(); Table->Next())
            for (std::size_t k = 0; k < std::size(kinds); ++k) {
                TField* field = Table->FieldByName(kinds[k].Name);
                shown[k].push_back(String(kinds[k].Name) == "BL" ? field->GetAsString()
                                                                 : field->GetText());
            }
        std::vector<String> wrong;
        for (std::size_t f = 0; f < std::size(kinds); ++f) {
            const String from = kinds[f].Name;
            const TCells stored = Split(ADORawColumn(File, "SELECT group_concat(typeof(" + from +
                                                               "), '|') FROM (SELECT * FROM S "
                                                               "ORDER BY Id)"));
            for (std::size_t t = 0; t + 1 < std::size(kinds); ++t) {
                const String to = kinds[t].Name;
                const TCells typed = PasteColumn(Grid, Integer(f) + 1, "typed" + (locale + from),
                                                 to, true, "text 'kept'");
                const bool againstText = !isNumberKind(to) && showsStored(from);
                const TCells text =
                    againstText ? PasteColumn(Grid, Integer(f) + 1, "text" + (locale + from), to,
                                              false, "text 'kept'")
                                : TCells();
                const TCells sqlite = Split(ADORawColumn(
                    File, "SELECT group_concat(typeof(" + to + ") || ' ' || quote(" + to +
                              "), '|') FROM (SELECT * FROM Q" + from + " ORDER BY Id)"));
                ASSERT_EQ(typed.size(), std::size(values));
                ASSERT_EQ(sqlite.size(), std::size(values));
                for (std::size_t r = 0; r < std::size(values); ++r) {
                    const bool number = stored[r] == "integer" || stored[r] == "real";
                    if (!number || (!isNumberKind(from) && from != "BL" &&
                                    std::isnan(ReadNumber(shown[f][r]))))
                        continue; // a text, or a number shown as a date or a Boolean
                    const String cell =
                        String(locale) + " " + from + " -> " + to + ", " + values[r] + ": ";
                    if (againstText) {
                        if (typed[r] != text[r])
                            wrong.push_back(cell + typed[r] + ", as text " + text[r]);
                        continue;
                    }
                    if (!isNumberKind(to) || typed[r] == sqlite[r])
                        continue;
                    // An INTEGER column keeps a REAL where it is whole, else
                    // refuses it, naming it so that its decimals show.
                    const String real = sqlite[r].starts_with("real ") ? sqlite[r].substr(5) : "";
                    const String tail = "' is not a valid integer value for field 'I'";
                    String named = typed[r].starts_with("integer ") ? typed[r].substr(8) : "";
                    if (typed[r].starts_with("'") && typed[r].ends_with(tail))
                        named = typed[r].substr(1, typed[r].size() - 1 - tail.size());
                    std::replace(named.begin(), named.end(), ',', '.');
                    const double held = ReadNumber(real);
                    const double x = ReadNumber(named);
                    const bool infinite =
                        std::isinf(held) && UpperCase(named) == (held > 0 ? "INF" : "-INF");
                    const bool near = (x == std::trunc(x)) == (held == std::trunc(held)) &&
                                      std::fabs(x - held) <= std::fabs(held) * 1e-14;
                    const bool same = typed[r].starts_with("integer ") ? x == held : near;
                    if (to != "I" || real.empty() || !(infinite || same))
                        wrong.push_back(cell + typed[r] + ", sqlite3 " + sqlite[r]);
                }
            }
        }
        // Per pair of kinds, the cells stored otherwise and the first.
        std::map<String, std::pair<std::size_t, String>> pairs;
        for (const String& cell : wrong) {
            auto& [count, first] = pairs[cell.substr(0, cell.find(','))];
            if (count++ == 0)
                first = cell.substr(cell.find(',') + 2);
        }
        String list;
        for (const auto& [pair, cells] : pairs)
            list +=
                "\n  " + pair + ": " + IntToStr(Integer(cells.first)) + ", first " + cells.second;
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " cells:" << list;
    }
}

class TypedPasteRealDisplayTest : public TFileGridFixture {
protected:
    // Grid over the table From, able to copy all, above Target over the
    // table Into, which a paste edits; Into's table.
    TADOTable* ShowTwoGrids(const WideString& From, const WideString& Into)
    {
        Table = ShowFileTable(Form, Grid, File, From);
        Grid->SetEditActions({geaSelectAllEh, geaCopyEh});
        Grid->SetBounds(0, 0, 500, 140);
        Target = new TDBGridEh(Form);
        Target->SetParent(Form);
        Target->SetBounds(0, 160, 500, 140);
        TADOTable* into = ShowFileTable(Form, Target, File, Into);
        Target->SetOptions(Target->GetOptions() + TDBGridOptions{dgEditing});
        Target->SetEditActions({geaPasteEh});
        return into;
    }
    // A click into the column's cell of the current record.
    static void ClickCell(TRealDisplay& Display, TDBGridEh* On, Integer Column)
    {
        const TRect cell = On->CellRect(Column + 1, On->GetRow());
        Display.Click(On, {cell.Left + 8, (cell.Top + cell.Bottom) / 2});
    }

    TDBGridEh* Target = nullptr;
};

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
    TADOTable* pasted = ShowTwoGrids(u"S", u"A2");
    TDBGridEh* target = Target;
    Harness.SetMessageDlgAnswer(mrAll);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const auto click = [&](TDBGridEh* On, Integer Column) { ClickCell(display, On, Column); };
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

// Ctrl+A, Ctrl+C over a table of dates, date-times and times, then in a
// second grid a click on K of the first record and Ctrl+V: Id into K, the
// date into the TEXT column A, the date-time into the INTEGER column I, the
// time into the TEXT column C; All on the box. sqlite3 read A as '45322', I
// as 45322 and C as '0.520833333333333', with no box. Now A and C hold the
// texts the upper grid shows, and the box names the date-time and the field
// it was refused by, which stays empty.
TEST_F(TypedPasteRealDisplayTest, ADateIntoATextColumnIsTheTextItShowsWithRealKeys)
{
    STATION_REQUIRE_REAL_DISPLAY();
    MakeGrid("dates.db");
    ADOShellExec(File, "CREATE TABLE S (Id INTEGER PRIMARY KEY, DA DATE, DT DATETIME, TI TIME);"
                       "CREATE TABLE A2 (Id INTEGER PRIMARY KEY, K INTEGER, A TEXT, I INTEGER, "
                       "C TEXT);"
                       "INSERT INTO S VALUES (1, '2024-01-31', '2024-01-31', '12:30:00'),"
                       "(2, 45322, '2024-01-31 13:45:10', '23:59:59');"
                       "INSERT INTO A2 (Id) SELECT Id FROM S;");
    TADOTable* pasted = ShowTwoGrids(u"S", u"A2");
    for (Integer c = 0; c < 5; ++c)
        Target->GetColumns()->GetColumn(c)->SetWidth(80);
    Harness.SetMessageDlgAnswer(mrAll);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ClickCell(display, Grid, 1);
    display.Key('A', {ssCtrl});
    display.Key('C', {ssCtrl});
    ClickCell(display, Target, 1);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(Harness.GetMessageDlgs().size(), 1u);
    EXPECT_EQ(TakeMessage(), "Error during insert value:\n'2024-1-31' is not a valid integer "
                             "value for field 'I'\n\nIgnore error?");
    pasted->CheckBrowseMode();
    EXPECT_EQ(ADORawColumn(File, "SELECT quote(K) || ' ' || quote(A) || ' ' || quote(I) || ' ' || "
                                 "quote(C) FROM A2 ORDER BY Id"),
              "1 '2024-1-31' NULL '12:30:00'|2 '2024-1-31' NULL '23:59:59'");
    // As the upper grid shows them.
    Table->First();
    EXPECT_EQ(Table->FieldByName("DA")->GetDisplayText(), "2024-1-31");
    EXPECT_EQ(Table->FieldByName("TI")->GetDisplayText(), "12:30:00");
    EXPECT_EQ(display.ScreenDifference(Target), 0);
    display.SaveScreen(ScreenshotPath());
}

// Ctrl+A, Ctrl+C over a table whose DATE column holds Unix seconds kept as
// REALs and whose untyped column holds REALs, another program reading the
// typed format and its kinds from the desktop's clipboard, then in a second
// grid a click on K and Ctrl+V (Id into K, the dates' numbers into the REAL
// column R, the untyped column into the TEXT column T), a click on Id and
// Ctrl+V (the dates' numbers into K, the untyped column into R), All on the
// box. sqlite3 read R as 1706659200.12346 and 123456789012346.0 and K as
// 123456789012346 with no box. Now R keeps every digit, K refuses the
// numbers with decimals naming the first, and the typed format other
// programs read still carries the texts the grid shows.
TEST_F(TypedPasteRealDisplayTest, ADateColumnsRealKeepsItsDigitsWithRealKeys)
{
    STATION_REQUIRE_REAL_DISPLAY();
    if (!HasXclip())
        GTEST_SKIP() << "no xclip to read the clipboard as another program";
    MakeGrid("seconds.db");
    ADOShellExec(File, "CREATE TABLE S (Id INTEGER PRIMARY KEY, DA DATE, U);"
                       "CREATE TABLE A2 (Id INTEGER PRIMARY KEY, K INTEGER, R REAL, T TEXT);"
                       "INSERT INTO S VALUES (1, 1706659200.123456, 1706659200123.456),"
                       "(2, 123456789012345.67, 0.1234567890123456789), (3, 2958466, 'abc');"
                       "INSERT INTO A2 (Id) SELECT Id FROM S;");
    TADOTable* pasted = ShowTwoGrids(u"S", u"A2");
    Harness.SetMessageDlgAnswer(mrAll);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    ClickCell(display, Grid, 1);
    display.Key('A', {ssCtrl});
    display.Key('C', {ssCtrl});

    // What another program reads: the typed values as before, the kinds
    // (a byte a column) and after them the REALs the texts stand for.
    const auto read = [&](const String& Format, const String& Name) {
        const String path = Folder.File(Name);
        const String type = "'application/x-station-clipboard;format=" + Format + "'";
        EXPECT_EQ(std::system(("(xclip -o -selection clipboard -t " + type + " > '" + path +
                               ".part' && mv '" + path + ".part' '" + path + "') &")
                                  .c_str()),
                  0);
        EXPECT_TRUE(display.WaitUntil([&] { return std::filesystem::exists(path); }));
        TFileStream file(path, fmOpenRead);
        return ReadRestOfStream(&file);
    };
    const String typed = read("VCLDBIF", "typed.bin");
    // A date field's text is a string (tag 5), a wide text field's a binary (6).
    const std::pair<char, const char*> texts[] = {{5, "1706659200.12346"},
                                                  {6, "1706659200123.46"},
                                                  {5, "123456789012346"},
                                                  {6, "0.123456789012346"}};
    for (const auto& [tag, shown] : texts) {
        const String value = tag + (char(std::strlen(shown)) + String(3, '\0')) + shown;
        EXPECT_NE(typed.find(value), String::npos) << shown;
    }
    const String kinds = read("VCLDBIF%20kinds", "kinds.bin");
    EXPECT_EQ(kinds.size(), 3u + 4 * 12) << kinds;
    EXPECT_EQ(kinds.substr(0, 3), "ND-");
    const std::pair<Byte, double> reals[] = {{1, 1706659200.123456},
                                             {2, 1706659200123.456},
                                             {4, 123456789012345.67},
                                             {5, 0.1234567890123456789}};
    for (std::size_t i = 0; i < std::size(reals) && 3 + 12 * (i + 1) <= kinds.size(); ++i) {
        const String entry = kinds.substr(3 + 12 * i, 12);
        double real = 0;
        std::memcpy(&real, entry.data() + 4, 8); // little-endian, as this machine
        EXPECT_EQ(entry.substr(0, 4), String(1, char(reals[i].first)) + String(3, '\0'));
        EXPECT_EQ(real, reals[i].second) << i;
    }

    const auto stored = [&] {
        pasted->CheckBrowseMode();
        return ADORawColumn(File, "SELECT quote(K) || ' ' || quote(R) || ' ' || quote(T) FROM "
                                  "A2 ORDER BY Id");
    };
    ClickCell(display, Target, 1);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(TakeMessage(), "no message");
    EXPECT_EQ(stored(), "1 1.70665920012345600133e+09 '1706659200123.46'|"
                        "2 1.23456789012345671872e+14 '0.123456789012346'|"
                        "3 2958466.0 'abc'");
    ClickCell(display, Target, 0);
    display.Key('V', {ssCtrl});
    EXPECT_EQ(Harness.GetMessageDlgs().size(), 1u);
    EXPECT_EQ(TakeMessage(), "Error during insert value:\n'1706659200.12346' is not a valid "
                             "integer value for field 'K'\n\nIgnore error?");
    EXPECT_EQ(stored(), "1 1.70665920012345605468e+12 '1706659200123.46'|"
                        "2 1.23456789012345677369e-01 '0.123456789012346'|"
                        "2958466 2958466.0 'abc'");
    EXPECT_EQ(display.ScreenDifference(Target), 0);
    display.SaveScreen(ScreenshotPath());
}

} // namespace
