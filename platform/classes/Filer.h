#pragma once
// The binary component stream: its value tags, the filer flags of a
// component entry, and TFiler, the buffered base of TReader and TWriter.
//
// Layout of a stream (all integers little-endian):
//   signature "TPF0"
//   component := [prefix] class-name name property* vaNull component* vaNull
//   prefix    := byte 0xF0|flags [integer child position when ffChildPos]
//   property  := name value
//   names are short strings: one length byte, then the bytes.
//
// | tag          | no | data after the tag                                   |
// |--------------|----|------------------------------------------------------|
// | vaNull       |  0 | none: ends a list, or a Null variant                 |
// | vaList       |  1 | values up to vaNull                                  |
// | vaInt8/16/32 | 2-4| 1, 2, 4 bytes signed                                 |
// | vaExtended   |  5 | 10 bytes: 80-bit extended                            |
// | vaString     |  6 | length byte, bytes                                   |
// | vaIdent      |  7 | length byte, bytes                                   |
// | vaFalse/True | 8-9| none                                                 |
// | vaBinary     | 10 | 32-bit count, bytes                                  |
// | vaSet        | 11 | short strings up to an empty one                     |
// | vaLString    | 12 | 32-bit length, bytes                                 |
// | vaNil        | 13 | none                                                 |
// | vaCollection | 14 | items ([integer] vaList property* vaNull) up to vaNull|
// | vaSingle     | 15 | 4 bytes IEEE single                                  |
// | vaCurrency   | 16 | 8 bytes: the amount times 10,000                     |
// | vaDate       | 17 | 8 bytes IEEE double, days since 1899-12-30           |
// | vaWString    | 18 | 32-bit count of UTF-16 units, the units              |
// | vaInt64      | 19 | 8 bytes signed                                       |
// | vaUTF8String | 20 | 32-bit length, UTF-8 bytes                           |
// | vaDouble     | 21 | 8 bytes IEEE double                                  |

#include "platform/rtl/System.h"

#include <functional>
#include <vector>

class TStream;
class TComponent;
class TPersistent;
class TReader;
class TWriter;

enum TValueType : Byte {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble
};
inline constexpr Byte vaLast = vaDouble;

enum TFilerFlag : Byte { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag, 8>;

// The custom stream properties a persistent object declares in
// DefineProperties.
using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

inline constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

// Buffer size of the stream helpers; a component's own data blocks use
// 1024 as the chart's marks items do.
inline constexpr Integer DefaultFilerBufSize = 4096;

// How deep lists, collections and components may nest in a stream before it
// is rejected as malformed; real descriptions stay far below.
inline constexpr Integer MaxFilerNesting = 200;

// The buffer sits between the filer and a stream it does not own. A reader
// reads ahead and, when freed or flushed, moves the stream back to the first
// byte it did not consume; a writer holds bytes until its buffer is full,
// FlushBuffer is called or it is freed. Code that writes to the same stream
// directly (a count in front of a nested writer's data) relies on that order.
class TFiler {
public:
    TFiler(TStream* Stream, Integer BufSize);
    virtual ~TFiler();
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    // A custom property: a reader calls ReadData when the pending property
    // has this name; a writer writes the name and calls WriteData when
    // HasData says the value is worth storing.
    virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) = 0;
    // The same for a block of bytes, handed over in a memory stream.
    virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData,
                                      TStreamProc WriteData, bool HasData) = 0;
    virtual void FlushBuffer() = 0;

    TStream* GetStream() const { return FStream; }
    TComponent* GetRoot() const { return FRoot; }
    virtual void SetRoot(TComponent* Value) { FRoot = Value; }
    // The root that component references are resolved against.
    TComponent* GetLookupRoot() const { return FLookupRoot; }
    // Writing: the object the current one is compared with (nil: compare
    // with the defaults). Reading: always nil.
    TPersistent* GetAncestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }
    bool GetIgnoreChildren() const { return FIgnoreChildren; }
    void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

protected:
    TStream* FStream;          // borrowed
    std::vector<Byte> FBuffer; // FBufSize bytes
    Integer FBufSize;
    Integer FBufPos = 0; // next byte to read or write in FBuffer
    Integer FBufEnd = 0; // reader: bytes of FBuffer filled from the stream
    TComponent* FRoot = nullptr;
    TComponent* FLookupRoot = nullptr;
    TPersistent* FAncestor = nullptr;
    bool FIgnoreChildren = false;
};

// The 10-byte extended format of the stream, independent of how wide the
// compiler's long double is.
void ExtendedToBytes(Extended Value, Byte (&Bytes)[10]);
Extended BytesToExtended(const Byte (&Bytes)[10]);
