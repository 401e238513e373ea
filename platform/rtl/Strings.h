#pragma once
// String routines of the run-time library, written over UTF-8 `String`.
//
// Indices are 1-based and counts are in bytes, so algorithms read as they were
// designed: `Copy(s, Pos(":", s) + 1, MaxInt)`. None of the index routines
// throws on an index or count out of range; each one clips as noted.
//
// A multi-byte UTF-8 sequence plays the part of the design's double-byte
// character: its first byte is the "lead byte", the others are "trail bytes".
// Bytes that do not form a well-formed sequence count as single bytes, so
// broken input is carried along unchanged rather than rejected.
//
// Three families of comparison:
//   CompareStr, CompareText, SameText     bytes; Text folds ASCII letters only
//   AnsiCompareStr, AnsiCompareText, ...  the user's locale collation (see below)
//   AnsiStringCompare, WideStringCompare  the locale collation with a length limit

#include "platform/rtl/System.h"

#include <climits>
#include <string_view>

// ---- 1-based index routines -------------------------------------------------

inline Integer Length(const String& s)
{
    return static_cast<Integer>(s.size());
}
inline Integer Length(const WideString& s)
{
    return static_cast<Integer>(s.size());
}

// Up to `count` bytes from `index`. An index below 1 counts as 1 (the count is
// not shortened); an index past the end or a count below 1 gives "".
String Copy(const String& s, Integer index, Integer count);
// Position of the first `sub` in `s`, 0 when absent or when `sub` is empty.
Integer Pos(const String& sub, const String& s);
// As Pos, searching from `offset`; 0 for an offset below 1 or past the end.
Integer PosEx(const String& sub, const String& s, Integer offset = 1);
// Removes up to `count` bytes from `index`; nothing for an index outside 1..Length.
void Delete(String& s, Integer index, Integer count);
// Inserts `sub` before `index`; an index below 1 inserts at the front, one past
// the end appends.
void Insert(const String& sub, String& s, Integer index);
// Shortens or extends (with zero bytes) to `newLength`; below 0 counts as 0.
void SetLength(String& s, Integer newLength);
String StringOfChar(Char ch, Integer count);

// ---- Trimming and case ------------------------------------------------------

// Remove bytes <= ' ' (blanks and control characters) from the ends.
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// ASCII letters only; every other byte stays.
String UpperCase(const String& s);
String LowerCase(const String& s);
// Full Unicode case mapping (a result may be longer: "ß" becomes "SS").
// Bytes that are not well-formed UTF-8 stay as they are.
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);

// ---- Comparison -------------------------------------------------------------

// Ordinal on unsigned bytes: < 0, 0 or > 0.
Integer CompareStr(const String& s1, const String& s2);
// As CompareStr with ASCII a..z taken as A..Z.
Integer CompareText(const String& s1, const String& s2);
bool SameText(const String& s1, const String& s2);

// Collation of the user's default locale (QLocale()), case-sensitive (Str) or
// not (Text): < 0, 0 or > 0.
// - The C/POSIX locale has no linguistic order; it collates as English (the
//   root order: "a" < "B" < "b"), so lists sort alike on every machine.
// - Where the collation calls two different texts equal, an ordinal order
//   decides. 0 therefore means the same bytes (Str) or the same text after
//   Unicode case folding (Text), which sorted lists and their binary search
//   rely on.
Integer AnsiCompareStr(const String& s1, const String& s2);
Integer AnsiCompareText(const String& s1, const String& s2);
bool AnsiSameStr(const String& s1, const String& s2);
bool AnsiSameText(const String& s1, const String& s2);

// The locale comparison with a length limit of the grid library's platform
// seam: -1, 0 or 1, and -2 when the comparison cannot be made (a null text).
// `maxLen` > 0 compares only the first maxLen units of each text (bytes of a
// String, 16-bit units of a WideString), widened so that no character is cut
// in two; 0 or less compares the whole texts.
Integer AnsiStringCompare(const String& s1, const String& s2, Integer maxLen, bool ignoreCase);
Integer AnsiStringCompare(const char* s1, const char* s2, Integer maxLen, bool ignoreCase);
Integer WideStringCompare(const WideString& s1, const WideString& s2, Integer maxLen,
                          bool ignoreCase);

// ---- Search and replace -----------------------------------------------------

// As Pos, but only where the match begins and ends on character boundaries.
Integer AnsiPos(const String& sub, const String& s);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag, 2>;

// Replaces the first (or with rfReplaceAll every) occurrence of `oldPattern`.
// Matches lie on character boundaries; rfIgnoreCase matches character by
// character under Unicode case folding. An empty pattern changes nothing.
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags = {});

// ---- Quoting ----------------------------------------------------------------

// `quote` + s with every `quote` in it doubled + `quote`.
String AnsiQuotedStr(const String& s, Char quote);
inline String QuotedStr(const String& s)
{
    return AnsiQuotedStr(s, '\'');
}

// Reads a quoted text at `p` (zero-terminated). When *p is not `quote` (or p
// is null) the result is "" and p stays. Otherwise doubled quotes become one
// and p ends up after the closing quote; an unterminated text runs to the
// end, taking every character, and p stops at the terminating zero.
String AnsiExtractQuotedStr(const char*& p, Char quote);
// The text inside the quotes when `s` is a quoted text closed by its quote
// (anything after the closing quote is dropped); `s` unchanged otherwise.
String AnsiDequotedStr(const String& s, Char quote);

// ---- Hexadecimal ------------------------------------------------------------

// Decodes pairs of hexadecimal digits (0-9, A-F, a-f; high digit first) into
// up to `bufSize` bytes; stops at the first pair holding anything else (the
// terminating zero included). Returns the number of bytes written.
Integer HexToBin(const char* text, void* buffer, Integer bufSize);
// The same over a counted text: stops at its end as well.
Integer HexToBin(std::string_view text, void* buffer, Integer bufSize);
// Writes 2 * bufSize upper-case hexadecimal digits (no terminating zero).
void BinToHex(const void* buffer, char* text, Integer bufSize);
String BinToHex(const void* buffer, Integer bufSize);

// ---- Multi-byte characters --------------------------------------------------

enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };

// Kind of the byte at 1-based `index`; mbSingleByte outside the string.
TMbcsByteType ByteType(const String& s, Integer index);
// Kind of the byte at 0-based `index` of a zero-terminated text (index at
// most its length).
TMbcsByteType StrByteType(const char* str, Cardinal index);
// Whether `ch` can open a multi-byte sequence (0xC2 .. 0xF4).
bool IsLeadChar(Char ch);
// Bytes from `index` to the end of the character holding it: the whole
// sequence at a lead byte, 1 at a single byte, 1 outside the string.
Integer CharLength(const String& s, Integer index);
// Index of the next character's first byte (index + CharLength).
Integer NextCharIndex(const String& s, Integer index);
// Index of the first byte of the character holding byte `index` (index itself
// outside the string). Removing the last character whole:
//   Delete(s, CharStartIndex(s, Length(s)), MaxInt)
Integer CharStartIndex(const String& s, Integer index);

// Edit controls count positions in UTF-16 units while texts are UTF-8: the
// units of a whole text, and the bytes of its first `units` units (never
// ending inside a character; clamped to the text).
Integer Utf16Length(const String& s);
Integer Utf16UnitsToBytes(const String& s, Integer units);
