// The base grid's model and geometry: the draw info of fixed, frozen, data
// and far-side areas, point-to-cell and cell-to-pixel mapping, counts and
// extents, and the errors of bad changes.

#include "GridTestSupport.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <functional>

namespace {

// A grid without a window: its geometry comes from Width and Height.
struct TFreeGrid {
    // With the default cells of 64 by 24 plus a line of 1, ten columns need 650 pixels and
    // overflow the 400, while ten rows need 250 and fit into the 300.
    TFreeGrid()
    {
        Grid.SetBounds(0, 0, 400, 300);
        Grid.SetColCount(10);
        Grid.SetRowCount(10);
    }
    // The result is a snapshot, so a test that changes widths or counts must ask for it again.
    TGridDrawInfoEh Info()
    {
        TGridDrawInfoEh info;
        Grid.CalcDrawInfo(info);
        return info;
    }
    TProbeGrid Grid{nullptr};
};

} // namespace

TEST(GridGeometry, FarSideColumnStartsAtTheRightEdge)
{
    TFreeGrid g;
    g.Grid.SetContraColCount(1);
    g.Grid.SetColWidths(10, 50); // the far-side column
    const TGridDrawInfoEh info = g.Info();
    // The far-side column takes 50 pixels plus its line, and one more pixel goes to the line in
    // front of it, which leaves 348 for the rest.
    EXPECT_EQ(info.Horz.ContraStart, 400 - 51 - 1);
    EXPECT_EQ(info.Horz.DataLimit, 348);
    EXPECT_LE(info.Horz.DataEnd, 348);
    EXPECT_EQ(info.Horz.PaintEnd, 400);
    EXPECT_EQ(g.Grid.MouseCoord(360, 5).X, 10);
    // Pixel 347 is the last one before the far side. Columns 0 to 4 fit in full up to pixel 324,
    // so it falls in column 5, which is only partly shown.
    EXPECT_EQ(g.Grid.MouseCoord(347, 5).X, info.Horz.LastFullCell + 1);
    // A data cell is cut at the far-side edge.
    EXPECT_LE(g.Grid.CellRect(info.Horz.LastFullCell + 1, 1).Right, 348);
}

TEST(GridGeometry, FrozenColumnsSitAtTheEndOfTheFixedBand)
{
    TFreeGrid g;
    g.Grid.SetFixedCols(2);
    g.Grid.SetFrozenColCount(1);
    g.Grid.SetColWidths(0, 20);
    g.Grid.SetColWidths(1, 80);
    const TGridDrawInfoEh info = g.Info();
    // The band holds 20 + 1 + 80 + 1 pixels, and the frozen part begins after column 0 and its
    // line, at 21.
    EXPECT_EQ(info.Horz.FixedEnd, 102);
    EXPECT_EQ(info.Horz.FrozenStart, 21);
    EXPECT_EQ(info.Vert.FixedEnd, 25);
    // Without frozen rows the frozen part is empty and starts where the fixed band ends.
    EXPECT_EQ(info.Vert.FrozenStart, 25);
}

TEST(GridGeometry, PointsMapToCells)
{
    TFreeGrid g; // columns 64 + 1, rows 24 + 1
    struct Case {
        const char* Name;
        TPoint Point;
        TGridCoord Cell;
    };
    // Unscrolled, column n starts at pixel 65 * n and its last pixel is the line: 64 still belongs
    // to column 0, and 399 lies in column 6, which starts at 390 and is cut by the edge.
    const Case cases[] = {
        {"fixed corner", {0, 0}, {0, 0}},
        {"inside a data cell", {70, 30}, {1, 1}},
        {"line after a cell belongs to it", {64, 24}, {0, 0}},
        {"first pixel of the next cell", {65, 25}, {1, 1}},
        {"a partly shown column", {399, 30}, {6, 1}},
    };
    for (const Case& c : cases) {
        const TGridCoord got = g.Grid.MouseCoord(c.Point.X, c.Point.Y);
        EXPECT_EQ(got, c.Cell) << c.Name;
    }
    // Past the last cell nothing is hit, and never only half.
    g.Grid.SetColCount(3);
    // Three columns end at 195, so x misses; y 30 alone would be row 1, yet both coordinates come
    // back as -1.
    EXPECT_EQ(g.Grid.MouseCoord(300, 30), (TGridCoord{-1, -1}));
    g.Grid.SetRowCount(3);
    // The reverse case: x 30 lies in column 0, but the three rows end at 75.
    EXPECT_EQ(g.Grid.MouseCoord(30, 200), (TGridCoord{-1, -1}));
}

TEST(GridGeometry, CellRectsOfFixedDataAndScrolledCells)
{
    TFreeGrid g;
    EXPECT_EQ(g.Grid.CellRect(0, 0), Rect(0, 0, 64, 24));
    // Two columns of 65 put the left edge at 130; the right edge 194 leaves out the cell's own
    // line.
    EXPECT_EQ(g.Grid.CellRect(2, 1), Rect(130, 25, 194, 49));
    TRect withLines;
    // The range includes both end cells. With lines the rectangle reaches 195 and 75; without them
    // it would stop one pixel earlier each way.
    g.Grid.GridRectToScreenRect(TGridRect{1, 1, 2, 2}, withLines, true);
    EXPECT_EQ(withLines, Rect(65, 25, 195, 75));
    g.Grid.SetLeftCol(3);
    // Column 3 now follows the fixed column directly. Cells that are not on show give an empty
    // rectangle instead of an error.
    EXPECT_EQ(g.Grid.CellRect(3, 1).Left, 65);
    EXPECT_EQ(g.Grid.CellRect(1, 1), Rect(0, 0, 0, 0));  // scrolled out
    EXPECT_EQ(g.Grid.CellRect(12, 1), Rect(0, 0, 0, 0)); // beyond the grid
}

TEST(GridGeometry, LargestTopLeftShowsTheLastCellAtTheFarEdge)
{
    TFreeGrid g;
    g.Grid.SetColCount(100);
    const TGridDrawInfoEh info = g.Info();
    const TGridCoord max = g.Grid.CalcMaxTopLeft(TGridCoord{99, 9}, info);
    // 400 - 65 fixed = 335 pixels hold 5 columns of 65.
    EXPECT_EQ(max.X, 95);
    // Zero-width columns do not count.
    g.Grid.SetColWidths(98, 0);
    g.Grid.SetColWidths(97, 0);
    // Columns 99, 96, 95, 94 and 93 now fill the 335 pixels, as the two hidden ones take no room,
    // not even for a line.
    EXPECT_EQ(g.Grid.CalcMaxTopLeft(TGridCoord{99, 9}, g.Info()).X, 93);
}

TEST(GridGeometry, CountsAndTheirErrors)
{
    TFreeGrid g;
    // A count below 1 is raised to 1, and the fixed columns drop to 0 because they must stay fewer
    // than the columns.
    g.Grid.SetColCount(0);
    EXPECT_EQ(g.Grid.GetColCount(), 1);
    EXPECT_EQ(g.Grid.GetFixedCols(), 0);
    // The count has to grow first, since one fixed column is refused while there is only one
    // column.
    g.Grid.SetColCount(5);
    g.Grid.SetFixedCols(1);
    struct Case {
        const char* Name;
        // Wrapped in a function so that the change happens inside the try block and not while the
        // table is built.
        std::function<void()> Change;
        const char* Message;
    };
    const Case cases[] = {
        {"fixed columns = count", [&] { g.Grid.SetFixedCols(5); },
         "Fixed column count must be less than column count"},
        {"fixed rows = count", [&] { g.Grid.SetFixedRows(10); },
         "Fixed row count must be less than row count"},
        {"negative fixed", [&] { g.Grid.SetFixedCols(-1); }, "Grid index out of range"},
        {"negative far side", [&] { g.Grid.SetContraColCount(-1); },
         "FContraColCount can not be negative."},
        {"negative far-side rows", [&] { g.Grid.SetContraRowCount(-1); },
         "FContraRowCount can not be negative."},
        {"width beyond the grid", [&] { g.Grid.SetColWidths(5, 10); }, "Grid index out of range"},
        {"current beyond the grid", [&] { g.Grid.SetCol(7); }, "Grid index out of range"},
    };
    for (const Case& c : cases) {
        try {
            c.Change();
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const EInvalidGridOperationEh& e) {
            EXPECT_EQ(e.GetMessage(), c.Message) << c.Name;
        }
    }
    // A refused change leaves the old value in place: neither the negative counts nor the 5 fixed
    // columns were stored.
    EXPECT_EQ(g.Grid.GetContraColCount(), 0);
    EXPECT_EQ(g.Grid.GetFixedCols(), 1);
}

TEST(GridGeometry, DefaultWidthDiscardsEveryOwnWidth)
{
    TFreeGrid g;
    g.Grid.SetColWidths(2, 10);
    g.Grid.SetDefaultColWidth(40);
    EXPECT_EQ(g.Grid.GetColWidths(2), 40);
    // Row heights are kept apart from column widths, and a height set for one row leaves its
    // neighbours at the default 24.
    g.Grid.SetRowHeights(3, 7);
    EXPECT_EQ(g.Grid.GetRowHeights(3), 7);
    EXPECT_EQ(g.Grid.GetRowHeights(2), 24);
}

TEST(GridGeometry, ExtentArraysKeepWidthsThroughCountChanges)
{
    TFreeGrid g;
    g.Grid.SetColWidths(3, 11);
    g.Grid.SetColCount(20);
    EXPECT_EQ(g.Grid.GetColWidths(3), 11);
    // Columns added by the larger count start with the default width.
    EXPECT_EQ(g.Grid.GetColWidths(15), 64);
    // Far-side columns are inserted at the end of the data columns: the
    // widths behind them move along instead of being reset.
    g.Grid.SetContraColCount(1);
    // With 20 data columns, index 20 is the far-side column. Going to 22 inserts two columns
    // before it and moves its 33 to index 22; going down to 19 brings it to index 19.
    g.Grid.SetColWidths(20, 33);
    g.Grid.SetColCount(22);
    EXPECT_EQ(g.Grid.GetColWidths(3), 11);
    EXPECT_EQ(g.Grid.GetColWidths(22), 33);
    g.Grid.SetColCount(19);
    EXPECT_EQ(g.Grid.GetColWidths(19), 33);
}

TEST(GridGeometry, ModifyExtentsTable)
{
    struct Case {
        const char* Name;
        // Element 0 holds the number of extents and the sizes follow, so Index 1 means the second
        // size, here 20. An array with no sizes left is empty and does not hold a lone 0.
        TExtentArray Before;
        Integer Index, Amount;
        TExtentArray After;
        const char* Error;
    };
    const Case cases[] = {
        {"insert in the middle", {3, 10, 20, 30}, 1, 2, {5, 10, 7, 7, 20, 30}, nullptr},
        {"remove in the middle", {3, 10, 20, 30}, 1, -1, {2, 10, 30}, nullptr},
        {"remove everything", {2, 10, 20}, 0, -2, {}, nullptr},
        {"index past the end", {2, 10, 20}, 3, 1, {}, "Grid index out of range"},
        {"too many deleted", {2, 10, 20}, 0, -3, {}, "Too many rows or columns deleted"},
        {"too large", {1, 10}, 0, MaxExtentCount, {}, "Grid too large for operation"},
    };
    for (const Case& c : cases) {
        // A copy, because ModifyExtents works in place and the table is const.
        TExtentArray extents = c.Before;
        try {
            ModifyExtents(extents, c.Index, c.Amount, 7);
            // Getting here when an error was expected fails the case.
            EXPECT_EQ(c.Error, nullptr) << c.Name;
            EXPECT_EQ(extents, c.After) << c.Name;
        } catch (const EInvalidGridOperationEh& e) {
            // Must stop the test on an unexpected error, since the next line would compare the
            // message with a null pointer.
            ASSERT_NE(c.Error, nullptr) << c.Name << ": " << e.GetMessage();
            EXPECT_EQ(e.GetMessage(), c.Error) << c.Name;
        }
    }
}

TEST(GridGeometry, CellSizesAreStreamedOnlyWhenSet)
{
    TFreeGrid g;
    TMemoryStream plain;
    WriteComponentToStream(&plain, &g.Grid);
    g.Grid.SetColWidths(1, 33);
    TMemoryStream sized;
    WriteComponentToStream(&sized, &g.Grid);
    auto contains = [](TMemoryStream& s, const String& what) {
        // The length is passed because the stream is binary and may hold zero bytes, which would
        // end a plain C string early. Property names stand in it as readable text, so a search
        // finds them.
        const String bytes(static_cast<const char*>(s.GetMemory()),
                           static_cast<std::size_t>(s.GetSize()));
        return bytes.find(what) != String::npos;
    };
    EXPECT_FALSE(contains(plain, "ColWidths"));
    EXPECT_TRUE(contains(sized, "ColWidths"));
    // Widths and heights are decided separately: setting one column width does not bring the row
    // heights into the stream.
    EXPECT_FALSE(contains(sized, "RowHeights"));
}
