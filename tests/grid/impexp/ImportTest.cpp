// Text and interchange imports into a memory table and a SQLite table:
// where the values go, how the walk ends, and that a damaged stream changes
// nothing.

#include "ImportSupport.h"

#include "../../platform/db/ADOTestFiles.h"

namespace {

using Rows = std::vector<String>;

// The message for a text the importer rejects. The paste cases compare it whole; the file cases
// further down expect a colon and the number of the offending line after it.
const char* const BadText = "TDBGridEhImportAsText.CheckState: Invalid text format";

using TextImport = TImportFixture;

// Each case pastes into a table of two records, starting at the first one. A record is compared as
// its four fields joined by |, with - for null, so 10|0|x|- is the record {10, 0.0, "x"} whose
// fourth field was not given.
TEST_P(TextImport, LinesIntoRecordsFromTheCurrentCell)
{
    struct Case {
        const char* Name;
        // Built from an s literal, the String keeps the 0 bytes inside it. A plain literal would
        // end at the first 0, and the cases about that byte would test nothing.
        String Bytes;
        Integer SelectedIndex;
        Rows Expected;
        const char* Error;
    };
    using namespace std::string_literals;
    // Lines beyond the two records are appended, and fields for which a line has no cell keep
    // their value. The four lines of 1\n2\r\n3\r4 give 1|0|x|- and 2|0|y|- in the old records,
    // then 3|-|-|- and 4|-|-|- as new ones. An empty cell differs from a missing one: in 1\t\tz it
    // sets the second field to null.
    const Case cases[] = {
        {"two lines and the 0", "1\t2\r\n3\t4\0"s, 0, {"1|2|x|-", "3|4|y|-"}, ""},
        {"without the 0", "1\t2\r\n3\t4", 0, {"1|2|x|-", "3|4|y|-"}, ""},
        {"with a final line break", "1\t2\r\n3\t4\r\n", 0, {"1|2|x|-", "3|4|y|-"}, ""},
        {"bytes after the 0 are not text", "1\t2\0\r"s, 0, {"1|2|x|-", "20|0|y|-"}, ""},
        {"LF ends a line", "1\t2\n3\t4\n", 0, {"1|2|x|-", "3|4|y|-"}, ""},
        {"a lone CR ends a line", "1\t2\r3\t4\r", 0, {"1|2|x|-", "3|4|y|-"}, ""},
        {"LF, CR LF and CR mixed",
         "1\n2\r\n3\r4",
         0,
         {"1|0|x|-", "2|0|y|-", "3|-|-|-", "4|-|-|-"},
         ""},
        {"an empty line leaves its record as it was",
         "1\n\n3",
         0,
         {"1|0|x|-", "20|0|y|-", "3|-|-|-"},
         ""},
        {"a leading byte-order mark is skipped",
         "\xEF\xBB\xBF"
         "1\t2",
         0,
         {"1|2|x|-", "20|0|y|-"},
         ""},
        {"bytes that are not UTF-8 change nothing", "1\t\xff", 0, {"10|0|x|-", "20|0|y|-"}, BadText},
        {"from column 2 of 3 the third value is dropped",
         "7\t8\t9",
         1,
         {"10|7|8|-", "20|0|y|-"},
         ""},
        {"a leading TAB is an empty first cell", "\t5", 0, {"-|5|x|-", "20|0|y|-"}, ""},
        {"an empty cell clears", "1\t\tz", 0, {"1|-|z|-", "20|0|y|-"}, ""},
    };
    for (const Case& c : cases) {
        Fresh();
        Open({{10, 0.0, "x"}, {20, 0.0, "y"}});
        // Hiding the last column leaves three for the import. From index 1 the cells 7, 8 and 9
        // then find two columns: 7 and 8 are stored, 9 is dropped.
        Column(3)->SetVisible(false);
        Grid->SetSelectedIndex(c.SelectedIndex);
        EXPECT_EQ(PasteText(c.Bytes), c.Error) << c.Name;
        // Compared after a rejected text too: 1\t\xff begins with a good cell, and the 10 must
        // still be there, so no cell may be stored before the whole text has been checked.
        EXPECT_EQ(Records(), c.Expected) << c.Name;
    }
}

// The first line overwrites the current record, turning 20 into 1, and the other two become new
// records whose remaining fields are null.
TEST_P(TextImport, OnTheLastRecordTheRestIsAppended)
{
    Open({{10, 0.0, "x"}, {20, 0.0, "y"}});
    Table->Last();
    // The rows expected below rest on appending being allowed, so the test stops here if the
    // grid's default operations lack it.
    ASSERT_TRUE(Grid->GetAllowedOperations().Contains(alopAppendEh));
    EXPECT_EQ(PasteText("1\r\n2\r\n3"), "");
    EXPECT_EQ(Table->FieldByName("A")->GetAsInteger(), 3); // ends on the last new record
    EXPECT_EQ(Records(), (Rows{"10|0|x|-", "1|0|y|-", "2|-|-|-", "3|-|-|-"}));
}

TEST_P(TextImport, InInsertStateEveryLineIsInsertedInOrder)
{
    Open({{10, 0.0, "x"}, {20, 0.0, "y"}});
    // The table is already in insert state when the paste begins. The first line fills this
    // pending record and the next two add their own, which makes three new records and not four.
    Table->Insert();
    EXPECT_EQ(PasteText("1\r\n2\r\n3"), "");
    Rows rows = Records();
    // Where inserted records show depends on the table; their order does not.
    std::vector<String> news;
    // Whatever differs from the two original rows counts as new, so an original overwritten by
    // mistake would turn up among the new ones.
    for (const String& r : rows)
        if (r != "10|0|x|-" && r != "20|0|y|-")
            news.push_back(r);
    EXPECT_EQ(news, (Rows{"1|-|-|-", "2|-|-|-", "3|-|-|-"}));
    // Two old records and three new ones. Together with the comparison above, this shows that both
    // originals kept their values.
    EXPECT_EQ(rows.size(), 5u);
}

TEST_P(TextImport, KeyPickListMissClearsTheField)
{
    Open({{10, 0.0, "x"}, {20, 0.0, "y"}});
    // Pick list and key list are paired by position: the text Two is the second item, so the
    // second key, 2, is stored. Nine matches no item, and its record ends with null instead of the
    // old 20.
    Column(0)->GetPickList()->SetText("One\nTwo");
    Column(0)->GetKeyList()->SetText("1\n2");
    // The column takes this type from having both lists. Without it the pasted words would not be
    // translated into keys.
    ASSERT_EQ(Column(0)->GetColumnType(), ctKeyPickList);
    EXPECT_EQ(PasteText("Two\r\nNine"), "");
    EXPECT_EQ(Records(), (Rows{"2|0|x|-", "-|0|y|-"}));
}

TEST_P(TextImport, FailingValuePromptsByAnswer)
{
    struct Case {
        const char* Name;
        TModalResult Answer;
        // Yes answers a single failure, so two bad cells ask twice. All also covers the later ones
        // and No ends the import, so both ask once.
        std::size_t Prompts;
        // What PasteText returns: empty for a completed import, abort when the user's No ended it
        // without an error message.
        const char* Error;
        Rows Expected;
    };
    const Case cases[] = {
        {"Yes skips each failing value", mrYes, 2, "", {"10|1|x|-", "20|2|y|-", "30|3|z|-"}},
        {"All stops the prompts", mrAll, 1, "", {"10|1|x|-", "20|2|y|-", "30|3|z|-"}},
        {"No abandons silently", mrNo, 1, "abort", {"10|0|x|-", "20|0|y|-", "30|0|z|-"}},
    };
    for (const Case& c : cases) {
        Fresh();
        Open({{10, 0.0, "x"}, {20, 0.0, "y"}, {30, 0.0, "z"}});
        Grid->SetAllowedOperations(Grid->GetAllowedOperations() -
                                   TDBGridEhAllowedOperations{alopAppendEh});
        Harness.SetMessageDlgHandler([&](const TMessageDlgRequest&) { return c.Answer; });
        EXPECT_EQ(PasteText("abc\t1\r\nabc\t2\r\n30\t3"), c.Error) << c.Name;
        // An assertion that stops the test, because the next line takes the first dialog and there
        // must be one. The count is per case, so the recorded dialogs have to start empty after
        // Fresh.
        ASSERT_EQ(Harness.GetMessageDlgs().size(), c.Prompts) << c.Name;
        const TMessageDlgRequest& asked = Harness.GetMessageDlgs()[0];
        EXPECT_EQ(asked.DlgType, mtError);
        EXPECT_EQ(asked.Buttons, (TMsgDlgButtons{mbYes, mbNo, mbAll}));
        // With 0 as its start, rfind tries position 0 alone, so this checks how the message
        // begins. The closing question is 15 characters long, two of them line breaks; the reason
        // between the two parts is left open.
        EXPECT_EQ(asked.Msg.rfind("Error during insert value:\n", 0), 0u) << asked.Msg;
        EXPECT_EQ(asked.Msg.substr(asked.Msg.size() - 15), "\n\nIgnore error?");
        EXPECT_EQ(Records(), c.Expected) << c.Name;
    }
}

// The same five lines are pasted under four kinds of selection. No case expects a fourth record:
// lines left over once the selected records are used up are dropped, not appended.
TEST_P(TextImport, SelectionDecidesWhereLinesGo)
{
    struct Case {
        const char* Name;
        std::function<void()> Select;
        Rows Expected;
    };
    // Goes to the record with this number, counted from 1, and returns its bookmark. It leaves the
    // table standing there.
    const auto mark = [this](Integer RecNo) {
        Table->First();
        for (Integer i = 1; i < RecNo; ++i)
            Table->Next();
        return Table->GetBookmark();
    };
    const Case cases[] = {
        {"selected records in the list's order",
         [&] {
             Table->Last();
             Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
             Table->First();
             Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
         },
         {"1|0|x|-", "20|0|y|-", "2|0|z|-"}},
        {"a rectangle stops after its bottom record",
         [&] {
             Grid->GetSelection()->GetRect()->Select(1, mark(1), false);
             Grid->GetSelection()->GetRect()->Select(2, mark(2), true);
         },
         {"10|1|q|-", "20|2|r|-", "30|0|z|-"}},
        {"selected columns of every record",
         [&] { Grid->GetSelection()->GetColumns()->Select(Column(2), false); },
         {"10|0|1|-", "20|0|2|-", "30|0|3|-"}},
        {"everything from the first record",
         [&] { Grid->GetSelection()->SelectAll(); },
         {"1|0|x|-", "2|0|y|-", "3|0|z|-"}},
    };
    for (const Case& c : cases) {
        Fresh();
        Open({{10, 0.0, "x"}, {20, 0.0, "y"}, {30, 0.0, "z"}});
        Column(3)->SetVisible(false);
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        // Run after Open, because the bookmarks and columns it selects belong to the table and
        // grid of this case.
        c.Select();
        Table->First();
        // Two cells a line: a second cell meant for a text column fails in F
        // and is skipped at the prompt.
        Harness.SetMessageDlgAnswer(mrYes);
        EXPECT_EQ(PasteText("1\tq\r\n2\tr\r\n3\r\n4\r\n5"), "") << c.Name;
        EXPECT_EQ(Records(), c.Expected) << c.Name;
    }
}

// Runs each TEST_P of this suite once per kind of table. GoogleTest expands the list when the
// program starts, so the TEST_P below this line is included.
INSTANTIATE_TEST_SUITE_P(Tables, TextImport,
                         ::testing::Values(TTableKind::Memory, TTableKind::Sqlite), KindName);

} // namespace

// A 0 byte ended a file's text there without a word: the lines after it
// were gone. In a file it is a format error naming its line, and nothing
// is stored; only a last byte of 0 ends the text, as a clipboard block's.
TEST_P(TextImport, AZeroByteInAFileIsAFormatErrorNamingItsLine)
{
    using namespace std::string_literals;
    // LF, CR LF and a lone CR each count as one line end for the number reported. In the third
    // case the 3 is added separately, because \03 in one literal would be read as a single octal
    // escape.
    const struct {
        const char* Name;
        String Bytes;
        Rows Expected;
        const char* Error;
    } cases[] = {
        {"in line 2 of 4", "1\t1.5\n2\t2.5\0c\n3\t3.5\n4\t4.5\n"s, {"10|0|x|-", "20|0|y|-"},
         "line 2 holds a 0 byte"},
        {"in line 1 after CR LF", "\0\r\n2\t2.5"s, {"10|0|x|-", "20|0|y|-"},
         "line 1 holds a 0 byte"},
        {"in line 3 after a lone CR", "1\r2\r\0"s + "3", {"10|0|x|-", "20|0|y|-"},
         "line 3 holds a 0 byte"},
        {"as the last byte it ends the text", "1\t1.5\n2\t2.5\0"s,
         {"1|1.5|x|-", "2|2.5|y|-"}, ""},
    };
    for (const auto& c : cases) {
        Fresh();
        Open({{10, 0.0, "x"}, {20, 0.0, "y"}});
        Column(3)->SetVisible(false);
        TADOTempFolder folder;
        const String lines = folder.File("lines.txt");
        {
            // The inner block destroys the stream, which closes the file before the import opens
            // it. Writing by data and size carries the 0 bytes into the file.
            TFileStream out(lines, fmCreate);
            out.WriteBuffer(c.Bytes.data(), static_cast<Integer>(c.Bytes.size()));
        }
        String message;
        try {
            LoadDBGridEhFromImportFile(ImportClassEh<TDBGridEhImportAsText>, Grid, lines, false);
        } catch (const Exception& e) {
            message = e.GetMessage();
        }
        // An empty Error means that no exception is expected, and message then stays empty.
        // Otherwise the expected text is BadText, a colon and the case's own words.
        EXPECT_EQ(message, *c.Error ? String(BadText) + ": " + c.Error : String()) << c.Name;
        EXPECT_EQ(Records(), c.Expected) << c.Name;
    }
}

// A line the table refuses ends a file's import: the message names the line
// and what is stored, and the file keeps the lines before it as they were.
TEST(TextImportFile, ALineTheTableRefusesIsNamedWithWhatIsStored)
{
    struct Case {
        Integer Failing; // the line that repeats a unique value
        const char* Stored;
        const char* Rows; // count, min, max of A in the file afterwards
    };
    const Case cases[] = {
        {1, "Nothing is stored.", "2,1000,2000"},
        {2, "Line 1 is stored; line 2 and those after it are not.", "2,1,2000"},
        {500, "Lines 1 to 499 are stored; line 500 and those after it are not.", "499,1,499"},
    };
    TTestHarness harness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Failing);
        TADOTempFolder folder;
        const String file = folder.File("items.db");
        ADORawExec(file, "CREATE TABLE T (A INTEGER UNIQUE, S TEXT);"
                         "INSERT INTO T VALUES (1000, 'kept'), (2000, 'other')");
        String text;
        for (Integer line = 1; line <= 600; ++line) {
            const Integer a = line != c.Failing ? line : c.Failing == 1 ? 2000 : 1;
            text += IntToStr(a) + "\ts" + IntToStr(line) + "\n";
        }
        const String lines = folder.File("lines.txt");
        {
            TFileStream out(lines, fmCreate);
            out.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
        }
        TForm* form = nullptr;
        TDBGridEh* grid = NewGridOnForm(form);
        auto* connection = new TADOConnection(form);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(Utf8ToUtf16("Data Source=" + file + ";"));
        auto* table = new TADOTable(form);
        table->SetConnection(connection);
        table->SetTableName(u"T");
        table->Open();
        auto* source = new TDataSource(form);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        grid->GetColumns()->AddAllColumns(true);
        String message;
        try {
            LoadDBGridEhFromImportFile(ImportClassEh<TDBGridEhImportAsText>, grid, lines, false);
        } catch (const EDatabaseError& e) {
            message = e.GetMessage();
        }
        EXPECT_EQ(message, "The import stopped at line " + IntToStr(c.Failing) +
                               ": UNIQUE constraint failed: T.A\n" + c.Stored);
        // Reads the database file itself, not the grid's table, so it shows what was really
        // stored.
        EXPECT_EQ(ADORawColumn(file, "SELECT count(*) || ',' || min(A) || ',' || max(A) FROM T"),
                  c.Rows);
        // The form owns the connection, table and source. They go before the temporary folder,
        // which is destroyed at the end of this pass.
        delete form;
        harness.ProcessMessages();
    }
}
