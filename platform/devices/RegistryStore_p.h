#pragma once
// The process's view of the registry file (Registry.h): a tree of keys per
// root key, loaded from the file when it changed and written back whole after
// every change. Paths are key names joined by '\', without a leading one; ""
// is the root key itself. Every call locks.
//
// File format (an ini file: one section per key, values below it):
//   [HKEY_CURRENT_USER\Software\Station]
//   @=sz:"the key's default value"
//   "Name"=sz:"text with \" \\ \n escaped"
//   "Count"=dword:42
//   "Data"=hex:01,ff,20
// Lines that do not parse are skipped when reading and written back as they
// stand: in their key's section, or (outside any key) at the end. A file
// that is there but cannot be read raises ERegistryException and is never
// replaced.
//
// Programs share the file: every change reads it, is made and replaces it
// under the writers' lock (TFileWriteLock, platform/rtl/Files.h), and a
// batch's changes are made again on the file as it is at its commit when
// another program replaced it meanwhile, so no change puts back a value
// another program wrote.

#include "platform/devices/ConfigDir.h"
#include "platform/devices/Registry.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct TRegStoredValue {
    TRegDataType Type = rdString;
    String Data; // rdString / rdExpandString: the text; rdInteger: decimal; rdBinary: the bytes
};

// One change as a caller made it, kept by a batch to be made again on the
// file as it is at the batch's end.
struct TRegChange {
    enum TKind { CreateKey, DeleteKey, SetValue, DeleteValue } Kind;
    HKEY Root;
    String Path;
    String Name;           // SetValue, DeleteValue
    TRegStoredValue Value; // SetValue
};

class TRegistryStore {
public:
    static TRegistryStore& Instance();

    bool KeyExists(HKEY root, const String& path);
    // False for a read-only place or a name that cannot be a key name.
    bool CreateKey(HKEY root, const String& path);
    bool DeleteKey(HKEY root, const String& path);
    bool IsReadOnly(HKEY root, const String& path) const;
    std::vector<String> KeyNames(HKEY root, const String& path);
    std::vector<String> ValueNames(HKEY root, const String& path);
    std::optional<TRegStoredValue> GetValue(HKEY root, const String& path, const String& name);
    // False for a missing or read-only key; raises ERegistryException when the
    // file cannot be written (the change is then dropped).
    bool SetValue(HKEY root, const String& path, const String& name, const TRegStoredValue& value);
    bool DeleteValue(HKEY root, const String& path, const String& name);
    // A batch (TRegistryBatch) holds the lock from its beginning to its end,
    // on the thread that began it.
    void BeginBatch();
    void EndBatch(bool Write);

    struct TNode {
        String Name;
        std::vector<std::unique_ptr<TNode>> Keys;               // in order of creation
        std::vector<std::pair<String, TRegStoredValue>> Values; // in order of creation
        std::vector<String> Kept; // lines of its section that did not parse
    };

private:
    TRegistryStore();
    // Reads the file when it is not the one read last; true when it did.
    bool Sync();
    // A change on the file as it is now, under the writers' lock, or kept
    // by the open batch. Answers the caller's answer.
    bool Change(const TRegChange& change);
    // Makes the change in the tree; `changed` says whether it changed
    // anything. Answers false for a missing key.
    bool Apply(const TRegChange& change, bool& changed);
    // The key a "[path]" line names, made when missing; null for a line that
    // names none (unknown root key, bad key name, no closing bracket).
    TNode* SectionNode(const String& line);
    void Save();
    TNode* Root(HKEY root);
    TNode* Find(HKEY root, const String& path);

    std::recursive_mutex FMutex; // held through a batch by its thread
    int FBatches = 0;            // batches open
    bool FBatchRead = false;     // the open batch has read the file
    bool FHeld = false;          // changes the file has not had yet
    std::vector<TRegChange> FBatchChanges; // the open batches' changes, in order
    std::vector<std::pair<HKEY, std::unique_ptr<TNode>>> FRoots;
    std::vector<String> FKeptTop;   // lines before the first section
    std::vector<String> FKeptLines; // sections that name no key, with their lines
    String FLoadedFile;             // the file the tree was read from
    TSettingsFileStamp FLoaded;     // what it was when read
};
