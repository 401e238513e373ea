// Sort markers of the column titles.

#include "DBGridTestSupport.h"

using Titles = TDBGridFixture;

// These tests set sort markers, indexes and looks on column titles and check them through the
// getters, without looking at pixels. Two things are shared between titles: the grid's list of
// sort-marked columns, which follows the titles' setters, and the grid's column defaults, which a
// title reads while it has no value of its own. Each test adds the columns it needs. The order of
// the steps matters, because a later check often depends on the index or default left by an
// earlier step.
TEST_F(Titles, MultiSortKeepsIndexesWithoutGaps)
{
    Grid->SetOptionsEh(Grid->GetOptionsEh() + dghMultiSortMarking);
    for (const char* name : {"K", "L", "M"})
        Grid->GetColumns()->Add()->SetFieldName(name);
    for (Integer i = 0; i < 3; ++i)
        Column(i)->GetTitle()->SetSortMarker(smDownEh);
    // The three columns were marked in order as 1, 2 and 3. Clearing the first moves the others
    // down to 1 and 2.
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
    // With two marked columns only 1 and 2 are taken, so 5 is refused and the index stays 1.
    Column(2)->GetTitle()->SetSortIndex(5);
    EXPECT_EQ(Column(2)->GetTitle()->GetSortIndex(), 1);
    // Switching multi-sort off keeps only the first.
    Grid->SetOptionsEh(Grid->GetOptionsEh() - dghMultiSortMarking);
    EXPECT_EQ(Column(1)->GetTitle()->GetSortMarker(), smNoneEh);
    // The survivor is the column with index 1. After the trade that is the third column, although
    // the second stands before it in the grid.
    EXPECT_EQ(Column(2)->GetTitle()->GetSortMarker(), smDownEh);
}

TEST_F(Titles, ClicksCycleTheMarker)
{
    Grid->GetColumns()->Add();
    Grid->GetColumns()->Add()->GetTitle()->SetSortMarker(smUpEh);
    // A plain click goes from down to up and back to down. With ctrl the cycle has a third step
    // that removes the marker.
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
    // Multi-sort was not switched on here, so marking the first column has cleared the marker that
    // the second one started with.
    EXPECT_EQ(Column(1)->GetTitle()->GetSortMarker(), smNoneEh);
}

TEST_F(Titles, SortMarkingWidthShrinksInNarrowColumns)
{
    Grid->GetColumns()->Add()->SetWidth(10);
    Column(0)->GetTitle()->SetSortMarker(smDownEh);
    EXPECT_EQ(Column(0)->GetTitle()->GetSortMarkingWidth(), 2);
    Column(0)->SetWidth(100);
    // The full width of 16 needs room: a column of 10 leaves only 2 for the marking.
    EXPECT_EQ(Column(0)->GetTitle()->GetSortMarkingWidth(), 16);
    // Inside an update bracket the values are stored as read.
    Grid->GetColumns()->BeginUpdate();
    // Outside the bracket an index that no column has is ignored, as the 5 in the multi-sort test
    // is. Here 7 is kept although only one column is marked.
    Column(0)->GetTitle()->SetSortIndex(7);
    Grid->GetColumns()->EndUpdate();
    EXPECT_EQ(Column(0)->GetTitle()->GetSortIndex(), 7);
}

// Title looks follow the grid's title defaults until given, and a copy
// takes the effective values of the switches.
TEST_F(Titles, LooksFollowTheDefaultsUntilGiven)
{
    TColumnEh* column = Grid->GetColumns()->Add();
    TColumnTitleEh* title = column->GetTitle();
    TColumnTitleDefValuesEh* defaults = Grid->GetColumnDefValues()->GetTitle();
    EXPECT_EQ(title->GetAlignment(), taLeftJustify);
    EXPECT_EQ(title->GetColor(), Grid->GetFixedColor());
    Grid->SetUseMultiTitle(true);
    // The alignment was given by nobody, so it changes with the title mode: left in a plain title,
    // centred in a multi-title.
    EXPECT_EQ(title->GetAlignment(), taCenter);
    Grid->SetFixedColor(clTeal);
    EXPECT_EQ(title->GetColor(), clTeal);
    // The colour is looked up in steps: the title's own, then the column default, then the grid's
    // fixed colour. From here on the teal set above no longer shows.
    defaults->SetColor(clYellow);
    defaults->SetOrientation(tohVertical);
    defaults->SetTitleButton(true);
    defaults->SetEndEllipsis(true);
    defaults->SetToolTips(true);
    EXPECT_EQ(title->GetColor(), clYellow);
    EXPECT_EQ(title->GetOrientation(), tohVertical);
    EXPECT_TRUE(title->GetTitleButton());
    EXPECT_TRUE(title->GetEndEllipsis());
    EXPECT_TRUE(title->GetToolTips());
    // Own values stay whatever the defaults do.
    title->SetAlignment(taRightJustify);
    title->SetOrientation(tohHorizontal);
    // An own false counts as a given value and wins over the default of true.
    title->SetToolTips(false);
    defaults->SetAlignment(taLeftJustify);
    defaults->SetColor(clRed);
    EXPECT_EQ(title->GetAlignment(), taRightJustify);
    EXPECT_EQ(title->GetOrientation(), tohHorizontal);
    EXPECT_FALSE(title->GetToolTips());
    EXPECT_EQ(title->GetColor(), clRed);
    // The copy freezes the switches at their effective values.
    TColumnEh* copy = Grid->GetColumns()->Add();
    copy->Assign(column);
    // Changed after the copy was made, so the copy's title button can only be true because Assign
    // stored it. The colour was not stored, as the IsAssigned check shows.
    defaults->SetTitleButton(false);
    EXPECT_EQ(copy->GetTitle()->GetAlignment(), taRightJustify);
    EXPECT_TRUE(copy->GetTitle()->GetTitleButton());
    EXPECT_TRUE(copy->GetTitle()->GetEndEllipsis());
    EXPECT_FALSE(copy->IsAssigned(cvTitleColor));
    // Restoring the defaults forgets them all.
    title->RestoreDefaults();
    // Left comes from the default set further up, not from the title mode, which would give
    // centre.
    EXPECT_EQ(title->GetAlignment(), taLeftJustify);
    EXPECT_FALSE(title->GetTitleButton());
    // Without a grid the fixed defaults.
    TDBGridColumnsEh loose(nullptr, TColumnEh::StaticClass());
    TColumnTitleEh* alone = static_cast<TColumnEh*>(loose.Add())->GetTitle();
    EXPECT_EQ(alone->GetColor(), clBtnFace);
    EXPECT_EQ(alone->GetAlignment(), taLeftJustify);
    EXPECT_EQ(alone->GetOrientation(), tohHorizontal);
}

// A turned caption makes the title row as tall as the caption is long.
TEST_F(Titles, VerticalCaptionSetsTheTitleHeight)
{
    Grid->SetUseMultiTitle(true);
    TColumnEh* column = Grid->GetColumns()->Add();
    column->SetWidth(60);
    column->GetTitle()->SetCaption("A long turned caption");
    Grid->GetColumns()->Add()->GetTitle()->SetCaption("B");
    // Measured with both columns in place, so that the orientation is the only thing that changes
    // between the two heights.
    Integer flat = Grid->GetRowHeights(0);
    column->GetTitle()->SetOrientation(tohVertical);
    Integer turned = Grid->GetRowHeights(0);
    EXPECT_GT(turned, flat);
    EXPECT_EQ(turned, Grid->GetHeadTree()->NodeHeight - 1); // less one with dghFixed3D
    // Neighbouring titles share one height: the short "B" is stretched to match the turned caption
    // beside it.
    EXPECT_EQ(Grid->GetHeadTree()->FirstChild->NodeHeight,
              Grid->GetHeadTree()->FirstChild->NextSibling->NodeHeight);
}
