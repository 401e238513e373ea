#pragma once
// The resources compiled into the program: form descriptions, bitmaps,
// cursors. CMake's station_resources(<target> <files>...) turns files into
// a generated source whose tables register themselves here at start-up;
// TResourceStream and the loaders read them back by name and type.
//
// Names and types are kept in upper case and looked up without regard to
// case, as the resource compiler files them.

#include "platform/rtl/System.h"

#include <cstddef>
#include <vector>

struct TResourceEntry {
    const char* Name; // upper case, e.g. "TMAINFORM"
    const char* Type; // upper case: "RCDATA", "BITMAP", "CURSOR", "ICON"
    const Byte* Data; // static storage, for the life of the program
    std::size_t Size; // bytes
};

// Adds a table of resources; the table must outlive the program's use of it.
// A later entry of the same name and type hides an earlier one.
void RegisterResources(const TResourceEntry* Entries, std::size_t Count);

// The resource of that name and type, nullptr when there is none.
const TResourceEntry* FindResourceEntry(const String& Name, const String& Type);

// The names of every resource of a type, in the order they were registered.
std::vector<String> ResourceNames(const String& Type);

// Helper of the generated sources: registers its table when constructed at
// start-up.
struct TResourceRegistrar {
    TResourceRegistrar(const TResourceEntry* Entries, std::size_t Count)
    {
        RegisterResources(Entries, Count);
    }
};
