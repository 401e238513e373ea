// Scrolling and the keyboard: scroll bar codes, thumb tracking, hidden
// lines, scroll or repaint, the current cell by keys and the wheel.

#include "GridTestSupport.h"

namespace {

class GridScroll : public TGridFixture {
protected:
    void SetUp() override
    {
        TGridFixture::SetUp();
        Grid->SetColCount(50);
        Grid->SetRowCount(200);
        Grid->SetScrollBars(ssBoth);
    }
    // The part of the client area that is waiting to be painted.
    TRect Invalid()
    {
        TRect r;
        GetUpdateRect(Grid->GetHandle(), &r, FALSE);
        return r;
    }
};

} // namespace

TEST_F(GridScroll, SmallStepsScrollAndBigJumpsRepaint)
{
    ShowGrid();
    UpdateWindow(Grid->GetHandle());
    Grid->SetTopRow(2);
    const TRect small = Invalid();
    EXPECT_GT(small.Top, 200) << "only the uncovered strip is painted";
    UpdateWindow(Grid->GetHandle());
    Grid->SetTopRow(150);
    const TRect big = Invalid();
    EXPECT_EQ(big.Top, 0);
    EXPECT_GE(big.Bottom, Grid->GetClientHeight() - 1);
}

TEST_F(GridScroll, ThumbTrackingNeedsTheOption)
{
    ShowGrid();
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 64), 0);
    EXPECT_EQ(Grid->GetTopRow(), 1);
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 127), 0);
    EXPECT_GT(Grid->GetTopRow(), 150);
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goThumbTracking});
    Grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(Grid->GetTopRow(), 1);
}

TEST_F(GridScroll, LineStepsSkipHiddenColumns)
{
    ShowGrid();
    Grid->SetColWidths(2, 0);
    Grid->SetColWidths(3, 0);
    Grid->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Grid->GetLeftCol(), 4);
}

TEST_F(GridScroll, KeysMoveTheCurrentCell)
{
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goTabs});
    Grid->SetFixedCols(2);
    Grid->SetFrozenColCount(1);
    ShowGrid();
    struct Step {
        Word Key;
        TShiftState Shift;
        TGridCoord After;
    };
    const Step steps[] = {
        {VK_DOWN, {}, {2, 2}},
        {VK_LEFT, {}, {1, 2}}, // the frozen column can be current
        {VK_LEFT, {}, {1, 2}}, // the fixed one cannot
        {VK_END, {}, {49, 2}},
        {VK_TAB, {}, {2, 3}}, // wraps to the next row's first non-fixed column
        {VK_HOME, {ssCtrl}, {2, 1}},
        {VK_TAB, {ssShift}, {49, 199}}, // wraps back from the first cell to the last
        {VK_TAB, {}, {2, 1}},
    };
    for (const Step& s : steps) {
        Harness.Key(s.Key, s.Shift);
        EXPECT_EQ((TGridCoord{Grid->GetCol(), Grid->GetRow()}), s.After) << "key " << s.Key;
    }
    const Integer page = Grid->GetVisibleRowCount() - 1;
    Harness.Key(VK_NEXT);
    EXPECT_EQ(Grid->GetRow(), 1 + page);
    EXPECT_EQ(Grid->GetTopRow(), 1 + page);
}

TEST_F(GridScroll, WheelMovesTheCurrentRow)
{
    ShowGrid();
    Harness.Wheel(Grid, {100, 100}, -120);
    Harness.Wheel(Grid, {100, 100}, -120);
    EXPECT_EQ(Grid->GetRow(), 3);
    Harness.Wheel(Grid, {100, 100}, 120);
    EXPECT_EQ(Grid->GetRow(), 2);
}
