// The test harness itself: the virtual clock and the order in which things
// run on it, input, message boxes and pictures.

#include "platform/controls/TestHarness.h"

#include "FormsTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <utility>

namespace {

// A form with a probe view and a graphic control, shown.
class HarnessTest : public ::testing::Test {
protected:
    // Built before SetUp runs, so the virtual clock is already in place when the dialog is made.
    // The time has no milliseconds, which the timer test below relies on.
    TTestHarness Harness{EncodeDate(2024, 3, 5) + EncodeTime(14, 2, 11, 0)};
    TProbeDialog* Dialog = nullptr;
    std::vector<String> Log;

    void SetUp() override
    {
        // Application owns the dialog, so the fixture does not delete it.
        Dialog = new TProbeDialog(Application);
        Dialog->Show();
    }
};

TEST_F(HarnessTest, ClockDrivesNowAndTickCount)
{
    // Only the difference in ticks is compared; the clock text shows the same 14 seconds, from 11
    // to 25.
    const Cardinal start = GetTickCount();
    EXPECT_EQ(DateTimeToStr(Now()), "2024-3-5 14:02:11");
    Harness.Advance(14000);
    EXPECT_EQ(DateTimeToStr(Now()), "2024-3-5 14:02:25");
    EXPECT_EQ(TimeToStr(Time()), "14:02:25");
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(GetTickCount() - start, 14000u);
}

TEST_F(HarnessTest, TimersActionsAndPostedMessagesRunInOrder)
{
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) {
        Log.push_back("tick " + IntToStr(Integer(GetTickCount() % 1000)));
    };
    HWND window = AllocateHWnd(TWndMethod([&](TMessage& M) {
        if (M.Msg == WM_USER)
            Log.push_back("message " + IntToStr(Integer(M.WParam)));
    }));
    const Cardinal base = GetTickCount() % 1000;
    // The tick entries are logged modulo 1000, so the expected texts hold only from a base of
    // zero.
    ASSERT_EQ(base, 0u) << "the clock starts on a whole second";
    // The action falls between the ticks at 100 and 200. The message it posts is handled before
    // the clock moves on to 200, hence its place in the log.
    Harness.After(150, [&] {
        Log.push_back("action");
        PostMessage(window, WM_USER, 7, 0);
    });
    Harness.Advance(300);
    DeallocateHWnd(window);
    EXPECT_EQ(Log,
              (std::vector<String>{"tick 100", "action", "message 7", "tick 200", "tick 300"}));
}

TEST_F(HarnessTest, SleepInsideHandlerRunsNothingMeanwhile)
{
    TTimer fast(nullptr);
    TTimer slow(nullptr);
    fast.SetInterval(100);
    slow.SetInterval(250);
    Integer fastTicks = 0;
    fast.OnTimer = [&](TObject*) { ++fastTicks; };
    bool slept = false;
    slow.OnTimer = [&](TObject*) {
        // Only the first tick sleeps. Another sleep on a later tick would block the fast timer
        // again and upset the count below.
        if (std::exchange(slept, true))
            return;
        const Integer before = fastTicks;
        // Moves the clock from 250 to 650. The fast timer's due times in between pass without its
        // handler being called.
        Sleep(400);
        EXPECT_EQ(fastTicks, before) << "a blocked program handles nothing";
    };
    Harness.Advance(700);
    // 100 and 200 before the sleep at 250; at 650 one tick for the ones it
    // slept through; the next, at 750, lies past the advance.
    EXPECT_EQ(fastTicks, 3);
    // The 400 ms slept are part of the 700 ms advanced, not added to them.
    EXPECT_EQ(GetTickCount64() % 1000, 700u);
}

TEST_F(HarnessTest, MessageBoxAnswersAndTimeWhileItIsOpen)
{
    TTimer timer(nullptr);
    Integer ticks = 0;
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    // The user reads the box for a second before answering: the timer runs.
    Harness.SetMessageBoxHandler([&](const TMessageBoxRequest&) {
        // Runs while MessageBox has not yet returned: 1000 ms at an interval of 100 give the ten
        // ticks expected below.
        Harness.Advance(1000);
        return IDRETRY;
    });
    EXPECT_EQ(MessageBox(nullptr, "Port busy", "Error", MB_RETRYCANCEL | MB_ICONERROR), IDRETRY);
    EXPECT_EQ(ticks, 10);

    // The empty handler takes the previous one away, so the fixed answer decides the next box.
    Harness.SetMessageBoxHandler({});
    Harness.SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Port busy", "Error", MB_RETRYCANCEL), IDCANCEL);
    const auto& boxes = Harness.GetMessageBoxes();
    // A box is recorded whether a handler or the fixed answer replied to it.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, "Port busy");
    EXPECT_EQ(boxes[0].Caption, "Error");
    // Icon picks the icon out of the flags, leaving out the MB_RETRYCANCEL given with it.
    EXPECT_EQ(boxes[0].Icon(), MB_ICONERROR);
    EXPECT_EQ(boxes[0].Answer, IDRETRY);
    EXPECT_EQ(boxes[1].Answer, IDCANCEL);
}

TEST_F(HarnessTest, ShellOpensAreRecordedNotLaunched)
{
    // ShellExecute reports success by a value above 32, so 42 marks an accepted open and the
    // SE_ERR_ codes a refused one.
    struct TCase {
        const char* Name;
        const char* Operation;
        const char* File;
        std::intptr_t Result;
    } const cases[] = {
        {"web address", "open", "https://example.org/probe", 42},
        {"no operation is open", nullptr, "/tmp/report.pdf", 42},
        {"operation in capitals", "OPEN", "/tmp/a.txt", 42},
        {"another operation", "print", "/tmp/report.pdf", SE_ERR_NOASSOC},
        {"no file", "open", "", SE_ERR_FNF},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ShellExecute(nullptr, c.Operation, c.File, "-x", "/tmp", SW_SHOWNORMAL),
                  c.Result)
            << c.Name;
    const auto& opened = Harness.GetShellOpens();
    // The two refused calls are not recorded. Entry 1 is the call with a null operation, which is
    // listed as "open".
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1].Operation, "open");
    EXPECT_EQ(opened[1].File, "/tmp/report.pdf");
    EXPECT_EQ(opened[1].Parameters, "-x");
    EXPECT_EQ(opened[1].Directory, "/tmp");
    EXPECT_EQ(opened[1].ShowCmd, SW_SHOWNORMAL);
}

TEST_F(HarnessTest, ClicksDoubleClicksAndWheel)
{
    TProbeView* probe = Dialog->Probe;
    Integer clicks = 0;
    Integer doubleClicks = 0;
    Integer wheel = 0;
    probe->OnClick = [&](TObject*) { ++clicks; };
    probe->OnDblClick = [&](TObject*) { ++doubleClicks; };
    probe->OnMouseWheel = [&](TObject*, TShiftState, Integer Delta, TPoint, bool& Handled) {
        wheel += Delta;
        // Marks the wheel as dealt with, so that it is not offered to the parent as well.
        Handled = true;
    };
    Harness.Click(probe, {5, 5});
    Harness.Advance(1000); // far apart: two single clicks
    Harness.Click(probe, {5, 5});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(doubleClicks, 0);
    // Keeps the last single click from pairing with the first press of the double click.
    Harness.Advance(1000);
    Harness.DoubleClick(probe, {5, 5});
    EXPECT_EQ(doubleClicks, 1);
    Harness.Wheel(probe, {5, 5}, -120);
    EXPECT_EQ(wheel, -120);
}

TEST_F(HarnessTest, DragDeliversEveryStep)
{
    TProbeView* probe = Dialog->Probe;
    // Four steps from (0, 10) to (40, 50) move 10 pixels each way at a time. The starting point is
    // not in the list, as no move with the button down is reported there.
    Harness.Drag(probe, {0, 10}, {40, 50}, mbLeft, {}, 4);
    EXPECT_EQ(probe->Moves, (std::vector<TPoint>{{10, 20}, {20, 30}, {30, 40}, {40, 50}}));
}

// A graphic control has no window: its events go through its parent's.
class TTestMark : public TGraphicControl {
    STATION_CLASS(TTestMark, TGraphicControl)

public:
    using TGraphicControl::TGraphicControl;
    // No click inside the control gives this point, so it means that no press has arrived.
    TPoint LastDown{-1, -1};

protected:
    void MouseDown(TMouseButton, TShiftState, Integer X, Integer Y) override { LastDown = {X, Y}; }
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(clLime);
        GetCanvas()->FillRect(Rect(0, 0, GetWidth(), GetHeight()));
    }
};

TEST_F(HarnessTest, GraphicControlInputAndPicture)
{
    auto* mark = new TTestMark(Dialog);
    mark->SetBounds(100, 100, 30, 20);
    mark->SetParent(Dialog);
    // The point counts from the mark's own corner: (3, 4) is (103, 104) in the dialog, and has to
    // come back as (3, 4) after passing through the parent.
    Harness.Click(mark, {3, 4});
    EXPECT_EQ(mark->LastDown, (TPoint{3, 4}));
    const auto picture = Harness.Capture(mark);
    EXPECT_EQ(picture->GetWidth(), 30);
    EXPECT_EQ(picture->GetHeight(), 20);
    // The middle of the 30 by 20 picture, which Paint fills with lime up to its edges.
    EXPECT_EQ(picture->GetCanvas()->GetPixel(15, 10), clLime);
}

TEST_F(HarnessTest, TypingReachesTheFocusedControl)
{
    String typed;
    Dialog->Probe->OnKeyPress = [&](TObject*, Char& Key) { typed += Key; };
    // Type and SendChar are given no control; what they send goes to the one with the focus.
    Dialog->Probe->SetFocus();
    Harness.Type("aB1!");
    // A character outside ASCII, which must arrive whole and not as separate bytes.
    Harness.SendChar("中");
    EXPECT_EQ(typed, "aB1!中");
}

// A user lets go of the modifier keys after the key they held them for:
// held while the key goes down and up, no longer held afterwards (a "find
// next" read Ctrl as still held and searched backwards).
TEST_F(HarnessTest, KeysLetGoOfTheirModifiersAfterwards)
{
    struct Case {
        const char* Name;
        std::function<void(TTestHarness&)> Press;
        Word Key;
        int Modifier;
    };
    // The two Alt+Ctrl cases press the same keys, and each checks one of the two modifiers.
    const Case cases[] = {
        {"Ctrl+F", [](TTestHarness& H) { H.Key('F', {ssCtrl}); }, 'F', VK_CONTROL},
        {"Shift+F3", [](TTestHarness& H) { H.Key(VK_F3, {ssShift}); }, VK_F3, VK_SHIFT},
        {"Alt+Ctrl+X, Alt", [](TTestHarness& H) { H.Key('X', {ssAlt, ssCtrl}); }, 'X', VK_MENU},
        {"Alt+Ctrl+X, Ctrl", [](TTestHarness& H) { H.Key('X', {ssAlt, ssCtrl}); }, 'X', VK_CONTROL},
        {"a typed capital", [](TTestHarness& H) { H.Type("Q"); }, 'Q', VK_SHIFT},
    };
    TProbeView* probe = Dialog->Probe;
    probe->SetFocus();
    for (const Case& c : cases) {
        std::vector<bool> held; // at the key's down and up
        probe->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
            // The modifiers send key events of their own, which would add entries, so only the
            // case's key is noted. GetKeyState is negative while a key is down.
            if (Key == c.Key)
                held.push_back(GetKeyState(c.Modifier) < 0);
        };
        // One handler serves both events, so a press and release leave exactly two entries: first
        // down, then up.
        probe->OnKeyUp = probe->OnKeyDown;
        c.Press(Harness);
        EXPECT_EQ(held, (std::vector<bool>{true, true})) << c.Name;
        EXPECT_GE(GetKeyState(c.Modifier), 0) << c.Name << ": still held";
    }
}

TEST_F(HarnessTest, CaptureSavesPng)
{
    const auto path = std::filesystem::temp_directory_path() / "harness-capture-test.png";
    Harness.SaveCapture(Dialog, path.string());
    QImage image(QString::fromStdString(path.string()));
    // Removed ahead of the assertion, which would leave the test on failure and the file behind.
    // The image has been read into memory by then.
    std::filesystem::remove(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), Dialog->GetClientWidth());
    EXPECT_EQ(image.height(), Dialog->GetClientHeight());
}

// Written without the fixture, whose own harness would already be the first one.
TEST(HarnessRulesTest, OnlyOneHarnessAtATime)
{
    TTestHarness first;
    // The constructor itself has to throw, so the second harness never comes to exist and no
    // destructor runs for it.
    EXPECT_THROW(TTestHarness second, ETestHarnessError);
}

TEST(HarnessRulesTest, ClockIsRestoredAfterwards)
{
    // The clock's address is compared, not its time, so a different clock showing the same time
    // would not pass.
    TClock* before = &Clock();
    {
        TTestHarness harness;
        EXPECT_NE(&Clock(), before);
        EXPECT_EQ(InstalledVirtualClock(), &harness.GetClock());
    }
    // The inner block has ended and destroyed the harness, which must have put the earlier clock
    // back.
    EXPECT_EQ(&Clock(), before);
}

// The dialog over its host on a real display, driven by the real pointer
// and keys (STATION_SCREENSHOT names a file to keep the screen in).
TEST(HarnessRealDisplayTest, DialogInRealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    TRealDisplay display(harness);
    auto* host = new TModalHostForm(Application);
    display.ShowForm(host);
    auto* dialog = new TProbeDialog(Application);
    display.ShowForm(dialog);
    // The press gives the probe the focus; without it the arrow keys below would have no reason to
    // reach it.
    display.Click(dialog->Probe, {40, 30});
    for (int i = 0; i < 20; ++i)
        display.Key(VK_RIGHT);
    // Twenty presses add one each, so 25 means that the dialog's probe starts at 5, not at the 0
    // of a bare one.
    EXPECT_EQ(dialog->Probe->GetPosition(), 25);
    EXPECT_EQ(display.ScreenDifference(dialog), 0) << "the screen shows the dialog as drawn";
    display.SaveScreen(ScreenshotPath());
    harness.SaveCapture(dialog, ScreenshotPath(".dialog.png"));
}

} // namespace
