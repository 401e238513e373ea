// TImageList: adding strips with masks and key colours, drawing in each
// style, enabled and disabled, and the change links.

#include "CanvasTestSupport.h"

#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

namespace {

// A 2x1-image strip of 4x4 images: image 0 red with a fuchsia (key) corner
// pixel, image 1 blue.
std::unique_ptr<TBitmap> Strip()
{
    auto strip = NewTestBitmap(8, 4);
    TCanvas* c = strip->GetCanvas();
    c->GetBrush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 4, 4));
    c->GetBrush()->SetColor(clBlue);
    c->FillRect(Rect(4, 0, 8, 4));
    // Set after the red fill, which would otherwise paint over the key pixel.
    c->SetPixel(0, 0, clFuchsia);
    return strip;
}

// Googletest builds a new fixture for each test, so every test starts with an empty list and a
// grey target.
class ImageListTest : public ::testing::Test {
protected:
    TImageList FList{nullptr, 4, 4};
    std::unique_ptr<TBitmap> FTarget = NewTestBitmap(12, 6);

    void SetUp() override
    {
        // Grey occurs nowhere in the strip, so a pixel that is still grey was not drawn on.
        FTarget->GetCanvas()->GetBrush()->SetColor(clGray);
        FTarget->GetCanvas()->FillRect(Rect(0, 0, 12, 6));
    }
    TColor At(Integer x, Integer y) { return FTarget->GetCanvas()->GetPixel(x, y); }
};

TEST_F(ImageListTest, AddMaskedSplitsTheStripAndKeysOutTheColour)
{
    auto strip = Strip();
    // The result is the index of the first image added, while the 8 pixel wide strip yields two
    // images of width 4.
    EXPECT_EQ(FList.AddMasked(strip.get(), clFuchsia), 0);
    EXPECT_EQ(FList.GetCount(), 2);
    // Image 0 covers 1 to 4 in both directions and image 1 starts at x = 6, which leaves column 5
    // as an untouched gap.
    FList.Draw(FTarget->GetCanvas(), 1, 1, 0);
    FList.Draw(FTarget->GetCanvas(), 6, 1, 1);
    EXPECT_EQ(At(1, 1), clGray); // the key colour shows what lies below
    EXPECT_EQ(At(2, 1), clRed);
    EXPECT_EQ(At(4, 4), clRed);
    EXPECT_EQ(At(5, 4), clGray);
    EXPECT_EQ(At(6, 1), clBlue);
    EXPECT_EQ(At(9, 4), clBlue);
}

TEST_F(ImageListTest, AddTakesWhiteMaskPixelsAsTransparent)
{
    auto strip = Strip();
    auto mask = NewTestBitmap(8, 4);
    mask->GetCanvas()->GetBrush()->SetColor(clBlack);
    // Rows 0 and 1 turn black and opaque, so row 2 is the first transparent one.
    mask->GetCanvas()->FillRect(Rect(0, 0, 8, 2)); // the lower half stays white
    FList.Add(strip.get(), mask.get());
    FList.Draw(FTarget->GetCanvas(), 0, 0, 1);
    EXPECT_EQ(At(0, 1), clBlue);
    EXPECT_EQ(At(0, 2), clGray);
}

TEST_F(ImageListTest, BackgroundColourFillsTheMaskedPixels)
{
    auto strip = Strip();
    FList.AddMasked(strip.get(), clFuchsia);
    FList.SetBkColor(clYellow);
    FList.Draw(FTarget->GetCanvas(), 0, 0, 0);
    EXPECT_EQ(At(0, 0), clYellow);
    FList.SetBkColor(clDefault); // like clNone: transparent
    // Drawn at x = 6, where the target is still grey; the pixel at (0, 0) is already yellow from
    // the first drawing and could not show transparency.
    FList.Draw(FTarget->GetCanvas(), 6, 0, 0);
    EXPECT_EQ(At(6, 0), clGray);
    FList.Draw(FTarget->GetCanvas(), 0, 0, 0, dsTransparent, itImage);
}

TEST_F(ImageListTest, StylesAndImageTypes)
{
    auto strip = Strip();
    FList.AddMasked(strip.get(), clFuchsia);
    FList.Draw(FTarget->GetCanvas(), 0, 0, 0, dsNormal, itMask);
    EXPECT_EQ(At(0, 0), clWhite); // masked: white
    EXPECT_EQ(At(1, 0), clBlack); // image: black

    FList.SetBlendColor(clWhite);
    FList.Draw(FTarget->GetCanvas(), 4, 0, 1, dsSelected, itImage); // blue half white
    // Image 1 starts at x = 4, so this is its second column. Blue has no red of its own: half
    // white brings red to about 128, and the quarter below to about 64.
    const TColor selected = At(5, 1);
    EXPECT_NEAR(GetBValue(selected), 255, 1);
    EXPECT_NEAR(GetRValue(selected), 128, 1);
    FList.Draw(FTarget->GetCanvas(), 8, 0, 1, dsFocus, itImage); // a quarter white
    EXPECT_NEAR(GetRValue(At(9, 1)), 64, 1);
}

TEST_F(ImageListTest, DisabledImagesAreEmbossed)
{
    auto strip = Strip();
    FList.AddMasked(strip.get(), clFuchsia);
    FList.Draw(FTarget->GetCanvas(), 0, 0, 1, false);
    // GetPixel gives a plain RGB value, so the system colours are resolved before comparing.
    EXPECT_EQ(At(0, 0), TColor(ColorToRGB(clBtnShadow)));
    // The image itself ends at 3, so only the highlight copy, moved right and down, reaches (4,
    // 4); (5, 5) lies beyond both.
    EXPECT_EQ(At(4, 4), TColor(ColorToRGB(clBtnHighlight))); // shifted by one
    EXPECT_EQ(At(5, 5), clGray);
}

TEST_F(ImageListTest, GetBitmapAndIndexErrors)
{
    auto strip = Strip();
    FList.AddMasked(strip.get(), clFuchsia);
    TBitmap bitmap;
    FList.GetBitmap(0, &bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 4);
    // The keyed corner comes out white in the copy.
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(0, 0), clWhite);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(3, 3), clRed);

    FList.Draw(FTarget->GetCanvas(), 0, 0, 7); // nothing, no error
    EXPECT_EQ(At(0, 0), clGray);
    // With two images the valid indexes are 0 and 1, so 2 is just past the end: Delete throws
    // where Draw does nothing.
    EXPECT_THROW(FList.Delete(2), EInvalidOperation);
    FList.Move(1, 0);
    FList.Draw(FTarget->GetCanvas(), 0, 0, 0);
    // Image 1 has no keyed corner, so blue here proves that it moved to the front.
    EXPECT_EQ(At(0, 0), clBlue);
    FList.SetWidth(8); // a new size empties the list
    EXPECT_EQ(FList.GetCount(), 0);
}

TEST_F(ImageListTest, ChangeLinksHearEveryChangeUntilTheyGo)
{
    int heard = 0;
    TObject* sender = nullptr;
    auto link = std::make_unique<TChangeLink>();
    link->OnChange = [&](TObject* s) {
        ++heard;
        sender = s;
    };
    FList.RegisterChanges(link.get());
    EXPECT_EQ(link->GetSender(), &FList);
    auto strip = Strip();
    FList.AddMasked(strip.get(), clFuchsia);
    FList.Delete(0);
    // One notice for AddMasked, although it added two images, and one for Delete.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(sender, &FList);

    FList.BeginUpdate();
    // One image is left at this point, so Clear is a real change; it and the new colour are held
    // back and reported as one notice by EndUpdate.
    FList.Clear();
    FList.SetBkColor(clRed);
    EXPECT_EQ(heard, 2);
    FList.EndUpdate();
    EXPECT_EQ(heard, 3);

    link.reset(); // unregisters itself
    FList.SetBkColor(clBlue);
    EXPECT_EQ(heard, 3);
}

// A control told that its list goes lets its change link go and may still
// look at the list: the notice comes while the list is whole.
TEST(ImageListFreeNotice, ListenersReachAWholeListAndLetTheirLinksGo)
{
    class TListener : public TComponent {
    public:
        using TComponent::TComponent;
        TCustomImageList* List = nullptr;
        TChangeLink Link;
        // Starts at -1 to tell a notice that never came from one that found an empty list.
        Integer CountOnNotice = -1;

    protected:
        void Notification(TComponent* AComponent, TOperation Operation) override
        {
            TComponent::Notification(AComponent, Operation);
            if (Operation == opRemove && AComponent == List) {
                // The count and the unregistering both need the pointer, so it is cleared last.
                CountOnNotice = List->GetCount();
                List->UnRegisterChanges(&Link);
                List = nullptr;
            }
        }
    };
    // Declared before the list and on the stack, so it outlives the list freed below.
    TListener listener(nullptr);
    auto* list = new TImageList(nullptr, 4, 4);
    auto strip = Strip();
    list->AddMasked(strip.get(), clFuchsia);
    listener.List = list;
    list->RegisterChanges(&listener.Link);
    // Neither component owns the other, so this request is what brings the opRemove notice to the
    // listener.
    list->FreeNotification(&listener);
    list->Free();
    // Both images from the strip were still there when the notice came.
    EXPECT_EQ(listener.CountOnNotice, 2);
    EXPECT_EQ(listener.List, nullptr);
    EXPECT_EQ(listener.Link.GetSender(), nullptr);
}

} // namespace
