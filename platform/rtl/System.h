#pragma once
// Basic types of the run-time library: the designed integer widths, strings,
// points and rectangles, and sets over enumerations.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

using Integer  = std::int32_t;
using Cardinal = std::uint32_t;
using LongInt  = std::int32_t;
using LongWord = std::uint32_t;
using SmallInt = std::int16_t;
using Word     = std::uint16_t;
using Byte     = std::uint8_t;
using ShortInt = std::int8_t;
using Int64    = std::int64_t;
using UInt64   = std::uint64_t;
using Single   = float;
using Double   = double;
using Extended = long double;   // 80-bit on x86-64, as the design computes
using Boolean  = bool;
using Char     = char;          // one byte of a UTF-8 string
using WideChar = char16_t;
using Pointer  = void*;

inline constexpr Integer MaxInt = INT32_MAX;
inline constexpr Int64 MaxInt64 = INT64_MAX;

// UTF-8 text. Linux's code page is UTF-8, so a multi-byte sequence plays the
// part of the design's double-byte character.
using String     = std::string;
using AnsiString = std::string;
using WideString = std::u16string;

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;

    // Spelled out so that TRect(l, t, r, b) also builds on compilers
    // without parenthesised aggregate initialisation (the fuzz builds).
    constexpr TRect() = default;
    constexpr TRect(Integer left, Integer top, Integer right, Integer bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(Integer x, Integer y) { return {x, y}; }
inline TRect Rect(Integer left, Integer top, Integer right, Integer bottom)
{
    return {left, top, right, bottom};
}
inline TRect Bounds(Integer left, Integer top, Integer width, Integer height)
{
    return {left, top, left + width, top + height};
}

// A set over an enumeration whose values lie in 0 .. Size-1, the way the
// design writes `[a, b]`, `Include`, `Exclude` and `a in S`.
template <typename E, std::size_t Size = 64>
class TSet {
public:
    constexpr TSet() = default;
    TSet(std::initializer_list<E> items)
    {
        for (E e : items)
            Include(e);
    }

    TSet& Include(E e) { FBits.set(Index(e)); return *this; }
    TSet& Exclude(E e) { FBits.reset(Index(e)); return *this; }
    bool Contains(E e) const { return FBits.test(Index(e)); }
    bool Empty() const { return FBits.none(); }
    std::size_t Count() const { return FBits.count(); }
    void Clear() { FBits.reset(); }

    // Ordinal access for streaming and RTTI.
    bool ContainsOrdinal(std::size_t ordinal) const { return ordinal < Size && FBits.test(ordinal); }
    void IncludeOrdinal(std::size_t ordinal) { if (ordinal < Size) FBits.set(ordinal); }
    static constexpr std::size_t Capacity() { return Size; }

    TSet operator+(const TSet& other) const { TSet s; s.FBits = FBits | other.FBits; return s; }
    TSet operator-(const TSet& other) const { TSet s; s.FBits = FBits & ~other.FBits; return s; }
    TSet operator*(const TSet& other) const { TSet s; s.FBits = FBits & other.FBits; return s; }
    TSet operator+(E e) const { TSet s = *this; return s.Include(e); }
    TSet operator-(E e) const { TSet s = *this; return s.Exclude(e); }
    TSet& operator+=(const TSet& other) { FBits |= other.FBits; return *this; }
    TSet& operator-=(const TSet& other) { FBits &= ~other.FBits; return *this; }
    TSet& operator*=(const TSet& other) { FBits &= other.FBits; return *this; }
    TSet& operator+=(E e) { return Include(e); }
    TSet& operator-=(E e) { return Exclude(e); }
    // Subset and superset, as the design's <= and >= on sets.
    bool operator<=(const TSet& other) const { return (FBits & ~other.FBits).none(); }
    bool operator>=(const TSet& other) const { return other <= *this; }
    friend bool operator==(const TSet&, const TSet&) = default;

private:
    static std::size_t Index(E e) { return static_cast<std::size_t>(e); }
    std::bitset<Size> FBits;
};

// Currency: a fixed-point number with four decimals held in 64 bits.
// Conversions from floating point round halves to even.
struct Currency {
    Int64 Value = 0;   // the amount times 10,000

    static constexpr Int64 Scale = 10000;
    static Currency FromRaw(Int64 raw) { Currency c; c.Value = raw; return c; }
    // EInvalidOp for a value past the range; TryFromDouble says so instead.
    static Currency FromDouble(Extended value);
    static bool TryFromDouble(Extended value, Currency& result);
    Extended ToExtended() const { return static_cast<Extended>(Value) / Scale; }
    double ToDouble() const { return static_cast<double>(ToExtended()); }

    Currency operator-() const { return FromRaw(-Value); }
    friend Currency operator+(Currency a, Currency b) { return FromRaw(a.Value + b.Value); }
    friend Currency operator-(Currency a, Currency b) { return FromRaw(a.Value - b.Value); }
    friend Currency operator*(Currency a, Currency b) { return FromDouble(a.ToExtended() * b.ToExtended()); }
    friend Currency operator/(Currency a, Currency b);
    friend auto operator<=>(const Currency&, const Currency&) = default;
};
