/*
 * Keeps one process-wide list of pointers to resource entries and searches it by name and type.
 * Registration appends under a lock, and both lookups hold the same lock while they walk the list.
 * Entries are not copied, so a found entry points into the table its owner registered.
 */
#include "platform/rtl/Resources.h"

#include <algorithm>
#include <mutex>

namespace {

struct ResourceRegistry {
    std::mutex Lock;
    std::vector<const TResourceEntry*> Entries; // in order of registration
};

// Built on first use: generated tables register from static constructors
// that may run before this file's own.
ResourceRegistry& TheResourceRegistry()
{
    static ResourceRegistry registry;
    return registry;
}

// Folds only ASCII a to z; other characters pass unchanged, whatever the locale.
String ResourceKey(const String& text)
{
    String result = text;
    for (Char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<Char>(c - 'a' + 'A');
    return result;
}

} // namespace

void RegisterResources(const TResourceEntry* Entries, std::size_t Count)
{
    ResourceRegistry& registry = TheResourceRegistry();
    const std::lock_guard<std::mutex> lock(registry.Lock);
    for (std::size_t i = 0; i < Count; ++i)
        registry.Entries.push_back(&Entries[i]);
}

const TResourceEntry* FindResourceEntry(const String& Name, const String& Type)
{
    const String name = ResourceKey(Name);
    const String type = ResourceKey(Type);
    ResourceRegistry& registry = TheResourceRegistry();
    const std::lock_guard<std::mutex> lock(registry.Lock);
    // Walks backwards, so the entry registered last is met first.
    for (auto it = registry.Entries.rbegin(); it != registry.Entries.rend(); ++it)
        if (ResourceKey((*it)->Name) == name && ResourceKey((*it)->Type) == type)
            return *it;
    return nullptr;
}

std::vector<String> ResourceNames(const String& Type)
{
    const String type = ResourceKey(Type);
    std::vector<String> result;
    ResourceRegistry& registry = TheResourceRegistry();
    const std::lock_guard<std::mutex> lock(registry.Lock);
    for (const TResourceEntry* entry : registry.Entries) {
        const String name = ResourceKey(entry->Name);
        // A name registered twice is listed once, at the place of its first registration. The
        // search is linear in the names found so far.
        if (ResourceKey(entry->Type) == type &&
            std::find(result.begin(), result.end(), name) == result.end())
            result.push_back(name);
    }
    return result;
}
