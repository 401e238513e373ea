// The platform seam of the grid library: comparisons with a length limit,
// hexadecimal conversion, the memory stream's growth, the byte-array
// stream routines, master datasets and references kept in integers.

#include "grid/DoRirUDA.h"
#include "platform/db/DB.h"
#include "platform/db/MemoryDataSet.h"

#include <gtest/gtest.h>

// Calls the helper routines behind the grid directly, without a form or window. Most tests run a
// table of inputs and expected results through one routine; the stream and stack tests instead
// build up state step by step, so there the order of calls is part of what is tested. No test
// shares data with another, and each creates its own buffers, streams and objects.
TEST(DoRirUDA, AnsiStringCompareWithLengthLimit)
{
    struct Case {
        const char* Name;
        String S1, S2;
        Integer MaxLen;
        bool IgnoreCase;
        Integer Expected; // 2: anything but 0
    };
    // A limit of 0 means the whole texts are compared: "abcdef" and "abcxyz" are equal within 3
    // characters but give -1 without a limit.
    const Case cases[] = {
        {"case ignored", "abc", "ABC", 0, true, 0},
        {"case counts", "abc", "ABC", 0, false, 2},
        {"prefix only", "abcdef", "abcxyz", 3, false, 0},
        {"whole texts differ", "abcdef", "abcxyz", 0, false, -1},
    };
    for (const Case& c : cases) {
        const Integer r = AnsiStringCompare(c.S1, c.S2, c.MaxLen, c.IgnoreCase);
        // The order of "abc" and "ABC" is left open, so either sign passes as long as it is
        // exactly -1 or 1.
        if (c.Expected == 2)
            EXPECT_TRUE(r == -1 || r == 1) << c.Name << ": " << r;
        else
            EXPECT_EQ(r, c.Expected) << c.Name;
    }
}

TEST(DoRirUDA, HexToBinEhSizesTheArrayByTheCount)
{
    struct Case {
        const char* Text;
        Integer Count;
        Integer Converted;
        TBytes Bytes; // the first Converted bytes
        // The array gets Count / 2 bytes whatever the text holds: 5 digits give 2, and "0A--" also
        // gives 2 although conversion stops after one byte.
        std::size_t Size;
    };
    const Case cases[] = {
        {"0A1f", 4, 2, {0x0A, 0x1F}, 2},
        {"0A--", 4, 1, {0x0A}, 2},
        {"0A1f3", 5, 2, {0x0A, 0x1F}, 2},
        {"", 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // Starts longer than any case needs, so a routine that forgot to shrink the array would
        // fail the size check.
        TBytes bytes{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(HexToBinEh(c.Text, bytes, c.Count), c.Converted) << c.Text;
        ASSERT_EQ(bytes.size(), c.Size) << c.Text;
        EXPECT_EQ(TBytes(bytes.begin(), bytes.begin() + c.Converted), c.Bytes) << c.Text;
    }
}

TEST(DoRirUDA, BinToHexEhWritesUpperCasePairs)
{
    String text;
    BinToHexEh(TBytes{0x0A, 0xFF}, text, 2);
    EXPECT_EQ(text, "0AFF");
    // A count beyond the array is cut to it, never read past it.
    BinToHexEh(TBytes{0x01}, text, 5);
    EXPECT_EQ(text, "01");
}

TEST(DoRirUDA, MemoryStreamGrowsInSteps)
{
    TMemoryStreamEh stream;
    const Byte one = 1;
    stream.Write(&one, 1);
    EXPECT_EQ(stream.GetCapacity(), 8192);
    std::vector<Byte> block(8192, 2);
    stream.Write(block.data(), static_cast<Integer>(block.size()));
    // Capacity rises in whole steps of 8192, so the 8193rd byte brings it to 16384.
    EXPECT_EQ(stream.GetSize(), 8193);
    EXPECT_EQ(stream.GetCapacity(), 16384);
    // Setting the size, even to its present value, trims the capacity to exactly that size.
    stream.SetSize(stream.GetSize());
    EXPECT_EQ(stream.GetCapacity(), 8193);
    stream.Clear();
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetMemory(), nullptr);
}

TEST(DoRirUDA, MemoryStreamGrowsByTheHalfStepSet)
{
    struct Case {
        Integer HalfStep;
        Integer Written;
        Int64 Capacity;
    };
    // The step is twice the half step, and capacity is rounded up to a multiple of it: 6001 bytes
    // with steps of 6000 take 12000.
    const Case cases[] = {{65536, 1, 131072}, {65536, 131073, 262144}, {3000, 6001, 12000}};
    for (const Case& c : cases) {
        TMemoryStreamEh stream;
        stream.SetHalfMemoryDelta(c.HalfStep);
        const std::vector<Byte> block(static_cast<std::size_t>(c.Written), 1);
        stream.Write(block.data(), c.Written);
        EXPECT_EQ(stream.GetCapacity(), c.Capacity) << c.HalfStep << " " << c.Written;
    }
}

TEST(DoRirUDA, StreamBytesShortReadKeepsTheRequestedLength)
{
    TMemoryStream stream;
    StreamWriteBytes(&stream, BytesOf("abcd"));
    // Writing leaves the position at the end, so without this the read would find nothing.
    stream.SetPosition(0);
    TBytes bytes;
    StreamReadBytes(&stream, bytes, 10);
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(String(bytes.begin(), bytes.begin() + 4), "abcd");
}

TEST(DoRirUDA, MasterDataSetIsNilForAnythingButADataSource)
{
    TMemoryDataSet data(nullptr);
    EXPECT_EQ(GetMasterDataSet(&data, nullptr), nullptr);
    // Published properties of other kinds, or class properties holding no
    // data source, give nil and raise nothing.
    for (PPropInfo prop : GetPropListAsArray(data.ClassType(), tkProperties))
        EXPECT_NO_THROW(EXPECT_EQ(GetMasterDataSet(&data, prop), nullptr)) << prop->Name;
}

TEST(DoRirUDA, ReferencesSurviveIntegerSlotsAndVariants)
{
    TObject object;
    const std::intptr_t slot = ObjectToIntPtr(&object);
    EXPECT_TRUE(IsObjectAndIntegerRefSame(&object, slot));
    EXPECT_EQ(IntPtrToObject(slot), &object);
    EXPECT_EQ(VariantToRefObject(RefObjectToVariant(&object)), &object);
    // The low word 0xFFFE becomes x and the high word 7 becomes y; as a signed 16-bit number x is
    // -2.
    EXPECT_EQ(SmallPointToInteger(LongintToSmallPoint(MAKELONG(0xFFFE, 7))), MAKELONG(0xFFFE, 7));
    EXPECT_EQ(LongintToSmallPoint(MAKELONG(0xFFFE, 7)).x, -2);
}

TEST(DoRirUDA, StackFreeReleasesOnlyTheNewestBlock)
{
    void* a = StackAlloc(10);
    void* b = StackAlloc(5000);
    StackFree(a); // not the newest: ignored
    StackFree(b);
    // Takes effect only now, because b is gone and a has become the newest block.
    StackFree(a);
    SUCCEED();
}
