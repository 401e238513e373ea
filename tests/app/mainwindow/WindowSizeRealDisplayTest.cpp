// The main window and the limit window resized from outside, as a user
// does it by the frame or a desktop tool does it (a configure request to
// the X server, which a window manager carries out), smaller or larger than
// designed and back, or maximised and restored: once the controls fit the
// window again, the scroll bars go and the controls lie unscrolled, as at
// start-up, whatever size came before.

#include "tests/app/mainwindow/MainWindowSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Screen.h"
#include "platform/controls/WindowHandle_p.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

class WindowSizeRealDisplayTest : public LinkedWindowsTest {
protected:
    void SetUp() override
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }

    // Asks the X server for a client area of Width x Height for Window, as
    // a tool outside the program does, and waits until the form has it.
    static void ResizeFromOutside(TRealDisplay& Display, TCustomForm* Window, Integer Width,
                                  Integer Height)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr);
        xcb_connection_t* connection = x11->connection();
        const auto window =
            static_cast<xcb_window_t>(WidgetOfWindow(Window->GetHandle())->winId());
        const uint32_t size[] = {static_cast<uint32_t>(Width), static_cast<uint32_t>(Height)};
        xcb_configure_window(connection, window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(connection);
        ASSERT_TRUE(Display.WaitUntil([&] {
            return Window->GetClientWidth() == Width && Window->GetClientHeight() == Height;
        }, 10000)) << "the window is " << Window->GetClientWidth() << "x"
                   << Window->GetClientHeight();
        Display.Pump(100);
    }

    void ResizeFromOutside(TRealDisplay& Display, Integer Width, Integer Height)
    {
        ResizeFromOutside(Display, Form, Width, Height);
    }

    // Maximises Window as the manager's command does and restores it; false
    // where nothing maximises it (a bare server has no manager to ask).
    static bool MaximiseAndRestore(TRealDisplay& Display, TCustomForm* Window)
    {
        const TPoint designed{Window->GetClientWidth(), Window->GetClientHeight()};
        Window->SetWindowState(wsMaximized);
        const bool maximised = Display.WaitUntil([&] {
            return Window->GetClientWidth() > designed.X || Window->GetClientHeight() > designed.Y;
        }, 3000);
        Display.Pump(100);
        Window->SetWindowState(wsNormal);
        EXPECT_TRUE(Display.WaitUntil([&] {
            return Window->GetClientWidth() == designed.X &&
                   Window->GetClientHeight() == designed.Y;
        }, 10000)) << "the window is " << Window->GetClientWidth() << "x"
                   << Window->GetClientHeight();
        Display.Pump(100);
        return maximised;
    }

    // Clicks the track of the box's bar next to its far arrow until it
    // is scrolled to its end.
    void ScrollToEnd(TRealDisplay& Display, TControlScrollBar* Bar)
    {
        TScrollBox* box = Form->ScrollBox1;
        const bool horizontal = Bar->GetKind() == sbHorizontal;
        const Integer arrow = GetSystemMetrics(horizontal ? SM_CXHSCROLL : SM_CYVSCROLL);
        for (int click = 0; click < 20 && Bar->GetPosition() < Bar->GetScrollMax(); ++click) {
            const TPoint track =
                horizontal ? TPoint{box->GetClientWidth() - arrow - 3,
                                    box->GetClientHeight() + arrow / 2}
                           : TPoint{box->GetClientWidth() + arrow / 2,
                                    box->GetClientHeight() - arrow - 3};
            Display.Click(box, track);
            Display.Pump(20);
        }
        ASSERT_GT(Bar->GetScrollMax(), 0);
        ASSERT_EQ(Bar->GetPosition(), Bar->GetScrollMax());
    }

    // The box's client area on the screen.
    TRect BoxOnScreen(TRealDisplay& Display)
    {
        const TPoint origin = Display.ClientToScreen(Form->ScrollBox1, {0, 0});
        return {origin.X, origin.Y, origin.X + Form->ScrollBox1->GetClientWidth(),
                origin.Y + Form->ScrollBox1->GetClientHeight()};
    }
};

TEST_F(WindowSizeRealDisplayTest, BarsGoOnceThePagesFitAgain)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TRect work = Screen->GetWorkAreaRect();
    if (work.Width() < 1340 || work.Height() < 900)
        GTEST_SKIP() << "the designed window does not fit this screen";
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Form->PageControl1->SetActivePage(Form->TabSheet2);
    display.Pump(50);
    TScrollBox* box = Form->ScrollBox1;
    TControlScrollBar* horz = box->GetHorzScrollBar();
    TControlScrollBar* vert = box->GetVertScrollBar();

    struct TCase {
        const char* Name;
        Integer Width, Height; // made smaller to this first
        bool Scroll;           // then scrolled to the right and bottom end
        Integer BackWidth, BackHeight;
    };
    const TCase cases[] = {
        {"smaller, scrolled, designed again", 1200, 800, true, 1298, 835},
        {"smaller, designed again", 1200, 800, false, 1298, 835},
        {"smaller, larger than designed", 1200, 800, false, 1308, 845},
        {"a pixel narrower, designed again", 1297, 835, false, 1298, 835},
        {"a pixel lower, designed again", 1298, 834, false, 1298, 835},
        {"larger, designed again", 1500, 950, false, 1298, 835},
        {"200x150 larger, designed again", 1498, 985, false, 1298, 835},
        {"a pixel wider, designed again", 1299, 835, false, 1298, 835},
        {"a pixel higher, designed again", 1298, 836, false, 1298, 835},
        {"larger, smaller than designed", 1500, 950, false, 1288, 825},
        {"larger, maximised and restored", 1500, 950, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ResizeFromOutside(display, c.Width, c.Height);
        EXPECT_TRUE(horz->IsScrollBarVisible() || c.Height != 800);
        EXPECT_TRUE(vert->IsScrollBarVisible() || c.Height != 800);
        EXPECT_FALSE(c.Width >= 1298 && c.Height >= 835 &&
                     (horz->IsScrollBarVisible() || vert->IsScrollBarVisible()));
        if (c.Scroll) {
            ScrollToEnd(display, horz);
            ScrollToEnd(display, vert);
        }
        if (c.BackWidth == 0) {
            ResizeFromOutside(display, 1298, 835);
            if (!MaximiseAndRestore(display, Form))
                continue; // nothing maximises a window on a bare server
        } else {
            ResizeFromOutside(display, c.BackWidth, c.BackHeight);
        }
        const bool fits = c.BackWidth == 0 || (c.BackWidth >= 1298 && c.BackHeight >= 835);
        if (!fits) {
            // Smaller than designed from larger: the bars the window lacks.
            EXPECT_TRUE(horz->IsScrollBarVisible());
            EXPECT_TRUE(vert->IsScrollBarVisible());
            EXPECT_EQ(Form->PageControl1->GetWidth(), 1298);
            EXPECT_EQ(Form->PageControl1->GetHeight(), 835);
            ResizeFromOutside(display, 1298, 835);
        }
        const Integer backWidth = fits && c.BackWidth ? c.BackWidth : 1298;
        const Integer backHeight = fits && c.BackHeight ? c.BackHeight : 835;
        EXPECT_FALSE(horz->IsScrollBarVisible());
        EXPECT_FALSE(vert->IsScrollBarVisible());
        EXPECT_EQ(horz->GetPosition(), 0);
        EXPECT_EQ(vert->GetPosition(), 0);
        EXPECT_EQ(box->GetClientWidth(), backWidth);
        EXPECT_EQ(box->GetClientHeight(), backHeight);
        // The pages fill the window from its corner: the tab row and the
        // language switch whole on the screen, as drawn.
        EXPECT_EQ(Form->PageControl1->GetLeft(), 0);
        EXPECT_EQ(Form->PageControl1->GetTop(), 0);
        EXPECT_EQ(Form->PageControl1->GetWidth(), backWidth);
        EXPECT_EQ(Form->PageControl1->GetHeight(), backHeight);
        const TRect shown = BoxOnScreen(display);
        const TPoint en = display.ClientToScreen(Form->RadioButton1, {0, 0});
        EXPECT_TRUE(en.X >= shown.Left && en.Y >= shown.Top &&
                    en.X + Form->RadioButton1->GetWidth() <= shown.Right);
        EXPECT_EQ(display.ScreenDifference(Form->Panel2), 0);
        EXPECT_EQ(display.ScreenDifference(Form->Button10), 0);
    }
    display.SaveScreen(ScreenshotPath());
}

// The limit window's box scrolls over its designed 927 x 624: its bars go
// when it has that room again, from smaller or larger, or maximised.
TEST_F(WindowSizeRealDisplayTest, LimitWindowsBarsGoOnceItFitsAgain)
{
    STATION_REQUIRE_REAL_DISPLAY();
    const TRect work = Screen->GetWorkAreaRect();
    if (work.Width() < 1200 || work.Height() < 850)
        GTEST_SKIP() << "the designed window does not fit this screen";
    FormSet = new TFormSet(nullptr);
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    TFormSet* set = FormSet;
    bool opened = false;
    Harness.InModal([&](TCustomForm*) {
        opened = true;
        display.ShowForm(set);
        TScrollBox* box = set->ScrollBox1;
        ASSERT_NE(box, nullptr);
        const auto noBar = [&] {
            return !box->GetHorzScrollBar()->IsScrollBarVisible() &&
                   !box->GetVertScrollBar()->IsScrollBarVisible();
        };
        EXPECT_TRUE(noBar());
        struct TCase {
            const char* Name;
            Integer Width, Height; // first this size, then the designed one again
            bool Maximise;         // then maximised and restored
        };
        const TCase cases[] = {
            {"smaller", 800, 560, false},
            {"larger", 1127, 774, false},
            {"a pixel wider", 928, 624, false},
            {"larger, maximised and restored", 1127, 774, true},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            ResizeFromOutside(display, set, c.Width, c.Height);
            EXPECT_EQ(noBar(), c.Width >= 927 && c.Height >= 624);
            ResizeFromOutside(display, set, 927, 624);
            if (c.Maximise)
                MaximiseAndRestore(display, set);
            EXPECT_TRUE(noBar());
            EXPECT_EQ(box->GetClientWidth(), 927);
            EXPECT_EQ(box->GetClientHeight(), 624);
            EXPECT_EQ(box->GetHorzScrollBar()->GetPosition(), 0);
            EXPECT_EQ(box->GetVertScrollBar()->GetPosition(), 0);
            EXPECT_EQ(display.ScreenDifference(set->Button1), 0);
        }
        display.SaveScreen(ScreenshotPath(".limits.png"));
        set->Close();
    });
    Form->ScrollBox1->ScrollInView(Form->Button4);
    display.Pump(20);
    display.Click(Form->Button4, {Form->Button4->GetWidth() / 2, Form->Button4->GetHeight() / 2});
    EXPECT_TRUE(opened);
}

} // namespace
