// The main window resized from outside, as a user does it by the frame or
// a desktop tool does it (a configure request to the X server, which a
// window manager carries out): once the pages fit the window again, the
// scroll bars go and the pages lie unscrolled, as at start-up.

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

class WindowSizeRealDisplayTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MakeDatabase();
        ASSERT_EQ(Make(), "");
    }

    // Asks the X server for a client area of Width x Height, as a tool
    // outside the program does, and waits until the form has it.
    void ResizeFromOutside(TRealDisplay& Display, Integer Width, Integer Height)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr);
        xcb_connection_t* connection = x11->connection();
        const auto window =
            static_cast<xcb_window_t>(WidgetOfWindow(Form->GetHandle())->winId());
        const uint32_t size[] = {static_cast<uint32_t>(Width), static_cast<uint32_t>(Height)};
        xcb_configure_window(connection, window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(connection);
        ASSERT_TRUE(Display.WaitUntil([&] {
            return Form->GetClientWidth() == Width && Form->GetClientHeight() == Height;
        }, 10000)) << "the window is " << Form->GetClientWidth() << "x" << Form->GetClientHeight();
        Display.Pump(100);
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
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ResizeFromOutside(display, c.Width, c.Height);
        EXPECT_TRUE(horz->IsScrollBarVisible() || c.Height != 800);
        EXPECT_TRUE(vert->IsScrollBarVisible() || c.Height != 800);
        if (c.Scroll) {
            ScrollToEnd(display, horz);
            ScrollToEnd(display, vert);
        }
        ResizeFromOutside(display, c.BackWidth, c.BackHeight);
        EXPECT_FALSE(horz->IsScrollBarVisible());
        EXPECT_FALSE(vert->IsScrollBarVisible());
        EXPECT_EQ(horz->GetPosition(), 0);
        EXPECT_EQ(vert->GetPosition(), 0);
        EXPECT_EQ(box->GetClientWidth(), c.BackWidth);
        EXPECT_EQ(box->GetClientHeight(), c.BackHeight);
        // The pages fill the window from its corner: the tab row and the
        // language switch whole on the screen, as drawn.
        EXPECT_EQ(Form->PageControl1->GetLeft(), 0);
        EXPECT_EQ(Form->PageControl1->GetTop(), 0);
        EXPECT_EQ(Form->PageControl1->GetWidth(), c.BackWidth);
        EXPECT_EQ(Form->PageControl1->GetHeight(), c.BackHeight);
        const TRect shown = BoxOnScreen(display);
        const TPoint en = display.ClientToScreen(Form->RadioButton1, {0, 0});
        EXPECT_TRUE(en.X >= shown.Left && en.Y >= shown.Top &&
                    en.X + Form->RadioButton1->GetWidth() <= shown.Right);
        EXPECT_EQ(display.ScreenDifference(Form->Panel2), 0);
        EXPECT_EQ(display.ScreenDifference(Form->Button10), 0);
    }
    display.SaveScreen(ScreenshotPath());
}

} // namespace
