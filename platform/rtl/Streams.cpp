/*
 * Implements reading, writing and seeking over descriptors, files, memory, strings and compiled-in
 * resources behind one interface. The base class builds its all-or-nothing transfers, its copying
 * and its default size query on the virtual Read, Write and Seek. SaveStreamToFile lets a callback
 * fill a buffered replacement file and commits it last, so a failed write leaves the target name
 * alone. The memory streams share a block pointer, a size and a position, and TMemoryStream
 * changes its block through SetCapacity and Realloc.
 */
#include "platform/rtl/Streams.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* SCantWriteResourceStream = "Can't write to a read-only resource stream";

// The growth step of a memory stream's block.
constexpr Int64 MemoryStreamDelta = 0x2000;

// Largest piece one Read or Write call moves when a 64-bit count is split.
constexpr Int64 StreamChunk = 0x40000000;

// Offset + origin as a position, saturating instead of overflowing.
Int64 StreamSeekTarget(Int64 position, Int64 size, Int64 offset, TSeekOrigin origin)
{
    const Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
    Int64 result = 0;
    // The sum can only overflow in the direction of offset, so its sign picks the limit: position
    // 10 plus the largest Int64 gives the largest Int64, not a negative number.
    if (__builtin_add_overflow(base, offset, &result))
        return offset < 0 ? std::numeric_limits<Int64>::min() : std::numeric_limits<Int64>::max();
    return result;
}

} // namespace

// ---- TStream ----------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, Integer Count)
{
    // A count of 0 passes without calling Read. After a short read the bytes that did arrive are
    // already taken from the stream.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, Integer Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(SWriteError);
}

// Copies in pieces of at most 0xF000 (61440) bytes: 100000 bytes go as 61440 and then 38560. An
// exception midway leaves the earlier pieces written.
Int64 TStream::CopyFrom(TStream* Source, Int64 Count)
{
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    // GetSize answers -1 for a descriptor that cannot seek. A negative count must stop here, as
    // the cast below would turn it into a huge buffer size.
    if (Count < 0)
        throw EReadError(SReadError);
    const Int64 result = Count;
    std::vector<Byte> buffer(static_cast<std::size_t>(std::min<Int64>(Count, 0xF000)));
    while (Count != 0) {
        const Integer n = static_cast<Integer>(std::min<Int64>(Count, buffer.size()));
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        Count -= n;
    }
    return result;
}

// Measures by seeking to the end and back, so the stream must be seekable. On a TAtomicFileStream,
// which does not override it, this flushes the buffer.
Int64 TStream::GetSize()
{
    const Int64 position = Seek(0, soCurrent);
    const Int64 result = Seek(0, soEnd);
    Seek(position, soBeginning);
    return result;
}

// Ignores the request by default; TAtomicFileStream and TResourceStream inherit this.
void TStream::SetSize(Int64) {}

// ---- THandleStream ----------------------------------------------------------

Integer THandleStream::Read(void* Buffer, Integer Count)
{
    if (Count <= 0 || FHandle < 0)
        return 0;
    ssize_t n;
    do
        n = ::read(FHandle, Buffer, static_cast<std::size_t>(Count));
    while (n < 0 && errno == EINTR);
    // An error and the end of the data both answer 0, so a caller cannot tell them apart here.
    return n < 0 ? 0 : static_cast<Integer>(n);
}

Integer THandleStream::Write(const void* Buffer, Integer Count)
{
    if (Count <= 0 || FHandle < 0)
        return 0;
    // A pipe or a full disk may take less than asked: carry on until it
    // takes nothing more.
    std::size_t written = 0;
    // The error code is dropped: a failure shows only as a smaller count, which WriteBuffer turns
    // into an exception.
    WriteAllBytes(FHandle, Buffer, static_cast<std::size_t>(Count), &written);
    return static_cast<Integer>(written);
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), whence));
}

void THandleStream::SetSize(Int64 NewSize)
{
    // Leaves the position at the new end, whether the file grew or shrank.
    Seek(NewSize, soBeginning);
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError(Format("Cannot set the size of a stream: %s",
                                  {std::strerror(NewSize < 0 ? EINVAL : errno)}));
}

// ---- TFileStream ------------------------------------------------------------

TFileStream::TFileStream(const String& FileName, Word Mode) : TFileStream(FileName, Mode, 0666) {}

TFileStream::TFileStream(const String& FileName, Word Mode, Cardinal Rights)
    : THandleStream(-1), FFileName(FileName)
{
    // A FIFO would hold the open until the other end came, or (opened for
    // reading and writing) take what is written and lose it.
    const String kind = NotARegularFile(FileName);
    // Only the high byte decides, so a share mode or'ed into fmCreate changes nothing.
    if ((Mode & 0xFF00) == 0xFF00) {
        // Opened through a link, so its file takes the content: FileToWrite's rule.
        String refused;
        FileToWrite(FileName, refused);
        if (!refused.empty())
            throw EFCreateError(Format(SFCreateError, {FileName}) + ": " + refused);
        FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC,
                         static_cast<mode_t>(Rights));
        if (FHandle < 0)
            throw EFCreateError(Format(SFCreateError, {FileName}));
        return;
    }
    if (!kind.empty())
        throw EFOpenError(Format(SFOpenError, {FileName}) + ": " + kind);
    static constexpr int accessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // The low two bits select the access: 0x0022 (fmOpenReadWrite with fmShareDenyWrite) gives 2,
    // O_RDWR. The value 3 names no access, so nothing is opened and the handle stays -1, which
    // throws below.
    const Word access = Mode & 3;
    if (access < 3)
        FHandle = ::open(FileName.c_str(), accessFlags[access] | O_CLOEXEC);
    struct stat info {};
    // POSIX lets a folder be opened for reading, so the open descriptor is checked. It is closed
    // here because the destructor does not run when the constructor throws.
    if (FHandle >= 0 && (::fstat(FHandle, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(FHandle);
        FHandle = -1;
    }
    if (FHandle < 0)
        throw EFOpenError(Format(SFOpenError, {FileName}));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

// ---- TAtomicFileStream ------------------------------------------------------

namespace {

constexpr std::size_t AtomicFileBuffer = 0x10000; // bytes gathered before one write

} // namespace

TAtomicFileStream::TAtomicFileStream(const String& FileName) : FFileName(FileName)
{
    String refused;
    if (!FFile.Open(FileName, refused))
        throw EFCreateError(Format(SFCreateError, {FileName}) + ": " + refused);
    // A borrowed copy: the descriptor belongs to FFile, and this class only resets the copy to -1.
    FHandle = FFile.GetHandle();
    FBuffer.reserve(AtomicFileBuffer);
}

TAtomicFileStream::~TAtomicFileStream()
{
    Discard();
}

void TAtomicFileStream::Discard()
{
    FFile.Discard();
    FHandle = -1;
}

// After the first failure nothing more is written: later calls just empty the buffer and answer
// false, and FError keeps the first error.
bool TAtomicFileStream::Flush()
{
    if (!FFailed && !FBuffer.empty()) {
        FError = WriteAllBytes(FHandle, FBuffer.data(), FBuffer.size());
        FFailed = FError != 0;
    }
    FBuffer.clear();
    return !FFailed;
}

// Answers 0 like a stream at its end, so ReadBuffer with a nonzero count throws.
Integer TAtomicFileStream::Read(void*, Integer)
{
    return 0;
}

Integer TAtomicFileStream::Write(const void* Buffer, Integer Count)
{
    if (Count <= 0 || FHandle < 0 || FFailed)
        return 0;
    const std::size_t count = static_cast<std::size_t>(Count);
    // With 65000 bytes held, 1000 more would exceed 65536, so the 65000 are written first.
    if (FBuffer.size() + count > AtomicFileBuffer && !Flush())
        return 0;
    // A piece this large is written at once. The assign loses nothing, since any bytes held were
    // flushed above.
    if (count >= AtomicFileBuffer) {
        FBuffer.assign(static_cast<const char*>(Buffer), count);
        return Flush() ? Count : 0;
    }
    FBuffer.append(static_cast<const char*>(Buffer), count);
    // Accepted means buffered: the disk may still refuse these bytes at a later flush, which
    // Commit checks.
    return Count;
}

Int64 TAtomicFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    if (FHandle < 0)
        return -1;
    // A plain position query is answered without a flush, as the file's offset plus the bytes
    // still buffered.
    if (Offset == 0 && Origin == soCurrent)
        return static_cast<Int64>(::lseek(FHandle, 0, SEEK_CUR)) +
               static_cast<Int64>(FBuffer.size());
    // The buffered bytes belong at the old offset, so they must reach the file before it moves. A
    // failure is remembered in FFailed, not reported here.
    Flush();
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), whence));
}

void TAtomicFileStream::CheckWrites()
{
    if (!FFailed)
        return;
    // Discard leaves FFailed and FError alone, so the reason can still be reported after it.
    Discard();
    throw EWriteError(Format(SFWriteError, {FFileName, String(std::strerror(FError))}));
}

void TAtomicFileStream::Commit()
{
    // The handle is -1 after an earlier Commit or a failed write, so a stream commits at most
    // once.
    if (FHandle < 0)
        throw EWriteError(SWriteError);
    // The last buffered bytes must go out before the check, or their failure would be missed.
    Flush();
    CheckWrites();
    FHandle = -1;
    String reason;
    if (!FFile.Commit(reason))
        throw EWriteError(Format(SFWriteError, {FFileName, reason}));
}

void SaveStreamToFile(const String& FileName, const std::function<void(TStream&)>& Write)
{
    TAtomicFileStream stream(FileName);
    try {
        // Any exception that leaves this function skips Commit, and the stream's destructor then
        // drops the new file.
        Write(stream);
    } catch (const EWriteError&) {
        stream.CheckWrites(); // a write the disk refused: its file and reason
        throw;
    }
    stream.Commit();
}

// ---- TCustomMemoryStream ----------------------------------------------------

void TCustomMemoryStream::SetPointer(Pointer Ptr, Int64 Size)
{
    // Neither frees the old block nor moves FPosition; both are left to the caller.
    FMemory = Ptr;
    FSize = Size;
}

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count)
{
    if (FPosition < 0 || Count <= 0 || FPosition >= FSize)
        return 0;
    // With 10 bytes left and a Count of 100, n is 10. It cannot exceed Count, so the cast back to
    // Integer fits.
    const Integer n = static_cast<Integer>(std::min<Int64>(FSize - FPosition, Count));
    std::memcpy(Buffer, static_cast<const Byte*>(FMemory) + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    // Not limited to the data: with a size of 10, an offset of 5 from soEnd gives 15.
    FPosition = StreamSeekTarget(FPosition, FSize, Offset, Origin);
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream)
{
    // Reads the block directly, so FPosition does not move.
    for (Int64 done = 0; done < FSize;) {
        const Integer n = static_cast<Integer>(std::min(FSize - done, StreamChunk));
        Stream->WriteBuffer(static_cast<const Byte*>(FMemory) + done, n);
        done += n;
    }
}

void TCustomMemoryStream::SaveToFile(const String& FileName)
{
    SaveStreamToFile(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}

// ---- TMemoryStream ----------------------------------------------------------

TMemoryStream::~TMemoryStream()
{
    std::free(FMemory);
}

void TMemoryStream::Clear()
{
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count)
{
    // The last test keeps FPosition + Count from overflowing.
    if (FPosition < 0 || Count < 0 || FPosition > std::numeric_limits<Int64>::max() - Count)
        return 0;
    const Int64 end = FPosition + Count;
    if (end <= 0)
        return 0;
    if (end > FSize) {
        if (end > FCapacity)
            SetCapacity(end);
        // A write past the end leaves zeros in the gap, not stale memory.
        if (FPosition > FSize)
            std::memset(static_cast<Byte*>(FMemory) + FSize, 0,
                        static_cast<std::size_t>(FPosition - FSize));
        FSize = end;
    }
    if (Count > 0)
        std::memcpy(static_cast<Byte*>(FMemory) + FPosition, Buffer,
                    static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

void TMemoryStream::SetSize(Int64 NewSize)
{
    const Int64 oldPosition = FPosition;
    const Int64 oldSize = FSize;
    // Done first, so that an exception from Realloc leaves size and position unchanged.
    SetCapacity(NewSize);
    FSize = NewSize;
    // Added bytes are undefined after a realloc, and spare room in the block may hold data from
    // before a shrink, so the grown part is cleared.
    if (NewSize > oldSize)
        std::memset(static_cast<Byte*>(FMemory) + oldSize, 0,
                    static_cast<std::size_t>(NewSize - oldSize));
    if (oldPosition > NewSize)
        Seek(0, soEnd);
}

void TMemoryStream::SetCapacity(Int64 NewCapacity)
{
    // Realloc may raise NewCapacity through the reference, so FCapacity is set from it only
    // afterwards.
    Pointer memory = Realloc(NewCapacity);
    SetPointer(memory, FSize);
    FCapacity = NewCapacity;
}

Pointer TMemoryStream::Realloc(Int64& NewCapacity)
{
    // The upper limit leaves room for the rounding below, which adds 8191 and clears the low bits:
    // 1 becomes 8192 and 8193 becomes 16384.
    if (NewCapacity < 0 || NewCapacity > std::numeric_limits<Int64>::max() - MemoryStreamDelta)
        throw EStreamError(SMemoryStreamError);
    // The exact current size stays exact: SetSize to the size trims the block.
    if (NewCapacity > 0 && NewCapacity != FSize)
        NewCapacity = (NewCapacity + (MemoryStreamDelta - 1)) & ~(MemoryStreamDelta - 1);
    if (NewCapacity == FCapacity)
        return FMemory;
    if (NewCapacity == 0) {
        std::free(FMemory);
        return nullptr;
    }
    // When realloc fails the old block stays valid, and FMemory still points to it as the
    // exception leaves.
    Pointer result = std::realloc(FMemory, static_cast<std::size_t>(NewCapacity));
    if (!result)
        throw EStreamError(SMemoryStreamError);
    return result;
}

// Replaces the old content but does not rewind: FPosition stays where it was unless the new size
// is smaller. A source that delivers less than its GetSize announced makes ReadBuffer throw.
void TMemoryStream::LoadFromStream(TStream* Stream)
{
    Stream->SetPosition(0);
    const Int64 count = Stream->GetSize();
    SetSize(count);
    for (Int64 done = 0; done < count;) {
        const Integer n = static_cast<Integer>(std::min(count - done, StreamChunk));
        Stream->ReadBuffer(static_cast<Byte*>(FMemory) + done, n);
        done += n;
    }
}

void TMemoryStream::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

// ---- TStringStream ----------------------------------------------------------

Integer TStringStream::Read(void* Buffer, Integer Count)
{
    const Int64 size = GetSize();
    if (Count <= 0 || FPosition >= size)
        return 0;
    const Integer n = static_cast<Integer>(std::min<Int64>(size - FPosition, Count));
    std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

Integer TStringStream::Write(const void* Buffer, Integer Count)
{
    if (Count <= 0)
        return 0;
    // At the end the bytes are appended: no zero fill before the copy.
    if (static_cast<std::size_t>(FPosition) == FDataString.size()) {
        FDataString.append(static_cast<const char*>(Buffer), static_cast<std::size_t>(Count));
        FPosition += Count;
        return Count;
    }
    // Overwrites in place; what lies beyond the written bytes stays.
    const std::size_t end = static_cast<std::size_t>(FPosition) + static_cast<std::size_t>(Count);
    // At position 4 of a 6-byte string, writing 3 bytes ends at 7 and grows it by one; writing 1
    // byte keeps the size and the last byte.
    if (end > FDataString.size())
        FDataString.resize(end);
    std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition += Count;
    return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 size = GetSize();
    // Unlike TCustomMemoryStream::Seek this clamps, and Write and ReadString rely on it when they
    // index the string with FPosition.
    FPosition = std::clamp<Int64>(StreamSeekTarget(FPosition, size, Offset, Origin), 0, size);
    return FPosition;
}

void TStringStream::SetSize(Int64 NewSize)
{
    // A negative size counts as 0. The position is pulled back afterwards so that it stays within
    // the string.
    FDataString.resize(static_cast<std::size_t>(std::max<Int64>(NewSize, 0)));
    FPosition = std::min(FPosition, GetSize());
}

String TStringStream::ReadString(Integer Count)
{
    const Int64 size = GetSize();
    // With 4 bytes left, a Count of 10 gives 4 and a negative Count gives 0.
    const Int64 n = std::clamp<Int64>(std::min<Int64>(Count, size - FPosition), 0, size);
    String result =
        FDataString.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(n));
    FPosition += n;
    return result;
}

void TStringStream::WriteString(const String& AString)
{
    // Appends at the end and overwrites elsewhere, as Write does.
    Write(AString.data(), static_cast<Integer>(AString.size()));
}

// ---- TResourceStream --------------------------------------------------------

TResourceStream::TResourceStream(const String& ResName, const String& ResType)
{
    // The stream reads the registered data in place, without a copy, so there is nothing to free.
    const TResourceEntry* entry = FindResourceEntry(ResName, ResType);
    if (!entry)
        throw EResNotFound(Format(SResNotFound, {ResName}));
    // Read-only: Write refuses, so the constant data is never written.
    SetPointer(const_cast<Byte*>(entry->Data), static_cast<Int64>(entry->Size));
}

// Throws whatever the count, where the other streams answer a short count.
Integer TResourceStream::Write(const void*, Integer)
{
    throw EStreamError(SCantWriteResourceStream);
}
