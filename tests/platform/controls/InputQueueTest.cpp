// Input that arrives while a handler runs waits in the queue, in order,
// where PeekMessage finds it and can take exactly it out; a queued click
// goes where the clicks handled before it leave the pointer.

#include "ControlTestSupport.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

class TInputQueueTest : public TControlsFixture {
protected:
    static constexpr UINT WM_PROBE_HANDLER = WM_USER + 7;

    void SetUp() override
    {
        Probe = AddProbe(Rect(10, 10, 110, 60));
        ShowHost();
        Probe->SetFocus();
        Harness.ProcessMessages();
        Probe->Log.clear();
    }

    // Runs Body inside a handler of the probe, as a handler that waits or
    // runs a modal loop would.
    template <class F> void InHandler(F Body)
    {
        const TWndMethod previous = Probe->GetWindowProc();
        Probe->SetWindowProc([&](TMessage& Message) {
            if (Message.Msg == WM_PROBE_HANDLER)
                Body();
            else
                previous(Message);
        });
        SendMessage(Probe->GetHandle(), WM_PROBE_HANDLER, 0, 0);
        Probe->SetWindowProc(previous);
    }

    // A mouse event as the window system gives it, without handling what
    // it causes.
    void UserMouse(QEvent::Type Type, QPoint Pos) { UserMouse(Probe, Type, Pos); }
    static void UserMouse(TWinControl* Control, QEvent::Type Type, QPoint Pos)
    {
        QWidget* widget = WidgetOf(Control);
        QMouseEvent event(Type, QPointF(Pos), QPointF(widget->mapToGlobal(Pos)), Qt::LeftButton,
                          Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    void UserKey(int Key, const QString& Text)
    {
        QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(WidgetOf(Probe), &event);
    }

    bool Logged(const String& Entry) const
    {
        return std::find(Probe->Log.begin(), Probe->Log.end(), Entry) != Probe->Log.end();
    }

    TCoreProbe* Probe = nullptr;
};

TEST_F(TInputQueueTest, InputDuringAHandlerWaitsUntilTheQueueRuns)
{
    std::vector<String> seenInHandler;
    TMsg peeked;
    bool found = false;
    bool foundAgain = false;
    InHandler([&] {
        UserMouse(QEvent::MouseButtonPress, QPoint(5, 6));
        UserKey(Qt::Key_A, "a");
        seenInHandler = Probe->Log;
        const HWND window = Probe->GetHandle();
        found = PeekMessage(&peeked, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
        foundAgain = PeekMessage(nullptr, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
        EXPECT_TRUE(PeekMessage(nullptr, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    });
    EXPECT_TRUE(seenInHandler.empty());
    ASSERT_TRUE(found);
    EXPECT_EQ(peeked.message, WM_LBUTTONDOWN);
    EXPECT_EQ(LOWORD(peeked.lParam), 5);
    EXPECT_EQ(HIWORD(peeked.lParam), 6);
    EXPECT_TRUE(foundAgain); // PM_NOREMOVE leaves it

    Harness.ProcessMessages();
    const std::vector<String> expected{"down 5,6", "key 65", "char a"};
    std::vector<String> got;
    for (const String& entry : Probe->Log)
        if (entry.rfind("down", 0) == 0 || entry.rfind("key", 0) == 0 ||
            entry.rfind("char", 0) == 0)
            got.push_back(entry);
    EXPECT_EQ(got, expected);
}

TEST_F(TInputQueueTest, RemovingAQueuedPressTakesExactlyIt)
{
    InHandler([&] {
        UserKey(Qt::Key_B, "b");
        UserMouse(QEvent::MouseButtonPress, QPoint(7, 8));
        UserMouse(QEvent::MouseButtonRelease, QPoint(7, 8));
        TMsg taken;
        ASSERT_TRUE(
            PeekMessage(&taken, Probe->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE));
        EXPECT_EQ(taken.message, WM_LBUTTONDOWN);
        EXPECT_FALSE(
            PeekMessage(nullptr, Probe->GetHandle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
        EXPECT_TRUE(
            PeekMessage(nullptr, Probe->GetHandle(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
    });
    Harness.ProcessMessages();
    EXPECT_FALSE(Logged("down 7,8"));
    EXPECT_TRUE(Logged("key 66"));
    EXPECT_TRUE(Logged("char b"));
}

// Two quick clicks into two edits of a modal form: the first press is
// handled and takes the pointer, then the first release and the second
// press are read together. The press was addressed to the edit holding
// the pointer when it was read, which the release before it lets go, so
// the click into the second edit went to the first.
TEST_F(TInputQueueTest, AQueuedPressGoesWhereTheReleaseBeforeItLeftThePointer)
{
    TForm dialog(nullptr);
    dialog.SetBounds(150, 120, 300, 200);
    auto* first = new TEdit(&dialog);
    first->SetBounds(10, 10, 150, 25);
    first->SetParent(&dialog);
    auto* second = new TEdit(&dialog);
    second->SetBounds(10, 60, 150, 25);
    second->SetParent(&dialog);

    HWND heldAfterPress = nullptr;
    TWinControl* focused = nullptr;
    HWND heldAfterClicks = nullptr;
    Harness.InModal([&](TCustomForm* Form) {
        Harness.MouseMove(first, {20, 8});
        Harness.MouseDown(first, {20, 8});
        heldAfterPress = GetCapture();
        UserMouse(first, QEvent::MouseButtonRelease, QPoint(20, 8));
        UserMouse(second, QEvent::MouseButtonPress, QPoint(20, 8));
        Harness.ProcessMessages();
        Harness.MouseUp(second, {20, 8});
        focused = Harness.Focused();
        heldAfterClicks = GetCapture();
        Form->SetModalResult(mrOk);
    });
    InHandler([&] { dialog.ShowModal(); }); // a modal loop opened by a handler
    EXPECT_EQ(heldAfterPress, first->GetHandle());
    EXPECT_EQ(focused, second);
    EXPECT_EQ(heldAfterClicks, nullptr);
}

// The wheel turns the control with the focus, as the input handled before
// it left the focus: a wheel turned just after a click into another
// control, both read while a handler ran, scrolled the control the click
// took the focus from.
TEST_F(TInputQueueTest, AQueuedWheelTurnsTheControlTheClickBeforeItFocused)
{
    TCoreProbe* other = AddProbe(Rect(10, 80, 110, 130));
    Harness.ProcessMessages();
    int wheels = 0;
    const TWndMethod previous = other->GetWindowProc();
    other->SetWindowProc([&](TMessage& Message) {
        if (Message.Msg == WM_MOUSEWHEEL)
            ++wheels;
        previous(Message);
    });
    InHandler([&] {
        UserMouse(other, QEvent::MouseButtonPress, QPoint(5, 6));
        UserMouse(other, QEvent::MouseButtonRelease, QPoint(5, 6));
        QWidget* widget = WidgetOf(other);
        QWheelEvent wheel(QPointF(5, 6), QPointF(widget->mapToGlobal(QPoint(5, 6))), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    });
    Harness.ProcessMessages();
    other->SetWindowProc(previous);
    EXPECT_EQ(Harness.Focused(), other);
    EXPECT_EQ(wheels, 1);
}

} // namespace
