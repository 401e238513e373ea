#pragma once
// The system locale as the environment gives it to a program.

#include "platform/rtl/System.h"

// The primary language of the system locale: the language part of the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty ("ja" for
// "ja_JP.UTF-8"), in lower case; "" for the C and POSIX locales or when
// none is set.
String SystemLocaleLanguage();
