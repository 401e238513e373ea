// The main of the window tests: one GUI application object for the whole
// test program, on Qt's offscreen platform unless the environment names
// another (QT_QPA_PLATFORM=xcb under a virtual X server shows real windows).
// The forms the application still owns go before the GUI object does.

#include "platform/controls/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
        DoneApplication();
    }
    return result;
}
