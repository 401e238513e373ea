// The data-aware edits over a SQLite file whose second row holds values
// another program stored as text their columns' types do not read: a REAL
// 'abc', a BOOLEAN 'maybe'. Moving onto that row never raises; the edits
// show what is stored and do not post it back as a value.

#include "DBCtrlsTestSupport.h"

#include "platform/controls/Clipbrd.h"

namespace {

class StoredTextEdits : public TDBCtrlsFileFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFileFixture::SetUp();
        OpenFile("dbctrls-storedtext", "Readings.db",
                 {"CREATE TABLE Readings (SN INTEGER, Level REAL, Ok BOOLEAN)",
                  "INSERT INTO Readings VALUES (1, 1.5, 1)",
                  "INSERT INTO Readings VALUES (2, 'abc', 'maybe')",
                  "INSERT INTO Readings VALUES (3, 3.25, 0)"},
                 u"Readings");
        Source = new TDataSource(Form);
        Source->SetDataSet(AdoTable);
    }
    template <typename T> T* Bound(const char* FieldName)
    {
        auto* control = new T(Form);
        control->SetParent(Form);
        control->SetBounds(10, 10 + 25 * Placed++, 150, 21);
        control->SetDataSource(Source);
        control->SetDataField(FieldName);
        return control;
    }
    String Levels() { return DBCtrlsSql(File, "SELECT Level FROM Readings ORDER BY SN"); }

    Integer Placed = 0;
};

} // namespace

// The number edit read the REAL's value typed, and its row raised out of Next.
TEST_F(StoredTextEdits, EveryEditMovesOntoTheRowAndShowsWhatIsStored)
{
    auto* number = Bound<TDBNumberEditEh>("Level");
    auto* edit = Bound<TDBEditEh>("Level");
    auto* combo = Bound<TDBComboBoxEh>("Level");
    auto* box = Bound<TDBCheckBoxEh>("Ok");
    ShowForm();
    EXPECT_EQ(box->GetState(), cbChecked);

    ASSERT_NO_THROW(AdoTable->Next());
    for (TCustomDBEditEh* shown : std::initializer_list<TCustomDBEditEh*>{number, edit, combo})
        EXPECT_EQ(shown->GetText(), "abc") << shown->ClassName();
    EXPECT_TRUE(VarIsNull(number->GetValue()));
    EXPECT_EQ(box->GetState(), cbGrayed);

    ASSERT_NO_THROW(AdoTable->Next());
    EXPECT_EQ(static_cast<Double>(number->GetValue()), 3.25);
    EXPECT_EQ(box->GetState(), cbUnchecked);
    ASSERT_NO_THROW(AdoTable->Prior());
    ASSERT_NO_THROW(AdoTable->First());
    EXPECT_EQ(static_cast<Double>(number->GetValue()), 1.5);
}

// The stored text (cut and pasted back) and a cut short non-number are
// refused with their conversion errors and the file keeps the row; a number
// typed over it replaces it.
TEST_F(StoredTextEdits, TheNumberEditPostsOnlyANumber)
{
    auto* number = Bound<TDBNumberEditEh>("Level");
    ShowForm();
    AdoTable->Next();
    number->SetFocus();
    Harness.ProcessMessages();
    ASSERT_EQ(number->GetText(), "abc");

    number->SetSelStart(3);
    number->SetSelLength(0);
    ASSERT_NO_THROW(Harness.Key(VK_BACK));
    EXPECT_EQ(number->GetText(), "ab");
    ASSERT_EQ(AdoTable->GetState(), dsEdit);
    EXPECT_THROW(AdoTable->Post(), Exception) << "'ab' is no number";

    Clipboard()->SetAsText("c");
    number->SetSelStart(2);
    number->SetSelLength(0);
    ASSERT_NO_THROW(number->Perform(WM_PASTE, 0, 0));
    ASSERT_EQ(number->GetText(), "abc");
    try {
        AdoTable->Post();
        FAIL() << "posted";
    } catch (const EDatabaseValueError& E) {
        EXPECT_NE(E.GetMessage().find("'abc'"), String::npos) << E.GetMessage();
    }
    AdoTable->Cancel();
    EXPECT_EQ(Levels(), "1.5|abc|3.25");

    number->SelectAll();
    Harness.Type("7");
    EXPECT_EQ(static_cast<Double>(number->GetValue()), 7);
    AdoTable->Post();
    EXPECT_EQ(Levels(), "1.5|7.0|3.25");
    EXPECT_EQ(number->GetText(), "7");
}
