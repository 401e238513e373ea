#pragma once
// Private to the Variant sources: the array store, the classes of kinds the
// rules are written over, and access to a Variant's stored value.

#include "platform/rtl/Variants.h"

#include <vector>

// The classes of kinds that the conversion and operator tables distinguish.
enum class TVarClass : Byte {
    Empty,
    Null,
    Ordinal,
    Boolean,
    Float,
    Currency,
    Date,
    String,
    Error,
    Dispatch,
    Array,
    Unknown
};

TVarClass VarClassOf(TVarType type);

// Bytes per element of a packed element type; 0 for the kinds kept as Variant.
Integer VarPackedSize(TVarType elementType);

// A one-dimensional array: packed values for the number, date, Boolean and
// error kinds, Variants for the others.
class TVarArray {
public:
    // `count` >= 0; raises EVariantArrayCreateError for a bad element type.
    TVarArray(TVarType elementType, Integer lowBound, Int64 count);
    TVarArray(const TVarArray& other); // a copy is not locked
    TVarArray& operator=(const TVarArray&) = delete;

    TVarType GetElementType() const { return FElementType; }
    Integer GetLowBound() const { return FLowBound; }
    Integer GetHighBound() const { return static_cast<Integer>(FLowBound + FCount - 1); }
    Int64 GetCount() const { return FCount; }
    bool GetLocked() const { return FLockCount > 0; }

    Variant Get(Integer index) const;
    void Put(Integer index, const Variant& value);
    void Resize(Int64 count);
    Pointer Lock();
    void Unlock();
    std::span<Byte> Bytes();

private:
    Int64 Offset(Integer index) const; // raises outside the bounds

    TVarType FElementType;
    Integer FLowBound;
    Int64 FCount = 0;
    Integer FLockCount = 0;      // VarArrayLock calls not yet unlocked
    std::vector<Byte> FPacked;   // FCount x VarPackedSize(FElementType) bytes
    std::vector<Variant> FItems; // FCount Variants for the other element types
};

// What the Variant sources read and build directly.
struct TVariantAccess {
    static Variant Make(TVarType type, Int64 value) { return Variant(type, value); }
    static Variant Make(TVarType type, Double value) { return Variant(type, value); }
    static Variant Make(TVarType type, String value)
    {
        Variant v(std::move(value));
        v.FType = type;
        return v;
    }
    static Variant MakeArray(std::unique_ptr<TVarArray> array);

    static Int64 Int(const Variant& v) { return std::get<Int64>(v.FValue); }
    static Double Float(const Variant& v) { return std::get<Double>(v.FValue); }
    static const String& Text(const Variant& v) { return std::get<String>(v.FValue); }
    static const std::shared_ptr<IDispatch>& Dispatch(const Variant& v)
    {
        return std::get<std::shared_ptr<IDispatch>>(v.FValue);
    }
    // The array of an array Variant; raises EVariantNotAnArrayError otherwise.
    static TVarArray& Array(Variant& v);
    static const TVarArray& Array(const Variant& v);
};

// The texts of the Variant errors.
inline constexpr const char* SVarOverflow = "Variant overflow";
inline constexpr const char* SVarBadType = "Invalid variant type";
inline constexpr const char* SVarNotArray = "Variant is not an array";
inline constexpr const char* SVarArrayLocked = "Variant or safe array is locked";
inline constexpr const char* SVarFloatOverflow = "Floating point overflow";
