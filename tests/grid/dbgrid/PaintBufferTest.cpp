// Buffered painting, the tree area of a tree-mode memory table and its
// clicks, and the cell edges, flat, raised and right to left.

#include "PaintMemTable.h"
#include "PaintTestSupport.h"

#include "grid/DBGridEh/Resources.h"
#include "platform/controls/WinUser.h"

namespace {

// Extends the painting fixture with a tree-mode dataset. OpenTree puts its own table behind Source
// in place of the fixture's Table, so a tree test works on the returned pointer and never calls
// OpenRows.
class PaintBuffer : public TPaintFixture {
protected:
    // A tree of IDs 1..6 at levels 1, 2, 3, 3, 2, 1, every node expanded.
    TPaintMemTable* OpenTree()
    {
        auto* tree = new TPaintMemTable(Form);
        // Tree and Expanded have to be set before Fill, because Fill turns the filter on and the
        // filter decides from both which records are in the view.
        tree->Tree = true;
        tree->Expanded = {1, 2, 3, 4, 5, 6};
        // The view's count is min(all, max(Fetched, current index + 1)), so 100 makes all six
        // records available at once: min(6, max(100, 1)) = 6.
        tree->Fetched = 100;
        tree->Fill({1, 2, 3, 3, 2, 1});
        Source->SetDataSet(tree);
        Grid->SetDataSource(Source);
        return tree;
    }
};

} // namespace

TEST_F(PaintBuffer, PaintLockedGridsIgnoreWmPaint)
{
    OpenRows({"A"});
    Show();
    // Showing the grid has already painted it, so the count starts again here.
    Grid->Paints = 0;
    Grid->LockPaint();
    Grid->Invalidate();
    Harness.ProcessMessages();
    EXPECT_EQ(Grid->Paints, 0);
    Grid->UnlockPaint();
    // The second Invalidate keeps the expected single paint independent of whether the one made
    // under the lock is remembered.
    Grid->Invalidate();
    Harness.ProcessMessages();
    EXPECT_EQ(Grid->Paints, 1);
}

TEST_F(PaintBuffer, OnceBufferedAlwaysBufferedAndTheSamePicture)
{
    OpenRows({"A", "B", "C"});
    Show();
    // Taken before NeedBuffer is set, as the unbuffered reference for the comparison at the end.
    auto direct = Shot();
    DBGridEhDebugDraw = true;
    Grid->NeedBuffer = true;
    Grid->Invalidate();
    Harness.ProcessMessages();
    EXPECT_FALSE(Grid->GetBufferedPaint()) << "the debug switch keeps painting direct";
    // The switch is a global that outlives this grid, so it must be off again before another test
    // paints.
    DBGridEhDebugDraw = false;
    Grid->Invalidate();
    Harness.ProcessMessages();
    EXPECT_TRUE(Grid->GetBufferedPaint());
    // With the request withdrawn, GetBufferedPaint must still answer true after the repaint:
    // buffering, once begun, stays on.
    Grid->NeedBuffer = false;
    Grid->Invalidate();
    auto buffered = Shot();
    EXPECT_TRUE(Grid->GetBufferedPaint());
    Integer differ = 0;
    for (Integer y = 0; y < direct->GetHeight(); ++y)
        for (Integer x = 0; x < direct->GetWidth(); ++x)
            differ += Px(direct, x, y) != Px(buffered, x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(PaintBuffer, TheTreeAreaIsEighteenPixelsALevel)
{
    TPaintMemTable* tree = OpenTree();
    Show();
    // NeedBuffer is false here, so the answer comes from the inherited method and the tree view
    // alone.
    EXPECT_TRUE(Grid->NeedBufferedPaint());
    for (Integer recNo : {1, 2, 3}) {
        // The first three records have levels 1, 2 and 3, so the record number doubles as the
        // level: 18, 36 and 54 pixels.
        tree->SetRecNo(recNo);
        EXPECT_EQ(Grid->GetCellTreeElmentsAreaWidth(), 18 * recNo);
    }
    SavePicture("dbgrid-tree.png");
    EXPECT_TRUE(Grid->GetBufferedPaint());
    // The text of the level-3 record starts after its three slots.
    auto shot = Shot();
    const TRect r = Grid->CellRect(1, Grid->GetTitleOffset() + 3);
    // Three slots of 18 end at 54. The two pixels after them must be blank, while the third slot,
    // 36 to 54, must hold the node's own drawing.
    EXPECT_EQ(Inked(shot, TRect(r.Left + 54, r.Top + 2, r.Left + 56, r.Bottom - 2), clWindow), 0);
    EXPECT_GT(Inked(shot, TRect(r.Left + 36, r.Top, r.Left + 54, r.Bottom), clWindow), 0);
}

TEST_F(PaintBuffer, AClickOnAnAncestorsLineTogglesNothing)
{
    TPaintMemTable* tree = OpenTree();
    Show();
    // The current record is kept away from the clicked row, so an unchanged RecNo shows that the
    // click did not move it.
    tree->SetRecNo(1);
    const TRect r = Grid->CellRect(1, Grid->GetTitleOffset() + 3); // ID 4, level 3
    const Integer y = (r.Top + r.Bottom) / 2;
    EXPECT_FALSE(Grid->CellTreeElementMouseDown(r.Left + 60, y, false)) << "past the area";
    // The area of a level-3 node is 54 wide, so 60 is outside it; 20 falls in the second slot, 18
    // to 36, which belongs to the level-2 ancestor.
    EXPECT_TRUE(Grid->CellTreeElementMouseDown(r.Left + 20, y, false)) << "an ancestor's slot";
    EXPECT_EQ(tree->GetRecNo(), 1);
    EXPECT_EQ(tree->Expanded.size(), 6u);
    // The node's own slot toggles it (ID 2 owns IDs 3 and 4).
    const TRect r2 = Grid->CellRect(1, Grid->GetTitleOffset() + 1);
    // 27 is the middle of the second slot, the own slot of a level-2 node. The last argument true
    // only tests the hit; false carries out the toggle.
    EXPECT_TRUE(Grid->CellTreeElementMouseDown(r2.Left + 27, (r2.Top + r2.Bottom) / 2, true));
    EXPECT_EQ(tree->Expanded.size(), 6u) << "check only";
    EXPECT_TRUE(Grid->CellTreeElementMouseDown(r2.Left + 27, (r2.Top + r2.Bottom) / 2, false));
    EXPECT_EQ(tree->Expanded.count(2), 0u);
}

TEST_F(PaintBuffer, CellEdgesFlatRaisedAndMirrored)
{
    OpenRows({"A", "B", "C"});
    Column(1)->SetColor(clYellow);
    struct Case {
        const char* Name;
        bool Flat, RightToLeft;
        bool Left, Right; // the edges asked for
        // Expected at the screen's left, right and bottom edge of the cell:
        // true for the yellow cell colour.
        bool LeftYellow, RightYellow, BottomYellow;
    };
    // Flat draws no right or bottom edge even when the right one is asked for. Raised draws the
    // bottom always and the sides on request. In the mirrored case the left edge asked for appears
    // at the screen's right, so LeftYellow is true and RightYellow false.
    const Case cases[] = {
        {"flat", true, false, true, true, false, true, true},
        {"raised", false, false, true, true, false, false, false},
        {"raised, left only", false, false, true, false, false, true, false},
        {"mirrored, left only", false, true, true, false, true, false, false},
    };
    Show();
    for (const Case& c : cases) {
        Grid->SetFlat(c.Flat);
        Grid->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
        // The handler refers to c, so it is replaced in each round and cleared after the loop,
        // before the case table goes out of scope.
        Grid->OnDrawColumnCell = [&](TObject*, const TRect& R, Integer DataCol, TColumnEh*,
                                     TGridDrawState) {
            if (DataCol == 1)
                Grid->DrawEdgeEh(Grid->GetCanvas(), R, false, false, c.Left, c.Right);
        };
        Harness.ProcessMessages();
        Grid->Invalidate();
        auto shot = Shot();
        // CellRect counts from the client area, the capture from the grid's left side. Right to
        // left, the vertical bar lies on the left, so its width has to be added.
        const Integer bar = c.RightToLeft ? shot->GetWidth() - Grid->GetClientWidth() : 0;
        TRect r = Grid->CellRect(2, Grid->GetTitleOffset() + 2);
        OffsetRect(&r, bar, 0);
        const Integer my = (r.Top + r.Bottom) / 2, mx = (r.Left + r.Right) / 2;
        const COLORREF yellow = ColorToRGB(clYellow);
        // The top edge is drawn in all four cases and so needs no field in Case.
        EXPECT_NE(Px(shot, mx, r.Top), yellow) << c.Name << ": top";
        EXPECT_EQ(Px(shot, r.Left, my) == yellow, c.LeftYellow) << c.Name << ": left";
        EXPECT_EQ(Px(shot, r.Right - 1, my) == yellow, c.RightYellow) << c.Name << ": right";
        EXPECT_EQ(Px(shot, mx, r.Bottom - 1) == yellow, c.BottomYellow) << c.Name << ": bottom";
    }
    Grid->OnDrawColumnCell = nullptr;
}
