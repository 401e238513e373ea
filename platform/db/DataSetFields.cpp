// TDataSet, part two: fields and their binding, calculated and lookup
// values, the record each state reads, filters, scans, search and
// bookmarks.

#include "platform/db/DataSet.h"

#include "platform/db/DataLinks.h"
#include "platform/db/DataSet_p.h"
#include "platform/db/FieldData.h"
#include "platform/db/FieldKinds.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <cmath>

namespace {

// Nested scans (a lookup field looking up while its dataset scans) get a
// buffer each; deeper than this is a lookup chain that comes back on itself.
constexpr Integer MaxDataSetScanDepth = 8;

// Which field types a field of another type may stand for when binding: a
// persistent field need only be of the same family as the cursor's column.
Integer DataSetTypeFamily(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
        return 1;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return 2;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return 3;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return 4;
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
    case ftBytes:
    case ftVarBytes:
        return 5;
    case ftBoolean:
        return 6;
    default:
        // A type not listed above is a family of its own. The offset keeps it clear of 1 to 6, so
        // such a field binds only to a column of exactly its type.
        return 100 + static_cast<Integer>(type);
    }
}

// Decides how Locate and Lookup compare a key: as text here, as a converted variant otherwise.
// Memos count as text although DataSetTypeFamily puts them with the blobs, so search and binding
// group the types differently.
bool DataSetIsTextType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo:
        return true;
    default:
        return false;
    }
}

// Whether a field of the scanned record matches one key of Locate / Lookup.
bool DataSetKeyMatches(const TField* field, const Variant& key, TLocateOptions options)
{
    // A Null or Empty key looks for a record whose field is Null, whatever the field's type.
    if (VarIsNull(key) || VarIsEmpty(key))
        return field->GetIsNull();
    // Settled before any conversion, so a Null field does not match a key of empty text.
    if (field->GetIsNull())
        return false;
    try {
        if (DataSetIsTextType(field->GetDataType())) {
            const bool ignoreCase = options.Contains(loCaseInsensitive);
            // The key is folded here because DataSetTextKeyMatches folds only the value and
            // expects its key in upper case already when case is ignored.
            const String wanted = ignoreCase ? AnsiUpperCase(VarToStr(key)) : VarToStr(key);
            return DataSetTextKeyMatches(field->GetAsString(), wanted, ignoreCase,
                                         options.Contains(loPartialKey));
        }
        const Variant value = field->GetAsVariant();
        const TVarType type = VarTypeOfFieldType(field->GetDataType());
        // Of an integer field, a key or a stored value that is not whole
        // (2.6 in a SQLite INTEGER column) is compared as the number it is,
        // never rounded to a whole one.
        if (type == varSmallint || type == varInteger || type == varWord || type == varInt64) {
            // With key 2.6 the fraction differs from trunc(2.6) = 2, so a stored 2 is compared as
            // 2.0 == 2.6 and fails. A whole key against a whole stored value falls through to the
            // typed comparison at the end.
            const double number = VarAsType(key, varDouble).AsDouble();
            if ((VarType(value) & varTypeMask) == varDouble || number != std::trunc(number))
                return value.AsDouble() == number;
        }
        // A float field's whole number read as stored (past a double's
        // digits) is compared as the integer it is: as a double it would
        // match its neighbours too.
        if ((VarType(value) & varTypeMask) == varInt64) {
            // The whole-number test comes first and short-circuits: a key of 2.5 fails there and
            // is never converted to an integer that might match. 9007199254740993 and
            // 9007199254740992 are one and the same double, but differ as Int64.
            const double number = VarAsType(key, varDouble).AsDouble();
            return number == std::trunc(number) &&
                   VarAsType(key, varInt64).AsInt64() == value.AsInt64();
        }
        return VarCompareValue(value, VarAsType(key, type)) == vrEqual;
    } catch (const Exception&) {
        // A key that cannot be taken to the field's kind matches nothing.
        return false;
    }
}

// A field's value as a filter tests it: a stored value the field cannot read
// as its type (text in an INTEGER column) is tested as its stored text, so
// one odd value does not stop the filter.
Variant FilterValueOf(const TField* Field)
{
    try {
        return Field->GetAsVariant();
    } catch (const EDatabaseValueError&) {
        return Variant(Field->GetText());
    }
}

} // namespace

// When IgnoreCase is set, wanted must already be upper case. For value "Paris" and wanted "PAR"
// the loop folds a and r, then finds i = 3 at the key's end and answers Partial: a match as a
// prefix, none as a whole.
bool DataSetTextKeyMatches(std::string_view value, std::string_view wanted, bool IgnoreCase,
                           bool Partial)
{
    if (!IgnoreCase)
        return Partial ? value.starts_with(wanted) : value == wanted;
    // An ASCII byte folds to one byte whatever follows it, so the ASCII
    // front of the value decides alone until it reaches past the key.
    std::size_t i = 0;
    for (; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80)
            break;
        if (i == wanted.size())
            return Partial; // the folded value is longer than the key
        if (value[i] == wanted[i])
            continue;
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        if (upper != wanted[i])
            return false;
    }
    // The value ended as pure ASCII. It matches when the key ended with it; "pa" against "PAR"
    // stops at 2 of 3 and fails even for Partial, since a value shorter than the key cannot start
    // with it.
    if (i == value.size())
        return i == wanted.size();
    // A non-ASCII byte was met before the answer was known. Folding may work on several bytes at
    // once, so the whole value is folded and compared again from its first byte.
    const String folded = AnsiUpperCase(String(value));
    return Partial ? std::string_view(folded).starts_with(wanted) : folded == wanted;
}

// Names are trimmed and empty pieces dropped, so "A; ;B" gives A and B, and an empty text gives no
// names at all. Order and duplicates are kept, which matters to callers that pair the names with
// key values by position.
std::vector<String> SplitFieldNames(const String& FieldNames)
{
    std::vector<String> names;
    std::size_t start = 0;
    while (start <= FieldNames.size()) {
        std::size_t end = FieldNames.find(';', start);
        // Replacing npos by the size keeps end + 1 from wrapping to 0; the next start is then past
        // the size and ends the loop.
        if (end == String::npos)
            end = FieldNames.size();
        const String name = Trim(FieldNames.substr(start, end - start));
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

// ---- Fields -----------------------------------------------------------------

void TDataSet::AddField(TField* Field)
{
    FFields->Add(Field);
    Field->FDataSet = this;
}

void TDataSet::RemoveField(TField* Field)
{
    // Field is written to on the next line, so taking it out of the list must not free it.
    FFields->Remove(Field);
    Field->FDataSet = nullptr;
}

void TDataSet::SetFieldDefs(TFieldDefs* Value)
{
    FFieldDefs->Assign(Value);
}

void TDataSet::CreateFields()
{
    for (Integer i = 0; i < FFieldDefs->GetCount(); ++i) {
        TFieldDef* def = FFieldDefs->GetItems(i);
        // Columns of unknown type and hidden ones get no field, so a field's position in the list
        // can differ from its column's position. BindFields therefore matches them by name.
        if (def->GetDataType() != ftUnknown && !def->GetAttributes().Contains(faHiddenCol))
            def->CreateField(this);
    }
}

void TDataSet::DestroyFields()
{
    FFields->Clear();
}

// Gives each field the place its value is read from: a positive FFieldNo for a column, an
// FCalcIndex into the slot's Calc array for calculated, lookup and internally calculated fields.
// Data, calculated, data, lookup get indexes -1, 0, -1, 1 and leave FCalcFieldCount at 2, the size
// a slot's Calc array needs. A failed check raises midway, with the earlier fields already bound.
void TDataSet::BindFields(bool Binding)
{
    FCalcFieldCount = 0;
    for (TField* field : *FFields) {
        field->FCalcIndex = -1;
        if (!Binding) {
            // Both values are below 1, so the ReadField methods answer "no value" for an unbound
            // field instead of asking the concrete dataset.
            field->FFieldNo = field->FFieldKind == fkData ? 0 : -1;
            continue;
        }
        switch (field->FFieldKind) {
        case fkCalculated:
        case fkLookup:
        case fkInternalCalc:
            field->FFieldNo = -1;
            field->FCalcIndex = FCalcFieldCount++;
            break;
        case fkAggregate:
            // An aggregate field has neither a column number nor a calculated index, so
            // ReadFieldData answers false and it reads as Null.
            field->FFieldNo = -1;
            break;
        case fkData: {
            const TFieldDef* def = FFieldDefs->FindDef(field->FFieldName);
            if (!def)
                DatabaseErrorFmt(SFieldNotFound, {field->FFieldName}, this);
            // An ftInteger field may stand for an ftLargeint column, both being family 2, but not
            // for an ftFloat one, which is family 3.
            if (DataSetTypeFamily(def->GetDataType()) != DataSetTypeFamily(field->FDataType))
                DatabaseErrorFmt(SFieldTypeMismatch,
                                 {field->GetDisplayName(), FieldTypeName(field->FDataType),
                                  FieldTypeName(def->GetDataType())},
                                 this);
            field->FFieldNo = def->GetFieldNo();
            break;
        }
        }
    }
    if (!Binding)
        return;
    // Lookup fields wait for a second pass, so that all fields of this dataset have their numbers
    // and indexes before another dataset is opened, which can run event handlers.
    for (TField* field : *FFields) {
        if (field->FFieldKind != fkLookup)
            continue;
        if (!field->FLookupDataSet || field->FKeyFields.empty() ||
            field->FLookupKeyFields.empty() || field->FLookupResultField.empty())
            DatabaseErrorFmt(SLookupInfoError, {field->GetDisplayName()}, this);
        // The list itself is not used. Filling it makes a misspelt key field raise now, at
        // binding, and not at the first calculation.
        std::vector<TField*> check;
        GetFieldList(check, field->FKeyFields);
        // Opened before its names are checked, because a dataset without persistent fields makes
        // its fields while opening. It is left open, as each calculated record looks values up in
        // it.
        field->FLookupDataSet->Open();
        field->FLookupDataSet->GetFieldList(check, field->FLookupKeyFields);
        field->FLookupDataSet->FieldByName(field->FLookupResultField);
        if (field->FLookupCache)
            field->RefreshLookupList();
    }
}

void TDataSet::CheckRequiredFields()
{
    for (TField* field : *FFields) {
        // Stops at the first required field without a value. Read-only fields and fields that are
        // not fkData are let through, and the focus moves before the raise so that the user lands
        // on the field the message names.
        if (field->FRequired && !field->FReadOnly && field->FFieldKind == fkData &&
            field->GetIsNull()) {
            field->FocusControl();
            DatabaseErrorFmt(SFieldRequired, {field->GetDisplayName()});
        }
    }
}

// Appends without clearing List. An unknown name raises with the names before it already added.
void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) const
{
    for (const String& name : SplitFieldNames(FieldNames))
        List.push_back(FieldByName(name));
}

void TDataSet::GetFieldList(TList* List, const String& FieldNames) const
{
    for (const String& name : SplitFieldNames(FieldNames))
        List->Add(FieldByName(name));
}

void TDataSet::GetFieldNames(TStrings* List) const
{
    List->BeginUpdate();
    try {
        List->Clear();
        // The fields' names win when there are any; otherwise the names come from the definitions,
        // updated first if they are stale, so a closed dataset can answer too.
        if (FFields->GetCount() > 0) {
            for (TField* field : *FFields)
                List->Add(field->FFieldName);
        } else {
            if (!FFieldDefs->GetUpdated())
                FFieldDefs->Update();
            for (Integer i = 0; i < FFieldDefs->GetCount(); ++i)
                List->Add(FFieldDefs->GetItems(i)->GetName());
        }
    } catch (...) {
        // Pairs with BeginUpdate on the failing path. The list has already been cleared by then,
        // so its former lines are not restored.
        List->EndUpdate();
        throw;
    }
    List->EndUpdate();
}

bool TDataSet::IsLinkedTo(TDataSource* ADataSource) const
{
    // Bounded: a chain that loops without passing here must not hang.
    Integer steps = 0;
    for (TDataSource* source = ADataSource; source && steps < 1000; ++steps) {
        // Each round goes from a data source to its dataset and on to the source that dataset
        // follows. The walk ends at a source without a dataset or a dataset that follows none; a
        // chain longer than the bound counts as not linked.
        const TDataSet* dataSet = source->GetDataSet();
        if (!dataSet)
            break;
        if (dataSet == this)
            return true;
        source = dataSet->GetDataSource();
    }
    return false;
}

// ---- The record each state reads --------------------------------------------

const TDataSet::TRecordSlot* TDataSet::ActiveSlot() const
{
    // Chooses the slot from the state alone, which is how one TField can read the window, a
    // scanned record or an old value without knowing which. A nil answer means there is no record
    // to read.
    switch (FState) {
    case dsBrowse:
    case dsBlockRead:
        return IsEmpty() ? nullptr : FSlots[static_cast<std::size_t>(FActiveRecord)].get();
    case dsEdit:
    case dsInsert:
        // The bound is the number of slots, not FRecordCount as in browsing, so the record being
        // edited or inserted is answered even where IsEmpty would be true.
        return FActiveRecord < static_cast<Integer>(FSlots.size())
                   ? FSlots[static_cast<std::size_t>(FActiveRecord)].get()
                   : nullptr;
    case dsCalcFields:
    case dsFilter:
    case dsInternalCalc:
    case dsOldValue:
    case dsCurValue:
    case dsNewValue:
        // The slot comes from the TDataSetTempState that set the state, so code that enters one of
        // these states must name a slot whose buffer holds a record.
        return FTempSlot;
    default:
        return nullptr;
    }
}

TRecordBuffer TDataSet::GetActiveRecordBuffer() const
{
    // Every field read asks: browsing, it is the active record's.
    if (FState == dsBrowse)
        return IsEmpty() ? nullptr : FSlots[static_cast<std::size_t>(FActiveRecord)]->Buffer;
    const TRecordSlot* slot = ActiveSlot();
    return slot ? slot->Buffer : nullptr;
}

TRecordBuffer TDataSet::ActiveBuffer() const
{
    // Ignores the state, unlike GetActiveRecordBuffer: during a scan it still answers the window's
    // record. It does not test for an empty window either, so callers check IsEmpty first.
    if (FActiveRecord < 0 || FActiveRecord >= static_cast<Integer>(FSlots.size()))
        return nullptr;
    return FSlots[static_cast<std::size_t>(FActiveRecord)]->Buffer;
}

bool TDataSet::GetCalcValue(const TField* Field, Variant& Value) const
{
    const TRecordSlot* slot = ActiveSlot();
    const auto index = static_cast<std::size_t>(Field->FCalcIndex);
    // The cast turns an index of -1 into a huge number, hence the separate test for a negative
    // index. The size test covers a slot whose Calc array has no place for this field.
    if (!slot || Field->FCalcIndex < 0 || index >= slot->Calc.size())
        return false;
    Value = slot->Calc[index];
    // Empty (not calculated yet) and Null both answer false, though Value has been overwritten by
    // then.
    return !VarIsEmpty(Value) && !VarIsNull(Value);
}

void TDataSet::SetCalcValue(const TField* Field, const Variant& Value)
{
    // ActiveSlot is shared with the const readers, so the constness is cast away for this one
    // write. While CalculateFields runs, the active slot is the one being calculated, and values
    // set in OnCalcFields land there. Without a slot the value is dropped silently.
    auto* slot = const_cast<TRecordSlot*>(ActiveSlot());
    const auto index = static_cast<std::size_t>(Field->FCalcIndex);
    if (slot && Field->FCalcIndex >= 0 && index < slot->Calc.size())
        slot->Calc[index] = Value;
}

void TDataSet::CalculateFields(TRecordSlot& Slot)
{
    // From here to the end of the method field reads and writes go to Slot, wherever the window
    // stands.
    TDataSetTempState state(*this, dsCalcFields, &Slot);
    // Buffers are reused for other records, so the old values must go first; a value OnCalcFields
    // does not set would otherwise show up on the wrong record.
    std::fill(Slot.Calc.begin(), Slot.Calc.end(), Variant());
    // Lookup fields are filled in list order and before the event, so OnCalcFields can read their
    // results. The reverse does not hold: a value the handler sets is still empty while the
    // lookups run.
    for (TField* field : *FFields)
        if (field->FFieldKind == fkLookup)
            field->CalcLookupValue();
    FireEvent(OnCalcFields);
}

void TDataSet::UpdateCalcFields()
{
    // While browsing, the values were calculated when FetchRecord read the record, so only a
    // record in edit or insert needs this. With AutoCalcFields off, they stay as they are until
    // the next calculation.
    if (!FAutoCalcFields || !HasCalcFields() || (FState != dsEdit && FState != dsInsert))
        return;
    CalculateFields(*FSlots[static_cast<std::size_t>(FActiveRecord)]);
}

// The single way from a field to its native value: calculated kinds come from the slot's Calc
// array, data fields from the concrete dataset. An unbound field or the lack of a record answers
// false, which means Null, so GetFieldData is not called in either case.
bool TDataSet::ReadFieldData(const TField* Field, void* Buffer)
{
    if (Field->FCalcIndex >= 0) {
        Variant value;
        if (!GetCalcValue(Field, value))
            return false;
        if (Buffer)
            VariantToNative(Field->FDataType, value, Buffer);
        return true;
    }
    if (Field->FFieldKind != fkData || Field->FFieldNo <= 0 || !GetActiveRecordBuffer())
        return false;
    return GetFieldData(const_cast<TField*>(Field), Buffer);
}

bool TDataSet::ReadFieldFloat(const TField* Field, TFloatFieldValue& Value)
{
    Value = TFloatFieldValue();
    // Whatever the concrete dataset cannot answer goes to ReadFieldData, which converts a
    // calculated value and answers false for the rest.
    if (Field->FCalcIndex >= 0 || Field->FFieldKind != fkData || Field->FFieldNo <= 0 ||
        !GetActiveRecordBuffer())
        return ReadFieldData(Field, &Value.Value);
    return GetFieldFloat(const_cast<TField*>(Field), Value);
}

bool TDataSet::GetFieldFloat(TField* Field, TFloatFieldValue& Value)
{
    Value = TFloatFieldValue();
    const TFieldType type = Field->GetDataType();
    if (NativeKindOf(type) == TNativeKind::Float)
        return GetFieldData(Field, &Value.Value);
    // Another kind's native object is no double (an Int64, a Currency): it is
    // read as its own kind and converted.
    TNativeValue native(type);
    // The value is read into storage of the field's own kind, then converted through a variant.
    // Handing GetFieldData a double here would let it write, say, an Int64's bits into it.
    if (!GetFieldData(Field, native.Data()))
        return false;
    Value.Value = NativeToVariant(type, native.Data()).AsDouble();
    return true;
}

bool TDataSet::ReadFieldStoredText(const TField* Field, String& Text)
{
    // Calculated values are kept as variants in the slot and have no stored text; an unbound field
    // or a missing record has none either.
    if (Field->FCalcIndex >= 0 || Field->FFieldKind != fkData || Field->FFieldNo <= 0 ||
        !GetActiveRecordBuffer())
        return false;
    return GetFieldStoredText(const_cast<TField*>(Field), Text);
}

bool TDataSet::GetFieldStoredText(TField*, String&)
{
    return false;
}

bool TDataSet::ReadFieldStoredReal(const TField* Field, double& Value)
{
    if (Field->FCalcIndex >= 0 || Field->FFieldKind != fkData || Field->FFieldNo <= 0 ||
        !GetActiveRecordBuffer())
        return false;
    return GetFieldStoredReal(const_cast<TField*>(Field), Value);
}

bool TDataSet::GetFieldStoredReal(TField*, double&)
{
    return false;
}

void TDataSet::WriteFieldData(TField* Field, const void* Buffer)
{
    // A calculated value stays in the slot and does not reach SetFieldData, so it is not written
    // into the record buffer. A nil Buffer stores Null.
    if (Field->FCalcIndex >= 0)
        SetCalcValue(Field, Buffer ? NativeToVariant(Field->FDataType, Buffer) : Null());
    else
        SetFieldData(Field, Buffer);
}

void TDataSet::WriteFieldWhole(TField* Field, Int64 Value)
{
    if (Field->FCalcIndex >= 0)
        SetCalcValue(Field, Variant(static_cast<double>(Value)));
    else
        SetFieldWhole(Field, Value);
}

void TDataSet::SetFieldWhole(TField* Field, Int64 Value)
{
    // Whole numbers beyond 2^53 lose their last digits here: 9007199254740993 becomes
    // 9007199254740992. A dataset that keeps integers overrides this to store them whole.
    const double nearest = static_cast<double>(Value);
    SetFieldData(Field, &nearest);
}

// Outside dsEdit there is no separate earlier value: browsing answers the current one, and an
// insert answers Null. If a field is edited from 5 to 7, dsNewValue reads 7 from the active
// buffer, while dsOldValue reads the record again into a scan slot and answers 5.
Variant TDataSet::GetStateFieldValue(TDataSetState State, const TField* Field)
{
    if (State == dsNewValue || FState == dsBrowse || Field->FCalcIndex >= 0)
        return Field->GetAsVariant();
    if (FState == dsInsert)
        return Null();
    if (FState != dsEdit)
        return Field->GetAsVariant();
    // The record as posted: read it again from the cursor.
    UpdateCursorPos();
    if (FScanDepth >= MaxDataSetScanDepth)
        DatabaseError(SCircularDataLink, this);
    ++FScanDepth;
    try {
        // A scan slot takes the re-read record because reading it into the active buffer would
        // overwrite the edits.
        TRecordSlot& slot = ScanSlot();
        Variant result = Null();
        if (GetRecord(slot.Buffer, gmCurrent, false) == grOK) {
            TDataSetTempState state(*this, State, &slot);
            result = Field->GetAsVariant();
        }
        --FScanDepth;
        return result;
    } catch (...) {
        // The depth must come back down on failure as well; eight leaked levels would make every
        // later scan raise SCircularDataLink.
        --FScanDepth;
        throw;
    }
}

// ---- Filters ------------------------------------------------------------------

bool TDataSet::IsFiltering() const
{
    // AcceptRecord narrows the records even while Filtered is off; the filter text and
    // OnFilterRecord count only while it is on.
    return (FFiltered && (FFilter || FOnFilterRecord)) || HasAcceptRecord();
}

TGetResult TDataSet::FetchRecord(TRecordSlot& Slot, TGetMode GetMode, bool DoCheck)
{
    for (;;) {
        const TGetResult result = GetRecord(Slot.Buffer, GetMode, DoCheck);
        if (result != grOK)
            return result;
        // Calculated before the filter is tested, because a filter may name calculated and lookup
        // fields.
        if (HasCalcFields())
            CalculateFields(Slot);
        if (!IsFiltering() || GetRecordFilters() || SlotAccepted(Slot))
            return grOK;
        // gmCurrent does not move the cursor, so another round would read the same refused record
        // for ever. The other modes go on: if only the fourth record passes, one gmNext from the
        // start reads four records and answers the last.
        if (GetMode == gmCurrent)
            return grError;
    }
}

bool TDataSet::SlotAccepted(TRecordSlot& Slot)
{
    TDataSetTempState state(*this, dsFilter, &Slot);
    // The conditions are joined by "and": first AcceptRecord, then the filter text, then the
    // event, which is not called for a record already refused.
    if (HasAcceptRecord() && !AcceptRecord())
        return false;
    if (!FFiltered)
        return true;
    // The expression asks for values by index, the position PrepareFilter gave the name in Fields,
    // so that list must keep the order of FieldNames.
    if (FFilter && !FFilter->Expr.Evaluate([this](Integer index) {
            return FilterValueOf(FFilter->Fields[static_cast<std::size_t>(index)]);
        }))
        return false;
    if (FOnFilterRecord) {
        bool accept = true;
        // Calls a copy, so a handler that assigns OnFilterRecord does not replace the delegate
        // that is running.
        const TFilterRecordEvent handler = FOnFilterRecord;
        handler(this, accept);
        return accept;
    }
    return true;
}

std::unique_ptr<TDataSet::TFilterState> TDataSet::PrepareFilter(const String& Text,
                                                                TFilterOptions Options) const
{
    // A blank text gives no filter object, which IsFiltering reads as having no filter text.
    if (Trim(Text).empty())
        return nullptr;
    auto state = std::make_unique<TFilterState>(TFilterExpression(Text, Options));
    // Until opening has completed there may be no fields to bind to, so the text is only parsed.
    // Bad syntax shows at once, an unknown field name not before the filter is prepared with the
    // dataset open.
    if (!FInternalOpenComplete)
        return state;
    state->Expr.Bind([this](const String& name) -> TVarType {
        const TField* field = FindField(name);
        return field ? VarTypeOfFieldType(field->GetDataType()) : varEmpty;
    });
    for (const String& name : state->Expr.FieldNames())
        state->Fields.push_back(FieldByName(name));
    return state;
}

void TDataSet::ChangeFilter(bool Apply, const std::function<void()>& Change,
                            const std::function<void()>& Undo)
{
    // Comes before any change, so if it raises, the old settings are untouched. The bookmark is
    // also taken while the old filter still decides which record is current.
    if (Apply)
        CheckBrowseMode();
    const TBookmark current = Apply ? GetBookmark() : TBookmark();
    Change();
    if (!Apply)
        return;
    try {
        FilterChanged();
    } catch (...) {
        // A record the filter cannot test (a text that is no number compared
        // with a number): the settings before come back and are applied
        // again, so the dataset does not stay filtered by what failed, and
        // it stays on the record it was on: nothing changed.
        Undo();
        // A failure while restoring is swallowed on purpose, so that the throw below passes on the
        // error that started it. The bookmark is empty if there was no current record, and then
        // the first accepted record stays current.
        try {
            FilterChanged();
            if (!current.empty() && BookmarkValid(current))
                GotoBookmark(current);
        } catch (...) {
        }
        throw;
    }
}

void TDataSet::ChangeFilterText(const String& Text, TFilterOptions Options)
{
    // Parse (and bind) first: a malformed filter leaves everything as it was.
    std::unique_ptr<TFilterState> prepared = PrepareFilter(Text, Options);
    std::unique_ptr<TFilterState> before;
    const String textBefore = FFilterText;
    const TFilterOptions optionsBefore = FFilterOptions;
    // While the dataset is closed or Filtered is off, the text and options are just stored and no
    // record moves.
    ChangeFilter(
        GetActive() && FFiltered,
        [&] {
            FFilterText = Text;
            FFilterOptions = Options;
            // The parsed filter is swapped only on an open dataset; before that the prepared one
            // served as a syntax check and is dropped. The old object is kept in before, so
            // undoing needs no second parse that could fail.
            if (FInternalOpenComplete) {
                before = std::move(FFilter);
                FFilter = std::move(prepared);
            }
        },
        [&] {
            FFilterText = textBefore;
            FFilterOptions = optionsBefore;
            if (FInternalOpenComplete)
                FFilter = std::move(before);
        });
}

void TDataSet::SetFilter(const String& Value)
{
    if (Value != FFilterText)
        ChangeFilterText(Value, FFilterOptions);
}

void TDataSet::SetFiltered(bool Value)
{
    if (Value == FFiltered)
        return;
    // The early return above guarantees that the old value was !Value, which is why the undo needs
    // no saved copy.
    ChangeFilter(
        GetActive(), [&] { FFiltered = Value; }, [&] { FFiltered = !Value; });
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    if (Value != FFilterOptions)
        ChangeFilterText(FFilterText, Value);
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    if (Value == FOnFilterRecord)
        return;
    const TFilterRecordEvent before = FOnFilterRecord;
    ChangeFilter(
        GetActive() && FFiltered, [&] { FOnFilterRecord = Value; },
        [&] { FOnFilterRecord = before; });
}

void TDataSet::FilterChanged()
{
    if (GetActive())
        First();
}

// ---- Scans --------------------------------------------------------------------

TDataSet::TRecordSlot& TDataSet::ScanSlot()
{
    // Callers must have raised FScanDepth first: depth 1 uses slot 0, a scan nested in it slot 1.
    // Slots stay for later scans, and as each is held by pointer, an outer scan's reference
    // survives the vector growing.
    const auto index = static_cast<std::size_t>(FScanDepth - 1);
    while (FScanSlots.size() <= index) {
        auto slot = std::make_unique<TRecordSlot>();
        slot->Buffer = AllocRecordBuffer();
        // The Calc array is sized once, when the slot is made, so BindFields must have counted the
        // calculated fields by then.
        slot->Calc.assign(static_cast<std::size_t>(FCalcFieldCount), Variant());
        FScanSlots.push_back(std::move(slot));
    }
    return *FScanSlots[index];
}

void TDataSet::ScanRecords(const std::function<bool()>& f)
{
    if (FScanDepth >= MaxDataSetScanDepth)
        DatabaseError(SCircularDataLink, this);
    ++FScanDepth;
    // Runs on both ways out. The walk has moved the cursor away from the buffer it stood on, so
    // its position must be forgotten, or UpdateCursorPos would take it to be still there.
    const auto leave = [this] {
        --FScanDepth;
        CursorPosChanged();
    };
    try {
        TRecordSlot& slot = ScanSlot();
        InternalFirst();
        while (FetchRecord(slot, gmNext, false) == grOK) {
            // The states FetchRecord set have ended by now, so the slot is made the active record
            // again for f; its field reads would otherwise answer the window's record.
            TDataSetTempState state(*this, dsFilter, &slot);
            if (!f())
                break;
        }
    } catch (...) {
        leave();
        throw;
    }
    leave();
}

bool TDataSet::RecordPassesFilter(const std::function<void(TRecordBuffer Buffer)>& Fill)
{
    if (FScanDepth >= MaxDataSetScanDepth)
        DatabaseError(SCircularDataLink, this);
    ++FScanDepth;
    try {
        TRecordSlot& slot = ScanSlot();
        // Fill writes into the spare slot and the cursor is not moved here, which is why, unlike
        // in ScanRecords, its position is not forgotten.
        Fill(slot.Buffer);
        if (HasCalcFields())
            CalculateFields(slot);
        const bool passes = SlotAccepted(slot);
        --FScanDepth;
        return passes;
    } catch (...) {
        --FScanDepth;
        throw;
    }
}

Integer TDataSet::ScanRecordCount()
{
    Integer count = 0;
    ScanRecords([&count] {
        ++count;
        return true;
    });
    return count;
}

Integer TDataSet::ScanRecNo()
{
    // Taken before the scan, while the window's record is meant. A record being inserted has no
    // bfCurrent flag and therefore no number.
    const TRecordBuffer buffer = ActiveBuffer();
    if (IsEmpty() || !buffer || GetBookmarkFlag(buffer) != bfCurrent)
        return -1;
    TBookmark current;
    GetBookmarkData(buffer, current);
    Integer position = 0;
    Integer found = -1;
    ScanRecords([&] {
        ++position;
        TBookmark scanned;
        GetBookmarkData(GetActiveRecordBuffer(), scanned);
        // Position counts accepted records: if 10, 20 and 30 pass and 30 is active, the third
        // round answers 3. If the active record no longer passes the filter, the whole walk finds
        // nothing and the answer stays -1.
        if (CompareBookmarks(scanned, current) != 0)
            return true;
        found = position;
        return false;
    });
    return found;
}

// ---- Search -------------------------------------------------------------------

bool TDataSet::LocateRecord(const String& KeyFields, const Variant& KeyValues,
                            TLocateOptions Options, bool SyncCursor)
{
    std::vector<TField*> fields;
    GetFieldList(fields, KeyFields);
    std::vector<Variant> keys;
    // One field takes a plain value or an array of one; several fields need an array with exactly
    // one value for each, whatever its low bound. Bounds 0 and 1 give 1 - 0 + 1 = 2 values.
    if (fields.size() == 1 && !VarIsArray(KeyValues)) {
        keys.push_back(KeyValues);
    } else {
        if (!VarIsArray(KeyValues))
            DatabaseError(SKeyValuesMismatch, this);
        const Integer low = VarArrayLowBound(KeyValues);
        const Integer high = VarArrayHighBound(KeyValues);
        if (high - low + 1 != static_cast<Integer>(fields.size()))
            DatabaseError(SKeyValuesMismatch, this);
        for (Integer i = low; i <= high; ++i)
            keys.push_back(VarArrayGet(KeyValues, i));
    }
    TBookmark found;
    bool hit = false;
    ScanRecords([&] {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!DataSetKeyMatches(fields[i], keys[i], Options))
                return true;
        // The bookmark has to be copied inside the scan, while the matching record is still the
        // active one. Without SyncCursor the cursor's place is unknown afterwards.
        GetBookmarkData(GetActiveRecordBuffer(), found);
        hit = true;
        return false;
    });
    if (hit && SyncCursor)
        InternalGotoBookmark(found);
    return hit;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    // BeforeScroll fires before the search and so also when nothing matches; AfterScroll follows
    // only a hit. On a miss the buffers and the active record are left as they were.
    DoBeforeScroll();
    if (!LocateRecord(KeyFields, KeyValues, Options, true))
        return false;
    Resync({rmExact, rmCenter});
    DoAfterScroll();
    return true;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues,
                         const String& ResultFields)
{
    // Asks only for an open dataset and does not call CheckBrowseMode, so a lookup can run during
    // an edit.
    CheckActive();
    std::vector<TField*> keyFields;
    GetFieldList(keyFields, KeyFields);
    std::vector<TField*> resultFields;
    // Collected only so that an unknown result field raises even when no record matches.
    GetFieldList(resultFields, ResultFields);
    Variant result = Null();
    bool hit = false;
    std::vector<Variant> keys;
    if (keyFields.size() == 1 && !VarIsArray(KeyValues)) {
        keys.push_back(KeyValues);
    } else if (VarIsArray(KeyValues) &&
               VarArrayHighBound(KeyValues) - VarArrayLowBound(KeyValues) + 1 ==
                   static_cast<Integer>(keyFields.size())) {
        for (Integer i = VarArrayLowBound(KeyValues); i <= VarArrayHighBound(KeyValues); ++i)
            keys.push_back(VarArrayGet(KeyValues, i));
    } else {
        DatabaseError(SKeyValuesMismatch, this);
    }
    ScanRecords([&] {
        // No options are passed, so text keys must match whole and in the same case.
        for (std::size_t i = 0; i < keyFields.size(); ++i)
            if (!DataSetKeyMatches(keyFields[i], keys[i], {}))
                return true;
        hit = true;
        // Read within the callback, where the fields still answer the matching record.
        result = DataSetValuesOrNull(*this, ResultFields); // Null for a value it cannot read
        return false;
    });
    return hit ? result : Null();
}

Variant TDataSet::GetFieldValues(const String& FieldNames) const
{
    std::vector<TField*> fields;
    GetFieldList(fields, FieldNames);
    if (fields.size() == 1)
        return fields.front()->GetAsVariant();
    std::vector<Variant> values;
    for (const TField* field : fields)
        values.push_back(field->GetAsVariant());
    return VarArrayOf(std::span<const Variant>(values));
}

Variant DataSetValuesOrNull(const TDataSet& DataSet, const String& FieldNames)
{
    try {
        return DataSet.GetFieldValues(FieldNames);
    } catch (const EDatabaseValueError&) {
        // One unreadable value makes the whole answer Null, also when several fields were asked
        // for. Other errors pass through.
        return Null();
    }
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value)
{
    std::vector<TField*> fields;
    GetFieldList(fields, FieldNames);
    if (fields.size() == 1) {
        fields.front()->SetAsVariant(Value);
        return;
    }
    // A plain Null clears all the named fields, so no array of Nulls is needed.
    if (VarIsNull(Value)) {
        for (TField* field : fields)
            field->Clear();
        return;
    }
    if (!VarIsArray(Value))
        DatabaseError(SFieldCountMismatch, this);
    const Integer low = VarArrayLowBound(Value);
    // Checked before the first assignment, so a wrong count changes no field. An assignment that
    // raises later leaves the fields before it already changed.
    if (VarArrayHighBound(Value) - low + 1 != static_cast<Integer>(fields.size()))
        DatabaseError(SFieldCountMismatch, this);
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->SetAsVariant(VarArrayGet(Value, low + static_cast<Integer>(i)));
}

// ---- Bookmarks ----------------------------------------------------------------

bool TDataSet::BookmarkAvailable() const
{
    // The emptiness test must precede the flag, which is read from the active buffer. In the
    // temporary states, such as a filter or calculation, the answer is no.
    return (FState == dsBrowse || FState == dsEdit || FState == dsInsert) && !IsEmpty() &&
           GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
}

TBookmark TDataSet::GetBookmark() const
{
    TBookmark result;
    if (BookmarkAvailable())
        GetBookmarkData(ActiveBuffer(), result);
    return result;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    if (Bookmark.empty())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(Bookmark);
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const
{
    // The two tests give 0 or 1, so their difference is -1 when only the first is empty, 1 when
    // only the second is, and 0 when both are.
    if (Bookmark1.empty() || Bookmark2.empty())
        return static_cast<Integer>(!Bookmark1.empty()) - static_cast<Integer>(!Bookmark2.empty());
    // Text order stands in for dataset order here; a dataset whose bookmarks do not sort that way
    // has to override this. ScanRecNo needs only equality from it.
    const Integer result = CompareStr(Bookmark1, Bookmark2);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool TDataSet::BookmarkValid(const TBookmark&) const
{
    // The base vouches for no bookmark. Until a dataset overrides this, ChangeFilter does not go
    // back to the earlier record after a failed filter.
    return false;
}
