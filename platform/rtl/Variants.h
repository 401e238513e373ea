#pragma once
// Variant: the tagged value of the run-time library. It carries the values
// that cross loosely typed boundaries: field values and lookup keys, edit
// control values, automation arguments and the serial control's byte arrays.
//
// Kinds keep the platform's VarType codes, so code can switch on them and
// streams can store them. Conversions, comparisons and arithmetic follow the
// platform's rules; the tables sit beside the code in Variants.cpp. In short:
//   - Empty acts as 0, "" or False next to a value; Null gives "" as text and
//     refuses every other conversion.
//   - Null is equal only to Null and orders before every other value;
//     arithmetic with Null gives Null.
//   - Text against a number compares and computes as numbers (the text is
//     converted and raises when it is no number); text against text compares
//     case-sensitively in the user's collation, and + joins.
//   - A failed conversion raises EVariantTypeCastError "Invalid variant type
//     conversion"; an operation a kind does not support (comparing arrays,
//     adding objects) raises EVariantInvalidOpError "Invalid variant operation".
//
// Arrays have one dimension and hold either Variants (varVariant) or values
// of one kind (varByte for the serial control). A copy of a Variant copies its
// array, as the platform does.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <concepts>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

using TVarType = Word;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;

// The error code of an omitted optional automation argument (EmptyParam).
inline constexpr Integer DISP_E_PARAMNOTFOUND = static_cast<Integer>(0x80020004u);

// The Variant errors, with their texts:
//   EVariantTypeCastError     "Invalid variant type conversion"
//   EVariantInvalidOpError    "Invalid variant operation"
//   EVariantOverflowError     "Variant overflow"
//   EVariantBadVarTypeError   "Invalid variant type"
//   EVariantBadIndexError     "Variant or safe array index out of bounds"
//   EVariantArrayCreateError  "Error creating variant or safe array"
//   EVariantNotAnArrayError   "Variant is not an array"
//   EVariantArrayLockedError  "Variant or safe array is locked"
STATION_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantBadVarTypeError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantNotAnArrayError, EVariantError);
STATION_DECLARE_EXCEPTION(EVariantArrayLockedError, EVariantError);

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant;
using TVariantArgs = std::vector<Variant>;

// Invocation kinds of a late-bound member.
inline constexpr Word DISPATCH_METHOD = 1;
inline constexpr Word DISPATCH_PROPERTYGET = 2;
inline constexpr Word DISPATCH_PROPERTYPUT = 4;

// An automation object reached by member name (varDispatch). For a property
// put the new value is the last argument. An implementation raises EOleError
// for an unknown member or an argument it cannot take.
class IDispatch {
public:
    virtual ~IDispatch() = default;
    virtual Variant Invoke(const String& name, Word flags, const TVariantArgs& args) = 0;
};

class TVarArray;

// The C++ number types a Variant converts to (Boolean and char have their own
// rules: AsBoolean, AsString).
template <typename T>
concept VariantNumber = std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

class Variant {
public:
    Variant() = default;
    Variant(bool value);
    Variant(signed char value) : Variant(varShortInt, Int64(value)) {}
    Variant(unsigned char value) : Variant(varByte, Int64(value)) {}
    Variant(short value) : Variant(varSmallint, Int64(value)) {}
    Variant(unsigned short value) : Variant(varWord, Int64(value)) {}
    Variant(int value) : Variant(varInteger, Int64(value)) {}
    Variant(unsigned int value) : Variant(varLongWord, Int64(value)) {}
    Variant(long value) : Variant(varInt64, Int64(value)) {}
    Variant(long long value) : Variant(varInt64, Int64(value)) {}
    // Raises EVariantOverflowError above the range of Int64.
    Variant(unsigned long value);
    Variant(unsigned long long value);
    Variant(float value);
    Variant(double value);
    Variant(long double value); // held as a double
    Variant(Currency value);
    Variant(char value);        // a string of one character
    Variant(const char* value); // nullptr gives ""
    Variant(const String& value);
    Variant(String&& value);
    Variant(const WideString& value); // varOleStr
    Variant(std::shared_ptr<IDispatch> value);
    Variant(const void*) = delete; // a pointer must not turn into a Boolean

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    // The factories of the kinds that share a C++ type with another kind.
    static Variant FromDateTime(TDateTime value);
    static Variant FromOleStr(String utf8);
    static Variant FromError(Integer code);
    static Variant MakeNull();

    TVarType GetVarType() const { return FType; }
    void Clear();

    // Conversions; they raise as VarAsType does.
    bool AsBoolean() const;
    Integer AsInteger() const;
    Int64 AsInt64() const;
    Double AsDouble() const;
    Extended AsExtended() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    String AsString() const;
    WideString AsWideString() const;
    // The object of a varDispatch value (null when cleared); raises otherwise.
    std::shared_ptr<IDispatch> AsDispatch() const;
    // The code of a varError value; raises otherwise.
    Integer AsError() const;

    // Integer(v), Double(v), String(v) ... in the platform's manner.
    template <VariantNumber T> explicit operator T() const;
    explicit operator String() const { return AsString(); }
    explicit operator WideString() const { return AsWideString(); }
    explicit operator Currency() const { return AsCurrency(); }

    // Element access of a one-dimensional array.
    Variant GetElement(Integer index) const;
    void PutElement(Integer index, const Variant& value);

    // Late binding on a varDispatch value, for example
    //   sheet.OlePropertyGet("Cells", 1, 2).OlePropertySet("Value", text);
    // OlePropertySet takes the value as its last argument.
    template <typename... Args>
    Variant OlePropertyGet(const String& name, const Args&... args) const
    {
        return DispatchInvoke(name, DISPATCH_PROPERTYGET, {Variant(args)...});
    }
    template <typename... Args> void OlePropertySet(const String& name, const Args&... args) const
    {
        DispatchInvoke(name, DISPATCH_PROPERTYPUT, {Variant(args)...});
    }
    template <typename... Args> Variant OleFunction(const String& name, const Args&... args) const
    {
        return DispatchInvoke(name, DISPATCH_METHOD, {Variant(args)...});
    }
    template <typename... Args> void OleProcedure(const String& name, const Args&... args) const
    {
        DispatchInvoke(name, DISPATCH_METHOD, {Variant(args)...});
    }
    // Raises EVariantInvalidOpError when the value is no object.
    Variant DispatchInvoke(const String& name, Word flags, const TVariantArgs& args) const;

    Variant& operator+=(const Variant& other);
    Variant& operator-=(const Variant& other);
    Variant& operator*=(const Variant& other);
    Variant& operator/=(const Variant& other);

private:
    friend struct TVariantAccess;

    struct TArrayHolder {
        std::unique_ptr<TVarArray> Array;
        TArrayHolder();
        explicit TArrayHolder(std::unique_ptr<TVarArray> array);
        TArrayHolder(const TArrayHolder& other);
        TArrayHolder(TArrayHolder&&) noexcept;
        TArrayHolder& operator=(const TArrayHolder& other);
        TArrayHolder& operator=(TArrayHolder&&) noexcept;
        ~TArrayHolder();
    };
    // Which alternative holds the value:
    //   Int64     integer kinds, varBoolean (0/1), varCurrency (raw), varError
    //   Double    varSingle, varDouble, varDate
    //   String    varString, varOleStr (UTF-8 either way)
    using TValue = std::variant<std::monostate, Int64, Double, String, TArrayHolder,
                                std::shared_ptr<IDispatch>>;

    Variant(TVarType type, Int64 value) : FType(type), FValue(value) {}
    Variant(TVarType type, Double value) : FType(type), FValue(value) {}

    TVarType FType = varEmpty;
    TValue FValue;
};

template <VariantNumber T> Variant::operator T() const
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(std::same_as<T, long double> ? AsExtended() : AsDouble());
    } else {
        const Int64 value = AsInt64();
        if constexpr (std::is_unsigned_v<T>) {
            if (value < 0 || static_cast<UInt64>(value) > std::numeric_limits<T>::max())
                throw EVariantOverflowError("Variant overflow");
        } else {
            if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                throw EVariantOverflowError("Variant overflow");
        }
        return static_cast<T>(value);
    }
}

// Comparison with the Null rules above; raises for arrays, objects and errors
// and when a text cannot be converted to the other side's kind.
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b); // always a floating quotient
Variant operator-(const Variant& a);

// ---- Factories and tests ----------------------------------------------------

Variant Null();
Variant Unassigned();
// The placeholder for an omitted optional automation argument.
Variant EmptyParam();
Variant VarFromDateTime(TDateTime value);
Variant VarAsError(Integer code);

TVarType VarType(const Variant& v);
bool VarIsType(const Variant& v, TVarType type);
bool VarIsEmpty(const Variant& v);
bool VarIsNull(const Variant& v);
// Empty, or an object variant without an object.
bool VarIsClear(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsStr(const Variant& v);
// Integer kinds and Boolean.
bool VarIsOrdinal(const Variant& v);
// Single, Double and Currency.
bool VarIsFloat(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsError(const Variant& v);
bool VarIsEmptyParam(const Variant& v);
void VarClear(Variant& v);

// ---- Conversion -------------------------------------------------------------

// Raises EVariantBadVarTypeError for a code that names no kind, and
// EVariantTypeCastError or EVariantOverflowError when the value does not fit.
Variant VarAsType(const Variant& v, TVarType type);
// Null gives "", every other value its text; errors, arrays and objects raise
// EVariantTypeCastError.
String VarToStr(const Variant& v);
// Null gives `defaultValue`.
String VarToStrDef(const Variant& v, const String& defaultValue);
WideString VarToWideStr(const Variant& v);
TDateTime VarToDateTime(const Variant& v);

// ---- Comparison -------------------------------------------------------------

// Empty and Null equal only themselves; otherwise the values are compared as
// the operators do, and values that do not order (NaN) are vrNotEqual.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool VarSameValue(const Variant& a, const Variant& b);

// ---- Arrays -----------------------------------------------------------------

// One dimension: `bounds` is {low, high}; high = low - 1 makes an empty
// array. Element types: the number kinds, varDate, varBoolean, varError,
// varOleStr, varString, varDispatch and varVariant. Raises
// EVariantArrayCreateError for anything else.
Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType elementType);
// A varVariant array indexed from 0.
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(std::span<const Variant> values);
// A varByte array indexed from 0 holding a copy of the bytes.
Variant VarArrayOfBytes(std::span<const Byte> bytes);

// 1 for an array, 0 otherwise.
Integer VarArrayDimCount(const Variant& v);
// `dim` must be 1. Raise EVariantNotAnArrayError for a value that is not an
// array and EVariantBadIndexError for another dimension.
Integer VarArrayLowBound(const Variant& v, Integer dim = 1);
Integer VarArrayHighBound(const Variant& v, Integer dim = 1);
// Moves the high bound, keeping the elements that stay inside; new elements
// are Empty, zero or "" by element type. Raises EVariantArrayLockedError while
// the array is locked.
void VarArrayRedim(Variant& v, Integer highBound);
// Raise EVariantBadIndexError outside the bounds; a value put into a typed
// array is converted to the element type.
Variant VarArrayGet(const Variant& v, Integer index);
void VarArrayPut(Variant& v, const Variant& value, Integer index);

// The elements in place: for number, date, Boolean (16 bits, -1 or 0) and
// error elements the platform's packed layout; for the other element types an
// array of Variant. The array cannot be resized until it is unlocked; the
// pointer is good while the Variant keeps this array (not across assignment).
Pointer VarArrayLock(Variant& v);
void VarArrayUnlock(Variant& v);
// The bytes of a varByte array in place, good until the array is resized or
// replaced (raises for any other value).
std::span<Byte> VarArrayBytes(Variant& v);
std::span<const Byte> VarArrayBytes(const Variant& v);
