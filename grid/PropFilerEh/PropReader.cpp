#include "grid/PropFilerEh/PropReader.h"

#include "grid/PropFilerEh/Interceptors.h"
#include "platform/classes/StreamingConsts.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const SUnexpectedMethodKind = "Unexpected Kind of Method: \"tkMethod\"";

std::vector<String> SplitPath(const String& Path)
{
    std::vector<String> elements;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = Path.find('.', start);
        elements.push_back(Path.substr(start, dot == String::npos ? String::npos : dot - start));
        if (dot == String::npos)
            return elements;
        start = dot + 1;
    }
}

// The item index of an "__Item<n>" element; -1 when the digits are missing
// or too many.
Integer ItemIndexOf(const String& Element)
{
    const String digits = Element.substr(6);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(Byte(c)); }))
        return -1;
    return StrToInt(digits);
}

} // namespace

// The collections put into update state and the interceptors made while
// one entry's properties are read.
struct TPropReaderEh::TComponentScope {
    std::vector<TCollection*> Updating;
    std::vector<std::unique_ptr<TStoragePropertyInterceptor>> Interceptors;
};

TPropReaderEh::TPropReaderEh(TStream* Stream, Integer BufSize) : TReader(Stream, BufSize) {}

TPropReaderEh::~TPropReaderEh() = default;

bool TPropReaderEh::Error(const String& Message)
{
    const bool handled = TReader::Error(Message);
    return IsRaiseReadErrorEh ? handled : true;
}

void TPropReaderEh::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                                   bool HasData)
{
    if (!ReadData)
        return;
    TReader::DefineProperty(
        Name,
        [this, ReadData](TReader* Reader) {
            try {
                ReadData(Reader);
            } catch (...) {
                FDefinedReadFailed = true;
                throw;
            }
        },
        WriteData, HasData);
}

void TPropReaderEh::DefineBinaryProperty(const String& Name, TStreamProc ReadData,
                                         TStreamProc WriteData, bool HasData)
{
    if (!ReadData)
        return;
    TReader::DefineBinaryProperty(
        Name,
        [this, ReadData](TStream* Data) {
            try {
                ReadData(Data);
            } catch (...) {
                FDefinedReadFailed = true;
                throw;
            }
        },
        WriteData, HasData);
}

// ---- entries --------------------------------------------------------------------------------

void TPropReaderEh::ReadOwnerProperties(TComponent* Owner)
{
    // The shape of the whole stream first: a bad stream changes nothing.
    const Int64 start = GetPosition();
    ReadSignature();
    SkipComponent(true);
    SetPosition(start);

    ReadSignature();
    SetRoot(Owner);
    FLookupRoot = Owner;
    SetOwner(Owner);
    SetParent(Owner);
    ReadComponent(Owner);
}

void TPropReaderEh::ReadComponent(TComponent* Component)
{
    TNestingGuard guard(*this);
    TFilerFlags flags;
    Integer position = 0;
    ReadPrefix(flags, position);
    ReadStr(); // the class name: the component found by name decides
    const String name = ReadStr();

    // An entry of a component that is gone is read into a stand-in.
    std::unique_ptr<TComponent> standIn;
    TComponent* component = Component;
    if (component)
        SetOwner(component);
    else
        component = FindChildComponent(GetParent(), GetRoot(), name, true);
    if (!component) {
        standIn = std::make_unique<TComponent>(nullptr);
        component = standIn.get();
    }

    ReadInScope([&] {
        while (!EndOfList())
            ReadProperty(component);
        ReadListEnd();
    });

    TComponent* const oldOwner = GetOwner();
    TComponent* const oldParent = GetParent();
    SetOwner(component->GetChildOwner());
    SetParent(component->GetChildParent());
    try {
        while (!EndOfList())
            ReadComponent(nullptr);
        ReadListEnd();
    } catch (...) {
        SetOwner(oldOwner);
        SetParent(oldParent);
        throw;
    }
    SetOwner(oldOwner);
    SetParent(oldParent);
}

// ---- properties ---------------------------------------------------------------------------

// Runs Read with a scope of its own: the collections it put into update
// state end it, and its interceptors get Readed, the last made first. A
// failure ends the updates and frees the interceptors without Readed.
void TPropReaderEh::ReadInScope(const std::function<void()>& Read)
{
    TComponentScope scope;
    TComponentScope* const outer = FScope;
    FScope = &scope;
    const auto endUpdates = [&] {
        FScope = outer;
        for (TCollection* collection : scope.Updating)
            collection->EndUpdate();
        scope.Updating.clear();
    };
    try {
        Read();
    } catch (...) {
        endUpdates();
        throw;
    }
    endUpdates();
    for (auto it = scope.Interceptors.rbegin(); it != scope.Interceptors.rend(); ++it)
        (*it)->Readed();
}

void TPropReaderEh::ReadProperty(TPersistent* Instance)
{
    if (!FScope) {
        // Called alone, outside an entry.
        ReadInScope([&] { ReadProperty(Instance); });
        return;
    }
    const String path = ReadStr();
    FDefinedReadFailed = false;
    try {
        try {
            const std::vector<String> elements = SplitPath(path);
            TPersistent* object = Instance;
            for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
                const String& element = elements[i];
                if (auto* collection = dynamic_cast<TCollection*>(object);
                    collection && element.starts_with("__Item")) {
                    const Integer index = ItemIndexOf(element);
                    if (index >= 0 && index < collection->GetCount())
                        object = collection->GetItems(index);
                    if (FScope && std::find(FScope->Updating.begin(), FScope->Updating.end(),
                                            collection) == FScope->Updating.end()) {
                        collection->BeginUpdate();
                        FScope->Updating.push_back(collection);
                    }
                    continue;
                }
                const PPropInfo prop = GetPropInfo(object, element);
                if (!prop)
                    PropertyError(element);
                TObject* value = prop->PropType->Kind == tkClass && prop->CanRead()
                                     ? GetObjectProp(object, prop)
                                     : nullptr;
                auto* next = dynamic_cast<TPersistent*>(value);
                if (!next) {
                    SkipValue();
                    ReadError(SInvalidPropertyPath);
                }
                object = next;
            }
            ReadLastElement(Instance, object, elements.back());
        } catch (const Exception& e) {
            if (FDefinedReadFailed)
                throw;
            auto* component = dynamic_cast<TComponent*>(Instance);
            String name = component ? component->GetName() : String();
            if (name.empty())
                name = ClassTypeOf(Instance)->ClassName();
            throw EReadError(Format(SPropertyException, {name, ".", path, e.GetMessage()}));
        }
    } catch (const EReadError& e) {
        if (FDefinedReadFailed || !Error(e.GetMessage()))
            throw;
    }
}

// The value of the path's last element: an interceptor's writable property,
// the owner-property event, a published property, a declared one.
void TPropReaderEh::ReadLastElement(TPersistent* Instance, TPersistent* Object,
                                    const String& Name)
{
    if (GetInterceptorForTarget(ClassTypeOf(Object))) {
        TStoragePropertyInterceptor* interceptor = InterceptorFor(Object);
        const PPropInfo prop = GetPropInfo(interceptor, Name);
        if (prop && prop->CanWrite()) {
            ReadPropValue(interceptor, prop);
            return;
        }
    }
    if (Object == Instance && OnReadOwnerProp) {
        bool processed = false;
        OnReadOwnerProp(this, Name, processed);
        if (processed)
            return;
    }
    if (const PPropInfo prop = GetPropInfo(Object, Name)) {
        ReadPropValue(Object, prop);
        return;
    }
    if (!ReadDefinedValue(Object, Name))
        PropertyError(Name);
}

bool TPropReaderEh::ReadDefinedValue(TPersistent* Object, const String& Name)
{
    if (Name.empty()) // "Font." names nothing; an empty pending name reads as taken
        return false;
    FPropName = Name;
    Object->DefineProperties(this);
    const bool taken = FPropName.empty();
    FPropName.clear();
    return taken;
}

TStoragePropertyInterceptor* TPropReaderEh::InterceptorFor(TPersistent* Target)
{
    auto& list = FScope->Interceptors;
    for (const auto& interceptor : list)
        if (interceptor->GetTarget() == Target)
            return interceptor.get();
    list.push_back(GetInterceptorForTarget(ClassTypeOf(Target)).Create(Target));
    return list.back().get();
}

// The scalar kinds, sets and interfaces read as the platform's reader reads
// them; objects, methods and the kinds it refuses have rules of their own.
void TPropReaderEh::ReadPropValue(TPersistent* Instance, PPropInfo PropInfo)
{
    switch (PropInfo->PropType->Kind) {
    case tkClass:
        if (!PropInfo->CanWrite()) {
            // A sub-component or a collection is filled in place.
            TObject* value = PropInfo->CanRead() ? GetObjectProp(Instance, PropInfo) : nullptr;
            auto* component = dynamic_cast<TComponent*>(value);
            const bool inPlace =
                (component && component->GetComponentStyle().Contains(csSubComponent)) ||
                (dynamic_cast<TCollection*>(value) && NextValue() == vaCollection);
            if (!inPlace) {
                SkipValue();
                ReadError(Format(SReadOnlyProperty, {PropInfo->Name}));
            }
        }
        ReadObjectValue(Instance, PropInfo);
        return;
    case tkMethod:
        SkipValue();
        throw Exception(SUnexpectedMethodKind);
    case tkWChar:
    case tkArray:
    case tkRecord:
    case tkDynArray:
    case tkUnknown:
        // Consumed, so the next property stays in step.
        SkipValue();
        return;
    default:
        TReader::ReadPropValue(Instance, PropInfo);
        return;
    }
}

// Member names until an empty one; a name that names no member skips the
// rest of the set and raises "Invalid property value".
Int64 TPropReaderEh::ReadSet(PTypeInfo SetType)
{
    return TReader::ReadSet(SetType);
}

void TPropReaderEh::ReadObjectValue(TPersistent* Instance, PPropInfo PropInfo)
{
    switch (NextValue()) {
    case vaNil:
        ReadValue();
        SetObjectProp(Instance, PropInfo, nullptr);
        return;
    case vaCollection: {
        auto* collection = PropInfo->CanRead()
                               ? dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo))
                               : nullptr;
        if (!collection) {
            SkipValue();
            PropValueError();
        }
        ReadValue();
        ReadCollection(collection);
        return;
    }
    case vaIdent: {
        // A name nobody answers to leaves the property as it is.
        if (TComponent* component = ResolveReference(ReadIdent()))
            SetObjectProp(Instance, PropInfo, component);
        return;
    }
    default:
        SkipValue();
        PropValueError();
    }
}

// A component reference: a nested component of the root ("Panel1.Edit1"),
// else one of a global component named by the first part.
TComponent* TPropReaderEh::ResolveReference(const String& Name) const
{
    const auto walk = [](TComponent* from, const String& path) -> TComponent* {
        TComponent* c = from;
        std::size_t start = 0;
        while (c) {
            const std::size_t dot = path.find('.', start);
            c = c->FindComponent(path.substr(start, dot == String::npos ? String::npos
                                                                        : dot - start));
            if (dot == String::npos)
                return c;
            start = dot + 1;
        }
        return nullptr;
    };
    if (TComponent* found = walk(GetRoot(), Name))
        return found;
    const std::size_t dot = Name.find('.');
    if (dot == String::npos)
        return nullptr;
    TComponent* global = FindGlobalComponent(Name.substr(0, dot));
    return global ? walk(global, Name.substr(dot + 1)) : nullptr;
}

void TPropReaderEh::ReadCollection(TCollection* Collection)
{
    TNestingGuard guard(*this);
    Collection->BeginUpdate();
    try {
        if (!EndOfList()) {
            // Stand-ins of the items about to go have no target left for
            // Readed: they go first, unread.
            if (FScope)
                std::erase_if(FScope->Interceptors, [Collection](const auto& interceptor) {
                    auto* item = dynamic_cast<TCollectionItem*>(interceptor->GetTarget());
                    return item && item->GetCollection() == Collection;
                });
            Collection->Clear();
        }
        while (!EndOfList()) {
            const TValueType next = NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                ReadInteger(); // the writer's item index, not needed
            TCollectionItem* item = Collection->Add();
            ReadListBegin();
            while (!EndOfList())
                ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}
