// Right-to-left mirroring, the smooth horizontal offset, the pixel scroll of
// a single-column grid and the far-side bands.

#include "GridTestSupport.h"

#include <map>
#include <vector>

namespace {

class GridExtras : public TGridFixture {
protected:
    void SetUp() override
    {
        TGridFixture::SetUp();
        Grid->SetColor(clWhite);
        Grid->SetFixedColor(clWhite);
        Grid->SetCtl3D(false);
    }
    TColor Rgb(Integer X, Integer Y) { return ColorToRGB(PixelAt(X, Y)); }
    // Paints cell (ACol, ARow) red through the rectangle the grid hands out.
    void PaintCellRed(Integer ACol, Integer ARow)
    {
        Grid->OnDrawCell = [this, ACol, ARow](TObject*, Integer C, Integer R, TRect Rect,
                                              TGridDrawState) {
            if (C == ACol && R == ARow) {
                Grid->GetCanvas()->GetBrush()->SetColor(clRed);
                Grid->GetCanvas()->FillRect(Rect);
            }
        };
    }
};

} // namespace

// Columns are 64 wide plus a 1-pixel line, rows 24 plus 1; the client is 400 wide.
TEST_F(GridExtras, RightToLeftMirrorsPointsRectanglesAndPainting)
{
    Grid->SetBiDiMode(bdRightToLeft);
    PaintCellRed(1, 1);
    ShowGrid();
    struct PointCase {
        Integer X, Y;
        TGridCoord Cell;
    };
    const PointCase points[] = {
        {395, 10, {0, 0}},  // the fixed column sits at the right edge
        {336, 10, {0, 0}},  // its first pixel from the right
        {334, 30, {1, 1}},  // beyond its line: the first data column
        {269, 60, {2, 2}},  // mirrored x 131 lies in column 2
        {5, 60, {-1, -1}},  // past the last column
    };
    for (const PointCase& p : points)
        EXPECT_EQ(Grid->MouseCoord(p.X, p.Y), p.Cell) << p.X << "," << p.Y;
    EXPECT_EQ(Grid->CellRect(0, 0), Rect(336, 0, 400, 24));
    EXPECT_EQ(Grid->CellRect(1, 1), Rect(271, 25, 335, 49));

    EXPECT_EQ(Rgb(300, 37), ColorToRGB(clRed)) << "the cell paints on its mirrored place";
    EXPECT_EQ(Rgb(100, 37), ColorToRGB(clWhite)) << "not where left-to-right would put it";
    Grid->SetBiDiMode(bdLeftToRight);
    Grid->Invalidate();
    EXPECT_EQ(Rgb(100, 37), ColorToRGB(clRed)) << "orientation restored";
    EXPECT_EQ(Grid->CellRect(1, 1), Rect(65, 25, 129, 49));
}

TEST_F(GridExtras, SmoothOffsetCarriesIntoTheLeftColumnAndShiftsThePicture)
{
    Grid->SetColCount(10);
    ShowGrid();
    struct Step {
        Integer DX;
        Integer LeftCol, Offset;
    };
    const Step steps[] = {
        {10, 1, 10},  // within column 1
        {60, 2, 5},   // 70 passes column 1's 65 pixels
        {-20, 1, 50}, // borrows back column 1
        {-60, 1, 0},  // cannot go before the first scrollable column
        {-5, 1, 0},
    };
    for (const Step& s : steps) {
        Grid->SmoothOffsetData(s.DX, 0);
        EXPECT_EQ(Grid->GetLeftCol(), s.LeftCol) << s.DX;
        EXPECT_EQ(Grid->GetDataOffset(), s.Offset) << s.DX;
    }
    // The picture of the data area moves by the offset, mirrored under right-to-left;
    // the fixed column stays. Cell (1, 2) is painted red through its event rectangle.
    Grid->SmoothOffsetData(10, 0);
    PaintCellRed(1, 2);
    for (bool rtl : {false, true}) {
        Grid->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
        Grid->Invalidate();
        auto x = [rtl](Integer X) { return rtl ? 399 - X : X; };
        EXPECT_EQ(Rgb(x(119), 30), ColorToRGB(clSilver)) << rtl << ": line moved by 10";
        EXPECT_EQ(Rgb(x(129), 30), ColorToRGB(clWhite)) << rtl;
        EXPECT_EQ(Rgb(x(64), 30), ColorToRGB(clBlack)) << rtl << ": fixed line stays";
        EXPECT_EQ(Rgb(x(58), 60), ColorToRGB(clWhite)) << rtl << ": fixed cell not painted over";
        EXPECT_EQ(Rgb(x(70), 60), ColorToRGB(clRed)) << rtl << ": cell 1 starts at 55, clipped";
        EXPECT_EQ(Rgb(x(117), 60), ColorToRGB(clRed)) << rtl << ": and ends at 118";
        EXPECT_EQ(Rgb(x(121), 60), ColorToRGB(clWhite)) << rtl;
    }
}

TEST_F(GridExtras, SingleColumnScrollsByPixels)
{
    Grid->SetColCount(1);
    Grid->SetColWidths(0, 1000);
    Integer drawnLeft = 0;
    Grid->OnDrawCell = [&](TObject*, Integer C, Integer R, TRect Rect, TGridDrawState) {
        if (C == 0 && R == 2)
            drawnLeft = Rect.Left;
    };
    ShowGrid();
    ASSERT_EQ(Grid->GetFixedCols(), 0);
    const Integer digit = Grid->GetCanvas()->TextWidth("0");
    ASSERT_GT(digit, 0);
    struct Case {
        Cardinal Code, Pos;
        Integer Offset;
    };
    const Case cases[] = {
        {SB_PAGEDOWN, 0, 400},         // the client width
        {SB_LINEDOWN, 0, 400 + digit}, // the width of a digit
        {SB_BOTTOM, 0, 600},           // width - space
        {SB_PAGEDOWN, 0, 600},         // clamped
        {SB_THUMBPOSITION, 250, 250},
        {SB_THUMBTRACK, 100, 250}, // no thumb tracking
        {SB_LINEUP, 0, 250 - digit},
        {SB_TOP, 0, 0},
        {SB_PAGEUP, 0, 0},
    };
    for (const Case& c : cases) {
        Grid->ModifyScrollBar(SB_HORZ, c.Code, c.Pos, true);
        EXPECT_EQ(Grid->GetSingleColOffset(), c.Offset) << c.Code << "/" << c.Pos;
    }
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goThumbTracking});
    Grid->ModifyScrollBar(SB_HORZ, SB_THUMBTRACK, 300, true);
    EXPECT_EQ(Grid->GetSingleColOffset(), 300);
    Grid->Invalidate();
    Harness.Capture(Grid);
    EXPECT_EQ(drawnLeft, -300) << "the cell is painted shifted by the offset";
    EXPECT_EQ(Grid->GetLeftCol(), 0);
}

TEST_F(GridExtras, FarSideBandsPaintAfterTheDataInOrderAndInTheirColours)
{
    Grid->SetColor(clAqua);
    Grid->SetFixedColor(clYellow);
    Grid->SetContraColCount(1);
    Grid->SetContraRowCount(1);
    std::vector<TGridCoord> order;
    Grid->OnDrawCell = [&](TObject*, Integer C, Integer R, TRect, TGridDrawState State) {
        order.push_back(TGridCoord{C, R});
        if (C >= 5 || R >= 5) {
            EXPECT_FALSE(State.Contains(gdFocused) || State.Contains(gdSelected)) << C << "," << R;
        }
    };
    ShowGrid();
    // Data columns end at 325, the far-side column starts at 335 (400 - 65 - 1 + 1);
    // data rows end at 125, the far-side row starts at 275.
    struct PixelCase {
        const char* Name;
        Integer X, Y;
        TColor Color;
    };
    const PixelCase pixels[] = {
        {"an indicator cell", 30, 60, clYellow},
        {"far row under the indicator", 30, 285, clYellow},
        {"far row under a data column", 100, 285, clAqua},
        {"far column beside the title", 360, 10, clYellow},
        {"far column beside a data row", 360, 60, clAqua},
        {"corner", 360, 285, clAqua},
        {"gap right of the data columns", 330, 60, clAqua},
        {"gap in the far row", 330, 285, clAqua},
        {"gap below the data rows", 100, 200, clAqua},
    };
    for (bool rtl : {true, false}) {
        Grid->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
        Grid->Invalidate();
        auto bmp = Harness.Capture(Grid);
        for (const PixelCase& p : pixels)
            EXPECT_EQ(ColorToRGB(bmp->GetCanvas()->GetPixel(rtl ? 399 - p.X : p.X, p.Y)),
                      ColorToRGB(p.Color))
                << p.Name << (rtl ? " (right-to-left)" : "");
    }
    order.clear();
    Grid->Invalidate();
    auto bmp = Harness.Capture(Grid);
    const TColor border = Grid->GetGridLineColors()->GetLeftBorderCellColor(5, 1);
    EXPECT_EQ(ColorToRGB(bmp->GetCanvas()->GetPixel(334, 60)), ColorToRGB(border))
        << "the far-side column's left border";

    // Order: every ordinary cell, then the far row band, the far column band, the corner.
    auto rank = [](const TGridCoord& c) {
        if (c.X < 5 && c.Y < 5)
            return 0;
        if (c.Y == 5 && c.X < 5)
            return 1;
        if (c.X == 5 && c.Y < 5)
            return 2;
        return 3;
    };
    ASSERT_FALSE(order.empty());
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(rank(order[i - 1]), rank(order[i])) << i;
    EXPECT_EQ(order.back(), (TGridCoord{5, 5}));
    EXPECT_EQ(std::count(order.begin(), order.end(), TGridCoord{0, 5}), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), TGridCoord{5, 0}), 1);
}
