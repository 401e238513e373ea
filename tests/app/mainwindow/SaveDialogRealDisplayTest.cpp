// The record page's Save on the real display, clicked again and again as an
// operator does: each click shows the save dialog, closed with Esc.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"

#include <QApplication>
#include <QFileDialog>

namespace {

class SaveDialogRealDisplayTest : public LinkedWindowsTest {
protected:
};

// A click as a hand makes it: the button held for 120 ms.
void HandClick(TRealDisplay& display, TControl* control, TPoint pos)
{
    display.MouseMove(control, pos);
    display.MouseDown(control, pos);
    display.Pump(120);
    display.MouseUp(control, pos);
}

TEST_F(SaveDialogRealDisplayTest, EveryClickOnSaveShowsTheDialogAfterEscClosedTheLast)
{
    STATION_REQUIRE_REAL_DISPLAY();
    MakeDatabase();
    ASSERT_EQ(Make(), "");
    FormSet = new TFormSet(nullptr);
    ComSetForm = new TComSetForm(nullptr);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const TRect tab = Form->PageControl1->TabRect(Form->TabSheet2->GetTabIndex());
    display.Click(Form->PageControl1, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    ASSERT_EQ(Form->PageControl1->GetActivePage(), Form->TabSheet2);

    Harness.SetShowRealDialogs(true);
    constexpr Integer Rounds = 10;
    for (Integer round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE("click " + IntToStr(round));
        bool seen = false;
        Harness.InModal([&](TCustomForm*) {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Only a dialog that never shows or never settles waits this long:
            // under the sanitizers on a busy machine five seconds were not enough.
            ASSERT_TRUE(display.WaitUntil([&] { return dialog->isVisible(); }, 60000));
            ASSERT_TRUE(display.WaitForStillScreen(Form, 200, 60000));
            // On the screen: it lies over the main window.
            seen = display.ScreenDifferenceNow(Form) > 0;
            display.Key(VK_ESCAPE);
        });
        HandClick(display, Form->Button1, Middle(Form->Button1));
        EXPECT_EQ(Harness.GetPendingModalScripts(), 0u) << "the click showed no dialog";
        EXPECT_TRUE(seen) << "the dialog was not on the screen";
        EXPECT_EQ(Harness.GetDialogs().size(), static_cast<std::size_t>(round));
        display.Pump(1000);
    }
    Harness.SetShowRealDialogs(false);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the record page after the last dialog";
}

} // namespace
