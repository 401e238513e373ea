/*
 * Builds and hands out the type descriptions behind published properties, and supplies the
 * fallbacks and errors of property accessors. Built-in types have one static description each,
 * while set, method and named integer types are made on first request and kept in caches, so a
 * repeated request returns the same pointer. That identity matters: integer identifier tables are
 * registered and looked up by the description's address. Enumeration descriptions carry their
 * names and values, which the name lookups search. A property accessor that lacks an operation
 * falls back to a default that raises a conversion error.
 */
#include "platform/classes/TypInfo.h"

#include "platform/classes/ClassesConsts.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <typeindex>

// ---- Type information of the built-in types ---------------------------------

namespace {

// Drops everything up to the last "::" and the surrounding blanks, so " Gfx::clRed" becomes
// "clRed". The trimming matters for lists split at commas, where a blank follows each comma.
String UnqualifiedName(std::string_view name)
{
    const auto colon = name.rfind("::");
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 2);
    return Trim(String(name));
}

TTypeInfo MakeOrdinal(TTypeKind kind, const char* name, TOrdType ordType, Int64 min, Int64 max)
{
    TTypeInfo info;
    info.Kind = kind;
    info.Name = name;
    info.OrdType = ordType;
    info.MinValue = min;
    info.MaxValue = max;
    return info;
}

TTypeInfo MakeSimple(TTypeKind kind, const char* name)
{
    TTypeInfo info;
    info.Kind = kind;
    info.Name = name;
    return info;
}

// Type infos made on first use for one C++ type or one name each. Never
// freed, as the caches holding them: objects freed at exit still use them.
template <typename Key, typename Make>
PTypeInfo FindOrMake(std::map<Key, const TTypeInfo*>& cache, const Key& key, Make make)
{
    // There is one lock for each combination of key and maker type, held while make runs. A maker
    // must therefore not request a description through the same instantiation, as the mutex is not
    // recursive.
    static std::mutex lock;
    std::lock_guard guard(lock);
    auto found = cache.find(key);
    // An entry is added once and not replaced, so the first caller's maker decides the contents
    // and later callers get the same pointer.
    if (found == cache.end())
        found = cache.emplace(key, new TTypeInfo(make())).first;
    return found->second;
}

// Ignores case and returns the first match. The pointer leads into the type's own list, so it
// holds as long as that list is unchanged.
const TEnumValue* FindEnumName(PTypeInfo type, const String& name)
{
    for (const TEnumValue& value : type->EnumValues)
        if (SameText(value.Name, name))
            return &value;
    return nullptr;
}

} // namespace

// Pairs a comma-separated list of names with the values at the same positions: "taLeft, taRight"
// with {0, 1} gives taLeft = 0 and taRight = 1. The bounds and the storage type are then derived
// from the values.
TTypeInfo TTypeInfo::Enumeration(const char* typeName, std::string_view names,
                                 const std::vector<Int64>& values)
{
    TTypeInfo info;
    info.Kind = tkEnumeration;
    info.Name = UnqualifiedName(typeName);
    std::size_t index = 0;
    // Stops at the end of the shorter list, so surplus names or values are dropped.
    while (!names.empty() && index < values.size()) {
        const auto comma = names.find(',');
        info.EnumValues.push_back({UnqualifiedName(names.substr(0, comma)), values[index++]});
        // After the last name there is no comma; removing the whole rest ends the loop.
        names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
    }
    if (!info.EnumValues.empty()) {
        // The values need not be in ascending order, so the bounds are searched for rather than
        // taken from the ends.
        const auto [low, high] = std::minmax_element(
            info.EnumValues.begin(), info.EnumValues.end(),
            [](const TEnumValue& a, const TEnumValue& b) { return a.Value < b.Value; });
        info.MinValue = low->Value;
        info.MaxValue = high->Value;
    }
    // Picks the narrowest unsigned type that holds both bounds, or a signed long: 0 to 2 gives
    // otUByte, 0 to 300 gives otUWord, and -1 to 1 gives otSLong.
    info.OrdType = info.MinValue >= 0 && info.MaxValue <= 255     ? otUByte
                   : info.MinValue >= 0 && info.MaxValue <= 65535 ? otUWord
                                                                  : otSLong;
    return info;
}

namespace StationRtti {

// Described as an enumeration with two names, so GetEnumName turns 1 into "True" and GetEnumValue
// accepts "true" in any case.
PTypeInfo BooleanTypeInfo()
{
    static const TTypeInfo info = [] {
        TTypeInfo t = MakeOrdinal(tkEnumeration, "Boolean", otUByte, 0, 1);
        t.EnumValues = {{"False", 0}, {"True", 1}};
        return t;
    }();
    return &info;
}

PTypeInfo CharTypeInfo()
{
    static const TTypeInfo info = MakeOrdinal(tkChar, "Char", otUByte, 0, 255);
    return &info;
}

PTypeInfo WideCharTypeInfo()
{
    static const TTypeInfo info = MakeOrdinal(tkWChar, "WideChar", otUWord, 0, 65535);
    return &info;
}

PTypeInfo IntegerTypeInfo(TOrdType ordType)
{
    // Indexed directly by ordType, so the rows must keep the order of TOrdType's values, and
    // ordType must be one of the six listed here.
    static const TTypeInfo infos[] = {
        MakeOrdinal(tkInteger, "ShortInt", otSByte, -128, 127),
        MakeOrdinal(tkInteger, "Byte", otUByte, 0, 255),
        MakeOrdinal(tkInteger, "SmallInt", otSWord, -32768, 32767),
        MakeOrdinal(tkInteger, "Word", otUWord, 0, 65535),
        MakeOrdinal(tkInteger, "Integer", otSLong, std::numeric_limits<Integer>::min(),
                    std::numeric_limits<Integer>::max()),
        MakeOrdinal(tkInteger, "Cardinal", otULong, 0, std::numeric_limits<Cardinal>::max()),
    };
    return &infos[ordType];
}

PTypeInfo Int64TypeInfo(bool isSigned)
{
    static const TTypeInfo signedInfo =
        MakeOrdinal(tkInt64, "Int64", otSLong, std::numeric_limits<Int64>::min(),
                    std::numeric_limits<Int64>::max());
    // The bounds are held as Int64, so the upper one is 2^63 - 1 even though the type is unsigned.
    static const TTypeInfo unsignedInfo =
        MakeOrdinal(tkInt64, "UInt64", otULong, 0, std::numeric_limits<Int64>::max());
    return isSigned ? &signedInfo : &unsignedInfo;
}

PTypeInfo FloatTypeInfo(TFloatType floatType)
{
    const auto make = [](const char* name, TFloatType type) {
        TTypeInfo info = MakeSimple(tkFloat, name);
        info.FloatType = type;
        return info;
    };
    // Also indexed by the enum value: the rows must follow the order of TFloatType.
    static const TTypeInfo infos[] = {
        make("Single", ftSingle), make("Double", ftDouble), make("Extended", ftExtended),
        make("Comp", ftComp),     make("Currency", ftCurr),
    };
    return &infos[floatType];
}

PTypeInfo LStringTypeInfo()
{
    static const TTypeInfo info = MakeSimple(tkLString, "String");
    return &info;
}

PTypeInfo WStringTypeInfo()
{
    static const TTypeInfo info = MakeSimple(tkWString, "WideString");
    return &info;
}

PTypeInfo VariantTypeInfo()
{
    static const TTypeInfo info = MakeSimple(tkVariant, "Variant");
    return &info;
}

// The cache key is the C++ set type, and element is used just when the description is first made.
// It must not be null then, and it has to outlive the result, which keeps the pointer in CompType.
PTypeInfo SetTypeInfo(const std::type_info& setType, PTypeInfo element)
{
    static auto* cache = new std::map<std::type_index, const TTypeInfo*>;
    return FindOrMake(*cache, std::type_index(setType), [element] {
        TTypeInfo info = MakeSimple(tkSet, "");
        info.Name = "set of " + element->Name;
        info.CompType = element;
        info.OrdType = otULong;
        return info;
    });
}

PTypeInfo MethodTypeInfo(const std::type_info& signature)
{
    static auto* cache = new std::map<std::type_index, const TTypeInfo*>;
    return FindOrMake(*cache, std::type_index(signature), [&signature] {
        // Just the signature void(TObject*) gets a name of its own. Other signatures share the
        // name "TMethod", so they must be told apart by Signature, not by name.
        const bool notify = signature == typeid(void(TObject*));
        TTypeInfo info = MakeSimple(tkMethod, notify ? "TNotifyEvent" : "TMethod");
        // Keeping the address is sound because a type_info object lives until the program ends.
        info.Signature = &signature;
        return info;
    });
}

// Looks for the value itself instead of comparing with the bounds, since an enumeration can have
// gaps: with values 1 and 4, 2 lies between the bounds but is no member.
bool IsEnumValue(PTypeInfo enumType, Int64 value)
{
    return std::any_of(enumType->EnumValues.begin(), enumType->EnumValues.end(),
                       [value](const TEnumValue& e) { return e.Value == value; });
}

// Compares the kind alone, so a Cardinal description passes where Integer is declared. A null
// named type is refused and reported as "nil"; declared must not be null.
void CheckSameKind(PTypeInfo declared, PTypeInfo named)
{
    if (!named || named->Kind != declared->Kind)
        throw EPropertyConvertError(Format(SInvalidPropertyType, {named ? named->Name : "nil"}));
}

// ---- UTF-8 and UTF-16 -------------------------------------------------------

String WideToUtf8(const WideString& text)
{
    String out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The index moves inside the expression, which consumes the low half as well: D83C
            // DF0D gives 0x10000 + 0xF000 + 0x30D = 0x1F30D.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

WideString Utf8ToWide(const String& text)
{
    WideString out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: C3 shifted right by 5 is 6, so two
        // bytes. Zero marks a byte that cannot start a sequence.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        // The length test comes first, so the loop does not read past the end of the text; the
        // loop then stops at the first byte that is not a trailing one.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto trail = static_cast<unsigned char>(text[i + k]);
            valid = (trail & 0xC0) == 0x80;
            c = (c << 6) | (trail & 0x3F);
        }
        // Indexed by length, this gives the smallest code point allowed for it, which rejects
        // overlong forms such as C0 80.
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\xFFFD'; // one replacement per malformed byte
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // What remains is 20 bits, split into 10 for the high surrogate and 10 for the low
            // one.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        // Reached after a valid sequence alone; a malformed one has moved on by one byte, so
        // decoding can resume at the next lead byte.
        i += length;
    }
    return out;
}

} // namespace StationRtti

// The name is compared without case, so "TColor" and "TCOLOR" share one description, spelled as in
// the first request. Its address differs from that of plain Integer, which lets
// RegisterIntegerConsts attach identifiers to this name alone.
PTypeInfo NamedIntegerTypeInfo(const String& name)
{
    static auto* cache = new std::map<String, const TTypeInfo*>;
    return FindOrMake(*cache, UpperCase(name), [&name] {
        TTypeInfo info = *StationRtti::IntegerTypeInfo(otSLong);
        info.Name = name;
        return info;
    });
}

// A type that is not an enumeration gives the number as decimal text. A null type or a value
// without a name gives an empty string, and where two names share a value the first is returned.
String GetEnumName(PTypeInfo typeInfo, Int64 value)
{
    if (!typeInfo)
        return {};
    if (typeInfo->Kind != tkEnumeration)
        return IntToStr(value);
    for (const TEnumValue& e : typeInfo->EnumValues)
        if (e.Value == value)
            return e.Name;
    return {};
}

// The reverse of GetEnumName. Failure is reported as -1, which is also the result for a member
// whose value is -1 or for the text "-1" with a type that is not an enumeration.
Int64 GetEnumValue(PTypeInfo typeInfo, const String& name)
{
    if (!typeInfo)
        return -1;
    if (typeInfo->Kind != tkEnumeration) {
        Int64 value = 0;
        return TryStrToInt64(name, value) ? value : -1;
    }
    const TEnumValue* found = FindEnumName(typeInfo, name);
    return found ? found->Value : -1;
}

// ---- Accessor defaults: a value of another kind -----------------------------

namespace {
// Being noreturn, it lets the accessor defaults below that have a result type end without a return
// statement.
[[noreturn]] void RaiseWrongKind()
{
    throw EPropertyConvertError(SInvalidPropertyValue);
}
} // namespace

// This and the following defaults answer for operations an accessor does not override, so using a
// property as the wrong kind raises EPropertyConvertError instead of yielding a made-up value.
Int64 TPropAccessor::GetOrd(const TObject*) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetOrd(TObject*, Int64) const
{
    RaiseWrongKind();
}
Extended TPropAccessor::GetFloat(const TObject*) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetFloat(TObject*, Extended) const
{
    RaiseWrongKind();
}
String TPropAccessor::GetStr(const TObject*) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetStr(TObject*, const String&) const
{
    RaiseWrongKind();
}
WideString TPropAccessor::GetWideStr(const TObject*) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetWideStr(TObject*, const WideString&) const
{
    RaiseWrongKind();
}
TObject* TPropAccessor::GetObject(const TObject*) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetObject(TObject*, TObject*) const
{
    RaiseWrongKind();
}
TMethod TPropAccessor::GetMethod(const TObject*) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetMethod(TObject*, const TMethod&) const
{
    RaiseWrongKind();
}
void TPropAccessor::GetVariant(const TObject*, Variant&) const
{
    RaiseWrongKind();
}
void TPropAccessor::SetVariant(TObject*, const Variant&) const
{
    RaiseWrongKind();
}

namespace StationRtti {

void RaiseInvalidValue()
{
    throw EPropertyConvertError(SInvalidPropertyValue);
}

void RaiseReadOnly(const String& name)
{
    throw EPropertyError(Format(SReadOnlyProperty, {name}));
}

void RaiseWriteOnly(const String& name)
{
    throw EPropertyError(Format(SWriteOnlyProperty, {name}));
}

// Raises EPropertyError, unlike RaiseInvalidValue: the object is at fault here, not the value.
void RaiseWrongInstance()
{
    throw EPropertyError(SInvalidCast);
}

} // namespace StationRtti

// ---- Integer identifiers ----------------------------------------------------

namespace {

// Ties one integer type to a pair of functions that translate between identifiers and numbers.
struct TIntConst {
    PTypeInfo Type;
    TIdentToInt IdentToInt;
    TIntToIdent IntToIdent;
};

// Built on first use, so registration works during static initialisation too. Unlike the
// description caches it has no lock, so registering must not overlap with other calls that use the
// list.
std::vector<TIntConst>& IntConsts()
{
    static std::vector<TIntConst> consts;
    return consts;
}

// Matches by address, not by name, so the caller must pass the very description that was
// registered. The result points into the vector and is invalid after the next registration; the
// two callers below read it at once.
const TIntConst* FindIntConst(PTypeInfo intType)
{
    for (const TIntConst& entry : IntConsts())
        if (entry.Type == intType)
            return &entry;
    return nullptr;
}

} // namespace

// Appends without looking for an earlier entry. As the search runs from the front, a second
// registration for the same type has no effect on lookups.
void RegisterIntegerConsts(PTypeInfo intType, TIdentToInt identToInt, TIntToIdent intToIdent)
{
    IntConsts().push_back({intType, identToInt, intToIdent});
}

// Null means that no identifiers are registered for the type, so test the result before calling
// it.
TIdentToInt FindIdentToInt(PTypeInfo intType)
{
    const TIntConst* entry = FindIntConst(intType);
    return entry ? entry->IdentToInt : nullptr;
}

TIntToIdent FindIntToIdent(PTypeInfo intType)
{
    const TIntConst* entry = FindIntConst(intType);
    return entry ? entry->IntToIdent : nullptr;
}

// Ignores case, and leaves value untouched when the name is not in the map. The map must hold at
// least count entries.
bool IdentToInt(const String& ident, Integer& value, const TIdentMapEntry* map, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (SameText(map[i].Name, ident)) {
            value = map[i].Value;
            return true;
        }
    return false;
}

// When several entries share a value, the first supplies the name, so the preferred identifier
// belongs earlier in the map. On false, ident is unchanged.
bool IntToIdent(Integer value, String& ident, const TIdentMapEntry* map, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (map[i].Value == value) {
            ident = map[i].Name;
            return true;
        }
    return false;
}
