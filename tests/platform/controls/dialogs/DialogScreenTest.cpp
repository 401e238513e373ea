// Qt's dialogs on the real display: what they covered is on the screen
// again when Execute returns, with a window manager, without one, and
// after one was killed.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Application.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/dialogs/DialogsTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <QApplication>
#include <QColorDialog>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The caller's work after a dialog (an export, a long save) runs before the
// event loop turns: the windows the dialog covered are painted and sent to
// the server while it closes, or its picture stays on them until the work
// ends. The dialog is closed as its OK button closes it, with no turn of
// the loop after it. Under a window manager the dialog's frame goes only
// when the manager gets to it: on a busy machine (the manager stalled here)
// a paint beneath it before then was cut away by the frame, and the screen
// kept the closed dialog.
TEST(DialogScreenRealDisplayTest, WhatTheDialogCoveredIsShownWhenExecuteReturns)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness Harness;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 1400, 1000);
    form->SetColor(clTeal);
    // A child window under the dialog's middle: painted with the form.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(500, 350, 300, 200);
    panel->SetColor(clYellow);
    TRealDisplay display(Harness);
    display.ShowForm(form);
    ASSERT_EQ(display.ScreenDifference(form), 0);

    Harness.SetShowRealDialogs(true);
    for (const UInt64 managerStall : {0, 500}) {
        SCOPED_TRACE("the window manager stalled for " + std::to_string(managerStall) + " ms");
        Integer covered = 0;
        Harness.InModal([&](TCustomForm*) {
            auto* dialog = ShownDialog<QColorDialog>(display, form);
            ASSERT_NE(dialog, nullptr);
            covered = display.ScreenDifferenceNow(form);
            if (managerStall)
                display.StallWindowManager(managerStall);
            dialog->accept();
        });
        TColorDialog colours(nullptr);
        ASSERT_TRUE(colours.Execute());
        EXPECT_GT(covered, 0) << "the dialog lay over the form";
        EXPECT_EQ(display.ScreenDifferenceNow(form), 0);
        // The loop turns, as after the caller's work.
        display.Pump(100);
    }
    delete form;
    Harness.ProcessMessages();
}

// A window manager killed leaves its names on the root window, and nobody
// answers there: each dialog closed held the program for the three seconds
// it waits at most for a busy manager, its clicks, timers and device
// messages with it. Execute returns as without a manager, and what the
// dialog covered is painted.
TEST(DialogScreenRealDisplayTest, ExecuteReturnsAtOnceAfterTheWindowManagerWasKilled)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness Harness;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 1000, 700);
    form->SetColor(clTeal);
    TRealDisplay display(Harness);
    display.ShowForm(form);

    display.LeaveWindowManagerBehind();
    Harness.SetShowRealDialogs(true);
    using TClock = std::chrono::steady_clock;
    TClock::time_point closed;
    Harness.InModal([&](TCustomForm*) {
        auto* dialog = ShownDialog<QColorDialog>(display, form);
        ASSERT_NE(dialog, nullptr);
        closed = TClock::now();
        dialog->reject();
    });
    TColorDialog colours(nullptr);
    EXPECT_FALSE(colours.Execute());
    // Well under the three seconds of the wait, however busy the machine.
    EXPECT_LT(TClock::now() - closed, std::chrono::milliseconds(1500))
        << "Execute waited for the manager that is gone";
    EXPECT_EQ(display.ScreenDifferenceNow(form), 0);

    Harness.SetShowRealDialogs(false);
    display.RestartWindowManager();
    delete form;
    Harness.ProcessMessages();
}

} // namespace
