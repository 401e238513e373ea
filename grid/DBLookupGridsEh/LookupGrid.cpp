// The lookup grid: binding to the data and list datasets, keeping key, list
// position and data fields in step, the keys, the incremental search, the
// mouse and the vertical scroll bar over the list link's buffer.
//
// Sections: 1. data link  2. construction  3. data side  4. list side
// 5. key value  6. selection  7. search and keys  8. mouse  9. scrolling
// 10. messages

#include "grid/DBLookupGridsEh/LookupGrid.h"

#include "grid/DBGridEh/TextOutput.h"
#include "platform/controls/Forms.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/Clock.h"

#include <algorithm>

// Time of the last search key in milliseconds. It is static, so all lookup grids share it, while
// each grid holds its own search text.
Cardinal TDBLookupGridEh::SearchTickCount = 0;

namespace {

// The text kinds our datasets give: SQLite text columns are wide strings.
bool IsSearchableField(const TField* Field)
{
    // A null field counts as not searchable, which lets ProcessSearchKey pass a missing display
    // field without a check of its own.
    if (!Field)
        return false;
    const TFieldType type = Field->GetDataType();
    const TFieldKind kind = Field->GetFieldKind();
    return (type == ftString || type == ftWideString) &&
           (kind == fkData || kind == fkInternalCalc);
}

} // namespace

// Gives the form in which datasets take several fields: Id and Region become "Id;Region". No
// fields give an empty string.
String JoinFieldNamesEh(const TFieldsArrEh& Fields)
{
    String names;
    for (TField* field : Fields)
        names += (names.empty() ? "" : ";") + field->GetFieldName();
    return names;
}

// ---- 1. Data link ------------------------------------------------------------------------------

void TLookupGridDataLinkEh::ActiveChanged()
{
    // A changed state or layout of the data can replace the field objects, so they are resolved
    // again by name. With no grid attached, the link's events do nothing.
    if (FDBLookupGrid)
        FDBLookupGrid->UpdateDataFields();
}

void TLookupGridDataLinkEh::LayoutChanged()
{
    if (FDBLookupGrid)
        FDBLookupGrid->UpdateDataFields();
}

void TLookupGridDataLinkEh::RecordChanged(TField* Field)
{
    if (FDBLookupGrid)
        FDBLookupGrid->DataLinkRecordChanged(Field);
}

void TLookupGridDataLinkEh::FocusControl(TField** Field)
{
    if (!FDBLookupGrid || !Field || !*Field)
        return;
    // Clearing the caller's field marks the focus request as served, so no other control takes it
    // up. That is done before SetFocus runs its events.
    if (*Field == FDBLookupGrid->GetDataField() && FDBLookupGrid->CanFocus()) {
        *Field = nullptr;
        FDBLookupGrid->SetFocus();
    }
}

// ---- 2. Construction ---------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TDBLookupGridEh)
STATION_MESSAGE(CM_RECREATEWND, CMRecreateWnd)
STATION_MESSAGE(CM_HINTSHOW, CMHintShow)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE(WM_KILLFOCUS, WMKillFocus)
STATION_MESSAGE(WM_SETCURSOR, WMSetCursor)
STATION_MESSAGE(WM_SETFOCUS, WMSetFocus)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(WM_VSCROLL, WMVScroll)
STATION_MESSAGE(WM_CANCELMODE, WMCancelMode)
STATION_MESSAGE(CM_CANCELMODE, CMCancelMode)
STATION_MESSAGE_MAP_END

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner)
{
    RemakeColumns();
    TControlStyle style = GetControlStyle();
    style.Include(csReplicatable);
    SetControlStyle(style);
    SetParentColor(false);
    // Owned by the grid as a component, so the destructor does not free it. It feeds the list in
    // lookup mode, with the dataset named by the lookup field.
    FLookupSource = new TDataSource(this);
    FDataLink = std::make_unique<TLookupGridDataLinkEh>(this);
    FKeyValue = Null();
    FSpecRow = std::make_unique<TSpecRowEh>(this);
    FSpecRow->OnChanged = TNotifyEvent(this, &TDBLookupGridEh::SpecRowChanged);
    // The base class setter is called by name.
    TCustomDBGridEh::SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
    TDBGridEhOptions optionsEh = GetOptionsEh();
    optionsEh.Include(dghTraceColSizing);
    SetOptionsEh(optionsEh);
    GetVertScrollBar()->SetTracking(true);
    GetHorzScrollBar()->SetTracking(true);
    SetFlat(true);
    SetDrawMemoText(true);
    SetTabStop(false);
    SetVTitleMargin(5);
}

TDBLookupGridEh::~TDBLookupGridEh()
{
    FSpecRow.reset();
    // The link is cut from the grid before it is destroyed, so what it reports while going does
    // not reach a grid already half taken down.
    FDataLink->Detach();
    FDataLink.reset();
}

void TDBLookupGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBGridEh::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == GetDataSource())
        SetDataSource(nullptr);
}

// ---- 3. Data side --------------------------------------------------------------------------------

void TDBLookupGridEh::SetDataFieldName(const String& Value)
{
    if (Value == FDataFieldName)
        return;
    FDataFieldName = Value;
    UpdateDataFields();
}

// This is the data side. The grid's inherited source and link carry the list instead, see
// SetListSource. A fixed source is not replaced during loading, and FreeNotification makes
// Notification clear the source when it is destroyed.
void TDBLookupGridEh::SetDataSource(TDataSource* Value)
{
    if (!(FDataLink->GetDataSourceFixed() && IsLoading()))
        FDataLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

void TDBLookupGridEh::UpdateDataFields()
{
    FDataKeyFieldNames.clear();
    FDataFields.clear();
    FDataKeyFields.clear();
    if (FDataLink->GetActive() && !FDataFieldName.empty()) {
        CheckNotCircular();
        TDataSet* data = FDataLink->GetDataSet();
        FDataFields = GetFieldsProperty(data, this, FDataFieldName);
        // For a lookup field the value to read and write is in its key fields, not in the field
        // itself: CityName with KeyFields "CityId" is kept as data field CityName and key field
        // CityId. Other fields are their own key.
        if (FDataFields.size() == 1 && FDataFields[0]->GetFieldKind() == fkLookup)
            FDataKeyFields = GetFieldsProperty(data, this, FDataFields[0]->GetKeyFields());
        else
            FDataKeyFields = FDataFields;
        FDataKeyFieldNames = JoinFieldNamesEh(FDataKeyFields);
    }
    SetLookupMode(FDataFields.size() == 1 && FDataFields[0]->GetFieldKind() == fkLookup);
    // Null stands for the whole record, so the key is read anew through the fields just resolved.
    DataLinkRecordChanged(nullptr);
}

void TDBLookupGridEh::SetLookupMode(bool Value)
{
    if (FLookupMode == Value)
        return;
    if (Value) {
        TField* field = FDataFields[0];
        FDataKeyFields = GetFieldsProperty(field->GetDataSet(), this, field->GetKeyFields());
        // In lookup mode the field supplies the list dataset and its key names. The mode flag and
        // the key name are set before the list link gets its source, because an activated link
        // leads through LinkActive to UpdateListFields, which reads both.
        FLookupSource->SetDataSet(field->GetLookupDataSet());
        FKeyFieldName = field->GetLookupKeyFields();
        FLookupMode = true;
        GetListLink()->SetDataSource(FLookupSource);
    } else {
        GetListLink()->SetDataSource(nullptr);
        FLookupMode = false;
        FKeyFieldName.clear();
        FLookupSource->SetDataSet(nullptr);
        FDataKeyFields = FDataFields;
    }
}

void TDBLookupGridEh::DataLinkRecordChanged(TField* Field)
{
    // A change in a field outside the key cannot change the choice. A null Field means that the
    // whole record may have changed.
    if (Field && std::find(FDataKeyFields.begin(), FDataKeyFields.end(), Field) ==
                     FDataKeyFields.end())
        return;
    // With no key fields, as when the data link is inactive, the key becomes Null.
    if (FDataKeyFields.empty())
        SetKeyValue(Null());
    else
        SetKeyValue(DataSetKeyValuesEh(FDataLink->GetDataSet(), FDataKeyFieldNames));
}

void TDBLookupGridEh::CheckNotCircular()
{
    // The list must not depend on the data source it serves: a choice would change the data, which
    // would move the list again. Raises an exception when it does.
    TDataSet* list = ListDataSet();
    if (GetListLink()->GetActive() && list && GetDataSource() && list->IsLinkedTo(GetDataSource()))
        DatabaseError(SCircularDataLink, this);
}

void TDBLookupGridEh::CheckNotLookup()
{
    if (FLookupMode)
        DatabaseError(SPropDefByLookup, this);
    if (FDataLink->GetDataSourceFixed())
        DatabaseError(SDataSourceFixed, this);
}

// ---- 4. List side --------------------------------------------------------------------------------

String TDBLookupGridEh::GetKeyFieldName() const
{
    // In lookup mode the name comes from the lookup field, so the property reads as empty although
    // FKeyFieldName is filled.
    return FLookupMode ? String() : FKeyFieldName;
}

void TDBLookupGridEh::SetKeyFieldName(const String& Value)
{
    // Tested before the comparison, so in lookup mode even an unchanged value raises.
    CheckNotLookup();
    if (Value == FKeyFieldName)
        return;
    FKeyFieldName = Value;
    UpdateListFields();
    UpdateColumnsList();
}

void TDBLookupGridEh::SetListFieldName(const String& Value)
{
    if (Value == FListFieldName)
        return;
    FListFieldName = Value;
    UpdateListFields();
    UpdateColumnsList();
}

TDataSource* TDBLookupGridEh::GetListSource() const
{
    // The internal lookup source is not shown as the property's value.
    return FLookupMode ? nullptr : GetListLink()->GetDataSource();
}

void TDBLookupGridEh::SetListSource(TDataSource* Value)
{
    CheckNotLookup();
    // The inherited data source is the list's, so the base grid displays the list records.
    TCustomDBGridEh::SetDataSource(Value);
}

// The display field by the lookup field's result field, or by
// ListFieldIndex (the first list field when out of range).
void TDBLookupGridEh::ChooseDisplayField()
{
    TDataSet* list = ListDataSet();
    if (FLookupMode) {
        // FieldByName raises if the result field is missing, and UpdateListFields passes that on.
        FDisplayField = list->FieldByName(FDataFields[0]->GetLookupResultField());
        return;
    }
    const auto count = static_cast<Integer>(FListFields.size());
    FDisplayField = FListFieldIndex >= 0 && FListFieldIndex < count
                        ? FListFields[static_cast<std::size_t>(FListFieldIndex)]
                        : (count > 0 ? FListFields[0] : nullptr);
}

void TDBLookupGridEh::UpdateListFields()
{
    // Marked inactive until the fields are resolved, so an exception halfway does not leave the
    // list looking usable with stale fields.
    FListActive = false;
    FDisplayField = nullptr;
    FListFields.clear();
    try {
        TDataSet* list = ListDataSet();
        if (GetListLink()->GetActive() && !FKeyFieldName.empty()) {
            CheckNotCircular();
            FKeyFields = GetFieldsProperty(list, this, FKeyFieldName);
            try {
                list->GetFieldList(FListFields, FListFieldName);
            } catch (const Exception&) {
                // The dataset's own error is replaced by one that quotes the whole list field
                // setting and names this grid.
                DatabaseErrorFmt(SFieldNotFound, {FListFieldName}, this);
            }
            if (FLookupMode) {
                ChooseDisplayField();
                // The lookup field's result is displayed even when the setting leaves it out:
                // "Region" with result field Name gives the columns Name and Region.
                if (std::find(FListFields.begin(), FListFields.end(), FDisplayField) ==
                    FListFields.end())
                    FListFields.insert(FListFields.begin(), FDisplayField);
            } else {
                // Without a list field setting the key fields themselves are shown.
                if (FListFields.empty())
                    FListFields = FKeyFields;
                ChooseDisplayField();
            }
            FListActive = true;
        }
        if (FLookupMode)
            FKeyFieldName = FDataFields[0]->GetLookupKeyFields();
        if (GetListLink()->GetActive() && !FKeyFieldName.empty()) {
            FKeyFields = GetFieldsProperty(list, this, FKeyFieldName);
            ChooseDisplayField();
        }
    } catch (...) {
        // Position and display are brought up to date on failure as well, and then the exception
        // goes on. FListActive tells how far the resolving came.
        if (FListActive)
            KeyValueChanged();
        else
            ListLinkDataChanged();
        throw;
    }
    // An active list searches for the current key again, since the fields or the dataset may be
    // new; an inactive one just resets its position.
    if (FListActive)
        KeyValueChanged();
    else
        ListLinkDataChanged();
}

void TDBLookupGridEh::ListLinkDataChanged()
{
    // The position is taken first, because the scroll bar and the layout are worked out from it.
    // Without a window nothing more is needed.
    TakeListPosition();
    if (HandleAllocated()) {
        UpdateScrollBar();
        LayoutChanged();
    }
}

void TDBLookupGridEh::TakeListPosition()
{
    if (FListActive) {
        // With memory table support, index and count refer to the whole dataset; otherwise to the
        // records buffered by the link. Being on the third row of a 7-row window over 100 records
        // gives 2 and 7; being on record 3 of a memory table with 100 gives 2 and 100.
        if (MemTableSupport()) {
            FRecordIndex = ListDataSet()->GetRecNo() - 1;
            FRecordCount = ListDataSet()->GetRecordCount();
        } else {
            FRecordIndex = GetListLink()->GetActiveRecord();
            FRecordCount = GetListLink()->GetRecordCount();
        }
    } else {
        FRecordIndex = 0;
        FRecordCount = 0;
    }
}

// ---- 5. Key value --------------------------------------------------------------------------------

void TDBLookupGridEh::SetKeyValue(const Variant& Value)
{
    // An equal value stops here, which also ends the circle when a written key comes back as a
    // record change.
    if (VarEquals(FKeyValue, Value))
        return;
    FKeyValue = Value;
    KeyValueChanged();
}

bool TDBLookupGridEh::SpecRowSelected() const
{
    return FSpecRow->GetVisible() && FSpecRowSelected;
}

void TDBLookupGridEh::FirstListRecord()
{
    if (TDataSet* list = ListDataSet(); list && list->GetActive())
        list->First();
}

void TDBLookupGridEh::KeyValueChanged()
{
    if (FSpecRow->GetVisible()) {
        // The special row is selected when the key equals its value. With ShowIfNotInKeyList it
        // also stands for a key that the list does not contain, which takes a search to find out.
        FSpecRowSelected = VarEquals(FKeyValue, FSpecRow->GetValue());
        if (!FLockPosition && !FSpecRowSelected && FSpecRow->GetShowIfNotInKeyList()) {
            if (LocateKey())
                ListLinkDataChanged();
            else
                FSpecRowSelected = true;
        }
    } else {
        FSpecRowSelected = false;
    }
    // FLockPosition is set while the key is being taken from the list's own position; searching
    // then would move the list under the user. A key that is not found sends the list to its first
    // record, unless the special row stands for it.
    if (FListActive && !FLockPosition) {
        if (LocateKey() || FSpecRowSelected)
            ListLinkDataChanged();
        else
            FirstListRecord();
    }
    // The special row has no record behind it, so its text comes from its cell at the list field
    // index rather than from the display field.
    if (SpecRowSelected())
        FKeyDisplayText = FSpecRow->GetCellText(FListFieldIndex);
    else
        FKeyDisplayText = FDisplayField ? FDisplayField->GetDisplayText() : String();
    if (HandleAllocated())
        Invalidate();
}

bool TDBLookupGridEh::CompatibleVarValue(const TFieldsArrEh&, const Variant&)
{
    return true;
}

// Brings the list to the record of the current key and tells whether it is there. Null and empty
// keys, an inactive list and a failing search all give false.
bool TDBLookupGridEh::LocateKey()
{
    // A copy, as events fired by moving the list can write to FKeyValue during the search.
    const Variant key = FKeyValue;
    try {
        TDataSet* list = ListDataSet();
        if (VarIsNull(key) || VarIsEmpty(key) || !list || !list->GetActive() ||
            !CompatibleVarValue(FKeyFields, key))
            return false;
        // On the key's record already: nothing to look for.
        if (!VarEquals(list->GetFieldValues(FKeyFieldName), key) &&
            !list->Locate(FKeyFieldName, key, TLocateOptions{}))
            return false;
        FillListWindow();
        FKeyValue = key; // the move's events may have changed it
        if (MemTableSupport())
            SafeMoveTop(TCustomGridEh::GetRow() - GetVisibleRowCount() / 2, false);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// A record found near the end leaves the link's window short of a page:
// stepping back pulls the records before it in, stepping forward again keeps
// them there.
void TDBLookupGridEh::FillListWindow()
{
    TGridDataLinkEh* link = GetListLink();
    TDataSet* list = ListDataSet();
    if (MemTableSupport() || !link->GetActive() || !list)
        return;
    // A buffer for 10 records holding 4 lacks 6. MoveBy returns how far it really went, so near
    // the start -2 is answered by +2 and the list ends on the same record.
    const Integer missing = link->GetBufferCount() - link->GetRecordCount();
    if (missing <= 0)
        return;
    const Integer moved = list->MoveBy(-missing);
    if (moved != 0)
        list->MoveBy(-moved);
}

// ---- 6. Selection ----------------------------------------------------------------------------------

bool TDBLookupGridEh::CanModify()
{
    // Without a data source the grid keeps the choice for itself and may change it. With one, key
    // fields must exist and every one of them must be modifiable.
    if (!FListActive || GetReadOnly())
        return false;
    if (!GetDataSource())
        return true;
    if (FDataKeyFields.empty())
        return false;
    return std::all_of(FDataKeyFields.begin(), FDataKeyFields.end(),
                       [](TField* field) { return field->GetCanModify(); });
}

void TDBLookupGridEh::SelectKeyValue(const Variant& Value)
{
    // Without data key fields the value is the grid's own. Otherwise it is written to the dataset
    // and comes back through the data link as a record change. If Edit refuses, nothing is
    // written, though the focus row is still updated and Click still fires.
    if (FDataKeyFields.empty())
        SetKeyValue(Value);
    else if (FDataLink->Edit())
        FDataLink->GetDataSet()->SetFieldValues(FDataKeyFieldNames, Value);
    UpdateActive();
    Repaint();
    Click();
}

void TDBLookupGridEh::SelectCurrent()
{
    // The list already stands on the chosen record, so the lock keeps KeyValueChanged from
    // searching for it. The earlier lock state is restored rather than false, so that an outer
    // call keeps its lock.
    const bool locked = FLockPosition;
    FLockPosition = true;
    try {
        const Variant value = ListDataSet()->GetFieldValues(FKeyFieldName);
        if (!VarEquals(value, FKeyValue))
            SelectKeyValue(value);
    } catch (...) {
        FLockPosition = locked;
        throw;
    }
    FLockPosition = locked;
}

void TDBLookupGridEh::SelectSpecRow()
{
    const bool locked = FLockPosition;
    FLockPosition = true;
    try {
        if (!VarEquals(FSpecRow->GetValue(), FKeyValue))
            SelectKeyValue(FSpecRow->GetValue());
        // Set by hand because an equal key skips SelectKeyValue, and KeyValueChanged would then
        // not mark the row. The display text below is refreshed for the same reason.
        FSpecRowSelected = true;
    } catch (...) {
        FLockPosition = locked;
        throw;
    }
    FLockPosition = locked;
    if (SpecRowSelected())
        FKeyDisplayText = FSpecRow->GetCellText(FListFieldIndex);
    Invalidate();
}

// Buffer index of the key's record, -1 when it is not in the buffer.
Integer TDBLookupGridEh::FindKeyBufferIndex(bool ViaMemTable)
{
    TGridDataLinkEh* link = GetListLink();
    // A memory table answers with its current record and is not searched.
    if (ViaMemTable && MemTableSupport())
        return ListDataSet()->GetRecNo() - 1;
    if (VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue) || FKeyFieldName.empty())
        return -1;
    // Field values are read through the link's active record, so the loop shifts it over the
    // buffered records without moving the dataset. It must be put back on both ways out, or the
    // fields would go on showing another record.
    const Integer saved = link->GetActiveRecord();
    Integer found = -1;
    try {
        for (Integer i = 0; i < link->GetRecordCount() && found < 0; ++i) {
            link->SetActiveRecord(i);
            if (VarEquals(ListDataSet()->GetFieldValues(FKeyFieldName), FKeyValue))
                found = i;
        }
    } catch (...) {
        link->SetActiveRecord(saved);
        throw;
    }
    link->SetActiveRecord(saved);
    return found;
}

Integer TDBLookupGridEh::GetKeyIndex()
{
    if (!GetListLink()->GetActive())
        return -1;
    const Integer index = FindKeyBufferIndex(false);
    // Leaves the link on the position last taken, limited to the last record still in the buffer.
    if (GetListLink()->GetActive())
        GetListLink()->SetActiveRecord(std::min(FRecordIndex, GetListLink()->GetRecordCount() - 1));
    return index;
}

void TDBLookupGridEh::UpdateActive()
{
    if (GetInplaceSearching())
        StopInplaceSearch();
    // Stays false on every early return, so no focus rectangle is allowed until the key's row is
    // known.
    FFocusRowRectDrawable = false;
    if (!GetListLink()->GetActive() || !HandleAllocated() || IsLoading())
        return;
    const Integer index = FindKeyBufferIndex(true);
    if (index < 0)
        return;
    // The title offset counts the title rows and a visible special row. With one of each, buffer
    // index 2 is grid row 4.
    const Integer row = index + GetTitleOffset();
    if (TCustomGridEh::GetRow() != row && row < TCustomGridEh::GetRowCount()) {
        if (!TCustomDBGridEh::GetOptions().Contains(dgAlwaysShowEditor))
            HideEditor();
        MoveColRow(TCustomGridEh::GetCol(), row, false, false);
        InvalidateEditor();
    }
    FFocusRowRectDrawable = true;
}

// ---- 7. Search and keys ------------------------------------------------------------------------

void TDBLookupGridEh::ProcessSearchKey(Char Key)
{
    if (!IsSearchableField(FDisplayField))
        return;
    const auto code = static_cast<unsigned char>(Key);
    // Both key codes equal the characters they send. The collected text is dropped as a whole, not
    // shortened by one character.
    if (code == VK_BACK || code == VK_ESCAPE) {
        FSearchText.clear();
        return;
    }
    if (code < 32 || !CanModify())
        return;
    const Cardinal now = GetTickCount();
    // After more than two seconds a new search begins. The unsigned difference stays right when
    // the tick count wraps: from 4294967000 to 500 it is 796.
    if (now - SearchTickCount > 2000)
        FSearchText.clear();
    SearchTickCount = now;
    String typed(1, Key);
    if ((code & 0xC0) == 0xC0 && HandleAllocated()) {
        // The rest of a multi-byte character waits as queued characters.
        const Integer trail = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : 1;
        for (Integer i = 0; i < trail; ++i) {
            TMsg next{};
            if (!PeekMessage(&next, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE))
                break;
            // PeekMessage can return WM_QUIT despite the filter, and it has then been removed from
            // the queue. Posting it again lets the main loop still see it and end.
            if (next.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(next.wParam));
                return;
            }
            typed += static_cast<char>(next.wParam);
        }
    }
    // Keeps the collected text at 32 characters or fewer, counted as characters and not as bytes.
    if (Utf8Length(FSearchText) >= 32)
        return;
    const String text = FSearchText + typed;
    try {
        TDataSet* list = ListDataSet();
        // On a miss the collected text stays as it was, so a mistyped character is dropped: after
        // "Be", an "x" that finds nothing leaves "Be" for the next key.
        if (list->Locate(FDisplayField->GetFieldName(), Variant(text),
                         TLocateOptions{loCaseInsensitive, loPartialKey})) {
            SelectKeyValue(list->GetFieldValues(FKeyFieldName));
            FSearchText = text;
        }
    } catch (const Exception&) {
        FSearchText = text;
    }
}

void TDBLookupGridEh::KeyDown(Word& Key, TShiftState Shift)
{
    // A list that cannot be changed leaves the key to the base grid.
    if (!CanModify()) {
        TCustomDBGridEh::KeyDown(Key, Shift);
        return;
    }
    const bool horzBar = GetHorzScrollBar()->IsScrollBarVisible();
    const Integer page = DataRowCount();
    Integer distance = 0;
    switch (Key) {
    // A page step keeps one row in view: with 10 rows it moves by 9. For Home and End the number
    // gives just the direction, which the special row tests need. Left and Right step between
    // records unless a horizontal bar needs them for scrolling.
    case VK_PRIOR: distance = 1 - page; break;
    case VK_NEXT: distance = page - 1; break;
    case VK_END: distance = 1; break;
    case VK_HOME: distance = -1; break;
    case VK_LEFT: distance = horzBar ? 0 : -1; break;
    case VK_RIGHT: distance = horzBar ? 0 : 1; break;
    case VK_UP: distance = -1; break;
    case VK_DOWN: distance = 1; break;
    default: break;
    }
    if (distance == 0) {
        TCustomDBGridEh::KeyDown(Key, Shift);
        return;
    }
    TDataSet* list = ListDataSet();
    FSearchText.clear();
    TakeListPosition();
    // The special row lies above the first record, so moving up from the beginning of the list
    // selects it. The list is put on its first record to match what is then in view.
    if (distance < 0 && FSpecRow->GetVisible() && (list->GetBof() || SpecRowSelected())) {
        SelectSpecRow();
        list->First();
        Key = 0;
        return;
    }
    if (distance > 0 && SpecRowSelected())
        list->First();
    if (Key == VK_HOME) {
        list->First();
    } else if (Key == VK_END) {
        list->Last();
    } else {
        // The list may have been scrolled away from the key, so it first returns to the key's row:
        // key at 4 and position at 2 move by 2. If the key is not in the buffer, KeyValueChanged
        // looks for it or goes to the first record, and that record is taken without a further
        // step.
        if (!MemTableSupport()) {
            const Integer index = GetKeyIndex();
            if (index >= 0) {
                list->MoveBy(index - FRecordIndex);
            } else {
                KeyValueChanged();
                distance = 0;
            }
        }
        list->MoveBy(distance);
    }
    SelectCurrent();
    Key = 0;
}

// ---- 8. Mouse ------------------------------------------------------------------------------------

bool TDBLookupGridEh::InDataBox(const TGridCoord& Cell)
{
    // The title offset includes a visible special row, so that row is not data here; MouseDown
    // tests for it separately.
    const Integer lastData = TCustomGridEh::GetRowCount() - 1;
    return Cell.X >= GetIndicatorOffset() && Cell.X < TCustomGridEh::GetColCount() &&
           Cell.Y >= GetTitleOffset() && Cell.Y <= lastData;
}

void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    const bool onData = InDataBox(cell) && !CellTreeElementMouseDown(X, Y, true);
    // The special row is the grid row directly above the first data row.
    const bool onSpecRow = FSpecRow->GetVisible() && cell.Y == GetTitleOffset() - 1 &&
                           cell.X >= GetIndicatorOffset();
    if (!onData && !onSpecRow) {
        TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The inherited handler is bypassed for data and special rows, so its event is raised here.
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FSearchText.clear();
    // A popup list leaves the focus where it is. Otherwise, if the focus cannot be had, the press
    // chooses nothing.
    if (!FIsPopup) {
        SetFocus();
        if (!Focused())
            return;
    }
    if (!CanModify())
        return;
    if (Shift.Contains(ssDouble)) {
        // Rows counted below the special row, as SelectItemAt counts them.
        const Integer rowHeight = std::max(1, GetDataRowHeight());
        const Integer top = GetTitleRowHeight() + FSpecRowHeight;
        if (Y >= top && (Y - top) / rowHeight == FRecordIndex)
            DblClick();
        return;
    }
    // Tracking needs the capture, so that moves and the release still arrive when the pointer has
    // left the window.
    if (GetMouseCapture()) {
        FTracking = true;
        if (Y > GetTitleRowHeight())
            SelectItemAt(X, Y);
    }
}

void TDBLookupGridEh::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // A choice follows the pointer only while the button is down: a release
    // this list never heard of (it went to a box) ends it, as a cancel does.
    if (FTracking && !Shift.Contains(ssLeft))
        StopTracking();
    if (!FTracking) {
        TCustomDBGridEh::MouseMove(Shift, X, Y);
        return;
    }
    SelectItemAt(X, Y);
    // Stored before TimerScroll, which decides by this value whether the pointer is above or below
    // the window.
    FMousePosY = Y;
    TimerScroll();
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (!FTracking) {
        // The base grid ends column sizing before it sets the width.
        const bool sizing = GetState() == gsColSizing;
        // Holds just for the inherited call and is cleared on the throwing path too.
        FColSizingDone = sizing;
        try {
            TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
        } catch (...) {
            FColSizingDone = false;
            throw;
        }
        FColSizingDone = false;
        return;
    }
    // Capture and timer are let go before the last choice, so handlers run by that choice find the
    // tracking over.
    StopTracking();
    if (Y > GetTitleRowHeight())
        SelectItemAt(X, Y);
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TDBLookupGridEh::StopTracking()
{
    if (!FTracking)
        return;
    // Cleared before the capture is released, so a cancel arriving on the way back in returns at
    // once.
    FTracking = false;
    StopTimer();
    SetMouseCapture(false);
}

// Whatever takes the pointer from the list (a box, a hidden window) ends
// its choosing with the grid's own states.
void TDBLookupGridEh::WMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    StopTracking();
}

void TDBLookupGridEh::CMCancelMode(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    StopTracking();
}

void TDBLookupGridEh::SelectItemAt(Integer X, Integer Y)
{
    const Integer title = GetTitleRowHeight();
    // With a title of 20 pixels and a special row of 18, heights 21 to 38 belong to the special
    // row.
    if (FSpecRow->GetVisible() && Y > title && Y <= title + FSpecRowHeight) {
        SelectSpecRow();
        return;
    }
    if (Y < title + FSpecRowHeight || !GetListLink()->GetActive())
        return;
    // A pointer below the window counts as being on its last line, so dragging down goes on
    // choosing there.
    Y = std::min(Y, GetClientHeight() - 1);
    TakeListPosition();
    const TGridCoord cell = MouseCoord(X, Y);
    if (!InDataBox(cell))
        return;
    // Turns the grid row into a distance from the current record: row 5 with title offset 1 and
    // position 2 moves by 2. That is why the position is taken afresh just before.
    ListDataSet()->MoveBy(cell.Y - GetTitleOffset() - FRecordIndex);
    SelectCurrent();
}

// Scrolls by one record while a drag is held above or below the window, and stops the timer once
// the pointer is back inside.
void TDBLookupGridEh::TimerScroll()
{
    Integer direction = 0, distance = 0;
    if (FMousePosY < 0) {
        direction = -1;
        distance = -FMousePosY;
    } else if (FMousePosY >= GetClientHeight()) {
        direction = 1;
        distance = FMousePosY - GetClientHeight() + 1;
    } else {
        StopTimer();
        return;
    }
    TDataSet* list = ListDataSet();
    if (!list)
        return;
    if (direction < 0 && FSpecRow->GetVisible() && list->GetBof()) {
        // Dragging up past the first record ends on the special row.
        SelectSpecRow();
    } else if (list->MoveBy(direction) != 0) {
        SelectCurrent();
    }
    // The further out the pointer, the shorter the wait: 4 pixels give 140 ms, and from 14 pixels
    // on it is 0. The max keeps it from going negative.
    ResetTimer(std::max(0, 200 - 15 * distance));
}

bool TDBLookupGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    TDataSet* list = ListDataSet();
    if (!list)
        return false;
    if (MemTableSupport()) {
        // With a shift key held the wheel does nothing but still counts as handled.
        if (Shift.Empty())
            TCustomDBGridEh::DoMouseWheelDown(Shift, MousePos);
        return true;
    }
    // Moves to the record just below the window, which scrolls it by one: from position 2 of 7
    // that is 5 records. The key is not changed, as nothing is selected here.
    list->MoveBy(FRecordCount - FRecordIndex);
    return true;
}

bool TDBLookupGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    TDataSet* list = ListDataSet();
    if (!list)
        return false;
    if (MemTableSupport()) {
        if (Shift.Empty())
            TCustomDBGridEh::DoMouseWheelUp(Shift, MousePos);
        return true;
    }
    // The counterpart upwards: from position 2 it takes 3 steps back to reach the record just
    // above the window.
    list->MoveBy(-FRecordIndex - 1);
    return true;
}

// ---- 9. Scrolling --------------------------------------------------------------------------------

void TDBLookupGridEh::UpdateScrollBar()
{
    if (MemTableSupport()) {
        TCustomDBGridEh::UpdateScrollBar();
        return;
    }
    if (!HandleAllocated())
        return;
    TScrollInfo want{};
    want.cbSize = sizeof(want);
    want.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    TDataSet* list = ListDataSet();
    if (!GetListLink()->GetActive() || !list) {
        want.nMax = 2;
    } else if (list->IsSequenced()) {
        want.nPage = static_cast<UINT>(DataRowCount());
        want.nMax = list->GetRecordCount() - 1;
        const TDataSetState state = list->GetState();
        // The position is the zero-based number of the first record in view: record 12 on buffer
        // row 3 gives 8. In other states, such as insert, it stays 0.
        if (state == dsBrowse || state == dsEdit || state == dsInactive)
            want.nPos = list->GetRecNo() - GetListLink()->GetActiveRecord() - 1;
    } else if (DataRowCount() == FRecordCount) {
        want.nMax = 4;
        want.nPos = list->GetBof() ? 0 : list->GetEof() ? 4 : 2;
    }
    TScrollInfo have{};
    have.cbSize = sizeof(have);
    have.fMask = SIF_ALL;
    GetScrollInfo(GetHandle(), SB_VERT, &have);
    // Written just when something differs, which spares needless redrawing of the bar.
    if (have.nMin != want.nMin || have.nMax != want.nMax || have.nPage != want.nPage ||
        have.nPos != want.nPos)
        SetScrollInfo(GetHandle(), SB_VERT, &want, TRUE);
}

void TDBLookupGridEh::WMVScroll(TMessage& Message)
{
    // Scrolling ends a search in progress, so the next typed key starts a new text.
    FSearchText.clear();
    TDataSet* list = ListDataSet();
    if (!GetListLink()->GetActive() || !list)
        return;
    if (MemTableSupport()) {
        STATION_INHERITED_MESSAGE(Message);
        return;
    }
    const Integer code = LOWORD(Message.WParam);
    switch (code) {
    case SB_LINEUP: list->MoveBy(-FRecordIndex - 1); break;
    case SB_LINEDOWN: list->MoveBy(FRecordCount - FRecordIndex); break;
    // A page keeps one record in view. From position 2 of 7 this moves by -8, six records above
    // the window; page down moves by 10, which makes the old last row the first.
    case SB_PAGEUP: list->MoveBy(1 - FRecordIndex - FRecordCount); break;
    case SB_PAGEDOWN: list->MoveBy(2 * FRecordCount - FRecordIndex - 2); break;
    case SB_THUMBPOSITION:
        switch (HIWORD(Message.WParam)) {
        case 0: list->First(); break;
        case 1: list->MoveBy(1 - FRecordIndex - FRecordCount); break;
        case 3: list->MoveBy(2 * FRecordCount - FRecordIndex - 2); break;
        case 4: list->Last(); break;
        default: break;
        }
        break;
    case SB_THUMBTRACK:
        if (list->IsSequenced()) {
            TScrollInfo info{};
            info.cbSize = sizeof(info);
            // The tracking position is asked for in full, since the message itself carries 16 bits
            // of it.
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(GetHandle(), SB_VERT, &info);
            const Integer track = info.nTrackPos;
            const Integer saved = GetListLink()->GetActiveRecord();
            // Record numbers are read at the first visible row, and the move below starts from
            // there too.
            GetListLink()->SetActiveRecord(0);
            const Integer first = list->GetRecNo() - 1;
            if (track < first)
                list->MoveBy(track - first);
            else if (track > first)
                list->MoveBy(track - first + FRecordCount - 1);
            else
                GetListLink()->SetActiveRecord(saved);
        }
        break;
    case SB_TOP: list->First(); break;
    case SB_BOTTOM: list->Last(); break;
    default: break;
    }
}

// ---- Fields and the grid's cycle -----------------------------------------------------------------

void TDBLookupGridEh::DefineFieldMap()
{
    TGridDataLinkEh* link = GetListLink();
    // Customized columns are mapped in their own order by their own field names; otherwise the
    // list fields make up the map.
    if (GetColumns()->GetState() == csCustomized) {
        link->SetSparseMap(true);
        for (Integer i = 0; i < GetColumns()->GetCount(); ++i)
            link->AddMapping(GetColumns()->GetColumn(i)->GetFieldName());
        return;
    }
    link->SetSparseMap(false);
    for (TField* field : FListFields)
        link->AddMapping(field->GetFieldName());
}

void TDBLookupGridEh::GetDatasetFieldList(std::vector<TField*>& FieldList)
{
    // Default columns come from the list fields, not from all the fields of the dataset.
    FieldList = FListFields;
}

void TDBLookupGridEh::LinkActive(bool Value)
{
    // The list fields are resolved before the base grid reacts, because its columns and field map
    // are built from them.
    UpdateListFields();
    TCustomDBGridEh::LinkActive(Value);
    UpdateColumnsList();
}

void TDBLookupGridEh::DataChanged()
{
    TCustomDBGridEh::DataChanged();
    ListLinkDataChanged();
}

void TDBLookupGridEh::Scroll(Integer Distance)
{
    // Scrolling and the new position are drawn as one update, and EndUpdate must follow on both
    // ways out.
    BeginUpdate();
    try {
        TCustomDBGridEh::Scroll(Distance);
        ListLinkDataChanged();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TDBLookupGridEh::UpdateRowCount()
{
    // ListLinkDataChanged changes the layout, which can ask for the row count again; the lock ends
    // that circle at its second turn.
    if (FUpdateRowCountLock)
        return;
    FUpdateRowCountLock = true;
    try {
        TCustomDBGridEh::UpdateRowCount();
        ListLinkDataChanged();
    } catch (...) {
        FUpdateRowCountLock = false;
        throw;
    }
    FUpdateRowCountLock = false;
}

void TDBLookupGridEh::LayoutChanged()
{
    // Without the lock the call does nothing; a lock that was obtained is given back by EndLayout.
    if (!AcquireLayoutLock())
        return;
    TCustomDBGridEh::LayoutChanged();
    EndLayout();
}

// Shown or hidden, the special row is a row more or less: the layout and
// the height follow, the data rows stay as many.
void TDBLookupGridEh::SpecRowChanged(TObject*)
{
    if (IsLoading())
        return;
    const Integer shown = FSpecRow->GetVisible() ? 1 : 0;
    // Title offset less title rows is 1 when the current layout includes the special row and 0
    // when it does not. A difference means that its visibility has changed; a new value or text
    // needs just the repaint.
    if (shown != GetTitleOffset() - GetTitleRows()) {
        LayoutChanged();
        SetRowCount(FRowCount);
    }
    Invalidate();
}

// ---- 10. Messages --------------------------------------------------------------------------------

void TDBLookupGridEh::WMGetDlgCode(TMessage& Message)
{
    // Inside a dialog the grid asks for arrows and characters. Tab is not requested, so it still
    // moves between controls.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TDBLookupGridEh::WMSetFocus(TMessage& Message)
{
    // A search does not carry on from before the focus was lost.
    FSearchText.clear();
    FHasFocus = true;
    STATION_INHERITED_MESSAGE(Message);
    Invalidate();
}

void TDBLookupGridEh::WMKillFocus(TMessage& Message)
{
    // Cleared before the inherited handling, so anything it draws already sees the grid without
    // focus; the repaint then covers the rest.
    FHasFocus = false;
    STATION_INHERITED_MESSAGE(Message);
    Invalidate();
}

// No sizing cursor over the special row.
void TDBLookupGridEh::WMSetCursor(TMessage& Message)
{
    if (FSpecRow->GetVisible() && HandleAllocated()) {
        // The message does not carry the pointer's position, so it is asked for and converted to
        // the grid's coordinates. The bounds are those SelectItemAt uses for the special row.
        TPoint p{};
        GetCursorPos(&p);
        p = ScreenToClient(p);
        const Integer title = GetTitleRowHeight();
        if (p.Y > title && p.Y <= title + FSpecRowHeight) {
            ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
            Message.Result = 1;
            return;
        }
    }
    STATION_INHERITED_MESSAGE(Message);
}

void TDBLookupGridEh::CMHintShow(TMessage& Message)
{
    // The grid's own hint is filled in before the inherited handler runs, which can still replace
    // it.
    if (auto* info = reinterpret_cast<THintInfo*>(Message.LParam))
        info->HintStr = GetHint();
    STATION_INHERITED_MESSAGE(Message);
}
