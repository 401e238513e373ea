#pragma once
// What the tests of Qt's dialogs on the real display share.

#include "tests/platform/controls/harness/RealDisplay.h"

#include <QApplication>

#include <gtest/gtest.h>

// The dialog of type T that Qt runs as the modal window, once it shows and
// the screen over Beneath has settled (a script given to InModal looks at
// the screen with the dialog on it); nil, the test failed, when none runs
// or it never shows.
template <typename T> T* ShownDialog(TRealDisplay& Display, TControl* Beneath)
{
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
        ADD_FAILURE() << "no such dialog runs";
        return nullptr;
    }
    if (!Display.WaitUntil([&] { return dialog->isVisible(); }) ||
        !Display.WaitForStillScreen(Beneath)) {
        ADD_FAILURE() << "the dialog never showed";
        return nullptr;
    }
    return dialog;
}
