#include "platform/rtl/Exceptions.h"

#include "platform/rtl/RtlConsts.h"

namespace {

// The unit as a path from the project's root. __FILE__ holds the path the
// compiler was given: absolute (a unity build includes its sources so),
// relative to the build directory (ccache hands the compiler paths relative
// to it), or as given on the command line. Every unit of one build is named
// the same way, so this unit's own name shows where the root ends.
String UnitFromRoot(const String& unit)
{
    static const String root = [] {
        const String self = __FILE__;
        const String tail = "platform/rtl/Exceptions.cpp";
        return self.size() >= tail.size() && self.compare(self.size() - tail.size(), tail.size(),
                                                          tail) == 0
                   ? self.substr(0, self.size() - tail.size())
                   : String();
    }();
    if (!root.empty() && unit.compare(0, root.size(), root) == 0)
        return unit.substr(root.size());
    // Built elsewhere (another build directory's depth): at least no
    // leading steps up.
    String rest = unit;
    while (rest.compare(0, 3, "../") == 0 || rest.compare(0, 2, "./") == 0)
        rest.erase(0, rest[1] == '/' ? 2 : 3);
    return rest;
}

String AssertionText(const String& message, const String& unit, Integer line)
{
    const String text = message.empty() ? String(SAssertionFailed) : message;
    return text + " (" + UnitFromRoot(unit) + ", line " + std::to_string(line) + ")";
}

} // namespace

EAssertionFailed::EAssertionFailed(const String& message, const String& unit, Integer line)
    : Exception(AssertionText(message, unit, line))
{
}

void AbstractError()
{
    throw EAbstractError(SAbstractError);
}

void Abort()
{
    throw EAbort(SOperationAborted);
}
