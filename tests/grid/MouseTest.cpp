// The mouse: sizing hot zones, sizing and moving lines by dragging,
// selecting, and the cell click.

#include "GridTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

namespace {

class GridMouse : public TGridFixture {
protected:
    TGridState HitState(Integer X, Integer Y, Integer& Index)
    {
        TGridDrawInfoEh info;
        Grid->CalcDrawInfo(info);
        TGridState state = gsNormal;
        Integer pos = 0, ofs = 0;
        Grid->CalcSizingState(X, Y, state, Index, pos, ofs, info);
        return state;
    }
};

} // namespace

TEST_F(GridMouse, HotZoneAroundColumnAndRowLines)
{
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goColSizing, goRowSizing});
    ShowGrid();
    // Column 1 ends at 129 (its line 129..130): the zone is 126..133.
    struct Case {
        const char* Name;
        TPoint Point;
        TGridState State;
        Integer Index;
    };
    const Case cases[] = {
        {"3 before the line", {126, 10}, gsColSizing, 1},
        {"4 after the line", {133, 10}, gsColSizing, 1},
        {"just outside", {125, 10}, gsNormal, -1},
        {"column line in a data row", {129, 60}, gsNormal, -1},
        {"row line in the indicator", {20, 49}, gsRowSizing, 1},
        {"fixed column line", {64, 10}, gsNormal, -1},
    };
    for (const Case& c : cases) {
        Integer index = -1;
        EXPECT_EQ(HitState(c.Point.X, c.Point.Y, index), c.State) << c.Name;
        EXPECT_EQ(index, c.Index) << c.Name;
    }
    Grid->SetOptions(Grid->GetOptions() - TGridOptions{goColSizing, goRowSizing});
    Integer index = -1;
    EXPECT_EQ(HitState(129, 10, index), gsNormal);
}

TEST_F(GridMouse, DraggingALineSizesItUnlessTooSmall)
{
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goColSizing});
    ShowGrid();
    Harness.Drag(Grid, {129, 10}, {159, 10});
    EXPECT_EQ(Grid->GetColWidths(1), 94);
    Harness.Drag(Grid, {159, 10}, {66, 10});
    EXPECT_EQ(Grid->GetColWidths(1), 94) << "a width under 2 is ignored";
    EXPECT_EQ(Grid->GetState(), gsNormal);
}

TEST_F(GridMouse, ClickReportedOnlyWhenReleasedOnThePressedCell)
{
    ShowGrid();
    // Titles: a press there starts no selection, whose end would report none.
    Harness.MouseDown(Grid, {150, 10});
    Harness.MouseUp(Grid, {150, 10});
    EXPECT_EQ(Grid->CellClicks, 1);
    EXPECT_EQ(Grid->LastClick, (TGridCoord{2, 0}));
    Harness.Advance(1000);
    Harness.MouseDown(Grid, {150, 10});
    Harness.MouseUp(Grid, {220, 10});
    EXPECT_EQ(Grid->CellClicks, 1);
    Harness.Advance(1000);
    Harness.Click(Grid, {150, 60});
    EXPECT_EQ(Grid->CellClicks, 1) << "the end of a selection reports no click";
}

TEST_F(GridMouse, DraggingSelectsARange)
{
    ShowGrid();
    Harness.Drag(Grid, {80, 30}, {210, 90});
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 1, 3, 3}));
}

// A press whose move to the clicked cell shows a box (a handler's refusal
// or message) loses its release to the box. Whatever the grid's options,
// the pointer moved afterwards with no button selects nothing and leaves
// the clicked cell current.
TEST_F(GridMouse, BoxShownByAClickLeavesNoDragBehind)
{
    ShowGrid();
    auto centre = [&](Integer ACol, Integer ARow) {
        const TRect r = Grid->CellRect(ACol, ARow);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    bool boxUp = false;
    auto box = [&] {
        boxUp = true;
        Application->MessageBox("Refused", "Grid", MB_OK);
        boxUp = false;
    };
    Harness.SetMessageBoxHandler([&](const TMessageBoxRequest&) {
        Harness.MouseUp(Grid, centre(2, 3)); // the button goes up while the box is open
        return IDOK;
    });
    struct Case {
        const char* Name;
        bool Editing;
        bool OnLeaving; // the box comes as the editor's text is written, else on selecting
    };
    const Case cases[] = {
        {"selecting grid, OnSelectCell", false, false},
        {"editing grid, OnSelectCell", true, false},
        {"editing grid, OnSetEditText", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid->OnSelectCell = nullptr;
        Grid->OnSetEditText = nullptr;
        Grid->SetOptions(c.Editing ? Grid->GetOptions() + TGridOptions{goEditing}
                                   : Grid->GetOptions() - TGridOptions{goEditing});
        Harness.Advance(1000);
        Harness.Click(Grid, centre(1, 1));
        if (c.OnLeaving) {
            Harness.Type("x");
            Grid->OnSetEditText = [&](TObject*, Integer, Integer, const String&) {
                if (!boxUp)
                    box();
            };
        } else {
            Grid->OnSelectCell = [&](TObject*, Integer, Integer, bool&) {
                if (!boxUp)
                    box();
            };
        }
        Harness.ClearMessageBoxes();
        Harness.Advance(1000);
        Harness.MouseMove(Grid, centre(2, 3));
        Harness.MouseDown(Grid, centre(2, 3));
        EXPECT_FALSE(Harness.GetMessageBoxes().empty());
        Grid->OnSelectCell = nullptr;
        Grid->OnSetEditText = nullptr;
        Harness.MouseMove(Grid, centre(4, 5));
        Harness.MouseMove(Grid, centre(3, 6));
        Harness.Advance(500); // the selecting timer would scroll meanwhile
        EXPECT_EQ(Grid->GetState(), gsNormal);
        EXPECT_EQ(Grid->GetCol(), 2);
        EXPECT_EQ(Grid->GetRow(), 3);
        EXPECT_EQ(Grid->GetSelection(), (TGridRect{2, 3, 2, 3}));
    }
}

TEST_F(GridMouse, RowMovesOnlyOnReleaseOverAnotherRow)
{
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goRowMoving, goColMoving});
    std::vector<std::pair<Integer, Integer>> moved;
    Grid->OnRowMoved = [&](TObject*, Integer From, Integer To) { moved.push_back({From, To}); };
    Grid->SetRowHeights(1, 30);
    ShowGrid();
    Harness.Drag(Grid, {20, 35}, {20, 38});
    EXPECT_TRUE(moved.empty());
    Harness.Advance(1000);
    Harness.Drag(Grid, {20, 35}, {20, 110});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], (std::pair<Integer, Integer>{1, 4}));
    EXPECT_EQ(Grid->GetRowHeights(4), 30) << "the height moves with the row";
    EXPECT_EQ(Grid->GetRowHeights(1), 24);
    Harness.Advance(1000);
    std::vector<std::pair<Integer, Integer>> cols;
    Grid->OnColumnMoved = [&](TObject*, Integer From, Integer To) { cols.push_back({From, To}); };
    Harness.Drag(Grid, {100, 10}, {250, 10});
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0].first, 1);
}

// On an X server: the sizing line and the move marker are drawn on the grid's
// window during the drag, with no paint; the screen shows them mid-drag.
namespace {
class GridMouseRealDisplayTest : public TGridFixture {};
} // namespace

TEST_F(GridMouseRealDisplayTest, SizingLineAndMoveMarkerAreOnTheScreenDuringTheDrag)
{
    STATION_REQUIRE_REAL_DISPLAY();
    Grid->SetOptions(Grid->GetOptions() + TGridOptions{goColSizing, goColMoving});
    Form->SetClientWidth(Grid->GetWidth()); // all of the grid on the screen
    Form->SetClientHeight(Grid->GetHeight());
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const auto apart = [&] {
        const auto screen = display.GrabWindow(Grid);
        const auto held = Harness.Capture(Grid);
        Integer count = 0;
        for (Integer y = 0; y < held->GetHeight(); ++y)
            for (Integer x = 0; x < held->GetWidth(); ++x)
                count += screen->GetCanvas()->GetPixel(x, y) != held->GetCanvas()->GetPixel(x, y);
        return count;
    };
    const struct {
        const char* Name;
        TPoint From, To;
    } drags[] = {{"a column's width", {129, 10}, {170, 10}}, {"a column", {100, 10}, {250, 10}}};
    for (const auto& d : drags) {
        display.Drag(Grid, d.From, d.To, mbLeft, 4, [&](Integer Step) {
            if (Step != 3)
                return;
            EXPECT_TRUE(display.WaitUntil([&] { return apart() == 0; }, 2000))
                << d.Name << ": " << apart() << " pixels held but not shown";
        });
        display.Pump(600); // apart from the next press: no double click
    }
}
