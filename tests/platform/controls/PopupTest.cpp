// Popup windows: top-level, in screen coordinates, never activated, above
// the form; a click elsewhere cancels what the focused control has open.

#include "ControlTestSupport.h"

namespace {

// A drop-down list: a detached, topmost tool window.
class TCoreDropDown : public TCoreProbe {
    STATION_CLASS(TCoreDropDown, TCoreProbe)

public:
    explicit TCoreDropDown(TComponent* AOwner) : TCoreProbe(AOwner)
    {
        // The list must not take the focus when pressed, since the control that opened it keeps
        // the keys while it is open.
        FocusOnClick = false;
        SetVisible(false);
        Fill = clAqua;
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCoreProbe::CreateParams(Params);
        // Assigned rather than or-ed, so the child style set by the base class is dropped.
        // WS_BORDER takes one pixel on each side, which puts the client origin at (1, 1) in the
        // window.
        Params.Style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
        Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        // With no parent window the bounds are screen coordinates, and GetParent returns null.
        Params.WndParent = nullptr;
    }
};

// A drop-down that keeps its control's parent and adds WS_POPUP to the
// child's style.
class TParentedDropDown : public TCoreProbe {
    STATION_CLASS(TParentedDropDown, TCoreProbe)

public:
    explicit TParentedDropDown(TComponent* AOwner) : TCoreProbe(AOwner)
    {
        FocusOnClick = false;
        SetVisible(false);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCoreProbe::CreateParams(Params);
        // Or-ed into the base style, and WndParent stays as the base class set it, so the popup
        // and child styles meet in one window.
        Params.Style |= WS_POPUP;
        Params.ExStyle = WS_EX_TOOLWINDOW;
    }
};

// Gives each test a focused owner, a second probe below it and a hidden list. The owner's window
// procedure is wrapped to note each CM_CANCELMODE and hide the list, as a combo box would.
class TPopupTest : public TControlsFixture {
protected:
    TPopupTest()
    {
        Owner = AddProbe(Rect(10, 10, 110, 40));
        Other = AddProbe(Rect(10, 60, 110, 90));
        ShowHost();
        DropDown = std::make_unique<TCoreDropDown>(nullptr);
        Owner->SetFocus();
        // The old procedure is captured before the new one is installed; messages are passed on to
        // it, so the owner otherwise behaves as usual.
        Owner->SetWindowProc([this, original = Owner->GetWindowProc()](TMessage& Message) {
            if (Message.Msg == CM_CANCELMODE) {
                Cancels.push_back(reinterpret_cast<TControl*>(Message.LParam));
                DropDown->SetVisible(false);
            }
            original(Message);
        });
    }
    // Opens the list under the owner, in screen coordinates.
    void Open()
    {
        // The client row at the owner's height is the first one beneath it.
        const TPoint below = Owner->ClientToScreen({0, Owner->GetHeight()});
        DropDown->SetBounds(below.X, below.Y, 120, 80);
        DropDown->SetVisible(true);
    }
    TCoreProbe* Owner;
    TCoreProbe* Other;
    std::unique_ptr<TCoreDropDown> DropDown;
    std::vector<TControl*> Cancels;
};

} // namespace

TEST_F(TPopupTest, OpensInScreenCoordinatesWithoutTakingActivationOrFocus)
{
    HWND active = GetActiveWindow();
    Open();
    HWND list = DropDown->GetHandle();
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetParent(list), nullptr);
    const TPoint below = Owner->ClientToScreen({0, Owner->GetHeight()});
    EXPECT_EQ(WindowScreenRect(list), Bounds(below.X, below.Y, 120, 80));
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(Owner->Focused());
    // Above the form where they overlap; its client starts inside the border.
    EXPECT_EQ(WindowFromPoint({below.X + 20, below.Y + 30}), list);
    EXPECT_EQ(DropDown->ClientToScreen({0, 0}), (TPoint{below.X + 1, below.Y + 1}));

    Harness.Click(DropDown.get(), {10, 10});
    EXPECT_TRUE(Owner->Focused()) << "a click in the list leaves the focus in the owner";
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(Cancels.empty());
}

// WS_POPUP wins over WS_CHILD: the window is a popup in screen coordinates,
// owned by the parent's top-level window, and the parent clips none of it.
TEST_F(TPopupTest, PopupStyleWinsOverAParent)
{
    auto* list = new TParentedDropDown(Owner);
    list->SetParent(Owner);
    const TPoint below = Owner->ClientToScreen({0, Owner->GetHeight()});
    // Far larger than the 100 x 30 owner, so clipping by the parent would show.
    list->SetBounds(below.X, below.Y + 150, 300, 200);
    list->SetVisible(true);
    Harness.ProcessMessages();
    HWND window = list->GetHandle();
    EXPECT_EQ(GetParent(window), Host->GetHandle());
    EXPECT_EQ(WindowScreenRect(window), Bounds(below.X, below.Y + 150, 300, 200));
    EXPECT_EQ(list->ClientToScreen({0, 0}), (TPoint{below.X, below.Y + 150}));
    // This is (290, 190) within the list, near its far corner and well outside the owner.
    EXPECT_EQ(WindowFromPoint({below.X + 290, below.Y + 340}), window);
    Harness.Click(list, {290, 190});
    EXPECT_EQ(list->Log, std::vector<String>{"down 290,190"});
    EXPECT_TRUE(Owner->Focused());
}

TEST_F(TPopupTest, ClickElsewhereCancelsTheOwnersDropDown)
{
    Open();
    // The focus stays in the owner, so the cancel has to come from the click and not from a focus
    // change.
    Other->FocusOnClick = false;
    Harness.Click(Other, {5, 5});
    ASSERT_EQ(Cancels.size(), 1u);
    EXPECT_EQ(Cancels[0], Other);
    EXPECT_FALSE(IsWindowVisible(DropDown->GetHandle()));
}

TEST_F(TPopupTest, WorkAreaOfTheMonitorAPlaceIsOn)
{
    // Lies far to the right of a usual desktop: the nearest monitor is still found, while
    // MONITOR_DEFAULTTONULL finds none.
    const TRect far = Bounds(100000, 100, 50, 50);
    HMONITOR monitor = MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_FALSE(IsRectEmpty(&info.rcWork));
    TRect inside;
    EXPECT_TRUE(IntersectRect(&inside, &info.rcWork, &info.rcMonitor));
    // The intersection equals the work area only if no part of it sticks out.
    EXPECT_EQ(inside, info.rcWork) << "the work area lies within the monitor";
    TRect work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_FALSE(IsRectEmpty(&work));
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
}
