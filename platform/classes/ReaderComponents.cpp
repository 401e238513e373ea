// TReader, component level: roots, components, properties by kind,
// collections, and the fix-up of component references once a root is in.
//
// Sections: fix-ups (and the pending ones of other roots) | roots and
// components | properties.

#include "platform/classes/Reader.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ClassesConsts.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Streaming.h"
#include "platform/classes/StreamingConsts.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

// ---- fix-ups ----------------------------------------------------------------

namespace {

// A component counts as owned by itself, because the walk starts at Component and climbs GetOwner
// until it meets Owner or runs out. ForgetComponent relies on this to drop the component together
// with what it owns. The chain must still be intact, so call it before anything is freed.
bool StreamIsOwnedBy(TComponent* Component, TComponent* Owner)
{
    for (TComponent* c = Component; c; c = c->GetOwner())
        if (c == Owner)
            return true;
    return false;
}

// "Edit1" in the lookup root, "Owner" for the root itself, "Panel1.Edit1"
// through owned components, "Form2.Edit1" through the global roots.
TComponent* ResolveReference(TComponent* LookupRoot, const String& Name)
{
    std::vector<String> parts;
    // Cuts the name at its dots: "Panel1.Edit1" gives "Panel1" and "Edit1", and a name without a
    // dot gives one part. There is at least one part even for an empty name, so parts[0] below is
    // valid.
    for (std::size_t start = 0;;) {
        const std::size_t dot = Name.find('.', start);
        parts.push_back(Name.substr(start, dot == String::npos ? String::npos : dot - start));
        if (dot == String::npos)
            break;
        start = dot + 1;
    }
    TComponent* base = nullptr;
    if (LookupRoot) {
        // The order decides which object wins: the word "Owner" first, then a component found in
        // the lookup root, then the root's own name. Global roots are tried only when all of these
        // fail, so a local component hides a global root of the same name.
        if (SameText(parts[0], "Owner"))
            base = LookupRoot;
        else if (TComponent* c = LookupRoot->FindComponent(parts[0]))
            base = c;
        else if (!LookupRoot->GetName().empty() && SameText(parts[0], LookupRoot->GetName()))
            base = LookupRoot;
    }
    if (!base)
        base = FindGlobalComponent(parts[0]);
    // Each further part is looked up in the component found so far. With "Form2.Edit1",
    // FindGlobalComponent gives Form2 and this loop asks it for Edit1. A part that is not found
    // makes base nil, which ends the loop and reports the whole name as unresolved.
    for (std::size_t i = 1; base && i < parts.size(); ++i)
        base = base->FindComponent(parts[i]);
    return base;
}

// References to roots that were not there yet ("Form2.Edit1" read before
// Form2), kept until a later root makes them resolvable. The guard hears
// when a component they belong to goes, so no entry outlives its object.
class TPendingFixupGuard : public TComponent {
public:
    TPendingFixupGuard() : TComponent(nullptr) {}

    // Mirrors the reader's private TFixup, so the entry outlives the reader that made it. The
    // pointers are not owned. Items lets ForgetItemsOf drop the entry when one of the collection
    // items on the way to Instance goes.
    struct TEntry {
        TComponent* Component;
        TComponent* LookupRoot;
        std::vector<TCollectionItem*> Items;
        TPersistent* Instance;
        PPropInfo PropInfo;
        String Name;
    };
    std::vector<TEntry> Entries;

    // Registers for the removal notice of both components before storing the entry; without that,
    // Notification would not hear of their end and the entry would keep dangling pointers.
    void Add(TEntry Entry)
    {
        FreeNotification(Entry.Component);
        if (Entry.LookupRoot)
            FreeNotification(Entry.LookupRoot);
        Entries.push_back(std::move(Entry));
    }

    // Stops listening to Component, but only once no entry names it in either role. Remove the
    // entries first, then call this; while one is left the call does nothing. Nil is accepted,
    // since an entry may have no lookup root.
    void Release(TComponent* Component)
    {
        const bool used = std::any_of(Entries.begin(), Entries.end(), [&](const TEntry& e) {
            return e.Component == Component || e.LookupRoot == Component;
        });
        if (!used && Component)
            RemoveFreeNotification(Component);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Drops the entries that point to the component being removed, either as holder of the
        // reference or as the root its name is relative to.
        if (Operation == opRemove)
            std::erase_if(Entries, [&](const TEntry& e) {
                return e.Component == AComponent || e.LookupRoot == AComponent;
            });
    }
};

TPendingFixupGuard& PendingFixups()
{
    // Never freed: it may be needed until the last root goes.
    static auto* guard = new TPendingFixupGuard;
    return *guard;
}

// Serves both TFixup and TEntry, which each have Items. The whole path of items is compared, so a
// reference in a nested collection is also found when only the outer item is in the list.
template <typename Fixup>
bool FixupInItems(const Fixup& F, const std::vector<TCollectionItem*>& Items)
{
    return std::any_of(F.Items.begin(), F.Items.end(), [&](TCollectionItem* i) {
        return std::find(Items.begin(), Items.end(), i) != Items.end();
    });
}

} // namespace

void GlobalFixupReferences()
{
    auto& pending = PendingFixups();
    std::vector<TComponent*> touched;
    // The index moves on only past entries that stay. When entry 0 of two is resolved and erased,
    // the second slides into place 0 and is looked at next.
    for (std::size_t i = 0; i < pending.Entries.size();) {
        // A copy, because the entry is erased before its values are used. Erasing first also means
        // that a setter which changes the pending list cannot make this entry be applied twice.
        const auto entry = pending.Entries[i];
        TComponent* target = ResolveReference(entry.LookupRoot, entry.Name);
        if (!target) {
            ++i;
            continue;
        }
        pending.Entries.erase(pending.Entries.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            SetObjectProp(entry.Instance, entry.PropInfo, target);
        } catch (const Exception&) {
            // A reference to a component of the wrong class stays unset.
        }
        touched.push_back(entry.Component);
        touched.push_back(entry.LookupRoot);
    }
    // Released only after the loop, when it is known which components still have entries waiting.
    // A component may be in the list several times.
    for (TComponent* c : touched)
        pending.Release(c);
}

void TReader::AddFixup(TPersistent* Instance, PPropInfo PropInfo, const String& Name)
{
    // FFixups exists only while a root's data is being read or between BeginReferences and
    // EndReferences, so its absence means nothing will come later to set the reference.
    if (!FFixups) {
        // Outside a root: resolve now; an unknown name leaves the property alone.
        if (TComponent* target = ResolveReference(FLookupRoot, Name))
            SetObjectProp(Instance, PropInfo, target);
        return;
    }
    // Stores the state as it is now: FCurrent, FLookupRoot and FItems will have changed by the
    // time the names are resolved. FItems is copied as a whole, so the fix-up knows every
    // collection item it sits in.
    FFixups->push_back(TFixup{FCurrent, FLookupRoot, FItems, Instance, PropInfo, Name});
}

void TReader::DoFixupReferences()
{
    if (!FFixups)
        return;
    // The list is taken over and emptied before any property is set, so setters that lead to new
    // fix-ups do not change the vector being walked.
    const std::vector<TFixup> fixups = std::move(*FFixups);
    FFixups->clear();
    for (const TFixup& f : fixups) {
        TComponent* target = ResolveReference(f.LookupRoot, f.Name);
        if (!target) {
            // A name that cannot be resolved yet is no error: it waits in the pending list for a
            // later root. Without a component there is nothing whose removal could end the wait,
            // so such a reference is dropped.
            if (f.Component)
                PendingFixups().Add(
                    {f.Component, f.LookupRoot, f.Items, f.Instance, f.PropInfo, f.Name});
            continue;
        }
        try {
            SetObjectProp(f.Instance, f.PropInfo, target);
        } catch (const Exception& e) {
            // The message names the component that held the reference, or the class of the
            // instance when there is no component or it has no name.
            String owner = f.Component ? f.Component->GetName() : String();
            if (owner.empty())
                owner = ClassTypeOf(f.Instance)->ClassName();
            const String message =
                Format(SPropertyException, {owner, ".", f.PropInfo->Name, e.GetMessage()});
            // Unlike in ReadProperty there is no value to skip here, as the stream is already past
            // it. If OnError handles the failure the reference stays unset and the next one is
            // tried; otherwise the remaining fix-ups are lost with the exception.
            if (!Error(message))
                throw EReadError(message);
        }
    }
}

// Starts a fresh round: leftovers of an earlier one are discarded. From here on references are
// collected by AddFixup, and ReadData leaves them to the caller since it finds a list already
// there.
void TReader::BeginReferences()
{
    FLoaded.clear();
    FFixups = std::make_unique<std::vector<TFixup>>();
}

void TReader::FixupReferences()
{
    // References come first, so that Loaded already sees them set. The pending ones of other roots
    // come last, when the newly read components can be found.
    DoFixupReferences();
    LoadedAll();
    GlobalFixupReferences();
}

void TReader::EndReferences()
{
    FFixups.reset();
    FLoaded.clear();
}

void TReader::LoadedAll()
{
    // Taken out of the member before the first call, so a Loaded that reads something with this
    // reader does not disturb the loop.
    const std::vector<TComponent*> loaded = std::move(FLoaded);
    FLoaded.clear();
    for (TComponent* c : loaded)
        c->Loaded();
}

// Must run before the component is freed, because the owner chains of the listed components are
// followed to find what belongs to it.
void TReader::ForgetComponent(TComponent* Component)
{
    std::erase_if(FLoaded, [&](TComponent* c) { return StreamIsOwnedBy(c, Component); });
    if (FFixups)
        std::erase_if(*FFixups, [&](const TFixup& f) {
            return f.Component && StreamIsOwnedBy(f.Component, Component);
        });
}

void TReader::ForgetItemsOf(TCollection* Collection)
{
    std::vector<TCollectionItem*> items;
    // The items are gathered while the collection still holds them, so this has to come before
    // Clear.
    for (Integer i = 0; i < Collection->GetCount(); ++i)
        items.push_back(Collection->GetItems(i));
    if (items.empty())
        return;
    if (FFixups)
        std::erase_if(*FFixups, [&](const TFixup& f) { return FixupInItems(f, items); });
    // The pending list is shared by all readers, so an item dropped here may also have references
    // left over from an earlier reading.
    std::erase_if(PendingFixups().Entries,
                  [&](const TPendingFixupGuard::TEntry& e) { return FixupInItems(e, items); });
}

// ---- roots and components ---------------------------------------------------

String TReader::FindUniqueName(const String& Name) const
{
    if (Name.empty())
        return Name;
    String candidate = Name;
    // Tries the name itself, then numbered ones: if "Form1" and "Form1_1" belong to other roots,
    // the result is "Form1_2". The root being read does not count as a rival, so it can keep its
    // own name; FRoot must therefore be set before the call.
    for (Integer i = 1;; ++i) {
        TComponent* other = FindGlobalComponent(candidate);
        if (!other || other == FRoot)
            return candidate;
        candidate = Name + "_" + std::to_string(i);
    }
}

TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    ReadSignature();
    TFilerFlags flags;
    Integer position = 0;
    ReadPrefix(flags, position);
    const String className = ReadStr();
    const String name = ReadStr();
    TComponent* result = Root;
    bool created = false;
    FLoaded.clear();
    try {
        // Only a root created here is checked against the stream's class name. With a Root passed
        // in, className is read but not compared.
        if (!result) {
            const TClass cls = FindClass(className).Get();
            if (!cls->InheritsFrom(TComponent::StaticClass()))
                throw EClassNotFound(Format(SClassNotFound, {className}));
            result = cls->Create(static_cast<TComponent*>(nullptr));
            created = true;
            result->SetName(name);
        } else if (!result->GetComponentState().Contains(csDesigning)) {
            result->IncludeState(csLoading);
            result->IncludeState(csReading);
            FRoot = result;
            result->SetName(FindUniqueName(name));
        }
        FRoot = result;
        FLookupRoot = result;
        FOwner = result;
        // The root is entered before its children, while ReadComponent enters each child after
        // that child's own data. For Form1 holding Panel1, which holds Edit1, Loaded is called on
        // Form1, Edit1, Panel1.
        FLoaded.push_back(result);
        result->IncludeState(csLoading);
        result->IncludeState(csReading);
        // ReadState leads to ReadData, which finds no fix-up list, makes one and resolves it at
        // its end. So the references are set before LoadedAll below, without a call to
        // FixupReferences.
        result->ReadState(this);
        result->ExcludeState(csReading);
        LoadedAll();
        GlobalFixupReferences();
    } catch (...) {
        FFixups.reset();
        // The states are cleared before result is freed, as the listed components may be owned by
        // it and would be gone afterwards.
        for (TComponent* c : FLoaded) {
            c->ExcludeState(csReading);
            c->ExcludeState(csLoading);
        }
        FLoaded.clear();
        if (created && result)
            result->Free();
        else if (result) {
            result->ExcludeState(csReading);
            result->ExcludeState(csLoading);
        }
        throw;
    }
    return result;
}

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent,
                             const TReadComponentsProc& Proc)
{
    FRoot = AOwner;
    FLookupRoot = AOwner;
    FOwner = AOwner;
    FParent = AParent;
    // The list is opened here rather than by each ReadData, so that entries may refer to one
    // another in either direction: the first to a component that only the third brings.
    BeginReferences();
    try {
        while (!EndOfList()) {
            ReadSignature();
            TComponent* component = ReadComponent(nullptr);
            // Proc gets the component before its collected references are set and before Loaded is
            // called. An entry skipped through OnError comes back as nil and is not passed on.
            if (component && Proc)
                Proc(component);
        }
        ReadListEnd();
        FixupReferences();
    } catch (...) {
        EndReferences();
        throw;
    }
    EndReferences();
}

void TReader::ReadData(TComponent* Instance)
{
    // A nested call adds to the list of the outermost one. Only that one resolves the names, when
    // all siblings and children exist, and only that one removes the list.
    if (FFixups) {
        ReadDataInner(Instance);
        return;
    }
    FFixups = std::make_unique<std::vector<TFixup>>();
    try {
        ReadDataInner(Instance);
        DoFixupReferences();
    } catch (...) {
        FFixups.reset();
        throw;
    }
    FFixups.reset();
}

void TReader::ReadDataInner(TComponent* Instance)
{
    TComponent* const oldCurrent = FCurrent;
    TComponent* const oldParent = FParent;
    TComponent* const oldOwner = FOwner;
    const auto restore = [&] {
        FCurrent = oldCurrent;
        FParent = oldParent;
        FOwner = oldOwner;
    };
    try {
        FCurrent = Instance;
        // The data is two lists in a row, properties and then children, each with its own end
        // mark. Children come second, so the component's properties are set before they are
        // created.
        while (!EndOfList())
            ReadProperty(Instance);
        ReadListEnd();
        // Asked only after the properties are read. The values hold for the children alone and are
        // put back at the end, so the next sibling gets the parent and owner this component had.
        FParent = Instance->GetChildParent();
        FOwner = Instance->GetChildOwner();
        if (!FOwner)
            FOwner = FRoot;
        while (!EndOfList())
            ReadComponent(nullptr);
        ReadListEnd();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

TClass TReader::FindComponentClass(const String& ClassName)
{
    TClass result = nullptr;
    // A class found through the root's fields wins over a registered class of the same name. The
    // lookup root is asked as well when it differs, which is the case inside an inline component.
    if (FRoot)
        result = ClassTypeOf(FRoot)->FindFieldClass(ClassName);
    if (!result && FLookupRoot && FLookupRoot != FRoot)
        result = ClassTypeOf(FLookupRoot)->FindFieldClass(ClassName);
    if (!result)
        result = GetClass(ClassName).Get();
    // The handler is called even when a class was found, so it can replace it. The check below
    // comes afterwards and also covers what the handler chose.
    if (OnFindComponentClass)
        OnFindComponentClass(this, ClassName, result);
    if (!result || !result->InheritsFrom(TComponent::StaticClass()))
        throw EClassNotFound(Format(SClassNotFound, {ClassName}));
    return result;
}

TComponent* TReader::CreateComponent(const String& ClassName, const TFilerFlags& Flags)
{
    const TClass cls = FindComponentClass(ClassName);
    TComponent* result = nullptr;
    // A component supplied by the handler is used as it is, without FOwner being applied to it;
    // only when it leaves nil is one created here.
    if (OnCreateComponent)
        OnCreateComponent(this, cls, result);
    if (!result)
        result = cls->Create(FOwner);
    // ReadComponent looks for this state to make the component the lookup root of its own data.
    if (Flags.Contains(ffInline))
        result->IncludeState(csInline);
    return result;
}

TComponent* TReader::FindAncestorComponent(const String& Name, TClass ComponentClass)
{
    TComponent* result = FOwner ? FOwner->FindComponent(Name) : nullptr;
    if (!result && OnAncestorNotFound)
        OnAncestorNotFound(this, Name, ComponentClass, result);
    // An inherited entry only changes a component that must exist already, so a missing one is an
    // error and not a reason to create it.
    if (!result)
        ReadError(Format(SAncestorNotFound, {Name}));
    return result;
}

void TReader::SetName(TComponent* Component, String& Name)
{
    if (OnSetName)
        OnSetName(this, Component, Name);
    Component->SetName(Name);
}

void TReader::ReferenceName(String& Name)
{
    if (OnReferenceName)
        OnReferenceName(this, Name);
}

bool TReader::Error(const String& Message)
{
    bool handled = false;
    if (OnError)
        OnError(this, Message, handled);
    return handled;
}

TComponent* TReader::ReadComponent(TComponent* Component)
{
    TNestingGuard guard(*this);
    TFilerFlags flags;
    Integer position = 0;
    ReadPrefix(flags, position);
    const String className = ReadStr();
    String name = ReadStr();
    TComponent* const oldParent = FParent;
    TComponent* const oldLookupRoot = FLookupRoot;
    const auto restore = [&] {
        FParent = oldParent;
        FLookupRoot = oldLookupRoot;
    };
    TComponent* result = Component;
    bool created = false;
    // Finding, creating or naming the component: on failure the entry is
    // skipped, and OnError may let the reading go on without it.
    try {
        // An inherited entry is matched by name with an existing component and keeps its name and
        // parent; FParent is set to that parent only so that SetChildOrder below addresses the
        // right one.
        if (!result && flags.Contains(ffInherited)) {
            result = FindAncestorComponent(name, FindComponentClass(className));
            FParent = result->GetParentComponent();
            if (!FParent)
                FParent = FRoot;
        } else if (!result) {
            result = CreateComponent(className, flags);
            created = true;
        }
        result->IncludeState(csLoading);
        if (!flags.Contains(ffInherited)) {
            result->SetParentComponent(FParent);
            SetName(result, name);
        }
    } catch (const Exception& e) {
        // Only what this call created is freed. If creation itself failed, created is still false
        // and result nil; an inherited or passed component belongs to someone else.
        if (created) {
            ForgetComponent(result);
            result->Free();
        }
        restore();
        // The header is already consumed, so only the property and child lists are skipped. This
        // brings the stream to the next entry before OnError decides whether to go on.
        SkipComponent(false);
        if (!Error(e.GetMessage()))
            throw;
        return nullptr;
    }
    try {
        // Names inside an inline component are relative to it, not to the outer root; restore puts
        // the old lookup root back afterwards.
        if (result->GetComponentState().Contains(csInline))
            FLookupRoot = result;
        result->IncludeState(csReading);
        result->ReadState(this);
        result->ExcludeState(csReading);
        if (flags.Contains(ffChildPos) && FParent)
            FParent->SetChildOrder(result, position);
        // A component that has several entries, or is already listed as the root, must get Loaded
        // just once.
        if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end())
            FLoaded.push_back(result);
    } catch (...) {
        restore();
        if (created) {
            ForgetComponent(result);
            result->Free();
        } else {
            result->ExcludeState(csReading);
        }
        // Here the entry is not skipped and OnError is not asked: the failure came from the middle
        // of the data, so where the next entry starts is not known.
        throw;
    }
    restore();
    return result;
}

void TReader::SkipComponent(bool SkipHeader)
{
    TNestingGuard guard(*this);
    if (SkipHeader) {
        TFilerFlags flags;
        Integer position = 0;
        ReadPrefix(flags, position);
        ReadStr();
        ReadStr();
    }
    // Follows the same layout as ReadDataInner, properties and then children. Each child is
    // skipped with its header, and the guard limits how deep this recursion goes.
    while (!EndOfList())
        SkipProperty();
    ReadListEnd();
    while (!EndOfList())
        SkipComponent(true);
    ReadListEnd();
}

// ---- properties -------------------------------------------------------------

void TReader::ReadCollection(TCollection* Collection)
{
    TNestingGuard guard(*this);
    Collection->BeginUpdate();
    try {
        // An empty list leaves the existing items alone. Otherwise the references noted for the
        // old items are forgotten before Clear, or a later fix-up would write to freed items.
        if (!EndOfList()) {
            ForgetItemsOf(Collection);
            Collection->Clear();
        }
        while (!EndOfList()) {
            const TValueType next = NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                ReadInteger(); // the item's index in the writer, not needed
            TCollectionItem* item = Collection->Add();
            // While the item is on this stack, AddFixup records it with each reference read. It
            // must come off on failure too, or later fix-ups would claim to sit in it.
            FItems.push_back(item);
            try {
                ReadListBegin();
                while (!EndOfList())
                    ReadProperty(item);
                ReadListEnd();
            } catch (...) {
                FItems.pop_back();
                throw;
            }
            FItems.pop_back();
        }
        ReadListEnd();
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

void TReader::PropertyError(const String& Name)
{
    // Skipping comes before raising, so the stream stands at the next property if OnError handles
    // the error.
    SkipValue();
    ReadError(Format(SUnknownProperty, {Name}));
}

void TReader::ReadProperty(TPersistent* AInstance)
{
    String propPath;
    // The inner block turns any failure into an EReadError with component, path and reason; the
    // outer one offers that finished message to Error and swallows it if handled.
    try {
        try {
            propPath = ReadStr();
            FCanHandleExcepts = true;
            TPersistent* instance = AInstance;
            std::size_t start = 0;
            for (;;) {
                const std::size_t dot = propPath.find('.', start);
                FPropName =
                    propPath.substr(start, dot == String::npos ? String::npos : dot - start);
                if (dot == String::npos)
                    break;
                // Walks one level per dot: for "Font.Name" it finds Font, makes its object the
                // instance, and the next round ends with FPropName "Name" on it.
                const PPropInfo prop = GetPropInfo(instance, FPropName);
                if (!prop) {
                    // A defined property may have a dotted name of its own.
                    FPropName = propPath.substr(start);
                    // A defined property reads the value with code of its own, so after a failure
                    // there the stream position is unknown. With the flag false, the error is
                    // raised without asking OnError.
                    FCanHandleExcepts = false;
                    instance->DefineProperties(this);
                    FCanHandleExcepts = true;
                    // A name still present means that no defined property took the value, which is
                    // therefore still in the stream for PropertyError to skip.
                    if (!FPropName.empty())
                        PropertyError(FPropName);
                    return;
                }
                TObject* value = prop->PropType->Kind == tkClass && prop->CanRead()
                                     ? GetObjectProp(instance, prop)
                                     : nullptr;
                auto* next = dynamic_cast<TPersistent*>(value);
                if (!next) {
                    SkipValue();
                    ReadError(SInvalidPropertyPath);
                }
                instance = next;
                start = dot + 1;
            }
            if (const PPropInfo prop = GetPropInfo(instance, FPropName)) {
                ReadPropValue(instance, prop);
            } else {
                // Same rule as for the dotted name above: no skipping after a failure inside
                // DefineProperties, and a name left over means an unknown property.
                FCanHandleExcepts = false;
                instance->DefineProperties(this);
                FCanHandleExcepts = true;
                if (!FPropName.empty())
                    PropertyError(FPropName);
            }
        } catch (const Exception& e) {
            auto* component = dynamic_cast<TComponent*>(AInstance);
            String name = component ? component->GetName() : String();
            if (name.empty())
                name = ClassTypeOf(AInstance)->ClassName();
            throw EReadError(Format(SPropertyException, {name, ".", propPath, e.GetMessage()}));
        }
    } catch (const EReadError& e) {
        if (!FCanHandleExcepts || !Error(e.GetMessage()))
            throw;
    }
}

Int64 TReader::ReadSet(PTypeInfo SetType)
{
    CheckValue(vaSet);
    const PTypeInfo element = SetType ? SetType->CompType : nullptr;
    UInt64 mask = 0;
    for (String name = ReadStr(); !name.empty(); name = ReadStr()) {
        const Int64 ordinal = element ? GetEnumValue(element, name) : -1;
        // The mask has 64 bits, so ordinals run from 0 to 63; members 0 and 2 give 1 + 4 = 5. For
        // an unknown name or a larger ordinal the remaining names are consumed first, which leaves
        // the stream behind the set.
        if (ordinal < 0 || ordinal > 63) {
            SkipSetBody();
            PropValueError();
        }
        mask |= UInt64(1) << ordinal;
    }
    return static_cast<Int64>(mask);
}

void TReader::ReadObjectProp(TPersistent* Instance, PPropInfo PropInfo)
{
    switch (NextValue()) {
    case vaNil:
        ReadValue();
        SetObjectProp(Instance, PropInfo, nullptr);
        return;
    case vaCollection: {
        ReadValue();
        auto* collection = PropInfo->CanRead()
                               ? dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo))
                               : nullptr;
        if (!collection) {
            // Steps back onto the tag just consumed, since SkipValue needs it to know what to
            // skip.
            --FBufPos;
            SkipValue();
            PropValueError();
        }
        ReadCollection(collection);
        return;
    }
    default: {
        String name = ReadIdent();
        // The handler may change the name before it is noted; the target is looked up later under
        // the changed one.
        ReferenceName(name);
        AddFixup(Instance, PropInfo, name);
        return;
    }
    }
}

TMethod TReader::FindMethod(TComponent* Root, const String& MethodName)
{
    TMethod method = Root ? FindPublishedMethod(Root, MethodName) : TMethod{};
    bool error = !method.Assigned();
    // The handler is also called when the method was found. It can supply another one or decide
    // through error: clearing it accepts an unassigned method, setting it refuses a found one.
    if (OnFindMethod)
        OnFindMethod(this, MethodName, method, error);
    if (error)
        ReadError(Format(SMethodNotFound, {MethodName}));
    return method;
}

void TReader::ReadMethodProp(TPersistent* Instance, PPropInfo PropInfo)
{
    if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, PropInfo, TMethod{});
        return;
    }
    const String name = ReadIdent();
    // Methods are looked up in the root, not in the instance that has the event, and at once,
    // without a fix-up.
    SetMethodProp(Instance, PropInfo, FindMethod(FRoot, name));
}

void TReader::ReadPropValue(TPersistent* Instance, PPropInfo PropInfo)
{
    const TTypeKind kind = PropInfo->PropType->Kind;
    if (!PropInfo->CanWrite()) {
        // A sub-component or a collection is filled in place.
        bool inPlace = false;
        if (kind == tkClass && PropInfo->CanRead()) {
            TObject* value = GetObjectProp(Instance, PropInfo);
            auto* component = dynamic_cast<TComponent*>(value);
            // A collection qualifies only if its tag comes next, as its items are then read into
            // the existing object and no setter is needed.
            inPlace = (component && component->GetComponentStyle().Contains(csSubComponent)) ||
                      (dynamic_cast<TCollection*>(value) && NextValue() == vaCollection);
        }
        if (!inPlace) {
            SkipValue();
            ReadError(Format(SReadOnlyProperty, {PropInfo->Name}));
        }
    }
    switch (kind) {
    case tkInteger:
        if (NextValue() == vaIdent) {
            const String ident = ReadIdent();
            const TIdentToInt identToInt = FindIdentToInt(PropInfo->PropType);
            Integer value = 0;
            if (!identToInt || !identToInt(ident, value))
                PropValueError();
            SetOrdProp(Instance, PropInfo, value);
        } else {
            // Beyond the property's type the value would wrap: refused, as
            // floats and characters out of range are.
            const Int64 value = ReadInt64();
            if (value < PropInfo->PropType->MinValue || value > PropInfo->PropType->MaxValue)
                PropValueError();
            SetOrdProp(Instance, PropInfo, value);
        }
        break;
    case tkChar:
        // The cast keeps characters above 127 positive: byte 233 is stored as 233 and not as -23
        // where Char is signed.
        SetOrdProp(Instance, PropInfo, static_cast<unsigned char>(ReadChar()));
        break;
    case tkWChar: {
        const WideString text = ReadWideString();
        if (text.size() != 1)
            PropValueError();
        SetOrdProp(Instance, PropInfo, text[0]);
        break;
    }
    case tkEnumeration: {
        const Int64 value = GetEnumValue(PropInfo->PropType, ReadIdent());
        if (value < 0)
            PropValueError();
        SetOrdProp(Instance, PropInfo, value);
        break;
    }
    case tkFloat: {
        const Extended value = ReadFloat();
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too. The bounds themselves are excluded.
        if (PropInfo->PropType->FloatType == ftCurr &&
            !(value > -922337203685477.0L && value < 922337203685477.0L))
            PropValueError();
        SetFloatProp(Instance, PropInfo, value);
        break;
    }
    case tkString:
    case tkLString:
        SetStrProp(Instance, PropInfo, ReadString());
        break;
    case tkWString:
        SetWideStrProp(Instance, PropInfo, ReadWideString());
        break;
    case tkSet:
        SetOrdProp(Instance, PropInfo, ReadSet(PropInfo->PropType));
        break;
    case tkClass:
        ReadObjectProp(Instance, PropInfo);
        break;
    case tkMethod:
        ReadMethodProp(Instance, PropInfo);
        break;
    case tkVariant:
        SetVariantProp(Instance, PropInfo, ReadVariant());
        break;
    case tkInt64:
        SetInt64Prop(Instance, PropInfo, ReadInt64());
        break;
    case tkInterface:
        // Nil is the one value accepted for an interface. Its tag is consumed and the property is
        // left as it is.
        if (NextValue() != vaNil) {
            SkipValue();
            PropValueError();
        }
        ReadValue();
        break;
    default:
        SkipValue();
        ReadError(Format(SInvalidPropertyType, {PropInfo->PropType->Name}));
    }
}
