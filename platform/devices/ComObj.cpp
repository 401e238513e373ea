/*
 * Keeps a table from case-folded program identifiers to factory functions and creates automation
 * objects from it. The table starts with the spreadsheet entry; registering replaces or appends,
 * creating looks up and calls. One mutex guards both paths.
 */
#include "platform/devices/ComObj.h"

#include "platform/devices/ConfigDir.h"
#include "platform/devices/Spreadsheet_p.h"
#include "platform/rtl/Format.h"

#include <mutex>
#include <vector>

namespace {

struct TOleClass {
    String Name; // case-folded
    TOleObjectFactory Factory;
};

// A local static is built on first use, so a registration during another file's static
// initialisation finds it ready.
std::mutex& OleClassMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<TOleClass>& OleClasses()
{
    static std::vector<TOleClass> classes = {
        {FoldNameCase("Excel.Application"), &CreateSpreadsheetApplication},
    };
    return classes;
}

} // namespace

void RegisterOleObject(const String& ClassName, TOleObjectFactory Factory)
{
    std::lock_guard lock(OleClassMutex());
    const String name = FoldNameCase(ClassName);
    for (TOleClass& entry : OleClasses()) {
        if (entry.Name == name) {
            entry.Factory = Factory;
            return;
        }
    }
    OleClasses().push_back({name, Factory});
}

Variant CreateOleObject(const String& ClassName)
{
    TOleObjectFactory factory = nullptr;
    {
        // The lock ends with this block, before the factory runs: a factory that itself registers
        // or creates an object does not deadlock on the non-recursive mutex.
        std::lock_guard lock(OleClassMutex());
        const String name = FoldNameCase(ClassName);
        for (const TOleClass& entry : OleClasses())
            if (entry.Name == name)
                factory = entry.Factory;
    }
    if (!factory)
        throw EOleSysError(Format("Invalid class string: no automation object is registered as "
                                  "'%s'",
                                  {ClassName}));
    return Variant(factory());
}
