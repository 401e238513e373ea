// Bookmarks: opaque byte strings that lead back to their record, order in
// dataset order, and survive changes to other records.

#include "DataSetTestSupport.h"

#include <algorithm>

namespace {

class BookmarkTest : public TNumberedTable {
protected:
    // Leaves the cursor on the record it bookmarks, so a caller that needs to start elsewhere must
    // move away afterwards.
    TBookmark BookmarkOf(Integer recNo)
    {
        Table->SetRecNo(recNo);
        return Table->GetBookmark();
    }
};

TEST_F(BookmarkTest, LeadsBackToItsRecordInTheMiddleOfTheWindow)
{
    TRecordingLink link;
    link.SetBufferCount(5);
    link.SetDataSource(Source);
    const TBookmark bookmark = BookmarkOf(15);
    EXPECT_FALSE(bookmark.empty());
    // Moves off record 15 first, so that SetBookmark has to bring the cursor back.
    Table->First();
    Table->SetBookmark(bookmark);
    EXPECT_EQ(CurrentId(), 15);
    // The active record is a zero-based row of the five-row window: with 13 to 17 loaded, 15 sits
    // at index 2, the middle.
    EXPECT_EQ(link.GetActiveRecord(), 2);
    EXPECT_EQ(WindowIds(link, Table), "13,14,15,16,17");
    link.SetDataSource(nullptr);
}

TEST_F(BookmarkTest, CompareOrdersInDatasetOrder)
{
    // The bookmarks are taken out of order (5, 2, 9), so the sort passes only if the comparison
    // follows the records' positions.
    std::vector<TBookmark> selected{BookmarkOf(5), BookmarkOf(2), BookmarkOf(9)};
    std::sort(selected.begin(), selected.end(), [this](const TBookmark& a, const TBookmark& b) {
        return Table->CompareBookmarks(a, b) < 0;
    });
    std::vector<Integer> ids;
    for (const TBookmark& bookmark : selected) {
        Table->GotoBookmark(bookmark);
        ids.push_back(CurrentId());
    }
    EXPECT_EQ(ids, (std::vector<Integer>{2, 5, 9}));
    EXPECT_EQ(Table->CompareBookmarks(BookmarkOf(4), BookmarkOf(4)), 0);
    // An empty bookmark orders before a record's bookmark and equals another empty one.
    EXPECT_LT(Table->CompareBookmarks(TBookmark(), BookmarkOf(1)), 0);
    EXPECT_EQ(Table->CompareBookmarks(TBookmark(), TBookmark()), 0);
}

TEST_F(BookmarkTest, InsertedRecordsOrderWhereTheyStand)
{
    // Inserting many records at the same place exhausts the room between two
    // neighbours and renumbers the table; the order must hold throughout.
    for (Integer n = 0; n < 64; ++n) {
        // Going back to position 2 each time puts every new record ahead of the one inserted
        // before it, so the IDs run 163, 162, down to 100 from there.
        Table->SetRecNo(2);
        Table->InsertRecord({100 + n});
    }
    std::vector<TBookmark> inOrder;
    for (Table->First(); !Table->GetEof(); Table->Next())
        inOrder.push_back(Table->GetBookmark());
    ASSERT_EQ(inOrder.size(), static_cast<std::size_t>(RowCount + 64));
    // Each neighbouring pair must compare strictly less, so two records sharing a bookmark
    // position would fail too.
    for (std::size_t i = 1; i < inOrder.size(); ++i)
        ASSERT_LT(Table->CompareBookmarks(inOrder[i - 1], inOrder[i]), 0) << i;
    Table->SetRecNo(2);
    EXPECT_EQ(CurrentId(), 163);
}

TEST_F(BookmarkTest, SurvivesTheDeletionOfAnotherRecord)
{
    const TBookmark ten = BookmarkOf(10);
    // Must be the last bookmark taken before Delete, because it leaves the cursor on record 5, the
    // one to be deleted.
    const TBookmark five = BookmarkOf(5);
    Table->Delete();
    EXPECT_TRUE(Table->BookmarkValid(ten));
    EXPECT_FALSE(Table->BookmarkValid(five));
    Table->GotoBookmark(ten);
    EXPECT_EQ(CurrentId(), 10);
    // Record 10 moves up to position 9 because a record before it is gone, yet its bookmark still
    // finds it.
    EXPECT_EQ(Table->GetRecNo(), 9);
    // A gone record orders after the live ones and cannot be reached.
    EXPECT_GT(Table->CompareBookmarks(five, ten), 0);
    try {
        Table->GotoBookmark(five);
        FAIL() << "reached a deleted record";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), "Table1: Record not found");
    }
    // The failed jump must leave the cursor where it was.
    EXPECT_EQ(CurrentId(), 10);
}

TEST_F(BookmarkTest, NoBookmarkWithoutARecord)
{
    // The appended record has not been posted, so there is nothing yet for a bookmark to lead back
    // to.
    Table->Append();
    EXPECT_TRUE(Table->GetBookmark().empty());
    EXPECT_FALSE(Table->BookmarkAvailable());
    Table->Cancel();
    Table->EmptyDataSet();
    EXPECT_TRUE(Table->GetBookmark().empty());
    Table->GotoBookmark(TBookmark()); // does nothing
    EXPECT_FALSE(Table->BookmarkValid(TBookmark()));
    EXPECT_FALSE(Table->BookmarkValid("garbage"));
}

TEST_F(BookmarkTest, BookmarksOfAFilteredOutRecordStayValid)
{
    const TBookmark three = BookmarkOf(3);
    Table->SetFilter("ID > 10");
    Table->SetFiltered(true);
    // Validity depends on the record existing, not on the filter showing it: record 3 fails ID >
    // 10, so its bookmark is valid but going to it throws.
    EXPECT_TRUE(Table->BookmarkValid(three));
    EXPECT_THROW(Table->GotoBookmark(three), EDatabaseError);
    Table->SetFiltered(false);
    Table->GotoBookmark(three);
    EXPECT_EQ(CurrentId(), 3);
}

} // namespace
