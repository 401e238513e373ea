// TTeePicture: the filtered graphic and the "FilterItems" stream property.

#include "chart/TeCanvas.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

namespace {

// Writes the picture's stored properties as a component's are written.
String PicturesWrite(TTeePicture& Picture)
{
    TStringStream stream;
    {
        // The inner block ends the writer before the bytes are fetched, so whatever it still
        // buffers reaches the stream first.
        TWriter writer(&stream);
        writer.WriteProperties(&Picture);
        // Closes the property list. The loop in PicturesRead runs until it meets this mark.
        writer.WriteListEnd();
    }
    return stream.GetDataString();
}

void PicturesRead(const String& Bytes, TTeePicture& Picture)
{
    TStringStream stream(Bytes);
    TReader reader(&stream);
    while (!reader.EndOfList())
        reader.ReadProperty(&Picture);
    // EndOfList only looks at the mark; this call consumes it.
    reader.ReadListEnd();
}

void PicturesSetGraphic(TTeePicture& Picture)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(6, 5);
    bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
    bitmap.GetCanvas()->FillRect(TRect{0, 0, 6, 5});
    // The bitmap is a local that ends with this function, so the picture must keep a copy of its
    // own.
    Picture.SetGraphic(&bitmap);
}

} // namespace

TEST(PicturesTest, WithoutFiltersTheGraphicItselfIsDrawnAndNothingStored)
{
    TTeePicture picture;
    PicturesSetGraphic(picture);
    // The pointers are equal, so without filters no copy is made.
    EXPECT_EQ(picture.Filtered(), picture.GetGraphic());
    picture.GetFilters(); // an empty list is not stored either
    EXPECT_EQ(picture.Filtered(), picture.GetGraphic());
    EXPECT_EQ(PicturesWrite(picture).find("FilterItems"), String::npos);
}

TEST(PicturesTest, FilteredIsAFreshFilteredCopyEachTime)
{
    TTeePicture picture;
    PicturesSetGraphic(picture);
    picture.GetFilters()->Add(TBlurFilter::StaticClass());
    TGraphic* first = picture.Filtered();
    // With a filter in the list the result is another object, and the stored graphic keeps its
    // unfiltered pixels.
    ASSERT_NE(first, picture.GetGraphic());
    EXPECT_EQ(first->GetWidth(), 6);
    // The second call returns the same address, so an earlier result is not a separate snapshot:
    // the picture may hand out the same object again, and the caller must not free it.
    EXPECT_EQ(picture.Filtered(), first);
    EXPECT_EQ(static_cast<TBitmap*>(first)->GetPixelFormat(), pf24bit);
}

TEST(PicturesTest, FilterItemsRoundTrip)
{
    TTeePicture picture;
    // Add takes a class, makes the item itself and returns it as the base type. The cast is valid
    // because the class passed in is TBlurFilter.
    auto* blur = static_cast<TBlurFilter*>(picture.GetFilters()->Add(TBlurFilter::StaticClass()));
    blur->SetSteps(3);
    // Changes an object inside the filter, to check that nested properties are stored too.
    blur->GetRegion()->SetWidth(20);
    picture.GetFilters()->Add(TBlurFilter::StaticClass())->SetEnabled(false);
    const String bytes = PicturesWrite(picture);
    EXPECT_NE(bytes.find("ItemClass"), String::npos);

    TTeePicture read;
    read.GetFilters()->Add(TBlurFilter::StaticClass()); // replaced by the stored list
    PicturesRead(bytes, read);
    // The list had one item before reading. A count of 2 and not 3 shows that reading empties it
    // first.
    ASSERT_EQ(read.GetFilters()->GetCount(), 2);
    auto* first = dynamic_cast<TBlurFilter*>(read.GetFilters()->Get(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSteps(), 3);
    EXPECT_EQ(first->GetRegion()->GetWidth(), 20);
    EXPECT_FALSE(read.GetFilters()->Get(1)->GetEnabled());
}

// Hand-made "FilterItems" values: an index before an item, an unknown class.
class PicturesStreamTest : public ::testing::Test {
protected:
    // Builds the bytes by hand in the layout PicturesRead expects: the property name, the
    // collection mark, then for each class an optional index and a list of properties that begins
    // with ItemClass.
    String Stored(const std::vector<String>& Classes, bool WithIndex)
    {
        TStringStream stream;
        {
            TWriter writer(&stream);
            writer.WriteStr("FilterItems");
            writer.WriteValue(vaCollection);
            for (std::size_t i = 0; i < Classes.size(); ++i) {
                if (WithIndex)
                    writer.WriteInteger(Integer(i));
                writer.WriteListBegin();
                writer.WriteStr("ItemClass");
                writer.WriteString(Classes[i]);
                writer.WriteStr("Steps");
                writer.WriteInteger(2);
                writer.WriteListEnd();
            }
            // The first mark ends the collection and the second ends the property list around it.
            // Without the second, PicturesRead would look for more properties.
            writer.WriteListEnd();
            writer.WriteListEnd();
        }
        return stream.GetDataString();
    }
    TTeePicture Picture;
};

TEST_F(PicturesStreamTest, AnIndexBeforeAnItemIsIgnored)
{
    PicturesRead(Stored({"TBlurFilter", "TBlurFilter"}, true), Picture);
    ASSERT_EQ(Picture.GetFilters()->GetCount(), 2);
    // The right value in the last item shows that the reader stayed in step after passing over
    // both indexes.
    EXPECT_EQ(static_cast<TBlurFilter*>(Picture.GetFilters()->Get(1))->GetSteps(), 2);
}

TEST_F(PicturesStreamTest, AnUnknownClassRaisesClassNotFoundKeepingEarlierItems)
{
    // The reader names the property it was reading around the registry's error.
    try {
        // The first class is valid and the second is not, so the error comes when one item is
        // already in the list.
        PicturesRead(Stored({"TBlurFilter", "TNoSuchFilter"}, false), Picture);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.GetMessage().find("Class TNoSuchFilter not found"), String::npos)
            << e.GetMessage();
    }
    // Reading does not undo its work after the error, so a caller that catches it is left with a
    // partly filled list.
    EXPECT_EQ(Picture.GetFilters()->GetCount(), 1);
}

TEST(PicturesTest, AssignCopiesOrFreesTheList)
{
    TTeePicture source;
    PicturesSetGraphic(source);
    source.GetFilters()->Add(TBlurFilter::StaticClass());
    TTeePicture target;
    target.Assign(&source);
    // Reads the field and not GetFilters, which would give a list even if none had been copied.
    ASSERT_NE(target.GetFiltersField(), nullptr);
    EXPECT_EQ(target.GetFilters()->GetCount(), 1);
    EXPECT_NE(target.GetGraphic(), nullptr);
    TTeePicture empty;
    // The source was never asked for its filters and has no list, so the target's list is freed
    // and not merely emptied.
    target.Assign(&empty);
    EXPECT_EQ(target.GetFiltersField(), nullptr);
}

TEST(PicturesTest, FontPictureIsARealPictureReadByTheCanvas)
{
    TTeeFont font;
    auto* picture = dynamic_cast<TTeePicture*>(font.GetPictureObject());
    ASSERT_NE(picture, nullptr);
    // The hook is a callable that may be unset, so this must stop the test before the calls below
    // use it.
    ASSERT_TRUE(TeeCanvasHooks.GetPictureGraphic);
    EXPECT_EQ(TeeCanvasHooks.GetPictureGraphic(picture), nullptr); // empty: no fill
    PicturesSetGraphic(*picture);
    // The picture has no filters, so the hook returns the stored graphic itself.
    EXPECT_EQ(TeeCanvasHooks.GetPictureGraphic(picture), picture->GetGraphic());
}
