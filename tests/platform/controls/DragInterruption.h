#pragma once
// A drag on the real display that the window is taken from while the button
// is held: a message box comes (as when the device is pulled), or the window
// is minimized (under a window manager; bare, hidden) and comes back. The
// button goes up meanwhile, where the window cannot see it. Afterwards a
// pointer moved with no button must drive nothing and the next click must
// act, for every control that holds the pointer while it drags.

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

enum class TDragInterruption {
    MessageBox, // a modal box opened by a timer; released over it, closed by Enter
    Minimized,  // minimized and restored under a manager; bare, hidden and shown again
};

inline const char* DragInterruptionName(TDragInterruption How)
{
    return How == TDragInterruption::MessageBox ? "MessageBox" : "Minimized";
}

inline bool UnderWindowManagerOfTheTests()
{
    const char* value = std::getenv("STATION_WINDOW_MANAGER");
    return value && value[0] == '1';
}

// A button "Save" on the form, counting its clicks.
struct TClickCounter {
    TButton* Button = nullptr;
    Integer Clicks = 0;

    TClickCounter(TCustomForm* Form, TRect Bounds)
    {
        Button = new TButton(Form);
        Button->SetParent(Form);
        Button->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        Button->SetCaption("Save");
        Button->OnClick = [this](TObject*) { ++Clicks; };
    }
};

// Presses at From on Control and moves in three steps toward To with the
// button held; then the window is taken from the pointer as How says, the
// button goes up meanwhile, and the window comes back.
inline void InterruptDrag(TRealDisplay& Display, TTestHarness& Harness, TCustomForm* Form,
                          TControl* Control, TPoint From, TPoint To, TDragInterruption How,
                          TMouseButton Button = mbLeft)
{
    Display.MouseMove(Control, From);
    Display.MouseDown(Control, From, Button);
    for (Integer step = 1; step <= 3; ++step) {
        Display.MouseMove(Control, {From.X + (To.X - From.X) * step / 3,
                                    From.Y + (To.Y - From.Y) * step / 3});
        Display.Pump(30);
    }
    if (How == TDragInterruption::MessageBox) {
        bool shown = false;
        Harness.SetShowRealDialogs(true);
        Harness.InModal([&](TCustomForm*) {
            shown = true;
            Display.Pump(100);
            Display.MouseUp(Control, To, Button); // the blocked window never hears of it
            Display.Key(VK_RETURN);
        });
        Harness.After(10, [] { MessageDlg("The connection to the device was lost", mtError,
                                          TMsgDlgButtons{mbOK}, 0); });
        Display.WaitUntil([&] { return shown && Harness.GetPendingModalScripts() == 0; });
        Harness.SetShowRealDialogs(false);
        EXPECT_TRUE(shown) << "no box came";
    } else {
        const HWND window = Form->GetHandle();
        const bool minimize = UnderWindowManagerOfTheTests();
        ShowWindow(window, minimize ? SW_MINIMIZE : SW_HIDE);
        EXPECT_TRUE(Display.WaitUntil([&] { return minimize ? IsIconic(window) != FALSE
                                                            : IsWindowVisible(window) == FALSE; }));
        Display.Pump(100);
        Display.MouseUp(Control, To, Button); // the server gives it to another window
        ShowWindow(window, minimize ? SW_RESTORE : SW_SHOW);
        Display.ShowForm(Form);
    }
    Display.Pump(200);
}

// Moves the pointer over Control with no button held, through Points, and
// answers whether the screen showed Control otherwise afterwards.
inline bool MovesWithNoButtonChangeTheScreen(TRealDisplay& Display, TControl* Control,
                                             std::initializer_list<TPoint> Points)
{
    const auto before = Display.Grab(Control);
    for (const TPoint p : Points) {
        Display.MouseMove(Control, p);
        Display.Pump(150);
    }
    const auto after = Display.Grab(Control);
    for (Integer y = 0; y < before->GetHeight(); ++y)
        for (Integer x = 0; x < before->GetWidth(); ++x)
            if (before->GetCanvas()->GetPixel(x, y) != after->GetCanvas()->GetPixel(x, y))
                return true;
    return false;
}

// A hand's click on the button: held a moment, as a person holds it.
inline void HandClick(TRealDisplay& Display, TClickCounter& Counter)
{
    const TPoint centre{Counter.Button->GetWidth() / 2, Counter.Button->GetHeight() / 2};
    Display.MouseMove(Counter.Button, centre);
    Display.MouseDown(Counter.Button, centre);
    Display.Pump(80);
    Display.MouseUp(Counter.Button, centre);
}
