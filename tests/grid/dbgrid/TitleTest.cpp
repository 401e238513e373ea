// Sort markers of the column titles.

#include "DBGridTestSupport.h"

using Titles = TDBGridFixture;

TEST_F(Titles, MultiSortKeepsIndexesWithoutGaps)
{
    Grid->SetOptionsEh(Grid->GetOptionsEh() + dghMultiSortMarking);
    for (const char* name : {"K", "L", "M"})
        Grid->GetColumns()->Add()->SetFieldName(name);
    for (Integer i = 0; i < 3; ++i)
        Column(i)->GetTitle()->SetSortMarker(smDownEh);
    Column(0)->GetTitle()->SetSortMarker(smNoneEh);
    EXPECT_EQ(Column(1)->GetTitle()->GetSortIndex(), 1);
    EXPECT_EQ(Column(2)->GetTitle()->GetSortIndex(), 2);
    ASSERT_EQ(Grid->GetSortMarkedColumns().GetCount(), 2);
    EXPECT_EQ(Grid->GetSortMarkedColumns()[0], Column(1));
    // Trading places; an index nobody has changes nothing.
    Column(2)->GetTitle()->SetSortIndex(1);
    EXPECT_EQ(Column(2)->GetTitle()->GetSortIndex(), 1);
    EXPECT_EQ(Column(1)->GetTitle()->GetSortIndex(), 2);
    EXPECT_EQ(Grid->GetSortMarkedColumns()[0], Column(2));
    Column(2)->GetTitle()->SetSortIndex(5);
    EXPECT_EQ(Column(2)->GetTitle()->GetSortIndex(), 1);
    // Switching multi-sort off keeps only the first.
    Grid->SetOptionsEh(Grid->GetOptionsEh() - dghMultiSortMarking);
    EXPECT_EQ(Column(1)->GetTitle()->GetSortMarker(), smNoneEh);
    EXPECT_EQ(Column(2)->GetTitle()->GetSortMarker(), smDownEh);
}

TEST_F(Titles, ClicksCycleTheMarker)
{
    Grid->GetColumns()->Add();
    Grid->GetColumns()->Add()->GetTitle()->SetSortMarker(smUpEh);
    for (bool ctrl : {false, true}) {
        TColumnTitleEh* title = Column(0)->GetTitle();
        title->SetSortMarker(smNoneEh);
        std::vector<TSortMarkerEh> seen;
        for (Integer click = 0; click < 3; ++click) {
            title->SetNextSortMarkerValue(ctrl);
            seen.push_back(title->GetSortMarker());
        }
        EXPECT_EQ(seen, ctrl ? (std::vector<TSortMarkerEh>{smDownEh, smUpEh, smNoneEh})
                             : (std::vector<TSortMarkerEh>{smDownEh, smUpEh, smDownEh}));
    }
    EXPECT_EQ(Column(1)->GetTitle()->GetSortMarker(), smNoneEh);
}

TEST_F(Titles, SortMarkingWidthShrinksInNarrowColumns)
{
    Grid->GetColumns()->Add()->SetWidth(10);
    Column(0)->GetTitle()->SetSortMarker(smDownEh);
    EXPECT_EQ(Column(0)->GetTitle()->GetSortMarkingWidth(), 2);
    Column(0)->SetWidth(100);
    EXPECT_EQ(Column(0)->GetTitle()->GetSortMarkingWidth(), 16);
    // Inside an update bracket the values are stored as read.
    Grid->GetColumns()->BeginUpdate();
    Column(0)->GetTitle()->SetSortIndex(7);
    Grid->GetColumns()->EndUpdate();
    EXPECT_EQ(Column(0)->GetTitle()->GetSortIndex(), 7);
}
