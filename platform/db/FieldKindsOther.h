#pragma once
// The Boolean, date and time, binary, blob and aggregate field kinds (the
// umbrella FieldKinds.h lists them all).

#include "platform/db/DBConsts.h"
#include "platform/db/Field.h"

class TStream;

class TBooleanField : public TField {
    STATION_CLASS(TBooleanField, TField)

public:
    explicit TBooleanField(TComponent* AOwner);
    static void Publish(TPublisher<TBooleanField>& p);

    // "<true text>;<false text>"; without ';' the whole text is the true text.
    const String& GetDisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const String& Value);

    Integer GetDataSize() const override { return 2; }
    String GetAsString() const override;
    // "" is False or True when that text is empty, else Null; otherwise a
    // case-insensitive prefix of the false text, then of the true text.
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool Value) override;

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    Integer GetDefaultWidth() const override;

private:
    String FDisplayValues;
    String FTrueText = STextTrue;
    String FFalseText = STextFalse;
};

class TDateTimeField : public TField {
    STATION_CLASS(TDateTimeField, TField)

public:
    explicit TDateTimeField(TComponent* AOwner);
    static void Publish(TPublisher<TDateTimeField>& p);

    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value);

    Integer GetDataSize() const override { return 8; }
    String GetAsString() const override;
    // StrToDate / StrToTime / StrToDateTime by type ("" is Null).
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;
    Double GetAsFloat() const override { return GetAsDateTime(); }
    void SetAsFloat(Double Value) override { SetAsDateTime(Value); }
    TDateTime GetAsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;

protected:
    TDateTimeField(TComponent* AOwner, TFieldType DataType);
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    Integer GetDefaultWidth() const override;

private:
    String FDisplayFormat;
};

class TDateField : public TDateTimeField {
    STATION_CLASS(TDateField, TDateTimeField)

public:
    explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
    STATION_CLASS(TTimeField, TDateTimeField)

public:
    explicit TTimeField(TComponent* AOwner);
};

// A date and time kept to the millisecond; the value is a TDateTime here.
class TSQLTimeStampField : public TDateTimeField {
    STATION_CLASS(TSQLTimeStampField, TDateTimeField)

public:
    explicit TSQLTimeStampField(TComponent* AOwner);
};

class TBinaryField : public TField {
    STATION_CLASS(TBinaryField, TField)

public:
    explicit TBinaryField(TComponent* AOwner);
    static void Publish(TPublisher<TBinaryField>& p);

    Integer GetDataSize() const override { return GetSize(); }
    // The raw bytes.
    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    // A varByte array.
    Variant GetAsVariant() const override;

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
};

class TBytesField : public TBinaryField {
    STATION_CLASS(TBytesField, TBinaryField)

public:
    explicit TBytesField(TComponent* AOwner);
};

class TVarBytesField : public TBinaryField {
    STATION_CLASS(TVarBytesField, TBinaryField)

public:
    explicit TVarBytesField(TComponent* AOwner);
};

class TBlobField : public TField {
    STATION_CLASS(TBlobField, TField)

public:
    explicit TBlobField(TComponent* AOwner);
    static void Publish(TPublisher<TBlobField>& p);

    TFieldType GetBlobType() const { return GetDataType(); }
    void SetBlobType(TFieldType Value);
    Integer GetBlobSize() const;
    bool IsBlob() const override { return true; }
    bool GetModified() const { return FModified; }

    String GetAsString() const override;
    void SetAsString(const String& Value) override;
    Variant GetAsVariant() const override;

    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const String& FileName);
    // Through SaveStreamToFile (Streams.h), as every file written by name.
    void SaveToFile(const String& FileName) const;

protected:
    TBlobField(TComponent* AOwner, TFieldType DataType);
    // "(Blob)", "(Memo)", "(Graphic)" as the shown text; a memo's edit text
    // is its text.
    void GetTextValue(String& Text, bool DisplayText) const override;
    void SetVarValue(const Variant& Value) override;
    void CheckTypeSize(Integer) const override {}

private:
    bool FModified = false;
};

class TMemoField : public TBlobField {
    STATION_CLASS(TMemoField, TBlobField)

public:
    explicit TMemoField(TComponent* AOwner);
};

class TGraphicField : public TBlobField {
    STATION_CLASS(TGraphicField, TBlobField)

public:
    explicit TGraphicField(TComponent* AOwner);
};

// A summary over the dataset's records (fkAggregate). The datasets here do
// not compute aggregates; the value is what the owner sets.
class TAggregateField : public TField {
    STATION_CLASS(TAggregateField, TField)

public:
    explicit TAggregateField(TComponent* AOwner);
    static void Publish(TPublisher<TAggregateField>& p);

    const String& GetExpression() const { return FExpression; }
    void SetExpression(const String& Value) { FExpression = Value; }
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { FPrecision = Value; }
    void SetAggregateValue(const Variant& Value) { FValue = Value; }

    Variant GetAsVariant() const override { return FValue; }
    String GetAsString() const override;

protected:
    void GetTextValue(String& Text, bool DisplayText) const override;

private:
    String FExpression;
    bool FActive = false;
    bool FCurrency = false;
    String FDisplayFormat;
    Integer FPrecision = 15;
    Variant FValue = Null();
};

// The field class of a field type (nil for the kinds without one).
TFieldClass DefaultFieldClass(TFieldType DataType);
