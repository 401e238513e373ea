// The value level of the binary component stream: tags, sizes, the buffer
// and what a damaged stream does.

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The bytes the writer produces.
String Written(const std::function<void(TWriter&)>& Body)
{
    // The stream is declared outside the inner block so that it outlives the writer and can still
    // be read once the writer is gone.
    TStringStream stream;
    {
        TWriter writer(&stream, 1024);
        Body(writer);
        // The writer keeps its bytes in a 1024-byte buffer and the stream may not have them yet,
        // so the flush has to come before GetDataString looks at the stream.
        writer.FlushBuffer();
    }
    return stream.GetDataString();
}

// Builds a fresh stream and reader for each call, so Body always starts at the first byte of
// Bytes. Callers have to spell out T, because it can't be deduced from a lambda passed as a
// std::function.
template <typename T> T ReadBack(const String& Bytes, const std::function<T(TReader&)>& Body)
{
    TStringStream stream(Bytes);
    TReader reader(&stream, 1024);
    return Body(reader);
}

// Turns the outcome of a read into text that can be compared: the message of an EReadError, or "no
// error" when Body returns. An exception of an unrelated type is not caught here and fails the
// calling test.
String ReadErrorOf(const String& Bytes, const std::function<void(TReader&)>& Body)
{
    TStringStream stream(Bytes);
    TReader reader(&stream, 1024);
    try {
        Body(reader);
    } catch (const EReadError& e) {
        return e.GetMessage();
    }
    return "no error";
}

} // namespace

TEST(StreamingValuesTest, IntegersTakeTheSmallestTag)
{
    // The rows sit on both sides of each signed range limit. The size is one tag byte plus the
    // payload: 127 fits 8 bits and takes 1 + 1 = 2 bytes, 128 needs 16 bits and takes 1 + 2 = 3.
    struct Case {
        Int64 value;
        TValueType tag;
        std::size_t size;
    } const cases[] = {
        {0, vaInt8, 2},
        {127, vaInt8, 2},
        {-128, vaInt8, 2},
        {128, vaInt16, 3},
        {-129, vaInt16, 3},
        {32767, vaInt16, 3},
        {32768, vaInt32, 5},
        {-2147483648LL, vaInt32, 5},
        {2147483648LL, vaInt64, 9},
        {std::numeric_limits<Int64>::min(), vaInt64, 9},
    };
    for (const auto& c : cases) {
        const String bytes = Written([&](TWriter& w) { w.WriteInteger(c.value); });
        // This one is an ASSERT because the next line indexes the first byte, which needs a
        // non-empty result.
        ASSERT_EQ(bytes.size(), c.size) << c.value;
        EXPECT_EQ(static_cast<Byte>(bytes[0]), c.tag) << c.value;
        EXPECT_EQ(ReadBack<Int64>(bytes, [](TReader& r) { return r.ReadInt64(); }), c.value);
        // A float read has to accept the integer tags too and convert the value.
        EXPECT_EQ(ReadBack<Extended>(bytes, [](TReader& r) { return r.ReadFloat(); }),
                  static_cast<Extended>(c.value));
    }
    // Little-endian, as the stream is everywhere.
    EXPECT_EQ(Written([](TWriter& w) { w.WriteInteger(0x1234); }), String("\x03\x34\x12", 3));
    // 1 << 40 is written with the 64-bit tag. ReadInteger must raise for it rather than cut the
    // value down to 32 bits.
    EXPECT_EQ(ReadErrorOf(Written([](TWriter& w) { w.WriteInteger(1LL << 40); }),
                          [](TReader& r) { r.ReadInteger(); }),
              "Invalid property value");
}

TEST(StreamingValuesTest, StringsTakeShortLongOrUtf8Tags)
{
    // The switch from vaString to vaLString lies between 255 and 256 characters, the most a
    // one-byte length can count. Text with bytes outside ASCII takes the UTF-8 tag. The last row
    // holds a zero byte, so its length of 3 is passed explicitly; otherwise the literal would end
    // after "a".
    struct Case {
        String text;
        TValueType tag;
    } const cases[] = {
        {"", vaString},
        {"abc", vaString},
        {String(255, 'x'), vaString},
        {String(256, 'x'), vaLString},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         vaUTF8String},
        {String("a\0b", 3), vaString},
    };
    for (const auto& c : cases) {
        const String bytes = Written([&](TWriter& w) { w.WriteString(c.text); });
        EXPECT_EQ(static_cast<Byte>(bytes[0]), c.tag) << c.text;
        EXPECT_EQ(ReadBack<String>(bytes, [](TReader& r) { return r.ReadString(); }), c.text);
        // The wide size counts UTF-16 units, not bytes. The UTF-8 row is 7 bytes long, but two of
        // its characters take two bytes each, which leaves 5 units. The other rows are ASCII,
        // where both counts agree.
        EXPECT_EQ(ReadBack<WideString>(bytes, [](TReader& r) { return r.ReadWideString(); }).size(),
                  c.tag == vaUTF8String ? 5u : c.text.size());
    }
    // The second character lies beyond 16 bits and needs a surrogate pair, so this string has 3
    // units. Read back as a String it must become one four-byte UTF-8 sequence, not two separately
    // encoded halves.
    const WideString wide = u"\u00E4\U0001F600";
    const String wideBytes = Written([&](TWriter& w) { w.WriteWideString(wide); });
    EXPECT_EQ(static_cast<Byte>(wideBytes[0]), vaWString);
    EXPECT_EQ(ReadBack<String>(wideBytes, [](TReader& r) { return r.ReadString(); }),
              "\xC3\xA4\xF0\x9F\x98\x80");
    EXPECT_EQ(ReadBack<WideString>(wideBytes, [](TReader& r) { return r.ReadWideString(); }), wide);
}

TEST(StreamingValuesTest, FloatKindsKeepTheirBits)
{
    // The long double literal carries more mantissa bits than a double can hold, so a detour
    // through double on either side would change the value and fail the comparison.
    const Extended tenth = 0.1L;
    const String extended = Written([&](TWriter& w) { w.WriteFloat(tenth); });
    ASSERT_EQ(extended.size(), 11u); // tag and the 10-byte extended
    EXPECT_EQ(static_cast<Byte>(extended[0]), vaExtended);
    EXPECT_EQ(ReadBack<Extended>(extended, [](TReader& r) { return r.ReadFloat(); }), tenth);

    // The smallest denormal is far below the range of a double and would turn into zero if it were
    // narrowed on the way.
    const Extended tiny = std::numeric_limits<Extended>::denorm_min();
    EXPECT_EQ(ReadBack<Extended>(Written([&](TWriter& w) { w.WriteFloat(tiny); }),
                                 [](TReader& r) { return r.ReadFloat(); }),
              tiny);
    // NaN is unequal to itself, so the round trip is checked with isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(ReadBack<Extended>(
        Written([](TWriter& w) { w.WriteFloat(std::numeric_limits<Extended>::quiet_NaN()); }),
        [](TReader& r) { return r.ReadFloat(); })));

    const String all = Written([](TWriter& w) {
        w.WriteSingle(0.1f);
        w.WriteDouble(0.1);
        w.WriteCurrency(Currency::FromRaw(15000));
        w.WriteDate(45000.25);
    });
    // One tag byte each, followed by 4 bytes for the single and 8 for the double, the currency and
    // the date.
    EXPECT_EQ(all.size(), 5u + 9u + 9u + 9u);
    TStringStream stream(all);
    TReader reader(&stream, 1024);
    // NextValue only looks at the tag and leaves it in place; the ReadSingle that follows still
    // needs to find it.
    EXPECT_EQ(reader.NextValue(), vaSingle);
    EXPECT_EQ(reader.ReadSingle(), 0.1f);
    EXPECT_EQ(reader.NextValue(), vaDouble);
    EXPECT_EQ(reader.ReadDouble(), 0.1);
    // Value is the raw scaled integer, so the check is exact and involves no floating-point
    // rounding.
    EXPECT_EQ(reader.ReadCurrency().Value, 15000);
    EXPECT_EQ(reader.ReadDate(), 45000.25);
}

TEST(StreamingValuesTest, IdentifiersAndTheirOwnTags)
{
    const String bytes = Written([](TWriter& w) {
        w.WriteIdent("clRed");
        w.WriteIdent("true");
        w.WriteIdent("FALSE");
        w.WriteIdent("Nil");
        w.WriteIdent("null");
        w.WriteBoolean(true);
    });
    // Only clRed is stored as text: tag 07, length 05 and five letters. The four reserved words
    // shrink to one tag byte each, and WriteBoolean(true) yields the same 09 as the identifier
    // "true", giving 7 + 5 = 12 bytes. The literal is split because the "c" of clRed would
    // otherwise be read as part of the hex escape.
    EXPECT_EQ(bytes, String("\x07\x05"
                            "clRed\x09\x08\x0D\x00\x09",
                            12));
    TStringStream stream(bytes);
    TReader reader(&stream, 1024);
    // The case used when writing is lost for the reserved words: they come back in one fixed
    // spelling, so "FALSE" reads as "False" and "Nil" as "nil".
    for (const char* expected : {"clRed", "True", "False", "nil", "Null"})
        EXPECT_EQ(reader.ReadIdent(), expected);
    EXPECT_TRUE(reader.ReadBoolean());
}

TEST(StreamingValuesTest, VariantsComeBackWithTheirKind)
{
    const Variant values[] = {Unassigned(),
                              Null(),
                              Variant(42),
                              Variant(100000),
                              Variant(static_cast<long long>(1) << 40),
                              Variant(2.5),
                              Variant(1.5f),
                              Variant(Currency::FromRaw(12345)),
                              VarFromDateTime(45000.5),
                              Variant(String("text")),
                              Variant(WideString(u"wide")),
                              Variant(true)};
    // Paired with values by index, so a new row has to go into both arrays at the same place.
    // Integers return in the kind of the smallest tag that holds them: 42 comes back as
    // varShortInt, 100000 as varInteger.
    const TVarType kinds[] = {varEmpty, varNull,   varShortInt, varInteger,
                              varInt64, varDouble, varSingle,   varCurrency,
                              varDate,  varString, varOleStr,   varBoolean};
    const String bytes = Written([&](TWriter& w) {
        for (const Variant& v : values)
            w.WriteVariant(v);
    });
    TStringStream stream(bytes);
    TReader reader(&stream, 1024);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const Variant v = reader.ReadVariant();
        EXPECT_EQ(VarType(v), kinds[i]) << i;
        // For empty and null variants the kind checked above is the whole content, so the value
        // comparison is left to the others.
        if (!VarIsNull(v) && !VarIsEmpty(v)) {
            EXPECT_TRUE(VarSameValue(v, values[i])) << i;
        }
    }
}

TEST(StreamingValuesTest, WrongTagsAndDamagedStreamsRaise)
{
    // Three values in a row: a collection, a long string and a binary block. Inside the collection
    // the first WriteListEnd closes the item's property list and the second closes the collection
    // itself.
    const auto collection = Written([](TWriter& w) {
        w.WriteValue(vaCollection);
        w.WriteInteger(3);
        w.WriteListBegin();
        w.WriteStr("Width");
        w.WriteInteger(64);
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteString(String(300, 'z'));
        w.WriteBinaryBytes("\x01\x02", 2);
    });
    // Skipping understands every tag; any shorter stream is refused.
    EXPECT_EQ(ReadErrorOf(collection,
                          [](TReader& r) {
                              r.SkipValue();
                              r.SkipValue();
                              r.SkipValue();
                          }),
              "no error");
    // Cuts the data at each possible length, from nothing up to one byte short. A cut that falls
    // exactly between two values must fail as well, since the next SkipValue then finds no tag.
    for (std::size_t n = 0; n < collection.size(); ++n)
        EXPECT_EQ(ReadErrorOf(collection.substr(0, n),
                              [](TReader& r) {
                                  r.SkipValue();
                                  r.SkipValue();
                                  r.SkipValue();
                              }),
                  "Stream read error")
            << n;

    // Each row feeds handmade bytes to one read call and names the message expected. Lengths are
    // given explicitly where the bytes may contain zeros. "Length past the end" claims 0x7FFFFFFF
    // bytes with 3 present, and the nesting row is 5000 list openings without a single end.
    struct Case {
        const char* name;
        String bytes;
        std::function<void(TReader&)> read;
        String message;
    };
    const Case cases[] = {
        {"boolean from integer", String("\x02\x01", 2), [](TReader& r) { r.ReadBoolean(); },
         "Invalid property value"},
        {"string from ident", String("\x07\x01x", 3), [](TReader& r) { r.ReadString(); },
         "Invalid property value"},
        {"length past the end",
         String("\x0C\xFF\xFF\xFF\x7F"
                "abc",
                8),
         [](TReader& r) { r.ReadString(); }, "Stream read error"},
        {"negative length", String("\x14\xFF\xFF\xFF\xFF", 5), [](TReader& r) { r.ReadString(); },
         "Stream read error"},
        {"binary past the end", String("\x0A\x00\x00\x00\x40", 5),
         [](TReader& r) { r.SkipValue(); }, "Stream read error"},
        {"unknown tag", String("\x42", 1), [](TReader& r) { r.SkipValue(); },
         "Invalid value type 66 in stream"},
        {"bad signature", "TPF1", [](TReader& r) { r.ReadSignature(); }, "Invalid stream format"},
        {"lists nested too deep", String(5000, '\x01'), [](TReader& r) { r.SkipValue(); },
         "Stream nesting is too deep"},
        {"extended too wide for a single", Written([](TWriter& w) { w.WriteFloat(1e300L); }),
         [](TReader& r) { r.ReadSingle(); }, "Invalid property value"},
        {"extended too wide for a currency", Written([](TWriter& w) { w.WriteFloat(1e300L); }),
         [](TReader& r) { r.ReadCurrency(); }, "Invalid property value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadErrorOf(c.bytes, c.read), c.message) << c.name;
}

TEST(StreamingValuesTest, ShortStringsLongerThan255BytesAreRefused)
{
    // WriteStr stores a one-byte length. 256 would not fit in it, so the call has to raise instead
    // of writing a wrong count.
    EXPECT_THROW(Written([](TWriter& w) { w.WriteStr(String(256, 'n')); }), EWriteError);
}

// A data block with a count in front of a nested writer's output, and a
// nested reader that must leave the stream right after what it consumed.
TEST(StreamingValuesTest, BufferFlushesInStreamOrder)
{
    TMemoryStream stream;
    const Integer count = 2;
    stream.WriteBuffer(&count, 4);
    {
        TWriter writer(&stream, 1024);
        writer.WriteListBegin();
        writer.WriteInteger(7);
        writer.WriteListEnd();
        // The position includes what is still buffered: 4 bytes of count already in the stream,
        // then list start (1), small integer (2) and list end (1) make 8.
        EXPECT_EQ(writer.GetPosition(), 8);
        EXPECT_EQ(stream.GetSize(), 4); // still in the buffer
    }
    // Writing directly to the stream is right only after the block above has ended, because the
    // writer's destruction is what moves its 4 bytes out. Done earlier, the tail would land in
    // front of them.
    stream.WriteBuffer("tail", 4);
    EXPECT_EQ(stream.GetSize(), 12);

    stream.SetPosition(0);
    Integer readCount = 0;
    stream.ReadBuffer(&readCount, 4);
    EXPECT_EQ(readCount, 2);
    {
        // With a 1024-byte buffer the reader can fetch the tail along with its own 4 bytes.
        TReader reader(&stream, 1024);
        reader.ReadListBegin();
        EXPECT_EQ(reader.ReadInteger(), 7);
        reader.ReadListEnd();
        EXPECT_EQ(reader.GetPosition(), 8);
    }
    // Once the reader is gone the stream must stand after the consumed bytes, not after the
    // buffered ones, or the tail could not be read from here.
    EXPECT_EQ(stream.GetPosition(), 8);
    char tail[4];
    stream.ReadBuffer(tail, 4);
    EXPECT_EQ(String(tail, 4), "tail");
}

TEST(StreamingValuesTest, CopyValueReproducesEveryKind)
{
    // The outer list makes all these values one value, so a single CopyValue call carries them
    // across. Of the three closing ends, the first ends the item, the second the collection and
    // the third the outer list.
    const String bytes = Written([](TWriter& w) {
        w.WriteListBegin();
        w.WriteInteger(-5);
        w.WriteInteger(1LL << 50);
        w.WriteFloat(2.5L);
        w.WriteSingle(1.25f);
        w.WriteDouble(0.5);
        w.WriteCurrency(Currency::FromRaw(7));
        w.WriteDate(3.0);
        w.WriteString("s");
        w.WriteString(String(400, 'l'));
        w.WriteUTF8Str("\xC3\xA4");
        w.WriteWideString(u"w");
        w.WriteIdent("ident");
        w.WriteBoolean(false);
        w.WriteValue(vaNil);
        w.WriteBinaryBytes("\xFF", 1);
        w.WriteSetNames({"a", "b"});
        w.WriteValue(vaCollection);
        w.WriteListBegin();
        w.WriteStr("P");
        w.WriteInteger(1);
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
    });
    TStringStream in(bytes);
    TReader reader(&in, 1024);
    const String copy = Written([&](TWriter& w) { reader.CopyValue(&w); });
    // Comparing bytes also checks the tags. A single copied as a double would keep its value of
    // 1.25 and still fail here.
    EXPECT_EQ(copy, bytes);
}
