// The main window's close asked of the window manager while one of the
// station's modal windows is up (the limit window, the device window, the
// range box): the main window takes none of it and both windows stay; the
// limit window saves what was typed in it when it closes itself. The close
// had ended the station at once: the limit typed was gone, set.txt
// unwritten, and nothing said so.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/controls/harness/RealDisplayServer.h"

#include "platform/controls/MsgBox.h"
#include "platform/controls/WindowHandle_p.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <sstream>
#include <vector>

namespace {

class MainWindowCloseRealDisplayTest : public LinkedWindowsTest {
protected:
    // As start-up makes them: the main window is the application's main
    // form, whose close ends the station.
    void SetUp() override
    {
        MakeDatabase();
        Application->CreateForm(FormMain);
        Form = FormMain;
        FormSet = new TFormSet(nullptr);
        ComSetForm = new TComSetForm(nullptr);
    }

    // Both closes an operator has of the manager for the main window: its
    // close request and, under a manager, the click on the title bar's close
    // button (openbox's rightmost button, its caption 20 pixels above the
    // client area) where Modal and its frame leave it uncovered (a limit
    // window fitted to an 800 x 600 screen covers it). Each has reached the
    // station when this returns: the manager sends what it was asked for
    // before it answers the harness, and the mouse move's marker comes
    // behind it.
    void CloseMainWindow(TRealDisplay& Display, QWidget* Modal)
    {
        const auto settle = [&] {
            ASSERT_TRUE(RealDisplayX::SyncWindowManager());
            Display.MouseMove(Form, {4, 4});
        };
        Display.CloseByWindowManager(Form);
        settle();
        if (!RealDisplayX::UnderWindowManager())
            return;
        const TPoint button{Form->GetClientWidth() - 8, -10};
        const TPoint onScreen = Display.ClientToScreen(Form, button);
        const QRect modal = Modal->frameGeometry().adjusted(-1, -21, 1, 5);
        if (modal.contains(onScreen.X, onScreen.Y))
            return;
        Display.Click(Form, button);
        settle();
    }

    // The main window and Modal (a window of ours or Qt's) still there: the
    // station runs on, both are mapped, and the screen shows the modal window
    // as it drew itself.
    void ExpectBothShown(TRealDisplay& Display, QWidget* Modal, TCustomForm* ModalForm)
    {
        EXPECT_FALSE(Application->GetTerminated()) << "the station ended";
        EXPECT_TRUE(Form->GetVisible());
        EXPECT_TRUE(Modal->isVisible());
        for (QWidget* widget : {WidgetOfWindow(Form->GetHandle()), Modal}) {
            EXPECT_TRUE(RealDisplayX::Viewable(static_cast<std::uint32_t>(widget->winId())))
                << widget->windowTitle().toStdString() << " is not on the screen";
        }
        if (ModalForm)
            EXPECT_EQ(Display.ScreenDifference(ModalForm), 0);
        Display.SaveScreen(ScreenshotPath());
    }

    static std::vector<std::string> Lines(const std::string& Text)
    {
        std::vector<std::string> lines;
        std::istringstream in(Text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1)
                                                                 : line);
        return lines;
    }
};

TEST_F(MainWindowCloseRealDisplayTest, TheLimitWindowStaysAndSavesTheLimitTypedInIt)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    TFormSet* set = FormSet;
    bool opened = false, closed = false;
    Harness.InModal([&](TCustomForm* modal) {
        opened = true;
        ASSERT_EQ(modal, set);
        display.ShowForm(set);
        set->ScrollBox1->ScrollInView(set->Edit[1]);
        display.Pump(20);
        display.Click(set->Edit[1], Middle(set->Edit[1]));
        ASSERT_EQ(Screen->GetActiveControl(), set->Edit[1]);
        display.Key(VK_END);
        for (int i = 0; i < 8; ++i)
            display.Key(VK_BACK);
        display.Type("12.5");

        CloseMainWindow(display, WidgetOfWindow(set->GetHandle()));
        ExpectBothShown(display, WidgetOfWindow(set->GetHandle()), set);
        EXPECT_EQ(set->GetModalResult(), mrNone);
        EXPECT_EQ(set->Edit[1]->GetText(), "12.5");

        display.CloseByWindowManager(set);
        closed = display.WaitUntil([&] { return set->GetModalResult() != mrNone; });
    });
    Form->ScrollBox1->ScrollInView(Form->Button4);
    display.Pump(20);
    display.Click(Form->Button4, Middle(Form->Button4));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(closed) << "the limit window took no close";
    EXPECT_FALSE(set->GetVisible());
    EXPECT_TRUE(Form->GetVisible());
    EXPECT_FALSE(Application->GetTerminated());
    const std::vector<std::string> lines = Lines(MainReadWhole(File("set.txt")));
    ASSERT_GE(lines.size(), 60u) << "set.txt was not written";
    EXPECT_EQ(lines[0], "12.5");
}

// The device window (a form of the station's) and the range box (Qt's
// message box, in Qt's own loop, as the station shows it).
TEST_F(MainWindowCloseRealDisplayTest, TheDeviceWindowAndTheRangeBoxKeepTheMainWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    {
        SCOPED_TRACE("the device window");
        bool opened = false, closed = false;
        Harness.InModal([&](TCustomForm* modal) {
            opened = true;
            ASSERT_EQ(modal, ComSetForm);
            display.ShowForm(ComSetForm);
            CloseMainWindow(display, WidgetOfWindow(ComSetForm->GetHandle()));
            ExpectBothShown(display, WidgetOfWindow(ComSetForm->GetHandle()), ComSetForm);
            display.CloseByWindowManager(ComSetForm);
            closed = display.WaitUntil([&] { return ComSetForm->GetModalResult() != mrNone; });
        });
        // Its button, as an open device leaves it.
        Form->SetBut->SetEnabled(true);
        Form->ScrollBox1->ScrollInView(Form->SetBut);
        display.Pump(20);
        display.Click(Form->SetBut, Middle(Form->SetBut));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(closed) << "the device window took no close";
        EXPECT_TRUE(Form->GetVisible());
        EXPECT_FALSE(Application->GetTerminated());
    }
    {
        SCOPED_TRACE("the range box");
        bool opened = false, closed = false;
        TMessageBoxHandler answers = SetMessageBoxHandler({});
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            opened = box != nullptr;
            if (!box)
                return;
            const auto id = static_cast<std::uint32_t>(box->winId());
            if (display.WaitUntil([&] {
                    return box->isVisible() && RealDisplayX::Viewable(id) &&
                           RealDisplayX::Framed(id);
                })) {
                CloseMainWindow(display, box);
                ExpectBothShown(display, box, nullptr);
                RealDisplayX::CloseByWindowManager(id);
                closed = display.WaitUntil([&] { return !box->isVisible(); });
            }
            if (box->isVisible())
                box->done(0); // no box left waiting for a person
        });
        Form->Edit61->SetText("2");
        Form->Edit62->SetText("2");
        Form->Button2->Click();
        SetMessageBoxHandler(std::move(answers));
        ASSERT_TRUE(opened) << "no box";
        EXPECT_TRUE(closed) << "the box took no close";
        EXPECT_TRUE(Form->GetVisible());
        EXPECT_FALSE(Application->GetTerminated());
    }
}

} // namespace
