#pragma once
// The publisher a class's Publish function fills, and the builder its
// property calls return. Included by Published.h; not included directly.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// What Publish's property calls return: the rest of the declaration.
template <class C, typename T> class TPropBuilder {
public:
    explicit TPropBuilder(TPropInfo& info) : FInfo(info) {}

    // The value the writer leaves out (the design's `default`).
    TPropBuilder& Default(const T& value)
    {
        using namespace StationRtti;
        static_assert(IsOrdinal<T> || IsInt64<T> || IsFloat<T> || std::is_same_v<T, String> ||
                          std::is_same_v<T, WideString>,
                      "only ordinal, Int64, float and string properties have defaults");
        FInfo.HasDefault = true;
        if constexpr (IsOrdinal<T> || IsInt64<T>)
            FInfo.Default = ToOrdinal(value);
        else if constexpr (std::is_same_v<T, Currency>)
            FInfo.FloatDefault = value.ToExtended();
        else if constexpr (IsFloat<T>)
            FInfo.FloatDefault = value;
        else if constexpr (std::is_same_v<T, WideString>)
            FInfo.StringDefault = WideToUtf8(value);
        else
            FInfo.StringDefault = value;
        return *this;
    }
    TPropBuilder& NoDefault()
    {
        FInfo.HasDefault = false;
        return *this;
    }
    // The design's `stored False` / `stored IsXStored`.
    TPropBuilder& Stored(bool stored)
    {
        FInfo.Stored = stored ? TStoredKind::Always : TStoredKind::Never;
        FInfo.StoredPredicate = nullptr;
        return *this;
    }
    template <typename F>
    requires std::is_invocable_r_v<bool, F, const C&> TPropBuilder& Stored(F predicate)
    {
        FInfo.Stored = TStoredKind::Predicate;
        FInfo.StoredPredicate = [predicate](const TObject* instance) {
            const auto* self = dynamic_cast<const C*>(instance);
            return self && std::invoke(predicate, *self);
        };
        return *this;
    }
    // Anything else would convert to bool: a predicate that is not const
    // (the writer asks a const object) read as "always stored".
    template <typename F>
    requires(!std::is_same_v<F, bool> && !std::is_invocable_r_v<bool, F, const C&>)
    TPropBuilder& Stored(F) = delete;
    // A named type of the same kind, e.g. NamedIntegerTypeInfo("TColor").
    TPropBuilder& Type(PTypeInfo type);

private:
    TPropInfo& FInfo;
};

namespace StationRtti {
void CheckSameKind(PTypeInfo declared, PTypeInfo named);
}

template <class C, typename T> TPropBuilder<C, T>& TPropBuilder<C, T>::Type(PTypeInfo type)
{
    StationRtti::CheckSameKind(FInfo.PropType, type);
    FInfo.PropType = type;
    return *this;
}

// The argument of a class's Publish function.
template <class C> class TPublisher {
public:
    explicit TPublisher(TPublishedTable& table) : FTable(table) {}

    // A property read by `getter` and written by `setter`: member functions
    // (`T GetX() const`, `void SetX(T)`) or callables taking C&.
    template <typename G, typename S> auto Property(const char* name, G getter, S setter)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, C&>>;
        static_assert(std::is_invocable_v<S, C&, const T&>,
                      "the setter does not take the getter's type");
        return Add<T>(name, MakeGetter<T>(getter), MakeSetter<T>(setter));
    }
    // A property backed by a data member (an `On...` event or a plain field).
    template <typename T, typename M>
    requires(!std::is_function_v<T> && std::is_base_of_v<M, C>) auto Property(const char* name,
                                                                              T M::*field)
    {
        return Add<T>(
            name, [field](C& self) -> T { return self.*field; },
            [field](C& self, const T& value) { self.*field = value; });
    }
    template <typename G> auto ReadOnly(const char* name, G getter)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, C&>>;
        return Add<T>(name, MakeGetter<T>(getter), nullptr);
    }
    // T is deduced from a member function setter; give it for a callable.
    template <typename T = void, typename S> auto WriteOnly(const char* name, S setter)
    {
        using V =
            std::conditional_t<std::is_void_v<T>, typename StationRtti::TSetterArg<S>::Type, T>;
        static_assert(!std::is_void_v<V>, "name the property's type: WriteOnly<T>(name, setter)");
        return Add<V>(name, nullptr, MakeSetter<V>(setter));
    }

    // A published method, found by name for events and MethodAddress.
    template <typename M, typename R, typename... Args>
    requires std::is_base_of_v<M, C>
    void Method(const char* name, R (M::*method)(Args...))
    {
        AddMethod<M>(name, MethodCodeOf(method));
    }
    template <typename M, typename R, typename... Args>
    requires std::is_base_of_v<M, C>
    void Method(const char* name, R (M::*method)(Args...) const)
    {
        AddMethod<M>(name, MethodCodeOf(method));
    }

    // A published component field, set when a child of that name is read.
    template <typename T, typename M>
    requires(std::is_base_of_v<TObject, T>&& std::is_base_of_v<M, C>) void Field(const char* name,
                                                                                 T* M::*field)
    {
        TPublishedField entry;
        entry.Name = name;
        entry.FieldClass = ClassOf<T>();
        entry.Get = [field](const TObject* instance) -> TObject* {
            const auto* self = dynamic_cast<const C*>(instance);
            return self ? static_cast<TObject*>(self->*field) : nullptr;
        };
        entry.Set = [field](TObject* instance, TObject* value) {
            auto* self = dynamic_cast<C*>(instance);
            T* typed = value ? dynamic_cast<T*>(value) : nullptr;
            if (!self || (value && !typed))
                return false;
            self->*field = typed;
            return true;
        };
        FTable.Fields.push_back(std::move(entry));
    }

    // An interface the class implements, answered by QueryInterface.
    template <class I> void Interface()
    {
        static_assert(std::is_base_of_v<I, C>, "the class does not implement this interface");
        FTable.Interfaces.push_back({I::IID(), [](TObject* instance) -> void* {
                                         auto* self = dynamic_cast<C*>(instance);
                                         return self ? static_cast<void*>(static_cast<I*>(self))
                                                     : nullptr;
                                     }});
    }

private:
    template <typename T, typename G> static std::function<T(C&)> MakeGetter(G getter)
    {
        return [getter](C& self) -> T { return std::invoke(getter, self); };
    }
    template <typename T, typename S> static std::function<void(C&, const T&)> MakeSetter(S setter)
    {
        return [setter](C& self, const T& value) { std::invoke(setter, self, value); };
    }

    template <typename T>
    TPropBuilder<C, T> Add(const char* name, std::function<T(C&)> getter,
                           std::function<void(C&, const T&)> setter)
    {
        const PTypeInfo type = TypeInfo<T>();
        TPropInfo& info = FTable.Properties.emplace_back();
        info.Name = name;
        info.PropType = type;
        info.Owner = FTable.Owner;
        info.Access = std::make_shared<StationRtti::TTypedAccessor<C, T>>(
            std::move(getter), std::move(setter), type, info.Name);
        return TPropBuilder<C, T>(info);
    }

    template <typename M> void AddMethod(const char* name, const TMethodCode& code)
    {
        TPublishedMethod entry;
        entry.Name = name;
        entry.Code = code;
        entry.Adjust = [](TObject* instance) -> void* {
            auto* self = dynamic_cast<C*>(instance);
            return self ? static_cast<void*>(static_cast<M*>(self)) : nullptr;
        };
        FTable.Methods.push_back(std::move(entry));
    }

    TPublishedTable& FTable;
};
