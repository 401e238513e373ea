// The real display's own tests: the pointer and the keys reach the controls
// through the X server, the program has handled them when an action
// returns, and a grab shows what the server shows.

#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Timer.h"
#include "platform/controls/WinUser.h"

#include "ControlTestSupport.h"

#include <QGuiApplication>

#include <functional>
#include <string>
#include <vector>

namespace {

// A control that paints one colour and logs the mouse and keys it gets.
class TInputProbe : public TCustomControl {
    STATION_CLASS(TInputProbe, TCustomControl)

public:
    using TCustomControl::TCustomControl;
    TColor Fill = clWhite;
    std::vector<String> Log;

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(Fill);
        GetCanvas()->FillRect(GetClientRect());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        SetFocus();
        Log.push_back(Shifts(Shift) + "down " + std::to_string(static_cast<int>(Button)) + " " +
                      std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override
    {
        Log.push_back(Shifts(Shift) + "move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        Log.push_back(Shifts(Shift) + "up " + std::to_string(static_cast<int>(Button)) + " " +
                      std::to_string(X) + "," + std::to_string(Y));
    }
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        Log.push_back(Shifts(Shift) + "key " + std::to_string(Key));
    }
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override
    {
        Log.push_back(Shifts(Shift) + "wheel " + std::to_string(WheelDelta));
        return TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    }

private:
    static String Shifts(TShiftState Shift)
    {
        String text;
        if (Shift.Contains(ssCtrl))
            text += "ctrl ";
        if (Shift.Contains(ssShift))
            text += "shift ";
        if (Shift.Contains(ssAlt))
            text += "alt ";
        return text;
    }
};

// A form on the harness's clock with a probe, a button and an edit.
class InputRealDisplayTest : public ::testing::Test {
protected:
    InputRealDisplayTest()
    {
        Form = new TForm(Application);
        Form->SetBounds(60, 50, 420, 300);
        Form->SetCaption("Real display");
        Probe = Add<TInputProbe>(TRect{10, 10, 210, 130});
        Button = Add<TButton>(TRect{230, 10, 330, 40});
        Button->SetCaption("Press");
        Edit = Add<TEdit>(TRect{230, 60, 400, 84});
    }
    ~InputRealDisplayTest() override
    {
        delete Form;
        Harness.ProcessMessages();
    }

    template <class T> T* Add(TRect Bounds)
    {
        auto* control = new T(Form);
        control->SetBoundsRect(Bounds);
        control->SetParent(Form);
        return control;
    }

    // The form shown with the probe red and only its left half in its
    // window region.
    void ShowRedProbeCutInHalf(TRealDisplay& Display)
    {
        Probe->Fill = clRed;
        Display.ShowForm(Form);
        SetWindowRgn(Probe->GetHandle(), CreateRectRgn(0, 0, 100, 120), TRUE);
    }

    std::vector<String> LogOf(const String& Prefix) const
    {
        std::vector<String> lines;
        for (const String& line : Probe->Log)
            if (line.rfind(Prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TInputProbe* Probe = nullptr;
    TButton* Button = nullptr;
    TEdit* Edit = nullptr;
};

// Pixels of Colour in a picture.
Integer CountColour(TBitmap* Picture, TColor Colour)
{
    Integer count = 0;
    for (Integer y = 0; y < Picture->GetHeight(); ++y)
        for (Integer x = 0; x < Picture->GetWidth(); ++x)
            count += ColorToRGB(Picture->GetCanvas()->GetPixel(x, y)) == ColorToRGB(Colour);
    return count;
}

TEST_F(InputRealDisplayTest, ClickOnAButtonRunsItsOnClick)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Integer clicks = 0;
    Button->OnClick = [&](TObject*) { ++clicks; };
    display.Click(Button, {50, 15});
    EXPECT_EQ(clicks, 1) << "ran before Click returned";
    // Pressed on the button, let go outside: no click.
    display.MouseDown(Button, {50, 15});
    display.MouseUp(Button, {50, 60});
    EXPECT_EQ(clicks, 1);
}

// A manager that binds a press over the windows (the system's openbox)
// holds each press until it has run the binding, and a busy machine keeps
// it from a processor for seconds now and then: the click still acts before
// Click returns (a click on the station's "Set" returned before its window
// opened, and the test read the settings file unsaved).
TEST_F(InputRealDisplayTest, AClickHeldByAStalledManagerActsBeforeClickReturns)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Integer clicks = 0;
    Button->OnClick = [&](TObject*) { ++clicks; };
    display.StallWindowManager(7000);
    display.Click(Button, {50, 15});
    EXPECT_EQ(clicks, 1) << "ran before Click returned";
}

// A modal window closed over the form leaves its frame on the screen, and
// the focus on no window of the program's, until the window manager gets
// to it, which a busy machine delays (the manager is stalled here). A user
// clicks or types into the form once the frame has gone and the form looks
// active; the harness's input went at once: a press reached the frame and
// was lost (the station's "Set" clicked right after its limit window
// closed opened nothing), and keys went where the focus was left
// meanwhile.
TEST_F(InputRealDisplayTest, InputAfterAWindowClosedOverTheFormWaitsForItsFrameToGo)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Integer clicks = 0;
    Button->OnClick = [&](TObject*) { ++clicks; };
    const TPoint button = display.ClientToScreen(Button, {50, 15});
    const TPoint edit = display.ClientToScreen(Edit, {5, 5});
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        std::function<bool()> Acted;
    };
    const TCase cases[] = {
        {"a click on the button",
         [&] {
             display.Click(Button, {50, 15});
         },
         [&] { return clicks == 1; }},
        {"keys typed into the edit", [&] { display.Type("42"); },
         [&] { return Edit->GetText() == "42"; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        clicks = 0;
        Edit->SetText("");
        display.Click(Edit, {5, 5});
        ASSERT_EQ(Harness.Focused(), Edit);
        auto* cover = new TForm(Application);
        cover->SetBounds(button.X - 100, button.Y - 60, 360, 220);
        cover->SetColor(clBlue);
        Harness.InModal([&](TCustomForm*) {
            display.ShowForm(cover);
            const TRect covered = display.ClientOnScreen(cover);
            for (const TPoint at : {button, edit})
                EXPECT_TRUE(RectWithin({at.X, at.Y, at.X + 1, at.Y + 1}, covered))
                    << "the cover lies elsewhere";
            display.StallWindowManager(1500);
            cover->SetModalResult(mrOk);
        });
        cover->ShowModal();
        c.Act();
        EXPECT_TRUE(c.Acted()) << "the input was lost";
        delete cover;
        Harness.ProcessMessages();
    }
}

// Qt tells of the input lost only once the keyboard focus has stayed away
// from the program's windows a while, and a press asks for it back. On a
// busy machine the word came between a press on a button and its release
// (a dialog had closed just before): the button lost its capture, and the
// click did nothing, with the focus back on the button meanwhile.
TEST_F(InputRealDisplayTest, AClickActsWhenTheInputWentAndCameBackBetweenPressAndRelease)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Integer clicks = 0;
    Button->OnClick = [&](TObject*) { ++clicks; };
    display.MouseDown(Button, {50, 15});
    display.GiveInputAway();
    ASSERT_TRUE(display.WaitUntil(
        [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    display.GiveInputBack(Form);
    ASSERT_TRUE(display.WaitUntil(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    display.MouseUp(Button, {50, 15});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Harness.Focused(), Button);
    // Lost for good with the buttons up, the input goes as before.
    display.GiveInputAway();
    ASSERT_TRUE(display.WaitUntil(
        [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    EXPECT_EQ(Harness.Focused(), nullptr);
    display.GiveInputBack(Form);
    ASSERT_TRUE(display.WaitUntil(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_EQ(Harness.Focused(), Button);
}

TEST_F(InputRealDisplayTest, TypingGoesIntoTheFocusedEdit)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    display.Click(Edit, {5, 5});
    ASSERT_EQ(Harness.Focused(), Edit);
    display.Type("Probe 7: +0.25 mm");
    EXPECT_EQ(Edit->GetText(), "Probe 7: +0.25 mm");
    display.Key(VK_BACK);
    display.Key(VK_HOME);
    display.Key('X', {ssShift});
    EXPECT_EQ(Edit->GetText(), "XProbe 7: +0.25 m");
}

TEST_F(InputRealDisplayTest, PaintedRedShowsRedInTheGrab)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    Probe->Fill = clRed;
    display.ShowForm(Form);
    auto shot = display.Grab(Probe);
    ASSERT_EQ(shot->GetWidth(), 200);
    ASSERT_EQ(shot->GetHeight(), 120);
    EXPECT_EQ(CountColour(shot.get(), clRed), 200 * 120);
    EXPECT_EQ(display.ScreenDifference(Probe), 0);
    EXPECT_EQ(display.ScreenDifference(Form), 0);
    // A window over the probe is on the screen, not in the probe's canvas.
    auto* cover = new TForm(Application);
    cover->SetBorderStyle(bsNone);
    const TPoint at = display.ClientToScreen(Probe, {0, 0});
    cover->SetBounds(at.X + 100, at.Y, 100, 120);
    cover->SetColor(clBlue);
    display.ShowForm(cover);
    shot = display.Grab(Probe);
    EXPECT_EQ(CountColour(shot.get(), clRed), 100 * 120);
    EXPECT_EQ(CountColour(shot.get(), clBlue), 100 * 120);
    EXPECT_EQ(CountColour(Harness.Capture(Probe).get(), clRed), 200 * 120) << "the canvas";
    EXPECT_EQ(display.ScreenDifference(Probe), 100 * 120);
    delete cover;
    Harness.ProcessMessages();
}

// A child window cut to a region shows its parent outside the region.
TEST_F(InputRealDisplayTest, ScreenDifferenceKeepsToChildWindowRegions)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    ShowRedProbeCutInHalf(display);
    EXPECT_EQ(display.ScreenDifference(Form), 0);
    EXPECT_EQ(display.ScreenDifference(Probe), 0) << "compared inside its region only";
    EXPECT_EQ(CountColour(display.Grab(Probe).get(), clRed), 100 * 120);
}

// What the parent's client area cuts off a child the screen never shows:
// it counts, and only it (a chart or grid a few pixels taller than its
// form's client area read as thousands of pixels missing).
TEST_F(InputRealDisplayTest, ScreenDifferenceCountsWhatTheParentCutsOff)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    Probe->SetLeft(Form->GetClientWidth() - 50);
    Probe->SetTop(Form->GetClientHeight() - 20);
    display.ShowForm(Form);
    EXPECT_EQ(display.ScreenDifference(Form), 0);
    EXPECT_EQ(display.ScreenDifference(Probe), 200 * 120 - 50 * 20);
}

// The harness's picture of a window draws a child cut to a region whole,
// where the screen shows the parent: the picture tests of the rounded chart
// panel and of the drop-down lists' size grips see pixels the user does not.
TEST_F(InputRealDisplayTest, DISABLED_CaptureCutsAChildToItsWindowRegionAsTheScreenDoes)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    ShowRedProbeCutInHalf(display);
    ASSERT_EQ(display.ScreenDifference(Form), 0);
    EXPECT_EQ(CountColour(display.GrabWindow(Form).get(), clRed), 100 * 120);
    EXPECT_EQ(CountColour(Harness.Capture(Form).get(), clRed), 100 * 120);
}

TEST_F(InputRealDisplayTest, DragDeliversEveryMoveWithTheButtonDown)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    std::vector<Integer> seenAt;
    display.Drag(Probe, {20, 20}, {100, 60}, mbLeft, 4, [&](Integer Step) {
        seenAt.push_back(Step);
        EXPECT_EQ(Probe->Log.back(),
                  "move " + std::to_string(20 + 20 * Step) + "," + std::to_string(20 + 10 * Step))
            << "handled before the step's callback";
    });
    EXPECT_EQ(seenAt, (std::vector<Integer>{1, 2, 3, 4}));
    const std::vector<String> expected = {"down 0 20,20", "move 40,30",  "move 60,40",
                                          "move 80,50",   "move 100,60", "up 0 100,60"};
    std::vector<String> seen;
    for (const String& line : Probe->Log)
        if (line.rfind("down", 0) == 0 || line.rfind("up", 0) == 0 || !seen.empty())
            seen.push_back(line);
    EXPECT_EQ(seen, expected);
}

TEST_F(InputRealDisplayTest, ModifiersAreLetGoAfterTheKey)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    display.Click(Probe, {5, 5});
    ASSERT_EQ(Harness.Focused(), Probe);
    Probe->Log.clear();
    display.Key('C', {ssCtrl});
    display.Key('V', {ssCtrl, ssShift});
    display.Key('Z');
    display.Click(Probe, {30, 30}, mbRight, {ssShift});
    display.Click(Probe, {31, 30});
    const auto code = [](Word Key) { return std::to_string(Key); };
    std::vector<String> keysAndPresses;
    for (const String& line : Probe->Log)
        if (line.find("key") != String::npos || line.find("down") != String::npos)
            keysAndPresses.push_back(line);
    // The modifier keys come as keys of their own, as from a keyboard.
    EXPECT_EQ(keysAndPresses,
              (std::vector<String>{"ctrl key " + code(VK_CONTROL), "ctrl key " + code('C'),
                                   "ctrl key " + code(VK_CONTROL),
                                   "ctrl shift key " + code(VK_SHIFT),
                                   "ctrl shift key " + code('V'), "key " + code('Z'),
                                   "shift key " + code(VK_SHIFT), "shift down 1 30,30",
                                   "down 0 31,30"}));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// A busy program takes the press late, and its release leaves the harness
// only after that: a server that repeats keys turned one Down into seven.
// The tests' server repeats none, however long a key stays down.
TEST_F(InputRealDisplayTest, AKeyHeldLongActsOnce)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    display.Click(Probe, {5, 5});
    Probe->Log.clear();
    display.KeyDown(VK_DOWN);
    display.Pump(1200); // past any repeat delay a server starts with (660 ms)
    display.KeyUp(VK_DOWN);
    EXPECT_EQ(LogOf("key"), (std::vector<String>{"key " + std::to_string(VK_DOWN)}));
}

TEST_F(InputRealDisplayTest, WheelNotchesReachTheControlUnderThePointer)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    display.Click(Probe, {5, 5});
    display.Wheel(Probe, {50, 50}, 2);
    display.Wheel(Probe, {50, 50}, -1);
    EXPECT_EQ(LogOf("wheel"), (std::vector<String>{"wheel 120", "wheel 120", "wheel -120"}));
}

TEST_F(InputRealDisplayTest, PumpMovesTheHarnessClockByTheRealTime)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    auto* timer = new TTimer(Form);
    timer->SetInterval(100);
    Integer ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    const UInt64 start = Harness.GetClock().GetTickCount64();
    display.Pump(350);
    const UInt64 passed = Harness.GetClock().GetTickCount64() - start;
    EXPECT_GE(passed, 350u);
    EXPECT_LT(passed, 5000u);
    EXPECT_EQ(ticks, static_cast<Integer>(passed / 100));
    EXPECT_TRUE(display.WaitUntil([&] { return ticks >= 5; }));
}

// Without a harness the program runs on the machine's clock and loop.
TEST(MachineClockRealDisplayTest, ClickAndGrabWithoutAHarness)
{
    STATION_REQUIRE_REAL_DISPLAY();
    auto* form = new TForm(Application);
    form->SetBounds(80, 80, 200, 120);
    form->SetColor(clLime);
    auto* button = new TButton(form);
    button->SetBounds(10, 10, 80, 28);
    button->SetParent(form);
    Integer clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    {
        TRealDisplay display;
        display.ShowForm(form);
        display.Click(button, {40, 14});
        EXPECT_EQ(clicks, 1);
        EXPECT_GT(CountColour(display.Grab(form).get(), clLime), 150 * 60);
    }
    delete form;
    Application->ProcessMessages();
}

TEST(MachineClockRealDisplayTest, WithoutTheAliveHarnessItRefuses)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    EXPECT_THROW(TRealDisplay display, ETestHarnessError);
}

// The program starts once the harness takes the window manager as up; a
// busy machine may then keep the manager from a processor for a while, so
// the first form is shown before the manager has gone on. It is framed and
// shows all the same, as the first form of a program started on a desktop
// whose manager is still coming up.
TEST(WindowManagerStartRealDisplayTest, AFormShownWhileTheManagerIsHeldUpIsFramed)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 50, 240, 160);
    form->SetColor(clLime);
    TRealDisplay display(harness);
    display.RestartWindowManager();
    display.StallWindowManager(500);
    display.ShowForm(form.get());
    EXPECT_EQ(display.ScreenDifference(form.get()), 0);
}

} // namespace
