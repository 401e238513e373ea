// The main of the window tests: one GUI application object for the whole
// test program, on Qt's offscreen platform unless the environment names
// another (QT_QPA_PLATFORM=xcb under a virtual X server shows real windows).
// With STATION_REAL_DISPLAY=1 the program starts an X server of its own
// first (RealDisplayServer.h), for the tests of the real display; with
// STATION_WINDOW_MANAGER=1 a window manager runs on that server too.
// The forms the application still owns go before the GUI object does, and
// the GUI object before the X server.

#include "platform/controls/Application.h"
#include "tests/platform/controls/harness/RealDisplayServer.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    StartRealDisplayServer(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
        DoneApplication();
    }
    StopRealDisplayServer();
    return result;
}
