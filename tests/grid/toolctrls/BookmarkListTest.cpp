// The bookmark list on a memory table, and the distinct values of a field.

#include "ToolCtrlsTestSupport.h"

#include "platform/db/MemoryDataSet.h"

namespace {

// Supplies the data set through the virtual getter and counts the two notifications, so a test can
// tell that a repaint was asked for without having a grid. The data set pointer is borrowed, not
// owned.
class TProbeBMList : public TBMListEh {
public:
    explicit TProbeBMList(TDataSet* DataSet) : FDataSet(DataSet) {}
    Integer Invalidates = 0;
    Integer States = 0;

protected:
    TDataSet* GetDataSet() override { return FDataSet; }
    void Invalidate() override { ++Invalidates; }
    void UpdateState() override { ++States; }

private:
    TDataSet* FDataSet;
};

class TBookmarkListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Table.GetFieldDefs()->Add("Id", ftInteger);
        Table.GetFieldDefs()->Add("Name", ftString, 10);
        Table.CreateDataSet();
        // Ids follow the append order, so record number and Id agree and "dataset order" in the
        // tests means ascending Id.
        for (Integer i = 1; i <= 10; ++i)
            Table.AppendRecord({i, "n" + std::to_string(i)});
        // Linked once the table is open and filled; the selection calls in the tests rely on this
        // link.
        List.LinkActive(true);
    }
    // A failed ASSERT here leaves just this helper, not the test that called it.
    void GoTo(Integer Id) { ASSERT_TRUE(Table.Locate("Id", Id, {})); }
    // Moves the table to the row as a side effect, so a test that needs the former current row
    // must go back to it.
    String BookmarkOf(Integer Id)
    {
        GoTo(Id);
        return Table.GetBookmark();
    }
    // Visits the selected rows in the list's own order and leaves the table on the last one
    // visited.
    std::vector<Integer> SelectedIds()
    {
        std::vector<Integer> ids;
        for (Integer i = 0; i < List.GetCount(); ++i) {
            Table.GotoBookmark(List.GetItem(i));
            ids.push_back(Table.FindField("Id")->GetAsInteger());
        }
        return ids;
    }

    // Declared before List because List takes its address; members are destroyed in reverse, so
    // the table also outlives the list.
    TMemoryDataSet Table{nullptr};
    TProbeBMList List{&Table};
};

TEST_F(TBookmarkListTest, SelectedRowsKeepTheDatasetsOrder)
{
    // Selecting out of order and 2 twice checks both sorting and duplicates: 5, 2, 9, 2 must end
    // as 2, 5, 9.
    for (Integer id : {5, 2, 9, 2}) {
        GoTo(id);
        List.SetCurrentRowSelected(true);
    }
    EXPECT_EQ(SelectedIds(), (std::vector<Integer>{2, 5, 9}));
    GoTo(7);
    EXPECT_FALSE(List.GetCurrentRowSelected());
    List.SetCurrentRowSelected(false); // not selected: nothing changes
    EXPECT_EQ(List.GetCount(), 3);

    // For a missing bookmark Find still sets index to the place where it would go: 7 falls between
    // 5 at 1 and 9 at 2, so the answer is 2. IndexOf gives -1 for the same row.
    Integer index = -1;
    EXPECT_FALSE(List.Find(BookmarkOf(7), index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(List.IndexOf(BookmarkOf(7)), -1);
    EXPECT_TRUE(List.Find(BookmarkOf(5), index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(List.IndexOf(BookmarkOf(9)), 2);
    // The lookup of 9 has moved the table, and deselecting acts on the current row.
    GoTo(5);
    List.SetCurrentRowSelected(false);
    EXPECT_EQ(SelectedIds(), (std::vector<Integer>{2, 9}));
}

TEST_F(TBookmarkListTest, DeleteGoesFromTheLastRow)
{
    std::vector<Integer> deleted;
    // Runs while the doomed record is still current, so its Id can still be read.
    Table.BeforeDelete = [&](TDataSet* D) {
        deleted.push_back(D->FindField("Id")->GetAsInteger());
    };
    for (Integer id : {3, 8, 6}) {
        GoTo(id);
        List.SetCurrentRowSelected(true);
    }
    List.Delete();
    // The rows were chosen as 3, 8, 6 but are held as 3, 6, 8, and deletion walks that order
    // backwards.
    EXPECT_EQ(deleted, (std::vector<Integer>{8, 6, 3}));
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_EQ(Table.GetRecordCount(), 7);
}

TEST_F(TBookmarkListTest, RefreshDropsRowsDeletedElsewhere)
{
    for (Integer id : {4, 5}) {
        GoTo(id);
        List.SetCurrentRowSelected(true);
    }
    // The result tells whether anything was dropped; with both rows still present nothing is.
    EXPECT_FALSE(List.Refresh());
    GoTo(4);
    Table.Delete();
    // Taken just before the call, as selecting rows may have asked for repaints too.
    const Integer before = List.Invalidates;
    EXPECT_TRUE(List.Refresh());
    EXPECT_EQ(SelectedIds(), (std::vector<Integer>{5}));
    EXPECT_EQ(List.Invalidates, before + 1);
}

TEST_F(TBookmarkListTest, SelectAllKeepsTheCurrentRowAndAClosedLinkRaises)
{
    GoTo(4);
    List.SelectAll();
    EXPECT_EQ(List.GetCount(), 10);
    EXPECT_EQ(Table.FindField("Id")->GetAsInteger(), 4);
    // The table itself stays open here; it is the link's state that empties the selection and
    // makes CurrentRow raise.
    List.LinkActive(false);
    EXPECT_EQ(List.GetCount(), 0);
    try {
        List.CurrentRow();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), "Cannot perform this operation on a closed dataset");
    }
}

class TFieldValueListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Table.GetFieldDefs()->Add("Name", ftString, 10);
        Table.CreateDataSet();
        // Five records hold three distinct names, out of order and with repeats.
        for (const char* name : {"b", "a", "b", "c", "a"})
            Table.AppendRecord({name});
        Values.SetDataSet(&Table);
        Values.SetFieldName("Name");
    }
    std::vector<String> Texts(TStrings* S)
    {
        std::vector<String> texts;
        for (Integer i = 0; i < S->GetCount(); ++i)
            texts.push_back(S->GetStrings(i));
        return texts;
    }
    TMemoryDataSet Table{nullptr};
    TDatasetFieldValueListEh Values;
};

TEST_F(TFieldValueListTest, DistinctSortedValuesAndTheCurrentRecordStays)
{
    // A middle record, so a scan that stopped at either end of the table without returning would
    // be noticed.
    Table.SetRecNo(3);
    auto* list = Supports<IMemTableDataFieldValueListEh>(&Values);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list->GetValues()), (std::vector<String>{"a", "b", "c"}));
    EXPECT_EQ(Table.GetRecNo(), 3);
    EXPECT_FALSE(Values.GetObsolete());
    // Adding a record makes the collected values obsolete, and the next GetValues collects them
    // again, now with "d" as the fourth.
    Table.AppendRecord({"d"});
    EXPECT_TRUE(Values.GetObsolete());
    EXPECT_EQ(Texts(Values.GetValues()).size(), 4u);
    // An unknown field gives an empty list rather than an error, and the list goes on reporting
    // itself obsolete.
    Values.SetFieldName("Missing");
    EXPECT_TRUE(Values.GetValues()->GetCount() == 0);
    EXPECT_TRUE(Values.GetObsolete());
}

TEST_F(TFieldValueListTest, AnErrorMidwayStillLeavesTheCurrentRecord)
{
    Table.SetRecNo(3);
    // Makes the scan fail as it lands on record 4, when the table has already left record 3.
    Table.AfterScroll = [](TDataSet* D) {
        if (D->GetRecNo() == 4)
            throw Exception("read failed");
    };
    EXPECT_THROW(Values.GetValues(), Exception);
    Table.AfterScroll = nullptr;
    EXPECT_EQ(Table.GetRecNo(), 3);
    // A DisableControls left without its EnableControls by the exception would show here.
    EXPECT_FALSE(Table.ControlsDisabled());
}

} // namespace
