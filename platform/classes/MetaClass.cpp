/*
 * Keeps the run-time description of classes: how to create them, what they publish and which
 * interfaces they answer. Each metaclass enters a shared, locked table when constructed, and
 * ClassTypeOf uses that table to get from an object to its class. Published members are gathered
 * later, on the first lookup that needs them, with the parent's property list built before the
 * child's. Lookups by name or interface then go from the class towards the root, so the nearest
 * declaration wins.
 */
#include "platform/classes/MetaClass.h"

#include "platform/classes/ClassesConsts.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>

namespace {

// Every metaclass made so far, and the class of each C++ type asked about.
// Never freed: objects destroyed at exit may still ask for their class.
struct TClassTable {
    std::shared_mutex Lock;
    std::unordered_map<std::type_index, TClass> ByType;
    std::vector<TClass> All;
};

TClassTable& ClassTable()
{
    // Made on first use, so a metaclass constructed during static initialization finds the table
    // ready.
    static auto* table = new TClassTable;
    return *table;
}

void RegisterMetaClass(TClass cls)
{
    TClassTable& table = ClassTable();
    std::unique_lock lock(table.Lock);
    // Assignment rather than emplace, so that a class registering late replaces an ancestor that
    // ClassTypeOf cached for the same C++ type.
    table.ByType[std::type_index(cls->TypeId())] = cls;
    table.All.push_back(cls);
}

[[noreturn]] void RaiseCannotCreate(const String& name)
{
    throw EInvalidOperation(Format(SCannotCreateClass, {name}));
}

} // namespace

TMetaClass::TMetaClass(const char* name, TClass parent, const std::type_info& type,
                       TFactory factory, bool (*isInstance)(const TObject*),
                       void (*publish)(TPublishedTable&))
    : FName(name), FParent(parent), FDepth(parent ? parent->Depth() + 1 : 0), FType(type),
      FFactory(factory), FIsInstance(isInstance), FPublish(publish)
{
    FClassInfo = std::make_unique<TTypeInfo>();
    FClassInfo->Kind = tkClass;
    FClassInfo->Name = FName;
    FClassInfo->ClassType = this;
    // Registration comes last because it makes the object visible to other threads, which may use
    // its depth and instance test at once.
    RegisterMetaClass(this);
}

// Defined here rather than in the header, where the types held by the unique_ptr members are
// incomplete.
TMetaClass::~TMetaClass() = default;

bool TMetaClass::ClassNameIs(const String& name) const
{
    return SameText(FName, name);
}

bool TMetaClass::InheritsFrom(TClass ancestor) const
{
    // The walk starts at the class itself, so a class inherits from itself; a null ancestor gives
    // false.
    for (TClass cls = this; cls; cls = cls->FParent)
        if (cls == ancestor)
            return true;
    return false;
}

bool TMetaClass::CanCreate() const
{
    return FFactory.Create || FFactory.CreateOwned || FFactory.CreateItem;
}

TObject* TMetaClass::Create() const
{
    // The owner and collection forms come first, so components and items are made by their own
    // constructors with a null argument.
    if (FFactory.CreateOwned)
        return FFactory.CreateOwned(nullptr);
    if (FFactory.CreateItem)
        return FFactory.CreateItem(nullptr);
    if (FFactory.Create)
        return FFactory.Create();
    RaiseCannotCreate(FName);
}

TComponent* TMetaClass::Create(TComponent* owner) const
{
    if (!FFactory.CreateOwned)
        RaiseCannotCreate(FName);
    // The cast is unchecked, so a CreateOwned factory must produce a TComponent descendant.
    // CreateItem relies on the same rule for TCollectionItem.
    return static_cast<TComponent*>(FFactory.CreateOwned(owner));
}

TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const
{
    if (!FFactory.CreateItem)
        RaiseCannotCreate(FName);
    return static_cast<TCollectionItem*>(FFactory.CreateItem(collection));
}

PTypeInfo TMetaClass::ClassInfo() const
{
    return FClassInfo.get();
}

void TMetaClass::Build() const
{
    // Runs once even with several threads asking. If the publish function throws, nothing has been
    // stored and the next call tries again. That function must not ask for this class's own
    // published members, as re-entering the same flag would deadlock.
    std::call_once(FBuilt, [this] {
        auto own = std::make_unique<TPublishedTable>();
        own->Owner = this;
        if (FPublish)
            FPublish(*own);

        std::vector<PPropInfo> all;
        if (FParent)
            all = FParent->Properties();
        for (TPropInfo& prop : own->Properties) {
            auto same = std::find_if(all.begin(), all.end(),
                                     [&](PPropInfo p) { return SameText(p->Name, prop.Name); });
            // The index is taken before push_back can invalidate the iterator. With inherited
            // [Left, Caption], a redeclared Caption replaces slot 1 and keeps index 1, while a new
            // Width is appended with index 2.
            prop.NameIndex = static_cast<Integer>(same - all.begin());
            if (same != all.end())
                *same = &prop;
            else
                all.push_back(&prop);
        }
        // Moving the pointer leaves the table where it is, so the property addresses collected
        // above stay valid.
        FOwn = std::move(own);
        FAll = std::move(all);
    });
}

const TPublishedTable& TMetaClass::OwnPublished() const
{
    Build();
    return *FOwn;
}

const std::vector<PPropInfo>& TMetaClass::Properties() const
{
    Build();
    return FAll;
}

PPropInfo TMetaClass::FindProperty(const String& name) const
{
    for (PPropInfo prop : Properties())
        if (SameText(prop->Name, name))
            return prop;
    return nullptr;
}

const TPublishedMethod* TMetaClass::FindMethod(const String& name) const
{
    for (TClass cls = this; cls; cls = cls->FParent)
        for (const TPublishedMethod& method : cls->OwnPublished().Methods)
            if (SameText(method.Name, name))
                return &method;
    return nullptr;
}

const TPublishedMethod* TMetaClass::FindMethod(const TMethodCode& code) const
{
    // Without this test an unassigned code could match a published entry that is unassigned too.
    if (!code.Assigned())
        return nullptr;
    for (TClass cls = this; cls; cls = cls->FParent)
        for (const TPublishedMethod& method : cls->OwnPublished().Methods)
            if (method.Code == code)
                return &method;
    return nullptr;
}

const TPublishedField* TMetaClass::FindField(const String& name) const
{
    for (TClass cls = this; cls; cls = cls->FParent)
        for (const TPublishedField& field : cls->OwnPublished().Fields)
            if (SameText(field.Name, name))
                return &field;
    return nullptr;
}

TClass TMetaClass::FindFieldClass(const String& className) const
{
    for (TClass cls = this; cls; cls = cls->FParent)
        for (const TPublishedField& field : cls->OwnPublished().Fields)
            for (TClass fieldClass = field.FieldClass; fieldClass; fieldClass = fieldClass->FParent)
                if (fieldClass->ClassNameIs(className))
                    return fieldClass;
    return nullptr;
}

bool TMetaClass::GetInterface(TObject* instance, const TGUID& iid, void** obj) const
{
    void* found = nullptr;
    for (TClass cls = this; cls && !found; cls = cls->FParent)
        for (const auto& entry : cls->OwnPublished().Interfaces)
            if (entry.IID == iid && (found = entry.Cast(instance)))
                break;
    if (!found && iid == IInterface::IID())
        found = dynamic_cast<IInterface*>(instance);
    if (obj)
        *obj = found;
    return found != nullptr;
}

TClass TObjectClass()
{
    static const TMetaClass meta(
        "TObject", nullptr, typeid(TObject), {[]() -> TObject* { return new TObject; }},
        [](const TObject*) { return true; }, nullptr);
    return &meta;
}

TClass ClassTypeOf(const TObject* obj)
{
    if (!obj)
        return nullptr;
    TClassTable& table = ClassTable();
    // The dereference makes typeid report the object's dynamic type, not TObject.
    const std::type_index type(typeid(*obj));
    {
        // The inner scope releases the shared lock before the exclusive one is taken; a thread
        // holding both would deadlock.
        std::shared_lock lock(table.Lock);
        if (auto found = table.ByType.find(type); found != table.ByType.end())
            return found->second;
    }
    // A class without STATION_CLASS: answer its nearest declared ancestor.
    TClass best = TObjectClass();
    // Locked only after TObjectClass() has returned, because its first call registers a metaclass
    // and takes this same lock.
    std::unique_lock lock(table.Lock);
    for (TClass cls : table.All)
        if (cls->Depth() > best->Depth() && cls->IsInstance(obj))
            best = cls;
    table.ByType.emplace(type, best);
    return best;
}

namespace StationClasses {
void RaiseInvalidCast()
{
    throw EInvalidCast(SInvalidCast);
}
void RaiseNilClass()
{
    RaiseCannotCreate("nil");
}
} // namespace StationClasses

HRESULT QueryInterfaceOf(TObject* instance, const TGUID& iid, void** obj)
{
    // Cleared first so that the early return for a null instance also leaves the caller with null.
    if (obj)
        *obj = nullptr;
    if (!instance)
        return E_NOINTERFACE;
    return ClassTypeOf(instance)->GetInterface(instance, iid, obj) ? S_OK : E_NOINTERFACE;
}

bool Supports(TObject* instance, const TGUID& iid, void** obj)
{
    return QueryInterfaceOf(instance, iid, obj) == S_OK;
}
