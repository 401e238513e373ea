// TMetafile and TMetafileCanvas: recording, playback at another size, the
// frame in 0.01 mm, streams and foreign files.

#include "CanvasTestSupport.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

namespace {

// A 40x20 frame: a red left half and a blue 2-pixel line along the top.
std::unique_ptr<TMetafile> Recorded()
{
    auto metafile = std::make_unique<TMetafile>();
    metafile->SetWidth(40);
    metafile->SetHeight(20);
    {
        TMetafileCanvas canvas(metafile.get(), nullptr);
        canvas.GetBrush()->SetColor(clRed);
        canvas.FillRect(Rect(0, 0, 20, 20));
        canvas.GetPen()->SetColor(clBlue);
        canvas.MoveTo(0, 0);
        canvas.LineTo(40, 0);
    }
    return metafile;
}

TEST(MetafileTest, SizeIsKeptInHundredthsOfAMillimetre)
{
    TMetafile metafile;
    metafile.SetWidth(96);
    EXPECT_EQ(metafile.GetMMWidth(), 2540);
    metafile.SetMMHeight(1270);
    EXPECT_EQ(metafile.GetHeight(), 48);
    EXPECT_TRUE(metafile.GetEmpty());
}

TEST(MetafileTest, PlaybackMapsTheFrameOntoTheRectangle)
{
    auto metafile = Recorded();
    ASSERT_FALSE(metafile->GetEmpty());
    auto target = NewTestBitmap(80, 40);
    target->GetCanvas()->StretchDraw(Rect(0, 0, 80, 40), metafile.get());
    EXPECT_EQ(PixelOf(*target, 5, 20), clRed);
    EXPECT_EQ(PixelOf(*target, 39, 39), clRed);
    EXPECT_EQ(PixelOf(*target, 41, 20), clWhite);
    EXPECT_EQ(PixelOf(*target, 60, 0), clBlue);
    EXPECT_EQ(PixelOf(*target, 79, 39), clWhite);

    auto same = NewTestBitmap(40, 20);
    same->GetCanvas()->Draw(0, 0, metafile.get());
    EXPECT_EQ(PixelOf(*same, 19, 19), clRed);
    EXPECT_EQ(PixelOf(*same, 20, 19), clWhite);
}

TEST(MetafileTest, WithoutAFrameTheDrawingDecidesTheSize)
{
    TMetafile metafile;
    {
        TMetafileCanvas canvas(&metafile, nullptr, "Station", "probe trace");
        canvas.GetBrush()->SetColor(clLime);
        canvas.FillRect(Rect(0, 0, 30, 10));
    }
    EXPECT_EQ(metafile.GetWidth(), 30);
    EXPECT_EQ(metafile.GetHeight(), 10);
    EXPECT_EQ(metafile.GetCreatedBy(), "Station");
    EXPECT_EQ(metafile.GetDescription(), "probe trace");
}

TEST(MetafileTest, StreamRoundTripAndForeignData)
{
    auto metafile = Recorded();
    TMemoryStream stream;
    metafile->SaveToStream(&stream);
    stream.SetPosition(0);
    TMetafile loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.GetMMWidth(), metafile->GetMMWidth());
    auto target = NewTestBitmap(40, 20);
    target->GetCanvas()->Draw(0, 0, &loaded);
    EXPECT_EQ(PixelOf(*target, 10, 10), clRed);

    const Byte foreign[] = {1, 0, 0, 0, 108, 0, 0, 0, 0, 0, 0, 0};
    TMemoryStream bad;
    bad.WriteBuffer(foreign, sizeof foreign);
    bad.SetPosition(0);
    EXPECT_THROW(loaded.LoadFromStream(&bad), EInvalidGraphic);

    // Every truncation of a valid stream is refused.
    const auto* bytes = static_cast<const Byte*>(stream.GetMemory());
    for (Int64 n = 0; n < stream.GetSize(); n += 7) {
        TMemoryStream cut;
        if (n > 0)
            cut.WriteBuffer(bytes, Integer(n));
        cut.SetPosition(0);
        EXPECT_THROW(loaded.LoadFromStream(&cut), EInvalidGraphic) << n;
    }
}

} // namespace
