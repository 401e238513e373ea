// A selection set by code repaints the old current cell too, so its focus
// rectangle does not stay behind next to the new one.

#include "GridTestSupport.h"

namespace {
class GridSelectionRepaint : public TGridFixture {};
} // namespace

TEST_F(GridSelectionRepaint, OldCurrentCellLosesItsFocusLook)
{
    Grid->SetColor(clWhite);
    ShowGrid();
    Grid->SetSelection(TGridRect{1, 1, 1, 1});
    Harness.ProcessMessages();
    const TRect old = Grid->CellRect(1, 1);
    const Integer x = (old.Left + old.Right) / 2, y = (old.Top + old.Bottom) / 2;
    ASSERT_EQ(ColorToRGB(PixelAt(x, y)), ColorToRGB(clWhite)); // focused: not filled
    // The old current cell lies inside both selections: only the strips
    // around it changed.
    Grid->SetSelection(TGridRect{1, 1, 2, 2});
    Harness.ProcessMessages();
    EXPECT_EQ(ColorToRGB(PixelAt(x, y)), ColorToRGB(clHighlight));
}
