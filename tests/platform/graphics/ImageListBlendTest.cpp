// Drawing with a blend colour of the call's own leaves the list untouched.

#include "CanvasTestSupport.h"

#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

// The blend colour is passed to Draw itself, then the list's own blend colour and its change count
// are read back.
TEST(ImageListBlendTest, TheCallsBlendColourWinsAndTheListStaysAsItWas)
{
    TImageList list(nullptr, 4, 4);
    auto blue = NewTestBitmap(4, 4);
    blue->GetCanvas()->GetBrush()->SetColor(clBlue);
    blue->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    list.Add(blue.get(), nullptr);
    Integer changes = 0;
    // Hooked up after Add, so only changes made by Draw would count.
    list.OnChange = [&](TObject*) { ++changes; };

    auto target = NewTestBitmap(4, 4);
    list.Draw(target->GetCanvas(), 0, 0, 0, dsSelected, itImage, clWhite, true);
    const TColor half = target->GetCanvas()->GetPixel(1, 1);
    EXPECT_NEAR(GetBValue(half), 255, 1);
    // Blue (0, 0, 255) mixed half with white gives about (128, 128, 255), so red shows the blend.
    EXPECT_NEAR(GetRValue(half), 128, 1);
    EXPECT_EQ(list.GetBlendColor(), clNone);
    EXPECT_EQ(changes, 0);
}
