#pragma once
// Run-time type information of published properties, and access to them by
// name. A class publishes its properties in its Publish function (see
// Published.h); everything here reads that registry.
//
//   PPropInfo p = GetPropInfo(obj, "Color");        // nil when absent
//   SetOrdProp(obj, "Width", 3);
//   SetEnumProp(obj, "Style", "psDash");
//   TPropList all = GetPropList(obj->ClassType());  // sorted by name
//
// By-name overloads raise EPropertyError "Property %s does not exist"; a
// value of the wrong kind raises EPropertyConvertError.

#include "platform/classes/Events.h"
#include "platform/classes/MetaClass.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

class Variant;

STATION_DECLARE_EXCEPTION(EPropertyError, Exception);
STATION_DECLARE_EXCEPTION(EPropertyConvertError, Exception);

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};
using TTypeKinds = TSet<TTypeKind, 32>;

inline const TTypeKinds tkAny = {tkUnknown,   tkInteger, tkChar,    tkEnumeration, tkFloat,
                                 tkString,    tkSet,     tkClass,   tkMethod,      tkWChar,
                                 tkLString,   tkWString, tkVariant, tkArray,       tkRecord,
                                 tkInterface, tkInt64,   tkDynArray};
inline const TTypeKinds tkMethods = {tkMethod};
inline const TTypeKinds tkProperties = tkAny - tkMethods - TTypeKinds{tkUnknown};
inline const TTypeKinds tkOrdinal = {tkInteger, tkChar, tkEnumeration, tkSet, tkWChar};

enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TEnumValue {
    String Name;
    Int64 Value = 0;
};

// One type: what the design's TTypeInfo and TTypeData hold together.
class TTypeInfo {
public:
    TTypeKind Kind = tkUnknown;
    String Name;                // "Integer", "TPenStyle", "TFont" ...
    TOrdType OrdType = otSLong; // tkInteger, tkChar, tkWChar, tkEnumeration
    Int64 MinValue = 0;         // ordinal kinds and tkInt64
    Int64 MaxValue = 0;
    std::vector<TEnumValue> EnumValues;        // tkEnumeration, in declaration order
    PTypeInfo CompType = nullptr;              // tkSet: the element type
    TFloatType FloatType = ftDouble;           // tkFloat
    TClass ClassType = nullptr;                // tkClass
    const std::type_info* Signature = nullptr; // tkMethod: typeid(R(Args...))

    // An enumeration from its names as written in the source ("a, b = 2, c"
    // is split at commas) and their values.
    static TTypeInfo Enumeration(const char* typeName, std::string_view names,
                                 const std::vector<Int64>& values);
};

// The type information of a C++ type that can be published: TypeInfo<TPenStyle>().
template <typename T> PTypeInfo TypeInfo();

// The type information of an integer type the design names apart from
// Integer (TColor, TCursor ...), so the streaming can find its identifiers.
PTypeInfo NamedIntegerTypeInfo(const String& name);

// Enumeration names, as the design's GetEnumName / GetEnumValue: the name of
// an unknown value is "", the value of an unknown name is -1. Names compare
// ASCII case-insensitively.
String GetEnumName(PTypeInfo typeInfo, Int64 value);
Int64 GetEnumValue(PTypeInfo typeInfo, const String& name);

// ---- Properties -------------------------------------------------------------

// The accessors of one property, erased to the values of its kind:
// ordinal kinds as Int64 (a set as its bit mask), tkInt64 as Int64, tkFloat as
// Extended, strings as String or WideString, tkClass as TObject*, tkMethod as
// TMethod, tkVariant as Variant. The default of each raises.
class TPropAccessor {
public:
    virtual ~TPropAccessor() = default;
    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual Int64 GetOrd(const TObject* instance) const;
    virtual void SetOrd(TObject* instance, Int64 value) const;
    virtual Extended GetFloat(const TObject* instance) const;
    virtual void SetFloat(TObject* instance, Extended value) const;
    virtual String GetStr(const TObject* instance) const;
    virtual void SetStr(TObject* instance, const String& value) const;
    virtual WideString GetWideStr(const TObject* instance) const;
    virtual void SetWideStr(TObject* instance, const WideString& value) const;
    virtual TObject* GetObject(const TObject* instance) const;
    virtual void SetObject(TObject* instance, TObject* value) const;
    virtual TMethod GetMethod(const TObject* instance) const;
    virtual void SetMethod(TObject* instance, const TMethod& value) const;
    virtual void GetVariant(const TObject* instance, Variant& value) const;
    virtual void SetVariant(TObject* instance, const Variant& value) const;
};

enum class TStoredKind { Always, Never, Predicate };

struct TPropInfo {
    String Name;
    PTypeInfo PropType = nullptr;
    TClass Owner = nullptr;    // the class that published it
    Integer NameIndex = 0;     // its place in the class's full list
    bool HasDefault = false;   // false: the design's `nodefault`
    Int64 Default = 0;         // ordinal kinds (a set as its mask) and tkInt64
    Extended FloatDefault = 0; // tkFloat
    String StringDefault;      // tkLString (UTF-8) and tkWString
    TStoredKind Stored = TStoredKind::Always;
    std::function<bool(const TObject*)> StoredPredicate;
    std::shared_ptr<const TPropAccessor> Access;

    bool CanRead() const { return Access && Access->CanRead(); }
    bool CanWrite() const { return Access && Access->CanWrite(); }
};

using TPropList = std::vector<PPropInfo>;

// Lookups return nil when the class has no published property of that name
// (names compare ASCII case-insensitively) or of one of `kinds`.
PPropInfo GetPropInfo(TClass cls, const String& name, const TTypeKinds& kinds = tkAny);
PPropInfo GetPropInfo(const TObject* instance, const String& name, const TTypeKinds& kinds = tkAny);
// The class's published properties of `kinds`, sorted by name (ASCII
// case-insensitive) unless `sorted` is false, then in declaration order.
TPropList GetPropList(TClass cls, const TTypeKinds& kinds = tkAny, bool sorted = true);
TPropList GetPropList(const TObject* instance, const TTypeKinds& kinds = tkAny, bool sorted = true);

bool IsPublishedProp(TClass cls, const String& name);
bool IsPublishedProp(const TObject* instance, const String& name);
bool PropIsType(const TObject* instance, const String& name, TTypeKind kind);
TTypeKind PropType(const TObject* instance, const String& name);
// The class of a tkClass property (EPropertyConvertError for other kinds).
TClass GetObjectPropClass(PPropInfo prop);

// Whether the writer stores the property: its `stored` rule.
bool IsStoredProp(const TObject* instance, PPropInfo prop);
// Whether the value equals the property's default: ordinal kinds against the
// declared default (never equal when there is none); Int64, floats and
// strings against their default or zero / empty; objects nil, methods
// unassigned, variants empty. A property without getter counts as default.
bool IsDefaultPropValue(const TObject* instance, PPropInfo prop);

Int64 GetOrdProp(const TObject* instance, PPropInfo prop);
void SetOrdProp(TObject* instance, PPropInfo prop, Int64 value);
String GetEnumProp(const TObject* instance, PPropInfo prop);
void SetEnumProp(TObject* instance, PPropInfo prop, const String& value);
// Sets as "a,b" ("[a,b]" with brackets); spaces and brackets are accepted.
String GetSetProp(const TObject* instance, PPropInfo prop, bool brackets = false);
void SetSetProp(TObject* instance, PPropInfo prop, const String& value);
String GetStrProp(const TObject* instance, PPropInfo prop);
void SetStrProp(TObject* instance, PPropInfo prop, const String& value);
WideString GetWideStrProp(const TObject* instance, PPropInfo prop);
void SetWideStrProp(TObject* instance, PPropInfo prop, const WideString& value);
Extended GetFloatProp(const TObject* instance, PPropInfo prop);
void SetFloatProp(TObject* instance, PPropInfo prop, Extended value);
Int64 GetInt64Prop(const TObject* instance, PPropInfo prop);
void SetInt64Prop(TObject* instance, PPropInfo prop, Int64 value);
// GetObjectProp answers nil when the object is not of `minClass`.
TObject* GetObjectProp(const TObject* instance, PPropInfo prop, TClass minClass = nullptr);
void SetObjectProp(TObject* instance, PPropInfo prop, TObject* value);
TMethod GetMethodProp(const TObject* instance, PPropInfo prop);
void SetMethodProp(TObject* instance, PPropInfo prop, const TMethod& value);
Variant GetVariantProp(const TObject* instance, PPropInfo prop);
void SetVariantProp(TObject* instance, PPropInfo prop, const Variant& value);

Int64 GetOrdProp(const TObject* instance, const String& name);
void SetOrdProp(TObject* instance, const String& name, Int64 value);
String GetEnumProp(const TObject* instance, const String& name);
void SetEnumProp(TObject* instance, const String& name, const String& value);
String GetSetProp(const TObject* instance, const String& name, bool brackets = false);
void SetSetProp(TObject* instance, const String& name, const String& value);
String GetStrProp(const TObject* instance, const String& name);
void SetStrProp(TObject* instance, const String& name, const String& value);
WideString GetWideStrProp(const TObject* instance, const String& name);
void SetWideStrProp(TObject* instance, const String& name, const WideString& value);
Extended GetFloatProp(const TObject* instance, const String& name);
void SetFloatProp(TObject* instance, const String& name, Extended value);
Int64 GetInt64Prop(const TObject* instance, const String& name);
void SetInt64Prop(TObject* instance, const String& name, Int64 value);
TObject* GetObjectProp(const TObject* instance, const String& name, TClass minClass = nullptr);
void SetObjectProp(TObject* instance, const String& name, TObject* value);
TMethod GetMethodProp(const TObject* instance, const String& name);
void SetMethodProp(TObject* instance, const String& name, const TMethod& value);
Variant GetVariantProp(const TObject* instance, const String& name);
void SetVariantProp(TObject* instance, const String& name, const Variant& value);

// ---- Published methods and fields -------------------------------------------

struct TPublishedMethod {
    String Name;
    TMethodCode Code;
    void* (*Adjust)(TObject*) = nullptr; // the object as the method's class sees it
};

// A published field: a component pointer of the class, set by name when a
// child of that name is read or renamed.
struct TPublishedField {
    String Name;
    TClass FieldClass = nullptr;
    std::function<TObject*(const TObject* instance)> Get;
    std::function<bool(TObject* instance, TObject* value)> Set; // false: value of another class
};

// The code of a published method, unassigned when the class has none of that
// name; and the name of a code, "" when it is not a published method.
TMethodCode MethodAddress(TClass cls, const String& name);
String MethodName(TClass cls, const TMethodCode& code);
// The published method `name` bound to `instance`; unassigned when absent.
TMethod FindPublishedMethod(TObject* instance, const String& name);

// The published field `name` of `instance`: FieldAddress as a get/set pair.
const TPublishedField* FindPublishedField(TClass cls, const String& name);
TObject* GetPublishedField(const TObject* instance, const String& name);
bool SetPublishedField(TObject* instance, const String& name, TObject* value);

// ---- Integer identifiers ----------------------------------------------------

// How integer properties are written as identifiers (clRed, crHandPoint).
using TIdentToInt = bool (*)(const String& ident, Integer& value);
using TIntToIdent = bool (*)(Integer value, String& ident);
struct TIdentMapEntry {
    Integer Value;
    const char* Name;
};

void RegisterIntegerConsts(PTypeInfo intType, TIdentToInt identToInt, TIntToIdent intToIdent);
TIdentToInt FindIdentToInt(PTypeInfo intType);
TIntToIdent FindIntToIdent(PTypeInfo intType);
bool IdentToInt(const String& ident, Integer& value, const TIdentMapEntry* map, std::size_t count);
bool IntToIdent(Integer value, String& ident, const TIdentMapEntry* map, std::size_t count);

#include "platform/classes/Published.h"
