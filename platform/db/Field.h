#pragma once
// TField: one column of a dataset's current record, with its conversions,
// its display and edit texts, validation and change events, and the
// definition of calculated and lookup fields. TFields is a dataset's list.
//
// A field reads and writes through its dataset, which answers for the
// record the dataset's state points at (the active record while browsing or
// editing, another buffer while calculating or filtering). The value crosses
// in the native format of the field's DataType (table in DataSet.h).
//
// Fields are components: a persistent field declared in a form description
// is owned by the form and joined to its dataset through DataSet (the
// stream's parent); the fields a dataset makes itself on Open are owned by
// the dataset. Either way, freeing the dataset frees its fields.

#include "platform/classes/Component.h"
#include "platform/db/DBTypes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <memory>
#include <utility>
#include <vector>

class TDataSet;
class TField;
class TFields;
class TList;
struct TFloatFieldValue;

using TFieldNotifyEvent = TDelegate<void(TField* Sender)>;
using TFieldGetTextEvent = TDelegate<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = TDelegate<void(TField* Sender, const String& Text)>;

// The characters a field accepts as typed input, by byte (bytes of
// multi-byte characters are all accepted where letters are).
using TFieldChars = TSet<unsigned char, 256>;

// The key -> result pairs of a cached lookup field.
class TLookupList {
public:
    void Add(const Variant& AKey, const Variant& AValue);
    void Clear();
    // Null when no entry has the key.
    Variant ValueOfKey(const Variant& AKey) const;
    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }

private:
    std::vector<std::pair<Variant, Variant>> FItems;
};

class TField : public TComponent {
    STATION_CLASS(TField, TComponent)

public:
    explicit TField(TComponent* AOwner);
    ~TField() override;

    static void Publish(TPublisher<TField>& p);

    // ---- Identity -----------------------------------------------------------
    TDataSet* GetDataSet() const { return FDataSet; }
    // EDatabaseError "Cannot perform this operation on an open dataset" when
    // either dataset is open; "Duplicate field name '%s'" when the new one
    // has a field of that name.
    virtual void SetDataSet(TDataSet* Value);
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    // 1-based column of the dataset's FieldDefs while open; 0 or less for a
    // calculated or lookup field.
    Integer GetFieldNo() const { return FFieldNo; }
    // Position in the dataset's Fields; setting moves it there.
    Integer GetIndex() const;
    void SetIndex(Integer Value);
    TFieldType GetDataType() const { return FDataType; }
    TFieldKind GetFieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value);
    // Bytes of the value in its native format (String fields: Size).
    virtual Integer GetDataSize() const;
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value);
    const String& GetOrigin() const { return FOrigin; }
    void SetOrigin(const String& Value) { FOrigin = Value; }
    virtual bool IsBlob() const { return false; }
    // Whether the field holds a value of the dataset's record (not
    // calculated, looked up or aggregated).
    bool IsDataField() const { return FFieldKind == fkData || FFieldKind == fkInternalCalc; }
    // "(Memo)", "(Blob)" ...: the class name without T and Field.
    String GetClassDesc() const;

    // ---- Presentation -------------------------------------------------------
    // DisplayLabel falls back to FieldName; DisplayName is the same text.
    String GetDisplayLabel() const { return GetDisplayName(); }
    void SetDisplayLabel(const String& Value);
    String GetDisplayName() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    // Characters; 0 stored means the kind's default.
    Integer GetDisplayWidth() const
    {
        return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth();
    }
    void SetDisplayWidth(Integer Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const String& GetEditMask() const { return FEditMask; }
    void SetEditMask(const String& Value);
    const TFieldChars& GetValidChars() const { return FValidChars; }
    void SetValidChars(const TFieldChars& Value) { FValidChars = Value; }
    virtual bool IsValidChar(Char InputChar) const;
    // A data field of an open dataset that may be written (not ReadOnly, the
    // dataset CanModify).
    virtual bool GetCanModify() const;
    // Asks the linked controls to focus this field (deFocusControl).
    void FocusControl();

    // ---- Values -------------------------------------------------------------
    bool GetIsNull() const;
    virtual void Clear();
    Variant GetValue() const { return GetAsVariant(); }
    void SetValue(const Variant& Value) { SetAsVariant(Value); }
    // Null for an empty field.
    virtual Variant GetAsVariant() const;
    // Null clears the field.
    void SetAsVariant(const Variant& Value);
    // Conversions a kind does not support raise EDatabaseError "Cannot access
    // field '%s' as type %s".
    virtual String GetAsString() const;
    virtual void SetAsString(const String& Value);
    WideString GetAsWideString() const;
    void SetAsWideString(const WideString& Value);
    virtual Integer GetAsInteger() const;
    virtual void SetAsInteger(Integer Value);
    virtual Int64 GetAsLargeInt() const;
    virtual void SetAsLargeInt(Int64 Value);
    virtual Double GetAsFloat() const;
    virtual void SetAsFloat(Double Value);
    virtual Currency GetAsCurrency() const;
    virtual void SetAsCurrency(Currency Value);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    // The edit text (OnGetText with DisplayText false, or the kind's text
    // with EditFormat) and the shown text (DisplayFormat, DisplayValues).
    // A value stored as something that does not read as the field's type
    // (EDatabaseValueError) shows as its stored text in both, or empty.
    String GetText() const;
    // OnSetText when assigned, else the kind's text-to-value conversion.
    void SetText(const String& Value);
    String GetDisplayText() const;
    // GetDisplayText into Text, whose storage is reused: a walk over many
    // records reads each text without a string of its own.
    void ReadDisplayText(String& Text) const { ShownText(Text, true); }
    // The value before the current edit, as posted, and as being edited.
    Variant GetOldValue() const;
    Variant GetCurValue() const;
    Variant GetNewValue() const;

    // ---- Lookup definition --------------------------------------------------
    bool GetLookup() const { return FFieldKind == fkLookup; }
    void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
    const String& GetKeyFields() const { return FKeyFields; }
    void SetKeyFields(const String& Value);
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    const String& GetLookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const String& Value);
    const String& GetLookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const String& Value);
    bool GetLookupCache() const { return FLookupCache; }
    void SetLookupCache(bool Value);
    TLookupList* GetLookupList() const { return FLookupList.get(); }
    // Reads the lookup dataset's key -> result pairs into the cache.
    void RefreshLookupList();

    // ---- Native access (the dataset's format for DataType) ------------------
    // False when the field is Null; Buffer may be nil to ask only that.
    bool GetData(void* Buffer) const;
    // GetData of a field whose native value is a double, without raising for
    // a whole number the dataset keeps past a double's digits (GetData
    // raises EDatabaseValueError for it): Value.IsWhole and Value.Whole
    // then hold it. False when the field is Null.
    bool GetFloatData(TFloatFieldValue& Value) const;
    // The double the dataset keeps the value as, to its last bit, when it
    // keeps a floating-point number whatever the field's type (a SQLite REAL
    // in a DATE or untyped column, which the field shows by a text of 15
    // digits); false for any other value, Null, or a dataset that keeps no
    // such number.
    bool GetStoredReal(double& Value) const;
    // Nil writes Null. Checks the state and CanModify, runs OnValidate (the
    // field then reads as the new value), writes, and reports the change.
    void SetData(const void* Buffer);
    // SetData of the double nearest Value (OnValidate reads that), the
    // dataset given Value whole to keep as such where it can (a SQLite
    // NUMERIC column keeps whole numbers as 64-bit integers).
    void SetWholeData(Int64 Value);
    // Runs OnValidate with the field reading as the value in Buffer.
    void Validate(const void* Buffer);
    // OnChange; the dataset calls it after a change of the value.
    virtual void Change();

    // ---- Streaming ----------------------------------------------------------
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* Value) override;
    void ReadState(TReader* Reader) override;
    void Assign(TPersistent* Source) override;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    // Kinds set their type, size and characters in their constructors.
    void SetDataType(TFieldType Value) { FDataType = Value; }
    void SetFieldNoInternal(Integer Value) { FFieldNo = Value; }
    // The kind's conversions behind GetText / SetText.
    virtual void GetTextValue(String& Text, bool DisplayText) const;
    virtual void SetTextValue(const String& Text) { SetAsString(Text); }
    // Non-Null values only; SetAsVariant handles Null.
    virtual void SetVarValue(const Variant& Value);
    virtual Integer GetDefaultWidth() const { return 10; }
    // Raises "Invalid field size" for a size the kind cannot take.
    virtual void CheckTypeSize(Integer Value) const;
    // The record's value as its dataset stores it, for a value the kind
    // cannot read; false where the dataset keeps no such text.
    bool ReadStoredText(String& Text) const;
    [[noreturn]] void AccessError(const char* TypeName) const;
    // Presentation changed: a layout change (label, width, visibility) or a
    // redraw (format, alignment) for the linked controls.
    void PropertyChanged(bool LayoutAffected);
    bool IsDisplayLabelStored() const { return !FDisplayLabel.empty(); }
    bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TFields;
    // The value looked up for this record (lookup fields).
    void CalcLookupValue();
    void ShownText(String& Text, bool DisplayText) const;
    // SetData and SetWholeData: Whole, where given, is what Buffer holds
    // the nearest double of.
    void WriteData(const void* Buffer, const Int64* Whole);

    TDataSet* FDataSet = nullptr;
    String FFieldName;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    Integer FFieldNo = 0;    // 1-based FieldDefs column while bound, 0 unbound, -1 calculated
    Integer FCalcIndex = -1; // slot of a calculated/lookup value in the record, -1 none
    Integer FSize = 0;
    String FDisplayLabel;      // empty: FieldName
    Integer FDisplayWidth = 0; // characters; 0: the kind's default
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    TAlignment FAlignment = taLeftJustify;
    String FEditMask;
    String FOrigin;
    TFieldChars FValidChars;
    String FKeyFields;
    TDataSet* FLookupDataSet = nullptr;
    String FLookupKeyFields;
    String FLookupResultField;
    bool FLookupCache = false;
    std::unique_ptr<TLookupList> FLookupList;
    TDataSet* FStreamedDataSet = nullptr; // the parent while the field is read from a stream
    const void* FValueBuffer = nullptr;   // the value under validation, while OnValidate runs
    bool FValidating = false;
};

using TFieldClass = TClassRef<TField>;

// A dataset's fields in their order.
class TFields {
public:
    explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
    ~TFields();
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    TDataSet* GetDataSet() const { return FDataSet; }
    Integer GetCount() const { return static_cast<Integer>(FList.size()); }
    // EDatabaseError "Field index out of range" outside 0..Count-1.
    TField* GetFields(Integer Index) const;
    TField* operator[](Integer Index) const { return GetFields(Index); }
    Integer IndexOf(const TField* Field) const;
    // ASCII case-insensitive; nil when absent.
    TField* FindField(const String& FieldName) const;
    // EDatabaseError "Field '%s' not found" (named by the dataset).
    TField* FieldByName(const String& FieldName) const;
    TField* FieldByNumber(Integer FieldNo) const;
    // Frees every field.
    void Clear();
    void CheckFieldName(const String& FieldName) const;
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

private:
    friend class TField;
    friend class TDataSet;
    void Add(TField* Field);
    void Remove(TField* Field);
    void SetFieldIndex(TField* Field, Integer Value);
    void Changed();

    TDataSet* FDataSet;
    std::vector<TField*> FList;
};

// The field of a data-aware control, raising "Field '%s' not found" named by
// the control when the dataset lacks it.
TField* GetFieldProperty(TDataSet* DataSet, TComponent* Control, const String& FieldName);
