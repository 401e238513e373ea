// TPicture: the kind accessors, change events, loading by extension, and
// the "Data" property that carries the graphic through component streams.

#include "CanvasTestSupport.h"

#include "platform/classes/Component.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A component with a published picture, as a form's image control has.
class TPictureHolder : public TComponent {
    STATION_CLASS(TPictureHolder, TComponent)

public:
    explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
    // The stream tests below write and read the picture through this property.
    static void Publish(TPublisher<TPictureHolder>& p) { STATION_PROPERTY(p, Picture); }

    // The holder keeps ownership; callers must not delete the result.
    TPicture* GetPicture() const { return FPicture.get(); }
    // Copies the content into the picture already owned, so the caller keeps Value and pointers
    // from GetPicture stay valid.
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

private:
    // Created with the holder, so the accessors need no null check.
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

TEST(PictureTest, BitmapAccessorReplacesAnotherKindOfGraphic)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    // On an empty picture the accessor creates an icon and keeps it, which counts as one change.
    TIcon* icon = picture.GetIcon();
    EXPECT_EQ(picture.GetGraphic(), icon);
    EXPECT_EQ(changes, 1);

    // Asking for another kind replaces the icon with an empty bitmap. The old icon pointer must
    // not be used from here on.
    TBitmap* bitmap = picture.GetBitmap();
    EXPECT_TRUE(bitmap->GetEmpty());
    EXPECT_EQ(picture.GetGraphic(), bitmap);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picture.GetBitmap(), bitmap); // already a bitmap: kept
    EXPECT_EQ(changes, 2);

    bitmap->SetSize(3, 2); // a change of the graphic reaches the picture
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(picture.GetWidth(), 3);
}

TEST(PictureTest, SetGraphicKeepsACopy)
{
    auto bitmap = NewTestBitmap(2, 2);
    bitmap->GetCanvas()->SetPixel(0, 0, clRed);
    TPicture picture;
    picture.SetGraphic(bitmap.get());
    ASSERT_NE(picture.GetGraphic(), bitmap.get());
    // The picture already holds a bitmap, so GetBitmap returns that copy and does not replace it
    // with an empty one.
    EXPECT_EQ(picture.GetBitmap()->GetCanvas()->GetPixel(0, 0), clRed);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(picture.GetGraphic(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 0);
}

TEST(PictureTest, LoadFromFileChoosesTheClassByExtension)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("picturetest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The upper-case extension checks that the lookup ignores case.
    const String png = (folder / "trace.PNG").string();
    NewTestBitmap(5, 3)->SaveToFile(png);

    TPicture picture;
    picture.LoadFromFile(png);
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.GetGraphic()), nullptr);
    EXPECT_EQ(picture.GetHeight(), 3);

    // The file does not exist, yet the error expected is about its extension, so the class must be
    // chosen before the file is read. The exception is caught by hand to compare its message.
    try {
        picture.LoadFromFile((folder / "trace.xyz").string());
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.GetMessage(), "Unknown picture file extension (.xyz)");
    }
    EXPECT_EQ(TPicture::FindGraphicClassForExtension(".ICO"), TIcon::StaticClass());
    EXPECT_NE(TPicture::GraphicFilter(nullptr).find("*.bmp"), String::npos);
    std::filesystem::remove_all(folder);
}

TEST(PictureTest, GraphicTravelsThroughAComponentStream)
{
    TPictureHolder source(nullptr);
    source.SetName("Holder");
    TBitmap* bitmap = source.GetPicture()->GetBitmap();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(4, 3);
    // (3,2) is the last pixel of a 4 by 3 bitmap, so a lost row or column would show.
    bitmap->GetCanvas()->SetPixel(3, 2, clNavy);

    TMemoryStream stream;
    WriteComponentToStream(&stream, &source);
    // Writing leaves the position at the end, so the stream is rewound before reading.
    stream.SetPosition(0);
    // This picture starts empty, so the bitmap found in it later was created from the stream.
    TPictureHolder target(nullptr);
    ReadComponentFromStream(&stream, &target);

    auto* copy = dynamic_cast<TBitmap*>(target.GetPicture()->GetGraphic());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 4);
    EXPECT_EQ(copy->GetCanvas()->GetPixel(3, 2), clNavy);
    EXPECT_NE(ComponentToText(&source).find("Picture.Data = {"), String::npos);
}

TEST(PictureTest, AnEmptyPictureWritesNoData)
{
    TPictureHolder holder(nullptr);
    holder.SetName("Holder");
    EXPECT_EQ(ComponentToText(&holder).find("Picture.Data"), String::npos);
}

TEST(PictureTest, AssignSharesNothing)
{
    TPicture source;
    source.GetBitmap()->SetSize(2, 2);
    TPicture target;
    target.Assign(&source);
    ASSERT_NE(target.GetGraphic(), nullptr);
    EXPECT_NE(target.GetGraphic(), source.GetGraphic());
    // Resizing the source after the assignment would show in the target's width if the two shared
    // an image.
    source.GetBitmap()->SetSize(5, 5);
    EXPECT_EQ(target.GetWidth(), 2);

    TBitmap bitmap; // a picture assigns itself to a graphic
    bitmap.Assign(&target);
    EXPECT_EQ(bitmap.GetWidth(), 2);
}

TEST(PictureTest, IconKeepsItsTransparencyThroughAFile)
{
    auto glyph = NewTestBitmap(4, 4);
    glyph->GetCanvas()->GetBrush()->SetColor(clRed);
    glyph->GetCanvas()->FillRect(Rect(0, 0, 2, 4)); // the right half stays white
    TPicture picture;
    TIcon* icon = picture.GetIcon();
    // White is the transparent colour here, so only the red left half stays opaque.
    icon->AssignFromBitmap(glyph.get(), clWhite);
    // An icon's size comes from its image and cannot be set.
    EXPECT_THROW(icon->SetWidth(8), EInvalidGraphicOperation);

    TMemoryStream stream;
    icon->SaveToStream(&stream);
    stream.SetPosition(0);
    TIcon loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.GetWidth(), 4);

    auto target = NewTestBitmap(4, 4);
    // Grey differs from both icon colours: a white pixel at (3,3) would mean the transparency was
    // lost, a grey one that the background shows through.
    target->GetCanvas()->GetBrush()->SetColor(clGray);
    target->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    target->GetCanvas()->Draw(0, 0, &loaded);
    EXPECT_EQ(PixelOf(*target, 0, 0), clRed);
    EXPECT_EQ(PixelOf(*target, 3, 3), clGray);

    // Truncated icons are refused with the icon's message.
    const auto* bytes = static_cast<const Byte*>(stream.GetMemory());
    // The cuts are 0, 5, 10 bytes and so on, always short of the full size. The first is an empty
    // stream, for which nothing is written.
    for (Int64 n = 0; n < stream.GetSize(); n += 5) {
        TMemoryStream cut;
        if (n > 0)
            cut.WriteBuffer(bytes, Integer(n));
        cut.SetPosition(0);
        // Caught by hand because the message matters too, not only the exception type.
        try {
            loaded.LoadFromStream(&cut);
            ADD_FAILURE() << "no error at " << n << " bytes";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.GetMessage(), "Icon image is not valid");
        }
    }
}

} // namespace
