// A form that reaches out of the screen's work area is fitted into it with
// the frame the window manager draws: under a manager, its whole frame lies
// in the work area as the manager reports the frame; bare, the client area.

#include "tests/platform/controls/harness/RealDisplay.h"

#include "platform/controls/Application.h"
#include "platform/controls/Forms.h"
#include "platform/controls/FrameExtents_p.h"
#include "platform/controls/Screen.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WindowHandle_p.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// _NET_FRAME_EXTENTS of the form's window (left, top, right, bottom); with
// no manager (the property not set), the designed frame the form counts.
TRect ReportedFrame(TCustomForm* Form)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const char* name = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const Integer side = (Form->GetWidth() - Form->GetClientWidth()) / 2;
    TRect frame(side, Form->GetHeight() - Form->GetClientHeight() - side, side, side);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const auto window = static_cast<xcb_window_t>(WidgetOfWindow(Form->GetHandle())->winId());
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        if (reply && xcb_get_property_value_length(reply) == 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            frame = TRect(Integer(v[0]), Integer(v[2]), Integer(v[1]), Integer(v[3]));
        }
        std::free(reply);
    }
    std::free(atom);
    return frame;
}

TEST(WorkAreaRealDisplayTest, TheManagersFrameLiesInTheWorkArea)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    TRealDisplay display(harness);
    const TRect work = Screen->GetWorkAreaRect();
    struct TCase {
        const char* Name;
        TFormBorderStyle Border;
        TRect Bounds;
    };
    const TCase cases[] = {
        {"larger than the work area", bsSizeable,
         Bounds(0, 0, work.Width() + 100, work.Height() + 100)},
        {"a dialog larger than the work area", bsDialog,
         Bounds(0, 0, work.Width() + 100, work.Height() + 100)},
        {"as high as the work area", bsSizeable, Bounds(work.Left, work.Top, 400, work.Height())},
        {"past the bottom right corner", bsSizeable,
         Bounds(work.Right - 300, work.Bottom - 200, 400, 300)},
        {"past the top left corner", bsDialog, Bounds(work.Left - 30, work.Top - 30, 400, 300)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = std::make_unique<TForm>(Application);
        form->SetBorderStyle(c.Border);
        form->SetCaption("Fitted");
        form->SetBoundsRect(c.Bounds);
        display.ShowForm(form.get());
        const TRect frame = ReportedFrame(form.get());
        const TPoint client = display.ClientToScreen(form.get(), {0, 0});
        const TRect shown(client.X - frame.Left, client.Y - frame.Top,
                          client.X + form->GetClientWidth() + frame.Right,
                          client.Y + form->GetClientHeight() + frame.Bottom);
        EXPECT_GE(shown.Left, work.Left);
        EXPECT_GE(shown.Top, work.Top);
        EXPECT_LE(shown.Right, work.Right);
        EXPECT_LE(shown.Bottom, work.Bottom);
        // The form's room is as large as the work area leaves it.
        if (c.Bounds.Width() > work.Width()) {
            EXPECT_EQ(shown.Width(), work.Width());
        }
        if (c.Bounds.Height() > work.Height()) {
            EXPECT_EQ(shown.Height(), work.Height());
        }
        display.SaveScreen(ScreenshotPath("." + String(c.Name).substr(0, 5) + ".png"));
    }
}

// A manager that never answers a request for a frame (one that names
// itself and knows no such request) held every form reaching out of the
// work area for the whole wait for its answer: the station's limit window
// took seconds to open, each time. It is asked once; a manager started
// since is asked again, also when the server gave its window the number of
// the silent one's (it reuses a gone program's numbers, and the stand-ins
// connect one after the other as managers do). The requests are counted,
// not timed.
TEST(WorkAreaRealDisplayTest, AManagerThatNeverAnswersIsAskedOnce)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness harness;
    TRealDisplay display(harness);
    const TRect work = Screen->GetWorkAreaRect();
    std::vector<std::unique_ptr<TForm>> forms;
    const auto showLarge = [&] {
        auto& form = forms.emplace_back(std::make_unique<TForm>(Application));
        form->SetCaption("Fitted");
        form->SetBoundsRect(Bounds(0, 0, work.Width() + 100, work.Height() + 100));
        display.ShowForm(form.get());
        // No frame answered: the designed one is counted.
        const TRect bounds = form->GetBoundsRect();
        EXPECT_EQ(bounds.Width(), work.Width());
        EXPECT_EQ(bounds.Height(), work.Height());
    };
    if (!display.SilenceWindowManager())
        GTEST_SKIP() << "the manager of a display not the harness's own stays as it is";
    const int before = WindowManagerFrameRequests();
    showLarge();
    EXPECT_EQ(WindowManagerFrameRequests(), before + 1) << "the first form asks";
    showLarge();
    showLarge();
    EXPECT_EQ(WindowManagerFrameRequests(), before + 1) << "the silent manager was asked again";
    ASSERT_TRUE(display.SilenceWindowManager());
    showLarge();
    EXPECT_EQ(WindowManagerFrameRequests(), before + 2) << "another manager is asked";
    forms.clear();
    display.RestartWindowManager();
}

} // namespace
