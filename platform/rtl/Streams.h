#pragma once
// Streams: the abstract TStream, streams over file descriptors and files,
// memory and string streams, and TResourceStream over the resources compiled
// into the program (see Resources.h).
//
// Positions and sizes are 64-bit; counts of one Read or Write are Integer.
// Read and Write answer what they moved and never raise; ReadBuffer and
// WriteBuffer raise EReadError / EWriteError when the full count does not move.

#include "platform/rtl/Files.h"
#include "platform/rtl/System.h"

#include <functional>
#include <utility>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
// The older spelling of the same origins.
inline constexpr TSeekOrigin soFromBeginning = soBeginning;
inline constexpr TSeekOrigin soFromCurrent = soCurrent;
inline constexpr TSeekOrigin soFromEnd = soEnd;

// File modes: one access mode or'ed with one share mode. Share modes are
// accepted and ignored (POSIX has no mandatory sharing).
inline constexpr Word fmCreate = 0xFFFF; // create or empty, then read and write
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;

class TStream {
public:
    TStream() = default;
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Up to Count bytes; answers how many moved (0 at the end or on failure).
    virtual Integer Read(void* Buffer, Integer Count) = 0;
    virtual Integer Write(const void* Buffer, Integer Count) = 0;
    // Answers the new position.
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    void ReadBuffer(void* Buffer, Integer Count);
    void WriteBuffer(const void* Buffer, Integer Count);
    // Copies Count bytes from Source's position; Count 0 copies the whole of
    // Source from its start. Answers the bytes copied.
    Int64 CopyFrom(TStream* Source, Int64 Count);

    Int64 GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
    virtual Int64 GetSize();
    virtual void SetSize(Int64 NewSize);
};

// A stream over an open POSIX file descriptor, which it does not close.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : FHandle(AHandle) {}

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    // Cuts or extends the file at NewSize; raises EStreamError on failure.
    void SetSize(Int64 NewSize) override;

    int GetHandle() const { return FHandle; }

protected:
    int FHandle; // -1 once closed
};

// A stream over a named file. Raises EFCreateError "Cannot create file %s"
// when fmCreate fails and EFOpenError "Cannot open file %s" when opening
// fails (a folder counts as a file that cannot be opened).
class TFileStream : public THandleStream {
public:
    TFileStream(const String& FileName, Word Mode);
    // Rights: the permission bits a created file gets (before the umask).
    TFileStream(const String& FileName, Word Mode, Cardinal Rights);
    ~TFileStream() override;

    const String& GetFileName() const { return FFileName; }

private:
    String FFileName;
};

// A write-only stream that builds a new file for FileName beside it
// (TFileReplacement, Files.h: FileToWrite's rule, no name while written
// where the file system allows, the old file's owner and permission bits
// kept). Commit puts the finished file over the name in one rename; a stream
// freed without Commit drops it, so an earlier file of that name stays as it
// was (or none appears). Writes are buffered; one that fails is remembered
// and Commit raises EWriteError "Cannot write file %s: %s" (the name as
// given, the system's reason), so a short file never takes the name. The
// constructor raises EFCreateError "Cannot create file %s: <reason>" (the
// name as given) when the name cannot be written: a FIFO, socket or device
// there, a folder at the name, a missing or unwritable folder, a file the
// process may not write.
class TAtomicFileStream : public TStream {
public:
    explicit TAtomicFileStream(const String& FileName);
    ~TAtomicFileStream() override;

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    // Flushes first; seeking is allowed for writers that patch a header.
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    // Raises EWriteError when any write failed or the file cannot be put in
    // place; either way nothing is left beside the target afterwards.
    void Commit();
    // Raises Commit's EWriteError, the new file dropped, when a write has
    // failed; for a writer whose own WriteBuffer raised the bare "Stream
    // write error" meanwhile.
    void CheckWrites();

    const String& GetFileName() const { return FFileName; }

private:
    bool Flush();
    void Discard();
    String FFileName;
    TFileReplacement FFile;
    int FHandle = -1;     // FFile's while it is open
    String FBuffer;       // bytes not yet written to the file
    bool FFailed = false; // a write was refused
    int FError = 0;       // the system's error of that write
};

// Saves a file by name the one way: Write fills a TAtomicFileStream for
// FileName, which is then committed. A write the disk refuses raises
// "Cannot write file <name>: <reason>" (also when it surfaced in Write as
// the bare "Stream write error"), and the old file stays.
void SaveStreamToFile(const String& FileName, const std::function<void(TStream&)>& Write);

// A stream over one block of memory held by someone else (SetPointer).
// Writing belongs to the subclasses.
class TCustomMemoryStream : public TStream {
public:
    Integer Read(void* Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SaveToStream(TStream* Stream);
    // Through SaveStreamToFile: the old file stays until the whole block is written.
    void SaveToFile(const String& FileName);

    Pointer GetMemory() const { return FMemory; }
    Int64 GetSize() override { return FSize; }

protected:
    void SetPointer(Pointer Ptr, Int64 Size);

    Pointer FMemory = nullptr;
    Int64 FSize = 0;     // bytes of data
    Int64 FPosition = 0; // may lie past the end; then reads give nothing
};

// A stream in its own memory, grown in steps of 8 KiB.
//
// Its block comes and goes only through the virtual Realloc, which a
// subclass may replace to grow by other steps. The block must come from
// std::malloc / std::realloc: the destructor frees it with std::free.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    Integer Write(const void* Buffer, Integer Count) override;
    void SetSize(Int64 NewSize) override;
    void Clear(); // releases the block
    // Takes the whole of Stream, from its start.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);

    Int64 GetCapacity() const { return FCapacity; }

protected:
    void SetCapacity(Int64 NewCapacity);
    // Gives the block for NewCapacity bytes and may raise NewCapacity (to a
    // step). A capacity other than 0 and the current size is rounded up to a
    // multiple of 8 KiB; 0 releases the block and answers nullptr. Raises
    // EStreamError "Out of memory while expanding memory stream" when no
    // memory is to be had, leaving the stream as it was.
    virtual Pointer Realloc(Int64& NewCapacity);

private:
    Int64 FCapacity = 0; // bytes in the block
};

// A stream over a String: what is written becomes DataString.
class TStringStream : public TStream {
public:
    explicit TStringStream(String AString = String()) : FDataString(std::move(AString)) {}

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    // The position stays within 0 .. size.
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SetSize(Int64 NewSize) override;
    Int64 GetSize() override { return static_cast<Int64>(FDataString.size()); }

    // Up to Count bytes from the position.
    String ReadString(Integer Count);
    void WriteString(const String& AString);
    const String& GetDataString() const { return FDataString; }

private:
    String FDataString;
    Int64 FPosition = 0;
};

// Resource types, as the resource compiler files them.
inline constexpr const char* RT_RCDATA = "RCDATA";
inline constexpr const char* RT_BITMAP = "BITMAP";
inline constexpr const char* RT_CURSOR = "CURSOR";
inline constexpr const char* RT_ICON = "ICON";

// A read-only stream over a resource compiled into the program; names and
// types compare without regard to case. Raises EResNotFound
// "Resource %s not found" when there is none of that name and type, and
// EStreamError on Write.
class TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(const String& ResName, const String& ResType);

    Integer Write(const void* Buffer, Integer Count) override;
};
