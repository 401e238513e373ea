/*
 * Turns calls on an open key into calls on the shared TRegistryStore, which holds the data. An
 * object carries a root key, the path of its open key and its access rights. A name is first made
 * into a path from the root by ResolvePath, and that path goes to the store with the root key.
 * Typed reads and writes convert to and from the stored form, a type tag with text or bytes, and
 * the ini-style methods build on the same path rule with sections as subkeys. TRegistryBatch
 * brackets a series of such calls so that the store writes them together.
 */
#include "platform/devices/Registry.h"

#include "platform/devices/RegistryStore_p.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <cstring>

namespace {

constexpr const char* SRegGetDataFailed = "Failed to get data for '%s'";
constexpr const char* SRegSetDataFailed = "Failed to set data for '%s'";
constexpr const char* SInvalidRegType = "Invalid data type for '%s'";

HKEY NextKeyHandle()
{
    static HKEY handle = 0;
    // The handle runs from 1 to 0x7FFFFFFF and then starts again: 0x7FFFFFFF % 0x7FFFFFFF is 0,
    // plus 1 gives 1. It tells that a key is open; the store is addressed by path.
    handle = handle % 0x7FFFFFFFu + 1; // never 0, never a root key's value
    return handle;
}

String JoinPath(const String& base, const String& key)
{
    // An empty side adds no separator, so a path from the root has no leading '\' and SplitPath
    // sees no empty part.
    if (base.empty())
        return key;
    if (key.empty())
        return base;
    return base + "\\" + key;
}

void FillStrings(TStrings* Strings, const std::vector<String>& items)
{
    // A null list is accepted and ignored; otherwise what the list held before is replaced.
    if (!Strings)
        return;
    Strings->BeginUpdate();
    Strings->Clear();
    for (const String& item : items)
        Strings->Add(item);
    Strings->EndUpdate();
}

} // namespace

// ---- TRegistryBatch ------------------------------------------------------------

TRegistryBatch::TRegistryBatch()
{
    // Takes the store's lock, which this object holds until Commit or the destructor gives it
    // back.
    TRegistryStore::Instance().BeginBatch();
}

TRegistryBatch::~TRegistryBatch()
{
    if (FOpen)
        TRegistryStore::Instance().EndBatch(false);
}

void TRegistryBatch::Commit()
{
    if (!FOpen)
        return;
    // Cleared before EndBatch, which can raise: the destructor would otherwise end the same batch
    // twice and release the lock once too often.
    FOpen = false;
    TRegistryStore::Instance().EndBatch(true);
}

// ---- TRegistry -----------------------------------------------------------------

TRegistry::TRegistry() = default;

TRegistry::TRegistry(LongWord AAccess) : FAccess(AAccess) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value)
{
    // Setting the same root again leaves the open key open. A different one closes it, because
    // FCurrentPath has a meaning only below the root it was opened under.
    if (Value == FRootKey)
        return;
    CloseKey();
    FRootKey = Value;
}

String TRegistry::ResolvePath(const String& Key) const
{
    String path;
    // With "Software\App" open, "Ports\" becomes "Software\App\Ports", while "\Ports" becomes
    // "Ports". A lone "\" gives the empty path, which is the root key itself.
    if (!Key.empty() && Key[0] == '\\')
        path = Key.substr(1);
    else
        path = JoinPath(FCurrentKey != 0 ? FCurrentPath : String(), Key);
    // A trailing '\' would give SplitPath an empty last part, which matches no valid key name.
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate)
{
    // Resolved against the key open so far, so opening is relative to it. On failure that key
    // stays open, as the fields change only at the end.
    const String path = ResolvePath(Key);
    TRegistryStore& store = TRegistryStore::Instance();
    if (!store.KeyExists(FRootKey, path)) {
        // The whole mask is compared, since KEY_READ and KEY_WRITE share the bit 0x20000: a plain
        // non-zero test would take KEY_READ for write access.
        if (!CanCreate || (FAccess & KEY_WRITE) != KEY_WRITE)
            return false;
        try {
            if (!store.CreateKey(FRootKey, path))
                return false;
        } catch (const ERegistryException&) {
            return false; // the file cannot be written: the key could not be made
        }
    }
    FCurrentPath = path;
    FCurrentKey = NextKeyHandle();
    // Ends the read-only state of an earlier OpenKeyReadOnly. GetReadOnly still answers true when
    // FAccess lacks KEY_WRITE.
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key)
{
    const String path = ResolvePath(Key);
    if (!TRegistryStore::Instance().KeyExists(FRootKey, path))
        return false;
    FCurrentPath = path;
    FCurrentKey = NextKeyHandle();
    // GetReadOnly reports this to the value writers, which then refuse, whatever FAccess allows.
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    FCurrentKey = 0;
    FCurrentPath.clear();
    FReadOnly = false;
}

bool TRegistry::CreateKey(const String& Key)
{
    // The open key stays as it was. A key that exists already counts as success; the store answers
    // false for an invalid name or a path it does not let anyone make.
    if (!TRegistryStore::Instance().CreateKey(FRootKey, ResolvePath(Key)))
        throw ERegistryException(Format("Failed to create key %s", {Key}));
    return true;
}

bool TRegistry::DeleteKey(const String& Key)
{
    const String path = ResolvePath(Key);
    // An empty path is the root key, which cannot be deleted.
    return !path.empty() && TRegistryStore::Instance().DeleteKey(FRootKey, path);
}

bool TRegistry::KeyExists(const String& Key)
{
    return TRegistryStore::Instance().KeyExists(FRootKey, ResolvePath(Key));
}

bool TRegistry::HasSubKeys()
{
    // ResolvePath("") gives the open key's path, or the root when no key is open; the other
    // methods that work on the open key use it the same way.
    return !TRegistryStore::Instance().KeyNames(FRootKey, ResolvePath("")).empty();
}

void TRegistry::GetKeyNames(TStrings* Strings)
{
    FillStrings(Strings, TRegistryStore::Instance().KeyNames(FRootKey, ResolvePath("")));
}

void TRegistry::GetValueNames(TStrings* Strings)
{
    FillStrings(Strings, TRegistryStore::Instance().ValueNames(FRootKey, ResolvePath("")));
}

bool TRegistry::ValueExists(const String& Name)
{
    return TRegistryStore::Instance().GetValue(FRootKey, ResolvePath(""), Name).has_value();
}

bool TRegistry::DeleteValue(const String& Name)
{
    return !GetReadOnly() &&
           TRegistryStore::Instance().DeleteValue(FRootKey, ResolvePath(""), Name);
}

bool TRegistry::GetDataInfo(const String& ValueName, TRegDataInfo& Value)
{
    const auto value = TRegistryStore::Instance().GetValue(FRootKey, ResolvePath(""), ValueName);
    // Reset before the check, so a missing value leaves rdUnknown and size 0 rather than the
    // caller's old contents.
    Value = {};
    if (!value)
        return false;
    Value.RegData = value->Type;
    switch (value->Type) {
    case rdInteger:
        // Integers are stored as decimal text, so the text's length is not the size: 70000 is five
        // characters but still reports 4 bytes.
        Value.DataSize = 4;
        break;
    case rdBinary:
        Value.DataSize = Integer(value->Data.size());
        break;
    default:
        // One more for the terminating zero: "COM1" reports 5.
        Value.DataSize = Integer(value->Data.size()) + 1;
        break;
    }
    return true;
}

TRegDataType TRegistry::GetDataType(const String& ValueName)
{
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.RegData : rdUnknown;
}

Integer TRegistry::GetDataSize(const String& ValueName)
{
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

void TRegistry::PutValue(const String& Name, TRegDataType Type, const String& Data)
{
    // A read-only object raises before the store is asked. The store answers false when the key
    // does not exist, so a value write here does not create its key.
    if (GetReadOnly() ||
        !TRegistryStore::Instance().SetValue(FRootKey, ResolvePath(""), Name, {Type, Data}))
        throw ERegistryException(Format(SRegSetDataFailed, {Name}));
}

String TRegistry::ReadString(const String& Name)
{
    const auto value = TRegistryStore::Instance().GetValue(FRootKey, ResolvePath(""), Name);
    if (!value)
        return String();
    // The text of an expandable string is returned as stored, with no variables replaced.
    if (value->Type != rdString && value->Type != rdExpandString)
        throw ERegistryException(Format(SInvalidRegType, {Name}));
    return value->Data;
}

void TRegistry::WriteString(const String& Name, const String& Value)
{
    PutValue(Name, rdString, Value);
}

void TRegistry::WriteExpandString(const String& Name, const String& Value)
{
    PutValue(Name, rdExpandString, Value);
}

Integer TRegistry::ReadInteger(const String& Name)
{
    const auto value = TRegistryStore::Instance().GetValue(FRootKey, ResolvePath(""), Name);
    if (!value)
        throw ERegistryException(Format(SRegGetDataFailed, {Name}));
    if (value->Type != rdInteger)
        throw ERegistryException(Format(SInvalidRegType, {Name}));
    return StrToInt(value->Data);
}

void TRegistry::WriteInteger(const String& Name, Integer Value)
{
    // Kept as decimal text, the form ReadInteger converts back and the file holds after "dword:".
    PutValue(Name, rdInteger, IntToStr(Value));
}

Integer TRegistry::ReadBinaryData(const String& Name, void* Buffer, Integer BufSize)
{
    const auto value = TRegistryStore::Instance().GetValue(FRootKey, ResolvePath(""), Name);
    if (!value)
        throw ERegistryException(Format(SRegGetDataFailed, {Name}));
    if (value->Type != rdBinary)
        throw ERegistryException(Format(SInvalidRegType, {Name}));
    // Checked before copying, so a buffer too small receives nothing. A null buffer is accepted
    // only for an empty value.
    if (BufSize < Integer(value->Data.size()) || (!Buffer && !value->Data.empty()))
        throw ERegistryException(Format(SRegGetDataFailed, {Name}));
    if (!value->Data.empty())
        std::memcpy(Buffer, value->Data.data(), value->Data.size());
    return Integer(value->Data.size());
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize)
{
    // A negative size must be stopped here: converted to size_t, -1 would become an enormous
    // length.
    if (BufSize < 0 || (!Buffer && BufSize > 0))
        throw ERegistryException(Format(SRegSetDataFailed, {Name}));
    PutValue(Name, rdBinary, String(static_cast<const char*>(Buffer), std::size_t(BufSize)));
}

// ---- TRegIniFile ---------------------------------------------------------------

TRegIniFile::TRegIniFile(const String& FileName) : TRegIniFile(FileName, KEY_ALL_ACCESS) {}

TRegIniFile::TRegIniFile(const String& FileName, LongWord AAccess)
    : TRegistry(AAccess), FFileName(FileName)
{
    // The root key still has its default and no key is open yet, so FileName counts from
    // HKEY_CURRENT_USER with or without a leading '\'.
    OpenKey(FileName, true);
}

String TRegIniFile::SectionPath(const String& Section) const
{
    return ResolvePath(Section);
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    const auto value =
        TRegistryStore::Instance().GetValue(GetRootKey(), SectionPath(Section), Ident);
    // Unlike the one-argument ReadString, this does not raise for a type it cannot show: a binary
    // value gives the default, as a missing section or value does.
    if (!value || value->Type == rdBinary)
        return Default;
    return value->Data; // an integer's data is its decimal text
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    TRegistryStore& store = TRegistryStore::Instance();
    const String path = SectionPath(Section);
    // The section is made first because SetValue fails on a missing key. Outside a batch a new
    // section therefore costs two file writes, an existing one a single write.
    if (GetReadOnly() || !store.CreateKey(GetRootKey(), path) ||
        !store.SetValue(GetRootKey(), path, Ident, {rdString, Value}))
        throw ERegistryException(Format(SRegSetDataFailed, {Ident}));
}

Integer TRegIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default)
{
    // The default makes the trip as text: with 5 and no value, "5" is read and converted back to
    // 5. Stored text such as "abc" falls to the second use of Default.
    return StrToIntDef(ReadString(Section, Ident, IntToStr(Default)), Default);
}

void TRegIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TRegIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
    // Non-zero integers count as true, so 2 reads as true; text that is no integer gives the
    // default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

bool TRegIniFile::ValueExists(const String& Section, const String& Ident)
{
    return TRegistryStore::Instance()
        .GetValue(GetRootKey(), SectionPath(Section), Ident)
        .has_value();
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    FillStrings(Strings, TRegistryStore::Instance().ValueNames(GetRootKey(), SectionPath(Section)));
}

void TRegIniFile::ReadSections(TStrings* Strings)
{
    FillStrings(Strings, TRegistryStore::Instance().KeyNames(GetRootKey(), SectionPath("")));
}

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    std::vector<String> lines;
    // Binary values appear with nothing after the '=', since ReadString gives them its empty
    // default.
    for (const String& name :
         TRegistryStore::Instance().ValueNames(GetRootKey(), SectionPath(Section)))
        lines.push_back(name + "=" + ReadString(Section, name, String()));
    FillStrings(Strings, lines);
}

void TRegIniFile::EraseSection(const String& Section)
{
    if (GetReadOnly())
        return;
    TRegistryStore& store = TRegistryStore::Instance();
    const String path = SectionPath(Section);
    // A named section is a subkey and goes as a whole, with the keys below it.
    if (!Section.empty()) {
        store.DeleteKey(GetRootKey(), path);
        return;
    }
    // The key itself stays open: only what it holds goes.
    for (const String& name : store.KeyNames(GetRootKey(), path))
        store.DeleteKey(GetRootKey(), JoinPath(path, name));
    // The names are a copy made by the store, so deleting while walking through them does not
    // disturb the loop.
    for (const String& name : store.ValueNames(GetRootKey(), path))
        store.DeleteValue(GetRootKey(), path, name);
}

void TRegIniFile::DeleteKey(const String& Section, const String& Ident)
{
    // Deletes a value, not a key: Ident names a value within Section. Nothing happens on a
    // read-only object, and a missing value is not reported.
    if (!GetReadOnly())
        TRegistryStore::Instance().DeleteValue(GetRootKey(), SectionPath(Section), Ident);
}
