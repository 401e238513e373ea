// The limit window paged with its scroll bars, then filled as an operator
// fills it: a click into a box, the value typed, a click into the next box.
// The clicks are quick ones (press and release read at once, as a busy
// program gets a quick hand's or a script's). Every click focuses the box
// under the pointer at once, whatever the scrolling before, and each value
// lands in the box clicked and in set.txt.
// CMakeLists.txt runs this suite on an 800 x 600 screen, where the window
// is smaller than designed and scrolls, besides the usual screen.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"
#include "tests/platform/rtl/MachineLoad.h"

#include "platform/controls/Screen.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

class LimitClicksRealDisplayTest : public LinkedWindowsTest {
protected:
    void SetUp() override { MakeWindows(); }


    // Clicks the trough of the box's bar next to its far (Forward) or near
    // arrow, as an operator pages with it.
    static void Page(TRealDisplay& Display, TScrollBox* Box, TScrollBarKind Kind, bool Forward,
                     int Clicks)
    {
        TControlScrollBar* bar =
            Kind == sbHorizontal ? Box->GetHorzScrollBar() : Box->GetVertScrollBar();
        if (!bar->IsScrollBarVisible())
            return;
        const Integer arrow = GetSystemMetrics(Kind == sbHorizontal ? SM_CXHSCROLL : SM_CYVSCROLL);
        const Integer width = Box->GetClientWidth(), height = Box->GetClientHeight();
        const Integer along = Forward ? (Kind == sbHorizontal ? width : height) - arrow - 3
                                      : arrow + 3;
        const TPoint at = Kind == sbHorizontal ? TPoint{along, height + arrow / 2}
                                               : TPoint{width + arrow / 2, along};
        for (int click = 0; click < Clicks; ++click)
            Display.ClickAtOnce(Box, at);
    }

    // The channels on the shown page whose upper and lower boxes both lie
    // whole in the box's view.
    std::vector<Integer> ChannelsInView(TRealDisplay& Display, TScrollBox* Box)
    {
        std::vector<Integer> channels;
        const TRect view = Display.ClientOnScreen(Box);
        for (Integer k = 1; k <= 60; ++k)
            if (FormSet->Edit[k]->GetShowing() &&
                RectWithin(Display.ClientOnScreen(FormSet->Edit[k]), view) &&
                RectWithin(Display.ClientOnScreen(FormSet->EditL[k]), view))
                channels.push_back(k);
        return channels;
    }

    // Clicks Edit and types Value over its text as an operator does (End,
    // BackSpace, the value); the click must have focused it at once.
    static void ClickAndType(TRealDisplay& Display, TEdit* Edit, const String& Value)
    {
        Display.ClickAtOnce(Edit, Middle(Edit));
        EXPECT_EQ(Screen->GetActiveControl(), Edit) << "the click did not focus " << Edit->GetName();
        Display.Key(VK_END);
        for (std::size_t i = 0; i < 8; ++i)
            Display.Key(VK_BACK);
        Display.Type(Value);
    }

    static std::vector<std::string> Lines(const std::string& Text)
    {
        std::vector<std::string> lines;
        std::istringstream in(Text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1));
        return lines;
    }
};

TEST_F(LimitClicksRealDisplayTest, EachClickAfterPagingFocusesTheBoxUnderThePointer)
{
    STATION_REQUIRE_REAL_DISPLAY();
    SCOPED_TRACE("screen " + IntToStr(Screen->GetWidth()) + "x" + IntToStr(Screen->GetHeight()));
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    TFormSet* set = FormSet;
    struct TTyped {
        Integer Channel;
        String Upper, Lower;
    };
    std::vector<TTyped> typed;
    bool opened = false;
    Harness.InModal([&](TCustomForm*) {
        opened = true;
        display.ShowForm(set);
        TScrollBox* box = set->ScrollBox1;
        ASSERT_NE(box, nullptr);
        // Paged to the far end and back, and a page at a time; after each,
        // the boxes of the channels in view filled from the left, the
        // upper's box clicked first and then the lower's beside it.
        struct TPaging {
            const char* Name;
            bool Forward;
            int Vertical, Horizontal; // trough clicks
        };
        const TPaging pagings[] = {
            {"4 pages down and right", true, 4, 4},
            {"8 pages up and left", false, 8, 8},
            {"8 pages down and right", true, 8, 8},
            {"a page up", false, 1, 0},
            {"a page left", false, 0, 1},
        };
        Integer serial = 0;
        for (const TPaging& paging : pagings) {
            SCOPED_TRACE(paging.Name);
            Page(display, box, sbVertical, paging.Forward, paging.Vertical);
            Page(display, box, sbHorizontal, paging.Forward, paging.Horizontal);
            const std::vector<Integer> channels = ChannelsInView(display, box);
            ASSERT_FALSE(channels.empty());
            // The last row in view first (channel 32 when paged to the
            // end), then the first, then one between.
            for (const Integer k : {channels.back(), channels.front(),
                                    channels[channels.size() / 2]}) {
                SCOPED_TRACE("channel " + IntToStr(k));
                ++serial;
                const TTyped values{k, IntToStr(serial) + ".25", "-" + IntToStr(serial) + ".5"};
                const String before = set->Edit[k == 1 ? 2 : 1]->GetText();
                ClickAndType(display, set->Edit[k], values.Upper);
                ClickAndType(display, set->EditL[k], values.Lower);
                EXPECT_EQ(set->Edit[k]->GetText(), values.Upper);
                EXPECT_EQ(set->EditL[k]->GetText(), values.Lower);
                EXPECT_EQ(set->Edit[k == 1 ? 2 : 1]->GetText(), before);
                std::erase_if(typed, [k](const TTyped& t) { return t.Channel == k; });
                typed.push_back(values);
            }
        }
        display.SaveScreen(ScreenshotPath(".limits.png"));
        set->Close();
    });
    Form->ScrollBox1->ScrollInView(Form->Button4);
    display.Pump(20);
    display.Click(Form->Button4, Middle(Form->Button4));
    ASSERT_TRUE(opened);

    // What the window showed is what it saved: upper limits on lines 1-60,
    // lower limits on lines 61-120.
    const std::vector<std::string> lines = Lines(MainReadWhole(File("set.txt")));
    ASSERT_GE(lines.size(), 120u);
    for (const TTyped& t : typed) {
        SCOPED_TRACE("channel " + IntToStr(t.Channel));
        EXPECT_EQ(lines[t.Channel - 1], t.Upper);
        EXPECT_EQ(lines[60 + t.Channel - 1], t.Lower);
    }
    for (Integer k = 1; k <= 60; ++k) {
        const auto typedIn = [k](const TTyped& t) { return t.Channel == k; };
        if (std::none_of(typed.begin(), typed.end(), typedIn)) {
            EXPECT_EQ(lines[k - 1], "0.000") << "channel " << k << " was not typed in";
        }
    }
}

// The operator's keys for a run of channels (the value, Tab, Ctrl+A),
// reaching the program together: each Tab is handled with the keyboard as
// it was when the Tab came, not with the next Ctrl+A's Ctrl that came with
// it, so no Tab turns the pages as Ctrl+Tab does, and the keys after a Tab
// go to the control it focused.
TEST_F(LimitClicksRealDisplayTest, KeysTypedAtOnceStayOnTheirPage)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    TFormSet* set = FormSet;
    bool opened = false;
    Harness.InModal([&](TCustomForm*) {
        opened = true;
        display.ShowForm(set);
        set->PageControl1->SetActivePage(set->TabSheet2);
        set->ScrollBox1->ScrollInView(set->Edit[33]);
        display.Pump(50);
        display.Click(set->Edit[33], Middle(set->Edit[33]));
        ASSERT_EQ(Screen->GetActiveControl(), set->Edit[33]);
        display.Key(VK_END);
        for (int i = 0; i < 8; ++i)
            display.Key(VK_BACK);
        // Each value and its Tab reach the program with the next Ctrl+A's
        // Ctrl press; the A and the Ctrl's release come after.
        for (Integer k = 33; k <= 40; ++k) {
            display.BeginInputAtOnce();
            display.Type(IntToStr(k) + ".5");
            display.Key(VK_TAB);
            display.KeyDown(VK_CONTROL);
            display.EndInputAtOnce();
            display.Key('A');
            display.KeyUp(VK_CONTROL);
            ASSERT_EQ(set->PageControl1->GetActivePage(), set->TabSheet2) << "after " << k;
        }
        EXPECT_EQ(set->PageControl1->GetActivePage(), set->TabSheet2);
        TWinControl* focused = Screen->GetActiveControl();
        EXPECT_TRUE(focused && set->TabSheet2->ContainsControl(focused))
            << (focused ? focused->GetName() : String("nothing")) << " has the focus";
        EXPECT_EQ(set->Edit[33]->GetText(), "33.5");
        for (Integer k = 1; k <= 32; ++k) {
            EXPECT_EQ(set->Edit[k]->GetText(), "0.000") << "channel " << k;
            EXPECT_EQ(set->EditL[k]->GetText(), "0.000") << "channel " << k;
        }
        display.SaveScreen(ScreenshotPath(".tabs.png"));
        set->Close();
    });
    Form->ScrollBox1->ScrollInView(Form->Button4);
    display.Pump(20);
    display.Click(Form->Button4, Middle(Form->Button4));
    EXPECT_TRUE(opened);
}

// A page of presets, upper and lower limits typed at machine speed (each
// value, then Tab to the next box), and the manager's close sent right
// after the last key, every processor kept busy meanwhile: the keys reach
// the program together with the close, and each is handled before it. The
// close used to overtake the keys still waiting: set.txt was written with
// the last channels cut short or untyped, or a value cut to "-" refused
// the close. Three rounds, each with values of its own.
TEST_F(LimitClicksRealDisplayTest, TheManagersCloseAfterAPageOfKeysWaitsForThem)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    TFormSet* set = FormSet;
    constexpr Integer First = 33, Last = 60; // the second page
    for (Integer round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + IntToStr(round));
        const String r = IntToStr(round);
        const auto preset = [&](Integer k) { return IntToStr(k) + "." + r + "5"; };
        const auto upper = [&](Integer k) { return IntToStr(k) + "." + r + "25"; };
        const auto lower = [&](Integer k) { return "-" + IntToStr(k) + "." + r + "03"; };
        bool opened = false;
        Harness.InModal([&](TCustomForm*) {
            opened = true;
            display.ShowForm(set);
            set->PageControl1->SetActivePage(set->TabSheet2);
            set->ScrollBox1->ScrollInView(set->EditP[First]);
            display.Pump(50);
            display.Click(set->EditP[First], Middle(set->EditP[First]));
            ASSERT_EQ(Screen->GetActiveControl(), set->EditP[First]);
            display.Key(VK_END);
            for (int i = 0; i < 8; ++i)
                display.Key(VK_BACK);
            TBusyProcesses busy;
            display.BeginInputAtOnce();
            for (Integer k = First; k <= Last; ++k) {
                // A Tab selects the next box's text, which the value replaces.
                for (const String& value : {preset(k), upper(k), lower(k)}) {
                    display.Type(value);
                    if (value != lower(Last))
                        display.Key(VK_TAB);
                }
                if (k < Last)
                    for (int tab = 0; tab < 2; ++tab) // past the type and the set button
                        display.Key(VK_TAB);
            }
            display.CloseByWindowManager(set);
            display.EndInputAtOnce();
            // Only a close that never comes waits this long.
            const bool closed =
                display.WaitUntil([&] { return set->GetModalResult() != mrNone; }, 60000);
            const auto& boxes = Harness.GetMessageBoxes();
            ASSERT_TRUE(closed) << "the close did not come"
                                << (boxes.empty() ? String() : "; a box said: " + boxes.back().Text);
        });
        Form->ScrollBox1->ScrollInView(Form->Button4);
        display.Pump(20);
        display.Click(Form->Button4, Middle(Form->Button4));
        ASSERT_TRUE(opened);
        ASSERT_FALSE(set->GetVisible());

        // Upper limits on lines 1-60, lower limits on 61-120, presets on 121-180.
        const std::vector<std::string> lines = Lines(MainReadWhole(File("set.txt")));
        ASSERT_GE(lines.size(), 180u);
        for (Integer k = First; k <= Last; ++k) {
            SCOPED_TRACE("channel " + IntToStr(k));
            EXPECT_EQ(lines[k - 1], upper(k));
            EXPECT_EQ(lines[60 + k - 1], lower(k));
            EXPECT_EQ(lines[120 + k - 1], preset(k));
        }
        for (Integer k = 1; k < First; ++k)
            EXPECT_EQ(lines[k - 1], "0.000") << "channel " << k << " was not typed in";
    }
}

} // namespace
