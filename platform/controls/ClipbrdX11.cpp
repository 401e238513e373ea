// The bytes of the text another program offers on an X server's clipboard.
// Qt hands that text over decoded, with U+FFFD where the bytes are not
// UTF-8, and no way to the bytes themselves; the clipboard asks the server
// for them on a connection of its own (Qt's reads its events elsewhere), as
// any X program converts a selection: into a property of a window of its
// own, in pieces (INCR) when the text is large.

#include "platform/controls/Clipbrd_p.h"

#include "platform/controls/X11Atom_p.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// How long the owner may take to answer a request or send the next piece.
constexpr int OwnerTimeoutMs = 2000;

struct TConnectionCloser {
    void operator()(xcb_connection_t* C) const { xcb_disconnect(C); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TConnectionCloser>;


// The next event of Type (its response type, without the sent bit) on the
// window, within the owner's time; nullptr when none comes.
xcb_generic_event_t* WaitFor(xcb_connection_t* C, uint8_t Type)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(OwnerTimeoutMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(C)) {
            if ((event->response_type & 0x7F) == Type)
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(C))
            return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(C), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

// Appends the property's value and deletes it; its type in Type.
bool TakeProperty(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t Property, QByteArray& Bytes,
                  xcb_atom_t& Type)
{
    uint32_t offset = 0; // in 32-bit units, as the request counts
    for (;;) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            C, xcb_get_property(C, 0, Window, Property, XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 22),
            nullptr);
        if (!reply)
            return false;
        Type = reply->type;
        const int length = xcb_get_property_value_length(reply);
        Bytes.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
        offset += static_cast<uint32_t>(length) / 4;
        const bool more = reply->bytes_after > 0;
        std::free(reply);
        if (!more)
            break;
    }
    xcb_delete_property(C, Window, Property);
    xcb_flush(C);
    return true;
}

} // namespace

std::optional<QByteArray> X11ClipboardUtf8Bytes()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    TConnection connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    const xcb_atom_t clipboard = InternX11Atom(c, "CLIPBOARD");
    const xcb_atom_t utf8 = InternX11Atom(c, "UTF8_STRING");
    const xcb_atom_t incr = InternX11Atom(c, "INCR");
    const xcb_atom_t property = InternX11Atom(c, "STATION_CLIPBOARD_TEXT");
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(c, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> notify(
        WaitFor(c, XCB_SELECTION_NOTIFY), &std::free);
    if (!notify ||
        reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE)
        return std::nullopt; // no owner, or no UTF-8 text offered
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    if (!TakeProperty(c, window, property, bytes, type))
        return std::nullopt;
    if (type != incr)
        return bytes;
    // In pieces: each new value of the property is the next one, until an
    // empty one.
    bytes.clear();
    for (;;) {
        for (;;) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                WaitFor(c, XCB_PROPERTY_NOTIFY), &std::free);
            if (!event)
                return std::nullopt;
            const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            if (change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE)
                break;
        }
        const qsizetype before = bytes.size();
        if (!TakeProperty(c, window, property, bytes, type))
            return std::nullopt;
        if (bytes.size() == before)
            return bytes;
    }
}
