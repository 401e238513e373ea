// The scroll box: the range follows the children, its bars appear when the
// children reach beyond the client area, and scrolling moves the children.

#include "platform/controls/ScrollBox.h"

#include "ComCtrlsTestSupport.h"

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

} // namespace
