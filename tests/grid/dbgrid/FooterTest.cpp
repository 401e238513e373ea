// Footer values over the grid's sum list, and the unit's resources.

#include "DBGridTestSupport.h"

#include "grid/DBGridEh/Resources.h"

using Footers = TDBGridFixture;

// Each case sets up one column's footer, has the sum list recalculated and compares the text the
// grid would show. The cases share four columns, so each one undoes what could leak into the next.
TEST_F(Footers, ValuesByTypeAndFieldKind)
{
    Table->GetFieldDefs()->Add("N", ftInteger);
    Table->GetFieldDefs()->Add("X", ftFloat);
    Table->Open();
    // N holds 1, 2, 2, 5 and X half of each: 0.5, 1, 1, 2.5.
    for (Integer n : {1, 2, 2, 5})
        Table->AppendRecord({n, n * 0.5});
    Table->First();
    // Three columns show the same field N, so footers of different kinds can stand over one field.
    for (const char* name : {"N", "X", "N", "N"})
        Grid->GetColumns()->Add()->SetFieldName(name);
    Grid->SetDataSource(Source);
    Grid->SetFooterRowCount(1);
    struct Case {
        Integer Column;
        TFooterValueType Type;
        const char* Format;
        const char* Text;
    };
    const Case cases[] = {
        {0, fvtAvg, "", "2"},        // 10 / 4 = 2.5: halves to even
        {1, fvtSum, "", "5"},        // 0.5 + 1 + 1 + 2.5
        {2, fvtCount, "", "4"},      // records
        {3, fvtSum, "0.00", "10.00"},
        {0, fvtStaticText, "", "total"},
        {1, fvtFieldValue, "", "0.5"},
        {0, fvtNon, "", ""},
    };
    for (const Case& c : cases) {
        TColumnFooterEh* footer = Column(c.Column)->GetFooter();
        footer->SetValueType(c.Type);
        footer->SetDisplayFormat(c.Format);
        // Set in every case, though only the static text footer may show it; the others must
        // ignore it.
        footer->SetValue("total");
        // This kind reads the current record and not the sum list: the table is on its first
        // record, where X is 0.5.
        if (c.Type == fvtFieldValue)
            footer->SetFieldName("X");
        Grid->GetSumList()->SetActive(true);
        Grid->GetSumList()->RecalcAll();
        EXPECT_EQ(Grid->GetFooterValue(0, Column(c.Column)), c.Text)
            << c.Column << " " << static_cast<int>(c.Type);
        // Cleared so that a later case on this column falls back on the column's own field.
        footer->SetFieldName("");
    }
    // 3.5 shows 4.
    Table->Last();
    Table->Edit();
    // N is now 1, 2, 2, 9, so the average is 14 / 4 = 3.5. Its half goes to the even 4, as 2.5
    // went to 2.
    Table->FieldByName("N")->SetAsInteger(9);
    Table->Post();
    Column(0)->GetFooter()->SetValueType(fvtAvg);
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), "4");
    // A sum over a field the dataset lacks shows "0" (the sum list itself
    // refuses to scan such a field).
    Grid->GetSumList()->SetActive(false);
    Column(1)->GetFooter()->SetFieldName("Missing");
    Column(1)->GetFooter()->SetValueType(fvtSum);
    EXPECT_EQ(Grid->GetFooterValue(0, Column(1)), "0");
}

// The item is made when the footer becomes an aggregate, kept while it changes from one aggregate
// to another, and removed when it stops being one or its column is deleted.
TEST_F(Footers, EachAggregateFooterOwnsOneSumItem)
{
    TColumnEh* column = Grid->GetColumns()->Add();
    column->SetFieldName("N");
    TColumnFooterEh* footer = column->GetFooter();
    TDBSumCollection* sums = Grid->GetSumList()->GetSumCollection();
    footer->SetValueType(fvtSum);
    ASSERT_EQ(sums->GetCount(), 1);
    TDBSum* item = footer->GetSumValue();
    EXPECT_EQ(item->GetFieldName(), "N");
    footer->SetValueType(fvtCount);
    EXPECT_EQ(footer->GetSumValue(), item);
    EXPECT_EQ(item->GetGroupOperation(), goCount);
    // A count is of records, so the item gives up its field name.
    EXPECT_EQ(item->GetFieldName(), "");
    footer->SetValueType(fvtStaticText);
    EXPECT_EQ(footer->GetSumValue(), nullptr);
    EXPECT_EQ(sums->GetCount(), 0);
    footer->SetValueType(fvtAvg);
    EXPECT_EQ(sums->GetCount(), 1);
    delete column;
    EXPECT_EQ(sums->GetCount(), 0);
}

TEST_F(Footers, FieldValueOnAClosedDatasetIsEmpty)
{
    OpenTable(1);
    Grid->GetColumns()->Add()->SetFieldName("F1");
    Grid->SetDataSource(Source);
    TColumnFooterEh* footer = Column(0)->GetFooter();
    footer->SetValueType(fvtFieldValue);
    footer->SetFieldName("F1");
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), "11");
    Table->Close();
    // The column and its footer are still set up; only the dataset is closed, and the value must
    // come back empty without an error.
    EXPECT_EQ(Grid->GetFooterValue(0, Column(0)), "");
}

TEST(DBGridResources, ImagesFontAndCursorsAreBuiltIn)
{
    InitDBGridEhUnit();
    ASSERT_NE(DBGridEhIndicators(), nullptr);
    EXPECT_EQ(DBGridEhIndicators()->GetCount(), 7);
    EXPECT_EQ(DBGridEhSortMarkerImages()->GetCount(), 3);
    EXPECT_EQ(DBGridEhSortMarkerFont()->GetName(), "Arial");
    // A negative height is the font's character height, without the internal leading.
    EXPECT_LT(DBGridEhSortMarkerFont()->GetHeight(), 0);
    EXPECT_NE(DBGridEhDownCursor(), nullptr);
    EXPECT_NE(DBGridEhRightCursor(), nullptr);
    EXPECT_NE(DBGridEhLeftCursor(), nullptr);
    EXPECT_EQ(DBGridEhInplaceSearchTimeOut, 1500);
    // Making the indicator anew must replace its image and not add one, so the count stays at 7.
    RecreateInplaceSearchIndicator();
    EXPECT_EQ(DBGridEhIndicators()->GetCount(), 7);
    DoneDBGridEhUnit();
}
