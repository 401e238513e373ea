#pragma once
// Text helpers shared by the component stream and the form-description
// converter: UTF-8 and UTF-16 conversion with replacement of malformed
// sequences, and number texts that read back to the same bits.

#include "platform/rtl/System.h"

// U+FFFD, put in place of malformed UTF-8 or lone UTF-16 surrogates.
inline constexpr char32_t ReplacementCodePoint = 0xFFFD;

void AppendUtf8(String& Text, char32_t CodePoint);
// Decodes the code point at Text[Index] and moves Index past it. A malformed
// sequence yields false and moves Index by one byte.
bool NextUtf8CodePoint(const String& Text, std::size_t& Index, char32_t& CodePoint);
bool IsValidUtf8(const String& Text);
bool IsAsciiText(const String& Text);
String Utf16ToUtf8(const WideString& Text);
WideString Utf8ToUtf16(const String& Text);

// The shortest decimal text that converts back to the same value, always
// with a '.' or an exponent so that it reads as a float, never an integer;
// "INF", "-INF" and "NAN" for the values that have no digits.
String StreamFloatText(Extended Value);
String StreamFloatText(Double Value);
String StreamFloatText(Single Value);
