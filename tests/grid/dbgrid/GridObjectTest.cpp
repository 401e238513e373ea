// The grid object and its data link: defaults, options, the field map,
// UpdateData, scaling, notifications.

#include "DBGridTestSupport.h"

#include <vector>

using GridObject = TDBGridFixture;

// A grid fresh from the fixture has no data source and no columns added, so these are the values
// it is constructed with.
TEST_F(GridObject, FreshGridDefaults)
{
    EXPECT_EQ(Grid->GetOptions(),
              (TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                              dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit}));
    EXPECT_EQ(Grid->GetOptionsEh(),
              (TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind}));
    EXPECT_EQ(Grid->GetAllowedOperations(),
              (TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh}));
    EXPECT_EQ(Grid->GetAllowedSelections(),
              (TDBGridEhAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll}));
    EXPECT_EQ(Grid->GetScrollBars(), ssHorizontal);
    EXPECT_EQ(Grid->GetSelection()->GetSelectionType(), gstNon);
    EXPECT_EQ(Grid->GetSubTitleRows(), 0);
    EXPECT_FALSE(Grid->GetStoreCellSizes());
    EXPECT_FALSE(Grid->IsEvenRowColorStored());
    Grid->SetEvenRowColor(Grid->GetColor()); // the grid's own colour still counts as set
    EXPECT_TRUE(Grid->IsEvenRowColorStored());
}

TEST_F(GridObject, OptionsTranslateAndLayOutOnlyWhenTheyShapeTheGrid)
{
    // The form is shown and its messages pumped first, so that layout work done on showing is over
    // before the counts below start.
    Form->Show();
    Harness.ProcessMessages();
    TDBGridOptions options = Grid->GetOptions();
    // dgEditing is still in the set passed in, yet it is gone when read back: row selection drops
    // it in the grid itself, and the base grid's own option set gets goRowSelect without
    // goEditing.
    Grid->SetOptions(options + dgRowSelect);
    EXPECT_FALSE(Grid->GetOptions().Contains(dgEditing));
    EXPECT_TRUE(Grid->TCustomGridEh::GetOptions().Contains(goRowSelect));
    EXPECT_FALSE(Grid->TCustomGridEh::GetOptions().Contains(goEditing));
    // gstRectangle is among the default allowed selections, so it is the row selection that rules
    // it out here.
    EXPECT_FALSE(Grid->CanSelectType(gstRectangle));

    struct Case {
        TDBGridOption Option;
        bool LaysOut;
    };
    for (Case c : {Case{dgTabs, false}, Case{dgConfirmDelete, false}, Case{dgColumnResize, false},
                   Case{dgIndicator, true}, Case{dgTitles, true}, Case{dgRowLines, true}}) {
        // Layouts is zeroed before each change so that it counts this one alone. The options carry
        // over from case to case, which is why the option is toggled from its present state:
        // setting one that is already there would change nothing.
        Grid->Layouts = 0;
        TDBGridOptions value = Grid->GetOptions();
        if (value.Contains(c.Option))
            value.Exclude(c.Option);
        else
            value.Include(c.Option);
        Grid->SetOptions(value);
        EXPECT_EQ(Grid->Layouts, c.LaysOut ? 1 : 0) << static_cast<int>(c.Option);
    }
}

TEST_F(GridObject, FieldMapGrowsBy8Then16Then32)
{
    OpenTable(2);
    Grid->SetDataSource(Source);
    TGridDataLinkEh* link = Grid->GetDataLink();
    // Attaching the source has already mapped the table's fields. Clearing that makes the first
    // AddMapping below take slot 0.
    link->ClearMapping();
    // A sparse map gives an unknown name a slot holding -1, where a strict one raises, as the end
    // of the test shows.
    link->SetSparseMap(true);
    std::vector<Integer> sizes;
    // Even slots get the unknown name and odd ones F2. The map's size is read after each addition:
    // the 1st makes it 8, the 9th 16 and the 17th 32.
    for (Integer i = 0; i < 17; ++i) {
        link->AddMapping(i % 2 ? "F2" : "Missing");
        sizes.push_back(link->GetFieldMapSize());
    }
    EXPECT_EQ(sizes[0], 8);
    EXPECT_EQ(sizes[7], 8);
    EXPECT_EQ(sizes[8], 16);
    EXPECT_EQ(sizes[16], 32);
    EXPECT_EQ(link->GetMappedIndex(0), -1);
    EXPECT_EQ(link->GetMappedIndex(1), 1);
    EXPECT_EQ(link->GetMappedIndex(-1), -1);
    // The limit is the number of mappings added, not the size of the map: slot 17 lies within the
    // 32 allocated but past the last one used, 16. A result of -1 therefore means either no such
    // field or no such slot.
    EXPECT_EQ(link->GetMappedIndex(17), -1);
    EXPECT_EQ(link->GetFields(17), nullptr);
    // The dataset's own fields are looked up strictly.
    link->SetSparseMap(false);
    EXPECT_THROW(link->AddMapping("Missing"), EDatabaseError);
}

TEST_F(GridObject, StoredColumnsMapByNameWithGaps)
{
    OpenTable(3);
    // The table has F1 to F3, so F9 names no field. It must still hold its slot, or column 2 would
    // read the field meant for column 1.
    for (const char* name : {"F1", "F9", "F2"})
        Grid->GetColumns()->Add()->SetFieldName(name);
    Grid->SetDataSource(Source);
    TGridDataLinkEh* link = Grid->GetDataLink();
    ASSERT_EQ(link->GetFieldCount(), 3);
    EXPECT_EQ(link->GetMappedIndex(0), Table->FieldByName("F1")->GetIndex());
    EXPECT_EQ(link->GetMappedIndex(1), -1);
    EXPECT_EQ(link->GetMappedIndex(2), Table->FieldByName("F2")->GetIndex());
    // The two flags are separate: the dataset still makes its own fields, while the link reports
    // that the columns no longer simply follow them.
    EXPECT_TRUE(Table->GetDefaultFields());
    EXPECT_FALSE(link->GetDefaultFields());
    EXPECT_EQ(Grid->GetColField(1), nullptr);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csCustomized);
}

TEST_F(GridObject, DefaultColumnsFollowTheVisibleFields)
{
    OpenTable(3, {2});
    Grid->SetDataSource(Source);
    TGridDataLinkEh* link = Grid->GetDataLink();
    ASSERT_EQ(link->GetFieldCount(), 2);
    EXPECT_EQ(link->GetMappedIndex(0), 0);
    // F2 is left out of the map, but the mapped value stays the field's index in the dataset: slot
    // 1 holds 2, for F3.
    EXPECT_EQ(link->GetMappedIndex(1), 2);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 2);
    EXPECT_EQ(Column(1)->GetField(), Table->FieldByName("F3"));
    EXPECT_FALSE(Column(0)->GetStored());
    EXPECT_EQ(Grid->GetColumns()->GetState(), csDefault);
    EXPECT_TRUE(link->GetDefaultFields());
}

TEST_F(GridObject, RaisingUpdateDataKeepsModifiedByGrid)
{
    OpenTable(2);
    Grid->SetDataSource(Source);
    Form->Show();
    Harness.ProcessMessages();
    Grid->SetSelectedIndex(0);
    TField* f1 = Table->FieldByName("F1");
    bool refuse = true;
    // The handler reads refuse by reference, so the same handler fails the first Post and lets the
    // second through.
    f1->OnValidate = [&](TField*) {
        if (refuse)
            throw EDatabaseError("refused");
    };
    Table->Edit();
    Grid->GetDataLink()->Modified();
    Grid->SetEditTextValue("77");
    // Post makes the link write the edit text to F1, where the validator raises. The exception
    // must clear the in-update flag but keep the modified one, otherwise a second Post would not
    // write the text.
    EXPECT_THROW(Table->Post(), EDatabaseError);
    EXPECT_TRUE(Grid->GetDataLink()->GetModifiedByGrid());
    EXPECT_FALSE(Grid->GetDataLink()->GetInUpdateData());
    refuse = false;
    // The text is not entered again: 77 can reach the field only because the modified flag
    // outlived the failure.
    Table->Post();
    EXPECT_FALSE(Grid->GetDataLink()->GetModifiedByGrid());
    EXPECT_EQ(f1->GetAsInteger(), 77);
}

TEST_F(GridObject, ChangeScaleScalesTheRunningSumOfWidths)
{
    struct Case {
        std::vector<Integer> Widths, Scaled;
    };
    for (const Case& c : {Case{{11, 11}, {17, 16}}, Case{{10, 10, 10}, {15, 15, 15}}}) {
        Grid->GetColumns()->Clear();
        for (Integer w : c.Widths)
            Grid->GetColumns()->Add()->SetWidth(w);
        // Right edges are scaled and widths taken as their differences, so rounding does not pile
        // up. For 11 and 11 the edges 11 and 22 become 16.5, rounded to 17, and 33, giving 17 and
        // 16. Scaling each width alone would give 17 twice, one pixel too many.
        Grid->ChangeScale(3, 2);
        for (std::size_t i = 0; i < c.Widths.size(); ++i)
            EXPECT_EQ(Column(static_cast<Integer>(i))->GetWidth(), c.Scaled[i]) << i;
    }
}
