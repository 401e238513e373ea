// A dialog's frame that the window manager takes off the screen after it
// took the dialog out of it: what the frame covered is on the screen again
// when Execute returns.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Application.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/dialogs/DialogsTestSupport.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A window manager of the test's own, on a connection and a thread of its
// own: it puts each window mapped from now on in a frame (a border and a
// caption of one colour no test window has), and when the window unmaps
// takes it out of the frame at once but leaves the frame on the screen a
// second longer, the order a real manager took on a busy machine. It
// answers the frame extents asked of it at once, as a real manager does,
// though the frame is still there.
class TLateFrameManager {
public:
    static constexpr std::uint16_t Border = 6;
    static constexpr std::uint16_t Caption = 24;
    static constexpr std::uint32_t FrameColour = 0xFF00FF;
    static constexpr auto FrameLingers = std::chrono::seconds(1);

    TLateFrameManager() : FConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(FConnection))
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FRequestExtents = Atom("_NET_REQUEST_FRAME_EXTENTS");
        FExtents = Atom("_NET_FRAME_EXTENTS");
        const std::uint32_t events =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Another manager on the root window refuses us.
        xcb_generic_error_t* error = xcb_request_check(
            FConnection,
            xcb_change_window_attributes_checked(FConnection, FRoot, XCB_CW_EVENT_MASK, &events));
        FManaging = error == nullptr;
        std::free(error);
        if (FManaging)
            FThread = std::thread([this] { Run(); });
    }
    // Frames still there go with the connection; a window still in one
    // goes back to the root window.
    ~TLateFrameManager()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        xcb_disconnect(FConnection);
    }
    TLateFrameManager(const TLateFrameManager&) = delete;
    TLateFrameManager& operator=(const TLateFrameManager&) = delete;

    bool Managing() const { return FManaging; }
    // Waits up to five seconds until a window was taken out of its frame
    // (the server has done it); answers whether one was.
    bool WaitUntilTakenOut() const
    {
        const TClock::time_point end = TClock::now() + std::chrono::seconds(5);
        while (!FTakenOut && TClock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FTakenOut;
    }

private:
    using TClock = std::chrono::steady_clock;
    struct TGeometry {
        std::int16_t X = 0, Y = 0;
        std::uint16_t Width = 0, Height = 0;
    };

    xcb_atom_t Atom(const char* Name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection,
            xcb_intern_atom(FConnection, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    TGeometry Geometry(xcb_window_t Window)
    {
        TGeometry g;
        if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
                FConnection, xcb_get_geometry(FConnection, Window), nullptr)) {
            g = {reply->x, reply->y, reply->width, reply->height};
            std::free(reply);
        }
        return g;
    }

    // Handles what comes until told to stop; frames whose time is up go.
    void Run()
    {
        pollfd connection{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        while (!FStop && !xcb_connection_has_error(FConnection)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
                Handle(event);
                std::free(event);
            }
            const TClock::time_point now = TClock::now();
            std::erase_if(FLeaving, [&](const auto& frame) {
                if (frame.second > now)
                    return false;
                xcb_destroy_window(FConnection, frame.first);
                return true;
            });
            xcb_flush(FConnection);
            poll(&connection, 1, 5);
        }
    }

    void Handle(const xcb_generic_event_t* Event)
    {
        switch (Event->response_type & 0x7F) {
        case XCB_MAP_REQUEST:
            Frame(reinterpret_cast<const xcb_map_request_event_t*>(Event)->window);
            break;
        case XCB_CONFIGURE_REQUEST:
            Configure(*reinterpret_cast<const xcb_configure_request_event_t*>(Event));
            break;
        // The window's own unmapping, or the word it sends the root window
        // about it, whichever comes first.
        case XCB_UNMAP_NOTIFY:
            Unframe(reinterpret_cast<const xcb_unmap_notify_event_t*>(Event)->window);
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(Event);
            if (message->type == FRequestExtents)
                SetExtents(message->window);
            break;
        }
        default:
            break;
        }
    }

    void SetExtents(xcb_window_t Window)
    {
        const std::uint32_t extents[] = {Border, Border, Border + Caption, Border};
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, Window, FExtents, XCB_ATOM_CARDINAL,
                            32, 4, extents);
    }

    void Frame(xcb_window_t Window)
    {
        if (!FFrames.contains(Window)) {
            const TGeometry g = Geometry(Window);
            const xcb_window_t frame = xcb_generate_id(FConnection);
            const std::uint32_t values[] = {FrameColour, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                             XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
            xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, frame, FRoot,
                              std::int16_t(g.X - Border), std::int16_t(g.Y - Border - Caption),
                              g.Width + 2 * Border, g.Height + 2 * Border + Caption, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
            xcb_change_save_set(FConnection, XCB_SET_MODE_INSERT, Window);
            xcb_reparent_window(FConnection, Window, frame, Border, Border + Caption);
            SetExtents(Window);
            xcb_map_window(FConnection, frame);
            FFrames[Window] = frame;
        }
        xcb_map_window(FConnection, Window);
    }

    // Out of the frame to where it showed; the frame stays a while.
    void Unframe(xcb_window_t Window)
    {
        const auto framed = FFrames.find(Window);
        if (framed == FFrames.end())
            return;
        const TGeometry g = Geometry(framed->second);
        xcb_reparent_window(FConnection, Window, FRoot, std::int16_t(g.X + Border),
                            std::int16_t(g.Y + Border + Caption));
        xcb_change_save_set(FConnection, XCB_SET_MODE_DELETE, Window);
        FLeaving.emplace_back(framed->second, TClock::now() + FrameLingers);
        FFrames.erase(framed);
        std::free(
            xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
        FTakenOut = true;
    }

    // As asked; a framed window's place and size go to its frame.
    void Configure(const xcb_configure_request_event_t& Request)
    {
        const auto framed = FFrames.find(Request.window);
        if (framed == FFrames.end()) {
            std::vector<std::uint32_t> values;
            const std::pair<std::uint16_t, std::uint32_t> fields[] = {
                {XCB_CONFIG_WINDOW_X, std::uint32_t(std::int32_t(Request.x))},
                {XCB_CONFIG_WINDOW_Y, std::uint32_t(std::int32_t(Request.y))},
                {XCB_CONFIG_WINDOW_WIDTH, Request.width},
                {XCB_CONFIG_WINDOW_HEIGHT, Request.height},
                {XCB_CONFIG_WINDOW_BORDER_WIDTH, Request.border_width},
                {XCB_CONFIG_WINDOW_SIBLING, Request.sibling},
                {XCB_CONFIG_WINDOW_STACK_MODE, Request.stack_mode}};
            for (const auto& [field, value] : fields)
                if (Request.value_mask & field)
                    values.push_back(value);
            xcb_configure_window(FConnection, Request.window, Request.value_mask, values.data());
            return;
        }
        const TGeometry frame = Geometry(framed->second);
        const std::int16_t x =
            Request.value_mask & XCB_CONFIG_WINDOW_X ? std::int16_t(Request.x - Border) : frame.X;
        const std::int16_t y = Request.value_mask & XCB_CONFIG_WINDOW_Y
                                   ? std::int16_t(Request.y - Border - Caption)
                                   : frame.Y;
        const TGeometry client = Geometry(Request.window);
        const std::uint32_t width =
            Request.value_mask & XCB_CONFIG_WINDOW_WIDTH ? Request.width : client.Width;
        const std::uint32_t height =
            Request.value_mask & XCB_CONFIG_WINDOW_HEIGHT ? Request.height : client.Height;
        const std::uint32_t frameValues[] = {std::uint32_t(std::int32_t(x)),
                                             std::uint32_t(std::int32_t(y)), width + 2 * Border,
                                             height + 2 * Border + Caption};
        xcb_configure_window(FConnection, framed->second,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frameValues);
        const std::uint32_t clientValues[] = {width, height};
        xcb_configure_window(FConnection, Request.window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, clientValues);
    }

    xcb_connection_t* FConnection;
    xcb_window_t FRoot = XCB_WINDOW_NONE;
    xcb_atom_t FRequestExtents = XCB_ATOM_NONE, FExtents = XCB_ATOM_NONE;
    bool FManaging = false;
    std::atomic<bool> FStop = false, FTakenOut = false;
    std::thread FThread;
    // Framed windows and their frames; frames on their way off the screen.
    std::map<xcb_window_t, xcb_window_t> FFrames;
    std::vector<std::pair<xcb_window_t, TClock::time_point>> FLeaving;
};

// Runs Action when the widget hides, before what else watches it there.
class TOnHide : public QObject {
public:
    TOnHide(QWidget& Widget, std::function<void()> Action) : FAction(std::move(Action))
    {
        Widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Hide)
            FAction();
        return false;
    }

private:
    std::function<void()> FAction;
};

// The manager takes the dialog out of its frame before it takes the frame
// off the screen, and answers while the frame is still there. Looked for
// only as the dialog hid (its parent the root window by then), the frame
// was not found, and the form was painted before the frame went: the frame
// cut the paint away and stayed over the form until the loop turned.
TEST(DialogFrameRealDisplayTest, WhatTheFrameCoveredIsShownWhenExecuteReturns)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TTestHarness Harness;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 1400, 1000);
    form->SetColor(clTeal);
    TRealDisplay display(Harness);
    display.ShowForm(form);

    // The run's manager (if any) goes as a killed one does, and ours takes
    // the root window: only the dialog is framed.
    display.LeaveWindowManagerBehind();
    {
        TLateFrameManager manager;
        ASSERT_TRUE(manager.Managing());
        Harness.SetShowRealDialogs(true);
        Integer covered = 0, own = 0;
        Harness.InModal([&](TCustomForm*) {
            auto* dialog = ShownDialog<QColorDialog>(display, form);
            ASSERT_NE(dialog, nullptr);
            covered = display.ScreenDifferenceNow(form);
            own = dialog->width() * dialog->height();
            // The program, held up by a busy machine, learns that the dialog
            // hid only once the manager has taken it out of its frame.
            const TOnHide late(*dialog, [&] { EXPECT_TRUE(manager.WaitUntilTakenOut()); });
            dialog->accept();
        });
        TColorDialog colours(nullptr);
        ASSERT_TRUE(colours.Execute());
        EXPECT_GT(covered, own) << "the dialog and its frame lay over the form";
        EXPECT_EQ(display.ScreenDifferenceNow(form), 0);
        Harness.SetShowRealDialogs(false);
    }
    display.RestartWindowManager();
    delete form;
    Harness.ProcessMessages();
}

} // namespace
