#pragma once
// TRegistry and TRegIniFile: the hierarchical settings store of the platform.
//
// Keys, values and the root keys behave as the design expects (names compare
// without regard to case, the unnamed value is the key's default value, values
// are typed). They are kept in one ini-format file, registry.ini in the
// station's configuration folder (ConfigDir.h), rewritten whole on every
// change and re-read when another program changed it.
//
// One key is not stored but made up each time it is read:
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, the machine's serial
// ports (SerialPorts.h). HKEY_LOCAL_MACHINE\HARDWARE is read-only.
//
// Paths: a key name starting with '\' counts from the root key, any other
// from the open key. With no key open the operations work on the root key.

#include "platform/classes/Published.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

class TStrings;

using HKEY = Cardinal;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights: only the difference between reading and writing is kept.
inline constexpr LongWord KEY_READ = 0x20019u;
inline constexpr LongWord KEY_WRITE = 0x20006u;
inline constexpr LongWord KEY_ALL_ACCESS = 0xF003Fu;

// Raised with the platform's texts: "Failed to get data for '%s'", "Failed to
// set data for '%s'", "Invalid data type for '%s'", "Failed to create key %s";
// and when the registry file cannot be written.
STATION_DECLARE_EXCEPTION(ERegistryException, Exception);

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    Integer DataSize = 0; // bytes; a string counts its terminating zero
};

// The path of the registry file now in use.
String RegistryFileName();

// A series of changes in one go: while a batch lives, the registry's
// changes are kept in memory and the file is read at most once (other
// threads wait for the batch to end); Commit writes the file once, raising
// ERegistryException as a single change would, so a series of values costs
// one write and one pair of syncs. A batch left without Commit (an
// exception on the way) drops the changes it held: the file stays as it was
// and is read again. Batches nest, the outermost writes.
class TRegistryBatch {
public:
    TRegistryBatch();
    ~TRegistryBatch();
    TRegistryBatch(const TRegistryBatch&) = delete;
    TRegistryBatch& operator=(const TRegistryBatch&) = delete;
    void Commit();

private:
    bool FOpen = true;
};

class TRegistry : public TObject {
    STATION_CLASS(TRegistry, TObject)

public:
    TRegistry(); // HKEY_CURRENT_USER, KEY_ALL_ACCESS
    explicit TRegistry(LongWord AAccess);
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY GetRootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value); // closes the open key
    // Non-zero while a key is open.
    HKEY GetCurrentKey() const { return FCurrentKey; }
    // The open key's path from the root, without a leading '\'.
    const String& GetCurrentPath() const { return FCurrentPath; }
    LongWord GetAccess() const { return FAccess; }
    void SetAccess(LongWord Value) { FAccess = Value; }
    // Accepted for compatibility; every change is written at once.
    bool GetLazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool Value) { FLazyWrite = Value; }

    // Opens Key, creating it (and the keys above it) when CanCreate. False when
    // it does not exist and cannot or may not be created.
    bool OpenKey(const String& Key, bool CanCreate);
    bool OpenKeyReadOnly(const String& Key);
    void CloseKey();
    bool CreateKey(const String& Key);
    // Deletes the key with everything below it; false when it does not exist
    // or is read-only.
    bool DeleteKey(const String& Key);
    bool KeyExists(const String& Key);
    bool HasSubKeys();
    // Subkeys and values of the open key in the order they were made.
    void GetKeyNames(TStrings* Strings);
    void GetValueNames(TStrings* Strings);

    bool ValueExists(const String& Name);
    bool DeleteValue(const String& Name);
    bool GetDataInfo(const String& ValueName, TRegDataInfo& Value);
    TRegDataType GetDataType(const String& ValueName);
    // -1 when the value does not exist.
    Integer GetDataSize(const String& ValueName);

    // "" for a missing value; raises for a value that is not a string.
    String ReadString(const String& Name);
    void WriteString(const String& Name, const String& Value);
    void WriteExpandString(const String& Name, const String& Value);
    // Raise for a missing value and for a value that is not an integer.
    Integer ReadInteger(const String& Name);
    void WriteInteger(const String& Name, Integer Value);
    bool ReadBool(const String& Name) { return ReadInteger(Name) != 0; }
    void WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
    // Copies up to BufSize bytes; answers the value's size. Raises for a
    // missing value, a value that is not binary or a buffer too small.
    Integer ReadBinaryData(const String& Name, void* Buffer, Integer BufSize);
    void WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize);

protected:
    // Key as a path from the root: absolute, or relative to the open key.
    String ResolvePath(const String& Key) const;
    bool GetReadOnly() const { return FReadOnly || (FAccess & KEY_WRITE) != KEY_WRITE; }

private:
    void PutValue(const String& Name, TRegDataType Type, const String& Data);

    HKEY FRootKey = HKEY_CURRENT_USER;
    HKEY FCurrentKey = 0;
    String FCurrentPath;
    LongWord FAccess = KEY_ALL_ACCESS;
    bool FReadOnly = false; // opened with OpenKeyReadOnly
    bool FLazyWrite = true;
};

// The registry seen as an ini file: sections are subkeys of the key named at
// construction, idents their values. An empty section is the key itself; an
// empty ident the key's default value. Numbers and Booleans are stored as
// text, and integer values written by TRegistry read back as well.
class TRegIniFile : public TRegistry {
    STATION_CLASS(TRegIniFile, TRegistry)

public:
    // Opens (creating) FileName under HKEY_CURRENT_USER.
    explicit TRegIniFile(const String& FileName);
    TRegIniFile(const String& FileName, LongWord AAccess);

    const String& GetFileName() const { return FFileName; }

    using TRegistry::DeleteKey;
    using TRegistry::ReadBool;
    using TRegistry::ReadInteger;
    using TRegistry::ReadString;
    using TRegistry::WriteBool;
    using TRegistry::WriteInteger;
    using TRegistry::WriteString;

    String ReadString(const String& Section, const String& Ident, const String& Default);
    void WriteString(const String& Section, const String& Ident, const String& Value);
    // The default for a missing value or text that is no integer.
    Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
    void WriteInteger(const String& Section, const String& Ident, Integer Value);
    bool ReadBool(const String& Section, const String& Ident, bool Default);
    void WriteBool(const String& Section, const String& Ident, bool Value);
    bool ValueExists(const String& Section, const String& Ident);
    using TRegistry::ValueExists;

    // Value names of a section, subkey names of the key, "name=value" lines.
    void ReadSection(const String& Section, TStrings* Strings);
    void ReadSections(TStrings* Strings);
    void ReadSectionValues(const String& Section, TStrings* Strings);
    // Deletes the section's subkey with everything in it.
    void EraseSection(const String& Section);
    void DeleteKey(const String& Section, const String& Ident);

private:
    String SectionPath(const String& Section) const;

    String FFileName;
};
