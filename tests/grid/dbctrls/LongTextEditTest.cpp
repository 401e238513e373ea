// The data-aware edit over a TEXT column of a SQLite file that holds a text
// longer than any declared size.

#include "DBCtrlsTestSupport.h"

#include <string>

namespace {

class LongTextEdit : public TDBCtrlsFileFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFileFixture::SetUp();
        const std::string insert =
            "INSERT INTO Notes VALUES (1, '" + std::string(LongLength, 'n') + "')";
        OpenFile("dbctrls-longtext", "Notes.db",
                 {"CREATE TABLE Notes (SN INTEGER, Note TEXT)", insert.c_str()}, u"Notes");
        Source = new TDataSource(Form);
        Source->SetDataSet(AdoTable);
    }
    static constexpr std::size_t LongLength = 40000;
};

} // namespace

// The field was 255 characters long, so the edit took that as its limit and
// showed, and posted back, the text cut to it.
TEST_F(LongTextEdit, ShowsAndPostsTheWholeText)
{
    auto* edit = new TDBEditEh(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 300, 21);
    edit->SetDataSource(Source);
    edit->SetDataField("Note");
    ShowForm();
    EXPECT_EQ(edit->GetText().size(), LongLength);
    edit->SetFocus();
    Harness.ProcessMessages();
    edit->SetSelStart(static_cast<Integer>(LongLength));
    edit->SetSelLength(0);
    Harness.Type("!");
    ASSERT_EQ(AdoTable->GetState(), dsEdit);
    AdoTable->Post();
    EXPECT_EQ(DBCtrlsSql(File, "SELECT length(Note) || substr(Note, -2) FROM Notes"),
              std::to_string(LongLength + 1) + "n!");
}
