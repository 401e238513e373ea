// The frame a window manager draws around a window, as it reports it on the
// X server. Asked on Qt's own connection: only properties are read and one
// request sent, and no event is taken from Qt's queue.

#include "platform/controls/FrameExtents_p.h"

#include "platform/controls/X11Atom_p.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The first Count 32-bit values of a property; false when it is not set
// with that many.
bool ReadCardinals(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t Property,
                   uint32_t* Values, int Count)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        C,
        xcb_get_property(C, 0, Window, Property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<uint32_t>(Count)),
        nullptr);
    const bool read = reply && reply->format == 32 &&
                      xcb_get_property_value_length(reply) >= Count * 4;
    if (read)
        std::memcpy(Values, xcb_get_property_value(reply), static_cast<size_t>(Count) * 4);
    std::free(reply);
    return read;
}

// The running manager's own window, 0 when none runs: the root window names
// a window that names itself again (a manager killed leaves the names; the
// window they name is gone).
uint32_t RunningManager(xcb_connection_t* C, xcb_window_t Root)
{
    const xcb_atom_t check = InternX11Atom(C, "_NET_SUPPORTING_WM_CHECK");
    uint32_t named = 0, again = 0;
    const bool runs = check != XCB_ATOM_NONE && ReadCardinals(C, Root, check, &named, 1) &&
                      named && ReadCardinals(C, named, check, &again, 1) && again == named;
    return runs ? named : 0;
}

// The manager (by its own window) that let a request go unanswered for the
// whole wait: it is not asked again, since every window would wait as long
// for nothing, until a window of ours is found framed by it after all. A manager started since is asked, although the server may
// give its window the same number (it reuses a gone program's numbers): the
// silent one's window is marked with an event mask of ours, which a window
// made since lacks. A change of colormap never comes to a manager's window.
uint32_t SilentManager = 0;
constexpr uint32_t SilentMark = XCB_EVENT_MASK_COLOR_MAP_CHANGE;
int RequestsSent = 0;

void MarkSilent(xcb_connection_t* C, uint32_t Manager)
{
    SilentManager = Manager;
    // A manager gone meanwhile leaves nothing to mark; its error is ours.
    std::free(xcb_request_check(
        C, xcb_change_window_attributes_checked(C, Manager, XCB_CW_EVENT_MASK, &SilentMark)));
}

bool KnownSilent(xcb_connection_t* C, uint32_t Manager)
{
    if (Manager != SilentManager)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        C, xcb_get_window_attributes(C, Manager), &error);
    const bool marked = reply && (reply->your_event_mask & SilentMark);
    std::free(reply);
    std::free(error);
    return marked;
}

// Asks the manager for the frame of Window, not yet framed, and waits up to
// TimeoutMs for the answer; false when none came.
bool AskFrame(xcb_connection_t* C, xcb_window_t Root, xcb_window_t Window, xcb_atom_t Extents,
              uint32_t* Values, int TimeoutMs)
{
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = Window;
    request.type = InternX11Atom(C, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(C, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(C);
    ++RequestsSent;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        if (ReadCardinals(C, Window, Extents, Values, 4))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int WindowManagerFrameRequests()
{
    return RequestsSent;
}

bool WindowManagerFrame(QWidget* Widget, TRect& Frame, int TimeoutMs)
{
    if (!Widget || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t manager = screen ? RunningManager(c, screen->root) : 0;
    if (!manager)
        return false;
    const auto window = static_cast<xcb_window_t>(Widget->winId());
    const xcb_atom_t extents = InternX11Atom(c, "_NET_FRAME_EXTENTS");
    uint32_t values[4] = {};
    if (ReadCardinals(c, window, extents, values, 4)) {
        // A manager that framed this window answers after all, if late.
        if (manager == SilentManager)
            SilentManager = 0;
    } else {
        if (KnownSilent(c, manager))
            return false;
        if (!AskFrame(c, screen->root, window, extents, values, TimeoutMs)) {
            MarkSilent(c, manager);
            return false;
        }
    }
    Frame = TRect{static_cast<Integer>(values[0]), static_cast<Integer>(values[2]),
                  static_cast<Integer>(values[1]), static_cast<Integer>(values[3])};
    return true;
}
