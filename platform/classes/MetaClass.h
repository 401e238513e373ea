#pragma once
// Class references: one TMetaClass object per class, with its name, its
// parent, a virtual constructor and its published members.
//
// TObject itself (platform/rtl/Objects.h) carries no class information, so a
// class states its place in the hierarchy with STATION_CLASS (Published.h).
// That gives it `StaticClass()`, the class reference the design writes as the
// bare class name, and `ClassType()`, `ClassName()`, `InheritsFrom()` on its
// objects. For a plain `TObject*`, ask `ClassTypeOf(obj)`.
//
//   TClass c = TLineSeries::StaticClass();
//   TChartSeries* s = TClassRef<TChartSeries>(c).Create(Owner);
//   if (ClassTypeOf(sender)->InheritsFrom(TCustomChart::StaticClass())) ...

#include "platform/classes/Interfaces.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

class TMetaClass;
using TClass = const TMetaClass*;

class TComponent;
class TCollection;
class TCollectionItem;
class TTypeInfo;
struct TPropInfo;
struct TPublishedTable;
struct TPublishedMethod;
struct TPublishedField;
struct TMethodCode;
using PTypeInfo = const TTypeInfo*;
using PPropInfo = const TPropInfo*;

class TMetaClass {
public:
    // How instances are made; null where the class cannot make one that way.
    struct TFactory {
        TObject* (*Create)() = nullptr; // default constructor
        TObject* (*CreateOwned)(TComponent* owner) = nullptr;
        TObject* (*CreateItem)(TCollection* collection) = nullptr;
    };

    TMetaClass(const char* name, TClass parent, const std::type_info& type, TFactory factory,
               bool (*isInstance)(const TObject*), void (*publish)(TPublishedTable&));
    ~TMetaClass();
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    const String& ClassName() const { return FName; }
    bool ClassNameIs(const String& name) const; // ASCII case-insensitive
    TClass ClassParent() const { return FParent; }
    bool InheritsFrom(TClass ancestor) const;
    Integer Depth() const { return FDepth; } // TObject is 0
    const std::type_info& TypeId() const { return FType; }
    bool IsInstance(const TObject* obj) const { return obj && FIsInstance(obj); }

    // The virtual constructor. Create() makes an owner-less component or a
    // collection-less item for those classes. Raises EInvalidOperation
    // "Cannot create an instance of class %s" for an abstract class or one
    // without a fitting constructor.
    bool CanCreate() const;
    TObject* Create() const;
    TComponent* Create(TComponent* owner) const;
    TCollectionItem* CreateItem(TCollection* collection) const;

    // Type information of kind tkClass for this class (property types).
    PTypeInfo ClassInfo() const;

    // Published members: own ones in declaration order; the Find functions
    // walk up the ancestors. Properties() is the full list, ancestors' first,
    // a redeclared property keeping its ancestor's place.
    const TPublishedTable& OwnPublished() const;
    const std::vector<PPropInfo>& Properties() const;
    PPropInfo FindProperty(const String& name) const;
    const TPublishedMethod* FindMethod(const String& name) const;
    const TPublishedMethod* FindMethod(const TMethodCode& code) const;
    const TPublishedField* FindField(const String& name) const;
    // The class of a published field's type named `className`, searched up the
    // ancestors (how a form finds its children's classes without registering).
    TClass FindFieldClass(const String& className) const;

    // The interface table (Published.h: p.Interface<I>()), walked up the
    // ancestors; IInterface is answered by any object that derives from it.
    bool GetInterface(TObject* instance, const TGUID& iid, void** obj) const;

private:
    void Build() const;

    String FName;
    TClass FParent;
    Integer FDepth;
    const std::type_info& FType;
    TFactory FFactory;
    bool (*FIsInstance)(const TObject*);
    void (*FPublish)(TPublishedTable&);
    mutable std::once_flag FBuilt;
    mutable std::unique_ptr<TPublishedTable> FOwn;
    mutable std::vector<PPropInfo> FAll;
    mutable std::unique_ptr<TTypeInfo> FClassInfo;
};

// The root: TObject's class reference.
TClass TObjectClass();

// The class of an object (nil for nil). A class declared without
// STATION_CLASS answers as its nearest declared ancestor.
TClass ClassTypeOf(const TObject* obj);

// A class's reference from its C++ type.
template <class T> TClass ClassOf()
{
    if constexpr (std::is_same_v<T, TObject>)
        return TObjectClass();
    else
        return T::StaticClass();
}

// Walks ClassParent from `cls` up and returns the first class `accept` takes,
// or nil: the "nearest registered ancestor" lookup of the registries
// (exporters, importers, interceptors).
template <typename Pred> TClass FindNearestClass(TClass cls, Pred accept)
{
    for (; cls; cls = cls->ClassParent())
        if (accept(cls))
            return cls;
    return nullptr;
}

// A class reference restricted to T and its descendants (the design's
// `class of T`): `TClassRef<TChartSeries>`. Raises EInvalidCast when given a
// class outside T.
template <class T> class TClassRef {
public:
    TClassRef() = default;
    TClassRef(std::nullptr_t) {}
    TClassRef(TClass cls) : FClass(cls) { Check(cls, ClassOf<T>()); }

    TClass Get() const { return FClass; }
    operator TClass() const { return FClass; }
    TClass operator->() const { return FClass; }
    explicit operator bool() const { return FClass != nullptr; }

    // EInvalidOperation "Cannot create an instance of class nil" for nil.
    T* Create() const { return static_cast<T*>(Require()->Create()); }
    T* Create(TComponent* owner) const requires std::is_base_of_v<TComponent, T>
    {
        return static_cast<T*>(Require()->Create(owner));
    }
    T* Create(TCollection* collection) const requires std::is_base_of_v<TCollectionItem, T>
    {
        return static_cast<T*>(Require()->CreateItem(collection));
    }

    friend bool operator==(const TClassRef& a, const TClassRef& b) { return a.FClass == b.FClass; }
    friend bool operator==(const TClassRef& a, TClass b) { return a.FClass == b; }

private:
    static void Check(TClass cls, TClass base);
    TClass Require() const;
    TClass FClass = nullptr;
};

namespace StationClasses {
[[noreturn]] void RaiseInvalidCast();
[[noreturn]] void RaiseNilClass();
} // namespace StationClasses

template <class T> TClass TClassRef<T>::Require() const
{
    if (!FClass)
        StationClasses::RaiseNilClass();
    return FClass;
}

template <class T> void TClassRef<T>::Check(TClass cls, TClass base)
{
    if (cls && !cls->InheritsFrom(base))
        StationClasses::RaiseInvalidCast();
}

// ---- Interfaces -------------------------------------------------------------

// QueryInterface as the design answers it: S_OK with the interface when the
// object's class table has `iid`, else E_NOINTERFACE and *obj = nil.
HRESULT QueryInterfaceOf(TObject* instance, const TGUID& iid, void** obj);

bool Supports(TObject* instance, const TGUID& iid, void** obj = nullptr);

// The typed form: `if (auto* c = Supports<IFormCreator>(obj)) ...`.
template <class I> I* Supports(TObject* instance)
{
    void* obj = nullptr;
    if (!Supports(instance, I::IID(), &obj))
        return nullptr;
    return static_cast<I*>(obj);
}
