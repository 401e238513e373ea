// The Boolean, date and time, binary, blob and aggregate field kinds, and
// the field class of each field type.

#include "platform/db/FieldKindsOther.h"

#include "platform/db/DataSet.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/FieldData.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

// ---- TBooleanField --------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBoolean);
}

void TBooleanField::Publish(TPublisher<TBooleanField>& p)
{
    STATION_PROPERTY(p, DisplayValues).Default(String());
}

void TBooleanField::SetDisplayValues(const String& Value)
{
    FDisplayValues = Value;
    if (Value.empty()) {
        FTrueText = STextTrue;
        FFalseText = STextFalse;
    } else {
        // "Yes;No" splits at index 3 into "Yes" and "No". Only the first semicolon counts, so
        // "A;B;C" gives the false text "B;C"; without one, the false text is empty.
        const std::size_t semicolon = Value.find(';');
        FTrueText = Value.substr(0, semicolon);
        FFalseText = semicolon == String::npos ? String() : Value.substr(semicolon + 1);
    }
    PropertyChanged(true);
}

Integer TBooleanField::GetDefaultWidth() const
{
    // The width follows the longer of the two texts, so "Yes;No" gives 3.
    return std::max(Length(FTrueText), Length(FFalseText));
}

bool TBooleanField::GetAsBoolean() const
{
    bool value = false;
    // Null reads as false here; GetAsVariant and GetAsString keep the two apart.
    return GetData(&value) && value;
}

void TBooleanField::SetAsBoolean(bool Value)
{
    SetData(&Value);
}

String TBooleanField::GetAsString() const
{
    bool value = false;
    if (!GetData(&value))
        return String();
    return value ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const String& Value)
{
    // Empty input has to be settled before the prefix tests, since an empty string is a prefix of
    // every text. With "Yes;" it stores False, with ";No" True, and with two non-empty texts it
    // clears the field.
    if (Value.empty()) {
        if (FFalseText.empty())
            SetAsBoolean(false);
        else if (FTrueText.empty())
            SetAsBoolean(true);
        else
            Clear();
        return;
    }
    const auto isPrefixOf = [&Value](const String& text) {
        // The text is cut to the length of Value before comparing, so "t" matches "True", while a
        // Value longer than the text cannot match.
        return AnsiSameText(Value, text.substr(0, Value.size()));
    };
    // The false text is tried first, which decides ambiguous input: with "On;Off", "O" stores
    // False and "On" stores True.
    if (isPrefixOf(FFalseText))
        SetAsBoolean(false);
    else if (isPrefixOf(FTrueText))
        SetAsBoolean(true);
    else
        DatabaseErrorFmt(SInvalidBoolValue, {Value, GetDisplayName()});
}

Variant TBooleanField::GetAsVariant() const
{
    bool value = false;
    if (!GetData(&value))
        return Null();
    return Variant(value);
}

void TBooleanField::SetVarValue(const Variant& Value)
{
    SetAsBoolean(Value.AsBoolean());
}

void TBooleanField::GetTextValue(String& Text, bool) const
{
    Text = GetAsString();
}

// ---- TDateTimeField ---------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner)
{
    SetDataType(DataType);
}

void TDateTimeField::Publish(TPublisher<TDateTimeField>& p)
{
    STATION_PROPERTY(p, DisplayFormat).Default(String());
    STATION_PROPERTY(p, EditMask).Default(String());
}

void TDateTimeField::SetDisplayFormat(const String& Value)
{
    if (Value == FDisplayFormat)
        return;
    FDisplayFormat = Value;
    PropertyChanged(false);
}

Integer TDateTimeField::GetDefaultWidth() const
{
    switch (GetDataType()) {
    case ftDate:
    case ftTime:
        return 10;
    default:
        return 18;
    }
}

TDateTime TDateTimeField::GetAsDateTime() const
{
    TDateTime value = 0;
    // A null field reads as 0.0, which is also a valid date value; use GetAsVariant where the
    // difference matters.
    return GetData(&value) ? value : 0.0;
}

void TDateTimeField::SetAsDateTime(TDateTime Value)
{
    // A date field keeps the date only, a time field the time of day.
    TDateTime value = Value;
    // For 2.75 a date field stores 2.0 and a time field 0.75; the other types store the value
    // whole. Text, Variant and float writes also arrive here, so they are trimmed in the same way.
    if (GetDataType() == ftDate)
        value = DateOf(Value);
    else if (GetDataType() == ftTime)
        value = TimeOf(Value);
    SetData(&value);
}

String TDateTimeField::GetAsString() const
{
    String text;
    // Passing false leaves DisplayFormat out, so the string form does not change with the format
    // chosen for display.
    GetTextValue(text, false);
    return text;
}

void TDateTimeField::SetAsString(const String& Value)
{
    if (Value.empty()) {
        Clear();
        return;
    }
    // The parser follows the data type set by the constructor, so TDateField and TTimeField need
    // no override of their own. Input that does not parse raises before anything is stored.
    switch (GetDataType()) {
    case ftDate:
        SetAsDateTime(StrToDate(Value));
        break;
    case ftTime:
        SetAsDateTime(StrToTime(Value));
        break;
    default:
        SetAsDateTime(StrToDateTime(Value));
        break;
    }
}

Variant TDateTimeField::GetAsVariant() const
{
    TDateTime value = 0;
    if (!GetData(&value))
        return Null();
    return Variant::FromDateTime(value);
}

void TDateTimeField::SetVarValue(const Variant& Value)
{
    SetAsDateTime(VarToDateTime(Value));
}

void TDateTimeField::GetTextValue(String& Text, bool DisplayText) const
{
    TDateTime value = 0;
    if (!GetData(&value)) {
        Text.clear();
        return;
    }
    String format;
    // DisplayFormat counts only for display text. Otherwise dates use the short date format and
    // times the long time format, while ftDateTime and ftTimeStamp pass an empty format on to
    // DateTimeToString.
    if (DisplayText && !FDisplayFormat.empty())
        format = FDisplayFormat;
    else if (GetDataType() == ftDate)
        format = FormatSettings().ShortDateFormat;
    else if (GetDataType() == ftTime)
        format = FormatSettings().LongTimeFormat;
    DateTimeToString(Text, format, value);
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner, ftTimeStamp) {}

// ---- Binary fields -----------------------------------------------------------------

TBinaryField::TBinaryField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBytes);
    SetSize(16);
}

void TBinaryField::Publish(TPublisher<TBinaryField>& p)
{
    // This default repeats the size set in the constructor; change the two together.
    STATION_PROPERTY(p, Size).Default(16);
}

String TBinaryField::GetAsString() const
{
    String value;
    return GetData(&value) ? value : String();
}

void TBinaryField::SetAsString(const String& Value)
{
    SetData(&Value);
}

Variant TBinaryField::GetAsVariant() const
{
    String value;
    // Null must be caught before the array is built, or it would come out as an empty byte array.
    if (!GetData(&value))
        return Null();
    return VarArrayOfBytes(
        std::span<const Byte>(reinterpret_cast<const Byte*>(value.data()), value.size()));
}

void TBinaryField::SetVarValue(const Variant& Value)
{
    String bytes;
    // ftBytes serves ftVarBytes as well, because the native object of both is a String of raw
    // bytes.
    VariantToNative(ftBytes, Value, &bytes);
    SetAsString(bytes);
}

void TBinaryField::GetTextValue(String& Text, bool) const
{
    // The shown text is the class description, never the bytes, whether display or edit text is
    // asked for.
    Text = GetClassDesc();
}

TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner)
{
    SetDataType(ftBytes);
}

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBinaryField(AOwner)
{
    // The base constructor has already set ftBytes and a size of 16; this replaces the type and
    // leaves the size.
    SetDataType(ftVarBytes);
}

// ---- Blob fields -------------------------------------------------------------------

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner)
{
    SetDataType(DataType);
}

void TBlobField::Publish(TPublisher<TBlobField>& p)
{
    STATION_PROPERTY(p, BlobType).Default(ftBlob);
    STATION_PROPERTY(p, Size).Default(0);
}

void TBlobField::SetBlobType(TFieldType Value)
{
    // A type whose native value is neither text nor bytes is ignored without an error, and the
    // field keeps its former type. The accessors below hand GetData and SetData a String, so
    // another kind would not fit their buffer.
    if (NativeKindOf(Value) == TNativeKind::Text || NativeKindOf(Value) == TNativeKind::Bytes)
        SetDataType(Value);
}

Integer TBlobField::GetBlobSize() const
{
    // The whole value is fetched just to measure it, so keep the result rather than calling this
    // in a loop. Null gives 0.
    return Length(GetAsString());
}

String TBlobField::GetAsString() const
{
    String value;
    return GetData(&value) ? value : String();
}

void TBlobField::SetAsString(const String& Value)
{
    SetData(&Value);
    // The flag is set after SetData, so a write that raises does not mark the field as modified.
    // SetVarValue and LoadFromStream set it too, since both store through this method.
    FModified = true;
}

Variant TBlobField::GetAsVariant() const
{
    String value;
    if (!GetData(&value))
        return Null();
    return Variant(value);
}

void TBlobField::SetVarValue(const Variant& Value)
{
    String bytes;
    // The conversion always asks for ftBlob, even in a memo field: text and binary blobs share the
    // String buffer.
    VariantToNative(ftBlob, Value, &bytes);
    SetAsString(bytes);
}

void TBlobField::GetTextValue(String& Text, bool) const
{
    // "(Memo)" for an empty value, "(MEMO)" for one that holds something.
    Text = GetClassDesc();
    // The test is for null, not for length.
    if (!GetIsNull())
        Text = UpperCase(Text);
}

void TBlobField::LoadFromStream(TStream* Stream)
{
    String bytes;
    Byte chunk[4096];
    for (;;) {
        // Reading starts at the stream's current position, with no rewind, and goes on until Read
        // returns 0 or less. Short reads are fine because only count bytes are appended: 10000
        // bytes may arrive as 4096, 4096 and 1808.
        const Integer count = Stream->Read(chunk, static_cast<Integer>(sizeof chunk));
        if (count <= 0)
            break;
        bytes.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(count));
    }
    // The value is stored once, after the whole stream has been read, so a failing read leaves the
    // field as it was. An empty stream stores an empty string rather than calling Clear.
    SetAsString(bytes);
}

void TBlobField::SaveToStream(TStream* Stream) const
{
    const String bytes = GetAsString();
    // Null and an empty value both write nothing, so loading the result back cannot tell them
    // apart.
    if (!bytes.empty())
        Stream->WriteBuffer(bytes.data(), Length(bytes));
}

void TBlobField::LoadFromFile(const String& FileName)
{
    // The stream is a local object, so the file is closed even when loading raises.
    TFileStream stream(FileName, fmOpenRead);
    LoadFromStream(&stream);
}

void TBlobField::SaveToFile(const String& FileName) const
{
    SaveStreamToFile(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

// ---- TAggregateField -----------------------------------------------------------------

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner)
{
    SetFieldKind(fkAggregate);
    // Aggregate fields start hidden, and Publish names false as the default for Visible to match.
    SetVisible(false);
}

void TAggregateField::Publish(TPublisher<TAggregateField>& p)
{
    STATION_PROPERTY(p, Active).Default(false);
    STATION_PROPERTY(p, Currency).Default(false);
    STATION_PROPERTY(p, DisplayFormat).Default(String());
    STATION_PROPERTY(p, Expression).Default(String());
    STATION_PROPERTY(p, Precision).Default(15);
    STATION_PROPERTY(p, Visible).Default(false);
}

String TAggregateField::GetAsString() const
{
    // A null value gives an empty string through the default argument.
    return VarToStrDef(FValue, String());
}

void TAggregateField::GetTextValue(String& Text, bool) const
{
    if (VarIsNull(FValue) || VarIsEmpty(FValue)) {
        Text.clear();
        return;
    }
    // DisplayFormat wins over FCurrency when both are set, and FPrecision is used only in the
    // currency branch. A value that is not numeric skips both and appears as plain text.
    if (VarIsNumeric(FValue) && !FDisplayFormat.empty())
        Text = FormatFloat(FDisplayFormat, FValue.AsExtended());
    else if (VarIsNumeric(FValue) && FCurrency)
        Text = FloatToStrF(FValue.AsExtended(), ffCurrency, FPrecision,
                           FormatSettings().CurrencyDecimals);
    else
        Text = GetAsString();
}

// ---- Field classes -----------------------------------------------------------------

TFieldClass DefaultFieldClass(TFieldType DataType)
{
    // TFieldDef::GetFieldClass turns the nullptr of the default case into an error, so a new field
    // type needs a case here before fields can be made for it. Where types share a class, as
    // ftMemo, ftFmtMemo and ftOraClob do, CreateField passes the exact type on through
    // SetBlobType.
    switch (DataType) {
    case ftString:
    case ftFixedChar:
        return TStringField::StaticClass();
    case ftWideString:
        return TWideStringField::StaticClass();
    case ftGuid:
        return TGuidField::StaticClass();
    case ftSmallint:
        return TSmallintField::StaticClass();
    case ftInteger:
        return TIntegerField::StaticClass();
    case ftWord:
        return TWordField::StaticClass();
    case ftAutoInc:
        return TAutoIncField::StaticClass();
    case ftLargeint:
        return TLargeintField::StaticClass();
    case ftBoolean:
        return TBooleanField::StaticClass();
    case ftFloat:
        return TFloatField::StaticClass();
    case ftCurrency:
        return TCurrencyField::StaticClass();
    case ftBCD:
        return TBCDField::StaticClass();
    case ftFMTBcd:
        return TFMTBCDField::StaticClass();
    case ftDate:
        return TDateField::StaticClass();
    case ftTime:
        return TTimeField::StaticClass();
    case ftDateTime:
        return TDateTimeField::StaticClass();
    case ftTimeStamp:
        return TSQLTimeStampField::StaticClass();
    case ftBytes:
        return TBytesField::StaticClass();
    case ftVarBytes:
        return TVarBytesField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return TMemoField::StaticClass();
    case ftGraphic:
        return TGraphicField::StaticClass();
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
        return TBlobField::StaticClass();
    default:
        return nullptr;
    }
}
