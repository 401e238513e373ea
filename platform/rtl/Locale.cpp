/*
 * Derives a lower-case language code from the environment's locale variables.
 */
#include "platform/rtl/Locale.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"

String SystemLocaleLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const String value = GetEnvironmentVariable(name);
        if (value.empty())
            continue;
        // language[_territory][.codeset][@modifier]
        const String language = LowerCase(value.substr(0, value.find_first_of("_.@")));
        // The first non-empty variable decides: LC_ALL=C gives "" even when LANG names a language.
        return language == "c" || language == "posix" ? String() : language;
    }
    return String();
}
