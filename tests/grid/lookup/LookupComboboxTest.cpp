// The lookup combo box: text from the key, posting without a data source,
// type-ahead, the keys and the drop-down.

#include "LookupTestSupport.h"

namespace {

// Form, Data, the sources and Harness come from the fixture. Tests that send keys need a focused
// combo on a shown form, which Combo sets up; the others build theirs by hand.
class LookupComboboxTest : public TLookupFixture {
protected:
    // A combo box over the list by ID showing NAME, focused on a shown form.
    TDBLookupComboboxEh* Combo(const std::vector<String>& Names)
    {
        // The tests count on keys following the order of Names from 1: with "Abbey", "abc", "Bob",
        // key 2 is "abc".
        FillList(Names);
        // Form owns the combo, so the tests need not free it.
        auto* combo = new TDBLookupComboboxEh(Form);
        combo->SetParent(Form);
        combo->SetBounds(10, 10, 200, 24);
        combo->SetListSource(ListSource);
        combo->SetKeyFieldName("ID");
        combo->SetListFieldName("NAME");
        // A control can take the focus only once its form is visible, so Show comes before
        // SetFocus. Pending messages are then handled before a test sends its first key.
        Form->Show();
        combo->SetFocus();
        Harness.ProcessMessages();
        return combo;
    }
    static String Selected(TDBLookupComboboxEh* C) { return C->GetSelText(); }
};

TEST_F(LookupComboboxTest, NullKeyShowsEmptyOrTheSpecRowsText)
{
    TDBLookupComboboxEh* combo = Combo({"Abbey", "abc", "Bob"});
    combo->SetKeyValue(2);
    EXPECT_EQ(combo->GetText(), "abc");
    combo->SetKeyValue(Null());
    combo->GetDataLink()->Reset();
    EXPECT_EQ(combo->GetText(), "");

    combo->GetDropDownBox()->GetSpecRow()->SetCellsText("(none)");
    // The key is still null here. Making the row visible is enough to change the text, with no new
    // key set.
    combo->GetDropDownBox()->GetSpecRow()->SetVisible(true);
    EXPECT_EQ(combo->GetText(), "(none)");
    // Three names give keys 1 to 3, so 99 matches no record and the special row's text stands in
    // for it.
    combo->SetKeyValue(99);
    combo->GetDataLink()->Reset();
    EXPECT_EQ(combo->GetText(), "(none)") << "a key not in the list";
}

TEST_F(LookupComboboxTest, WithoutDataSourceAnUnlistedTextIsStoredAsText)
{
    // A visible special row decides what becomes of "Zed", which is not in the list: null is
    // stored instead of the text, and the text flag stays false.
    struct Case {
        const char* Name;
        bool SpecRow;
        bool AsText;
        Variant Stored;
    } cases[] = {
        {"plain", false, true, Variant("Zed")},
        {"special row", true, false, Variant(Null())},
    };
    FillList({"Abbey", "abc"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* combo = new TDBLookupComboboxEh(Form);
        combo->SetParent(Form);
        combo->SetListSource(ListSource);
        combo->SetKeyFieldName("ID");
        combo->SetListFieldName("NAME");
        combo->SetStyle(csDropDownEh);
        combo->GetDropDownBox()->GetSpecRow()->SetVisible(c.SpecRow);
        combo->SetEditText("Zed");
        combo->UpdateData();
        EXPECT_EQ(combo->GetIndependentValueIsText(), c.AsText);
        // No data source is assigned, so the posted value is read back from the link itself.
        const Variant stored = combo->GetDataLink()->GetIndependentValue();
        EXPECT_TRUE(VarEquals(stored, c.Stored)) << VarToStr(stored);
        // Deleting the combo also takes it off Form's list of owned components, so it is not freed
        // twice and the next case starts without it.
        delete combo;
    }
}

// Typing completes from the list; Backspace widens the completed part.
TEST_F(LookupComboboxTest, TypingCompletesAndBackspaceWidensTheSelection)
{
    // "ab" matches "Abbey" regardless of case, and it comes before "abc". Two characters are
    // typed, so "bey" is selected; Backspace moves the start back by one to give "bbey" and leaves
    // the text whole. In the second case the first character fits two names and the second one
    // settles on the later name.
    struct Case {
        const char* Name;
        std::vector<String> Names;
        String First, Second; // the two characters typed
        String Shown, Completed, Widened;
    } cases[] = {
        {"latin", {"Abbey", "abc", "Bob"}, "a", "b", "Abbey", "bey", "bbey"},
        {"chinese", {"张三丰", "张无忌", "李四"}, "张", "无", "张无忌", "忌", "无忌"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already run SetUp once and will run TearDown at the end, so tearing
        // down first keeps the calls paired and gives each case a fresh form and list.
        TearDown();
        SetUp();
        TDBLookupComboboxEh* combo = Combo(c.Names);
        Harness.Type(c.First + c.Second);
        EXPECT_EQ(combo->GetText(), c.Shown);
        EXPECT_EQ(Selected(combo), c.Completed);
        Harness.Key(VK_BACK);
        EXPECT_EQ(combo->GetText(), c.Shown);
        EXPECT_EQ(Selected(combo), c.Widened);
    }
}

TEST_F(LookupComboboxTest, AltDelTakesTheSpecRow)
{
    TDBLookupComboboxEh* combo = Combo({"Abbey", "abc"});
    combo->GetDropDownBox()->GetSpecRow()->SetCellsText("(none)");
    // No record has the key -1, so finding it later proves that the value came from the special
    // row.
    combo->GetDropDownBox()->GetSpecRow()->SetValue(-1);
    combo->GetDropDownBox()->GetSpecRow()->SetVisible(true);
    combo->SetKeyValue(1);
    Harness.Key(VK_DELETE, TShiftState{ssAlt});
    EXPECT_EQ(combo->GetKeyValue(), Variant(-1));
    EXPECT_EQ(combo->GetText(), "(none)");
}

TEST_F(LookupComboboxTest, DeleteOnARequiredFieldKeepsTheKeyUnlessAllIsSelected)
{
    FillList({"Abbey", "abc"});
    // A field created by hand must be attached while the dataset is closed, hence before Open.
    auto* cust = new TIntegerField(Form);
    cust->SetFieldName("CUST");
    cust->SetRequired(true);
    cust->SetDataSet(Data);
    Data->Open();
    // The appended record becomes the current one, so the bound combo starts with key 2 and shows
    // "abc".
    Data->AppendRecord({2});
    auto* combo = new TDBLookupComboboxEh(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, 10, 200, 24);
    combo->SetDataSource(DataSource);
    combo->SetDataField("CUST");
    combo->SetListSource(ListSource);
    combo->SetKeyFieldName("ID");
    combo->SetListFieldName("NAME");
    Form->Show();
    combo->SetFocus();
    Harness.ProcessMessages();
    ASSERT_EQ(combo->GetText(), "abc");
    // Only the "b" of "abc" is selected, and deleting part of the text leaves the key at 2.
    combo->SetSelStart(1);
    combo->SetSelLength(1);
    Harness.Key(VK_DELETE);
    EXPECT_EQ(combo->GetKeyValue(), Variant(2));
    // With the whole text selected the same key clears the value to null, even though the field is
    // required.
    combo->SelectAll();
    Harness.Key(VK_DELETE);
    EXPECT_TRUE(VarIsNull(combo->GetKeyValue()));
    EXPECT_EQ(combo->GetText(), "");
}

TEST_F(LookupComboboxTest, ShortListOpensAsManyRowsAsRecords)
{
    TDBLookupComboboxEh* combo = Combo({"Abbey", "abc", "Bob"});
    // The row setting acts as an upper limit: 7 allowed but 3 records gives 3 rows.
    combo->GetDropDownBox()->SetRows(7);
    Harness.Key(VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(combo->GetListVisible());
    EXPECT_EQ(combo->GetDataList()->GetRowCount(), 3);
    EXPECT_TRUE(combo->Focused()) << "the edit keeps the focus";
}

TEST_F(LookupComboboxTest, GripResizeIsKeptForTheNextOpening)
{
    TDBLookupComboboxEh* combo = Combo({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
    combo->GetDropDownBox()->SetSizable(true);
    combo->GetDropDownBox()->SetRows(4);
    combo->DropDown();
    TPopupDataGridEh* list = combo->GetDataList();
    const Integer rowHeight = list->GetDataRowHeight();
    // Stands in for dragging the grip. Two more row heights turn 4 rows into 6, and the width
    // becomes 260.
    list->SetBounds(list->GetLeft(), list->GetTop(), 260, list->GetHeight() + 2 * rowHeight);
    combo->CloseUp(false);
    EXPECT_EQ(combo->GetDropDownBox()->GetRows(), 6);
    EXPECT_EQ(combo->GetDropDownBox()->GetWidth(), 260);
    // The list pointer taken at the first opening is used again, so the test relies on the combo
    // keeping the same list object.
    combo->DropDown();
    EXPECT_EQ(list->GetRowCount(), 6);
    EXPECT_EQ(list->GetWidth(), 260);
}

TEST_F(LookupComboboxTest, EnterAcceptsEscapeAndFocusLossCancel)
{
    struct Case {
        const char* Name;
        std::function<void()> Close;
        Variant Key;
    };
    TDBLookupComboboxEh* combo = Combo({"Abbey", "abc", "Bob"});
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(10, 100, 100, 24);
    // The lambdas capture combo's neighbours by reference, so other must exist before the table is
    // built.
    const Case cases[] = {
        {"enter", [&] { Harness.Key(VK_RETURN); }, Variant(2)},
        {"escape", [&] { Harness.Key(VK_ESCAPE); }, Variant(1)},
        {"focus loss", [&] { other->SetFocus(); }, Variant(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        combo->SetFocus();
        // Each case starts again from key 1, since "enter" leaves 2 behind. Down then moves the
        // list to record 2: accepting gives 2, cancelling keeps 1.
        combo->SetKeyValue(1);
        Harness.Key(VK_DOWN, TShiftState{ssAlt});
        ASSERT_TRUE(combo->GetListVisible());
        Harness.Key(VK_DOWN);
        c.Close();
        Harness.ProcessMessages();
        EXPECT_FALSE(combo->GetListVisible());
        EXPECT_EQ(combo->GetKeyValue(), c.Key);
    }
}

} // namespace
