// Messages: handler tables and their inheritance, typed views, Perform and
// SendMessage, the posted queue, PeekMessage, message time, timers.

#include "ControlTestSupport.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Two levels of handlers over a control's default handling.
class TBaseHandler : public TControl {
    STATION_CLASS(TBaseHandler, TControl)
    STATION_MESSAGES(TBaseHandler)

public:
    using TControl::TControl;
    std::vector<String> Log;

    void DefaultHandler(TMessage& Message) override
    {
        Log.push_back("default " + std::to_string(Message.Msg - WM_USER));
        Message.Result = -1;
    }

protected:
    void UserOne(TMessage& Message)
    {
        Log.push_back("base 1");
        Message.Result = 10;
    }
    void UserTwo(TMessage& Message)
    {
        Log.push_back("base 2");
        Message.Result = 20;
    }
};

class TDerivedHandler : public TBaseHandler {
    STATION_CLASS(TDerivedHandler, TBaseHandler)
    STATION_MESSAGES(TDerivedHandler)

public:
    using TBaseHandler::TBaseHandler;

protected:
    void UserOne(TMessage& Message)
    {
        Log.push_back("derived 1");
        STATION_INHERITED_MESSAGE(Message);
        Message.Result += 1;
    }
    void UserThree(TWMKey& Message)
    {
        Log.push_back("derived 3 key " + std::to_string(Message.CharCode));
        Message.CharCode = 0;
        STATION_INHERITED_MESSAGE(Message);
    }
};

} // namespace

STATION_MESSAGE_MAP_BEGIN(TBaseHandler)
STATION_MESSAGE(WM_USER + 1, UserOne)
STATION_MESSAGE(WM_USER + 2, UserTwo)
STATION_MESSAGE_MAP_END

STATION_MESSAGE_MAP_BEGIN(TDerivedHandler)
STATION_MESSAGE(WM_USER + 1, UserOne)
STATION_MESSAGE(WM_USER + 3, UserThree)
STATION_MESSAGE_MAP_END

TEST(MessageDispatchTest, HandlersAreFoundByNumberUpTheClassChain)
{
    TDerivedHandler control(nullptr);
    EXPECT_EQ(control.Perform(WM_USER + 1), 11);
    EXPECT_EQ(control.Perform(WM_USER + 2), 20); // only the base handles it
    EXPECT_EQ(control.Perform(WM_USER + 4), -1); // nobody: the default handler
    TMessage key{WM_USER + 3, VK_TAB, 0, 0};
    control.Dispatch(key);
    EXPECT_EQ(key.WParam, 0u) << "the handler's write through the view reaches the message";
    EXPECT_EQ(control.Log, (std::vector<String>{"derived 1", "base 1", "base 2", "default 4",
                                                "derived 3 key 9", "default 3"}));
}

TEST(MessageDispatchTest, WindowProcCanBeReplacedAndChained)
{
    TBaseHandler control(nullptr);
    const TWndMethod original = control.GetWindowProc();
    std::vector<Cardinal> seen;
    control.SetWindowProc([&](TMessage& Message) {
        seen.push_back(Message.Msg);
        if (Message.Msg == WM_USER + 2)
            return; // swallowed
        original(Message);
    });
    EXPECT_EQ(control.Perform(WM_USER + 1), 10);
    EXPECT_EQ(control.Perform(WM_USER + 2), 0);
    EXPECT_EQ(seen, (std::vector<Cardinal>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(control.Log, std::vector<String>{"base 1"});
}

TEST(MessageViewTest, FieldsReadAndWriteTheirHalfOfTheParameter)
{
    TMessage mouse{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(Word(-5), 7), 0};
    TWMMouse view(mouse);
    EXPECT_EQ(view.XPos, -5);
    EXPECT_EQ(view.YPos, 7);
    EXPECT_EQ(view.Keys, MK_LBUTTON | MK_SHIFT);
    view.YPos = -300;
    EXPECT_EQ(view.XPos, -5) << "writing one half keeps the other";
    EXPECT_EQ(GET_Y_LPARAM(mouse.LParam), -300);
    const TPoint p = SmallPointToPoint(view.Pos);
    EXPECT_EQ(p.X, -5);
    view.Result = 42;
    EXPECT_EQ(mouse.Result, 42);

    TMessage scroll{WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1234), 0, 0};
    TWMScroll bar(scroll);
    EXPECT_EQ(bar.ScrollCode, SB_THUMBTRACK);
    EXPECT_EQ(bar.Pos, 1234);
    EXPECT_EQ(static_cast<HWND>(bar.ScrollBar), nullptr);

    TMessage key{WM_KEYDOWN, 'A', static_cast<LPARAM>(0xC0000001u), 0};
    TWMKey k(key);
    EXPECT_LT(static_cast<LongInt>(k.KeyData), 0) << "bit 31 is the sign of the 32-bit KeyData";
    k.CharCode = VK_RETURN;
    EXPECT_EQ(key.WParam, VK_RETURN);

    HDC dc = CreateCompatibleDC(nullptr);
    TMessage paint{WM_PAINT, 0, 0, 0};
    TWMPaint pv(paint);
    pv.DC = dc;
    EXPECT_EQ(reinterpret_cast<HDC>(paint.WParam), dc);
    DeleteDC(dc);
}

class TQueueTest : public TControlsFixture {
protected:
    // A window without a control whose method records what arrives.
    HWND MakeWindow(std::vector<String>& Log, const String& Name)
    {
        return Windows.emplace_back(AllocateHWnd([&Log, Name, this](TMessage& Message) {
            if (Message.Msg >= WM_USER)
                Log.push_back(Name + std::to_string(Message.Msg - WM_USER));
            if (OnMessage)
                OnMessage(Message);
        }));
    }
    ~TQueueTest() override
    {
        for (HWND w : Windows)
            DeallocateHWnd(w);
    }
    std::vector<HWND> Windows;
    std::function<void(TMessage&)> OnMessage;
};

TEST_F(TQueueTest, PostedMessagesRunInOrderAndLaterPostsWaitTheirTurn)
{
    std::vector<String> log;
    HWND a = MakeWindow(log, "a");
    HWND b = MakeWindow(log, "b");
    OnMessage = [&](TMessage& Message) {
        if (Message.Msg == WM_USER + 1)
            PostMessage(b, WM_USER + 9, 0, 0);
    };
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    EXPECT_TRUE(log.empty()) << "posting never runs anything";
    EXPECT_EQ(DispatchPostedMessages(), 3);
    EXPECT_EQ(log, (std::vector<String>{"a1", "b2", "a3"}));
    EXPECT_TRUE(HasPostedMessages());
    Harness.ProcessMessages();
    EXPECT_EQ(log.back(), "b9");
    EXPECT_FALSE(HasPostedMessages());
}

TEST_F(TQueueTest, PeekMessageFiltersByWindowAndRange)
{
    std::vector<String> log;
    HWND a = MakeWindow(log, "a");
    HWND b = MakeWindow(log, "b");
    PostMessage(a, WM_USER + 1, 11, 0);
    PostMessage(b, WM_USER + 2, 22, 0);
    PostMessage(a, WM_USER + 3, 33, 0);
    TMsg msg;
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 22u);
    ASSERT_TRUE(PeekMessage(&msg, a, WM_USER + 2, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 33u);
    EXPECT_FALSE(PeekMessage(&msg, a, WM_USER + 2, WM_USER + 5, PM_REMOVE));
    Harness.ProcessMessages();
    EXPECT_EQ(log, (std::vector<String>{"a1", "b2"}));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 5, PM_NOREMOVE));
}

TEST_F(TQueueTest, MessageTimeIsWhenTheMessageWasQueued)
{
    std::vector<String> log;
    HWND a = MakeWindow(log, "a");
    LongInt seenTime = 0;
    OnMessage = [&](TMessage&) { seenTime = GetMessageTime(); };
    const LongInt posted = static_cast<LongInt>(GetTickCount());
    PostMessage(a, WM_USER, 0, 0);
    Harness.GetClock().Advance(250); // nothing pumps the queue here
    DispatchPostedMessages();
    EXPECT_EQ(seenTime, posted);
}

TEST_F(TQueueTest, TimersTickOnTheVirtualClock)
{
    std::vector<String> log;
    HWND a = MakeWindow(log, "a");
    std::vector<UInt64> ticks;
    UINT interval = 100;
    OnMessage = [&](TMessage& Message) {
        if (Message.Msg != WM_TIMER || Message.WParam != 7)
            return;
        ticks.push_back(GetTickCount64());
        if (ticks.size() == 2)
            SetTimer(a, 7, interval = 300, nullptr); // applies from the next tick
        if (ticks.size() == 4)
            Sleep(1000); // a slow handler: the ticks it covers come as one
    };
    const UInt64 start = GetTickCount64();
    ASSERT_EQ(SetTimer(a, 7, interval, nullptr), 7u);
    Harness.Advance(99);
    EXPECT_TRUE(ticks.empty());
    Harness.Advance(1);
    Harness.Advance(1500);
    Harness.Advance(300);
    ASSERT_GE(ticks.size(), 6u);
    EXPECT_EQ(ticks[0] - start, 100u);
    EXPECT_EQ(ticks[1] - start, 200u);
    EXPECT_EQ(ticks[2] - start, 500u);
    EXPECT_EQ(ticks[3] - start, 800u);
    EXPECT_EQ(ticks[4] - start, 1800u) << "the ticks the sleep covered come as one, at once";
    EXPECT_EQ(ticks[5] - start, 2100u);
    EXPECT_TRUE(KillTimer(a, 7));
    const std::size_t count = ticks.size();
    Harness.Advance(2000);
    EXPECT_EQ(ticks.size(), count);
    EXPECT_FALSE(KillTimer(a, 7));
}

TEST_F(TQueueTest, HandlerExceptionsAreShownBySendMessageAndRaisedByPerform)
{
    TBaseHandler control(nullptr);
    auto* probe = AddProbe(Rect(0, 0, 50, 50));
    ShowHost();
    probe->OnEnter = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
    EXPECT_THROW(probe->Perform(CM_ENTER), EConvertError);
    EXPECT_TRUE(Harness.GetMessageBoxes().empty());
    EXPECT_EQ(SendMessage(probe->GetHandle(), CM_ENTER, 0, 0), 0);
    ASSERT_EQ(Harness.GetMessageBoxes().size(), 1u);
    EXPECT_NE(Harness.GetMessageBoxes()[0].Text.find("not a valid integer"), String::npos);
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0) << "no window, no message";
}

// A window's end drops what was posted to it, and its handle never names a
// window made later: the freed window's memory went to the next window made,
// its handle named that one, and 1,000 of 1,000 messages posted to the
// freed window reached the new one.
TEST_F(TQueueTest, AMessageForAFreedWindowNeverReachesALaterOne)
{
    Integer strays = 0, kept = 0, namesLater = 0;
    for (WPARAM i = 0; i < 1000; ++i) {
        const HWND freed = AllocateHWnd([](TMessage&) {});
        PostMessage(freed, WM_USER, i, 0);
        DeallocateHWnd(freed);
        kept += PeekMessage(nullptr, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        const HWND later =
            AllocateHWnd([&](TMessage& Message) { strays += Message.Msg == WM_USER; });
        namesLater += IsWindow(freed);
        Harness.ProcessMessages();
        DeallocateHWnd(later);
    }
    EXPECT_EQ(strays, 0) << "of 1,000 messages reached a later window";
    EXPECT_EQ(kept, 0) << "of 1,000 freed windows kept their messages queued";
    EXPECT_EQ(namesLater, 0) << "of 1,000 freed windows' handles named a later window";
}

// Windows still standing when the program ends are freed by the exit, after
// whatever it ends first. Here a handle is first looked up before any window
// is made (as a program's first look at its windows does), so the
// exit ends the windows' memory before it frees them: that freeing wrote into
// the ended page count and the program crashed at its exit, 1 run in 10.
using TQueueDeathTest = TQueueTest;

TEST_F(TQueueDeathTest, WindowsLeftAtTheExitAreFreedAfterEverythingElse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto leaveWindowsThenExit = [] {
        int notAWindow = 0;
        if (IsWindow(reinterpret_cast<HWND>(&notAWindow)))
            std::_Exit(2);
        std::vector<HWND> windows;
        for (int i = 0; i < 4096; ++i)
            windows.push_back(AllocateHWnd([](TMessage&) {}));
        for (std::size_t i = 0; i < windows.size(); i += 2)
            DeallocateHWnd(windows[i]);
        std::exit(0);
    };
    EXPECT_EXIT(leaveWindowsThenExit(), ::testing::ExitedWithCode(0), "");
}

// A form's release, posted to its window, never frees a form made after the
// first was freed otherwise.
TEST_F(TQueueTest, AReleaseNeverFreesAFormMadeAfterItsForm)
{
    struct TWatchedForm : TForm {
        explicit TWatchedForm(bool* Freed) : TForm(nullptr), Freed(Freed) {}
        ~TWatchedForm() override { *Freed = true; }
        bool* Freed;
    };
    for (int round = 1; round <= 100; ++round) {
        bool firstFreed = false, laterFreed = false;
        auto* first = new TWatchedForm(&firstFreed);
        first->HandleNeeded();
        first->Release();
        delete first;
        auto* later = new TWatchedForm(&laterFreed);
        later->HandleNeeded();
        Harness.ProcessMessages();
        if (laterFreed) {
            ADD_FAILURE() << "the first form's release freed the later form in round " << round;
            return;
        }
        delete later;
    }
}

// Four threads post to the window that is current while the windows' thread
// frees it and makes the next; each message carries the number of the window
// it was meant for. Posts race with the window's end, and some come after it
// in every round: each is checked again when it is queued on the windows'
// thread. 103,846 and 110,890 reached a later window in two runs.
TEST_F(TQueueTest, MessagesPostedFromOtherThreadsNeverReachALaterWindow)
{
    struct TTarget {
        HWND Window = nullptr;
        WPARAM Number = 0;
    };
    std::mutex lock;
    TTarget current;
    constexpr int Posters = 4;
    constexpr int PostsEach = 50000;
    std::atomic<int> postersDone{0};
    std::atomic<Int64> posts{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < Posters; ++t)
        posters.emplace_back([&] {
            for (int posted = 0; posted < PostsEach;) {
                TTarget target;
                {
                    const std::lock_guard<std::mutex> guard(lock);
                    target = current;
                }
                if (target.Window && PostMessage(target.Window, WM_USER, target.Number, 0)) {
                    ++posted;
                    ++posts;
                }
            }
            ++postersDone;
        });
    Integer delivered = 0, strays = 0;
    for (WPARAM number = 1; postersDone < Posters; ++number) {
        const HWND window = AllocateHWnd([&, number](TMessage& Message) {
            if (Message.Msg != WM_USER)
                return;
            ++delivered;
            strays += Message.WParam != number;
        });
        {
            const std::lock_guard<std::mutex> guard(lock);
            current = {window, number};
        }
        Harness.ProcessMessages();
        DeallocateHWnd(window);
        // Posts naming the freed window, made after its end.
        const Int64 atEnd = posts;
        while (posts < atEnd + Posters && postersDone < Posters)
            std::this_thread::yield();
    }
    for (std::thread& poster : posters)
        poster.join();
    Harness.ProcessMessages();
    EXPECT_GT(delivered, 0);
    EXPECT_EQ(strays, 0) << "of " << delivered << " messages delivered reached a later window";
}
