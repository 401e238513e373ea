/*
 * Implements the common behaviour of dataset fields, the key and result list a lookup field may
 * cache, and the ordered field list of a dataset. A field holds no record value itself: reads go
 * through GetData to the dataset's current record, and writes go through WriteData, which checks
 * the dataset state, validates, stores and then notifies. The typed accessors here mostly raise an
 * access error, or convert by way of another accessor. Setters that alter a field's structure need
 * its dataset closed, while presentation setters work on an open one and tell it to redraw. A
 * field and its dataset point at each other, so joining, leaving and destruction follow a fixed
 * order.
 */
#include "platform/db/Field.h"

#include "platform/classes/Reader.h"
#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSet_p.h"
#include "platform/db/FieldData.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

// ---- TLookupList ------------------------------------------------------------

void TLookupList::Add(const Variant& AKey, const Variant& AValue)
{
    // Duplicate keys are kept; ValueOfKey settles them by order of addition.
    FItems.emplace_back(AKey, AValue);
}

void TLookupList::Clear()
{
    FItems.clear();
}

// A linear search in which the first match wins: with (5, "A") and (5, "B") added in that order,
// key 5 gives "A". A missing key gives Null, the same answer as a found entry whose result is
// Null.
Variant TLookupList::ValueOfKey(const Variant& AKey) const
{
    // Tested before the loop, so that a Null key does not match an entry that was itself listed
    // with a Null key.
    if (VarIsNull(AKey) || VarIsEmpty(AKey))
        return Null();
    for (const auto& [key, value] : FItems)
        if (DBVarEquals(key, AKey))
            return value;
    return Null();
}

// ---- TField: identity -------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner)
{
    // Each character is accepted until the set is narrowed. The counter is wider than a byte
    // because an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (std::size_t c = 0; c < 256; ++c)
        FValidChars.IncludeOrdinal(c);
}

TField::~TField()
{
    // Marked first: closing the dataset below frees its default fields, but
    // not this one, which is already on its way out.
    IncludeState(csDestroying);
    if (FDataSet) {
        // A field leaving an open dataset closes it first, as its buffers and
        // controls count on the field.
        try {
            // An exception leaving a destructor would end the program, so a failing Close is
            // swallowed and the field still detaches.
            FDataSet->Close();
        } catch (...) {
        }
        // Tested again because closing may already have detached this field: TFields::Clear sets
        // FDataSet to null on the fields it drops.
        if (FDataSet)
            FDataSet->RemoveField(this);
    }
    // Without this the lookup dataset would later notify a field that no longer exists.
    if (FLookupDataSet)
        FLookupDataSet->RemoveFreeNotification(this);
}

void TField::Publish(TPublisher<TField>& p)
{
    STATION_PROPERTY(p, Alignment).Default(taLeftJustify);
    STATION_PROPERTY(p, DisplayLabel).Stored(&TField::IsDisplayLabelStored);
    STATION_PROPERTY(p, DisplayWidth).Stored(&TField::IsDisplayWidthStored);
    STATION_PROPERTY(p, FieldKind).Default(fkData);
    STATION_PROPERTY(p, FieldName);
    STATION_PROPERTY(p, KeyFields).Default(String());
    STATION_PROPERTY(p, Lookup).Stored(false);
    STATION_PROPERTY(p, LookupCache).Default(false);
    STATION_PROPERTY(p, LookupDataSet);
    STATION_PROPERTY(p, LookupKeyFields).Default(String());
    STATION_PROPERTY(p, LookupResultField).Default(String());
    STATION_PROPERTY(p, Origin).Default(String());
    STATION_PROPERTY(p, ReadOnly).Default(false);
    STATION_PROPERTY(p, Required).Default(false);
    STATION_PROPERTY(p, Visible).Default(true);
    STATION_EVENT(p, OnChange);
    STATION_EVENT(p, OnGetText);
    STATION_EVENT(p, OnSetText);
    STATION_EVENT(p, OnValidate);
}

// Both datasets must be closed, and the name must be non-empty and unused in the new one. These
// checks come before the first change, so a failed one raises with the field still in its old
// dataset. Null just takes the field out.
void TField::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    if (Value) {
        Value->CheckInactive();
        Value->GetFields()->CheckFieldName(FFieldName);
    }
    if (FDataSet)
        FDataSet->RemoveField(this);
    if (Value)
        Value->AddField(this);
}

void TField::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    if (FDataSet) {
        FDataSet->CheckInactive();
        const TField* other = FDataSet->FindField(Value);
        // The search may return this very field, as when a rename from "Name" to "NAME" changes
        // case alone; that is no duplicate.
        if (other && other != this)
            DatabaseErrorFmt(SDuplicateFieldName, {Value}, FDataSet);
    }
    FFieldName = Value;
}

Integer TField::GetIndex() const
{
    return FDataSet ? FDataSet->GetFields()->IndexOf(this) : -1;
}

void TField::SetIndex(Integer Value)
{
    if (FDataSet)
        FDataSet->GetFields()->SetFieldIndex(this, Value);
}

void TField::SetFieldKind(TFieldKind Value)
{
    if (Value == FFieldKind)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldKind = Value;
}

Integer TField::GetDataSize() const
{
    return 0;
}

void TField::SetSize(Integer Value)
{
    if (FDataSet)
        FDataSet->CheckInactive();
    // Raises before FSize is assigned, so a refused size leaves the old one in place.
    CheckTypeSize(Value);
    FSize = Value;
}

void TField::CheckTypeSize(Integer Value) const
{
    // In this base version a non-blob field has no size of its own, so zero is the one value it
    // accepts.
    if (Value != 0 && !IsBlob())
        DatabaseError(SInvalidFieldSize);
}

// Builds a short type name: "TIntegerField" loses its T and its "Field" and gives "(Integer)".
// "TField" gives "(Field)", because the suffix is cut only when something would remain before it.
String TField::GetClassDesc() const
{
    String name = ClassName();
    if (name.size() > 1 && name[0] == 'T')
        name.erase(0, 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "Field") == 0)
        name.erase(name.size() - 5);
    return "(" + name + ")";
}

// ---- Presentation -----------------------------------------------------------

void TField::PropertyChanged(bool LayoutAffected)
{
    if (FDataSet && FDataSet->GetActive())
        FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::SetDisplayLabel(const String& Value)
{
    // A label equal to the field name is kept as an empty string, so setting the name over an
    // empty label counts as no change and sends nothing.
    const String stored = Value == FFieldName ? String() : Value;
    if (stored == FDisplayLabel)
        return;
    FDisplayLabel = stored;
    PropertyChanged(true);
}

void TField::SetDisplayWidth(Integer Value)
{
    if (Value == FDisplayWidth)
        return;
    FDisplayWidth = Value;
    PropertyChanged(true);
}

void TField::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    PropertyChanged(true);
}

void TField::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    PropertyChanged(true);
}

void TField::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    PropertyChanged(false);
}

void TField::SetEditMask(const String& Value)
{
    FEditMask = Value;
    PropertyChanged(false);
}

bool TField::IsValidChar(Char InputChar) const
{
    // The cast matters where Char is signed: byte 0xE9 would otherwise be a negative ordinal
    // instead of 233.
    return FValidChars.Contains(static_cast<unsigned char>(InputChar));
}

bool TField::GetCanModify() const
{
    if (!FDataSet || FFieldKind != fkData || FFieldNo <= 0)
        return false;
    // Key values for a search are not record data, so neither the field's ReadOnly nor the
    // dataset's own answer applies in this state. WriteData makes the same exception for ReadOnly.
    if (FDataSet->GetState() == dsSetKey)
        return true;
    return !FReadOnly && FDataSet->GetCanModify();
}

void TField::FocusControl()
{
    if (!FDataSet || !FDataSet->GetActive())
        return;
    TField* field = this;
    // The event carries the address of the local pointer, not the field itself as deFieldChange
    // does. A receiver must read it as a pointer to a TField pointer and not keep it after the
    // call.
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&field));
}

// ---- Native access ----------------------------------------------------------

bool TField::GetData(void* Buffer) const
{
    if (!FDataSet)
        DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
    // While OnValidate runs, a read gives the value about to be written, not the one in the
    // record, so the handler can judge it through the normal accessors. A null FValueBuffer here
    // means that Null is being written.
    if (FValidating) {
        if (!FValueBuffer)
            return false;
        if (Buffer)
            CopyNativeValue(FDataType, FValueBuffer, Buffer);
        return true;
    }
    return FDataSet->ReadFieldData(this, Buffer);
}

bool TField::GetFloatData(TFloatFieldValue& Value) const
{
    // Both cases go through GetData: without a dataset it raises the proper error, and during
    // validation it supplies the pending value. The reset clears whatever the caller's Value held
    // before.
    if (!FDataSet || FValidating) {
        Value = TFloatFieldValue();
        return GetData(&Value.Value);
    }
    return FDataSet->ReadFieldFloat(this, Value);
}

bool TField::GetStoredReal(double& Value) const
{
    // Refused during validation, since the stored number is not yet the value being validated.
    return FDataSet && !FValidating && FDataSet->ReadFieldStoredReal(this, Value);
}

void TField::SetData(const void* Buffer)
{
    WriteData(Buffer, nullptr);
}

// Carries a whole number past the precision of a double. For 9007199254740993 the nearest double
// is 9007199254740992: validation sees that double, while the dataset stores the exact integer.
void TField::SetWholeData(Int64 Value)
{
    const double nearest = static_cast<double>(Value);
    WriteData(&nearest, &Value);
}

// The common path of writes. Buffer holds the native value, or is null for Null; Whole, when
// given, is what gets stored, and Buffer then serves validation alone.
void TField::WriteData(const void* Buffer, const Int64* Whole)
{
    if (!FDataSet)
        DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
    const TDataSetState state = FDataSet->GetState();
    if (FCalcIndex >= 0 && FFieldKind != fkInternalCalc) {
        // Calculated and lookup values are written only while the dataset
        // calculates them.
        if (state != dsCalcFields && state != dsInternalCalc)
            DatabaseErrorFmt(SFieldReadOnly, {GetDisplayName()});
    } else {
        // Besides editing, these are the states in which the dataset computes or filters. The next
        // test takes dsCalcFields away again for data fields, so a calculation cannot alter the
        // record it is based on.
        const bool writable = IsEditMode(state) || state == dsCalcFields ||
                              state == dsInternalCalc || state == dsFilter || state == dsNewValue;
        if (!writable || (state == dsCalcFields && FFieldKind == fkData))
            DatabaseError(SNotEditing, FDataSet);
        // A data field without a positive field number is not bound to a column, so there is
        // nowhere to store the value.
        if (FFieldKind == fkData && FFieldNo <= 0)
            DatabaseErrorFmt(SFieldReadOnly, {GetDisplayName()});
        // ReadOnly guards record data; search keys and filter values may still be set.
        if (FReadOnly && state != dsSetKey && state != dsFilter)
            DatabaseErrorFmt(SFieldReadOnly, {GetDisplayName()});
    }
    // Runs before the store, so an exception from OnValidate leaves the record as it was.
    Validate(Buffer);
    if (Whole)
        FDataSet->WriteFieldWhole(this, *Whole);
    else
        FDataSet->WriteFieldData(this, Buffer);
    // Values written during calculation, filtering or new-value access are stored silently. In the
    // remaining states the dataset hears of the change first, then OnChange runs with the new
    // value already stored.
    if (state != dsCalcFields && state != dsFilter && state != dsNewValue &&
        state != dsInternalCalc) {
        FDataSet->DataEvent(deFieldChange, reinterpret_cast<NativeInt>(this));
        Change();
    }
}

void TField::Validate(const void* Buffer)
{
    if (!OnValidate)
        return;
    // The buffer is borrowed from the caller for the length of the handler. Both members are reset
    // on the exception path too, or GetData would go on reading memory that is gone.
    FValueBuffer = Buffer;
    FValidating = true;
    try {
        OnValidate(this);
    } catch (...) {
        FValidating = false;
        FValueBuffer = nullptr;
        throw;
    }
    FValidating = false;
    FValueBuffer = nullptr;
}

void TField::Change()
{
    if (OnChange)
        OnChange(this);
}

// ---- Values -----------------------------------------------------------------

bool TField::GetIsNull() const
{
    return !GetData(nullptr);
}

void TField::Clear()
{
    SetData(nullptr);
}

// Raises with the field's display name and the requested type. As it does not return, the
// accessors below that must give a value need no return statement after it.
void TField::AccessError(const char* TypeName) const
{
    DatabaseErrorFmt(SFieldAccessError, {GetDisplayName(), TypeName});
}

Variant TField::GetAsVariant() const
{
    // A type without a native form has nothing to convert, so it raises rather than returning
    // Null, which would look like an empty value.
    if (NativeKindOf(FDataType) == TNativeKind::None)
        AccessError("Variant");
    TNativeValue value(FDataType);
    if (!GetData(value.Data()))
        return Null();
    return NativeToVariant(FDataType, value.Data());
}

void TField::SetAsVariant(const Variant& Value)
{
    if (VarIsNull(Value))
        Clear();
    else
        SetVarValue(Value);
}

void TField::SetVarValue(const Variant&)
{
    AccessError("Variant");
}

String TField::GetAsString() const
{
    // The base class cannot read its value as text, so it shows its type in parentheses instead of
    // raising.
    return GetClassDesc();
}

void TField::SetAsString(const String&)
{
    AccessError("String");
}

WideString TField::GetAsWideString() const
{
    return Variant(GetAsString()).AsWideString();
}

void TField::SetAsWideString(const WideString& Value)
{
    SetAsString(Variant(Value).AsString());
}

Integer TField::GetAsInteger() const
{
    AccessError("Integer");
}

void TField::SetAsInteger(Integer)
{
    AccessError("Integer");
}

Int64 TField::GetAsLargeInt() const
{
    AccessError("LargeInt");
}

void TField::SetAsLargeInt(Int64)
{
    AccessError("LargeInt");
}

Double TField::GetAsFloat() const
{
    AccessError("Float");
}

void TField::SetAsFloat(Double)
{
    AccessError("Float");
}

Currency TField::GetAsCurrency() const
{
    // This route goes through Double, so it carries about 15 significant digits.
    return Currency::FromDouble(GetAsFloat());
}

void TField::SetAsCurrency(Currency Value)
{
    SetAsFloat(Value.ToDouble());
}

bool TField::GetAsBoolean() const
{
    AccessError("Boolean");
}

void TField::SetAsBoolean(bool)
{
    AccessError("Boolean");
}

TDateTime TField::GetAsDateTime() const
{
    AccessError("DateTime");
}

void TField::SetAsDateTime(TDateTime)
{
    AccessError("DateTime");
}

void TField::GetTextValue(String& Text, bool) const
{
    Text = GetAsString();
}

// The text for editing; GetDisplayText asks for the text to show. The two differ only in the flag
// handed to OnGetText or GetTextValue.
String TField::GetText() const
{
    String text;
    ShownText(text, false);
    return text;
}

String TField::GetDisplayText() const
{
    String text;
    ShownText(text, true);
    return text;
}

// Every kind's GetTextValue assigns the whole text, so Text may hold an
// earlier one.
void TField::ShownText(String& Text, bool DisplayText) const
{
    // A handler replaces the default text entirely. It starts from an empty string, and as it runs
    // outside the try below, its own exceptions reach the caller.
    if (OnGetText) {
        Text.clear();
        OnGetText(const_cast<TField*>(this), Text, DisplayText);
        return;
    }
    try {
        GetTextValue(Text, DisplayText);
    } catch (const EDatabaseValueError&) {
        // Shown as stored, in this field only: a row or a grid must not go
        // blank for one value that is not what its column says.
        if (!FDataSet || !FDataSet->ReadFieldStoredText(this, Text))
            Text.clear();
    }
}

bool TField::ReadStoredText(String& Text) const
{
    return FDataSet && FDataSet->ReadFieldStoredText(this, Text);
}

void TField::SetText(const String& Value)
{
    // A handler takes over the whole job: if it stores nothing, the field keeps its value.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetTextValue(Value);
}

// This and the next two read the same field as the dataset sees it in the named state, and give
// Null when the field has no dataset.
Variant TField::GetOldValue() const
{
    return FDataSet ? FDataSet->GetStateFieldValue(dsOldValue, this) : Null();
}

Variant TField::GetCurValue() const
{
    return FDataSet ? FDataSet->GetStateFieldValue(dsCurValue, this) : Null();
}

Variant TField::GetNewValue() const
{
    return FDataSet ? FDataSet->GetStateFieldValue(dsNewValue, this) : Null();
}

// ---- Lookup -----------------------------------------------------------------

void TField::SetKeyFields(const String& Value)
{
    if (FDataSet)
        FDataSet->CheckInactive();
    FKeyFields = Value;
}

void TField::SetLookupDataSet(TDataSet* Value)
{
    if (Value == FLookupDataSet)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    // A lookup into the field's own dataset would search the very records being calculated.
    if (Value && Value == FDataSet)
        DatabaseError(SCircularDataLink, this);
    // The notifications follow the pointer: the old dataset forgets this field, and the new one
    // will report its destruction to Notification, which clears the pointer.
    if (FLookupDataSet)
        FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    if (FLookupDataSet)
        FLookupDataSet->FreeNotification(this);
}

void TField::SetLookupKeyFields(const String& Value)
{
    if (FDataSet)
        FDataSet->CheckInactive();
    FLookupKeyFields = Value;
}

void TField::SetLookupResultField(const String& Value)
{
    if (FDataSet)
        FDataSet->CheckInactive();
    FLookupResultField = Value;
}

void TField::SetLookupCache(bool Value)
{
    if (Value == FLookupCache)
        return;
    FLookupCache = Value;
    // Without the list, CalcLookupValue searches the lookup dataset directly.
    if (!Value) {
        FLookupList.reset();
        return;
    }
    // The list starts empty and is filled at once only for a lookup field of an open dataset.
    // Otherwise RefreshLookupList must run before the cache can find anything.
    FLookupList = std::make_unique<TLookupList>();
    if (FDataSet && FDataSet->GetActive() && FFieldKind == fkLookup)
        RefreshLookupList();
}

void TField::RefreshLookupList()
{
    if (!FLookupList)
        FLookupList = std::make_unique<TLookupList>();
    // Emptied before the test below, so a closed lookup dataset leaves no stale results behind.
    FLookupList->Clear();
    if (!FLookupDataSet || !FLookupDataSet->GetActive())
        return;
    TDataSet* lookup = FLookupDataSet;
    // A key the lookup table's field cannot read is listed as Null, which
    // no key finds; a result it cannot read is Null.
    lookup->ScanRecords([&] {
        FLookupList->Add(DataSetValuesOrNull(*lookup, FLookupKeyFields),
                         DataSetValuesOrNull(*lookup, FLookupResultField));
        return true;
    });
}

// Finds the result for the current record's key and writes it to this field. With (3, "Red") and
// (7, "Blue") cached, key 7 gives "Blue" and key 9 gives Null. It needs a dataset in a calculating
// state, as WriteData refuses a calculated or lookup value in others.
void TField::CalcLookupValue()
{
    Variant value = Null();
    // A key field holding a value it cannot read finds nothing, as Null.
    if (FLookupCache && FLookupList) {
        // The list is trusted even when empty: a key missing from it gives Null and does not fall
        // back to a search of the lookup dataset.
        value = FLookupList->ValueOfKey(DataSetValuesOrNull(*FDataSet, FKeyFields));
    } else if (FLookupDataSet && FLookupDataSet->GetActive()) {
        const Variant keys = DataSetValuesOrNull(*FDataSet, FKeyFields);
        if (!VarIsNull(keys))
            value = FLookupDataSet->Lookup(FLookupKeyFields, keys, FLookupResultField);
    }
    SetAsVariant(value);
}

// ---- Streaming --------------------------------------------------------------

TComponent* TField::GetParentComponent() const
{
    return FDataSet;
}

// A parent that is not a dataset is ignored.
void TField::SetParentComponent(TComponent* Value)
{
    auto* dataSet = dynamic_cast<TDataSet*>(Value);
    if (!dataSet)
        return;
    // While read from a stream the field has no name yet: join after reading.
    if (GetComponentState().Contains(csLoading))
        FStreamedDataSet = dataSet;
    else
        SetDataSet(dataSet);
}

void TField::ReadState(TReader* Reader)
{
    inherited::ReadState(Reader);
    if (FStreamedDataSet) {
        TDataSet* dataSet = FStreamedDataSet;
        // Cleared before joining, because SetDataSet can raise and the pending dataset must not be
        // left behind for a later read.
        FStreamedDataSet = nullptr;
        SetDataSet(dataSet);
    }
}

// Copies the value, not the field's settings. A null source sets the field to Null.
void TField::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (auto* field = dynamic_cast<TField*>(Source)) {
        SetValue(field->GetValue());
        return;
    }
    inherited::Assign(Source);
}

void TField::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // The dataset is being removed, so the pointer is dropped without asking it to remove the
    // notification.
    if (Operation == opRemove && AComponent == FLookupDataSet)
        FLookupDataSet = nullptr;
}

// ---- TFields ------------------------------------------------------------------

TFields::~TFields()
{
    Clear();
}

// Valid indexes run from 0 to the count less one; others raise.
TField* TFields::GetFields(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        DatabaseError(SFieldIndexError, FDataSet);
    return FList[static_cast<std::size_t>(Index)];
}

Integer TFields::IndexOf(const TField* Field) const
{
    const auto it = std::find(FList.begin(), FList.end(), Field);
    return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

// Ignores case and returns null when there is no match; FieldByName is the form that raises.
TField* TFields::FindField(const String& FieldName) const
{
    for (TField* field : FList)
        if (SameFieldName(field->GetFieldName(), FieldName))
            return field;
    return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const
{
    TField* field = FindField(FieldName);
    if (!field)
        DatabaseErrorFmt(SFieldNotFound, {FieldName}, FDataSet);
    return field;
}

TField* TFields::FieldByNumber(Integer FieldNo) const
{
    for (TField* field : FList)
        if (field->GetFieldNo() == FieldNo)
            return field;
    return nullptr;
}

// The list owns its fields. Each is taken off the list and detached before it is freed; otherwise
// its destructor would close the dataset and try to remove itself from this list.
void TFields::Clear()
{
    while (!FList.empty()) {
        TField* field = FList.back();
        FList.pop_back();
        field->FDataSet = nullptr;
        // A field already being destroyed is just dropped, since freeing it here would destroy it
        // twice.
        if (!field->GetComponentState().Contains(csDestroying))
            field->Free();
    }
}

void TFields::CheckFieldName(const String& FieldName) const
{
    if (FieldName.empty())
        DatabaseError(SFieldNameMissing, FDataSet);
    if (FindField(FieldName))
        DatabaseErrorFmt(SDuplicateFieldName, {FieldName}, FDataSet);
}

// The name is not checked here; SetDataSet calls CheckFieldName before it adds a field.
void TFields::Add(TField* Field)
{
    FList.push_back(Field);
    Changed();
}

// Takes the field off the list without freeing it.
void TFields::Remove(TField* Field)
{
    std::erase(FList, Field);
    Changed();
}

void TFields::SetFieldIndex(TField* Field, Integer Value)
{
    const Integer current = IndexOf(Field);
    if (current < 0)
        return;
    // The bounds are valid because the field was found, so the count is at least one. With four
    // fields, 10 becomes 3, the last place.
    Value = std::clamp(Value, 0, GetCount() - 1);
    if (Value == current)
        return;
    // Value is the final position, counted after the removal: moving A to 2 in A, B, C, D leaves
    // B, C, D and then gives B, C, A, D.
    FList.erase(FList.begin() + current);
    FList.insert(FList.begin() + Value, Field);
    Changed();
}

void TFields::Changed()
{
    // A dataset being destroyed gets no events, as its listeners may be going away with it.
    if (!FDataSet || FDataSet->GetComponentState().Contains(csDestroying))
        return;
    FDataSet->DataEvent(deFieldListChange, 0);
    if (FDataSet->GetActive())
        FDataSet->DataEvent(deLayoutChange, 0);
}

// Like FieldByName, but the error names the control that asked for the field instead of the
// dataset.
TField* GetFieldProperty(TDataSet* DataSet, TComponent* Control, const String& FieldName)
{
    TField* field = DataSet->FindField(FieldName);
    if (!field)
        DatabaseErrorFmt(SFieldNotFound, {FieldName}, Control);
    return field;
}
