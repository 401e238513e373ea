/*
 * Turns GUIDs into their braced text and back at run time, and raises the error for malformed
 * text.
 */
#include "platform/classes/Interfaces.h"

#include "platform/classes/ClassesConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <cstdio>

namespace StationGuid {
// Not being constexpr, this call is what stops a malformed constant from compiling.
void RaiseBadGuid(std::string_view text)
{
    throw EConvertError(Format(SInvalidGUID, {String(text)}));
}
} // namespace StationGuid

String TGUID::ToString() const
{
    // Holds 38 characters and the terminating NUL.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(D1), D2, D3, D4[0], D4[1], D4[2], D4[3], D4[4], D4[5],
                  D4[6], D4[7]);
    return text;
}

TGUID StringToGUID(const String& text)
{
    return TGUID::Parse(text);
}

String GUIDToString(const TGUID& guid)
{
    return guid.ToString();
}
