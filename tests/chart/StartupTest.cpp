// The canvas unit's start-up: the platform's entry points, the saved clip
// region and the default font; shutdown and a second start-up.

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

TEST(StartupTest, StartUpTakesThePlatformsEntryPoints)
{
    EXPECT_TRUE(IsWindowsNT);
    EXPECT_TRUE(UseAlphaBlend);
    EXPECT_EQ(MsImgAlphaBlend, &AlphaBlend);
    EXPECT_EQ(TeeSetDCBrushColor, &SetDCBrushColor);
    EXPECT_EQ(TeeSetDCPenColor, &SetDCPenColor);
    ASSERT_NE(SavedClipRegion, nullptr);
    EXPECT_EQ(GetDefaultFontName, "Arial");
    EXPECT_EQ(GetDefaultFontSize, 8);
}

TEST(StartupTest, ShutdownReleasesAndStartUpRunsAgain)
{
    TeCanvasShutdown();
    EXPECT_EQ(SavedClipRegion, nullptr);
    EXPECT_EQ(TeeSetDCBrushColor, nullptr);
    EXPECT_FALSE(UseAlphaBlend);
    TeCanvasShutdown(); // a second shutdown does nothing

    // The first canvas made starts the unit again.
    TCanvasTarget target(10, 10);
    ASSERT_NE(SavedClipRegion, nullptr);
    EXPECT_EQ(TeeSetDCBrushColor, &SetDCBrushColor);
    EXPECT_EQ(GetDefaultFontName, "Arial");
    HRGN saved = SavedClipRegion;
    TeCanvasStartup(); // once only
    EXPECT_EQ(SavedClipRegion, saved);

    // Clipping works with the new saved region.
    IntersectClipRect(target.Canvas->GetCanvas()->GetHandle(), 1, 1, 9, 9);
    target.Canvas->ClipRectangle(TRect{2, 2, 5, 5});
    target.Canvas->UnClipRectangle();
    RECT box;
    GetClipBox(target.Canvas->GetCanvas()->GetHandle(), &box);
    EXPECT_EQ(box, (TRect{1, 1, 9, 9}));
}
