// A column's drop-down box: its own settings, the settings it reaches
// through the column's lookup grid, its list source, streaming;
// the indicator title's drop-down sign.

#include "DBGridTestSupport.h"

#include "grid/DBLookupGridsEh.h"

#include "platform/classes/Streaming.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/Streams.h"

using DropDownBoxTest = TDBGridFixture;

// The box's own settings and those it passes through are told apart by comparing the box with the
// column's data list: equal pointers for the columns and the default values mean the box keeps no
// copy of them.
TEST_F(DropDownBoxTest, AColumnDelegatesToItsLookupGrid)
{
    OpenTable(2);
    Source->SetDataSet(Table);
    Grid->SetDataSource(Source);
    TColumnEh* column = Grid->GetColumns()->Add();
    column->SetFieldName("F1");
    TColumnDropDownBoxEh* box = column->GetDropDownBox();
    ASSERT_NE(box, nullptr);
    // The interface query must give the column's own interface subobject, so the expected pointer
    // is cast to the interface before comparing.
    EXPECT_EQ(Supports<ILookupGridOwner>(column), static_cast<ILookupGridOwner*>(column));
    EXPECT_EQ(box->GetOwner(), column);
    // The defaults are read before anything is written, so that the values read back further down
    // can only come from the setters.
    EXPECT_TRUE(box->GetAutoFitColWidths());
    EXPECT_EQ(box->GetOptions(), TDBLookupGridEhOptions{dlgColLinesEh});

    // The grid's own columns, this one among them, go into its lookup grid.
    box->SetColumns(Grid->GetColumns());
    // The set differs from the default dlgColLinesEh and replaces it: reading back exactly
    // dlgRowLinesEh shows that the column lines option did not survive.
    box->SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
    box->SetSortLocal(true);
    ASSERT_NE(box->GetColumns(), nullptr);
    EXPECT_EQ(box->GetColumns(), column->GetDataList()->GetColumns());
    EXPECT_EQ(box->GetColumnDefValues(), column->GetDataList()->GetColumnDefValues());
    // The grid has one column, so the lookup grid gets one. The grid must still have its own at
    // the end, since the columns are copied and not moved.
    EXPECT_EQ(box->GetColumns()->GetCount(), 1);
    EXPECT_TRUE(box->StoreColumns());
    EXPECT_EQ(box->GetOptions(), TDBLookupGridEhOptions{dlgRowLinesEh});
    EXPECT_TRUE(box->GetSortLocal());
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 1);
}

// Every setting is made on one column's box, the whole column is assigned, and the other column's
// box is read. The box is never assigned directly, so the column's Assign has to carry it along.
TEST_F(DropDownBoxTest, AssignCopiesTheBoxButNotItsSpecialRow)
{
    TColumnEh* from = Grid->GetColumns()->Add();
    TColumnEh* to = Grid->GetColumns()->Add();
    TColumnDropDownBoxEh* a = from->GetDropDownBox();
    a->SetAlign(daRight);
    a->SetAutoDrop(true);
    // AutoFitColWidths is true on a new box, so only false can show that the value was copied.
    a->SetAutoFitColWidths(false);
    a->SetRows(12);
    // A negative width has to arrive unchanged, neither clamped nor replaced by a default.
    a->SetWidth(-1);
    a->SetSizable(true);
    a->SetShowTitles(true);
    a->SetUseMultiTitle(true);
    a->SetListSource(Source);
    a->GetSpecRow()->SetCellsText("none");

    to->Assign(from);
    TColumnDropDownBoxEh* b = to->GetDropDownBox();
    EXPECT_EQ(b->GetAlign(), daRight);
    EXPECT_TRUE(b->GetAutoDrop());
    EXPECT_FALSE(b->GetAutoFitColWidths());
    EXPECT_EQ(b->GetRows(), 12);
    EXPECT_EQ(b->GetWidth(), -1);
    EXPECT_TRUE(b->GetSizable());
    EXPECT_TRUE(b->GetShowTitles());
    EXPECT_TRUE(b->GetUseMultiTitle());
    // The list source is a reference: both boxes point to the same component afterwards.
    EXPECT_EQ(b->GetListSource(), Source);
    // The source's special row says "none", while the target's row keeps its own empty text.
    EXPECT_EQ(b->GetSpecRow()->GetCellsText(), "");
}

// The list source's dataset wins over the field's lookup dataset; the
// source's end leaves no reference behind.
TEST_F(DropDownBoxTest, TheListSourceIsUsedAndForgottenWhenFreed)
{
    auto* lookup = new TMemoryDataSet(Form);
    lookup->GetFieldDefs()->Add("K", ftInteger);
    lookup->GetFieldDefs()->Add("Name", ftString, 20);
    lookup->Open();
    // This dataset is never opened and has no fields, because the checks compare only which
    // dataset the column picks.
    auto* other = new TMemoryDataSet(Form);
    // The fields are made by hand and attached before the table opens. F1 has to be among them, as
    // the lookup field below names it as its key.
    auto* key = new TIntegerField(Form);
    key->SetFieldName("F1");
    key->SetDataSet(Table);
    auto* name = new TStringField(Form);
    name->SetFieldName("Name");
    // As a lookup field, Name takes its value from another dataset: the table's F1 is matched with
    // K there, and that record's Name is the result.
    name->SetFieldKind(fkLookup);
    name->SetKeyFields("F1");
    name->SetLookupDataSet(lookup);
    name->SetLookupKeyFields("K");
    name->SetLookupResultField("Name");
    name->SetDataSet(Table);
    Table->Open();
    Grid->SetDataSource(Source);
    TColumnEh* column = Grid->GetColumns()->Add();
    column->SetFieldName("Name");
    EXPECT_EQ(column->UsedLookupDataSet(), lookup);
    EXPECT_EQ(column->FullListDataSet(), lookup);

    auto* listSource = new TDataSource(Form);
    listSource->SetDataSet(other);
    column->GetDropDownBox()->SetListSource(listSource);
    EXPECT_EQ(column->UsedLookupDataSet(), other);
    // The list source changes only the dataset in use; the full list still comes from the field's
    // lookup dataset.
    EXPECT_EQ(column->FullListDataSet(), lookup);
    // The source is freed while the box still points to it. The box must drop the pointer, and the
    // column must fall back to the field's lookup dataset.
    delete listSource;
    EXPECT_EQ(column->GetDropDownBox()->GetListSource(), nullptr);
    EXPECT_EQ(column->UsedLookupDataSet(), lookup);
}

// The grid is written three times: with an untouched box, with changed settings, and without the
// list source so that the text can be read into a grid that has no form.
TEST(DropDownBoxStreaming, TheBoxIsWrittenAndReadWithItsColumn)
{
    TTestHarness harness;
    auto* form = new TForm(nullptr);
    static_cast<TComponent*>(form)->SetName("Form1");
    auto* source = new TDataSource(form);
    // The source and its form both need names, since the reference is written as the path
    // Form1.Src1.
    static_cast<TComponent*>(source)->SetName("Src1");
    auto* grid = new TDBGridEh(form);
    static_cast<TComponent*>(grid)->SetName("Grid1");
    grid->SetParent(form);
    TColumnEh* column = grid->GetColumns()->Add();
    column->SetFieldName("SN");
    const String plain = ComponentToText(grid);
    // An untouched box writes nothing at all, so default values stay out of the stream.
    EXPECT_EQ(plain.find("DropDownBox"), String::npos) << plain;

    column->GetDropDownBox()->SetAutoFitColWidths(false);
    column->GetDropDownBox()->SetUseMultiTitle(true);
    column->GetDropDownBox()->SetListSource(source);
    grid->GetIndicatorTitle()->SetShowDropDownSign(true);
    grid->GetIndicatorTitle()->SetUseGlobalMenu(false);
    const String text = ComponentToText(grid);
    for (const char* written :
         {"DropDownBox.AutoFitColWidths = False", "DropDownBox.ListSource = Form1.Src1",
          "DropDownBox.UseMultiTitle = True", "IndicatorTitle.ShowDropDownSign = True",
          "IndicatorTitle.UseGlobalMenu = False"})
        EXPECT_NE(text.find(written), String::npos) << written << " not in\n" << text;
    // The options were not changed, so they must stay out even though other settings of the same
    // box are now written.
    EXPECT_EQ(text.find("DropDownBox.Options"), String::npos) << text;

    // Read back alone: the source is the form's, so it stays out.
    column->GetDropDownBox()->SetListSource(nullptr);
    const String alone = ComponentToText(grid);
    std::unique_ptr<TDBGridEh> copy(new TDBGridEh(nullptr));
    TStringStream stream(alone);
    ReadComponentFromStream(&stream, copy.get());
    TColumnDropDownBoxEh* box = copy->GetColumns()->GetColumn(0)->GetDropDownBox();
    EXPECT_FALSE(box->GetAutoFitColWidths());
    EXPECT_TRUE(box->GetUseMultiTitle());
    // Writing the copy again and comparing the whole text also catches a lost or altered property
    // that the two checks above do not name.
    EXPECT_EQ(ComponentToText(copy.get()), alone);
    delete form;
}

// The cases run in order on one grid, each starting from the value the last one left: off to off,
// off to on, on to on, on to off. Only the second and fourth are changes.
TEST_F(DropDownBoxTest, TheIndicatorSignRepaintsOnlyWhenItChanges)
{
    OpenTable(2);
    Grid->SetDataSource(Source);
    Form->Show();
    // The first paint has to be over before the update region is looked at.
    Harness.ProcessMessages();
    struct TCase {
        bool Value;
        bool Repaints;
    };
    for (TCase c : {TCase{false, false}, TCase{true, true}, TCase{true, false},
                    TCase{false, true}}) {
        // Emptying the update region first means that a region found afterwards was invalidated by
        // the setter. No messages may be processed in between, as a paint would empty it again.
        ValidateRect(Grid->GetHandle(), nullptr);
        Grid->GetIndicatorTitle()->SetShowDropDownSign(c.Value);
        RECT r{};
        EXPECT_EQ(GetUpdateRect(Grid->GetHandle(), &r, FALSE) != 0, c.Repaints) << c.Value;
    }
}
