// A button that opens a Qt dialog, clicked again and again with the real
// pointer: every click shows the dialog on the screen, however the last
// one was closed.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Application.h"
#include "platform/controls/Forms.h"
#include "platform/controls/FrameExtents_p.h"
#include "platform/controls/MsgBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Conversions.h"
#include "tests/platform/controls/dialogs/DialogsTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/controls/harness/RealDisplayServer.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

enum class TClose { Escape, CancelButton };

struct TDialogCase {
    const char* Name;
    TClose Close;
    bool SaveDialog; // else a message dialog
};

class DialogClicksRealDisplayTest : public ::testing::TestWithParam<TDialogCase> {};

// A form of 900 x 640 with Save near its bottom right corner, as the
// station's record page has it.
TButton* MakeSaveButton(TForm* form)
{
    form->SetBounds(60, 40, 200, 200);
    form->SetClientWidth(900);
    form->SetClientHeight(640);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(760, 590, 110, 32);
    button->SetCaption("Save");
    return button;
}

// The click of a hand: the button held for 120 ms.
void HandClick(TRealDisplay& display, TControl* control, TPoint pos)
{
    display.MouseMove(control, pos);
    display.MouseDown(control, pos);
    display.Pump(120);
    display.MouseUp(control, pos);
}

// The dialog's Cancel (or No) button.
QPushButton* CancelButton(QDialog* dialog)
{
    QPushButton* cancel = nullptr;
    for (auto* box : dialog->findChildren<QDialogButtonBox*>())
        if (!cancel)
            cancel = box->button(QDialogButtonBox::Cancel);
    if (!cancel)
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && !button->isDefault())
                cancel = button;
    return cancel;
}

// The dialog's Cancel (or No) button, clicked where the server shows it.
void ClickCancel(TRealDisplay& display, QDialog* dialog, TForm* form)
{
    QPushButton* cancel = CancelButton(dialog);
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
    TButton* button = MakeSaveButton(form.get());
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
            auto* dialog = ShownDialog<QDialog>(display, form.get());
            ASSERT_NE(dialog, nullptr);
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

// ---- The program in its own loop, the input from outside -----------------------------------
// As the station runs: the application's loop (Qt's), the dialogs in
// theirs, and a person at the pointer who waits for nothing but the screen.
// The script sends its input to the server and returns at once (as xdotool
// does); what the program makes of it happens in its loops, not in the
// script's waits. It runs from a timer of the program's, in whichever loop
// runs (the application's between the clicks, the dialog's while it is up).

// How a dialog was closed, and which one the button opens.
struct TOutsideCase {
    const char* Name;
    TClose Close;
    bool SaveDialog; // else the message box of MessageBox (a box of its own loop)
};

class OutsideClicksRealDisplayTest : public ::testing::TestWithParam<TOutsideCase> {};

// Whether the screen shows the widget as it draws itself: most of its
// pixels (a caret blinks, a focus frame moves) as its own picture.
bool ShownOnScreen(QWidget* Widget)
{
    const QImage drawn = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = Widget->mapToGlobal(QPoint(0, 0));
    std::vector<std::uint32_t> shown;
    if (drawn.isNull() ||
        !RealDisplayX::GetImage(origin.x(), origin.y(), drawn.width(), drawn.height(), shown))
        return false;
    Integer same = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if ((drawn.pixel(x, y) & 0xFFFFFFu) ==
                (shown[static_cast<std::size_t>(y * drawn.width() + x)] & 0xFFFFFFu))
                ++same;
    return same * 10 >= static_cast<Integer>(drawn.width()) * drawn.height() * 9;
}

class TOutsideScript {
public:
    enum class TStep { Press, Release, AwaitDialog, AwaitReturn, Pause, Done };

    struct TRound {
        bool Acted = false; // the button's handler ran
        bool Seen = false;  // its dialog was on the screen as it drew itself
    };

    TOutsideScript(const TOutsideCase& Case, TPoint Button, const Integer& Returned)
        : FCase(Case), FButton(Button), FReturned(Returned)
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start();
    }

    bool Done() const { return FStep == TStep::Done; }
    const std::vector<TRound>& Rounds() const { return FRounds; }
    void Acted() { FRounds.back().Acted = true; }

private:
    using TClock = std::chrono::steady_clock;
    static constexpr Integer RoundCount = 10;
    // Only a failure waits this long: a dialog that did not come.
    static constexpr auto GiveUp = std::chrono::seconds(30);

    std::chrono::milliseconds Since() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - FAt);
    }
    void Next(TStep Step)
    {
        FStep = Step;
        FAt = TClock::now();
    }

    // What was sent goes to the server now (a request with an answer
    // flushes the connection and waits for the server to have it).
    static void Sent()
    {
        std::vector<std::uint32_t> pixel;
        RealDisplayX::GetImage(0, 0, 1, 1, pixel);
    }

    void Step()
    {
        Act();
        Sent();
    }

    void Act()
    {
        switch (FStep) {
        case TStep::Press:
            FRounds.emplace_back();
            // The pointer goes to the button once and then stays there: a
            // move to where it already is makes no motion.
            if (FRounds.size() == 1 || FCase.Close == TClose::CancelButton)
                RealDisplayX::MovePointer(FButton.X, FButton.Y);
            RealDisplayX::Button(1, true);
            Next(TStep::Release);
            break;
        case TStep::Release:
            if (Since() >= std::chrono::milliseconds(120)) { // a hand's click
                RealDisplayX::Button(1, false);
                Next(TStep::AwaitDialog);
            }
            break;
        case TStep::AwaitDialog: {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && ShownOnScreen(dialog)) {
                FRounds.back().Seen = true;
                Close(dialog);
                Next(TStep::AwaitReturn);
            } else if (Since() > GiveUp) {
                if (dialog && dialog->isVisible())
                    Close(dialog); // up, but never shown as it drew itself
                Next(TStep::AwaitReturn);
            }
            break;
        }
        case TStep::AwaitReturn:
            if (FReturned == static_cast<Integer>(FRounds.size()) || Since() > GiveUp)
                Next(TStep::Pause);
            break;
        case TStep::Pause:
            if (Since() >= std::chrono::seconds(1))
                Next(static_cast<Integer>(FRounds.size()) == RoundCount ? TStep::Done
                                                                         : TStep::Press);
            break;
        case TStep::Done:
            FTimer.stop();
            break;
        }
    }

    void Close(QDialog* Dialog)
    {
        if (FCase.Close == TClose::Escape) {
            const unsigned escape = RealDisplayX::StrokeOf(XK_Escape).Code;
            RealDisplayX::Key(escape, true);
            RealDisplayX::Key(escape, false);
            return;
        }
        QPushButton* cancel = CancelButton(Dialog);
        if (!cancel)
            return;
        const QPoint at = cancel->mapToGlobal(cancel->rect().center());
        RealDisplayX::MovePointer(at.x(), at.y());
        RealDisplayX::Button(1, true);
        RealDisplayX::Button(1, false);
    }

    const TOutsideCase FCase;
    const TPoint FButton;
    const Integer& FReturned;
    QTimer FTimer;
    TStep FStep = TStep::Press;
    TClock::time_point FAt = TClock::now();
    std::vector<TRound> FRounds;
};

TEST_P(OutsideClicksRealDisplayTest, TenClicksShowTenDialogsWhileTheProgramRunsItsOwnLoop)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TOutsideCase c = GetParam();
    auto form = std::make_unique<TForm>(nullptr);
    TButton* button = MakeSaveButton(form.get());
    TSaveDialog save(nullptr);
    Integer returned = 0;
    std::unique_ptr<TOutsideScript> script;
    button->OnClick = [&](TObject*) {
        script->Acted();
        if (c.SaveDialog)
            save.Execute();
        else
            MessageBox(nullptr, "Delete the rows?", "Records", MB_OKCANCEL | MB_ICONQUESTION);
        ++returned;
    };
    {
        TRealDisplay display;
        display.ShowForm(form.get());
        script = std::make_unique<TOutsideScript>(c, display.ClientToScreen(button, {55, 16}),
                                                  returned);
        Application->RunModalLoop(nullptr, [&] { return script->Done(); });
        for (std::size_t i = 0; i < script->Rounds().size(); ++i) {
            SCOPED_TRACE(String(c.Name) + ", click " + IntToStr(static_cast<Integer>(i) + 1));
            EXPECT_TRUE(script->Rounds()[i].Acted) << "the click did not act";
            EXPECT_TRUE(script->Rounds()[i].Seen) << "no dialog on the screen";
        }
        EXPECT_EQ(returned, 10);
        EXPECT_EQ(display.ScreenDifference(form.get()), 0) << "the form after the last dialog";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Closed, OutsideClicksRealDisplayTest,
    ::testing::Values(TOutsideCase{"save dialog, Esc", TClose::Escape, true},
                      TOutsideCase{"save dialog, Cancel", TClose::CancelButton, true},
                      TOutsideCase{"message box, Esc", TClose::Escape, false},
                      TOutsideCase{"message box, Cancel", TClose::CancelButton, false}),
    [](const auto& info) {
        const TOutsideCase& c = info.param;
        return String(c.SaveDialog ? "SaveDialog" : "MessageBox") +
               (c.Close == TClose::Escape ? "Esc" : "Cancel");
    });

// ---- A person at the screen, outside the program ----------------------------------------
// A thread of the test's own with a connection of its own: it clicks Save,
// looks for the dialog among the windows the server shows, closes it with
// Esc and clicks again, while the program runs its own loop as the station
// does. What it waits for is what it expects, the dialog of its click and
// then its going, however long a loaded machine takes: only a dialog that
// never comes makes it give up (after GiveUp) and click again. A patience
// of a second and a half failed on a machine some 35 programs kept busy,
// where the dialog came late but came.

struct TPersonRound {
    bool Seen = false; // a new window on the screen
};

std::vector<TPersonRound> ClickSaveTenTimes(RealDisplayX::TOutsidePerson& Person, TPoint Save)
{
    using namespace std::chrono;
    constexpr auto GiveUp = seconds(60);
    std::vector<TPersonRound> rounds;
    for (int round = 0; round < 10; ++round) {
        std::vector<std::uint32_t> before = Person.ShownWindows();
        std::sort(before.begin(), before.end());
        Person.Click(Save.X, Save.Y, 120);
        std::uint32_t dialog = 0;
        const auto clicked = steady_clock::now();
        while (!dialog && steady_clock::now() - clicked < GiveUp) {
            for (const std::uint32_t w : Person.ShownWindows())
                if (!std::binary_search(before.begin(), before.end(), w))
                    dialog = w;
            std::this_thread::sleep_for(milliseconds(20));
        }
        rounds.push_back({dialog != 0});
        if (!dialog)
            continue;
        std::this_thread::sleep_for(milliseconds(300)); // read it
        Person.Type(XK_Escape);
        const auto typed = steady_clock::now();
        while (steady_clock::now() - typed < GiveUp) {
            const std::vector<std::uint32_t> shown = Person.ShownWindows();
            if (std::find(shown.begin(), shown.end(), dialog) == shown.end())
                break;
            std::this_thread::sleep_for(milliseconds(20));
        }
        std::this_thread::sleep_for(milliseconds(300));
    }
    return rounds;
}

// A window manager that went (killed, or died) leaves its names on the
// root window, and nobody answered what each closed dialog asked it: the
// program stood still for three seconds after every dialog. The person's
// next click came meanwhile: its dialog came seconds late, and the click
// after it fell on the form that dialog blocked, with nothing to show for
// it (every other click of ten). Each click shows its dialog, the button
// acts ten times, and the program asks the manager that went for nothing:
// what a wait for it costs is counted, not timed.
TEST(OutsidePersonRealDisplayTest, EveryClickShowsItsDialogAfterTheWindowManagerWent)
{
    STATION_REQUIRE_REAL_DISPLAY();
    auto form = std::make_unique<TForm>(nullptr);
    TButton* button = MakeSaveButton(form.get());
    TSaveDialog save(nullptr);
    Integer returned = 0;
    button->OnClick = [&](TObject*) {
        save.Execute();
        ++returned;
    };
    TRealDisplay display;
    display.ShowForm(form.get());
    display.LeaveWindowManagerBehind();
    RealDisplayX::TOutsidePerson person;
    ASSERT_TRUE(person.Open());
    const TPoint at = display.ClientToScreen(button, {55, 16});
    const int requests = WindowManagerFrameRequests();

    std::vector<TPersonRound> rounds;
    std::atomic<bool> done{false};
    std::thread hand([&] {
        rounds = ClickSaveTenTimes(person, at);
        done = true;
        // The program's loop may sleep until an event comes.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    Application->RunModalLoop(nullptr, [&] { return done.load(); });
    hand.join();

    for (std::size_t i = 0; i < rounds.size(); ++i)
        EXPECT_TRUE(rounds[i].Seen) << "click " << i + 1 << ": no dialog on the screen";
    EXPECT_EQ(returned, 10);
    EXPECT_EQ(WindowManagerFrameRequests(), requests) << "the manager that went was asked";
    display.RestartWindowManager();
}

} // namespace
