// Variant: construction, conversion, comparison and arithmetic.
//
// Sections:
//   1. Kinds and construction
//   2. Conversion to the C++ types and VarAsType
//   3. Comparison
//   4. Arithmetic
//   5. Factories, tests and late binding

#include "platform/rtl/Variants.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants_p.h"

#include <QString>

#include <cfloat>
#include <cmath>

// ---- 1. Kinds and construction ----------------------------------------------

TVarClass VarClassOf(TVarType type)
{
    // Tested before the switch because an array's type is the flag combined with its element type,
    // which matches no case and would end up as Unknown.
    if (type & varArray)
        return TVarClass::Array;
    switch (type) {
    case varEmpty:
        return TVarClass::Empty;
    case varNull:
        return TVarClass::Null;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return TVarClass::Ordinal;
    case varBoolean:
        return TVarClass::Boolean;
    case varSingle:
    case varDouble:
        return TVarClass::Float;
    case varCurrency:
        return TVarClass::Currency;
    case varDate:
        return TVarClass::Date;
    case varString:
    case varOleStr:
        return TVarClass::String;
    case varError:
        return TVarClass::Error;
    case varDispatch:
        return TVarClass::Dispatch;
    default:
        return TVarClass::Unknown;
    }
}

namespace {

// These helpers are noreturn so that a switch can end in one without a return value after it. A
// cast error means a kind or text that cannot be converted, an operation error a kind the operator
// does not take, and an overflow a value outside the target's range.
[[noreturn]] void RaiseVarCast()
{
    throw EVariantTypeCastError(SInvalidVarCast);
}
[[noreturn]] void RaiseVarOp()
{
    throw EVariantInvalidOpError(SInvalidVarOp);
}
[[noreturn]] void RaiseVarOverflow()
{
    throw EVariantOverflowError(SVarOverflow);
}

TVarClass ClassOfVariant(const Variant& v)
{
    return VarClassOf(v.GetVarType());
}

// A Boolean is stored as 1 or 0 but counts as -1 or 0 in numbers, so True + 1 is 0. Callers pass
// an ordinal or a Boolean; other kinds have to be sorted out beforehand.
Int64 VarOrdinalOf(const Variant& v)
{
    return v.GetVarType() == varBoolean ? (TVariantAccess::Int(v) ? -1 : 0)
                                        : TVariantAccess::Int(v);
}

// Halves to even, as the platform rounds a floating value into an integer kind.
Int64 VarRoundFloat(Extended value)
{
    // Rounded first and range-checked after, so the check sees the number that will be cast. 2.5
    // gives 2 and 3.5 gives 4.
    const Extended rounded = std::nearbyintl(value);
    // Written as a negated test so that NaN, which fails both comparisons, raises too. The upper
    // limit is exclusive because 2^63 itself is not an Int64.
    if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L))
        RaiseVarOverflow();
    return static_cast<Int64>(rounded);
}

// Rounds a currency to a whole number with integer arithmetic alone, so no floating step can
// disturb a half. 2.5 is 25000: quotient 2, remainder 5000, twice that equals the scale, and the
// even quotient stays 2. 3.5 has the odd quotient 3 and goes to 4.
Int64 VarRoundCurrency(Currency value)
{
    const Int64 quotient = value.Value / Currency::Scale;
    const Int64 remainder = value.Value % Currency::Scale; // same sign as the value
    const Int64 twice = 2 * (remainder < 0 ? -remainder : remainder);
    const bool up = twice > Currency::Scale || (twice == Currency::Scale && quotient % 2 != 0);
    if (!up)
        return quotient;
    // The direction comes from the remainder because the quotient may be 0 and carry no sign:
    // -0.75 is -7500, with quotient 0 and remainder -7500, and gives -1.
    return remainder < 0 ? quotient - 1 : quotient + 1;
}

// Brings a 128-bit intermediate back to 64 bits. Callers can multiply first and leave the range
// check to this one place.
Currency VarCurrencyFromInt128(__int128 raw)
{
    if (raw > std::numeric_limits<Int64>::max() || raw < std::numeric_limits<Int64>::min())
        RaiseVarOverflow();
    return Currency::FromRaw(static_cast<Int64>(raw));
}

// Rounds in units of 1/10,000 and raises the Variant overflow error, where Currency::FromDouble
// raises EInvalidOp. NaN fails the range test and raises as well.
Currency VarCurrencyFromFloat(Extended value)
{
    const Extended scaled = std::nearbyintl(value * Currency::Scale);
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
        RaiseVarOverflow();
    return Currency::FromRaw(static_cast<Int64>(scaled));
}

Extended VarParseFloatText(const String& text)
{
    Extended value = 0;
    if (!TryStrToFloat(text, value))
        RaiseVarCast();
    return value;
}

// Tries the two words before a number, so "0" is False and "2.5" is True. When the text is
// neither, it returns false and leaves value as it was.
bool VarTryParseBoolean(const String& text, bool& value)
{
    if (SameText(text, "True")) {
        value = true;
        return true;
    }
    if (SameText(text, "False")) {
        value = false;
        return true;
    }
    Extended number = 0;
    if (!TryStrToFloat(text, number))
        return false;
    value = number != 0;
    return true;
}

// A Variant holds its text as UTF-8 even under the varOleStr tag, so UTF-16 appears only where a
// WideString enters or leaves.
String VarUtf16ToUtf8(const WideString& text)
{
    return QString::fromStdU16String(text).toStdString();
}

WideString VarUtf8ToUtf16(const String& text)
{
    return QString::fromStdString(text).toStdU16String();
}

} // namespace

// True is stored as 1; VarOrdinalOf turns it into the -1 that numbers see.
Variant::Variant(bool value) : Variant(varBoolean, Int64(value ? 1 : 0)) {}

Variant::Variant(unsigned long value) : Variant(static_cast<unsigned long long>(value)) {}

Variant::Variant(unsigned long long value)
{
    // There is no unsigned 64-bit kind here, so 9223372036854775808 raises instead of wrapping to
    // a negative Int64.
    if (value > static_cast<unsigned long long>(std::numeric_limits<Int64>::max()))
        RaiseVarOverflow();
    FType = varInt64;
    FValue = static_cast<Int64>(value);
}

// The value is held as a Double, and the tag remembers that it was a Single. AsString relies on
// that tag to choose the number of digits.
Variant::Variant(float value) : Variant(varSingle, Double(value)) {}
Variant::Variant(double value) : Variant(varDouble, Double(value)) {}
Variant::Variant(long double value) : Variant(varDouble, static_cast<Double>(value)) {}
// Stores the raw count of 1/10,000, so 1.5 is held as 15000. Code that reads the Int64 must look
// at the tag to know its scale.
Variant::Variant(Currency value) : Variant(varCurrency, value.Value) {}
Variant::Variant(char value) : FType(varString), FValue(String(1, value)) {}
// A null pointer becomes an empty text, not an Empty Variant.
Variant::Variant(const char* value) : FType(varString), FValue(String(value ? value : "")) {}
Variant::Variant(const String& value) : FType(varString), FValue(value) {}
Variant::Variant(String&& value) : FType(varString), FValue(std::move(value)) {}
Variant::Variant(const WideString& value) : FType(varOleStr), FValue(VarUtf16ToUtf8(value)) {}
Variant::Variant(std::shared_ptr<IDispatch> value) : FType(varDispatch), FValue(std::move(value)) {}

Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept : FType(other.FType), FValue(std::move(other.FValue))
{
    // A moved-from value keeps its old tag unless it is cleared. An array tag over a holder whose
    // array has gone would make TVariantAccess::Array dereference null.
    other.Clear();
}
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept
{
    // Without this test, moving a Variant onto itself would end in Clear and lose the value.
    if (this != &other) {
        FType = other.FType;
        FValue = std::move(other.FValue);
        other.Clear();
    }
    return *this;
}
Variant::~Variant() = default;

// Resets the tag and the value together. The conversions pick their std::get from FType, so the
// two have to agree; a tag changed alone would make std::get throw. Replacing the value also
// releases the text, the array or this Variant's share of an object.
void Variant::Clear()
{
    FType = varEmpty;
    FValue = std::monostate();
}

Variant Variant::FromDateTime(TDateTime value)
{
    return Variant(varDate, Double(value));
}

// The text is UTF-8 already, so it skips the conversion of the WideString constructor. Changing
// just the tag is enough because both string kinds hold a String.
Variant Variant::FromOleStr(String utf8)
{
    Variant v(std::move(utf8));
    v.FType = varOleStr;
    return v;
}

Variant Variant::FromError(Integer code)
{
    return Variant(varError, Int64(code));
}

// Null differs from Empty by its tag alone; neither carries a value.
Variant Variant::MakeNull()
{
    Variant v;
    v.FType = varNull;
    return v;
}

// ---- 2. Conversion ------------------------------------------------------------
//
//   from \ to  integer     float       currency    date        Boolean      text
//   Empty      0           0           0           0           False        ""
//   Null       raise       raise       raise       raise       raise        ""
//   Boolean    -1 / 0      -1 / 0      -1 / 0      -1 / 0      itself       "True"/"False"
//   float      halves to even, raising out of range  ...        <> 0         FloatToStr
//   date       as float                                         <> 0         DateTimeToStr
//   text       StrToInt or StrToFloat rounded; StrToFloat; StrToCurr;
//              StrToDateTime; "True"/"False" or a number <> 0
//   error, object, array: raise (only to their own kind)

Int64 Variant::AsInt64() const
{
    // Each conversion switches on the class of the value, not on its exact type. Null has no case
    // here and so raises along with errors, objects and arrays.
    switch (ClassOfVariant(*this)) {
    case TVarClass::Empty:
        return 0;
    case TVarClass::Ordinal:
    case TVarClass::Boolean:
        return VarOrdinalOf(*this);
    case TVarClass::Float:
    case TVarClass::Date:
        return VarRoundFloat(std::get<Double>(FValue));
    case TVarClass::Currency:
        return VarRoundCurrency(Currency::FromRaw(std::get<Int64>(FValue)));
    case TVarClass::String: {
        const String& text = std::get<String>(FValue);
        Int64 value = 0;
        // Whole-number text is taken directly. Text such as "2.5" fails here, is parsed as a float
        // and is rounded to 2.
        if (TryStrToInt64(text, value))
            return value;
        return VarRoundFloat(VarParseFloatText(text));
    }
    default:
        RaiseVarCast();
    }
}

Integer Variant::AsInteger() const
{
    return static_cast<Integer>(*this);
}

Extended Variant::AsExtended() const
{
    switch (ClassOfVariant(*this)) {
    case TVarClass::Empty:
        return 0;
    case TVarClass::Ordinal:
    case TVarClass::Boolean:
        // Goes through VarOrdinalOf so that True becomes -1, the same as in AsInt64.
        return static_cast<Extended>(VarOrdinalOf(*this));
    case TVarClass::Float:
    case TVarClass::Date:
        return std::get<Double>(FValue);
    case TVarClass::Currency:
        return Currency::FromRaw(std::get<Int64>(FValue)).ToExtended();
    case TVarClass::String:
        return VarParseFloatText(std::get<String>(FValue));
    default:
        RaiseVarCast();
    }
}

// Reads the kinds held as a Double or a currency directly and sends the rest through AsExtended,
// which also raises for Null, errors, objects and arrays.
Double Variant::AsDouble() const
{
    if (FType == varDouble || FType == varSingle || FType == varDate)
        return std::get<Double>(FValue);
    if (FType == varCurrency)
        return Currency::FromRaw(std::get<Int64>(FValue)).ToDouble();
    const Extended value = AsExtended();
    // Raises for a finite Extended too large for a Double, such as 1e400. Infinity and NaN are let
    // through because a Double can hold them.
    if (std::isfinite(value) && std::fabs(value) > DBL_MAX)
        RaiseVarOverflow();
    return static_cast<Double>(value);
}

Currency Variant::AsCurrency() const
{
    switch (ClassOfVariant(*this)) {
    case TVarClass::Empty:
        return Currency();
    case TVarClass::Ordinal:
    case TVarClass::Boolean:
        // Scaled in 128 bits, where no Int64 times 10,000 can overflow, and checked afterwards.
        // 922337203685477 still fits, and 922337203685478 raises.
        return VarCurrencyFromInt128(__int128(VarOrdinalOf(*this)) * Currency::Scale);
    case TVarClass::Float:
    case TVarClass::Date:
        return VarCurrencyFromFloat(std::get<Double>(FValue));
    case TVarClass::Currency:
        return Currency::FromRaw(std::get<Int64>(FValue));
    case TVarClass::String: {
        Currency value;
        // The text is parsed straight into a currency and does not pass through the float
        // conversion above.
        if (!TryStrToCurr(std::get<String>(FValue), value))
            RaiseVarCast();
        return value;
    }
    default:
        RaiseVarCast();
    }
}

TDateTime Variant::AsDateTime() const
{
    // Text is the one kind read as a written date. Other kinds are taken as a count of days, so
    // the number 1.5 is noon on 1899-12-31.
    if (FType == varString || FType == varOleStr) {
        TDateTime value = 0;
        if (!TryStrToDateTime(std::get<String>(FValue), value))
            RaiseVarCast();
        return value;
    }
    return AsDouble();
}

bool Variant::AsBoolean() const
{
    switch (ClassOfVariant(*this)) {
    case TVarClass::Empty:
        return false;
    case TVarClass::Ordinal:
    case TVarClass::Boolean:
    case TVarClass::Currency:
        // One test serves three kinds because they share the Int64. For a currency it is the raw
        // count, so 0.0001 is already True.
        return std::get<Int64>(FValue) != 0;
    case TVarClass::Float:
    case TVarClass::Date:
        return std::get<Double>(FValue) != 0;
    case TVarClass::String: {
        bool value = false;
        if (!VarTryParseBoolean(std::get<String>(FValue), value))
            RaiseVarCast();
        return value;
    }
    default:
        RaiseVarCast();
    }
}

String Variant::AsString() const
{
    // Switches on the exact type, unlike the other conversions, because Single and Double are
    // printed differently. Null gives an empty text here instead of raising.
    switch (FType) {
    case varEmpty:
    case varNull:
        return String();
    case varBoolean:
        return std::get<Int64>(FValue) ? "True" : "False";
    // A Single shows the digits it holds, not the noise of its widening.
    case varSingle:
        // For example, 0.1 as a Single widens to about 0.100000001490116, and seven digits bring
        // it back to 0.1.
        return FloatToStrF(std::get<Double>(FValue), ffGeneral, 7, 0);
    case varDouble:
        return FloatToStr(std::get<Double>(FValue));
    case varDate:
        return DateTimeToStr(std::get<Double>(FValue));
    case varCurrency:
        return CurrToStr(Currency::FromRaw(std::get<Int64>(FValue)));
    case varString:
    case varOleStr:
        return std::get<String>(FValue);
    default:
        // The integer types share one text form, so they are caught by class instead of being
        // listed. What remains is an error, an object, an array or an unknown type.
        if (ClassOfVariant(*this) == TVarClass::Ordinal)
            return IntToStr(std::get<Int64>(FValue));
        RaiseVarCast();
    }
}

// Builds the UTF-8 text first, so numbers and dates convert the same way as in AsString.
WideString Variant::AsWideString() const
{
    return VarUtf8ToUtf16(AsString());
}

// Other kinds are not converted to an object. The pointer returned can be null, because a Variant
// may hold a null object.
std::shared_ptr<IDispatch> Variant::AsDispatch() const
{
    if (FType != varDispatch)
        RaiseVarCast();
    return std::get<std::shared_ptr<IDispatch>>(FValue);
}

Integer Variant::AsError() const
{
    if (FType != varError)
        RaiseVarCast();
    return static_cast<Integer>(std::get<Int64>(FValue));
}

namespace {

// Lets varVariant and varUnknown through although neither has a class. VarAsType returns the value
// as it is for the first; for the second it raises a cast error instead of a bad-type error.
bool IsKnownVarType(TVarType type)
{
    return type == varVariant || type == varUnknown || VarClassOf(type) != TVarClass::Unknown;
}

// Gives an Int64 the requested integer type after a range check, so nothing is cut off silently.
// Because True converts to -1, asking for it as a varByte raises an overflow, while varSmallint
// holds it.
Variant VarOrdinalAs(Int64 value, TVarType type)
{
    Int64 low = 0;
    Int64 high = 0;
    switch (type) {
    case varShortInt:
        low = INT8_MIN, high = INT8_MAX;
        break;
    case varByte:
        low = 0, high = UINT8_MAX;
        break;
    case varSmallint:
        low = INT16_MIN, high = INT16_MAX;
        break;
    case varWord:
        low = 0, high = UINT16_MAX;
        break;
    case varInteger:
        low = INT32_MIN, high = INT32_MAX;
        break;
    case varLongWord:
        low = 0, high = UINT32_MAX;
        break;
    default:
        // Of the integer types only varInt64 gets here, and an Int64 needs no range check.
        return TVariantAccess::Make(varInt64, value);
    }
    if (value < low || value > high)
        RaiseVarOverflow();
    return TVariantAccess::Make(type, value);
}

} // namespace

// Works in stages whose order matters: reject unknown types, return a value that already fits,
// make Empty or Null from whatever came in, refuse sources that cannot be converted, and only then
// convert by the class of the target.
Variant VarAsType(const Variant& v, TVarType type)
{
    if (!IsKnownVarType(type & ~varArray))
        throw EVariantBadVarTypeError(SVarBadType);
    // Has to come before the source check below, so that an array, error or object can still be
    // asked for as the type it already has.
    if (type == v.GetVarType() || type == varVariant)
        return v;
    if (type == varEmpty)
        return Variant();
    if (type == varNull)
        return Null();
    const TVarClass source = ClassOfVariant(v);
    // These sources would otherwise raise in some conversions but not be judged in one place.
    // Empty and Null go on to the conversions, where Empty becomes a zero and Null raises unless
    // text is wanted.
    if (source == TVarClass::Array || source == TVarClass::Error || source == TVarClass::Dispatch)
        RaiseVarCast();
    switch (VarClassOf(type)) {
    case TVarClass::Ordinal:
        return VarOrdinalAs(v.AsInt64(), type);
    case TVarClass::Boolean:
        return Variant(v.AsBoolean());
    case TVarClass::Float: {
        const Double value = v.AsDouble();
        if (type == varDouble)
            return Variant(value);
        // A finite Double beyond the Single range, such as 1e39, raises instead of becoming
        // infinity. Infinity and NaN pass.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
            RaiseVarOverflow();
        return Variant(static_cast<float>(value));
    }
    case TVarClass::Currency:
        return Variant(v.AsCurrency());
    case TVarClass::Date:
        return VarFromDateTime(v.AsDateTime());
    case TVarClass::String:
        // Passes the requested type on, so the same UTF-8 text comes out tagged as varString or
        // varOleStr as asked.
        return TVariantAccess::Make(type, v.AsString());
    default:
        RaiseVarCast();
    }
}

String VarToStr(const Variant& v)
{
    return v.AsString();
}

// The default replaces Null alone; an Empty value still gives an empty text.
String VarToStrDef(const Variant& v, const String& defaultValue)
{
    return VarIsNull(v) ? defaultValue : v.AsString();
}

WideString VarToWideStr(const Variant& v)
{
    return v.AsWideString();
}

TDateTime VarToDateTime(const Variant& v)
{
    return VarAsType(v, varDate).AsDateTime();
}

// ---- 3. Comparison ------------------------------------------------------------
//
// Null against anything: equal only to Null, and before every other value.
// Otherwise (both sides not Null):
//   Empty          becomes the other side's zero: 0, "" or False
//   text, text     AnsiCompareStr (case-sensitive, the user's collation)
//   Boolean, Boolean or text   as Booleans, False before True
//   date, any      as dates, a text read as a date
//   text, number   the text read as the number's kind (currency or float)
//   numbers        exact between integers and currency, else as floats
//   arrays, objects, errors: EVariantInvalidOpError

namespace {

// Unordered is what NaN produces. It makes every comparison operator answer false except !=.
enum class TVarOrder { Less, Equal, Greater, Unordered };

// Needs no more than < and == from T, so it serves Int64, __int128, bool, int and floating values
// alike. Two operands that are neither less, greater nor equal must include a NaN.
template <typename T> TVarOrder VarOrderOf(T a, T b)
{
    if (a < b)
        return TVarOrder::Less;
    if (b < a)
        return TVarOrder::Greater;
    if (a == b)
        return TVarOrder::Equal;
    return TVarOrder::Unordered;
}

// A number as one of three kinds, for comparison and arithmetic.
struct TVarNumber {
    // Kind says which field counts: Int for the first two, Float for the last. The same Int means
    // different amounts by kind, so 20000 is 2 as a currency, and code that mixes kinds has to
    // scale first.
    enum TKind : Byte { nkInteger, nkCurrency, nkFloat };
    TKind Kind = nkInteger;
    Int64 Int = 0;              // nkInteger: the value; nkCurrency: the amount x 10,000
    Extended Float = 0;         // nkFloat
    TVarType Type = varInteger; // the kind it came from, for the result's kind

    Extended AsExtended() const
    {
        switch (Kind) {
        case nkInteger:
            return static_cast<Extended>(Int);
        case nkCurrency:
            // Goes through Double so that a currency of 0.1 gets the same rounding as a Variant
            // made from the double 0.1, and the two compare equal. The nearest Extended to 0.1
            // would differ from it.
            return Currency::FromRaw(Int).ToDouble();
        default:
            return Float;
        }
    }
};

// These makers fill the fields by position, so they depend on the order Kind, Int, Float, Type in
// TVarNumber.
TVarNumber VarIntegerNumber(Int64 value, TVarType type)
{
    return {TVarNumber::nkInteger, value, 0, type};
}
TVarNumber VarCurrencyNumber(Int64 raw)
{
    return {TVarNumber::nkCurrency, raw, 0, varCurrency};
}
TVarNumber VarFloatNumber(Extended value)
{
    return {TVarNumber::nkFloat, 0, value, varDouble};
}

// The number of an ordinal, Boolean, float, currency or date value.
TVarNumber VarNumberOf(const Variant& v)
{
    switch (ClassOfVariant(v)) {
    case TVarClass::Ordinal:
        return VarIntegerNumber(TVariantAccess::Int(v), v.GetVarType());
    case TVarClass::Boolean:
        // Typed as varSmallint so that a Boolean does not force an Int64 result in VarIntegerOp.
        return VarIntegerNumber(VarOrdinalOf(v), varSmallint);
    case TVarClass::Currency:
        return VarCurrencyNumber(TVariantAccess::Int(v));
    case TVarClass::Float:
    case TVarClass::Date:
        return VarFloatNumber(TVariantAccess::Float(v));
    default:
        // Text, Null and Empty raise here too, so callers have to deal with them before asking for
        // a number.
        RaiseVarOp();
    }
}

// A text read as the kind of the number it meets: a currency next to a
// currency, a Double next to a float (so "0.1" meets 0.1), else an Extended.
TVarNumber VarNumberOfText(const Variant& text, TVarNumber::TKind partner)
{
    switch (partner) {
    case TVarNumber::nkCurrency:
        return VarCurrencyNumber(text.AsCurrency().Value);
    case TVarNumber::nkFloat:
        return VarFloatNumber(text.AsDouble());
    default:
        // Next to an integer the text stays an Extended. At 80 bits that holds an Int64 exactly,
        // while a Double would start to round whole numbers past 2^53.
        return VarFloatNumber(text.AsExtended());
    }
}

TVarOrder VarCompareNumbers(const TVarNumber& a, const TVarNumber& b)
{
    using N = TVarNumber;
    if (a.Kind == N::nkInteger && b.Kind == N::nkInteger)
        return VarOrderOf(a.Int, b.Int);
    if (a.Kind == N::nkCurrency && b.Kind == N::nkCurrency)
        return VarOrderOf(a.Int, b.Int);
    // An integer against a currency is compared in units of 1/10,000 with no floating step: 2
    // becomes 20000 and equals the currency 2.0000. The 128-bit scale keeps a large integer from
    // overflowing.
    if (a.Kind != N::nkFloat && b.Kind != N::nkFloat) {
        const __int128 scale = Currency::Scale;
        const __int128 left = a.Kind == N::nkCurrency ? a.Int : a.Int * scale;
        const __int128 right = b.Kind == N::nkCurrency ? b.Int : b.Int * scale;
        return VarOrderOf(left, right);
    }
    // At least one side is a float here, so both are compared as Extended.
    return VarOrderOf(a.AsExtended(), b.AsExtended());
}

// Null and Empty pass as scalars, because the callers settle them by rules of their own.
bool VarIsScalarClass(TVarClass c)
{
    return c != TVarClass::Array && c != TVarClass::Dispatch && c != TVarClass::Error &&
           c != TVarClass::Unknown;
}

// The zero that Empty stands for next to `other`.
Variant VarZeroLike(const Variant& other)
{
    switch (ClassOfVariant(other)) {
    case TVarClass::String:
        // Takes over the other side's string type, so Empty next to a varOleStr becomes a
        // varOleStr.
        return TVariantAccess::Make(other.GetVarType(), String());
    case TVarClass::Boolean:
        return Variant(false);
    case TVarClass::Date:
        return VarFromDateTime(0);
    default:
        // An Integer 0 also serves currencies and floats, since the number routines bring the two
        // kinds together.
        return Variant(0);
    }
}

// Both sides are neither Null nor Empty.
TVarOrder VarCompareNonNull(const Variant& a, const Variant& b)
{
    // The order of the tests decides how a mixed pair is read. Text with text and the Boolean
    // pairs come first, then dates, and plain numbers take what is left.
    const TVarClass ca = ClassOfVariant(a);
    const TVarClass cb = ClassOfVariant(b);
    if (ca == TVarClass::String && cb == TVarClass::String)
        return VarOrderOf(AnsiCompareStr(TVariantAccess::Text(a), TVariantAccess::Text(b)), 0);
    const bool aBool = ca == TVarClass::Boolean;
    const bool bBool = cb == TVarClass::Boolean;
    // A Boolean against a number is left out on purpose of the rule: it falls through to the
    // numbers as -1 or 0, so True equals -1 and not 1.
    if ((aBool && (bBool || cb == TVarClass::String)) || (bBool && ca == TVarClass::String))
        return VarOrderOf(a.AsBoolean(), b.AsBoolean());
    // Placed before the text cases so that text beside a date is read as a date and not as a
    // number.
    if (ca == TVarClass::Date || cb == TVarClass::Date)
        return VarOrderOf(a.AsDateTime(), b.AsDateTime());
    if (ca == TVarClass::String) {
        // The number is worked out first because its kind decides how the text is parsed.
        const TVarNumber right = VarNumberOf(b);
        return VarCompareNumbers(VarNumberOfText(a, right.Kind), right);
    }
    if (cb == TVarClass::String) {
        const TVarNumber left = VarNumberOf(a);
        return VarCompareNumbers(left, VarNumberOfText(b, left.Kind));
    }
    return VarCompareNumbers(VarNumberOf(a), VarNumberOf(b));
}

// The order of two values, Null first. Raises as described above.
TVarOrder VarCompareOrder(const Variant& a, const Variant& b)
{
    const TVarClass ca = ClassOfVariant(a);
    const TVarClass cb = ClassOfVariant(b);
    // Comes before the Null test, so comparing Null with an array raises instead of giving an
    // order.
    if (!VarIsScalarClass(ca) || !VarIsScalarClass(cb))
        RaiseVarOp();
    if (ca == TVarClass::Null || cb == TVarClass::Null)
        return ca == cb ? TVarOrder::Equal
                        : (ca == TVarClass::Null ? TVarOrder::Less : TVarOrder::Greater);
    // Needed as a case of its own: replacing one Empty by a zero would leave the other for
    // VarNumberOf, which raises on it.
    if (ca == TVarClass::Empty && cb == TVarClass::Empty)
        return TVarOrder::Equal;
    if (ca == TVarClass::Empty)
        return VarCompareNonNull(VarZeroLike(b), b);
    if (cb == TVarClass::Empty)
        return VarCompareNonNull(a, VarZeroLike(a));
    return VarCompareNonNull(a, b);
}

} // namespace

bool operator==(const Variant& a, const Variant& b)
{
    return VarCompareOrder(a, b) == TVarOrder::Equal;
}
bool operator!=(const Variant& a, const Variant& b)
{
    // As the negation of ==, this is true when NaN is involved.
    return !(a == b);
}
bool operator<(const Variant& a, const Variant& b)
{
    return VarCompareOrder(a, b) == TVarOrder::Less;
}
bool operator>(const Variant& a, const Variant& b)
{
    return VarCompareOrder(a, b) == TVarOrder::Greater;
}

bool operator<=(const Variant& a, const Variant& b)
{
    const TVarOrder order = VarCompareOrder(a, b);
    // Names both accepted orders because !(a > b) would be true for Unordered.
    return order == TVarOrder::Less || order == TVarOrder::Equal;
}

bool operator>=(const Variant& a, const Variant& b)
{
    const TVarOrder order = VarCompareOrder(a, b);
    return order == TVarOrder::Greater || order == TVarOrder::Equal;
}

// Stricter than the operators about missing values. Empty == 0 is true, but here Empty and Null
// match just their own kind, so Empty against 0 is vrNotEqual.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    const bool aClear = VarIsEmpty(a) || VarIsNull(a);
    const bool bClear = VarIsEmpty(b) || VarIsNull(b);
    // Decided by type before VarCompareOrder is called, so Null or Empty against an array or
    // object gives vrNotEqual and does not raise.
    if (aClear || bClear)
        return a.GetVarType() == b.GetVarType() ? vrEqual : vrNotEqual;
    switch (VarCompareOrder(a, b)) {
    case TVarOrder::Equal:
        return vrEqual;
    case TVarOrder::Less:
        return vrLessThan;
    case TVarOrder::Greater:
        return vrGreaterThan;
    default:
        // Unordered lands here, so NaN is not even the same value as itself.
        return vrNotEqual;
    }
}

bool VarSameValue(const Variant& a, const Variant& b)
{
    return VarCompareValue(a, b) == vrEqual;
}

// ---- 4. Arithmetic ------------------------------------------------------------
//
// Null on either side gives Null; Empty stands for the other side's zero.
//   text + text        joined
//   date +- number     a date; date - date and date + date a Double
//   integers           Integer while the result fits, else Int64 (always Int64
//                      when an operand is Int64); overflow of Int64 raises
//   currency           with integers or currency: a currency (+ - *)
//   floats             a Double; a text meeting a number is read as a number
//   /                  always a Double (currency and integers included)
// Floating results raise as the platform's floating unit does: EZeroDivide,
// EInvalidOp, EOverflow.

namespace {

enum class TVarOp { Add, Subtract, Multiply, Divide };

// Computes in Extended, narrows to Double and turns bad results into exceptions. The exceptions
// are meant for results that go wrong from finite operands; infinity or NaN already present in an
// operand passes through, apart from division by zero.
Double VarFloatOp(Extended a, Extended b, TVarOp op)
{
    Extended result = 0;
    switch (op) {
    case TVarOp::Add:
        result = a + b;
        break;
    case TVarOp::Subtract:
        result = a - b;
        break;
    case TVarOp::Multiply:
        result = a * b;
        break;
    case TVarOp::Divide:
        // Checked before dividing, because the quotient would only be infinity or NaN. 5 / 0
        // raises EZeroDivide, while 0 / 0 and NaN / 0 raise EInvalidOp.
        if (b == 0) {
            if (a == 0 || std::isnan(a))
                throw EInvalidOp(SInvalidOp);
            throw EZeroDivide(SZeroDivide);
        }
        result = a / b;
        break;
    }
    // Narrowed before the check: 1e300 * 1e300 is 1e600, which an 80-bit Extended holds but a
    // Double does not, and it has to raise EOverflow.
    const Double narrowed = static_cast<Double>(result);
    if (std::isfinite(a) && std::isfinite(b) && !std::isfinite(narrowed)) {
        if (std::isnan(narrowed))
            throw EInvalidOp(SInvalidOp);
        throw EOverflow(SVarFloatOverflow);
    }
    return narrowed;
}

// Picks the result type by size: 2147483647 + 1 no longer fits an Integer and becomes an Int64.
// With wide set, even a small value stays an Int64.
Variant VarIntegerResult(Int64 value, bool wide)
{
    if (!wide && value >= INT32_MIN && value <= INT32_MAX)
        return Variant(static_cast<Integer>(value));
    return TVariantAccess::Make(varInt64, value);
}

Variant VarIntegerOp(const TVarNumber& a, const TVarNumber& b, TVarOp op)
{
    Int64 result = 0;
    bool overflow = false;
    switch (op) {
    case TVarOp::Add:
        // The builtin computes the result and reports whether it was cut off, which avoids the
        // undefined behaviour of a plain signed overflow.
        overflow = __builtin_add_overflow(a.Int, b.Int, &result);
        break;
    case TVarOp::Subtract:
        overflow = __builtin_sub_overflow(a.Int, b.Int, &result);
        break;
    case TVarOp::Multiply:
        overflow = __builtin_mul_overflow(a.Int, b.Int, &result);
        break;
    case TVarOp::Divide:
        // Division leaves the integers altogether, so 7 / 2 is the Double 3.5.
        return Variant(VarFloatOp(a.AsExtended(), b.AsExtended(), op));
    }
    if (overflow)
        RaiseVarOverflow();
    // An Int64 operand is the one thing that makes the result wide, so two Bytes add up to an
    // Integer.
    return VarIntegerResult(result, a.Type == varInt64 || b.Type == varInt64);
}

// Currency with currency or an integer; / gives a Double.
Variant VarCurrencyOp(const TVarNumber& a, const TVarNumber& b, TVarOp op)
{
    const __int128 scale = Currency::Scale;
    // Brings a plain integer to units of 1/10,000, in 128 bits so that a large one cannot overflow
    // before the final range check.
    const __int128 left = a.Kind == TVarNumber::nkCurrency ? a.Int : a.Int * scale;
    const __int128 right = b.Kind == TVarNumber::nkCurrency ? b.Int : b.Int * scale;
    switch (op) {
    case TVarOp::Add:
        return Variant(VarCurrencyFromInt128(left + right));
    case TVarOp::Subtract:
        return Variant(VarCurrencyFromInt128(left - right));
    case TVarOp::Multiply: {
        // With just one currency the raw product already has four decimals: 1.5 * 3 is 15000 * 3 =
        // 45000, which is 4.5. The scaled left and right would count the factor twice.
        if (a.Kind != TVarNumber::nkCurrency || b.Kind != TVarNumber::nkCurrency)
            return Variant(VarCurrencyFromInt128(__int128(a.Int) * b.Int));
        // Four decimals times four decimals: drop four, halves to even.
        const __int128 product = __int128(a.Int) * b.Int;
        // 1.5 * 0.0003 is 15000 * 3 = 45000: quotient 4, remainder 5000, an exact half, and the
        // even 4 stays, giving 0.0004. With 0.0005 the product is 75000, and the odd 7 goes to 8.
        __int128 quotient = product / scale;
        const __int128 remainder = product % scale;
        const __int128 twice = 2 * (remainder < 0 ? -remainder : remainder);
        if (twice > scale || (twice == scale && quotient % 2 != 0))
            quotient += remainder < 0 ? -1 : 1;
        return Variant(VarCurrencyFromInt128(quotient));
    }
    case TVarOp::Divide:
        break;
    }
    return Variant(VarFloatOp(a.AsExtended(), b.AsExtended(), op));
}

// The widest kind wins: a float on either side makes the whole operation floating, otherwise a
// currency makes it currency, and integers are left for two integers.
Variant VarNumberOp(const TVarNumber& a, const TVarNumber& b, TVarOp op)
{
    using N = TVarNumber;
    if (a.Kind == N::nkFloat || b.Kind == N::nkFloat)
        return Variant(VarFloatOp(a.AsExtended(), b.AsExtended(), op));
    if (a.Kind == N::nkCurrency || b.Kind == N::nkCurrency)
        return VarCurrencyOp(a, b, op);
    return VarIntegerOp(a, b, op);
}

Variant VarDateOp(const Variant& a, const Variant& b, TVarOp op)
{
    const bool aDate = a.GetVarType() == varDate;
    const bool bDate = b.GetVarType() == varDate;
    // Both sides become day counts, so text beside a date has to read as a date; a plain number is
    // taken as days.
    const Double result = VarFloatOp(a.AsDateTime(), b.AsDateTime(), op);
    // Adding or subtracting gives a date when exactly one side is one. Two dates cancel out to a
    // number of days, and multiplying or dividing gives a plain Double.
    const bool staysDate = (op == TVarOp::Add || op == TVarOp::Subtract) && aDate != bDate;
    return staysDate ? VarFromDateTime(result) : Variant(result);
}

// Settles the special kinds in a fixed order before it reaches numbers: unsupported kinds raise
// even beside Null, then Null spreads, then Empty is replaced, then text is joined, then dates are
// handled.
Variant VarBinaryOp(const Variant& left, const Variant& right, TVarOp op)
{
    const TVarClass cl = ClassOfVariant(left);
    const TVarClass cr = ClassOfVariant(right);
    if (!VarIsScalarClass(cl) || !VarIsScalarClass(cr))
        RaiseVarOp();
    if (cl == TVarClass::Null || cr == TVarClass::Null)
        return Null();
    // Replaces Empty and starts over; neither side is Empty after that, so this happens at most
    // once. Empty + "abc" becomes "" + "abc", and two Empties become 0 and 0.
    if (cl == TVarClass::Empty || cr == TVarClass::Empty) {
        const Variant a = cl == TVarClass::Empty
                              ? (cr == TVarClass::Empty ? Variant(0) : VarZeroLike(right))
                              : left;
        // Looks at a instead of left, because left may be Empty itself and a already holds its
        // replacement.
        const Variant b = cr == TVarClass::Empty ? VarZeroLike(a) : right;
        return VarBinaryOp(a, b, op);
    }
    // Only + joins text. "2" * "3" goes on to the numbers below and gives the Double 6.
    if (cl == TVarClass::String && cr == TVarClass::String && op == TVarOp::Add) {
        // The joined text is a varOleStr when both sides are; a mixed pair gives a varString.
        const bool wide = left.GetVarType() == varOleStr && right.GetVarType() == varOleStr;
        return TVariantAccess::Make(wide ? varOleStr : varString,
                                    TVariantAccess::Text(left) + TVariantAccess::Text(right));
    }
    if (cl == TVarClass::Date || cr == TVarClass::Date)
        return VarDateOp(left, right, op);
    if (cl == TVarClass::String && cr == TVarClass::String)
        return VarNumberOp(VarNumberOfText(left, TVarNumber::nkFloat),
                           VarNumberOfText(right, TVarNumber::nkFloat), op);
    if (cl == TVarClass::String) {
        const TVarNumber b = VarNumberOf(right);
        // The number's kind steers the result as well: "2" + 3 gives the Double 5, while text
        // beside a currency is read as a currency and the sum stays one.
        return VarNumberOp(VarNumberOfText(left, b.Kind), b, op);
    }
    if (cr == TVarClass::String) {
        const TVarNumber a = VarNumberOf(left);
        return VarNumberOp(a, VarNumberOfText(right, a.Kind), op);
    }
    return VarNumberOp(VarNumberOf(left), VarNumberOf(right), op);
}

} // namespace

Variant operator+(const Variant& a, const Variant& b)
{
    return VarBinaryOp(a, b, TVarOp::Add);
}
Variant operator-(const Variant& a, const Variant& b)
{
    return VarBinaryOp(a, b, TVarOp::Subtract);
}
Variant operator*(const Variant& a, const Variant& b)
{
    return VarBinaryOp(a, b, TVarOp::Multiply);
}
Variant operator/(const Variant& a, const Variant& b)
{
    return VarBinaryOp(a, b, TVarOp::Divide);
}

Variant operator-(const Variant& a)
{
    switch (ClassOfVariant(a)) {
    case TVarClass::Null:
        return Null();
    case TVarClass::Empty:
        return Variant(0);
    case TVarClass::Ordinal:
    case TVarClass::Boolean: {
        // True counts as -1, so its negation is the Integer 1.
        const Int64 value = VarOrdinalOf(a);
        // The lowest Int64 has no positive counterpart, so negating it would overflow.
        if (value == std::numeric_limits<Int64>::min())
            RaiseVarOverflow();
        // Negating the Integer -2147483648 gives 2147483648, which VarIntegerResult returns as an
        // Int64.
        return VarIntegerResult(-value, a.GetVarType() == varInt64);
    }
    case TVarClass::Currency: {
        const Int64 raw = TVariantAccess::Int(a);
        if (raw == std::numeric_limits<Int64>::min())
            RaiseVarOverflow();
        return Variant(Currency::FromRaw(-raw));
    }
    case TVarClass::Float:
    case TVarClass::Date:
        // Keeps the type, so a Single stays a Single and a date stays a date.
        return TVariantAccess::Make(a.GetVarType(), -TVariantAccess::Float(a));
    case TVarClass::String:
        // Text is read as a number and comes back as a Double, even when it shows a whole number.
        return Variant(-a.AsDouble());
    default:
        RaiseVarOp();
    }
}

Variant& Variant::operator+=(const Variant& other)
{
    // The result is complete before it is assigned, so an operation that raises leaves this value
    // alone, and v += v works. The type may change, for example from Integer to Int64.
    return *this = *this + other;
}
Variant& Variant::operator-=(const Variant& other)
{
    return *this = *this - other;
}
Variant& Variant::operator*=(const Variant& other)
{
    return *this = *this * other;
}
Variant& Variant::operator/=(const Variant& other)
{
    return *this = *this / other;
}

// ---- 5. Factories, tests and late binding ---------------------------------------

Variant Null()
{
    return Variant::MakeNull();
}
Variant Unassigned()
{
    return Variant();
}
// Marks an argument that was left out. It is an error value, not Empty, and VarIsEmptyParam
// recognises it by its code.
Variant EmptyParam()
{
    return Variant::FromError(DISP_E_PARAMNOTFOUND);
}
Variant VarFromDateTime(TDateTime value)
{
    return Variant::FromDateTime(value);
}
Variant VarAsError(Integer code)
{
    return Variant::FromError(code);
}

TVarType VarType(const Variant& v)
{
    return v.GetVarType();
}
// Compares the exact type, so an array of bytes is not a varByte.
bool VarIsType(const Variant& v, TVarType type)
{
    return v.GetVarType() == type;
}
bool VarIsEmpty(const Variant& v)
{
    return v.GetVarType() == varEmpty;
}
bool VarIsNull(const Variant& v)
{
    return v.GetVarType() == varNull;
}

// True for Empty and for a null object. Null does not count as clear here.
bool VarIsClear(const Variant& v)
{
    return VarIsEmpty(v) || (v.GetVarType() == varDispatch && !TVariantAccess::Dispatch(v));
}

bool VarIsArray(const Variant& v)
{
    return (v.GetVarType() & varArray) != 0;
}
bool VarIsStr(const Variant& v)
{
    return ClassOfVariant(v) == TVarClass::String;
}

bool VarIsOrdinal(const Variant& v)
{
    const TVarClass c = ClassOfVariant(v);
    return c == TVarClass::Ordinal || c == TVarClass::Boolean;
}

// A currency counts as a float in this test but a date does not, so VarIsNumeric is false for
// dates and true for Booleans.
bool VarIsFloat(const Variant& v)
{
    const TVarClass c = ClassOfVariant(v);
    return c == TVarClass::Float || c == TVarClass::Currency;
}

bool VarIsNumeric(const Variant& v)
{
    return VarIsOrdinal(v) || VarIsFloat(v);
}
bool VarIsError(const Variant& v)
{
    return v.GetVarType() == varError;
}

bool VarIsEmptyParam(const Variant& v)
{
    // The kind is tested first because AsError raises on a value that is not an error.
    return VarIsError(v) && v.AsError() == DISP_E_PARAMNOTFOUND;
}

void VarClear(Variant& v)
{
    v.Clear();
}

// Late-bound call: hands the name, flags and arguments to the object and returns its answer. A
// value that is not an object and a null object raise the same error.
Variant Variant::DispatchInvoke(const String& name, Word flags, const TVariantArgs& args) const
{
    if (FType != varDispatch)
        RaiseVarOp();
    const auto& object = std::get<std::shared_ptr<IDispatch>>(FValue);
    if (!object)
        RaiseVarOp();
    return object->Invoke(name, flags, args);
}
