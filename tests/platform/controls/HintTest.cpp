// Hints: the pause before a hint shows, CM_HINTSHOW and its THintInfo, the
// hint window's place, hiding on a timeout or a click; all on the virtual
// clock.

#include "ControlTestSupport.h"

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
