// A test can make the display report a palette; printers stay true colour.

#include "platform/graphics/Windows.h"

#include <gtest/gtest.h>

TEST(ScreenPalette, DisplayDCsReportThePaletteATestSets)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(SetScreenPaletteColors(256), -1);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 256);
    EXPECT_EQ(GetDeviceCaps(memory, NUMCOLORS), 256);
    EXPECT_EQ(GetDeviceCaps(screen, NUMPENS), -1);
    EXPECT_EQ(SetScreenPaletteColors(-1), 256);
    EXPECT_EQ(GetDeviceCaps(memory, NUMCOLORS), -1);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
