#pragma once
// The text and number field kinds (the umbrella FieldKinds.h lists them all).

#include "platform/db/DBConsts.h"
#include "platform/db/Field.h"

struct TDecimalNumber;

// The largest Size a string field takes.
inline constexpr Integer dsMaxStringSize = 8192;

class TStringField : public TField {
    STATION_CLASS(TStringField, TField)

public:
    explicit TStringField(TComponent* AOwner);
    static void Publish(TPublisher<TStringField>& p);

    bool GetFixedChar() const { return FFixedChar; }
    void SetFixedChar(bool Value) { FFixedChar = Value; }
    Integer GetDataSize() const override { return GetSize() + 1; }

    String GetAsString() const override;
    // Longer text is cut to Size characters (never inside a character),
    // unless the dataset takes it whole (GetCutsLongText). Size 0: no limit.
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    Int64 GetAsLargeInt() const override;
    void SetAsLargeInt(Int64 Value) override;
    Double GetAsFloat() const override;
    void SetAsFloat(Double Value) override;
    Currency GetAsCurrency() const override;
    void SetAsCurrency(Currency Value) override;
    // True when the text starts with T, t, Y or y.
    bool GetAsBoolean() const override;
    // Writes "T" or "F".
    void SetAsBoolean(bool Value) override;
    TDateTime GetAsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;

protected:
    void SetVarValue(const Variant& Value) override;
    // The stored text, read straight into Text.
    void GetTextValue(String& Text, bool DisplayText) const override;
    // A text of no limit shows as wide as one of 255 characters.
    Integer GetDefaultWidth() const override { return GetSize() > 0 ? GetSize() : 255; }
    void CheckTypeSize(Integer Value) const override;
    // Size counts bytes here, UTF-16 units in a wide string field.
    virtual String Truncated(const String& Value) const;

private:
    bool FFixedChar = false;
};

class TWideStringField : public TStringField {
    STATION_CLASS(TWideStringField, TStringField)

public:
    explicit TWideStringField(TComponent* AOwner);
    Variant GetAsVariant() const override;
    Integer GetDataSize() const override { return (GetSize() + 1) * 2; }

protected:
    String Truncated(const String& Value) const override;
};

class TGuidField : public TStringField {
    STATION_CLASS(TGuidField, TStringField)

public:
    explicit TGuidField(TComponent* AOwner);

protected:
    void CheckTypeSize(Integer Value) const override;
};

class TNumericField : public TField {
    STATION_CLASS(TNumericField, TField)

public:
    explicit TNumericField(TComponent* AOwner);
    static void Publish(TPublisher<TNumericField>& p);

    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);
    const String& GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value);

protected:
    // DisplayFormat for the shown text and when there is no EditFormat.
    const String& FormatFor(bool DisplayText) const;

    // What the fields holding a double share, read through GetFloatData (a
    // whole number kept past a double's digits as stored) and written
    // through SetAsFloat.
    Double FloatValue() const;
    String FloatAsString() const;
    // The text read as a decimal number (no hexadecimal); false for an empty
    // text, the field's conversion error for one that is no number.
    bool ReadFloatText(const String& Value, TDecimalNumber& Number) const;
    void SetFloatFromString(const String& Value);
    Variant FloatAsVariant() const;
    Integer FloatAsInteger() const;
    void FloatTextValue(String& Text, bool DisplayText, bool IsCurrency, Integer Precision) const;
    // Called while a read's EDatabaseValueError is handled: a stored number
    // the kind cannot hold (1.5 in an INTEGER column, a REAL at or past 2^63)
    // as stored; anything else rethrows the read's error.
    Double StoredNumber() const;

private:
    String FDisplayFormat;
    String FEditFormat;
};

class TIntegerField : public TNumericField {
    STATION_CLASS(TIntegerField, TNumericField)

public:
    explicit TIntegerField(TComponent* AOwner);
    static void Publish(TPublisher<TIntegerField>& p);

    Integer GetMinValue() const { return FMinValue; }
    void SetMinValue(Integer Value) { FMinValue = Value; }
    Integer GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Integer Value) { FMaxValue = Value; }

    Integer GetDataSize() const override;
    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    Int64 GetAsLargeInt() const override { return GetAsInteger(); }
    void SetAsLargeInt(Int64 Value) override;
    // A stored number that is not whole reads as stored here (and in
    // GetAsVariant), where the whole readings raise.
    Double GetAsFloat() const override;
    void SetAsFloat(Double Value) override;

protected:
    // The kind's own limits (Smallint, Word), checked before MinValue/MaxValue.
    TIntegerField(TComponent* AOwner, TFieldType DataType, Int64 Low, Int64 High);
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    Integer GetDefaultWidth() const override;
    void CheckRange(Int64 Value) const;

private:
    // The value in one read of the field; false when it is Null.
    bool ReadValue(Integer& Value) const;

    Integer FMinValue = 0;
    Integer FMaxValue = 0;
    Int64 FLow; // the native type's range
    Int64 FHigh;
};

class TSmallintField : public TIntegerField {
    STATION_CLASS(TSmallintField, TIntegerField)

public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
    STATION_CLASS(TWordField, TIntegerField)

public:
    explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField {
    STATION_CLASS(TAutoIncField, TIntegerField)

public:
    explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
    STATION_CLASS(TLargeintField, TNumericField)

public:
    explicit TLargeintField(TComponent* AOwner);
    static void Publish(TPublisher<TLargeintField>& p);

    Int64 GetMinValue() const { return FMinValue; }
    void SetMinValue(Int64 Value) { FMinValue = Value; }
    Int64 GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Int64 Value) { FMaxValue = Value; }

    Integer GetDataSize() const override { return 8; }
    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    // A value beyond Integer raises EDatabaseError "Invalid value for field '%s'".
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override { SetAsLargeInt(Value); }
    Int64 GetAsLargeInt() const override;
    void SetAsLargeInt(Int64 Value) override;
    // A stored number that is not whole reads as stored here (and in
    // GetAsVariant), where the whole readings raise.
    Double GetAsFloat() const override;
    void SetAsFloat(Double Value) override;

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    // The longest text of the kind, -9223372036854775808.
    Integer GetDefaultWidth() const override { return 20; }

private:
    Int64 FMinValue = 0;
    Int64 FMaxValue = 0;
};

class TFloatField : public TNumericField {
    STATION_CLASS(TFloatField, TNumericField)

public:
    explicit TFloatField(TComponent* AOwner);
    static void Publish(TPublisher<TFloatField>& p);

    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    // Significant digits of the general and fixed formats (2 .. 15).
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value);
    Double GetMinValue() const { return FMinValue; }
    void SetMinValue(Double Value) { FMinValue = Value; }
    Double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Double Value) { FMaxValue = Value; }

    Integer GetDataSize() const override { return 8; }
    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    // Rounded (halves to even).
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override { SetAsFloat(Value); }
    Int64 GetAsLargeInt() const override;
    void SetAsLargeInt(Int64 Value) override;
    Double GetAsFloat() const override;
    void SetAsFloat(Double Value) override;
    Currency GetAsCurrency() const override;
    void SetAsCurrency(Currency Value) override { SetAsFloat(Value.ToDouble()); }

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;

private:
    // Raises the range error for a value outside MinValue .. MaxValue (when set).
    void CheckRange(Double Value) const;

    bool FCurrency = false;
    Integer FPrecision = 15;
    Double FMinValue = 0;
    Double FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
    STATION_CLASS(TCurrencyField, TFloatField)

public:
    explicit TCurrencyField(TComponent* AOwner);
};

class TBCDField : public TNumericField {
    STATION_CLASS(TBCDField, TNumericField)

public:
    explicit TBCDField(TComponent* AOwner);
    static void Publish(TPublisher<TBCDField>& p);

    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { FPrecision = Value; }
    Currency GetMinValue() const { return FMinValue; }
    void SetMinValue(Currency Value) { FMinValue = Value; }
    Currency GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Currency Value) { FMaxValue = Value; }

    Integer GetDataSize() const override { return 8; }
    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    Double GetAsFloat() const override { return GetAsCurrency().ToDouble(); }
    void SetAsFloat(Double Value) override;
    Currency GetAsCurrency() const override;
    void SetAsCurrency(Currency Value) override;

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    // Size is the number of decimals (0 .. 4 here).
    void CheckTypeSize(Integer Value) const override;

private:
    bool FCurrency = false;
    Integer FPrecision = 0;
    Currency FMinValue;
    Currency FMaxValue;
};

class TFMTBCDField : public TNumericField {
    STATION_CLASS(TFMTBCDField, TNumericField)

public:
    explicit TFMTBCDField(TComponent* AOwner);
    static void Publish(TPublisher<TFMTBCDField>& p);

    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { FPrecision = Value; }

    Integer GetDataSize() const override { return 8; }
    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override { SetAsFloat(Value); }
    Double GetAsFloat() const override;
    void SetAsFloat(Double Value) override;
    Currency GetAsCurrency() const override { return Currency::FromDouble(GetAsFloat()); }
    void SetAsCurrency(Currency Value) override { SetAsFloat(Value.ToDouble()); }

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    void CheckTypeSize(Integer Value) const override;

private:
    bool FCurrency = false;
    Integer FPrecision = 15;
};
