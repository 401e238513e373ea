// The text and number field kinds. Booleans, dates, binary values, blobs
// and aggregates are in FieldKindsOther.cpp.

#include "platform/db/FieldKindsText.h"

#include "platform/db/DataSet.h"
#include "platform/db/FieldData.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The decimal text IntToStr gives, written into Text's own storage.
void SetDecimalText(String& Text, Int64 Value)
{
    // An Int64 needs at most 20 characters, "-9223372036854775808", so 24 leave to_chars no way to
    // run out of room. It writes no terminator, so its end pointer gives the length.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), Value).ptr;
    Text.assign(digits, end);
}

void SetFieldDigits(TFieldChars& chars, bool withFloat)
{
    // Builds the set the number constructors hand to SetValidChars. Signs are in it for both
    // kinds; the decimal separator and the exponent letters are added only for kinds that take
    // fractions, so 1.5E3 can be typed there and not in an integer field.
    chars.Clear();
    for (unsigned char c = '0'; c <= '9'; ++c)
        chars.Include(c);
    chars.Include(static_cast<unsigned char>('+'));
    chars.Include(static_cast<unsigned char>('-'));
    if (withFloat) {
        chars.Include(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
        chars.Include(static_cast<unsigned char>('E'));
        chars.Include(static_cast<unsigned char>('e'));
    }
}

// The text a dataset stores an infinite REAL as ("inf", "-inf", as printf
// writes it), which the number reader refuses.
bool ReadInfinityText(const String& Text, Double& Value)
{
    // Only a leading minus is taken off before the comparison, so "-inf" matches and "+inf" does
    // not. Value is written only when the text matches.
    const bool negative = !Text.empty() && Text[0] == '-';
    if (!SameText(Text.substr(negative ? 1 : 0), "inf"))
        return false;
    Value = negative ? -std::numeric_limits<Double>::infinity()
                     : std::numeric_limits<Double>::infinity();
    return true;
}

[[noreturn]] void RaiseFieldRange(const TField* field, Double value, Double low, Double high)
{
    // Limits and value arrive as doubles so that one function serves the integer, float and
    // currency kinds. An Int64 past 2^53 may therefore show rounded in the message; the comparison
    // itself was made by the caller in its own type.
    DatabaseErrorFmt(SFieldRangeError, {value, field->GetDisplayName(), low, high});
}

// The end of the longest prefix of `text` that fits `limit` units and does
// not cut a character; `wide` counts UTF-16 units, otherwise bytes.
std::size_t FieldTextCut(const String& text, std::size_t limit, bool wide)
{
    // Index is 1-based and always stands on the first byte of a character, so index - 1 is the
    // byte length of all that fitted. With a limit of 3 bytes, "aé€" costs 1, then 2, then 3 more:
    // the last would make 6, and the cut is at byte 3, after "é".
    std::size_t units = 0;
    Integer index = 1;
    while (index <= Length(text)) {
        const Integer bytes = CharLength(text, index);
        // A character of four UTF-8 bytes lies outside the basic plane and takes a surrogate pair
        // in UTF-16, hence 2 units; shorter ones take 1.
        const std::size_t cost = wide ? (bytes >= 4 ? 2 : 1) : static_cast<std::size_t>(bytes);
        if (units + cost > limit)
            return static_cast<std::size_t>(index - 1);
        units += cost;
        index += bytes;
    }
    return text.size();
}

} // namespace

// ---- TStringField -----------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftString);
    SetSize(20);
}

void TStringField::Publish(TPublisher<TStringField>& p)
{
    // The defaults for FixedChar and Size repeat what the member initializer and the constructor
    // set. Change both places together.
    STATION_PROPERTY(p, EditMask).Default(String());
    STATION_PROPERTY(p, FixedChar).Default(false);
    STATION_PROPERTY(p, Size).Default(20);
}

void TStringField::CheckTypeSize(Integer Value) const
{
    // Zero is a valid size and means no limit, which Truncated relies on; 8192 itself is still
    // accepted.
    if (Value < 0 || Value > dsMaxStringSize)
        DatabaseError(SInvalidFieldSize);
}

String TStringField::Truncated(const String& Value) const
{
    if (GetSize() <= 0)
        return Value;
    return Value.substr(0, FieldTextCut(Value, static_cast<std::size_t>(GetSize()), false));
}

String TStringField::GetAsString() const
{
    // One string, returned in place: a cell read per record copies no text.
    String value;
    // A Null reads as an empty text here, so a caller that must tell the two apart needs
    // GetAsVariant or GetIsNull.
    if (!GetData(&value))
        value.clear();
    return value;
}

void TStringField::GetTextValue(String& Text, bool) const
{
    // Text belongs to the caller and may still hold the previous cell's text, so a Null has to
    // empty it.
    if (!GetData(&Text))
        Text.clear();
}

void TStringField::SetAsString(const String& Value)
{
    // The other typed setters of this class and SetVarValue all end here, so a number or a date
    // written as text is cut by the same rule. A field with no dataset cuts as well. An empty text
    // is stored through SetData, where the number kinds call Clear for it.
    const TDataSet* dataSet = GetDataSet();
    if (dataSet && !dataSet->GetCutsLongText()) {
        SetData(&Value);
        return;
    }
    const String value = Truncated(Value);
    SetData(&value);
}

Variant TStringField::GetAsVariant() const
{
    String value;
    // Null stays distinct from an empty string here, unlike in GetAsString.
    if (!GetData(&value))
        return Null();
    return Variant(value);
}

void TStringField::SetVarValue(const Variant& Value)
{
    SetAsString(Value.AsString());
}

Integer TStringField::GetAsInteger() const
{
    // Null gets no special treatment in the converting readers: it reaches the conversion as an
    // empty text. Only GetAsBoolean tests for that itself.
    return StrToInt(GetAsString());
}

void TStringField::SetAsInteger(Integer Value)
{
    SetAsString(IntToStr(Value));
}

Int64 TStringField::GetAsLargeInt() const
{
    return StrToInt64(GetAsString());
}

void TStringField::SetAsLargeInt(Int64 Value)
{
    SetAsString(IntToStr(Value));
}

Double TStringField::GetAsFloat() const
{
    return static_cast<Double>(StrToFloat(GetAsString()));
}

void TStringField::SetAsFloat(Double Value)
{
    SetAsString(FloatToStr(Value));
}

Currency TStringField::GetAsCurrency() const
{
    return StrToCurr(GetAsString());
}

void TStringField::SetAsCurrency(Currency Value)
{
    SetAsString(CurrToStr(Value));
}

bool TStringField::GetAsBoolean() const
{
    // Only the first character counts, so "Yes" and "true" are true, while "1", an empty text and
    // a Null are false. The test for empty must come first, because value[0] is read after it.
    const String value = GetAsString();
    return !value.empty() &&
           (value[0] == 'T' || value[0] == 't' || value[0] == 'Y' || value[0] == 'y');
}

void TStringField::SetAsBoolean(bool Value)
{
    SetAsString(Value ? "T" : "F");
}

TDateTime TStringField::GetAsDateTime() const
{
    return StrToDateTime(GetAsString());
}

void TStringField::SetAsDateTime(TDateTime Value)
{
    SetAsString(DateTimeToStr(Value));
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner)
{
    // The base constructor has already set Size to 20; only the data type changes.
    SetDataType(ftWideString);
}

Variant TWideStringField::GetAsVariant() const
{
    String value;
    if (!GetData(&value))
        return Null();
    // This is the one difference from the base reading: the variant is made by FromOleStr instead
    // of the plain string constructor.
    return Variant::FromOleStr(value);
}

String TWideStringField::Truncated(const String& Value) const
{
    if (GetSize() <= 0)
        return Value;
    // With Size 3, "a😀b" costs 1 and 2 units, and "b" would be the fourth, so "a😀" is kept
    // although it is five bytes long. The byte count of the base class would keep only "a".
    return Value.substr(0, FieldTextCut(Value, static_cast<std::size_t>(GetSize()), true));
}

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner)
{
    // The base constructor sets Size to 20 first, which CheckTypeSize below would refuse. While
    // the base is being constructed, virtual calls resolve to the base's own version, so that step
    // is not held to the fixed size.
    SetDataType(ftGuid);
    SetSize(38);
}

void TGuidField::CheckTypeSize(Integer Value) const
{
    if (Value != 38)
        DatabaseError(SInvalidFieldSize);
}

// ---- TNumericField ----------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner)
{
    SetAlignment(taRightJustify);
}

void TNumericField::Publish(TPublisher<TNumericField>& p)
{
    STATION_PROPERTY(p, Alignment).Default(taRightJustify);
    STATION_PROPERTY(p, DisplayFormat).Default(String());
    STATION_PROPERTY(p, EditFormat).Default(String());
}

void TNumericField::SetDisplayFormat(const String& Value)
{
    // An unchanged format returns early, so PropertyChanged runs only for a real change. The other
    // setters that call PropertyChanged follow the same pattern.
    if (Value == FDisplayFormat)
        return;
    FDisplayFormat = Value;
    PropertyChanged(false);
}

void TNumericField::SetEditFormat(const String& Value)
{
    if (Value == FEditFormat)
        return;
    FEditFormat = Value;
    PropertyChanged(false);
}

const String& TNumericField::FormatFor(bool DisplayText) const
{
    // The condition groups as (DisplayText || FEditFormat.empty()). An empty result means no
    // format, and callers then use the kind's default text: with only EditFormat set, the shown
    // text gets the default and the edited text gets EditFormat. The reference points at a member,
    // so it must not be kept across a format setter.
    return DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

// The fields holding a double read a whole number their dataset keeps as an
// integer past the digits a double shows (a SQLite NUMERIC column's
// 1234567890123456789) as stored, through GetFloatData: read as a double it
// raises, and a raise and catch per cell made a copy of a column of them
// ten times slower than one of smaller numbers.

Double TNumericField::FloatValue() const
{
    TFloatFieldValue value;
    // A Null counts as 0.0, so callers that care about Null have to ask before this.
    return GetFloatData(value) ? value.Value : 0.0;
}

namespace {

// A double's text in the general format. The few doubles nearest the
// largest round up past it (1.79769313486232E308, infinite as a double):
// they are written rounded toward zero, a text that reads back.
String GeneralFloatText(double Value, Integer Precision)
{
    const String text = FloatToStrF(Value, ffGeneral, Precision, 0);
    double back = 0;
    // The size test comes first so that ordinary values skip the costly reading back. The largest
    // double at 15 digits rounds up to 1.79769313486232E308, which does not read back; scaling it
    // by 1 - 5e-15 takes about half a unit off the last digit or more, and the text becomes
    // 1.79769313486231E308.
    if (std::fabs(Value) < 1.79769313486e308 || TryStrToFloat(text, back))
        return text;
    return FloatToStrF(Value * (1 - 5 * std::pow(10.0, -Precision)), ffGeneral, Precision, 0);
}

} // namespace

String TNumericField::FloatAsString() const
{
    TFloatFieldValue value;
    if (!GetFloatData(value))
        return String();
    // The text always has up to 15 significant digits: neither the formats nor a Precision
    // property affect it, only the text from FloatTextValue.
    return value.IsWhole ? IntToStr(value.Whole) : GeneralFloatText(value.Value, 15);
}

// Read as a double: a text beyond the doubles is refused here, where as an
// extended number it would be stored as infinity. Decimal only: the integer
// reader's "$10" and "0x10" are hexadecimal, which no float, currency or
// NUMERIC column takes ("$10" was stored as 16).
bool TNumericField::ReadFloatText(const String& Value, TDecimalNumber& Number) const
{
    // Returning false leaves Number unset. Callers take it as the request to Clear the field and
    // must not look at Number.
    if (Value.empty())
        return false;
    if (!TryStrToDecimalNumber(Value, Number))
        DatabaseErrorFmt(SInvalidFloatValue, {Value, GetDisplayName()});
    return true;
}

namespace {

// A whole number up to 2^53 as the double it is; false for one past, which
// only the dataset keeps whole (SetWholeData).
bool SetWholeAsFloat(TField& Field, Int64 Value)
{
    // Up to 2^53 a double holds every whole number; 2^53 + 1 would already round to 2^53. Both
    // ends are included.
    constexpr Int64 everyWhole = Int64(1) << 53;
    if (Value < -everyWhole || Value > everyWhole)
        return false;
    // SetAsFloat is virtual, so the field's own range check and storage still apply to the
    // converted number.
    Field.SetAsFloat(static_cast<Double>(Value));
    return true;
}

} // namespace

// A whole number keeps every digit, read from the text's decimal digits.
void TNumericField::SetFloatFromString(const String& Value)
{
    // The last condition also does the storing: SetWholeAsFloat writes the number and returns
    // true, or returns false having written nothing. So "" clears, "1.5" and "12" go through
    // SetAsFloat, and "9007199254740993" goes to SetWholeData. No range check is made on that last
    // path, which is why TFloatField::SetAsString does not use this method.
    TDecimalNumber number;
    if (!ReadFloatText(Value, number))
        Clear();
    else if (!number.IsWhole)
        SetAsFloat(number.Value);
    else if (!SetWholeAsFloat(*this, number.Whole))
        SetWholeData(number.Whole);
}

Variant TNumericField::FloatAsVariant() const
{
    TFloatFieldValue value;
    if (!GetFloatData(value))
        return Null();
    // A whole number kept past a double's digits leaves as an Int64 variant. The SetVarValue of
    // the double kinds tests for varInt64, so copying one field to another by variant keeps every
    // digit.
    return value.IsWhole ? Variant(value.Whole) : Variant(value.Value);
}

// Rounded (halves to even); beyond Integer's range the value is refused.
Integer TNumericField::FloatAsInteger() const
{
    const Double value = GetAsFloat();
    if (!(std::fabs(value) < 2147483648.0))
        DatabaseErrorFmt(SFieldValueError, {GetDisplayName()});
    return static_cast<Integer>(Round(value));
}

Double TNumericField::StoredNumber() const
{
    // Must run inside a catch block: each bare throw below rethrows the exception being handled,
    // and with none active the program would terminate.
    String text;
    Double value = 0;
    // The stored text has a point whatever the user's settings are, so the separator is changed in
    // a local copy and the shared settings stay as they were.
    TFormatSettings point = FormatSettings();
    point.DecimalSeparator = '.';
    // Whole values beyond the kind's range (70000 in a SMALLINT) stay refused;
    // a REAL no integer kind holds (9.3e18, 1e300, infinity) is the number it
    // is: refused, the sum footer left it out and showed the rest as the
    // total.
    if (!ReadStoredText(text))
        throw;
    text = Trim(text);
    if (!TryStrToFloat(text, value, point) && !ReadInfinityText(text, value))
        throw;
    // 1.5 differs from its truncation and is returned. 9.3e18 and infinity are whole by that test
    // but fail the size test, so they are returned too. 70000 in a SMALLINT passes neither and
    // falls through to the rethrow. The negated comparison also counts a NaN as out of range.
    if (value != std::trunc(value) || !(std::fabs(value) < 9223372036854775808.0)) // 2^63
        return value;
    throw;
}

// A whole number kept past a double's digits shows all of them, whatever the
// format, as its stored text.
void TNumericField::FloatTextValue(String& Text, bool DisplayText, bool IsCurrency,
                                   Integer Precision) const
{
    // The order of the cases is the rule: Null, a whole number kept by the dataset, a format, the
    // currency style, and last the general text. A format therefore overrides the currency
    // setting.
    TFloatFieldValue read;
    if (!GetFloatData(read)) {
        Text.clear();
        return;
    }
    if (read.IsWhole) {
        SetDecimalText(Text, read.Whole);
        return;
    }
    const double value = read.Value;
    const String& format = FormatFor(DisplayText);
    if (!format.empty()) {
        Text = FormatFloat(format, value);
    } else if (IsCurrency) {
        // The shown text gets the currency style; the edited text gets plain fixed digits, without
        // a currency symbol.
        Text = FloatToStrF(value, DisplayText ? ffCurrency : ffFixed, Precision,
                           FormatSettings().CurrencyDecimals);
    } else {
        Text = GeneralFloatText(value, Precision);
    }
}

// ---- TIntegerField and its sizes --------------------------------------------

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<Integer>::min(),
                    std::numeric_limits<Integer>::max())
{
}

TIntegerField::TIntegerField(TComponent* AOwner, TFieldType DataType, Int64 Low, Int64 High)
    : TNumericField(AOwner), FLow(Low), FHigh(High)
{
    // FLow and FHigh have no initializers of their own, so each constructor of this family has to
    // come through this one.
    SetDataType(DataType);
    TFieldChars chars;
    SetFieldDigits(chars, false);
    SetValidChars(chars);
}

void TIntegerField::Publish(TPublisher<TIntegerField>& p)
{
    STATION_PROPERTY(p, MaxValue).Default(0);
    STATION_PROPERTY(p, MinValue).Default(0);
}

Integer TIntegerField::GetDataSize() const
{
    // These sizes must agree with the variable types in ReadValue and SetAsLargeInt: two bytes for
    // SmallInt and Word, four for the rest, ftAutoInc included.
    return GetDataType() == ftSmallint || GetDataType() == ftWord ? 2 : 4;
}

Integer TIntegerField::GetDefaultWidth() const
{
    // The widths fit the longest text of each kind: "-32768" has 6 characters, "65535" has 5 and
    // "-2147483648" has 11.
    switch (GetDataType()) {
    case ftSmallint:
        return 6;
    case ftWord:
        return 5;
    default:
        return 11;
    }
}

void TIntegerField::CheckRange(Int64 Value) const
{
    if (FMinValue != 0 || FMaxValue != 0) {
        if (Value < FMinValue || Value > FMaxValue)
            RaiseFieldRange(this, static_cast<Double>(Value), FMinValue, FMaxValue);
    } else if (Value < FLow || Value > FHigh) {
        RaiseFieldRange(this, static_cast<Double>(Value), static_cast<Double>(FLow),
                        static_cast<Double>(FHigh));
    }
}

bool TIntegerField::ReadValue(Integer& Value) const
{
    // GetData gets only an address, so the variable behind it must have the width of the data
    // type. The small kinds read into their own type and are widened afterwards, which keeps the
    // sign of a SmallInt.
    switch (GetDataType()) {
    case ftSmallint: {
        SmallInt value = 0;
        const bool read = GetData(&value);
        Value = value;
        return read;
    }
    case ftWord: {
        Word value = 0;
        const bool read = GetData(&value);
        Value = value;
        return read;
    }
    default:
        return GetData(&Value);
    }
}

Integer TIntegerField::GetAsInteger() const
{
    Integer value = 0;
    return ReadValue(value) ? value : 0;
}

void TIntegerField::SetAsLargeInt(Int64 Value)
{
    // The check has to come before the casts below: cast to SmallInt, 70000 would silently become
    // 4464. The integer, float, text and variant setters all pass through here.
    CheckRange(Value);
    switch (GetDataType()) {
    case ftSmallint: {
        const auto value = static_cast<SmallInt>(Value);
        SetData(&value);
        break;
    }
    case ftWord: {
        const auto value = static_cast<Word>(Value);
        SetData(&value);
        break;
    }
    default: {
        const auto value = static_cast<Integer>(Value);
        SetData(&value);
        break;
    }
    }
}

void TIntegerField::SetAsInteger(Integer Value)
{
    SetAsLargeInt(Value);
}

void TIntegerField::SetAsFloat(Double Value)
{
    // Infinity and NaN have no whole value and are stopped before Round. The 9.0e15 bound lies
    // below 2^53, where a double still represents every whole number, and the exact limits are
    // tested afterwards in SetAsLargeInt.
    if (!std::isfinite(Value) || std::fabs(Value) > 9.0e15)
        RaiseFieldRange(this, Value, static_cast<Double>(FLow), static_cast<Double>(FHigh));
    SetAsLargeInt(Round(Value));
}

Double TIntegerField::GetAsFloat() const
{
    try {
        return GetAsInteger();
    } catch (const EDatabaseValueError&) {
        // StoredNumber may be called only from within this handler, since it rethrows the caught
        // error when the stored value is not one to pass on.
        return StoredNumber();
    }
}

String TIntegerField::GetAsString() const
{
    String text;
    Integer value = 0;
    // One read gives both the value and whether there is one, so Null becomes an empty text and
    // zero becomes "0".
    if (ReadValue(value))
        SetDecimalText(text, value);
    return text;
}

void TIntegerField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    // The text is read as an Int64 even for the small kinds, so "3000000000" is reported as out of
    // range rather than as no integer.
    Int64 value = 0;
    if (!TryStrToInt64(Value, value))
        DatabaseErrorFmt(SInvalidIntegerValue, {Value, GetDisplayName()});
    SetAsLargeInt(value);
}

Variant TIntegerField::GetAsVariant() const
{
    // GetAsInteger turns a Null into 0, so Null has to be recognized before it is called.
    if (GetIsNull())
        return Null();
    try {
        return Variant(GetAsInteger());
    } catch (const EDatabaseValueError&) {
        return Variant(StoredNumber());
    }
}

void TIntegerField::SetVarValue(const Variant& Value)
{
    SetAsLargeInt(Value.AsInt64());
}

void TIntegerField::GetTextValue(String& Text, bool DisplayText) const
{
    Integer value = 0;
    if (!ReadValue(value)) {
        Text.clear();
        return;
    }
    const String& format = FormatFor(DisplayText);
    if (format.empty())
        SetDecimalText(Text, value);
    else
        Text = FormatFloat(format, value);
}

TSmallintField::TSmallintField(TComponent* AOwner)
    : TIntegerField(AOwner, ftSmallint, std::numeric_limits<SmallInt>::min(),
                    std::numeric_limits<SmallInt>::max())
{
}

TWordField::TWordField(TComponent* AOwner)
    : TIntegerField(AOwner, ftWord, 0, std::numeric_limits<Word>::max())
{
}

TAutoIncField::TAutoIncField(TComponent* AOwner)
    : TIntegerField(AOwner, ftAutoInc, std::numeric_limits<Integer>::min(),
                    std::numeric_limits<Integer>::max())
{
}

// ---- TLargeintField -----------------------------------------------------------

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftLargeint);
    TFieldChars chars;
    SetFieldDigits(chars, false);
    SetValidChars(chars);
}

void TLargeintField::Publish(TPublisher<TLargeintField>& p)
{
    STATION_PROPERTY(p, MaxValue).Default(Int64(0));
    STATION_PROPERTY(p, MinValue).Default(Int64(0));
}

Int64 TLargeintField::GetAsLargeInt() const
{
    Int64 value = 0;
    return GetData(&value) ? value : 0;
}

void TLargeintField::SetAsLargeInt(Int64 Value)
{
    // Both limits at zero mean that none is set. As soon as one is set, the other counts with its
    // zero: MaxValue 100 alone allows 0 to 100. The limits themselves are accepted.
    if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
        RaiseFieldRange(this, static_cast<Double>(Value), static_cast<Double>(FMinValue),
                        static_cast<Double>(FMaxValue));
    SetData(&Value);
}

Integer TLargeintField::GetAsInteger() const
{
    const Int64 value = GetAsLargeInt();
    // The value is compared while still an Int64, so a number too large raises an error instead of
    // losing its high bits in the cast.
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        DatabaseErrorFmt(SFieldValueError, {GetDisplayName()});
    return static_cast<Integer>(value);
}

Double TLargeintField::GetAsFloat() const
{
    try {
        return static_cast<Double>(GetAsLargeInt());
    } catch (const EDatabaseValueError&) {
        // As in TIntegerField, a stored 1.5 is returned as it is; StoredNumber needs the active
        // exception for its rethrow.
        return StoredNumber();
    }
}

void TLargeintField::SetAsFloat(Double Value)
{
    // The bound is a little below 2^63, about 9.223e18, so the result of Round fits an Int64.
    // Infinity and NaN are refused first.
    if (!std::isfinite(Value) || std::fabs(Value) > 9.2e18)
        DatabaseErrorFmt(SFieldValueError, {GetDisplayName()});
    SetAsLargeInt(Round(Value));
}

String TLargeintField::GetAsString() const
{
    String text;
    Int64 value = 0;
    if (GetData(&value))
        SetDecimalText(text, value);
    return text;
}

void TLargeintField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    Int64 value = 0;
    if (!TryStrToInt64(Value, value))
        DatabaseErrorFmt(SInvalidIntegerValue, {Value, GetDisplayName()});
    SetAsLargeInt(value);
}

Variant TLargeintField::GetAsVariant() const
{
    // Tested separately because GetAsLargeInt gives 0 for a Null.
    if (GetIsNull())
        return Null();
    try {
        return Variant(GetAsLargeInt());
    } catch (const EDatabaseValueError&) {
        return Variant(StoredNumber());
    }
}

void TLargeintField::SetVarValue(const Variant& Value)
{
    SetAsLargeInt(Value.AsInt64());
}

void TLargeintField::GetTextValue(String& Text, bool DisplayText) const
{
    Int64 value = 0;
    if (!GetData(&value)) {
        Text.clear();
        return;
    }
    const String& format = FormatFor(DisplayText);
    if (format.empty())
        SetDecimalText(Text, value);
    else
        Text = FormatFloat(format, static_cast<Extended>(value));
}

// ---- TFloatField --------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftFloat);
    TFieldChars chars;
    SetFieldDigits(chars, true);
    SetValidChars(chars);
}

void TFloatField::Publish(TPublisher<TFloatField>& p)
{
    STATION_PROPERTY(p, Currency).Default(false);
    STATION_PROPERTY(p, MaxValue).Default(0.0);
    STATION_PROPERTY(p, MinValue).Default(0.0);
    STATION_PROPERTY(p, Precision).Default(15);
}

void TFloatField::SetCurrency(bool Value)
{
    if (Value == FCurrency)
        return;
    FCurrency = Value;
    PropertyChanged(false);
}

void TFloatField::SetPrecision(Integer Value)
{
    // Clamping comes before the comparison, so asking for 20 when the precision is already 15
    // counts as no change.
    Value = std::clamp(Value, 2, 15);
    if (Value == FPrecision)
        return;
    FPrecision = Value;
    PropertyChanged(false);
}

Double TFloatField::GetAsFloat() const
{
    return FloatValue();
}

void TFloatField::CheckRange(Double Value) const
{
    if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
        RaiseFieldRange(this, Value, FMinValue, FMaxValue);
}

void TFloatField::SetAsFloat(Double Value)
{
    CheckRange(Value);
    const double value = Value;
    SetData(&value);
}

Int64 TFloatField::GetAsLargeInt() const
{
    TFloatFieldValue read;
    if (!GetFloatData(read))
        return 0;
    // The kept whole number is returned before any double is looked at, so 1234567890123456789
    // comes back with every digit. Only other values face the size test, which also refuses a NaN.
    if (read.IsWhole)
        return read.Whole;
    if (!(std::fabs(read.Value) < 9.2e18))
        DatabaseErrorFmt(SFieldValueError, {GetDisplayName()});
    return Round(read.Value);
}

// Past 2^53 not every whole number is a double: 2^63-1 became 2^63, which a
// SQLite NUMERIC column then kept as a REAL. Such a number goes whole to the
// dataset, which keeps it so where it can.
void TFloatField::SetAsLargeInt(Int64 Value)
{
    if (!SetWholeAsFloat(*this, Value)) {
        // SetWholeAsFloat applies the range check through SetAsFloat, but SetWholeData bypasses
        // that method, so the check is made here. It compares the number as a double, which may be
        // rounded.
        CheckRange(static_cast<Double>(Value));
        SetWholeData(Value);
    }
}

Currency TFloatField::GetAsCurrency() const
{
    return Currency::FromDouble(GetAsFloat());
}

Integer TFloatField::GetAsInteger() const
{
    return FloatAsInteger();
}

String TFloatField::GetAsString() const
{
    return FloatAsString();
}

// A whole number keeps every digit, read from the text's decimal digits.
void TFloatField::SetAsString(const String& Value)
{
    // Whole numbers go through SetAsLargeInt so that MinValue and MaxValue are still checked for
    // those past 2^53.
    TDecimalNumber number;
    if (!ReadFloatText(Value, number))
        Clear();
    else if (number.IsWhole)
        SetAsLargeInt(number.Whole);
    else
        SetAsFloat(number.Value);
}

Variant TFloatField::GetAsVariant() const
{
    return FloatAsVariant();
}

void TFloatField::GetTextValue(String& Text, bool DisplayText) const
{
    FloatTextValue(Text, DisplayText, FCurrency, FPrecision);
}

void TFloatField::SetVarValue(const Variant& Value)
{
    // The mask strips the modifier bits so that only the base type is compared. An Int64 taken
    // through AsDouble would lose its low digits past 2^53.
    if ((VarType(Value) & varTypeMask) == varInt64)
        SetAsLargeInt(Value.AsInt64());
    else
        SetAsFloat(Value.AsDouble());
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner)
{
    // Values are still stored and checked as doubles by TFloatField; only the data type and the
    // currency style of the text differ.
    SetDataType(ftCurrency);
    SetCurrency(true);
}

// ---- TBCDField ------------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftBCD);
    SetSize(4);
    TFieldChars chars;
    SetFieldDigits(chars, true);
    SetValidChars(chars);
}

void TBCDField::Publish(TPublisher<TBCDField>& p)
{
    STATION_PROPERTY(p, Currency).Default(false);
    STATION_PROPERTY(p, MaxValue);
    STATION_PROPERTY(p, MinValue);
    STATION_PROPERTY(p, Precision).Default(0);
    STATION_PROPERTY(p, Size).Default(4);
}

void TBCDField::CheckTypeSize(Integer Value) const
{
    if (Value < 0 || Value > 4)
        DatabaseError(SInvalidFieldSize);
}

void TBCDField::SetCurrency(bool Value)
{
    if (Value == FCurrency)
        return;
    FCurrency = Value;
    PropertyChanged(false);
}

Currency TBCDField::GetAsCurrency() const
{
    Currency value;
    return GetData(&value) ? value : Currency();
}

void TBCDField::SetAsCurrency(Currency Value)
{
    // Both limits at zero mean no limits, as in the other kinds. The comparison is made on
    // Currency values, and the doubles serve only the message.
    if ((FMinValue.Value != 0 || FMaxValue.Value != 0) && (Value < FMinValue || Value > FMaxValue))
        RaiseFieldRange(this, Value.ToDouble(), FMinValue.ToDouble(), FMaxValue.ToDouble());
    SetData(&Value);
}

Integer TBCDField::GetAsInteger() const
{
    // Rounding comes before the range test, so 2147483647.5, which rounds up to 2147483648, is
    // refused.
    const Int64 value = Round(GetAsCurrency().ToExtended());
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        DatabaseErrorFmt(SFieldValueError, {GetDisplayName()});
    return static_cast<Integer>(value);
}

void TBCDField::SetAsInteger(Integer Value)
{
    // The raw value is the amount times Scale, so no floating point step is involved. Widening to
    // Int64 before the multiplication keeps the product from overflowing an Integer.
    SetAsCurrency(Currency::FromRaw(Int64(Value) * Currency::Scale));
}

String TBCDField::GetAsString() const
{
    return GetIsNull() ? String() : CurrToStr(GetAsCurrency());
}

void TBCDField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    Currency value;
    if (!TryStrToCurr(Value, value))
        DatabaseErrorFmt(SInvalidFloatValue, {Value, GetDisplayName()});
    SetAsCurrency(value);
}

Variant TBCDField::GetAsVariant() const
{
    if (GetIsNull())
        return Null();
    return Variant(GetAsCurrency());
}

// A number past a Currency is refused as its text is, naming the field.
void TBCDField::SetAsFloat(Double Value)
{
    Currency amount;
    if (!Currency::TryFromDouble(Value, amount))
        DatabaseErrorFmt(SInvalidFloatValue, {FloatToStr(Value), GetDisplayName()});
    SetAsCurrency(amount);
}

void TBCDField::SetVarValue(const Variant& Value)
{
    // A double goes through SetAsFloat so that one too large for a Currency raises the error
    // naming this field. Other variants are converted by AsCurrency.
    if (Value.GetVarType() == varDouble)
        SetAsFloat(Value.AsDouble());
    else
        SetAsCurrency(Value.AsCurrency());
}

void TBCDField::GetTextValue(String& Text, bool DisplayText) const
{
    // Null has to be caught here because GetAsCurrency would give zero and the cell would show a
    // number.
    if (GetIsNull()) {
        Text.clear();
        return;
    }
    const Currency value = GetAsCurrency();
    const String& format = FormatFor(DisplayText);
    // The order is that of FloatTextValue, a format before the currency style, but the value stays
    // a Currency throughout and is never turned into a double.
    if (!format.empty())
        Text = FormatCurr(format, value);
    else if (FCurrency)
        Text = CurrToStrF(value, DisplayText ? ffCurrency : ffFixed,
                          FormatSettings().CurrencyDecimals);
    else
        Text = CurrToStr(value);
}

// ---- TFMTBCDField ---------------------------------------------------------------

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftFMTBcd);
    SetSize(8);
    TFieldChars chars;
    SetFieldDigits(chars, true);
    SetValidChars(chars);
}

void TFMTBCDField::Publish(TPublisher<TFMTBCDField>& p)
{
    STATION_PROPERTY(p, Currency).Default(false);
    STATION_PROPERTY(p, Precision).Default(15);
    STATION_PROPERTY(p, Size).Default(8);
}

void TFMTBCDField::CheckTypeSize(Integer Value) const
{
    if (Value < 0 || Value > 32)
        DatabaseError(SInvalidFieldSize);
}

void TFMTBCDField::SetCurrency(bool Value)
{
    if (Value == FCurrency)
        return;
    FCurrency = Value;
    PropertyChanged(false);
}

Double TFMTBCDField::GetAsFloat() const
{
    return FloatValue();
}

void TFMTBCDField::SetAsFloat(Double Value)
{
    // The field's storage is a plain 8-byte double, as GetDataSize says; Size does not round or
    // limit the value here.
    const double value = Value;
    SetData(&value);
}

Integer TFMTBCDField::GetAsInteger() const
{
    return FloatAsInteger();
}

String TFMTBCDField::GetAsString() const
{
    return FloatAsString();
}

void TFMTBCDField::SetAsString(const String& Value)
{
    SetFloatFromString(Value);
}

Variant TFMTBCDField::GetAsVariant() const
{
    return FloatAsVariant();
}

void TFMTBCDField::GetTextValue(String& Text, bool DisplayText) const
{
    FloatTextValue(Text, DisplayText, FCurrency, FPrecision);
}

void TFMTBCDField::SetVarValue(const Variant& Value)
{
    // Only an Int64 variant can carry more digits than a double. It is stored as a double when
    // that is exact and handed whole to the dataset otherwise. This kind has no minimum or
    // maximum, so no check precedes SetWholeData.
    if ((VarType(Value) & varTypeMask) != varInt64)
        SetAsFloat(Value.AsDouble());
    else if (!SetWholeAsFloat(*this, Value.AsInt64()))
        SetWholeData(Value.AsInt64());
}

