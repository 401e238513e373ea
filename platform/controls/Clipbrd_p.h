#pragma once
// Private to platform/controls: the clipboard's way to the bytes another
// program offers on an X server.

#include <QByteArray>

#include <optional>

// The UTF8_STRING text of the X clipboard's owner as its bytes; none when
// the program does not run on X, no owner offers that text, or the owner
// does not answer in time.
std::optional<QByteArray> X11ClipboardUtf8Bytes();
