// Column values: shown texts, check boxes, the write path.

#include "DBGridTestSupport.h"

// The fixture holds one record, 2, "y" and 1.5, in a memory table, shown by columns 0 to 2 for the
// fields I, S and X. The tests change a column's lists, format or check box setting, then move
// values between column and field and compare both sides. Direct writes to a field need the table
// in edit state, and the tests finish with Cancel or Post so that no edit stays open. The lookup
// test stands apart and builds its own form, datasets and grid.
class Values : public TDBGridFixture {
protected:
    void SetUp() override
    {
        TDBGridFixture::SetUp();
        // The definitions have to be complete before Open, which builds the fields from them.
        Table->GetFieldDefs()->Add("I", ftInteger);
        Table->GetFieldDefs()->Add("S", ftString, 10);
        Table->GetFieldDefs()->Add("X", ftFloat);
        Table->Open();
        Table->AppendRecord({2, "y", 1.5});
        for (const char* name : {"I", "S", "X"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetDataSource(Source);
    }
};

TEST_F(Values, IntegerCheckBoxColumn)
{
    TColumnEh* column = Column(0);
    column->SetCheckboxes(true);
    EXPECT_EQ(column->GetColumnType(), ctCheckboxes);
    EXPECT_EQ(column->GetCheckboxState(), cbUnchecked); // 2 is not 1
    Table->Edit();
    Table->FieldByName("I")->Clear();
    // Null is neither checked nor unchecked, so the box is grey. Checking it then writes 1 into
    // the field.
    EXPECT_EQ(column->GetCheckboxState(), cbGrayed);
    column->SetCheckboxState(cbChecked);
    EXPECT_EQ(Table->FieldByName("I")->GetAsInteger(), 1);
    EXPECT_EQ(column->GetCheckboxState(), cbChecked);
    Table->Post();
}

TEST_F(Values, KeyListLinesCheckByAnyPart)
{
    TColumnEh* column = Column(1);
    column->SetCheckboxes(true);
    // The first line lists the texts that count as checked, the second those for unchecked, with
    // semicolons between them. Case is ignored, so "y" matches "Y". The semicolon after "N" adds
    // an empty part, which is why an empty text is unchecked and not grey.
    column->GetKeyList()->SetText("Y;YES;1\nN;");
    struct Case {
        const char* Text;
        TCheckBoxState State;
    };
    for (Case c : {Case{"y", cbChecked}, Case{"yes", cbChecked}, Case{"N", cbUnchecked},
                   Case{"", cbUnchecked}, Case{"maybe", cbGrayed}}) {
        Table->Edit();
        Table->FieldByName("S")->SetAsString(c.Text);
        EXPECT_EQ(column->GetCheckboxState(), c.State) << c.Text;
        Table->Cancel();
    }
    Table->Edit();
    column->SetCheckboxState(cbUnchecked);
    // The line has two parts, "N" and an empty one; writing the state stores the first.
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "N");
    Table->Cancel();
}

TEST_F(Values, DisplayTextByFormatAndLists)
{
    Column(2)->SetDisplayFormat("0.00");
    EXPECT_EQ(Column(2)->DisplayText(), "1.50");
    Column(1)->SetDisplayFormat("0.00");
    EXPECT_EQ(Column(1)->DisplayText(), ""); // a format on a string shows nothing
    // Keys and shown texts are paired by position: the value 2 is the second key and shows the
    // second text, "two".
    Column(0)->GetKeyList()->SetText("1\n2");
    Column(0)->GetPickList()->SetText("one\ntwo");
    EXPECT_EQ(Column(0)->GetColumnType(), ctKeyPickList);
    EXPECT_EQ(Column(0)->DisplayText(), "two");
    Table->Edit();
    Table->FieldByName("I")->SetAsInteger(7);
    // 7 is not among the keys and shows nothing until an index is given for such values; index 0
    // then picks "one".
    EXPECT_EQ(Column(0)->DisplayText(), "");
    Column(0)->SetNotInKeyListIndex(0);
    EXPECT_EQ(Column(0)->DisplayText(), "one");
    Table->Cancel();
}

TEST_F(Values, UpdateDataValuesCanBeHandledByTheColumn)
{
    bool handle = true;
    // handle is captured by reference, so changing it below alters what the same handler reports.
    Column(1)->OnUpdateData = [&](TObject*, String& Text, Variant&, bool&, bool& Handled) {
        Text = "seen";
        Handled = handle;
    };
    Table->Edit();
    Column(1)->UpdateDataValues("abc", Variant("abc"), true);
    // A handled update leaves the field alone. An unhandled one writes the text as the handler
    // left it, so "seen" is stored and not "abc".
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "y");
    handle = false;
    Column(1)->UpdateDataValues("abc", Variant("abc"), true);
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "seen");
    Table->Cancel();
    EXPECT_TRUE(Column(1)->CanModify(false));
    Grid->SetReadOnly(true);
    EXPECT_FALSE(Column(1)->CanModify(false));
}

TEST_F(Values, NextFieldValueSteps)
{
    Table->Edit();
    Table->FieldByName("I")->Clear();
    Column(0)->SetNextFieldValue(0.5);
    // Null counts as 0 here, and the half added does not carry the integer to 1. The float column
    // keeps the fraction: 1.5 + 0.5 = 2.0.
    EXPECT_EQ(Table->FieldByName("I")->GetAsInteger(), 0);
    Column(2)->SetNextFieldValue(0.5);
    EXPECT_DOUBLE_EQ(Table->FieldByName("X")->GetAsFloat(), 2.0);
    Column(1)->GetPickList()->SetText("a\nb\nc");
    Table->FieldByName("S")->SetAsString("c");
    Column(1)->SetNextFieldValue(1.0); // forward wraps to the first line
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "a");
    Column(1)->SetNextFieldValue(-1.0);
    EXPECT_EQ(Table->FieldByName("S")->GetAsString(), "c");
    Table->Cancel();
}

// A lookup column steps through the lookup dataset's records, wrapping at
// both ends; a key not found starts at the first record.
TEST(LookupValues, NextValueWalksTheLookupDataset)
{
    TTestHarness harness;
    // The form owns the datasets, fields, source and grid below. It is declared after the harness,
    // so all of them are freed while the harness still exists.
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* codes = new TMemoryDataSet(form.get());
    codes->GetFieldDefs()->Add("Code", ftInteger);
    codes->GetFieldDefs()->Add("Text", ftString, 10);
    codes->Open();
    for (Integer i = 1; i <= 3; ++i)
        codes->AppendRecord({i * 10, "c" + IntToStr(i * 10)});
    auto* orders = new TMemoryDataSet(form.get());
    auto* code = new TIntegerField(form.get());
    // The fields are created by hand because a lookup field needs its key and result names. They
    // must be attached before orders is opened.
    code->SetFieldName("Code");
    code->SetDataSet(orders);
    auto* text = new TStringField(form.get());
    text->SetFieldName("CodeText");
    text->SetFieldKind(fkLookup);
    text->SetKeyFields("Code");
    text->SetLookupDataSet(codes);
    text->SetLookupKeyFields("Code");
    text->SetLookupResultField("Text");
    text->SetDataSet(orders);
    orders->Open();
    orders->AppendRecord({20});
    auto* source = new TDataSource(form.get());
    source->SetDataSet(orders);
    auto* grid = new TDBGridEh(form.get());
    grid->SetParent(form.get());
    grid->SetDataSource(source);
    TColumnEh* column = grid->GetColumns()->Add();
    column->SetFieldName("CodeText");
    ASSERT_EQ(column->GetColumnType(), ctLookupField);
    struct Step {
        Extended Increment;
        Integer Code;
    };
    // The order starts at 20 and the codes are 10, 20 and 30. One step gives 30, the next wraps to
    // 10, one back wraps to 30, another gives 20, and two forward pass 30 and land on 10.
    for (Step step : {Step{1, 30}, Step{1, 10}, Step{-1, 30}, Step{-1, 20}, Step{2, 10}}) {
        // No Edit comes before this: the call itself puts orders into edit state, and the edit
        // stays open until the Post at the end.
        column->SetNextFieldValue(step.Increment);
        EXPECT_EQ(orders->FieldByName("Code")->GetAsInteger(), step.Code) << step.Increment;
        EXPECT_EQ(orders->FieldByName("CodeText")->GetAsString(), "c" + IntToStr(step.Code));
    }
    orders->FieldByName("Code")->SetAsInteger(99); // not in the list
    column->SetNextFieldValue(-1);
    EXPECT_EQ(orders->FieldByName("Code")->GetAsInteger(), 10);
    orders->Post();
}

// The editor's text is compared with what the column would show now: the
// pick-list text of a key, the memo with CR LF breaks.
TEST_F(Values, RecordChangedComparesByColumnKind)
{
    // The table is closed because the memo field has to be defined before the fields are built
    // again.
    Table->Close();
    Table->GetFieldDefs()->Add("M", ftMemo);
    Table->Open();
    Table->AppendRecord({5, "L", 1.0, "a\nb"});
    Grid->GetColumns()->Add()->SetFieldName("M");
    Grid->SetDrawMemoText(true);
    Form->Show();
    Harness.ProcessMessages();
    TColumnEh* keyed = Column(1);
    keyed->GetKeyList()->SetText("L\nH");
    keyed->GetPickList()->SetText("Low\nHigh");
    struct Case {
        Integer Column;
        const char* EditText;
        bool Differs;
    };
    // The key "L" is shown as "Low", so typing "Low" is no change while "L" is one. The memo is
    // stored with a bare line feed but shown with CR LF, so only the CR LF text matches.
    for (Case c : {Case{1, "Low", false}, Case{1, "L", true}, Case{3, "a\r\nb", false},
                   Case{3, "a\nb", true}, Case{0, "5", false}}) {
        Grid->SetSelectedIndex(c.Column);
        Grid->SetEditTextValue(c.EditText);
        Harness.ProcessMessages();
        ValidateRect(Grid->GetHandle(), nullptr);
        Grid->RecordChanged(Grid->GetSelectedField());
        EXPECT_EQ(Grid->PresentEditText(Column(c.Column), Grid->GetSelectedField()) != c.EditText,
                  c.Differs)
            << c.EditText;
    }
}
