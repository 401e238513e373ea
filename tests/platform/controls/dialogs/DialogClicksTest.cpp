// A button that opens a Qt dialog, clicked again and again with the real
// pointer: every click shows the dialog on the screen, however the last
// one was closed.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Application.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Conversions.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class TClose { Escape, CancelButton };

struct TDialogCase {
    const char* Name;
    TClose Close;
    bool SaveDialog; // else a message dialog
};

class DialogClicksRealDisplayTest : public ::testing::TestWithParam<TDialogCase> {};

// The click of a hand: the button held for 120 ms.
void HandClick(TRealDisplay& display, TControl* control, TPoint pos)
{
    display.MouseMove(control, pos);
    display.MouseDown(control, pos);
    display.Pump(120);
    display.MouseUp(control, pos);
}

// The dialog's Cancel (or No) button, clicked where the server shows it.
void ClickCancel(TRealDisplay& display, QDialog* dialog, TForm* form)
{
    QPushButton* cancel = nullptr;
    for (auto* box : dialog->findChildren<QDialogButtonBox*>())
        if (!cancel)
            cancel = box->button(QDialogButtonBox::Cancel);
    if (!cancel)
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && !button->isDefault())
                cancel = button;
    ASSERT_NE(cancel, nullptr);
    // Through the form's coordinates: the pointer goes to the screen point.
    const QPoint global = cancel->mapToGlobal(cancel->rect().center());
    const TPoint origin = display.ClientToScreen(form, {0, 0});
    const TPoint inForm{global.x() - origin.X, global.y() - origin.Y};
    display.MouseMove(form, inForm);
    display.MouseDown(form, inForm);
    display.MouseUp(form, inForm);
}

TEST_P(DialogClicksRealDisplayTest, TenClicksShowTenDialogs)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TDialogCase c = GetParam();
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 40, 200, 200);
    form->SetClientWidth(900);
    form->SetClientHeight(640);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(760, 590, 110, 32);
    button->SetCaption("Save");
    TSaveDialog save(nullptr);
    Integer executed = 0;
    button->OnClick = [&](TObject*) {
        ++executed;
        if (c.SaveDialog)
            save.Execute();
        else
            MessageDlg("Delete the rows?", mtConfirmation, mbOKCancel, 0);
    };
    TRealDisplay display(harness);
    display.ShowForm(form.get());
    harness.SetShowRealDialogs(true);
    constexpr Integer Rounds = 10;
    for (Integer round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE(String(c.Name) + ", click " + IntToStr(round));
        bool seen = false;
        harness.InModal([&](TCustomForm*) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(display.WaitUntil([&] { return dialog->isVisible(); }));
            ASSERT_TRUE(display.WaitForStillScreen(form.get()));
            seen = display.ScreenDifferenceNow(form.get()) > 0; // it lies over the form
            if (c.Close == TClose::Escape)
                display.Key(VK_ESCAPE);
            else
                ClickCancel(display, dialog, form.get());
        });
        HandClick(display, button, {55, 16});
        EXPECT_EQ(executed, round) << "the click did not act";
        EXPECT_EQ(harness.GetPendingModalScripts(), 0u) << "no dialog came";
        EXPECT_TRUE(seen) << "the dialog was not on the screen";
        display.Pump(1000);
    }
    harness.SetShowRealDialogs(false);
    EXPECT_EQ(display.ScreenDifference(form.get()), 0) << "the form after the last dialog";
}

INSTANTIATE_TEST_SUITE_P(Closed, DialogClicksRealDisplayTest,
                         ::testing::Values(TDialogCase{"save dialog, Esc", TClose::Escape, true},
                                           TDialogCase{"save dialog, Cancel", TClose::CancelButton,
                                                       true},
                                           TDialogCase{"message dialog, Esc", TClose::Escape,
                                                       false},
                                           TDialogCase{"message dialog, Cancel",
                                                       TClose::CancelButton, false}),
                         [](const auto& info) {
                             const TDialogCase& c = info.param;
                             return String(c.SaveDialog ? "SaveDialog" : "MessageDialog") +
                                    (c.Close == TClose::Escape ? "Esc" : "Cancel");
                         });

} // namespace
