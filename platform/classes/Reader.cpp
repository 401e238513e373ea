// TReader, value level: the buffer, the tags and the values they carry.
// The component level (properties, components, fix-ups) is in
// ReaderComponents.cpp.

#include "platform/classes/Reader.h"

#include "platform/classes/StreamingConsts.h"
#include "platform/classes/StreamingText.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

TReader::TReader(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

// Flushing hands unread bytes back, so whoever uses the stream next starts where this reader
// logically stopped. The catch keeps exceptions from leaving the destructor.
TReader::~TReader()
{
    try {
        FlushBuffer();
    } catch (...) {
        // A stream that cannot seek back leaves its position after the
        // read-ahead; nothing else to do in a destructor.
    }
}

// The limit is tested before the increment: a constructor that throws gets no matching destructor
// call, so the count must still be unchanged at that point. It bounds the recursion that nested
// lists and collections in the input can cause.
TReader::TNestingGuard::TNestingGuard(TReader& Reader) : FReader(Reader)
{
    if (FReader.FNesting >= MaxFilerNesting)
        FReader.ReadError(SStreamTooDeep);
    ++FReader.FNesting;
}

void TReader::FlushBuffer()
{
    // The offset is negative by the number of unread bytes: with FBufPos 10 and FBufEnd 64, the
    // stream moves back 54.
    if (FBufEnd != FBufPos)
        FStream->Seek(static_cast<Int64>(FBufPos) - FBufEnd, soCurrent);
    FBufPos = 0;
    FBufEnd = 0;
}

// Call it only when the buffer is used up, since it overwrites the contents. End of stream raises
// instead of returning an empty buffer, which is why the loop in Read cannot spin; FBufEnd is
// zeroed first so the buffer stays consistent after the throw.
void TReader::FillBuffer()
{
    FBufEnd = static_cast<Integer>(FStream->Read(FBuffer.data(), FBufSize));
    FBufPos = 0;
    if (FBufEnd <= 0) {
        FBufEnd = 0;
        ReadError(SReadError);
    }
}

// Copies in pieces as the buffer runs dry, so Count may exceed the buffer size. A count of zero or
// less reads nothing. If the stream ends midway, the bytes already copied stay in Buf and the
// error is raised.
void TReader::Read(void* Buf, Integer Count)
{
    auto* out = static_cast<Byte*>(Buf);
    while (Count > 0) {
        if (FBufPos == FBufEnd)
            FillBuffer();
        const Integer n = std::min(Count, FBufEnd - FBufPos);
        std::memcpy(out, FBuffer.data() + FBufPos, static_cast<std::size_t>(n));
        FBufPos += n;
        out += n;
        Count -= n;
    }
}

Int64 TReader::GetPosition() const
{
    // The stream itself is ahead by the unread part of the buffer, so that part is subtracted.
    return FStream->GetPosition() - (FBufEnd - FBufPos);
}

void TReader::SetPosition(Int64 Value)
{
    // The buffer is dropped only after the stream has moved; if the move throws, the buffered
    // bytes still match the stream position.
    FStream->SetPosition(Value);
    FBufPos = 0;
    FBufEnd = 0;
}

void TReader::ReadError(const String& Message)
{
    throw EReadError(Message);
}

void TReader::PropValueError()
{
    ReadError(SInvalidPropertyValue);
}

// Guards lengths taken from the input before memory is allocated for them. Unread buffered bytes
// count as available: for Count 10 with 4 buffered, the stream must still hold 6. A negative count
// is an error.
void TReader::CheckAvailable(Int64 Count)
{
    if (Count < 0)
        ReadError(SReadError);
    const Int64 buffered = FBufEnd - FBufPos;
    if (Count <= buffered)
        return;
    const Int64 left = FStream->GetSize() - FStream->GetPosition();
    if (Count - buffered > left)
        ReadError(SReadError);
}

// The whole length is checked up front, so a truncated or negative size fails before anything is
// consumed; the bytes then go through Read so the buffer stays in step.
void TReader::SkipBytes(Int64 Count)
{
    CheckAvailable(Count);
    Byte scratch[256];
    while (Count > 0) {
        const Integer n = static_cast<Integer>(std::min<Int64>(Count, sizeof scratch));
        Read(scratch, n);
        Count -= n;
    }
}

// ---- tags -------------------------------------------------------------------

TValueType TReader::ReadValue()
{
    Byte tag = 0;
    Read(&tag, 1);
    return static_cast<TValueType>(tag);
}

// Peeks at the tag without consuming it. Stepping back one is possible even if the read refilled
// the buffer, because the tag is then its first byte.
TValueType TReader::NextValue()
{
    const TValueType result = ReadValue();
    --FBufPos; // the byte is still in the buffer: a read leaves FBufPos >= 1
    return result;
}

void TReader::CheckValue(TValueType Value)
{
    // On a mismatch the tag is put back and the whole value skipped before raising, so a caller
    // that catches the error continues at the next value. The other typed readers follow the same
    // pattern.
    if (ReadValue() != Value) {
        --FBufPos;
        SkipValue();
        PropValueError();
    }
}

// Only peeks: the terminator stays in place and must be consumed with ReadListEnd.
bool TReader::EndOfList()
{
    return NextValue() == vaNull;
}
void TReader::ReadListBegin()
{
    CheckValue(vaList);
}
void TReader::ReadListEnd()
{
    CheckValue(vaNull);
}

// The old contents are cleared once the list tag has been accepted. BeginUpdate is matched by
// EndUpdate on both the normal and the error path; after an error, the strings read so far remain.
void TReader::ReadStrings(TStrings* Strings)
{
    ReadListBegin();
    Strings->BeginUpdate();
    try {
        Strings->Clear();
        while (!EndOfList())
            Strings->Add(ReadString());
    } catch (...) {
        Strings->EndUpdate();
        throw;
    }
    Strings->EndUpdate();
    ReadListEnd();
}

void TReader::ReadSignature()
{
    char signature[4] = {};
    Read(signature, 4);
    if (std::memcmp(signature, FilerSignature, 4) != 0)
        ReadError(SInvalidImage);
}

// The prefix is optional and recognised by a high nibble of F; any other byte is left unread for
// the next call. The low bits are flags indexed by the TFilerFlag value. AChildPos is assigned
// only when ffChildPos is present, so the caller must initialise it.
void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos)
{
    Flags.Clear();
    if ((NextValue() & 0xF0) != 0xF0)
        return;
    const Byte prefix = ReadValue();
    for (const TFilerFlag flag : {ffInherited, ffChildPos, ffInline})
        if (prefix & (1u << flag))
            Flags.Include(flag);
    if (Flags.Contains(ffChildPos))
        AChildPos = ReadInteger();
}

// ---- numbers ----------------------------------------------------------------

namespace {

// Builds the value from the last byte down, making the result independent of the host's byte
// order: bytes 34 12 give 0x12, then 0x1234. The work is done unsigned and the final cast restores
// the sign, so a single FF read as int8 is -1.
template <typename T> T ReadLittleEndian(TReader& Reader)
{
    Byte bytes[sizeof(T)];
    Reader.Read(bytes, sizeof(T));
    std::make_unsigned_t<T> value = 0;
    for (int i = sizeof(T) - 1; i >= 0; --i)
        value = static_cast<std::make_unsigned_t<T>>((value << 8) | bytes[i]);
    return static_cast<T>(value);
}

// The bits are copied with memcpy because reading them through a pointer of another type would
// break the aliasing rules.
template <typename T, typename Bits> T ReadIeee(TReader& Reader)
{
    const Bits bits = ReadLittleEndian<Bits>(Reader);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Accepts the three narrower widths and sign-extends them. vaInt64 is refused here even if the
// number would fit; ReadInt64 takes all four.
Integer TReader::ReadInteger()
{
    switch (ReadValue()) {
    case vaInt8:
        return ReadLittleEndian<std::int8_t>(*this);
    case vaInt16:
        return ReadLittleEndian<std::int16_t>(*this);
    case vaInt32:
        return ReadLittleEndian<std::int32_t>(*this);
    default:
        --FBufPos;
        SkipValue();
        PropValueError();
    }
}

Int64 TReader::ReadInt64()
{
    if (NextValue() == vaInt64) {
        ReadValue();
        return ReadLittleEndian<std::int64_t>(*this);
    }
    // The tag was only peeked, so ReadInteger still sees it and also reports values that are not
    // integers.
    return ReadInteger();
}

bool TReader::ReadBoolean()
{
    switch (ReadValue()) {
    case vaTrue:
        return true;
    case vaFalse:
        return false;
    default:
        --FBufPos;
        SkipValue();
        PropValueError();
    }
}

Extended TReader::ReadFloat()
{
    // Peeking lets the integer cases hand over to readers that expect their own tag, while the
    // float cases consume it here. Anything that is neither float nor integer ends in
    // ReadInteger's error.
    switch (NextValue()) {
    case vaExtended: {
        ReadValue();
        Byte bytes[10];
        Read(bytes, 10);
        return BytesToExtended(bytes);
    }
    case vaDouble:
    case vaDate:
        ReadValue();
        return ReadIeee<double, std::uint64_t>(*this);
    case vaSingle:
        ReadValue();
        return ReadIeee<float, std::uint32_t>(*this);
    case vaCurrency:
        ReadValue();
        return Currency::FromRaw(ReadLittleEndian<std::int64_t>(*this)).ToExtended();
    case vaInt64:
        return static_cast<Extended>(ReadInt64());
    default:
        return ReadInteger();
    }
}

namespace {

// A wider float that the narrower type cannot hold is refused rather than
// converted (the conversion would be undefined).
template <typename T> T TReaderNarrowFloat(Extended Value, bool& Fits)
{
    // Infinities and NaN pass because the narrower type can represent them; a finite 1e39 does not
    // fit a Single, whose maximum is about 3.4e38.
    Fits = !std::isfinite(Value) || std::fabs(Value) <= std::numeric_limits<T>::max();
    return Fits ? static_cast<T>(Value) : T(0);
}

} // namespace

Single TReader::ReadSingle()
{
    // A value stored at the target's own width is taken bit for bit; other numbers go through
    // ReadFloat and the range check.
    if (NextValue() == vaSingle) {
        ReadValue();
        return ReadIeee<float, std::uint32_t>(*this);
    }
    bool fits = false;
    const Single value = TReaderNarrowFloat<Single>(ReadFloat(), fits);
    if (!fits)
        PropValueError();
    return value;
}

Double TReader::ReadDouble()
{
    if (NextValue() == vaDouble) {
        ReadValue();
        return ReadIeee<double, std::uint64_t>(*this);
    }
    bool fits = false;
    const Double value = TReaderNarrowFloat<Double>(ReadFloat(), fits);
    if (!fits)
        PropValueError();
    return value;
}

Currency TReader::ReadCurrency()
{
    if (NextValue() == vaCurrency) {
        ReadValue();
        return Currency::FromRaw(ReadLittleEndian<std::int64_t>(*this));
    }
    const Extended value = ReadFloat();
    // Written as a negated "in range" test so that NaN, for which both comparisons are false, is
    // refused along with infinities and values that are too large.
    if (!(value > -922337203685477.0L && value < 922337203685477.0L))
        PropValueError();
    return Currency::FromDouble(value);
}

TDateTime TReader::ReadDate()
{
    if (NextValue() == vaDate) {
        ReadValue();
        return ReadIeee<double, std::uint64_t>(*this);
    }
    return static_cast<TDateTime>(ReadFloat());
}

// ---- text -------------------------------------------------------------------

String TReader::ReadStr()
{
    Byte length = 0;
    Read(&length, 1);
    String result(length, '\0');
    if (length > 0)
        Read(result.data(), length);
    return result;
}

// Expects the tag to be consumed already. The length is checked against the remaining input before
// the string is allocated, so a corrupt length raises instead of requesting a huge block.
String TReader::ReadLengthPrefixedBytes()
{
    const Integer length = ReadLittleEndian<std::int32_t>(*this);
    CheckAvailable(length);
    String result(static_cast<std::size_t>(length), '\0');
    if (length > 0)
        Read(result.data(), length);
    return result;
}

String TReader::ReadString()
{
    switch (ReadValue()) {
    case vaString:
        return ReadStr();
    case vaLString:
    case vaUTF8String:
        return ReadLengthPrefixedBytes();
    case vaWString:
        // ReadWideString looks for the tag itself, so it is put back. The two methods call each
        // other, but each passes on only tags the other handles or rejects, so the recursion ends.
        --FBufPos;
        return Utf16ToUtf8(ReadWideString());
    default:
        --FBufPos;
        SkipValue();
        PropValueError();
    }
}

WideString TReader::ReadWideString()
{
    if (NextValue() != vaWString)
        return Utf8ToUtf16(ReadString());
    ReadValue();
    const Integer count = ReadLittleEndian<std::int32_t>(*this);
    // The count is in 16-bit units, so 3 units need 6 bytes. Widening before the multiplication
    // keeps a large count from overflowing, and a negative one is refused before the allocation.
    CheckAvailable(static_cast<Int64>(count) * 2);
    WideString result(static_cast<std::size_t>(count), u'\0');
    for (auto& unit : result)
        unit = static_cast<char16_t>(ReadLittleEndian<std::uint16_t>(*this));
    return result;
}

Char TReader::ReadChar()
{
    CheckValue(vaString);
    Byte length = 0;
    Read(&length, 1);
    // The text of a wrong length is skipped before raising, which leaves the reader at the next
    // value.
    if (length != 1) {
        SkipBytes(length);
        PropValueError();
    }
    Char result = 0;
    Read(&result, 1);
    return result;
}

// Values that have a tag of their own instead of stored text are returned as their words, so
// callers can treat them like other identifiers.
String TReader::ReadIdent()
{
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    case vaNull:
        return "Null";
    default:
        --FBufPos;
        SkipValue();
        PropValueError();
    }
}

// An empty name ends the set. Names are appended, so whatever the vector already holds is kept.
void TReader::ReadSetNames(std::vector<String>& Names)
{
    CheckValue(vaSet);
    for (String name = ReadStr(); !name.empty(); name = ReadStr())
        Names.push_back(name);
}

// ---- variants ---------------------------------------------------------------

Variant TReader::ReadVariant()
{
    // The tag is only peeked because the typed readers consume it themselves; vaNil and vaNull
    // have no such reader and are consumed here.
    switch (NextValue()) {
    case vaNil:
        ReadValue();
        return Unassigned();
    case vaNull:
        ReadValue();
        return Null();
    case vaInt8:
        return Variant(static_cast<signed char>(ReadInteger()));
    case vaInt16:
        return Variant(static_cast<short>(ReadInteger()));
    case vaInt32:
        return Variant(ReadInteger());
    case vaInt64:
        return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended:
    // An extended value is narrowed to Double, so one beyond Double's range raises.
    case vaDouble:
        return Variant(ReadDouble());
    case vaSingle:
        return Variant(ReadSingle());
    case vaCurrency:
        return Variant(ReadCurrency());
    case vaDate:
        return VarFromDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaUTF8String:
        return Variant(ReadString());
    case vaWString:
        return Variant(ReadWideString());
    case vaFalse:
    case vaTrue:
        return Variant(ReadBoolean());
    default:
        SkipValue();
        PropValueError();
    }
}

// ---- skipping ---------------------------------------------------------------

void TReader::SkipSetBody()
{
    while (!ReadStr().empty()) {
    }
}

// Entered after the vaList tag has been consumed. Elements can be lists themselves, hence the
// nesting guard.
void TReader::SkipList()
{
    TNestingGuard guard(*this);
    while (!EndOfList())
        SkipValue();
    ReadListEnd();
}

void TReader::SkipProperty()
{
    ReadStr();
    SkipValue();
}

// Entered after the vaCollection tag. Items repeat until vaNull; each is an optional integer
// followed by a list of name and value pairs with its own terminator.
void TReader::SkipCollection()
{
    TNestingGuard guard(*this);
    while (!EndOfList()) {
        const TValueType next = NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            SkipValue();
        ReadListBegin();
        while (!EndOfList())
            SkipProperty();
        ReadListEnd();
    }
    ReadListEnd();
}

// Consumes one complete value, tag included, without interpreting it. Sizes must match what the
// typed readers consume, or everything after the value would be read out of step. An unknown tag
// raises because its length cannot be known.
void TReader::SkipValue()
{
    const TValueType tag = ReadValue();
    switch (tag) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        break;
    case vaList:
        SkipList();
        break;
    case vaInt8:
        SkipBytes(1);
        break;
    case vaInt16:
        SkipBytes(2);
        break;
    case vaInt32:
    case vaSingle:
        SkipBytes(4);
        break;
    case vaExtended:
        SkipBytes(10);
        break;
    case vaString:
    case vaIdent:
        ReadStr();
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        // A negative length is refused by SkipBytes, so it cannot move the reader backwards.
        SkipBytes(ReadLittleEndian<std::int32_t>(*this));
        break;
    case vaSet:
        SkipSetBody();
        break;
    case vaCollection:
        SkipCollection();
        break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
        SkipBytes(8);
        break;
    case vaWString:
        SkipBytes(static_cast<Int64>(ReadLittleEndian<std::int32_t>(*this)) * 2);
        break;
    default:
        ReadError(Format(SInvalidValueTag, {static_cast<Integer>(tag)}));
    }
}

// Copies one value by decoding and writing it again, recursing into lists and collections. The tag
// is only peeked, so cases that use a typed reader leave it in place, while the others consume it
// themselves.
void TReader::CopyValue(TWriter* Writer)
{
    switch (NextValue()) {
    case vaNull:
        ReadValue();
        Writer->WriteValue(vaNull);
        break;
    case vaNil:
        ReadValue();
        Writer->WriteValue(vaNil);
        break;
    case vaFalse:
    case vaTrue:
        Writer->WriteBoolean(ReadBoolean());
        break;
    case vaList: {
        TNestingGuard guard(*this);
        ReadValue();
        Writer->WriteListBegin();
        while (!EndOfList())
            CopyValue(Writer);
        ReadListEnd();
        Writer->WriteListEnd();
        break;
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        Writer->WriteInteger(ReadInt64());
        break;
    case vaExtended:
        Writer->WriteFloat(ReadFloat());
        break;
    case vaSingle:
        Writer->WriteSingle(ReadSingle());
        break;
    case vaDouble:
        Writer->WriteDouble(ReadDouble());
        break;
    case vaCurrency:
        Writer->WriteCurrency(ReadCurrency());
        break;
    case vaDate:
        Writer->WriteDate(ReadDate());
        break;
    case vaString:
    case vaLString:
    case vaUTF8String:
        Writer->WriteString(ReadString());
        break;
    case vaWString:
        Writer->WriteWideString(ReadWideString());
        break;
    case vaIdent:
        Writer->WriteIdent(ReadIdent());
        break;
    case vaBinary: {
        ReadValue();
        const String bytes = ReadLengthPrefixedBytes();
        Writer->WriteBinaryBytes(bytes.data(), static_cast<Integer>(bytes.size()));
        break;
    }
    case vaSet: {
        std::vector<String> names;
        ReadSetNames(names);
        Writer->WriteSetNames(names);
        break;
    }
    case vaCollection: {
        TNestingGuard guard(*this);
        ReadValue();
        // The collection tag takes the place of a list start, so the WriteListEnd after the loop
        // closes it.
        Writer->WriteValue(vaCollection);
        while (!EndOfList()) {
            const TValueType next = NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                Writer->WriteInteger(ReadInteger());
            ReadListBegin();
            Writer->WriteListBegin();
            while (!EndOfList()) {
                // Property names carry no tag, so they are copied with the plain string calls
                // before their tagged value.
                Writer->WriteStr(ReadStr());
                CopyValue(Writer);
            }
            ReadListEnd();
            Writer->WriteListEnd();
        }
        ReadListEnd();
        Writer->WriteListEnd();
        break;
    }
    default:
        ReadError(Format(SInvalidValueTag, {static_cast<Integer>(ReadValue())}));
    }
}

// ---- defined properties -----------------------------------------------------

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool)
{
    // FPropName holds the name of the property waiting to be read; the comparison ignores case.
    // Clearing it marks the property as handled, so later calls no longer match. If ReadData
    // throws, the name stays set.
    if (ReadData && !FPropName.empty() && SameText(Name, FPropName)) {
        ReadData(this);
        FPropName.clear();
    }
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool)
{
    if (!ReadData || FPropName.empty() || !SameText(Name, FPropName))
        return;
    if (ReadValue() != vaBinary) {
        --FBufPos;
        SkipValue();
        PropValueError();
    }
    const String bytes = ReadLengthPrefixedBytes();
    // The callback works on a copy of the data, rewound to its start. The reader is already past
    // the value by then, so however much the callback reads, the next property starts in the right
    // place.
    TMemoryStream data;
    data.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    data.SetPosition(0);
    ReadData(&data);
    FPropName.clear();
}
