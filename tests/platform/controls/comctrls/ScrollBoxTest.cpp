// The scroll box: the range follows the children, its bars appear when the
// children reach beyond the client area, and scrolling moves the children.

#include "platform/controls/ScrollBox.h"

#include "ComCtrlsTestSupport.h"

#include <algorithm>

namespace {

class TBoxChild : public TCustomControl {
    STATION_CLASS(TBoxChild, TCustomControl)

public:
    using TCustomControl::TCustomControl;
};

class TScrollBoxTest : public TComCtrlsFixture {
protected:
    TScrollBoxTest()
    {
        Box = Add<TScrollBox>(Bounds(10, 10, 200, 150));
        Box->SetBorderStyle(bsNone);
        Near = Add<TBoxChild>(Bounds(10, 10, 50, 50), Box);
        Far = Add<TBoxChild>(Bounds(20, 300, 50, 40), Box);
        ShowHost();
    }
    bool HasBar(DWORD Bit) { return (GetWindowLong(Box->GetHandle(), GWL_STYLE) & Bit) != 0; }

    TScrollBox* Box = nullptr;
    TBoxChild* Near = nullptr;
    TBoxChild* Far = nullptr;
};

TEST_F(TScrollBoxTest, RangeFollowsTheChildrenAndShowsTheBarsNeeded)
{
    EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), 340);
    EXPECT_TRUE(HasBar(WS_VSCROLL));
    EXPECT_FALSE(HasBar(WS_HSCROLL));
    EXPECT_EQ(Box->GetClientHeight(), 150);
    Box->GetVertScrollBar()->SetMargin(10);
    EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), 350);
    Far->SetTop(20);
    EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), 70);
    EXPECT_FALSE(HasBar(WS_VSCROLL)) << "everything fits";
    Far->SetLeft(400);
    EXPECT_TRUE(HasBar(WS_HSCROLL));
}

TEST_F(TScrollBoxTest, ScrollingMovesTheChildrenAndStopsAtTheEnd)
{
    TControlScrollBar* bar = Box->GetVertScrollBar();
    bar->SetPosition(100);
    EXPECT_EQ(Far->GetTop(), 200);
    EXPECT_EQ(Near->GetTop(), -90);
    EXPECT_EQ(GetScrollPos(Box->GetHandle(), SB_VERT), 100);
    bar->SetPosition(1000);
    EXPECT_EQ(bar->GetPosition(), 340 - 150);
    EXPECT_EQ(Far->GetTop() + Far->GetHeight(), 150) << "the last child ends at the bottom";
    EXPECT_EQ(bar->GetRange(), 340) << "scrolling keeps the range";

    // The window's own bar: a click on its up arrow scrolls one increment.
    const Integer before = bar->GetPosition();
    Harness.Click(Box, {Box->GetClientWidth() + 5, 5});
    EXPECT_EQ(bar->GetPosition(), before - bar->GetIncrement());

    bar->SetPosition(0);
    Box->ScrollInView(Far);
    EXPECT_EQ(Far->GetTop() + Far->GetHeight(), 150);
    Box->ScrollInView(Near);
    EXPECT_EQ(Near->GetTop(), 0) << "scrolled just far enough";
    EXPECT_EQ(bar->GetPosition(), 10);
}

// Made smaller than its content, scrolled to the end, then as large as the
// content again: the box shows no bar and no offset, as when it started
// that size; the same a pixel larger, and after a pixel narrower only.
TEST_F(TScrollBoxTest, BarsGoOnceTheBoxHoldsItsContentAgain)
{
    Far->SetBounds(20, 300, 280, 40); // content 300 x 340
    struct TCase {
        const char* Name;
        TRect Smaller, Back;
        bool Scroll;
    };
    const TCase cases[] = {
        {"scrolled to the end, then the content's size", Bounds(10, 10, 200, 150),
         Bounds(10, 10, 300, 340), true},
        {"the content's size again", Bounds(10, 10, 200, 150), Bounds(10, 10, 300, 340), false},
        {"a pixel larger than the content", Bounds(10, 10, 200, 150), Bounds(10, 10, 301, 341),
         false},
        {"a pixel narrower, then wide again", Bounds(10, 10, 299, 340), Bounds(10, 10, 300, 340),
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Box->SetBoundsRect(c.Smaller);
        EXPECT_TRUE(HasBar(WS_HSCROLL));
        EXPECT_TRUE(HasBar(WS_VSCROLL));
        if (c.Scroll) {
            Box->GetHorzScrollBar()->SetPosition(1000);
            Box->GetVertScrollBar()->SetPosition(1000);
        }
        Box->SetBoundsRect(c.Back);
        EXPECT_FALSE(HasBar(WS_HSCROLL));
        EXPECT_FALSE(HasBar(WS_VSCROLL));
        EXPECT_EQ(Box->GetHorzScrollBar()->GetPosition(), 0);
        EXPECT_EQ(Box->GetVertScrollBar()->GetPosition(), 0);
        EXPECT_EQ(Near->GetLeft(), 10);
        EXPECT_EQ(Near->GetTop(), 10);
    }
}

// A resize handler gives a child the room beyond its designed size (as the
// station's main window gives its pages): the box made larger, then its
// designed size again. The handler shrinks the child while the box decides
// its bars, inside the box's own alignment, and the bars go all the same.
TEST_F(TScrollBoxTest, BarsGoWhenAResizeHandlerGivesTheChildItsSizeBack)
{
    Far->SetVisible(false);
    const TRect designed = Bounds(10, 10, 200, 150);
    Near->SetBounds(0, 0, 200, 150);
    Box->OnResize = [this](TObject*) {
        Near->SetBounds(0, 0, std::max(200, Box->GetWidth()), std::max(150, Box->GetHeight()));
    };
    struct TCase {
        const char* Name;
        TRect Larger;
    };
    const TCase cases[] = {
        {"larger", Bounds(10, 10, 400, 300)},
        {"a pixel wider", Bounds(10, 10, 201, 150)},
        {"a pixel higher", Bounds(10, 10, 200, 151)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Box->SetBoundsRect(c.Larger);
        EXPECT_FALSE(HasBar(WS_HSCROLL));
        EXPECT_FALSE(HasBar(WS_VSCROLL));
        Box->SetBoundsRect(designed);
        EXPECT_FALSE(HasBar(WS_HSCROLL));
        EXPECT_FALSE(HasBar(WS_VSCROLL));
        EXPECT_EQ(Box->GetHorzScrollBar()->GetRange(), 200);
        EXPECT_EQ(Box->GetVertScrollBar()->GetRange(), 150);
        EXPECT_EQ(Box->GetClientWidth(), 200);
        EXPECT_EQ(Near->GetWidth(), 200);
        EXPECT_EQ(Near->GetHeight(), 150);
    }
}

} // namespace

namespace {

// Which bars show, from the room with no bar shown (bars 16 pixels): a bar
// shown must not keep itself by the room it takes.
TEST(ScrollBarsShownTest, EachBarFromTheRoomTheOtherLeaves)
{
    struct TCase {
        const char* Name;
        TPoint Range, Room;
        bool AllowHorizontal, AllowVertical;
        TScrollBarsShown Expected;
    };
    const TCase cases[] = {
        {"content as large as the room", {1298, 835}, {1298, 835}, true, true, {false, false}},
        {"content smaller", {1298, 835}, {1308, 845}, true, true, {false, false}},
        {"no content", {0, 0}, {100, 100}, true, true, {false, false}},
        {"wider, room below for the bar", {1300, 800}, {1298, 835}, true, true, {true, false}},
        {"wider, the bar takes the last rows", {1300, 820}, {1298, 835}, true, true, {true, true}},
        {"higher, room beside for the bar", {1200, 900}, {1298, 835}, true, true, {false, true}},
        {"higher, the bar takes the last columns", {1290, 900}, {1298, 835}, true, true,
         {true, true}},
        {"larger both ways", {1298, 835}, {1200, 800}, true, true, {true, true}},
        {"exactly the room a bar leaves", {1282, 900}, {1298, 835}, true, true, {false, true}},
        {"vertical bar not allowed", {1300, 900}, {1298, 835}, true, false, {true, false}},
        {"horizontal bar not allowed", {1290, 900}, {1298, 835}, false, true, {false, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScrollBarsShown shown =
            ScrollBarsShown(c.Range, c.Room, {16, 16}, c.AllowHorizontal, c.AllowVertical);
        EXPECT_EQ(shown.Horizontal, c.Expected.Horizontal);
        EXPECT_EQ(shown.Vertical, c.Expected.Vertical);
    }
}

} // namespace
