// The main window on a screen smaller than it (1298 x 835 inside, wider than
// a 1280 x 1024 screen): the window fitted to the work area, every button
// brought onto the screen by the window's own scrolling, and a real click on
// "EN" that acts. CMakeLists.txt runs this suite on screens from 800 x 600
// to 1920 x 1080 too; where the designed window fits, it keeps its size and
// no bar.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Screen.h"

#include <vector>

namespace {

class ScreenFitRealDisplayTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }

    // The buttons and radio buttons under Parent, on every page.
    static void CollectButtons(TWinControl* Parent, std::vector<TWinControl*>& Buttons)
    {
        for (Integer i = 0; i < Parent->GetControlCount(); ++i) {
            auto* control = dynamic_cast<TWinControl*>(Parent->GetControls(i));
            if (!control)
                continue;
            if (dynamic_cast<TButtonControl*>(control))
                Buttons.push_back(control);
            CollectButtons(control, Buttons);
        }
    }

    // The pages that hold Control made active, outermost first.
    static void ShowPagesOf(TControl* Control)
    {
        std::vector<TTabSheet*> sheets;
        for (TWinControl* p = Control->GetParent(); p; p = p->GetParent())
            if (auto* sheet = dynamic_cast<TTabSheet*>(p))
                sheets.insert(sheets.begin(), sheet);
        for (TTabSheet* sheet : sheets)
            sheet->GetPageControl()->SetActivePage(sheet);
    }
};

TEST_F(ScreenFitRealDisplayTest, EveryButtonIsReachedOnTheScreenAndEnActs)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    const TRect screen{0, 0, Screen->GetWidth(), Screen->GetHeight()};
    const TRect work = Screen->GetWorkAreaRect();
    SCOPED_TRACE("screen " + IntToStr(screen.Width()) + "x" + IntToStr(screen.Height()));

    // The window lies on the screen; where the designed window fits, it
    // keeps its size and shows no bar.
    EXPECT_TRUE(RectWithin(display.ClientOnScreen(Form), screen));
    ASSERT_NE(Form->ScrollBox1, nullptr);
    TControlScrollBar* bar = Form->ScrollBox1->GetHorzScrollBar();
    // With the designed frame; a side the work area is short of has its bar.
    const bool wide = work.Width() >= 1306, high = work.Height() >= 858;
    const bool fits = wide && high;
    if (fits) {
        EXPECT_EQ(Form->GetClientWidth(), 1298);
        EXPECT_EQ(Form->GetClientHeight(), 835);
        EXPECT_FALSE(bar->IsScrollBarVisible());
        EXPECT_FALSE(Form->ScrollBox1->GetVertScrollBar()->IsScrollBarVisible());
    }
    if (!wide)
        EXPECT_TRUE(bar->IsScrollBarVisible());
    if (!high)
        EXPECT_TRUE(Form->ScrollBox1->GetVertScrollBar()->IsScrollBarVisible());

    // The operator scrolls right with the bar's arrow, as far as it takes
    // (the bar stops moving at its end), then clicks "EN".
    const auto box = [&] { return display.ClientOnScreen(Form->ScrollBox1); };
    for (Integer last = -1; !RectWithin(display.ClientOnScreen(Form->RadioButton1), box()) &&
                            bar->IsScrollBarVisible() && bar->GetPosition() != last;) {
        last = bar->GetPosition();
        const Integer arrow = GetSystemMetrics(SM_CXHSCROLL);
        display.Click(Form->ScrollBox1, {Form->ScrollBox1->GetClientWidth() - arrow / 2,
                                         Form->ScrollBox1->GetClientHeight() + arrow / 2});
        display.Pump(20);
    }
    ASSERT_TRUE(RectWithin(display.ClientOnScreen(Form->RadioButton1), box()))
        << "scrolled " << bar->GetPosition();
    EXPECT_EQ(display.ScreenDifference(Form->RadioButton1), 0);
    display.Click(Form->RadioButton1, {10, Form->RadioButton1->GetHeight() / 2});
    EXPECT_EQ(LanguageFlag, 1);
    EXPECT_TRUE(Form->RadioButton1->GetChecked());
    EXPECT_EQ(Form->Button3->GetCaption(), "Open device");
    display.SaveScreen(ScreenshotPath());

    // Tab brings a control scrolled out of view into it: the table range's
    // "OK" from the box before it, that box at the right edge of the view.
    if (bar->IsScrollBarVisible()) {
        bar->SetPosition(0);
        Form->PageControl1->SetActivePage(Form->TabSheet2);
        Form->ScrollBox1->ScrollInView(Form->Edit70);
        display.Pump(50);
        ASSERT_TRUE(RectWithin(display.ClientOnScreen(Form->Edit70), box()));
        ASSERT_FALSE(RectWithin(display.ClientOnScreen(Form->Button10), box()));
        display.Click(Form->Edit70, {5, Form->Edit70->GetHeight() / 2});
        display.Key(VK_TAB);
        display.Key(VK_TAB);
        EXPECT_EQ(Screen->GetActiveControl(), Form->Button10);
        EXPECT_TRUE(RectWithin(display.ClientOnScreen(Form->Button10), box()));
    }

    // Every other button: brought into view by the window's scrolling, it
    // lies whole on the screen, shown as drawn.
    std::vector<TWinControl*> buttons;
    CollectButtons(Form, buttons);
    EXPECT_EQ(buttons.size(), 78u); // 60 zero buttons, 16 more, the two languages
    for (TWinControl* button : buttons) {
        SCOPED_TRACE(button->GetName());
        ShowPagesOf(button);
        Form->ScrollBox1->ScrollInView(button);
        display.Pump(20);
        const TRect shown = display.ClientOnScreen(button);
        EXPECT_TRUE(RectWithin(shown, box()) && RectWithin(shown, screen))
            << shown.Left << "," << shown.Top << " - " << shown.Right << "," << shown.Bottom;
        EXPECT_EQ(display.ScreenDifference(button), 0);
    }
}

} // namespace
