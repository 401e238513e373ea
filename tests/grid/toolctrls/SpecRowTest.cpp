// The special row and the field-value routines.

#include "ToolCtrlsTestSupport.h"

#include "platform/db/MemoryDataSet.h"

namespace {

std::vector<String> CellsOf(TSpecRowEh& Row)
{
    std::vector<String> cells;
    for (Integer i = 0; i < Row.GetCellCount(); ++i)
        cells.push_back(Row.GetCellText(i));
    return cells;
}

TEST(TSpecRowTest, CellsTextSplitsAtSemicolonsOutsideQuotes)
{
    struct TCase {
        String Text;
        std::vector<String> Cells;
    };
    // A trailing semicolon adds no cell, while two in a row give an empty one. Control characters
    // before a cell are skipped but spaces are kept. A closing quote ends its cell, so the text
    // right behind it starts another: "q"tail gives q and tail. A doubled quote inside quotes
    // stands for one quote.
    const TCase cases[] = {
        {"a;b;\"c;d\"", {"a", "b", "c;d"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {"\x01\x02 x ; y", {" x ", " y"}},
        {"\"q\"tail;z", {"q", "tail", "z"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"", {}},
    };
    TSpecRowEh row(nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The row is reused, so each text must replace the cells of the one before; the empty text
        // at the end must leave none.
        row.SetCellsText(c.Text);
        EXPECT_EQ(CellsOf(row), c.Cells);
    }
    row.SetCellsText("a;b");
    // Two cells have the indexes 0 and 1. Reading just outside them gives an empty text instead of
    // an error.
    EXPECT_EQ(row.GetCellText(-1), "");
    EXPECT_EQ(row.GetCellText(2), "");
}

TEST(TSpecRowTest, DefaultsNotificationsAndKeys)
{
    TSpecRowEh row(nullptr);
    EXPECT_EQ(row.GetShortCut(), 32814);
    EXPECT_TRUE(row.GetShowIfNotInKeyList());
    EXPECT_FALSE(row.GetVisible());
    EXPECT_TRUE(VarIsNull(row.GetValue()));
    Integer changes = 0;
    row.OnChanged = [&](TObject*) { ++changes; };
    row.SetValue(5);
    row.SetValue(5.0); // equal: no change
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(row.LocateKey(5)); // invisible
    row.SetVisible(true);
    EXPECT_TRUE(row.LocateKey(5));
    // A text that is no number simply fails to match 5; the comparison must not raise.
    EXPECT_FALSE(row.LocateKey("5x"));

    TSpecRowEh copy(nullptr);
    Integer copies = 0;
    copy.OnChanged = [&](TObject*) { ++copies; };
    row.SetCellsText("x;y");
    // Several properties change here, yet the copy reports them with a single OnChanged.
    copy.Assign(&row);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(copy.GetCellsText(), "x;y");
    EXPECT_TRUE(copy.GetVisible());
    EXPECT_TRUE(copy.IsColorStored()); // the source's colour became its own
}

TEST(TSpecRowTest, FollowsItsOwnersFontUntilSet)
{
    TForm form(nullptr);
    form.GetFont()->SetSize(9);
    TSpecRowEh row(&form);
    // Changed after the row was made, so the row must follow its owner and not keep the size 9 it
    // started with.
    form.GetFont()->SetSize(14);
    EXPECT_EQ(row.GetFont()->GetSize(), 14);
    EXPECT_FALSE(row.IsFontStored());
    TFont own;
    own.SetSize(20);
    // A font of its own ends the following: the form's later change to 8 leaves the row at 20, and
    // the font now counts as stored.
    row.SetFont(&own);
    form.GetFont()->SetSize(8);
    EXPECT_EQ(row.GetFont()->GetSize(), 20);
    EXPECT_TRUE(row.IsFontStored());
}

TEST(TVarCompareTest, EqualityNeverRaises)
{
    struct TCase {
        const char* Name;
        Variant A, B;
        bool Equal;
    };
    // Null and Empty each equal themselves but not each other. Arrays are compared element by
    // element with the same rules, so 1 matches 1.0 inside them too. Values that cannot be
    // converted, such as abc and 5, are unequal.
    const TCase cases[] = {
        {"1 and 1.0", 1, 1.0, true},
        {"Null and Null", Null(), Null(), true},
        {"Empty and Null", Unassigned(), Null(), false},
        {"Empty and Empty", Unassigned(), Unassigned(), true},
        {"abc and 5", "abc", 5, false},
        {"array and value", VarArrayOf({1, 2}), 1, false},
        {"same arrays", VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), true},
        {"arrays apart", VarArrayOf({1, 2}), VarArrayOf({1, 3}), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(VarEquals(c.A, c.B), c.Equal) << c.Name;
}

TEST(TVarCompareTest, NullOrdersFirstAndErrorsPassOn)
{
    EXPECT_EQ(DBVarCompareValue(Null(), 5), vrLessThan);
    EXPECT_EQ(DBVarCompareValue(5, Null()), vrGreaterThan);
    EXPECT_EQ(DBVarCompareValue(Null(), Null()), vrEqual);
    // The first elements are equal, so the second pair decides: 2 is less than 3.
    EXPECT_EQ(DBVarCompareValue(VarArrayOf({1, 2}), VarArrayOf({1, 3})), vrLessThan);
    // An array and a single value have no order, only inequality.
    EXPECT_EQ(DBVarCompareValue(VarArrayOf({1}), 1), vrNotEqual);
    // The same pair gives plain false in VarEquals; here the conversion error reaches the caller.
    EXPECT_THROW(DBVarCompareValue("abc", 5), Exception);
}

class TFieldRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Table.GetFieldDefs()->Add("A", ftInteger);
        Table.GetFieldDefs()->Add("B", ftString, 10);
        // The fields are defined first because the data set is built from these definitions. The
        // record then fills them in that order: A is 1, B is "one".
        Table.CreateDataSet();
        Table.AppendRecord({1, "one"});
    }
    TMemoryDataSet Table{nullptr};
};

TEST_F(TFieldRoutinesTest, FieldListsStopAtTheFirstMissingName)
{
    TList list;
    try {
        // Names are resolved from left to right. A is already in the list when X raises, and B is
        // never reached, so the caller is left with a list of one field.
        GetFieldsProperty(&list, &Table, nullptr, "A;X;B");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), "Field 'X' not found");
    }
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(static_cast<TField*>(list.Get(0)), Table.FindField("A"));
    // This form returns the fields in the order they are named, B before A, not in table order.
    const TFieldsArrEh fields = GetFieldsProperty(&Table, nullptr, "B;A");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], Table.FindField("B"));
}

TEST_F(TFieldRoutinesTest, SettingNullClearsEveryNamedField)
{
    Table.Edit();
    // A single Null serves all the named fields, while the array below is spread over them by
    // position: 7 goes to A and "seven" to B.
    DataSetSetFieldValues(&Table, "A;B", Null());
    EXPECT_TRUE(Table.FindField("A")->GetIsNull());
    EXPECT_TRUE(Table.FindField("B")->GetIsNull());
    DataSetSetFieldValues(&Table, "A;B", VarArrayOf({7, "seven"}));
    EXPECT_EQ(Table.FindField("A")->GetAsInteger(), 7);
    EXPECT_EQ(Table.FindField("B")->GetAsString(), "seven");
    Table.Cancel();
}

} // namespace
