#include "grid/PropFilerEh/PropWriter.h"

#include "grid/PropFilerEh/Interceptors.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace {

const char* const SComponentNameEmpty = "Component name is empty.";
const char* const SPropertyNameEmpty = "Property name is empty.";
const char* const SInvalidePropertyName = "Invalide property name: ";
const char* const SNotCollection = "Component type is not Collection.";
const char* const SComponentNotFound = "Component %s not found in %s";

// Nested objects deeper than this are not listed: a chain of objects that
// leads back to itself would never end.
constexpr Integer MaxListDepth = 32;

// The rest of Path after its first ".", empty when there is none.
String AfterFirstDot(const String& Path)
{
    const std::size_t dot = Path.find('.');
    return dot == String::npos ? String() : Path.substr(dot + 1);
}

// The component names in front of "<P>" (all elements when there is none).
std::vector<String> ComponentChainOf(const String& Path)
{
    std::vector<String> chain;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = Path.find('.', start);
        String element = Path.substr(start, dot == String::npos ? String::npos : dot - start);
        if (element == "<P>")
            return chain;
        chain.push_back(std::move(element));
        if (dot == String::npos)
            return chain;
        start = dot + 1;
    }
}

// Element by element without case, a chain before the ones it leads to.
bool ComponentChainLess(const std::vector<String>& A, const std::vector<String>& B)
{
    for (std::size_t i = 0; i < A.size() && i < B.size(); ++i)
        if (const Integer c = CompareText(A[i], B[i]); c != 0)
            return c < 0;
    return A.size() < B.size();
}

bool IsOwnedBy(TComponent* Component, TComponent* Owner)
{
    for (TComponent* c = Component ? Component->GetOwner() : nullptr; c; c = c->GetOwner())
        if (c == Owner)
            return true;
    return false;
}

bool IsSubComponent(TObject* Value)
{
    auto* component = dynamic_cast<TComponent*>(Value);
    return component && component->GetComponentStyle().Contains(csSubComponent);
}

} // namespace

TPropWriterEh::TPropWriterEh(TStream* Stream, Integer BufSize) : TWriter(Stream, BufSize) {}

TPropWriterEh::~TPropWriterEh() = default;

void TPropWriterEh::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool)
{
    FDefinedProperties.push_back({Name, std::move(WriteData)});
}

void TPropWriterEh::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData,
                                         bool)
{
    FDefinedBinaryProperties.push_back({Name, std::move(WriteData)});
}

void TPropWriterEh::DefineObjectProperties(TPersistent* Instance)
{
    FDefinedProperties.clear();
    FDefinedBinaryProperties.clear();
    Instance->DefineProperties(this);
}

void TPropWriterEh::WritePropName(const String& PropName)
{
    TWriter::WritePropName(PropName);
}

// ---- the whole stream ---------------------------------------------------------------------

void TPropWriterEh::WriteOwnerProperties(TComponent* Owner, const TStrings* PropList)
{
    // Entries of one component must stand together and before its
    // children's, or the reader would put properties on the wrong entry;
    // within a component they keep the list's order.
    std::vector<String> paths;
    for (Integer i = 0; PropList && i < PropList->GetCount(); ++i)
        paths.push_back(PropList->GetStrings(i));
    std::stable_sort(paths.begin(), paths.end(), [](const String& a, const String& b) {
        return ComponentChainLess(ComponentChainOf(a), ComponentChainOf(b));
    });

    SetRoot(Owner);
    SetLookupRoot(Owner);
    FInterceptors.clear();
    struct TFreeInterceptors {
        std::vector<std::unique_ptr<TStoragePropertyInterceptor>>& List;
        ~TFreeInterceptors() { List.clear(); }
    } freeInterceptors{FInterceptors};

    WriteSignature();
    WriteStr(ClassTypeOf(Owner)->ClassName());
    WriteStr(Owner->GetName());
    for (const String& path : paths) {
        if (path.find('.') == String::npos)
            throw Exception(SComponentNameEmpty);
        if (GetNextPointSeparatedToken(path) == "<P>")
            SaveObjectProperyValue(Owner, AfterFirstDot(path));
    }
    if (OnWriteOwnerProps)
        OnWriteOwnerProps(this);
    WriteListEnd();

    std::vector<TComponent*> open;
    for (const String& path : paths)
        if (GetNextPointSeparatedToken(path) != "<P>")
            WriteComponentPath(path, open);
    WriteListEnd();
    for (; !open.empty(); open.pop_back())
        WriteListEnd();
    WriteListEnd();
    FlushBuffer();
}

// One entry's component chain: entries are opened and closed so that the
// open ones follow the chain, then the property chain goes to the last.
void TPropWriterEh::WriteComponentPath(const String& Path, std::vector<TComponent*>& Open)
{
    TComponent* parent = GetRoot();
    String rest = Path;
    for (std::size_t level = 1;; ++level) {
        const String name = GetNextPointSeparatedToken(rest);
        rest = AfterFirstDot(rest);
        if (name == "<P>")
            break;
        if (name.empty())
            throw Exception(SComponentNameEmpty);
        TComponent* component = FindChildComponent(parent, GetRoot(), name, true);
        if (!component)
            throw Exception(Format(SComponentNotFound, {name, Path}));
        if (Open.size() >= level && Open[level - 1] == component) {
            parent = component;
            continue;
        }
        if (!Open.empty())
            WriteListEnd(); // the open entry's properties
        for (; Open.size() >= level; Open.pop_back())
            WriteListEnd(); // its children, up to this level
        WriteStr(ClassTypeOf(component)->ClassName());
        WriteStr(component->GetName());
        Open.push_back(component);
        parent = component;
    }
    if (Open.empty())
        throw Exception(SComponentNameEmpty);
    SaveObjectProperyValue(Open.back(), rest);
}

// ---- one property chain ---------------------------------------------------------------------

void TPropWriterEh::SaveObjectProperyValue(TPersistent* Instance, const String& PropPath)
{
    if (PropPath.empty())
        throw Exception(SPropertyNameEmpty);
    const String element = GetNextPointSeparatedToken(PropPath);
    const String rest = AfterFirstDot(PropPath);
    if (element == "<ForAllItems>" || element.starts_with("<Item")) {
        auto* collection = dynamic_cast<TCollection*>(Instance);
        if (!collection)
            throw Exception(SNotCollection);
        SaveCollectionItems(collection, element, rest);
        return;
    }
    if (GetInterceptorForTarget(ClassTypeOf(Instance))) {
        TStoragePropertyInterceptor* interceptor = InterceptorFor(Instance);
        const PPropInfo prop = GetPropInfo(interceptor, element);
        if (prop && prop->CanRead()) {
            SavePublishedValue(interceptor, prop, rest);
            return;
        }
    }
    if (const PPropInfo prop = GetPropInfo(Instance, element)) {
        SavePublishedValue(Instance, prop, rest);
        return;
    }
    if (!SaveDefinedValue(Instance, element))
        throw Exception(SInvalidePropertyName + element);
}

void TPropWriterEh::SaveCollectionItems(TCollection* Collection, const String& Element,
                                        const String& Rest)
{
    Integer first = 0;
    Integer last = Collection->GetCount() - 1;
    if (Element != "<ForAllItems>") {
        if (!Element.ends_with(">"))
            throw Exception(SInvalidePropertyName + Element);
        first = last = StrToInt(Element.substr(5, Element.size() - 6));
    }
    std::vector<String> names;
    if (Rest.empty() && first <= last)
        BuildPropsList(Collection->GetItems(first), names);
    const String oldPath = FPropPath;
    try {
        for (Integer i = first; i <= last; ++i) {
            TCollectionItem* item = Collection->GetItems(i);
            FPropPath = oldPath + "__Item" + IntToStr(i) + ".";
            if (!Rest.empty())
                SaveObjectProperyValue(item, Rest);
            for (const String& name : names)
                SaveObjectProperyValue(item, name);
        }
    } catch (...) {
        FPropPath = oldPath;
        throw;
    }
    FPropPath = oldPath;
}

// Written only with a getter and either a setter or a sub-component; the
// name goes out only together with a value, so the stream stays whole.
void TPropWriterEh::SavePublishedValue(TPersistent* Instance, PPropInfo Prop, const String& Rest)
{
    if (!Prop->CanRead())
        return;
    const TTypeKind kind = Prop->PropType->Kind;
    if (kind != tkClass && !Prop->CanWrite())
        return;
    switch (kind) {
    case tkInteger: {
        const Int64 value = GetOrdProp(Instance, Prop);
        String ident;
        const TIntToIdent intToIdent = FindIntToIdent(Prop->PropType);
        WritePropName(Prop->Name);
        if (intToIdent && intToIdent(static_cast<Integer>(value), ident))
            WriteIdent(ident);
        else
            WriteInteger(value);
        return;
    }
    case tkChar:
        WritePropName(Prop->Name);
        WriteChar(static_cast<Char>(GetOrdProp(Instance, Prop)));
        return;
    case tkWChar:
        WritePropName(Prop->Name);
        WriteWideString(WideString(1, static_cast<char16_t>(GetOrdProp(Instance, Prop))));
        return;
    case tkEnumeration:
        WritePropName(Prop->Name);
        WriteIdent(GetEnumName(Prop->PropType, GetOrdProp(Instance, Prop)));
        return;
    case tkSet: {
        const UInt64 mask = static_cast<UInt64>(GetOrdProp(Instance, Prop));
        std::vector<String> names;
        for (Integer i = 0; i < 32; ++i)
            if (mask & (UInt64(1) << i))
                names.push_back(GetEnumName(Prop->PropType->CompType, i));
        WritePropName(Prop->Name);
        WriteSetNames(names);
        return;
    }
    case tkFloat:
        WritePropName(Prop->Name);
        WriteFloat(GetFloatProp(Instance, Prop));
        return;
    case tkString:
    case tkLString:
    case tkWString:
        WritePropName(Prop->Name);
        WriteWideString(GetWideStrProp(Instance, Prop));
        return;
    case tkInt64:
        WritePropName(Prop->Name);
        WriteInteger(GetInt64Prop(Instance, Prop));
        return;
    case tkVariant:
        WritePropName(Prop->Name);
        WriteVariant(GetVariantProp(Instance, Prop));
        return;
    case tkMethod: {
        const TMethod method = GetMethodProp(Instance, Prop);
        const String name =
            method.Assigned() && GetRoot() ? MethodName(ClassTypeOf(GetRoot()), method.Code) : "";
        WritePropName(Prop->Name);
        if (name.empty())
            WriteValue(vaNil);
        else
            WriteIdent(name);
        return;
    }
    case tkInterface:
        WritePropName(Prop->Name);
        WriteValue(vaNil);
        return;
    case tkClass:
        break;
    default:
        return; // no value of its own in the stream
    }

    TObject* value = GetObjectProp(Instance, Prop);
    if (!Prop->CanWrite() && !IsSubComponent(value))
        return;
    if (!value) {
        WritePropName(Prop->Name);
        WriteValue(vaNil);
        return;
    }
    auto* component = dynamic_cast<TComponent*>(value);
    if (component && !IsSubComponent(component)) {
        const String name = ReferenceName(component);
        if (name.empty())
            return;
        WritePropName(Prop->Name);
        WriteIdent(name);
        return;
    }
    auto* object = dynamic_cast<TPersistent*>(value);
    if (!object)
        return;
    const String oldPath = FPropPath;
    try {
        FPropPath = oldPath + Prop->Name + ".";
        if (!Rest.empty()) {
            SaveObjectProperyValue(object, Rest);
        } else {
            WriteAllProperties(object);
            if (auto* collection = dynamic_cast<TCollection*>(object)) {
                FPropPath = oldPath;
                WritePropName(Prop->Name);
                WriteCollection(collection);
            }
        }
    } catch (...) {
        FPropPath = oldPath;
        throw;
    }
    FPropPath = oldPath;
}

// A name the object declares in DefineProperties: its value as the declared
// write procedure makes it. False when no such name is declared.
bool TPropWriterEh::SaveDefinedValue(TPersistent* Instance, const String& Name)
{
    DefineObjectProperties(Instance);
    const std::vector<TDefinedProperty> plain = std::move(FDefinedProperties);
    const std::vector<TDefinedBinaryProperty> binary = std::move(FDefinedBinaryProperties);
    FDefinedProperties.clear();
    FDefinedBinaryProperties.clear();
    for (const TDefinedProperty& p : plain) {
        if (!SameText(p.Name, Name))
            continue;
        if (p.WriteData) {
            WritePropName(p.Name);
            p.WriteData(this);
        }
        return true;
    }
    for (const TDefinedBinaryProperty& p : binary) {
        if (!SameText(p.Name, Name))
            continue;
        if (p.WriteData) {
            WritePropName(p.Name);
            WriteBinary(p.WriteData);
        }
        return true;
    }
    return false;
}

TStoragePropertyInterceptor* TPropWriterEh::InterceptorFor(TPersistent* Instance)
{
    for (const auto& interceptor : FInterceptors)
        if (interceptor->GetTarget() == Instance)
            return interceptor.get();
    const TReadPropertyInterceptorClass cls = GetInterceptorForTarget(ClassTypeOf(Instance));
    FInterceptors.push_back(cls.Create(Instance));
    return FInterceptors.back().get();
}

// How a component is named from the root: its name among the root's
// components, "Owner" for the root, "Owner.Name" paths otherwise.
String TPropWriterEh::ReferenceName(TComponent* Component) const
{
    TComponent* root = GetRoot();
    TComponent* owner = Component->GetOwner();
    if (owner && owner == root)
        return Component->GetName();
    if (Component == root)
        return "Owner";
    if (owner && !owner->GetName().empty() && !Component->GetName().empty()) {
        const String ownerName = IsOwnedBy(owner, root) ? ReferenceName(owner) : owner->GetName();
        return ownerName + "." + Component->GetName();
    }
    if (!Component->GetName().empty())
        return Component->GetName() + ".Owner";
    return String();
}

// ---- whole objects --------------------------------------------------------------------------

void TPropWriterEh::WriteAllProperties(TPersistent* Instance)
{
    std::vector<String> names;
    BuildPropsList(Instance, names);
    for (const String& name : names)
        SaveObjectProperyValue(Instance, name);
}

void TPropWriterEh::WriteCollection(TCollection* Value)
{
    const String oldPath = FPropPath;
    TPersistent* const oldAncestor = GetAncestor();
    WriteValue(vaCollection);
    try {
        FPropPath.clear();
        SetAncestor(nullptr);
        for (Integer i = 0; i < Value->GetCount(); ++i) {
            WriteListBegin();
            WriteAllProperties(Value->GetItems(i));
            WriteListEnd();
        }
    } catch (...) {
        FPropPath = oldPath;
        SetAncestor(oldAncestor);
        throw;
    }
    FPropPath = oldPath;
    SetAncestor(oldAncestor);
    WriteListEnd();
}

void TPropWriterEh::BuildPropsList(TPersistent* Instance, std::vector<String>& List)
{
    BuildPropsListAt(Instance, List, 0);
}

void TPropWriterEh::BuildPropsListAt(TPersistent* Instance, std::vector<String>& List,
                                     Integer Depth)
{
    if (!Instance || Depth > MaxListDepth)
        return;
    for (PPropInfo prop : GetPropList(ClassTypeOf(Instance), tkProperties)) {
        if (prop->PropType->Kind == tkMethod)
            continue;
        if (prop->PropType->Kind != tkClass) {
            List.push_back(prop->Name);
            continue;
        }
        TObject* value = prop->CanRead() ? GetObjectProp(Instance, prop) : nullptr;
        auto* object = dynamic_cast<TPersistent*>(value);
        if (!object || dynamic_cast<TComponent*>(object))
            continue;
        std::vector<String> inner;
        BuildPropsListAt(object, inner, Depth + 1);
        for (const String& name : inner)
            List.push_back(prop->Name + "." + name);
        if (dynamic_cast<TCollection*>(object))
            List.push_back(prop->Name);
    }
    DefineObjectProperties(Instance);
    for (const TDefinedProperty& p : FDefinedProperties)
        List.push_back(p.Name);
    for (const TDefinedBinaryProperty& p : FDefinedBinaryProperties)
        List.push_back(p.Name);
    FDefinedProperties.clear();
    FDefinedBinaryProperties.clear();
}
