/*
 * Turns a getter and a setter callable into an accessor that can be used without knowing the
 * property's C++ type. The Get and Set overrides pick a branch at compile time: a matching T is
 * converted and goes through Read or Write, and other types defer to TPropAccessor. Read and Write
 * first check that the callable exists, then have Self cast the instance to C, so a wrong
 * direction is reported before a wrong object. Conversions run before Write, so a refused value
 * never reaches the setter.
 */
#pragma once
// The typed side of published properties: accessors that turn a property's
// C++ type into the erased values of its kind. Included by Published.h; not
// included directly.

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

namespace StationRtti {

[[noreturn]] void RaiseInvalidValue(); // EPropertyConvertError "Invalid property value"
[[noreturn]] void RaiseReadOnly(const String& name);  // EPropertyError "Property %s is read-only"
[[noreturn]] void RaiseWriteOnly(const String& name); // EPropertyError "Property %s is write-only"
[[noreturn]] void RaiseWrongInstance(); // EPropertyError: the object lacks the property
bool IsEnumValue(PTypeInfo enumType, Int64 value);
String WideToUtf8(const WideString& text);
WideString Utf8ToWide(const String& text);

// Eight-byte integers are left to IsInt64, but an enumeration counts as ordinal whatever its size.
template <typename T>
inline constexpr bool IsOrdinal = std::is_same_v<T, bool> || std::is_enum_v<T> ||
                                  (std::is_integral_v<T> && sizeof(T) < 8) || TSetTraits<T>::IsSet;
template <typename T>
inline constexpr bool IsInt64 = std::is_integral_v<T> && sizeof(T) == 8 && !std::is_same_v<T, bool>;
// Currency is a class, not a C++ floating type, so it has to be named here to take the float path.
template <typename T>
inline constexpr bool IsFloat = std::is_floating_point_v<T> || std::is_same_v<T, Currency>;

template <typename T> Int64 ToOrdinal(const T& value)
{
    if constexpr (TSetTraits<T>::IsSet) {
        UInt64 mask = 0;
        for (std::size_t i = 0; i < T::Capacity(); ++i)
            if (value.ContainsOrdinal(i))
                mask |= UInt64(1) << i;
        return static_cast<Int64>(mask);
    } else if constexpr (std::is_same_v<T, char>) {
        // Going through unsigned char keeps the ordinal in 0..255: a char holding 0xE9 gives 233,
        // not -23 where char is signed.
        return static_cast<unsigned char>(value);
    } else {
        return static_cast<Int64>(value);
    }
}

// Integers wrap to their width as the design's ordinal stores do; an
// enumeration or Boolean only takes its own values.
template <typename T> T FromOrdinal(Int64 value, PTypeInfo type)
{
    if constexpr (TSetTraits<T>::IsSet) {
        T set;
        // Bit i stands for element i, so 5 (binary 101) yields elements 0 and 2. Bits at or above
        // the capacity are ignored, and the loop stops at 64 because the value has no more bits.
        for (std::size_t i = 0; i < T::Capacity() && i < 64; ++i)
            if (static_cast<UInt64>(value) & (UInt64(1) << i))
                set.IncludeOrdinal(i);
        return set;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Only 0 and 1 are taken; -1, a common "true" elsewhere, is refused.
        if (value != 0 && value != 1)
            RaiseInvalidValue();
        return value == 1;
    } else if constexpr (std::is_enum_v<T>) {
        // The check comes before the cast because the cast itself would accept a number that names
        // no member.
        if (!IsEnumValue(type, value))
            RaiseInvalidValue();
        return static_cast<T>(value);
    } else {
        // For an unsigned 8-bit property, 300 is stored as 300 - 256 = 44.
        return static_cast<T>(value);
    }
}

// NaN and infinities skip the range test and are cast as they are; a finite 1e39 bound for a
// 32-bit float is refused.
template <typename T> T FromExtended(Extended value)
{
    if constexpr (std::is_same_v<T, Currency>) {
        return Currency::FromDouble(value);
    } else {
        // Beyond the target's range the conversion is undefined: refuse it.
        if (std::isfinite(value) &&
            std::fabs(value) > static_cast<Extended>(std::numeric_limits<T>::max()))
            RaiseInvalidValue();
        return static_cast<T>(value);
    }
}

// One property of class C with C++ type T.
template <class C, typename T> class TTypedAccessor final : public TPropAccessor {
public:
    using TGetter = std::function<T(C&)>;
    using TSetter = std::function<void(C&, const T&)>;

    // An empty function marks a missing direction: ReadOnly passes nullptr as the setter and
    // WriteOnly passes nullptr as the getter.
    TTypedAccessor(TGetter getter, TSetter setter, PTypeInfo type, String name)
        : FGet(std::move(getter)), FSet(std::move(setter)), FType(type), FName(std::move(name))
    {
    }

    bool CanRead() const override { return static_cast<bool>(FGet); }
    bool CanWrite() const override { return static_cast<bool>(FSet); }

    Int64 GetOrd(const TObject* instance) const override
    {
        if constexpr (IsOrdinal<T> || IsInt64<T>)
            return ToOrdinal(Read(instance));
        else
            return TPropAccessor::GetOrd(instance);
    }
    // FromOrdinal runs first, so an out-of-range enumeration value raises the invalid-value error
    // even when the property is read-only.
    void SetOrd(TObject* instance, Int64 value) const override
    {
        if constexpr (IsOrdinal<T> || IsInt64<T>)
            Write(instance, FromOrdinal<T>(value, FType));
        else
            TPropAccessor::SetOrd(instance, value);
    }
    Extended GetFloat(const TObject* instance) const override
    {
        // Currency must be tested before IsFloat, which is also true for it, because it converts
        // through ToExtended rather than a cast.
        if constexpr (std::is_same_v<T, Currency>)
            return Read(instance).ToExtended();
        else if constexpr (IsFloat<T>)
            return static_cast<Extended>(Read(instance));
        else
            return TPropAccessor::GetFloat(instance);
    }
    void SetFloat(TObject* instance, Extended value) const override
    {
        if constexpr (IsFloat<T>)
            Write(instance, FromExtended<T>(value));
        else
            TPropAccessor::SetFloat(instance, value);
    }
    // Narrow and wide string properties answer both string calls; the one whose type differs
    // converts between UTF-8 and wide text.
    String GetStr(const TObject* instance) const override
    {
        if constexpr (std::is_same_v<T, String>)
            return Read(instance);
        else if constexpr (std::is_same_v<T, WideString>)
            return WideToUtf8(Read(instance));
        else
            return TPropAccessor::GetStr(instance);
    }
    void SetStr(TObject* instance, const String& value) const override
    {
        if constexpr (std::is_same_v<T, String>)
            Write(instance, value);
        else if constexpr (std::is_same_v<T, WideString>)
            Write(instance, Utf8ToWide(value));
        else
            TPropAccessor::SetStr(instance, value);
    }
    WideString GetWideStr(const TObject* instance) const override
    {
        if constexpr (std::is_same_v<T, WideString>)
            return Read(instance);
        else if constexpr (std::is_same_v<T, String>)
            return Utf8ToWide(Read(instance));
        else
            return TPropAccessor::GetWideStr(instance);
    }
    void SetWideStr(TObject* instance, const WideString& value) const override
    {
        if constexpr (std::is_same_v<T, WideString>)
            Write(instance, value);
        else if constexpr (std::is_same_v<T, String>)
            Write(instance, WideToUtf8(value));
        else
            TPropAccessor::SetWideStr(instance, value);
    }
    TObject* GetObject(const TObject* instance) const override
    {
        // The upcast goes through const TObject* so that it also compiles when T points to a const
        // class; the const is then dropped to fit the return type.
        if constexpr (IsObjectPointer<T>)
            return const_cast<TObject*>(static_cast<const TObject*>(Read(instance)));
        else
            return TPropAccessor::GetObject(instance);
    }
    void SetObject(TObject* instance, TObject* value) const override
    {
        // Null is written as null. A non-null object of another class makes the dynamic_cast yield
        // null, which is what tells it apart and raises.
        if constexpr (IsObjectPointer<T>) {
            T typed = nullptr;
            if (value && !(typed = dynamic_cast<T>(value)))
                RaiseInvalidValue();
            Write(instance, typed);
        } else {
            TPropAccessor::SetObject(instance, value);
        }
    }
    TMethod GetMethod(const TObject* instance) const override
    {
        if constexpr (TDelegateTraits<T>::IsDelegate)
            return Read(instance).GetMethod();
        else
            return TPropAccessor::GetMethod(instance);
    }
    void SetMethod(TObject* instance, const TMethod& value) const override
    {
        // The delegate type is asked whether it accepts the method before a T is built from it.
        if constexpr (TDelegateTraits<T>::IsDelegate) {
            if (!T::Accepts(value))
                RaiseInvalidValue();
            Write(instance, T(value));
        } else {
            TPropAccessor::SetMethod(instance, value);
        }
    }
    void GetVariant(const TObject* instance, Variant& value) const override
    {
        if constexpr (std::is_same_v<T, Variant>)
            value = Read(instance);
        else
            TPropAccessor::GetVariant(instance, value);
    }
    void SetVariant(TObject* instance, const Variant& value) const override
    {
        if constexpr (std::is_same_v<T, Variant>)
            Write(instance, value);
        else
            TPropAccessor::SetVariant(instance, value);
    }

private:
    // A dynamic_cast of null gives null, so a null instance raises the same error as an object of
    // an unrelated class. The const is dropped because getters take C&.
    C& Self(const TObject* instance) const
    {
        auto* self = dynamic_cast<C*>(const_cast<TObject*>(instance));
        if (!self)
            RaiseWrongInstance();
        return *self;
    }
    T Read(const TObject* instance) const
    {
        if (!FGet)
            RaiseWriteOnly(FName);
        return FGet(Self(instance));
    }
    void Write(TObject* instance, const T& value) const
    {
        if (!FSet)
            RaiseReadOnly(FName);
        FSet(Self(instance), value);
    }

    TGetter FGet;
    TSetter FSet;
    // Used to check enumeration values in SetOrd. It stays the type given at construction:
    // TPropBuilder::Type replaces only PropType in the property's info.
    PTypeInfo FType;
    String FName;
};

// The void result stands for "cannot deduce"; WriteOnly turns it into a compile-time message
// asking for an explicit type.
template <typename S> struct TSetterArg {
    using Type = void;
};
// Matches a non-const member function returning void with one parameter; a setter taking const
// String& yields String.
template <typename M, typename A> struct TSetterArg<void (M::*)(A)> {
    using Type = std::remove_cvref_t<A>;
};

} // namespace StationRtti
