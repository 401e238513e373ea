// TBitmap: scan lines, sizes, pixel formats, files and streams in BMP and
// PNG, damaged files, resources and the handle's life.

#include "CanvasTestSupport.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// Checks TBitmap from two sides: pixels drawn on the canvas are read back through scan lines, and
// bytes written into scan lines are read back through the canvas. Pictures then go out to memory
// streams, temporary files or a resource table and are loaded into a second bitmap for a
// pixel-by-pixel comparison. Broken input comes from cutting or patching a saved file, or from
// BmpWithBits, which builds a header over chosen pixel data. A stream is left at its end by
// writing, so each test sets its position to 0 before loading from it.
std::vector<Byte> BytesOf(TMemoryStream& stream)
{
    const auto* p = static_cast<const Byte*>(stream.GetMemory());
    return std::vector<Byte>(p, p + stream.GetSize());
}

// A bitmap of distinct colours per pixel, so that any mix-up shows.
std::unique_ptr<TBitmap> PatternBitmap(Integer w, Integer h, TPixelFormat format)
{
    // Red follows the column and green the row, each reduced to a byte: column 7 gives 280 - 256 =
    // 24, still unlike columns 0 to 6. Formats with few colours cannot keep these apart, so tests
    // over such formats compare with this bitmap's own pixels, not with the formula.
    auto bitmap = NewTestBitmap(w, h, format);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x)
            bitmap->GetCanvas()->SetPixel(x, y, TColor(RGB(Byte(40 * x), Byte(50 * y), 200)));
    return bitmap;
}

class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name together make the folder, so tests running at the
        // same time in several processes do not share files.
        FPath = std::filesystem::temp_directory_path() /
                ("bitmaptest-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(FPath);
    }
    // Runs after a failed ASSERT too, so a test that stops early still has its folder removed.
    void TearDown() override { std::filesystem::remove_all(FPath); }
    String File(const char* name) const { return (FPath / name).string(); }

    std::filesystem::path FPath;
};

TEST(BitmapTest, ScanLineRowsAreBlueGreenRedWithAConstantStride)
{
    auto bitmap = NewTestBitmap(5, 3);
    bitmap->GetCanvas()->SetPixel(1, 2, TColor(RGB(0x11, 0x22, 0x33)));
    // At three bytes a pixel, pixel 1 starts at byte 3. The three different channel values show a
    // swapped order at once.
    const Byte* row = static_cast<const Byte*>(bitmap->GetScanLine(2));
    EXPECT_EQ(row[3], 0x33); // blue
    EXPECT_EQ(row[4], 0x22); // green
    EXPECT_EQ(row[5], 0x11); // red

    const auto* row0 = static_cast<const Byte*>(bitmap->GetScanLine(0));
    const auto* row1 = static_cast<const Byte*>(bitmap->GetScanLine(1));
    const std::ptrdiff_t stride = row1 - row0;
    EXPECT_EQ(stride, 16); // 15 bytes padded to 32 bits
    // The stride is positive, so the top row comes first in memory, the reverse of the usual row
    // order in a BMP file.
    EXPECT_EQ(row0 + 2 * stride, row);

    // Written through the row, seen by the canvas.
    Byte* writable = static_cast<Byte*>(bitmap->GetScanLine(0));
    writable[0] = 0xFF;
    writable[1] = 0x00;
    writable[2] = 0x00;
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), clBlue);
}

TEST(BitmapTest, ScanLineOutsideTheRowsRaises)
{
    auto bitmap = NewTestBitmap(2, 2);
    // Two rows have the numbers 0 and 1, so 2 is the first one past the end. The empty bitmap
    // below refuses even row 0.
    EXPECT_THROW(bitmap->GetScanLine(2), EInvalidGraphicOperation);
    EXPECT_THROW(bitmap->GetScanLine(-1), EInvalidGraphicOperation);
    TBitmap empty;
    EXPECT_THROW(empty.GetScanLine(0), EInvalidGraphicOperation);
}

TEST(BitmapTest, NewPixelsAreWhiteAndResizingKeepsTheOldOnes)
{
    // Only black and white are used because even the 1-bit format can hold both exactly.
    for (TPixelFormat format : {pfDevice, pf1bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        auto bitmap = NewTestBitmap(3, 2, format);
        bitmap->GetCanvas()->SetPixel(0, 0, clBlack);
        bitmap->SetSize(6, 4);
        EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), clBlack) << format;
        // Pixel (1, 0) was in the old area but never drawn on; (5, 3) exists only since the
        // resize. Both must be white.
        EXPECT_EQ(bitmap->GetCanvas()->GetPixel(1, 0), clWhite) << format;
        EXPECT_EQ(bitmap->GetCanvas()->GetPixel(5, 3), clWhite) << format;
    }
}

TEST(BitmapTest, EmptyBitmapHasNoHandle)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetHandle(), nullptr);
    // A negative side gives an empty bitmap without an exception, while a side that is far too
    // large raises.
    bitmap.SetSize(-4, 3);
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_THROW(bitmap.SetSize(100000, 10), EOutOfResources);
}

// Setting the width first, then the height, is how most callers size a
// bitmap: the width must survive the moment the bitmap is still empty.
TEST(BitmapTest, WidthSetOnAnEmptyBitmapSurvivesUntilTheHeightIsSet)
{
    TBitmap bitmap;
    bitmap.SetWidth(101);
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 101);
    bitmap.SetHeight(51);
    EXPECT_FALSE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 101);
    EXPECT_EQ(bitmap.GetHeight(), 51);
}

TEST(BitmapTest, PixelFormatConversionKeepsThePicture)
{
    auto bitmap = NewTestBitmap(4, 1, pf32bit);
    bitmap->GetCanvas()->SetPixel(0, 0, clRed);
    bitmap->GetCanvas()->SetPixel(1, 0, clBlack);
    // Each conversion starts from the result of the one before, so the order matters: red is exact
    // at 24 bits, is still found in the 8-bit palette, and is lost only in the last step to 1 bit.
    bitmap->SetPixelFormat(pf24bit);
    EXPECT_EQ(PixelOf(*bitmap, 0, 0), clRed);
    bitmap->SetPixelFormat(pf8bit);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), clRed); // in the standard palette
    bitmap->SetPixelFormat(pf1bit);                        // not white: black
    EXPECT_TRUE(bitmap->GetMonochrome());
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), clBlack);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(3, 0), clWhite);
    EXPECT_THROW(bitmap->SetPixelFormat(pfCustom), EInvalidGraphic);
}

TEST(BitmapTest, PackedRowsWrittenThroughScanLineReachTheCanvas)
{
    auto bitmap = NewTestBitmap(3, 2, pf16bit);
    auto* row = static_cast<Byte*>(bitmap->GetScanLine(1));
    // A 16-bit pixel is stored low byte first, so bytes 2 and 3 make 0xF800: the five red bits
    // set, green and blue clear. Bytes 0 and 1 stay untouched, which is why pixel 0 must still be
    // white.
    row[2] = 0x00; // pixel 1: pure red in 5-6-5
    row[3] = 0xF8;
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(1, 1), clRed);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 1), clWhite);
    bitmap->GetCanvas()->SetPixel(2, 0, clBlue);
    const auto* top = static_cast<const Byte*>(bitmap->GetScanLine(0));
    // Pixel 2 occupies bytes 4 and 5; blue alone fills the lowest five bits, 0x001F.
    EXPECT_EQ(top[4] | (top[5] << 8), 0x001F);
}

TEST(BitmapTest, HandleTypeFollowsDeviceFormat)
{
    TBitmap bitmap;
    EXPECT_EQ(bitmap.GetHandleType(), bmDDB);
    bitmap.SetHandleType(bmDIB);
    // Leaving the device format needs a definite depth, and 32 bits is the one chosen. Setting
    // pfDevice again turns the handle type back.
    EXPECT_EQ(bitmap.GetPixelFormat(), pf32bit);
    bitmap.SetPixelFormat(pfDevice);
    EXPECT_EQ(bitmap.GetHandleType(), bmDDB);
}

TEST(BitmapTest, DormantGivesTheHandleBackAndKeepsThePixels)
{
    auto bitmap = PatternBitmap(3, 3, pf24bit);
    EXPECT_TRUE(bitmap->HandleAllocated());
    bitmap->Dormant();
    EXPECT_FALSE(bitmap->HandleAllocated());
    // Read once through the helper and once through the canvas, since both must still find the
    // picture after the handle is gone. Column 2, row 1 of the pattern is 2 * 40 = 80 red and 50
    // green.
    EXPECT_EQ(PixelOf(*bitmap, 2, 1), TColor(RGB(80, 50, 200)));
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(2, 1), TColor(RGB(80, 50, 200)));
    bitmap->FreeImage();
    EXPECT_EQ(bitmap->GetWidth(), 3);
}

TEST(BitmapTest, StreamRoundTripsInEveryFormat)
{
    for (TPixelFormat format :
         {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        // An odd width brings row padding into play: seven 24-bit pixels take 21 bytes, which a
        // BMP row pads to 24.
        auto bitmap = PatternBitmap(7, 5, format);
        TMemoryStream stream;
        bitmap->SaveToStream(&stream);
        const std::vector<Byte> bytes = BytesOf(stream);
        // 54 bytes are the 14-byte file header and the 40-byte info header, the least that comes
        // before palette and pixels.
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');

        stream.SetPosition(0);
        TBitmap loaded;
        loaded.LoadFromStream(&stream);
        EXPECT_EQ(loaded.GetWidth(), 7);
        EXPECT_EQ(loaded.GetHeight(), 5);
        // The device format is not a depth a file can name, so such a bitmap comes back with 32
        // bits.
        EXPECT_EQ(loaded.GetPixelFormat(), format == pfDevice ? pf32bit : format);
        for (Integer y = 0; y < 5; ++y)
            for (Integer x = 0; x < 7; ++x)
                ASSERT_EQ(loaded.GetCanvas()->GetPixel(x, y), bitmap->GetCanvas()->GetPixel(x, y))
                    << "format " << format << " at " << x << "," << y;
    }
}

TEST_F(BitmapFileTest, BmpAndPngFilesRoundTrip)
{
    auto bitmap = PatternBitmap(6, 4, pf24bit);
    bitmap->SaveToFile(File("probe.bmp"));
    bitmap->SaveToFile(File("probe.png"));
    // The first bytes on disk show that the extension chose the format when saving; a BMP under a
    // .png name would still load below and go unnoticed.
    FILE* png = std::fopen(File("probe.png").c_str(), "rb");
    ASSERT_NE(png, nullptr);
    char signature[4] = {};
    EXPECT_EQ(std::fread(signature, 1, 4, png), 4u);
    std::fclose(png);
    EXPECT_EQ(std::memcmp(signature, "\x89PNG", 4), 0);

    for (const char* name : {"probe.bmp", "probe.png"}) {
        TBitmap loaded;
        loaded.LoadFromFile(File(name)); // told apart by content
        ASSERT_EQ(loaded.GetWidth(), 6) << name;
        for (Integer y = 0; y < 4; ++y)
            for (Integer x = 0; x < 6; ++x)
                ASSERT_EQ(loaded.GetCanvas()->GetPixel(x, y), bitmap->GetCanvas()->GetPixel(x, y))
                    << name << " at " << x << "," << y;
    }
}

TEST(BitmapTest, PngWithAlphaLoadsAs32Bits)
{
    auto bitmap = NewTestBitmap(2, 1, pf32bit);
    auto* row = static_cast<Byte*>(bitmap->GetScanLine(0));
    // The fourth byte of a 32-bit pixel is its alpha, which is set here through the row because a
    // TColor made by RGB carries none.
    row[3] = 0x40; // partly transparent first pixel
    TMemoryStream stream;
    bitmap->SavePngToStream(&stream);
    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.GetPixelFormat(), pf32bit);
    EXPECT_EQ(static_cast<const Byte*>(loaded.GetScanLine(0))[3], 0x40);
}

TEST(BitmapTest, DamagedFilesRaiseAClearError)
{
    auto bitmap = PatternBitmap(9, 7, pf8bit);
    TMemoryStream stream;
    bitmap->SaveToStream(&stream);
    const std::vector<Byte> good = BytesOf(stream);

    auto load = [](const std::vector<Byte>& bytes) {
        TMemoryStream in;
        if (!bytes.empty())
            in.WriteBuffer(bytes.data(), Integer(bytes.size()));
        in.SetPosition(0);
        TBitmap target;
        target.LoadFromStream(&in);
    };
    // Every truncation of a valid file.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The lengths run from 0 to one byte short of the whole, so the empty stream and a file
        // lacking just its final byte must both fail, with the same exception and message.
        const std::vector<Byte> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        try {
            load(cut);
            ADD_FAILURE() << "no error at " << n << " bytes";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.GetMessage(), "Bitmap image is not valid");
        }
    }
    // Offsets count from the start of the file. The width fills bytes 18 to 21, lowest first, so a
    // change to byte 21 alone makes it exceed two billion (0x7F) or turn negative (0xFF).
    struct Case {
        const char* Name;
        std::size_t Offset;
        Byte Value;
    } const damages[] = {
        {"bit count", 28, 7},     {"huge width", 21, 0x7F}, {"planes", 26, 9},
        {"header size", 14, 200}, {"compression", 30, 9},   {"negative width", 21, 0xFF},
    };
    for (const Case& d : damages) {
        // A fresh copy each time keeps the damages apart, so every error comes from one changed
        // byte.
        std::vector<Byte> bad = good;
        bad[d.Offset] = d.Value;
        EXPECT_THROW(load(bad), EInvalidGraphic) << d.Name;
    }
    EXPECT_THROW(load({'G', 'I', 'F', '8', '9', 'a', 0, 0}), EInvalidGraphic);
    // The full PNG signature leads the loader to treat this as PNG, yet no complete chunk follows;
    // the error type must be the same as for a bad BMP.
    EXPECT_THROW(load({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0}), EInvalidGraphic);
}

// A BMP file of the declared size with a grey palette and `bits` as its pixel data.
std::vector<Byte> BmpWithBits(Int64 width, Int64 height, int bitCount, int compression,
                              const std::vector<Byte>& bits)
{
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    // Pixel data begins after both headers and four bytes for each palette colour: 14 + 40 + 64 =
    // 118 for 4 bits. The 48 bytes of the first case below bring that to its 166.
    const Cardinal offset = 14 + 40 + 4 * Cardinal(colours);
    std::vector<Byte> bmp;
    const auto u16 = [&](Cardinal v) {
        bmp.push_back(Byte(v));
        bmp.push_back(Byte(v >> 8));
    };
    // BMP numbers are stored low byte first, so the low half goes out before the high one.
    const auto u32 = [&](Cardinal v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    bmp = {'B', 'M'};
    u32(offset + Cardinal(bits.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(Cardinal(width));
    u32(Cardinal(height));
    u16(1);
    u16(Cardinal(bitCount));
    u32(Cardinal(compression));
    // Image size, both resolutions and both colour counts stay 0; a zero count of used colours
    // means a full palette for the bit depth.
    for (int i = 0; i < 5; ++i)
        u32(0);
    // Spreads the greys evenly from black to white. With 256 colours index i is simply grey i, so
    // index 0x11 shows as 0x111111.
    for (int i = 0; i < colours; ++i)
        u32(Cardinal(i * 255 / (colours - 1)) * 0x010101);
    bmp.insert(bmp.end(), bits.begin(), bits.end());
    return bmp;
}

TEST(BitmapTest, DeclaredSizesTheDataCannotHoldOrTheBudgetExceedsAreRefused)
{
    // Runs of 255 pixels, every row of the width filled, then end of line.
    const auto rleRows = [](int width, int height) {
        std::vector<Byte> bits;
        for (int y = 0; y < height; ++y) {
            // A run's count is one byte, so a row of 4000 takes fifteen runs of 255 and one of
            // 175.
            for (int x = 0; x < width; x += 255)
                bits.insert(bits.end(), {Byte(std::min(255, width - x)), 0x11});
            bits.insert(bits.end(), {0, 0});
        }
        bits.insert(bits.end(), {0, 1});
        return bits;
    };
    // Line ends, then the end of the picture: what is left stays blank.
    std::vector<Byte> lineEnds;
    for (int i = 0; i < 511; ++i)
        lineEnds.insert(lineEnds.end(), {0, 0});
    lineEnds.insert(lineEnds.end(), {0, 1});
    // The first four declare far more pixels than their data describes. The last fills each of its
    // 4100 rows, so only its size, about 33.6 million pixels, can be the reason for refusing it.
    struct Case {
        const char* Name;
        std::vector<Byte> File;
    } const cases[] = {
        {"4-bit runs, 166 bytes",
         BmpWithBits(65535, 4096, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"8-bit runs, 1 KB of line ends", BmpWithBits(65535, 4096, 8, 1, lineEnds)},
        {"8-bit runs ending at once", BmpWithBits(30000, 1000, 8, 1, {0, 1})},
        {"plain rows missing", BmpWithBits(8000, 4000, 24, 0, std::vector<Byte>(100, 0))},
        {"past the pixel budget", BmpWithBits(8192, 4100, 8, 1, rleRows(8192, 4100))},
    };
    for (const Case& c : cases) {
        TMemoryStream in;
        in.WriteBuffer(c.File.data(), Integer(c.File.size()));
        in.SetPosition(0);
        TBitmap bitmap;
        try {
            bitmap.LoadFromStream(&in);
            ADD_FAILURE() << c.Name << ": loaded " << bitmap.GetWidth() << "x"
                          << bitmap.GetHeight();
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.GetMessage(), "Bitmap image is not valid") << c.Name;
        }
    }
    // Runs that do fill their rows load, however large the picture.
    const std::vector<Byte> filled = BmpWithBits(4000, 2000, 8, 1, rleRows(4000, 2000));
    TMemoryStream in;
    in.WriteBuffer(filled.data(), Integer(filled.size()));
    in.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(&in);
    EXPECT_EQ(bitmap.GetWidth(), 4000);
    // The far corner lies in the last, shorter run of its row, so it has the right colour only if
    // the runs were added up correctly.
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(3999, 1999), TColor(0x111111));
}

TEST(BitmapTest, RunLengthBitmapsDecode)
{
    // 4x2, 8 bits RLE: row 0 (bottom) two of index 1 then two of index 0;
    // row 1 an absolute run of 1, 0, 1, 0.
    std::vector<Byte> bmp = {'B', 'M', 0, 0, 0, 0, 0,   0,   0,   0, 62, 0, 0,   0, 40, 0,
                             0,   0,   4, 0, 0, 0, 2,   0,   0,   0, 1,  0, 8,   0, 1,  0,
                             0,   0,   0, 0, 0, 0, 0,   0,   0,   0, 0,  0, 0,   0, 2,  0,
                             0,   0,   0, 0, 0, 0, 255, 255, 255, 0, 0,  0, 255, 0, // white, red
                             2,   1,   2, 0, 0, 0, 0,   4,   1,   0, 1,  0, 0,   1};
    // The file size field is 0 here and the header names just two palette colours, so the pixel
    // data starts at 14 + 40 + 8 = 62. Neither may stop the load.
    TMemoryStream in;
    in.WriteBuffer(bmp.data(), Integer(bmp.size()));
    in.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(&in);
    EXPECT_EQ(bitmap.GetPixelFormat(), pf8bit);
    // The file's first row is the bottom one, so its two red pixels appear at y = 1 and the
    // absolute run at y = 0.
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(0, 1), clRed);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(2, 1), clWhite);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(0, 0), clRed);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(1, 0), clWhite);
}

TEST(BitmapTest, LoadsFromResources)
{
    auto bitmap = PatternBitmap(3, 2, pf24bit);
    TMemoryStream stream;
    bitmap->SaveToStream(&stream);
    // Static storage keeps the bytes and the table alive after the test returns, so a registered
    // entry cannot point at destroyed objects.
    static std::vector<Byte> file;
    file = BytesOf(stream);
    static TResourceEntry table[1] = {{"PROBEGLYPH", "BITMAP", nullptr, 0}};
    // The address is taken only after the vector has its contents, since assigning to it can move
    // its storage.
    table[0].Data = file.data();
    table[0].Size = file.size();
    RegisterResources(table, 1);

    TBitmap loaded;
    // The entry is registered in capitals, so finding it by this spelling shows that the case of a
    // name does not matter.
    loaded.LoadFromResourceName(nullptr, "ProbeGlyph");
    EXPECT_EQ(loaded.GetCanvas()->GetPixel(2, 1), bitmap->GetCanvas()->GetPixel(2, 1));
    try {
        loaded.LoadFromResourceName(nullptr, "NOSUCHGLYPH");
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.GetMessage(), "Resource NOSUCHGLYPH not found");
    }
}

TEST(BitmapTest, AssignCopiesPixelsAndTransparency)
{
    auto source = PatternBitmap(4, 4, pf24bit);
    source->SetTransparentColor(clRed);
    TBitmap copy;
    int changes = 0;
    copy.OnChange = [&](TObject*) { ++changes; };
    copy.Assign(source.get());
    // One Assign replaces size, format, pixels and transparency, but listeners hear of it once.
    EXPECT_EQ(changes, 1);
    // Choosing a transparent colour on the source also fixed its mode, and the copy must take over
    // both.
    EXPECT_EQ(copy.GetTransparentMode(), tmFixed);
    EXPECT_EQ(copy.GetTransparentColor(), clRed);
    source->GetCanvas()->SetPixel(0, 0, clLime); // the copy is independent
    EXPECT_NE(copy.GetCanvas()->GetPixel(0, 0), clLime);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.GetEmpty());
}

TEST(BitmapTest, CanvasDrawingRaisesOnChange)
{
    auto bitmap = NewTestBitmap(4, 4);
    int changes = 0;
    bitmap->OnChange = [&](TObject*) { ++changes; };
    bitmap->GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    bitmap->SetSize(5, 5);
    // One change for the fill and one for the resize; attaching the handler after creation keeps
    // the setup out of the count.
    EXPECT_EQ(changes, 2);
}

TEST(BitmapTest, AdoptedHandleDecidesTheFormat)
{
    HBITMAP handle = CreateCompatibleBitmap(nullptr, 5, 4);
    TBitmap bitmap;
    bitmap.SetHandle(handle);
    EXPECT_EQ(bitmap.GetWidth(), 5);
    EXPECT_EQ(bitmap.GetPixelFormat(), pfDevice);
    // Releasing gives the same handle back and leaves the bitmap empty, so deleting the handle
    // falls to the test.
    EXPECT_EQ(bitmap.ReleaseHandle(), handle);
    EXPECT_TRUE(bitmap.GetEmpty());
    DeleteObject(handle);
}

} // namespace
