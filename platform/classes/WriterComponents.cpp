// TWriter, component level: components with their children, properties by
// kind with the ancestor / default rule, collections.

#include "platform/classes/Writer.h"

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/StreamingText.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <limits>

namespace {

// Walks a component tree and writes each component as a header, a property list and a child list,
// leaving out what equals an ancestor or a default. WriteDescendent sets the roots, WriteComponent
// finds the ancestor of one component, and its WriteState leads to WriteData, which writes the
// properties and comes back to WriteComponent for the children. FAncestor, FRootAncestor, FRoot,
// FAncestorList and FPropPath describe the current place in the tree; a method that changes them
// for a nested object restores them afterwards, also when an exception passes. Collections are
// written whole or not at all.
bool WriterIsOwnedBy(TComponent* Component, TComponent* Owner)
{
    for (TComponent* c = Component; c; c = c->GetOwner())
        if (c == Owner)
            return true;
    return false;
}

// Marks a component and its sub-components csWriting for the length of a scope.
class TWritingState {
public:
    explicit TWritingState(TComponent* Component) : FComponent(Component) { Set(true); }
    ~TWritingState() { Set(false); }
    TWritingState(const TWritingState&) = delete;
    TWritingState& operator=(const TWritingState&) = delete;

private:
    // Reaches the component itself and the sub-components it owns directly, not deeper levels. The
    // destructor runs the same walk to clear the mark, so it is also removed when writing raises.
    void Set(bool On)
    {
        const auto apply = [On](TComponent* c) {
            if (On)
                c->IncludeState(csWriting);
            else
                c->ExcludeState(csWriting);
        };
        apply(FComponent);
        for (Integer i = 0; i < FComponent->GetComponentCount(); ++i)
            if (FComponent->GetComponents(i)->GetComponentStyle().Contains(csSubComponent))
                apply(FComponent->GetComponents(i));
    }
    TComponent* FComponent;
};

} // namespace

void TWriter::WriteRootComponent(TComponent* Root)
{
    WriteDescendent(Root, nullptr);
}

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor)
{
    // These fields must be set before WriteComponent runs. FAncestorList is not set for a root, so
    // WriteComponent keeps the ancestor given here instead of searching by name.
    FRootAncestor = AAncestor;
    FAncestor = AAncestor;
    FRoot = Root;
    FLookupRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component)
{
    TPersistent* const oldAncestor = FAncestor;
    TComponent* const oldRootAncestor = FRootAncestor;
    const auto restore = [&] {
        FAncestor = oldAncestor;
        FRootAncestor = oldRootAncestor;
    };
    try {
        TWritingState writing(Component);
        // Inside a parent that has an ancestor, the counterpart is the ancestor's child of the
        // same name, ignoring case. A component without one gets a null FAncestor and is written
        // as new.
        if (FAncestorList) {
            FAncestor = nullptr;
            for (TComponent* a : *FAncestorList)
                if (SameText(a->GetName(), Component->GetName())) {
                    FAncestor = a;
                    break;
                }
        }
        // The handler may replace both the ancestor and the root ancestor; the replacement holds
        // for this component and its children, until restore runs. An ancestor that is not a
        // component cannot be passed to the handler and is kept.
        if (OnFindAncestor && (!FAncestor || dynamic_cast<TComponent*>(FAncestor))) {
            auto* ancestor = dynamic_cast<TComponent*>(FAncestor);
            OnFindAncestor(this, Component, Component->GetName(), ancestor, FRootAncestor);
            FAncestor = ancestor;
        }
        Component->WriteState(this);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TWriter::WriteData(TComponent* Instance)
{
    // Room for the whole header and both end markers, so that an inherited
    // component without changes can be taken back inside the buffer.
    constexpr Integer HeaderRoom = 1 + 9 + 256 + 256 + 2;
    // The sum is 524: one prefix byte, a child position of a tag and up to 8 bytes, two short
    // strings of up to 256 bytes with their length, and two end markers. With a 4096-byte buffer
    // filled to 3600, only 496 bytes are left, so it is flushed first.
    if (FBufSize - FBufPos < HeaderRoom)
        WriteBuffer();
    const Int64 previousPosition = GetPosition();
    const TComponentState& state = Instance->GetComponentState();
    TFilerFlags flags;
    // An inline component counts as inherited only when it has an ancestor, carries csAncestor and
    // is being written from an ancestor's child list; otherwise it is marked inline. Other
    // components are inherited as soon as they have an ancestor, and carry no flag when new.
    if (state.Contains(csInline)) {
        if (FAncestor && state.Contains(csAncestor) && FAncestorList)
            flags.Include(ffInherited);
        else
            flags.Include(ffInline);
    } else if (FAncestor) {
        flags.Include(ffInherited);
    }
    const bool inAncestorList =
        FAncestorList && FAncestorPos < static_cast<Integer>(FAncestorList->size());
    // A position is stored when the next unused ancestor child is not this component's
    // counterpart. With ancestor children A, B and a new N in front, N gets position 0, while A
    // and B follow in the expected order and need none. Past the end of the ancestor's list no
    // position is written.
    if (inAncestorList && (!FAncestor || (*FAncestorList)[FAncestorPos] != FAncestor))
        flags.Include(ffChildPos);
    WritePrefix(flags, FChildPos);
    WriteStr(ClassTypeOf(Instance)->ClassName());
    WriteStr(Instance->GetName());
    const Int64 propertiesPosition = GetPosition();
    if (inAncestorList) {
        // Only a component with an ancestor uses up a place in the ancestor's list; a new one
        // moves just the child position. Both must advance even if the entry is dropped below, or
        // the siblings after it would be compared with the wrong place.
        if (FAncestor)
            ++FAncestorPos;
        ++FChildPos;
    }
    WriteProperties(Instance);
    // Closes the property list; the second end marker further down closes the child list and is
    // written even when there are no children.
    WriteListEnd();

    // Children are written through the same fields, so the state for this component's remaining
    // siblings is kept aside.
    std::vector<TComponent*>* const oldAncestorList = FAncestorList;
    const Integer oldAncestorPos = FAncestorPos;
    const Integer oldChildPos = FChildPos;
    TComponent* const oldRoot = FRoot;
    TComponent* const oldRootAncestor = FRootAncestor;
    const auto restore = [&] {
        FAncestorList = oldAncestorList;
        FAncestorPos = oldAncestorPos;
        FChildPos = oldChildPos;
        FRoot = oldRoot;
        FRootAncestor = oldRootAncestor;
    };
    std::vector<TComponent*> ancestors;
    // Stays null when there is no ancestor component. The children then find no list to search and
    // keep the null FAncestor, so the whole subtree is written as new.
    FAncestorList = nullptr;
    FAncestorPos = 0;
    FChildPos = 0;
    try {
        if (!FIgnoreChildren) {
            if (auto* ancestor = dynamic_cast<TComponent*>(FAncestor)) {
                // Inside an inline component, names are relative to that component. FRootAncestor
                // and FRoot move together, so that WriteObjectProp can match references between
                // the two subtrees by owner and name.
                if (ancestor->GetComponentState().Contains(csInline))
                    FRootAncestor = ancestor;
                ancestor->GetChildren(
                    TGetChildProc([&ancestors](TComponent* c) { ancestors.push_back(c); }),
                    FRootAncestor);
                FAncestorList = &ancestors;
            }
            if (state.Contains(csInline))
                FRoot = Instance;
            Instance->GetChildren(TGetChildProc([this](TComponent* c) { WriteComponent(c); }),
                                  FRoot);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    WriteListEnd();

    // An inherited component that changed nothing is left out altogether.
    if (Instance != FRoot && flags == TFilerFlags{ffInherited} &&
        GetPosition() == propertiesPosition + 2) {
        // Two bytes after the header are just the two end markers, so there were no properties and
        // no remaining children. Children are dropped first, which lets an unchanged parent go as
        // well. A moved component also carries ffChildPos and is kept. For class TButton and name
        // OKBtn the entry is 1 + 8 + 6 + 2 = 17 bytes.
        const Int64 drop = GetPosition() - previousPosition;
        // The entry can be cut off in the buffer as long as all its bytes are still there. If a
        // flush while writing the children has sent part of it on, the stream itself has to go
        // back, which needs a stream that can seek.
        if (drop <= FBufPos)
            FBufPos -= static_cast<Integer>(drop);
        else
            SetPosition(previousPosition);
    }
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    // A sub-object that leads back to one being written would never end.
    if (std::find(FObjectStack.begin(), FObjectStack.end(), Instance) != FObjectStack.end())
        return;
    FObjectStack.push_back(Instance);
    try {
        // The getter is checked first, since the later steps read the value.
        for (const PPropInfo prop : ClassTypeOf(Instance)->Properties())
            if (prop->CanRead() && IsStoredProp(Instance, prop))
                WriteProperty(Instance, prop);
        // Lets the object add entries that are not published properties; they come back through
        // DefineProperty and DefineBinaryProperty and use the same FPropPath.
        Instance->DefineProperties(this);
    } catch (...) {
        // An entry left on the stack would make a later attempt to write this object return
        // silently.
        FObjectStack.pop_back();
        throw;
    }
    FObjectStack.pop_back();
}

bool TWriter::IsAncestorValid(TPersistent* Instance, PPropInfo PropInfo) const
{
    if (!FAncestor)
        return false;
    // The property's accessor is also used on the ancestor, so the ancestor must really have the
    // property. The same class guarantees that. A root may be compared with an instance of a base
    // class, but only for properties published by that class or one above it; those its own class
    // adds are compared with their defaults.
    const TClass ancestorClass = ClassTypeOf(FAncestor);
    if (ancestorClass == ClassTypeOf(Instance))
        return true;
    return Instance == FRoot && PropInfo->Owner && ancestorClass->InheritsFrom(PropInfo->Owner);
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo PropInfo)
{
    const TTypeKind kind = PropInfo->PropType->Kind;
    // A nil value fails both casts and is left out. A reference to an ordinary component is left
    // out too, because reading it back would need a setter.
    if (!PropInfo->CanWrite()) {
        // Read-only: only an object filled in place can come back.
        if (kind != tkClass)
            return;
        TObject* value = GetObjectProp(Instance, PropInfo);
        auto* component = dynamic_cast<TComponent*>(value);
        const bool inPlace = component ? component->GetComponentStyle().Contains(csSubComponent)
                                       : dynamic_cast<TPersistent*>(value) != nullptr;
        if (!inPlace)
            return;
    }
    const bool ancestorValid = IsAncestorValid(Instance, PropInfo);
    switch (kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
        WriteOrdinalProp(Instance, PropInfo, ancestorValid);
        break;
    case tkFloat:
        WriteFloatProp(Instance, PropInfo, ancestorValid);
        break;
    case tkString:
    case tkLString:
    case tkWString:
        WriteStringProp(Instance, PropInfo, ancestorValid);
        break;
    case tkMethod:
        WriteMethodProp(Instance, PropInfo, ancestorValid);
        break;
    case tkClass:
        WriteObjectProp(Instance, PropInfo, ancestorValid);
        break;
    case tkVariant:
        WriteVariantProp(Instance, PropInfo, ancestorValid);
        break;
    default:
        break; // kinds the stream has no value for
    }
}

void TWriter::WriteOrdinalProp(TPersistent* Instance, PPropInfo PropInfo, bool AncestorValid)
{
    const TTypeKind kind = PropInfo->PropType->Kind;
    const Int64 value =
        kind == tkInt64 ? GetInt64Prop(Instance, PropInfo) : GetOrdProp(Instance, PropInfo);
    // A valid ancestor replaces the default as the yardstick. If the ancestor has 5, the default
    // is 3 and the value is 3, the 3 is written, as the reader would otherwise keep the inherited
    // 5.
    if (AncestorValid) {
        const Int64 ancestor =
            kind == tkInt64 ? GetInt64Prop(FAncestor, PropInfo) : GetOrdProp(FAncestor, PropInfo);
        if (value == ancestor)
            return;
    } else if (IsDefaultPropValue(Instance, PropInfo)) {
        return;
    }
    WritePropName(PropInfo->Name);
    const PTypeInfo type = PropInfo->PropType;
    switch (kind) {
    case tkInteger: {
        const TIntToIdent intToIdent = FindIntToIdent(type);
        String ident;
        // The number is written when the type has no converter, when the converter knows no name
        // for the value, or when the value does not fit Integer and the cast would change it.
        if (intToIdent && value >= std::numeric_limits<Integer>::min() &&
            value <= std::numeric_limits<Integer>::max() &&
            intToIdent(static_cast<Integer>(value), ident))
            WriteIdent(ident);
        else
            WriteInteger(value);
        break;
    }
    case tkChar:
        WriteChar(static_cast<Char>(value));
        break;
    case tkWChar:
        WriteWideString(WideString(1, static_cast<char16_t>(value)));
        break;
    case tkEnumeration:
        WriteIdent(GetEnumName(type, value));
        break;
    case tkSet: {
        std::vector<String> names;
        // Bit i stands for the element with ordinal i, so mask 5 gives elements 0 and 2. The one
        // is shifted as UInt64 because an int shift would not reach the upper bits. Bits without a
        // name yield an empty string, which WriteSetNames skips.
        for (Integer i = 0; i < 64; ++i)
            if (static_cast<UInt64>(value) & (UInt64(1) << i))
                names.push_back(GetEnumName(type->CompType, i));
        WriteSetNames(names);
        break;
    }
    default:
        WriteInteger(value);
        break;
    }
}

void TWriter::WriteFloatProp(TPersistent* Instance, PPropInfo PropInfo, bool AncestorValid)
{
    const Extended value = GetFloatProp(Instance, PropInfo);
    // A NaN compares unequal even to a NaN in the ancestor, so it is written again.
    if (AncestorValid ? value == GetFloatProp(FAncestor, PropInfo)
                      : IsDefaultPropValue(Instance, PropInfo))
        return;
    WritePropName(PropInfo->Name);
    // The comparison uses Extended, but the value is stored in the declared precision of the
    // property. Types without a case of their own go out as Extended.
    switch (PropInfo->PropType->FloatType) {
    case ftSingle:
        WriteSingle(static_cast<Single>(value));
        break;
    case ftDouble:
        WriteDouble(static_cast<Double>(value));
        break;
    case ftCurr:
        WriteCurrency(Currency::FromDouble(value));
        break;
    default:
        WriteFloat(value);
        break;
    }
}

void TWriter::WriteStringProp(TPersistent* Instance, PPropInfo PropInfo, bool AncestorValid)
{
    // Wide strings have their own path so that neither the comparison nor the output passes
    // through String.
    if (PropInfo->PropType->Kind == tkWString) {
        const WideString value = GetWideStrProp(Instance, PropInfo);
        if (AncestorValid ? value == GetWideStrProp(FAncestor, PropInfo)
                          : IsDefaultPropValue(Instance, PropInfo))
            return;
        WritePropName(PropInfo->Name);
        WriteWideString(value);
        return;
    }
    const String value = GetStrProp(Instance, PropInfo);
    if (AncestorValid ? value == GetStrProp(FAncestor, PropInfo)
                      : IsDefaultPropValue(Instance, PropInfo))
        return;
    WritePropName(PropInfo->Name);
    WriteString(value);
}

void TWriter::WriteVariantProp(TPersistent* Instance, PPropInfo PropInfo, bool AncestorValid)
{
    const Variant value = GetVariantProp(Instance, PropInfo);
    if (AncestorValid) {
        const Variant ancestor = GetVariantProp(FAncestor, PropInfo);
        bool same = false;
        try {
            // The types are compared first, so an integer 1 and a floating 1.0 count as different
            // and the type change is written.
            same = VarType(value) == VarType(ancestor) && VarSameValue(value, ancestor);
        } catch (const Exception&) {
            same = false; // kinds that do not compare are written
        }
        if (same)
            return;
    } else if (VarIsEmpty(value)) {
        return;
    }
    WritePropName(PropInfo->Name);
    WriteVariant(value);
}

// Only handlers of the lookup root have a name a reader can bind again; a
// lambda or a handler of another object is left out.
void TWriter::WriteMethodProp(TPersistent* Instance, PPropInfo PropInfo, bool AncestorValid)
{
    const TMethod value = GetMethodProp(Instance, PropInfo);
    String name;
    if (value.Assigned() && FLookupRoot && IsMethodOf(value, FLookupRoot))
        name = MethodName(ClassTypeOf(FLookupRoot), value.Code);
    // An assigned handler without a usable name is treated like a default and skipped, even when
    // the ancestor has a handler there.
    bool isDefault = value.Assigned() && name.empty();
    // Only the code is compared, not the bound object, since the ancestor's handler belongs to
    // another instance.
    if (AncestorValid)
        isDefault = isDefault || GetMethodProp(FAncestor, PropInfo).Code == value.Code;
    else
        isDefault = isDefault || !value.Assigned();
    if (isDefault)
        return;
    WritePropName(PropInfo->Name);
    // Reached without a handler only when the ancestor has one: the nil removes the inherited
    // assignment.
    if (value.Assigned())
        WriteIdent(name);
    else
        WriteValue(vaNil);
}

String TWriter::GetComponentValue(TComponent* Component) const
{
    // Builds the name from the lookup root down. A component it owns needs only its own name;
    // Edit1 owned by Frame1, which the lookup root owns, becomes Frame1.Edit1. An owner outside
    // the lookup root contributes its plain name. The recursion climbs the owner chain and ends at
    // the first branch, because it is entered only for owners below the lookup root.
    if (Component->GetOwner() == FLookupRoot && FLookupRoot)
        return Component->GetName();
    if (Component == FLookupRoot)
        return "Owner";
    TComponent* owner = Component->GetOwner();
    if (owner && !owner->GetName().empty() && !Component->GetName().empty()) {
        const String ownerName =
            WriterIsOwnedBy(owner, FLookupRoot) ? GetComponentValue(owner) : owner->GetName();
        return ownerName.empty() ? String() : ownerName + "." + Component->GetName();
    }
    return Component->GetName(); // a root of its own, found by name when read
}

void TWriter::WriteObjectProp(TPersistent* Instance, PPropInfo PropInfo, bool AncestorValid)
{
    TObject* value = GetObjectProp(Instance, PropInfo);
    // Without a valid ancestor the default is nil. With one, two forms that both refer to their
    // own Edit1 hold different pointers, so equal names under the matching roots count as the same
    // reference.
    const auto isDefault = [&] {
        TObject* ancestorValue = nullptr;
        if (AncestorValid) {
            ancestorValue = GetObjectProp(FAncestor, PropInfo);
            auto* a = dynamic_cast<TComponent*>(ancestorValue);
            auto* v = dynamic_cast<TComponent*>(value);
            // The same-named component of the ancestor counts as the same.
            if (a && v && a->GetOwner() == FRootAncestor && v->GetOwner() == FRoot &&
                SameText(a->GetName(), v->GetName()))
                ancestorValue = value;
        }
        return value == ancestorValue;
    };
    // Nil has to be written when the ancestor holds an object, otherwise the reader would keep the
    // inherited reference.
    if (!value) {
        if (!isDefault()) {
            WritePropName(PropInfo->Name);
            WriteValue(vaNil);
        }
        return;
    }
    auto* persistent = dynamic_cast<TPersistent*>(value);
    if (!persistent)
        return;
    auto* component = dynamic_cast<TComponent*>(value);
    // An ordinary component is written as a reference by name. Sub-components and other persistent
    // objects belong to the property and have their contents written in place below.
    if (component && !component->GetComponentStyle().Contains(csSubComponent)) {
        if (isDefault())
            return;
        const String reference = GetComponentValue(component);
        if (reference.empty())
            return; // an unnamed component cannot be found again
        WritePropName(PropInfo->Name);
        WriteIdent(reference);
        return;
    }
    TPersistent* const oldAncestor = FAncestor;
    const String oldPath = FPropPath;
    TPersistent* ancestorValue =
        AncestorValid ? dynamic_cast<TPersistent*>(GetObjectProp(oldAncestor, PropInfo)) : nullptr;
    // The object gets no entry of its own; its properties appear as Font.Color and the like, and
    // nothing appears if none differs. Its counterpart in the ancestor becomes FAncestor, and when
    // that is null the nested values are compared with their defaults.
    FPropPath += PropInfo->Name + ".";
    FAncestor = ancestorValue;
    try {
        WriteProperties(persistent);
    } catch (...) {
        FAncestor = oldAncestor;
        FPropPath = oldPath;
        throw;
    }
    FAncestor = oldAncestor;
    FPropPath = oldPath;
    // The items follow the collection's own properties, after the path is restored, so that they
    // go out under the property's name. Without a valid ancestor the collection is written even
    // when empty.
    if (auto* collection = dynamic_cast<TCollection*>(value)) {
        if (!AncestorValid ||
            !CollectionsEqual(collection, dynamic_cast<TCollection*>(ancestorValue), FLookupRoot,
                              FRootAncestor)) {
            WritePropName(PropInfo->Name);
            WriteCollection(collection);
        }
    }
}

void TWriter::WriteCollection(TCollection* Value)
{
    WriteValue(vaCollection);
    TPersistent* const oldAncestor = FAncestor;
    const String oldPath = FPropPath;
    // Items are not matched with an ancestor, so their values are compared with the defaults
    // alone. The path is cleared because names inside an item start afresh. A null Value still
    // gives a complete, empty collection.
    FAncestor = nullptr;
    FPropPath.clear();
    try {
        for (Integer i = 0; Value && i < Value->GetCount(); ++i) {
            WriteListBegin();
            WriteProperties(Value->GetItems(i));
            WriteListEnd();
        }
    } catch (...) {
        FAncestor = oldAncestor;
        FPropPath = oldPath;
        throw;
    }
    FAncestor = oldAncestor;
    FPropPath = oldPath;
    WriteListEnd();
}

bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2)
{
    // Two nulls are equal, a null and a collection are not. Class and count are checked first,
    // which avoids writing both collections when they already differ.
    if (!C1 || !C2)
        return C1 == C2;
    if (ClassTypeOf(C1) != ClassTypeOf(C2) || C1->GetCount() != C2->GetCount())
        return false;
    const auto written = [](TCollection* collection, TComponent* owner) {
        TStringStream stream;
        TWriter writer(&stream, 1024);
        // Each side is written with its own owner as root, so references and handlers inside that
        // owner appear by relative name and match across the two owners.
        writer.SetRoot(owner);
        writer.SetLookupRoot(owner);
        writer.WriteCollection(collection);
        // Without this the last bytes would still be in the writer's buffer when the string is
        // taken; it also lets a stream error reach the caller.
        writer.FlushBuffer();
        return stream.GetDataString();
    };
    return written(C1, Owner1) == written(C2, Owner2);
}
