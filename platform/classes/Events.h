#pragma once
// Events: the comparable delegates behind every `On...` member.
//
// A delegate is an object plus one of its methods, like the design's method
// pointer (code, data). Two delegates are equal when they call the same method
// on the same object, which is how the design compares handlers before
// restoring or replacing them. A delegate made from a lambda is equal only to
// its own copies.
//
//   TNotifyEvent OnChange;
//   OnChange = TNotifyEvent(this, &TForm1::ChartChange);
//   OnChange = [this](TObject*) { ++FChanges; };
//   if (OnChange) OnChange(this);
//
// Calling an unassigned delegate does nothing and returns a default value.

#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

// What the design calls a method pointer's code: which method, of which
// signature. Published methods are found by it (MethodName) and make it
// (MethodAddress).
struct TMethodCode {
    const std::type_info* Signature = nullptr; // typeid(R(Args...)); null when unassigned
    void (*Invoker)() = nullptr;               // R(*)(const TMethod&, Args...), erased
    std::array<unsigned char, 16> Bytes{};     // the member pointer, or a lambda's serial
    bool Closure = false;                      // made from a lambda

    bool Assigned() const { return Invoker != nullptr; }
    friend bool operator==(const TMethodCode& a, const TMethodCode& b)
    {
        if (!a.Assigned() || !b.Assigned())
            return a.Assigned() == b.Assigned();
        return a.Closure == b.Closure && *a.Signature == *b.Signature && a.Bytes == b.Bytes;
    }
};

// A method bound to an object, with its signature erased: what published
// method properties hold (GetMethodProp / SetMethodProp).
struct TMethod {
    TMethodCode Code;
    void* Data = nullptr;          // the object, as the method's own class sees it
    const void* Object = nullptr;  // the whole object's address: equality and IsMethodOf
    std::shared_ptr<void> Closure; // a lambda's state

    bool Assigned() const { return Code.Assigned(); }
    friend bool operator==(const TMethod& a, const TMethod& b)
    {
        return a.Code == b.Code && a.Object == b.Object;
    }
};

// True when `method` is bound to `object` (the writer keeps only handlers of
// the root it writes).
inline bool IsMethodOf(const TMethod& method, const TObject* object)
{
    return method.Assigned() && object && method.Object == dynamic_cast<const void*>(object);
}

namespace StationEvents {
UInt64 NextClosureSerial();
[[noreturn]] void RaiseSignatureMismatch();

template <typename C> const void* WholeObject(C* object)
{
    if constexpr (std::is_polymorphic_v<C>)
        return dynamic_cast<const void*>(object);
    else
        return object;
}
} // namespace StationEvents

template <typename Signature> class TDelegate;

template <typename R, typename... Args> class TDelegate<R(Args...)> {
public:
    using TInvoker = R (*)(const TMethod&, Args...);

    TDelegate() = default;
    TDelegate(std::nullptr_t) {}

    // A method of `object`, as `TNotifyEvent(this, &TForm1::Button1Click)`.
    template <typename C, typename M>
    requires std::is_base_of_v<M, C> TDelegate(C* object, R (M::*method)(Args...))
    {
        BindMember<M>(static_cast<M*>(object), StationEvents::WholeObject(object), method);
    }
    template <typename C, typename M>
    requires std::is_base_of_v<M, C> TDelegate(C* object, R (M::*method)(Args...) const)
    {
        BindMember<M>(static_cast<M*>(object), StationEvents::WholeObject(object), method);
    }

    // A lambda or other callable; equal only to copies of this delegate.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TDelegate> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
             !std::is_same_v<std::remove_cvref_t<F>, TMethod> &&
             std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) TDelegate(F&& function)
    {
        using TFunction = std::remove_cvref_t<F>;
        auto state = std::make_shared<TFunction>(std::forward<F>(function));
        const UInt64 serial = StationEvents::NextClosureSerial();
        FMethod.Code.Signature = &typeid(R(Args...));
        FMethod.Code.Invoker = reinterpret_cast<void (*)()>(&InvokeClosure<TFunction>);
        FMethod.Code.Closure = true;
        std::memcpy(FMethod.Code.Bytes.data(), &serial, sizeof serial);
        FMethod.Data = state.get();
        FMethod.Object = state.get();
        FMethod.Closure = std::move(state);
    }

    // From an erased method; raises EInvalidCast when its signature differs.
    explicit TDelegate(const TMethod& method) : FMethod(method)
    {
        if (!Accepts(method))
            StationEvents::RaiseSignatureMismatch();
    }
    static bool Accepts(const TMethod& method)
    {
        return !method.Assigned() || *method.Code.Signature == typeid(R(Args...));
    }

    // The code of a member function, for the published-method table.
    template <typename M, typename P> static TMethodCode MemberCode(P method)
    {
        static_assert(sizeof(P) <= sizeof(TMethodCode::Bytes), "unexpected member pointer size");
        TMethodCode code;
        code.Signature = &typeid(R(Args...));
        code.Invoker = reinterpret_cast<void (*)()>(&InvokeMember<M, P>);
        std::memcpy(code.Bytes.data(), &method, sizeof method);
        return code;
    }

    R operator()(Args... args) const
    {
        if (!FMethod.Code.Invoker) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        const auto invoker = reinterpret_cast<TInvoker>(FMethod.Code.Invoker);
        return invoker(FMethod, std::forward<Args>(args)...);
    }

    bool Assigned() const { return FMethod.Assigned(); }
    explicit operator bool() const { return Assigned(); }
    const TMethod& GetMethod() const { return FMethod; }
    const TMethodCode& GetCode() const { return FMethod.Code; }
    const void* GetObject() const { return FMethod.Object; }

    friend bool operator==(const TDelegate& a, const TDelegate& b)
    {
        return a.FMethod == b.FMethod;
    }
    friend bool operator==(const TDelegate& a, std::nullptr_t) { return !a.Assigned(); }

private:
    template <typename M, typename P> void BindMember(M* object, const void* whole, P method)
    {
        if (!object || !method)
            return;
        FMethod.Code = MemberCode<M>(method);
        FMethod.Data = object;
        FMethod.Object = whole;
    }

    template <typename M, typename P> static R InvokeMember(const TMethod& method, Args... args)
    {
        P member;
        std::memcpy(&member, method.Code.Bytes.data(), sizeof member);
        return (static_cast<M*>(method.Data)->*member)(std::forward<Args>(args)...);
    }

    template <typename F> static R InvokeClosure(const TMethod& method, Args... args)
    {
        return (*static_cast<F*>(method.Data))(std::forward<Args>(args)...);
    }

    TMethod FMethod;
};

// The code of a member function with its signature deduced.
template <typename M, typename R, typename... Args>
TMethodCode MethodCodeOf(R (M::*method)(Args...))
{
    return TDelegate<R(Args...)>::template MemberCode<M>(method);
}
template <typename M, typename R, typename... Args>
TMethodCode MethodCodeOf(R (M::*method)(Args...) const)
{
    return TDelegate<R(Args...)>::template MemberCode<M>(method);
}

using TNotifyEvent = TDelegate<void(TObject* Sender)>;
