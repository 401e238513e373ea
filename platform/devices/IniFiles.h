#pragma once
// Ini files: sections of "name=value" lines.
//
//   TCustomIniFile  the interface the grid's layout storage takes
//   TIniFile        works on the file itself: every read sees the file as it
//                   is now, every write lands in it at once, onto the file as
//                   it is then (a TIniBatch gathers a series of writes into
//                   one): two objects or two programs over one file never
//                   put back what the other wrote
//   TMemIniFile     reads the file once, works in memory, writes on UpdateFile
//
// Section and value names compare without regard to case (TMemIniFile can be
// made case-sensitive). Names and values are trimmed of blanks, as the file
// format cannot keep them. Comment lines (';' or '#') and blank lines survive
// a rewrite. A file is written whole through a temporary file and a rename.
//
// A file that is there but cannot be read (a folder, no permission, an I/O
// error) raises EIniFileException naming it and the reason, and is never
// written: taken as empty, it would lose the operator's settings. Names that
// are not UTF-8 compare by their bytes.
//
// A section name, name or value that the file could not give back as written
// (a line break anywhere, '=' in a name, a name starting with '[' or a comment
// character) raises EIniFileException instead of corrupting the file.

#include "platform/classes/Published.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

class TStrings;
class TIniData;
class TSettingsFileStamp;
struct TIniChange;

STATION_DECLARE_EXCEPTION(EIniFileException, Exception);

class TCustomIniFile : public TObject {
    STATION_CLASS(TCustomIniFile, TObject)

public:
    explicit TCustomIniFile(const String& FileName);
    ~TCustomIniFile() override;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const String& GetFileName() const { return FFileName; }

    virtual String ReadString(const String& Section, const String& Ident,
                              const String& Default) = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    // Decimal or "0x" hexadecimal; the default for anything else.
    virtual Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
    virtual void WriteInteger(const String& Section, const String& Ident, Integer Value);
    // Written as 1 or 0; any integer other than 0 reads as true.
    virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
    virtual void WriteBool(const String& Section, const String& Ident, bool Value);

    // The names of a section, the sections, the "name=value" lines of a section.
    virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    // Writes what is held in memory, if anything.
    virtual void UpdateFile() = 0;

    bool SectionExists(const String& Section);
    virtual bool ValueExists(const String& Section, const String& Ident);

protected:
    friend class TIniBatch;
    // A batch begins, or ends with or without writing what it held; a file
    // that writes only on UpdateFile has nothing to gather.
    virtual void BeginBatch() {}
    virtual void EndBatch(bool /*Write*/) {}

    void SetFileName(const String& FileName) { FFileName = FileName; }
    // Raises EIniFileException for text the file format cannot carry.
    static void CheckSection(const String& Section);
    static void CheckEntry(const String& Ident, const String& Value);

private:
    String FFileName;
};

// A file named without a folder lives in the station's configuration folder
// (ConfigDir.h), like a profile file of the platform.
class TIniFile : public TCustomIniFile {
    STATION_CLASS(TIniFile, TCustomIniFile)

public:
    explicit TIniFile(const String& FileName);
    ~TIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    void UpdateFile() override {}

protected:
    void BeginBatch() override;
    void EndBatch(bool Write) override;

private:
    // The file as it is now (in a batch: as the batch first read it).
    TIniData& Load();
    // Raises EIniFileException when the file cannot be written.
    void Store();
    // A write, deletion or erasure: on the file as it is now, under the
    // writers' lock (TFileWriteLock), or kept by the open batch.
    void Change(const TIniChange& Change);
    // Forgets what a batch held: the file is read again.
    void DropHeld();

    std::unique_ptr<TIniData> FData;
    std::unique_ptr<TSettingsFileStamp> FStamp; // the file FData was read from
    std::vector<TIniChange> FHeld; // the open batches' changes, for the file as it is at the end
    int FBatches = 0;              // batches open
    bool FRead = false;            // the open batch has read the file
};

// A series of writes in one go: while a batch lives, a TIniFile keeps what
// is written in memory and reads the file once; Commit puts it all in the
// file in one replacement, raising EIniFileException as a single write
// would, so a series of values costs one write and one pair of syncs. The
// changes go onto the file as it is at the commit (read again when another
// writer replaced it meanwhile), so what others wrote in between stays.
// A batch left without Commit (an exception on the way) drops what the
// file's batches held: the file stays as it was and is read again. Batches
// nest, the outermost writes. Over a TMemIniFile it does nothing.
class TIniBatch {
public:
    explicit TIniBatch(TCustomIniFile* Ini);
    ~TIniBatch();
    TIniBatch(const TIniBatch&) = delete;
    TIniBatch& operator=(const TIniBatch&) = delete;
    void Commit();

private:
    TCustomIniFile* FIni; // null once ended
};

class TMemIniFile : public TCustomIniFile {
    STATION_CLASS(TMemIniFile, TCustomIniFile)

public:
    // Reads the file when it exists; a missing file starts empty, one that
    // cannot be read raises EIniFileException.
    explicit TMemIniFile(const String& FileName);
    ~TMemIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    // Raises EIniFileException when the file cannot be written.
    void UpdateFile() override;

    void Clear();
    // The whole content as lines, and replacing it from lines.
    void GetStrings(TStrings* List);
    void SetStrings(const TStrings* List);
    // Works on another file from now on, reading it when Reload.
    void Rename(const String& FileName, bool Reload);
    bool GetCaseSensitive() const;
    void SetCaseSensitive(bool Value);

private:
    std::unique_ptr<TIniData> FData;
};
