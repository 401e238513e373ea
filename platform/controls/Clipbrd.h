#pragma once
// The clipboard: TClipboard over the desktop's clipboard, so what one run
// copies another run pastes, and text reaches other programs.
//
// Formats and what they are on the desktop:
//
// | format                  | block                                  | desktop               |
// |-------------------------|----------------------------------------|-----------------------|
// | CF_TEXT, CF_OEMTEXT     | UTF-8 bytes with a terminating 0       | text/plain            |
// | CF_UNICODETEXT          | UTF-16 units with a terminating 0      | text/plain            |
// | CF_BITMAP               | an HBITMAP (not a memory block)        | the image             |
// | RegisterClipboardFormat | the bytes as placed, unchanged         | one MIME type a name  |
// | MetafileClipboardFormat | a TMetafile's stream                   | its registered type   |
//
// Reading CF_TEXT or CF_UNICODETEXT gives either rendering of the text that
// is there, whichever was placed, as the desktop's text is one. Text another
// program offers in bytes that are not UTF-8 is refused (an Exception with
// SClipboardTextNotUtf8), never read with replacement characters.
//
// A registered format can also be placed as a way to make its bytes
// (SetDelayed): they are made when a program, this one included, first asks
// for them, and kept with the copy from then on, so a large copy costs only
// the renderings some program wants. Every later request, of its registered
// type or its standard one, is handed the bytes kept, not a copy.
//
// Open/Close nest: the clipboard is emptied once, at the first placement
// after the outermost Open, so all renderings of one copy land together. A
// placement outside an Open opens and closes around itself (and so empties).
// A block handed to SetAsHandle belongs to the clipboard once the call
// returns (when it raises, the caller still owns it). A handle GetAsHandle
// returns belongs to the clipboard too: lock and read it, never free it; it
// stays valid until the clipboard is emptied or the same format is read
// again.

#include "platform/classes/Persistent.h"
#include "platform/controls/GlobalMemory.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/System.h"

#include <functional>
#include <map>
#include <memory>
#include <string_view>

class QByteArray;

inline constexpr Word CF_TEXT = 1;
inline constexpr Word CF_BITMAP = 2;
inline constexpr Word CF_OEMTEXT = 7;
inline constexpr Word CF_UNICODETEXT = 13;

inline constexpr const char* SCannotOpenClipboard = "Cannot open clipboard";
inline constexpr const char* SUnsupportedClipboardFormat = "Unsupported clipboard format";
inline constexpr const char* SInvalidClipboardHandle = "Invalid clipboard data handle";
inline constexpr const char* SClipboardTextNotUtf8 = "The clipboard's text is not valid UTF-8";

// The number of a format known by name (0xC000 and above), the same number
// for the same name in any letter case; 0 for an empty name. Its MIME type
// on the desktop is application/x-station-clipboard;format=<name> (the name
// percent-encoded), so another run that registers the name finds the data.
UINT RegisterClipboardFormat(const String& Name);
// The name of a registered format; empty for other numbers.
String GetClipboardFormatName(UINT Format);

// The registered format "Station Metafile": a TMetafile as its stream.
UINT MetafileClipboardFormat();

// Text for the clipboard written as UTF-8 bytes, for a text too long to be
// held twice: its bytes grow in the block the clipboard then keeps, and
// TClipboard::SetAsText takes that block over. A delayed format's bytes are
// written to one the same way (SetDelayed with a TRenderInto). It only
// appends: a seek elsewhere than its end raises EStreamError; it reads
// nothing.
class TClipboardTextStream : public TStream {
public:
    TClipboardTextStream();
    ~TClipboardTextStream() override;

    // Room for Capacity bytes in all, taken now in one block. A writer that
    // can foresee its size reserves it once: a block that grows by doubling
    // may be copied as it grows (the heap's blocks below the size it maps
    // are), and then holds the old block and the new at once. Room not
    // written is given back when the text is placed; room the system
    // refuses leaves the block as it is.
    void Reserve(Int64 Capacity);

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 GetSize() override;
    // Only to 0 (empties) or the present size.
    void SetSize(Int64 NewSize) override;

private:
    friend class TClipboard;
    struct TBytes;
    std::unique_ptr<TBytes> FBytes;
};

class TClipboard : public TPersistent {
    STATION_CLASS(TClipboard, TPersistent)

public:
    TClipboard();
    ~TClipboard() override;

    // Raises EOutOfResources (SCannotOpenClipboard) without a GUI application.
    void Open();
    void Close();
    // Empties the clipboard.
    void Clear();

    bool HasFormat(Word Format);
    Integer GetFormatCount();
    Word GetFormats(Integer Index);

    String GetAsText();
    void SetAsText(const String& Value);
    // The text up to BufSize - 1 bytes (never a partial UTF-8 character) and
    // a 0; the bytes copied.
    Integer GetTextBuf(char* Buffer, Integer BufSize);
    void SetTextBuf(const char* Buffer);
    // Places what was written to Text, as SetAsText does, and takes its bytes
    // over: Text is empty afterwards. The text ends at its first 0.
    void SetAsText(TClipboardTextStream& Text);

    // A copy of the clipboard's data as a block (CF_BITMAP: as an HBITMAP),
    // owned by the clipboard; nullptr when the format is not there.
    HANDLE GetAsHandle(Word Format);
    // Places a block (CF_BITMAP: a live HBITMAP) and takes it over. Raises
    // Exception for a format we cannot place or a handle that is not a live
    // block (or is a block where a bitmap belongs); the caller keeps the
    // handle then.
    void SetAsHandle(Word Format, HANDLE Value);
    // Places Size bytes of Buffer under Format.
    void SetBuffer(Word Format, const void* Buffer, Integer Size);
    // Places a registered format whose bytes Render makes when they are first
    // asked for, given the text of the same copy (its UTF-8 bytes, without the
    // 0; empty when the copy holds none). Render must read nothing that may
    // change or go before then: it lives as long as the copy does, and is run
    // at most once. When it raises, the format reads as empty.
    using TRender = std::function<String(std::string_view Text)>;
    void SetDelayed(Word Format, TRender Render);
    // The same, Render writing the bytes into the block the clipboard then
    // keeps: a large rendering is never held twice.
    using TRenderInto = std::function<void(std::string_view Text, TClipboardTextStream& Out)>;
    void SetDelayed(Word Format, TRenderInto Render);

    // Pictures: a TBitmap goes on as CF_BITMAP, a TMetafile under
    // MetafileClipboardFormat; AssignTo fills either (a damaged metafile
    // block raises EInvalidGraphic and leaves the metafile as it was).
    void Assign(TPersistent* Source) override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Adding();
    // Places a format made on request by Make.
    void PlaceDelayed(Word Format, std::function<QByteArray(std::string_view)> Make);
    // What was written to Text, its block taken over (the room not written
    // given back); Text is empty afterwards.
    static QByteArray TakeWritten(TClipboardTextStream& Text);
    // Places what was read or copied: empties once, keeps it, publishes.
    struct TPlacement;
    void Place(Word Format, TPlacement& Data);
    void EmptyPending();
    void Publish();
    void ReleaseHandedOut(Word Format);

    Integer FOpenRefCount = 0;
    bool FEmptied = false;
    // What this run placed since the clipboard was last emptied.
    struct TPending;
    std::unique_ptr<TPending> FPending;
    // Handles GetAsHandle gave out, freed when the clipboard is emptied or
    // the same format is read again.
    std::map<Word, HANDLE> FHandedOut;
};

// The one clipboard of the application.
TClipboard* Clipboard();
