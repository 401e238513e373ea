// The layout cycle: locks and coalescing, the deferred message, fixed and
// frozen columns, row heights, auto-fit.

#include "DBGridTestSupport.h"

using Layout = TDBGridFixture;

TEST_F(Layout, WithoutDataSourceOneEmptyColumn)
{
    // No table and no columns are set up, so this layout has to supply the one empty column
    // itself.
    Grid->LayoutChanged();
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 1);
    // The qualified call reads the base grid's count, which takes in the indicator: indicator plus
    // the one empty column gives 2, and the indicator alone is fixed.
    EXPECT_EQ(Grid->TCustomGridEh::GetColCount(), 2);
    EXPECT_EQ(Grid->GetFixedCols(), 1);
}

TEST_F(Layout, LocksCoalesceLayouts)
{
    // The fixture's own setup may already have run layouts, so the counter starts from zero before
    // it is compared.
    Grid->Layouts = 0;
    Grid->BeginLayout();
    Grid->LayoutChanged();
    Grid->LayoutChanged();
    EXPECT_EQ(Grid->Layouts, 0);
    Grid->EndLayout();
    EXPECT_EQ(Grid->Layouts, 1);

    // Under BeginUpdate alone the change is dropped.
    Grid->BeginUpdate();
    Grid->LayoutChanged();
    Grid->EndUpdate();
    EXPECT_EQ(Grid->Layouts, 1);

    // Both counters stop at 0 going down.
    Grid->EndUpdate();
    Grid->CancelLayout();
    Grid->EndLayout();
    EXPECT_EQ(Grid->GetUpdateLock(), 0);
    EXPECT_EQ(Grid->GetLayoutLock(), 0);
}

TEST_F(Layout, DeferredLayoutPostsOneMessage)
{
    // The form is shown and its queue drained first, so that the only layout messages counted
    // below are those posted by the two calls.
    Form->Show();
    Harness.ProcessMessages();
    Grid->Layouts = 0;
    Grid->DeferLayout();
    Grid->DeferLayout();
    TMsg msg{};
    Integer waiting = 0;
    // Equal lower and upper bounds let only this message through, and removing each one found is
    // what ends the loop.
    while (PeekMessage(&msg, Grid->GetHandle(), TCustomDBGridEh::CM_DEFERLAYOUT,
                       TCustomDBGridEh::CM_DEFERLAYOUT, PM_REMOVE))
        ++waiting;
    EXPECT_EQ(waiting, 1);
    // The loop took the earlier message away before the grid could handle it. A new request must
    // still post again, and the total of 1 shows that the removed one ran no layout.
    Grid->DeferLayout();
    Harness.ProcessMessages();
    EXPECT_EQ(Grid->Layouts, 1);
    // A layout takes a waiting message with it.
    Grid->DeferLayout();
    Grid->LayoutChanged();
    EXPECT_FALSE(PeekMessage(&msg, Grid->GetHandle(), TCustomDBGridEh::CM_DEFERLAYOUT,
                             TCustomDBGridEh::CM_DEFERLAYOUT, PM_NOREMOVE));
}

TEST_F(Layout, HiddenColumnsJoinTheFixedArea)
{
    struct Case {
        std::initializer_list<Integer> Hidden;
        Integer Frozen, FixedCols;
    };
    // The indicator, the frozen columns and the hidden ones directly after them are fixed: 1 + 1
    // (F1) + 2 (F2, F3) = 4. With all four hidden the result is 4, not 5, as one column stays
    // outside the fixed area.
    for (const Case& c : {Case{{2, 3}, 1, 4}, Case{{1}, 0, 2}, Case{{}, 2, 3},
                          Case{{1, 2, 3, 4}, 0, 4}}) {
        // Each case needs a fresh form, grid and table, as columns and frozen count would
        // otherwise carry over.
        TearDown();
        SetUp();
        OpenTable(4, c.Hidden);
        for (Integer i = 1; i <= 4; ++i) {
            TColumnEh* column = Grid->GetColumns()->Add();
            column->SetFieldName("F" + IntToStr(i));
            column->SetVisible(std::find(c.Hidden.begin(), c.Hidden.end(), i) == c.Hidden.end());
        }
        Grid->SetFrozenCols(c.Frozen);
        Grid->SetDataSource(Source);
        EXPECT_EQ(Grid->GetFixedCols(), c.FixedCols) << c.Frozen;
    }
    EXPECT_THROW(Grid->SetFrozenCols(-1), EInvalidGridOperationEh);
    // The last case left the count at 0, so this shows that the refused -1 was not stored.
    EXPECT_EQ(Grid->GetFrozenCols(), 0);
}

TEST_F(Layout, RowHeightHoldsWholeTextLines)
{
    struct Case {
        Integer Requested, Height;
    };
    // With lines of 13 and 3 extra, the heights are 13 * n + 3, n being rounded to the nearest and
    // at least 1: 25 gives 22 / 13 = 1.7, so two lines and 29; 21 gives 18 / 13 = 1.4, so one line
    // and 16.
    for (Case c : {Case{25, 29}, Case{21, 16}, Case{16, 16}, Case{3, 16}, Case{36, 42}})
        EXPECT_EQ(FitRowHeightToTextEh(c.Requested, 13, 3), c.Height) << c.Requested;

    Grid->SetOptionsEh(Grid->GetOptionsEh() + dghFitRowHeightToText);
    Grid->SetRowHeight(60);
    Integer lines = Grid->GetRowLines();
    EXPECT_GE(lines, 2);
    EXPECT_EQ(Grid->GetDefaultRowHeight(), lines * (Grid->GetDefaultRowHeight() - 3) / lines + 3);
}

TEST_F(Layout, AutoFitSharesTheClientWidth)
{
    Form->Show();
    Harness.ProcessMessages();
    // Leaving out every option but the titles, and the border below, keeps other parts of the grid
    // from taking a share of the 200.
    Grid->SetOptions(TDBGridOptions{dgTitles});
    Grid->SetBorderStyle(bsNone);
    Grid->SetClientWidth(200);
    struct Case {
        Integer Max2, W1, W2;
    };
    // Widths are shared in the ratio of the base widths, 100 to 300: 200 splits into 50 and 150. A
    // maximum of 120 caps the second, and the first gets the remaining 80; a maximum of 0 sets no
    // limit.
    for (Case c : {Case{0, 50, 150}, Case{120, 80, 120}}) {
        Grid->SetAutoFitColWidths(false);
        Grid->GetColumns()->Clear();
        TColumnEh* a = Grid->GetColumns()->Add();
        TColumnEh* b = Grid->GetColumns()->Add();
        a->SetBaseWidth(100);
        b->SetBaseWidth(300);
        b->SetMaxWidth(c.Max2);
        Grid->SetAutoFitColWidths(true);
        // The base widths are set again with auto-fit on, so the shares come from exactly 100 and
        // 300 whatever switching it on did to them.
        a->SetBaseWidth(100);
        b->SetBaseWidth(300);
        Grid->LayoutChanged();
        EXPECT_EQ(a->GetWidth(), c.W1) << c.Max2;
        EXPECT_EQ(b->GetWidth(), c.W2) << c.Max2;
    }
}

TEST_F(Layout, ContraColumnsAreCut)
{
    OpenTable(4);
    Grid->SetDataSource(Source);
    Grid->SetContraColCount(10);
    // Four columns after the indicator, none frozen: three may go to the far side.
    EXPECT_EQ(Grid->TCustomGridEh::GetContraColCount(), 3);
    // The far-side columns are not part of this count: the indicator and the one column that has
    // to stay remain.
    EXPECT_EQ(Grid->TCustomGridEh::GetColCount(), 2);
    Grid->SetContraColCount(1);
    EXPECT_EQ(Grid->TCustomGridEh::GetContraColCount(), 1);
}
