// Access to published properties, methods and fields by name.

#include "platform/classes/ClassesConsts.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

#include <algorithm>

namespace {

[[noreturn]] void RaiseUnknownProperty(const String& name)
{
    throw EPropertyError(Format(SUnknownProperty, {name}));
}

// Turns a missing name into EPropertyError, so callers can use the result without a null check.
// The overloads that take a property name go through here first.
PPropInfo RequireProp(const TObject* instance, const String& name)
{
    const PPropInfo prop = GetPropInfo(instance, name);
    if (!prop)
        RaiseUnknownProperty(name);
    return prop;
}

// The property must be of one of `kinds`, and readable or writable.
void CheckKind(PPropInfo prop, const TTypeKinds& kinds)
{
    // A null prop has no name to report, so the message says "nil". This test must come first
    // because the next one reads through prop.
    if (!prop)
        RaiseUnknownProperty("nil");
    if (!kinds.Contains(prop->PropType->Kind))
        throw EPropertyConvertError(Format(SInvalidPropertyType, {prop->PropType->Name}));
}

// Gate for the getters: kind first, then read access, then the accessor itself. CheckKind also
// rejects a null prop, so it has to run before CanRead is called through the pointer.
const TPropAccessor& Reader(PPropInfo prop, const TTypeKinds& kinds)
{
    CheckKind(prop, kinds);
    if (!prop->CanRead())
        StationRtti::RaiseWriteOnly(prop->Name);
    return *prop->Access;
}

// Counterpart of Reader for setters. A read-only property raises here, before any value reaches
// the object.
const TPropAccessor& Writer(PPropInfo prop, const TTypeKinds& kinds)
{
    CheckKind(prop, kinds);
    if (!prop->CanWrite())
        StationRtti::RaiseReadOnly(prop->Name);
    return *prop->Access;
}

// 64-bit integers use the same GetOrd and SetOrd accessors as the smaller ordinals, so the Ord and
// Int64 functions below share this list and accept the same properties.
const TTypeKinds ordinalKinds = tkOrdinal + TTypeKinds{tkInt64};
const TTypeKinds stringKinds = {tkString, tkLString, tkWString};

[[noreturn]] void RaiseBadElement(const String& element)
{
    throw EPropertyConvertError(Format(SInvalidPropertyElement, {element}));
}

// Returns the first entry whose name matches, as a pointer into the type's own EnumValues, or nil.
// Callers turn nil into an error that quotes the text.
const TEnumValue* FindEnum(PTypeInfo type, const String& name)
{
    for (const TEnumValue& value : type->EnumValues)
        if (SameText(value.Name, name))
            return &value;
    return nullptr;
}

} // namespace

// ---- Lookups ----------------------------------------------------------------

PPropInfo GetPropInfo(TClass cls, const String& name, const TTypeKinds& kinds)
{
    if (!cls)
        return nullptr;
    const PPropInfo prop = cls->FindProperty(name);
    // A property of an unwanted kind gives the same nil as a missing one, so callers cannot tell
    // the two apart.
    return prop && kinds.Contains(prop->PropType->Kind) ? prop : nullptr;
}

PPropInfo GetPropInfo(const TObject* instance, const String& name, const TTypeKinds& kinds)
{
    return GetPropInfo(ClassTypeOf(instance), name, kinds);
}

TPropList GetPropList(TClass cls, const TTypeKinds& kinds, bool sorted)
{
    TPropList list;
    if (!cls)
        return list;
    for (PPropInfo prop : cls->Properties())
        if (kinds.Contains(prop->PropType->Kind))
            list.push_back(prop);
    if (sorted)
        std::stable_sort(list.begin(), list.end(), [](PPropInfo a, PPropInfo b) {
            return CompareText(a->Name, b->Name) < 0;
        });
    return list;
}

TPropList GetPropList(const TObject* instance, const TTypeKinds& kinds, bool sorted)
{
    return GetPropList(ClassTypeOf(instance), kinds, sorted);
}

bool IsPublishedProp(TClass cls, const String& name)
{
    return GetPropInfo(cls, name) != nullptr;
}

bool IsPublishedProp(const TObject* instance, const String& name)
{
    return GetPropInfo(instance, name) != nullptr;
}

bool PropIsType(const TObject* instance, const String& name, TTypeKind kind)
{
    // An unknown name raises in PropType rather than giving false; use IsPublishedProp when the
    // property may be absent.
    return PropType(instance, name) == kind;
}

TTypeKind PropType(const TObject* instance, const String& name)
{
    return RequireProp(instance, name)->PropType->Kind;
}

TClass GetObjectPropClass(PPropInfo prop)
{
    CheckKind(prop, {tkClass});
    // This is the class the property was declared with, not the class of the object it currently
    // holds.
    return prop->PropType->ClassType;
}

bool IsStoredProp(const TObject* instance, PPropInfo prop)
{
    switch (prop->Stored) {
    case TStoredKind::Always:
        return true;
    case TStoredKind::Never:
        return false;
    case TStoredKind::Predicate:
        // A predicate property without a predicate function counts as not stored.
        return prop->StoredPredicate && prop->StoredPredicate(instance);
    }
    return true;
}

// Compares the current value with the declared default. What happens without a declared default
// depends on the kind: small ordinals are then never default, while Int64, floats and strings fall
// back to zero or empty text.
bool IsDefaultPropValue(const TObject* instance, PPropInfo prop)
{
    // A null prop passes over this test and raises in Reader below. A write-only property must
    // leave here, because Reader would raise for it.
    if (prop && !prop->CanRead())
        return true; // nothing to write
    const TPropAccessor& access = Reader(prop, tkAny);
    switch (prop->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
        // With Default(1), a value of 1 gives true and 0 gives false. With no declared default
        // even 0 gives false, so HasDefault has to be tested first.
        return prop->HasDefault && access.GetOrd(instance) == prop->Default;
    case tkInt64:
        return access.GetOrd(instance) == (prop->HasDefault ? prop->Default : 0);
    case tkFloat:
        // The comparison is exact, without a tolerance: a value that differs only by rounding is
        // not the default.
        return access.GetFloat(instance) == (prop->HasDefault ? prop->FloatDefault : 0);
    case tkString:
    case tkLString:
    case tkWString:
        return access.GetStr(instance) == (prop->HasDefault ? prop->StringDefault : String());
    case tkClass:
        // Only nil counts as default. An object that is present gives false whatever its own
        // properties hold.
        return access.GetObject(instance) == nullptr;
    case tkMethod:
        return !access.GetMethod(instance).Assigned();
    case tkVariant: {
        Variant value;
        access.GetVariant(instance, value);
        return VarIsEmpty(value);
    }
    default:
        // Kinds without a comparison above are reported as changed.
        return false;
    }
}

// ---- Values through property information ------------------------------------

Int64 GetOrdProp(const TObject* instance, PPropInfo prop)
{
    return Reader(prop, ordinalKinds).GetOrd(instance);
}

void SetOrdProp(TObject* instance, PPropInfo prop, Int64 value)
{
    Writer(prop, ordinalKinds).SetOrd(instance, value);
}

String GetEnumProp(const TObject* instance, PPropInfo prop)
{
    return GetEnumName(prop->PropType, Reader(prop, {tkEnumeration}).GetOrd(instance));
}

void SetEnumProp(TObject* instance, PPropInfo prop, const String& value)
{
    const TPropAccessor& access = Writer(prop, {tkEnumeration});
    // Surrounding blanks are ignored in the lookup, but the error below quotes the text as it was
    // passed in.
    const TEnumValue* found = FindEnum(prop->PropType, Trim(value));
    if (!found)
        RaiseBadElement(value);
    access.SetOrd(instance, found->Value);
}

// Lists the names of the set bits in the order of EnumValues, separated by commas without blanks.
// For TPenMode, declared as pmBlack, pmWhite, pmCopy, a mask of 5 has bits 0 and 2 set and gives
// "pmBlack,pmCopy". Bits that have no name are left out.
String GetSetProp(const TObject* instance, PPropInfo prop, bool brackets)
{
    const auto mask = static_cast<UInt64>(Reader(prop, {tkSet}).GetOrd(instance));
    String text;
    for (const TEnumValue& element : prop->PropType->CompType->EnumValues) {
        // The range test must precede the shift, since shifting a 64-bit value by a negative count
        // or by 64 or more is undefined.
        if (element.Value < 0 || element.Value >= 64 || !(mask & (UInt64(1) << element.Value)))
            continue;
        if (!text.empty())
            text += ',';
        text += element.Name;
    }
    return brackets ? "[" + text + "]" : text;
}

// Reads the text GetSetProp writes, with or without brackets, and also allows blanks around names.
// "[pmBlack, pmCopy]" sets bits 0 and 2, so the mask is 5. The property is replaced as a whole,
// not merged with its old value.
void SetSetProp(TObject* instance, PPropInfo prop, const String& value)
{
    const TPropAccessor& access = Writer(prop, {tkSet});
    String text = Trim(value);
    if (!text.empty() && text.front() == '[')
        text.erase(0, 1);
    // Emptiness is tested again because removing the bracket from "[" leaves nothing, and back()
    // needs at least one character.
    if (!text.empty() && text.back() == ']')
        text.pop_back();
    UInt64 mask = 0;
    std::size_t start = 0;
    // The last name has no comma after it, so comma becomes text.size() and start ends one past
    // it, which stops the loop. With "a,c" start goes 0, 2, 4 against a size of 3. Empty text
    // takes one pass with an empty name and leaves the mask at 0.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == String::npos)
            comma = text.size();
        const String name = Trim(text.substr(start, comma - start));
        start = comma + 1;
        // Empty pieces are skipped, so "a,,c" and a trailing comma are accepted.
        if (name.empty())
            continue;
        const TEnumValue* element = FindEnum(prop->PropType->CompType, name);
        // RaiseBadElement does not return, so past this test element is not null and its value is
        // a valid shift count.
        if (!element || element->Value < 0 || element->Value >= 64)
            RaiseBadElement(name);
        mask |= UInt64(1) << element->Value;
    }
    // Written only after the whole text has been read, so a bad name leaves the property as it
    // was.
    access.SetOrd(instance, static_cast<Int64>(mask));
}

String GetStrProp(const TObject* instance, PPropInfo prop)
{
    return Reader(prop, stringKinds).GetStr(instance);
}

void SetStrProp(TObject* instance, PPropInfo prop, const String& value)
{
    Writer(prop, stringKinds).SetStr(instance, value);
}

WideString GetWideStrProp(const TObject* instance, PPropInfo prop)
{
    // The check accepts all three string kinds, not just the wide one, so the caller need not know
    // how the property was declared.
    return Reader(prop, stringKinds).GetWideStr(instance);
}

void SetWideStrProp(TObject* instance, PPropInfo prop, const WideString& value)
{
    Writer(prop, stringKinds).SetWideStr(instance, value);
}

Extended GetFloatProp(const TObject* instance, PPropInfo prop)
{
    return Reader(prop, {tkFloat}).GetFloat(instance);
}

void SetFloatProp(TObject* instance, PPropInfo prop, Extended value)
{
    Writer(prop, {tkFloat}).SetFloat(instance, value);
}

Int64 GetInt64Prop(const TObject* instance, PPropInfo prop)
{
    return Reader(prop, ordinalKinds).GetOrd(instance);
}

void SetInt64Prop(TObject* instance, PPropInfo prop, Int64 value)
{
    Writer(prop, ordinalKinds).SetOrd(instance, value);
}

TObject* GetObjectProp(const TObject* instance, PPropInfo prop, TClass minClass)
{
    TObject* value = Reader(prop, {tkClass}).GetObject(instance);
    // An object of the wrong class gives nil instead of an error, just like an empty property. A
    // null minClass turns the filter off.
    if (value && minClass && !ClassTypeOf(value)->InheritsFrom(minClass))
        return nullptr;
    return value;
}

void SetObjectProp(TObject* instance, PPropInfo prop, TObject* value)
{
    Writer(prop, {tkClass}).SetObject(instance, value);
}

TMethod GetMethodProp(const TObject* instance, PPropInfo prop)
{
    return Reader(prop, {tkMethod}).GetMethod(instance);
}

void SetMethodProp(TObject* instance, PPropInfo prop, const TMethod& value)
{
    Writer(prop, {tkMethod}).SetMethod(instance, value);
}

Variant GetVariantProp(const TObject* instance, PPropInfo prop)
{
    Variant value;
    Reader(prop, {tkVariant}).GetVariant(instance, value);
    return value;
}

void SetVariantProp(TObject* instance, PPropInfo prop, const Variant& value)
{
    Writer(prop, {tkVariant}).SetVariant(instance, value);
}

// ---- Values by property name ------------------------------------------------

Int64 GetOrdProp(const TObject* i, const String& n)
{
    // The overloads by name look the property up on every call and then forward to the PPropInfo
    // form. Code that reads one property repeatedly can keep the PPropInfo from GetPropInfo and
    // skip the search.
    return GetOrdProp(i, RequireProp(i, n));
}
void SetOrdProp(TObject* i, const String& n, Int64 v)
{
    SetOrdProp(i, RequireProp(i, n), v);
}
String GetEnumProp(const TObject* i, const String& n)
{
    return GetEnumProp(i, RequireProp(i, n));
}
void SetEnumProp(TObject* i, const String& n, const String& v)
{
    SetEnumProp(i, RequireProp(i, n), v);
}
String GetSetProp(const TObject* i, const String& n, bool brackets)
{
    return GetSetProp(i, RequireProp(i, n), brackets);
}
void SetSetProp(TObject* i, const String& n, const String& v)
{
    SetSetProp(i, RequireProp(i, n), v);
}
String GetStrProp(const TObject* i, const String& n)
{
    return GetStrProp(i, RequireProp(i, n));
}
void SetStrProp(TObject* i, const String& n, const String& v)
{
    SetStrProp(i, RequireProp(i, n), v);
}
WideString GetWideStrProp(const TObject* i, const String& n)
{
    return GetWideStrProp(i, RequireProp(i, n));
}
void SetWideStrProp(TObject* i, const String& n, const WideString& v)
{
    SetWideStrProp(i, RequireProp(i, n), v);
}
Extended GetFloatProp(const TObject* i, const String& n)
{
    return GetFloatProp(i, RequireProp(i, n));
}
void SetFloatProp(TObject* i, const String& n, Extended v)
{
    SetFloatProp(i, RequireProp(i, n), v);
}
Int64 GetInt64Prop(const TObject* i, const String& n)
{
    return GetInt64Prop(i, RequireProp(i, n));
}
void SetInt64Prop(TObject* i, const String& n, Int64 v)
{
    SetInt64Prop(i, RequireProp(i, n), v);
}
TObject* GetObjectProp(const TObject* i, const String& n, TClass minClass)
{
    // The two failures differ: an unknown name raises, while an object that does not inherit from
    // minClass comes back as nil.
    return GetObjectProp(i, RequireProp(i, n), minClass);
}
void SetObjectProp(TObject* i, const String& n, TObject* v)
{
    SetObjectProp(i, RequireProp(i, n), v);
}
TMethod GetMethodProp(const TObject* i, const String& n)
{
    return GetMethodProp(i, RequireProp(i, n));
}
void SetMethodProp(TObject* i, const String& n, const TMethod& v)
{
    SetMethodProp(i, RequireProp(i, n), v);
}
Variant GetVariantProp(const TObject* i, const String& n)
{
    return GetVariantProp(i, RequireProp(i, n));
}
void SetVariantProp(TObject* i, const String& n, const Variant& v)
{
    SetVariantProp(i, RequireProp(i, n), v);
}

// ---- Published methods and fields -------------------------------------------

TMethodCode MethodAddress(TClass cls, const String& name)
{
    // A null class and an unknown name both give an empty TMethodCode; nothing is raised, unlike
    // the property functions above.
    const TPublishedMethod* method = cls ? cls->FindMethod(name) : nullptr;
    return method ? method->Code : TMethodCode{};
}

String MethodName(TClass cls, const TMethodCode& code)
{
    const TPublishedMethod* method = cls ? cls->FindMethod(code) : nullptr;
    // The reverse lookup, by code, reports failure as an empty String.
    return method ? method->Name : String();
}

// Binds a published method to an instance so that it can be stored in an event property. A null
// instance, an unknown name or a failed Adjust gives a TMethod whose Code was never filled in.
TMethod FindPublishedMethod(TObject* instance, const String& name)
{
    TMethod bound;
    const TPublishedMethod* method = instance ? ClassTypeOf(instance)->FindMethod(name) : nullptr;
    if (!method)
        return bound;
    // Adjust yields the address the method's code has to be called with. It is checked before Code
    // is set, so code is never paired with a null address.
    bound.Data = method->Adjust(instance);
    if (!bound.Data)
        return bound;
    bound.Code = method->Code;
    // dynamic_cast to void* gives the start of the complete object, the same address whichever
    // base pointer was passed in. With multiple inheritance Data may differ from it.
    bound.Object = dynamic_cast<const void*>(instance);
    return bound;
}

const TPublishedField* FindPublishedField(TClass cls, const String& name)
{
    return cls ? cls->FindField(name) : nullptr;
}

TObject* GetPublishedField(const TObject* instance, const String& name)
{
    const TPublishedField* field = FindPublishedField(ClassTypeOf(instance), name);
    // Nil means either that no such field is published or that the field is empty;
    // FindPublishedField tells them apart.
    return field ? field->Get(instance) : nullptr;
}

bool SetPublishedField(TObject* instance, const String& name, TObject* value)
{
    const TPublishedField* field = FindPublishedField(ClassTypeOf(instance), name);
    // False when the name is unknown, in which case nothing is written; otherwise the result is
    // the one Set reports.
    return field && field->Set(instance, value);
}
