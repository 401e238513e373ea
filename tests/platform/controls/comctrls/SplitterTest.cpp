// The splitter: a drag resizes the control it borders, within MinSize and
// the room left, snapping shut when dragged far below MinSize;
// OnCanResize adjusts or refuses; OnMoved follows.

#include "platform/controls/ExtCtrls.h"

#include "ComCtrlsTestSupport.h"

namespace {

// Drags a splitter with the harness mouse and checks the size that the control beside it ends up
// with. Build puts a side control, the splitter and a client-aligned rest on the fixture's host,
// so it has to run before DragBy or SideSize, whose pointers are null until then. DragBy turns a
// mouse distance into press, move and release, and SideSize reads back the width or height that
// the drag changes. OnMoved counts into Moves, which lives in the fixture and not in the splitter.
class TPlainBox : public TCustomControl {
    STATION_CLASS(TPlainBox, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};

// Host client 400 wide: Left (alLeft, 100) | splitter (3) | Rest (alClient).
class TSplitterTest : public TComCtrlsFixture {
protected:
    // The starting bounds put the splitter on the inner side of the side control: at 100 after a
    // left one that ends there, at 290 before a right one that begins at 300.
    void Build(TAlign Align)
    {
        const bool horizontal = Align == alLeft || Align == alRight;
        Side = Add<TPlainBox>(horizontal ? Bounds(Align == alLeft ? 0 : 300, 0, 100, 50)
                                         : Bounds(0, Align == alTop ? 0 : 200, 50, 100));
        Side->SetAlign(Align);
        Splitter = Add<TSplitter>(horizontal ? Bounds(Align == alLeft ? 100 : 290, 0, 3, 50)
                                             : Bounds(0, Align == alTop ? 100 : 190, 50, 3));
        Splitter->SetAlign(Align);
        Rest = Add<TPlainBox>(Bounds(150, 150, 10, 10));
        Rest->SetAlign(alClient);
        Splitter->OnMoved = [this](TObject*) { ++Moves; };
        ShowHost();
    }
    // Press, one move by By, release. With rsUpdate the splitter follows the
    // mouse, so the release is at the press point of the moved splitter.
    void DragBy(TPoint By)
    {
        const TPoint from{1, 10};
        const TPoint before{Splitter->GetLeft(), Splitter->GetTop()};
        // Moves the clock on so that this press does not pair with an earlier one as a double
        // click.
        Harness.Advance(1000);
        Harness.MouseDown(Splitter, from);
        Harness.MouseMove(Splitter, {from.X + By.X, from.Y + By.Y}, {ssLeft});
        // Mouse points are relative to the splitter, so its own movement is taken off again. By
        // {50, 0} with the splitter already moved by 50 releases at {1, 10}; By {-40, 0} with the
        // splitter still in place releases at {-39, 10}.
        const TPoint moved{Splitter->GetLeft() - before.X, Splitter->GetTop() - before.Y};
        Harness.MouseUp(Splitter, {from.X + By.X - moved.X, from.Y + By.Y - moved.Y});
    }
    Integer SideSize() const
    {
        const TAlign a = Side->GetAlign();
        return a == alLeft || a == alRight ? Side->GetWidth() : Side->GetHeight();
    }

    TPlainBox* Side = nullptr;
    TPlainBox* Rest = nullptr;
    TSplitter* Splitter = nullptr;
    Integer Moves = 0;
};

TEST_F(TSplitterTest, DragResizesTheBorderedControlOnEverySide)
{
    // A right or bottom control grows when the mouse goes towards zero: 100 wide and dragged by
    // -50 gives 150.
    struct {
        TAlign Align;
        TResizeStyle Style;
        TPoint By; // mouse movement
        Integer Expected;
    } const cases[] = {
        {alLeft, rsUpdate, {50, 0}, 150},  {alLeft, rsPattern, {-40, 0}, 60},
        {alLeft, rsLine, {30, 0}, 130},    {alRight, rsUpdate, {-50, 0}, 150},
        {alTop, rsUpdate, {0, 20}, 120},   {alBottom, rsPattern, {0, -25}, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Align) * 10 + static_cast<int>(c.Style));
        // Build has to follow before the three pointers are used again, since they still name the
        // controls of the round before.
        Host = std::make_unique<TComHost>();
        // Without the reset, the count of an earlier round would satisfy the check for at least
        // one move.
        Moves = 0;
        Build(c.Align);
        Splitter->SetResizeStyle(c.Style);
        EXPECT_EQ(SideSize(), 100);
        DragBy(c.By);
        EXPECT_EQ(SideSize(), c.Expected);
        EXPECT_GE(Moves, 1);
        const TRect s = Splitter->GetBoundsRect();
        const TRect r = Side->GetBoundsRect();
        const bool touches = s.Left == r.Right || s.Right == r.Left || s.Top == r.Bottom ||
                             s.Bottom == r.Top;
        EXPECT_TRUE(touches) << "the splitter stays at the control's edge";
    }
}

TEST_F(TSplitterTest, SizeStaysWithinMinSizeAndTheRoomLeft)
{
    Build(alLeft);
    Splitter->SetResizeStyle(rsUpdate);
    Splitter->SetMinSize(40);
    Splitter->SetAutoSnap(false);
    // Asks for 100 - 91 = 9, which is raised to MinSize because snapping is off.
    DragBy({-91, 0});
    EXPECT_EQ(Side->GetWidth(), 40);
    // Asks for 40 + 600 = 640, more than the host has. With a client width of 400 the limit is 400
    // - 3 - 40 = 357.
    DragBy({600, 0});
    const Integer client = Host->GetClientWidth();
    EXPECT_EQ(Side->GetWidth(), client - 3 - 40) << "MinSize is left to the rest";
    Splitter->SetAutoSnap(true);
    // The width is now client - 43, so this drag asks for exactly 2 pixels whatever the client
    // width is.
    DragBy({-(client - 40) + 5, 0});
    EXPECT_EQ(Side->GetWidth(), 0) << "far below MinSize it snaps shut";
}

TEST_F(TSplitterTest, OnCanResizeAdjustsOrRefuses)
{
    Build(alLeft);
    Splitter->SetResizeStyle(rsUpdate);
    // Integer division rounds down to a multiple of ten, so 100 + 35 = 135 becomes 130. The second
    // drag asks for 130 + 199 = 329, above 180, and the old size stays.
    Splitter->OnCanResize = [](TObject*, Integer& NewSize, bool& Accept) {
        if (NewSize > 180)
            Accept = false;
        else
            NewSize = NewSize / 10 * 10;
    };
    DragBy({35, 0});
    EXPECT_EQ(Side->GetWidth(), 130);
    DragBy({199, 0});
    EXPECT_EQ(Side->GetWidth(), 130) << "refused";
}

} // namespace
