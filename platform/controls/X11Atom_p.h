#pragma once
// Private to platform/controls: an X atom by its name, for the parts that
// speak to the X server themselves.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// The atom named Name, made when the server has none yet; XCB_ATOM_NONE
// when the server does not answer.
inline xcb_atom_t InternX11Atom(xcb_connection_t* C, const char* Name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}
