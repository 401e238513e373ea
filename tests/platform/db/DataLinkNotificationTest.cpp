// The notifications a data link hears, in order and with their arguments,
// and the record window it keeps inside the dataset's buffers.

#include "DataSetTestSupport.h"

namespace {

// Checks which notifications a link hears for each dataset operation, in what order, and which
// records its window then shows. SetUp attaches a recording link that asks for five rows and
// clears its log, so a test starts on record 1 with the window at 1 to 5. In the log,
// Scrolled(d)@r means that the window moved by d records and the active row is now r, counted from
// zero. Take() returns and empties the log, and WindowIds lists the IDs the window shows. Other
// links declared in the tests are locals and are detached before they go out of scope.
class DataLinkNotificationTest : public TNumberedTable {
protected:
    void SetUp() override
    {
        TNumberedTable::SetUp();
        Link.SetBufferCount(5);
        Link.SetDataSource(Source);
        // Drops the words logged while attaching, so that each test sees only its own events.
        Link.Log.clear();
    }
    void TearDown() override { Link.SetDataSource(nullptr); }

    TRecordingLink Link;
};

TEST_F(DataLinkNotificationTest, OpenAndCloseReportActivity)
{
    Table->Close();
    EXPECT_EQ(Link.Take(), "Inactive");
    EXPECT_EQ(Table->GetBufferCount(), 0);
    Table->Open();
    EXPECT_EQ(Link.Take(), "Active");
    // Closing gave the buffers up; opening allocates them again from the count the link still asks
    // for.
    EXPECT_EQ(Table->GetBufferCount(), 5);
    EXPECT_EQ(Link.GetRecordCount(), 5);
    EXPECT_EQ(Link.GetActiveRecord(), 0);
    EXPECT_EQ(WindowIds(Link, Table), "1,2,3,4,5");
}

TEST_F(DataLinkNotificationTest, ScrollInsideTheBufferReportsZero)
{
    // Four steps lead from row 0 to row 4, the last of the five, so the window never has to move
    // and each distance is 0.
    for (Integer step = 1; step <= 4; ++step)
        Table->Next();
    EXPECT_EQ(Link.Take(), "Scrolled(0)@1 Scrolled(0)@2 Scrolled(0)@3 Scrolled(0)@4");
    Table->Prior();
    EXPECT_EQ(Link.Take(), "Scrolled(0)@3");
    EXPECT_EQ(WindowIds(Link, Table), "1,2,3,4,5");
}

TEST_F(DataLinkNotificationTest, ScrollBeyondTheBufferReportsTheRecordsMoved)
{
    // Goes to the last row of the window, so the next step has to shift it.
    Table->MoveBy(4);
    Link.Log.clear();
    Table->Next();
    EXPECT_EQ(Link.Take(), "Scrolled(1)@4");
    EXPECT_EQ(WindowIds(Link, Table), "2,3,4,5,6");
    // From record 6 to 9: the window moves from 2-6 to 5-9 and the active row stays at 4. MoveBy
    // returns the number of records really moved.
    EXPECT_EQ(Table->MoveBy(3), 3);
    EXPECT_EQ(Link.Take(), "Scrolled(3)@4");
    EXPECT_EQ(WindowIds(Link, Table), "5,6,7,8,9");
    EXPECT_EQ(CurrentId(), 9);

    // Back to the top of the window, then one beyond it.
    Table->MoveBy(-4);
    EXPECT_EQ(Link.Take(), "Scrolled(0)@0");
    Table->Prior();
    EXPECT_EQ(Link.Take(), "Scrolled(-1)@0");
    EXPECT_EQ(WindowIds(Link, Table), "4,5,6,7,8");
    // Only three records lie before record 4, so the move stops there: the result is -3, not -10,
    // and Bof is set.
    EXPECT_EQ(Table->MoveBy(-10), -3);
    EXPECT_EQ(Link.Take(), "Scrolled(-3)@0");
    EXPECT_TRUE(Table->GetBof());
    EXPECT_EQ(WindowIds(Link, Table), "1,2,3,4,5");
}

TEST_F(DataLinkNotificationTest, MovingPastTheEndsStopsThere)
{
    Table->Last();
    // A jump to either end is reported as a general change, not as a scroll distance.
    EXPECT_EQ(Link.Take(), "Changed");
    EXPECT_EQ(Link.GetActiveRecord(), 4);
    EXPECT_EQ(WindowIds(Link, Table), "16,17,18,19,20");
    EXPECT_TRUE(Table->GetEof());
    // There is nothing after the last record: the move returns 0 and the links hear nothing.
    EXPECT_EQ(Table->MoveBy(1), 0);
    EXPECT_EQ(Link.Take(), "");
    Table->First();
    EXPECT_EQ(Link.Take(), "Changed");
    EXPECT_TRUE(Table->GetBof());
    EXPECT_EQ(Link.GetActiveRecord(), 0);
}

TEST_F(DataLinkNotificationTest, EditPostAndCancel)
{
    // Makes the link log the browse check as well, which the scroll tests above leave out of their
    // strings.
    Link.LogCheckBrowse = true;
    Table->Next();
    Link.Log.clear();
    Table->Edit();
    // Record(nil) means the whole record; a write to one field, as below, names that field
    // instead.
    EXPECT_EQ(Link.Take(), "CheckBrowse Editing Record(nil)");
    Table->FieldByName("Name")->SetAsString("changed");
    EXPECT_EQ(Link.Take(), "Record(Name)");
    Table->Post();
    // UpdateData comes first so that links can still write their pending input into the record
    // before it is checked and stored.
    EXPECT_EQ(Link.Take(), "UpdateData CheckBrowse Browsing Changed");
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "changed");

    Table->Edit();
    Table->FieldByName("Name")->SetAsString("dropped");
    Link.Log.clear();
    Table->Cancel();
    // No UpdateData here: cancelling discards pending input, so the links are not asked for it.
    EXPECT_EQ(Link.Take(), "CheckBrowse Browsing Changed");
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "changed");
    EXPECT_EQ(Link.GetActiveRecord(), 1);
}

TEST_F(DataLinkNotificationTest, InsertShowsTheNewRecordInPlace)
{
    Link.LogCheckBrowse = true;
    Table->MoveBy(2);
    Link.Log.clear();
    Table->Insert();
    EXPECT_EQ(Link.Take(), "CheckBrowse Editing Changed");
    EXPECT_EQ(Table->GetState(), dsInsert);
    // The new record takes the row of record 3, which moves down, so the active row stays at 2.
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    EXPECT_TRUE(Table->FieldByName("ID")->GetIsNull());
    Table->FieldByName("ID")->SetAsInteger(100);
    Link.Log.clear();
    Table->Post();
    EXPECT_EQ(Link.Take(), "UpdateData CheckBrowse Browsing Changed");
    EXPECT_EQ(CurrentId(), 100);
    // The record was stored where it was inserted, before 3, and record 5 no longer fits in the
    // five rows.
    EXPECT_EQ(WindowIds(Link, Table), "1,2,100,3,4");
}

TEST_F(DataLinkNotificationTest, AppendEntersInsertAfterTheLastRecord)
{
    Link.LogCheckBrowse = true;
    Table->Append();
    EXPECT_EQ(Link.Take(), "CheckBrowse Editing Changed");
    // The new record comes after record 20 and takes the last row; once posted, the window is 17
    // to 21.
    EXPECT_EQ(Link.GetActiveRecord(), 4);
    Table->FieldByName("ID")->SetAsInteger(21);
    Table->Post();
    EXPECT_EQ(WindowIds(Link, Table), "17,18,19,20,21");
    EXPECT_EQ(Table->GetRecordCount(), 21);
}

TEST_F(DataLinkNotificationTest, DeleteMovesToTheNextRecordOrThePreviousAtTheEnd)
{
    Link.LogCheckBrowse = true;
    Table->MoveBy(2);
    Link.Log.clear();
    Table->Delete();
    // Deleting does not change the dataset's state, so neither Editing nor Browsing appears.
    EXPECT_EQ(Link.Take(), "CheckBrowse Changed");
    // Record 4 moves up into row 2, where record 3 was.
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    EXPECT_EQ(WindowIds(Link, Table), "1,2,4,5,6");

    Table->Last();
    Table->Delete();
    // Record 20 was the last, so there is no next one and the dataset falls back to 19. Two
    // deletions leave 18 of the 20 records.
    EXPECT_EQ(CurrentId(), 19);
    EXPECT_EQ(Table->GetRecordCount(), 18);
}

TEST_F(DataLinkNotificationTest, CancelOfAnInsertReturnsToTheRecordBefore)
{
    Link.LogCheckBrowse = true;
    Table->MoveBy(3);
    Table->Insert();
    Link.Log.clear();
    Table->Cancel();
    EXPECT_EQ(Link.Take(), "CheckBrowse Browsing Changed");
    // The insert was opened on record 4; cancelling returns to it, not to the start of the table.
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(Table->GetRecordCount(), RowCount);
}

TEST_F(DataLinkNotificationTest, DisabledControlsHearOneChangeAtTheEnd)
{
    Table->DisableControls();
    // The calls nest: two disables need two enables, so the first EnableControls below still
    // leaves the links silent.
    Table->DisableControls();
    Table->MoveBy(7);
    Table->Edit();
    Table->Cancel();
    Table->EnableControls();
    EXPECT_TRUE(Table->ControlsDisabled());
    EXPECT_EQ(Link.Take(), "");
    Table->EnableControls();
    EXPECT_FALSE(Table->ControlsDisabled());
    // The move, the edit and the cancel are summed up in one word. The dataset did move meanwhile,
    // from record 1 by 7 to record 8.
    EXPECT_EQ(Link.Take(), "Changed");
    EXPECT_EQ(CurrentId(), 8);
}

TEST_F(DataLinkNotificationTest, ClosingWhileDisabledReportsTheStateOnEnable)
{
    // The close and the reopen cancel out, so the link hears neither Inactive nor Active.
    Table->DisableControls();
    Table->Close();
    Table->Open();
    Table->EnableControls();
    // The state is the same as before; the layout may have changed.
    EXPECT_EQ(Link.Take(), "Layout");
}

TEST_F(DataLinkNotificationTest, NestedUpdateRecordDoesNothing)
{
    struct TNestingLink : TDataLink {
        Integer Calls = 0;
        void UpdateData() override
        {
            ++Calls;
            // Asks for an update from inside an update. Without a guard the two methods would call
            // each other without end; one counted call shows that the inner request is dropped.
            UpdateRecord();
        }
    } nesting;
    nesting.SetDataSource(Source);
    Table->Edit();
    Table->UpdateRecord();
    EXPECT_EQ(nesting.Calls, 1);
    Table->Cancel();
    nesting.SetDataSource(nullptr);
}

TEST_F(DataLinkNotificationTest, RecordChangesDuringUpdateDataAreNotEchoed)
{
    struct TWritingLink : TDataLink {
        Integer Echoes = 0;
        void UpdateData() override { GetDataSet()->FieldByName("Name")->SetAsString("typed"); }
        // Counts only changes that name a field; a whole-record change passes null and is left
        // out.
        void RecordChanged(TField* Field) override { Echoes += Field ? 1 : 0; }
    } writer;
    writer.SetDataSource(Source);
    Table->Edit();
    // Drops whatever Edit may have counted, so that only the write made during Post matters.
    writer.Echoes = 0;
    Table->Post();
    // The link wrote the value itself during UpdateData, so it is not told about it, yet the value
    // is stored.
    EXPECT_EQ(writer.Echoes, 0);
    EXPECT_EQ(Table->FieldByName("Name")->GetAsString(), "typed");
    writer.SetDataSource(nullptr);
}

TEST_F(DataLinkNotificationTest, FocusControlIsOfferedToTheLinks)
{
    Table->FieldByName("Name")->FocusControl();
    EXPECT_EQ(Link.Take(), "Focus(Name)");
}

TEST_F(DataLinkNotificationTest, DetailLinksHearEventsBeforeVisualOnes)
{
    struct TOrderLink : TDataLink {
        std::vector<String>* Order = nullptr;
        String Name;
        void DataSetChanged() override { Order->push_back(Name); }
    };
    std::vector<String> order;
    TOrderLink visual1, detail, visual2;
    // All three links write into one list, so it gives their order relative to each other.
    visual1.Order = detail.Order = visual2.Order = &order;
    visual1.Name = "visual1";
    visual2.Name = "visual2";
    detail.Name = "detail";
    visual1.SetVisualControl(true);
    visual2.SetVisualControl(true);
    // A detail link is deliberately attached between the visual ones: it is still called first,
    // and the visual links follow from the last attached to the first.
    visual1.SetDataSource(Source);
    detail.SetDataSource(Source);
    visual2.SetDataSource(Source);
    Table->First();
    EXPECT_EQ(order, (std::vector<String>{"detail", "visual2", "visual1"}));
}

// ---- Buffer count and active record ------------------------------------------

TEST_F(DataLinkNotificationTest, BufferCountIsTheLargestWish)
{
    TRecordingLink small;
    small.SetBufferCount(2);
    small.SetDataSource(Source);
    // The fixture's link asks for 5 and this one for 2; the dataset serves the larger wish.
    EXPECT_EQ(Table->GetBufferCount(), 5);
    TRecordingLink large;
    large.SetBufferCount(8);
    large.SetDataSource(Source);
    EXPECT_EQ(Table->GetBufferCount(), 8);
    EXPECT_EQ(large.GetRecordCount(), 8);
    // When the largest wish goes away the buffer shrinks to the next largest, the fixture's 5.
    large.SetDataSource(nullptr);
    EXPECT_EQ(Table->GetBufferCount(), 5);
    small.SetDataSource(nullptr);
}

TEST_F(DataLinkNotificationTest, ShrinkingTheBufferKeepsTheCurrentRecord)
{
    Link.SetBufferCount(10);
    Table->MoveBy(8);
    EXPECT_EQ(Link.GetActiveRecord(), 8);
    Link.SetBufferCount(3);
    EXPECT_EQ(Table->GetBufferCount(), 3);
    EXPECT_EQ(CurrentId(), 9);
    // Record 9 was in row 8, beyond the three rows left, so the window moves down just far enough
    // to keep it, as its last row.
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    EXPECT_EQ(WindowIds(Link, Table), "7,8,9");
}

TEST_F(DataLinkNotificationTest, GrowingTheBufferNearTheEndReadsRecordsBefore)
{
    Table->Last();
    Link.SetBufferCount(8);
    EXPECT_EQ(CurrentId(), 20);
    // Nothing follows record 20, so the three extra rows are filled with 13 to 15 from before the
    // window, and the current record goes from row 4 to row 7.
    EXPECT_EQ(Link.GetActiveRecord(), 7);
    EXPECT_EQ(WindowIds(Link, Table), "13,14,15,16,17,18,19,20");
}

TEST_F(DataLinkNotificationTest, SmallerLinksKeepTheirOwnWindow)
{
    TRecordingLink small;
    small.SetBufferCount(2);
    small.SetDataSource(Source);
    small.Log.clear();
    Table->MoveBy(3);
    // The dataset scrolled inside its 5 buffers; the small window moved by 2.
    EXPECT_EQ(small.Take(), "Scrolled(2)@1");
    EXPECT_EQ(WindowIds(small, Table), "3,4");
    Table->Prior();
    // Record 3 is already the upper row of the small window, so only the active row changes.
    EXPECT_EQ(small.Take(), "Scrolled(0)@0");
    Table->Prior();
    EXPECT_EQ(small.Take(), "Scrolled(-1)@0");
    EXPECT_EQ(WindowIds(small, Table), "2,3");
    small.SetDataSource(nullptr);
}

TEST_F(DataLinkNotificationTest, ActiveRecordPointsFieldsAtAnotherRow)
{
    Table->MoveBy(1);
    // Points the fields at row 3 of the window without moving the dataset; this is how a grid can
    // read rows other than the current one.
    Link.SetActiveRecord(3);
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(Table->FieldByName("Name")->GetDisplayText(), "N4");
    EXPECT_EQ(Table->GetRecNo(), 4);
    // The current record has been row 1 all along. Whoever borrows another row has to put the
    // active row back.
    Link.SetActiveRecord(1);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Table->GetRecNo(), 2);
}

TEST_F(DataLinkNotificationTest, AnEmptyDatasetHasNoRecordsInTheWindow)
{
    Table->EmptyDataSet();
    EXPECT_EQ(Link.Take(), "Changed");
    EXPECT_EQ(Link.GetRecordCount(), 0);
    EXPECT_TRUE(Table->IsEmpty());
    EXPECT_TRUE(Table->GetBof());
    EXPECT_TRUE(Table->GetEof());
    // With no record to read, a field gives null and does not raise.
    EXPECT_TRUE(Table->FieldByName("ID")->GetIsNull());
}

} // namespace
