#pragma once
// The frame a window manager draws around a top-level window.

#include "platform/rtl/System.h"

class QWidget;

// The widths of the frame around Widget's window (left, top, right,
// bottom) as the running window manager reports them (_NET_FRAME_EXTENTS;
// for a window it has not framed yet, asked for with
// _NET_REQUEST_FRAME_EXTENTS and waited for up to TimeoutMs). False where
// the program is on no X server, no manager runs, or it does not answer. A
// manager that left one request unanswered is not asked again (a manager
// started since is).
bool WindowManagerFrame(QWidget* Widget, TRect& Frame, int TimeoutMs);
// How many requests for a frame the program has sent so far, each of which
// it waited for.
int WindowManagerFrameRequests();
