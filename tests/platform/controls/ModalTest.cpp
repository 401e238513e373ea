// Modal forms on the virtual clock: a dialog with a custom control shown
// from another form while that form's timer keeps ticking, the events of
// every ShowModal, refusals and failures of closing, and loops that could
// never end.

#include "FormsTestSupport.h"
#include "platform/controls/FormsConsts.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

namespace {

class ModalTest : public ::testing::Test {
protected:
    TTestHarness Harness;
    TModalHostForm* Host = nullptr;

    void SetUp() override
    {
        Application->CreateForm(Host);
        Host->Show();
        Host->Ticker->SetEnabled(true);
    }

    // Shows the dialog the way a user does: F2 on the host.
    void OpenDialog() { Harness.Key(VK_F2); }
};

TEST_F(ModalTest, CustomControlInDialogWhileHostTimerTicks)
{
    Harness.Advance(300);
    ASSERT_EQ(Host->Ticks, 3);

    Harness.InModal([&](TCustomForm* Form) {
        auto* dialog = dynamic_cast<TProbeDialog*>(Form);
        ASSERT_NE(dialog, nullptr);
        TProbeView* probe = dialog->Probe;
        EXPECT_TRUE(dialog->GetFormState().Contains(fsModal));
        EXPECT_EQ(Screen->GetActiveForm(), dialog);
        EXPECT_FALSE(IsWindowEnabled(Host->GetHandle())) << "the host takes no input meanwhile";

        // Focus by a click, then keys.
        Harness.Click(probe, {30, 20});
        EXPECT_EQ(Harness.Focused(), probe);
        Harness.Key(VK_RIGHT);
        Harness.Key(VK_RIGHT);
        Harness.Key(VK_LEFT);
        EXPECT_EQ(probe->GetPosition(), 6);

        // The scroll bar below the client area: its right arrow, then the
        // track right of the thumb.
        const TRect client = probe->GetClientRect();
        const Integer arrow = GetSystemMetrics(SM_CXHSCROLL);
        const Integer barY = client.Bottom + GetSystemMetrics(SM_CYHSCROLL) / 2;
        Harness.Click(probe, {client.Right - arrow / 2, barY});
        EXPECT_EQ(probe->GetPosition(), 7);
        Harness.Click(probe, {client.Right - arrow - 3, barY});
        EXPECT_EQ(probe->GetPosition(), 17);
        ASSERT_GE(probe->ScrollCodes.size(), 2u);
        EXPECT_EQ(probe->ScrollCodes.front(), SB_LINERIGHT);
        EXPECT_NE(std::find(probe->ScrollCodes.begin(), probe->ScrollCodes.end(), SB_PAGERIGHT),
                  probe->ScrollCodes.end());

        // The mouse is the probe's while the button is held, also outside it.
        probe->Moves.clear();
        Harness.MouseDown(probe, {10, 10});
        EXPECT_EQ(GetCapture(), probe->GetHandle());
        Harness.MouseMove(probe, {400, -30});
        Harness.MouseUp(probe, {400, -30});
        EXPECT_EQ(GetCapture(), nullptr);
        ASSERT_FALSE(probe->Moves.empty());
        EXPECT_EQ(probe->Moves.back(), (TPoint{400, -30}));

        // What the probe painted: the bar up to its position.
        const auto picture = Harness.Capture(probe);
        const Integer edge = TProbeView::BarRight(probe->GetPosition());
        EXPECT_EQ(picture->GetCanvas()->GetPixel(edge - 1, 5), clRed);
        EXPECT_EQ(picture->GetCanvas()->GetPixel(edge + 1, 5), clWhite);

        // The host's timer keeps ticking inside the modal loop.
        Harness.Advance(1000);
        Harness.Key(VK_RETURN);
    });
    OpenDialog();

    EXPECT_EQ(Harness.GetPendingModalScripts(), 0u);
    EXPECT_EQ(Host->Results, std::vector<TModalResult>{mrOk});
    EXPECT_EQ(Host->Ticks, 13);
    EXPECT_FALSE(Host->Dialog->GetVisible());
    EXPECT_TRUE(IsWindowEnabled(Host->GetHandle()));
    EXPECT_EQ(Screen->GetActiveForm(), Host);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
}

// While a modal form is up the other forms take no input. A click on a
// control of the host reached it, and so did keys once the host had the
// focus again (as a window manager gives it on a click on the host): F2 on
// the host showed its dialog a second time, "Cannot make a visible window
// modal".
TEST_F(ModalTest, OtherFormsTakeNoInputWhileAModalFormIsUp)
{
    auto* probe = new TProbeView(Host);
    probe->SetParent(Host);
    probe->SetBounds(10, 10, 120, 60);
    Integer clicks = 0;
    probe->OnClick = [&](TObject*) { ++clicks; };
    Harness.InModal([&](TCustomForm* dialog) {
        Harness.Click(probe, {30, 20});
        EXPECT_EQ(clicks, 0);
        EXPECT_NE(Harness.Focused(), probe);
        SetActiveWindow(Host->GetHandle());
        SetFocus(probe->GetHandle());
        Harness.Key(VK_RIGHT);
        Harness.Key(VK_F2);
        EXPECT_TRUE(probe->KeysDown.empty());
        EXPECT_EQ(probe->GetPosition(), 0);
        dialog->SetModalResult(mrOk);
    });
    OpenDialog();
    EXPECT_EQ(Host->Results, std::vector<TModalResult>{mrOk});
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());

    // Closed, the host takes input again.
    Harness.Advance(500);
    Harness.Click(probe, {30, 20});
    Harness.Key(VK_RIGHT);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->KeysDown, std::vector<Word>{VK_RIGHT});
}

TEST_F(ModalTest, EveryShowModalRunsOnShowThenOnActivate)
{
    Harness.InModal([&](TCustomForm*) { Harness.Key(VK_ESCAPE); });
    Harness.InModal([&](TCustomForm*) { Harness.Key(VK_RETURN); });
    OpenDialog();
    OpenDialog();
    EXPECT_EQ(Host->Results, (std::vector<TModalResult>{mrCancel, mrOk}));
    const std::vector<String> once = {"show",  "activate",   "closequery",
                                      "close", "deactivate", "hide"};
    std::vector<String> expected = {"create"};
    expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(Host->Dialog->Events, expected);
}

// Without a script the loop runs on virtual time until something closes
// the form: here a timer of the program, after 2.5 s.
TEST_F(ModalTest, LoopRunsOnVirtualTimeUntilATimerClosesTheForm)
{
    auto* dialog = new TProbeDialog(Host);
    TTimer closer(nullptr);
    closer.SetInterval(2500);
    closer.OnTimer = [&](TObject*) { dialog->Close(); };
    const UInt64 start = GetTickCount64();
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(GetTickCount64() - start, 2500u);
    EXPECT_EQ(Host->Ticks, 25);
}

TEST_F(ModalTest, RefusedOrFailedCloseKeepsTheLoopRunning)
{
    Harness.InModal([&](TCustomForm* Form) {
        auto* dialog = static_cast<TProbeDialog*>(Form);
        dialog->AllowClose = false;
        Harness.Key(VK_ESCAPE);
        EXPECT_TRUE(dialog->GetVisible());
        EXPECT_EQ(dialog->GetModalResult(), mrNone);

        dialog->AllowClose = true;
        dialog->FailClose = true;
        Harness.Key(VK_RETURN);
        EXPECT_TRUE(dialog->GetVisible()) << "an exception in OnClose keeps it open";
        ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(Harness.GetMessageBoxes()[0].Text, "'x' is not a valid integer value.");

        dialog->FailClose = false;
        Harness.Key(VK_RETURN);
    });
    OpenDialog();
    EXPECT_EQ(Host->Results, std::vector<TModalResult>{mrOk});
}

TEST_F(ModalTest, LoopThatNothingCanEndRaisesInsteadOfHanging)
{
    Host->Ticker->SetEnabled(false);
    auto* dialog = new TProbeDialog(Host);
    EXPECT_THROW(dialog->ShowModal(), ETestHarnessError);
    EXPECT_FALSE(dialog->GetVisible());
    EXPECT_FALSE(dialog->GetFormState().Contains(fsModal));
    EXPECT_TRUE(IsWindowEnabled(Host->GetHandle()));
}

TEST_F(ModalTest, LoopLongerThanTheLimitRaises)
{
    Harness.SetLoopTimeLimit(5000);
    auto* dialog = new TProbeDialog(Host);
    EXPECT_THROW(dialog->ShowModal(), ETestHarnessError);
    EXPECT_EQ(Host->Ticks, 50);
}

TEST_F(ModalTest, VisibleFormCannotBeShownModally)
{
    auto* dialog = new TProbeDialog(Host);
    dialog->Show();
    try {
        dialog->ShowModal();
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), SCannotShowModal);
    }
}

TEST_F(ModalTest, TerminateEndsModalLoopWithCancel)
{
    auto* dialog = new TProbeDialog(Host);
    Harness.After(300, [] { Application->Terminate(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(ModalTest, NestedModalForms)
{
    auto* outer = new TProbeDialog(Host);
    auto* inner = new TProbeDialog(Host);
    TModalResult innerResult = mrNone;
    Harness.InModal([&](TCustomForm* Form) {
        EXPECT_EQ(Form, outer);
        Harness.InModal([&](TCustomForm* Form2) {
            EXPECT_EQ(Form2, inner);
            EXPECT_FALSE(IsWindowEnabled(outer->GetHandle()));
            Harness.Key(VK_RETURN);
        });
        innerResult = inner->ShowModal();
        EXPECT_EQ(Screen->GetActiveForm(), outer);
        Harness.Key(VK_ESCAPE);
    });
    EXPECT_EQ(outer->ShowModal(), mrCancel);
    EXPECT_EQ(innerResult, mrOk);
}

} // namespace

// A timer whose handler opens a modal window keeps ticking inside it, as a
// message loop dispatches its WM_TIMER: the station's acquisition timer goes
// on recording while its own message box is open.
TEST_F(ModalTest, TimerTicksAgainInsideTheModalLoopItsHandlerOpened)
{
    Host->Ticker->SetEnabled(false);
    TTimer acquisition(nullptr);
    acquisition.SetInterval(100);
    TTimer closer(nullptr);
    closer.SetInterval(1000);
    TProbeDialog* dialog = nullptr;
    Integer ticks = 0;
    Integer nested = 0;
    acquisition.OnTimer = [&](TObject*) {
        ++ticks;
        if (dialog) {
            ++nested;
            return;
        }
        dialog = new TProbeDialog(Host);
        dialog->ShowModal();
        acquisition.SetEnabled(false);
    };
    closer.OnTimer = [&](TObject*) {
        if (dialog)
            dialog->Close();
    };
    Harness.Advance(1500);
    ASSERT_NE(dialog, nullptr);
    EXPECT_GE(nested, 8);
    EXPECT_EQ(ticks, nested + 1);
}

// A timer that fell due together with one whose handler opens a modal window
// ticks inside that window's loop; once the window closes it must not tick
// again at once for the time it was due before the window opened: the device
// link sent two requests a few milliseconds apart after every message box.
TEST_F(ModalTest, TimerThatTickedInsideAModalLoopIsNotTickedAgainWhenItCloses)
{
    Host->Ticker->SetEnabled(false);
    TTimer opener(nullptr);
    opener.SetInterval(100);
    TTimer poll(nullptr);
    poll.SetInterval(100);
    TTimer closer(nullptr);
    closer.SetInterval(1050);
    TProbeDialog* dialog = nullptr;
    std::vector<Cardinal> pollTimes;
    opener.OnTimer = [&](TObject*) {
        if (dialog)
            return;
        dialog = new TProbeDialog(Host);
        dialog->ShowModal();
        opener.SetEnabled(false);
    };
    poll.OnTimer = [&](TObject*) { pollTimes.push_back(GetTickCount()); };
    closer.OnTimer = [&](TObject*) {
        if (dialog)
            dialog->Close();
        closer.SetEnabled(false);
    };
    Harness.Advance(1500);
    ASSERT_NE(dialog, nullptr);
    ASSERT_GE(pollTimes.size(), 10u);
    for (std::size_t i = 1; i < pollTimes.size(); ++i)
        EXPECT_GE(pollTimes[i] - pollTimes[i - 1], 100u) << "tick " << i;
}
