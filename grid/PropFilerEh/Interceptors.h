#pragma once
// Stand-ins that take over some properties of a class while the property
// filer writes or reads it, their registry, and the child lookup the filer
// walks component paths with.
//
// An interceptor publishes the properties it takes over: one with a getter
// replaces the target's property of that name when writing, one with a
// setter when reading. The filer makes one interceptor per target object
// and, after a component's properties are read, calls Readed on each, the
// last made first.
//
// The registry, the reader and the writer need only the component
// framework (the streaming operations they call are public here), so they
// build on their own, as the fuzz target does.

#include "platform/classes/Classes.h"

#include <memory>

class TStringList;

class TStoragePropertyInterceptor : public TPersistent {
    STATION_CLASS(TStoragePropertyInterceptor, TPersistent)

public:
    explicit TStoragePropertyInterceptor(TObject* ATarget) : FTarget(ATarget) {}
    // Not consulted by the filer; answers true.
    virtual bool NeedIntercept() { return true; }
    // After the properties of the target's component are read.
    virtual void Readed() {}
    TObject* GetTarget() const { return FTarget; }

private:
    TObject* FTarget; // borrowed
};

// A class of interceptor: its class and how to make one for a target.
struct TReadPropertyInterceptorClass {
    TClass Class = nullptr;
    std::unique_ptr<TStoragePropertyInterceptor> (*Create)(TObject* Target) = nullptr;

    explicit operator bool() const { return Class != nullptr; }
    friend bool operator==(const TReadPropertyInterceptorClass& a,
                           const TReadPropertyInterceptorClass& b)
    {
        return a.Class == b.Class;
    }
};

template <class T> TReadPropertyInterceptorClass InterceptorClassOf()
{
    return {T::StaticClass(), [](TObject* Target) -> std::unique_ptr<TStoragePropertyInterceptor> {
                return std::make_unique<T>(Target);
            }};
}

// One entry per target class: a second registration replaces the first.
void RegisterReadPropertyInterceptor(TClass TargetClass,
                                     const TReadPropertyInterceptorClass& InterceptorClass);
// Removes the entry holding exactly this pair.
void UnregisterReadPropertyInterceptor(TClass TargetClass,
                                       const TReadPropertyInterceptorClass& InterceptorClass);
// The interceptor of the nearest registered ancestor of AClass (AClass
// itself included; class names compare without case); ties go to the one
// registered first. Empty when there is none.
TReadPropertyInterceptorClass GetInterceptorForTarget(TClass AClass);

// The children of Component as the streaming sees them (name with object).
// The root handed to GetChildren: Root itself without OwnerRoot; with it,
// Component when it is inline or is Root, else Component's owner.
void GetComponentChildListEh(TComponent* Component, TComponent* Root, TStringList* List,
                             bool OwnerRoot);
// The child of that list named Name (without case), or nil.
TComponent* FindChildComponent(TComponent* Component, TComponent* Root, const String& Name,
                               bool OwnerRoot);
// The text before the first ".", or all of it.
String GetNextPointSeparatedToken(const String& Path);

// The unit's start-up: registers the interceptors it brings (the form's).
// Runs once, at the registry's first use.
void InitPropFilerEhUnit();

// Whether read errors are raised (true) or the property is skipped (false,
// the default). The platform's error event is offered each error either way.
extern bool IsRaiseReadErrorEh;
