// Painting of the base grid: grid lines per area and their colours, line
// widths, the focus, cells under the editor, and that painting touches
// only what is visible.

#include "GridTestSupport.h"

namespace {

// Paint tests judge the grid in two ways: by pixels of a captured bitmap, and by which cells
// OnDrawCell reports. Base SetUp must run first because it creates Grid.
class GridPaint : public TGridFixture {
protected:
    void SetUp() override
    {
        TGridFixture::SetUp();
        Grid->SetColor(clWhite);
        Grid->SetFixedColor(clWhite);
        Grid->SetCtl3D(false);
        // Counts calls and paints nothing, so it adds no pixels to a capture; the counters also
        // include paints made while the form is shown.
        Grid->OnDrawCell = [this](TObject*, Integer ACol, Integer ARow, TRect, TGridDrawState) {
            ++Drawn;
            MaxRowDrawn = std::max(MaxRowDrawn, ARow);
            MaxColDrawn = std::max(MaxColDrawn, ACol);
        };
    }
    Integer Drawn = 0, MaxRowDrawn = 0, MaxColDrawn = 0;
};

} // namespace

TEST_F(GridPaint, NoLineOptionsDrawNoLines)
{
    Grid->SetOptions(TGridOptions{});
    ShowGrid();
    auto bmp = Harness.Capture(Grid);
    // The steps of 7 reach x = 259, where column 3's line lies when lines are on (4 * 65 - 1).
    for (Integer x = 0; x < 300; x += 7)
        for (Integer y = 0; y < 200; y += 5)
            ASSERT_EQ(ColorToRGB(bmp->GetCanvas()->GetPixel(x, y)), ColorToRGB(clWhite))
                << x << "," << y;
}

TEST_F(GridPaint, LineColoursFollowTheAreaAndTheGridColour)
{
    struct Case {
        const char* Name;
        TColor GridColor;
        bool Flat;
        TColor DataLine;  // between data cells
        TColor FixedLine; // between fixed cells
    };
    const Case cases[] = {
        {"white grid", clWhite, false, clSilver, clBlack},
        {"silver grid gets grey lines", clSilver, false, clGray, clBlack},
        {"flat fixed lines are grey", clWhite, true, clSilver, clGray},
    };
    ShowGrid();
    // One grid serves all cases, so each sets both colour and flatness and inherits nothing from
    // the case before.
    for (const Case& c : cases) {
        Grid->SetColor(c.GridColor);
        Grid->SetFlat(c.Flat);
        auto bmp = Harness.Capture(Grid);
        // Column 1's right line at x = 129, inside row 2; column 0's at 64 in row 0.
        EXPECT_EQ(ColorToRGB(bmp->GetCanvas()->GetPixel(129, 60)), ColorToRGB(c.DataLine))
            << c.Name;
        EXPECT_EQ(ColorToRGB(bmp->GetCanvas()->GetPixel(64, 10)), ColorToRGB(c.FixedLine))
            << c.Name;
    }
}

TEST_F(GridPaint, WideLinesAreFlatCappedAndCentred)
{
    Grid->SetGridLineWidth(3);
    ShowGrid();
    auto bmp = Harness.Capture(Grid);
    TCanvas* c = bmp->GetCanvas();
    // Column 1 spans 67..130, its line 131..133 (3 pixels, centred on 132).
    for (Integer x : {131, 132, 133})
        EXPECT_EQ(ColorToRGB(c->GetPixel(x, 60)), ColorToRGB(clSilver)) << x;
    // 130 is column 1's last pixel and 134 column 2's first: a line too thick or off centre would
    // colour one of them.
    EXPECT_EQ(ColorToRGB(c->GetPixel(130, 60)), ColorToRGB(clWhite));
    EXPECT_EQ(ColorToRGB(c->GetPixel(134, 60)), ColorToRGB(clWhite));
}

TEST_F(GridPaint, OnlyVisibleCellsArePainted)
{
    Grid->SetRowCount(1000000);
    Grid->SetColCount(100);
    ShowGrid();
    Harness.Capture(Grid);
    // The maxima start at 0, so without this check the limits below would also hold if nothing
    // were painted.
    EXPECT_GT(Drawn, 0);
    // Rows take 25 pixels and columns 65 with their lines, so 300 by 400 shows rows 0..11 and
    // columns 0..6; the limits leave a little slack.
    EXPECT_LE(MaxRowDrawn, 13);
    EXPECT_LE(MaxColDrawn, 7);
}

TEST_F(GridPaint, FocusedCellUnderTheEditorIsNotDrawn)
{
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goEditing});
    ShowGrid();
    Grid->SetEditorMode(true);
    Drawn = 0;
    std::vector<TGridCoord> cells;
    // Replaces the counting handler only once the editor is open, so earlier paints of the cell
    // are not recorded.
    Grid->OnDrawCell = [&](TObject*, Integer ACol, Integer ARow, TRect, TGridDrawState) {
        cells.push_back(TGridCoord{ACol, ARow});
    };
    Grid->Invalidate();
    Harness.Capture(Grid);
    // Proves a paint took place; otherwise the zero count for cell 1,1 would mean nothing.
    EXPECT_FALSE(cells.empty());
    EXPECT_EQ(std::count(cells.begin(), cells.end(), TGridCoord{1, 1}), 0);
}
