#pragma once
// The C library's locale for numbers set to one that writes a decimal
// comma, as Qt sets it from LANG=de_DE.UTF-8, for the test's scope.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class TCommaLocale {
public:
    TCommaLocale()
    {
        const char* before = std::setlocale(LC_NUMERIC, nullptr);
        FBefore = before ? before : "C";
        FSet = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~TCommaLocale() { std::setlocale(LC_NUMERIC, FBefore.c_str()); }
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;

    bool IsSet() const { return FSet; }

private:
    std::string FBefore;
    bool FSet = false;
};

// Skips the test where the system has no such locale.
#define STATION_REQUIRE_COMMA_LOCALE(Locale)                                                       \
    if (!(Locale).IsSet())                                                                         \
    GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup makes it)"
