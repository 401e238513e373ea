// Moving records inside an ordinary dataset: where they land, their order,
// their selection marks, nothing lost when a post raises; the grid's side
// hands the move to its event or its center.

#include "PaintTestSupport.h"

#include "grid/DBGridEh/MoveRecords.h"

#include <string>

namespace {

// Moves marked records inside a five-row table, first through MoveDataSetRecordsEh and then
// through the grid's MoveSelectedDataRows, and compares the order and marks with what is expected.
// Names are single letters, so a selection and an order both read as short strings. Each test
// begins with OpenFive; Select then sets the marks by name, and Order and Selected read the
// outcome. The last test checks the grid's timer instead.
class MoveRecords : public TPaintFixture {
protected:
    void OpenFive()
    {
        OpenRows({"A", "B", "C", "D", "E"});
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect, dgRowSelect});
        Show();
    }
    std::string Order()
    {
        std::string s;
        const TBookmark keep = Table->GetBookmark();
        for (Table->First(); !Table->GetEof(); Table->Next())
            s += Table->FieldByName("NAME")->GetAsString();
        Table->SetBookmark(keep);
        return s;
    }
    // Lists the marked records by name and not by position, so marks that followed their records
    // to a new place still read "BD". The cursor is left at the end of the table.
    std::string Selected()
    {
        std::string s;
        for (Table->First(); !Table->GetEof(); Table->Next())
            if (Grid->GetRowBookmarks()->GetCurrentRowSelected())
                s += Table->FieldByName("NAME")->GetAsString();
        return s;
    }
    // Replaces the earlier selection. Each name is looked up as part of the string, which works
    // because the names are single letters. It also leaves the cursor at the end.
    void Select(const std::string& Names)
    {
        Grid->GetRowBookmarks()->Clear();
        for (Table->First(); !Table->GetEof(); Table->Next())
            if (Names.find(Table->FieldByName("NAME")->GetAsString()) != std::string::npos)
                Grid->GetRowBookmarks()->SetCurrentRowSelected(true);
    }
};

} // namespace

TEST_F(MoveRecords, SelectedRecordsLandInTheirOrderAtTheTargetRow)
{
    struct Case {
        const char* Moved;
        Integer ToRecNo;
        const char* After;
    };
    // Take "BD" to 3: without them A, C, E remain, and the pair goes in after C, giving ACBDE.
    // "DE" to 1 goes before A. "BC" to 5 reaches the count, so the pair is appended and B itself
    // becomes record 4 - 1 = 3 of ADEBC counted from the C before the end.
    const Case cases[] = {
        {"B", 4, "ACDBE"},
        // Several records keep their dataset order (they were reversed).
        {"BD", 3, "ACBDE"},
        {"DE", 1, "DEABC"},
        {"A", 5, "BCDEA"}, // at or past the count: appended
        {"BC", 5, "ADEBC"},
    };
    OpenFive();
    for (const Case& c : cases) {
        Select(c.Moved);
        EXPECT_TRUE(MoveDataSetRecordsEh(Grid, Grid->GetRowBookmarks(), c.ToRecNo, false));
        EXPECT_EQ(Order(), c.After) << c.Moved << " to " << c.ToRecNo;
        EXPECT_EQ(Selected(), c.Moved); // the copies stay selected
        // Selected sees only records that still exist, so a mark left behind on a removed original
        // would show up here as a count that is too high.
        EXPECT_EQ(Grid->GetRowBookmarks()->GetCount(),
                  static_cast<Integer>(std::string(c.Moved).size()));
        // Back to A..E for the next case.
        Grid->GetRowBookmarks()->Clear();
        while (Table->GetRecordCount() > 0) {
            Table->First();
            Table->Delete();
        }
        for (const char* n : {"A", "B", "C", "D", "E"})
            Table->AppendRecord({String(n), String("c"), 0});
    }
}

TEST_F(MoveRecords, APostThatRaisesMidwayLosesNoRecord)
{
    OpenFive();
    Select("BD");
    Integer posts = 0;
    Table->BeforePost = [&](TDataSet*) {
        // Moving B and D needs two posts: the first copy goes in and the second is refused. The
        // copy already posted has to be taken out again, or the table would hold that record
        // twice, and the exception still has to reach the caller.
        if (++posts == 2)
            throw Exception("refused");
    };
    EXPECT_THROW(MoveDataSetRecordsEh(Grid, Grid->GetRowBookmarks(), 3, false), Exception);
    Table->BeforePost = nullptr;
    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_EQ(Selected(), "BD");
}

TEST_F(MoveRecords, TheGridHandsTheMoveToItsEventOrItsCenter)
{
    OpenFive();
    // Without dataset features the center moves nothing.
    Select("B");
    EXPECT_FALSE(Grid->MoveSelectedDataRows(3, -1, false));
    EXPECT_EQ(Order(), "ABCDE");

    Integer toRecNo = 0, count = 0;
    Grid->OnMoveRecords = [&](TObject* Sender, TBMListEh* List, Integer ToRecNo, Integer,
                              bool CheckOnly) {
        toRecNo = ToRecNo;
        count = List->GetCount();
        // A check answers true without touching the data; a real call does the move and returns
        // its result.
        return CheckOnly ||
               MoveDataSetRecordsEh(static_cast<TCustomDBGridEh*>(Sender), List, ToRecNo, false);
    };
    EXPECT_TRUE(Grid->MoveSelectedDataRows(3, -1, true));
    EXPECT_EQ(toRecNo, 4); // data row 3 holds record 4
    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_TRUE(Grid->MoveSelectedDataRows(3, -1, false));
    EXPECT_EQ(Order(), "ACDBE");

    // No selection: the dragged record alone.
    Grid->GetRowBookmarks()->Clear();
    Table->First();
    // With the marks cleared, this bookmark names the record to move, and the handler receives it
    // as a list of one. Data row 4 is record 5, so A goes from the front of ACDBE to the end:
    // CDBEA.
    Grid->SetMoveBookmark(Table->GetBookmark());
    EXPECT_TRUE(Grid->MoveSelectedDataRows(4, -1, false));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Order(), "CDBEA");
}

TEST_F(MoveRecords, TheTimerRestartsOnlyForAnotherInterval)
{
    OpenFive();
    EXPECT_FALSE(Grid->GetTimerActive());
    Grid->ResetTimer(60);
    EXPECT_TRUE(Grid->GetTimerActive());
    EXPECT_EQ(Grid->GetTimerInterval(), 60);
    // Another interval replaces the one of the running timer without a stop in between; once
    // stopped, the interval reads -1.
    Grid->ResetTimer(185);
    EXPECT_EQ(Grid->GetTimerInterval(), 185);
    Grid->StopTimer();
    EXPECT_FALSE(Grid->GetTimerActive());
    EXPECT_EQ(Grid->GetTimerInterval(), -1);
}
