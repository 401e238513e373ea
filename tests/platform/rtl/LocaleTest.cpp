// The system locale's language as the environment gives it.

#include "platform/rtl/Locale.h"

#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

TEST(LocaleTest, LanguageComesFromTheFirstVariableSet)
{
    // An empty value counts as not set, so the search moves on to the next variable. The language
    // is the part before "_", "." or "@", in lower case. "C" in LC_ALL ends the search with no
    // language, even though LANG names one.
    struct {
        const char* Name;
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        const char* Language;
    } const cases[] = {
        {"LANG alone", "", "", "ja_JP.UTF-8", "ja"},
        {"LC_MESSAGES before LANG", "", "de_DE@euro", "ja_JP.UTF-8", "de"},
        {"LC_ALL before both", "JA.eucJP", "de_DE", "en_US", "ja"},
        {"a bare language", "", "", "fr", "fr"},
        {"the C locale has none", "C", "", "ja_JP.UTF-8", ""},
        {"POSIX has none", "", "", "POSIX", ""},
        {"nothing set", "", "", "", ""},
    };
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The environment belongs to the whole process, so the old values are kept for putting back.
    String saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = GetEnvironmentVariable(names[i]);
    for (const auto& c : cases) {
        // Must be in the same order as the names above.
        const char* const values[] = {c.LcAll, c.LcMessages, c.Lang};
        for (int i = 0; i < 3; ++i)
            SetEnvironmentVariable(names[i], values[i]);
        // A mismatch here does not leave the test, so the variables are still restored below.
        EXPECT_EQ(SystemLocaleLanguage(), c.Language) << c.Name;
    }
    for (int i = 0; i < 3; ++i)
        SetEnvironmentVariable(names[i], saved[i]);
}
