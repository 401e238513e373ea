/*
 * Keeps the wording of streaming and parsing errors in one place, as constants that several
 * sources can include without duplicate definitions. Some texts are complete messages, while
 * others need arguments, whose number and type must match the placeholders. The parser's texts are
 * filled in first and then wrapped by SParseError, which adds the line number.
 */
#pragma once
// Message texts of the component stream reader and writer and of the
// form-description parser. Texts with %s or %d are format strings for
// `Format`.

inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidPropertyPath = "Invalid property path";
inline constexpr const char* SInvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* SInvalidPropertyElement = "Invalid property element: %s";
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
// The first three strings are joined with nothing between them, so a separator such as a dot has
// to be passed as an argument. The fourth is the reason.
inline constexpr const char* SPropertyException = "Error reading %s%s%s: %s";
inline constexpr const char* SReadOnlyProperty = "Property %s is read-only";
inline constexpr const char* SMethodNotFound = "Method %s not found";
inline constexpr const char* SAncestorNotFound = "Ancestor for '%s' not found";
inline constexpr const char* SInvalidValueTag = "Invalid value type %d in stream";
inline constexpr const char* SStreamTooDeep = "Stream nesting is too deep";
// The argument is the actual length in bytes, not the limit.
inline constexpr const char* SStringTooLong = "String of %d bytes is too long for a short string";
inline constexpr const char* SUnsupportedVariant =
    "A variant of type %d cannot be written to a stream";

// The form-description parser; every message gets " on line %d".
inline constexpr const char* SParseError = "%s on line %d";
inline constexpr const char* SIdentifierExpected = "Identifier expected";
inline constexpr const char* SStringExpected = "String expected";
inline constexpr const char* SNumberExpected = "Number expected";
// The quotes are part of the text, so the character is passed bare; SSymbolExpected adds none.
inline constexpr const char* SCharExpected = "'%s' expected";
inline constexpr const char* SSymbolExpected = "%s expected";
inline constexpr const char* SInvalidBinary = "Invalid binary value";
inline constexpr const char* SInvalidString = "Unterminated string";
// The # is already here, so the argument is just what follows it.
inline constexpr const char* SInvalidCharCode = "Invalid character code #%s";
inline constexpr const char* SInvalidUtf8 = "Invalid UTF-8 text in a string";
inline constexpr const char* SInvalidCharacter = "Invalid character %s";
inline constexpr const char* SInvalidNumber = "Invalid number %s";
inline constexpr const char* SInvalidProperty = "Invalid property value";
inline constexpr const char* STextTooDeep = "Nesting is too deep";
inline constexpr const char* STextAfterEnd = "Text after the final end";
// 255 is the largest length that a single length byte can hold.
inline constexpr const char* SStringTooLongText = "Name longer than 255 bytes";
