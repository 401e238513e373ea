// A window's normal rectangle through GetWindowPlacement and
// SetWindowPlacement, and a form's active control set without the focus.

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests show real forms through the harness and compare what the window calls report with what
// the form itself reports. PlacementOf reads a window's placement, and SetNormalRect builds on it:
// it reads first, swaps only the rectangle and writes the rest back. Requests to show, place or
// focus are followed by ProcessMessages before their result is read, since queued messages may
// still change it. The later tests leave placements aside and cover a form's active control and a
// client-aligned child's size.
WINDOWPLACEMENT PlacementOf(TForm* Form)
{
    WINDOWPLACEMENT placement;
    EXPECT_TRUE(GetWindowPlacement(Form->GetHandle(), &placement));
    return placement;
}

void SetNormalRect(TForm* Form, const TRect& Rect)
{
    // Starting from the current placement keeps showCmd, so a maximized form gets SW_SHOWMAXIMIZED
    // back and is not restored by the write.
    WINDOWPLACEMENT placement = PlacementOf(Form);
    placement.rcNormalPosition = Rect;
    EXPECT_TRUE(SetWindowPlacement(Form->GetHandle(), &placement));
}

// Maximized: the rectangle is where a restore goes, and setting it moves
// nothing now. Normal: it is the window's own, and setting it moves it.
TEST(WindowPlacement, TheNormalRectangleIsWhereTheFormIsOrGoesBackTo)
{
    TTestHarness harness;
    for (const TWindowState state : {wsNormal, wsMaximized}) {
        SCOPED_TRACE(state == wsNormal ? "normal" : "maximized");
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 50, 300, 200);
        form->Show();
        form->SetWindowState(state);
        harness.ProcessMessages();
        // Taken once the new state has settled; for the maximized case this is the rectangle that
        // must survive the change below.
        const TRect shown = form->GetBoundsRect();

        WINDOWPLACEMENT placement = PlacementOf(form.get());
        EXPECT_EQ(placement.showCmd, UINT(state == wsNormal ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED));
        // SetBounds takes a width and height, Rect takes edges: 100 + 300 = 400 and 50 + 200 =
        // 250.
        EXPECT_EQ(placement.rcNormalPosition, Rect(100, 50, 400, 250));
        if (state == wsMaximized) {
            EXPECT_NE(shown, Rect(100, 50, 400, 250)) << "maximized over the screen";
        }

        SetNormalRect(form.get(), Rect(20, 30, 220, 180));
        harness.ProcessMessages();
        EXPECT_EQ(PlacementOf(form.get()).rcNormalPosition, Rect(20, 30, 220, 180));
        EXPECT_EQ(form->GetBoundsRect(), state == wsNormal ? Rect(20, 30, 220, 180) : shown);
        EXPECT_EQ(IsZoomed(form->GetHandle()), state == wsMaximized ? TRUE : FALSE);

        // For the maximized form this is the real proof: the restore lands on the rectangle set
        // meanwhile, not on the one it was maximized from.
        form->SetWindowState(wsNormal);
        harness.ProcessMessages();
        EXPECT_EQ(form->GetBoundsRect(), Rect(20, 30, 220, 180));
    }
}

TEST(WindowPlacement, AHiddenWindowStaysHidden)
{
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 50, 300, 200);
    // The form is never shown; asking for its handle is enough to have a window to place.
    WINDOWPLACEMENT placement = PlacementOf(form.get());
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = Rect(10, 10, 110, 90);
    ASSERT_TRUE(SetWindowPlacement(form->GetHandle(), &placement));
    harness.ProcessMessages();
    EXPECT_FALSE(IsWindowVisible(form->GetHandle()));
    // The rectangle counts at once although showCmd asked for maximized: the hidden form has the
    // 100 by 80 bounds, not the screen's.
    EXPECT_EQ(form->GetBoundsRect(), Rect(10, 10, 110, 90));
}

TEST(ActiveControlWithoutFocus, TheFormRemembersTheControlAndTheFocusStays)
{
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    auto* first = new TEdit(form.get());
    first->SetParent(form.get());
    auto* second = new TEdit(form.get());
    second->SetParent(form.get());
    second->SetTop(40);
    form->Show();
    first->SetFocus();
    harness.ProcessMessages();
    // Asserted, as the later checks that the focus stayed mean nothing unless it began here.
    ASSERT_EQ(harness.Focused(), first);

    EXPECT_TRUE(form->AssignActiveControl(second));
    EXPECT_EQ(form->GetActiveControl(), second);
    EXPECT_EQ(harness.Focused(), first);

    auto other = std::make_unique<TForm>(nullptr);
    auto* stranger = new TEdit(other.get());
    stranger->SetParent(other.get());
    EXPECT_FALSE(form->AssignActiveControl(stranger)) << "a control of another form";
    // A refused control leaves the earlier choice in place instead of clearing it.
    EXPECT_EQ(form->GetActiveControl(), second);

    // A hidden form takes it too, where SetActiveControl refuses: the focus
    // goes there when the form shows.
    auto hidden = std::make_unique<TForm>(nullptr);
    // Created first and placed higher, so focus on the other edit cannot come from simply taking
    // the first control.
    auto* top = new TEdit(hidden.get());
    top->SetParent(hidden.get());
    auto* bottom = new TEdit(hidden.get());
    bottom->SetParent(hidden.get());
    bottom->SetTop(40);
    EXPECT_TRUE(hidden->AssignActiveControl(bottom));
    hidden->Show();
    harness.ProcessMessages();
    EXPECT_EQ(harness.Focused(), bottom);
}

// Without a window there is no WM_SIZE: the client-aligned child follows a
// form sized before it shows (a layout restored in OnCreate, say).
TEST(FormSizedBeforeShowing, ItsClientAlignedChildFollows)
{
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(20, 20, 300, 200);
    auto* edit = new TMemo(form.get());
    edit->SetParent(form.get());
    edit->SetAlign(alClient);
    const TRect before = edit->GetBoundsRect();
    form->SetBounds(20, 20, 420, 260);
    // Only differences are compared, 420 - 300 = 120 and 260 - 200 = 60, so the frame's size need
    // not be known.
    EXPECT_EQ(edit->GetWidth(), before.Width() + 120);
    EXPECT_EQ(edit->GetHeight(), before.Height() + 60);
    form->Show();
    harness.ProcessMessages();
    EXPECT_EQ(edit->GetBoundsRect(), form->GetClientRect());
}

} // namespace
