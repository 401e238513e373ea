// The scroll-bar control: what clicks on the arrows and the track and a
// drag of the thumb send, in order; the SBM_ messages; the window procedure
// a grid puts in front of the bar; the repeat while a button is held.

#include "platform/controls/StdCtrls.h"

#include "ComCtrlsTestSupport.h"

#include <string>
#include <vector>

namespace {

// Horizontal bar 200 x 17 at (10, 10): arrows 17 wide, track 17..183,
// range 0..100 and page 0: the thumb is 17 wide, from 17 + pos * 149 / 100.
class TScrollBarTest : public TComCtrlsFixture {
protected:
    // The steps differ, 2 for a line and 10 for a page, so a logged position also tells which kind
    // of scroll took place. Mouse points in the tests are relative to the bar, not to its place at
    // (10, 10) in the host.
    TScrollBarTest()
    {
        Bar = Add<TScrollBar>(Bounds(10, 10, 200, 17));
        Bar->SetLargeChange(10);
        Bar->SetSmallChange(2);
        Bar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) {
            Log.push_back(Name(Code) + " " + std::to_string(Pos));
        };
        Bar->OnChange = [this](TObject*) { ++Changes; };
        ShowHost();
    }
    static std::string Name(TScrollCode Code)
    {
        // Indexed by the value of the scroll code, so the names must stand in the order in which
        // TScrollCode declares its values.
        static const char* const names[] = {"line-up", "line-down", "page-up",  "page-down", "pos",
                                            "track",   "top",       "bottom", "end"};
        return names[Code];
    }
    TScrollBar* Bar = nullptr;
    std::vector<std::string> Log;
    // Counts OnChange, which also fires when code moves the position; Log holds only what OnScroll
    // reports.
    Integer Changes = 0;
};

TEST_F(TScrollBarTest, ClicksAndThumbDragScrollWithTheCodesInOrder)
{
    struct TCase {
        const char* Name;
        Integer Start; // Position before
        // The harness and the bar come in as arguments, so the table's lambdas need no captures.
        std::function<void(TTestHarness&, TScrollBar*)> Act;
        std::vector<std::string> Expected;
        Integer Position; // after
    };
    // At position 50 the thumb starts at 17 + 50 * 149 / 100 = 91 and ends at 108, so x 30 is on
    // the track before it and x 170 after it. An arrow at the end of the range still sends its
    // code, with the position unchanged. A drag sends one "track" for each mouse step, then "pos"
    // and "end" on release.
    const TCase cases[] = {
        {"left arrow", 50, [](TTestHarness& h, TScrollBar* b) { h.Click(b, {5, 8}); },
         {"line-up 48", "end 48"}, 48},
        {"right arrow", 50, [](TTestHarness& h, TScrollBar* b) { h.Click(b, {195, 8}); },
         {"line-down 52", "end 52"}, 52},
        {"track before the thumb", 50,
         [](TTestHarness& h, TScrollBar* b) { h.Click(b, {30, 8}); }, {"page-up 40", "end 40"},
         40},
        {"track after the thumb", 50,
         [](TTestHarness& h, TScrollBar* b) { h.Click(b, {170, 8}); },
         {"page-down 60", "end 60"}, 60},
        {"right arrow at the end", 100,
         [](TTestHarness& h, TScrollBar* b) { h.Click(b, {195, 8}); },
         {"line-down 100", "end 100"}, 100},
        // Thumb of position 0 spans 17..34; dragging by 149 px goes 0 -> 100.
        {"thumb drag", 0,
         [](TTestHarness& h, TScrollBar* b) { h.Drag(b, {25, 8}, {174, 8}, mbLeft, {}, 2); },
         {"track 50", "track 100", "pos 100", "end 100"}, 100},
        {"thumb dragged back past the start", 100,
         [](TTestHarness& h, TScrollBar* b) { h.Drag(b, {174, 8}, {-40, 8}, mbLeft, {}, 1); },
         {"track 0", "pos 0", "end 0"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bar->SetPosition(c.Start);
        Log.clear();
        Harness.Advance(1000); // clicks stay apart
        c.Act(Harness, Bar);
        EXPECT_EQ(Log, c.Expected);
        EXPECT_EQ(Bar->GetPosition(), c.Position);
    }
}

TEST_F(TScrollBarTest, HeldArrowRepeatsOnTheClockUntilReleased)
{
    Bar->SetPosition(50);
    Harness.MouseDown(Bar, {195, 8});
    EXPECT_EQ(Bar->GetPosition(), 52);
    Harness.Advance(399);
    EXPECT_EQ(Bar->GetPosition(), 52) << "no repeat before 400 ms";
    // Reaches 550 ms after the press: repeats at 400, 450, 500 and 550 ms, four steps of 2 from 52
    // to 60.
    Harness.Advance(1 + 50 * 3);
    EXPECT_EQ(Bar->GetPosition(), 60) << "one at 400 ms, then every 50 ms";
    Harness.MouseUp(Bar, {195, 8});
    // Long enough for several more repeats, had the release not stopped the timer.
    Harness.Advance(500);
    EXPECT_EQ(Bar->GetPosition(), 60);
    EXPECT_EQ(Log.back(), "end 60");
}

TEST_F(TScrollBarTest, HeldTrackStopsWhenTheThumbReachesTheMouse)
{
    Harness.MouseDown(Bar, {120, 8}); // thumb at 17..34: page down towards x 120
    // Far longer than six pages need, so the bar has stopped because of the thumb's place and not
    // because time ran out.
    Harness.Advance(2000);
    Harness.MouseUp(Bar, {120, 8});
    // 10 per page: at 60 the thumb spans 106..123 and lies under the mouse.
    EXPECT_EQ(Bar->GetPosition(), 60);
}

TEST_F(TScrollBarTest, ParamsAndScrollMessages)
{
    // The arguments are position, minimum and maximum. The position goes from 0 to 30, which is
    // the one change counted.
    Bar->SetParams(30, 10, 40);
    EXPECT_EQ(Changes, 1);
    Bar->SetParams(30, 0, 50);
    EXPECT_EQ(Changes, 1) << "no change of position, no OnChange";
    // A position outside the range is moved to its nearest end, here 80 to 50, while a minimum
    // above the maximum is refused with an exception.
    Bar->SetParams(80, 0, 50);
    EXPECT_EQ(Bar->GetPosition(), 50);
    EXPECT_THROW(Bar->SetParams(0, 10, 5), EInvalidOperation);
    EXPECT_EQ(Bar->GetMax(), 50) << "a refused range changes nothing";

    HWND h = Bar->GetHandle();
    EXPECT_EQ(SendMessage(h, SBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(SendMessage(h, SBM_SETPOS, 20, TRUE), 50) << "the old position";
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = 199;
    info.nPage = 50;
    info.nPos = 190;
    // With a page set, the last position is nMax - nPage + 1 = 199 - 50 + 1 = 150, so 190 is cut
    // to 150. The message returns the position that was really set.
    EXPECT_EQ(SendMessage(h, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info)), 150)
        << "the position stops where the page ends";
    SCROLLINFO read;
    read.fMask = SIF_ALL;
    SendMessage(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.nMax, 199);
    EXPECT_EQ(read.nPage, 50u);
    EXPECT_EQ(read.nPos, 150);
    EXPECT_EQ(Bar->GetPageSize(), 50);
    EXPECT_EQ(Bar->GetPosition(), 150);
}

// A grid drives the bar through its window procedure: it sees the reflected
// notifications first and reads the 32-bit track position while dragging.
TEST_F(TScrollBarTest, ReplacedWindowProcSeesReflectedScrollsAndTrackPosition)
{
    // The maximum must exceed 65535, so that a position cut to 16 bits would show up as a wrong
    // number.
    Bar->SetParams(0, 0, 100000);
    std::vector<std::pair<int, int>> seen; // code, track position
    const TWndMethod own = Bar->GetWindowProc();
    Bar->SetWindowProc([&](TMessage& Message) {
        // The track position is read before the message goes on to the bar's own procedure, so it
        // must already be current when the notification arrives.
        if (Message.Msg == CN_HSCROLL) {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            SendMessage(Bar->GetHandle(), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
            seen.emplace_back(LOWORD(Message.WParam), info.nTrackPos);
        }
        // Everything is passed on, since the bar still does its own painting, mouse handling and
        // scrolling through this procedure.
        own(Message);
    });
    Harness.Drag(Bar, {25, 8}, {174, 8}, mbLeft, {}, 1);
    // The lambda holds references to locals of this test, so it must be taken off the bar before
    // they go out of scope.
    Bar->SetWindowProc(own);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(SB_THUMBTRACK, 100000));
    EXPECT_EQ(seen[1], std::make_pair(SB_THUMBPOSITION, 100000));
    // Only the code is compared here; the test sets no rule for the track position once the drag
    // is over.
    EXPECT_EQ(seen[2].first, SB_ENDSCROLL);
    EXPECT_EQ(Bar->GetPosition(), 100000) << "beyond the 16 bits of the message";
}

TEST_F(TScrollBarTest, KeysScrollAVerticalBar)
{
    // Changing the kind swaps width and height, so the 200 x 17 bar becomes 17 x 200.
    Bar->SetKind(sbVertical);
    EXPECT_EQ(Bar->GetWidth(), 17);
    EXPECT_EQ(Bar->GetHeight(), 200);
    Bar->SetPosition(50);
    Bar->SetFocus();
    Harness.Key(VK_DOWN);
    Harness.Key(VK_NEXT);
    Harness.Key(VK_HOME);
    // Each key press ends with its own "end". The steps are 50 + 2 = 52 and 52 + 10 = 62, then
    // Home goes to the minimum. The log was not cleared after SetPosition(50), so this also shows
    // that setting the position from code sends no OnScroll.
    EXPECT_EQ(Log, (std::vector<std::string>{"line-down 52", "end 52", "page-down 62", "end 62",
                                             "top 0", "end 0"}));
}

} // namespace
