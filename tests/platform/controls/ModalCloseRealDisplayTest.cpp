// A close asked of the window manager (its close request; under a manager
// also the click on a title bar's close button) while a modal window is up:
// the windows under it take none of it, as under Qt's own modal dialogs, and
// stay; the modal window itself closes so, and once it is gone the others
// close so again. The main form's close had ended the program under a modal
// form of its own, and a second form's had hidden it.

#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/controls/harness/RealDisplayServer.h"

#include "platform/controls/Application.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/MsgBox.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WindowHandle_p.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// One kind of modal window: Run shows it and returns when it has closed,
// running Script inside the loop that runs it (the harness's modal loop,
// for the plain message box Qt's own); Dialog is the modal form.
struct TModalKind {
    const char* Name;
    std::function<void(TCustomForm* Dialog, std::function<void()> Script, TTestHarness& Harness)>
        Run;
};

void PrintTo(const TModalKind& Kind, std::ostream* Out)
{
    *Out << Kind.Name;
}

void ScriptInHarnessLoop(TTestHarness& Harness, std::function<void()> Script)
{
    Harness.InModal([Script = std::move(Script)](TCustomForm*) { Script(); });
}

const TModalKind ModalKinds[] = {
    {"ModalForm",
     [](TCustomForm* Dialog, std::function<void()> Script, TTestHarness& Harness) {
         ScriptInHarnessLoop(Harness, std::move(Script));
         Dialog->ShowModal();
     }},
    {"MessageBox",
     [](TCustomForm*, std::function<void()> Script, TTestHarness&) {
         // Qt's box in Qt's own loop, as the program shows it without the
         // harness's answers.
         TMessageBoxHandler harnessAnswers = SetMessageBoxHandler({});
         QTimer::singleShot(0, [Script = std::move(Script)] {
             Script();
             // A script that failed leaves no box waiting for a person.
             if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                 box->done(0);
         });
         MessageBox(nullptr, "Out of range", "Display range", MB_ICONINFORMATION);
         SetMessageBoxHandler(std::move(harnessAnswers));
     }},
    {"MessageDialog",
     [](TCustomForm*, std::function<void()> Script, TTestHarness& Harness) {
         Harness.SetShowRealDialogs(true);
         ScriptInHarnessLoop(Harness, std::move(Script));
         MessageDlg("Overwrite?", mtConfirmation, mbYesNoCancel, 0);
     }},
    {"InputQuery",
     [](TCustomForm*, std::function<void()> Script, TTestHarness& Harness) {
         Harness.SetShowRealDialogs(true);
         ScriptInHarnessLoop(Harness, std::move(Script));
         String value = "P1";
         InputQuery("Rename", "Name:", value);
     }},
    {"CommonDialog",
     [](TCustomForm*, std::function<void()> Script, TTestHarness& Harness) {
         Harness.SetShowRealDialogs(true);
         ScriptInHarnessLoop(Harness, std::move(Script));
         TColorDialog colours(nullptr);
         colours.Execute();
     }},
};

class ModalCloseRealDisplayTest : public ::testing::TestWithParam<TModalKind> {
protected:
    ModalCloseRealDisplayTest()
    {
        // The first form made is the application's main form, whose close
        // ends the program.
        Application->CreateForm(Main);
        Place(Main, "Main", 40, 40);
        Second = new TForm(Application);
        Place(Second, "Second", 480, 40);
        Dialog = new TForm(Application);
        Place(Dialog, "Dialog", 260, 420);
    }
    ~ModalCloseRealDisplayTest() override
    {
        Harness.SetShowRealDialogs(false);
        delete Dialog;
        delete Second;
        delete Main;
        Harness.ProcessMessages();
    }

    void Place(TForm* Form, const char* Name, Integer Left, Integer Top)
    {
        Form->SetCaption(Name);
        Form->SetBounds(Left, Top, 380, 300);
        Form->OnCloseQuery = [this, Name](TObject*, bool&) { Asked.push_back(Name); };
    }

    // Both closes a user has of the manager: its close request, and under a
    // manager the click on the title bar's close button. Each has reached
    // the program (and the manager has done what it made it do) when this
    // returns.
    void CloseAsAUserDoes(TRealDisplay& Display, TForm* Form)
    {
        Display.CloseByWindowManager(Form);
        Settle(Display);
        if (!RealDisplayX::UnderWindowManager())
            return;
        Display.Click(Form, CloseButton(Form));
        Settle(Display);
    }

    // The manager sends what it was asked for before it answers the
    // harness, and a marker sent after that comes behind it.
    void Settle(TRealDisplay& Display)
    {
        ASSERT_TRUE(RealDisplayX::SyncWindowManager());
        Display.MouseMove(Main, {Main->GetClientWidth() / 2, Main->GetClientHeight() / 2});
    }

    // The close button of the manager's title bar over the form's client
    // area (the harness's openbox: its rightmost button, the caption 20
    // pixels high above the client).
    static TPoint CloseButton(TForm* Form) { return {Form->GetClientWidth() - 8, -10}; }

    TTestHarness Harness;
    TForm* Main = nullptr;
    TForm* Second = nullptr;
    TForm* Dialog = nullptr;
    std::vector<String> Asked; // the forms whose OnCloseQuery ran
};

TEST_P(ModalCloseRealDisplayTest, TheWindowsUnderItTakeNoCloseWhileItIsUp)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TModalKind& kind = GetParam();
    TRealDisplay display(Harness);
    display.ShowForm(Main);
    display.ShowForm(Second);
    bool ran = false, gone = false;
    kind.Run(
        Dialog,
        [&] {
            ran = true;
            QWidget* modal = QApplication::activeModalWidget();
            const bool form = Dialog->GetVisible();
            if (form) {
                display.ShowForm(Dialog);
                modal = WidgetOfWindow(Dialog->GetHandle());
            }
            ASSERT_NE(modal, nullptr);
            const auto id = static_cast<std::uint32_t>(modal->winId());
            ASSERT_TRUE(display.WaitUntil([&] {
                return modal->isVisible() && RealDisplayX::Viewable(id) && RealDisplayX::Framed(id);
            }));
            for (TForm* under : {Main, Second}) {
                SCOPED_TRACE(under->GetCaption());
                CloseAsAUserDoes(display, under);
                EXPECT_FALSE(Application->GetTerminated());
                EXPECT_TRUE(under->GetVisible());
                EXPECT_TRUE(RealDisplayX::Viewable(
                    static_cast<std::uint32_t>(WidgetOfWindow(under->GetHandle())->winId())));
            }
            EXPECT_TRUE(Asked.empty()) << "asked to close: " << Asked.front();
            EXPECT_TRUE(modal->isVisible());
            display.SaveScreen(ScreenshotPath());
            // The modal window itself closes so.
            RealDisplayX::CloseByWindowManager(id);
            gone = display.WaitUntil(
                [&] { return form ? Dialog->GetModalResult() != mrNone : !modal->isVisible(); });
        },
        Harness);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(gone) << "the modal window took no close";
    EXPECT_TRUE(Main->GetVisible());
    EXPECT_TRUE(Second->GetVisible());
    EXPECT_FALSE(Application->GetTerminated());

    // With it gone, the second form closes so again, by either close.
    Asked.clear();
    display.CloseByWindowManager(Second);
    EXPECT_TRUE(display.WaitUntil([&] { return !Second->GetVisible(); }));
    if (RealDisplayX::UnderWindowManager()) {
        display.ShowForm(Second);
        display.Click(Second, CloseButton(Second));
        EXPECT_TRUE(display.WaitUntil([&] { return !Second->GetVisible(); }))
            << "the click on the close button did not close the second form";
    }
    EXPECT_FALSE(Asked.empty());
}

INSTANTIATE_TEST_SUITE_P(EachKind, ModalCloseRealDisplayTest, ::testing::ValuesIn(ModalKinds),
                         [](const ::testing::TestParamInfo<TModalKind>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
