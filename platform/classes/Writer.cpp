// TWriter, value level: the buffer, the tags and the values they carry.
// The component level (properties, components, ancestors) is in
// WriterComponents.cpp.

#include "platform/classes/Writer.h"

#include "platform/classes/StreamingConsts.h"
#include "platform/classes/StreamingText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Encodes values as bytes for the component stream: typically a tag from WriteValue, then the
// payload, with multi-byte integers lowest byte first. The bytes pass through Write, which
// collects them in FBuffer and hands them to the stream when the buffer is full, on FlushBuffer,
// before a seek and on destruction. FBufPos is the shared state: it counts the bytes the stream
// has not received yet, so the logical position is the stream's plus FBufPos. Property names go
// out as untagged short strings ahead of their value.
TWriter::TWriter(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TWriter::~TWriter()
{
    // An exception leaving a destructor would terminate the program, so a failing stream is
    // swallowed here.
    try {
        WriteBuffer();
    } catch (...) {
        // See the header: FlushBuffer reports a failing stream.
    }
}

void TWriter::WriteBuffer()
{
    if (FBufPos > 0) {
        const Integer count = FBufPos;
        // Cleared before the stream call, so that a write that raises leaves an empty buffer and
        // the destructor does not send the same bytes again.
        FBufPos = 0;
        FStream->WriteBuffer(FBuffer.data(), count);
    }
}

void TWriter::FlushBuffer()
{
    WriteBuffer();
}

void TWriter::Write(const void* Buf, Integer Count)
{
    const auto* in = static_cast<const Byte*>(Buf);
    // A block larger than the free space is split. With a 16-byte buffer, 10 bytes free and Count
    // 25, the passes copy 10 and then 15 bytes. A full buffer is flushed only when more bytes
    // follow.
    while (Count > 0) {
        if (FBufPos == FBufSize)
            WriteBuffer();
        const Integer n = std::min(Count, FBufSize - FBufPos);
        std::memcpy(FBuffer.data() + FBufPos, in, static_cast<std::size_t>(n));
        FBufPos += n;
        in += n;
        Count -= n;
    }
}

Int64 TWriter::GetPosition() const
{
    return FStream->GetPosition() + FBufPos;
}

void TWriter::SetPosition(Int64 Value)
{
    // Buffered bytes belong at the old position and must reach the stream before it moves.
    WriteBuffer();
    FStream->SetPosition(Value);
}

namespace {

// Takes the lowest byte first by shifting, so the result does not depend on the host's byte order.
// Working on the unsigned counterpart gives negative values a fixed bit pattern: int16 -2 is
// 0xFFFE and goes out as FE FF.
template <typename T> void WriteLittleEndian(TWriter& Writer, T Value)
{
    Byte bytes[sizeof(T)];
    auto bits = static_cast<std::make_unsigned_t<T>>(Value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<Byte>(bits & 0xFF);
        bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
    }
    Writer.Write(bytes, sizeof(T));
}

// Copies the bit pattern of a float into an integer, which must have the same width. Single 1.0 is
// 0x3F800000 and goes out as 00 00 80 3F.
template <typename Bits, typename T> void WriteIeee(TWriter& Writer, T Value)
{
    Bits bits;
    std::memcpy(&bits, &Value, sizeof bits);
    WriteLittleEndian(Writer, bits);
}

// Lengths are stored as Integer, so a size beyond its range raises instead of wrapping to a wrong
// count.
Integer StreamCheckedLength(std::size_t Size)
{
    if (Size > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
        throw EWriteError(SWriteError);
    return static_cast<Integer>(Size);
}

} // namespace

void TWriter::WriteValue(TValueType Value)
{
    const Byte tag = Value;
    Write(&tag, 1);
}

void TWriter::WriteBoolean(bool Value)
{
    WriteValue(Value ? vaTrue : vaFalse);
}

void TWriter::WriteChar(Char Value)
{
    WriteValue(vaString);
    const Byte length = 1;
    Write(&length, 1);
    Write(&Value, 1);
}

void TWriter::WriteInteger(Int64 Value)
{
    // The ranges are tried from the smallest up. 127 takes vaInt8 and one byte; 200 is past the
    // signed byte range and takes vaInt16 with C8 00.
    if (Value >= -128 && Value <= 127) {
        WriteValue(vaInt8);
        WriteLittleEndian(*this, static_cast<std::int8_t>(Value));
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValue(vaInt16);
        WriteLittleEndian(*this, static_cast<std::int16_t>(Value));
    } else if (Value >= std::numeric_limits<std::int32_t>::min() &&
               Value <= std::numeric_limits<std::int32_t>::max()) {
        WriteValue(vaInt32);
        WriteLittleEndian(*this, static_cast<std::int32_t>(Value));
    } else {
        WriteValue(vaInt64);
        WriteLittleEndian(*this, Value);
    }
}

void TWriter::WriteFloat(Extended Value)
{
    Byte bytes[10];
    ExtendedToBytes(Value, bytes);
    WriteValue(vaExtended);
    Write(bytes, 10);
}

void TWriter::WriteSingle(Single Value)
{
    WriteValue(vaSingle);
    WriteIeee<std::uint32_t>(*this, Value);
}

void TWriter::WriteDouble(Double Value)
{
    WriteValue(vaDouble);
    WriteIeee<std::uint64_t>(*this, Value);
}

void TWriter::WriteCurrency(Currency Value)
{
    WriteValue(vaCurrency);
    // The integer inside Currency is stored as it is, so nothing is rounded through a floating
    // type.
    WriteLittleEndian(*this, Value.Value);
}

void TWriter::WriteDate(TDateTime Value)
{
    WriteValue(vaDate);
    WriteIeee<std::uint64_t>(*this, Value);
}

void TWriter::WriteStr(const String& Value)
{
    // Checked before the length byte goes out, because one byte cannot hold more than 255.
    if (Value.size() > 255)
        throw EWriteError(Format(SStringTooLong, {static_cast<Integer>(Value.size())}));
    const Byte length = static_cast<Byte>(Value.size());
    Write(&length, 1);
    Write(Value.data(), length);
}

void TWriter::WriteString(const String& Value)
{
    // Non-ASCII text takes the UTF-8 tag whatever its length. ASCII text of 255 bytes still fits
    // the one-byte length; 256 bytes need vaLString and an Integer length.
    if (!IsAsciiText(Value)) {
        WriteUTF8Str(Value);
    } else if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
    } else {
        WriteValue(vaLString);
        const Integer length = StreamCheckedLength(Value.size());
        WriteLittleEndian(*this, length);
        Write(Value.data(), length);
    }
}

void TWriter::WriteUTF8Str(const String& Value)
{
    WriteValue(vaUTF8String);
    const Integer length = StreamCheckedLength(Value.size());
    WriteLittleEndian(*this, length);
    Write(Value.data(), length);
}

void TWriter::WriteWideString(const WideString& Value)
{
    WriteValue(vaWString);
    // Counts UTF-16 units, not bytes or characters: a surrogate pair counts as two.
    const Integer count = StreamCheckedLength(Value.size());
    WriteLittleEndian(*this, count);
    for (const char16_t unit : Value)
        WriteLittleEndian(*this, static_cast<std::uint16_t>(unit));
}

void TWriter::WriteIdent(const String& Ident)
{
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "Null"))
        WriteValue(vaNull);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else {
        // Other identifiers are stored as short strings and so share the 255-byte limit of
        // WriteStr.
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}
void TWriter::WriteListEnd()
{
    // The end marker is the same tag that stands for a Null value; only its place in the stream
    // tells them apart.
    WriteValue(vaNull);
}

void TWriter::WriteStrings(const TStrings* Strings)
{
    WriteListBegin();
    for (Integer i = 0; i < Strings->GetCount(); ++i)
        WriteString(Strings->Get(i));
    WriteListEnd();
}
void TWriter::WriteSignature()
{
    Write(FilerSignature, 4);
}

void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos)
{
    if (Flags.Empty())
        return;
    Byte prefix = 0xF0;
    // Each flag sets the bit at its own enum position, so renumbering TFilerFlag would change the
    // stream format.
    for (const TFilerFlag flag : {ffInherited, ffChildPos, ffInline})
        if (Flags.Contains(flag))
            prefix = static_cast<Byte>(prefix | (1u << flag));
    Write(&prefix, 1);
    if (Flags.Contains(ffChildPos))
        WriteInteger(AChildPos);
}

void TWriter::WriteBinaryBytes(const void* Data, Integer Count)
{
    WriteValue(vaBinary);
    WriteLittleEndian(*this, Count);
    Write(Data, Count);
}

void TWriter::WriteSetNames(const std::vector<String>& Names)
{
    WriteValue(vaSet);
    // An empty string ends the set, so an empty name must be skipped; written in the middle it
    // would cut off the names after it.
    for (const String& name : Names)
        if (!name.empty())
            WriteStr(name);
    WriteStr(String());
}

void TWriter::WriteBinary(const TStreamProc& WriteData)
{
    // The byte count goes ahead of the data but is known only after the callback has run, hence
    // the detour through memory.
    TMemoryStream data;
    WriteData(&data);
    WriteBinaryBytes(data.GetMemory(),
                     StreamCheckedLength(static_cast<std::size_t>(data.GetSize())));
}

void TWriter::WriteVariant(const Variant& Value)
{
    const TVarType type = VarType(Value);
    switch (type) {
    case varEmpty:
        WriteValue(vaNil);
        break;
    case varNull:
        WriteValue(vaNull);
        break;
    case varOleStr:
        WriteWideString(Value.AsWideString());
        break;
    case varString:
        WriteString(Value.AsString());
        break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
        // The width of the variant's type is not kept: a varInt64 holding 5 goes out as vaInt8.
        WriteInteger(Value.AsInt64());
        break;
    case varSingle:
        WriteSingle(static_cast<Single>(Value.AsDouble()));
        break;
    case varDouble:
        WriteDouble(Value.AsDouble());
        break;
    case varCurrency:
        WriteCurrency(Value.AsCurrency());
        break;
    case varDate:
        WriteDate(Value.AsDateTime());
        break;
    case varBoolean:
        WriteBoolean(Value.AsBoolean());
        break;
    default:
        throw EWriteError(Format(SUnsupportedVariant, {static_cast<Integer>(type)}));
    }
}

// ---- defined properties -----------------------------------------------------

void TWriter::WritePropName(const String& PropName)
{
    // The path prefix counts towards the 255-byte limit of WriteStr.
    WriteStr(FPropPath + PropName);
}

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData)
{
    // Name and value belong together: without data neither is written, and WriteData has to supply
    // the value that follows the name.
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteData(this);
    }
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData)
{
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteBinary(WriteData);
    }
}
