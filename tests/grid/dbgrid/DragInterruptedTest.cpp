// The grid's drags on the real display when the window is taken from the
// pointer mid-drag (a message box, a minimize) and the button goes up
// unseen: a column's sizing line, the scroll bar's thumb and a held arrow
// end where they were, a pointer moved afterwards with no button drives
// nothing, and the next click acts.

#include "tests/grid/dbgrid/DBGridTestSupport.h"
#include "tests/platform/controls/DragInterruption.h"

namespace {

enum class TGridDrag { ColumnSizing, ScrollThumb, HeldScrollArrow, TitleRightDrag };

struct TGridDragCase {
    const char* Name;
    TGridDrag Drag;
    TDragInterruption How;
};

class GridDragInterruptedRealDisplayTest : public TDBGridFixture,
                                           public ::testing::WithParamInterface<TGridDragCase> {};

TEST_P(GridDragInterruptedRealDisplayTest, NothingFollowsThePointerAndTheNextClickActs)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TGridDragCase c = GetParam();
    Form->SetClientWidth(500);
    Form->SetClientHeight(360);
    Grid->SetBounds(0, 0, 500, 300);
    TClickCounter save(Form, Rect(380, 316, 490, 348));
    OpenTable(20, {}, 30);
    Grid->SetDataSource(Source);
    TRealDisplay display(Harness);
    display.ShowForm(Form);

    const TRect title = Grid->CellRect(1, 0);
    const Integer barY = Grid->GetClientHeight() + 8; // the horizontal bar, below the client area
    const Integer arrowX = Grid->GetClientWidth() - 8; // its right arrow
    TPoint from, to;
    switch (c.Drag) {
    case TGridDrag::ColumnSizing:
        from = {title.Right, (title.Top + title.Bottom) / 2};
        to = {title.Right + 90, from.Y};
        break;
    case TGridDrag::ScrollThumb:
        from = {30, barY}; // the thumb at the bar's start
        to = {200, barY};
        break;
    case TGridDrag::HeldScrollArrow:
        from = to = {arrowX, barY};
        break;
    case TGridDrag::TitleRightDrag: // moves the column, as a left drag does
        from = {(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2};
        to = {from.X + 2 * title.Width(), from.Y};
        break;
    }
    const Integer width = Column(0)->GetWidth();
    const String firstField = Column(0)->GetFieldName();
    const TMouseButton button = c.Drag == TGridDrag::TitleRightDrag ? mbRight : mbLeft;
    InterruptDrag(display, Harness, Form, Grid, from, to, c.How, button);
    const Integer leftCol = Grid->GetLeftCol();

    const TRect cell = Grid->CellRect(2, 3);
    const TPoint inData{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    EXPECT_FALSE(MovesWithNoButtonChangeTheScreen(
        display, Grid, {inData, {inData.X + 60, inData.Y + 20}, {inData.X - 40, inData.Y + 40}}))
        << "a pointer with no button drove the grid";
    EXPECT_EQ(Grid->GetLeftCol(), leftCol) << "the grid went on scrolling";
    HandClick(display, save);
    EXPECT_EQ(save.Clicks, 1) << "the first click did nothing";
    EXPECT_EQ(Column(0)->GetWidth(), width) << "the column's width changed";
    EXPECT_EQ(Column(0)->GetFieldName(), firstField) << "the columns moved";

    // A right click afterwards is a right click: no cell or title click.
    Integer clicks = 0;
    Grid->OnCellClick = [&](TColumnEh*) { ++clicks; };
    Grid->OnTitleClick = [&](TColumnEh*) { ++clicks; };
    display.Pump(600); // no double click with the click before
    display.Click(Grid, inData, mbRight);
    EXPECT_EQ(clicks, 0) << "a right click acted as a left one";
}

INSTANTIATE_TEST_SUITE_P(
    Drags, GridDragInterruptedRealDisplayTest,
    ::testing::Values(
        TGridDragCase{"ColumnSizingBox", TGridDrag::ColumnSizing, TDragInterruption::MessageBox},
        TGridDragCase{"ColumnSizingMinimized", TGridDrag::ColumnSizing,
                      TDragInterruption::Minimized},
        TGridDragCase{"ScrollThumbBox", TGridDrag::ScrollThumb, TDragInterruption::MessageBox},
        TGridDragCase{"ScrollThumbMinimized", TGridDrag::ScrollThumb, TDragInterruption::Minimized},
        TGridDragCase{"HeldArrowBox", TGridDrag::HeldScrollArrow, TDragInterruption::MessageBox},
        TGridDragCase{"HeldArrowMinimized", TGridDrag::HeldScrollArrow,
                      TDragInterruption::Minimized},
        TGridDragCase{"TitleRightDragBox", TGridDrag::TitleRightDrag,
                      TDragInterruption::MessageBox},
        TGridDragCase{"TitleRightDragMinimized", TGridDrag::TitleRightDrag,
                      TDragInterruption::Minimized}),
    [](const ::testing::TestParamInfo<TGridDragCase>& Info) { return Info.param.Name; });

} // namespace
