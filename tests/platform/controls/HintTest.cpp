// Hints: the pause before a hint shows, CM_HINTSHOW and its THintInfo, the
// hint window's place, hiding on a timeout or a click; all on the virtual
// clock.

#include "ControlTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"
#include "platform/controls/Forms.h"

#include <cstdlib>

namespace {

class THintTest : public TControlsFixture {
protected:
    THintTest()
    {
        Probe = AddProbe(Rect(10, 10, 110, 40));
        Probe->SetHint("Probe|The long help");
        Probe->SetShowHint(true);
        Probe->FocusOnClick = false;
        Plain = AddProbe(Rect(10, 60, 110, 90));
        Plain->SetHint("Plain");
        Plain->SetShowHint(true);
        ShowHost();
        Saved = HintSettings();
        HintSettings().HintPause = 500;
        HintSettings().HintShortPause = 50;
        HintSettings().HintHidePause = 2500;
        Probe->SetWindowProc([this, original = Probe->GetWindowProc()](TMessage& Message) {
            if (Message.Msg == CM_HINTSHOW) {
                THintInfo* info = TCMHintShow(Message).HintInfo;
                Seen.push_back(*info);
                if (Edit)
                    Edit(*info, Message);
                return;
            }
            original(Message);
        });
    }
    ~THintTest() override
    {
        CancelHint();
        HintSettings() = Saved;
    }
    String Shown() const
    {
        THintWindow* window = ActiveHintWindow();
        return window && IsWindowVisible(window->GetHandle()) ? window->GetCaption() : String();
    }
    TCoreProbe* Probe;
    TCoreProbe* Plain;
    THintSettings Saved;
    std::vector<THintInfo> Seen;
    std::function<void(THintInfo&, TMessage&)> Edit;
};

} // namespace

TEST_F(THintTest, ShowsAfterThePauseBelowTheCursorAndHidesLater)
{
    Harness.MouseMove(Probe, {5, 5});
    Harness.Advance(499);
    EXPECT_EQ(Shown(), "");
    Harness.Advance(1);
    EXPECT_EQ(Shown(), "Probe") << "the short part of the hint";
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].HintControl, Probe);
    EXPECT_EQ(Seen[0].CursorRect, Probe->GetClientRect());
    EXPECT_EQ(Seen[0].CursorPos, (TPoint{5, 5}));
    const TRect hint = WindowScreenRect(ActiveHintWindow()->GetHandle());
    const TPoint cursor = Probe->ClientToScreen({5, 5});
    EXPECT_EQ(hint.Left, cursor.X);
    EXPECT_GT(hint.Top, cursor.Y);
    EXPECT_TRUE(Probe->GetParent()->GetTopLevelControl() != ActiveHintWindow());
    Harness.Advance(2500);
    EXPECT_EQ(Shown(), "");
}

TEST_F(THintTest, HintShowHandlerChangesOrCancelsTheHint)
{
    Edit = [](THintInfo& Info, TMessage&) { Info.HintStr = "Changed"; };
    Harness.MouseMove(Probe, {7, 8});
    Harness.Advance(500);
    EXPECT_EQ(Shown(), "Changed");
    CancelHint();

    Edit = [](THintInfo&, TMessage& Message) { Message.Result = 1; };
    Harness.MouseMove(Plain, {5, 5});
    Harness.MouseMove(Probe, {6, 6});
    Harness.Advance(1000);
    EXPECT_EQ(Shown(), "");
}

TEST_F(THintTest, ClickHidesAndAnotherControlFollowsQuickly)
{
    Harness.MouseMove(Probe, {5, 5});
    Harness.Advance(500);
    ASSERT_EQ(Shown(), "Probe");
    Harness.MouseMove(Plain, {5, 5});
    Harness.Advance(50);
    EXPECT_EQ(Shown(), "Plain") << "a hint was showing: the short pause";
    Harness.Click(Plain, {5, 5});
    EXPECT_EQ(Shown(), "");
}

TEST(GetShortHint, TakesTheTextBeforeTheFirstBar)
{
    const struct {
        const char* Hint;
        const char* Short;
    } cases[] = {
        {"Probe|The long help", "Probe"},
        {"Plain", "Plain"},
        {"|Only help", ""},
        {"", ""},
        {"a|b|c", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetShortHint(c.Hint), c.Short) << c.Hint;
}

// A control answering per area (as a grid does per cell) is asked again once
// the mouse leaves the cursor rectangle of its last answer, whatever became
// of that answer; moving inside the rectangle asks nothing.
TEST_F(THintTest, ControlIsAskedAgainOnLeavingTheCursorRectOfItsLastAnswer)
{
    const struct {
        const char* Name;
        const char* LeftText; // the answer over the left half
        UInt64 Wait;          // after it, before moving within the left half
        const char* ShownBefore;
        UInt64 PauseToRight; // the pause the second answer waits
    } cases[] = {
        {"showing", "Left", 500, "Left", 50},
        {"hidden by its time-out", "Left", 500 + 2500, "", 500},
        {"never shown", "", 500, "", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CancelHint();
        Seen.clear();
        Edit = [&c](THintInfo& Info, TMessage&) {
            const bool left = Info.CursorPos.X < 50;
            Info.CursorRect = left ? Rect(0, 0, 50, 30) : Rect(50, 0, 100, 30);
            Info.HintStr = left ? c.LeftText : "Right";
        };
        Harness.MouseMove(Probe, {5, 5});
        Harness.Advance(c.Wait);
        EXPECT_EQ(Shown(), c.ShownBefore);
        Harness.MouseMove(Probe, {40, 20});
        Harness.Advance(600);
        EXPECT_EQ(Seen.size(), 1u) << "inside the rectangle: not asked again";
        Harness.MouseMove(Probe, {60, 5});
        Harness.Advance(c.PauseToRight);
        EXPECT_EQ(Seen.size(), 2u);
        EXPECT_EQ(Shown(), "Right");
    }
}

// A hint shown below the pointer can lie over the control's lower part; the
// pointer moving onto it still reaches the control, which is asked again.
TEST_F(THintTest, AShownHintLetsThePointerThroughToTheControlBelow)
{
    Edit = [](THintInfo& Info, TMessage&) {
        const bool top = Info.CursorPos.Y < 15;
        Info.CursorRect = top ? Rect(0, 0, 100, 15) : Rect(0, 15, 100, 30);
        Info.HintStr = top ? "Top" : "Bottom";
    };
    Harness.MouseMove(Probe, {5, 5});
    Harness.Advance(500);
    ASSERT_EQ(Shown(), "Top");
    const TRect hint = WindowScreenRect(ActiveHintWindow()->GetHandle());
    const TPoint below = Probe->ScreenToClient({hint.Left + 2, hint.Top + 2});
    const TRect client = Probe->GetClientRect();
    ASSERT_TRUE(PtInRect(&client, below) && below.Y >= 15)
        << "the hint lies over the control's lower half";
    EXPECT_EQ(WindowFromPoint({hint.Left + 2, hint.Top + 2}), Probe->GetHandle());
    Harness.MouseMove(Probe, below);
    Harness.Advance(50);
    EXPECT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Shown(), "Bottom");
}

// A tip placed under the pointer (a cut cell's whole text over the cell) is
// the window the window system hands the pointer's events to; it lets them
// through to the control below, so a move within the control's answer keeps
// the tip, and a press reaches the control and ends it.
TEST_F(THintTest, AHintUnderThePointerPassesThePointerToTheControlBelow)
{
    Edit = [this](THintInfo& Info, TMessage&) {
        Info.HintPos = Probe->ClientToScreen({Info.CursorPos.X - 4, Info.CursorPos.Y - 4});
    };
    Harness.MouseMove(Probe, {20, 10});
    Harness.Advance(500);
    ASSERT_EQ(Shown(), "Probe");
    THintWindow* hint = ActiveHintWindow();
    const TPoint over = Probe->ScreenToClient(hint->ClientToScreen({6, 6}));
    ASSERT_EQ(WindowFromPoint(hint->ClientToScreen({6, 6})), Probe->GetHandle());

    Harness.MouseMove(hint, {6, 6});
    Harness.Advance(2000);
    EXPECT_EQ(Shown(), "Probe") << "a move over the tip, inside the control's answer";
    EXPECT_EQ(Seen.size(), 1u);

    Harness.Click(hint, {6, 6});
    EXPECT_EQ(Probe->Log, (std::vector<String>{"down " + std::to_string(over.X) + "," +
                                               std::to_string(over.Y)}));
    EXPECT_EQ(Shown(), "") << "a press ends the tip";
}

// A program that ends while a tip shows takes the tip's window down with the
// application, while the GUI object still stands: left to the exit, its
// widget outlived the GUI object and was never freed.
using THintDeathTest = THintTest;

TEST_F(THintDeathTest, ATipShowingAtTheEndGoesWithTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto showThenEnd = [this] {
        Harness.MouseMove(Probe, {5, 5});
        Harness.Advance(500);
        if (Shown() != "Probe")
            std::_Exit(2);
        const HWND tip = ActiveHintWindow()->GetHandle();
        DoneApplication();
        std::_Exit(IsWindow(tip) ? 1 : 0);
    };
    EXPECT_EXIT(showThenEnd(), ::testing::ExitedWithCode(0), "");
}

// On an X server: a tip shown under the real pointer stays while the pointer
// moves a little over it (the server hands those moves to the tip's window),
// until its hide time passes.
TEST(HintRealDisplayTest, ATipUnderThePointerStaysUntilItsHideTime)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    const THintSettings saved = HintSettings();
    HintSettings().HintPause = 500;
    HintSettings().HintHidePause = 2500;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 50, 300, 200);
    auto* probe = new TCoreProbe(form.get());
    probe->SetBounds(10, 10, 200, 100);
    probe->SetParent(form.get());
    probe->SetHint("The whole text of a cut cell");
    probe->SetShowHint(true);
    probe->SetWindowProc([probe, original = probe->GetWindowProc()](TMessage& Message) {
        if (Message.Msg == CM_HINTSHOW) {
            THintInfo* info = TCMHintShow(Message).HintInfo;
            info->HintPos = probe->ClientToScreen({info->CursorPos.X - 4, info->CursorPos.Y - 4});
            return;
        }
        original(Message);
    });
    const auto shown = [] {
        THintWindow* window = ActiveHintWindow();
        return window && IsWindowVisible(window->GetHandle());
    };
    TRealDisplay display(harness);
    display.ShowForm(form.get());
    display.MouseMove(probe, {40, 30});
    ASSERT_TRUE(display.WaitUntil(shown, 3000));
    const TRect tip = WindowScreenRect(ActiveHintWindow()->GetHandle());
    const TPoint over = probe->ScreenToClient({tip.Left + 6, tip.Top + 6});
    display.MouseMove(probe, over); // the server gives it to the tip
    display.Pump(1000);
    EXPECT_TRUE(shown()) << "a small move over the tip ended it";
    THintWindow* window = ActiveHintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PixelsApart(harness.Capture(window).get(), display.GrabScreen(tip).get()), 0)
        << "the tip as drawn is on the screen";
    EXPECT_TRUE(display.WaitUntil([&] { return !shown(); }, 3000)) << "the hide time passed";
    form.reset();
    harness.ProcessMessages();
    HintSettings() = saved;
}
