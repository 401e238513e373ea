// Long texts pasted and imported into a table of a SQLite file: what the
// file then holds, read back by the sqlite3 library itself.

#include "FileGridFixture.h"

#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"

#include <string>

namespace {

class LongTextPaste : public TFileGridFixture {
protected:
    void SetUp() override
    {
        MakeGrid("notes.db");
        ADORawExec(File, "CREATE TABLE Notes (A INTEGER, S TEXT, V VARCHAR(20));"
                         "INSERT INTO Notes VALUES (1, 'one', 'v1');"
                         "INSERT INTO Notes VALUES (2, 'two', 'v2')");
        Table = ShowFileTable(Form, Grid, File, u"Notes");
        Clipboard()->Clear();
    }
    String Sql(const String& Query) const { return ADORawColumn(File, Query); }
    // Pastes Text from the desktop's clipboard into column S.. of the first row.
    void PasteOnFirstRow(const String& Text)
    {
        Clipboard()->SetAsText(Text);
        Table->First();
        Grid->SetSelectedIndex(1);
        DBGridEh_DoPasteAction(Grid, false);
        if (Table->GetState() != dsBrowse)
            Table->Post();
    }
};

} // namespace

// Cells of 8,800 and 40,000 characters pasted into a TEXT column, or
// imported as text, stored 255 characters each and reported success.
TEST_F(LongTextPaste, PastedAndImportedTextsAreStoredWhole)
{
    for (const std::size_t length : {std::size_t(8800), std::size_t(40000)}) {
        SCOPED_TRACE(length);
        PasteOnFirstRow(String(length, 'p') + "\tshort");
        EXPECT_EQ(Sql("SELECT length(S) || ',' || V FROM Notes WHERE A = 1"),
                  std::to_string(length) + ",short");
        EXPECT_TRUE(Harness.GetMessageDlgs().empty());

        Table->First();
        Grid->SetSelectedIndex(1);
        TStringStream stream(String(length, 'i') + "\tv");
        ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsText>, Grid, &stream, false);
        EXPECT_EQ(Sql("SELECT length(S) || ',' || V FROM Notes WHERE A = 1"),
                  std::to_string(length) + ",v");
        EXPECT_EQ(Sql("SELECT substr(S, 1, 1) FROM Notes WHERE A = 1"), "i");
    }
}

// A pasted text longer than its column's declared size asks, naming the
// field and the size; "No" leaves the file as it was.
TEST_F(LongTextPaste, APastedTextBeyondItsDeclaredSizeIsRefused)
{
    Harness.SetMessageDlgHandler([](const TMessageDlgRequest&) { return mrNo; });
    Clipboard()->SetAsText(String(21, 'x'));
    Table->First();
    Grid->SetSelectedIndex(2);
    EXPECT_THROW(DBGridEh_DoPasteAction(Grid, false), EAbort);
    Table->Cancel();
    ASSERT_EQ(Harness.GetMessageDlgs().size(), 1u);
    const String message = Harness.GetMessageDlgs()[0].Msg;
    EXPECT_NE(message.find("Field 'V' holds at most 20 characters"), String::npos) << message;
    EXPECT_EQ(Sql("SELECT S || ',' || V FROM Notes ORDER BY A"), "one,v1|two,v2");
}
