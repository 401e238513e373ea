/*
 * Keeps the registry as a tree of keys in memory and in step with one text file. A read takes
 * FMutex, lets Sync reload the tree if the file changed, then walks the path with Find. A change
 * goes through Change, which applies it to the tree and has Save rewrite the file under a file
 * lock, or records it while a batch is open; EndBatch then writes the recorded changes together,
 * replaying them if the file was replaced meanwhile. Paths below HARDWARE are answered by
 * SyntheticDepth and the serial port list before the tree is consulted. Lines that cannot be
 * parsed are kept and written back.
 */
#include "platform/devices/RegistryStore_p.h"

#include "platform/devices/ConfigDir.h"
#include "platform/devices/SerialPorts.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cstdio>

namespace {

using TNode = TRegistryStore::TNode;

// Only the caller's part is folded before comparing, so these entries must already be in the form
// FoldNameCase gives.
const char* const SerialCommPath[] = {"hardware", "devicemap", "serialcomm"}; // case-folded

struct TRootName {
    HKEY Key;
    const char* Name;
};
// The order here is the order of FRoots, and so the order in which Save writes the roots. The
// names open the section lines and are matched there with regard to case.
constexpr TRootName RootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

std::vector<String> SplitPath(const String& path)
{
    std::vector<String> parts;
    // The empty path means the root key and gives no parts, not one empty part.
    if (path.empty())
        return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('\\', start);
        // For "A\B" the first pass takes "A" and moves start to 2; the second finds no '\' and
        // takes the rest, "B". Two separators in a row give an empty part, which ValidKeyName
        // rejects.
        parts.push_back(path.substr(start, slash - start));
        if (slash == String::npos)
            return parts;
        start = slash + 1;
    }
}

bool ValidKeyName(const String& name)
{
    // Key names stand unquoted in a section line, so a line break or other control character would
    // damage the file. The cast matters: where char is signed, bytes from 0x80 up would be
    // negative and count as control characters.
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\';
    });
}

bool SameName(const String& a, const String& b)
{
    // The exact comparison comes first and spares folding both names when they are equal.
    return a == b || FoldNameCase(a) == FoldNameCase(b);
}

// The node must not be null. The pointer returned outlasts growth of the Keys vector, since the
// children are held by unique_ptr, but not a reload by Sync.
TNode* ChildNamed(TNode* node, const String& name)
{
    for (auto& child : node->Keys)
        if (SameName(child->Name, name))
            return child.get();
    return nullptr;
}

// 0: not in the made-up part; 1 .. 3: HARDWARE, DEVICEMAP, SERIALCOMM; -1 below
// HARDWARE but no such key.
int SyntheticDepth(HKEY root, const std::vector<String>& parts)
{
    if (root != HKEY_LOCAL_MACHINE || parts.empty() || FoldNameCase(parts[0]) != SerialCommPath[0])
        return 0;
    // Also keeps the index below within the three entries of SerialCommPath.
    if (parts.size() > 3)
        return -1;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (FoldNameCase(parts[i]) != SerialCommPath[i])
            return -1;
    // "HARDWARE\DeviceMap" gives 2 and "HARDWARE\Other" gives -1. Callers take a positive answer
    // as an existing key and anything but 0 as closed to changes.
    return int(parts.size());
}

// ---- Text of the file ----------------------------------------------------------

String Quote(const String& text)
{
    // The file is read line by line, so line breaks must leave here as escapes. Unquote undoes
    // these escapes; a new one has to be added in both.
    String quoted = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            // Other control bytes become two hex digits, 0x1B giving \x1b. Bytes from 0x80 up pass
            // unchanged, so UTF-8 text stays readable in the file.
            if (byte < 0x20 || byte == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + '"';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Callers test for a negative result before they combine two digits into a byte.
    return -1;
}

// Reads a quoted text at `pos`; moves `pos` past it. Nullopt when malformed.
std::optional<String> Unquote(const String& line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    String text;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            // Steps past the closing quote, so the caller can check what follows: '=' after a
            // name, the end of the line after a value.
            ++pos;
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos]) {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'x': {
            // pos is on the 'x' here, and both digits must still lie within the line.
            if (pos + 2 >= line.size())
                return std::nullopt;
            const int high = HexDigit(line[pos + 1]), low = HexDigit(line[pos + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            text += char(high * 16 + low);
            // Leaves pos on the second digit; the loop's own step moves past it.
            pos += 2;
            break;
        }
        default:
            // An unknown escape makes the whole text malformed instead of being guessed at, so
            // Sync keeps the line as it stands.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

String ValueText(const TRegStoredValue& value)
{
    switch (value.Type) {
    case rdExpandString:
        return "expand:" + Quote(value.Data);
    case rdInteger:
        // The data is decimal text already, so 42 is written as dword:42, not in hexadecimal.
        return "dword:" + value.Data;
    case rdBinary: {
        String text = "hex:";
        // Room for a comma, two digits and the terminating zero.
        char digits[4];
        for (std::size_t i = 0; i < value.Data.size(); ++i) {
            std::snprintf(digits, sizeof digits, i == 0 ? "%02x" : ",%02x",
                          static_cast<unsigned char>(value.Data[i]));
            text += digits;
        }
        return text;
    }
    default:
        return "sz:" + Quote(value.Data);
    }
}

std::optional<TRegStoredValue> ParseValue(const String& text)
{
    // The first colon ends the type; later ones belong to the data, as in sz:"COM1:9600".
    const std::size_t colon = text.find(':');
    if (colon == String::npos)
        return std::nullopt;
    const String type = text.substr(0, colon);
    String data = text.substr(colon + 1);
    if (type == "sz" || type == "expand") {
        std::size_t pos = 0;
        const auto unquoted = Unquote(data, pos);
        // The closing quote must end the line; text after it makes the value malformed.
        if (!unquoted || pos != data.size())
            return std::nullopt;
        return TRegStoredValue{type == "sz" ? rdString : rdExpandString, *unquoted};
    }
    if (type == "dword") {
        try {
            std::size_t used = 0;
            const long long number = std::stoll(data, &used);
            // Parsed as long long so that a number outside 32 bits can be seen and refused. One
            // too large even for that makes stoll throw, which ends as nullopt too.
            if (used != data.size() || number < INT32_MIN || number > INT32_MAX)
                return std::nullopt;
            // Written out again from the number, so "007" is held as "7".
            return TRegStoredValue{rdInteger, std::to_string(number)};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (type == "hex") {
        String bytes;
        // Steps over two digits and a comma at a time. "0a,ff" has 5 characters: position 0 needs
        // a comma at 2, position 3 ends exactly at 5, giving two bytes. "0a,f" fails at position
        // 3, since 5 exceeds 4. No digits at all give an empty binary value.
        for (std::size_t pos = 0; pos < data.size(); pos += 3) {
            if (pos + 2 > data.size() || (pos + 2 < data.size() && data[pos + 2] != ','))
                return std::nullopt;
            const int high = HexDigit(data[pos]), low = HexDigit(data[pos + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += char(high * 16 + low);
        }
        return TRegStoredValue{rdBinary, bytes};
    }
    return std::nullopt;
}

// Sync skips a line equal to this text and Save writes it anew. If the text is changed, the old
// line in existing files counts as a foreign line and is kept below the new one.
constexpr const char* RegistryFileHeader =
    "; The station's registry: one [section] per key, its values below it.";

void WriteNode(const TNode& node, const String& path, String& text)
{
    // The section line is written even for a key with no values, or an empty key would be gone
    // after the next read.
    text += "[" + path + "]\n";
    // The default value has an empty name and is written as a bare @; a value really named "@" is
    // quoted, so the two stay apart.
    for (const auto& [name, value] : node.Values)
        text += (name.empty() ? String("@") : Quote(name)) + "=" + ValueText(value) + "\n";
    // Kept lines must stay under their own section line, before the subkeys open sections of their
    // own.
    for (const String& line : node.Kept)
        text += line + "\n";
    text += "\n";
    for (const auto& child : node.Keys)
        WriteNode(*child, path + "\\" + child->Name, text);
}

// One "name"=type:data line into the key; false when it does not parse.
bool ReadValueLine(const String& line, TNode& key)
{
    String name;
    std::size_t pos = 0;
    // The line must not be empty; Sync skips empty lines before it calls this.
    if (line[0] == '@') {
        pos = 1;
    } else {
        const auto quoted = Unquote(line, pos);
        if (!quoted)
            return false;
        name = *quoted;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    const auto value = ParseValue(line.substr(pos + 1));
    if (!value)
        return false;
    auto& values = key.Values;
    // When a name occurs twice in a section, the later line's value wins, while the place and
    // spelling of the first remain.
    const auto same = std::find_if(values.begin(), values.end(),
                                   [&](const auto& item) { return SameName(item.first, name); });
    if (same == values.end())
        values.emplace_back(name, *value);
    else
        same->second = *value;
    return true;
}

// ---- Changes ---------------------------------------------------------------------

// The key at `path` below `root` and the keys on its way, made where missing.
bool MakeKeyPath(TNode* root, const String& path, bool& changed)
{
    TNode* node = root;
    // The root is null for a root key that the store does not know.
    if (!node)
        return false;
    for (const String& part : SplitPath(path)) {
        TNode* child = ChildNamed(node, part);
        if (!child) {
            node->Keys.push_back(std::make_unique<TNode>());
            child = node->Keys.back().get();
            child->Name = part;
            // Set only when a key is really made. For a path that exists the result is true with
            // changed untouched, and the caller can spare the file write.
            changed = true;
        }
        node = child;
    }
    return true;
}

// The key at `path` below `root`, with everything below it; false when missing.
bool RemoveKeyPath(TNode* root, const String& path, bool& changed)
{
    std::vector<String> parts = SplitPath(path);
    // An empty path would mean the root key, which has no parent to be removed from.
    if (parts.empty())
        return false;
    const String last = parts.back();
    parts.pop_back();
    TNode* parent = root;
    // Once a key on the way is missing, parent stays null through the remaining parts.
    for (const String& part : parts)
        parent = parent ? ChildNamed(parent, part) : nullptr;
    if (!parent)
        return false;
    auto& keys = parent->Keys;
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const auto& child) { return SameName(child->Name, last); });
    if (found == keys.end())
        return false;
    // The parent owns its children, so this frees the key with everything below it.
    keys.erase(found);
    changed = true;
    return true;
}

// A value of `key` set or deleted; false for a missing key or value.
bool ChangeValue(TNode* key, const TRegChange& change, bool& changed)
{
    if (!key)
        return false;
    auto& values = key->Values;
    const auto same = std::find_if(values.begin(), values.end(), [&](const auto& item) {
        return SameName(item.first, change.Name);
    });
    if (change.Kind == TRegChange::DeleteValue) {
        if (same == values.end())
            return false;
        values.erase(same);
    } else if (same == values.end()) {
        values.emplace_back(change.Name, change.Value);
    } else {
        // Only the value is replaced; the name keeps the spelling it was first stored with.
        same->second = change.Value;
    }
    // Also set when the new value equals the old one, so such a write still rewrites the file.
    changed = true;
    return true;
}

} // namespace

String RegistryFileName()
{
    return StationConfigDir() + "/registry.ini";
}

TRegistryStore& TRegistryStore::Instance()
{
    // Made on first use; the language guarantees that threads arriving together get one finished
    // object.
    static TRegistryStore store;
    return store;
}

TRegistryStore::TRegistryStore()
{
    // The root nodes are made here once and stay. Sync empties them but does not replace them.
    for (const TRootName& root : RootNames) {
        auto node = std::make_unique<TNode>();
        node->Name = root.Name;
        FRoots.emplace_back(root.Key, std::move(node));
    }
}

TNode* TRegistryStore::Root(HKEY root)
{
    for (auto& [key, node] : FRoots)
        if (key == root)
            return node.get();
    return nullptr;
}

TNode* TRegistryStore::Find(HKEY root, const String& path)
{
    TNode* node = Root(root);
    for (const String& part : SplitPath(path)) {
        // Stops at the first missing key. An empty path skips the loop and answers the root
        // itself.
        if (!node)
            return nullptr;
        node = ChildNamed(node, part);
    }
    return node;
}

// Brings the tree in step with the file and answers true when it was rebuilt, after which earlier
// pointers to keys below the roots are invalid. The caller must hold FMutex.
bool TRegistryStore::Sync()
{
    // After its first read a batch works on the tree alone: reading again would wipe out the
    // changes it has not written yet.
    if (FBatches > 0 && FBatchRead)
        return false;
    const String fileName = RegistryFileName();
    // The name is compared as well as the file's state, so a different configuration folder also
    // leads to a new read.
    if (fileName == FLoadedFile && FLoaded.Current(fileName)) {
        FBatchRead = FBatches > 0;
        return false;
    }
    // Emptied before reading, so nothing of the old contents mixes with the new. If the read then
    // fails, the tree is empty, and clearing FLoadedFile makes the next call try again.
    for (auto& [key, node] : FRoots) {
        node->Keys.clear();
        node->Values.clear();
        node->Kept.clear();
    }
    FKeptTop.clear();
    FKeptLines.clear();
    String content, reason;
    if (FLoaded.Read(fileName, content, reason) == TFileRead::Unreadable) {
        FLoadedFile.clear(); // read it again next time
        throw ERegistryException(
            Format("Cannot read the registry file %s: %s", {fileName, reason}));
    }
    FLoadedFile = fileName;
    FBatchRead = FBatches > 0;

    TNode* section = nullptr;
    bool inKey = false; // false: before the first section, or in a section of no key
    // Points to where lines belonging to no key go: FKeptTop until the first section line,
    // FKeptLines from then on. Save writes the two back in different places.
    std::vector<String>* outside = &FKeptTop;
    for (const String& line : SettingsFileLines(content)) {
        if (line.empty() || line == RegistryFileHeader)
            continue;
        // A section line that names no key is kept itself, and the lines below it follow through
        // inKey, so a foreign section survives as a block.
        if (line[0] == '[') {
            section = SectionNode(line);
            inKey = section != nullptr;
            outside = &FKeptLines;
            if (!section)
                FKeptLines.push_back(line);
            continue;
        }
        if (!inKey)
            outside->push_back(line);
        else if (!ReadValueLine(line, *section))
            section->Kept.push_back(line);
    }
    return true;
}

TNode* TRegistryStore::SectionNode(const String& line)
{
    // The last ']' closes the section, so a key name may contain brackets:
    // [HKEY_CURRENT_USER\a[1]] gives the key "a[1]".
    const std::size_t close = line.rfind(']');
    if (close == String::npos)
        return nullptr;
    const std::vector<String> parts = SplitPath(line.substr(1, close - 1));
    if (parts.empty())
        return nullptr;
    TNode* node = nullptr;
    for (const TRootName& root : RootNames)
        if (parts[0] == root.Name)
            node = Root(root.Key);
    // Keys on the way are made even if they have no section of their own, and a section that
    // occurs twice leads to the same node. The loop does not start when the root name was unknown.
    for (std::size_t i = 1; node && i < parts.size(); ++i) {
        if (!ValidKeyName(parts[i]))
            return nullptr;
        TNode* child = ChildNamed(node, parts[i]);
        if (!child) {
            node->Keys.push_back(std::make_unique<TNode>());
            child = node->Keys.back().get();
            child->Name = parts[i];
        }
        node = child;
    }
    return node;
}

void TRegistryStore::BeginBatch()
{
    // Held until the matching EndBatch, which must run on the same thread. Store methods called in
    // between lock FMutex again, so it has to allow repeated locking by its owner.
    FMutex.lock();
    ++FBatches;
}

void TRegistryStore::EndBatch(bool Write)
{
    // The batch's hold on the lock goes at the end, whatever Save says.
    std::lock_guard lock(FMutex, std::adopt_lock);
    // Nested batches share FHeld and FBatchChanges, so dropping an inner batch discards what the
    // outer one had changed so far too. The outer batch reads the file again on its next access
    // and holds what it changes after that.
    if (!Write) {
        if (FHeld)
            FLoadedFile.clear(); // read the file again
        FHeld = false;
        FBatchRead = false;
        FBatchChanges.clear();
    }
    // An inner batch ends here, and its changes wait for the outermost one.
    if (--FBatches > 0)
        return;
    // BeginBatch does not reset this, so it must be false for the next batch to look at the file.
    FBatchRead = false;
    // Moved out before anything below can raise, so a failed write leaves no old changes for the
    // next batch.
    const std::vector<TRegChange> changes = std::move(FBatchChanges);
    FBatchChanges.clear();
    // Nothing in the tree changed, for example when the keys asked for existed already, so the
    // file is not touched.
    if (!FHeld)
        return;
    FHeld = false;
    // Taken before Sync, so no other program holding to this lock can replace the file between the
    // check and the write. FMutex comes first and the file lock second, here as in Change.
    const TFileWriteLock writing(RegistryFileName());
    // Another program replaced the file since the batch read it: the
    // batch's changes go onto the file as it is now, one by one as they
    // were made.
    if (Sync()) {
        // Results are ignored: a change that no longer applies, such as deleting a value already
        // gone, is passed over and the others still take effect.
        for (const TRegChange& change : changes) {
            bool changed = false;
            Apply(change, changed);
        }
    }
    Save();
}

// Writes the whole file from the tree. The tree must have been synced under the same file lock, or
// another program's changes would be overwritten.
void TRegistryStore::Save()
{
    // The file may have become unreadable since it was read (its mode
    // changed, not its time): it is the operator's, and stays.
    const String unreadable = UnreadableFileReason(FLoadedFile);
    if (!unreadable.empty()) {
        // Forgetting the file name makes the next Sync reload, which drops the change that could
        // not be saved.
        FLoadedFile.clear();
        throw ERegistryException(
            Format("Cannot read the registry file %s: %s", {RegistryFileName(), unreadable}));
    }
    String text = String(RegistryFileHeader) + "\n";
    for (const String& line : FKeptTop)
        text += line + "\n";
    text += "\n";
    for (auto& [key, node] : FRoots) {
        // A root with nothing in it gets no section.
        if (node->Values.empty() && node->Keys.empty() && node->Kept.empty())
            continue;
        WriteNode(*node, node->Name, text);
    }
    // These come last, and the first of them is a section line naming no key, so they are not
    // taken for lines of the key written before them.
    for (const String& line : FKeptLines)
        text += line + "\n";
    // Read again next time, also after a write that went: its stamp is
    // taken from a read.
    FLoaded.Forget();
    String reason;
    if (!WriteFileAtomically(FLoadedFile, text, reason)) {
        FLoadedFile.clear(); // drop the change: the next call reads the file again
        throw ERegistryException(
            Format("Cannot write the registry file %s: %s", {RegistryFileName(), reason}));
    }
}

bool TRegistryStore::IsReadOnly(HKEY root, const String& path) const
{
    // True also for names below HARDWARE that do not exist, since nothing can be made there.
    return SyntheticDepth(root, SplitPath(path)) != 0;
}

bool TRegistryStore::KeyExists(HKEY root, const String& path)
{
    std::lock_guard lock(FMutex);
    const int synthetic = SyntheticDepth(root, SplitPath(path));
    // Answered without reading the file, so the device map is there even when the file cannot be
    // read.
    if (synthetic != 0)
        return synthetic > 0;
    Sync();
    return Find(root, path) != nullptr;
}

bool TRegistryStore::CreateKey(HKEY root, const String& path)
{
    std::lock_guard lock(FMutex);
    const std::vector<String> parts = SplitPath(path);
    const int synthetic = SyntheticDepth(root, parts);
    if (synthetic != 0)
        return synthetic > 0; // the device map exists; nothing may be made below HARDWARE
    // Checked before the change is applied or recorded, so no name enters the tree that its
    // section line could not bring back.
    if (!std::all_of(parts.begin(), parts.end(), ValidKeyName))
        return false;
    return Change({TRegChange::CreateKey, root, path, {}, {}});
}

bool TRegistryStore::DeleteKey(HKEY root, const String& path)
{
    std::lock_guard lock(FMutex);
    const std::vector<String> parts = SplitPath(path);
    // The root keys themselves cannot be deleted.
    if (parts.empty() || SyntheticDepth(root, parts) != 0)
        return false;
    return Change({TRegChange::DeleteKey, root, path, {}, {}});
}

// The common way for the four kinds of change. The caller holds FMutex and has already refused
// paths in the made-up part.
bool TRegistryStore::Change(const TRegChange& change)
{
    bool changed = false;
    if (FBatches > 0) {
        Sync();
        const bool done = Apply(change, changed);
        // A key the batch made, or asked to make, is made again at its end,
        // should another program have deleted it meanwhile.
        if (changed || (done && change.Kind == TRegChange::CreateKey))
            FBatchChanges.push_back(change);
        // Remembers across the batch that the tree differs from the file; EndBatch writes only
        // then.
        FHeld = FHeld || changed;
        return done;
    }
    // Read, changed and replaced while no other program can replace it.
    const TFileWriteLock writing(RegistryFileName());
    Sync();
    const bool done = Apply(change, changed);
    // A change that did nothing, such as creating an existing key, costs no write.
    if (changed)
        Save();
    return done;
}

// Used both for the first application and for the replay in EndBatch. The result tells whether the
// request holds, changed whether the tree differs: creating an existing key answers true with
// changed false.
bool TRegistryStore::Apply(const TRegChange& change, bool& changed)
{
    changed = false;
    switch (change.Kind) {
    case TRegChange::CreateKey:
        return MakeKeyPath(Root(change.Root), change.Path, changed);
    case TRegChange::DeleteKey:
        return RemoveKeyPath(Root(change.Root), change.Path, changed);
    case TRegChange::SetValue:
    case TRegChange::DeleteValue:
        break;
    }
    // Find does not create keys, so setting a value in a missing key fails.
    return ChangeValue(Find(change.Root, change.Path), change, changed);
}

std::vector<String> TRegistryStore::KeyNames(HKEY root, const String& path)
{
    std::lock_guard lock(FMutex);
    const std::vector<String> parts = SplitPath(path);
    const int synthetic = SyntheticDepth(root, parts);
    if (synthetic == 1)
        return {"DEVICEMAP"};
    if (synthetic == 2)
        return {"SERIALCOMM"};
    // SERIALCOMM has values but no subkeys, and the remaining case is a name that does not exist.
    if (synthetic != 0)
        return {};
    Sync();
    std::vector<String> names;
    if (const TNode* node = Find(root, path))
        for (const auto& child : node->Keys)
            names.push_back(child->Name);
    // A key of that name in the file is hidden behind the made-up one: "Hardware" and "SOFTWARE"
    // in the file are listed as "HARDWARE" and "SOFTWARE".
    if (root == HKEY_LOCAL_MACHINE && parts.empty()) {
        std::erase_if(names,
                      [](const String& name) { return FoldNameCase(name) == SerialCommPath[0]; });
        names.insert(names.begin(), "HARDWARE");
    }
    return names;
}

std::vector<String> TRegistryStore::ValueNames(HKEY root, const String& path)
{
    // Settled before FMutex is taken, so listing the serial ports does not itself hold up threads
    // that work on the tree.
    const int synthetic = SyntheticDepth(root, SplitPath(path));
    std::vector<String> names;
    if (synthetic == 3) {
        for (const TSerialPortEntry& entry : GetSerialPortEntries())
            names.push_back(entry.ValueName);
        return names;
    }
    if (synthetic != 0)
        return names;
    std::lock_guard lock(FMutex);
    Sync();
    if (const TNode* node = Find(root, path))
        for (const auto& [name, value] : node->Values)
            names.push_back(name);
    return names;
}

std::optional<TRegStoredValue> TRegistryStore::GetValue(HKEY root, const String& path,
                                                        const String& name)
{
    const int synthetic = SyntheticDepth(root, SplitPath(path));
    if (synthetic == 3) {
        // The ports are listed afresh for each lookup, so a port that has gone since its name was
        // read gives no value.
        for (const TSerialPortEntry& entry : GetSerialPortEntries())
            if (SameName(entry.ValueName, name))
                return TRegStoredValue{rdString, entry.Path};
        return std::nullopt;
    }
    if (synthetic != 0)
        return std::nullopt;
    std::lock_guard lock(FMutex);
    Sync();
    // The value is returned as a copy, which stays valid after the lock is released and the tree
    // is reloaded.
    if (const TNode* node = Find(root, path))
        for (const auto& [valueName, value] : node->Values)
            if (SameName(valueName, name))
                return value;
    return std::nullopt;
}

bool TRegistryStore::SetValue(HKEY root, const String& path, const String& name,
                              const TRegStoredValue& value)
{
    if (SyntheticDepth(root, SplitPath(path)) != 0)
        return false;
    std::lock_guard lock(FMutex);
    // The value's name needs no check like that for key names, because Quote can write any byte in
    // it.
    return Change({TRegChange::SetValue, root, path, name, value});
}

bool TRegistryStore::DeleteValue(HKEY root, const String& path, const String& name)
{
    // Serial port entries cannot be deleted; the answer is the same false as for a missing value.
    if (SyntheticDepth(root, SplitPath(path)) != 0)
        return false;
    std::lock_guard lock(FMutex);
    return Change({TRegChange::DeleteValue, root, path, name, {}});
}
