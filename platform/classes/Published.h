#pragma once
// Declaring a class and its published members. Included by TypInfo.h.
//
//   STATION_ENUM(TPenMode, pmBlack, pmWhite, pmCopy)       // enum + its names
//   STATION_ENUM_NAMES(TPenStyle, psSolid, psDash, psDot)  // names of an existing enum
//
//   class TChartPen : public TPersistent {
//       STATION_CLASS(TChartPen, TPersistent)               // first in the body
//   public:
//       static void Publish(TPublisher<TChartPen>& p);
//       ...
//   };
//
//   void TChartPen::Publish(TPublisher<TChartPen>& p)       // in the .cpp
//   {
//       STATION_PROPERTY(p, Width).Default(1);               // GetWidth / SetWidth
//       STATION_PROPERTY(p, Style).Default(psSolid);
//       p.Property("Visible", &TChartPen::GetVisible, &TChartPen::SetVisible).Default(true);
//       p.Property("Color", &TChartPen::GetColor, &TChartPen::SetColor)
//           .Type(NamedIntegerTypeInfo("TColor")).Stored(&TChartPen::IsColorStored);
//       STATION_EVENT(p, OnChange);                          // the member OnChange
//   }
//
// A form publishes its handlers and component fields the same way:
//       STATION_METHOD(p, Button1Click);   STATION_FIELD(p, Button1);
//
// The kind of each property comes from its C++ type at compile time: bool and
// enumerations with names, char, char16_t, integers (Int64 apart), float,
// double, Extended, Currency, String, WideString, TSet<E>, pointers to TObject
// classes, TDelegate<...> and Variant. Anything else, a setter that does not
// take the getter's type, or an enumeration without names, fails to compile.

#include "platform/classes/Events.h"
#include "platform/classes/MetaClass.h"
#include "platform/classes/TypInfo.h"

#include <concepts>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <typeinfo>

struct TPublishedTable {
    struct TInterfaceEntry {
        TGUID IID;
        void* (*Cast)(TObject* instance); // the interface's address, nil when not implemented
    };
    TClass Owner = nullptr;
    std::deque<TPropInfo> Properties; // declaration order; a deque keeps PPropInfo stable
    std::vector<TPublishedMethod> Methods;
    std::vector<TPublishedField> Fields;
    std::vector<TInterfaceEntry> Interfaces;
};

namespace StationRtti {

template <typename T> struct TSetTraits {
    static constexpr bool IsSet = false;
};
template <typename E, std::size_t N> struct TSetTraits<TSet<E, N>> {
    static constexpr bool IsSet = true;
    using Element = E;
};

template <typename T> struct TDelegateTraits {
    static constexpr bool IsDelegate = false;
};
template <typename S> struct TDelegateTraits<TDelegate<S>> {
    static constexpr bool IsDelegate = true;
    using Signature = S;
};

template <typename T>
concept HasEnumNames = requires(T value)
{
    {
        StationEnumTypeInfo(value)
        } -> std::same_as<PTypeInfo>;
};

template <typename T>
inline constexpr bool IsObjectPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <typename T> inline constexpr bool AlwaysFalse = false;

PTypeInfo BooleanTypeInfo();
PTypeInfo CharTypeInfo();
PTypeInfo WideCharTypeInfo();
PTypeInfo IntegerTypeInfo(TOrdType ordType);
PTypeInfo Int64TypeInfo(bool isSigned);
PTypeInfo FloatTypeInfo(TFloatType floatType);
PTypeInfo LStringTypeInfo();
PTypeInfo WStringTypeInfo();
PTypeInfo VariantTypeInfo();
// One per C++ type, made on first use.
PTypeInfo SetTypeInfo(const std::type_info& setType, PTypeInfo element);
PTypeInfo MethodTypeInfo(const std::type_info& signature);

template <typename E>
TTypeInfo EnumInfo(const char* typeName, std::string_view names, std::initializer_list<E> values)
{
    std::vector<Int64> ordinals;
    for (E e : values)
        ordinals.push_back(static_cast<Int64>(e));
    return TTypeInfo::Enumeration(typeName, names, ordinals);
}

template <typename T> constexpr TOrdType OrdTypeOf()
{
    if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? otSByte : otUByte;
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? otSWord : otUWord;
    else
        return std::is_signed_v<T> ? otSLong : otULong;
}

} // namespace StationRtti

template <typename T> PTypeInfo TypeInfo()
{
    using namespace StationRtti;
    if constexpr (std::is_same_v<T, bool>) {
        return BooleanTypeInfo();
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumNames<T>, "publish the enumeration's names with STATION_ENUM_NAMES");
        return StationEnumTypeInfo(T{});
    } else if constexpr (std::is_same_v<T, char>) {
        return CharTypeInfo();
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return WideCharTypeInfo();
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        return Int64TypeInfo(std::is_signed_v<T>);
    } else if constexpr (std::is_integral_v<T>) {
        return IntegerTypeInfo(OrdTypeOf<T>());
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatTypeInfo(ftSingle);
    } else if constexpr (std::is_same_v<T, double>) {
        return FloatTypeInfo(ftDouble);
    } else if constexpr (std::is_same_v<T, long double>) {
        return FloatTypeInfo(ftExtended);
    } else if constexpr (std::is_same_v<T, Currency>) {
        return FloatTypeInfo(ftCurr);
    } else if constexpr (std::is_same_v<T, String>) {
        return LStringTypeInfo();
    } else if constexpr (std::is_same_v<T, WideString>) {
        return WStringTypeInfo();
    } else if constexpr (std::is_same_v<T, Variant>) {
        return VariantTypeInfo();
    } else if constexpr (TSetTraits<T>::IsSet) {
        static_assert(T::Capacity() <= 64, "a published set holds at most 64 elements");
        return SetTypeInfo(typeid(T), TypeInfo<typename TSetTraits<T>::Element>());
    } else if constexpr (IsObjectPointer<T>) {
        return ClassOf<std::remove_cv_t<std::remove_pointer_t<T>>>()->ClassInfo();
    } else if constexpr (std::is_base_of_v<TObject, T>) {
        return ClassOf<T>()->ClassInfo();
    } else if constexpr (TDelegateTraits<T>::IsDelegate) {
        return MethodTypeInfo(typeid(typename TDelegateTraits<T>::Signature));
    } else {
        static_assert(AlwaysFalse<T>, "this type cannot be published");
    }
}

// ---- Declaring enumerations -------------------------------------------------

// Names of an enumeration declared elsewhere; place it at namespace scope
// after the enumeration. Each name must be an enumerator of `Type`.
#define STATION_ENUM_NAMES(Type, ...)                                                              \
    inline PTypeInfo StationEnumTypeInfo(Type)                                                     \
    {                                                                                              \
        using enum Type;                                                                           \
        static const TTypeInfo info =                                                              \
            StationRtti::EnumInfo<Type>(#Type, #__VA_ARGS__, {__VA_ARGS__});                       \
        return &info;                                                                              \
    }

// An enumeration with consecutive values from 0 and its names.
#define STATION_ENUM(Type, ...)                                                                    \
    enum Type { __VA_ARGS__ };                                                                     \
    STATION_ENUM_NAMES(Type, __VA_ARGS__)

#include "platform/classes/PublishedAccess.h"
#include "platform/classes/Publisher.h"

// ---- Declaring a class ------------------------------------------------------

namespace StationRtti {

template <class C> TMetaClass::TFactory FactoryOf()
{
    TMetaClass::TFactory factory;
    if constexpr (!std::is_abstract_v<C>) {
        if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*>)
            factory.CreateOwned = [](TComponent* owner) -> TObject* { return new C(owner); };
        if constexpr (std::is_base_of_v<TCollectionItem, C> &&
                      std::is_constructible_v<C, TCollection*>)
            factory.CreateItem = [](TCollection* collection) -> TObject* {
                return new C(collection);
            };
        if constexpr (std::is_default_constructible_v<C>)
            factory.Create = []() -> TObject* { return new C(); };
    }
    return factory;
}

template <class C> bool IsInstanceOf(const TObject* obj)
{
    return dynamic_cast<const C*>(obj) != nullptr;
}

template <class Parent> constexpr bool IsDeclaredParent()
{
    if constexpr (std::is_same_v<Parent, TObject>)
        return true;
    else
        return std::is_same_v<typename Parent::ThisClass, Parent>;
}

} // namespace StationRtti

// First in the body of every class of the framework. Gives the class its
// reference (StaticClass), `inherited`, `ThisClass`, and ClassType /
// ClassName / ClassNameIs / ClassParent / InheritsFrom on its objects; the
// class registers its published members with an optional
//   static void Publish(TPublisher<ThisClass>& p);
// Leaves the access private.
#define STATION_CLASS(Self, Parent)                                                                \
public:                                                                                            \
    using inherited = Parent;                                                                      \
    using ThisClass = Self;                                                                        \
    static TClass StaticClass()                                                                    \
    {                                                                                              \
        static_assert(std::is_base_of_v<Parent, Self>, #Self " does not derive from " #Parent);    \
        static_assert(StationRtti::IsDeclaredParent<Parent>(),                                     \
                      #Parent " must be declared with STATION_CLASS too");                         \
        static const TMetaClass meta(                                                              \
            #Self, ::ClassOf<Parent>(), typeid(Self), StationRtti::FactoryOf<Self>(),              \
            &StationRtti::IsInstanceOf<Self>, &Self::StationPublish_<Self>);                       \
        return &meta;                                                                              \
    }                                                                                              \
    TClass ClassType() const                                                                       \
    {                                                                                              \
        return ::ClassTypeOf(this);                                                                \
    }                                                                                              \
    const String& ClassName() const                                                                \
    {                                                                                              \
        return ClassType()->ClassName();                                                           \
    }                                                                                              \
    bool ClassNameIs(const String& name) const                                                     \
    {                                                                                              \
        return ClassType()->ClassNameIs(name);                                                     \
    }                                                                                              \
    TClass ClassParent() const                                                                     \
    {                                                                                              \
        return ClassType()->ClassParent();                                                         \
    }                                                                                              \
    bool InheritsFrom(TClass ancestor) const                                                       \
    {                                                                                              \
        return ClassType()->InheritsFrom(ancestor);                                                \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    template <class S = Self> static void StationPublish_(TPublishedTable& table)                  \
    {                                                                                              \
        if constexpr (requires { static_cast<void (*)(TPublisher<S>&)>(&S::Publish); }) {          \
            TPublisher<S> publisher(table);                                                        \
            S::Publish(publisher);                                                                 \
        }                                                                                          \
    }                                                                                              \
    /* Registers the class before main wherever its vtable is emitted. */                          \
    static inline const TClass StationRegistered_##Self = StaticClass();                           \
    virtual void StationKeepRegistered_##Self() const                                              \
    {                                                                                              \
        (void)&StationRegistered_##Self;                                                           \
    }

// Shorthands for a Publish function; `p` is its publisher.
#define STATION_PROPERTY(p, Name) (p).Property(#Name, &ThisClass::Get##Name, &ThisClass::Set##Name)
#define STATION_READONLY_PROPERTY(p, Name) (p).ReadOnly(#Name, &ThisClass::Get##Name)
#define STATION_EVENT(p, Name) (p).Property(#Name, &ThisClass::Name)
#define STATION_METHOD(p, Name) (p).Method(#Name, &ThisClass::Name)
#define STATION_FIELD(p, Name) (p).Field(#Name, &ThisClass::Name)
