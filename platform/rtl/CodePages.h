#pragma once
// Text in the 8-bit code pages that files written for other programs still
// ask for. Our strings are UTF-8; these routines make the bytes such a file
// holds.

#include "platform/rtl/System.h"

// The text in code page 936 (simplified Chinese, a superset of ASCII): ASCII
// stays as it is, every other character takes one or two bytes, and a
// character the code page lacks, or a byte that is not valid UTF-8, becomes
// one '?'.
String Utf8ToCodePage936(const String& Text);

// How many of the first MaxBytes bytes of a code page 936 text end on a
// character boundary (a lead byte is never left without its trail byte).
std::size_t CodePage936CharBoundary(const String& Text, std::size_t MaxBytes);
