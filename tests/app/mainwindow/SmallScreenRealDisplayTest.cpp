// The limit settings and device link windows on the smallest screens the
// station runs on: CMakeLists.txt runs this suite on 800 x 600 and
// 1024 x 768 screens besides the usual one. The limit window, opened by a
// real press of its button, lies on the screen, and each of its controls is
// brought into view by the window's own scrolling, whole and shown as drawn;
// where the designed window fits it keeps its size and shows no bar.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Screen.h"

#include <vector>

namespace {

class SmallScreenRealDisplayTest : public LinkedWindowsTest {
protected:
    void SetUp() override { MakeWindows(); }


    // The window controls under Parent that take input, on every page.
    static void CollectInputs(TWinControl* Parent, std::vector<TWinControl*>& Inputs)
    {
        for (Integer i = 0; i < Parent->GetControlCount(); ++i) {
            auto* control = dynamic_cast<TWinControl*>(Parent->GetControls(i));
            if (!control)
                continue;
            if (dynamic_cast<TButtonControl*>(control) || dynamic_cast<TCustomEdit*>(control) ||
                dynamic_cast<TCustomComboBox*>(control))
                Inputs.push_back(control);
            else
                CollectInputs(control, Inputs);
        }
    }

    // The scroll box the window's controls lie in, if any.
    static TScrollBox* BoxOf(TWinControl* Form)
    {
        for (Integer i = 0; i < Form->GetControlCount(); ++i)
            if (auto* box = dynamic_cast<TScrollBox*>(Form->GetControls(i)))
                return box;
        return nullptr;
    }

    static void ShowPagesOf(TControl* Control)
    {
        for (TWinControl* p = Control->GetParent(); p; p = p->GetParent())
            if (auto* sheet = dynamic_cast<TTabSheet*>(p))
                sheet->GetPageControl()->SetActivePage(sheet);
    }
};

TEST_F(SmallScreenRealDisplayTest, EveryControlOfTheLimitWindowIsReached)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TRect screen{0, 0, Screen->GetWidth(), Screen->GetHeight()};
    SCOPED_TRACE("screen " + IntToStr(screen.Width()) + "x" + IntToStr(screen.Height()));
    const bool fits = Screen->GetWorkAreaWidth() >= 933 && Screen->GetWorkAreaHeight() >= 649;
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    TFormSet* set = FormSet;
    bool opened = false;
    Harness.InModal([&](TCustomForm*) {
        opened = true;
        display.ShowForm(set);
        EXPECT_TRUE(RectWithin(display.ClientOnScreen(set), screen));
        TScrollBox* box = BoxOf(set);
        if (fits) {
            EXPECT_EQ(set->GetClientWidth(), 927);
            EXPECT_EQ(set->GetClientHeight(), 624);
            EXPECT_TRUE(!box || (!box->GetHorzScrollBar()->IsScrollBarVisible() &&
                                 !box->GetVertScrollBar()->IsScrollBarVisible()));
        }
        // What the window shows of its controls: the box's client area.
        TWinControl* view = box ? static_cast<TWinControl*>(box) : set;

        // The operator scrolls right with the bar's arrow and presses
        // "all channels like channel 1".
        const Integer arrow = GetSystemMetrics(SM_CXHSCROLL);
        for (int click = 0;
             click < 40 && box &&
             !RectWithin(display.ClientOnScreen(set->Button1), display.ClientOnScreen(box));
             ++click) {
            display.Click(box,
                          {box->GetClientWidth() - arrow / 2, box->GetClientHeight() + arrow / 2});
            display.Pump(20);
        }
        const bool reached =
            RectWithin(display.ClientOnScreen(set->Button1), display.ClientOnScreen(view));
        EXPECT_TRUE(reached) << "the window is " << set->GetClientWidth() << "x"
                             << set->GetClientHeight();
        EXPECT_FALSE(FileExists(File("set.txt")));
        if (reached) {
            display.Click(set->Button1, Middle(set->Button1));
            EXPECT_TRUE(FileExists(File("set.txt"))) << "the press saves the settings";
        }
        display.SaveScreen(ScreenshotPath(".limits.png"));

        // Every box and button, brought into view by the window's
        // scrolling, lies whole on the screen, shown as drawn.
        std::vector<TWinControl*> inputs;
        CollectInputs(set, inputs);
        EXPECT_EQ(inputs.size(), 60u * 5 + 3);
        for (TWinControl* control : inputs) {
            SCOPED_TRACE(control->GetName());
            ShowPagesOf(control);
            if (box)
                box->ScrollInView(control);
            display.Pump(10);
            const TRect shown = display.ClientOnScreen(control);
            EXPECT_TRUE(RectWithin(shown, display.ClientOnScreen(view)) &&
                        RectWithin(shown, screen))
                << shown.Left << "," << shown.Top << " - " << shown.Right << "," << shown.Bottom;
        }
        // The type boxes of each block's last row, shown as drawn.
        for (Integer k : {16, 32, 48, 60}) {
            SCOPED_TRACE(k);
            ShowPagesOf(set->ComboBox[k]);
            if (box)
                box->ScrollInView(set->Button[k + 1]);
            EXPECT_EQ(display.ScreenDifference(set->ComboBox[k]), 0);
        }
        set->Close();
    });
    // The press on the main window's "set" button, scrolled into view.
    Form->ScrollBox1->ScrollInView(Form->Button4);
    display.Pump(20);
    display.Click(Form->Button4, Middle(Form->Button4));
    EXPECT_TRUE(opened);
}

} // namespace
